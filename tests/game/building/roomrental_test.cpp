// Renting rooms, blocking them and bombs.
#include "Qelt/core/random.h"
#include "Qelt/platform/exception.h"
#include "Qelt/platform/numeric.h"
#include "buildingtest.h"
#include "game/base/playerdifficulty.h"
#include "game/building/buildingevents.h"
#include "game/building/room.h"
#include "support/eventrecorder.h"

namespace {

class RoomRentalTest : public BuildingTest {
 protected:
  // The clock starts three quarters into a second, so a value cut to whole seconds differs visibly
  // from the clock itself.
  RoomRentalTest() { clock.SetTimeGone(clock.MakeTime(1985, 3, 10, 0, 0) + 0.75); }

  // These rooms are not added to a collection; the tests use them through the pointer alone. Owner
  // 0 stands for the vendor, -1 for nobody and higher numbers for players.
  static std::shared_ptr<TRoom> Room(int32_t owner, int32_t size = 1) {
    auto room = std::make_shared<TRoom>();
    room->Init(u"office", {u"", u""}, owner, size);
    return room;
  }

  TWorldTime& clock = GetWorldTime();
};

}  // namespace

// Traced for size 2: 9 rentals give 2 x (5000 + 9000) = 28000, 10 give 2 x (5000 + 5000) = 20000
// and 20 give 2 x (5000 + 2000) = 14000. The lower rate applies to all rentals, not just to those
// above the limit, hence the drops at 10 and 20.
TEST_F(RoomRentalTest, TheRentRisesUpToNineRentalsThenDrops) {
  auto room = Room(0, 2);
  // size x (5000 + rentals x 1000 below 10, x 500 below 20, x 100 from 20 on)
  const int32_t rents[][2] = {{0, 10000},  {5, 20000},  {9, 28000},  {10, 20000},
                              {12, 22000}, {19, 29000}, {20, 14000}, {25, 15000}};
  for (const auto& [rentals, rent] : rents) {
    room->rentalTimes = rentals;
    EXPECT_EQ(room->GetRent(), rent) << rentals << " rentals";
  }
  room->rentalTimes = 0;
  GetPlayerDifficultyCollection().AddToPlayer(1, GetPlayerDifficulty(u"easy"));
  GetPlayerDifficultyCollection().AddToPlayer(3, GetPlayerDifficulty(u"hard"));
  EXPECT_EQ(room->GetRentForPlayer(1), 8000);
  // 1.15f lies just below 1.15, so the product is about 11499.9998. It has to be kept in double:
  // rounded to float it would become 11500.
  EXPECT_EQ(room->GetRentForPlayer(3), 11499) << "10000 x 1.15f, truncated";
  EXPECT_EQ(room->GetRentForPlayer(2), 10000) << "normal";
  room->rentalTimes = std::numeric_limits<int32_t>::max();
  EXPECT_EQ(room->GetRent(), std::numeric_limits<int32_t>::max()) << "saturates instead of overflowing";
  room->rentalTimes = 0;
  room->SetRented(true);
  room->rent = 1234;
  EXPECT_EQ(room->GetRent(), 1234) << "while rented: the agreed rent";
  // The agreed rent is final: the factor for hard is not applied to it, which would give 1419.
  EXPECT_EQ(room->GetRentForPlayer(3), 1234);
}

