// The broadcast hour. TBroadcast's type functions give the fixed table of how much of each target
// group can be reached by television at each hour of the day (the same for men and women), which
// scales the potential audience of every broadcast and the tool's synthetic statistics.
//
//   auto reach = TBroadcast::GetPotentialAudienceModifier(GetWorldTime().MakeTime(0, 1, 20, 30, 0));
//   reach->GetGenderValue(ZVRTargetGroup::PENSIONERS, ZVRPersonGender::MALE);   // 0.60
#pragma once

#include <memory>

#include "game/broadcast/audience.h"

class TBroadcast : public TObject {
  ZEVRA_TYPE(TBroadcast, TObject)

  // A new audience (Id -1) holding the hour's shares for both genders, 0 to 1; the hour is the
  // world clock's hour of the day of time (time below 0: now).
  static std::shared_ptr<TAudience> GetPotentialAudiencePercentage_TimeMod(double time = -1);
  // A new audience of ones multiplied by that hour's shares.
  static std::shared_ptr<TAudience> GetPotentialAudienceModifier(double time = -1);
};

void InitModuleBroadcast();
