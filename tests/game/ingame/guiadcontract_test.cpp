// The ad agency's screen: cards of the offers on the shelves, the cheap rack and the suitcase,
// dragged through whole frames of the mouse manager and the room's update, the sheet beside the
// game area, the sort buttons and the developer overlay.
#include "game/ingame/guiadcontract.h"

#include <gtest/gtest.h>

#include <set>

#include "Qelt/gfx/guifixture.h"
#include "Qelt/gfx/guisimplerect.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "Qelt/platform/recordingrenderer.h"
#include "adagencytest.h"
#include "game/base/gamebase.h"
#include "game/base/gameconstants.h"
#include "game/base/player.h"
#include "game/base/playerbase.h"
#include "game/building/buildingevents.h"
#include "game/ingame/datasheetskin.h"
#include "game/ingame/roomhandler_adagency.h"
#include "roomfigure.h"

namespace {

// Every card sprite gets this size, so list sizes and click positions can be worked out from it: a
// shelf of four cards is 160 wide.
constexpr int kCardW = 40, kCardH = 60;

// A contract that records where its sheet was asked for: "x,y align".
class TSheetRecordingContract : public TAdContract {
  ZEVRA_TYPE(TSheetRecordingContract, TAdContract)
  std::vector<String> sheets;
  // Nothing is drawn; the call is only logged, so a test can read where the sheet would have
  // appeared. The last two arguments play no part in the record.
  void ShowSheet(int32_t x, int32_t y, int32_t align, int32_t, int32_t) override {
    sheets.push_back(IntToText(x) + u"," + IntToText(y) + u" " + IntToText(align));
  }
};

// A w x h white sprite filed in the registry under its name.
void MakeSprite(StringView name, int w, int h) {
  auto pixmap = TPixmap::Create(w, h, PF_RGBA8888);
  pixmap->ClearPixels(0xFFFFFFFFu);
  auto sprite = std::make_shared<TSprite>();
  sprite->InitFromImage(TImage::FromPixmap(*pixmap, 0, 0), name, 0);
  GetRegistry()->Set(name, sprite);
}

// Joins the GUI harness with the agency's stock and gives player 1 a figure standing in the agency
// room. Tests put offers into the stock, run a room frame so that cards appear, and then work the
// cards with the mouse.
class AdAgencyScreenTest : public GUITest, public AdAgencyWorld {
 protected:
  AdAgencyScreenTest() {
    InitModuleRoomHandlerAdAgency();
    InitModuleRoomTestFigure();
    RegisterType<TSheetRecordingContract>();
    // The flag is global, and the overlay test switches it on, so it is cleared both here and in
    // the destructor to keep the overlay out of other tests.
    debugInfoVisible = 0;
    // Each of the ten pictures needs a plain and a dragged variant, because a card names both and
    // changes between them.
    for (int n = 0; n <= 9; ++n) {
      MakeSprite(u"gfx_contracts_" + IntToText(n), kCardW, kCardH);
      MakeSprite(u"gfx_contracts_" + IntToText(n) + u"_dragged", kCardW, kCardH);
    }
    // The player is filed with his figure already in the room, before the programme collection is
    // fetched and the agency is initialised.
    auto player = std::make_shared<TPlayer>();
    player->playerID = 1;
    player->Figure = MakeRoomFigure(1, MakeRoom(u"adagency", 0, 1));
    GetPlayerCollection().Set(1, player);
    GetPlayerBaseCollection().playerID = 1;
    collection = Collection(1);
    Agency().Initialize();
  }
  ~AdAgencyScreenTest() override { debugInfoVisible = 0; }

  static RoomHandler_AdAgency& Agency() { return GetRoomHandler_AdAgency(); }

