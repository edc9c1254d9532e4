// The resource registry: every named resource of the running system (sprites, images, fonts, data
// blocks, ...) under a case-insensitive name, and one default resource per kind that stands in when a
// name is missing. Resources enter it from XML resource files through TRegistryLoader
// (registryloader.h); widgets look them up by name on every draw, so a lookup is one upper-casing of
// the name and one hash lookup.
#pragma once

#include <memory>
#include <unordered_map>

#include "Qelt/core/data.h"
#include "Qelt/platform/texthash.h"

class TRegistry : public TObject {
  ZEVRA_TYPE(TRegistry, TObject)

  // The one instance, created on first call.
  static std::shared_ptr<TRegistry> GetInstance();

  // Removes all named entries; the defaults stay.
  void Init();
  // Stores the resource (an object or a text) under the name, replacing an earlier entry.
  void Set(StringView name, Value resource);
  Value GetDefault(StringView kind) const;
  void SetDefault(StringView kind, Value resource);
  // The entry of name. A missing one gives the entry named by a text defaultObject, or the
  // defaultObject itself when it is no text; when that is still null, the default of defaultType.
  Value Get(StringView name, const Value& defaultObject = Value(),
            StringView defaultType = StringView()) const;
  // "TRegistry: " + number of named entries + " data elements."
  String ToString() const override;

  // Looked up by view, so that a name is found without making a String.
  using Entries = std::unordered_map<String, Value, TextHash, TextEqual>;

  // Named resources and per-kind defaults, keyed by the upper-case name.
  Entries data;
  Entries defaults;

  // An empty registry and queue, and the next reader makes the loaders' defaults again (registered
  // loaders stay); the shared reset of tests runs it, tests may call it between steps.
  static void ResetForTests();

 private:
  static const Value* Find(const Entries& map, StringView name);
};

std::shared_ptr<TRegistry> GetRegistry();
// Get (name, defaultObject, "data") when that is a TData, else null.
std::shared_ptr<TData> GetDataFromRegistry(StringView name, const Value& defaultObject = Value());
// Get (name, defaultObject, "string") when that is a text, else "".
String GetStringFromRegistry(StringView name, const Value& defaultObject = Value());

void InitModuleRegistry();
