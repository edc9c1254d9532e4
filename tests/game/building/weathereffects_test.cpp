/*
 * Exercises the fading state that the weather effects share, then rain, lightning, snow and
 * clouds. Init gives an effect its area, a number and sprites, Start fades it in, and from then on
 * Update, or AdjustCloudMovement for the clouds, moves its parts and Render draws them. Two
 * measures of time are at work: fades and the moments of new bolts and flakes follow the real
 * clock, which AdvanceMs moves, while movement and lifetimes advance by a fixed step per call.
 * Tests that need exact figures overwrite the random values or fill the lists themselves.
 */
#include "game/building/weathereffects.h"

#include <cmath>
#include <numbers>

#include "Qelt/core/random.h"
#include "buildingtest.h"

namespace {

class WeatherEffectsTest : public BuildingTest {
 protected:
  const std::shared_ptr<TRectangle> area = TRectangle::Create(0, 0, 800, 385);

  // Started and faded in completely.
  void StartFully(TWeatherEffectBase& effect) {
    effect.Start();
    // One millisecond over, because a fade that has lasted exactly its duration is not settled
    // yet. Only the clock moves here: without an Update nothing ages or changes place.
    AdvanceMs(effect.fadeDuration + 1);
    ASSERT_TRUE(effect.fadeState->IsOn());
  }

  // Logic steps of 10 ms, with the real clock moving along.
  void Steps(TWeatherEffectBase& effect, int count) {
    // The clock moves before each Update, so after n steps the clock is 10 x n ms further and an
    // active effect has aged by n x 0.01 s.
    for (int i = 0; i < count; ++i) {
      AdvanceMs(10);
      effect.Update();
    }
  }

  // Holds just the two lifetimes, in seconds, which is enough to work out the brightness. A test
  // that draws bolts adds position, direction and sprite itself.
  static std::shared_ptr<TData> Bolt(double lifetime, double lifetimeBase) {
    auto bolt = TData::Create();
    bolt->AddNumber(u"lifetime", lifetime).AddNumber(u"lifetimeBase", lifetimeBase);
    return bolt;
  }
};

}  // namespace

// A fade has no update of its own: the getters compare the clock with fadeStart and settle the
// state when they are called.
TEST_F(WeatherEffectsTest, AFadeRunsOnTheRealClockAndSettlesOnceItHasRunOut) {
  TFadingState fade;
  EXPECT_EQ(fade.GetState(), 0);
  EXPECT_EQ(fade.GetFadeProgress(), 1.0f) << "no fade runs";
  fade.SetState(1, 1000);
  AdvanceMs(300);
  fade.SetState(1, 1000);
  EXPECT_EQ(fade.fadeStart, 0) << "the same target keeps the first start";
  EXPECT_TRUE(fade.IsFading());
  EXPECT_TRUE(fade.IsFadingOn());
  EXPECT_FALSE(fade.IsFadingOff());
  AdvanceMs(200);
  EXPECT_EQ(fade.GetFadeProgress(), 0.5f);
  EXPECT_TRUE(fade.IsOff()) << "the state changes only at the end";
  AdvanceMs(500);
  EXPECT_EQ(fade.GetState(), 0) << "at exactly 1000 ms not yet";
  EXPECT_EQ(fade.GetFadeProgress(), 1.0f);
  AdvanceMs(1);
  EXPECT_EQ(fade.GetState(), 1);
  // targetState is a plain field, so it shows -1 only because the GetState above has settled the
  // fade.
  EXPECT_EQ(fade.targetState, -1);
  EXPECT_FALSE(fade.IsFading());

  fade.SetState(0, 400);
  EXPECT_TRUE(fade.IsFadingOff());
  EXPECT_TRUE(fade.IsOn());
  fade.SetState(0, 0);
  EXPECT_TRUE(fade.IsFadingOff()) << "already the target: nothing changes";
  AdvanceMs(401);
  EXPECT_TRUE(fade.IsOff());
  fade.SetState(1, 0);
  EXPECT_EQ(fade.targetState, -1) << "a duration below 1 switches at once";
  EXPECT_TRUE(fade.IsOn());
  EXPECT_EQ(fade.GetFadeProgress(), 1.0f);
}

TEST_F(WeatherEffectsTest, FadeStartsAreSixtyFourBitMilliseconds) {
  // The 64-bit 30 leads the product, which would overflow if it were computed as int.
  AdvanceMs(int64_t{30} * 24 * 3600 * 1000);  // 30 days of run time: past the 32-bit range
  TFadingState fade;
  fade.SetState(1, 1000);
  EXPECT_EQ(fade.fadeStart, int64_t{30} * 24 * 3600 * 1000);
  // The clock now stands above 2592000000 ms. The elapsed time has to be subtracted as integers
  // before it becomes a float: at this size floats are 256 apart, and the 250 ms would be lost.
  AdvanceMs(250);
  EXPECT_EQ(fade.GetFadeProgress(), 0.25f);
  AdvanceMs(751);
  EXPECT_TRUE(fade.IsOn());
}

