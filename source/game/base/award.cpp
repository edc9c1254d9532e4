/*
 * Runs timed contests between players: scores are collected on an award, the award is settled once
 * its end has passed, and the winner is paid through game modifiers. UpdateAwards drives the
 * sequence and is meant to be called again and again as game time passes; each call finishes,
 * starts and announces what is due. New awards come from a static registry of creator functions
 * keyed by award type text, so a kind must be registered before its type can be drawn. Scores
 * change through AdjustScore, ResetScore and Reset, which also invalidate the cached sum that the
 * shares are computed from.
 */
#include "game/base/award.h"

#include <algorithm>
#include <cstdlib>

#include "Qelt/core/data.h"
#include "Qelt/core/eventmanager.h"
#include "Qelt/core/localization.h"
#include "Qelt/core/logger.h"
#include "Qelt/core/mathhelper.h"
#include "Qelt/core/random.h"
#include "Qelt/core/stringhelper.h"
#include "Qelt/platform/console.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/baseevents.h"
#include "game/base/gameconstants.h"
#include "game/base/gamemodifier.h"
#include "game/base/moduleregistry.h"
#include "game/base/playerfinance.h"
#include "game/base/worldtime.h"

namespace {

// The creators by lower-cased key.
ModuleRegistry<std::shared_ptr<TAwardCreatorFunctionWrapper>>& Creators() {
  // Built on first use, so a kind's module can register its creator before any collection exists.
  static ModuleRegistry<std::shared_ptr<TAwardCreatorFunctionWrapper>> registry;
  return registry;
}

// Numbers travel as doubles, which hold the int32_t player ids and money amounts passed here
// exactly.
std::shared_ptr<TData> DataWith(StringView key, double value) {
  auto data = TData::Create();
  data->AddNumber(Value(key), value);
  return data;
}

// Creates the modifier registered under name with {"value": value} and runs it for the player.
void RunRewardModifier(StringView name, double value, int32_t playerID) {
  const auto modifier = TGameModifierManager::CreateAndInit(name, DataWith(u"value", value));
  // The amount belongs to the modifier's creation and the player to its run. When no modifier
  // comes back, nothing is paid and nothing is logged here.
  if (modifier) modifier->Run(DataWith(u"playerID", playerID));
}

// "▶ label: " and the signed value in green or red.
String RewardLine(StringView labelKey, bool positive, StringView value) {
  // Only a gain needs a sign added, since a negative number brings its own minus. The colour
  // opened here stays open: the caller's value must end with "|/color|".
  return u"▶ " + GetLocale(String(labelKey)) + (positive ? u": |color=0,125,0|+" : u": |color=125,0,0|") +
         String(value);
}

String GameDate(int64_t time) {
  return GetWorldTime().GetFormattedGameDate(static_cast<double>(time), u"g/h:i (d.m.y)");
}

}  // namespace

// Award --------------------------------------------------------------------------------------------

String TAward::GenerateGUID() const { return u"award-" + IntToText(id); }

String TAward::GetTitle() const { return GetLocale(u"AWARDNAME_" + GetAwardTypeString()); }

// A price of 0 gets no line, so an award without prices yields an empty text. The line break is
// added only when an image line stands before the money line.
String TAward::GetRewardText() const {
  String text;
  if (priceImage != 0) {
    text += RewardLine(u"CHANNEL_IMAGE", priceImage > 0,
                       MathHelper::NumberToString(priceImage, 2, 0) + u"%|/color|");
  }
  if (priceMoney != 0) {
    if (!text.empty()) text += u"\n";
    text += RewardLine(
        u"MONEY", priceMoney > 0,
        MathHelper::DottedValue(priceMoney, u".", u",", -1) + GetLocale(u"CURRENCY") + u"|/color|");
  }
  return text;
}

void TAward::Reset() {
  // Assigning also restores the size to four, on which GetRanks and the range check in ScoreIndex
  // depend. Duration, prices and scoring mode are kept.
  scores.assign(4, 0);
  startTime = -1;
  endTime = -1;
  _scoreSum = -1;
}

