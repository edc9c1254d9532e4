/*
 * Collects mouse and keyboard events into counters, flags and a character queue that callers read
 * by polling. PollSystem runs the installed pump, and the press, release, move and type calls
 * store what happened. Reading hits, key latches or characters uses them up, so a second reader of
 * the same key finds them gone. Key presses and typed characters are fed separately: PressKey
 * queues no character.
 */
#include "Qelt/platform/input.h"

#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/singleton.h"

namespace {

bool ValidButton(int button) { return button > 0 && button < PolledInput::kMouseButtons; }
bool ValidKey(int key) { return key >= 0 && key < PolledInput::kKeys; }

std::function<void()>& EventPump() {
  static std::function<void()> pump;
  return pump;
}

}  // namespace

int PolledInput::MouseHit(int button) {
  if (!ValidButton(button)) return 0;
  const int hits = buttons_[button].hits;
  buttons_[button].hits = 0;
  return hits;
}

bool PolledInput::MouseDown(int button) const { return ValidButton(button) && buttons_[button].down; }

void PolledInput::FlushMouse() {
  // Clears held buttons too, so a button still pressed reads as up until the next PressMouse. The
  // pointer position stays.
  buttons_ = {};
  wheel_ = 0;
}

bool PolledInput::KeyDown(int key) {
  if (!ValidKey(key)) return false;
  Key& state = keys_[key];
  const bool down = state.down || state.latched;
  // Cleared while the key is held as well; otherwise the first read after the release would still
  // give true.
  state.latched = false;
  return down;
}

int PolledInput::KeyHit(int key) {
  if (!ValidKey(key)) return 0;
  const int hits = keys_[key].hits;
  keys_[key].hits = 0;
  return hits;
}

int PolledInput::GetChar() {
  if (chars_.empty()) return 0;
  const char16_t unit = chars_.front();
  chars_.pop_front();
  return unit;
}

void PolledInput::FlushKeys() {
  keys_ = {};
  chars_.clear();
}

void PolledInput::PressMouse(int button) {
  if (!ValidButton(button)) return;
  buttons_[button].down = true;
  ++buttons_[button].hits;
}

void PolledInput::ReleaseMouse(int button) {
  if (ValidButton(button)) buttons_[button].down = false;
}

void PolledInput::MoveMouse(int x, int y) {
  mouseX_ = x;
  mouseY_ = y;
  GetDrawingLayer().SetDeviceMousePosition(x, y);
}

void PolledInput::ScrollWheel(int steps) { wheel_ += steps; }

void PolledInput::PressKey(int key) {
  if (!ValidKey(key)) return;
  Key& state = keys_[key];
  state.down = true;
  state.latched = true;
  // Counts each call, even when the key is already down.
  ++state.hits;
}

void PolledInput::ReleaseKey(int key) {
  if (ValidKey(key)) keys_[key].down = false;
}

void PolledInput::TypeChar(char16_t unit) {
  // A full queue keeps the oldest units: with 250 waiting, a text of 10 units gets its first 6 in.
  if (chars_.size() < kCharQueueSize) chars_.push_back(unit);
}

void PolledInput::TypeText(StringView text) {
  for (char16_t unit : text) TypeChar(unit);
}

PolledInput& GetPolledInput() { return InstanceSlot<PolledInput>::Ref(); }

void PollSystem() {
  // Calling an empty std::function throws, hence the test.
  if (EventPump()) EventPump()();
}

void SetEventPump(std::function<void()> pump) { EventPump() = std::move(pump); }

void InitModulePolledInput() {
  ZEVRA_INIT_ONCE();
  InitModuleDrawingLayer();
}
