/*
 * Exercises the path of an event from its trigger through the handler collection to the hooks of
 * the handler stored under a room's name. A counting handler stands in for a real room and is
 * stored by the fixture; the dispatch tests then call the collection's Initialize, which sets up
 * the listeners, raise events and read the counts. Room events find their room in the sender and
 * figure events in the receiver, while language and savegame events go to every stored entry. The
 * later tests check the static helpers that decide who owns, observes or stands in a room, and the
 * links made for a single screen.
 */
#include "game/ingame/roomhandler.h"

#include <gtest/gtest.h>

#include <map>

#include "Qelt/gfx/inputmanager.h"
#include "Qelt/gfx/screen.h"
#include "Qelt/platform/exception.h"
#include "game/base/baseevents.h"
#include "game/base/gameconfig.h"
#include "game/building/buildingevents.h"
#include "roomfigure.h"

namespace {

// A handler that counts its hooks, stores itself under its names and may have something to abort.
class TCountingHandler : public TRoomHandler {
  ZEVRA_TYPE(TCountingHandler, TRoomHandler)

  std::vector<String> names{u"adagency"};
  // Hook name to number of calls. Reading with [] inserts a zero entry, so a test that checks for
  // an empty map must not look up a hook since the last clear.
  std::map<String, int> calls;
  bool somethingToAbort = false;
  bool vetoLeaving = false;

  // The comma operator raises the count first and then yields 1, so every hook built on this
  // reports the event as handled.
  int Count(StringView hook) { return ++calls[String(hook)], 1; }
  int onUpdateRoom(TEventBase&) override { return Count(u"update"); }
  int onDrawRoom(TEventBase&) override { return Count(u"draw"); }
  int onLeaveRoom(TEventBase&) override { return Count(u"leave"); }
  int onEnterRoom(TEventBase&) override { return Count(u"enter"); }
  // The veto travels on the event, not in the return value: the hook returns 1 either way and the
  // raiser asks isVeto afterwards.
  int onTryLeaveRoom(TEventBase& event) override {
    if (vetoLeaving) event.setVeto();
    return Count(u"tryleave");
  }
  int onSaveGameBeginLoad(TEventBase&) override { return Count(u"beginload"); }
  int onSaveGameLoad(TEventBase&) override { return Count(u"load"); }
  // Stores the same object once for each name. Events sent to all stored entries therefore reach
  // it as many times as it has names.
  void RegisterHandler() override {
    Count(u"register");
    for (const auto& name : names) GetRoomHandlerCollection().SetHandler(name, Self<TCountingHandler>());
  }
  void Initialize() override { Count(u"initialize"); }
  // Counts the call, then answers whether something was aborted. That answer decides whether the
  // collection swallows the Esc key.
  bool AbortScreenActions() override { return Count(u"abort"), somethingToAbort; }
  int SetLanguage() override { return Count(u"language"); }
};

void InitModuleRoomHandlerTestTypes() {
  ZEVRA_INIT_ONCE();
  InitModuleRoomHandler();
  RegisterType<TCountingHandler>();
}

// The text an operation raises; "" when it raises nothing.
template <class Operation>
String RaisedText(Operation operation) {
  // Only the platform's Exception is turned into text. Anything else thrown passes through and
  // fails the test.
  try {
    operation();
  } catch (const Exception& e) {
    return e.Message();
  }
  return {};
}

class RoomHandlerTest : public BuildingTest {
 protected:
  RoomHandlerTest() {
    InitModuleRoomHandlerTestTypes();
    InitModuleRoomTestFigure();
    handler->RegisterHandler();
    // Registering has just counted itself, so the map is emptied to let each test start from
    // nothing.
    handler->calls.clear();
  }

  // Fires the event now; it lives as long as the test.
  TEventBase& Raise(StringView trigger, const Value& sender, const Value& receiver = Value()) {
    // The vector shares ownership of the event, which keeps the returned reference valid. Growing
    // the vector moves the pointers, not the events they point to.
    events.push_back(TEventSimple::Create(trigger, nullptr, sender, receiver));
    return events.back()->Trigger();
  }

