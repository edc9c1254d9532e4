/*
 * Runs the sky of the game world: a logic update moves weather, daylight and the effects on, and a
 * render pass paints the results from back to front. TWorldLighting turns the phase of the shared
 * world clock into a light colour and a fog colour. TWorld tints both while it rains, then starts,
 * stops and feeds the rain, snow, lightning and cloud effects from the current weather. Sun and
 * moon positions are worked out from the time of day while drawing. Initialize has to come before
 * the effect set-up calls, because those take their areas from the world's area.
 */
#include "game/building/world.h"

#include <algorithm>
#include <cmath>

#include "Qelt/core/mathhelper.h"
#include "Qelt/core/random.h"
#include "Qelt/core/time.h"
#include "Qelt/gfx/bitmapfont.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/worldtime.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The world's type-wide state: its configuration record (the shared reset of tests drops it).
struct WorldTypeState {
  std::shared_ptr<TData> configuration;
};

// Returns a reference, so callers can replace or drop the shared record itself and not just a copy
// of the pointer.
std::shared_ptr<TData>& ConfigurationSlot() { return SharedState<WorldTypeState>::Get().configuration; }

// The mix of a with b by t (clamped), as a new colour.
ColorPtr MixOf(const ColorPtr& a, const ColorPtr& b, float t) { return TColor::CreateFromMix(*a, *b, t); }

// Starts an inactive effect or stops an active one.
void Switch(TWeatherEffectBase& effect, bool on) {
  // An effect that is still fading out counts as active, so when its condition comes back in
  // mid-fade, the restart waits for an update after that fade has run out.
  if (on && !effect.IsActive()) effect.Start();
  if (!on && effect.IsActive()) effect.Stop();
}

}  // namespace

// TWorldLighting -----------------------------------------------------------------------------------

TWorldLighting& TWorldLighting::Init() {
  fullLight = TColor::Create(190, 215, 245);
  fullDark = TColor::Create(32, 28, 46);
  dawnDuskFog = TColor::Create(240, 212, 171);
  dayFog = TColor::Create(225, 240, 255);
  nightFog = TColor::Create(15, 30, 80);
  // Copies are needed here: UpdateEnvironment changes the current colours in place, and the key
  // colours must stay as they are.
  currentLight = fullLight->Copy();
  currentFogColor = dayFog->Copy();
  return *this;
}

// Gives the current light as a share of full light. UpdateEnvironment tints currentLight before
// UpdateEffects asks for this value, so the rain tint counts too. A missing or black full light
// gives 0, which also avoids a division by zero.
float TWorldLighting::GetSkyBrightness() const {
  if (!currentLight || !fullLight) return 0;
  const float full = fullLight->GetBrightness();
  if (full <= 0) return 0;
  return std::clamp(currentLight->GetBrightness() / full, 0.0f, 1.0f);
}

// Puts a new colour object into currentLight on each pass through a known phase, so no change made
// to the previous one carries over. An unknown phase leaves light and intensity as they were.
void TWorldLighting::_UpdateDaylight() {
  if (!fullLight || !fullDark) return;
  const TWorldTime& clock = GetWorldTime();
  const float dayTime = clock.GetDayTime();
  switch (clock.GetDayPhase()) {
    case TWorldTime::DAYPHASE_DAY:
      _lightIntensity = _lightIntensityBase;
      currentLight = fullLight->Copy();
      break;
    case TWorldTime::DAYPHASE_NIGHT:
      _lightIntensity = 0;
      currentLight = fullDark->Copy();
      break;
    case TWorldTime::DAYPHASE_DAWN: {
      // The part of the dawn that is gone: a quarter of the way in, t is 0.25, the light is a
      // quarter of the way from dark to full and the intensity is 0.25 of its base.
      const float t = (dayTime - clock.GetDawnPhaseBegin()) / clock.GetDawnDuration();
      currentLight = MixOf(fullDark, fullLight, t);
      _lightIntensity = _lightIntensityBase * t;
      break;
    }
    case TWorldTime::DAYPHASE_DUSK: {
      // The mirror of the dawn: at t = 0.25 the light has moved a quarter towards dark and 0.75 of
      // the base intensity is left.
      const float t = (dayTime - clock.GetDuskPhaseBegin()) / clock.GetDuskDuration();
      currentLight = MixOf(fullLight, fullDark, t);
      _lightIntensity = _lightIntensityBase * (1 - t);
      break;
    }
    default:
      break;
  }
}

