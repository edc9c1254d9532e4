/*
 * Drives screen switches through the screen collection and checks the order of events, the state
 * of each screen and the timing of the change effects. A switch first asks the old and the new
 * screen for permission, then happens at once or, with a leave effect, in a later update. The
 * fixture records events and screen hooks in two lists. Time comes from a fake clock that the
 * tests advance by hand, so effect durations can be checked to the millisecond.
 */
#include "Qelt/gfx/screen.h"

#include <gtest/gtest.h>

#include "Qelt/core/eventmanager.h"
#include "Qelt/core/time.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/exception.h"
#include "Qelt/platform/recordingrenderer.h"
#include "Qelt/platform/singleton.h"
#include "support/logcomplaints.h"
#include "support/seams.h"

namespace {

// A screen that logs its hooks.
class LoggingScreen : public TScreen {
 public:
  // Must be set before a hook runs, since the hooks use it unchecked. AddScreen does this.
  std::vector<String>* log = nullptr;
  void Update(float) override { log->push_back(name + u".Update"); }
  void Draw(float) override { log->push_back(name + u".Draw"); }
  void DrawOverlay(float) override { log->push_back(name + u".DrawOverlay"); }
};

class ScreenTest : public testing::Test {
 protected:
  void SetUp() override {
    Time::ResetForTests();
    InitModuleScreen();
    // This size becomes the area of effects that are created without one, as the effect progress
    // test shows.
    SetScreenChangeEffectDimension(800, 600);
    // Each event is recorded once per trigger, in the order sent. The names are registered in
    // mixed case, but getTrigger gives them in lower case, which is how the expected lists spell
    // them.
    for (const char16_t* trigger : {u"screen.onLeave", u"screen.onTryLeave", u"screen.onTryEnter",
                                    u"screen.onBeginLeave", u"screen.onBeginEnter", u"screen.onFinishLeave",
                                    u"screen.onFinishEnter", u"screen.onUpdate", u"screen.onDraw"}) {
      EventManager().registerListenerFunction(trigger, [this](TEventBase& event) {
        events.push_back(event.getTrigger() + u":" + event.GetSender().ToString());
        return 0;
      });
    }
  }
  // Adding a screen only makes it known to the collection; it becomes current through a GoTo call.
  std::shared_ptr<LoggingScreen> AddScreen(StringView name) {
    auto screen = std::make_shared<LoggingScreen>();
    screen->Create(name);
    screen->log = &hooks;
    ScreenCollection().Add(screen);
    return screen;
  }
  // The listener stays registered, so a veto holds for the rest of the test and several can add
  // up.
  void Veto(StringView trigger) {
    EventManager().registerListenerFunction(trigger, [](TEventBase& event) {
      event.setVeto();
      return 0;
    });
  }
  std::shared_ptr<RecordingRenderer> OpenRecorder() {
    auto recorder = RecordingGraphicsDriver();
    GetDrawingLayer().SetGraphicsDriver(recorder);
    // An ASSERT would not compile here, because it returns without a value and this function
    // returns the recorder.
    EXPECT_TRUE(GetDrawingLayer().OpenGraphics(800, 600));
    return recorder;
  }

  ScopedSeams seams;
  std::vector<String> events;  // trigger + ":" + the sender's text form
  std::vector<String> hooks;
};

}  // namespace

TEST_F(ScreenTest, SwitchWithoutEffectsAnnouncesEveryStep) {
  auto office = AddScreen(u"office");
  EXPECT_EQ(ScreenCollection().GoToScreen(nullptr, u"office"), 1);
  EXPECT_EQ(ScreenCollection().GetCurrentScreen(), office);
  // Without an enter effect the screen still counts as entering until the next update.
  EXPECT_EQ(office->state, TScreen::STATE_ENTERING);
  // There is no old screen yet: the leave events have an empty sender, and onTryLeave is left out
  // because nobody can be asked.
  EXPECT_EQ(events,
            (std::vector<String>{u"screen.onleave:", u"screen.ontryenter:TScreen", u"screen.onbeginleave:",
                                 u"screen.onbeginenter:TScreen", u"screen.onfinishleave:"}));

  events.clear();
  auto lobby = AddScreen(u"lobby");
  // Listeners can learn the target of the switch from the event data.
  EventManager().registerListenerFunction(u"screen.onTryLeave", [&](TEventBase& event) {
    EXPECT_EQ(event.GetData()->Get(u"toScreen").Object(), lobby);
    return 0;
  });
  EXPECT_EQ(ScreenCollection().GoToScreen(lobby), 1);
  EXPECT_EQ(events, (std::vector<String>{u"screen.onleave:TScreen", u"screen.ontryleave:TScreen",
                                         u"screen.ontryenter:TScreen", u"screen.onbeginleave:TScreen",
                                         u"screen.onbeginenter:TScreen", u"screen.onfinishleave:TScreen"}));
  // Without a leave effect the old screen keeps its state; the next update finishes the entry.
  EXPECT_EQ(office->state, TScreen::STATE_ENTERING);
  events.clear();
  EXPECT_EQ(ScreenCollection().UpdateCurrent(0.1f), 1);
  EXPECT_EQ(lobby->state, TScreen::STATE_NONE);
  // The entry is finished before the regular update is announced.
  EXPECT_EQ(events, (std::vector<String>{u"screen.onfinishenter:TScreen", u"screen.onupdate:TScreen"}));
  EXPECT_EQ(hooks, (std::vector<String>{u"lobby.Update"}));
}

