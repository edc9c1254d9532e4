/*
 * Exercises the base player and its collection: storing and finding players, control types, news
 * subscription levels and their daily fee level, books, bankruptcies, difficulty and the painting
 * of the figure's graphics. Many tests use a bare player that is in no collection and set its
 * fields directly, since the queries need little more than its id. Subscriptions and bankruptcies
 * depend on the world clock, while finances and difficulties lie in shared collections under the
 * player's id. The graphics tests build a small sprite sheet in the registry and compare its
 * pixels before and after a figure is painted.
 */
#include <functional>

#include "Qelt/core/registry.h"
#include "Qelt/gfx/imagehelper.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "Qelt/gfx/sprite.h"
#include "Qelt/gfx/spritepack.h"
#include "Qelt/platform/exception.h"
#include "playertest.h"

namespace {

using Genre = ZVRNewsGenre;

// Extends the shared fixture with a maker of bare base players and a shorthand for world times.
class PlayerBaseTest : public PlayerTest {
 protected:
  // The player is neither placed in a collection nor given a figure; a test that needs either has
  // to add it.
  static std::shared_ptr<TPlayerBase> Base(int32_t id) {
    auto player = std::make_shared<TPlayerBase>();
    player->playerID = id;
    return player;
  }
  // The world time of the hour and minute on the game day.
  double At(int32_t day, int32_t hour, int32_t minute) const {
    return clock.MakeTime(0, day, hour, minute, 0);
  }
};

// The collection --------------------------------------------------------------------------------

TEST_F(PlayerBaseTest, ANewCollectionHasFourEmptyEntriesAndPlayerOneActive) {
  TPlayerBaseCollection& players = GetPlayerBaseCollection();
  EXPECT_EQ(players.GetCount(), 4);
  EXPECT_FALSE(players.IsPlayer(1));
  EXPECT_EQ(players.Get(-1), nullptr);
  EXPECT_EQ(players.Get(1), nullptr);
  EXPECT_EQ(GetObservedPlayerID(), 1);
  // Goes by the id alone: entry 1 is still empty, yet id 1 is the local player.
  EXPECT_TRUE(players.IsLocalPlayer(1));
  EXPECT_FALSE(players.IsLocalPlayer(2));
}

TEST_F(PlayerBaseTest, SetStoresUnderTheIdGrowsTheArrayAndIgnoresIdsBelowOne) {
  TPlayerBaseCollection& players = GetPlayerBaseCollection();
  const auto sixth = Base(6);
  players.Set(6, sixth);
  // Storing under 6 needs the entries 0 to 6, hence a length of 7 and not the number of players.
  EXPECT_EQ(players.GetCount(), 7);
  EXPECT_TRUE(players.IsPlayer(6));
  EXPECT_EQ(players.Get(6), sixth);
  EXPECT_FALSE(players.IsPlayer(7));

  const auto other = Base(2);
  // 0 and -3 must neither store anything nor change the length. Among the ids below one, only -1
  // has a meaning, tested next.
  players.Set(0, other);
  players.Set(-3, other);
  for (int32_t id = 1; id <= 5; ++id) EXPECT_FALSE(players.IsPlayer(id)) << id;
  EXPECT_EQ(players.GetCount(), 7);

  players.playerID = 2;
  // -1 stands for the active player, so this writes entry 2. Had the active id still been 1, the
  // player would have gone there.
  players.Set(-1, other);
  EXPECT_EQ(players.Get(2), other);
  EXPECT_EQ(players.Get(-1), other);
  EXPECT_EQ(GetPlayerBase(-1), other);
  EXPECT_EQ(players.Get(0), nullptr);
  EXPECT_EQ(players.Get(-2), nullptr);
  // Beyond the end of the array, Get answers null and does not read past it.
  EXPECT_EQ(players.Get(8), nullptr);

  players.Initialize();
  EXPECT_EQ(players.GetCount(), 4);
  EXPECT_FALSE(players.IsPlayer(2));
  EXPECT_EQ(players.playerID, 1);
}

TEST_F(PlayerBaseTest, TheObservedPlayerIsTheOwnerOfTheObservedFigure) {
  TPlayerBaseCollection& players = GetPlayerBaseCollection();
  // The active player has no entry here, so an observed id of 2 can only be the fallback and not a
  // match with a figure.
  players.playerID = 2;
  for (int32_t id : {1, 3}) {
    auto player = Base(id);
    player->Figure = FakeFigure(id);
    players.Set(id, player);
  }
  EXPECT_EQ(players.GetObservedPlayerID(), 2);
  GameConfig().observedObject = players.Get(3)->Figure;
  EXPECT_EQ(players.GetObservedPlayerID(), 2) << "observer mode off";
  GameConfig().observerMode = 1;
  EXPECT_EQ(GetObservedPlayerID(), 3);
  // Has the number of player 1 but is not the object that player holds. The owner is sought by
  // identity, and without a match the active player is returned.
  GameConfig().observedObject = FakeFigure(1);
  EXPECT_EQ(GetObservedPlayerID(), 2) << "an equal figure is not the player's";
}

TEST_F(PlayerBaseTest, UpdateOfTheCollectionUpdatesEveryPlayer) {
  // Both players get a request that is due at once, so a cleared flag shows that Update reached
  // them. The entries between and before them are empty and must be skipped.
  AddPlayer(3)->emptyProgrammeSuitcase = 1;
  AddPlayer(1)->emptyProgrammeSuitcase = 1;
  GetPlayerBaseCollection().Update();
  EXPECT_EQ(GetPlayer(1)->emptyProgrammeSuitcase, 0);
  EXPECT_EQ(GetPlayer(3)->emptyProgrammeSuitcase, 0);
  // One collection for each of the two players; nothing was requested for the empty entries.
  EXPECT_EQ(world.programmeCollections.size(), 2u);
}

// Identity and control ----------------------------------------------------------------------------

TEST_F(PlayerBaseTest, PlayersCompareByIdAndFallBackToIdentity) {
  const auto one = Base(1), two = Base(2), otherTwo = Base(2);
  EXPECT_EQ(one->Compare(Value(one)), 0);
  // The lower id compares as greater, so a list sorted upwards by this would start with the
  // highest id.
  EXPECT_EQ(one->Compare(Value(two)), 1);
  EXPECT_EQ(two->Compare(Value(one)), -1);
  EXPECT_EQ(two->Compare(Value(otherTwo)), two->TObject::Compare(Value(otherTwo)));
  // Two different objects with the same id are not equal, so a result of 0 means the same object
  // and not merely the same number.
  EXPECT_NE(two->Compare(Value(otherTwo)), 0);
  const auto thing = std::make_shared<TList>();
  EXPECT_EQ(two->Compare(Value(thing)), two->TObject::Compare(Value(thing)));
}

TEST_F(PlayerBaseTest, TheControlTypeAnswersTheControlQueries) {
  using P = TPlayerBase;
  // Expected answers for a player asked directly, without a collection. A local human type counts
  // as human only for the active player, as the first two rows show, while a remote human counts
  // without being active.
  struct Case {
    int32_t type;
    int32_t id;  // player 1 is active
    bool human, localHuman, remoteHuman, remoteAI, localAI;
  };
  // clang-format off
  const Case cases[] = {
      {P::PLAYERTYPE_LOCAL_HUMAN,  1, true,  true,  false, false, false},
      {P::PLAYERTYPE_LOCAL_HUMAN,  2, false, false, false, false, false},
      {P::PLAYERTYPE_LOCAL_AI,     1, false, false, false, false, true},
      {P::PLAYERTYPE_REMOTE_HUMAN, 2, true,  false, true,  false, false},
      {P::PLAYERTYPE_REMOTE_AI,    2, false, false, false, true,  false},
      {P::PLAYERTYPE_INACTIVE,     1, false, false, false, false, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << ", player " << c.id);
    auto player = Base(c.id);
    player->SetPlayerType(c.type);
    EXPECT_EQ(player->IsActivePlayer(), c.id == 1);
    EXPECT_EQ(player->IsHuman(), c.human);
    EXPECT_EQ(player->IsLocalHuman(), c.localHuman);
    EXPECT_EQ(player->IsRemoteHuman(), c.remoteHuman);
    EXPECT_EQ(player->IsRemoteAI(), c.remoteAI);
    EXPECT_EQ(player->IsLocalAI(), c.localAI);
  }
}

TEST_F(PlayerBaseTest, TheMoneyOperationsOfTheBaseArePlaceholders) {
  auto player = Base(1);
  // Puts money into the books of the same player id, so the zeros below show that the base class
  // does not look there. GetFinance is the exception and does reach the book.
  GetPlayerFinance(1, -1)->CheatMoney(5000);
  EXPECT_EQ(player->GetMoney(-1), 0);
  EXPECT_EQ(player->GetCredit(-1), 0);
  EXPECT_EQ(player->GetCreditAvailable(), 0);
  EXPECT_EQ(player->GetTotalNewsAbonnementFees(), 0);
  EXPECT_EQ(player->GetMoneyFormatted(-1), u"0");
  EXPECT_EQ(player->GetFinance(-1), GetPlayerFinance(1, -1));
  EXPECT_EQ(player->GetFinance(-1)->money, 5000);
}

TEST_F(PlayerBaseTest, TheFigureAnswersRoomAndKeyQueries) {
  auto player = Base(2);
  EXPECT_FALSE(player->IsInRoom(u""));
  EXPECT_FALSE(player->HasMasterKey());
  auto figure = FakeFigure(2);
  player->Figure = figure;
  // A figure alone is not enough: an empty name matches any room, but the figure has to be in one.
  EXPECT_FALSE(player->IsInRoom(u""));
  figure->inRoom = world.AddRoom(u"news");
  figure->hasMasterKey = true;
  EXPECT_TRUE(player->IsInRoom(u""));
  EXPECT_TRUE(player->IsInRoom(u"News"));
  EXPECT_FALSE(player->IsInRoom(u"boss"));
  EXPECT_TRUE(player->HasMasterKey());
  EXPECT_EQ(player->GetFigure(), figure);
}

// News subscriptions --------------------------------------------------------------------------------

TEST_F(PlayerBaseTest, SubscriptionLevelsChangeWithinTheirLimits) {
  using Levels = std::array<int32_t, 6>;
  // Each case starts from a new player with level 0 in all six genres. The levels are listed by
  // genre index, so sport is the third value and culture the last.
  struct Case {
    const char* label;
    std::function<void(TPlayerBase&)> run;
    Levels levels;
  };
  const Case cases[] = {
      {"four increases from 0 end at 0",
       [](TPlayerBase& p) {
         // Runs 1, 2, 3 and then back to 0, as the level after the maximum of 3 wraps around.
         for (int i = 0; i < 4; ++i) p.IncreaseNewsAbonnement(Genre::SPORT);
       },
       {0, 0, 0, 0, 0, 0}},
      {"three increases reach the maximum",
       [](TPlayerBase& p) {
         for (int i = 0; i < 3; ++i) p.IncreaseNewsAbonnement(Genre::SPORT);
       },
       {0, 0, 3, 0, 0, 0}},
      {"a level above the maximum becomes 0",
       [](TPlayerBase& p) {
         p.SetNewsAbonnement(Genre::SHOWBIZ, 2);
         // 4 is not held at the maximum of 3 but sets the level to 0, also when a subscription of
         // 2 existed before.
         p.SetNewsAbonnement(Genre::SHOWBIZ, 4);
       },
       {0, 0, 0, 0, 0, 0}},
      {"genres 6 and -1 change nothing",
       [](TPlayerBase& p) {
         // Genres outside 0 to 5 are refused with 0, the same result as for a level that is
         // already set.
         EXPECT_EQ(p.SetNewsAbonnement(6, 1), 0);
         EXPECT_EQ(p.SetNewsAbonnement(-1, 1), 0);
         EXPECT_EQ(p.IncreaseNewsAbonnement(6), 0);
         p.SetNewsAbonnementDaysMax(6, 2);
         p.SetNewsAbonnementDaysMax(-1, 2);
       },
       {0, 0, 0, 0, 0, 0}},
      {"culture keeps its own level",
       [](TPlayerBase& p) {
         p.SetNewsAbonnement(Genre::CURRENTAFFAIRS, 1);
         p.SetNewsAbonnement(Genre::CULTURE, 2);
       },
       {0, 0, 0, 0, 1, 2}},
      {"the level already set is no change",
       [](TPlayerBase& p) {
         EXPECT_EQ(p.SetNewsAbonnement(Genre::TECHNICS_MEDIA, 2), 1);
         EXPECT_EQ(p.SetNewsAbonnement(Genre::TECHNICS_MEDIA, 2), 0);
       },
       {0, 0, 0, 2, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto player = Base(1);
    c.run(*player);
    EXPECT_EQ(player->newsabonnements, c.levels);
    for (int32_t genre = 0; genre < 6; ++genre) EXPECT_EQ(player->GetNewsAbonnement(genre), c.levels[genre]);
    EXPECT_EQ(player->GetNewsAbonnement(6), 0);
    EXPECT_EQ(player->GetNewsAbonnement(-1), 0);
    // Still -1 after the changes: a new level does not touch the day maximum, which takes its
    // first value when it is read.
    EXPECT_EQ(player->newsabonnementsDayMax, (Levels{-1, -1, -1, -1, -1, -1}));
  }
}

TEST_F(PlayerBaseTest, ARaiseCountsForTheFeeAfterHalfAnHourAndACutFromTheNextDay) {
  // One moment in the life of a single subscription. The steps build on each other, so their order
  // in the table matters.
  struct Step {
    int32_t day, hour, minute;
    int32_t setLevel;  // -1: none
    int32_t dayMax;
  };
  const int32_t d = Today();
  // clang-format off
  const Step steps[] = {
      {d,      9,  0, 1,  1},   // the first reading takes the level
      {d,     10,  0, 2,  1},   // raised at 10:00
      {d,     10, 29, -1, 1},
      {d,     10, 30, -1, 1},   // exactly half an hour: not yet
      {d,     10, 31, -1, 2},
      {d,     12,  0, 1,  2},   // cut: today's fee keeps the higher level
      {d,     23, 59, -1, 2},
      {d + 1,  0,  0, -1, 2},   // a new day, but its first minute has not passed
      {d + 1,  0,  1, -1, 1},
  };
  // clang-format on
  auto player = Base(1);
  // The player lives through all steps. With the raise at 10:00 the fee level is still 1 at 10:30
  // and becomes 2 at 10:31; the cut at 12:00 has no effect on it until 0:01 the next day.
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "day " << step.day - d << " " << step.hour << ":" << step.minute);
    // Set before the level changes, because the change is stamped with the current world time and
    // the half hour is counted from that stamp.
    clock.SetTimeGone(At(step.day, step.hour, step.minute));
    if (step.setLevel >= 0) player->SetNewsAbonnement(Genre::SPORT, step.setLevel);
    // Reading is part of the sequence, not just a check: the call brings the stored maximum up to
    // date, and the next step continues from it.
    EXPECT_EQ(player->GetNewsAbonnementDaysMax(Genre::SPORT), step.dayMax);
  }
  // The cut at 12:00 was the last change of level. The later readings changed the maximum but left
  // this time alone.
  EXPECT_EQ(player->newsabonnementsSetTime[Genre::SPORT], At(d, 12, 0));
  EXPECT_EQ(player->GetNewsAbonnementDaysMax(6), 0);
  EXPECT_EQ(player->GetNewsAbonnementDaysMax(-1), 0);

  player->Initialize();
  EXPECT_EQ(player->newsabonnements[Genre::SPORT], 0);
  EXPECT_EQ(player->newsabonnementsDayMax[Genre::SPORT], -1);
  EXPECT_EQ(player->newsabonnementsSetTime[Genre::SPORT], 0);
}

// Books and bankruptcies -----------------------------------------------------------------------------

TEST_F(PlayerBaseTest, TheStartDayGoesToTheBooksAndIsNeverNegative) {
  auto player = Base(2);
  EXPECT_EQ(player->SetStartDay(Today() + 2), 1);
  EXPECT_EQ(player->GetStartDay(), Today() + 2);
  // The start day is kept in the finance collection under the player's id, and not in the player
  // itself.
  EXPECT_EQ(GetPlayerFinanceCollection().GetPlayerStartDay(2), Today() + 2);
  player->SetStartDay(-5);
  EXPECT_EQ(player->GetStartDay(), 0);
}

TEST_F(PlayerBaseTest, BankruptciesAreCountedUpToATimeAndReadByNumber) {
  auto player = Base(1);
  EXPECT_EQ(player->GetBankruptcyAmount(-1), 0);
  EXPECT_EQ(player->GetBankruptcyTime(1), -1);
  // The world clock gives a double, while the bankruptcy times are whole numbers.
  const auto now = static_cast<int64_t>(clock.GetTimeGone());
  player->bankruptcyTimes = {now - 7200, now - 60, now + 3600};
  // -1 means up to now, which covers two of the three times; the one an hour ahead does not count
  // yet.
  EXPECT_EQ(player->GetBankruptcyAmount(-1), 2);
  // A bankruptcy exactly at the given time is included, so the first one already counts here.
  EXPECT_EQ(player->GetBankruptcyAmount(now - 7200), 1);
  EXPECT_EQ(player->GetBankruptcyAmount(now + 3600), 3);
  // 0 is taken as a real time that lies before all entries, unlike -1.
  EXPECT_EQ(player->GetBankruptcyAmount(0), 0);
  // Numbers start at 1. Both 0 and 4, one past the last, give -1 for not found.
  EXPECT_EQ(player->GetBankruptcyTime(0), -1);
  EXPECT_EQ(player->GetBankruptcyTime(1), now - 7200);
  EXPECT_EQ(player->GetBankruptcyTime(3), now + 3600);
  EXPECT_EQ(player->GetBankruptcyTime(4), -1);
}

// Difficulty ------------------------------------------------------------------------------------------

TEST_F(PlayerBaseTest, TheDifficultyIsFoundByItsGuidAndRecordedForThePlayer) {
  auto player = Base(3);
  EXPECT_EQ(player->difficulty, nullptr);
  // The lookup happens on this call: the field was null before, and afterwards the level is stored
  // in the player and recorded under the id as text, here "3".
  EXPECT_EQ(player->GetDifficulty()->GetGUID(), u"normal");
  EXPECT_EQ(GetPlayerDifficulty(u"3"), player->difficulty);

  player->SetDifficulty(u"hard");
  EXPECT_EQ(player->difficultyGUID, u"hard");
  EXPECT_EQ(player->GetDifficulty()->GetGUID(), u"hard");
  EXPECT_EQ(GetPlayerDifficulty(u"3")->GetGUID(), u"hard");

  player->SetDifficulty(u"insane");
  // An unknown guid stays in the field as given, while the lookup falls back to "normal".
  EXPECT_EQ(player->difficultyGUID, u"insane");
  EXPECT_EQ(player->GetDifficulty()->GetGUID(), u"normal");
}

TEST_F(PlayerBaseTest, AMissingDifficultyRaisesWithItsGuid) {
  TPlayerDifficultyCollection& levels = GetPlayerDifficultyCollection();
  levels.Initialize();
  // Marks the default levels as already made, so the collection stays empty. Otherwise they could
  // be filled in on demand and the fallback would find "normal".
  levels._initializedDefaults = 1;  // no levels at all
  auto player = Base(1);
  player->difficultyGUID = u"easy";
  try {
    player->GetDifficulty();
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    // The message names the guid the player asked for, not the one of the fallback, which is
    // missing as well.
    EXPECT_EQ(e.Message(), u"TPlayerBase.GetDifficulty() failed: difficulty \"easy\" not found.");
  }
}

// The figure's graphics ---------------------------------------------------------------------------

// A sheet "gfx_figuresPack" of 4 x 4 cells: three figure models in greys 60, 120 and 200 in the top
// row, the sprites of players 1 and 2 in the second row, filled in red.
class FigureGraphicsTest : public PlayerBaseTest {
 protected:
  static constexpr uint32_t kRed = 0xFFFF0000u;

