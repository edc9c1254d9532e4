/*
 * Checks the modifiers that schedule news, choose between triggers, switch the availability of a
 * news and set its attributes. Most tests follow one path: text entries go through CreateAndInit,
 * the modifier runs with RunFunc, and the effect is read from the shared news collection or the
 * console lines. A modifier holds its news by GUID and looks it up when it runs, so the news may
 * be added after the modifier is made, and a missing one shows only at the run. Times and chances
 * depend on the shared clock and random source, which a test sets beforehand where it needs an
 * exact result.
 */
#include "game/content/gamemodifiernews.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Qelt/core/random.h"
#include "Qelt/platform/sharedstate.h"
#include "game/content/databaseloader.h"
#include "newstest.h"

namespace {

using SourceFlag = ZVRBroadcastMaterialSourceFlag;

// Every value goes in as text, also numbers and lists such as "2,1,10", so the modifiers have to
// parse them as they would parse database attributes.
std::shared_ptr<TData> DataOf(std::initializer_list<std::pair<const char16_t*, const char16_t*>> entries) {
  auto data = TData::Create();
  for (const auto& [key, value] : entries) data->AddString(Value(key), value);
  return data;
}

// Gives null both when the manager makes nothing and when it makes another class than the one
// asked for, so a null check on the result covers both.
template <class T>
std::shared_ptr<T> Made(StringView kind, const std::shared_ptr<TData>& data) {
  return std::dynamic_pointer_cast<T>(TGameModifierManager::CreateAndInit(kind, data));
}

using Trigger = TGameModifierNews_TriggerNews;
using Choice = TGameModifierNews_TriggerNewsChoice;
using Availability = TGameModifierNews_ModifyAvailability;
using Attribute = TGameModifierNews_Attribute;

class GameModifierNewsTest : public NewsTest {
 protected:
  // The modifiers work on this same shared collection, so a test sees here what they add and
  // schedule.
  TNewsEventCollection& collection = GetNewsEventCollection();
};

}  // namespace

TEST_F(GameModifierNewsTest, TheSharedResetEmptiesTheCollectionsAndKeepsTheKinds) {
  AddTemplate(u"news-template");
  // Letting the news happen fills the history as well, so that the reset has something to empty
  // there.
  AddNews(u"news-event")->doHappen();
  TGameModifierManager::RegisterCreateFunction(u"TestKind",
                                               [] { return std::make_shared<TGameModifierBase>(); });

  ResetSharedState();

  EXPECT_EQ(GetNewsEventTemplateCollection().GetCount(), 0);
  EXPECT_EQ(GetNewsEventCollection().allNewsEvents->Count(), 0);
  EXPECT_TRUE(GetNewsEventCollection().GetNewsHistory(-1).empty());
  EXPECT_EQ(GetNewsEventCollection().nextNewsNumber, 0);
  EXPECT_EQ(TGameModifierManager::Create(u"TestKind"), nullptr) << "a kind a test added is gone";
  // The kind is found although it is written in lower case, and the cast checks that the
  // registered function makes the right class.
  EXPECT_NE(std::dynamic_pointer_cast<Trigger>(TGameModifierManager::Create(u"triggernews")), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<Choice>(TGameModifierManager::Create(u"TriggerNewsChoice")), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<Availability>(TGameModifierManager::Create(u"ModifyNewsAvailability")),
            nullptr);
  EXPECT_EQ(TGameModifierManager::Create(u"TGameModifierNews_Attribute"), nullptr) << "no name of its own";
}

