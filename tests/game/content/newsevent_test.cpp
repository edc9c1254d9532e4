/*
 * Takes a news through its life and checks the state after each stage: made from a template,
 * scheduled, happened, kept in the history, broadcast and finally no longer managed. The tests set
 * fields of the news directly, then drive it through its own calls or those of the collection and
 * read the results from both. The collection caches its lists per genre, so fields written past it
 * call for dropping those caches. Effects are observed through a recorder hung on a trigger, and
 * the fixture's clock supplies the time.
 */
#include "game/content/newsevent.h"

#include <gtest/gtest.h>

#include "Qelt/core/random.h"
#include "Qelt/core/registry.h"
#include "newstest.h"
#include "support/fieldcopy.h"

namespace {

using Flag = ZVRNewsFlag;
using Genre = ZVRNewsGenre;
using SourceFlag = ZVRBroadcastMaterialSourceFlag;

// Counts its runs and notes the source and player of the last one (the source weakly: the source's
// effects hold the recorder).
class TRecordingModifier : public TGameModifierBase {
 public:
  int32_t runs = 0;
  std::weak_ptr<TNewsEvent> lastSource;
  int32_t lastPlayerID = 0;
  // Each run overwrites the source and player while the count adds up: broadcasts for players 2
  // and then 3 end with runs 2 and lastPlayerID 3.
  int32_t RunFunc(const std::shared_ptr<TData>& params) override {
    ++runs;
    lastSource = params->Get(Value(u"source")).As<TNewsEvent>();
    lastPlayerID = params->GetInt(Value(u"playerID"));
    return 1;
  }
};

class NewsEventTest : public NewsTest {
 protected:
  TNewsEventCollection& collection = GetNewsEventCollection();

  // A news with the raw quality that happened hoursAgo hours ago.
  std::shared_ptr<TNewsEvent> NewsOfAge(float qualityRaw, double hoursAgo) {
    auto news = std::make_shared<TNewsEvent>();
    news->SetQualityRaw(qualityRaw);
    // The hours are multiplied before the cast to whole seconds, so fractions survive. Negative
    // hours lie in the future: -5 puts the news 18000 seconds ahead.
    news->happenedTime = Now() - static_cast<int64_t>(hoursAgo * 3600);
    return news;
  }

  std::shared_ptr<TRecordingModifier> AddRecorder(const std::shared_ptr<TBroadcastMaterialSourceBase>& source,
                                                  StringView trigger) {
    auto recorder = std::make_shared<TRecordingModifier>();
    source->effects->AddEntry(trigger, recorder);
    return recorder;
  }

  static std::vector<String> GUIDsOf(const TNewsEventCollection::NewsEvents& list) {
    std::vector<String> guids;
    for (const auto& news : list) guids.push_back(news->GetGUID());
    return guids;
  }
};

}  // namespace

// Two news are made in turn and the second is inspected most, which shows that the first took
// nothing away from the template. The use count feeds the GUID, giving instance1 and then
// instance2. Topicality, quality and happen time are taken over, while genre and subscription
// level are read through the template.
TEST_F(NewsEventTest, NewsFromATemplateAreNumberedInstancesWithItsValues) {
  AdvanceHours(3);
  const auto newsTemplate = AddTemplate(u"News-Storm", Genre::CURRENTAFFAIRS);
  newsTemplate->happenTime = Now() + 7200;
  newsTemplate->topicality = 0.7f;
  newsTemplate->SetQuality(0.4f);
  newsTemplate->minSubscriptionLevel = 2;
  newsTemplate->targetGroupAttractivityMod = std::make_shared<TAudience>();
  newsTemplate->SetModifier(u"price", 1.25f);
  const auto recorder = AddRecorder(newsTemplate, u"happen");

  auto first = std::make_shared<TNewsEvent>();
  first->InitFromTemplate(newsTemplate);
  auto second = std::make_shared<TNewsEvent>();
  second->InitFromTemplate(newsTemplate);

  EXPECT_EQ(first->GetGUID(), u"News-Storm-instance1");
  EXPECT_EQ(second->GetGUID(), u"News-Storm-instance2");
  EXPECT_EQ(newsTemplate->timesUsed, 2);
  EXPECT_EQ(newsTemplate->lastUsedTime, Now());
  EXPECT_EQ(second->template_, newsTemplate);
  EXPECT_EQ(second->happenedTime, Now() + 7200);
  EXPECT_FLOAT_EQ(second->topicality, 0.7f);
  EXPECT_FLOAT_EQ(second->qualityRaw, 0.4f);
  EXPECT_EQ(second->newsType, ZVRNewsType::InitialNews);
  EXPECT_EQ(second->GetGenre(), Genre::CURRENTAFFAIRS) << "through the template";
  EXPECT_EQ(second->GetMinSubscriptionLevel(), 2) << "through the template";
  EXPECT_NE(second->targetGroupAttractivityMod, newsTemplate->targetGroupAttractivityMod) << "a copy";
  EXPECT_NE(second->modifiers, newsTemplate->modifiers);
  EXPECT_FLOAT_EQ(second->GetModifier(u"price"), 1.25f);
  EXPECT_NE(second->effects, newsTemplate->effects);
  EXPECT_EQ(second->effects->HasEntry(u"happen", recorder), 1);
  EXPECT_EQ(second->title, newsTemplate->title) << "a title without placeholders is the template's own";
  EXPECT_TRUE(second->keywords.empty());
  EXPECT_EQ(second->flags, 0);
}

