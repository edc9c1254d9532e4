// The offer panel over the real ad agency: selection by row, the offer under the mouse, the cached
// stock, and replacing the selected offers (only those still in stock, each leaving the game so that
// its template can be drawn again), with the log reset first.
#include "tool/devofferpanel.h"

#include <gtest/gtest.h>

#include "devpanelfixture.h"
#include "game/ingame/adagencytest.h"
#include "game/ingame/ingameevents.h"
#include "support/eventrecorder.h"
#include "tool/toolevents.h"

namespace {

// One base brings the window, mouse and clock, the other the agency with its templates and stock.
// The using declaration makes a plain Offer mean the agency's, which can be built from a template.
class DevOfferPanelTest : public DevPanelTest, public AdAgencyWorld {
 protected:
  using AdAgencyWorld::Offer;

  // The top left corner of the first row, one pixel inside the panel, which is placed at (5, 390)
  // below; the two have to change together.
  static constexpr int kX0 = 6, kY0 = 391;

  DevOfferPanelTest() {
    InitModuleDevOfferPanel();
    Stock().Initialize();
    panel = TDevPanel_AdAgencyOffer::Create();
    panel->SetPosition(5, 390);
    panel->SetSize(260, 208);
    // Removals are not listened to, so tests on the order of events see only additions and replace
    // events.
    events.Listen(AdAgencyEvent::kAddAdContract).Listen(DevPanelAdAgencyOfferEvent::kReplaceContracts);
  }

  // A press on the row's middle, seen by the panel, then the release.
  void PressRow(int index) {
    // Rows are 13 pixels high, so row 1 is pressed at y = 391 + 13 + 6 = 410.
    PressAt(kX0 + 100, kY0 + 13 * index + 6);
    panel->UpdatePanel();
    Release();
  }
  // A click on the replace button, the panel updating in every frame.
  void ClickReplace() {
    MoveMouse(kX0 + 130, kY0 + 221 + 8);
    input.PressMouse(1);
    // The button is held for three updates and then released for three more, so a handler that
    // fired in each frame would show up as more than one replace event.
    for (int i = 0; i < 3; ++i) {
      Frame();
      panel->UpdatePanel();
    }
    input.ReleaseMouse(1);
    for (int i = 0; i < 3; ++i) {
      Frame();
      panel->UpdatePanel();
    }
  }
  int Count(StringView trigger) const {
    int count = 0;
    for (const auto& event : events.Events()) count += event.trigger == ToLowerText(trigger) ? 1 : 0;
    return count;
  }
  std::shared_ptr<TAdContract> Row(int index) {
    // The index is a place in the sorted list, not the order in which offers were added.
    return panel->GetSortedContracts()->ValueAtIndex(index).As<TAdContract>();
  }

