/*
 * Feeds presses, text and SDL events into one PolledInput and checks what a program reads back by
 * polling. ApplySdlEvent translates SDL's events into calls such as PressKey, TypeChar and
 * MoveMouse; the read methods then report held state, counts or queued characters. Several reads
 * change state: hit counters reset, characters leave the queue and a finished key tap is shown
 * once, so the order of the expectations matters. The frame pacer is tested apart from this, on a
 * simulated clock.
 */
#include "Qelt/platform/input.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/framepacer.h"
#include "Qelt/platform/sdlinput.h"
#include "Qelt/platform/singleton.h"

namespace {

// Tests reach the input object through the same getter as other callers, so direct calls and SDL
// events act on the same state.
class PolledInputTest : public testing::Test {
 protected:
  PolledInput& input = GetPolledInput();
};

// Value-initialising the event clears the fields a test does not set, so no stray modifier or
// repeat flag reaches the code under test.
SDL_Event KeyEvent(Uint32 type, SDL_Scancode scancode, SDL_Keycode keycode, bool repeat = false) {
  SDL_Event event{};
  event.type = type;
  event.key.keysym.scancode = scancode;
  event.key.keysym.sym = keycode;
  event.key.repeat = repeat ? 1 : 0;
  return event;
}

SDL_Event ButtonEvent(Uint32 type, Uint8 button) {
  SDL_Event event{};
  event.type = type;
  event.button.button = button;
  return event;
}

SDL_Event WindowEvent(Uint8 what) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = what;
  return event;
}

}  // namespace

TEST_F(PolledInputTest, PressCountersAreReadAndResetInOneCall) {
  input.PressMouse(1);
  input.ReleaseMouse(1);
  // The second press is not released: the button reads as down while both presses are counted.
  input.PressMouse(1);
  EXPECT_TRUE(input.MouseDown(1));
  EXPECT_EQ(input.MouseHit(1), 2);
  EXPECT_EQ(input.MouseHit(1), 0);
  input.PressKey(65);
  // PressKey counts a second press even without a release between. Filtering out the keyboard's
  // automatic repeats is therefore up to the caller, as ApplySdlEvent does.
  input.PressKey(65);
  EXPECT_EQ(input.KeyHit(65), 2);
  EXPECT_EQ(input.KeyHit(65), 0);
}

TEST_F(PolledInputTest, AKeyTappedBetweenTwoReadsIsSeenHeldOnce) {
  input.PressKey(32);
  input.ReleaseKey(32);
  // The key is already up, but the tap is kept until one read has seen it. Without this, a program
  // polling once per frame would miss a press shorter than a frame.
  EXPECT_TRUE(input.KeyDown(32));
  EXPECT_FALSE(input.KeyDown(32));
  input.PressKey(32);
  EXPECT_TRUE(input.KeyDown(32));
  EXPECT_TRUE(input.KeyDown(32));  // still held
  // The press was already seen by the reads above, so the release takes effect at once and leaves
  // no extra true read.
  input.ReleaseKey(32);
  EXPECT_FALSE(input.KeyDown(32));
}

TEST_F(PolledInputTest, OutOfRangeButtonsAndKeysReadZeroAndAreIgnored) {
  // Valid buttons are 1 to 3; 0 and 4 test both edges of that range.
  for (int button : {-1, 0, 4, 1000}) {
    input.PressMouse(button);
    EXPECT_FALSE(input.MouseDown(button));
    EXPECT_EQ(input.MouseHit(button), 0);
  }
  // 256 is the first code past the key range.
  for (int key : {-1, 256, 1 << 20}) {
    input.PressKey(key);
    EXPECT_FALSE(input.KeyDown(key));
    EXPECT_EQ(input.KeyHit(key), 0);
  }
}

TEST_F(PolledInputTest, FlushingClearsMouseAndKeyboardSeparately) {
  input.PressMouse(2);
  input.ScrollWheel(3);
  input.PressKey(13);
  input.TypeText(u"ab");
  // Clears the held button, its hit count and the wheel position together, but must leave the key
  // and the typed text alone.
  input.FlushMouse();
  EXPECT_FALSE(input.MouseDown(2));
  EXPECT_EQ(input.MouseHit(2), 0);
  EXPECT_EQ(input.MouseZ(), 0);
  EXPECT_TRUE(input.KeyDown(13));
  input.FlushKeys();
  // The read before the flush already consumed the press, so this fails unless the flush also
  // clears the held state.
  EXPECT_FALSE(input.KeyDown(13));
  EXPECT_EQ(input.KeyHit(13), 0);
  // 0 means that the queue is empty; "ab" was dropped along with the keys.
  EXPECT_EQ(input.GetChar(), 0);
}

TEST_F(PolledInputTest, CharacterQueueIsBounded) {
  // Ten characters more than the queue can hold. The excess must be lost without growing the queue
  // or disturbing its count.
  for (std::size_t i = 0; i < PolledInput::kCharQueueSize + 10; ++i) input.TypeChar(u'x');
  std::size_t read = 0;
  while (input.GetChar() != 0) ++read;
  EXPECT_EQ(read, PolledInput::kCharQueueSize);
}

