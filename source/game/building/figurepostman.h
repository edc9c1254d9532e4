// The postman: a non-player figure (playerID 0, so every door opens for him) who walks from door to
// door, stays a while in each room and swaps his sprite between carrying mail ("BotePost") and an
// empty bag ("BoteLeer") every time he leaves one.
//
//   auto postman = std::make_shared<TFigurePostman>();
//   postman->Create(u"Postman", GetSpriteFromRegistry(u"BotePost"), 210, 3, 65);
#pragma once

#include "game/building/buildingtime.h"
#include "game/building/figure.h"

class TFigurePostman : public TFigure {
  ZEVRA_TYPE(TFigurePostman, TFigure)

  // The stay in a room (ms), before the timer's spread of 0 to 5000.
  int32_t nextActionInterval = 7500;
  std::shared_ptr<TBuildingIntervalTimer> nextActionTimer = MakeTimer();

  // The stay grows by 2.5 to 7.5 s in a room of nobody or of the vendor.
  bool BeginEnterRoom(const std::shared_ptr<TRoomDoorBase>& door, const RoomBasePtr& room) override;
  // Idle: off to a random door of type 1 or more (he stays idle when there is none). In a room
  // once the timer ran out: swaps his sprite and leaves.
  int32_t UpdateCustom() override;

 private:
  static std::shared_ptr<TBuildingIntervalTimer> MakeTimer();
};

void InitModuleFigurePostman();
