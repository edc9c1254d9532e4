/*
 * Lists the ad agency's stock as selectable rows and replaces the selected offers on request.
 * UpdatePanel handles the mouse: it sets the hovered offer, toggles GUIDs in the selection and
 * calls ReplaceContracts when the button is clicked. Render draws the same rows from the same
 * cached list and marks selection and hover. The cache is filled by GetSortedContracts and dropped
 * by the agency's events, so both methods fetch it anew on each call.
 */
#include "tool/devofferpanel.h"

#include <vector>

#include "Qelt/gfx/helper.h"
#include "Qelt/gfx/inputmanager.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/listenerlinks.h"
#include "game/broadcast/adcontractcollection.h"
#include "game/ingame/adagencystock.h"
#include "game/ingame/ingameevents.h"
#include "tool/devofferrow.h"
#include "tool/toolevents.h"

namespace {

// Counted from the panel's origin, not from the last row, so the button stays in place however
// many offers are listed.
constexpr float kButtonOffset = 221;
constexpr float kButtonHeight = 16;

// The listeners of the current panel: a new panel takes them over from the previous one.
struct OfferPanelListeners {
  ListenerLinks links;
};

// clang-format off
// Row backgrounds by parity: plain and selected.
constexpr int kRowGrey[2] = {100, 80};
constexpr int kSelectedRow[2][3] = {{140, 120, 100}, {120, 100, 80}};
// clang-format on

const std::shared_ptr<const TColor>& OddRowText() {
  // Created on the first call and shared by all later ones, so drawing rows doesn't allocate a
  // colour each time.
  static const std::shared_ptr<const TColor> color = TColor::Create(235, 235, 235);
  return color;
}

const std::shared_ptr<const TColor>& ReplaceButtonColor() {
  static const std::shared_ptr<const TColor> color = TColor::Create(100, 80, 0);
  return color;
}

}  // namespace

std::shared_ptr<TDevPanel_AdAgencyOffer> TDevPanel_AdAgencyOffer::Create() {
  auto panel = std::make_shared<TDevPanel_AdAgencyOffer>();
  SharedState<OfferPanelListeners>::Get().links.Replace({
      EventListener::Method(AdAgencyEvent::kRemoveAdContract, panel, u"onChangeAdAgencyOffer"),
      EventListener::Method(AdAgencyEvent::kAddAdContract, panel, u"onChangeAdAgencyOffer"),
  });
  return panel;
}

// Only the panel's reference is dropped. A caller that still holds the list can finish with it,
// and the next GetSortedContracts builds a new one.
int TDevPanel_AdAgencyOffer::onChangeAdAgencyOffer(TEventBase&) {
  sortedContracts = nullptr;
  return 1;
}

std::shared_ptr<TList> TDevPanel_AdAgencyOffer::GetSortedContracts() {
  if (sortedContracts) return sortedContracts;
  TAdAgencyStock& agency = GetAdAgencyStock();
  // Sorting works on this local vector, which leaves the order of the agency's own stock alone.
  std::vector<AdContractPtr> stock = agency.GetContractsInStock();
  agency.SortContracts(&stock, -1);
  sortedContracts = std::make_shared<TList>();
  for (const auto& contract : stock) sortedContracts->AddLast(contract);
  return sortedContracts;
}

void TDevPanel_AdAgencyOffer::ReplaceContracts() {
  // Has to come before the removals: the offer log clears itself on this event and then records
  // the changes that follow.
  TEventSimple::Create(DevPanelAdAgencyOfferEvent::kReplaceContracts, nullptr, Value(Self()))->Trigger();
  TAdAgencyStock& agency = GetAdAgencyStock();
  // Remembered now because the selection is cleared before the refill is decided. With nothing
  // selected the event above still fires, but the stock stays as it is.
  const bool selected = !selectedGUIDs->IsEmpty();
  std::vector<Value> guids;
  // The GUIDs are copied first, so the removals, which trigger agency events, don't run while the
  // selection map is being iterated.
  for (const auto& [guid, mark] : *selectedGUIDs) guids.push_back(guid);
  for (const Value& guid : guids) {
    // Only offers still in stock: a selected offer may since have been replaced or taken into a
    // suitcase.
    const auto contract =
        std::dynamic_pointer_cast<TAdContract>(GetAdContractCollection().GetByGUID(guid.Text()));
    if (contract && agency.HasContract(contract)) agency.RemoveContractFromGame(contract);
  }
  selectedGUIDs->Clear();
  if (selected) agency.ReFillBlocks(false, 1.0f);
}

