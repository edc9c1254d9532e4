/*
 * Carries one programme through its life: its cast and texts, its quality, topicality and price,
 * and its way from production over cinema to release. Update reads the clock and moves the state
 * through SetState, whose hooks can refuse a step, run effects or tell the cast that production is
 * over. The begin, finish and abort calls of a broadcast keep per-player bits and run effects, and
 * UpdateLiveStates waits for the live bits to clear before it retires the live flag. Price rests
 * on quality, which rests on topicality and the genre's weights. Changes to the cast have to go
 * through CastChanged, which drops the cached person lists.
 */
#include "game/content/programmedata.h"

#include <algorithm>
#include <cmath>

#include "Qelt/core/localization.h"
#include "Qelt/core/logger.h"
#include "Qelt/core/mathhelper.h"
#include "Qelt/core/stringhelper.h"
#include "Qelt/gfx/helper.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/gameconstants.h"
#include "game/base/worldtime.h"
#include "game/content/programmedatacollection.h"

namespace {

using Flag = ZVRProgrammeDataFlag;
using SourceFlag = ZVRBroadcastMaterialSourceFlag;
using Job = ZVRProgrammePersonJob;
using MaterialType = ZVRBroadcastMaterialType;
using State = ZVRProgrammeState;

constexpr int32_t kCastPlaceholders = 6;

// One counter shared by all programmes through SharedState; a raised value says that some cast
// changed, not whose.
struct CastRevision {
  uint64_t value = 0;
};

double Now() { return GetWorldTime().GetTimeGone(); }
int32_t CurrentYear() { return GetWorldTime().GetYear(); }

bool IsPlayer(int32_t player) { return player >= 1 && player <= TProgrammeData::PLAYER_COUNT; }

void SetBits(int32_t& bits, int32_t bit, bool enable) { bits = enable ? (bits | bit) : (bits & ~bit); }

// Every entry is dereferenced, so the list must hold no null; CastPersons builds its lists that
// way.
String FullNames(const std::vector<ProgrammePersonPtr>& persons) {
  std::vector<String> names;
  names.reserve(persons.size());
  for (const auto& person : persons) names.push_back(person->GetFullName());
  return JoinText(names, u", ");
}

// The four name forms a placeholder asks for; a missing person gives the fallback name.
struct NameForms {
  String full, first, nick, last;

  static NameForms Of(const ProgrammePersonPtr& person) {
    if (!person) {
      // There is no fallback nickname, so the first name stands in for it.
      const String first = TProgrammeData::FALLBACK_FIRST_NAME, last = TProgrammeData::FALLBACK_LAST_NAME;
      return {first + u" " + last, first, first, last};
    }
    return {person->GetFullName(), person->GetFirstName(), person->GetNickName(), person->GetLastName()};
  }

  // Every open + "Full" + close (and the other three forms) replaced.
  String ReplaceIn(String text, const String& open, StringView close) const {
    // The opening text brings its own bar: with open as "[0|" and close as "]" this line looks for
    // "[0|Full]", and the next ones look for the other three forms.
    text = ReplaceAll(text, open + u"Full" + String(close), full);
    text = ReplaceAll(text, open + u"First" + String(close), first);
    text = ReplaceAll(text, open + u"Nick" + String(close), nick);
    return ReplaceAll(text, open + u"Last" + String(close), last);
  }
};

// The persons of the entries that pass, in cast order; persons that do not exist are left out.
template <class Passes>
std::vector<ProgrammePersonPtr> CastPersons(const std::vector<ProgrammePersonJobPtr>& cast, Passes passes) {
  std::vector<ProgrammePersonPtr> persons;
  for (const auto& entry : cast) {
    if (!entry || !passes(*entry)) continue;
    if (auto person = GetProgrammePersonBase(entry->personGUID)) persons.push_back(std::move(person));
  }
  return persons;
}

// Numbers count from 1 and are forced into the list: among 3 persons, 0 gives the first and 5 the
// third. An empty list gives null.
ProgrammePersonPtr Clamped(const std::vector<ProgrammePersonPtr>& persons, int32_t number) {
  if (persons.empty()) return nullptr;
  const auto count = static_cast<int32_t>(persons.size());
  return persons[static_cast<std::size_t>(std::clamp(number, 1, count) - 1)];
}

bool SameRole(const TProgrammePersonJob& a, const TProgrammePersonJob& b, bool checkRole) {
  return !checkRole || a.roleGUID == b.roleGUID;
}

// loss held in lower .. 1, then what is kept of it.
float KeptShare(float loss, float lower) { return 1.0f - MathHelper::Clamp(loss, lower, 1.0f); }

// t plus the larger of its relative gain and 0.1 (r at least 1.1).
float Recovered(float t, float r) { return t + std::max(t * (std::max(r, 1.1f) - 1.0f), 0.1f); }

// The constants of a price formula.
struct PriceTable {
  // Quality factors at maximum topicalities from 0.98, 0.96 and 0.93 (cumulative).
  float topicality98, topicality96, topicality93;
  // Weights of the raw quality (linear, fourth power) and of the maximum topicality.
  double rawLinear, rawQuartic, topicalityLinear, topicalityQuartic;
  // Factors of the flags BMOVIE, CULT, PAID and LIVE.
  float bmovie, cult, paid, live;
  // Base and slope for movies and for everything else.
  double movieBase, movieSlope, otherBase, otherSlope;
};

// clang-format off
constexpr PriceTable kPrice = {1.35f, 1.3f, 1.25f, 0.4, 0.6, 0.3, 0.7,
                               0.95f, 1.05f, 1.3f, 1.2f, 25000, 3000000, 15000, 2000000};
// The same formula with smaller topicality factors and slopes but higher bases. LIVE has the
// factor 1.0 and so leaves the price alone here.
constexpr PriceTable kPriceOld = {1.3f, 1.25f, 1.2f, 0.38, 0.62, 0.25, 0.75,
                                  0.9f, 1.05f, 1.3f, 1.0f, 30000, 1600000, 25000, 1400000};
// clang-format on

// Float values where the formula keeps floats, powers and the block step in double precision,
// every conversion to an integer truncated.
int32_t PriceBy(TProgrammeData& data, const PriceTable& table) {
  // Builds a plain value from quality and maximum topicality, turns it into the price of one block
  // and applies the block count and the price modifier last. The quality already contains the age
  // and the current topicality; the terms below bring in the raw quality and the maximum
  // topicality once more on their own.
  float quality = data.GetQuality();
  const float maximum = data.GetMaxTopicality();
  // A high maximum passes several checks. With kPrice, 0.97 gives 1.3 x 1.25 = 1.625, and 0.98 or
  // more gives 1.35 x 1.3 x 1.25, about 2.19.
  if (maximum >= 0.98f) quality *= table.topicality98;
  if (maximum >= 0.96f) quality *= table.topicality96;
  if (maximum >= 0.93f) quality *= table.topicality93;
  const double raw = data.GetQualityRaw();
  // The two weights add up to 1 in both tables, so a raw quality of 1 gives 1. The fourth power
  // pulls middling values down: 0.5 gives 0.4 x 0.5 + 0.6 x 0.0625 = 0.2375 with kPrice.
  const auto rawTerm = static_cast<float>(table.rawLinear * raw + table.rawQuartic * std::pow(raw, 4));
  const double topicalityTerm =
      table.topicalityLinear * maximum + table.topicalityQuartic * std::pow(maximum, 4);
  auto value = static_cast<float>(topicalityTerm * rawTerm * quality);
  if (data.IsBMovie()) value *= table.bmovie;
  if (data.IsCult()) value *= table.cult;
  if (data.IsPaid()) value *= table.paid;
  if (data.IsLive()) value *= table.live;
  // The base is charged even for a value of 0. With kPrice a movie of value 0.5 comes to 25000 +
  // 3000000 x 0.5 = 1525000 for one block.
  int32_t price = data.isType(ZVRProgrammeProductType::MOVIE)
                      ? TruncToInt(table.movieBase + table.movieSlope * value)
                      : TruncToInt(table.otherBase + table.otherSlope * value);
  const double blockCount = data.GetBlocks();
  // Each further block lowers the rate of all blocks by 8 %: 2 blocks cost 2 x 0.92 = 1.84 times
  // one block, 3 blocks cost 3 x 0.8464, about 2.54 times. A count of 0 makes the price 0.
  price = TruncToInt(price * blockCount * std::pow(0.92, blockCount - 1.0));
  return TruncToInt(data.GetModifier(u"price", 1.0f) * static_cast<float>(price));
}

}  // namespace

