/*
 * Moves and draws rain, lightning, snow and clouds inside a rectangle and lets lightning and snow
 * whiten the sky colour. Init copies the rectangle, takes over the sprites and creates the first
 * layers, bolts, flakes or clouds, so it comes before updating and rendering. Start and Stop begin
 * a timed fade, and the Render methods multiply their alpha by its strength. Rain keeps its layers
 * in three vectors with matching indexes; the other effects keep lists of keyed data records,
 * which are read and changed in place. Clouds are moved by AdjustCloudMovement, with the wind
 * factor handed in by the caller.
 */
#include "game/building/weathereffects.h"

#include <algorithm>
#include <cmath>

#include "Qelt/core/deltatimer.h"
#include "Qelt/core/interpolation.h"
#include "Qelt/core/mathhelper.h"
#include "Qelt/core/random.h"
#include "Qelt/core/time.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/worldtime.h"

namespace {

using Key = TData::Key;

// The keys of the bolt and flake records, made once: the per-frame lookups compare them without
// lower-casing a text again.
struct RecordKeys {
  // The seconds a bolt or flake has left; Update lowers this number and drops the record once it
  // falls below zero.
  Key lifetime = TLowerString::Create(u"lifetime");
  // The lifetime at creation, left unchanged so that the age of a bolt can be worked out as
  // lifetimeBase minus lifetime.
  Key lifetimeBase = TLowerString::Create(u"lifetimeBase");
  Key position = TLowerString::Create(u"position");
  // Where a flake was before its latest update; Render blends from here to position.
  Key oldPosition = TLowerString::Create(u"oldPosition");
  Key velocity = TLowerString::Create(u"velocity");
  // 1 means drawn mirrored, 0 drawn as it is.
  Key direction = TLowerString::Create(u"direction");
  // 1 means that spriteNumber counts in spritesSide, 0 that it counts in sprites.
  Key useSpritesSide = TLowerString::Create(u"useSpritesSide");
  // An index and not a sprite, so it has to be checked again whenever the sprite arrays are
  // replaced.
  Key spriteNumber = TLowerString::Create(u"spriteNumber");
};

// The static is built on the first call, so the key texts are not created before something needs
// them.
const RecordKeys& Keys() {
  static const RecordKeys keys;
  return keys;
}

double NowMs() { return static_cast<double>(Time::GetTimeGone()); }

float Delta() { return GetDeltaTimer()->GetDelta(); }

// The non-empty entries, in order.
std::vector<SpritePtr> NonEmpty(const std::vector<SpritePtr>& sprites) {
  // The effects store their sprites through this filter, which is why code that walks the sprites
  // array can read a name without testing for null.
  std::vector<SpritePtr> result;
  for (const SpritePtr& sprite : sprites) {
    if (sprite) result.push_back(sprite);
  }
  return result;
}

// A random index of the array (0 for an empty one).
int32_t RandomIndex(const std::vector<SpritePtr>& sprites) {
  // Both bounds of RandRange are inclusive, hence the minus 1. The max keeps the range at 0 to 0
  // for an empty array; that 0 is no usable index, so callers test for an empty array first or
  // fetch through SpriteAt.
  return RandRange(0, std::max(0, static_cast<int32_t>(sprites.size()) - 1));
}

// The sprite at the index, or null outside the array.
const SpritePtr* SpriteAt(const std::vector<SpritePtr>& sprites, int64_t index) {
  // Returns a pointer into the array to spare a reference count change per draw; it holds only
  // until the array is changed. The index stays 64 bits wide and signed, so -1 for a missing
  // number is caught here.
  if (index < 0 || index >= static_cast<int64_t>(sprites.size())) return nullptr;
  return sprites[static_cast<std::size_t>(index)] ? &sprites[static_cast<std::size_t>(index)] : nullptr;
}

// Reading and writing the records on the per-frame path: one lookup by a prepared key, the stored
// value read where it lies (no copies of values, no reference counting).
const Value* Find(const TData& record, const Key& key) {
  // The returned pointer leads into the record itself and must not be kept beyond a change to that
  // entry.
  const auto& entries = record.Entries();
  auto it = entries.find(key);
  return it == entries.end() ? nullptr : &it->second;
}

// The object of the value as T, or null.
template <class T>
T* ObjectAs(const Value& value) {
  // The cast gives null both for a value without an object and for an object of another type, so
  // one test by the caller covers both.
  return dynamic_cast<T*>(value.Object().get());
}

// The record's object under the key as T, or null when absent or of another type.
template <class T>
T* ObjectIn(const TData& record, const Key& key) {
  const Value* value = Find(record, key);
  return value ? ObjectAs<T>(*value) : nullptr;
}

// A number the record holds (as AddNumber stores it, or as a text), else the fallback.
double NumberIn(const TData& record, const Key& key, double fallback = 0) {
  // The stored number object is tried first, then a text that is converted. A value of some other
  // kind counts as missing and gives the fallback.
  const Value* value = Find(record, key);
  if (!value) return fallback;
  if (auto* number = ObjectAs<TDoubleData>(*value)) return number->value;
  return value->IsText() ? TextToDouble(value->Text()) : fallback;
}

// Stores a number, into the stored number object when there is one: the records are the effect's
// own, so nothing else shares their numbers.
void SetNumber(TData& record, const Key& key, double number) {
  // Changing the object in place avoids an allocation per bolt, flake or cloud in each frame.
  // AddNumber is needed just when the key is absent or holds something other than a number.
  if (auto* stored = ObjectIn<TDoubleData>(record, key)) {
    stored->value = number;
  } else {
    record.AddNumber(Value(key), number);
  }
}

// A valid sprite index for a record whose index is missing or outside the array.
void KeepSpriteNumberValid(TData& record, const std::vector<SpritePtr>& sprites) {
  // The fallback -1 makes a missing index fail the range test below. An index that still fits is
  // kept, even though the new array may hold another picture there. With an empty array the index
  // becomes 0, and SpriteAt then finds nothing to draw.
  const int64_t index = TruncToLong(NumberIn(record, Keys().spriteNumber, -1));
  if (index < 0 || index >= static_cast<int64_t>(sprites.size())) {
    SetNumber(record, Keys().spriteNumber, RandomIndex(sprites));
  }
}

// The alpha of a bolt: in over 20 ms, held, out over its last 20 ms.
float BoltAlpha(const TData& bolt) {
  // Works in milliseconds from the stored seconds. A bolt of 100 ms has alpha 0.5 with 90 ms left
  // (age 10), 1 with 50 ms left and 0.5 again with 10 ms left. The fade in is tested first, so it
  // wins when a very short life makes both ranges overlap.
  const double life = 1000.0 * NumberIn(bolt, Keys().lifetime);
  const double age = 1000.0 * NumberIn(bolt, Keys().lifetimeBase) - life;
  if (age <= 20) return static_cast<float>(age / 20.0);
  if (life > 20) return 1.0f;
  return static_cast<float>(life / 20.0);
}

// The sprite drawn whole at (x, y), mirrored horizontally for direction 1 (the layer's scale is
// negated around the draw and restored).
void DrawMirrorable(TSprite& sprite, float x, float y, bool mirrored) {
  // The current scale is read before it is negated, so a scale set by the caller survives the
  // draw. Unmirrored sprites leave the scale untouched.
  DrawingLayer& layer = GetDrawingLayer();
  float sx = 1, sy = 1;
  if (mirrored) {
    layer.GetScale(sx, sy);
    layer.SetScale(-sx, sy);
  }
  sprite.Draw(x, y, -1, nullptr, 1);
  if (mirrored) layer.SetScale(sx, sy);
}

}  // namespace

