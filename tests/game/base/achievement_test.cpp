/*
 * Exercises achievements from a single player's state up to a saved and reloaded collection. The
 * fixture puts tasks, rewards and achievements into the shared collection; a test then sets task
 * states, and collection.Update carries them on to the achievements, which hand out their rewards.
 * Achievements know their tasks and rewards only by GUID and look them up in the collection, so an
 * element must be there before the first lookup. What was announced is read back from recorded
 * events, log lines and console lines, and most times are passed in so that results do not depend
 * on the clock.
 */
#include "game/base/achievement.h"

#include "Qelt/core/persist.h"
#include "Qelt/platform/sharedstate.h"
#include "achievementtest.h"
#include "game/base/baseevents.h"

namespace {

using State = TAchievementStateSet;

// A reward that counts how often it was given, per player.
class TCountingReward : public TAchievementReward {
  ZEVRA_TYPE(TCountingReward, TAchievementReward)
  std::array<int, 5> given{};
  int32_t CustomGiveToPlayer(int32_t playerID) override {
    // The count is indexed by the player's id itself, so entry 0 stays unused for players 1 to 4.
    // In rewardGiven player 1 has entry 0 instead. An id beyond the array makes at() throw rather
    // than write outside it.
    ++given.at(static_cast<std::size_t>(playerID));
    return 1;
  }
};

class AchievementElementsTest : public AchievementTest {
 protected:
  AchievementElementsTest() {
    RegisterType<TCountingReward>();
    // The events must be listened to before an element changes its state, because the tests count
    // what was recorded, not what happened earlier.
    events.Listen(AchievementEvent::kOnComplete)
        .Listen(AchievementEvent::kOnFail)
        .Listen(AchievementTaskEvent::kOnComplete)
        .Listen(AchievementTaskEvent::kOnFail)
        .Listen(AchievementRewardEvent::kOnBeginGiveToPlayer)
        .Listen(AchievementRewardEvent::kOnGiveToPlayer);
  }

  // This reference is bound once, when the fixture is built. It keeps meaning the same collection
  // even after a test puts another one into the instance slot.
  TAchievementCollection& collection = GetAchievementCollection();