// Texts -------------------------------------------------------------------------------------------

String TProgrammeData::GenerateGUID() const {
  return u"broadcastmaterialsource-programmedata-" + IntToText(id);
}

String TProgrammeData::GetTitle() {
  if (!title) return String();
  // Made on the first read and reused afterwards, so the persons behind the placeholders are not
  // looked up again for each call.
  if (!titleProcessed) titleProcessed = _ReplacePlaceholdersInLocalizedString(title);
  return titleProcessed->Get();
}

String TProgrammeData::GetDescription() {
  if (!description) return String();
  if (!descriptionProcessed) descriptionProcessed = _ReplacePlaceholdersInLocalizedString(description);
  return descriptionProcessed->Get();
}

// These settings are static and apply to all programmes at once; isReleased reads the first of
// them. The state reset registered in InitModuleProgrammeData puts back 1, 1900 and 2100.
void TProgrammeData::setIgnoreUnreleasedProgrammes(int32_t ignore, int32_t releaseYearStart,
                                                   int32_t releaseYearEnd) {
  ignoreUnreleasedProgrammes = ignore;
  releaseYearFilterStart = releaseYearStart;
  releaseYearFilterEnd = releaseYearEnd;
}

std::shared_ptr<TLocalizedString> TProgrammeData::_ReplacePlaceholdersInLocalizedString(
    const std::shared_ptr<TLocalizedString>& text) {
  auto result = std::make_shared<TLocalizedString>();
  // A missing text still gives an object, so callers need no null check on the result.
  if (!text) return result;
  for (const auto& [language, value] : text->values)
    result->Set(_ReplacePlaceholdersInString(value), Value(language));
  return result;
}

String TProgrammeData::_ReplacePlaceholdersInString(StringView text) {
  String result(text);
  for (const String& placeholder : StringHelper::ExtractPlaceholders(text, u"%", 1)) {
    const std::vector<String> parts = SplitText(placeholder, u'|');
    // A placeholder like %person|abc|Nick% splits into person, abc and Nick. One with fewer parts
    // or another first word is passed over and stays in the text.
    if (parts.size() < 3 || parts[0] != u"person") continue;
    // All four name forms of this GUID are replaced at once, wherever they stand, so a later
    // placeholder for the same person finds nothing left to do.
    result = NameForms::Of(GetProgrammePersonBase(parts[1]))
                 .ReplaceIn(result, u"%person|" + parts[1] + u"|", u"%");
  }
  // The cast placeholders need both characters, so a text that lacks one of them skips the person
  // lookups.
  if (result.find(u'|') == String::npos || result.find(u'[') == String::npos) return result;
  for (int32_t i = 0; i < kCastPlaceholders; ++i) {
    // A position past the end of the cast still gets a name: with 3 cast entries, "[4|Full]"
    // becomes the fallback name. Positions from 6 on are not looked for and stay as written.
    const auto entry = GetCastAtIndex(i);
    const auto person = entry ? GetProgrammePersonBase(entry->personGUID) : nullptr;
    result = NameForms::Of(person).ReplaceIn(result, u"[" + IntToText(i) + u"|", u"]");
  }
  return result;
}

String TProgrammeData::_GetGenreString(int32_t genreValue) {
  return GetLocale(u"PROGRAMME_GENRE_" + ZVRProgrammeGenre::GetAsString(genreValue));
}

String TProgrammeData::GetGenreString(int32_t genreValue) const {
  return _GetGenreString(genreValue < 0 ? GetGenre() : genreValue);
}

String TProgrammeData::GetFlagsString(StringView delimiter) const {
  std::vector<String> texts;
  // Only these two flags get a text; a programme with neither gives the join of an empty list.
  for (int32_t flag : {Flag::LIVE, Flag::PAID}) {
    if (hasFlag(flag)) texts.push_back(GetLocale(u"PROGRAMME_FLAG_" + Flag::GetAsString(flag)));
  }
  return JoinText(texts, delimiter);
}

// Cast --------------------------------------------------------------------------------------------

uint64_t ProgrammeCastRevision() { return SharedState<CastRevision>::Get().value; }

// Each change to the cast made in this code ends here. Without it the cached lists would keep
// persons who have left, and a holder of an older revision number could not tell that something
// changed.
void TProgrammeData::CastChanged() {
  cachedActors.clear();
  cachedDirectors.clear();
  ++SharedState<CastRevision>::Get().value;
}

void TProgrammeData::ClearCast() {
  cast.clear();
  CastChanged();
}

bool TProgrammeData::AddCast(const ProgrammePersonJobPtr& job) {
  // The role is part of the comparison, so a person can be entered twice for the same job in two
  // roles, but not twice in the same one.
  if (!job || HasCast(job, true)) return false;
  cast.push_back(job);
  CastChanged();
  return true;
}

bool TProgrammeData::RemoveCast(const ProgrammePersonJobPtr& job) {
  if (!job || !HasCast(job, true)) return false;
  std::erase_if(cast, [&](const ProgrammePersonJobPtr& entry) {
    return entry && entry->personGUID == job->personGUID && entry->job == job->job;
  });
  CastChanged();
  return true;
}

float TProgrammeData::GetCastPopularity() {
  float sum = 0;
  int32_t persons = 0;
  // The mean runs over entries, not over distinct persons: someone with two entries weighs twice,
  // and entries whose person cannot be found are not counted at all.
  for (const auto& person : CastPersons(cast, [](const TProgrammePersonJob&) { return true; })) {
    sum += person->GetPopularityValue();
    ++persons;
  }
  if (persons == 0) return 0;
  // Popularity values of 50 and 150 have the mean 100 and give 1.0; the result stays within -2 ..
  // 2.
  return MathHelper::Clamp(sum / static_cast<float>(persons) / 100.0f, -2.0f, 2.0f);
}

float TProgrammeData::GetCastFame() {
  float sum = 0;
  int32_t persons = 0;
  for (const auto& person : CastPersons(cast, [](const TProgrammePersonJob&) { return true; })) {
    sum += person->GetAttribute(ZVRProgrammePersonAttribute::FAME);
    ++persons;
  }
  if (persons == 0) return 0;
  // Unlike the popularity, the mean is not divided by 100, and a negative mean is raised to 0.
  return MathHelper::Clamp(sum / static_cast<float>(persons), 0.0f, 1.0f);
}

bool TProgrammeData::HasCastPerson(StringView personGUID, int32_t job) const {
  return std::any_of(cast.begin(), cast.end(), [&](const ProgrammePersonJobPtr& entry) {
    // Here the job is a bit mask: one shared bit is enough, and a negative job accepts the person
    // in any job. GetCastGroup compares for equality instead, so an entry with several job bits is
    // found here but not in the group of a single job.
    return entry && entry->personGUID == personGUID && (job < 0 || (entry->job & job) != 0);
  });
}

bool TProgrammeData::HasCast(const ProgrammePersonJobPtr& job, bool checkRole) const {
  if (!job) return false;
  return std::any_of(cast.begin(), cast.end(), [&](const ProgrammePersonJobPtr& entry) {
    return entry && entry->personGUID == job->personGUID && entry->job == job->job &&
           SameRole(*entry, *job, checkRole);
  });
}

