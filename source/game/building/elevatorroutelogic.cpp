/*
 * Ranks the elevator's pending routes and yields the floor it should head for next.
 * CalculateNextTarget first finds the lowest and highest requested floor, corrects the travel
 * direction against them and gives each smart route a sort number. The lowest number wins, roughly
 * the order in which a cabin sweeping to one end and back would meet the routes. Routes and logic
 * work on shared elevator state (floor, direction, route list), so turning points and direction
 * must be settled before sort numbers are computed. The sorted list is kept until a route is
 * added, while removals only take entries out of it.
 */
#include "game/building/elevatorroutelogic.h"

#include <algorithm>
#include <cstdlib>

#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/playerbase.h"
#include "game/building/elevator.h"

namespace {

// The active player's figure; null without one.
std::shared_ptr<TSpriteEntity> ActiveFigure() {
  const auto player = GetPlayerBase(-1);
  return player ? player->GetFigure() : nullptr;
}

// Both ends count, and low must not exceed high or nothing matches; IsAcceptableForPath therefore
// swaps the ends for a downward path.
bool InRange(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

// A stable sort by the comparison used as "less than", so routes of equal rank keep their order.
FloorRoutes SortedBy(const FloorRoutes& routes,
                     int32_t (*compare)(const FloorRoutePtr&, const FloorRoutePtr&)) {
  // Sorts a copy, because the elevator's own list has to stay in the order the routes were added.
  FloorRoutes sorted = routes;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [compare](const FloorRoutePtr& a, const FloorRoutePtr& b) { return compare(a, b) < 0; });
  return sorted;
}

}  // namespace

// ---- TFloorRoute ----

void TFloorRoute::Fill(const std::shared_ptr<TElevator>& elevator, int32_t floor, int32_t isCall,
                       const FigureBasePtr& figure) {
  elevator_ = elevator;
  floornumber = floor;
  call = isCall;
  who = figure;
}

std::shared_ptr<TFloorRoute> TFloorRoute::Create(const std::shared_ptr<TElevator>& elevator, int32_t floor,
                                                 int32_t call, const FigureBasePtr& who) {
  auto route = std::make_shared<TFloorRoute>();
  route->Fill(elevator, floor, call, who);
  return route;
}

// ---- TSmartFloorRoute ----

std::shared_ptr<TSmartFloorRoute> TSmartFloorRoute::Create(const std::shared_ptr<TElevator>& elevator,
                                                           int32_t floor, int32_t call,
                                                           const FigureBasePtr& who) {
  auto route = std::make_shared<TSmartFloorRoute>();
  route->Fill(elevator, floor, call, who);
  return route;
}

// Null when there is no elevator or it runs another kind of route logic; ComputeSortNumber then
// falls back to the stored number.
std::shared_ptr<TElevatorSmartLogic> TSmartFloorRoute::GetSmartLogic() const {
  const auto elevator = GetElevatorField();
  return elevator ? std::dynamic_pointer_cast<TElevatorSmartLogic>(elevator->RouteLogic) : nullptr;
}

// The floor of the point the figure is walking to, read anew on each call, so a route's rank can
// change when its figure picks another goal. Without a figure the result is 0; without a goal the
// point (0, 0) decides.
int32_t TSmartFloorRoute::IntendedFollowingTarget() const {
  if (!who) return 0;
  auto point = who->GetTargetMoveToPosition();
  if (!point) point = TVec2D::Create(0, 0);
  return who->GetFloor(point);
}

// 0 for a destination route, which fits either travel direction. A call yields 1 or -1, and a
// figure whose goal lies on the calling floor itself counts as going down.
int32_t TSmartFloorRoute::IntendedDirection() const {
  if (call == 0) return 0;
  return floornumber < IntendedFollowingTarget() ? 1 : -1;
}

// Stores the rank because DefaultRouteSort only reads SortNumber; after a change of floor,
// direction or turning points it is stale until this runs again.
int32_t TSmartFloorRoute::CalcSortNumber() {
  SortNumber = ComputeSortNumber();
  return SortNumber;
}

