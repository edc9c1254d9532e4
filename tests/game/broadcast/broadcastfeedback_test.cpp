/*
 * Checks how a finished broadcast is turned into a player's feedback: an interest level from 0 to
 * 3 per target group, and weighted statements on quality and popularity. The fixture builds a
 * broadcast by hand from an hour, an attraction and an optional genre, so no manager, map or
 * market takes part. CreateFeedback then derives the levels from the hour and the attraction, and
 * the statements from the quality and the genre's popularity. The last tests cover the weighted
 * draw of a statement, which depends on the shared random generator, and the feedback a broadcast
 * stores per player.
 */
#include "game/broadcast/broadcastfeedback.h"

#include <gtest/gtest.h>

#include "Qelt/core/random.h"
#include "broadcasthourtest.h"

namespace {

using G = ZVRTargetGroup;

class BroadcastFeedbackTest : public BroadcastHourTest {
 protected:
  // Player 1's broadcast at the hour, with the attraction and a material of that genre.
  static std::shared_ptr<TBroadcast> Broadcast(int32_t hour,
                                               const std::shared_ptr<TAudienceAttraction>& attraction,
                                               const std::shared_ptr<TGenreDefinitionBase>& genre = nullptr) {
    auto bc = std::make_shared<TBroadcast>();
    bc->Time = GetWorldTime().MakeTime(1985, 2, hour, 30, 0);
    // The list of materials starts at 0 for player 1, while SetAudienceResult takes the player
    // number itself. Both must name the same player, or the feedback would find an attraction
    // without its material.
    bc->PlayersBroadcasts[0] = Clip(1, attraction->Quality, genre);
    auto result = std::make_shared<TAudienceResult>();
    result->AudienceAttraction = attraction;
    bc->SetAudienceResult(1, result);
    return bc;
  }

  // An attraction of base per gender, with other values for some groups.
  static std::shared_ptr<TAudienceAttraction> Attraction(
      float quality, float base, std::initializer_list<std::pair<int32_t, float>> groups) {
    // The qualified name is needed: this overload hides the base fixture's one-argument helper.
    // The base value goes in first, so the listed groups overwrite it.
    auto attraction = BroadcastHourTest::Attraction(base);
    attraction->Quality = quality;
    for (const auto& [group, value] : groups) attraction->SetGenderValue(group, value, -1);
    return attraction;
  }

  // The interest level per group, children to pensioners.
  static std::vector<float> Interests(const TBroadcastFeedback& feedback) {
    std::vector<float> levels;
    for (int32_t index = 1; index <= 7; ++index) {
      // Adds up both genders, because a level is stored split: level 3 is 1.5 for men and 1.5 for
      // women.
      levels.push_back(feedback.AudienceInterest->GetTotalValue(G::GetAtIndex(index)));
    }
    return levels;
  }

  static std::vector<String> Statements(const TBroadcastFeedback& feedback) {
    std::vector<String> texts;
    for (const auto& statement : feedback.FeedbackStatements) texts.push_back(statement->ToString());
    return texts;
  }
};

}  // namespace