std::vector<ProgrammePersonJobPtr> TProgrammeData::GetCast() const { return cast; }

ProgrammePersonJobPtr TProgrammeData::GetCastAtIndex(int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= cast.size()) return nullptr;
  return cast[static_cast<std::size_t>(index)];
}

std::vector<ProgrammePersonPtr> TProgrammeData::GetCastGroup(int32_t job) const {
  return CastPersons(cast, [job](const TProgrammePersonJob& entry) { return entry.job == job; });
}

String TProgrammeData::GetCastGroupString(int32_t job) const { return FullNames(GetCastGroup(job)); }

std::vector<ProgrammePersonPtr> TProgrammeData::GetActors() {
  // An empty list doubles as the mark for not cached, so CastChanged only has to clear it to have
  // it rebuilt. A programme without actors therefore walks its cast again on each call, with the
  // same result.
  if (cachedActors.empty()) cachedActors = GetCastGroup(Job::ACTOR);
  return cachedActors;
}

std::vector<ProgrammePersonPtr> TProgrammeData::GetDirectors() {
  if (cachedDirectors.empty()) cachedDirectors = GetCastGroup(Job::DIRECTOR);
  return cachedDirectors;
}

ProgrammePersonPtr TProgrammeData::GetActor(int32_t number) { return Clamped(GetActors(), number); }

String TProgrammeData::GetActorsString() { return FullNames(GetActors()); }

ProgrammePersonPtr TProgrammeData::GetDirector(int32_t number) { return Clamped(GetDirectors(), number); }

String TProgrammeData::GetDirectorsString() { return FullNames(GetDirectors()); }

// Franchise ---------------------------------------------------------------------------------------

bool TProgrammeData::HasFranchisee(const ProgrammeDataPtr& data) const {
  return data && std::find(franchisees.begin(), franchisees.end(), data->GetGUID()) != franchisees.end();
}

void TProgrammeData::AddFranchisee(const ProgrammeDataPtr& data) {
  if (!data || HasFranchisee(data)) return;
  // Both ends of the link are written together: the franchise GUID in the franchisee and the
  // franchisee's GUID in this programme's list. RemoveFranchisee undoes both in the same way.
  data->franchiseGUID = GetGUID();
  franchisees.push_back(data->GetGUID());
}

void TProgrammeData::RemoveFranchisee(const ProgrammeDataPtr& data) {
  if (!HasFranchisee(data)) return;
  data->franchiseGUID.clear();
  std::erase(franchisees, data->GetGUID());
}

std::vector<String> TProgrammeData::GetFranchisees() const { return franchisees; }

void TProgrammeData::SetFranchiseByGUID(StringView guid) {
  const auto self = std::dynamic_pointer_cast<TProgrammeData>(weak_from_this().lock());
  TProgrammeDataCollection& collection = GetProgrammeDataCollection();
  if (!franchiseGUID.empty()) {
    // The old franchise has to be left first: RemoveFranchisee clears this programme's
    // franchiseGUID, and if it ran after AddFranchisee it would wipe the link just made.
    if (const auto franchise = collection.GetProgrammeData(franchiseGUID)) franchise->RemoveFranchisee(self);
  }
  if (guid.empty()) return;
  if (const auto franchise = collection.GetProgrammeData(guid)) franchise->AddFranchisee(self);
}

// Modifiers and factor tables ---------------------------------------------------------------------

float TProgrammeData::GetRefreshModifier() const { return GetModifier(u"topicality::refresh", 1.0f); }
float TProgrammeData::GetWearoffModifier() const { return GetModifier(u"topicality::wearoff", 1.0f); }
float TProgrammeData::GetTrailerRefreshModifier() const {
  return GetModifier(u"topicality::trailerRefresh", 1.0f);
}
float TProgrammeData::GetTrailerWearoffModifier() const {
  return GetModifier(u"topicality::trailerWearoff", 1.0f);
}
float TProgrammeData::GetPerViewerRevenueModifier() const {
  return GetModifier(u"callin::perViewerRevenue", 1.0f);
}

float TProgrammeData::GetGenreWearoffModifier(int32_t genreValue) const {
  // A negative genre stands for the programme's own, here and in the refresh variant; the two flag
  // versions treat negative flags in the same way.
  return GetProgrammeDataCollection().GetGenreWearoffModifier(genreValue < 0 ? GetGenre() : genreValue);
}

float TProgrammeData::GetFlagsWearoffModifier(int32_t flagsValue) const {
  return GetProgrammeDataCollection().GetFlagsWearoffModifier(flagsValue < 0 ? flags : flagsValue);
}

float TProgrammeData::GetFlagsRefreshModifier(int32_t flagsValue) const {
  return GetProgrammeDataCollection().GetFlagsRefreshModifier(flagsValue < 0 ? flags : flagsValue);
}

int32_t TProgrammeData::GetGenre() const { return genre; }

bool TProgrammeData::HasSubGenre(int32_t genreValue) const {
  return std::find(subGenres.begin(), subGenres.end(), genreValue) != subGenres.end();
}

float TProgrammeData::GetGenreRefreshModifier(int32_t genreValue) const {
  return GetProgrammeDataCollection().GetGenreRefreshModifier(genreValue < 0 ? GetGenre() : genreValue);
}

// Classification ----------------------------------------------------------------------------------

bool TProgrammeData::IsHeader() const { return dataType == 3 || dataType == 4 || dataType == 5; }
bool TProgrammeData::IsEpisode() const { return dataType == 2; }
bool TProgrammeData::IsSingle() const { return dataType == 1; }
// The channel is a bit mask, 1 for cinema and 2 for television, so a programme can have both.
bool TProgrammeData::IsTVDistribution() const { return (distributionChannel & 2) != 0; }
bool TProgrammeData::IsCinemaDistribution() const { return (distributionChannel & 1) != 0; }
bool TProgrammeData::IsLive() const { return hasFlag(Flag::LIVE); }
bool TProgrammeData::IsLiveOnTape() const { return hasFlag(Flag::LIVEONTAPE); }
bool TProgrammeData::IsAnimation() const { return hasFlag(Flag::ANIMATION); }
bool TProgrammeData::IsCulture() const { return hasFlag(Flag::CULTURE); }
bool TProgrammeData::IsCult() const { return hasFlag(Flag::CULT); }
bool TProgrammeData::IsTrash() const { return hasFlag(Flag::TRASH); }
bool TProgrammeData::IsBMovie() const { return hasFlag(Flag::BMOVIE); }
bool TProgrammeData::IsXRated() const { return hasFlag(Flag::XRATED); }
bool TProgrammeData::IsPaid() const { return hasFlag(Flag::PAID); }
bool TProgrammeData::IsScripted() const { return hasFlag(Flag::SCRIPTED); }
bool TProgrammeData::IsVisible() const { return !hasFlag(Flag::INVISIBLE); }
bool TProgrammeData::isCustomProduction() const { return producedByPlayerID != 0; }
bool TProgrammeData::isType(int32_t type) const { return productType == type; }

int32_t TProgrammeData::GetYear() const {
  // A paid programme counts as made in the current year, which keeps its age at 0 in GetQuality
  // and lets SetReleaseTime place it in this year.
  if (IsPaid()) return CurrentYear();
  return GetWorldTime().GetYear(static_cast<double>(GetReleaseTime()));
}

int32_t TProgrammeData::GetBlocks() const { return blocks; }
float TProgrammeData::GetOutcome() const { return outcome; }
float TProgrammeData::GetOutcomeTV() const { return outcomeTV; }
float TProgrammeData::GetSpeed() const { return speed; }
float TProgrammeData::GetReview() const { return review; }

