/*
 * Checks how a channel's boss turns outages, awards, advertising contracts and credit into a mood,
 * a call to the office and a dialogue. Tests call the boss's handlers directly and read its
 * fields, while the listener test triggers game events and follows them through the collection to
 * the right boss. The mood sets the credit limit, limit and finance decide which answers a
 * dialogue offers, and an answer's event comes back as taking or repaying credit. Making a
 * dialogue clears the outage and award counters, so the order of setup, dialogue and check matters
 * throughout.
 */
#include "game/ingame/playerboss.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>

#include "Qelt/core/fixturefiles.h"
#include "Qelt/gfx/widgettesting.h"
#include "bosstest.h"
#include "game/base/award.h"
#include "game/base/baseevents.h"
#include "game/base/worldlinks.h"
#include "game/broadcast/adcontract.h"
#include "game/broadcast/advertisement.h"
#include "game/broadcast/broadcastevents.h"
#include "game/ingame/ingameevents.h"
#include "game/programming/programmeplan.h"
#include "game/programming/programmingevents.h"
#include "roomfigure.h"
#include "support/fieldcopy.h"

namespace {

using Type = ZVRBroadcastMaterialType;

// Adds readable forms of a dialogue to the boss fixture, so a test can compare a whole
// conversation, or one text's answers, with plain strings. The boss under test belongs to player
// 1, whose money starts at 1,000,000: the 1,560,000 expected after a credit of 560,000 rests on
// that.
class PlayerBossTest : public BossTest {
 protected:
  // The boss's dialogue for the player as text: each text with its index, then its answers with
  // their targets and the value of the event they fire.
  static String Printed(const TDialogue& dialogue) {
    // The index is printed before each text because an answer's target is such an index. An answer
    // without an event prints no braces, which tells it apart from one whose event carries the
    // value 0.
    String out;
    for (size_t i = 0; i < dialogue._texts.size(); ++i) {
      out += u"[" + IntToText(static_cast<int64_t>(i)) + u"] " + dialogue._texts[i]->_text + u"\n";
      for (const auto& answer : dialogue._texts[i]->_answers) {
        out += u"  -> " + IntToText(answer->_leadsTo) + u" " + answer->_text;
        if (const auto event = answer->_onUseEvent) {
          out += u" {" + event->getTrigger() + u" " + IntToText(event->GetData()->GetLong(Value(u"value"))) +
                 u"}";
        }
        out += u"\n";
      }
    }
    return out;
  }
  // The answers of one text as their targets and event values ("2:600000", "-2").
  static std::vector<String> Answers(const TDialogue& dialogue, size_t text) {
    // The bounds-checked access makes a dialogue with too few texts fail the test with an
    // exception instead of reading past the end.
    std::vector<String> answers;
    for (const auto& answer : dialogue._texts.at(text)->_answers) {
      String entry = IntToText(answer->_leadsTo);
      if (answer->_onUseEvent)
        entry += u":" + IntToText(answer->_onUseEvent->GetData()->GetLong(Value(u"value")));
      answers.push_back(entry);
    }
    return answers;
  }
  // Event data as the dialogue's credit answers carry it. The amount is stored as a double, which
  // holds whole numbers of this size exactly.
  static std::shared_ptr<TData> ValueOf(int64_t value) {
    auto data = TData::Create();
    data->AddNumber(Value(u"value"), static_cast<double>(value));
    return data;
  }
  // The expected wording comes from this fixture, so call it before the dialogue is made.
  static void UseBossLanguage() { UseLanguage(FromUtf8(ReadFixture("ingame/boss_language.txt"))); }

  // The boss's own dialogue for player 1, made now.
  std::shared_ptr<TDialogue> Dialogue() {
    // Each call has a side effect: generating clears the counters of outages and awards. Two calls
    // in a row can therefore give different main texts although the test changed nothing in
    // between.
    boss->GenerateDialogues(1);
    return boss->GetDialogue(1);
  }
};

}  // namespace

