/*
 * Drives the programme plans of two players through simulated game minutes and checks what comes
 * out: the recorded events, the begin, break, continue and finish calls on the broadcast material,
 * the manager's current broadcast and the day's statistic. The tests place films, spots and
 * infomercials in a plan, run whole hours, then compare what was recorded with exact times. Other
 * tests look at how a finished advertising contract or a used-up licence clears later placements
 * while past ones stay. The plans, the call list and the event recorder are shared by a test's
 * steps, so results add up over the hours run until they are cleared.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Qelt/core/registry.h"
#include "game/broadcast/publicimage.h"
#include "game/programming/playerprogrammecollection.h"
#include "game/programming/programmingevents.h"
#include "programmeplantest.h"

namespace {

class ProgrammePlanCycleTest : public ProgrammePlanTest {
 protected:
  ProgrammePlanCycleTest() {
    // The manager's genre definitions read these maps (empty: no genres).
    for (StringView map : {u"genres", u"flags", u"newsgenres"})
      GetRegistry()->Set(map, std::make_shared<TMap>());
    TPublicImage::Create(1);
    TPublicImage::Create(2);
    // Two event families are recorded because the phases do not end alike: the news show finishes
    // with a BroadcastingEvent, while the programme and advertisement phases finish or break with
    // a BroadcastEvent. Begin and continue come from BroadcastingEvent for all three.
    events.Listen(BroadcastingEvent::kCommonBeginBroadcasting)
        .Listen(BroadcastingEvent::kCommonContinueBroadcasting)
        .Listen(BroadcastingEvent::kCommonFinishBroadcasting)
        .Listen(BroadcastEvent::kCommonFinishBroadcasting)
        .Listen(BroadcastEvent::kCommonBreakBroadcasting)
        .Listen(ProgrammeLicenceEvent::kExceedingBroadcastLimit)
        .Listen(ProgrammePlanEvent::kRemoveObjectInstances);
  }

  // One game minute in the required order: every plan logs in, the manager computes, every plan
  // is informed.
  void RunMinute(int32_t day, int32_t hour, int32_t minute) {
    SetTime(day, hour, minute);
    // The two loops over the plans must stay separate. The calculation between them is static and
    // takes no plan, so both plans have to be logged in before it runs, and neither may be
    // informed until it is done.
    for (const auto& p : {plan, plan2}) p->LogInCurrentBroadcast(day, hour, minute);
    Plan::CalculateCurrentBroadcastAudience(day, hour, minute);
    for (const auto& p : {plan, plan2}) p->InformCurrentBroadcast(day, hour, minute);
  }
  // Steps through all 60 minutes, so the phase boundaries are met without being named here: news
  // from 0 to 4, programme from 5 to 54, advertisement from 55 to 59.
  void RunHour(int32_t day, int32_t hour) {
    for (int32_t minute = 0; minute < 60; ++minute) RunMinute(day, hour, minute);
  }

  // "trigger kind hour:minute title" of the recorded phase events of player 1's plan.
  std::vector<String> PhaseEvents(int32_t kind) const {
    std::vector<String> lines;
    for (const auto& event : events.Events()) {
      // Drops events of the other plan or of contracts and licences, and those without a broadcast
      // kind, such as removals. The latter have no phase to report.
      if (event.sender.Object() != plan || !event.data->Get(Value(u"broadcastedAsType"))) continue;
      if (event.data->GetInt(Value(u"broadcastedAsType")) != kind) continue;
      const auto material = event.data->Get(Value(u"broadcastMaterial")).As<TBroadcastMaterial>();
      // Minutes are not padded here, so five past eight in the evening reads "20:5", whereas the
      // call list writes "20:05". An empty slot has no material and shows "-" as its title.
      lines.push_back(event.trigger + u" " + IntToText(event.data->GetInt(Value(u"hour"))) + u":" +
                      IntToText(event.data->GetInt(Value(u"minute"))) + u" " +
                      (material ? material->GetTitle() : u"-"));
    }
    return lines;
  }

  EventRecorder events;
};

TEST_F(ProgrammePlanCycleTest, ATwoBlockProgrammeBeginsBreaksContinuesAndFinishes) {
  // The second argument is the length in blocks, so the film placed at 20 fills the hours 20 and
  // 21. Its first block ends with a break at 20:54 and only the second one with a finish at 21:54.
  const auto film = Programme(u"Film", 2);
  plan->AddObject(film, Type::PROGRAMME, 1, 20, true);
  RunHour(1, 20);
  RunHour(1, 21);
  EXPECT_EQ(*calls, (std::vector<String>{u"Film Begin 20:05", u"Film Break 20:54", u"Film Continue 21:05",
                                         u"Film Finish 21:54"}));
  EXPECT_EQ(PhaseEvents(Type::PROGRAMME),
            (std::vector<String>{u"broadcasting.common.beginbroadcasting 20:5 Film",
                                 u"broadcast.common.breakbroadcasting 20:54 Film",
                                 u"broadcasting.common.continuebroadcasting 21:5 Film",
                                 u"broadcast.common.finishbroadcasting 21:54 Film"}));
  // The manager had it on air, in its block, and the day's statistic holds both hours' results.
  EXPECT_EQ(GetBroadcastManager().GetCurrentProgrammeBroadcastMaterial(1), film);
  // Blocks count from 1, so 2 is the block aired at 21:05.
  EXPECT_EQ(film->currentBlockBroadcasting, 2);
  // With false the lookup does not create a missing statistic, so a non-null result shows that the
  // broadcast itself stored one.
  const auto statistic = GetDailyBroadcastStatistic(1, false);
  ASSERT_NE(statistic, nullptr);
  EXPECT_NE(statistic->GetAudienceResult(1, 20), nullptr);
  EXPECT_NE(statistic->GetAudienceResult(1, 21), nullptr);
}

TEST_F(ProgrammePlanCycleTest, EveryPhaseIsAnnouncedAlsoWhenItsSlotIsEmpty) {
  RunHour(2, 8);
  // The news show is made of the empty news slots when the hour begins.
  EXPECT_EQ(PhaseEvents(Type::NEWSSHOW),
            (std::vector<String>{u"broadcasting.common.beginbroadcasting 8:0 News show 08:00",
                                 u"broadcasting.common.finishbroadcasting 8:4 News show 08:00"}));
  EXPECT_EQ(PhaseEvents(Type::PROGRAMME),
            (std::vector<String>{u"broadcasting.common.beginbroadcasting 8:5 -",
                                 u"broadcast.common.finishbroadcasting 8:54 -"}));
  EXPECT_EQ(PhaseEvents(Type::ADVERTISEMENT),
            (std::vector<String>{u"broadcasting.common.beginbroadcasting 8:55 -",
                                 u"broadcast.common.finishbroadcasting 8:59 -"}));
  // The advertisement phase stores a spot result of its own, an outage without a spot.
  const auto spot = GetDailyBroadcastStatistic(2, false)->GetAdAudienceResult(1, 8);
  ASSERT_NE(spot, nullptr);
  EXPECT_EQ(spot->broadcastOutage, 1);
  EXPECT_EQ(spot->broadcastMaterial, nullptr);
  // The spot result must be an object apart from the hour's result; otherwise its outage mark and
  // missing material would overwrite those of the programme.
  EXPECT_NE(spot, GetBroadcastManager().GetAudienceResult(1));
}

TEST_F(ProgrammePlanCycleTest, TheSpotResultSharesTheHoursFiguresAndNamesTheSpot) {
  const auto spot = Advertisement(u"Soap", 5);
  plan->AddObject(spot, Type::ADVERTISEMENT, 2, 9, true);
  RunHour(2, 9);
  const auto hourResult = GetBroadcastManager().GetAudienceResult(1);
  const auto spotResult = GetDailyBroadcastStatistic(2, false)->GetAdAudienceResult(1, 9);
  ASSERT_NE(hourResult, nullptr);
  ASSERT_NE(spotResult, nullptr);
  // Separate objects with equal figures: the spot takes over the audience numbers of the hour but
  // carries its own material and outage mark.
  EXPECT_NE(spotResult, hourResult);
  EXPECT_EQ(spotResult->broadcastOutage, 0);
  EXPECT_EQ(spotResult->broadcastMaterial, spot);
  EXPECT_EQ(spotResult->Audience, hourResult->Audience);
  EXPECT_EQ(spotResult->PotentialMaxAudience, hourResult->PotentialMaxAudience);
  EXPECT_EQ(*calls, (std::vector<String>{u"Soap Begin 9:55", u"Soap Finish 9:59"}));
}

TEST_F(ProgrammePlanCycleTest, TheLastSpotFinishesTheContractAndClearsItsLaterPlacements) {
  const auto first = Advertisement(u"Soap", 2);
  const auto contract = ContractOf(first);
  // Shares the contract of the first spot but is a different object, so the clean-up has to find
  // placements by contract and not by identity or title.
  const auto last = AdvertisementOf(u"Soap", contract);
  const auto extra = AdvertisementOf(u"Soap extra", contract);
  const auto infomercial = AdvertisementOf(u"Soap shop", contract);
  // Has a contract of its own and sits at 19, between the removed placements, to show that foreign
  // spots are left alone.
  const auto other = Advertisement(u"Car");
  plan->AddObject(first, Type::ADVERTISEMENT, 3, 17, true);
  plan->AddObject(last, Type::ADVERTISEMENT, 3, 18, true);
  plan->AddObject(extra, Type::ADVERTISEMENT, 3, 21, true);
  plan->AddObject(infomercial, Type::PROGRAMME, 3, 22, true);
  plan->AddObject(other, Type::ADVERTISEMENT, 3, 19, true);
  // Set by hand because hour 17 is never run in this test.
  contract->spotsSent = 2;  // the spots sent at 17:55 and now at 18:55
  const auto collection = std::make_shared<TPlayerProgrammeCollection>()->Create(1);
  collection->adContracts.push_back(contract);  // signed by the fixture already

  RunHour(3, 18);
  EXPECT_EQ(contract->state, 1);
  // Placements after the last spot go, whether as a spot at 21 or as an infomercial in the
  // programme slot at 22. The ones at 17 and 18 have been reached already and stay.
  EXPECT_EQ(plan->GetAdvertisement(3, 21), nullptr);
  EXPECT_EQ(plan->GetProgramme(3, 22), nullptr);
  EXPECT_EQ(plan->GetAdvertisement(3, 19), other);
  EXPECT_EQ(plan->GetAdvertisement(3, 18), last);
  EXPECT_EQ(plan->GetAdvertisement(3, 17), first);
  EXPECT_GE(events.Count(ProgrammePlanEvent::kRemoveObjectInstances), 2);
  EXPECT_FALSE(collection->HasAdContract(contract));
}

// The tightest case of the clean-up: the spot finishes at 18:59 and the infomercial would start at
// 19:05, so it must be gone before the next hour logs in.
TEST_F(ProgrammePlanCycleTest, TheLastSpotAt1855TakesTheNextHoursInfomercialAlong) {
  const auto last = Advertisement(u"Soap", 1);
  const auto contract = ContractOf(last);
  const auto infomercial = AdvertisementOf(u"Soap shop", contract);
  plan->AddObject(last, Type::ADVERTISEMENT, 3, 18, true);
  plan->AddObject(infomercial, Type::PROGRAMME, 3, 19, true);
  contract->spotsSent = 1;  // the one sent now at 18:55
  const auto collection = std::make_shared<TPlayerProgrammeCollection>()->Create(1);
  collection->adContracts.push_back(contract);

  RunHour(3, 18);
  EXPECT_EQ(contract->state, 1);
  EXPECT_FALSE(collection->HasAdContract(contract));
  EXPECT_EQ(plan->GetProgramme(3, 19), nullptr);
  // A day of -1 marks material that is no longer placed in a plan.
  EXPECT_EQ(infomercial->programmedDay, -1);
  // Nothing of the finished contract runs in the next hour.
  RunHour(3, 19);
  // The list covers both hours, so a begin of the infomercial at 19:05 would show up as a third
  // entry.
  EXPECT_EQ(*calls, (std::vector<String>{u"Soap Begin 18:55", u"Soap Finish 18:59"}));
}

TEST_F(ProgrammePlanCycleTest, ALicenceOverItsLimitLeavesThePlansFutureAfterItsLastBlock) {
  const auto film = Programme(u"Film", 2);
  const auto licence = LicenceOf(film);
  const auto again = Programme(u"Film again", 2);
  // Replacing the source ties this programme, and the trailer below, to the film's licence, so one
  // licence has placements in both slot kinds.
  again->source = licence;
  const auto trailer = Programme(u"Film trailer");
  trailer->source = licence;
  plan->AddObject(film, Type::PROGRAMME, 4, 20, true);
  plan->AddObject(again, Type::PROGRAMME, 5, 20, true);
  plan->AddObject(trailer, Type::ADVERTISEMENT, 5, 10, true);
  const auto collection = std::make_shared<TPlayerProgrammeCollection>()->Create(1);
  ASSERT_EQ(collection->AddProgrammeLicence(licence, false), 1);
  // Without this flag the test would not expect the licence to leave the collection and lose its
  // owner once the limit is reached.
  licence->setLicenceFlag(ZVRProgrammeLicenceFlag::SELL_ON_REACHING_BROADCASTLIMIT, true);
  events.Listen(ProgrammeCollectionEvent::kRemoveProgrammeLicence);
  // The first block runs before the limit is set, so the film is already on air when its licence
  // runs out.
  RunHour(4, 20);
  // The limit is reached by this broadcast.
  licence->SetBroadcastFlag(ZVRBroadcastMaterialSourceFlag::HAS_BROADCAST_LIMIT, true);
  licence->broadcastLimit = 0;
  // Drops the events of hour 20, so the order checked below comes from the second block alone.
  events.Clear();
  RunHour(4, 21);

  EXPECT_EQ(plan->GetProgramme(5, 20), nullptr);
  EXPECT_EQ(plan->GetAdvertisement(5, 10), nullptr);
  EXPECT_EQ(plan->GetProgramme(4, 21), film);
  // The finished broadcast is not aborted: it stays in the plan's past.
  EXPECT_EQ(calls->back(), u"Film Finish 21:54");
  std::vector<String> order;
  for (const auto& event : events.Events()) {
    if (event.trigger == u"programmeplan.removeobjectinstances" ||
        event.trigger == u"programmelicence.exceedingbroadcastlimit" ||
        event.trigger == u"programmecollection.removeprogrammelicence") {
      order.push_back(event.trigger);
    }
  }
  // The licence leaves the collection first, then the plan reports two removals, one for the
  // programme and one for the trailer on day 5, and the exceeded limit is announced last.
  EXPECT_EQ(order, (std::vector<String>{
                       u"programmecollection.removeprogrammelicence", u"programmeplan.removeobjectinstances",
                       u"programmeplan.removeobjectinstances", u"programmelicence.exceedingbroadcastlimit"}));
  EXPECT_FALSE(collection->HasProgrammeLicence(licence));
  EXPECT_EQ(licence->owner, TOwnedGameObject::OWNER_NOBODY);
  EXPECT_EQ(events.Events().back().trigger, u"broadcast.common.finishbroadcasting");
}

TEST_F(ProgrammePlanCycleTest, MinutesBetweenThePhasesDoNothing) {
  plan->AddObject(Programme(u"Film"), Type::PROGRAMME, 1, 20, true);
  plan->AddObject(Advertisement(u"Soap"), Type::ADVERTISEMENT, 1, 20, true);
  // These minutes lie beside or between the phase minutes 0, 4, 5, 54, 55 and 59. The three steps
  // are called directly instead of through RunMinute, which discards their return values.
  for (int32_t minute : {1, 3, 6, 30, 53, 56, 58}) {
    SetTime(1, 20, minute);
    EXPECT_EQ(plan->LogInCurrentBroadcast(1, 20, minute), nullptr);
    EXPECT_EQ(Plan::CalculateCurrentBroadcastAudience(1, 20, minute), 0);
    EXPECT_EQ(plan->InformCurrentBroadcast(1, 20, minute), 0);
  }
  EXPECT_TRUE(events.Events().empty());
  EXPECT_TRUE(calls->empty());
  EXPECT_EQ(GetBroadcastManager().GetCurrentBroadcast(), nullptr);
  EXPECT_EQ(GetDailyBroadcastStatistic(1, false), nullptr);
}

// The event log of one simulated day, for a look by eye: broadcast_day_events.txt next to the test
// program, one line per phase event of either plan in the order they came.
TEST_F(ProgrammePlanCycleTest, ADayOfTwoPlansWritesItsOrderedEventLog) {
  const auto contract = ContractOf(Advertisement(u"Soap", 3));
  // Two-block films start at 0, 3, 6 and so on up to 21, leaving the third hour of each group
  // empty. The other plan airs a one-block show at 1, 4 and on up to 22, so filled and empty slots
  // mix in the log.
  for (int32_t hour = 0; hour < 24; hour += 3) {
    plan->AddObject(Programme(u"Film " + IntToText(hour), 2), Type::PROGRAMME, 6, hour, true);
    plan2->AddObject(Programme(u"Show " + IntToText(hour), 1, 2), Type::PROGRAMME, 6, hour + 1, true);
  }
  for (int32_t hour : {8, 12, 18, 21})
    plan->AddObject(AdvertisementOf(u"Soap", contract), Type::ADVERTISEMENT, 6, hour, true);
  plan2->AddObject(Advertisement(u"Car", 2, 2), Type::ADVERTISEMENT, 6, 20, true);
  for (int32_t hour = 0; hour < 24; ++hour) RunHour(6, hour);

  String log;
  int32_t phases = 0;
  for (const auto& event : events.Events()) {
    const auto sender = event.sender.As<TPlayerProgrammePlan>();
    const auto material = event.data->Get(Value(u"broadcastMaterial")).As<TBroadcastMaterial>();
    // Counts events sent by a plan; one from another sender is still logged, with "-" as its
    // player.
    if (sender) ++phases;
    log += IntToText(event.data->GetInt(Value(u"hour"))) + u":" +
           IntToText(event.data->GetInt(Value(u"minute"))) + u" player " +
           (sender ? IntToText(sender->owner) : u"-") + u" " + event.trigger + u" kind " +
           IntToText(event.data->GetInt(Value(u"broadcastedAsType"))) + u" " +
           (material ? material->GetTitle() : u"-") + u"\n";
  }
  // Resolves the Linux link to the running program, so the file lands beside it whatever the
  // working directory is. Each run replaces the previous log.
  std::ofstream(std::filesystem::read_symlink("/proc/self/exe").parent_path() / "broadcast_day_events.txt")
      << ToUtf8(log);
  // Three phases an hour, each with an opening and a closing event, make 6 per plan, empty slots
  // included: 24 * 6 * 2 = 288.
  EXPECT_EQ(phases, 24 * 6 * 2);
  EXPECT_EQ(events.Count(BroadcastEvent::kCommonBreakBroadcasting), 8);  // the first hours of the films
}

}  // namespace
