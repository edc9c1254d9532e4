/*
 * Drives the game world through its clock, its weather and test time, then checks the resulting
 * state and drawing. A typical test sets the world time, calls Initialize, pins the weather and
 * runs Update, which settles light, fog, fades and effects before a render call draws them. Most
 * tests read the drawing back as recorded calls with their colour, alpha, rotation and scale. The
 * picture tests load the real data set and read pixels from a software renderer instead. World,
 * clock and registry are shared instances, so the order of resets and set-up matters throughout.
 */
#include "game/building/world.h"

#include <cmath>
#include <map>

#include "Qelt/core/eventmanager.h"
#include "Qelt/core/random.h"
#include "Qelt/core/registryloader.h"
#include "Qelt/core/registryqueue.h"
#include "Qelt/gfx/fontfixture.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "Qelt/gfx/widgettesting.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/pixmapfile.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/softwarerenderer.h"
#include "buildingtest.h"
#include "support/fieldcopy.h"

namespace {

// The references below are bound once per test to the shared clock and world. After
// TWorld::ResetForTests() the `world` member no longer stands for the current instance, so a test
// that resets has to call GetWorld() again.
class WorldTest : public BuildingTest {
 protected:
  TWorldTime& clock = GetWorldTime();
  TWorld& world = GetWorld();
  static constexpr int kSummer = 5;  // the sixth day of 1985: June

  // The world clock at that minute of a day of 1985.
  void At(int32_t day, int32_t hour, int32_t minute) {
    clock.SetTimeGone(clock.MakeTime(1985, day, hour, minute, 0));
  }

  // The first second of a phase on the day: the begin read at that moment (the phases move a little
  // during a game day, so settle it).
  double PhaseStart(int32_t day, float (TWorldTime::*begin)(double) const) {
    // `begin` yields seconds after midnight but depends on the moment it is asked about, so the
    // result is fed back in. The first guess asks at midnight, and three more rounds ask at the
    // moment found before, which brings the answer and the question together.
    const double midnight = clock.MakeTime(1985, day, 0, 0, 0);
    double t = midnight + (clock.*begin)(midnight);
    for (int i = 0; i < 3; ++i) t = midnight + (clock.*begin)(t);
    return t;
  }

  // The present weather, held: no change falls due.
  void Weather(float pressure, float temperature, float wind = 0) {
    // Writes into the current weather object itself, so it belongs after Initialize, which sets
    // the weather up anew. Calling it again in the same test simply changes the held values.
    auto now = world.weather->GetCurrentWeather();
    now->SetPressure(pressure);
    now->SetTemperature(temperature);
    now->SetWindVelocity(wind);
    // Far beyond any world time used here. With a normal due time, the next Update would replace
    // the held values with the first generated entry.
    world.weather->nextUpdateTime = 1e18;
  }

  // A missing colour gives the text "null", so a comparison fails with a readable message instead
  // of dereferencing an empty pointer.
  static String Hex(const ColorPtr& color) { return color ? color->ToHex() : u"null"; }
};

// The sky pictures of the data set, read as the tool reads them.
class WorldPictureTest : public WorldTest {
 protected:
  WorldPictureTest() {
    InitModuleRegistrySpriteLoader();
    SetFileSystem(nullptr);  // the real data folder
    InstanceSlot<TEventManager>::ResetForTests();
    // Starts from an empty registry, so sprites registered by an earlier test can't stand in for
    // those the loader reads. The destructor resets it again for the tests that follow.
    TRegistry::ResetForTests();
    reader = std::make_shared<TRegistryLoader>();
    reader->SetBaseURI(FromUtf8(ZEVRA_FIXTURES "/../../data/"));
  }
  ~WorldPictureTest() override { TRegistry::ResetForTests(); }

  // The world with every picture and effect of the data set.
  void SetUpWorld() {
    // The sprites below are looked up by name in the registry, so the configuration has to be
    // loaded first. ASSERT_EQ returns from the enclosing function, which is why this helper is
    // void.
    ASSERT_EQ(reader->LoadFromXML(u"config/building.xml", 1), 1);
    world.Initialize();
    world.InitSky(GetSpriteFromRegistry(u"gfx_world_sky_gradient"),
                  GetSpriteFromRegistry(u"gfx_world_sky_moon"), GetSpriteFromRegistry(u"gfx_world_sky_sun"),
                  GetSpriteFromRegistry(u"gfx_world_sky_sunrays"));
    world.InitRainEffect(3, GetSpriteGroupFromRegistry(u"gfx_world_sky_rain"));
    world.InitSnowEffect(40, GetSpriteGroupFromRegistry(u"gfx_world_sky_snowflake"));
    world.InitLightningEffect(GetSpriteGroupFromRegistry(u"gfx_world_sky_lightning"),
                              GetSpriteGroupFromRegistry(u"gfx_world_sky_lightning_side"));
    world.InitCloudEffect(12, GetSpriteGroupFromRegistry(u"gfx_world_sky_cloud"));
  }

  // Runs the world for that many frames of 10 ms (logic and real time), then draws it.
  void Frames(int count) {
    // Test time moves before each Update, so fades and effects see 10 ms pass per frame:
    // Frames(400) covers four seconds. Only the state after the last frame is drawn.
    for (int i = 0; i < count; ++i) {
      AdvanceMs(10);
      world.Update();
    }
    world.Render();
  }

  PixmapPtr OpenSoftware() {
    software = SoftwareGraphicsDriver();
    // The driver has to be in place before OpenGraphics, which opens the 800 x 385 surface on it.
    // That size equals the world's area, so world coordinates can be used directly as pixel
    // coordinates.
    GetDrawingLayer().SetGraphicsDriver(software);
    EXPECT_TRUE(GetDrawingLayer().OpenGraphics(800, 385));
    GetDrawingLayer().SetBlend(ALPHABLEND);  // as the graphics manager sets it up
    return nullptr;
  }
  // The mask drops the top byte, the alpha, so that the result can be compared with Rgb(), which
  // packs red, green and blue in the same order without alpha.
  uint32_t Pixel(int x, int y) const { return software->BackBuffer()->ReadPixel(x, y) & 0xFFFFFFu; }
  static uint32_t Rgb(const TColor& c) { return static_cast<uint32_t>(c.r << 16 | c.g << 8 | c.b); }

  std::shared_ptr<TRegistryLoader> reader;
  // Kept beside the drawing layer so that Pixel() can read the back buffer directly.
  std::shared_ptr<SoftwareRenderer> software;
};

}  // namespace

