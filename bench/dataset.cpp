// The bare cost of the tool's data set, the reference that the start-up is measured against: parse
// every XML file of the data folder, decode every PNG, rasterise the fonts at the sizes the skin
// and the widgets use, read the game database with the game's loader (into fresh collections) and
// compute the country's population from the density picture. Each part on its own, and all of them
// in one pass (BM_WholeDataSet).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Qelt/core/logger.h"
#include "Qelt/core/xmlhelper.h"
#include "Qelt/gfx/bitmapfont.h"
#include "Qelt/platform/pixmapfile.h"
#include "Qelt/platform/sharedstate.h"
#include "game/broadcast/stationmapsection.h"
#include "game/content/databaseloader.h"

namespace {

const std::string kData = ZEVRA_DATA_DIR;

// The files below the folder of the data folder with the ending, in name order.
std::vector<String> FilesEndingIn(const std::string& folder, const std::string& ending) {
  std::vector<String> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kData + "/" + folder, error)) {
    if (entry.is_regular_file() && entry.path().extension() == ending)
      files.push_back(FromUtf8(entry.path().string()));
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The faces and sizes of config/fonts.xml and those the data sheets derive from them.
struct FontUse {
  const char* file;
  int size;
  int style;
};
constexpr FontUse kFonts[] = {{"DejaVuSans.ttf", 10, 0},
                              {"DejaVuSansCondensed.ttf", 11, 0},
                              {"DejaVuSansCondensed.ttf", 12, 0},
                              {"DejaVuSansCondensed-Bold.ttf", 12, FONT_BOLD},
                              {"DejaVuSansCondensed-Bold.ttf", 13, FONT_BOLD},
                              {"DejaVuSansCondensed-Oblique.ttf", 12, FONT_ITALIC},
                              {"DejaVuSansCondensed.ttf", 12, 0},
                              {"DejaVuSansCondensed-Bold.ttf", 12, FONT_BOLD}};

int64_t ParseXml(const std::vector<String>& files) {
  int64_t elements = 0;
  for (const String& file : files) {
    const auto xml = TXmlHelper::Create(file);
    if (xml && xml->xmlDoc)
      elements += static_cast<int64_t>(TXmlHelper::GetNodeChildElements(xml->GetRootNode()).size());
  }
  return elements;
}

int64_t DecodePngs(const std::vector<String>& files) {
  int64_t pixels = 0;
  for (const String& file : files) {
    if (const PixmapPtr pixmap = LoadPixmap(file)) pixels += int64_t{pixmap->Width()} * pixmap->Height();
  }
  return pixels;
}

int RasteriseFonts() {
  int fonts = 0;
  for (const FontUse& use : kFonts) {
    const auto font = TBitmapFont::Create(u"bench", FromUtf8(kData + "/res/fonts/" + use.file), use.size,
                                          use.style | FONT_SMOOTH);
    fonts += font ? 1 : 0;
  }
  return fonts;
}

// The head count of the density picture, pixel by pixel as the population model counts it.
int64_t Population(const TPixmap& density) {
  int64_t population = 0;
  for (int y = 0; y < density.Height(); ++y) {
    for (int x = 0; x < density.Width(); ++x) {
      const uint32_t argb = density.ReadPixel(x, y);
      if (argb >> 24) population += TStationMapSection::GetPopulationForBrightness((argb >> 16) & 0xFF);
    }
  }
  return population;
}

PixmapPtr Density() { return LoadPixmap(FromUtf8(kData + "/res/maps/germany/density.png")); }

// The database folder read by the game's loader into fresh collections.
int32_t ReadDatabase() {
  ResetSharedState();
  TDatabaseLoader loader;
  loader.LoadDir(FromUtf8(kData + "/res/database/Default"), 0);
  return loader.totalContractsCount;
}

void Setup() {
  InitModuleDatabaseLoader();
  InitModuleXmlHelper();
  InitModuleBitmapFont();
  InitModuleStationMapSection();
  TLogger::ResetForTests();
}

void BM_ParseEveryXmlFile(benchmark::State& state) {
  Setup();
  const auto files = FilesEndingIn("", ".xml");
  for (auto _ : state) benchmark::DoNotOptimize(ParseXml(files));
  state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(BM_ParseEveryXmlFile)->Unit(benchmark::kMillisecond);

void BM_DecodeEveryPng(benchmark::State& state) {
  Setup();
  const auto files = FilesEndingIn("res", ".png");
  int64_t pixels = 0;
  for (auto _ : state) benchmark::DoNotOptimize(pixels = DecodePngs(files));
  state.counters["files"] = static_cast<double>(files.size());
  state.counters["megapixels"] = static_cast<double>(pixels) / 1e6;
}
BENCHMARK(BM_DecodeEveryPng)->Unit(benchmark::kMillisecond);

void BM_RasteriseTheFonts(benchmark::State& state) {
  Setup();
  for (auto _ : state) benchmark::DoNotOptimize(RasteriseFonts());
  state.counters["fonts"] = static_cast<double>(std::size(kFonts));
}
BENCHMARK(BM_RasteriseTheFonts)->Unit(benchmark::kMillisecond);

void BM_ReadTheDatabase(benchmark::State& state) {
  Setup();
  int32_t ads = 0;
  for (auto _ : state) benchmark::DoNotOptimize(ads = ReadDatabase());
  state.counters["ads"] = ads;
}
BENCHMARK(BM_ReadTheDatabase)->Unit(benchmark::kMillisecond);

void BM_ComputeThePopulation(benchmark::State& state) {
  Setup();
  const PixmapPtr density = Density();
  for (auto _ : state) benchmark::DoNotOptimize(Population(*density));
}
BENCHMARK(BM_ComputeThePopulation)->Unit(benchmark::kMillisecond);

void BM_WholeDataSet(benchmark::State& state) {
  Setup();
  const auto xml = FilesEndingIn("", ".xml");
  const auto png = FilesEndingIn("res", ".png");
  for (auto _ : state) {
    benchmark::DoNotOptimize(ParseXml(xml));
    benchmark::DoNotOptimize(DecodePngs(png));
    benchmark::DoNotOptimize(RasteriseFonts());
    benchmark::DoNotOptimize(ReadDatabase());
    benchmark::DoNotOptimize(Population(*Density()));
  }
}
BENCHMARK(BM_WholeDataSet)->Unit(benchmark::kMillisecond);

}  // namespace
