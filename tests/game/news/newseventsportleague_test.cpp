/*
 * Follows a league through its season: finding start times in the weekly slots, planning matches,
 * playing those that are due, and ending the two season parts and the season. StartSeason builds
 * the plan from the line-up for the next season, and Update then plays whatever lies before the
 * world clock, calling callbacks and sending events in a fixed order. Tests steer it by setting
 * the clock or by passing times in. The remaining tests cover the line-up, the answers without a
 * season, and the field copy.
 */
#include "game/news/newseventsportleague.h"

#include <gtest/gtest.h>

#include <set>

#include "Qelt/core/data.h"
#include "Qelt/platform/array.h"
#include "Qelt/platform/exception.h"
#include "game/news/newsevents.h"
#include "sporttest.h"
#include "support/fieldcopy.h"

namespace {

// Each test gets a league of four teams that belongs to a sport but has no season yet. With
// startOnDate off, the season begins at the time passed to StartSeason and not at a calendar date.
class SportLeagueTest : public SportTest {
 protected:
  SportLeagueTest() {
    league->Init(u"1. Liga", u"1. L", teams);
    league->startOnDate = false;
    AddSportWithLeague(league);
  }

  TWorldTime& Clock() { return GetWorldTime(); }
  int64_t At(int32_t year, int32_t day, int32_t hour, int32_t minute) {
    return static_cast<int64_t>(Clock().MakeTime(year, day, hour, minute, 0));
  }
  // The match times of the upcoming list, in list order.
  std::vector<int64_t> UpcomingTimes() const {
    std::vector<int64_t> times;
    // The entries are generic values, so each is turned back into a match before its time is read.
    for (const Value& entry : *league->currentSeason->upcomingMatches)
      times.push_back(MatchOf(entry)->matchTime);
    return times;
  }

  std::vector<SportTeamPtr> teams = MakeSportTeams(4);
  std::shared_ptr<TTestSportLeague> league = std::make_shared<TTestSportLeague>();
};

}  // namespace

