/*
 * Tests script templates: ranges from which numbers are drawn, availability, job lists, the cast
 * made from them, text variables, the filtered random choice and field registration. Range setters
 * normalise their bounds, and the getters draw from them with the seeded random generator, so
 * tests reseed to repeat a draw. GetJobs builds the cast once and keeps it until ResetFinalJobs or
 * Reset, so changes to the job lists need a reset before they show. Roles and parent templates are
 * looked up in shared collections and must be added there before use.
 */
#include "game/content/scripttemplate.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "Qelt/core/random.h"
#include "scripttest.h"
#include "support/fieldcopy.h"

namespace {

class ScriptTemplateTest : public ScriptTest {
 protected:
  // A set drops duplicates, so comparing it with the expected roles also shows whether two actors
  // were given the same one.
  static std::set<String> RolesOf(const std::vector<ScriptJobPtr>& jobs) {
    std::set<String> roles;
    for (const auto& job : jobs) roles.insert(job->roleGUID);
    return roles;
  }
};

using FractionSetter = void (TScriptTemplate::*)(float, float, float);
using IntegerSetter = void (TScriptTemplate::*)(int32_t, int32_t, float);

}  // namespace

TEST_F(ScriptTemplateTest, FractionRangesAreOrderedAndHeldInZeroToOne) {
  // Pointers to members let one table of cases run against four setters; a new fraction range
  // needs just another row.
  struct Setter {
    const char* name;
    FractionSetter set;
    float TScriptTemplate::*min;
    float TScriptTemplate::*max;
    float TScriptTemplate::*slope;
  };
  const Setter setters[] = {
      {"outcome", &TScriptTemplate::SetOutcomeRange, &TScriptTemplate::outcomeMin,
       &TScriptTemplate::outcomeMax, &TScriptTemplate::outcomeSlope},
      {"review", &TScriptTemplate::SetReviewRange, &TScriptTemplate::reviewMin, &TScriptTemplate::reviewMax,
       &TScriptTemplate::reviewSlope},
      {"speed", &TScriptTemplate::SetSpeedRange, &TScriptTemplate::speedMin, &TScriptTemplate::speedMax,
       &TScriptTemplate::speedSlope},
      {"potential", &TScriptTemplate::SetPotentialRange, &TScriptTemplate::potentialMin,
       &TScriptTemplate::potentialMax, &TScriptTemplate::potentialSlope},
  };
  struct Case {
    float min, max, slope;
    float storedMin, storedMax;
  };
  // clang-format off
  const Case cases[] = {
      {0.4f,  0.4f, 0.5f,  0.4f, 0.4f},   // a fixed value (database "value" 40)
      {0.2f,  0.6f, 0.3f,  0.2f, 0.6f},   // database min 20, max 60, slope 30
      {0.3f, -1.0f, 0.5f,  0.3f, 0.3f},   // max -1: a single value
      {0.6f,  0.2f, 0.7f,  0.2f, 0.6f},   // the wrong way round
      {0.2f,  1.4f, 0.5f,  0.2f, 1.0f},
      {-0.5f, 0.5f, 1.5f,  0.0f, 0.5f},   // the slope is kept as given
  };
  // clang-format on
  for (const Setter& setter : setters) {
    for (const Case& c : cases) {
      // A fresh template for each case keeps the bounds of the previous one from hiding a setter
      // that stores nothing.
      TScriptTemplate tmpl;
      (tmpl.*setter.set)(c.min, c.max, c.slope);
      // Exact comparison of floats works here because the setter stores either the given value or
      // a bound of 0 or 1, without calculating.
      EXPECT_EQ(tmpl.*setter.min, c.storedMin) << setter.name << " " << c.min << ".." << c.max;
      EXPECT_EQ(tmpl.*setter.max, c.storedMax) << setter.name << " " << c.min << ".." << c.max;
      EXPECT_EQ(tmpl.*setter.slope, c.slope) << setter.name;
    }
  }
}

