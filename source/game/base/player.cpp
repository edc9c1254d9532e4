/*
 * Gives a channel's player its concrete behaviour and translates what walking figures do into
 * events about players. TPlayer keeps little itself: rooms, broadcasting, boss and news prices are
 * reached through link objects, money through the finance books of its player id.
 * TPlayerCollection::Initialize registers the static figure handlers; each finds the player behind
 * the sending figure, announces a player event or shows a tooltip, and calls the hook of a
 * computer player run on this machine. The suitcase request is shared by two paths: entering a
 * room arms or cancels it, and Update serves it once due. InitModulePlayer must run before the
 * types are used by their registered names.
 */
#include "game/base/player.h"

#include <algorithm>
#include <vector>

#include "Qelt/core/aibase.h"
#include "Qelt/core/time.h"
#include "Qelt/gfx/functions.h"
#include "Qelt/platform/console.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/baseevents.h"
#include "game/base/gameconstants.h"
#include "game/base/gameobject.h"
#include "game/base/listenerlinks.h"
#include "game/base/worldlinks.h"

namespace {

// The links of the listeners the last Initialize registered.
struct RelayState {
  ListenerLinks links;
};
// One state for the whole process, so a second Initialize finds the links of the first and Replace
// can drop them instead of relaying each event twice.
RelayState& Relays() { return SharedState<RelayState>::Get(); }

// The sender of a figure event when it is a walking figure that belongs to a player.
FigurePtr PlayerFigure(const TEventBase& event) {
  BuildingLink& building = GetBuildingLink();
  auto figure = event.GetSender().As<TSpriteEntity>();
  // The tests build on each other: the player id is asked only of a sprite entity that the
  // building knows as a figure. Id 0 marks a figure without a player.
  if (!figure || !building.IsFigure(figure) || building.GetFigurePlayerID(figure) == 0) return nullptr;
  return figure;
}

// The player of the figure sending the event, found by the figure's player id.
std::shared_ptr<TPlayer> PlayerOf(const TEventBase& event) {
  const FigurePtr figure = PlayerFigure(event);
  return figure ? GetPlayer(GetBuildingLink().GetFigurePlayerID(figure)) : nullptr;
}

// Gives null both for an empty value and for an object that is no room, so the handlers have a
// single case to check.
RoomPtr AsRoom(const Value& value) {
  auto room = value.As<TGameObject>();
  return room && GetBuildingLink().IsRoom(room) ? room : nullptr;
}

// Computer player hooks take a plain number, and 0 tells them that there is no room.
int RoomID(const RoomPtr& room) { return room ? room->id : 0; }

// The player's computer player when it runs on this machine, else null.
TAiBase* LocalAI(const TPlayer& player) { return player.IsLocalAI() ? player.playerAI.get() : nullptr; }

// Creates the event and triggers it at once, with the player as sender. Without a receiver the
// listeners get an empty value, without data a null pointer.
void Announce(StringView trigger, const std::shared_ptr<TPlayer>& player, const Value& receiver = Value(),
              const std::shared_ptr<TData>& data = nullptr) {
  TEventSimple::Create(trigger, data, Value(player), receiver)->Trigger();
}

// An event sent without data gets a fresh empty set here, so handlers can look up keys without a
// null check.
std::shared_ptr<TData> DataOf(const TEventBase& event) {
  auto data = event.GetData();
  return data ? data : TData::Create();
}

}  // namespace

// ---- TPlayer ----

void TPlayer::SetAIData(StringView key, const Value& value) { aiData->Add(Value(key), value); }

void TPlayer::SetAIStringData(StringView key, StringView text) { aiData->Add(Value(key), Value(text)); }

