/*
 * Delivers named events to registered listeners, either at once or from a queue served by update.
 * Registration files a listener under its lower-cased trigger and returns a link that can undo it.
 * Both routes end in triggerEvent, which looks up the trigger and calls OnEvent on its listeners;
 * the listeners themselves check their sender and receiver limits. Running deliveries iterate the
 * shared listener lists directly, so changes go through Replace, which swaps in a new list and
 * parks the old one until the outermost delivery ends.
 */
#include "Qelt/core/eventmanager.h"

#include <algorithm>

#include "Qelt/core/logger.h"
#include "Qelt/core/reflection.h"
#include "Qelt/core/time.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"

TEventManager& EventManager() { return InstanceSlot<TEventManager>::Ref(); }

namespace {

// Whether the object's type is the named type or derives from it; an unknown name matches nothing.
bool ExtendsTypeNamed(const Value& object, const String& typeName) {
  TTypeId* limit = TTypeId::ForName(typeName);
  TTypeId* type = TTypeId::ForObject(object);
  return limit && type && type->ExtendsType(limit);
}

// ObjectsAreEqual(value, limit) and ObjectsAreEqual(limit, value) for a limit held weakly, without
// taking a reference to it: a limit that has gone counts as null.
bool ValueMatchesLimit(const Value& value, const WeakValue& limit) {
  if (value.IsNull() || limit.IsNull()) return false;
  if (limit.HoldsSameObject(value)) return true;
  // A text limit has two readings: against a text value it must be equal, case included; against
  // anything else it is taken as a type name. An empty text matches neither way.
  if (limit.IsText() && !limit.Text().empty()) {
    if (value.IsText()) return value.Text() == limit.Text();
    return ExtendsTypeNamed(value, limit.Text());
  }
  return false;
}

// The roles are swapped here: the value may name a type and the limit may be the object. The text
// of a base type thus finds a listener limited to a derived object, but an object does not find a
// listener limited to its type's name.
bool LimitMatchesValue(const WeakValue& limit, const Value& value) {
  if (value.IsNull() || limit.IsNull()) return false;
  if (limit.HoldsSameObject(value)) return true;
  if (!value.IsText() || value.Text().empty()) return false;
  if (limit.IsText()) return !limit.Text().empty() && limit.Text() == value.Text();
  // Lock yields null for an object that has gone, so the limit then matches nothing; otherwise the
  // object stays alive while its type is examined.
  const Value object = limit.Lock();
  return !object.IsNull() && ExtendsTypeNamed(object, value.Text());
}

}  // namespace

// Listeners ---------------------------------------------------------------------------------------

int TEventListenerBase::ignoreEvent(const TEventBase* event) const {
  // Both limits must pass when both are set. MatchesLimit, used for unregistering, accepts either
  // one instead.
  if (!event) return 1;
  if (!_limitToSender.IsNull() && !ValueMatchesLimit(event->_sender, _limitToSender)) return 1;
  if (!_limitToReceiver.IsNull() && !ValueMatchesLimit(event->_receiver, _limitToReceiver)) return 1;
  return 0;
}

// One gone limit is enough, because ignoreEvent needs every set limit to match.
bool TEventListenerBase::IsExpired() const { return _limitToSender.Expired() || _limitToReceiver.Expired(); }

int TEventListenerRunFunction::OnEvent(TEventBase* event) {
  if (!event) return 0;
  // An event filtered out by the limits counts as handled and returns 1; 0 is left for a null
  // event or an empty function. triggerEvent disregards the result either way.
  if (ignoreEvent(event)) return 1;
  return _function ? _function(*event) : 0;
}

std::shared_ptr<TEventListenerRunFunction> TEventListenerRunFunction::Create(Function function,
                                                                             const Value& limitSender,
                                                                             const Value& limitReceiver) {
  auto listener = std::make_shared<TEventListenerRunFunction>();
  listener->_function = std::move(function);
  // The limits turn weak on assignment, so whoever registers the listener has to keep the limit
  // objects alive.
  listener->_limitToSender = limitSender;
  listener->_limitToReceiver = limitReceiver;
  return listener;
}