// TFadingState -------------------------------------------------------------------------------------

void TFadingState::SetState(int32_t newState, int32_t duration) {
  // A repeated request for the state already being faded to must not restart the fade.
  if (newState == targetState) return;
  // Without a duration the change happens at once, and -1 as target says that no fade is running.
  // This also cancels a fade that was under way.
  if (duration < 1) {
    state = newState;
    targetState = -1;
    return;
  }
  // The old state stays in force during the fade; GetState makes the switch once the time is over.
  // A fade that replaces a running one counts its time from zero.
  fadeDuration = duration;
  fadeStart = Time::GetTimeGone();
  targetState = newState;
}

int32_t TFadingState::GetState() {
  // The fade is finished here, on being asked, and not by a timer. After SetState(1, 500) at time
  // 1000 the old state is returned up to 1500 and the new one from 1501 on.
  if (targetState != -1 && fadeStart + fadeDuration < Time::GetTimeGone()) {
    state = targetState;
    targetState = -1;
  }
  return state;
}

float TFadingState::GetFadeProgress() const {
  // Without a running fade the progress counts as complete, which also keeps a duration of 0 out
  // of the division below.
  if (targetState == -1 || fadeDuration <= 0) return 1.0f;
  // Being const, this method cannot end the fade, so the time is capped: 250 of 500 ms gives 0.5,
  // and 700 of 500 ms gives 1 until GetState switches the state.
  const int64_t gone = std::min<int64_t>(Time::GetTimeGone() - fadeStart, fadeDuration);
  return static_cast<float>(gone) / static_cast<float>(fadeDuration);
}

// TWeatherEffectBase -------------------------------------------------------------------------------

void TWeatherEffectBase::Start() {
  // Does nothing while the effect is on or on its way there, so calling it repeatedly does not
  // start the fade again.
  if (!fadeState->IsOn() && !fadeState->IsFadingOn()) fadeState->SetState(1, fadeDuration);
}

void TWeatherEffectBase::Stop() {
  // The counterpart of Start: an effect that is off or fading off keeps its running fade.
  if (!fadeState->IsOff() && !fadeState->IsFadingOff()) fadeState->SetState(0, fadeDuration);
}

void TWeatherEffectBase::SetUseSprites(const std::vector<SpritePtr>& newSprites) {
  // Replaces the array but not what layers, bolts, flakes or clouds refer to; the ReassignSprites
  // methods call this first and then bring those into line.
  sprites = NonEmpty(newSprites);
}

// The gate for updating and drawing in the effects below. A skipped update leaves positions and
// lifetimes as they are, so the effect resumes from them when it becomes active again.
bool TWeatherEffectBase::IsActive() { return fadeState->IsOn() || fadeState->IsFadingOn(); }

// By default an effect leaves the sky as it is; lightning and snow replace this.
void TWeatherEffectBase::ModifySkyColor(TColor&) {}

float FadeStrength(const TFadingState& fade) {
  // Progress runs from 0 to 1 in both directions, so it is turned round for a fade off. An effect
  // that is simply off also gives 1 here, which is why Render asks IsActive before using the
  // strength.
  const float progress = fade.GetFadeProgress();
  return fade.IsFadingOff() ? 1 - progress : progress;
}

// TWeatherEffectRain -------------------------------------------------------------------------------

