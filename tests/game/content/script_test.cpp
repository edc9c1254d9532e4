/*
 * Follows scripts from the template they are drawn from through casting, buying, selling, giving
 * back and production, and checks the collection that lists them. CreateFromTemplate only builds a
 * script, while the collection's GenerateFromTemplate also files it together with its episodes.
 * Templates, roles, genre weights, finances and the random generator are shared state, so a test
 * fills what it needs before it makes a script. The collection keeps its lists between calls and
 * makes them anew after an owner change, which is why the tests change owners through SetOwner or
 * SetScriptOwner.
 */
#include "game/content/script.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "Qelt/platform/sharedstate.h"
#include "game/content/contentevents.h"
#include "scripttest.h"
#include "support/eventrecorder.h"
#include "support/fieldcopy.h"

namespace {

using Flag = ZVRScriptFlag;
using Licence = ZVRProgrammeLicenceType;

// Adds one role of gender 1, one of gender 2, and one that exists but has no name. The last one
// separates "role found, name empty" from "role not found"; both must end in a fallback name.
class ScriptCastTest : public ScriptTest {
 protected:
  ScriptCastTest() {
    AddRole(u"role-tom", 1, u"Tom", u"Hardy");
    AddRole(u"role-eva", 2, u"Eva", u"Stone");
    AddRole(u"role-nameless", 2, u"");
  }
};

// Returns copies of the GUIDs, so a result taken earlier still shows the old cast if the job
// records are changed later. The cast must hold no null entries.
std::vector<String> RolesOf(const TScript& script) {
  std::vector<String> roles;
  for (const auto& job : script.cast) roles.push_back(job->roleGUID);
  return roles;
}

// A series template with two episode templates of their own prices, all in the collection.
ScriptTemplatePtr AddSeriesTemplate(StringView guid) {
  auto series = std::make_shared<TScriptTemplate>();
  series->SetGUID(guid);
  series->title = std::make_shared<TLocalizedString>();
  series->title->Set(u"Series");
  series->scriptLicenceType = Licence::SERIES;
  series->scriptFlags = Flag::TRADEABLE;
  for (int32_t price : {10000, 30000}) {
    auto episode = std::make_shared<TScriptTemplate>();
    // The price makes the GUID unique, for example "tmpl-series-10000".
    episode->SetGUID(String(guid) + u"-" + IntToText(price));
    episode->scriptLicenceType = Licence::EPISODE;
    episode->scriptFlags = Flag::TRADEABLE;
    // With -1 as the upper bound the draw gives the first value itself, so the tests can expect
    // exact prices of 10000 and 30000 and outcomes of 0.4 and 0.8.
    episode->SetPriceRange(price, -1, 0.5f);
    episode->SetOutcomeRange(price == 10000 ? 0.4f : 0.8f, -1, 0.5f);
    series->AddSubScript(episode);
    GetScriptTemplateCollection().Add(episode);
  }
  GetScriptTemplateCollection().Add(series);
  return series;
}

}  // namespace

TEST_F(ScriptTest, AScriptIsDrawnFromItsTemplate) {
  auto tmpl = AddTemplate(u"tmpl-crime", u"Crime");
  tmpl->SetOutcomeRange(0.2f, 0.6f, 0.3f);
  tmpl->flags = ZVRProgrammeDataFlag::LIVE;
  tmpl->flagsOptional = 4;
  tmpl->scriptFlags = Flag::TRADEABLE | Flag::POOL_RANDOMIZES_ATTRIBUTES;
  tmpl->mainGenre = 5;
  tmpl->subGenres = {7, 9};
  tmpl->productionBroadcastFlags = ZVRBroadcastMaterialSourceFlag::HAS_BROADCAST_LIMIT;
  tmpl->productionLicenceFlags = 2;
  tmpl->productionBroadcastLimit = 3;

  // The expected outcome is drawn by hand in thousandths (200 to 600 for 0.2 to 0.6), then the
  // same seed is set again so that CreateFromTemplate meets the same random number. A further draw
  // placed before the outcome would break this.
  SeedRand(42);
  const float outcome = 0.001f * static_cast<float>(RandRangeWeighted(200, 600, 0.3f, 1.0f));
  SeedRand(42);
  const auto script = TScript::CreateFromTemplate(tmpl);
  ASSERT_NE(script, nullptr);
  EXPECT_FLOAT_EQ(script->outcome, outcome) << "outcome is the first draw after the texts";
  EXPECT_FLOAT_EQ(script->review, 0.3f);
  EXPECT_FLOAT_EQ(script->speed, 0.2f);
  EXPECT_FLOAT_EQ(script->potential, 0.4f);
  EXPECT_EQ(script->blocks, 2);
  EXPECT_EQ(script->price, 20000);
  EXPECT_EQ(script->flags, ZVRProgrammeDataFlag::LIVE);
  EXPECT_EQ(script->flagsOptional, 4);
  EXPECT_EQ(script->scriptFlags, tmpl->scriptFlags);
  EXPECT_EQ(script->scriptLicenceType, Licence::SINGLE);
  EXPECT_EQ(script->scriptProductType, ZVRProgrammeProductType::MOVIE);
  EXPECT_EQ(script->mainGenre, 5);
  EXPECT_EQ(script->subGenres, (std::vector<int32_t>{7, 9}));
  EXPECT_TRUE(script->HasProductionBroadcastLimit());
  EXPECT_EQ(script->productionLicenceFlags, 2);
  EXPECT_EQ(script->GetProductionBroadcastLimit(), 3);
  EXPECT_EQ(script->GetTitle(), u"Crime");
  EXPECT_NE(script->title, tmpl->title) << "a text of its own";
  EXPECT_EQ(script->basedOnScriptTemplateGUID, u"tmpl-crime");
  EXPECT_EQ(script->GetScriptTemplate(), tmpl);
  // Owner 0 is the state of a script that was only built. Scripts generated through the collection
  // have -1, which marks them as belonging to nobody and on offer.
  EXPECT_EQ(script->owner, 0);
  EXPECT_EQ(GetScriptCollection().GetCount(), 0) << "not in the collection yet";
  EXPECT_EQ(script->GetGUID(), u"script-" + IntToText(script->id));
  EXPECT_EQ(TScript::CreateFromTemplate(nullptr), nullptr);
}

