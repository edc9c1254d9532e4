/*
 * These tests drive a toast message directly and check what it measures, says and draws. The
 * fixture pins the shared world clock to one day and hour, since the closing line and the closing
 * itself depend on it. Sizes are compared with the heights the fonts report, drawing with calls
 * caught by a recorder, and opening and closing by ticking the toast's own update. A setter takes
 * effect on the toast's height at once, so most checks need no frames in between.
 */
#include "game/ingame/gametoastmessage.h"

#include <gtest/gtest.h>

#include "interfacetest.h"

namespace {

class GameToastMessageTest : public InterfaceTest {
 protected:
  // The arguments run year, day, hour, minute, second, so each test starts on day 2 of 1985 at ten
  // o'clock. The world clock is shared state, which is why it is set anew here instead of being
  // left as an earlier test had it.
  GameToastMessageTest() { clock.SetTimeGone(clock.MakeTime(1985, 2, 10, 0, 0)); }

  // A toast that has finished opening.
  std::shared_ptr<TGameToastMessage> OpenToast() {
    auto toast = std::make_shared<TGameToastMessage>();
    // Three updates are enough to get through the opening. The check below is an EXPECT because a
    // gtest ASSERT can't be used in a function that returns a value.
    Ticks(3, [&] { toast->Update(); });
    EXPECT_EQ(toast->IsOpen(), 1);
    return toast;
  }
  static int Height(const TGameToastMessage& toast) { return static_cast<int>(toast.area->GetH()); }

  TWorldTime& clock = GetWorldTime();
};

TEST_F(GameToastMessageTest, TheHeightFollowsTheTextsTheBackgroundTheLifeBarAndTheClosingLine) {
  auto toast = std::make_shared<TGameToastMessage>();
  EXPECT_EQ(toast->area->GetW(), 250);
  EXPECT_EQ(toast->GetGUID(), u"toastmessage-" + IntToText(toast->id));
  // Expected heights are sums of these two measures, so the test holds for whatever font is
  // loaded. The caption and the closing line use the bold font, the text and the click text the
  // base font.
  const int line = GetBitmapFontManager()->baseFont->GetMaxCharHeight();
  const int boldLine = GetBitmapFontManager()->baseFontBold->GetMaxCharHeight();

  EXPECT_EQ(toast->SetCaption(u"Credit refused"), 1);
  EXPECT_EQ(toast->SetText(u"The bank gives no further credit."), 1);
  const int texts = Height(*toast);
  EXPECT_EQ(texts, boldLine + line) << "one line each";
  EXPECT_EQ(toast->SetCaption(u"Credit refused"), 0) << "the same caption again";
  EXPECT_EQ(Height(*toast), texts);
  EXPECT_EQ(toast->SetClickText(u" Click to see the books."), 1);
  EXPECT_EQ(Height(*toast), texts + line);
  // The second argument stores the new text but leaves the layout alone, so the height still
  // counts the line that has just been emptied. Setting the text again below without it brings
  // text and layout back together.
  EXPECT_EQ(toast->SetText(u"", 1), 1) << "skipping the layout";
  EXPECT_EQ(Height(*toast), texts + line);
  toast->SetText(u"The bank gives no further credit.");

  toast->SetLifeTime(5);
  EXPECT_EQ(Height(*toast), texts + line + 5) << "room for the life bar";
  toast->SetCloseAtWorldTime(clock.GetTimeGone() + 3600);
  EXPECT_EQ(Height(*toast), texts + line + 5 + boldLine) << "and for the closing line";

  // A nine-patch background's content border insets the content: 4 above, 6 below, 7 and 5 at the
  // sides.
  const auto border = AddSprite(u"gfx_toastmessage.attention", 40, 40, 0x808080);
  border->GetNinePatchContentBorder()->Init(4, 7, 6, 5);
  toast->SetMessageType(TGameToastMessage::TYPE_ATTENTION);
  EXPECT_EQ(toast->GetContentWidth(), 250 - 12);
  EXPECT_EQ(Height(*toast), texts + line + 5 + boldLine + 10);
  // The content width follows this flag directly: without the background there is no border to
  // subtract, so 238 becomes 250 again with no setter called.
  toast->showBackgroundSprite = 0;
  EXPECT_EQ(toast->GetContentWidth(), 250);
}

TEST_F(GameToastMessageTest, TheTypePicksTheBackgroundAndOtherTypesKeepIt) {
  auto toast = std::make_shared<TGameToastMessage>();
  EXPECT_EQ(toast->backgroundSprite, nullptr);
  struct Case {
    int type;
    const char16_t* sprite;
  };
  for (const Case& c : {Case{0, u"gfx_toastmessage.info"}, Case{1, u"gfx_toastmessage.attention"},
                        Case{2, u"gfx_toastmessage.positive"}, Case{3, u"gfx_toastmessage.negative"}}) {
    // The sprite has to be in the registry before the type is set, otherwise the toast would pick
    // up the placeholder instead.
    AddSprite(c.sprite, 20, 20, 0x404040);
    toast->SetMessageType(c.type);
    ASSERT_NE(toast->backgroundSprite, nullptr) << c.type;
    EXPECT_EQ(toast->backgroundSprite->GetName(), c.sprite);
  }
  // A type outside 0 to 3 is stored as given but selects no sprite, so the one from the last loop
  // pass stays.
  toast->SetMessageType(7);
  EXPECT_EQ(toast->messageType, 7);
  EXPECT_EQ(toast->backgroundSprite->GetName(), u"gfx_toastmessage.negative") << "type 7 keeps the sprite";
}

TEST_F(GameToastMessageTest, ABackgroundLoadedAfterTheToastWasMadeIsDrawnOnceItIsThere) {
  auto toast = std::make_shared<TGameToastMessage>();
  toast->SetPosition(100, 50);
  toast->SetMessageType(TGameToastMessage::TYPE_POSITIVE);
  ASSERT_NE(toast->backgroundSprite, nullptr);
  EXPECT_EQ(toast->backgroundSprite->GetName(), u"defaultsprite") << "the registry's placeholder";
  // The sprite is filed only now, after the toast took the placeholder. Rendering has to look it
  // up again by name, which the pointer comparison below proves.
  const auto positive = AddSprite(u"gfx_toastmessage.positive", 20, 20, 0x30A030);
  const auto recorder = Record();
  toast->RenderBackground(0, 0);
  EXPECT_EQ(toast->backgroundSprite, positive);
  const auto draws = DrawsOf(*recorder, positive);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].args[0], 100);
  EXPECT_EQ(draws[0].args[2], 250) << "stretched over the toast";
  // The background is drawn at 0.8 opacity, and the layer has to be back at full alpha afterwards
  // or whatever is drawn next would be faded too.
  EXPECT_FLOAT_EQ(draws[0].state.alpha, 0.8f);
  EXPECT_FLOAT_EQ(Layer().GetAlpha(), 1.0f);

  recorder->calls.clear();
  toast->showBackgroundSprite = 0;
  toast->RenderBackground(0, 0);
  EXPECT_TRUE(recorder->calls.empty());
}

