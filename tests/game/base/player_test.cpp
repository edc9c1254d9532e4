/*
 * Exercises players, the collection that holds them, and the relays that turn a figure's events
 * into player events, calls on a computer player and room tooltips. The tests place players in the
 * collection, act on them directly or fire a figure event, then read the effects from the records
 * of the fake world, the fake computer player, the console or the event recorder. Collections,
 * links and the event bus are shared state reached through accessors, so the order in which
 * accessors, Initialize and the setup of players run is part of what is tested. The relays need
 * the player collection to be initialized before an event is fired, and the player to be placed
 * after that, because Initialize empties the collection.
 */
#include <functional>

#include "Qelt/core/time.h"
#include "Qelt/gfx/functions.h"
#include "Qelt/gfx/spritepack.h"
#include "Qelt/platform/sharedstate.h"
#include "game/base/baseevents.h"
#include "playertest.h"

namespace {

using Genre = ZVRNewsGenre;

// Adds nothing to its base; it gives these tests their own suite name and serves as the base of
// RelayTest.
class TPlayerTest : public PlayerTest {};

// The collection ----------------------------------------------------------------------------------

TEST_F(TPlayerTest, ThePlayerAccessorTakesOverABaseCollectionMadeBefore) {
  // Calling the base accessor first creates a plain collection. The entries and the active id
  // written into it must still be there after the player accessor has put its own kind of
  // collection in its place.
  TPlayerBaseCollection& before = GetPlayerBaseCollection();
  auto player = std::make_shared<TPlayer>();
  auto base = std::make_shared<TPlayerBase>();
  before.Set(2, player);
  // Entry 3 is deliberately no TPlayer, so the checks below can tell a raw entry from one the
  // player collection accepts.
  before.Set(3, base);
  before.playerID = 2;
  ASSERT_EQ(dynamic_cast<TPlayerCollection*>(&before), nullptr);

  // The old object was shown to be no TPlayerCollection, so this must be another object. From here
  // on the test reads through players and leaves before alone.
  TPlayerCollection& players = GetPlayerCollection();
  EXPECT_EQ(&GetPlayerBaseCollection(), &players);
  EXPECT_EQ(&GetPlayerCollection(), &players);
  EXPECT_EQ(players.playerID, 2);
  // -1 stands for the active player, so this finds player 2 only if playerID was taken over
  // together with the entries.
  EXPECT_EQ(GetPlayer(-1), player);
  EXPECT_EQ(GetPlayerBase(2), player);
  // Get is the collection's own: entries that are no TPlayer are not found.
  EXPECT_EQ(players.players[2], base);
  EXPECT_EQ(GetPlayerBase(3), nullptr);
  EXPECT_FALSE(players.IsPlayer(3));
  // The qualified call bypasses the override and runs the base version, which accepts an entry of
  // either type. Entry 3 therefore exists here while the override denies it.
  EXPECT_TRUE(players.TPlayerBaseCollection::IsPlayer(3));
}

TEST_F(TPlayerTest, ThePlayerAccessorFirstServesBothAccessors) {
  // The opposite order of the test above: with the player accessor first there is nothing to take
  // over, and the base accessor must hand out the same object instead of making a plain one.
  TPlayerCollection& players = GetPlayerCollection();
  EXPECT_EQ(&GetPlayerBaseCollection(), &players);
  // The count is the length of the array, entries 0 to 3, and not the number of players; nobody
  // has been placed yet.
  EXPECT_EQ(players.GetCount(), 4);
  EXPECT_EQ(GetPlayer(-1), nullptr);
}

TEST_F(TPlayerTest, PlayersAreFoundByTheirFigure) {
  const auto one = AddPlayer(1), three = AddPlayer(3);
  EXPECT_EQ(GetPlayerCollection().GetByFigure(three->Figure), three);
  // A newly made figure with player number 3 is not the object player 3 holds. The search goes by
  // identity, not by the number the figure carries.
  EXPECT_EQ(GetPlayerCollection().GetByFigure(FakeFigure(3)), nullptr);
  EXPECT_EQ(GetPlayerCollection().GetByFigure(nullptr), nullptr);
}

TEST_F(TPlayerTest, TheCollectionsControlQueriesAskForAPlayerFirst) {
  using P = TPlayerBase;
  // One row gives the answers expected of the collection for player 1 under one control type. The
  // human and localHuman columns differ in the inactive row alone.
  struct Case {
    int32_t type;
    bool human, localHuman, remoteHuman, remoteAI, localAI;
  };
  // Player 1 is active. The collection's IsLocalHuman is true for an inactive player too.
  // clang-format off
  const Case cases[] = {
      {P::PLAYERTYPE_LOCAL_HUMAN,  true,  true,  false, false, false},
      {P::PLAYERTYPE_LOCAL_AI,     false, false, false, false, true},
      {P::PLAYERTYPE_REMOTE_HUMAN, true,  true,  true,  false, false},
      {P::PLAYERTYPE_REMOTE_AI,    false, false, false, true,  false},
      {P::PLAYERTYPE_INACTIVE,     false, true,  false, false, false},
  };
  // clang-format on
  const TPlayerCollection& players = GetPlayerCollection();
  auto player = AddPlayer(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type);
    player->SetPlayerType(c.type);
    EXPECT_EQ(players.IsHuman(1), c.human);
    EXPECT_EQ(players.IsLocalHuman(1), c.localHuman);
    EXPECT_EQ(players.IsRemoteHuman(1), c.remoteHuman);
    EXPECT_EQ(players.IsRemoteAI(1), c.remoteAI);
    EXPECT_EQ(players.IsLocalAI(1), c.localAI);
  }
  // Player 2 is placed but not active, 4 lies behind the last entry, and 0 holds nobody. Player 1
  // is still active with the inactive type from the last row, for which IsLocalHuman(1) was true;
  // a false for -1 therefore shows that IsLocalHuman does not read -1 as the active player, as
  // GetPlayer does.
  AddPlayer(2);
  for (int32_t id : {2, 4, 0, -1}) {
    EXPECT_FALSE(players.IsLocalHuman(id)) << id;
    EXPECT_FALSE(players.IsLocalAI(id)) << id;
  }
  EXPECT_FALSE(players.IsHuman(2)) << "a local human type, but not the active player";
  EXPECT_FALSE(players.IsHuman(4));
}

