/*
 * Drives the weather simulation through its public methods and checks exact numbers. Single
 * entries come first: how pressure, temperature and wind are stored, what is derived from
 * pressure, and what one random step changes. Chains of entries and the weather object that owns a
 * present and a list of upcoming entries follow. The tests share two pieces of state, the world
 * clock and the random generator, so a test that depends on either sets it before creating or
 * stepping weather. Entries keep their values in eighths, which floats hold exactly, so most
 * checks can use plain equality.
 */
#include "game/building/worldweather.h"

#include <cmath>

#include "Qelt/core/random.h"
#include "buildingtest.h"
#include "support/fieldcopy.h"

namespace {

// The helpers are static because they touch only the generator and new entries. The clock is
// shared with the code under test, so tests move it through this reference.
class WorldWeatherTest : public BuildingTest {
 protected:
  // Must stay declared before summerNoon, whose initialiser calls it.
  TWorldTime& clock = GetWorldTime();
  const double summerNoon = clock.MakeTime(1985, 5, 12, 0, 0);

  // The disturbance d the next step of the walk draws, without consuming the draw.
  static int32_t NextDisturbance(int32_t seed) {
    // Seeding twice is the point: the first seed lets the helper look at the draw, the second
    // rewinds the generator so the following step gets the same number. Nothing may draw between
    // this call and that step.
    SeedRand(seed);
    // 512 values, eight for each whole disturbance: r = 0 to 7 gives -32 and r = 511 gives 63 - 32
    // = 31.
    const int32_t r = RandRange(0, 64 * 8 - 1);
    SeedRand(seed);
    return r / 8 - 32;
  }

  // Each call makes a configuration of its own, so a test may change the threshold of one entry
  // without affecting another.
  static std::shared_ptr<TWorldWeatherEntry> Entry(float pressure, float temperature, float wind,
                                                   double time) {
    auto entry = std::make_shared<TWorldWeatherEntry>();
    entry->Init(pressure, temperature, wind, time, std::make_shared<TWorldWeatherConfiguration>());
    return entry;
  }

  // 0.375 * 8 = 3 leaves no remainder, while 0.3 * 8 = 2.4 leaves 0.4. A negative multiple leaves
  // -0.0, which still compares equal to 0.
  static bool InEighths(float value) { return std::fmod(value * 8.0, 1.0) == 0.0; }
};

}  // namespace

// The rows sit on and just beside the limits between kinds, one eighth apart where it matters: 10
// is still clear and 9.875 is fine, -6 is fine and -6.125 cloudy. The expected okta fit (10 -
// pressure) / 2 rounded up and held within 0 to 8, so 2 gives 4 and 9.875 gives 1.
TEST_F(WorldWeatherTest, ThePressureDecidesTheKindAndWhatFollowsFromIt) {
  struct Case {
    float pressure;
    int32_t kind;
    const char16_t* text;
    int32_t okta, light, rain, brightness, sun;
  };
  // clang-format off
  const Case cases[] = {
      // pressure kind                              text             okta light rain bright sun
      {50,      TWorldWeather::WEATHER_CLEAR,       u"Clear",        0,   15,   0,   100,   1},
      {10,      TWorldWeather::WEATHER_CLEAR,       u"Clear",        0,   15,   0,   100,   1},
      {9.875f,  TWorldWeather::WEATHER_FINE,        u"Fine",         1,   15,   0,   100,   1},
      {2,       TWorldWeather::WEATHER_FINE,        u"Fine",         4,   15,   0,   100,   1},
      {-6,      TWorldWeather::WEATHER_FINE,        u"Fine",         8,   15,   0,   100,   1},
      {-6.125f, TWorldWeather::WEATHER_CLOUDY,      u"Cloudy",       8,   14,   0,   100,   0},
      {-8,      TWorldWeather::WEATHER_CLOUDY,      u"Cloudy",       8,   14,   0,   100,   0},
      {-10,     TWorldWeather::WEATHER_HEAVYCLOUD,  u"Heavy Cloud",  8,   13,   0,   75,    0},
      {-12,     TWorldWeather::WEATHER_LIGHTRAIN,   u"Light Rain",   8,   12,   1,   75,    0},
      {-16,     TWorldWeather::WEATHER_RAIN,        u"Rain",         8,   11,   2,   75,    0},
      {-20,     TWorldWeather::WEATHER_HEAVYRAIN,   u"Heavy Rain",   8,   10,   3,   75,    0},
      {-24,     TWorldWeather::WEATHER_STORM,       u"Storm",        8,   8,    4,   75,    0},
      {-28,     TWorldWeather::WEATHER_SEVERESTORM, u"Severe Storm", 8,   7,    5,   25,    0},
      {-28.125f,TWorldWeather::WEATHER_HURRICANE,   u"Hurricane",    8,   6,    0,   25,    0},
      {-50,     TWorldWeather::WEATHER_HURRICANE,   u"Hurricane",    8,   6,    0,   25,    0},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pressure);
    // Temperature, wind and time stay fixed, so differences between rows come from the pressure
    // alone.
    auto entry = Entry(c.pressure, 10, 0, summerNoon);
    // Every pressure in the table is a multiple of an eighth within -50 to 50, so storing it must
    // not alter it. Otherwise a row would test another pressure than it names.
    EXPECT_EQ(entry->GetPressure(), c.pressure);
    EXPECT_EQ(entry->GetWorldWeather(), c.kind);
    EXPECT_EQ(entry->GetWorldWeatherText(), c.text);
    EXPECT_EQ(entry->GetCloudOkta(), c.okta);
    EXPECT_EQ(entry->GetMaximumLight(), c.light);
    EXPECT_EQ(entry->IsRaining(), c.rain);
    EXPECT_EQ(entry->GetCloudBrightness(), c.brightness);
    EXPECT_EQ(entry->IsSunVisible(), c.sun);
  }
}

