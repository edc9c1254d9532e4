// The building's one elevator: a cabin in the shaft in the middle of the floors. Figures call it to
// their floor (a call route), step in and name their floor (a destination route), ride and step
// out. The route logic (elevatorroutelogic.h) picks the next floor; the elevator runs a five-state
// cycle, all states tested one after the other within one update, so a transition is followed at
// once by the next state's step:
//
//   AWAITING_TASK -> CLOSING_DOOR (a target other than the current floor) -> MOVING (close
//   animation over) -> OPENING_DOOR (at the target) -> BOARDING (open animation over) ->
//   AWAITING_TASK (the wait at the floor over; callers that did not board lose their call)
//
// Figures on the cabin's floor board while it is ready for boarding; a cabin waiting there with
// its door open is ready, also before its first trip.
//
// Up to six passengers stand at fixed offsets in the cabin (a seventh rides at offset 0); one that
// leaves walks to the middle first. The elevator moves on building time and draws its door, the
// closed doors of the other floors, a floor indicator and markers for pending routes.
//
//   TElevator& elevator = GetElevator();
//   elevator.Initialize();                   // a new game: door open, waiting on floor 8
//   elevator.RouteLogic = TElevatorSmartLogic::Create(elevator.Self<TElevator>(), 0);
//   elevator.CallElevator(figure);           // the figure waits on its floor
//   elevator.Update();                       // once per frame, while the world clock runs
//
// The elevator holds its passengers and routes; a passenger's figure lives in the figure
// collection too.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Qelt/platform/containers.h"
#include "game/building/buildingsound.h"
#include "game/building/buildingtime.h"
#include "game/building/elevatorroutelogic.h"

class TElevator : public TEntity {
  ZEVRA_TYPE(TElevator, TEntity)

  static constexpr int32_t DOOR_CLOSED = 0;
  static constexpr int32_t DOOR_OPEN = 1;
  static constexpr int32_t DOOR_OPENING = 2;
  static constexpr int32_t DOOR_CLOSING = 3;
  static constexpr int32_t ELEVATOR_AWAITING_TASK = 0;
  static constexpr int32_t ELEVATOR_CLOSING_DOOR = 1;
  static constexpr int32_t ELEVATOR_MOVING = 2;
  static constexpr int32_t ELEVATOR_OPENING_DOOR = 3;
  static constexpr int32_t ELEVATOR_BOARDING = 4;
  static constexpr int32_t kPlaces = 6;

  // GUID -> TFigureBase.
  std::shared_ptr<TMap> Passengers = std::make_shared<TMap>();
  std::shared_ptr<TElevatorRouteLogic> RouteLogic;
  // Pending calls and destinations in the order they were added.
  FloorRoutes FloorRouteList;
  int32_t ElevatorStatus = 0;
  int32_t DoorStatus = 0;
  int32_t CurrentFloor = 8;
  int32_t TargetFloor = 0;
  // 1 up, -1 down.
  int32_t Direction = 1;
  // 1 from the first frame of boarding on, and while the cabin waits on its floor with the door
  // open; 0 once it leaves for another floor.
  int32_t ReadyForBoarding = 0;
  // Pixels per second.
  float Speed = 130;
  std::shared_ptr<TBuildingIntervalTimer> WaitAtFloorTimer;
  // Milliseconds the door stays open.
  int32_t WaitAtFloorTime = 1500;
  std::shared_ptr<TSpriteEntity> door;
  std::shared_ptr<TSprite> SpriteInner;
  // The horizontal stand offsets of the six places, and the GUID on each ("" = free).
  std::vector<std::shared_ptr<TVec2D>> PassengerOffset;
  std::vector<String> PassengerPosition;

