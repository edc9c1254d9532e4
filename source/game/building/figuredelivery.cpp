/*
 * Drives figures that carry out a job in a room of the building and then leave it again.
 * UpdateCustom is the motor: it takes the next due room from a queue, sends the figure to the
 * roomboard first and then to the room found there, and ends each stay in a room by timer. The
 * enter callbacks feed it through shared state: the try counter, the roomboard mark and
 * deliveryDone. Two figures build on this: one places a bomb, the other keeps its own list of
 * licences to confiscate and starts a delivery from it when it is offscreen and idle.
 */
#include "game/building/figuredelivery.h"

#include "Qelt/core/eventmanager.h"
#include "Qelt/core/logger.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/text.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/playerbase.h"
#include "game/base/worldtime.h"
#include "game/building/buildingevents.h"
#include "game/building/roomboard.h"
#include "game/building/roomdoor.h"
#include "game/content/programmelicencecollection.h"
#include "game/programming/playerprogrammecollection.h"
#include "game/programming/programmeplan.h"

namespace {

// clang-format off
constexpr int32_t kTryIntervalMs      = 5000;
constexpr int32_t kTryRandomMaxMs     = 2500;
constexpr int32_t kStayMs             = 7500;
constexpr int32_t kStayRandomMaxMs    = 5000;
constexpr int32_t kTerroristStayMs    = 1500;
constexpr int32_t kPatientTryCountMax = 15;
// Seconds of world time, unlike the millisecond values above.
constexpr double  kLongestBlockWait   = 600;
// clang-format on

double WorldSeconds() { return GetWorldTime().GetTimeGone(); }

// The room's name, with " #" + owner for a room owned by somebody other than 0; "unknown" for none.
String RoomLabel(const RoomBasePtr& room) {
  if (!room) return u"unknown";
  String label = room->GetName();
  if (room->GetOwner() != 0) label += u" #" + IntToText(room->GetOwner());
  return label;
}

String RoomName(const RoomBasePtr& room) { return room ? room->GetName() : String(u"unknown"); }

// A delayTime in params wins over the one in data, even when it is 0: params 0 with data 30 gives
// 0, so no delay.
int64_t DelayTime(const std::shared_ptr<TData>& params, const std::shared_ptr<TData>& data) {
  if (params && params->Has(u"delayTime")) return params->GetInt(u"delayTime", 0);
  return data ? data->GetInt(u"delayTime", 0) : 0;
}

}  // namespace

// ---- TFigureDeliveryBoy ----------------------------------------------------------------------

TFigureDeliveryBoy::TFigureDeliveryBoy() {
  enterRoomTryTimer->Init(kTryIntervalMs, 0, 0, kTryRandomMaxMs);
  nextActionTimer->Init(kStayMs, 0, 0, kStayRandomMaxMs);
}

void TFigureDeliveryBoy::Log(StringView text) {
  TLogger::Log(u"TFigureDeliveryBoy", text, LOG_DEBUG | LOG_AI);
}

int32_t TFigureDeliveryBoy::SendFigureToRoom(const std::shared_ptr<TGameModifierBase>& modifier,
                                             const std::shared_ptr<TData>& params) {
  const std::shared_ptr<TData> data = modifier ? modifier->GetData() : nullptr;
  if (!data) return 0;
  auto figure = data->Get(u"figure").As<TFigureDeliveryBoy>();
  auto room = data->Get(u"room").As<TRoomBase>();
  if (!figure || !room) return 0;
  // -1 marks a job without delay, which UpdateCustom finds due at any world time from 0 on. With a
  // delay the due time is absolute: at world second 1000 a delay of 60 gives 1060.
  int64_t time = -1;
  if (const int64_t delay = DelayTime(params, data); delay > 0)
    time = static_cast<int64_t>(WorldSeconds() + static_cast<double>(delay));
  figure->AddDeliverToRoom(room, time);
  return 1;
}

// The two lists run in parallel, one index being one job, so they must grow and shrink together.
// UpdateCustom looks at the front entry alone: a job due at 1060 holds back a later added one with
// -1.
void TFigureDeliveryBoy::AddDeliverToRoom(const RoomBasePtr& room, int64_t time) {
  scheduledDeliverRooms.push_back(room);
  scheduledDeliverTime.push_back(time);
}

