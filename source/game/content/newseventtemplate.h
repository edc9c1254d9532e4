// News event templates: the database form of a news item (title and description with placeholders,
// genre, quality, keywords, availability rules, an optional fixed happen time and the effects that
// run when a news made from it happens). Concrete news events (newsevent.h) are instances of a
// template.
//
// The one template collection keeps every template under its lower-cased GUID ("News-A" and
// "news-a" are one template) and knows which are unused and which, once used, may be used again.
// A template moves: added -> unused -> used (SetUsed, through the news made from it) -> reusable
// unless UNIQUE_EVENT, else out of both -> unused again through ResetUsedTemplates -> used again.
//
//   auto news = std::make_shared<TNewsEventTemplate>();
//   news->Init(u"news-flood", title, description, ZVRNewsGenre::CURRENTAFFAIRS, 0.6f, nullptr, 0);
//   GetNewsEventTemplateCollection().Add(news);
//   auto pick = GetNewsEventTemplateCollection().GetRandomUnusedAvailableInitial(ZVRNewsGenre::SPORT);
//
// The random pick draws from the unused, available initial templates of a genre without a fixed
// happen time, in the key order of the lower-cased GUIDs, so a seed reproduces the draws. When the
// genre has none left it releases used templates step by step (used 4 days ago or more, then 3, 2,
// 1, 0) and, failing that, falls back once to CURRENTAFFAIRS. Genres are -1 (all) or 0 to 5; any
// other genre has no list: the lists are empty and the pick is null.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Qelt/core/lowerstring.h"
#include "game/broadcast/audience.h"
#include "game/broadcast/broadcastmaterialsource.h"
#include "game/content/templatevariables.h"

class TNewsEventTemplate : public TBroadcastMaterialSourceBase {
  ZEVRA_TYPE(TNewsEventTemplate, TBroadcastMaterialSourceBase)

  // The GUID with its lower-case form (made again when the GUID changed).
  std::shared_ptr<TLowerString> LS_guid;
  // ZVRNewsGenre.
  int32_t genre = 0;
  // 0 .. 1, given to the news made from it.
  float quality = 1.0f;
  // Lower-case keywords joined by ",".
  String keywords;
  // 0 makes the template unavailable.
  int32_t available = 1;
  // Null until CreateTemplateVariables.
  std::shared_ptr<TTemplateVariables> templateVariables;
  // ZVRNewsType.
  int32_t newsType = 0;
  // Game time of the last use; 0: never or released again.
  int64_t lastUsedTime = 0;
  int32_t timesUsed = 0;
  // Fixed happen time of the news made from it; -1: none.
  int64_t happenTime = -1;
  // Copied into the news; null for none.
  std::shared_ptr<TAudience> targetGroupAttractivityMod;
  int32_t minSubscriptionLevel = 0;
  // Game years; below 1: no limit.
  int32_t availableYearRangeFrom = -1;
  int32_t availableYearRangeTo = -1;
  // A condition that must hold; empty: none.
  String availableScript;

  // "broadcastmaterialsource-newseventtemplate-" + id.
  String GenerateGUID() const override;
  // GUID, title, description, genre, topicality 1, the quality when it is 0 or more, the news type
  // and a copy of modifiers when given. Returns the template.
  virtual TNewsEventTemplate& Init(StringView guid, const std::shared_ptr<TLocalizedString>& titleText,
                                   const std::shared_ptr<TLocalizedString>& descriptionText,
                                   int32_t genreValue, float qualityValue,
                                   const std::shared_ptr<TData>& modifierData, int32_t newsTypeValue);
  virtual std::shared_ptr<TLowerString> GetLowerStringGUID();
  // The variables, made on the first call.
  virtual std::shared_ptr<TTemplateVariables> CreateTemplateVariables();
  // ResetRandomData.
  virtual void Reset();
  // Forgets the variables' choices, so that the next news draws afresh.
  virtual void ResetRandomData();
  // The collection's Use of this template; the text is not read.
  virtual void SetUsed(StringView text);
  virtual void SetTitle(const std::shared_ptr<TLocalizedString>& value);
  virtual void SetLastUsedTime(int64_t time);
  virtual void SetDescription(const std::shared_ptr<TLocalizedString>& value);
  virtual void SetGenre(int32_t value);
  // Held in 0 .. 1.
  virtual void SetQuality(float value);
  // False when "available" is 0 or the broadcast flag NOT_AVAILABLE is set (the form the database
  // stores "available" in), outside the year range, or when the condition gives 0.
  virtual bool IsAvailable();
  // The localized "NEWS_" + the upper-cased genre text.
  static String GetGenreString(int32_t genreValue);
  virtual float GetMaxTopicality();
  // Appends the lower-cased keyword unless HasKeyword(keyword, true); whether it did.
  virtual bool AddKeyword(StringView keyword);
  // False for "" and ","; exactly: one whole keyword of the ","-separated list; else a part of it.
  virtual bool HasKeyword(StringView keyword, bool exactMatch = false) const;
  // Not UNIQUE_EVENT.
  virtual bool IsReuseable() const;
  virtual float GetQuality() const;
  // "newsEventTemplate: title=<title>  quality=<quality>  priceMod=<"price" modifier>".
  String ToString() const override;
};