// The limit is a step function of the mood, applied to the boss's maximum of 600000: 5 gives a
// quarter (150000), 30 a half, 50 the whole, 70 gives x 1.25 and 90 gives x 1.5. A step holds
// until the next one is reached, so 99.9 still gives 900000 and just the full 100 doubles it.
TEST_F(PlayerBossTest, TheCreditLadderFollowsTheMood) {
  struct Case {
    float mood;
    int32_t maximum;
  };
  const Case cases[] = {{0, 0},       {5, 150000},  {10, 150000}, {30, 300000},    {50, 600000},
                        {70, 750000}, {90, 900000}, {95, 900000}, {99.9f, 900000}, {100, 1200000}};
  for (const Case& c : cases) {
    boss->mood = c.mood;
    EXPECT_EQ(boss->GetCreditMaximum(), c.maximum) << c.mood;
  }
}

// The factor can push the product out of int32: 1800000000 x 1.25 is 2250000000, more than
// 2147483647. Wrapped around, it would become a negative limit and a well-disposed boss would
// refuse all credit. Halving the largest value gives 1073741823, the fraction dropped.
TEST_F(PlayerBossTest, ALargeCreditMaximumSaturatesInsteadOfTurningNegative) {
  constexpr int32_t kLargest = std::numeric_limits<int32_t>::max();
  struct Case {
    const char* what;
    int32_t creditMaximum;
    float mood;
    int32_t limit;
  };
  // clang-format off
  const Case cases[] = {
      {"x 1.5 beyond int32",          1500000000, 80,  kLargest},
      {"x 2 beyond int32",            1500000000, 100, kLargest},
      {"x 1.25 just beyond int32",    1800000000, 60,  kLargest},
      {"the largest x 2",             kLargest,   100, kLargest},
      {"x 1 within range unchanged",  1500000000, 50,  1500000000},
      {"x 0.5 within range unchanged", kLargest,  30,  kLargest / 2},
  };
  // clang-format on
  for (const Case& c : cases) {
    boss->creditMaximum = c.creditMaximum;
    boss->mood = c.mood;
    EXPECT_EQ(boss->GetCreditMaximum(), c.limit) << c.what;
  }
}

TEST_F(PlayerBossTest, TheMoodStaysWithinItsRange) {
  // 50 + 60 would be 110 and 50 - 80 would be -30; both are clamped to the ends of the range 0 to
  // 100.
  EXPECT_EQ(boss->ChangeMood(60), 100);
  boss->mood = 50;
  EXPECT_EQ(boss->ChangeMood(-80), 0);
  boss->mood = 50;
  // Just the returned number is cut to 52. The field keeps 52.5, as the percentage of 0.525 and
  // the comparisons below show, so small changes add up over time.
  EXPECT_EQ(boss->ChangeMood(2.5f), 52) << "truncated";
  EXPECT_FLOAT_EQ(boss->GetMoodPercentage(), 0.525f);
  // Both comparisons include the mood itself, so at exactly 52.5 the boss is in that mood "or
  // better" and "or worse" at once.
  EXPECT_TRUE(boss->IsInMoodOrBetter(52.5f));
  EXPECT_TRUE(boss->IsInMoodOrWorse(52.5f));
  EXPECT_FALSE(boss->IsInMoodOrWorse(52));
  // The reset takes the player's id away as well. A boss initialized in this way no longer knows
  // its player until the id is given again.
  boss->Initialize();
  EXPECT_FLOAT_EQ(boss->mood, 50);
  EXPECT_EQ(boss->playerID, -1) << "every field back to its value at creation";
  EXPECT_EQ(boss->creditMaximum, 600000);
  EXPECT_EQ(boss->dialogues.size(), 4u);
}

