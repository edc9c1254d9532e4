/*
 * Sets up, updates and draws the building the view scrolls along, with its elevator, doors,
 * hotspots, skyline and UFO. Initialize loads graphics, places the elevator and hooks the event
 * handlers; Init then ties hotspots and figures to buildingInner and has fixed decorations painted
 * into the sprite sheet once. After a savegame load, InitGraphics, AddDoor and Init run in that
 * order, since doors need their places before being painted. In a frame, Update scrolls by
 * changing the y of area, and Render draws from back to front relative to it. The soft drink
 * machine and the painted flag live in module state outside the building object.
 */
#include "game/building/building.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Qelt/core/deltatimer.h"
#include "Qelt/core/eventmanager.h"
#include "Qelt/core/localization.h"
#include "Qelt/core/logger.h"
#include "Qelt/core/mathhelper.h"
#include "Qelt/core/profiler.h"
#include "Qelt/gfx/imagehelper.h"
#include "Qelt/gfx/inputmanager.h"
#include "Qelt/gfx/registryspriteentityloader.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "Qelt/platform/console.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/graphicsdriver.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/baseevents.h"
#include "game/base/gameconfig.h"
#include "game/base/listenerlinks.h"
#include "game/base/playerbase.h"
#include "game/base/worldlinks.h"
#include "game/base/worldtime.h"
#include "game/building/buildingevents.h"
#include "game/building/buildingtime.h"
#include "game/building/elevator.h"
#include "game/building/elevatorroutelogic.h"
#include "game/building/figure.h"
#include "game/building/figurejanitor.h"
#include "game/building/figurepostman.h"
#include "game/building/hotspot.h"
#include "game/building/roomdoor.h"
#include "game/building/roomdoorbase.h"
#include "game/building/world.h"

