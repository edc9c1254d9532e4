#include "game/ingame/ingamescreenworld.h"

#include <gtest/gtest.h>

#include "Qelt/core/soundmanager.h"
#include "Qelt/core/time.h"
#include "game/base/baseevents.h"
#include "game/building/building.h"
#include "game/building/buildingevents.h"
#include "paneltest.h"
#include "roomfigure.h"

namespace {

// A game state that counts its updates.
class TCountingGame : public TGameBase {
  ZEVRA_TYPE(TCountingGame, TGameBase)
  int updates = 0;
  // The comma counts first and then returns 0, whatever the count is.
  int32_t Update(float) override { return ++updates, 0; }
};

// A room figure that counts its updates and records the targets it is sent to.
class TWalkingFigure : public TRoomTestFigure {
  ZEVRA_TYPE(TWalkingFigure, TRoomTestFigure)
  int updates = 0;
  std::vector<std::pair<int32_t, int32_t>> targets;
  // Replaces the figure's own update, so it stays where the test put it and only the call is
  // noted.
  void Update() override { ++updates; }
  // Records the target instead of walking there and reports success, so a click is handled as one
  // that was accepted.
  bool _ChangeTarget(int32_t x, int32_t y, bool) override {
    targets.emplace_back(x, y);
    return true;
  }
};

class InGameScreenTest : public PanelTest {
 protected:
  InGameScreenTest() {
    InitModuleInGameScreenWorld();
    InitModuleRoomTestFigure();
    game = std::make_shared<TCountingGame>();
    game->gamestate = TGameBase::STATE_RUNNING;
    // Takes the place of the shared game state, so code that asks for the current game reaches the
    // counter.
    InstanceSlot<TGameBase>::Set(game);
    figure = std::make_shared<TWalkingFigure>();
    figure->playerID = 1;
    GetPlayerBase(1)->Figure = figure;
    // The figure is known in two ways, as player 1's figure and as a member of the collection, so
    // both lookups lead to the same recorder.
    GetFigureBaseCollection().Add(figure);
    world = std::make_shared<TInGameScreen_World>();
    world->Create(u"screen_building");
    ScreenCollection().Add(world);
    room = std::make_shared<TInGameScreen_Room>();
    room->Create(u"screen_office");
    ScreenCollection().Add(room);
  }

  void ScreenUpdates(const std::shared_ptr<TInGameScreen>& screen, int count = 1) {
    Ticks(count, [&] { screen->Update(kStep); });
  }
  // Enter held for a frame of the screen's update, then released.
  void PressEnter(const std::shared_ptr<TInGameScreen>& screen) {
    input.PressKey(13);
    ScreenUpdates(screen);
    input.ReleaseKey(13);
    // Frames after the release let the key come up fully, so that the next press is a new hit.
    ScreenUpdates(screen, 2);
  }

  // The console's lines about the chat's send block.
  std::vector<String> SpamLines() const {
    std::vector<String> lines;
    for (const String& line : seams.console->lines) {
      // Other console output is left out, so only the lines about the send block can make a test
      // fail.
      if (line.find(u"no spam") != String::npos) lines.push_back(line);
    }
    return lines;
  }

