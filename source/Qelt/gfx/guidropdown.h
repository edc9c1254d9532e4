// TGUIDropDown, a choice box: a text input that cannot be edited and shows the selected entry's
// value with an arrow icon at its right, and a select list that a left click opens below it, or
// above it when there is no room below. The list is a managed widget of its own (z-index 20000,
// hidden while closed) that follows the drop-down's screen position. Choosing an entry (a press on
// it, or a click), the wheel over the drop-down (the previous or next entry; the first when none is
// selected) and SetSelectedEntry select; Escape, a right or long click, or the focus moving away
// close the list. Each selection triggers "GUIDropDown.onSelectEntry" (sender the drop-down,
// receiver the entry), and the input announces the new value as a finished change in its next
// update.
//
//   auto channel = NewWidget<TGUIDropDown>(TVec2D::Create(10, 10), TVec2D::Create(160, 30), u"", 128,
//   u"SYSTEM"); channel->AddItem(NewWidget<TGUIDropDownItem>(nullptr, nullptr, u"Channel 1"));
//   channel->SetListContentHeight(60);          // the entries' height, the list's padding added
//   channel->SetSelectedEntryByPos(0);
//
// TGUIDropDownItem is its entry: a line as wide as the list, highlighted while hovered or selected.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Qelt/gfx/guiinput.h"
#include "Qelt/gfx/guiselectlist.h"

class TGUIDropDown : public TGUIinput {
  ZEVRA_TYPE(TGUIDropDown, TGUIinput)

  // The list's place in the drawing order: above every ordinary widget.
  static constexpr int LIST_Z_INDEX = 20000;

  VecPtr lastPosition;  // the screen position at which the list was last placed
  int32_t open = 0;
  int32_t closeOnSelect = 1;
  GUIObjectPtr selectedEntry;
  std::shared_ptr<TGUISelectList> list;
  int32_t listHeight = 100;  // the list's height when it is made

  // The input's Create without keystrokes and editing, with the arrow icon; then a new list.
  TGUIDropDown& Create(const VecPtr& position, const VecPtr& dimension, StringView text, int maxLength,
                       StringView limitState = {}) override;

  // The drop-down loses the focus: to one of its entries (which becomes the selection), to itself or
  // into the list (the list stays open), or elsewhere (it closes).
  virtual int onRemoveFocus(TEventBase& event);
  // The list selected an entry ("entry"): it becomes the selection; with closeOnSelect the list
  // closes.
  virtual int onSelectEntry(TEventBase& event);
  // The wheel over the drop-down (the sender) selects the previous or next entry.
  static int onScrollWheel(TEventBase& event);
  // The entry's value becomes the shown value; "GUIDropDown.onSelectEntry" every time.
  virtual int SetSelectedEntry(const GUIObjectPtr& entry);
  virtual GUIObjectPtr GetSelectedEntry() const { return selectedEntry; }
  virtual int SetSelectedEntryByPos(int index);
  virtual GUIObjectPtr GetEntryByPos(int index) const;
  // The 0-based place of the entry; -1 for null or an entry of another list.
  virtual int GetEntryPos(const GUIObjectPtr& entry) const;
  virtual std::vector<GUIObjectPtr> GetEntries() const;
  // Resizes the list to its width and the height plus its top and bottom padding.
  virtual int SetListContentHeight(float height);
  virtual int SetOpen(int isOpen);
  virtual int IsOpen() const { return open; }
  virtual int AddItem(const GUIObjectPtr& item);
  // Below the drop-down, or above it when the list does not fit below the graphics height but
  // fits above.
  virtual int MoveListIntoPosition();

  // The list takes the drop-down's width.
  int Resize(float w = 0, float h = 0) override;
  // The widget's Remove, then the list's.
  int Remove() override;
  // A left click opens or closes the list.
  int onClick(TEventBase& event) override;
  int onStatusAppearanceChange() override;
  int Update() override;

 protected:
  // Closes the list and clears the GUI's focus.
  void CloseAndResetFocus();
};

class TGUIDropDownItem : public TGUISelectListItem {
  ZEVRA_TYPE(TGUIDropDownItem, TGUISelectListItem)

  TGUIDropDownItem& Create(const VecPtr& position, const VecPtr& dimension, StringView value) override;

  // The list that holds the item (null outside a list); its content area clips the item.
  virtual std::shared_ptr<TGUIListBase> GetRestrictingViewPortObject() const;

  // The content width of the holding list's entries panel, so that highlight and text span the
  // list; outside a list the parent's width.
  float GetScreenWidth() const override;
  // The list item's click; a left click also triggers "GUIDropDownItem.onClick" ("button" 1).
  int onClick(TEventBase& event) override;
  int DrawBackground() override;
  // The value, 2 pixels in, left-aligned and vertically centred, cut to the width.
  int DrawValue() override;
  int DrawContent() override;

 protected:
  // Runs the drawing at the screen alpha, clipped to the holding list's content area.
  void DrawClipped(const std::function<void()>& drawing);
};

void InitModuleGUIDropDown();
