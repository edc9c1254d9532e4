// The program vantor: the tool's start-up and main loop. A raised error ends it with exit code 1,
// logged under "main" and written to standard error; Esc or closing the window ends it with 0.
#include <cstdio>

#include "Qelt/core/logger.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/exception.h"
#include "Qelt/platform/text.h"
#include "tool/toolstartup.h"

namespace {

// One step of reporting the error that ends the run: a step that fails in turn is skipped, so the
// handler raises nothing and the other steps still run.
template <class Step>
void Attempt(Step&& step) noexcept {
  try {
    step();
  } catch (...) {
  }
}

int EndWithError(const Exception& error) noexcept {
  std::fprintf(stderr, "%s\n", error.what());
  std::fflush(stderr);
  Attempt([&] { TLogger::Log(u"main", FromUtf8(error.what()), LOG_ERROR); });
  Attempt([] { GetDrawingLayer().CloseGraphics(); });
  return 1;
}

}  // namespace

int main() {
  try {
    return InitModuleDevTool();
  } catch (const Exception& error) {
    return EndWithError(error);
  }
}