TEST_F(ScreenTest, GoingToTheCurrentScreenDoesNothing) {
  auto office = AddScreen(u"office");
  ScreenCollection().GoToScreen(office);
  events.clear();
  EXPECT_EQ(ScreenCollection().GoToScreen(office), 1);
  // Names are matched without regard to case, so this finds the current screen too and counts as
  // success without sending an event.
  EXPECT_EQ(ScreenCollection().GoToScreen(nullptr, u"OFFICE"), 1);
  EXPECT_TRUE(events.empty());
}

TEST_F(ScreenTest, RefusedLeaveAndVetoedEntryStopUnlessForced) {
  auto office = AddScreen(u"office");
  auto lobby = AddScreen(u"lobby");
  ScreenCollection().GoToScreen(office);
  events.clear();
  Veto(u"screen.onTryEnter");
  EXPECT_EQ(ScreenCollection().GoToScreen(lobby), 0);
  EXPECT_EQ(ScreenCollection().GetCurrentScreen(), office);
  // The list ends at the vetoed question. No begin or finish event follows, so listeners never see
  // half a switch.
  EXPECT_EQ(events, (std::vector<String>{u"screen.onleave:TScreen", u"screen.ontryleave:TScreen",
                                         u"screen.ontryenter:TScreen"}));
  EXPECT_EQ(seams.console->lines, (std::vector<String>{u"screen.onTryEnter forbidden"}));

  Veto(u"screen.onTryLeave");
  // The veto on entering is still active, but leaving is asked first and so supplies the message.
  EXPECT_EQ(ScreenCollection().GoToScreen(lobby), 0);
  EXPECT_EQ(seams.console->lines.back(), u"currentScreen.TryLeave failed");
  // The third argument forces the switch past both vetoes.
  EXPECT_EQ(ScreenCollection().GoToScreen(lobby, u"", 1), 1);
  EXPECT_EQ(ScreenCollection().GetCurrentScreen(), lobby);
}

TEST_F(ScreenTest, UnknownScreenNamesRaise) {
  try {
    ScreenCollection().GetScreen(u"Foo");
    FAIL() << "no exception";
  } catch (const Exception& error) {
    // The message repeats the name as the caller spelled it.
    EXPECT_EQ(error.Message(), u"TScreen: Foo not found.");
  }
  EXPECT_THROW(ScreenCollection().GoToScreen(nullptr, u"Foo"), Exception);
  auto foo = AddScreen(u"Foo");
  EXPECT_EQ(ScreenCollection().GetScreen(u"fOO"), foo);
  ScreenCollection().RemoveByName(u"FOO");
  EXPECT_THROW(ScreenCollection().GetScreen(u"foo"), Exception);
}

