// The programme modules' state after the shared reset of tests (sharedstate.h): what a test added
// is gone, and what the modules' initialisation registered is there again.
#include <gtest/gtest.h>

#include "Qelt/platform/sharedstate.h"
#include "programmetest.h"

TEST_F(ProgrammeTest, TheSharedResetEmptiesTheProgrammesAndKeepsTheCelebrityListener) {
  Added(-1);
  GetProgrammeDataCollection().GetLiveProgrammeDataList();
  GetProgrammeDataCollection().wearoffFactor = 3;
  TProgrammeData::setIgnoreUnreleasedProgrammes(0, 1950, 1960);

  ResetSharedState();

  EXPECT_EQ(GetProgrammeDataCollection().GetCount(), 0);
  EXPECT_EQ(GetProgrammeDataCollection()._liveProgrammeData, nullptr);
  EXPECT_EQ(GetProgrammeDataCollection().wearoffFactor, 1.25f);
  EXPECT_EQ(TProgrammeData::ignoreUnreleasedProgrammes, 1);
  EXPECT_EQ(TProgrammeData::releaseYearFilterStart, 1900);
  EXPECT_EQ(TProgrammeData::releaseYearFilterEnd, 2100);

  // The listener that the module registered for the whole run still upgrades.
  clock().SetTimeGone(At(1985, 5));
  auto eve = Person(u"Eve", u"Adams");
  for (int32_t year : {1980, 1981, 1982}) {
    auto data = Added(At(year));
    data->AddCast(Job(eve, ZVRProgrammePersonJob::ACTOR));
    eve->FinishProduction(data->GetGUID(), ZVRProgrammePersonJob::ACTOR);
  }
  EXPECT_NE(GetProgrammePerson(eve->GetGUID()), nullptr);
}
