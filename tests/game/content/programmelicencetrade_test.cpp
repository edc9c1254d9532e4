// Licences as goods and broadcast sources: prices, buying, selling and the return to the pool,
// broadcast limits, time slots and live dates, availability and planning marks.
#include <gtest/gtest.h>

#include <cmath>

#include "Qelt/gfx/functions.h"
#include "game/base/baseevents.h"
#include "game/base/gamerules.h"
#include "game/base/playerdifficulty.h"
#include "game/content/contentevents.h"
#include "licencetest.h"
#include "support/eventrecorder.h"

namespace {

using MaterialType = ZVRBroadcastMaterialType;

// Fixture for the trade tests: player 2 plays on the hard difficulty, the others have no level of
// their own, and players 1 to 4 each have a finance book that starts today. Prices for player 1
// therefore show the plain calculation and those for player 2 the surcharge.
class LicenceTradeTest : public LicenceTest {
 protected:
  LicenceTradeTest() {
    GetPlayerDifficultyCollection().AddToPlayer(2, GetPlayerDifficulty(u"hard"));
    // The players start today: their first book is today's, none is made for the years before.
    for (int32_t player = 1; player <= 4; ++player)
      GetPlayerFinanceCollection().SetPlayerStartDay(player, -1);
  }

  // A single of that price with the licence flags, owned by player 1.
  static ProgrammeLicencePtr Owned(int32_t price, int32_t licenceFlags = LicenceFlag::TRADEABLE) {
    auto licence = Single(Genre::Drama, price);
    // The flags are replaced, not added to, so passing NONE really takes away tradeability.
    licence->licenceFlags = licenceFlags;
    // The owner is written straight into the field, so no price is booked and the balance of
    // player 1 stays as the test sets it.
    licence->owner = 1;
    return licence;
  }
};

}  // namespace

TEST_F(LicenceTradeTest, PricesAreLiftedToTheGridOfBeautifulValues) {
  struct Case {
    double value;
    int64_t rounded;
  };
  // Values are lifted to the next step and stay put when they are on one: 1000 remains, 1001
  // becomes 1250. The steps widen with the amount, as 100001 goes to 110000 and 5000001 to
  // 6000000. Zero stays free, while anything else below the first step, even a negative value,
  // becomes 25.
  for (const Case& c : {Case{0, 0}, Case{0.5, 25}, Case{-3, 25}, Case{1000, 1000}, Case{1001, 1250},
                        Case{100001, 110000}, Case{297000, 300000}, Case{5000001, 6000000}}) {
    EXPECT_EQ(TFunctions::RoundToBeautifulValue(c.value), c.rounded) << c.value;
  }
}

TEST_F(LicenceTradeTest, APriceForAPlayerGoesThroughModifiersDifficultyAndTheGrid) {
  struct Case {
    const char* what;
    ProgrammeLicencePtr licence;
    int32_t player;
    int32_t price;
  };
  // The grid is applied twice. Each episode is first lifted from 100001 to 110000, the sum of
  // 330000 is multiplied by 0.9, and the resulting 297000 is lifted again to 300000.
  auto series = Header(LicenceType::SERIES, {Episode(0, 100001), Episode(0, 100001), Episode(0, 100001)});
  auto modified = Single(0, 100000);
  // Both modifiers apply to the same price: 100000 x 2 x 0.25 = 50000.
  modified->SetModifier(u"price", 2.0f);
  modified->SetModifier(u"auctionPrice", 0.25f);
  auto ignoring = Single(0, 100000);
  // Asked for player 2, this licence costs 100000, where the same single without the flag costs
  // 110000.
  ignoring->broadcastFlags = SourceFlag::IGNORE_PLAYERDIFFICULTY;
  const Case cases[] = {
      {"a single just above 100000", Single(0, 100001), 1, 110000},
      {"three such episodes: 0.9 x 330000 = 297000", series, 1, 300000},
      {"the price modifiers multiply", modified, 1, 50000},
      {"the hard difficulty costs 10 % more", Single(0, 100000), 2, 110000},
      {"an id without a level of its own is normal", Single(0, 100000), 0, 100000},
      {"flag 1024 ignores the difficulty", ignoring, 2, 100000},
      {"nothing costs nothing", Single(0, 0), 2, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.licence->GetPriceForPlayer(c.player), c.price) << c.what;
    // GetPrice has to give the same answer as GetPriceForPlayer in every row, so callers may use
    // either.
    EXPECT_EQ(c.licence->GetPrice(c.player), c.price) << c.what;
  }
  auto old = Single(0, 0);
  // The old price is a field of the fixture's data class, hence the cast. It goes through the same
  // grid, 1001 to 1250.
  std::static_pointer_cast<TFixtureProgrammeData>(old->data)->priceOld = 1001;
  EXPECT_EQ(old->GetPriceForPlayerOld(1), 1250);
  EXPECT_EQ(old->GetPriceOld(1), 1250);
}