// Starts a new job from the beginning, roomboard visit included. With keepCurrent false an
// unfinished job goes back to the front of the queue with time -1, so it is the next to be taken;
// with true it is replaced without being queued.
void TFigureDeliveryBoy::SetDeliverToRoom(const RoomBasePtr& room, bool keepCurrent) {
  if (const RoomBasePtr current = GetDeliverToRoom(); current && !keepCurrent) {
    scheduledDeliverRooms.insert(scheduledDeliverRooms.begin(), current);
    scheduledDeliverTime.insert(scheduledDeliverTime.begin(), -1);
  }
  checkedRoomboard = 0;
  deliveryDone = 0;
  deliverToRoom_ = room;
  intentedDeliverToRoom_ = room;
  enterRoomTryCount = 0;
  enterRoomTryTimer->reset();
}

bool TFigureDeliveryBoy::BeginEnterRoom(const std::shared_ptr<TRoomDoorBase>& door, const RoomBasePtr& room) {
  const bool result = TFigure::BeginEnterRoom(door, room);
  // The stay is counted from the beginning of the entry, whatever the base class answered.
  nextActionTimer->reset();
  return result;
}

// Runs for the roomboard as well as for the delivery room. Only the room held as the delivery
// target sets deliveryDone. The try counter starts again at 0, so failures on the way to the board
// don't count against the room.
bool TFigureDeliveryBoy::FinishEnterRoom() {
  const bool result = TFigure::FinishEnterRoom();
  const RoomBasePtr target = GetDeliverToRoom();
  if (target && GetInRoom() == target) deliveryDone = 1;
  enterRoomTryCount = 0;
  enterRoomTryTimer->reset();
  checkedRoomboard = 1;
  return result;
}

// A locked room or a long block ends the job at once; other failures count as one try and restart
// the pause before the next. With blockedUntil 5000, a failure at world second 4300 leaves 700 and
// aborts, while at 4400 the remaining 600 is not above the limit and he tries again.
bool TFigureDeliveryBoy::FailEnterRoom(const RoomBasePtr& room, const std::shared_ptr<TRoomDoorBase>& door,
                                       StringView reason) {
  const bool result = TFigure::FailEnterRoom(room, door, reason);
  if (reason == REASON_LOCKED) {
    AbortJob(u"Delivery failed: room locked. " + name + u" is returning back home.");
  } else if (reason == REASON_BLOCKED && room && room->blockedUntil - WorldSeconds() > kLongestBlockWait) {
    AbortJob(u"Delivery failed: room blocked for longer than 600s. " + name + u" is returning back home.");
  } else {
    ++enterRoomTryCount;
    enterRoomTryTimer->reset();
  }
  return result;
}

void TFigureDeliveryBoy::AbortJob(StringView logLine) {
  Log(logLine);
  // Set although nothing was delivered: it keeps UpdateCustom from calling UpdateOpenJob until
  // SetDeliverToRoom clears it.
  deliveryDone = 1;
  // A job that ended without effect is over: the next queued one may start.
  deliverToRoom_.reset();
  intentedDeliverToRoom_.reset();
  SendToOffscreen(false);
}

// The order matters: a job taken from the queue clears deliveryDone, so the check below can
// already send the figure off in the same update.
int32_t TFigureDeliveryBoy::UpdateCustom() {
  if (!GetDeliverToRoom() && !GetTarget()) {
    if (!IsOffscreen()) SendToOffscreen(false);
    if (!scheduledDeliverRooms.empty() && !scheduledDeliverTime.empty() &&
        static_cast<double>(scheduledDeliverTime.front()) < WorldSeconds()) {
      // The queue holds rooms weakly. The entry is dropped before the room is tested, so a room
      // that no longer exists costs one entry and the following one is looked at in a later
      // update.
      const RoomBasePtr next = scheduledDeliverRooms.front().lock();
      scheduledDeliverRooms.erase(scheduledDeliverRooms.begin());
      scheduledDeliverTime.erase(scheduledDeliverTime.begin());
      if (next) {
        Log(name + u" delivers to next scheduled room: " + next->GetName() + u".");
        SetDeliverToRoom(next, false);
      }
    }
  }
  if (!deliveryDone && IsIdling()) UpdateOpenJob();
  // Ends every stay, the one at the roomboard too, where deliveryDone is normally still 0 and he
  // just leaves. FinishDelivery must run before the rooms are cleared and before LeaveRoom,
  // because the derived figures read the delivery room or the room they are in.
  if (GetInRoom() && nextActionTimer->isExpired()) {
    nextActionTimer->reset();
    if (deliveryDone) {
      FinishDelivery();
      deliverToRoom_.reset();
      intentedDeliverToRoom_.reset();
    }
    LeaveRoom(false);
  }
  return 0;
}