TEST_F(ScriptTemplateTest, IntegerRangesAreOrderedAndRaisedToAtLeastOne) {
  struct Setter {
    const char* name;
    IntegerSetter set;
    int32_t TScriptTemplate::*min;
    int32_t TScriptTemplate::*max;
  };
  const Setter setters[] = {
      {"blocks", &TScriptTemplate::SetBlocksRange, &TScriptTemplate::blocksMin, &TScriptTemplate::blocksMax},
      {"price", &TScriptTemplate::SetPriceRange, &TScriptTemplate::priceMin, &TScriptTemplate::priceMax},
      {"episodes", &TScriptTemplate::SetEpisodesRange, &TScriptTemplate::episodesMin,
       &TScriptTemplate::episodesMax},
      {"studio", &TScriptTemplate::SetStudioSizeRange, &TScriptTemplate::studioSizeMin,
       &TScriptTemplate::studioSizeMax},
  };
  struct Case {
    int32_t min, max, storedMin, storedMax;
  };
  // A negative maximum is replaced by the minimum before anything else: 3 and -1 give 3..3,
  // whereas raising -1 to 1 and swapping would give 1..3. For 0 and -1 both become 0 and are then
  // raised to 1. With -3 and 4 just the minimum is raised.
  const Case cases[] = {{0, -1, 1, 1}, {3, -1, 3, 3}, {5, 2, 2, 5}, {-3, 4, 1, 4}, {2, 9, 2, 9}};
  for (const Setter& setter : setters) {
    for (const Case& c : cases) {
      TScriptTemplate tmpl;
      (tmpl.*setter.set)(c.min, c.max, 0.25f);
      EXPECT_EQ(tmpl.*setter.min, c.storedMin) << setter.name << " " << c.min << ".." << c.max;
      EXPECT_EQ(tmpl.*setter.max, c.storedMax) << setter.name << " " << c.min << ".." << c.max;
    }
  }
}

TEST_F(ScriptTemplateTest, DrawsAreTheFrameworksWeightedDrawsOfThousandfoldBounds) {
  TScriptTemplate tmpl;
  tmpl.SetOutcomeRange(0.2f, 0.6f, 0.3f);
  tmpl.SetBlocksRange(1, 5, 0.8f);
  tmpl.SetPriceRange(10000, 50000, 0.6f);
  for (int32_t seed : {1, 2, 3, 99}) {
    // The expected values are drawn first, then the same seed is set again so that the template
    // sees the same sequence. The getters must be called in the same order, outcome, blocks,
    // price, with one draw apiece.
    SeedRand(seed);
    const int32_t outcome = RandRangeWeighted(200, 600, 0.3f, 1.0f);
    const int32_t blocks = RandRangeWeighted(1, 5, 0.8f, 1.0f);
    const int32_t price = RandRangeWeighted(10000, 50000, 0.6f, 1.0f);
    SeedRand(seed);
    EXPECT_FLOAT_EQ(tmpl.GetOutcome(), 0.001f * static_cast<float>(outcome)) << seed;
    EXPECT_EQ(tmpl.GetBlocks(), blocks) << seed;
    // Integer division cuts the price down to a multiple of 100, it does not round.
    EXPECT_EQ(tmpl.GetPrice(), price / 100 * 100) << seed;
  }

  struct Case {
    float stored;
    float drawn;
  };
  // 0.7f is 0.69999999 in single precision: the bound is 699, not 700.
  const Case fixed[] = {{0.3f, 0.3f}, {0.4f, 0.4f}, {0.7f, 0.699f}, {1.0f, 1.0f}};
  for (const Case& c : fixed) {
    // A maximum of -1 makes both bounds equal, so the draw has one possible value and the
    // comparison shows just the conversion to thousandths and back.
    tmpl.SetReviewRange(c.stored, -1, 0.5f);
    EXPECT_FLOAT_EQ(tmpl.GetReview(), c.drawn) << c.stored;
  }
}

