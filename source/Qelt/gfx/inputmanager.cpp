/*
 * Turns polled mouse and key states into hits, holds, clicks and repeats. Each Update moves every
 * button or key by at most one status step, from normal to hit, to down or up, and back to normal;
 * the queries read what that call left behind, so Update has to run regularly and before them. On
 * top of the statuses, the mouse manager groups presses into click series by time. The key wrapper
 * reads the key manager's status and adds its own timing for repeats while a key is held.
 */
#include "Qelt/gfx/inputmanager.h"

#include <cmath>

#include "Qelt/core/time.h"
#include "Qelt/gfx/virtualgfx.h"
#include "Qelt/platform/input.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"

using namespace InputStatus;

namespace {

// Queries accept entry 0 (never updated); only buttons 1-3 are updated.
bool ValidButton(int b) { return b >= 0 && b < TMouseManager::BUTTON_COUNT; }
bool UpdatedButton(int b) { return b > 0 && b < TMouseManager::BUTTON_COUNT; }
bool ValidKey(int k) { return k >= 0 && k < TKeyManager::KEY_COUNT; }

// The entry of a per-button or per-key array, or the empty value out of range.
template <class Array>
typename Array::value_type Entry(const Array& array, int index) {
  // The empty value is 0 for numbers and null for positions, so the getters built on this accept
  // any index.
  return index >= 0 && index < static_cast<int>(array.size()) ? array[index] : typename Array::value_type{};
}

PolledInput& Platform() { return GetPolledInput(); }
int64_t Now() { return Time::GetAppTimeGone(); }

}  // namespace

// Mouse manager.

bool TMouseManager::Enabled(int b) const { return Entry(_enabled, b) != 0; }

// True until the first release has been swallowed while _ignoreFirstClick is on; isDown stays 0
// for that time.
bool TMouseManager::IgnoringFirstClick(int b) const {
  return _ignoreFirstClick != 0 && Entry(_hasIgnoredFirstClick, b) == 0;
}

// Clears the press, the click series and the positions, but keeps the enabled flag, the
// swallowed-click flag and _lastHitPosition.
int TMouseManager::ResetKey(int b) {
  if (!ValidButton(b)) return 0;
  _keyDownTime[b] = 0;
  _keyHitTime[b] = 0;
  _keyStatus[b] = STATUS_NORMAL;
  _keyHitCount[b] = 0;
  _keyClickCount[b] = 0;
  _hitPosition[b] = nullptr;
  _clickPosition[b] = nullptr;
  return ResetClicked(b);
}

int TMouseManager::ResetClicked(int b) {
  if (!ValidButton(b)) return 0;
  _keyClicked[b] = 0;
  _keyLongClicked[b] = 0;
  return 0;
}

int TMouseManager::ResetLongClicked(int b, int resetSeries) {
  if (!ValidButton(b)) return 0;
  _keyLongClicked[b] = 0;
  // Closes the click series too. In the middle of a press this makes the next UpdateKey clear the
  // hit count, so isClicked stays 0 when the button is released.
  if (resetSeries != 0) _keyHitTime[b] = 0;
  return 0;
}

// The button is still tracked by UpdateKey; only the queries that ask Enabled fall silent.
// isNormal, isDown and isUp go on answering.
int TMouseManager::Disable(int b) {
  if (ValidButton(b)) _enabled[b] = 0;
  return 0;
}

int TMouseManager::Enable(int b) {
  if (ValidButton(b)) _enabled[b] = 1;
  return 0;
}

int TMouseManager::isNormal(int b) const { return ValidButton(b) && _keyStatus[b] == STATUS_NORMAL; }

// Enabled is false for an index out of range, which also guards the array access after it.
int TMouseManager::isHit(int b) const { return Enabled(b) && _keyStatus[b] == STATUS_HIT; }

int TMouseManager::isDoubleClicked(int b, int exact) const {
  if (!Enabled(b)) return 0;
  return exact != 0 ? GetClicks(b) == 2 : GetClicks(b) >= 2;
}

