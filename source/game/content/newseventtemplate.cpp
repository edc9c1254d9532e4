/*
 * Keeps the pool of templates that initial news are drawn from, and decides which of them may be
 * drawn now. Add files a template as unused, Use takes it out and parks it as reusable unless it
 * is unique, and ResetUsedTemplates moves it back. The lists per genre are built on demand from
 * the unused map and dropped when that map changes, so new code that changes the map has to drop
 * them too. The random pick reads such a list and releases used templates only when the list is
 * empty.
 */
#include "game/content/newseventtemplate.h"

#include <algorithm>
#include <cstdlib>

#include "Qelt/core/localization.h"
#include "Qelt/core/logger.h"
#include "Qelt/core/random.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/gameconstants.h"
#include "game/base/scriptexpression.h"
#include "game/base/worldtime.h"

namespace {

// The last genre that has a cache slot. The slot is genre + 1, so a higher last genre also needs a
// larger Cache array in the class.
constexpr int32_t kLastNewsGenre = ZVRNewsGenre::CULTURE;
// The start of the log source text; the pick appends the genre and the closing bracket.
constexpr StringView kPickFunction = u"TNewsEventTemplateCollection.GetRandomUnusedAvailableInitial(";

// The key is worked out anew from the current GUID on each call. A template therefore needs its
// GUID before Add and must keep it while it is filed, or Remove and Use would look under another
// key.
Value KeyOf(TNewsEventTemplate& newsTemplate) { return Value(ToLowerText(newsTemplate.GetGUID())); }

// The text must already be lower-cased like the keys; nothing is converted here.
NewsEventTemplatePtr TemplateIn(const TMap& map, StringView lowerGUID) {
  return map.ValueForKey(Value(lowerGUID)).As<TNewsEventTemplate>();
}

// Only -1 matches all genres. ResetUsedTemplates passes its genre here as given, while the lists
// first run theirs through TemplateGenre.
bool GenreMatches(int32_t wanted, int32_t genre) { return wanted == -1 || wanted == genre; }

// The template lists and the random pick take a genre below -1 as -1, all genres.
int32_t TemplateGenre(int32_t genreValue) { return std::max(-1, genreValue); }

// Compares day numbers, not elapsed hours: a use late on day 3 is 1 away early on day 4. A time
// ahead of the clock counts by its distance too.
int32_t TodayDistance(int64_t time) {
  const TWorldTime& clock = GetWorldTime();
  return std::abs(clock.GetDay(static_cast<double>(time)) - clock.GetDay());
}

}  // namespace

// Shared helpers ------------------------------------------------------------------------------------

int32_t NewsGenreSlot(int32_t genreValue) {
  // -1 gives slot 0 and genre 5 gives slot 6, while -2 and 6 give -1. Callers must test for that
  // before they index a cache.
  return genreValue >= -1 && genreValue <= kLastNewsGenre ? genreValue + 1 : -1;
}

Value FirstByPartialLowerKey(const TMap& map, StringView text) {
  // An empty text is contained in every key and would return the first entry. Trimming serves this
  // test only; blanks around other text stay part of the search.
  if (TrimText(text).empty()) return Value();
  const String wanted = ToLowerText(text);
  for (const auto& [key, value] : map) {
    if (key.Text().find(wanted) != String::npos) return value;
  }
  return Value();
}

// Only the keyword is lower-cased here, so the list itself must already be in lower case, as
// KeywordListAdd leaves it.
bool KeywordListHas(StringView keywords, StringView keyword, bool exactMatch) {
  // In the partial search an empty text would match every list, and "," every list with two
  // keywords.
  if (keyword.empty() || keyword == u",") return false;
  const String lower = ToLowerText(keyword);
  // Searches the joined text, so "ball" is found in "football,news", and so is "l,n" across the
  // separator.
  if (!exactMatch) return keywords.find(lower) != StringView::npos;
  // One whole keyword: "ball" is not "football".
  for (const String& stored : SplitText(keywords, u',')) {
    if (stored == lower) return true;
  }
  return false;
}