TEST_F(ScriptTemplateTest, SlopesZeroAndOneDrawTheBoundsAndPricesAreCutToHundreds) {
  TScriptTemplate tmpl;
  // Each value from 12345 to 12399 is cut to 12300. The price handed out can thus lie below the
  // stored minimum.
  tmpl.SetPriceRange(12345, 12399, 0.5f);
  for (int i = 0; i < 40; ++i) ASSERT_EQ(tmpl.GetPrice(), 12300);

  // Slope 0 pins the draw to the minimum and slope 1 to the maximum, which makes the results below
  // certain for whatever seed is in force.
  tmpl.SetSpeedRange(0.1f, 0.9f, 0.0f);
  tmpl.SetPotentialRange(0.1f, 0.75f, 1.0f);
  tmpl.SetEpisodesRange(4, 12, 0.0f);
  tmpl.SetStudioSizeRange(1, 3, 1.0f);
  for (int i = 0; i < 40; ++i) {
    ASSERT_FLOAT_EQ(tmpl.GetSpeed(), 0.1f);
    ASSERT_FLOAT_EQ(tmpl.GetPotential(), 0.75f);
    ASSERT_EQ(tmpl.GetEpisodes(), 4);
    ASSERT_EQ(tmpl.GetStudioSize(), 3);
  }
}

TEST_F(ScriptTemplateTest, AvailabilityChecksFlagYearsConditionAndProductionLimit) {
  struct Case {
    const char* what;
    int32_t year;
    // The lambdas capture nothing and so convert to a plain function pointer; each changes the one
    // condition its row is about.
    void (*set)(TScriptTemplate&);
    bool available;
  };
  // clang-format off
  const Case cases[] = {
      {"defaults",                   1985, [](TScriptTemplate&) {},                                  true},
      {"switched off",               1985, [](TScriptTemplate& t) { t.available = 0; },              false},
      {"before the first year",      1989, [](TScriptTemplate& t) { t.availableYearRangeFrom = 1990; }, false},
      {"in the first year",          1990, [](TScriptTemplate& t) { t.availableYearRangeFrom = 1990; }, true},
      {"after the last year",        1986, [](TScriptTemplate& t) { t.availableYearRangeTo = 1985; },   false},
      {"in the last year",           1985, [](TScriptTemplate& t) { t.availableYearRangeTo = 1985; },   true},
      {"condition false",            1985, [](TScriptTemplate& t) { t.availableScript = u"TIME_YEAR>=1990"; }, false},
      {"condition true",             1991, [](TScriptTemplate& t) { t.availableScript = u"TIME_YEAR>=1990"; }, true},
      {"production limit reached",   1985, [](TScriptTemplate& t) { t.productionLimit = 2; t.productionTimes = 2; }, false},
      {"production limit not reached", 1985, [](TScriptTemplate& t) { t.productionLimit = 2; t.productionTimes = 1; }, true},
      {"no production limit",        1985, [](TScriptTemplate& t) { t.productionLimit = 0; t.productionTimes = 9; }, true},
  };
  // clang-format on
  for (const Case& c : cases) {
    // The year must be set before isAvailable runs, since both the year range and the TIME_YEAR
    // condition are judged against it. Both ends of the range are inclusive.
    SetYear(c.year);
    TScriptTemplate tmpl;
    c.set(tmpl);
    EXPECT_EQ(tmpl.isAvailable(), c.available) << c.what;
  }

  TScriptTemplate limited;
  limited.productionLimit = 1;
  // The base class refuses an empty licence GUID; a template accepts it and raises
  // productionTimes, which here reaches the limit of 1.
  EXPECT_TRUE(limited.FinishProduction(u""));
  EXPECT_EQ(limited.GetProductionTimes(), 1) << "templates count without a licence";
  EXPECT_FALSE(limited.isAvailable());
}

