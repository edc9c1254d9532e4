/*
 * Checks how screens are created from XML, which effect joins two screens, which room a room
 * screen shows, what gets drawn, and how a figure entering a room changes screen and music. Most
 * of it runs on events: a test raises one with data, sender and receiver, then looks at the screen
 * collection, the log or the recorded draw calls. Room events carry the room as sender and the
 * figure as receiver. Tests that raise them create a room screen first, because the first such
 * screen registers the listeners.
 */
#include "game/ingame/gamescreen.h"

#include <gtest/gtest.h>

#include "Qelt/core/fixturefiles.h"
#include "Qelt/core/logger.h"
#include "Qelt/core/registryloader.h"
#include "Qelt/core/soundmanager.h"
#include "game/base/gameconfig.h"
#include "game/building/buildingevents.h"
#include "game/ingame/ingamescreenchangeeffect.h"
#include "roomfigure.h"
#include "support/logcomplaints.h"

namespace {

class GameScreenTest : public BuildingTest {
 protected:
  // Runs before each test body, so the module is set up by the time a test raises its first event.
  GameScreenTest() {
    InitModuleGameScreen();
    InitModuleRoomTestFigure();
  }

  // Reads the fixture "ingame/<file>" as a resource file.
  int LoadFixture(const char* file) {
    const std::string path = std::string("ingame/") + file;
    CopyFixture(*seams.files, path.c_str());
    if (!reader) reader = std::make_shared<TRegistryLoader>();
    return reader->LoadFromXML(FromUtf8(path), 1);
  }

  // The name is set before the screen is added, since the collection finds its screens by name.
  // Rooms refer to their screen by this same text, so a screen that is not added here cannot be
  // switched to.
  static std::shared_ptr<TInGameScreen_Room> RoomScreen(StringView name) {
    auto screen = std::make_shared<TInGameScreen_Room>();
    screen->Create(name);
    ScreenCollection().Add(screen);
    return screen;
  }

  // The messages logged since the test began.
  static bool Logged(StringView text) {
    for (const Value& line : *TLogger::AppLog()->Strings) {
      // Matching part of a line is enough, so callers can leave out whatever the logger puts
      // around the message.
      if (line.Text().find(text) != String::npos) return true;
    }
    return false;
  }

  // Fires the event now; it lives as long as the test.
  TEventBase& Raise(StringView trigger, const std::shared_ptr<TData>& data, const Value& sender,
                    const Value& receiver = Value()) {
    // The vector owns the event, so the reference returned below stays valid even when later calls
    // make the vector grow.
    events.push_back(TEventSimple::Create(trigger, data, sender, receiver));
    return events.back()->Trigger();
  }

