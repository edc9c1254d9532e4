/*
 * Turns XML resource files into registry entries. A reader opens a file, walks its elements and
 * picks a loader for each from a table shared by all readers; the resource is then loaded on the
 * spot or handed to the deferred queue. An included file is read by a new reader inside the load
 * of its "file" element, so reads nest, and the shared set of files being read stops cycles and
 * excessive depth. Loaders have to be in the table before the first reader is constructed, because
 * that constructor creates the defaults.
 */
#include "Qelt/core/registryloader.h"

#include <algorithm>
#include <map>
#include <set>

#include "Qelt/core/coreevents.h"
#include "Qelt/core/logger.h"
#include "Qelt/core/registryqueue.h"
#include "Qelt/platform/files.h"

namespace {

// One state for all readers and loaders. The map's std::less<> lets a kind be found by view,
// without making a String.
struct LoaderState {
  // Upper-case kind -> loader.
  std::map<String, RegistryLoaderPtr, std::less<>> resourceLoaders;
  int loadersConstructed = 0;
  bool defaultsCreated = false;
  // The resource files being read, by resolved path, so that a file including itself is read once.
  std::set<String> reading;
};

// Built on first use, so a loader constructed during static initialisation already finds it ready.
LoaderState& State() {
  static LoaderState state;
  return state;
}

// Marks a file as being read for the lifetime of the guard; entered is false when it already was.
class ReadingGuard {
 public:
  explicit ReadingGuard(const String& uri) {
    const String canonical = GetFileSystem().CanonicalPath(uri);
    // The canonical path makes two spellings of one file share a key; when there is none, the uri
    // as given has to do.
    key_ = canonical.empty() ? uri : canonical;
    entered_ = State().reading.insert(key_).second;
  }
  ~ReadingGuard() {
    // Only the guard that made the entry removes it. If a refused inner guard erased it, the outer
    // file would no longer be marked and could be included again while still being read.
    if (entered_) State().reading.erase(key_);
  }
  // A copy would erase the key while the first guard still needs it.
  ReadingGuard(const ReadingGuard&) = delete;
  ReadingGuard& operator=(const ReadingGuard&) = delete;
  bool entered() const { return entered_; }

 private:
  String key_;
  bool entered_ = false;
};

constexpr char16_t kLoadFromXml[] = u"TRegistryLoader.LoadFromXML";

// Resource files nest through "file" elements; each level costs several stack frames, so a chain of
// distinct files ends here instead of in a stack overflow. Real data folders nest two or three deep.
constexpr int kMaxNestedFiles = 64;

}  // namespace

// TRegistryBaseLoader --------------------------------------------------------------------------

TRegistryBaseLoader::TRegistryBaseLoader() : id(++State().loadersConstructed) {}

void TRegistryBaseLoader::Register() {
  // Yields null unless a shared pointer already owns the loader, so Register cannot work from a
  // constructor or for a loader on the stack. The table needs that shared ownership.
  const auto self = std::dynamic_pointer_cast<TRegistryBaseLoader>(weak_from_this().lock());
  if (!self) {
    TLogger::Log(u"TRegistryBaseLoader.Register",
                 u"loader " + ToString() + u" is not shared, not registered.", LOG_ERROR);
    return;
  }
  TRegistryLoader::RegisterResourceLoader(self);
  registered = 1;
}

String TRegistryBaseLoader::ToString() const { return u"TRegistry" + ToUpperText(name) + u"Loader"; }

int TRegistryBaseLoader::Compare(const Value& other) const {
  const auto loader = other.As<TRegistryBaseLoader>();
  if (!loader || loader.get() == this) return 0;
  // A loader with id 3 compared with one of id 1 gives 1, so the later one sorts after.
  return loader->id < id ? 1 : -1;
}

// TRegistryLoader ------------------------------------------------------------------------------

TRegistryLoader::TRegistryLoader() {
  auto& state = State();
  if (state.defaultsCreated) return;
  // Set before the defaults are made, so that a reader constructed inside CreateDefaultResource
  // returns at the check above instead of starting the pass again.
  state.defaultsCreated = true;
  CreateRegistryDefaults();
}

void TRegistryLoader::RegisterResourceLoader(const RegistryLoaderPtr& loader, StringView names) {
  if (!loader) return;
  for (const String& kind : SplitText(names.empty() ? StringView(loader->resourceNames) : names, u'|')) {
    if (!kind.empty()) State().resourceLoaders[ToUpperText(kind)] = loader;
  }
}

void TRegistryLoader::CreateRegistryDefaults() {
  // The loaders are copied out first, so a CreateDefaultResource that registers another loader
  // does not change the map under the loop; the newcomer is not called in this pass.
  std::vector<RegistryLoaderPtr> loaders;
  for (const auto& entry : State().resourceLoaders) loaders.push_back(entry.second);
  // The map runs in order of kind, which would put DATA before FILE; sorting by id restores the
  // order of construction, so a default may build on those of earlier loaders.
  std::stable_sort(loaders.begin(), loaders.end(),
                   [](const auto& a, const auto& b) { return a->id < b->id; });
  for (const auto& loader : loaders) loader->CreateDefaultResource();
}

