// The event bus: a sender creates an event with a dotted trigger name, a TData payload, a sender
// and a receiver, and either triggers it at once (every listener of the trigger runs synchronously,
// in registration order, until one vetoes) or queues it to fire in a later frame once its start
// time has come. Listeners are functions or methods named by text, optionally limited to one sender
// or receiver: an object, an equal text, or the name of a type that also matches derived types.
//
// Listener lifetime, the one rule: a listener only matches its limits and names its method's
// object, it never keeps them. Object limits and the method listener's object are held weakly
// (WeakValue), so an object keeps the links of the listeners it registers (a widget hands them to
// AddEventListener) and drops them when it ends (Remove). A listener whose limit object or method
// object has gone never runs again and leaves the bus the next time its trigger fires or gets a
// listener; so a forgotten Remove frees the object and leaks nothing. A listener function must not
// hold its owner strongly either: it finds what it works on from the event (its sender or
// receiver), or it is a method listener.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <vector>

#include "Qelt/core/data.h"
#include "Qelt/platform/texthash.h"

class TEventBase;

class TEventListenerBase : public TObject {
  ZEVRA_TYPE(TEventListenerBase, TObject)

  // Null: no limit. Held weakly: a limit that has gone matches nothing.
  WeakValue _limitToSender;
  WeakValue _limitToReceiver;

  // Runs the listener for the event; returns its result.
  virtual int OnEvent(TEventBase* event) = 0;
  // 1 when the listener must not run for the event (null, or a limit does not match).
  virtual int ignoreEvent(const TEventBase* event) const;
  // Whether an object the listener limits to (or, for a method listener, calls) has gone: then it
  // can never run again.
  virtual bool IsExpired() const;
  // Whether the listener holds an object at all, so that it can expire: the bus asks IsExpired of
  // those only, sparing a virtual call for every other listener of every event.
  bool HoldsObject() const {
    return callsObject_ || _limitToSender.IsObject() || _limitToReceiver.IsObject();
  }

 protected:
  TEventListenerBase() = default;
  // callsObject: the listener calls an object it holds weakly (a method listener).
  explicit TEventListenerBase(bool callsObject) : callsObject_(callsObject) {}

 private:
  bool callsObject_ = false;
};

class TEventListenerRunFunction final : public TEventListenerBase {
  ZEVRA_TYPE(TEventListenerRunFunction, TEventListenerBase)
  using Function = std::function<int(TEventBase& event)>;

  Function _function;

  int OnEvent(TEventBase* event) override;
  static std::shared_ptr<TEventListenerRunFunction> Create(Function function,
                                                           const Value& limitSender = Value(),
                                                           const Value& limitReceiver = Value());
};

class TEventListenerRunMethod final : public TEventListenerBase {
  ZEVRA_TYPE(TEventListenerRunMethod, TEventListenerBase)

  String _methodName;
  WeakValue _objectInstance;  // held weakly, like the limits

  TEventListenerRunMethod() : TEventListenerBase(true) {}

  // Calls the method named _methodName on _objectInstance with the event; logs a warning when the
  // object's type has no such method. Does nothing once the object has gone.
  int OnEvent(TEventBase* event) override;
  bool IsExpired() const override;
  static std::shared_ptr<TEventListenerRunMethod> Create(const ObjectPtr& objectInstance,
                                                         StringView methodName,
                                                         const Value& limitSender = Value(),
                                                         const Value& limitReceiver = Value());
};

class TEventBase : public TObject {
  ZEVRA_TYPE(TEventBase, TObject)

  static constexpr int STATUS_VETO = 1;
  static constexpr int STATUS_ACCEPTED = 2;

  // Bus time (milliseconds of Time.GetTimeGone, kept 64-bit) from which a queued event is due.
  int64_t _startTime = 0;
  String _trigger;  // lower case
  Value _sender;
  Value _receiver;
  ObjectPtr _data;
  int _status = 0;
  int _channel = 0;

  // Orders events by start time.
  int Compare(const Value& other) const override;
  // The low 32 bits of the start time.
  int32_t getStartTime() const { return static_cast<int32_t>(static_cast<uint32_t>(_startTime)); }
  TEventBase& setStartTime(int64_t startTime);
  TEventBase& delayStart(int64_t milliseconds);
  void setStatus(int flag, int enable);
  void setVeto(int enable = 1) { setStatus(STATUS_VETO, enable); }
  int isVeto() const { return _status & STATUS_VETO; }
  void setAccepted(int enable = 1) { setStatus(STATUS_ACCEPTED, enable); }
  int isAccepted() const { return _status & STATUS_ACCEPTED; }
  // Runs after the listeners when the event was not vetoed.
  virtual int onEvent() { return 0; }
  const Value& GetReceiver() const { return _receiver; }
  const Value& GetSender() const { return _sender; }
  // The payload when it is a TData, else null.
  std::shared_ptr<TData> GetData() const;
  const String& getTrigger() const { return _trigger; }
  int isTrigger(StringView name) const;
  // Fires the event now through the bus.
  TEventBase& Trigger();
  // Queues the event on the bus.
  TEventBase& Register();
};