TEST_F(PolledInputTest, MouseMovesReachTheDrawingLayer) {
  input.MoveMouse(120, 45);
  EXPECT_EQ(input.MouseX(), 120);
  // The move is passed on to the drawing layer at once, without an event or a poll between. Here
  // window and virtual coordinates agree.
  EXPECT_FLOAT_EQ(GetDrawingLayer().VirtualMouseX(), 120);
  EXPECT_FLOAT_EQ(GetDrawingLayer().VirtualMouseY(), 45);
}

TEST(VirtualKeyTest, MappingTable) {
  // A row pairs the physical key position (scancode) with the symbol the layout gives it
  // (keycode), since the mapping needs both: letters use the keycode, other keys the scancode. An
  // expected 0 means that the key has no virtual code.
  struct Case {
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    int expected;
  };
  // clang-format off
  const Case cases[] = {
      {SDL_SCANCODE_TAB, SDLK_TAB, 9},           {SDL_SCANCODE_RETURN, SDLK_RETURN, 13},
      {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 13}, {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 27},
      {SDL_SCANCODE_SPACE, SDLK_SPACE, 32},       {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 8},
      {SDL_SCANCODE_A, SDLK_a, 65},               {SDL_SCANCODE_M, SDLK_m, 77},
      {SDL_SCANCODE_Z, SDLK_z, 90},               {SDL_SCANCODE_0, SDLK_0, 48},
      {SDL_SCANCODE_9, SDLK_9, 57},               {SDL_SCANCODE_F1, SDLK_F1, 112},
      {SDL_SCANCODE_F12, SDLK_F12, 123},          {SDL_SCANCODE_LEFT, SDLK_LEFT, 37},
      {SDL_SCANCODE_UP, SDLK_UP, 38},             {SDL_SCANCODE_RIGHT, SDLK_RIGHT, 39},
      {SDL_SCANCODE_DOWN, SDLK_DOWN, 40},         {SDL_SCANCODE_HOME, SDLK_HOME, 36},
      {SDL_SCANCODE_END, SDLK_END, 35},           {SDL_SCANCODE_DELETE, SDLK_DELETE, 46},
      {SDL_SCANCODE_INSERT, SDLK_INSERT, 45},     {SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, 33},
      {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, 160},    {SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, 161},
      {SDL_SCANCODE_LCTRL, SDLK_LCTRL, 162},      {SDL_SCANCODE_RCTRL, SDLK_RCTRL, 163},
      {SDL_SCANCODE_LALT, SDLK_LALT, 164},        {SDL_SCANCODE_RALT, SDLK_RALT, 165},
      {SDL_SCANCODE_KP_0, SDLK_KP_0, 96},         {SDL_SCANCODE_KP_9, SDLK_KP_9, 105},
      {SDL_SCANCODE_COMMA, SDLK_COMMA, 188},      {SDL_SCANCODE_MINUS, SDLK_MINUS, 189},
      // Letters follow the layout: on a German keyboard the key in the Y position is Z.
      {SDL_SCANCODE_Y, SDLK_z, 90},               {SDL_SCANCODE_Z, SDLK_y, 89},
      // Digits and everything else go by position: on a French keyboard the 1 key gives "&".
      {SDL_SCANCODE_1, SDLK_AMPERSAND, 49},       {SDL_SCANCODE_APOSTROPHE, 0xE4, 222},
      {SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN, 0},    {SDL_SCANCODE_KP_HASH, SDLK_KP_HASH, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    // The key name in the message tells which row failed, as the whole table shares this one line.
    EXPECT_EQ(VirtualKeyOf(c.scancode, c.keycode), c.expected) << SDL_GetScancodeName(c.scancode);
  }
}

TEST_F(PolledInputTest, SdlKeyEventsHoldKeysAndQueueControlCharacters) {
  // Backspace, Return and Escape produce no SDL text event, so their characters have to be queued
  // from the key event itself.
  ApplySdlEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE), input);
  ApplySdlEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, true), input);
  ApplySdlEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN), input);
  ApplySdlEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), input);
  ApplySdlEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a), input);  // text comes separately
  EXPECT_EQ(input.KeyHit(8), 1);                                        // the repeat is no new press
  EXPECT_EQ(input.GetChar(), 8);
  EXPECT_EQ(input.GetChar(), 8);  // but it repeats the character, as typing does
  EXPECT_EQ(input.GetChar(), 13);
  EXPECT_EQ(input.GetChar(), 27);
  EXPECT_EQ(input.GetChar(), 0);
  // The press of A has not been read by KeyDown yet, so its release still leaves one true read.
  ApplySdlEvent(KeyEvent(SDL_KEYUP, SDL_SCANCODE_A, SDLK_a), input);
  EXPECT_TRUE(input.KeyDown(65));  // tapped since the last read
  EXPECT_FALSE(input.KeyDown(65));
}

