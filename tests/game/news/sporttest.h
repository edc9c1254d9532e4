// The fixture of the sports tests: the content fixture with the sports modules initialised, a
// record of the sports events and the country map the sports read their leagues from.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "Qelt/core/eventmanager.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "game/broadcast/stationmapcollection.h"
#include "game/content/contenttest.h"
#include "game/news/newsevents.h"
#include "game/news/newseventsporticehockey.h"
#include "game/news/newseventsportsoccer.h"
#include "game/news/sportkinds.h"

class SportTest : public GameContentTest {
 protected:
  SportTest() {
    InitModuleNewsEventSportCollection();
    InitModuleNewsEventSportSoccer();
    InitModuleNewsEventSportIceHockey();
  }

  // City names for generated clubs, as a map file gives them (no sports records).
  static void UseCityNames(StringView part1, StringView part2, StringView part3) {
    TStationMapCollection& maps = GetStationMapCollection();
    maps.cityNames = TData::Create();
    maps.cityNames->AddString(u"part1", String(part1));
    maps.cityNames->AddString(u"part2", String(part2));
    maps.cityNames->AddString(u"part3", String(part3));
  }
  static void UseCityNames() {
    UseCityNames(u"neu, alt, ober, nieder", u"burg, dorf, hausen, feld, bach, heim, stedt, furt",
                 u"am see, an der au, im tal");
  }

  // Loads tests/fixtures/news/sportsmap.xml (its pictures from the broadcasting fixtures) the way
  // the tool reads its map, with the sports block replaced when one is given.
  int LoadSportsMap(const char16_t* sports = nullptr) {
    InitModuleStationMapCollection();
    InitModuleRegistrySpriteLoader();
    for (const char* name :
         {"broadcast/tiny_density.png", "broadcast/tiny_sections.png", "news/sportsmap.xml"}) {
      std::ifstream file(std::filesystem::path(ZEVRA_FIXTURES) / name, std::ios::binary);
      std::ostringstream bytes;
      bytes << file.rdbuf();
      seams.files->SetFile(u"maps/" + FromUtf8(std::filesystem::path(name).filename().string()), bytes.str());
    }
    if (sports) {
      String text = FromUtf8(*seams.files->File(u"maps/sportsmap.xml"));
      const std::size_t from = text.find(u"<sports>"), to = text.find(u"</sports>") + 9;
      text.replace(from, to - from, sports);
      seams.files->SetFile(u"maps/sportsmap.xml", ToUtf8(text));
    }
    return GetStationMapCollection().LoadMapFromXML(u"sportsmap.xml", u"maps/");
  }

  // Records "trigger" or "trigger:part" of each of the league's events, in order.
  void RecordLeagueEvents() {
    for (StringView trigger : {SportLeagueEvent::kStartSeason, SportLeagueEvent::kFinishSeason,
                               SportLeagueEvent::kStartSeasonPart, SportLeagueEvent::kFinishSeasonPart,
                               SportLeagueEvent::kRunMatch, SportLeagueEvent::kFinishMatchGroup}) {
      EventManager().registerListenerFunction(trigger, [this](TEventBase& event) {
        String entry = event.getTrigger();
        if (!event.GetData()->Get(u"part").IsNull())
          entry += u":" + IntToText(event.GetData()->GetInt(u"part"));
        events.push_back(entry);
        return 1;
      });
    }
  }

  std::vector<String> events;
};
