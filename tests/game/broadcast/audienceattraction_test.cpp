/*
 * Checks how an attraction is worked out per target group and gender from its factors, and how
 * attractions are added, scaled, copied, chained from one programme to the next, printed and
 * saved. The calculation tests set some factor fields, run Recalculate and read the outcome from
 * the attraction, which is itself an audience, and from the step audiences it leaves behind. A
 * factor held by pointer is absent when null and then has no influence. The luck switch and the
 * console lines live outside the attraction, so later steps of a test still see what earlier ones
 * did to them.
 */
#include "game/broadcast/audienceattraction.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Qelt/core/persist.h"
#include "broadcasthourtest.h"

namespace {

using G = ZVRTargetGroup;

// Where the factors are filled evenly, a correct result is even too and can be checked as a single
// number.
class AudienceAttractionTest : public BroadcastHourTest {
 protected:
  // The value every group of both genders holds, or NaN when they differ.
  static float Uniform(const std::shared_ptr<TAudience>& audience) {
    // Seven groups times two genders give fourteen values, each compared with this first one. A
    // value off by more than 1e-5 turns the answer into NaN, and EXPECT_NEAR fails on NaN whatever
    // it expects, so an uneven result cannot pass by chance.
    const float first = audience->GetGenderValue(G::CHILDREN, 1);
    for (int32_t index = 1; index <= 7; ++index) {
      for (int32_t gender : {1, 2}) {
        if (std::abs(audience->GetGenderValue(G::GetAtIndex(index), gender) - first) > 1e-5f) return NAN;
      }
    }
    return first;
  }
};

}  // namespace

// Quality is multiplied by the trailer, cast and image factors, luck and flow are added, the hour
// factor scales that sum, the sequence effect is added last and the result is clamped to 0 .. 1.
TEST_F(AudienceAttractionTest, RecalculateCombinesTheFactorsStepByStep) {
  struct Case {
    const char* what;
    float quality, timeMod, cast;
    // Null leaves a factor out: it counts as x 1 for trailer and image and as + 0 for luck, flow
    // and sequence.
    std::shared_ptr<TAudience> trailer, image, luck, flow, sequence;
    float expected;
  };
  // Cast and trailer are damped: cast 1.5 becomes 1 + 0.5 x 0.2 = 1.1, trailer 0.4 becomes 1 + 0.4
  // x 0.5 = 1.2, while image 0.2 counts in full. The luck row gives (0.5 + 0.05 + 0.1) x 0.5 =
  // 0.325; adding after the hour factor would give 0.4. Unclamped, the last two rows would end at
  // 1.8 and -0.4.
  const Case cases[] = {
      {"no genre: the hour factor 0 ends at 0", 0.5f, 0, 1, nullptr, nullptr, nullptr, nullptr, nullptr, 0},
      {"hour factor 1.2", 0.5f, 1.2f, 1, nullptr, nullptr, nullptr, nullptr, nullptr, 0.6f},
      {"cast 1.5 adds 10 %", 0.5f, 1.0f, 1.5f, nullptr, nullptr, nullptr, nullptr, nullptr, 0.55f},
      {"trailer 0.4: x 1.2", 0.5f, 1.0f, 1, Filled(0.4f), nullptr, nullptr, nullptr, nullptr, 0.6f},
      {"image 0.2: x 1.2", 0.5f, 1.0f, 1, nullptr, Filled(0.2f), nullptr, nullptr, nullptr, 0.6f},
      {"luck and flow are added before the hour factor", 0.5f, 0.5f, 1, nullptr, nullptr, Filled(0.05f),
       Filled(0.1f), nullptr, 0.325f},
      {"the sequence effect after it", 0.4f, 1.0f, 1, nullptr, nullptr, nullptr, nullptr, Filled(-0.1f),
       0.3f},
      {"clamped to 1", 0.9f, 2.0f, 1, nullptr, nullptr, nullptr, nullptr, nullptr, 1.0f},
      {"clamped to 0", 0.1f, 1.0f, 1, nullptr, nullptr, nullptr, nullptr, Filled(-0.5f), 0.0f},
  };
  for (const Case& c : cases) {
    auto a = std::make_shared<TAudienceAttraction>();
    a->Quality = c.quality;
    a->GenreTimeMod = c.timeMod;
    a->CastMod = c.cast;
    a->TrailerMod = c.trailer;
    a->PublicImageMod = c.image;
    a->LuckMod = c.luck;
    a->AudienceFlowBonus = c.flow;
    a->SequenceEffect = c.sequence;
    a->Recalculate();
    // The result is written twice, to the attraction's own values and to FinalAttraction, and the
    // two have to agree.
    EXPECT_NEAR(Uniform(a), c.expected, 1e-5) << c.what;
    EXPECT_NEAR(Uniform(a->FinalAttraction), c.expected, 1e-5) << c.what;
  }

  // Step 5 is kept raised by 1 and times the quality; step 9 is the base attraction.
  auto a = std::make_shared<TAudienceAttraction>();
  a->Quality = 0.5f;
  a->CastMod = 1.5f;
  a->GenreTimeMod = 0.5f;
  a->AudienceFlowBonus = Filled(0.1f);
  a->Recalculate();
  // This reads 0.775, so it is not the running value of the chain: that goes from 0.55 to 0.65
  // with the flow and to 0.325 with the hour factor.
  EXPECT_NEAR(Uniform(a->PublicImageAttraction), (0.55f + 1) * 0.5f, 1e-5);
  EXPECT_NEAR(Uniform(a->BaseAttraction), 0.65f, 1e-5);
  EXPECT_NEAR(Uniform(a), 0.325f, 1e-5);
  EXPECT_EQ(a->TargetGroupAttractivity, nullptr);

  // The luck switch leaves luck out.
  AudienceAttractionSettings().luckEnabled = false;
  // If it counted, luck would give (0.55 + 0.1 + 0.2) x 0.5 = 0.425. Repeating Recalculate on the
  // same object also shows that it starts again from the factors and does not build on its
  // previous result.
  a->LuckMod = Filled(0.2f);
  a->Recalculate();
  EXPECT_NEAR(Uniform(a), 0.325f, 1e-5);
}