// Using such a template sets its happenTime to -1, so the news has to take the time over before
// the use clears it. In the other order it would lose its date.
TEST_F(NewsEventTest, AResetHappenTimeTemplateStillSchedulesTheNewsItMakes) {
  const auto newsTemplate = AddTemplate(u"news-dated", Genre::SPORT, Flag::RESET_HAPPEN_TIME);
  newsTemplate->happenTime = Now() + 3600;
  auto news = std::make_shared<TNewsEvent>();
  news->InitFromTemplate(newsTemplate);
  EXPECT_EQ(news->happenedTime, Now() + 3600);
  EXPECT_EQ(newsTemplate->happenTime, -1) << "later news are not tied to the date";
}

// The city is drawn once per news and serves both texts; separate draws could name Berlin in the
// title and Rome in the description. The choice must also be forgotten between news, or the later
// rounds would repeat the first city.
TEST_F(NewsEventTest, TitleAndDescriptionShowTheSameAlternative) {
  auto info = std::make_shared<TableProvider>();
  info->Set(u"weather", Value(u"rain"));
  GetGameInformationCollection().AddProvider(u"test", info);
  const auto newsTemplate = AddTemplate(u"news-city");
  newsTemplate->title = LocalizedText(u"Mayor of %city% resigns");
  newsTemplate->description = LocalizedText(u"In %city% the %test:weather% goes on; %unknown% stays.");
  newsTemplate->CreateTemplateVariables()->AddVariable(u"%city%", Value(LocalizedText(u"Berlin|Paris|Rome")));

  const char16_t* cities[] = {u"Berlin", u"Paris", u"Rome"};
  for (int32_t drawn = 0; drawn < 3; ++drawn) {
    // Makes the next draw from 0 to 2 return drawn. It has to stand right before InitFromTemplate,
    // as another draw in between would use the value up.
    SeedForNextDraw(0, 2, drawn);
    auto news = std::make_shared<TNewsEvent>();
    news->InitFromTemplate(newsTemplate);
    EXPECT_EQ(news->GetTitle(), u"Mayor of " + String(cities[drawn]) + u" resigns");
    EXPECT_EQ(news->GetDescription(),
              u"In " + String(cities[drawn]) + u" the rain goes on; %unknown% stays.");
  }
  EXPECT_EQ(newsTemplate->GetTitle(), u"Mayor of %city% resigns") << "the template's text stays";
}

TEST_F(NewsEventTest, QualityAndPriceFollowTheTopicality) {
  struct Case {
    float topicality;
    float priceModifier;
    float quality;
    int32_t price;
  };
  // The prices fit 7500 x quality x price modifier with the fraction cut off: 0.21875 gives
  // 1640.625, so 1640. The modifier comes before the cut, as doubling gives 3281 (from 3281.25)
  // and not 2 x 1640 = 3280.
  const Case cases[] = {
      {1.0f, 1.0f, 0.5f, 3750},
      {0.5f, 1.0f, 0.21875f, 1640},
      {0.5f, 2.0f, 0.21875f, 3281},
      {0.0f, 1.0f, 0.0f, 0},
  };
  for (const Case& c : cases) {
    auto news = NewsOfAge(0.5f, 0);
    news->SetModifier(u"price", c.priceModifier);
    news->SetTopicality(c.topicality);
    EXPECT_FLOAT_EQ(news->GetQuality(), c.quality) << c.topicality;
    EXPECT_EQ(news->GetPrice(), c.price) << c.topicality << " x" << c.priceModifier;
    EXPECT_FLOAT_EQ(news->GetAttractiveness(), c.priceModifier * c.quality);
  }
}

