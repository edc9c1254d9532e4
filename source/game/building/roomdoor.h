// The game's room doors: a TRoomDoor belongs to a room of the room collection, opens only for
// figures (with the door sounds), shows the owner's sign beside it, an explosion and then a
// blocked-door sign after a bomb, and a tooltip (TRoomDoorTooltip) with the room's name, owner,
// size and block while the mouse is over it.
//
//   auto door = std::make_shared<TRoomDoor>();
//   door->Init(room->GetID(), 2, 4, 0);         // slot 2 on floor 4, closed door kind 0
//   door->area->SetXY(116, GetFloorY2(4));      // the building places it: y at the lower edge
//   GetRoomDoorCollection().Add(door);
//   GetRoomDoorCollection().UpdateTooltips();   // once per frame, then DrawAllDoors, DrawTooltips
//
// The sheet "gfx_building_Tueren" holds the closed kinds in frames 0 to 4 and the open door in
// frame 5; the signs are "gfx_building_sign_0" (vendor) to "_4", then "gfx_building_explosion" and
// "gfx_building_blockeddoorsign".
#pragma once

#include <memory>
#include <vector>

#include "Qelt/gfx/tooltip.h"
#include "game/building/buildingsound.h"
#include "game/building/room.h"
#include "game/building/roomdoorbase.h"

class TRoomDoorTooltip : public TTooltip {
  ZEVRA_TYPE(TRoomDoorTooltip, TTooltip)

  int32_t roomID = 0;

  static std::shared_ptr<TRoomDoorTooltip> Create(StringView title, StringView content, int x, int y, int w,
                                                  int h, int lifetimeMs);
  virtual void AssignRoom(int32_t id) { roomID = id; }
  // Light orange behind a blocked room's texts, white otherwise; nothing without a room.
  void DrawBackground(float x, float y, float width, float height) override;
  void SetHeaderColor() override;
  // The room's icon, header, name, size and block, then the tooltip's life and fading.
  void Update() override;

 private:
  std::shared_ptr<TRoom> Room() const;
  // The text of the block for the content.
  static String BlockText(TRoomBase& room);
};

class TRoomDoor : public TRoomDoorBase {
  ZEVRA_TYPE(TRoomDoor, TRoomDoorBase)

  int32_t showTooltip = 1;
  // Exists while hovered and fading.
  std::shared_ptr<TRoomDoorTooltip> tooltip;
  // Made on first use; not saved.
  std::shared_ptr<TDoorSoundSource> _soundSource;

  // The four fields, an open time of 600 ms, the area (0, 0, the sheet's frame width, 52) and a GUID
  // made anew from the fields. Returns the door.
  virtual TRoomDoor& Init(int32_t room, int32_t slot, int32_t floor, int32_t kind);
  virtual std::shared_ptr<TDoorSoundSource> GetSoundSource();
  // The room of roomID in the room collection; null for 0 or an unknown id.
  virtual std::shared_ptr<TRoom> GetRoom() const;
  // Only a figure opens the door (0 for anything else).
  int32_t Open(const std::shared_ptr<TEntity>& entity) override;
  void Close(const std::shared_ptr<TEntity>& entity) override;
  // Also: its room exists and is not a fake room.
  int IsVisible() const override;
  virtual void DrawTooltip();
  // Makes, keeps and places the tooltip while the active figure is in the building and the mouse
  // is over the door.
  virtual void UpdateTooltip();
  // The open door, the owner's sign, an explosion or the blocked sign, the developer lines.
  void Render(float x = 0, float y = 0, const std::shared_ptr<const TVec2D>& alignment = nullptr) override;
  int32_t GetOwner() override;
  // Line 1 of the room's description; "unknown" without room.
  String GetOwnerName() override;
  // The first door (on the floor, any for a negative floor) whose room has exactly that owner and
  // name.
  static std::shared_ptr<TRoomDoor> GetByDetails(StringView roomName, int32_t roomOwner, int32_t floor);
  // The first door whose rectangle, its y at the lower edge, holds the whole-pixel point.
  static std::shared_ptr<TRoomDoorBase> GetByCoord(float x, float y);

 private:
  void RenderBlock(const TRoomBase& room, float x, float y, const TSprite* sheet);
  void RenderDebug(const TRoomBase& room, float x, float y);
};

class TRoomDoorCollection : public TRoomDoorBaseCollection {
  ZEVRA_TYPE(TRoomDoorCollection, TRoomDoorBaseCollection)

  // The shared collection, a TRoomDoorCollection from now on.
  static std::shared_ptr<TRoomDoorCollection> GetInstance();
  // Only TRoomDoors.
  std::shared_ptr<TRoomDoorBase> Get(int32_t id) override;
  // UpdateTooltip (DrawTooltip) of every door that shows tooltips.
  virtual void UpdateTooltips();
  virtual void DrawTooltips();
};

TRoomDoorCollection& GetRoomDoorCollection();

void InitModuleRoomDoor();
