// The main loop's fixed-step timer: logic updates and system updates at fixed rates, renders limited
// to a rate or unlimited. Real time accumulates; as many fixed steps run as have accumulated, with
// the catch-up after a stall capped at 250 ms; counts per second are kept for statistics.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Qelt/platform/object.h"

class TDeltaTimer : public TObject {
  ZEVRA_TYPE(TDeltaTimer, TObject)

  using Callback = std::function<int()>;

  // A new timer runs 60 updates, unlimited renders and 60 system updates per second.
  TDeltaTimer();

  static std::shared_ptr<TDeltaTimer> GetInstance();
  TDeltaTimer& Init(int updatesPerSecond, int rendersPerSecond, int systemUpdatesPerSecond);
  // Rate = 1 / n seconds; -1 gives -1 (unlimited renders). A rate of 0 runs no fixed steps.
  void SetRenderRate(int rendersPerSecond);
  void SetUpdateRate(int updatesPerSecond);
  void SetSystemUpdateRate(int systemUpdatesPerSecond);
  void Reset();
  // The fixed step of one logic update in seconds.
  float GetDelta() const { return _updateRate; }
  float GetCurrentLoopTime() const;
  float GetLoopTimeAverage() const;
  // The part of the next logic step already elapsed (0 up to 1).
  float GetTween() const;
  float GetTweenResult(float currentValue, float oldValue, int avoidShaking) const;
  void UpdateStatistics();
  void RunUpdate();
  void RunSystemUpdate();
  void RunRender();
  int HasLimitedFPS() const { return _renderRate > 0 ? 1 : 0; }
  // One turn of the main loop.
  void Loop();

  float _updateRate = 0;
  float _systemUpdateRate = 0;
  float _renderRate = 0;
  float _timeFactor = 1.0f;
  float _updateAccumulator = 0;
  float _systemUpdateAccumulator = 0;
  float _renderAccumulator = 0;
  int timesUpdated = 0, timesSystemUpdated = 0, timesRendered = 0;
  int currentUPS = 0, currentSUPS = 0, currentFPS = 0;
  int64_t _updateTime = 0, _systemUpdateTime = 0;
  int64_t _currentUpdateTimePerSecond = 0, _currentSystemUpdateTimePerSecond = 0;
  int64_t _renderTime = 0, _currentRenderTimePerSecond = 0;
  Callback _funcUpdate, _funcSystemUpdate, _funcRender;
  int32_t _loopBeginTime = 0;
  int32_t _lastLoopTime = 0;
  float _loopTimeSum = 0;
  int _loopTimeCount = 0;
  int _secondGone = 0;

 private:
  // Runs the fixed steps that accumulated; returns the milliseconds they took.
  int64_t RunFixedSteps(float& accumulator, float rate, const Callback& callback, int& counter);
};

std::shared_ptr<TDeltaTimer> GetDeltaTimer();

void InitModuleDeltaTimer();