int TMouseManager::isSingleClicked(int b) const { return Enabled(b) && GetClicks(b) == 1; }

// UpdateKey sets the click flag and returns the status to normal in the same call, so a click
// shows up after the up status has passed and lasts until the next Update.
int TMouseManager::isClicked(int b) const {
  return Enabled(b) && _keyClicked[b] != 0 && _keyStatus[b] == STATUS_NORMAL && _keyHitCount[b] > 0;
}

// With long clicks switched off isLongClicked is 0, and any click counts as short.
int TMouseManager::isShortClicked(int b) const { return isClicked(b) && !isLongClicked(b); }

int TMouseManager::isLongClicked(int b) const {
  return _longClickModeEnabled != 0 && Enabled(b) && _keyLongClicked[b] != 0 &&
         _keyStatus[b] == STATUS_NORMAL && _keyHitCount[b] > 0;
}

int TMouseManager::isDown(int b) const {
  if (!ValidButton(b) || IgnoringFirstClick(b)) return 0;
  return _keyStatus[b] == STATUS_DOWN;
}

int TMouseManager::isUp(int b) const { return ValidButton(b) && _keyStatus[b] == STATUS_UP; }

int TMouseManager::HasMoved() const { return GetMovedDistance() != 0; }

int TMouseManager::GetMovedDistance() const {
  const double dx = lastPos->x - TruncToInt(x), dy = lastPos->y - TruncToInt(y);
  return TruncToInt(std::hypot(dx, dy));
}

TMouseManager::VecPtr TMouseManager::GetClickPosition(int b) const { return Entry(_clickPosition, b); }

TMouseManager::VecPtr TMouseManager::GetHitPosition(int b) const { return Entry(_hitPosition, b); }

int64_t TMouseManager::GetDownTime(int b) const {
  const int64_t since = Entry(_keyDownTime, b);
  // A start time of 0 means that the button is not held.
  return since > 0 ? Now() - since : 0;
}

int TMouseManager::GetStatus(int b) const { return Entry(_keyStatus, b); }

int TMouseManager::GetClicks(int b) const {
  // While the series is open the count is withheld, since another press may still raise it. It
  // becomes readable when _keyHitTime is back to 0, and the next UpdateKey clears it.
  if (!ValidButton(b) || _keyHitTime[b] > 0) return 0;
  return _keyHitCount[b];
}

namespace {

// Entry 0 stays 0, so the result can be indexed by button number.
template <class Test>
std::vector<int> PerButtonStatus(Test test) {
  std::vector<int> statuses(TMouseManager::BUTTON_COUNT, 0);
  for (int b = 1; b < TMouseManager::BUTTON_COUNT; ++b) statuses[b] = test(b) ? 1 : 0;
  return statuses;
}

}  // namespace

std::vector<int> TMouseManager::GetAllStatusDown() const {
  return PerButtonStatus([this](int b) { return isDown(b); });
}

std::vector<int> TMouseManager::GetAllStatusHit() const {
  // Reads the status itself and so includes disabled buttons, unlike isHit.
  return PerButtonStatus([this](int b) { return _keyStatus[b] == STATUS_HIT; });
}

std::vector<int> TMouseManager::GetAllStatusClicked() const {
  return PerButtonStatus([this](int b) { return isClicked(b); });
}

std::vector<int> TMouseManager::GetAllStatusLongClicked() const {
  return PerButtonStatus([this](int b) { return isLongClicked(b); });
}

std::vector<int> TMouseManager::GetAllStatusDoubleClicked() const {
  // Asks for exactly two clicks; a series of three is not reported.
  return PerButtonStatus([this](int b) { return isDoubleClicked(b, 1); });
}

