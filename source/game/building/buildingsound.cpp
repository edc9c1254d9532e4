/*
 * Gives the figures, the elevator and the room doors their place, hearability, channel and volume
 * settings for each sound name. The settings are built anew on each request, so one can be changed
 * without touching another sound. Hearability is worked out from the active player, looked up
 * again on each question, so a change of room counts from the next question on. Doors add one
 * piece of shared state: PlayDoorSfx holds IsGamePlayerAction at 1 around its play call, and
 * GetIsHearable reads it. The elevator's two channels are made with its source, while figures and
 * doors make theirs on demand.
 */
#include "game/building/buildingsound.h"

#include <cmath>

#include "Qelt/platform/module.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/playerbase.h"
#include "game/building/buildingbase.h"
#include "game/building/elevator.h"
#include "game/building/figurebase.h"
#include "game/building/roomdoor.h"

namespace {

// Null without an active player, and also when that player has no figure or one that is not a
// TFigureBase; callers must test the result.
std::shared_ptr<TFigureBase> ActiveFigure() {
  const auto player = GetPlayerBase(-1);
  return player ? std::dynamic_pointer_cast<TFigureBase>(player->GetFigure()) : nullptr;
}

// The empty room name asks for no particular room. Without a player the answer is false, the same
// as for a player outside the rooms, so callers that need the difference check the player
// themselves.
bool ActivePlayerInRoom() {
  const auto player = GetPlayerBase(-1);
  return player && player->IsInRoom(u"");
}

// A missing position or centre counts as floor -1. If both ends are missing, the difference is 0
// and the damping is that of the same floor.
int32_t FloorOf(const std::shared_ptr<TSoundSourcePosition>& position) {
  const auto center = position ? position->GetCenter() : nullptr;
  if (!center) return -1;
  TVec2D point;
  point.Init(center->x, center->y);
  return TBuildingBase::getFloorByPixelExactPoint(point);
}

template <typename Settings>
std::shared_ptr<Settings> MakeSettings(int nearby, int max, float nearbyVolume, float midVolume,
                                       float minVolume) {
  auto settings = std::make_shared<Settings>();
  settings->nearbyDistanceRange = nearby;
  settings->maxDistanceRange = max;
  settings->nearbyRangeVolume = nearbyVolume;
  settings->midRangeVolume = midVolume;
  settings->minVolume = minVolume;
  return settings;
}

// Changing the settings is fine here because GetDoorOptions returns a new object each time. Only
// the depth differs between the two sides of the door: -1 in front, 1 behind.
std::shared_ptr<TSfxSettings> PlayerDoorSettings(float depth) {
  auto settings = TDoorSoundSource::GetDoorOptions();
  settings->forceVolume = 1.0f;
  settings->forcePan = 1.0f;
  settings->forceDepth = 1.0f;
  settings->defaultVolume = 0.3f;
  settings->defaultPan = 0;
  settings->defaultDepth = depth;
  return settings;
}

}  // namespace

// ---- TSfxFloorSoundBarrierSettings ----

std::shared_ptr<TSfxFloorSoundBarrierSettings> TSfxFloorSoundBarrierSettings::Create() {
  return std::make_shared<TSfxFloorSoundBarrierSettings>();
}

float TSfxFloorSoundBarrierSettings::GetVolumeByDistance(
    const std::shared_ptr<TSoundSourceElement>& source,
    const std::shared_ptr<TSoundSourcePosition>& receiver) const {
  // The damping comes on top of the distance volume. A source on floor 5 heard from floor 2
  // differs by 3 floors and keeps 0.5 * 0.5 * 0.5 = 0.125 of that volume.
  const int32_t floors = std::abs(FloorOf(source) - FloorOf(receiver));
  return Exponential(0.5f, static_cast<float>(floors)) * TSfxSettings::GetVolumeByDistance(source, receiver);
}

float TSfxFloorSoundBarrierSettings::Exponential(float base, float n) {
  if (n < 2) return base;
  const int power = static_cast<int>(std::trunc(n - 1)) + 1;
  float result = base;
  for (int i = 1; i < power; ++i) result *= base;
  return result;
}

// ---- TFigureBaseSoundSource ----

std::shared_ptr<TFigureBaseSoundSource> TFigureBaseSoundSource::Create(
    const std::shared_ptr<TFigureBase>& figure) {
  auto source = std::make_shared<TFigureBaseSoundSource>();
  source->Figure = figure;
  return source;
}

// The figure may be gone while its source is still in use; the origin then stands in, so the
// caller gets a usable vector.
std::shared_ptr<TVec3D> TFigureBaseSoundSource::GetCenter() const {
  const auto figure = Figure.lock();
  if (!figure) return TVec3D::Create(0, 0, 0);
  const auto center = figure->area->GetAbsoluteCenterVec();
  return TVec3D::Create(center->x, center->y, 0);
}