TEST_F(WeatherEffectsTest, StartDuringAFadeOutWaitsForItsEndThenFadesInAnew) {
  auto effect = std::make_shared<TWeatherEffectSnow>();
  EXPECT_FALSE(effect->IsActive());
  effect->Start();
  EXPECT_TRUE(effect->IsActive()) << "fading on counts as active";
  AdvanceMs(1001);
  effect->Stop();
  EXPECT_TRUE(effect->IsActive()) << "still on while fading off";
  AdvanceMs(500);
  // A Start during the fade-out is dropped, not queued: once the fade-out ends the effect is off,
  // and only the next Start fades it in.
  effect->Start();
  EXPECT_TRUE(effect->fadeState->IsFadingOff()) << "the fade-out runs on";
  AdvanceMs(501);
  EXPECT_FALSE(effect->IsActive());
  effect->Start();
  EXPECT_TRUE(effect->fadeState->IsFadingOn());
  // Stop goes by the settled state, which is still off here, so a caller has to repeat it once the
  // fade-in is over.
  effect->Stop();
  EXPECT_TRUE(effect->fadeState->IsFadingOn()) << "a fade-in reads off until its end: a stop waits";
}

TEST_F(WeatherEffectsTest, SpriteArraysKeepOnlyTheirSprites) {
  auto a = MakeSprite(u"a", 4, 4), b = MakeSprite(u"b", 4, 4);
  TWeatherEffectClouds clouds;
  // Nulls are dropped and the rest keep their order, so a sprite number is an index into the
  // packed array.
  clouds.SetUseSprites({nullptr, a, nullptr, b});
  EXPECT_EQ(clouds.sprites, (std::vector<SpritePtr>{a, b}));
}

TEST_F(WeatherEffectsTest, ABoltFlashesInHoldsAndGoesOut) {
  // lifetime is the time left and counts down from lifetimeBase, so the rows run forward in time.
  // With 0.14 of 0.15 left, 0.01 s have passed, half of the 0.02 s that the flash-in takes.
  struct Case {
    double lifetime, lifetimeBase;
    float alpha;
  };
  // A bolt of 150 ms: 0.5 after 10 ms, full from 20 ms to 130 ms, 0.5 at 140 ms.
  const Case cases[] = {{0.15, 0.15, 0}, {0.14, 0.15, 0.5f}, {0.13, 0.15, 1}, {0.05, 0.15, 1},
                        {0.02, 0.15, 1}, {0.01, 0.15, 0.5f}, {0, 0.15, 0}};
  TWeatherEffectLightning lightning;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lifetime);
    EXPECT_NEAR(lightning.GetLightningAlpha(Bolt(c.lifetime, c.lifetimeBase)), c.alpha, 1e-5);
  }
}

TEST_F(WeatherEffectsTest, LightningBrightensTheSkyByAFifthOfItsBrightestBoltWhileActive) {
  auto lightning = std::make_shared<TWeatherEffectLightning>();
  auto color = TColor::Create(100, 100, 100);
  lightning->ModifySkyColor(*color);
  EXPECT_EQ(color->ToHex(), u"646464") << "no bolts";
  // The two bolts have the brightness 0.5 and 1, and the sky follows the brighter one, not the
  // sum. StartFully runs no Update, so they are still the same age once the effect is active.
  lightning->lightnings->AddLast(Bolt(0.14, 0.15));
  lightning->lightnings->AddLast(Bolt(0.1, 0.15));
  lightning->ModifySkyColor(*color);
  EXPECT_EQ(color->ToHex(), u"646464") << "bolts of a stopped effect stand still and light nothing";
  StartFully(*lightning);
  lightning->ModifySkyColor(*color);
  EXPECT_EQ(color->r, 131) << "100 x 0.8 + 255 x 0.2";
  EXPECT_EQ(color->b, 131);

  auto snow = std::make_shared<TWeatherEffectSnow>();
  snow->Init(area, 1, {});
  StartFully(*snow);
  auto grey = TColor::Create(100, 100, 100);
  snow->ModifySkyColor(*grey);
  // 100 x 0.9 + 255 x 0.1 is 115.5, cut to 115.
  EXPECT_EQ(grey->g, 115) << "towards white by a tenth";
  TWeatherEffectRain rain;
  rain.ModifySkyColor(*grey);
  EXPECT_EQ(grey->g, 115) << "rain leaves the sky";
}