int TMouseManager::UpdateKey(int b) {
  if (!UpdatedButton(b)) return 0;
  const int64_t now = Now();
  if (_keyHitTime[b] == 0) {  // no click series open
    _keyHitCount[b] = 0;
    _clickPosition[b] = nullptr;
    _hitPosition[b] = nullptr;
  }
  // Click flags last for one update only.
  _keyClicked[b] = 0;
  _keyLongClicked[b] = 0;

  int32_t& status = _keyStatus[b];
  switch (status) {
    case STATUS_NORMAL:
      if (Platform().MouseHit(b) != 0) {
        status = STATUS_HIT;
        // The first press of a series stores its own position here, a later one the position of
        // the press before it.
        _lastHitPosition[b] = _hitPosition[b] ? _hitPosition[b] : TVec2D::Create(x, y);
        _hitPosition[b] = TVec2D::Create(x, y);
      }
      break;
    case STATUS_HIT:
      status = Platform().MouseDown(b) ? STATUS_DOWN : STATUS_UP;
      break;
    case STATUS_DOWN:
      if (!Platform().MouseDown(b)) status = STATUS_UP;
      break;
    case STATUS_UP:
      if (_ignoreFirstClick != 0 && _hasIgnoredFirstClick[b] == 0) {
        _hasIgnoredFirstClick[b] = 1;
        // The swallowed release sets no click flag and closes its series.
        _keyHitTime[b] = 0;
      } else {
        _keyClicked[b] = 1;
        // The first release of a series fixes the click position; later ones keep it.
        if (!_clickPosition[b]) _clickPosition[b] = TVec2D::Create(x, y);
        // Measured from the latest press: pressed at 1000 with a _longClickTime of 400, a release
        // handled at 1400 is short and one at 1401 is long.
        if (_longClickModeEnabled != 0 && _keyHitTime[b] != 0 && _keyHitTime[b] + _longClickTime < now) {
          _keyLongClicked[b] = 1;
        }
      }
      status = STATUS_NORMAL;
      break;
    default:
      break;
  }

  if (status == STATUS_HIT) {
    ++_keyHitCount[b];
    _keyHitTime[b] = now;
  }
  // The series closes a double-click time after its latest press.
  if (status == STATUS_NORMAL && _keyHitCount[b] > 0 && _keyHitTime[b] + _doubleClickTime < now) {
    _keyHitTime[b] = 0;
  }
  if (Platform().MouseDown(b)) {
    if (_hasIgnoredFirstClick[b] == 0 && _keyDownTime[b] == 0) _keyDownTime[b] = now;
  } else {
    _keyDownTime[b] = 0;
  }
  return 0;
}

int TMouseManager::Update() {
  if (Platform().AppSuspended()) {
    // The flush and reset run once per suspension; the flag is armed again when the application
    // resumes.
    if (!suspensionHandled_) {
      Platform().FlushMouse();
      // Taking over the wheel position here keeps earlier turning from being reported as scrolling
      // below.
      lastScrollWheel = Platform().MouseZ();
      for (int b = 1; b < BUTTON_COUNT; ++b) ResetKey(b);
      suspensionHandled_ = true;
    }
  } else {
    suspensionHandled_ = false;
  }

  scrollWheelMoved = 0;
  const int32_t wheel = Platform().MouseZ();
  if (wheel != lastScrollWheel) {
    // Positive when the wheel value falls: from 5 to 3 gives 2.
    scrollWheelMoved = lastScrollWheel - wheel;
    lastScrollWheel = wheel;
  }

  x = VMouseX();
  y = VMouseY();
  if (_ignoreFirstClick != 0) {
    TVec2D here;
    here.Init(x, y);
    for (int b = 0; b < BUTTON_COUNT; ++b) {
      // Moving away from the last press arms the swallowing of the next release again.
      if (_hasIgnoredFirstClick[b] != 0 && _lastHitPosition[b] &&
          here.DistanceTo(*_lastHitPosition[b]) > static_cast<float>(_minSwipeDistance)) {
        _hasIgnoredFirstClick[b] = 0;
      }
    }
  }

  currentPos = TVec2D::Create(x, y);
  for (int b = 1; b < BUTTON_COUNT; ++b) UpdateKey(b);
  lastPos = TVec2D::Create(x, y);
  return 0;
}