// The script is started before CallOnLoad, because the hook has to run in a script that is already
// up. Players without a local computer player skip both and go on to the figure.
int32_t TPlayer::onLoad(TEventBase& /*event*/) {
  if (TAiBase* ai = LocalAI(*this)) {
    ai->Start();
    ai->CallOnLoad();
  }
  // Graphics are reloaded only for a sprite that exists but has lost its sheet or the sheet's
  // image. A figure without any sprite is left alone.
  if (Figure && Figure->sprite && (!Figure->sprite->parent || !Figure->sprite->parent->image)) {
    GetBuildingLink().FigureOnLoad(Figure);
  }
  return 1;
}

ObjectPtr TPlayer::GetStationMap() { return GetBroadcastLink().GetStationMap(playerID); }

ObjectPtr TPlayer::GetPublicImage() { return GetBroadcastLink().GetPublicImage(playerID); }

ObjectPtr TPlayer::GetProgrammeCollection() { return GetBroadcastLink().GetProgrammeCollection(playerID); }

ObjectPtr TPlayer::GetProgrammePlan() { return GetBroadcastLink().GetProgrammePlan(playerID); }

int32_t TPlayer::GetMaxAudience() { return GetBroadcastLink().GetReach(GetStationMap()); }

// A player without a walking figure, or whose figure has no room it came from, gets false for the
// empty name and for every other name.
bool TPlayer::isComingFromRoom(StringView roomName) const {
  const FigurePtr figure = GetFigure();
  const RoomPtr from = figure ? GetBuildingLink().GetFromRoom(figure) : nullptr;
  if (roomName.empty()) return from != nullptr;
  return from && ToLowerText(GetBuildingLink().GetRoomName(from)) == ToLowerText(roomName);
}

// Reads today's book (-1). Without a book the interest is 0, and a value beyond the int32 range is
// held at its limit.
int32_t TPlayer::GetCreditInterest() const {
  const auto today = GetFinance(-1);
  return today ? SaturateToInt(today->GetCreditInterest()) : 0;
}

// The order counts. The player id must be set before RecolorFigure, which makes that id the
// colour's owner and paints the sprite named after it, "player2" for id 2. The figure gets its
// player id right after creation, since the relays ignore figures whose id is 0. The closing
// UpdateFigureBase(0) settles on the first model of the configured list.
std::shared_ptr<TPlayer> TPlayer::Create(int32_t playerID, StringView name, StringView channelName,
                                         const std::shared_ptr<TSprite>& sprite, float x, int32_t floor,
                                         float dx, const std::shared_ptr<TPlayerColor>& color,
                                         StringView figureName) {
  auto player = std::make_shared<TPlayer>();
  player->Name = String(name);
  player->playerID = playerID;
  if (color) color->SetOwner(playerID).AddToList();
  player->color = color;
  player->channelname = String(channelName);
  BuildingLink& building = GetBuildingLink();
  player->Figure = building.CreateFigure(figureName, sprite, x, floor, dx);
  if (player->Figure) building.SetFigurePlayerID(player->Figure, playerID);
  GetBossLink().CreateBoss(playerID);
  player->RecolorFigure(player->color);
  player->UpdateFigureBase(0);
  return player;
}

// Does nothing without a request or while its time lies ahead: a request for 5000 is refused at
// 4999 and served at 5000. Serving clears the flag, so the next Update does not return the
// licences again, and forgets the room, so the next room entered does not arm the request once
// more.
int32_t TPlayer::EmptyProgrammeSuitcaseIfNeeded() {
  const int64_t now = Time::GetTimeGone();
  if (!emptyProgrammeSuitcase || emptyProgrammeSuitcaseTime > now) return 0;
  GetBroadcastLink().ReaddProgrammeLicencesFromSuitcase(GetProgrammeCollection());
  emptyProgrammeSuitcase = 0;
  emptyProgrammeSuitcaseTime = now;
  emptyProgrammeSuitcaseFromRoom.clear();
  return 1;
}

// Takes the collection's active id as the controlling participant, so that id must be right before
// the call. The computer player is dropped.
void TPlayer::SetLocalHumanControlled() {
  playerAI = nullptr;
  playerControlledByID = GetPlayerBaseCollection().playerID;
  playerType = PLAYERTYPE_LOCAL_HUMAN;
}

