/*
 * Checks which building sounds are heard, on which channel and how loudly. A sound name leads a
 * source to a channel and to settings; the settings turn the distance to the listener, and for
 * some sounds the floors in between, into a volume. Whether a source is heard at all depends on
 * the active player: he must exist and, with the exception of his own door actions, be outside a
 * room. The fixture therefore starts without a player, and tests add the player, doors and rooms
 * as they need them.
 */
#include "game/building/buildingsound.h"

#include <gtest/gtest.h>

#include "Qelt/core/soundmanager.h"
#include "elevatortest.h"
#include "game/building/room.h"
#include "game/building/roomdoor.h"
#include "support/audiofiles.h"

namespace {

// A listener at a point of the building's interior.
class Listener : public TSoundSourcePosition {
  ZEVRA_TYPE(Listener, TSoundSourcePosition)
  std::shared_ptr<TVec3D> at = TVec3D::Create(0, 0, 0);
  // Hands out the shared point itself, so a test moves the listener by writing to it.
  std::shared_ptr<TVec3D> GetCenter() const override { return at; }
  int IsMovable() const override { return 1; }
  String GetClassIdentifier() const override { return u"listener"; }
};

// A source at a point, for the floor damping alone.
class PointSource : public TSoundSourceElement {
  ZEVRA_TYPE(PointSource, TSoundSourceElement)
  std::shared_ptr<TVec3D> at = TVec3D::Create(0, 0, 0);
  std::shared_ptr<TVec3D> GetCenter() const override { return at; }
  int IsMovable() const override { return 0; }
  String GetClassIdentifier() const override { return u"point"; }
  int GetIsHearable() const override { return 1; }
  // Neither a channel nor settings are needed, because the source is just passed to
  // GetVolumeByDistance and plays nothing.
  std::shared_ptr<TSfxChannel> GetChannelForSfx(const String&) override { return nullptr; }
  std::shared_ptr<TSfxSettings> GetSfxSettings(const String&) const override { return nullptr; }
  int OnPlaySfx(const String&) override { return 1; }
};

// Fixture with a sound manager, a listener and one audio file behind all the sound names, as the
// tests look at channels and settings and not at what is played.
class BuildingSound : public ElevatorTest {
 protected:
  BuildingSound() {
    InitModuleBuildingSound();
    InitModuleSoundManager();
    manager = GetSoundManager();
    // The listener is declared below the constructor, but its member initialiser has run before
    // this body starts, so it is not null here.
    manager->SetDefaultReceiver(listener);
    seams.files->SetFile(u"effect.wav", Wav16(1, 8000, std::vector<float>(8000, 0.5f)));
    for (const char16_t* name : {u"elevator_engine", u"elevator_door_open", u"elevator_door_close",
                                 u"door_open", u"door_close", u"steps"})
      manager->AddSound(name, LoadSound(u"effect.wav"), name == String(u"steps") ? u"steps" : u"");
  }

  // The active player (1) with a building figure at x on the floor.
  TFigurePtr AddActiveFigure(float x = 100, int32_t floor = 8) {
    auto figure = MakeWalker(u"Player1", x, floor);
    AddPlayer(1, u"One", u"Channel One", figure);
    // AddPlayer just stores the player under his id; the collection's own playerID says who is
    // active.
    GetPlayerBaseCollection().playerID = 1;
    return figure;
  }
  // A visible door on the floor at x with its room.
  std::shared_ptr<TRoomDoor> AddVisibleDoor(float x, int32_t floor) {
    // The room comes first because the door is tied to it by its id.
    auto room = std::make_shared<TRoom>();
    room->Init(u"office", {u"", u""}, 1, 1);
    GetRoomCollection().Add(room);
    auto door = std::make_shared<TRoomDoor>();
    door->Init(room->GetID(), 2, floor, 0);
    // The door's y is its floor's line, for example 1016 - 8 * 73 = 432 on floor 8.
    door->area->SetXY(x, static_cast<float>(TBuildingBase::GetFloorY2(floor)));
    door->area->SetWH(19, 52);
    GetRoomDoorCollection().Add(door);
    rooms.push_back(room);
    return door;
  }
  // Sets just the field that tells which room the figure is in; a null room puts it outside again.
  static void PutInRoom(const TFigurePtr& figure, const RoomBasePtr& room) { figure->SetInRoomField(room); }

