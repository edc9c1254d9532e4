// The data set's game database: the advertisers, read as the tool reads them.
#include <gtest/gtest.h>

#include "datasettest.h"
#include "game/broadcast/adcontractbase.h"
#include "game/content/databaseloader.h"

TEST_F(DataSetTest, TheDatabaseGivesEveryFilterOfTheRefillAdvertisersInBothLanguages) {
  InitModuleDatabaseLoader();
  LoadConfiguration();
  TDatabaseLoader loader;
  loader.LoadDir(base + u"res/database/Default", 0);
  EXPECT_EQ(LogComplaints(), std::vector<String>());
  EXPECT_GE(loader.totalContractsCount, 50);
  int cheap = 0, unlimited = 0, targetGroups = 0;
  for (const auto& ad : GetAdContractBaseCollection().GetAllAsArray()) {
    for (const char16_t* code : {u"de", u"en"}) {
      EXPECT_NE(ad->title->Get(Value(code), 0), u"") << ToUtf8(ad->GetGUID()) << " " << ToUtf8(code);
      EXPECT_NE(ad->description->Get(Value(code), 0), u"") << ToUtf8(ad->GetGUID()) << " " << ToUtf8(code);
    }
    EXPECT_TRUE(ad->IsAvailable()) << ToUtf8(ad->GetGUID());
    const bool open = ad->minImage == 0 && ad->limitedToTargetGroup <= 0 && ad->limitedToProgrammeGenre < 0;
    unlimited += open;
    cheap += open && ad->minAudienceBase <= 0.005f;
    targetGroups += ad->minImage == 0 && ad->limitedToTargetGroup > 0;
  }
  // The cheap rack's filter (up to 0.5 %, image 0, no limits) and all sixteen slots at once (each
  // template serves one offer at a time), with offers for a target group on the upper shelves.
  EXPECT_GE(cheap, 4);
  EXPECT_GE(unlimited, 16);
  EXPECT_GE(targetGroups, 4);
}