// Sun and moon start straight below and above the centre at (400, 570). The sun's point at y 1100
// gives its circle a radius of 1100 - 570 = 530, and the moon's at y 100 gives 570 - 100 = 470.
// The later position tests rest on these two radii.
TEST_F(WorldTest, InitializeSetsUpAreaWeatherLightingAndStars) {
  EXPECT_EQ(&world, TWorld::GetInstance().get());
  At(kSummer, 12, 0);
  world.Initialize();
  EXPECT_EQ(world.area->SerializeTRectangleToString(), u"0,0,800,385");
  EXPECT_EQ(world.centerPoint->ToString(), u"400, 570");
  EXPECT_EQ(world.sunPoint->ToString(), u"400, 1100");
  EXPECT_EQ(world.moonPoint->ToString(), u"400, 100");
  TWorldWeather& weather = *world.weather;
  EXPECT_EQ(weather.GetPressure(), 0);
  EXPECT_EQ(weather.GetTemperature(), 18);
  EXPECT_EQ(weather.GetWindVelocity(), 0);
  EXPECT_EQ(weather.weatherInterval, 3600);
  EXPECT_EQ(weather.GetCurrentWeather()->GetTime(), clock.GetTimeGone());
  TWorldLighting& lighting = *world.lighting;
  EXPECT_EQ(Hex(lighting.fullLight), u"BED7F5");
  EXPECT_EQ(Hex(lighting.fullDark), u"201C2E");
  EXPECT_EQ(Hex(lighting.dawnDuskFog), u"F0D4AB");
  EXPECT_EQ(Hex(lighting.dayFog), u"E1F0FF");
  EXPECT_EQ(Hex(lighting.nightFog), u"0F1E50");
  EXPECT_EQ(Hex(lighting.currentLight), u"BED7F5");
  // Compares the pointers, not the colours. The current light is changed by day phase and rain, so
  // if it were the same object as the full light, those changes would reach the base colour too.
  EXPECT_NE(lighting.currentLight, lighting.fullLight) << "a copy";
  EXPECT_EQ(Hex(lighting.currentFogColor), u"E1F0FF");
  ASSERT_EQ(world.stars.size(), 60u);
  for (const auto& star : world.stars) {
    ASSERT_NE(star, nullptr);
    EXPECT_TRUE(star->x >= 0 && star->x <= 800 && star->y >= 0 && star->y <= 385);
    EXPECT_TRUE(star->z >= 50 && star->z <= 150);
  }
  // Holding the pointer over the second Initialize shows that the weather object is reused: code
  // that keeps a reference to it still sees the live weather afterwards.
  const auto weatherObject = world.weather;
  world.Initialize();
  EXPECT_EQ(world.weather, weatherObject) << "kept, set up anew";
}

TEST_F(WorldTest, TheConfigurationCountsTheStarsAndSwitchesThePieces) {
  // The configuration is filled before Initialize because the number of stars is taken from it
  // there. The values are texts, as they would come from a configuration file.
  TWorld::GetConfiguration()->AddString(u"starsAmount", u"10").AddString(u"showRain", u"0");
  world.Initialize();
  EXPECT_EQ(world.stars.size(), 10u);
  EXPECT_EQ(world.showRain, 0);
  EXPECT_EQ(world.showSnow, 1);
  auto data = TData::Create();
  data->AddString(u"showSun", u"false").AddString(u"showMoon", u"0").AddString(u"showStars", u"FALSE");
  // Replacing the configuration acts on the existing world at once, without another Initialize.
  // The texts "false", "0" and "FALSE" all switch a piece off.
  TWorld::SetConfiguration(data);
  EXPECT_EQ(TWorld::GetConfiguration(), data);
  EXPECT_EQ(world.showSun, 0) << "the world renews its flags";
  EXPECT_EQ(world.showMoon, 0);
  EXPECT_EQ(world.showStars, 0);
  // The new data says nothing about rain, so the earlier "0" doesn't linger: a key that is absent
  // puts its flag back to 1.
  EXPECT_EQ(world.showRain, 1);
  world.RenewConfiguration(TData::Create());
  EXPECT_EQ(world.showSun + world.showMoon + world.showStars + world.showClouds + world.showLightning +
                world.showSkyGradient,
            6);
}

// With no upcoming entries the first Update generates 24 and makes the first of them current,
// which leaves 23. That entry is dated one interval of 3600 seconds ahead, so the second Update at
// the same world time finds nothing due and takes no more.
TEST_F(WorldTest, TheFirstFrameChangesTheWeatherToTheFirstOfTwentyFourEntries) {
  At(kSummer, 12, 0);
  world.Initialize();
  world.InitCloudEffect(3, {});
  const auto start = world.weather->GetCurrentWeather();
  world.Update();
  EXPECT_NE(world.weather->GetCurrentWeather(), start);
  EXPECT_EQ(world.weather->GetCurrentWeather()->GetTime(), clock.GetTimeGone() + 3600);
  EXPECT_EQ(world.weather->upcomingWeather->Count(), 23);
  world.Update();
  EXPECT_EQ(world.weather->upcomingWeather->Count(), 23) << "no change due";
  // The clouds remembered their speed at the change.
  for (const Value& value : *world.cloudEffect->clouds) {
    auto cloud = value.As<TData>();
    EXPECT_EQ(cloud->GetFloat(u"velocityX"), cloud->GetFloat(u"velocityStrengthX"));
  }
}

// Both zero and a negative interval are tried. The clock moves on by three minutes in steps of 60
// seconds with an Update after each, yet no entry is queued, the weather object stays the same and
// its time is still 12:00.
TEST_F(WorldTest, AWeatherIntervalOfZeroOrLessGeneratesNothingAndMovesThePresentInPlace) {
  for (int32_t interval : {0, -3600}) {
    SCOPED_TRACE(interval);
    At(kSummer, 12, 0);
    world.Initialize();
    world.weather->SetWeatherInterval(interval);
    const auto present = world.weather->GetCurrentWeather();
    for (int i = 0; i < 3; ++i) {
      clock.SetTimeGone(clock.GetTimeGone() + 60);
      world.Update();
    }
    EXPECT_EQ(world.weather->upcomingWeather->Count(), 0);
    EXPECT_EQ(world.weather->GetCurrentWeather(), present);
    EXPECT_EQ(present->GetTime(), clock.MakeTime(1985, kSummer, 12, 0, 0));
  }
}

