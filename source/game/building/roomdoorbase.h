// The doors of the building's rooms: a door knows the id of its room, its floor, slot and kind (the
// frame of the closed door in the door sheet) and stands open for its timer's time after each
// Open. Its area is the door's rectangle in building coordinates with y at the door's lower edge.
// TRoomDoor (roomdoor.h) is the game's door, aware of rooms, figures, tooltips and sound; the
// collection holds every door in the order added.
//
//   auto door = std::make_shared<TRoomDoor>();
//   door->Init(room->GetID(), 3, 5, 2);                // slot 3, floor 5, closed door kind 2
//   GetRoomDoorBaseCollection().Add(door);
//   GetRoomDoorBaseCollection().GetByMapPos(3, 5);     // the door again
//
// GetRoomDoorBaseCollection() and GetRoomDoorCollection() share one slot; the second replaces a
// plain collection made earlier by a TRoomDoorCollection holding the same doors: fetch the
// collection for each use and keep no reference to it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Qelt/gfx/entity.h"
#include "Qelt/gfx/sprite.h"
#include "game/building/buildingtime.h"

class TRoomDoorBase : public TRenderableEntity {
  ZEVRA_TYPE(TRoomDoorBase, TRenderableEntity)

  // The frame of the open door in the door sheet; closed doors are 0 to 4.
  static constexpr int32_t DOORTYPE_OPEN = 5;

  // A new door is closed: its timer (interval 1 ms) counts as expired.
  TRoomDoorBase();

  // Runs while the door stands open.
  std::shared_ptr<TBuildingIntervalTimer> DoorTimer = std::make_shared<TBuildingIntervalTimer>();
  int32_t roomID = -1;
  int32_t onFloor = -1;
  int32_t doorSlot = -1;
  // The frame of the closed door; negative: a door that is never shown.
  int32_t doorType = -1;
  // The GUID of the entity that opened the door last; "": nobody in particular.
  String openedByEntityGUID;

  // "roomdoor-" + roomID + "-" + doorSlot + "-" + onFloor.
  String GenerateGUID() const override;
  virtual int32_t GetOnFloor() const { return onFloor; }
  // DOORTYPE_OPEN while the timer runs, else doorType.
  virtual int32_t GetDoorType() const;
  virtual bool IsOpen() const { return GetDoorType() > 4; }
  // The door sheet, "gfx_building_Tueren".
  virtual std::shared_ptr<TSprite> GetSprite() const;
  // Restarts the timer and remembers who opened the door (null: nobody in particular); 1.
  virtual int32_t Open(const std::shared_ptr<TEntity>& entity);
  // Ends the open time at once, whoever asks.
  virtual void Close(const std::shared_ptr<TEntity>& entity);
  // False for a door never shown (negative kind), else whether the door lies right of x 0.
  int IsVisible() const override;
  virtual String GetOwnerName() { return u"unknown"; }
  virtual int32_t GetOwner() { return 0; }
};

class TRoomDoorBaseCollection : public TObject {
  ZEVRA_TYPE(TRoomDoorBaseCollection, TObject)

  // The doors in the order added.
  std::shared_ptr<TList> List = std::make_shared<TList>();

  // The one collection, made on first use.
  static std::shared_ptr<TRoomDoorBaseCollection> GetInstance();
  virtual void Initialize();
  // The door with the entity id; null for none.
  virtual std::shared_ptr<TRoomDoorBase> Get(int32_t id);
  // Exact, case-sensitive.
  virtual std::shared_ptr<TRoomDoorBase> GetByGUID(StringView guid);
  virtual std::shared_ptr<TRoomDoorBase> GetFirstByRoomID(int32_t roomID);
  // Every door to the room, in list order.
  virtual std::vector<std::shared_ptr<TRoomDoorBase>> GetDoorsToRoom(int32_t roomID);
  virtual std::shared_ptr<TRoomDoorBase> GetMainDoorToRoom(int32_t roomID);
  // A door with an id above 0 replaces the one listed under its id; then it is appended. 1; 0 for
  // null.
  virtual int32_t Add(const std::shared_ptr<TRoomDoorBase>& door);
  // 1; 0 for null.
  virtual int32_t Remove(const std::shared_ptr<TRoomDoorBase>& door);
  virtual void CloseAllDoors();
  // Renders every visible door at offset (0, 0).
  virtual void DrawAllDoors();
  // A door at a drawn index; null for an empty list.
  virtual std::shared_ptr<TRoomDoorBase> GetRandom();
  // The door in the slot on the floor; null when either is negative or there is none.
  virtual std::shared_ptr<TRoomDoorBase> GetByMapPos(int32_t doorSlot, int32_t floor);

 protected:
  // The first door of the list that passes the test, or null.
  template <class Test>
  std::shared_ptr<TRoomDoorBase> Find(Test test) const {
    for (const Value& entry : *List) {
      auto door = entry.As<TRoomDoorBase>();
      if (door && test(*door)) return door;
    }
    return nullptr;
  }
};

TRoomDoorBaseCollection& GetRoomDoorBaseCollection();

void InitModuleRoomDoorBase();