  FigureGraphicsTest() {
    InitModuleRegistrySpriteLoader();
    auto image = TImage::Create(16, 8, 1, 0);
    image->Lock(0, true, true)->ClearPixels(0);
    // The pack needs its image before the cells are added, because Cell paints into the pack's
    // image.
    pack->Init(image, u"gfx_figuresPack");
    GetRegistry()->Set(u"gfx_figuresPack", pack);
    const uint32_t greys[] = {0xFF3C3C3Cu, 0xFF787878u, 0xFFC8C8C8u};
    // Builds FigureA, FigureB and FigureC at x = 0, 4 and 8. The position in the configured list,
    // counted from 0, is the number that UpdateFigureBase takes.
    for (int i = 0; i < 3; ++i) Cell(String(u"Figure") + char16_t(u'A' + i), i * 4, 0, greys[i]);
    Cell(u"Player1", 0, 4, kRed);
    Cell(u"Player2", 4, 4, kRed);
    // Blanks and mixed case are intended: the names have to be trimmed and found in the registry
    // whatever their case.
    Configure(u" FigureA, figureB ,FIGUREC");
    player->color = TPlayerColor::Create(40, 160, 220);
  }

  // Makes one named sprite of the sheet, adds it to the pack and the registry, and fills its 4 x 4
  // pixels with one colour.
  void Cell(StringView name, int x, int y, uint32_t argb) {
    auto sprite = std::make_shared<TSprite>();
    sprite->Init(pack, name, TRectangle::Create(x, y, 4, 4));
    pack->AddSprite(sprite);
    GetRegistry()->Set(name, sprite);
    PixmapPtr pixels = pack->image->Lock(0, true, true);
    for (int j = 0; j < 4; ++j) {
      for (int i = 0; i < 4; ++i) pixels->WritePixel(x + i, y + j, argb);
    }
    pack->image->Unlock(0);
  }
  // Static, so the case functions can call it without going through the fixture; a new call
  // replaces the previous list in the registry.
  static void Configure(StringView figures) {
    auto config = TData::Create();
    config->AddString(Value(u"playerFigures"), String(figures));
    GetRegistry()->Set(u"figuresConfig", config);
  }
  // The sheet's pixels of the 4 x 4 cell at (x, y).
  std::vector<uint32_t> CellPixels(int x, int y) const {
    std::vector<uint32_t> pixels;
    for (int j = 0; j < 4; ++j) {
      for (int i = 0; i < 4; ++i) pixels.push_back(pack->image->FramePixmap(0)->ReadPixel(x + i, y + j));
    }
    return pixels;
  }
  // Gathers all 128 pixels cell by cell and not in rows across the image. The order is good enough
  // for comparing one snapshot with another.
  std::vector<uint32_t> Sheet() const {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 8; y += 4) {
      for (int x = 0; x < 16; x += 4) {
        const auto cell = CellPixels(x, y);
        pixels.insert(pixels.end(), cell.begin(), cell.end());
      }
    }
    return pixels;
  }
  // The model cell at x painted in the colour, as the figure should show it.
  std::vector<uint32_t> Painted(int modelX, const TColor& color) const {
    // Works on a copy of the model so that computing the expected pixels leaves the sheet
    // unchanged.
    auto model = TPixmap::Create(4, 4, PF_RGBA8888);
    for (int j = 0; j < 4; ++j) {
      for (int i = 0; i < 4; ++i)
        model->WritePixel(i, j, pack->image->FramePixmap(0)->ReadPixel(modelX + i, j));
    }
    // The expected tint comes from the library function itself. The tests thus check which model,
    // colour and cell are used, not the tinting.
    const auto painted = ColorizePixmap(model, color, 2);
    std::vector<uint32_t> pixels;
    for (int j = 0; j < 4; ++j) {
      for (int i = 0; i < 4; ++i) pixels.push_back(painted->ReadPixel(i, j));
    }
    return pixels;
  }