TEST_F(AudienceAttractionTest, TargetGroupAttractivityScalesTheLikings) {
  auto a = std::make_shared<TAudienceAttraction>();
  // Both likings, the genre's and the flags', must be present; with either missing the answer is
  // null, not a value made from the other alone.
  EXPECT_EQ(a->GetTargetGroupAttractivity(), nullptr);
  a->GenreTargetGroupMod = Filled(1.5f);
  EXPECT_EQ(a->GetTargetGroupAttractivity(), nullptr);  // the flags' liking is missing
  a->FlagsTargetGroupMod = Filled(1.0f);
  a->GenrePopularityMod = 1.2f;
  // (1.5 x 1.2 - 1) x 0.95 + 1 = 1.76; the flags' 1 stays 1; the own factor halves it.
  a->targetGroupAttractivityMod = Filled(0.5f);
  EXPECT_NEAR(Uniform(a->GetTargetGroupAttractivity()), 0.88f, 1e-5);
  // 1.76 x 3 = 5.28 exceeds the ceiling of 2.
  a->targetGroupAttractivityMod = Filled(3.0f);
  EXPECT_NEAR(Uniform(a->GetTargetGroupAttractivity()), 2.0f, 1e-5);  // clamped

  // A negative hour factor is floored at 0, so the genre cannot push an attraction below zero.
  a->GenreTimeMod = -0.5f;
  EXPECT_NEAR(Uniform(a->GetGenreAttractivity()), 0.0f, 1e-6);
}