TEST_F(PlayerBossTest, TheFirstOutageOfADayCostsMostAndTheCountersStartAgainAtThree) {
  // The day's first programme outage costs 2.0 and the second 0.5, so 50 falls to 47.5. The two
  // news outages together cost 1.25, counted apart from those of the programmes.
  boss->onFinishBroadcasting(nullptr, Type::PROGRAMME);
  boss->onFinishBroadcasting(nullptr, Type::PROGRAMME);
  EXPECT_FLOAT_EQ(boss->mood, 47.5f);
  boss->onFinishBroadcasting(nullptr, Type::NEWSSHOW);
  boss->onFinishBroadcasting(nullptr, Type::NEWSSHOW);
  EXPECT_FLOAT_EQ(boss->mood, 46.25f);
  EXPECT_EQ(boss->registeredProgrammeMalfunctions, 2);
  EXPECT_EQ(boss->registeredNewsMalfunctions, 2);
  // An outage is a missing material in a programme or news slot. An empty advertisement slot is no
  // outage, and neither is an advertisement sent in a programme slot, because there something was
  // broadcast.
  boss->onFinishBroadcasting(nullptr, Type::ADVERTISEMENT);
  boss->onFinishBroadcasting(std::make_shared<TAdvertisement>(), Type::PROGRAMME);
  EXPECT_FLOAT_EQ(boss->mood, 46.25f) << "only outages of programmes and news shows count";

  // At 3:00 both counters go back to 0 while the mood stays as it is, so the next outage is a
  // first one again: 46.25 - 2.0 = 44.25. The time -1 makes the handler use the world clock, which
  // is why the clock is set first.
  SetTime(2, 3, 0);
  boss->onGameMinute(-1);
  EXPECT_EQ(boss->registeredProgrammeMalfunctions, 0);
  EXPECT_EQ(boss->registeredNewsMalfunctions, 0);
  boss->onFinishBroadcasting(nullptr, Type::PROGRAMME);
  EXPECT_FLOAT_EQ(boss->mood, 44.25f) << "the next day's first costs 2.0 again";
}

TEST_F(PlayerBossTest, AfterOutagesTheBossCallsAtFourAndForcesTheCallTwoHoursLater) {
  events.Listen(PlayerBossEvent::kOnCallPlayer).Listen(PlayerBossEvent::kOnCallPlayerForced);
  boss->onFinishBroadcasting(nullptr, Type::PROGRAMME);
  // One minute before the hour nothing happens although an outage is already registered; the call
  // belongs to 16:00.
  SetTime(1, 15, 59);
  boss->onGameMinute(Now());
  EXPECT_EQ(boss->awaitingPlayerVisit, 0);
  SetTime(1, 16, 0);
  boss->onGameMinute(Now());
  EXPECT_EQ(boss->awaitingPlayerVisit, 1);
  EXPECT_EQ(boss->awaitingPlayerCalled, 1);
  // Times are in seconds, so 7200 gives the player until 18:00. The event carries the same
  // deadline, with the boss as sender and the player as receiver.
  EXPECT_EQ(boss->awaitingPlayerVisitTillTime, static_cast<int64_t>(Now()) + 7200);
  ASSERT_EQ(events.Triggers(), std::vector<String>{u"playerboss.oncallplayer"});
  EXPECT_EQ(events.Last().data->GetLong(Value(u"latestTime")), boss->awaitingPlayerVisitTillTime);
  EXPECT_EQ(events.Last().sender.As<TPlayerBoss>(), boss);
  EXPECT_EQ(events.Last().receiver.As<TPlayerBase>(), GetPlayerBase(1));

  // The deadline is compared strictly: 18:00 is still in time and 18:01 is late.
  SetTime(1, 18, 0);
  boss->onGameMinute(Now());
  EXPECT_EQ(events.Events().size(), 1u) << "at the deadline itself not yet";
  SetTime(1, 18, 1);
  boss->onGameMinute(Now());
  ASSERT_EQ(events.Count(PlayerBossEvent::kOnCallPlayerForced), 1);
  // A forced call has no deadline left, which the -1 says. It also marks the call as accepted, the
  // same flag that holds back a forced call in the next test.
  EXPECT_EQ(events.Last().data->GetInt(Value(u"latestTime")), -1);
  EXPECT_EQ(boss->awaitingPlayerAccepted, 1);
}

TEST_F(PlayerBossTest, NoCallWithoutOutagesDailyVisitsOrWhileThePlayerIsThereAndNoForceOnceAccepted) {
  events.Listen(PlayerBossEvent::kOnCallPlayer).Listen(PlayerBossEvent::kOnCallPlayerForced);
  // Three reasons to stay silent are tried one after the other at 16:00: no outage, daily visits
  // switched off in the rules, and the player already in the room. The clock stands still, so the
  // call that follows shows that a blocked attempt does not use up the day's call.
  SetTime(1, 16, 0);
  boss->onGameMinute(Now());
  boss->onFinishBroadcasting(nullptr, Type::NEWSSHOW);
  GameRules().dailyBossVisit = 0;
  boss->onGameMinute(Now());
  GameRules().dailyBossVisit = 1;
  boss->playerVisitsMe = 1;
  boss->onGameMinute(Now());
  EXPECT_TRUE(events.Events().empty());

  boss->playerVisitsMe = 0;
  boss->onGameMinute(Now());
  ASSERT_EQ(events.Events().size(), 1u);
  GetPlayer(1)->SendToBoss();  // accepts through the boss link
  EXPECT_EQ(boss->awaitingPlayerAccepted, 1);
  // 19:00 is an hour past the deadline of 18:00, so the acceptance alone keeps the forced call
  // from coming.
  SetTime(1, 19, 0);
  boss->onGameMinute(Now());
  EXPECT_EQ(events.Events().size(), 1u) << "an accepted call is not forced";
}