TEST_F(WeatherEffectsTest, RainLayersFallFasterAndStartOutOfStep) {
  auto rain = std::make_shared<TWeatherEffectRain>();
  // Rain without sprites is not set up and returns null, while snow and clouds accept an empty
  // list and work with default sizes.
  EXPECT_EQ(rain->Init(area, 3, {}), nullptr);
  EXPECT_TRUE(rain->layerSprites.empty());
  auto a = MakeSprite(u"rainA", 120, 200), b = MakeSprite(u"rainB", 120, 200);
  ASSERT_EQ(rain->Init(area, 3, {a, nullptr, b}), rain);
  EXPECT_NE(rain->area, area) << "a copy";
  ASSERT_EQ(rain->layerSprites.size(), 3u);
  EXPECT_EQ(rain->layerSprites[0], a);
  EXPECT_EQ(rain->layerSprites[1], b);
  EXPECT_NE(rain->layerSprites[2], nullptr) << "a random one of the two";
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rain->layerVelocities[i]->y, 300.0f + 50.0f * i);
    EXPECT_EQ(rain->layerVelocities[i]->x, 0);
    EXPECT_EQ(rain->layerPositions[i]->y, -200);
  }
  EXPECT_EQ(rain->layerPositions[0]->x, 0);
  EXPECT_EQ(rain->layerPositions[1]->x, -50);
  EXPECT_EQ(rain->layerPositions[2]->x, -100);
  // Layers are counted from 1 here, so 5 means index 4 and the arrays grow to five. Without a
  // given position the layer gets the usual 50 per layer, 4 x 50 = 200, wrapped at the sprite's
  // width: -(200 % 120) = -80.
  rain->ConfigureLayer(5, nullptr, nullptr, a);
  EXPECT_EQ(rain->layerSprites.size(), 5u);
  EXPECT_EQ(rain->layerSprites[3], nullptr) << "a gap until configured";
  EXPECT_EQ(rain->layerPositions[3]->ToString(), u"0, 0");
  EXPECT_EQ(rain->layerPositions[4]->x, -(200 % 120));
  EXPECT_EQ(rain->layerPositions[4]->y, -200);
  EXPECT_EQ(rain->layerVelocities[4]->y, 0);

  auto c = MakeSprite(u"rainB", 60, 90);
  // The new set has a single sprite, so the random pick for the layer without a namesake has a
  // certain result.
  rain->ReassignSprites({c});
  EXPECT_EQ(rain->layerSprites[1], c) << "matched by name";
  EXPECT_EQ(rain->layerSprites[0], c) << "no match: a random one of the new set";
}

TEST_F(WeatherEffectsTest, RainScrollsByTheStepTheWindAndWrapsAtTheSpriteSize) {
  auto rain = std::make_shared<TWeatherEffectRain>();
  rain->Init(area, 1, {MakeSprite(u"rain", 100, 200)});
  TVec2D& position = *rain->layerPositions[0];
  rain->layerVelocities[0]->x = 50;
  rain->windVelocity = 2;
  rain->Update();
  EXPECT_EQ(position.y, -200) << "nothing while not active";
  StartFully(*rain);
  rain->Update();
  EXPECT_NEAR(position.x, 1, 1e-5) << "0.01 s x 50 x wind 2";
  // The wind acts on x only; applied to y as well it would give -194.
  EXPECT_NEAR(position.y, -197, 1e-4) << "0.01 s x 300";
  // Chosen so that one step passes both limits: x becomes 99.5 + 1, beyond the width of 100, and
  // returns to 0; y becomes -1 + 3, beyond 0, and returns to minus the sprite's height.
  position.SetXY(99.5f, -1);
  rain->Update();
  EXPECT_EQ(position.x, 0);
  EXPECT_EQ(position.y, -200);
}

TEST_F(WeatherEffectsTest, RainLayersAreTiledLighterAndMoreOpaqueTowardsTheFront) {
  auto recorder = OpenRecorder();
  auto back = MakeSprite(u"back", 100, 200), middle = MakeSprite(u"middle", 100, 200),
       front = MakeSprite(u"front", 100, 200);
  auto rain = std::make_shared<TWeatherEffectRain>();
  rain->Init(TRectangle::Create(-50, 0, 850, 385), 3, {back, middle, front});
  rain->Render();
  EXPECT_TRUE(recorder->calls.empty()) << "nothing while not active";
  rain->Start();
  AdvanceMs(500);
  // Unusual values, so that a Render which reset colour and alpha to defaults instead of restoring
  // them would fail below.
  GetDrawingLayer().SetColor(1, 2, 3);
  GetDrawingLayer().SetAlpha(0.8f);
  rain->Render();
  // From front to back each layer loses half of its alpha and a third of its grey: 150, 100 and
  // then 66.
  struct Layer {
    const SpritePtr* sprite;
    int grey;
    float alpha;
    float x;
  };
  // Half faded in, at the drawing alpha 0.8: alpha 0.8 x 0.5 x 0.5 / 2^(back steps).
  const Layer layers[] = {{&back, 66, 0.05f, -150}, {&middle, 100, 0.1f, -200}, {&front, 150, 0.2f, -150}};
  for (const Layer& layer : layers) {
    SCOPED_TRACE(layer.grey);
    std::vector<DrawCall> tiles;
    for (const DrawCall& call : CallsNamed(*recorder, u"DrawSubImageRect")) {
      if (call.image == (*layer.sprite)->Sheet()) tiles.push_back(call);
    }
    ASSERT_FALSE(tiles.empty());
    EXPECT_EQ(tiles[0].state.colorR, layer.grey);
    EXPECT_EQ(tiles[0].state.colorB, layer.grey);
    EXPECT_NEAR(tiles[0].state.alpha, layer.alpha, 1e-6);
    EXPECT_EQ(tiles[0].args[0], layer.x) << "area x + position x (0, -50, -(100 mod 100)) - sprite width";
    EXPECT_EQ(tiles[0].args[1], -200) << "the position's height";
    // Tiled over (area height + sprite height) rows of the sprite's height.
    EXPECT_EQ(tiles.back().args[1] + tiles.back().args[3], 385);
  }
  int r, g, b;
  GetDrawingLayer().GetColor(r, g, b);
  EXPECT_EQ(r + g + b, 6) << "colour restored";
  EXPECT_EQ(GetDrawingLayer().GetAlpha(), 0.8f) << "alpha restored";
}

