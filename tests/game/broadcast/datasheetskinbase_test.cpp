/*
 * Checks that requests for a datasheet skin pass through a replaceable link: null before one is
 * installed, the callback afterwards.
 */
#include "game/broadcast/datasheetskinbase.h"

#include <gtest/gtest.h>

#include <vector>

#include "Qelt/platform/sharedstate.h"

namespace {

TEST(DatasheetSkinServiceTest, TheSkinIsAbsentUntilTheInGameLayerInstallsOne) {
  InitModuleDatasheetSkinBase();
  EXPECT_EQ(GetDatasheetSkin(u"advertisement"), nullptr) << "no in-game layer in this program";

  std::vector<String> asked;
  GetDatasheetSkinLink().GetDatasheetSkin = [&asked](StringView name) -> DatasheetSkinPtr {
    asked.emplace_back(name);
    return nullptr;
  };
  GetDatasheetSkin(u"script");
  EXPECT_EQ(asked, (std::vector<String>{u"script"}));

  // The callback holds a reference to the local list, so it must be gone before the test returns.
  ResetSharedState();
  GetDatasheetSkin(u"programme");
  EXPECT_EQ(asked.size(), 1u) << "what a test installs ends with the shared reset";
}

}  // namespace
