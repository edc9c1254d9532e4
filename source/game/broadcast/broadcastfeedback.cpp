/*
 * Turns one player's result in a broadcast into interest levels per target group and a list of
 * rated statements. CreateFeedback() sets the player and runs Calculate(), which takes the
 * attraction from the player's result, lets CalculateAudienceInterest() pick the table row of the
 * hour, and then adds statements on quality and genre popularity. The interest step ranks the
 * groups by attraction and walks them from the top, limited by what the hour allows.
 * GetNextAudienceStatement() draws from the collected statements, so it returns nothing until some
 * have been added.
 */
#include "game/broadcast/broadcastfeedback.h"

#include <limits>

#include "Qelt/core/random.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/gameconstants.h"
#include "game/broadcast/audienceattraction.h"
#include "game/broadcast/audienceresult.h"
#include "game/broadcast/broadcast.h"
#include "game/broadcast/broadcastmaterial.h"
#include "game/broadcast/genredefinition.h"
#include "game/broadcast/numbersortmap.h"
#include "game/broadcast/popularity.h"

namespace {

// Per group (children ... pensioners) the allowed value per gender, and the threshold of the
// attraction's average.
struct InterestRow {
  // A group's default level is its allowed total minus 1, cut to a whole number, and a total below
  // 1 shuts the group out. A total of 2 gives level 1, a total of 4 gives level 3.
  float allowed[7];
  float threshold;
};

// clang-format off
constexpr InterestRow kNight      = {{0, 1, 2, 1, 2, 1, 2}, 0.1f};    // 0-1
constexpr InterestRow kLateNight  = {{0, 0, 1, 0, 2, 0, 2}, 0.225f};  // 2-5
constexpr InterestRow kDawn       = {{1, 1, 1, 1, 0, 1, 1}, 0.2f};    // 6
constexpr InterestRow kMorning    = {{1, 1, 1, 1, 0, 1, 1}, 0.125f};  // 7-8
constexpr InterestRow kForenoon   = {{0, 0, 2, 0, 1, 0, 2}, 0.125f};  // 9-11
constexpr InterestRow kPrimeTime  = {{1, 2, 2, 2, 2, 1, 2}, 0.05f};   // 12, 17-21
constexpr InterestRow kAfternoon  = {{2, 2, 2, 0, 2, 0, 2}, 0.05f};   // 13-16
constexpr InterestRow kLateEvening = {{0, 1, 2, 2, 2, 2, 2}, 0.05f};  // 22-23

// Indexed directly with the hour, so all 24 entries have to be present: a missing one would be a
// null pointer that CalculateAudienceInterest() dereferences. An hour is moved to another row
// here, not in the rows themselves.
constexpr const InterestRow* kRowOfHour[24] = {
    &kNight,     &kNight,     &kLateNight, &kLateNight, &kLateNight, &kLateNight,   // 0-5
    &kDawn,      &kMorning,   &kMorning,   &kForenoon,  &kForenoon,  &kForenoon,    // 6-11
    &kPrimeTime, &kAfternoon, &kAfternoon, &kAfternoon, &kAfternoon, &kPrimeTime,   // 12-17
    &kPrimeTime, &kPrimeTime, &kPrimeTime, &kPrimeTime, &kLateEvening, &kLateEvening,  // 18-23
};

// Statements by value: the first row whose bound lies above the value.
struct RatedStep {
  float below;
  int32_t importance;
  int32_t rating;
};
constexpr float kAbove = std::numeric_limits<float>::infinity();
// Bounds must ascend, as the first match wins. Importance is lowest in the neutral middle and
// highest at both ends, so the weighted draw favours clear verdicts. A quality of 0.55 is not
// below 0.55 and takes the next row: importance 6, rating 1.
constexpr RatedStep kQualitySteps[] = {
    {0.1f, 8, -2}, {0.25f, 4, -1}, {0.55f, 2, 0}, {0.8f, 6, 1}, {kAbove, 8, 2}};
constexpr RatedStep kPopularitySteps[] = {
    {-35, 8, -2}, {-10, 5, -1}, {10, 2, 0}, {30, 7, 1}, {kAbove, 8, 2}};
// clang-format on

template <std::size_t N>
const RatedStep& StepOf(const RatedStep (&steps)[N], float value) {
  for (const RatedStep& step : steps) {
    if (value < step.below) return step;
  }
  return steps[N - 1];  // NaN
}

// Makes a new object on each call, so a caller may change its groups without touching another
// audience.
std::shared_ptr<TAudience> Filled(float value) {
  auto audience = std::make_shared<TAudience>();
  audience->InitValue(value, value);
  return audience;
}

// The base group named by a ranking key, or 0.
int32_t GroupOfKey(StringView key) {
  // Only a base group passes. Any other number in a key becomes 0, which the walk over the ranking
  // uses as the sign to skip the entry.
  const int32_t group = TextToInt(key);
  for (int32_t index = 1; index <= ZVRTargetGroup::baseGroupCount; ++index) {
    if (ZVRTargetGroup::GetAtIndex(index) == group) return group;
  }
  return 0;
}

}  // namespace