std::shared_ptr<TAudience> TProgrammeData::GetTargetGroupAttractivityMod() const {
  return targetGroupAttractivityMod;
}
int32_t TProgrammeData::GetTargetGroups() const { return targetGroups; }
bool TProgrammeData::HasTargetGroup(int32_t bits) const { return (targetGroups & bits) != 0; }
void TProgrammeData::SetTargetGroup(int32_t bits, bool enable) { SetBits(targetGroups, bits, enable); }
int32_t TProgrammeData::GetProPressureGroups() const { return proPressureGroups; }
bool TProgrammeData::HasProPressureGroup(int32_t bits) const { return (proPressureGroups & bits) != 0; }
void TProgrammeData::SetProPressureGroup(int32_t bits, bool enable) {
  SetBits(proPressureGroups, bits, enable);
}
int32_t TProgrammeData::GetContraPressureGroups() const { return contraPressureGroups; }
bool TProgrammeData::HasContraPressureGroup(int32_t bits) const { return (contraPressureGroups & bits) != 0; }
void TProgrammeData::SetContraPressureGroup(int32_t bits, bool enable) {
  SetBits(contraPressureGroups, bits, enable);
}

std::shared_ptr<TMovieGenreDefinition> TProgrammeData::GetGenreDefinition() {
  // A definition is made for one genre id: when the genre changed since (a clone that took the
  // cache along, a genre written later), the cache belongs to another genre and is fetched again.
  if (genreDefinitionCache && genreDefinitionCache->referenceId == genre) return genreDefinitionCache;
  genreDefinitionCache = GetMovieGenreDefinition(genre);
  // The basic definition fills the gap so that callers such as GetQualityRaw can dereference the
  // result without a check.
  if (!genreDefinitionCache) {
    TLogger::Log(u"GetGenreDefinition()",
                 u"Programme \"" + GetTitle() + u"\": Genre #" + IntToText(genre) +
                     u" misses a genreDefinition. Creating BASIC definition-",
                 LOG_ERROR);
    auto basic = std::make_shared<TMovieGenreDefinition>();
    basic->InitBasic(genre, nullptr);
    genreDefinitionCache = basic;
  }
  return genreDefinitionCache;
}

float TProgrammeData::GetCastQualityMod() const { return 0; }

// Times -------------------------------------------------------------------------------------------

int64_t TProgrammeData::GetReleaseTime() const { return releaseTime; }

int64_t TProgrammeData::GetCinemaReleaseTime() const {
  // Half a year ahead of the release, rounded down but at least one day: 12 days per year give 6
  // days, and 1 day per year gives 1 instead of 0.
  const int64_t days = std::max<int64_t>(1, GetWorldTime().GetDaysPerYear() / 2);
  return WrappingSubtract(GetReleaseTime(), days * TWorldTime::DAYLENGTH);
}

int64_t TProgrammeData::GetProductionStartTime() const {
  // A full year ahead of the release. With 12 days per year production lasts from 12 to 6 days
  // before the release, since isInProduction ends at the cinema release time.
  return WrappingSubtract(GetReleaseTime(), int64_t{GetWorldTime().GetDaysPerYear()} * TWorldTime::DAYLENGTH);
}

void TProgrammeData::SetReleaseTime(int32_t dayOfYear) {
  const int32_t days = GetWorldTime().GetDaysPerYear();
  // Days beyond the year wrap round: with 12 days per year, 15 becomes 3. The test keeps the
  // remainder from dividing by 0.
  const int32_t day = days > 0 ? dayOfYear % days : dayOfYear;
  // For an unpaid programme GetYear still reads the old release time here, so the year is kept and
  // only the day within it changes.
  releaseTime = TruncToLong(GetWorldTime().MakeTime(GetYear(), day, 0, 0, 0));
}

// Live and trailer bookkeeping --------------------------------------------------------------------

void TProgrammeData::SetPlayerBit(int32_t& bits, int32_t player, bool enable) {
  // Player 1 has the bit value 1, player 2 has 2 and player 3 has 4. Numbers outside 1 ..
  // PLAYER_COUNT are ignored, which also keeps the shift from going negative.
  if (IsPlayer(player)) SetBits(bits, 1 << (player - 1), enable);
}

void TProgrammeData::SetPlayerIsBroadcasting(int32_t player, bool enable) {
  SetPlayerBit(playersBroadcasting, player, enable);
}

bool TProgrammeData::IsPlayerIsBroadcasting(int32_t player) const {
  return IsPlayer(player) && (playersBroadcasting & (1 << (player - 1))) != 0;
}

void TProgrammeData::SetPlayerIsLiveBroadcasting(int32_t player, bool enable) {
  SetPlayerBit(playersLiveBroadcasting, player, enable);
}

bool TProgrammeData::IsPlayerIsLiveBroadcasting(int32_t player) const {
  return IsPlayer(player) && (playersLiveBroadcasting & (1 << (player - 1))) != 0;
}

double TProgrammeData::LiveEndTime() const {
  // The result is compared with Now, so the hour has to be a running count and not an hour of the
  // day. A release in hour 44 with 2 blocks gives 46 x HOURLENGTH - 300, which is 300 time units
  // before the last block is over.
  const double hour = GetWorldTime().GetHour(static_cast<double>(GetReleaseTime()));
  return (hour + GetBlocks()) * TWorldTime::HOURLENGTH - 300.0;
}

void TProgrammeData::UpdateLive() {
  // The cinema hook turns live programmes away before it reaches the cast, so their cast is told
  // here once the live slot has ended. Further calls change nothing, because
  // onFinishProductionForCast does its work only once.
  if (IsLive() && Now() >= LiveEndTime() && GetTimesBroadcasted(-1) <= 1) onFinishProductionForCast(0);
}

bool TProgrammeData::UpdateLiveStates() {
  // While a player still has the live bit set, the LIVE flag stays, even past the end time; the
  // bit goes when that broadcast finishes or is aborted.
  if (playersLiveBroadcasting > 0 || hasBroadcastFlag(SourceFlag::ALWAYS_LIVE)) return false;
  if (!IsLive() || Now() < LiveEndTime()) return false;
  setFlag(Flag::LIVE, false);
  setFlag(Flag::LIVEONTAPE, true);
  // With LIVE cleared, the next call stops at the IsLive test, so true marks the change itself and
  // not the state after it.
  return true;
}

int32_t TProgrammeData::GetTimesTrailerAired() const { return trailerAired; }

bool TProgrammeData::SetTimesTrailerAiredSinceLastBroadcast(int32_t value, int32_t player) {
  if (player == -1) player = owner;
  if (!IsPlayer(player)) return false;
  const auto index = static_cast<std::size_t>(player - 1);
  // The list grows only as far as needed: storing for player 3 makes three entries, with 0 for
  // those not set. The getter answers 0 for players past its end.
  if (trailerAiredSinceLastBroadcast.size() <= index) trailerAiredSinceLastBroadcast.resize(index + 1, 0);
  trailerAiredSinceLastBroadcast[index] = value;
  return true;
}

int32_t TProgrammeData::GetTimesTrailerAiredSinceLastBroadcast(int32_t player) const {
  if (player == -1) player = owner;
  if (player < 1 || static_cast<std::size_t>(player) > trailerAiredSinceLastBroadcast.size()) return 0;
  return trailerAiredSinceLastBroadcast[static_cast<std::size_t>(player - 1)];
}

std::shared_ptr<TAudience> TProgrammeData::GetTrailerMod(int32_t player, bool createIfMissing) {
  if (!IsPlayer(player)) return nullptr;
  const auto index = static_cast<std::size_t>(player - 1);
  if (trailerMods.size() <= index) {
    if (!createIfMissing) return nullptr;
    trailerMods.resize(index + 1);
  }
  // Growing the list can leave null entries for lower player numbers, so the entry itself is
  // tested here and not only the size.
  if (createIfMissing && !trailerMods[index]) trailerMods[index] = std::make_shared<TAudience>();
  return trailerMods[index];
}

