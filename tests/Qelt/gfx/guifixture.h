// The fixture of the GUI tests: a fresh event bus, GUI manager and input on a 1000 x 650 software
// device, the fake fonts of fontfixture.h as "Default" (regular and bold, 12 pixels: glyphs 6 x 10,
// advance 7, bold 9), frames of the per-frame protocol on the fake clock, mouse and key helpers,
// an event log, and a test widget that records its hooks. Widget tests of later widget types reuse
// it.
#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include "Qelt/core/eventmanager.h"
#include "Qelt/core/lowerstring.h"
#include "Qelt/gfx/guimanager.h"
#include "Qelt/gfx/guisimplerect.h"
#include "Qelt/gfx/guitooltipbase.h"
#include "Qelt/platform/typebuilder.h"
#include "fontfixture.h"
#include "gfxfakes.h"

// A managed widget that records the hooks it ran (as "hook" entries) and draws nothing.
class TTestWidget : public TGUIobject {
  ZEVRA_TYPE(TTestWidget, TGUIobject)

  std::vector<String> calls;

  static std::shared_ptr<TTestWidget> Make(float x, float y, float w, float h, StringView name = {},
                                           StringView limit = {}, bool managed = true) {
    auto widget = std::make_shared<TTestWidget>();
    widget->CreateBase(TVec2D::Create(x, y), TVec2D::Create(w, h), limit);
    widget->value = String(name);
    if (managed) GUIManager().Add(widget, 0);
    return widget;
  }

  int DrawContent() override {
    calls.push_back(u"DrawContent");
    return 0;
  }
  int onClick(TEventBase& event) override { return Record(u"onClick", event); }
  int onHit(TEventBase& event) override { return Record(u"onHit", event); }
  int onSingleClick(TEventBase& event) override { return Record(u"onSingleClick", event); }
  int onDoubleClick(TEventBase& event) override { return Record(u"onDoubleClick", event); }
  int onFinishDrag(TEventBase& event) override { return Record(u"onFinishDrag", event); }
  int onFinishDrop(TEventBase& event) override { return Record(u"onFinishDrop", event); }
  int onStatusAppearanceChange() override {
    calls.push_back(u"onStatusAppearanceChange");
    return 0;
  }
  int setFocus() override {
    calls.push_back(u"setFocus");
    return 1;
  }
  int removeFocus() override {
    calls.push_back(u"removeFocus");
    return 1;
  }

 private:
  int Record(StringView hook, TEventBase&) {
    calls.push_back(String(hook));
    return 0;
  }
};

// The events of the given triggers as "trigger@sender" (sender: a widget's value, else "-"), with
// "+button" for events that carry one.
class EventLog {
 public:
  explicit EventLog(std::initializer_list<const char16_t*> triggers) {
    for (const char16_t* trigger : triggers) {
      EventManager().registerListenerFunction(trigger, [this](TEventBase& event) {
        entries.push_back(Describe(event));
        return 0;
      });
    }
  }
  static String NameOf(const Value& value) {
    const auto widget = value.As<TGUIobject>();
    return widget ? widget->value : String(u"-");
  }
  static String Describe(const TEventBase& event) {
    String text = event.getTrigger() + u"@" + NameOf(event.GetSender());
    const auto data = event.GetData();
    if (data && data->Has(u"button")) text += u"+" + IntToText(data->GetInt(u"button"));
    return text;
  }
  // The entries with the trigger, in order.
  std::vector<String> Only(StringView trigger) const {
    std::vector<String> found;
    for (const String& entry : entries) {
      if (entry.compare(0, trigger.size(), trigger) == 0 && entry[trigger.size()] == u'@')
        found.push_back(entry);
    }
    return found;
  }
  void Clear() { entries.clear(); }

  std::vector<String> entries;
};

class GUITest : public GfxTest {
 protected:
  GUITest() {
    InitModuleGUIManager();
    RegisterType<TTestWidget>();
    seams.clock->Advance(10000);  // no tooltip counts as recently active at the start
    GetGraphicsManager().SetResolution(1000, 650);
    driver = OpenDevice(1000, 650, 1000, 650);
    GetDrawingLayer().SetBlend(ALPHABLEND);
    SetImageFontLoader(LoadTestFont);
    GetBitmapFontManager()->Add(u"Default", u"fake.ttf", 12, 0);
    GetBitmapFontManager()->Add(u"Default", u"fake-bold.ttf", 12, FONT_BOLD);
  }
  // One frame of the update protocol for the state: input managers, bus, GUI passes.
  void Frame(int ms = 16) {
    seams.clock->Advance(ms);
    MouseManager().Update();
    KeyManager().Update();
    EventManager().update();
    GUIManager().StartUpdates();
    GUIManager().Update(state, TGUIManager::Z_OPEN, TGUIManager::Z_OPEN, 3);
    GUIManager().EndUpdates();
  }
  void Frames(int count, int ms = 16) {
    for (int i = 0; i < count; ++i) Frame(ms);
  }
  // The render step for the state.
  void DrawFrame() { GUIManager().Draw(state, TGUIManager::Z_OPEN, TGUIManager::Z_OPEN, 3); }

  void MoveMouse(int x, int y) { input.MoveMouse(x, y); }
  // A click at the point: held for three frames (hit, then down), released, and the frame in
  // which the mouse manager reports the click.
  void Click(int x, int y, int button = 1) {
    MoveMouse(x, y);
    input.PressMouse(button);
    Frames(3);
    input.ReleaseMouse(button);
    Frames(2);
  }

  PolledInput& input = GetPolledInput();
  std::shared_ptr<TLowerString> state = TLowerString::Create(u"SYSTEM");
  std::shared_ptr<FakeDriver> driver;
};