TEST_F(WeatherEffectsTest, LightningWithoutSpritesStaysUninitialisedAndDoesNothing) {
  auto recorder = OpenRecorder();
  auto lightning = std::make_shared<TWeatherEffectLightning>();
  // The null is filtered out, which leaves no main sprites. A side sprite alone is not enough, and
  // it is not kept either.
  EXPECT_EQ(lightning->Init(area, 3, {nullptr}, {MakeSprite(u"side", 10, 10)}), nullptr);
  EXPECT_TRUE(lightning->spritesSide.empty());
  StartFully(*lightning);
  // Longer than the longest wait for a bolt, 7500 ms, so an initialised effect would strike here.
  AdvanceMs(10000);
  lightning->Update();
  lightning->Render();
  EXPECT_EQ(lightning->lightnings->Count(), 0);
  EXPECT_TRUE(recorder->calls.empty());
}

TEST_F(WeatherEffectsTest, BoltsStrikeInTheAreaAndAboutThreeInElevenAtAnEdgeWithSideSprites) {
  SeedRand(3);
  auto lightning = std::make_shared<TWeatherEffectLightning>();
  const std::vector<SpritePtr> bolts = {MakeSprite(u"bolt1", 40, 200), MakeSprite(u"bolt2", 40, 200)};
  ASSERT_NE(lightning->Init(area, 200, bolts, {}), nullptr);
  EXPECT_EQ(lightning->lightnings->Count(), 200);
  for (const Value& value : *lightning->lightnings) {
    auto bolt = value.As<TData>();
    EXPECT_EQ(bolt->GetInt(u"useSpritesSide"), 0);
    const double lifetime = bolt->GetDouble(u"lifetime");
    EXPECT_TRUE(lifetime >= 0.15 && lifetime <= 0.21);
    EXPECT_EQ(bolt->GetDouble(u"lifetimeBase"), lifetime);
    auto position = bolt->Get(u"position").As<TVec2D>();
    EXPECT_TRUE(position->x >= 0 && position->x <= 800);
    EXPECT_TRUE(position->y >= -60 && position->y <= 0);
    EXPECT_TRUE(bolt->GetInt(u"spriteNumber") == 0 || bolt->GetInt(u"spriteNumber") == 1);
  }
  EXPECT_TRUE(lightning->nextLightningTime >= 3500 && lightning->nextLightningTime <= 7500);

  auto withSides = std::make_shared<TWeatherEffectLightning>();
  withSides->Init(area, 2200, bolts, {MakeSprite(u"edge", 60, 250)});
  int edges = 0;
  for (const Value& value : *withSides->lightnings) {
    auto bolt = value.As<TData>();
    if (bolt->GetInt(u"useSpritesSide") != 1) continue;
    ++edges;
    const float x = bolt->Get(u"position").As<TVec2D>()->x;
    EXPECT_EQ(x, bolt->GetInt(u"direction") == 1 ? 800 : 0) << "mirrored at the right edge";
    EXPECT_EQ(bolt->GetInt(u"spriteNumber"), 0);
  }
  // 3 in 11 of 2200 bolts are 600, with a standard deviation of about 21, so bounds of 120 to
  // either side leave ample room for chance.
  EXPECT_GT(edges, 480);  // 600 expected
  EXPECT_LT(edges, 720);

  // Reassigning keeps valid numbers and replaces those outside the new arrays.
  withSides->ReassignSprites({bolts[0]}, {});
  for (const Value& value : *withSides->lightnings) {
    auto bolt = value.As<TData>();
    if (bolt->GetInt(u"useSpritesSide") == 0) {
      // Bolts that had the number 1 were outside the new array of one sprite and would have been
      // skipped when drawn, so they carry 0 now.
      EXPECT_EQ(bolt->GetInt(u"spriteNumber"), 0);
    }
  }
}

