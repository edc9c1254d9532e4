// Helpers of the tests of the boss, Rizuz and the interface's tooltip texts: the application log's
// lines that hold a text.
#pragma once

#include <vector>

#include "Qelt/core/logger.h"

// The application log's lines (with their time stamps) that hold the text.
inline std::vector<String> AppLogLinesWith(StringView text) {
  std::vector<String> lines;
  for (const Value& line : *TLogger::AppLog()->Strings) {
    if (line.Text().find(text) != String::npos) lines.push_back(line.Text());
  }
  return lines;
}