TEST_F(GameModifierNewsTest, ATriggerReadsItsNewsTimeAndChance) {
  // With childIndex 0 the plain keys are read, and with 2 the keys "news2", "time2" and
  // "probability2". The first number of a time is the rule and at most four more are kept, so
  // "2,1,10" gives type 2 with {1, 10}. A child without its own time takes the plain one, but it
  // does not take the plain probability: the 5 is passed over and 100 stays.
  struct Case {
    const char* label;
    std::shared_ptr<TData> data;
    int32_t childIndex;
    const char16_t* guid;  // null: no trigger
    int32_t timeType;
    std::vector<int32_t> timeData;
    int32_t probability;
  };
  // clang-format off
  const Case cases[] = {
      {"defaults", DataOf({{u"news", u"news-a"}}), 0, u"news-a", 1, {8, 16, 0, 0}, 100},
      {"a rule with two values", DataOf({{u"news", u"a"}, {u"time", u"2,1,10"}, {u"probability", u"30"}}),
       0, u"a", 2, {1, 10}, 30},
      {"a rule of -1 keeps the defaults", DataOf({{u"news", u"a"}, {u"time", u"-1,5"}}),
       0, u"a", 1, {8, 16, 0, 0}, 100},
      {"more than four values", DataOf({{u"news", u"a"}, {u"time", u"6,1990,1991,3,4,5,6"}}),
       0, u"a", 6, {1990, 1991, 3, 4}, 100},
      {"no news", DataOf({{u"time", u"1,2,3"}}), 0, nullptr, 0, {}, 0},
      {"a child's own keys", DataOf({{u"news2", u"b"}, {u"time2", u"1,1,2"}, {u"probability2", u"70"}}),
       2, u"b", 1, {1, 2}, 70},
      {"a child falls back to the plain time",
       DataOf({{u"news1", u"b"}, {u"time", u"3,4,20"}, {u"probability", u"5"}}),
       1, u"b", 3, {4, 20}, 100},
      {"a child never falls back to the plain news", DataOf({{u"news", u"a"}}), 1, nullptr, 0, {}, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    // The child index travels in the extra data, apart from the entries, so one set of entries can
    // serve several children.
    auto extra = TData::Create();
    extra->AddNumber(Value(u"childIndex"), c.childIndex);
    const auto made = TGameModifierManager::CreateAndInit(u"TriggerNews", c.data, extra);
    // Without a news the manager gives back null instead of a half-filled trigger, so the other
    // expected fields of such a case go unread.
    if (!c.guid) {
      EXPECT_EQ(made, nullptr) << c.label;
      continue;
    }
    const auto trigger = std::dynamic_pointer_cast<Trigger>(made);
    ASSERT_NE(trigger, nullptr) << c.label;
    EXPECT_EQ(trigger->triggerNewsGUID, c.guid) << c.label;
    EXPECT_EQ(trigger->happenTimeType, c.timeType) << c.label;
    EXPECT_EQ(trigger->happenTimeData, c.timeData) << c.label;
    EXPECT_EQ(trigger->triggerProbability, c.probability) << c.label;
  }

  // The rule with two values schedules in one day at 10:00 exactly.
  const auto news = AddNews(u"a");
  const auto twoValues = Made<Trigger>(u"TriggerNews", DataOf({{u"news", u"a"}, {u"time", u"2,1,10"}}));
  EXPECT_EQ(twoValues->RunFunc(nullptr), 1);
  EXPECT_EQ(news->happenedTime,
            static_cast<int64_t>(GetWorldTime().MakeTime(0, GetWorldTime().GetDay() + 1, 10, 0, 0)));
}

TEST_F(GameModifierNewsTest, ATriggerMakesANewsOfATemplateAndSchedulesIt) {
  AddTemplate(u"News-Followup", ZVRNewsGenre::CULTURE);
  // The GUID is written in lower case here, while the template has capitals: the lookup ignores
  // case, and the made news keeps the spelling of the template.
  const auto trigger =
      Made<Trigger>(u"TriggerNews", DataOf({{u"news", u"news-followup"}, {u"_name", u"next"}}));
  ASSERT_NE(trigger, nullptr);
  EXPECT_EQ(trigger->ToString(), u"TGameModifier_TriggerNews (next)");
  const int64_t start = Now();

  EXPECT_EQ(trigger->RunFunc(nullptr), 1);
  const auto news = collection.GetByGUID(u"News-Followup-instance1");
  ASSERT_NE(news, nullptr);
  // No time was given, so the default rule 1 with 8 and 16 applies: a moment between 8 and 16
  // hours from now, counted in seconds.
  EXPECT_GE(news->happenedTime, start + 8 * 3600);
  EXPECT_LE(news->happenedTime, start + 16 * 3600);
  // A news whose time lies ahead is listed as upcoming in its genre, and the scheduling raises the
  // news number by one.
  EXPECT_EQ(collection.GetUpcomingNewsList(ZVRNewsGenre::CULTURE).size(), 1u);
  EXPECT_EQ(collection.nextNewsNumber, 1);
}

TEST_F(GameModifierNewsTest, ATriggerSchedulesAnExistingNewsAndRunsNoEffects) {
  auto news = AddNews(u"news-existing");
  news->effects->AddEntry(u"happen", TGameModifierManager::CreateAndInit(
                                         u"ModifyNewsAvailability", DataOf({{u"news", u"news-existing"}})));
  const auto trigger =
      Made<Trigger>(u"TriggerNews", DataOf({{u"news", u"NEWS-EXISTING"}, {u"time", u"1,0"}}));
  EXPECT_EQ(trigger->RunFunc(nullptr), 1);
  // Rule 1 with the single value 0 uses it as both ends of the range, so the time is the present
  // one and the news goes straight into the history.
  EXPECT_EQ(news->happenedTime, Now()) << "zero hours from now";
  EXPECT_EQ(collection.GetNewsHistory(-1), (TNewsEventCollection::NewsEvents{news}));
  EXPECT_TRUE(news->IsAvailable()) << "its own happen effect did not run";
}

TEST_F(GameModifierNewsTest, ATimeRuleSeesTheValuesTheDataGaveInTheDatabaseAndInATrigger) {
  TWorldTime& clock = GetWorldTime();
  // A game year has 12 days, so this is day 1985 * 12 + 2 = 23822. The fixed clock makes the
  // relative rules 1 to 3 predictable.
  clock.SetTimeGone(clock.MakeTime(1985, 2, 10, 30, 0));  // day 23822, a Tuesday
  const int64_t now = Now();
  constexpr int32_t X = -1000000;  // a missing begin of an exact date: far before year 0
  // With year 0 the day is the running day count, so 23823 means tomorrow.
  auto at = [&](int32_t day, int32_t hour) {
    return static_cast<int64_t>(clock.MakeTime(0, day, hour, 0, 0));
  };
  // Rules 4 and 5 name a month and a day in it, which needs the real calendar. Rules 6 and 7 name
  // a day of the game year and use MakeTime in the helper below.
  auto realDate = [&](int32_t month, int32_t day, int32_t hour, int32_t minute) {
    return static_cast<int64_t>(clock.MakeRealTime(1990, month, day, hour, minute, 0));
  };
  auto gameDate = [&](int32_t day, int32_t hour, int32_t minute) {
    return static_cast<int64_t>(clock.MakeTime(1990, day, hour, minute, 0));
  };
  // Each range in the table begins and ends at the same value or leaves its end out, so that no
  // result depends on a draw. A missing end takes the value of its begin: "1,5" equals "1,5,5".
  // Rules 1 to 3 give -1 when a value they need is absent, as in "2,1", which lacks the hour.
  // "3,3,20" asks for weekday 3 counted from Monday as 0, so from Tuesday 23822 it lands on
  // Thursday 23824 at 20:00.
  struct Case {
    const char16_t* time;  // the rule, then its values
    int64_t expected;
  };
  // clang-format off
  const Case cases[] = {
      {u"1",                                    -1},
      {u"1,5",                                  now + 5 * 3600},
      {u"1,5,5",                                now + 5 * 3600},
      {u"2,1",                                  -1},
      {u"2,1,10",                               at(23823, 10)},
      {u"2,1,1,10",                             at(23823, 10)},
      {u"2,1,1,10,10",                          at(23823, 10)},
      {u"3,3",                                  -1},
      {u"3,3,20",                               at(23824, 20)},
      {u"3,3,20,20",                            at(23824, 20)},
      {u"4,1990",                               realDate(X, X, X, X)},
      {u"4,1990,3",                             realDate(3, X, X, X)},
      {u"4,1990,3,5",                           realDate(3, 5, X, X)},
      {u"4,1990,3,5,10",                        realDate(3, 5, 10, X)},
      {u"4,1990,3,5,10,30",                     realDate(3, 5, 10, 30)},
      {u"5,1990",                               realDate(X, X, X, X)},
      {u"5,1990,1990",                          realDate(X, X, X, X)},
      {u"5,1990,1990,3",                        realDate(3, X, X, X)},
      {u"5,1990,1990,3,3",                      realDate(3, X, X, X)},
      {u"5,1990,1990,3,3,5",                    realDate(3, 5, X, X)},
      {u"5,1990,1990,3,3,5,5",                  realDate(3, 5, X, X)},
      {u"5,1990,1990,3,3,5,5,10",               realDate(3, 5, 10, X)},
      {u"5,1990,1990,3,3,5,5,10,10",            realDate(3, 5, 10, X)},
      // The database reads at most eight values: the minute pair is left out.
      {u"5,1990,1990,3,3,5,5,10,10,30",         realDate(3, 5, 10, X)},
      {u"5,1990,1990,3,3,5,5,10,10,30,30",      realDate(3, 5, 10, X)},
      {u"6,1990",                               gameDate(X, X, X)},
      {u"6,1990,2",                             gameDate(2, X, X)},
      {u"6,1990,2,10",                          gameDate(2, 10, X)},
      {u"6,1990,2,10,30",                       gameDate(2, 10, 30)},
      {u"7,1990",                               gameDate(X, X, X)},
      {u"7,1990,1990",                          gameDate(X, X, X)},
      {u"7,1990,1990,5",                        gameDate(5, X, X)},
      {u"7,1990,1990,5,5",                      gameDate(5, X, X)},
      {u"7,1990,1990,5,5,10",                   gameDate(5, 10, X)},
      {u"7,1990,1990,5,5,10,10",                gameDate(5, 10, X)},
      {u"7,1990,1990,5,5,10,10,30",             gameDate(5, 10, 30)},
      {u"7,1990,1990,5,5,10,10,30,30",          gameDate(5, 10, 30)},
  };
  // clang-format on

  // The database: one news per case.
  std::string xml = "<zvrdb><version value=\"3\"/><allnews>";
  // The position in the table becomes the id, n0, n1 and so on, and the loop below finds each
  // template again by the same number.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    xml += "<news id=\"n" + std::to_string(i) +
           "\"><title><en>t</en></title><data genre=\"0\" happen_time=\"" + ToUtf8(cases[i].time) +
           "\"/></news>";
  }
  seams.files->SetFile(u"db/news.xml", xml + "</allnews></zvrdb>");
  // The module is set up before a loader is made, the same order that the fixture of the loader's
  // tests keeps.
  InitModuleDatabaseLoader();
  std::make_shared<TDatabaseLoader>()->Load(u"db/news.xml");

  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(ToUtf8(c.time));
    const auto newsTemplate = GetNewsEventTemplateCollection().GetByGUID(u"n" + IntToText(int64_t(i)));
    ASSERT_NE(newsTemplate, nullptr);
    EXPECT_EQ(newsTemplate->happenTime, c.expected) << "read from the database";

    // A trigger takes the rule and at most four values.
    const String time = c.time;
    // Four commas mean a rule and four values, which is as much as a trigger keeps.
    // "4,1990,3,5,10" still runs, while "4,1990,3,5,10,30" would lose its minute and is left to
    // the database check.
    if (std::count(time.begin(), time.end(), u',') > 4) continue;
    // A new news for each case, so that a time set by an earlier case cannot pass for the result
    // of this one.
    const auto news = AddNews(u"target" + IntToText(int64_t(i)));
    auto data = TData::Create();
    data->AddString(Value(u"news"), news->GetGUID()).AddString(Value(u"time"), c.time);
    // The run reports 1 even for a rule that lacks a value, such as "1", whose time comes out as
    // -1.
    ASSERT_EQ(Made<Trigger>(u"TriggerNews", data)->RunFunc(nullptr), 1);
    EXPECT_EQ(news->happenedTime, c.expected) << "scheduled by a trigger";
  }
}

