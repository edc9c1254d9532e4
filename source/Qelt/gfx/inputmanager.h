// The input managers: per frame they turn the platform's polled mouse and keyboard into states the
// whole system reads. The mouse manager keeps per button a press / hold / release cycle, click
// series counted into single and double clicks, long clicks, press and click positions, the held
// time and the wheel movement; the key manager keeps the same cycle per key code with timed
// blocks; the key wrapper reports a key once when pressed and then at a fixed rate while held.
// Mouse positions are in the designed (virtual) resolution; times are GetAppTimeGone
// milliseconds. Buttons outside 0-3 and keys outside 0-255 read as 0 and change nothing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Qelt/core/vector.h"

// Status values of buttons and keys.
namespace InputStatus {
constexpr int32_t STATUS_NORMAL = 0;   // not pressed
constexpr int32_t STATUS_HIT = 1;      // went down in this update
constexpr int32_t STATUS_DOWN = 2;     // held since an earlier update
constexpr int32_t STATUS_UP = 4;       // released in this update
constexpr int32_t STATUS_BLOCKED = 8;  // keys only: added while the key is blocked
}  // namespace InputStatus

class TMouseManager : public TObject {
  ZEVRA_TYPE(TMouseManager, TObject)

  static constexpr int BUTTON_COUNT = 4;  // 1 left, 2 right, 3 middle; entry 0 is never updated
  template <class T>
  using PerButton = std::array<T, BUTTON_COUNT>;
  using VecPtr = std::shared_ptr<TVec2D>;

  VecPtr lastPos = std::make_shared<TVec2D>();
  VecPtr currentPos = std::make_shared<TVec2D>();
  float x = 0;
  float y = 0;
  int32_t lastScrollWheel = 0;
  int32_t scrollWheelMoved = 0;
  PerButton<VecPtr> _hitPosition{};
  PerButton<VecPtr> _lastHitPosition{};
  PerButton<VecPtr> _clickPosition{};
  PerButton<int32_t> _keyStatus{};
  PerButton<int64_t> _keyDownTime{};
  PerButton<int64_t> _keyHitTime{};
  PerButton<int32_t> _keyHitCount{};
  PerButton<int32_t> _keyClickCount{};
  PerButton<int32_t> _keyClicked{};
  PerButton<int32_t> _keyLongClicked{};
  int32_t _doubleClickTime = 250;
  int32_t _longClickTime = 400;
  int32_t _longClickModeEnabled = 1;
  int32_t _ignoreFirstClick = 0;
  PerButton<int32_t> _hasIgnoredFirstClick{};
  int32_t _minSwipeDistance = 10;
  PerButton<int32_t> _enabled{1, 1, 1, 1};

  int GetButtonCount() const { return BUTTON_COUNT; }
  int ResetKey(int b);
  // Later readers of this update see no click of the button.
  int ResetClicked(int b);
  int ResetLongClicked(int b, int resetSeries);
  int Disable(int b);
  int Enable(int b);
  int isNormal(int b) const;
  int isHit(int b) const;
  // exact not 0: a series of exactly two clicks; exact 0: two or more.
  int isDoubleClicked(int b, int exact = 1) const;
  int isSingleClicked(int b) const;
  int isClicked(int b) const;
  int isShortClicked(int b) const;
  int isLongClicked(int b) const;
  int isDown(int b) const;
  int isUp(int b) const;
  // 1 when the mouse moved since the previous update.
  int HasMoved() const;
  int GetMovedDistance() const;
  VecPtr GetClickPosition(int b) const;
  VecPtr GetHitPosition(int b) const;
  VecPtr GetPosition() const { return currentPos; }
  int64_t GetDownTime(int b) const;
  int GetScrollwheelMovement() const { return scrollWheelMoved; }
  int GetStatus(int b) const;
  // The size of the click series that has just closed (for one update), 0 while one is open.
  int GetClicks(int b) const;
  std::vector<int> GetAllStatusDown() const;
  std::vector<int> GetAllStatusHit() const;
  std::vector<int> GetAllStatusClicked() const;
  std::vector<int> GetAllStatusLongClicked() const;
  std::vector<int> GetAllStatusDoubleClicked() const;
  int UpdateKey(int b);
  // Once per frame, before every other input reader.
  int Update();

 private:
  bool Enabled(int b) const;
  // Button b is swallowing its first release and does not count as down.
  bool IgnoringFirstClick(int b) const;
  bool suspensionHandled_ = false;
};

class TKeyManager : public TObject {
  ZEVRA_TYPE(TKeyManager, TObject)

  static constexpr int KEY_COUNT = 256;

  std::array<int32_t, KEY_COUNT> _keyStatus{};
  std::array<int64_t, KEY_COUNT> _blockKeyTime{};

  int isNormal(int k) const;
  int isBlocked(int k) const;
  int isHit(int k) const;
  int isDown(int k) const;
  int isUp(int k) const;
  // Once per frame, after the mouse manager.
  int Update();
  // The raw status, block bit included.
  int getStatus(int k) const;
  int blockKey(int k, int64_t milliseconds);
  // The key counts as released, so that its press is not reported again.
  int resetKey(int k);

 private:
  bool suspensionHandled_ = false;
};

class TKeyWrapper : public TObject {
  ZEVRA_TYPE(TKeyWrapper, TObject)

  static constexpr int64_t RULE_HIT = 1;   // a press counts and starts the hold delay
  static constexpr int64_t RULE_HOLD = 2;  // holding repeats

  // Per key code: rule bits, hold delay, repeat interval (ms), time the next repeat is due.
  std::array<std::array<int64_t, 4>, TKeyManager::KEY_COUNT> _keySet{};

  int allowKey(int k, int64_t rule, int64_t holdDelay = 600, int64_t repeatInterval = 100);
  // The key-repeat test: 1 at the press and at each due repeat while held. A status of -1 is read
  // from the key manager.
  int pressedKey(int k, int status = -1);
  int hitKey(int k, int status = -1);
  int holdKey(int k, int status = -1);
  int resetKey(int k);
};

// The single instances (InstanceSlot: the tool may replace them, tests reset them).
TMouseManager& MouseManager();
TKeyManager& KeyManager();
TKeyWrapper& KeyWrapper();

// Fresh instances, the key wrapper with the start rules (every key RULE_HIT | RULE_HOLD, 600 ms,
// 100 ms); for tests.
void ResetInputForTests();

void InitModuleInput();
