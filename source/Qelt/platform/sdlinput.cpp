/*
 * Translates SDL events into calls on the polled input. PumpSdlEvents drains SDL's queue and hands
 * each event to ApplySdlEvent, which picks the handler by event type and passes key and window
 * events to helpers of their own. Key events go through VirtualKeyOf, which takes letters from the
 * keyboard layout and looks up the rest by position in a table built once. Apart from that
 * constant table the code keeps no state: whatever lasts between events lives in the PolledInput.
 */
#include "Qelt/platform/sdlinput.h"

#include <SDL2/SDL.h>

#include <array>
#include <utility>

namespace {

// Key positions and their virtual-key codes (the US layout's names).
// clang-format off
constexpr std::pair<SDL_Scancode, int> kKeyTable[] = {
    {SDL_SCANCODE_BACKSPACE, 8},     {SDL_SCANCODE_TAB, 9},
    {SDL_SCANCODE_CLEAR, 12},        {SDL_SCANCODE_RETURN, 13},
    {SDL_SCANCODE_KP_ENTER, 13},     {SDL_SCANCODE_PAUSE, 19},
    {SDL_SCANCODE_CAPSLOCK, 20},     {SDL_SCANCODE_ESCAPE, 27},
    {SDL_SCANCODE_SPACE, 32},        {SDL_SCANCODE_PAGEUP, 33},
    {SDL_SCANCODE_PAGEDOWN, 34},     {SDL_SCANCODE_END, 35},
    {SDL_SCANCODE_HOME, 36},         {SDL_SCANCODE_LEFT, 37},
    {SDL_SCANCODE_UP, 38},           {SDL_SCANCODE_RIGHT, 39},
    {SDL_SCANCODE_DOWN, 40},         {SDL_SCANCODE_SELECT, 41},
    {SDL_SCANCODE_EXECUTE, 43},      {SDL_SCANCODE_PRINTSCREEN, 44},
    {SDL_SCANCODE_INSERT, 45},       {SDL_SCANCODE_DELETE, 46},
    {SDL_SCANCODE_HELP, 47},         {SDL_SCANCODE_0, 48},
    {SDL_SCANCODE_1, 49},            {SDL_SCANCODE_2, 50},
    {SDL_SCANCODE_3, 51},            {SDL_SCANCODE_4, 52},
    {SDL_SCANCODE_5, 53},            {SDL_SCANCODE_6, 54},
    {SDL_SCANCODE_7, 55},            {SDL_SCANCODE_8, 56},
    {SDL_SCANCODE_9, 57},            {SDL_SCANCODE_A, 65},
    {SDL_SCANCODE_B, 66},            {SDL_SCANCODE_C, 67},
    {SDL_SCANCODE_D, 68},            {SDL_SCANCODE_E, 69},
    {SDL_SCANCODE_F, 70},            {SDL_SCANCODE_G, 71},
    {SDL_SCANCODE_H, 72},            {SDL_SCANCODE_I, 73},
    {SDL_SCANCODE_J, 74},            {SDL_SCANCODE_K, 75},
    {SDL_SCANCODE_L, 76},            {SDL_SCANCODE_M, 77},
    {SDL_SCANCODE_N, 78},            {SDL_SCANCODE_O, 79},
    {SDL_SCANCODE_P, 80},            {SDL_SCANCODE_Q, 81},
    {SDL_SCANCODE_R, 82},            {SDL_SCANCODE_S, 83},
    {SDL_SCANCODE_T, 84},            {SDL_SCANCODE_U, 85},
    {SDL_SCANCODE_V, 86},            {SDL_SCANCODE_W, 87},
    {SDL_SCANCODE_X, 88},            {SDL_SCANCODE_Y, 89},
    {SDL_SCANCODE_Z, 90},            {SDL_SCANCODE_LGUI, 91},
    {SDL_SCANCODE_RGUI, 92},         {SDL_SCANCODE_APPLICATION, 93},
    {SDL_SCANCODE_SLEEP, 95},        {SDL_SCANCODE_KP_0, 96},
    {SDL_SCANCODE_KP_1, 97},         {SDL_SCANCODE_KP_2, 98},
    {SDL_SCANCODE_KP_3, 99},         {SDL_SCANCODE_KP_4, 100},
    {SDL_SCANCODE_KP_5, 101},        {SDL_SCANCODE_KP_6, 102},
    {SDL_SCANCODE_KP_7, 103},        {SDL_SCANCODE_KP_8, 104},
    {SDL_SCANCODE_KP_9, 105},        {SDL_SCANCODE_KP_MULTIPLY, 106},
    {SDL_SCANCODE_KP_PLUS, 107},     {SDL_SCANCODE_KP_MINUS, 109},
    {SDL_SCANCODE_KP_PERIOD, 110},   {SDL_SCANCODE_KP_DIVIDE, 111},
    {SDL_SCANCODE_F1, 112},          {SDL_SCANCODE_F2, 113},
    {SDL_SCANCODE_F3, 114},          {SDL_SCANCODE_F4, 115},
    {SDL_SCANCODE_F5, 116},          {SDL_SCANCODE_F6, 117},
    {SDL_SCANCODE_F7, 118},          {SDL_SCANCODE_F8, 119},
    {SDL_SCANCODE_F9, 120},          {SDL_SCANCODE_F10, 121},
    {SDL_SCANCODE_F11, 122},         {SDL_SCANCODE_F12, 123},
    {SDL_SCANCODE_F13, 124},         {SDL_SCANCODE_F14, 125},
    {SDL_SCANCODE_F15, 126},         {SDL_SCANCODE_F16, 127},
    {SDL_SCANCODE_F17, 128},         {SDL_SCANCODE_F18, 129},
    {SDL_SCANCODE_F19, 130},         {SDL_SCANCODE_F20, 131},
    {SDL_SCANCODE_F21, 132},         {SDL_SCANCODE_F22, 133},
    {SDL_SCANCODE_F23, 134},         {SDL_SCANCODE_F24, 135},
    {SDL_SCANCODE_NUMLOCKCLEAR, 144}, {SDL_SCANCODE_SCROLLLOCK, 145},
    {SDL_SCANCODE_LSHIFT, 160},      {SDL_SCANCODE_RSHIFT, 161},
    {SDL_SCANCODE_LCTRL, 162},       {SDL_SCANCODE_RCTRL, 163},
    {SDL_SCANCODE_LALT, 164},        {SDL_SCANCODE_RALT, 165},
    {SDL_SCANCODE_AC_BACK, 166},     {SDL_SCANCODE_AC_FORWARD, 167},
    {SDL_SCANCODE_AC_REFRESH, 168},  {SDL_SCANCODE_AC_STOP, 169},
    {SDL_SCANCODE_AC_SEARCH, 170},   {SDL_SCANCODE_AC_BOOKMARKS, 171},
    {SDL_SCANCODE_AC_HOME, 172},     {SDL_SCANCODE_MUTE, 173},
    {SDL_SCANCODE_VOLUMEDOWN, 174},  {SDL_SCANCODE_VOLUMEUP, 175},
    {SDL_SCANCODE_AUDIONEXT, 176},   {SDL_SCANCODE_AUDIOPREV, 177},
    {SDL_SCANCODE_AUDIOSTOP, 178},   {SDL_SCANCODE_AUDIOPLAY, 179},
    {SDL_SCANCODE_MAIL, 180},        {SDL_SCANCODE_MEDIASELECT, 181},
    {SDL_SCANCODE_SEMICOLON, 186},   {SDL_SCANCODE_EQUALS, 187},
    {SDL_SCANCODE_COMMA, 188},       {SDL_SCANCODE_MINUS, 189},
    {SDL_SCANCODE_PERIOD, 190},      {SDL_SCANCODE_SLASH, 191},
    {SDL_SCANCODE_GRAVE, 192},       {SDL_SCANCODE_LEFTBRACKET, 219},
    {SDL_SCANCODE_BACKSLASH, 220},   {SDL_SCANCODE_NONUSHASH, 220},
    {SDL_SCANCODE_RIGHTBRACKET, 221}, {SDL_SCANCODE_APOSTROPHE, 222},
    {SDL_SCANCODE_NONUSBACKSLASH, 226},
};
// clang-format on

const std::array<uint8_t, SDL_NUM_SCANCODES>& KeyTable() {
  // Built on the first call and shared afterwards, so a lookup is a plain array index instead of a
  // search through the pairs.
  static const std::array<uint8_t, SDL_NUM_SCANCODES> table = [] {
    // Value-initialised to zeros, so a position that kKeyTable doesn't list reads as 0, meaning no
    // key code.
    std::array<uint8_t, SDL_NUM_SCANCODES> built{};
    // The narrowing to a byte loses nothing as long as the codes in kKeyTable stay below 256; the
    // largest is 226. Two positions may share a code (Return and keypad Enter both give 13), but a
    // position listed twice would keep its last code.
    for (const auto& [scancode, key] : kKeyTable) built[scancode] = static_cast<uint8_t>(key);
    return built;
  }();
  return table;
}

// The button number of an SDL button: SDL counts the middle button 2 and the right one 3.
int ButtonOf(Uint8 sdlButton) {
  // SDL numbers the buttons left 1, middle 2, right 3, so the last two swap places here. Other
  // buttons, such as the side ones, give 0, which ApplySdlEvent passes on as it is.
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return 1;
    case SDL_BUTTON_RIGHT:
      return 2;
    case SDL_BUTTON_MIDDLE:
      return 3;
    default:
      return 0;
  }
}

