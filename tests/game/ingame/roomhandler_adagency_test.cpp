// The ad agency room over its stock: the set-up, the cards asked for again after the stock changed
// its order or began a refill, and leaving the room with a suitcase.
#include "game/ingame/roomhandler_adagency.h"

#include <gtest/gtest.h>

#include "adagencytest.h"
#include "game/building/buildingevents.h"
#include "game/ingame/ingameevents.h"
#include "ingametest.h"
#include "roomfigure.h"
#include "support/eventrecorder.h"

namespace {

// Shorthand for the handler singleton. Several checks below call static methods on the class
// instead, and both ways reach the same object.
RoomHandler_AdAgency& Agency() { return GetRoomHandler_AdAgency(); }

class AdAgencyTest : public InGameTest, public AdAgencyWorld {
 protected:
  // The types are registered first, then Initialize makes the stock's slots and stores the handler
  // under its room name. The recorder has to listen before a test adds a contract, or that event
  // would not be counted.
  AdAgencyTest() {
    InitModuleRoomHandlerAdAgency();
    Agency().Initialize();
    events.Listen(AdAgencyEvent::kAddAdContract);
  }

  EventRecorder events;
};

}  // namespace

TEST_F(AdAgencyTest, InitializeMakesTheSlotsAndStoresTheHandlerUnderItsRoom) {
  EXPECT_EQ(Stock().listNormal.size(), 12u);
  EXPECT_EQ(Stock().listCheap.size(), 4u);
  EXPECT_EQ(Stock().refillMode, 2);
  // The sort modes on offer depend on the refill mode: mode 2 gives 0 and 1, while mode 1, set
  // below, adds sort mode 2.
  EXPECT_EQ(RoomHandler_AdAgency::GetSortButtonModes(), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(GetRoomHandlerCollection().GetHandler(u"adagency"), RoomHandler_AdAgency::GetInstance());
  Agency().SetRefillMode(1);
  EXPECT_EQ(Stock().refillMode, 1);
  EXPECT_EQ(RoomHandler_AdAgency::GetSortButtonModes(), (std::vector<int32_t>{0, 1, 2}));

  // The handler sends the stock's events.
  Stock().AddContract(Offer());
  ASSERT_EQ(events.Count(AdAgencyEvent::kAddAdContract), 1);
  // The sender is the handler and not the stock, so a listener that casts the sender to the
  // handler type gets a valid object.
  EXPECT_EQ(events.Last().sender.As<RoomHandler_AdAgency>(), RoomHandler_AdAgency::GetInstance());
}

TEST_F(AdAgencyTest, AReorderOrARefillOfTheStockHasTheCardsMadeAgain) {
  // Refreshing first clears the request, so the flag seen after the reorder can only come from the
  // reorder.
  Agency().RefreshGuiElements();
  ASSERT_FALSE(RoomHandler_AdAgency::HaveToRefreshGuiElements());
  Agency().ResetContractOrder();
  EXPECT_TRUE(RoomHandler_AdAgency::HaveToRefreshGuiElements());

  // A refill the tool asks of the stock itself, here of no slots.
  Agency().RefreshGuiElements();
  ASSERT_FALSE(RoomHandler_AdAgency::HaveToRefreshGuiElements());
  // With both slot lists empty a refill has nothing to fill, so the request for new cards must
  // come from ReFillBlocks itself and not from a changed contract.
  Stock().listNormal.clear();
  Stock().listCheap.clear();
  Stock().RefillBlocksMode2();  // one mode alone: the cards stay
  EXPECT_FALSE(RoomHandler_AdAgency::HaveToRefreshGuiElements());
  Stock().ReFillBlocks(false, 1.0f);
  EXPECT_TRUE(RoomHandler_AdAgency::HaveToRefreshGuiElements());
  Agency().RefreshGuiElements();
  EXPECT_FALSE(RoomHandler_AdAgency::HaveToRefreshGuiElements());
}

TEST_F(AdAgencyTest, LeavingSignsTheSuitcaseAndBeingForcedOutDropsIt) {
  const auto collection = Collection(1);
  // Four offers allow two to be taken in each half of the test: 4 - 2 signed - 2 dropped leaves
  // the stock count of 0 checked at the end.
  for (int i = 0; i < 4; ++i) Stock().AddContract(Offer(0));
  const auto room = MakeRoom(u"adagency", 0, 1);
  const auto figure = MakeRoomFigure(1, room);
  // Both offers are fetched before either is given away, because the positions are filled
  // differently once a contract has left the stock.
  const std::vector<AdContractPtr> taken{Stock().GetContractByPosition(0), Stock().GetContractByPosition(1)};
  for (const auto& offer : taken) ASSERT_EQ(Stock().GiveContractToPlayer(offer, 1, false), 1);

  // The room is the sender and the figure the receiver here. The forced-leave event below has them
  // the other way round, so the two hooks must read opposite ends.
  auto leave = TEventSimple::Create(RoomEvent::kOnFinishLeave, nullptr, Value(room), Value(figure));
  EXPECT_EQ(Agency().onLeaveRoom(*leave), 1);
  EXPECT_EQ(collection->adContracts, taken);
  EXPECT_TRUE(collection->suitcaseAdContracts.empty());
  EXPECT_EQ(taken[0]->owner, 1);

  const std::vector<AdContractPtr> carried{Stock().GetContractByPosition(0),
                                           Stock().GetContractByPosition(1)};
  for (const auto& offer : carried) ASSERT_EQ(Stock().GiveContractToPlayer(offer, 1, false), 1);
  auto forced =
      TEventSimple::Create(FigureEvent::kOnForcefullyLeaveRoom, nullptr, Value(figure), Value(room));
  EXPECT_EQ(Agency().onForcefullyLeaveRoom(*forced), 1);
  EXPECT_TRUE(collection->suitcaseAdContracts.empty());
  // Still just the first two: the carried offers were dropped without being signed.
  EXPECT_EQ(collection->adContracts, taken);
  EXPECT_EQ(Stock().GetContractsInStockCount(), 0);  // nothing came back
  for (const auto& offer : carried) EXPECT_FALSE(InUse(offer->base));

  // A figure of no player changes nothing.
  EXPECT_EQ(
      Agency().onLeaveRoom(*TEventSimple::Create(u"x", nullptr, Value(room), Value(MakeRoomFigure(0, room)))),
      0);
}