TEST_F(ScreenTest, LeaveAndEnterEffectsTimeTheSwitch) {
  auto office = AddScreen(u"office");
  auto lobby = AddScreen(u"lobby");
  ScreenCollection().GoToScreen(office);
  // Finishes the entry of office, so that it starts the timed part in STATE_NONE.
  ScreenCollection().UpdateCurrent(0);
  // The first argument is the enter effect, the second the leave effect.
  office->SetScreenChangeEffects(nullptr, TScreenChangeEffect_ClosingRects::Create(0, nullptr));
  lobby->SetScreenChangeEffects(TScreenChangeEffect_SimpleFader::Create(1, nullptr), nullptr);

  // Success means that the switch was accepted. Office stays current while its leave effect runs.
  EXPECT_EQ(ScreenCollection().GoToScreen(lobby), 1);
  EXPECT_EQ(ScreenCollection().IsScreenTransitionActive(), 1);
  EXPECT_EQ(office->state, TScreen::STATE_LEAVING);
  EXPECT_EQ(ScreenCollection().GetCurrentScreen(), office);
  seams.clock->Advance(399);
  ScreenCollection().UpdateCurrent(0);
  EXPECT_EQ(office->_leaveScreenEffect->Finished(), 0);
  seams.clock->Advance(1);  // 500 ms minus the 100 ms waited at the end
  ScreenCollection().UpdateCurrent(0);
  EXPECT_EQ(office->_leaveScreenEffect->Finished(), 1);
  EXPECT_EQ(ScreenCollection().GetCurrentScreen(), office);
  // The update that sees the effect finish does not switch yet; this next one does.
  ScreenCollection().UpdateCurrent(0);
  EXPECT_EQ(ScreenCollection().GetCurrentScreen(), lobby);
  EXPECT_EQ(ScreenCollection().IsScreenTransitionActive(), 0);
  EXPECT_EQ(office->state, TScreen::STATE_NONE);
  EXPECT_EQ(lobby->state, TScreen::STATE_ENTERING);

  // The fader of lobby takes 350 ms and starts with the switch: it still runs at 349 ms and is
  // done one millisecond later.
  seams.clock->Advance(349);
  ScreenCollection().UpdateCurrent(0);
  EXPECT_EQ(lobby->state, TScreen::STATE_ENTERING);
  seams.clock->Advance(1);
  events.clear();
  // Unlike leaving, entering needs no second update: the state changes in the same call that finds
  // the effect finished.
  ScreenCollection().UpdateCurrent(0);
  EXPECT_EQ(lobby->state, TScreen::STATE_NONE);
  EXPECT_EQ(events.front(), u"screen.onfinishenter:TScreen");
}

TEST_F(ScreenTest, GoingToTheMainScreenDuringALeaveEffectCompletes) {
  auto office = AddScreen(u"office");
  ScreenCollection().GoToScreen(office);
  office->SetScreenChangeEffects(nullptr, TScreenChangeEffect_SimpleFader::Create(0, nullptr));
  EXPECT_EQ(ScreenCollection().GoToMainScreen(), 1);
  EXPECT_EQ(ScreenCollection().IsScreenTransitionActive(), 1);
  seams.clock->Advance(350);
  ScreenCollection().UpdateCurrent(0);
  // The first update after the 350 ms ends the effect, the second carries out the switch.
  ScreenCollection().UpdateCurrent(0);
  EXPECT_EQ(ScreenCollection().IsScreenTransitionActive(), 0);
  // Without a base screen the main screen is no screen at all, so null is the expected end here.
  EXPECT_EQ(ScreenCollection().GetCurrentScreen(), nullptr);
  EXPECT_EQ(office->state, TScreen::STATE_NONE);

  // With a base screen the collection shows it once nothing else is current.
  auto base = std::make_shared<TScreen>();
  base->Create(u"base");
  auto collection = TScreenCollection::Create(base);
  EXPECT_NE(collection.get(), &ScreenCollection()) << "only the first collection is the instance";
  EXPECT_EQ(collection->GetCurrentScreen(), base);
  collection->GoToScreen(office);
  EXPECT_EQ(collection->GoToMainScreen(), 1);
  collection->UpdateCurrent(0);
  seams.clock->Advance(350);
  // Again one update to finish the effect and one to switch, this time to the base screen.
  collection->UpdateCurrent(0);
  collection->UpdateCurrent(0);
  EXPECT_EQ(collection->GetCurrentScreen(), base);
}

TEST_F(ScreenTest, DrawingCoversTheContentButNotTheOverlay) {
  auto recorder = OpenRecorder();
  auto office = AddScreen(u"office");
  auto lobby = AddScreen(u"lobby");
  ScreenCollection().DrawCurrent(0);
  EXPECT_TRUE(hooks.empty()) << "nothing without a current screen";
  ScreenCollection().GoToScreen(office);
  ScreenCollection().UpdateCurrent(0);
  office->SetScreenChangeEffects(nullptr, TScreenChangeEffect_SimpleFader::Create(0, nullptr));
  // Starts the leave effect. Office remains current, so it is office and not lobby that gets drawn
  // below.
  ScreenCollection().GoToScreen(lobby);
  hooks.clear();
  events.clear();
  ScreenCollection().DrawCurrent(0);
  EXPECT_EQ(hooks, (std::vector<String>{u"office.Draw", u"office.DrawOverlay"}));
  EXPECT_EQ(events, (std::vector<String>{u"screen.ondraw:TScreen"}));
  // The logging hooks draw nothing themselves, so the single recorded call must come from the
  // effect.
  EXPECT_EQ(recorder->calls.size(), 1u) << "the leave effect draws";
}