String TBroadcastFeedbackStatement::ToString() const {
  return u"Statement: " + IntToText(Importance) + u" / " + StatementKey + u" = " + IntToText(Rating);
}

std::shared_ptr<TBroadcastFeedback> TBroadcastFeedback::CreateFeedback(const std::shared_ptr<TBroadcast>& bc,
                                                                       int32_t playerID) {
  auto feedback = std::make_shared<TBroadcastFeedback>();
  // Has to precede Calculate(), which reads PlayerId to find the player's material and result.
  feedback->PlayerId = playerID;
  feedback->Calculate(bc);
  return feedback;
}

void TBroadcastFeedback::Calculate(const std::shared_ptr<TBroadcast>& bc) {
  // Set before the checks below, so that an early return still leaves a usable AudienceInterest
  // with every level 0.
  AudienceInterest = Filled(0);
  if (!bc || PlayerId < 1 || PlayerId > static_cast<int32_t>(TBroadcast::kPlayers)) return;
  const auto material = bc->PlayersBroadcasts.size() >= static_cast<std::size_t>(PlayerId)
                            ? bc->PlayersBroadcasts[PlayerId - 1]
                            : nullptr;
  const auto result = bc->GetAudienceResult(PlayerId);
  const auto attraction = result ? result->AudienceAttraction : nullptr;
  if (!attraction) return;
  CalculateAudienceInterest(bc, attraction);
  // Tested only after the interests are computed, because an outage keeps those and loses just the
  // statements.
  if (attraction->Malfunction != 0) return;

  const RatedStep& quality = StepOf(kQualitySteps, attraction->Quality);
  AddFeedbackStatement(quality.importance, QUALITY, quality.rating);
  // Material, genre and popularity may each be missing, which drops only this second statement;
  // the quality statement needs the attraction alone.
  const auto genre = material ? material->GetGenreDefinition() : nullptr;
  const auto popularity = genre ? genre->GetPopularity() : nullptr;
  if (popularity) {
    const RatedStep& step = StepOf(kPopularitySteps, popularity->Popularity);
    AddFeedbackStatement(step.importance, POPULARITY, step.rating);
  }
}

void TBroadcastFeedback::CalculateAudienceInterest(const std::shared_ptr<TBroadcast>& bc,
                                                   const std::shared_ptr<TAudienceAttraction>& attraction) {
  AudienceInterest = Filled(0);
  const double time = bc ? bc->Time : -1.0;
  const InterestRow& row = *kRowOfHour[BroadcastDayHour(time)];
  auto allowed = std::make_shared<TAudience>();
  allowed->Init(-1, row.allowed[0], row.allowed[1], row.allowed[2], row.allowed[3], row.allowed[4],
                row.allowed[5], row.allowed[6]);
  // Modifier and row come from the same time, so the share of people able to watch and the allowed
  // groups belong to the same hour.
  CalculateAudienceInterestForAllowed(attraction, TBroadcast::GetPotentialAudienceModifier(time), allowed,
                                      row.threshold);
}

void TBroadcastFeedback::CalculateAudienceInterestForAllowed(
    const std::shared_ptr<TAudienceAttraction>& attraction, const std::shared_ptr<TAudience>& modifier,
    std::shared_ptr<TAudience> allowed, float threshold) {
  // Scripts can call this method directly, without the zeroing done by
  // CalculateAudienceInterest(). Levels already present are kept for groups that the code below
  // does not reach.
  if (!AudienceInterest) AudienceInterest = Filled(0);
  if (!attraction || !allowed) return;
  const float average = attraction->GetTotalAverage();
  const auto ranking = attraction->ToNumberSortMap();
  ranking->Sort(false);

  // A very good broadcast that draws an adult group strongly interests every group the hour
  // allows at all, children as the hour allows them.
  if (attraction->Quality > 0.8f) {
    const auto first = GetFirstAllowed(ranking, DefaultAllowedFeedbackAudience());
    if (first && first->Value >= 0.9f) {
      // The parameter is pointed at a new audience instead of changing the given one, so the
      // caller's allowed values stay as they were.
      auto everyone = Filled(1);
      everyone->SetTotalValue(ZVRTargetGroup::CHILDREN, allowed->GetTotalValue(ZVRTargetGroup::CHILDREN),
                              0.5f);
      allowed = everyone;
    }
  }

  if (average <= threshold) {
    const auto top = GetFirstAllowed(ranking, allowed);
    // With a threshold of 0.05, an average of 0.04 ends up here, and the best allowed group needs
    // about 0.1 to get level 1. No other group is marked.
    if (top && top->Value >= threshold * 2) AudienceInterest->SetTotalValue(GroupOfKey(top->Key), 1, 0.5f);
    return;
  }

  // The higher the average, the more of the best groups may show interest: the walk ends once
  // the counter is used up (a counter of 0 looks at the best group only).
  int32_t counter = TruncToInt(average / (0.9f / (allowed->GetTotalSum() / 2)));
  for (const Value& item : *ranking->Content) {
    const auto entry = item.As<TKeyValueNumber>();
    const int32_t group = entry ? GroupOfKey(entry->Key) : 0;
    if (group == 0) continue;
    const float allowedTotal = allowed->GetTotalValue(group);
    // A group the hour shuts out keeps its level and uses up nothing, but the check at the loop's
    // end still applies to it: with a counter of 0 the walk stops there too.
    if (allowedTotal >= 1) {
      const int32_t level = AttractionToInterest(attraction->GetTotalValue(group),
                                                 modifier ? modifier->GetTotalValue(group) : 0.0f,
                                                 TruncToInt(allowedTotal - 1));
      AudienceInterest->SetTotalValue(group, static_cast<float>(level), 0.5f);
      // Level 0 does not count as interest, so an allowed total of 1 without a strong attraction
      // lets the walk go on to a further group.
      if (level > 0) --counter;
    }
    if (counter <= 0) break;
  }
}