void TProgrammeData::RemoveTrailerMod(int32_t player) {
  if (IsPlayer(player) && static_cast<std::size_t>(player) <= trailerMods.size()) {
    // The entry is emptied and not erased, since erasing would shift the later players to wrong
    // indices.
    trailerMods[static_cast<std::size_t>(player - 1)] = nullptr;
  }
}

// Quality, topicality and price -------------------------------------------------------------------

float TProgrammeData::GetQualityRaw() {
  // Adds up review, speed and outcome, each weighted by the genre. The cinema outcome goes first;
  // the television outcome is used only when the cinema one is not above 0.
  const auto definition = GetGenreDefinition();
  float quality = GetReview() * definition->ReviewMod + GetSpeed() * definition->SpeedMod;
  if (GetOutcome() > 0) {
    quality += GetOutcome() * definition->OutcomeMod;
  } else if (GetOutcomeTV() > 0) {
    quality += GetOutcomeTV() * definition->OutcomeMod;
  } else if (definition->OutcomeMod > 0 && definition->OutcomeMod < 1) {
    quality += static_cast<float>(FixOutcome(definition));
  }
  return quality;
}

int32_t TProgrammeData::FixOutcome(const std::shared_ptr<TMovieGenreDefinition>& definition) {
  const auto d = definition ? definition : GetGenreDefinition();
  // The weights are scaled up by 1 / (1 - OutcomeMod); an outcome weight of 1 or more leaves
  // nothing to scale (the division would give infinity or turn the sign).
  float fix = 0;
  if (d->OutcomeMod < 1) {
    // With weights of 0.3 each for review and speed and 0.4 for the outcome, scale is 0.6; each
    // 0.3 grows to 0.5, so fix becomes 0.2 + 0.2 = 0.4.
    const float scale = 1.0f - d->OutcomeMod;
    if (d->ReviewMod > 0) fix += d->ReviewMod / scale - d->ReviewMod;
    if (d->SpeedMod > 0) fix += d->SpeedMod / scale - d->SpeedMod;
  }
  // The outcome belongs in the field of the programme's own channel: a value found only in the
  // other field is moved over, and fix is stored when neither has one. Television is tested first,
  // so it wins when both channel bits are set.
  if (IsTVDistribution()) {
    if (GetOutcomeTV() <= 0) {
      outcomeTV = GetOutcome() > 0 ? GetOutcome() : fix;
      outcome = 0;
    }
  } else if (GetOutcome() <= 0) {
    outcome = GetOutcomeTV() > 0 ? GetOutcomeTV() : fix;
    outcomeTV = 0;
  }
  return TruncToInt(fix);
}

float TProgrammeData::GetQuality() {
  // A release year ahead of the clock counts as age 0.
  const int32_t age = std::max(0, CurrentYear() - GetYear());
  // Age 0 gives 0.015 x 100 = 1.5, age 20 gives 1.2, and from age 87 on the lower bound of 0.2
  // holds.
  const float ageFactor = std::max(0.2f, 0.015f * static_cast<float>(std::max(0, 100 - age)));
  const float t = GetTopicality();
  // Topicality enters squared, and losing it takes away at most 70 %: at 0.5 the factor is 0.3 +
  // 0.7 x 0.25 = 0.475, at 0 it is 0.3.
  const float quality = ageFactor * GetQualityRaw() * (0.3f + 0.7f * t * t);
  return MathHelper::Clamp(quality, 0.01f, 1.0f);
}

float TProgrammeData::GetMaxTopicality() {
  const int64_t broadcasts = GetTimesBroadcasted(-1);
  int32_t age = 0;
  float ageWeight = 0, broadcastWeight = 1.0f;
  float n = 0;
  if (IsPaid()) {
    // Ten broadcasts give 2.5 x 10 = 25 and n = 20; the cap of 100 holds n at 80 from 40
    // broadcasts on. The age stays at 0, so only broadcasts wear a paid programme.
    n = static_cast<float>(TruncToInt(0.8 * std::min<int64_t>(100, TruncToLong(2.5 * broadcasts))));
  } else {
    age = std::max(0, CurrentYear() - GetYear());
    ageWeight = 0.8f;
    broadcastWeight = 0.4f;
    // Ten broadcasts give 4 x 10 = 40 and n = 20; the cap is reached at 25 broadcasts with n = 50.
    // The weight of 0.4 then makes them count less than those of a paid programme, whose weight is
    // 1.
    n = static_cast<float>(TruncToInt(0.5 * std::min<int64_t>(100, 4 * broadcasts)));
  }
  float ageTerm = 1.5f * static_cast<float>(age) * GetModifier(u"topicality::age", 1.0f);
  float broadcastTerm = n * GetModifier(u"topicality::timesBroadcasted", 1.0f);
  // This term and the next default to a modifier of 0, so they count only for programmes that
  // define one.
  const float firstTerm = (n > 0 ? 10.0f : 0.0f) * GetModifier(u"topicality::firstBroadcastDone", 0.0f);
  const float notLiveTerm = 10.0f * n * GetModifier(u"topicality::notLive", 0.0f);
  if (IsCult()) {
    ageTerm *= 0.75f;
    broadcastTerm *= 0.5f;
  }
  // The sum is a loss on a scale of 0 .. 100. An unpaid programme of age 10 with 10 broadcasts, no
  // cult flag and the default modifiers has 0.8 x 15 + 0.4 x 20 = 20, so the curve is asked for
  // 0.2.
  const float s = MathHelper::Clamp(
      ageWeight * ageTerm + notLiveTerm + firstTerm + broadcastWeight * broadcastTerm, 0.0f, 100.0f);
  return static_cast<float>(1.0 - THelper::ATanFunction(0.01f * s, 2.0f));
}

float TProgrammeData::CutTopicality(float cutModifier) {
  float loss = (1.0f - cutModifier) * GetProgrammeDataCollection().wearoffFactor * GetGenreWearoffModifier() *
               GetFlagsWearoffModifier() * GetWearoffModifier();
  // The loss does not fall below 0.1 + 0.9 x 0.2 = 0.28, so at most 72 % is kept, even for a
  // cutModifier of 1. A cutModifier of 0.5 with all factors at 1 gives 0.1 + 0.9 x 0.5 = 0.55 and
  // keeps 45 %.
  loss = 0.1f + 0.9f * std::max(loss, 0.2f);
  // The base class is given the kept share, not the loss; a loss above 1 is cut to 1 and keeps
  // nothing.
  return TBroadcastMaterialSource::CutTopicality(KeptShare(loss, 0.15f));
}

float TProgrammeData::RefreshTopicality(float refreshModifier) {
  const float r = refreshModifier * GetProgrammeDataCollection().refreshFactor * GetRefreshModifier() *
                  GetGenreRefreshModifier() * GetFlagsRefreshModifier();
  // The step is at least 0.1. From 0.5 with r = 1.5 the relative gain of 0.25 is larger and gives
  // 0.75; from 0.1 the relative gain would be 0.05, so 0.1 is added and gives 0.2.
  SetTopicality(Recovered(GetTopicality(), r));
  return topicality;
}

float TProgrammeData::GetMaxTrailerTopicality() const { return trailerMaxTopicality; }

float TProgrammeData::GetTrailerTopicality() {
  const float maximum = GetMaxTrailerTopicality();
  // A negative value means not set yet and starts at the maximum. The next line cuts a stored
  // value when the maximum lies below it.
  if (trailerTopicality < 0) trailerTopicality = maximum;
  trailerTopicality = std::min(trailerTopicality, maximum);
  return trailerTopicality;
}

