/*
 * Runs the life of a building's rooms: rental, blocking, studio use, occupants and the doors they
 * pass. Changes go through the room's methods, which update its fields and then tell the rest of
 * the game by events with the room as sender. Entering and leaving take two steps: a Begin method
 * queues an action with a finish time, and the collection's UpdateEnteringAndLeavingStates, which
 * has to be called regularly, runs the matching Finish method once it is due. The collection's
 * list is the source of truth, and its ID and GUID maps are caches built from it on demand.
 */
#include "game/building/roombase.h"

#include <algorithm>

#include "Qelt/core/data.h"
#include "Qelt/core/logger.h"
#include "Qelt/core/random.h"
#include "Qelt/core/time.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "Qelt/platform/exception.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/baseevents.h"
#include "game/base/gamerules.h"
#include "game/base/listenerlinks.h"
#include "game/base/playerdifficulty.h"
#include "game/base/worldlinks.h"
#include "game/base/worldtime.h"
#include "game/building/buildingevents.h"

namespace {

// Blocks that set blockedUntilShownInTooltip. Renovation is left out, so a room that is only being
// renovated does not set it.
constexpr int32_t kShownBlocks =
    TRoomBase::BLOCKEDSTATE_BOMB | TRoomBase::BLOCKEDSTATE_MARSHAL | TRoomBase::BLOCKEDSTATE_SHOOTING;

// The clock for rental, bomb placement and block times. Values compared with those fields must
// come from here, not from the building clock that times entering and leaving.
double WorldNow() { return GetWorldTime().GetTimeGone(); }

}  // namespace

// ---- TRoomBase ----

TRoomBase& TRoomBase::Init(StringView roomName, const std::vector<String>& roomDescription, int32_t roomOwner,
                           int32_t roomSize) {
  // The name has to be set before the GUID is asked for, because GenerateGUID builds on it.
  name = String(roomName);
  originalName = name;
  owner = roomOwner;
  originalOwner = roomOwner;
  description = roomDescription;
  // Sizes outside 0 to 3 are pulled to the nearest end: 5 becomes 3 and -1 becomes 0. GetRent
  // multiplies by this value, so a room of size 0 costs nothing.
  size = std::clamp(roomSize, 0, 3);
  if (name == u"studio") SetUsableAsStudio(true);
  // Replaces any key made earlier. Call Init before adding the room to a collection, which files
  // it under the key it has at that moment.
  LS_guid = TLowerString::Create(GetGUID());
  return *this;
}

// Uses the raw name rather than GetName(), so the use as a studio does not alter the result. An
// "office" with id 12 gives "roombase-office-12".
String TRoomBase::GenerateGUID() const { return u"roombase-" + name + u"-" + IntToText(id); }

// Builds the key on first use for rooms that did not go through Init, then keeps returning the
// same object.
std::shared_ptr<TLowerString> TRoomBase::GetLowerStringGUID() {
  if (!LS_guid) LS_guid = TLowerString::Create(GetGUID());
  return LS_guid;
}

// Touches only the bits given in flag: with flags 5, switching off flag 4 leaves 1.
void TRoomBase::SetFlag(int32_t flag, bool enable) { flags = enable ? (flags | flag) : (flags & ~flag); }

// Only notes the time. The explosion happens when CheckForBomb is called after the delay, and
// placing another bomb before that restarts the delay.
void TRoomBase::PlaceBomb() { bombPlacedTime = WorldNow(); }

// Has to be polled. A negative bombPlacedTime means that no bomb is waiting; while a bomb block is
// still set, a newly placed bomb stays pending instead of going off.
void TRoomBase::CheckForBomb() {
  if (bombPlacedTime < 0 || (blockedState & BLOCKEDSTATE_BOMB)) return;
  if (WorldNow() <= bombPlacedTime + BOMB_DELAY) return;
  // Taken from the engine's Time, not from WorldNow(), so it can't be compared with bombPlacedTime
  // or blockedUntil.
  bombExplosionTime = static_cast<double>(Time::GetTimeGone());
  // Cleared before the block is set, since SetBlockedState triggers events: a listener that gets
  // back to CheckForBomb finds no bomb and can't set it off twice.
  bombPlacedTime = -1;
  SetBlockedState(BLOCKEDSTATE_BOMB);
}

// Returns 0 for null, else 1. Duplicates are not filtered out, so adding a hotspot twice lists it
// twice.
int32_t TRoomBase::addHotspot(const ObjectPtr& hotspot) {
  if (!hotspot) return 0;
  hotspots->AddLast(Value(hotspot));
  return 1;
}

// The use as a studio overrides the room's own screen; screenName is kept and applies again when
// that use ends.
String TRoomBase::GetScreenname() const { return IsUsedAsStudio() ? String(u"screen_studio") : screenName; }

int32_t TRoomBase::GetRerentalWaitingTime() const { return GameRules().roomReRentTime; }

// World time from which the waiting time after the last rental change is over. Both BeginRental
// and CancelRental restart it through rentalChangeTime.
int64_t TRoomBase::GetRerentalTime() const { return WrappingAdd(rentalChangeTime, GetRerentalWaitingTime()); }