// A slot counts only if it lies strictly after the given time: 14:04 gives 14:05, but 14:05 itself
// gives 20:05. After the last slot of the week the search wraps, so weekday 5 at 21:00 gives day
// 7007, the next weekday 0.
TEST_F(SportLeagueTest, NextStartIsTheFirstSlotAfterTheTime) {
  // Day 7000 is a weekday 0 in May, day 23868 (year 1988, day 11) a weekday 4 in December.
  struct Case {
    const char* label;
    int64_t time;
    int32_t ignoreWinterBreak;
    int64_t expected;
  };
  const Case cases[] = {
      {"weekday 0 13:50", At(0, 7000, 13, 50), 0, At(0, 7000, 14, 5)},
      {"weekday 0 14:04", At(0, 7000, 14, 4), 0, At(0, 7000, 14, 5)},
      {"weekday 0 14:05", At(0, 7000, 14, 5), 0, At(0, 7000, 20, 5)},
      {"weekday 1 10:00", At(0, 7001, 10, 0), 0, At(0, 7002, 14, 5)},
      {"weekday 5 21:00", At(0, 7005, 21, 0), 0, At(0, 7007, 14, 5)},
      {"weekday 6 09:00", At(0, 7006, 9, 0), 0, At(0, 7007, 14, 5)},
      {"22 December 17:00", At(1988, 11, 17, 0), 0, At(1989, 2, 14, 5)},
      {"22 December, no winter break", At(1988, 11, 17, 0), 1, At(1988, 11, 20, 5)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(league->GetNextMatchStartTime(c.time, c.ignoreWinterBreak), c.expected) << c.label;
  }
  EXPECT_EQ(Clock().GetMonth(static_cast<double>(At(1988, 11, 17, 0))), 12);
  EXPECT_EQ(Clock().GetDayOfMonth(static_cast<double>(At(1988, 11, 17, 0))), 22);

  // The clock has to be set first, because a time of 0 is replaced by the current world time.
  Clock().SetTimeGone(static_cast<double>(At(0, 7000, 15, 0)));
  EXPECT_EQ(league->GetNextMatchStartTime(0, 0), At(0, 7000, 20, 5)) << "0 is now";

  league->timeSlots.clear();
  EXPECT_EQ(league->GetNextMatchStartTime(At(0, 7000, 13, 50), 0), -1) << "no slots, no start";
}

// A season started in December plays its first match the same evening at 20:05 instead of waiting
// for February. seasonJustBegun is 0 again afterwards, and the winter break applies to later
// requests.
TEST_F(SportLeagueTest, FirstStartOfASeasonIgnoresTheWinterBreak) {
  league->StartSeason(At(1988, 11, 17, 0));
  EXPECT_EQ(league->GetFirstMatchTime(), At(1988, 11, 20, 5));
  EXPECT_EQ(league->seasonJustBegun, 0);
  // Later starts move again: the 20:05 slot of weekday 4 in December goes to February.
  EXPECT_EQ(league->GetNextMatchStartTime(At(1988, 11, 17, 0), 0), At(1989, 2, 14, 5));
}

TEST_F(SportLeagueTest, SeasonPlaysTwoPartsWithItsEventsAndCallbacks) {
  SeedRand(59);
  RecordLeagueEvents();
  // The callbacks must be in place before StartSeason, which already calls the first of them. They
  // write into the same list as the recorded events, so the list shows how the two interleave:
  // each callback comes just before its event.
  league->_onStartSeason = [this](TNewsEventSportLeague&) { events.push_back(u"onStartSeason"); };
  league->_onRunMatch = [this](TNewsEventSportLeague&, const SportMatchPtr&) {
    events.push_back(u"onRunMatch");
  };
  league->_onStartSeasonPart = [this](TNewsEventSportLeague&, int32_t part) {
    events.push_back(u"onStartSeasonPart:" + IntToText(part));
  };
  league->_onFinishSeasonPart = [this](TNewsEventSportLeague&, int32_t part) {
    events.push_back(u"onFinishSeasonPart:" + IntToText(part));
  };
  league->_onFinishSeason = [this](TNewsEventSportLeague&) { events.push_back(u"onFinishSeason"); };
  std::shared_ptr<TData> lastGroup;
  EventManager().registerListenerFunction(SportLeagueEvent::kFinishMatchGroup, [&](TEventBase& event) {
    lastGroup = event.GetData();
    return 1;
  });

  league->StartSeason(At(0, 7000, 10, 0));
  EXPECT_EQ(events, (std::vector<String>{u"onStartSeason", u"sportleague.startseason"}));
  EXPECT_EQ(league->GetMatchCount(), 12);
  EXPECT_EQ(league->GetUpcomingMatchesCount(), 12);
  // Four teams meeting home and away give 4 * 3 = 12 matches. At two matches per slot they fill
  // six starts, two a day on weekdays 0, 2 and 4.
  const std::vector<int64_t> starts = {At(0, 7000, 14, 5), At(0, 7000, 20, 5), At(0, 7002, 14, 5),
                                       At(0, 7002, 20, 5), At(0, 7004, 14, 5), At(0, 7004, 20, 5)};
  std::vector<int64_t> expectedTimes;
  for (int64_t start : starts) expectedTimes.insert(expectedTimes.end(), {start, start});
  EXPECT_EQ(UpcomingTimes(), expectedTimes) << "two matches per slot, six start times";

  const std::vector<String> slotEvents = {u"onRunMatch", u"sportleague.runmatch", u"onRunMatch",
                                          u"sportleague.runmatch", u"sportleague.finishmatchgroup"};
  std::vector<int32_t> played;
  std::vector<std::vector<String>> perSlot;
  for (int64_t start : starts) {
    events.clear();
    Clock().SetTimeGone(static_cast<double>(start));
    // Due means strictly before the clock, so nothing is played at the start second itself and
    // both matches of the slot are played one second later.
    EXPECT_EQ(league->Update(0), 0) << "a match starting now is not due yet";
    Clock().SetTimeGone(static_cast<double>(start + 1));
    played.push_back(league->Update(0));
    perSlot.push_back(events);
    ASSERT_NE(lastGroup, nullptr);
    EXPECT_EQ(lastGroup->GetLong(u"time"), start);
    EXPECT_EQ(lastGroup->Get(u"season").As<TNewsEventSportSeason>(), league->currentSeason);
    EXPECT_EQ(lastGroup->Get(u"matches").As<TArray>()->Length(), 2);
  }
  // The last step does play its two matches, as perSlot[5] shows, but Update answers 0 once the
  // season has ended. An answer of 0 therefore does not prove that nothing was played.
  EXPECT_EQ(played, (std::vector<int32_t>{2, 2, 2, 2, 2, 0})) << "the last step answers 0";

  // Builds the expected list of a slot with additions around the usual events. The end of part 1
  // falls between the last match and the group's event, which this cannot express, so that list is
  // written out.
  auto with = [&](std::vector<String> before, std::vector<String> after) {
    std::vector<String> all = before;
    all.insert(all.end(), slotEvents.begin(), slotEvents.end());
    all.insert(all.end(), after.begin(), after.end());
    return all;
  };
  EXPECT_EQ(perSlot[0], with({u"onStartSeasonPart:1", u"sportleague.startseasonpart:1"}, {}));
  EXPECT_EQ(perSlot[1], with({}, {}));
  // The sixth match leaves six to play: part 1 ends right after it, before the group's event.
  EXPECT_EQ(perSlot[2],
            (std::vector<String>{u"onRunMatch", u"sportleague.runmatch", u"onRunMatch",
                                 u"sportleague.runmatch", u"onFinishSeasonPart:1",
                                 u"sportleague.finishseasonpart:1", u"sportleague.finishmatchgroup"}));
  // Part 2 is announced when its first match is about to be played, not when part 1 ends.
  EXPECT_EQ(perSlot[3], with({u"onStartSeasonPart:2", u"sportleague.startseasonpart:2"}, {}));
  EXPECT_EQ(perSlot[5], with({}, {u"onFinishSeasonPart:2", u"sportleague.finishseasonpart:2",
                                  u"onFinishSeason", u"sportleague.finishseason"}));

  EXPECT_EQ(league->IsSeasonFinished(), 1);
  EXPECT_EQ(league->IsSeasonStarted(), 0);
  // The season ends at the planned start of its last match, not at the clock time of the Update
  // that played it.
  EXPECT_EQ(league->currentSeason->data->endTime, starts.back());
  EXPECT_FLOAT_EQ(league->GetMatchProgress(), 1.0f);
  EXPECT_EQ(league->GetLastMatch()->matchTime, starts.back());
  EXPECT_EQ(league->GetNextMatch(), nullptr);
  EXPECT_EQ(league->GetNextMatchTime(), -1);
  events.clear();
  Clock().SetTimeGone(static_cast<double>(starts.back() + 86400));
  EXPECT_EQ(league->Update(0), 0);
  EXPECT_TRUE(events.empty()) << "a finished season stays quiet";

  // Every team was placed after its matches.
  std::set<int32_t> ranks;
  // A set of four different values also shows that no two teams share a rank.
  for (const SportTeamPtr& team : teams) ranks.insert(team->currentRank);
  EXPECT_EQ(ranks, (std::set<int32_t>{1, 2, 3, 4}));
}

TEST_F(SportLeagueTest, RunMatchPlaysOneMatchAndCountsTheProgress) {
  // A null match and a match run without a season are both refused with 0 and leave the progress
  // at 0.
  EXPECT_EQ(league->RunMatch(nullptr, -1), 0);
  EXPECT_EQ(league->RunMatch(TNewsEventSportMatch::CreateMatch(), -1), 0) << "no season";
  EXPECT_FLOAT_EQ(league->GetMatchProgress(), 0.0f);
  std::vector<std::shared_ptr<TData>> runs;
  EventManager().registerListenerFunction(SportLeagueEvent::kRunMatch, [&](TEventBase& event) {
    runs.push_back(event.GetData());
    EXPECT_EQ(event.GetSender().Object(), league);
    return 1;
  });

  league->StartSeason(At(0, 7000, 10, 0));
  EXPECT_FLOAT_EQ(league->GetMatchProgress(), 0.0f);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(league->RunMatch(league->GetNextMatch(), -1), 1);
  EXPECT_FLOAT_EQ(league->GetMatchProgress(), 0.25f) << "3 of 12";
  EXPECT_EQ(league->GetDoneMatchesCount(), 3);
  EXPECT_EQ(league->GetUpcomingMatchesCount(), 9);

  auto next = league->GetNextMatch();
  // An explicit time overwrites the planned one in the match and is also the time sent with the
  // event.
  EXPECT_EQ(league->RunMatch(next, 4242), 1);
  EXPECT_EQ(next->matchTime, 4242);
  EXPECT_EQ(next->IsRun(), 1);
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs.back()->GetLong(u"matchTime"), 4242);
  EXPECT_EQ(runs.back()->Get(u"match").Object(), next);
  EXPECT_EQ(runs.back()->Get(u"season").Object(), league->currentSeason);

  league->FinishSeason();
  // Eight matches are still unplayed at this point; it is the finished season that makes RunMatch
  // refuse.
  EXPECT_EQ(league->RunMatch(league->GetNextMatch(), -1), 0) << "finished";
}

