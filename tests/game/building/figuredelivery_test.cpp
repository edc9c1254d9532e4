/*
 * Plays whole delivery jobs in a simulated building, frame by frame, for couriers, terrorists and
 * the marshal. A figure with a job first goes to the room board, then to the room where the sign
 * of its intended room hangs, and so ends up elsewhere when signs were swapped. World time decides
 * when a queued job starts, and building time spaces the attempts to enter a blocked room. Most
 * outcomes are read from log lines, whose wording is therefore part of what is tested.
 */
#include "game/building/figuredelivery.h"

#include <gtest/gtest.h>

#include "Qelt/gfx/registryspriteloader.h"
#include "elevatortest.h"
#include "game/base/gamemodifier.h"
#include "game/base/playerbase.h"
#include "game/base/worldtime.h"
#include "game/building/buildingevents.h"
#include "game/content/programmelicencecollection.h"
#include "game/programming/playerprogrammecollection.h"
#include "game/programming/programme.h"
#include "game/programming/programmeplan.h"
#include "roomboardtest.h"
#include "support/eventrecorder.h"

namespace {

// The building's ground floor: the room board's room in slot 1, rooms A and B in slots 2 and 3,
// all owned by 0, and their signs on the board; the figures walk without the elevator.
class DeliveryTest : public RoomBoardFixture<ElevatorTest> {
 protected:
  // The rooms and their doors must exist before the board is initialised, as the signs are made
  // from them. The world time of 1000 is the base for the start times that the tests expect.
  DeliveryTest() {
    InitModuleFigureDelivery();
    boardRoom = AddRoomWithDoor(u"roomboard", 0, 1, 0);
    roomA = AddRoomWithDoor(u"movieagency", 0, 2, 0);
    roomB = AddRoomWithDoor(u"supermarket", 0, 3, 0);
    GetRoomBoard().Initialize();
    GetWorldTime().SetTimeGone(1000);
  }

  template <class Figure>
  std::shared_ptr<Figure> Make(StringView name) {
    auto figure = std::make_shared<Figure>();
    figure->Create(name, figureSprite, -200, 0, 90);
    return figure;
  }
  // Frames until the figure's open job is over.
  int UntilDone(const std::shared_ptr<TFigureDeliveryBoy>& figure, int limit = 6000) {
    // The flag alone is not enough, since it is already set on entering the room; the figure still
    // has to walk home. Callers require a result above 0, which tells success from reaching the
    // limit.
    return FramesUntil([&] { return figure->deliveryDone == 1 && figure->IsOffscreen(); }, limit);
  }

  std::shared_ptr<TRoom> boardRoom, roomA, roomB;
};

}  // namespace

TEST_F(DeliveryTest, AFigureSentToARoomWhoseSignWasSwappedEntersTheOtherRoom) {
  // Hangs A's sign over B's door and the reverse. The 2 is the player who is recorded as having
  // moved them.
  GetRoomBoard().SwitchSigns(SignOf(roomA), SignOf(roomB), 2, false);
  auto terrorist = Make<TFigureTerrorist>(u"terrorist1");
  terrorist->AddDeliverToRoom(roomA, -1);
  ASSERT_GT(FramesUntil([&] { return terrorist->GetInRoom() == boardRoom; }), 0) << "first to the board";
  EXPECT_TRUE(Logged(u"terrorist1 delivers to next scheduled room: movieagency."));
  EXPECT_TRUE(Logged(u"terrorist1 is sent to roomboard"));
  // Also waits for the room change to end, so that the checks below see the figure after it has
  // fully entered.
  ASSERT_GT(FramesUntil([&] { return terrorist->GetInRoom() == roomB && !terrorist->IsChangingRoom(); }), 0);
  EXPECT_TRUE(Logged(u"terrorist1 is sent to room supermarket (intended room: movieagency)"));
  // The intended room stays A although the figure stands in B, so code that asks for the goal of a
  // job must choose between the two.
  EXPECT_EQ(terrorist->GetIntentedDeliverToRoom(), roomA);
  EXPECT_EQ(terrorist->deliveryDone, 1) << "entering the room read from the board completes the job";
  // A negative time means that no bomb was placed. The bomb follows some frames after entering,
  // hence the separate wait.
  ASSERT_GT(FramesUntil([&] { return roomB->bombPlacedTime >= 0; }), 0);
  EXPECT_LT(roomA->bombPlacedTime, 0);
  EXPECT_EQ(terrorist->GetDeliverToRoom(), nullptr);
  ASSERT_GT(FramesUntil([&] { return terrorist->IsOffscreen() && terrorist->IsIdling(); }), 0);
  // Moves world time one second past the delay. This is done after the terrorist has left, and the
  // check is called by hand so that the test does not depend on when the room is updated.
  GetWorldTime().SetTimeGone(GetWorldTime().GetTimeGone() + TRoomBase::BOMB_DELAY + 1);
  roomB->CheckForBomb();
  EXPECT_GE(roomB->bombExplosionTime, 0) << "the bomb goes off in B";
  EXPECT_EQ(roomB->roomSignMovedByPlayers, 2) << "B's record names the player who moved the signs";
}