std::shared_ptr<TWeatherEffectRain> TWeatherEffectRain::Init(const std::shared_ptr<TRectangle>& newArea,
                                                             int32_t layers,
                                                             const std::vector<SpritePtr>& newSprites) {
  // Filtered into a local array first: when no sprite is left, null is returned and the layers,
  // sprites and area from before stay untouched.
  std::vector<SpritePtr> usable = NonEmpty(newSprites);
  if (usable.empty()) return nullptr;
  layerVelocities.clear();
  layerPositions.clear();
  layerSprites.clear();
  // The sprites have to be in place before the layers are configured, because ConfigureLayer picks
  // from them when it is handed none.
  sprites = std::move(usable);
  area = newArea ? newArea->Copy() : std::make_shared<TRectangle>();
  // Layers count from 1 and fall faster one after the other: 300, 350 and 400 units per second for
  // three layers.
  for (int32_t i = 1; i <= layers; ++i) {
    ConfigureLayer(i, TVec2D::Create(0, 0), TVec2D::Create(0, 300.0f + 50.0f * static_cast<float>(i - 1)),
                   nullptr);
  }
  return Self<TWeatherEffectRain>();
}

void TWeatherEffectRain::ReassignSprites(const std::vector<SpritePtr>& newSprites) {
  SetUseSprites(newSprites);
  // Without new sprites the layers keep the ones they have.
  if (sprites.empty()) return;
  for (SpritePtr& layerSprite : layerSprites) {
    // A sprite of the same name is preferred, so that a layer keeps its look when graphics are
    // exchanged. A layer without a match or without a sprite gets a random one. Positions and
    // speeds do not change.
    auto same = std::find_if(sprites.begin(), sprites.end(), [&](const SpritePtr& sprite) {
      return layerSprite && sprite->name == layerSprite->name;
    });
    layerSprite = same != sprites.end() ? *same : sprites[static_cast<std::size_t>(RandomIndex(sprites))];
  }
}

void TWeatherEffectRain::ConfigureLayer(int32_t layer, const std::shared_ptr<TVec2D>& position,
                                        const std::shared_ptr<TVec2D>& velocity, const SpritePtr& sprite) {
  if (layer < 1) return;
  const auto index = static_cast<std::size_t>(layer - 1);
  // Grows the three vectors together so that one index fits them all. Configuring layer 3 first
  // creates layers 1 and 2 without a sprite, and Update and Render pass over those.
  while (layerSprites.size() <= index) {
    layerSprites.push_back(nullptr);
    layerPositions.push_back(TVec2D::Create(0, 0));
    layerVelocities.push_back(TVec2D::Create(0, 0));
  }
  SpritePtr chosen = sprite;
  // Layers take the sprites in order as long as there are enough; further layers draw one at
  // random.
  if (!chosen && !sprites.empty()) {
    chosen =
        index < sprites.size() ? sprites[index] : sprites[static_cast<std::size_t>(RandomIndex(sprites))];
  }
  // Copies are stored because Update moves the position in place; the caller's vector must not
  // move along.
  auto start = position ? position->Copy() : TVec2D::Create(0, 0);
  if (chosen) {
    // The layers start out of step: each one shifted further left within one sprite width.
    const int32_t width = chosen->GetWidth();
    // Starts one sprite height above the given position, the upper end of the range that Update
    // runs through. For layer 3 and a width of 80 the shift to the left is 100 modulo 80, that is
    // 20. A width of 0 is left out since the modulo would divide by it.
    start->AddY(static_cast<float>(-chosen->GetHeight()));
    if (width != 0) start->AddX(static_cast<float>(-((50 * (layer - 1)) % width)));
  }
  layerSprites[index] = chosen;
  layerPositions[index] = start;
  layerVelocities[index] = velocity ? velocity->Copy() : TVec2D::Create(0, 0);
}

void TWeatherEffectRain::Update() {
  if (layerSprites.empty() || !IsActive()) return;
  const float delta = Delta();
  for (std::size_t i = 0; i < layerSprites.size(); ++i) {
    if (!layerSprites[i]) continue;
    TVec2D& position = *layerPositions[i];
    const TVec2D& velocity = *layerVelocities[i];
    // Wind acts on the sideways speed only. Layers made by Init have a sideways speed of 0 and so
    // fall straight whatever the wind.
    position.x += delta * velocity.x * windVelocity;
    position.y += delta * velocity.y;
    // The offset stays within one tile: at the sprite's width x returns to 0, and at 0 y returns
    // to minus the sprite's height. As the picture is tiled, a shift by a whole tile shows the
    // same pattern.
    if (position.x >= static_cast<float>(layerSprites[i]->GetWidth())) position.x = 0;
    if (position.y >= 0) position.y = static_cast<float>(-layerSprites[i]->GetHeight());
  }
}

void TWeatherEffectRain::Render(float, float, const std::shared_ptr<const TVec2D>&) {
  if (layerSprites.empty() || !IsActive()) return;
  const SavedDrawingColor saved;
  DrawingLayer& layer = GetDrawingLayer();
  // Multiplied into the alpha in force on entry, so the caller's own transparency and the fade
  // both apply.
  const float p = FadeStrength(*fadeState);
  const auto n = static_cast<int32_t>(layerSprites.size());
  for (int32_t i = 0; i < n; ++i) {
    const SpritePtr& sprite = layerSprites[static_cast<std::size_t>(i)];
    if (!sprite) continue;
    const TVec2D& position = *layerPositions[static_cast<std::size_t>(i)];
    // Each layer further back is 1.5 times darker and half as opaque.
    const int back = n - i - 1;
    // With three layers the first is furthest back: its grey is colorMax / 2.25 and its alpha a
    // quarter of alphaMax, while the last layer gets both in full.
    const int grey = TruncToInt(colorMax / std::pow(1.5, back));
    layer.SetColor(grey, grey, grey);
    layer.SetAlpha(static_cast<float>(saved.Alpha() * p * alphaMax / std::pow(2.0, back)));
    const auto w = static_cast<float>(sprite->GetWidth()), h = static_cast<float>(sprite->GetHeight());
    // Tiling begins one tile further left and the width grows by as much, so the right end stays
    // on the area's edge. With width 800, a tile of 100 and x at 30 it starts at -70 and covers
    // 870. The extra tile of height makes up for y lying above the top.
    sprite->TileDraw(area->GetX() + position.x - w, static_cast<float>(TruncToInt(area->GetY() + position.y)),
                     TruncToInt(area->GetW() - position.x + w), TruncToInt(area->GetH() + h));
  }
}

