// The fixture of the elevator's and the walking figures' tests: logic steps of 1/30 s, the building
// clock at factor 1, a game being played, the elevator's and the figures' sprites in the registry
// at the sizes of the data set's sheets (door 44 x 50 in 8 frames, cabin 44 x 54, figures 18 x 40
// in 11 frames), and the elevator initialised with the smart logic at x 212 (its door centre 234).
#pragma once

#include "Qelt/core/registry.h"
#include "buildingtest.h"
#include "game/base/gamebase.h"
#include "game/building/elevator.h"

class ElevatorTest : public BuildingTest {
 protected:
  static constexpr int kDoorWidth = 44, kDoorHeight = 50, kInnerHeight = 54;
  static constexpr int kFigureWidth = 18, kFigureHeight = 40;

  ElevatorTest() {
    InitModuleElevator();
    GetDeltaTimer()->Init(30, -1, 30);
    clock.SetTimeFactor(1);
    clock.SetTimeGone(10);
    GetGameBase().SetGameState(TGameBase::STATE_RUNNING, 1);
    GetRegistry()->Set(u"gfx_building_Fahrstuhl_oeffnend",
                       MakeSprite(u"gfx_building_Fahrstuhl_oeffnend", kDoorWidth * 8, kDoorHeight, 8));
    GetRegistry()->Set(u"gfx_building_Fahrstuhl_Innen",
                       MakeSprite(u"gfx_building_Fahrstuhl_Innen", kDoorWidth, kInnerHeight));
    figureSprite = MakeSprite(u"Player1", kFigureWidth * 11, kFigureHeight, 11);
    elevator.Initialize();
    elevator.RouteLogic = TElevatorSmartLogic::Create(elevator.Self<TElevator>(), 0);
    PlaceCabin(8);
  }

  // The cabin standing at the floor (and heading there).
  void PlaceCabin(int32_t floor) {
    elevator.CurrentFloor = floor;
    elevator.TargetFloor = floor;
    elevator.area->SetXY(212, static_cast<float>(TBuildingBase::GetFloorY2(floor) - kInnerHeight));
  }

  // A building figure at x on the floor, walking 90 px/s, in the collection.
  TFigurePtr MakeWalker(StringView name, float x, int32_t floor) {
    return std::make_shared<TFigure>()->Create(name, figureSprite, x, floor, 90);
  }
  // A figure on the floor whose target is a point on another floor (it wants there next).
  TFigurePtr MakeRider(int32_t floor, int32_t targetFloor, StringView name = u"rider") {
    auto figure = MakeWalker(name, 100, floor);
    auto target = std::make_shared<TFigureTarget>();
    target->Init(TVec2D::Create(300, static_cast<float>(TBuildingBase::GetFloorY2(targetFloor))), 0, 0);
    figure->SetTarget(target);
    return figure;
  }

  // A rider that only the test moves: out of the figure collection.
  TFigurePtr MakeStillRider(int32_t floor, int32_t targetFloor, StringView name = u"rider") {
    auto figure = MakeRider(floor, targetFloor, name);
    GetFigureCollection().Remove(figure);
    return figure;
  }

  // One frame of the in-game update: the clocks, the elevator, the figures.
  void Frame() {
    clock.Update();
    AdvanceMs(33);
    elevator.Update();
    GetRoomBaseCollection().UpdateEnteringAndLeavingStates();
    GetFigureCollection().UpdateAll();
  }
  // Frames until the condition holds (at most limit); the number of frames taken, -1 when never.
  template <class Condition>
  int FramesUntil(Condition condition, int limit = 3000) {
    for (int i = 1; i <= limit; ++i) {
      Frame();
      if (condition()) return i;
    }
    return -1;
  }

  TBuildingTime& clock = GetBuildingTime();
  TElevator& elevator = GetElevator();
  SpritePtr figureSprite;
};