// Leaves playerAI as it is; a computer player is attached by InitAI, and the two calls belong
// together. LocalAI needs both, the matching control and the object, before a hook is called.
void TPlayer::SetLocalAIControlled() {
  playerControlledByID = GetPlayerBaseCollection().playerID;
  playerType = PLAYERTYPE_LOCAL_AI;
}

// Keeps the playerAI object. LocalAI asks IsLocalAI first, so the pointer alone does not lead to
// hook calls.
void TPlayer::SetInactive() {
  playerControlledByID = GetPlayerBaseCollection().playerID;
  playerType = PLAYERTYPE_INACTIVE;
}

// The controlling participant is the id passed in, not the collection's active one, and any
// computer player held here is released.
void TPlayer::SetRemoteHumanControlled(int32_t remotePlayerID) {
  playerAI = nullptr;
  playerControlledByID = remotePlayerID;
  playerType = PLAYERTYPE_REMOTE_HUMAN;
}

void TPlayer::SetRemoteAiControlled(int32_t remotePlayerID) {
  playerAI = nullptr;
  playerControlledByID = remotePlayerID;
  playerType = PLAYERTYPE_REMOTE_AI;
}

// Replaces the computer player held so far; null just removes it. The player type is not touched,
// so SetLocalAIControlled has to set it.
void TPlayer::InitAI(const std::shared_ptr<TAiBase>& ai) {
  playerAI = ai;
  if (playerAI) playerAI->Start();
}

// Formats the book's own value instead of going through GetCredit, whose result is cut to the
// int32 range. A day without a book is shown as 0.
String TPlayer::GetCreditFormatted(int32_t day) const {
  const auto book = GetFinance(day);
  return TFunctions::convertValue(book ? static_cast<double>(book->GetCredit()) : 0.0, 2, 0, u",");
}

std::shared_ptr<TSpriteEntity> TPlayer::GetFigure() const {
  return Figure && GetBuildingLink().IsFigure(Figure) ? Figure : nullptr;
}

// Stricter than the base, which asks with whatever Figure holds: here the object must also count
// as a walking figure of the building.
bool TPlayer::IsInRoom(StringView roomName) const {
  const FigurePtr figure = GetFigure();
  return figure && GetBuildingLink().IsInRoom(figure, roomName);
}

// Each genre is charged at its day maximum, not at its current level. GetNewsAbonnementDaysMax may
// bring that maximum up to date while it is read, so asking for the fees can change the player's
// state. The sum runs in 64 bits and is cut to int32 only at the end.
int32_t TPlayer::GetTotalNewsAbonnementFees() {
  const NewsAgencyLink& agency = GetNewsAgencyLink();
  int64_t sum = 0;
  for (int32_t index = 0; index < NEWS_GENRES; ++index) {
    sum += agency.GetNewsAbonnementPrice(playerID, ZVRNewsGenre::GetAtIndex(index),
                                         GetNewsAbonnementDaysMax(index));
  }
  return SaturateToInt(sum);
}

void TPlayer::Update() {
  TPlayerBase::Update();
  EmptyProgrammeSuitcaseIfNeeded();
}

// The boss is told even when there is no figure to send, so the call counts as accepted either
// way.
void TPlayer::SendToBoss() {
  GetConsole().WriteLine(u"SendToBoss: remove figure control!");
  if (const FigurePtr figure = GetFigure()) GetBuildingLink().SendToRoomDoor(figure, u"boss", playerID);
  GetBossLink().InformPlayerAcceptedCall(playerID);
}

// The base decides whether anything changes; when it returns 0 no event goes out. The data holds
// the arguments as given: a level above the rules' maximum is stored as 0 by the base but reported
// as passed, so a listener that needs the stored level should ask GetNewsAbonnement.
int32_t TPlayer::SetNewsAbonnement(int32_t genre, int32_t level, int32_t sendToNetwork) {
  if (!TPlayerBase::SetNewsAbonnement(genre, level, sendToNetwork)) return 0;
  auto data = TData::Create();
  data->AddNumber(Value(u"genre"), genre).AddNumber(Value(u"level"), level);
  data->AddNumber(Value(u"sendToNetwork"), sendToNetwork);
  TEventSimple::Create(PlayerEvent::kSetNewsAbonnement, data, Value(Self<TPlayer>()))->Trigger();
  return 1;
}