TEST_F(ScriptTemplateTest, JobListsKeepTheirIdentitiesAndIndexes) {
  TScriptTemplate tmpl;
  auto director = MakeJob(Job::DIRECTOR);
  // AddJob compares pointers, so the same object is refused while a second job with equal content
  // is accepted.
  EXPECT_EQ(tmpl.AddJob(director), 1);
  EXPECT_EQ(tmpl.AddJob(director), 0) << "the same object";
  EXPECT_EQ(tmpl.AddJob(MakeJob(Job::DIRECTOR)), 1) << "an equal one is another job";

  EXPECT_EQ(tmpl.AddRandomJob(MakeJob(Job::ACTOR, 1, u"role-a")), 1);
  // AddRandomJob compares content instead. The gender differs here, 2 against 1, but takes no part
  // in the comparison, so the job counts as a duplicate.
  EXPECT_EQ(tmpl.AddRandomJob(MakeJob(Job::ACTOR, 2, u"role-a")), 0) << "person, job and role are equal";
  EXPECT_EQ(tmpl.AddRandomJob(MakeJob(Job::ACTOR, 1, u"role-b")), 1);

  auto host = MakeJob(Job::HOST);
  // The setters replace existing entries and do not append: with two jobs in the list, index 2 is
  // refused and the size stays 2.
  EXPECT_EQ(tmpl.SetJobAtIndex(1, host), 1);
  EXPECT_EQ(tmpl.GetJobAtIndex(1), host);
  EXPECT_EQ(tmpl.SetJobAtIndex(2, host), 0);
  EXPECT_EQ(tmpl.SetRandomJobAtIndex(-1, host), 0);
  EXPECT_EQ(tmpl.GetRawJobs().size(), 2u);
  EXPECT_EQ(tmpl.GetRandomJobAtIndex(2), nullptr);
  EXPECT_EQ(tmpl.GetJobAtIndex(-1), nullptr);
}

TEST_F(ScriptTemplateTest, FinalJobsHoldEveryFixedJobAndASeededFewOptionalOnes) {
  TScriptTemplate tmpl;
  tmpl.AddJob(MakeJob(Job::DIRECTOR));
  // The null entry is pushed past AddJob to show that building the cast skips it: three entries,
  // two jobs.
  tmpl.jobs.push_back(nullptr);
  tmpl.AddJob(MakeJob(Job::SCRIPTWRITER));
  EXPECT_EQ(tmpl.GenerateFinalJobs().size(), 2u) << "no optional jobs: exactly the fixed ones";

  for (int i = 0; i < 6; ++i) {
    tmpl.randomJobs.push_back(MakeJob(Job::HOST));
    // Distinct person GUIDs make the hosts tell apart later, when repeats in the cast are looked
    // for.
    tmpl.randomJobs.back()->personGUID = u"host-" + IntToText(i);
  }
  tmpl.randomJobs.push_back(nullptr);
  std::map<std::size_t, int> sizes;
  for (int32_t seed = 1; seed <= 60; ++seed) {
    SeedRand(seed);
    // This repeats the template's own draw. The range ends at 7 because the null entry counts
    // towards the list size, and the result is capped at 6 because there are six real hosts to
    // choose from.
    const auto optional = static_cast<std::size_t>(std::min(RandRangeWeighted(0, 7, 0.1f, 1.0f), 6));
    SeedRand(seed);
    // GetJobs would return the cast of the previous seed without this reset.
    tmpl.ResetFinalJobs();
    const auto cast = tmpl.GetJobs();
    ASSERT_EQ(cast.size(), 2 + optional) << seed;
    // The fixed jobs come first and in their list order; the optional ones follow from index 2.
    EXPECT_EQ(cast[0]->job, Job::DIRECTOR);
    EXPECT_EQ(cast[1]->job, Job::SCRIPTWRITER);
    std::set<String> hosts;
    for (std::size_t i = 2; i < cast.size(); ++i) hosts.insert(cast[i]->personGUID);
    // A host drawn twice would collapse in the set and make it smaller than the number of optional
    // jobs.
    EXPECT_EQ(hosts.size(), optional) << "drawn without repeats";
    EXPECT_TRUE(hosts.empty() || hosts.begin()->rfind(u"host-", 0) == 0);
    ++sizes[optional];
  }
  EXPECT_GT(sizes[0] + sizes[1], sizes[4] + sizes[5] + sizes[6])
      << "a slope of 0.1 leans to few optional jobs";
  EXPECT_EQ(tmpl.GetJobs(), tmpl.finalJobs) << "kept until reset";
  EXPECT_EQ(tmpl.finalJobsGenerated, 1);
}

