// Reading XML resource files into the registry.
//
// A resource file's root element holds one resource element per child. An element's kind is its
// value "type", else its own name, compared case-insensitively. TRegistryLoader finds the loader
// registered for the kind; the loader turns the element into a configuration record
// (GetConfigFromXML) and the record into the resource (LoadFromConfig), which it stores in the
// registry. A loader with directLoading loads at once; the others leave the resource to the deferred
// queue (registryqueue.h), which loads one per update step, unless the file is read with force.
// Kind "RESOURCES" groups resource elements (its "directload" value overrides the force flag), kind
// "file" reads another resource file relative to the same base, kind "data" makes a TData block.
//
// Extending: a later module adds a kind by deriving from TRegistryBaseLoader, e.g.
//
//   class TRegistryColorLoader : public TRegistryBaseLoader {
//     ZEVRA_TYPE(TRegistryColorLoader, TRegistryBaseLoader)
//     void Init() override {
//       name = u"Color";
//       resourceNames = u"color|colors";   // the element kinds it reads
//       directLoading = 1;                  // optional: never deferred
//       if (!registered) Register();
//     }
//     std::shared_ptr<TData> GetConfigFromXML(TRegistryLoader& reader, const XmlNode& node) override;
//     String GetNameFromConfig(const std::shared_ptr<TData>& config) override;
//     ObjectPtr LoadFromConfig(const std::shared_ptr<TData>& config, const String& kind) override;
//     void CreateDefaultResource() override;  // optional: GetRegistry()->SetDefault(u"color", ...)
//   };
//
//   void InitModuleRegistryColorLoader() {
//     ZEVRA_INIT_ONCE();
//     InitModuleRegistry();
//     RegisterType<TRegistryColorLoader>();
//     std::make_shared<TRegistryColorLoader>()->Init();  // the loader table keeps it
//   }
//
// The first TRegistryLoader constructed in the run creates every registered kind's default, so all
// loader modules are initialised before the application makes its first reader.
#pragma once

#include <memory>

#include "Qelt/core/registry.h"
#include "Qelt/core/xmlhelper.h"

class TRegistryLoader;

class TRegistryBaseLoader : public TObject {
  ZEVRA_TYPE(TRegistryBaseLoader, TObject)

  String name = u"Base";              // display name ("File", "Data", "Image", ...)
  String resourceNames = u"nothing";  // the element kinds it handles, separated by "|"
  int registered = 0;                 // 1 once Register ran
  int directLoading = 0;              // 1: always loaded at once, never deferred
  int id = 0;                         // construction order, from 1

  TRegistryBaseLoader();

  // Sets name, resourceNames and directLoading, then calls Register unless registered is set.
  virtual void Init() = 0;
  // The element as a configuration record; null skips it (the loader logs its own reason).
  virtual std::shared_ptr<TData> GetConfigFromXML(TRegistryLoader& reader, const XmlNode& node) = 0;
  // The registry name of the resource, for a deferred one whose config holds no "name".
  virtual String GetNameFromConfig(const std::shared_ptr<TData>& config) = 0;
  // Creates the resource, stores it in the registry and returns it; null means the load failed
  // (the deferred queue tries again). kind is as written for a direct load, lower case when deferred.
  virtual ObjectPtr LoadFromConfig(const std::shared_ptr<TData>& config, const String& kind) = 0;
  // Creates the kind's default resource and stores it with SetDefault; nothing here.
  virtual void CreateDefaultResource() {}
  // Enters this loader under each of its resourceNames.
  virtual void Register();

  // "TRegistry" + upper(name) + "Loader".
  String ToString() const override;
  // Loaders order by id; 0 for this loader and for what is no loader.
  int Compare(const Value& other) const override;
};

using RegistryLoaderPtr = std::shared_ptr<TRegistryBaseLoader>;

class TRegistryLoader : public TObject {
  ZEVRA_TYPE(TRegistryLoader, TObject)

  String baseURI;                         // put in front of every file name this reader opens
  std::shared_ptr<TXmlHelper> xmlHelper;  // the document read last

  // The first reader of the run creates the registry defaults.
  TRegistryLoader();

  // Enters the loader under each "|"-separated name (its resourceNames when names is empty), in
  // upper case; a later loader of a name replaces the earlier one.
  static void RegisterResourceLoader(const RegistryLoaderPtr& loader, StringView names = StringView());
  // CreateDefaultResource of every table entry (a loader under n names n times), in id order.
  static void CreateRegistryDefaults();
  static RegistryLoaderPtr GetResourceLoader(StringView kind);

  TRegistryLoader& SetBaseURI(const String& base);
  // baseURI + file, joined without a separator.
  String GetUri(const String& file) const;
  // Reads one resource file: 1, or 0 when it is missing, unreadable, already being read (a file
  // that includes itself) or nested more than 64 files deep. With forceDirectLoad every deferred resource has
  // had its load attempt before the call returns.
  int LoadFromXML(const String& file, int forceDirectLoad = 0);
  void LoadResourcesFromXML(const XmlNode& node, int forceDirectLoad);
  void LoadSingleResourceFromXML(const XmlNode& node, int forceDirectLoad,
                                 const std::shared_ptr<TData>& extraConfig = nullptr);
  static void AddLazyLoadedResource(const String& name, const String& kind,
                                    const std::shared_ptr<TData>& config);

  // Lets the next reader create the defaults again; for tests (TRegistry::ResetForTests).
  static void ResetDefaultsForTests();
};

// Kind "file": another resource file, read relative to the reader's base. Never deferred.
class TRegistryFileLoader : public TRegistryBaseLoader {
  ZEVRA_TYPE(TRegistryFileLoader, TRegistryBaseLoader)

  void Init() override;
  std::shared_ptr<TData> GetConfigFromXML(TRegistryLoader& reader, const XmlNode& node) override;
  String GetNameFromConfig(const std::shared_ptr<TData>& config) override;
  // Reads the file without force and returns the reader, also when the file was missing.
  ObjectPtr LoadFromConfig(const std::shared_ptr<TData>& config, const String& kind) override;
};

// Kind "data": a named block of key/value texts, merged into an existing block or replacing it.
class TRegistryDataLoader : public TRegistryBaseLoader {
  ZEVRA_TYPE(TRegistryDataLoader, TRegistryBaseLoader)

  void Init() override;
  std::shared_ptr<TData> GetConfigFromXML(TRegistryLoader& reader, const XmlNode& node) override;
  String GetNameFromConfig(const std::shared_ptr<TData>& config) override;
  ObjectPtr LoadFromConfig(const std::shared_ptr<TData>& config, const String& kind) override;
};