// TWeatherEffectLightning --------------------------------------------------------------------------

std::shared_ptr<TWeatherEffectLightning> TWeatherEffectLightning::Init(
    const std::shared_ptr<TRectangle>& newArea, int32_t count, const std::vector<SpritePtr>& newSprites,
    const std::vector<SpritePtr>& sideSprites) {
  // As with rain, no usable sprite means null and no change.
  std::vector<SpritePtr> usable = NonEmpty(newSprites);
  if (usable.empty()) return nullptr;
  sprites = std::move(usable);
  for (const SpritePtr& sprite : NonEmpty(sideSprites)) spritesSide.push_back(sprite);
  // Area and both sprite arrays must be set before the first bolts, since AddLightning reads them
  // for place and picture.
  area = newArea ? newArea->Copy() : std::make_shared<TRectangle>();
  for (int32_t i = 0; i < count; ++i) AddLightning();
  return Self<TWeatherEffectLightning>();
}

void TWeatherEffectLightning::ReassignSprites(const std::vector<SpritePtr>& newSprites,
                                              const std::vector<SpritePtr>& sideSprites) {
  SetUseSprites(newSprites);
  SetUseSpritesSide(sideSprites);
  // Bolts already in the sky live on; just their sprite index is checked, against the array that
  // the bolt draws from.
  for (const Value& value : *lightnings) {
    auto* bolt = ObjectAs<TData>(value);
    if (!bolt) continue;
    KeepSpriteNumberValid(*bolt, NumberIn(*bolt, Keys().useSpritesSide) == 1 ? spritesSide : sprites);
  }
}

void TWeatherEffectLightning::SetUseSpritesSide(const std::vector<SpritePtr>& sideSprites) {
  spritesSide = NonEmpty(sideSprites);
}

void TWeatherEffectLightning::AddLightning() {
  const RecordKeys& k = Keys();
  auto bolt = TData::Create();
  // The limits are in milliseconds, while the record keeps seconds so that the frame delta can be
  // subtracted directly.
  const double lifetime = RandRange(lightningLifetimeMin, lightningLifetimeMax) / 1000.0;
  bolt->AddNumber(Value(k.lifetime), lifetime).AddNumber(Value(k.lifetimeBase), lifetime);
  const int32_t left = TruncToInt(area->GetX()), right = TruncToInt(area->GetX2());
  float x;
  // Three of the eleven values from 0 to 10 lead to a side bolt, provided there are side sprites.
  // It starts exactly on the left or right edge, and the right one is drawn mirrored.
  if (!spritesSide.empty() && RandRange(0, 10) < 3) {
    const bool rightEdge = RandRange(0, 1) == 1;
    x = rightEdge ? area->GetX2() : area->GetX();
    bolt->AddNumber(Value(k.direction), rightEdge ? 1 : 0);
    bolt->AddNumber(Value(k.useSpritesSide), 1);
    bolt->AddNumber(Value(k.spriteNumber), RandomIndex(spritesSide));
  } else {
    x = static_cast<float>(RandRange(left, right));
    bolt->AddNumber(Value(k.useSpritesSide), 0);
    bolt->AddNumber(Value(k.direction), RandRange(0, 1));
    bolt->AddNumber(Value(k.spriteNumber), RandomIndex(sprites));
  }
  // A little above the area's top, so that bolts do not all start on one line.
  const int32_t top = TruncToInt(area->GetY());
  const int32_t r = RandRange(0, 60);
  // Two draws make starts near the top more likely than a single one would: with top 100 and r 40
  // the bolt starts between 60 and 100, while a small r keeps it close to 100.
  const int32_t y = RandRange(top - r, top);
  bolt->Add(Value(k.position), TVec2D::Create(x, static_cast<float>(y)));
  lightnings->AddLast(bolt);
  // An absolute time, set anew by each bolt; when Init adds several, the last one decides when
  // Update adds the next.
  nextLightningTime = NowMs() + RandRange(nextLightningIntervalMin, nextLightningIntervalMax);
}

float TWeatherEffectLightning::GetLightningAlpha(const std::shared_ptr<TData>& bolt) const {
  return bolt ? BoltAlpha(*bolt) : 0;
}

void TWeatherEffectLightning::ModifySkyColor(TColor& color) {
  // Bolts stand still while the effect is off; they must not keep the sky lit.
  if (!IsActive()) return;
  // The brightest bolt alone counts, so several bolts at once do not add up. A bolt of alpha 0.5
  // mixes in 10 percent white, a full one 20 percent, and the search can end as soon as 1 is
  // reached.
  float brightest = 0;
  for (const Value& value : *lightnings) {
    if (auto* bolt = ObjectAs<TData>(value)) brightest = std::max(brightest, BoltAlpha(*bolt));
    if (brightest >= 1) break;
  }
  color.Mix(*TColor::white, brightest * 0.2f);
}