int TEventListenerRunMethod::OnEvent(TEventBase* event) {
  if (!event) return 0;
  if (ignoreEvent(event)) return 1;
  if (_objectInstance.Expired()) return 0;
  // The strong reference lasts until this call returns, so the object survives even if its own
  // method drops the last other reference to it.
  const Value object = _objectInstance.Lock();
  TTypeId* type = TTypeId::ForObject(object);
  // The method is looked up by name on every event, so a wrong name shows up when the event fires
  // and not when the listener is registered.
  TMethod* method = type ? type->FindMethod(_methodName) : nullptr;
  if (!method) {
    TLogger::Log(u"TEventListener.OnEvent", u"Tried to call non-existing method \"" + _methodName + u"\".",
                 LOG_WARNING | LOG_DEBUG);
    return 0;
  }
  // The method's own result is dropped; 1 means that it was called.
  method->Invoke(object.Object(), {Value(event->Self<TEventBase>())});
  return 1;
}

bool TEventListenerRunMethod::IsExpired() const {
  return TEventListenerBase::IsExpired() || _objectInstance.Expired();
}

std::shared_ptr<TEventListenerRunMethod> TEventListenerRunMethod::Create(const ObjectPtr& objectInstance,
                                                                         StringView methodName,
                                                                         const Value& limitSender,
                                                                         const Value& limitReceiver) {
  auto listener = std::make_shared<TEventListenerRunMethod>();
  listener->_objectInstance = Value(objectInstance);
  listener->_methodName = String(methodName);
  listener->_limitToSender = limitSender;
  listener->_limitToReceiver = limitReceiver;
  return listener;
}

// Events ------------------------------------------------------------------------------------------

int TEventBase::Compare(const Value& other) const {
  // Equal start times, and values that are not events, fall through to the base comparison.
  if (auto event = other.As<TEventBase>()) {
    if (_startTime > event->_startTime) return 1;
    if (_startTime < event->_startTime) return -1;
  }
  return TObject::Compare(other);
}

TEventBase& TEventBase::setStartTime(int64_t startTime) {
  // Changing the time of an event that is already queued does not move it: the queue is sorted in
  // Init and otherwise keeps its registration order.
  _startTime = startTime;
  return *this;
}

// Delays add up: a start of 500 delayed twice by 100 becomes 700.
TEventBase& TEventBase::delayStart(int64_t milliseconds) {
  _startTime += milliseconds;
  return *this;
}

// Touches the bits of flag and leaves the others: status 3 with STATUS_VETO disabled becomes 2,
// still accepted.
void TEventBase::setStatus(int flag, int enable) { _status = enable ? (_status | flag) : (_status & ~flag); }

std::shared_ptr<TData> TEventBase::GetData() const { return std::dynamic_pointer_cast<TData>(_data); }

// Lower-cases just the given name, relying on _trigger being stored in lower case.
int TEventBase::isTrigger(StringView name) const { return _trigger == LowerTextBuffer(name).View() ? 1 : 0; }

// Runs the listeners before returning and pays no attention to the start time, which matters for
// queued events alone.
TEventBase& TEventBase::Trigger() {
  EventManager().triggerEvent(this);
  return *this;
}

TEventBase& TEventBase::Register() {
  EventManager().registerEvent(Self<TEventBase>());
  return *this;
}

std::shared_ptr<TEventSimple> TEventSimple::Create(StringView trigger, const std::shared_ptr<TData>& data,
                                                   const Value& sender, const Value& receiver, int channel) {
  auto event = std::make_shared<TEventSimple>();
  event->_trigger = ToLowerText(trigger);
  // Substituting an empty payload lets listeners of a simple event use GetData without a null
  // check.
  event->_data = data ? data : TData::Create();
  event->_sender = sender;
  event->_receiver = receiver;
  event->_channel = channel;
  // Before the bus has started this is -1, which sorts ahead of later times in Init and is due in
  // the first update. Afterwards it equals the current bus time, so the event is due as soon as it
  // reaches the head of the queue.
  event->_startTime = EventManager()._ticks;
  return event;
}