TEST_F(ScreenTest, SubScreensAndParents) {
  auto root = AddScreen(u"root");
  auto child = std::make_shared<TScreen>();
  child->Create(u"Child");
  auto grandchild = std::make_shared<TScreen>();
  grandchild->Create(u"Grand");
  root->AddSubScreen(child);
  child->AddSubScreen(grandchild);
  // Searches below the direct children as well and ignores case.
  EXPECT_EQ(root->GetSubScreen(u"grand"), grandchild);
  EXPECT_EQ(root->GetSubScreen(u"none"), nullptr);
  EXPECT_EQ(root->HasSubScreen(u"Grand"), 1);
  // HasSubScreen and HasParentScreen compare the exact spelling, in contrast to GetSubScreen.
  EXPECT_EQ(root->HasSubScreen(u"grand"), 0);
  // Climbs past the direct parent: root is two levels up.
  EXPECT_EQ(grandchild->HasParentScreen(u"root"), 1);
  EXPECT_EQ(grandchild->HasParentScreen(u"Root"), 0);

  ScreenCollection().GoToScreen(root);
  // An unknown sub-screen gives 0, whereas GoToScreen raises for an unknown name.
  EXPECT_EQ(ScreenCollection().GoToSubScreen(u"none"), 0);
  EXPECT_EQ(ScreenCollection().GoToSubScreen(u"child"), 1);
  EXPECT_EQ(ScreenCollection().GetCurrentScreen(), child);
  EXPECT_EQ(ScreenCollection().GoToParentScreen(), 1);
  EXPECT_EQ(ScreenCollection().GetCurrentScreen(), root);
  // Cuts the link in both directions: the grandchild loses its ancestors and root no longer finds
  // it.
  child->RemoveSubScreen(grandchild);
  EXPECT_EQ(grandchild->HasParentScreen(u"root"), 0);
  EXPECT_EQ(root->GetSubScreen(u"grand"), nullptr);
}

TEST_F(ScreenTest, ACycleOfSubScreensIsRefusedAndLookupsEndOnAnyTree) {
  auto a = AddScreen(u"a");
  auto b = AddScreen(u"b");
  auto c = AddScreen(u"c");
  a->AddSubScreen(b);
  b->AddSubScreen(c);
  // Refused calls log an error and leave the tree unchanged; the counts and the missing parent of
  // a are checked below.
  a->AddSubScreen(a);
  c->AddSubScreen(a);  // a lies above c
  const std::vector<String> errors = LogComplaints();
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_TRUE(EndsWith(errors[0], u"ADDSUBSCREEN(): Screen \"a\" cannot be its own sub-screen."))
      << ToUtf8(errors[0]);
  EXPECT_TRUE(EndsWith(errors[1], u"Screen \"a\" cannot be a sub-screen of \"c\", which lies below it."))
      << ToUtf8(errors[1]);
  EXPECT_EQ(a->subScreens->Count(), 1);
  EXPECT_EQ(c->subScreens->Count(), 0);
  EXPECT_FALSE(a->parentScreen.lock());

  // Sub-screens filled by hand into a cycle: every lookup still ends.
  c->subScreens->Insert(Value(u"a"), Value(a));
  a->parentScreen = c;
  EXPECT_EQ(a->HasSubScreen(u"none"), 0);
  EXPECT_EQ(a->HasSubScreen(u"c"), 1);
  EXPECT_EQ(a->GetSubScreen(u"none"), nullptr);
  // Goes from b through c and finds a on the far side of the ring.
  EXPECT_EQ(b->GetSubScreen(u"a"), a);
  EXPECT_EQ(c->HasParentScreen(u"none"), 0);
  EXPECT_EQ(c->HasParentScreen(u"a"), 1);
  // Sub-screens are held by shared pointers, so the ring would keep all three screens alive after
  // the test. Clearing one map breaks it.
  c->subScreens->Clear();  // the cycle holds itself
}

