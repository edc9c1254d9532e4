// What a saved game holds of this foundation (the game state, the player collection with its players,
// the finance books and their history) survives a copy through the registered fields and a save and
// load, field by field.
#include "playertest.h"
#include "support/fieldcopy.h"

namespace {

// Builds players and game states with telling values and compares two of them field by field. A
// field left at its default would prove nothing, because a fresh object holds the same value even
// when the field was never copied or saved.
class SavedGameTest : public PlayerTest {
 protected:
  // A player with every field away from its default.
  std::shared_ptr<TPlayer> FullPlayer(int32_t id) {
    // AddPlayer also puts the player into the shared collection, which is how the save and load
    // test gets it into the saved text.
    auto player = AddPlayer(id);
    player->Name = u"Ilka";
    player->channelname = u"VavIV";
    player->channelID = 7;
    // The opacity 0.5 has an exact binary form, so writing it as text and reading it back cannot
    // change it by rounding.
    player->color = TPlayerColor::Create(10, 20, 30, 0.5f);
    player->color->SetOwner(id);
    player->figurebase = 2;
    player->Figure->name = u"figure-" + IntToText(id);
    player->SetDifficulty(u"hard");
    player->difficultyGUID = u"hard";
    player->playerType = TPlayerBase::PLAYERTYPE_REMOTE_AI;
    player->emptyProgrammeSuitcase = 1;
    // Too large for 32 bits, so a field that is narrowed on the way is noticed. The second
    // bankruptcy time below does the same for array elements.
    player->emptyProgrammeSuitcaseTime = 123456789012;
    player->emptyProgrammeSuitcaseFromRoom = u"movieagency";
    player->bankruptcyTimes = {100, 5000000000};
    player->networkstate = 3;
    player->startDay = 14;
    player->newsabonnements = {1, 2, 3, 0, 1, 2};
    player->newsabonnementsDayMax = {1, -1, 2, 0, 1, -1};
    // Mixes a fraction, small whole numbers and 1e9, so both lost decimals and a poor notation for
    // large values would show.
    player->newsabonnementsSetTime = {0.5, 1, 2, 3, 4, 1e9};
    player->playerControlledByID = 9;
    player->aiData->AddString(Value(u"plan"), u"buy");
    return player;
  }
  // Fills the game state in place, so it serves a local object in the copy test and the shared one
  // in the save and load test. The fractions 7.25, 0.25 and 0.75 are exact in binary and can be
  // compared with plain equality after loading.
  static void FillGame(TGameBase& game) {
    game.randomSeedValue = 77, game.title = u"Saved", game.cursorstate = 2, game.gamestate = 0;
    game.gameOver = 1, game.nextXRatedCheckMinute = 33;
    game.playerBankruptLevel = {0, 2}, game.playerBankruptLevelTime = {0, 6000000000};
    game.stateSyncTime = 4, game.stateSyncTimer = 5, game.lastTimeRealTimeSecondGone = 6;
    game.lastTimeMinuteGone = 7.25, game.refillMovieAgencyTimer = 8, game.refillMovieAgencyTime = 9;
    game.refillScriptAgencyTimer = 10, game.refillScriptAgencyTime = 11, game.refillAdAgencyTimer = 12;
    game.refillAdAgencyTime = 13, game.refillAdAgencyPercentage = 0.25f;
    game.refillAdAgencyOverridePercentage = 0.75f, game.playerNames = {u"A", u"B", u"C", u"D"};
    game.channelNames = {u"E", u"F", u"G", u"H"}, game.networkgame = 1, game.startNetworkGame = 1;
    // Each array has one figure and one empty slot, in opposite places. A loader that dropped the
    // null or moved the elements up would be caught by the check of the slots.
    game.onlinegame = 1, game.terrorists = {FakeFigure(0), nullptr}, game.marshals = {nullptr, FakeFigure(0)};
  }