void TWeatherEffectLightning::Update() {
  if (sprites.empty() || !IsActive()) return;
  const float delta = Delta();
  const Key& key = Keys().lifetime;
  auto& items = lightnings->Items();
  for (auto it = items.begin(); it != items.end();) {
    auto* bolt = ObjectAs<TData>(*it);
    // An entry that is no data record gets -1 and is removed together with the expired bolts.
    const double lifetime = bolt ? NumberIn(*bolt, key) - delta : -1;
    if (lifetime < 0) {
      // Erasing yields the iterator to the following entry, so the loop must continue without
      // advancing it again.
      it = items.erase(it);
      continue;
    }
    SetNumber(*bolt, key, lifetime);
    ++it;
  }
  // The new bolt is added after the walk, so it does not lose a frame of its life at once. At most
  // one is added per update, however long ago it was due.
  if (NowMs() > nextLightningTime) AddLightning();
}

void TWeatherEffectLightning::Render(float, float, const std::shared_ptr<const TVec2D>&) {
  if (sprites.empty() || !IsActive()) return;
  const RecordKeys& k = Keys();
  const SavedDrawingColor saved;
  const float p = FadeStrength(*fadeState);
  for (const Value& value : *lightnings) {
    auto* bolt = ObjectAs<TData>(value);
    if (!bolt) continue;
    // The same choice as in AddLightning and ReassignSprites; with the wrong array the index would
    // show another picture or none.
    const auto& set = NumberIn(*bolt, k.useSpritesSide) == 1 ? spritesSide : sprites;
    const SpritePtr* sprite = SpriteAt(set, TruncToLong(NumberIn(*bolt, k.spriteNumber, -1)));
    auto* position = ObjectIn<TVec2D>(*bolt, k.position);
    if (!sprite || !position) continue;
    // Set for each bolt from the saved alpha, not from the layer's current one, or the bolts would
    // dim one another.
    GetDrawingLayer().SetAlpha(saved.Alpha() * p * BoltAlpha(*bolt));
    DrawMirrorable(**sprite, position->x, position->y, NumberIn(*bolt, k.direction) == 1);
  }
}

// TWeatherEffectSnow -------------------------------------------------------------------------------

std::shared_ptr<TWeatherEffectSnow> TWeatherEffectSnow::Init(const std::shared_ptr<TRectangle>& newArea,
                                                             int32_t count,
                                                             const std::vector<SpritePtr>& newSprites) {
  // Unlike rain and lightning, snow accepts an empty array: the flakes exist and fall but are not
  // drawn until ReassignSprites supplies pictures.
  sprites = NonEmpty(newSprites);
  area = newArea ? newArea->Copy() : std::make_shared<TRectangle>();
  // AddFlake stops at flakesMax, so fewer than count flakes may be created.
  for (int32_t i = 0; i < count; ++i) AddFlake();
  return Self<TWeatherEffectSnow>();
}

void TWeatherEffectSnow::ReassignSprites(const std::vector<SpritePtr>& newSprites) {
  SetUseSprites(newSprites);
  for (const Value& value : *flakes) {
    if (auto* flake = ObjectAs<TData>(value)) KeepSpriteNumberValid(*flake, sprites);
  }
}

void TWeatherEffectSnow::AddFlake() {
  // When full, the method leaves nextFlakeTime as it is too, so Update tries again in each frame
  // until a flake has gone.
  if (flakes->Count() >= flakesMax) return;
  const RecordKeys& k = Keys();
  auto flake = TData::Create();
  const double lifetime = RandRange(flakeLifetimeMin, flakeLifetimeMax) / 1000.0;
  flake->AddNumber(Value(k.lifetime), lifetime).AddNumber(Value(k.lifetimeBase), lifetime);
  const int32_t index = RandomIndex(sprites);
  flake->AddNumber(Value(k.spriteNumber), index);
  const SpritePtr* sprite = SpriteAt(sprites, index);
  // Without a sprite a height of 30 is assumed for the start position.
  const int32_t h = sprite ? (*sprite)->GetHeight() : 30;
  flake->AddNumber(Value(k.direction), RandRange(0, 1));
  // Just above the top, so that the flake falls in.
  const int32_t x = RandRange(TruncToInt(area->GetX()), TruncToInt(area->GetX2()));
  // With the top at 0 and a height of 30 the flakes start between -30 and 30, so they do not
  // arrive in one line.
  const int32_t y = TruncToInt(area->GetY() + static_cast<float>(RandRange(0, 60) - h));
  auto position = TVec2D::Create(static_cast<float>(x), static_cast<float>(y));
  flake->Add(Value(k.position), position);
  // This must be a copy: with one shared vector the old position would move along and Render would
  // have nothing to blend between.
  flake->Add(Value(k.oldPosition), position->Copy());
  // Sideways speed from -1 to 1 in steps of a tenth; the fall is 75 to 90 units per second.
  const float vx = static_cast<float>(RandRange(-10, 10)) / 10.0f;
  flake->Add(Value(k.velocity), TVec2D::Create(vx, static_cast<float>(RandRange(75, 90))));
  flakes->AddLast(flake);
  nextFlakeTime = NowMs() + RandRange(nextFlakeIntervalMin, nextFlakeIntervalMax);
}

void TWeatherEffectSnow::ModifySkyColor(TColor& color) {
  // A fixed tenth of white, independent of the number of flakes and of the fade.
  if (!flakes->IsEmpty() && IsActive()) color.Mix(*TColor::white, 0.1f);
}

