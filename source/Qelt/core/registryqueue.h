// The deferred-loading queue of the registry: resources whose loader does not load at once wait
// here and load one per update step, so that start-up does not stall.
//
// A load that fails moves the resource to failedResources. When the queue has run empty and
// something loaded since the last pass began, the failed resources are tried again in a new pass (a
// resource may wait for another one, as a sprite entity waits for its sprite); a full pass in which
// nothing loads ends loading, so a forced read always ends, also when a resource can never load.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "Qelt/core/data.h"

class TRegistryUnloadedResource : public TObject {
  ZEVRA_TYPE(TRegistryUnloadedResource, TObject)

  std::shared_ptr<TData> config;  // what the loader made of the element
  String resourceName;            // the element kind, lower case
  String name;                    // the registry name
  int id = 0;                     // construction order, from 1
  int loadAttempts = 0;           // failed attempts

  TRegistryUnloadedResource();

  TRegistryUnloadedResource& Init(const String& name, const String& kind,
                                  const std::shared_ptr<TData>& config);
  // Loads through the kind's loader; 1 on success. Raises the begin and loaded events.
  int Load();
  // Another deferred resource orders by id.
  int Compare(const Value& other) const override;
};

using UnloadedResourcePtr = std::shared_ptr<TRegistryUnloadedResource>;

class TRegistryUnloadedResourceCollection : public TObject {
  ZEVRA_TYPE(TRegistryUnloadedResourceCollection, TObject)

  int toLoadCount = 0;            // resources ever added
  int loadedCount = 0;            // resources loaded
  std::vector<String> loadedLog;  // names in load order
  std::vector<String> failedLog;  // names in order of failure (repeats possible)
  std::deque<UnloadedResourcePtr> unloadedResources;
  std::vector<UnloadedResourcePtr> failedResources;
  int failedResourceLoaded = 0;  // a resource that had failed before loaded
  int loadedSincePass = 0;       // something loaded since the last retry pass began
  int _finishedLoading = 1;      // cached answer of FinishedLoading

  // The one instance, created on first call.
  static std::shared_ptr<TRegistryUnloadedResourceCollection> GetInstance();

  void Add(const UnloadedResourcePtr& resource);
  void AddFailed(const UnloadedResourcePtr& resource);
  int GetUnloadedCount() const { return static_cast<int>(unloadedResources.size()); }
  int GetFailedCount() const { return static_cast<int>(failedResources.size()); }
  UnloadedResourcePtr PopFirstUnloadedResource();
  void AddToLoadedLog(const String& resourceName);
  // 1 when the queue is empty and no retry pass is due (failures left after a pass without any
  // load count as finished). Cached until the next Add.
  int FinishedLoading();
  // 1 when loading is finished; otherwise loads the next resource and gives 0. Once per update step.
  int Update();
  // A resource loaded outside the queue (a direct load) may be what a failed one waited for: the
  // failures get another pass.
  void NoteLoadedElsewhere();
  // Loads the head of the queue, starting a retry pass of the failed resources when the queue is
  // empty; 1 when it loaded or there was nothing to load, 0 when the load failed.
  int LoadNext();
};

// Fires one of the four "RegistryLoader." events at once (channel 0); vetoes are not examined.
void RaiseRegistryEvent(StringView trigger, const std::shared_ptr<TData>& data, const Value& sender = Value(),
                        const Value& receiver = Value());
