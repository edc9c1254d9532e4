/*
 * Checks how an advertisement behaves as a spot and as an infomercial, from the test of its
 * contract's requirements to the effects of its end. A stub programme supplies the genre and flags
 * that the requirements look at, and a contract with a fixed revenue per viewer makes earnings
 * predictable. The same material takes the spot or the infomercial path depending on the type it
 * is used as. Results show in the contract, its template, the player's money and image, the events
 * and the logged lines.
 */
#include "game/broadcast/advertisement.h"

#include <gtest/gtest.h>

#include "game/broadcast/broadcastevents.h"
#include "game/broadcast/broadcastmanager.h"
#include "programmecollectiontest.h"

namespace {

using Group = ZVRTargetGroup;
using MaterialType = ZVRBroadcastMaterialType;

// A running programme as the requirements see it: a genre definition (or none) and flags.
class TStubProgramme : public TBroadcastMaterial {
  ZEVRA_TYPE(TStubProgramme, TBroadcastMaterial)

  std::shared_ptr<TGenreDefinitionBase> genreDefinition;
  int32_t programmeFlags = 0;

  String GetTitle() override { return u"stub"; }
  bool SourceHasBroadcastFlag(int32_t) override { return false; }
  std::shared_ptr<TAudienceAttraction> GetAudienceAttraction(int32_t, int32_t,
                                                             const std::shared_ptr<TAudienceAttraction>&,
                                                             const std::shared_ptr<TAudienceAttraction>&,
                                                             bool, bool) override {
    return nullptr;
  }
  float GetQuality() override { return 0; }
  int32_t GetProgrammeFlags() override { return programmeFlags; }
  std::shared_ptr<TGenreDefinitionBase> GetGenreDefinition() override { return genreDefinition; }
};

// A contract whose revenue per viewer is fixed by the test.
class TFixedRevenueContract : public TAdContract {
  ZEVRA_TYPE(TFixedRevenueContract, TAdContract)

  float perViewer = 0;
  // Replaces the contract's own calculation, so money can be checked as viewers times this number,
  // including a negative one.
  float GetPerViewerRevenue() override { return perViewer; }
};

// The helpers build the three inputs of a requirements test: the spot, the programme it runs in
// and the audience. Contracts, money, images and captured lines come from the base fixture.
class AdvertisementTest : public ProgrammeCollectionTest {
 protected:
  static std::shared_ptr<TAdvertisement> Spot(const AdContractPtr& contract) {
    return std::make_shared<TAdvertisement>()->Create(contract);
  }
  static std::shared_ptr<TStubProgramme> Programme(int32_t genre, int32_t flags) {
    auto programme = std::make_shared<TStubProgramme>();
    // A negative genre leaves the definition null, which gives a programme that runs but has no
    // genre to compare.
    if (genre >= 0) {
      programme->genreDefinition = std::make_shared<TMovieGenreDefinition>();
      programme->genreDefinition->referenceId = genre;
    }
    programme->programmeFlags = flags;
    return programme;
  }
  // A result of 50,000 viewers of whom housewives are given.
  static std::shared_ptr<TAudienceResult> Watched(float housewives) {
    auto result = std::make_shared<TAudienceResult>();
    result->Audience->SetTotalValue(Group::HOUSEWIVES, housewives);
    // The rest goes to another group so that the total stays at 50,000: 11,000 housewives come
    // with 39,000 employees. Only the share of the target group can then make a case fail.
    result->Audience->SetTotalValue(Group::EMPLOYEES, 50000 - housewives);
    return result;
  }
};

}  // namespace

