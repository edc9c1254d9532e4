/*
 * Exercises a production plan from the moment it gets a script until its deposit and balance are
 * paid, along with the values the plan derives on the way: costs, production time, cast ratings
 * and weighted focus points. Setting a script lays out the cast slots and the focus set, a company
 * then supplies the points that can be spent, and cast and focus changes are announced as events.
 * Several ratings are cached: an argument of 1 recalculates them, 0 reads the stored value, and
 * the cast fit draws random numbers when it recalculates. Tests therefore set things up in a fixed
 * order, and they read the recorded console where a result is not returned.
 */
#include "game/content/productionconcept.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Qelt/core/random.h"
#include "Qelt/gfx/helper.h"
#include "game/content/contentevents.h"
#include "game/content/productionconceptcollection.h"
#include "productiontest.h"

namespace {

using Focus = ZVRProductionFocus;

class ProductionConceptTest : public ProductionTest {
 protected:
  // A concept of owner 1 for a script of a director and an actor, with a company of level 1.
  ProductionConceptPtr Plan(const ScriptPtr& script, bool withCompany = true) {
    auto plan = std::make_shared<TProductionConcept>();
    plan->Initialize(1, script);
    // The company has to follow Initialize: setting a script replaces the focus object, and the
    // point maximum a company gave to the old one is lost with it.
    if (withCompany) plan->SetProductionCompany(MakeCompany(5));
    return plan;
  }
};

}  // namespace

TEST_F(ProductionConceptTest, APlanGoesFromUnplannedThroughGettingPlannedToProduceable) {
  const auto script = MakeCastScript({Job::DIRECTOR, Job::ACTOR, Job::ACTOR});
  auto plan = Plan(script, false);
  // The slots come from the script's jobs, so three jobs give slots 0 to 2. GetCast answers null
  // both for an empty slot and for index 3, one past the end, so null alone does not tell a caller
  // which of the two it met.
  EXPECT_EQ(plan->GetCastCount(), 3);
  EXPECT_EQ(plan->GetCast(0), nullptr);
  EXPECT_EQ(plan->GetCast(3), nullptr);
  EXPECT_TRUE(plan->IsUnplanned());
  EXPECT_FALSE(plan->IsCastComplete());

  plan->SetCast(0, AddPerson(u"Dora", Job::DIRECTOR));
  // One filled slot is enough to leave the unplanned state. Being planned takes all of it
  // together: a complete cast, a company and spent focus points.
  EXPECT_TRUE(plan->IsGettingPlanned());
  plan->SetCast(1, AddPerson(u"Adam", Job::ACTOR));
  plan->SetCast(2, AddPerson(u"Anna", Job::ACTOR));
  EXPECT_TRUE(plan->IsCastComplete());
  EXPECT_FALSE(plan->IsPlanned()) << "no company, no focus point";
  EXPECT_EQ(plan->SetProductionFocus(Focus::TEAM, 2), 0) << "no company";

  plan->SetProductionCompany(MakeCompany(5));
  EXPECT_EQ(plan->productionFocus->GetFocusPointsMax(), 20) << "level 5 reads as level 4";
  plan->SetProductionFocus(Focus::TEAM, 2);
  EXPECT_TRUE(plan->IsPlanned());
  EXPECT_FALSE(plan->IsProduceable()) << "the deposit is not paid";
  // The money has to be there before PayDeposit, because the owner's finance can refuse the
  // payment and the plan would then stay unproduceable.
  GiveMoney(1, 1000000);
  EXPECT_TRUE(plan->PayDeposit());
  EXPECT_TRUE(plan->IsProduceable());
  EXPECT_FALSE(plan->PayDeposit()) << "paid already";
  // The flag ends the produceable state although the deposit stays paid, so a plan cannot be
  // produced twice.
  plan->setFlag(ZVRProductionConceptFlag::PRODUCED, 1);
  EXPECT_FALSE(plan->IsProduceable());

  // Completeness is judged against the script: zero slots count as all filled, but without a
  // script there is nothing to be complete for.
  EXPECT_TRUE(Plan(MakeCastScript({}), false)->IsCastComplete()) << "no cast jobs: complete at once";
  EXPECT_FALSE(std::make_shared<TProductionConcept>()->IsCastComplete()) << "no script";
}

