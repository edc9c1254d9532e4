/*
 * Tests the building from set-up to drawing: layout, scrolling, the UFO's flight, hotspot clicks,
 * door tooltips and the painting of decorations into the building's sheet. Most cases use plain
 * one-colour sheets registered by name, so that a pixel or a recorded draw call tells which sprite
 * it came from; the picture cases at the end load the real data instead. The order of calls
 * matters throughout: sheets are registered before Initialize, which creates the interior, and
 * rooms, doors and hotspots exist before Init, which looks up the building's room and paints the
 * sheet. Building, registry, clock and collections are shared objects, so the tests change them in
 * place.
 */
#include "game/building/building.h"

#include <gtest/gtest.h>

#include "Qelt/core/eventmanager.h"
#include "Qelt/core/registry.h"
#include "Qelt/core/registryloader.h"
#include "Qelt/gfx/fontfixture.h"
#include "Qelt/gfx/inputmanager.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "Qelt/gfx/widgettesting.h"
#include "Qelt/platform/console.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/pixmapfile.h"
#include "Qelt/platform/softwarerenderer.h"
#include "elevatortest.h"
#include "game/base/gameconfig.h"
#include "game/base/worldlinks.h"
#include "game/base/worldtime.h"
#include "game/building/buildingevents.h"
#include "game/building/figurejanitor.h"
#include "game/building/figurepostman.h"
#include "game/building/hotspot.h"
#include "game/building/room.h"

namespace {

// The sizes of the data set's sheets where the geometry depends on them.
constexpr int kBuildingWidth = 548, kBuildingHeight = 1040;

class Building : public ElevatorTest {
 protected:
  Building() {
    InitModuleBuilding();
    // The sheets have to be in the registry before a test calls Initialize or Init, which is why
    // the constructor registers them all but leaves both calls to the tests.
    for (const auto& [name, w, h, frames, colour] : kSprites) Register(name, w, h, frames, colour);
  }

  // Width and height are those of the whole sheet, not of a frame: 19 * 6 with 6 frames gives
  // frames 19 wide. A frame count of 0 is used for single pictures. The building's own sheet has
  // colour 0, fully transparent, so a pixel with alpha 0 is one that nothing was painted on.
  struct SpriteSpec {
    const char16_t* name;
    int w, h, frames;
    uint32_t colour;
  };
  // clang-format off
  static constexpr SpriteSpec kSprites[] = {
      {u"gfx_building",                   kBuildingWidth, kBuildingHeight, 0, 0},
      {u"gfx_building_roof",              548, 60, 0, 0xff404040},
      {u"gfx_building_Eingang",           548, 80, 0, 0xff505050},
      {u"gfx_building_EingangWand",       548, 80, 0, 0xff606060},
      {u"gfx_building_Zaun",              548, 30, 0, 0xff707070},
      {u"gfx_building_credits",            20, 10, 0, 0xffff0000},
      {u"gfx_building_roomboard",          30, 40, 0, 0xff00ffff},
      {u"gfx_building_Fahrstuhl_Rahmen",   44, 60, 0, 0xffffff00},
      {u"gfx_building_Tueren",         19 * 6, 52, 6, 0xff00ff00},
      {u"gfx_building_Pflanze5",           10, 20, 0, 0xff0000ff},
      {u"gfx_building_Pflanze3b",          10, 20, 0, 0xff000080},
      {u"gfx_building_BG_ufo",           40 * 9, 20, 9, 0xff808000},
      {u"gfx_building_BG_ufo2",          40 * 9, 40, 9, 0xff800080},
      {u"gfx_building_BG_Ebene3L",        200, 150, 0, 0xff101010},
  };
  // clang-format on