TEST_F(AudienceAttractionTest, AddAndMultiplyTouchEveryFactor) {
  auto a = Attraction(0.2f);
  a->LuckMod = Filled(0.1f);
  a->AudienceFlowBonus = Filled(0.1f);
  a->FlagsMod = 2;
  a->Quality = 0.3f;
  auto b = Attraction(0.1f);
  b->LuckMod = Filled(0.2f);
  b->AudienceFlowBonus = Filled(0.1f);
  b->TrailerMod = Filled(0.5f);  // absent in a: stays absent there
  b->Quality = 0.4f;
  // Adding works in place and returns the attraction, which allows the chain; a null argument
  // changes nothing.
  a->AddAttraction(b).AddAttraction(nullptr);
  EXPECT_NEAR(Uniform(a), 0.3f, 1e-6);
  EXPECT_NEAR(Uniform(a->LuckMod), 0.3f, 1e-6);
  EXPECT_NEAR(Uniform(a->AudienceFlowBonus), 0.2f, 1e-6);
  EXPECT_EQ(a->TrailerMod, nullptr);
  EXPECT_NEAR(a->Quality, 0.7f, 1e-6);
  EXPECT_NEAR(a->FlagsMod, 3.0f, 1e-6);
  // CastMod was not set on either side, so each brings 1 and the plain sum is 2.
  EXPECT_NEAR(a->CastMod, 2.0f, 1e-6);

  a->MultiplyAttrFactor(0.5f);
  EXPECT_NEAR(Uniform(a), 0.15f, 1e-6);
  EXPECT_NEAR(Uniform(a->LuckMod), 0.15f, 1e-6);
  EXPECT_NEAR(Uniform(a->AudienceFlowBonus), 0.1f, 1e-6);
  // Halving reaches the scalar factors as well: FlagsMod goes from 2 + 1 = 3 to 1.5, and those
  // that summed to 2 return to 1. The first entry spells out std::tuple so that the bare braces
  // after it can take its type.
  for (const auto& [name, value, expected] : {std::tuple{"FlagsMod", a->FlagsMod, 1.5f},
                                              {"CastMod", a->CastMod, 1.0f},
                                              {"GenreMod", a->GenreMod, 1.0f},
                                              {"GenrePopularityMod", a->GenrePopularityMod, 1.0f},
                                              {"FlagsPopularityMod", a->FlagsPopularityMod, 1.0f},
                                              {"Quality", a->Quality, 0.35f}}) {
    EXPECT_NEAR(value, expected, 1e-6) << name;
  }
}

TEST_F(AudienceAttractionTest, CopiesOfTheStaticAndDynamicFactorsAndPlayerIds) {
  auto from = Attraction(0.4f);
  from->GenreTargetGroupMod = Filled(1.2f);
  from->FinalAttraction = Filled(0.4f);
  from->TrailerMod = Filled(0.3f);
  from->Quality = 0.6f;
  from->CastMod = 1.3f;
  from->GenreTimeMod = 1.7f;

  // The copy owns its audiences, so it can be changed without touching the source. A liking the
  // source lacks stays null.
  const auto copy = TAudienceAttraction::CopyStaticBaseAttraction(from);
  EXPECT_NE(copy->GenreTargetGroupMod, from->GenreTargetGroupMod);
  EXPECT_EQ(Sides(copy->GenreTargetGroupMod), Sides(from->GenreTargetGroupMod));
  EXPECT_EQ(Sides(copy->FinalAttraction), Sides(from->FinalAttraction));
  EXPECT_EQ(copy->FlagsTargetGroupMod, nullptr);
  EXPECT_EQ(copy->TrailerMod, nullptr);  // dynamic
  EXPECT_FLOAT_EQ(copy->Quality, 0);

  // Fills in the other half on the same copy. GenreTimeMod must still be set separately before a
  // Recalculate, since an hour factor of 0 ends at 0.
  copy->CopyDynamicBaseAttractionFrom(from);
  EXPECT_FLOAT_EQ(copy->Quality, 0.6f);
  EXPECT_FLOAT_EQ(copy->CastMod, 1.3f);
  EXPECT_NE(copy->TrailerMod, from->TrailerMod);
  EXPECT_EQ(Sides(copy->TrailerMod), Sides(from->TrailerMod));
  EXPECT_FLOAT_EQ(copy->GenreTimeMod, 0);  // neither static nor dynamic

  auto fixed = std::make_shared<TAudienceAttraction>();
  // A fixed value bypasses the factors and goes straight into the attraction and its three step
  // audiences; the player id has to reach those three too.
  fixed->SetFixAttraction(Filled(0.25f));
  fixed->SetPlayerId(3);
  EXPECT_NEAR(Uniform(fixed), 0.25f, 1e-6);
  for (const auto& audience : {fixed->BaseAttraction, fixed->FinalAttraction, fixed->PublicImageAttraction}) {
    ASSERT_NE(audience, nullptr);
    EXPECT_EQ(audience->Id, 3);
    EXPECT_NEAR(Uniform(audience), 0.25f, 1e-6);
  }
  EXPECT_EQ(fixed->Id, 3);
}

