/*
 * Exercises the achievement task kinds and the money reward against small fake world objects. Most
 * elements are made by type name from a data record. A task is then driven by a direct Update with
 * a chosen time, by a triggered event, or by calling its handler with a hand-built event when the
 * return value matters. The outcome is read back per player through IsCompleted, while the reward
 * is checked in the player's finance book. The last tests cover refused data and copies made
 * through the registered fields.
 */
#include "game/base/achievementkinds.h"

#include "achievementtest.h"
#include "game/base/baseevents.h"
#include "game/base/gameconstants.h"
#include "support/fieldcopy.h"

namespace {

// Adds element creation, clock times and a four-player snapshot to the shared achievement fixture.
class AchievementKindsTest : public AchievementTest {
 protected:
  template <class Kind>
  static std::shared_ptr<Kind> Create(StringView typeName, const std::shared_ptr<TData>& data) {
    // The cast yields null both when nothing was created and when the created element is of
    // another kind, so one null check in a test covers both.
    return std::dynamic_pointer_cast<Kind>(TAchievementCollection::CreateElement(typeName, data));
  }
  static std::shared_ptr<TLocalizedString> Text(StringView text) {
    auto localized = std::make_shared<TLocalizedString>();
    localized->Set(String(text));
    return localized;
  }
  // A time at the hour and minute of the current game day.
  int64_t At(int32_t hour, int32_t minute = 0) const {
    // The day comes from the fixture's clock, so the result stays on the current game day. It is
    // cut to whole seconds like Now().
    return TruncToLong(clock.MakeTime(0, clock.GetDay(), hour, minute, 0));
  }
  // Completed states of players 1 to 4 now.
  std::array<int32_t, 4> Completed(const TAchievementTask& task, int64_t time) const {
    // Index 0 is player 1, so {1, 0, 1, 0} reads as players 1 and 3 completed.
    return {task.IsCompleted(1, time), task.IsCompleted(2, time), task.IsCompleted(3, time),
            task.IsCompleted(4, time)};
  }
};

TEST_F(AchievementKindsTest, ReachAudienceChecksOnlyAtItsHourAndNeedsMoreThanTheMinimum) {
  const auto task = Create<TAchievementTask_ReachAudience>(
      u"task::ReachAudience", Numbers({{u"minAudienceAbsolute", 2500}, {u"checkHour", 20}}));
  ASSERT_NE(task, nullptr);
  // Settings missing from the record stay at -1, which means not set: the check at 20:15 below
  // passes although no minute was given.
  EXPECT_EQ(task->checkMinute, -1);
  EXPECT_EQ(task->minAudienceQuote, -1.0f);
  // Each entry is the absolute audience, then the quote. Player 2's quote of 0.9 must not help,
  // because this task sets just an absolute minimum, and 2500 is not more than 2500.
  audiences[1] = {3000, 0};
  audiences[2] = {2500, 0.9f};
  audiences[3] = {2501, 0};

  // Players 1 and 3 already have enough viewers here, so it is the hour 19 against checkHour 20
  // that holds them back.
  task->Update(At(19, 30));
  EXPECT_EQ(Completed(*task, At(21)), (std::array<int32_t, 4>{0, 0, 0, 0})) << "another hour";
  task->Update(At(20, 15));
  EXPECT_EQ(Completed(*task, At(20, 15)), (std::array<int32_t, 4>{1, 0, 1, 0}))
      << "equal is not enough; player 4 has no audience";

  const auto quote = Create<TAchievementTask_ReachAudience>(
      u"task::ReachAudience",
      Numbers({{u"minAudienceQuote", 0.2}, {u"checkHour", 20}, {u"checkMinute", 5}, {u"limitToGenres", 3}}));
  EXPECT_EQ(quote->limitToGenres, 3) << "read, not used";
  // Exactly 0.2 fails and 0.21 passes, so the quote is compared strictly, like the absolute
  // minimum. Player 3 still has the entry from above, with a quote of 0, and fails too.
  audiences[1] = {0, 0.2f};
  audiences[2] = {0, 0.21f};
  // With checkMinute set, the hour alone no longer suffices: 20:06 is skipped and 20:05 is
  // checked.
  quote->Update(At(20, 6));
  EXPECT_EQ(Completed(*quote, At(20, 6)), (std::array<int32_t, 4>{0, 0, 0, 0})) << "another minute";
  quote->Update(At(20, 5));
  EXPECT_EQ(Completed(*quote, At(20, 5)), (std::array<int32_t, 4>{0, 1, 0, 0}));
}

TEST_F(AchievementKindsTest, ReachBroadcastAreaCompletesTheMapsOwnerAtTheLimit) {
  // One task per limit, both listening to the same event, so each map below is judged once by
  // share and once by reach.
  const auto share = Create<TAchievementTask_ReachBroadcastArea>(u"task::ReachBroadcastArea",
                                                                 Numbers({{u"minReachPercentage", 0.5}}));
  const auto people = Create<TAchievementTask_ReachBroadcastArea>(u"task::ReachBroadcastArea",
                                                                  Numbers({{u"minReachAbsolute", 1000}}));
  ASSERT_TRUE(share && people);
  // Just under both limits: 0.49 against 0.5 and 999 against 1000.
  Trigger(StationMapEvent::kOnRecalculateAudienceSum, FakeMap(1, 999, 0.49f));
  // Exactly at both limits, which is enough here, unlike the audience task with its strict
  // comparison.
  Trigger(StationMapEvent::kOnRecalculateAudienceSum, FakeMap(2, 1000, 0.5f));
  Trigger(StationMapEvent::kOnRecalculateAudienceSum, FakeNews(0, 1));       // no station map
  Trigger(StationMapEvent::kOnRecalculateAudienceSum, FakeMap(0, 5000, 1));  // no player's map
  EXPECT_EQ(Completed(*share, Now()), (std::array<int32_t, 4>{0, 1, 0, 0}));
  EXPECT_EQ(Completed(*people, Now()), (std::array<int32_t, 4>{0, 1, 0, 0}));

  // The handler is called directly from here on, because its return value cannot be seen through
  // Trigger.
  TEventSimple other;
  other._sender = Value(FakeNews(0, 1));
  EXPECT_EQ(share->onRecalculateAudienceSum(other), 0);
  other._sender = Value(FakeMap(2, 5000, 1));
  EXPECT_EQ(share->onRecalculateAudienceSum(other), 0) << "already completed";
  // The return value tells that a map of a still open player was examined, not that the limit was
  // reached, so completion has to be read from IsCompleted.
  other._sender = Value(FakeMap(3, 0, 0));
  EXPECT_EQ(share->onRecalculateAudienceSum(other), 1) << "looked at, not completed";
  EXPECT_EQ(share->IsCompleted(3, Now()), 0);
}

TEST_F(AchievementKindsTest, BroadcastNewsShowChecksOnlyTheSlotsWithRequirements) {
  const auto task = Create<TAchievementTask_BroadcastNewsShow>(u"task::BroadcastNewsShow",
                                                               Numbers({{u"genre2", ZVRNewsGenre::SPORT}}));
  ASSERT_NE(task, nullptr);
  // The keys count slots from 1 and the array from 0, so genre2 lands at index 1. The -1 in the
  // other two marks slots without a genre requirement.
  EXPECT_EQ(task->genre, (std::array<int32_t, 3>{-1, ZVRNewsGenre::SPORT, -1}));
  const auto sport = FakeNews(ZVRNewsGenre::SPORT, 0.5f);
  const auto culture = FakeNews(ZVRNewsGenre::CULTURE, 0.9f);
  // Each row uses its own owner, because one task serves all four rows and a completed player
  // would otherwise carry over into the next row.
  struct Case {
    const char* name;
    int32_t owner;
    std::array<std::shared_ptr<TFakeNews>, 3> news;
    int expected;
  };
  const Case cases[] = {
      {"slots 1 and 3 empty", 1, {nullptr, sport, nullptr}, 1},
      {"slots 1 and 3 of any genre", 2, {culture, sport, culture}, 1},
      {"slot 2 empty", 3, {sport, nullptr, sport}, 0},
      {"slot 2 of another genre", 4, {sport, culture, sport}, 0},
  };
  for (const Case& test : cases) {
    TEventSimple event;
    event._sender = Value(FakeShow(test.owner, test.news));
    // For this task the return value and the completion agree in each row: 1 when the show
    // completed the task, 0 when it did not.
    EXPECT_EQ(task->onNewsShowBeginBroadcasting(event), test.expected) << test.name;
    EXPECT_EQ(task->IsCompleted(test.owner, Now()), test.expected) << test.name;
  }
  TEventSimple other;
  // Player 4 is still open after the last row, so the 0 comes from the sender not being a news
  // show.
  other._sender = Value(FakeMap(4, 0, 0));
  EXPECT_EQ(task->onNewsShowBeginBroadcasting(other), 0);
}

TEST_F(AchievementKindsTest, BroadcastNewsShowHonoursQualityBoundsAndKeywords) {
  // Slot 1 gets quality bounds and slot 3 a keyword, while slot 2 stays free and may be empty.
  // Requirements of different slots must hold together.
  auto data = Numbers({{u"minQuality1", 0.5}, {u"maxQuality1", 0.8}});
  data->AddString(Value(u"keyword3"), u"election");
  const auto task = Create<TAchievementTask_BroadcastNewsShow>(u"task::BroadcastNewsShow", data);
  ASSERT_NE(task, nullptr);
  // Its quality of 0.1 lies below slot 1's minimum but does no harm in slot 3, which has no
  // bounds. The wanted keyword comes second, so the whole list has to be searched.
  const auto election = FakeNews(0, 0.1f, {u"vote", u"election"});
  // The quality belongs to the news in slot 1 and the third news fills slot 3. Both bounds are
  // inclusive: 0.5 and 0.8 pass, 0.49 and 0.81 fail.
  struct Case {
    const char* name;
    float quality;
    std::shared_ptr<TFakeNews> third;
    bool completes;
  };
  // clang-format off
  const Case cases[] = {
      {"at the minimum",      0.5f,  election,             true},
      {"at the maximum",      0.8f,  election,             true},
      {"below the minimum",   0.49f, election,             false},
      {"above the maximum",   0.81f, election,             false},
      {"without the keyword", 0.6f,  FakeNews(0, 1, {u"vote"}), false},
      {"no third news",       0.6f,  nullptr,              false},
  };
  // clang-format on
  for (const Case& test : cases) {
    // Player 2 owns the show in each row, so without the reset the completion from the first row
    // would still stand in the failing ones.
    task->Reset();
    // Goes through the event instead of the handler, so this also depends on the task listening to
    // the news show trigger.
    Trigger(BroadcastEvent::kNewsShowBeginBroadcasting,
            FakeShow(2, {FakeNews(0, test.quality), nullptr, test.third}));
    EXPECT_EQ(task->IsCompleted(2, Now()), test.completes ? 1 : 0) << test.name;
  }
}

TEST_F(AchievementKindsTest, FulfillAchievementsCompletesAPlayerOnceEveryListedAchievementIs) {
  auto& collection = GetAchievementCollection();
  const auto first = std::make_shared<TAchievement>();
  const auto second = std::make_shared<TAchievement>();
  const auto unrelated = std::make_shared<TAchievement>();
  for (const auto& achievement : {first, second, unrelated}) collection.AddAchievement(achievement);
  auto data = TData::Create();
  data->AddString(Value(u"achievementGUID1"), first->GetGUID());
  data->AddString(Value(u"achievementGUID2"), second->GetGUID());
  // Number 3 is missing, so reading ends after the second GUID and this entry is never taken up.
  data->AddString(Value(u"achievementGUID4"), u"after a gap");
  // CreateElement gives null for this kind, so the instance comes from a prototype and is
  // initialized by hand.
  const auto prototype = std::make_shared<TAchievementTask_FulfillAchievements>();
  const auto task = std::dynamic_pointer_cast<TAchievementTask_FulfillAchievements>(
      prototype->CreateNewInstance()->Init(data));
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->achievementGUIDs, (std::vector<String>{first->GetGUID(), second->GetGUID()}));
  EXPECT_EQ(TAchievementCollection::CreateElement(u"task::FulfillAchievements", data), nullptr)
      << "not made by name";