// The bus ------------------------------------------------------------------------------------------

TEventManager::TEventManager() = default;

// The narrowing keeps -1 as -1, but a bus time of 2147483648, after about 24.8 days, reads as
// -2147483648. isStarted therefore tests the 64-bit value.
int32_t TEventManager::getTicks() const { return static_cast<int32_t>(static_cast<uint64_t>(_ticks)); }

int TEventManager::Init() {
  // Makes repeated calls harmless: once the bus time is set, the queue is not sorted again and the
  // clock is not read.
  if (_ticks != -1) return 0;
  // The list sort is stable, so events with equal start times still fire in the order they were
  // registered.
  _events.sort([](const std::shared_ptr<TEventBase>& a, const std::shared_ptr<TEventBase>& b) {
    return a->_startTime < b->_startTime;
  });
  _ticks = Time::GetTimeGone();
  TLogger::Log(u"TEventManager.Init()", u"OK", LOG_LOADING);
  return 0;
}

int TEventManager::GetRegisteredListenersCount() const {
  std::size_t count = 0;
  // Expired listeners count too until their list is next rebuilt. The pointer is used unchecked
  // because no null list stays in the table: registerListener fills the entry it creates, and
  // unregisterListenersByTrigger erases the one it nulls.
  _listeners.ForEach([&](const String&, const ListenerListPtr& list) { count += list->size(); });
  return static_cast<int>(count);
}

TEventListenerLinkPtr TEventManager::registerListener(StringView trigger,
                                                      const std::shared_ptr<TEventListenerBase>& listener) {
  const String key = ToLowerText(trigger);
  // Creates the entry with a null list for a new trigger; the reference is the slot that Replace
  // fills below.
  auto& list = _listeners[key];
  auto grown = std::make_shared<ListenerList>();
  if (list) {
    grown->reserve(list->size() + 1);
    for (const auto& kept : *list) {
      if (!kept->IsExpired()) grown->push_back(kept);  // the copy leaves the expired ones out
    }
  }
  // Duplicates are not looked for: a listener registered twice runs twice per event and needs two
  // removals. It must not be null, since the walks over the list dereference each entry.
  grown->push_back(listener);
  Replace(list, std::move(grown));
  auto link = std::make_shared<TEventListenerLink>();
  // Keeps the lower-cased key together with a shared reference, so the link holds its listener
  // alive until it is used to unregister.
  link->trigger_ = key;
  link->listener_ = listener;
  return link;
}

TEventListenerLinkPtr TEventManager::registerListenerFunction(StringView trigger,
                                                              TEventListenerRunFunction::Function function,
                                                              const Value& limitSender,
                                                              const Value& limitReceiver) {
  return registerListener(trigger,
                          TEventListenerRunFunction::Create(std::move(function), limitSender, limitReceiver));
}

TEventListenerLinkPtr TEventManager::registerListenerMethod(StringView trigger, const ObjectPtr& object,
                                                            StringView methodName, const Value& limitSender,
                                                            const Value& limitReceiver) {
  return registerListener(trigger,
                          TEventListenerRunMethod::Create(object, methodName, limitSender, limitReceiver));
}

// Counts a running delivery; the outermost one to end frees the lists replaced meanwhile (whose
// listeners may use the bus as they go).
class TEventManager::Delivery {
 public:
  explicit Delivery(TEventManager& bus) : bus_(bus) { ++bus_.delivering_; }
  ~Delivery() {
    // A nested delivery leaves the parked lists alone, because an outer one may still be iterating
    // one of them.
    if (--bus_.delivering_ > 0 || bus_.retired_.empty()) return;
    std::vector<ListenerListPtr> released;
    // Emptying retired_ before the lists are destroyed matters: a listener's destruction may call
    // the bus, which can then park new lists or start a delivery without disturbing the vector
    // being freed.
    released.swap(bus_.retired_);
  }
  Delivery(const Delivery&) = delete;
  Delivery& operator=(const Delivery&) = delete;