// Key manager.

int TKeyManager::isNormal(int k) const { return ValidKey(k) && _keyStatus[k] == STATUS_NORMAL; }
// The blocked flag is added to the frozen status, so a blocked key equals none of the plain
// statuses and isHit, isDown, isUp and isNormal are all 0.
int TKeyManager::isBlocked(int k) const { return (Entry(_keyStatus, k) & STATUS_BLOCKED) != 0; }
int TKeyManager::isHit(int k) const { return Entry(_keyStatus, k) == STATUS_HIT; }
int TKeyManager::isDown(int k) const { return Entry(_keyStatus, k) == STATUS_DOWN; }
int TKeyManager::isUp(int k) const { return Entry(_keyStatus, k) == STATUS_UP; }
int TKeyManager::getStatus(int k) const { return Entry(_keyStatus, k); }

int TKeyManager::Update() {
  if (Platform().AppSuspended()) {
    if (!suspensionHandled_) Platform().FlushKeys();
    suspensionHandled_ = true;
  } else {
    suspensionHandled_ = false;
  }

  const int64_t now = Now();
  for (int k = 1; k < KEY_COUNT; ++k) {
    int32_t& status = _keyStatus[k];
    if (_blockKeyTime[k] > now) {
      status |= STATUS_BLOCKED;
    } else if ((status & STATUS_BLOCKED) != 0) {
      status &= ~STATUS_BLOCKED;
      // A hit frozen by the block would be stale by now. The key starts from normal instead, and
      // the switch below makes it a new hit at once if it is still held.
      if (status == STATUS_HIT) status = STATUS_NORMAL;
    }
    switch (status) {
      case STATUS_NORMAL:
        if (Platform().KeyDown(k)) status = STATUS_HIT;
        break;
      case STATUS_HIT:
        status = Platform().KeyDown(k) ? STATUS_DOWN : STATUS_UP;
        break;
      case STATUS_DOWN:
        if (!Platform().KeyDown(k)) status = STATUS_UP;
        break;
      case STATUS_UP:
        status = STATUS_NORMAL;
        break;
      default:
        // Blocked: the status stays frozen, and a tap during the block is not kept for later.
        Platform().KeyDown(k);
        break;
    }
  }
  return 0;
}

// The flag is set here as well, so queries see the block before the next Update. A second call
// replaces the end time, even with an earlier one. Blocked for 200 at 1000, the key is freed by
// the first Update at 1200 or later.
int TKeyManager::blockKey(int k, int64_t milliseconds) {
  if (!ValidKey(k)) return 0;
  _blockKeyTime[k] = Now() + milliseconds;
  _keyStatus[k] |= STATUS_BLOCKED;
  return 0;
}

int TKeyManager::resetKey(int k) {
  // Update turns this into normal, so a key still held becomes a new hit one Update later. A
  // running block is not cancelled, as its end time stays.
  if (ValidKey(k)) _keyStatus[k] = STATUS_UP;
  return 0;
}

// Key wrapper.

namespace {

bool Released(int status) {
  // A blocked key counts as released, whatever status is frozen beneath the flag.
  return status == STATUS_NORMAL || status == STATUS_UP || (status & STATUS_BLOCKED) != 0;
}

// A status of -1 asks the key manager; any other value is taken as given.
int StatusOf(int k, int status) { return status == -1 ? KeyManager().getStatus(k) : status; }

}  // namespace

int TKeyWrapper::allowKey(int k, int64_t rule, int64_t holdDelay, int64_t repeatInterval) {
  if (!ValidKey(k)) return 0;
  // The four entries per key are the rule, the delay after a hit, the interval between repeats and
  // the time of the next repeat. A delay or interval whose rule bit is not set keeps its former
  // value.
  _keySet[k][0] = rule;
  if ((rule & RULE_HIT) != 0) _keySet[k][1] = holdDelay;
  if ((rule & RULE_HOLD) != 0) _keySet[k][2] = repeatInterval;
  return 0;
}