  // One frame with the room shown: input, bus, the room's update inside the GUI's frame.
  void RoomFrame(int ms = 16) {
    // The clock moves first so that everything in the frame sees the new time. Input is read next
    // and the events it raised are delivered, and only then does the room update. That update must
    // lie between StartUpdates and EndUpdates, as it would in the GUI's own frame.
    seams.clock->Advance(ms);
    MouseManager().Update();
    KeyManager().Update();
    EventManager().update();
    GUIManager().StartUpdates();
    Agency().onUpdateRoom(*roomEvent);
    GUIManager().EndUpdates();
  }
  void RoomFrames(int count) {
    for (int i = 0; i < count; ++i) RoomFrame();
  }
  void DrawRoom() { Agency().onDrawRoom(*roomEvent); }
  // A click held three frames, after the double-click time of the click before.
  void RoomClick(float x, float y, int button = 1) {
    // At 16 ms a frame, the wait is 320 ms, the press is held for 48 ms and two more frames let
    // the release take effect. One call therefore moves the clock on by 400 ms, which matters to
    // anything timed.
    RoomFrames(20);
    MoveMouse(static_cast<int>(x), static_cast<int>(y));
    input.PressMouse(button);
    RoomFrames(3);
    input.ReleaseMouse(button);
    RoomFrames(2);
  }
  void ClickCenter(const TGUIobject& widget, int button = 1) {
    RoomClick(widget.GetScreenX() + widget.GetScreenWidth() / 2,
              widget.GetScreenY() + widget.GetScreenHeight() / 2, button);
  }
  // The card showing the contract in the list, or null.
  static std::shared_ptr<TGuiAdContract> CardOf(const std::shared_ptr<TGUIAdContractSlotList>& list,
                                                const AdContractPtr& contract) {
    // The contract is compared by identity, not by its values, so two offers made alike are still
    // told apart. An empty slot casts to null and is passed over.
    for (const auto& item : list->_slots) {
      auto card = std::dynamic_pointer_cast<TGuiAdContract>(item);
      if (card && card->contract == contract) return card;
    }
    return nullptr;
  }
  static std::shared_ptr<TGUIAdContractSlotList> Shelf(int i) {
    return RoomHandler_AdAgency::GetGuiListNormal(i);
  }
  static std::shared_ptr<TGUIAdContractSlotList> Suitcase() {
    return RoomHandler_AdAgency::GetGuiListSuitcase();
  }

  PlayerProgrammeCollectionPtr collection;
  // One event object serves for updating and drawing alike, since both handlers are called
  // directly and not through the event bus.
  std::shared_ptr<TEventSimple> roomEvent = TEventSimple::Create(RoomEvent::kOnUpdate);
};

}  // namespace

TEST_F(AdAgencyScreenTest, TheCardSpriteFollowsTheContractsTargetGroup) {
  // clang-format off
  const std::pair<int32_t, const char16_t*> cases[] = {
      {ZVRTargetGroup::MEN,                                u"gfx_contracts_9"},
      {ZVRTargetGroup::HOUSEWIVES | ZVRTargetGroup::UNEMPLOYED, u"gfx_contracts_3"},
      {ZVRTargetGroup::CHILDREN,                           u"gfx_contracts_1"},
      {-1,                                                 u"gfx_contracts_0"},
  };
  // clang-format on
  for (const auto& [group, name] : cases) {
    auto card = std::make_shared<TGuiAdContract>();
    // The template's name includes the group, so each case has a template name of its own, such as
    // g-1 for the last one.
    card->CreateWithContract(Offer(Template(u"g" + IntToText(group), 0.02f, group)));
    EXPECT_EQ(card->assetNameDefault, name);
    EXPECT_EQ(card->assetNameDragged, String(name) + u"_dragged");
    EXPECT_EQ(card->GetWidth(), kCardW);
    card->Remove();
  }
}

TEST_F(AdAgencyScreenTest, TheListsStandWhereTheRoomDrawsThemAndTheVendorAreaFallsBack) {
  EXPECT_EQ(Shelf(0)->GetScreenX(), 258);
  EXPECT_EQ(Shelf(0)->GetScreenY(), 214);
  EXPECT_EQ(Shelf(2)->GetScreenX(), 418);
  EXPECT_EQ(Shelf(2)->GetScreenY(), 142);
  // Four cards side by side make 160, and the height is one card plus 30 pixels that belong to the
  // list but to no slot. The test with full shelves aims at that strip.
  EXPECT_EQ(Shelf(2)->GetScreenWidth(), 4 * kCardW);
  EXPECT_EQ(Shelf(2)->GetScreenHeight(), kCardH + 30);
  EXPECT_EQ(Suitcase()->GetScreenX(), 539);
  EXPECT_EQ(Suitcase()->GetScreenY(), 132);
  // The slot count comes from the rule as it stood when the lists were made. Changing the rule
  // later does not resize the suitcase.
  EXPECT_EQ(Suitcase()->GetSlotAmount(), GameRules().adContractsPerPlayerMax);
  const auto cheap = RoomHandler_AdAgency::GetGuiListCheap();
  EXPECT_EQ(cheap->GetScreenX(), 70);
  EXPECT_EQ(cheap->GetScreenY(), 200);
  EXPECT_EQ(cheap->GetScreenHeight(), kCardH + 20);
  const auto vendor = RoomHandler_AdAgency::GetVendorArea();
  // With no vendor entity in the room, this rectangle stands in for him. It spans x 241 to 391 and
  // y 110 to 310, so the drop at 300,150 in a later test reaches the vendor.
  EXPECT_EQ(vendor->rect->ToString(), TRectangle::Create(241, 110, 150, 200)->ToString());
  // Without the vendor's entity the room updates and draws all the same.
  RoomFrames(2);
  DrawRoom();
}

