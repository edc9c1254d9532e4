/*
 * Keeps named resources and per-kind defaults in two hash maps, upper-casing names both when
 * storing and when looking up, so case makes no difference. Get tries the named entry, then the
 * caller's fallback, then the kind's default, and the free functions wrap it with a fixed kind and
 * result type. InitModuleRegistry initialises the modules this one builds on, registers the types
 * and enters the file and data loaders.
 */
#include "Qelt/core/registry.h"

#include "Qelt/core/eventmanager.h"
#include "Qelt/core/logger.h"
#include "Qelt/core/registryloader.h"
#include "Qelt/core/registryqueue.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"

std::shared_ptr<TRegistry> TRegistry::GetInstance() { return InstanceSlot<TRegistry>::Get(); }

void TRegistry::Init() { data.clear(); }

void TRegistry::Set(StringView name, Value resource) { data[ToUpperText(name)] = std::move(resource); }

Value TRegistry::GetDefault(StringView kind) const {
  const Value* found = Find(defaults, kind);
  return found ? *found : Value();
}

void TRegistry::SetDefault(StringView kind, Value resource) {
  defaults[ToUpperText(kind)] = std::move(resource);
}

// The pointer leads into the map and holds until that entry is erased; null means no entry.
const Value* TRegistry::Find(const Entries& map, StringView name) {
  const auto it = map.find(UpperTextBuffer(name).View());
  return it == map.end() ? nullptr : &it->second;
}

Value TRegistry::Get(StringView name, const Value& defaultObject, StringView defaultType) const {
  // An entry that holds null counts as missing, so the fallbacks still apply.
  if (const Value* found = Find(data, name); found && !found->IsNull()) return *found;
  Value result = defaultObject;
  if (defaultObject.IsText() && !defaultObject.Text().empty()) {
    // A text default names another entry; it is never a value itself.
    const Value* named = Find(data, defaultObject.Text());
    // One step only: with A missing and B holding the text "c", Get("a", "b") returns "c" and does
    // not go on to entry C.
    result = named ? *named : Value();
  }
  if (result.IsNull() && !defaultType.empty()) return GetDefault(defaultType);
  return result;
}

String TRegistry::ToString() const {
  return u"TRegistry: " + IntToText(static_cast<int64_t>(data.size())) + u" data elements.";
}

// The loaders' flag has to be cleared too: while it is set, no reader would fill the new registry
// with defaults.
void TRegistry::ResetForTests() {
  InstanceSlot<TRegistry>::ResetForTests();
  InstanceSlot<TRegistryUnloadedResourceCollection>::ResetForTests();
  TRegistryLoader::ResetDefaultsForTests();
}

std::shared_ptr<TRegistry> GetRegistry() { return TRegistry::GetInstance(); }

std::shared_ptr<TData> GetDataFromRegistry(StringView name, const Value& defaultObject) {
  return GetRegistry()->Get(name, defaultObject, u"data").As<TData>();
}

String GetStringFromRegistry(StringView name, const Value& defaultObject) {
  const Value found = GetRegistry()->Get(name, defaultObject, u"string");
  return found.IsText() ? found.Text() : String();
}

void InitModuleRegistry() {
  ZEVRA_INIT_ONCE();
  InitModuleLogger();
  InitModuleData();
  InitModuleXmlHelper();
  InitModuleEventManager();
  RegisterType<TRegistry>();
  RegisterType<TRegistryBaseLoader>();
  RegisterType<TRegistryLoader>();
  RegisterType<TRegistryFileLoader>();
  RegisterType<TRegistryDataLoader>();
  RegisterType<TRegistryUnloadedResource>();
  RegisterType<TRegistryUnloadedResourceCollection>();
  RegisterStateReset(&TRegistry::ResetForTests);
  // The loader table takes a shared pointer in Init, which keeps the loader alive after this
  // temporary one is gone.
  std::make_shared<TRegistryFileLoader>()->Init();
  std::make_shared<TRegistryDataLoader>()->Init();
}
