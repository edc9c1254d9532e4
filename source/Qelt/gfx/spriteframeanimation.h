// Frame animations: a sequence of sprite frames with a display time per frame (seconds), a repeat
// count, a random spread of the frame times and a pause state; and the collection that keeps the
// animations of one entity by lower-case name together with the current one.
#pragma once

#include <memory>
#include <vector>

#include "Qelt/core/data.h"
#include "Qelt/platform/array.h"
#include "Qelt/platform/containers.h"

class TSpriteFrameAnimation : public TObject {
  ZEVRA_TYPE(TSpriteFrameAnimation, TObject)

  String name;
  // Restarts left after the end: 0 stops at the end, -1 repeats forever (it only decreases).
  int repeatTimes = 0;
  int currentImageFrame = 0;
  // Position in frames.
  int currentFrame = 0;
  // Sprite frame numbers in playing order, and the display time of each in seconds.
  std::vector<int> frames;
  std::vector<float> framesTime;
  int paused = 0;
  // Seconds left for the current frame; 0: to be started.
  float frameTimer = 0;
  // Random spread of every frame time, in seconds (+/-).
  float randomness = 0;

  // frames holds pairs of (sprite frame, display time in milliseconds).
  static std::shared_ptr<TSpriteFrameAnimation> Create(StringView name,
                                                       const std::vector<std::vector<int>>& frames,
                                                       int repeatTimes = 0, int paused = 0,
                                                       int randomnessMs = 0);
  // Frames 0 to frameCount - 1, each shown frameTimeMs.
  static std::shared_ptr<TSpriteFrameAnimation> CreateSimple(StringView name, int frameCount, int frameTimeMs,
                                                             int repeatTimes = 0, int paused = 0,
                                                             int randomnessMs = 0);
  // Reads "name", "repeatTimes" (default -1), "currentImageFrame", "currentFrame", "paused",
  // "frameTimer", "randomness", and "frames" / "framesTime" as lists joined by "::"; missing times
  // repeat the last one given.
  virtual TSpriteFrameAnimation& InitFromData(const std::shared_ptr<TData>& data);
  virtual std::shared_ptr<TSpriteFrameAnimation> Copy() const;
  // The delta timer's fixed step.
  static float GetDeltaTime();
  // Advances by deltaTime seconds (negative: GetDeltaTime), carrying time that overshoots a frame
  // into the next. A frame that is given no time ends the catch-up, so frames without a positive
  // time advance once per update instead of looping without end.
  virtual void Update(float deltaTime);
  virtual void Reset() { SetCurrentFrame(0); }
  virtual void ResetFrameTimer();
  virtual int GetFrameCount() const { return static_cast<int>(frames.size()); }
  virtual int GetCurrentImageFrame() const { return currentImageFrame; }
  virtual int GetCurrentFrame() const { return currentFrame; }
  virtual void SetCurrentImageFrame(int frame);
  // Clamped to the frames; an animation without frames ignores it.
  virtual void SetCurrentFrame(int position);
  virtual int isPaused() const { return paused; }
  // Paused on the last position.
  virtual int isFinished() const;
  virtual void Playback() { paused = 0; }
  virtual void Pause() { paused = 1; }
};

class TSpriteFrameAnimationCollection : public TObject {
  ZEVRA_TYPE(TSpriteFrameAnimationCollection, TObject)

  // Lower-case name -> TSpriteFrameAnimation.
  std::shared_ptr<TMap> animations = std::make_shared<TMap>();
  String currentAnimationName;

  // A new collection sharing the animation objects.
  virtual std::shared_ptr<TSpriteFrameAnimationCollection> Copy() const;
  // Files the animations of the records in "animations", then starts "currentAnimationName".
  virtual TSpriteFrameAnimationCollection& InitFromData(const std::shared_ptr<TData>& data);
  // Files under the lower-cased name (empty: the animation's own); while no "default" is filed, the
  // animation becomes the current one.
  virtual void Set(const std::shared_ptr<TSpriteFrameAnimation>& animation, StringView name = {});
  virtual void SetCurrent(StringView name, int start = 1, int resetWhenChanged = 1);
  // Under currentAnimationName as it is, else "default", else null.
  virtual std::shared_ptr<TSpriteFrameAnimation> GetCurrent() const;
  // Under the lower-cased name, else "default", else null.
  virtual std::shared_ptr<TSpriteFrameAnimation> Get(StringView name) const;
  virtual String getCurrentAnimationName() const { return currentAnimationName; }
  virtual void Update(float deltaTime);
};

// The elements of a configuration array (a TArray of objects, as the loaders store them, or a
// TList) as records, null for elements that are none; no elements for anything else.
std::vector<std::shared_ptr<TData>> DataRecordsOf(const Value& array);
// A TArray of TData records, the form in which configurations keep arrays of records.
std::shared_ptr<TArray> MakeDataArray(const std::vector<std::shared_ptr<TData>>& records);

void InitModuleSpriteFrameAnimation();
