/*
 * Checks how awards keep score, work out their times, build their texts, pay their winner and
 * follow each other through the game days. Tests of a single award build it from a score list and
 * call it directly, while tests of the collection set the world clock before UpdateAwards, because
 * the schedule follows the current game time. Results are read from the award's fields, from the
 * recorded finish events and from the console and log lines. An update can only produce an award
 * once a creator for the drawn type key is registered.
 */
#include "game/base/award.h"

#include "Qelt/core/mathhelper.h"
#include "Qelt/core/random.h"
#include "achievementtest.h"
#include "game/base/baseevents.h"
#include "game/base/gameconstants.h"
#include "support/fieldcopy.h"

namespace {

// A modifier that writes what it was made with and run for into a shared record.
class TRecordingModifier : public TGameModifierBase {
  ZEVRA_TYPE(TRecordingModifier, TGameModifierBase)
  String kind;
  // Not owned. It must be set before Init or RunFunc, which both write through it without a check,
  // and the vector must outlive the modifier.
  std::vector<String>* record = nullptr;
  // Notes the configured value before handing on to the base class, so an entry "value=" shows
  // that the modifier was set up, whether or not it is run later.
  std::shared_ptr<TGameModifierBase> Init(const std::shared_ptr<TData>& data,
                                          const std::shared_ptr<TData>& extra) override {
    record->push_back(kind + u" value=" + MathHelper::NumberToString(data->GetDouble(Value(u"value")), 2, 1));
    return TGameModifierBase::Init(data, extra);
  }
  // Replaces the base behaviour completely: the player is only written down and nothing in the
  // game changes.
  int32_t RunFunc(const std::shared_ptr<TData>& params) override {
    record->push_back(kind + u" run for " + IntToText(params->GetInt(Value(u"playerID"))));
    return 1;
  }
};

class AwardTest : public AchievementTest {
 protected:
  // Listening starts in the constructor, so a finish event sent at any point of a test body is
  // recorded.
  AwardTest() { events.Listen(AwardEvent::kOnFinish); }