TEST_F(PlayerBossTest, CreditIsTakenWithinTheLimitAndRepaidWithinTheMoney) {
  events.Listen(PlayerBossEvent::kOnPlayerTakesCredit).Listen(PlayerBossEvent::kOnPlayerRepaysCredit);
  EXPECT_EQ(GetPlayer(1)->GetCreditAvailable(), 600000);
  // What can still be taken is the limit less the credit already drawn: 600000 - 400000 = 200000.
  // A request for more is refused whole rather than cut down, but its event is still sent with
  // success 0.
  EXPECT_TRUE(boss->PlayerTakesCredit(400000));
  EXPECT_EQ(CreditOf(1), 400000);
  EXPECT_EQ(events.Last().data->GetInt(Value(u"value")), 400000);
  EXPECT_EQ(events.Last().data->GetBool(Value(u"success")), 1);
  EXPECT_FALSE(boss->PlayerTakesCredit(300000)) << "200000 left";
  EXPECT_EQ(events.Last().data->GetBool(Value(u"success")), 0);
  EXPECT_EQ(CreditOf(1), 400000);

  // Repaying too much is cut to the open credit, unlike taking too much. With no credit open the
  // call succeeds without an event, hence the cleared recorder before it.
  EXPECT_TRUE(boss->PlayerRepaysCredit(900000));
  EXPECT_EQ(events.Last().data->GetInt(Value(u"value")), 400000) << "limited to the credit";
  EXPECT_EQ(CreditOf(1), 0);
  events.Clear();
  EXPECT_TRUE(boss->PlayerRepaysCredit(1000)) << "nothing to repay";
  EXPECT_TRUE(events.Events().empty());

  // The money is lowered after the credit was paid out, because taking credit raises it. 50000
  // cannot cover 100000, and nothing is repaid in part.
  boss->PlayerTakesCredit(100000);
  SetMoney(1, 50000);
  EXPECT_FALSE(boss->PlayerRepaysCredit(100000)) << "the money does not cover it";
  EXPECT_EQ(CreditOf(1), 100000);
}

TEST_F(PlayerBossTest, WithoutAFinanceTakingCreditIsLoggedAndChangesNothing) {
  events.Listen(PlayerBossEvent::kOnPlayerTakesCredit);
  // This boss was never put into the collection, so its id is still -1 and no finance is found.
  // The call ends before any event is sent.
  auto stray = std::make_shared<TPlayerBoss>();
  EXPECT_FALSE(stray->PlayerTakesCredit(1000));
  EXPECT_EQ(
      AppLogLinesWith(u"TPLAYERBOSS.PLAYERTAKESCREDIT(): GetPlayerFinance() failed for playerID=-1.").size(),
      1u);
  EXPECT_TRUE(events.Events().empty());
  EXPECT_EQ(CreditOf(1), 0);
}