int32_t TRoomBase::BeginRental(int32_t newOwner, int32_t newRent) {
  // Nothing to do when the same owner already rents at the same rent: no event, no new rental
  // counted, result 0. The same owner with another rent goes on as a new rental.
  if (IsRented() && owner == newOwner && rent == newRent) return 0;
  // Read before ChangeOwner overwrites it; the event below reports it.
  const int32_t oldOwner = owner;
  ChangeOwner(newOwner);  // a veto leaves the room rented by its old owner
  SetRented(true);
  rentalChangeTime = TruncToLong(WorldNow());
  rent = newRent;
  // Feeds the price: GetRent works it out from this count whenever the room is not rented.
  rentalTimes += 1;
  auto data = TData::Create();
  data->AddString(Value(u"roomGUID"), GetGUID());
  data->AddNumber(Value(u"owner"), newOwner).AddNumber(Value(u"oldOwner"), oldOwner);
  Announce(RoomEvent::kOnBeginRental, data);
  return 1;
}

// Throws when the room is not rented, so callers check IsRented() first. The rent field keeps its
// last value, but GetRent ignores it once the rented flag is gone and works out a fresh price.
int32_t TRoomBase::CancelRental() {
  if (!IsRented()) Throw(u"skip cancel rental");
  const int32_t oldOwner = owner;
  ChangeOwner(OWNER_VENDOR);
  SetRented(false);
  rentalChangeTime = TruncToLong(WorldNow());
  auto data = TData::Create();
  data->AddString(Value(u"roomGUID"), GetGUID());
  data->AddNumber(Value(u"owner"), owner).AddNumber(Value(u"oldOwner"), oldOwner);
  Announce(RoomEvent::kOnCancelRental, data);
  return 1;
}

// Picks how long a block lasts, in seconds of world time. When several bits are set the first
// match wins, in the order bomb, marshal, renovation. Marshal and renovation roll dice, so two
// calls may differ; ask once and keep the result. A result of 0 matters to the caller, because
// SetBlocked takes it as lifting the block.
int32_t TRoomBase::BlockDuration(int32_t state) const {
  const bool studio = IsUsableAsStudio();
  if (state & BLOCKEDSTATE_BOMB) {
    // A bomb blocks a vendor's studio for four hours and its other rooms for one; a player's room
    // (owner 1 or higher) is blocked for half an hour.
    if (owner == OWNER_VENDOR) return studio ? 14400 : 3600;
    return owner >= 1 ? 1800 : 0;
  }
  // Steps of a quarter of an hour, and only for players' rooms: a roll of 3 gives 3 * 900 = 2700
  // seconds.
  if (state & BLOCKEDSTATE_MARSHAL) return owner >= 1 ? RandRange(1, 4) * 900 : 0;
  if (state & BLOCKEDSTATE_RENOVATION) {
    // Vendor rooms take longer: a studio roll of 4 gives 14400 seconds, a roll of 2 for another
    // room 3600. A player's room with a roll of 2 is done after 1200.
    if (owner == OWNER_VENDOR) return studio ? RandRange(3, 6) * 3600 : RandRange(1, 3) * 1800;
    return owner >= 1 ? RandRange(1, 2) * 600 : 0;
  }
  return 0;
}

// Blocks the room for the duration that fits the cause and then announces the cause. SetBlocked
// runs first, so listeners get the general block event before the specific one. When the block
// holds, the occupants have been kicked by then.
void TRoomBase::SetBlockedState(int32_t state) {
  SetBlocked(BlockDuration(state), state);
  auto data = TData::Create();
  data->AddString(Value(u"roomGUID"), GetGUID());
  if (state & BLOCKEDSTATE_BOMB) {
    // Only the bomb event carries the room sign's data: how often players moved it and who did so
    // last.
    data->AddNumber(Value(u"roomSignMovedByPlayers"), roomSignMovedByPlayers);
    data->AddNumber(Value(u"roomSignLastMoveByPlayerID"), roomSignLastMoveByPlayerID);
    Announce(RoomEvent::kOnBombExplosion, data);
  } else if (state & BLOCKEDSTATE_MARSHAL) {
    Announce(RoomEvent::kOnMarshalVisit, data);
  } else if (state & BLOCKEDSTATE_RENOVATION) {
    Announce(RoomEvent::kOnRenovation, data);
  }
}

// Adds the state to blocks already in force, but there is one end time for all of them: the latest
// call sets it. A marshal visit during a bomb block leaves both bits set, and both end together.
void TRoomBase::SetBlocked(int32_t seconds, int32_t state) {
  blockedState |= state;
  if (blockedState & kShownBlocks) blockedUntilShownInTooltip = 1;
  blockedUntil = WorldNow() + seconds;
  if (seconds == 0) {
    // A block of no time lifts the whole block at once.
    blockedState = BLOCKEDSTATE_NONE;
    blockedUntilShownInTooltip = 0;
  }
  // Runs after the lifting above, so a block of zero seconds throws nobody out. The null kicker
  // means that no entity is behind it.
  if (blockedState != BLOCKEDSTATE_NONE) KickOccupants(nullptr);
  auto data = TData::Create();
  data->AddString(Value(u"roomGUID"), GetGUID());
  // Reports the state passed in, as text, not the combined blockedState. After a block of zero
  // seconds the event still names the requested state, with a time of 0.
  data->AddString(Value(u"newBlockedState"), IntToText(state));
  data->AddNumber(Value(u"blockTimeInSeconds"), seconds);
  Announce(RoomEvent::kOnSetBlocked, data);
}

// Blocks expire when asked about: nothing here lifts them on a timer, so blockedState read
// directly may still show a block whose time is over. Ask through this method, which is not const
// for that reason. At exactly blockedUntil the room still counts as blocked.
bool TRoomBase::IsBlocked() {
  if (blockedState > 0 && WorldNow() > blockedUntil) SetUnblocked();
  return blockedState > 0;
}

// Remaining world seconds, or -1 when not blocked. With blockedUntil 500 and the clock at 380 the
// result is 120. Fractions are cut off, so 0 can still mean blocked; test for -1 rather than for
// 0.
int64_t TRoomBase::GetBlockedTime() {
  if (!IsBlocked()) return -1;
  return TruncToLong(std::max(-1.0, blockedUntil - WorldNow()));
}