TEST_F(AudienceAttractionTest, SequenceCasesShrinkAndRise) {
  // The arguments are predecessor, successor, rise and shrink modifier, rise and shrink share. A
  // predecessor above the successor uses the shrink pair: (0.6 - 0.2) x 0.4 x 1.0 = 0.16.
  TSequenceCalculation calculation;
  // A strong predecessor lifts the successor, a weak one holds it back.
  EXPECT_NEAR(calculation.CalcSequenceCase(0.6f, 0.2f, 1.0f, 1.0f, 0.2f, 0.4f), 0.16f, 1e-6);
  // A predecessor below uses the rise pair, and here the modifier divides: (0.1 - 0.5) x 0.2 /
  // 1.25 = -0.064. A larger rise modifier therefore softens the loss.
  EXPECT_NEAR(calculation.CalcSequenceCase(0.1f, 0.5f, 1.25f, 1.0f, 0.2f, 0.4f), -0.064f, 1e-6);
  EXPECT_NEAR(calculation.CalcSequenceCase(0.3f, 0.3f, 1.0f, 0.5f, 0.2f, 0.4f), 0.0f, 1e-6);

  // Per group and gender; the modifiers are clamped (rise 0.8 .. 1.25, shrink 0.25 .. 1.25).
  calculation.Predecessor = Attraction(0);
  calculation.Predecessor->FinalAttraction = Filled(0.6f);
  // Only the women managers are reversed, from 0.1 up to 0.5, so that one call runs through both
  // branches.
  calculation.Predecessor->FinalAttraction->SetGenderValue(G::MANAGER, 0.1f, 2);
  calculation.Successor = Attraction(0);
  calculation.Successor->BaseAttraction = Filled(0.2f);
  calculation.Successor->BaseAttraction->SetGenderValue(G::MANAGER, 0.5f, 2);
  calculation.PredecessorShareOnShrink = Filled(0.4f);
  calculation.PredecessorShareOnRise = Filled(0.2f);
  // 3.0 is cut to the rise limit 1.25 and 0.1 is lifted to the shrink limit 0.25.
  const auto effect = calculation.GetSequenceDefault(Filled(3.0f), Filled(0.1f));
  EXPECT_NEAR(effect->GetGenderValue(G::CHILDREN, 1), 0.16f * 0.25f, 1e-6);
  EXPECT_NEAR(effect->GetGenderValue(G::MANAGER, 2), -0.064f, 1e-6);
  // Without modifiers 1.0; without a predecessor 0 against the successor.
  const auto plain = calculation.GetSequenceDefault(nullptr, nullptr);
  EXPECT_NEAR(plain->GetGenderValue(G::CHILDREN, 2), 0.16f, 1e-6);
  // A missing predecessor counts as 0, below the successor's 0.2, so the rise share applies: (0 -
  // 0.2) x 0.2 = -0.04.
  calculation.Predecessor = nullptr;
  EXPECT_NEAR(calculation.GetSequenceDefault(nullptr, nullptr)->GetGenderValue(G::CHILDREN, 1), -0.04f, 1e-6);
}