  std::shared_ptr<TCountingGame> game;
  std::shared_ptr<TWalkingFigure> figure;
  std::shared_ptr<TInGameScreen_World> world;
  std::shared_ptr<TInGameScreen_Room> room;
};

TEST_F(InGameScreenTest, EnterFocusesTheChatInputUnlessItHasTheFocusOrTheSendBlockRuns) {
  const auto line = Panel().chat->guiInput;
  ASSERT_FALSE(line->hasFocus());
  PressEnter(world);
  EXPECT_TRUE(line->hasFocus());
  // Focused: Enter belongs to the input.
  PressEnter(world);
  // Enter is left alone here because the input has the focus, not because of a block, so no
  // waiting line may appear.
  EXPECT_TRUE(SpamLines().empty());

  // Within the send block the focus stays where it is and the wait is told.
  TGUIobject::setFocusedObject(nullptr);
  seams.clock->Advance(1000);  // past the input's block of the Enter it took
  ChatAntiSpamTimer() = Time::GetAppTimeGone() + 500;
  input.PressKey(13);
  // The frame moves the clock on by 16 ms before the remaining time is worked out, so a block of
  // 500 ms is reported as 484.
  const int64_t now = Time::GetAppTimeGone() + 16;
  ScreenUpdates(world);
  input.ReleaseKey(13);
  EXPECT_FALSE(line->hasFocus());
  EXPECT_EQ(SpamLines(), std::vector<String>{u"no spam pls (input stays deactivated). Timer: " +
                                             IntToText(ChatAntiSpamTimer() - now) + u"ms"});
}

TEST_F(InGameScreenTest, APausedWorldTimeSkipsTheGameTheRoomsAndTheFiguresButNotThePanel) {
  ScreenUpdates(world, 2);
  EXPECT_EQ(game->updates, 2);
  EXPECT_EQ(figure->updates, 2);
  // The counters stand at 2 from the unpaused frames; any update during the pause would raise
  // them.
  GetWorldTime().SetPaused(true);
  Panel().ChatShow = 0;
  ClickWith(600, 400, [&] { world->Update(kStep); });
  EXPECT_EQ(game->updates, 2);
  EXPECT_EQ(figure->updates, 2);
  EXPECT_EQ(Panel().ChatShow, 1);  // the panel's chat toggle still runs
}

TEST_F(InGameScreenTest, TheOverlayDrawsThePanelBeforeTheErrorBoxes) {
  AddPanelSprites();
  LoadGuiSprites();
  TError::CreateNotEnoughMoneyError();
  const auto recorder = Record800();
  room->DrawOverlay(1.0f);
  const auto bottom = RegistrySprite(u"gfx_interface_bottom");
  // The number of calls serves as "not found", as no index can reach it.
  std::size_t panelAt = recorder->calls.size(), errorAt = recorder->calls.size();
  for (std::size_t i = 0; i < recorder->calls.size(); ++i) {
    const DrawCall& call = recorder->calls[i];
    // Keeps only the first match, since the same sheet may be drawn from again later.
    if (call.image == bottom->Sheet() && panelAt == recorder->calls.size()) panelAt = i;
    // The box darkens the building view first.
    if (call.name == u"DrawRect" && call.args[2] == 800 && call.args[3] == 385)
      errorAt = std::min(errorAt, i);
  }
  // Proves that the box was drawn. The comparison below then also proves it for the panel, since
  // "not found" would be the larger number.
  ASSERT_LT(errorAt, recorder->calls.size());
  EXPECT_LT(panelAt, errorAt);
}

TEST_F(InGameScreenTest, AClickInTheWorldWalksThePlayersFigureToTheInteriorPosition) {
  auto& building = GetBuilding();
  building.buildingInner = std::make_shared<TRenderableEntity>();
  // The interior's offset turns screen into building coordinates: a click at (300, 200) becomes
  // (300 - 20, 200 + 100) = (280, 300).
  building.buildingInner->area->SetXY(20, -100);
  const auto office = MakeRoom(u"office", 1, 3);
  struct Case {
    const char* label;
    int x, y;
    bool inRoom, changing, ignoreMouse;
    bool walks;
  };
  const Case cases[] = {
      {"in the view", 300, 200, false, false, false, true},
      {"in a room", 300, 200, true, false, false, false},
      {"changing rooms", 300, 200, false, true, false, false},
      {"below the view", 300, 390, false, false, false, false},
      {"GUI ignores the mouse", 300, 200, false, false, true, false},
  };
  for (const Case& c : cases) {
    // The figure is shared by all cases, so targets and room state are set anew each time.
    figure->targets.clear();
    figure->room = c.inRoom ? office : nullptr;
    figure->changingRoom = c.changing;
    int clicksLeft = 0;
    ClickWith(c.x, c.y, [&] {
      // A modal window updated earlier in the frame makes the GUI ignore the mouse until its end.
      if (c.ignoreMouse) GUIManager()._ignoreMouse = 1;
      world->UpdateContent(kStep);
      // Counted after the content's update: a click that sends the figure off is used up, while a
      // refused one stays for others to handle.
      clicksLeft += MouseManager().isClicked(1);
    });
    const std::vector<std::pair<int32_t, int32_t>> expected =
        c.walks ? std::vector<std::pair<int32_t, int32_t>>{{c.x - 20, c.y + 100}}
                : std::vector<std::pair<int32_t, int32_t>>{};
    EXPECT_EQ(figure->targets, expected) << c.label;
    EXPECT_EQ(clicksLeft, c.walks ? 0 : 1) << c.label;
  }
}

TEST_F(InGameScreenTest, LeavingARoomReturnsToTheWorldScreenWithoutWaitingForTheEffect) {
  ScreenCollection()._SetCurrentScreen(room);
  const auto other = MakeRoomFigure(2);
  // Another player's figure leaving a room must not move this player's screen.
  TEventSimple::Create(FigureEvent::kOnBeginLeaveRoom, nullptr, Value(other))->Trigger();
  EXPECT_FALSE(ScreenCollection().targetScreen);
  TEventSimple::Create(FigureEvent::kOnBeginLeaveRoom, nullptr, Value(figure))->Trigger();
  EXPECT_EQ(ScreenCollection().targetScreen, world);
  EXPECT_EQ(GetSoundManager()->GetCurrentPlaylist(), u"default");
  // Beginning to leave only sets the target; the room stays the current screen until the event for
  // the finished leave arrives.
  EXPECT_EQ(ScreenCollection().GetCurrentScreen(), room);
  TEventSimple::Create(FigureEvent::kOnFinishLeaveRoom, nullptr, Value(figure))->Trigger();
  EXPECT_EQ(ScreenCollection().GetCurrentScreen(), world);
  EXPECT_FALSE(ScreenCollection().targetScreen);
}

TEST_F(InGameScreenTest, EachWorldScreenReplacesTheLeaveListenersOfTheOneBefore) {
  // Taken with the first world screen's listeners already registered. An equal count after the
  // second is created means the old ones were removed; otherwise each event would be handled
  // twice.
  const int listeners = EventManager().GetRegisteredListenersCount();
  auto second = std::make_shared<TInGameScreen_World>();
  second->Create(u"screen_building2");
  ScreenCollection().Add(second);
  EXPECT_EQ(EventManager().GetRegisteredListenersCount(), listeners);
  EXPECT_EQ(TInGameScreen_World::GetWorldScreen(), second);
  EXPECT_EQ(second->ToString(), u"TInGameScreen_World: group=InGame name=screen_building2");
  ScreenCollection()._SetCurrentScreen(room);
  // The finish event alone, with no begin before it, is enough to change screens, and it leads to
  // the newest world screen.
  TEventSimple::Create(FigureEvent::kOnFinishLeaveRoom, nullptr, Value(figure))->Trigger();
  EXPECT_EQ(ScreenCollection().GetCurrentScreen(), second);
}

TEST_F(InGameScreenTest, GameOverStandsOverTheBuildingAtALowerAlpha) {
  const auto recorder = Record800();
  world->DrawContent(1.0f);
  // The number of calls for the building alone is the baseline; after the game is over the same
  // draw must add to it.
  const std::size_t before = recorder->calls.size();
  recorder->calls.clear();
  game->SetGameOver();
  world->DrawContent(1.0f);
  ASSERT_GT(recorder->calls.size(), before);
  // The text is drawn last, so the final call is one of its glyphs and carries the alpha used for
  // it.
  const DrawCall& glyph = recorder->calls.back();
  EXPECT_EQ(glyph.name, u"DrawSubImageRect");
  EXPECT_FLOAT_EQ(glyph.state.alpha, 0.85f);
  // The lowered alpha must be put back, or whatever is drawn next would be translucent too.
  EXPECT_FLOAT_EQ(Layer().GetAlpha(), 1.0f);
}

}  // namespace
