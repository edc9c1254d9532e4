/*
 * Checks the state kept by the one shared TGameBase: its values before and after Initialize, state
 * changes, bankruptcy levels, the X-rated check minute and the random seed. The tests work on the
 * shared instance and change its fields directly, then call a method and compare. The start year
 * is the exception, as it is kept by the world clock, and the seed is passed on to the global
 * generator.
 */
#include <set>

#include "Qelt/core/random.h"
#include "playertest.h"

namespace {

class GameBaseStateTest : public PlayerTest {
 protected:
  TGameBase& game = GetGameBase();
};

TEST_F(GameBaseStateTest, ANewStateAgainstAnInitializedOne) {
  using G = TGameBase;
  EXPECT_EQ(&GetGameBase(), G::GetInstance().get());
  // Before Initialize the state is -1, which is not a playable state, and the script agency timers
  // are -1 too.
  EXPECT_TRUE(game.IsGameState(-1));
  EXPECT_FALSE(game.PlayingAGame());
  EXPECT_EQ(game.title, u"MyGame");
  EXPECT_EQ(game.refillScriptAgencyTimer, -1);
  EXPECT_EQ(game.refillScriptAgencyTime, -1);
  EXPECT_EQ(game.channelNames, (std::array<String, 4>{u"ZevraTV", u"DezAZ", u"VavIV", u"ZidAZ"}));
  // The names are checked by length only, so the test does not depend on which ones were given.
  for (const String& name : game.playerNames) {
    EXPECT_FALSE(name.empty());
    EXPECT_LE(name.size(), 5u);
  }

  // Change everything Initialize resets, and the names, which it keeps.
  game.randomSeedValue = 5, game.title = u"Other", game.cursorstate = 2, game.gamestate = 0;
  game.SetGameOver();
  game.nextXRatedCheckMinute = 12;
  game.SetPlayerBankruptLevel(2, 1, 99);
  game.stateSyncTime = 1, game.stateSyncTimer = 1, game.lastTimeRealTimeSecondGone = 1;
  game.lastTimeMinuteGone = 1;
  game.refillMovieAgencyTimer = game.refillMovieAgencyTime = 1;
  game.refillAdAgencyTimer = game.refillAdAgencyTime = 1;
  game.refillAdAgencyPercentage = game.refillAdAgencyOverridePercentage = 0.1f;
  game.networkgame = game.startNetworkGame = game.onlinegame = 1;
  game.playerNames[0] = u"Kai";
  game.channelNames[3] = u"Mine";
  EXPECT_TRUE(game.IsGameOver());

  // Returns the fields to their starting values but leaves the player and channel names alone, so
  // the two names changed above must survive.
  game.Initialize();
  EXPECT_TRUE(game.IsGameState(G::STATE_MAINMENU));
  EXPECT_FALSE(game.IsGameOver());
  EXPECT_EQ(game.randomSeedValue, 0);
  EXPECT_EQ(game.title, u"MyGame");
  EXPECT_EQ(game.cursorstate, 0);
  EXPECT_EQ(game.nextXRatedCheckMinute, -1);
  EXPECT_TRUE(game.playerBankruptLevel.empty());
  EXPECT_TRUE(game.playerBankruptLevelTime.empty());
  EXPECT_EQ(game.stateSyncTime, 0);
  EXPECT_EQ(game.stateSyncTimer, 2000);
  EXPECT_EQ(game.lastTimeRealTimeSecondGone, 0);
  EXPECT_EQ(game.lastTimeMinuteGone, 0);
  EXPECT_EQ(game.refillMovieAgencyTimer, 180);
  EXPECT_EQ(game.refillMovieAgencyTime, 180);
  EXPECT_EQ(game.refillScriptAgencyTimer, 300);
  EXPECT_EQ(game.refillScriptAgencyTime, 300);
  EXPECT_EQ(game.refillAdAgencyTimer, 240);
  EXPECT_EQ(game.refillAdAgencyTime, 240);
  EXPECT_EQ(game.refillAdAgencyPercentage, 0.5f);
  EXPECT_EQ(game.refillAdAgencyOverridePercentage, 0.5f);
  // The three flags are added up, so a single one left at 1 fails the check.
  EXPECT_EQ(game.networkgame + game.startNetworkGame + game.onlinegame, 0);
  EXPECT_EQ(game.playerNames[0], u"Kai");
  EXPECT_EQ(game.channelNames[3], u"Mine");
}

TEST_F(GameBaseStateTest, InitializeRemovesThePlacedSpecialFigures) {
  const FigurePtr placed[] = {FakeFigure(0), FakeFigure(0), FakeFigure(0)};
  const FigurePtr bystander = FakeFigure(1);
  world.figures = {placed[0], bystander, placed[1], placed[2]};
  // An empty place beside a filled one shows that the removal copes with null entries.
  game.terrorists = {placed[0], nullptr};
  game.marshals = {placed[1], placed[2]};
  game.Initialize();
  // Only figures held in the two arrays are taken out of the world; the bystander stays although
  // it stood between them.
  EXPECT_EQ(world.figures, std::vector<FigurePtr>{bystander});
  EXPECT_EQ(game.terrorists, (std::array<FigurePtr, 2>{}));
  EXPECT_EQ(game.marshals, (std::array<FigurePtr, 2>{}));
}

TEST_F(GameBaseStateTest, SettingTheCurrentStateAgainIsRefusedUnlessForced) {
  // A result of 0 means the state was taken and 1 that it was refused. The second argument forces
  // the change even if the state is already the current one.
  EXPECT_EQ(game.SetGameState(TGameBase::STATE_RUNNING, 0), 0);
  EXPECT_TRUE(game.PlayingAGame());
  EXPECT_EQ(game.SetGameState(TGameBase::STATE_RUNNING, 0), 1);
  EXPECT_EQ(game.SetGameState(TGameBase::STATE_RUNNING, 1), 0);
  EXPECT_EQ(game.SetGameState(TGameBase::STATE_NETWORKLOBBY, 0), 0);
  EXPECT_FALSE(game.PlayingAGame());
}

TEST_F(GameBaseStateTest, TheStartYearIsTheClocksAndNeverBefore1980) {
  // Earlier years are raised to 1980 and not ignored.
  game.SetStartYear(1975);
  EXPECT_EQ(clock.GetStartYear(), 1980);
  game.SetStartYear(1984);
  EXPECT_EQ(clock.GetStartYear(), 1984);
  EXPECT_EQ(game.GetStartYear(), 1984);
}

TEST_F(GameBaseStateTest, BankruptLevelsGrowTheirArraysAndReportChanges) {
  // Player 3 is stored at index 2, so the arrays grow to three entries and the two players before
  // it are filled with zeros.
  EXPECT_EQ(game.SetPlayerBankruptLevel(3, 1, 7200), 1);
  EXPECT_EQ(game.playerBankruptLevel, (std::vector<int32_t>{0, 0, 1}));
  EXPECT_EQ(game.playerBankruptLevelTime, (std::vector<int64_t>{0, 0, 7200}));
  // An unchanged level keeps its first time: 7200 stays and 9000 is dropped, so the time tells
  // since when the level has applied.
  EXPECT_EQ(game.SetPlayerBankruptLevel(3, 1, 9000), 0);
  EXPECT_EQ(game.GetPlayerBankruptLevelTime(3), 7200);
  EXPECT_EQ(game.GetPlayerBankruptLevel(3), 1);
  // Ids without an entry read as 0 and do not make the arrays grow.
  EXPECT_EQ(game.GetPlayerBankruptLevel(4), 0);
  EXPECT_EQ(game.GetPlayerBankruptLevelTime(4), 0);
  EXPECT_EQ(game.GetPlayerBankruptLevel(0), 0);
  EXPECT_EQ(game.SetPlayerBankruptLevel(0, 2, 1), 0);
  EXPECT_EQ(game.SetPlayerBankruptLevel(1, 0, 1), 0) << "the stored level of a new entry is 0";
  EXPECT_EQ(game.playerBankruptLevel.size(), 3u);
}

TEST_F(GameBaseStateTest, TheXRatedCheckMinuteIsNeverZero) {
  game.SetRandomizerBase(42);
  std::set<int32_t> seen;
  // With 50 possible results, 2000 draws are enough to meet each one, and the fixed seed keeps the
  // outcome the same from run to run.
  for (int i = 0; i < 2000; ++i) {
    const int32_t minute = game.ComputeNextXRatedCheckMinute();
    EXPECT_EQ(game.GetNextXRatedCheckMinute(), minute);
    EXPECT_TRUE(minute == -1 || (minute >= 1 && minute <= 49)) << minute;
    seen.insert(minute);
  }
  EXPECT_EQ(seen.size(), 50u) << "-1 and every minute from 1 to 49";
}

TEST_F(GameBaseStateTest, TheSeedGoesToTheGeneratorAndANegativeOneIsRefused) {
  game.SetRandomizerBase(1234);
  EXPECT_EQ(game.GetRandomizerBase(), 1234);
  EXPECT_EQ(RandSeed(), 1234);
  const int32_t next = RandRange(0, 1000000);
  // Seeding again rewinds the generator, so the draw after the refused seed must repeat the number
  // noted before.
  game.SetRandomizerBase(1234);
  game.SetRandomizerBase(-5);
  EXPECT_EQ(game.GetRandomizerBase(), 1234);
  EXPECT_EQ(RandSeed(), 1234);
  EXPECT_EQ(RandRange(0, 1000000), next) << "the sequence goes on undisturbed";
  EXPECT_EQ(CountLogLinesContaining(u"TGAMEBASE.SETRANDOMIZERBASE(): Refused the negative random seed -5."),
            1);
}

TEST_F(GameBaseStateTest, TheFlowHooksDoNothing) {
  EXPECT_EQ(game.SetGameSpeedPreset(1), 0);
  EXPECT_EQ(game.SetGameSpeed(30), 0);
  EXPECT_EQ(game.PrepareStart(1), 0);
  EXPECT_EQ(TGameBase::PrepareFirstGameStart(1), 0);
  EXPECT_EQ(game.PrepareNewGame() + game.StartNewGame() + game.StartLoadedSaveGame(), 0);
  EXPECT_EQ(game.Update(0.5f), 0);
  EXPECT_EQ(game.ComputeDailyCosts(3), 0);
  EXPECT_EQ(TGameBase::SendSystemMessage(u"hello"), 0);
  EXPECT_EQ(game.IsGameLeader(), 1);
  EXPECT_EQ(game.IsControllingPlayer(3), 1);
  // None of the calls above, not even the ones that start a game, moves the state away from -1.
  EXPECT_TRUE(game.IsGameState(-1));
  EXPECT_EQ(clock.GetStartYear(), 1985) << "the world speed is not the game state's";
}

}  // namespace
