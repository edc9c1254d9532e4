// The fixture of the data set's tests: the real data folder of the source tree, read as the tool
// reads it at start-up (the configuration files in their order, the country map, the languages),
// with the log's complaints and the console's lines at hand.
#pragma once

#include <vector>

#include "Qelt/core/localization.h"
#include "Qelt/core/logger.h"
#include "Qelt/core/registry.h"
#include "Qelt/core/registryloader.h"
#include "Qelt/gfx/registrybitmapfontloader.h"
#include "Qelt/gfx/registryimageloader.h"
#include "Qelt/gfx/registryspriteentityloader.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "game/base/gamebasetest.h"
#include "game/broadcast/genredefinition.h"
#include "game/broadcast/stationmapcollection.h"
#include "game/ingame/datasheetskin.h"
#include "game/ingame/gameregistryloaders.h"
#include "game/ingame/gamescreen.h"
#include "support/logcomplaints.h"

class DataSetTest : public GameBaseTest {
 protected:
  DataSetTest() {
    InitModuleRegistrySpriteLoader();
    InitModuleRegistrySpriteEntityLoader();
    InitModuleRegistryImageLoader();
    InitModuleRegistryBitmapFontLoader();
    InitModuleLocalization();
    InitModuleGameRegistryLoaders();
    InitModuleGameScreen();
    InitModuleDatasheetSkin();
    InitModuleGenreDefinition();
    InitModuleStationMapCollection();
    SetFileSystem(nullptr);  // the real files
    TLogger::ResetForTests();
    reader->SetBaseURI(base);
  }

  // The configuration in the tool's order; the GUI sprites are loaded at once here, where the tool
  // loads them one per frame.
  void LoadConfiguration() {
    for (const auto& [file, force] :
         {std::pair{u"config/startup.xml", 1}, {u"config/programmedatamods.xml", 1}}) {
      EXPECT_EQ(reader->LoadFromXML(file, force), 1) << ToUtf8(file);
    }
    GetMovieGenreDefinitionCollection().Initialize();
    for (const char16_t* file : {u"config/screen_elements.xml", u"config/gfx.xml", u"config/gui.xml",
                                 u"config/rooms.xml", u"config/fonts.xml"}) {
      EXPECT_EQ(reader->LoadFromXML(file, 1), 1) << ToUtf8(file);
    }
  }

  void LoadMap() {
    EXPECT_EQ(GetStationMapCollection().LoadMapFromXML(u"res/maps/germany/germany.xml", base), 1);
  }

  void LoadLanguages() {
    TLocalization::LoadLanguageFiles(base + u"res/lang/lang_*.txt");
    TLocalization::SetFallbackLanguage(u"en");
    TLocalization::SetCurrentLanguage(u"de");
  }

  // The console lines that hold the text.
  std::vector<String> ConsoleLinesWith(StringView text) const {
    std::vector<String> lines;
    for (const String& line : seams.console->lines) {
      if (line.find(text) != String::npos) lines.push_back(line);
    }
    return lines;
  }

  const String base = FromUtf8(ZEVRA_DATA_DIR "/");
  std::shared_ptr<TRegistryLoader> reader = std::make_shared<TRegistryLoader>();
};