TEST_F(RoomRentalTest, RentingAndCancellingChangeOwnerFlagAndTimesWithTheirEvents) {
  auto room = Room(0, 1);
  EventRecorder events;
  events.Listen(RoomEvent::kOnBeginRental)
      .Listen(RoomEvent::kOnCancelRental)
      .Listen(RoomEvent::kOnChangeOwner);
  EXPECT_TRUE(room->IsRentable());
  EXPECT_EQ(room->BeginRental(2, 5000), 1);
  EXPECT_TRUE(room->IsRented());
  EXPECT_FALSE(room->IsRentable());
  EXPECT_EQ(room->GetOwner(), 2);
  EXPECT_EQ(room->rentalTimes, 1);
  EXPECT_EQ(room->GetRent(), 5000);
  const int64_t rentedAt = TruncToLong(clock.GetTimeGone());
  EXPECT_EQ(room->rentalChangeTime, rentedAt) << "whole seconds";
  // The owner changes first, so a listener to the rental event is called after the new owner has
  // been announced.
  EXPECT_EQ(events.Triggers(), (std::vector<String>{u"room.onchangeowner", u"room.onbeginrental"}));
  const auto& begun = events.Last();
  EXPECT_EQ(begun.sender.Object(), room);
  EXPECT_EQ(begun.data->GetString(Value(u"roomGUID")), room->GetGUID());
  EXPECT_EQ(begun.data->GetInt(Value(u"owner")), 2);
  EXPECT_EQ(begun.data->GetInt(Value(u"oldOwner")), 0);

  events.Clear();
  EXPECT_EQ(room->BeginRental(2, 5000), 0) << "already rented so";
  EXPECT_TRUE(events.Events().empty());
  // Another rent makes another rental: it needs no cancelling first and is counted although the
  // owner stays the same.
  EXPECT_EQ(room->BeginRental(2, 6000), 1) << "a new rent";
  EXPECT_EQ(room->rentalTimes, 2);

  clock.SetTimeGone(clock.GetTimeGone() + 100);
  events.Clear();
  EXPECT_EQ(room->CancelRental(), 1);
  EXPECT_FALSE(room->IsRented());
  EXPECT_EQ(room->GetOwner(), 0);
  EXPECT_EQ(room->rent, 6000) << "the last rent stays";
  EXPECT_EQ(room->rentalChangeTime, rentedAt + 100);
  // A cancelled room waits 43200 seconds, twelve hours, counted from the whole second of the
  // cancelling. The clock itself stands 0.75 s later, yet the waiting time is still the full
  // 43200, so that fraction is left out.
  EXPECT_EQ(room->GetRerentalTime(), rentedAt + 100 + 43200);
  EXPECT_EQ(room->GetRerentalWaitingTime(), 43200);
  ASSERT_EQ(events.Count(RoomEvent::kOnCancelRental), 1);
  EXPECT_EQ(events.Last().data->GetInt(Value(u"owner")), 0);
  EXPECT_EQ(events.Last().data->GetInt(Value(u"oldOwner")), 2);
  try {
    room->CancelRental();
    ADD_FAILURE() << "a room that is not rented";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), u"skip cancel rental");
  }

  // A vetoed owner change does not stop the rental: the old owner rents the room.
  EventRecorder veto;
  veto.Veto(RoomEvent::kOnChangeOwner);
  // The twelve hours since the cancelling have not passed and the rental succeeds all the same:
  // BeginRental does not enforce the wait. After the veto the room is rented while its owner is
  // still 0, so neither value may be derived from the other.
  EXPECT_EQ(room->BeginRental(4, 100), 1);
  EXPECT_TRUE(room->IsRented());
  EXPECT_EQ(room->GetOwner(), 0);
}

// The duration depends on the kind, the owner and, for a room of owner 0, on its use as a studio.
// A marshal at a player's draws 1 to 4 and multiplies by 900, which gives 900 to 3600 seconds.
// With bomb and marshal set together the bomb decides: a fixed 1800.
TEST_F(RoomRentalTest, BlocksLastByKindAndOwnerWithTheDrawsOfTheSharedGenerator) {
  using R = TRoomBase;
  struct Case {
    const char* what;
    int32_t state, owner;
    bool studio;
    int32_t low, high, unit;  // RandRange(low, high) x unit; low == high: a fixed time, no draw
  };
  // clang-format off
  const Case cases[] = {
      {"bomb in a free studio",       R::BLOCKEDSTATE_BOMB,       0,  true,  14400, 14400, 1},
      {"bomb in a vendor's room",     R::BLOCKEDSTATE_BOMB,       0,  false, 3600,  3600,  1},
      {"bomb in a player's office",   R::BLOCKEDSTATE_BOMB,       2,  false, 1800,  1800,  1},
      {"bomb in nobody's room",       R::BLOCKEDSTATE_BOMB,       -1, false, 0,     0,     1},
      {"bomb and marshal",            R::BLOCKEDSTATE_BOMB | R::BLOCKEDSTATE_MARSHAL, 3, false, 1800, 1800, 1},
      {"marshal at a player's",       R::BLOCKEDSTATE_MARSHAL,    3,  false, 1,     4,     900},
      {"marshal at the vendor's",     R::BLOCKEDSTATE_MARSHAL,    0,  true,  0,     0,     1},
      {"renovating a free studio",    R::BLOCKEDSTATE_RENOVATION, 0,  true,  3,     6,     3600},
      {"renovating a vendor's room",  R::BLOCKEDSTATE_RENOVATION, 0,  false, 1,     3,     1800},
      {"renovating a player's room",  R::BLOCKEDSTATE_RENOVATION, 1,  false, 1,     2,     600},
      {"renovating nobody's room",    R::BLOCKEDSTATE_RENOVATION, -1, false, 0,     0,     1},
      {"shooting",                    R::BLOCKEDSTATE_SHOOTING,   2,  true,  0,     0,     1},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int32_t seed : {7, 8, 9}) {
      auto room = Room(c.owner);
      room->SetUsableAsStudio(c.studio);
      // The draw the room will make, peeked at by drawing once from the same seed.
      SeedRand(seed);
      const int32_t expected = c.low == c.high ? c.low * c.unit : RandRange(c.low, c.high) * c.unit;
      // Rewinds the generator so that the room makes the very draw peeked at. An additional draw
      // inside the room before this one, or other bounds, would break the match.
      SeedRand(seed);
      EventRecorder events;
      events.Listen(RoomEvent::kOnSetBlocked);
      room->SetBlockedState(c.state);
      ASSERT_EQ(events.Count(RoomEvent::kOnSetBlocked), 1);
      EXPECT_EQ(events.Last().data->GetInt(Value(u"blockTimeInSeconds")), expected);
      EXPECT_EQ(events.Last().data->GetString(Value(u"newBlockedState")), IntToText(c.state));
      // A time of 0 has still sent the event, but leaves the room open and without a state.
      EXPECT_EQ(room->IsBlocked(), expected > 0);
      EXPECT_EQ(room->blockedState, expected > 0 ? c.state : 0);
    }
  }
}