  SpritePtr Register(StringView name, int w, int h, int frames, uint32_t colour) {
    auto image = TImage::Create(w, h, 1, 0);
    // The lock must be paired with the unlock below, and the pixels are filled before the sprite
    // is made from the image.
    image->Lock(0, true, true)->ClearPixels(colour);
    image->Unlock(0);
    auto sprite = std::make_shared<TSprite>();
    sprite->InitFromImage(image, name, frames);
    GetRegistry()->Set(name, Value(sprite));
    return sprite;
  }
  static SpritePtr Sprite(StringView name) { return GetRegistry()->Get(name).As<TSprite>(); }
  static uint32_t SheetPixel(int x, int y) {
    // Reads the parent sheet's image, where Init paints the decorations, rather than a copy of the
    // sprite.
    const auto sheet = Sprite(u"gfx_building")->parent->image;
    const uint32_t pixel = sheet->Lock(0, true, false)->ReadPixel(x, y);
    sheet->Unlock(0);
    return pixel;
  }
  std::shared_ptr<TRoom> AddRoom(StringView name, int32_t owner = 0) {
    auto room = std::make_shared<TRoom>();
    room->Init(name, {u"", u""}, owner, 1);
    GetRoomCollection().Add(room);
    return room;
  }
  std::shared_ptr<TRoomDoor> AddDoor(const std::shared_ptr<TRoom>& room, int32_t slot, int32_t floor,
                                     int32_t kind) {
    auto door = std::make_shared<TRoomDoor>();
    // The door refers to its room by ID, so the room has to be created first. The door is then
    // entered twice, in the door collection and in the building.
    door->Init(room->GetID(), slot, floor, kind);
    GetRoomDoorCollection().Add(door);
    building.AddDoor(door);
    return door;
  }
  TFigurePtr AddActiveFigure(float x, int32_t floor) {
    auto figure = MakeWalker(u"Player1", x, floor);
    figure->playerID = 1;
    AddPlayer(1, u"One", u"Channel One", figure);
    // Makes player 1 the local player; without this the figure would exist but would not be the
    // one the building scrolls after and sends to clicked hotspots.
    GetPlayerBaseCollection().playerID = 1;
    return figure;
  }
  // A clock time at the hour of an even (or odd) day.
  static double TimeAt(bool evenDay, int hour) {
    auto& world = GetWorldTime();
    // Day 2 is tried first and day 3 used if the parity is wrong. Consecutive days differ in
    // parity, so one of the two fits whatever number GetDay starts from.
    double t = world.MakeTime(1985, 2, hour, 0, 0);
    if ((world.GetDay(t) % 2 == 0) != evenDay) t = world.MakeTime(1985, 3, hour, 0, 0);
    return t;
  }