// The relays --------------------------------------------------------------------------------------

enum class Sender { Player2, Player4, PlayerlessFigure, NoWalkingFigure };
// Table values for the receiver of a figure event; ReceiverObject turns them into the fixture's
// objects when a case runs.
enum class Receiver { None, Room, DoorToRoom, DoorToNowhere, Target };

// Sets up one active player, number 2, with a walking figure, a fake computer player and one room,
// and records the five player events that the relays can raise. The helpers turn table values into
// event objects and recorded events into short texts that can be compared.
class RelayTest : public TPlayerTest {
 protected:
  RelayTest() {
    // Initialize installs the relays, but it also empties the collection and sets the active id
    // back. It has to come before the next two statements, or their work would be lost.
    GetPlayerCollection().Initialize();
    // A player of the local human type counts as human only while active, so the human cases
    // depend on this id matching the player placed below.
    GetPlayerCollection().playerID = 2;
    player = AddPlayer(2);
    player->playerAI = ai;
    // The recorder hears just the player events named here. The figure events that the tests fire
    // are not among them, so whatever is recorded was raised by a relay.
    events.Listen(PlayerEvent::kOnReachTarget)
        .Listen(PlayerEvent::kOnReachRoom)
        .Listen(PlayerEvent::kOnLeaveRoom)
        .Listen(PlayerEvent::kOnBeginEnterRoom)
        .Listen(PlayerEvent::kOnEnterRoom);
  }

  // Builds the sender when a case runs. Only Player2 yields the very figure held by the placed
  // player; the others are new objects that should lead to no player.
  ObjectPtr SenderObject(Sender sender) const {
    switch (sender) {
      case Sender::Player2:
        return player->Figure;
      case Sender::Player4:
        return FakeFigure(4);
      case Sender::PlayerlessFigure:
        // Number 0 belongs to no player, as the collection stores nothing under ids below 1.
        return FakeFigure(0);
      case Sender::NoWalkingFigure:
        // A plain sprite entity can stand in a player's Figure field but is no walking figure, so
        // no player number can be read from it.
        return std::make_shared<TSpriteEntity>();
    }
    // The enumerators have all returned above; this covers a value outside them and gives the
    // function a result on every path.
    return nullptr;
  }
  ObjectPtr ReceiverObject(Receiver receiver) {
    switch (receiver) {
      case Receiver::None:
        return nullptr;
      case Receiver::Room:
        return room;
      case Receiver::DoorToRoom:
        return FakeWorld::DoorTo(room->id);
      case Receiver::DoorToNowhere:
        // The offset leads away from the fixture's single room, so looking up the door's room id
        // finds nothing.
        return FakeWorld::DoorTo(room->id + 1000);
      case Receiver::Target:
        return target;
    }
    return nullptr;
  }
  // The player events as "trigger>room name" ("" without a room), sender checked.
  std::vector<String> PlayerEvents() const {
    // Checks the sender of each event while building the list, so a wrong sender fails in
    // whichever test calls this.
    std::vector<String> out;
    for (const auto& event : events.Events()) {
      EXPECT_EQ(event.sender.As<TPlayer>(), player) << ToUtf8(event.trigger);
      // A receiver that is no room gives null here and reads the same as a missing one.
      // "player.onreachtarget>" therefore does not tell whether the receiver was a door, another
      // target or nothing.
      const auto receiver = event.receiver.As<TFakeRoom>();
      out.push_back(event.trigger + u">" + (receiver ? receiver->name : String()));
    }
    return out;
  }
  // "#" in the expected hook calls and tooltips stands for the room's id.
  std::vector<String> Expand(std::vector<String> calls) const {
    // The room's id is known only at run time, so the tables cannot spell it out. With an id of 5,
    // "OnReachRoom(#)" becomes "OnReachRoom(5)". The vector is taken by value, so the table itself
    // stays as written.
    for (String& call : calls) call = ReplaceAll(call, u"#", IntToText(room->id));
    return calls;
  }