TEST_F(RoomRentalTest, EachKindOfBlockIsAnnouncedAlsoWhenItLastsNoTime) {
  auto vendorRoom = Room(0);
  vendorRoom->roomSignMovedByPlayers = 3;
  vendorRoom->roomSignLastMoveByPlayerID = 4;
  EventRecorder events;
  events.Listen(RoomEvent::kOnSetBlocked)
      .Listen(RoomEvent::kOnBombExplosion)
      .Listen(RoomEvent::kOnMarshalVisit)
      .Listen(RoomEvent::kOnRenovation);
  vendorRoom->SetBlockedState(TRoomBase::BLOCKEDSTATE_MARSHAL);
  EXPECT_EQ(events.Triggers(), (std::vector<String>{u"room.onsetblocked", u"room.onmarshalvisit"}));
  EXPECT_FALSE(vendorRoom->IsBlocked()) << "the marshal visits the vendor without closing the room";
  EXPECT_EQ(events.Last().data->GetString(Value(u"roomGUID")), vendorRoom->GetGUID());

  events.Clear();
  Room(-1)->SetBlockedState(TRoomBase::BLOCKEDSTATE_RENOVATION);
  vendorRoom->SetBlockedState(TRoomBase::BLOCKEDSTATE_BOMB);
  EXPECT_EQ(events.Triggers(), (std::vector<String>{u"room.onsetblocked", u"room.onrenovation",
                                                    u"room.onsetblocked", u"room.onbombexplosion"}));
  EXPECT_EQ(events.Last().data->GetInt(Value(u"roomSignMovedByPlayers")), 3);
  EXPECT_EQ(events.Last().data->GetInt(Value(u"roomSignLastMoveByPlayerID")), 4);
  EXPECT_EQ(events.Last().sender.Object(), vendorRoom);
  events.Clear();
  Room(2)->SetBlockedState(TRoomBase::BLOCKEDSTATE_SHOOTING);
  EXPECT_EQ(events.Triggers(), std::vector<String>{u"room.onsetblocked"}) << "a shooting has no announcement";
}