TEST_F(DeliveryTest, ARoomBlockedForLessThan600SecondsIsTriedAgainUntilTheCountPassesTheMaximum) {
  // 500 seconds lie below the limit of 600, so the block is treated as temporary and the figure
  // keeps trying.
  roomA->SetBlocked(500, TRoomBase::BLOCKEDSTATE_RENOVATION);
  auto boy = Make<TFigureDeliveryBoy>(u"boy");
  boy->AddDeliverToRoom(roomA, -1);
  std::vector<double> failures;  // building seconds at each failed entry
  int32_t count = 0;
  const int frames = FramesUntil([&] {
    // The count is compared in each frame, so a rise marks the frame of a failed attempt and gives
    // its time.
    if (boy->enterRoomTryCount > count) failures.push_back(clock.GetTimeGone());
    count = boy->enterRoomTryCount;
    return boy->deliveryDone == 1;
  });
  ASSERT_GT(frames, 0);
  // Attempts 1 to 3 do not exceed the maximum of 3 and lead to another try; the fourth does and
  // ends the job.
  ASSERT_EQ(failures.size(), 4u) << "the fourth failure passes the maximum of 3";
  for (std::size_t i = 1; i < failures.size(); ++i) {
    // At least 5 building seconds lie between two attempts; the upper bound leaves room for the
    // walk to the door and the frame steps.
    EXPECT_GE(failures[i] - failures[i - 1], 5.0) << i;
    EXPECT_LE(failures[i] - failures[i - 1], 8.0) << i;
  }
  EXPECT_EQ(LinesWith(u"boy is trying again to enter"), 0) << "the board was visited already";
  EXPECT_EQ(LinesWith(u"boy cannot enter a room, Aborting the job, going home."), 1);
  EXPECT_EQ(TFigureTerrorist().enterRoomTryCountMax, 15);
  EXPECT_EQ(TFigureMarshal().enterRoomTryCountMax, 15);
}

TEST_F(DeliveryTest, ALockedRoomOrABlockBeyond600SecondsEndsTheJobAtOnce) {
  struct Case {
    const char* label;
    int32_t playerID;
    int32_t roomOwner;
    int32_t blockSeconds;
    const char16_t* line;
  };
  // clang-format off
  const Case cases[] = {
      {"locked",  1, 2,   0, u"Delivery failed: room locked. courier is returning back home."},
      {"blocked", 0, 0, 700, u"Delivery failed: room blocked for longer than 600s. courier is returning back home."},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Owner 2 locks the room for player 1's courier. In the second case the owner is 0 and only
    // the block of 700 seconds stands in the way.
    roomA->owner = c.roomOwner;
    if (c.blockSeconds > 0) roomA->SetBlocked(c.blockSeconds, TRoomBase::BLOCKEDSTATE_RENOVATION);
    auto boy = Make<TFigureDeliveryBoy>(u"courier");
    boy->playerID = c.playerID;  // a figure of no player holds every key
    boy->AddDeliverToRoom(roomA, -1);
    ASSERT_GT(UntilDone(boy), 0) << c.label;
    // A count of 0 shows that the job ended without the retries a short block would cause.
    EXPECT_EQ(boy->enterRoomTryCount, 0) << c.label;
    EXPECT_EQ(LinesWith(c.line), 1) << c.label;
    EXPECT_EQ(boy->GetDeliverToRoom(), nullptr) << c.label << ": the next queued job may start";
    // The room is shared by the cases, so the block must go before the next one, and the finished
    // courier leaves the collection so that it is no longer updated.
    roomA->SetUnblocked();
    GetFigureCollection().Remove(boy);
  }
}