TEST_F(ScriptTest, ASeriesTemplateGivesASeriesWithItsEpisodesInOrder) {
  auto tmpl = AddSeriesTemplate(u"tmpl-series");
  auto series = GetScriptCollection().GenerateFromTemplate(Value(u"tmpl-series"));
  ASSERT_NE(series, nullptr);
  ASSERT_EQ(series->GetSubScriptCount(), 2);
  EXPECT_EQ(series->GetEpisodes(), 2);
  // Episodes are numbered from 1, so 0 says that the script is no episode.
  EXPECT_EQ(series->GetEpisodeNumber(), 0);
  std::vector<int32_t> prices;
  for (int32_t i = 0; i < 2; ++i) {
    auto episode = std::dynamic_pointer_cast<TScript>(series->GetSubScriptAtIndex(i));
    ASSERT_NE(episode, nullptr);
    prices.push_back(episode->price);
    EXPECT_EQ(episode->parentScriptGUID, series->GetGUID());
    EXPECT_EQ(episode->GetEpisodeNumber(), i + 1);
    EXPECT_EQ(episode->GetEpisodes(), 0);
    EXPECT_EQ(episode->owner, -1);
    EXPECT_EQ(GetScriptCollection().GetScript(episode->GUID), episode) << "episodes are in the collection";
  }
  EXPECT_EQ(prices, (std::vector<int32_t>{10000, 30000}));
  // Three quarters of the episodes' sum: 0.75 x (10000 + 30000) = 30000. The outcome below is the
  // mean, (0.4 + 0.8) / 2 = 0.6.
  EXPECT_EQ(series->GetPrice(), 30000);
  EXPECT_FLOAT_EQ(series->GetOutcome(), 0.6f);
  // A script without a parent is its own parent, so callers need no null check for top-level
  // scripts.
  EXPECT_EQ(series->GetParentScript(), series);

  EXPECT_NE(GetScriptCollection().GenerateFromTemplate(Value(tmpl)), nullptr) << "a template object";
  EXPECT_EQ(GetScriptCollection().GenerateFromTemplate(Value(u"tmpl-none")), nullptr);
  // A localized text is an object, and it is not read as a GUID even though its content names an
  // existing template.
  EXPECT_EQ(GetScriptCollection().GenerateFromTemplate(Value(Text(u"tmpl-series"))), nullptr)
      << "no template";
  EXPECT_EQ(GetScriptCollection().GenerateFromTemplate(Value()), nullptr);
}