TEST_F(AdvertisementTest, RequirementsAreTestedInOrderAndTheFirstFailureNamesItself) {
  // Each row changes one condition so that the answer can be traced to it. Without a target group
  // the housewives column is simply the size of the whole audience. A programme genre of -2 passes
  // no programme at all, which is different from -1, a programme lacking a genre definition: under
  // a genre limit the first answers OUTAGE, the second OK. For the flag limit 128, flags of 129
  // pass because 128 + 1 contains the bit, whatever other bits are set.
  struct Case {
    const char* label;
    int32_t targetGroup;  // -1: none
    int32_t genre;        // -1: no limit
    int32_t flags;        // -1: no limit
    int32_t outage;
    float housewives;
    int32_t programmeGenre;  // -2: no programme, -1: a programme without genre definition
    int32_t programmeFlags;
    const char* expected;
  };
  // clang-format off
  const Case cases[] = {
      {"outage with a large audience", -1, -1, -1, 1, 12000, 7, 0, "OUTAGE"},
      {"total below the minimum", -1, -1, -1, 0, 5000, 7, 0, "SUM"},
      {"11,000 housewives", Group::HOUSEWIVES, -1, -1, 0, 11000, 7, 0, "TARGETGROUP"},
      {"12,000 housewives", Group::HOUSEWIVES, -1, -1, 0, 12000, 7, 0, "OK"},
      {"genre limit, no genre definition", -1, 7, -1, 0, 12000, -1, 0, "OK"},
      {"genre limit, no programme", -1, 7, -1, 0, 12000, -2, 0, "OUTAGE"},
      {"genre limit, another genre", -1, 7, -1, 0, 12000, 5, 0, "GENRE"},
      {"genre limit, that genre", -1, 7, -1, 0, 12000, 7, 0, "OK"},
      {"flag limit 128 without the paid flag", -1, -1, 128, 0, 12000, 7, 1, "FLAGS"},
      {"flag limit 128 with it", -1, -1, 128, 0, 12000, 7, 129, "OK"},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Signed anew for each row, because the limits are written into the contract's base and would
    // otherwise carry over to the next row.
    const auto contract = SignedContract(12000);
    contract->base->minAudienceBase = 0.1f;
    contract->base->limitedToTargetGroup = c.targetGroup;
    contract->base->limitedToProgrammeGenre = c.genre;
    contract->base->limitedToProgrammeFlag = c.flags;
    // Result spreads its argument so that the total is 14 times as large, hence the division:
    // 12,000 / 14 gives about 857 and a total of 12,000 again. Rows with a target group need the
    // housewives set exactly and use Watched.
    auto result = c.targetGroup > 0 ? Watched(c.housewives) : Result(c.housewives / 14);
    result->broadcastOutage = c.outage;
    const auto programme = c.programmeGenre == -2 ? nullptr : Programme(c.programmeGenre, c.programmeFlags);
    EXPECT_EQ(Spot(contract)->IsPassingRequirements(result, programme), FromUtf8(c.expected)) << c.label;
  }
}

TEST_F(AdvertisementTest, TheRunningProgrammeIsLookedUpAndOnlyPassingSpotsCount) {
  const auto contract = SignedContract(12000);
  contract->base->limitedToProgrammeGenre = 7;
  const auto spot = Spot(contract);
  EXPECT_EQ(spot->owner, 1);
  EXPECT_EQ(spot->materialType, MaterialType::ADVERTISEMENT);
  // No programme is passed, so the spot looks for the one running on its owner's channel and finds
  // none. OUTAGE is answered although the audience result is null as well.
  EXPECT_EQ(spot->IsPassingRequirements(nullptr, nullptr), u"OUTAGE") << "no programme runs";

  // Genre 7 meets the contract's limit, so from here on only the size of the audience decides.
  GetBroadcastManager().SetCurrentProgrammeBroadcastMaterial(1, Programme(7, 0));
  // 1,000 stands for 14,000 viewers, above the minimum, so the spot counts as sent.
  ASSERT_TRUE(spot->BeginBroadcasting(1, 20, 55, Result(1000)));
  EXPECT_EQ(spot->state, TBroadcastMaterial::STATE_OK);
  EXPECT_EQ(contract->GetSpotsSent(), 1);
  // 140 viewers are too few. The call still returns true: a missed requirement shows in the state
  // and in the unchanged number of spots sent, not in the return value.
  ASSERT_TRUE(spot->BeginBroadcasting(1, 21, 55, Result(10)));
  EXPECT_EQ(spot->state, TBroadcastMaterial::STATE_FAILED);
  EXPECT_EQ(contract->GetSpotsSent(), 1);
  // Only a missing audience result makes the call itself fail, with one line on the console.
  EXPECT_FALSE(spot->BeginBroadcasting(1, 22, 55, nullptr));
  EXPECT_EQ(ConsoleLinesWith(u"BeginBroadcasting: audienceResult is null!").size(), 1u);
}

TEST_F(AdvertisementTest, ASpotsEndIsAnnouncedAndCountedForTheTemplate) {
  // Has to come before the broadcast ends, as the recorder only holds events it already listens
  // for.
  events.Listen(BroadcastEvent::kAdvertisementFinishBroadcasting);
  const auto contract = SignedContract();
  const auto spot = Spot(contract);
  const auto result = Result(100);
  ASSERT_TRUE(spot->FinishBroadcasting(3, 20, 59, result));
  ASSERT_EQ(events.Events().size(), 1u);
  const auto& data = events.Last().data;
  EXPECT_EQ(data->GetInt(u"day"), 3);
  EXPECT_EQ(data->GetInt(u"hour"), 20);
  EXPECT_EQ(data->GetInt(u"minute"), 59);
  // Compares pointers: listeners receive the very result that was passed in, not a copy.
  EXPECT_EQ(data->Get(u"audienceData").As<TAudienceResult>(), result);
  EXPECT_EQ(events.Last().sender.As<TAdvertisement>(), spot);
  // The count is kept on the contract's base, separately for each player.
  EXPECT_EQ(contract->base->GetTimesBroadcasted(1), 1);
}