TEST_F(ProductionConceptTest, ChangesAnnounceThemselvesInOrderWithTheirValues) {
  // Recording starts before Initialize so that the SetScript event it causes is caught too. The
  // second list names the data keys that are written behind an event's name when the event carries
  // them.
  RecordEvents({ProductionConceptEvent::kSetScript, ProductionConceptEvent::kSetProductionCompany,
                ProductionConceptEvent::kSetCast, ProductionConceptEvent::kSetProductionFocus,
                ProductionFocusEvent::kSetFocus},
               {u"castIndex", u"focusIndex", u"value"});
  std::vector<String> senders;
  auto plan = std::make_shared<TProductionConcept>();
  // The recorded lines show only the slot of a cast change, so this listener checks the sender and
  // the person as well. It adds two entries for each event, which makes four for the two accepted
  // changes below.
  EventManager().registerListenerFunction(ProductionConceptEvent::kSetCast, [&](TEventBase& event) {
    senders.push_back(event.GetSender().Object() == plan ? u"concept" : u"other");
    senders.push_back(event.GetData()->Get(u"person").Object() ? u"person" : u"null");
    return 1;
  });
  const auto script = MakeCastScript({Job::DIRECTOR, Job::ACTOR});
  plan->Initialize(1, script);
  auto company = MakeCompany(1);  // 6 points
  plan->SetProductionCompany(company);
  EXPECT_EQ(plan->SetProductionCompany(company), 0) << "the same company";
  const auto dora = AddPerson(u"Dora", Job::DIRECTOR);
  EXPECT_EQ(plan->SetCast(0, dora), 1);
  EXPECT_EQ(plan->SetCast(0, dora), 0) << "already in the slot";
  EXPECT_EQ(plan->SetCast(5, dora), 0);
  // Null is a valid person here: it empties the slot and counts as a change, so it returns 1 and
  // is announced like any other.
  EXPECT_EQ(plan->SetCast(0, nullptr), 1);
  EXPECT_EQ(plan->SetProductionFocus(Focus::COULISSE, 4), 1);
  EXPECT_EQ(plan->SetProductionFocus(Focus::COULISSE, 4), 0) << "the current value";
  // A request is cut to the points that are left, not refused: 6 from the company less 4 for
  // COULISSE leaves 2, so asking for 9 stores 2 and still returns 1.
  EXPECT_EQ(plan->SetProductionFocus(Focus::TEAM, 9), 1);
  EXPECT_EQ(plan->GetProductionFocus(Focus::TEAM), 2);
  EXPECT_EQ(plan->SetProductionFocus(7, 1), 0) << "a movie has 6 aspects";

  // The five calls that returned 0 leave no trace here. An accepted focus change appears twice,
  // first from the focus object and then from the concept, and TEAM reports the granted 2 instead
  // of the requested 9.
  EXPECT_EQ(events, (std::vector<String>{
                        u"ProductionConcept.SetScript",
                        u"ProductionConcept.SetProductionCompany",
                        u"ProductionConcept.SetCast castIndex=0",
                        u"ProductionConcept.SetCast castIndex=0",
                        u"ProductionFocus.SetFocus focusIndex=1 value=4",
                        u"ProductionConcept.SetProductionFocus focusIndex=1 value=4",
                        u"ProductionFocus.SetFocus focusIndex=3 value=2",
                        u"ProductionConcept.SetProductionFocus focusIndex=3 value=2",
                    }));
  EXPECT_EQ(senders, (std::vector<String>{u"concept", u"person", u"concept", u"null"}));
}