TEST_F(ScriptTest, SeriesPricesAreThreeQuartersOfTheEpisodesCutToHundreds) {
  struct Case {
    std::vector<int32_t> episodes;  // -1: a null entry
    int32_t price;
  };
  // The sum is multiplied by 0.75 and then cut, not rounded, to hundreds: 22575 becomes 22500. A
  // null entry adds nothing to the sum, so 10000 alone gives 7500.
  const Case cases[] = {
      {{10000, 20000, 30000}, 45000},
      {{10000, 10000, 10100}, 22500},  // 0.75 x 30100 = 22575
      {{10000, -1}, 7500},
      {{-1}, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MakeSeries(c.episodes)->GetPrice(), c.price) << testing::PrintToString(c.episodes);
  // A single script is cut to hundreds as well, but without the factor. Prices below 100 therefore
  // become 0.
  EXPECT_EQ(MakeScript(Licence::SINGLE, 12399)->GetPrice(), 12300);
  EXPECT_EQ(MakeScript(Licence::SINGLE, 99)->GetPrice(), 0);
}

// The null entry adds 0 but counts in the divisor: the outcome is (0.4 + 0.8 + 0) / 3 = 0.4, and
// the other three values are (0.2 + 0.4 + 0) / 3 = 0.2.
TEST_F(ScriptTest, SeriesValuesAreTheMeanOverAllEntriesNullOnesIncluded) {
  auto series = MakeSeries({});
  for (float value : {0.4f, 0.8f}) {
    auto episode = MakeScript(Licence::EPISODE, 0, value);
    episode->review = episode->speed = episode->potential = value / 2;
    series->AddSubScript(episode);
  }
  series->subScripts.push_back(nullptr);
  // A series with episodes ignores its own stored outcome. If 0.9 took part, the mean below would
  // differ.
  series->outcome = 0.9f;
  EXPECT_FLOAT_EQ(series->GetOutcome(), 0.4f);
  EXPECT_FLOAT_EQ(series->GetReview(), 0.2f);
  EXPECT_FLOAT_EQ(series->GetSpeed(), 0.2f);
  EXPECT_FLOAT_EQ(series->GetPotential(), 0.2f);
  EXPECT_FLOAT_EQ(MakeScript(Licence::SINGLE, 0, 0.7f)->GetOutcome(), 0.7f);
}

TEST_F(ScriptCastTest, RolePlaceholdersNameTheActorsRolesOrFallbackNames) {
  auto script = MakeScript();
  auto text = Text(u"%ROLE1% meets %role2%, %ROLENAME1% and %ROLENAME2%; %ROLE3%");
  // Each language is replaced on its own, with the same role numbers, so the German text must name
  // the same persons as the English one.
  text->Set(u"%ROLE2%/%ROLENAME3%", Value(u"de"));

  // %ROLEn% gives the full name and %ROLENAMEn% the first name only. Placeholders match in lower
  // case too, as %role2% shows.
  auto replaced = script->_ReplacePlaceholders(text);
  EXPECT_EQ(replaced->Get(Value(u"en")), u"Jack Harper meets Mary Stone, Jack and Mary; Sam Parker")
      << "no actors: the fallback names";
  EXPECT_EQ(replaced->Get(Value(u"de")), u"Mary Stone/Sam");

  // Only actors and supporting actors are numbered. The director in front is skipped, so Tom is
  // role 1, Eva role 2 and the nameless role 3, which falls back to Sam Parker.
  script->cast = {MakeJob(Job::DIRECTOR, 0, u"role-eva"), MakeJob(Job::ACTOR, 0, u"role-tom"),
                  MakeJob(Job::SUPPORTINGACTOR, 0, u"role-eva"), MakeJob(Job::ACTOR, 0, u"role-nameless")};
  replaced = script->_ReplacePlaceholders(text);
  EXPECT_EQ(replaced->Get(Value(u"en")), u"Tom Hardy meets Eva Stone, Tom and Eva; Sam Parker")
      << "directors are no actors; a role without names gets the fallback";
  EXPECT_EQ(replaced->Get(Value(u"de")), u"Eva Stone/Sam");
  EXPECT_EQ(text->Get(Value(u"en")), u"%ROLE1% meets %role2%, %ROLENAME1% and %ROLENAME2%; %ROLE3%")
      << "the source stays";

  script->cast = {MakeJob(Job::ACTOR, 0, u"role-missing")};
  EXPECT_EQ(script->_ReplacePlaceholders(Text(u"%ROLE1%"))->Get(), u"Jack Harper") << "an unknown role";
}

TEST_F(ScriptCastTest, OtherPlaceholdersAskTheGenreTheGameInformationAndTheExpressions) {
  auto city = std::make_shared<TableProvider>();
  city->answers[u"name"] = Value(u"Rome");
  // The part before the colon in %city:name% selects this provider and the part after it is the
  // key it is asked for.
  GetGameInformationCollection().AddProvider(u"city", city);
  auto script = MakeScript();
  script->mainGenre = 5;
  // The genre name is taken from the script itself, so the expectation does not depend on how the
  // genre is worded.
  const String genre = script->GetMainGenreString();
  struct Case {
    const char16_t* text;
    String expected;
  };
  // The year comes from the world clock. Role numbers out of range and names that nothing answers
  // stay in the text unchanged, percent signs included.
  const Case cases[] = {
      {u"%GENRE% in %EPISODES%", genre + u" in " + genre},
      {u"%city:name%, %TIME_YEAR%", u"Rome, 1985"},
      {u"%ROLE0% %ROLE8% %ROLES1% %nobody%", u"%ROLE0% %ROLE8% %ROLES1% %nobody%"},
      {u"no placeholders", u"no placeholders"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(script->_ReplacePlaceholders(Text(c.text))->Get(), c.expected) << ToUtf8(c.text);
  // A null text gives an empty localized text and not null, so the result can be used without a
  // check.
  EXPECT_EQ(script->_ReplacePlaceholders(nullptr)->Get(), u"");
}

TEST_F(ScriptTest, EveryScriptOfATemplateKeepsTheCastItWasMadeWith) {
  AddRole(u"role-tom", 1, u"Tom", u"Hardy");
  AddRole(u"role-eva", 2, u"Eva", u"Stone");
  AddRole(u"role-ann", 2, u"Ann", u"Lee");
  auto tmpl = AddTemplate(u"tmpl-duo", u"%ROLE1% and %ROLENAME2%");
  // The jobs name no role, so the roles are chosen when a script is made. Gender 2 on the second
  // job leaves only Eva and Ann for it.
  tmpl->AddJob(MakeJob(Job::ACTOR));
  tmpl->AddJob(MakeJob(Job::SUPPORTINGACTOR, 2));
  tmpl->AddJob(MakeJob(Job::DIRECTOR));
  SeedRand(77);
  auto first = GetScriptCollection().GenerateFromTemplate(Value(tmpl));
  // Taken before the second script is made. If both scripts shared the job records, casting the
  // second would change the first, whose title already contains the old names.
  const auto firstRoles = RolesOf(*first);
  auto second = GetScriptCollection().GenerateFromTemplate(Value(tmpl));

  EXPECT_EQ(RolesOf(*first), firstRoles) << "making the second script leaves the first one's cast";
  for (const auto& script : {first, second}) {
    ASSERT_EQ(script->cast.size(), 3u);
    EXPECT_FALSE(script->cast[0]->roleGUID.empty());
    EXPECT_FALSE(script->cast[1]->roleGUID.empty());
    EXPECT_EQ(script->cast[1]->gender, 2);
    const auto lead = GetProgrammeRoleCollection().GetRole(script->cast[0]->roleGUID);
    const auto partner = GetProgrammeRoleCollection().GetRole(script->cast[1]->roleGUID);
    // The title must fit the cast stored with it: with Tom as lead and Ann as partner it reads
    // "Tom Hardy and Ann".
    EXPECT_EQ(script->GetTitle(), lead->GetFullName() + u" and " + partner->GetFirstName());
  }
  EXPECT_NE(first->cast[0], second->cast[0]) << "records of their own";
  // A role written into the template would fix the cast of each later script, so the draw has to
  // work on copies of the jobs.
  for (const auto& job : tmpl->jobs) EXPECT_TRUE(job->roleGUID.empty()) << "the template's records";
}

TEST_F(ScriptCastTest, TheCastFilterTestsJobBitsPersonGenderAndKnownRoleGenders) {
  auto script = MakeScript();
  // The null entry must be passed over by the count and by the list.
  script->cast = {MakeJob(Job::ACTOR, 1, u"role-eva"), MakeJob(Job::SUPPORTINGACTOR, 2, u"role-missing"),
                  MakeJob(Job::DIRECTOR, 1), MakeJob(Job::ACTOR, 0), nullptr};
  // The job is a bit mask and -1 switches a gender test off. For role gender 1 only role-eva is
  // known to differ and drops out, leaving 2 of 3 role jobs. The person gender is compared
  // exactly, so a job with gender 0 fails a test for 1.
  struct Case {
    int32_t job, personGender, roleGender;
    int32_t count;
  };
  // clang-format off
  const Case cases[] = {
      {Job::ACTOR,                 -1, -1, 2},
      {ROLE_JOBS,                  -1, -1, 3},
      {ROLE_JOBS,                   1, -1, 1},
      {ROLE_JOBS,                  -1,  2, 3},   // an unknown role and no role pass
      {ROLE_JOBS,                  -1,  1, 2},
      {Job::ACTOR | Job::DIRECTOR,  1, -1, 2},
      {Job::HOST,                  -1, -1, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(script->GetSpecificCastCount(c.job, c.personGender, c.roleGender), c.count)
        << c.job << " " << c.personGender << " " << c.roleGender;
    EXPECT_EQ(script->GetSpecificCast(c.job, c.personGender, c.roleGender).size(),
              static_cast<std::size_t>(c.count));
  }

  // The series has one actor of its own, its first episode none and its second two. The count
  // takes the largest of these, unless the last argument limits it to the script's own cast.
  auto series = MakeSeries({0, 0});
  series->cast = {MakeJob(Job::ACTOR)};
  std::dynamic_pointer_cast<TScript>(series->subScripts[1])->cast = {MakeJob(Job::ACTOR),
                                                                     MakeJob(Job::ACTOR)};
  EXPECT_EQ(series->GetSpecificCastCount(Job::ACTOR), 2) << "the largest episode cast";
  EXPECT_EQ(series->GetSpecificCastCount(Job::ACTOR, -1, -1, 1), 1);
  EXPECT_EQ(series->GetSpecificCast(Job::ACTOR, -1, -1).size(), 1u) << "the own cast only";
}

TEST_F(ScriptTest, GenreCriteriaBlendTheMainGenreWithTheSubGenresMean) {
  // The weights are given in the order outcome, review, speed.
  SetGenreWeights(5, 0.5f, 0.3f, 0.2f);
  SetGenreWeights(6, 0.0f, 0.6f, 0.4f);
  SetGenreWeights(7, 0.5f, 0.5f, 0.0f);
  // The blend is 0.6 of the main genre plus 0.4 of the sub-genres. For genre 5 with 6, 7 and 99,
  // the mean review is (0.6 + 0.5) / 2 = 0.55, as 99 has no definition and is not counted, which
  // gives 0.6 x 0.3 + 0.4 x 0.55 = 0.4. A main genre with outcome weight 0 keeps 0, where blending
  // in genre 5 would give 0.2.
  struct Case {
    int32_t main;
    std::vector<int32_t> subs;
    float review, speed, outcome;
  };
  // clang-format off
  const Case cases[] = {
      {5, {},           0.3f,  0.2f,  0.5f},
      {5, {6, 7, 99},   0.4f,  0.2f,  0.4f},   // two sub-genres with definitions: their mean
      {5, {6},          0.42f, 0.28f, 0.3f},   // one sub-genre: not divided
      {6, {5},          0.48f, 0.32f, 0.0f},   // no outcome weight: not blended
  };
  // clang-format on
  for (const Case& c : cases) {
    auto script = MakeScript();
    script->mainGenre = c.main;
    script->subGenres = c.subs;
    // The start values lie outside the results, so an output that is never written makes the test
    // fail.
    float review = -1, speed = -1, outcome = -1;
    script->CalculateTotalGenreCriterias(review, speed, outcome);
    EXPECT_FLOAT_EQ(review, c.review) << c.main << " " << testing::PrintToString(c.subs);
    EXPECT_FLOAT_EQ(speed, c.speed) << c.main << " " << testing::PrintToString(c.subs);
    EXPECT_FLOAT_EQ(outcome, c.outcome) << c.main << " " << testing::PrintToString(c.subs);
  }

  auto unknown = MakeScript();
  unknown->mainGenre = 42;
  // Without a definition for the main genre the outputs keep what the caller put in, so callers
  // have to set them beforehand.
  float review = 7, speed = 7, outcome = 7;
  unknown->CalculateTotalGenreCriterias(review, speed, outcome);
  EXPECT_EQ(review + speed + outcome, 21) << "unchanged";
  EXPECT_EQ(
      ConsoleLinesWith(u"script with wrong movie genre definition, criteria calculation failed.").size(), 1u);
}

TEST_F(ScriptTest, TheGenreFitMeasuresHowFarTheValuesAreFromTheGenresProportions) {
  SetGenreWeights(5, 0.5f, 0.3f, 0.2f);  // normalised: outcome 0.5, review 0.3, speed 0.2
  SetGenreWeights(6, 0.0f, 1.2f, 0.8f);  // no outcome weight: review 0.6, speed 0.4
  SetGenreWeights(7, 0.0f, 0.0f, 0.0f);
  // The values are scaled by k, the largest weight divided by the largest value, and the fit is 1
  // minus the sum of the distances to the weights. In the second case k = 0.5 / 0.6 turns 0.6,
  // 0.2, 0.2 into 0.5, 1/6, 1/6, with distances 0.2, 1/30 and 1/3, so the fit is about 0.433.
  struct Case {
    int32_t genre;
    float review, speed, outcome;
    float fit;
  };
  // clang-format off
  const Case cases[] = {
      {5,  0.3f, 0.2f, 0.5f,  1.0f},
      {5,  0.6f, 0.2f, 0.2f,  1.0f - (0.2f + 1.0f / 30 + 1.0f / 3)},   // k = 0.5 / 0.6
      {6,  0.3f, 0.1f, 0.9f,  0.8f},                                    // outcome left out, k = 2
      {5,  0.0f, 0.0f, 0.0f,  0.0f},                                    // nothing to compare
      {7,  0.3f, 0.2f, 0.1f,  1.0f},                                    // a genre without weights
      {42, 0.3f, 0.2f, 0.1f,  1.0f},                                    // no definition
  };
  // clang-format on
  for (const Case& c : cases) {
    auto script = MakeScript();
    script->mainGenre = c.genre;
    script->review = c.review;
    script->speed = c.speed;
    script->outcome = c.outcome;
    const float fit = script->CalculateGenreCriteriaFit();
    // Values or weights that are all zero would lead to a division by zero, so the fit has to be a
    // real number in those cases as well.
    EXPECT_FALSE(std::isnan(fit));
    EXPECT_NEAR(fit, c.fit, 1e-5) << c.genre << " " << c.review << " " << c.speed << " " << c.outcome;
  }
}

TEST_F(ScriptTest, BuyingAndSellingBookThroughTheDaysFinance) {
  auto script = GetScriptCollection().GenerateFromTemplate(Value(AddTemplate(u"tmpl-a")));
  // The script costs 20000, so the purchase leaves 30000 and the sale brings player 1 back to
  // 50000.
  GiveMoney(1, 50000);
  EXPECT_FALSE(script->Buy(2)) << "player 2 has no money";
  EXPECT_EQ(script->owner, -1);
  // A purchase that fails, for lack of money or of a finance record, must leave the owner as it
  // was.
  EXPECT_FALSE(script->Buy(0)) << "no finance";
  EXPECT_EQ(MoneyOf(2), 0);

  EXPECT_TRUE(script->Buy(1));
  EXPECT_EQ(script->owner, 1);
  EXPECT_EQ(MoneyOf(1), 30000);
  // The owner change moves the script from the available list to the used list; the sale moves it
  // back.
  EXPECT_EQ(GetScriptCollection().GetUsedScriptList(), (std::vector<ScriptPtr>{script}));
  EXPECT_TRUE(GetScriptCollection().GetAvailableScriptList().empty());

  EXPECT_TRUE(script->Sell());
  EXPECT_EQ(script->owner, -1);
  EXPECT_EQ(MoneyOf(1), 50000);
  EXPECT_EQ(GetPlayerFinance(1, -1)->income_scripts, 20000);
  EXPECT_EQ(GetScriptCollection().GetAvailableScriptList(), (std::vector<ScriptPtr>{script}));

  // A second sale would book the income twice, so it has to fail and leave the money alone.
  EXPECT_FALSE(script->Sell()) << "owned by nobody: no finance";
  EXPECT_EQ(script->owner, -1);
  EXPECT_EQ(MoneyOf(1), 50000);
}

TEST_F(ScriptTest, GivingASeriesBackFreesEveryEpisodeFirstAndMayEndItsTradeability) {
  AddSeriesTemplate(u"tmpl-series");
  auto series = GetScriptCollection().GenerateFromTemplate(Value(u"tmpl-series"));
  series->SetOwner(2);
  auto first = std::dynamic_pointer_cast<TScript>(series->subScripts[0]);
  auto second = std::dynamic_pointer_cast<TScript>(series->subScripts[1]);
  // One produced episode is enough to end the tradeability of the whole series when it is given
  // back.
  first->FinishProduction(u"licence-1");
  EventRecorder events;
  events.Listen(ScriptEvent::kOnGiveBackToScriptPool);

  EXPECT_TRUE(series->GiveBackToScriptPool());
  // One event for each script, episodes in order and the series last, so whoever hears the series'
  // event finds its episodes already free.
  ASSERT_EQ(events.Events().size(), 3u);
  EXPECT_EQ(events.Events()[0].sender.As<TScript>(), first);
  EXPECT_EQ(events.Events()[1].sender.As<TScript>(), second);
  EXPECT_EQ(events.Events()[2].sender.As<TScript>(), series);
  EXPECT_FALSE(events.Events()[2].receiver.IsObject());
  for (const auto& script : {series, first, second}) EXPECT_EQ(script->owner, -1);
  EXPECT_FALSE(series->hasScriptFlag(Flag::TRADEABLE)) << "an episode was produced";
  EXPECT_FALSE(series->IsTradeable()) << "a series is traded through its episodes";
  for (const auto& episode : {first, second}) EXPECT_FALSE(episode->IsTradeable());
  EXPECT_TRUE(GetScriptCollection().GetAvailableScriptList().empty()) << "the vendor does not sell it again";

  // Given back unproduced, a series stays on offer.
  auto unproduced = GetScriptCollection().GenerateFromTemplate(Value(u"tmpl-series"));
  unproduced->SetOwner(2);
  EXPECT_TRUE(unproduced->GiveBackToScriptPool());
  EXPECT_TRUE(unproduced->IsTradeable());
  EXPECT_EQ(GetScriptCollection().GetAvailableScriptList(), (std::vector<ScriptPtr>{unproduced}));
}

TEST_F(ScriptTest, GivingBackFollowsThePoolFlags) {
  auto tmpl = AddTemplate(u"tmpl-pool");
  // The script takes over these flags from its template. The first pool flag has the values drawn
  // again on giving back, the second ends tradeability.
  tmpl->scriptFlags = Flag::TRADEABLE | Flag::POOL_RANDOMIZES_ATTRIBUTES | Flag::POOL_REMOVES_TRADEABILITY;
  auto script = GetScriptCollection().GenerateFromTemplate(Value(tmpl));
  // The template is changed after the script was drawn, so the new values can only come from a
  // fresh draw during the return. The price is stored already cut to hundreds: 55555 becomes
  // 55500.
  tmpl->SetOutcomeRange(0.75f, -1, 0.5f);
  tmpl->SetPriceRange(55555, -1, 0.5f);
  tmpl->SetBlocksRange(3, -1, 0.5f);
  script->GiveBackToScriptPool();
  EXPECT_FLOAT_EQ(script->outcome, 0.75f);
  EXPECT_EQ(script->price, 55500);
  EXPECT_EQ(script->blocks, 3);
  EXPECT_FALSE(script->IsTradeable());

  auto plain = GetScriptCollection().GenerateFromTemplate(Value(AddTemplate(u"tmpl-plain")));
  // Set by hand to a value that differs from the template's. It survives because this script has
  // no pool flags.
  plain->outcome = 0.1f;
  plain->GiveBackToScriptPool();
  EXPECT_FLOAT_EQ(plain->outcome, 0.1f);
  EXPECT_TRUE(plain->IsTradeable());
}

TEST_F(ScriptTest, FinishedProductionsAreCountedForTheTemplate) {
  auto tmpl = AddTemplate(u"tmpl-a");
  tmpl->productionLimit = 1;
  auto script = GetScriptCollection().GenerateFromTemplate(Value(tmpl));
  EXPECT_FALSE(script->FinishProduction(u"")) << "refused";
  EXPECT_EQ(tmpl->productionTimes, 0) << "a refused production is not counted";
  EXPECT_TRUE(script->FinishProduction(u"licence-1"));
  // The script reports its production to the template. With a limit of 1 this first one uses the
  // template up, so it is no longer available.
  EXPECT_EQ(tmpl->productionTimes, 1);
  EXPECT_EQ(script->usedInProductionsCount, 1);
  EXPECT_FALSE(tmpl->isAvailable());

  // A script outlives its template: with the GUID leading nowhere, production still finishes and
  // there is simply nothing to count for.
  auto orphan = MakeScript();
  orphan->basedOnScriptTemplateGUID = u"tmpl-gone";
  EXPECT_TRUE(orphan->FinishProduction(u"licence-2"));
  EXPECT_EQ(orphan->GetScriptTemplate(), nullptr);
}

TEST_F(ScriptTest, TheCollectionKeepsScriptsWithTheirEpisodesAndListsThem) {
  auto& scripts = GetScriptCollection();
  // Add takes the base type, so it has to refuse objects that are no TScript, and null.
  EXPECT_FALSE(scripts.Add(std::make_shared<TScriptBase>())) << "only scripts";
  EXPECT_FALSE(scripts.Add(nullptr));

  auto series = MakeSeries({1000, 2000});
  auto owned = MakeScript();
  auto untradeable = MakeScript();
  untradeable->scriptFlags = 0;
  auto single = MakeScript();
  for (const auto& script : {series, owned, untradeable, single}) {
    ASSERT_TRUE(scripts.Add(script));
    // Owner -1 puts the scripts on offer. Without it they would not count as available below.
    script->SetOwner(-1);
  }
  owned->SetOwner(3);
  auto episode = std::dynamic_pointer_cast<TScript>(series->subScripts[1]);
  episode->SetOwner(4);
  // Four scripts were added, and the series brought its two episodes along: 4 + 2 = 6.
  EXPECT_EQ(scripts.GetCount(), 6) << "episodes too";

  // The order of the lists is not part of what is checked, so they are compared as sets.
  const auto asSet = [](const std::vector<ScriptPtr>& list) {
    return std::set<ScriptPtr>(list.begin(), list.end());
  };
  // Episodes are left out of the parent list, and the untradeable script is left out of the
  // available one. The used list does name an episode that has an owner of its own.
  EXPECT_EQ(asSet(scripts.GetParentScriptList()), (std::set<ScriptPtr>{series, owned, untradeable, single}));
  EXPECT_EQ(asSet(scripts.GetAvailableScriptList()), (std::set<ScriptPtr>{series, single}));
  EXPECT_EQ(asSet(scripts.GetUsedScriptList()), (std::set<ScriptPtr>{owned, episode}));

  // Removing the series takes its episodes with it, 6 - 3 = 3, and the owned episode must also
  // vanish from the used list that was already made.
  EXPECT_TRUE(scripts.Remove(series));
  EXPECT_EQ(scripts.GetCount(), 3) << "with its episodes";
  EXPECT_EQ(scripts.GetScript(episode->GUID), nullptr);
  EXPECT_EQ(asSet(scripts.GetUsedScriptList()), (std::set<ScriptPtr>{owned}));
  EXPECT_FALSE(scripts.Remove(std::make_shared<TScriptBase>()));
}

TEST_F(ScriptTest, OnlyAnOwnerChangeDropsTheAvailableList) {
  auto& scripts = GetScriptCollection();
  auto first = MakeScript();
  auto second = MakeScript();
  scripts.Add(first);
  scripts.Add(second);
  first->SetOwner(-1);
  second->SetOwner(-1);
  ASSERT_EQ(scripts.GetAvailableScriptList().size(), 2u);

  second->scriptFlags = 0;  // behind the collection's back: the kept list does not see it
  // The untradeable script is still listed after this call, which proves that setting the same
  // owner does not rebuild the list.
  scripts.SetScriptOwner(*second, -1);
  EXPECT_EQ(scripts.GetAvailableScriptList().size(), 2u) << "the same owner keeps the list";
  // A real change drops the list. The new one is empty because the first script is now owned and
  // the second is no longer tradeable.
  first->SetOwner(1);
  EXPECT_TRUE(scripts.GetAvailableScriptList().empty()) << "made again";
  // This call also fills the parent list, so that Initialize has a kept list to drop.
  EXPECT_EQ(scripts.GetParentScriptList().size(), 2u);
  scripts.Initialize();
  EXPECT_TRUE(scripts.GetParentScriptList().empty());
}

TEST_F(ScriptTest, RandomScriptsComeFromAvailableTemplatesThatAreNotToBeAvoided) {
  auto& scripts = GetScriptCollection();
  const String failed =
      u"TScriptCollection.GenerateRandom() - failed. No available template found (avoid-list too big?). "
      u"Using an "
      u"unfiltered entry.";
  // With no templates at all the result is null without a console line; the message belongs to a
  // search that the avoid list has emptied.
  EXPECT_EQ(scripts.GenerateRandom({}), nullptr) << "no template";
  EXPECT_EQ(scripts.GetRandomAvailable({}), nullptr);
  EXPECT_TRUE(ConsoleLinesWith(failed).empty());
  // Episode templates are not drawn on their own. The search fails, logs, tries again without the
  // avoid list and still finds nothing.
  AddTemplate(u"tmpl-episode")->scriptLicenceType = Licence::EPISODE;
  EXPECT_EQ(scripts.GenerateRandom({u"tmpl-episode"}), nullptr) << "every template avoided, none to take";
  EXPECT_EQ(ConsoleLinesWith(failed).size(), 1u);
  EXPECT_EQ(scripts.GetCount(), 0);
  // Cleared so that the counts of the failure message below start from zero.
  seams.console->lines.clear();

  AddTemplate(u"tmpl-a");
  AddTemplate(u"tmpl-b");
  AddTemplate(u"tmpl-off")->available = 0;
  std::set<String> made;
  // Of the four templates only tmpl-b is left: one is avoided, one is switched off and one is for
  // episodes.
  for (int i = 0; i < 30; ++i) {
    auto script = scripts.GenerateRandom({u"tmpl-a"});
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->owner, -1);
    EXPECT_EQ(scripts.GetScript(script->GUID), script);
    made.insert(script->basedOnScriptTemplateGUID);
  }
  EXPECT_EQ(made, (std::set<String>{u"tmpl-b"}));
  EXPECT_TRUE(ConsoleLinesWith(failed).empty());

  made.clear();
  // With two equally likely templates, 30 draws miss one of them with a chance of 2 x (1/2)^30,
  // about 1 in 500 million.
  for (int i = 0; i < 30; ++i) made.insert(scripts.GenerateRandom({})->basedOnScriptTemplateGUID);
  EXPECT_EQ(made, (std::set<String>{u"tmpl-a", u"tmpl-b"}));

  auto script = scripts.GenerateRandom({u"tmpl-a", u"tmpl-b"});
  ASSERT_NE(script, nullptr);
  EXPECT_EQ(ConsoleLinesWith(failed).size(), 1u) << "then any template, available or not, is taken";
  // The fallback ignores the avoid list and availability, but still gives no episode template.
  EXPECT_NE(script->basedOnScriptTemplateGUID, u"tmpl-episode");
}

TEST_F(ScriptTest, TheVendorsPickAvoidsTemplatesAndMakesAScriptWhenNoneIsLeft) {
  auto& scripts = GetScriptCollection();
  auto a = scripts.GenerateFromTemplate(Value(AddTemplate(u"tmpl-a")));
  auto b = scripts.GenerateFromTemplate(Value(AddTemplate(u"tmpl-b")));
  auto own = MakeScript();  // not drawn from a template: never avoided
  scripts.Add(own);
  own->SetOwner(-1);
  std::set<ScriptPtr> picked;
  // These picks return scripts that are already in the collection, compared by pointer, and make
  // no new ones while a candidate is left.
  for (int i = 0; i < 40; ++i) picked.insert(scripts.GetRandomAvailable({u"tmpl-a"}));
  EXPECT_EQ(picked, (std::set<ScriptPtr>{b, own}));
  picked.clear();
  for (int i = 0; i < 40; ++i) picked.insert(scripts.GetRandomAvailable({}));
  EXPECT_EQ(picked, (std::set<ScriptPtr>{a, b, own}));

  // Once the third script has an owner, only the two avoided ones are on offer, so the pick has to
  // make a script: 3 + 1 = 4.
  own->SetOwner(2);
  const auto made = scripts.GetRandomAvailable({u"tmpl-a", u"tmpl-b"});
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(scripts.GetCount(), 4) << "a new script when every candidate is avoided";
}

TEST_F(ScriptTest, EveryFieldIsRegistered) {
  // The values are chosen to stand out from a fresh script, so a field absent from the type record
  // shows up as a difference in the copy. The licence type and the episode come from MakeSeries.
  auto script = MakeSeries({100});
  script->ownProduction = 1;
  script->newsTopicGUID = u"topic";
  script->newsGenre = 2;
  script->outcome = 0.1f;
  script->review = 0.2f;
  script->speed = 0.3f;
  script->potential = 0.4f;
  script->cast = {MakeJob(Job::ACTOR)};
  script->allowedGuestTypes = 5;
  script->requiredStudioSize = 2;
  script->requireAudience = 1;
  script->targetGroup = 8;
  script->price = 700;
  script->blocks = 3;
  script->basedOnScriptGUID = u"script-x";
  script->basedOnScriptTemplateGUID = u"tmpl-x";
  script->title = Text(u"T");
  script->description = Text(u"D");
  script->customTitle = u"CT";
  script->customDescription = u"CD";
  script->mainGenre = 4;
  script->subGenres = {1};
  script->flags = 16;
  script->parentScriptGUID = u"parent";
  script->usedInProgrammeGUID = u"licence";
  script->usedInProductionsCount = 2;
  script->usedInProductionsLimit = 3;
  script->productionBroadcastFlags = 256;
  script->productionLicenceFlags = 4;
  script->productionBroadcastLimit = 6;
  script->SetOwner(2);

  auto copy = CopyByFields(script);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->ownProduction, 1);
  EXPECT_EQ(copy->newsTopicGUID, u"topic");
  EXPECT_EQ(copy->newsGenre, 2);
  EXPECT_EQ(std::vector<float>({copy->outcome, copy->review, copy->speed, copy->potential}),
            std::vector<float>({0.1f, 0.2f, 0.3f, 0.4f}));
  // The vectors hold pointers, so equality means that the copy refers to the same job records; the
  // texts and episodes below are shared in the same way.
  EXPECT_EQ(copy->cast, script->cast);
  EXPECT_EQ(copy->allowedGuestTypes, 5);
  EXPECT_EQ(copy->requiredStudioSize, 2);
  EXPECT_EQ(copy->requireAudience, 1);
  EXPECT_EQ(copy->targetGroup, 8);
  EXPECT_EQ(copy->price, 700);
  EXPECT_EQ(copy->blocks, 3);
  EXPECT_EQ(copy->basedOnScriptGUID, u"script-x");
  EXPECT_EQ(copy->basedOnScriptTemplateGUID, u"tmpl-x");
  EXPECT_EQ(copy->title, script->title);
  EXPECT_EQ(copy->description, script->description);
  EXPECT_EQ(copy->customTitle + copy->customDescription, u"CTCD");
  EXPECT_EQ(copy->scriptLicenceType, Licence::SERIES);
  EXPECT_EQ(copy->mainGenre, 4);
  EXPECT_EQ(copy->subGenres, script->subGenres);
  EXPECT_EQ(copy->flags, 16);
  EXPECT_EQ(copy->scriptFlags, Flag::TRADEABLE);
  EXPECT_EQ(copy->parentScriptGUID, u"parent");
  EXPECT_EQ(copy->subScripts, script->subScripts);
  EXPECT_EQ(copy->usedInProgrammeGUID, u"licence");
  EXPECT_EQ(copy->usedInProductionsCount, 2);
  EXPECT_EQ(copy->usedInProductionsLimit, 3);
  // The three numbers are checked as one sum: 256 + 4 + 6 = 266.
  EXPECT_EQ(copy->productionBroadcastFlags + copy->productionLicenceFlags + copy->productionBroadcastLimit,
            266);
  EXPECT_EQ(copy->owner, 2);
}

TEST_F(ScriptTest, TheSharedResetEmptiesBothCollections) {
  AddTemplate(u"tmpl-a");
  GetScriptCollection().GenerateRandom({});
  ASSERT_EQ(GetScriptCollection().GetCount(), 1);
  // Asking for the list makes the collection keep it, so one that survived the reset would be
  // noticed at the end.
  ASSERT_EQ(GetScriptCollection().GetAvailableScriptList().size(), 1u);

  ResetSharedState();

  EXPECT_EQ(GetScriptTemplateCollection().GetCount(), 0);
  EXPECT_EQ(GetScriptCollection().GetCount(), 0);
  EXPECT_TRUE(GetScriptCollection().GetAvailableScriptList().empty()) << "no list survives";
}