// The control characters that key presses add to the character queue, as Windows' character
// messages do: SDL's text events carry printable text only.
int ControlCharOf(int key) {
  // Backspace, Return (with keypad Enter) and Escape have codes equal to their control characters,
  // so the code itself is returned. 0 means that the key types nothing here.
  switch (key) {
    case 8:
    case 13:
    case 27:
      return key;
    default:
      return 0;
  }
}

// A release ends here; only key-down events, the repeated ones included, can add a character.
void ApplyKeyEvent(const SDL_KeyboardEvent& event, PolledInput& input) {
  const int key = VirtualKeyOf(event.keysym.scancode, event.keysym.sym);
  if (event.type == SDL_KEYUP) {
    input.ReleaseKey(key);
    return;
  }
  // A held key sends further key-down events marked as repeats. They are not new presses, but they
  // still reach the next line, so holding Backspace presses key 8 once and types character 8 again
  // with each repeat.
  if (!event.repeat) input.PressKey(key);
  if (const int control = ControlCharOf(key)) input.TypeChar(static_cast<char16_t>(control));
}

void ApplyWindowEvent(const SDL_WindowEvent& event, PolledInput& input) {
  switch (event.event) {
    // Minimising often brings a focus loss as well. The state is a flag and not a count, so a
    // single gain or restore event ends the suspension however many events started it.
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
      input.SetSuspended(true);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_RESTORED:
      input.SetSuspended(false);
      break;
    // SDL usually follows the closing of the last window with SDL_QUIT, so one click can request
    // the close twice.
    case SDL_WINDOWEVENT_CLOSE:
      input.RequestClose();
      break;
    default:
      break;
  }
}

}  // namespace