int32_t TAward::Finish() {
  GetConsole().WriteLine(u"finish award");
  winningPlayerID = GetCurrentWinner();
  // The winner is stored before the event is raised, and the event comes before the rewards, so
  // listeners can read winningPlayerID while the prices are not yet paid. The event is also raised
  // with 0 when nobody scored; only the rewards are skipped then.
  TEventSimple::Create(AwardEvent::kOnFinish, DataWith(u"winningPlayerID", winningPlayerID), Value(Self()))
      ->Trigger();
  if (winningPlayerID > 0) {
    RunRewardModifier(u"ModifyChannelPublicImage", priceImage, winningPlayerID);
    RunRewardModifier(u"ModifyChannelMoney", priceMoney, winningPlayerID);
  }
  return 1;
}

// With a duration of 24 hours, a start at 10:30 counts from 11:00 and ends at 10:59 the next day,
// while a start at midnight ends at 23:59 of the same day. Only whole hours of the duration count,
// and anything under two hours gives 59 minutes.
int64_t TAward::CalculateEndTime(int64_t start) {
  const TWorldTime& clock = GetWorldTime();
  const int32_t hours = clock.GetHour(GetDuration());
  const auto at = static_cast<double>(start);
  const int64_t firstHour = clock.GetHour(at) + (clock.GetDayMinute(at) > 0 ? 1 : 0);
  const int64_t begin = TruncToLong(clock.MakeTime(0, 0, firstHour, 0, 0));
  return clock.ModifyTime(begin, 0, 0, std::max(0, hours - 1), 59, 0);
}

int32_t TAward::GetDuration() {
  // The default is stored on first use, so later calls return the same length; SetDuration(-1)
  // brings the default back.
  if (duration == -1) duration = TruncToInt(GetWorldTime().MakeTime(0, 1, 0, 0, 0));
  return duration;
}

// The common guard of the score methods: they must test for -1 before indexing. The bound follows
// the size of scores, not a fixed four.
int32_t TAward::ScoreIndex(int32_t playerID, StringView function) const {
  if (playerID >= 1 && playerID <= GetRanks()) return playerID - 1;
  TLogger::Log(u"TAward." + String(function), u"Player ID " + IntToText(playerID) + u" is out of range.",
               LOG_WARNING);
  return -1;
}

void TAward::ResetScore(int32_t playerID) {
  const int32_t index = ScoreIndex(playerID, u"ResetScore");
  if (index < 0) return;
  scores[static_cast<std::size_t>(index)] = 0;
  // Every change to scores has to unset the sum, or GetScoreSum would go on returning the old one.
  _scoreSum = -1;
}

String TAward::GetScoreSummary() {
  String summary;
  // Counts four players whatever the size of scores; one missing from it would show a score of 0
  // and cause a logged warning.
  for (int32_t player = 1; player <= 4; ++player) {
    const String share = MathHelper::NumberToString(GetScoreShare(player) * 100.0, 2, 0) + u"%";
    summary += StringHelper::RSetChar(IntToText(GetScore(player)), 3, u" ") + u" (" +
               StringHelper::RSetChar(share, 7, u" ") + u")\t";
  }
  return summary;
}

float TAward::GetScoreShare(int32_t playerID) {
  const int32_t sum = GetScoreSum();
  // Avoids dividing by 0 before anyone has scored: four players get 0.25 each. With scores 30, 10,
  // 0 and 0 the shares are 0.75, 0.25, 0 and 0.
  if (sum < 1) return 1.0f / static_cast<float>(GetRanks());
  return std::clamp(static_cast<float>(GetScore(playerID)) / static_cast<float>(sum), 0.0f, 1.0f);
}

int32_t TAward::GetScore(int32_t playerID) const {
  const int32_t index = ScoreIndex(playerID, u"GetScore");
  return index < 0 ? 0 : scores[static_cast<std::size_t>(index)];
}