// A missing raw quality is drawn as a percentage from 1 to 100 and stored, so 42 becomes 0.42 and
// the second call returns it without a new draw. A quality set above 1 is clamped.
TEST_F(NewsEventTest, AMissingRawQualityIsDrawnOnce) {
  auto news = std::make_shared<TNewsEvent>();
  SeedForNextDraw(1, 100, 42);
  EXPECT_FLOAT_EQ(news->GetQualityRaw(), 0.42f);
  EXPECT_FLOAT_EQ(news->GetQualityRaw(), 0.42f);
  news->SetQualityRaw(3.0f);
  EXPECT_FLOAT_EQ(news->qualityRaw, 1.0f);
}

// The results are the full topicality of 1 less a loss for age and one for broadcasts. Quality
// softens the loss for age: after 25 hours the best quality keeps 0.9, half of it 0.7. A broadcast
// takes 0.02, so 5 cost 0.1 and 20 cost 12 x 0.02 = 0.24.
TEST_F(NewsEventTest, MaximumTopicalityFallsWithAgeAndBroadcasts) {
  struct Case {
    const char* label;
    float qualityRaw;
    double hoursAgo;
    int32_t broadcasts;
    float expected;
  };
  const Case cases[] = {
      {"just happened", 1.0f, 0, 0, 1.0f},
      {"25 hours, the best quality", 1.0f, 25, 0, 0.9f},
      {"25 hours, half the quality", 0.5f, 25, 0, 0.7f},
      {"50 hours, no quality", 0.0f, 50, 0, 0.0f},
      {"a week, the best quality", 1.0f, 24 * 7, 0, 0.8f},
      {"25.9 hours count as 25", 1.0f, 25.9, 0, 0.9f},
      {"broadcast 5 times", 1.0f, 0, 5, 0.9f},
      {"broadcast 20 times: at most 12 count", 1.0f, 0, 20, 0.76f},
      {"not yet happened", 1.0f, -5, 0, 1.0f},
  };
  for (const Case& c : cases) {
    auto news = NewsOfAge(c.qualityRaw, c.hoursAgo);
    news->SetTimesBroadcasted(c.broadcasts, 1);
    EXPECT_NEAR(news->GetMaxTopicality(), c.expected, 1e-6) << c.label;
  }
}

TEST_F(NewsEventTest, DeveloperInfluencesAndModifiersScaleTheLosses) {
  auto devConfig = TData::Create();
  devConfig->AddNumber(Value(u"DEV_NEWS_AGE_INFLUENCE"), 0.5);
  devConfig->AddNumber(Value(u"DEV_NEWS_BROADCAST_INFLUENCE"), 2.0);
  devConfig->AddNumber(Value(u"DEV_NEWS_QUALITYAGE_INFLUENCE"), 0.0);
  GetRegistry()->Set(u"DEV_CONFIG", Value(devConfig));
  auto news = NewsOfAge(1.0f, 25);
  news->SetTimesBroadcasted(5, 1);
  // ageTerm 0.5 (quality plays no part), broadcast loss 0.1: 1 - 0.5 x 0.5 - 2 x 0.1.
  EXPECT_NEAR(news->GetMaxTopicality(), 0.55f, 1e-6);

  // Clearing the config brings the usual influences back, so the next figure comes from the
  // modifiers alone: no loss for age and half of the broadcast loss of 0.1, which leaves 0.95.
  GetRegistry()->Set(u"DEV_CONFIG", Value());
  news->SetModifier(u"topicality::age", 0.0f);
  news->SetModifier(u"topicality::timesBroadcasted", 0.5f);
  EXPECT_NEAR(news->GetMaxTopicality(), 0.95f, 1e-6);
}