TEST_F(GameToastMessageTest, TheClosingLineNamesTheTimeAndTheDayWhenItIsNotToday) {
  auto toast = std::make_shared<TGameToastMessage>();
  // The clock stands on day 2, so the first time gives only hour and minute while the second, on
  // day 3, also needs the day's name.
  const double today = clock.MakeTime(1985, 2, 14, 30, 0), tomorrow = clock.MakeTime(1985, 3, 9, 5, 7);
  toast->SetCloseAtWorldTime(today);
  EXPECT_EQ(toast->GetCloseAtWorldTimeLine(), u"closing at 14:30");
  toast->SetCloseAtWorldTime(tomorrow);
  EXPECT_EQ(toast->GetCloseAtWorldTimeLine(),
            u"closing at " + clock.GetFormattedDay(clock.GetDaysRun(tomorrow) + 1) + u" 09:05");
  // The placeholders insert bare numbers: 09:05:07 comes out as 9:5:7, whereas the standard line
  // above pads hour and minute to two digits.
  toast->SetCloseAtWorldTimeText(u"%D%, %H%:%I%:%S% in %Y%, season %SEASON%");
  EXPECT_EQ(toast->GetCloseAtWorldTimeLine(), IntToText(clock.GetOnDay(tomorrow)) +
                                                  u", 9:5:7 in 1985, season " +
                                                  IntToText(clock.GetSeason(tomorrow)));
  toast->SetCloseAtWorldTimeText(u"");
  EXPECT_EQ(toast->GetCloseAtWorldTimeLine(), u"") << "no text, no line";
}