TEST_F(WeatherEffectsTest, BoltsDieByLifetimeAndTheNextComesAfterItsInterval) {
  auto lightning = std::make_shared<TWeatherEffectLightning>();
  lightning->Init(area, 1, {MakeSprite(u"bolt", 40, 200)}, {});
  // Replaces the random time from Init, so that the clock arithmetic below is exact.
  lightning->nextLightningTime = 5000;
  auto first = lightning->lightnings->First().As<TData>();
  first->AddNumber(u"lifetime", 0.15).AddNumber(u"lifetimeBase", 0.15);
  Steps(*lightning, 5);
  EXPECT_DOUBLE_EQ(first->GetDouble(u"lifetime"), 0.15) << "nothing while not active";
  StartFully(*lightning);  // the clock at 1051 ms
  // The lifetime falls by 0.01 s with each Update and not with the clock: the 1001 ms of the
  // fade-in have cost nothing.
  Steps(*lightning, 10);
  EXPECT_NEAR(first->GetDouble(u"lifetime"), 0.05, 1e-6);
  Steps(*lightning, 5);
  EXPECT_EQ(lightning->lightnings->Count(), 1) << "at 0 still there";
  Steps(*lightning, 1);
  EXPECT_EQ(lightning->lightnings->Count(), 0) << "below 0 gone";
  // The clock stands at 50 + 1001 + 160 = 1211 ms. This brings it to exactly 5000, where the next
  // bolt is not due yet.
  AdvanceMs(5000 - 1211);
  lightning->Update();
  EXPECT_EQ(lightning->lightnings->Count(), 0) << "at the next time not yet";
  AdvanceMs(1);
  lightning->Update();
  EXPECT_EQ(lightning->lightnings->Count(), 1);
  EXPECT_GE(lightning->nextLightningTime, 5001 + 3500);
}

TEST_F(WeatherEffectsTest, BoltsAreDrawnWholeAndMirroredForDirectionOne) {
  auto recorder = OpenRecorder();
  auto sprite = MakeSprite(u"bolt", 40, 200);
  auto lightning = std::make_shared<TWeatherEffectLightning>();
  lightning->Init(area, 0, {sprite}, {});
  auto add = [&](float x, int direction, int spriteNumber) {
    // With 0.1 s left of 0.15 the bolt is in its full phase, so the alpha checked below is the
    // drawing alpha unchanged.
    auto bolt = Bolt(0.1, 0.15);
    bolt->Add(u"position", TVec2D::Create(x, -10)).AddNumber(u"direction", direction);
    bolt->AddNumber(u"useSpritesSide", 0).AddNumber(u"spriteNumber", spriteNumber);
    lightning->lightnings->AddLast(bolt);
  };
  add(100, 0, 0);
  add(300, 1, 0);
  add(500, 0, 7);  // no such sprite: skipped
  StartFully(*lightning);
  GetDrawingLayer().SetAlpha(0.5f);
  lightning->Render();
  const std::vector<DrawCall> draws = CallsNamed(*recorder, u"DrawSubImageRect");
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].args[0], 100);
  EXPECT_EQ(draws[0].args[1], -10);
  EXPECT_EQ(draws[0].args[2], 40) << "scale 1";
  EXPECT_EQ(draws[0].state.scaleX, 1);
  EXPECT_EQ(draws[0].state.alpha, 0.5f);
  EXPECT_EQ(draws[1].args[0], 300);
  EXPECT_EQ(draws[1].state.scaleX, -1);
  EXPECT_EQ(draws[1].state.scaleY, 1);
  float sx, sy;
  // Mirroring is a negative horizontal scale on the shared drawing layer; left in place, it would
  // mirror whatever is drawn next.
  GetDrawingLayer().GetScale(sx, sy);
  EXPECT_EQ(sx, 1) << "scale restored";
  EXPECT_EQ(GetDrawingLayer().GetAlpha(), 0.5f);
}

