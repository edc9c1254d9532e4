/*
 * Plays sequences of sprite frames against a countdown and keeps an entity's sequences under
 * lower-case names. A collection's Update passes the time on to its current animation alone; the
 * others hold their position until they are selected. Within an animation, a step runs from
 * SetCurrentFrame through SetCurrentImageFrame to ResetFrameTimer, so changing the position also
 * starts a new countdown. Update relies on this chain to get the next frame's time. Animations
 * come from code with times in milliseconds or from records with times in seconds, and both end up
 * as seconds.
 */
#include "Qelt/gfx/spriteframeanimation.h"

#include <algorithm>

#include "Qelt/core/deltatimer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/sysrandom.h"
#include "Qelt/platform/typebuilder.h"

namespace {

constexpr StringView kDefaultAnimation = u"default";

// The parts between the "::" separators, empty ones included ("" gives one empty part).
std::vector<String> SplitList(StringView text) {
  constexpr StringView separator = u"::";
  std::vector<String> parts;
  std::size_t start = 0;
  for (std::size_t found; (found = text.find(separator, start)) != StringView::npos;
       start = found + separator.size()) {
    parts.emplace_back(text.substr(start, found - start));
  }
  parts.emplace_back(text.substr(start));
  return parts;
}

std::shared_ptr<TSpriteFrameAnimation> AnimationIn(const TMap& animations, StringView key) {
  return animations.ValueForKey(Value(key)).As<TSpriteFrameAnimation>();
}

}  // namespace

std::shared_ptr<TSpriteFrameAnimation> TSpriteFrameAnimation::Create(
    StringView name, const std::vector<std::vector<int>>& frames, int repeatTimes, int paused,
    int randomnessMs) {
  auto animation = std::make_shared<TSpriteFrameAnimation>();
  animation->name = String(name);
  animation->repeatTimes = repeatTimes;
  animation->paused = paused;
  animation->randomness = 0.001f * static_cast<float>(randomnessMs);
  for (const auto& pair : frames) {
    // Short pairs are allowed: a missing frame number or time counts as 0, and values after the
    // second are ignored. A time of 150 is stored as 0.15 seconds.
    animation->frames.push_back(pair.empty() ? 0 : pair[0]);
    animation->framesTime.push_back(0.001f * static_cast<float>(pair.size() > 1 ? pair[1] : 0));
  }
  return animation;
}

std::shared_ptr<TSpriteFrameAnimation> TSpriteFrameAnimation::CreateSimple(StringView name, int frameCount,
                                                                           int frameTimeMs, int repeatTimes,
                                                                           int paused, int randomnessMs) {
  std::vector<std::vector<int>> frames;
  // Three frames of 100 ms become {0, 100}, {1, 100}, {2, 100}; a count of 0 or less leaves the
  // animation without frames.
  for (int i = 0; i < frameCount; ++i) frames.push_back({i, frameTimeMs});
  return Create(name, frames, repeatTimes, paused, randomnessMs);
}

TSpriteFrameAnimation& TSpriteFrameAnimation::InitFromData(const std::shared_ptr<TData>& data) {
  if (!data) return *this;
  name = data->GetString(u"name");
  repeatTimes = data->GetInt(u"repeatTimes", -1);
  currentImageFrame = data->GetInt(u"currentImageFrame", 0);
  currentFrame = data->GetInt(u"currentFrame", 0);
  paused = data->GetInt(u"paused", 0);
  frameTimer = data->GetFloat(u"frameTimer", 0);
  randomness = data->GetFloat(u"randomness", 0);
  // Both lists are appended to, not replaced, so this is meant for an animation whose lists are
  // still empty.
  for (const String& part : SplitList(data->GetString(u"frames"))) frames.push_back(TextToInt(part));
  for (const String& part : SplitList(data->GetString(u"framesTime")))
    framesTime.push_back(TextToFloat(part));
  // With four frames, the times "0.1::0.2" become 0.1, 0.2, 0.2, 0.2. Surplus times are kept but
  // not reached, since positions are clamped to the frames.
  if (!frames.empty() && !framesTime.empty() && framesTime.size() < frames.size()) {
    framesTime.resize(frames.size(), framesTime.back());
  }
  return *this;
}