TEST_F(GameModifierNewsTest, ATriggerWithAChanceSchedulesOnlyWhenTheDrawAllowsIt) {
  AddNews(u"news-chance");
  struct Case {
    int32_t probability;
    int32_t draw;
    bool scheduled;
  };
  // The draw goes from 0 to 100 and the trigger runs when it is not above the probability: 30
  // passes at 30 and stops at 31. A probability of 0 therefore still runs on a draw of 0.
  const Case cases[] = {{0, 0, true}, {0, 1, false}, {30, 30, true}, {30, 31, false}, {99, 100, false}};
  for (const Case& c : cases) {
    const auto trigger = Made<Trigger>(u"TriggerNews", DataOf({{u"news", u"news-chance"}}));
    trigger->triggerProbability = c.probability;
    // The seed is chosen so that the next draw from 0 to 100 gives this number. It has to come
    // right before the run, since any draw in between would use it up.
    SeedForNextDraw(0, 100, c.draw);
    EXPECT_EQ(trigger->RunFunc(nullptr), c.scheduled ? 1 : 0) << c.probability << " drawing " << c.draw;
  }
  const auto always = Made<Trigger>(u"TriggerNews", DataOf({{u"news", u"news-chance"}, {u"time", u"1,3"}}));
  // The first number after seed 1 is noted, then the seed is set again. If the run took a draw,
  // the number read after it would be the second one. The time "1,3" is a single point and needs
  // no draw either.
  SeedRand(1);
  const int32_t next = RandRange(0, 1000);
  SeedRand(1);
  EXPECT_EQ(always->RunFunc(nullptr), 1);
  EXPECT_EQ(RandRange(0, 1000), next) << "100 % draws nothing";
}