// With a maximum of 500 and a credit of 200 this gives 300; with a credit of 600 the difference of
// -100 becomes 0. The 64-bit subtraction keeps extreme values from wrapping before they are cut.
int32_t TPlayer::GetCreditAvailable() const {
  const int64_t maximum = GetBossLink().GetCreditMaximum(playerID);
  return SaturateToInt(std::max<int64_t>(0, maximum - GetCredit(-1)));
}

String TPlayer::GetMoneyFormatted(int32_t day) const {
  const auto book = GetFinance(day);
  return TFunctions::convertValue(book ? static_cast<double>(book->GetMoney()) : 0.0, 2, 0, u",");
}

// A day without a book reads as 0, which callers cannot tell from a balance of 0.
int32_t TPlayer::GetMoney(int32_t day) const {
  const auto book = GetFinance(day);
  return book ? SaturateToInt(book->GetMoney()) : 0;
}

int32_t TPlayer::GetCredit(int32_t day) const {
  const auto book = GetFinance(day);
  return book ? SaturateToInt(book->GetCredit()) : 0;
}

// ---- TPlayerCollection ----

std::shared_ptr<TPlayerCollection> TPlayerCollection::GetInstance() {
  return InstanceSlot<TPlayerBaseCollection>::Upgrade<TPlayerCollection>();
}

// The base empties the collection first, then the links of an earlier run are exchanged for new
// ones. The handlers are static and fetch the collection for each event, so the links hold no
// pointer to this object.
void TPlayerCollection::Initialize() {
  TPlayerBaseCollection::Initialize();
  Relays().links.Replace({
      {FigureEvent::kOnFailEnterRoom, &OnFigureFailEnterRoom},
      {FigureEvent::kOnBeginEnterRoom, &OnFigureBeginEnterRoom},
      {FigureEvent::kOnFinishEnterRoom, &OnFigureFinishEnterRoom},
      {FigureEvent::kOnFinishLeaveRoom, &OnFigureFinishLeaveRoom},
      {FigureEvent::kOnReachTarget, &OnFigureReachTarget},
  });
}

// Hides entries that are plain TPlayerBase objects: they come back as null here, though the base's
// Get would return them.
std::shared_ptr<TPlayerBase> TPlayerCollection::Get(int32_t id) const { return GetPlayer(id); }

// Entry turns -1 into the active id and gives null outside the array, so the cast needs no range
// check of its own.
std::shared_ptr<TPlayer> TPlayerCollection::GetPlayer(int32_t id) const {
  return std::dynamic_pointer_cast<TPlayer>(Entry(id));
}

// Takes the id literally. With player 1 active, GetPlayer(-1) finds that player while IsPlayer(-1)
// is false.
bool TPlayerCollection::IsPlayer(int32_t id) const {
  return id >= 1 && id <= GetCount() && std::dynamic_pointer_cast<TPlayer>(players[id - 1]) != nullptr;
}

// Compares object identity, not player ids. Players without a figure are skipped, so a null
// argument matches nobody.
std::shared_ptr<TPlayer> TPlayerCollection::GetByFigure(const ObjectPtr& figure) const {
  for (const auto& entry : players) {
    auto player = std::dynamic_pointer_cast<TPlayer>(entry);
    if (player && player->Figure && player->Figure == figure) return player;
  }
  return nullptr;
}

// IsPlayer comes first because it guarantees that GetPlayer returns a player to call; the three
// remote and local computer tests below rely on the same order.
bool TPlayerCollection::IsHuman(int32_t id) const { return IsPlayer(id) && GetPlayer(id)->IsHuman(); }