bool KeywordListAdd(String& keywords, StringView keyword) {
  // The exact test lets "ball" join a list that has "football", yet refuses "Ball" when "ball" is
  // there.
  if (KeywordListHas(keywords, keyword, true)) return false;
  // The separator goes between keywords only: "Sport" and then "Goal" give "sport,goal".
  if (!keywords.empty()) keywords += u",";
  keywords += ToLowerText(keyword);
  return true;
}

bool IsAvailableByYearAndScript(int32_t yearFrom, int32_t yearTo, StringView script) {
  // The clock is read only when at least one bound is set.
  if (yearFrom > 0 || yearTo > 0) {
    const int32_t year = GetWorldTime().GetYear();
    // Both bounds are inclusive: 1985 to 1987 admits 1985 and 1987, and with no upper bound every
    // year from 1985 on passes.
    if (yearFrom > 0 && year < yearFrom) return false;
    if (yearTo > 0 && year > yearTo) return false;
  }
  // The condition comes last, so it is evaluated only in a year that fits. Any result other than 0
  // counts as true.
  return script.empty() || GetScriptExpression().Eval(script) != 0;
}

// Template ------------------------------------------------------------------------------------------

String TNewsEventTemplate::GenerateGUID() const {
  return u"broadcastmaterialsource-newseventtemplate-" + IntToText(id);
}

// Belongs before Add, because the collection takes its key from the GUID set here. What is not
// passed in, such as keywords, year range and use count, keeps its value.
TNewsEventTemplate& TNewsEventTemplate::Init(StringView guid,
                                             const std::shared_ptr<TLocalizedString>& titleText,
                                             const std::shared_ptr<TLocalizedString>& descriptionText,
                                             int32_t genreValue, float qualityValue,
                                             const std::shared_ptr<TData>& modifierData,
                                             int32_t newsTypeValue) {
  SetGUID(guid);
  title = titleText;
  description = descriptionText;
  genre = genreValue;
  topicality = 1.0f;
  // A negative quality means "not given" and leaves the current one, 1 in a new template. A value
  // above 1 is cut to 1 by SetQuality.
  if (qualityValue >= 0) SetQuality(qualityValue);
  newsType = newsTypeValue;
  // The copy keeps later changes to the caller's data out of the template. Without data the
  // present modifiers stay.
  if (modifierData) modifiers = modifierData->Copy();
  return *this;
}

std::shared_ptr<TLowerString> TNewsEventTemplate::GetLowerStringGUID() {
  const String guid = GetGUID();
  // Compares with the original spelling, so a GUID that changed only in case is also made again.
  if (!LS_guid || LS_guid->orig != guid) LS_guid = TLowerString::Create(guid);
  return LS_guid;
}

std::shared_ptr<TTemplateVariables> TNewsEventTemplate::CreateTemplateVariables() {
  if (!templateVariables) templateVariables = std::make_shared<TTemplateVariables>();
  return templateVariables;
}

void TNewsEventTemplate::Reset() { ResetRandomData(); }

void TNewsEventTemplate::ResetRandomData() {
  // The object itself stays, so pointers handed out by CreateTemplateVariables still refer to the
  // template's variables.
  if (templateVariables) templateVariables->Reset();
}

void TNewsEventTemplate::SetUsed(StringView) {
  // Use may store the template in a map and so needs a shared pointer to it, not a plain
  // reference.
  GetNewsEventTemplateCollection().Use(Self<TNewsEventTemplate>());
}

void TNewsEventTemplate::SetTitle(const std::shared_ptr<TLocalizedString>& value) { title = value; }

// Sets the time only; the moves between the maps are made by Use and ResetUsedTemplates.
void TNewsEventTemplate::SetLastUsedTime(int64_t time) { lastUsedTime = time; }