 public:  // the cases' lambdas change the player
  std::shared_ptr<TSpritePack> pack = std::make_shared<TSpritePack>();
  // With id 2 the painted figure belongs in the cell of Player2, at (4, 4).
  std::shared_ptr<TPlayerBase> player = Base(2);
};

TEST_F(FigureGraphicsTest, TheModelIsPaintedInThePlayersColourOverThePlayersSprite) {
  const auto modelC = Painted(8, *player->color);
  const auto model = CellPixels(8, 0);
  // If painting left the grey as it was, the checks below could not tell a painted cell from a
  // plain copy.
  ASSERT_NE(modelC, model) << "the colour changes the grey";
  // 99 is held at 2, the last of the three configured models; further below, -4 is held at 0.
  player->UpdateFigureBase(99);
  EXPECT_EQ(player->figurebase, 2);
  EXPECT_EQ(CellPixels(4, 4), modelC);
  EXPECT_EQ(CellPixels(0, 4), std::vector<uint32_t>(16, kRed)) << "player 1's sprite stays";
  EXPECT_EQ(CellPixels(8, 0), model) << "the model stays grey";

  player->UpdateFigureBase(-4);
  EXPECT_EQ(player->figurebase, 0);
  // Painted from the grey model A again, so nothing remains of the model painted there before.
  EXPECT_EQ(CellPixels(4, 4), Painted(0, *player->color));
}