// Rounding works on value * 8: 0.3 gives 2.4, so 2 eighths or 0.25, and -0.0625 gives -0.5, which
// goes to -1 eighth. The limits are -50 to 50 for pressure, -25 to 40 for temperature and -4 to 4
// for wind; -1e30 checks that a huge input still ends at the limit.
TEST_F(WorldWeatherTest, SettersRoundToEighthsHalvesAwayFromZeroThenClamp) {
  struct Case {
    const char* what;
    // Member pointers let one loop run all three setter and getter pairs.
    void (TWorldWeatherEntry::*set)(float);
    float (TWorldWeatherEntry::*get)() const;
    float value, stored;
  };
  using E = TWorldWeatherEntry;
  // clang-format off
  const Case cases[] = {
      {"pressure down",        &E::SetPressure,      &E::GetPressure,      0.3f,     0.25f},
      {"pressure up",          &E::SetPressure,      &E::GetPressure,      0.32f,    0.375f},
      {"negative half",        &E::SetPressure,      &E::GetPressure,      -0.0625f, -0.125f},
      {"positive half",        &E::SetPressure,      &E::GetPressure,      0.0625f,  0.125f},
      {"pressure too high",    &E::SetPressure,      &E::GetPressure,      60,       50},
      {"pressure too low",     &E::SetPressure,      &E::GetPressure,      -1e30f,   -50},
      {"too warm",             &E::SetTemperature,   &E::GetTemperature,   45,       40},
      {"too cold",             &E::SetTemperature,   &E::GetTemperature,   -25.3f,   -25},
      {"temperature in range", &E::SetTemperature,   &E::GetTemperature,   21.3f,    21.25f},
      {"wind too strong",      &E::SetWindVelocity,  &E::GetWindVelocity,  4.0625f,  4},
      {"wind too strong back", &E::SetWindVelocity,  &E::GetWindVelocity,  -7,       -4},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TWorldWeatherEntry entry;
    (entry.*c.set)(c.value);
    EXPECT_EQ((entry.*c.get)(), c.stored);
  }
  TWorldWeatherEntry entry;
  // The velocity carries the direction in its sign; the speed is its absolute value.
  entry.SetWindVelocity(-2.5f);
  EXPECT_EQ(entry.GetWindSpeed(), 2.5f);
}

TEST_F(WorldWeatherTest, AnEntryNamesItsKindAndNumbers) {
  // The temperature of 18 does not appear in the text, and the numbers are written with nine
  // significant digits.
  EXPECT_EQ(Entry(10, 18, 0.5f, summerNoon)->ToString(),
            u"Weather=Clear pressure=10.0000000 windVelocity=0.500000000");
  TWorldWeather weather;
  weather.currentWeather = Entry(-30, 18, -1, summerNoon);
  EXPECT_EQ(weather.ToString(), u"Weather=Hurricane pressure=-30.0000000 windVelocity=-1.00000000");
  EXPECT_EQ(TWorldWeather().ToString(), u"");
}

