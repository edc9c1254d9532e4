/*
 * Holds a door's open state in one timer: Open restarts it, Close expires it, and GetDoorType
 * answers with the open kind while it runs, so an open door shuts by itself once the interval is
 * over. The collection keeps all added doors in a single list, which the lookups, the closing and
 * the drawing share. Add keeps positive ids unique in that list, and a lookup without a match
 * gives null.
 */
#include "game/building/roomdoorbase.h"

#include "Qelt/core/random.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"

// ---- TRoomDoorBase ----

TRoomDoorBase::TRoomDoorBase() {
  GUID.clear();  // made from the door's fields on first use
  // The timer is expired right away so that a new door counts as closed. The interval of 1 is a
  // start value, which TRoomDoor::Init replaces.
  DoorTimer->interval = 1;
  DoorTimer->intervalToUse = 1;
  DoorTimer->expire();
}

String TRoomDoorBase::GenerateGUID() const {
  // Room 7, slot 2, floor 4 gives "roomdoor-7-2-4". Doors equal in all three share the GUID, and
  // code that changes a field must clear the old GUID, as TRoomDoor::Init does.
  return u"roomdoor-" + IntToText(roomID) + u"-" + IntToText(doorSlot) + u"-" + IntToText(onFloor);
}

// doorType keeps the closed kind throughout; opening never overwrites it, so the door finds its
// old look again when the timer ends.
int32_t TRoomDoorBase::GetDoorType() const { return DoorTimer->isExpired() ? doorType : DOORTYPE_OPEN; }

std::shared_ptr<TSprite> TRoomDoorBase::GetSprite() const {
  return GetSpriteFromRegistry(u"gfx_building_Tueren");
}

// Opening a door that is already open starts its time anew. Only the GUID of the entity is kept,
// so the door does not hold it alive; a null entity leaves an empty one.
int32_t TRoomDoorBase::Open(const std::shared_ptr<TEntity>& entity) {
  DoorTimer->reset();
  openedByEntityGUID = entity ? entity->GetGUID() : String();
  return 1;
}

// The entity plays no part here, and openedByEntityGUID stays, so it still names the last opener
// after closing.
void TRoomDoorBase::Close(const std::shared_ptr<TEntity>&) {
  if (!DoorTimer->isExpired()) DoorTimer->expire();
}

// A negative kind hides the door for good, and x must be above 0, so a door not yet placed is not
// shown.
int TRoomDoorBase::IsVisible() const {
  if (doorType < 0) return 0;
  return area->GetX() > 0 ? 1 : 0;
}

// ---- TRoomDoorBaseCollection ----

std::shared_ptr<TRoomDoorBaseCollection> TRoomDoorBaseCollection::GetInstance() {
  return InstanceSlot<TRoomDoorBaseCollection>::Get();
}

void TRoomDoorBaseCollection::Initialize() { List->Clear(); }

std::shared_ptr<TRoomDoorBase> TRoomDoorBaseCollection::Get(int32_t id) {
  return Find([id](const TRoomDoorBase& door) { return door.GetID() == id; });
}

std::shared_ptr<TRoomDoorBase> TRoomDoorBaseCollection::GetByGUID(StringView guid) {
  return Find([guid](TRoomDoorBase& door) { return door.GetGUID() == guid; });
}

std::shared_ptr<TRoomDoorBase> TRoomDoorBaseCollection::GetFirstByRoomID(int32_t roomID) {
  return Find([roomID](const TRoomDoorBase& door) { return door.roomID == roomID; });
}

// The result is a list of its own, empty without a match, so a caller may add or remove doors in
// the collection while walking it.
std::vector<std::shared_ptr<TRoomDoorBase>> TRoomDoorBaseCollection::GetDoorsToRoom(int32_t roomID) {
  std::vector<std::shared_ptr<TRoomDoorBase>> doors;
  for (const Value& entry : *List) {
    auto door = entry.As<TRoomDoorBase>();
    if (door && door->roomID == roomID) doors.push_back(std::move(door));
  }
  return doors;
}

// There is no separate mark for a main door; it is whatever GetFirstByRoomID finds.
std::shared_ptr<TRoomDoorBase> TRoomDoorBaseCollection::GetMainDoorToRoom(int32_t roomID) {
  return GetFirstByRoomID(roomID);
}

int32_t TRoomDoorBaseCollection::Add(const std::shared_ptr<TRoomDoorBase>& door) {
  if (!door) return 0;
  // A listed door with the same id is replaced, and adding the same door twice merely moves it to
  // the end. Ids of 0 or less identify nothing, so such doors are added without this check.
  if (door->GetID() > 0) {
    const int32_t id = door->GetID();
    List->Items().remove_if([id](const Value& entry) {
      auto listed = entry.As<TRoomDoorBase>();
      return listed && listed->GetID() == id;
    });
  }
  List->AddLast(Value(door));
  return 1;
}