  std::shared_ptr<TRegistryLoader> reader;
  std::vector<std::shared_ptr<TEventBase>> events;
};

// Reads the collection's map directly. A screen that is not a room screen gives null as well,
// because the cast fails.
std::shared_ptr<TInGameScreen_Room> Stored(StringView name) {
  return ScreenCollection().screens->ValueForKey(Value(String(name))).As<TInGameScreen_Room>();
}

TEST_F(GameScreenTest, ScreenDefinitionsCreateRoomScreensInLowerCase) {
  EXPECT_EQ(LoadFixture("screens.xml"), 1);
  EXPECT_TRUE(seams.console->lines.empty());          // no warning line
  EXPECT_EQ(ScreenCollection().screens->Count(), 4);  // the nameless child makes none
  const auto building = Stored(u"screen_building");
  const auto agency = Stored(u"screen_adagency");
  const auto office = Stored(u"screen_office");
  ASSERT_TRUE(building && agency && office && Stored(u"screen_later"));
  EXPECT_EQ(building->backgroundSpriteName, u"screen_bg_building");
  EXPECT_EQ(agency->name, u"screen_adagency");
  EXPECT_EQ(agency->backgroundSpriteName, u"screen_bg_archive");
  // The parent is held by a weak pointer that has to be locked, while the parent itself lists the
  // child as a sub-screen, so the pair does not keep itself alive.
  EXPECT_EQ(agency->parentScreen.lock(), building);
  EXPECT_EQ(building->GetSubScreen(u"screen_adagency"), agency);
  EXPECT_FALSE(office->parentScreen.lock());  // its parent came later
  EXPECT_EQ(agency->group, u"InGame");
  EXPECT_EQ(agency->_contentArea->ToString(), TRectangle::Create(0, 0, 800, 385)->ToString());
  EXPECT_EQ(agency->currentRoomID, -1);
}

// Each raised event spoils one thing: the sender is no reader, the data is null, or the receiver
// names another kind.
TEST_F(GameScreenTest, BadScreenInputCreatesNothingAndRaisesNothing) {
  EXPECT_NO_THROW(LoadFixture("screens_truncated.xml"));
  const auto xml = TXmlHelper::CreateFromString(u"<screens><screen name=\"screen_x\"/></screens>");
  const auto node = xml->GetRootNode();
  auto withNode = TData::Create();
  withNode->Add(u"xmlNode", node);
  Raise(u"RegistryLoader.onLoadResourceFromXML", withNode, Value(u"not a reader"), Value(u"SCREENS"));
  Raise(u"RegistryLoader.onLoadResourceFromXML", nullptr, Value(std::make_shared<TRegistryLoader>()),
        Value(u"SCREENS"));
  Raise(u"RegistryLoader.onLoadResourceFromXML", withNode, Value(std::make_shared<TRegistryLoader>()),
        Value(u"ROOMS"));
  EXPECT_EQ(ScreenCollection().screens->Count(), 0);
  // The same node with a proper sender and kind does create the screen, which shows that the zero
  // above came from the spoiled events and not from the XML.
  Raise(u"RegistryLoader.onLoadResourceFromXML", withNode, Value(std::make_shared<TRegistryLoader>()),
        Value(u"SCREENS"));
  EXPECT_TRUE(Stored(u"screen_x"));
}

TEST_F(GameScreenTest, AScreenNamedAsItsOwnParentIsRefusedWithOneError) {
  // "a" names itself, while "b" names "A", which has to resolve to "a" regardless of case.
  // Refusing the parent link must not cost either screen its creation.
  const auto xml = TXmlHelper::CreateFromString(
      u"<screens><screen name=\"a\" parent=\"a\"/><screen name=\"b\" parent=\"A\"/></screens>");
  auto data = TData::Create();
  data->Add(u"xmlNode", xml->GetRootNode());
  Raise(u"RegistryLoader.onLoadResourceFromXML", data, Value(std::make_shared<TRegistryLoader>()),
        Value(u"SCREENS"));
  const auto a = Stored(u"a");
  const auto b = Stored(u"b");
  ASSERT_TRUE(a && b);
  EXPECT_FALSE(a->parentScreen.lock());
  EXPECT_EQ(b->parentScreen.lock(), a);
  // The one sub-screen is "b"; had the refused link been stored halfway, "a" would be counted here
  // too.
  EXPECT_EQ(a->subScreens->Count(), 1);
  const std::vector<String> errors = LogComplaints();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(u"Screen \"a\" cannot be its own sub-screen."), String::npos) << ToUtf8(errors[0]);
  // An unknown name must come back as 0 in both directions. A parent chain that looped at "a"
  // would have no end for such a search.
  EXPECT_EQ(b->HasParentScreen(u"none"), 0);
  EXPECT_EQ(a->HasSubScreen(u"none"), 0);
}