  std::shared_ptr<TPlayer> player;
  std::shared_ptr<TFakeAi> ai = std::make_shared<TFakeAi>();
  // Initialized before the constructor body runs, from the world of the base fixture, which is
  // complete by then.
  std::shared_ptr<TFakeRoom> room = world.AddRoom(u"news");
  std::shared_ptr<TFakeTarget> target = std::make_shared<TFakeTarget>();
};

// Fires one figure event per case and compares three separate records: player events, hook calls
// and tooltips. The lists must match completely, so an unexpected extra call fails a case just as
// a missing one does.
TEST_F(RelayTest, FigureEventsBecomePlayerEventsComputerHooksAndTooltips) {
  struct Case {
    const char* label;
    StringView trigger;
    Sender sender;
    Receiver receiver;
    int32_t playerType;
    std::vector<std::pair<const char16_t*, const char16_t*>> data;  // "room" and "door" are objects
    // Listed in the order raised. Reaching a door to a room gives the target event first and then
    // the room event; a failed entry gives no player event at all.
    std::vector<String> playerEvents;
    // Expected for computer players only. The second argument of OnBeginEnterRoom carries the
    // outcome: 1 when entering begins, -32 for a room in use, -16 for a blocked one and -4 for a
    // locked one. Leaving without a room still calls its hook with 0, whereas beginning to enter
    // without a room calls none.
    std::vector<String> hooks;
    // Expected only when a human fails to enter; a computer player gets the hook call instead. The
    // two entries with "@#" belong to the cases whose data holds a door.
    std::vector<String> tooltips;
  };
  constexpr int32_t human = TPlayerBase::PLAYERTYPE_LOCAL_HUMAN, computer = TPlayerBase::PLAYERTYPE_LOCAL_AI;
  // Near pairs isolate one condition at a time: the same door reached by a computer and by a
  // human, the same failure for both, or the same event with and without a room. "InUse" against
  // "inuse" shows that the reason is compared with its case.
  const Case cases[] = {
      {"a figure of no player",
       FigureEvent::kOnReachTarget,
       Sender::PlayerlessFigure,
       Receiver::Target,
       computer,
       {},
       {},
       {},
       {}},
      {"a figure of a player not in the collection",
       FigureEvent::kOnReachTarget,
       Sender::Player4,
       Receiver::Target,
       computer,
       {},
       {},
       {},
       {}},
      {"a sender that is no walking figure",
       FigureEvent::kOnBeginEnterRoom,
       Sender::NoWalkingFigure,
       Receiver::Room,
       computer,
       {},
       {},
       {},
       {}},
      {"a target that is no door",
       FigureEvent::kOnReachTarget,
       Sender::Player2,
       Receiver::Target,
       computer,
       {},
       {u"player.onreachtarget>"},
       {u"OnReachTarget"},
       {}},
      {"a door to a room",
       FigureEvent::kOnReachTarget,
       Sender::Player2,
       Receiver::DoorToRoom,
       computer,
       {},
       {u"player.onreachtarget>", u"player.onreachroom>news"},
       {u"OnReachRoom(#)"},
       {}},
      {"a door to no room",
       FigureEvent::kOnReachTarget,
       Sender::Player2,
       Receiver::DoorToNowhere,
       computer,
       {},
       {u"player.onreachtarget>"},
       {},
       {}},
      {"a human reaching a door",
       FigureEvent::kOnReachTarget,
       Sender::Player2,
       Receiver::DoorToRoom,
       human,
       {},
       {u"player.onreachtarget>", u"player.onreachroom>news"},
       {},
       {}},
      {"leaving a room",
       FigureEvent::kOnFinishLeaveRoom,
       Sender::Player2,
       Receiver::Room,
       computer,
       {},
       {u"player.onleaveroom>news"},
       {u"OnLeaveRoom(#)"},
       {}},
      {"leaving no room",
       FigureEvent::kOnFinishLeaveRoom,
       Sender::Player2,
       Receiver::None,
       computer,
       {},
       {u"player.onleaveroom>"},
       {u"OnLeaveRoom(0)"},
       {}},
      {"beginning to enter",
       FigureEvent::kOnBeginEnterRoom,
       Sender::Player2,
       Receiver::Room,
       computer,
       {},
       {u"player.onbeginenterroom>news"},
       {u"OnBeginEnterRoom(#,1)"},
       {}},
      {"beginning to enter no room",
       FigureEvent::kOnBeginEnterRoom,
       Sender::Player2,
       Receiver::None,
       computer,
       {},
       {u"player.onbeginenterroom>"},
       {},
       {}},
      {"entering",
       FigureEvent::kOnFinishEnterRoom,
       Sender::Player2,
       Receiver::Room,
       computer,
       {{u"room", nullptr}, {u"door", nullptr}},
       {u"player.onenterroom>news"},
       {u"OnEnterRoom(#)"},
       {}},
      {"entering without a room in the data",
       FigureEvent::kOnFinishEnterRoom,
       Sender::Player2,
       Receiver::Room,
       computer,
       {{u"door", nullptr}},
       {},
       {},
       {}},
      {"a room in use, for a human",
       FigureEvent::kOnFailEnterRoom,
       Sender::Player2,
       Receiver::Room,
       human,
       {{u"reason", u"inuse"}, {u"door", nullptr}},
       {},
       {},
       {u"used:news@#"}},
      {"a room in use, for the computer",
       FigureEvent::kOnFailEnterRoom,
       Sender::Player2,
       Receiver::Room,
       computer,
       {{u"reason", u"inuse"}},
       {},
       {u"OnBeginEnterRoom(#,-32)"},
       {}},
      {"a blocked room",
       FigureEvent::kOnFailEnterRoom,
       Sender::Player2,
       Receiver::Room,
       computer,
       {{u"reason", u"blocked"}},
       {},
       {u"OnBeginEnterRoom(#,-16)"},
       {}},
      {"a blocked room, for a human",
       FigureEvent::kOnFailEnterRoom,
       Sender::Player2,
       Receiver::Room,
       human,
       {{u"reason", u"blocked"}},
       {},
       {},
       {u"blocked:news"}},
      {"a locked room",
       FigureEvent::kOnFailEnterRoom,
       Sender::Player2,
       Receiver::Room,
       computer,
       {{u"reason", u"locked"}},
       {},
       {u"OnBeginEnterRoom(#,-4)"},
       {}},
      {"a locked room, for a human",
       FigureEvent::kOnFailEnterRoom,
       Sender::Player2,
       Receiver::Room,
       human,
       {{u"reason", u"locked"}, {u"door", nullptr}},
       {},
       {},
       {u"locked:news@#"}},
      {"a reason in another case",
       FigureEvent::kOnFailEnterRoom,
       Sender::Player2,
       Receiver::Room,
       computer,
       {{u"reason", u"InUse"}},
       {},
       {},
       {}},
      {"no reason", FigureEvent::kOnFailEnterRoom, Sender::Player2, Receiver::Room, human, {}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // All cases share one fixture, so the records of the previous case have to go first or they
    // would be counted again.
    events.Clear();
    ai->calls.clear();
    ai->reachedTarget = nullptr;
    world.tooltips.clear();
    // Written straight to the field: SetLocalHumanControlled would also drop the player's computer
    // player, and the computer cases that follow a human one still need it.
    player->playerType = c.playerType;
    // Created even when a case lists nothing, so "no reason" means data without that key and not
    // an event without data.
    auto data = TData::Create();
    for (const auto& [key, text] : c.data) {
      // Copied into a String so that the comparisons below look at the text; two char16_t pointers
      // would be compared by address.
      const String name = key;
      if (name == u"room")
        data->Add(Value(key), Value(room));
      else if (name == u"door")
        data->Add(Value(key), Value(FakeWorld::DoorTo(room->id)));
      else
        data->AddString(Value(key), text);
    }
    // Trigger returns after the relays have run and raised their own events, so the three records
    // can be read straight away.
    TEventSimple::Create(c.trigger, data, Value(SenderObject(c.sender)), Value(ReceiverObject(c.receiver)))
        ->Trigger();
    EXPECT_EQ(PlayerEvents(), c.playerEvents);
    EXPECT_EQ(ai->calls, Expand(c.hooks));
    EXPECT_EQ(world.tooltips, Expand(c.tooltips));
  }
}

TEST_F(RelayTest, TheHooksGetTheTargetAndTheEnterEventTheDoor) {
  player->playerType = TPlayerBase::PLAYERTYPE_LOCAL_AI;
  // The hook is expected to receive the object the target points at, not the target itself, hence
  // the room in the check below.
  target->targetObj = room;
  TEventSimple::Create(FigureEvent::kOnReachTarget, nullptr, Value(player->Figure), Value(target))->Trigger();
  EXPECT_EQ(ai->reachedTarget, room);

  const auto door = FakeWorld::DoorTo(room->id);
  auto data = TData::Create();
  data->Add(Value(u"room"), Value(room)).Add(Value(u"door"), Value(door));
  // Drops the event recorded for reaching the target, so exactly one event can be expected after
  // the entry.
  events.Clear();
  TEventSimple::Create(FigureEvent::kOnFinishEnterRoom, data, Value(player->Figure), Value(room))->Trigger();
  // Has to be an ASSERT, since Last needs at least one recorded event.
  ASSERT_EQ(events.Events().size(), 1u);
  // The relay passes on the same door object that came with the figure event, so listeners may
  // compare it by identity.
  EXPECT_EQ(events.Last().data->Get(Value(u"door")).As<TFakeDoor>(), door);
  EXPECT_EQ(events.Last().receiver.As<TFakeRoom>(), room);
}

TEST_F(RelayTest, EnteringAnotherRoomAfterTheMovieAgencyEmptiesTheSuitcase) {
  auto agency = world.AddRoom(u"movieagency");
  // Fires only the beginning of an entry; the suitcase is dealt with at that point and does not
  // wait for the entry to finish.
  const auto enter = [this](const RoomPtr& where) {
    TEventSimple::Create(FigureEvent::kOnBeginEnterRoom, nullptr, Value(player->Figure), Value(where))
        ->Trigger();
  };
  player->emptyProgrammeSuitcaseFromRoom = u"movieagency";
  player->emptyProgrammeSuitcase = 1;
  enter(agency);
  // Entering the agency itself cancels the pending request but keeps the room name. The name alone
  // later causes the emptying, once another room is entered.
  EXPECT_EQ(player->emptyProgrammeSuitcase, 0);
  EXPECT_EQ(player->emptyProgrammeSuitcaseFromRoom, u"movieagency");
  // The fake fills this map when a collection is asked for, so an empty map shows that nothing was
  // put back yet.
  EXPECT_TRUE(world.programmeCollections.empty());

  // Moves the program's clock, not the world clock, so the time recorded on entering the next room
  // differs from one taken before.
  seams.clock->Advance(250);
  enter(room);
  EXPECT_EQ(world.programmeCollections[2]->readdCount, 1);
  EXPECT_EQ(player->emptyProgrammeSuitcase, 0);
  EXPECT_EQ(player->emptyProgrammeSuitcaseTime, Time::GetTimeGone());
  EXPECT_EQ(player->emptyProgrammeSuitcaseFromRoom, u"");
  // The room name was cleared by the entry before, so a further entry finds nothing to do and the
  // count stays at 1.
  enter(room);
  EXPECT_EQ(world.programmeCollections[2]->readdCount, 1);
}

TEST_F(RelayTest, ASecondInitializeDeliversEveryEventOnce) {
  // The fixture has already initialized the collection once. If this second call added the relays
  // again, each figure event below would be answered twice.
  GetPlayerCollection().Initialize();
  GetPlayerCollection().playerID = 2;
  player->playerType = TPlayerBase::PLAYERTYPE_LOCAL_AI;
  // Initialize removed the entry and reset the active id, so both are set again; without the entry
  // the relays would find no player for the figure.
  GetPlayerCollection().Set(2, player);
  const auto door = FakeWorld::DoorTo(room->id);
  TEventSimple::Create(FigureEvent::kOnReachTarget, nullptr, Value(player->Figure), Value(door))->Trigger();
  TEventSimple::Create(FigureEvent::kOnFinishLeaveRoom, nullptr, Value(player->Figure), Value(room))
      ->Trigger();
  TEventSimple::Create(FigureEvent::kOnBeginEnterRoom, nullptr, Value(player->Figure), Value(room))
      ->Trigger();
  auto data = TData::Create();
  data->Add(Value(u"room"), Value(room));
  TEventSimple::Create(FigureEvent::kOnFinishEnterRoom, data, Value(player->Figure), Value(room))->Trigger();
  auto failure = TData::Create();
  failure->AddString(Value(u"reason"), u"locked");
  TEventSimple::Create(FigureEvent::kOnFailEnterRoom, failure, Value(player->Figure), Value(room))->Trigger();
  // Five figure events give five player events: reaching the door gives two, leaving, beginning
  // and entering give one each, and the failed entry gives none. The hooks also number five,
  // because the failure reaches the computer player while reaching the door calls it once.
  EXPECT_EQ(PlayerEvents(), (std::vector<String>{u"player.onreachtarget>", u"player.onreachroom>news",
                                                 u"player.onleaveroom>news", u"player.onbeginenterroom>news",
                                                 u"player.onenterroom>news"}));
  EXPECT_EQ(ai->calls, Expand({u"OnReachRoom(#)", u"OnLeaveRoom(#)", u"OnBeginEnterRoom(#,1)",
                               u"OnEnterRoom(#)", u"OnBeginEnterRoom(#,-4)"}));
}

TEST_F(RelayTest, TheSharedResetLeavesAPlainCollectionANewGameStateAndNoRelays) {
  // Moves the game base out of its initial state, so the check for state -1 below shows that the
  // reset made a new one.
  GetGameBase().Initialize();
  ResetSharedState();
  FakeWorld again;  // the reset emptied the links
  // A recorder of its own is needed, since the fixture's listens on the bus that the reset has
  // discarded.
  EventRecorder heard;
  heard.Listen(PlayerEvent::kOnReachTarget);
  // Must be asked before the player accessor is used, as that one would replace the plain
  // collection with its own kind.
  EXPECT_EQ(dynamic_cast<TPlayerCollection*>(&GetPlayerBaseCollection()), nullptr);
  EXPECT_FALSE(GetPlayerCollection().IsPlayer(2));
  EXPECT_EQ(GetPlayerCollection().playerID, 1);
  EXPECT_TRUE(GetGameBase().IsGameState(-1));

  // The player, its figure and the target are held by the fixture, so they outlive the reset and
  // can be used again.
  const auto reach = [this] {
    TEventSimple::Create(FigureEvent::kOnReachTarget, nullptr, Value(player->Figure), Value(target))
        ->Trigger();
  };
  // The player is placed before the first attempt so that silence can only mean missing relays; a
  // figure without a placed player would be ignored anyway.
  GetPlayerCollection().Set(2, player);
  reach();
  EXPECT_EQ(heard.Count(PlayerEvent::kOnReachTarget), 0) << "the relays went with the bus";
  // Installs the relays on the new bus and empties the collection, which is why the player is set
  // once more.
  GetPlayerCollection().Initialize();
  GetPlayerCollection().Set(2, player);
  reach();
  EXPECT_EQ(heard.Count(PlayerEvent::kOnReachTarget), 1);
}

// The player --------------------------------------------------------------------------------------

TEST_F(TPlayerTest, ChangingASubscriptionIsAnnouncedOnce) {
  auto player = AddPlayer(1);
  events.Listen(PlayerEvent::kSetNewsAbonnement);
  EXPECT_EQ(player->SetNewsAbonnement(1, 2, 0), 1);
  // The level is already 2, so the call returns 0 and raises nothing. Three calls therefore lead
  // to two events.
  EXPECT_EQ(player->SetNewsAbonnement(1, 2, 0), 0);
  EXPECT_EQ(player->IncreaseNewsAbonnement(1), 1);
  ASSERT_EQ(events.Count(PlayerEvent::kSetNewsAbonnement), 2);
  const auto& first = events.Events()[events.Events().size() - 2];
  EXPECT_EQ(first.sender.As<TPlayer>(), player);
  EXPECT_EQ(first.data->GetInt(Value(u"genre")), 1);
  EXPECT_EQ(first.data->GetInt(Value(u"level")), 2);
  EXPECT_EQ(first.data->GetInt(Value(u"sendToNetwork")), 0);
  EXPECT_EQ(events.Last().data->GetInt(Value(u"level")), 3);
  // The first call passed 0 for the third argument and the event repeated it; the increase passes
  // 1 without being asked.
  EXPECT_EQ(events.Last().data->GetInt(Value(u"sendToNetwork")), 1);
}

TEST_F(TPlayerTest, TheFeesSumThePricesAtTheDayMaximumLevels) {
  auto player = AddPlayer(3);
  // Player, genre and level each add to different digits, so a wrong argument changes the sum in a
  // recognizable place.
  world.price = [](int32_t playerID, int32_t genre, int32_t level) {
    return playerID * 1000 + (genre + 1) * 100 + level;
  };
  player->SetNewsAbonnement(Genre::SPORT, 2);
  player->SetNewsAbonnementDaysMax(Genre::SPORT, 1);
  player->SetNewsAbonnement(Genre::CULTURE, 3);
  // Moves the change 3600 seconds back, past the half hour after which a raise counts for the fee.
  // Sport keeps the time of just now, so its day maximum stays at 1 although its level is 2.
  player->newsabonnementsSetTime[Genre::CULTURE] = clock.GetTimeGone() - 3600;
  // Day maxima: 0 for four genres, 1 for sport (raised just now), 3 for culture (an hour ago).
  EXPECT_EQ(player->GetTotalNewsAbonnementFees(), 6 * 3000 + 2100 + 1 + 3);
}

TEST_F(TPlayerTest, TheCreditAvailableIsTheBossesMaximumLessTheCreditAtLeastZero) {
  struct Case {
    int32_t maximum;
    int64_t credit;
    int32_t available;
  };
  const Case cases[] = {
      {400000, 0, 400000}, {400000, 150000, 250000}, {400000, 400000, 0}, {400000, 500000, 0}, {0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.maximum << " - " << c.credit);
    // Starts each case with empty books, or the credit taken in an earlier case would still count
    // against the maximum.
    GetPlayerFinanceCollection().Initialize();
    auto player = AddPlayer(2);
    world.creditMaximum[2] = c.maximum;
    if (c.credit) GetPlayerFinance(2, -1)->TakeCredit(c.credit);
    EXPECT_EQ(player->GetCreditAvailable(), c.available);
  }
}

TEST_F(TPlayerTest, MoneyAndCreditComeFromTheBooksHeldInTheIntRange) {
  auto player = AddPlayer(1);
  auto today = GetPlayerFinance(1, -1);
  // Together with the credit, which is paid out as money, the account holds 3000250000. That is
  // above the 32-bit limit of 2147483647, so GetMoney stops there while the formatted text keeps
  // the full amount.
  today->CheatMoney(3000000000);
  today->TakeCredit(250000);
  today->creditMaxYesterday = 100000;
  EXPECT_EQ(player->GetMoney(-1), INT32_MAX);
  EXPECT_EQ(player->GetCredit(-1), 250000);
  // 5000 is a twentieth of the 100000 set as yesterday's maximum. Interest on the current credit
  // of 250000 would come to 12500.
  EXPECT_EQ(player->GetCreditInterest(), 5000);
  EXPECT_EQ(player->GetMoneyFormatted(-1), TFunctions::convertValue(3000250000.0, 2, 0, u","));
  EXPECT_EQ(player->GetCreditFormatted(-1), TFunctions::convertValue(250000.0, 2, 0, u","));
  // 3000250000 less 6500000000 is -3499750000, below the smallest 32-bit value.
  today->CheatMoney(-6500000000);
  EXPECT_EQ(player->GetMoney(-1), INT32_MIN);
  EXPECT_EQ(player->GetMoney(Today() + TPlayerFinanceCollection::DAYS_AHEAD_LIMIT + 1), 0) << "no book";
}

TEST_F(TPlayerTest, TheControlSettersSetTypeControllerAndComputerPlayer) {
  using P = TPlayerBase;
  struct Case {
    const char* label;
    // A function per case, because the remote setters take the id of the controlling player and
    // the local ones take nothing.
    std::function<void(TPlayer&)> set;
    int32_t type, controlledBy;
    bool keepsAI;
  };
  const Case cases[] = {
      {"local human", [](TPlayer& p) { p.SetLocalHumanControlled(); }, P::PLAYERTYPE_LOCAL_HUMAN, 3, false},
      {"local computer", [](TPlayer& p) { p.SetLocalAIControlled(); }, P::PLAYERTYPE_LOCAL_AI, 3, true},
      {"inactive", [](TPlayer& p) { p.SetInactive(); }, P::PLAYERTYPE_INACTIVE, 3, true},
      {"remote human", [](TPlayer& p) { p.SetRemoteHumanControlled(7); }, P::PLAYERTYPE_REMOTE_HUMAN, 7,
       false},
      {"remote computer", [](TPlayer& p) { p.SetRemoteAiControlled(8); }, P::PLAYERTYPE_REMOTE_AI, 8, false},
  };
  // The local setters record the active player as controller. Making that 3 keeps it distinct from
  // the id of the player being changed, which is 1.
  GetPlayerCollection().playerID = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A new player for each case, so a computer player dropped by one setter is not missing for
    // the next.
    auto player = AddPlayer(1);
    const auto ai = std::make_shared<TFakeAi>();
    player->playerAI = ai;
    c.set(*player);
    EXPECT_EQ(player->playerType, c.type);
    EXPECT_EQ(player->playerControlledByID, c.controlledBy);
    EXPECT_EQ(player->playerAI, c.keepsAI ? ai : nullptr);
  }
  auto player = AddPlayer(1);
  const auto ai = std::make_shared<TFakeAi>();
  player->InitAI(ai);
  EXPECT_EQ(player->playerAI, ai);
  EXPECT_EQ(ai->calls, std::vector<String>{u"Start"});
}