// The 1 means that a door was given, not that it was in the list.
int32_t TRoomDoorBaseCollection::Remove(const std::shared_ptr<TRoomDoorBase>& door) {
  if (!door) return 0;
  List->Remove(Value(door));
  return 1;
}

void TRoomDoorBaseCollection::CloseAllDoors() {
  for (const Value& entry : *List) {
    // With null as entity, doors that play sounds close without one.
    if (auto door = entry.As<TRoomDoorBase>()) door->Close(nullptr);
  }
}

// Doors are drawn in list order, so a later one covers an earlier one where they overlap.
void TRoomDoorBaseCollection::DrawAllDoors() {
  for (const Value& entry : *List) {
    auto door = entry.As<TRoomDoorBase>();
    if (door && door->IsVisible()) door->Render(0, 0);
  }
}

std::shared_ptr<TRoomDoorBase> TRoomDoorBaseCollection::GetRandom() {
  // An empty list has no index to draw: RandRange(0, -1) would swap its bounds and give -1.
  if (List->IsEmpty()) return nullptr;
  // Both bounds can be drawn, hence the - 1: three doors give an index of 0 to 2.
  return List->ValueAtIndex(RandRange(0, List->Count() - 1)).As<TRoomDoorBase>();
}

std::shared_ptr<TRoomDoorBase> TRoomDoorBaseCollection::GetByMapPos(int32_t doorSlot, int32_t floor) {
  // Negative values never match, not even a door that carries them itself.
  if (doorSlot < 0 || floor < 0) return nullptr;
  return Find([doorSlot, floor](const TRoomDoorBase& door) {
    return door.doorSlot == doorSlot && door.onFloor == floor;
  });
}

TRoomDoorBaseCollection& GetRoomDoorBaseCollection() { return *TRoomDoorBaseCollection::GetInstance(); }

void InitModuleRoomDoorBase() {
  ZEVRA_INIT_ONCE();
  InitModuleEntity();
  InitModuleContainers();
  InitModuleRandom();
  InitModuleBuildingTime();
  InitModuleRegistrySpriteLoader();
  // Marks the members scripts may use: the place and kind fields and the queries, but not the
  // timer, Open or Close.
  constexpr StringView kScript = u"_exposeToLua";
  using D = TRoomDoorBase;
  RegisterType<D>()
      .Meta(u"_exposeToLua=\"selected\"")
      .Constant(u"DOORTYPE_OPEN", D::DOORTYPE_OPEN)
      .Field(u"DoorTimer", &D::DoorTimer)
      .Field(u"roomID", &D::roomID, kScript)
      .Field(u"onFloor", &D::onFloor, kScript)
      .Field(u"doorSlot", &D::doorSlot, kScript)
      .Field(u"doorType", &D::doorType, kScript)
      .Field(u"openedByEntityGUID", &D::openedByEntityGUID)
      .Method(u"GenerateGUID", &D::GenerateGUID)
      .Method(u"GetOnFloor", &D::GetOnFloor, kScript)
      .Method(u"GetDoorType", &D::GetDoorType, kScript)
      .Method(u"IsOpen", &D::IsOpen, kScript)
      .Method(u"GetSprite", &D::GetSprite)
      .Method(u"Open", &D::Open)
      .Method(u"Close", &D::Close)
      .Method(u"IsVisible", &D::IsVisible)
      .Method(u"GetOwnerName", &D::GetOwnerName, kScript)
      .Method(u"GetOwner", &D::GetOwner, kScript);
  using C = TRoomDoorBaseCollection;
  RegisterType<C>()
      .Field(u"List", &C::List)
      .Function(u"GetInstance", &C::GetInstance)
      .Method(u"Initialize", &C::Initialize)
      .Method(u"Get", &C::Get)
      .Method(u"GetByGUID", &C::GetByGUID)
      .Method(u"GetFirstByRoomID", &C::GetFirstByRoomID)
      .Method(u"GetDoorsToRoom", &C::GetDoorsToRoom)
      .Method(u"GetMainDoorToRoom", &C::GetMainDoorToRoom)
      .Method(u"Add", &C::Add)
      .Method(u"Remove", &C::Remove)
      .Method(u"CloseAllDoors", &C::CloseAllDoors)
      .Method(u"DrawAllDoors", &C::DrawAllDoors)
      .Method(u"GetRandom", &C::GetRandom)
      .Method(u"GetByMapPos", &C::GetByMapPos);
}