void TRoomBase::SetUsedAsStudio(bool enable) {
  if (IsUsedAsStudio() == enable) return;
  _background = nullptr;  // the background depends on the use
  SetFlag(ZVRRoomFlag::USED_AS_STUDIO, enable);
}

// Freehold and fake rooms can't be rented even while no one rents them.
bool TRoomBase::IsRentable() const { return !IsRented() && !IsFreehold() && !IsFake(); }

// A rented room costs what was agreed at BeginRental. Otherwise the price is the size times a base
// of 5000 plus an amount per past rental. Size 2 with 3 rentals: 2 * (5000 + 3 * 1000) = 16000;
// with 12 rentals: 2 * (5000 + 12 * 500) = 22000.
int32_t TRoomBase::GetRent() const {
  if (IsRented()) return rent;
  // Widened to 64 bits so the product can't overflow before SaturateToInt limits it.
  const int64_t times = rentalTimes;
  const int64_t perRental = times < 10 ? 1000 : times < 20 ? 500 : 100;
  return SaturateToInt(size * (5000 + times * perRental));
}

// The difficulty factor applies only to the asking price; a rent already agreed is returned
// unchanged. A price of 16000 with a factor of 0.75 becomes 12000, and without difficulty data the
// factor is 1.
int32_t TRoomBase::GetRentForPlayer(int32_t playerID) const {
  if (IsRented()) return rent;
  const auto difficulty = GetPlayerDifficulty(IntToText(playerID));
  const double mod = difficulty ? difficulty->roomRentmod : 1.0;
  return TruncToInt(GetRent() * mod);
}

// Loaded on first use and kept until SetUsedAsStudio drops it. Null when the room has no sprite
// name.
std::shared_ptr<TSprite> TRoomBase::GetBackground() {
  if (!_background && !backgroundSpriteName.empty())
    _background = GetSpriteFromRegistry(backgroundSpriteName);
  return _background;
}

// The name for the current use. Lookups by details and the named draw event follow it, so an
// "office" used as a studio answers to "studio" until that use ends; GetNameRaw and the GUID are
// separate.
String TRoomBase::GetName() const { return IsUsedAsStudio() ? String(u"studio") : name; }

// Asks before acting: the event goes out while owner still holds the old value, and a listener's
// veto stops the change with result 0. Only an accepted change returns 1.
int32_t TRoomBase::ChangeOwner(int32_t newOwner) {
  auto data = TData::Create();
  data->AddNumber(Value(u"oldOwner"), owner).AddNumber(Value(u"newOwner"), newOwner);
  auto event = TEventSimple::Create(RoomEvent::kOnChangeOwner, data, Value(Self<TRoomBase>()));
  event->Trigger();
  if (event->isVeto()) return 0;
  // Remembers the first owner once: if it was unset, it takes the owner from before this change,
  // and later changes leave it alone.
  if (originalOwner == OWNER_UNSET) originalOwner = owner;
  owner = newOwner;
  return 1;
}

bool TRoomBase::isOccupant(const std::shared_ptr<TEntity>& entity) const {
  return entity && occupants->Contains(Value(entity));
}

// Returns 1 even for null or for an entity already inside, so the result does not tell whether
// something was added. An entity is listed at most once.
int32_t TRoomBase::addOccupant(const std::shared_ptr<TEntity>& entity) {
  if (entity && !isOccupant(entity)) occupants->AddLast(Value(entity));
  return 1;
}

// Here the result does tell: 1 only if the entity was in the list.
int32_t TRoomBase::removeOccupant(const std::shared_ptr<TEntity>& entity) {
  return entity && occupants->Remove(Value(entity)) ? 1 : 0;
}

// Just empties the list, without leave events and without touching the entering and leaving
// stacks. Subclasses that move their occupants out override this.
void TRoomBase::KickOccupants(const std::shared_ptr<TEntity>&) { occupants->Clear(); }

// Two events: a general one for every room, then one with the room's current name in its trigger,
// so a listener can wait for "office" rooms alone.
void TRoomBase::Draw() {
  Announce(RoomEvent::kOnDraw);
  Announce(String(RoomEvent::kNamedPrefix) + GetName() + String(RoomEvent::kNamedOnDrawSuffix));
}

void TRoomBase::Update() {
  Announce(RoomEvent::kOnUpdate);
  Announce(RoomEvent::kOnUpdateDone);
}

// Only the first description line; null when there is none, so callers have to check.
std::shared_ptr<TLocalizedString> TRoomBase::GetDescriptionLocalized() {
  if (description.empty()) return nullptr;
  return GetLocalizedLocale(description.front());
}

// Lines count from 1, and a line outside the description gives an empty string. That check comes
// before the replacements, so a room with a single description line shows no size text. With raw
// set, the room's own text is returned without regard to its use.
String TRoomBase::GetDescription(int32_t line, bool raw) {
  if (line < 1 || line > static_cast<int32_t>(description.size())) return String();
  if (!raw) {
    // Tested before the studio use: a room that can be rented is shown as free even if it is
    // flagged as used as a studio.
    if (line == 1 && IsRentable())
      return GetLocale(IsUsableAsStudio() ? u"ROOM_FREE_STUDIO" : u"ROOM_FREE_ROOM");
    if (line == 1 && IsUsedAsStudio()) return GetLocale(u"ROOM_STUDIO_OF");
    if (line == 2 && (IsUsableAsStudio() || IsUsedAsStudio()))
      return ReplaceAll(GetLocale(u"ROOM_SIZE"), u"%SIZE%", IntToText(size));
  }
  return GetLocale(description[static_cast<std::size_t>(line - 1)]);
}

