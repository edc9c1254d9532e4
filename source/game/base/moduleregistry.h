// What modules register while they initialise, kept apart from what is added later: a module
// initialises once per process, so the shared reset of tests (sharedstate.h) must bring such a
// store back to the modules' entries and drop only what a test added. Two forms:
//
// ModuleRegistry, entries by key: keys are taken as given (callers lower-case them for names
// compared in any case); the map type can be chosen (a hash map for lookups on hot paths).
//
//   ModuleRegistry<Creator>& Creators() { static ModuleRegistry<Creator> registry; return registry; }
//   void InitModuleShelf() {
//     ZEVRA_INIT_ONCE();
//     Creators().Set(u"shelf", &MakeShelf);                     // kept for the whole run
//     RegisterStateReset([] { Creators().ResetToModules(); });
//   }
//
// ModuleList, steps in order that every new instance runs (the set-ups of a singleton, the
// installers of a link): Keep holds a step only while a module initialises; a step added at any
// other time serves the current instance alone, so the list needs no reset.
//
//   ModuleList<std::function<void(TShelf&)>>& SetUps() { static ModuleList<...> list; return list; }
//   void AddShelfSetUp(std::function<void(TShelf&)> setUp) {
//     setUp(GetShelf());                                        // the current shelf
//     SetUps().Keep(std::move(setUp));                          // and, from a module, every later one
//   }
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "Qelt/platform/module.h"
#include "Qelt/platform/text.h"

template <class Entry, class Map = std::map<String, Entry>>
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
  Map entries_;
  Map fromModules_;
};

template <class Entry>
class ModuleList {
 public:
  // Keeps the entry when a module is initialising; otherwise drops it.
  void Keep(Entry entry) {
    if (InModuleInitialisation()) entries_.push_back(std::move(entry));
  }
  const std::vector<Entry>& Entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};
