// The country map of the broadcasting benchmarks, at the size of a real one: a generated 1000 x
// 1200 density picture (a brightness gradient with unpopulated stripes, 114 million people) cut
// into 16 sections of 250 x 300, read from memory as the tool reads its map file.
#pragma once

#include <memory>
#include <string>

#include "Qelt/core/logger.h"
#include "Qelt/core/random.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "Qelt/platform/files.h"
#include "Qelt/platform/pngcodec.h"
#include "game/broadcast/stationmapcollection.h"

namespace bench_map {

constexpr int kWidth = 1000, kHeight = 1200, kColumns = 4, kRows = 4;
constexpr int kSectionWidth = kWidth / kColumns, kSectionHeight = kHeight / kRows;

inline std::string Png(const TPixmap& pixmap) {
  std::string bytes;
  EncodePng(pixmap, bytes);
  return bytes;
}

inline std::string MapFile() {
  std::string sprites, states;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const std::string name = "s" + std::to_string(row) + "_" + std::to_string(column);
      const std::string x = std::to_string(column * kSectionWidth), y = std::to_string(row * kSectionHeight);
      sprites += "<sprite name=\"" + name + "\" x=\"" + x + "\" y=\"" + y + "\" w=\"" +
                 std::to_string(kSectionWidth) + "\" h=\"" + std::to_string(kSectionHeight) + "\" />";
      states += "<state name=\"" + name + "\" sprite=\"" + name + "\" x=\"" + x + "\" y=\"" + y + "\" />";
    }
  }
  return "<resources><spritepack name=\"sections\" url=\"sections.png\"><children>" + sprites +
         "</children></spritepack><stationmapdata><densitymap type=\"pixmap\" url=\"density.png\" />"
         "<surface type=\"pixmap\" url=\"density.png\" /><config name=\"Bench\" />"
         "<citynames part1=\"a\" part2=\"b\" part3=\"c\" /><states>" +
         states + "</states></stationmapdata></resources>";
}

// The files in memory and the modules ready; logging off so that it does not count.
inline void Setup() {
  static std::shared_ptr<MemoryFileSystem> files;
  if (!files) {
    InitModuleStationMapCollection();
    InitModuleRegistrySpriteLoader();
    files = std::make_shared<MemoryFileSystem>();
    auto density = TPixmap::Create(kWidth, kHeight, PF_RGBA8888);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const uint32_t brightness = 180 + (x * 7 + y * 3) % 76;
        density->WritePixel(x, y, (x / 37) % 9 == 0 ? 0u : 0xFF000000u | brightness << 16);
      }
    }
    auto sheet = TPixmap::Create(kWidth, kHeight, PF_RGBA8888);
    sheet->ClearPixels(0xFFFFFFFFu);
    files->SetFile(u"density.png", Png(*density));
    files->SetFile(u"sections.png", Png(*sheet));
    files->SetFile(u"map.xml", MapFile());
  }
  SetFileSystem(files);
  TLogger::setPrintMode(0);
  TLogger::setLogMode(0);
}

// A loaded map with 4 players of antennasEach active antennas at seeded random points.
inline void LoadWithAntennas(int antennasEach) {
  Setup();
  TStationMapCollection& maps = GetStationMapCollection();
  maps.LoadMapFromXML(u"map.xml", u"");
  SeedRand(11);
  for (int32_t player = 1; player <= 4; ++player) {
    const auto map = maps.GetMap(player, 1);
    map->Initialize();
    for (int i = 0; i < antennasEach; ++i) {
      auto station = map->GetTemporaryAntennaStation(static_cast<float>(RandRange(0, kWidth - 1)),
                                                     static_cast<float>(RandRange(0, kHeight - 1)));
      map->AddStation(station, 0);
    }
  }
  maps.Update();  // activates them and builds the coverage
}

}  // namespace bench_map