 private:
  TEventManager& bus_;
};

void TEventManager::Replace(ListenerListPtr& list, ListenerListPtr replacement) {
  // With no delivery running, the old list is released by the assignment below. A new trigger has
  // a null list and nothing to park.
  if (delivering_ > 0 && list) retired_.push_back(std::move(list));
  list = std::move(replacement);
}

// Asks remove once per listener, in order, which unregisterListener relies on to stop after its
// first match. A list that ends up empty keeps its table entry, so callers may use this while
// walking the table.
void TEventManager::RemoveMatching(ListenerListPtr& list,
                                   const std::function<bool(const TEventListenerBase&)>& remove) {
  auto kept = std::make_shared<ListenerList>();
  for (const auto& listener : *list) {
    if (!remove(*listener)) kept->push_back(listener);
  }
  // Sizes differ exactly when something was removed; otherwise the copy is discarded and the
  // current list stays in place.
  if (kept->size() != list->size()) Replace(list, std::move(kept));
}

void TEventManager::RemoveMatching(StringView trigger,
                                   const std::function<bool(const TEventListenerBase&)>& remove) {
  // The trigger has to be in lower case already. Find adds no entry for an unknown one.
  if (ListenerListPtr* list = _listeners.Find(trigger)) RemoveMatching(*list, remove);
}

int TEventManager::unregisterListener(StringView trigger,
                                      const std::shared_ptr<TEventListenerBase>& listener) {
  bool removed = false;  // the listener object is removed once, as a list removes one entry
  RemoveMatching(ToLowerText(trigger), [&](const TEventListenerBase& candidate) {
    // Listeners are compared by address, so from A, B, A removing A leaves B, A, and a null
    // listener matches nothing.
    if (removed || &candidate != listener.get()) return false;
    return removed = true;
  });
  return 0;
}

namespace {

// Either limit is enough, and a null argument matches no limit. Listeners without limits are thus
// kept.
bool MatchesLimit(const TEventListenerBase& listener, const Value& receiver, const Value& sender) {
  return LimitMatchesValue(listener._limitToSender, sender) ||
         LimitMatchesValue(listener._limitToReceiver, receiver);
}

}  // namespace

// Covers every trigger. With both arguments null nothing is removed, unlike
// unregisterListenersByTrigger, where that means all listeners of the trigger.
int TEventManager::unregisterListenerByLimit(const Value& receiver, const Value& sender) {
  _listeners.ForEach([&](const String&, ListenerListPtr& list) {
    RemoveMatching(list, [&](const TEventListenerBase& l) { return MatchesLimit(l, receiver, sender); });
  });
  return 0;
}

int TEventManager::unregisterListenersByTrigger(StringView trigger, const Value& receiver,
                                                const Value& sender) {
  const String key = ToLowerText(trigger);
  if (receiver.IsNull() && sender.IsNull()) {
    if (ListenerListPtr* list = _listeners.Find(key)) {
      // Has to come before Erase: it parks the list for a delivery that may be iterating it, which
      // erasing the entry alone would free.
      Replace(*list, nullptr);
      _listeners.Erase(key);
    }
    return 0;
  }
  RemoveMatching(key, [&](const TEventListenerBase& l) { return MatchesLimit(l, receiver, sender); });
  return 0;
}

// Unregistering during a delivery does not shorten it: the running loop still calls the removed
// listener if it has yet to be reached.
int TEventManager::unregisterListenerByLink(const TEventListenerLinkPtr& link) {
  if (!link || !link->listener_) return 0;
  unregisterListener(link->trigger_, link->listener_);
  link->listener_.reset();  // a link removes its entry once
  return 0;
}

int TEventManager::unregisterListenersByLinkList(const std::list<TEventListenerLinkPtr>& links) {
  // Null and already used links are skipped by the callee, so a list may be passed again.
  for (const auto& link : links) unregisterListenerByLink(link);
  return 0;
}

