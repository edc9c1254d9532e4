// The rooms of the building: named places that a player or the vendor may own, rent, use as a
// studio, and that figures enter and leave. A room is a data object with events: what it "does"
// on screen is done by the listeners of its events (sender the room): "room.onUpdate" and
// "room.onUpdateDone" from Update, "room.onDraw" and "room." + GetName() + ".onDraw" from Draw,
// "room.onChangeOwner" (vetoable), "room.onBeginRental", "room.onCancelRental", "room.onSetBlocked"
// and, after a block, "room.onBombExplosion", "room.onMarshalVisit" or "room.onRenovation".
// TRoom (room.h) is the game's room, aware of players, figures and screens.
//
//   auto room = std::make_shared<TRoomBase>();
//   room->Init(u"adagency", {u"ROOM_ADAGENCY", u""}, 0, 1);
//   room->SetScreenname(u"screen_adagency");
//   GetRoomBaseCollection().Add(room);
//   TRoomBaseCollection::GetFirstByDetails(u"adagency", -1000);   // any owner
//
// A room used as a studio answers to "studio" in every lookup by name and in its draw event. Rent:
// size x (5000 + a part that grows 1000 per earlier rental up to 9, 500 from 10 to 19 and 100 from
// 20 on, so it rises to 9 rentals and then drops), times the player's difficulty. Blocks (bomb,
// renovation, marshal, shooting) last a time drawn per kind and owner; a block of 0 seconds lifts
// the whole block at once but is still announced.
//
// GetRoomBaseCollection() and GetRoomCollection() share one slot: the second replaces a plain
// collection made earlier by a TRoomCollection holding the same rooms. Fetch the collection for
// each use and keep no reference to it. Rooms hold their occupants; the collection holds the rooms.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Qelt/core/eventmanager.h"
#include "Qelt/core/localization.h"
#include "Qelt/core/lowerstring.h"
#include "Qelt/gfx/entity.h"
#include "Qelt/gfx/sprite.h"
#include "Qelt/platform/containers.h"
#include "game/base/gameconstants.h"
#include "game/base/gameobject.h"
#include "game/building/roomdoorbase.h"

// A pending entry or exit of a room: who moves, through which door (may be null) and when the move
// finishes (building-clock milliseconds; -1 when new).
class TEnterLeaveAction : public TObject {
  ZEVRA_TYPE(TEnterLeaveAction, TObject)

  std::shared_ptr<TEntity> entity;
  std::shared_ptr<TRoomDoorBase> door;
  int64_t finishTime = -1;
};

class TRoomBase : public TOwnedGameObject {
  ZEVRA_TYPE(TRoomBase, TOwnedGameObject)

  // Not yet recorded: originalOwner before the first owner change, owner -1000 in lookups: any.
  static constexpr int32_t OWNER_UNSET = -1000;
  static constexpr int32_t BLOCKEDSTATE_NONE = 0;
  static constexpr int32_t BLOCKEDSTATE_BOMB = 1;
  static constexpr int32_t BLOCKEDSTATE_RENOVATION = 2;
  static constexpr int32_t BLOCKEDSTATE_MARSHAL = 4;
  static constexpr int32_t BLOCKEDSTATE_SHOOTING = 8;
  // Seconds after PlaceBomb at which CheckForBomb lets the bomb go off.
  static constexpr double BOMB_DELAY = 300;

  String name;
  // The GUID as a case-insensitive key; made by Init or on first use.
  std::shared_ptr<TLowerString> LS_guid;
  String originalName;
  // Localisation keys of the description lines.
  std::vector<String> description = std::vector<String>(2);
  int32_t originalOwner = OWNER_UNSET;
  // ZVRRoomFlag bits.
  int32_t flags = 0;
  // BLOCKEDSTATE_ bits.
  int32_t blockedState = 0;
  // World time (seconds) at which the block ends.
  double blockedUntil = 0;
  // 1: door tooltips show the end of the block.
  int32_t blockedUntilShownInTooltip = 0;
  String blockedText;
  // World time of a placed bomb; -1: none.
  double bombPlacedTime = -1;
  // Real time (ms) of the last explosion; -1: none.
  double bombExplosionTime = -1;
  int32_t roomSignMovedByPlayers = 0;
  int32_t roomSignLastMoveByPlayerID = 0;
  String screenName;
  // The rent agreed while rented.
  int32_t rent = 0;
  // World time (whole seconds) of the last rental change.
  int64_t rentalChangeTime = 0;
  int32_t rentalTimes = 0;
  std::vector<std::shared_ptr<TEnterLeaveAction>> enteringStack;
  std::vector<std::shared_ptr<TEnterLeaveAction>> leavingStack;
  // Looked up from backgroundSpriteName on first use (not saved).
  std::shared_ptr<TSprite> _background;
  String backgroundSpriteName;
  // The entities inside.
  std::shared_ptr<TList> occupants = std::make_shared<TList>();
  // 0 to 3.
  int32_t size = 1;
  std::shared_ptr<TList> hotspots = std::make_shared<TList>();