TEST_F(WorldTest, TheLightAndTheFogFollowTheDayPhases) {
  world.Initialize();
  TWorldLighting& lighting = *world.lighting;
  // These refer to the lighting's own base colours, so the expected values below follow the set-up
  // colours instead of repeating them. Update has to leave the base colours alone for the table to
  // hold.
  const TColor &dark = *lighting.fullDark, &light = *lighting.fullLight;
  const TColor &dawnFog = *lighting.dawnDuskFog, &dayFog = *lighting.dayFog, &nightFog = *lighting.nightFog;
  const double dayStart = PhaseStart(kSummer, &TWorldTime::GetDayPhaseBegin);
  const double dawnStart = PhaseStart(kSummer, &TWorldTime::GetDawnPhaseBegin);
  const double duskStart = PhaseStart(kSummer, &TWorldTime::GetDuskPhaseBegin);
  struct Case {
    const char* what;
    double time;
    String light, fog;
    float intensity;
  };
  // The dawn's length serves for the dusk cases as well, so the mid-dusk row relies on both
  // twilights being equally long.
  const double dayLength = clock.GetDayDuration(dayStart), twilight = clock.GetDawnDuration();
  // Light and fog run on different schedules. The light is full for the whole day and blends only
  // in the twilights, while the fog is still half dawn-coloured as the day begins and takes on a
  // quarter of the dusk's tint again at 0.875 of the day. At the dawn's first instant the light is
  // still fully dark, but the fog is already 45 percent of the way from night to dawn.
  const Case cases[] = {
      {"the day's first instant", dayStart, light.ToHex(),
       TColor::CreateFromMix(dawnFog, dayFog, 0.5f)->ToHex(), 1},
      {"mid-day", dayStart + dayLength / 2, light.ToHex(), dayFog.ToHex(), 1},
      {"late day, half-way to dusk's fog", dayStart + dayLength * 0.875, light.ToHex(),
       TColor::CreateFromMix(dayFog, dawnFog, 0.25f)->ToHex(), 1},
      {"the dawn's first instant", dawnStart, dark.ToHex(),
       TColor::CreateFromMix(nightFog, dawnFog, 0.45f)->ToHex(), 0},
      {"mid-dawn", dawnStart + twilight / 2, TColor::CreateFromMix(dark, light, 0.5f)->ToHex(),
       dawnFog.ToHex(), 0.5f},
      {"mid-dusk", duskStart + twilight / 2, TColor::CreateFromMix(light, dark, 0.5f)->ToHex(),
       dawnFog.ToHex(), 0.5f},
      {"midnight", clock.MakeTime(1985, kSummer, 0, 0, 0), dark.ToHex(), nightFog.ToHex(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clock.SetTimeGone(c.time);
    lighting.Update();
    EXPECT_EQ(lighting.currentLight->ToHex(), c.light);
    EXPECT_EQ(lighting.currentFogColor->ToHex(), c.fog);
    EXPECT_NEAR(lighting._lightIntensity, c.intensity, 1e-3);
  }
  // Pins the rounding of a mix by hand. Red is (240 + 225) / 2 = 232.5 and comes out as 232, so
  // the fraction is cut off. Green is (212 + 240) / 2 = 226 and blue (171 + 255) / 2 = 213.
  EXPECT_EQ(TColor::CreateFromMix(dawnFog, dayFog, 0.5f)->ToHex(), u"E8E2D5") << "(232, 226, 213)";
  clock.SetTimeGone(dayStart + 100);
  lighting.Update();
  EXPECT_EQ(lighting.GetSkyBrightness(), 1.0f);
  clock.SetTimeGone(clock.MakeTime(1985, kSummer, 0, 0, 0));
  lighting.Update();
  // Sky brightness is relative to the full light: 1 by day, and at midnight the dark colour's
  // brightness divided by the light colour's.
  EXPECT_FLOAT_EQ(lighting.GetSkyBrightness(), dark.GetBrightness() / light.GetBrightness());
}

// Each row pins one side of a limit. At -16 it rains at exactly 0 degrees and snows at -0.125, a
// value a float holds exactly. Lightning comes with the storms at -24 and -28, while at -30 rain,
// snow and lightning are all off.
TEST_F(WorldTest, TheWeatherSwitchesRainSnowAndLightning) {
  struct Case {
    const char* what;
    float pressure, temperature;
    bool rain, snow, lightning;
  };
  // clang-format off
  const Case cases[] = {
      {"rain at 0 degrees",      -16,  0,       true,  false, false},
      {"below 0 it snows",       -16,  -0.125f, false, true,  false},
      {"a storm brings bolts",   -24,  10,      true,  false, true},
      {"and a severe storm",     -28,  10,      true,  false, true},
      {"a hurricane brings none",-30,  10,      false, false, false},
      {"a dry sky",              20,   -5,      false, false, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new world for each row keeps the effects started by one row from running on into the next.
    // The fixture's `world` belongs to the instance that was there before, so this test uses
    // `fresh` and sets the weather by hand rather than through Weather(), which writes to `world`.
    TWorld::ResetForTests();
    TWorld& fresh = GetWorld();
    At(kSummer, 12, 0);
    fresh.Initialize();
    fresh.InitRainEffect(2, {MakeSprite(u"rain", 64, 64)});
    fresh.InitSnowEffect(3, {MakeSprite(u"flake", 6, 6)});
    fresh.InitLightningEffect({MakeSprite(u"bolt", 40, 200)}, {});
    auto now = fresh.weather->GetCurrentWeather();
    now->SetPressure(c.pressure);
    now->SetTemperature(c.temperature);
    now->SetWindVelocity(-1.5f);
    fresh.weather->nextUpdateTime = 1e18;
    fresh.Update();
    EXPECT_EQ(fresh.rainEffect->IsActive(), c.rain);
    EXPECT_EQ(fresh.snowEffect->IsActive(), c.snow);
    EXPECT_EQ(fresh.lightningEffect->IsActive(), c.lightning);
    // The wind is handed on to the rain with its sign, even in the rows where the rain isn't
    // active.
    EXPECT_EQ(fresh.rainEffect->windVelocity, -1.5f);
  }
}

TEST_F(WorldTest, TheRainTintsTheLightWithoutPilingUpAndFadesOut) {
  At(kSummer, 12, 0);
  world.Initialize();
  Weather(-16, 10);  // rain: cloud brightness 75
  world.Update();
  EXPECT_TRUE(world.rainColorFadeState->IsFadingOn());
  // One millisecond more than the fade's second, so the next Update sees the rain tint at full
  // strength.
  AdvanceMs(1001);
  world.Update();
  // The expected tint is built from an untouched copy of the full light. Cloud brightness 75
  // scales it: saturation changes by 0.75 x 0.75 = 0.5625 and brightness by -0.25 x 0.75 =
  // -0.1875. The fog only changes its saturation, by 0.75 x 0.5 = 0.375.
  auto tinted = world.lighting->fullLight->Copy();
  tinted->AdjustSaturation(0.75f * 0.75f);
  tinted->AdjustRelative(-0.25f * 0.75f);
  auto fog = world.lighting->dayFog->Copy();
  fog->AdjustSaturation(0.75f * 0.5f);
  EXPECT_EQ(Hex(world.lighting->currentLight), tinted->ToHex());
  EXPECT_EQ(Hex(world.lighting->currentFogColor), fog->ToHex());
  // The tint has to start from the day's light again in each frame. Applied to the already tinted
  // colour, it would darken the sky a little more with every Update.
  for (int i = 0; i < 5; ++i) world.Update();
  EXPECT_EQ(Hex(world.lighting->currentLight), tinted->ToHex()) << "the same after more frames";

  // Fading off from full strength, by the brightness of the clouds now (100).
  Weather(20, 10);
  world.Update();
  EXPECT_TRUE(world.rainColorFadeState->IsFadingOff());
  // No time has passed since the fade turned round, so the tint is still at full strength. The
  // clouds now count as 100, so the plain factors 0.75 and -0.25 apply.
  auto clearTint = world.lighting->fullLight->Copy();
  clearTint->AdjustSaturation(0.75f);
  clearTint->AdjustRelative(-0.25f);
  EXPECT_EQ(Hex(world.lighting->currentLight), clearTint->ToHex());
  AdvanceMs(1001);
  world.Update();
  EXPECT_EQ(Hex(world.lighting->currentLight), Hex(world.lighting->fullLight));
}

// Follows one cloud effect through a change of brightness there and back, then through the wind's
// influence on speed. Fades run on test time moved by AdvanceMs, whereas the settling of the speed
// after a weather change runs on world time.
TEST_F(WorldTest, CloudsFadeTheirColourToANewBrightnessAndFollowTheWind) {
  At(kSummer, 12, 0);
  world.Initialize();
  world.InitCloudEffect(1, {});
  TWeatherEffectClouds& clouds = *world.cloudEffect;
  EXPECT_TRUE(clouds.IsActive()) << "the world starts its clouds";
  Weather(-10, 10);  // heavy cloud: brightness 75
  world.Update();
  EXPECT_TRUE(world.cloudColorFadeState->IsFadingOn());
  EXPECT_EQ(clouds.cloudColor->ToHex(), u"FFFFFF");
  AdvanceMs(500);
  world.Update();
  // Half-way through the fade the brightness is (100 + 75) / 2 = 87.5 percent, and 255 x 0.875 =
  // 223.125 is cut to 223.
  EXPECT_EQ(clouds.cloudColor->r, 223) << "255 x 0.875, half-way from 100 to 75";
  AdvanceMs(501);
  world.Update();
  EXPECT_EQ(clouds.cloudBrightness, 75);
  EXPECT_TRUE(world.cloudColorFadeState->IsOff());
  EXPECT_EQ(clouds.cloudColor->r, 223) << "kept from the fade's last frame";
  Weather(20, 10);
  world.Update();
  AdvanceMs(1001);
  world.Update();
  world.Update();
  EXPECT_EQ(clouds.cloudBrightness, 100);
  EXPECT_EQ(clouds.cloudColor->ToHex(), u"FFFFFF") << "back to full exactly";

  // Half a world hour after a change the clouds move at the wind's speed (0.1 in a calm).
  auto cloud = clouds.clouds->First().As<TData>();
  auto entity = cloud->Get(u"spriteEntity").As<TSpriteEntity>();
  const float strength = cloud->GetFloat(u"velocityStrengthX");
  // Puts the last weather change 1800 world seconds into the past, by which time the clouds have
  // reached the wind's speed. The clock itself stays put, so the day phase doesn't change.
  world.weather->lastUpdateTime = clock.GetTimeGone() - 1800;
  world.Update();
  EXPECT_FLOAT_EQ(entity->velocity->x, strength * 0.1f);
  Weather(20, 10, 3);
  world.Update();
  // The cloud's own strength is multiplied by half the wind: 3 gives 1.5. In a calm the factor is
  // 0.1, not zero, so clouds keep drifting.
  EXPECT_FLOAT_EQ(entity->velocity->x, strength * 1.5f);
  // Just beyond the right edge of the 800 wide area. Under a clear sky the cloud drifts on out of
  // view, while at pressure -7 it is put back to the left of the area to drift in again.
  entity->area->SetX(805);
  world.Update();
  EXPECT_GT(entity->area->GetX(), 805) << "a clear sky does not bring clouds back";
  Weather(-7, 10, 3);
  world.Update();
  EXPECT_LT(entity->area->GetX(), 0) << "a cloudy one does";
}

// Without sprites both bodies are drawn as ovals around their place on the circle. At noon the sun
// is at y 570 - 530 = 40, so its disc of 50 starts at 15, and the moon is at 570 + 470 = 1040, so
// its disc of 30 starts at 1025. At midnight they change sides. The overcast row keeps the noon
// places and changes only the alpha.
TEST_F(WorldTest, SunAndMoonCircleTheCentreWithTheDay) {
  auto recorder = OpenRecorder();
  world.Initialize();
  world.showStars = 0;
  struct Case {
    const char* what;
    int32_t hour;
    float pressure;
    String sunDisc, moonDisc;
    float sunAlpha, moonAlpha;
  };
  const Case cases[] = {
      {"midnight, clear", 0, 20, u"DrawOval 375 1075 50 50", u"DrawOval 385 85 30 30", 1, 1},
      {"noon, clear", 12, 20, u"DrawOval 375 15 50 50", u"DrawOval 385 1025 30 30", 1, 1},
      {"noon, overcast", 12, -7, u"DrawOval 375 15 50 50", u"DrawOval 385 1025 30 30", 0.1f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    At(kSummer, c.hour, 0);
    Weather(c.pressure, 10);
    recorder->calls.clear();
    GetDrawingLayer().SetAlpha(1);
    world.RenderSun();
    world.RenderMoon();
    const std::vector<DrawCall> ovals = CallsNamed(*recorder, u"DrawOval");
    ASSERT_EQ(ovals.size(), 7u) << "five glow rings, the sun's disc, the moon";
    DrawCall sun = ovals[5], moon = ovals[6];
    // The places come from angles and carry tiny floating-point errors, so they are rounded before
    // being compared as text.
    for (double& arg : sun.args) arg = std::round(arg * 1000) / 1000;
    for (double& arg : moon.args) arg = std::round(arg);
    EXPECT_EQ(sun.ToString(), c.sunDisc);
    EXPECT_EQ(moon.ToString(), c.moonDisc);
    EXPECT_NEAR(ovals[0].args[2], 70, 1e-3) << "the first ring";
    // The glow's alpha goes from 0.7 at the first ring to 0.3 at the fifth, and the sun's own
    // alpha scales all of it: at 0.1 under an overcast sky the first ring is drawn at 0.07.
    EXPECT_NEAR(ovals[0].state.alpha, 0.7f * c.sunAlpha, 1e-6);
    EXPECT_NEAR(ovals[4].state.alpha, 0.3f * c.sunAlpha, 1e-6);
    EXPECT_NEAR(sun.state.alpha, c.sunAlpha, 1e-6);
    EXPECT_NEAR(moon.state.alpha, c.moonAlpha, 1e-6);
    // Both calls lower the alpha for their own drawing and have to put it back, or whatever is
    // drawn next would be faint as well.
    EXPECT_EQ(GetDrawingLayer().GetAlpha(), 1.0f);
  }
}

// At 6:00 the sun has turned by 90 degrees and the rays by 3 x 90 = 270. The rays are drawn first
// so that the disc lies on top. Only they pulse: 900 ms brings the pulse to its peak, a scale of
// 1.1, while the disc stays at 1.
TEST_F(WorldTest, TheSunSpriteTurnsWithTheDayAndItsRaysThreeTimesAsFast) {
  auto recorder = OpenRecorder();
  world.Initialize();
  auto sun = MakeSprite(u"sun", 64, 64), rays = MakeSprite(u"rays", 160, 160);
  world.InitSky(nullptr, nullptr, sun, rays);
  At(kSummer, 6, 0);  // a quarter of the day: 90 degrees
  Weather(20, 10);
  AdvanceMs(900);  // the pulse at 90 degrees
  world.RenderSun();
  const std::vector<DrawCall> draws = CallsNamed(*recorder, u"DrawSubImageRect");
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].image, rays->Sheet());
  EXPECT_FLOAT_EQ(draws[0].state.rotation, 270);
  EXPECT_FLOAT_EQ(draws[0].state.scaleX, 1.1f);
  EXPECT_EQ(draws[1].image, sun->Sheet());
  EXPECT_FLOAT_EQ(draws[1].state.rotation, 90);
  EXPECT_FLOAT_EQ(draws[1].state.scaleX, 1.0f);
  EXPECT_EQ(draws[1].args[8], 32) << "centred";
  // The test takes the sun at either side: its distance from the centre's x of 400 has to be the
  // radius of 530, at the centre's own height of 570.
  EXPECT_NEAR(std::fabs(draws[1].args[0] - 400), 530, 1e-3) << "at the side of the circle";
  EXPECT_NEAR(draws[1].args[1], 570, 1e-3);
  EXPECT_EQ(GetDrawingLayer().GetRotation(), 0);
  float sx, sy;
  GetDrawingLayer().GetScale(sx, sy);
  EXPECT_EQ(sx, 1);
}

TEST_F(WorldTest, TheMoonShowsItsPhaseFrameChangingAtSixInTheEvening) {
  auto recorder = OpenRecorder();
  world.Initialize();
  auto moon = MakeSprite(u"moon", 8 * 36, 36, 8);
  world.InitSky(nullptr, moon, nullptr, nullptr);
  struct Case {
    int32_t day, hour, frame;
  };
  // The frame counts down from 7 by one per day, wraps after eight days, and changes at 18:00
  // rather than at midnight. Day 0 at 17:00 still shows 7 and at 18:00 shows 6, which lasts
  // through noon of day 1. Day 2 at 3:00 gives 7 - 2 = 5, day 7 reaches 0 and day 8 starts at 7
  // again.
  const Case cases[] = {{0, 0, 7}, {0, 17, 7}, {0, 18, 6}, {1, 12, 6}, {2, 3, 5}, {7, 12, 0}, {8, 12, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day * 100 + c.hour);
    // Year 0 makes the day number count from the very start of world time, so the phases can be
    // worked out from the table alone.
    clock.SetTimeGone(clock.MakeTime(0, c.day, c.hour, 0, 0));
    recorder->calls.clear();
    world.RenderMoon();
    const std::vector<DrawCall> draws = CallsNamed(*recorder, u"DrawSubImageRect");
    ASSERT_EQ(draws.size(), 1u);
    // The fifth argument is the source x in the sprite sheet. The sheet of 288 pixels holds eight
    // frames of 36, so frame 6 starts at 216.
    EXPECT_EQ(draws[0].args[4], c.frame * 36);
  }
}

TEST_F(WorldTest, StarsShineByNightAndEveryFifthTwinklesInEveryFifthMinute) {
  auto recorder = OpenRecorder();
  // Seeded before Initialize, because the star places are drawn at random there and the twinkling
  // uses random numbers later. The seed makes the count of changed stars repeatable.
  SeedRand(12);
  world.Initialize();
  // Minutes 10 and 11 of the first whole hour of the night.
  const double night = PhaseStart(kSummer, &TWorldTime::GetNightPhaseBegin);
  // Rounds down to the hour, then adds one hour and ten minutes. A night that begins at 22:20
  // gives 23:10, so the moment is inside the night and its minute is a multiple of five.
  const double minute10 = std::floor(night / 3600) * 3600 + 3600 + 600;
  clock.SetTimeGone(minute10 + 60);
  ASSERT_EQ(clock.GetDayPhase(), TWorldTime::DAYPHASE_NIGHT);
  std::vector<float> before;
  for (const auto& star : world.stars) before.push_back(star->z);
  // Minute 11 isn't a multiple of five, so even five renders leave all stars unchanged. This also
  // gives the 5 x 60 plots checked below.
  for (int i = 0; i < 5; ++i) world.RenderStars();
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(world.stars[i]->z, before[i]) << "minute 11";
  const std::vector<DrawCall> plots = CallsNamed(*recorder, u"DrawRect");
  ASSERT_EQ(plots.size(), 5 * 60u);
  const TVec3D& first = *world.stars[0];
  EXPECT_EQ(plots[0].ToString(),
            u"DrawRect " + IntToText(TruncToInt(first.x)) + u" " + IntToText(TruncToInt(first.y)) + u" 1 1");
  const int z = TruncToInt(first.z);
  EXPECT_EQ(plots[0].state.colorR, z);
  // A star whose whole-number x times y is divisible by 3 gets 50 more blue than red and green,
  // which gives a share of the stars a bluish tint that stays the same from frame to frame.
  EXPECT_EQ(plots[0].state.colorB, TruncToInt(first.x) * TruncToInt(first.y) % 3 == 0 ? z + 50 : z);

  clock.SetTimeGone(minute10);
  ASSERT_EQ(clock.GetDayMinute(), 10);
  for (int i = 0; i < 5; ++i) world.RenderStars();
  // Of 60 stars, those at index 0, 5, 10 and so on may twinkle, which makes 12. Five renders give
  // each several random changes. The limit of 10 leaves room for a star that ends at its old
  // value.
  int twinkled = 0;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (i % 5 != 0) {
      EXPECT_EQ(world.stars[i]->z, before[i]) << i;
    } else if (world.stars[i]->z != before[i]) {
      ++twinkled;
    }
    EXPECT_TRUE(world.stars[i]->z >= 0 && world.stars[i]->z <= 200);
  }
  EXPECT_GE(twinkled, 10) << "of the 12 twinkling stars";

  struct Phase {
    const char* what;
    double time;
    bool shines;
  };
  const double dawn = PhaseStart(kSummer, &TWorldTime::GetDawnPhaseBegin);
  const double dusk = PhaseStart(kSummer, &TWorldTime::GetDuskPhaseBegin);
  const double twilight = clock.GetDawnDuration();
  // Stars go out half-way through dawn and appear half-way through dusk; the factors 0.4 and 0.6
  // lie on either side of that point. Each shining star costs exactly one recorded call, so the
  // count is 60 or 0.
  const Phase phases[] = {{"early dawn", dawn + 0.4 * twilight, true},
                          {"late dawn", dawn + 0.6 * twilight, false},
                          {"noon", clock.MakeTime(1985, kSummer, 12, 1, 0), false},
                          {"early dusk", dusk + 0.4 * twilight, false},
                          {"late dusk", dusk + 0.6 * twilight, true}};
  for (const Phase& phase : phases) {
    SCOPED_TRACE(phase.what);
    clock.SetTimeGone(phase.time);
    recorder->calls.clear();
    world.RenderStars();
    EXPECT_EQ(recorder->calls.size(), phase.shines ? 60u : 0u);
  }
  // Only the first slot has to be empty for RenderStars to fill the array again, and an array
  // without slots is treated the same way.
  world.stars.assign(4, nullptr);
  clock.SetTimeGone(minute10);
  world.RenderStars();
  EXPECT_NE(world.stars[3], nullptr) << "an empty first slot fills the array again";
  world.stars.clear();
  world.RenderStars();
  EXPECT_EQ(world.stars.size(), 60u);
}

// Checks the order of a whole frame: the clear comes first, the gradient follows, and the effects
// come later. It also checks that Render leaves viewport and colour as it found them, and how the
// flags for automatic drawing differ from those for showing an effect.
TEST_F(WorldTest, RenderClearsWithTheSkyAndDrawsTheGradientAndTheEffectsInsideTheViewport) {
  auto recorder = OpenRecorder();
  At(kSummer, 12, 0);
  world.Initialize();
  auto gradient = MakeSprite(u"gradient", 1, 300);
  world.InitSky(gradient, nullptr, nullptr, nullptr);
  world.InitLightningEffect({MakeSprite(u"bolt", 40, 200)}, {});
  world.InitRainEffect(1, {MakeSprite(u"rain", 64, 64)});
  world.showSun = 0;  // the sun without its sprite leaves its colour for the moon
  Weather(-24, 10);   // a storm: rain and lightning
  world.Update();
  AdvanceMs(1001);
  world.Update();
  ASSERT_TRUE(world.lightningEffect->IsActive());
  // A bolt at full brightness lights the sky by a fifth.
  auto bolt = TData::Create();
  bolt->AddNumber(u"lifetime", 0.1).AddNumber(u"lifetimeBase", 0.2).AddNumber(u"spriteNumber", 0);
  bolt->Add(u"position", TVec2D::Create(300, 0));
  world.lightningEffect->lightnings->Clear();
  world.lightningEffect->lightnings->AddLast(bolt);
  // An odd viewport that Render has to restore. The sum checked later is 10 + 20 + 300 + 200 =
  // 530.
  GetDrawingLayer().SetViewport(10, 20, 300, 200);
  recorder->calls.clear();
  world.Render();
  ASSERT_FALSE(recorder->calls.empty());
  EXPECT_EQ(recorder->calls[0].name, u"Cls");
  // The lighting's colour itself stays as it is and only the clear colour gets the flash, so the
  // expected value mixes a fifth of white into a copy.
  auto sky = world.lighting->currentLight->Copy();
  sky->Mix(*TColor::white, 0.2f);
  const DrawState& cls = recorder->calls[0].state;
  EXPECT_EQ(TColor::Create(cls.clsR, cls.clsG, cls.clsB)->ToHex(), sky->ToHex());
  const DrawCall& stretched = recorder->calls[1];
  EXPECT_EQ(stretched.image, gradient->Sheet());
  // The gradient is 300 high and stands on the bottom of the area, so it starts at 385 - 300 = 85.
  // Its single column of pixels is stretched over the full width of 800.
  EXPECT_EQ(stretched.ToString().substr(0, 36), u"DrawSubImageRect 0 85 800 300 0 0 1 ");
  const TColor& fog = *world.lighting->currentFogColor;
  EXPECT_EQ(TColor::Create(stretched.state.colorR, stretched.state.colorG, stretched.state.colorB)->ToHex(),
            fog.ToHex());
  std::size_t bolts = 0, rain = 0;
  for (const DrawCall& call : recorder->calls) {
    if (call.image == world.lightningEffect->sprites[0]->Sheet()) ++bolts;
    if (call.image == world.rainEffect->layerSprites[0]->Sheet()) ++rain;
  }
  EXPECT_EQ(bolts, 1u);
  EXPECT_GT(rain, 0u);
  int x, y, w, h;
  GetDrawingLayer().GetViewport(x, y, w, h);
  EXPECT_EQ(x + y + w + h, 530) << "the viewport is kept";
  int r, g, b;
  GetDrawingLayer().GetColor(r, g, b);
  EXPECT_EQ(r + g + b, 3 * 255) << "white again after the gradient";

  // Effects drawn elsewhere are left out; their own calls still draw them.
  world.autoRenderLightning = 0;
  world.autoRenderRain = 0;
  world.showSkyGradient = 0;
  recorder->calls.clear();
  world.Render();
  for (const DrawCall& call : recorder->calls) EXPECT_EQ(call.image, nullptr) << ToUtf8(call.ToString());
  // The automatic flag only concerns Render, so a direct call still draws the bolt. The show flag
  // is stronger: with showRain at 0, the direct call draws nothing either.
  world.RenderLightning();
  EXPECT_FALSE(CallsNamed(*recorder, u"DrawSubImageRect").empty());
  world.showRain = 0;
  recorder->calls.clear();
  world.RenderRain();
  EXPECT_TRUE(recorder->calls.empty()) << "a hidden effect draws nothing";
}

TEST_F(WorldTest, AWorldThatWasNeverInitialisedOnlyClearsTheScreen) {
  auto recorder = OpenRecorder();
  // A recognisable clear colour: 1 + 2 + 3 = 6 shows that a world without Initialize leaves the
  // layer's own colour in place.
  GetDrawingLayer().SetClsColor(1, 2, 3);
  world.InitCloudEffect(2, {});
  // Moves both clouds to an x inside the area so that they are drawn and can be counted. Clouds
  // work without Initialize and without sprites, whereas sun, moon and stars draw nothing, even
  // though InitStars has made five stars.
  for (const Value& cloud : *world.cloudEffect->clouds) {
    cloud.As<TData>()->Get(u"spriteEntity").As<TSpriteEntity>()->area->SetX(100);
  }
  world.InitRainEffect(2, {});
  world.InitStars(5);
  world.Update();
  world.Render();
  ASSERT_EQ(recorder->calls.size(), 3u) << "the clear and the two clouds";
  EXPECT_EQ(recorder->calls[0].name, u"Cls");
  EXPECT_EQ(recorder->calls[0].state.clsR + recorder->calls[0].state.clsG + recorder->calls[0].state.clsB, 6)
      << "the clear colour stays";
  world.RenderSun();
  world.RenderMoon();
  world.RenderStars();
  EXPECT_EQ(recorder->calls.size(), 3u);
  EXPECT_EQ(world.rainEffect->layerSprites.size(), 0u) << "rain without sprites stays uninitialised";
}

TEST_F(WorldTest, TheDebugOverlayListsTheWorldsData) {
  // The loader for the test font has to be set before Add, which loads the font. The font manager
  // is reset here and at the end, so the fake default font isn't seen by other tests.
  SetImageFontLoader(LoadTestFont);
  InstanceSlot<TBitmapFontManager>::ResetForTests();
  auto font = GetBitmapFontManager()->Add(u"default", u"fake", 10, 0);
  auto recorder = OpenRecorder();
  At(kSummer, 14, 30);
  world.Initialize();
  GetDrawingLayer().SetAlpha(0.8f);
  world.RenderDebug(20, 30, 200, 220);
  const std::vector<DrawCall> boxes = CallsNamed(*recorder, u"DrawRect");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].ToString(), u"DrawRect 20 30 200 220");
  // The box is drawn at half the alpha in force, 0.8 x 0.5 = 0.4, and the former alpha is back
  // once the overlay is done.
  EXPECT_FLOAT_EQ(boxes[0].state.alpha, 0.4f);
  EXPECT_EQ(boxes[0].state.colorR + boxes[0].state.colorG + boxes[0].state.colorB, 0);
  const auto hm = [&](double t) { return clock.GetFormattedDate(t, u"h:i"); };
  // The running day number follows from a year of twelve days: 1985 x 12 + 5 = 23825. The
  // zero-based day 5 is therefore shown as day 6 of the year. Sunrise and the phase times are
  // taken from the clock, so this list doesn't depend on how they are calculated.
  const std::vector<String> expected = {
      u"== World Data ==",
      u"time: 14:30 DAY",
      u"date: 14:30 19.06.1985",
      u"day: 23825",
      u"day: 19 of month: 6",
      u"day: 6 of year: 1985",
      u"season: 2/4",
      u"weather: Fine",
      u"wind: 0.0000",
      u"temp: 18.0000",
      u"speed: 60",
      u"rise: " + hm(clock.GetSunrise()) + u"  set: " + hm(clock.GetSunset()),
      u"dawn: " + hm(clock.GetDawnPhaseBegin()) + u"  dusk: " + hm(clock.GetDuskPhaseBegin()),
  };
  EXPECT_EQ(DrawnLines(*recorder, *font, 30), expected);
  std::vector<DrawCall> glyphs = CallsNamed(*recorder, u"DrawSubImageRect");
  ASSERT_FALSE(glyphs.empty());
  EXPECT_EQ(glyphs[0].state.colorR + glyphs[0].state.colorG + glyphs[0].state.colorB, 3 * 255) << "in white";
  EXPECT_EQ(GetDrawingLayer().GetAlpha(), 0.8f);

  // Without a weather the three weather lines are left out.
  TWorld::ResetForTests();
  recorder->calls.clear();
  GetWorld().RenderDebug(20, 30, 200, 220);
  EXPECT_EQ(DrawnLines(*recorder, *font, 30).size(), expected.size() - 3);
  InstanceSlot<TBitmapFontManager>::ResetForTests();
}