// The id must equal the stored active id, so the shorthand -1 is not resolved. An active id whose
// entry is empty or no TPlayer gives false.
bool TPlayerCollection::IsLocalHuman(int32_t id) const {
  if (id != playerID) return false;
  const auto player = GetPlayer(id);
  return player && !player->IsLocalAI() && !player->IsRemoteAI();
}

bool TPlayerCollection::IsRemoteHuman(int32_t id) const {
  return IsPlayer(id) && GetPlayer(id)->IsRemoteHuman();
}

bool TPlayerCollection::IsRemoteAI(int32_t id) const { return IsPlayer(id) && GetPlayer(id)->IsRemoteAI(); }

bool TPlayerCollection::IsLocalAI(int32_t id) const { return IsPlayer(id) && GetPlayer(id)->IsLocalAI(); }

// Listeners hear of the reached target before the computer player does, and of the target before
// the room. A target that is missing, no door, or a door without a room ends the relay early but
// still returns 1, since the first event has gone out.
int TPlayerCollection::OnFigureReachTarget(TEventBase& event) {
  const auto player = PlayerOf(event);
  if (!player) return 0;
  BuildingLink& building = GetBuildingLink();
  const ObjectPtr& target = event.GetReceiver().Object();
  Announce(PlayerEvent::kOnReachTarget, player);
  TAiBase* ai = LocalAI(*player);
  // The script gets the object behind the figure target, not the wrapper that came as the
  // receiver.
  if (ai && target && building.IsFigureTarget(target))
    ai->CallOnReachTarget(building.GetTargetObject(target));
  if (!target || !building.IsDoor(target)) return 1;
  const RoomPtr room = building.GetDoorRoom(target);
  if (!room) return 1;
  Announce(PlayerEvent::kOnReachRoom, player, Value(room));
  if (ai) ai->CallOnReachRoom(room->id);
  return 1;
}

// Leaving is relayed even without a valid room: the event then carries an empty receiver and the
// hook gets room id 0.
int TPlayerCollection::OnFigureFinishLeaveRoom(TEventBase& event) {
  const auto player = PlayerOf(event);
  if (!player) return 0;
  const RoomPtr room = AsRoom(event.GetReceiver());
  Announce(PlayerEvent::kOnLeaveRoom, player, Value(room));
  if (TAiBase* ai = LocalAI(*player)) ai->CallOnLeaveRoom(RoomID(room));
  return 1;
}

// Triggers no player event. The reason selects what a local computer player is told and which
// tooltip a local human sees; an unknown reason does neither and returns 0.
int TPlayerCollection::OnFigureFailEnterRoom(TEventBase& event) {
  const auto player = PlayerOf(event);
  if (!player) return 0;
  BuildingLink& building = GetBuildingLink();
  const RoomPtr room = AsRoom(event.GetReceiver());
  const auto data = DataOf(event);
  ObjectPtr door = data->Get(Value(u"door")).Object();
  // Something that is no door is passed on to the tooltip as null instead of as a wrong object.
  if (door && !building.IsDoor(door)) door = nullptr;
  const String reason = data->GetString(Value(u"reason"));

  // Joins a reason to the result code for scripts and the tooltip for humans. The tooltip is a
  // member pointer, so it is looked up in the current building link when called, and a new reason
  // needs just one more row.
  struct Failure {
    const char16_t* reason;
    int resultCode;
    LinkCall<void(const ObjectPtr&, const RoomPtr&)> BuildingLink::*tooltip;
  };
  static constexpr Failure kFailures[] = {
      {u"inuse", TLuaFunctionsBase::RESULT_INUSE, &BuildingLink::ShowRoomUsedTooltip},
      {u"blocked", TLuaFunctionsBase::RESULT_NOTALLOWED, &BuildingLink::ShowRoomBlockedTooltip},
      {u"locked", TLuaFunctionsBase::RESULT_NOKEY, &BuildingLink::ShowRoomLockedTooltip},
  };
  for (const Failure& failure : kFailures) {
    if (reason != failure.reason) continue;
    // A refusal uses the same hook as a successful start, told apart by the code: "locked" arrives
    // as RESULT_NOKEY, while OnFigureBeginEnterRoom passes RESULT_OK.
    if (TAiBase* ai = LocalAI(*player)) ai->CallOnBeginEnterRoom(RoomID(room), failure.resultCode);
    if (player->IsLocalHuman()) (building.*failure.tooltip)(door, room);
    return 1;
  }
  return 0;
}