// Lower is sooner. With the cabin on 5 going up and turning points 9 and 2, a destination on 7
// scores 200 on the first leg, a call on 7 to go down scores 20000 + 200 on the way back, and a
// call on 3 to go up fits neither leg and scores 60000 + 300. The distance to the figure's goal is
// added to each.
int32_t TSmartFloorRoute::ComputeSortNumber() const {
  const auto elevator = GetElevatorField();
  const auto logic = GetSmartLogic();
  if (!elevator || !logic) return SortNumber;
  const int32_t top = logic->TopTurningPointForSort, bottom = logic->BottomTurningPointForSort;
  const int32_t first = elevator->Direction == 1 ? top : bottom;
  const int32_t second = elevator->Direction == 1 ? bottom : top;
  const int32_t current = elevator->CurrentFloor;
  // First leg, from the cabin to the turning point ahead. A result below 20000 means the route is
  // served there, and the return leg is not looked at.
  int32_t number = CalcSortNumberForPath(current, first, 10000, 20000);
  if (number >= 20000) {
    number += CalcSortNumberForPath(first, second, 30000, 40000);
    // 20000 + 40000 means neither leg fits, so the way from the second turning point back to the
    // current floor is added on top.
    if (number >= 60000) number += GetDistance(second, current) * 100;
  }
  // A floor of travel weighs 100 and a floor to the figure's goal only 1, so this term decides
  // between routes otherwise equal as long as it stays below 100.
  return number + GetDistance(floornumber, IntendedFollowingTarget());
}

// A destination only has to lie between the two ends, inclusive; a call must also want to go the
// way the path runs. When both ends are the same floor the direction is 0, so a destination there
// passes and a call never does.
bool TSmartFloorRoute::IsAcceptableForPath(int32_t from, int32_t to) const {
  const int32_t direction = GetDirectionOf(from, to);
  const bool onPath = direction == 1 ? InRange(floornumber, from, to) : InRange(floornumber, to, from);
  if (!onPath) return false;
  return call == 0 || direction == IntendedDirection();
}

int32_t TSmartFloorRoute::GetDirectionOf(int32_t a, int32_t b) {
  return TElevatorSmartLogic::CalcDirection(a, b);
}

int32_t TSmartFloorRoute::GetDistance(int32_t a, int32_t b) { return std::abs(a - b); }

// A call on the last floor of the path that wants the opposite way still gets a rank, since the
// cabin turns there: with the first leg running from 5 to 9, a call on 9 to go down scores 10000 +
// 400, behind the fitting stops of that leg but ahead of those on the way back.
int32_t TSmartFloorRoute::CalcSortNumberForPath(int32_t from, int32_t to, int32_t atEndScore,
                                                int32_t offPathScore) const {
  if (IsAcceptableForPath(from, to)) return GetDistance(from, floornumber) * 100;
  if (floornumber == to) return atEndScore + GetDistance(from, floornumber) * 100;
  return offPathScore;
}

String TSmartFloorRoute::ToString() const {
  const auto elevator = GetElevatorField();
  String text = call ? u" C   " : u" S   ";
  // Uses ComputeSortNumber rather than CalcSortNumber, so printing a route leaves its stored rank,
  // and with it the sorting, untouched.
  text += IntToText(elevator ? elevator->CurrentFloor : 0) + u" -> " + IntToText(floornumber) + u" ( -> " +
          IntToText(IntendedFollowingTarget()) + u" | " + IntToText(IntendedDirection()) + u")    " +
          IntToText(ComputeSortNumber()) + u"   = ";
  if (who) text += who->name + u" (" + IntToText(who->GetID()) + u")";
  return text;
}

// ---- TElevatorSmartLogic ----

std::shared_ptr<TElevatorSmartLogic> TElevatorSmartLogic::Create(const std::shared_ptr<TElevator>& elevator,
                                                                 int32_t privilegePlayerMode) {
  auto logic = std::make_shared<TElevatorSmartLogic>();
  logic->elevator_ = elevator;
  logic->PrivilegePlayerMode = privilegePlayerMode;
  return logic;
}

FloorRoutePtr TElevatorSmartLogic::CreateFloorRoute(int32_t floor, int32_t call, const FigureBasePtr& who) {
  return TSmartFloorRoute::Create(GetElevatorField(), floor, call, who);
}

// Dropping the sorted list is enough: the next CalculateNextTarget rebuilds it from the elevator's
// route list, whatever the arguments were.
void TElevatorSmartLogic::AddFloorRoute(int32_t, int32_t, const FigureBasePtr&) { temporary_.reset(); }

// Taking one route out leaves the others in valid order, so no new ranking is made. Without a
// sorted list there is nothing to do.
void TElevatorSmartLogic::RemoveRouteOfPlayer(const FloorRoutePtr& route) {
  if (temporary_) std::erase(*temporary_, route);
}

// Lets a figure in when its destination lies in the travel direction, or when the cabin stands at
// the turning point it was heading for and will reverse. On 9 going up with 9 as top, a figure
// bound for 3 may enter; on 7 it may not. A destination of -1 means unknown and passes, as does an
// empty route list. The turning points are those of the last CalculateNextTarget.
bool TElevatorSmartLogic::IsAllowedToEnterToElevator(const FigureBasePtr&, int32_t destination) {
  const auto elevator = GetElevatorField();
  if (destination == -1 || !elevator || elevator->FloorRouteList.empty()) return true;
  const int32_t floor = elevator->CurrentFloor, direction = elevator->Direction;
  if (CalcDirection(floor, destination) == direction) return true;
  if (floor == TopTurningPointForSort && direction == 1) return true;
  return floor == BottomTurningPointForSort && direction == -1;
}

