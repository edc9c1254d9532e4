// Event listeners that a building collection registers once for the whole run, when its first
// instance is made (later instances, also those that replace it in its slot, register nothing).
// The links are kept in shared state, so the reset of tests removes the listeners and the next
// first instance registers them again.
//
//   TShelfCollection::TShelfCollection() {
//     RunListeners<TShelfCollection>::RegisterOnce({{u"SaveGame.OnLoad", &onSaveGameLoad}});
//   }
#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

#include "Qelt/core/eventmanager.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/singleton.h"

template <class Owner>
class RunListeners {
 public:
  using Entry = std::pair<StringView, TEventListenerRunFunction::Function>;

  static void RegisterOnce(std::initializer_list<Entry> entries) {
    State& state = SharedState<State>::Get();
    if (state.registered) return;
    state.registered = true;
    for (const Entry& entry : entries)
      state.links.push_back(EventManager().registerListenerFunction(entry.first, entry.second));
  }
  // Removes the listeners; the next RegisterOnce registers them again. For tests only.
  static void ResetForTests() {
    State& state = SharedState<State>::Get();
    if (InstanceSlot<TEventManager>::Exists()) EventManager().unregisterListenersByLinks(state.links);
    state = State{};
  }

 private:
  struct State {
    bool registered = false;
    std::vector<TEventListenerLinkPtr> links;
  };
};