std::shared_ptr<TKeyValueNumber> TBroadcastFeedback::GetFirstAllowed(
    const std::shared_ptr<TNumberSortMap>& ranking, const std::shared_ptr<TAudience>& allowed) {
  if (!ranking || !allowed) return nullptr;
  for (const Value& item : *ranking->Content) {
    const auto entry = item.As<TKeyValueNumber>();
    if (entry && allowed->GetTotalValue(TextToInt(entry->Key)) >= 1) return entry;
  }
  return nullptr;
}

void TBroadcastFeedback::AddFeedbackStatement(int32_t importance, StringView statementKey, int32_t rating) {
  auto statement = std::make_shared<TBroadcastFeedbackStatement>();
  statement->Importance = importance;
  statement->StatementKey = String(statementKey);
  statement->Rating = rating;
  FeedbackStatements.push_back(statement);
}

std::shared_ptr<TBroadcastFeedbackStatement> TBroadcastFeedback::GetNextAudienceStatement() {
  if (FeedbackStatements.empty()) return nullptr;
  int32_t total = 0;
  for (const auto& statement : FeedbackStatements) total += statement->Importance;
  // The draw falls into one of the stretches laid end to end by the importances. With importances
  // 8 and 2 the total is 10: draws 1 to 8 give the first statement, 9 and 10 the second. The
  // chosen statement stays in the list and can be drawn again.
  const int32_t draw = RandRange(1, total);
  int32_t sum = 0;
  for (const auto& statement : FeedbackStatements) {
    sum += statement->Importance;
    if (sum >= draw) return statement;
  }
  return nullptr;
}

int32_t TBroadcastFeedback::AttractionToInterest(float attractionTotal, float modifierTotal,
                                                 int32_t defaultLevel) {
  // Only the top level has a rule: a group that can watch at all and is drawn strongly. Finer
  // levels from the attraction and the share watching are not defined, so they keep the level
  // the hour allows.
  if (modifierTotal >= 0.02f && attractionTotal > 0.9f) return 3;
  return defaultLevel;
}

void InitModuleBroadcastFeedback() {
  ZEVRA_INIT_ONCE();
  InitModuleAudience();
  InitModuleNumberSortMap();
  InitModuleBroadcast();
  using S = TBroadcastFeedbackStatement;
  RegisterType<S>()
      .Field(u"Importance", &S::Importance)
      .Field(u"Rating", &S::Rating)
      .Field(u"TargetGroup", &S::TargetGroup)
      .Field(u"StatementKey", &S::StatementKey)
      .Field(u"Statement", &S::Statement)
      .Method(u"ToString", &S::ToString);
  using F = TBroadcastFeedback;
  RegisterType<F>()
      .Constant(u"QUALITY", F::QUALITY)
      .Constant(u"POPULARITY", F::POPULARITY)
      .Field(u"PlayerId", &F::PlayerId)
      .Field(u"AudienceInterest", &F::AudienceInterest)
      .Field(u"FeedbackStatements", &F::FeedbackStatements)
      .Function(u"CreateFeedback", &F::CreateFeedback)
      .Method(u"Calculate", &F::Calculate)
      .Method(u"CalculateAudienceInterestForAllowed", &F::CalculateAudienceInterestForAllowed)
      .Method(u"CalculateAudienceInterest", &F::CalculateAudienceInterest)
      .Method(u"GetFirstAllowed", &F::GetFirstAllowed)
      .Method(u"AddFeedbackStatement", &F::AddFeedbackStatement)
      .Method(u"GetNextAudienceStatement", &F::GetNextAudienceStatement)
      .Method(u"AttractionToInterest", &F::AttractionToInterest);
}