// The results fit a loss of (1 - cut modifier) x 0.25 x wearoff, kept between 0.02 and 1. A
// modifier of 0.5 loses 0.125 and leaves 0.875; -10 would lose 2.75, which is held at 1 so that
// the topicality does not go below 0.
TEST_F(NewsEventTest, EveryBroadcastCutsAtLeastTwoPercent) {
  struct Case {
    float cutModifier;
    float wearoff;
    float expected;
  };
  const Case cases[] = {
      {1.0f, 1.0f, 0.98f},                                              // no loss asked: the minimum
      {0.0f, 1.0f, 0.75f},                                              // the collection's factor 0.25
      {0.0f, 2.0f, 0.5f},  {0.5f, 1.0f, 0.875f}, {-10.0f, 1.0f, 0.0f},  // a loss above 1 keeps nothing
  };
  for (const Case& c : cases) {
    auto news = NewsOfAge(1.0f, 0);
    news->SetModifier(u"topicality::wearoff", c.wearoff);
    EXPECT_NEAR(news->CutTopicality(c.cutModifier), c.expected, 1e-6) << c.cutModifier << " " << c.wearoff;
  }
}

// With a time still ahead doHappen stores the time and stops there: no number is given out, no
// effect runs, and the news is listed as upcoming instead of entering the history.
TEST_F(NewsEventTest, AFutureHappenTimeOnlySchedules) {
  auto news = AddNews(u"news-later");
  const auto recorder = AddRecorder(news, u"happen");
  news->topicality = 0.3f;
  news->doHappen(Now() + 3600);

  EXPECT_EQ(news->newsNumber, 0);
  EXPECT_EQ(collection.nextNewsNumber, 1);
  EXPECT_EQ(news->happenedTime, Now() + 3600);
  EXPECT_EQ(recorder->runs, 0);
  EXPECT_TRUE(collection.GetNewsHistory(-1).empty());
  EXPECT_FALSE(news->HasHappened());
  EXPECT_EQ(GUIDsOf(collection.GetUpcomingNewsList(Genre::SPORT)), (std::vector<String>{u"news-later"}));
  EXPECT_FLOAT_EQ(news->topicality, 0.3f);
}

// The news scheduled first takes no number, so the one that happens gets 1. Happening lifts the
// topicality from 0.3 back to 1, moves the news from the managed ones to the history and runs its
// effects with the news itself as source.
TEST_F(NewsEventTest, HappeningNowRunsTheEffectsAndEntersTheHistory) {
  AddNews(u"news-first")->doHappen(Now() + 60);
  auto news = AddNews(u"news-now");
  const auto recorder = AddRecorder(news, u"happen");
  news->topicality = 0.3f;
  news->doHappen();

  EXPECT_EQ(news->happenedTime, Now());
  EXPECT_EQ(news->newsNumber, 1);
  EXPECT_TRUE(news->HasHappened());
  EXPECT_FLOAT_EQ(news->topicality, 1.0f);
  ASSERT_EQ(recorder->runs, 1);
  EXPECT_EQ(recorder->lastSource.lock(), news);
  EXPECT_EQ(collection.GetNewsHistory(-1), (TNewsEventCollection::NewsEvents{news}));
  EXPECT_FALSE(collection.managedNewsEvents->Contains(Value(u"news-now")));
  EXPECT_EQ(collection.GetByGUID(u"NEWS-NOW"), news) << "still among all news";

  news->doHappen(news->happenedTime);
  EXPECT_EQ(news->newsNumber, 1) << "the same time keeps the number";
  EXPECT_EQ(collection.GetNewsHistory(-1).size(), 1u);
}

// After more news than the history holds, the result must be an unbroken run that ends with the
// newest. The size is checked as a range, which leaves room for dropping older entries in blocks.
TEST_F(NewsEventTest, TheHistoryKeepsTheLatestNewsWithoutGaps) {
  std::vector<std::shared_ptr<TNewsEvent>> happened;
  for (int32_t i = 0; i < 150; ++i) {
    auto news = std::make_shared<TNewsEvent>();
    collection.setNewsHappened(news, Now() - 10);
    happened.push_back(news);
  }
  const auto last10 = collection.GetNewsHistory(10);
  EXPECT_EQ(last10, TNewsEventCollection::NewsEvents(happened.end() - 10, happened.end()));
  const auto all = collection.GetNewsHistory(-1);
  ASSERT_GE(all.size(), 50u);
  ASSERT_LE(all.size(), 101u);
  EXPECT_EQ(all, TNewsEventCollection::NewsEvents(happened.end() - static_cast<std::ptrdiff_t>(all.size()),
                                                  happened.end()));
  EXPECT_EQ(collection.GetNewsHistory(1000), all);
  EXPECT_LE(collection.newsEventsHistory.size(), 111u);
}