// ---- entering and leaving ----

std::vector<std::shared_ptr<TEnterLeaveAction>>* TRoomBase::Stack(int32_t kind) {
  // Maps a kind to its stack, null for an unknown kind. Callers that take the kind from outside
  // must test for null.
  if (kind == STACK_ENTERING) return &enteringStack;
  if (kind == STACK_LEAVING) return &leavingStack;
  return nullptr;
}

const std::vector<std::shared_ptr<TEnterLeaveAction>>* TRoomBase::Stack(int32_t kind) const {
  // Shares the choice above; the result is const again, so nothing can be changed through it.
  return const_cast<TRoomBase*>(this)->Stack(kind);
}

int32_t TRoomBase::_AddEnterLeaveEntity(int32_t kind, const std::shared_ptr<TEntity>& entity,
                                        const std::shared_ptr<TRoomDoorBase>& door, int64_t finishTime) {
  if (!Stack(kind)) return 0;
  // Drops an earlier action of the same entity, so each entity has at most one action per stack
  // and a repeated call replaces door and finish time.
  _RemoveEnterLeaveEntity(kind, entity);
  auto action = std::make_shared<TEnterLeaveAction>();
  action->entity = entity;
  action->door = door;
  action->finishTime = finishTime;
  std::vector<std::shared_ptr<TEnterLeaveAction>>& stack = *Stack(kind);
  // Built aside and moved in at the end: if an allocation fails, the stack stays as the removal
  // left it.
  std::vector<std::shared_ptr<TEnterLeaveAction>> grown(stack);
  grown.push_back(std::move(action));
  stack = std::move(grown);
  return 1;
}

int32_t TRoomBase::_RemoveEnterLeaveEntity(int32_t kind, const std::shared_ptr<TEntity>& entity) {
  // Also catches an unknown kind, which makes the dereference of Stack(kind) below valid.
  if (!_HasEnterLeaveEntity(kind, entity)) return 0;
  std::vector<std::shared_ptr<TEnterLeaveAction>>& stack = *Stack(kind);
  std::vector<std::shared_ptr<TEnterLeaveAction>> kept;
  for (const auto& action : stack) {
    // Null entries are dropped along with the entity's action.
    if (action && action->entity != entity) kept.push_back(action);
  }
  stack = std::move(kept);
  return 1;
}

// Compares the pointers, so only the very same entity object matches, not another one with an
// equal GUID.
bool TRoomBase::_HasEnterLeaveEntity(int32_t kind, const std::shared_ptr<TEntity>& entity) const {
  const auto* stack = Stack(kind);
  if (!stack) return false;
  return std::any_of(stack->begin(), stack->end(),
                     [&](const auto& action) { return action && action->entity == entity; });
}

int32_t TRoomBase::AddEnteringEntity(const std::shared_ptr<TEntity>& entity,
                                     const std::shared_ptr<TRoomDoorBase>& door, int64_t finishTime) {
  return _AddEnterLeaveEntity(STACK_ENTERING, entity, door, finishTime);
}

int32_t TRoomBase::RemoveEnteringEntity(const std::shared_ptr<TEntity>& entity) {
  return _RemoveEnterLeaveEntity(STACK_ENTERING, entity);
}

bool TRoomBase::HasEnteringEntity(const std::shared_ptr<TEntity>& entity) const {
  return _HasEnterLeaveEntity(STACK_ENTERING, entity);
}

int32_t TRoomBase::AddLeavingEntity(const std::shared_ptr<TEntity>& entity,
                                    const std::shared_ptr<TRoomDoorBase>& door, int64_t finishTime) {
  return _AddEnterLeaveEntity(STACK_LEAVING, entity, door, finishTime);
}

int32_t TRoomBase::RemoveLeavingEntity(const std::shared_ptr<TEntity>& entity) {
  return _RemoveEnterLeaveEntity(STACK_LEAVING, entity);
}

bool TRoomBase::HasLeavingEntity(const std::shared_ptr<TEntity>& entity) const {
  return _HasEnterLeaveEntity(STACK_LEAVING, entity);
}

// The entity is an occupant from here on, not only after FinishEnter, so CanEntityEnter already
// counts it while it is still in the door. The finish time is in building milliseconds: begun at
// 10000 with a duration of 500, the action is due at 10500.
int32_t TRoomBase::BeginEnter(const std::shared_ptr<TRoomDoorBase>& door,
                              const std::shared_ptr<TEntity>& entity, int32_t duration) {
  if (door && entity) door->Open(entity);
  addOccupant(entity);
  AddEnteringEntity(entity, door, GetBuildingTime().GetMillisecondsGone() + duration);
  TEventSimple::Create(RoomEvent::kOnBeginEnter, nullptr, Value(Self<TRoomBase>()), Value(entity))->Trigger();
  return 0;
}

// Goes through the actions of all entities in the stack but closes only doors opened by this
// entity or by nobody. Returns the last door closed, otherwise the first one found in the stack,
// otherwise null. If the stack names door A, opened by someone else, and then door B, opened by
// this entity, A stays open and B is closed and returned. Needs a valid kind and a non-null
// entity.
std::shared_ptr<TRoomDoorBase> TRoomBase::CloseDoorsOfStack(int32_t kind,
                                                            const std::shared_ptr<TEntity>& entity) {
  std::shared_ptr<TRoomDoorBase> door;
  // A copy: closing a door may reach code that changes the stack.
  const std::vector<std::shared_ptr<TEnterLeaveAction>> stack = *Stack(kind);
  const String guid = entity->GetGUID();
  for (const auto& action : stack) {
    if (!action) continue;
    if (!door) door = action->door;
    const auto& actionDoor = action->door;
    // Doors with a negative type are not closed, but one may still be returned as the first door
    // found.
    if (!actionDoor || actionDoor->doorType < 0) continue;
    if (actionDoor->openedByEntityGUID.empty() || actionDoor->openedByEntityGUID == guid) {
      actionDoor->Close(entity);
      door = actionDoor;
    }
  }
  return door;
}

