#include "game/building/figure.h"

#include "Qelt/core/data.h"
#include "Qelt/core/logger.h"
#include "Qelt/platform/console.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/worldlinks.h"
#include "game/building/buildingbase.h"
#include "game/building/buildingtime.h"
#include "game/building/room.h"
#include "game/building/roomdoor.h"

namespace {

int64_t BuildingNowMs() { return GetBuildingTime().GetMillisecondsGone(); }

RoomBasePtr RoomOfDoor(const std::shared_ptr<TRoomDoorBase>& door) {
  return door ? GetRoomBaseCollection().Get(door->roomID) : nullptr;
}

std::shared_ptr<TData> DoorData(const std::shared_ptr<TRoomDoorBase>& door) {
  auto data = TData::Create();
  data->Add(Value(u"door"), Value(door));
  return data;
}

}  // namespace

int32_t TFigure::GetFloor(const std::shared_ptr<TVec2D>& point) {
  return GetBuildingBase().GetFloor(point ? point->GetY() : area->GetY());
}

int32_t TFigure::FigureMovement() {
  velocity->SetXY(0, 0);
  return 0;
}

void TFigure::onLoad() {
  TFigureBase::onLoad();
  if (const auto room = GetInRoomField()) {
    if (const auto live = GetRoomBaseCollection().Get(room->GetID())) SetInRoomField(live);
  }
  if (const auto door = GetUsedDoorField()) {
    if (const auto live = GetRoomDoorBaseCollection().Get(door->GetID())) SetUsedDoorField(live);
  }
  if (const auto room = GetInRoomField(); room && !room->isOccupant(Self<TFigure>())) {
    room->addOccupant(Self<TFigure>());
  }
  for (const ObjectPtr& object : targets) {
    auto target = std::make_shared<TFigureTarget>();
    target->Init(object, 0, 0);
    SetTarget(target);
  }
  targets.clear();
}

std::shared_ptr<TFigureBaseSoundSource> TFigure::GetSoundSource() {
  if (!_soundSource) _soundSource = TFigureBaseSoundSource::Create(Self<TFigure>());
  return _soundSource;
}

bool TFigure::IsChangingRoom() const { return IsEnteringRoom() || IsLeavingRoom(); }

bool TFigure::IsInBuilding() const { return !IsChangingRoom() && !GetInRoomField(); }

bool TFigure::IsInRoom(StringView roomName) const {
  const auto room = GetInRoomField();
  if (!room) return false;
  return roomName.empty() || ToLowerText(room->GetName()) == ToLowerText(roomName);
}

int32_t TFigure::GetInRoomID() const {
  const auto room = GetInRoomField();
  return room ? room->GetID() : 0;
}

int32_t TFigure::GetUsedDoorID() const {
  const auto door = GetUsedDoorField();
  return door ? door->GetID() : 0;
}

bool TFigure::CanMove() const { return IsInBuilding() && TFigureBase::CanMove(); }

int TFigure::IsVisible() const {
  const auto room = GetInRoomField();
  if (room && room->ShowsOccupants()) return 1;
  return IsInBuilding() || IsChangingRoom() ? 1 : 0;
}

bool TFigure::HasKeyForRoom(const RoomBasePtr& room) const {
  if (hasMasterKey || playerID == 0) return true;
  if (!room) return false;
  if (room->GetName() == u"boss" || room->GetOwner() == 0) return true;
  return room->GetOwner() == playerID;
}

void TFigure::SetInRoom(const RoomBasePtr& room) {
  if (room && !room->isOccupant(Self<TFigure>())) room->addOccupant(Self<TFigure>());
  SetFromRoom(GetInRoomField());
  SetInRoomField(room);
  Announce(u"figure.SetInRoom", Value(room));
}

int32_t TFigure::EnterLocation(const ObjectPtr& location, bool forceEnter) {
  if (auto door = std::dynamic_pointer_cast<TRoomDoor>(location)) {
    EnterRoom(door, nullptr, forceEnter);
  } else if (auto room = std::dynamic_pointer_cast<TRoomBase>(location)) {
    EnterRoom(nullptr, room, forceEnter);
  }
  return 0;
}