TEST_F(DeliveryTest, QueuedJobsStartWhenTheirWorldTimeHasPassed) {
  auto boy = Make<TFigureDeliveryBoy>(u"boy");
  // The time is absolute: 1000 + 60 = 1060. Five frames do not get there, while the jump of 61
  // seconds does.
  boy->AddDeliverToRoom(roomA, static_cast<int64_t>(GetWorldTime().GetTimeGone()) + 60);
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_FALSE(boy->HasToDeliver()) << "not yet";
  GetWorldTime().SetTimeGone(GetWorldTime().GetTimeGone() + 61);
  Frame();
  EXPECT_TRUE(boy->HasToDeliver());
  // A job leaves the queue at the moment it starts, so an open job is not listed there.
  EXPECT_TRUE(boy->scheduledDeliverRooms.empty());

  auto other = Make<TFigureDeliveryBoy>(u"other");
  other->AddDeliverToRoom(roomB, -1);
  Frame();
  EXPECT_TRUE(other->HasToDeliver()) << "an undelayed job starts with the next update";
}

TEST_F(DeliveryTest, ANewJobPutsTheOpenOneBackInFront) {
  auto boy = Make<TFigureDeliveryBoy>(u"boy");
  // This queued job shows where the interrupted one lands. Sending to A finds no open job and
  // leaves the queue alone; sending to B then puts A in front, giving A, board room.
  boy->AddDeliverToRoom(boardRoom, 5);
  boy->SetDeliverToRoom(roomA, false);
  boy->SetDeliverToRoom(roomB, false);
  ASSERT_EQ(boy->scheduledDeliverRooms.size(), 2u);
  EXPECT_EQ(boy->scheduledDeliverRooms[0].lock(), roomA);
  // The job put back has no delay and can resume as soon as the open one is over.
  EXPECT_EQ(boy->scheduledDeliverTime[0], -1);
  EXPECT_EQ(boy->GetDeliverToRoom(), roomB);
  boy->SetDeliverToRoom(roomA, true);
  EXPECT_EQ(boy->scheduledDeliverRooms.size(), 2u) << "keepCurrent drops nothing into the queue";
}

TEST_F(DeliveryTest, SendFigureToRoomQueuesFromTheModifiersDataWithTheParamsDelay) {
  auto boy = Make<TFigureDeliveryBoy>(u"boy");
  auto modifier = std::make_shared<TGameModifierBase>();
  EXPECT_EQ(TFigureDeliveryBoy::SendFigureToRoom(modifier, nullptr), 0) << "no figure, no room";
  modifier->GetData()->Add(u"figure", Value(boy));
  EXPECT_EQ(TFigureDeliveryBoy::SendFigureToRoom(modifier, nullptr), 0) << "no room";
  modifier->GetData()->Add(u"room", Value(roomA));
  modifier->GetData()->AddNumber(u"delayTime", 30);
  // Without params the modifier's own delay counts: 1000 + 30 = 1030.
  EXPECT_EQ(TFigureDeliveryBoy::SendFigureToRoom(modifier, nullptr), 1);
  auto params = TData::Create();
  params->AddNumber(u"delayTime", 120);
  EXPECT_EQ(TFigureDeliveryBoy::SendFigureToRoom(modifier, params), 1);
  // The delay in the params wins even when it is 0. It then means an immediate start, stored as
  // -1, and does not fall back to the modifier's 30.
  params->AddNumber(u"delayTime", 0);
  EXPECT_EQ(TFigureDeliveryBoy::SendFigureToRoom(modifier, params), 1);
  EXPECT_EQ(boy->scheduledDeliverTime, (std::vector<int64_t>{1030, 1120, -1}));
}