namespace {

// One per program, not part of the building object.
struct BuildingModuleState {
  std::shared_ptr<TSpriteEntity> softdrinkMachine;
  int32_t softdrinkMachineActive = 0;
  // Stays 1 once the sheet is painted, so a later Init, for example after loading a savegame, does
  // not paint over the same pixels again.
  int32_t buildingSpritePrepared = 0;
  ListenerLinks links;
};

BuildingModuleState& State() { return SharedState<BuildingModuleState>::Get(); }

// Null when there is no player or its figure is not a TFigure, so callers have to test the result.
std::shared_ptr<TFigure> ActiveFigure() {
  const auto player = GetPlayerBase(-1);
  return player ? std::dynamic_pointer_cast<TFigure>(player->GetFigure()) : nullptr;
}

// Render walks this copy several times, so a change to the collection during drawing cannot
// disturb its loops. Entries that are not figures are left out.
std::vector<FigureBasePtr> AllFigures() {
  std::vector<FigureBasePtr> figures;
  for (const auto& [key, value] : *GetFigureCollection().entries) {
    if (auto figure = value.As<TFigureBase>()) figures.push_back(figure);
  }
  return figures;
}

// The line is local to the building; Render adds the screen y of buildingInner to it.
float FloorLine(int32_t floor) { return static_cast<float>(TBuildingBase::GetFloorY2(floor)); }

std::shared_ptr<TSpriteEntity> MakeAnimatedEntity(StringView spriteName, int32_t frames) {
  auto entity = std::make_shared<TSpriteEntity>();
  entity->Init(GetSpriteFromRegistry(spriteName));
  // This start place does not show: DrawBackground moves the beaming UFO before rendering it and
  // draws the normal one through its sprite at explicit coordinates.
  entity->area->SetXY(0, 100);
  const auto animations = entity->GetFrameAnimations();
  animations->Set(TSpriteFrameAnimation::CreateSimple(u"default", frames, 100, 0));
  animations->SetCurrent(u"default");
  return entity;
}

// A sprite of the building drawn at (x, y) of the building picture's sheet.
void PaintInto(const ImagePtr& sheet, StringView spriteName, int x, int y, const AlignPtr& alignment) {
  // A missing sprite is skipped, and the remaining decorations are still painted.
  if (const auto sprite = GetSpriteFromRegistry(spriteName)) sprite->DrawOnImage(sheet, x, y, -1, alignment);
}

struct Decoration {
  const char16_t* name;
  int x;
  int floor;
  // The address of the global alignment is kept instead of a copy, so the table does not depend on
  // that shared pointer being set up before the table is. It is read when drawing.
  const AlignPtr* alignment;
};

// clang-format off
// Painted into the building picture once.
const Decoration kPaintedDecorations[] = {
    {u"gfx_building_Wandlampe",       185, 0,  &ALIGN_BOTTOM_LEFT},
    {u"gfx_building_Wandlampe",       363, 0,  &ALIGN_BOTTOM_RIGHT},
    {u"gfx_building_picture2",        438, 1,  &ALIGN_BOTTOM_CENTER},
    {u"gfx_building_standlightSmall", 438, 1,  &ALIGN_BOTTOM_CENTER},
    {u"gfx_building_picture1",        428, 3,  &ALIGN_BOTTOM_CENTER},
    {u"gfx_building_standlightSmall", 408, 3,  &ALIGN_BOTTOM_CENTER},
    {u"gfx_building_standlightSmall", 448, 3,  &ALIGN_BOTTOM_CENTER},
    {u"gfx_building_Pflanze5",        423, 4,  &ALIGN_BOTTOM_LEFT},
    {u"gfx_building_Pflanze2",         85, 7,  &ALIGN_BOTTOM_LEFT},
    {u"gfx_building_picture2",        458, 12, &ALIGN_BOTTOM_CENTER},
    {u"gfx_building_Pflanze4",         80, 12, &ALIGN_BOTTOM_LEFT},
    {u"gfx_building_Pflanze6",        413, 12, &ALIGN_BOTTOM_LEFT},
    {u"gfx_building_Pflanze2",        145, 13, &ALIGN_BOTTOM_LEFT},
    {u"gfx_building_Pflanze3",        403, 13, &ALIGN_BOTTOM_LEFT},
    {u"gfx_building_Wandlampe",       165, 13, &ALIGN_BOTTOM_LEFT},
    {u"gfx_building_Wandlampe",       383, 13, &ALIGN_BOTTOM_RIGHT},
};

// Drawn in front of the figures every frame ("Pflanze3b" on floor 12 twice, as the building has it).
const Decoration kFrontPlants[] = {
    {u"gfx_building_Pflanze3a",  60, 1,  &ALIGN_BOTTOM_LEFT},
    {u"gfx_building_Pflanze4",  364, 2,  &ALIGN_BOTTOM_LEFT},
    {u"gfx_building_Pflanze1",  409, 3,  &ALIGN_BOTTOM_LEFT},
    {u"gfx_building_Pflanze6",  409, 4,  &ALIGN_BOTTOM_RIGHT},
    {u"gfx_building_Pflanze2",  150, 6,  &ALIGN_BOTTOM_LEFT},
    {u"gfx_building_Pflanze6",  374, 8,  &ALIGN_BOTTOM_LEFT},
    {u"gfx_building_Pflanze1",  339, 9,  &ALIGN_BOTTOM_LEFT},
    {u"gfx_building_Pflanze2",  359, 9,  &ALIGN_BOTTOM_LEFT},
    {u"gfx_building_Pflanze1",   85, 11, &ALIGN_BOTTOM_LEFT},
    {u"gfx_building_Pflanze3a",  60, 12, &ALIGN_BOTTOM_LEFT},
    {u"gfx_building_Pflanze3b", 150, 12, &ALIGN_BOTTOM_LEFT},
    {u"gfx_building_Pflanze2",  394, 12, &ALIGN_BOTTOM_LEFT},
    {u"gfx_building_Pflanze1",  150, 13, &ALIGN_BOTTOM_LEFT},
    {u"gfx_building_Pflanze3b", 150, 12, &ALIGN_BOTTOM_LEFT},
};

// The skyline layers: colour k, base, factor, extra and x shift.
struct SkylineLayer {
  // Weight of the sky's grey in the layer's colour; the rest is white, so a layer with a smaller k
  // stays brighter at night.
  float k;
  float base;
  // Share of the building's scrolling that the layer follows: at 0.25 a scroll of 100 pixels moves
  // it by 25, at 0.8 by 80.
  float factor;
  // Added before the factor is applied, so 60 at factor 0.35 lowers the layer by 21 pixels.
  float extra;
  float shift;
};
// Entry i belongs to gfx_bgBuildings[i], as a left and a right half per depth. The order is from
// far to near, because later layers are drawn over earlier ones.
const SkylineLayer kSkyline[6] = {
    {0.7f, 105, 0.25f,  5, 0},
    {0.7f, 105, 0.25f,  5, 674},
    {0.5f, 120, 0.35f,  0, 0},
    {0.5f, 120, 0.35f, 60, 676},
    {0.3f,  45, 0.8f,   0, 0},
    {0.3f,  45, 0.8f,   0, 674},
};
// clang-format on

}  // namespace

std::shared_ptr<TBuilding> TBuilding::GetInstance() {
  // The slot belongs to the base type, so code asking for a TBuildingBase gets this same object. A
  // pointer taken to a plain base before the exchange keeps pointing at the old one.
  if (InstanceSlot<TBuildingBase>::Exists()) {
    if (auto building = std::dynamic_pointer_cast<TBuilding>(InstanceSlot<TBuildingBase>::Get()))
      return building;
  }
  // A plain base gives way without handing over its values.
  auto building = std::make_shared<TBuilding>();
  InstanceSlot<TBuildingBase>::Set(building);
  return building;
}

TBuilding& GetBuilding() { return *TBuilding::GetInstance(); }