TEST_F(FigureGraphicsTest, WithoutConfigurationModelSpriteOrColourTheSheetStays) {
  // Each case takes away one thing that painting needs. Without a list the number cannot be
  // checked and the old value 1 stays; in the other cases 2 is stored although nothing is painted.
  struct Case {
    const char* label;
    std::function<void(FigureGraphicsTest&)> prepare;
    int32_t figurebase;  // after UpdateFigureBase(2), starting from 1
  };
  // "no configuration" empties the registry: it comes last.
  const Case cases[] = {
      {"an empty list", [](FigureGraphicsTest&) { Configure(u""); }, 1},
      {"a missing model", [](FigureGraphicsTest&) { Configure(u"FigureA, FigureB, FigureX"); }, 2},
      {"a missing player sprite", [](FigureGraphicsTest& t) { t.player->playerID = 3; }, 2},
      {"no colour", [](FigureGraphicsTest& t) { t.player->color = nullptr; }, 2},
      {"no configuration", [](FigureGraphicsTest&) { GetRegistry()->Init(); }, 1},
  };
  const auto colour = player->color;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto before = Sheet();
    // Restores everything an earlier case may have changed, so each case lacks just its own part.
    Configure(u"FigureA, FigureB, FigureC");
    player->playerID = 2;
    player->color = colour;
    player->figurebase = 1;
    // May empty the registry, but the sheet can still be read afterwards because the fixture holds
    // the pack itself.
    c.prepare(*this);
    player->UpdateFigureBase(2);
    EXPECT_EQ(player->figurebase, c.figurebase);
    EXPECT_EQ(Sheet(), before);
  }
}

TEST_F(FigureGraphicsTest, RecolouringFreesTheOldColourAndPaintsTheNewOne) {
  const auto old = player->color;
  // The fixture assigned the colour directly without an owner. It is set here so that the 0 below
  // shows the old colour being released.
  old->SetOwner(2);
  player->figurebase = 1;
  auto green = TPlayerColor::Create(0, 200, 0);
  // Paints with the current figurebase of 1, so the expected pixels come from the model at x = 4.
  player->RecolorFigure(green);
  EXPECT_EQ(old->ownerID, 0);
  EXPECT_EQ(player->color, green);
  EXPECT_EQ(green->ownerID, 2);
  EXPECT_EQ(CellPixels(4, 4), Painted(4, *green));

  // Null is ignored altogether: the player keeps the green colour, and the colour keeps its owner.
  player->RecolorFigure(nullptr);
  EXPECT_EQ(player->color, green);
  EXPECT_EQ(green->ownerID, 2);
}

}  // namespace