void TFigureDeliveryBoy::UpdateOpenJob() {
  // A maximum of 0 or less means no limit. With 15 the job is given up after the 16th failure in a
  // row, since 15 is not yet above the maximum.
  if (enterRoomTryCount > 0 && enterRoomTryCountMax > 0 && enterRoomTryCount > enterRoomTryCountMax) {
    AbortJob(name + u" cannot enter a room, Aborting the job, going home.");
    return;
  }
  // A failed entry is tried again once the pause is over.
  const bool retrying = enterRoomTryCount > 0;
  // The first attempt has no pause; only a repeated one waits for the timer that FailEnterRoom
  // restarted.
  if (retrying && (!enterRoomTryTimer->isExpired() || IsWaitingToEnter())) return;
  if (!checkedRoomboard) {
    const auto boardDoor = TRoomDoor::GetByDetails(u"roomboard", 0, -1);
    if (!boardDoor) {
      AbortJob(name + u" cannot find the roomboard, Aborting the job, going home.");
      return;
    }
    Log(name + (retrying ? u" is trying again to enter roomboard" : u" is sent to roomboard"));
    SendToDoor(boardDoor, false);
    return;
  }
  SendToRoomFromBoard();
}

void TFigureDeliveryBoy::SendToRoomFromBoard() {
  // The board is read for the room he was sent to, so that a retry after a failed entry reads
  // the same place again.
  const RoomBasePtr intended = GetIntentedDeliverToRoom();
  // Two lookups turn the intended room into the real one: first its sign, then the sign whose
  // original place is where that one hangs now. If the sign of room A hangs at the original place
  // of B's sign, he goes to B's door. A missing intended room, sign or door leaves room null and
  // aborts the job.
  TRoomBoard& board = GetRoomBoard();
  const RoomBoardSignPtr sign = intended ? board.GetFirstSignByRoom(intended->GetID()) : nullptr;
  const RoomBoardSignPtr target = sign ? board.GetSignByOriginalXY(static_cast<int32_t>(sign->rect->GetX()),
                                                                   static_cast<int32_t>(sign->rect->GetY()))
                                       : nullptr;
  const RoomBasePtr room = target && target->door ? GetRoomBase(target->door->roomID) : nullptr;
  if (!room) {
    AbortJob(name + u" cannot send to a room, sign of target over empty room slot (intended room: " +
             RoomName(intended) + u")");
    return;
  }
  // From here on this is the room FinishEnterRoom compares with; the intended room stays
  // unchanged.
  deliverToRoom_ = room;
  Log(name + u" is sent to room " + RoomLabel(room) + u" (intended room: " + RoomLabel(intended) + u")");
  SendToDoor(target->door, false);
}

// ---- TFigureTerrorist ------------------------------------------------------------------------

TFigureTerrorist::TFigureTerrorist() {
  // Replaces the stay set by the base constructor: 1500 instead of 7500, with the same random
  // value.
  nextActionTimer->Init(kTerroristStayMs, 0, 0, kStayRandomMaxMs);
  enterRoomTryCountMax = kPatientTryCountMax;
}

// The bomb goes to the room read from the roomboard, which may differ from the intended one. After
// an aborted job there is no delivery room and he only leaves.
void TFigureTerrorist::FinishDelivery() {
  if (const RoomBasePtr room = GetDeliverToRoom()) room->PlaceBomb();
  SendToOffscreen(false);
}

// Floor 4 gives 0, floor 5 gives 2; a negative odd floor also gives 2, as its remainder is -1.
int32_t TFigureTerrorist::GetGreetingTypeForFigure(const std::shared_ptr<TFigure>&) {
  return GetFloor() % 2 == 0 ? 0 : 2;
}

bool TFigureTerrorist::IsAcceptingEntityInSameRoom(const std::shared_ptr<TEntity>& entity,
                                                   const std::shared_ptr<TRoomBase>& room) const {
  // Comes first, so once inside a room he accepts nobody, not even in a fake room.
  if (GetInRoom()) return false;
  if (room && room->HasFlag(ZVRRoomFlag::FAKE_ROOM)) return true;
  return TFigureDeliveryBoy::IsAcceptingEntityInSameRoom(entity, room);
}

// ---- TFigureMarshal --------------------------------------------------------------------------

TFigureMarshal::TFigureMarshal() { enterRoomTryCountMax = kPatientTryCountMax; }