bool TFigure::EnterRoom(const std::shared_ptr<TRoomDoorBase>& door, const RoomBasePtr& room,
                        bool forceEnter) {
  if (IsChangingRoom()) return true;
  RoomBasePtr targetRoom = room;
  std::shared_ptr<TRoomDoorBase> targetDoor = door;
  if (!targetRoom && targetDoor) targetRoom = RoomOfDoor(targetDoor);
  if (!targetDoor && targetRoom)
    targetDoor = GetRoomDoorBaseCollection().GetFirstByRoomID(targetRoom->GetID());
  if (!targetRoom || !targetDoor) return false;
  if (targetRoom->isOccupant(Self<TFigure>()) || GetInRoomField() == targetRoom) return true;
  auto data = DoorData(targetDoor);
  data->Add(Value(u"room"), Value(targetRoom));
  AnnounceToRoom(u"figure.onEnterRoom", data, targetRoom);
  if (!TryEnterRoom(targetDoor, targetRoom, forceEnter)) return false;
  BeginEnterRoom(targetDoor, targetRoom);
  return true;
}

bool TFigure::TryEnterRoom(const std::shared_ptr<TRoomDoorBase>& door, const RoomBasePtr& room,
                           bool forceEnter) {
  if (!room) return false;
  if (room->IsBlocked()) return FailEnterRoom(room, door, REASON_BLOCKED);
  if (CanEnterRoom(room) || forceEnter)
    return !AnnounceToRoom(u"figure.onTryEnterRoom", DoorData(door), room)->isVeto();
  return FailEnterRoom(room, door, HasKeyForRoom(room) ? REASON_INUSE : REASON_LOCKED);
}

void TFigure::StartChangingRoom(const RoomBasePtr& room) {
  changingRoomBuildingTimeStart = BuildingNowMs();
  changingRoomBuildingTimeEnd = changingRoomBuildingTimeStart + changingRoomTime;
  changingRoomRealTimeStart = Time::GetTimeGone();
  changingRoomRealTimeEnd = changingRoomRealTimeStart + changingRoomTime;
  fadeOnChangingRoom = room && room->ShowsOccupants() ? 0 : 1;
}

bool TFigure::BeginEnterRoom(const std::shared_ptr<TRoomDoorBase>& door, const RoomBasePtr& room) {
  StartChangingRoom(room);
  currentAction = ACTION_ENTERING;
  WaitEnterTimer = -1;
  const auto self = Self<TFigure>();
  if (room && playerID != 0 && room->GetOwner() == playerID && room->HasOccupant()) {
    // A copy: a kicked figure takes itself off the list.
    for (const Value& occupant : room->occupants->ToVector()) {
      const auto figure = occupant.As<TFigureBase>();
      if (figure && figure != self && figure->playerID != 0 && figure->playerID != playerID) {
        figure->KickOutOfRoom(self);
      }
    }
  }
  SetInRoom(room);
  if (room) room->BeginEnter(door, self, changingRoomTime);
  Announce(u"figure.onBeginEnterRoom", Value(room));
  return true;
}

bool TFigure::FinishEnterRoom() {
  const ObjectPtr targetObject = GetTargetObject();
  const auto door = std::dynamic_pointer_cast<TRoomDoorBase>(targetObject);
  if (std::dynamic_pointer_cast<TVec2D>(targetObject)) {
    GetConsole().WriteLine(u"Send To Offscreen while entering a door!!!");
  }
  RoomBasePtr room = RoomOfDoor(door);
  if (door && !room) GetConsole().WriteLine(u"FinishEnterRoom : NO ROOM");
  if (!room) room = GetInRoomField();
  SetUsedDoorField(door);
  currentAction = ACTION_IDLE;
  changingRoomBuildingTimeStart = -1;
  changingRoomRealTimeStart = -1;
  ReachTargetStep2();
  if (room) room->FinishEnter(Self<TFigure>());
  auto data = DoorData(door);
  data->Add(Value(u"room"), Value(room));
  AnnounceToRoom(u"figure.onFinishEnterRoom", data, room);
  return true;
}

bool TFigure::FailEnterRoom(const RoomBasePtr& room, const std::shared_ptr<TRoomDoorBase>& door,
                            StringView reason) {
  auto data = DoorData(door);
  data->AddString(Value(u"reason"), String(reason));
  AnnounceToRoom(u"figure.onFailEnterRoom", data, room);
  currentAction = ACTION_IDLE;
  WaitEnterTimer = -1;
  changingRoomBuildingTimeStart = -1;
  changingRoomRealTimeStart = -1;
  SetInRoom(nullptr);
  ReachTargetStep2();
  return false;
}

