#include "Qelt/platform/console.h"

#include <cstdio>

namespace {

class StandardOutput : public Console {
 public:
  void WriteLine(StringView text) override {
    const std::string utf8 = ToUtf8(text);
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
};

std::shared_ptr<Console>& Slot() {
  static std::shared_ptr<Console> slot;
  return slot;
}

}  // namespace

Console& GetConsole() {
  static StandardOutput standard;
  const auto& slot = Slot();
  return slot ? *slot : standard;
}

void SetConsole(std::shared_ptr<Console> console) { Slot() = std::move(console); }