  std::shared_ptr<TAchievementTask> AddTask() {
    auto task = std::make_shared<TAchievementTask>();
    collection.AddTask(task);
    return task;
  }
  std::shared_ptr<TCountingReward> AddReward() {
    auto reward = std::make_shared<TCountingReward>();
    collection.AddReward(reward);
    return reward;
  }
  // Only the GUIDs are handed over, not the objects. A task or reward may therefore join the
  // collection later, as long as it is there when the achievement first resolves its list.
  std::shared_ptr<TAchievement> AddAchievement(
      const std::vector<std::shared_ptr<TAchievementTask>>& tasks,
      const std::vector<std::shared_ptr<TAchievementReward>>& rewards = {}) {
    auto achievement = std::make_shared<TAchievement>();
    for (const auto& task : tasks) achievement->AddTask(task->GetGUID());
    for (const auto& reward : rewards) achievement->AddReward(reward->GetGUID());
    collection.AddAchievement(achievement);
    return achievement;
  }
  // Being static, it can be called from the lambda in the sorting test, which captures nothing.
  static std::shared_ptr<TLocalizedString> Text(StringView text) {
    auto localized = std::make_shared<TLocalizedString>();
    localized->Set(String(text));
    return localized;
  }
};

// State sets ---------------------------------------------------------------------------------------

TEST_F(AchievementElementsTest, AStateIsVisibleFromTheTimeItWasSet) {
  State states;
  states.SetState(2, 1000, true);
  // The state is stored with its time, and a question about an earlier moment is answered with
  // unknown: 999 lies before 1000, while 1000 itself already counts.
  EXPECT_EQ(states.GetState(2, 999), State::STATE_UNKNOWN);
  EXPECT_EQ(states.GetState(2, 1000), State::STATE_COMPLETED);
  EXPECT_EQ(states.IsCompleted(2, 5000), 1);
  EXPECT_EQ(states.GetState(1, 5000), State::STATE_UNKNOWN);

  // The fraction is cut off, so 999.5 still asks for second 999, one short of the state's 1000.
  clock.SetTimeGone(999.5);
  EXPECT_EQ(states.IsCompleted(2, 0), 0) << "time 0 asks for now, second 999";
  clock.SetTimeGone(1000);
  EXPECT_EQ(states.IsCompleted(2, 0), 1);

  // A player has room for one state and one time. Failing at 2000 overwrites the completion of
  // 1000, so a question about 1500 finds nothing, although the player had completed by then.
  states.SetState(2, 2000, false);
  EXPECT_EQ(states.IsFailed(2, 2000), 1);
  EXPECT_EQ(states.GetState(2, 1500), State::STATE_UNKNOWN) << "the later state replaced the earlier";
}

TEST_F(AchievementElementsTest, EntryZeroStandsForAllPlayersAndBadIndexesAreClamped) {
  State all;
  all.SetState(0, 10, true);
  // Setting entry 0 writes the state and the time into all five entries at once.
  EXPECT_EQ(all.state, (std::array<int32_t, 5>{1, 1, 1, 1, 1}));
  EXPECT_EQ(all.stateTime, (std::array<int64_t, 5>{10, 10, 10, 10, 10}));
  EXPECT_EQ(all.GetState(0, 10), State::STATE_COMPLETED);
  // Changing one player recomputes entry 0. Players 1, 2 and 4 are completed and 3 has failed, so
  // there is no common state left to report.
  all.SetState(3, 20, false);
  EXPECT_EQ(all.GetState(0, 20), State::STATE_UNKNOWN) << "a mix of completed and failed";
  all.SetState(-2, 30, false);  // counts as 0
  EXPECT_EQ(all.GetState(0, 30), State::STATE_FAILED);
  EXPECT_EQ(all.GetState(-1, 30), State::STATE_FAILED);

  State each;
  // Once all four players agree, state[0] reads completed, yet GetState(0, 10) still answers
  // unknown. Code that asks about all players must not take state[0] alone for the answer.
  for (int32_t player = 1; player <= 4; ++player) each.SetState(player, 10, true);
  EXPECT_EQ(each.GetState(0, 10), State::STATE_UNKNOWN) << "entry 0 itself was never set";
  EXPECT_EQ(each.state[0], State::STATE_COMPLETED) << "but it was recomputed";

  // The two ends are treated differently: an index below 0 becomes 0 and so touches everyone,
  // while one above 4 is dropped when setting and reads as 0.
  each.SetState(5, 10, false);  // ignored
  each.stateChanged[1] = 2;
  EXPECT_EQ(each.GetState(5, 10), 0);
  EXPECT_EQ(each.GetStateChanged(7), 0);
  EXPECT_EQ(each.GetStateChanged(1), 2);
  EXPECT_TRUE(each.IsStateChanged(1));
  EXPECT_EQ(each.GetStates(), (std::array<int32_t, 5>{1, 1, 1, 1, 1}));
  // Initialize clears the change marks too, and it sets the times to -1 rather than 0.
  each.Initialize();
  EXPECT_EQ(each.GetStates(), (std::array<int32_t, 5>{}));
  EXPECT_EQ(each.stateTime[3], -1);
  EXPECT_EQ(each.GetStateChanged(1), 0);
}

// Achievements -------------------------------------------------------------------------------------

TEST_F(AchievementElementsTest, AnAchievementCompletesWhenItsLastTaskDoesAndRewardsOnce) {
  const auto first = AddTask();
  const auto second = AddTask();
  const auto money = AddReward();
  const auto other = AddReward();
  const auto achievement = AddAchievement({first, second}, {money, other});
  const int64_t time = Now();

  first->SetCompleted(2, time);
  // One of two tasks is done, so the update must neither complete the achievement nor pay
  // anything.
  collection.Update(time);
  EXPECT_EQ(achievement->IsCompleted(2, time), 0);
  EXPECT_EQ(events.Count(AchievementEvent::kOnComplete), 0);
  EXPECT_EQ(money->given[2], 0);

  second->SetCompleted(2, time);
  // Cleared after the second task is set and before the update, so that the counts below cover the
  // update alone.
  events.Clear();
  collection.Update(time);
  EXPECT_EQ(achievement->IsCompleted(2, time), 1);
  EXPECT_EQ(achievement->IsCompleted(1, time), 0);
  ASSERT_EQ(events.Count(AchievementEvent::kOnComplete), 1);
  // Task and reward events were recorded as well, so the loop passes over everything except the
  // achievement's own event.
  for (const auto& event : events.Events()) {
    if (event.trigger != u"achievement.oncomplete") continue;
    EXPECT_EQ(event.sender.As<TAchievement>(), achievement);
    EXPECT_EQ(event.data->GetInt(Value(u"playerID")), 2);
    EXPECT_EQ(event.data->GetLong(Value(u"time")), time);
  }
  // Both arrays speak of player 2: given has the player's id as index, so entry 2 is raised, while
  // rewardGiven starts with player 1 and holds the time in entry 1.
  EXPECT_EQ(money->given, (std::array<int, 5>{0, 0, 1, 0, 0}));
  EXPECT_EQ(other->given, (std::array<int, 5>{0, 0, 1, 0, 0}));
  EXPECT_EQ(money->rewardGiven[1], time);
  EXPECT_EQ(events.Count(AchievementRewardEvent::kOnGiveToPlayer), 2);

  events.Clear();
  // The tasks are still completed at both updates. The achievement must notice that it is
  // completed already, or each update would pay the rewards again.
  collection.Update(time);
  collection.Update(time + 60);
  EXPECT_EQ(events.Count(AchievementEvent::kOnComplete), 0);
  EXPECT_EQ(events.Count(AchievementRewardEvent::kOnGiveToPlayer), 0);
  EXPECT_EQ(money->given[2], 1);
}

TEST_F(AchievementElementsTest, OnlyAnAchievementThatCanFailFailsAndItGivesNoRewards) {
  const auto first = AddTask();
  const auto second = AddTask();
  const auto reward = AddReward();
  const auto canFail = AddAchievement({first, second}, {reward});
  // Both achievements share the same tasks and the same reward, so the flag removed below is the
  // only difference between them.
  const auto cannotFail = AddAchievement({first, second}, {reward});
  cannotFail->SetFlag(TAchievement::FLAG_CANFAIL, false);
  const int64_t time = Now();
  EXPECT_TRUE(canFail->CanFail()) << "new achievements can fail";

  first->SetFailed(1, time);
  collection.Update(time);
  EXPECT_EQ(canFail->IsFailed(1, time), 0) << "one task is not all";

  second->SetFailed(1, time);
  collection.Update(time);
  EXPECT_EQ(canFail->IsFailed(1, time), 1);
  EXPECT_EQ(cannotFail->IsFailed(1, time), 0);
  // With the flag off the state is left unknown instead of failed, so this achievement stays open.
  EXPECT_EQ(cannotFail->stateSet->GetState(1, time), State::STATE_UNKNOWN);
  EXPECT_EQ(events.Count(AchievementEvent::kOnFail), 1);
  EXPECT_EQ(reward->given[1], 0);

  events.Clear();
  collection.Update(time);
  EXPECT_EQ(events.Count(AchievementEvent::kOnFail), 0) << "already failed";
  // Setting a state that is already held returns 0 and changes nothing unless the third argument
  // forces it.
  EXPECT_EQ(canFail->SetFailed(1, time), 0);
  EXPECT_EQ(canFail->SetFailed(1, time, true), 1) << "forced";
  // Failed is not final. A later completion is accepted and pays the reward, which is why the
  // count moves from 0 to 1 only here.
  EXPECT_EQ(canFail->SetCompleted(1, time), 1);
  EXPECT_EQ(reward->given[1], 1) << "completing after failing still rewards";
}

TEST_F(AchievementElementsTest, ATaskGuidThatDoesNotResolveKeepsTheAchievementOpen) {
  const auto task = AddTask();
  auto achievement = AddAchievement({task});
  achievement->AddTask(u"task-that-is-nowhere");
  const int64_t time = Now();
  task->SetCompleted(0, time);
  collection.Update(time);
  // The resolved list holds just the one task that was found, and that task is done for everybody.
  // The achievement must still stay open, so completion cannot be judged by the resolved list
  // alone.
  EXPECT_EQ(achievement->GetTasks().size(), 1u);
  for (int32_t player = 1; player <= 4; ++player) EXPECT_EQ(achievement->IsCompleted(player, time), 0);

  // A plain "every task is done" test is true for an empty list, so an achievement without tasks
  // needs to be kept open explicitly.
  auto withoutTasks = AddAchievement({});
  collection.Update(time);
  EXPECT_EQ(withoutTasks->IsCompleted(1, time), 0);
}

TEST_F(AchievementElementsTest, GuidListsResolveOnFirstUseAndAgainAfterEveryChange) {
  const auto first = AddTask();
  const auto second = AddTask();
  auto achievement = AddAchievement({first, second});
  // Adding a GUID that is already listed changes nothing: the list stays at two entries in their
  // first order.
  achievement->AddTask(first->GetGUID()).AddTask(u"");
  EXPECT_EQ(achievement->taskGUIDs, (std::vector<String>{first->GetGUID(), second->GetGUID()}));
  EXPECT_EQ(achievement->GetTasks(), (std::vector<std::shared_ptr<TAchievementTask>>{first, second}));
  EXPECT_EQ(achievement->GetTask(second->GetGUID()), second);
  EXPECT_EQ(achievement->GetTask(u"", 0), first);
  // Positions count from 0, so with two tasks position 2 is past the end and gives null instead of
  // failing.
  EXPECT_EQ(achievement->GetTask(u"", 2), nullptr);
  EXPECT_EQ(achievement->GetTask(u"unknown"), nullptr);
  // A task object takes precedence over the GUID beside it; the GUID decides only when the object
  // is null.
  EXPECT_EQ(achievement->GetTaskIndex(second, u"ignored"), 1);
  EXPECT_EQ(achievement->GetTaskIndex(nullptr, first->GetGUID()), 0);
  EXPECT_FALSE(achievement->HasTask(nullptr, u"unknown"));

  // The replacement has the GUID of the second task and takes its place in the collection. The
  // achievement goes on using the list it resolved earlier and so still returns the old object.
  const auto replacement = std::make_shared<TAchievementTask>();
  replacement->SetGUID(second->GetGUID());
  collection.AddTask(replacement);
  EXPECT_EQ(achievement->GetTask(u"", 1), second) << "kept until a change";

  // Removing the first task changes the GUID list, which discards the resolved one. The next
  // GetTasks looks up the remaining GUID again and now finds the replacement.
  achievement->RemoveTask(first, u"");
  EXPECT_EQ(achievement->taskGUIDs, (std::vector<String>{second->GetGUID()}));
  EXPECT_EQ(achievement->GetTasks(), (std::vector<std::shared_ptr<TAchievementTask>>{replacement}));
  achievement->RemoveTask(nullptr, u"unknown");
  EXPECT_EQ(achievement->taskGUIDs.size(), 1u);

  const auto reward = AddReward();
  // Rewards follow the same rules as tasks: a repeated GUID is kept once, and a removal by GUID
  // works with a null object.
  achievement->AddReward(reward->GetGUID()).AddReward(reward->GetGUID());
  EXPECT_EQ(achievement->rewardGUIDs.size(), 1u);
  EXPECT_EQ(achievement->GetReward(reward->GetGUID()), reward);
  EXPECT_TRUE(achievement->HasReward(reward, u""));
  achievement->RemoveReward(nullptr, reward->GetGUID());
  EXPECT_TRUE(achievement->GetRewards().empty());
}

TEST_F(AchievementElementsTest, TheCollectionKeepsEachKindApart) {
  const auto task = std::make_shared<TAchievementTask>();
  const auto achievement = std::make_shared<TAchievement>();
  // Adding to the wrong kind is refused with 0 rather than by an exception, and null is refused in
  // the same way, so callers have to look at the result.
  EXPECT_EQ(collection.AddAchievement(task), 0);
  EXPECT_EQ(collection.AddReward(achievement), 0);
  EXPECT_EQ(collection.AddAchievement(nullptr), 0);
  EXPECT_EQ(collection.AddTask(task), 1);
  EXPECT_EQ(collection.AddAchievement(achievement), 1);
  EXPECT_EQ(collection.GetTask(task->GetGUID()), task);
  // Each kind is looked up apart, so a GUID that belongs to a task is not found among the
  // achievements.
  EXPECT_EQ(collection.GetAchievement(task->GetGUID()), nullptr);
  EXPECT_EQ(collection.GetAchievement(achievement->GetGUID()), achievement);
  EXPECT_EQ(achievement->GetGUID(), u"gameachievement-" + IntToText(achievement->id));
  EXPECT_EQ(task->GetGUID(), u"achievementbasetype-" + IntToText(task->id));

  EXPECT_EQ(collection.RemoveAchievementByGuid(achievement->GetGUID()), 1);
  EXPECT_EQ(collection.RemoveTask(task), 1);
  // The first removal returned 1; the task is no longer there for the second, which returns 0 and
  // is harmless.
  EXPECT_EQ(collection.RemoveTask(task), 0);
  EXPECT_EQ(collection.GetTask(task->GetGUID()), nullptr);
  collection.AddTask(task);
  collection.Initialize();
  EXPECT_EQ(collection.tasks->GetCount(), 0);
}

TEST_F(AchievementElementsTest, ResetReturnsEveryElementToItsStart) {
  const auto task = AddTask();
  const auto reward = AddReward();
  const auto achievement = AddAchievement({task}, {reward});
  // The limit counts from the creation time and its last second is included: 5 + 100 = 105 is
  // within the limit, 106 is not.
  task->timeCreated = 5, task->timeLimit = 100;
  // Index 0 completes the task for everyone, which is why the achievement can be asked about
  // player 3 afterwards.
  task->SetCompleted(0, 10);
  collection.Update(10);
  ASSERT_EQ(achievement->IsCompleted(3, 10), 1);
  EXPECT_TRUE(task->HasTimeLimit());
  EXPECT_TRUE(task->IsWithinTimeLimit(105));
  EXPECT_FALSE(task->IsWithinTimeLimit(106));

  collection.Reset();
  EXPECT_EQ(achievement->IsCompleted(3, 10), 0);
  EXPECT_EQ(task->IsCompleted(3, 10), 0);
  // A limit of -1 means none, and a task without a limit is within it at any time.
  EXPECT_EQ(task->timeLimit, -1);
  EXPECT_FALSE(task->HasTimeLimit());
  EXPECT_TRUE(task->IsWithinTimeLimit(1000000));
  EXPECT_EQ(reward->rewardGiven, (std::array<int64_t, 4>{-1, -1, -1, -1}));
}

// Rewards ------------------------------------------------------------------------------------------

// A modifier that counts its runs and keeps the parameters of the last.
class TCountingModifier : public TGameModifierBase {
  ZEVRA_TYPE(TCountingModifier, TGameModifierBase)
  int runs = 0;
  int32_t RunFunc(const std::shared_ptr<TData>&) override { return ++runs; }
};

TEST_F(AchievementElementsTest, AOneTimeRewardIsGivenOnceAndOthersAgain) {
  const auto once = AddReward();
  once->SetFlag(TAchievementReward::FLAG_ONETIMEREWARD, true);
  const auto again = AddReward();
  EXPECT_EQ(once->GiveToPlayer(1, 50), 1);
  // Once-only applies to each player separately. The refused second try leaves the recorded time
  // at 50, and player 2 can still receive the reward.
  EXPECT_EQ(once->GiveToPlayer(1, 60), 0);
  EXPECT_EQ(once->rewardGiven[0], 50);
  EXPECT_EQ(once->GiveToPlayer(2, 60), 1) << "another player";
  EXPECT_EQ(again->GiveToPlayer(1, 50), 1);
  EXPECT_EQ(again->GiveToPlayer(1, 60), 1);
  EXPECT_EQ(again->given[1], 2);
  // A repeatable reward keeps only the time of the latest gift, so 60 has replaced 50.
  EXPECT_EQ(again->rewardGiven[0], 60);
  // Only the ids 1 to 4 are players here. In particular 0 does not stand for all of them, as it
  // does in a state set.
  for (int32_t id : {0, 5, -1}) EXPECT_EQ(again->GiveToPlayer(id, 70), 0) << id;

  // Two gifts of each reward make four. The refused second try and the three bad ids must not
  // announce a gift.
  ASSERT_EQ(events.Count(AchievementRewardEvent::kOnGiveToPlayer), 4);
  EXPECT_EQ(events.Triggers().front(), u"achievementreward.onbegingivetoplayer");
  EXPECT_EQ(events.Last().trigger, u"achievementreward.ongivetoplayer");
  EXPECT_EQ(events.Last().data->GetInt(Value(u"playerID")), 1);
  EXPECT_EQ(events.Last().sender.As<TAchievementReward>(), again);

  EXPECT_EQ(again->OnReward(Numbers({{u"playerID", 4}})), 1);
  // The data names a player but no time, so 0 is recorded. That differs from the -1 of a reward
  // that was not given yet.
  EXPECT_EQ(again->rewardGiven[3], 0);
  EXPECT_EQ(again->OnReward(nullptr), 0);
}

TEST_F(AchievementElementsTest, ARewardRunsItsModifierWhileItIsNotActivated) {
  RegisterType<TCountingModifier>();
  const auto reward = AddReward();
  auto modifier = std::make_shared<TCountingModifier>();
  reward->gameModifier = modifier;
  // The first gift runs the modifier and leaves it activated. The second gift therefore skips the
  // modifier but still reaches player 2.
  reward->GiveToPlayer(1, 10);
  reward->GiveToPlayer(2, 10);
  EXPECT_EQ(modifier->runs, 1) << "an activated modifier does not run again";
  EXPECT_EQ(reward->given[2], 1);
}

// Texts and orderings ------------------------------------------------------------------------------

TEST_F(AchievementElementsTest, DiagnosticTextsListTheTasks) {
  auto achievement = std::make_shared<TAchievement>();
  achievement->SetTitle(Text(u"First steps"));
  EXPECT_EQ(achievement->ToString(),
            u"Achievement \"First steps\" [" + achievement->GetGUID() + u"]\n  Tasks:\n    -/-\n");

  const auto task = AddTask();
  task->SetTitle(Text(u"Reach"));
  task->SetCompleted(2, 100);
  const auto other = AddTask();
  other->SetTitle(Text(u"Cover"));
  // The GUID without a task is counted in the heading, which says 3, but gets no block of its own,
  // so the text lists two tasks.
  achievement->AddTask(task->GetGUID()).AddTask(other->GetGUID()).AddTask(u"missing");
  EXPECT_EQ(achievement->ToString(), u"Achievement \"First steps\" [" + achievement->GetGUID() +
                                         u"]\n  Tasks (3):\n    Task (" + task->GetGUID() +
                                         u")\n      completed: 0=N  1=N  2=Y  3=N  4=N\n    Task (" +
                                         other->GetGUID() + u")\n      completed: 0=N  1=N  2=N  3=N  4=N\n");
  // Without a text of its own, the achievement joins its task titles in list order; a text set
  // later replaces them.
  EXPECT_EQ(achievement->GetText(), u"Reach / Cover");
  achievement->SetText(Text(u"Do it"));
  EXPECT_EQ(achievement->GetText(), u"Do it");
  EXPECT_EQ(TAchievement().GetTitle(), u"");
}

TEST_F(AchievementElementsTest, SortFunctionsOrderByTheirFieldAndFallBack) {
  const auto make = [](const char16_t* guid, int32_t index, int32_t group, int32_t category,
                       const char16_t* title) {
    auto achievement = std::make_shared<TAchievement>();
    achievement->SetGUID(guid);
    achievement->index = index, achievement->group = group, achievement->category = category;
    achievement->SetTitle(Text(title));
    return Value(achievement);
  };
  // The four are built to tie step by step. The titles of b, c and d differ only in case, b and c
  // also share index 1, and a and b share both group and category, so each sort function has to
  // use its fallbacks.
  const Value a = make(u"a", 2, 1, 4, u"Zeta");
  const Value b = make(u"b", 1, 1, 4, u"alpha");
  const Value c = make(u"c", 1, 0, 2, u"ALPHA");
  const Value d = make(u"d", 0, 3, 2, u"Alpha");
  // A null sorts before any achievement. Two nulls compare as 1, not 0, so the result does not
  // treat them as equal.
  const Value none;
  using Sort = int32_t (*)(const Value&, const Value&);
  // A row names one comparison and its expected sign. For "category tie: group", d and c both have
  // category 2, so group 3 against 0 gives 1; for "category tie", b and a agree in category and
  // group, so index 1 against 2 gives -1.
  struct Case {
    const char* name;
    Sort sort;
    Value first, second;
    int32_t expected;
  };
  // clang-format off
  const Case cases[] = {
      {"guid",              &TAchievement::SortByGUID,     a,    b,    -1},
      {"guid, equal",       &TAchievement::SortByGUID,     a,    a,     0},
      {"guid, null second", &TAchievement::SortByGUID,     none, none,  1},
      {"guid, null first",  &TAchievement::SortByGUID,     none, a,    -1},
      {"index",             &TAchievement::SortByIndex,    a,    b,     1},
      {"index tie: guid",   &TAchievement::SortByIndex,    b,    c,    -1},
      {"index, null",       &TAchievement::SortByIndex,    a,    none,  1},
      {"name",              &TAchievement::SortByName,     b,    a,    -1},
      {"name tie: index",   &TAchievement::SortByName,     d,    b,    -1},
      {"name, index: guid", &TAchievement::SortByName,     c,    b,     1},
      {"name, null",        &TAchievement::SortByName,     none, a,    -1},
      {"group",             &TAchievement::SortByGroup,    c,    a,    -1},
      {"group tie: index",  &TAchievement::SortByGroup,    a,    b,     1},
      {"category",          &TAchievement::SortByCategory, a,    c,     1},
      {"category tie",      &TAchievement::SortByCategory, b,    a,    -1},
      {"category tie: group", &TAchievement::SortByCategory, d, c,    1},
      {"category, null",    &TAchievement::SortByCategory, a,    none,  1},
  };
  // clang-format on
  for (const Case& test : cases) EXPECT_EQ(test.sort(test.first, test.second), test.expected) << test.name;

  // Sorting a real list joins the rules: the null goes first, b and c tie at index 1 and are
  // ordered by GUID, and a follows with index 2.
  TList list;
  for (const Value& value : {a, none, c, b}) list.AddLast(value);
  list.Sort(&TAchievement::SortByIndex);
  std::vector<String> order;
  for (const Value& value : list) order.push_back(value ? value.As<TAchievement>()->GUID : u"null");
  EXPECT_EQ(order, (std::vector<String>{u"null", u"b", u"c", u"a"}));
}

// Tasks --------------------------------------------------------------------------------------------

// An area task counting the station-map events it receives.
class TCountingAreaTask : public TAchievementTask_ReachBroadcastArea {
  ZEVRA_TYPE(TCountingAreaTask, TAchievementTask_ReachBroadcastArea)
  int calls = 0;
  // The call is counted and then passed on to the real handler, so the task still reacts to the
  // event while its deliveries are watched.
  int onRecalculateAudienceSum(TEventBase& event) override {
    ++calls;
    return TAchievementTask_ReachBroadcastArea::onRecalculateAudienceSum(event);
  }
};

TEST_F(AchievementElementsTest, ATaskAnnouncesEachChangeOfAPlayerOnce) {
  const auto task = AddTask();
  task->SetCompleted(1, 100);
  task->SetCompleted(3, 100);
  task->Update(100);
  // The second update at the same time must stay silent: two changed players give two events, not
  // four.
  task->Update(100);
  EXPECT_EQ(events.Count(AchievementTaskEvent::kOnComplete), 2);
  EXPECT_EQ(events.Last().data->GetInt(Value(u"playerID")), 3);
  EXPECT_EQ(events.Last().sender.As<TAchievementTask>(), task);
  EXPECT_EQ(ConsoleLines(), (std::vector<String>{u" Task.OnComplete (" + task->GetGUID() + u"): 1",
                                                 u" Task.OnComplete (" + task->GetGUID() + u"): 3"}));
  // The change mark is still there after the announcement, so the mark by itself does not tell
  // whether a change was already announced.
  EXPECT_TRUE(task->isStateChanged(1));
  EXPECT_FALSE(task->isStateChanged(2));

  task->SetFailed(1, 200);
  // The failure belongs to second 200. An update at 150 must neither announce it nor use it up,
  // since the update at 200 still has to do so.
  task->Update(150);
  EXPECT_EQ(events.Count(AchievementTaskEvent::kOnFail), 0) << "not visible at 150";
  task->Update(200);
  task->Update(250);
  EXPECT_EQ(events.Count(AchievementTaskEvent::kOnFail), 1);
  EXPECT_EQ(ConsoleLines().back(), u" Task.OnFail (" + task->GetGUID() + u"): 1");
  EXPECT_EQ(events.Count(AchievementTaskEvent::kOnComplete), 2);
}

// The registry -------------------------------------------------------------------------------------

TEST_F(AchievementElementsTest, ElementsAreMadeByTheirKindsNameInAnyCase) {
  const auto data = TData::Create();
  const auto audience = TAchievementCollection::CreateElement(u"TASK::reachaudience", data);
  EXPECT_NE(std::dynamic_pointer_cast<TAchievementTask_ReachAudience>(audience), nullptr);
  EXPECT_NE(TAchievementCollection::CreateReward(u"reward::Money", data), nullptr);
  // The name is registered, but its element is not a task, so the typed function returns null
  // instead of an object of the wrong kind.
  EXPECT_EQ(TAchievementCollection::CreateTask(u"reward::Money", data), nullptr);
  EXPECT_EQ(TAchievementCollection::CreateReward(u"task::ReachAudience", data), nullptr);
  EXPECT_EQ(TAchievementCollection::CreateElement(u"task::Unknown", data), nullptr);
  EXPECT_EQ(TAchievementCollection::CreateElement(u"task::ReachAudience", nullptr), nullptr)
      << "no data: refused";

  // Registration accepts the plain base classes. It is only the creation that fails, so a new kind
  // has to bring its own initialization to be usable.
  TAchievementCollection::RegisterElement(u"task::Plain", std::make_shared<TAchievementTask>());
  TAchievementCollection::RegisterElement(u"reward::Plain", std::make_shared<TAchievementReward>());
  EXPECT_EQ(TAchievementCollection::CreateElement(u"task::plain", data), nullptr) << "the bases refuse";
  EXPECT_EQ(TAchievementCollection::CreateElement(u"reward::plain", data), nullptr);

  TAchievementCollection::RegisterElement(u"task::Again", std::make_shared<TAchievementTask_ReachAudience>());
  EXPECT_NE(TAchievementCollection::CreateElement(u"task::again", data), nullptr);
  // The reset returns the registry to what the modules registered, so kinds added in one test do
  // not leak into the next.
  ResetSharedState();
  EXPECT_EQ(TAchievementCollection::CreateElement(u"task::again", data), nullptr)
      << "a test's kind is dropped";
  EXPECT_NE(TAchievementCollection::CreateElement(u"task::ReachAudience", data), nullptr)
      << "the modules' stay";
}

TEST_F(AchievementElementsTest, ASavedGameLoadRegistersEachTaskListenerOnce) {
  RegisterType<TCountingAreaTask>();
  auto task = std::make_shared<TCountingAreaTask>();
  task->minReachAbsolute = 100;
  // The task is made directly rather than through CreateTask, so the test lets it listen itself.
  task->RegisterEventListeners();
  collection.AddTask(task);
  const auto second = std::make_shared<TAchievementCollection>();  // registers nothing more
  // Counted after the task and the second collection exist, so any difference later comes from the
  // load events alone.
  const int before = EventManager().GetRegisteredListenersCount();

  // Two loads in a row show that the load pass replaces a task's listener rather than adding
  // another one each time.
  Trigger(SaveGameEvent::kOnLoad, nullptr);
  Trigger(SaveGameEvent::kOnLoad, nullptr);
  EXPECT_EQ(CountLogLinesContaining(u"Savegame loaded - reassigning achievement event listeners"), 2);
  // Both passes write the message, but only the first line shows the function's name in full, so
  // the search with the name finds one line and the search without it finds two.
  EXPECT_EQ(
      CountLogLinesContaining(
          u"SAVE DBG | TACHIEVEMENTCOLLECTION: Savegame loaded - reassigning achievement event listeners"),
      1)
      << "the repeated function is written as blanks";
  EXPECT_EQ(EventManager().GetRegisteredListenersCount(), before);
  EXPECT_EQ(task->eventListeners.size(), 1u);

  Trigger(StationMapEvent::kOnRecalculateAudienceSum, FakeMap(2, 150, 0));
  // A reach of 150 passes the minimum of 100 and completes the task for player 2. The count of 1
  // is the real proof: a leftover listener would have delivered the event more than once.
  EXPECT_EQ(task->calls, 1);
  EXPECT_EQ(task->IsCompleted(2, Now()), 1);
}

TEST_F(AchievementElementsTest, TasksMadeAndDroppedLeaveNothingBehind) {
  const int before = EventManager().GetRegisteredListenersCount();
  // Weak pointers do not keep the tasks alive, so they can show at the end whether anything else
  // still does.
  std::vector<std::weak_ptr<TAchievementTask>> made;
  const auto fulfil = TData::Create();
  fulfil->AddString(Value(u"achievementGUID1"), u"a1");
  for (int round = 0; round < 3; ++round) {
    for (const char16_t* kind : {u"task::ReachBroadcastArea", u"task::BroadcastNewsShow"}) {
      const auto task = TAchievementCollection::CreateTask(kind, TData::Create());
      ASSERT_NE(task, nullptr);
      collection.AddTask(task);
      made.push_back(task);
    }
    const auto fulfilTask = std::make_shared<TAchievementTask_FulfillAchievements>()->CreateNewInstance();
    collection.AddTask(fulfilTask);
    made.push_back(std::static_pointer_cast<TAchievementTask>(fulfilTask));
  }
  // Three rounds with three tasks each make nine tasks, and each contributes exactly one listener.
  EXPECT_EQ(EventManager().GetRegisteredListenersCount(), before + 9);

  // Removed by object, by GUID and by emptying the collection.
  collection.RemoveTask(made[0].lock());
  collection.RemoveTaskByGuid(made[1].lock()->GetGUID());
  collection.RemoveTaskByGuid(made[2].lock()->GetGUID());
  // The first three entries, one of each kind, have been removed, so 9 - 3 = 6 listeners remain.
  // Removing a task must take its listener off the bus whichever way it is removed.
  EXPECT_EQ(EventManager().GetRegisteredListenersCount(), before + 6);
  collection.Initialize();
  EXPECT_EQ(EventManager().GetRegisteredListenersCount(), before);
  // An expired pointer proves that neither the collection nor the event manager holds on to a
  // removed task.
  for (const auto& task : made) EXPECT_TRUE(task.expired());

  // A task dropped without the collection leaves the bus with the next delivery.
  std::weak_ptr<TAchievementTask> dropped =
      TAchievementCollection::CreateTask(u"task::ReachBroadcastArea", nullptr);
  EXPECT_TRUE(dropped.expired()) << "refused by Init: freed at once";
  // The deliveries, one with a map and one with null, must pass without trouble and leave the
  // listener count where it began.
  Trigger(StationMapEvent::kOnRecalculateAudienceSum, FakeMap(1, 0, 0));
  Trigger(StationMapEvent::kOnRecalculateAudienceSum, nullptr);
  EXPECT_EQ(EventManager().GetRegisteredListenersCount(), before);
}

TEST_F(AchievementElementsTest, ASavedCollectionReadsBackWithoutTheResolvedListsAndListeners) {
  InitModulePersist();
  auto data = Numbers({{u"minReachPercentage", 0.5}, {u"minReachAbsolute", 900}});
  const auto task = TAchievementCollection::CreateTask(u"task::ReachBroadcastArea", data);
  task->SetTitle(Text(u"Cover half"));
  task->SetCompleted(4, 77);
  task->timeCreated = 11, task->timeLimit = 22;
  const auto reward = TAchievementCollection::CreateReward(u"reward::Money", Numbers({{u"money", 5000}}));
  reward->rewardGiven[2] = 33;
  reward->SetFlag(TAchievementReward::FLAG_ONETIMEREWARD, true);
  auto achievement = AddAchievement({task}, {reward});
  achievement->index = 3, achievement->group = 4, achievement->category = 8;
  achievement->spriteFinished = u"done", achievement->spriteUnfinished = u"open";
  achievement->stateSet->SetState(1, 55, false);
  // The task and the reward join the collection only after the achievement that names them. This
  // works because nothing is looked up until GetTasks two lines below.
  collection.AddTask(task);
  collection.AddReward(reward);
  // Resolves the list before saving; otherwise the check for an empty list after loading would
  // prove nothing.
  ASSERT_EQ(achievement->GetTasks().size(), 1u);

  const String text = TPersist::Serialize(Value(collection.Self()));
  const auto loaded = TPersist::DeSerialize(Value(text)).As<TAchievementCollection>();
  ASSERT_TRUE(loaded);
  const auto readAchievement = loaded->GetAchievement(achievement->GetGUID());
  // The cast also checks that the saved data brings back the derived class and not merely a plain
  // task.
  const auto readTask =
      std::dynamic_pointer_cast<TAchievementTask_ReachBroadcastArea>(loaded->GetTask(task->GetGUID()));
  const auto readReward =
      std::dynamic_pointer_cast<TAchievementReward_Money>(loaded->GetReward(reward->GetGUID()));
  ASSERT_TRUE(readAchievement && readTask && readReward);
  EXPECT_EQ(readAchievement->taskGUIDs, achievement->taskGUIDs);
  EXPECT_EQ(readAchievement->rewardGUIDs, achievement->rewardGUIDs);
  // Only the GUIDs are saved. The resolved lists have to start empty, so that they are filled with
  // the loaded objects and not with those of the old collection.
  EXPECT_TRUE(readAchievement->_tasks.empty());
  EXPECT_TRUE(readAchievement->_rewards.empty());
  EXPECT_EQ(readAchievement->index, 3);
  EXPECT_EQ(readAchievement->group, 4);
  EXPECT_EQ(readAchievement->category, 8);
  EXPECT_EQ(readAchievement->flags, TAchievement::FLAG_CANFAIL);
  EXPECT_EQ(readAchievement->spriteFinished, u"done");
  EXPECT_EQ(readAchievement->spriteUnfinished, u"open");
  EXPECT_EQ(readAchievement->stateSet->state, achievement->stateSet->state);
  EXPECT_EQ(readAchievement->stateSet->stateTime, achievement->stateSet->stateTime);
  EXPECT_EQ(readTask->GetTitle(), u"Cover half");
  EXPECT_EQ(readTask->minReachPercentage, 0.5f);
  EXPECT_EQ(readTask->minReachAbsolute, 900);
  EXPECT_EQ(readTask->stateSet->stateTime, task->stateSet->stateTime);
  EXPECT_EQ(readTask->timeCreated, 11);
  EXPECT_EQ(readTask->timeLimit, 22);
  // Listeners are not saved either. Until the load event below has run, a loaded task does not
  // react to the station map.
  EXPECT_TRUE(readTask->eventListeners.empty());
  EXPECT_EQ(readReward->money, 5000);
  EXPECT_EQ(readReward->rewardGiven, reward->rewardGiven);
  EXPECT_EQ(readReward->flags, TAchievementReward::FLAG_ONETIMEREWARD);

  // The loaded collection takes the slot; its load pass lets the read task listen.
  const auto original = TAchievementCollection::GetInstance();
  // Emptying the old collection takes its tasks off the bus, so the events below reach only the
  // loaded ones. The pointer keeps that collection alive once the slot is handed over, as the
  // fixture's reference still refers to it.
  original->Initialize();
  InstanceSlot<TAchievementCollection>::Set(loaded);
  // The order matters: the loaded collection must be in the slot before the event is triggered,
  // because the load pass works on the collection found there.
  Trigger(SaveGameEvent::kOnLoad, nullptr);
  EXPECT_EQ(readTask->eventListeners.size(), 1u);
  // The reach of 1000 passes the loaded minimum of 900, so the task completes for player 3, which
  // shows that its values and its listener work again.
  Trigger(StationMapEvent::kOnRecalculateAudienceSum, FakeMap(3, 1000, 0));
  EXPECT_EQ(readTask->IsCompleted(3, Now()), 1);
  // The achievement finds its task by GUID in the collection now in the slot and so gets the
  // loaded task, not the one that was saved.
  EXPECT_EQ(readAchievement->GetTasks(), (std::vector<std::shared_ptr<TAchievementTask>>{readTask}));
}

}  // namespace