TEST_F(PolledInputTest, SdlTextBecomesUtf16CodeUnits) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  // The text takes 2 + 3 + 4 bytes plus the terminator, which fits SDL's fixed 32-byte text field.
  std::strcpy(event.text.text, "\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80");  // ä € U+1F600
  ApplySdlEvent(event, input);
  EXPECT_EQ(input.GetChar(), 0xE4);
  EXPECT_EQ(input.GetChar(), 0x20AC);
  // Code points above U+FFFF arrive as two reads. 0x1F600 - 0x10000 = 0xF600; its upper ten bits
  // 0x3D give 0xD83D and its lower ten bits 0x200 give 0xDE00.
  EXPECT_EQ(input.GetChar(), 0xD83D);
  EXPECT_EQ(input.GetChar(), 0xDE00);
  EXPECT_EQ(input.GetChar(), 0);
}

TEST_F(PolledInputTest, SdlButtonsWheelAndWindowEvents) {
  // SDL numbers the middle button 2 and the right one 3, while PolledInput has right as 2 and
  // middle as 3, so the two must be swapped on the way in.
  ApplySdlEvent(ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT), input);
  ApplySdlEvent(ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE), input);
  ApplySdlEvent(ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE), input);
  EXPECT_TRUE(input.MouseDown(2));
  EXPECT_EQ(input.MouseHit(3), 1);
  // The middle button was clicked and let go: it leaves a hit but is not down.
  EXPECT_FALSE(input.MouseDown(3));
  EXPECT_EQ(input.MouseHit(1), 0);

  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = 2;  // scrolled up
  ApplySdlEvent(wheel, input);
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;  // natural scrolling: the same gesture
  // With the flipped direction the sign is turned round, so -1 counts as +1 and the total becomes
  // 2 + 1 = 3.
  wheel.wheel.y = -1;
  ApplySdlEvent(wheel, input);
  EXPECT_EQ(input.MouseZ(), 3);

  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 30;
  motion.motion.y = 40;
  ApplySdlEvent(motion, input);
  EXPECT_EQ(input.MouseY(), 40);

  // Losing focus and being minimised both suspend the program; gaining focus and being restored
  // both resume it.
  ApplySdlEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), input);
  EXPECT_TRUE(input.AppSuspended());
  ApplySdlEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), input);
  EXPECT_FALSE(input.AppSuspended());
  ApplySdlEvent(WindowEvent(SDL_WINDOWEVENT_MINIMIZED), input);
  EXPECT_TRUE(input.AppSuspended());
  ApplySdlEvent(WindowEvent(SDL_WINDOWEVENT_RESTORED), input);
  EXPECT_FALSE(input.AppSuspended());
  EXPECT_FALSE(input.AppTerminate());
  // Closing the window just raises a flag for the program to poll; it does not end the process
  // here.
  ApplySdlEvent(WindowEvent(SDL_WINDOWEVENT_CLOSE), input);
  EXPECT_TRUE(input.AppTerminate());
}

TEST_F(PolledInputTest, PollSystemRunsTheInstalledPump) {
  int pumped = 0;
  // Polling with no pump installed must be harmless.
  PollSystem();
  SetEventPump([&] { ++pumped; });
  PollSystem();
  // An empty function removes the pump. This has to happen before the test returns, because the
  // lambda refers to the local counter.
  SetEventPump({});
  PollSystem();
  EXPECT_EQ(pumped, 1);
}

TEST(FramePacerTest, WaitsForTheRestOfEachPeriodAndRestartsAfterALongStall) {
  // Time is in microseconds and moves only when the test adds to it, so the results do not depend
  // on the machine's speed.
  int64_t now = 0;
  std::vector<int64_t> sleeps;
  FramePacer pacer([&] { return now; },
                   [&](int64_t micros) {
                     sleeps.push_back(micros);
                     // A sleep advances the clock by exactly the time asked for, as a perfect
                     // timer would.
                     now += micros;
                   });
  pacer.SetRate(50);  // 20 ms
  pacer.Pace();       // the first frame only starts the rhythm
  now += 5000;
  pacer.Pace();  // 15 ms left
  // The clock reads 45000 against a deadline of 40000, so there is no sleep. The next deadline
  // stays on the grid at 60000, and the following call at 50000 sleeps 10000.
  now += 25000;  // 5 ms late: the next frame comes 15 ms later to keep the rhythm
  pacer.Pace();
  now += 5000;
  pacer.Pace();
  // At 160000 the deadline of 80000 is several periods past. Keeping the old grid would let a
  // burst of frames run without waiting, so the next deadline is 160000 + 20000, and the call at
  // 161000 sleeps 19000.
  now += 100000;  // a stall: start over
  pacer.Pace();
  now += 1000;
  pacer.Pace();
  EXPECT_EQ(sleeps, (std::vector<int64_t>{15000, 10000, 19000}));
  // A rate of 0 turns pacing off, so no fourth sleep is recorded.
  pacer.SetRate(0);
  pacer.Pace();
  EXPECT_EQ(sleeps.size(), 3u);
}
