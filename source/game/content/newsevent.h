// News events: concrete pieces of news, made from a template (newseventtemplate.h) with its
// placeholders filled, or built in code by the news side (sports, weather). A news is scheduled at
// a time and gets a running news number; when that time has come it happens: topicality 1, its
// "happen" effects run (which is how follow-up news are triggered, gamemodifiernews.h), it enters
// the history and is no longer managed. Its topicality is bounded by a maximum that falls with the
// hours since it happened and with its broadcasts, and every broadcast cuts it further.
//
//   auto news = std::make_shared<TNewsEvent>();
//   news->InitFromTemplate(GetNewsEventTemplateCollection().GetByGUID(u"news-flood"));
//   GetNewsEventCollection().Add(news);                      // managed until it happens
//   news->doHappen(0);                                       // now: effects, history
//   news->GetPrice();                                        // 7500 x quality x "price" modifier
//
// The collection keeps every news under its lower-cased GUID (allNewsEvents), the managed ones
// (not yet happened, until the clean-ups remove them), the history of happened news in the order
// they happened (the last 50 to 100 kept) and per-genre lists of upcoming and following news.
// Genres are -1 (all) or 0 to 5; any other genre has no list (empty).
//
// The developer influences of the maximum topicality come from the registry's TData "DEV_CONFIG":
// "DEV_NEWS_AGE_INFLUENCE", "DEV_NEWS_QUALITYAGE_INFLUENCE" and "DEV_NEWS_BROADCAST_INFLUENCE"
// (1.0 each when absent).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "game/broadcast/audience.h"
#include "game/broadcast/broadcastmaterialsource.h"
#include "game/broadcast/genredefinition.h"
#include "game/content/newseventtemplate.h"

class TNewsEvent : public TBroadcastMaterialSource {
  ZEVRA_TYPE(TNewsEvent, TBroadcastMaterialSource)

  // The template it was made from (registered as "template"); null for news built in code.
  NewsEventTemplatePtr template_;
  // Game time at which it happens or happened; -1: not scheduled.
  int64_t happenedTime = -1;
  // Given when it is scheduled.
  int64_t newsNumber = 0;
  // Seconds after happenedTime at which the event is over; negative: never.
  int32_t eventDuration = -1;
  std::shared_ptr<TAudience> targetGroupAttractivityMod;
  // ZVRNewsGenre; -1: the template's.
  int32_t genre = -1;
  // Kept for saved games only; nothing reads it.
  float quality = -1.0f;
  // 0 .. 1; negative: drawn on first read.
  float qualityRaw = -1.0f;
  // ZVRNewsType.
  int32_t newsType = -1;
  // -1: the template's.
  int32_t minSubscriptionLevel = -1;
  // Lower-case keywords joined by ",".
  String keywords;
  // Game years; below 1: no limit.
  int32_t availableYearRangeFrom = -1;
  int32_t availableYearRangeTo = -1;
  // A condition that must hold; empty: none.
  String availableScript;
  // Found or made by GetGenreDefinition; not saved.
  std::shared_ptr<TNewsGenreDefinition> _genreDefinitionCache;