bool TFigure::CanEnterRoom(const RoomBasePtr& room) const {
  return room && HasKeyForRoom(room) &&
         room->CanEntityEnter(std::const_pointer_cast<TFigure>(Self<TFigure>()));
}

bool TFigure::LeaveRoom(bool forceLeave) {
  const auto room = GetInRoomField();
  if (!room || IsLeavingRoom()) return true;
  Announce(u"figure.onLeaveRoom", Value(room));
  const auto targetDoor = std::dynamic_pointer_cast<TRoomDoorBase>(GetTargetObject());
  if (targetDoor && targetDoor->roomID == room->GetID()) {
    TLogger::Log(u"TFigure.LeaveRoom",
                 u"Removing current target of \"" + name +
                     u"\" as we are already leaving that room (eg. got kicked?).",
                 LOG_DEBUG);
    RemoveCurrentTarget();
  }
  if (!forceLeave && !CanLeaveRoom(room)) return false;
  if (!TryLeaveRoom(forceLeave)) return false;
  if (forceLeave) AnnounceToRoom(u"figure.onForcefullyLeaveRoom", DoorData(GetUsedDoorField()), room);
  BeginLeaveRoom();
  return true;
}

bool TFigure::TryLeaveRoom(bool) {
  return !AnnounceToRoom(u"figure.onTryLeaveRoom", DoorData(GetUsedDoorField()), GetInRoomField())->isVeto();
}

bool TFigure::BeginLeaveRoom() {
  const auto room = GetInRoomField();
  StartChangingRoom(room);
  currentAction = ACTION_LEAVING;
  if (room) room->BeginLeave(GetUsedDoorField(), Self<TFigure>(), changingRoomTime);
  Announce(u"figure.onBeginLeaveRoom", Value(room));
  return true;
}

int32_t TFigure::FinishLeaveRoom() {
  const auto room = GetInRoomField();
  SetInRoom(nullptr);
  SetUsedDoorField(nullptr);
  currentAction = ACTION_IDLE;
  WaitLeavingTimer = BuildingNowMs() + WaitEnterLeavingTime;
  if (room) room->FinishLeave(Self<TFigure>());
  Announce(u"figure.onFinishLeaveRoom", Value(room));
  return 0;
}

bool TFigure::CanLeaveRoom(const RoomBasePtr& room) const {
  return !room || room->CanEntityLeave(std::const_pointer_cast<TFigure>(Self<TFigure>()));
}

int32_t TFigure::KickOutOfRoom(const std::shared_ptr<TFigureBase>& kicker) {
  const auto room = GetInRoomField();
  if (!room || kicker.get() == this) return 0;
  auto door = GetUsedDoorField();
  if (!door) door = GetRoomDoorBaseCollection().GetMainDoorToRoom(room->GetID());
  const String where = u" out of room: " + room->GetDescription(1, false);
  TLogger::Log(u"TFigure.KickFigureOutOfRoom()",
               kicker ? kicker->name + u" kicks " + name + where : name + u" gets kicked" + where, LOG_DEBUG);
  if (const auto roomDoor = std::dynamic_pointer_cast<TRoomDoor>(door)) {
    roomDoor->GetSoundSource()->PlayRandomSfx(u"kick_figure");
  }
  auto data = DoorData(door);
  data->Add(Value(u"figure"), Value(Self<TFigure>()));
  TEventSimple::Create(u"room.kickFigure", data, Value(room))->Trigger();
  LeaveRoom(true);
  return 1;
}

void TFigure::FixBrokenEnterLeavingStates() {
  if (!IsEnteringRoom() || GetInRoomField()) return;
  if (WaitEnterTimer <= 0 || WaitEnterTimer + 5000 >= BuildingNowMs()) return;
  GetConsole().WriteLine(u"FIX: figure \"" + name + u"\" forcefully enter room again.");
  currentReachTargetStep = 0;
  currentAction = 0;
  if (const auto room = RoomOfDoor(std::dynamic_pointer_cast<TRoomDoorBase>(GetTargetObject()))) {
    room->removeOccupant(Self<TFigure>());
  }
}

