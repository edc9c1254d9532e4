// The tool's main loop: one update and one render per turn until Esc or a close request.
//
// An update runs the input, the event queue, the world clock and the tool's own widgets, then the
// hot keys (Tab the developer overlay, A auto-refresh, M the refill mode) and a pending offer
// refresh (at once with auto-refresh, else on Space), then the current room screen and the
// developer panels, and one deferred resource. A render clears to (50, 50, 50), draws the room, the
// panels, the sheet of the offer under the mouse, the status texts in white with the base font and
// the mouse cursor.
#pragma once

// Runs turns until Esc (polled first) or a close request; each turn updates, clears, renders,
// flips and sleeps 2 ms through the clock.
void RunDevToolLoop();
// One turn without the platform's end test: AppUpdate, clear, AppRender, flip, sleep.
void RunDevToolTurn();

void AppUpdate();
void AppRender();
// The pending offer refresh: the offer log afresh, the refill in the chosen mode replacing every
// offer, the stock sorted; the request is then cleared.
void RefreshOffers();