TEST_F(BroadcastFeedbackTest, InterestsFollowTheHourAndTheAttraction) {
  struct Case {
    const char* what;
    int32_t hour;
    std::shared_ptr<TAudienceAttraction> attraction;
    std::vector<float> interests;  // children ... pensioners
  };
  // Distinct values: the ranking orders equal values by chance.
  const std::initializer_list<std::pair<int32_t, float>> spread = {
      {G::CHILDREN, 0.31f},   {G::HOUSEWIVES, 0.32f}, {G::EMPLOYEES, 0.33f},
      {G::UNEMPLOYED, 0.34f}, {G::MANAGER, 0.35f},    {G::TEENAGERS, 0.31f}};
  const auto night = [&](float quality) {
    auto attraction = Attraction(quality, 0, spread);
    // Replaces the 0.31 of the spread. With 1.0 the children have the highest attraction of all
    // groups, so their level of 0 at 3:00 cannot come from a weak attraction.
    attraction->SetGenderValue(G::CHILDREN, 1.0f, -1);
    attraction->SetGenderValue(G::PENSIONERS, 0.5f, -1);
    return attraction;
  };
  // The expected levels run from children to pensioners. The two weak cases at 20:00 enclose the
  // lower limit for a single group: an attraction of 0.1 still gives level 1, while 0.04 gives 0.
  const Case cases[] = {
      {"3:00: children never, the best allowed groups by the counter", 3, night(0.5f), {0, 0, 0, 0, 3, 0, 3}},
      {"3:00, very good: every adult group allowed, children still not",
       3,
       night(0.9f),
       {0, 0, 0, 0, 1, 1, 3}},
      {"20:00, weak: only the best group, from twice the threshold",
       20,
       Attraction(0.5f, 0, {{G::PENSIONERS, 0.1f}}),
       {0, 0, 0, 0, 0, 0, 1}},
      {"20:00, too weak for any", 20, Attraction(0.5f, 0, {{G::PENSIONERS, 0.04f}}), {0, 0, 0, 0, 0, 0, 0}},
      {"20:00, a counter of 0 looks at the best group only",
       20,
       Attraction(0.5f, 0.03f, {{G::PENSIONERS, 0.2f}}),
       {0, 0, 0, 0, 0, 0, 3}},
  };
  for (const Case& c : cases) {
    const auto feedback = TBroadcastFeedback::CreateFeedback(Broadcast(c.hour, c.attraction), 1);
    EXPECT_EQ(feedback->PlayerId, 1);
    EXPECT_EQ(Interests(*feedback), c.interests) << c.what;
  }
  // A strong group where many may watch reaches level 3; a level is split over the genders.
  auto prime = Attraction(0.5f, 0, spread);
  prime->SetGenderValue(G::TEENAGERS, 0.6f, -1);
  prime->SetGenderValue(G::MANAGER, 0.5f, -1);
  prime->SetGenderValue(G::PENSIONERS, 0.36f, -1);
  const auto feedback = TBroadcastFeedback::CreateFeedback(Broadcast(20, prime), 1);
  // Ranked by attraction, teenagers (0.6), managers (0.5), pensioners (0.36), unemployed (0.34)
  // and employees (0.33) reach level 3. Housewives with 0.32 and children with 0.31 come last and
  // stay at 0.
  EXPECT_EQ(Interests(*feedback), (std::vector<float>{0, 3, 0, 3, 3, 3, 3}));
  EXPECT_FLOAT_EQ(feedback->AudienceInterest->GetGenderValue(G::TEENAGERS, 1), 1.5f);
  EXPECT_EQ(feedback->AttractionToInterest(0.95f, 0.01f, 1), 1);
  // The same attraction of 0.95 gives 1 with a second argument of 0.01 and 3 with 0.02, so a
  // strong attraction alone does not lift the level.
  EXPECT_EQ(feedback->AttractionToInterest(0.95f, 0.02f, 1), 3);
  EXPECT_EQ(feedback->AttractionToInterest(0.9f, 0.5f, 2), 2);
}