TEST_F(ScriptTemplateTest, ActorsReceiveRolesFittingTheirWishesWhenThereAreAny) {
  AddRole(u"role-m", 1, u"Tom", u"", u"us");
  AddRole(u"role-f", 2, u"Eva", u"", u"de");
  TScriptTemplate tmpl;
  tmpl.AddJob(MakeJob(Job::ACTOR, 2));
  tmpl.AddJob(MakeJob(Job::SUPPORTINGACTOR, 0, u"", u"us"));
  tmpl.AddJob(MakeJob(Job::ACTOR, 0, u"role-given"));
  tmpl.AddJob(MakeJob(Job::ACTOR, 2, u"", u"fr"));
  tmpl.AddJob(MakeJob(Job::DIRECTOR));
  // The first actor wants gender 2 and gets role-f, the second wants country us and gets role-m.
  // The fourth wants a female role from fr, which does not exist, so the wishes are dropped rather
  // than the role left empty.
  const auto cast = tmpl.GenerateFinalJobs();
  ASSERT_EQ(cast.size(), 5u);
  EXPECT_EQ(cast[0]->roleGUID, u"role-f") << "the one female role";
  EXPECT_EQ(cast[1]->roleGUID, u"role-m") << "the one role from us";
  EXPECT_EQ(cast[1]->gender, 1) << "the job takes the role's gender";
  EXPECT_EQ(cast[2]->roleGUID, u"role-given") << "a role from the database stays";
  EXPECT_FALSE(cast[3]->roleGUID.empty()) << "nothing fits: any role";
  EXPECT_TRUE(cast[4]->roleGUID.empty()) << "directors play no role";
  // Three of the five jobs had a role drawn; the given role and the director are not recorded.
  // Reset uses this list to free roles, so a role from the database must stay out of it.
  EXPECT_EQ(tmpl.randomAssignedRoles.size(), 3u);
  // The cast consists of copies. If roles were written into the template's own jobs, the next cast
  // would treat them as given.
  for (const auto& job : tmpl.jobs) EXPECT_NE(job->roleGUID, u"role-f") << "the template's records stay";
}

TEST_F(ScriptTemplateTest, RolesStayDistinctWhileTheyLastAndRepeatAfterwards) {
  AddRole(u"role-1", 1, u"A");
  AddRole(u"role-2", 1, u"B");
  TScriptTemplate tmpl;
  for (int i = 0; i < 2; ++i) tmpl.AddJob(MakeJob(Job::ACTOR));
  for (int32_t seed = 1; seed <= 10; ++seed) {
    SeedRand(seed);
    tmpl.ResetFinalJobs();
    EXPECT_EQ(RolesOf(tmpl.GetJobs()), (std::set<String>{u"role-1", u"role-2"})) << seed;
  }
  // The third actor outnumbers the two roles. The search for an unused role has to give up after a
  // bounded number of attempts, otherwise it would not end here.
  tmpl.AddJob(MakeJob(Job::ACTOR));
  tmpl.ResetFinalJobs();
  const auto cast = tmpl.GetJobs();
  ASSERT_EQ(cast.size(), 3u);
  EXPECT_FALSE(cast[2]->roleGUID.empty()) << "after 50 attempts a taken role is accepted";
}

TEST_F(ScriptTemplateTest, WithoutAnyRoleTheActorsKeepEmptyRoles) {
  TScriptTemplate tmpl;
  tmpl.AddJob(MakeJob(Job::ACTOR, 2, u"", u"de"));
  tmpl.AddJob(MakeJob(Job::SUPPORTINGACTOR));
  const auto cast = tmpl.GenerateFinalJobs();
  ASSERT_EQ(cast.size(), 2u);
  EXPECT_TRUE(cast[0]->roleGUID.empty());
  EXPECT_TRUE(cast[1]->roleGUID.empty());
  // The gender is taken over from a role, so without one the job keeps the gender it asked for.
  EXPECT_EQ(cast[0]->gender, 2);
  EXPECT_TRUE(tmpl.randomAssignedRoles.empty());
}