TEST_F(DeliveryTest, JobsThatCannotReachARoomEndWithOneLine) {
  struct Case {
    const char* label;
    // Prepares the board or the rooms for the case and returns the room to deliver to. It runs
    // inside the loop, after the previous case was undone.
    std::function<std::shared_ptr<TRoomBase>(DeliveryTest&)> setUp;
    const char16_t* line;
  };
  const Case cases[] = {
      {"sign over an empty place",
       [](DeliveryTest&) {
         // Moves the movie agency's sign from slot 2 to slot 4 on the same floor, where this
         // fixture has no room.
         GetRoomBoard().SwitchSignPositions(2, 0, 4, 0, 1, false);
         return std::static_pointer_cast<TRoomBase>(TRoomCollection::GetFirstByDetails(u"movieagency", 0));
       },
       u"courier cannot send to a room, sign of target over empty room slot (intended room: movieagency)"},
      {"room without sign",
       [](DeliveryTest&) { return std::static_pointer_cast<TRoomBase>(AddRoom(u"attic", 0)); },
       u"courier cannot send to a room, sign of target over empty room slot (intended room: attic)"},
  };
  for (const Case& c : cases) {
    auto boy = Make<TFigureDeliveryBoy>(u"courier");
    boy->AddDeliverToRoom(c.setUp(*this), -1);
    ASSERT_GT(UntilDone(boy), 0) << c.label;
    EXPECT_EQ(LinesWith(c.line), 1) << c.label;
    GetFigureCollection().Remove(boy);
    // Undoes the moved sign, which would otherwise still hang over the empty slot in the next
    // case.
    GetRoomBoard().ResetPositions();
  }
}

TEST_F(DeliveryTest, WithoutARoomBoardDoorTheJobEndsOnce) {
  // The board's room still exists, but without a door the figure has no way to reach it.
  GetRoomDoorCollection().Remove(GetRoomDoorCollection().GetFirstByRoomID(boardRoom->GetID()));
  auto boy = Make<TFigureDeliveryBoy>(u"boy");
  boy->AddDeliverToRoom(roomA, -1);
  // Enough frames for a repeated attempt to show up: exactly one line proves that the job is given
  // up and not started again in each update.
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(boy->deliveryDone, 1);
  EXPECT_EQ(LinesWith(u"boy is sent to roomboard"), 0);
  EXPECT_EQ(LinesWith(u"boy cannot find the roomboard"), 1);
}

TEST_F(DeliveryTest, TheTerroristGreetsByFloorAndSharesOnlyFakeRooms) {
  auto terrorist = Make<TFigureTerrorist>(u"terrorist");
  EXPECT_EQ(terrorist->GetGreetingTypeForFigure(nullptr), 0) << "even floor";
  auto fake = AddRoom(u"fake", 0);
  // Being fake is what opens the room to others for the terrorist. The marshal refuses the same
  // room, so the exception is not shared by all delivery figures.
  fake->SetFake(true);
  EXPECT_TRUE(terrorist->IsAcceptingEntityInSameRoom(nullptr, fake));
  auto marshal = Make<TFigureMarshal>(u"marshal");
  EXPECT_FALSE(marshal->IsAcceptingEntityInSameRoom(nullptr, fake));
}

// ---- the marshal -----------------------------------------------------------------------------