int TFigureBaseSoundSource::GetIsHearable() const {
  // Needed because ActivePlayerInRoom is also false without a player, which would make the steps
  // hearable with nobody to hear them.
  if (!GetPlayerBase(-1)) return 0;
  return ActivePlayerInRoom() ? 0 : 1;
}

std::shared_ptr<TSfxChannel> TFigureBaseSoundSource::GetChannelForSfx(const String& sfx) {
  if (sfx != u"steps") return nullptr;
  // The GUID in the name gives each figure a channel of its own, so the steps of one do not cut
  // off those of another. ChannelInitialized keeps the channel from being added a second time.
  const String name = u"Steps" + GetGUID();
  if (!ChannelInitialized) {
    AddDynamicSfxChannel(name, 0);
    ChannelInitialized = 1;
  }
  return GetSfxChannelByName(name);
}

std::shared_ptr<TSfxSettings> TFigureBaseSoundSource::GetSfxSettings(const String& sfx) const {
  return sfx == u"steps" ? GetStepsSettings() : nullptr;
}

std::shared_ptr<TSfxSettings> TFigureBaseSoundSource::GetStepsSettings() {
  return MakeSettings<TSfxFloorSoundBarrierSettings>(60, 300, 0.3f, 0.1f, 0);
}

// ---- TElevatorSoundSource ----

std::shared_ptr<TElevatorSoundSource> TElevatorSoundSource::Create(int32_t movable) {
  auto source = std::make_shared<TElevatorSoundSource>();
  source->Movable = movable;
  source->AddDynamicSfxChannel(u"Main", 0);
  source->AddDynamicSfxChannel(u"Door", 0);
  source->SetGUID(u"elevatorsoundsource");
  return source;
}

std::shared_ptr<TElevatorSoundSource> TElevatorSoundSource::GetInstance() {
  if (!InstanceSlot<TElevatorSoundSource>::Exists()) InstanceSlot<TElevatorSoundSource>::Set(Create(1));
  return InstanceSlot<TElevatorSoundSource>::Get();
}

std::shared_ptr<TVec3D> TElevatorSoundSource::GetCenter() const {
  auto& elevator = GetElevator();
  auto center = elevator.GetElevatorCenterPos();
  // GetElevatorCenterPos adds the parent's x, and this takes it off again: with the parent at 20,
  // the shaft at 200 and a door 44 wide, 242 becomes 222. The vector is made for this call, so
  // changing it does not move the elevator.
  if (const auto owner = elevator.parent.lock()) center->x -= owner->area->GetX();
  return center;
}

int TElevatorSoundSource::GetIsHearable() const {
  const auto figure = ActiveFigure();
  return figure && figure->IsInBuilding() ? 1 : 0;
}

std::shared_ptr<TSfxChannel> TElevatorSoundSource::GetChannelForSfx(const String& sfx) {
  if (sfx == u"elevator_door_open" || sfx == u"elevator_door_close") return GetSfxChannelByName(u"Door");
  if (sfx == u"elevator_engine") return GetSfxChannelByName(u"Main");
  return nullptr;
}

std::shared_ptr<TSfxSettings> TElevatorSoundSource::GetSfxSettings(const String& sfx) const {
  if (sfx == u"elevator_door_open" || sfx == u"elevator_door_close") return GetDoorOptions();
  if (sfx == u"elevator_engine") return GetEngineOptions();
  return nullptr;
}

// Stopping the engine leaves the door sound alone, since the two play on different channels. The
// result is 1 for each sound name, whether or not an engine channel was found.
int TElevatorSoundSource::OnPlaySfx(const String& sfx) {
  if (sfx == u"elevator_door_open") {
    if (auto engine = GetChannelForSfx(u"elevator_engine")) engine->Stop();
  }
  return 1;
}

std::shared_ptr<TSfxSettings> TElevatorSoundSource::GetDoorOptions() {
  return MakeSettings<TSfxFloorSoundBarrierSettings>(50, 500, 1.0f, 0.5f, 0);
}

std::shared_ptr<TSfxSettings> TElevatorSoundSource::GetEngineOptions() {
  return MakeSettings<TSfxSettings>(0, 500, 0.5f, 0.25f, 0.05f);
}

// ---- TDoorSoundSource ----

std::shared_ptr<TDoorSoundSource> TDoorSoundSource::Create(const std::shared_ptr<TRoomDoor>& door) {
  auto source = std::make_shared<TDoorSoundSource>();
  source->door = door;
  return source;
}