TEST_F(PlayerBossTest, TheCollectionStoresBossesByPlayerAndMendsAMissingId) {
  TPlayerBossCollection& bosses = GetPlayerBossCollection();
  EXPECT_EQ(bosses.GetCount(), 2);
  EXPECT_EQ(boss->playerID, 1);
  EXPECT_EQ(bosses.Get(-1), boss) << "the collection's player";
  EXPECT_EQ(bosses.Get(3), nullptr);
  EXPECT_FALSE(bosses.IsBoss(0));
  auto broken = std::make_shared<TPlayerBoss>();
  bosses.Set(4, broken);
  bosses.Set(0, std::make_shared<TPlayerBoss>());
  EXPECT_EQ(bosses.GetCount(), 4);
  EXPECT_FALSE(bosses.IsBoss(3));
  // The id is broken by hand after the boss was stored, so the repair seen below is the work of
  // the lookup. It takes the slot as the truth and writes 4 back into the boss.
  broken->playerID = -1;
  EXPECT_EQ(bosses.Get(4), broken);
  EXPECT_EQ(broken->playerID, 4);
  EXPECT_EQ(AppLogLinesWith(u"TPLAYERBOSSCOLLECTION.GET(): Fixed broken playerID for boss #4").size(), 1u);
  EXPECT_EQ(GetBossLink().GetCreditMaximum(3), 0) << "no boss, no credit";
  GetBossLink().InformPlayerAcceptedCall(3);  // no boss: nothing

  // Storage grows with the id, so without a bound an id this large would ask for billions of
  // slots. The refusal leaves the count as it was.
  bosses.Set(std::numeric_limits<int32_t>::max(), std::make_shared<TPlayerBoss>());
  EXPECT_EQ(bosses.GetCount(), 4) << "an id beyond the bound allocates nothing";
  EXPECT_EQ(AppLogLinesWith(u"TPLAYERBOSSCOLLECTION.SET(): Player ID 2147483647 refused").size(), 1u);
}

TEST_F(PlayerBossTest, TheHalfCreditIsOfferedAboveFiftyThousandAndRepayingAllOnlyWithMoreMoney) {
  UseBossLanguage();
  // The texts are the main one (0), the credit offer (1), the confirmation (2) and the repayment
  // (3). The target -2 belongs to the answers that end the talk and is no index of a text.
  const auto full = Dialogue();
  ASSERT_EQ(full->_texts.size(), 4u);
  EXPECT_EQ(full->_texts[1]->_text, u"I can give you up to 600.000.");
  EXPECT_EQ(Answers(*full, 1), (std::vector<String>{u"2:600000", u"2:300000", u"-2", u"0"}));
  EXPECT_EQ(full->_texts[1]->_answers[1]->_text, u"Half of it, 300000, will do.");
  EXPECT_EQ(Answers(*full, 0), (std::vector<String>{u"-2", u"1"})) << "no credit taken: nothing to repay";

  // 600000 - 560000 leaves 40000, below the 50000 at which half becomes an answer of its own. The
  // open credit also makes the way to text 3 appear in the main text.
  boss->PlayerTakesCredit(560000);
  const auto little = Dialogue();
  EXPECT_EQ(Answers(*little, 1), (std::vector<String>{u"2:40000", u"-2", u"0"}));
  EXPECT_EQ(Answers(*little, 0), (std::vector<String>{u"-2", u"1", u"3"}));
  EXPECT_EQ(Answers(*little, 3), (std::vector<String>{u"0:100000", u"0:500000", u"0:560000", u"-2", u"0"}))
      << "money 1,560,000 above the credit";

  // Money equal to the credit is not enough for the answer to repay all; it has to be more. The
  // fixed steps of 100000 and 500000 remain.
  SetMoney(1, 560000);
  EXPECT_EQ(Answers(*Dialogue(), 3), (std::vector<String>{u"0:100000", u"0:500000", u"-2", u"0"}))
      << "money equal to the credit";
  // The last 40000 use up the limit. The offer then turns into a reminder whose first answer leads
  // to the repayment instead of to the confirmation.
  boss->PlayerTakesCredit(40000);
  const auto none = Dialogue();
  EXPECT_EQ(none->_texts[1]->_text, u"You owe me 600000 already.");
  EXPECT_EQ(Answers(*none, 1), (std::vector<String>{u"3", u"-2", u"0"}));
}

