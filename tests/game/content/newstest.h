// The fixture of the news tests: the content fixture with the news template, news event and news
// modifier modules initialised, the world clock in 1985 and helpers that make templates and news.
// The collections are instance slots and the modifier kinds are registered while the modules
// initialise, so the shared reset of tests gives every test empty collections and the kinds.
#pragma once

#include <memory>

#include "Qelt/core/random.h"
#include "contenttest.h"
#include "game/base/gameconstants.h"
#include "game/content/gamemodifiernews.h"
#include "game/content/newsevent.h"
#include "game/content/newseventtemplate.h"

inline std::shared_ptr<TLocalizedString> LocalizedText(StringView text) {
  auto localized = std::make_shared<TLocalizedString>();
  localized->Set(String(text), Value(u"en"));
  return localized;
}

// Seeds the generator so that the next RandRange(low, high) gives wanted.
inline void SeedForNextDraw(int32_t low, int32_t high, int32_t wanted) {
  for (int32_t seed = 1;; ++seed) {
    SeedRand(seed);
    if (RandRange(low, high) != wanted) continue;
    SeedRand(seed);
    return;
  }
}

class NewsTest : public GameContentTest {
 protected:
  NewsTest() {
    InitModuleNewsEventTemplate();
    InitModuleNewsEvent();
    InitModuleGameModifierNews();
    TLocalizedString::SetCurrentLanguage(u"en");
    GetWorldTime().SetStartYear(1985);
  }

  // An initial template of the genre, added to the collection.
  std::shared_ptr<TNewsEventTemplate> AddTemplate(StringView guid, int32_t genre = ZVRNewsGenre::SPORT,
                                                  int32_t newsFlags = 0) {
    auto newsTemplate = std::make_shared<TNewsEventTemplate>();
    newsTemplate->Init(guid, LocalizedText(String(guid) + u" title"), LocalizedText(u"text"), genre, 0.5f,
                       nullptr, ZVRNewsType::InitialNews);
    newsTemplate->flags = newsFlags;
    GetNewsEventTemplateCollection().Add(newsTemplate);
    return newsTemplate;
  }

  // A news built in code, added to the collection.
  std::shared_ptr<TNewsEvent> AddNews(StringView guid, int32_t genre = ZVRNewsGenre::SPORT) {
    auto news = std::make_shared<TNewsEvent>();
    news->Init(guid, LocalizedText(guid), LocalizedText(u"text"), genre, 0.5f, nullptr,
               ZVRNewsType::InitialNews);
    GetNewsEventCollection().Add(news);
    return news;
  }

  static int64_t Now() { return static_cast<int64_t>(GetWorldTime().GetTimeGone()); }
  static void AdvanceHours(double hours) { GetWorldTime().AddTimeGone(0, 0, hours, 0, 0); }
};