int TEventManager::unregisterListenersByLinks(const std::vector<TEventListenerLinkPtr>& links) {
  for (const auto& link : links) unregisterListenerByLink(link);
  return 0;
}

int TEventManager::registerEvent(const std::shared_ptr<TEventBase>& event) {
  // Appends without regard to the start time, so the event waits behind whatever was queued
  // earlier.
  if (event) _events.push_back(event);
  return 0;
}

// The caller must keep the event alive throughout. The trigger is looked up as stored, so it has
// to be in lower case.
int TEventManager::triggerEvent(TEventBase* event) {
  if (!event) return 0;
  int count = 0;
  if (const ListenerListPtr* found = _listeners.Find(event->_trigger)) {
    bool expired = false;
    {
      const Delivery delivery(*this);
      const ListenerList& listeners = **found;  // the list as it is now, kept while the delivery runs
      // Taken before anyone runs, so it includes listeners that are expired, limited to others or
      // cut off by a veto: with five listeners and a veto by the second, the result is still 5.
      count = static_cast<int>(listeners.size());
      for (const auto& listener : listeners) {
        if (listener->HoldsObject() && listener->IsExpired()) {
          expired = true;
          continue;
        }
        listener->OnEvent(event);
        // The veto is tested after each call, so an event that arrives vetoed still reaches its
        // first live listener.
        if (event->isVeto()) break;
      }
    }
    // Runs after the delivery has ended, so the outermost one need not park the old list. It looks
    // the trigger up anew because listeners may have changed the table and left found stale.
    if (expired) RemoveMatching(event->_trigger, [](const TEventListenerBase& l) { return l.IsExpired(); });
  }
  // Reached even when the trigger has no listeners.
  if (!event->isVeto()) event->onEvent();
  return count;
}

int TEventManager::update(int) {
  if (!isStarted()) Init();
  // Events are judged against the time recorded by the previous update. With bus time 100 and a
  // clock at 116, an event due at 110 waits, and fires in the next update once the bus time is
  // 116.
  _processEvents();
  _ticks = Time::GetTimeGone();
  return 0;
}

int TEventManager::_processEvents(int) {
  // Only the events queued when this began can fire: what their listeners queue waits for the next
  // update, so a listener that queues its own event again runs once an update instead of forever.
  for (std::size_t queued = _events.size(); queued > 0 && !_events.empty(); --queued) {
    // Copying the pointer keeps the event alive after pop_front removes the queue's reference.
    const std::shared_ptr<TEventBase> head = _events.front();
    // Stops at the first head that is not due, without looking past it: at bus time 100, starts of
    // 50, 200 and 80 fire the first and leave the other two queued.
    if (!head || head->_startTime > _ticks) break;
    // The head leaves the queue before it fires, so a listener may queue further events.
    _events.pop_front();
    // An event with an empty trigger is dropped from the queue without its onEvent running.
    if (!head->_trigger.empty()) triggerEvent(head.get());
  }
  return 0;
}

// Not symmetric: a type name counts just as b, with an object as a. Two equal texts match, while
// equal values that are neither text nor objects give 0.
int TEventManager::ObjectsAreEqual(const Value& a, const Value& b) {
  if (a.IsNull() || b.IsNull()) return 0;
  if (a.Same(b) && a.IsObject()) return 1;
  if (a.IsText() && b.IsText()) return (!a.Text().empty() && a.Text() == b.Text()) ? 1 : 0;
  if (b.IsText() && !b.Text().empty() && a.IsObject()) {
    TTypeId* limit = TTypeId::ForName(b.Text());
    TTypeId* type = TTypeId::ForObject(a);
    return (limit && type && type->ExtendsType(limit)) ? 1 : 0;
  }
  return 0;
}