  // Objects of a copy are shared with the source; those of a loaded game are read back (same = false).
  static void ExpectSamePlayer(const TPlayer& a, const TPlayer& b, bool same) {
    EXPECT_EQ(a.Name, b.Name);
    EXPECT_EQ(a.channelname, b.channelname);
    EXPECT_EQ(a.playerID, b.playerID);
    EXPECT_EQ(a.channelID, b.channelID);
    // An assertion and not an expectation, because the next line reads through both pointers.
    ASSERT_TRUE(a.color && b.color);
    // The colour is an object of its own, and after loading it is a different one, so its written
    // form is compared instead of the pointer.
    EXPECT_EQ(a.color->SerializeTPlayerColorToString(), b.color->SerializeTPlayerColorToString());
    EXPECT_EQ(a.figurebase, b.figurebase);
    ASSERT_TRUE(a.Figure && b.Figure);
    EXPECT_EQ(a.Figure->name, b.Figure->name);
    EXPECT_EQ(a.difficultyGUID, b.difficultyGUID);
    EXPECT_EQ(a.playerAI, b.playerAI);
    EXPECT_EQ(a.playerType, b.playerType);
    EXPECT_EQ(a.emptyProgrammeSuitcase, b.emptyProgrammeSuitcase);
    EXPECT_EQ(a.emptyProgrammeSuitcaseTime, b.emptyProgrammeSuitcaseTime);
    EXPECT_EQ(a.emptyProgrammeSuitcaseFromRoom, b.emptyProgrammeSuitcaseFromRoom);
    EXPECT_EQ(a.bankruptcyTimes, b.bankruptcyTimes);
    EXPECT_EQ(a.networkstate, b.networkstate);
    EXPECT_EQ(a.startDay, b.startDay);
    EXPECT_EQ(a.newsabonnements, b.newsabonnements);
    EXPECT_EQ(a.newsabonnementsDayMax, b.newsabonnementsDayMax);
    EXPECT_EQ(a.newsabonnementsSetTime, b.newsabonnementsSetTime);
    EXPECT_EQ(a.playerControlledByID, b.playerControlledByID);
    ASSERT_TRUE(a.aiData && b.aiData);
    // Compared with the text that FullPlayer stored, so this helper fits only players made there.
    EXPECT_EQ(b.aiData->GetString(Value(u"plan")), u"buy");
    // A copy by fields takes over the pointers themselves, which is stricter than equal contents;
    // loading has to build new objects.
    if (same) {
      EXPECT_EQ(a.color, b.color);
      EXPECT_EQ(a.Figure, b.Figure);
      EXPECT_EQ(a.aiData, b.aiData);
    }
  }
  static void ExpectSameGame(const TGameBase& a, const TGameBase& b) {
    EXPECT_EQ(a.randomSeedValue, b.randomSeedValue);
    EXPECT_EQ(a.title, b.title);
    EXPECT_EQ(a.cursorstate, b.cursorstate);
    EXPECT_EQ(a.gamestate, b.gamestate);
    EXPECT_EQ(a.gameOver, b.gameOver);
    EXPECT_EQ(a.nextXRatedCheckMinute, b.nextXRatedCheckMinute);
    EXPECT_EQ(a.playerBankruptLevel, b.playerBankruptLevel);
    EXPECT_EQ(a.playerBankruptLevelTime, b.playerBankruptLevelTime);
    EXPECT_EQ(a.stateSyncTime, b.stateSyncTime);
    EXPECT_EQ(a.stateSyncTimer, b.stateSyncTimer);
    EXPECT_EQ(a.lastTimeRealTimeSecondGone, b.lastTimeRealTimeSecondGone);
    EXPECT_EQ(a.lastTimeMinuteGone, b.lastTimeMinuteGone);
    EXPECT_EQ(a.refillMovieAgencyTimer, b.refillMovieAgencyTimer);
    EXPECT_EQ(a.refillMovieAgencyTime, b.refillMovieAgencyTime);
    EXPECT_EQ(a.refillScriptAgencyTimer, b.refillScriptAgencyTimer);
    EXPECT_EQ(a.refillScriptAgencyTime, b.refillScriptAgencyTime);
    EXPECT_EQ(a.refillAdAgencyTimer, b.refillAdAgencyTimer);
    EXPECT_EQ(a.refillAdAgencyTime, b.refillAdAgencyTime);
    EXPECT_EQ(a.refillAdAgencyPercentage, b.refillAdAgencyPercentage);
    EXPECT_EQ(a.refillAdAgencyOverridePercentage, b.refillAdAgencyOverridePercentage);
    EXPECT_EQ(a.playerNames, b.playerNames);
    EXPECT_EQ(a.channelNames, b.channelNames);
    EXPECT_EQ(a.networkgame, b.networkgame);
    EXPECT_EQ(a.startNetworkGame, b.startNetworkGame);
    EXPECT_EQ(a.onlinegame, b.onlinegame);
    for (std::size_t i = 0; i < 2; ++i) {
      // Only whether a slot is filled is compared, since a loaded figure is a new object. Both
      // arrays must have at least two elements, as FillGame gives them.
      EXPECT_EQ(a.terrorists[i] != nullptr, b.terrorists[i] != nullptr) << i;
      EXPECT_EQ(a.marshals[i] != nullptr, b.marshals[i] != nullptr) << i;
    }
  }
};

TEST_F(SavedGameTest, CopiesThroughTheRegisteredFieldsKeepEveryField) {
  const auto player = FullPlayer(2);
  const auto copy = CopyByFields(player);
  ASSERT_NE(copy, nullptr);
  ExpectSamePlayer(*player, *copy, true);
  // Checked here and not in ExpectSamePlayer, because a loaded player has no difficulty object at
  // first.
  EXPECT_EQ(copy->difficulty, player->difficulty);

  const std::shared_ptr<TPlayerBase> base = std::make_shared<TPlayerBase>();
  // Assigns only the part that TPlayerBase declares; the target stays a plain TPlayerBase, so the
  // fields of the base type are tested on their own.
  static_cast<TPlayerBase&>(*base) = *player;
  const auto baseCopy = CopyByFields(base);
  ASSERT_NE(baseCopy, nullptr);
  // The copy must have the type of the object itself, not that of the player the values came from.
  EXPECT_EQ(baseCopy->Type().Name(), u"TPlayerBase");
  EXPECT_EQ(baseCopy->newsabonnementsSetTime, player->newsabonnementsSetTime);
  EXPECT_EQ(baseCopy->Figure, player->Figure);
  EXPECT_EQ(baseCopy->difficultyGUID, u"hard");

  auto game = std::make_shared<TGameBase>();
  FillGame(*game);
  const auto gameCopy = CopyByFields(game);
  ASSERT_NE(gameCopy, nullptr);
  ExpectSameGame(*game, *gameCopy);
  // Stricter than ExpectSameGame: the copy holds the very same figures, with the null in the same
  // place.
  EXPECT_EQ(gameCopy->terrorists, game->terrorists);
}

TEST_F(SavedGameTest, ASavedGameReadsBackFieldByField) {
  FillGame(GetGameBase());
  const auto player = FullPlayer(2);
  // The second player differs by name, so a mix-up of the two slots would show.
  FullPlayer(4)->Name = u"Ben";
  GetPlayerCollection().playerID = 4;
  auto today = GetPlayerFinance(2, -1);
  // The two bookings give 250000 - 1500 = 248500 in the book and two entries in the history, which
  // are checked after loading.
  today->CheatMoney(250000);
  today->PayRent(1500);

  // All four objects go into one list and so into one text. The order matters, because they are
  // fetched by index below.
  auto saved = std::make_shared<TList>();
  saved->AddLast(Value(GetGameBase().Self<TGameBase>()));
  saved->AddLast(Value(TPlayerCollection::GetInstance()));
  saved->AddLast(Value(TPlayerFinanceCollection::GetInstance()));
  saved->AddLast(Value(TPlayerFinanceHistoryListCollection::GetInstance()));
  const String text = TPersist::Serialize(Value(saved));
  // The cast gives null when the text does not read back as a list, which the assertion catches
  // before the list is used.
  const auto loaded = TPersist::DeSerialize(Value(text)).As<TList>();
  ASSERT_TRUE(loaded);
  ASSERT_EQ(loaded->Count(), 4);

  const auto game = loaded->ValueAtIndex(0).As<TGameBase>();
  ASSERT_TRUE(game);
  ExpectSameGame(GetGameBase(), *game);

  const auto players = loaded->ValueAtIndex(1).As<TPlayerCollection>();
  ASSERT_TRUE(players);
  EXPECT_EQ(players->playerID, 4);
  // The count includes empty slots: only the players 2 and 4 were added, yet the highest id makes
  // it 4.
  ASSERT_EQ(players->GetCount(), 4);
  EXPECT_EQ(players->players[0], nullptr);
  const auto read = players->GetPlayer(2);
  ASSERT_TRUE(read);
  ExpectSamePlayer(*player, *read, false);
  EXPECT_EQ(read->difficulty, nullptr) << "not saved: found again from its GUID";
  EXPECT_EQ(read->GetDifficulty()->GetGUID(), u"hard");
  EXPECT_EQ(players->GetPlayer(4)->Name, u"Ben");

  const auto books = loaded->ValueAtIndex(2).As<TPlayerFinanceCollection>();
  ASSERT_TRUE(books);
  // Index 1 is player 2, and the last element is the book of the latest day, the one booked on
  // above.
  const auto book = books->finances[1].back();
  ASSERT_TRUE(book);
  EXPECT_EQ(book->money, 248500);
  EXPECT_EQ(book->expense_rent, 1500);
  const auto history = loaded->ValueAtIndex(3).As<TPlayerFinanceHistoryListCollection>();
  ASSERT_TRUE(history);
  ASSERT_EQ(history->historyLists[1]->Count(), 2);
  // The newest entry comes first. Both bookings fall on the same time, so the later one, the rent
  // of 1500 as a negative amount, leads.
  EXPECT_EQ(history->historyLists[1]->First().As<TPlayerFinanceHistoryEntry>()->money, -1500);
}

}  // namespace
