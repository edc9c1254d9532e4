// The fixture of the list tests: the GUI fixture with the list modules, list items of a given
// size (named by their value), and a log of the list events with their payload.
#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include "Qelt/gfx/gamegui.h"
#include "Qelt/gfx/guilistbase.h"
#include "Qelt/gfx/guilistitem.h"
#include "Qelt/gfx/guiscrollablepanel.h"
#include "Qelt/gfx/guiscroller.h"
#include "Qelt/gfx/guislotlist.h"
#include "guifixture.h"

inline std::shared_ptr<TVec2D> V(float x, float y) { return TVec2D::Create(x, y); }

// Events as "trigger:item" with ":slot" when the payload has one, "trigger:source>target" for the
// replace events; names are the widgets' values.
class ListEventLog {
 public:
  explicit ListEventLog(std::initializer_list<const char16_t*> triggers) {
    for (const char16_t* trigger : triggers) {
      EventManager().registerListenerFunction(trigger, [this](TEventBase& event) {
        entries.push_back(Describe(event));
        return 0;
      });
    }
  }
  static String Describe(const TEventBase& event) {
    const auto data = event.GetData();
    String text = event.getTrigger();
    if (data && data->Has(u"target")) {
      text += u":" + EventLog::NameOf(data->Get(u"source")) + u">" + EventLog::NameOf(data->Get(u"target"));
    } else if (data && data->Has(u"item")) {
      text += u":" + EventLog::NameOf(data->Get(u"item"));
    } else {
      text += u":" + EventLog::NameOf(event.GetSender());
    }
    if (data && data->Has(u"slot")) text += u":" + IntToText(data->GetInt(u"slot"));
    return text;
  }
  void Clear() { entries.clear(); }

  std::vector<String> entries;
};

class ListTest : public GUITest {
 protected:
  ListTest() {
    InitModuleGUIList();
    InitModuleGUISlotList();
    InitModuleGameGUI();
  }

  // A managed list item of the size, without the automatic width, so that layouts keep its size.
  static std::shared_ptr<TGUIListItem> Item(float w, float h, StringView name) {
    auto item = NewWidget<TGUIListItem>(nullptr, V(w, h), name);
    item->SetListItemOption(TGUIListItem::GUILISTITEM_AUTOSIZE_WIDTH, 0);
    return item;
  }

  // Adds count items of the size to the list; returns them.
  static std::vector<std::shared_ptr<TGUIListItem>> Fill(TGUIListBase& list, int count, float w, float h) {
    std::vector<std::shared_ptr<TGUIListItem>> items;
    for (int i = 0; i < count; ++i) {
      items.push_back(Item(w, h, u"e"));
      list.AddItem(items.back());
    }
    return items;
  }

  static std::vector<float> Ys(const TGUIListBase& list) {
    std::vector<float> ys;
    for (const GUIObjectPtr& entry : list.entries) ys.push_back(entry->rect->GetY());
    return ys;
  }
  static std::vector<float> Xs(const TGUIListBase& list) {
    std::vector<float> xs;
    for (const GUIObjectPtr& entry : list.entries) xs.push_back(entry->rect->GetX());
    return xs;
  }
  static std::vector<String> Names(const std::vector<GUIObjectPtr>& widgets) {
    std::vector<String> names;
    for (const GUIObjectPtr& widget : widgets) names.push_back(widget ? widget->value : String(u"-"));
    return names;
  }
};
