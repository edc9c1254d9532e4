// SDL2's events turned into the polled input: keys become Windows virtual-key codes, buttons the
// numbers 1 left, 2 right, 3 middle, typed text UTF-16 code units, focus and minimising the
// suspended state, and closing the window the close request.
#pragma once

#include <SDL2/SDL_events.h>

#include "Qelt/platform/input.h"

// The virtual-key code of a key; 0 for keys without one. Letters follow the keyboard layout (the
// key labelled Z is 90 on every layout); all other keys go by their position.
int VirtualKeyOf(SDL_Scancode scancode, SDL_Keycode keycode);

// Applies one event to the polled input.
void ApplySdlEvent(const SDL_Event& event, PolledInput& input);

// Applies every pending event to the polled input in use; the OpenGL back end's event pump.
void PumpSdlEvents();