TEST_F(WeatherEffectsTest, FlakesStartAboveTheTopAndTheSeventySixthIsRefused) {
  SeedRand(5);
  auto snow = std::make_shared<TWeatherEffectSnow>();
  // 80 flakes are asked for, and the limit of 75 cuts that down without an error.
  ASSERT_EQ(snow->Init(area, 80, {MakeSprite(u"flake1", 8, 8), MakeSprite(u"flake2", 6, 6)}), snow);
  EXPECT_EQ(snow->flakes->Count(), 75);
  snow->AddFlake();
  EXPECT_EQ(snow->flakes->Count(), 75);
  for (const Value& value : *snow->flakes) {
    auto flake = value.As<TData>();
    const int index = flake->GetInt(u"spriteNumber");
    ASSERT_TRUE(index == 0 || index == 1);
    const float height = index == 0 ? 8 : 6;
    auto position = flake->Get(u"position").As<TVec2D>();
    auto velocity = flake->Get(u"velocity").As<TVec2D>();
    EXPECT_TRUE(position->x >= 0 && position->x <= 800);
    EXPECT_TRUE(position->y >= -height && position->y <= 60 - height);
    EXPECT_EQ(flake->Get(u"oldPosition").As<TVec2D>()->ToString(), position->ToString());
    // Two objects with equal values: if they were one, both would move together and Render could
    // not tween between them.
    EXPECT_NE(flake->Get(u"oldPosition").As<TVec2D>(), position);
    EXPECT_TRUE(velocity->x >= -1 && velocity->x <= 1);
    EXPECT_TRUE(velocity->y >= 75 && velocity->y <= 90);
    EXPECT_TRUE(flake->GetDouble(u"lifetime") >= 2.8 && flake->GetDouble(u"lifetime") <= 4.0);
  }
  auto bare = std::make_shared<TWeatherEffectSnow>();
  bare->Init(area, 1, {});
  auto flake = bare->flakes->First().As<TData>();
  EXPECT_EQ(flake->GetInt(u"spriteNumber"), 0);
  EXPECT_LE(flake->Get(u"position").As<TVec2D>()->y, 30) << "30 high without a sprite";
}

TEST_F(WeatherEffectsTest, FlakesFallWobbleAndDieAtTheBottomOrByLifetime) {
  auto snow = std::make_shared<TWeatherEffectSnow>();
  snow->Init(area, 0, {MakeSprite(u"flake", 8, 8)});
  // Far in the future, so that no random flake joins the three placed by hand.
  snow->nextFlakeTime = 1e12;
  auto flake = [&](float y, double lifetime) {
    auto record = TData::Create();
    record->AddNumber(u"lifetime", lifetime).AddNumber(u"lifetimeBase", 3).AddNumber(u"spriteNumber", 0);
    record->Add(u"position", TVec2D::Create(100, y)).Add(u"oldPosition", TVec2D::Create(100, y));
    record->Add(u"velocity", TVec2D::Create(1, 80));
    snow->flakes->AddLast(record);
    return record;
  };
  // One step moves each flake down by 80 x 0.01 = 0.8. That takes landing to 385.3, past the
  // bottom at 385, and dying is left with 0.005 - 0.01 s, so both are removed.
  auto falling = flake(0, 3), landing = flake(384.5f, 3), dying = flake(50, 0.005);
  StartFully(*snow);
  snow->Update();
  EXPECT_EQ(snow->flakes->Count(), 1);
  EXPECT_EQ(snow->flakes->First().As<TData>(), falling);
  auto position = falling->Get(u"position").As<TVec2D>();
  EXPECT_NEAR(position->y, 0.8, 1e-5);
  // The wobble uses the height already moved: 0.75 x 0.8 = 0.6 degrees, whose sine times 1.25 adds
  // about 0.013 to 100.01.
  EXPECT_NEAR(position->x, 100.01 + 1.25 * std::sin(0.75 * 0.8 * std::numbers::pi / 180), 1e-4);
  EXPECT_EQ(falling->Get(u"oldPosition").As<TVec2D>()->ToString(), u"100, 0");
  EXPECT_NEAR(falling->GetDouble(u"lifetime"), 2.99, 1e-6);
  (void)landing, (void)dying;

  snow->nextFlakeTime = 2000;
  AdvanceMs(1000);  // 2001 ms
  snow->Update();
  EXPECT_GE(snow->flakes->Count(), 2);
  EXPECT_LE(snow->flakes->Count(), 5) << "one to four new flakes";
}

TEST_F(WeatherEffectsTest, FlakesAreDrawnTweenedMirroredAndFadeOutInTheirLastHalfSecond) {
  auto recorder = OpenRecorder();
  auto snow = std::make_shared<TWeatherEffectSnow>();
  snow->Init(area, 0, {MakeSprite(u"flake", 8, 8)});
  auto add = [&](double lifetime, int direction, int spriteNumber) {
    auto record = TData::Create();
    record->AddNumber(u"lifetime", lifetime).AddNumber(u"spriteNumber", spriteNumber);
    record->AddNumber(u"direction", direction);
    record->Add(u"position", TVec2D::Create(110, 20)).Add(u"oldPosition", TVec2D::Create(100, 10));
    snow->flakes->AddLast(record);
  };
  add(2, 0, 0);
  add(0.25, 1, 0);
  add(2, 0, 3);  // no such sprite
  StartFully(*snow);
  // Sets the timer's remainder directly, so that the flakes are drawn midway between their two
  // positions: 100 and 110 give 105, 10 and 20 give 15.
  GetDeltaTimer()->_updateAccumulator = GetDeltaTimer()->GetDelta() / 2;  // half-way to the next step
  snow->Render();
  const std::vector<DrawCall> draws = CallsNamed(*recorder, u"DrawSubImageRect");
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_NEAR(draws[0].args[0], 105, 1e-4);
  EXPECT_NEAR(draws[0].args[1], 15, 1e-4);
  EXPECT_EQ(draws[0].state.alpha, 1.0f);
  EXPECT_EQ(draws[0].state.scaleX, 1);
  EXPECT_EQ(draws[1].state.alpha, 0.5f) << "0.25 s left: 0.25 x 2";
  EXPECT_EQ(draws[1].state.scaleX, -1);
}