// A step adds the random disturbance to the pressure and compares the result with the threshold of
// 2. Above it the wind drops by 0.125, below it the wind rises by 0.125, and at it the wind moves
// towards zero. The new wind, not the old one, is then added to the pressure.
TEST_F(WorldWeatherTest, OneStepTurnsTheWindAgainstTheDisturbedPressureAndThePressureFollows) {
  struct Case {
    const char* what;
    int32_t offset;  // v - threshold
    float windBefore, windAfter;
  };
  // clang-format off
  const Case cases[] = {
      {"above the threshold",           1,  0.5f,  0.375f},
      {"below the threshold",           -1, 0.5f,  0.625f},
      {"at it, blowing forwards",       0,  0.5f,  0.375f},
      {"at it, blowing backwards",      0,  -0.5f, -0.375f},
      {"at it, calm",                   0,  0,     0},
      {"below, at the strongest",       -1, 4,     4},
      {"above, at the strongest back",  1,  -4,    -4},
  };
  // clang-format on
  int32_t seed = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t d = NextDisturbance(++seed);
    // Chosen so that pressure + d is exactly 2 + offset. With d = 5 and offset 1 the pressure is
    // -2 and the disturbed value 3, one above the threshold.
    const auto pressure = static_cast<float>(2 - d + c.offset);
    auto entry = Entry(pressure, 10, c.windBefore, summerNoon);
    entry->Update();
    EXPECT_EQ(entry->GetWindVelocity(), c.windAfter);
    // With d from -32 to 31 the starting pressure lies between -30 and 35, so even the strongest
    // wind cannot reach the limit of 50 and the sum is exact.
    EXPECT_EQ(entry->GetPressure(), pressure + c.windAfter);
  }
}

// The remarks beside the rows give the unrounded changes; the expected values are rounded to
// eighths. For 10 - 1.2/9 = 9.867 that is 78.9 eighths, so 79, or 9.875. The light wind row lands
// on 11.1875, half an eighth, and goes up to 11.25.
TEST_F(WorldWeatherTest, OneStepMovesTheTemperatureByHourSunWindRainAndSeason) {
  struct Case {
    const char* what;
    int32_t day;               // of 1985: 0 winter, 2 spring, 5 summer, 8 autumn
    int32_t hoursAfterSunset;  // from the sunset hour: 0 gives f = 1, -9 gives 0, -12 gives -1/3
    float pressure, windBefore, temperature, expected;
  };
  // clang-format off
  const Case cases[] = {
      {"sunset hour, sun",             5, 0,   20, 0,      10,  11.25f},   // + 1 + 0.25
      {"sunset hour, no sun",          5, 0,   -7, 0,      10,  11},       // + 1
      {"half a day off, sun",          5, -12, 20, 0,      10,  9.375f},   // - 1.2/9 - 1.35/3
      {"half a day off, no sun",       5, -12, -7, 0,      10,  9.875f},   // - 1.2/9
      {"light wind",                   5, 0,   20, 0.375f, 10,  11.25f},   // wind 0.25: - 0.0625
      {"wind above a quarter",         5, 0,   20, 0.5f,   10,  11.125f},  // wind 0.375: - 0.13125
      {"rain",                         5, 0,   -14, 0,     10,  10.625f},  // + 1 - 0.4
      {"spring holds at 25",           2, 0,   20, 0,      30,  25},
      {"autumn holds at -10",          8, -12, -7, 0,      -12, -10},
      {"summer at least 5",            5, -12, -7, 0,      2,   5},
      {"winter at most 20",            0, 0,   20, 0,      20,  20},
      {"no change keeps it in winter", 0, -9,  20, 0,      30,  30},
  };
  // clang-format on
  int32_t seed = 200;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The hour at which the sunset of that moment lies hoursAfterSunset away (the sunset moves
    // during a game day, so settle it).
    int32_t sunsetHour = clock.GetSunset(clock.MakeTime(1985, c.day, 12, 0, 0)) / 3600;
    double time = 0;
    // Each pass takes the sunset hour of the time just built and places the time again relative to
    // it. The assertion below catches a day on which three passes are not enough.
    for (int i = 0; i < 3; ++i) {
      time = clock.MakeTime(1985, c.day, sunsetHour + c.hoursAfterSunset, 30, 0);
      sunsetHour = clock.GetSunset(time) / 3600;
    }
    ASSERT_EQ(clock.GetDayHour(time), sunsetHour + c.hoursAfterSunset);
    // A threshold equal to the disturbed pressure: the wind only calms towards zero.
    const int32_t d = NextDisturbance(++seed);
    auto entry = Entry(c.pressure, c.temperature, c.windBefore, time);
    // Without this the wind could move either way with the draw. Now a starting wind of 0.375
    // becomes 0.25 and 0.5 becomes 0.375, as the remarks in the table assume. Only this entry's
    // configuration changes.
    entry->_config->threshold = static_cast<int32_t>(std::trunc(c.pressure + d));
    entry->Update();
    EXPECT_EQ(entry->GetTemperature(), c.expected);
  }
}