// The result is 0 in every case, so a caller cannot tell from it whether a job was added. The
// owner -1 lets AddConfiscationJob ask the licence.
int32_t TFigureMarshal::CreateConfiscationJob(const std::shared_ptr<TData>& data,
                                              const std::shared_ptr<TData>&) {
  if (!data) return 0;
  auto figure = data->Get(u"figure").As<TFigureMarshal>();
  const String guid = data->GetString(u"confiscateProgrammeLicenceGUID", String());
  if (figure && !guid.empty()) figure->AddConfiscationJob(guid, -1);
  return 0;
}

// Returns 1 only when a job was stored. A licence with a parent is replaced by that parent, one
// level up, and an owner of -1 is then read from the replacement; an owner that is no player
// rejects the job.
int32_t TFigureMarshal::AddConfiscationJob(StringView guid, int32_t owner) {
  TProgrammeLicenceCollection& licences = GetProgrammeLicenceCollection();
  ProgrammeLicencePtr licence = licences.GetByGUID(guid);
  if (licence && !licence->parentLicenceGUID.empty())
    licence = licences.GetByGUID(licence->parentLicenceGUID);
  if (!licence) {
    TLogger::Log(u"AddConfiscationJob()", u"invalid licence " + String(guid), LOG_DEBUG);
    return 0;
  }
  if (owner == -1) owner = licence->GetOwner();
  if (!GetPlayerBaseCollection().IsPlayer(owner)) return 0;
  confiscateProgammeLicenceGUID.push_back(licence->GetGUID());
  confiscateProgammeLicenceFromOwner.push_back(owner);
  return 1;
}

// Drops the front of both lists so that GUID and owner stay paired; does nothing on empty lists.
void TFigureMarshal::RemoveCurrentConfiscationJob() {
  if (!confiscateProgammeLicenceGUID.empty())
    confiscateProgammeLicenceGUID.erase(confiscateProgammeLicenceGUID.begin());
  if (!confiscateProgammeLicenceFromOwner.empty())
    confiscateProgammeLicenceFromOwner.erase(confiscateProgammeLicenceFromOwner.begin());
}

String TFigureMarshal::GetConfiscateProgrammeLicenceGUID() const {
  return confiscateProgammeLicenceGUID.empty() ? String() : confiscateProgammeLicenceGUID.front();
}

// -1 when no job is waiting.
int32_t TFigureMarshal::GetConfiscateProgrammeLicenceFromOwner() const {
  return confiscateProgammeLicenceFromOwner.empty() ? -1 : confiscateProgammeLicenceFromOwner.front();
}

// Cuts at the first dot so that suffixes replace each other instead of piling up: "figure.letter"
// gives "figure". A name without a dot, or starting with one, is returned whole.
String TFigureMarshal::GetBaseSpriteName() const {
  const String spriteName = sprite ? sprite->GetName() : String();
  const auto dot = spriteName.find(u'.');
  if (dot == String::npos || dot == 0) return spriteName;
  return spriteName.substr(0, dot);
}

void TFigureMarshal::SetSpriteSuffix(StringView suffix) {
  // Without a sprite of that name in the registry the current one stays.
  if (SpritePtr next = GetSpriteFromRegistry(GetBaseSpriteName() + String(suffix))) sprite = next;
}

// The job stays at the front of the list while it is carried out; FinishDelivery or AbortJob
// removes it. An entry with an empty GUID is thrown away here, and the next one gets its turn on a
// later call.
int32_t TFigureMarshal::StartNextConfiscationJob() {
  if (!HasNextConfiscationJob()) return 0;
  if (GetConfiscateProgrammeLicenceGUID().empty()) {
    RemoveCurrentConfiscationJob();
    return 0;
  }
  SetSpriteSuffix(u".letter");
  SetDeliverToRoom(
      TRoomBaseCollection::GetFirstByDetails(u"archive", GetConfiscateProgrammeLicenceFromOwner()), false);
  return 1;
}

void TFigureMarshal::AbortJob(StringView logLine) {
  TFigureDeliveryBoy::AbortJob(logLine);
  // Without this the same job would start again as soon as he is offscreen and idle.
  RemoveCurrentConfiscationJob();
}