void TNewsEventTemplate::SetDescription(const std::shared_ptr<TLocalizedString>& value) {
  description = value;
}

void TNewsEventTemplate::SetGenre(int32_t value) { genre = value; }

// A negative value becomes 0 here, unlike in Init, where it leaves the quality alone.
void TNewsEventTemplate::SetQuality(float value) { quality = std::clamp(value, 0.0f, 1.0f); }

// The two switches are tested first, so a template that is turned off never has its condition
// evaluated.
bool TNewsEventTemplate::IsAvailable() {
  if (available == 0) return false;
  if (hasBroadcastFlag(ZVRBroadcastMaterialSourceFlag::NOT_AVAILABLE)) return false;
  return IsAvailableByYearAndScript(availableYearRangeFrom, availableYearRangeTo, availableScript);
}

String TNewsEventTemplate::GetGenreString(int32_t genreValue) {
  return GetLocale(u"NEWS_" + ToUpperText(ZVRNewsGenre::GetAsString(genreValue)));
}

// The same value Init gives the topicality, so a template starts at its maximum.
float TNewsEventTemplate::GetMaxTopicality() { return 1.0f; }

bool TNewsEventTemplate::AddKeyword(StringView keyword) { return KeywordListAdd(keywords, keyword); }

bool TNewsEventTemplate::HasKeyword(StringView keyword, bool exactMatch) const {
  return KeywordListHas(keywords, keyword, exactMatch);
}

// Use asks this to decide whether a used template may come back.
bool TNewsEventTemplate::IsReuseable() const { return !hasFlag(ZVRNewsFlag::UNIQUE_EVENT); }

float TNewsEventTemplate::GetQuality() const { return quality; }

String TNewsEventTemplate::ToString() const {
  return u"newsEventTemplate: title=" + (title ? title->Get() : String()) + u"  quality=" +
         FloatToText(quality) + u"  priceMod=" + FloatToText(GetModifier(u"price", 1.0f));
}

// Collection ----------------------------------------------------------------------------------------

std::shared_ptr<TNewsEventTemplateCollection> TNewsEventTemplateCollection::GetInstance() {
  return InstanceSlot<TNewsEventTemplateCollection>::Get();
}

TNewsEventTemplateCollection& GetNewsEventTemplateCollection() {
  return *TNewsEventTemplateCollection::GetInstance();
}

// Clears the maps in place instead of replacing them, so whoever holds a map pointer sees it
// empty. The templates keep their own use counts and times.
TNewsEventTemplateCollection& TNewsEventTemplateCollection::Initialize() {
  allTemplates->Clear();
  reuseableTemplates->Clear();
  unusedTemplates->Clear();
  _InvalidateCaches();
  return *this;
}

void TNewsEventTemplateCollection::_InvalidateCaches() {
  _InvalidateUnusedAvailableInitialTemplates();
  _InvalidateUnusedInitialTemplates();
  // A negative count makes GetCount ask the map again.
  _allCount = -1;
}

void TNewsEventTemplateCollection::_InvalidateUnusedAvailableInitialTemplates() {
  // Drops only the cache's own hold on the lists; one that a caller got from CachedList lives on
  // until the caller lets go.
  _unusedAvailableInitialTemplates = {};
}

void TNewsEventTemplateCollection::_InvalidateUnusedInitialTemplates() { _unusedInitialTemplates = {}; }

bool TNewsEventTemplateCollection::Add(const NewsEventTemplatePtr& newsTemplate) {
  if (!newsTemplate) return false;
  const Value key = KeyOf(*newsTemplate);
  allTemplates->Insert(key, newsTemplate);
  // A template starts as unused whatever its timesUsed says.
  unusedTemplates->Insert(key, newsTemplate);
  _InvalidateCaches();
  return true;
}