int TKeyWrapper::pressedKey(int k, int status) {
  if (!ValidKey(k)) return 0;
  status = StatusOf(k, status);
  if (Released(status)) return 0;
  const int64_t rule = _keySet[k][0];
  // The hit goes first because it sets the time from which holding may repeat. With a delay of 600
  // and an interval of 100, a hit at 1000 answers 1, then holding answers 1 after 1600 and again
  // 100 later.
  if ((rule & RULE_HIT) != 0 && status == STATUS_HIT) return hitKey(k, status);
  if ((rule & RULE_HOLD) != 0) return holdKey(k, status);
  return 0;
}

int TKeyWrapper::hitKey(int k, int status) {
  if (!ValidKey(k)) return 0;
  status = StatusOf(k, status);
  if (status != STATUS_HIT || (_keySet[k][0] & RULE_HIT) == 0) return 0;
  _keySet[k][3] = Now() + _keySet[k][1];
  return 1;
}

int TKeyWrapper::holdKey(int k, int status) {
  if (!ValidKey(k)) return 0;
  status = StatusOf(k, status);
  if (Released(status) || (_keySet[k][0] & RULE_HOLD) == 0) return 0;
  const int64_t now = Now();
  if (now <= _keySet[k][3]) return 0;
  // Answering moves the next time, so a second query at the same moment gets 0. Callers sharing a
  // key take repeats from each other.
  _keySet[k][3] = now + _keySet[k][2];
  return 1;
}

int TKeyWrapper::resetKey(int k) {
  // This removes the rule as well, so the key answers 0 until allowKey is called again.
  if (ValidKey(k)) _keySet[k] = {};
  return 0;
}

// Instances.

namespace {

std::shared_ptr<TKeyWrapper> MakeKeyWrapper() {
  auto wrapper = std::make_shared<TKeyWrapper>();
  for (int k = 0; k < TKeyManager::KEY_COUNT; ++k) {
    // Every key starts with both rules: 600 ms until the first repeat, then 100 ms between
    // repeats.
    wrapper->allowKey(k, TKeyWrapper::RULE_HIT | TKeyWrapper::RULE_HOLD, 600, 100);
  }
  return wrapper;
}

}  // namespace

TMouseManager& MouseManager() { return InstanceSlot<TMouseManager>::Ref(); }
TKeyManager& KeyManager() { return InstanceSlot<TKeyManager>::Ref(); }

TKeyWrapper& KeyWrapper() {
  // An instance created on demand goes through MakeKeyWrapper too, so it has the same default
  // rules as the one set at start-up.
  if (!InstanceSlot<TKeyWrapper>::Exists()) InstanceSlot<TKeyWrapper>::Set(MakeKeyWrapper());
  return *InstanceSlot<TKeyWrapper>::Get();
}

void ResetInputForTests() {
  InstanceSlot<TMouseManager>::ResetForTests();
  InstanceSlot<TKeyManager>::ResetForTests();
  InstanceSlot<TKeyWrapper>::ResetForTests();
}

void InitModuleInput() {
  ZEVRA_INIT_ONCE();
  // The modules used here are set up and the types registered before the instances are made.
  InitModulePolledInput();
  InitModuleVector();
  InitModuleTime();
  InitModuleVirtualGfx();
  RegisterType<TMouseManager>();
  RegisterType<TKeyManager>();
  RegisterType<TKeyWrapper>();
  InstanceSlot<TMouseManager>::Set(std::make_shared<TMouseManager>());
  InstanceSlot<TKeyManager>::Set(std::make_shared<TKeyManager>());
  InstanceSlot<TKeyWrapper>::Set(MakeKeyWrapper());
}
