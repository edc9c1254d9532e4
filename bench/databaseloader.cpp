// The game database loader set against its baseline, libxml2's parse of the same files with a walk
// over every element and attribute (what any reader of the files must at least do), side by side:
// BM_LoadDatabase/ads:N/programmes:M next to BM_ParseAndWalkDatabase/ads:N/programmes:M. The
// databases are the data set's 60 ads, 16 copies of them (960 ads, each copy with ids of its own),
// and a generated database of 3,000 ads and 2,000 programmes (1,500 singles and 500 series of four
// episodes, each with three staff members) for the programme readers.
#include "game/content/databaseloader.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <map>
#include <string>
#include <vector>

#include "Qelt/core/logger.h"
#include "Qelt/platform/console.h"
#include "Qelt/platform/files.h"
#include "Qelt/platform/sharedstate.h"
#include "game/base/worldtime.h"
#include "game/broadcast/genredefinition.h"

namespace {

constexpr int kAds = 3000;
constexpr int kSingles = 1500;
constexpr int kSeries = 500;
constexpr int kEpisodes = 4;
constexpr int kPersons = 300;

std::string Header() {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<zvrdb>\n\t<version value=\"3\" />\n";
}

std::string PeopleFile() {
  std::string xml = Header() + "\t<insignificantpeople>\n";
  for (int i = 0; i < kPersons; ++i) {
    const std::string n = std::to_string(i);
    xml += "\t\t<person id=\"person-" + n + "\" first_name=\"First" + n + "\" last_name=\"Last" + n +
           "\" job=\"" + std::to_string(1 << (i % 3)) + "\" gender=\"" + std::to_string(1 + i % 2) +
           "\" country=\"de\" fictional=\"1\" />\n";
  }
  return xml + "\t</insignificantpeople>\n</zvrdb>\n";
}

std::string AdsFile() {
  std::string xml = Header() + "\t<allads>\n";
  for (int i = 0; i < kAds; ++i) {
    const std::string n = std::to_string(i);
    xml += "\t\t<ad id=\"ad-" + n + "\" created_by=\"bench\">\n\t\t\t<title><de>Werbung " + n +
           "</de><en>Ad " + n + "</en></title>\n\t\t\t<description><de>Text " + n + "</de><en>Text " + n +
           "</en></description>\n\t\t\t<data infomercial=\"1\" quality=\"" + std::to_string(10 + i % 80) +
           "\" repetitions=\"" + std::to_string(1 + i % 8) + "\" duration=\"" + std::to_string(3 + i % 5) +
           "\" profit=\"" + std::to_string(500 + i) + "\" penalty=\"" + std::to_string(800 + i) +
           "\" blocks=\"1\" fix_price=\"" + std::to_string(i % 2) +
           "\" />\n\t\t\t<availability year_range_from=\"1980\" year_range_to=\"2010\" />\n"
           "\t\t\t<conditions min_audience=\"" +
           std::to_string(1 + i % 9) + "\" min_image=\"" + std::to_string(i % 30) + "\" target_group=\"" +
           std::to_string(i % 4 == 0 ? 4 : 0) + "\" />\n\t\t</ad>\n";
  }
  return xml + "\t</allads>\n</zvrdb>\n";
}

// One programme element; episodes are written without data of their own beyond a title and staff.
std::string Programme(const std::string& id, int i, const std::string& type, const std::string& children) {
  std::string xml = "\t\t<programme id=\"" + id + "\"" + type + ">\n\t\t\t<title><de>Film " + id +
                    "</de><en>Film " + id + "</en></title>\n\t\t\t<description><en>About " + id +
                    "</en></description>\n\t\t\t<data country=\"US\" blocks=\"" + std::to_string(1 + i % 3) +
                    "\" maingenre=\"" + std::to_string(1 + i % 18) + "\" subgenre=\"" +
                    std::to_string(1 + i % 7) + "," + std::to_string(2 + i % 5) +
                    "\" price_mod=\"1.1\" year=\"" + std::to_string(1950 + i % 40) + "\" />\n\t\t\t<staff>\n";
  for (int k = 0; k < 3; ++k) {
    xml += "\t\t\t\t<member function=\"" + std::to_string(1 << k) + "\">person-" +
           std::to_string((i * 3 + k) % kPersons) + "</member>\n";
  }
  xml += "\t\t\t</staff>\n\t\t\t<ratings critics=\"" + std::to_string(i % 100) + "\" speed=\"" +
         std::to_string((i * 7) % 100) + "\" outcome=\"" + std::to_string((i * 13) % 100) + "\" />\n";
  if (!children.empty()) xml += "\t\t\t<children>\n" + children + "\t\t\t</children>\n";
  return xml + "\t\t</programme>\n";
}

std::string ProgrammesFile() {
  std::string xml = Header() + "\t<allprogrammes>\n";
  for (int i = 0; i < kSingles; ++i)
    xml += Programme("single-" + std::to_string(i), i, " licence_type=\"1\"", "");
  for (int i = 0; i < kSeries; ++i) {
    std::string episodes;
    for (int e = 0; e < kEpisodes; ++e) {
      episodes += Programme("series-" + std::to_string(i) + "-" + std::to_string(e), i + e, "", "");
    }
    xml += Programme("series-" + std::to_string(i), i, " licence_type=\"3\"", episodes);
  }
  return xml + "\t</allprogrammes>\n</zvrdb>\n";
}

using DatabaseFiles = std::vector<std::pair<String, std::string>>;

// The generated database: people, ads and programmes.
DatabaseFiles GeneratedDatabase() {
  return {{u"db/database_people.xml", PeopleFile()},
          {u"db/database_ads.xml", AdsFile()},
          {u"db/database_programmes.xml", ProgrammesFile()}};
}

// The data set's ads file with its ads copies times over, the ids of every copy after the first
// made its own ("ad-x" becomes "ad-x-2", ...); none without the data set.
DatabaseFiles DataSetAds(int copies) {
  std::string file;
  ReadFileBytes(FromUtf8(ZEVRA_DATA_DIR "/res/database/Default/database_ads.xml"), file);
  const std::size_t end = file.find("</allads>");
  if (file.find("<allads>") == std::string::npos || end == std::string::npos) return {};
  const std::size_t begin = file.find("<allads>") + std::string("<allads>").size();
  const std::string ads = file.substr(begin, end - begin);
  std::string all = ads;
  for (int copy = 2; copy <= copies; ++copy) {
    std::string renamed = ads;
    const std::string suffix = "-" + std::to_string(copy);
    for (std::size_t at = renamed.find(" id=\""); at != std::string::npos;
         at = renamed.find(" id=\"", at + 1)) {
      const std::size_t close = renamed.find('"', at + 5);
      renamed.insert(close, suffix);
    }
    all += renamed;
  }
  return {{u"db/database_ads.xml", file.substr(0, begin) + all + file.substr(end)}};
}

// The database of the benchmark's arguments: ads and programmes (0: the data set's ads, copied).
const DatabaseFiles& Database(const benchmark::State& state) {
  static std::map<std::pair<int64_t, int64_t>, DatabaseFiles> made;
  const auto key = std::pair{state.range(0), state.range(1)};
  auto found = made.find(key);
  if (found == made.end()) {
    DatabaseFiles files = key.second > 0 ? GeneratedDatabase() : DataSetAds(static_cast<int>(key.first / 60));
    found = made.emplace(key, std::move(files)).first;
  }
  return found->second;
}

// The items a database holds: ads, programmes and their episodes.
int64_t Items(const benchmark::State& state) {
  return state.range(0) + (state.range(1) > 0 ? kSingles + kSeries * (1 + kEpisodes) : 0);
}

// The loader's console lines (autocorrections) are not part of the measure.
class SilentConsole : public Console {
 public:
  void WriteLine(StringView) override {}
};

// A fresh game state: empty collections, no log output, genres defined, the clock in 1985.
void StartGame() {
  ResetSharedState();
  InitModuleDatabaseLoader();
  TLogger::ResetForTests();
  TLogger::setLogMode(0);
  TLogger::setPrintMode(0);
  GetWorldTime().SetTimeGone(GetWorldTime().MakeTime(1985, 5, 12, 0, 0));
  for (int32_t genre = 1; genre <= 18; ++genre) {
    auto definition = std::make_shared<TMovieGenreDefinition>();
    definition->InitBasic(genre, nullptr);
    GetMovieGenreDefinitionCollection().Set(genre, definition);
  }
}

}  // namespace

