// The players reach their programme collections through the broadcast link.
#include <gtest/gtest.h>

#include "broadcasttest.h"
#include "game/base/player.h"
#include "game/base/worldlinks.h"
#include "game/broadcast/playerprogrammecollection.h"
#include "game/content/programmelicencecollection.h"

namespace {

class ProgrammeCollectionLinkTest : public BroadcastTest {
 protected:
  // The test walks from a TPlayer over the broadcast link to a TPlayerProgrammeCollection, so the
  // modules of both ends are set up before its body runs.
  ProgrammeCollectionLinkTest() {
    InitModulePlayerProgrammeCollection();
    InitModulePlayer();
  }
};

}  // namespace

TEST_F(ProgrammeCollectionLinkTest, APlayerFindsItsCollectionAndEmptiesItsSuitcaseThroughTheLink) {
  const auto collection = std::make_shared<TPlayerProgrammeCollection>()->Create(1);
  auto player = std::make_shared<TPlayer>();
  player->playerID = 1;
  GetPlayerCollection().Set(1, player);
  EXPECT_EQ(GetPlayer(1)->GetProgrammeCollection(), collection);
  // No collection was made for player 2, and the link answers that with null instead of making
  // one.
  EXPECT_EQ(GetBroadcastLink().GetProgrammeCollection(2), nullptr);

  auto licence = std::make_shared<TProgrammeLicence>();
  licence->licenceType = ZVRProgrammeLicenceType::SINGLE;
  licence->SetData(std::make_shared<TProgrammeData>());
  licence->owner = 1;
  ASSERT_EQ(collection->AddProgrammeLicenceToSuitcase(licence), 1);
  // Emptying depends on this flag. The licence then leaves the suitcase, so its count falls to 0,
  // yet the collection still has it.
  player->emptyProgrammeSuitcase = 1;
  player->EmptyProgrammeSuitcaseIfNeeded();
  EXPECT_TRUE(collection->HasProgrammeLicence(licence));
  EXPECT_EQ(collection->GetSuitcaseProgrammeLicenceCount(), 0);
}
