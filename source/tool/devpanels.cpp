/*
 * Keeps the developer panels in one shared set and drives them together. CreateDevPanels fills the
 * set, UpdateDevPanels polls the panels and merges their answers into one flag, and
 * LayoutDevPanels places and draws them. Positions and sizes are set here while drawing, so an
 * update works with those of the previous turn's layout.
 */
#include "tool/devpanels.h"

#include "Qelt/platform/module.h"
#include "Qelt/platform/sharedstate.h"
#include "game/base/gameconfig.h"

namespace {

// Calls visit(panel) for each panel made, in the set's order.
template <class Visit>
void ForEachPanel(Visit visit) {
  auto& set = DevPanels();
  const std::shared_ptr<TDevPanel> panels[] = {set.devPanelChannelImage, set.devPanelChannelReach,
                                               set.devPanelBroadcastQuotes, set.devPanelAdAgencyOffer,
                                               set.devPanelAdAgencyOfferLog};
  for (const auto& panel : panels) {
    if (panel) visit(*panel);
  }
}

// Position and size are set before Render so that the panel is drawn at its current place; a panel
// not yet made is skipped.
void Place(TDevPanel* panel, float x, float y, float w, float h) {
  if (!panel) return;
  panel->SetPosition(x, y);
  panel->SetSize(w, h);
  panel->Render(0, 0);
}

}  // namespace

DevPanelSet& DevPanels() { return SharedState<DevPanelSet>::Get(); }

void CreateDevPanels() {
  auto& set = DevPanels();
  set.devPanelChannelImage = std::make_shared<TDevPanel_ChannelImage>();
  // The border gets alpha 0.75 x 1.5 = 1.125, which the drawing layer caps at 1.
  set.devPanelChannelImage->SetPanelColor(70, 10, 0, 0.75f, true);
  set.devPanelChannelReach = std::make_shared<TDevPanel_ChannelReach>();
  set.devPanelChannelReach->SetPanelColor(10, 0, 40, 0.75f, true);
  set.devPanelBroadcastQuotes = std::make_shared<TDevPanel_BroadcastQuotes>();
  set.devPanelBroadcastQuotes->SetPanelColor(10, 40, 0, 0.75f, true);
  set.devPanelAdAgencyOffer = TDevPanel_AdAgencyOffer::Create();
  set.devPanelAdAgencyOffer->SetPanelColor(50, 50, 50, 0.75f, true);
  set.devPanelAdAgencyOfferLog = TDevPanel_AdAgencyOfferLog::Create();
  set.devPanelAdAgencyOfferLog->autoRemoveOutdated = false;
  set.devPanelAdAgencyOfferLog->SetPanelColor(20, 20, 20, 0.75f, true);
}

bool UpdateDevPanels() {
  bool changed = false;
  ForEachPanel([&](TDevPanel& panel) {
    // The call comes first and the flag only gathers results: a short-circuit on changed would
    // leave the later panels unpolled for that turn.
    if (panel.UpdatePanel()) changed = true;
  });
  return changed;
}

void LayoutDevPanels() {
  auto& set = DevPanels();
  const auto& rect = GameConfig().nonInterfaceRect;
  const float bottom = rect ? rect->GetY2() : 385;
  Place(set.devPanelChannelImage.get(), 805, 5, 190, 75);
  Place(set.devPanelChannelReach.get(), 805, 85, 190, 75);
  Place(set.devPanelBroadcastQuotes.get(), 805, 160, 190, 350);
  // With bottom at 385 the two lower panels span y 390 to 598, within the window's height of 650.
  Place(set.devPanelAdAgencyOffer.get(), 5, bottom + 5, 260, 208);
  Place(set.devPanelAdAgencyOfferLog.get(), 270, bottom + 5, 525, 208);
}

void InitModuleDevPanels() {
  ZEVRA_INIT_ONCE();
  InitModuleDevChannelPanels();
  InitModuleDevOfferPanel();
  InitModuleDevOfferLogPanel();
  InitModuleGameConfig();
}