TEST_F(ProductionConceptTest, ScriptDecidesTheFocusSetAndANewScriptDropsThePlan) {
  auto plan = Plan(MakeCastScript({Job::ACTOR}));
  EXPECT_EQ(plan->productionFocus->IsFictional(), 1) << "a movie is fictional";
  auto show = MakeCastScript({Job::HOST, Job::GUEST});
  show->scriptProductType = ZVRProgrammeProductType::SHOW;
  plan->SetCast(0, AddPerson(u"Adam", Job::ACTOR));
  plan->SetScript(show);
  // The product type of the script picks the focus set, so moving from a movie to a show needs a
  // new focus object and not just cleared points.
  EXPECT_EQ(plan->productionFocus->IsFictional(), 0);
  EXPECT_EQ(plan->GetCastCount(), 2);
  // Adam sat in slot 0 before the change. The slots are rebuilt for the new script, and nobody is
  // carried over even where an index exists in both.
  EXPECT_EQ(plan->GetCast(0), nullptr);
  EXPECT_EQ(plan->productionFocus->GetFocusPointsMax(), 0) << "the company's maximum went with the old focus";
  EXPECT_EQ(plan->GetTitle(), show->GetTitle());
}

TEST_F(ProductionConceptTest, CostsFollowThePlanUntilFrozen) {
  const auto script = MakeCastScript({Job::DIRECTOR, Job::ACTOR});
  auto plan = Plan(script);
  // The fee is asked from the company instead of being written as a number, so the sums below test
  // only what the plan adds to it.
  const int32_t fee = plan->productionCompany->GetFee(script->owner);
  EXPECT_EQ(plan->GetProductionCost(), fee);
  plan->SetProductionFocus(Focus::COULISSE, 2);
  plan->SetProductionFocus(Focus::TEAM, 2);
  // The surcharge depends on the points of all aspects together. The first point is free and each
  // further one costs 500 more than the one before: 4 points give 0 + 500 + 1000 + 1500 = 3000.
  // Counted per aspect, 2 and 2 would give only 1000.
  EXPECT_EQ(plan->GetProductionCost(), fee + 500 * (1 + 2 + 3)) << "4 points: the fee + 3000";

  plan->SetCast(0, AddPerson(u"Dora", Job::DIRECTOR));
  plan->SetCast(1, AddPerson(u"Adam", Job::ACTOR));
  EXPECT_EQ(plan->GetCastCost(), 6000 + 5000);
  EXPECT_EQ(plan->GetTotalCost(), 11000 + fee + 3000);
  // The deposit is a tenth of the total, in whole numbers, so a remainder is dropped.
  EXPECT_EQ(plan->GetDepositCost(), (11000 + fee + 3000) / 10);
  // From here on the total and the deposit are stored values. Until this call they are worked out
  // anew from the plan on each read.
  plan->CalculateCosts();
  const int32_t frozen = plan->GetDepositCost();
  plan->SetProductionFocus(Focus::COULISSE, 5);
  EXPECT_EQ(plan->GetDepositCost(), frozen);
  // COULISSE 5 and TEAM 2 make 7 points, hence 500 * (1 + 2 + ... + 6) = 10500. That is 7500 more
  // than before, which would have raised a deposit that was not frozen by 750.
  EXPECT_EQ(plan->GetProductionCost(), fee + 500 * 21) << "the parts still follow";

  EXPECT_EQ(std::make_shared<TProductionConcept>()->GetProductionCost(), 0) << "no company";
}

TEST_F(ProductionConceptTest, TheDepositIsPaidThroughTheOwnersFinance) {
  const auto script = MakeCastScript({Job::ACTOR});
  auto plan = Plan(script);
  plan->SetCast(0, AddPerson(u"Adam", Job::ACTOR));
  plan->SetProductionFocus(Focus::TEAM, 1);
  // The amount is kept below the deposit so that the finance refuses. The refusal must leave the
  // paid mark unset, or the second attempt below could not succeed.
  GiveMoney(1, 100);
  EXPECT_FALSE(plan->PayDeposit()) << "the finance refuses";
  EXPECT_FALSE(plan->IsDepositPaid());
  // GiveMoney sets the balance and does not add to it: the check below expects 1000000 less the
  // deposit, without the 100 from before.
  GiveMoney(1, 1000000);
  EXPECT_TRUE(plan->PayDeposit());
  EXPECT_EQ(MoneyOf(1), 1000000 - plan->GetDepositCost());
  EXPECT_EQ(GetPlayerFinance(1, -1)->expense_productionstuff, plan->GetDepositCost());
  // Paying the balance only marks the plan as paid, which is why the owner's money is compared
  // again afterwards.
  EXPECT_TRUE(plan->PayBalance());
  EXPECT_TRUE(plan->IsBalancePaid());
  EXPECT_EQ(MoneyOf(1), 1000000 - plan->GetDepositCost()) << "the balance moves no money";
}