bool TDevPanel_AdAgencyOffer::UpdatePanel() {
  // Reset on each call, so that the hover ends when the mouse leaves the rows.
  mouseOverAd = nullptr;
  const float x0 = OriginX(), y0 = OriginY();
  // Held here: a replacement below drops the cache.
  const auto contracts = GetSortedContracts();
  int32_t rowsLeft = OfferRowsThatFit(*this);
  float row = y0;
  for (const Value& value : *contracts) {
    if (rowsLeft-- <= 0) break;
    const auto contract = value.As<TAdContract>();
    // The sensitive area is the full row distance of 13 pixels, one more than the drawn box, so
    // there is no dead line between two rows.
    const bool hovered = contract && THelper::MouseIn(static_cast<int>(x0), static_cast<int>(row),
                                                      static_cast<int>(kOfferRowWidth),
                                                      static_cast<int>(kOfferRowHeight)) != 0;
    // Advanced before the hover test, because the continue below would otherwise leave every later
    // row at the same position.
    row += kOfferRowHeight;
    if (!hovered) continue;
    mouseOverAd = contract;
    if (MouseManager().isHit(1)) {
      const Value guid(contract->GetGUID());
      // A press toggles the offer: a GUID already in the map is taken out, any other is put in.
      // Only the key matters to the readers of the map.
      if (selectedGUIDs->Contains(guid)) {
        selectedGUIDs->Remove(guid);
      } else {
        selectedGUIDs->Insert(guid, Value(u"1"));
      }
    }
    // The rows don't overlap, so the first hit ends the search.
    break;
  }
  if (UpdateButton(x0, y0 + kButtonOffset, kOfferRowWidth, kButtonHeight, {}, OPTIONS_BUTTONCLICK) != 0) {
    ReplaceContracts();
  }
  return false;
}

void TDevPanel_AdAgencyOffer::Render(float x, float y, const std::shared_ptr<const TVec2D>& alignment) {
  TDevPanel::Render(x, y, alignment);
  const float x0 = OriginX(x), y0 = OriginY(y);
  const SavedDrawingColor saved;
  auto& layer = GetDrawingLayer();
  const int blend = layer.GetBlend();
  const int32_t rows = OfferRowsThatFit(*this);
  int32_t index = 0;
  // The list is kept alive by the member sortedContracts and not by a local as in UpdatePanel, so
  // the loop body must not do anything that drops the cache.
  for (const Value& value : *GetSortedContracts()) {
    if (index >= rows) break;
    const auto contract = value.As<TAdContract>();
    if (!contract) continue;
    const float row = y0 + kOfferRowHeight * static_cast<float>(index);
    const int parity = index % 2;
    if (selectedGUIDs->Contains(Value(contract->GetGUID()))) {
      layer.SetColor(kSelectedRow[parity][0], kSelectedRow[parity][1], kSelectedRow[parity][2]);
    } else {
      layer.SetColor(kRowGrey[parity], kRowGrey[parity], kRowGrey[parity]);
    }
    DrawRowBackground(x0, row, kOfferRowWidth, kOfferRowBoxHeight);
    layer.SetColor(255, 255, 255);
    DrawOfferRow(*this, *contract, x0, row, parity == 0 ? TColor::white : OddRowText());
    // Compares identity with the offer found by the last UpdatePanel; a null mouseOverAd matches
    // no row, as null contracts were skipped above.
    if (contract == mouseOverAd) {
      layer.SetBlend(LIGHTBLEND);
      layer.SetAlpha(0.25f * saved.Alpha());
      layer.DrawRect(x0, row, kOfferRowWidth, kOfferRowBoxHeight);
      // Blend mode and alpha go back at once, since the following rows and the button rely on
      // them.
      layer.SetBlend(blend);
      layer.SetAlpha(saved.Alpha());
    }
    ++index;
  }
  // Uses the same rectangle as the UpdateButton call in UpdatePanel; change both together, or the
  // visible button and its click area drift apart.
  DrawButton(x0, y0 + kButtonOffset, kOfferRowWidth, kButtonHeight, u"Ausgewaehlte Vertraege ersetzen",
             ReplaceButtonColor());
}

void InitModuleDevOfferPanel() {
  ZEVRA_INIT_ONCE();
  InitModuleDevPanel();
  InitModuleAdAgencyStock();
  InitModuleAdContractCollection();
  using O = TDevPanel_AdAgencyOffer;
  RegisterType<O>()
      .Field(u"selectedGUIDs", &O::selectedGUIDs)
      .Field(u"mouseOverAd", &O::mouseOverAd)
      .Field(u"sortedContracts", &O::sortedContracts)
      .Function(u"Create", &O::Create)
      .Method(u"onChangeAdAgencyOffer", &O::onChangeAdAgencyOffer)
      .Method(u"GetSortedContracts", &O::GetSortedContracts)
      .Method(u"ReplaceContracts", &O::ReplaceContracts)
      .Method(u"UpdatePanel", &O::UpdatePanel)
      .Method(u"Render", &O::Render);
}
