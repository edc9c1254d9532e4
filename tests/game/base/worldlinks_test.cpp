/*
 * Checks how link calls, grouped in one structure per game area, are installed, replaced and taken
 * back. A call without an installation still answers, with zero, empty text or null. What is
 * installed during module initialisation becomes the state to which a reset or the end of a scope
 * returns.
 */
#include "game/base/worldlinks.h"

#include <gtest/gtest.h>

#include "Qelt/platform/module.h"
#include "Qelt/platform/sharedstate.h"
#include "game/base/gameobject.h"

namespace {

TEST(WorldLinksTest, CallsNobodyInstalledAnswerAbsent) {
  // The links are shared by the whole program, so whatever a test before this one installed has to
  // go first.
  ResetWorldLinks();
  const BuildingLink& building = GetBuildingLink();
  EXPECT_FALSE(building.IsFigure.Installed());
  EXPECT_FALSE(building.IsFigure(nullptr));
  EXPECT_EQ(building.GetFigurePlayerID(nullptr), 0);
  EXPECT_EQ(building.GetRoomName(nullptr), u"");
  EXPECT_EQ(building.GetDoorRoom(nullptr), nullptr);
  EXPECT_EQ(building.CreateFigure(u"figure", nullptr, 1, 2, 3), nullptr);
  building.RemoveFigure(nullptr);  // does nothing
  EXPECT_EQ(GetBroadcastLink().GetStationMap(1), nullptr);
  EXPECT_EQ(GetBossLink().GetCreditMaximum(1), 0);
  EXPECT_EQ(GetNewsAgencyLink().GetNewsAbonnementPrice(1, 2, 3), 0);
}

TEST(WorldLinksTest, InstallationsOfModulesOutliveTheResetAndOthersDoNot) {
  // A call installed while a module initialises, and one installed afterwards (as a test would).
  {
    // Marks what follows as a module's installation; without it the reset below would drop this
    // call too.
    const ModuleInitialisationScope initialising;
    InstallLink<BossLink>(
        [](BossLink& link) { link.GetCreditMaximum = [](int32_t id) { return id * 1000; }; });
  }
  InstallLink<BossLink>([](BossLink& link) { link.CreateBoss = [](int32_t) {}; });
  EXPECT_EQ(GetBossLink().GetCreditMaximum(3), 3000);
  EXPECT_TRUE(GetBossLink().CreateBoss.Installed());

  ResetSharedState();
  EXPECT_EQ(GetBossLink().GetCreditMaximum(3), 3000);
  EXPECT_FALSE(GetBossLink().CreateBoss.Installed());

  {
    ScopedWorldLinks links;
    links.Boss().GetCreditMaximum = [](int32_t) { return 5; };
    links.Boss().InformPlayerAcceptedCall = [](int32_t) {};
    EXPECT_EQ(GetBossLink().GetCreditMaximum(3), 5);
  }
  // The end of the scope brings back the module's call (3 * 1000), not the absent answer 0.
  EXPECT_EQ(GetBossLink().GetCreditMaximum(3), 3000);
  EXPECT_FALSE(GetBossLink().InformPlayerAcceptedCall.Installed());

  // The module's installation stays for the whole run; take its call out of this program's link.
  {
    const ModuleInitialisationScope initialising;
    InstallLink<BossLink>([](BossLink& link) { link.GetCreditMaximum = nullptr; });
  }
  EXPECT_EQ(GetBossLink().GetCreditMaximum(3), 0);
}

}  // namespace