  // Afterwards player 1 has the first and player 2 the second achievement, so neither has the full
  // list. Completing the unrelated one writes no console line, which is why two lines are expected
  // from three completions.
  const int64_t time = Now();
  unrelated->SetCompleted(1, time);
  first->SetCompleted(1, time);
  second->SetCompleted(2, time);
  EXPECT_EQ(Completed(*task, time), (std::array<int32_t, 4>{0, 0, 0, 0}));
  EXPECT_EQ(ConsoleLines(), (std::vector<String>(2, u"on completing an achievement ... and interested")));
  // Player 1 now has both listed achievements. Player 2 still lacks the first.
  second->SetCompleted(1, time);
  EXPECT_EQ(Completed(*task, time), (std::array<int32_t, 4>{1, 0, 0, 0}));

  // The sender is a listed achievement, but the event carries no data and so no completion time,
  // and the handler returns 0.
  TEventSimple noTime;
  noTime._sender = Value(first);
  EXPECT_EQ(task->OnCompleteAchievement(noTime), 0);
  first->SetCompleted(2, time);
  EXPECT_EQ(Completed(*task, time), (std::array<int32_t, 4>{1, 1, 0, 0}));
}

TEST_F(AchievementKindsTest, TitlesShowTheirValues) {
  struct Case {
    const char* name;
    std::shared_ptr<TAchievementBaseType> element;
    const char16_t* title;
    const char16_t* expected;
  };
  // Returns the base type, so tasks and rewards fit into one table and are asked for their title
  // in the same way.
  const auto make = [](const char16_t* kind,
                       std::initializer_list<std::pair<const char16_t*, double>> values) {
    return TAchievementCollection::CreateElement(kind, Numbers(values));
  };
  // Absolute values are grouped with dots (2500 becomes 2.500) and shares become percentages
  // (0.125 becomes 12.5%). When an area task has both limits, the absolute one is shown. Without a
  // value the placeholder stays in the text, and a news slot without a genre reads as unknown.
  const Case cases[] = {
      {"audience", make(u"task::ReachAudience", {{u"minAudienceAbsolute", 2500}}), u"Reach %VALUE% viewers",
       u"Reach 2.500 viewers"},
      {"audience quote", make(u"task::ReachAudience", {{u"minAudienceQuote", 0.25}}), u"A quote of %VALUE%",
       u"A quote of 25%"},
      {"audience without values", make(u"task::ReachAudience", {}), u"Any %VALUE%", u"Any %VALUE%"},
      {"area",
       make(u"task::ReachBroadcastArea", {{u"minReachAbsolute", 1250000}, {u"minReachPercentage", 0.5}}),
       u"%VALUE% people", u"1.250.000 people"},
      {"area share", make(u"task::ReachBroadcastArea", {{u"minReachPercentage", 0.125}}),
       u"%VALUE% of the map", u"12.5% of the map"},
      {"news genres", make(u"task::BroadcastNewsShow", {{u"genre1", 2}, {u"genre3", 5}}),
       u"%GENRE1%, %GENRE2%, %GENRE3%", u"sport, unknown, culture"},
      {"money", make(u"reward::Money", {{u"money", 50000}}), nullptr, u"50.000 €"},
      {"money with a title", make(u"reward::Money", {{u"money", 50000}}), u"A bonus", u"A bonus"},
  };
  for (const Case& test : cases) {
    ASSERT_NE(test.element, nullptr) << test.name;
    // A null title leaves the element untitled. The money reward then shows its amount, while a
    // title of its own replaces the amount.
    if (test.title) test.element->SetTitle(Text(test.title));
    EXPECT_EQ(test.element->GetTitle(), test.expected) << test.name;
  }
}