void TFigure::Update() {
  if (IsChangingRoom() &&
      (BuildingNowMs() > changingRoomBuildingTimeEnd || Time::GetTimeGone() > changingRoomRealTimeEnd)) {
    if (IsEnteringRoom()) {
      FinishEnterRoom();
    } else if (IsLeavingRoom()) {
      FinishLeaveRoom();
    } else {
      GetConsole().WriteLine(u"UNKNOWN ROOM CHANGE ACTIONSTATE");
    }
  }
  FixBrokenEnterLeavingStates();
  TFigureBase::Update();
}

std::shared_ptr<TEventSimple> TFigure::AnnounceToRoom(StringView trigger, const std::shared_ptr<TData>& data,
                                                      const RoomBasePtr& room) {
  auto event = TEventSimple::Create(trigger, data, Value(Self<TFigure>()), Value(room));
  event->Trigger();
  return event;
}

void InitModuleFigure() {
  ZEVRA_INIT_ONCE();
  InitModuleFigureBase();
  InitModuleBuildingBase();
  InitModuleBuildingSound();
  InitModuleRoom();
  InitModuleRoomDoor();
  InitModuleTime();
  constexpr StringView kNoSave = u"nosave";
  using F = TFigure;
  RegisterType<F>()
      .Meta(u"_exposeToLua=\"selected\"")
      .Field(u"fadeOnChangingRoom", &F::fadeOnChangingRoom)
      .Field(u"usedDoor", &F::GetUsedDoorField, &F::SetUsedDoorField)
      .Field(u"fromRoom", &F::GetFromRoom, &F::SetFromRoom)
      .Field(u"inRoom", &F::GetInRoomField, &F::SetInRoomField)
      .Field(u"SyncTimer", &F::SyncTimer)
      .Field(u"_soundSource", &F::_soundSource, kNoSave)
      .Field(u"useAbsolutePosition", &F::useAbsolutePosition)
      .Method(u"GetSoundSource", &F::GetSoundSource)
      .Method(u"HasKeyForRoom", &F::HasKeyForRoom)
      .Method(u"SetInRoom", &F::SetInRoom)
      .Method(u"EnterRoom", &F::EnterRoom)
      .Method(u"TryEnterRoom", &F::TryEnterRoom)
      .Method(u"BeginEnterRoom", &F::BeginEnterRoom)
      .Method(u"FinishEnterRoom", &F::FinishEnterRoom)
      .Method(u"FailEnterRoom", &F::FailEnterRoom)
      .Method(u"CanEnterRoom", &F::CanEnterRoom)
      .Method(u"TryLeaveRoom", &F::TryLeaveRoom)
      .Method(u"BeginLeaveRoom", &F::BeginLeaveRoom)
      .Method(u"FinishLeaveRoom", &F::FinishLeaveRoom)
      .Method(u"CanLeaveRoom", &F::CanLeaveRoom)
      .Method(u"FixBrokenEnterLeavingStates", &F::FixBrokenEnterLeavingStates)
      .Method(u"GetFloor", &F::GetFloor)
      .Method(u"Draw", &F::Draw)
      .Method(u"FigureMovement", &F::FigureMovement)
      .Method(u"onLoad", &F::onLoad)
      .Method(u"IsChangingRoom", &F::IsChangingRoom)
      .Method(u"IsEnteringRoom", &F::IsEnteringRoom)
      .Method(u"IsLeavingRoom", &F::IsLeavingRoom)
      .Method(u"IsInBuilding", &F::IsInBuilding)
      .Method(u"IsInRoom", &F::IsInRoom)
      .Method(u"GetInRoom", &F::GetInRoom)
      .Method(u"GetInRoomID", &F::GetInRoomID)
      .Method(u"GetUsedDoor", &F::GetUsedDoor)
      .Method(u"GetUsedDoorID", &F::GetUsedDoorID)
      .Method(u"CanMove", &F::CanMove)
      .Method(u"IsVisible", &F::IsVisible)
      .Method(u"EnterLocation", &F::EnterLocation)
      .Method(u"LeaveRoom", &F::LeaveRoom)
      .Method(u"KickOutOfRoom", &F::KickOutOfRoom)
      .Method(u"Update", &F::Update);
  InstallLink<BuildingLink>([](BuildingLink& link) {
    link.GetFromRoom = [](const FigurePtr& object) -> RoomPtr {
      const auto figure = std::dynamic_pointer_cast<TFigure>(object);
      return figure ? figure->GetFromRoom() : nullptr;
    };
  });
}