  // A member initialiser runs before the constructor's body, so the building already exists when
  // InitModuleBuilding and the sheet registration run.
  TBuilding& building = GetBuilding();
};

TEST_F(Building, TakesTheBaseSlotWithoutTakingOverItsValues) {
  // The fixture has already created a building, so the slot is emptied first to let a plain base
  // object take it.
  InstanceSlot<TBuildingBase>::ResetForTests();
  auto base = TBuildingBase::GetInstance();
  // A mark on the base object: had the building copied its values, the area below would start at
  // -300 instead of 0.
  base->area->SetY(-300);
  auto& taken = GetBuilding();
  EXPECT_EQ(TBuildingBase::GetInstance().get(), &taken);
  EXPECT_FLOAT_EQ(taken.area->GetY(), 0);
  EXPECT_EQ(&GetBuilding(), &taken);
}

TEST_F(Building, InitializeLaysOutBuildingInteriorAndElevatorAndListensOnce) {
  const int before = EventManager().GetRegisteredListenersCount();
  building.Initialize();
  const int after = EventManager().GetRegisteredListenersCount();
  EXPECT_EQ(after, before + 3);
  EXPECT_FLOAT_EQ(building.area->GetX(), 0);
  EXPECT_FLOAT_EQ(building.area->GetW(), 800);
  EXPECT_FLOAT_EQ(building.area->GetH(), 1072);
  EXPECT_FLOAT_EQ(building.area->GetY(), 365 - kBuildingHeight);
  ASSERT_NE(building.buildingInner, nullptr);
  const auto& inner = *building.buildingInner->area;
  EXPECT_EQ((std::vector<float>{inner.GetX(), inner.GetY(), inner.GetW(), inner.GetH()}),
            (std::vector<float>{167, 0, 469, 1015}));
  EXPECT_EQ(building.buildingInner->parent.lock().get(), &building);

  EXPECT_EQ(elevator.CurrentFloor, 9);
  EXPECT_EQ(elevator.parent.lock(), building.buildingInner);
  EXPECT_FLOAT_EQ(elevator.area->GetX(), 234 - kDoorWidth / 2);
  // The elevator's area hangs above the floor line by its inner height, so its lower edge stands
  // on floor 9.
  EXPECT_FLOAT_EQ(elevator.area->GetY(), TBuildingBase::GetFloorY2(9) - kInnerHeight);
  EXPECT_NE(std::dynamic_pointer_cast<TElevatorSmartLogic>(elevator.RouteLogic), nullptr);

  const auto inner1 = building.buildingInner;
  // A repeated Initialize must keep the same interior object and add no listeners; otherwise every
  // event would be handled twice.
  building.Initialize();
  EXPECT_EQ(building.buildingInner, inner1);
  EXPECT_EQ(EventManager().GetRegisteredListenersCount(), after);
}

TEST_F(Building, TheScrollFollowsTheActiveFigureWithinItsRange) {
  building.Initialize();
  auto figure = AddActiveFigure(200, 0);
  // clang-format off
  const struct { float figureY; float buildingY; } cases[] = {
      {1016, -637}, {700, -511}, {189, 0}, {67, 88}, {-100, 88}};
  // clang-format on
  for (const auto& c : cases) {
    figure->area->SetY(c.figureY);
    building.Update();
    EXPECT_FLOAT_EQ(building.area->GetY(), c.buildingY) << c.figureY;
  }
  // In a room the building stays; in observer mode it follows the observed entity.
  figure->SetInRoomField(AddRoom(u"office", 1));
  // Followed, this would scroll to -511; the expected 88 is left over from the last case of the
  // table.
  figure->area->SetY(700);
  building.Update();
  EXPECT_FLOAT_EQ(building.area->GetY(), 88);
  auto observed = std::make_shared<TSpriteEntity>();
  observed->area->SetY(500);
  GameConfig().observerMode = 1;
  GameConfig().observedObject = observed;
  building.Update();
  EXPECT_FLOAT_EQ(building.area->GetY(), -311);
  // The configuration is shared, so observer mode is switched off and the observed entity released
  // again.
  GameConfig().observerMode = 0;
  GameConfig().observedObject = nullptr;
}

TEST_F(Building, RoofAtTheTopAndStreetLevelOnlyFarDown) {
  building.Initialize();
  auto recorder = OpenRecorder();
  auto drawsOf = [&](StringView name) {
    int count = 0;
    // Draw calls are told apart by the sheet image they use, so this counts a sprite whichever of
    // its frames is drawn.
    for (const DrawCall& call : recorder->calls) count += call.image == Sprite(name)->Sheet() ? 1 : 0;
    return count;
  };
  // clang-format off
  const struct { float y; int roof; int street; } cases[] = {
      {0, 1, 0}, {-1, 0, 0}, {88, 1, 0}, {-500, 0, 0}, {-501, 0, 1}, {-637, 0, 1}};
  // clang-format on
  for (const auto& c : cases) {
    // The recorder keeps collecting, so without clearing, the counts of earlier cases would add
    // up.
    recorder->calls.clear();
    building.area->SetY(c.y);
    building.Render();
    EXPECT_EQ(drawsOf(u"gfx_building_roof"), c.roof) << c.y;
    EXPECT_EQ(drawsOf(u"gfx_building_Eingang"), c.street) << c.y;
    EXPECT_EQ(drawsOf(u"gfx_building_Zaun"), c.street) << c.y;
    EXPECT_EQ(drawsOf(u"gfx_building"), 1) << c.y;
    // "Pflanze3b" stands on floor 12 twice.
    EXPECT_EQ(drawsOf(u"gfx_building_Pflanze3b"), 2) << c.y;
  }
}

TEST_F(Building, TheUFOFliesOnceOnEvenNightsAndBeamsHalfway) {
  building.Initialize();
  auto& world = GetWorldTime();
  auto recorder = OpenRecorder();
  auto ufoDraws = [&] {
    recorder->calls.clear();
    building.DrawBackground(1.0f);
    // Both UFO sheets are counted together, so a result of 1 also shows that the flying and the
    // beaming sprite are not drawn at the same time.
    int count = 0;
    for (const DrawCall& call : recorder->calls) {
      count += call.image == Sprite(u"gfx_building_BG_ufo")->Sheet() ? 1 : 0;
      count += call.image == Sprite(u"gfx_building_BG_ufo2")->Sheet() ? 1 : 0;
    }
    return count;
  };
  // The distance is a share of the path, with 1 as its end. A virtual minute is worth 1/60, so an
  // uninterrupted flight takes 60 virtual minutes.
  const float step = 1.0f / 60.0f * world.GetVirtualMinutesPerSecond();

  // Odd days and the hours 7 to 18: neither moved nor drawn.
  building.UFO_PathCurrentDistance = 0.2f;
  // The first pair has a fitting hour on the wrong day; the others have the right day, with 7 and
  // 18 as the first and last hours without a flight.
  for (const auto& [even, hour] : {std::pair{false, 22}, {true, 7}, {true, 12}, {true, 18}}) {
    world.SetTimeGone(TimeAt(even, hour));
    // Set on purpose, to show that an update outside the flying hours also breaks off a beam in
    // progress.
    building.UFO_DoBeamAnimation = 1;
    building.UpdateBackground(1.0f);
    EXPECT_FLOAT_EQ(building.UFO_PathCurrentDistance, 0.2f) << hour;
    EXPECT_EQ(building.UFO_DoBeamAnimation, 0) << hour;
    EXPECT_EQ(ufoDraws(), 0) << hour;
  }
  // 19:00 of an even day: on from the saved position, drawn.
  world.SetTimeGone(TimeAt(true, 19));
  building.UpdateBackground(1.0f);
  // The position before the step is kept beside the new one, so drawing can place the UFO between
  // the two.
  EXPECT_FLOAT_EQ(building.UFO_PathCurrentDistanceOld, 0.2f);
  EXPECT_FLOAT_EQ(building.UFO_PathCurrentDistance, 0.2f + step);
  EXPECT_EQ(ufoDraws(), 1);

  // Past half its path it hovers until the beaming animation has ended.
  building.UFO_PathCurrentDistance = 0.5f;
  building.UpdateBackground(1.0f);
  EXPECT_EQ(building.UFO_DoBeamAnimation, 1);
  // Read after the update that starts the beam, so the test does not depend on whether that update
  // still moves the UFO.
  const float held = building.UFO_PathCurrentDistance;
  building.UpdateBackground(1.0f);
  EXPECT_FLOAT_EQ(building.UFO_PathCurrentDistance, held);
  auto beam = building.ufo_beaming->GetFrameAnimations()->GetCurrent();
  // Frames count from 0, so 8 is the last of the sheet's 9. Being paused on it is the state the
  // next update takes as the end of the animation.
  beam->SetCurrentFrame(8);
  beam->Pause();
  building.UpdateBackground(1.0f);
  EXPECT_EQ(building.UFO_BeamAnimationDone, 1);
  EXPECT_EQ(building.UFO_DoBeamAnimation, 0);
  building.UpdateBackground(1.0f);
  EXPECT_GT(building.UFO_PathCurrentDistance, held);

  // After its one flight it is gone.
  building.UFO_PathCurrentDistanceOld = building.UFO_PathCurrentDistance = 1.01f;
  EXPECT_EQ(ufoDraws(), 0);
}

class BuildingRoom : public Building {
 protected:
  BuildingRoom() {
    // Initialize creates the interior that the plan is attached to, and Init comes last because it
    // looks for the room and its hotspots. Reversing these steps would leave the hotspots
    // unprepared.
    building.Initialize();
    auto room = AddRoom(u"building");
    plan =
        THotspot::Create(u"elevatorplan", 0, static_cast<float>(TBuildingBase::GetFloorY2(5) - 58), 10, 10);
    board =
        THotspot::Create(u"roomboard", 300, static_cast<float>(TBuildingBase::GetFloorY2(0) - 40), 60, 40);
    room->addHotspot(plan);
    room->addHotspot(board);
    building.Init();
  }
  static void Click(const std::shared_ptr<THotspot>& hotspot) {
    // The click is sent as an event, so no mouse position or hit test is involved.
    EventManager().triggerEvent(TEventSimple::Create(HotspotEvent::kOnClick, nullptr, Value(hotspot)));
  }
  std::shared_ptr<THotspot> plan, board;
};

TEST_F(BuildingRoom, InitPlacesThePlanAtTheElevator) {
  EXPECT_EQ(building.room, GetRoomBaseCollection().GetFirstByDetails(u"building", -1000));
  EXPECT_EQ(plan->parent.lock(), building.buildingInner);
  EXPECT_TRUE(plan->IsEnterable());
  EXPECT_FLOAT_EQ(plan->area->GetX(), elevator.area->GetX());
  EXPECT_FLOAT_EQ(plan->area->GetW(), kDoorWidth);
  EXPECT_FLOAT_EQ(plan->area->GetH(), 58);
  EXPECT_FALSE(board->IsEnterable());
}

TEST_F(BuildingRoom, ClickingThePlanOnAnotherFloorOnlyWalksThere) {
  auto figure = AddActiveFigure(100, 2);
  // A click still waiting to be handled; the building has to use it up, so that nothing else
  // reacts to the same click.
  MouseManager()._keyClicked[1] = 1;
  Click(plan);
  EXPECT_EQ(MouseManager().isClicked(1), 0);
  // The target is a bare position on the plan's floor and not the hotspot itself, so arriving
  // there does not open the plan.
  EXPECT_EQ(std::dynamic_pointer_cast<THotspot>(figure->GetTargetObject()), nullptr);
  const auto goal = figure->GetTargetMoveToPosition();
  ASSERT_NE(goal, nullptr);
  EXPECT_EQ(GetBuildingBase().GetFloor(goal->GetY()), 5);

  // On the figure's own floor the plan becomes its target; any other hotspot always does.
  plan->area->SetY(static_cast<float>(TBuildingBase::GetFloorY2(2) - 58));
  Click(plan);
  EXPECT_EQ(figure->GetTargetObject(), plan);
  Click(board);
  EXPECT_EQ(figure->GetTargetObject(), board);
  // A hotspot of no building room is not the building's business.
  auto stray = THotspot::Create(u"stray", 100, 100, 10, 10);
  Click(stray);
  EXPECT_EQ(figure->GetTargetObject(), board);
}

TEST_F(BuildingRoom, ReachingThePlanEntersTheElevatorPlanRoom) {
  auto console = std::make_shared<RecordingConsole>();
  SetConsole(console);
  auto figure = MakeWalker(u"walker", 100, 2);
  auto reached = [&](const std::shared_ptr<THotspot>& hotspot) {
    return EventManager().triggerEvent(
        TEventSimple::Create(FigureEvent::kOnEnterTarget, nullptr, Value(figure), Value(hotspot)));
  };
  // No room called "elevatorplan" exists yet, so the attempt ends in one error line and the figure
  // stays outside.
  reached(plan);
  EXPECT_EQ(console->lines,
            (std::vector<String>{u"[ERROR] room: elevatorplan not not defined. Cannot enter that room."}));
  EXPECT_FALSE(figure->IsInRoom(u""));
  SetConsole(nullptr);

  auto planRoom = AddRoom(u"elevatorplan");
  AddDoor(planRoom, 1, 2, 0);
  // The room can be entered by now, so the figure staying out shows that the roomboard does not
  // lead there.
  reached(board);
  EXPECT_FALSE(figure->IsEnteringRoom());
  reached(plan);
  // Entering may take several updates or be complete at once; both count as success.
  EXPECT_TRUE(figure->IsEnteringRoom() || figure->IsInRoom(u"elevatorplan"));
}

TEST_F(BuildingRoom, DoorTooltipsSayWhyAndStandAboveTheDoor) {
  SetImageFontLoader(LoadTestFont);
  // The font manager is recreated after the test loader is set, so the tooltip's measurements come
  // from the test font.
  InstanceSlot<TBitmapFontManager>::ResetForTests();
  GetBitmapFontManager()->Add(u"default", u"fake", 12, 0);
  UseLanguage(
      u"ROOM_IS_OCCUPIED = Occupied\nROOM_THERE_IS_ALREADY_SOMEONE_IN_THE_ROOM = Someone is in\n"
      u"BLOCKED = Blocked\nACCESS_TO_THIS_ROOM_IS_CURRENTLY_NOT_POSSIBLE = Not now\n"
      u"LOCKED = Locked\nACCESS_TO_THIS_ROOM_IS_ONLY_POSSIBLE_WITH_THE_RIGHT_KEY = Key needed");
  auto room = AddRoom(u"office", 1);
  auto door = AddDoor(room, 3, 4, 1);
  using Create = int32_t (TBuilding::*)(const std::shared_ptr<TRoomDoorBase>&, const RoomBasePtr&);
  // clang-format off
  const struct { Create create; const char16_t* title; const char16_t* content; } cases[] = {
      {&TBuilding::CreateRoomUsedTooltip,    u"Occupied", u"Someone is in"},
      {&TBuilding::CreateRoomBlockedTooltip, u"Blocked",  u"Not now"},
      {&TBuilding::CreateRoomLockedTooltip,  u"Locked",   u"Key needed"},
  };
  // clang-format on
  for (const auto& c : cases) {
    ASSERT_EQ((building.*c.create)(nullptr, room), 1);  // the room's main door
    const auto tooltip = building.roomUsedTooltip;
    ASSERT_NE(tooltip, nullptr);
    EXPECT_EQ(tooltip->title, c.title);
    EXPECT_EQ(tooltip->content, c.content);
    EXPECT_FLOAT_EQ(tooltip->_startLifetime, 2.0f);
    EXPECT_EQ(tooltip->enabled, 1);
    // The door's y is its foot, so its height is subtracted to reach the top edge, and the
    // tooltip's own height then puts its lower edge exactly there.
    EXPECT_FLOAT_EQ(tooltip->area->GetY(), door->GetScreenY() - door->area->GetH() - tooltip->GetHeight());
    // Half the door width is taken in whole pixels: a width of 19 would give 9, not 9.5. Half the
    // tooltip's width is then subtracted to centre it.
    EXPECT_FLOAT_EQ(tooltip->area->GetX(),
                    door->GetScreenX() + static_cast<int>(door->area->GetW()) / 2 - tooltip->GetWidth() / 2);
    // Neither door nor room: 0, the tooltip stays.
    EXPECT_EQ((building.*c.create)(nullptr, nullptr), 0);
    EXPECT_EQ(building.roomUsedTooltip, tooltip);
  }

  // The players' failed entries reach them through the building service.
  GetPlayerCollection().Initialize();
  auto figure = AddActiveFigure(100, 4);
  // Cleared so that a tooltip found afterwards can only come from the failed entry.
  building.roomUsedTooltip = nullptr;
  figure->FailEnterRoom(room, door, TFigure::REASON_INUSE);
  ASSERT_NE(building.roomUsedTooltip, nullptr);
  EXPECT_EQ(building.roomUsedTooltip->title, u"Occupied");
  GetBuildingLink().ShowRoomLockedTooltip(door, room);
  EXPECT_EQ(building.roomUsedTooltip->title, u"Locked");
}

TEST_F(Building, PrepareBuildingSpritePaintsIntoTheSheetOncePerProgram) {
  building.Initialize();
  auto room = AddRoom(u"office", 1);
  AddDoor(room, 2, 4, 3);
  AddRoom(u"building");
  // Doors are painted into the sheet during this call, so the room and its door had to be added
  // before it.
  building.Init();
  EXPECT_EQ(TBuilding::IsBuildingSpritePrepared(), 1);
  const int floor13 = TBuildingBase::GetFloorY2(13), floor4 = TBuildingBase::GetFloorY2(4);
  // The credits end at (503, floor 13's line), right-bottom.
  EXPECT_EQ(SheetPixel(502, floor13 - 1), 0xffff0000u);
  EXPECT_EQ(SheetPixel(503, floor13 - 1) >> 24, 0u);
  EXPECT_EQ(SheetPixel(502, floor13) >> 24, 0u);
  // The door frame at door x + 40, left-bottom.
  const int doorX = TBuildingBase::GetDoorXFromDoorSlot(2) + 40;
  // The test sheet has one colour for all door kinds, so this checks the place only and not which
  // frame was chosen.
  EXPECT_EQ(SheetPixel(doorX, floor4 - 1), 0xff00ff00u);
  EXPECT_EQ(SheetPixel(doorX - 1, floor4 - 1) >> 24, 0u);
  // A plant on floor 4 at x 423, left-bottom.
  EXPECT_EQ(SheetPixel(423, floor4 - 1), 0xff0000ffu);
  // The elevator frame of floor 0 at (250, 67 - 60 + 73 * 0).
  EXPECT_EQ(SheetPixel(250, 7), 0xffffff00u);

  // A second building paints nothing more.
  Register(u"gfx_building_credits", 20, 10, 0, 0xff123456);
  InstanceSlot<TBuildingBase>::ResetForTests();
  GetBuilding().Initialize();
  GetBuilding().Init();
  EXPECT_EQ(SheetPixel(502, floor13 - 1), 0xffff0000u);
}

TEST_F(Building, TravelDurationAndAddDoor) {
  building.Initialize();
  auto figure = MakeWalker(u"walker", 100, 3);
  clock.SetTimeFactor(2);
  EXPECT_EQ(building.GetTravelDuration(figure, 300, 3), 180);
  // A result of 0 means that there is no estimate, not that the way takes no time: another floor
  // gives it, and so does an entity that is not a figure.
  EXPECT_EQ(building.GetTravelDuration(figure, 300, 4), 0);
  EXPECT_EQ(building.GetTravelDuration(std::make_shared<TSpriteEntity>(), 300, 3), 0);
  EXPECT_EQ(building.AddDoor(nullptr), 0);
}

// The data set's sheets, read as the tool reads them: the painted building picture, and frames on
// the software back end written to build-test/tests/game/building/building_<place>_<time>.png for
// a look by eye.
class BuildingPicture : public ElevatorTest {
 protected:
  BuildingPicture() {
    InitModuleBuilding();
    InitModuleRegistrySpriteLoader();
    SetFileSystem(nullptr);  // the real data folder
    TRegistryLoader reader;
    reader.SetBaseURI(FromUtf8(ZEVRA_FIXTURES "/../../data/"));
    // The sheets must be loaded before Initialize. EXPECT is used because the ASSERT macros return
    // from the function, which a constructor does not allow.
    EXPECT_EQ(reader.LoadFromXML(u"config/building.xml", 1), 1);
    // clang-format off
    const struct { const char16_t* name; int32_t owner, slot, floor, kind; } rooms[] = {
        {u"office", 1, 1, 13, 1}, {u"news", 2, 3, 13, 2}, {u"archive", 0, 4, 9, 3}, {u"movieagency", 0, 1, 4, 1},
        {u"studio", 3, 2, 4, 4}, {u"boss", 4, 3, 1, 5}, {u"supermarket", 0, 4, 0, 1}, {u"office", 2, 2, 6, 2}};
    // clang-format on
    for (const auto& r : rooms) {
      auto room = std::make_shared<TRoom>();
      room->Init(r.name, {u"", u""}, r.owner, 1);
      GetRoomCollection().Add(room);
      auto door = std::make_shared<TRoomDoor>();
      door->Init(room->GetID(), r.slot, r.floor, r.kind);
      GetRoomDoorCollection().Add(door);
      doors.push_back(door);
    }
    building.Initialize();
    // Init is left to the tests, since the first one has to look at the picture before anything is
    // painted on it.
    for (const auto& door : doors) building.AddDoor(door);
  }