static void BM_LoadDatabase(benchmark::State& state) {
  const DatabaseFiles& database = Database(state);
  if (database.empty()) {
    state.SkipWithError("the data folder holds no ads file");
    return;
  }
  auto files = std::make_shared<MemoryFileSystem>();
  for (const auto& [path, bytes] : database) files->SetFile(path, bytes);
  SetFileSystem(files);
  SetConsole(std::make_shared<SilentConsole>());
  const int32_t singles = state.range(1) > 0 ? kSingles : 0;
  const int32_t series = state.range(1) > 0 ? kSeries : 0;
  for (auto _ : state) {
    state.PauseTiming();
    StartGame();
    auto loader = std::make_shared<TDatabaseLoader>();
    state.ResumeTiming();
    loader->LoadDir(u"db", 1);
    state.PauseTiming();
    if (loader->totalContractsCount != state.range(0) || loader->totalMoviesCount != singles ||
        loader->totalSeriesCount != series) {
      const std::string counts = std::to_string(loader->totalContractsCount) + " ads, " +
                                 std::to_string(loader->totalMoviesCount) + " movies, " +
                                 std::to_string(loader->totalSeriesCount) + " series";
      state.SkipWithError(("the database did not load completely: " + counts).c_str());
      break;
    }
    loader.reset();
    ResetSharedState();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * Items(state));
  SetConsole(nullptr);
  SetFileSystem(nullptr);
}

