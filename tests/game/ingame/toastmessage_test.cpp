/*
 * Follows toast messages from the collection, which finds spawn points by name, into the spawn
 * points, which hold and stack them, and through their opening, life time and closing. Time moves
 * in steps of 0.125 s, and the collection has to be updated in each for a message to change its
 * state. Event logs are created before the action they watch, so that they hear it. Clicks are
 * played over several frames, which lets a test see whether a message took the press or left it
 * for others.
 */
#include "game/ingame/toastmessage.h"

#include <gtest/gtest.h>

#include "game/ingame/ingameevents.h"
#include "interfacetest.h"

namespace {

class ToastMessageTest : public InterfaceTest {
 protected:
  // A message of the size, not yet in a spawn point.
  static ToastMessagePtr Message(float w = 200, float h = 50) {
    // The default size of 200 x 50 is what the expected positions and click points further down
    // are worked out from.
    auto message = std::make_shared<TToastMessage>();
    message->SetDimension(w, h);
    return message;
  }
  // The messages of the spawn point as their GUIDs.
  static std::vector<String> Held(const TToastMessageSpawnPoint& spawnPoint) {
    std::vector<String> guids;
    for (const auto& message : spawnPoint.messages) guids.push_back(message->GetGUID());
    return guids;
  }
  void Step(int count = 1) {
    // The collection is updated within every tick. Letting time pass without that would leave the
    // messages as they are.
    Ticks(count, [&] { toasts.Update(); });
  }