// Besides returning a floor this may change the elevator's Direction, but only when the sorted
// list has to be rebuilt; otherwise the front of the kept list is the answer. With no routes left
// the elevator keeps its present target.
int32_t TElevatorSmartLogic::CalculateNextTarget() {
  const auto elevator = GetElevatorField();
  if (!elevator) return 0;
  if (!temporary_) {
    // The order matters: FixDirection compares the cabin with the turning points, and the sort
    // numbers depend on both.
    CalcBottomAndTopTurningPoint();
    FixDirection();
    CalcSortNumbers();
    // The active player's wish may turn the cabin only while it is not moving, so a ride under way
    // is not reversed for it.
    if (PrivilegePlayerMode && elevator->ElevatorStatus != TElevator::ELEVATOR_MOVING) {
      const int32_t before = elevator->Direction;
      elevator->Direction = GetPlayerPreferenceDirection();
      if (elevator->Direction != before) {
        // The wished direction is checked against the turning points again, and the numbers
        // computed for the old direction are replaced before sorting.
        FixDirection();
        CalcSortNumbers();
      }
    }
    temporary_ = std::make_shared<FloorRoutes>(SortedBy(elevator->FloorRouteList, &DefaultRouteSort));
  }
  return temporary_->empty() ? elevator->TargetFloor : temporary_->front()->floornumber;
}

void TElevatorSmartLogic::CalcBottomAndTopTurningPoint() {
  // Start values outside the expected floors, so that the first route replaces both: routes to 3,
  // 8 and 5 give bottom 3 and top 8. With no routes, -1 and 20 remain.
  TopTurningPointForSort = -1;
  BottomTurningPointForSort = 20;
  const auto elevator = GetElevatorField();
  if (!elevator) return;
  for (const FloorRoutePtr& route : elevator->FloorRouteList) {
    BottomTurningPointForSort = std::min(BottomTurningPointForSort, route->floornumber);
    TopTurningPointForSort = std::max(TopTurningPointForSort, route->floornumber);
  }
}

void TElevatorSmartLogic::FixDirection() {
  const auto elevator = GetElevatorField();
  if (!elevator) return;
  // At or above the top requested floor the cabin can only go down, at or below the bottom one
  // only up. The second test wins when both hold, so a single route on the current floor, or no
  // route at all, leaves the direction at 1.
  if (elevator->CurrentFloor >= TopTurningPointForSort) elevator->Direction = -1;
  if (BottomTurningPointForSort >= elevator->CurrentFloor) elevator->Direction = 1;
}

void TElevatorSmartLogic::CalcSortNumbers() {
  const auto elevator = GetElevatorField();
  if (!elevator) return;
  for (const FloorRoutePtr& route : elevator->FloorRouteList) {
    if (const auto smart = std::dynamic_pointer_cast<TSmartFloorRoute>(route)) smart->CalcSortNumber();
  }
}

// Only proposes a direction; the caller assigns it. The active figure's routes sort to the front,
// so looking at the first entry tells whether it has one. Without such a route, or when it is for
// the current floor, the present direction stands.
int32_t TElevatorSmartLogic::GetPlayerPreferenceDirection() {
  const auto elevator = GetElevatorField();
  if (!elevator) return 1;
  const FloorRoutes sorted = SortedBy(elevator->FloorRouteList, &PlayerPreferenceRouteSort);
  const auto active = ActiveFigure();
  if (!sorted.empty() && active && sorted.front()->who == active &&
      sorted.front()->floornumber != elevator->CurrentFloor) {
    return sorted.front()->floornumber > elevator->CurrentFloor ? 1 : -1;
  }
  return elevator->Direction;
}

int32_t TElevatorSmartLogic::CalcDirection(int32_t from, int32_t to) {
  if (from == to) return 0;
  return from < to ? 1 : -1;
}

// Index of the figure's earliest route in the order of adding, -1 when it has none. Being static,
// it asks the global elevator rather than the one this logic holds.
int32_t TElevatorSmartLogic::GetRouteIndexOfFigure(const FigureBasePtr& figure) {
  const FloorRoutes& routes = GetElevator().FloorRouteList;
  for (std::size_t i = 0; i < routes.size(); ++i) {
    if (routes[i]->who == figure) return static_cast<int32_t>(i);
  }
  return -1;
}