void TWeatherEffectSnow::Update() {
  if (!IsActive()) return;
  const RecordKeys& k = Keys();
  const float delta = Delta();
  const float bottom = area->GetY2();
  auto& items = flakes->Items();
  for (auto it = items.begin(); it != items.end();) {
    auto* flake = ObjectAs<TData>(*it);
    const double lifetime = flake ? NumberIn(*flake, k.lifetime) - delta : -1;
    auto* position = flake ? ObjectIn<TVec2D>(*flake, k.position) : nullptr;
    auto* velocity = flake ? ObjectIn<TVec2D>(*flake, k.velocity) : nullptr;
    // Besides expired flakes this removes entries lacking a position or velocity, so the code
    // below can use both pointers without further tests.
    if (lifetime < 0 || !position || !velocity) {
      it = items.erase(it);
      continue;
    }
    if (auto* old = ObjectIn<TVec2D>(*flake, k.oldPosition)) {
      // Has to happen before the move, as Render blends from this position to the new one.
      old->SetXY(position->x, position->y);
    } else {
      flake->Add(Value(k.oldPosition), position->Copy());
    }
    position->x += delta * velocity->x;
    position->y += delta * velocity->y;
    // A sideways wobble by the height (degrees), the same at any frame rate.
    position->x +=
        1.25f * static_cast<float>(std::sin(0.75 * position->y * (3.14159265358979323846 / 180.0)));
    // A flake that has fallen below the area goes at once, whatever life it has left, and makes
    // room under flakesMax.
    if (position->y > bottom) {
      it = items.erase(it);
      continue;
    }
    SetNumber(*flake, k.lifetime, lifetime);
    ++it;
  }
  if (NowMs() > nextFlakeTime) {
    // A whole group is added at a time. Each new flake sets nextFlakeTime, so the pause runs from
    // the last one.
    const int32_t amount = RandRange(nextFlakeEmitAmountMin, nextFlakeEmitAmountMax);
    for (int32_t i = 0; i < amount; ++i) AddFlake();
  }
}

void TWeatherEffectSnow::Render(float, float, const std::shared_ptr<const TVec2D>&) {
  if (!IsActive()) return;
  const RecordKeys& k = Keys();
  const SavedDrawingColor saved;
  const float p = FadeStrength(*fadeState);
  const float tween = GetDeltaTimer()->GetTween();
  for (const Value& value : *flakes) {
    auto* flake = ObjectAs<TData>(value);
    if (!flake) continue;
    const SpritePtr* sprite = SpriteAt(sprites, TruncToLong(NumberIn(*flake, k.spriteNumber, -1)));
    auto* position = ObjectIn<TVec2D>(*flake, k.position);
    if (!sprite || !position) continue;
    auto* old = ObjectIn<TVec2D>(*flake, k.oldPosition);
    // Drawn between the last two positions by the timer's tween, which smooths the movement
    // between updates. A flake without an old position is drawn where it is.
    const float x = old ? MathHelper::Tween(old->x, position->x, tween) : position->x;
    const float y = old ? MathHelper::Tween(old->y, position->y, tween) : position->y;
    // Fading out over the last half second of its life.
    const double lifetime = NumberIn(*flake, k.lifetime);
    // The factor 2 joins both cases without a jump: at 0.5 seconds it gives the full alpha, at
    // 0.25 seconds half of it.
    const double a = lifetime >= 0.5 ? saved.Alpha() * p : lifetime * saved.Alpha() * p * 2;
    GetDrawingLayer().SetAlpha(static_cast<float>(a));
    DrawMirrorable(**sprite, x, y, NumberIn(*flake, k.direction) == 1);
  }
}

// TWeatherEffectClouds -----------------------------------------------------------------------------

std::shared_ptr<TWeatherEffectClouds> TWeatherEffectClouds::Init(const std::shared_ptr<TRectangle>& newArea,
                                                                 int32_t count,
                                                                 const std::vector<SpritePtr>& newSprites) {
  // An empty array is accepted; the clouds are then drawn as ovals.
  SetUseSprites(newSprites);
  area = newArea ? newArea->Copy() : std::make_shared<TRectangle>();
  // The old clouds are removed first, so calling Init again ends with count clouds and not with
  // more.
  clouds->Clear();
  cloudMax = count;
  for (int32_t i = 0; i < count; ++i) AddCloud();
  return Self<TWeatherEffectClouds>();
}

void TWeatherEffectClouds::ReassignSprites(const std::vector<SpritePtr>& newSprites) {
  SetUseSprites(newSprites);
  for (const Value& value : *clouds) {
    auto* cloud = ObjectAs<TData>(value);
    auto* entity = cloud ? ObjectIn<TSpriteEntity>(*cloud, LSSpriteEntity) : nullptr;
    if (!entity) continue;
    SpritePtr chosen = entity->sprite;
    if (chosen) {
      // A cloud keeps its picture by name. When the name is missing from the new array the old
      // sprite stays; a cloud that had none gets a random one if there is one.
      auto same = std::find_if(sprites.begin(), sprites.end(),
                               [&](const SpritePtr& sprite) { return sprite->name == chosen->name; });
      if (same != sprites.end()) chosen = *same;
    } else if (!sprites.empty()) {
      chosen = sprites[static_cast<std::size_t>(RandomIndex(sprites))];
    }
    // The size follows the sprite, because the wrapping in AdjustCloudMovement and the visibility
    // test in Render use the entity's width.
    entity->sprite = chosen;
    if (chosen)
      entity->SetSize(static_cast<float>(chosen->GetWidth()), static_cast<float>(chosen->GetHeight()));
  }
}