// Takes the playback state along, so the copy goes on from the same frame with the same time left,
// independently of this one.
std::shared_ptr<TSpriteFrameAnimation> TSpriteFrameAnimation::Copy() const {
  auto copy = std::make_shared<TSpriteFrameAnimation>();
  copy->name = name;
  copy->repeatTimes = repeatTimes;
  copy->currentImageFrame = currentImageFrame;
  copy->currentFrame = currentFrame;
  copy->frames = frames;
  copy->framesTime = framesTime;
  copy->paused = paused;
  copy->frameTimer = frameTimer;
  copy->randomness = randomness;
  return copy;
}

float TSpriteFrameAnimation::GetDeltaTime() { return GetDeltaTimer()->GetDelta(); }

// With three frames of 0.1 seconds, no spread and a fresh timer on frame 0, a step of 0.25 leaves
// -0.15; frame 1 brings it to -0.05 and frame 2 to 0.05, where the loop ends.
void TSpriteFrameAnimation::Update(float deltaTime) {
  if (paused || GetFrameCount() < 2) return;
  if (deltaTime < 0) deltaTime = GetDeltaTime();
  // A new animation has a timer of 0; without this start its first frame would be passed over on
  // the first update.
  if (frameTimer == 0) ResetFrameTimer();
  frameTimer -= deltaTime;
  while (frameTimer <= 0) {
    const float remainder = frameTimer;
    // Kept apart from currentFrame, which SetCurrentFrame clamps to the last position, so that
    // running past the end can still be noticed.
    const int next = currentFrame + 1;
    SetCurrentFrame(next);
    if (next >= GetFrameCount()) {
      // A count of 2 therefore plays the sequence three times. Starting from -1 the count moves
      // away from 0, so this stop is not taken. On stopping, the last frame stays in place.
      if (repeatTimes == 0) {
        Pause();
        break;
      }
      SetCurrentFrame(0);
      --repeatTimes;
    }
    // SetCurrentFrame has just put the new frame's full time into frameTimer; adding the negative
    // remainder takes off the time already used.
    frameTimer = remainder + frameTimer;
    // A frame that adds no time cannot take up the overshoot: stop here and go on next update.
    if (!(frameTimer > remainder)) break;
  }
}

void TSpriteFrameAnimation::ResetFrameTimer() {
  const float time = currentFrame >= 0 && currentFrame < static_cast<int>(framesTime.size())
                         ? framesTime[currentFrame]
                         : 0.0f;
  // The spread is drawn in whole milliseconds: a randomness of 0.05 shifts a time of 0.2 seconds
  // to somewhere between 0.15 and 0.25. A spread larger than the time can make the result zero or
  // negative.
  const int spread = PlatformRandomInt(TruncToInt(-1000.0 * randomness), TruncToInt(1000.0 * randomness));
  frameTimer = time + 0.001f * static_cast<float>(spread);
}

// The countdown uses the time at currentFrame, not one belonging to the given image. Called on its
// own, this shows the image until the next step reads frames again.
void TSpriteFrameAnimation::SetCurrentImageFrame(int frame) {
  currentImageFrame = frame;
  ResetFrameTimer();
}

void TSpriteFrameAnimation::SetCurrentFrame(int position) {
  // Has to come before the clamp, whose upper bound would otherwise be -1, below the lower one,
  // which std::clamp does not permit.
  if (frames.empty()) return;
  // Set before the image frame, because the timer restarted there looks up its time by this
  // position.
  currentFrame = std::clamp(position, 0, GetFrameCount() - 1);
  SetCurrentImageFrame(frames[currentFrame]);
}