int32_t TBuilding::Initialize() {
  area->SetX(0);
  area->SetWH(800, 1072);
  // Made once and kept on a second call, because doors, hotspots, figures and the elevator hold it
  // as their parent.
  if (!buildingInner) {
    buildingInner = std::make_shared<TRenderableEntity>();
    buildingInner->area->Init(167, 0, 469, 1015);
    buildingInner->SetParent(Self<TRenderableEntity>());
  }
  // Has to run before the y below is computed, which needs the height of the building picture.
  InitGraphics();
  // With a picture 1000 pixels high this gives 365 - 1000 = -635, which puts its bottom edge at y
  // 365.
  area->SetY(365 - static_cast<float>(gfx_building ? gfx_building->GetHeight() : 0));

  auto elevator = TElevator::GetInstance();
  elevator->Initialize();
  elevator->CurrentFloor = 9;
  elevator->SetParent(buildingInner);
  // Centres the doors on x 234 of the inner area: a door width of 30 gives 234 - 15 = 219.
  elevator->area->SetX(static_cast<float>(234 - elevator->GetDoorWidth() / 2));
  const int32_t innerHeight = elevator->SpriteInner ? elevator->SpriteInner->GetHeight() : 0;
  // The floor line is where the car's bottom edge belongs, so the height of its inner sprite is
  // taken off. CurrentFloor must be set before this.
  elevator->area->SetY(static_cast<float>(GetFloorY2(elevator->CurrentFloor) - innerHeight));
  elevator->RouteLogic = TElevatorSmartLogic::Create(elevator, 0);

  // The handlers are static functions and fetch the building through GetBuilding when an event
  // arrives, so the links hold no pointer to this object.
  State().links.Replace({{SaveGameEvent::kOnLoad, &onSaveGameLoad},
                         {HotspotEvent::kOnClick, &onClickHotspot},
                         {FigureEvent::kOnEnterTarget, &onEnterTarget}});
  return 1;
}

int TBuilding::onSaveGameLoad(TEventBase&) {
  TLogger::Log(u"TBuilding", u"Savegame loaded - reassign sprites, recreate movement paths for gfx.",
               LOG_SAVELOAD | LOG_DEBUG);
  auto& building = GetBuilding();
  building.InitGraphics();
  // AddDoor comes before Init because Init may paint the sheet, and that reads the doors'
  // positions. It also ignores entries that are not doors.
  for (const Value& entry : *GetRoomDoorBaseCollection().List) building.AddDoor(entry.As<TRoomDoorBase>());
  building.Init();
  return 1;
}

int32_t TBuilding::InitGraphics() {
  ufo_normal = MakeAnimatedEntity(u"gfx_building_BG_ufo", 9);
  ufo_beaming = MakeAnimatedEntity(u"gfx_building_BG_ufo2", 9);
  // A fresh spline on each call: adding the points to the old one would append a second flight to
  // the first.
  UFO_Path = std::make_shared<TCatmullRomSpline>();
  // clang-format off
  const float points[][2] = {{-55, -130}, {-45, -120}, {55, -70}, {-95, -20}, {105, 30}, {45, 80},
                             {55, 90}, {65, 80}, {75, 30}, {405, -420}, {415, -430}};
  // clang-format on
  for (const auto& point : points) UFO_Path->addXY(point[0], point[1]);

  christmasTree1 = GetSpriteEntityFromRegistry(u"entity_building_christmastree1");
  christmasTree2 = GetSpriteEntityFromRegistry(u"entity_building_christmastree2");
  // The order has to match kSkyline, which supplies the colour and scroll values by the same
  // index.
  const char16_t* const layers[6] = {u"gfx_building_BG_Ebene3L", u"gfx_building_BG_Ebene3R",
                                     u"gfx_building_BG_Ebene2L", u"gfx_building_BG_Ebene2R",
                                     u"gfx_building_BG_Ebene1L", u"gfx_building_BG_Ebene1R"};
  for (std::size_t i = 0; i < gfx_bgBuildings.size(); ++i)
    gfx_bgBuildings[i] = GetSpriteFromRegistry(layers[i]);
  gfx_building = GetSpriteFromRegistry(u"gfx_building");
  gfx_buildingEntrance = GetSpriteFromRegistry(u"gfx_building_Eingang");
  gfx_buildingEntranceWall = GetSpriteFromRegistry(u"gfx_building_EingangWand");
  gfx_buildingFence = GetSpriteFromRegistry(u"gfx_building_Zaun");
  gfx_buildingRoof = GetSpriteFromRegistry(u"gfx_building_roof");

  auto machine = std::make_shared<TSpriteEntity>();
  machine->Init(GetSpriteFromRegistry(u"gfx_building_softdrinkmachine"));
  const auto animations = machine->GetFrameAnimations();
  // A single entry, so the machine rests on it until Render switches to "use".
  animations->Set(TSpriteFrameAnimation::Create(u"default", {{0, 70}}));
  animations->Set(TSpriteFrameAnimation::CreateSimple(u"use", 15, 50, 0));
  animations->SetCurrent(u"default");
  State().softdrinkMachine = machine;
  State().softdrinkMachineActive = 0;
  return 1;
}