TEST_F(ProductionConceptTest, BaseProductionTime) {
  struct Case {
    const char* label;
    int32_t productType;
    int32_t blocks;
    int32_t speed, team, coulisse;
    int32_t hours;
  };
  // Without a focus object a show needs trunc(540 x 0.9f) = 485 minutes: 8 hours.
  const Case cases[] = {
      {"show, no points", ZVRProgrammeProductType::SHOW, 1, 0, 0, 0, 8},
      {"movie, no points", ZVRProgrammeProductType::MOVIE, 1, 0, 0, 0, 9},
      {"movie, two scenery points: + 15 + 22 minutes", ZVRProgrammeProductType::MOVIE, 1, 0, 0, 2, 9},
      {"movie, speed 5 and team 5", ZVRProgrammeProductType::MOVIE, 1, 5, 5, 0, 4},
      {"movie of 8 blocks, team 5: at least the blocks", ZVRProgrammeProductType::MOVIE, 8, 0, 5, 0, 7},
  };
  // Minutes are cut down to whole hours: two scenery points make 540 + 15 + 22 = 577 minutes,
  // which is still 9 hours.
  for (const Case& c : cases) {
    auto script = MakeCastScript({});
    script->scriptProductType = c.productType;
    script->blocks = c.blocks;
    auto plan = Plan(script);
    plan->productionCompany->SetLevel(20);
    // The maximum has to be raised before the points are set, because a request beyond the
    // remaining points is cut and the case would then run with fewer points than its row says.
    plan->productionFocus->SetFocusPointsMax(60);
    plan->SetProductionFocus(Focus::PRODUCTION_SPEED, c.speed);
    plan->SetProductionFocus(Focus::TEAM, c.team);
    plan->SetProductionFocus(Focus::COULISSE, c.coulisse);
    EXPECT_EQ(plan->GetBaseProductionTime(), c.hours) << c.label;
  }
  auto show = MakeCastScript({});
  show->scriptProductType = ZVRProgrammeProductType::SHOW;
  auto bare = std::make_shared<TProductionConcept>();
  // The script is assigned to the field directly, since SetScript would create the focus object
  // this check has to do without.
  bare->script = show;
  EXPECT_EQ(bare->GetBaseProductionTime(), 8) << "no focus object";
}

TEST_F(ProductionConceptTest, ACastThatNoLongerMatchesItsScriptIsLoggedOnceAndAnswered) {
  const auto script = MakeCastScript({Job::DIRECTOR, Job::ACTOR});
  auto plan = Plan(script);
  const auto dora = AddPerson(u"Dora", Job::DIRECTOR);
  const auto adam = AddPerson(u"Adam", Job::ACTOR);
  plan->SetCast(0, dora);
  plan->SetCast(1, adam);
  // The first argument selects a job, with -1 for all of them. The second decides about empty
  // slots: with 0 an empty slot keeps its place, and the string version prints the given
  // placeholder for it.
  EXPECT_EQ(plan->GetCastGroup(Job::ACTOR, 0), (std::vector<ProgrammePersonPtr>{adam}));
  EXPECT_EQ(plan->GetCastGroupString(-1, 1, u""), u"Dora, Adam");
  plan->SetCast(1, nullptr);
  EXPECT_EQ(plan->GetCastGroupString(-1, 0, u"?"), u"Dora, ?");
  EXPECT_EQ(plan->GetCastGroup(Job::HOST, 0).size(), 0u);

  // The script loses its actor after the plan was made: the slot no longer fits.
  plan->SetCast(1, adam);
  // The script is changed behind the plan's back, so the plan still holds two slots for one
  // remaining job. Both reads below must leave out the surplus slot, and together they may log the
  // mismatch just once.
  script->cast.pop_back();
  EXPECT_EQ(plan->GetCastGroup(-1, 0), (std::vector<ProgrammePersonPtr>{dora}));
  EXPECT_EQ(plan->GetCastGroup(-1, 1), (std::vector<ProgrammePersonPtr>{dora}));
  EXPECT_EQ(ConsoleLinesWith(u"do not match the script's cast").size(), 1u);
}