TEST_F(WeatherEffectsTest, CloudsAppearOverTheTopWithTheirOwnSpeed) {
  SeedRand(9);
  auto clouds = std::make_shared<TWeatherEffectClouds>();
  const std::vector<SpritePtr> sprites = {MakeSprite(u"cloud1", 150, 60), MakeSprite(u"cloud2", 90, 40)};
  ASSERT_EQ(clouds->Init(TRectangle::Create(10, 20, 800, 385), 40, sprites), clouds);
  EXPECT_EQ(clouds->cloudMax, 40);
  EXPECT_EQ(clouds->clouds->Count(), 40);
  clouds->AddCloud();
  EXPECT_EQ(clouds->clouds->Count(), 41) << "the maximum does not limit it";
  for (const Value& value : *clouds->clouds) {
    auto cloud = value.As<TData>();
    auto entity = cloud->Get(u"spriteEntity").As<TSpriteEntity>();
    ASSERT_NE(entity, nullptr);
    ASSERT_NE(entity->sprite, nullptr);
    EXPECT_EQ(entity->area->GetW(), entity->sprite == sprites[0] ? 150 : 90);
    EXPECT_TRUE(entity->area->GetX() >= -190 && entity->area->GetX() <= 810);
    EXPECT_TRUE(entity->area->GetY() >= -10 && entity->area->GetY() <= 30);
    const float v = entity->velocity->x;
    EXPECT_TRUE(v >= 2.29f && v <= 4.31f);
    // velocityX is where a change of wind starts from, and velocityStrengthX is the value the wind
    // multiplies. Both begin as the cloud's own speed.
    EXPECT_EQ(cloud->GetFloat(u"velocityX"), v);
    EXPECT_EQ(cloud->GetFloat(u"velocityStrengthX"), v);
    EXPECT_TRUE(cloud->GetDouble(u"alpha") >= 0.85 && cloud->GetDouble(u"alpha") <= 1.0);
  }
  auto bare = std::make_shared<TWeatherEffectClouds>();
  bare->Init(area, 1, {});
  auto entity = bare->clouds->First().As<TData>()->Get(u"spriteEntity").As<TSpriteEntity>();
  EXPECT_EQ(entity->area->GetW(), 100);
  EXPECT_EQ(entity->area->GetH(), 50);
  bare->ReassignSprites({sprites[1]});
  EXPECT_EQ(entity->sprite, sprites[1]) << "a cloud without a sprite takes one";
  EXPECT_EQ(entity->area->GetW(), 90);
}