TEST_F(AchievementKindsTest, TheMoneyRewardBooksGrantedBenefitsInTodaysBook) {
  const auto reward = std::dynamic_pointer_cast<TAchievementReward_Money>(
      TAchievementCollection::CreateReward(u"reward::Money", Numbers({{u"money", 50000}})));
  ASSERT_NE(reward, nullptr);
  EXPECT_EQ(reward->GiveToPlayer(3, Now()), 1);
  // The day argument -1 selects the current day's book.
  const auto today = GetPlayerFinance(3, -1);
  EXPECT_EQ(today->income_granted_benefits, 50000);
  EXPECT_EQ(today->money, 50000);
  // Asserted rather than expected, because the next line reads the last event and needs one to
  // exist.
  ASSERT_EQ(events.Count(PlayerFinanceEvent::kOnChangeMoney), 1);
  EXPECT_EQ(events.Last().data->GetInt(Value(u"playerID")), 3);
  EXPECT_EQ(GetPlayerFinance(1, -1)->money, 0);
  EXPECT_EQ(reward->CustomGiveToPlayer(0), 0) << "no book for player 0";
}

TEST_F(AchievementKindsTest, EveryKindRefusesDataThatIsNoRecord) {
  // A valid object of an unrelated type, so the refusal is tested for a wrong type as well as for
  // null.
  const ObjectPtr notData = FakeNews(0, 0);
  // Built directly instead of by name, since the fulfil task cannot be made by name.
  const std::shared_ptr<TAchievementBaseType> kinds[] = {
      std::make_shared<TAchievementTask_ReachAudience>(),
      std::make_shared<TAchievementTask_ReachBroadcastArea>(),
      std::make_shared<TAchievementTask_BroadcastNewsShow>(),
      std::make_shared<TAchievementTask_FulfillAchievements>(), std::make_shared<TAchievementReward_Money>()};
  for (const auto& kind : kinds) {
    EXPECT_EQ(kind->Init(notData), nullptr) << ToUtf8(kind->Type().Name());
    EXPECT_EQ(kind->Init(nullptr), nullptr) << ToUtf8(kind->Type().Name());
    // An empty record is accepted, and Init hands back the same object. This also shows that the
    // two refusals before did not spoil it.
    EXPECT_EQ(kind->Init(TData::Create()), kind) << ToUtf8(kind->Type().Name());
  }
}