TEST_F(ProductionConceptTest, ThePersonOfASlotIsTheCollectionsCurrentOne) {
  const auto script = MakeCastScript({Job::ACTOR});
  auto plan = Plan(script);
  const auto adam = AddPerson(u"Adam", Job::ACTOR);
  plan->SetCast(0, adam);
  auto celebrity = std::make_shared<TProgrammePerson>();
  // The celebrity takes over Adam's GUID, and Adam leaves the collection before it is added, so
  // one person answers to that GUID. The slot was filled with the old object, yet the plan must
  // look the person up again and return the new one.
  celebrity->SetGUID(adam->GetGUID());
  celebrity->SetFirstName(u"Adam");
  GetProgrammePersonBaseCollection().RemoveInsignificant(adam);
  GetProgrammePersonBaseCollection().AddCelebrity(celebrity);
  EXPECT_EQ(plan->GetCastGroup(-1, 1), (std::vector<ProgrammePersonPtr>{celebrity}));
}

TEST_F(ProductionConceptTest, TheCollectionFindsConceptsByScriptAndEpisode) {
  auto& concepts = GetProductionConceptCollection();
  EXPECT_EQ(concepts.GetRandomEpisode(), nullptr);
  const auto movie = MakeCastScript({});
  auto series = MakeSeries({100, 200});
  const auto episode = std::static_pointer_cast<TScript>(series->subScripts[0]);
  auto a = Plan(movie), b = Plan(episode), c = Plan(movie);
  for (const auto& plan : {a, b, c}) concepts.Add(plan);
  // Concepts of scripts that are not episodes are no candidates, so the random pick has a single
  // possible result and needs no seed.
  EXPECT_EQ(concepts.GetRandomEpisode(), b) << "the only one";
  EXPECT_EQ(concepts.GetProductionConceptsByScript(movie), (std::vector<ProductionConceptPtr>{a, c}));
  // The result follows the order of the scripts passed in, not that of the collection, which would
  // give a, b, c. A null script in the list is skipped.
  EXPECT_EQ(concepts.GetProductionConceptsByScripts({episode, nullptr, movie}),
            (std::vector<ProductionConceptPtr>{b, a, c}));

  auto filter = std::make_shared<TProductionConceptFilter>();
  // A criterion that is not set does not restrict anything, so a fresh filter accepts any concept
  // but null.
  EXPECT_EQ(filter->DoesFilter(a), 1);
  EXPECT_EQ(filter->DoesFilter(nullptr), 0);
  c->SetOwner(2);
  filter->forbiddenOwners = {2};
  EXPECT_EQ(filter->DoesFilter(c), 0);
  EXPECT_EQ(filter->DoesFilter(a), 1);
  filter->requiredOwners = {3};
  EXPECT_EQ(filter->DoesFilter(a), 0);
  filter->requiredOwners = {1};
  // The criteria apply together: a still has a required owner but fails on the script, while b
  // meets both.
  filter->scriptGUID = episode->GetGUID();
  EXPECT_EQ(filter->DoesFilter(a), 0);
  EXPECT_EQ(filter->DoesFilter(b), 1);
  // Only the prefix is compared, 18 characters with the hyphen, as the rest differs from concept
  // to concept.
  EXPECT_EQ(a->GetGUID().substr(0, 18), u"productionconcept-");
}

// Evaluation --------------------------------------------------------------------------------------------

TEST_F(ProductionConceptTest, WithoutAFilledSlotTheRatingsAreNeutralNotNaN) {
  // A mean over no filled slots would be 0 / 0, which is NaN in floating point and would spread
  // into everything computed from it. Modifiers fall back to 1.0, which changes nothing when
  // multiplied, and the fit to 0.
  auto plan = Plan(MakeCastScript({Job::DIRECTOR, Job::ACTOR}));
  EXPECT_EQ(plan->CalculateCastFit(1), 0.0f);
  EXPECT_EQ(plan->CalculateCastFameMod(1), 1.0f);
  EXPECT_EQ(plan->CalculateScriptPotentialMod(1), 1.0f);
  EXPECT_EQ(plan->CalculateCastSympathy(1), 0.0f) << "owner 1, two empty slots";
  // The argument 1 matters below: it forces a new calculation, so the changed owner counts and not
  // the 0 stored a moment ago.
  plan->SetOwner(0);
  EXPECT_EQ(plan->CalculateCastSympathy(1), 1.0f) << "nobody's plan";
  EXPECT_EQ(std::make_shared<TProductionConcept>()->CalculateCastFit(1), 0.0f) << "no script";
}

