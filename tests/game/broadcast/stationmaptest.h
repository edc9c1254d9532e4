// The fixture of the country-map tests: the broadcasting fixture with the map fixtures of
// tests/fixtures/broadcast/ (written by tools/gen_mapfixtures.py) copied into the memory file
// system under "maps/", the game clock on a working day, and helpers for loading maps, placing
// antennas and recording events.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Qelt/core/registryloader.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "broadcasttest.h"
#include "game/broadcast/station.h"
#include "game/broadcast/stationmap.h"
#include "game/broadcast/stationmapcollection.h"

class StationMapTest : public BroadcastTest {
 protected:
  StationMapTest() {
    InitModuleStationMapCollection();
    InitModuleRegistrySpriteLoader();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(ZEVRA_FIXTURES "/broadcast", error)) {
      std::ifstream file(entry.path(), std::ios::binary);
      std::ostringstream bytes;
      bytes << file.rdbuf();
      seams.files->SetFile(u"maps/" + FromUtf8(entry.path().filename().string()), bytes.str());
    }
    GetWorldTime().SetTimeGone(GetWorldTime().MakeTime(1985, 2, 10, 0, 0));
  }

  static TStationMapCollection& Maps() { return GetStationMapCollection(); }

  // Loads a map fixture (or a file written into maps/) the way the tool does.
  static int Load(StringView file) { return Maps().LoadMapFromXML(String(file), u"maps/"); }

  // The fixture's text, for variants written back under another name.
  String FixtureText(StringView file) const {
    const std::string* bytes = seams.files->File(u"maps/" + String(file));
    return bytes ? FromUtf8(*bytes) : String();
  }
  void WriteMapFile(StringView file, StringView text) {
    seams.files->SetFile(u"maps/" + String(file), ToUtf8(text));
  }

  // An antenna of the player's map at the point, added without payment; active after an Update.
  static StationPtr AddAntenna(int32_t player, float x, float y) {
    const auto map = GetStationMap(player, 1);
    auto station = map->GetTemporaryAntennaStation(x, y);
    map->AddStation(station, 0);
    return station;
  }

  // Records the triggers (in lower case) of the given events, with the sender's owner where it has one.
  struct EventLog {
    std::vector<String> entries;
    void Listen(std::initializer_list<StringView> triggers) {
      for (const StringView trigger : triggers) {
        EventManager().registerListenerFunction(trigger, [this](TEventBase& event) {
          String entry = event.getTrigger();
          if (const auto owned = event.GetSender().As<TOwnedGameObject>())
            entry += u"@" + IntToText(owned->owner);
          if (const auto data = event.GetData(); data && data->Has(u"reach")) {
            entry += u" reach=" + IntToText(data->GetInt(u"reach")) + u" before=" +
                     IntToText(data->GetInt(u"reachBefore"));
          }
          entries.push_back(entry);
          return 0;
        });
      }
    }
  };
};
