/*
 * Tries the window system's box first and writes the log line only when ShowNotification reports
 * that none was shown.
 */
#include "Qelt/gfx/notification.h"

#include "Qelt/core/logger.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/window.h"

void Notify(StringView text, bool serious) {
  if (GetWindowSystem().ShowNotification(String(text), serious)) return;
  TLogger::Log(u"Notify", text, serious ? LOG_ERROR : LOG_WARNING);
}

void InitModuleNotification() {
  ZEVRA_INIT_ONCE();
  InitModuleLogger();
}