  std::shared_ptr<TCountingHandler> handler = std::make_shared<TCountingHandler>();
  std::vector<std::shared_ptr<TEventBase>> events;
};

TEST_F(RoomHandlerTest, RoomEventsReachTheHandlerOfTheExactRoomNameInAnyTriggerCase) {
  GetRoomHandlerCollection().Initialize();
  const auto room = MakeRoom(u"adagency", 0, 1);
  // Differs from the first room in case alone. Trigger names match in any case, but room names
  // must match exactly, so events of this room may not reach the handler.
  const auto other = MakeRoom(u"AdAgency", 0, 2);
  // clang-format off
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"room.onUpdate",      u"update"},
      {u"ROOM.ONDRAW",        u"draw"},
      {u"room.onBeginEnter",  u"enter"},
      {u"room.onfinishleave", u"leave"},
  };
  // clang-format on
  for (const auto& [trigger, hook] : cases) {
    // The wrong room goes first, so the count must still be 0 before the right room raises it to
    // 1.
    Raise(trigger, Value(other));
    EXPECT_EQ(handler->calls[hook], 0) << ToUtf8(trigger);
    Raise(trigger, Value(room));
    EXPECT_EQ(handler->calls[hook], 1) << ToUtf8(trigger);
  }
  EXPECT_EQ(TRoomHandlerCollection::GetLastHandler(), handler);
}

TEST_F(RoomHandlerTest, InitializeTwiceInitialisesEachHandlerOnceAndLeavesOneListenerPerTrigger) {
  handler->names = {u"adagency", u"adagency2"};
  // Registering again overwrites the entry for the first name and adds the second, so one object
  // now sits under two keys.
  handler->RegisterHandler();
  handler->calls.clear();
  GetRoomHandlerCollection().Initialize();
  GetRoomHandlerCollection().Initialize();
  // One call for each of the two names. If the second Initialize ran the handlers again, this
  // would be 4.
  EXPECT_EQ(handler->calls[u"initialize"], 2);

  const auto room = MakeRoom(u"adagency", 0, 1);
  // A room event is looked up by room name and so reaches one entry, even though the handler has
  // two. A count of 2 would mean that a second listener had been left behind for the trigger.
  Raise(RoomEvent::kOnDraw, Value(room));
  Raise(FigureEvent::kOnTryLeaveRoom, Value(), Value(room));
  Raise(LanguageEvent::kOnSetLanguage, Value());
  Raise(SaveGameEvent::kOnBeginLoad, Value());
  EXPECT_EQ(handler->calls[u"draw"], 1);
  EXPECT_EQ(handler->calls[u"tryleave"], 1);
  // Every stored value hears these, a handler under two names twice.
  EXPECT_EQ(handler->calls[u"language"], 2);
  EXPECT_EQ(handler->calls[u"beginload"], 2);
}

TEST_F(RoomHandlerTest, AHandlerStoredAfterInitializeStillHearsItsRoom) {
  GetRoomHandlerCollection().Initialize();
  auto late = std::make_shared<TCountingHandler>();
  late->names = {u"office"};
  late->RegisterHandler();
  Raise(RoomEvent::kOnUpdate, Value(MakeRoom(u"office", 1, 3)));
  EXPECT_EQ(late->calls[u"update"], 1);
  // Storing a handler does not initialise it. One added after the collection's Initialize gets its
  // events all the same, because the lookup by name happens when the event arrives.
  EXPECT_EQ(late->calls[u"initialize"], 0);
}

