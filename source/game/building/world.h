// The world behind the building: the sky with its colour gradient, the sun, the moon and the stars
// moving with the time of day, the daylight and fog colours of the day phases (TWorldLighting), the
// weather (worldweather.h) and the weather effects it switches (weathereffects.h). GetWorld() is the
// one instance; the world screen updates it once per frame and draws it before the building.
//
// Setting it up (the data set's sprites are listed in docs/game.md):
//
//   TWorld& world = GetWorld();
//   world.Initialize();                                   // area, weather, lighting, stars
//   world.InitSky(GetSpriteFromRegistry(u"gfx_world_sky_gradient"),
//   GetSpriteFromRegistry(u"gfx_world_sky_moon"),
//                 GetSpriteFromRegistry(u"gfx_world_sky_sun"),
//                 GetSpriteFromRegistry(u"gfx_world_sky_sunrays"));
//   world.InitRainEffect(2, GetSpriteGroupFromRegistry(u"gfx_world_sky_rain"));
//   world.InitSnowEffect(20, GetSpriteGroupFromRegistry(u"gfx_world_sky_snowflake"));
//   world.InitLightningEffect(GetSpriteGroupFromRegistry(u"gfx_world_sky_lightning"),
//                             GetSpriteGroupFromRegistry(u"gfx_world_sky_lightning_side"));
//   world.InitCloudEffect(30, GetSpriteGroupFromRegistry(u"gfx_world_sky_cloud"));  // starts the clouds
//   ...
//   world.Update();                                       // once per frame
//   world.Render();
//
// Every piece is optional: a missing sprite, effect, weather or lighting is skipped (the sun and the
// moon fall back to plain ovals), so a world that was never initialised updates and draws nothing
// but the cleared screen. TWorld::GetConfiguration() is the type-wide settings record: the integer
// "starsAmount" (default 60) and the "show..." flags (default 1) that RenewConfiguration reads.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Qelt/core/data.h"
#include "Qelt/core/rectangle.h"
#include "Qelt/gfx/color.h"
#include "Qelt/gfx/sprite.h"
#include "game/building/weathereffects.h"
#include "game/building/worldweather.h"

// The light and fog colours of the day phases.
class TWorldLighting : public TObject {
  ZEVRA_TYPE(TWorldLighting, TObject)

  ColorPtr fullLight;
  ColorPtr fullDark;
  // Recomputed by every Update.
  ColorPtr currentLight;
  ColorPtr currentFogColor;
  ColorPtr dawnDuskFog;
  ColorPtr dayFog;
  ColorPtr nightFog;
  float _lightIntensity = 0;
  float _lightIntensityBase = 1.0f;

  // The phase colours; returns the lighting.
  virtual TWorldLighting& Init();
  // The brightness of the current light against the full light, 0..1.
  virtual float GetSkyBrightness() const;
  // The light of the world time's day phase: full by day, dark at night, blended through dawn and
  // dusk.
  virtual void _UpdateDaylight();
  // The fog of the phase: its colour through the middle half, blending from and towards the
  // neighbouring phases' colours in the first and last quarters.
  virtual void _UpdateFog();
  virtual void Update();
};

class TWorld : public TObject {
  ZEVRA_TYPE(TWorld, TObject)

