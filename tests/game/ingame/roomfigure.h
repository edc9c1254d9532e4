// A figure for the in-game layer's tests that stands in a room a test chooses, optionally while
// changing rooms, as the building's figure reports it (GetInRoom, GetInRoomID, IsChangingRoom).
#pragma once

#include <memory>

#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"
#include "game/building/buildingtest.h"

class TRoomTestFigure : public TTestFigure {
  ZEVRA_TYPE(TRoomTestFigure, TTestFigure)

  RoomBasePtr room;
  bool changingRoom = false;

  std::shared_ptr<TRoomBase> GetInRoom() const override { return room; }
  int32_t GetInRoomID() const override { return room ? room->id : 0; }
  bool IsChangingRoom() const override { return changingRoom; }
};

inline void InitModuleRoomTestFigure() {
  ZEVRA_INIT_ONCE();
  InitModuleBuildingTestTypes();
  RegisterType<TRoomTestFigure>();
}

inline std::shared_ptr<TRoomTestFigure> MakeRoomFigure(int32_t playerID, const RoomBasePtr& room = nullptr) {
  InitModuleRoomTestFigure();
  auto figure = std::make_shared<TRoomTestFigure>();
  figure->playerID = playerID;
  figure->room = room;
  return figure;
}

// A plain room of the name, owner and id, in the room collection, showing the screen.
inline RoomBasePtr MakeRoom(StringView name, int32_t owner, int32_t id, StringView screen = {}) {
  auto room = std::make_shared<TRoomBase>();
  room->Init(name, {u"", u""}, owner, 1);
  room->id = id;
  room->SetScreenname(screen);
  GetRoomBaseCollection().Add(room);
  return room;
}