TEST_F(RoomHandlerTest, EventsWithoutARoomAreReportedAndDropped) {
  GetRoomHandlerCollection().Initialize();
  // Initialize has counted itself on the handler, and the last check needs a map that is
  // completely empty.
  handler->calls.clear();
  const auto room = MakeRoom(u"adagency", 0, 1);
  // The sender is the room's name as text, not a room object, and the name alone is not enough to
  // find the handler.
  Raise(RoomEvent::kOnUpdate, Value(u"adagency"));
  // A figure event takes its room from the receiver. The valid room in the sender's place does not
  // help, so this is reported as well.
  Raise(FigureEvent::kOnForcefullyLeaveRoom, Value(room), Value(handler));
  // Raise already runs the listener once, and its event is then handed to onHandleRoom directly.
  // That is why the last message is expected twice.
  EXPECT_EQ(TRoomHandlerCollection::onHandleRoom(Raise(RoomEvent::kOnDraw, Value())), 0);
  const std::vector<String> expected{
      u"onHandleRoom: room stored elsewhere: room.onupdate",
      u"onHandleFigureInRoom: room stored elsewhere: figure.onforcefullyleaveroom",
      u"onHandleRoom: room stored elsewhere: room.ondraw",
      u"onHandleRoom: room stored elsewhere: room.ondraw"};
  EXPECT_EQ(seams.console->lines, expected);
  EXPECT_TRUE(handler->calls.empty());
}

TEST_F(RoomHandlerTest, EscDuringAnUpdateIsSwallowedOnlyWhenTheHandlerAbortsSomething) {
  GetRoomHandlerCollection().Initialize();
  const auto room = MakeRoom(u"adagency", 0, 1);
  for (const bool abort : {false, true}) {
    handler->somethingToAbort = abort;
    handler->calls.clear();
    auto& keys = KeyManager();
    // The key state is shared by both passes, so any block is lifted before Esc is set to hit
    // again.
    keys._blockKeyTime[27] = 0;
    keys._keyStatus[27] = InputStatus::STATUS_HIT;
    Raise(RoomEvent::kOnUpdate, Value(room));
    EXPECT_EQ(handler->calls[u"abort"], 1) << abort;
    // The update reaches the handler in both passes; the abort decides about the key, not about
    // the update.
    EXPECT_EQ(handler->calls[u"update"], 1) << abort;
    EXPECT_EQ(keys.isHit(27), abort ? 0 : 1) << abort;
    EXPECT_EQ(keys.isBlocked(27), abort ? 1 : 0) << abort;
    // An abort blocks Esc for 150 ms from the current app time. The exact comparison needs that
    // time to stand still between the event and this line.
    EXPECT_EQ(keys._blockKeyTime[27], abort ? Time::GetAppTimeGone() + 150 : 0) << abort;
  }
  // Without Esc the handler is not asked.
  handler->calls.clear();
  // The last pass left Esc blocked, and the status is now set to not pressed, so the update has no
  // hit to ask the handler about.
  KeyManager()._keyStatus[27] = InputStatus::STATUS_NORMAL;
  Raise(RoomEvent::kOnUpdate, Value(room));
  EXPECT_EQ(handler->calls[u"abort"], 0);
}

TEST_F(RoomHandlerTest, FigureEventsGoToTheReceiverRoomsHandlerWhichMayVeto) {
  GetRoomHandlerCollection().Initialize();
  const auto room = MakeRoom(u"adagency", 0, 1);
  const auto figure = MakeRoomFigure(1, room);
  AddPlayer(1, u"Ann", u"Ann TV", figure);
  handler->vetoLeaving = true;
  // The hook sets the veto on the very event that Raise returns, which is how the raiser learns
  // that leaving was refused.
  EXPECT_TRUE(Raise(FigureEvent::kOnTryLeaveRoom, Value(figure), Value(room)).isVeto());

  // The default forced-leave hook aborts the screen actions for the player's figure only.
  struct TPlain : TCountingHandler {
    int onForcefullyLeaveRoom(TEventBase& event) override {
      return TRoomHandler::onForcefullyLeaveRoom(event);
    }
  };
  auto plain = std::make_shared<TPlain>();
  // Raise only serves to build an event with the figure as sender here; the hook under test is
  // then called directly with it.
  EXPECT_EQ(plain->onForcefullyLeaveRoom(Raise(u"x", Value(figure))), 1);
  // This figure belongs to player 2, not to the player, so the hook returns 0 and aborts nothing.
  // The abort count therefore stays at 1 below.
  EXPECT_EQ(plain->onForcefullyLeaveRoom(Raise(u"x", Value(MakeRoomFigure(2, room)))), 0);
  EXPECT_EQ(plain->calls[u"abort"], 1);
  // The same default hook, now reached through the collection: the receiver room picks the handler
  // and the sender figure passes the check for the player.
  Raise(FigureEvent::kOnForcefullyLeaveRoom, Value(figure), Value(room));
  EXPECT_EQ(handler->calls[u"abort"], 1);
}