TEST_F(AdvertisementTest, AnInfomercialWatchedByNobodyBooksNothingButStillWearsOffAndCostsImage) {
  events.Listen(BroadcastEvent::kAdvertisementFinishBroadcastingAsProgramme);
  const auto contract = SignedContract();
  const auto infomercial = Spot(contract);
  // Sends FinishBroadcasting down the infomercial path, which announces a different event from
  // that of a spot.
  infomercial->setUsedAsType(MaterialType::PROGRAMME);
  const int64_t money = MoneyOf(1);
  ASSERT_TRUE(infomercial->FinishBroadcasting(2, 14, 55, Result(0)));
  EXPECT_EQ(MoneyOf(1), money);
  // Topicality drops and the broadcast is counted even though nobody watched and no money moved.
  EXPECT_LT(contract->base->GetInfomercialTopicality(), 1.0f);
  EXPECT_EQ(contract->base->GetTimesBroadcastedAsInfomercial(1), 1);
  // The loss of image depends on the target group: managers take 0.55 off the starting 50,
  // housewives only 0.15.
  EXPECT_FLOAT_EQ(ImageOf(1, Group::MANAGER), 50 - 0.55f);
  EXPECT_FLOAT_EQ(ImageOf(1, Group::HOUSEWIVES), 50 - 0.15f);
  EXPECT_EQ(events.Count(BroadcastEvent::kAdvertisementFinishBroadcastingAsProgramme), 1);
  const auto lines = LogLinesWith(u"Infomercial \"");
  ASSERT_EQ(lines.size(), 1u);
  // The title stands between the two searched pieces of text, so the check does not depend on it.
  EXPECT_NE(lines[0].find(u"\" sent by player 1, earned nothing with an audience of 0"), String::npos);
  EXPECT_EQ(LogLinesWith(u"Player #1: image change for infomercial.").size(), 1u);
}

TEST_F(AdvertisementTest, AnInfomercialEarnsPerViewerAndANegativeEarningOnlyTellsTheDebugOutput) {
  auto contract = std::make_shared<TFixedRevenueContract>();
  // Built on the base of an ordinary contract and then added to the collection, so it is a
  // contract of player 1 like any other apart from its revenue.
  contract->Create(Contract()->base);
  collection->AddAdContract(contract, true);
  const auto infomercial = Spot(contract);
  infomercial->setUsedAsType(MaterialType::PROGRAMME);

  contract->perViewer = 0.5f;
  const int64_t money = MoneyOf(1);
  // Calls the infomercial's end directly. 14,000 viewers at 0.5 each earn 7,000.
  infomercial->FinishBroadcastingAsProgramme(1, 10, 55, Result(1000));  // 14,000 viewers
  EXPECT_EQ(MoneyOf(1), money + 7000);
  EXPECT_EQ(LogLinesWith(u", earned 7000€ with an audience of ").size(), 1u);

  // 14,000 viewers at -1 would earn -14,000. Nothing is booked, so the balance stays at the 7,000
  // gained before, and a console line reports the value.
  contract->perViewer = -1.0f;
  infomercial->FinishBroadcastingAsProgramme(1, 11, 55, Result(1000));
  EXPECT_EQ(MoneyOf(1), money + 7000);
  const auto lines = ConsoleLinesWith(u"FinishBroadcastingAsProgramme: earn value is negative: -14000. Ad: ");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(u" (player: 1)."), String::npos);
}

TEST_F(AdvertisementTest, TheMaterialAnswersForItsContract) {
  const auto contract = SignedContract();
  contract->base->limitedToTargetGroup = Group::HOUSEWIVES;
  const auto spot = Spot(contract);
  EXPECT_EQ(spot->GetSource(), contract);
  EXPECT_TRUE(spot->HasSource(contract));
  // A second contract from the same helper is not a source, so the match is by the contract itself
  // and not by similar content.
  EXPECT_FALSE(spot->HasSource(Contract()));
  EXPECT_TRUE(spot->HasSource(spot));
  // The reference ID is the contract's, whereas the GUID below is formed from the spot's own id.
  // Two spots of one contract share the first but not the second.
  EXPECT_EQ(spot->GetReferenceID(), contract->id);
  EXPECT_EQ(spot->GetBlocks(0), contract->GetBlocks());
  EXPECT_EQ(spot->GetGUID(), u"broadcastmaterial-advertisement-" + IntToText(spot->id));
  const auto weights = spot->GetTargetGroupAttractivityMod();
  // The contract's target group is weighted 1.5 for both genders, and a group it does not name
  // keeps the neutral 1.0.
  EXPECT_FLOAT_EQ(weights->GetGenderValue(Group::HOUSEWIVES, 1), 1.5f);
  EXPECT_FLOAT_EQ(weights->GetGenderValue(Group::HOUSEWIVES, 2), 1.5f);
  EXPECT_FLOAT_EQ(weights->GetGenderValue(Group::CHILDREN, 2), 1.0f);
  EXPECT_FLOAT_EQ(spot->GetFlagsTargetGroupMod()->GetTotalValue(Group::CHILDREN), 2.0f)
      << "no paid flag definition";
  // The two ends of the range: 0 leaves the factor at 1, and 1 brings it down to 0.
  EXPECT_FLOAT_EQ(spot->GetInfomercialTopicalityCutModifier(0), 1.0f);
  EXPECT_FLOAT_EQ(spot->GetInfomercialTopicalityCutModifier(1), 0.0f);
}