int32_t TBuilding::PrepareBuildingSprite() {
  auto& state = State();
  // A result of 0 means either already painted or no sheet found. In the second case the flag
  // stays 0 and the next Init tries again.
  if (state.buildingSpritePrepared) return 0;
  const auto picture = GetSpriteFromRegistry(u"gfx_building");
  // Painting goes into the image that the building sprite is cut from. The coordinates are
  // therefore pixels of the sheet, and they fit the building as long as its sprite starts at the
  // sheet's top-left corner.
  const auto sheet = picture && picture->parent ? picture->parent->image : nullptr;
  if (!sheet) return 0;
  // The returns above come before the lock; an exit added between here and Unlock would leave the
  // image locked.
  sheet->Lock(0, true, true);
  PaintInto(sheet, u"gfx_building_credits", 503, GetFloorY2(13), ALIGN_BOTTOM_RIGHT);
  PaintInto(sheet, u"gfx_building_roomboard", 478, GetFloorY2(0), ALIGN_BOTTOM_RIGHT);
  if (const auto frame = GetSpriteFromRegistry(u"gfx_building_Fahrstuhl_Rahmen")) {
    const auto frameImage = frame->GetImage();
    // The bottom edge of frame i lies at 67 + floorHeight * i. A frame 60 pixels high starts at y
    // 7 for i = 0, and the next one floorHeight lower.
    for (int i = 0; i < floorCount; ++i) {
      // Painted twice: its translucent parts come out denser.
      for (int pass = 0; pass < 2; ++pass)
        DrawImageOnImage(frameImage, sheet, 250, 67 - frame->GetHeight() + floorHeight * i);
    }
  }
  for (const Value& entry : *GetRoomDoorBaseCollection().List) {
    const auto door = entry.As<TRoomDoorBase>();
    const auto doorSprite = door ? door->GetSprite() : nullptr;
    if (!doorSprite || !door->IsVisible()) continue;
    // Keeps the frame index within 0 to 5: a doorType of -1 uses frame 0 and one of 7 uses frame
    // 5.
    const int frame = std::clamp(door->doorType, 0, 5);
    // The door's x is local to buildingInner, so it is shifted by 40 for the sheet. Its y is the
    // floor line, hence the bottom-left alignment.
    doorSprite->DrawOnImage(sheet, TruncToInt(door->area->GetX() + 40), TruncToInt(door->area->GetY()), frame,
                            ALIGN_BOTTOM_LEFT);
  }
  for (const Decoration& decoration : kPaintedDecorations)
    PaintInto(sheet, decoration.name, decoration.x, GetFloorY2(decoration.floor), *decoration.alignment);
  sheet->Unlock(0);
  state.buildingSpritePrepared = 1;
  return 1;
}

int32_t TBuilding::Init() {
  // May come back null; Update, Render and onClickHotspot test room before they use its hotspots.
  room = TRoomBaseCollection::GetFirstByDetails(u"building", -1000);
  if (room) {
    for (const Value& entry : *room->hotspots) {
      const auto hotspot = entry.As<THotspot>();
      if (!hotspot) continue;
      // From here on the hotspot's coordinates are relative to the inner area, so it scrolls with
      // the building.
      hotspot->SetParent(buildingInner);
      if (hotspot->name == u"elevatorplan") {
        auto& elevator = GetElevator();
        hotspot->SetEnterable(true);
        // Place and width are taken from the elevator, so Initialize must have positioned it
        // before this.
        hotspot->area->SetX(elevator.area->GetX());
        hotspot->area->SetWH(static_cast<float>(elevator.GetDoorWidth()), 58);
      }
    }
  }
  // This reaches the figures present at this moment; one added later needs its parent set
  // elsewhere or another Init.
  for (const auto& figure : AllFigures()) figure->SetParent(buildingInner);
  PrepareBuildingSprite();
  return 1;
}

int32_t TBuilding::AddDoor(const std::shared_ptr<TRoomDoorBase>& door) {
  if (!door) return 0;
  door->SetParent(buildingInner);
  // Slot and floor decide the place, and earlier coordinates are overwritten. The y is the door's
  // bottom edge, which is why CreateDoorTooltip subtracts the door's height to get above it.
  door->area->SetX(static_cast<float>(GetDoorXFromDoorSlot(door->doorSlot)));
  door->area->SetY(static_cast<float>(GetFloorY2(door->onFloor)));
  return 1;
}

// Completes what onClickHotspot began: once the figure reaches the elevatorplan hotspot it is sent
// into the room of that name. Other targets are left alone with a result of 0.
int TBuilding::onEnterTarget(TEventBase& event) {
  const auto figure = event.GetSender().As<TFigure>();
  const auto hotspot = event.GetReceiver().As<THotspot>();
  if (!figure || !hotspot || hotspot->name != u"elevatorplan") return 0;
  const auto plan = TRoomBaseCollection::GetFirstByDetails(u"elevatorplan", -1000);
  if (!plan) {
    GetConsole().WriteLine(u"[ERROR] room: elevatorplan not not defined. Cannot enter that room.");
    return 0;
  }
  figure->EnterLocation(plan, false);
  return 1;
}