TEST_F(TPlayerTest, CreatePlacesFigureBossAndColour) {
  auto sprite = std::make_shared<TSprite>();
  auto colour = TPlayerColor::Create(200, 0, 0);
  // The player's colour goes between two others, so finding it last in the list afterwards shows
  // that Create moved it.
  TPlayerColor::Create(0, 0, 200)->AddToList();
  colour->AddToList();
  TPlayerColor::Create(0, 200, 0)->AddToList();
  auto player = TPlayer::Create(3, u"Ilka", u"VavIV", sprite, 120, 2, -3, colour, u"figure-3");
  EXPECT_EQ(player->Name, u"Ilka");
  EXPECT_EQ(player->channelname, u"VavIV");
  EXPECT_EQ(player->playerID, 3);
  EXPECT_EQ(player->color, colour);
  EXPECT_EQ(colour->ownerID, 3);
  EXPECT_EQ(TPlayerColor::getByOwner(3), colour);
  EXPECT_EQ(TColor::colorList->Last().As<TPlayerColor>(), colour) << "moved to the end of the colour list";
  const auto figure = FigureOf(player);
  ASSERT_NE(figure, nullptr);
  EXPECT_EQ(figure->name, u"figure-3");
  EXPECT_EQ(figure->sprite, sprite);
  EXPECT_EQ(figure->playerID, 3);
  EXPECT_EQ(world.figures, std::vector<FigurePtr>{figure});
  EXPECT_EQ(world.bossesCreated, std::vector<int32_t>{3});
  // Create makes the figure, boss and colour ownership but leaves the collection alone; placing
  // the player remains the caller's task.
  EXPECT_EQ(GetPlayer(3), nullptr) << "not placed";
}

