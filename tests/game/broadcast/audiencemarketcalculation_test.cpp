/*
 * Checks how a market splits the people willing to watch at a given hour among competing channels.
 * Players are added first, each may then get a programme attraction, and ComputeAudience derives
 * the channel surfers, a competition modifier per group and gender, and one result per player.
 * Players, attractions and results are matched by their position in the market, so the tests go
 * from player id to index and back.
 */
#include "game/broadcast/audiencemarketcalculation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "broadcasthourtest.h"

namespace {

using G = ZVRTargetGroup;

class AudienceMarketTest : public BroadcastHourTest {
 protected:
  // 20:00 of the fixture's day.
  static double Evening() { return GetWorldTime().MakeTime(1985, 2, 20, 0, 0); }

  // A market of the players over 100,000 people.
  static std::shared_ptr<TAudienceMarketCalculation> Market(const std::vector<int32_t>& players) {
    // The market starts without attractions; a test sets those it needs before it computes.
    auto market = std::make_shared<TAudienceMarketCalculation>();
    market->maxAudience = std::make_shared<TAudience>();
    market->maxAudience->InitWithBreakdown(100000);
    for (const int32_t player : players) market->AddPlayer(player);
    return market;
  }
};

}  // namespace

TEST_F(AudienceMarketTest, CompetingChannelsShareTheChannelSurfers) {
  // Without flow bonuses the surfers depend on population and hour, not on the players, so this
  // one value serves all the cases below.
  const auto surfers = Market({1})->GetPotentialChannelSurfer(Evening());
  // The rounded population times the hour's shares, rounded.
  auto expected = Market({1})->maxAudience->Copy();
  // Both roundings matter to the exact comparison: the shares apply to whole people, and the
  // outcome is whole people again.
  expected->Round().Multiply(TBroadcast::GetPotentialAudienceModifier(Evening())).Round();
  EXPECT_EQ(Sides(surfers), Sides(expected));

  struct Case {
    const char* what;
    std::vector<float> attractions;
    float share, modifier;
  };
  // Reach is the part caught by at least one channel: 1 - 0.7 x 0.7 = 0.51. Over the summed
  // attractions 0.6 this gives the modifier 0.85, and each channel keeps 0.3 x 0.85 = 0.255. With
  // a sum of 0 the modifier is 0 instead of a division by zero.
  for (const Case& c : {
           Case{"alone at 0.3", {0.3f}, 0.3f, 1.0f},
           Case{"two at 0.3: reach 0.51 over 0.6", {0.3f, 0.3f}, 0.255f, 0.85f},
           Case{"two at 0.5", {0.5f, 0.5f}, 0.375f, 0.75f},
           Case{"nobody attracted", {0.0f, 0.0f}, 0.0f, 0.0f},
       }) {
    std::vector<int32_t> players;
    // Player ids are the index plus 1, which the loops below rely on.
    for (std::size_t i = 0; i < c.attractions.size(); ++i) players.push_back(static_cast<int32_t>(i + 1));
    auto market = Market(players);
    for (std::size_t i = 0; i < c.attractions.size(); ++i) {
      market->SetPlayersProgrammeAttraction(static_cast<int32_t>(i + 1), Attraction(c.attractions[i]));
    }
    market->ComputeAudience(Evening());
    for (std::size_t i = 0; i < c.attractions.size(); ++i) {
      const auto result = market->GetAudienceResultOfPlayer(static_cast<int32_t>(i + 1));
      ASSERT_NE(result, nullptr) << c.what;
      EXPECT_EQ(result->PlayerId, static_cast<int32_t>(i + 1));
      EXPECT_EQ(result->Time, static_cast<int64_t>(Evening()));
      EXPECT_EQ(result->WholeMarket, market->maxAudience);
      EXPECT_EQ(Sides(result->PotentialMaxAudience), Sides(surfers));
      EXPECT_NEAR(result->competitionAttractionModifier->GetGenderValue(G::EMPLOYEES, 1), c.modifier, 1e-6)
          << c.what;
      const float people = surfers->GetGenderValue(G::EMPLOYEES, 1);
      EXPECT_NEAR(result->Audience->GetGenderValue(G::EMPLOYEES, 1), std::round(people * c.share), 0.5f)
          << c.what;
      // The result points to the market's own attraction object, not to a copy.
      EXPECT_EQ(result->AudienceAttraction, market->audienceAttractions[i]);
    }
  }
}