TEST_F(AdAgencyScreenTest, EveryOfferGetsACardAndAThirteenthNormalOneShowsOnTheCheapRack) {
  std::vector<AdContractPtr> offers;
  for (int i = 0; i < 13; ++i) {
    offers.push_back(Offer());
    Stock().AddContract(offers.back());
  }
  const auto cheapOne = Offer(-1);
  Stock().AddContract(cheapOne);
  RoomFrame();
  // Offers fill the shelves in order, four to a shelf: 0 to 3 on the first, 4 to 7 on the second,
  // 8 to 11 on the third. Index 12 finds no place left and moves to the cheap rack.
  for (int i = 0; i < 12; ++i)
    EXPECT_NE(CardOf(Shelf(i / 4), offers[static_cast<std::size_t>(i)]), nullptr) << i;
  EXPECT_NE(CardOf(RoomHandler_AdAgency::GetGuiListCheap(), offers[12]), nullptr);
  EXPECT_NE(CardOf(RoomHandler_AdAgency::GetGuiListCheap(), cheapOne), nullptr);
  // The one frame above has brought the lists up to date, so no refresh is pending.
  EXPECT_FALSE(RoomHandler_AdAgency::HaveToRefreshGuiElements());
}

TEST_F(AdAgencyScreenTest, ACardDraggedIntoTheSuitcaseGivesTheContractUnsignedAndTheVendorTakesItBack) {
  const auto offer = Offer();
  Stock().AddContract(offer);
  RoomFrame();
  const auto card = CardOf(Shelf(0), offer);
  ASSERT_TRUE(card);
  // Dragging works by clicks, not by holding the button: the first click picks the card up, the
  // next one drops it.
  ClickCenter(*card);
  ASSERT_TRUE(card->isDragged());
  EXPECT_EQ(RoomHandler_AdAgency::GetDraggedGuiAdContract(), card);
  EXPECT_EQ(GetGameBase().cursorstate, 2);
  // The suitcase list starts at 539,132, so this point is 21 pixels in and 28 down, within the
  // size of one card.
  RoomClick(560, 160);  // over the suitcase
  EXPECT_FALSE(card->isDragged());
  EXPECT_EQ(collection->suitcaseAdContracts, std::vector<AdContractPtr>{offer});
  EXPECT_FALSE(Stock().HasContract(offer));
  // The very same card object has moved over; it was not replaced by a new one. In the suitcase it
  // rests with its dragged picture.
  EXPECT_EQ(CardOf(Suitcase(), offer), card);
  EXPECT_EQ(card->assetName, u"gfx_contracts_0_dragged");

  ClickCenter(*card);
  ASSERT_TRUE(card->isDragged());
  RoomClick(300, 150);  // the vendor
  EXPECT_TRUE(collection->suitcaseAdContracts.empty());
  EXPECT_TRUE(Stock().HasContract(offer));
  // A frame lets the lists catch up with the changed offers. Only the presence of a card is
  // checked afterwards, not that it is the same object.
  RoomFrame();
  EXPECT_EQ(CardOf(Suitcase(), offer), nullptr);
  EXPECT_NE(CardOf(Shelf(0), offer), nullptr);
}