namespace {

// Players 1 and 2 with an archive each on the ground floor (slots 2 and 3 become theirs), and
// licences in the licence collection.
class MarshalTest : public DeliveryTest {
 protected:
  // The board is initialised a second time because the archives were added after the base fixture
  // had set up its signs.
  MarshalTest() {
    InitModulePlayerProgrammeCollection();
    AddPlayer(1, u"Ann", u"One");
    AddPlayer(2, u"Bob", u"Two");
    archive1 = AddRoomWithDoor(u"archive", 1, 4, 0);
    archive2 = AddRoom(u"archive", 2);
    AddDoor(archive2, 4, 1);
    GetRoomBoard().Initialize();
  }
  // Writes the owner straight into the licence without adding it to a player's programme
  // collection. A licence can thus name a player as owner while no collection holds it, which the
  // confiscation tests rely on.
  static ProgrammeLicencePtr Licence(int32_t owner, int32_t type = ZVRProgrammeLicenceType::SINGLE) {
    auto licence = std::make_shared<TProgrammeLicence>();
    licence->licenceType = type;
    licence->SetData(std::make_shared<TProgrammeData>());
    licence->owner = owner;
    GetProgrammeLicenceCollection().AddAutomatic(licence, true);
    return licence;
  }

  std::shared_ptr<TRoom> archive1, archive2;
};

}  // namespace

TEST_F(MarshalTest, ConfiscationJobsQueueTheSeriesOfAnEpisodeForPlayersOnly) {
  auto marshal = Make<TFigureMarshal>(u"marshal");
  auto series = Licence(2, ZVRProgrammeLicenceType::SERIES);
  auto episode = Licence(2, ZVRProgrammeLicenceType::EPISODE);
  // The episode refers to its series by GUID, and the job is stored for the series: a single
  // episode cannot be confiscated on its own.
  episode->parentLicenceGUID = series->GetGUID();
  // With -1 as the player, the owner is taken from the licence.
  EXPECT_EQ(marshal->AddConfiscationJob(episode->GetGUID(), -1), 1);
  EXPECT_EQ(marshal->GetConfiscateProgrammeLicenceGUID(), series->GetGUID());
  EXPECT_EQ(marshal->GetConfiscateProgrammeLicenceFromOwner(), 2) << "the licence's owner";
  EXPECT_EQ(marshal->AddConfiscationJob(Licence(0)->GetGUID(), -1), 0) << "the vendor is no player";
  EXPECT_EQ(marshal->AddConfiscationJob(u"nothing", 1), 0);
  EXPECT_TRUE(Logged(u"invalid licence nothing"));

  auto data = TData::Create();
  data->Add(u"figure", Value(marshal));
  EXPECT_EQ(TFigureMarshal::CreateConfiscationJob(data, nullptr), 0);
  EXPECT_EQ(marshal->confiscateProgammeLicenceGUID.size(), 1u) << "no GUID, no job";
  data->Add(u"confiscateProgrammeLicenceGUID", Licence(1)->GetGUID());
  TFigureMarshal::CreateConfiscationJob(data, nullptr);
  // GUIDs and owners are two parallel lists, where equal indexes form one job. They must grow and
  // shrink together; removing the current job takes the front of both, so owner 1 follows owner 2.
  EXPECT_EQ(marshal->confiscateProgammeLicenceFromOwner, (std::vector<int32_t>{2, 1}));
  marshal->RemoveCurrentConfiscationJob();
  EXPECT_EQ(marshal->GetConfiscateProgrammeLicenceFromOwner(), 1);
  marshal->RemoveCurrentConfiscationJob();
  EXPECT_FALSE(marshal->HasNextConfiscationJob());
  // With no job left, the getters answer with an empty GUID and -1 instead of reading from an
  // empty list.
  EXPECT_EQ(marshal->GetConfiscateProgrammeLicenceGUID(), u"");
  EXPECT_EQ(marshal->GetConfiscateProgrammeLicenceFromOwner(), -1);
}