TEST_F(GameModifierNewsTest, TriggersOfMissingOrUnavailableNewsLogAndDoNothing) {
  AddTemplate(u"news-template-off")->available = 0;
  // The news exists but is switched off, so it is found and still refused, which gives another
  // line than an unknown GUID.
  AddNews(u"news-off")->SetBroadcastFlag(SourceFlag::NOT_AVAILABLE, true);
  struct Case {
    const char16_t* guid;
    const char16_t* line;
  };
  const Case cases[] = {
      {u"news-unknown",
       u"ERR      | TGAMEMODIFIERNEWS_TRIGGERNEWS: cannot find news to trigger: news-unknown"},
      {u"news-template-off", u"news template to trigger not available (yet): news-template-off"},
      {u"news-off", u"news to trigger not available (yet): news-off"},
  };
  for (const Case& c : cases) {
    const auto trigger = Made<Trigger>(u"TriggerNews", DataOf({{u"news", c.guid}}));
    EXPECT_EQ(trigger->RunFunc(nullptr), 0) << ToUtf8(c.guid);
    EXPECT_EQ(ConsoleLinesWith(c.line).size(), 1u) << ToUtf8(c.guid);
  }
  // The one news left is news-off, which the test added itself. The switched-off template was not
  // turned into a news.
  EXPECT_EQ(collection.allNewsEvents->Count(), 1) << "no news was made";
  EXPECT_EQ(collection.nextNewsNumber, 0) << "nothing was scheduled";
}