TEST_F(TPlayerTest, SendToBossWalksTheFigureToTheBossAndTellsTheBoss) {
  auto player = AddPlayer(2);
  player->SendToBoss();
  EXPECT_EQ(seams.console->lines.back(), u"SendToBoss: remove figure control!");
  EXPECT_EQ(FigureOf(player)->sentTo, std::vector<String>{u"boss@2"});
  EXPECT_EQ(world.acceptedCalls, std::vector<int32_t>{2});
}

TEST_F(TPlayerTest, TheBroadcastingObjectsComeThroughTheLink) {
  auto player = AddPlayer(2);
  const auto map = player->GetStationMap();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map, world.stationMaps[2]);
  EXPECT_EQ(player->GetStationMap(), map);
  // Changes the map after the player has already asked for it. The audience follows, so it is read
  // from the map on request.
  world.stationMaps[2]->reach = 1234567;
  EXPECT_EQ(player->GetMaxAudience(), 1234567);
  EXPECT_EQ(player->GetProgrammeCollection(), world.programmeCollections[2]);
  EXPECT_EQ(player->GetPublicImage(), nullptr) << "absent: no call installed";
  EXPECT_EQ(player->GetProgrammePlan(), nullptr);
}

TEST_F(TPlayerTest, TheRoomQueriesAskTheWalkingFigure) {
  auto player = AddPlayer(1);
  const auto figure = FigureOf(player);
  // An empty name asks for any room, so it is false only as long as the figure has not come from
  // one.
  EXPECT_FALSE(player->isComingFromRoom(u""));
  EXPECT_FALSE(player->isComingFromRoom(u"news"));
  figure->fromRoom = world.AddRoom(u"MovieAgency");
  figure->inRoom = world.AddRoom(u"news");
  EXPECT_TRUE(player->isComingFromRoom(u""));
  EXPECT_TRUE(player->isComingFromRoom(u"movieAGENCY"));
  EXPECT_FALSE(player->isComingFromRoom(u"news"));
  EXPECT_TRUE(player->IsInRoom(u"news"));

  player->Figure = std::make_shared<TSpriteEntity>();  // no walking figure
  // The Figure field is set, yet GetFigure returns null because the entity is no walking figure.
  // The room queries go through GetFigure's answer and must cope with that.
  EXPECT_EQ(player->GetFigure(), nullptr);
  EXPECT_FALSE(player->IsInRoom(u""));
  EXPECT_FALSE(player->isComingFromRoom(u""));
}