// Index and array can disagree, here 500 against three slots. Adding must bring the index into
// range before it writes, and the new entry must still be the latest. A negative index reads as an
// empty history.
TEST_F(NewsEventTest, AHistoryIndexOutsideTheArrayIsKeptWithinIt) {
  collection.newsEventsHistoryIndex = 500;
  collection.newsEventsHistory.resize(3);
  auto news = std::make_shared<TNewsEvent>();
  collection.AddHappenedEvent(news);
  EXPECT_EQ(collection.GetNewsHistory(1), (TNewsEventCollection::NewsEvents{news}));
  collection.newsEventsHistoryIndex = -4;
  EXPECT_TRUE(collection.GetNewsHistory(-1).empty());
}

// A news without a time or with a past one is not upcoming, and following news have a list of
// their own. Genre -1 stands for all genres, while 6 and -2 give empty lists.
TEST_F(NewsEventTest, ListsPerGenreHoldManagedNewsInKeyOrder) {
  AddNews(u"news-b", Genre::SPORT)->happenedTime = Now() + 100;
  AddNews(u"news-a", Genre::CULTURE)->happenedTime = Now() + 100;
  AddNews(u"news-unscheduled", Genre::SPORT);
  AddNews(u"news-past", Genre::SPORT)->happenedTime = Now() - 100;
  AddNews(u"news-follow", Genre::SPORT)->newsType = ZVRNewsType::FollowingNews;
  // Times and types were written to the fields after AddNews, which the collection cannot notice,
  // so its cached lists are dropped by hand.
  collection._InvalidateCaches();

  EXPECT_EQ(GUIDsOf(collection.GetUpcomingNewsList(-1)), (std::vector<String>{u"news-a", u"news-b"}));
  EXPECT_EQ(GUIDsOf(collection.GetUpcomingNewsList(Genre::SPORT)), (std::vector<String>{u"news-b"}));
  EXPECT_EQ(GUIDsOf(collection.GetFollowingNewsList(Genre::SPORT)), (std::vector<String>{u"news-follow"}));
  EXPECT_TRUE(collection.GetFollowingNewsList(Genre::CULTURE).empty());
  for (int32_t genre : {6, -2}) {
    EXPECT_TRUE(collection.GetUpcomingNewsList(genre).empty()) << genre;
    EXPECT_TRUE(collection.GetFollowingNewsList(genre).empty()) << genre;
    EXPECT_EQ(collection.CreateRandomAvailable(genre), nullptr) << genre;
  }
  AddNews(u"news-c", Genre::SPORT)->happenedTime = Now() + 5;
  EXPECT_EQ(collection.GetUpcomingNewsList(Genre::SPORT).size(), 2u) << "Add drops the caches";
}

// Three days pass, so a limit of 4 days removes nothing and a limit of 3 catches news-old, whose
// age just reaches it. The culture news are as old but of another genre, and news-upcoming still
// has two days to go. An event of 3600 seconds has ended by then, one without a duration has not.
TEST_F(NewsEventTest, CleanUpsStopManagingOldAndEndedNews) {
  auto old = AddNews(u"news-old", Genre::SPORT);
  old->happenedTime = Now();
  auto ended = AddNews(u"news-ended", Genre::CULTURE);
  ended->happenedTime = Now();
  ended->eventDuration = 3600;
  auto endless = AddNews(u"news-endless", Genre::CULTURE);
  endless->happenedTime = Now();
  auto upcoming = AddNews(u"news-upcoming", Genre::SPORT);
  upcoming->happenedTime = Now() + 24 * 3600 * 5;
  AdvanceHours(24 * 3);

  collection.RemoveOutdatedNewsEvents(4, -1);
  EXPECT_EQ(collection.managedNewsEvents->Count(), 4);
  collection.RemoveOutdatedNewsEvents(3, Genre::SPORT);
  EXPECT_FALSE(collection.managedNewsEvents->Contains(Value(u"news-old")));
  EXPECT_TRUE(collection.managedNewsEvents->Contains(Value(u"news-upcoming"))) << "not happened yet";

  EXPECT_TRUE(ended->HasEnded());
  EXPECT_FALSE(endless->HasEnded());
  collection.RemoveEndedNewsEvents(-1);
  EXPECT_FALSE(collection.managedNewsEvents->Contains(Value(u"news-ended")));
  EXPECT_TRUE(collection.managedNewsEvents->Contains(Value(u"news-endless")));
  EXPECT_EQ(collection.allNewsEvents->Count(), 4) << "every news stays among all news";
}