// Two times differ here: the season records the clock time, 1 September, as its start, while the
// matches are planned from 14 August. Matches before the clock are thus overdue from the
// beginning.
TEST_F(SportLeagueTest, SeasonStartedAfterItsDatePlaysTheOverdueMatchesAtOnce) {
  league->startOnDate = true;  // 14 August
  // Year 1990: 14 August falls on day 8, a weekday 4 with slots at 14:05 and 20:05.
  const auto september = static_cast<int64_t>(Clock().MakeRealTime(1990, 9, 1, 0, 0, 0));
  const auto august = static_cast<int64_t>(Clock().MakeRealTime(1990, 8, 14, 0, 0, 0));
  Clock().SetTimeGone(static_cast<double>(september));
  league->StartSeason(0);
  EXPECT_EQ(league->currentSeason->data->startTime, september) << "0 is now";
  EXPECT_EQ(league->GetFirstMatchTime(), league->GetNextMatchStartTime(august, 0));
  EXPECT_EQ(league->GetFirstMatchTime(), At(1990, 8, 14, 5));

  int overdue = 0;
  for (int64_t time : UpcomingTimes()) overdue += time < september ? 1 : 0;
  // These are the two slots of 14 August, 14:05 and 20:05, with two matches each. A single Update
  // plays them all.
  EXPECT_EQ(overdue, 4);
  EXPECT_EQ(league->Update(0), 4);
  EXPECT_EQ(league->GetDoneMatchesCount(), 4);
}