TEST_F(PlayerBossTest, TheMainTextTellsOfAwardsAndOutagesAndClearsTheirCounters) {
  UseBossLanguage();
  // The counters are filled before the dialogue because generating it reads and then clears them.
  // The same request a few lines on therefore finds nothing to tell, and even the greeting becomes
  // friendly again.
  boss->onWonAward([] {
    auto award = std::make_shared<TAward>();
    award->awardType = ZVRAwardType::CULTURE;
    return award;
  }());
  boss->onFinishBroadcasting(nullptr, Type::PROGRAMME);
  boss->onFinishBroadcasting(nullptr, Type::PROGRAMME);
  boss->onFinishBroadcasting(nullptr, Type::NEWSSHOW);
  EXPECT_EQ(Dialogue()->_texts[0]->_text,
            u"You again, Ann!\n\nCongratulations on the |b|Culture Award|/b|!\n\n2 programme outages!\n"
            u"1 news outages!\n\nMake it short.");
  EXPECT_EQ(boss->registeredProgrammeMalfunctions, 0);
  EXPECT_EQ(boss->registeredNewsMalfunctions, 0);
  EXPECT_EQ(boss->registeredWonAward, 0);
  EXPECT_EQ(Dialogue()->_texts[0]->_text,
            u"Good morning, Ann.\n\nNothing special today.\n\nWhat can I do for you?");

  auto running = std::make_shared<TAward>();
  running->awardType = ZVRAwardType::NEWS;
  // A day and an hour from now is tomorrow, and an hour from now is today, as long as the
  // fixture's clock stands before 23:00. A later starting hour would move both expectations by a
  // day.
  running->SetEndTime(static_cast<int64_t>(Now()) + 86400 + 3600);
  GetAwardCollection().currentAward = running;
  EXPECT_EQ(Dialogue()->_texts[0]->_text,
            u"Good morning, Ann.\n\nThe |b|News Award|/b| ends tomorrow.\n\nWhat can I do for you?");
  running->SetEndTime(static_cast<int64_t>(Now()) + 3600);
  // No outage is registered here, so the sour greeting and closing come from the low mood alone.
  boss->mood = 10;
  EXPECT_EQ(Dialogue()->_texts[0]->_text,
            u"You again, Ann!\n\nThe |b|News Award|/b| ends today.\n\nMake it short.");
}

TEST_F(PlayerBossTest, AnotherPlayerIsSentAwayAndTheBalloonFollowsTheTextsLength) {
  UseBossLanguage();
  // The boss works for player 1, so player 2 gets a single text whose one answer ends the talk,
  // with neither credit nor repayment.
  boss->GenerateDialogues(2);
  const auto other = boss->GetDialogue(2);
  ASSERT_EQ(other->_texts.size(), 1u);
  EXPECT_EQ(other->_texts[0]->_text, u"You again, Bob!\n\nYou work for another channel.");
  EXPECT_EQ(Answers(*other, 0), std::vector<String>{u"-2"});
  EXPECT_EQ(other->_rawBalloonRect->GetY(), 25) << "a short text";
  EXPECT_EQ(other->_rawAnswerBalloonRect->ToString(), TRectangle::Create(400, 220, 380, 90)->ToString());
  EXPECT_EQ(other->_balloonGrow, 1);
  EXPECT_EQ(other->_answerBalloonGrow, -1);

  // The five lines include the two blank ones. The longer text starts higher, at 15 instead of 25,
  // to make room.
  EXPECT_EQ(Dialogue()->_rawBalloonRect->ToString(), TRectangle::Create(300, 15, 400, 110)->ToString())
      << "five lines";
  boss->ResetDialogues(1);
  EXPECT_EQ(boss->GetDialogue(1), nullptr);
  EXPECT_EQ(boss->GetDialogue(0), nullptr);
}