TEST_F(LicenceTradeTest, ThePricePerBlockIsFiniteWithoutBlocks) {
  auto licence = Owned(100000);
  licence->data->blocks = 2;
  EXPECT_EQ(licence->GetPricePerBlock(0), 50000);
  // Data may report no blocks. The divisor is then 1, so the full price comes back instead of a
  // division by zero.
  licence->data->blocks = 0;
  EXPECT_EQ(licence->GetPricePerBlock(MaterialType::PROGRAMME), 100000) << "no blocks count as one";
  EXPECT_EQ(licence->GetPricePerBlock(MaterialType::ADVERTISEMENT), 100000);
}

TEST_F(LicenceTradeTest, BuyingBooksThePriceAndGivesTheWholeTreeToThePlayer) {
  auto series = Header(LicenceType::SERIES, {Episode(0, 10000), Episode(0, 10000)});
  GiveMoney(1, 100000);
  // The recorder starts after GiveMoney, so that the gift cannot be counted as an event of the
  // purchase.
  EventRecorder events;
  events.Listen(PlayerFinanceEvent::kOnChangeMoney);

  // A failed purchase must leave nothing behind: the owner stays -1 and no money event is raised,
  // whether the book is missing or the balance is too low.
  EXPECT_FALSE(series->Buy(0)) << "no finance record";
  EXPECT_FALSE(series->Buy(3)) << "no money";
  EXPECT_EQ(series->owner, -1);
  EXPECT_EQ(events.Count(u"playerfinance.onchangemoney"), 0);

  ASSERT_TRUE(series->Buy(1));
  // Two episodes of 10000 at the series factor 0.9 make 18000. The same sum has to appear as a
  // licence expense in today's book.
  EXPECT_EQ(MoneyOf(1), 100000 - 18000);
  EXPECT_EQ(GetPlayerFinance(1, -1)->expense_programmeLicences, 18000);
  EXPECT_EQ(events.Last().sender.As<TPlayerFinance>(), GetPlayerFinance(1, -1));
  // Only the header was bought; the episodes have to follow it, or they would stay without an
  // owner.
  EXPECT_EQ(series->subLicences[1]->owner, 1);
}

TEST_F(LicenceTradeTest, SellingNeedsATradeableLicenceAndAnOwnerWithABook) {
  auto licence = Owned(20000);
  GiveMoney(1, 5000);
  ASSERT_TRUE(licence->Sell());
  EXPECT_EQ(licence->owner, -1);
  // The full price is paid out, 5000 + 20000, and the owner is cleared, which is why the second
  // attempt finds no book to pay into.
  EXPECT_EQ(MoneyOf(1), 25000);
  EXPECT_FALSE(licence->Sell()) << "nobody's licence has no book";

  auto fixed = Owned(20000, LicenceFlag::NONE);
  EXPECT_FALSE(fixed->Sell());
  EXPECT_EQ(fixed->owner, 1);

  auto custom = Owned(20000);
  // A licence whose data was produced by a player cannot be traded until a broadcast is on record,
  // even though it carries the TRADEABLE flag.
  custom->data->producedByPlayerID = 1;
  EXPECT_FALSE(custom->IsTradeable()) << "a custom production never broadcast";
  custom->data->SetTimesBroadcasted(1, 1);
  EXPECT_TRUE(custom->IsTradeable());
}