int32_t TAward::GetScoreSum() {
  if (_scoreSum != -1) return _scoreSum;
  // Added up in 64 bits and then limited to the int32_t range, so several very high scores cannot
  // wrap to a negative sum.
  int64_t sum = 0;
  for (int32_t score : scores) sum += score;
  _scoreSum = SaturateToInt(sum);
  return _scoreSum;
}

void TAward::AdjustScore(int32_t playerID, int32_t amount) {
  const int32_t index = ScoreIndex(playerID, u"AdjustScore");
  if (index < 0) return;
  int32_t& score = scores[static_cast<std::size_t>(index)];
  // Widened to 64 bits because negating the lowest int32_t, or adding to a score near the maximum,
  // would overflow.
  int64_t change = amount;
  // A loss is cut to what the player has before the others' share is derived from it: with a score
  // of 30, an amount of -50 becomes -30.
  if (change < 0) change = -std::min<int64_t>(-change, std::llabs(score));
  score = SaturateToInt(std::max<int64_t>(0, score + change));
  if (scoringMode == SCORINGMODE_AFFECT_OTHERS && GetRanks() > 1) {
    // Half the change, split among the others and truncated towards 0. With four players, 60 takes
    // 10 from each other player and 5 takes nothing, as 2.5 / 3 truncates to 0. A loss has the
    // opposite effect: -30 gives each other player 5.
    const auto share = static_cast<int64_t>(0.5 * static_cast<double>(change) / (GetRanks() - 1));
    for (std::size_t other = 0; other < scores.size(); ++other) {
      if (static_cast<int32_t>(other) != index)
        scores[other] = SaturateToInt(std::max<int64_t>(0, scores[other] - share));
    }
  }
  // Unset only after the other players' scores have changed too, since they are part of the same
  // sum.
  _scoreSum = -1;
}

String TAward::GetAwardTypeString() const { return ZVRAwardType::GetAsString(awardType); }

int32_t TAward::GetDaysLeft() const {
  const TWorldTime& clock = GetWorldTime();
  return clock.GetDay() - clock.GetDay(static_cast<double>(endTime));
}

// Players with equal scores share a rank and the next rank is left out: 50, 50, 20 and 0 give
// ranks 1, 1, 3 and 4. Unlike GetScore, an id out of range is not logged.
int32_t TAward::GetCurrentRank(int32_t playerID) const {
  if (playerID < 1 || playerID > GetRanks()) return 0;
  const int32_t own = scores[static_cast<std::size_t>(playerID - 1)];
  return 1 + static_cast<int32_t>(
                 std::count_if(scores.begin(), scores.end(), [own](int32_t s) { return s > own; }));
}

int32_t TAward::GetCurrentWinner() const {
  int32_t winner = 0;
  int32_t best = 0;
  for (std::size_t i = 0; i < scores.size(); ++i) {
    // The strict comparison settles ties for the lower id and keeps a score of 0 from winning: 10,
    // 40, 40 and 0 make player 2 the winner.
    if (scores[i] > best) {
      best = scores[i];
      winner = static_cast<int32_t>(i) + 1;
    }
  }
  return winner;
}

std::shared_ptr<TAward> TAward::CreateAward() { return std::make_shared<TAward>(); }

// Creators -----------------------------------------------------------------------------------------

std::shared_ptr<TAwardCreatorFunctionWrapper> TAwardCreatorFunctionWrapper::Create(Function function) {
  auto wrapper = std::make_shared<TAwardCreatorFunctionWrapper>();
  wrapper->func = std::move(function);
  return wrapper;
}

void TAwardCollection::AddAwardCreatorFunction(StringView key, TAwardCreatorFunctionWrapper::Function func) {
  // Lookups lower-case their key as well, so "News" and "news" name the same creator.
  Creators().Set(ToLowerText(key), TAwardCreatorFunctionWrapper::Create(std::move(func)));
}

bool TAwardCollection::HasAwardCreatorFunction(StringView key) {
  return Creators().Find(ToLowerText(key)) != nullptr;
}