TEST_F(ScreenTest, EffectProgressWaitsAndFinishes) {
  auto rects = TScreenChangeEffect_ClosingRects::Create(TScreenChangeEffect::DIRECTION_OPEN, nullptr);
  EXPECT_EQ(rects->ToString(), u"TScreenChangeEffect_ClosingRects" + IntToText(rects->ID) + u"_opening");
  EXPECT_EQ(rects->GetDuration(), 500);
  // An opening effect waits at its start; a closing one spends the same time at its end.
  EXPECT_EQ(rects->_waitAtBegin, 100);
  EXPECT_EQ(rects->GetArea()->SerializeTRectangleToString(), u"0,0,800,600");
  seams.clock->Advance(100);
  EXPECT_FLOAT_EQ(rects->GetProgress(), 0);
  seams.clock->Advance(200);
  // 300 ms have passed, of which 100 were waiting: 200 of the remaining 400 ms give 0.5.
  EXPECT_FLOAT_EQ(rects->GetProgress(), 0.5f);
  EXPECT_EQ(rects->Update(), 0);
  EXPECT_FLOAT_EQ(rects->_progressOld, 0.5f);
  seams.clock->Advance(200);
  // At 500 ms the progress is complete, and Update reports this by returning 1.
  EXPECT_EQ(rects->Update(), 1);

  auto fader = TScreenChangeEffect_SimpleFader::Create(0, TRectangle::Create(1, 2, 3, 4));
  // The IDs come from one counter shared by both kinds of effect.
  EXPECT_EQ(fader->ID, rects->ID + 1);
  EXPECT_EQ(fader->ToString(), u"TScreenChangeEffect_SimpleFader" + IntToText(fader->ID) + u"_closing");
  EXPECT_EQ(fader->GetArea()->SerializeTRectangleToString(), u"1,2,3,4");
  fader->SetDuration(0);
  // A zero duration counts as finished, which avoids a division by zero.
  EXPECT_FLOAT_EQ(fader->GetProgress(), 1.0f) << "no span left";
}

TEST_F(ScreenTest, FaderAndClosingRectsDraw) {
  auto recorder = OpenRecorder();
  // Unusual values, so that the checks after Draw can tell whether the effect put the layer's
  // colour and alpha back.
  GetDrawingLayer().SetColor(1, 2, 3);
  GetDrawingLayer().SetAlpha(0.75f);
  auto fader = TScreenChangeEffect_SimpleFader::Create(1, TRectangle::Create(10, 20, 100, 50));
  seams.clock->Advance(35);  // a tenth of 350 ms
  fader->Update();
  fader->Draw(1);
  ASSERT_EQ(recorder->calls.size(), 1u);
  EXPECT_EQ(recorder->calls[0].ToString(), u"DrawRect 10 20 100 50");
  EXPECT_FLOAT_EQ(recorder->calls[0].state.alpha, 0.9f) << "opening: 1 - progress";
  // The rectangle is black although the layer's colour was 1, 2, 3.
  EXPECT_EQ(recorder->calls[0].state.colorR, 0);
  int r, g, b;
  GetDrawingLayer().GetColor(r, g, b);
  EXPECT_EQ(r + g + b, 6);
  EXPECT_FLOAT_EQ(GetDrawingLayer().GetAlpha(), 0.75f);

  recorder->calls.clear();
  auto rects = TScreenChangeEffect_ClosingRects::Create(0, TRectangle::Create(0, 0, 200, 100));
  // A closing effect has no wait at its start, so 100 of 400 ms give 0.25.
  seams.clock->Advance(100);  // closing: progress 0.25, eased 0.125
  rects->Update();
  rects->Draw(1);
  // Four rectangles grow from the corners, each 0.125 of half the area: 12.5 of 100 wide and 6.25
  // of 50 high. The far ones start at 200 - 12.5 = 187.5 and 100 - 6.25 = 93.75.
  EXPECT_EQ(recorder->CallTexts(),
            (std::vector<String>{u"DrawRect 0 0 12.5 6.25", u"DrawRect 0 93.75 12.5 6.25",
                                 u"DrawRect 187.5 0 12.5 6.25", u"DrawRect 187.5 93.75 12.5 6.25"}));
  // The alpha follows the plain progress of 0.25, not the eased value used for the size.
  EXPECT_FLOAT_EQ(recorder->calls[0].state.alpha, 0.25f);

  recorder->calls.clear();
  // Durations this short make Draw skip the effect completely, for the fader as well as the
  // rectangles.
  fader->SetDuration(5);
  fader->Draw(1);
  rects->SetDuration(99);
  rects->Draw(1);
  EXPECT_TRUE(recorder->calls.empty()) << "too short to be seen";
}