TEST_F(LicenceTradeTest, AHeaderIsTradeableWhenEveryEpisodeIs) {
  auto series = Header(LicenceType::SERIES, {Episode(), Episode()});
  series->setLicenceFlag(LicenceFlag::TRADEABLE, false);
  EXPECT_TRUE(series->IsTradeable()) << "its own flag is not consulted";
  // One episode without the flag is enough to block the whole series.
  series->subLicences[1]->setLicenceFlag(LicenceFlag::TRADEABLE, false);
  EXPECT_FALSE(series->IsTradeable());
}

TEST_F(LicenceTradeTest, TheReturnToThePoolAppliesTheLicenceFlags) {
  // Each row starts with a limit of 3 used up completely. What follows depends on the flags:
  // without a refill the limit stays 0 and the licence can no longer be traded, and the flag that
  // removes tradeability wins even when the limit was refilled.
  struct Case {
    const char* what;
    int32_t licenceFlags;
    int32_t limitLeft;
    bool tradeable;
  };
  const Case cases[] = {
      {"a used-up limit refilled", LicenceFlag::TRADEABLE | LicenceFlag::LICENCEPOOL_REFILLS_BROADCASTLIMITS,
       3, true},
      {"a used-up limit ends the trade", LicenceFlag::TRADEABLE, 0, false},
      {"the pool removes tradeability",
       LicenceFlag::TRADEABLE | LicenceFlag::LICENCEPOOL_REMOVES_TRADEABILITY |
           LicenceFlag::LICENCEPOOL_REFILLS_BROADCASTLIMITS,
       3, false},
  };
  for (const Case& c : cases) {
    auto licence = Owned(1000, c.licenceFlags);
    licence->SetBroadcastLimit(3);
    // Three finished programme broadcasts bring the limit from 3 to 0, which the assertion below
    // confirms before the return is tried.
    for (int i = 0; i < 3; ++i) licence->doFinishBroadcast(1, MaterialType::PROGRAMME);
    ASSERT_TRUE(licence->isExceedingBroadcastLimit()) << c.what;

    EXPECT_TRUE(licence->GiveBackToLicencePool()) << c.what;
    EXPECT_EQ(licence->owner, -1) << c.what;
    EXPECT_EQ(licence->GetBroadcastLimit(), c.limitLeft) << c.what;
    EXPECT_EQ(licence->IsTradeable(), c.tradeable) << c.what;
  }

  // One of three broadcasts is used, so 2 remain. Without the refill flag the count is kept as it
  // is, and a limit that is not yet exhausted does not end the trade.
  auto unused = Owned(1000);
  unused->SetBroadcastLimit(3);
  unused->doFinishBroadcast(1, MaterialType::PROGRAMME);
  unused->GiveBackToLicencePool();
  EXPECT_TRUE(unused->IsTradeable()) << "broadcasts left";
  EXPECT_EQ(unused->GetBroadcastLimit(), 2);
}

TEST_F(LicenceTradeTest, TheReturnRefillsTopicalityAndRaisesOneEventPerLicenceOfTheTree) {
  auto series = Header(LicenceType::SERIES, {Episode(), Episode()});
  series->SetOwner(2);
  // The flag is set on the header alone, which lets the test tell a refill of one licence from a
  // refill of the whole tree.
  series->licenceFlags |= LicenceFlag::LICENCEPOOL_REFILLS_TOPICALITY;
  series->data->topicality = 0.1f;
  series->subLicences[0]->data->topicality = 0.1f;
  EventRecorder events;
  events.Listen(ProgrammeLicenceEvent::kOnGiveBackToLicencePool);

  series->GiveBackToLicencePool();

  EXPECT_FLOAT_EQ(series->data->topicality, series->data->GetMaxTopicality());
  EXPECT_FLOAT_EQ(series->subLicences[0]->data->topicality, 0.1f) << "the episode has no such flag";
  // Two episodes and the header make three events. The header's own comes last, so a listener that
  // receives it can rely on the episodes being back already.
  ASSERT_EQ(events.Count(u"programmelicence.ongivebacktolicencepool"), 3);
  EXPECT_EQ(events.Last().sender.As<TProgrammeLicence>(), series) << "the episodes first";
  EXPECT_TRUE(events.Last().receiver.IsNull());
  EXPECT_EQ(series->subLicences[1]->owner, -1);
}