// Also 1 when Pause was called by hand on the last frame, or on a paused animation without frames.
int TSpriteFrameAnimation::isFinished() const {
  return paused && currentFrame >= GetFrameCount() - 1 ? 1 : 0;
}

std::shared_ptr<TSpriteFrameAnimationCollection> TSpriteFrameAnimationCollection::Copy() const {
  auto copy = std::make_shared<TSpriteFrameAnimationCollection>();
  // Only the map entries are copied. Playing, pausing or resetting an animation through one
  // collection therefore shows in the other as well.
  copy->animations->Items() = animations->Items();
  copy->currentAnimationName = currentAnimationName;
  return copy;
}

TSpriteFrameAnimationCollection& TSpriteFrameAnimationCollection::InitFromData(
    const std::shared_ptr<TData>& data) {
  if (!data) return *this;
  for (const auto& record : DataRecordsOf(data->Get(u"animations"))) {
    if (!record) continue;
    auto animation = std::make_shared<TSpriteFrameAnimation>();
    animation->InitFromData(record);
    Set(animation, animation->name);
  }
  const String current = data->GetString(u"currentAnimationName");
  // Runs after all records are filed, since it needs the animation to be there to start it, and it
  // overrides the choice Set made along the way.
  if (!current.empty()) SetCurrent(current, 1, 1);
  return *this;
}

void TSpriteFrameAnimationCollection::Set(const std::shared_ptr<TSpriteFrameAnimation>& animation,
                                          StringView name) {
  if (!animation) return;
  const String key = ToLowerText(name.empty() ? StringView(animation->name) : name);
  animations->Insert(Value(key), animation);
  // Filing "walk" and then "stand" leaves "stand" current. Once "default" is filed, later
  // additions no longer change the choice. The animation is selected without being started, so its
  // pause state stays.
  if (!animations->Contains(Value(kDefaultAnimation))) SetCurrent(key, 0, 1);
}

// Repeating the current name, in whatever case, does not rewind the animation, so callers may pass
// it on every update. The name is stored even if nothing is filed under it; "default" is then the
// animation that is reset and started.
void TSpriteFrameAnimationCollection::SetCurrent(StringView name, int start, int resetWhenChanged) {
  const String previous = currentAnimationName;
  currentAnimationName = ToLowerText(name);
  auto current = GetCurrent();
  if (!current) return;
  if (resetWhenChanged && currentAnimationName != previous) current->Reset();
  if (start) current->Playback();
}

// The lookup is repeated on each call, so a name that was chosen before its animation was filed
// takes effect once that is added.
std::shared_ptr<TSpriteFrameAnimation> TSpriteFrameAnimationCollection::GetCurrent() const {
  if (auto current = AnimationIn(*animations, currentAnimationName)) return current;
  return AnimationIn(*animations, kDefaultAnimation);
}

std::shared_ptr<TSpriteFrameAnimation> TSpriteFrameAnimationCollection::Get(StringView name) const {
  if (auto animation = AnimationIn(*animations, ToLowerText(name))) return animation;
  return AnimationIn(*animations, kDefaultAnimation);
}

void TSpriteFrameAnimationCollection::Update(float deltaTime) {
  if (auto current = GetCurrent()) current->Update(deltaTime);
}

// Null entries keep their place so that callers can decide: the animation collection skips them,
// while an entity tree fails on them.
std::vector<std::shared_ptr<TData>> DataRecordsOf(const Value& array) {
  std::vector<Value> elements;
  if (auto typed = array.As<TArray>()) {
    // The element kind is checked first because only object arrays are read as Value; arrays of
    // other kinds give no records.
    if (typed->ElementKind() == TArray::Kind::kObject) elements = typed->Items<Value>();
  } else if (auto list = array.As<TList>()) {
    elements = list->ToVector();
  }
  std::vector<std::shared_ptr<TData>> records;
  records.reserve(elements.size());
  for (const Value& element : elements) records.push_back(element.As<TData>());
  return records;
}

