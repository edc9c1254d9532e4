/*
 * Loads picture files into the registry as images or pixmaps, driven by configuration elements.
 * GetConfigFromXML turns an element into a record, including the records of its scripts;
 * LoadFromConfig reads the file that record names, tints it if a full colour is given, stores the
 * result and, for an image, runs the scripts that register tinted copies. RecordArray and
 * RecordsOf carry the script records into and out of the main record. CreateDefaultResource builds
 * the fallback picture that GetImageFromRegistry and GetPixmapFromRegistry can return for a
 * missing name.
 */
#include "Qelt/gfx/registryimageloader.h"

#include "Qelt/core/logger.h"
#include "Qelt/gfx/imagehelper.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/pixmapfile.h"
#include "Qelt/platform/typebuilder.h"

namespace {

String Quoted(StringView text) { return u"\"" + String(text) + u"\""; }

// A full colour: r, g and b present and not negative.
bool HasFullColor(const TData& record) {
  // The default of -1 makes a missing channel fail the same test as a negative one, while 0, 0, 0
  // passes as black.
  return record.GetInt(u"r", -1) >= 0 && record.GetInt(u"g", -1) >= 0 && record.GetInt(u"b", -1) >= 0;
}

}  // namespace

void TRegistryImageLoader::Init() {
  name = u"Image";
  resourceNames = u"image|pixmap";
  if (!registered) Register();
}

std::shared_ptr<TData> TRegistryImageLoader::GetConfigFromXML(TRegistryLoader& reader, const XmlNode& node) {
  const String url = TXmlHelper::FindValue(node, u"url");
  if (url.empty()) {
    TLogger::Log(u"TRegistryImageLoader.LoadFromXML",
                 u"Node " + Quoted(u"<" + (node ? node->Name() : String()) + u">") +
                     u" contained no or empty url field. Skipped.",
                 LOG_WARNING);
    return nullptr;
  }
  auto data = TData::Create();
  const String uri = reader.GetUri(url);
  data->AddString(u"url", uri);
  String resourceName =
      TXmlHelper::HasValue(node, u"name") ? TXmlHelper::FindValue(node, u"name") : node->Name();
  // An "image" element without a name would be called "image" like its siblings, so the resolved
  // url becomes its name instead.
  if (resourceName.empty() || ToUpperText(resourceName) == u"IMAGE") resourceName = uri;
  data->AddString(u"name", resourceName);
  data->AddNumber(u"flags", GetImageFlags(node));
  TXmlHelper::LoadValuesToData(
      node, data, {u"img", u"frames|f", u"frameW|cellwidth|cw", u"frameH|cellheight|ch", u"r", u"g", u"b"});
  const auto scripts = LoadScriptsDataFromXML(node);
  if (!scripts.empty()) data->Add(u"scriptsData", RecordArray(scripts));
  return data;
}

String TRegistryImageLoader::GetNameFromConfig(const std::shared_ptr<TData>& config) {
  return config ? config->GetString(u"name", u"unknown image") : String(u"unknown image");
}

ObjectPtr TRegistryImageLoader::LoadFromConfig(const std::shared_ptr<TData>& config, const String& kind) {
  if (!config) return nullptr;
  constexpr char16_t kFunction[] = u"TRegistryImageLoader.LoadFromConfig()";
  const String url = config->GetString(u"url");
  PixmapPtr pixmap = LoadPixmap(url);
  if (!pixmap) {
    TLogger::Log(kFunction, u"File " + Quoted(url) + u" is missing or corrupt.", LOG_ERROR);
    return nullptr;
  }
  // The tint is applied to the pixmap before the kinds part ways, so it reaches a stored pixmap
  // and an image alike.
  if (HasFullColor(*config)) {
    const TColor tint(config->GetInt(u"r"), config->GetInt(u"g"), config->GetInt(u"b"), 1.0f);
    pixmap = ColorizePixmap(pixmap, tint, 0);
  }
  const String resourceName = GetNameFromConfig(config);
  // A pixmap is stored as it is: the "flags" value and the scripts have an effect only on the kind
  // "image", compared in any case.
  if (ToLowerText(kind) != u"image") {
    GetRegistry()->Set(resourceName, pixmap);
    return pixmap;
  }
  ImagePtr image = LoadImage(*pixmap, config->GetInt(u"flags", 0));
  if (!image) {
    TLogger::Log(kFunction, u"File " + Quoted(url) + u" could not be loaded as image.", LOG_ERROR);
    return nullptr;
  }
  // The image is stored only after it has loaded, so a failure above sets no registry entry. The
  // scripts receive the image itself and need no lookup; their result does not affect the load.
  GetRegistry()->Set(resourceName, image);
  LoadScriptResults(config, image);
  return image;
}