using NewsEventTemplatePtr = std::shared_ptr<TNewsEventTemplate>;

class TNewsEventTemplateCollection : public TObject {
  ZEVRA_TYPE(TNewsEventTemplateCollection, TObject)

  using Templates = std::vector<NewsEventTemplatePtr>;

  // Lower-cased GUID -> template, in code-unit order of the keys (the lists and draws follow it).
  std::shared_ptr<TMap> allTemplates = std::make_shared<TMap>();
  // Used templates that may be used again.
  std::shared_ptr<TMap> reuseableTemplates = std::make_shared<TMap>();
  // Templates not used since they were added or released.
  std::shared_ptr<TMap> unusedTemplates = std::make_shared<TMap>();
  // The number of templates; -1: to be counted. Not saved.
  int32_t _allCount = -1;

  // The one collection (an instance slot), made on first call.
  static std::shared_ptr<TNewsEventTemplateCollection> GetInstance();

  // Empties the maps and drops the caches; returns the collection.
  virtual TNewsEventTemplateCollection& Initialize();
  // Both genre caches and the count.
  virtual void _InvalidateCaches();
  virtual void _InvalidateUnusedAvailableInitialTemplates();
  virtual void _InvalidateUnusedInitialTemplates();
  // Into all and unused templates under the lower-cased GUID; false for null.
  virtual bool Add(const NewsEventTemplatePtr& newsTemplate);
  // Out of all three maps; false for null.
  virtual bool Remove(const NewsEventTemplatePtr& newsTemplate);
  // One more use now: out of the unused templates, into the reusable ones unless unique; a
  // RESET_HAPPEN_TIME template forgets its happen time.
  virtual void Use(const NewsEventTemplatePtr& newsTemplate);
  virtual int32_t GetCount();
  // By GUID in any case; null when absent.
  virtual NewsEventTemplatePtr GetByGUID(StringView guid) const;
  virtual NewsEventTemplatePtr GetByGUID(const std::shared_ptr<TLowerString>& guid) const;
  // The first template in key order whose GUID contains the text (any case); null for a text of
  // blanks only.
  virtual NewsEventTemplatePtr SearchByPartialGUID(StringView text) const;
  // Releases the reusable templates of the genre (-1: any) whose last use lies minAgeDays days or
  // more away from today: unused again, last use 0, choices forgotten.
  virtual void ResetUsedTemplates(int32_t minAgeDays, int32_t genreValue = -1);
  // See the opening comment; null when nothing is left (logged) or for a genre above 5. Here and
  // in the two lists a genre below -1 counts as -1.
  virtual NewsEventTemplatePtr GetRandomUnusedAvailableInitial(int32_t genreValue = -1);
  // The unused templates of type InitialNews and the genre (-1: any), in key order; cached.
  virtual Templates GetUnusedInitialTemplateList(int32_t genreValue = -1);
  // Of those, the available ones without a fixed happen time; cached.
  virtual Templates GetUnusedAvailableInitialTemplateList(int32_t genreValue = -1);

 private:
  using Cache = std::array<std::shared_ptr<const Templates>, 7>;
  // The cached list of the genre, built when missing; null for a genre above 5.
  std::shared_ptr<const Templates> CachedList(Cache& cache, int32_t genreValue, bool availableOnly);

  // Index genre + 1 (0 for all genres); null: to be built.
  Cache _unusedInitialTemplates;
  Cache _unusedAvailableInitialTemplates;
};

TNewsEventTemplateCollection& GetNewsEventTemplateCollection();

// Shared by templates and news events.
// The cache slot of a genre (-1 all, 0 .. 5 one genre), or -1 for a genre without one.
int32_t NewsGenreSlot(int32_t genreValue);
// The first value in key order of a map keyed by lower-cased GUIDs whose key contains the text (any
// case); null for a text of blanks only.
Value FirstByPartialLowerKey(const TMap& map, StringView text);
// Keyword lists: lower-case keywords joined by ",".
bool KeywordListHas(StringView keywords, StringView keyword, bool exactMatch);
bool KeywordListAdd(String& keywords, StringView keyword);
// The year of the world clock within from .. to (a bound below 1 is none), and the condition (if
// any) not 0.
bool IsAvailableByYearAndScript(int32_t yearFrom, int32_t yearTo, StringView script);

void InitModuleNewsEventTemplate();
