/*
 * Puts hotspots through their frames by writing the shared mouse state by hand and calling Update,
 * then checks click events, tooltip and lookup by ID. The fixture listens for clicks and provides
 * a font before a test body runs. Mouse, font manager and hotspot list outlive a single hotspot,
 * so the tests set the mouse themselves and the fixture drops the font manager afterwards.
 */
#include "game/building/hotspot.h"

#include "Qelt/gfx/fontfixture.h"
#include "Qelt/gfx/inputmanager.h"
#include "Qelt/platform/sharedstate.h"
#include "buildingtest.h"
#include "game/building/buildingevents.h"
#include "support/eventrecorder.h"
#include "support/fieldcopy.h"

namespace {

class HotspotTest : public BuildingTest {
 protected:
  // The loader is installed and the manager slot emptied before the font is added, so the font
  // goes into a new manager and not into one left by an earlier test.
  HotspotTest() {
    SetImageFontLoader(LoadTestFont);
    InstanceSlot<TBitmapFontManager>::ResetForTests();
    GetBitmapFontManager()->Add(u"default", u"fake", 12, 0);
    events.Listen(HotspotEvent::kOnClick);
  }
  ~HotspotTest() override { InstanceSlot<TBitmapFontManager>::ResetForTests(); }

  // The mouse at (x, y), with a finished left click or without.
  static void Mouse(float x, float y, bool clicked) {
    TMouseManager& mouse = MouseManager();
    mouse.x = x, mouse.y = y;
    // Both click fields are written either way, so a click from the previous call cannot carry
    // over into an unclicked case.
    mouse._keyStatus[1] = InputStatus::STATUS_NORMAL;
    mouse._keyHitCount[1] = clicked ? 1 : 0;
    mouse._keyClicked[1] = clicked ? 1 : 0;
  }

  EventRecorder events;
};

}  // namespace

TEST_F(HotspotTest, ClicksInsideRaiseOneEventEach) {
  // The area runs from x 100 to 150 and y 200 to 240: x = 99 misses it by one on the left, y = 241
  // lies past the bottom.
  auto plan = THotspot::Create(u"elevatorplan", 100, 200, 50, 40);
  EXPECT_EQ(plan->name, u"elevatorplan");
  struct Case {
    const char* what;
    float x, y;
    bool clicked;
    int hovered;
    int clicks;
  };
  // clang-format off
  const Case cases[] = {
      {"inside, clicked",      120, 220, true,  1, 1},
      {"inside, not clicked",  120, 220, false, 1, 0},
      {"outside, clicked",     99,  220, true,  0, 0},
      {"below, clicked",       120, 241, true,  0, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    events.Clear();
    Mouse(c.x, c.y, c.clicked);
    plan->Update();
    EXPECT_EQ(plan->hovered, c.hovered) << c.what;
    // A wrong count ends the test here, because Last() below needs a recorded event.
    ASSERT_EQ(events.Count(HotspotEvent::kOnClick), c.clicks) << c.what;
    if (c.clicks) {
      EXPECT_EQ(events.Last().sender.As<THotspot>(), plan) << c.what;
      EXPECT_TRUE(events.Last().data->Count() == 0) << c.what;
    }
  }
  Mouse(0, 0, false);
}

TEST_F(HotspotTest, TheTooltipShowsAboveWhileHoveredAndGoesAfterItsLifetime) {
  auto quiet = THotspot::Create(u"quiet", 0, 0, 50, 50);
  Mouse(10, 10, false);
  quiet->Update();
  EXPECT_EQ(quiet->GetTooltip(), nullptr) << "no text, no tooltip";

  auto plan = THotspot::Create(u"plan", 100, 200, 60, 40);
  plan->setTooltipText(u"Plan", u"Who is where");
  Mouse(120, 220, false);
  plan->Update();
  const auto tooltip = plan->GetTooltip();
  ASSERT_NE(tooltip, nullptr);
  EXPECT_EQ(tooltip, plan->tooltip);
  EXPECT_EQ(tooltip->title, u"Plan");
  EXPECT_EQ(tooltip->content, u"Who is where");
  // The area is relative to the hotspot: 30 is half its width of 60, and the screen position adds
  // its y of 200.
  EXPECT_EQ(tooltip->area->GetX(), 30 - tooltip->GetWidth() / 2);
  EXPECT_EQ(tooltip->area->GetY(), -tooltip->GetHeight()) << "above the hotspot";
  EXPECT_EQ(tooltip->GetScreenY(), 200 - tooltip->GetHeight());

  Mouse(0, 0, false);
  int frames = 0;
  // The cap of 100 frames ends the loop even if the tooltip stays.
  for (; plan->GetTooltip() && frames < 100; ++frames) plan->Update();
  EXPECT_EQ(plan->GetTooltip(), nullptr);
  EXPECT_EQ(plan->tooltip, nullptr);
  EXPECT_GE(frames, 29) << "300 ms of 10 ms frames";
  EXPECT_LE(frames, 32);

  plan->tooltipEnabled = 0;
  Mouse(120, 220, false);
  plan->Update();
  EXPECT_EQ(plan->GetTooltip(), nullptr) << "tooltips disabled";
}

TEST_F(HotspotTest, TheListFindsHotspotsByIdAndFieldsCopy) {
  auto a = THotspot::Create(u"a", 0, 0, 1, 1), b = THotspot::Create(u"b", 0, 0, 1, 1);
  EXPECT_EQ(THotspot::Get(b->GetID()), b);
  EXPECT_EQ(THotspot::Get(a->GetID()), a);
  EXPECT_EQ(THotspot::Get(-5), nullptr);
  EXPECT_EQ(&b->SetEnterable(true), b.get());
  EXPECT_TRUE(b->IsEnterable());

  b->setTooltipText(u"T", u"D");
  b->tooltipEnabled = 0, b->hovered = 1;
  b->tooltip = TTooltip::Create(u"x", u"y", 0, 0, 0, 0, 100);
  const auto copy = CopyByFields(b);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name, u"b");
  EXPECT_EQ(copy->area->GetW(), 1);
  EXPECT_EQ(copy->tooltip, b->tooltip);
  EXPECT_EQ(copy->tooltipEnabled, 0);
  EXPECT_EQ(copy->tooltipText, u"T");
  EXPECT_EQ(copy->tooltipDescription, u"D");
  EXPECT_EQ(copy->hovered, 1);
  EXPECT_EQ(copy->enterable, 1);

  // The test still holds a and b, so the null answer comes from the emptied list, not from a
  // destroyed hotspot.
  ResetSharedState();
  EXPECT_EQ(THotspot::Get(a->GetID()), nullptr) << "the reset empties the list";
}
