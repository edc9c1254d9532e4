#include "Qelt/core/eventmanager.h"

#include <gtest/gtest.h>

#include <functional>

#include "Qelt/core/logger.h"
#include "Qelt/core/time.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "support/seams.h"

namespace {

class TPinger : public TObject {
  ZEVRA_TYPE(TPinger, TObject)
  int calls = 0;
  String lastTrigger;
  int OnPing(TEventBase& event) {
    ++calls;
    lastTrigger = event.getTrigger();
    return 0;
  }
};

class TSpecialPinger : public TPinger {
  ZEVRA_TYPE(TSpecialPinger, TPinger)
};

// An event whose own hook counts its runs.
class THookedEvent : public TEventSimple {
  ZEVRA_TYPE(THookedEvent, TEventSimple)
  int hookRuns = 0;
  int onEvent() override { return ++hookRuns; }
};

class EventManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    InitModuleEventManager();
    RegisterType<TPinger>().Method(u"onPing", &TPinger::OnPing);
    RegisterType<TSpecialPinger>();
    RegisterType<THookedEvent>();
    TLogger::ResetForTests();
    Time::ResetForTests();
  }

  static int Fire(StringView trigger, const Value& sender = Value(), const Value& receiver = Value()) {
    return EventManager().triggerEvent(TEventSimple::Create(trigger, nullptr, sender, receiver));
  }

  // Lines of log.app.txt after the title.
  std::vector<String> LogLines() const {
    std::vector<String> lines;
    const std::string* file = seams.files->File(u"log.app.txt");
    if (!file) return lines;
    const String text = FromUtf8(*file);
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(u'\n', start)) != String::npos; start = end + 1) {
      lines.push_back(text.substr(start, end - start));
    }
    if (!lines.empty()) lines.erase(lines.begin());
    return lines;
  }

  ScopedSeams seams;
};

}  // namespace

TEST_F(EventManagerTest, TriggerNamesMatchInAnyCase) {
  int runs = 0;
  EventManager().registerListenerFunction(u"Foo.onBar", [&](TEventBase& event) {
    EXPECT_EQ(event.getTrigger(), u"foo.onbar");
    return ++runs;
  });
  EXPECT_EQ(Fire(u"foo.ONBAR"), 1);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(Fire(u"foo.other"), 0);
  EXPECT_EQ(EventManager().GetRegisteredListenersCount(), 1);
}

TEST_F(EventManagerTest, AVetoStopsLaterListenersAndTheEventsHook) {
  std::vector<char> order;
  auto& bus = EventManager();
  bus.registerListenerFunction(u"x", [&](TEventBase&) {
    order.push_back('A');
    return 0;
  });
  bus.registerListenerFunction(u"x", [&](TEventBase& e) {
    order.push_back('B');
    e.setVeto();
    return 0;
  });
  bus.registerListenerFunction(u"x", [&](TEventBase&) {
    order.push_back('C');
    return 0;
  });
  auto event = std::make_shared<THookedEvent>();
  event->_trigger = u"x";
  EXPECT_EQ(bus.triggerEvent(event), 3);
  EXPECT_EQ(order, (std::vector<char>{'A', 'B'}));
  EXPECT_EQ(event->hookRuns, 0);
  EXPECT_TRUE(event->isVeto());

  auto unknown = std::make_shared<THookedEvent>();
  unknown->_trigger = u"nobody.listens";
  EXPECT_EQ(bus.triggerEvent(unknown), 0);
  EXPECT_EQ(unknown->hookRuns, 1);  // the hook runs for an unknown trigger too
  EXPECT_EQ(bus.triggerEvent(nullptr), 0);
}