  std::shared_ptr<TSoundManager> manager;
  std::shared_ptr<Listener> listener = std::make_shared<Listener>();
  std::vector<RoomBasePtr> rooms;
};

TEST_F(BuildingSound, ExponentialGivesTheBaseBelowTwoFloorsThenItsPowers) {
  // clang-format off
  const struct { float n; float expected; } cases[] = {
      {0, 0.5f}, {1, 0.5f}, {1.9f, 0.5f}, {2.0f, 0.25f}, {2.9f, 0.25f}, {3, 0.125f}, {4, 0.0625f}};
  // clang-format on
  for (const auto& c : cases) {
    // Fractions of a floor are cut off: 2.9 counts as 2 and gives 0.5 * 0.5 = 0.25. Below two
    // floors the base itself applies, so even a distance of 0 is damped.
    EXPECT_FLOAT_EQ(TSfxFloorSoundBarrierSettings::Exponential(0.5f, c.n), c.expected) << c.n;
  }
}

TEST_F(BuildingSound, FloorsBetweenSourceAndListenerDampTheDistanceVolume) {
  auto damped = TSfxFloorSoundBarrierSettings::Create();
  auto plain = TSfxSettings::Create();
  // Both settings get the same ranges, so the ratio of their volumes is the floor factor alone.
  // The cast gives the list one element type.
  for (auto settings : {std::static_pointer_cast<TSfxSettings>(damped), plain}) {
    settings->nearbyDistanceRange = 0;
    settings->maxDistanceRange = 2000;
    settings->midRangeVolume = 0.8f;
  }
  auto source = std::make_shared<PointSource>();
  // Just below each floor's line, where figures' and doors' centres lie.
  auto below = [](int32_t floor) { return static_cast<float>(TBuildingBase::GetFloorY2(floor) + 20); };
  // On floor 4 this is 1016 - 292 + 20 = 744. The sources stand at the same height within their
  // floors, so whole floors lie between them and the listener.
  listener->at->SetXYZ(100, below(4), 0);
  // clang-format off
  const struct { int32_t floor; float factor; } cases[] = {
      {4, 0.5f}, {5, 0.5f}, {3, 0.5f}, {6, 0.25f}, {7, 0.125f}, {1, 0.125f}};
  // clang-format on
  for (const auto& c : cases) {
    source->at->SetXYZ(300, below(c.floor), 0);
    const float v = plain->GetVolumeByDistance(source, listener);
    // With a volume of 0 the comparison below would hold for whatever factor.
    ASSERT_GT(v, 0) << c.floor;
    // From floor 7 to floor 4 there are three floors, hence 0.5 to the power of 3, which is 0.125.
    // Up and down count alike, and the next floor is damped no more than the same one.
    EXPECT_FLOAT_EQ(damped->GetVolumeByDistance(source, listener), c.factor * v) << c.floor;
  }
}

TEST_F(BuildingSound, SourcesChooseTheirChannelsBySoundName) {
  auto figure = AddActiveFigure();
  auto steps = figure->GetSoundSource();
  EXPECT_EQ(steps->GetChannelForSfx(u"door_open"), nullptr);
  // Asking for a sound the source does not know leaves its channel unset; the first request for
  // steps sets it up.
  EXPECT_EQ(steps->ChannelInitialized, 0);
  auto channel = steps->GetChannelForSfx(u"steps");
  ASSERT_NE(channel, nullptr);
  EXPECT_EQ(steps->ChannelInitialized, 1);
  // The GUID in the name gives each figure a channel of its own, so the steps of two figures do
  // not cut each other off.
  EXPECT_EQ(channel, steps->GetSfxChannelByName(u"Steps" + steps->GetGUID()));
  EXPECT_EQ(steps->GetChannelForSfx(u"steps"), channel);
  EXPECT_EQ(channel->MuteAfterCurrentSfx, 0);
  EXPECT_EQ(steps->GetSfxSettings(u"other"), nullptr);

  auto elevatorSource = TElevatorSoundSource::GetInstance();
  EXPECT_EQ(elevatorSource->GetGUID(), u"elevatorsoundsource");
  EXPECT_EQ(elevatorSource, TElevatorSoundSource::GetInstance());
  EXPECT_EQ(elevatorSource->IsMovable(), 1);
  // Opening and closing share one channel, while the engine has another and can be stopped or kept
  // apart from the door.
  EXPECT_EQ(elevatorSource->GetChannelForSfx(u"elevator_door_open"),
            elevatorSource->GetSfxChannelByName(u"Door"));
  EXPECT_EQ(elevatorSource->GetChannelForSfx(u"elevator_door_close"),
            elevatorSource->GetSfxChannelByName(u"Door"));
  EXPECT_EQ(elevatorSource->GetChannelForSfx(u"elevator_engine"),
            elevatorSource->GetSfxChannelByName(u"Main"));
  EXPECT_EQ(elevatorSource->GetChannelForSfx(u"door_open"), nullptr);
  // The type of the settings tells whether floors damp the sound, so the cast is the check.
  EXPECT_NE(std::dynamic_pointer_cast<TSfxFloorSoundBarrierSettings>(
                elevatorSource->GetSfxSettings(u"elevator_door_open")),
            nullptr);
  // The engine is heard without floor damping.
  auto engine = elevatorSource->GetSfxSettings(u"elevator_engine");
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(std::dynamic_pointer_cast<TSfxFloorSoundBarrierSettings>(engine), nullptr);
  EXPECT_FLOAT_EQ(engine->minVolume, 0.05f);

  auto door = AddVisibleDoor(116, 8);
  auto doorChannel = door->GetSoundSource()->GetChannelForSfx(u"door_open");
  ASSERT_NE(doorChannel, nullptr);
  EXPECT_EQ(doorChannel->MuteAfterCurrentSfx, 1);
  EXPECT_EQ(door->GetSoundSource()->GetChannelForSfx(u"door_open"), doorChannel);
}

TEST_F(BuildingSound, OpeningTheElevatorDoorStopsTheEngineClosingItDoesNot) {
  // Without an active player outside a room the elevator is not heard, and the engine would not
  // start.
  AddActiveFigure();
  auto source = TElevatorSoundSource::GetInstance();
  source->PlayOrContinueSfx(u"elevator_engine");
  auto engine = source->GetSfxChannelByName(u"Main");
  ASSERT_TRUE(engine->IsActive());
  // Closing is tried first, while the engine still runs; after the opening there would be nothing
  // left to keep going.
  source->PlaySfx(u"elevator_door_close");
  EXPECT_TRUE(engine->IsActive());
  source->PlaySfx(u"elevator_door_open");
  EXPECT_FALSE(engine->IsActive());
  EXPECT_TRUE(source->GetSfxChannelByName(u"Door")->IsActive());
  // An unknown sound has no channel: nothing plays, nothing breaks.
  source->PlaySfx(u"no_such_sound");
}

TEST_F(BuildingSound, HearabilityFollowsWhereTheActivePlayerIs) {
  auto other = MakeWalker(u"other", 300, 8);
  auto door = AddVisibleDoor(116, 8);
  auto hiddenDoor = std::make_shared<TRoomDoor>();
  // This door gets no position or size, unlike those from AddVisibleDoor, and stays silent in all
  // the states below.
  hiddenDoor->Init(0, 1, 8, 0);
  // No active player: no steps; the elevator is not heard either.
  EXPECT_EQ(other->GetSoundSource()->GetIsHearable(), 0);
  EXPECT_EQ(TElevatorSoundSource::GetInstance()->GetIsHearable(), 0);

  auto figure = AddActiveFigure();
  EXPECT_EQ(other->GetSoundSource()->GetIsHearable(), 1);
  EXPECT_EQ(TElevatorSoundSource::GetInstance()->GetIsHearable(), 1);
  EXPECT_EQ(door->GetSoundSource()->GetIsHearable(), 1);
  EXPECT_EQ(hiddenDoor->GetSoundSource()->GetIsHearable(), 0);

  PutInRoom(figure, rooms.front());
  EXPECT_EQ(other->GetSoundSource()->GetIsHearable(), 0);
  EXPECT_EQ(TElevatorSoundSource::GetInstance()->GetIsHearable(), 0);
  EXPECT_EQ(door->GetSoundSource()->GetIsHearable(), 0);
  // The player's own action makes the door heard from inside a room, but does not make up for the
  // door being hidden.
  door->GetSoundSource()->IsGamePlayerAction = 1;
  EXPECT_EQ(door->GetSoundSource()->GetIsHearable(), 1);
  EXPECT_EQ(hiddenDoor->GetSoundSource()->GetIsHearable(), 0);
}

TEST_F(BuildingSound, ThePlayersOwnDoorSoundsUseFixedSettingsOthersTheDistance) {
  auto figure = AddActiveFigure(116, 8);
  auto other = MakeWalker(u"other", 300, 8);
  auto door = AddVisibleDoor(116, 8);
  auto source = door->GetSoundSource();
  // Reads the settings the channel used last, so it must be called after the matching play call
  // and before the next one.
  auto depthOf = [&](StringView sfx) {
    return source->GetSfxChannelByName(String(sfx))->CurrentSettings->defaultDepth;
  };

  // Outside a room: opening is heard before the door, closing behind it; inside the other way.
  source->PlayOpenDoorSfx(figure);
  EXPECT_FLOAT_EQ(depthOf(u"door_open"), -1.0f);
  source->PlayCloseDoorSfx(figure);
  EXPECT_FLOAT_EQ(depthOf(u"door_close"), 1.0f);
  PutInRoom(figure, rooms.front());
  source->PlayOpenDoorSfx(figure);
  EXPECT_FLOAT_EQ(depthOf(u"door_open"), 1.0f);
  source->PlayCloseDoorSfx(figure);
  EXPECT_FLOAT_EQ(depthOf(u"door_close"), -1.0f);
  const auto fixed = source->GetSfxChannelByName(u"door_close")->CurrentSettings;
  EXPECT_FLOAT_EQ(fixed->forceVolume, 1.0f);
  EXPECT_FLOAT_EQ(fixed->defaultVolume, 0.3f);
  // The mark is back at 0 after the call. Left at 1, it would keep the door audible from inside a
  // room for other figures too.
  EXPECT_EQ(source->IsGamePlayerAction, 0);
  // The fixed default volume reaches the channel as it is, without regard to the distance.
  EXPECT_FLOAT_EQ(source->GetSfxChannelByName(u"door_close")->GetChannel()->Volume(), 0.3f);

  // Another figure's door sound: distance and floor damping, not heard from inside a room.
  figure->SetInRoomField(nullptr);
  source->PlayOpenDoorSfx(other);
  const auto settings = source->GetSfxChannelByName(u"door_open")->CurrentSettings;
  EXPECT_NE(std::dynamic_pointer_cast<TSfxFloorSoundBarrierSettings>(settings), nullptr);
  EXPECT_FLOAT_EQ(settings->forceVolume, 0);
}

TEST_F(BuildingSound, CentresLieInTheBuildingsInteriorWhateverItsScroll) {
  auto inner = std::make_shared<TRenderableEntity>();
  // The interior is shifted by -400, more than five floors. A centre that included this shift
  // would land on another floor than 3.
  inner->area->Init(167, -400, 469, 1015);
  auto figure = AddActiveFigure(100, 3);
  figure->SetParent(inner);
  elevator.SetParent(inner);
  PlaceCabin(3);
  const int32_t floorOf3 = TBuildingBase::getFloorByPixelExactPoint(
      *TVec2D::Create(0, static_cast<float>(TBuildingBase::GetFloorY2(3) + 1)));
  auto floorOf = [](const std::shared_ptr<TVec3D>& c) {
    return TBuildingBase::getFloorByPixelExactPoint(*TVec2D::Create(c->x, c->y));
  };
  EXPECT_EQ(floorOf(figure->GetSoundSource()->GetCenter()), floorOf3);
  const auto cabin = TElevatorSoundSource::GetInstance()->GetCenter();
  EXPECT_EQ(floorOf(cabin), floorOf3);
  // The interior's x of 167 does not appear in the sum, so the centre is relative to the interior.
  EXPECT_FLOAT_EQ(cabin->x, 212 + kDoorWidth / 2);
}

TEST_F(BuildingSound, NoDoorSoundWhileTheBuildingClockIsTooFastForSound) {
  auto figure = AddActiveFigure(116, 8);
  auto door = AddVisibleDoor(116, 8);
  // 50 is above the limit of 5 for sound.
  clock.SetTimeFactor(50);
  door->Open(figure);
  // The channel is not even created, so the sound was skipped before a channel was asked for.
  EXPECT_EQ(door->GetSoundSource()->GetSfxChannelByName(u"door_open"), nullptr);
  clock.SetTimeFactor(1);
  // The door has to be closed again so that the next Open is a real opening.
  door->Close(figure);
  door->Open(figure);
  EXPECT_NE(door->GetSoundSource()->GetSfxChannelByName(u"door_open"), nullptr);
}

}  // namespace
