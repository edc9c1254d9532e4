// Polled input: the mouse and keyboard state that the window's events have left, read by the
// input managers once per frame. The window back end feeds it while it pumps its events
// (PollSystem); tests feed it directly through the same calls.
//
// Mouse buttons are 1 left, 2 right, 3 middle. Key codes are Windows virtual-key codes 0-255
// (9 Tab, 13 Enter, 27 Esc, 32 Space, 48-57 digits, 65-90 letters, 112-123 F1-F12, 160-165 left
// and right Shift, Ctrl, Alt). Buttons and keys out of range read as 0 and are ignored when fed.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>

#include "Qelt/platform/text.h"

// The virtual-key codes that code reads by name.
namespace Key {
inline constexpr int kBackspace = 8;
inline constexpr int kTab = 9;
inline constexpr int kEnter = 13;
inline constexpr int kEscape = 27;
inline constexpr int kSpace = 32;
inline constexpr int kEnd = 35;
inline constexpr int kHome = 36;
inline constexpr int kLeft = 37;
inline constexpr int kUp = 38;
inline constexpr int kRight = 39;
inline constexpr int kDown = 40;
inline constexpr int kDelete = 46;
// The character code of delete; text editing reads it as a key as well.
inline constexpr int kDeleteCharacter = 127;
inline constexpr int kLeftShift = 160;
inline constexpr int kRightShift = 161;
inline constexpr int kLeftCtrl = 162;
inline constexpr int kRightCtrl = 163;
inline constexpr int kLeftAlt = 164;
inline constexpr int kRightAlt = 165;
}  // namespace Key

class PolledInput {
 public:
  static constexpr int kMouseButtons = 4;  // index 0 is never used
  static constexpr int kKeys = 256;
  static constexpr std::size_t kCharQueueSize = 256;

  // Mouse.
  // Presses of the button since the previous call; the count starts again at 0.
  int MouseHit(int button);
  bool MouseDown(int button) const;
  // The accumulated wheel position: scrolling up increases it.
  int MouseZ() const { return wheel_; }
  // The pointer in device pixels of the window.
  int MouseX() const { return mouseX_; }
  int MouseY() const { return mouseY_; }
  // Press counters, held buttons and the wheel back to 0.
  void FlushMouse();

  // Keyboard.
  // Whether the key is held; a key pressed and released since the previous call for it still
  // reads as held once.
  bool KeyDown(int key);
  // Presses of the key since the previous call; the count starts again at 0.
  int KeyHit(int key);
  // The next typed character as a UTF-16 code unit (8 backspace, 13 Enter, 27 Esc included);
  // 0 when the queue is empty.
  int GetChar();
  // Held keys, key press counters and the character queue emptied.
  void FlushKeys();

  // Application state.
  // The window is not active (focus lost or minimised).
  bool AppSuspended() const { return suspended_; }
  // The window was asked to close (stays set).
  bool AppTerminate() const { return closeRequested_; }

  // Feeding, by the window back end or a test.
  void PressMouse(int button);
  void ReleaseMouse(int button);
  // Also reports the position to the drawing layer, which gives it in virtual units.
  void MoveMouse(int x, int y);
  void ScrollWheel(int steps);
  void PressKey(int key);
  void ReleaseKey(int key);
  // Queues one code unit; beyond kCharQueueSize unread units further ones are dropped.
  void TypeChar(char16_t unit);
  void TypeText(StringView text);
  void SetSuspended(bool suspended) { suspended_ = suspended; }
  void RequestClose() { closeRequested_ = true; }

 private:
  struct Key {
    bool down = false;
    bool latched = false;  // pressed since the last KeyDown read
    int hits = 0;
  };
  struct Button {
    bool down = false;
    int hits = 0;
  };

  std::array<Button, kMouseButtons> buttons_{};
  std::array<Key, kKeys> keys_{};
  std::deque<char16_t> chars_;
  int wheel_ = 0;
  int mouseX_ = 0, mouseY_ = 0;
  bool suspended_ = false;
  bool closeRequested_ = false;
};

// The polled input in use (InstanceSlot: tests reset it).
PolledInput& GetPolledInput();

// Processes the window system's pending events into the polled input. The window back end
// installs the pump when it opens; without one this does nothing.
void PollSystem();
// Installs the pump; an empty function removes it.
void SetEventPump(std::function<void()> pump);

void InitModulePolledInput();