TEST_F(EventManagerTest, SenderAndReceiverLimits) {
  auto pinger = std::make_shared<TPinger>();
  auto special = std::make_shared<TSpecialPinger>();
  auto other = std::make_shared<TObject>();
  int byObject = 0, byType = 0, byText = 0, byReceiver = 0;
  auto& bus = EventManager();
  bus.registerListenerFunction(
      u"e", [&](TEventBase&) { return ++byObject; }, Value(pinger));
  bus.registerListenerFunction(
      u"e", [&](TEventBase&) { return ++byType; }, Value(u"tpinger"));
  bus.registerListenerFunction(
      u"e", [&](TEventBase&) { return ++byText; }, Value(u"Screen"));
  bus.registerListenerFunction(
      u"e", [&](TEventBase&) { return ++byReceiver; }, Value(), Value(other));

  Fire(u"e");                    // no sender: no sender-limited listener runs
  Fire(u"e", Value(pinger));     // the object and its type
  Fire(u"e", Value(special));    // a derived type matches the type name
  Fire(u"e", Value(other));      // neither
  Fire(u"e", Value(u"Screen"));  // the equal text
  Fire(u"e", Value(u"screen"));  // texts compare case-sensitively
  Fire(u"e", Value(), Value(other));
  EXPECT_EQ(byObject, 1);
  EXPECT_EQ(byType, 2);
  EXPECT_EQ(byText, 1);
  EXPECT_EQ(byReceiver, 1);

  EXPECT_EQ(TEventManager::ObjectsAreEqual(Value(u"TUnknownType"), Value(u"TUnknownType")), 1);
  EXPECT_EQ(TEventManager::ObjectsAreEqual(Value(pinger), Value(u"TUnknownType")), 0);
  EXPECT_EQ(TEventManager::ObjectsAreEqual(Value(), Value()), 0);
  EXPECT_EQ(TEventManager::ObjectsAreEqual(Value(u""), Value(u"")), 0);
}

TEST_F(EventManagerTest, MethodListenersCallTheNamedMethod) {
  auto pinger = std::make_shared<TPinger>();
  EventManager().registerListenerMethod(u"game.ping", pinger, u"ONPING");
  EventManager().registerListenerMethod(u"game.ping", pinger, u"onMissing");
  EXPECT_EQ(Fire(u"Game.Ping"), 2);
  EXPECT_EQ(Fire(u"Game.Ping"), 2);
  EXPECT_EQ(pinger->calls, 2);
  EXPECT_EQ(pinger->lastTrigger, u"game.ping");
  const auto lines = LogLines();
  ASSERT_EQ(lines.size(), 2u);  // one warning per event
  EXPECT_TRUE(EndsWith(
      lines[0], u"DBG WRN  | TEVENTLISTENER.ONEVENT: Tried to call non-existing method \"onMissing\"."))
      << ToUtf8(lines[0]);
  auto direct = TEventListenerRunMethod::Create(pinger, u"onMissing");
  auto event = TEventSimple::Create(u"any");
  EXPECT_EQ(direct->OnEvent(event.get()), 0);
  EXPECT_EQ(direct->OnEvent(nullptr), 0);
  auto limited = TEventListenerRunMethod::Create(pinger, u"onPing", Value(u"nobody"));
  EXPECT_EQ(limited->OnEvent(event.get()), 1);  // ignored by its limit: 1 without calling
  EXPECT_EQ(pinger->calls, 2);
}