TEST_F(TPlayerTest, OnLoadRestartsALocalComputerPlayerAndReloadsAFigureWithoutSheet) {
  auto player = AddPlayer(1);
  const auto ai = std::make_shared<TFakeAi>();
  player->playerAI = ai;
  auto sprite = std::make_shared<TSprite>();
  // A pack without an image stands for a sheet that is not loaded; this is what makes onLoad
  // reload the figure.
  sprite->parent = std::make_shared<TSpritePack>();
  player->Figure->sprite = sprite;
  auto event = TEventSimple::Create(SaveGameEvent::kOnLoad);
  player->onLoad(*event);
  EXPECT_TRUE(ai->calls.empty()) << "a human player";
  EXPECT_EQ(FigureOf(player)->onLoadCount, 1);

  // Keeps the attached computer player and changes the type, so the hooks can now be expected.
  // With the image set below, the figure needs no second reload and its count stays at 1.
  player->SetLocalAIControlled();
  sprite->parent->image = TImage::Create(2, 2, 1, 0);
  player->onLoad(*event);
  // The order matters here: the computer player has to be started before it is told to load.
  EXPECT_EQ(ai->calls, (std::vector<String>{u"Start", u"OnLoad"}));
  EXPECT_EQ(FigureOf(player)->onLoadCount, 1);
}