  std::shared_ptr<TWorldWeather> weather;
  std::shared_ptr<TWorldLighting> lighting;
  // The sky's area, (0, 0, 800, 385) after Initialize.
  std::shared_ptr<TRectangle> area;
  std::shared_ptr<TWeatherEffectRain> rainEffect;
  std::shared_ptr<TWeatherEffectSnow> snowEffect;
  std::shared_ptr<TWeatherEffectLightning> lightningEffect;
  // Fades the rain's tint of the light in and out.
  std::shared_ptr<TFadingState> rainColorFadeState = std::make_shared<TFadingState>();
  int32_t rainColorFadeDuration = 1000;
  std::shared_ptr<TWeatherEffectClouds> cloudEffect;
  // Fades the cloud colour between brightness levels.
  std::shared_ptr<TFadingState> cloudColorFadeState = std::make_shared<TFadingState>();
  int32_t cloudColorFadeDuration = 1000;
  // The upper bound of a star's brightness.
  int32_t starsBrightness = 150;
  // (x, y, brightness); filled on the first render that needs them.
  std::vector<std::shared_ptr<TVec3D>> stars = std::vector<std::shared_ptr<TVec3D>>(60);
  // The centre of the sun's and moon's circles and their places at midnight.
  std::shared_ptr<TVec2D> centerPoint;
  std::shared_ptr<TVec2D> sunPoint;
  std::shared_ptr<TVec2D> moonPoint;
  SpritePtr skyGradient;
  SpritePtr skyMoon;
  SpritePtr skySun;
  SpritePtr skySunRays;
  ColorPtr currentCloudColor;
  float currentWindVelocity = 0;
  float newWindVelocity = 0;
  int32_t showRain = 1;
  int32_t showLightning = 1;
  int32_t showSnow = 1;
  int32_t showClouds = 1;
  int32_t showSun = 1;
  int32_t showStars = 1;
  int32_t showMoon = 1;
  int32_t showSkyGradient = 1;
  // 0: another part draws the effect through the matching Render... call.
  int32_t autoRenderRain = 1;
  int32_t autoRenderSnow = 1;
  int32_t autoRenderClouds = 1;
  int32_t autoRenderLightning = 1;

  // The one world, made on first use.
  static std::shared_ptr<TWorld> GetInstance();
  // Area and points, weather (pressure 0, 18 degrees, no wind, a change per world hour), lighting,
  // configuration and stars.
  virtual void Initialize();
  // The world time's speed.
  virtual void SetSpeed(float factor);
  // The type-wide settings; setting them renews the world's flags when the world exists.
  static void SetConfiguration(const std::shared_ptr<TData>& data);
  static std::shared_ptr<TData> GetConfiguration();
  // The "show..." flags from the record (null: the type-wide one).
  virtual void RenewConfiguration(const std::shared_ptr<TData>& data);
  virtual void InitSky(const SpritePtr& gradient, const SpritePtr& moon, const SpritePtr& sun,
                       const SpritePtr& sunRays);
  // New effects over the area widened 50 pixels to the left (snow: count flakes at once).
  virtual void InitSnowEffect(int32_t layers, const std::vector<SpritePtr>& sprites);
  virtual void InitRainEffect(int32_t layers, const std::vector<SpritePtr>& sprites);
  // A new lightning over the area with one bolt.
  virtual void InitLightningEffect(const std::vector<SpritePtr>& sprites,
                                   const std::vector<SpritePtr>& sideSprites);
  // A new cloud effect over the area with count clouds, started (faded in), so the sky shows them.
  virtual void InitCloudEffect(int32_t count, const std::vector<SpritePtr>& sprites);
  // count stars at random places of the area.
  virtual void InitStars(int32_t count);
  // Starts and stops the effects by the weather and moves them.
  virtual void UpdateEffects();
  // Moves the weather on when a change is due.
  virtual void UpdateWeather();
  // The light and fog of the time, tinted while it rains.
  virtual void UpdateEnvironment();
  virtual void Update();
  // The sky, stars, sun, moon and the effects drawn automatically; the viewport is kept.
  virtual void Render();
  virtual void RenderLightning();
  virtual void RenderClouds();
  virtual void RenderSnow();
  virtual void RenderRain();
  virtual void RenderStars();
  virtual void RenderMoon();
  virtual void RenderSun();
  // The world's data as text over a dark box.
  virtual void RenderDebug(float x, float y, float width, float height);

  // Drops the world and the type-wide configuration; for tests.
  static void ResetForTests();

 private:
  // The area, or an empty one before Initialize.
  std::shared_ptr<TRectangle> SkyArea() const;
  // The point rotated about the centre by the day's progress (a full turn a day).
  std::shared_ptr<TVec2D> CirclePosition(const TVec2D& point, float angle) const;
};

TWorld& GetWorld();

void InitModuleWorld();