TEST_F(LicenceTradeTest, BroadcastLimitsOfSinglesAndHeaders) {
  auto plain = Single();
  EXPECT_FALSE(plain->HasBroadcastLimit());
  EXPECT_FALSE(plain->isExceedingBroadcastLimit()) << "limit 0 without the flag is no limit";
  EXPECT_TRUE(plain->IsAvailable());

  // The limit is taken from the data as long as the licence has none; a limit set on the licence
  // then takes precedence, 2 instead of 4.
  auto fromData = Single();
  fromData->data->SetBroadcastLimit(4);
  EXPECT_EQ(fromData->GetBroadcastLimit(), 4) << "the licence has none of its own";
  fromData->SetBroadcastLimit(2);
  EXPECT_EQ(fromData->GetBroadcastLimit(), 2);
  fromData->doFinishBroadcast(1, MaterialType::ADVERTISEMENT);
  EXPECT_EQ(fromData->broadcastLimit, 2) << "a trailer uses nothing up";

  // One episode has used up its single broadcast and the other has all three left, so the lowest
  // and highest remaining limits are 0 and 3 and exactly one episode is exceeding.
  auto used = Episode(), fresh = Episode();
  used->SetBroadcastLimit(1);
  used->doFinishBroadcast(1, MaterialType::PROGRAMME);
  fresh->SetBroadcastLimit(3);
  auto series = Header(LicenceType::SERIES, {used, fresh});
  // The header's own value of 1 is set only to be passed over. The series reports 3, the greatest
  // maximum among its episodes; adding them up would give 4.
  series->broadcastLimitMax = 1;
  EXPECT_EQ(series->GetBroadcastLimit(), 3);
  EXPECT_EQ(series->GetBroadcastLimitMax(), 3);
  EXPECT_TRUE(series->HasBroadcastLimit());
  EXPECT_EQ(series->GetSublicenceBroadcastLimitMin(), 0);
  EXPECT_EQ(series->GetSublicenceBroadcastLimitMax(), 3);
  EXPECT_EQ(series->GetSublicenceExceedingBroadcastLimitCount(), 1);
  EXPECT_FALSE(series->isExceedingBroadcastLimit()) << "every episode must exceed";
  EXPECT_FALSE(used->IsAvailable());
  // Once the second episode is used up as well, no episode can be broadcast, and the series
  // becomes exceeding and unavailable.
  for (int i = 0; i < 3; ++i) fresh->doFinishBroadcast(1, MaterialType::PROGRAMME);
  EXPECT_TRUE(series->isExceedingBroadcastLimit());
  EXPECT_FALSE(series->IsAvailable());
}

TEST_F(LicenceTradeTest, ATimeSlotAllowsStartsWhoseLastBlockBeginsInIt) {
  auto licence = Single();
  licence->data->blocks = 2;
  licence->broadcastTimeSlotStart = 20;
  licence->broadcastTimeSlotEnd = 23;
  // With two blocks a start at 22 puts the last block at 23, still inside the slot. A start at 23
  // would run past midnight and is refused, as are 18 and 19.
  for (int32_t hour = 18; hour <= 23; ++hour) {
    EXPECT_EQ(licence->CanBroadcastAtTime(MaterialType::PROGRAMME, 100, hour), hour >= 20 && hour <= 22)
        << hour;
  }
  EXPECT_TRUE(licence->CanBroadcastAtTime(MaterialType::ADVERTISEMENT, 100, 23)) << "trailers are free";

  auto fromData = Single();
  // Only a start is given and it comes from the data. One bound is enough to count as a slot, and
  // the missing end leaves the evening open.
  fromData->data->broadcastTimeSlotStart = 6;
  EXPECT_TRUE(fromData->HasBroadcastTimeSlot());
  EXPECT_EQ(fromData->GetBroadcastTimeSlotStart(), 6);
  EXPECT_FALSE(fromData->CanBroadcastAtTime(MaterialType::PROGRAMME, 100, 5));
  EXPECT_TRUE(fromData->CanBroadcastAtTime(MaterialType::PROGRAMME, 100, 23)) << "no end";
}

