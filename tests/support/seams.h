// Test fixtures that replace the platform seams (clock, console, file system, random source) for
// the lifetime of one test and restore the real ones afterwards.
#pragma once

#include <memory>

#include "Qelt/platform/clock.h"
#include "Qelt/platform/console.h"
#include "Qelt/platform/files.h"
#include "Qelt/platform/sysrandom.h"

struct ScopedSeams {
  ScopedSeams();
  ~ScopedSeams();
  ScopedSeams(const ScopedSeams&) = delete;
  ScopedSeams& operator=(const ScopedSeams&) = delete;

  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  std::shared_ptr<RecordingConsole> console = std::make_shared<RecordingConsole>();
  std::shared_ptr<MemoryFileSystem> files = std::make_shared<MemoryFileSystem>();
};

// The path of a file under tests/fixtures.
String FixturePath(const char* relative);