// Without a predecessor, Create makes the configuration with its default numbers; with one, it
// passes on the same object. Either way the returned entry has already taken its step.
TEST_F(WorldWeatherTest, CreatedEntriesShareTheConfigurationAndAreOneStepOn) {
  auto first = TWorldWeatherEntry::Create(nullptr, summerNoon);
  ASSERT_NE(first->_config, nullptr);
  EXPECT_EQ(first->_config->multiplier, 64);
  EXPECT_EQ(first->_config->steps, 8);
  EXPECT_EQ(first->_config->increment, 0.125f);
  EXPECT_EQ(first->_config->threshold, 2);
  EXPECT_EQ(std::fabs(first->GetWindVelocity()), 0.125f) << "from calm, one step of wind";
  EXPECT_EQ(first->GetTime(), summerNoon);
  EXPECT_EQ(first->GetDayHour(), 12);
  EXPECT_EQ(first->GetDayMinute(), 0);
  auto second = TWorldWeatherEntry::Create(first, summerNoon + 3600);
  // Compares pointers: a copy with equal numbers would fail.
  EXPECT_EQ(second->_config, first->_config);
  EXPECT_EQ(second->GetTime(), summerNoon + 3600);
  EXPECT_EQ(std::fabs(second->GetWindVelocity() - first->GetWindVelocity()) <= 0.125f, true);
}

// 10000 hourly steps cover about 416 days, so the walk meets all seasons and many different
// pressures. The fixed seed makes a failure repeatable, and the assertions stop at the first bad
// step and print its index.
TEST_F(WorldWeatherTest, TenThousandStepsStayInRangeInEighthsAndTurnTheWindGently) {
  SeedRand(4711);
  double time = clock.MakeTime(1985, 0, 0, 0, 0);
  auto entry = TWorldWeatherEntry::Create(nullptr, time);
  for (int i = 0; i < 10000; ++i) {
    time += 3600;
    auto next = TWorldWeatherEntry::Create(entry, time);
    ASSERT_TRUE(next->GetPressure() >= -50 && next->GetPressure() <= 50) << i;
    ASSERT_TRUE(next->GetTemperature() >= -25 && next->GetTemperature() <= 40) << i;
    ASSERT_TRUE(next->GetWindVelocity() >= -4 && next->GetWindVelocity() <= 4) << i;
    ASSERT_TRUE(InEighths(next->GetPressure()) && InEighths(next->GetTemperature()) &&
                InEighths(next->GetWindVelocity()))
        << i;
    ASSERT_LE(std::fabs(next->GetWindVelocity() - entry->GetWindVelocity()), 0.125f) << i;
    // At the limit the pressure is clamped and the sum no longer holds: 49 with a wind of 2 would
    // be 51 but is stored as 50. Those steps are left out here.
    if (std::fabs(entry->GetPressure() + next->GetWindVelocity()) <= 50) {
      ASSERT_EQ(next->GetPressure(), entry->GetPressure() + next->GetWindVelocity()) << i;
    }
    entry = next;
  }
}

TEST_F(WorldWeatherTest, OneSeedGivesTheSameFuture) {
  clock.SetTimeGone(summerNoon);
  auto future = [] {
    // Seeding inside the lambda restarts the sequence on each call. The clock stands still between
    // the calls, so both futures also start at the same time.
    SeedRand(42);
    TWorldWeather weather;
    weather.Init(0, 18, 0, 3600);
    weather.GenerateUpcomingWeather(24);
    std::vector<String> texts;
    for (const Value& value : *weather.upcomingWeather) {
      auto entry = value.As<TWorldWeatherEntry>();
      // The temperature is added because ToString leaves it out, and a difference in it would go
      // unnoticed.
      texts.push_back(entry->ToString() + u" t=" + FloatToText(entry->GetTemperature()));
    }
    return texts;
  };
  const std::vector<String> first = future();
  // Makes sure that the comparison below is not between two empty lists.
  ASSERT_EQ(first.size(), 24u);
  EXPECT_EQ(future(), first);
}