TEST_F(WorldTest, SavedFieldsAreRegisteredAndTheEffectsAndSpritesAreNotSaved) {
  At(kSummer, 12, 0);
  auto source = TWorld::GetInstance();
  source->Initialize();
  // Values unlike the defaults, so that a field missing from the registration shows up: the copy
  // would keep its own starting value instead.
  source->starsBrightness = 120;
  source->rainColorFadeDuration = 700;
  source->cloudColorFadeDuration = 800;
  source->currentWindVelocity = 1.5f;
  source->newWindVelocity = 2.5f;
  source->currentCloudColor = TColor::Create(1, 2, 3);
  source->showMoon = 0;
  source->autoRenderSnow = 0;
  auto copy = CopyByFields(source);
  // Objects are compared by pointer, since the copy shares them with its source. The stars are
  // shared too: being marked as not saved doesn't keep a field out of CopyByFields.
  EXPECT_EQ(copy->weather, source->weather);
  EXPECT_EQ(copy->lighting, source->lighting);
  EXPECT_EQ(copy->area, source->area);
  EXPECT_EQ(copy->rainColorFadeState, source->rainColorFadeState);
  EXPECT_EQ(copy->rainColorFadeDuration, 700);
  EXPECT_EQ(copy->cloudColorFadeDuration, 800);
  EXPECT_EQ(copy->starsBrightness, 120);
  EXPECT_EQ(copy->stars, source->stars);
  EXPECT_EQ(copy->centerPoint, source->centerPoint);
  EXPECT_EQ(copy->currentCloudColor, source->currentCloudColor);
  EXPECT_EQ(copy->currentWindVelocity, 1.5f);
  EXPECT_EQ(copy->newWindVelocity, 2.5f);
  EXPECT_EQ(copy->showMoon, 0);
  EXPECT_EQ(copy->autoRenderSnow, 0);

  TTypeId* type = TTypeId::ForName(u"TWorld");
  ASSERT_NE(type, nullptr);
  // Effects and sprites are built by the Init methods from loaded pictures, and RenderStars
  // refills missing stars, so these fields carry the mark that keeps them out of a save.
  for (const char16_t* name : {u"rainEffect", u"snowEffect", u"lightningEffect", u"cloudEffect", u"stars",
                               u"skyGradient", u"skyMoon", u"skySun", u"skySunRays"}) {
    EXPECT_EQ(type->FindField(name)->MetaData(u"nosave"), u"1") << ToUtf8(name);
  }
  for (const char16_t* name : {u"weather", u"lighting", u"area", u"rainColorFadeState", u"centerPoint",
                               u"currentCloudColor", u"showRain", u"autoRenderRain"}) {
    EXPECT_EQ(type->FindField(name)->MetaData(u"nosave"), u"") << ToUtf8(name);
  }
  auto lighting = CopyByFields(source->lighting);
  EXPECT_EQ(lighting->currentFogColor, source->lighting->currentFogColor);
  EXPECT_EQ(lighting->nightFog, source->lighting->nightFog);
  EXPECT_EQ(lighting->_lightIntensityBase, 1.0f);
  auto fade = std::make_shared<TFadingState>();
  // The start time needs more than 32 bits, so a registration with a narrower type would lose it.
  // State and target differ so that a mix-up of the two would show.
  fade->fadeStart = int64_t{1} << 40, fade->fadeDuration = 5, fade->state = 1, fade->targetState = 0;
  auto fadeCopy = CopyByFields(fade);
  EXPECT_EQ(fadeCopy->fadeStart, int64_t{1} << 40);
  EXPECT_EQ(fadeCopy->fadeDuration, 5);
  EXPECT_EQ(fadeCopy->state, 1);
  EXPECT_EQ(fadeCopy->targetState, 0);
}