float TProgrammeData::CutTrailerTopicality(float cutModifier) {
  const float loss = (1.0f - cutModifier) * GetProgrammeDataCollection().trailerWearoffFactor *
                     GetGenreWearoffModifier() * GetFlagsWearoffModifier() * GetTrailerWearoffModifier();
  // Trailers skip the extra scaling of CutTopicality: the loss is used as it is, but at least 0.1,
  // so one cut keeps at most 90 %.
  const float keep = KeptShare(std::max(loss, 0.1f), 0.1f);
  trailerTopicality = MathHelper::Clamp(GetTrailerTopicality() * keep, 0.0f, 1.0f);
  return trailerTopicality;
}

float TProgrammeData::RefreshTrailerTopicality(float refreshModifier) {
  const float r = refreshModifier * GetProgrammeDataCollection().trailerRefreshFactor *
                  GetTrailerRefreshModifier() * GetGenreRefreshModifier() * GetFlagsRefreshModifier();
  // The upper bound here is 1; the trailer's own maximum is applied at the next
  // GetTrailerTopicality.
  trailerTopicality = MathHelper::Clamp(Recovered(GetTrailerTopicality(), r), 0.0f, 1.0f);
  return trailerTopicality;
}

// The argument is ignored, so the price is the same whatever is passed.
int32_t TProgrammeData::GetPrice(int32_t) { return PriceBy(*this, kPrice); }

int32_t TProgrammeData::GetPriceOld(int32_t) { return PriceBy(*this, kPriceOld); }

float TProgrammeData::GetPerViewerRevenue() {
  if (!IsPaid()) return 0;
  // Without any topicality left to share, a viewer earns nothing (instead of a division by 0).
  const float maximum = GetMaxTopicality();
  if (!(maximum > 0)) return 0;
  // With speed and review at 0.5 the base is (11.5 + 6) x 0.15 = 2.625. It is earned in full while
  // the topicality stands at its maximum and falls in proportion below it.
  const float base = (23.0f * GetSpeed() + 12.0f * GetReview()) * 0.15f;
  return base * (GetTopicality() / maximum) * GetPerViewerRevenueModifier();
}

// Release lifecycle -------------------------------------------------------------------------------

bool TProgrammeData::isReleased() const {
  // Paid programmes count as released whatever their date, and with the static switch off so does
  // everything else.
  if (IsPaid() || !ignoreUnreleasedProgrammes) return true;
  return static_cast<double>(GetReleaseTime()) <= Now();
}

bool TProgrammeData::isInCinema() const {
  // An outcome above 0 is required, so a programme with only a television outcome does not count
  // as being in cinema at any time.
  if (IsLive() || isReleased() || !(GetOutcome() > 0)) return false;
  return static_cast<double>(GetCinemaReleaseTime()) <= Now();
}

bool TProgrammeData::isInProduction() const {
  if (IsLive() || isReleased()) return false;
  const double now = Now();
  // The end is exclusive, so this and isInCinema are not true at the same moment.
  return static_cast<double>(GetProductionStartTime()) <= now &&
         now < static_cast<double>(GetCinemaReleaseTime());
}

bool TProgrammeData::IsAvailable() {
  if (IsLive()) {
    const TWorldTime& clock = GetWorldTime();
    // Live programmes are offered up to 10 days ahead instead of waiting for their release: on day
    // 5 a release on day 15 passes, one on day 16 does not.
    if (int64_t{clock.GetDay()} + 10 < clock.GetDay(static_cast<double>(GetReleaseTime()))) return false;
  } else if (!isReleased()) {
    return false;
  }
  return TBroadcastMaterialSource::IsAvailable();
}

void TProgrammeData::SetState(int32_t newState) {
  if (newState == state) return;
  bool accepted = true;
  // The hook runs before anything is stored. When it refuses, as the cinema hook does for a live
  // programme, neither the collection nor the state changes.
  if (newState == State::IN_PRODUCTION) accepted = onProductionStart(0);
  if (newState == State::IN_CINEMA) accepted = onCinemaRelease(0);
  if (newState == State::RELEASED) accepted = onRelease(0);
  if (!accepted) return;
  // The collection is told while state still holds the old value and gets the new one as an
  // argument.
  GetProgrammeDataCollection().SetProgrammeDataState(*this, newState);
  state = newState;
}

void TProgrammeData::Update() {
  switch (state) {
    case State::NONE:
      if (isReleased()) {
        // All steps are taken in one update, so the hooks run even for a programme that is first
        // looked at after its release. A live one is refused at IN_CINEMA and goes from
        // IN_PRODUCTION to RELEASED.
        SetState(State::IN_PRODUCTION);
        SetState(State::IN_CINEMA);
        SetState(State::RELEASED);
      } else if (isInCinema()) {
        SetState(State::IN_PRODUCTION);
        SetState(State::IN_CINEMA);
      } else if (isInProduction()) {
        SetState(State::IN_PRODUCTION);
      }
      break;
    case State::IN_PRODUCTION:
      // isInCinema is false for a released programme, so the two branches exclude each other and
      // their order does not matter.
      if (isInCinema()) {
        SetState(State::IN_CINEMA);
      } else if (isReleased()) {
        // The same steps as from NONE: leaving production tells the cast (in the cinema hook, which
        // a live programme refuses) whether or not an update saw the programme in production.
        SetState(State::IN_CINEMA);
        SetState(State::RELEASED);
      }
      break;
    case State::IN_CINEMA:
      if (isReleased()) SetState(State::RELEASED);
      break;
    default:
      break;
  }
}

void TProgrammeData::RunEffects(StringView trigger, int32_t player) {
  if (!effects) return;
  auto data = TData::Create();
  data->Add(u"source", Value(std::static_pointer_cast<TObject>(weak_from_this().lock())));
  // Player 0 means that no player is involved, as at the start of production; the key is then
  // absent from the data.
  if (player != 0) data->AddNumber(u"playerID", player);
  effects->Update(trigger, data);
}

bool TProgrammeData::onProductionStart(int64_t) {
  RunEffects(u"productionStart", 0);
  return true;
}

bool TProgrammeData::onCinemaRelease(int64_t) {
  if (IsLive()) return false;
  // Programmes that IsHeader covers do not tell their cast; for the others this hook is where
  // production ends.
  if (!IsHeader()) onFinishProductionForCast(0);
  return true;
}

bool TProgrammeData::onRelease(int64_t) { return true; }

bool TProgrammeData::onFinishProductionForCast(int64_t) {
  // Both UpdateLive and the cinema hook lead here, so the flag makes sure that the persons are
  // told of the finished production once.
  if (finishedProductionForCast) return false;
  const String guid = GetGUID();
  // A copy: a person told may be replaced in the collection (an upgrade), which must not disturb
  // the walk; every entry's person is looked up when its turn comes.
  const std::vector<ProgrammePersonJobPtr> entries = cast;
  for (const auto& entry : entries) {
    if (!entry) continue;
    if (const auto person = GetProgrammePersonBase(entry->personGUID))
      person->FinishProduction(guid, entry->job);
  }
  finishedProductionForCast = 1;
  return false;
}

// Broadcasts --------------------------------------------------------------------------------------