int TBuilding::onClickHotspot(TEventBase& event) {
  const auto hotspot = event.GetSender().As<THotspot>();
  auto& building = GetBuilding();
  if (!hotspot || !building.room) return 0;
  // Hotspots of other rooms raise the same event. For those the handler leaves before ResetKey, so
  // the click stays available to others.
  bool ofBuildingRoom = false;
  for (const Value& entry : *building.room->hotspots)
    ofBuildingRoom = ofBuildingRoom || entry.As<THotspot>() == hotspot;
  if (!ofBuildingRoom) return 0;
  if (const auto figure = ActiveFigure()) {
    const auto& spot = *hotspot->area;
    // Aims at the middle of the hotspot: x 100 and width 30 give 115.
    figure->ChangeTarget(TruncToInt(spot.GetX() + spot.GetW() / 2), TruncToInt(spot.GetY()));
    const bool plan = hotspot->name == u"elevatorplan";
    // The elevator plan becomes the target if the figure stands on the plan's floor; otherwise
    // just the ChangeTarget above applies. Other hotspots are targeted from whatever floor the
    // figure is on.
    if (!plan || building.GetFloor(spot.GetY()) == building.GetFloor(figure->area->GetY())) {
      auto target = std::make_shared<TFigureTarget>();
      target->Init(hotspot, 0, 0);
      figure->SetTarget(target);
    }
  }
  // Uses up the click even when there is no active figure to send.
  MouseManager().ResetKey(1);
  return 1;
}

int32_t TBuilding::ActivateSoftdrinkMachine() {
  State().softdrinkMachineActive = 1;
  return 0;
}

int32_t TBuilding::CenterToPlayer() {
  std::shared_ptr<TEntity> followed;
  auto& config = GameConfig();
  // An observed object goes before the player's figure. If it is missing or not a TSpriteEntity,
  // the cast yields null and the figure is followed instead.
  if (config.observerMode != 0) followed = std::dynamic_pointer_cast<TSpriteEntity>(config.observedObject);
  if (!followed) followed = ActiveFigure();
  if (!followed) return 0;
  // Keeps the followed object at y 189 in the view: at a local y of 500 the building moves to
  // -311. The result may lie beyond the scroll limits, so Update clamps it afterwards.
  area->SetY(189 - followed->area->GetY());
  return 1;
}

bool TBuilding::IsUFOTime() {
  const auto& clock = GetWorldTime();
  const int32_t hour = clock.GetDayHour();
  // True on even days in hours 19 to 23 and 0 to 6. On day 4 that is the early morning and the
  // late evening, and it ends at midnight when day 5 begins.
  return clock.GetDay() % 2 == 0 && (hour > 18 || hour < 7);
}

int32_t TBuilding::UpdateBackground(float deltaTime) {
  // The beam flags are cleared but the distance is kept, so a flight broken off at 0.3 goes on
  // from there at the next UFO time.
  if (!IsUFOTime()) {
    UFO_DoBeamAnimation = 0;
    UFO_BeamAnimationDone = 0;
    return 0;
  }
  // Path distance per virtual minute: the whole path, from 0 to 1, takes 60 virtual minutes of
  // flying.
  UFO_MovementBaseSpeed = 1.0f / 60.0f;
  // The UFO flies before and after the beam and holds its place while the beam runs.
  if (!UFO_DoBeamAnimation || UFO_BeamAnimationDone) {
    // The previous distance is kept so that DrawBackground can interpolate between two updates.
    UFO_PathCurrentDistanceOld = UFO_PathCurrentDistance;
    UFO_PathCurrentDistance +=
        deltaTime * UFO_MovementBaseSpeed * GetWorldTime().GetVirtualMinutesPerSecond();
    // The beam starts once the UFO passes the middle of the path; the done flag stops it from
    // starting again during the same UFO time.
    if (UFO_PathCurrentDistance > 0.5f && !UFO_BeamAnimationDone) UFO_DoBeamAnimation = 1;
  }
  if (UFO_DoBeamAnimation && !UFO_BeamAnimationDone && ufo_beaming) {
    const auto current = ufo_beaming->GetFrameAnimations()->GetCurrent();
    // When the beam animation has ended, both flags change together, which lets the flight resume
    // at the next call and makes DrawBackground return to the normal sprite.
    if (current && current->isFinished()) {
      UFO_BeamAnimationDone = 1;
      UFO_DoBeamAnimation = 0;
    }
    ufo_beaming->Update();
  }
  return 1;
}

void TBuilding::SetLayerColor(float k) const {
  const auto& lighting = GetWorld().lighting;
  const float brightness = lighting ? lighting->GetSkyBrightness() : 1.0f;
  const int grey = TruncToInt(brightness * 255);
  const int value = TruncToInt(static_cast<float>(grey) * k + 255 * (1 - k));
  GetDrawingLayer().SetColor(value, value, value);
}

