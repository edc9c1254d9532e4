// The weather drawn over the sky: rain as tiled layers scrolling down, lightning as short-lived bolt
// sprites that also brighten the sky, snow as single falling flakes, and clouds as drifting sprite
// entities whose speed follows the wind. Each effect fades in and out over fadeDuration through a
// TFadingState (which the world also uses for its colour fades); the world decides when an effect
// starts and stops and feeds it the wind, the effects only move and draw themselves.
//
//   auto snow = std::make_shared<TWeatherEffectSnow>();
//   snow->Init(area, 20, GetSpriteGroupFromRegistry(u"gfx_world_sky_snowflake"));  // 20 flakes at once
//   snow->Start();                                           // fades in over one second
//   snow->Update();                                          // once per logic update
//   snow->Render();                                          // once per frame
//
// Bolts, flakes and clouds are TData records (keys below); lifetimes count down by the delta timer's
// step in seconds, emission times are on the real millisecond clock (Time::GetTimeGone). Every
// effect's Update and Render do nothing while it is not active, and every Render puts the drawing
// colour and alpha back as they were.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Qelt/core/data.h"
#include "Qelt/gfx/entity.h"
#include "Qelt/gfx/sprite.h"
#include "Qelt/gfx/spriteentity.h"

// A two-state fader: state 0 off or 1 on, and while a fade runs the state it goes to. The state
// changes only when the fade has run out, so a fading-off effect still reads on until then.
class TFadingState : public TObject {
  ZEVRA_TYPE(TFadingState, TObject)

  // The millisecond clock when the running fade began (64-bit: no wrap in a long run).
  int64_t fadeStart = 0;
  int32_t fadeDuration = 0;
  int32_t state = 0;
  // -1 while no fade runs.
  int32_t targetState = -1;

  // Fades to the state over duration milliseconds (below 1: at once); nothing when that state is
  // already the target.
  virtual void SetState(int32_t newState, int32_t duration);
  // Completes a fade that has run out, then gives the state.
  virtual int32_t GetState();
  virtual bool IsOn() { return GetState() == 1; }
  virtual bool IsOff() { return GetState() == 0; }
  // 0..1 through the running fade; 1 when none runs.
  virtual float GetFadeProgress() const;
  virtual bool IsFading() const { return targetState != -1 && targetState != state; }
  virtual bool IsFadingOff() const { return targetState == 0 && state != 0; }
  virtual bool IsFadingOn() const { return targetState == 1 && state != 1; }
};

// The fade's share of full strength for drawing: the progress, or 1 - progress while fading off.
float FadeStrength(const TFadingState& fade);

class TWeatherEffectBase : public TEntity {
  ZEVRA_TYPE(TWeatherEffectBase, TEntity)

  std::shared_ptr<TFadingState> fadeState = std::make_shared<TFadingState>();
  // Milliseconds of a fade in or out.
  int32_t fadeDuration = 1000;
  std::vector<SpritePtr> sprites;

  // Fades in unless on or fading on already.
  virtual void Start();
  // Fades out unless off or fading off already.
  virtual void Stop();
  // The non-empty entries of the array become the sprites.
  virtual void SetUseSprites(const std::vector<SpritePtr>& newSprites);
  // On (which includes fading off) or fading on.
  virtual bool IsActive();
  // Lets the effect change the sky's colour; nothing here.
  virtual void ModifySkyColor(TColor& color);
};

// Layer 0 is the back one; each further layer falls 50 pixels per second faster and is drawn
// lighter and more opaque.
class TWeatherEffectRain : public TWeatherEffectBase {
  ZEVRA_TYPE(TWeatherEffectRain, TWeatherEffectBase)

  // Per layer: pixels per second, the tiling offset and the sprite.
  std::vector<std::shared_ptr<TVec2D>> layerVelocities;
  std::vector<std::shared_ptr<TVec2D>> layerPositions;
  std::vector<SpritePtr> layerSprites;
  float alpha = 1.0f;
  float alphaTarget = 1.0f;
  // Alpha and grey of the front layer.
  float alphaMax = 0.5f;
  int32_t colorMax = 150;
  // Multiplies the horizontal speed; the world sets it each frame.
  float windVelocity = 0;

  // layers layers over a copy of the area; null (and nothing changes) without sprites.
  virtual std::shared_ptr<TWeatherEffectRain> Init(const std::shared_ptr<TRectangle>& newArea, int32_t layers,
                                                   const std::vector<SpritePtr>& newSprites);
  // Each layer keeps the sprite of its name in the new set, else takes a random one of it.
  virtual void ReassignSprites(const std::vector<SpritePtr>& newSprites);
  // Layer from 1; a null sprite takes the sprite of the layer's index (a random one when there are
  // fewer), null vectors are (0, 0). The layer starts one sprite height up and shifted left.
  virtual void ConfigureLayer(int32_t layer, const std::shared_ptr<TVec2D>& position,
                              const std::shared_ptr<TVec2D>& velocity, const SpritePtr& sprite);
  void Update() override;
  // The arguments are not used: the layers tile the area.
  void Render(float x = 0, float y = 0, const std::shared_ptr<const TVec2D>& alignment = nullptr) override;
};

// A bolt record: "lifetime" and "lifetimeBase" (seconds left and at birth), "position" (TVec2D),
// "direction" (1 mirrored), "useSpritesSide" (1: from spritesSide), "spriteNumber".
class TWeatherEffectLightning : public TWeatherEffectBase {
  ZEVRA_TYPE(TWeatherEffectLightning, TWeatherEffectBase)

