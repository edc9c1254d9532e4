/*
 * Holds resources whose loading was put off and loads them one per Update call. A resource that
 * fails moves to a second list, which goes back into the queue as a whole once the queue is empty
 * and something has loaded in the meantime. Resources may therefore stand before those they depend
 * on, while one that can never load does not keep the queue busy forever.
 */
#include "Qelt/core/registryqueue.h"

#include "Qelt/core/coreevents.h"
#include "Qelt/core/eventmanager.h"
#include "Qelt/core/registryloader.h"
#include "Qelt/platform/singleton.h"

namespace {

int& ResourcesConstructed() {
  static int count = 0;
  return count;
}

std::shared_ptr<TData> NameAndKind(const TRegistryUnloadedResource& resource) {
  auto data = TData::Create();
  data->Add(u"name", resource.name);
  data->Add(u"resourceName", resource.resourceName);
  return data;
}

}  // namespace

void RaiseRegistryEvent(StringView trigger, const std::shared_ptr<TData>& data, const Value& sender,
                        const Value& receiver) {
  TEventSimple::Create(trigger, data, sender, receiver, 0)->Trigger();
}

// TRegistryUnloadedResource --------------------------------------------------------------------

TRegistryUnloadedResource::TRegistryUnloadedResource() : id(++ResourcesConstructed()) {}

TRegistryUnloadedResource& TRegistryUnloadedResource::Init(const String& registryName, const String& kind,
                                                           const std::shared_ptr<TData>& configuration) {
  name = registryName;
  resourceName = ToLowerText(kind);
  config = configuration;
  return *this;
}

// The begin event comes with every attempt, the second event only after a success. The loader is
// looked up at this point, so one registered after the element was read still serves; having none
// counts as a failure.
int TRegistryUnloadedResource::Load() {
  RaiseRegistryEvent(RegistryLoaderEvent::kOnBeginLoadResource, NameAndKind(*this));
  const RegistryLoaderPtr loader = TRegistryLoader::GetResourceLoader(resourceName);
  if (!loader || !loader->LoadFromConfig(config, resourceName)) return 0;
  RaiseRegistryEvent(RegistryLoaderEvent::kOnLoadResource, NameAndKind(*this));
  return 1;
}

int TRegistryUnloadedResource::Compare(const Value& other) const {
  const auto resource = other.As<TRegistryUnloadedResource>();
  if (!resource) return TObject::Compare(other);
  if (id == resource->id) return TObject::Compare(other);
  return id < resource->id ? -1 : 1;
}

// TRegistryUnloadedResourceCollection ----------------------------------------------------------

std::shared_ptr<TRegistryUnloadedResourceCollection> TRegistryUnloadedResourceCollection::GetInstance() {
  return InstanceSlot<TRegistryUnloadedResourceCollection>::Get();
}

// A retry refills the queue without Add, so toLoadCount does not count the resource again.
void TRegistryUnloadedResourceCollection::Add(const UnloadedResourcePtr& resource) {
  unloadedResources.push_back(resource);
  ++toLoadCount;
  _finishedLoading = 0;
}

void TRegistryUnloadedResourceCollection::AddFailed(const UnloadedResourcePtr& resource) {
  failedResources.push_back(resource);
  // Gets a line per failed attempt, so a resource that failed twice is listed twice.
  failedLog.push_back(resource->name);
}

UnloadedResourcePtr TRegistryUnloadedResourceCollection::PopFirstUnloadedResource() {
  if (unloadedResources.empty()) return nullptr;
  UnloadedResourcePtr first = unloadedResources.front();
  unloadedResources.pop_front();
  return first;
}

void TRegistryUnloadedResourceCollection::AddToLoadedLog(const String& resourceName) {
  loadedLog.push_back(resourceName);
  ++loadedCount;
}

// A result of 1 is kept until Add or NoteLoadedElsewhere clears it; new work that bypassed both
// would not be noticed.
int TRegistryUnloadedResourceCollection::FinishedLoading() {
  if (!_finishedLoading) {
    _finishedLoading = unloadedResources.empty() && (failedResources.empty() || !loadedSincePass) ? 1 : 0;
  }
  return _finishedLoading;
}

void TRegistryUnloadedResourceCollection::NoteLoadedElsewhere() {
  if (failedResources.empty()) return;
  loadedSincePass = 1;
  _finishedLoading = 0;
}

// The call that loads the last resource still returns 0; only the next one reports the end.
int TRegistryUnloadedResourceCollection::Update() {
  if (FinishedLoading()) return 1;
  LoadNext();
  return 0;
}

int TRegistryUnloadedResourceCollection::LoadNext() {
  if (unloadedResources.empty()) {
    // A retry pass only helps when something has loaded since the last one began.
    if (failedResources.empty() || !loadedSincePass) return 1;
    // With A needing B and the queue A, B: A fails, B loads, and the third call brings A back and
    // loads it. Should A fail again, loadedSincePass is still 0 and the queue is finished.
    unloadedResources.assign(failedResources.begin(), failedResources.end());
    failedResources.clear();
    failedResourceLoaded = 0;
    loadedSincePass = 0;
  }
  // Taken out before Load, so a forced read started during the load, which drains the queue, does
  // not load it a second time.
  const UnloadedResourcePtr resource = PopFirstUnloadedResource();
  if (!resource) return 1;
  if (resource->Load()) {
    AddToLoadedLog(resource->name);
    // loadAttempts counts failures only, so above 0 means that a retry succeeded.
    if (resource->loadAttempts > 0) failedResourceLoaded = 1;
    loadedSincePass = 1;
    return 1;
  }
  ++resource->loadAttempts;
  AddFailed(resource);
  return 0;
}