TEST_F(WorldWeatherTest, TheFutureIsAChainSpacedByTheInterval) {
  clock.SetTimeGone(summerNoon);
  TWorldWeather weather;
  weather.Init(0, 18, 0, 1800);
  EXPECT_EQ(weather.GetCurrentWeather()->GetTime(), summerNoon);
  EXPECT_EQ(weather.GetUpcomingWeather(0), weather.GetUpcomingWeather(1)) << "step 0 counts as 1";
  EXPECT_EQ(weather.upcomingWeather->Count(), 1);
  // Asking for a step beyond the end extends the list up to it, here from one entry to six.
  auto sixth = weather.GetUpcomingWeather(6);
  EXPECT_EQ(weather.upcomingWeather->Count(), 6);
  EXPECT_EQ(sixth->GetTime(), summerNoon + 6 * 1800);
  double expected = summerNoon;
  // Starting from the present checks the link between it and the first upcoming entry as well.
  auto previous = weather.GetCurrentWeather();
  for (const Value& value : *weather.upcomingWeather) {
    auto entry = value.As<TWorldWeatherEntry>();
    expected += 1800;
    EXPECT_EQ(entry->GetTime(), expected);
    EXPECT_EQ(entry->_config, previous->_config);
    EXPECT_LE(std::fabs(entry->GetWindVelocity() - previous->GetWindVelocity()), 0.125f);
    previous = entry;
  }
  weather.GenerateUpcomingWeather(3);
  EXPECT_EQ(weather.upcomingWeather->Count(), 6) << "already long enough";

  // An unknown time stays unknown down the chain.
  weather.currentWeather->_time = -1;
  // Needed because generating adds nothing to a list that is already long enough; the new entries
  // then take their time from the changed present.
  weather.upcomingWeather->Clear();
  weather.GenerateUpcomingWeather(3);
  for (const Value& value : *weather.upcomingWeather)
    EXPECT_EQ(value.As<TWorldWeatherEntry>()->GetTime(), -1);
}

TEST_F(WorldWeatherTest, ChangingThePresentRegeneratesTheWholeFuture) {
  clock.SetTimeGone(summerNoon);
  TWorldWeather weather;
  weather.Init(0, 18, 0, 3600);
  weather.GenerateUpcomingWeather(24);
  // Holding the pointer keeps the old entry alive, so a new one cannot get the same address and
  // pass for it.
  const auto oldFirst = weather.GetUpcomingWeather(1);
  weather.SetPressure(-20);
  EXPECT_EQ(weather.GetPressure(), -20);
  EXPECT_EQ(weather.upcomingWeather->Count(), 24);
  EXPECT_NE(weather.GetUpcomingWeather(1), oldFirst);
  // One step changes the pressure by the wind, which is at most 4 either way, so the new first
  // entry must lie near -20 rather than near the old pressure of 0.
  EXPECT_LE(std::fabs(weather.GetUpcomingWeather(1)->GetPressure() + 20), 4.0f);
  weather.SetTemperature(-3);
  EXPECT_EQ(weather.GetTemperature(), -3);
  EXPECT_EQ(weather.upcomingWeather->Count(), 24);
  weather.upcomingWeather->Clear();
  weather.ResetUpcomingWeather();
  EXPECT_EQ(weather.upcomingWeather->Count(), 0) << "an empty future stays empty";
}

