// The fixture of the window, chat, text area and game-styled widget tests: the form fixture with
// their modules, the fake fonts as the base fonts, and a log of the payloads of chosen events.
#pragma once

#include <memory>
#include <vector>

#include "Qelt/core/eventmanager.h"
#include "Qelt/gfx/gamegui.h"
#include "Qelt/gfx/guichat.h"
#include "Qelt/gfx/guimodalwindow.h"
#include "Qelt/gfx/guitextarea.h"
#include "Qelt/platform/singleton.h"
#include "formfixture.h"

// The events of one trigger: payload, sender and data object of each, in order.
class PayloadLog {
 public:
  struct Entry {
    std::shared_ptr<TData> data;
    Value sender;
    ObjectPtr object;  // the data object, whatever its type
  };

  // Records the trigger's events until the log is destroyed.
  explicit PayloadLog(StringView trigger)
      : link_(EventManager().registerListenerFunction(trigger, [this](TEventBase& event) {
          entries.push_back({event.GetData(), event.GetSender(), event._data});
          return 0;
        })) {}
  ~PayloadLog() {
    if (InstanceSlot<TEventManager>::Exists()) EventManager().unregisterListenerByLink(link_);
  }
  PayloadLog(const PayloadLog&) = delete;
  PayloadLog& operator=(const PayloadLog&) = delete;
  // Each event's number under the key, in order.
  std::vector<int> Ints(StringView key) const {
    std::vector<int> values;
    for (const Entry& entry : entries)
      values.push_back(entry.data ? entry.data->GetInt(Value(String(key))) : 0);
    return values;
  }

  std::vector<Entry> entries;

 private:
  TEventListenerLinkPtr link_;
};

class WindowTest : public FormTest {
 protected:
  WindowTest() {
    InitModuleGUIModalWindow();
    InitModuleGUIChat();
    InitModuleGUITextArea();
    InitModuleGameGUI();
    GetBitmapFontManager()->baseFontBold = GetBitmapFont(u"Default", 12, FONT_BOLD);
  }

  // The widget's centre on the screen.
  void ClickOn(const TGUIobject& widget) {
    Click(static_cast<int>(widget.GetScreenX() + widget.GetScreenWidth() / 2),
          static_cast<int>(widget.GetScreenY() + widget.GetScreenHeight() / 2));
  }
  // The left edge of the colour (0xRRGGBB) inside the area; -1 when it is not there.
  static int LeftOf(uint32_t rgb, int x, int y, int w, int h) {
    const auto bounds = BoundsOf(rgb, x, y, w, h);
    return bounds ? static_cast<int>(bounds->GetX()) : -1;
  }
  static bool IsManaged(const GUIObjectPtr& widget) {
    const auto& list = GUIManager().List;
    return std::find(list.begin(), list.end(), widget) != list.end();
  }
};
