// Resource files of the entity tests, copied from tests/fixtures/entities into the in-memory file
// system of a test.
#pragma once

#include <fstream>
#include <sstream>

#include "support/seams.h"

inline void CopyEntityFixture(MemoryFileSystem& files, const char* name) {
  const std::string relative = std::string("entities/") + name;
  std::ifstream in(ToUtf8(FixturePath(relative.c_str())), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  files.SetFile(FromUtf8(relative), bytes.str());
}
