// The program vantor: the tool's start-up and main loop. A raised error ends it with exit code 1,
// logged under "main" and written to standard error; Esc or closing the window ends it with 0.
#include <iostream>

#include "Qelt/core/logger.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/exception.h"
#include "Qelt/platform/text.h"
#include "tool/toolstartup.h"

int main() {
  try {
    return InitModuleDevTool();
  } catch (const Exception& error) {
    const String message = error.Message();
    TLogger::Log(u"main", message, LOG_ERROR);
    std::cerr << ToUtf8(message) << std::endl;
    GetDrawingLayer().CloseGraphics();
    return 1;
  }
}
