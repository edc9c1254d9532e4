/*
 * Writes lines as UTF-8 to the standard streams, or to a console set in their place.
 */
#include "Qelt/platform/console.h"

#include <cstdio>

namespace {

void WriteTo(std::FILE* stream, StringView text) {
  const std::string utf8 = ToUtf8(text);
  std::fwrite(utf8.data(), 1, utf8.size(), stream);
  std::fputc('\n', stream);
  std::fflush(stream);
}

class StandardOutput : public Console {
 public:
  void WriteLine(StringView text) override { WriteTo(stdout, text); }
};

std::shared_ptr<Console>& Slot() {
  static std::shared_ptr<Console> slot;
  return slot;
}

}  // namespace

// The default for consoles that override only WriteLine: their error lines still go to standard
// error.
void Console::WriteErrorLine(StringView text) { WriteTo(stderr, text); }

Console& GetConsole() {
  static StandardOutput standard;
  const auto& slot = Slot();
  return slot ? *slot : standard;
}

void SetConsole(std::shared_ptr<Console> console) { Slot() = std::move(console); }