TEST_F(PlayerBossTest, TheCollectionsListenersReachTheRightBoss) {
  // Listeners left over from the first call would handle each event twice, and a finished contract
  // would then raise the mood to 50.1 instead of 50.05. The bosses themselves outlive the call, so
  // the fixture's boss is still the one the events reach.
  GetPlayerBossCollection().Initialize();
  GetPlayerBossCollection().Initialize();  // the earlier listeners go
  events.Listen(PlayerBossEvent::kOnPlayerEnterBossRoom);
  const auto boss2 = GetPlayerBoss(2);

  auto contract = std::make_shared<TAdContract>();
  contract->owner = 2;
  TEventSimple::Create(AdContractEvent::kOnFinish, nullptr, Value(contract))->Trigger();
  EXPECT_FLOAT_EQ(boss2->mood, 50.05f);
  TEventSimple::Create(AdContractEvent::kOnFail, nullptr, Value(contract))->Trigger();
  EXPECT_FLOAT_EQ(boss2->mood, 49.95f);
  // An owner of -1 must be dropped before the lookup, since the collection answers -1 with the
  // boss of its own player. Otherwise a contract nobody owns would lower the mood of boss 1.
  contract->owner = -1;
  TEventSimple::Create(AdContractEvent::kOnFail, nullptr, Value(contract))->Trigger();
  EXPECT_FLOAT_EQ(boss->mood, 50);

  auto award = std::make_shared<TAward>();
  award->winningPlayerID = 1;
  TEventSimple::Create(AwardEvent::kOnFinish, nullptr, Value(award))->Trigger();
  EXPECT_FLOAT_EQ(boss->mood, 52.5f);

  // The plan is the sender and tells whose boss is meant. The data names a kind but holds no
  // material, which makes this an outage for player 2: 49.95 - 2.0 = 47.95, the mood checked at
  // the end.
  auto plan = std::make_shared<TPlayerProgrammePlan>()->Create(2);
  auto data = TData::Create();
  data->AddNumber(Value(u"broadcastedAsType"), Type::PROGRAMME);
  TEventSimple::Create(BroadcastEvent::kCommonFinishBroadcasting, data, Value(plan))->Trigger();
  EXPECT_EQ(boss2->registeredProgrammeMalfunctions, 1);

  const auto bossRoom = MakeRoom(u"boss", 1, 7);
  TEventSimple::Create(PlayerEvent::kOnBeginEnterRoom, nullptr, Value(GetPlayerBase(2)), Value(bossRoom))
      ->Trigger();
  EXPECT_EQ(boss->playerVisitsMe, 0) << "another player's visit is not this boss's";
  // Set by hand so that the visit has a waiting call to clear. Entering also makes the dialogue,
  // before the player can ask for it.
  boss->awaitingPlayerVisit = 1;
  TEventSimple::Create(PlayerEvent::kOnBeginEnterRoom, nullptr, Value(GetPlayerBase(1)), Value(bossRoom))
      ->Trigger();
  EXPECT_EQ(boss->playerVisitsMe, 1);
  EXPECT_EQ(boss->awaitingPlayerVisit, 0);
  EXPECT_NE(boss->GetDialogue(1), nullptr);
  ASSERT_EQ(events.Count(PlayerBossEvent::kOnPlayerEnterBossRoom), 1);
  EXPECT_EQ(events.Last().receiver.As<TPlayerBase>(), GetPlayerBase(1));

  // These events carry an amount but no player; here they reach the boss of player 1.
  TEventSimple::Create(DialogueEvent::kOnTakeBossCredit, ValueOf(100000))->Trigger();
  EXPECT_EQ(CreditOf(1), 100000);
  TEventSimple::Create(DialogueEvent::kOnRepayBossCredit, ValueOf(30000))->Trigger();
  EXPECT_EQ(CreditOf(1), 70000);
  TEventSimple::Create(DialogueEvent::kOnRepayBossCredit)->Trigger();
  EXPECT_EQ(CreditOf(1), 70000) << "no value: 0";

  boss->awaitingPlayerCalled = 1;
  TEventSimple::Create(PlayerEvent::kOnLeaveRoom, nullptr, Value(GetPlayerBase(1)), Value(bossRoom))
      ->Trigger();
  EXPECT_EQ(boss->playerVisitsMe, 0);
  EXPECT_EQ(boss->awaitingPlayerCalled, 0);

  boss->registeredNewsMalfunctions = 1;
  // The world clock is not moved; the event alone says 3:00. The reset therefore shows that the
  // listener passes on the event's time. It reaches boss 2 too, whose programme outage is gone at
  // the end.
  auto minute = TData::Create();
  minute->AddNumber(Value(u"time"), GetWorldTime().MakeTime(0, GetWorldTime().GetStartDay() + 3, 3, 0, 0));
  TEventSimple::Create(GameEvent::kOnMinute, minute)->Trigger();
  EXPECT_EQ(boss->registeredNewsMalfunctions, 0) << "3:00 of the event's time";
  TEventSimple::Create(GameEvent::kOnMinute)->Trigger();  // no time: now
  TEventSimple::Create(BroadcastEvent::kCommonFinishBroadcasting, nullptr, Value(plan))->Trigger();
  TEventSimple::Create(PlayerEvent::kOnBeginEnterRoom)->Trigger();
  TEventSimple::Create(AwardEvent::kOnFinish)->Trigger();
  TEventSimple::Create(AdContractEvent::kOnFinish)->Trigger();
  EXPECT_FLOAT_EQ(boss->mood, 52.5f) << "events without their data change nothing";
  EXPECT_FLOAT_EQ(boss2->mood, 47.95f);
  EXPECT_EQ(boss2->registeredProgrammeMalfunctions, 0);
}