std::shared_ptr<TVec3D> TDoorSoundSource::GetCenter() const {
  const auto owner = door.lock();
  if (!owner) return TVec3D::Create(0, 0, -15);
  const auto& area = *owner->area;
  return TVec3D::Create(area.GetX() + area.GetW() / 2, area.GetY() + area.GetH() / 2, -15);
}

// From inside a room the flag itself is the answer: 1 while PlayDoorSfx plays for the active
// player's figure, otherwise 0.
int TDoorSoundSource::GetIsHearable() const {
  const auto owner = door.lock();
  if (!owner || !owner->IsVisible()) return 0;
  return ActivePlayerInRoom() ? IsGamePlayerAction : 1;
}

// Opening and closing have different names and so different channels; a closing sound can start
// while the opening one still rings.
std::shared_ptr<TSfxChannel> TDoorSoundSource::GetChannelForSfx(const String& sfx) {
  if (auto channel = GetSfxChannelByName(sfx)) return channel;
  return AddDynamicSfxChannel(sfx, 1);
}

std::shared_ptr<TSfxSettings> TDoorSoundSource::GetDoorOptions() {
  return MakeSettings<TSfxFloorSoundBarrierSettings>(60, 500, 0.25f, 0.12f, 0);
}

std::shared_ptr<TSfxSettings> TDoorSoundSource::GetPlayerBeforeDoorSettings() {
  return PlayerDoorSettings(-1.0f);
}

std::shared_ptr<TSfxSettings> TDoorSoundSource::GetPlayerBehindDoorSettings() {
  return PlayerDoorSettings(1.0f);
}

void TDoorSoundSource::PlayDoorSfx(const String& sfx, const std::shared_ptr<TFigureBase>& figure,
                                   bool opening) {
  // The null test must stand beside the comparison: without an active figure, a null figure would
  // equal it and be treated as the player's own.
  if (!figure || figure != ActiveFigure()) {
    PlaySfx(sfx);
    return;
  }
  // Opening from inside a room is heard behind the door, closing it in front; outside the other
  // way round.
  const bool behind = ActivePlayerInRoom() == opening;
  // The flag has to be set before PlaySfx and cleared after it. Set too late, the player inside a
  // room would not hear the own door; left at 1, other figures using this door would be heard in
  // there too.
  IsGamePlayerAction = 1;
  PlaySfx(sfx, behind ? GetPlayerBehindDoorSettings() : GetPlayerBeforeDoorSettings());
  IsGamePlayerAction = 0;
}

void TDoorSoundSource::PlayOpenDoorSfx(const std::shared_ptr<TFigureBase>& figure) {
  PlayDoorSfx(u"door_open", figure, true);
}

void TDoorSoundSource::PlayCloseDoorSfx(const std::shared_ptr<TFigureBase>& figure) {
  PlayDoorSfx(u"door_close", figure, false);
}

// The sound source module goes first, because the types registered here derive from its classes.
void InitModuleBuildingSound() {
  ZEVRA_INIT_ONCE();
  InitModuleSoundSource();
  using B = TSfxFloorSoundBarrierSettings;
  RegisterType<B>()
      .Function(u"Create", &B::Create)
      .Method(u"GetVolumeByDistance", &B::GetVolumeByDistance)
      .Function(u"Exponential", &B::Exponential);
  using F = TFigureBaseSoundSource;
  RegisterType<F>()
      .Field(u"Figure", &F::Figure)
      .Field(u"ChannelInitialized", &F::ChannelInitialized)
      .Function(u"Create", &F::Create)
      .Function(u"GetStepsSettings", &F::GetStepsSettings);
  using E = TElevatorSoundSource;
  RegisterType<E>()
      .Field(u"Movable", &E::Movable)
      .Function(u"Create", &E::Create)
      .Function(u"GetInstance", &E::GetInstance)
      .Function(u"GetDoorOptions", &E::GetDoorOptions)
      .Function(u"GetEngineOptions", &E::GetEngineOptions);
  using D = TDoorSoundSource;
  RegisterType<D>()
      .Field(u"door", &D::door)
      .Field(u"IsGamePlayerAction", &D::IsGamePlayerAction)
      .Function(u"Create", &D::Create)
      .Function(u"GetDoorOptions", &D::GetDoorOptions)
      .Function(u"GetPlayerBeforeDoorSettings", &D::GetPlayerBeforeDoorSettings)
      .Function(u"GetPlayerBehindDoorSettings", &D::GetPlayerBehindDoorSettings)
      .Method(u"PlayOpenDoorSfx", &D::PlayOpenDoorSfx)
      .Method(u"PlayCloseDoorSfx", &D::PlayCloseDoorSfx);
}