std::shared_ptr<TAward> TAwardCollection::RunAwardCreatorFunction(StringView key) {
  const auto* wrapper = Creators().Find(ToLowerText(key));
  // A registered wrapper can still lack a function, and calling an empty std::function throws, so
  // all three cases end in the same message and null.
  if (!wrapper || !*wrapper || !(*wrapper)->func) {
    GetConsole().WriteLine(u"RunAwardCreatorFunction: unknown awardKey \"" + String(key) +
                           u"\". Cannot create award instance.");
    return nullptr;
  }
  return (*wrapper)->func();
}

// Collection ---------------------------------------------------------------------------------------

TAwardCollection::TAwardCollection() {
  // When a kind has registered its creator earlier, the base award is not added and "undefined"
  // stays unknown to RunAwardCreatorFunction.
  if (!Creators().Empty()) return;
  GetConsole().WriteLine(u"Creating \"undefined\"-award!");
  AddAwardCreatorFunction(u"undefined", &TAward::CreateAward);
}

std::shared_ptr<TAwardCollection> TAwardCollection::GetInstance() {
  return InstanceSlot<TAwardCollection>::Get();
}

TAwardCollection& GetAwardCollection() { return *TAwardCollection::GetInstance(); }

std::shared_ptr<TAward> TAwardCollection::GetAward(StringView guid) const {
  return std::dynamic_pointer_cast<TAward>(GetByGUID(guid));
}

std::shared_ptr<TAward> TAwardCollection::CreateAward(int32_t awardType) {
  // The type's text is the registry key, so a kind must register under that text, in whatever
  // case.
  return RunAwardCreatorFunction(ZVRAwardType::GetAsString(awardType));
}

void TAwardCollection::SetCurrentAward(const std::shared_ptr<TAward>& award) {
  // Adding makes the award available to GetAward. UpdateAwards later clears only currentAward and
  // does not take the finished award out of the collection.
  Add(award);
  currentAward = award;
}

void TAwardCollection::AddUpcoming(const std::shared_ptr<TAward>& award) {
  upcomingAwards->AddLast(Value(award));
}

void TAwardCollection::RemoveUpcoming(const std::shared_ptr<TAward>& award) {
  upcomingAwards->Remove(Value(award));
}

std::shared_ptr<TAward> TAwardCollection::GetNextAward() const {
  // Null for an empty list; UpdateAwards then draws an award on the spot.
  return upcomingAwards->First().As<TAward>();
}

std::shared_ptr<TAward> TAwardCollection::CreateRandomAward(bool allowCustomProduction) {
  int32_t type = 0;
  // Drawing again, rather than moving to a neighbouring type, keeps the remaining three types
  // equally likely.
  do {
    type = RandRange(1, 4);
  } while (!allowCustomProduction && type == ZVRAwardType::CUSTOMPRODUCTION);
  return CreateAward(type);
}

void TAwardCollection::LogAward(StringView prefix, const TAward& award, bool withNow) const {
  String line = String(prefix) + award.GetAwardTypeString() + u" [" + IntToText(award.awardType) + u"] " +
                u"  timeframe=" + GameDate(award.GetStartTime()) + u"  -  " + GameDate(award.GetEndTime());
  if (withNow) line += u"  now=" + GameDate(-1);
  TLogger::Log(u"TAwardCollection.UpdateAwards()", line, LOG_DEBUG);
}