TEST_F(WorldPictureTest, TheDataSetsSkySpritesLoadWithTheirShapes) {
  ASSERT_EQ(reader->LoadFromXML(u"config/building.xml", 1), 1);
  EXPECT_EQ(TRegistryUnloadedResourceCollection::GetInstance()->GetFailedCount(), 0);
  struct Shape {
    const char16_t* name;
    int width, height, frames;
  };
  // Single pictures report 0 frames. The moon is the one sheet here: 288 / 8 = 36 pixels per
  // frame, the width its phases are cut by.
  const Shape shapes[] = {
      {u"gfx_world_sky_gradient", 4, 300, 0},    {u"gfx_world_sky_sun", 64, 64, 0},
      {u"gfx_world_sky_sunrays", 160, 160, 0},   {u"gfx_world_sky_moon", 288, 36, 8},
      {u"gfx_world_sky_rain1", 128, 128, 0},     {u"gfx_world_sky_rain3", 128, 128, 0},
      {u"gfx_world_sky_lightning2", 70, 260, 0}, {u"gfx_world_sky_lightning_side1", 120, 300, 0},
      {u"gfx_world_sky_snowflake2", 6, 6, 0},    {u"gfx_world_sky_cloud4", 110, 46, 0}};
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(ToUtf8(shape.name));
    auto sprite = GetSpriteFromRegistry(shape.name);
    // Comparing the name makes sure that the lookup returned the requested sprite before its size
    // is judged.
    ASSERT_EQ(sprite->name, shape.name);
    EXPECT_EQ(sprite->GetWidth(), shape.width);
    EXPECT_EQ(sprite->GetHeight(), shape.height);
    EXPECT_EQ(sprite->frames, shape.frames);
  }
  EXPECT_EQ(GetSpriteGroupFromRegistry(u"gfx_world_sky_rain").size(), 3u);
  // The plain lightning group has two sprites and doesn't take in the side bolt, although that
  // name starts the same way.
  EXPECT_EQ(GetSpriteGroupFromRegistry(u"gfx_world_sky_lightning").size(), 2u);
  EXPECT_EQ(GetSpriteGroupFromRegistry(u"gfx_world_sky_lightning_side").size(), 1u);
  EXPECT_EQ(GetSpriteGroupFromRegistry(u"gfx_world_sky_snowflake").size(), 2u);
  EXPECT_EQ(GetSpriteGroupFromRegistry(u"gfx_world_sky_cloud").size(), 4u);
  // The rain layers tile without a seam: their opposite edges continue each other.
  for (auto& sprite : GetSpriteGroupFromRegistry(u"gfx_world_sky_rain")) {
    const PixmapPtr pixels = sprite->GetPixmap();
    int edgeAlpha = 0;
    for (int i = 0; i < 128; ++i) {
      // The top byte of a pixel is its alpha. The sum runs over the left column and the top row,
      // so it stays 0 only if both are fully transparent.
      edgeAlpha += (pixels->ReadPixel(0, i) >> 24) + (pixels->ReadPixel(i, 0) >> 24);
    }
    EXPECT_GT(edgeAlpha, 0) << "streaks cross the edges";
  }
}