  std::shared_ptr<TList> lightnings = std::make_shared<TList>();
  int32_t lightningLifetimeMin = 150;
  int32_t lightningLifetimeMax = 210;
  // Milliseconds of the real clock.
  double nextLightningTime = 0;
  int32_t nextLightningIntervalMin = 3500;
  int32_t nextLightningIntervalMax = 7500;
  // Bolts that strike at the area's left or right edge.
  std::vector<SpritePtr> spritesSide;

  // count bolts over a copy of the area; null (and nothing changes) without sprites.
  virtual std::shared_ptr<TWeatherEffectLightning> Init(const std::shared_ptr<TRectangle>& newArea,
                                                        int32_t count,
                                                        const std::vector<SpritePtr>& newSprites,
                                                        const std::vector<SpritePtr>& sideSprites);
  // New sprite sets; bolts whose index lies outside their set get a random valid one.
  virtual void ReassignSprites(const std::vector<SpritePtr>& newSprites,
                               const std::vector<SpritePtr>& sideSprites);
  virtual void SetUseSpritesSide(const std::vector<SpritePtr>& sideSprites);
  // A new bolt (about 3 in 11 at an edge when there are side sprites) and the next bolt's time.
  virtual void AddLightning();
  // Flashes in over 20 ms, holds, and goes out over its last 20 ms.
  virtual float GetLightningAlpha(const std::shared_ptr<TData>& bolt) const;
  // Towards white by a fifth of the brightest bolt's alpha, while active.
  void ModifySkyColor(TColor& color) override;
  void Update() override;
  void Render(float x = 0, float y = 0, const std::shared_ptr<const TVec2D>& alignment = nullptr) override;
};

// A flake record: "lifetime", "lifetimeBase", "spriteNumber", "direction", "position", "oldPosition"
// (before the last move, for tweened drawing) and "velocity" (pixels per second).
class TWeatherEffectSnow : public TWeatherEffectBase {
  ZEVRA_TYPE(TWeatherEffectSnow, TWeatherEffectBase)

  std::shared_ptr<TList> flakes = std::make_shared<TList>();
  int32_t flakeLifetimeMin = 2800;
  int32_t flakeLifetimeMax = 4000;
  double nextFlakeTime = 0;
  int32_t nextFlakeIntervalMin = 75;
  int32_t nextFlakeIntervalMax = 140;
  int32_t nextFlakeEmitAmountMin = 1;
  int32_t nextFlakeEmitAmountMax = 4;
  int32_t flakesMax = 75;

  // count flakes over a copy of the area (no sprites allowed: the flakes then draw nothing).
  virtual std::shared_ptr<TWeatherEffectSnow> Init(const std::shared_ptr<TRectangle>& newArea, int32_t count,
                                                   const std::vector<SpritePtr>& newSprites);
  virtual void ReassignSprites(const std::vector<SpritePtr>& newSprites);
  // A new flake just above the area's top, unless flakesMax are falling.
  virtual void AddFlake();
  // Towards white by a tenth while flakes fall and the effect is active.
  void ModifySkyColor(TColor& color) override;
  void Update() override;
  void Render(float x = 0, float y = 0, const std::shared_ptr<const TVec2D>& alignment = nullptr) override;
};

// A cloud record under the LS keys: "velocityX" (the speed stored at the last weather change),
// "velocityStrengthX" (the cloud's own speed), "alpha" (0.85 to 1) and "spriteEntity" (the
// TSpriteEntity whose area and velocity are the cloud's).
class TWeatherEffectClouds : public TWeatherEffectBase {
  ZEVRA_TYPE(TWeatherEffectClouds, TWeatherEffectBase)

  std::shared_ptr<TList> clouds = std::make_shared<TList>();
  int32_t cloudMax = 30;
  // The colour the clouds are drawn in (the world sets it) and the undimmed one.
  ColorPtr cloudColor = TColor::Create(255, 255, 255, 1);
  ColorPtr cloudColorBase = TColor::Create(255, 255, 255, 1);
  // The brightness level (25, 75, 100) cloudColor was made for.
  int32_t cloudBrightness = 100;
  // 0..1, from the world's lighting.
  float skyBrightness = 1.0f;
  std::shared_ptr<TLowerString> LSVelocityX = TLowerString::Create(u"velocityX");
  std::shared_ptr<TLowerString> LSVelocityStrengthX = TLowerString::Create(u"velocityStrengthX");
  std::shared_ptr<TLowerString> LSAlpha = TLowerString::Create(u"alpha");
  std::shared_ptr<TLowerString> LSSpriteEntity = TLowerString::Create(u"spriteEntity");

  // count clouds over a copy of the area.
  virtual std::shared_ptr<TWeatherEffectClouds> Init(const std::shared_ptr<TRectangle>& newArea,
                                                     int32_t count, const std::vector<SpritePtr>& newSprites);
  // Each cloud keeps the sprite of its name in the new set (or its own), and takes its size.
  virtual void ReassignSprites(const std::vector<SpritePtr>& newSprites);
  // A new cloud somewhere over the area's top; cloudMax does not limit it.
  virtual void AddCloud();
  // Every cloud remembers its current speed (right after a weather change).
  virtual void StoreCloudVelocity();
  // Over 1800 world seconds after a change each cloud's speed moves evenly from the stored one to
  // its own times windFactor; then the clouds move. With wrap a cloud that left the area comes
  // back at the other side.
  virtual void AdjustCloudMovement(float windFactor, int32_t secondsSinceWeatherChange, int32_t wrap);
  // The clouds move in AdjustCloudMovement.
  void Update() override {}
  void Render(float x = 0, float y = 0, const std::shared_ptr<const TVec2D>& alignment = nullptr) override;
};

void InitModuleWeatherEffects();
