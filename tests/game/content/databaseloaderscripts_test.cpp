// The database's roles and script templates.

#include "databaseloadertest.h"
#include "game/content/scripttemplatecollection.h"

// UseFixture first copies the folder into the in-memory file system, and the loader reads it from
// there. The results are looked up in the shared collection, while the loader is asked for its
// counts.
TEST_F(DatabaseLoaderTest, ScriptTemplatesReadGenresRangesJobsAndChildren) {
  loader->Load(UseFixture("scripts") + u"/database_scripts.xml");
  const auto script = GetScriptTemplateCollection().GetScriptTemplate(u"st-drama");
  ASSERT_NE(script, nullptr) << Dump();
  EXPECT_EQ(script->title->Get(Value(u"en")), u"A drama");
  EXPECT_EQ(script->scriptLicenceType, ZVRProgrammeLicenceType::SERIES)
      << "\"type\" stands for the licence type";
  EXPECT_EQ(script->scriptProductType, ZVRProgrammeProductType::MOVIE);
  EXPECT_EQ(script->mainGenre, 7);
  EXPECT_EQ(script->subGenres, (std::vector<int32_t>{5, -2}));
  // Both ends are 0.4, just as both prices below are 25000: a range may be a single point, while
  // the blocks from 2 to 3 are a real span.
  EXPECT_FLOAT_EQ(script->outcomeMin, 0.4f);
  EXPECT_FLOAT_EQ(script->outcomeMax, 0.4f);
  EXPECT_FLOAT_EQ(script->outcomeSlope, 0.5f);
  EXPECT_FLOAT_EQ(script->reviewMin, 0.2f);
  EXPECT_FLOAT_EQ(script->reviewMax, 0.6f);
  EXPECT_FLOAT_EQ(script->reviewSlope, 0.3f);
  EXPECT_EQ(script->blocksMin, 2);
  EXPECT_EQ(script->blocksMax, 3);
  EXPECT_EQ(script->priceMin, 25000);
  EXPECT_EQ(script->priceMax, 25000);
  ASSERT_EQ(script->GetRawJobs().size(), 1u) << "index 0 replaced the first fixed job";
  const auto fixed = script->GetJobAtIndex(0);
  EXPECT_EQ(fixed->job, ZVRProgrammePersonJob::ACTOR);
  EXPECT_EQ(fixed->gender, 2);
  EXPECT_EQ(fixed->country, u"US");
  EXPECT_EQ(fixed->roleGUID, u"role-captain");
  ASSERT_EQ(script->GetRawRandomJobs().size(), 1u);
  EXPECT_EQ(script->scriptFlags, 1);
  EXPECT_EQ(script->flags, 4);
  EXPECT_EQ(script->flagsOptional, 8);
  EXPECT_EQ(script->keywords, u"sea, storm");
  EXPECT_EQ(script->productionBroadcastLimit, 3);
  EXPECT_EQ(script->availableYearRangeFrom, 1980);
  EXPECT_EQ(script->availableScript, u"TIME_YEAR>1980");
  ASSERT_NE(script->templateVariables, nullptr);
  EXPECT_TRUE(script->templateVariables->variables->Contains(Value(u"%town%")));

  ASSERT_EQ(script->GetSubScriptCount(), 1);
  const auto child = GetScriptTemplateCollection().GetScriptTemplate(u"st-drama-1");
  ASSERT_NE(child, nullptr);
  // The pointers are compared, not the content: parent and collection share one child object, so a
  // change made through either is seen through both.
  EXPECT_EQ(script->GetSubScriptAtIndex(0), child);
  EXPECT_EQ(child->parentScriptGUID, u"st-drama");
  EXPECT_EQ(child->scriptLicenceType, ZVRProgrammeLicenceType::EPISODE) << "0 under a parent";
  EXPECT_EQ(child->title->Get(Value(u"en")), u"Part one");
  EXPECT_FLOAT_EQ(child->reviewMax, 0.6f) << "a child starts as a copy of its parent";
  EXPECT_EQ(child->GetSubScriptCount(), 0);
  EXPECT_EQ(loader->scriptTemplatesCount, 2);
}

TEST_F(DatabaseLoaderTest, RolesAndScriptTemplatesCountEveryElementAlsoExtensions) {
  const String dir = UseFixture("scripts");
  loader->Load(dir + u"/database_scripts.xml");
  // The order matters, because this file changes entries the first one made. One loader reads
  // both, so its counts carry on from file to file.
  loader->Load(dir + u"/amend.xml");
  const auto role = GetProgrammeRoleCollection().GetRole(u"role-captain");
  ASSERT_NE(role, nullptr);
  EXPECT_EQ(role->GetFullName(), u"Admiral Jonas Kahn") << "only the title changes";
  EXPECT_EQ(role->gender, 1);
  EXPECT_EQ(role->fictional, 1);
  EXPECT_EQ(loader->programmeRolesCount, 2);
  EXPECT_EQ(loader->totalProgrammeRolesCount, 2);
  // The first file alone gives 2, as the test above shows, and the second adds one more: 2 + 1 =
  // 3.
  EXPECT_EQ(loader->scriptTemplatesCount, 3) << "not reset per file";

  const auto script = GetScriptTemplateCollection().GetScriptTemplate(u"st-drama");
  ASSERT_EQ(script->GetRawJobs().size(), 1u);
  // The list still holds one job, but the first file gave ACTOR here: the second file's job takes
  // its place instead of being appended.
  EXPECT_EQ(script->GetJobAtIndex(0)->job, ZVRProgrammePersonJob::SCRIPTWRITER);
  EXPECT_FLOAT_EQ(script->outcomeMin, 0.4f) << "a range not named is kept";
  // After the first file these two were 7 and SERIES. Unlike the ranges, they fall back when the
  // second file does not give them.
  EXPECT_EQ(script->mainGenre, 0) << "the main genre reads 0 when not given";
  EXPECT_EQ(script->scriptLicenceType, ZVRProgrammeLicenceType::SINGLE) << "the type's default";
}