TEST_F(GameModifierNewsTest, AHappeningNewsTriggersItsFollowUp) {
  // The news made from this template takes over the type, which is why it appears in the list of
  // following news at the end.
  AddTemplate(u"news-second", ZVRNewsGenre::SPORT)->newsType = ZVRNewsType::FollowingNews;
  const auto first = AddTemplate(u"news-first", ZVRNewsGenre::SPORT);
  auto effect = DataOf(
      {{u"type", u"TriggerNews"}, {u"trigger", u"happen"}, {u"news", u"news-second"}, {u"time", u"1,2,2"}});
  ASSERT_TRUE(first->AddEffectByData(effect));

  const auto news = collection.CreateRandomAvailable(ZVRNewsGenre::SPORT);
  ASSERT_NE(news, nullptr);
  collection.Add(news);
  news->doHappen();
  const auto followUp = collection.GetByGUID(u"news-second-instance1");
  ASSERT_NE(followUp, nullptr);
  // The time "1,2,2" is a range from two to two hours, so the moment is exact: 2 * 3600 seconds
  // after now.
  EXPECT_EQ(followUp->happenedTime, Now() + 2 * 3600);
  EXPECT_EQ(collection.GetFollowingNewsList(ZVRNewsGenre::SPORT),
            (TNewsEventCollection::NewsEvents{followUp}));
}

