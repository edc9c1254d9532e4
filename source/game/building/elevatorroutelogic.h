// The elevator's floor routes and the logic that picks the next floor. A route is a call (a figure
// waits on a floor) or a destination (a passenger wants out there). The smart logic sweeps like a
// real lift between the lowest and the highest requested floor: every route gets a sort number
// from where it lies on the sweep (below 1400 on the current sweep, 10000 + distance at the far
// turning point in the wrong direction, 20000 + distance on the way back, 60000 + the remaining
// distance otherwise), plus a small tie-break (how far the route's figure wants to go on), and the
// lowest number is served first. The sorted copy is a cache: built by CalculateNextTarget, dropped
// by AddFloorRoute and BoardingDone, kept in step by RemoveRouteOfPlayer, and not re-sorted while
// the cabin moves. Equal numbers keep the order in which the routes were added.
//
//   auto logic = TElevatorSmartLogic::Create(elevator, 0);   // 1: the active player goes first
//   elevator->RouteLogic = logic;
//   int32_t next = logic->CalculateNextTarget();
//
// Routes and the logic link to the elevator weakly (the elevator holds both).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/building/figurebase.h"

class TElevator;
class TElevatorSmartLogic;

class TFloorRoute : public TObject {
  ZEVRA_TYPE(TFloorRoute, TObject)

  int32_t floornumber = 0;
  // 1: a figure waits on the floor; 0: a passenger wants to get out there.
  int32_t call = 0;
  FigureBasePtr who;

  std::shared_ptr<TElevator> GetElevatorField() const { return elevator_.lock(); }
  void SetElevatorField(const std::shared_ptr<TElevator>& elevator) { elevator_ = elevator; }

  static std::shared_ptr<TFloorRoute> Create(const std::shared_ptr<TElevator>& elevator, int32_t floor,
                                             int32_t call, const FigureBasePtr& who);
  String ToString() const override { return u"TFloorRoute"; }

 protected:
  void Fill(const std::shared_ptr<TElevator>& elevator, int32_t floor, int32_t isCall,
            const FigureBasePtr& figure);

 private:
  std::weak_ptr<TElevator> elevator_;
};

using FloorRoutePtr = std::shared_ptr<TFloorRoute>;
using FloorRoutes = std::vector<FloorRoutePtr>;

class TSmartFloorRoute : public TFloorRoute {
  ZEVRA_TYPE(TSmartFloorRoute, TFloorRoute)

  // -1 until computed.
  int32_t SortNumber = -1;

  static std::shared_ptr<TSmartFloorRoute> Create(const std::shared_ptr<TElevator>& elevator, int32_t floor,
                                                  int32_t call, const FigureBasePtr& who);
  // The elevator's route logic as a smart logic (null for another kind).
  std::shared_ptr<TElevatorSmartLogic> GetSmartLogic() const;
  // The floor of the figure's target (of the point (0, 0) without one).
  int32_t IntendedFollowingTarget() const;
  // 0 for a destination; for a call 1 when the figure wants up from here, else -1.
  int32_t IntendedDirection() const;
  // Computes, stores and returns the sort number.
  int32_t CalcSortNumber();
  // The floor lies on the sweep from..to (both included) and, for a call, the figure wants that way.
  bool IsAcceptableForPath(int32_t from, int32_t to) const;
  static int32_t GetDirectionOf(int32_t a, int32_t b);
  static int32_t GetDistance(int32_t a, int32_t b);
  int32_t CalcSortNumberForPath(int32_t from, int32_t to, int32_t atEndScore, int32_t offPathScore) const;
  String ToString() const override;

 private:
  int32_t ComputeSortNumber() const;
};

using SmartFloorRoutePtr = std::shared_ptr<TSmartFloorRoute>;

// What the elevator asks of its route chooser.
class TElevatorRouteLogic : public TObject {
  ZEVRA_TYPE(TElevatorRouteLogic, TObject)

  virtual FloorRoutePtr CreateFloorRoute(int32_t floor, int32_t call, const FigureBasePtr& who) = 0;
  virtual void AddFloorRoute(int32_t floor, int32_t call, const FigureBasePtr& who) = 0;
  virtual void RemoveRouteOfPlayer(const FloorRoutePtr& route) = 0;
  virtual bool IsAllowedToEnterToElevator(const FigureBasePtr& figure, int32_t destination) = 0;
  virtual int32_t CalculateNextTarget() = 0;
  virtual void BoardingDone() = 0;
  // The sorted routes; null until built (and after each drop).
  virtual std::shared_ptr<const FloorRoutes> GetSortedRouteList() const = 0;
};

class TElevatorSmartLogic : public TElevatorRouteLogic {
  ZEVRA_TYPE(TElevatorSmartLogic, TElevatorRouteLogic)

  int32_t TopTurningPointForSort = -1;
  int32_t BottomTurningPointForSort = -1;
  // 1: the active player's figure is served first.
  int32_t PrivilegePlayerMode = 0;

  static std::shared_ptr<TElevatorSmartLogic> Create(const std::shared_ptr<TElevator>& elevator,
                                                     int32_t privilegePlayerMode);
  std::shared_ptr<TElevator> GetElevatorField() const { return elevator_.lock(); }
  void SetElevatorField(const std::shared_ptr<TElevator>& elevator) { elevator_ = elevator; }
  FloorRoutes GetTemporaryRouteList() const { return temporary_ ? *temporary_ : FloorRoutes(); }
  void SetTemporaryRouteList(const FloorRoutes& routes) {
    temporary_ = std::make_shared<FloorRoutes>(routes);
  }

  FloorRoutePtr CreateFloorRoute(int32_t floor, int32_t call, const FigureBasePtr& who) override;
  void AddFloorRoute(int32_t floor, int32_t call, const FigureBasePtr& who) override;
  void RemoveRouteOfPlayer(const FloorRoutePtr& route) override;
  bool IsAllowedToEnterToElevator(const FigureBasePtr& figure, int32_t destination) override;
  int32_t CalculateNextTarget() override;
  void BoardingDone() override { temporary_.reset(); }
  std::shared_ptr<const FloorRoutes> GetSortedRouteList() const override { return temporary_; }

  virtual void CalcBottomAndTopTurningPoint();
  virtual void FixDirection();
  virtual void CalcSortNumbers();
  virtual int32_t GetPlayerPreferenceDirection();
  static int32_t CalcDirection(int32_t from, int32_t to);
  // The position of the figure's first route in the elevator's list; -1 for none.
  static int32_t GetRouteIndexOfFigure(const FigureBasePtr& figure);
  static int32_t DefaultRouteSort(const FloorRoutePtr& a, const FloorRoutePtr& b);
  static int32_t PlayerPreferenceRouteSort(const FloorRoutePtr& a, const FloorRoutePtr& b);

 private:
  std::weak_ptr<TElevator> elevator_;
  std::shared_ptr<FloorRoutes> temporary_;
};

void InitModuleElevatorRouteLogic();
