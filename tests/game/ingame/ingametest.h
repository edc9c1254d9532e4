// The fixture of the in-game layer's tests: the game foundation's fixture with the in-game modules
// initialised, resource files read from tests/fixtures/ingame through the in-memory file system,
// and a description of registry values for tables of expected results.
#pragma once

#include <memory>
#include <vector>

#include "Qelt/core/fixturefiles.h"
#include "Qelt/core/registryloader.h"
#include "game/base/gamebasetest.h"
#include "game/ingame/datasheetskin.h"
#include "game/ingame/gameregistryloaders.h"

class InGameTest : public GameBaseTest {
 protected:
  InGameTest() {
    InitModuleGameRegistryLoaders();
    InitModuleDatasheetSkin();
  }

  // Reads the fixture "ingame/<file>" as a resource file; force loads its deferred resources too.
  int LoadFixture(const char* file, int force = 1) {
    const std::string path = std::string("ingame/") + file;
    CopyFixture(*seams.files, path.c_str());
    return Reader().LoadFromXML(FromUtf8(path), force);
  }

  // The console lines that hold the text.
  std::vector<String> ConsoleLinesWith(StringView text) const {
    std::vector<String> lines;
    for (const String& line : seams.console->lines) {
      if (line.find(text) != String::npos) lines.push_back(line);
    }
    return lines;
  }

  // The test's reader, made on first use: the first reader of a test makes the registry's defaults.
  TRegistryLoader& Reader() {
    if (!reader) reader = std::make_shared<TRegistryLoader>();
    return *reader;
  }

  std::shared_ptr<TRegistryLoader> reader;
};