int32_t TBuilding::DrawBackground(float) {
  DrawingLayer& layer = GetDrawingLayer();
  // Added to y this is a point 56 pixels below the building's bottom edge; the skyline is measured
  // from there. A height of 1000 and y = -635 give 421.
  const float d =
      static_cast<float>(TruncToInt(static_cast<float>(gfx_building ? gfx_building->GetHeight() : 0) + 56));
  const float y = area->GetY();
  SetLayerColor(0.7f);
  layer.SetBlend(ALPHABLEND);
  // Past its path's end (after its one flight) the UFO is gone.
  if (IsUFOTime() && UFO_PathCurrentDistance <= 1.0f) {
    const float position =
        MathHelper::Tween(UFO_PathCurrentDistanceOld, UFO_PathCurrentDistance, GetDeltaTimer()->GetTween());
    const auto point = UFO_Path->GetTweenPoint(position, 1);
    const float layerHeight = gfx_bgBuildings[0] ? static_cast<float>(gfx_bgBuildings[0]->GetHeight()) : 0;
    const float ufoX = point ? point->x : 0;
    // Uses the scroll factor of the farthest skyline layer, so the UFO keeps its place against
    // that layer while the view scrolls.
    const float ufoY = (point ? point->y : 0) + 0.25f * (y + d - layerHeight);
    if (point && UFO_DoBeamAnimation && !UFO_BeamAnimationDone && ufo_beaming) {
      ufo_beaming->area->SetXY(ufoX, ufoY);
      ufo_beaming->Render();
    } else if (point && ufo_normal && ufo_normal->sprite) {
      const auto current = ufo_normal->GetFrameAnimations()->GetCurrent();
      ufo_normal->sprite->Draw(ufoX, ufoY, current ? current->GetCurrentImageFrame() : -1);
    }
  }
  // The layers are drawn after the UFO and hide it where they overlap.
  layer.SetBlend(MASKBLEND);
  for (std::size_t i = 0; i < gfx_bgBuildings.size(); ++i) {
    const auto& sprite = gfx_bgBuildings[i];
    if (!sprite) continue;
    const SkylineLayer& l = kSkyline[i];
    SetLayerColor(l.k);
    // For the first layer with y = -635, d = 1056 and a sprite 200 high: 105 + 0.25 * (-635 + 5 +
    // 1056 - 200) = 161.5.
    sprite->Draw(GetScreenX() + l.shift,
                 l.base + l.factor * (y + l.extra + d - static_cast<float>(sprite->GetHeight())), -1);
  }
  // Colour and alpha stay set on the shared drawing layer, so the night tint has to be taken off
  // before other things are drawn.
  layer.SetColor(255, 255, 255);
  layer.SetAlpha(1.0f);
  return 1;
}

int32_t TBuilding::CreateDoorTooltip(std::shared_ptr<TRoomDoorBase> door, const RoomBasePtr& forRoom,
                                     StringView titleKey, StringView contentKey) {
  // Callers may pass a door, or a room alone, whose main door is then used. With neither there is
  // no place for a tooltip and the result is 0.
  if (!door && forRoom) door = GetRoomDoorBaseCollection().GetMainDoorToRoom(forRoom->GetID());
  if (!door) return 0;
  // Replaces the tooltip shown so far. It has to exist before it can be placed, because its own
  // width and height enter the position.
  roomUsedTooltip = TTooltip::Create(GetLocale(String(titleKey)), GetLocale(String(contentKey)), 0, 0, -1, -1,
                                     kTooltipLifetimeMs);
  auto& tooltip = *roomUsedTooltip;
  // The tooltip sits on the door's top edge: screen y 300, door height 52 and tooltip height 40
  // give 208.
  tooltip.area->SetY(door->GetScreenY() - door->area->GetH() - static_cast<float>(tooltip.GetHeight()));
  // Centres the tooltip over the door with halves cut to whole pixels: door at 200 with width 19
  // and a tooltip 100 wide give 200 + 9 - 50 = 159.
  tooltip.area->SetX(door->GetScreenX() + static_cast<float>(TruncToInt(door->area->GetW()) / 2) -
                     static_cast<float>(tooltip.GetWidth() / 2));
  tooltip.enabled = 1;
  return 1;
}

int32_t TBuilding::CreateRoomUsedTooltip(const std::shared_ptr<TRoomDoorBase>& door,
                                         const RoomBasePtr& forRoom) {
  return CreateDoorTooltip(door, forRoom, u"ROOM_IS_OCCUPIED", u"ROOM_THERE_IS_ALREADY_SOMEONE_IN_THE_ROOM");
}

int32_t TBuilding::CreateRoomBlockedTooltip(const std::shared_ptr<TRoomDoorBase>& door,
                                            const RoomBasePtr& forRoom) {
  return CreateDoorTooltip(door, forRoom, u"BLOCKED", u"ACCESS_TO_THIS_ROOM_IS_CURRENTLY_NOT_POSSIBLE");
}

int32_t TBuilding::CreateRoomLockedTooltip(const std::shared_ptr<TRoomDoorBase>& door,
                                           const RoomBasePtr& forRoom) {
  return CreateDoorTooltip(door, forRoom, u"LOCKED",
                           u"ACCESS_TO_THIS_ROOM_IS_ONLY_POSSIBLE_WITH_THE_RIGHT_KEY");
}

int32_t TBuilding::GetTravelDuration(const std::shared_ptr<TEntity>& entity, float x, int32_t floor) {
  const auto figure = std::dynamic_pointer_cast<TFigureBase>(entity);
  // The calculation below reads fields that figures have; other entities use the base class.
  if (!figure) return TBuildingBase::GetTravelDuration(entity, x, floor);
  if (figure->GetFloor() != floor) return 0;
  return TruncToInt(std::fabs(figure->initialdx) * GetBuildingTime().GetTimeFactor());
}