TEST_F(WeatherEffectsTest, CloudSpeedMovesToTheNewWindsOverHalfAWorldHour) {
  auto clouds = std::make_shared<TWeatherEffectClouds>();
  clouds->Init(area, 1, {});
  auto cloud = clouds->clouds->First().As<TData>();
  auto entity = cloud->Get(u"spriteEntity").As<TSpriteEntity>();
  cloud->AddNumber(u"velocityX", 3).AddNumber(u"velocityStrengthX", 3);
  entity->area->SetX(100);
  GetWorldTime().SetTimeFactor(100);  // the clouds move at factor x 0.01 = 1
  // The change takes 1800 s: after 900 half the way is done, 3 + 3 x 0.5 = 4.5, and past 1800 the
  // speed stays at 6.
  struct Case {
    int seconds;
    float velocity;
  };
  // From the stored 3 to 3 x wind 2 = 6.
  const Case cases[] = {{0, 3}, {900, 4.5f}, {1800, 6}, {5000, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    clouds->AdjustCloudMovement(2, c.seconds, 1);
    EXPECT_FLOAT_EQ(entity->velocity->x, c.velocity);
    EXPECT_EQ(entity->worldSpeedFactor, 1.0f);
  }
  // Each call also moves the cloud by 0.01 s at its new speed, 0.195 over the four calls.
  EXPECT_NEAR(entity->area->GetX(), 100 + 0.01 * (3 + 4.5 + 6 + 6), 1e-4);
  // Makes the speed reached the start of the next change. Without it a new wind would begin from 3
  // again, and the cloud's speed would jump.
  clouds->StoreCloudVelocity();
  EXPECT_EQ(cloud->GetFloat(u"velocityX"), 6);

  // Only with wrap does a cloud that left the sky come back at the other side.
  entity->area->SetX(801);
  clouds->AdjustCloudMovement(2, 0, 0);
  EXPECT_GT(entity->area->GetX(), 801);
  clouds->AdjustCloudMovement(2, 0, 1);
  // One beyond the cloud's width of 100, so it drifts in from outside the left edge.
  EXPECT_EQ(entity->area->GetX(), -101);
  // At 0 seconds the stored speed applies as it is, so a negative one turns the cloud around. The
  // side where it comes back follows from the direction it moves in.
  cloud->AddNumber(u"velocityX", -3);
  entity->area->SetX(-102);
  clouds->AdjustCloudMovement(2, 0, 1);
  EXPECT_EQ(entity->area->GetX(), 801) << "moving left, it comes back on the right";
}

TEST_F(WeatherEffectsTest, CloudsOffTheSkyAreNeitherDrawnNorCounted) {
  auto recorder = OpenRecorder();
  auto clouds = std::make_shared<TWeatherEffectClouds>();
  clouds->Init(area, 3, {});
  const float xs[] = {10, 802, 20};
  int i = 0;
  for (const Value& value : *clouds->clouds) {
    value.As<TData>()->Get(u"spriteEntity").As<TSpriteEntity>()->area->SetXY(xs[i++], 5);
  }
  clouds->skyBrightness = 0;
  StartFully(*clouds);
  GetDrawingLayer().SetAlpha(0.5f);
  clouds->Render();
  const std::vector<DrawCall> ovals = CallsNamed(*recorder, u"DrawOval");
  ASSERT_EQ(ovals.size(), 2u);
  EXPECT_EQ(ovals[0].ToString(), u"DrawOval 10 5 100 50");
  EXPECT_EQ(ovals[1].ToString(), u"DrawOval 20 5 100 50");
  EXPECT_FLOAT_EQ(ovals[0].state.alpha, 0.45f) << "0.5 x 0.9";
  // A cloud's own alpha is 0.9 + 0.2 x n / 3, where n counts the drawn clouds from 0 and 3 is the
  // number of all clouds. If the hidden one were counted, n would be 2 here instead of 1.
  EXPECT_FLOAT_EQ(ovals[1].state.alpha, 0.45f + 0.1f / 3) << "the second drawn of three";
  EXPECT_EQ(ovals[0].state.colorR, 204) << "a fifth darker in the dark";
  EXPECT_EQ(GetDrawingLayer().GetAlpha(), 0.5f);

  // With sprites the entities draw themselves.
  recorder->calls.clear();
  auto sprite = MakeSprite(u"cloud", 150, 60);
  clouds->ReassignSprites({sprite});
  clouds->Render();
  EXPECT_EQ(CallsNamed(*recorder, u"DrawSubImageRect").size(), 2u);
  EXPECT_TRUE(CallsNamed(*recorder, u"DrawOval").empty());
}

TEST_F(WeatherEffectsTest, ReversedRandomBoundsDrawFromTheSameRange) {
  SeedRand(21);
  auto lightning = std::make_shared<TWeatherEffectLightning>();
  // The limits have to be swapped before Init, which already draws the lifetimes and the time of
  // the next bolt. They are milliseconds while the stored lifetimes are seconds: 210 becomes 0.21.
  lightning->lightningLifetimeMin = 210, lightning->lightningLifetimeMax = 150;
  lightning->nextLightningIntervalMin = 7500, lightning->nextLightningIntervalMax = 3500;
  lightning->Init(area, 50, {MakeSprite(u"bolt", 40, 200)}, {});
  for (const Value& value : *lightning->lightnings) {
    const double lifetime = value.As<TData>()->GetDouble(u"lifetime");
    EXPECT_TRUE(lifetime >= 0.15 && lifetime <= 0.21) << lifetime;
  }
  EXPECT_TRUE(lightning->nextLightningTime >= 3500 && lightning->nextLightningTime <= 7500);
  auto snow = std::make_shared<TWeatherEffectSnow>();
  snow->flakeLifetimeMin = 4000, snow->flakeLifetimeMax = 2800;
  snow->nextFlakeEmitAmountMin = 4, snow->nextFlakeEmitAmountMax = 1;
  snow->Init(area, 10, {});
  for (const Value& value : *snow->flakes) {
    const double lifetime = value.As<TData>()->GetDouble(u"lifetime");
    EXPECT_TRUE(lifetime >= 2.8 && lifetime <= 4.0) << lifetime;
  }
  StartFully(*snow);
  // None of the ten flakes can be gone after a single step, as each lives for at least 2.8 s, so
  // the count is 10 plus the 1 to 4 new ones.
  snow->Update();
  EXPECT_GE(snow->flakes->Count(), 11);
  EXPECT_LE(snow->flakes->Count(), 14);
}