// The effect depends on both groups. Within InGame, a room and the world screen are joined by
// closing rectangles over the content area of 800 by 385, while two rooms, or a parent and its
// sub-screen, change without an effect. Where the groups differ, or there is no previous screen, a
// fader covers the whole 800 by 600.
TEST_F(GameScreenTest, TheChangeEffectFollowsTheGroupsOfBothScreens) {
  auto world = std::make_shared<TInGameScreen>();
  world->Create(u"screen_world");
  auto exGame = std::make_shared<TInGameScreen>();
  exGame->Create(u"screen_ex");
  exGame->SetGroup(u"exgame");
  auto exGame2 = std::make_shared<TInGameScreen>();
  exGame2->Create(u"screen_ex2");
  // This group differs from that of exGame in letter case alone; the effect kept between the two
  // further down shows that they count as one group.
  exGame2->SetGroup(u"ExGame");
  auto menu = std::make_shared<TGameScreen>();
  menu->Create(u"screen_menu");
  auto plain = std::make_shared<TScreen>();
  plain->Create(u"screen_plain");
  auto sub = std::make_shared<TInGameScreen>();
  sub->Create(u"screen_sub");
  world->AddSubScreen(sub);
  const auto agency = RoomScreen(u"screen_adagency");
  const auto office = RoomScreen(u"screen_office");
  // The cases point at these two strings, so they have to outlive the table.
  const String content = TRectangle::Create(0, 0, 800, 385)->ToString();
  const String whole = TRectangle::Create(0, 0, 800, 600)->ToString();

  struct Case {
    const char* label;
    std::shared_ptr<TInGameScreen> entered;
    std::shared_ptr<TScreen> from;
    const char16_t* effect;  // type name; null: no effect
    const String* area;
  };
  const Case cases[] = {
      {"room from room", agency, office, nullptr, nullptr},
      {"room from world", agency, world, u"TIngameScreenChangeEffect_ClosingRects", &content},
      {"world from room", world, agency, u"TIngameScreenChangeEffect_ClosingRects", &content},
      {"room from a Game screen", agency, menu, u"TScreenChangeEffect_SimpleFader", &whole},
      {"room from no screen", agency, nullptr, u"TScreenChangeEffect_SimpleFader", &whole},
      {"room from a screen without group", agency, plain, u"TScreenChangeEffect_SimpleFader", &whole},
      {"room from ExGame", agency, exGame, u"TScreenChangeEffect_SimpleFader", &whole},
      {"ExGame from InGame", exGame, world, u"TScreenChangeEffect_SimpleFader", &whole},
      {"sub-screen from its parent", sub, world, nullptr, nullptr},
      {"parent from its sub-screen", world, sub, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    // The same screen is entered by several cases, so an effect left over from the previous one
    // would hide a missing assignment.
    c.entered->_enterScreenEffect = nullptr;
    c.entered->BeginEnter(c.from);
    const auto effect = c.entered->_enterScreenEffect;
    EXPECT_EQ(c.entered->state, TScreen::STATE_ENTERING) << c.label;
    if (!c.effect) {
      EXPECT_FALSE(effect) << c.label;
      continue;
    }
    ASSERT_TRUE(effect) << c.label;
    EXPECT_EQ(effect->Type().Name(), c.effect) << c.label;
    EXPECT_EQ(effect->_direction, TScreenChangeEffect::DIRECTION_OPEN) << c.label;
    EXPECT_EQ(effect->GetArea()->ToString(), *c.area) << c.label;
  }

  // Between two ExGame screens the effect present stays.
  const auto kept = TScreenChangeEffect_SimpleFader::Create(1, nullptr);
  // The pointer itself is compared afterwards, so a new fader of the same type would not pass.
  exGame2->_enterScreenEffect = kept;
  exGame2->BeginEnter(exGame);
  EXPECT_EQ(exGame2->_enterScreenEffect, kept);

  // Leaving chooses the same way, closing.
  agency->BeginLeave(world);
  ASSERT_TRUE(agency->_leaveScreenEffect);
  EXPECT_EQ(agency->_leaveScreenEffect->Type().Name(), u"TIngameScreenChangeEffect_ClosingRects");
  EXPECT_EQ(agency->_leaveScreenEffect->_direction, TScreenChangeEffect::DIRECTION_CLOSE);
  // The effect from leaving for the world screen is still set here, so this also shows that a
  // change from room to room clears it, unlike the change between ExGame screens, which leaves it
  // alone.
  agency->BeginLeave(office);
  EXPECT_FALSE(agency->_leaveScreenEffect);
}

TEST_F(GameScreenTest, TheRoomScreenFollowsThePlayersFigureAndKeepsTheLastRoom) {
  const auto screen = RoomScreen(u"screen_adagency");
  EXPECT_FALSE(screen->GetCurrentRoom());  // no player
  const auto figure = MakeRoomFigure(1);
  AddPlayer(1, u"Ann", u"Ann TV", figure);
  EXPECT_FALSE(screen->GetCurrentRoom());  // never in a room
  EXPECT_EQ(screen->currentRoomID, -1);
  const auto agency = MakeRoom(u"adagency", 0, 7, u"screen_adagency");
  figure->room = agency;
  EXPECT_EQ(screen->GetCurrentRoom(), agency);
  figure->room = nullptr;  // between rooms
  // The last room id, 7, is remembered and looked up again while the figure is in no room.
  EXPECT_EQ(screen->GetCurrentRoom(), agency);
  figure->room = std::make_shared<TRoomBase>();
  figure->room->id = 99;  // a room the collection does not hold
  // The room is looked up in the collection by id and not taken from the figure's pointer. The id
  // 99 is stored although nothing is found for it.
  EXPECT_FALSE(screen->GetCurrentRoom());
  EXPECT_EQ(screen->currentRoomID, 99);
  // The text lists the rooms that name this screen, so "adagency" still appears while
  // currentRoomID is 99.
  EXPECT_EQ(screen->ToString(), u"TInGameScreen_Room: group=InGame name=screen_adagency rooms=adagency");
}

TEST_F(GameScreenTest, TheScreenBackgroundIsDrawnOnlyUnderARoomWithoutOne) {
  const auto recorder = OpenRecorder();
  const auto screenBackground = MakeSprite(u"screen_bg_test", 8, 8);
  GetRegistry()->Set(u"screen_bg_test", screenBackground);
  const auto roomBackground = MakeSprite(u"room_bg", 8, 8);
  GetRegistry()->Set(u"room_bg", roomBackground);
  const auto screen = RoomScreen(u"screen_adagency");
  screen->backgroundSpriteName = u"screen_bg_test";
  const auto room = MakeRoom(u"adagency", 0, 7, u"screen_adagency");
  AddPlayer(1, u"Ann", u"Ann TV", MakeRoomFigure(1, room));
  int draws = 0, updates = 0;
  // The comma expression counts the event and then returns 0 as the listener's result.
  auto drawLink =
      EventManager().registerListenerFunction(RoomEvent::kOnDraw, [&](TEventBase&) { return ++draws, 0; });
  auto updateLink = EventManager().registerListenerFunction(RoomEvent::kOnUpdate,
                                                            [&](TEventBase&) { return ++updates, 0; });
  // Draw calls are told apart by the sheet of the sprite, so the two backgrounds can be counted
  // separately.
  auto drawsOf = [&](const SpritePtr& sprite) {
    int count = 0;
    for (const DrawCall& call : CallsNamed(*recorder, u"DrawSubImageRect"))
      count += call.image == sprite->Sheet();
    return count;
  };

  screen->Draw(0);
  EXPECT_EQ(drawsOf(screenBackground), 1);
  room->backgroundSpriteName = u"room_bg";
  // Drops the sprite that the room holds, so that the name set just before decides what is drawn.
  room->_background = nullptr;
  screen->Draw(0);
  EXPECT_EQ(drawsOf(screenBackground), 1);
  // The room's draw event is raised by both calls, whether or not the screen's own background was
  // drawn.
  EXPECT_EQ(draws, 2);
  screen->UpdateContent(0.1f);
  EXPECT_EQ(updates, 1);

  // Before any room nothing is drawn or updated.
  const auto empty = RoomScreen(u"screen_empty");
  empty->backgroundSpriteName = u"screen_bg_test";
  // No player was added with id 2, so the new screen has no figure to take a room from and all
  // three counts must stay as they were.
  GetPlayerBaseCollection().playerID = 2;
  empty->Draw(0);
  empty->UpdateContent(0.1f);
  EXPECT_EQ(drawsOf(screenBackground), 1);
  EXPECT_EQ(draws, 2);
  EXPECT_EQ(updates, 1);
}

TEST_F(GameScreenTest, ThePlayersFigureEnteringARoomSwitchesToItsScreen) {
  const auto office = RoomScreen(u"screen_office");
  const auto agencyScreen = RoomScreen(u"screen_adagency");
  ScreenCollection().GoToScreen(office);
  const auto agency = MakeRoom(u"adagency", 0, 7, u"screen_adagency");
  const auto player = MakeRoomFigure(1);
  AddPlayer(1, u"Ann", u"Ann TV", player);

  // Figure 2 is not the active player's, so the event leaves the screen as it is.
  Raise(RoomEvent::kOnBeginEnter, nullptr, Value(agency), Value(MakeRoomFigure(2)));
  EXPECT_EQ(ScreenCollection().GetCurrentScreen(), office);
  // The handler is called directly to check its result. The trigger "x" is not a room event, so
  // the switch comes from this call and not from a listener.
  EXPECT_EQ(TInGameScreen_Room::OnRoomBeginEnter(Raise(u"x", nullptr, Value(agency), Value(player))), 1);
  EXPECT_EQ(ScreenCollection().GetCurrentScreen(), agencyScreen);  // room to room: at once
  EXPECT_FALSE(agencyScreen->_enterScreenEffect);

  // The observed figure counts too.
  const auto observed = MakeRoomFigure(0);
  // Figure 0 belongs to no player; it counts here because observer mode is on and it is the
  // observed object. Its room leads back to the office screen.
  GameConfig().observerMode = 1;
  GameConfig().SetObservedObject(observed);
  Raise(RoomEvent::kOnBeginEnter, nullptr, Value(MakeRoom(u"office", 1, 8, u"screen_office")),
        Value(observed));
  EXPECT_EQ(ScreenCollection().GetCurrentScreen(), office);
}

TEST_F(GameScreenTest, ARoomWithoutAScreenIsLoggedAndTheScreenStays) {
  const auto office = RoomScreen(u"screen_office");
  ScreenCollection().GoToScreen(office);
  const auto player = MakeRoomFigure(1);
  AddPlayer(1, u"Ann", u"Ann TV", player);
  // The room names a screen that was never added. The switch must then fail with a log line,
  // without throwing and without losing the current screen.
  const auto lost = MakeRoom(u"archive", 1, 9, u"screen_nowhere");
  EXPECT_NO_THROW(Raise(RoomEvent::kOnBeginEnter, nullptr, Value(lost), Value(player)));
  EXPECT_EQ(ScreenCollection().GetCurrentScreen(), office);
  EXPECT_TRUE(Logged(u"TScreen: screen_nowhere not found."));
}

TEST_F(GameScreenTest, EveryRoomScreenSharesOneRegistrationOfTheRoomEvents) {
  RoomScreen(u"screen_a");
  RoomScreen(u"screen_b");
  const auto target = RoomScreen(u"screen_c");
  const auto player = MakeRoomFigure(1);
  AddPlayer(1, u"Ann", u"Ann TV", player);
  // Three room screens exist, so a listener registered by each of them would handle one room event
  // three times; counting the screen changes shows that it is handled once.
  int changes = 0;
  auto link = EventManager().registerListenerFunction(u"screen.onBeginEnter",
                                                      [&](TEventBase&) { return ++changes, 0; });
  Raise(RoomEvent::kOnBeginEnter, nullptr, Value(MakeRoom(u"c", 1, 3, u"screen_c")), Value(player));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(ScreenCollection().GetCurrentScreen(), target);
}

TEST_F(GameScreenTest, EnteringARoomAsksForThePlaylistOfItsName) {
  GetSoundManager();
  RoomScreen(u"screen_adagency");  // the first room screen registers the room listeners
  const auto player = MakeRoomFigure(1);
  AddPlayer(1, u"Ann", u"Ann TV", player);
  const auto room = MakeRoom(u"adagency", 0, 7, u"screen_adagency");
  // Another figure entering must not change the music, so this event comes first, while the log
  // still holds no playlist line.
  Raise(RoomEvent::kOnEnter, nullptr, Value(room), Value(MakeRoomFigure(2)));
  EXPECT_FALSE(Logged(u"Playlist \"adagency\""));
  Raise(RoomEvent::kOnEnter, nullptr, Value(room), Value(player));
  // No playlist of that name exists, so the complaint about it is the evidence that the room's
  // name was asked for.
  EXPECT_TRUE(Logged(u"GetQeltAudioStream from Playlist \"adagency\" not possible. No Playlist."));
}

TEST_F(GameScreenTest, GameScreensDrawTheirBackgroundOrDarkRed) {
  const auto recorder = OpenRecorder();
  auto menu = std::make_shared<TGameScreen>();
  menu->Create(u"screen_menu");
  EXPECT_EQ(menu->group, u"Game");
  // No background sprite is named yet, so the screen fills its whole area with a colour instead.
  menu->Draw(0);
  const auto rects = CallsNamed(*recorder, u"DrawRect");
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].ToString(), u"DrawRect 0 0 800 600");
  EXPECT_EQ(rects[0].state.colorR, 100);
  EXPECT_EQ(rects[0].state.colorG, 0);

  const auto background = MakeSprite(u"screen_bg_menu", 8, 8);
  GetRegistry()->Set(u"screen_bg_menu", background);
  menu->backgroundSpriteName = u"screen_bg_menu";
  // Clears the earlier calls so that the lookup below sees just the draw with a background.
  recorder->calls.clear();
  menu->Draw(0);
  const auto images = CallsNamed(*recorder, u"DrawSubImageRect");
  ASSERT_EQ(images.size(), 1u);
  // The background is drawn with solid blending, and the check after it shows that the layer is
  // back to alpha blending once Draw returns.
  EXPECT_EQ(images[0].state.blend, SOLIDBLEND);
  EXPECT_EQ(GetDrawingLayer().GetBlend(), ALPHABLEND);
  // An unknown name has to give no background at all, not the sprite found under the previous
  // name.
  menu->backgroundSpriteName = u"no such sprite";
  EXPECT_FALSE(menu->GetBackground());

  // The language hook gets the event's language code.
  struct TLanguageScreen : TGameScreen {
    // Starts as "none" so that a hook that was never called differs from one called with an empty
    // code.
    String code = u"none";
    void SetLanguage(StringView languageCode) override { code = String(languageCode); }
  };
  auto screen = std::make_shared<TLanguageScreen>();
  screen->Create(u"screen_language");
  auto data = TData::Create();
  data->Add(u"languageCode", u"de");
  // The handler is called directly: it takes "languageCode" from the event's data and passes it to
  // the overridden hook.
  EXPECT_EQ(screen->onSetLanguage(Raise(u"x", data, Value())), 1);
  EXPECT_EQ(screen->code, u"de");
}

}  // namespace