TEST_F(AchievementKindsTest, CopiesThroughTheRegisteredFieldsKeepEveryParameter) {
  // The values differ from each other, so a field copied into the wrong place shows up as well as
  // one that was left out.
  auto audience = std::make_shared<TAchievementTask_ReachAudience>();
  audience->minAudienceAbsolute = 1, audience->minAudienceQuote = 0.5f, audience->limitToGenres = 2;
  audience->limitToFlags = 3, audience->checkHour = 4, audience->checkMinute = 5;
  audience->flags = 6;
  const auto audienceCopy = CopyByFields(audience);
  ASSERT_NE(audienceCopy, nullptr);
  EXPECT_EQ(audienceCopy->minAudienceAbsolute, 1);
  EXPECT_EQ(audienceCopy->minAudienceQuote, 0.5f);
  EXPECT_EQ(audienceCopy->limitToGenres, 2);
  EXPECT_EQ(audienceCopy->limitToFlags, 3);
  EXPECT_EQ(audienceCopy->checkHour, 4);
  EXPECT_EQ(audienceCopy->checkMinute, 5);
  EXPECT_EQ(audienceCopy->flags, 6);
  EXPECT_EQ(audienceCopy->stateSet, audience->stateSet);

  auto show = std::make_shared<TAchievementTask_BroadcastNewsShow>();
  // Each slot has its own value, so a copy that mixes up slots or swaps the two bounds would fail.
  show->genre = {1, 2, 3}, show->minQuality = {0.1f, 0.2f, 0.3f}, show->maxQuality = {0.4f, 0.5f, 0.6f};
  show->keyword = {u"a", u"", u"c"};
  const auto showCopy = CopyByFields(show);
  ASSERT_NE(showCopy, nullptr);
  EXPECT_EQ(showCopy->genre, show->genre);
  EXPECT_EQ(showCopy->minQuality, show->minQuality);
  EXPECT_EQ(showCopy->maxQuality, show->maxQuality);
  EXPECT_EQ(showCopy->keyword, show->keyword);
  EXPECT_TRUE(showCopy->eventListeners.empty()) << "a plain new object listens to nothing";

  auto fulfil = std::make_shared<TAchievementTask_FulfillAchievements>();
  fulfil->achievementGUIDs = {u"x", u"y"};
  EXPECT_EQ(CopyByFields(fulfil)->achievementGUIDs, fulfil->achievementGUIDs);
  auto money = std::make_shared<TAchievementReward_Money>();
  money->money = 777;
  money->gameModifier = std::make_shared<TGameModifierBase>();
  const auto moneyCopy = CopyByFields(money);
  EXPECT_EQ(moneyCopy->money, 777);
  // Compares pointers: the copy shares the modifier object with the original instead of
  // duplicating it.
  EXPECT_EQ(moneyCopy->gameModifier, money->gameModifier);
}

}  // namespace