void TRoomBase::AnnounceFinish(StringView trigger, const std::shared_ptr<TEntity>& entity,
                               const std::shared_ptr<TRoomDoorBase>& door) {
  auto data = TData::Create();
  data->Add(Value(u"door"), Value(door));
  TEventSimple::Create(trigger, data, Value(Self<TRoomBase>()), Value(entity))->Trigger();
}

int32_t TRoomBase::FinishEnter(const std::shared_ptr<TEntity>& entity) {
  if (!entity) {
    TLogger::Log(u"TRoomBase.FinishEnter", u"Called without an entity entering", LOG_ERROR);
    return 0;
  }
  // Must come before the removal, as the stack is what names the doors to close. The event goes
  // last, so listeners find the action gone.
  const auto door = CloseDoorsOfStack(STACK_ENTERING, entity);
  RemoveEnteringEntity(entity);
  AnnounceFinish(RoomEvent::kOnFinishEnter, entity, door);
  return 0;
}

// Returns 1 when the entity is no occupant: nothing is queued and no event is sent, though the
// door has been opened. Otherwise the entity stays an occupant until FinishLeave.
int32_t TRoomBase::BeginLeave(const std::shared_ptr<TRoomDoorBase>& door,
                              const std::shared_ptr<TEntity>& entity, int32_t duration) {
  const auto usedDoor = door ? door : GetRoomDoorBaseCollection().GetMainDoorToRoom(id);
  if (usedDoor && usedDoor->doorType >= 0) usedDoor->Open(entity);
  if (!isOccupant(entity)) return 1;
  // Leaving takes twice the duration, so 500 is due after 1000 milliseconds. The product is made
  // in 64 bits so that a large duration can't overflow.
  AddLeavingEntity(entity, usedDoor, GetBuildingTime().GetMillisecondsGone() + 2 * int64_t{duration});
  TEventSimple::Create(RoomEvent::kOnBeginLeave, nullptr, Value(Self<TRoomBase>()), Value(entity))->Trigger();
  return 0;
}

int32_t TRoomBase::FinishLeave(const std::shared_ptr<TEntity>& entity) {
  if (!entity) {
    TLogger::Log(u"TRoomBase.FinishLeave", u"Called without an entity leaving", LOG_ERROR);
    return 0;
  }
  auto door = CloseDoorsOfStack(STACK_LEAVING, entity);
  // Too late to be closed here; this only gives the event a door when the stack named none.
  if (!door) door = GetRoomDoorBaseCollection().GetMainDoorToRoom(id);
  // Occupant and action are both gone before the event, so its listeners see the room without the
  // entity. Harmless if the entity was kicked out meanwhile.
  removeOccupant(entity);
  RemoveLeavingEntity(entity);
  AnnounceFinish(RoomEvent::kOnFinishLeave, entity, door);
  return 0;
}

// A block stops everyone, even someone already listed. Otherwise occupants and visitors to an
// empty room may enter without further tests. For the rest, the single occupant rule comes first,
// then both sides are asked: those inside and the one entering. The base class leaves those two
// answers to overridable methods.
bool TRoomBase::CanEntityEnter(const std::shared_ptr<TEntity>& entity) {
  if (IsBlocked()) return false;
  if (isOccupant(entity) || !HasOccupant()) return true;
  if (HasFlag(ZVRRoomFlag::RESTRICT_TO_SINGLE_OCCUPANT)) return false;
  if (HasOccupantDisallowingEnteringEntity(entity)) return false;
  return !HasEnteringEntityDisallowingOccupants(entity);
}

void TRoomBase::Announce(StringView trigger, const std::shared_ptr<TData>& data) {
  TEventSimple::Create(trigger, data, Value(Self<TRoomBase>()))->Trigger();
}

// ---- TRoomBaseCollection ----

TRoomBaseCollection::TRoomBaseCollection() {
  // The handlers are static and look up the shared collection when called, so they do not depend
  // on the object constructed here.
  RunListeners<TRoomBaseCollection>::RegisterOnce(
      {{SaveGameEvent::kOnBeginLoad, &onSaveGameBeginLoad}, {SaveGameEvent::kOnLoad, &onSaveGameLoad}});
}

std::shared_ptr<TRoomBaseCollection> TRoomBaseCollection::GetInstance() {
  return InstanceSlot<TRoomBaseCollection>::Get();
}

// The maps are dropped rather than emptied; GetIDMap and GetGUIDMap build new ones when next
// needed.
void TRoomBaseCollection::Initialize() {
  list->Clear();
  _guidMap = nullptr;
  _idMap = nullptr;
}

// Returns 1 for a room already listed as well, and 0 only for null. The room's id and GUID have to
// be final by now, because both maps are keyed by them.
int32_t TRoomBaseCollection::Add(const RoomBasePtr& room) {
  if (!room) return 0;
  if (list->Contains(Value(room))) return 1;
  // The map may be built right here from the list, which does not hold the room yet, so it has to
  // be inserted explicitly.
  GetIDMap()->Insert(room->GetID(), Value(room));
  GetGUIDMap()->Insert(Value(room->GetLowerStringGUID()), Value(room));
  list->AddLast(Value(room));
  return 1;
}

