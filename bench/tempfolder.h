// Runs a benchmark program in a fresh temporary folder that is removed at exit, so that the files
// it writes (the application log "log.app.txt") land there and not in the caller's folder.
#pragma once

#include <cstdlib>
#include <filesystem>

namespace bench {

inline void UseTemporaryFolder() {
  static bool done = false;
  if (done) return;
  done = true;
  char pattern[] = "/tmp/zevra_bench_XXXXXX";
  if (!mkdtemp(pattern)) return;
  static std::filesystem::path folder = pattern;
  std::filesystem::current_path(folder);
  std::atexit([] {
    std::error_code error;
    std::filesystem::current_path("/", error);
    std::filesystem::remove_all(folder, error);
  });
}

}  // namespace bench