  // Name and original name, owner and original owner, description and size (clamped to 0..3); a
  // room named "studio" becomes usable as a studio. Returns the room.
  virtual TRoomBase& Init(StringView roomName, const std::vector<String>& roomDescription, int32_t roomOwner,
                          int32_t roomSize);
  // "roombase-" + name + "-" + id.
  String GenerateGUID() const override;
  virtual std::shared_ptr<TLowerString> GetLowerStringGUID();
  // Whether any bit of the flag is set.
  virtual bool HasFlag(int32_t flag) const { return (flags & flag) != 0; }
  virtual void SetFlag(int32_t flag, bool enable);
  virtual void PlaceBomb();
  // A bomb placed more than BOMB_DELAY seconds ago goes off (once): a bomb block.
  virtual void CheckForBomb();
  // 0 for null, else appended: 1.
  virtual int32_t addHotspot(const ObjectPtr& hotspot);
  virtual void SetScreenname(StringView screen) { screenName = String(screen); }
  // "screen_studio" while used as a studio.
  virtual String GetScreenname() const;

  // Rental and blocking.
  // The rules' roomReRentTime.
  virtual int32_t GetRerentalWaitingTime() const;
  virtual int64_t GetRerentalTime() const;
  // 0 when already rented by newOwner at this rent; else 1 (also when the owner change was vetoed).
  virtual int32_t BeginRental(int32_t newOwner, int32_t newRent);
  // Raises "skip cancel rental" on a room that is not rented; else 1.
  virtual int32_t CancelRental();
  // The block of the kind for its drawn duration, then the kind's announcement.
  virtual void SetBlockedState(int32_t state);
  virtual void SetBlocked(int32_t seconds, int32_t state);
  virtual void SetUnblocked() { blockedState = BLOCKEDSTATE_NONE; }
  // Lifts a block whose time has passed first.
  virtual bool IsBlocked();
  // Whole seconds left; -1 when not blocked.
  virtual int64_t GetBlockedTime();
  virtual void SetUsableAsStudio(bool enable) { SetFlag(ZVRRoomFlag::USABLE_AS_STUDIO, enable); }
  virtual bool IsUsableAsStudio() const { return HasFlag(ZVRRoomFlag::USABLE_AS_STUDIO); }
  // A change forgets the background, which depends on the use.
  virtual void SetUsedAsStudio(bool enable);
  virtual bool IsUsedAsStudio() const { return HasFlag(ZVRRoomFlag::USED_AS_STUDIO); }
  virtual void SetRented(bool enable) { SetFlag(ZVRRoomFlag::IS_RENTED, enable); }
  virtual bool IsRented() const { return HasFlag(ZVRRoomFlag::IS_RENTED); }
  virtual void SetFreehold(bool enable) { SetFlag(ZVRRoomFlag::FREEHOLD, enable); }
  virtual bool IsFreehold() const { return HasFlag(ZVRRoomFlag::FREEHOLD); }
  virtual void SetFake(bool enable) { SetFlag(ZVRRoomFlag::FAKE_ROOM, enable); }
  virtual bool IsFake() const { return HasFlag(ZVRRoomFlag::FAKE_ROOM); }
  // Not rented, not freehold, not fake.
  virtual bool IsRentable() const;
  // The agreed rent while rented, else the price of the next rental.
  virtual int32_t GetRent() const;
  virtual int32_t GetRentForPlayer(int32_t playerID) const;

