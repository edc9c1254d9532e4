// The production focus of one production concept: how the focus points of the producing company
// are spread over the production aspects (ZVRProductionFocus: scenery, outfit and make-up, team,
// production speed, and for fictional scripts effects and stunts). The spread stays within the
// company's points (the maximum) and PRODUCTION_FOCUS_ASPECT_MAX per aspect.
//
//   auto focus = std::make_shared<TProductionFocusBase>();   // aspects 1, 2, 3, 4 active
//   focus->SetFocusPointsMax(12);
//   focus->SetFocus(ZVRProductionFocus::COULISSE, 10, 1);    // "ProductionFocus.SetFocus"
//   focus->SetFocus(ZVRProductionFocus::TEAM, 10, 1);        // only 2 left: stores 2
//   focus->SetFocusPointsMax(8);                             // trims the last aspects first
//
// Every stored change triggers "ProductionFocus.SetFocus" at once with "focusIndex" (the aspect)
// and "value" (the points stored), the focus object as sender.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Qelt/platform/object.h"

// The points one aspect can hold (the effective focus points weigh aspects against it too).
inline constexpr int32_t PRODUCTION_FOCUS_ASPECT_MAX = 10;

class TProductionFocusBase : public TObject {
  ZEVRA_TYPE(TProductionFocusBase, TObject)

  // The points of aspect a at index a - 1, for all six aspects.
  std::vector<int32_t> focusPoints;
  // The points available in total; negative reads as 0.
  int32_t focusPointsMax = -1;
  // The aspects in use, in display order.
  std::vector<int32_t> activeFocusIndices;

  // Runs Initialize.
  TProductionFocusBase();

  // Six empty aspects, the non-fictional set active.
  virtual TProductionFocusBase& Initialize();
  // The fictional set 1, 2, 5, 6, 3, 4 or the plain set 1, 2, 3, 4; the points stay.
  virtual void EnableFictional(int32_t enable);
  virtual int32_t IsFictional() const;
  // Refused (0) for an aspect outside 1 .. 6. The value is clamped into 0 .. the aspect maximum,
  // with limitToPointsLeft also to the points left once the aspect was emptied. Returns 1.
  virtual int32_t SetFocus(int32_t aspect, int32_t value, int32_t limitToPointsLeft = 0);
  // -1 for an aspect outside 1 .. 6; an inactive aspect answers its stored points.
  virtual int32_t GetFocus(int32_t aspect) const;
  virtual std::vector<int32_t> GetOrderedFocusIndices() const;
  // The sum over the active aspects.
  virtual int32_t GetFocusPointsSet() const;
  virtual int32_t GetFocusPointsLeft();
  // Takes points from the active aspects, last first, until no more are set than the maximum.
  virtual void ClampFocusPoints();
  // Stores the maximum and trims the points to it.
  virtual void SetFocusPointsMax(int32_t max);
  // A negative maximum becomes 0 first.
  virtual int32_t GetFocusPointsMax();
  virtual int32_t GetFocusAspectCount() const;
};

using ProductionFocusPtr = std::shared_ptr<TProductionFocusBase>;

void InitModuleProductionFocus();