TEST_F(ScriptTemplateTest, ResetClearsTheDrawnRolesAndDrawsTheCastAnew) {
  AddRole(u"role-1", 1, u"A");
  auto tmpl = AddTemplate(u"tmpl-1");
  tmpl->AddJob(MakeJob(Job::ACTOR));
  auto variables = tmpl->CreateTemplateVariables();
  variables->AddPlaceHolderVariable(u"%city%", Value(Text(u"Paris")));
  // The vector is copied, but its entries are shared pointers to the cast's jobs, so the effect of
  // Reset on these objects can be seen afterwards.
  const auto first = tmpl->GetJobs();
  ASSERT_EQ(first[0]->roleGUID, u"role-1");

  tmpl->Reset();
  EXPECT_TRUE(first[0]->roleGUID.empty()) << "the roles drawn for the last script are freed";
  EXPECT_TRUE(tmpl->randomAssignedRoles.empty());
  EXPECT_EQ(tmpl->finalJobsGenerated, 0);
  EXPECT_EQ(variables->GetPlaceHolderVariableString(u"%city%", u"", 0), nullptr) << "choices are forgotten";
  const auto next = tmpl->GetJobs();
  // The new cast holds a new job object, and role-1 can be drawn again because Reset freed it.
  EXPECT_NE(next[0], first[0]);
  EXPECT_EQ(next[0]->roleGUID, u"role-1");
}

TEST_F(ScriptTemplateTest, EpisodeVariablesFallBackToTheSeriesAndHoldItWeakly) {
  auto series = AddTemplate(u"tmpl-series");
  series->CreateTemplateVariables()->AddVariable(u"%city%", Value(Text(u"Rome")));
  auto episode = std::make_shared<TScriptTemplate>();
  episode->title = Text(u"Lost in %city%");
  // The parent GUID has to be set before CreateTemplateVariables, which passes it on to the
  // variables. The episode itself need not be in the collection, but its series must be found
  // there.
  episode->parentScriptGUID = u"tmpl-series";
  auto variables = episode->CreateTemplateVariables();
  EXPECT_EQ(variables->parentGUID, u"tmpl-series");
  EXPECT_EQ(episode->GenerateFinalTitle()->Get(), u"Lost in Rome");
  EXPECT_EQ(episode->GetParentScript(), series);

  std::weak_ptr<TScriptTemplate> watch = series;
  // Leaving the collection and resetting the local pointer drops the two owners this test knows
  // of. Had the variables kept a strong pointer, the watch would not expire.
  GetScriptTemplateCollection().Remove(series);
  series.reset();
  EXPECT_TRUE(watch.expired()) << "the variables do not keep their parent";
  EXPECT_EQ(variables->GetParentTemplateVariables(), nullptr) << "gone, and not found again";
  EXPECT_EQ(episode->GetParentScript(), nullptr);

  auto lonely = std::make_shared<TScriptTemplate>();
  lonely->title = Text(u"Plain");
  EXPECT_EQ(lonely->GenerateFinalTitle(), lonely->title) << "without variables the title itself";
  EXPECT_EQ(lonely->GetParentScript(), lonely);

  auto own = AddTemplate(u"tmpl-own");
  // A template that names itself as parent would send the lookup round in circles, so the parent
  // variables must come back as null. The unknown placeholder then stays in the title as written.
  own->parentScriptGUID = u"tmpl-own";
  own->CreateTemplateVariables();
  EXPECT_EQ(own->templateVariables->GetParentTemplateVariables(), nullptr) << "its own parent: no loop";
  own->title = Text(u"%unknown%");
  EXPECT_EQ(own->GenerateFinalTitle()->Get(), u"%unknown%");
}