TEST_F(GameModifierNewsTest, AChoicePicksItsChildrenByTheirWeights) {
  AddNews(u"news-rare");
  AddNews(u"news-common");
  const auto choice = Made<Choice>(u"TriggerNewsChoice", DataOf({{u"choose", u"or"},
                                                                 {u"news1", u"news-rare"},
                                                                 {u"probability1", u"30"},
                                                                 {u"news2", u"news-common"},
                                                                 {u"probability2", u"70"},
                                                                 {u"_name", u"pick"}}));
  ASSERT_NE(choice, nullptr);
  ASSERT_EQ(choice->modifiers.size(), 2u);
  // The chances of the children move into the choice as weights, and the children themselves are
  // set to 100. If they kept their own, the chance would count twice: a child picked with weight
  // 30 would then run only about three times in ten.
  EXPECT_EQ(choice->modifiersProbability, (std::vector<int32_t>{30, 70}));
  EXPECT_EQ(choice->triggerProbability, 100) << "no plain news";
  for (const auto& child : choice->modifiers) {
    EXPECT_EQ(std::static_pointer_cast<Trigger>(child)->triggerProbability, 100)
        << "a picked child always runs";
  }
  EXPECT_EQ(choice->ToString(), u"TGameModifier_TriggerNewsChoice (pick)");

  SeedRand(2024);
  std::map<String, int32_t> picked;
  for (int32_t i = 0; i < 1000; ++i) {
    const int64_t before = collection.nextNewsNumber;
    choice->RunFunc(nullptr);
    // Each scheduling raises the number by one, so a rise of one shows that neither both children
    // nor none ran.
    ASSERT_EQ(collection.nextNewsNumber, before + 1) << "exactly one child ran";
    for (const char16_t* guid : {u"news-rare", u"news-common"}) {
      auto news = collection.GetByGUID(guid);
      if (news->happenedTime == -1) continue;
      ++picked[guid];
      // Clearing the time lets the next round tell which news was picked. Without it, a news
      // picked once would be counted in every later round.
      news->happenedTime = -1;
    }
  }
  // Rolls 0 to 29 pick the first child, 30 to 100 the second: 30 of 101.
  EXPECT_NEAR(picked[u"news-rare"], 297, 45);
  EXPECT_EQ(picked[u"news-rare"] + picked[u"news-common"], 1000);
}

TEST_F(GameModifierNewsTest, AChoiceWithAPlainNewsMakesOnlyItsNumberedChildren) {
  // The plain news does not become a child; here its probability of 40 is the chance of the choice
  // as a whole. "news4" is not reached, because there is no "news3".
  const auto choice = Made<Choice>(u"TriggerNewsChoice", DataOf({{u"news", u"news-plain"},
                                                                 {u"probability", u"40"},
                                                                 {u"news1", u"news-a"},
                                                                 {u"news2", u"news-b"},
                                                                 {u"news4", u"news-d"}}));
  ASSERT_NE(choice, nullptr);
  ASSERT_EQ(choice->modifiers.size(), 2u) << "children end at the first absent index";
  EXPECT_EQ(std::static_pointer_cast<Trigger>(choice->modifiers[1])->triggerNewsGUID, u"news-b");
  EXPECT_EQ(choice->triggerProbability, 40);
  // A numbered child without its own probability gets 100, not the 40 of the plain key.
  EXPECT_EQ(choice->modifiersProbability, (std::vector<int32_t>{100, 100}));
  EXPECT_TRUE(ConsoleLinesWith(u"choices").empty());

  AddNews(u"news-a");
  AddNews(u"news-b");
  // No "choose" entry is given, so the choice works as "and". One draw decides for the whole
  // group: 40 is within the chance and schedules both children, 41 schedules neither.
  for (const auto& [draw, runs] : std::vector<std::pair<int32_t, bool>>{{40, true}, {41, false}}) {
    SeedForNextDraw(0, 100, draw);
    const int64_t before = collection.nextNewsNumber;
    choice->RunFunc(nullptr);
    EXPECT_EQ(collection.nextNewsNumber, before + (runs ? 2 : 0)) << "\"and\" runs both; draw " << draw;
  }
  const auto copy = std::dynamic_pointer_cast<Choice>(choice->Copy());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->triggerProbability, 40);
  EXPECT_EQ(copy->modifiers.size(), 2u);
  // The children are copied too, so a change to a child of the copy does not reach the original.
  EXPECT_NE(copy->modifiers[0], choice->modifiers[0]);
}