int32_t TProgrammeData::doBeginBroadcast(int32_t player, int32_t broadcastType) {
  if (broadcastType == MaterialType::PROGRAMME && player > 0) {
    SetPlayerIsBroadcasting(player, true);
    const TWorldTime& clock = GetWorldTime();
    // The live bit is set only when the broadcast starts in the same day hour as the release. It
    // then keeps UpdateLiveStates from retiring the LIVE flag until the broadcast finishes or is
    // aborted.
    if (IsLive() && clock.GetDayHour() == clock.GetDayHour(static_cast<double>(GetReleaseTime()))) {
      SetPlayerIsLiveBroadcasting(player, true);
    }
  }
  if (broadcastType == MaterialType::PROGRAMME) {
    // The count alone would not do: a second start can come before the first broadcast is counted,
    // and the flag then keeps the first-time effects from running again.
    if (GetTimesBroadcasted(-1) == 0 && !hasBroadcastFlag(SourceFlag::BROADCAST_FIRST_TIME)) {
      RunEffects(u"broadcastFirstTime", player);
      SetBroadcastFlag(SourceFlag::BROADCAST_FIRST_TIME, true);
    }
    // Runs for the first broadcast too, after its first-time effects.
    RunEffects(u"broadcast", player);
  } else if (broadcastType == MaterialType::ADVERTISEMENT) {
    // A programme sent as an advertisement is treated as a trailer, with a counter and first-time
    // flags apart from those of a full broadcast.
    if (trailerAired == 0 && !hasBroadcastFlag(SourceFlag::BROADCAST_FIRST_TIME_SPECIAL)) {
      RunEffects(u"broadcastFirstTimeTrailer", player);
      SetBroadcastFlag(SourceFlag::BROADCAST_FIRST_TIME_SPECIAL, true);
    }
    RunEffects(u"broadcastTrailer", player);
  }
  return 1;
}

int32_t TProgrammeData::doFinishBroadcast(int32_t player, int32_t broadcastType) {
  if (broadcastType == MaterialType::PROGRAMME) {
    if (player > 0) {
      SetPlayerIsBroadcasting(player, false);
      SetPlayerIsLiveBroadcasting(player, false);
    }
    // Counts down only from above 0 and stops there; negative limits stay as they are.
    if (broadcastLimit > 0) --broadcastLimit;
    // This holds only while the broadcast just ended is not counted yet: the count has to go up
    // after this call, or the first-time-done effects would not run.
    if (GetTimesBroadcasted(-1) == 0 && !hasBroadcastFlag(SourceFlag::BROADCAST_FIRST_TIME_DONE)) {
      RunEffects(u"broadcastFirstTimeDone", player);
      SetBroadcastFlag(SourceFlag::BROADCAST_FIRST_TIME_DONE, true);
    }
    RunEffects(u"broadcastDone", player);
  } else if (broadcastType == MaterialType::ADVERTISEMENT) {
    if (trailerAired == 0 && !hasBroadcastFlag(SourceFlag::BROADCAST_FIRST_TIME_SPECIAL_DONE)) {
      RunEffects(u"broadcastFirstTimeTrailerDone", player);
      SetBroadcastFlag(SourceFlag::BROADCAST_FIRST_TIME_SPECIAL_DONE, true);
    }
    RunEffects(u"broadcastTrailerDone", player);
  }
  return 1;
}

int32_t TProgrammeData::doAbortBroadcast(int32_t player, int32_t broadcastType) {
  // The bits are cleared as at a normal finish, so an aborted live broadcast no longer holds back
  // UpdateLiveStates. The broadcast limit and the first-time-done flags are left alone and remain
  // for a later complete broadcast.
  if (broadcastType == MaterialType::PROGRAMME && player > 0) {
    SetPlayerIsBroadcasting(player, false);
    SetPlayerIsLiveBroadcasting(player, false);
  }
  if (broadcastType == MaterialType::PROGRAMME) RunEffects(u"broadcastAborted", player);
  if (broadcastType == MaterialType::ADVERTISEMENT) RunEffects(u"broadcastTrailerAborted", player);
  return 1;
}

// Module ------------------------------------------------------------------------------------------