// Blends the fog in the first and last quarter of a phase and holds the phase's own colour in
// between. Two neighbouring phases share the blend across their border, each doing about half of
// it.
void TWorldLighting::_UpdateFog() {
  if (!dawnDuskFog || !dayFog || !nightFog) return;
  const TWorldTime& clock = GetWorldTime();
  const float dayTime = clock.GetDayTime();
  // Per phase: its colour, the ones before and after it, the part of it gone and where the blend
  // from the colour before starts (the dawn a little further from the night's colour).
  ColorPtr before, own, after;
  float elapsed = 0, duration = 1, start = 0.5f;
  switch (clock.GetDayPhase()) {
    case TWorldTime::DAYPHASE_DAWN:
      before = nightFog, own = dawnDuskFog, after = dayFog, start = 0.45f;
      elapsed = dayTime - clock.GetDawnPhaseBegin(), duration = clock.GetDawnDuration();
      break;
    case TWorldTime::DAYPHASE_DAY:
      before = dawnDuskFog, own = dayFog, after = dawnDuskFog;
      elapsed = dayTime - clock.GetDayPhaseBegin(), duration = clock.GetDayDuration();
      break;
    case TWorldTime::DAYPHASE_DUSK:
      before = dayFog, own = dawnDuskFog, after = nightFog;
      elapsed = dayTime - clock.GetDuskPhaseBegin(), duration = clock.GetDuskDuration();
      break;
    case TWorldTime::DAYPHASE_NIGHT:
      before = dawnDuskFog, own = nightFog, after = dawnDuskFog;
      // With a night that begins at 21:00 (75600), 02:00 (7200) first gives -68400; the added day
      // makes it 18000, five hours into the night.
      elapsed = dayTime - clock.GetNightPhaseBegin();
      // After midnight the night began the day before.
      if (dayTime < clock.GetDawnPhaseBegin()) elapsed += 86400.0f;
      duration = clock.GetNightDuration();
      break;
    default:
      return;
  }
  // A phase without length counts as just begun, so nothing is divided by zero.
  const float e = duration != 0 ? elapsed / duration : 0;
  // With the usual start of 0.5, e = 0.1 gives 0.7 of the phase's own colour, and the mix reaches
  // 1 at e = 0.25, where the plain colour takes over.
  if (e < 0.25f) {
    currentFogColor = MixOf(before, own, start + 2 * e);
  } else if (e < 0.75f) {
    currentFogColor = own->Copy();
  } else {
    // Goes from 0 at e = 0.75 to 0.5 at the end of the phase, for example 0.3 at e = 0.9. The next
    // phase picks up about there with its own start value.
    currentFogColor = MixOf(own, after, (e - 0.75f) * 2);
  }
}

void TWorldLighting::Update() {
  _UpdateDaylight();
  _UpdateFog();
}

// TWorld: set-up -----------------------------------------------------------------------------------

std::shared_ptr<TWorld> TWorld::GetInstance() { return InstanceSlot<TWorld>::Get(); }

TWorld& GetWorld() { return *TWorld::GetInstance(); }

// Both go together: a configuration left behind would set the flags of the next world.
void TWorld::ResetForTests() {
  InstanceSlot<TWorld>::ResetForTests();
  ConfigurationSlot().reset();
}

// Hands out the world's own rectangle and not a copy, so callers that want to change or keep it
// must copy it first. Before Initialize it is a default rectangle.
std::shared_ptr<TRectangle> TWorld::SkyArea() const { return area ? area : std::make_shared<TRectangle>(); }

void TWorld::Initialize() {
  area = TRectangle::Create(0, 0, 800, 385);
  // Sun and moon circle this point, 530 and 470 pixels away. At angle 0 the sun is at y 1100,
  // below the area, and the moon at y 100 inside it; half a turn later the sun is at y 40 and the
  // moon at y 1040.
  centerPoint = TVec2D::Create(400, area->GetY() + 570);
  sunPoint = TVec2D::Create(400, area->GetY() + 1100);
  moonPoint = TVec2D::Create(400, area->GetY() + 100);
  // Weather and lighting objects that exist already are kept and set up again, so pointers to them
  // stay valid through a second Initialize.
  if (!weather) weather = std::make_shared<TWorldWeather>();
  if (!lighting) lighting = std::make_shared<TWorldLighting>();
  weather->Init(0, 18, 0, 3600);
  lighting->Init();
  RenewConfiguration(nullptr);
  // Must come after the area is set, since the stars are scattered over it.
  InitStars(GetConfiguration()->GetInt(u"starsAmount", 60));
}

