// The janitor: a non-player figure who wanders along the floors between MovementRangeMinX and
// MovementRangeMaxX, now and then stops to sweep (standing still, his goal kept, with "cleanLeft" or
// "cleanRight" as he faced), sometimes rides one floor up (from the top floor down to the ground
// floor) and gives up on an elevator that does not come. With useDoors 0 he stops in front of a
// door instead of entering.
//
//   auto janitor = std::make_shared<TFigureJanitor>();
//   janitor->Create(u"Janitor", GetSpriteFromRegistry(u"Janitor"), 210, 2, 65);
#pragma once

#include "game/building/buildingtime.h"
#include "game/building/figure.h"

class TFigureJanitor : public TFigure {
  ZEVRA_TYPE(TFigureJanitor, TFigure)

  // 0 = walking or idle, 1 = cleaning.
  int32_t currentJanitorAction = 0;
  // Paces his decisions and his stay in rooms.
  std::shared_ptr<TBuildingIntervalTimer> nextActionTimer = MakeTimer(7500, -1000, 1500);
  // The interval and spread (+-) set after each decision (ms).
  int32_t nextActionTime = 2500;
  int32_t nextActionRandomTime = 500;
  int32_t useElevator = 1;
  int32_t useDoors = 1;
  // Percent chances to start cleaning with nothing to do and on the way.
  int32_t BoredCleanChance = 10;
  int32_t NormalCleanChance = 30;
  int32_t MovementRangeMinX = 20;
  int32_t MovementRangeMaxX = 420;
  // How long he waits for the elevator.
  std::shared_ptr<TBuildingIntervalTimer> WaitAtElevatorTimer = MakeTimer(35000, -10000, 10000);

  // How often his goal x is drawn again to lie more than 75 pixels away; then the last one holds.
  static constexpr int32_t kMaxGoalDraws = 20;

  // Also: 14 pixels wide, with the two cleaning animations.
  std::shared_ptr<TFigure> Create(StringView figureName, const std::shared_ptr<TSprite>& figureSprite,
                                  float x, int32_t onFloor, float speed) override;
  // His stay is timed from his entry.
  bool BeginEnterRoom(const std::shared_ptr<TRoomDoorBase>& door, const RoomBasePtr& room) override;
  // While cleaning "cleanRight" for a figure facing right (walking right, or standing with his goal
  // to the right), else "cleanLeft".
  String GetAnimationToUse() const override;
  // Zero while cleaning.
  std::shared_ptr<TVec2D> GetVelocity() const override;
  void onReachElevator() override { WaitAtElevatorTimer->reset(); }
  int32_t UpdateCustom() override;

 protected:
  // He does not walk while cleaning: his velocity stays zero and his goal waits.
  bool CanWalk() const override { return currentJanitorAction != 1 && TFigure::CanWalk(); }

 private:
  static std::shared_ptr<TBuildingIntervalTimer> MakeTimer(int32_t interval, int32_t randomMin,
                                                           int32_t randomMax);
  // A goal x of his range more than 75 pixels from where he stands (bounded draws).
  int32_t DrawGoalX() const;
};

void InitModuleFigureJanitor();