  std::shared_ptr<TDevPanel_AdAgencyOffer> panel;
  EventRecorder events;
};

TEST_F(DevOfferPanelTest, ThePanelListsTheStockSortedAndDropsItsCacheOnEveryChange) {
  const auto large = Offer(Template(u"large", 0.09f)), small = Offer(Template(u"small", 0.01f));
  Stock().AddContract(large);
  Stock().AddContract(small);
  const auto sorted = panel->GetSortedContracts();
  ASSERT_EQ(sorted->Count(), 2);
  EXPECT_EQ(Row(0), small);
  // Compares the pointers: the same list object has to come back, not a new one with equal
  // contents.
  EXPECT_EQ(panel->GetSortedContracts(), sorted) << "kept";
  Stock().RemoveContract(small);
  EXPECT_EQ(panel->sortedContracts, nullptr);
  EXPECT_EQ(panel->GetSortedContracts()->Count(), 1);
}

TEST_F(DevOfferPanelTest, APressOnARowSelectsItAndASecondDeselectsIt) {
  for (int i = 0; i < 3; ++i) Stock().AddContract(Offer());
  // Selection is stored by GUID and not by row, so the expected key is taken from the row before
  // it is pressed.
  const String guid = Row(1)->GetGUID();
  PressRow(1);
  EXPECT_EQ(panel->mouseOverAd, Row(1));
  EXPECT_EQ(panel->selectedGUIDs->ValueForKey(Value(guid)).Text(), u"1");
  PressRow(1);
  EXPECT_EQ(panel->selectedGUIDs->Count(), 0);
  // With three offers the rows end at 391 + 39 = 430, and this point lies at 456.
  MoveMouse(kX0 + 100, kY0 + 13 * 5);
  Frame();
  panel->UpdatePanel();
  EXPECT_EQ(panel->mouseOverAd, nullptr) << "below the last row";
}

TEST_F(DevOfferPanelTest, ReplacingWithNothingSelectedResetsTheLogButRefillsNothing) {
  // Leaves templates free to draw from, so an unchanged stock comes from the empty selection and
  // not from a lack of offers.
  Templates(20);
  Stock().AddContract(Offer());
  events.Clear();
  ClickReplace();
  EXPECT_EQ(Count(DevPanelAdAgencyOfferEvent::kReplaceContracts), 1);
  EXPECT_EQ(Count(AdAgencyEvent::kAddAdContract), 0);
  EXPECT_EQ(Stock().GetContractsInStockCount(), 1);
}

TEST_F(DevOfferPanelTest, AReplacedOfferLeavesTheGameAndItsTemplateCanBeOfferedAgain) {
  // With one contract allowed per template, the template stays blocked until its offer has left
  // the game, not just the shelf.
  GameRules().adContractInstancesMax = 1;
  const auto base = Template(u"only", 0.02f);
  const auto offer = Offer(base);
  Stock().AddContract(offer);
  // Fifteen more offers make 16 and fill the shelves, so the replaced offer's slot is the one gap
  // to refill.
  for (int i = 1; i < 16; ++i) Stock().AddContract(Offer(i < 12 ? 0 : -1));
  panel->selectedGUIDs->Insert(Value(offer->GetGUID()), Value(u"1"));
  events.Clear();
  panel->ReplaceContracts();
  EXPECT_EQ(events.Events().front().trigger, u"tdevpanel_adagencyoffer.replacecontracts")
      << "the reset comes first";
  EXPECT_FALSE(Stock().HasContract(offer));
  // Leaving the stock is not enough: the contract also has to be gone from the collection of all
  // contracts.
  EXPECT_EQ(GetAdContractCollection().GetByGUID(offer->GetGUID()), nullptr);
  EXPECT_EQ(panel->selectedGUIDs->Count(), 0);
  ASSERT_EQ(Stock().GetContractsInStockCount(), 16) << "the slot refilled";
  bool drawnAgain = false;
  for (const auto& contract : Stock().GetContractsInStock())
    drawnAgain = drawnAgain || contract->base == base;
  EXPECT_TRUE(drawnAgain) << "the released template was the only one free";
  EXPECT_TRUE(LogMessages(u"ERR", u"AdAgency.ReFillBlocks").empty());
}

TEST_F(DevOfferPanelTest, ASelectedOfferTakenIntoASuitcaseStaysThere) {
  Templates(20);
  const auto offer = Offer();
  Stock().AddContract(offer);
  Collection(1);
  panel->selectedGUIDs->Insert(Value(offer->GetGUID()), Value(u"1"));
  // A selected GUID that matches no offer in stock has to be passed over without stopping the
  // replacement.
  panel->selectedGUIDs->Insert(Value(u"broadcastmaterialsource-adcontract-0"), Value(u"1"));
  // The offer moves from the shelves to player 1 while its GUID stays selected, so
  // ReplaceContracts has to check the stock before it removes anything.
  ASSERT_EQ(Stock().GiveContractToPlayer(offer, 1, false), 1);
  panel->ReplaceContracts();
  EXPECT_EQ(GetAdContractCollection().GetByGUID(offer->GetGUID()), offer) << "still in the game";
  EXPECT_EQ(offer->base->GetCurrentlyUsedByContractCount(), 1) << "and still holding its template";
  EXPECT_GT(Count(AdAgencyEvent::kAddAdContract), 0)
      << "something was selected, so the shelves were refilled";
}

}  // namespace