// Changes the shared clock, so everything that reads GetWorldTime runs at the new speed, not just
// this world.
void TWorld::SetSpeed(float factor) { GetWorldTime().SetTimeFactor(factor); }

// Storing a record does not bring a world into being: when there is none yet, the record waits
// until Initialize reads it. A null record is replaced by an empty one on the next
// GetConfiguration.
void TWorld::SetConfiguration(const std::shared_ptr<TData>& data) {
  ConfigurationSlot() = data;
  if (InstanceSlot<TWorld>::Exists()) GetWorld().RenewConfiguration(nullptr);
}

// Gives the live record, created empty on first use. Values changed in it reach the show flags
// only through RenewConfiguration.
std::shared_ptr<TData> TWorld::GetConfiguration() {
  std::shared_ptr<TData>& configuration = ConfigurationSlot();
  if (!configuration) configuration = TData::Create();
  return configuration;
}

// Reads the flags from the given record, or from the shared one when it is null; a given record is
// not stored. A key that is missing switches its part on.
void TWorld::RenewConfiguration(const std::shared_ptr<TData>& data) {
  const std::shared_ptr<TData> config = data ? data : GetConfiguration();
  showRain = config->GetBool(u"showRain", 1);
  showLightning = config->GetBool(u"showLightning", 1);
  showSnow = config->GetBool(u"showSnow", 1);
  showClouds = config->GetBool(u"showClouds", 1);
  showSun = config->GetBool(u"showSun", 1);
  showStars = config->GetBool(u"showStars", 1);
  showMoon = config->GetBool(u"showMoon", 1);
  showSkyGradient = config->GetBool(u"showSkyGradient", 1);
}

// Null sprites are allowed: without a sun or moon sprite plain ovals are drawn, and without
// gradient or rays that part is left out.
void TWorld::InitSky(const SpritePtr& gradient, const SpritePtr& moon, const SpritePtr& sun,
                     const SpritePtr& sunRays) {
  skyGradient = gradient;
  skyMoon = moon;
  skySun = sun;
  skySunRays = sunRays;
}

namespace {

// The area for rain and snow: 50 pixels more on the left, where wind-blown layers come in.
std::shared_ptr<TRectangle> WidenedLeft(const TRectangle& area) {
  // Moving the left edge and adding the same 50 to the width keeps the right edge in place: an
  // area from 0 to 800 becomes -50 to 800, 850 wide.
  auto widened = area.Copy();
  widened->SetX(area.GetX() - 50);
  widened->SetW(area.GetW() + 50);
  return widened;
}

}  // namespace

// Here layers is the number of flakes the effect begins with. The effect stays off until
// UpdateEffects finds rain below zero degrees.
void TWorld::InitSnowEffect(int32_t layers, const std::vector<SpritePtr>& sprites) {
  snowEffect = std::make_shared<TWeatherEffectSnow>();
  snowEffect->Init(WidenedLeft(*SkyArea()), layers, sprites);
}

void TWorld::InitRainEffect(int32_t layers, const std::vector<SpritePtr>& sprites) {
  rainEffect = std::make_shared<TWeatherEffectRain>();
  rainEffect->Init(WidenedLeft(*SkyArea()), layers, sprites);
}

void TWorld::InitLightningEffect(const std::vector<SpritePtr>& sprites,
                                 const std::vector<SpritePtr>& sideSprites) {
  lightningEffect = std::make_shared<TWeatherEffectLightning>();
  lightningEffect->Init(SkyArea()->Copy(), 1, sprites, sideSprites);
}

void TWorld::InitCloudEffect(int32_t count, const std::vector<SpritePtr>& sprites) {
  cloudEffect = std::make_shared<TWeatherEffectClouds>();
  cloudEffect->Init(SkyArea()->Copy(), count, sprites);
  // Nothing else starts the clouds: the weather only colours and moves them.
  cloudEffect->Start();
}

