// The room board in the lobby: one sign per shown room door, laid out like the doors (columns for
// door slots 1 to 4 at x 26, 208, 417, 599; the row of floor f at y 340 - 23 f). Players pick a sign
// up with the mouse and drop it on another, which swaps the two; figures that trust the board then
// walk to the door at the place where they read their room's sign. A sign and its room remember the
// players who moved it.
//
//   TRoomBoard& board = GetRoomBoard();
//   board.Initialize();                       // a sign for every door with a slot of 1 to 4
//   board.UpdateSigns(true);                  // once a frame while the board is shown
//   board.DrawSigns();
//
// Sign pictures hold the owner's name and localized text: the board forgets them on a language
// change, before a saved game loads, and for the owner whose room was rented or given up.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Qelt/core/eventmanager.h"
#include "Qelt/gfx/sprite.h"
#include "game/building/blockmoveable.h"
#include "game/building/roomdoorbase.h"

class TRoomBoardSign : public TBlockMoveable {
  ZEVRA_TYPE(TRoomBoardSign, TBlockMoveable)

  // The door the sign stands for.
  std::shared_ptr<TRoomDoorBase> door;
  // Bit p - 1 for player p.
  int32_t movedByPlayers = 0;
  int32_t lastMoveByPlayerID = 0;
  int32_t isHovered = 0;
  int32_t isClicked = 0;
  // The pictures with the owner's name drawn in; made on first draw, not saved.
  SpritePtr imageCache;
  SpritePtr imageDraggedCache;

  // "roomboardsign-" + id.
  String GenerateGUID() const override;
  // The door's column and row become OrigPos, StartPos and the rectangle, sized like the sprite
  // "gfx_roomboard_sign_base" (one pixel lower). Null for a null door; a door outside the columns
  // raises GetSlotX's error.
  virtual std::shared_ptr<TRoomBoardSign> Init(const std::shared_ptr<TRoomDoorBase>& door);
  // Everything but dragged; returns the sign.
  virtual TRoomBoardSign& CopyFrom(const TRoomBoardSign& other);
  virtual std::shared_ptr<TRoomBoardSign> Copy() const;
  virtual int IsAtOriginalPosition() const;
  // The door's (0 and "unknown" without door).
  int32_t GetOwner() const override;
  virtual String GetOwnerName() const;
  // The column and row of StartPos.
  virtual int32_t GetSlot() const;
  virtual int32_t GetFloor() const;
  // The door's slot, floor and room (-1 without door).
  virtual int32_t GetOriginalSlot() const;
  virtual int32_t GetOriginalFloor() const;
  virtual int32_t GetRoomId() const;
  virtual TRoomBoardSign& SetDragable(bool enable);
  // Home again, with the move record cleared here and in the room.
  virtual void ResetPosition();
  // Adds the player to the move record, here and in the room.
  virtual void MarkMoved(int32_t playerID);
  // Against another sign: (dragged - other.dragged) * 100, so dragged signs sort last.
  int Compare(const Value& other) const override;
  virtual void Draw();
  // A copy of the sprite's picture with the owner's name drawn in, as the sprite "tempCacheImage".
  virtual SpritePtr GenerateCacheImage(const SpritePtr& sprite) const;
};

using RoomBoardSignPtr = std::shared_ptr<TRoomBoardSign>;

class TRoomBoardBase : public TObject {
  ZEVRA_TYPE(TRoomBoardBase, TObject)

  // One area per sign, in object-identity order.
  std::vector<std::shared_ptr<TDragAndDrop>> DragAndDropList;
  // The signs, dragged ones last after each sort.
  std::vector<RoomBoardSignPtr> List;
  // The signs being dragged, counted during each UpdateSigns.
  int32_t AdditionallyDragged = 0;
  int32_t slotMax = 4;
  int32_t floorMax = 13;
  RoomBoardSignPtr clickedSign;
  RoomBoardSignPtr hoveredSign;

  // Reset, then AddBoardSigns.
  virtual void Initialize();
  virtual void Reset();
  // A sign for every shown door in one of the four columns; a door outside them is logged and left
  // without a sign.
  virtual void AddBoardSigns();
  virtual void AddSign(const RoomBoardSignPtr& sign);
  // The pictures of the owner's signs are made anew; -2: of all signs.
  virtual void ResetImageCaches(int32_t owner);
  virtual void ResetPositions();

  static int32_t GetFloorY(int32_t floor);
  static int32_t GetFloor(float y);
  // Raise "TRoomBoard.GetSlotX(): invalid signSlot " + slot / "TRoomBoard.GetSlot(): invalid
  // signX " + x for values that are no column.
  static int32_t GetSlotX(int32_t slot);
  static int32_t GetSlot(float x);

  virtual RoomBoardSignPtr GetSignAtIndex(int32_t index) const;
  virtual RoomBoardSignPtr GetSignById(int32_t id) const;
  virtual int32_t GetSignCount() const { return static_cast<int32_t>(List.size()); }
  virtual RoomBoardSignPtr GetSignByOriginalPosition(int32_t slot, int32_t floor) const;
  // A sign that stands between columns (being dragged) is passed over.
  virtual RoomBoardSignPtr GetSignByCurrentPosition(int32_t slot, int32_t floor) const;
  virtual RoomBoardSignPtr GetSignByXY(int32_t x, int32_t y) const;
  virtual RoomBoardSignPtr GetSignByOriginalXY(int32_t x, int32_t y) const;
  virtual RoomBoardSignPtr GetFirstSignByRoom(int32_t roomID) const;
  virtual void SwitchSigns(const RoomBoardSignPtr& a, const RoomBoardSignPtr& b, int32_t playerID,
                           bool switchOriginals);
  virtual int SwitchSignPositions(int32_t slotA, int32_t floorA, int32_t slotB, int32_t floorB,
                                  int32_t playerID, bool setOriginal);
  virtual int DropBackDraggedSigns();
  // Picking up, dropping, swapping and cancelling by the mouse, the dragged signs following it.
  virtual void UpdateSigns(bool allowDragging);
  // The backgrounds at the home places, then the signs, dragged ones on top.
  virtual void DrawSigns();

 protected:
  void SortSigns();
};

class TRoomBoard : public TRoomBoardBase {
  ZEVRA_TYPE(TRoomBoard, TRoomBoardBase)

  // The first board registers the listeners of the run.
  TRoomBoard();

  static std::shared_ptr<TRoomBoard> GetInstance();
  static int onSetLanguage(TEventBase& event);
  static int onSaveGameBeginLoad(TEventBase& event);
  // ResetImageCaches of the event data's "owner" (0 when missing).
  static int onChangeRoomOwner(TEventBase& event);
};

TRoomBoard& GetRoomBoard();

void InitModuleRoomBoard();