int VirtualKeyOf(SDL_Scancode scancode, SDL_Keycode keycode) {
  // The keycode is the layout's unshifted character, so letters arrive in lower case. On a German
  // keyboard the key at SDL_SCANCODE_Y has keycode SDLK_z and gives 65 + 25 = 90, where the table
  // would say 89.
  if (keycode >= SDLK_a && keycode <= SDLK_z) return 'A' + (keycode - SDLK_a);
  // Guards the array index below. Letter positions get here too when the layout yields no Latin
  // letter, as a Cyrillic one may; the table then gives the US letter of that position.
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return 0;
  return KeyTable()[scancode];
}

void ApplySdlEvent(const SDL_Event& event, PolledInput& input) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      ApplyKeyEvent(event.key, input);
      break;
    case SDL_TEXTINPUT:
      // SDL delivers typed text as null-terminated UTF-8, with layout, shift and dead keys already
      // applied, and one event may hold several characters.
      input.TypeText(FromUtf8(event.text.text));
      break;
    case SDL_MOUSEBUTTONDOWN:
      input.PressMouse(ButtonOf(event.button.button));
      break;
    case SDL_MOUSEBUTTONUP:
      input.ReleaseMouse(ButtonOf(event.button.button));
      break;
    case SDL_MOUSEMOTION:
      input.MoveMouse(event.motion.x, event.motion.y);
      break;
    case SDL_MOUSEWHEEL:
      // With a flipped direction (natural scrolling) SDL reports the opposite sign. Negating it
      // keeps positive as away from the user: a flipped -1 becomes 1.
      input.ScrollWheel(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y);
      break;
    case SDL_WINDOWEVENT:
      ApplyWindowEvent(event.window, input);
      break;
    case SDL_QUIT:
      input.RequestClose();
      break;
    default:
      break;
  }
}

// Returns once the queue is empty, without waiting for new events. SDL expects polling on the
// thread that initialised its video subsystem.
void PumpSdlEvents() {
  SDL_Event event;
  PolledInput& input = GetPolledInput();
  while (SDL_PollEvent(&event)) ApplySdlEvent(event, input);
}
