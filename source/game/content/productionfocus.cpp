/*
 * Spreads a limited number of focus points over production aspects and keeps the spread within the
 * limit. Points are stored for all aspects, while a separate list names the active ones; only
 * these count towards the sum and lose points when the maximum drops. Apart from the reset, points
 * are written through SetFocus, which clamps the value and announces it by an event, so lowering
 * the maximum sends one event for each point taken.
 */
#include "game/content/productionfocus.h"

#include <algorithm>
#include <numeric>

#include "Qelt/core/data.h"
#include "Qelt/core/eventmanager.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/gameconstants.h"
#include "game/content/contentevents.h"

namespace {

constexpr int32_t kAspectCount = ZVRProductionFocus::count;

bool IsAspect(int32_t aspect) { return aspect >= 1 && aspect <= kAspectCount; }

}  // namespace

TProductionFocusBase::TProductionFocusBase() { Initialize(); }

TProductionFocusBase& TProductionFocusBase::Initialize() {
  // The maximum is not reset here, so a second Initialize keeps the points available.
  focusPoints.assign(kAspectCount, 0);
  EnableFictional(0);
  return *this;
}

void TProductionFocusBase::EnableFictional(int32_t enable) {
  using F = ZVRProductionFocus;
  if (enable) {
    activeFocusIndices = {F::COULISSE, F::OUTFIT_AND_MASK, F::VFX_AND_SFX, F::STUNTS,
                          F::TEAM,     F::PRODUCTION_SPEED};
  } else {
    activeFocusIndices = {F::COULISSE, F::OUTFIT_AND_MASK, F::TEAM, F::PRODUCTION_SPEED};
  }
}

int32_t TProductionFocusBase::IsFictional() const { return activeFocusIndices.size() == 6 ? 1 : 0; }

int32_t TProductionFocusBase::GetFocusAspectCount() const {
  return static_cast<int32_t>(activeFocusIndices.size());
}

std::vector<int32_t> TProductionFocusBase::GetOrderedFocusIndices() const { return activeFocusIndices; }

int32_t TProductionFocusBase::GetFocus(int32_t aspect) const {
  if (!IsAspect(aspect) || static_cast<std::size_t>(aspect) > focusPoints.size()) return -1;
  return focusPoints[static_cast<std::size_t>(aspect - 1)];
}

int32_t TProductionFocusBase::SetFocus(int32_t aspect, int32_t value, int32_t limitToPointsLeft) {
  if (!IsAspect(aspect)) return 0;
  if (focusPoints.size() < static_cast<std::size_t>(kAspectCount)) focusPoints.resize(kAspectCount, 0);
  int32_t& points = focusPoints[static_cast<std::size_t>(aspect - 1)];
  // Emptied first so that the aspect's own points count as free. With a maximum of 12, 10 points
  // on COULISSE and 2 on TEAM, raising TEAM to 5 finds 2 points left and stores 2; without this
  // line none would be left and TEAM would drop to 0.
  points = 0;
  int32_t limit = PRODUCTION_FOCUS_ASPECT_MAX;
  // The lower bound of 0 matters when more points are set than the maximum allows: std::clamp
  // needs an upper bound that is not below the lower one.
  if (limitToPointsLeft) limit = std::max(0, std::min(GetFocusPointsLeft(), PRODUCTION_FOCUS_ASPECT_MAX));
  points = std::clamp(value, 0, limit);

  auto data = TData::Create();
  data->AddNumber(u"focusIndex", aspect);
  data->AddNumber(u"value", points);
  EventManager().triggerEvent(
      TEventSimple::Create(ProductionFocusEvent::kSetFocus, data, Value(weak_from_this().lock())));
  return 1;
}

int32_t TProductionFocusBase::GetFocusPointsSet() const {
  int32_t sum = 0;
  for (const int32_t aspect : activeFocusIndices) sum += std::max(0, GetFocus(aspect));
  return sum;
}

int32_t TProductionFocusBase::GetFocusPointsMax() {
  if (focusPointsMax < 0) focusPointsMax = 0;
  return focusPointsMax;
}

int32_t TProductionFocusBase::GetFocusPointsLeft() { return GetFocusPointsMax() - GetFocusPointsSet(); }

void TProductionFocusBase::SetFocusPointsMax(int32_t max) {
  focusPointsMax = max;
  ClampFocusPoints();
}

void TProductionFocusBase::ClampFocusPoints() {
  if (GetFocusPointsSet() == 0) return;
  int32_t excess = GetFocusPointsSet() - GetFocusPointsMax();
  // Each pass takes at most one point from each active aspect, starting with the last. Points 3,
  // 3, 3, 3 with a maximum of 7 have an excess of 5: the first pass leaves 2, 2, 2, 2 and the
  // second ends at 2, 2, 2, 1.
  while (excess > 0) {
    const int32_t before = excess;
    for (auto it = activeFocusIndices.rbegin(); it != activeFocusIndices.rend() && excess > 0; ++it) {
      const int32_t points = GetFocus(*it);
      if (points <= 0) continue;
      // Called without the limit to the points left, which could cut the aspect by more than the
      // one point that excess is lowered by.
      SetFocus(*it, points - 1, 0);
      --excess;
    }
    // Nothing left to take (every active aspect is empty): the walk could never end.
    if (excess == before) break;
  }
}

void InitModuleProductionFocus() {
  ZEVRA_INIT_ONCE();
  InitModuleData();
  InitModuleEventManager();
  InitModuleGameConstants();
  using F = TProductionFocusBase;
  RegisterType<F>()
      .Field(u"focusPoints", &F::focusPoints)
      .Field(u"focusPointsMax", &F::focusPointsMax)
      .Field(u"activeFocusIndices", &F::activeFocusIndices)
      .Method(u"Initialize", &F::Initialize)
      .Method(u"EnableFictional", &F::EnableFictional)
      .Method(u"IsFictional", &F::IsFictional)
      .Method(u"SetFocus", &F::SetFocus)
      .Method(u"GetFocus", &F::GetFocus)
      .Method(u"GetOrderedFocusIndices", &F::GetOrderedFocusIndices)
      .Method(u"GetFocusPointsSet", &F::GetFocusPointsSet)
      .Method(u"GetFocusPointsLeft", &F::GetFocusPointsLeft)
      .Method(u"ClampFocusPoints", &F::ClampFocusPoints)
      .Method(u"SetFocusPointsMax", &F::SetFocusPointsMax)
      .Method(u"GetFocusPointsMax", &F::GetFocusPointsMax)
      .Method(u"GetFocusAspectCount", &F::GetFocusAspectCount);
}