TEST_F(AdAgencyScreenTest, ARefusedGivePutsTheCardBackAndChangesNoOffer) {
  // With the limit at 1 and one contract already carried, the suitcase still has free slots. The
  // refusal therefore comes from the rule and not from a lack of space.
  GameRules().adContractsPerPlayerMax = 1;  // the suitcase list keeps its ten slots
  const auto carried = Offer();
  ASSERT_EQ(collection->AddUnsignedAdContractToSuitcase(carried), 1);
  const auto offer = Offer();
  Stock().AddContract(offer);
  RoomFrame();
  const auto card = CardOf(Shelf(0), offer);
  ASSERT_TRUE(card);
  // The slot is remembered before the drag because the card has to return to exactly this place,
  // not just to the same shelf.
  const int slot = Shelf(0)->getSlot(card);
  ClickCenter(*card);
  ASSERT_TRUE(card->isDragged());
  RoomClick(620, 160);
  EXPECT_FALSE(card->isDragged());
  EXPECT_EQ(Shelf(0)->getSlot(card), slot);
  EXPECT_EQ(CardOf(Suitcase(), offer), nullptr);
  EXPECT_EQ(collection->suitcaseAdContracts, std::vector<AdContractPtr>{carried});
  EXPECT_EQ(Stock().GetContractsInStock(), std::vector<AdContractPtr>{offer});
}

TEST_F(AdAgencyScreenTest, ASuitcaseCardDroppedOnFullShelvesGoesBackIntoTheSuitcaseAndStaysCarried) {
  std::vector<AdContractPtr> offers;
  // Twelve normal offers fill the three shelves and four cheap ones the rack, so no list has a
  // free slot for a returned card.
  for (int i = 0; i < 16; ++i) {
    offers.push_back(Offer(i < 12 ? 0 : -1));
    Stock().AddContract(offers.back());
  }
  // The carried contract came from the shelves; a new offer took its slot.
  const auto carried = offers[5];
  // Giving the contract away frees one place in the stock, and the replacement takes it, which its
  // return value of 1 confirms. From here on the carried contract has nowhere to go back to.
  ASSERT_EQ(Stock().GiveContractToPlayer(carried, 1, false), 1);
  offers[5] = Offer();
  ASSERT_EQ(Stock().AddContract(offers[5]), 1);
  RoomFrame();
  const auto card = CardOf(Suitcase(), carried);
  ASSERT_TRUE(card);
  // Collects the slots of all four lists as pointers. Comparing the result before and after a drop
  // reveals a card that was moved, swapped or rebuilt.
  const auto shelfCards = [] {
    std::vector<GUIObjectPtr> cards;
    for (const auto& list : {Shelf(0), Shelf(1), Shelf(2), RoomHandler_AdAgency::GetGuiListCheap()})
      cards.insert(cards.end(), list->_slots.begin(), list->_slots.end());
    return cards;
  };
  const auto cardsBefore = shelfCards();
  const auto stockBefore = Stock().GetContractsInStock();
  // Run after every drop and again at the end. It covers the hand, the suitcase, the shelves, the
  // stock and the contract's registration together, so a contract that is lost or doubled in one
  // of them shows up.
  const auto expectUnchanged = [&] {
    EXPECT_EQ(GUIManager().GetDraggedCount(), 0);
    EXPECT_EQ(CardOf(Suitcase(), carried), card);
    EXPECT_EQ(collection->suitcaseAdContracts, std::vector<AdContractPtr>{carried});
    EXPECT_EQ(shelfCards(), cardsBefore);
    EXPECT_EQ(Stock().GetContractsInStock(), stockBefore);
    EXPECT_TRUE(GetAdContractCollection().Get(carried->id));
  };

  const auto taken = CardOf(Shelf(2), offers[8]);
  // The second drop point lies over this last card of the shelf, but 4 pixels below the list's top
  // edge, where there is no slot. The drop thus hits the list while the slot lookup gives -1.
  const auto lastOfLowest = CardOf(Shelf(0), offers[3]);
  // clang-format off
  const struct { const char* label; float x, y; } drops[] = {
      {"a taken slot",                     taken->GetScreenX() + kCardW / 2, taken->GetScreenY() + kCardH / 2},
      {"the lowest shelf above its slots", lastOfLowest->GetScreenX() + kCardW / 2, Shelf(0)->GetScreenY() + 4},
  };
  // clang-format on
  ASSERT_EQ(Shelf(0)->GetSlotByCoord(TVec2D::Create(drops[1].x, drops[1].y)), -1);
  for (const auto& drop : drops) {
    // Names the drop in any failure message, since the checks inside the shared lambda would
    // otherwise look alike for both.
    SCOPED_TRACE(drop.label);
    ClickCenter(*card);
    ASSERT_TRUE(card->isDragged());
    RoomClick(drop.x, drop.y);
    EXPECT_FALSE(card->isDragged());
    expectUnchanged();
  }
  // Esc and a drop on the suitcase find nothing in the hand.
  RoomFrame();
  // The return value tells whether anything was aborted. False shows that the refused drops left
  // no card half dragged.
  EXPECT_FALSE(Agency().AbortScreenActions());
  RoomClick(620, 160);
  RoomFrame();
  expectUnchanged();

  // Leaving the room signs the carried contract alone.
  const auto figure = GetPlayerBase(1)->GetFigure();
  const auto room = std::dynamic_pointer_cast<TFigureBase>(figure)->GetInRoom();
  // The room is passed as sender and the figure as receiver. The try-leave event in the last test
  // takes them the other way round.
  auto leave = TEventSimple::Create(RoomEvent::kOnFinishLeave, nullptr, Value(room), Value(figure));
  EXPECT_EQ(Agency().onLeaveRoom(*leave), 1);
  // Leaving turns what is carried into signed contracts: the contract moves to the signed list and
  // gets the player's number as owner. The offers in the stock stay as they were.
  EXPECT_EQ(collection->adContracts, std::vector<AdContractPtr>{carried});
  EXPECT_EQ(carried->owner, 1);
  EXPECT_EQ(Stock().GetContractsInStock(), stockBefore);
}