TEST_F(SportLeagueTest, LeagueWithoutSlotsLeavesItsMatchesUntimed) {
  league->timeSlots.clear();
  league->StartSeason(At(0, 7000, 10, 0));
  // All 12 matches are still planned, with -1 as their time. Update must not take -1 for a moment
  // in the past, or it would play them all at once.
  EXPECT_EQ(UpcomingTimes(), std::vector<int64_t>(12, -1));
  Clock().SetTimeGone(static_cast<double>(At(0, 8000, 0, 0)));
  EXPECT_EQ(league->Update(0), 0) << "none played";
  EXPECT_EQ(league->GetUpcomingMatchesCount(), 12);
  EXPECT_EQ(league->GetDoneMatchesCount(), 0);
}

// StartSeason files the old season and puts a new one in place before it checks the line-up. The
// error undoes neither step, so the league is left with a started season without teams, which
// Update must tolerate.
TEST_F(SportLeagueTest, SeasonWithoutLineUpRaisesAndKeepsTheEmptySeason) {
  league->StartSeason(At(0, 7000, 10, 0));
  auto first = league->currentSeason;
  league->nextSeasonTeams.clear();
  try {
    league->StartSeason(At(0, 7100, 10, 0));
    ADD_FAILURE() << "no error";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), u"next season teams missing");
  }
  EXPECT_EQ(league->pastSeasons, std::vector<SportSeasonDataPtr>{first->data});
  ASSERT_NE(league->currentSeason, first);
  EXPECT_EQ(league->currentSeason->started, 1);
  EXPECT_EQ(league->GetTeamCount(), 0);
  EXPECT_EQ(league->Update(0), 0);
}

TEST_F(SportLeagueTest, NewSeasonPutsTheTeamsBackToNoPosition) {
  // Gives each team a rank left over from earlier, so that the 0 below can only come from
  // StartSeason.
  for (const SportTeamPtr& team : teams) team->currentRank = 2;
  league->StartSeason(At(0, 7000, 10, 0));
  for (const SportTeamPtr& team : teams) {
    EXPECT_EQ(team->currentRank, 0);
    EXPECT_EQ(team->leagueGUID, league->GetGUID());
  }
}

TEST_F(SportLeagueTest, NextSeasonLineUpIsEditedInPlace) {
  auto newcomer = MakeSportTeam(u"Essen", u"", u"");
  EXPECT_EQ(league->GetNextSeasonTeamIndex(teams[2]), 2);
  EXPECT_EQ(league->GetNextSeasonTeamIndex(newcomer), -1);
  // The team to be replaced comes first. If it is not in the line-up, the answer is 0 and the list
  // stays as it was.
  EXPECT_EQ(league->ReplaceNextSeasonTeam(newcomer, teams[0]), 0) << "not in the line-up";
  EXPECT_EQ(league->nextSeasonTeams, teams);
  EXPECT_EQ(league->ReplaceNextSeasonTeam(teams[1], newcomer), 1);
  EXPECT_EQ(league->GetNextSeasonTeamIndex(newcomer), 1);
  EXPECT_EQ(league->AddNextSeasonTeam(nullptr), 0);
  EXPECT_EQ(league->AddNextSeasonTeam(teams[1]), 1);
  league->RemoveNextSeasonTeam(teams[0]);
  // Traced by index: replacing 1 gives 0, new, 2, 3; adding team 1 puts it at the end; removing 0
  // moves the others up to new, 2, 3, 1.
  EXPECT_EQ(league->nextSeasonTeams, (std::vector<SportTeamPtr>{newcomer, teams[2], teams[3], teams[1]}));
}