TEST_F(WorldPictureTest, ANightAndANoonSkyOnTheSoftwareRenderer) {
  SetUpWorld();
  OpenSoftware();
  // Clouds could cover the very pixels read below, so they are switched off.
  world.showClouds = 0;
  // Midnight: the moon high in the middle, stars, the night's light.
  At(kSummer, 0, 1);
  Weather(20, 10);
  Frames(1);
  // Refers to the lighting's live colour, so it is only good until the next Frames call. The noon
  // part takes a new reference for that reason.
  const TColor& night = *world.lighting->currentLight;
  EXPECT_EQ(Pixel(5, 5), Rgb(night)) << "the clear colour above the haze";
  EXPECT_NE(Pixel(392, 100), Rgb(night)) << "the moon's disc (waning, lit on the left)";
  EXPECT_GT(Pixel(392, 100) & 0xFF, 200u) << "a bright moon";
  int starsSeen = 0;
  for (const auto& star : world.stars) {
    const int x = TruncToInt(star->x), y = TruncToInt(star->y), z = TruncToInt(star->z);
    // A star may lie exactly at 800 or 385, one past the last pixel, and would have nothing to
    // read. The other conditions leave out stars whose pixel may be mixed with the moon or the
    // gradient.
    if (x >= 800 || y >= 385 || std::abs(x - 400) < 25 || y > 60)
      continue;  // beside the moon, above the haze
    const uint32_t blue = x * y % 3 == 0 ? z + 50 : z;
    // Red and green take the star's value and blue may be 50 higher. Initial values go up to 150,
    // so blue reaches at most 200 and stays within its byte.
    EXPECT_EQ(Pixel(x, y), static_cast<uint32_t>(z << 16 | z << 8) | blue);
    ++starsSeen;
  }
  // Without this, the loop would also pass if its conditions had skipped each star.
  EXPECT_GT(starsSeen, 0);
  // Noon: the sun high, the day's light, no stars.
  At(kSummer, 12, 0);
  Frames(1);
  const TColor& day = *world.lighting->currentLight;
  EXPECT_EQ(Hex(world.lighting->currentLight), Hex(world.lighting->fullLight));
  EXPECT_EQ(Pixel(5, 5), Rgb(day));
  // The centre of the sun's disc at noon, 570 - 530 = 40 pixels from the top.
  const uint32_t sun = Pixel(400, 40);
  EXPECT_GT(sun >> 16 & 0xFF, 240u) << "the sun's disc";
  EXPECT_LT(sun & 0xFF, 235u) << "warm, not the sky's blue";
}