TEST_F(AdAgencyScreenTest, ARightClickWhileDraggingCancelsTheDragWithoutChangingTheOffers) {
  const auto offer = Offer();
  Stock().AddContract(offer);
  RoomFrame();
  const auto card = CardOf(Shelf(0), offer);
  ClickCenter(*card);
  ASSERT_TRUE(card->isDragged());
  RoomClick(620, 160, 2);
  EXPECT_EQ(GUIManager().GetDraggedCount(), 0);
  EXPECT_EQ(RoomHandler_AdAgency::GetDraggedGuiAdContract(), nullptr);
  EXPECT_TRUE(collection->suitcaseAdContracts.empty());
  EXPECT_EQ(Stock().GetContractsInStock(), std::vector<AdContractPtr>{offer});
  // The card is looked up afresh and only its contract is compared, so the test does not require
  // that the original card object survives the cancel.
  const auto again = CardOf(Shelf(0), offer);
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->isDragged());
}

TEST_F(AdAgencyScreenTest, TheSheetShowsOnTheSideAwayFromTheMouse) {
  const auto offer = std::make_shared<TSheetRecordingContract>();
  offer->Create(Template(u"sheet", 0.02f));
  Stock().AddContract(offer);
  RoomFrame();
  const auto card = CardOf(Shelf(0), offer);
  ClickCenter(*card);
  ASSERT_TRUE(card->isDragged());
  for (const int x : {100, 600}) {
    MoveMouse(x, 150);
    RoomFrames(2);
    // Earlier frames may have logged sheets too, so the record is emptied to leave just the ones
    // from this single drawing.
    offer->sheets.clear();
    DrawRoom();
    // The game area is 800 wide: the mouse on its left half puts the sheet on the right.
    EXPECT_EQ(offer->sheets, std::vector<String>{x < 400 ? u"770,20 1" : u"30,20 0"}) << x;
  }
  // The right click ends the drag, so the remaining steps look at a card lying on its shelf.
  RoomClick(600, 150, 2);  // put back
  const auto resting = CardOf(Shelf(0), offer);
  MoveMouse(static_cast<int>(resting->GetScreenX() + 5), static_cast<int>(resting->GetScreenY() + 5));
  RoomFrames(2);
  offer->sheets.clear();
  DrawRoom();
  EXPECT_EQ(offer->sheets, std::vector<String>{u"30,20 0"});
}