  static std::shared_ptr<TElevator> GetInstance();
  // A new game's elevator; the first call registers the save-game listener for the run.
  virtual TElevator& Initialize();
  static int onSaveGameLoad(TEventBase& event);
  // The door's and the cabin's sprites from the registry.
  virtual void InitSprites();
  virtual std::shared_ptr<TElevatorSoundSource> GetSoundSource();
  virtual int32_t CallElevator(const FigureBasePtr& figure);
  virtual int32_t SendElevator(int32_t floor, const FigureBasePtr& figure);
  // 1 when the route logic lets the figure in and it got into the cabin.
  virtual int32_t EnterTheElevator(const FigureBasePtr& figure, int32_t destination = -1);
  virtual int32_t LeaveTheElevator(const FigureBasePtr& figure);
  virtual bool IsFigureInFrontOfDoor(const FigureBasePtr& figure);
  virtual int32_t GetDoorCenterX();
  // The door sprite's frame width, the cabin sprite's height; 0 without sprites.
  virtual int32_t GetDoorWidth() const;
  virtual int32_t GetInnerHeight() const;
  virtual int32_t AddPassenger(const FigureBasePtr& figure);
  virtual bool RemovePassenger(const FigureBasePtr& figure);
  virtual bool HasPassenger(const FigureBasePtr& figure) const;
  // Nothing for a second route of the figure on the floor, whatever its kind.
  virtual int32_t AddFloorRoute(int32_t floor, int32_t call, const FigureBasePtr& who);
  virtual void RemoveRouteOfPlayer(const FigureBasePtr& figure, int32_t call);
  virtual void RemoveRoute(const FloorRoutePtr& route);
  // Drops the calls on the current floor whose figures did not board.
  virtual void RemoveIgnoredRoutes();
  virtual bool IsAllowedToEnterToElevator(const FigureBasePtr& figure, int32_t destination);
  virtual bool ElevatorCallIsDuplicate(int32_t floor, const FigureBasePtr& who) const;
  virtual FloorRoutePtr GetRouteByPassenger(const FigureBasePtr& figure, int32_t call) const;
  virtual int32_t CalculateNextTarget();
  virtual std::shared_ptr<TVec3D> GetElevatorCenterPos();
  // The place given to the figure; -1 when all six are taken.
  virtual int32_t SetFigureOffset(const FigureBasePtr& figure);
  virtual int32_t RemoveFigureOffset(const FigureBasePtr& figure);
  virtual bool HasDeboardingPassengers() const;
  // Sends out passengers without a route or with a stale boarding state; whether any changed.
  virtual bool FixDeboardingPassengers();
  virtual void MovePassengerToPosition();
  // Walks the passengers bound for the floor (-1: the current one) to the middle and lets them out
  // there while the door is open; the number still walking when maxCount (-1: all) stopped it.
  virtual int32_t MoveDeboardingPassengersToCenter(int32_t floor, int32_t maxCount);
  virtual void OpenDoor();
  virtual void CloseDoor();

  int HasCustomSpeedFactorFunc() const override { return 1; }
  float RunCustomSpeedFactorFunc() override;
  float GetDeltaTime() override;
  void Update() override;
  void Render(float x = 0, float y = 0, const std::shared_ptr<const TVec2D>& alignment = nullptr) override;
  // The shaft, the cabin with its passengers and the closed doors of the other floors.
  virtual void DrawFloorDoors();

 private:
  // The figure of a passenger GUID, null when it is gone.
  FigureBasePtr PassengerOfPlace(int32_t place) const;
  // The whole-pixel y the elevator is drawn from (its parent's screen y when it has one).
  float ScreenY();
  void UpdateFloorTracking();
  void UpdateAwaitingTask();
  void UpdateClosingDoor();
  void UpdateMoving(float dt);
  void UpdateOpeningDoor();
  void UpdateBoarding();
  bool DoorAnimationIs(StringView name) const;
  bool DoorAnimationFinished() const;
  void SetDoorAnimation(StringView name, bool restart);
};

using ElevatorPtr = std::shared_ptr<TElevator>;

TElevator& GetElevator();

void InitModuleElevator();