// The first time counts per news and not per player: player 2 uses it up, so player 3 sets off the
// plain broadcast effects alone. Begin and end each have a flag that remembers it.
TEST_F(NewsEventTest, BroadcastsRunTheFirstTimeEffectsOnce) {
  auto news = AddNews(u"news-broadcast");
  const auto firstTime = AddRecorder(news, u"broadcastFirstTime");
  const auto every = AddRecorder(news, u"broadcast");
  const auto firstDone = AddRecorder(news, u"broadcastFirstTimeDone");
  const auto done = AddRecorder(news, u"broadcastDone");

  news->doBeginBroadcast(2, 8);
  news->doFinishBroadcast(2, 8);
  news->doBeginBroadcast(3, 8);
  news->doFinishBroadcast(3, 8);
  EXPECT_EQ(firstTime->runs, 1);
  EXPECT_EQ(every->runs, 2);
  EXPECT_EQ(firstDone->runs, 1);
  EXPECT_EQ(done->runs, 2);
  EXPECT_TRUE(news->hasBroadcastFlag(SourceFlag::BROADCAST_FIRST_TIME));
  EXPECT_TRUE(news->hasBroadcastFlag(SourceFlag::BROADCAST_FIRST_TIME_DONE));
  EXPECT_EQ(every->lastPlayerID, 3);
  EXPECT_EQ(every->lastSource.lock(), news);

  auto broadcastBefore = AddNews(u"news-repeat");
  const auto neverFirst = AddRecorder(broadcastBefore, u"broadcastFirstTime");
  // No flag is set on this news; its broadcast count of 1 is enough to rule out a first time.
  broadcastBefore->SetTimesBroadcasted(1, 1);
  broadcastBefore->doBeginBroadcast(1, 8);
  EXPECT_EQ(neverFirst->runs, 0) << "broadcast before";
}

// One failed condition is enough to make the news unavailable, so each failing row changes one
// thing against the first. The clock stands in 1985, which makes 1986 too early; a yearFrom of -1
// sets no limit.
TEST_F(NewsEventTest, AvailabilityFollowsTemplateFlagYearsAndCondition) {
  struct Case {
    const char* label;
    bool templateAvailable;
    bool notAvailableFlag;
    int32_t yearFrom;
    const char16_t* script;
    bool expected;
  };
  const Case cases[] = {
      {"all clear", true, false, -1, u"", true},
      {"its template is not available", false, false, -1, u"", false},
      {"NOT_AVAILABLE", true, true, -1, u"", false},
      {"too early", true, false, 1986, u"", false},
      {"in its years", true, false, 1985, u"", true},
      {"its condition fails", true, false, -1, u"TIME_YEAR<1985", false},
  };
  for (const Case& c : cases) {
    const auto newsTemplate = std::make_shared<TNewsEventTemplate>();
    newsTemplate->available = c.templateAvailable ? 1 : 0;
    auto news = std::make_shared<TNewsEvent>();
    // Attached directly instead of through InitFromTemplate, so no use is counted and no template
    // values are copied over.
    news->template_ = newsTemplate;
    news->SetBroadcastFlag(SourceFlag::NOT_AVAILABLE, c.notAvailableFlag);
    news->availableYearRangeFrom = c.yearFrom;
    news->availableScript = c.script;
    EXPECT_EQ(news->IsAvailable(), c.expected) << c.label;
  }
}