// The suitcase is settled before the event goes out, so listeners and the script find the licences
// already back in the collection. Without a valid room the suitcase stays untouched, and the event
// still goes out with an empty receiver.
int TPlayerCollection::OnFigureBeginEnterRoom(TEventBase& event) {
  const auto player = PlayerOf(event);
  if (!player) return 0;
  const RoomPtr room = AsRoom(event.GetReceiver());
  if (room) {
    // Leaving the movie agency for another room takes the licences left in the suitcase back.
    if (player->emptyProgrammeSuitcaseFromRoom == u"movieagency" &&
        GetBuildingLink().GetRoomName(room) != u"movieagency") {
      player->emptyProgrammeSuitcase = 1;
      // Setting the time to now makes the request due at once, so the next call serves it instead
      // of waiting for an Update.
      player->emptyProgrammeSuitcaseTime = Time::GetTimeGone();
      player->EmptyProgrammeSuitcaseIfNeeded();
    } else {
      // Entering the agency itself, or any room when the suitcase does not come from there,
      // cancels a pending request.
      player->emptyProgrammeSuitcase = 0;
    }
  }
  Announce(PlayerEvent::kOnBeginEnterRoom, player, Value(room));
  // Unlike the event, the hook needs a real room; an entry without one is not reported to the
  // script.
  if (TAiBase* ai = LocalAI(*player); ai && room)
    ai->CallOnBeginEnterRoom(room->id, TLuaFunctionsBase::RESULT_OK);
  return 1;
}

// Differs from the other handlers in two ways: the player is found by the figure object itself,
// not by its player id, and the room comes from the event's data, not from its receiver. Without a
// valid room nothing is relayed.
int TPlayerCollection::OnFigureFinishEnterRoom(TEventBase& event) {
  const FigurePtr figure = PlayerFigure(event);
  const auto player = figure ? GetPlayerCollection().GetByFigure(figure) : nullptr;
  if (!player) return 0;
  const auto data = DataOf(event);
  const RoomPtr room = AsRoom(data->Get(Value(u"room")));
  if (!room) return 0;
  // Only the door is copied into new data, so listeners do not see the figure event's other
  // entries and cannot change its set.
  auto relayed = TData::Create();
  relayed->Add(Value(u"door"), data->Get(Value(u"door")));
  Announce(PlayerEvent::kOnEnterRoom, player, Value(room), relayed);
  if (TAiBase* ai = LocalAI(*player)) ai->CallOnEnterRoom(room->id);
  return 1;
}

TPlayerCollection& GetPlayerCollection() { return *TPlayerCollection::GetInstance(); }

std::shared_ptr<TPlayer> GetPlayer(int32_t id) { return GetPlayerCollection().GetPlayer(id); }