TEST_F(BroadcastFeedbackTest, StatementsOnQualityAndPopularity) {
  struct Case {
    float quality, popularity;
    std::vector<String> statements;
  };
  // The first number of a statement is its importance, the last its rating. Strong verdicts weigh
  // more: a rating of 2 or -2 has importance 8, a rating of 0 has 2, and the ratings between lie
  // from 4 to 7.
  for (const Case& c : {
           Case{0.05f, -40, {u"Statement: 8 / QUALITY = -2", u"Statement: 8 / POPULARITY = -2"}},
           Case{0.2f, -20, {u"Statement: 4 / QUALITY = -1", u"Statement: 5 / POPULARITY = -1"}},
           Case{0.5f, 0, {u"Statement: 2 / QUALITY = 0", u"Statement: 2 / POPULARITY = 0"}},
           Case{0.7f, 20, {u"Statement: 6 / QUALITY = 1", u"Statement: 7 / POPULARITY = 1"}},
           Case{0.8f, 30, {u"Statement: 8 / QUALITY = 2", u"Statement: 8 / POPULARITY = 2"}},
       }) {
    auto genre = Genre(1, 0.5f);
    genre->GetPopularity()->Popularity = c.popularity;
    const auto feedback =
        TBroadcastFeedback::CreateFeedback(Broadcast(20, Attraction(c.quality, 0.3f, {}), genre), 1);
    EXPECT_EQ(Statements(*feedback), c.statements) << c.quality;
  }
  // Without a genre only the quality; an outage gets interests but no statements.
  EXPECT_EQ(Statements(*TBroadcastFeedback::CreateFeedback(Broadcast(20, Attraction(0.5f, 0.3f, {})), 1)),
            std::vector<String>{u"Statement: 2 / QUALITY = 0"});
  auto outage = Attraction(0.5f, 0.3f, {{G::PENSIONERS, 0.6f}});
  // The broadcast still has a material with a genre, which gave two statements in the cases above.
  // The mark on the attraction alone is what suppresses them here.
  outage->Malfunction = 1;
  const auto failed = TBroadcastFeedback::CreateFeedback(Broadcast(20, outage, Genre(1, 0.5f)), 1);
  EXPECT_TRUE(failed->FeedbackStatements.empty());
  EXPECT_GT(failed->AudienceInterest->GetTotalSum(), 0);
  // Nothing to judge without an attraction.
  auto bare = std::make_shared<TBroadcast>();
  // Player 2 has neither a material nor a result in this broadcast, yet gets a feedback object
  // with zero interests rather than null.
  const auto none = TBroadcastFeedback::CreateFeedback(bare, 2);
  EXPECT_FLOAT_EQ(none->AudienceInterest->GetTotalSum(), 0);
  EXPECT_TRUE(none->FeedbackStatements.empty());
}

TEST_F(BroadcastFeedbackTest, TheDrawIsWeightedByImportance) {
  TBroadcastFeedback feedback;
  // An empty feedback has nothing to draw from and answers null. The call comes before the
  // seeding, so it cannot shift the random sequence compared below.
  EXPECT_EQ(feedback.GetNextAudienceStatement(), nullptr);
  feedback.AddFeedbackStatement(8, TBroadcastFeedback::QUALITY, 1);
  feedback.AddFeedbackStatement(2, TBroadcastFeedback::POPULARITY, -1);
  // The importances 8 and 2 add up to 10. Drawing 200 numbers from 1 to 10 and then seeding again
  // with 42 lets the test foresee each draw. This holds as long as GetNextAudienceStatement takes
  // exactly one number of that range per call.
  SeedRand(42);
  std::vector<int32_t> draws;
  for (int i = 0; i < 200; ++i) draws.push_back(RandRange(1, 10));
  SeedRand(42);
  int firsts = 0;
  for (const int32_t draw : draws) {
    const auto statement = feedback.GetNextAudienceStatement();
    // Numbers 1 to 8 fall to the first statement, 9 and 10 to the second.
    EXPECT_EQ(statement, feedback.FeedbackStatements[draw <= 8 ? 0 : 1]) << draw;
    firsts += draw <= 8;
  }
  // Makes sure that both statements were drawn; otherwise the loop would have checked one branch
  // alone.
  EXPECT_GT(firsts, 0);
  EXPECT_LT(firsts, 200);
}

TEST_F(BroadcastFeedbackTest, TheBroadcastKeepsItsFeedback) {
  const auto bc = Broadcast(20, Attraction(0.5f, 0.3f, {}));
  const auto feedback = bc->GetFeedback(1);
  ASSERT_NE(feedback, nullptr);
  // The second call returns the stored object instead of judging again, so statements added to it
  // later are not lost.
  EXPECT_EQ(bc->GetFeedback(1), feedback);
  EXPECT_EQ(bc->Feedback[0], feedback);
  EXPECT_EQ(bc->GetFeedback(5), nullptr);
  EXPECT_EQ(bc->GetFeedback(0), nullptr);
  const auto allowed = DefaultAllowedFeedbackAudience();
  EXPECT_EQ(allowed->Id, -1);
  // Children are the one group left out, for both genders.
  EXPECT_EQ(Sides(allowed), (std::vector<SideValues>{{0, 1, 1, 1, 1, 1, 1}, {0, 1, 1, 1, 1, 1, 1}}));
}
