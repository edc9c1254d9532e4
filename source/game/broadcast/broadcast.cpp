#include "game/broadcast/broadcast.h"

#include <algorithm>

#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/worldtime.h"

namespace {

// Per hour of the day, the percentage of each group watching: children, teenagers, housewives,
// employees, unemployed, manager, pensioners.
// clang-format off
constexpr float kReachByHour[24][7] = {
    {2,   6,   16, 11, 21, 19, 23},  // 0
    {0.5, 4,   7,  7,  15, 9,  13},  // 1
    {0.2, 1,   4,  4,  10, 3,  8},   // 2
    {0.1, 1,   3,  3,  7,  2,  5},   // 3
    {0.1, 0.5, 2,  3,  4,  1,  3},   // 4
    {0.2, 1,   2,  4,  3,  3,  3},   // 5
    {1,   2,   3,  6,  3,  5,  4},   // 6
    {4,   7,   6,  8,  4,  8,  5},   // 7
    {5,   2,   8,  5,  7,  11, 8},   // 8
    {6,   2,   9,  3,  12, 7,  10},  // 9
    {5,   2,   9,  3,  14, 3,  11},  // 10
    {5,   3,   9,  4,  15, 4,  12},  // 11
    {7,   9,   11, 8,  15, 8,  13},  // 12
    {8,   12,  14, 7,  24, 6,  19},  // 13
    {10,  13,  15, 6,  31, 2,  21},  // 14
    {11,  14,  16, 6,  29, 2,  22},  // 15
    {11,  15,  21, 6,  35, 2,  24},  // 16
    {12,  16,  22, 11, 36, 3,  25},  // 17
    {16,  21,  24, 18, 39, 5,  34},  // 18
    {24,  33,  28, 28, 46, 12, 49},  // 19
    {16,  36,  33, 37, 56, 23, 60},  // 20
    {11,  32,  31, 36, 53, 25, 62},  // 21
    {5,   23,  30, 30, 46, 35, 49},  // 22
    {3,   14,  24, 20, 34, 33, 35},  // 23
};
// clang-format on

}  // namespace

std::shared_ptr<TAudience> TBroadcast::GetPotentialAudiencePercentage_TimeMod(double time) {
  // The clock reads now for every time that truncates to 0 or less; here only negative times mean
  // now, and the first second of the calendar (0 to 1) lies in hour 0 like second 1.
  int32_t hour = GetWorldTime().GetDayHour(time < 0 ? -1.0 : std::max(time, 1.0));
  if (hour < 0 || hour > 23) hour = 0;
  const float(&row)[7] = kReachByHour[hour];
  auto shares = std::make_shared<TAudience>();
  shares->Id = -1;
  shares->Init(-1, row[0], row[1], row[2], row[3], row[4], row[5], row[6]).MultiplyFloat(0.01f);
  return shares;
}

std::shared_ptr<TAudience> TBroadcast::GetPotentialAudienceModifier(double time) {
  auto modifier = std::make_shared<TAudience>();
  modifier->InitValue(1, 1).Multiply(GetPotentialAudiencePercentage_TimeMod(time));
  return modifier;
}

void InitModuleBroadcast() {
  ZEVRA_INIT_ONCE();
  InitModuleWorldTime();
  InitModuleAudience();
  RegisterType<TBroadcast>()
      .Function(u"GetPotentialAudiencePercentage_TimeMod",
                &TBroadcast::GetPotentialAudiencePercentage_TimeMod)
      .Function(u"GetPotentialAudienceModifier", &TBroadcast::GetPotentialAudienceModifier);
}
