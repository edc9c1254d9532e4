// The fixture of the tool's start-up and loop tests: a temporary copy of the data folder as the
// working folder, SDL's offscreen video driver, the test clock and the tool's modules. A test may
// change the copy before it starts the tool.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Qelt/core/logger.h"
#include "Qelt/core/time.h"
#include "Qelt/platform/clock.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/window.h"
#include "support/seams.h"
#include "tool/toolstartup.h"

class DataCopy {
 public:
  DataCopy() {
    static int made = 0;
    root_ = std::filesystem::temp_directory_path() /
            ("vantor-test-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    std::filesystem::copy(ZEVRA_DATA_DIR, Data(), std::filesystem::copy_options::recursive);
  }
  ~DataCopy() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  DataCopy(const DataCopy&) = delete;
  DataCopy& operator=(const DataCopy&) = delete;

  // The copied data folder; its parent is the copy's root.
  std::filesystem::path Data() const { return root_ / "data"; }
  std::filesystem::path Root() const { return root_; }
  std::filesystem::path operator/(const std::string& relative) const { return Data() / relative; }

  void Remove(const std::string& relative) const { std::filesystem::remove_all(Data() / relative); }
  std::string Read(const std::string& relative) const {
    std::ifstream in(Data() / relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void Write(const std::string& relative, const std::string& bytes) const {
    std::ofstream(Data() / relative, std::ios::binary | std::ios::trunc) << bytes;
  }
  // The file with its first occurrence of what replaced by with; fails the test when absent.
  void Replace(const std::string& relative, const std::string& what, const std::string& with) const {
    std::string text = Read(relative);
    const auto at = text.find(what);
    ASSERT_NE(at, std::string::npos) << relative << " holds no " << what;
    Write(relative, text.replace(at, what.size(), with));
  }

 private:
  std::filesystem::path root_;
};

class ToolTest : public testing::Test {
 protected:
  ToolTest() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(data.Data());
    SetPlatformClock(clock);
    SetWindowSystem(windows);
    Time::ResetForTests();
    TLogger::ResetForTests();
    InitModuleDevToolTypes();
  }
  ~ToolTest() override {
    GetDrawingLayer().CloseGraphics();
    SetPlatformClock(nullptr);
    SetWindowSystem(nullptr);
    std::filesystem::current_path(previous_);
  }

  std::string Log() const { return data.Read("log.app.txt"); }
  // How often the text stands in the log.
  int LogCount(const std::string& text) const {
    const std::string log = Log();
    int count = 0;
    for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size())) ++count;
    return count;
  }

  DataCopy data;
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  std::shared_ptr<RecordingWindowSystem> windows = std::make_shared<RecordingWindowSystem>();

 private:
  std::filesystem::path previous_;
};
