// Notification boxes of the framework: a message box over the window where there is a display,
// otherwise (headless runs, tests) a log line, so that a notification never blocks a run nobody
// watches.
#pragma once

#include "Qelt/platform/text.h"

// Shows the text in a box (an error box when serious) and waits for it to be closed; without a
// display it logs the text under "Notify" as an error (serious) or a warning.
void Notify(StringView text, bool serious);

void InitModuleNotification();
