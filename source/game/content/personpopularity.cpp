/*
 * Turns finished productions and broadcasts into pushes on a person's popularity trend. Both
 * handlers multiply a quality by weights, job and age for a production, audience share for a
 * broadcast. TrendChange holds the product in 0 to 1.5, so neither handler lowers the trend.
 */
#include "game/content/personpopularity.h"

#include <algorithm>

#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/gameconstants.h"
#include "game/base/worldtime.h"

namespace {

using Job = ZVRProgrammePersonJob;

float JobWeight(int32_t job) {
  switch (job) {
    case Job::DIRECTOR:
    case Job::REPORTER:
      return 0.8f;
    case Job::ACTOR:
    case Job::HOST:
      return 1.0f;
    case Job::SCRIPTWRITER:
    case Job::MUSICIAN:
      return 0.4f;
    case Job::SUPPORTINGACTOR:
    case Job::GUEST:
      return 0.3f;
    default:
      return 0.1f;
  }
}

// The share of a production's quality that still counts that many days after it.
float FadeByDays(int64_t days) {
  // Falls in steps: day 9 counts in full, day 10 three quarters, day 40 nothing. A negative
  // number, from a time ahead of the clock, counts in full.
  if (days < 10) return 1.0f;
  if (days < 20) return 0.75f;
  if (days < 30) return 0.5f;
  if (days < 40) return 0.25f;
  return 0.0f;
}

float TrendChange(float value) { return std::clamp(value, 0.0f, 1.5f); }

}  // namespace

std::shared_ptr<TPersonPopularity> TPersonPopularity::Create(StringView referenceGUID, float popularity,
                                                             float longTermPopularity) {
  auto created = std::make_shared<TPersonPopularity>();
  created->SetSharedBounds();
  created->InitValues(referenceGUID, popularity, longTermPopularity);
  return created;
}

void TPersonPopularity::FinishProgrammeProduction(const std::shared_ptr<TData>& data) {
  // Missing data acts like empty data: the quality defaults to 0, so the trend stays as it is.
  const auto values = data ? data : TData::Create();
  const double now = GetWorldTime().GetTimeGone();
  const double time = values->GetDouble(u"time", now);
  // Part days are cut off, so 9.9 days are still 9.
  const int64_t days = TruncToLong((now - time) / TWorldTime::DAYLENGTH);
  const float quality = values->GetFloat(u"quality", 0) * FadeByDays(days);
  // A director's quality of 0.8 after 12 days gives 0.8 * 0.75 * 0.8 = 0.48.
  const float change = TrendChange(quality * JobWeight(values->GetInt(u"job", 0)));
  if (change != 0) ChangeTrend(change, 0);
}

void TPersonPopularity::FinishBroadcastingProgramme(const std::shared_ptr<TData>& data) {
  const auto values = data ? data : TData::Create();
  const float quote = std::clamp(values->GetFloat(u"audienceWholeMarketQuote", 0), 0.0f, 1.0f);
  // A quality of 0.6 with a quarter of the market gives 0.15.
  const float change = TrendChange(values->GetFloat(u"attractionQuality", 0) * quote);
  if (change != 0) ChangeTrend(change, 0);
}

void InitModulePersonPopularity() {
  ZEVRA_INIT_ONCE();
  InitModuleGameConstants();
  InitModuleWorldTime();
  InitModulePopularity();
  using P = TPersonPopularity;
  RegisterType<P>()
      .Function(u"Create", &P::Create)
      .Method(u"FinishProgrammeProduction", &P::FinishProgrammeProduction)
      .Method(u"FinishBroadcastingProgramme", &P::FinishBroadcastingProgramme);
}