// A news can be skipped while nothing hangs on its happening. A happen effect prevents that, and
// so does being a one-time event, which also rules out reuse.
TEST_F(NewsEventTest, SmallRulesOfTheNews) {
  auto news = AddNews(u"news-rules", Genre::SHOWBIZ);
  EXPECT_TRUE(news->IsSkippable());
  AddRecorder(news, u"happen");
  EXPECT_FALSE(news->IsSkippable()) << "happen effects";
  news->effects->RemoveList(u"happen");
  EXPECT_TRUE(news->IsSkippable());
  collection.AddOneTimeEvent(news);
  EXPECT_FALSE(news->IsSkippable());
  EXPECT_FALSE(news->IsReuseable());

  // The field starts at -1, which passes the question on to the template; with no template the
  // level is 0. A level set on the news wins.
  EXPECT_EQ(news->GetMinSubscriptionLevel(), 0) << "-1 without a template";
  news->minSubscriptionLevel = 3;
  EXPECT_EQ(news->GetMinSubscriptionLevel(), 3);
  // Without an argument the news uses its own genre, SHOWBIZ. An unknown genre such as 42 gives
  // the neutral factor 1.
  EXPECT_FLOAT_EQ(news->GetGenreWearoffModifier(), 0.9f);
  EXPECT_FLOAT_EQ(news->GetGenreWearoffModifier(Genre::POLITICS_ECONOMY), 1.05f);
  EXPECT_FLOAT_EQ(collection.GetGenreWearoffModifier(Genre::TECHNICS_MEDIA), 1.05f);
  EXPECT_FLOAT_EQ(collection.GetGenreWearoffModifier(42), 1.0f);
  EXPECT_TRUE(news->AddKeyword(u"Star"));
  EXPECT_TRUE(news->HasKeyword(u"STAR", true));
  EXPECT_EQ(news->ToString(), u"newsEvent: title=news-rules  quality=0.500000000  priceMod=1.00000000");
  auto made = std::make_shared<TNewsEvent>();
  EXPECT_EQ(made->GetGUID(), u"broadcastmaterialsource-newsevent-" + IntToText(made->id));
}

// With no definition registered for the genre, a basic one is created and logged. Two requests
// must leave one log line, as the second is answered from the cache. A registered definition, as
// for SPORT, is returned itself.
TEST_F(NewsEventTest, AMissingGenreDefinitionIsLoggedAndReplaced) {
  auto news = AddNews(u"news-genre", Genre::CULTURE);
  const auto definition = news->GetGenreDefinition();
  ASSERT_NE(definition, nullptr);
  EXPECT_EQ(definition->referenceId, Genre::CULTURE);
  EXPECT_EQ(news->GetGenreDefinition(), definition) << "cached";
  EXPECT_EQ(ConsoleLinesWith(u"NewsEvent \"news-genre\": Genre #5 misses a genreDefinition. Creating BASIC "
                             u"definition-")
                .size(),
            1u);

  auto known = std::make_shared<TNewsGenreDefinition>();
  known->InitBasic(Genre::SPORT, nullptr);
  GetNewsGenreDefinitionCollection().Set(Genre::SPORT, known);
  EXPECT_EQ(AddNews(u"news-sport", Genre::SPORT)->GetGenreDefinition(), known);
}

// The instance1 in the GUID shows that the template was counted as used, although the news is not
// among all news; adding it is left to the caller.
TEST_F(NewsEventTest, ARandomNewsComesFromAnUnusedTemplateAndIsNotAdded) {
  EXPECT_EQ(collection.CreateRandomAvailable(-1), nullptr) << "no templates";
  const auto newsTemplate = AddTemplate(u"news-random", Genre::CULTURE);
  const auto news = collection.CreateRandomAvailable(Genre::CULTURE);
  ASSERT_NE(news, nullptr);
  EXPECT_EQ(news->template_, newsTemplate);
  EXPECT_EQ(news->GetGUID(), u"news-random-instance1");
  EXPECT_EQ(collection.allNewsEvents->Count(), 0);
}