void TBuilding::Update() {
  auto& state = State();
  auto& config = GameConfig();
  if (state.softdrinkMachine) state.softdrinkMachine->Update();
  if (config.isChristmasTime) {
    if (christmasTree1) christmasTree1->Update();
    if (christmasTree2) christmasTree2->Update();
  }
  const auto figure = ActiveFigure();
  if ((figure && (!figure->IsInRoom(u"") || figure->IsChangingRoom())) || config.observerMode != 0)
    CenterToPlayer();
  // Must follow CenterToPlayer, which sets y without regard to the limits.
  area->SetY(std::clamp(area->GetY(), kMinY, kMaxY));
  UpdateBackground(GetDeltaTimer()->GetDelta());

  // With the mouse over the interface the hotspots are not updated.
  if (room && config.nonInterfaceRect &&
      config.nonInterfaceRect->ContainsXY(MouseManager().x, MouseManager().y)) {
    for (const Value& entry : *room->hotspots) {
      const auto hotspot = entry.As<THotspot>();
      if (!hotspot) continue;
      if (hotspot->name == u"elevatorplan") {
        // The same floor test as in onClickHotspot: the plan shows its tooltip where a click would
        // make it the figure's target. It is set before the hotspot's Update so that this already
        // uses the new value.
        const bool onFloor = figure && GetFloor(hotspot->area->GetY()) == GetFloor(figure->area->GetY());
        hotspot->tooltipEnabled = onFloor ? 1 : 0;
      }
      hotspot->Update();
    }
  }
  if (roomUsedTooltip) roomUsedTooltip->Update();
  GetRoomDoorCollection().UpdateTooltips();
}

void TBuilding::Render(float, float, const std::shared_ptr<const TVec2D>&) {
  DrawingLayer& layer = GetDrawingLayer();
  auto& config = GameConfig();
  auto& state = State();
  auto& world = GetWorld();
  TProfiler::Enter(u"Draw-Building-Background");
  DrawBackground(1.0f);
  TProfiler::Leave(u"Draw-Building-Background");

  layer.SetBlend(ALPHABLEND);
  // Weather the world draws by itself is skipped here, so it does not appear twice. Drawn at this
  // point it lies over the skyline and behind the building.
  if (!world.autoRenderSnow) world.RenderSnow();
  if (!world.autoRenderRain) world.RenderRain();

  const auto figures = AllFigures();
  // Cleared before anything is drawn, because the two figure passes below use the flag to share
  // the figures between them.
  for (const auto& figure : figures) figure->alreadyDrawn = 0;
  auto& elevator = GetElevator();
  // These come before the building picture, which covers them wherever it is opaque.
  elevator.DrawFloorDoors();

  const float screenX = GetScreenX();
  const float y = area->GetY();
  if (gfx_building) gfx_building->Draw(screenX + leftWallX, y, -1);
  // The roof comes into view once the picture's top edge is at or below the top of the screen.
  // Bottom alignment places it directly on that edge.
  if (y >= 0 && gfx_buildingRoof) {
    layer.SetColor(255, 255, 255);
    gfx_buildingRoof->Draw(screenX + leftWallX, y, 0, ALIGN_BOTTOM_LEFT);
  }
  GetRoomDoorCollection().DrawAllDoors();
  elevator.Render(0, 0, nullptr);

  // Without an inner area, that is before Initialize, the building's own position stands in.
  const float innerX = buildingInner ? buildingInner->GetScreenX() : screenX;
  const float innerY = buildingInner ? buildingInner->GetScreenY() : y;
  if (state.softdrinkMachine)
    state.softdrinkMachine->Render(innerX + innerX2 - 90, innerY + FloorLine(6), ALIGN_BOTTOM_LEFT);
  if (config.isChristmasTime) {
    // One entity drawn at two places, so both trees show the same animation frame and need a
    // single Update.
    if (christmasTree1) {
      christmasTree1->Render(innerX + innerX2 - 180, innerY + FloorLine(0), ALIGN_BOTTOM_LEFT);
      christmasTree1->Render(innerX + 45, innerY + FloorLine(4), ALIGN_BOTTOM_LEFT);
    }
    if (christmasTree2) christmasTree2->Render(innerX + 30, innerY + FloorLine(9), ALIGN_BOTTOM_LEFT);
  }
  if (!state.softdrinkMachineActive && state.softdrinkMachine) {
    state.softdrinkMachine->GetFrameAnimations()->SetCurrent(u"use", 1, 1);
    state.softdrinkMachineActive = 1;
  }

  for (const auto& figure : figures) {
    // Figures wholly left of the inner area wait for the street pass below. With innerX 167, one
    // at x 120 and 40 wide ends at 160 and waits; at x 130 it ends at 170 and is drawn now.
    if (figure->alreadyDrawn || figure->GetScreenX() + figure->GetScreenWidth() < innerX) continue;
    figure->Draw(u"");
    figure->alreadyDrawn = 1;
  }
  for (const Decoration& plant : kFrontPlants) {
    if (const auto sprite = GetSpriteFromRegistry(plant.name))
      sprite->Draw(innerX + static_cast<float>(plant.x), innerY + FloorLine(plant.floor), -1,
                   *plant.alignment);
  }

  // Above this limit the street part is skipped, and figures outside the building are not drawn
  // either.
  if (y < kStreetLevelY) {
    SetLayerColor(0.7f);
    // The figures outside come before entrance, wall and fence, so they pass behind those.
    for (const auto& figure : figures) {
      if (!figure->alreadyDrawn) figure->Draw(u"");
    }
    if (gfx_buildingEntrance) gfx_buildingEntrance->Draw(screenX, GetScreenY(), -1);
    // More of the sky's grey than at 0.7: at brightness 0.5 the wall gets 139 where the entrance
    // gets 165.
    SetLayerColor(0.9f);
    if (gfx_buildingEntranceWall) gfx_buildingEntranceWall->Draw(screenX, GetScreenY(), -1);
    if (gfx_buildingFence) gfx_buildingFence->Draw(screenX, GetScreenY(), -1);
  }

  // Takes off the street's tint so that tooltips and hotspots keep their own colours at night.
  layer.SetColor(255, 255, 255);
  GetRoomDoorCollection().DrawTooltips();
  if (room && config.nonInterfaceRect) {
    for (const Value& entry : *room->hotspots) {
      const auto hotspot = entry.As<THotspot>();
      // Hotspots whose screen area lies fully outside the part not covered by the interface are
      // left out.
      if (hotspot && hotspot->GetScreenArea()->Intersects(*config.nonInterfaceRect))
        hotspot->Render(area->GetX(), area->GetY());
    }
  }
  // Drawn last so that nothing of the building covers it.
  if (roomUsedTooltip) roomUsedTooltip->Render(0, 0);
}