TEST_F(AudienceAttractionTest, DebugPrintShowsTheTwelveSteps) {
  auto a = std::make_shared<TAudienceAttraction>();
  a->Quality = 0.5f;
  a->GenreTimeMod = 1.2f;
  a->CastMod = 1.5f;
  a->TrailerMod = Filled(0.2f);
  a->PublicImageMod = Filled(0.1f);
  // Printed but not calculated with: the result is 0.5 x 1.1 x 1.1 x 1.1 x 1.2 = 0.7986. Adding
  // this 0.1 before the hour factor would give 0.9186.
  a->QualityOverTimeEffectMod = 0.1f;
  a->Recalculate();
  a->DebugPrint();
  // The long entries are two adjacent literals that the language joins; a comma between them would
  // split one line into two. The cast line shows the raw 1.5, the trailer and image lines the
  // factor that is multiplied.
  EXPECT_EQ(seams.console->lines,
            (std::vector<String>{
                u" 0. START:     1 ",
                u" 1. QUALITY:   * 0.5",
                u" 2. TGROUPATT: -/-",
                u" 3. TRAILER:   * Avg = 1.1  ( C:1.1/1.1 / T:1.1/1.1 / H:1.1/1.1 / E:1.1/1.1 / U:1.1/1.1 / "
                u"M:1.1/1.1 / P:1.1/1.1 )",
                u" 4. MISC:      -/-",
                u" 5. CASTMOD:      + 1.5",
                u" 6. IMAGE:     * Avg = 1.1  ( C:1.1/1.1 / T:1.1/1.1 / H:1.1/1.1 / E:1.1/1.1 / U:1.1/1.1 / "
                u"M:1.1/1.1 / P:1.1/1.1 )",
                u"(7. QOVERTIME: + 0.1 )",
                u" 8. LUCK:      -/-",
                u" 9. AUD.FLOW:  + -/-",
                u"10. GENREATT:  * Avg = 1.2  ( C:1.2/1.2 / T:1.2/1.2 / H:1.2/1.2 / E:1.2/1.2 / U:1.2/1.2 / "
                u"M:1.2/1.2 / P:1.2/1.2 )",
                u"11. SEQUENCE:  + -/-",
                u"12. RES        = Avg = 0.799  ( C:0.799/0.799 / T:0.799/0.799 / H:0.799/0.799 / "
                u"E:0.799/0.799 / U:0.799/0.799 / M:0.799/0.799 / P:0.799/0.799 )",
            }));

  // Nothing computed yet and the luck switched off.
  seams.console->lines.clear();
  AudienceAttractionSettings().luckEnabled = false;
  std::make_shared<TAudienceAttraction>()->DebugPrint();
  const std::vector<String>& lines = seams.console->lines;
  // Steps 0 to 12 make thirteen lines, so an index below equals its step number. The size is
  // asserted first because indexing past the end would be undefined.
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[3], u" 3. TRAILER:   -/- ");
  EXPECT_EQ(lines[6], u" 6. IMAGE:     -/-");
  EXPECT_EQ(lines[7], u" (7. QOVERTIME: -/-)");
  EXPECT_EQ(lines[8], u" 8. LUCK:      disabled");
  EXPECT_EQ(lines[12], u"12. RES        = -/-");
}

TEST_F(AudienceAttractionTest, SavedAttractionsKeepTheirFactors) {
  InitModulePersist();
  auto a = Attraction(0.3f);
  a->Quality = 0.7f;
  a->Malfunction = 2;
  a->LuckMod = Filled(0.05f);
  a->FinalAttraction = Filled(0.3f);
  const auto read = TPersist::DeSerialize(Value(TPersist::Serialize(Value(a)))).As<TAudienceAttraction>();
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(Sides(read), Sides(a));
  EXPECT_FLOAT_EQ(read->Quality, 0.7f);
  EXPECT_EQ(read->Malfunction, 2);
  EXPECT_EQ(Sides(read->LuckMod), Sides(a->LuckMod));
  EXPECT_EQ(Sides(read->FinalAttraction), Sides(a->FinalAttraction));
  // An absent factor comes back as null, not as an audience of zeros.
  EXPECT_EQ(read->TrailerMod, nullptr);
}