int32_t TRoomBaseCollection::Remove(const RoomBasePtr& room) {
  if (!room || !list->Remove(Value(room))) return 0;
  // A map that does not exist needs no care: it will be built from the list, which no longer has
  // the room. The keys must equal those used by Add, or the old entry stays behind.
  if (_idMap) _idMap->Remove(room->GetID());
  if (_guidMap) _guidMap->Remove(Value(room->GetLowerStringGUID()));
  return 1;
}

// Rebuilt from the list when missing. Code that changes the list without going through Add or
// Remove has to reset both maps, or lookups answer from old contents.
std::shared_ptr<TIntMap> TRoomBaseCollection::GetIDMap() {
  if (!_idMap) {
    _idMap = std::make_shared<TIntMap>();
    for (const RoomBasePtr& room : Rooms()) _idMap->Insert(room->GetID(), Value(room));
  }
  return _idMap;
}

std::shared_ptr<TMap> TRoomBaseCollection::GetGUIDMap() {
  if (!_guidMap) {
    _guidMap = std::make_shared<TMap>();
    for (const RoomBasePtr& room : Rooms()) _guidMap->Insert(Value(room->GetLowerStringGUID()), Value(room));
  }
  return _guidMap;
}

// A null key finds nothing. An entry that is no TRoomBase comes back as null, just like an unknown
// key.
RoomBasePtr TRoomBaseCollection::GetByGUID(const std::shared_ptr<TLowerString>& key) {
  if (!key) return nullptr;
  return GetGUIDMap()->ValueForKey(Value(key)).As<TRoomBase>();
}

RoomBasePtr TRoomBaseCollection::Get(int32_t id) { return GetIDMap()->ValueForKey(id).As<TRoomBase>(); }

RoomBasePtr TRoomBaseCollection::GetRandom() {
  if (list->IsEmpty()) return nullptr;
  // The range includes both ends, hence Count() - 1; an empty list is turned away above because it
  // has no valid index.
  return list->ValueAtIndex(RandRange(0, list->Count() - 1)).As<TRoomBase>();
}

// Searches the shared collection in list order. The name is the one from GetName(), so a room in
// use as a studio is found as "studio" and not under its raw name. OWNER_UNSET accepts every
// owner, and a limit below 1 means no limit.
std::vector<RoomBasePtr> TRoomBaseCollection::GetAllByDetails(StringView roomName, int32_t roomOwner,
                                                              int32_t limit) {
  std::vector<RoomBasePtr> found;
  for (const Value& entry : *GetRoomBaseCollection().list) {
    auto room = entry.As<TRoomBase>();
    if (!room || room->GetName() != roomName) continue;
    if (roomOwner != TRoomBase::OWNER_UNSET && room->owner != roomOwner) continue;
    found.push_back(std::move(room));
    if (limit >= 1 && static_cast<int32_t>(found.size()) >= limit) break;
  }
  return found;
}

RoomBasePtr TRoomBaseCollection::GetFirstByDetails(StringView roomName, int32_t roomOwner) {
  std::vector<RoomBasePtr> found = GetAllByDetails(roomName, roomOwner, 1);
  return found.empty() ? nullptr : found.front();
}

// Completes what BeginEnter and BeginLeave queued. Entering goes first in each room, so an entity
// with both actions due has entered before it leaves.
void TRoomBaseCollection::UpdateEnteringAndLeavingStates() {
  TBuildingTime& clock = GetBuildingTime();
  // Finishes the due actions of a snapshot of the stack: finishing changes the room's stack.
  const auto finishDue = [&clock](const std::vector<std::shared_ptr<TEnterLeaveAction>>& stack,
                                  const auto& finish) {
    // The snapshot also keeps each action alive: finishing removes it from the room's stack while
    // its entity is still passed by reference.
    for (const auto& action : stack) {
      if (!action) continue;
      // With the building clock slower than a quarter of normal speed, everything pending is
      // finished at once instead of waiting for its time. The clock is read anew for each action.
      if (action->finishTime <= clock.GetMillisecondsGone() || clock.GetTimeFactor() < 0.25f)
        finish(action->entity);
    }
  };
  for (const RoomBasePtr& room : Rooms()) {
    const auto entering = room->enteringStack;
    finishDue(entering, [&room](const std::shared_ptr<TEntity>& entity) { room->FinishEnter(entity); });
    // Copied only after the entering part, so leaving actions that its listeners add are seen in
    // this same pass.
    const auto leaving = room->leavingStack;
    finishDue(leaving, [&room](const std::shared_ptr<TEntity>& entity) { room->FinishLeave(entity); });
  }
}

int TRoomBaseCollection::onSaveGameBeginLoad(TEventBase&) {
  TLogger::Log(u"TRoomCollection", u"Savegame started loading - clean occupants list",
               LOG_SAVELOAD | LOG_DEBUG);
  // Clears the lists directly instead of calling KickOccupants, so no override gets to move
  // figures about while a load begins.
  for (const RoomBasePtr& room : GetRoomBaseCollection().Rooms()) room->occupants->Clear();
  return 1;
}

int TRoomBaseCollection::onSaveGameLoad(TEventBase&) { return 1; }

// A copy, so callers may add or remove rooms while going through it. Entries that are no TRoomBase
// are skipped.
std::vector<RoomBasePtr> TRoomBaseCollection::Rooms() const {
  std::vector<RoomBasePtr> rooms;
  rooms.reserve(static_cast<std::size_t>(list->Count()));
  for (const Value& entry : *list) {
    if (auto room = entry.As<TRoomBase>()) rooms.push_back(std::move(room));
  }
  return rooms;
}

