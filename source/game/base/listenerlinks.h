// The links of the event listeners a game module registers, kept so that the listeners go when
// their keeper does: a listener's lifetime is written where it is registered. Two forms:
//
// ListenerLinks, the links an owner keeps: destroying (or moving over) it unregisters its
// listeners. Replace is the form for handlers that register again on every Initialize: it removes
// the listeners of the earlier call, then registers the new ones in order. Kept in a module's
// SharedState, the links go with the shared reset of tests; kept in an object, they go with it.
//
//   struct ShelfState { ListenerLinks links; };
//   void TShelfCollection::Initialize() {
//     SharedState<ShelfState>::Get().links.Replace({
//         {SaveGameEvent::kOnLoad, &onSaveGameLoad},
//         {GUIObjectEvent::kOnClick, &onClickShelf, Value(u"TGuiShelf")},  // limited to a sender
//         EventListener::Method(LanguageEvent::kOnSetLanguage, Self(), u"onSetLanguage"),
//     });
//   }
//
// RunListeners<Owner>, listeners registered once for the whole run: the first RegisterOnce
// registers them, later calls (later instances, also those that replace the first in its slot)
// register nothing while the bus they were registered on is the current one. Their links live in
// shared state, so the shared reset of tests (which also makes the bus anew) removes them and the
// next RegisterOnce registers them again.
//
//   TShelfCollection::TShelfCollection() {
//     RunListeners<TShelfCollection>::RegisterOnce({{SaveGameEvent::kOnLoad, &onSaveGameLoad}});
//   }
#pragma once

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "Qelt/core/eventmanager.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/singleton.h"

// One listener to register: its trigger and a function, optionally limited to a sender and a
// receiver, or a method listener (Method).
struct EventListener {
  EventListener(StringView trigger, TEventListenerRunFunction::Function function,
                const Value& limitSender = Value(), const Value& limitReceiver = Value());
  // Calls the method named methodName on the object (held weakly).
  static EventListener Method(StringView trigger, const ObjectPtr& object, StringView methodName,
                              const Value& limitSender = Value(), const Value& limitReceiver = Value());

  StringView trigger;
  std::shared_ptr<TEventListenerBase> listener;

 private:
  EventListener(StringView trigger, std::shared_ptr<TEventListenerBase> listener);
};

// The bus, made where there is none by the event manager's module (so that its reset is the one
// that module registered, not a second one appended while the shared reset runs).
std::shared_ptr<TEventManager> CurrentEventBus();

class ListenerLinks {
 public:
  ListenerLinks() = default;
  ListenerLinks(ListenerLinks&& other) noexcept : links_(std::exchange(other.links_, {})) {}
  ListenerLinks& operator=(ListenerLinks&& other) noexcept;
  ListenerLinks(const ListenerLinks&) = delete;
  ListenerLinks& operator=(const ListenerLinks&) = delete;
  ~ListenerLinks() { Clear(); }

  // Registers the listener and keeps its link.
  ListenerLinks& Add(const EventListener& listener);
  // Unregisters the listeners kept so far, then registers these in order.
  ListenerLinks& Replace(std::initializer_list<EventListener> listeners);
  // Unregisters every listener kept from the bus it was registered on, where that bus still is.
  void Clear();

  bool Empty() const { return links_.empty(); }

 private:
  // The bus is held weakly: links kept past the bus's end (the shared reset of tests, the end of
  // the program) have nothing left to unregister.
  struct Link {
    std::weak_ptr<TEventManager> bus;
    TEventListenerLinkPtr link;
  };
  std::vector<Link> links_;
};

template <class Owner>
class RunListeners {
 public:
  // Registers the listeners unless they are registered on the current bus; whether it did.
  static bool RegisterOnce(std::initializer_list<EventListener> listeners) {
    State& state = SharedState<State>::Get();
    const std::shared_ptr<TEventManager> bus = CurrentEventBus();
    if (state.bus.lock() == bus) return false;
    state.bus = bus;
    state.links.Replace(listeners);
    return true;
  }

 private:
  struct State {
    std::weak_ptr<TEventManager> bus;
    ListenerLinks links;
  };
};