  virtual bool HasOwner() const { return owner > 0; }
  virtual std::shared_ptr<TSprite> GetBackground();
  int32_t GetID() const override { return id; }
  virtual String GetNameRaw() const { return name; }
  int32_t GetOwner() const override { return owner; }
  virtual int32_t GetOriginalOwner() const { return originalOwner; }
  virtual int32_t GetSize() const { return size; }
  // "studio" while used as a studio, else name.
  virtual String GetName() const;
  // 0 when a listener of "room.onChangeOwner" vetoed; else 1.
  virtual int32_t ChangeOwner(int32_t newOwner);
  virtual bool isOccupant(const std::shared_ptr<TEntity>& entity) const;
  // Appends unless present; 1.
  virtual int32_t addOccupant(const std::shared_ptr<TEntity>& entity);
  // 0 when absent, else 1.
  virtual int32_t removeOccupant(const std::shared_ptr<TEntity>& entity);
  virtual bool HasOccupant() const { return !occupants->IsEmpty(); }
  // Whether an occupant refuses the entity as company; the base room: never.
  virtual bool HasOccupantDisallowingEnteringEntity(const std::shared_ptr<TEntity>& /*entity*/) {
    return false;
  }
  // Whether the entity refuses the occupants as company; the base room: never.
  virtual bool HasEnteringEntityDisallowingOccupants(const std::shared_ptr<TEntity>& /*entity*/) {
    return false;
  }

  // The two stacks of pending moves: STACK_ENTERING, STACK_LEAVING (any other kind is no stack).
  // Every change makes a new array, so a walk over the old one is not disturbed.
  static constexpr int32_t STACK_ENTERING = 1;
  static constexpr int32_t STACK_LEAVING = 2;
  // Replaces the entity's action on the stack by a new one at the end; 1 (0 for no stack).
  virtual int32_t _AddEnterLeaveEntity(int32_t kind, const std::shared_ptr<TEntity>& entity,
                                       const std::shared_ptr<TRoomDoorBase>& door, int64_t finishTime);
  // 0 when the entity has no action on the stack; else 1.
  virtual int32_t _RemoveEnterLeaveEntity(int32_t kind, const std::shared_ptr<TEntity>& entity);
  virtual bool _HasEnterLeaveEntity(int32_t kind, const std::shared_ptr<TEntity>& entity) const;
  virtual int32_t AddEnteringEntity(const std::shared_ptr<TEntity>& entity,
                                    const std::shared_ptr<TRoomDoorBase>& door, int64_t finishTime);
  virtual int32_t RemoveEnteringEntity(const std::shared_ptr<TEntity>& entity);
  virtual bool HasEnteringEntity(const std::shared_ptr<TEntity>& entity) const;
  virtual int32_t AddLeavingEntity(const std::shared_ptr<TEntity>& entity,
                                   const std::shared_ptr<TRoomDoorBase>& door, int64_t finishTime);
  virtual int32_t RemoveLeavingEntity(const std::shared_ptr<TEntity>& entity);
  virtual bool HasLeavingEntity(const std::shared_ptr<TEntity>& entity) const;
  // Opens the door for the entity, takes it in at once and finishes the entry after duration
  // building-clock milliseconds ("room.onBeginEnter", receiver the entity). 0.
  virtual int32_t BeginEnter(const std::shared_ptr<TRoomDoorBase>& door,
                             const std::shared_ptr<TEntity>& entity, int32_t duration);
  // Closes the door of the pending entries that the entity opened or nobody in particular did and
  // ends the entity's entry ("room.onFinishEnter" with the door, also without a pending entry). 0.
  virtual int32_t FinishEnter(const std::shared_ptr<TEntity>& entity);
  // Opens the door (null: the main door); an entity that is not inside is not recorded (1). The
  // leave takes twice the duration ("room.onBeginLeave"). 0.
  virtual int32_t BeginLeave(const std::shared_ptr<TRoomDoorBase>& door,
                             const std::shared_ptr<TEntity>& entity, int32_t duration);
  // As FinishEnter over the pending exits, the main door when none is found; the entity is no
  // longer an occupant ("room.onFinishLeave"). 0.
  virtual int32_t FinishLeave(const std::shared_ptr<TEntity>& entity);
  // Not while blocked; an occupant or an empty room always; a single-occupant room nobody else;
  // else when neither side refuses the other.
  virtual bool CanEntityEnter(const std::shared_ptr<TEntity>& entity);
  virtual bool CanEntityLeave(const std::shared_ptr<TEntity>& /*entity*/) { return true; }
  // Empties the occupants; TRoom sends its figures out instead.
  virtual void KickOccupants(const std::shared_ptr<TEntity>& kicker);
  // A fake room shows its occupants.
  virtual bool ShowsOccupants() const { return IsFake(); }
  virtual void Draw();
  virtual void Update();
  // The localised texts of the first description key; null without description.
  virtual std::shared_ptr<TLocalizedString> GetDescriptionLocalized();
  // Line 1 or 2 (from 1); "" outside the description. Unless raw, a rentable room's first line
  // offers it, a studio's lines name its use and size.
  virtual String GetDescription(int32_t line, bool raw);