// The key decides, not the object: the entry under this GUID goes. The result is true even if
// there was none.
bool TNewsEventTemplateCollection::Remove(const NewsEventTemplatePtr& newsTemplate) {
  if (!newsTemplate) return false;
  const Value key = KeyOf(*newsTemplate);
  allTemplates->Remove(key);
  reuseableTemplates->Remove(key);
  unusedTemplates->Remove(key);
  _InvalidateCaches();
  return true;
}

void TNewsEventTemplateCollection::Use(const NewsEventTemplatePtr& newsTemplate) {
  if (!newsTemplate) return;
  newsTemplate->timesUsed += 1;
  // ResetUsedTemplates later measures the age of the use from this time.
  newsTemplate->SetLastUsedTime(TruncToLong(GetWorldTime().GetTimeGone()));
  // A fixed happen time keeps a template out of the available list, so only with -1 can it be
  // picked at random after its release.
  if (newsTemplate->hasFlag(ZVRNewsFlag::RESET_HAPPEN_TIME)) newsTemplate->happenTime = -1;
  const Value key = KeyOf(*newsTemplate);
  unusedTemplates->Remove(key);
  // A unique template is now left in allTemplates alone: GetByGUID still finds it, but
  // ResetUsedTemplates, which walks the reusable map, does not.
  if (newsTemplate->IsReuseable()) reuseableTemplates->Insert(key, newsTemplate);
  _InvalidateCaches();
}

int32_t TNewsEventTemplateCollection::GetCount() {
  if (_allCount < 0) _allCount = allTemplates->Count();
  return _allCount;
}

NewsEventTemplatePtr TNewsEventTemplateCollection::GetByGUID(StringView guid) const {
  return TemplateIn(*allTemplates, ToLowerText(guid));
}

NewsEventTemplatePtr TNewsEventTemplateCollection::GetByGUID(
    const std::shared_ptr<TLowerString>& guid) const {
  return guid ? GetByGUID(guid->orig) : nullptr;
}

NewsEventTemplatePtr TNewsEventTemplateCollection::SearchByPartialGUID(StringView text) const {
  return FirstByPartialLowerKey(*allTemplates, text).As<TNewsEventTemplate>();
}

void TNewsEventTemplateCollection::ResetUsedTemplates(int32_t minAgeDays, int32_t genreValue) {
  // Collected first and moved afterwards, because removing entries during the walk would change
  // the map being iterated.
  std::vector<std::pair<Value, NewsEventTemplatePtr>> released;
  for (const auto& [key, value] : *reuseableTemplates) {
    auto candidate = value.As<TNewsEventTemplate>();
    if (!candidate || !GenreMatches(genreValue, candidate->genre)) continue;
    // With minAgeDays 0 each distance is enough, so even templates used today are released.
    if (TodayDistance(candidate->lastUsedTime) >= minAgeDays)
      released.emplace_back(key, std::move(candidate));
  }
  for (const auto& [key, candidate] : released) {
    reuseableTemplates->Remove(key);
    unusedTemplates->Insert(key, candidate);
    // Marks the template as released; timesUsed is kept and goes on counting.
    candidate->SetLastUsedTime(0);
    candidate->Reset();
  }
  // When nothing moved, the cached lists still match the unused map.
  if (released.empty()) return;
  // The count stays valid, since allTemplates is not touched here.
  _InvalidateUnusedAvailableInitialTemplates();
  _InvalidateUnusedInitialTemplates();
}