void InitModuleEventManager() {
  ZEVRA_INIT_ONCE();
  InitModuleReflection();
  InitModuleLogger();
  InitModuleData();
  InitModuleTime();
  // The limits are stored weakly, so they are exposed through accessors: reading locks them into
  // an ordinary value, writing stores a weak one.
  RegisterType<TEventListenerBase>()
      .Field(
          u"_limitToSender", [](const TEventListenerBase& l) { return l._limitToSender.Lock(); },
          [](TEventListenerBase& l, const Value& limit) { l._limitToSender = limit; })
      .Field(
          u"_limitToReceiver", [](const TEventListenerBase& l) { return l._limitToReceiver.Lock(); },
          [](TEventListenerBase& l, const Value& limit) { l._limitToReceiver = limit; })
      .Method(u"OnEvent", &TEventListenerBase::OnEvent)
      .Method(u"ignoreEvent", &TEventListenerBase::ignoreEvent);
  RegisterType<TEventListenerRunFunction>()
      .Field(u"_function", &TEventListenerRunFunction::_function)
      .Method(u"OnEvent", &TEventListenerRunFunction::OnEvent)
      .Function(u"Create", [](const Value& sender, const Value& receiver) {
        // No function can be given here, so the listener returns 0 for the events it admits until
        // its _function field is set.
        return TEventListenerRunFunction::Create(nullptr, sender, receiver);
      });
  RegisterType<TEventListenerRunMethod>()
      .Field(u"_methodName", &TEventListenerRunMethod::_methodName)
      .Field(
          u"_objectInstance",
          [](const TEventListenerRunMethod& l) { return l._objectInstance.Lock().Object(); },
          [](TEventListenerRunMethod& l, const ObjectPtr& object) { l._objectInstance = Value(object); })
      .Method(u"OnEvent", &TEventListenerRunMethod::OnEvent)
      .Function(u"Create", [](const ObjectPtr& object, const String& method, const Value& sender,
                              const Value& receiver) {
        return TEventListenerRunMethod::Create(object, method, sender, receiver);
      });
  RegisterType<TEventBase>()
      .Constant(u"STATUS_VETO", TEventBase::STATUS_VETO)
      .Constant(u"STATUS_ACCEPTED", TEventBase::STATUS_ACCEPTED)
      .Field(u"_startTime", &TEventBase::_startTime)
      .Field(u"_trigger", &TEventBase::_trigger)
      .Field(u"_sender", &TEventBase::_sender)
      .Field(u"_receiver", &TEventBase::_receiver)
      .Field(u"_data", &TEventBase::_data)
      .Field(u"_status", &TEventBase::_status)
      .Field(u"_channel", &TEventBase::_channel)
      .Method(u"Compare", &TEventBase::Compare)
      .Method(u"getStartTime", &TEventBase::getStartTime)
      .Method(u"delayStart", &TEventBase::delayStart)
      .Method(u"setVeto", &TEventBase::setVeto)
      .Method(u"isVeto", &TEventBase::isVeto)
      .Method(u"setAccepted", &TEventBase::setAccepted)
      .Method(u"isAccepted", &TEventBase::isAccepted)
      .Method(u"onEvent", &TEventBase::onEvent)
      .Method(u"GetReceiver", &TEventBase::GetReceiver)
      .Method(u"GetSender", &TEventBase::GetSender)
      .Method(u"GetData", &TEventBase::GetData)
      .Method(u"getTrigger", &TEventBase::getTrigger)
      .Method(u"isTrigger", &TEventBase::isTrigger);
  RegisterType<TEventSimple>().Function(
      u"Create", [](const String& trigger, const std::shared_ptr<TData>& data, const Value& sender,
                    const Value& receiver,
                    int channel) { return TEventSimple::Create(trigger, data, sender, receiver, channel); });
  RegisterType<TEventListenerLink>();
  RegisterType<TEventManager>()
      .Field(u"_ticks", &TEventManager::_ticks)
      .Method(u"getTicks", &TEventManager::getTicks)
      .Method(u"isStarted", &TEventManager::isStarted)
      .Method(u"isFinished", &TEventManager::isFinished)
      .Method(u"GetRegisteredListenersCount", &TEventManager::GetRegisteredListenersCount)
      .Function(u"ObjectsAreEqual", &TEventManager::ObjectsAreEqual);
  EventManager();
}