TEST_F(RoomHandlerTest, ALoadedGameStoresTheHandlersAnewBeforeTheyHearTheLoad) {
  GetRoomHandlerCollection().Initialize();
  auto moved = std::make_shared<TCountingHandler>();
  moved->names = {u"studio"};
  // Stored under a key that is not among the handler's own names, so that the load has a stale
  // entry to drop.
  GetRoomHandlerCollection().SetHandler(u"old name", moved);
  handler->names = {u"adagency", u"adagency2"};
  Raise(SaveGameEvent::kOnLoad, Value());
  auto& collection = GetRoomHandlerCollection();
  // The two names of the first handler plus "studio"; "old name" is gone because the entries are
  // rebuilt from what the handlers register.
  EXPECT_EQ(collection.handlers->Count(), 3);
  EXPECT_EQ(collection.GetHandler(u"old name"), nullptr);
  EXPECT_EQ(collection.GetHandler(u"studio"), moved);
  EXPECT_EQ(collection.GetHandler(u"adagency2"), handler);
  // When the load arrives the handler is stored under one name and so registers once. By the time
  // the load hook runs it is stored under two and hears it twice, which shows that registering
  // comes first.
  EXPECT_EQ(handler->calls[u"register"], 1);
  EXPECT_EQ(handler->calls[u"load"], 2);  // stored under two names
  EXPECT_EQ(moved->calls[u"register"], 1);
  EXPECT_EQ(moved->calls[u"load"], 1);
}

TEST_F(RoomHandlerTest, OwnershipTestsAndTheirErrors) {
  const auto room = MakeRoom(u"office", 2, 5);
  EXPECT_EQ(RaisedText([] { TRoomHandler::IsRoomOwner(MakeRoomFigure(2), nullptr); }),
            u"IsRoomOwner: room-object is null.");
  EXPECT_EQ(RaisedText([&] { TRoomHandler::IsRoomOwner(nullptr, room); }),
            u"IsRoomOwner: figure-object is null.");
  // With both missing the room is named, so the room is checked before the figure.
  EXPECT_EQ(RaisedText([] { TRoomHandler::IsRoomOwner(nullptr, nullptr); }),
            u"IsRoomOwner: room-object is null.");
  EXPECT_TRUE(TRoomHandler::IsRoomOwner(MakeRoomFigure(2), room));
  EXPECT_FALSE(TRoomHandler::IsRoomOwner(MakeRoomFigure(1), room));
  // Owner 0 and player 0 are equal numbers but mean nobody: a figure of no player does not own an
  // unowned room.
  EXPECT_FALSE(TRoomHandler::IsRoomOwner(MakeRoomFigure(0), MakeRoom(u"vendor", 0, 6)));

  EXPECT_FALSE(TRoomHandler::IsPlayersRoom(room));  // no active player
  AddPlayer(2, u"Bo", u"Bo TV", MakeRoomFigure(2));
  // Adding the player is not the whole set-up; the collection's playerID selects the active one,
  // whose number 2 matches the room's owner.
  GetPlayerBaseCollection().playerID = 2;
  EXPECT_TRUE(TRoomHandler::IsPlayersRoom(room));
  EXPECT_FALSE(TRoomHandler::IsPlayersRoom(nullptr));
  // Observer mode is off at this point, so the player's own figure is taken as the observed one.
  EXPECT_TRUE(TRoomHandler::IsObservedFiguresRoom(room));
  EXPECT_FALSE(TRoomHandler::IsObservedFiguresRoom(nullptr));
  GameConfig().observerMode = 1;
  GameConfig().SetObservedObject(MakeRoomFigure(0));
  EXPECT_FALSE(TRoomHandler::IsObservedFiguresRoom(room));  // the observed figure is no player's
}