// Paints a contact sheet for looking at: four times of day as rows, with rain on the left and snow
// on the right. It compares no pixels, so it fails only when set-up, grabbing a frame or saving
// the picture does.
TEST_F(WorldPictureTest, SkiesAtDawnNoonDuskAndNightWithRainAndWithSnow) {
  SetUpWorld();
  OpenSoftware();
  const double times[] = {PhaseStart(kSummer, &TWorldTime::GetDawnPhaseBegin) + 0.3 * clock.GetDawnDuration(),
                          clock.MakeTime(1985, kSummer, 12, 0, 0),
                          PhaseStart(kSummer, &TWorldTime::GetDuskPhaseBegin) + 0.5 * clock.GetDuskDuration(),
                          clock.MakeTime(1985, kSummer, 23, 30, 0)};
  auto sheet = TPixmap::Create(2 * 800, 4 * 385, PF_RGBA8888);
  for (int column = 0; column < 2; ++column) {
    for (int row = 0; row < 4; ++row) {
      // The seed depends on the row alone, so both weathers of a time of day start from the same
      // random numbers and a repeated run gives the same sheet.
      SeedRand(row + 1);
      clock.SetTimeGone(times[row]);
      // A storm with rain, or heavy snow when it freezes.
      Weather(column == 0 ? -24.0f : -20.0f, column == 0 ? 12.0f : -4.0f);
      // 400 frames are four seconds. That outlasts the one-second fades left over from the
      // previous picture and gives rain or snow time to spread over the sky.
      Frames(400);
      // A fresh bolt in the stormy skies, so that the picture shows one.
      if (column == 0) {
        world.lightningEffect->AddLightning();
        Frames(3);
      }
      const PixmapPtr frame = GetDrawingLayer().GrabPixmap(0, 0, 800, 385);
      ASSERT_NE(frame, nullptr);
      sheet->Paste(*frame, column * 800, row * 385);
    }
  }
  String error;
  EXPECT_TRUE(SavePixmapPNG(*sheet, ArtifactPath("world_skies.png"), &error)) << ToUtf8(error);
}

TEST_F(WorldTest, TheSharedResetOfTestsDropsTheWorldAndItsConfiguration) {
  // Keeping the old world alive through this pointer matters: if it were freed, the new one could
  // be created at the same address and the comparison would prove nothing.
  const auto before = TWorld::GetInstance();
  TWorld::GetConfiguration()->AddString(u"showRain", u"0");
  ResetSharedState();
  EXPECT_NE(TWorld::GetInstance(), before);
  EXPECT_EQ(TWorld::GetConfiguration()->Count(), 0);
}