TEST_F(ProductionConceptTest, CastFitIsDrawnOnRecalculationAndRepeatsForTheSameSeed) {
  auto script = MakeCastScript({Job::DIRECTOR, Job::ACTOR}, {0, ZVRPersonGender::FEMALE});
  script->mainGenre = ZVRProgrammeGenre::Drama;
  auto plan = Plan(script);
  plan->SetCast(0, AddPerson(u"Dora", Job::DIRECTOR, ZVRPersonGender::FEMALE));
  plan->SetCast(1, AddPerson(u"Adam", Job::ACTOR, ZVRPersonGender::MALE));

  std::vector<float> runs[2];
  for (auto& run : runs) {
    // Both runs start from the same seed and make the same calls, so they must match value for
    // value. An additional random draw anywhere in the calculation still passes here, as long as
    // it happens in both runs.
    SeedRand(77);
    for (int i = 0; i < 20; ++i) run.push_back(plan->CalculateCastFit(1));
  }
  EXPECT_EQ(runs[0], runs[1]);
  // With not_equal_to, adjacent_find stops at the first neighbours that differ. Reaching the end
  // would mean that all 20 fits are equal and nothing was drawn.
  EXPECT_NE(std::adjacent_find(runs[0].begin(), runs[0].end(), std::not_equal_to<>()), runs[0].end())
      << "the surprises differ between recalculations";
  for (float fit : runs[0]) EXPECT_FALSE(std::isnan(fit));
  const float cached = plan->CalculateCastFit(0);
  EXPECT_EQ(plan->CalculateCastFit(0), cached) << "reads do not draw";

  // The first person's lines, the function named on the first.
  const auto& console = seams.console->lines;
  const auto first = std::find_if(console.begin(), console.end(), [](const String& line) {
    return line.find(u"TPRODUCTIONCONCEPT.CALCULATECASTFIT()") != String::npos;
  });
  // If the header was never logged, first equals the end and the difference is 0. The assertion
  // then stops the test before the copy below reads past the end.
  ASSERT_GE(console.end() - first, 9);
  const std::vector<String> lines(first, first + 9);
  EXPECT_NE(lines[1].find(u"Dora [as \"director\"]"), String::npos);
  EXPECT_NE(lines[7].find(u" (xp         :  --)"), String::npos);
  EXPECT_NE(lines[8].find(u"=   personFit:  "), String::npos);
}

