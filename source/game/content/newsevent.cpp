/*
 * Carries a news item from creation through scheduling and happening to its broadcasts, and keeps
 * the registry of all such items. A news is filled from a template or by hand, put into the
 * collection's maps, and then given a time through doHappen, which hands the scheduling to
 * setNewsHappened and runs the effects itself once the time is due. Whether a news has happened or
 * ended is not stored but worked out from happenedTime and the game clock on each question.
 * Quality, price and attractiveness all derive from the raw quality and the current topicality.
 * The per-genre lists are built from the managed map on demand, so a change to that map or to a
 * scheduled time has to drop the caches.
 */
#include "game/content/newsevent.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Qelt/core/data.h"
#include "Qelt/core/logger.h"
#include "Qelt/core/random.h"
#include "Qelt/core/registry.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/gameconstants.h"
#include "game/base/worldtime.h"

namespace {

using SourceFlag = ZVRBroadcastMaterialSourceFlag;

// Game time in seconds as a double, which is why the whole-second happenedTime is cast before each
// comparison.
double Now() { return GetWorldTime().GetTimeGone(); }

// Both maps use this key, and it is computed from the GUID at the moment of the call. Changing the
// GUID of a news that is already in the collection would make Remove and RemoveManaged look under
// the wrong key.
Value KeyOf(TNewsEvent& news) { return Value(ToLowerText(news.GetGUID())); }

// The caller must lower the text first; this lookup does not do it.
NewsEventPtr NewsIn(const TMap& map, StringView lowerGUID) {
  return map.ValueForKey(Value(lowerGUID)).As<TNewsEvent>();
}

// Here -1 is a wildcard only on the wanted side: a news whose own genre resolves to -1 matches no
// specific genre.
bool GenreMatches(int32_t wanted, int32_t genre) { return wanted == -1 || wanted == genre; }

// The developer influence under key of the registry's "DEV_CONFIG"; 1.0 without one.
float DevInfluence(const std::shared_ptr<TData>& devConfig, StringView key) {
  return devConfig ? devConfig->GetFloat(Value(key), 1.0f) : 1.0f;
}

// The returned data holds the news itself. An effect that keeps this data while it waits therefore
// keeps its news alive, which is the cycle ReleaseEffectSources breaks.
std::shared_ptr<TData> SourceData(const ObjectPtr& source) {
  auto data = TData::Create();
  data->Add(Value(u"source"), Value(source));
  return data;
}

// Compares instead of subtracting, because the difference of two 64-bit values need not fit the
// 32-bit result. It serves news numbers as well as times.
int32_t CompareTimes(int64_t a, int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

// News event ----------------------------------------------------------------------------------------

String TNewsEvent::GenerateGUID() const { return u"broadcastmaterialsource-newsevent-" + IntToText(id); }

TNewsEvent& TNewsEvent::Init(StringView guid, const std::shared_ptr<TLocalizedString>& titleText,
                             const std::shared_ptr<TLocalizedString>& descriptionText, int32_t genreValue,
                             float qualityValue, const std::shared_ptr<TData>& modifierData,
                             int32_t newsTypeValue) {
  SetGUID(guid);
  title = titleText;
  description = descriptionText;
  genre = genreValue;
  topicality = 1.0f;
  // The test comes first because SetQualityRaw would turn a negative value into 0. Skipping the
  // call leaves the field at its default of -1, so GetQualityRaw draws a value later.
  if (qualityValue >= 0) SetQualityRaw(qualityValue);
  newsType = newsTypeValue;
  // Copied so that later changes to the caller's data do not reach this news. Without data the
  // present modifiers stay.
  if (modifierData) modifiers = modifierData->Copy();
  return *this;
}

// The order matters: the random data is reset once before both texts are filled, template_ is set
// before TextFromTemplate reads it, and the GUID exists before SetUsed receives it. Genre and
// minimum subscription level are not copied; while they are -1 their getters read them through
// template_, so later changes to the template show in this news.
TNewsEvent& TNewsEvent::InitFromTemplate(const NewsEventTemplatePtr& newsTemplate) {
  if (!newsTemplate) return *this;
  newsTemplate->ResetRandomData();
  template_ = newsTemplate;
  // Read before the use: a template that forgets its happen time on use does so for later news.
  const int64_t templateHappenTime = newsTemplate->happenTime;
  // The use count is read before SetUsed, hence the + 1: a template "news-flood" with timesUsed 2
  // gives "news-flood-instance3". The sum is done in 64 bits so that it cannot overflow.
  SetGUID(newsTemplate->GetGUID() + u"-instance" + IntToText(int64_t{newsTemplate->timesUsed} + 1));
  newsTemplate->SetUsed(GUID);
  title = TextFromTemplate(newsTemplate->title);
  description = TextFromTemplate(newsTemplate->description);
  // Set directly and not through setNewsHappened, so at this point the news has neither a news
  // number nor a place in the history.
  happenedTime = templateHappenTime;
  if (newsTemplate->targetGroupAttractivityMod) {
    targetGroupAttractivityMod = newsTemplate->targetGroupAttractivityMod->Copy();
  }
  topicality = newsTemplate->topicality;
  // The value is clamped to 0 or more, so GetQualityRaw finds one in place and draws none of its
  // own.
  SetQualityRaw(newsTemplate->quality);
  newsType = newsTemplate->newsType;
  modifiers = newsTemplate->CopyModifiers();
  effects = newsTemplate->CopyEffects();
  return *this;
}

std::shared_ptr<TLocalizedString> TNewsEvent::TextFromTemplate(
    const std::shared_ptr<TLocalizedString>& text) {
  // A text without "%" is returned as the very object the template holds, not a copy, so editing
  // it through the news would change the template too.
  if (!text || text->Get().find(u'%') == String::npos) return text;
  const auto& variables = template_->templateVariables;
  auto filled = variables ? variables->ReplacePlaceholders(text) : text;
  // This second step also runs when the template has no variables, since other placeholders may
  // remain in the text.
  return _ReplacePlaceholders(filled);
}

void TNewsEvent::SetTitle(const std::shared_ptr<TLocalizedString>& value) { title = value; }

void TNewsEvent::SetDescription(const std::shared_ptr<TLocalizedString>& value) { description = value; }

int32_t TNewsEvent::GetMinSubscriptionLevel() const {
  // Only exactly -1 defers to the template. Without a template -1 ends up as 0 in the line below,
  // as does any other negative level.
  if (minSubscriptionLevel == -1 && template_) return template_->minSubscriptionLevel;
  return std::max(0, minSubscriptionLevel);
}

bool TNewsEvent::AddKeyword(StringView keyword) { return KeywordListAdd(keywords, keyword); }

bool TNewsEvent::HasKeyword(StringView keyword, bool exactMatch) const {
  return KeywordListHas(keywords, keyword, exactMatch);
}

void TNewsEvent::SetQualityRaw(float value) { qualityRaw = std::clamp(value, 0.0f, 1.0f); }

String TNewsEvent::GetGenreString(int32_t genreValue) {
  return TNewsEventTemplate::GetGenreString(genreValue);
}

std::shared_ptr<TAudience> TNewsEvent::GetTargetGroupAttractivityMod() const {
  return targetGroupAttractivityMod;
}

bool TNewsEvent::HasHappened() const {
  // The -1 test is needed because any game time from 0 on is later than -1, so an unscheduled news
  // would otherwise count as happened.
  return happenedTime != -1 && Now() >= static_cast<double>(happenedTime);
}

bool TNewsEvent::HasEnded() const {
  if (!HasHappened() || eventDuration < 0) return false;
  // With happenedTime 1000 and a duration of 600 the news is over from 1600 on; a duration of 0
  // ends it at the moment it happens.
  return Now() >= static_cast<double>(happenedTime) + eventDuration;
}

// Scheduling comes first so that happenedTime is already set when the effects run. A future time
// stops after that step, and another call is needed once the time has come. There is no memory of
// earlier calls: each call with a due time resets the topicality and triggers the "happen" effects
// again.
void TNewsEvent::doHappen(int64_t time) {
  const auto self = Self<TNewsEvent>();
  GetNewsEventCollection().setNewsHappened(self, time);
  // 0 stands for now and must not be read as a point in time; setNewsHappened has made the same
  // substitution on its own copy.
  if (time != 0 && static_cast<double>(time) > Now()) return;
  topicality = 1.0f;
  if (effects) effects->Update(u"happen", SourceData(self));
}

float TNewsEvent::GetGenreWearoffModifier(int32_t genreValue) {
  return GetNewsEventCollection().GetGenreWearoffModifier(genreValue == -1 ? GetGenre() : genreValue);
}

float TNewsEvent::GetWearoffModifier() const { return GetModifier(u"topicality::wearoff", 1.0f); }

bool TNewsEvent::IsSkippable() const {
  if (hasFlag(ZVRNewsFlag::UNSKIPPABLE)) return false;
  const auto happen = effects ? effects->GetList(u"happen") : nullptr;
  // A "happen" list that exists but is empty counts as no effect.
  return !happen || happen->IsEmpty();
}

bool TNewsEvent::IsReuseable() const { return !hasFlag(ZVRNewsFlag::UNIQUE_EVENT); }

int32_t TNewsEvent::GetGenre() const { return genre == -1 && template_ ? template_->genre : genre; }

float TNewsEvent::GetAttractiveness() { return GetModifier(u"price", 1.0f) * GetQuality(); }

// The result is kept for the life of the object, so a genre changed after the first call is not
// noticed. Because the basic replacement is cached too, the error is logged once per news and not
// on every call.
std::shared_ptr<TNewsGenreDefinition> TNewsEvent::GetGenreDefinition() {
  if (_genreDefinitionCache) return _genreDefinitionCache;
  const int32_t genreValue = GetGenre();
  _genreDefinitionCache = GetNewsGenreDefinitionCollection().Get(genreValue);
  if (_genreDefinitionCache) return _genreDefinitionCache;
  TLogger::Log(u"GetGenreDefinition()",
               u"NewsEvent \"" + GetTitle() + u"\": Genre #" + IntToText(genreValue) +
                   u" misses a genreDefinition. Creating BASIC definition-",
               LOG_ERROR);
  auto basic = std::make_shared<TNewsGenreDefinition>();
  basic->InitBasic(genreValue, nullptr);
  return _genreDefinitionCache = basic;
}

float TNewsEvent::GetQualityRaw() {
  // The draw is stored, so all later reads agree. It gives 0.01 to 1.00 and never 0.
  if (qualityRaw < 0) qualityRaw = static_cast<float>(RandRange(1, 100)) / 100.0f;
  return qualityRaw;
}

float TNewsEvent::GetQuality() {
  const float t = GetTopicality();
  // The weights add up to 1, so at topicality 1 the full raw quality counts. At 0.5 the factor is
  // 0.375 + 0.0625 = 0.4375: quality falls somewhat faster than topicality.
  return std::max(0.0f, GetQualityRaw() * (0.75f * t + 0.25f * t * t));
}

int32_t TNewsEvent::GetPrice() {
  // Raw quality 1 at topicality 0.5 with a "price" modifier of 1 gives 7500 x 0.4375 = 3281.25, so
  // 3281.
  return TruncToInt(std::max(0.0f, 7500.0f * GetQuality() * GetModifier(u"price", 1.0f)));
}

bool TNewsEvent::IsAvailable() {
  if (template_ && !template_->IsAvailable()) return false;
  if (!TBroadcastMaterialSource::IsAvailable()) return false;
  // Reached only when the template and the base class have both agreed, so the condition script is
  // not evaluated for a news that is already ruled out.
  return IsAvailableByYearAndScript(availableYearRangeFrom, availableYearRangeTo, availableScript);
}

// Example with all influences and modifiers at 1: raw quality 0.5, 10 hours old, 3 broadcasts.
// Freshness is 80 and the age loss 0.2; the age term is 0.2 x 0.2 + 0.8 x 0.2 x 0.5 = 0.12, the
// broadcast loss 0.06, and the maximum 0.82. Reading it can draw a missing raw quality.
float TNewsEvent::GetMaxTopicality() {
  const auto devConfig = GetRegistry()->Get(u"DEV_CONFIG").As<TData>();
  const float ageInfluence = DevInfluence(devConfig, u"DEV_NEWS_AGE_INFLUENCE");
  const float qualityAgeInfluence = DevInfluence(devConfig, u"DEV_NEWS_QUALITYAGE_INFLUENCE");
  const float broadcastInfluence = DevInfluence(devConfig, u"DEV_NEWS_BROADCAST_INFLUENCE");

  const float qualityWeight = 0.8f * qualityAgeInfluence;
  const int64_t hours = TruncToLong(std::floor((Now() - static_cast<double>(happenedTime)) / 3600.0));
  // Each full hour costs 2 points, reaching 0 after 50 hours. The inner maximum keeps a news
  // scheduled for the future at 100, the outer one stops the fall below 0.
  const float freshness = static_cast<float>(std::max<int64_t>(0, 100 - 2 * std::max<int64_t>(0, hours)));
  const float ageLoss = (1.0f - 0.01f * freshness) * GetModifier(u"topicality::age", 1.0f);
  // One part of the age loss hits every news alike, the other shrinks as raw quality rises. With
  // the default weight of 0.8, a loss of 1 leaves a term of 0.2 at raw quality 1 and of 1 at raw
  // quality 0.
  const float ageTerm = (1.0f - qualityWeight) * ageLoss + qualityWeight * ageLoss * (1.0f - GetQualityRaw());
  const float broadcasts = static_cast<float>(std::min(12, GetTimesBroadcasted(-1)));
  const float broadcastLoss = 0.02f * broadcasts * GetModifier(u"topicality::timesBroadcasted", 1.0f);
  return std::clamp(1.0f - ageInfluence * ageTerm - broadcastInfluence * broadcastLoss, 0.0f, 1.0f);
}

// cutModifier is the share to keep, so a higher value cuts less. With 0.6, the default wear-off
// factor 0.25 and a modifier of 1, the loss is 0.4 x 0.25 = 0.1 and a topicality of 1 becomes 0.9.
// A cutModifier of 1 or more still costs the minimum, giving 0.98.
float TNewsEvent::CutTopicality(float cutModifier) {
  float loss = (1.0f - cutModifier) * GetNewsEventCollection().wearoffFactor * GetWearoffModifier();
  loss = std::max(loss, 0.02f);
  const float keep = 1.0f - std::clamp(loss, 0.02f, 1.0f);
  topicality = std::clamp(topicality * keep, 0.0f, 1.0f);
  return topicality;
}

void TNewsEvent::RunBroadcastEffects(int32_t playerID, StringView firstTimeTrigger, int32_t firstTimeFlag,
                                     StringView trigger) {
  auto data = SourceData(Self<TNewsEvent>());
  data->AddNumber(Value(u"playerID"), playerID);
  // The flag stops a repeat while the broadcast count still reads 0, and the count stops the
  // trigger for a news that was broadcast without the flag being set. Both belong to the news and
  // not to a player, so "first time" means the first among all players.
  if (GetTimesBroadcasted(-1) == 0 && !hasBroadcastFlag(firstTimeFlag)) {
    if (effects) effects->Update(firstTimeTrigger, data);
    // Set even when there are no effects, so effects added later do not get a belated first-time
    // trigger.
    SetBroadcastFlag(firstTimeFlag, true);
  }
  if (effects) effects->Update(trigger, data);
}

int32_t TNewsEvent::doBeginBroadcast(int32_t playerID, int32_t) {
  RunBroadcastEffects(playerID, u"broadcastFirstTime", SourceFlag::BROADCAST_FIRST_TIME, u"broadcast");
  return 1;
}

int32_t TNewsEvent::doFinishBroadcast(int32_t playerID, int32_t) {
  // Uses a flag of its own, because the one set at the start of the broadcast would otherwise
  // suppress this trigger.
  RunBroadcastEffects(playerID, u"broadcastFirstTimeDone", SourceFlag::BROADCAST_FIRST_TIME_DONE,
                      u"broadcastDone");
  return 1;
}

String TNewsEvent::ToString() const {
  // Draws a missing raw quality as every reader of it does.
  const float raw = const_cast<TNewsEvent*>(this)->GetQualityRaw();
  return u"newsEvent: title=" + (title ? title->Get() : String()) + u"  quality=" + FloatToText(raw) +
         u"  priceMod=" + FloatToText(GetModifier(u"price", 1.0f));
}

// Collection ----------------------------------------------------------------------------------------

std::shared_ptr<TNewsEventCollection> TNewsEventCollection::GetInstance() {
  return InstanceSlot<TNewsEventCollection>::Get();
}

// The temporary pointer ends with this statement; the reference stays valid because the instance
// slot goes on holding the collection.
TNewsEventCollection& GetNewsEventCollection() { return *TNewsEventCollection::GetInstance(); }

TNewsEventCollection::~TNewsEventCollection() { ReleaseEffectSources(); }

// All three containers are walked because none covers the others: Remove takes a news out of the
// maps but leaves it in the history, and a scheduled one is in the maps only. A news held in
// several places is visited more than once.
void TNewsEventCollection::ReleaseEffectSources() const {
  const auto release = [](const NewsEventPtr& news) {
    if (news && news->effects) news->effects->ForgetSource(news.get());
  };
  for (const auto& news : newsEventsHistory) release(news);
  for (const auto* map : {managedNewsEvents.get(), allNewsEvents.get()}) {
    if (!map) continue;
    for (const auto& [key, value] : *map) release(value.As<TNewsEvent>());
  }
}

TNewsEventCollection& TNewsEventCollection::Initialize() {
  // Has to come before the clearing, since it finds the news through the containers emptied below.
  // The wear-off factor is not reset here.
  ReleaseEffectSources();
  newsEventsHistory.clear();
  newsEventsHistoryIndex = 0;
  managedNewsEvents->Clear();
  allNewsEvents->Clear();
  nextNewsNumber = 0;
  _InvalidateCaches();
  return *this;
}

void TNewsEventCollection::_InvalidateCaches() {
  _InvalidateUpcomingNewsEvents();
  _InvalidateAvailableNewsEvents();
  _InvalidateFollowingNewsEvents();
}

// Assigning an empty array sets all slots to null, which CachedList takes as "to be built".
void TNewsEventCollection::_InvalidateAvailableNewsEvents() { _availableNewsEvents = {}; }

void TNewsEventCollection::_InvalidateFollowingNewsEvents() { _followingNewsEvents = {}; }

void TNewsEventCollection::_InvalidateUpcomingNewsEvents() { _upcomingNewsEvents = {}; }

bool TNewsEventCollection::Add(const NewsEventPtr& news) {
  if (!news) return false;
  const Value key = KeyOf(*news);
  managedNewsEvents->Insert(key, news);
  allNewsEvents->Insert(key, news);
  // All caches go, as the new news may belong to any genre and to more than one kind of list.
  _InvalidateCaches();
  return true;
}

bool TNewsEventCollection::AddOneTimeEvent(const NewsEventPtr& news) {
  if (!news) return false;
  // This makes IsReuseable false, and the next flag makes IsSkippable false whether or not the
  // news has effects.
  news->setFlag(ZVRNewsFlag::UNIQUE_EVENT, true);
  news->setFlag(ZVRNewsFlag::UNSKIPPABLE, true);
  return Add(news);
}

// The array grows in steps of 10 and the index marks the end of the real entries. In a normal run
// the 101st news goes to slot 100 and grows the array to 110. The next call drops the first 50
// slots, leaving size 60 and index 51, and writes there. Between 51 and 101 news are thus held
// once the first cut has been made.
void TNewsEventCollection::AddHappenedEvent(const NewsEventPtr& news) {
  // Saved games may hold any index: it is kept within the array.
  int32_t index = std::clamp(newsEventsHistoryIndex, 0, static_cast<int32_t>(newsEventsHistory.size()));
  if (newsEventsHistory.size() > 100) {
    newsEventsHistory.erase(newsEventsHistory.begin(), newsEventsHistory.begin() + 50);
    // The index moves with the entries; one below 50, possible when it was loaded and not counted
    // up here, ends at 0.
    index = std::max(0, index - 50);
  }
  if (static_cast<std::size_t>(index) >= newsEventsHistory.size()) {
    newsEventsHistory.resize(static_cast<std::size_t>(index) + 10);
  }
  newsEventsHistory[static_cast<std::size_t>(index)] = news;
  newsEventsHistoryIndex = index + 1;
}

// A news that has happened stays in the history. The result is true for any news given, even one
// that was in neither map.
bool TNewsEventCollection::Remove(const NewsEventPtr& news) {
  if (!news) return false;
  const Value key = KeyOf(*news);
  managedNewsEvents->Remove(key);
  allNewsEvents->Remove(key);
  _InvalidateCaches();
  return true;
}

bool TNewsEventCollection::RemoveManaged(const NewsEventPtr& news) {
  if (!news) return false;
  // The news stays in allNewsEvents, so GetByGUID still finds it after it has happened or was
  // cleaned up.
  managedNewsEvents->Remove(KeyOf(*news));
  _InvalidateCaches();
  return true;
}

NewsEventPtr TNewsEventCollection::GetByGUID(StringView guid) const {
  return NewsIn(*allNewsEvents, ToLowerText(guid));
}

NewsEventPtr TNewsEventCollection::SearchByPartialGUID(StringView text) const {
  return FirstByPartialLowerKey(*allNewsEvents, text).As<TNewsEvent>();
}

// Keys are collected first and removed afterwards, because taking entries out of the map during
// the walk would disturb the iteration.
void TNewsEventCollection::RemoveManagedWhere(int32_t genreValue, const Test& test) {
  std::vector<Value> removed;
  for (const auto& [key, value] : *managedNewsEvents) {
    const auto news = value.As<TNewsEvent>();
    if (news && GenreMatches(genreValue, news->GetGenre()) && test(*news)) removed.push_back(key);
  }
  for (const Value& key : removed) managedNewsEvents->Remove(key);
  if (!removed.empty()) _InvalidateCaches();
}

void TNewsEventCollection::RemoveOutdatedNewsEvents(int32_t minAgeDays, int32_t genreValue) {
  const TWorldTime& clock = GetWorldTime();
  const int32_t today = clock.GetDay();
  RemoveManagedWhere(genreValue, [&](const TNewsEvent& news) {
    if (!news.HasHappened()) return false;
    // Day numbers are compared, not elapsed hours: with minAgeDays 2 on day 10, news from day 8 or
    // earlier go and those from day 9 stay.
    return std::abs(clock.GetDay(static_cast<double>(news.happenedTime)) - today) >= minAgeDays;
  });
}

void TNewsEventCollection::RemoveEndedNewsEvents(int32_t genreValue) {
  // A news with a negative duration never ends, so this clean-up leaves it to
  // RemoveOutdatedNewsEvents.
  RemoveManagedWhere(genreValue,
                     [](const TNewsEvent& news) { return news.HasHappened() && news.HasEnded(); });
}

NewsEventPtr TNewsEventCollection::CreateRandomAvailable(int32_t genreValue) {
  const auto newsTemplate = GetNewsEventTemplateCollection().GetRandomUnusedAvailableInitial(genreValue);
  if (!newsTemplate) return nullptr;
  auto news = std::make_shared<TNewsEvent>();
  // This marks the template as used, even if the caller then drops the news without adding it.
  news->InitFromTemplate(newsTemplate);
  return news;
}

TNewsEventCollection::NewsEvents TNewsEventCollection::GetNewsHistory(int32_t limit) const {
  const int32_t end = std::clamp(newsEventsHistoryIndex, 0, static_cast<int32_t>(newsEventsHistory.size()));
  // With the index at 30 and a limit of 10, slots 20 to 29 are read. A limit of 0, or a negative
  // one other than -1, gives an empty list.
  const int32_t begin = limit == -1 ? 0 : std::clamp(end - limit, 0, end);
  NewsEvents history;
  for (int32_t i = begin; i < end; ++i) {
    // Empty slots are skipped and not made up for, so fewer than limit news can come back.
    if (const auto& news = newsEventsHistory[static_cast<std::size_t>(i)]) history.push_back(news);
  }
  return history;
}

// A slot is filled on the first request and then served until it is invalidated. Code that changes
// a managed news's genre, type or time directly must drop the caches itself. The caller gets its
// own copy of the list and may alter it freely.
TNewsEventCollection::NewsEvents TNewsEventCollection::CachedList(Cache& cache, int32_t genreValue,
                                                                  const Test& test) {
  const int32_t slot = NewsGenreSlot(genreValue);
  if (slot < 0) return {};
  if (!cache[slot]) {
    NewsEvents list;
    for (const auto& [key, value] : *managedNewsEvents) {
      auto news = value.As<TNewsEvent>();
      if (news && GenreMatches(genreValue, news->GetGenre()) && test(*news)) list.push_back(std::move(news));
    }
    // An empty result is stored as well, so a genre without matching news is not searched again on
    // each call.
    cache[slot] = std::make_shared<const NewsEvents>(std::move(list));
  }
  return *cache[slot];
}

TNewsEventCollection::NewsEvents TNewsEventCollection::GetFollowingNewsList(int32_t genreValue) {
  return CachedList(_followingNewsEvents, genreValue,
                    [](const TNewsEvent& news) { return news.newsType == ZVRNewsType::FollowingNews; });
}

TNewsEventCollection::NewsEvents TNewsEventCollection::GetUpcomingNewsList(int32_t genreValue) {
  // The test reads the clock only while the list is being built. Time passing does not refresh a
  // cached list; setNewsHappened and changes to the managed map do.
  return CachedList(_upcomingNewsEvents, genreValue,
                    [](const TNewsEvent& news) { return news.happenedTime != -1 && !news.HasHappened(); });
}

void TNewsEventCollection::setNewsHappened(const NewsEventPtr& news, int64_t time) {
  if (!news) return;
  // Truncating rounds down, so the resulting time is never ahead of the clock and HasHappened
  // holds straight away.
  if (time == 0) time = TruncToLong(Now());
  // An unchanged time keeps the number and writes nothing, so repeating a call with the same time
  // does not enter the news in the history twice.
  if (news->happenedTime != time) {
    news->newsNumber = nextNewsNumber++;
    news->happenedTime = time;
    if (news->HasHappened()) {
      AddHappenedEvent(news);
      RemoveManaged(news);
    }
  }
  // Needed for a future time, where RemoveManaged, which drops all caches, is not reached. The
  // list of following news depends on type and genre but not on time, so it can stay.
  _InvalidateUpcomingNewsEvents();
  _InvalidateAvailableNewsEvents();
}

float TNewsEventCollection::GetGenreWearoffModifier(int32_t genreValue) const {
  switch (genreValue) {
    case ZVRNewsGenre::POLITICS_ECONOMY:
    case ZVRNewsGenre::TECHNICS_MEDIA:
      return 1.05f;
    case ZVRNewsGenre::SHOWBIZ:
      return 0.9f;
    default:
      return 1.0f;
  }
}

int32_t TNewsEventCollection::SortByHappenedTime(const Value& a, const Value& b) {
  const auto first = a.As<TNewsEvent>();
  const auto second = b.As<TNewsEvent>();
  if (!second) return 1;
  if (!first) return -1;
  return CompareTimes(first->happenedTime, second->happenedTime);
}

int32_t TNewsEventCollection::SortByNewsNumber(const Value& a, const Value& b) {
  const auto first = a.As<TNewsEvent>();
  const auto second = b.As<TNewsEvent>();
  if (!second) return 1;
  if (!first) return -1;
  const int32_t order = CompareTimes(first->newsNumber, second->newsNumber);
  // Ties do occur: a news not yet scheduled has number 0, the same as the first one scheduled.
  // Numbers follow the order of scheduling, so a news planned early for tomorrow sorts before one
  // that breaks later today.
  return order != 0 ? order : SortByHappenedTime(a, b);
}

// Module ------------------------------------------------------------------------------------------

void InitModuleNewsEvent() {
  ZEVRA_INIT_ONCE();
  // The modules used by the two types are set up before the types themselves are registered.
  InitModuleRandom();
  InitModuleLogger();
  InitModuleRegistry();
  InitModuleData();
  InitModuleGameConstants();
  InitModuleWorldTime();
  InitModuleAudience();
  InitModuleGenreDefinition();
  InitModuleBroadcastMaterialSource();
  InitModuleNewsEventTemplate();
  // Attached below to the getters for attractiveness, raw quality, quality and price; the other
  // methods are registered without it.
  constexpr StringView kScript = u"_exposeToLua";
  using N = TNewsEvent;
  // The registered names are separate from the C++ ones: template_ appears as "template", which
  // C++ reserves as a keyword. The genre definition is marked "nosave" because GetGenreDefinition
  // can find it again from the genre.
  RegisterType<N>()
      .Meta(u"_exposeToLua=\"selected\"")
      .Field(u"template", &N::template_)
      .Field(u"happenedTime", &N::happenedTime)
      .Field(u"newsNumber", &N::newsNumber)
      .Field(u"eventDuration", &N::eventDuration)
      .Field(u"targetGroupAttractivityMod", &N::targetGroupAttractivityMod)
      .Field(u"genre", &N::genre)
      .Field(u"quality", &N::quality)
      .Field(u"qualityRaw", &N::qualityRaw)
      .Field(u"newsType", &N::newsType)
      .Field(u"minSubscriptionLevel", &N::minSubscriptionLevel)
      .Field(u"keywords", &N::keywords)
      .Field(u"availableYearRangeFrom", &N::availableYearRangeFrom)
      .Field(u"availableYearRangeTo", &N::availableYearRangeTo)
      .Field(u"availableScript", &N::availableScript)
      .Field(u"_genreDefinitionCache", &N::_genreDefinitionCache, u"nosave")
      .Method(u"GenerateGUID", &N::GenerateGUID)
      .Method(u"Init", &N::Init)
      .Method(u"InitFromTemplate", &N::InitFromTemplate)
      .Method(u"SetTitle", &N::SetTitle)
      .Method(u"SetDescription", &N::SetDescription)
      .Method(u"GetMinSubscriptionLevel", &N::GetMinSubscriptionLevel)
      .Method(u"AddKeyword", &N::AddKeyword)
      .Method(u"HasKeyword", &N::HasKeyword)
      .Method(u"SetQualityRaw", &N::SetQualityRaw)
      .Function(u"GetGenreString", &N::GetGenreString)
      .Method(u"GetTargetGroupAttractivityMod", &N::GetTargetGroupAttractivityMod)
      .Method(u"HasHappened", &N::HasHappened)
      .Method(u"HasEnded", &N::HasEnded)
      .Method(u"doHappen", &N::doHappen)
      .Method(u"GetGenreWearoffModifier", &N::GetGenreWearoffModifier)
      .Method(u"GetWearoffModifier", &N::GetWearoffModifier)
      .Method(u"IsSkippable", &N::IsSkippable)
      .Method(u"IsReuseable", &N::IsReuseable)
      .Method(u"GetGenre", &N::GetGenre)
      .Method(u"GetAttractiveness", &N::GetAttractiveness, kScript)
      .Method(u"GetGenreDefinition", &N::GetGenreDefinition)
      .Method(u"GetQualityRaw", &N::GetQualityRaw, kScript)
      .Method(u"GetQuality", &N::GetQuality, kScript)
      .Method(u"GetPrice", &N::GetPrice, kScript)
      .Method(u"IsAvailable", &N::IsAvailable)
      .Method(u"GetMaxTopicality", &N::GetMaxTopicality)
      .Method(u"CutTopicality", &N::CutTopicality)
      .Method(u"doBeginBroadcast", &N::doBeginBroadcast)
      .Method(u"doFinishBroadcast", &N::doFinishBroadcast)
      .Method(u"ToString", &N::ToString);
  using C = TNewsEventCollection;
  // The three list caches are not registered as fields; they hold nothing that CachedList could
  // not rebuild from the managed news.
  RegisterType<C>()
      .Field(u"newsEventsHistory", &C::newsEventsHistory)
      .Field(u"newsEventsHistoryIndex", &C::newsEventsHistoryIndex)
      .Field(u"managedNewsEvents", &C::managedNewsEvents)
      .Field(u"allNewsEvents", &C::allNewsEvents)
      .Field(u"nextNewsNumber", &C::nextNewsNumber)
      .Field(u"wearoffFactor", &C::wearoffFactor)
      .Function(u"GetInstance", &C::GetInstance)
      .Method(u"Initialize", &C::Initialize)
      .Method(u"_InvalidateCaches", &C::_InvalidateCaches)
      .Method(u"_InvalidateAvailableNewsEvents", &C::_InvalidateAvailableNewsEvents)
      .Method(u"_InvalidateFollowingNewsEvents", &C::_InvalidateFollowingNewsEvents)
      .Method(u"_InvalidateUpcomingNewsEvents", &C::_InvalidateUpcomingNewsEvents)
      .Method(u"Add", &C::Add)
      .Method(u"AddOneTimeEvent", &C::AddOneTimeEvent)
      .Method(u"AddHappenedEvent", &C::AddHappenedEvent)
      .Method(u"Remove", &C::Remove)
      .Method(u"RemoveManaged", &C::RemoveManaged)
      .Method(u"GetByGUID", &C::GetByGUID)
      .Method(u"SearchByPartialGUID", &C::SearchByPartialGUID)
      .Method(u"RemoveOutdatedNewsEvents", &C::RemoveOutdatedNewsEvents)
      .Method(u"RemoveEndedNewsEvents", &C::RemoveEndedNewsEvents)
      .Method(u"CreateRandomAvailable", &C::CreateRandomAvailable)
      .Method(u"GetNewsHistory", &C::GetNewsHistory)
      .Method(u"GetFollowingNewsList", &C::GetFollowingNewsList)
      .Method(u"GetUpcomingNewsList", &C::GetUpcomingNewsList)
      .Method(u"setNewsHappened", &C::setNewsHappened)
      .Method(u"GetGenreWearoffModifier", &C::GetGenreWearoffModifier)
      .Function(u"SortByHappenedTime", &C::SortByHappenedTime)
      .Function(u"SortByNewsNumber", &C::SortByNewsNumber);
}