TEST_F(GameToastMessageTest, AClosingTimeOfZeroClosesOnceTheWorldTimePassesItWithoutALine) {
  // The world time must be 0 before the toast gets its closing time. The comparison is strict: at
  // 0 the toast stays open, at 1 it starts closing.
  clock.SetTimeGone(0);
  const auto toast = OpenToast();
  const int height = Height(*toast);
  toast->SetCloseAtWorldTime(0);
  EXPECT_EQ(Height(*toast), height) << "no room for a closing line";
  EXPECT_EQ(toast->GetCloseAtWorldTimeLine(), u"");
  Tick([&] { toast->Update(); });
  EXPECT_EQ(toast->IsOpen(), 1) << "the world time has not passed 0";
  clock.SetTimeGone(1);
  Tick([&] { toast->Update(); });
  EXPECT_TRUE(toast->HasStatus(TToastMessage::STATUS_CHANGING)) << "closing";

  // This toast never gets a closing time and keeps the default of -1. The world time is already 1
  // here, so treating -1 like an ordinary time would close it.
  const auto unlimited = OpenToast();
  Ticks(5, [&] { unlimited->Update(); });
  EXPECT_EQ(unlimited->IsOpen(), 1) << "-1: no closing time";
}

TEST_F(GameToastMessageTest, TheLifeBarShowsThePriorityInColourAndStrength) {
  struct Case {
    int priority;
    int r, g, b;
    float alpha;
  };
  // clang-format off
  const Case cases[] = {
      {0, 120, 120, 120, 0.2f},
      {2, 120, 120, 120, 0.3f},
      {4, 200, 150,  50, 0.7f},
      {6, 255,  80,  80, 0.8f},
  };
  // clang-format on
  const auto recorder = Record();
  for (const Case& c : cases) {
    auto toast = std::make_shared<TGameToastMessage>();
    toast->SetPosition(10, 20);
    toast->SetLifeTime(4);
    // One of four units is left, so the bar covers a quarter of the 250 pixel width: 62.5, drawn
    // as 62. It is 3 pixels high and sits on the toast's bottom edge, hence 20 plus the height
    // minus 3.
    toast->_lifeTime = 1;  // a quarter left
    toast->SetPriority(c.priority);
    // One recorder serves all cases, so earlier calls are dropped to leave exactly this toast's
    // bar.
    recorder->calls.clear();
    toast->RenderForeground(0, 0);
    const auto rects = Rects(*recorder);
    ASSERT_EQ(rects.size(), 1u) << c.priority;
    EXPECT_EQ(rects[0].ToString(), u"DrawRect 10 " + IntToText(20 + Height(*toast) - 3) + u" 62 3")
        << c.priority;
    EXPECT_EQ((std::vector<int>{rects[0].state.colorR, rects[0].state.colorG, rects[0].state.colorB}),
              (std::vector<int>{c.r, c.g, c.b}))
        << c.priority;
    EXPECT_NEAR(rects[0].state.alpha, c.alpha, 1e-6) << c.priority;
  }
  int r = 0, g = 0, b = 0;
  Layer().GetColor(r, g, b);
  EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{255, 255, 255})) << "the colour is restored";
  EXPECT_FLOAT_EQ(Layer().GetAlpha(), 1.0f);
}

TEST_F(GameToastMessageTest, ACloseEventClosesOnlyFromTheToastItselfAndRemoveDetachesIt) {
  const auto toast = OpenToast(), other = OpenToast();
  // The two spellings differ on purpose: events match whatever their case, as the all-lowercase
  // trigger below shows.
  toast->AddCloseOnEvent(u"Room.onLeave");
  other->AddCloseOnEvent(u"room.onLeave");
  TEventSimple::Create(u"room.onLeave", nullptr, Value(std::make_shared<TGameToastMessage>()))->Trigger();
  EXPECT_EQ(toast->IsOpen(), 1) << "another sender";
  // The third argument is the sender. Both toasts listen for this event, but only the one that is
  // the sender closes.
  TEventSimple::Create(u"room.onleave", nullptr, Value(toast))->Trigger();
  EXPECT_TRUE(toast->HasStatus(TToastMessage::STATUS_CHANGING));
  EXPECT_EQ(other->IsOpen(), 1);

  EXPECT_EQ(other->_registeredEventListener.size(), 1u);
  // The test still holds the toast, so its state can be inspected after removal. The event that
  // follows even names it as sender, so only the missing listener can keep it open.
  other->Remove();
  EXPECT_TRUE(other->_registeredEventListener.empty());
  TEventSimple::Create(u"room.onLeave", nullptr, Value(other))->Trigger();
  EXPECT_EQ(other->IsOpen(), 1) << "detached";
}

}  // namespace
