// The tool's offer panel: every offer the ad agency has in stock, sorted as the agency sorts them,
// one row each; a press on a row selects or deselects the offer, the offer under the mouse is
// reported (the tool shows its sheet), and the button below replaces the selected offers with new
// ones. The stock is cached and dropped on every "adagency.addAdContract" and
// "adagency.removeAdContract".
//
//   auto offers = TDevPanel_AdAgencyOffer::Create();   // drops the listeners of an earlier panel
//   offers->UpdatePanel();                             // selection, hover, the replace button
//   if (offers->mouseOverAd) offers->mouseOverAd->ShowSheet(50, 50, 0, 4, 1);
//
// Replacing first triggers "TDevPanel_AdAgencyOffer.replaceContracts" (the offer log resets), then
// takes every selected offer that is still in stock out of the game as the agency's own removal of
// offers does (contract collection, shelves with the event, the contract itself, which releases its
// template), and refills the empty slots when anything was selected.
#pragma once

#include <memory>

#include "Qelt/core/eventmanager.h"
#include "Qelt/platform/containers.h"
#include "game/broadcast/adcontract.h"
#include "tool/devpanel.h"

class TDevPanel_AdAgencyOffer : public TDevPanel {
  ZEVRA_TYPE(TDevPanel_AdAgencyOffer, TDevPanel)

  // Contract GUID -> "1".
  std::shared_ptr<TMap> selectedGUIDs = std::make_shared<TMap>();
  // The offer under the mouse in this frame, or null.
  std::shared_ptr<TAdContract> mouseOverAd;
  // The sorted stock; null when stale.
  std::shared_ptr<TList> sortedContracts;

  // A new panel listening to the agency's changes, after the listeners of the previous one are
  // removed.
  static std::shared_ptr<TDevPanel_AdAgencyOffer> Create();

  virtual int onChangeAdAgencyOffer(TEventBase& event);
  // A copy of the agency's stock sorted in its current sort mode, kept until the stock changes.
  virtual std::shared_ptr<TList> GetSortedContracts();
  virtual void ReplaceContracts();
  // Hover and selection by row, the replace button; never reports a change.
  bool UpdatePanel() override;
  void Render(float x = 0, float y = 0, const std::shared_ptr<const TVec2D>& alignment = nullptr) override;
};

void InitModuleDevOfferPanel();