// The order of the steps matters: finishing comes before starting, so one call can do both when
// the next start is already due. At most one award starts per call.
int32_t TAwardCollection::UpdateAwards() {
  const TWorldTime& clock = GetWorldTime();
  const double now = clock.GetTimeGone();
  // A creator that yields nothing leaves the round without a change: the next call tries again.
  if (clock.GetDaysRun(now) == 0 && upcomingAwards->IsEmpty()) {
    const auto first = CreateRandomAward(false);
    if (!first) return 0;
    // The first award starts at the midnight after the opening day, and announcing it fills the
    // list, so this branch does not run again while it waits.
    nextAwardTime = TruncToLong(clock.MakeTime(0, clock.GetDay(now) + 1, 0, 0, 0));
    first->SetStartTime(nextAwardTime);
    first->SetEndTime(first->CalculateEndTime(nextAwardTime));
    AddUpcoming(first);
    LogAward(u"Set initial \"next\" award: type=", *first, false);
  }
  if (currentAward && static_cast<double>(currentAward->GetEndTime()) < now) {
    LogAward(u"Finish current award award: type=", *currentAward, true);
    currentAward->Finish();
    // Cleared only after Finish, so listeners of the finish event still find the award through
    // GetCurrentAward.
    currentAward = nullptr;
  }
  if (currentAward || static_cast<double>(nextAwardTime) > now) return 0;

  auto award = GetNextAward();
  if (award) {
    // Taken off the list before the emptiness test below, which then knows whether a new
    // announcement is needed. Further awards queued through AddUpcoming hold it back.
    RemoveUpcoming(award);
  } else {
    award = CreateRandomAward(true);
    if (!award) return 0;
  }
  // Uses the planned midnight, not the moment of this call, so a late call does not shift the
  // schedule. If the computed end has already passed as well, the next call finishes the award.
  award->SetStartTime(nextAwardTime);
  award->SetEndTime(award->CalculateEndTime(nextAwardTime));
  SetCurrentAward(award);
  std::shared_ptr<TAward> announced;
  if (upcomingAwards->IsEmpty()) {
    announced = CreateRandomAward(true);
    // If no award could be created, the schedule still moves on and the next start makes its own
    // draw.
    if (announced) AddUpcoming(announced);
  }
  timeBetweenAwards = RandRange(12, 36) * TWorldTime::HOURLENGTH;
  // Needs the end time set above. timeBetweenAwards keeps the drawn pause; the real gap is longer
  // when the start is rounded up to midnight.
  const int64_t pauseEnd = WrappingAdd(award->GetEndTime(), timeBetweenAwards);
  const auto at = static_cast<double>(pauseEnd);
  // A pause ending exactly at midnight keeps that day, any other moves to the following midnight.
  // For an award ending on day 1 at 23:59, 12 hours lead to day 2 at 11:59 and a start on day 3,
  // while 36 hours lead to day 3 at 11:59 and a start on day 4.
  const bool atMidnight = clock.GetDayHour(at) == 0 && clock.GetDayMinute(at) == 0;
  nextAwardTime = TruncToLong(clock.MakeTime(0, clock.GetDay(at) + (atMidnight ? 0 : 1), 0, 0, 0));
  // Only the start is known to the announced award; its end is computed when it becomes current.
  if (announced) announced->SetStartTime(nextAwardTime);
  LogAward(u"Set current award: type=", *award, true);
  if (const auto next = GetNextAward()) LogAward(u"Set next award: type=", *next, false);
  return 0;
}

// Registration -------------------------------------------------------------------------------------

