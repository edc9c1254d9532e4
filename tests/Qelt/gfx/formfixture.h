// The fixture of the text input, select list, drop-down and check box tests: the widget fixture
// with their modules, key presses through whole frames, and a log of their events with the payload
// parts the tests read.
#pragma once

#include <initializer_list>
#include <vector>

#include "Qelt/gfx/guicheckbox.h"
#include "Qelt/gfx/guidropdown.h"
#include "Qelt/gfx/guiinput.h"
#include "Qelt/gfx/guiselectlist.h"
#include "widgetfixture.h"

// Events as "trigger@sender" followed by the payload's " value=..." (" from ..." for its
// "previousValue"), " entry=..." and " checked=...", and " to receiver" for a widget receiver; widgets
// are named by their value.
class FormEventLog {
 public:
  explicit FormEventLog(std::initializer_list<const char16_t*> triggers) {
    for (const char16_t* trigger : triggers) {
      EventManager().registerListenerFunction(trigger, [this](TEventBase& event) {
        entries.push_back(Describe(event));
        return 0;
      });
    }
  }
  static String Describe(const TEventBase& event) {
    String text = event.getTrigger() + u"@" + Name(event.GetSender());
    if (const auto data = event.GetData()) {
      if (data->Has(u"value")) text += u" value=" + data->GetString(u"value");
      if (data->Has(u"previousValue")) text += u" from " + data->GetString(u"previousValue");
      if (data->Has(u"entry")) text += u" entry=" + Name(data->Get(u"entry"));
      if (data->Has(u"checked")) text += u" checked=" + IntToText(data->GetInt(u"checked"));
    }
    if (event.GetReceiver().As<TGUIobject>()) text += u" to " + Name(event.GetReceiver());
    return text;
  }
  void Clear() { entries.clear(); }

  std::vector<String> entries;

 private:
  // The widget's own value field: a drop-down's GetValue is its selection.
  static String Name(const Value& value) {
    const auto widget = value.As<TGUIobject>();
    return widget ? widget->value : String(u"-");
  }
};

class FormTest : public WidgetTest {
 protected:
  static constexpr int kEnter = 13;
  static constexpr int kEscape = 27;
  static constexpr int kLeft = 37;

  static std::shared_ptr<TVec2D> V(float x, float y) { return TVec2D::Create(x, y); }

  FormTest() {
    InitModuleGUIInput();
    InitModuleGUIDropDown();
    InitModuleGUICheckBox();
  }

  // The key held for one frame, then released over two more.
  void Press(int key) {
    input.PressKey(key);
    Frame();
    input.ReleaseKey(key);
    Frames(2);
  }
  // Each character typed in a frame of its own (both units of a surrogate pair in one, as the
  // platform delivers them).
  void Type(StringView text) {
    for (int at = 0; at < static_cast<int>(text.size());) {
      const int next = NextCharacter(text, at);
      input.TypeText(text.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(next - at)));
      Frame();
      at = next;
    }
  }
};