TEST_F(TPlayerTest, AddingAndReadingScriptDataUsesAiData) {
  auto player = AddPlayer(1);
  const auto target = std::make_shared<TList>();
  player->SetAIData(u"target", Value(target));
  player->SetAIStringData(u"Plan", u"buy");
  EXPECT_EQ(player->aiData->Get(Value(u"target")).As<TList>(), target);
  // Stored as "Plan" and read as "plan": keys in the script data ignore case.
  EXPECT_EQ(player->aiData->GetString(Value(u"plan")), u"buy");
}

TEST_F(TPlayerTest, WithoutLinksAPlayerReachesNothing) {
  auto player = AddPlayer(2);
  // Comes after AddPlayer, so the player still holds its figure; GetFigure is nevertheless null,
  // because recognizing a walking figure goes through a link.
  ResetWorldLinks();  // back to what the modules installed: nothing in this program
  EXPECT_EQ(player->GetFigure(), nullptr);
  EXPECT_FALSE(player->IsInRoom(u""));
  EXPECT_FALSE(player->HasMasterKey());
  EXPECT_EQ(player->GetStationMap(), nullptr);
  EXPECT_EQ(player->GetMaxAudience(), 0);
  EXPECT_EQ(player->GetPublicImage(), nullptr);
  EXPECT_EQ(player->GetCreditAvailable(), 0);
  player->SetNewsAbonnement(Genre::SPORT, 3);
  EXPECT_EQ(player->GetTotalNewsAbonnementFees(), 0);
  player->SendToBoss();
  EXPECT_EQ(seams.console->lines.back(), u"SendToBoss: remove figure control!");
  EXPECT_EQ(player->EmptyProgrammeSuitcaseIfNeeded(), 0);
  player->emptyProgrammeSuitcase = 1;
  // The result tells whether a request was pending and handled, even though there is no programme
  // collection to put anything back into.
  EXPECT_EQ(player->EmptyProgrammeSuitcaseIfNeeded(), 1);
}

TEST_F(TPlayerTest, ASuitcaseRequestWaitsForItsTime) {
  auto player = AddPlayer(2);
  player->emptyProgrammeSuitcase = 1;
  player->emptyProgrammeSuitcaseTime = Time::GetTimeGone() + 500;
  player->Update();
  EXPECT_EQ(player->emptyProgrammeSuitcase, 1);
  // Advances exactly to the due time: a request is carried out as soon as that time is reached,
  // not only after it has passed.
  seams.clock->Advance(500);
  player->Update();
  EXPECT_EQ(player->emptyProgrammeSuitcase, 0);
  EXPECT_EQ(world.programmeCollections[2]->readdCount, 1);
}

}  // namespace