NewsEventTemplatePtr TNewsEventTemplateCollection::GetRandomUnusedAvailableInitial(int32_t genreValue) {
  genreValue = TemplateGenre(genreValue);
  // Past this test the genre has a slot, so CachedList cannot return null and the list can be used
  // below without a check.
  if (NewsGenreSlot(genreValue) < 0) return nullptr;
  const String function = String(kPickFunction) + IntToText(genreValue) + u")";
  auto list = CachedList(_unusedAvailableInitialTemplates, genreValue, true);
  // Releases as little as possible: the limit falls from 4 days to 0 and the loop stops at the
  // first step that yields a candidate, so the templates unused for longest return first.
  for (int32_t days = 4; list->empty() && days >= 0; --days) {
    TLogger::Log(function, u"ResetUsedTemplates(" + IntToText(days) + u", " + IntToText(genreValue) + u").",
                 LOG_DEBUG);
    ResetUsedTemplates(days, genreValue);
    // Fetched again because the pointer still holds the old, empty list after the caches were
    // dropped.
    list = CachedList(_unusedAvailableInitialTemplates, genreValue, true);
  }
  if (!list->empty()) {
    // With 3 candidates the bounds are 0 and 2, the first and last index; the list is not empty
    // here, so the upper bound is never negative.
    return (*list)[static_cast<std::size_t>(RandRange(0, static_cast<int32_t>(list->size()) - 1))];
  }
  // Ends the recursion: the second call has this genre and cannot fall back again. It runs its own
  // release steps first.
  if (genreValue != ZVRNewsGenre::CURRENTAFFAIRS) {
    TLogger::Log(function, u"no unused news event template found. Falling back to CURRENT AFFAIR (genre 4).",
                 LOG_ERROR);
    return GetRandomUnusedAvailableInitial(ZVRNewsGenre::CURRENTAFFAIRS);
  }
  TLogger::Log(function, u"no unused news event template found.", LOG_ERROR);
  return nullptr;
}

TNewsEventTemplateCollection::Templates TNewsEventTemplateCollection::GetUnusedInitialTemplateList(
    int32_t genreValue) {
  const auto list = CachedList(_unusedInitialTemplates, genreValue, false);
  // Returns a copy, so the caller may sort or shorten it without touching the cache. A genre
  // without a slot gives an empty list.
  return list ? *list : Templates();
}

TNewsEventTemplateCollection::Templates TNewsEventTemplateCollection::GetUnusedAvailableInitialTemplateList(
    int32_t genreValue) {
  const auto list = CachedList(_unusedAvailableInitialTemplates, genreValue, true);
  return list ? *list : Templates();
}

std::shared_ptr<const TNewsEventTemplateCollection::Templates> TNewsEventTemplateCollection::CachedList(
    Cache& cache, int32_t genreValue, bool availableOnly) {
  // Needed here as well, since the two list methods pass their genre on unchanged.
  genreValue = TemplateGenre(genreValue);
  const int32_t slot = NewsGenreSlot(genreValue);
  if (slot < 0) return nullptr;
  if (cache[slot]) return cache[slot];
  Templates list;
  // A snapshot of the map: an availability condition may reach the collection.
  for (const auto& [key, value] : std::vector(unusedTemplates->begin(), unusedTemplates->end())) {
    auto candidate = value.As<TNewsEventTemplate>();
    if (!candidate || candidate->newsType != ZVRNewsType::InitialNews) continue;
    if (!GenreMatches(genreValue, candidate->genre)) continue;
    // The happen time is tested first, so conditions are evaluated only for templates that pass
    // everything else.
    if (availableOnly && (candidate->happenTime != -1 || !candidate->IsAvailable())) continue;
    list.push_back(std::move(candidate));
  }
  auto built = std::make_shared<const Templates>(std::move(list));
  // Stored only when complete, so a condition that asks for the same list meanwhile cannot get a
  // half-filled one.
  cache[slot] = built;
  return built;
}

// Module ------------------------------------------------------------------------------------------