void TWeatherEffectClouds::AddCloud() {
  auto cloud = TData::Create();
  auto entity = std::make_shared<TSpriteEntity>();
  if (!sprites.empty()) {
    entity->SetSprite(sprites[static_cast<std::size_t>(RandomIndex(sprites))]);
  } else {
    // The same size as the oval that Render draws for a cloud without a sprite.
    entity->SetSize(100, 50);
  }
  // Clouds start from 200 left of the area's left edge to 800 right of it, so some drift in from
  // outside.
  const float x = area->GetX() + static_cast<float>(RandRange(-200, 800));
  const float y = area->GetY() + static_cast<float>(RandRange(0, 40) - 30);
  entity->SetPosition(x, y);
  // Between 2.3 and 4.3, to the right; differing speeds keep the clouds from moving as one block.
  const float velocityX = 2.3f + static_cast<float>(RandRange(0, 20)) / 10.0f;
  entity->SetVelocity(velocityX, 0);
  // Two numbers with different roles: LSVelocityX is the speed from which a change of wind starts,
  // LSVelocityStrengthX the cloud's own strength that the wind factor is multiplied with.
  cloud->AddNumber(Value(LSVelocityX), velocityX);
  cloud->AddNumber(Value(LSVelocityStrengthX), std::fabs(velocityX));
  cloud->AddNumber(Value(LSAlpha), RandRange(85, 100) / 100.0);
  cloud->Add(Value(LSSpriteEntity), entity);
  clouds->AddLast(cloud);
}

// Makes the present speed the start of the next change. It belongs at the moment the wind changes,
// before AdjustCloudMovement is called with a restarted count of seconds; otherwise the clouds
// would jump back to the older start speed.
void TWeatherEffectClouds::StoreCloudVelocity() {
  for (const Value& value : *clouds) {
    auto* cloud = ObjectAs<TData>(value);
    auto* entity = cloud ? ObjectIn<TSpriteEntity>(*cloud, LSSpriteEntity) : nullptr;
    if (entity) SetNumber(*cloud, LSVelocityX, entity->velocity->x);
  }
}

void TWeatherEffectClouds::AdjustCloudMovement(float windFactor, int32_t secondsSinceWeatherChange,
                                               int32_t wrap) {
  // The change of speed takes 1800 seconds; the cap holds the target speed afterwards instead of
  // running past it.
  const double time = std::min(1800, secondsSinceWeatherChange);
  const float speedFactor = GetWorldTime().GetTimeFactor() * 0.01f;
  const float left = area->GetX(), right = area->GetX2();
  for (const Value& value : *clouds) {
    auto* cloud = ObjectAs<TData>(value);
    auto* entity = cloud ? ObjectIn<TSpriteEntity>(*cloud, LSSpriteEntity) : nullptr;
    if (!entity) continue;
    const double from = NumberIn(*cloud, LSVelocityX);
    // With a start speed of 3, a strength of 3 and a wind factor of -1 the target is -3: the cloud
    // stands still after 900 seconds and drifts left at full speed after 1800.
    const double to = NumberIn(*cloud, LSVelocityStrengthX) * windFactor;
    entity->velocity->x = static_cast<float>(TInterpolation::Linear(from, to - from, time, 1800));
    // Speed and time factor are handed over before the entity updates, so that the new values
    // count for this very step.
    entity->worldSpeedFactor = speedFactor;
    entity->Update();
    if (!wrap) continue;
    const float x = entity->area->GetX(), width = entity->area->GetW();
    // The direction is tested too, or a cloud just set down beyond one edge would be sent straight
    // back. With edges 0 and 800 and a width of 100, a cloud moving right past 800 goes to -101,
    // and one moving left past -101 goes to 801.
    if (entity->velocity->x > 0 && x > right) {
      entity->area->SetX(left - (width + 1));
    } else if (entity->velocity->x < 0 && x < left - (width + 1)) {
      entity->area->SetX(right + 1);
    }
  }
}

void TWeatherEffectClouds::Render(float, float, const std::shared_ptr<const TVec2D>&) {
  if (!IsActive()) return;
  const SavedDrawingColor saved;
  DrawingLayer& layer = GetDrawingLayer();
  // The night tint below is mixed into a copy of cloudColor, as darkening the stored colour would
  // add up frame by frame. A skyBrightness of 1 mixes in no black, 0.5 a tenth and 0 a fifth.
  const float p = FadeStrength(*fadeState);
  // Up to a fifth darker at night.
  cloudColor->Copy()->Mix(*TColor::black, 0.2f - 0.2f * skyBrightness).setRGB();
  // A divisor for the opacity below; it is at least 1 there, since the loop body runs just for a
  // list with entries.
  const float count = static_cast<float>(clouds->Count());
  int32_t drawn = 0;
  for (const Value& value : *clouds) {
    auto* cloud = ObjectAs<TData>(value);
    auto* entity = cloud ? ObjectIn<TSpriteEntity>(*cloud, LSSpriteEntity) : nullptr;
    if (!entity) continue;
    const float x = entity->area->GetX(), width = entity->area->GetW();
    // Clouds outside are skipped before drawing and are not counted in drawn. The bounds are fixed
    // coordinates and do not follow the area.
    if (x > 801 || x < -(width + 1)) continue;
    // Later clouds are drawn more opaque.
    layer.SetAlpha(p * (saved.Alpha() * 0.9f + 0.1f * static_cast<float>(drawn) / count));
    if (entity->sprite) {
      entity->Render(0, 0);
    } else {
      layer.DrawOval(x, entity->area->GetY(), 100, 50);
    }
    ++drawn;
  }
}

// Registration -----------------------------------------------------------------------------------