TEST_F(RoomHandlerTest, WhoIsInTheRoomFollowsTheObservedOrThePlayersFigure) {
  const auto agency = MakeRoom(u"adagency", 0, 1);
  const auto office = MakeRoom(u"office", 1, 2);
  const auto player = MakeRoomFigure(1, agency);
  AddPlayer(1, u"Ann", u"Ann TV", player);
  EXPECT_TRUE(TRoomHandler::CheckPlayerInRoom(u"adagency", false));
  EXPECT_FALSE(TRoomHandler::CheckPlayerInRoom(u"AdAgency", false));
  player->changingRoom = true;
  // The second argument says whether a figure that is changing rooms still counts as being in the
  // room. It is the one difference between this call and the next.
  EXPECT_FALSE(TRoomHandler::CheckPlayerInRoom(u"adagency", false));
  EXPECT_TRUE(TRoomHandler::CheckPlayerInRoom(u"adagency", true));
  EXPECT_TRUE(TRoomHandler::IsObservedFigure(player));

  const auto observed = MakeRoomFigure(0, office);
  GameConfig().observerMode = 1;
  GameConfig().SetObservedObject(observed);
  // The same call was true a few lines above. With observer mode on and the observed figure in the
  // office, the player's figure standing in the agency no longer counts.
  EXPECT_FALSE(TRoomHandler::CheckPlayerInRoom(u"adagency", true));
  EXPECT_FALSE(TRoomHandler::CheckObservedFigureInRoom(u"adagency", true));
  EXPECT_TRUE(TRoomHandler::CheckObservedFigureInRoom(u"office", false));
  EXPECT_EQ(TRoomHandler::GetObservedFigure(), observed);
  EXPECT_TRUE(TRoomHandler::IsObservedFigure(observed));
  EXPECT_FALSE(TRoomHandler::IsObservedFigure(MakeRoomFigure(2)));
  EXPECT_FALSE(TRoomHandler::IsObservedFigure(nullptr));

  // A figure in no room matches no room name, even when changing rooms is allowed.
  observed->room = nullptr;
  EXPECT_FALSE(TRoomHandler::CheckObservedFigureInRoom(u"office", true));
}

TEST_F(RoomHandlerTest, ScreenHandlersHearOnlyTheirScreensRoomEvents) {
  auto screen = std::make_shared<TScreen>();
  screen->Create(u"screen_office");
  int updates = 0, draws = 0;
  // The links come back with the update first and the draw second. Both lambdas count through
  // references, so the counters must outlive the events raised below.
  auto links = TRoomHandler::_RegisterScreenHandler([&](TEventBase&) { return ++updates, 0; },
                                                    [&](TEventBase&) { return ++draws, 0; }, screen);
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0]->Trigger(), u"room.onscreenupdate");
  Raise(RoomEvent::kOnScreenUpdate, Value(screen));
  Raise(RoomEvent::kOnScreenDraw, Value(screen));
  // A draw of another screen. The draw count must stay at 1, since the link is bound to the screen
  // it was registered with.
  Raise(RoomEvent::kOnScreenDraw, Value(std::make_shared<TScreen>()));
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(draws, 1);
  // Without functions and a screen there is nothing to link, so the result is empty rather than an
  // error.
  EXPECT_TRUE(TRoomHandler::_RegisterScreenHandler(nullptr, nullptr, nullptr).empty());
}

}  // namespace