TEST_F(LicenceTradeTest, ALiveProgrammeIsPlannedAtItsReleaseOrLaterDependingOnTheRule) {
  auto live = Single();
  live->data->flags = DataFlag::LIVE;
  // The release is at hour 20 of that day, the hour the rows below are measured against.
  live->data->releaseTime = static_cast<int64_t>(At(1985, 5, 20));
  const int32_t day = clock().GetDay(At(1985, 5, 20));
  struct Case {
    int32_t day, hour;
    bool exactOnly, later;
  };
  // The first row is the release itself, which both rules allow. Later starts pass only under the
  // loose rule. The day is weighed before the hour: hour 10 on the next day is late enough, hour
  // 22 on the day before is not.
  const Case cases[] = {
      {day, 20, true, true},   {day, 21, false, true},      {day + 1, 10, false, true},
      {day, 19, false, false}, {day - 1, 22, false, false},
  };
  for (const Case& c : cases) {
    GameRules().onlyExactLiveProgrammeTimeAllowedInProgrammePlan = 1;
    EXPECT_EQ(live->CanBroadcastAtTime(MaterialType::PROGRAMME, c.day, c.hour), c.exactOnly)
        << "exact rule, day " << c.day - day << " hour " << c.hour;
    GameRules().onlyExactLiveProgrammeTimeAllowedInProgrammePlan = 0;
    EXPECT_EQ(live->CanBroadcastAtTime(MaterialType::PROGRAMME, c.day, c.hour), c.later)
        << "day " << c.day - day << " hour " << c.hour;
  }
}

TEST_F(LicenceTradeTest, AvailabilityAndControlFollowTheFlagsAndTheData) {
  auto licence = Single();
  EXPECT_TRUE(licence->IsNewBroadcastPossible());
  licence->broadcastFlags = SourceFlag::NOT_CONTROLLABLE;
  EXPECT_FALSE(licence->IsControllable());
  EXPECT_FALSE(licence->IsNewBroadcastPossible());
  // The flag is cleared first, so the next refusal comes from the release date alone.
  licence->broadcastFlags = 0;
  licence->data->releaseTime = static_cast<int64_t>(At(1990));
  EXPECT_FALSE(licence->IsAvailable()) << "unreleased data";
  EXPECT_TRUE(std::make_shared<TProgrammeLicence>()->IsControllable()) << "without data";

  auto series = Header(LicenceType::SERIES, {Episode()});
  EXPECT_FALSE(series->IsNewBroadcastPossible()) << "a header is never broadcast itself";
  EXPECT_TRUE(series->subLicences[0]->IsNewBroadcastPossible());
}

TEST_F(LicenceTradeTest, PlanningMarksRiseAndResetAndAHeaderIsPlannedThroughItsEpisodes) {
  auto series = Header(LicenceType::SERIES, {Episode(), Episode()});
  auto episode = series->subLicences[1];
  // Only the second episode is marked. The header still counts as planned, so a single marked
  // episode is enough, and trailers and programmes are answered separately.
  episode->setTrailerPlanned(50);
  episode->setTrailerPlanned(40);
  EXPECT_EQ(episode->latestPlannedTrailerHour, 50) << "the greater stays";
  EXPECT_TRUE(series->isPlanned());
  EXPECT_TRUE(series->isTrailerPlanned());
  EXPECT_FALSE(series->isProgrammePlanned());

  episode->setPlanned(60);
  EXPECT_TRUE(series->isProgrammePlanned());
  // A negative value is taken as a reset and is exempt from the rule that the greater hour stays.
  // Any negative will do: -5 clears the trailer mark just as -1 clears the programme mark. Both
  // marks must be gone before the series counts as unplanned.
  episode->setPlanned(-1);
  episode->setTrailerPlanned(-5);
  EXPECT_EQ(episode->latestPlannedEndHour, -1);
  EXPECT_FALSE(series->isPlanned());
}