TEST_F(ProductionConceptTest, PersonFitFromGenreJobAttributesAndGender) {
  // A celebrity director of drama with skill 1.0 and a weighted attribute.
  auto script = MakeCastScript({Job::DIRECTOR});
  script->mainGenre = ZVRProgrammeGenre::Drama;
  SetGenreWeights(ZVRProgrammeGenre::Drama, 0.5f, 0.3f, 0.2f);
  auto plan = Plan(script);
  auto dora = AddCelebrity(u"Dora", Job::DIRECTOR);
  dora->topGenre1 = ZVRProgrammeGenre::Drama;
  dora->fame = 0.4f;
  dora->SetExperience(Job::DIRECTOR, 5000);
  dora->SetChannelSympathy(1, 0.5f);
  plan->SetCast(0, dora);

  // 1 + 0.75 * 0.4 + 0.25 * 0.5 = 1.425, from Dora's fame and her sympathy for channel 1. With a
  // single cast member the average is her own value.
  EXPECT_FLOAT_EQ(plan->CalculateCastFameMod(1), 1.0f + 0.75f * 0.4f + 0.25f * 0.5f);
  EXPECT_FLOAT_EQ(plan->CalculateCastSympathy(1), 0.5f);
  // The curve takes its sine in degrees, hence the factor pi / 180. Here exp(-0.25) is about
  // 0.7788 and the sine term about 0.0027, so the job value is about 0.2185 and the modifier
  // checked below about 1.1175.
  const float jobValue =
      1.0f - (std::exp(-2.5f * 0.1f) + std::fabs(0.01f * std::sin(155.0f * 0.1f * 3.14159265f / 180)));
  script->potential = 0.5f;
  EXPECT_NEAR(plan->CalculateScriptPotentialMod(1), 1.0f + 0.5f * jobValue * (1.0f + 0.15f * 0.5f), 1e-5);

  // An insignificant person alone: the fame modifier stays 1.0.
  auto other = Plan(script);
  other->SetCast(0, AddPerson(u"Dan", Job::DIRECTOR));
  EXPECT_EQ(other->CalculateCastFameMod(1), 1.0f);

  // A genre without a definition gives no attribute weights: the fit stays finite.
  script->mainGenre = ZVRProgrammeGenre::Horror;
  dora->skill = 1.0f;
  // Dividing by a weight sum of zero would give NaN, so the attribute modifier has to fall back to
  // 1.0, as the logged line confirms. The loop repeats the check because each recalculation draws
  // again.
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(std::isnan(plan->CalculateCastFit(1)));
  EXPECT_NE(ConsoleLinesWith(u" attributeMod:  1.00000000").size(), 0u);
}

TEST_F(ProductionConceptTest, AMaleActorInAFemaleRoleMostlyFitsBadly) {
  auto script = MakeCastScript({Job::ACTOR}, {ZVRPersonGender::FEMALE});
  auto plan = Plan(script);
  plan->SetCast(0, AddPerson(u"Adam", Job::ACTOR, ZVRPersonGender::MALE));
  int bad = 0;
  for (int i = 0; i < 200; ++i) {
    plan->CalculateCastFit(1);
    // The gender part of the fit is not returned, so it is read from the log, where a bad fit
    // starts with 0.1 or 0.2. The sum is taken before the comparison, so a round counts once
    // however many lines match.
    bad +=
        ConsoleLinesWith(u"    genderFit:  0.1").size() + ConsoleLinesWith(u"    genderFit:  0.2").size() > 0
            ? 1
            : 0;
    // Without clearing, the first bad round would stay in the log and make every later round count
    // as bad.
    seams.console->lines.clear();
  }
  // The penalty is drawn by chance, so the bounds are wide: more than 65 and less than 95 percent
  // of the 200 rounds. A change to the odds in the calculation has to be carried over here.
  EXPECT_GT(bad, 130);
  EXPECT_LT(bad, 190);
}

TEST_F(ProductionConceptTest, EffectiveFocusPointsWeighTheAspectsByTheGenre) {
  auto script = MakeCastScript({});
  script->mainGenre = ZVRProgrammeGenre::Drama;
  SetGenreWeights(ZVRProgrammeGenre::Drama, 0.5f, 0.3f, 0.2f);
  GetMovieGenreDefinition(ZVRProgrammeGenre::Drama)->SetFocusPointPriority(Focus::COULISSE, 2.0f);
  auto plan = Plan(script);
  plan->productionCompany->SetLevel(20);
  plan->SetProductionCompany(nullptr);
  EXPECT_EQ(plan->GetEffectiveFocusPointsRatio(), 0.0f) << "no company: no points";
  plan->SetProductionCompany(MakeCompany(20));
  plan->SetProductionFocus(Focus::COULISSE, 3);
  plan->SetProductionFocus(Focus::TEAM, 2);
  plan->SetProductionFocus(Focus::PRODUCTION_SPEED, 5);
  // The ratio was already read without a company, so the stored points and ratio have to be
  // dropped before the new company and its points can show.
  plan->ResetCache();
  // Fictional: coulisse 2.0, outfit, effects, stunts and team 1.0; speed does not count.
  EXPECT_FLOAT_EQ(plan->GetEffectiveFocusPoints(), 3 * 2.0f + 2);
  // Each counted aspect can hold 10 points: 10 * 2.0 for COULISSE and 4 * 10 * 1.0 for the others
  // make 60. The 5 points for speed are missing from both sides of the ratio.
  EXPECT_FLOAT_EQ(plan->GetEffectiveFocusPointsMax(), 20.0f + 40);
  EXPECT_FLOAT_EQ(plan->GetEffectiveFocusPointsRatio(), 8.0f / 60);
  plan->SetProductionFocus(Focus::TEAM, 4);
  EXPECT_FLOAT_EQ(plan->GetEffectiveFocusPoints(), 8.0f) << "cached until asked to recalculate";
  // The recalculation picks up the raised TEAM value: 3 * 2.0 + 4 = 10.
  EXPECT_FLOAT_EQ(plan->CalculateEffectiveFocusPoints(1), 10.0f);
}

