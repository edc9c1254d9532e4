// The fixture of the database loader's tests: the content fixture with the loader's modules, the
// database fixture folders copied into the in-memory file system, and the log lines read back from
// the console seam.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>

#include "contenttest.h"
#include "game/base/gamerules.h"
#include "game/content/databaseloader.h"

// A task kind of the tests' own: it takes any data.
class TDatabaseTestTask : public TAchievementTask {
  ZEVRA_TYPE(TDatabaseTestTask, TAchievementTask)

  std::shared_ptr<TData> initData;

  std::shared_ptr<TAchievementBaseType> CreateNewInstance() const override {
    return std::make_shared<TDatabaseTestTask>();
  }
  std::shared_ptr<TAchievementBaseType> Init(const ObjectPtr& data) override {
    initData = std::dynamic_pointer_cast<TData>(data);
    return Self<TAchievementBaseType>();
  }
};

class DatabaseLoaderTest : public GameContentTest {
 protected:
  DatabaseLoaderTest() {
    InitModuleDatabaseLoader();
    loader = std::make_shared<TDatabaseLoader>();
  }

  // Copies tests/fixtures/database/<folder> (with its sub-folders) into the in-memory file system
  // under "database/<folder>" and returns that path.
  String UseFixture(const std::string& folder) {
    const std::filesystem::path root = std::filesystem::path(ToUtf8(FixturePath("database"))) / folder;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      const std::string relative = std::filesystem::relative(entry.path(), root).generic_string();
      seams.files->SetFile(FromUtf8("database/" + folder + "/" + relative), bytes.str());
    }
    return FromUtf8("database/" + folder);
  }

  // A file of the test's own in the in-memory file system.
  String UseFile(const std::string& path, const std::string& text) {
    seams.files->SetFile(FromUtf8(path), text);
    return FromUtf8(path);
  }

  // The log (and console) lines that hold every one of the texts.
  std::vector<String> Lines(std::initializer_list<StringView> texts) const {
    std::vector<String> lines;
    for (const String& line : seams.console->lines) {
      bool all = true;
      for (StringView text : texts) all = all && line.find(text) != String::npos;
      if (all) lines.push_back(line);
    }
    return lines;
  }
  // Every console line, for failure messages.
  std::string Dump() const {
    std::string text;
    for (const String& line : seams.console->lines) text += ToUtf8(line) + "\n";
    return text;
  }
  std::size_t Count(std::initializer_list<StringView> texts) const { return Lines(texts).size(); }

  // Made after the modules; a test that changes devConfig makes a new one.
  std::shared_ptr<TDatabaseLoader> loader;
};