namespace {

// Expects the kind already in upper case; GetResourceLoader does the mapping for other callers.
RegistryLoaderPtr LoaderOfUpperKind(StringView upperKind) {
  const auto& loaders = State().resourceLoaders;
  const auto it = loaders.find(upperKind);
  return it == loaders.end() ? nullptr : it->second;
}

}  // namespace

RegistryLoaderPtr TRegistryLoader::GetResourceLoader(StringView kind) {
  return LoaderOfUpperKind(UpperTextBuffer(kind).View());
}

TRegistryLoader& TRegistryLoader::SetBaseURI(const String& base) {
  baseURI = base;
  return *this;
}

String TRegistryLoader::GetUri(const String& file) const { return baseURI + file; }

int TRegistryLoader::LoadFromXML(const String& file, int forceDirectLoad) {
  const String uri = GetUri(file);
  // Counts the files open across all nested readers: with 64 being read, the next one is refused
  // before it is marked.
  if (State().reading.size() >= std::size_t{kMaxNestedFiles}) {
    TLogger::Log(
        kLoadFromXml,
        u"file '" + uri + u"' is nested more than " + IntToText(kMaxNestedFiles) + u" files deep, skipped.",
        LOG_LOADING | LOG_WARNING);
    return 0;
  }
  // Lives until the method returns, so the file stays marked while the queue is drained and the
  // finishing event runs.
  const ReadingGuard guard(uri);
  if (!guard.entered()) {
    TLogger::Log(kLoadFromXml, u"file '" + uri + u"' is already being read (it includes itself), skipped.",
                 LOG_LOADING | LOG_WARNING);
    return 0;
  }
  xmlHelper = TXmlHelper::Create(uri, String(), 0);
  const XmlNode root = xmlHelper->GetRootNode();
  if (!root) {
    TLogger::Log(kLoadFromXml, u"file '" + uri + u"' not found or invalid.", LOG_LOADING);
    return 0;
  }
  LoadResourcesFromXML(root, forceDirectLoad);
  if (forceDirectLoad) {
    const auto queue = TRegistryUnloadedResourceCollection::GetInstance();
    // Drains the whole queue, including what earlier reads left there and what included files
    // added. It ends once the queue is empty and nothing has loaded that would justify another
    // retry; resources that still fail stay in the failed list.
    while (!queue->Update()) {
    }
  }
  auto data = TData::Create();
  data->Add(u"uri", uri);
  // Raised only for a file that was read; the three early returns above raise nothing.
  RaiseRegistryEvent(RegistryLoaderEvent::kOnLoadXmlFromFinished, data);
  return 1;
}

void TRegistryLoader::LoadResourcesFromXML(const XmlNode& node, int forceDirectLoad) {
  for (const XmlNode& child : TXmlHelper::GetNodeChildElements(node)) {
    LoadSingleResourceFromXML(child, forceDirectLoad, nullptr);
  }
}

void TRegistryLoader::LoadSingleResourceFromXML(const XmlNode& node, int forceDirectLoad,
                                                const std::shared_ptr<TData>& extraConfig) {
  if (!node) return;
  const String kind = TXmlHelper::FindValue(node, u"type", node->Name());
  // Compared, looked up and raised in upper case: mapped once.
  String upperKind = ToUpperText(kind);
  if (upperKind == u"RESOURCES") {
    // Without a "directload" value the group inherits the caller's flag. A false value inside a
    // forced read sends the children to the queue, yet LoadFromXML still drains them before it
    // returns.
    LoadResourcesFromXML(node,
                         static_cast<int>(TXmlHelper::FindValueBool(node, u"directload", forceDirectLoad)));
  } else if (const RegistryLoaderPtr loader = LoaderOfUpperKind(upperKind)) {
    // A null configuration skips the element, but the event below is still raised, as it is for a
    // kind without a loader.
    if (const auto config = loader->GetConfigFromXML(*this, node)) {
      if (extraConfig) config->Append(extraConfig);
      // A direct load that fails is deferred and tried again by the queue.
      const bool loaded = (loader->directLoading || forceDirectLoad) && loader->LoadFromConfig(config, kind);
      if (loaded) {
        // A deferred resource that failed earlier may depend on this one, so the queue is told
        // that a retry can help.
        TRegistryUnloadedResourceCollection::GetInstance()->NoteLoadedElsewhere();
      } else {
        String name = config->GetString(u"name");
        if (name.empty()) name = loader->GetNameFromConfig(config);
        AddLazyLoadedResource(name, kind, config);
      }
    }
  }
  // The keys of the event's record are made once: the event comes for every element read.
  static const TData::Key kindKey = TLowerString::Create(u"resourceName");
  static const TData::Key nodeKey = TLowerString::Create(u"xmlNode");
  auto data = TData::Create();
  data->Add(Value(kindKey), kind);
  data->Add(Value(nodeKey), node);
  // The upper-case kind is the event's receiver, so listeners can tell kinds apart by it. The
  // sender is null when no shared pointer owns this reader. For a group the event comes after
  // those of its children.
  RaiseRegistryEvent(RegistryLoaderEvent::kOnLoadResourceFromXML, data, weak_from_this().lock(),
                     std::move(upperKind));
}

