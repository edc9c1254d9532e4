// Records the events of chosen triggers on the event bus, in the order they fire across all of
// them, each with its trigger (lower case, as the bus keeps it), sender, receiver and a copy of its
// data as it was at that moment; a trigger may also be vetoed after recording. The recorder
// unregisters its listeners when it ends, so it can be a fixture member or a local.
//
//   EventRecorder events;
//   events.Listen(u"PlayerFinance.onChangeMoney").Veto(u"screen.onTryLeave");
//   ... code under test ...
//   ASSERT_EQ(events.Count(u"playerfinance.onchangemoney"), 1);
//   EXPECT_EQ(events.Last().data->GetInt(u"value"), 500);
//   EXPECT_EQ(events.Triggers(), (std::vector<String>{u"playerfinance.onchangemoney"}));
//
// Listen on the bus the code under test uses: make the recorder after anything that replaces the
// bus (the shared reset runs before the fixture is made, so fixture members are fine).
#pragma once

#include <memory>
#include <vector>

#include "Qelt/core/eventmanager.h"
#include "Qelt/platform/singleton.h"

class EventRecorder {
 public:
  struct Event {
    String trigger;
    Value sender;
    Value receiver;
    std::shared_ptr<TData> data;  // a copy; never null
  };

  EventRecorder() { InitModuleEventManager(); }
  ~EventRecorder() {
    if (InstanceSlot<TEventManager>::Exists()) EventManager().unregisterListenersByLinks(links_);
  }
  EventRecorder(const EventRecorder&) = delete;
  EventRecorder& operator=(const EventRecorder&) = delete;

  // Records every later event of the trigger (any letter case). Returns the recorder.
  EventRecorder& Listen(StringView trigger) { return Register(trigger, false); }
  // Records the trigger's events and vetoes them, so that listeners registered after the recorder
  // do not run. Returns the recorder.
  EventRecorder& Veto(StringView trigger) { return Register(trigger, true); }

  const std::vector<Event>& Events() const { return events_; }
  // The triggers of the recorded events, in order.
  std::vector<String> Triggers() const {
    std::vector<String> triggers;
    for (const Event& event : events_) triggers.push_back(event.trigger);
    return triggers;
  }
  // How many events of the trigger (any letter case) were recorded.
  int Count(StringView trigger) const {
    const String lower = ToLowerText(trigger);
    int count = 0;
    for (const Event& event : events_) count += event.trigger == lower ? 1 : 0;
    return count;
  }
  // The last recorded event; call only when one was recorded.
  const Event& Last() const { return events_.back(); }
  void Clear() { events_.clear(); }

 private:
  EventRecorder& Register(StringView trigger, bool veto) {
    links_.push_back(EventManager().registerListenerFunction(trigger, [this, veto](TEventBase& event) {
      const auto data = event.GetData();
      events_.push_back({event.getTrigger(), event.GetSender(), event.GetReceiver(),
                         data ? data->Copy() : TData::Create()});
      if (veto) event.setVeto();
      return 1;
    }));
    return *this;
  }

  std::vector<Event> events_;
  std::vector<TEventListenerLinkPtr> links_;
};