// The base name is what the variants ".letter" and ".box" are attached to. A dot in first place
// does not count as the end, or ".a" would give an empty name.
TEST_F(MarshalTest, TheBaseSpriteNameEndsAtTheFirstDot) {
  auto marshal = Make<TFigureMarshal>(u"marshal");
  // clang-format off
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"a.b.c", u"a"}, {u".a", u".a"}, {u"a", u"a"}};
  // clang-format on
  for (const auto& [name, base] : cases) {
    marshal->sprite = MakeSprite(name, 18, 40);
    EXPECT_EQ(marshal->GetBaseSpriteName(), base) << ToUtf8(name);
  }
}

TEST_F(MarshalTest, ASwappedSignLeadsTheMarshalIntoAnotherPlayersArchiveWhereHeConfiscates) {
  // All three variants must be registered under their names, since the marshal changes his sprite
  // by looking them up during the job.
  for (const char16_t* name : {u"figure_marshal", u"figure_marshal.letter", u"figure_marshal.box"})
    GetRegistry()->Set(name, Value(MakeSprite(name, 18 * 11, 40, 11)));
  auto collection2 = std::make_shared<TPlayerProgrammeCollection>()->Create(2);
  ASSERT_TRUE(collection2);
  auto held = Licence(-1);
  ASSERT_EQ(collection2->AddProgrammeLicence(held, false), 1);
  auto wanted = Licence(1);  // player 1's licence: player 2 does not hold it
  // Planned tomorrow in player 2's plan: the confiscation takes it out of the plan too.
  auto plan2 = std::make_shared<TPlayerProgrammePlan>()->Create(2);
  // A broadcast planned for the next day cannot have started while the job runs, so its removal
  // comes from the confiscation.
  const int32_t tomorrow = GetWorldTime().GetDay() + 1;
  auto planned = TProgramme::Create(held);
  ASSERT_TRUE(planned);
  ASSERT_EQ(plan2->AddObject(planned, ZVRBroadcastMaterialType::PROGRAMME, tomorrow, 10, true), 1);
  // The marshal is sent to player 1's archive, but its sign now hangs at player 2's door, and that
  // is where he confiscates.
  GetRoomBoard().SwitchSigns(SignOf(archive1), SignOf(archive2), 2, false);
  EventRecorder events;
  events.Listen(PublicAuthoritiesEvent::kOnConfiscateProgrammeLicence);
  auto marshal = Make<TFigureMarshal>(u"marshal");
  marshal->sprite = GetSpriteFromRegistry(u"figure_marshal");
  ASSERT_EQ(marshal->AddConfiscationJob(wanted->GetGUID(), 1), 1);
  ASSERT_GT(FramesUntil([&] { return marshal->HasToDeliver(); }), 0);
  // He carries the letter on the way to the archive and the box once he has confiscated something.
  EXPECT_EQ(marshal->sprite->GetName(), u"figure_marshal.letter");
  ASSERT_GT(FramesUntil([&] { return !marshal->HasNextConfiscationJob(); }, 9000), 0);
  EXPECT_TRUE(Logged(u"marshal is sent to room archive #2 (intended room: archive #1)"));
  EXPECT_EQ(collection2->GetProgrammeLicenceByGUID(held->GetGUID()), nullptr)
      << "a random licence of player 2";
  EXPECT_EQ(plan2->GetProgramme(tomorrow, 10), nullptr) << "its planned broadcast is gone";
  ASSERT_EQ(events.Events().size(), 1u);
  const auto& event = events.Events().front();
  // The event names both licences: the one he was sent for and the one he took. They differ here
  // because player 2 does not hold the wanted one, so a random licence of his is taken instead.
  EXPECT_EQ(event.data->GetString(u"targetProgrammeGUID"), wanted->GetGUID());
  EXPECT_EQ(event.data->GetString(u"confiscatedProgrammeGUID"), held->GetGUID());
  // The receiver is the player who lost the licence, not the one the job was aimed at.
  EXPECT_EQ(event.receiver.As<TPlayerBase>(), GetPlayerBase(2));
  EXPECT_TRUE(event.sender.IsNull());
  EXPECT_EQ(marshal->sprite->GetName(), u"figure_marshal.box");
}
