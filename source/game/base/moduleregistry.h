// A registry of entries by name that keeps apart what modules register while they initialise: a
// module initialises once per process, so the shared reset of tests (sharedstate.h) brings the
// registry back to those entries and drops only what a test added. Keys are taken as given (callers
// lower-case them for names compared in any case).
//
//   ModuleRegistry<Creator>& Creators() { static ModuleRegistry<Creator> registry; return registry; }
//   void InitModuleShelf() {
//     ZEVRA_INIT_ONCE();
//     Creators().Set(u"shelf", &MakeShelf);                     // kept for the whole run
//     RegisterStateReset([] { Creators().ResetToModules(); });
//   }
#pragma once

#include <map>
#include <utility>

#include "Qelt/platform/module.h"
#include "Qelt/platform/text.h"

template <class Entry>
class ModuleRegistry {
 public:
  // Stores the entry, replacing one under the key.
  void Set(const String& key, Entry entry) {
    if (InModuleInitialisation()) fromModules_[key] = entry;
    entries_[key] = std::move(entry);
  }
  // The entry under the key, or null.
  const Entry* Find(const String& key) const {
    const auto found = entries_.find(key);
    return found == entries_.end() ? nullptr : &found->second;
  }
  bool Empty() const { return entries_.empty(); }
  void ResetToModules() { entries_ = fromModules_; }

 private:
  std::map<String, Entry> entries_;
  std::map<String, Entry> fromModules_;
};
