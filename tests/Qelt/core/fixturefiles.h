// Copies fixture files from tests/fixtures into the in-memory file system of a test.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "support/seams.h"

// The bytes of a fixture file, read from disk past the file-system seam.
inline std::string ReadFixture(const char* relative) {
  std::ifstream in(ToUtf8(FixturePath(relative)), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Puts the fixture into files under the path it has below tests/fixtures.
inline void CopyFixture(MemoryFileSystem& files, const char* relative) {
  files.SetFile(FromUtf8(relative), ReadFixture(relative));
}