  // "broadcastmaterialsource-newsevent-" + id.
  String GenerateGUID() const override;
  // GUID, title, description, genre, topicality 1, the raw quality when it is 0 or more, the news
  // type and a copy of modifiers when given. Returns the news.
  virtual TNewsEvent& Init(StringView guid, const std::shared_ptr<TLocalizedString>& titleText,
                           const std::shared_ptr<TLocalizedString>& descriptionText, int32_t genreValue,
                           float qualityValue, const std::shared_ptr<TData>& modifierData,
                           int32_t newsTypeValue);
  // A new instance of the template: GUID = the template's + "-instance" + its use count after this
  // use (the template is marked used), title and description with the template's variables drawn
  // afresh (one choice per variable for both) and the remaining placeholders answered, and the
  // template's happen time, attraction, topicality, quality, type, modifiers and effects. A
  // template that forgets its happen time on use (RESET_HAPPEN_TIME) still gives it to this news.
  // Null changes nothing. Returns the news.
  virtual TNewsEvent& InitFromTemplate(const NewsEventTemplatePtr& newsTemplate);
  virtual void SetTitle(const std::shared_ptr<TLocalizedString>& value);
  virtual void SetDescription(const std::shared_ptr<TLocalizedString>& value);
  // The template's while the own level is -1; else the own level, at least 0.
  virtual int32_t GetMinSubscriptionLevel() const;
  // As the template's, on the news's own keywords.
  virtual bool AddKeyword(StringView keyword);
  virtual bool HasKeyword(StringView keyword, bool exactMatch = false) const;
  // Held in 0 .. 1.
  virtual void SetQualityRaw(float value);
  // The localized "NEWS_" + the upper-cased genre text.
  static String GetGenreString(int32_t genreValue);
  virtual std::shared_ptr<TAudience> GetTargetGroupAttractivityMod() const;
  // Scheduled and its time has come.
  virtual bool HasHappened() const;
  // Happened, with a duration of 0 or more that has passed.
  virtual bool HasEnded() const;
  // Schedules the news at time (0: now); when that is not in the future it happens: topicality 1
  // and the "happen" effects run with "source" = this news.
  virtual void doHappen(int64_t time = 0);
  // The collection's factor of the genre (-1: the news's own).
  virtual float GetGenreWearoffModifier(int32_t genreValue = -1);
  // The "topicality::wearoff" modifier.
  virtual float GetWearoffModifier() const;
  // False when UNSKIPPABLE or when it has "happen" effects.
  virtual bool IsSkippable() const;
  // Not UNIQUE_EVENT.
  virtual bool IsReuseable() const;
  // The own genre, or the template's while it is -1.
  virtual int32_t GetGenre() const;
  // "price" modifier x GetQuality.
  virtual float GetAttractiveness();
  // The news genre's definition (cached); a missing one is logged and replaced by a basic one.
  virtual std::shared_ptr<TNewsGenreDefinition> GetGenreDefinition();
  // A negative raw quality is first drawn: RandRange(1, 100) / 100.
  virtual float GetQualityRaw();
  // Raw quality x (0.75 t + 0.25 t^2) for the topicality t, at least 0.
  virtual float GetQuality();
  // trunc(7500 x GetQuality x "price" modifier), at least 0.
  virtual int32_t GetPrice();
  // False when its template or the base rule (NOT_AVAILABLE) says so, outside its own year range,
  // or when its own condition gives 0.
  bool IsAvailable() override;
  // 1 - age loss - broadcast loss with the developer influences, in 0 .. 1: the age loss grows
  // over the 50 hours after it happened (slower for better news), the broadcast loss by 0.02 a
  // broadcast up to 12 broadcasts.
  float GetMaxTopicality() override;
  // Keeps 1 - (1 - cutModifier) x the collection's wear-off factor x GetWearoffModifier of the
  // topicality, losing at least 2 %. Returns the topicality.
  float CutTopicality(float cutModifier) override;
  // "broadcastFirstTime" effects (once, marked with BROADCAST_FIRST_TIME) while it was never
  // broadcast, then "broadcast"; the data holds "source" and "playerID". 1.
  int32_t doBeginBroadcast(int32_t playerID, int32_t broadcastType) override;
  // The same with "broadcastFirstTimeDone" (BROADCAST_FIRST_TIME_DONE) and "broadcastDone". 1.
  int32_t doFinishBroadcast(int32_t playerID, int32_t broadcastType) override;
  // "newsEvent: title=<title>  quality=<raw quality>  priceMod=<"price" modifier>".
  String ToString() const override;

 private:
  // The once-only trigger (marked by firstTimeFlag) while never broadcast, then the every-time one.
  void RunBroadcastEffects(int32_t playerID, StringView firstTimeTrigger, int32_t firstTimeFlag,
                           StringView trigger);
  // Filled through the template's variables and then the source's own placeholder step; the
  // template's own text when it holds no placeholder.
  std::shared_ptr<TLocalizedString> TextFromTemplate(const std::shared_ptr<TLocalizedString>& text);
};

using NewsEventPtr = std::shared_ptr<TNewsEvent>;

class TNewsEventCollection : public TObject {
  ZEVRA_TYPE(TNewsEventCollection, TObject)

  using NewsEvents = std::vector<NewsEventPtr>;

  // Releases what the news' waiting effects keep of them (see Initialize).
  ~TNewsEventCollection() override;

  // Happened news in the order they happened; slots from the write position on are empty.
  NewsEvents newsEventsHistory;
  // The next write position in the history.
  int32_t newsEventsHistoryIndex = 0;
  // Lower-cased GUID -> news: not yet happened (and others added, until removed).
  std::shared_ptr<TMap> managedNewsEvents = std::make_shared<TMap>();
  // Lower-cased GUID -> news: every news ever added.
  std::shared_ptr<TMap> allNewsEvents = std::make_shared<TMap>();
  int64_t nextNewsNumber = 0;
  // Factor of the broadcast wear-off of news topicality.
  float wearoffFactor = 0.25f;