  // The list is indexed from 0 while player ids start at 1: in {0, 7, 3, 0} the 7 belongs to
  // player 2.
  static std::shared_ptr<TAward> WithScores(std::vector<int32_t> scores) {
    auto award = std::make_shared<TAward>();
    award->scores = std::move(scores);
    return award;
  }
  // Game seconds of the day (from the clock's start day) at the hour and minute.
  double DayTime(int32_t day, int32_t hour, int32_t minute = 0) const {
    // An hour past 23 runs on into later days, which the two-week loop uses: hour 30 of day 0 is
    // 6:00 on day 1.
    return clock.MakeTime(0, startDay + day, hour, minute, 0);
  }
  // Creators for the four award type keys, each making an award of its type.
  static void AddTypeCreators() {
    for (int32_t type = 1; type <= 4; ++type) {
      // The type is captured by value, because the creator runs long after the loop variable is
      // gone.
      TAwardCollection::AddAwardCreatorFunction(ZVRAwardType::GetAsString(type), [type] {
        auto award = std::make_shared<TAward>();
        award->SetAwardType(type);
        return award;
      });
    }
  }
  // The debug lines of UpdateAwards (a repeated function name is written as blanks).
  static std::vector<String> DebugLinesOfUpdate() {
    std::vector<String> lines;
    for (const String& line : LogLines()) {
      // Matches on the message text, not on the function name, since the name is blank in repeated
      // lines. The initial, current, next and finish messages share this part.
      if (line.starts_with(u"DBG ") && line.find(u" award: type=") != String::npos) lines.push_back(line);
    }
    return lines;
  }
};

// Scores -------------------------------------------------------------------------------------------

TEST_F(AwardTest, ScoresGiveTheWinnerRanksAndShares) {
  struct Case {
    std::vector<int32_t> scores;
    // A player id from 1 to 4, or 0 for nobody.
    int32_t winner;
    std::array<int32_t, 4> ranks;
    std::array<float, 4> shares;
  };
  // clang-format off
  const Case cases[] = {
      {{10, 0, 0, 0}, 1, {1, 2, 2, 2}, {1.0f, 0.0f, 0.0f, 0.0f}},
      {{0, 0, 0, 0},  0, {1, 1, 1, 1}, {0.25f, 0.25f, 0.25f, 0.25f}},
      {{5, 5, 0, 0},  1, {1, 1, 3, 3}, {0.5f, 0.5f, 0.0f, 0.0f}},
      {{1, 2, 3, 2},  3, {4, 2, 1, 2}, {0.125f, 0.25f, 0.375f, 0.25f}},
  };
  // clang-format on
  for (const Case& test : cases) {
    const auto award = WithScores(test.scores);
    SCOPED_TRACE(testing::PrintToString(test.scores));
    EXPECT_EQ(award->GetCurrentWinner(), test.winner);
    for (int32_t player = 1; player <= 4; ++player) {
      EXPECT_EQ(award->GetCurrentRank(player), test.ranks[player - 1]) << player;
      EXPECT_FLOAT_EQ(award->GetScoreShare(player), test.shares[player - 1]) << player;
    }
    // Ids on both sides of the valid range 1 to 4 get rank 0, which no real player can have.
    EXPECT_EQ(award->GetCurrentRank(0), 0);
    EXPECT_EQ(award->GetCurrentRank(5), 0);
  }
}

TEST_F(AwardTest, AdjustingNeverTakesMoreThanAPlayerHas) {
  const auto award = WithScores({0, 4, 0, 0});
  // The sum is read once before the adjustment, so that a sum remembered from this call would show
  // up in the second reading.
  EXPECT_EQ(award->GetScoreSum(), 4);
  // Taking 10 from a score of 4 stops at 0 instead of going down to -6.
  award->AdjustScore(2, -10);
  EXPECT_EQ(award->scores, (std::vector<int32_t>{0, 0, 0, 0}));
  EXPECT_EQ(award->GetScoreSum(), 0) << "the sum is taken again";

  const auto others = WithScores({3, 0, 5, 1});
  others->scoringMode = TAward::SCORINGMODE_AFFECT_OTHERS;
  // Half of the change is spread over the three other players: 9 / 2 = 4.5, and 4.5 / 3 = 1.5 is
  // cut to 1. So 3, 5 and 1 become 2, 4 and 0.
  others->AdjustScore(2, 9);
  EXPECT_EQ(others->scores, (std::vector<int32_t>{2, 9, 4, 0})) << "each other loses trunc(4.5 / 3)";
  // The same rule with the sign turned: 6 / 2 / 3 = 1 point goes back to each of the others, while
  // player 2 drops from 9 to 3.
  others->AdjustScore(2, -6);
  EXPECT_EQ(others->scores, (std::vector<int32_t>{3, 3, 5, 1})) << "a loss raises the others";
  // A reset does not pass points on, even in this mode: the others keep 3, 5 and 1, which makes
  // the sum 9.
  others->ResetScore(2);
  EXPECT_EQ(others->GetScore(2), 0);
  EXPECT_EQ(others->GetScoreSum(), 9);
}

TEST_F(AwardTest, PlayerIdsOutsideTheScoresReadZeroAndChangeNothing) {
  const auto award = WithScores({1, 2, 3, 4});
  // The two ids directly outside the range of a four-entry list, where a missing check would read
  // before or behind it.
  for (int32_t id : {0, 5}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(award->GetScore(id), 0);
    award->ResetScore(id);
    award->AdjustScore(id, 7);
    EXPECT_EQ(award->scores, (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(award->GetScoreShare(id), 0.0f);
    // Reading, resetting, adjusting and asking for the share leave four warnings together. The id
    // is part of the searched text, so the lines of the first pass do not count in the second.
    EXPECT_EQ(CountLogLinesContaining(u"Player ID " + IntToText(id) + u" is out of range."), 4);
  }
  EXPECT_EQ(CountLogLinesContaining(u"WRN      | TAWARD.ADJUSTSCORE: Player ID 5 is out of range."), 1);
}

// Scores are set right-aligned in three characters and shares in six with two decimals, so the
// columns line up from 0.00 to 100.00. A tab follows each player, the last one included.
TEST_F(AwardTest, TheScoreSummaryAlignsScoresAndShares) {
  EXPECT_EQ(WithScores({10, 0, 30, 0})->GetScoreSummary(),
            u" 10 ( 25.00%)\t  0 (  0.00%)\t 30 ( 75.00%)\t  0 (  0.00%)\t");
  EXPECT_EQ(WithScores({1234, 0, 0, 0})->GetScoreSummary(),
            u"234 (100.00%)\t  0 (  0.00%)\t  0 (  0.00%)\t  0 (  0.00%)\t")
      << "a longer score is cut from the left";
}

// Times --------------------------------------------------------------------------------------------

TEST_F(AwardTest, AnAwardEndsInTheLastMinuteOfItsLastHour) {
  TAward award;
  EXPECT_EQ(award.GetDuration(), 86400);
  // The field is read after the getter, so the default must hold in both places.
  EXPECT_EQ(award.duration, 86400);
  struct Case {
    const char* name;
    double start;
    double end;
  };
  const Case cases[] = {
      {"14:20 starts at 15:00", DayTime(1, 14, 20), DayTime(2, 14, 59)},
      {"midnight", DayTime(1, 0, 0), DayTime(1, 23, 59)},
      {"seconds alone do not move it", DayTime(1, 14, 0) + 30, DayTime(2, 13, 59)},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(award.CalculateEndTime(TruncToLong(test.start)), TruncToLong(test.end)) << test.name;
  }
  award.SetDuration(3 * 3600);
  // A start on the full hour stays where it is: 9:00 plus 3 hours less a minute is 11:59.
  EXPECT_EQ(award.CalculateEndTime(TruncToLong(DayTime(1, 9, 0))), TruncToLong(DayTime(1, 11, 59)));

  clock.SetTimeGone(DayTime(1, 10));
  award.SetEndTime(TruncToLong(DayTime(3, 5)));
  // Calendar days are compared, not elapsed hours: from day 1 at 10:00 to day 3 at 5:00 there are
  // only 43 hours, yet the result is 1 - 3 = -2.
  EXPECT_EQ(award.GetDaysLeft(), -2) << "negative while days remain";
  award.SetEndTime(TruncToLong(DayTime(1, 23)));
  EXPECT_EQ(award.GetDaysLeft(), 0);
}

// Texts --------------------------------------------------------------------------------------------

TEST_F(AwardTest, TheRewardTextColoursGainsGreenAndLossesRed) {
  TAward award;
  EXPECT_EQ(award.GetRewardText(),
            u"▶ CHANNEL_IMAGE: |color=0,125,0|+2.50%|/color|\n"
            u"▶ MONEY: |color=0,125,0|+50.000CURRENCY|/color|");
  award.priceImage = -1.5f;
  award.priceMoney = -20000;
  EXPECT_EQ(award.GetRewardText(),
            u"▶ CHANNEL_IMAGE: |color=125,0,0|-1.50%|/color|\n"
            u"▶ MONEY: |color=125,0,0|-20.000CURRENCY|/color|");
  // A prize of zero drops its whole line together with the line break, so no empty row is left;
  // with both at zero the text is empty.
  award.priceImage = 0;
  EXPECT_EQ(award.GetRewardText(), u"▶ MONEY: |color=125,0,0|-20.000CURRENCY|/color|");
  award.priceMoney = 0;
  EXPECT_EQ(award.GetRewardText(), u"");
  award.SetAwardType(ZVRAwardType::CULTURE);
  // The title key is built from a fixed beginning and the type's text, so it changes with
  // SetAwardType.
  EXPECT_EQ(award.GetTitle(), u"AWARDNAME_culture");
  EXPECT_EQ(award.GetText(), u"");
  EXPECT_EQ(award.GetGUID(), u"award-" + IntToText(award.id));
}

// Finishing ----------------------------------------------------------------------------------------

TEST_F(AwardTest, FinishingRewardsTheWinnerThroughBothModifiers) {
  RegisterType<TRecordingModifier>();
  std::vector<String> record;
  for (const char16_t* name : {u"ModifyChannelPublicImage", u"ModifyChannelMoney"}) {
    // The name is copied into the creator, but the record is held by reference and has to live as
    // long as a modifier may be made from it.
    TGameModifierManager::RegisterCreateFunction(name, [name, &record] {
      auto modifier = std::make_shared<TRecordingModifier>();
      modifier->kind = name;
      modifier->record = &record;
      return modifier;
    });
  }
  const auto award = WithScores({0, 7, 3, 0});
  EXPECT_EQ(award->Finish(), 1);
  EXPECT_EQ(award->winningPlayerID, 2);
  EXPECT_EQ(ConsoleLines(), (std::vector<String>{u"finish award"}));
  ASSERT_EQ(events.Count(AwardEvent::kOnFinish), 1);
  EXPECT_EQ(events.Last().sender.As<TAward>(), award);
  EXPECT_EQ(events.Last().data->GetInt(Value(u"winningPlayerID")), 2);
  // The order counts here: each modifier is set up and run before the next one, with the image
  // ahead of the money.
  EXPECT_EQ(record,
            (std::vector<String>{u"ModifyChannelPublicImage value=2.5", u"ModifyChannelPublicImage run for 2",
                                 u"ModifyChannelMoney value=50000", u"ModifyChannelMoney run for 2"}));

  // Without a score the event is still sent, with 0 as the winner, but no modifier is made, since
  // there is nobody to reward.
  record.clear();
  const auto nobody = WithScores({0, 0, 0, 0});
  nobody->Finish();
  EXPECT_EQ(nobody->winningPlayerID, 0);
  EXPECT_EQ(events.Last().data->GetInt(Value(u"winningPlayerID")), 0);
  EXPECT_TRUE(record.empty());
}

TEST_F(AwardTest, FinishingPaysTheWinnerWithTheFinanceModifier) {
  // No recording creator is registered in this test, so the prize really goes through player 3's
  // finances and leaves the default 50000 there.
  WithScores({0, 0, 1, 0})->Finish();
  EXPECT_EQ(GetPlayerFinance(3, -1)->money, 50000) << "the image modifier is not part of this library";
}

// The timing ---------------------------------------------------------------------------------------

TEST_F(AwardTest, CreatorsAreFoundByTheirKeyInAnyCase) {
  // Fetching the collection comes first, because making the first one registers the creator for
  // "undefined" and prints the line expected next.
  auto& awards = GetAwardCollection();
  EXPECT_EQ(ConsoleLines(), (std::vector<String>{u"Creating \"undefined\"-award!"}));
  std::make_shared<TAwardCollection>();
  EXPECT_EQ(ConsoleLines().size(), 1u) << "only while no creator is registered";
  EXPECT_TRUE(TAwardCollection::HasAwardCreatorFunction(u"UNDEFINED"));
  EXPECT_NE(TAwardCollection::RunAwardCreatorFunction(u"Undefined"), nullptr);
  EXPECT_NE(awards.CreateAward(ZVRAwardType::UNDEFINED), nullptr);
  // A type is turned into its text before the lookup, and a number without a text of its own reads
  // "undefined", for which a creator exists.
  EXPECT_NE(awards.CreateAward(9), nullptr) << "any other value is undefined";
  EXPECT_EQ(awards.CreateAward(ZVRAwardType::NEWS), nullptr);
  EXPECT_EQ(ConsoleLines().back(),
            u"RunAwardCreatorFunction: unknown awardKey \"news\". Cannot create award instance.");
  // The lookup ignores case, but the message repeats the key as the caller wrote it.
  EXPECT_EQ(TAwardCollection::RunAwardCreatorFunction(u"Sports"), nullptr);
  EXPECT_EQ(ConsoleLines().back(),
            u"RunAwardCreatorFunction: unknown awardKey \"Sports\". Cannot create award instance.");

  // An entry without a function counts as registered, so a caller has to check the created award
  // for null even when the key is known.
  TAwardCollection::AddAwardCreatorFunction(u"Sports", nullptr);
  EXPECT_TRUE(TAwardCollection::HasAwardCreatorFunction(u"sports"));
  EXPECT_EQ(TAwardCollection::RunAwardCreatorFunction(u"sports"), nullptr) << "a wrapper without a function";
}

TEST_F(AwardTest, WithoutCreatorsUpdatesStartNothing) {
  clock.SetTimeGone(DayTime(0, 10));
  auto& awards = GetAwardCollection();
  // Two times on the first day and two after the following midnight, so both the announcement and
  // a start that would be due are tried.
  for (double time : {DayTime(0, 10), DayTime(0, 11), DayTime(2, 1), DayTime(2, 2)}) {
    clock.SetTimeGone(time);
    EXPECT_EQ(awards.UpdateAwards(), 0);
  }
  EXPECT_EQ(awards.GetCurrentAward(), nullptr);
  EXPECT_EQ(awards.GetNextAward(), nullptr);
  EXPECT_EQ(awards.GetNextAwardTime(), -1);
  EXPECT_EQ(awards.GetCount(), 0);
  // One line from making the collection and one failed creation for each of the four updates. A
  // failed update leaves no state behind, which is why the next one tries again.
  ASSERT_EQ(ConsoleLines().size(), 5u);
  EXPECT_EQ(ConsoleLines()[0], u"Creating \"undefined\"-award!");
  for (std::size_t i = 1; i < 5; ++i) {
    // Only the first 40 characters are compared, because the key that follows depends on the drawn
    // type.
    EXPECT_EQ(ConsoleLines()[i].substr(0, 40), u"RunAwardCreatorFunction: unknown awardKe") << i;
  }
  EXPECT_TRUE(DebugLinesOfUpdate().empty());
}

TEST_F(AwardTest, AwardsFollowEachOtherFromMidnightToMidnight) {
  AddTypeCreators();
  // A fixed seed makes the drawn types and pauses the same in every run.
  SeedRand(20);
  auto& awards = GetAwardCollection();
  clock.SetTimeGone(DayTime(0, 10));
  awards.UpdateAwards();
  const auto first = awards.GetNextAward();
  ASSERT_NE(first, nullptr);
  EXPECT_GE(first->awardType, ZVRAwardType::NEWS);
  EXPECT_LE(first->awardType, ZVRAwardType::AUDIENCE) << "no custom production first";
  EXPECT_EQ(awards.GetNextAwardTime(), TruncToLong(DayTime(1, 0)));
  EXPECT_EQ(first->GetStartTime(), awards.GetNextAwardTime());
  // Midnight plus 24 hours less a minute, so an award that starts at midnight stays within one
  // calendar day.
  EXPECT_EQ(first->GetEndTime(), TruncToLong(DayTime(1, 23, 59)));
  EXPECT_EQ(awards.GetCurrentAward(), nullptr);
  const String date = clock.GetFormattedGameDate(DayTime(1, 0), u"g/h:i (d.m.y)");
  EXPECT_EQ(DebugLinesOfUpdate(),
            (std::vector<String>{
                u"DBG      | TAWARDCOLLECTION.UPDATEAWARDS(): Set initial \"next\" award: type=" +
                first->GetAwardTypeString() + u" [" + IntToText(first->awardType) + u"]   timeframe=" + date +
                u"  -  " + clock.GetFormattedGameDate(DayTime(1, 23, 59), u"g/h:i (d.m.y)")}));

  // Hour by hour through two weeks: every start, and the pause drawn with it.
  struct Start {
    // The award is held here as well, so it can still be examined after the collection has moved
    // on to another.
    std::shared_ptr<TAward> award;
    int64_t at;
    int32_t pause;
  };
  std::vector<Start> starts;
  int startsWhileRunning = 0;
  // Hour 10 was handled above, so the loop goes on with 11 and ends at 23:00 on day 13.
  for (int32_t hour = 11; hour < 14 * 24; ++hour) {
    clock.SetTimeGone(DayTime(0, hour));
    const auto before = awards.GetCurrentAward();
    awards.UpdateAwards();
    if (!awards.GetCurrentAward() || awards.GetCurrentAward() == before) continue;
    // At the start with index n exactly n awards must have finished: none at the first, one at the
    // second.
    if (events.Count(AwardEvent::kOnFinish) != static_cast<int>(starts.size())) ++startsWhileRunning;
    // The pause is taken down at once, because the next start draws a new one.
    starts.push_back({awards.GetCurrentAward(), Now(), awards.timeBetweenAwards});
  }
  // A start follows the previous one after two or three days, as pauses run from 12 to 36 hours
  // and the start waits for midnight. With the longest pauses the starts fall on days 1, 4, 7, 10
  // and 13, which makes five.
  ASSERT_GE(starts.size(), 5u);
  EXPECT_EQ(starts[0].award, first);
  EXPECT_EQ(starts[0].at, TruncToLong(DayTime(1, 0)));
  EXPECT_EQ(startsWhileRunning, 0) << "each award finished before the next started";
  for (std::size_t i = 0; i < starts.size(); ++i) {
    SCOPED_TRACE(i);
    const TAward& award = *starts[i].award;
    EXPECT_EQ(award.GetStartTime(), starts[i].at);
    EXPECT_EQ(clock.GetDayHour(static_cast<double>(starts[i].at)), 0);
    EXPECT_EQ(clock.GetDayMinute(static_cast<double>(starts[i].at)), 0);
    // 86340 is the day of 86400 seconds less the last minute.
    EXPECT_EQ(award.GetEndTime(), starts[i].at + 86340);
    EXPECT_GE(starts[i].pause, 12 * 3600);
    EXPECT_LE(starts[i].pause, 36 * 3600);
    EXPECT_EQ(starts[i].pause % 3600, 0);
    EXPECT_EQ(awards.GetAward(award.GUID), starts[i].award) << "kept in the collection";
    if (i == 0) continue;
    // The first midnight at or after the previous end plus its pause.
    const double after = static_cast<double>(starts[i - 1].award->GetEndTime() + starts[i - 1].pause);
    const bool atMidnight = clock.GetDayHour(after) == 0 && clock.GetDayMinute(after) == 0;
    EXPECT_EQ(starts[i].at,
              TruncToLong(clock.MakeTime(0, clock.GetDay(after) + (atMidnight ? 0 : 1), 0, 0, 0)));
    EXPECT_EQ(starts[i - 1].award->winningPlayerID, 0) << "finished, nobody scored";
  }
  // One finish fewer than starts, since the last award has not finished when the loop ends.
  EXPECT_EQ(events.Count(AwardEvent::kOnFinish), static_cast<int>(starts.size()) - 1);
  EXPECT_NE(awards.GetNextAward(), nullptr) << "the next is always announced";
  EXPECT_EQ(awards.GetNextAward()->GetStartTime(), awards.GetNextAwardTime());

  const auto lines = DebugLinesOfUpdate();
  const auto count = [&](StringView prefix) {
    // The text may stand anywhere in the line, because the level and the function name come before
    // it.
    return std::count_if(lines.begin(), lines.end(),
                         [&](const String& line) { return line.find(prefix) != String::npos; });
  };
  EXPECT_EQ(count(u"Set current award: type="), static_cast<long>(starts.size()));
  EXPECT_EQ(count(u"Set next award: type="), static_cast<long>(starts.size()));
  EXPECT_EQ(count(u"Finish current award award: type="), static_cast<long>(starts.size()) - 1);
  // This fits one line for each start and one for each finish: with 5 starts, 5 + 4 = 9.
  EXPECT_EQ(count(u"  now="), static_cast<long>(2 * starts.size() - 1));
}

TEST_F(AwardTest, CopiesThroughTheRegisteredFieldsKeepEveryField) {
  auto award = WithScores({4, 3, 2, 1});
  // The values differ from each other, so a field copied into the wrong place is noticed as well
  // as one left out.
  award->awardType = 2, award->startTime = 10, award->endTime = 20, award->duration = 30;
  award->priceMoney = 40, award->priceImage = 5.5f, award->scoringMode = TAward::SCORINGMODE_AFFECT_OTHERS;
  award->winningPlayerID = 3;
  const auto copy = CopyByFields(award);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->scores, award->scores);
  EXPECT_EQ(copy->awardType, 2);
  EXPECT_EQ(copy->startTime, 10);
  EXPECT_EQ(copy->endTime, 20);
  EXPECT_EQ(copy->duration, 30);
  EXPECT_EQ(copy->priceMoney, 40);
  EXPECT_EQ(copy->priceImage, 5.5f);
  EXPECT_EQ(copy->scoringMode, TAward::SCORINGMODE_AFFECT_OTHERS);
  EXPECT_EQ(copy->winningPlayerID, 3);

  auto collection = std::make_shared<TAwardCollection>();
  collection->SetCurrentAward(award);
  collection->AddUpcoming(copy);
  collection->nextAwardTime = 50, collection->timeBetweenAwards = 60;
  collection->lastAwardWinner = 1, collection->lastAwardType = 2;
  const auto collectionCopy = CopyByFields(collection);
  ASSERT_NE(collectionCopy, nullptr);
  // The awards are compared by pointer: the copied collection refers to the same award objects and
  // does not clone them.
  EXPECT_EQ(collectionCopy->GetCurrentAward(), award);
  // The lookup by GUID has to work in the copy too, not just the current and upcoming entries.
  EXPECT_EQ(collectionCopy->GetAward(award->GetGUID()), award);
  EXPECT_EQ(collectionCopy->GetNextAward(), copy);
  EXPECT_EQ(collectionCopy->nextAwardTime, 50);
  EXPECT_EQ(collectionCopy->timeBetweenAwards, 60);
  EXPECT_EQ(collectionCopy->lastAwardWinner, 1);
  EXPECT_EQ(collectionCopy->lastAwardType, 2);
}

}  // namespace