TEST_F(GameModifierNewsTest, AvailabilityIsSwitchedAndTakenBack) {
  auto news = AddNews(u"news-switch");
  const auto off = Made<Availability>(u"ModifyNewsAvailability",
                                      DataOf({{u"news", u"news-switch"}, {u"enable", u"false"}}));
  ASSERT_NE(off, nullptr);
  EXPECT_EQ(off->enable, 0);
  // The run gives 0 although it switches the news off, so callers cannot read success from this
  // result. The attribute modifier below gives 1.
  EXPECT_EQ(off->RunFunc(nullptr), 0);
  EXPECT_FALSE(news->IsAvailable());
  // The run stores the state it found, here available, and the undo goes by this value.
  EXPECT_EQ(off->enableBackup, 1);
  off->UndoFunc(nullptr);
  EXPECT_TRUE(news->IsAvailable());

  news->SetBroadcastFlag(SourceFlag::NOT_AVAILABLE, true);
  const auto on = Made<Availability>(u"ModifyNewsAvailability", DataOf({{u"news", u"news-switch"}}));
  EXPECT_EQ(on->enable, 1) << "the default";
  on->RunFunc(nullptr);
  EXPECT_TRUE(news->IsAvailable());
  // The news was off before this run, so the backup is 0 and the undo leaves the news as the run
  // made it.
  EXPECT_EQ(on->enableBackup, 0);
  on->UndoFunc(nullptr);
  EXPECT_TRUE(news->IsAvailable()) << "undo only restores an availability the run took";

  const auto copy = std::dynamic_pointer_cast<Availability>(off->Copy());
  EXPECT_EQ(copy->newsGUID, u"news-switch");
  EXPECT_EQ(copy->enable, 0);
  // The copy takes over the backup as well, so it knows the state from before the original's run.
  EXPECT_EQ(copy->enableBackup, 1);
  EXPECT_EQ(TGameModifierManager::CreateAndInit(u"ModifyNewsAvailability", nullptr), nullptr);
}

TEST_F(GameModifierNewsTest, AvailabilityOfAMissingNewsIsReportedOnTheConsole) {
  // Making the modifier succeeds without the news. Only the run and the undo look for it, and each
  // writes its own line.
  const auto modifier = Made<Availability>(u"ModifyNewsAvailability", DataOf({{u"news", u"news-none"}}));
  modifier->RunFunc(nullptr);
  modifier->UndoFunc(nullptr);
  EXPECT_EQ(seams.console->lines,
            (std::vector<String>{
                u"TGameModifierNews_ModifyAvailability: Run failed, newsEvent \"news-none\" not found.",
                u"TGameModifierNews_ModifyAvailability: Undo failed, newsEvent \"news-none\" not found."}));
}