// Every element's name and every attribute's name and value, read in place.
std::size_t WalkAttributes(xmlNodePtr node) {
  std::size_t bytes = 0;
  for (; node; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    bytes += xmlStrlen(node->name);
    for (xmlAttrPtr attr = node->properties; attr; attr = attr->next) {
      bytes += xmlStrlen(attr->name);
      if (attr->children) bytes += xmlStrlen(attr->children->content);
    }
    bytes += WalkAttributes(node->children);
  }
  return bytes;
}

// The baseline: libxml2 parses the same files, the walk reads every attribute, the documents go.
static void BM_ParseAndWalkDatabase(benchmark::State& state) {
  const DatabaseFiles& files = Database(state);
  if (files.empty()) {
    state.SkipWithError("the data folder holds no ads file");
    return;
  }
  for (auto _ : state) {
    for (const auto& [path, bytes] : files) {
      xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                                    XML_PARSE_NONET | XML_PARSE_BIG_LINES);
      benchmark::DoNotOptimize(WalkAttributes(xmlDocGetRootElement(doc)));
      xmlFreeDoc(doc);
    }
  }
  state.SetItemsProcessed(state.iterations() * Items(state));
}

// Each database's load beside its baseline, so that the ratio reads off neighbouring lines.
#define DATABASE_PAIR(ads, programmes)  \
  BENCHMARK(BM_LoadDatabase)            \
      ->ArgNames({"ads", "programmes"}) \
      ->Args({ads, programmes})         \
      ->Unit(benchmark::kMicrosecond);  \
  BENCHMARK(BM_ParseAndWalkDatabase)    \
      ->ArgNames({"ads", "programmes"}) \
      ->Args({ads, programmes})         \
      ->Unit(benchmark::kMicrosecond)
DATABASE_PAIR(60, 0);
DATABASE_PAIR(960, 0);
DATABASE_PAIR(kAds, kSingles + kSeries);