TEST_F(ScriptTemplateTest, TheFilterTestsEpisodesAvailabilityAndEveryKeyword) {
  auto& templates = GetScriptTemplateCollection();
  EXPECT_EQ(templates.GetRandomByFilter(1, 1, u""), nullptr) << "empty collection";
  auto both = AddTemplate(u"tmpl-both");
  both->keywords = u"crime,city,night";
  AddTemplate(u"tmpl-one")->keywords = u"crime";
  auto episode = AddTemplate(u"tmpl-episode");
  episode->keywords = u"crime,city";
  episode->scriptLicenceType = ZVRProgrammeLicenceType::EPISODE;
  auto off = AddTemplate(u"tmpl-off");
  off->keywords = u"crime city";
  off->available = 0;

  // Collects the GUIDs of 60 random draws. The sets compared below are complete only if each
  // candidate turns up at least once, so many more candidates would call for more draws.
  auto drawn = [&](int32_t skipNotAvailable, int32_t skipEpisodes, StringView keywords) {
    std::set<String> guids;
    for (int i = 0; i < 60; ++i) {
      if (auto tmpl = templates.GetRandomByFilter(skipNotAvailable, skipEpisodes, keywords))
        guids.insert(tmpl->GUID);
    }
    return guids;
  };
  // Both keywords are required: tmpl-one lacks city, the episode is skipped by its type and
  // tmpl-off by its availability.
  EXPECT_EQ(drawn(1, 1, u"crime, city"), (std::set<String>{u"tmpl-both"}));
  // The order of the keywords and the blanks around them do not matter. Passing 0 for the first
  // argument lets tmpl-off in.
  EXPECT_EQ(drawn(0, 1, u" city ,crime"), (std::set<String>{u"tmpl-both", u"tmpl-off"}));
  // The empty pieces after the commas are ignored instead of being treated as keywords.
  EXPECT_EQ(drawn(1, 0, u"city,,"), (std::set<String>{u"tmpl-both", u"tmpl-episode"}));
  EXPECT_EQ(drawn(1, 1, u""), (std::set<String>{u"tmpl-both", u"tmpl-one"}));
  EXPECT_TRUE(drawn(1, 1, u"Crime").empty()) << "case-sensitive";

  EXPECT_EQ(templates.GetScriptTemplate(u"tmpl-both"), both);
  EXPECT_EQ(templates.GetScriptTemplate(u"TMPL-BOTH"), nullptr) << "exact GUIDs";
  auto other = std::make_shared<TProgrammeRole>();
  other->SetGUID(u"tmpl-role");
  // The qualified call uses the base collection's Add, which accepts other game objects, to place
  // a role among the templates. The lookup must test the type and return null instead of a wrongly
  // cast pointer.
  templates.TGameObjectCollection::Add(other);
  EXPECT_EQ(templates.GetByGUID(u"tmpl-role"), nullptr) << "not a template";
  // Unlike the exact lookup above, the partial search ignores case: BOTH finds tmpl-both.
  EXPECT_EQ(templates.SearchByPartialGUID(u"BOTH"), both);
}