TRoomBaseCollection& GetRoomBaseCollection() { return *TRoomBaseCollection::GetInstance(); }

RoomBasePtr GetRoomBase(int32_t id) { return GetRoomBaseCollection().Get(id); }

RoomBasePtr GetRoomBaseByGUID(StringView guid) {
  return GetRoomBaseCollection().GetByGUID(TLowerString::Create(guid));
}

// For callers that already hold the key; it saves building one from text as GetRoomBaseByGUID
// does.
RoomBasePtr GetRoomBaseByLowerStringGUID(const std::shared_ptr<TLowerString>& key) {
  return GetRoomBaseCollection().GetByGUID(key);
}

void InitModuleRoomBase() {
  // Lets repeated calls through harmlessly. The modules this one builds on are set up before its
  // own types are registered.
  ZEVRA_INIT_ONCE();
  InitModuleEventManager();
  InitModuleData();
  InitModuleLogger();
  InitModuleLowerString();
  InitModuleLocalization();
  InitModuleContainers();
  InitModuleRandom();
  InitModuleTime();
  InitModuleEntity();
  InitModuleRegistrySpriteLoader();
  InitModuleGameObject();
  InitModuleGameConstants();
  InitModuleGameRules();
  InitModulePlayerDifficulty();
  InitModuleWorldTime();
  InitModuleRoomDoorBase();
  constexpr StringView kScript = u"_exposeToLua";
  constexpr StringView kNoSave = u"nosave";
  using A = TEnterLeaveAction;
  RegisterType<A>()
      .Field(u"entity", &A::entity)
      .Field(u"door", &A::door)
      .Field(u"finishTime", &A::finishTime);
  using R = TRoomBase;
  // Methods given kScript are those marked for scripts, mostly queries; a new method without it
  // stays unmarked. The background is not saved because GetBackground can load it again from
  // backgroundSpriteName.
  RegisterType<R>()
      .Meta(u"_exposeToLua=\"selected\"")
      .Constant(u"BLOCKEDSTATE_NONE", R::BLOCKEDSTATE_NONE)
      .Constant(u"BLOCKEDSTATE_BOMB", R::BLOCKEDSTATE_BOMB)
      .Constant(u"BLOCKEDSTATE_RENOVATION", R::BLOCKEDSTATE_RENOVATION)
      .Constant(u"BLOCKEDSTATE_MARSHAL", R::BLOCKEDSTATE_MARSHAL)
      .Constant(u"BLOCKEDSTATE_SHOOTING", R::BLOCKEDSTATE_SHOOTING)
      .Field(u"name", &R::name)
      .Field(u"LS_guid", &R::LS_guid)
      .Field(u"originalName", &R::originalName)
      .Field(u"description", &R::description)
      .Field(u"originalOwner", &R::originalOwner)
      .Field(u"flags", &R::flags)
      .Field(u"blockedState", &R::blockedState)
      .Field(u"blockedUntil", &R::blockedUntil)
      .Field(u"blockedUntilShownInTooltip", &R::blockedUntilShownInTooltip)
      .Field(u"blockedText", &R::blockedText)
      .Field(u"bombPlacedTime", &R::bombPlacedTime)
      .Field(u"bombExplosionTime", &R::bombExplosionTime)
      .Field(u"roomSignMovedByPlayers", &R::roomSignMovedByPlayers)
      .Field(u"roomSignLastMoveByPlayerID", &R::roomSignLastMoveByPlayerID)
      .Field(u"screenName", &R::screenName)
      .Field(u"rent", &R::rent)
      .Field(u"rentalChangeTime", &R::rentalChangeTime)
      .Field(u"rentalTimes", &R::rentalTimes)
      .Field(u"enteringStack", &R::enteringStack)
      .Field(u"leavingStack", &R::leavingStack)
      .Field(u"_background", &R::_background, kNoSave)
      .Field(u"backgroundSpriteName", &R::backgroundSpriteName)
      .Field(u"occupants", &R::occupants)
      .Field(u"size", &R::size)
      .Field(u"hotspots", &R::hotspots)
      .Method(u"Init", &R::Init)
      .Method(u"GenerateGUID", &R::GenerateGUID)
      .Method(u"GetLowerStringGUID", &R::GetLowerStringGUID)
      .Method(u"HasFlag", &R::HasFlag, kScript)
      .Method(u"SetFlag", &R::SetFlag)
      .Method(u"PlaceBomb", &R::PlaceBomb)
      .Method(u"CheckForBomb", &R::CheckForBomb)
      .Method(u"addHotspot", &R::addHotspot)
      .Method(u"SetScreenname", &R::SetScreenname)
      .Method(u"GetScreenname", &R::GetScreenname, kScript)
      .Method(u"GetRerentalWaitingTime", &R::GetRerentalWaitingTime, kScript)
      .Method(u"GetRerentalTime", &R::GetRerentalTime, kScript)
      .Method(u"BeginRental", &R::BeginRental)
      .Method(u"CancelRental", &R::CancelRental)
      .Method(u"SetBlockedState", &R::SetBlockedState)
      .Method(u"SetBlocked", &R::SetBlocked)
      .Method(u"SetUnblocked", &R::SetUnblocked)
      .Method(u"IsBlocked", &R::IsBlocked, kScript)
      .Method(u"GetBlockedTime", &R::GetBlockedTime, kScript)
      .Method(u"SetUsableAsStudio", &R::SetUsableAsStudio)
      .Method(u"IsUsableAsStudio", &R::IsUsableAsStudio, kScript)
      .Method(u"SetUsedAsStudio", &R::SetUsedAsStudio)
      .Method(u"IsUsedAsStudio", &R::IsUsedAsStudio, kScript)
      .Method(u"SetRented", &R::SetRented)
      .Method(u"IsRented", &R::IsRented, kScript)
      .Method(u"SetFreehold", &R::SetFreehold)
      .Method(u"IsFreehold", &R::IsFreehold, kScript)
      .Method(u"SetFake", &R::SetFake)
      .Method(u"IsFake", &R::IsFake, kScript)
      .Method(u"IsRentable", &R::IsRentable, kScript)
      .Method(u"GetRent", &R::GetRent, kScript)
      .Method(u"GetRentForPlayer", &R::GetRentForPlayer, kScript)
      .Method(u"HasOwner", &R::HasOwner, kScript)
      .Method(u"GetBackground", &R::GetBackground)
      .Method(u"GetID", &R::GetID, kScript)
      .Method(u"GetNameRaw", &R::GetNameRaw, kScript)
      .Method(u"GetOwner", &R::GetOwner, kScript)
      .Method(u"GetOriginalOwner", &R::GetOriginalOwner, kScript)
      .Method(u"GetSize", &R::GetSize, kScript)
      .Method(u"GetName", &R::GetName, kScript)
      .Method(u"ChangeOwner", &R::ChangeOwner)
      .Method(u"isOccupant", &R::isOccupant)
      .Method(u"addOccupant", &R::addOccupant)
      .Method(u"removeOccupant", &R::removeOccupant)
      .Method(u"HasOccupant", &R::HasOccupant, kScript)
      .Method(u"HasOccupantDisallowingEnteringEntity", &R::HasOccupantDisallowingEnteringEntity)
      .Method(u"HasEnteringEntityDisallowingOccupants", &R::HasEnteringEntityDisallowingOccupants)
      .Method(u"_AddEnterLeaveEntity", &R::_AddEnterLeaveEntity)
      .Method(u"_RemoveEnterLeaveEntity", &R::_RemoveEnterLeaveEntity)
      .Method(u"_HasEnterLeaveEntity", &R::_HasEnterLeaveEntity)
      .Method(u"AddEnteringEntity", &R::AddEnteringEntity)
      .Method(u"RemoveEnteringEntity", &R::RemoveEnteringEntity)
      .Method(u"HasEnteringEntity", &R::HasEnteringEntity)
      .Method(u"AddLeavingEntity", &R::AddLeavingEntity)
      .Method(u"RemoveLeavingEntity", &R::RemoveLeavingEntity)
      .Method(u"HasLeavingEntity", &R::HasLeavingEntity)
      .Method(u"BeginEnter", &R::BeginEnter)
      .Method(u"FinishEnter", &R::FinishEnter)
      .Method(u"BeginLeave", &R::BeginLeave)
      .Method(u"FinishLeave", &R::FinishLeave)
      .Method(u"CanEntityEnter", &R::CanEntityEnter)
      .Method(u"CanEntityLeave", &R::CanEntityLeave)
      .Method(u"KickOccupants", &R::KickOccupants)
      .Method(u"ShowsOccupants", &R::ShowsOccupants)
      .Method(u"Draw", &R::Draw)
      .Method(u"Update", &R::Update)
      .Method(u"GetDescriptionLocalized", &R::GetDescriptionLocalized)
      .Method(u"GetDescription", &R::GetDescription, kScript);
  using C = TRoomBaseCollection;
  // Both maps are marked as not saved, since they can be rebuilt from the list, which is.
  RegisterType<C>()
      .Field(u"list", &C::list)
      .Field(u"_guidMap", &C::_guidMap, kNoSave)
      .Field(u"_idMap", &C::_idMap, kNoSave)
      .Function(u"GetInstance", &C::GetInstance)
      .Method(u"Initialize", &C::Initialize)
      .Method(u"Add", &C::Add)
      .Method(u"Remove", &C::Remove)
      .Method(u"GetIDMap", &C::GetIDMap)
      .Method(u"GetGUIDMap", &C::GetGUIDMap)
      .Method(u"GetByGUID", &C::GetByGUID)
      .Method(u"Get", &C::Get)
      .Method(u"GetRandom", &C::GetRandom)
      .Function(u"GetAllByDetails", &C::GetAllByDetails, kScript)
      .Function(u"GetFirstByDetails", &C::GetFirstByDetails, kScript)
      .Method(u"UpdateEmptyRooms", &C::UpdateEmptyRooms)
      .Method(u"GetTotalRent", &C::GetTotalRent)
      .Method(u"BeginRoomRental", &C::BeginRoomRental)
      .Method(u"CancelRoomRentalsOfPlayer", &C::CancelRoomRentalsOfPlayer)
      .Method(u"CancelRoomRental", &C::CancelRoomRental)
      .Method(u"UpdateEnteringAndLeavingStates", &C::UpdateEnteringAndLeavingStates)
      .Function(u"onSaveGameBeginLoad", &C::onSaveGameBeginLoad)
      .Function(u"onSaveGameLoad", &C::onSaveGameLoad);
  // Lets code that knows rooms only as plain objects recognise and name them through callbacks.
  // Null or an object of another type is no room and has an empty name.
  InstallLink<BuildingLink>([](BuildingLink& link) {
    link.IsRoom = [](const ObjectPtr& object) {
      return std::dynamic_pointer_cast<TRoomBase>(object) != nullptr;
    };
    link.GetRoomName = [](const RoomPtr& object) {
      const auto room = std::dynamic_pointer_cast<TRoomBase>(object);
      return room ? room->GetName() : String();
    };
  });
}