// Lookups and partial searches ignore case. A search text of blanks finds nothing instead of
// matching any news, and adding null is refused.
TEST_F(NewsEventTest, GUIDsInAnyCaseNameOneNews) {
  const auto news = AddNews(u"News-Case");
  EXPECT_EQ(collection.GetByGUID(u"news-case"), news);
  EXPECT_EQ(collection.SearchByPartialGUID(u"S-CA"), news);
  EXPECT_EQ(collection.SearchByPartialGUID(u"  "), nullptr);
  EXPECT_TRUE(collection.Remove(news));
  EXPECT_EQ(collection.GetByGUID(u"news-case"), nullptr);
  EXPECT_FALSE(collection.Add(nullptr));
}

// The number decides first and the time breaks a tie: with 3 and 3 the earlier time comes first,
// with 3 and 2 the time no longer matters. An empty value sorts before a news.
TEST_F(NewsEventTest, SortsByNumberThenByTime) {
  auto a = std::make_shared<TNewsEvent>();
  auto b = std::make_shared<TNewsEvent>();
  a->newsNumber = 3;
  b->newsNumber = 3;
  a->happenedTime = 10;
  b->happenedTime = 20;
  EXPECT_EQ(TNewsEventCollection::SortByNewsNumber(Value(a), Value(b)), -1);
  b->newsNumber = 2;
  EXPECT_EQ(TNewsEventCollection::SortByNewsNumber(Value(a), Value(b)), 1);
  EXPECT_EQ(TNewsEventCollection::SortByHappenedTime(Value(a), Value(b)), -1);
  EXPECT_EQ(TNewsEventCollection::SortByHappenedTime(Value(a), Value(a)), 0);
  EXPECT_EQ(TNewsEventCollection::SortByHappenedTime(Value(), Value(a)), -1);
  EXPECT_EQ(TNewsEventCollection::SortByNewsNumber(Value(a), Value()), 1);
}

// The values set here are unlike those of a fresh news, so a field that CopyByFields misses shows
// up. The template and the audience must be the same objects in the copy, not duplicates.
TEST_F(NewsEventTest, EveryFieldIsRegistered) {
  auto news = AddNews(u"news-fields", Genre::CULTURE);
  news->template_ = AddTemplate(u"news-template");
  news->happenedTime = 5;
  news->newsNumber = 9;
  news->eventDuration = 60;
  news->targetGroupAttractivityMod = std::make_shared<TAudience>();
  news->quality = 0.3f;
  news->newsType = ZVRNewsType::FollowingNews;
  news->minSubscriptionLevel = 2;
  news->AddKeyword(u"art");
  news->availableYearRangeFrom = 1980;
  news->availableYearRangeTo = 1990;
  news->availableScript = u"TIME_YEAR>1";
  const auto copy = CopyByFields(news);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->template_, news->template_);
  EXPECT_EQ(copy->happenedTime, 5);
  EXPECT_EQ(copy->newsNumber, 9);
  EXPECT_EQ(copy->eventDuration, 60);
  EXPECT_EQ(copy->targetGroupAttractivityMod, news->targetGroupAttractivityMod);
  EXPECT_EQ(copy->genre, Genre::CULTURE);
  EXPECT_FLOAT_EQ(copy->quality, 0.3f);
  EXPECT_FLOAT_EQ(copy->qualityRaw, 0.5f);
  EXPECT_EQ(copy->newsType, ZVRNewsType::FollowingNews);
  EXPECT_EQ(copy->minSubscriptionLevel, 2);
  EXPECT_EQ(copy->keywords, u"art");
  EXPECT_EQ(copy->availableYearRangeFrom, 1980);
  EXPECT_EQ(copy->availableYearRangeTo, 1990);
  EXPECT_EQ(copy->availableScript, news->availableScript);

  collection.setNewsHappened(news, 0);
  collection.wearoffFactor = 0.5f;
  const auto collectionCopy = CopyByFields(GetNewsEventCollection().GetInstance());
  ASSERT_NE(collectionCopy, nullptr);
  EXPECT_EQ(collectionCopy->GetNewsHistory(-1), collection.GetNewsHistory(-1));
  EXPECT_EQ(collectionCopy->allNewsEvents, collection.allNewsEvents);
  EXPECT_EQ(collectionCopy->managedNewsEvents, collection.managedNewsEvents);
  EXPECT_EQ(collectionCopy->nextNewsNumber, collection.nextNewsNumber);
  EXPECT_FLOAT_EQ(collectionCopy->wearoffFactor, 0.5f);
}