TEST_F(GameModifierNewsTest, AnAttributeIsSetAndRestored) {
  auto news = AddNews(u"news-attribute");
  struct Case {
    const char16_t* attribute;
    const char16_t* value;
    // Reads the attribute under test from the news. The lambdas in the table capture nothing,
    // which lets them convert to this plain function pointer.
    float (*read)(TNewsEvent&);
    float before;
    float after;
  };
  const Case cases[] = {
      {u"Quality", u"0.8", [](TNewsEvent& n) { return n.GetQualityRaw(); }, 0.5f, 0.8f},
      {u"topicality", u"0.25", [](TNewsEvent& n) { return n.GetTopicality(); }, 1.0f, 0.25f},
  };
  for (const Case& c : cases) {
    news->happenedTime = Now();
    // Made directly and not through the manager, since this class has no registered kind of its
    // own.
    auto attribute = std::make_shared<Attribute>();
    ASSERT_NE(attribute->Init(
                  DataOf({{u"news", u"news-attribute"}, {u"attribute", c.attribute}, {u"value", c.value}})),
              nullptr);
    EXPECT_EQ(attribute->RunFunc(nullptr), 1);
    EXPECT_FLOAT_EQ(c.read(*news), c.after) << ToUtf8(c.attribute);
    // Each case undoes its own change, which leaves the shared news as it was for the next case.
    EXPECT_EQ(attribute->UndoFunc(nullptr), 1);
    EXPECT_FLOAT_EQ(c.read(*news), c.before) << ToUtf8(c.attribute);
    const auto copy = std::dynamic_pointer_cast<Attribute>(attribute->Copy());
    // The attribute name is stored in lower case, so "Quality" and "quality" mean the same, while
    // the value stays the text that was given.
    EXPECT_EQ(copy->attribute, ToLowerText(c.attribute));
    EXPECT_EQ(copy->value, c.value);
    EXPECT_EQ(copy->valueBackup, attribute->valueBackup);
  }
  EXPECT_TRUE(seams.console->lines.empty());
}

TEST_F(GameModifierNewsTest, UnhandledAttributesAndMissingNewsChangeNothing) {
  auto news = AddNews(u"news-attribute");
  auto price = std::make_shared<Attribute>();
  price->Init(DataOf({{u"news", u"news-attribute"}, {u"attribute", u"price"}, {u"value", u"3"}}));
  // The two failures read differently: an unhandled attribute gives empty text, but a missing news
  // gives "0", as shown below.
  EXPECT_EQ(price->ReadNewsEventValue(), u"");
  EXPECT_FALSE(price->WriteNewsEventValue(u"3"));
  auto missing = std::make_shared<Attribute>();
  missing->Init(DataOf({{u"news", u"news-gone"}, {u"attribute", u"quality"}}));
  EXPECT_EQ(missing->RunFunc(nullptr), 0);
  EXPECT_EQ(missing->UndoFunc(nullptr), 0);
  EXPECT_EQ(missing->ReadNewsEventValue(), u"0");
  EXPECT_EQ(std::make_shared<Attribute>()->Init(nullptr), nullptr);
  // The whole log is compared, so count and order matter: one line for the read and one for the
  // write of "price", then one each for run, undo and read of the missing news.
  EXPECT_EQ(seams.console->lines,
            (std::vector<String>{
                u"TGameModifierNews_Attribute: Trying to read unhandled property \"price\".",
                u"TGameModifierNews_Attribute: Trying to set unhandled property \"price\".",
                u"TGameModifierNews_Attribute: Failed to find newsEvent \"news-gone\".",
                u"TGameModifierNews_Attribute: Failed to find newsEvent \"news-gone\".",
                u"TGameModifierNews_Attribute: Failed to find newsEvent \"news-gone\".",
            }));
  EXPECT_FLOAT_EQ(news->GetQualityRaw(), 0.5f);
}

TEST_F(GameModifierNewsTest, ACopiedTriggerKeepsItsFields) {
  const auto trigger = Made<Trigger>(
      u"TriggerNews", DataOf({{u"news", u"a"}, {u"time", u"2,1,3,7,9"}, {u"probability", u"12"}}));
  const auto copy = std::dynamic_pointer_cast<Trigger>(trigger->Copy());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->triggerNewsGUID, u"a");
  EXPECT_EQ(copy->happenTimeType, 2);
  // The leading 2 is the rule, so the four kept values start with the second number.
  EXPECT_EQ(copy->happenTimeData, (std::vector<int32_t>{1, 3, 7, 9}));
  EXPECT_EQ(copy->triggerProbability, 12);
  // The copy has a data object of its own, so an entry changed there later does not show in the
  // original.
  EXPECT_NE(copy->data, trigger->data);
  // No "_name" was given, so the text form falls back to "default".
  EXPECT_EQ(copy->ToString(), u"TGameModifier_TriggerNews (default)");
}
