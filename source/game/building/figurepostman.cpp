/*
 * Keeps the postman on a round between random doors. An idle update picks a door, BeginEnterRoom
 * sets and starts the timer for the stay, and the update that finds it expired swaps the sprite
 * and sends him out, after which he can idle again.
 */
#include "game/building/figurepostman.h"

#include <vector>

#include "Qelt/core/random.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"
#include "game/building/roombase.h"
#include "game/building/roomdoorbase.h"

std::shared_ptr<TBuildingIntervalTimer> TFigurePostman::MakeTimer() {
  auto timer = std::make_shared<TBuildingIntervalTimer>();
  timer->Init(5000, 0, 0, 5000);
  return timer;
}

bool TFigurePostman::BeginEnterRoom(const std::shared_ptr<TRoomDoorBase>& door, const RoomBasePtr& room) {
  const bool result = TFigure::BeginEnterRoom(door, room);
  const bool nobodysRoom = room && room->GetOwner() <= 0;
  // With the defaults he stays 7.5 to 12.5 s, and 10 to 20 s in a room whose owner is 0 or below.
  // A null room gets no extra time.
  nextActionTimer->SetInterval(nextActionInterval + (nobodysRoom ? RandRange(2500, 7500) : 0));
  nextActionTimer->reset();
  return result;
}

int32_t TFigurePostman::UpdateCustom() {
  if (IsIdling()) {
    std::vector<std::shared_ptr<TRoomDoorBase>> doors;
    for (const Value& entry : *GetRoomDoorBaseCollection().List) {
      auto door = entry.As<TRoomDoorBase>();
      if (door && door->doorType >= 1) doors.push_back(door);
    }
    if (!doors.empty()) {
      // RandRange can return its upper bound, hence size minus one; the check for an empty list
      // keeps the index from becoming -1.
      SendToDoor(doors[static_cast<std::size_t>(RandRange(0, static_cast<int32_t>(doors.size()) - 1))],
                 false);
    }
  }
  if (IsInRoom(u"") && nextActionTimer->isExpired()) {
    // Without this restart the next update could swap the sprite again while he is still in the
    // room.
    nextActionTimer->reset();
    const bool carrying = sprite && sprite->name == u"BotePost";
    // A sprite missing from the registry leaves the old one in place.
    if (auto next = GetSpriteFromRegistry(carrying ? u"BoteLeer" : u"BotePost")) sprite = next;
    LeaveRoom(false);
  }
  return 0;
}

void InitModuleFigurePostman() {
  ZEVRA_INIT_ONCE();
  InitModuleFigure();
  InitModuleBuildingTime();
  using P = TFigurePostman;
  RegisterType<P>()
      .Field(u"nextActionInterval", &P::nextActionInterval)
      .Field(u"nextActionTimer", &P::nextActionTimer)
      .Method(u"BeginEnterRoom", &P::BeginEnterRoom)
      .Method(u"UpdateCustom", &P::UpdateCustom);
}