// Update takes the first upcoming entry off the list as the present, copies the old due time to
// lastUpdateTime and sets the next due time to now plus the interval. The first update has no
// earlier due time, so lastUpdateTime stays -1.
TEST_F(WorldWeatherTest, MovingOnTakesTheNextEntryAndRemembersWhenTheChangeWasDue) {
  clock.SetTimeGone(summerNoon);
  TWorldWeather weather;
  weather.Init(0, 18, 0, 3600);
  EXPECT_TRUE(weather.NeedsUpdate()) << "at once before the first change";
  EXPECT_EQ(weather.GetTimeSinceUpdate(), 0);
  weather.GenerateUpcomingWeather(24);
  const auto first = weather.GetUpcomingWeather(1);
  weather.Update();
  EXPECT_EQ(weather.GetCurrentWeather(), first);
  EXPECT_EQ(weather.upcomingWeather->Count(), 23);
  EXPECT_EQ(weather.nextUpdateTime, summerNoon + 3600);
  EXPECT_EQ(weather.lastUpdateTime, -1);
  EXPECT_FALSE(weather.NeedsUpdate());
  clock.SetTimeGone(summerNoon + 3600);
  EXPECT_FALSE(weather.NeedsUpdate()) << "due after the interval, not at its end";
  clock.SetTimeGone(summerNoon + 3610);
  EXPECT_EQ(weather.GetTimeSinceUpdate(), 0) << "until the second change";
  ASSERT_TRUE(weather.NeedsUpdate());
  weather.Update();
  EXPECT_EQ(weather.lastUpdateTime, summerNoon + 3600);
  // The next due time counts from the moment of the update, so the ten seconds of delay carry
  // over.
  EXPECT_EQ(weather.nextUpdateTime, summerNoon + 3610 + 3600);
  clock.SetTimeGone(summerNoon + 3700);
  // Counted from the due time at 3600, not from the update at 3610, which would give 90.
  EXPECT_EQ(weather.GetTimeSinceUpdate(), 100);

  // With no future the present takes its step in place.
  weather.upcomingWeather->Clear();
  // Keeping the pointer shows that the same entry is stepped rather than replaced, and that its
  // time does not advance.
  const auto current = weather.GetCurrentWeather();
  const double time = current->GetTime();
  weather.Update();
  EXPECT_EQ(weather.GetCurrentWeather(), current);
  EXPECT_EQ(current->GetTime(), time);
}

TEST_F(WorldWeatherTest, AWeatherWithoutEntryMakesOneOnFirstUse) {
  TWorldWeather weather;
  // Has to come before any getter, since the first one fills this in.
  EXPECT_EQ(weather.currentWeather, nullptr);
  EXPECT_EQ(weather.GetTemperature(), 0) << "0 degrees, against 18 when the world sets it up";
  EXPECT_EQ(weather.GetWeather(), TWorldWeather::WEATHER_FINE);
  EXPECT_EQ(weather.weatherInterval, 3600);
  // Fits a pressure of 0: (10 - 0) / 2 = 5.
  EXPECT_EQ(weather.GetCloudOkta(), 5);
  EXPECT_EQ(weather.GetMaximumLight(), 15);
  EXPECT_EQ(weather.IsSunVisible(), 1);
  EXPECT_EQ(weather.IsRaining(), 0);
  EXPECT_EQ(weather.GetCloudBrightness(), 100);
  EXPECT_EQ(weather.GetWindSpeed(), 0);
  EXPECT_EQ(weather.GetWeatherText(), u"Fine");
}

// Copies objects field by field and compares, so a field missing from the registration would keep
// its default in the copy. The values are therefore chosen to differ from the defaults and from
// each other.
TEST_F(WorldWeatherTest, EveryFieldIsRegistered) {
  clock.SetTimeGone(summerNoon);
  auto weather = std::make_shared<TWorldWeather>();
  weather->Init(-3, 12, 1.5f, 1800);
  weather->GenerateUpcomingWeather(2);
  weather->nextUpdateTime = 77;
  weather->lastUpdateTime = 66;
  auto copy = CopyByFields(weather);
  // The copy refers to the same entry object, so pointers are compared.
  EXPECT_EQ(copy->currentWeather, weather->currentWeather);
  EXPECT_EQ(copy->upcomingWeather->Count(), 2);
  EXPECT_EQ(copy->weatherInterval, 1800);
  EXPECT_EQ(copy->nextUpdateTime, 77);
  EXPECT_EQ(copy->lastUpdateTime, 66);
  auto entry = CopyByFields(weather->currentWeather);
  EXPECT_EQ(entry->ToString(), weather->currentWeather->ToString());
  EXPECT_EQ(entry->GetTemperature(), 12);
  EXPECT_EQ(entry->GetTime(), summerNoon);
  EXPECT_EQ(entry->_config, weather->currentWeather->_config);
  auto config = std::make_shared<TWorldWeatherConfiguration>();
  // Differs in all four numbers from the defaults 64, 8, 0.125 and 2.
  config->multiplier = 3, config->steps = 4, config->increment = 0.5f, config->threshold = 6;
  auto configCopy = CopyByFields(config);
  EXPECT_EQ(configCopy->multiplier, 3);
  EXPECT_EQ(configCopy->steps, 4);
  EXPECT_EQ(configCopy->increment, 0.5f);
  EXPECT_EQ(configCopy->threshold, 6);
}