void TWorld::InitStars(int32_t count) {
  const std::shared_ptr<TRectangle> sky = SkyArea();
  // A negative count gives an empty list. The null entries are all replaced in the loop below.
  stars.assign(static_cast<std::size_t>(std::max(0, count)), nullptr);
  for (auto& star : stars) {
    const int32_t x = RandRange(TruncToInt(sky->GetX()), TruncToInt(sky->GetX2()));
    const int32_t y = RandRange(TruncToInt(sky->GetY()), TruncToInt(sky->GetY2()));
    // z is no depth but the grey value RenderStars draws with; starsBrightness = 150 would give
    // values between 50 and 150.
    const int32_t z = 50 + RandRange(0, starsBrightness - 50);
    star = TVec3D::Create(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
  }
}

// TWorld: update -----------------------------------------------------------------------------------

void TWorld::Update() {
  // The order matters: the tint in UpdateEnvironment needs this update's weather, and
  // UpdateEffects passes the tinted light on to the clouds as sky brightness.
  UpdateWeather();
  UpdateEnvironment();
  UpdateEffects();
}

void TWorld::UpdateWeather() {
  if (!weather || !weather->NeedsUpdate()) return;
  // An interval of 3600 seconds gives 24 and one of 1800 gives 12. Dividing by 3600.0 keeps
  // fractions of an hour that a whole-number division would lose.
  weather->GenerateUpcomingWeather(TruncToInt(weather->weatherInterval / 3600.0 * 24));
  weather->Update();
  // The clouds blend from their stored speed to the new wind by the time since the weather update.
  // Without storing it here, they would jump back to the speed of an earlier change.
  if (cloudEffect) cloudEffect->StoreCloudVelocity();
}

void TWorld::UpdateEnvironment() {
  if (lighting) lighting->Update();
  if (!weather) return;
  const int32_t rain = weather->IsRaining();
  TFadingState& tint = *rainColorFadeState;
  // During the fade in, the state still reads 0, so this call repeats on each update; SetState
  // ignores it because 1 is already the target. Rain that stops in mid-fade lets the fade finish
  // first and then starts the one back.
  if (rain > 0 && tint.GetState() == 0) {
    tint.SetState(1, rainColorFadeDuration);
  } else if (rain <= 0 && tint.GetState() != 0) {
    tint.SetState(0, rainColorFadeDuration);
  }
  if (!lighting || !lighting->currentLight || !lighting->currentFogColor) return;
  // IsOn covers the steady tint and the fade out, IsFading adds the fade in, where the state is
  // still 0.
  if (!tint.IsOn() && !tint.IsFading()) return;
  // The lighting made these colours anew just now, so the tint does not pile up over frames.
  const float p = FadeStrength(tint);
  // Scales the tint by cloud brightness: at 75 with a finished fade, b * p is 0.75, so the light
  // is adjusted by 0.5625 in saturation and by -0.1875 in brightness.
  const float b = static_cast<float>(weather->GetCloudBrightness()) / 100.0f;
  lighting->currentLight->AdjustSaturation(0.75f * b * p);
  lighting->currentLight->AdjustRelative(-0.25f * b * p);
  lighting->currentFogColor->AdjustSaturation(b * p * 0.5f);
}

void TWorld::UpdateEffects() {
  if (!weather) return;
  const float temperature = weather->GetTemperature();
  const int32_t rain = weather->IsRaining();
  // With its flag off an effect is neither switched nor moved. It keeps the state it had, and goes
  // on from there when the flag returns.
  if (showRain && rainEffect) {
    // Rain and snow use the same rain level and split at zero degrees, with exactly 0 counting as
    // rain. When the temperature crosses zero in a shower, one fades out while the other fades in.
    Switch(*rainEffect, temperature >= 0 && rain > 0);
    // Set before Update, so this step already moves the layers with the current wind.
    rainEffect->windVelocity = weather->GetWindVelocity();
    rainEffect->Update();
  }
  if (showSnow && snowEffect) {
    Switch(*snowEffect, temperature < 0 && rain > 0);
    snowEffect->Update();
  }
  if (showLightning && lightningEffect) {
    // Depends on the rain level alone, so bolts can also accompany snow.
    Switch(*lightningEffect, rain >= 4);
    lightningEffect->Update();
  }
  if (showClouds && cloudEffect) {
    TWeatherEffectClouds& clouds = *cloudEffect;
    if (lighting) clouds.skyBrightness = lighting->GetSkyBrightness();
    const int32_t brightness = weather->GetCloudBrightness();
    // A level change takes several updates: the first starts the fade, the following ones blend
    // the colour, and the one that finds the fade finished takes the level over and resets the
    // fade for the next change.
    if (brightness != clouds.cloudBrightness) {
      TFadingState& fade = *cloudColorFadeState;
      if (fade.IsOn()) {
        // The fade to the new level has finished: that level is now the clouds' own.
        fade.SetState(0, 0);
        clouds.cloudBrightness = brightness;
      } else {
        fade.SetState(1, cloudColorFadeDuration);
      }
      // With no fade running the strength is 1, so the update that completes a return to 100
      // blends to exactly 1 and gives the clouds their base colour.
      if (fade.IsFading() || clouds.cloudBrightness == 100) {
        const float p = FadeStrength(fade);
        // Halfway from 100 to 25 this is (50 + 12.5) / 100 = 0.625, and the base colour is
        // adjusted by -0.375. Starting from a fresh copy of the base keeps the adjustments from
        // adding up.
        const float blended = (clouds.cloudBrightness * (1 - p) + brightness * p) / 100.0f;
        clouds.cloudColor = clouds.cloudColorBase->Copy();
        clouds.cloudColor->AdjustRelative(blended - 1);
      }
    }
    // The factor multiplies each cloud's own speed, so a wind of exactly 0 is replaced by 0.1
    // below to keep the clouds drifting.
    const float wind = weather->GetWindVelocity() * 0.5f;
    // In clear weather wrap is 0: clouds that drift out do not come back, and the sky empties.
    clouds.AdjustCloudMovement(wind != 0 ? wind : 0.1f, TruncToInt(weather->GetTimeSinceUpdate()),
                               weather->GetWeather() != TWorldWeather::WEATHER_CLEAR ? 1 : 0);
  }
}

// TWorld: drawing ----------------------------------------------------------------------------------

void TWorld::Render() {
  DrawingLayer& layer = GetDrawingLayer();
  int vx, vy, vw, vh;
  // The viewport is noted here and set again at the end, so drawing in between cannot leave a
  // changed one to the caller.
  layer.GetViewport(vx, vy, vw, vh);
  if (lighting && lighting->currentLight) {
    // The effects brighten a copy; otherwise a flash would stay in currentLight until the next
    // logic update and build up over the frames drawn before it.
    auto sky = lighting->currentLight->Copy();
    if (rainEffect) rainEffect->ModifySkyColor(*sky);
    if (lightningEffect) lightningEffect->ModifySkyColor(*sky);
    sky->setCls();
  }
  layer.Cls();
  if (showSkyGradient && skyGradient && lighting && lighting->currentFogColor && area) {
    lighting->currentFogColor->setRGB();
    // Covers the lowest 300 pixels of the area, y 85 to 385 for the standard one, coloured by the
    // fog. White is set afterwards so that the fog colour does not tint what follows.
    skyGradient->DrawArea(area->GetX(), area->GetY2() - 300, area->GetW(), 300);
    layer.SetColor(255, 255, 255);
  }
  if (showStars) RenderStars();
  if (showSun) RenderSun();
  if (showMoon) RenderMoon();
  // With an autoRender flag off, that effect is left out here and appears only where its own
  // Render method is called, for example between other things in the scene.
  if (autoRenderLightning) RenderLightning();
  if (autoRenderClouds) RenderClouds();
  if (autoRenderRain) RenderRain();
  if (autoRenderSnow) RenderSnow();
  layer.SetViewport(vx, vy, vw, vh);
}

void TWorld::RenderLightning() {
  if (showLightning && lightningEffect) lightningEffect->Render(0, 0, nullptr);
}

void TWorld::RenderClouds() {
  if (showClouds && cloudEffect) cloudEffect->Render(0, 0, nullptr);
}

void TWorld::RenderSnow() {
  if (showSnow && snowEffect) snowEffect->Render(0, 0, nullptr);
}

void TWorld::RenderRain() {
  if (showRain && rainEffect) rainEffect->Render(0, 0, nullptr);
}

void TWorld::RenderStars() {
  if (!area) return;
  // The stars are registered as not saved, so the list may have to be filled again before drawing.
  // A null first entry renews all of them but keeps their number.
  if (stars.empty()) {
    InitStars(60);
  } else if (!stars.front()) {
    InitStars(static_cast<int32_t>(stars.size()));
  }
  const TWorldTime& clock = GetWorldTime();
  switch (clock.GetDayPhase()) {
    case TWorldTime::DAYPHASE_NIGHT:
      break;
    case TWorldTime::DAYPHASE_DAWN:
      // Stars show in the first half of the dawn and the second half of the dusk, and vanish at
      // once at those midpoints.
      if (clock.GetDayPhaseProgress() > 0.5f) return;
      break;
    case TWorldTime::DAYPHASE_DUSK:
      if (clock.GetDayPhaseProgress() < 0.5f) return;
      break;
    default:
      return;
  }
  const SavedDrawingColor saved;
  DrawingLayer& layer = GetDrawingLayer();
  const int32_t minute = clock.GetDayMinute();
  // As minute is a multiple of 5 whenever this holds, the index test below picks stars 0, 5, 10
  // and so on, the same ones each time.
  const bool twinkleMinute = minute % 5 == 0;
  for (std::size_t i = 0; i < stars.size(); ++i) {
    if (!stars[i]) continue;
    TVec3D& star = *stars[i];
    // Every fifth star twinkles on every frame of every fifth minute.
    if (twinkleMinute && (static_cast<int64_t>(i) + minute) % 5 == 0) {
      star.z += static_cast<float>(RandRange(-30, 30));
      // Pulls a star that got too bright back down: 190 + 25 = 215 becomes 185.
      if (star.z > 200) star.z -= 30;
      // A star that has faded below zero is reborn at another place with a new brightness.
      if (star.z < 0) {
        star.z = static_cast<float>(50 + RandRange(0, starsBrightness - 50));
        star.x = static_cast<float>(RandRange(TruncToInt(area->GetX()), TruncToInt(area->GetX2())));
        star.y = static_cast<float>(RandRange(TruncToInt(area->GetY()), TruncToInt(area->GetY2())));
      }
    }
    // The bluish test uses the whole-pixel position, so a star keeps its tint until it is moved.
    // The product is taken in 64 bits so that it cannot overflow.
    const int32_t x = TruncToInt(star.x), y = TruncToInt(star.y), z = TruncToInt(star.z);
    // A third of the stars shine bluish.
    const bool bluish = (int64_t{x} * y) % 3 == 0;
    // A bluish star with z = 200 is drawn as (200, 200, 250), still within a channel's 255.
    layer.SetColor(z, z, bluish ? z + 50 : z);
    layer.DrawRect(static_cast<float>(x), static_cast<float>(y), 1, 1);
  }
}

// Turns a copy, so the base point stays fixed and each position follows from the angle alone,
// without rounding errors adding up. Callers check centerPoint for null first.
std::shared_ptr<TVec2D> TWorld::CirclePosition(const TVec2D& point, float angle) const {
  auto position = point.Copy();
  position->RotateAroundPoint(*centerPoint, angle);
  return position;
}

void TWorld::RenderSun() {
  if (!weather || !centerPoint || !sunPoint) return;
  DrawingLayer& layer = GetDrawingLayer();
  const float angle = 360.0f * GetWorldTime().GetDayProgress();
  const auto position = CirclePosition(*sunPoint, angle);
  const float x = position->x, y = position->y;
  // A visible sun (1) gives full strength, a hidden one (0) still shines through at 0.1.
  const float light = 0.1f + 0.9f * static_cast<float>(weather->IsSunVisible());
  const float a = layer.GetAlpha();
  if (!skySun) {
    layer.SetColor(255, 250, 210);
    // Five halos grow from radius 35 to 75 while their strength falls from 0.7 to 0.3; the solid
    // disc of radius 25 is drawn over them last.
    for (int i = 1; i <= 5; ++i) {
      layer.SetAlpha(light * (0.8f - 0.1f * static_cast<float>(i)) * a);
      const auto r = static_cast<float>(25 + 10 * i);
      layer.DrawOval(x - r, y - r, 2 * r, 2 * r);
    }
    layer.SetAlpha(light * a);
    layer.DrawOval(x - 25, y - 25, 50, 50);
  } else {
    layer.SetAlpha(light * a);
    // The rays turn faster than the sun and both pulse slightly.
    const double pulse = std::sin(static_cast<double>(Time::GetTimeGone() / 10) * (kPi / 180.0));
    if (skySunRays) {
      layer.SetRotation(angle * 3);
      // The pulse advances one degree per 10 ms, a full wave in 3.6 seconds, and scales the rays
      // between 0.9 and 1.1. They are drawn first so that the sun lies on top.
      skySunRays->Draw(x, y, -1, ALIGN_CENTER, static_cast<float>(1 + 0.1 * pulse));
    }
    layer.SetRotation(angle);
    // Scales between 0.9 and 1, so the sun does not grow beyond its sprite's size.
    skySun->Draw(x, y, -1, ALIGN_CENTER, static_cast<float>(0.95 + 0.05 * pulse));
    // The rotation belongs to the drawing layer and would otherwise turn whatever is drawn next.
    layer.SetRotation(0);
  }
  layer.SetAlpha(a);
}

void TWorld::RenderMoon() {
  if (!weather || !centerPoint || !moonPoint) return;
  DrawingLayer& layer = GetDrawingLayer();
  const float a = layer.GetAlpha();
  // The moon keeps half its strength when IsSunVisible gives 0 and has all of it at 1.
  layer.SetAlpha(a * (0.5f + 0.5f * static_cast<float>(weather->IsSunVisible())));
  const TWorldTime& clock = GetWorldTime();
  const auto position = CirclePosition(*moonPoint, 360.0f * clock.GetDayProgress());
  if (!skyMoon) {
    layer.DrawOval(static_cast<float>(TruncToInt(position->x - 15)),
                   static_cast<float>(TruncToInt(position->y - 15)), 30, 30);
  } else {
    // The phase changes every day at 18:00.
    const int32_t n = skyMoon->frames;
    int32_t frame = -1;
    if (n > 0) {
      // Six hours (21600 seconds) are added, so 19:00 on one day already counts as 01:00 of the
      // next.
      const int32_t day = clock.GetDay(clock.GetTimeGone() + 21600);
      // Frames run backwards: with 12 frames, day 3 shows frame 8, day 4 frame 7, and day 12
      // starts again at 11. Adding n before the second modulo keeps the index in range for
      // negative days as well.
      frame = n - ((day % n) + n) % n - 1;
    }
    skyMoon->Draw(position->x, position->y, frame, ALIGN_CENTER, 1);
  }
  layer.SetAlpha(a);
}

void TWorld::RenderDebug(float x, float y, float width, float height) {
  DrawingLayer& layer = GetDrawingLayer();
  const SavedDrawingColor saved;
  layer.SetAlpha(saved.Alpha() * 0.5f);
  layer.SetColor(0, 0, 0);
  layer.DrawRect(x, y, width, height);
  layer.SetAlpha(saved.Alpha());
  layer.SetColor(255, 255, 255);

  const TWorldTime& clock = GetWorldTime();
  // Read once, so the time and date lines show the same moment.
  const double now = clock.GetTimeGone();
  std::vector<String> lines = {
      u"== World Data ==",
      u"time: " + clock.GetFormattedTime(now, u"h:i") + u" " + clock.GetDayPhaseText(),
      u"date: " + clock.GetFormattedDate(now, u"h:i d.m.y"),
      u"day: " + IntToText(clock.GetDay()),
      u"day: " + IntToText(clock.GetDayOfMonth()) + u" of month: " + IntToText(clock.GetMonth()),
      u"day: " + IntToText(clock.GetDayOfYear()) + u" of year: " + IntToText(clock.GetYear()),
      u"season: " + IntToText(clock.GetSeason()) + u"/4",
  };
  if (weather) {
    lines.push_back(u"weather: " + weather->GetWeatherText());
    lines.push_back(u"wind: " + MathHelper::NumberToString(weather->GetWindVelocity(), 4, 0));
    lines.push_back(u"temp: " + MathHelper::NumberToString(weather->GetTemperature(), 4, 0));
  }
  lines.push_back(u"speed: " + IntToText(TruncToInt(clock.GetTimeFactor())));
  lines.push_back(u"rise: " + clock.GetFormattedDate(clock.GetSunrise(), u"h:i") + u"  set: " +
                  clock.GetFormattedDate(clock.GetSunset(), u"h:i"));
  lines.push_back(u"dawn: " + clock.GetFormattedDate(clock.GetDawnPhaseBegin(), u"h:i") + u"  dusk: " +
                  clock.GetFormattedDate(clock.GetDuskPhaseBegin(), u"h:i"));

  BitmapFontPtr font = GetBitmapFontManager()->baseFont;
  if (!font) font = GetBitmapFont();
  // Without any font just the dark panel remains.
  if (!font) return;
  float lineY = y + 5;
  for (const String& line : lines) {
    font->draw(line, x + 10, lineY);
    // The panel does not grow with its text: with weather there are 13 lines, the last starting
    // 149 pixels below y, so the caller has to pass a fitting height.
    lineY += 12;
  }
}

void InitModuleWorld() {
  ZEVRA_INIT_ONCE();
  // The modules whose types the fields below use are set up before this one registers its own.
  InitModuleWorldWeather();
  InitModuleWeatherEffects();
  InitModuleWorldTime();
  InitModuleRectangle();
  InitModuleColor();
  InitModuleSprite();
  InitModuleBitmapFont();
  InitModuleMathHelper();
  InitModuleRandom();
  InitModuleTime();
  using Li = TWorldLighting;
  RegisterType<Li>()
      .Field(u"fullLight", &Li::fullLight)
      .Field(u"fullDark", &Li::fullDark)
      .Field(u"currentLight", &Li::currentLight)
      .Field(u"currentFogColor", &Li::currentFogColor)
      .Field(u"dawnDuskFog", &Li::dawnDuskFog)
      .Field(u"dayFog", &Li::dayFog)
      .Field(u"nightFog", &Li::nightFog)
      .Field(u"_lightIntensity", &Li::_lightIntensity)
      .Field(u"_lightIntensityBase", &Li::_lightIntensityBase)
      .Method(u"Init", &Li::Init)
      .Method(u"GetSkyBrightness", &Li::GetSkyBrightness)
      .Method(u"_UpdateDaylight", &Li::_UpdateDaylight)
      .Method(u"_UpdateFog", &Li::_UpdateFog)
      .Method(u"Update", &Li::Update);
  // Marks the effects, the stars and the sky sprites, which the Init methods supply; the fade
  // states, points and flags go without it.
  constexpr StringView kNoSave = u"nosave";
  using W = TWorld;
  RegisterType<W>()
      .Field(u"weather", &W::weather)
      .Field(u"lighting", &W::lighting)
      .Field(u"area", &W::area)
      .Field(u"rainEffect", &W::rainEffect, kNoSave)
      .Field(u"snowEffect", &W::snowEffect, kNoSave)
      .Field(u"lightningEffect", &W::lightningEffect, kNoSave)
      .Field(u"rainColorFadeState", &W::rainColorFadeState)
      .Field(u"rainColorFadeDuration", &W::rainColorFadeDuration)
      .Field(u"cloudEffect", &W::cloudEffect, kNoSave)
      .Field(u"cloudColorFadeState", &W::cloudColorFadeState)
      .Field(u"cloudColorFadeDuration", &W::cloudColorFadeDuration)
      .Field(u"starsBrightness", &W::starsBrightness)
      .Field(u"stars", &W::stars, kNoSave)
      .Field(u"centerPoint", &W::centerPoint)
      .Field(u"sunPoint", &W::sunPoint)
      .Field(u"moonPoint", &W::moonPoint)
      .Field(u"skyGradient", &W::skyGradient, kNoSave)
      .Field(u"skyMoon", &W::skyMoon, kNoSave)
      .Field(u"skySun", &W::skySun, kNoSave)
      .Field(u"skySunRays", &W::skySunRays, kNoSave)
      .Field(u"currentCloudColor", &W::currentCloudColor)
      .Field(u"currentWindVelocity", &W::currentWindVelocity)
      .Field(u"newWindVelocity", &W::newWindVelocity)
      .Field(u"showRain", &W::showRain)
      .Field(u"showLightning", &W::showLightning)
      .Field(u"showSnow", &W::showSnow)
      .Field(u"showClouds", &W::showClouds)
      .Field(u"showSun", &W::showSun)
      .Field(u"showStars", &W::showStars)
      .Field(u"showMoon", &W::showMoon)
      .Field(u"showSkyGradient", &W::showSkyGradient)
      .Field(u"autoRenderRain", &W::autoRenderRain)
      .Field(u"autoRenderSnow", &W::autoRenderSnow)
      .Field(u"autoRenderClouds", &W::autoRenderClouds)
      .Field(u"autoRenderLightning", &W::autoRenderLightning)
      .Function(u"GetInstance", &W::GetInstance)
      .Method(u"Initialize", &W::Initialize)
      .Method(u"SetSpeed", &W::SetSpeed)
      .Function(u"SetConfiguration", &W::SetConfiguration)
      .Function(u"GetConfiguration", &W::GetConfiguration)
      .Method(u"RenewConfiguration", &W::RenewConfiguration)
      .Method(u"InitSky", &W::InitSky)
      .Method(u"InitSnowEffect", &W::InitSnowEffect)
      .Method(u"InitRainEffect", &W::InitRainEffect)
      .Method(u"InitLightningEffect", &W::InitLightningEffect)
      .Method(u"InitCloudEffect", &W::InitCloudEffect)
      .Method(u"InitStars", &W::InitStars)
      .Method(u"UpdateEffects", &W::UpdateEffects)
      .Method(u"UpdateWeather", &W::UpdateWeather)
      .Method(u"UpdateEnvironment", &W::UpdateEnvironment)
      .Method(u"Update", &W::Update)
      .Method(u"Render", &W::Render)
      .Method(u"RenderLightning", &W::RenderLightning)
      .Method(u"RenderClouds", &W::RenderClouds)
      .Method(u"RenderSnow", &W::RenderSnow)
      .Method(u"RenderRain", &W::RenderRain)
      .Method(u"RenderStars", &W::RenderStars)
      .Method(u"RenderMoon", &W::RenderMoon)
      .Method(u"RenderSun", &W::RenderSun)
      .Method(u"RenderDebug", &W::RenderDebug);
}