 protected:
  // An event of the room (sender the room).
  void Announce(StringView trigger, const std::shared_ptr<TData>& data = nullptr);
  // The duration of a block of the kind for this room.
  int32_t BlockDuration(int32_t state) const;

 private:
  // The stack of the kind; null for any other kind.
  std::vector<std::shared_ptr<TEnterLeaveAction>>* Stack(int32_t kind);
  const std::vector<std::shared_ptr<TEnterLeaveAction>>* Stack(int32_t kind) const;
  // The door of the pending moves on the stack that FinishEnter and FinishLeave report, closing
  // the ones the entity (or nobody in particular) opened.
  std::shared_ptr<TRoomDoorBase> CloseDoorsOfStack(int32_t kind, const std::shared_ptr<TEntity>& entity);
  // A finishing event with the door, receiver the entity.
  void AnnounceFinish(StringView trigger, const std::shared_ptr<TEntity>& entity,
                      const std::shared_ptr<TRoomDoorBase>& door);
};

using RoomBasePtr = std::shared_ptr<TRoomBase>;

class TRoomBaseCollection : public TObject {
  ZEVRA_TYPE(TRoomBaseCollection, TObject)

  // The first collection of the run registers the save-game listeners.
  TRoomBaseCollection();

  // The rooms in the order added.
  std::shared_ptr<TList> list = std::make_shared<TList>();
  // Lower-case GUID key (TLowerString) -> room; built on first use, not saved.
  std::shared_ptr<TMap> _guidMap;
  // Id -> room; built on first use, not saved.
  std::shared_ptr<TIntMap> _idMap;

  // The one collection, made on first use.
  static std::shared_ptr<TRoomBaseCollection> GetInstance();
  // No rooms, no maps.
  virtual void Initialize();
  // 0 for null; 1 (a room already listed changes nothing).
  virtual int32_t Add(const RoomBasePtr& room);
  // 0 when the room is not listed; else 1.
  virtual int32_t Remove(const RoomBasePtr& room);
  virtual std::shared_ptr<TIntMap> GetIDMap();
  virtual std::shared_ptr<TMap> GetGUIDMap();
  virtual RoomBasePtr GetByGUID(const std::shared_ptr<TLowerString>& key);
  virtual RoomBasePtr Get(int32_t id);
  // A room at a drawn index; null for an empty list.
  virtual RoomBasePtr GetRandom();
  // The rooms in list order whose GetName() equals name exactly and whose owner is owner (any with
  // OWNER_UNSET), at most limit of them (no limit below 1).
  static std::vector<RoomBasePtr> GetAllByDetails(StringView roomName, int32_t roomOwner, int32_t limit);
  static RoomBasePtr GetFirstByDetails(StringView roomName, int32_t roomOwner);
  // The building's bookkeeping of rents; nothing here: 0.
  virtual int32_t UpdateEmptyRooms() { return 0; }
  virtual int32_t GetTotalRent(int32_t /*playerID*/) { return 0; }
  virtual int32_t BeginRoomRental(const RoomBasePtr& /*room*/, int32_t /*owner*/) { return 0; }
  virtual int32_t CancelRoomRentalsOfPlayer(int32_t /*playerID*/) { return 0; }
  virtual int32_t CancelRoomRental(const RoomBasePtr& /*room*/, int32_t /*playerID*/) { return 0; }
  // Once per frame: finishes every pending move whose time has come on the building clock, or all
  // of them while that clock (nearly) stands.
  virtual void UpdateEnteringAndLeavingStates();
  // Empties every room's occupants: a saved game brings its own.
  static int onSaveGameBeginLoad(TEventBase& event);
  static int onSaveGameLoad(TEventBase& event);

 protected:
  // The rooms of the list, in order.
  std::vector<RoomBasePtr> Rooms() const;
};

TRoomBaseCollection& GetRoomBaseCollection();
RoomBasePtr GetRoomBase(int32_t id);
RoomBasePtr GetRoomBaseByGUID(StringView guid);
RoomBasePtr GetRoomBaseByLowerStringGUID(const std::shared_ptr<TLowerString>& key);

void InitModuleRoomBase();