// Works on the archive he is actually in, not on the owner stored with the job: if the roomboard
// led him to another player's archive, that player loses a licence, a random one if the wanted one
// is not there.
void TFigureMarshal::FinishDelivery() {
  const RoomBasePtr room = GetInRoom();
  const int32_t owner = room ? room->GetOwner() : -1;
  // The player test must stay first: without a room the owner is -1, which is no player, and the
  // room pointer is not read.
  if (!GetPlayerBaseCollection().IsPlayer(owner) || room->GetName() != u"archive") {
    RemoveCurrentConfiscationJob();
    SendToOffscreen(false);
    return;
  }
  const PlayerProgrammeCollectionPtr collection = GetPlayerProgrammeCollection(owner);
  // Leaves the job in the list, as the return further down does; UpdateCustom then clears the
  // delivery room and makes him leave.
  if (!collection) return;
  const String targetGUID = GetConfiscateProgrammeLicenceGUID();
  ProgrammeLicencePtr licence = collection->GetProgrammeLicenceByGUID(targetGUID);
  if (!licence) licence = collection->GetRandomProgrammeLicence();
  // Nothing to take: the job stays for a later visit.
  if (!licence) return;
  collection->RemoveProgrammeLicence(licence, false);
  // The owner's planned broadcasts of it go too, the one running now included.
  if (const auto plan = GetPlayerProgrammePlan(owner)) plan->RemoveProgrammeInstancesByLicence(licence, true);
  // Both GUIDs are sent because they differ when a random licence was taken. The event follows the
  // removal, so listeners find the licence already gone from the collection.
  auto data = TData::Create();
  data->Add(u"targetProgrammeGUID", targetGUID);
  data->Add(u"confiscatedProgrammeGUID", licence->GetGUID());
  TEventSimple::Create(PublicAuthoritiesEvent::kOnConfiscateProgrammeLicence, data, Value(),
                       Value(GetPlayerBase(owner)))
      ->Trigger();
  SetSpriteSuffix(u".box");
  RemoveCurrentConfiscationJob();
  SendToOffscreen(false);
}

int32_t TFigureMarshal::UpdateCustom() {
  // Comes before the base update, which can then send him to the roomboard in the same update.
  if (IsOffscreen() && IsIdling()) StartNextConfiscationJob();
  return TFigureDeliveryBoy::UpdateCustom();
}

bool TFigureMarshal::IsAcceptingEntityInSameRoom(const std::shared_ptr<TEntity>& entity,
                                                 const std::shared_ptr<TRoomBase>& room) const {
  if (GetInRoom()) return false;
  // The opposite of TFigureTerrorist, which accepts everybody in a fake room.
  if (room && room->HasFlag(ZVRRoomFlag::FAKE_ROOM)) return false;
  return TFigureDeliveryBoy::IsAcceptingEntityInSameRoom(entity, room);
}

void InitModuleFigureDelivery() {
  ZEVRA_INIT_ONCE();
  InitModuleFigure();
  InitModuleRoomBoard();
  InitModuleRoomDoor();
  InitModuleGameModifier();
  InitModuleWorldTime();
  InitModulePlayerProgrammeCollection();
  InitModuleProgrammePlan();
  InitModuleProgrammeLicenceCollection();
  using D = TFigureDeliveryBoy;
  // Of the entries below, only HasToDeliver carries this tag.
  constexpr StringView kScript = u"_exposeToLua";
  RegisterType<D>()
      .Field(u"checkedRoomboard", &D::checkedRoomboard)
      .Field(u"deliveryDone", &D::deliveryDone)
      .Field(u"enterRoomTryCount", &D::enterRoomTryCount)
      .Field(u"enterRoomTryCountMax", &D::enterRoomTryCountMax)
      .Field(u"enterRoomTryTimer", &D::enterRoomTryTimer)
      .Field(u"nextActionTimer", &D::nextActionTimer)
      .Function(u"SendFigureToRoom", &D::SendFigureToRoom)
      .Method(u"AddDeliverToRoom", &D::AddDeliverToRoom)
      .Method(u"SetDeliverToRoom", &D::SetDeliverToRoom)
      .Method(u"HasToDeliver", &D::HasToDeliver, kScript)
      .Method(u"FinishDelivery", &D::FinishDelivery);
  RegisterType<TFigureTerrorist>();
  using M = TFigureMarshal;
  RegisterType<M>()
      .Function(u"CreateConfiscationJob", &M::CreateConfiscationJob)
      .Method(u"AddConfiscationJob", &M::AddConfiscationJob)
      .Method(u"HasNextConfiscationJob", &M::HasNextConfiscationJob)
      .Method(u"RemoveCurrentConfiscationJob", &M::RemoveCurrentConfiscationJob)
      .Method(u"GetConfiscateProgrammeLicenceGUID", &M::GetConfiscateProgrammeLicenceGUID)
      .Method(u"GetConfiscateProgrammeLicenceFromOwner", &M::GetConfiscateProgrammeLicenceFromOwner)
      .Method(u"GetBaseSpriteName", &M::GetBaseSpriteName)
      .Method(u"StartNextConfiscationJob", &M::StartNextConfiscationJob);
}