TEST_F(AdAgencyScreenTest, ASortButtonReordersTheOffers) {
  Agency().SetRefillMode(1);
  RoomFrame();
  // The panel opens under the mouse; the second button sorts by profit.
  MoveMouse(20, 350);
  RoomFrames(2);
  // The position is taken from the skin's content edge, so it follows the skin's border. Adding 5,
  // then one step of 38, then 10 puts the click inside the second button.
  const float c = static_cast<float>(TDatasheetSkin::GetSkin(u"default")->GetContentX(0)) + 5;
  RoomClick(c + 5 + 38 + 10, 350);
  EXPECT_EQ(Stock().sortMode, TAdAgencyStock::SORT_BY_PROFIT);
}

TEST_F(AdAgencyScreenTest, TheDeveloperOverlayListsTheSixLevelFilters) {
  auto recorder = RecordingGraphicsDriver();
  // The recorder has to be in place before graphics are opened and the font is fetched, so that
  // text is drawn through it.
  GetDrawingLayer().SetGraphicsDriver(recorder);
  ASSERT_TRUE(GetDrawingLayer().OpenGraphics(1000, 650));
  SetVirtualGraphics(1000, 650, 0);
  const auto font = GetBitmapFont(u"default", 12);
  ASSERT_TRUE(font);
  debugInfoVisible = 1;
  // The mode is set and the blocks are filled by hand, as neither a room visit nor an update runs
  // in this test.
  Stock().refillMode = 1;
  Stock().ReFillBlocks(false, 1.0f);
  recorder->calls.clear();
  DrawRoom();
  std::vector<double> rows;
  for (const DrawCall& call : recorder->calls) {
    // Text arrives as one call per glyph, cut from the font's image. Anything else the room draws
    // is skipped.
    if (call.name != u"DrawSubImageRect" || call.image != font->spriteSet->image.get()) continue;
    // Glyphs that follow each other at the same height belong to one row, so a row adds a single
    // entry however long its text is.
    if (rows.empty() || rows.back() != call.args[1]) rows.push_back(call.args[1]);
  }
  ASSERT_EQ(rows.size(), 7u);  // the title and six filters
  // Glyphs may sit a little off the line's nominal position. Taking the title's distance from 240
  // off every row leaves the spacing: 20 below the title, then 13 within a pair and 17 between
  // pairs.
  const double offset = rows[0] - 240;
  const std::vector<double> expected{240, 260, 273, 290, 303, 320, 333};
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i] - offset, expected[i]) << i;
}

TEST_F(AdAgencyScreenTest, ThePlayerCannotLeaveWhileDraggingAndEnteringRefillsTheShelves) {
  // Thirty templates are more than enough for the sixteen offers that entering puts out, twelve
  // normal and four cheap.
  Templates(30);
  const auto figure = GetPlayerBase(1)->GetFigure();
  const auto room = std::dynamic_pointer_cast<TFigureBase>(figure)->GetInRoom();
  auto enter = TEventSimple::Create(RoomEvent::kOnBeginEnter, nullptr, Value(room), Value(figure));
  EXPECT_EQ(Agency().onEnterRoom(*enter), 1);
  EXPECT_EQ(Stock().GetContractsInStockCount(), 16);
  // Entering only marks the lists as out of date; the cards appear with the next room frame.
  EXPECT_TRUE(RoomHandler_AdAgency::HaveToRefreshGuiElements());
  RoomFrame();

  const auto card = CardOf(Shelf(0), Stock().listNormal[0]);
  ASSERT_TRUE(card);
  ClickCenter(*card);
  ASSERT_TRUE(card->isDragged());
  auto tryLeave = TEventSimple::Create(FigureEvent::kOnTryLeaveRoom, nullptr, Value(figure), Value(room));
  // The refusal is given twice, as a return value of 0 and as a veto on the event, and both are
  // checked.
  EXPECT_EQ(Agency().onTryLeaveRoom(*tryLeave), 0);
  EXPECT_TRUE(tryLeave->isVeto());
  // Esc in the room aborts the drag: the card is back and leaving is allowed again.
  EXPECT_TRUE(Agency().AbortScreenActions());
  EXPECT_FALSE(card->isDragged());
  // A new event is needed because the first one still carries its veto.
  auto again = TEventSimple::Create(FigureEvent::kOnTryLeaveRoom, nullptr, Value(figure), Value(room));
  EXPECT_EQ(Agency().onTryLeaveRoom(*again), 1);
  EXPECT_FALSE(again->isVeto());
}