TEST_F(AudienceMarketTest, GroupsWithoutAttractionGetModifierZero) {
  auto market = Market({1, 2});
  auto a = Attraction(0.4f);
  // Gender -1 sets men and women together.
  a->SetGenderValue(G::CHILDREN, 0, -1);
  auto b = Attraction(0.2f);
  b->SetGenderValue(G::CHILDREN, 0, -1);
  market->SetPlayersProgrammeAttraction(1, a);
  market->SetPlayersProgrammeAttraction(2, b);
  const auto modifier = market->GetCompetitionAttractionModifier();
  ASSERT_NE(modifier, nullptr);
  EXPECT_FLOAT_EQ(modifier->GetGenderValue(G::CHILDREN, 1), 0);
  EXPECT_FLOAT_EQ(modifier->GetGenderValue(G::CHILDREN, 2), 0);
  // The second channel draws on the 0.6 that the first leaves over: 0.4 + 0.12 = 0.52, and 0.52 /
  // 0.6 is about 0.867.
  EXPECT_NEAR(modifier->GetGenderValue(G::MANAGER, 2), (0.4f + 0.2f * 0.6f) / 0.6f, 1e-6);

  // Without any attraction there is no modifier and nothing is computed.
  EXPECT_EQ(Market({1})->GetCompetitionAttractionModifier(), nullptr);
  auto idle = Market({1});
  idle->ComputeAudience(Evening());
  EXPECT_EQ(idle->audienceResults, std::vector<std::shared_ptr<TAudienceResult>>(1));
}

TEST_F(AudienceMarketTest, PlayersWithoutMaterialCountAsOutages) {
  auto market = Market({1, 2});
  // One attraction is enough for the market to be computed. ComputeAudience then creates the
  // missing one for player 1 and marks it as a malfunction, whereas a market with no attraction at
  // all is left as it was.
  market->SetPlayersProgrammeAttraction(2, Attraction(0.3f));
  market->ComputeAudience(Evening());
  ASSERT_NE(market->audienceAttractions[0], nullptr);
  EXPECT_EQ(market->audienceAttractions[0]->Malfunction, 1);
  EXPECT_FLOAT_EQ(market->GetAudienceResultOfPlayer(1)->Audience->GetTotalSum(), 0);
  EXPECT_GT(market->GetAudienceResultOfPlayer(2)->Audience->GetTotalSum(), 0);
}

TEST_F(AudienceMarketTest, IdsMembersAndText) {
  auto market = Market({2, 4});
  EXPECT_EQ(market->GetId(), u"24");
  // Once GetId has answered, a player who joins later no longer changes the id, although the
  // player lists do grow. The id follows the order of joining.
  market->AddPlayer(1);
  EXPECT_EQ(market->GetId(), u"24");
  EXPECT_EQ(market->playerIDs, (std::vector<int32_t>{2, 4, 1}));
  EXPECT_EQ(market->audienceAttractions.size(), 3u);
  EXPECT_EQ(std::make_shared<TAudienceMarketCalculation>()->GetId(), u"");

  auto pair = Market({1, 2});
  EXPECT_EQ(pair->GetPlayerIndex(2), 1);
  EXPECT_EQ(pair->GetPlayerIndex(3), -1);
  // An unknown player is ignored: no slot is added, and both existing slots stay null.
  pair->SetPlayersProgrammeAttraction(3, Attraction(0.5f));
  EXPECT_EQ(pair->audienceAttractions, std::vector<std::shared_ptr<TAudienceAttraction>>(2));
  EXPECT_EQ(pair->GetAudienceResultOfPlayer(3), nullptr);

  auto small = std::make_shared<TAudienceMarketCalculation>();
  small->AddPlayer(1);
  small->AddPlayer(3);
  small->maxAudience = std::make_shared<TAudience>();
  // The values hold per group, so seven groups give 7 x 1.5 = 10.5 men and 7 x 2 = 14 women.
  small->maxAudience->InitValue(1.5f, 2);
  EXPECT_EQ(small->ToString(),
            u"TAudienceMarketCalculation: players=[1 3], population: m=10.5000000 w=14.0000000");
}

TEST_F(AudienceMarketTest, FlowBonusesBarelyMoveTheSurfers) {
  auto market = Market({1, 2});
  auto a = Attraction(0.3f);
  a->AudienceFlowBonus = Filled(8.0f);  // far beyond any real bonus: 8 / 2 players x 0.25 = 1 person
  market->SetPlayersProgrammeAttraction(1, a);
  market->SetPlayersProgrammeAttraction(2, Attraction(0.3f));
  // The bonus is averaged over both players, including the one without any, and the 1 is added to
  // each group and gender. It is a whole number, so the exact comparison holds without a
  // tolerance.
  auto expected = Market({1})->GetPotentialChannelSurfer(Evening());
  expected->AddFloat(1);
  EXPECT_EQ(Sides(market->GetPotentialChannelSurfer(Evening())), Sides(expected));
}