class TEventSimple : public TEventBase {
  ZEVRA_TYPE(TEventSimple, TEventBase)

  // A new event (an empty TData when data is null) starting at the bus's current time.
  static std::shared_ptr<TEventSimple> Create(StringView trigger,
                                              const std::shared_ptr<TData>& data = nullptr,
                                              const Value& sender = Value(), const Value& receiver = Value(),
                                              int channel = 0);
};

// Handle of a registered listener; removing it unregisters the listener (once).
class TEventListenerLink : public TObject {
  ZEVRA_TYPE(TEventListenerLink, TObject)

  const String& Trigger() const { return trigger_; }
  const std::shared_ptr<TEventListenerBase>& Listener() const { return listener_; }

 private:
  friend class TEventManager;
  String trigger_;
  std::shared_ptr<TEventListenerBase> listener_;
};

using TEventListenerLinkPtr = std::shared_ptr<TEventListenerLink>;

class TEventManager : public TObject {
  ZEVRA_TYPE(TEventManager, TObject)

  TEventManager();

  // The low 32 bits of the bus time; -1 until started.
  int32_t getTicks() const;
  int Init();
  int isStarted() const { return _ticks >= 0 ? 1 : 0; }
  int isFinished() const { return _events.empty() ? 1 : 0; }
  int GetRegisteredListenersCount() const;

  TEventListenerLinkPtr registerListener(StringView trigger,
                                         const std::shared_ptr<TEventListenerBase>& listener);
  TEventListenerLinkPtr registerListenerFunction(StringView trigger,
                                                 TEventListenerRunFunction::Function function,
                                                 const Value& limitSender = Value(),
                                                 const Value& limitReceiver = Value());
  TEventListenerLinkPtr registerListenerMethod(StringView trigger, const ObjectPtr& object,
                                               StringView methodName, const Value& limitSender = Value(),
                                               const Value& limitReceiver = Value());
  int unregisterListener(StringView trigger, const std::shared_ptr<TEventListenerBase>& listener);
  int unregisterListenerByLimit(const Value& receiver, const Value& sender);
  int unregisterListenersByTrigger(StringView trigger, const Value& receiver = Value(),
                                   const Value& sender = Value());
  int unregisterListenerByLink(const TEventListenerLinkPtr& link);
  int unregisterListenersByLinkList(const std::list<TEventListenerLinkPtr>& links);
  int unregisterListenersByLinks(const std::vector<TEventListenerLinkPtr>& links);

  int registerEvent(const std::shared_ptr<TEventBase>& event);
  // Fires the event now; returns the number of listeners of its trigger.
  int triggerEvent(TEventBase* event);
  int triggerEvent(const std::shared_ptr<TEventBase>& event) { return triggerEvent(event.get()); }
  // Once per frame: starts the bus when needed, fires the due queue heads, advances the bus time.
  int update(int unused = 0);
  // Fires the due queue heads among the events queued when it begins; the events their listeners
  // queue fire in a later update.
  int _processEvents(int unused = 0);

  static int ObjectsAreEqual(const Value& a, const Value& b);

  // The queue of registered events.
  std::list<std::shared_ptr<TEventBase>> _events;
  // -1 until started; then the time gone at the end of the last update.
  int64_t _ticks = -1;

 private:
  // Each trigger's listeners; replaced, never changed in place, so that a delivery in progress keeps
  // iterating the list it started with.
  using ListenerList = std::vector<std::shared_ptr<TEventListenerBase>>;
  using ListenerListPtr = std::shared_ptr<const ListenerList>;
  TextTable<ListenerListPtr> _listeners;
  // A delivery iterates its list without taking a reference (two atomic operations on every
  // event): the lists replaced while deliveries run are kept here until the outermost one ends.
  int delivering_ = 0;
  std::vector<ListenerListPtr> retired_;
  class Delivery;

  void Replace(ListenerListPtr& list, ListenerListPtr replacement);
  void RemoveMatching(ListenerListPtr& list, const std::function<bool(const TEventListenerBase&)>& remove);
  void RemoveMatching(StringView trigger, const std::function<bool(const TEventListenerBase&)>& remove);
};

// The one event bus (its instance lives in InstanceSlot<TEventManager>, which tests reset).
TEventManager& EventManager();

void InitModuleEventManager();