void InitModuleProgrammeData() {
  // The guard comes first so that repeated calls do not register the type twice; the modules used
  // here are set up before the registration below.
  ZEVRA_INIT_ONCE();
  InitModuleGameConstants();
  InitModuleWorldTime();
  InitModuleLogger();
  InitModuleLocalization();
  InitModuleMathHelper();
  InitModuleStringHelper();
  InitModuleHelper();
  InitModuleAudience();
  InitModuleBroadcastMaterialSource();
  InitModuleGenreDefinition();
  InitModuleProgrammePersonBase();
  // Keeps the static release settings from carrying over when the shared state is reset.
  RegisterStateReset([] { TProgrammeData::setIgnoreUnreleasedProgrammes(1, 1900, 2100); });
  // For fields that can be worked out again from others: the processed texts, the person lists and
  // the genre definition.
  constexpr StringView kCache = u"nosave NoClone";
  using D = TProgrammeData;
  RegisterType<D>()
      .Meta(u"_exposeToLua")
      .Field(u"originalTitle", &D::originalTitle)
      .Field(u"titleProcessed", &D::titleProcessed, kCache)
      .Field(u"descriptionProcessed", &D::descriptionProcessed, kCache)
      .Field(
          u"cast", [](const D& data) { return data.cast; },
          [](D& data, const std::vector<ProgrammePersonJobPtr>& entries) {
            // Written through a setter and not as a plain field because CastChanged has to run;
            // otherwise GetActors and GetDirectors could go on returning persons of the replaced
            // cast.
            data.cast = entries;
            data.CastChanged();
          })
      .Field(u"country", &D::country)
      .Field(u"targetGroupAttractivityMod", &D::targetGroupAttractivityMod)
      .Field(u"targetGroups", &D::targetGroups)
      .Field(u"proPressureGroups", &D::proPressureGroups)
      .Field(u"contraPressureGroups", &D::contraPressureGroups)
      .Field(u"outcome", &D::outcome)
      .Field(u"outcomeTV", &D::outcomeTV)
      .Field(u"review", &D::review)
      .Field(u"speed", &D::speed)
      .Field(u"genre", &D::genre)
      .Field(u"subGenres", &D::subGenres)
      .Field(u"blocks", &D::blocks)
      .Field(u"parentGUID", &D::parentGUID)
      .Field(u"dataType", &D::dataType)
      .Field(u"franchiseGUID", &D::franchiseGUID)
      .Field(u"franchisees", &D::franchisees)
      .Field(u"distributionChannel", &D::distributionChannel)
      .Field(u"producedByPlayerID", &D::producedByPlayerID)
      .Field(u"productType", &D::productType)
      .Field(u"releaseTime", &D::releaseTime)
      .Field(u"releaseAnnounced", &D::releaseAnnounced)
      .Field(u"finishedProductionForCast", &D::finishedProductionForCast)
      .Field(u"state", &D::state)
      .Field(u"playersBroadcasting", &D::playersBroadcasting)
      .Field(u"playersLiveBroadcasting", &D::playersLiveBroadcasting)
      .Field(u"trailerTopicality", &D::trailerTopicality)
      .Field(u"trailerMaxTopicality", &D::trailerMaxTopicality)
      .Field(u"trailerAired", &D::trailerAired)
      .Field(u"trailerAiredSinceLastBroadcast", &D::trailerAiredSinceLastBroadcast)
      .Field(u"trailerMods", &D::trailerMods)
      .Field(u"cachedActors", &D::cachedActors, kCache)
      .Field(u"cachedDirectors", &D::cachedDirectors, kCache)
      .Field(u"genreDefinitionCache", &D::genreDefinitionCache, kCache)
      .Field(u"extra", &D::extra)
      .Function(u"setIgnoreUnreleasedProgrammes", &D::setIgnoreUnreleasedProgrammes)
      .Method(u"GetPerViewerRevenue", &D::GetPerViewerRevenue)
      .Method(u"ClearCast", &D::ClearCast)
      .Method(u"AddCast", &D::AddCast)
      .Method(u"RemoveCast", &D::RemoveCast)
      .Method(u"GetCastPopularity", &D::GetCastPopularity)
      .Method(u"GetCastFame", &D::GetCastFame)
      .Method(u"HasCastPerson", &D::HasCastPerson)
      .Method(u"HasCast", &D::HasCast)
      .Method(u"GetCast", &D::GetCast)
      .Method(u"GetCastAtIndex", &D::GetCastAtIndex)
      .Method(u"GetCastGroup", &D::GetCastGroup)
      .Method(u"GetCastGroupString", &D::GetCastGroupString)
      .Method(u"GetActors", &D::GetActors)
      .Method(u"GetDirectors", &D::GetDirectors)
      .Method(u"GetActor", &D::GetActor)
      .Method(u"GetActorsString", &D::GetActorsString)
      .Method(u"GetDirector", &D::GetDirector)
      .Method(u"GetDirectorsString", &D::GetDirectorsString)
      .Method(u"HasFranchisee", &D::HasFranchisee)
      .Method(u"AddFranchisee", &D::AddFranchisee)
      .Method(u"RemoveFranchisee", &D::RemoveFranchisee)
      .Method(u"GetFranchisees", &D::GetFranchisees)
      .Method(u"SetFranchiseByGUID", &D::SetFranchiseByGUID)
      .Method(u"GetRefreshModifier", &D::GetRefreshModifier)
      .Method(u"GetWearoffModifier", &D::GetWearoffModifier)
      .Method(u"GetTrailerRefreshModifier", &D::GetTrailerRefreshModifier)
      .Method(u"GetTrailerWearoffModifier", &D::GetTrailerWearoffModifier)
      .Method(u"GetPerViewerRevenueModifier", &D::GetPerViewerRevenueModifier)
      .Method(u"GetGenreWearoffModifier", &D::GetGenreWearoffModifier)
      .Method(u"GetFlagsWearoffModifier", &D::GetFlagsWearoffModifier)
      .Method(u"GetFlagsRefreshModifier", &D::GetFlagsRefreshModifier)
      .Method(u"GetGenre", &D::GetGenre)
      .Method(u"HasSubGenre", &D::HasSubGenre)
      .Method(u"GetGenreRefreshModifier", &D::GetGenreRefreshModifier)
      .Function(u"_GetGenreString", &D::_GetGenreString)
      .Method(u"GetGenreString", &D::GetGenreString)
      .Method(u"GetFlagsString", &D::GetFlagsString)
      .Method(u"_ReplacePlaceholdersInLocalizedString", &D::_ReplacePlaceholdersInLocalizedString)
      .Method(u"_ReplacePlaceholdersInString", &D::_ReplacePlaceholdersInString)
      .Method(u"IsHeader", &D::IsHeader)
      .Method(u"IsEpisode", &D::IsEpisode)
      .Method(u"IsSingle", &D::IsSingle)
      .Method(u"IsTVDistribution", &D::IsTVDistribution)
      .Method(u"IsCinemaDistribution", &D::IsCinemaDistribution)
      .Method(u"IsLive", &D::IsLive)
      .Method(u"SetPlayerIsBroadcasting", &D::SetPlayerIsBroadcasting)
      .Method(u"IsPlayerIsBroadcasting", &D::IsPlayerIsBroadcasting)
      .Method(u"SetPlayerIsLiveBroadcasting", &D::SetPlayerIsLiveBroadcasting)
      .Method(u"IsPlayerIsLiveBroadcasting", &D::IsPlayerIsLiveBroadcasting)
      .Method(u"UpdateLive", &D::UpdateLive)
      .Method(u"UpdateLiveStates", &D::UpdateLiveStates)
      .Method(u"IsLiveOnTape", &D::IsLiveOnTape)
      .Method(u"IsAnimation", &D::IsAnimation)
      .Method(u"IsCulture", &D::IsCulture)
      .Method(u"IsCult", &D::IsCult)
      .Method(u"IsTrash", &D::IsTrash)
      .Method(u"IsBMovie", &D::IsBMovie)
      .Method(u"IsXRated", &D::IsXRated)
      .Method(u"IsPaid", &D::IsPaid)
      .Method(u"IsScripted", &D::IsScripted)
      .Method(u"IsVisible", &D::IsVisible)
      .Method(u"GetYear", &D::GetYear)
      .Method(u"GetBlocks", &D::GetBlocks)
      .Method(u"GetOutcome", &D::GetOutcome)
      .Method(u"GetOutcomeTV", &D::GetOutcomeTV)
      .Method(u"GetSpeed", &D::GetSpeed)
      .Method(u"GetReview", &D::GetReview)
      .Method(u"GetReleaseTime", &D::GetReleaseTime)
      .Method(u"GetCinemaReleaseTime", &D::GetCinemaReleaseTime)
      .Method(u"GetProductionStartTime", &D::GetProductionStartTime)
      .Method(u"SetReleaseTime", &D::SetReleaseTime)
      .Method(u"GetPrice", &D::GetPrice)
      .Method(u"GetPriceOld", &D::GetPriceOld)
      .Method(u"GetMaxTrailerTopicality", &D::GetMaxTrailerTopicality)
      .Method(u"GetTrailerTopicality", &D::GetTrailerTopicality)
      .Method(u"GetGenreDefinition", &D::GetGenreDefinition)
      .Method(u"GetCastQualityMod", &D::GetCastQualityMod)
      .Method(u"GetQualityRaw", &D::GetQualityRaw)
      .Method(u"GetQuality", &D::GetQuality)
      .Method(u"CutTrailerTopicality", &D::CutTrailerTopicality, u"_private")
      .Method(u"RefreshTrailerTopicality", &D::RefreshTrailerTopicality, u"_private")
      .Method(u"GetTargetGroupAttractivityMod", &D::GetTargetGroupAttractivityMod)
      .Method(u"GetTargetGroups", &D::GetTargetGroups)
      .Method(u"HasTargetGroup", &D::HasTargetGroup)
      .Method(u"SetTargetGroup", &D::SetTargetGroup)
      .Method(u"GetProPressureGroups", &D::GetProPressureGroups)
      .Method(u"HasProPressureGroup", &D::HasProPressureGroup)
      .Method(u"SetProPressureGroup", &D::SetProPressureGroup)
      .Method(u"GetContraPressureGroups", &D::GetContraPressureGroups)
      .Method(u"HasContraPressureGroup", &D::HasContraPressureGroup)
      .Method(u"SetContraPressureGroup", &D::SetContraPressureGroup)
      .Method(u"GetTimesTrailerAired", &D::GetTimesTrailerAired)
      .Method(u"SetTimesTrailerAiredSinceLastBroadcast", &D::SetTimesTrailerAiredSinceLastBroadcast)
      .Method(u"GetTimesTrailerAiredSinceLastBroadcast", &D::GetTimesTrailerAiredSinceLastBroadcast)
      .Method(u"GetTrailerMod", &D::GetTrailerMod)
      .Method(u"RemoveTrailerMod", &D::RemoveTrailerMod)
      .Method(u"isReleased", &D::isReleased)
      .Method(u"isInCinema", &D::isInCinema)
      .Method(u"isInProduction", &D::isInProduction)
      .Method(u"isCustomProduction", &D::isCustomProduction)
      .Method(u"isType", &D::isType)
      .Method(u"SetState", &D::SetState)
      .Method(u"FixOutcome", &D::FixOutcome)
      .Method(u"onProductionStart", &D::onProductionStart)
      .Method(u"onCinemaRelease", &D::onCinemaRelease)
      .Method(u"onRelease", &D::onRelease)
      .Method(u"onFinishProductionForCast", &D::onFinishProductionForCast)
      .Method(u"Update", &D::Update)
      .Method(u"doAbortBroadcast", &D::doAbortBroadcast)
      .Method(u"GenerateGUID", &D::GenerateGUID)
      .Method(u"GetTitle", &D::GetTitle)
      .Method(u"GetDescription", &D::GetDescription)
      .Method(u"GetMaxTopicality", &D::GetMaxTopicality)
      .Method(u"CutTopicality", &D::CutTopicality, u"_private")
      .Method(u"RefreshTopicality", &D::RefreshTopicality, u"_private")
      .Method(u"IsAvailable", &D::IsAvailable)
      .Method(u"doBeginBroadcast", &D::doBeginBroadcast)
      .Method(u"doFinishBroadcast", &D::doFinishBroadcast);
}