std::shared_ptr<TArray> MakeDataArray(const std::vector<std::shared_ptr<TData>>& records) {
  auto array = TArray::Create(u":TData", {static_cast<int>(records.size())}, &TData::StaticType());
  // Has to be a reference, so that the assignments below fill the array itself, which already has
  // its full length.
  auto& items = array->Items<Value>();
  for (std::size_t i = 0; i < records.size(); ++i) items[i] = Value(records[i]);
  return array;
}

void InitModuleSpriteFrameAnimation() {
  // The modules this one builds on are set up before its own types are registered.
  ZEVRA_INIT_ONCE();
  InitModuleData();
  InitModuleDeltaTimer();
  InitModuleContainers();
  RegisterType<TSpriteFrameAnimation>()
      .Field(u"name", &TSpriteFrameAnimation::name)
      .Field(u"repeatTimes", &TSpriteFrameAnimation::repeatTimes)
      .Field(u"currentImageFrame", &TSpriteFrameAnimation::currentImageFrame)
      .Field(u"currentFrame", &TSpriteFrameAnimation::currentFrame)
      .Field(u"frames", &TSpriteFrameAnimation::frames)
      .Field(u"framesTime", &TSpriteFrameAnimation::framesTime)
      .Field(u"paused", &TSpriteFrameAnimation::paused)
      .Field(u"frameTimer", &TSpriteFrameAnimation::frameTimer)
      .Field(u"randomness", &TSpriteFrameAnimation::randomness)
      .Function(u"Create", &TSpriteFrameAnimation::Create)
      .Function(u"CreateSimple", &TSpriteFrameAnimation::CreateSimple)
      .Method(u"InitFromData", &TSpriteFrameAnimation::InitFromData)
      .Method(u"Copy", &TSpriteFrameAnimation::Copy)
      .Function(u"GetDeltaTime", &TSpriteFrameAnimation::GetDeltaTime)
      .Method(u"Update", &TSpriteFrameAnimation::Update)
      .Method(u"Reset", &TSpriteFrameAnimation::Reset)
      .Method(u"ResetFrameTimer", &TSpriteFrameAnimation::ResetFrameTimer)
      .Method(u"GetFrameCount", &TSpriteFrameAnimation::GetFrameCount)
      .Method(u"GetCurrentImageFrame", &TSpriteFrameAnimation::GetCurrentImageFrame)
      .Method(u"GetCurrentFrame", &TSpriteFrameAnimation::GetCurrentFrame)
      .Method(u"SetCurrentImageFrame", &TSpriteFrameAnimation::SetCurrentImageFrame)
      .Method(u"SetCurrentFrame", &TSpriteFrameAnimation::SetCurrentFrame)
      .Method(u"isPaused", &TSpriteFrameAnimation::isPaused)
      .Method(u"isFinished", &TSpriteFrameAnimation::isFinished)
      .Method(u"Playback", &TSpriteFrameAnimation::Playback)
      .Method(u"Pause", &TSpriteFrameAnimation::Pause);
  RegisterType<TSpriteFrameAnimationCollection>()
      .Field(u"animations", &TSpriteFrameAnimationCollection::animations)
      .Field(u"currentAnimationName", &TSpriteFrameAnimationCollection::currentAnimationName)
      .Method(u"Copy", &TSpriteFrameAnimationCollection::Copy)
      .Method(u"InitFromData", &TSpriteFrameAnimationCollection::InitFromData)
      .Method(u"Set", &TSpriteFrameAnimationCollection::Set)
      .Method(u"SetCurrent", &TSpriteFrameAnimationCollection::SetCurrent)
      .Method(u"GetCurrent", &TSpriteFrameAnimationCollection::GetCurrent)
      .Method(u"Get", &TSpriteFrameAnimationCollection::Get)
      .Method(u"getCurrentAnimationName", &TSpriteFrameAnimationCollection::getCurrentAnimationName)
      .Method(u"Update", &TSpriteFrameAnimationCollection::Update);
}