void InitModuleNewsEventTemplate() {
  ZEVRA_INIT_ONCE();
  InitModuleRandom();
  InitModuleLogger();
  InitModuleLocalization();
  InitModuleGameConstants();
  InitModuleWorldTime();
  InitModuleScriptExpression();
  InitModuleAudience();
  InitModuleBroadcastMaterialSource();
  InitModuleTemplateVariables();
  using T = TNewsEventTemplate;
  // The registered names are separate texts: renaming a member in C++ does not change the name it
  // is registered under.
  RegisterType<T>()
      .Field(u"LS_guid", &T::LS_guid)
      .Field(u"genre", &T::genre)
      .Field(u"quality", &T::quality)
      .Field(u"keywords", &T::keywords)
      .Field(u"available", &T::available)
      .Field(u"templateVariables", &T::templateVariables)
      .Field(u"newsType", &T::newsType)
      .Field(u"lastUsedTime", &T::lastUsedTime)
      .Field(u"timesUsed", &T::timesUsed)
      .Field(u"happenTime", &T::happenTime)
      .Field(u"targetGroupAttractivityMod", &T::targetGroupAttractivityMod)
      .Field(u"minSubscriptionLevel", &T::minSubscriptionLevel)
      .Field(u"availableYearRangeFrom", &T::availableYearRangeFrom)
      .Field(u"availableYearRangeTo", &T::availableYearRangeTo)
      .Field(u"availableScript", &T::availableScript)
      .Method(u"GenerateGUID", &T::GenerateGUID)
      .Method(u"Init", &T::Init)
      .Method(u"GetLowerStringGUID", &T::GetLowerStringGUID)
      .Method(u"CreateTemplateVariables", &T::CreateTemplateVariables)
      .Method(u"Reset", &T::Reset)
      .Method(u"ResetRandomData", &T::ResetRandomData)
      .Method(u"SetUsed", &T::SetUsed)
      .Method(u"SetTitle", &T::SetTitle)
      .Method(u"SetLastUsedTime", &T::SetLastUsedTime)
      .Method(u"SetDescription", &T::SetDescription)
      .Method(u"SetGenre", &T::SetGenre)
      .Method(u"SetQuality", &T::SetQuality)
      .Method(u"IsAvailable", &T::IsAvailable)
      .Function(u"GetGenreString", &T::GetGenreString)
      .Method(u"GetMaxTopicality", &T::GetMaxTopicality)
      .Method(u"AddKeyword", &T::AddKeyword)
      .Method(u"HasKeyword", &T::HasKeyword)
      .Method(u"IsReuseable", &T::IsReuseable)
      .Method(u"GetQuality", &T::GetQuality)
      .Method(u"ToString", &T::ToString);
  using C = TNewsEventTemplateCollection;
  using ByText = NewsEventTemplatePtr (C::*)(StringView) const;
  // The count is marked "nosave" because it can be taken from allTemplates again, and the genre
  // caches are not registered at all. GetByGUID has two overloads; the cast picks the one that
  // takes text.
  RegisterType<C>()
      .Field(u"allTemplates", &C::allTemplates)
      .Field(u"reuseableTemplates", &C::reuseableTemplates)
      .Field(u"unusedTemplates", &C::unusedTemplates)
      .Field(u"_allCount", &C::_allCount, u"nosave")
      .Function(u"GetInstance", &C::GetInstance)
      .Method(u"Initialize", &C::Initialize)
      .Method(u"_InvalidateCaches", &C::_InvalidateCaches)
      .Method(u"_InvalidateUnusedAvailableInitialTemplates", &C::_InvalidateUnusedAvailableInitialTemplates)
      .Method(u"_InvalidateUnusedInitialTemplates", &C::_InvalidateUnusedInitialTemplates)
      .Method(u"Add", &C::Add)
      .Method(u"Remove", &C::Remove)
      .Method(u"Use", &C::Use)
      .Method(u"GetCount", &C::GetCount)
      .Method(u"GetByGUID", static_cast<ByText>(&C::GetByGUID))
      .Method(u"SearchByPartialGUID", &C::SearchByPartialGUID)
      .Method(u"ResetUsedTemplates", &C::ResetUsedTemplates)
      .Method(u"GetRandomUnusedAvailableInitial", &C::GetRandomUnusedAvailableInitial)
      .Method(u"GetUnusedInitialTemplateList", &C::GetUnusedInitialTemplateList)
      .Method(u"GetUnusedAvailableInitialTemplateList", &C::GetUnusedAvailableInitialTemplateList);
}
