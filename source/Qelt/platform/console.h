// Standard output and standard error behind a seam, so that tests can read what the program prints.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Qelt/platform/text.h"

class Console {
 public:
  virtual ~Console() = default;
  // Writes the text and a line break to standard output, and flushes.
  virtual void WriteLine(StringView text) = 0;
  // Writes the text and a line break to standard error (for what a user must see even when the
  // log cannot take it).
  virtual void WriteErrorLine(StringView text);
};

Console& GetConsole();
// Replaces the console; null restores standard output and standard error.
void SetConsole(std::shared_ptr<Console> console);

// A console that keeps the lines, for tests.
class RecordingConsole : public Console {
 public:
  void WriteLine(StringView text) override { lines.emplace_back(text); }
  void WriteErrorLine(StringView text) override { errorLines.emplace_back(text); }
  std::vector<String> lines;
  std::vector<String> errorLines;
};