void TRegistryLoader::AddLazyLoadedResource(const String& name, const String& kind,
                                            const std::shared_ptr<TData>& config) {
  auto resource = std::make_shared<TRegistryUnloadedResource>();
  resource->Init(name, kind, config);
  TRegistryUnloadedResourceCollection::GetInstance()->Add(resource);
}

void TRegistryLoader::ResetDefaultsForTests() { State().defaultsCreated = false; }

// TRegistryFileLoader --------------------------------------------------------------------------

void TRegistryFileLoader::Init() {
  resourceNames = u"file";
  name = u"File";
  directLoading = 1;
  if (!registered) Register();
}

std::shared_ptr<TData> TRegistryFileLoader::GetConfigFromXML(TRegistryLoader& reader, const XmlNode& node) {
  const String url = TXmlHelper::FindValue(node, u"url");
  if (url.empty()) return nullptr;
  auto config = TData::Create();
  config->Add(u"url", url);
  config->Add(u"baseURI", reader.baseURI);
  return config;
}

// With base "res" and url "a.xml" the name is "res/a.xml"; without a base it is just "a.xml". The
// file itself is opened through GetUri.
String TRegistryFileLoader::GetNameFromConfig(const std::shared_ptr<TData>& config) {
  const String base = config->GetString(u"baseURI");
  return base + (base.empty() ? u"" : u"/") + config->GetString(u"url");
}

ObjectPtr TRegistryFileLoader::LoadFromConfig(const std::shared_ptr<TData>& config, const String&) {
  auto reader = std::make_shared<TRegistryLoader>();
  reader->baseURI = config->GetString(u"baseURI");
  // Force is not passed on: resources of the included file that are not loaded directly wait in
  // the queue. The result is ignored, so a missing file is not retried.
  reader->LoadFromXML(config->GetString(u"url"), 0);
  return reader;
}

// TRegistryDataLoader --------------------------------------------------------------------------

void TRegistryDataLoader::Init() {
  resourceNames = u"data";
  name = u"Data";
  if (!registered) Register();
}

std::shared_ptr<TData> TRegistryDataLoader::GetConfigFromXML(TRegistryLoader&, const XmlNode& node) {
  const String blockName = TXmlHelper::FindValue(node, u"name", node->Name());
  // A plain "data" element without a name would be called "data" after itself and is refused,
  // while an element "colors" of type "data" becomes the block "colors".
  if (blockName.empty() || ToUpperText(blockName) == u"DATA") {
    TLogger::Log(u"TRegistryDataLoader.LoadFromXML",
                 u"Node \"<" + node->Name() + u">\" contained no or invalid name field. Skipped.",
                 LOG_WARNING);
    return nullptr;
  }
  auto values = TData::Create();
  for (const XmlNode& child : TXmlHelper::GetNodeChildElements(node)) {
    const String key = TXmlHelper::FindValue(child, u"name", child->Name());
    // A child element "speed" with content 5 gives the key "speed" and the text "5"; its "name"
    // and "value" values, when present, take precedence.
    if (!key.empty()) values->Add(key, TXmlHelper::FindValue(child, u"value", child->Content()));
  }
  auto config = TData::Create();
  config->Add(u"name", blockName);
  // Merging is the default; an element has to switch it off to replace an earlier block.
  config->AddNumber(u"merge", TXmlHelper::FindValueBool(node, u"merge", 1));
  config->Add(u"values", values);
  return config;
}

String TRegistryDataLoader::GetNameFromConfig(const std::shared_ptr<TData>& config) {
  return config->GetString(u"name", u"unknown data block");
}

ObjectPtr TRegistryDataLoader::LoadFromConfig(const std::shared_ptr<TData>& config, const String&) {
  const String blockName = GetNameFromConfig(config);
  std::shared_ptr<TData> target;
  // Merging needs a record to merge into; an entry of another kind is replaced by a new record.
  if (config->GetInt(u"merge", 0)) target = GetRegistry()->Get(blockName).As<TData>();
  if (!target) target = TData::Create();
  target->Append(config->GetData(u"values"));
  GetRegistry()->Set(blockName, target);
  return target;
}
