// The fixture of the room board and delivery tests, over a building fixture: the board's sprites
// under the data set's names (signs of 170 x 20), rooms with doors placed in the building, scripted
// mouse frames for the board.
#pragma once

#include <vector>

#include "Qelt/core/registry.h"
#include "Qelt/gfx/inputmanager.h"
#include "Qelt/platform/input.h"
#include "buildingtest.h"
#include "game/building/buildingbase.h"
#include "game/building/room.h"
#include "game/building/roomboard.h"
#include "game/building/roomdoor.h"

template <class Base>
class RoomBoardFixture : public Base {
 protected:
  RoomBoardFixture() {
    InitModuleRoomBoard();
    Register(u"gfx_roomboard_sign_base", 170, 21);
    Register(u"gfx_roomboard_sign_bg", 150, 12);
    for (int owner = 0; owner < 5; ++owner) {
      signs[owner] = Register(u"gfx_roomboard_sign_" + IntToText(owner), 170, 20);
      draggedSigns[owner] = Register(u"gfx_roomboard_sign_dragged_" + IntToText(owner), 170, 20);
    }
  }

  static SpritePtr Register(StringView name, int w, int h) {
    SpritePtr sprite = Base::MakeSprite(name, w, h);
    GetRegistry()->Set(name, Value(sprite));
    return sprite;
  }

  static std::shared_ptr<TRoom> AddRoom(StringView name, int32_t owner) {
    auto room = std::make_shared<TRoom>();
    room->Init(name, {u"Owner " + IntToText(owner), u""}, owner, 1);
    GetRoomCollection().Add(room);
    return room;
  }
  // A door of the room (none: room id 0) in the slot on the floor, placed in the building.
  static std::shared_ptr<TRoomDoor> AddDoor(const std::shared_ptr<TRoomBase>& room, int32_t slot,
                                            int32_t floor, int32_t kind = 0) {
    auto door = std::make_shared<TRoomDoor>();
    door->Init(room ? room->GetID() : 0, slot, floor, kind);
    door->area->Init(static_cast<float>(TBuildingBase::GetDoorXFromDoorSlot(slot)),
                     static_cast<float>(TBuildingBase::GetFloorY2(floor)), 19, 52);
    GetRoomDoorCollection().Add(door);
    return door;
  }
  static std::shared_ptr<TRoom> AddRoomWithDoor(StringView name, int32_t owner, int32_t slot, int32_t floor) {
    auto room = AddRoom(name, owner);
    AddDoor(room, slot, floor);
    return room;
  }
  static RoomBoardSignPtr SignOf(const std::shared_ptr<TRoomBase>& room) {
    return GetRoomBoard().GetFirstSignByRoom(room->GetID());
  }
  // Whether a logged line holds the text.
  bool Logged(StringView text) const { return LinesWith(text) > 0; }
  int LinesWith(StringView text) const {
    int count = 0;
    for (const String& line : this->seams.console->lines) count += line.find(text) != String::npos;
    return count;
  }

  // One frame of the board: the mouse manager's poll, then the signs.
  void BoardFrame(bool allowDragging = true) {
    this->seams.clock->Advance(16);
    MouseManager().Update();
    GetRoomBoard().UpdateSigns(allowDragging);
  }
  // A click at the point: pressed for two frames, then released; the mouse manager reports the
  // click in the second frame after the release.
  void ClickAt(int x, int y, int button = 1) {
    input.MoveMouse(x, y);
    input.PressMouse(button);
    BoardFrame();
    BoardFrame();
    input.ReleaseMouse(button);
    BoardFrame();
    BoardFrame();
  }
  void MoveTo(int x, int y) {
    input.MoveMouse(x, y);
    BoardFrame();
  }
  // The middle of a board place.
  static int PlaceX(int32_t slot) { return TRoomBoardBase::GetSlotX(slot) + 85; }
  static int PlaceY(int32_t floor) { return TRoomBoardBase::GetFloorY(floor) + 10; }

  PolledInput& input = GetPolledInput();
  SpritePtr signs[5];
  SpritePtr draggedSigns[5];
};

using RoomBoardTest = RoomBoardFixture<BuildingTest>;
