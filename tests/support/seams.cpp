/*
 * Installs a test's own clock, console, file system, window system and audio output, clears them
 * again when the test ends, and builds paths to fixture files.
 */
#include "support/seams.h"

#include <cstdlib>

ScopedSeams::ScopedSeams() {
  SetPlatformClock(clock);
  SetConsole(console);
  SetFileSystem(files);
  SetWindowSystem(windows);
  SetAudioOutput(audio);
}

ScopedSeams::~ScopedSeams() {
  SetPlatformClock(nullptr);
  SetConsole(nullptr);
  SetFileSystem(nullptr);
  // Cleared although the constructor sets none, so that a random source installed by the test
  // itself does not outlive it.
  SetPlatformRandom(nullptr);
  SetWindowSystem(nullptr);
  SetAudioOutput(nullptr);
}

String FixturePath(const char* relative) {
  const char* root = std::getenv("ZEVRA_FIXTURES");
  return FromUtf8(std::string(root ? root : "tests/fixtures") + "/" + relative);
}
