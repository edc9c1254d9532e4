/*
 * Places materials in a player's plan and checks what the plan then answers: which block or start
 * covers an hour, what lies in a span, how often something is planned, and how it is printed. Plan
 * hours run on across days as day * 24 + hour, so day 1, 9:00 is 33. Materials sharing a source
 * share a reference id, and this lets queries treat different objects as placements of one
 * programme or contract. Most expected values follow from the hours chosen at the start of a test,
 * so moving a placement changes them.
 */
#include <gtest/gtest.h>

#include "Qelt/gfx/functions.h"
#include "programmeplantest.h"

namespace {

class ProgrammePlanQueriesTest : public ProgrammePlanTest {
 protected:
  // Turns a free hour, a null entry, into "-" so that one vector comparison shows both the titles
  // and the gaps.
  static std::vector<String> Titles(const PlanMaterialList& materials) {
    std::vector<String> titles;
    for (const auto& material : materials) titles.push_back(material ? material->GetTitle() : u"-");
    return titles;
  }
};

TEST_F(ProgrammePlanQueriesTest, BlocksAndSpansFollowTheCoveringMaterial) {
  const auto film = Programme(u"Film", 3);
  // Three blocks from 9:00 cover 9, 10 and 11, so 11:00 is block 3 and the News at 12:00 follows
  // without a gap.
  plan->AddObject(film, Type::PROGRAMME, 1, 9, true);
  plan->AddObject(Programme(u"News"), Type::PROGRAMME, 1, 12, true);
  // An advertisement by type placed in a programme slot; this difference is what the real
  // programmes query filters on.
  plan->AddObject(AdvertisementOf(u"Infomercial", ContractOf(Advertisement(u"Shop"))), Type::PROGRAMME, 1, 13,
                  true);

  EXPECT_EQ(plan->GetObjectBlock(Type::PROGRAMME, 1, 11), 3);
  EXPECT_EQ(plan->GetProgrammeBlock(1, 9), 1);
  EXPECT_EQ(plan->GetObjectBlock(Type::PROGRAMME, 1, 14), -1);
  EXPECT_EQ(plan->GetProgrammeStartHour(1, 10), 33);

  // The film runs at 10:00 but began at 9:00, before the span. The last argument decides whether
  // such a running programme is listed.
  EXPECT_EQ(Titles(plan->GetProgrammesInTimeSpan(1, 10, 1, 12, false)), (std::vector<String>{u"News"}));
  EXPECT_EQ(Titles(plan->GetProgrammesInTimeSpan(1, 10, 1, 12, true)),
            (std::vector<String>{u"Film", u"News"}));
  EXPECT_EQ(Titles(plan->GetProgrammesInTimeSpan(1, 9, 1, 20, false)),
            (std::vector<String>{u"Film", u"News", u"Infomercial"}));
  // The real programmes leave the infomercial out; a span ending before its start is empty.
  EXPECT_EQ(Titles(plan->GetRealProgrammesInTimeSpan(1, 9, 1, 20, false)),
            (std::vector<String>{u"Film", u"News"}));
  EXPECT_TRUE(plan->GetProgrammesInTimeSpan(1, 12, 1, 10, true).empty());
  // This query gives an entry per hour, both ends included: 10 to 14 makes five, with the film
  // repeated and the empty 14:00 kept.
  EXPECT_EQ(Titles(plan->GetProgrammeSlotsInTimeSpan(1, 10, 1, 14)),
            (std::vector<String>{u"Film", u"Film", u"News", u"Infomercial", u"-"}));
  EXPECT_TRUE(plan->GetProgrammeSlotsInTimeSpan(1, 14, 1, 10).empty());
}

TEST_F(ProgrammePlanQueriesTest, PlacementsOfAReferenceAreFoundFromEitherEnd) {
  const auto film = Programme(u"Film", 2);
  const auto again = Programme(u"Film again", 2);
  // Sharing the licence gives both programmes the same reference id; without it the searches below
  // would not take one for the other.
  again->source = film->source;
  const auto trailer = Programme(u"Trailer");
  trailer->source = film->source;
  plan->AddObject(film, Type::PROGRAMME, 1, 9, true);
  plan->AddObject(again, Type::PROGRAMME, 2, 20, true);
  plan->AddObject(trailer, Type::ADVERTISEMENT, 1, 15, true);

  // Either object can be asked for, as the reference is compared. The last argument turns the
  // search round: false finds the film, still running at 10:00 on day 1, true the one at 20:00 on
  // day 2.
  EXPECT_EQ(plan->ObjectPlannedInTimeSpan(again, Type::PROGRAMME, 1, 10, 3, 0, false), film);
  EXPECT_EQ(plan->ObjectPlannedInTimeSpan(film, Type::PROGRAMME, 1, 10, 3, 0, true), again);
  // The film covers 9 and 10 and the next placement starts at 20:00, so a span from 11:00 to 19:00
  // the day after just misses both.
  EXPECT_EQ(plan->ObjectPlannedInTimeSpan(film, Type::PROGRAMME, 1, 11, 2, 19, false), nullptr);
  EXPECT_EQ(plan->GetObjectLatestStartHour(film, Type::PROGRAMME, 0, 0, 5, 0), 2 * 24 + 20);
  // The trailer shares the licence but sits in an advertisement slot, so it is not part of the 2.
  EXPECT_EQ(
      plan->GetBroadcastMaterialSourceProgrammedCountInTimeSpan(film->source, Type::PROGRAMME, 1, 10, 3, 0),
      2);
  // Found as a trailer when no programme slot holds it in the span.
  EXPECT_EQ(plan->ProgrammePlannedInTimeSpan(film, 1, 12, 1, 23), 1);
  EXPECT_EQ(plan->ProgrammePlannedInTimeSpan(film, 1, 16, 2, 19), 0);
  // The licence's planned marks end after the last programme and the last trailer.
  EXPECT_EQ(LicenceOf(film)->latestPlannedEndHour, 2 * 24 + 22);
  EXPECT_EQ(LicenceOf(film)->latestPlannedTrailerHour, 24 + 16);
}

TEST_F(ProgrammePlanQueriesTest, SpotCountsDependOnTheSpotsStates) {
  const auto contract = ContractOf(Advertisement(u"Spot", 10));
  const int32_t states[] = {TBroadcastMaterial::STATE_NORMAL, TBroadcastMaterial::STATE_OK,
                            TBroadcastMaterial::STATE_RUNNING, TBroadcastMaterial::STATE_FAILED,
                            TBroadcastMaterial::STATE_NORMAL};
  for (int32_t i = 0; i < 5; ++i) {
    const auto spot = AdvertisementOf(u"Spot", contract);
    // The spots lie at 8:00 to 12:00 on day 1 in the order of the states: normal, OK, running,
    // failed, normal.
    plan->AddObject(spot, Type::ADVERTISEMENT, 1, 8 + i, true);
    spot->setState(states[i]);
  }
  // A spot of another contract, which must not enter the counts below.
  plan->AddObject(Advertisement(u"Other"), Type::ADVERTISEMENT, 1, 20, true);
  EXPECT_EQ(plan->GetAdvertisementsSent(contract, -1, 0, false), 2);         // OK and running
  EXPECT_EQ(plan->GetAdvertisementsPlanned(contract, -1, -1, false), 3);     // normal and running
  EXPECT_EQ(plan->GetAdvertisementsPlanned(contract, -1, -1, true), 4);      // not the failed one
  // The limit is a plan hour, 24 + 9 = 33, and is inclusive: the normal spot at 8:00 and the OK
  // one at 9:00 count.
  EXPECT_EQ(plan->GetAdvertisementsPlanned(contract, -1, 24 + 9, true), 2);  // up to 9:00
  EXPECT_EQ(plan->GetAdvertisementsCount(contract, 1, 9, false, true), 2);
  EXPECT_EQ(plan->GetAdvertisementsCount(contract, 0, 5, true, true), 0);
  EXPECT_EQ(plan->GetAdContractLatestStartHour(contract, 0, 0, -1, -1), 24 + 12);
  EXPECT_EQ(plan->GetAdContractLatestStartHour(contract, 0, 0, 1, 10), 24 + 10);
  // A programme's source is no contract, so the answer is -1, as for nothing found.
  EXPECT_EQ(plan->GetAdContractLatestStartHour(Programme(u"Film"), 0, 0, -1, -1), -1);
}

TEST_F(ProgrammePlanQueriesTest, SpotNumbersCountTheNonFailedSpotsBefore) {
  const auto first = Advertisement(u"Spot", 5);
  const auto contract = ContractOf(first);
  const auto second = AdvertisementOf(u"Spot", contract);
  const auto third = AdvertisementOf(u"Spot", contract);
  plan->AddObject(first, Type::ADVERTISEMENT, 1, 10, true);
  plan->AddObject(second, Type::ADVERTISEMENT, 1, 12, true);
  plan->AddObject(third, Type::ADVERTISEMENT, 1, 14, true);
  EXPECT_EQ(plan->GetAdvertisementSpotNumber(second, -1), 2);
  // The next number is one more than the spots that count: 3 + 1 = 4, and 2 + 1 = 3 once the first
  // has failed.
  EXPECT_EQ(plan->GetNextAdvertisementSpotNumber(contract), 4);
  first->setState(TBroadcastMaterial::STATE_FAILED);
  EXPECT_EQ(plan->GetAdvertisementSpotNumber(second, Type::ADVERTISEMENT), 1);
  EXPECT_EQ(plan->GetNextAdvertisementSpotNumber(contract), 3);
  // Asked as another kind than it runs as, or not placed: the next number.
  EXPECT_EQ(plan->GetAdvertisementSpotNumber(second, Type::PROGRAMME), 3);
  EXPECT_EQ(plan->GetAdvertisementSpotNumber(AdvertisementOf(u"Loose", contract), -1), 3);
}

TEST_F(ProgrammePlanQueriesTest, TodaysCountStopsAtTheCurrentHourUnlessTheWholeDayIsAsked) {
  SetTime(2, 12, 0);
  const auto film = Programme(u"Film", 3);
  const auto again = Programme(u"Film again");
  again->source = film->source;
  const auto late = Programme(u"Film late");
  late->source = film->source;
  plan->AddObject(film, Type::PROGRAMME, 1, 23, false);  // runs into today until 2:00
  plan->AddObject(again, Type::PROGRAMME, 2, 14, true);
  plan->AddObject(late, Type::PROGRAMME, 2, 10, false);
  const int32_t reference = film->GetReferenceID();
  // Only the 10:00 start counts here: 14:00 is still ahead of the clock's 12:00, and the film
  // began yesterday. The next two calls set one flag, then both, and each step adds one more.
  EXPECT_EQ(plan->GetBroadcastMaterialInPlanCount(reference, -1, false, false, Type::PROGRAMME), 1);
  EXPECT_EQ(plan->GetBroadcastMaterialInPlanCount(reference, -1, true, false, Type::PROGRAMME), 2);
  EXPECT_EQ(plan->GetBroadcastMaterialInPlanCount(reference, -1, true, true, Type::PROGRAMME), 3);
  // Day 1 is over, so its 23:00 start counts although that hour is later than the clock's 12:00.
  EXPECT_EQ(plan->GetBroadcastMaterialInPlanCount(reference, 1, false, false, Type::PROGRAMME), 1);
  EXPECT_EQ(plan->GetBroadcastMaterialInPlanCount(reference + 1000, -1, true, true, Type::PROGRAMME), 0);
}

TEST_F(ProgrammePlanQueriesTest, TheAudienceTextsReadTheManagersResult) {
  EXPECT_EQ(plan->GetFormattedAudience(), u"0");
  EXPECT_FLOAT_EQ(plan->GetAudiencePercentage(), 0.0f);
  auto result = std::make_shared<TAudienceResult>();
  result->Audience->InitValue(1000, 1000);
  result->PotentialMaxAudience->InitValue(4000, 4000);
  // The plan keeps no audience itself here; the result is handed to the manager under the plan's
  // player number, giving 1000 of 4000, or 0.25.
  GetBroadcastManager().SetAudienceResult(1, result);
  EXPECT_EQ(plan->GetFormattedAudience(), TFunctions::convertValue(result->Audience->GetTotalSum(), 2, 0));
  EXPECT_FLOAT_EQ(plan->GetAudiencePercentage(), 0.25f);
}

TEST_F(ProgrammePlanQueriesTest, TheOverviewListsEveryHourWithAProgrammeOrAnAdvertisement) {
  plan->AddObject(Programme(u"Film", 2), Type::PROGRAMME, 3, 20, true);
  plan->AddObject(Advertisement(u"Soap"), Type::ADVERTISEMENT, 3, 21, true);
  plan->AddObject(Advertisement(u"Car"), Type::ADVERTISEMENT, 3, 23, true);
  seams.console->lines.clear();
  plan->printOverview();
  // The printed number is the plan's array index, not the plan hour, so the expected text asks the
  // plan for it.
  const int32_t first = plan->GetArrayIndex(3 * 24 + 20);
  const auto line = [&](int32_t offset, StringView text) {
    return u"[" + IntToText(first + offset) + u"] 0 4.Tag " + String(text);
  };
  // At 22:00 nothing is placed, so no line appears and the offsets jump from 1 to 3. The brackets
  // count blocks: Soap's contract has 3 spots, yet it prints [1/1].
  EXPECT_EQ(seams.console->lines,
            (std::vector<String>{
                u"=== AD/PROGRAMME PLAN PLAYER 1 ===", line(0, u"20:00 : Film [1/2] -> WERBEAUSFALL"),
                line(1, u"21:00 : Film [2/2] -> Soap [1/1]"), line(3, u"23:00 : SENDEAUSFALL -> Car [1/1]"),
                u"=== ----------------------- ==="}));
}

}  // namespace
