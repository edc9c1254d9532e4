// Hotspots: named clickable rectangles in a room or in the building (such as the elevator plan).
// While the mouse is over one it shows its tooltip above it (when it has a text); a left click on it
// raises "hotspot.onClick" (empty data, sender the hotspot), on which the building and the room
// handlers act. Figures can walk to a hotspot (to the middle of its lower edge) and enter it when
// it is enterable. Every hotspot made lives on in the module's list for the whole run.
//
//   auto plan = THotspot::Create(u"elevatorplan", 10, 20, 60, 80);
//   plan->setTooltipText(u"Elevator plan", u"Where everybody is");
//   plan->Update();                                   // once a frame, by its owner
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Qelt/gfx/entity.h"
#include "Qelt/gfx/tooltip.h"

class THotspot : public TRenderableEntity {
  ZEVRA_TYPE(THotspot, TRenderableEntity)

  // The hotspot's name is the entity's name (e.g. "elevatorplan").
  THotspot() { name.clear(); }

  // Shown while hovered; a child entity.
  std::shared_ptr<TTooltip> tooltip;
  int32_t tooltipEnabled = 1;
  String tooltipText;
  String tooltipDescription;
  // 1 while the mouse is over it.
  int32_t hovered = 0;
  // 1: a figure can enter it.
  int32_t enterable = 0;

  // A hotspot over the area, added to the module's list.
  static std::shared_ptr<THotspot> Create(StringView hotspotName, float x, float y, float w, float h);
  // The hotspot of the list with the entity id; null for none.
  static std::shared_ptr<THotspot> Get(int32_t id);
  virtual void setTooltipText(StringView text, StringView description);
  // The first child that is a tooltip; null for none.
  virtual std::shared_ptr<TTooltip> GetTooltip() const;
  virtual THotspot& SetEnterable(bool enable);
  virtual bool IsEnterable() const { return enterable != 0; }
  // Hover and click, the tooltip made, kept, updated and dropped once its lifetime is over.
  void Update() override;
};

void InitModuleHotspot();