  static uint32_t SheetPixel(int x, int y) {
    const auto sheet = GetSpriteFromRegistry(u"gfx_building")->parent->image;
    const uint32_t pixel = sheet->Lock(0, true, false)->ReadPixel(x, y);
    sheet->Unlock(0);
    return pixel;
  }

  TBuilding& building = GetBuilding();
  std::vector<std::shared_ptr<TRoomDoor>> doors;
};

TEST_F(BuildingPicture, TheDecorationsArePaintedWhereTheFloorsAre) {
  const auto picture = GetSpriteFromRegistry(u"gfx_building");
  ASSERT_EQ(picture->name, u"gfx_building");
  EXPECT_EQ(picture->GetWidth(), kBuildingWidth);
  EXPECT_EQ(picture->GetHeight(), kBuildingHeight);
  // With the picture at (0, 0) of its sheet, picture and sheet coordinates are the same, which the
  // pixel checks below rely on.
  EXPECT_EQ(picture->area->GetX(), 0);
  EXPECT_EQ(picture->area->GetY(), 0);
  // Every floor's line: the slab from the line down, the skirting just above it.
  for (int32_t floor = 0; floor < TBuildingBase::floorCount; ++floor) {
    const int line = TBuildingBase::GetFloorY2(floor);
    // The mask drops the alpha byte, so only the colour is compared.
    EXPECT_EQ(SheetPixel(45, line) & 0xFFFFFFu, 0x5C544Eu) << floor;
    EXPECT_EQ(SheetPixel(45, line - 1) & 0xFFFFFFu, 0xCCBEA6u) << floor;
    EXPECT_EQ(SheetPixel(TBuildingBase::innerX - 1, line - 1) & 0xFFFFFFu, 0xB2A08Cu) << floor;
  }
  building.Init();
  // The credits' lower right corner at (503, floor 13's line).
  EXPECT_EQ(SheetPixel(502, TBuildingBase::GetFloorY2(13) - 1), 0xFF463C32u);
  // The plant on floor 4 at 423 (its pot's middle), the elevator frame's lamp on floor 13.
  EXPECT_EQ(SheetPixel(423 + 8, TBuildingBase::GetFloorY2(4) - 1), 0xFF965632u);
  // The frame's top is 67 minus its height. The real one is 58 high and starts at 9, where the
  // 60-high test sheet starts at 7; the lamp is three rows further down.
  EXPECT_EQ(SheetPixel(250 + 22, 67 - 58 + 3), 0xFFF0C83Cu);
  // Each door's frame at door x + 40, its lower left pixel.
  for (const auto& door : doors) {
    // The door type selects the frame and is limited to 0 to 5, the six frames of the door sheet.
    // Comparing with the frame's own pixel proves that the right kind was painted.
    const auto frame = door->GetSprite()->GetPixmap(std::clamp(door->doorType, 0, 5));
    const int x = TruncToInt(door->area->GetX()) + 40, y = TruncToInt(door->area->GetY());
    EXPECT_EQ(SheetPixel(x, y - 1), frame->ReadPixel(0, frame->Height() - 1)) << ToUtf8(door->GetGUID());
  }
}

TEST_F(BuildingPicture, FramesAtTheRoofTheMiddleAndTheStreetByDayAndAtNight) {
  building.Init();
  auto& world = GetWorld();
  world.Initialize();
  world.InitSky(GetSpriteFromRegistry(u"gfx_world_sky_gradient"),
                GetSpriteFromRegistry(u"gfx_world_sky_moon"), GetSpriteFromRegistry(u"gfx_world_sky_sun"),
                GetSpriteFromRegistry(u"gfx_world_sky_sunrays"));
  // Clouds are hidden and the next weather change is put far beyond the tested times, so that the
  // pictures do not vary with the weather.
  world.showClouds = 0;
  world.weather->nextUpdateTime = 1e18;
  const auto sprite = [](StringView name) { return GetSpriteFromRegistry(name); };
  std::make_shared<TFigure>()->Create(u"Player1", sprite(u"Player1"), 120, 13, 90);
  std::make_shared<TFigure>()->Create(u"Player2", sprite(u"Player2"), 330, 6, 90);
  std::make_shared<TFigurePostman>()->Create(u"Postman", sprite(u"BotePost"), 200, 0, 65);
  auto janitor = std::make_shared<TFigureJanitor>();
  janitor->Create(u"Janitor", sprite(u"Janitor"), 300, 4, 65);
  janitor->currentJanitorAction = 1;
  building.Init();  // the figures into the interior

  const auto software = SoftwareGraphicsDriver();
  // The driver has to be in place before the graphics are opened, as it provides the surface that
  // GrabPixmap reads.
  GetDrawingLayer().SetGraphicsDriver(software);
  ASSERT_TRUE(GetDrawingLayer().OpenGraphics(800, 385));
  auto& clock = GetWorldTime();
  // clang-format off
  const struct { const char* place; float y; } places[] = {{"roof", 88}, {"middle", -300}, {"street", -637}};
  const struct { const char* time; int hour; } times[] = {{"day", 12}, {"night", 22}};
  // clang-format on
  for (const auto& t : times) {
    double at = clock.MakeTime(1985, 5, t.hour, 0, 0);
    // An even day is needed for the UFO to appear in the night pictures; at 12 it stays hidden.
    if (clock.GetDay(at) % 2 != 0) at = clock.MakeTime(1985, 6, t.hour, 0, 0);
    clock.SetTimeGone(at);
    // Less than half the path, so the UFO is shown flying and not beaming. Equal old and current
    // values keep it at 0.3 in all three night pictures.
    building.UFO_PathCurrentDistanceOld = building.UFO_PathCurrentDistance = 0.3f;
    world.Update();
    for (const auto& p : places) {
      // Set by hand and kept, because building.Update, which would scroll to the active figure, is
      // not called here.
      building.area->SetY(p.y);
      GetDrawingLayer().SetBlend(ALPHABLEND);
      // The sky is drawn first; the other way round it would cover the building.
      world.Render();
      building.Render();
      const PixmapPtr frame = GetDrawingLayer().GrabPixmap(0, 0, 800, 385);
      ASSERT_NE(frame, nullptr);
      // The building's front stands at x 127 and the left skyline behind it.
      EXPECT_NE(frame->ReadPixel(127 + 20, 200), frame->ReadPixel(20, 5)) << p.place << t.time;
      String error;
      const std::string name = std::string("building_") + p.place + "_" + t.time + ".png";
      EXPECT_TRUE(SavePixmapPNG(*frame, ArtifactPath(name.c_str()), &error)) << ToUtf8(error);
    }
  }
}

}  // namespace