void InitModuleAward() {
  ZEVRA_INIT_ONCE();
  InitModuleData();
  InitModuleEventManager();
  InitModuleLocalization();
  InitModuleLogger();
  InitModuleMathHelper();
  InitModuleStringHelper();
  InitModuleRandom();
  InitModuleGameObject();
  InitModuleGameConstants();
  InitModuleWorldTime();
  InitModuleGameModifier();
  InitModulePlayerFinance();  // "ModifyChannelMoney"

  // The score sum is marked "nosave" because GetScoreSum can rebuild it from the saved scores.
  RegisterType<TAward>()
      .Constant(u"SCORINGMODE_ABSOLUTE", TAward::SCORINGMODE_ABSOLUTE)
      .Constant(u"SCORINGMODE_AFFECT_OTHERS", TAward::SCORINGMODE_AFFECT_OTHERS)
      .Field(u"scores", &TAward::scores)
      .Field(u"awardType", &TAward::awardType)
      .Field(u"startTime", &TAward::startTime)
      .Field(u"endTime", &TAward::endTime)
      .Field(u"duration", &TAward::duration)
      .Field(u"priceMoney", &TAward::priceMoney)
      .Field(u"priceImage", &TAward::priceImage)
      .Field(u"_scoreSum", &TAward::_scoreSum, u"nosave")
      .Field(u"scoringMode", &TAward::scoringMode)
      .Field(u"winningPlayerID", &TAward::winningPlayerID)
      .Method(u"GenerateGUID", &TAward::GenerateGUID)
      .Method(u"GetTitle", &TAward::GetTitle)
      .Method(u"GetText", &TAward::GetText)
      .Method(u"GetRewardText", &TAward::GetRewardText)
      .Method(u"Reset", &TAward::Reset)
      .Method(u"Finish", &TAward::Finish)
      .Method(u"SetAwardType", &TAward::SetAwardType)
      .Method(u"SetStartTime", &TAward::SetStartTime)
      .Method(u"SetEndTime", &TAward::SetEndTime)
      .Method(u"CalculateEndTime", &TAward::CalculateEndTime)
      .Method(u"SetDuration", &TAward::SetDuration)
      .Method(u"GetDuration", &TAward::GetDuration)
      .Method(u"ResetScore", &TAward::ResetScore)
      .Method(u"GetScoreSummary", &TAward::GetScoreSummary)
      .Method(u"GetScoreShare", &TAward::GetScoreShare)
      .Method(u"GetScore", &TAward::GetScore)
      .Method(u"GetScoreSum", &TAward::GetScoreSum)
      .Method(u"AdjustScore", &TAward::AdjustScore)
      .Method(u"GetAwardTypeString", &TAward::GetAwardTypeString)
      .Method(u"GetStartTime", &TAward::GetStartTime)
      .Method(u"GetEndTime", &TAward::GetEndTime)
      .Method(u"GetDaysLeft", &TAward::GetDaysLeft)
      .Method(u"GetCurrentRank", &TAward::GetCurrentRank)
      .Method(u"GetRanks", &TAward::GetRanks)
      .Method(u"GetCurrentWinner", &TAward::GetCurrentWinner)
      .Function(u"CreateAward", &TAward::CreateAward);
  // A function cannot cross the reflection: Create is for C++ callers.
  RegisterType<TAwardCreatorFunctionWrapper>().Field(u"func", &TAwardCreatorFunctionWrapper::func);
  using Collection = TAwardCollection;
  // AddAwardCreatorFunction is not listed, as it takes a function like Create above.
  RegisterType<Collection>()
      .Field(u"currentAward", &Collection::currentAward)
      .Field(u"upcomingAwards", &Collection::upcomingAwards)
      .Field(u"nextAwardTime", &Collection::nextAwardTime)
      .Field(u"timeBetweenAwards", &Collection::timeBetweenAwards)
      .Field(u"lastAwardWinner", &Collection::lastAwardWinner)
      .Field(u"lastAwardType", &Collection::lastAwardType)
      .Method(u"GetAward", &Collection::GetAward)
      .Method(u"CreateAward", &Collection::CreateAward)
      .Method(u"SetCurrentAward", &Collection::SetCurrentAward)
      .Method(u"GetCurrentAward", &Collection::GetCurrentAward)
      .Method(u"AddUpcoming", &Collection::AddUpcoming)
      .Method(u"RemoveUpcoming", &Collection::RemoveUpcoming)
      .Method(u"GetNextAward", &Collection::GetNextAward)
      .Method(u"GetNextAwardTime", &Collection::GetNextAwardTime)
      .Method(u"UpdateAwards", &Collection::UpdateAwards)
      .Function(u"GetInstance", &Collection::GetInstance)
      .Function(u"HasAwardCreatorFunction", &Collection::HasAwardCreatorFunction)
      .Function(u"RunAwardCreatorFunction", &Collection::RunAwardCreatorFunction);
  // The creators live in a static registry outside the collection, so replacing the collection
  // would not touch them; they need a reset hook of their own.
  RegisterStateReset([] { Creators().ResetToModules(); });
}
