// TGUISelectList: a list in which a left click on an entry selects it. At most one entry is
// selected; it carries the widget status "selected", and each selection is announced as
// "GUISelectList.onSelectEntry" (payload "entry", sender the list). Every select list hears every
// "GUIListItem.onClick" and takes only those of its own entries. TGUISelectListItem is its plain
// entry: a text line with a highlight bar while hovered (full) or selected (half alpha).
//
//   auto list = NewWidget<TGUISelectList>(TVec2D::Create(10, 10), TVec2D::Create(200, 120), u"SYSTEM");
//   list->AddItem(NewWidget<TGUISelectListItem>(nullptr, nullptr, u"News"));
//
// The drop-down shows its choices in a select list.
#pragma once

#include <memory>

#include "Qelt/gfx/guilistbase.h"
#include "Qelt/gfx/guilistitem.h"

class TGUISelectList : public TGUIListBase {
  ZEVRA_TYPE(TGUISelectList, TGUIListBase)

  GUIObjectPtr selectedEntry;

  // The list's Create, then RegisterListeners.
  TGUISelectList& Create(const VecPtr& position, const VecPtr& dimension,
                         StringView limitState = {}) override;

  // Listens to every "GUIListItem.onClick"; the link goes with the list.
  virtual int RegisterListeners();
  // A left click ("button" 1, the default) on one of this list's own entries selects it.
  virtual int onClickOnEntry(TEventBase& event);
  // Selects an entry of this list (again, if it is selected already) and announces it; an item the
  // list does not hold changes nothing.
  virtual int SelectEntry(const GUIObjectPtr& item);
  virtual int DeselectEntry();
  virtual GUIObjectPtr getSelectedEntry() const { return selectedEntry; }

  // The list's Remove; the selected entry goes too.
  int Remove() override;
};

class TGUISelectListItem : public TGUIListItem {
  ZEVRA_TYPE(TGUISelectListItem, TGUIListItem)

  // Position (null: 0, 0), size (null: 80 x 20) and value; managed, in every state, not draggable.
  // Drawn, as every list item, clipped to the list that holds it.
  TGUISelectListItem& Create(const VecPtr& position, const VecPtr& dimension, StringView value) override;

  // The value in valueColor, 5 pixels in, vertically centred.
  int DrawValue() override;
  int DrawContent() override { return DrawValue(); }
  // The highlight bar: full while hovered, at half alpha while only selected.
  int DrawBackground() override;

 protected:
  // The bar over the item's screen rectangle of the width: while hovered at the drawing alpha, else
  // while selected at half of it; nothing otherwise. The drawing colour is white afterwards.
  void DrawHighlight(float width);
};

void InitModuleGUISelectList();