TEST_F(SportLeagueTest, MatchesSortByTimeWithNullFirst) {
  auto early = TNewsEventSportMatch::CreateMatch(), late = TNewsEventSportMatch::CreateMatch();
  early->matchTime = 100;
  late->matchTime = 200;
  struct Case {
    SportMatchPtr a, b;
    int32_t expected;
  };
  const Case cases[] = {{nullptr, nullptr, 0}, {nullptr, early, -1}, {early, nullptr, 1},
                        {early, late, -1},     {late, early, 1},     {early, early, 0}};
  // The comparison answers -1, 0 or 1. Null sorts before any match and equals another null, so a
  // list with gaps still has a definite order.
  for (const Case& c : cases) EXPECT_EQ(TNewsEventSportLeague::SortMatchesByTime(c.a, c.b), c.expected);
}

// The league has a line-up but no season was started. Times answer -1, counts and flags 0, lists
// are empty and matches null, so callers may ask without checking for a season first.
TEST_F(SportLeagueTest, WithoutSeasonTheQueriesAnswerEmpty) {
  EXPECT_EQ(league->GetNextMatchTime(), -1);
  EXPECT_EQ(league->GetFirstMatchTime(), -1);
  EXPECT_EQ(league->GetLastMatchTime(), -1);
  EXPECT_EQ(league->GetDoneMatchesCount(), 0);
  EXPECT_EQ(league->IsSeasonStarted(), 0);
  EXPECT_EQ(league->IsSeasonFinished(), 0);
  EXPECT_EQ(league->GetTeamCount(), 0);
  EXPECT_EQ(league->GetMatchCount(), 0);
  EXPECT_TRUE(league->GetUpcomingMatches(0, -1).empty());
  EXPECT_TRUE(league->GetLeaderboard(0).empty());
  EXPECT_EQ(league->GetLastMatch(), nullptr);
  EXPECT_EQ(league->StartSeasonPart(1), 0);
  EXPECT_EQ(league->FinishSeasonPart(2), 0);
  EXPECT_EQ(league->Update(0), 0);
  EXPECT_EQ(league->GetSeasonStartTime(1234), 1234) << "the base starts at the time itself";
}

TEST_F(SportLeagueTest, EveryFieldReachesACopyMadeThroughTheTypeRecord) {
  // Made as the plain league type and not the fixture's test type, so the copy goes through the
  // type record of TNewsEventSportLeague. The five numbers set below all differ, so swapped fields
  // would show.
  auto plain = std::make_shared<TNewsEventSportLeague>();
  plain->Init(u"2. Liga", u"2. L", teams);
  plain->timeSlots = {u"1_15"};
  plain->seasonJustBegun = 1;
  plain->seasonStartMonth = 9;
  plain->seasonStartDay = 16;
  plain->matchesPerTimeSlot = 3;
  plain->pastSeasons = {std::make_shared<TNewsEventSportSeasonData>()};
  plain->currentSeason = std::make_shared<TNewsEventSportSeason>();
  plain->sportGUID = u"sport-1";
  plain->_leaguesIndex = 2;
  // Set so that the empty callback in the copy means it was left out and not that there was none
  // to copy.
  plain->_onStartSeason = [](TNewsEventSportLeague&) {};
  auto copy = CopyByFields(plain);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name, u"2. Liga");
  EXPECT_EQ(copy->nameShort, u"2. L");
  EXPECT_EQ(copy->timeSlots, std::vector<String>{u"1_15"});
  EXPECT_EQ(std::vector<int32_t>({copy->seasonJustBegun, copy->seasonStartMonth, copy->seasonStartDay,
                                  copy->matchesPerTimeSlot, copy->_leaguesIndex}),
            std::vector<int32_t>({1, 9, 16, 3, 2}));
  EXPECT_EQ(copy->pastSeasons, plain->pastSeasons);
  EXPECT_EQ(copy->currentSeason, plain->currentSeason);
  EXPECT_EQ(copy->nextSeasonTeams, teams);
  EXPECT_EQ(copy->sportGUID, u"sport-1");
  EXPECT_FALSE(copy->_onStartSeason) << "callbacks are not copied";
  TTypeId* type = TTypeId::ForName(u"TNewsEventSportLeague");
  for (const char16_t* callback : {u"_onRunMatch", u"_onStartSeason", u"_onFinishSeason",
                                   u"_onFinishSeasonPart", u"_onStartSeasonPart"}) {
    EXPECT_EQ(type->FindField(callback)->MetaData(u"nosave"), u"1") << ToUtf8(callback);
  }
}