// Reads the stored numbers, so CalcSortNumbers must have run before. A route that is not a smart
// one counts as 0.
int32_t TElevatorSmartLogic::DefaultRouteSort(const FloorRoutePtr& a, const FloorRoutePtr& b) {
  const auto sa = std::dynamic_pointer_cast<TSmartFloorRoute>(a);
  const auto sb = std::dynamic_pointer_cast<TSmartFloorRoute>(b);
  return (sa ? sa->SortNumber : 0) - (sb ? sb->SortNumber : 0);
}

// Routes of the active figure come before the rest. Two of them compare equal, since the index is
// looked up by figure, and the stable sort keeps them in order of adding. Other routes are ranked
// by a freshly computed number, which also overwrites their SortNumber.
int32_t TElevatorSmartLogic::PlayerPreferenceRouteSort(const FloorRoutePtr& a, const FloorRoutePtr& b) {
  const auto active = ActiveFigure();
  const bool aIsActive = active && a->who == active, bIsActive = active && b->who == active;
  if (aIsActive) return bIsActive ? GetRouteIndexOfFigure(a->who) - GetRouteIndexOfFigure(b->who) : -1;
  if (bIsActive) return 1;
  const auto sa = std::dynamic_pointer_cast<TSmartFloorRoute>(a);
  const auto sb = std::dynamic_pointer_cast<TSmartFloorRoute>(b);
  return (sa ? sa->CalcSortNumber() : 0) - (sb ? sb->CalcSortNumber() : 0);
}

void InitModuleElevatorRouteLogic() {
  ZEVRA_INIT_ONCE();
  InitModuleFigureBase();
  InitModulePlayerBase();
  using R = TFloorRoute;
  RegisterType<R>()
      .Field(u"elevator", &R::GetElevatorField, &R::SetElevatorField)
      .Field(u"floornumber", &R::floornumber)
      .Field(u"call", &R::call)
      .Field(u"who", &R::who)
      .Function(u"Create", &R::Create)
      .Method(u"ToString", &R::ToString);
  using S = TSmartFloorRoute;
  RegisterType<S>()
      .Field(u"SortNumber", &S::SortNumber)
      .Function(u"Create", &S::Create)
      .Method(u"GetSmartLogic", &S::GetSmartLogic)
      .Method(u"IntendedFollowingTarget", &S::IntendedFollowingTarget)
      .Method(u"IntendedDirection", &S::IntendedDirection)
      .Method(u"CalcSortNumber", &S::CalcSortNumber)
      .Method(u"IsAcceptableForPath", &S::IsAcceptableForPath)
      .Function(u"GetDirectionOf", &S::GetDirectionOf)
      .Function(u"GetDistance", &S::GetDistance)
      .Method(u"CalcSortNumberForPath", &S::CalcSortNumberForPath)
      .Method(u"ToString", &S::ToString);
  using L = TElevatorRouteLogic;
  RegisterType<L>()
      .Method(u"CreateFloorRoute", &L::CreateFloorRoute)
      .Method(u"AddFloorRoute", &L::AddFloorRoute)
      .Method(u"RemoveRouteOfPlayer", &L::RemoveRouteOfPlayer)
      .Method(u"IsAllowedToEnterToElevator", &L::IsAllowedToEnterToElevator)
      .Method(u"CalculateNextTarget", &L::CalculateNextTarget)
      .Method(u"BoardingDone", &L::BoardingDone);
  // Marks the sorted list as not to be saved; it is derived data, and CalculateNextTarget builds
  // it again whenever it is null.
  constexpr StringView kNoSave = u"nosave";
  using M = TElevatorSmartLogic;
  RegisterType<M>()
      .Field(u"Elevator", &M::GetElevatorField, &M::SetElevatorField)
      .Field(u"TemporaryRouteList", &M::GetTemporaryRouteList, &M::SetTemporaryRouteList, kNoSave)
      .Field(u"TopTurningPointForSort", &M::TopTurningPointForSort)
      .Field(u"BottomTurningPointForSort", &M::BottomTurningPointForSort)
      .Field(u"PrivilegePlayerMode", &M::PrivilegePlayerMode)
      .Function(u"Create", &M::Create)
      .Method(u"CalcBottomAndTopTurningPoint", &M::CalcBottomAndTopTurningPoint)
      .Method(u"FixDirection", &M::FixDirection)
      .Method(u"CalcSortNumbers", &M::CalcSortNumbers)
      .Method(u"GetPlayerPreferenceDirection", &M::GetPlayerPreferenceDirection)
      .Function(u"CalcDirection", &M::CalcDirection)
      .Function(u"GetRouteIndexOfFigure", &M::GetRouteIndexOfFigure)
      .Function(u"DefaultRouteSort", &M::DefaultRouteSort)
      .Function(u"PlayerPreferenceRouteSort", &M::PlayerPreferenceRouteSort);
}