// Runs once per process; later calls return at the guard. The modules these types build on, the
// player base among them, are initialised before the types are registered.
void InitModulePlayer() {
  ZEVRA_INIT_ONCE();
  InitModuleEventManager();
  InitModuleData();
  InitModuleGameFunctions();
  InitModuleGameConstants();
  InitModuleGameObject();
  InitModulePlayerBase();
  using P = TPlayer;
  // The strings are the names under which members are found from outside C++, so they are a
  // contract apart from the C++ names: IsInRoom, for one, is registered as "isInRoom". Entries
  // with "_exposeToLua" are marked for scripts. Overridden methods are listed again with TPlayer's
  // own members.
  RegisterType<P>()
      .Meta(u"_exposeToLua=\"selected\"")
      .Field(u"playerControlledByID", &P::playerControlledByID)
      .Field(u"aiData", &P::aiData, u"_exposeToLua")
      .Method(u"SetAIData", &P::SetAIData, u"_exposeToLua")
      .Method(u"SetAIStringData", &P::SetAIStringData, u"_exposeToLua")
      .Method(u"onLoad", &P::onLoad)
      .Method(u"GetStationMap", &P::GetStationMap, u"_exposeToLua")
      .Method(u"GetPublicImage", &P::GetPublicImage, u"_exposeToLua")
      .Method(u"GetProgrammeCollection", &P::GetProgrammeCollection, u"_exposeToLua")
      .Method(u"GetProgrammePlan", &P::GetProgrammePlan, u"_exposeToLua")
      .Method(u"GetMaxAudience", &P::GetMaxAudience, u"_exposeToLua")
      .Method(u"isComingFromRoom", &P::isComingFromRoom, u"_exposeToLua")
      .Method(u"GetCreditInterest", &P::GetCreditInterest, u"_exposeToLua")
      .Function(u"Create", &P::Create)
      .Method(u"EmptyProgrammeSuitcaseIfNeeded", &P::EmptyProgrammeSuitcaseIfNeeded)
      .Method(u"SetLocalHumanControlled", &P::SetLocalHumanControlled)
      .Method(u"SetLocalAIControlled", &P::SetLocalAIControlled)
      .Method(u"SetInactive", &P::SetInactive)
      .Method(u"SetRemoteHumanControlled", &P::SetRemoteHumanControlled)
      .Method(u"SetRemoteAiControlled", &P::SetRemoteAiControlled)
      .Method(u"InitAI", &P::InitAI)
      .Method(u"GetCreditFormatted", &P::GetCreditFormatted)
      .Method(u"GetFigure", &P::GetFigure)
      .Method(u"isInRoom", &P::IsInRoom, u"_exposeToLua")
      .Method(u"GetTotalNewsAbonnementFees", &P::GetTotalNewsAbonnementFees, u"_exposeToLua")
      .Method(u"Update", &P::Update)
      .Method(u"SendToBoss", &P::SendToBoss, u"_exposeToLua")
      .Method(u"SetNewsAbonnement", &P::SetNewsAbonnement, u"_exposeToLua")
      .Method(u"GetCreditAvailable", &P::GetCreditAvailable, u"_exposeToLua")
      .Method(u"GetMoneyFormatted", &P::GetMoneyFormatted)
      .Method(u"GetMoney", &P::GetMoney, u"_exposeToLua")
      .Method(u"GetCredit", &P::GetCredit, u"_exposeToLua");
  using C = TPlayerCollection;
  // Static members such as GetInstance and the relay handlers are registered with Function, those
  // called on an instance with Method.
  RegisterType<C>()
      .Function(u"GetInstance", &C::GetInstance)
      .Method(u"Initialize", &C::Initialize)
      .Method(u"Get", &C::Get)
      .Method(u"IsPlayer", &C::IsPlayer)
      .Method(u"GetByFigure", &C::GetByFigure)
      .Method(u"IsHuman", &C::IsHuman)
      .Method(u"IsLocalHuman", &C::IsLocalHuman)
      .Method(u"IsRemoteHuman", &C::IsRemoteHuman)
      .Method(u"IsRemoteAI", &C::IsRemoteAI)
      .Method(u"IsLocalAI", &C::IsLocalAI)
      .Function(u"OnFigureReachTarget", &C::OnFigureReachTarget)
      .Function(u"OnFigureFinishLeaveRoom", &C::OnFigureFinishLeaveRoom)
      .Function(u"OnFigureFailEnterRoom", &C::OnFigureFailEnterRoom)
      .Function(u"OnFigureBeginEnterRoom", &C::OnFigureBeginEnterRoom)
      .Function(u"OnFigureFinishEnterRoom", &C::OnFigureFinishEnterRoom);
}