PixmapPtr TRegistryImageLoader::CreateDefaultPixmap() {
  auto pixmap = TPixmap::Create(32, 32, PF_RGBA8888);
  constexpr uint32_t kMarker = 0xFF000000u, kRed = 0xFFFF0000u, kWhite = 0xFFFFFFFFu;
  // Seven marker pixels, 12 to 18, in the middle of each side of the one-pixel border.
  for (int i = 12; i <= 18; ++i) {
    pixmap->WritePixel(i, 0, kMarker);
    pixmap->WritePixel(i, 31, kMarker);
    pixmap->WritePixel(0, i, kMarker);
    pixmap->WritePixel(31, i, kMarker);
  }
  // A 3 x 3 grid of 10 x 10 cells inside the markers: red corners, white edges and centre.
  for (int y = 1; y <= 30; ++y) {
    for (int x = 1; x <= 30; ++x) {
      // Columns 1-10 and 21-30 are the outer cells and 11-20 the middle one, rows likewise. Pixel
      // (5, 25) is in an outer column and an outer row and turns red; (5, 15) is in a middle row
      // and turns white.
      const bool cornerX = x <= 10 || x >= 21, cornerY = y <= 10 || y >= 21;
      pixmap->WritePixel(x, y, cornerX && cornerY ? kRed : kWhite);
    }
  }
  return pixmap;
}

void TRegistryImageLoader::CreateDefaultResource() {
  // Once per registry: a registry reset for tests gets its defaults again.
  auto registry = GetRegistry();
  if (_createdDefaults && !registry->GetDefault(u"image").IsNull()) return;
  PixmapPtr pixmap = CreateDefaultPixmap();
  registry->SetDefault(u"pixmap", pixmap);
  registry->SetDefault(u"image", LoadImage(*pixmap, DYNAMICIMAGE | FILTEREDIMAGE));
  _createdDefaults = 1;
}

int TRegistryImageLoader::GetImageFlags(const XmlNode& node) {
  const String value = TXmlHelper::FindValue(node, u"flags");
  int flags = 0;
  if (value.empty()) return flags;
  for (const String& part : SplitText(value, u',')) {
    const String word = ToUpperText(TrimText(part));
    // The bits are joined with OR, so a repeated word counts once: "FILTEREDIMAGE, dynamicimage"
    // gives 2 | 8 = 10.
    if (word == u"MASKEDIMAGE") flags |= MASKEDIMAGE;
    if (word == u"DYNAMICIMAGE") flags |= DYNAMICIMAGE;
    if (word == u"FILTEREDIMAGE") flags |= FILTEREDIMAGE;
  }
  return flags;
}

std::vector<DataPtr> TRegistryImageLoader::LoadScriptsDataFromXML(const XmlNode& node) {
  static const NameList kScriptKeys = {
      u"do",         u"src", u"dest", u"r",      u"g",         u"b",          u"x",
      u"y",          u"w",   u"h",    u"frames", u"offsetTop", u"offsetLeft", u"offsetBottom",
      u"offsetRight"};
  std::vector<DataPtr> scripts;
  for (const XmlNode& child : TXmlHelper::GetNodeChildElements(TXmlHelper::FindChild(node, u"scripts"))) {
    auto script = TXmlHelper::LoadValuesToData(child, TData::Create(), kScriptKeys);
    // The colour is required whatever the script's "do" says, so a script without r, g and b never
    // gets into the record.
    if (HasFullColor(*script)) scripts.push_back(std::move(script));
  }
  return scripts;
}