// The kinds are bits that gather in blockedState: a marshal after a renovation leaves both set. A
// time of 0 clears them all, whatever kind is passed with it, and is announced like any other
// block.
TEST_F(RoomRentalTest, ABlockOfNoTimeLiftsTheWholeBlockAndAnyOtherKicksTheOccupants) {
  auto room = std::make_shared<TRoomBase>();
  room->Init(u"office", {}, 1, 1);
  auto visitor = std::make_shared<TEntity>();
  room->addOccupant(visitor);
  room->SetBlocked(600, TRoomBase::BLOCKEDSTATE_RENOVATION);
  EXPECT_EQ(room->blockedUntilShownInTooltip, 0) << "a renovation keeps its end to itself";
  EXPECT_FALSE(room->HasOccupant()) << "a block sends everyone out";
  EXPECT_EQ(room->blockedUntil, clock.GetTimeGone() + 600);
  room->SetBlocked(300, TRoomBase::BLOCKEDSTATE_MARSHAL);
  EXPECT_EQ(room->blockedState, TRoomBase::BLOCKEDSTATE_RENOVATION | TRoomBase::BLOCKEDSTATE_MARSHAL);
  EXPECT_EQ(room->blockedUntilShownInTooltip, 1);
  EventRecorder events;
  events.Listen(RoomEvent::kOnSetBlocked);
  // addOccupant does not ask about the block, so the visitor can be put back into the room while
  // it is still closed.
  room->addOccupant(visitor);
  room->SetBlocked(0, TRoomBase::BLOCKEDSTATE_SHOOTING);
  EXPECT_EQ(room->blockedState, 0);
  EXPECT_EQ(room->blockedUntilShownInTooltip, 0);
  EXPECT_TRUE(room->HasOccupant()) << "no block, nobody kicked";
  EXPECT_EQ(events.Count(RoomEvent::kOnSetBlocked), 1);
  EXPECT_FALSE(room->IsBlocked());
}

TEST_F(RoomRentalTest, ABlockEndsOnceItsTimeHasPassed) {
  auto room = Room(2);
  EXPECT_EQ(room->GetBlockedTime(), -1) << "not blocked";
  room->SetBlocked(90, TRoomBase::BLOCKEDSTATE_MARSHAL);
  // The end gets a fraction to show that the remaining 90.7 seconds are cut to 90, not rounded to
  // 91.
  room->blockedUntil = clock.GetTimeGone() + 90.7;
  EXPECT_EQ(room->GetBlockedTime(), 90);
  clock.SetTimeGone(room->blockedUntil);
  EXPECT_TRUE(room->IsBlocked()) << "still the last moment";
  EXPECT_EQ(room->GetBlockedTime(), 0);
  clock.SetTimeGone(room->blockedUntil + 1);
  // Asking is what lifts the block: no update runs here, and IsBlocked clears blockedState once
  // the end has passed. The field is therefore current only after this call.
  EXPECT_FALSE(room->IsBlocked());
  EXPECT_EQ(room->blockedState, 0);
  EXPECT_EQ(room->GetBlockedTime(), -1);
}

TEST_F(RoomRentalTest, APlacedBombGoesOffOnceJustAfterFiveMinutes) {
  auto room = Room(2);
  EventRecorder events;
  events.Listen(RoomEvent::kOnBombExplosion);
  room->CheckForBomb();
  EXPECT_EQ(events.Count(RoomEvent::kOnBombExplosion), 0) << "no bomb";
  room->PlaceBomb();
  const double placed = clock.GetTimeGone();
  EXPECT_EQ(room->bombPlacedTime, placed);
  clock.SetTimeGone(placed + 300);
  room->CheckForBomb();
  EXPECT_EQ(events.Count(RoomEvent::kOnBombExplosion), 0) << "exactly five minutes";
  // The fuse runs on the world clock, but the time of the explosion is taken from the real one.
  // Both are moved separately here, so a mix-up of the two would show.
  AdvanceMs(4321);
  clock.SetTimeGone(placed + 300.01);
  room->CheckForBomb();
  // The second check finds bombPlacedTime back at -1 and does nothing.
  room->CheckForBomb();
  EXPECT_EQ(events.Count(RoomEvent::kOnBombExplosion), 1);
  EXPECT_EQ(room->bombPlacedTime, -1);
  EXPECT_EQ(room->bombExplosionTime, 4321) << "real milliseconds";
  EXPECT_TRUE(room->IsBlocked());
  EXPECT_EQ(room->GetBlockedTime(), 1800);

  // A bomb placed while the room lies in ruins waits.
  room->PlaceBomb();
  // 301 seconds exceed the fuse but not the 1800 of the block, so it is the block that holds this
  // bomb back. Its bombPlacedTime stays set, which keeps the bomb for later.
  clock.SetTimeGone(clock.GetTimeGone() + 301);
  room->CheckForBomb();
  EXPECT_EQ(events.Count(RoomEvent::kOnBombExplosion), 1);
  EXPECT_GE(room->bombPlacedTime, 0);
}
