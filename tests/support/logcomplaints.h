// The lines of the application log that report an error or a warning: what a test of data that
// must load cleanly expects to be empty.
#pragma once

#include <vector>

#include "Qelt/core/logger.h"

inline std::vector<String> LogComplaints() {
  std::vector<String> lines;
  for (const Value& line : *TLogger::AppLog()->Strings) {
    const String& text = line.Text();
    if (text.find(u"ERR ") != String::npos || text.find(u"WRN ") != String::npos) lines.push_back(text);
  }
  return lines;
}
