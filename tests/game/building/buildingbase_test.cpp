/*
 * Checks the building's geometry, its clock and the copying of its objects against fixed numbers.
 * Floors are 73 pixels high and counted from the ground up, while y grows downwards, so the tests
 * convert between floor and pixel in both directions and pin down the values at the edges. The
 * clock tests then step building time by hand and compare it with the world clock. The building
 * and the clock are shared single instances, so a test sets the state it depends on before it
 * checks.
 */
#include "game/building/buildingbase.h"

#include "buildingtest.h"
#include "game/building/buildingsound.h"
#include "game/building/buildingtime.h"
#include "support/fieldcopy.h"

namespace {

class BuildingBaseTest : public BuildingTest {};

}  // namespace

// Floor n has its top at 943 - 73n and its line at 1016 - 73n, so floor 12 runs from 67 to 140.
TEST_F(BuildingBaseTest, FloorsAndDoorSlotsConvertToPixelsByTheirTable) {
  struct Case {
    int32_t floor;
    int32_t top, line;
  };
  // clang-format off
  const Case floors[] = {
      {13,   -6,   67}, {20, -6, 67},   // above the top floor: the top floor
      {12,   67,  140},
      {1,   870,  943},
      {0,   943, 1016}, {-3, 943, 1016},  // below the ground floor: the ground floor
  };
  // clang-format on
  for (const Case& c : floors) {
    EXPECT_EQ(TBuildingBase::GetFloorY(c.floor), c.top) << c.floor;
    EXPECT_EQ(TBuildingBase::GetFloorY2(c.floor), c.line) << c.floor;
  }
  const TBuildingBase& building = GetBuildingBase();
  struct AtY {
    float y;
    int32_t floor;
  };
  // GetFloor changes floor at multiples of 73, not at the tops given by GetFloorY: 72.9 is still
  // floor 13, though floor 12's top is 67. Points outside the building count as the nearest end
  // floor.
  for (const AtY c : {AtY{0, 13}, {72.9f, 13}, {73, 12}, {-50, 13}, {943, 1}, {1016, 0}, {5000, 0}})
    EXPECT_EQ(building.GetFloor(c.y), c.floor) << c.y;
  const int32_t slots[][2] = {{0, 0}, {1, 19}, {2, 116}, {3, 302}, {4, 395}, {5, 0}, {-1, 0}};
  for (const auto& [slot, x] : slots) EXPECT_EQ(TBuildingBase::GetDoorXFromDoorSlot(slot), x) << slot;
  EXPECT_EQ(TBuildingBase::doorSlot0, -10) << "slot 0 has an x, but the conversion gives 0";
  EXPECT_EQ(GetBuildingBase().GetTravelDuration(nullptr, 100, 3), 0);
}

TEST_F(BuildingBaseTest, APointOnAFloorLineCountsAsTheFloorAbove) {
  // The first floor whose line lies above the point: on floor 3's line that is floor 4.
  const float line3 = static_cast<float>(TBuildingBase::GetFloorY2(3));
  EXPECT_EQ(TBuildingBase::getFloorByPixelExactPoint(*TVec2D::Create(10, line3)), 4);
  EXPECT_EQ(TBuildingBase::getFloorByPixelExactPoint(*TVec2D::Create(10, line3 + 0.5f)), 3);
  EXPECT_EQ(TBuildingBase::getFloorByPixelExactPoint(*TVec2D::Create(10, 1017)), 0);
  EXPECT_EQ(TBuildingBase::getFloorByPixelExactPoint(*TVec2D::Create(10, 67)), -1) << "above every line";
  // Only differences are used: two figures on neighbouring lines are one floor apart.
  EXPECT_EQ(TBuildingBase::getFloorByPixelExactPoint(*TVec2D::Create(0, TBuildingBase::GetFloorY2(5))) -
                TBuildingBase::getFloorByPixelExactPoint(*TVec2D::Create(0, TBuildingBase::GetFloorY2(4))),
            1);
}

TEST_F(BuildingBaseTest, CenterToFloorScrollsTheBuildingAndLeavesXAlone) {
  TBuildingBase& building = GetBuildingBase();
  // An x other than zero shows up if the scroll overwrites it.
  building.area->SetX(25);
  building.CenterToFloor(13);
  EXPECT_EQ(building.area->GetY(), -115);
  building.CenterToFloor(0);
  // Each floor further down adds 73 to y, starting from -115 for floor 13, which makes 834 for the
  // ground floor.
  EXPECT_EQ(building.area->GetY(), 73 * 13 - 115);
  EXPECT_EQ(building.area->GetX(), 25);
  EXPECT_EQ(building.buildingInner, nullptr);
  EXPECT_EQ(&GetBuildingBase(), TBuildingBase::GetInstance().get());
}