TEST_F(PlayerBossTest, ADialogueOfTheLanguageFixturePrintedTextByText) {
  UseBossLanguage();
  boss->PlayerTakesCredit(150000);
  // One news outage takes the mood slightly below 50, yet the limit stays at 600000 and 450000
  // remain after the credit. The outage also brings the sour wording into text 0.
  boss->onFinishBroadcasting(nullptr, Type::NEWSSHOW);
  const String printed = Printed(*Dialogue());
  // Written before the comparison, so the printed dialogue is there to read even when the
  // comparison fails.
  std::ofstream(ToUtf8(ArtifactPath("boss_dialogue.txt"))) << ToUtf8(printed);
  EXPECT_EQ(printed,
            u"[0] You again, Ann!\n\n1 news outages!\n\nMake it short.\n"
            u"  -> -2 I will not disturb you any longer.\n"
            u"  -> 1 I need a credit.\n"
            u"  -> 3 I want to repay my credit.\n"
            u"[1] I can give you up to 450.000.\n"
            u"  -> 2 I take all 450000. {dialogue.ontakebosscredit 450000}\n"
            u"  -> 2 Half of it, 225000, will do. {dialogue.ontakebosscredit 225000}\n"
            u"  -> -2 No, thank you.\n"
            u"  -> 0 Something else.\n"
            u"[2] Back to work, Ann.\n"
            u"  -> -2 Right away.\n"
            u"[3] How much do you repay?\n"
            u"  -> 0 100.000 {dialogue.onrepaybosscredit 100000}\n"
            u"  -> 0 All of it: 150000 {dialogue.onrepaybosscredit 150000}\n"
            u"  -> -2 No, thank you.\n"
            u"  -> 0 Something else.\n");
}

TEST_F(PlayerBossTest, EveryFieldIsRegisteredAndTheCallFlagAndDialoguesAreNotSaved) {
  // Values unlike those at creation, so a field that is not registered would show up in the copy
  // as its default.
  boss->mood = 12.5f;
  boss->awaitingPlayerVisit = 1;
  boss->awaitingPlayerVisitTillTime = 99;
  boss->awaitingPlayerAccepted = 1;
  boss->awaitingPlayerCalled = 1;
  boss->playerVisitsMe = 1;
  boss->creditMaximum = 5;
  boss->favoriteMovieGUID = u"movie";
  boss->registeredProgrammeMalfunctions = 2;
  boss->registeredNewsMalfunctions = 3;
  boss->registeredWonAward = 4;
  boss->registeredWonAwardType = ZVRAwardType::NEWS;
  // Gives the dialogues something to copy and clears the counters set just above, which is why the
  // copy is expected to hold 0 for them.
  boss->GenerateDialogues(1);
  const auto copy = CopyByFields(boss);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->mood, 12.5f);
  EXPECT_EQ(copy->awaitingPlayerVisit, 1);
  EXPECT_EQ(copy->awaitingPlayerVisitTillTime, 99);
  EXPECT_EQ(copy->awaitingPlayerAccepted, 1);
  EXPECT_EQ(copy->awaitingPlayerCalled, 1);
  EXPECT_EQ(copy->playerVisitsMe, 1);
  EXPECT_EQ(copy->creditMaximum, 5);
  EXPECT_EQ(copy->favoriteMovieGUID, u"movie");
  EXPECT_EQ(copy->dialogues, boss->dialogues);
  EXPECT_EQ(copy->registeredProgrammeMalfunctions, 0) << "cleared by the dialogue";
  EXPECT_EQ(copy->registeredWonAwardType, 0);
  EXPECT_EQ(copy->playerID, 1);
  // The copy by fields takes over the call flag and the dialogues as well; leaving them out is a
  // matter of the metadata, which a saved game has to respect. Both need the mark, or they would
  // be saved like the mood.
  TTypeId* type = TTypeId::ForName(u"TPlayerBoss");
  for (const char16_t* field : {u"awaitingPlayerCalled", u"dialogues"}) {
    EXPECT_EQ(type->FindField(field)->MetaData(u"nosave"), u"1") << ToUtf8(field);
  }
  EXPECT_EQ(type->FindField(u"mood")->MetaData(u"nosave"), u"");
}
