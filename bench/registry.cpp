// Reading a resource file of 300 sprite-like elements (BM_ResourceFile300Sprites) set against its
// baseline, libxml2's own parse and free of the same bytes (BM_ResourceFile300Sprites_Baseline), and
// registry lookups by name as widgets make them on every draw (set against a hash lookup of a key
// upper-cased beforehand).
#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <unordered_map>

#include "Qelt/core/registryloader.h"
#include "Qelt/platform/files.h"

namespace {

// Reads each element's values the way the sprite loaders do and stores the record.
class TBenchSpriteLoader : public TRegistryBaseLoader {
  ZEVRA_TYPE(TBenchSpriteLoader, TRegistryBaseLoader)

  void Init() override {
    name = u"BenchSprite";
    resourceNames = u"sprite";
    if (!registered) Register();
  }
  std::shared_ptr<TData> GetConfigFromXML(TRegistryLoader&, const XmlNode& node) override {
    static const NameList kFields = {u"name",     u"x",          u"y",         u"w",         u"h",
                                     u"frames|f", u"offsetLeft", u"offsetTop", u"ninepatch", u"rotated"};
    return TXmlHelper::LoadValuesToData(node, nullptr, kFields);
  }
  String GetNameFromConfig(const std::shared_ptr<TData>& config) override {
    return config->GetString(u"name");
  }
  ObjectPtr LoadFromConfig(const std::shared_ptr<TData>& config, const String&) override {
    GetRegistry()->Set(config->GetString(u"name"), config);
    return config;
  }
};

std::string SpriteFile(int count) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<resources>\n";
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    xml += "\t<sprite name=\"gfx_gui_sprite_" + n + "\" x=\"" + std::to_string(i % 20 * 32) + "\" y=\"" +
           std::to_string(i / 20 * 32) + "\" w=\"32\" h=\"32\" ninepatch=\"" + (i % 7 ? "0" : "1") +
           "\">\n\t\t<data frames=\"" + std::to_string(1 + i % 4) +
           "\" offsetLeft=\"2\" offsetTop=\"1\"/>\n"
           "\t</sprite>\n";
  }
  return xml + "</resources>\n";
}

void Setup() {
  InitModuleRegistry();
  static bool loaderMade = false;
  if (!loaderMade) {
    std::make_shared<TBenchSpriteLoader>()->Init();
    loaderMade = true;
  }
}

// Names as widgets spell them, not as the file does.
std::vector<String> MixedCaseNames(int count) {
  std::vector<String> names;
  for (int i = 0; i < count; ++i) names.push_back(u"GFX_gui_Sprite_" + IntToText(i));
  return names;
}

}  // namespace

static void BM_ResourceFile300Sprites(benchmark::State& state) {
  Setup();
  auto files = std::make_shared<MemoryFileSystem>();
  files->SetFile(u"sprites.xml", SpriteFile(300));
  SetFileSystem(files);
  for (auto _ : state) {
    GetRegistry()->Init();
    TRegistryLoader reader;
    benchmark::DoNotOptimize(reader.LoadFromXML(u"sprites.xml", 1));
  }
  state.SetItemsProcessed(state.iterations() * 300);
  SetFileSystem(nullptr);
}
BENCHMARK(BM_ResourceFile300Sprites)->Unit(benchmark::kMicrosecond);

// The baseline: parsing the same bytes with libxml2 and freeing the document.
static void BM_ResourceFile300Sprites_Baseline(benchmark::State& state) {
  Setup();
  const std::string xml = SpriteFile(300);
  for (auto _ : state) {
    xmlDocPtr doc =
        xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
    benchmark::DoNotOptimize(doc);
    xmlFreeDoc(doc);
  }
  state.SetItemsProcessed(state.iterations() * 300);
}
BENCHMARK(BM_ResourceFile300Sprites_Baseline)->Unit(benchmark::kMicrosecond);

static void BM_RegistryGetByName(benchmark::State& state) {
  Setup();
  const auto registry = GetRegistry();
  for (int i = 0; i < 300; ++i) registry->Set(u"gfx_gui_sprite_" + IntToText(i), TData::Create());
  const std::vector<String> names = MixedCaseNames(300);
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(registry->Get(names[next], Value(), u"sprite"));
    next = next + 1 == names.size() ? 0 : next + 1;
  }
}
BENCHMARK(BM_RegistryGetByName);

// The reference of the lookup: one hash lookup of a key upper-cased beforehand.
static void BM_HashLookupOfPreCasedKey(benchmark::State& state) {
  std::unordered_map<String, Value> map;
  for (int i = 0; i < 300; ++i) map[u"GFX_GUI_SPRITE_" + IntToText(i)] = Value(TData::Create());
  std::vector<String> keys;
  for (const String& name : MixedCaseNames(300)) keys.push_back(ToUpperText(name));
  std::size_t next = 0;
  for (auto _ : state) {
    const auto it = map.find(keys[next]);
    benchmark::DoNotOptimize(it == map.end() ? Value() : it->second);
    next = next + 1 == keys.size() ? 0 : next + 1;
  }
}
BENCHMARK(BM_HashLookupOfPreCasedKey);

// One hash lookup of a key lower-cased beforehand plus one case mapping of the name.
static void BM_HashLookupWithCaseMapping(benchmark::State& state) {
  std::unordered_map<String, Value> map;
  for (int i = 0; i < 300; ++i) map[u"gfx_gui_sprite_" + IntToText(i)] = Value(TData::Create());
  const std::vector<String> names = MixedCaseNames(300);
  std::size_t next = 0;
  for (auto _ : state) {
    const auto it = map.find(ToLowerText(names[next]));
    benchmark::DoNotOptimize(it == map.end() ? Value() : it->second);
    next = next + 1 == names.size() ? 0 : next + 1;
  }
}
BENCHMARK(BM_HashLookupWithCaseMapping);