int TRegistryImageLoader::LoadScriptResults(const std::shared_ptr<TData>& data, const ObjectPtr& resource) {
  if (!data) return 0;
  const auto scripts = RecordsOf(data->Get(u"scriptsData"));
  // Each script goes through the virtual RunScript, so a derived loader's own actions run here
  // too. Their return values are dropped; the result tells only whether there were scripts.
  for (const DataPtr& script : scripts) RunScript(script, resource);
  return scripts.empty() ? 0 : 1;
}

int TRegistryImageLoader::RunScript(const std::shared_ptr<TData>& script, const ObjectPtr& resource) {
  return RunScriptData(script, resource);
}

int TRegistryImageLoader::RunScriptData(const std::shared_ptr<TData>& script, const ObjectPtr& resource) {
  if (!script || ToUpperText(script->GetString(u"do")) != u"COLORIZECOPY") return 0;
  const String dest = ToLowerText(script->GetString(u"dest"));
  // A resource that is not a TImage, such as a pixmap, gives null here and the script registers
  // nothing.
  auto image = std::dynamic_pointer_cast<TImage>(resource);
  if (dest.empty() || !image) return 0;
  const TColor tint(script->GetInt(u"r"), script->GetInt(u"g"), script->GetInt(u"b"), 1.0f);
  GetRegistry()->Set(dest, ColorizeImage(image, tint, 0, 0, 0, 0, 0, 0));
  return 0;
}

std::vector<DataPtr> TRegistryImageLoader::RecordsOf(const Value& value) {
  std::vector<DataPtr> records;
  auto array = value.As<TArray>();
  // An array of another element kind is turned away before its items are read as Value. Items that
  // are not records are skipped below, so the result can be shorter than the array.
  if (!array || array->ElementKind() != TArray::Kind::kObject) return records;
  for (const Value& item : array->Items<Value>()) {
    if (auto record = item.As<TData>()) records.push_back(std::move(record));
  }
  return records;
}

Value TRegistryImageLoader::RecordArray(const std::vector<DataPtr>& records) {
  return ValueForm<std::vector<DataPtr>>::To(records);
}

ImagePtr GetImageFromRegistry(StringView name, const Value& defaultValue) {
  // The kind text is the key under which CreateDefaultResource sets the default, so the two must
  // stay the same.
  return GetRegistry()->Get(name, defaultValue, u"image").As<TImage>();
}

PixmapPtr GetPixmapFromRegistry(StringView name, const Value& defaultValue) {
  return GetRegistry()->Get(name, defaultValue, u"pixmap").As<TPixmap>();
}

void InitModuleRegistryImageLoader() {
  ZEVRA_INIT_ONCE();
  InitModuleRegistry();
  InitModuleImageHelper();
  InitModuleDrawingLayer();
  InitModuleLogger();
  RegisterType<TRegistryImageLoader>()
      .Field(u"_createdDefaults", &TRegistryImageLoader::_createdDefaults)
      .Method(u"Init", &TRegistryImageLoader::Init)
      .Method(u"GetNameFromConfig", &TRegistryImageLoader::GetNameFromConfig)
      .Method(u"LoadFromConfig", &TRegistryImageLoader::LoadFromConfig)
      .Method(u"CreateDefaultResource", &TRegistryImageLoader::CreateDefaultResource)
      .Method(u"LoadScriptResults", &TRegistryImageLoader::LoadScriptResults)
      .Function(u"RunScriptData", &TRegistryImageLoader::RunScriptData);
  std::make_shared<TRegistryImageLoader>()->Init();
}