TEST_F(BuildingBaseTest, TheBuildingClockIsTooFastForSoundAboveARawFactorOfFive) {
  TBuildingTime& clock = GetBuildingTime();
  EXPECT_EQ(clock.GetRawTimeFactor(), 60) << "a new clock runs at the usual factor";
  struct Case {
    float factor;
    bool paused;
    float mod;
    bool tooFast;
  };
  // The raw factor counts, without the modifier and also while paused.
  const Case cases[] = {{5.0f, false, 1, false}, {5.01f, false, 1, true},   {5.01f, true, 1, true},
                        {4.0f, false, 3, false}, {6.0f, false, 0.5f, true}, {0, false, 1, false}};
  for (const Case& c : cases) {
    clock.SetTimeFactor(c.factor);
    clock.SetPaused(c.paused);
    clock.SetTimeFactorMod(c.mod);
    EXPECT_EQ(clock.TooFastForSound(), c.tooFast) << c.factor << " paused " << c.paused << " mod " << c.mod;
  }
  EXPECT_EQ(&clock.Init(12.5), &clock);
  EXPECT_EQ(clock.GetTimeGone(), 12.5);
}

TEST_F(BuildingBaseTest, AnIntervalTimerRunsOnTheBuildingClockNotOnTheWorldClock) {
  TBuildingTime& clock = GetBuildingTime();
  // At the usual factor of 60 a single 10 ms step would jump past the whole 100 ms interval.
  clock.SetTimeFactor(1);
  auto timer = std::make_shared<TBuildingIntervalTimer>();
  EXPECT_EQ(&timer->Init(100, 0, 0, 0), timer.get());
  EXPECT_EQ(timer->GetTime().get(), TBuildingTime::GetInstance().get());
  GetWorldTime().SetTimeGone(GetWorldTime().GetTimeGone() + 3600);
  EXPECT_FALSE(timer->isExpired()) << "the world clock moved, the building clock did not";
  // Steps of 10 ms (in single precision, so the clock reaches 100 ms after ten or eleven of them).
  int steps = 0;
  for (; clock.GetMillisecondsGone() < 100; ++steps) {
    EXPECT_FALSE(timer->isExpired()) << clock.GetMillisecondsGone();
    clock.Update();
  }
  EXPECT_TRUE(timer->isExpired());
  EXPECT_LE(steps, 11);
}

TEST_F(BuildingBaseTest, TheBuildingAndItsSoundSourcesCopyThroughTheirRegisteredFields) {
  auto building = std::make_shared<TBuildingBase>();
  building->buildingInner = std::make_shared<TRenderableEntity>();
  building->area->SetXY(3, -115);
  const auto copy = CopyByFields(building);
  ASSERT_NE(copy, nullptr);
  // The copy refers to the same inner entity instead of duplicating it.
  EXPECT_EQ(copy->buildingInner, building->buildingInner);
  EXPECT_EQ(copy->area->GetY(), -115);

  // The sound source refers to its figure weakly, so this local pointer has to keep the figure
  // alive until the check.
  auto figure = MakeFigure(1);
  auto steps = TFigureBaseSoundSource::Create(figure);
  steps->ChannelInitialized = 1;
  const auto stepsCopy = CopyByFields(steps);
  EXPECT_EQ(stepsCopy->Figure.lock(), figure);
  EXPECT_EQ(stepsCopy->ChannelInitialized, 1);
  const auto elevator = TElevatorSoundSource::GetInstance();
  EXPECT_EQ(elevator->Movable, 1);
  EXPECT_EQ(TElevatorSoundSource::GetInstance(), elevator) << "one elevator source";
  // 0 differs from the shared source's 1, so the check shows that the field was really copied.
  EXPECT_EQ(CopyByFields(TElevatorSoundSource::Create(0))->Movable, 0);
  // Silent: every call plays nothing and fails on nothing.
  elevator->PlaySfx(u"elevator_door_open");
  elevator->PlayOrContinueRandomSfx(u"steps");
  elevator->Stop(u"elevator_engine");
}