void InitModuleWeatherEffects() {
  // Guards against repeated registration. The modules this one relies on are initialised before
  // its own types are described.
  ZEVRA_INIT_ONCE();
  InitModuleData();
  InitModuleTime();
  InitModuleDeltaTimer();
  InitModuleInterpolation();
  InitModuleMathHelper();
  InitModuleRandom();
  InitModuleColor();
  InitModuleSprite();
  InitModuleSpriteEntity();
  InitModuleWorldTime();
  using F = TFadingState;
  // The texts are the names under which members are found at run time, so renaming a member in C++
  // alone does not change them.
  RegisterType<F>()
      .Field(u"fadeStart", &F::fadeStart)
      .Field(u"fadeDuration", &F::fadeDuration)
      .Field(u"state", &F::state)
      .Field(u"targetState", &F::targetState)
      .Method(u"SetState", &F::SetState)
      .Method(u"GetState", &F::GetState)
      .Method(u"IsOn", &F::IsOn)
      .Method(u"IsOff", &F::IsOff)
      .Method(u"GetFadeProgress", &F::GetFadeProgress)
      .Method(u"IsFading", &F::IsFading)
      .Method(u"IsFadingOff", &F::IsFadingOff)
      .Method(u"IsFadingOn", &F::IsFadingOn);
  using B = TWeatherEffectBase;
  // Registered ahead of the effects derived from it and after TFadingState, the type of its
  // fadeState.
  RegisterType<B>()
      .Field(u"fadeState", &B::fadeState)
      .Field(u"fadeDuration", &B::fadeDuration)
      .Field(u"sprites", &B::sprites)
      .Method(u"Start", &B::Start)
      .Method(u"Stop", &B::Stop)
      .Method(u"SetUseSprites", &B::SetUseSprites)
      .Method(u"IsActive", &B::IsActive)
      .Method(u"ModifySkyColor", &B::ModifySkyColor);
  using R = TWeatherEffectRain;
  RegisterType<R>()
      .Field(u"layerVelocities", &R::layerVelocities)
      .Field(u"layerPositions", &R::layerPositions)
      .Field(u"layerSprites", &R::layerSprites)
      .Field(u"alpha", &R::alpha)
      .Field(u"alphaTarget", &R::alphaTarget)
      .Field(u"alphaMax", &R::alphaMax)
      .Field(u"colorMax", &R::colorMax)
      .Field(u"windVelocity", &R::windVelocity)
      .Method(u"Init", &R::Init)
      .Method(u"ReassignSprites", &R::ReassignSprites)
      .Method(u"ConfigureLayer", &R::ConfigureLayer)
      .Method(u"Update", &R::Update)
      .Method(u"Render", &R::Render);
  using L = TWeatherEffectLightning;
  RegisterType<L>()
      .Field(u"lightnings", &L::lightnings)
      .Field(u"lightningLifetimeMin", &L::lightningLifetimeMin)
      .Field(u"lightningLifetimeMax", &L::lightningLifetimeMax)
      .Field(u"nextLightningTime", &L::nextLightningTime)
      .Field(u"nextLightningIntervalMin", &L::nextLightningIntervalMin)
      .Field(u"nextLightningIntervalMax", &L::nextLightningIntervalMax)
      .Field(u"spritesSide", &L::spritesSide)
      .Method(u"Init", &L::Init)
      .Method(u"ReassignSprites", &L::ReassignSprites)
      .Method(u"SetUseSpritesSide", &L::SetUseSpritesSide)
      .Method(u"AddLightning", &L::AddLightning)
      .Method(u"GetLightningAlpha", &L::GetLightningAlpha)
      .Method(u"ModifySkyColor", &L::ModifySkyColor)
      .Method(u"Update", &L::Update)
      .Method(u"Render", &L::Render);
  using S = TWeatherEffectSnow;
  RegisterType<S>()
      .Field(u"flakes", &S::flakes)
      .Field(u"flakeLifetimeMin", &S::flakeLifetimeMin)
      .Field(u"flakeLifetimeMax", &S::flakeLifetimeMax)
      .Field(u"nextFlakeTime", &S::nextFlakeTime)
      .Field(u"nextFlakeIntervalMin", &S::nextFlakeIntervalMin)
      .Field(u"nextFlakeIntervalMax", &S::nextFlakeIntervalMax)
      .Field(u"nextFlakeEmitAmountMin", &S::nextFlakeEmitAmountMin)
      .Field(u"nextFlakeEmitAmountMax", &S::nextFlakeEmitAmountMax)
      .Field(u"flakesMax", &S::flakesMax)
      .Method(u"Init", &S::Init)
      .Method(u"ReassignSprites", &S::ReassignSprites)
      .Method(u"AddFlake", &S::AddFlake)
      .Method(u"ModifySkyColor", &S::ModifySkyColor)
      .Method(u"Update", &S::Update)
      .Method(u"Render", &S::Render);
  using C = TWeatherEffectClouds;
  RegisterType<C>()
      .Field(u"clouds", &C::clouds)
      .Field(u"cloudMax", &C::cloudMax)
      .Field(u"cloudColor", &C::cloudColor)
      .Field(u"cloudColorBase", &C::cloudColorBase)
      .Field(u"cloudBrightness", &C::cloudBrightness)
      .Field(u"skyBrightness", &C::skyBrightness)
      .Field(u"LSVelocityX", &C::LSVelocityX)
      .Field(u"LSVelocityStrengthX", &C::LSVelocityStrengthX)
      .Field(u"LSAlpha", &C::LSAlpha)
      .Field(u"LSSpriteEntity", &C::LSSpriteEntity)
      .Method(u"Init", &C::Init)
      .Method(u"ReassignSprites", &C::ReassignSprites)
      .Method(u"AddCloud", &C::AddCloud)
      .Method(u"StoreCloudVelocity", &C::StoreCloudVelocity)
      .Method(u"AdjustCloudMovement", &C::AdjustCloudMovement)
      .Method(u"Update", &C::Update)
      .Method(u"Render", &C::Render);
}