// A listener never keeps what it limits to or calls: once that has gone it stops and leaves the bus.
TEST_F(EventManagerTest, ListenersHoldTheirLimitsAndTheirObjectWeakly) {
  auto& bus = EventManager();
  int runs = 0;
  auto count = [&](TEventBase&) { return ++runs; };
  auto other = std::make_shared<TObject>();
  struct Case {
    const char* label;
    std::function<void(const std::shared_ptr<TPinger>&)> listen;
    std::function<Value(const std::shared_ptr<TPinger>&)> sender, receiver;
  };
  const auto none = [](const std::shared_ptr<TPinger>&) { return Value(); };
  const auto itself = [](const std::shared_ptr<TPinger>& p) { return Value(p); };
  const Case cases[] = {
      {"sender limit", [&](const auto& p) { bus.registerListenerFunction(u"t", count, Value(p)); }, itself,
       none},
      {"receiver limit", [&](const auto& p) { bus.registerListenerFunction(u"t", count, Value(), Value(p)); },
       none, itself},
      {"method object", [&](const auto& p) { bus.registerListenerMethod(u"t", p, u"onPing", Value(other)); },
       [&](const auto&) { return Value(other); }, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto pinger = std::make_shared<TPinger>();
    c.listen(pinger);
    runs = 0;
    Fire(u"t", c.sender(pinger), c.receiver(pinger));
    EXPECT_EQ(runs + pinger->calls, 1);
    const std::weak_ptr<TPinger> weak = pinger;
    pinger.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(bus.GetRegisteredListenersCount(), 1);
    const int heard = runs;
    EXPECT_EQ(Fire(u"t", Value(other), Value(other)), 1);  // still counted in this delivery ...
    EXPECT_EQ(bus.GetRegisteredListenersCount(), 0);       // ... then dropped
    EXPECT_EQ(runs, heard);
  }
  // A text limit stays a text: it matches equal texts and, as a type name, objects of the type.
  bus.registerListenerFunction(u"t", count, Value(u"TPinger"));
  runs = 0;
  Fire(u"t", Value(std::make_shared<TSpecialPinger>()));
  EXPECT_EQ(runs, 1);
}

TEST_F(EventManagerTest, ListenersChangedDuringDeliveryCountFromTheNextEvent) {
  auto& bus = EventManager();
  int late = 0, second = 0;
  TEventListenerLinkPtr secondLink;
  bus.registerListenerFunction(u"t", [&](TEventBase&) {
    bus.registerListenerFunction(u"t", [&](TEventBase&) { return ++late; });
    bus.unregisterListenerByLink(secondLink);  // removed while the event runs
    return 0;
  });
  secondLink = bus.registerListenerFunction(u"t", [&](TEventBase&) { return ++second; });
  EXPECT_EQ(Fire(u"t"), 2);
  EXPECT_EQ(late, 0);    // registered during delivery: not for this event
  EXPECT_EQ(second, 1);  // removed during delivery: this event still reaches it ...
  Fire(u"t");
  EXPECT_EQ(late, 1);
  EXPECT_EQ(second, 1);  // ... but no later one
  // Nested triggers run synchronously inside the outer delivery.
  int nested = 0;
  bus.registerListenerFunction(u"outer", [&](TEventBase&) {
    Fire(u"inner");
    return 0;
  });
  bus.registerListenerFunction(u"inner", [&](TEventBase&) { return ++nested; });
  Fire(u"outer");
  EXPECT_EQ(nested, 1);
  // A listener that drops its whole trigger and then delivers another event: the outer delivery
  // goes on over the list it started with, after the nested one has ended; later events find none.
  int after = 0;
  bus.registerListenerFunction(u"drop", [&](TEventBase&) {
    bus.unregisterListenersByTrigger(u"drop");
    Fire(u"inner");
    return 0;
  });
  bus.registerListenerFunction(u"drop", [&](TEventBase&) { return ++after; });
  EXPECT_EQ(Fire(u"drop"), 2);
  EXPECT_EQ(nested, 2);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(Fire(u"drop"), 0);
  EXPECT_EQ(after, 1);
}

TEST_F(EventManagerTest, UnregisteringByLinkTriggerAndLimit) {
  auto& bus = EventManager();
  auto widget = std::make_shared<TObject>();
  int runs = 0;
  auto count = [&](TEventBase&) { return ++runs; };
  auto link = bus.registerListenerFunction(u"a", count);
  bus.registerListenerFunction(u"a", count, Value(widget));
  bus.registerListenerFunction(u"b", count, Value(), Value(widget));
  bus.registerListenerFunction(u"b", count);
  EXPECT_EQ(bus.GetRegisteredListenersCount(), 4);
  bus.unregisterListenerByLimit(Value(widget), Value(widget));
  EXPECT_EQ(bus.GetRegisteredListenersCount(), 2);
  bus.unregisterListenerByLink(link);
  bus.unregisterListenerByLink(link);  // a second removal does nothing
  EXPECT_EQ(bus.GetRegisteredListenersCount(), 1);
  bus.unregisterListenersByTrigger(u"B");
  EXPECT_EQ(bus.GetRegisteredListenersCount(), 0);
  bus.unregisterListenersByTrigger(u"none", Value(widget));
  auto listener = TEventListenerRunFunction::Create(count);
  bus.registerListener(u"c", listener);
  bus.registerListener(u"c", listener);
  bus.unregisterListener(u"C", listener);
  EXPECT_EQ(bus.GetRegisteredListenersCount(), 1);  // one entry per removal
  bus.unregisterListenersByLinks({nullptr, bus.registerListenerFunction(u"d", count)});
  EXPECT_EQ(bus.GetRegisteredListenersCount(), 1);
}

TEST_F(EventManagerTest, QueuedEventsFireWhenDue) {
  auto& bus = EventManager();
  std::vector<String> fired;
  for (const char16_t* trigger : {u"a", u"b", u"late", u"delayed", u""}) {
    bus.registerListenerFunction(trigger, [&fired, trigger](TEventBase&) {
      fired.emplace_back(trigger);
      return 0;
    });
  }
  // Before the bus starts, events carry start time -1; the first update sorts them by start time.
  auto b = TEventSimple::Create(u"b");
  b->setStartTime(-1);
  auto a = TEventSimple::Create(u"a");
  a->setStartTime(-5);
  b->Register();
  a->Register();
  EXPECT_EQ(bus.isStarted(), 0);
  EXPECT_EQ(bus.getTicks(), -1);
  bus.update();
  EXPECT_EQ(fired, (std::vector<String>{u"a", u"b"}));
  EXPECT_EQ(bus.isStarted(), 1);
  EXPECT_EQ(bus.isFinished(), 1);

  // Delayed by 500 ms from bus time T: not in an update whose previous update ended before T + 500.
  fired.clear();
  seams.clock->Advance(100);
  bus.update();  // bus time T = 100
  auto delayed = TEventSimple::Create(u"delayed");
  delayed->delayStart(500).Register();
  TEventSimple::Create(u"")->Register();      // an empty trigger is dropped without firing
  auto late = TEventSimple::Create(u"late");  // due, but behind a head that is not
  late->Register();
  seams.clock->Advance(499);
  bus.update();
  bus.update();  // the previous update ended at 599 < 600
  EXPECT_TRUE(fired.empty());
  seams.clock->Advance(1);
  bus.update();  // ended at 600 before: nothing yet, this one's start
  bus.update();
  EXPECT_EQ(fired, (std::vector<String>{u"delayed", u"late"}));
  EXPECT_EQ(bus.isFinished(), 1);
}

// An update fires the events queued when it began; what their listeners queue waits for the next
// update, so a listener that queues its own event again runs once an update.
TEST_F(EventManagerTest, EventsQueuedByListenersWaitForTheNextUpdate) {
  auto& bus = EventManager();
  std::vector<String> fired;
  int repeats = 0;
  bus.registerListenerFunction(u"again", [&](TEventBase&) {
    fired.emplace_back(u"again");
    if (++repeats < 100) TEventSimple::Create(u"again")->Register();  // bounded, or it would never end
    return 0;
  });
  bus.registerListenerFunction(u"first", [&](TEventBase&) {
    fired.emplace_back(u"first");
    TEventSimple::Create(u"follow")->Register();
    return 0;
  });
  bus.registerListenerFunction(u"follow", [&](TEventBase&) {
    fired.emplace_back(u"follow");
    return 0;
  });
  TEventSimple::Create(u"again")->Register();
  TEventSimple::Create(u"first")->Register();
  const std::vector<std::vector<String>> updates = {
      {u"again", u"first"}, {u"again", u"follow"}, {u"again"}, {u"again"}};
  for (std::size_t i = 0; i < updates.size(); ++i) {
    fired.clear();
    bus.update();
    EXPECT_EQ(fired, updates[i]) << "update " << i + 1;
    EXPECT_EQ(bus.isFinished(), 0) << "update " << i + 1;
  }
}

// Queued events stay due once the bus time passes 2^31 milliseconds (24.8 days).
TEST_F(EventManagerTest, QueueKeepsWorkingPastThirtyTwoBitTime) {
  auto& bus = EventManager();
  int runs = 0;
  bus.registerListenerFunction(u"tick", [&](TEventBase&) { return ++runs; });
  bus.update();
  seams.clock->Advance(int64_t{1} << 31);
  bus.update();
  seams.clock->Advance(10);
  bus.update();
  EXPECT_LT(bus.getTicks(), 0);  // the low 32 bits wrapped ...
  EXPECT_TRUE(bus.isStarted());  // ... the bus does not count as stopped
  TEventSimple::Create(u"tick")->delayStart(5).Register();
  seams.clock->Advance(10);
  bus.update();
  bus.update();
  EXPECT_EQ(runs, 1);
}

TEST_F(EventManagerTest, EventsCarryTheirDataAndStatus) {
  auto data = TData::Create();
  data->AddString(u"key", u"value");
  auto sender = std::make_shared<TObject>();
  auto event = TEventSimple::Create(u"Area.OnThing", data, Value(sender), Value(u"receiver"), 3);
  EXPECT_EQ(event->getTrigger(), u"area.onthing");
  EXPECT_EQ(event->isTrigger(u"AREA.onThing"), 1);
  EXPECT_EQ(event->GetData()->GetString(u"key"), u"value");
  EXPECT_EQ(event->GetSender().Object(), sender);
  EXPECT_EQ(event->GetReceiver().Text(), u"receiver");
  EXPECT_EQ(event->_channel, 3);
  EXPECT_TRUE(TEventSimple::Create(u"x")->GetData() != nullptr);  // an empty record when none is given
  event->setAccepted(1);
  EXPECT_NE(event->isAccepted(), 0);
  event->setAccepted(0);
  EXPECT_EQ(event->isAccepted(), 0);
  auto earlier = TEventSimple::Create(u"x");
  earlier->setStartTime(-10);
  EXPECT_EQ(event->Compare(Value(earlier)), 1);
  EXPECT_EQ(earlier->Compare(Value(event)), -1);
  EventManager().update();
  const auto lines = LogLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(EndsWith(lines.back(), u"LOAD     | TEVENTMANAGER.INIT(): OK"));
}