  // Bound when the fixture is built. The stacking test resets the shared state midway and so
  // fetches the collection again instead of using this reference.
  TToastMessageCollection& toasts = *GetToastMessageCollection();
};

TEST_F(ToastMessageTest, MessagesGoToSpawnPointsByNameInAnyCaseAndOnlyOnceWhenOnlyNew) {
  toasts.AddNewSpawnPoint(TRectangle::Create(0, 0, 300, 400), TVec2D::Create(0, 0), u"TopLeft");
  toasts.AddNewSpawnPoint(TRectangle::Create(600, 0, 300, 400), TVec2D::Create(1, 0), u"TOPRIGHT");
  ASSERT_EQ(toasts.spawnPoints->Count(), 2);
  const auto left = toasts.GetSpawnPoint(u"TOPLEFT");
  ASSERT_NE(left, nullptr) << "stored under the upper-case name";
  PayloadLog added(ToastMessageCollectionEvent::kOnAddMessage);
  const auto first = Message(), second = Message();
  EXPECT_EQ(first->GetGUID(), u"toastmessage-" + IntToText(first->id));

  struct Case {
    const char* what;
    ToastMessagePtr message;
    const char16_t* spawnPoint;
    int onlyIfNew;
    int added;
    int held;
  };
  // clang-format off
  const Case cases[] = {
      {"added by the lower-case name",        first,  u"topleft",  1, 1, 1},
      {"the same message once when only new", first,  u"TOPLEFT",  1, 0, 1},
      {"a spawn point holds a message once",  first,  u"topLeft",  0, 0, 1},
      {"no spawn point of that name",         second, u"MIDDLE",   1, 0, 1},
      {"only new, also in another point",     first,  u"topright", 1, 0, 1},
  };
  // clang-format on
  for (const Case& c : cases) {
    // The rows build on each other: the first puts the message into TOPLEFT, and the rest expect
    // it to be there already.
    EXPECT_EQ(toasts.AddMessage(c.message, c.spawnPoint, c.onlyIfNew), c.added) << c.what;
    EXPECT_EQ(left->messages.size(), static_cast<std::size_t>(c.held)) << c.what;
  }
  // The last row was refused because the only-new flag looks at all spawn points, not just the one
  // named.
  EXPECT_EQ(toasts.GetSpawnPoint(u"topright")->messages.size(), 0u);
  ASSERT_EQ(added.entries.size(), 1u) << "one event per message added";
  EXPECT_EQ(added.entries[0].data->Get(u"spawnPoint").As<TToastMessageSpawnPoint>(), left);
  // The message refers to its spawn point weakly while the spawn point holds the message, so the
  // two do not keep each other alive.
  EXPECT_EQ(left->messages[0]->parent.lock(), left);
  EXPECT_EQ(left->AddMessage(first, 1), 0);
  // The check for duplicates with the flag off is made by the collection. Calling the spawn point
  // directly gets round it and leaves the message in the list twice.
  EXPECT_EQ(left->AddMessage(first, 0), 1) << "a spawn point appends again without the flag";

  EXPECT_EQ(toasts.AddMessageFirst(second, u"topleft"), 1);
  // The new message goes to the front, ahead of both entries of the first one.
  EXPECT_EQ(Held(*left), (std::vector<String>{second->GetGUID(), first->GetGUID(), first->GetGUID()}));
  EXPECT_EQ(toasts.GetMessageByGUID(second->GetGUID()), second);
  EXPECT_EQ(toasts.GetMessageByGUID(u"toastmessage-0"), nullptr);
  EXPECT_EQ(toasts.RemoveMessage(first), 1);
  EXPECT_EQ(Held(*left), (std::vector<String>{second->GetGUID(), first->GetGUID()})) << "one at a time";
  toasts.RemoveAllMessages();
  EXPECT_TRUE(left->messages.empty());
  EXPECT_EQ(toasts.ContainsMessage(second), 0);
  // Removing a message that is no longer held is harmless and returns 0.
  EXPECT_EQ(toasts.RemoveMessage(second), 0);
}

TEST_F(ToastMessageTest, MessagesStackFromTheEdgeTheirSpawnPointIsAlignedTo) {
  struct Case {
    const char* what;
    float alignX, alignY;
    std::vector<float> x, y;  // of the two messages, on the screen
  };
  // A spawn point at 100, 200 of 300 x 50 with messages 200 x 50 and 180 x 30 and 5 pixels between.
  // clang-format off
  const Case cases[] = {
      {"bottom left: stacked upwards", 0,    1,   {100, 100}, {200, 165}},
      {"top right: flush right, down", 1,    0,   {200, 220}, {200, 255}},
      {"centred, middle: all at 0",    0.5f, 0.5f, {150, 160}, {200, 200}},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Each row needs an empty spawn point, as messages left from the row before would shift the
    // stack.
    ResetSharedState();
    auto& collection = *GetToastMessageCollection();
    collection.AddNewSpawnPoint(TRectangle::Create(100, 200, 300, 50), TVec2D::Create(c.alignX, c.alignY),
                                u"P");
    const auto a = Message(200, 50), b = Message(180, 30);
    collection.AddMessage(a, u"P");
    collection.AddMessage(b, u"P");
    // Flush right, the left edge is 100 + 300 - 200 = 200 for the wide message and 100 + 300 - 180
    // = 220 for the narrow one. Centred, it is 100 + 100 / 2 = 150 and 100 + 120 / 2 = 160.
    EXPECT_EQ((std::vector<float>{a->GetScreenX(), b->GetScreenX()}), c.x) << c.what;
    // Aligned to the bottom, the first starts at 250 - 50 = 200 and the second at 200 - 5 - 30 =
    // 165, so its own height counts. From the top, the second starts at 200 + 50 + 5 = 255.
    EXPECT_EQ((std::vector<float>{a->GetScreenY(), b->GetScreenY()}), c.y) << c.what;
  }
  // Two 50-high messages at the bottom of a 50-high spawn point at y 0.
  ResetSharedState();
  auto& collection = *GetToastMessageCollection();
  collection.AddNewSpawnPoint(TRectangle::Create(0, 0, 300, 50), TVec2D::Create(0, 1), u"BOTTOMLEFT");
  const auto first = Message(), second = Message(), stranger = Message();
  collection.AddMessage(first, u"BOTTOMLEFT");
  collection.AddMessage(second, u"BOTTOMLEFT");
  const auto spawnPoint = collection.GetSpawnPoint(u"BOTTOMLEFT");
  EXPECT_EQ(first->GetScreenY(), 0);
  // The first fills the spawn point from 0 to 50; the second lies above it at 0 - 5 - 50 = -55,
  // outside the area. The stack is not limited to the spawn point's height.
  EXPECT_EQ(second->GetScreenY(), -55);
  EXPECT_EQ(spawnPoint->GetChildY(stranger), -110) << "a message not held comes after all";
  EXPECT_EQ(spawnPoint->GetChildY(nullptr), 0);
}

TEST_F(ToastMessageTest, AMessageOpensLivesItsTimeClosesAndLeavesItsSpawnPoint) {
  // The alignment may be null; nothing in this test depends on where the message is placed.
  toasts.AddNewSpawnPoint(TRectangle::Create(0, 0, 300, 400), nullptr, u"TOPLEFT");
  const auto message = Message();
  PayloadLog opened(ToastMessageEvent::kOnOpen), closed(ToastMessageEvent::kOnClose);
  int closeCalls = 0;
  // Adds 100 for a wrong message, so the final sum of 1 proves a single call with the right one.
  message->SetOnCloseFunction(
      [&](const ToastMessagePtr& which) { closeCalls += which == message ? 1 : 100; });
  ASSERT_TRUE(toasts.AddMessage(message, u"TOPLEFT"));
  // While opening, a message has the closed and the changing bit together. IsClosed is 0 all the
  // same, because it does not count a message that is changing.
  EXPECT_TRUE(message->HasStatus(TToastMessage::STATUS_CLOSED | TToastMessage::STATUS_CHANGING));
  EXPECT_EQ(message->IsClosed(), 0) << "opening at once";
  // Two steps are exactly 0.25 s, which is not yet enough: the message is open on the third.
  Step(2);
  EXPECT_EQ(message->IsOpen(), 0) << "still opening after 0.25 s";
  Step();
  EXPECT_EQ(message->IsOpen(), 1);
  EXPECT_EQ(opened.entries.size(), 1u);

  // The life time counts from when it is set: 3 s are 24 steps.
  message->SetLifeTime(3);
  Step(23);
  EXPECT_EQ(message->IsOpen(), 1) << "2.875 s";
  // The progress is the share still left, not the share used: 3 - 2.875 = 0.125 s out of 3.
  EXPECT_FLOAT_EQ(message->GetLifeTimeProgress(), 0.125f / 3);
  Step();
  // Closing mirrors opening: the open bit stays set beside the changing bit until the closing is
  // over.
  EXPECT_EQ(message->HasStatus(TToastMessage::STATUS_OPEN | TToastMessage::STATUS_CHANGING), 1)
      << "closing at 3 s";
  Step();
  EXPECT_TRUE(toasts.ContainsMessage(message)) << "3.125 s";
  Step();
  EXPECT_FALSE(toasts.ContainsMessage(message)) << "gone 0.25 s after it began to close";
  EXPECT_EQ(message->IsClosed(), 1);
  ASSERT_EQ(closed.entries.size(), 1u);
  EXPECT_EQ(closed.entries[0].sender.As<TToastMessage>(), message);
  EXPECT_EQ(closeCalls, 1);
}

TEST_F(ToastMessageTest, CloseWaitsForTheOpeningAndAnUnlimitedMessageStaysUntilClicked) {
  toasts.AddNewSpawnPoint(TRectangle::Create(100, 100, 300, 400), TVec2D::Create(0, 0), u"TOPLEFT");
  const auto shortLived = Message(), early = Message(), unlimited = Message();
  for (const auto& message : {shortLived, early, unlimited}) toasts.AddMessage(message, u"TOPLEFT");
  shortLived->SetLifeTime(0.125f);  // runs out while the message still opens
  // The refused call is not remembered either: the message opens normally and is still open 25 s
  // later.
  EXPECT_EQ(early->Close(), 0) << "a message that is still opening does not close";
  PayloadLog opened(ToastMessageEvent::kOnOpen);
  Step(3);
  for (const auto& message : {early, unlimited}) EXPECT_EQ(message->IsOpen(), 1);
  // A life time that runs out during the opening does not cut it short. The message opens, raises
  // its event and begins to close in the same step.
  EXPECT_EQ(opened.entries.size(), 3u) << "the short-lived message opened too";
  EXPECT_EQ(shortLived->HasStatus(TToastMessage::STATUS_OPEN), 1);
  EXPECT_EQ(shortLived->HasStatus(TToastMessage::STATUS_CHANGING), 1) << "closing as soon as it was open";
  Step(3);
  EXPECT_FALSE(toasts.ContainsMessage(shortLived)) << "gone once its closing is over";
  Step(200);
  for (const auto& message : {early, unlimited}) EXPECT_EQ(message->IsOpen(), 1) << "25 s later";
  EXPECT_EQ(early->Close(), 1);
  Step(3);
  EXPECT_FALSE(toasts.ContainsMessage(early));

  // Pressing the unlimited message, now the first at y 100, closes it and takes the press.
  PayloadLog clicks(ToastMessageEvent::kOnClick);
  int pressSeenAfterwards = 0;
  // The unlimited message was third, at y 100 + 2 * 55 = 210. The other two have gone and it has
  // moved up to 100, so a click at y 120 hits it.
  ClickWith(150, 120, [&] {
    toasts.Update();
    // Read after the update in every frame, as later code would see the mouse. A sum of 0 means
    // the message had used up the press by then.
    pressSeenAfterwards += MouseManager().isHit(1) + MouseManager().isClicked(1);
  });
  ASSERT_EQ(clicks.entries.size(), 1u);
  EXPECT_EQ(clicks.entries[0].sender.As<TToastMessage>(), unlimited);
  EXPECT_EQ(clicks.entries[0].data->GetInt(u"mouseButton"), 1);
  EXPECT_EQ(pressSeenAfterwards, 0);
  EXPECT_FALSE(toasts.ContainsMessage(unlimited)) << "closed within the click's frames";
}

TEST_F(ToastMessageTest, AClosedMessageLeavesEverySpawnPointAndTakesNoFurtherClicks) {
  struct Case {
    const char* what;
    std::vector<const char16_t*> corners;  // added by the collection, in order, without the only-new flag
    bool againInTopRight;                  // then appended to TOPRIGHT a second time
  };
  // clang-format off
  const Case cases[] = {
      {"in two corners",           {u"TOPLEFT", u"TOPRIGHT"}, false},
      {"twice in one spawn point", {u"TOPRIGHT"},             true},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Fresh spawn points replace those of the case before.
    toasts.AddNewSpawnPoint(TRectangle::Create(0, 0, 300, 400), TVec2D::Create(0, 0), u"TOPLEFT");
    // Adding a spawn point under a name already in use replaces the old one, so the second case
    // starts without messages.
    toasts.AddNewSpawnPoint(TRectangle::Create(600, 0, 300, 400), TVec2D::Create(1, 0), u"TOPRIGHT");
    const auto message = Message();
    // The flag must be 0 here, since with it the second corner would refuse a message that the
    // first already holds.
    for (const char16_t* corner : c.corners) ASSERT_TRUE(toasts.AddMessage(message, corner, 0)) << c.what;
    // Goes straight to the spawn point because the collection refuses the same message twice in
    // one point.
    if (c.againInTopRight) toasts.GetSpawnPoint(u"TOPRIGHT")->AddMessage(message, 0);
    Step(3);
    ASSERT_EQ(message->IsOpen(), 1) << c.what;

    // The message sits at 700, 0 in TOPRIGHT, its last parent: a click there closes it.
    PayloadLog clicks(ToastMessageEvent::kOnClick);
    // The right edge is 600 + 300 = 900, so the message covers x 700 to 900 and y 0 to 50, and the
    // point 750, 20 lies inside.
    ClickWith(750, 20, [&] { toasts.Update(); });
    Step(3);
    EXPECT_EQ(message->IsClosed(), 1) << c.what;
    // Closing takes out every entry, unlike RemoveMessage, which takes out one at a time. An entry
    // left behind would keep receiving updates and clicks.
    EXPECT_EQ(toasts.ContainsMessage(message), 0) << c.what << ": no spawn point holds it";
    EXPECT_EQ(clicks.entries.size(), 1u) << c.what;

    int pressSeen = 0;
    // The same point again, now with nothing there: no click event may follow and the press must
    // remain readable after the update.
    ClickWith(750, 20, [&] {
      toasts.Update();
      pressSeen += MouseManager().isHit(1) + MouseManager().isClicked(1);
    });
    EXPECT_EQ(clicks.entries.size(), 1u) << c.what << ": no ghost raises a second click";
    EXPECT_GT(pressSeen, 0) << c.what << ": the second click is left to others";
  }
}

TEST_F(ToastMessageTest, MessagesFadeInAndOutInsideTheirSpawnPointsClip) {
  toasts.AddNewSpawnPoint(TRectangle::Create(100, 100, 300, 200), TVec2D::Create(0, 0), u"TOPLEFT");
  const auto spawnPoint = toasts.GetSpawnPoint(u"TOPLEFT");
  spawnPoint->showBackground = 1;
  const auto message = Message();
  // Set before the message is added, and the life time counts from here. No tick comes between, so
  // one step later 10 - 0.125 s are left.
  message->SetLifeTime(10);
  toasts.AddMessage(message, u"TOPLEFT");
  const auto recorder = Record();
  Step();  // an eighth of the way: half of the 0.25 s opening
  toasts.Render(0, 0);
  const auto rects = Rects(*recorder);
  // Asserted, not just expected, because the lines below index the first three rectangles.
  ASSERT_GE(rects.size(), 3u);
  EXPECT_EQ(rects[0].ToString(), u"DrawRect 100 100 300 200") << "the spawn point's red background";
  EXPECT_EQ(rects[0].state.colorR, 255);
  EXPECT_FLOAT_EQ(rects[0].state.alpha, 0.3f);
  EXPECT_EQ(rects[1].ToString(), u"DrawRect 100 100 200 50") << "the placeholder";
  EXPECT_FLOAT_EQ(rects[1].state.alpha, 0.5f) << "half faded in";
  EXPECT_EQ(rects[1].state.viewport.x, 100) << "clipped to the spawn point";
  // The height is the spawn point's 200 and not the message's 50, which shows whose area clips the
  // drawing.
  EXPECT_EQ(rects[1].state.viewport.h, 200);
  EXPECT_EQ(rects[2].state.colorB, 255) << "the life bar in blue";
  // The full bar is 190 wide and shrinks with the time left: 9.875 / 10 * 190 = 187.625.
  EXPECT_FLOAT_EQ(rects[2].args[2], (10 - kStep) / 10 * 190);
  EXPECT_FLOAT_EQ(Layer().GetAlpha(), 1.0f) << "the alpha is restored";

  // Drops the calls of the first drawing, so that the count below covers the second alone.
  recorder->calls.clear();
  // Closes the message at once, without steps for fading out, so the next drawing already finds it
  // closed.
  message->SetClosed();
  toasts.Render(0, 0);
  EXPECT_EQ(Rects(*recorder).size(), 1u) << "only the background: a closed message draws nothing";
}

}  // namespace