TEST_F(ScriptTemplateTest, EveryFieldIsRegistered) {
  auto tmpl = AddTemplate(u"tmpl-full");
  // The fields below are given values of their own, because a field missing from the registration
  // shows up just when its value differs from the one a new object starts with.
  tmpl->SetEpisodesRange(2, 6, 0.4f);
  tmpl->SetStudioSizeRange(1, 3, 0.6f);
  tmpl->availableScript = u"TIME_YEAR>1980";
  tmpl->availableYearRangeFrom = 1980;
  tmpl->availableYearRangeTo = 1999;
  tmpl->available = 0;
  tmpl->CreateTemplateVariables()->SetParentGUID(u"tmpl-parent");
  tmpl->AddJob(MakeJob(Job::ACTOR));
  tmpl->AddRandomJob(MakeJob(Job::HOST));
  // Builds the cast, which fills finalJobs and sets finalJobsGenerated for the comparison.
  tmpl->GetJobs();
  // No role was added in this test, so no assignment is recorded by itself; one entry is put in by
  // hand to keep the list from being empty.
  tmpl->randomAssignedRoles.push_back(tmpl->jobs[0]);
  tmpl->allowedGuestTypes = 3;
  tmpl->requireAudience = 1;
  tmpl->coulisseType1 = 1;
  tmpl->coulisseType2 = 2;
  tmpl->coulisseType3 = 3;
  tmpl->targetGroup = 4;
  tmpl->productionLimit = 5;
  tmpl->productionTimes = 2;
  tmpl->keywords = u"k";
  tmpl->subGenres = {3, 4};
  tmpl->flagsOptional = 8;
  tmpl->liveTime = 20;
  tmpl->textsEditable = 1;

  auto copy = CopyByFields(tmpl);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GUID, u"tmpl-full");
  EXPECT_EQ(copy->title, tmpl->title);
  // A new number field has to be added to this list or the one below by hand, otherwise its
  // registration goes unchecked.
  const float TScriptTemplate::*floats[] = {
      &TScriptTemplate::outcomeMin,     &TScriptTemplate::outcomeMax,   &TScriptTemplate::outcomeSlope,
      &TScriptTemplate::reviewMin,      &TScriptTemplate::reviewMax,    &TScriptTemplate::reviewSlope,
      &TScriptTemplate::speedMin,       &TScriptTemplate::speedMax,     &TScriptTemplate::speedSlope,
      &TScriptTemplate::potentialMin,   &TScriptTemplate::potentialMax, &TScriptTemplate::potentialSlope,
      &TScriptTemplate::priceSlope,     &TScriptTemplate::blocksSlope,  &TScriptTemplate::episodesSlope,
      &TScriptTemplate::studioSizeSlope};
  for (auto field : floats) EXPECT_EQ((*copy).*field, (*tmpl).*field);
  const int32_t TScriptTemplate::*ints[] = {&TScriptTemplate::priceMin,
                                            &TScriptTemplate::priceMax,
                                            &TScriptTemplate::blocksMin,
                                            &TScriptTemplate::blocksMax,
                                            &TScriptTemplate::episodesMin,
                                            &TScriptTemplate::episodesMax,
                                            &TScriptTemplate::available,
                                            &TScriptTemplate::availableYearRangeFrom,
                                            &TScriptTemplate::availableYearRangeTo,
                                            &TScriptTemplate::finalJobsGenerated,
                                            &TScriptTemplate::allowedGuestTypes,
                                            &TScriptTemplate::studioSizeMin,
                                            &TScriptTemplate::studioSizeMax,
                                            &TScriptTemplate::requireAudience,
                                            &TScriptTemplate::coulisseType1,
                                            &TScriptTemplate::coulisseType2,
                                            &TScriptTemplate::coulisseType3,
                                            &TScriptTemplate::targetGroup,
                                            &TScriptTemplate::productionLimit,
                                            &TScriptTemplate::productionTimes,
                                            &TScriptTemplate::scriptFlags,
                                            &TScriptTemplate::flagsOptional,
                                            &TScriptTemplate::liveTime,
                                            &TScriptTemplate::textsEditable};
  for (auto field : ints) EXPECT_EQ((*copy).*field, (*tmpl).*field);
  EXPECT_EQ(copy->availableScript, tmpl->availableScript);
  EXPECT_EQ(copy->keywords, u"k");
  EXPECT_EQ(copy->subGenres, tmpl->subGenres);
  // Compares pointers: the copy refers to the same variables object and, below, to the same jobs,
  // and does not clone them. Their own fields therefore need a separate check, as done last for
  // parentGUID.
  EXPECT_EQ(copy->templateVariables, tmpl->templateVariables);
  EXPECT_EQ(copy->jobs, tmpl->jobs);
  EXPECT_EQ(copy->randomJobs, tmpl->randomJobs);
  EXPECT_EQ(copy->finalJobs, tmpl->finalJobs);
  EXPECT_EQ(copy->randomAssignedRoles, tmpl->randomAssignedRoles);
  EXPECT_EQ(CopyByFields(tmpl->templateVariables)->parentGUID, u"tmpl-parent");
}
