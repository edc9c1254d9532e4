// TGUIListItem, the base of list entries: a draggable widget with an optional lifetime (it removes
// itself, and with it its list entry, once the time is over) and show time (it hides itself), a
// value colour and item options. A left click picks it up (drag) or, while dragged, puts it down
// (drop) and raises "GUIListItem.onClick". Inside a list it draws clipped to the list.
#pragma once

#include <cstdint>
#include <memory>

#include "Qelt/gfx/color.h"
#include "Qelt/gfx/guiobject.h"

class TGUIListItem : public TGUIobject {
  ZEVRA_TYPE(TGUIListItem, TGUIobject)

  // Item options (_listItemFlags). With AUTOSIZE_WIDTH the item takes its parent's content width
  // when the parent is resized.
  static constexpr int32_t GUILISTITEM_AUTOSIZE_WIDTH = 1;

  int64_t lifetime = 0;  // Time::GetTimeGone at which the item removes itself; 0: never
  int32_t initialLifetime = 0;
  int64_t showtime = 0;  // Time::GetTimeGone at which the item hides itself; 0: never
  int32_t initialShowtime = 0;
  std::shared_ptr<TColor> valueColor = TColor::Create(0, 0, 0, 1.0f);
  int32_t positionNumber = 0;  // for derived items; the base does not use it
  int32_t _listItemFlags = GUILISTITEM_AUTOSIZE_WIDTH;

  // Position (null: 0, 0), size (null: 80 x 20) and value; draggable, managed, in every state.
  virtual TGUIListItem& Create(const VecPtr& position, const VecPtr& dimension, StringView value);

  virtual int SetValueColor(const std::shared_ptr<TColor>& color);
  // 0 clears the time; otherwise it ends ms from now.
  virtual int SetLifetime(int milliseconds);
  virtual int SetShowtime(int milliseconds);
  virtual int HasListItemOption(int32_t option) const { return (_listItemFlags & option) != 0 ? 1 : 0; }
  virtual int SetListItemOption(int32_t option, int enable = 1);
  // The value and the widget id in the item's font, left-aligned and vertically centred.
  virtual int DrawValue();

  // Ends the item and its list entry.
  int Remove() override;
  // A left click drags the item, or drops it while it is dragged.
  int onClick(TEventBase& event) override;
  int onHit(TEventBase& event) override;
  // Showing restarts the show time.
  int Show() override;
  int onParentResize() override;
  int Update() override;
  int Draw() override;
  int DrawContent() override;

  // Ordered by creation (the widget id) among widgets, so that automatic sorting keeps items
  // without an order of their own in the order they were made.
  int Compare(const Value& other) const override;
};

void InitModuleGUIListItem();
