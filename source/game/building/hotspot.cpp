/*
 * Keeps the list of hotspots and runs their mouse handling. Create adds to the list that Get
 * searches, while Update tests the mouse, raises the click event and looks after one tooltip, held
 * both as a child and in the tooltip field. The two references have to be set and cleared
 * together.
 */
#include "game/building/hotspot.h"

#include "Qelt/core/data.h"
#include "Qelt/core/eventmanager.h"
#include "Qelt/gfx/inputmanager.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "game/building/buildingevents.h"

namespace {

// Every hotspot made, in creation order.
struct HotspotList {
  std::vector<std::shared_ptr<THotspot>> hotspots;
};

std::vector<std::shared_ptr<THotspot>>& Hotspots() { return InstanceSlot<HotspotList>::Get()->hotspots; }

}  // namespace

std::shared_ptr<THotspot> THotspot::Create(StringView hotspotName, float x, float y, float w, float h) {
  auto hotspot = std::make_shared<THotspot>();
  hotspot->area->SetXY(x, y).SetWH(w, h);
  hotspot->name = String(hotspotName);
  Hotspots().push_back(hotspot);
  return hotspot;
}

// Searches by entity id, not by name; Create does not check whether a name is already taken.
std::shared_ptr<THotspot> THotspot::Get(int32_t id) {
  for (const auto& hotspot : Hotspots()) {
    if (hotspot->GetID() == id) return hotspot;
  }
  return nullptr;
}

// A tooltip already showing keeps its old text; the new one is used when Update next creates a
// tooltip.
void THotspot::setTooltipText(StringView text, StringView description) {
  tooltipText = String(text);
  tooltipDescription = String(description);
}

// Looks through the children rather than at the tooltip field, so it also finds a tooltip that was
// added from elsewhere.
std::shared_ptr<TTooltip> THotspot::GetTooltip() const {
  for (const auto& child : childEntities) {
    if (auto found = std::dynamic_pointer_cast<TTooltip>(child)) return found;
  }
  return nullptr;
}

THotspot& THotspot::SetEnterable(bool enable) {
  enterable = enable ? 1 : 0;
  return *this;
}

void THotspot::Update() {
  hovered = 0;
  TMouseManager& mouse = MouseManager();
  if (GetScreenArea()->ContainsXY(mouse.x, mouse.y)) {
    hovered = 1;
    if (mouse.isClicked(1)) {
      TEventSimple::Create(HotspotEvent::kOnClick, TData::Create(), Value(Self<THotspot>()))->Trigger();
    }
  }
  if (hovered && tooltipEnabled) {
    if (tooltip) {
      // While the tooltip exists, hovering refreshes it instead of creating a second one.
      tooltip->Hover();
    } else if (!tooltipText.empty()) {
      tooltip = TTooltip::Create(tooltipText, tooltipDescription, 100, 140, 0, 0, 300);
      // Relative to the hotspot, as the tooltip becomes its child: centred, with its lower edge on
      // the hotspot's upper one. For a hotspot 60 wide and a tooltip 100 wide, x is 30 - 50 = -20.
      tooltip->area->SetXY(area->GetW() / 2 - static_cast<float>(tooltip->GetWidth() / 2),
                           -static_cast<float>(tooltip->GetHeight()));
      tooltip->enabled = 1;
      AddChild(tooltip);
    }
  }
  UpdateChildren();
  // Checked after the children were updated, so a lifetime that ran out in this update counts at
  // once. The field must be cleared too, or the next hover would refresh the removed tooltip
  // instead of creating a new one.
  if (tooltip && tooltip->lifetime < 0) {
    RemoveChild(tooltip);
    tooltip = nullptr;
  }
}

void InitModuleHotspot() {
  ZEVRA_INIT_ONCE();
  InitModuleEventManager();
  InitModuleData();
  InitModuleEntity();
  InitModuleTooltip();
  InitModuleInput();
  using H = THotspot;
  RegisterType<H>()
      .Field(u"tooltip", &H::tooltip)
      .Field(u"tooltipEnabled", &H::tooltipEnabled)
      .Field(u"tooltipText", &H::tooltipText)
      .Field(u"tooltipDescription", &H::tooltipDescription)
      .Field(u"hovered", &H::hovered)
      .Field(u"enterable", &H::enterable)
      .Function(u"Create", &H::Create)
      .Function(u"Get", &H::Get)
      .Method(u"setTooltipText", &H::setTooltipText)
      .Method(u"GetTooltip", &H::GetTooltip)
      .Method(u"SetEnterable", &H::SetEnterable)
      .Method(u"IsEnterable", &H::IsEnterable)
      .Method(u"Update", &H::Update);
}