std::shared_ptr<TSpriteEntity> TBuilding::GetSoftdrinkMachine() { return State().softdrinkMachine; }
int32_t TBuilding::IsSoftdrinkMachineActive() { return State().softdrinkMachineActive; }
int32_t TBuilding::IsBuildingSpritePrepared() { return State().buildingSpritePrepared; }

void InitModuleBuilding() {
  ZEVRA_INIT_ONCE();
  InitModuleBuildingBase();
  InitModuleBuildingSound();
  InitModuleFigurePostman();
  InitModuleFigureJanitor();
  InitModuleElevator();
  InitModuleHotspot();
  InitModuleRoomDoor();
  InitModuleWorld();
  using B = TBuilding;
  RegisterType<B>()
      .Field(u"UFO_PathCurrentDistanceOld", &B::UFO_PathCurrentDistanceOld)
      .Field(u"UFO_PathCurrentDistance", &B::UFO_PathCurrentDistance)
      .Field(u"UFO_MovementStarted", &B::UFO_MovementStarted)
      .Field(u"UFO_MovementBaseSpeed", &B::UFO_MovementBaseSpeed)
      .Field(u"UFO_DoBeamAnimation", &B::UFO_DoBeamAnimation)
      .Field(u"UFO_BeamAnimationDone", &B::UFO_BeamAnimationDone)
      .Field(u"room", &B::room)
      .Field(u"roomUsedTooltip", &B::roomUsedTooltip)
      .Function(u"GetInstance", &B::GetInstance)
      .Method(u"Initialize", &B::Initialize)
      .Function(u"onSaveGameLoad", &B::onSaveGameLoad)
      .Method(u"PrepareBuildingSprite", &B::PrepareBuildingSprite)
      .Method(u"InitGraphics", &B::InitGraphics)
      .Method(u"Init", &B::Init)
      .Method(u"AddDoor", &B::AddDoor)
      .Function(u"onEnterTarget", &B::onEnterTarget)
      .Function(u"onClickHotspot", &B::onClickHotspot)
      .Method(u"ActivateSoftdrinkMachine", &B::ActivateSoftdrinkMachine)
      .Method(u"CenterToPlayer", &B::CenterToPlayer)
      .Method(u"UpdateBackground", &B::UpdateBackground)
      .Method(u"DrawBackground", &B::DrawBackground)
      .Method(u"CreateRoomUsedTooltip", &B::CreateRoomUsedTooltip)
      .Method(u"CreateRoomBlockedTooltip", &B::CreateRoomBlockedTooltip)
      .Method(u"CreateRoomLockedTooltip", &B::CreateRoomLockedTooltip);
  // Lets code that does not know TBuilding ask for the tooltips. The building is looked up at the
  // time of the call, so a replaced instance is not kept here.
  InstallLink<BuildingLink>([](BuildingLink& link) {
    link.ShowRoomUsedTooltip = [](const ObjectPtr& door, const RoomPtr& forRoom) {
      // An object of another type turns into null in the cast; CreateDoorTooltip then falls back
      // to the room's main door or shows nothing.
      GetBuilding().CreateRoomUsedTooltip(std::dynamic_pointer_cast<TRoomDoorBase>(door),
                                          std::dynamic_pointer_cast<TRoomBase>(forRoom));
    };
    link.ShowRoomBlockedTooltip = [](const ObjectPtr& door, const RoomPtr& forRoom) {
      GetBuilding().CreateRoomBlockedTooltip(std::dynamic_pointer_cast<TRoomDoorBase>(door),
                                             std::dynamic_pointer_cast<TRoomBase>(forRoom));
    };
    link.ShowRoomLockedTooltip = [](const ObjectPtr& door, const RoomPtr& forRoom) {
      GetBuilding().CreateRoomLockedTooltip(std::dynamic_pointer_cast<TRoomDoorBase>(door),
                                            std::dynamic_pointer_cast<TRoomBase>(forRoom));
    };
  });
}
