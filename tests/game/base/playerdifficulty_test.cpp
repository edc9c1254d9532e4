/*
 * Checks that difficulty levels are made on the first lookup, hold their fixed values, and are
 * found either by level name or by a player's number written as text. GetPlayerDifficulty() and
 * the collection work on the same entries, so a level recorded with AddToPlayer() is what a later
 * lookup returns. Keys without a usable level lead to "normal".
 */
#include "game/base/playerdifficulty.h"

#include "gamebasetest.h"

namespace {

class PlayerDifficultyTest : public GameBaseTest {
 protected:
  PlayerDifficultyTest() { InitModulePlayerDifficulty(); }
};

}  // namespace

TEST_F(PlayerDifficultyTest, TheFirstLookupMakesTheThreeLevels) {
  auto& collection = GetPlayerDifficultyCollection();
  // Read before any lookup, because the first GetPlayerDifficulty() call changes the flag and
  // fills the collection.
  EXPECT_EQ(collection._initializedDefaults, 0);
  auto hard = GetPlayerDifficulty(u"hard");
  ASSERT_TRUE(hard);
  EXPECT_EQ(hard->GetGUID(), u"hard");
  EXPECT_EQ(collection._initializedDefaults, 1);
  EXPECT_EQ(collection.GetCount(), 3);
  EXPECT_EQ(collection.GetByGUID(u"hard"), hard) << "made once";
}

TEST_F(PlayerDifficultyTest, TheLevelsHoldTheirTable) {
  struct Case {
    const char16_t* guid;
    int32_t startMoney, startCredit, creditMaximum;
    float programme, rent, ads, restart;
  };
  // clang-format off
  const Case cases[] = {
      {u"easy",   750000, 250000, 600000, 0.75f, 0.8f,  1.25f, 1.25f},
      {u"normal", 250000, 500000, 600000, 1.0f,  1.0f,  1.0f,  1.0f},
      {u"hard",   0,      500000, 500000, 1.1f,  1.15f, 0.9f,  0.85f},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.guid));
    auto level = GetPlayerDifficulty(c.guid);
    ASSERT_TRUE(level);
    EXPECT_EQ(level->GetGUID(), c.guid);
    EXPECT_EQ(level->startMoney, c.startMoney);
    EXPECT_EQ(level->startCredit, c.startCredit);
    EXPECT_EQ(level->creditMaximum, c.creditMaximum);
    // The factors are compared exactly, so a stored value has to be the same float as the literal
    // in the table.
    EXPECT_EQ(level->programmePriceMod, c.programme);
    EXPECT_EQ(level->roomRentmod, c.rent);
    EXPECT_EQ(level->advertisementProfitMod, c.ads);
    EXPECT_EQ(level->adjustRestartingPlayersToOtherPlayersMod, c.restart);
  }
}

TEST_F(PlayerDifficultyTest, APlayerPlaysNormalUntilALevelIsRecorded) {
  auto normal = GetPlayerDifficulty(u"normal");
  // Nothing is recorded for player 3 yet, so the key "3" falls back to the very same object as
  // "normal", not to a copy.
  EXPECT_EQ(GetPlayerDifficulty(u"3"), normal);
  EXPECT_EQ(GetPlayerDifficulty(u"Hard"), normal) << "keys compare exactly";
  EXPECT_EQ(GetPlayerDifficulty(u""), normal);

  auto hard = GetPlayerDifficulty(u"hard");
  GetPlayerDifficultyCollection().AddToPlayer(3, hard);
  EXPECT_EQ(GetPlayerDifficulty(u"3"), hard);
  GetPlayerDifficultyCollection().AddToPlayer(3, GetPlayerDifficulty(u"easy"));
  EXPECT_EQ(GetPlayerDifficulty(u"3")->GetGUID(), u"easy") << "a later level replaces the earlier";

  // Written straight into the entries to get an object of another type under a player's key. The
  // lookup has to check the type, not just whether the key exists.
  GetPlayerDifficultyCollection().entries->Insert(Value(u"4"), std::make_shared<TGameObject>());
  EXPECT_EQ(GetPlayerDifficulty(u"4"), normal) << "an entry that is no level";
}

TEST_F(PlayerDifficultyTest, ALevelWithoutNameGetsAGeneratedGuid) {
  auto level = std::make_shared<TPlayerDifficulty>();
  // The id makes the generated name differ between levels that were never given one.
  EXPECT_EQ(level->GetGUID(), u"playerdifficulty-" + IntToText(level->id));
  // A new level is neutral: a factor of 1 leaves prices unchanged, where 0 would wipe them out.
  EXPECT_EQ(level->programmePriceMod, 1.0f);
  EXPECT_EQ(level->startMoney, 0);
}