TEST_F(ProductionConceptTest, ACloneCarriesEveryRegisteredField) {
  auto plan = Plan(MakeCastScript({Job::ACTOR}));
  plan->SetCast(0, AddPerson(u"Adam", Job::ACTOR));
  plan->studioSlot = 3;
  plan->targetGroup = 2;
  plan->flags = ZVRProductionConceptFlag::LIVE;
  plan->liveTime = 20;
  // The ratings are written to their fields without a calculation, with values that a fresh
  // concept would not show by chance. A cached value and its mark must both survive, or the clone
  // would calculate again or rely on a default.
  plan->castFit = 0.5f;
  plan->castFameMod = 1.25f;
  plan->castSympathy = 0.75f;
  plan->castSympathyCached = 1;
  plan->scriptPotentialMod = 1.5f;
  plan->scriptPotentialModCached = 1;
  plan->depositCost = 100;
  plan->totalCost = 1000;
  plan->SetProductionFocus(Focus::TEAM, 3);
  plan->productionCompany->name = u"Studio";
  plan->productionCompany->SetChannelSympathy(2, 0.5f);
  plan->productionCompany->producedProgrammes = {u"p-1"};

  // The clone carries over registered fields, so a new field of the concept, its focus or its
  // company must be registered to arrive here, and it needs its own value above and check below.
  const auto clone = THelper::CloneObject(Value(plan)).As<TProductionConcept>();
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->studioSlot, 3);
  EXPECT_EQ(clone->targetGroup, 2);
  EXPECT_EQ(clone->flags, ZVRProductionConceptFlag::LIVE);
  EXPECT_EQ(clone->liveTime, 20);
  EXPECT_EQ(clone->castFit, 0.5f);
  EXPECT_EQ(clone->castFameMod, 1.25f);
  EXPECT_EQ(clone->castSympathy, 0.75f);
  EXPECT_EQ(clone->castSympathyCached, 1);
  EXPECT_EQ(clone->scriptPotentialMod, 1.5f);
  EXPECT_EQ(clone->scriptPotentialModCached, 1);
  EXPECT_EQ(clone->depositCost, 100);
  EXPECT_EQ(clone->totalCost, 1000);
  ASSERT_EQ(clone->GetCastCount(), 1);
  ASSERT_NE(clone->GetCast(0), nullptr);
  // The person is compared by name and not by pointer, so the test does not depend on whether the
  // clone shares the person or has its own copy.
  EXPECT_EQ(clone->GetCast(0)->GetFullName(), u"Adam");
  ASSERT_NE(clone->script, nullptr);
  ASSERT_NE(clone->productionFocus, nullptr);
  EXPECT_EQ(clone->productionFocus->GetFocus(Focus::TEAM), 3);
  EXPECT_EQ(clone->productionFocus->focusPointsMax, plan->productionFocus->focusPointsMax);
  EXPECT_EQ(clone->productionFocus->activeFocusIndices, plan->productionFocus->activeFocusIndices);
  ASSERT_NE(clone->productionCompany, nullptr);
  EXPECT_EQ(clone->productionCompany->name, u"Studio");
  EXPECT_EQ(clone->productionCompany->GetChannelSympathy(2), 0.5f);
  EXPECT_EQ(clone->productionCompany->producedProgrammes, (std::vector<String>{u"p-1"}));
  EXPECT_EQ(clone->productionCompany->GetExperience(), plan->productionCompany->GetExperience());
}