  // The one collection (an instance slot), made on first call.
  static std::shared_ptr<TNewsEventCollection> GetInstance();

  // Empty history, maps and caches, news numbers from 0; returns the collection. The news are
  // dropped for good: an effect still waiting (for its conditions or its time) forgets the run
  // data that names its news as "source", which would otherwise keep news and effect alive in a
  // cycle; it still runs when its time comes.
  virtual TNewsEventCollection& Initialize();
  // Every genre cache.
  virtual void _InvalidateCaches();
  virtual void _InvalidateAvailableNewsEvents();
  virtual void _InvalidateFollowingNewsEvents();
  virtual void _InvalidateUpcomingNewsEvents();
  // Managed and in all news under the lower-cased GUID; false for null.
  virtual bool Add(const NewsEventPtr& news);
  // Add with UNIQUE_EVENT and UNSKIPPABLE set.
  virtual bool AddOneTimeEvent(const NewsEventPtr& news);
  // Appends to the history: beyond 100 slots the oldest 50 are dropped first.
  virtual void AddHappenedEvent(const NewsEventPtr& news);
  // Out of both maps; false for null.
  virtual bool Remove(const NewsEventPtr& news);
  // Out of the managed news only; false for null.
  virtual bool RemoveManaged(const NewsEventPtr& news);
  // By GUID in any case; null when absent.
  virtual NewsEventPtr GetByGUID(StringView guid) const;
  // The first news in key order whose GUID contains the text (any case); null for a text of blanks
  // only.
  virtual NewsEventPtr SearchByPartialGUID(StringView text) const;
  // Stops managing the happened news of the genre (-1: any) whose happen day lies minAgeDays or
  // more days from today.
  virtual void RemoveOutdatedNewsEvents(int32_t minAgeDays, int32_t genreValue = -1);
  // Stops managing the happened news of the genre that have ended.
  virtual void RemoveEndedNewsEvents(int32_t genreValue = -1);
  // A new news (not added) from a random unused available initial template of the genre; null when
  // there is none.
  virtual NewsEventPtr CreateRandomAvailable(int32_t genreValue = -1);
  // The last limit happened news (-1: all kept), oldest first.
  virtual NewsEvents GetNewsHistory(int32_t limit = -1) const;
  // The managed news of type FollowingNews and the genre, in key order; cached.
  virtual NewsEvents GetFollowingNewsList(int32_t genreValue = -1);
  // The managed news of the genre that are scheduled but have not happened, in key order; cached.
  virtual NewsEvents GetUpcomingNewsList(int32_t genreValue = -1);
  // Schedules the news at time (0: now): a changed time gives it the next news number, and when
  // that time has come it enters the history and leaves the managed news.
  virtual void setNewsHappened(const NewsEventPtr& news, int64_t time);
  // POLITICS_ECONOMY and TECHNICS_MEDIA 1.05, SHOWBIZ 0.9, any other 1.0.
  virtual float GetGenreWearoffModifier(int32_t genreValue) const;
  // For sorting: 1 when b is no news, -1 when a is none, else by happen time.
  static int32_t SortByHappenedTime(const Value& a, const Value& b);
  // By news number, equal numbers by happen time.
  static int32_t SortByNewsNumber(const Value& a, const Value& b);

 private:
  using Cache = std::array<std::shared_ptr<const NewsEvents>, 7>;
  // The managed news of the genre that pass the test, cached in the genre's slot; empty for a genre
  // without one.
  using Test = std::function<bool(const TNewsEvent&)>;
  NewsEvents CachedList(Cache& cache, int32_t genreValue, const Test& test);
  // Removes the managed news of the genre that pass the test; drops the caches when any was.
  void RemoveManagedWhere(int32_t genreValue, const Test& test);
  // Every news held (history and both maps) is forgotten by its effects' kept parameters.
  void ReleaseEffectSources() const;

  // Index genre + 1 (0 for all genres); null: to be built.
  Cache _upcomingNewsEvents;
  // Emptied with the others; no list reads it yet.
  Cache _availableNewsEvents;
  Cache _followingNewsEvents;
};

TNewsEventCollection& GetNewsEventCollection();

void InitModuleNewsEvent();
