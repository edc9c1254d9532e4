/*
 * Registers event listeners and remembers how to remove them again. Add stores each link together
 * with the bus that issued it, and Clear hands the link back to that same bus if it still exists.
 * Replace and move assignment both run Clear before taking new links.
 */
#include "game/base/listenerlinks.h"

#include <utility>

std::shared_ptr<TEventManager> CurrentEventBus() {
  EventManager();
  return InstanceSlot<TEventManager>::Get();
}

EventListener::EventListener(StringView trigger, TEventListenerRunFunction::Function function,
                             const Value& limitSender, const Value& limitReceiver)
    : EventListener(trigger,
                    TEventListenerRunFunction::Create(std::move(function), limitSender, limitReceiver)) {}

EventListener::EventListener(StringView trigger, std::shared_ptr<TEventListenerBase> listener)
    : trigger(trigger), listener(std::move(listener)) {}

EventListener EventListener::Method(StringView trigger, const ObjectPtr& object, StringView methodName,
                                    const Value& limitSender, const Value& limitReceiver) {
  return EventListener(trigger,
                       TEventListenerRunMethod::Create(object, methodName, limitSender, limitReceiver));
}

ListenerLinks& ListenerLinks::operator=(ListenerLinks&& other) noexcept {
  if (this != &other) {
    // Overwriting the links without this would leave their listeners registered with no way to
    // remove them.
    Clear();
    links_ = std::move(other.links_);
  }
  return *this;
}

ListenerLinks& ListenerLinks::Add(const EventListener& listener) {
  const std::shared_ptr<TEventManager> bus = CurrentEventBus();
  links_.push_back({bus, bus->registerListener(listener.trigger, listener.listener)});
  return *this;
}

ListenerLinks& ListenerLinks::Replace(std::initializer_list<EventListener> listeners) {
  Clear();
  for (const EventListener& listener : listeners) Add(listener);
  return *this;
}

void ListenerLinks::Clear() {
  // The member is emptied before the loop, so a call back into this object while unregistering
  // cannot disturb the iteration.
  for (const Link& link : std::exchange(links_, {})) {
    if (const auto bus = link.bus.lock()) bus->unregisterListenerByLink(link.link);
  }
}
