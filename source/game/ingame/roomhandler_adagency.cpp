/*
 * Runs the ad agency's screen: cards on the normal shelves, a cheap list and the active player's
 * suitcase, with a sort panel and a vendor who takes contracts back. The offers belong to
 * TAdAgencyStock and the carried or signed contracts to the player's programme collection; the
 * cards only mirror them and can be made again. A drop changes stock or collection through a
 * listener, or is vetoed, and RefreshGuiElements brings the cards in line. The listeners are
 * static, so the screen's state sits in one shared record. Each update clears the hovered and
 * dragged card and lets the GUI update name them anew, so earlier steps see those of the last
 * frame.
 */
#include "game/ingame/roomhandler_adagency.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "Qelt/core/data.h"
#include "Qelt/core/localization.h"
#include "Qelt/core/logger.h"
#include "Qelt/core/lowerstring.h"
#include "Qelt/core/mathhelper.h"
#include "Qelt/core/registry.h"
#include "Qelt/core/stringhelper.h"
#include "Qelt/core/time.h"
#include "Qelt/gfx/bitmapfont.h"
#include "Qelt/gfx/guievents.h"
#include "Qelt/gfx/guimanager.h"
#include "Qelt/gfx/guisimplerect.h"
#include "Qelt/gfx/guitooltipbase.h"
#include "Qelt/gfx/helper.h"
#include "Qelt/gfx/inputmanager.h"
#include "Qelt/gfx/registryspriteentityloader.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "Qelt/gfx/spriteentity.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/gamebase.h"
#include "game/base/gameconstants.h"
#include "game/base/gamerules.h"
#include "game/base/listenerlinks.h"
#include "game/base/playerbase.h"
#include "game/ingame/adagencystock.h"
#include "game/ingame/datasheetskin.h"
#include "game/ingame/guiadcontract.h"
#include "game/programming/playerprogrammecollection.h"
#include "game/programming/programmingevents.h"

namespace {

constexpr int32_t kNormalSlots = TAdAgencyStock::kNormalSlots;
constexpr int32_t kCheapSlots = TAdAgencyStock::kCheapSlots;
constexpr int32_t kSlotsPerShelf = TAdAgencyStock::kSlotsPerShelf;
// The code that empties, refreshes and aborts names shelves 0, 1 and 2 directly, so another
// quotient needs changes there too.
constexpr int32_t kShelves = kNormalSlots / kSlotsPerShelf;
constexpr StringView kRoomName = u"adagency";

// The sort panel and its buttons.
constexpr float kPanelX = 5;
constexpr float kPanelY = 335;
constexpr float kButtonY = 342;
constexpr float kButtonW = 35;
constexpr float kButtonH = 27;
// Buttons 35 wide at a step of 38 leave a gap of 3 between them.
constexpr float kButtonStep = 38;

// sortButtonModes and sortButtonIcons run in parallel and must be changed together, whereas
// sortButtonTooltips is indexed by the mode's own value.
struct AdAgencyState {
  std::vector<int32_t> sortButtonModes;
  std::vector<String> sortButtonIcons;
  std::vector<std::shared_ptr<TGUITooltipBase>> sortButtonTooltips;
  std::shared_ptr<TSpriteEntity> vendorEntity;
  ListenerLinks links;
  // The GUI.
  std::shared_ptr<TLowerString> guiState = TLowerString::Create(kRoomName);
  std::array<std::shared_ptr<TGUIAdContractSlotList>, kShelves> guiListNormal{};
  std::shared_ptr<TGUIAdContractSlotList> guiListCheap;
  std::shared_ptr<TGUIAdContractSlotList> guiListSuitcase;
  std::shared_ptr<TGUISimpleRect> vendorArea;
  std::shared_ptr<TGuiAdContract> draggedGuiAdContract;
  std::shared_ptr<TGuiAdContract> hoveredGuiAdContract;
  // The cards are made again on the next update when set, or when the stock began a refill since
  // they were made (refillsShown is its refill count then).
  bool haveToRefreshGuiElements = true;
  int32_t refillsShown = 0;
  // Valid for one frame: onUpdateRoom clears it, the sort panel sets it, and the drawing code
  // reads it.
  bool sortButtonsHovered = false;
};

AdAgencyState& State() { return SharedState<AdAgencyState>::Get(); }

constexpr float kSuitcaseX = 520, kSuitcaseY = 100;
// The list's offset from the suitcase picture, which puts the list at 520 + 19 = 539 and 100 + 32
// = 132.
constexpr float kSuitcaseListDX = 19, kSuitcaseListDY = 32;

int32_t ActivePlayerID() { return GetPlayerBaseCollection().playerID; }

PlayerProgrammeCollectionPtr CollectionOf(int32_t playerID) { return GetPlayerProgrammeCollection(playerID); }

// Takes a share of 1, not of 100: 0.125 is handed on as 12.5.
String Percent(float share) { return MathHelper::NumberToString(static_cast<double>(share) * 100.0, 2, 0); }

// The figure of a room event: the receiver of room events, the sender of figure events.
FigureBasePtr FigureOf(const Value& value) { return value.As<TFigureBase>(); }

}  // namespace

// Set-up -----------------------------------------------------------------------------------------

std::shared_ptr<RoomHandler_AdAgency> RoomHandler_AdAgency::GetInstance() {
  return InstanceSlot<RoomHandler_AdAgency>::Get();
}

RoomHandler_AdAgency& GetRoomHandler_AdAgency() { return *RoomHandler_AdAgency::GetInstance(); }

void RoomHandler_AdAgency::CleanUp() {
  // The suitcase list stands for the whole GUI here: while it is null, CreateGui has not run and
  // there is nothing to remove.
  if (State().guiListSuitcase) RemoveAllGuiElements();
}

void RoomHandler_AdAgency::RegisterHandler() {
  // The one instance is stored even when this is called on another object; such an object first
  // has the shared screen cleared of its cards.
  const auto instance = GetInstance();
  if (instance.get() != this) CleanUp();
  GetRoomHandlerCollection().SetHandler(kRoomName, instance);
}

void RoomHandler_AdAgency::Initialize() {
  CleanUp();
  AdAgencyState& state = State();
  TAdAgencyStock& stock = GetAdAgencyStock();
  // The stock comes first, since SetRefillMode further down reads the mode from it to choose the
  // sort buttons.
  stock.Initialize();
  stock.SetEventSender(Self());

  // Absent when the room's graphics have none; the drop area then takes its fixed place.
  state.vendorEntity = GetRegistry()->Get(u"entity_adagency_vendor").As<TSpriteEntity>();

  // Cleared because a second Initialize would otherwise append to the old tooltips. TooltipOf uses
  // a sort mode as index into this vector, so the order of the keys has to follow the values of
  // the modes.
  state.sortButtonTooltips.clear();
  for (const char16_t* key : {u"MIN_AUDIENCE", u"AD_PROFIT", u"CLASSIFICATION"}) {
    auto tooltip = std::make_shared<TGUITooltipBase>();
    tooltip->Initialize(u"", StringHelper::UCFirst(GetLocale(key)), TRectangle::Create(0, 0, -1, -1));
    // A provisional area; UpdateSortPanel moves it over the button as soon as the panel is
    // hovered.
    tooltip->parentArea = TRectangle::Create(0, 0, 30, 30);
    state.sortButtonTooltips.push_back(std::move(tooltip));
  }

  SetRefillMode(stock.refillMode);  // the sort buttons of the stock's mode
  RegisterHandler();
  // The widgets are made once. A repeated Initialize keeps the lists, which CleanUp has already
  // emptied.
  if (!state.guiListSuitcase) CreateGui();
  RegisterListeners();
  SetLanguage();
}

void RoomHandler_AdAgency::RegisterListeners() {
  const Value card(u"TGuiAdContract");
  // Replacing the old links keeps a second Initialize from having each event handled twice. Both
  // drop listeners hear the same accepted drops and tell them apart by the receiver, a slot list
  // for one and the vendor's area for the other.
  State().links.Replace({
      {ProgrammeCollectionEvent::kAddAdContract, &onChangeProgrammeCollection},
      {ProgrammeCollectionEvent::kRemoveAdContract, &onChangeProgrammeCollection},
      {GUIObjectEvent::kOnDropOnTargetAccepted, &onDropContract, card},
      {GUIObjectEvent::kOnDropOnTargetAccepted, &onDropContractOnVendor, card},
      {GUIObjectEvent::kOnMouseOver, &onMouseOverContract, card},
      {GUIObjectEvent::kOnClick, &onClickContract, card},
      {GUIListEvent::kTryAddItem, &onTryAddContract, Value(u"TGUIAdContractSlotList")},
  });
}

// Order ------------------------------------------------------------------------------------------

void RoomHandler_AdAgency::SetRefillMode(int32_t mode) {
  AdAgencyState& state = State();
  GetAdAgencyStock().refillMode = mode;
  // Both lists are assigned whole and then extended together, so they stay parallel whatever mode
  // was set before. Mode 2 ends with two buttons, other modes with three.
  state.sortButtonModes = {TAdAgencyStock::SORT_BY_MINAUDIENCE, TAdAgencyStock::SORT_BY_PROFIT};
  state.sortButtonIcons = {u"gfx_datasheet_icon_minAudience", u"gfx_datasheet_icon_money"};
  if (mode != 2) {
    state.sortButtonModes.push_back(TAdAgencyStock::SORT_BY_CLASSIFICATION);
    state.sortButtonIcons.push_back(u"gfx_datasheet_icon_maxAudience");
  }
}

void RoomHandler_AdAgency::ResetContractOrder() {
  GetAdAgencyStock().ResetContractOrder();
  // Reordering the stock alone would not show: a refresh adds missing cards but never moves one
  // that already lies on a shelf. Removing them all makes the next update lay them out in the new
  // order.
  RemoveAllGuiElements();
}

// Room hooks -------------------------------------------------------------------------------------

void RoomHandler_AdAgency::FigureEntersRoom(const FigureBasePtr& figure) {
  // The stock is refilled for the figure of any player who enters, but the cards are laid out anew
  // only for the observed one.
  GetAdAgencyStock().ReFillBlocks(false, 1.0f);
  if (IsObservedFigure(figure)) ResetContractOrder();
}

int RoomHandler_AdAgency::onEnterRoom(TEventBase& event) {
  const auto figure = FigureOf(event.GetReceiver());
  // Figures without a player, with playerID 0, cause no refill.
  if (figure && figure->playerID != 0) FigureEntersRoom(figure);
  return 1;
}

int RoomHandler_AdAgency::onTryLeaveRoom(TEventBase& event) {
  const auto figure = FigureOf(event.GetSender());
  if (!figure || figure->playerID == 0) return 0;
  if (State().draggedGuiAdContract) {
    // The veto on the event is what holds the figure back; the dispatcher drops the returned 0.
    // The card has to be dropped or the drag aborted before the room can be left.
    event.setVeto();
    return 0;
  }
  return 1;
}

int RoomHandler_AdAgency::onLeaveRoom(TEventBase& event) {
  const auto figure = FigureOf(event.GetReceiver());
  if (!figure || figure->playerID == 0) return 0;
  // Leaving in the ordinary way is what signs the carried contracts. A figure forced out goes
  // through DropSuitcase in onForcefullyLeaveRoom instead.
  if (const auto collection = CollectionOf(figure->playerID)) {
    // Signing takes each contract out of the suitcase: walk a copy.
    for (const auto& contract : std::vector<AdContractPtr>(collection->suitcaseAdContracts)) {
      collection->AddAdContract(contract, false);
    }
  }
  return 1;
}

int RoomHandler_AdAgency::onForcefullyLeaveRoom(TEventBase& event) {
  const auto figure = FigureOf(event.GetSender());
  if (!figure || figure->playerID == 0) return 0;
  // Only the flag is set, so the cards are made again on the next update of the room and not in
  // the middle of the figure's removal.
  if (GetAdAgencyStock().DropSuitcase(figure->playerID)) State().haveToRefreshGuiElements = true;
  if (IsObservedFigure(figure)) AbortScreenActions();
  return 1;
}

int RoomHandler_AdAgency::onSaveGameBeginLoad(TEventBase&) {
  // The cards hold contracts of the game that is about to be replaced, so they go before the load
  // and not after it.
  RemoveAllGuiElements();
  State().haveToRefreshGuiElements = true;
  return 1;
}

int RoomHandler_AdAgency::onSaveGameLoad(TEventBase&) {
  // The loaded stock is filled up by the same call as when a player enters. The cards follow on
  // the next update, through the flag set when loading began.
  GetAdAgencyStock().ReFillBlocks(false, 1.0f);
  return 1;
}

// The screen -------------------------------------------------------------------------------------

void RoomHandler_AdAgency::CreateGui() {
  AdAgencyState& state = State();
  const auto card = GetSpriteFromRegistry(u"gfx_contracts_0");
  const auto cardDragged = GetSpriteFromRegistry(u"gfx_contracts_0_dragged");
  // A missing sprite gives a size of 0 instead of stopping the set-up, so the lists exist in any
  // case and the code that uses them can rely on it.
  const float w = card ? static_cast<float>(card->GetWidth()) : 0.0f;
  const float h = card ? static_cast<float>(card->GetHeight()) : 0.0f;
  const float hDragged = cardDragged ? static_cast<float>(cardDragged->GetHeight()) : 0.0f;
  auto makeList = [&](float x, float y, float listW, float listH) {
    auto list =
        NewWidget<TGUIAdContractSlotList>(TVec2D::Create(x, y), TVec2D::Create(listW, listH), kRoomName);
    list->SetOrientation(1);
    list->SetSlotMinDimension(w, h);
    return list;
  };
  for (int i = 0; i < kShelves; ++i) {
    // Shelves are made from the back: i = 0 stands at 418, 122 as shelf 2, i = 1 at 338, 158 as
    // shelf 1, and i = 2 at 258, 194 as shelf 0. Shelf 0, which is filled first, so has the
    // highest z-index and lies in front.
    auto shelf = makeList(418.0f - 80 * i, 122.0f + 36 * i, 200, 140);
    state.guiListNormal[static_cast<std::size_t>(kShelves - 1 - i)] = shelf;
    shelf->SetItemLimit(kNormalSlots / kShelves);
    shelf->Resize(kSlotsPerShelf * w, h);
    shelf->SetZIndex(i);
    shelf->Resize(0, shelf->rect->GetH() + 30);
    shelf->SetEntriesBlockDisplacement(0, 0);
    shelf->Move(0, 20);
    shelf->SetEntryDisplacement(0, 10, 1);
  }
  // Uses the height of the dragged sprite, because cards in the suitcase wear the dragged look
  // even at rest.
  state.guiListSuitcase = makeList(kSuitcaseX + kSuitcaseListDX, kSuitcaseY + kSuitcaseListDY, 215, hDragged);
  state.guiListSuitcase->SetAutofillSlots(1);
  state.guiListSuitcase->SetItemLimit(GameRules().adContractsPerPlayerMax);
  state.guiListSuitcase->SetEntryDisplacement(0, 0, 1);

  state.guiListCheap = makeList(70, 220, kCheapSlots * w + 5, h);
  // The list starts 20 higher and grows by 20, while its entries are pushed down by 20. The area
  // above the cards thus belongs to the list, yet the entries still begin at 220 and the bottom
  // edge stays where it was.
  state.guiListCheap->Move(0, -20);
  state.guiListCheap->Resize(0, state.guiListCheap->rect->GetH() + 20);
  state.guiListCheap->SetEntriesBlockDisplacement(0, 20);
  state.guiListCheap->SetItemLimit(kCheapSlots);
  state.guiListCheap->SetEntryDisplacement(0, -5, 1);

  auto area = TRectangle::Create(241, 110, 150, 200);
  if (state.vendorEntity) area = state.vendorEntity->area->Copy();
  state.vendorArea = NewWidget<TGUISimpleRect>(TVec2D::Create(area->GetX(), area->GetY()),
                                               TVec2D::Create(area->GetW(), area->GetH()), kRoomName);
  // The rectangle serves as a receiver for drops; onDropContractOnVendor recognises it by pointer.
  state.vendorArea->setOption(TGUIobject::FLAG_ACCEPTS_DROP, 1);
  state.vendorArea->SetZIndex(0);
}

void RoomHandler_AdAgency::RemoveAllGuiElements() {
  AdAgencyState& state = State();
  for (const auto& list : {state.guiListNormal[0], state.guiListNormal[1], state.guiListNormal[2],
                           state.guiListCheap, state.guiListSuitcase}) {
    // The lists are null until CreateGui has run, and this function can be called before that.
    if (list) list->EmptyList();
  }
  auto& gui = GUIManager();
  // Catches the cards that lie in no list, such as one being dragged. They are collected first, so
  // that removing a card cannot alter a manager list that is still being walked.
  std::vector<GUIObjectPtr> cards;
  for (const auto* widgets : {&gui.List, &gui.ListDragged}) {
    for (const auto& widget : *widgets) {
      if (std::dynamic_pointer_cast<TGuiAdContract>(widget)) cards.push_back(widget);
    }
  }
  for (const auto& card : cards) card->Remove();
  state.hoveredGuiAdContract = nullptr;
  state.draggedGuiAdContract = nullptr;
  state.haveToRefreshGuiElements = true;
}

namespace {

// A new card of the contract added to the list's first free slot; false (the card ended) when the
// list has no room.
bool AddCard(TGUIAdContractSlotList& list, const AdContractPtr& contract, bool draggedLook, bool draggable) {
  auto card = std::make_shared<TGuiAdContract>();
  card->CreateWithContract(contract);
  // Both looks are set to the dragged one, so the card does not change its appearance when it is
  // picked up from the suitcase.
  if (draggedLook) card->InitAssets(card->GetAssetName(-1, 1), card->GetAssetName(-1, 1));
  if (!draggable) card->setOption(TGUIobject::FLAG_DRAGABLE, 0);
  if (list.AddItem(card, Value(u"-1"))) return true;
  card->Remove();
  return false;
}

// Removes the list's cards whose contract no longer belongs there.
template <class Keep>
void RemoveCardsUnless(TGUIAdContractSlotList& list, Keep keep) {
  // A copy is walked because removing a card changes the slots. Empty slots fail the cast and are
  // passed over.
  for (const GUIObjectPtr& item : std::vector<GUIObjectPtr>(list._slots)) {
    const auto card = std::dynamic_pointer_cast<TGuiAdContract>(item);
    if (card && !keep(card->contract)) card->Remove();
  }
}

}  // namespace

void RoomHandler_AdAgency::RefreshGuiElements() {
  // An offer that does not fit leaves the game here: a refill asked for by its removal's listeners
  // waits until the cards are made, and then asks for new ones.
  GetAdAgencyStock().Walk([&] {
    RebuildGuiElements();
    return 0;
  });
}

void RoomHandler_AdAgency::RebuildGuiElements() {
  // Works by difference: first the cards whose contract has gone are removed, then the missing
  // ones are added, so the slots just freed are there for new cards. Cards that still fit stay as
  // they are.
  AdAgencyState& state = State();
  if (!state.guiListSuitcase) return;
  TAdAgencyStock& stock = GetAdAgencyStock();
  const auto collection = CollectionOf(ActivePlayerID());
  // The suitcase shows carried and signed contracts alike, so either is enough to stay. Without a
  // collection every card in it is removed.
  RemoveCardsUnless(*state.guiListSuitcase, [&](const AdContractPtr& contract) {
    return collection && contract &&
           (collection->HasUnsignedAdContractInSuitcase(contract) || collection->HasAdContract(contract));
  });
  for (const auto& list :
       {state.guiListNormal[0], state.guiListNormal[1], state.guiListNormal[2], state.guiListCheap}) {
    RemoveCardsUnless(*list, [&](const AdContractPtr& contract) { return stock.HasContract(contract); });
  }

  // A copy is walked, since RemoveContractFromGame below can change the stock's list.
  for (const auto& contract : std::vector<AdContractPtr>(stock.listNormal)) {
    if (!contract) continue;
    const auto& shelves = state.guiListNormal;
    // Any shelf counts, not just the one the order would choose, because the player may have moved
    // the card to another.
    if (std::any_of(shelves.begin(), shelves.end(),
                    [&](const auto& s) { return s->ContainsContract(contract); }))
      continue;
    const auto free =
        std::find_if(shelves.begin(), shelves.end(), [](const auto& s) { return s->getFreeSlot() >= 0; });
    // Shelves are tried from 0 upwards, so on empty shelves the first kSlotsPerShelf contracts of
    // the list land on shelf 0. The offer is given up below both when no shelf has a free slot and
    // when the chosen list refuses the card.
    if (free != shelves.end() && AddCard(**free, contract, false, true)) continue;
    TLogger::Log(u"AdAgency.RefreshGuiElements",
                 u"contract exists but does not fit in GuiListNormal - contract removed.", LOG_ERROR);
    stock.RemoveContractFromGame(contract);
  }
  // Unlike a normal offer, a cheap one that finds no slot stays in the stock, just without a card.
  for (const auto& contract : std::vector<AdContractPtr>(stock.listCheap)) {
    if (contract && !state.guiListCheap->ContainsContract(contract))
      AddCard(*state.guiListCheap, contract, false, true);
  }
  if (collection) {
    // Signed contracts cannot be dragged, so they cannot be handed back; the carried ones in the
    // next loop can.
    for (const auto& contract : std::vector<AdContractPtr>(collection->adContracts)) {
      if (!state.guiListSuitcase->ContainsContract(contract))
        AddCard(*state.guiListSuitcase, contract, true, false);
    }
    for (const auto& contract : std::vector<AdContractPtr>(collection->suitcaseAdContracts)) {
      if (!state.guiListSuitcase->ContainsContract(contract))
        AddCard(*state.guiListSuitcase, contract, true, true);
    }
  }
  state.haveToRefreshGuiElements = false;
  state.refillsShown = stock.GetRefillCount();
}

bool RoomHandler_AdAgency::AbortScreenActions() {
  AdAgencyState& state = State();
  bool aborted = false;
  // Held in a local pointer, as the shared one is cleared in this block. The result is true only
  // if there was a drag, and the dispatcher swallows Esc on that answer alone.
  if (const auto dragged = state.draggedGuiAdContract) {
    dragged->dropBackToOrigin();
    state.draggedGuiAdContract = nullptr;
    state.hoveredGuiAdContract = nullptr;
    aborted = true;
  }
  // Cards on the shelves get their resting and dragged looks back. The suitcase is left out, since
  // its cards keep the dragged look throughout.
  for (const auto& list :
       {state.guiListNormal[0], state.guiListNormal[1], state.guiListNormal[2], state.guiListCheap}) {
    if (!list) continue;
    for (const GUIObjectPtr& item : list->_slots) {
      if (const auto card = std::dynamic_pointer_cast<TGuiAdContract>(item))
        card->InitAssets(card->GetAssetName(-1, 0), card->GetAssetName(-1, 1));
    }
  }
  return aborted;
}

namespace {

// The sort panel: its left content edge and size.
struct SortPanel {
  std::shared_ptr<TDatasheetSkin> skin = TDatasheetSkin::GetSkin(u"default");
  float c = 0;
  float height = 0;

  SortPanel() {
    c = static_cast<float>(skin->GetContentX(0)) + 5;
    const auto padding = skin->GetContentPadding();
    // Rounded down to whole pixels: paddings of 4.5 and 4 give 43.5 and so 43.
    height = std::floor(35 + padding->GetTop() + padding->GetBottom());
  }
  // One button gives 38 + 28 = 66, three give 3 x 38 + 28 = 142.
  static float Width(std::size_t buttons) { return static_cast<float>(buttons) * kButtonStep + 28; }
  // Buttons 0, 1 and 2 start at c + 5, c + 43 and c + 81.
  float ButtonX(std::size_t i) const { return c + 5 + kButtonStep * static_cast<float>(i); }
};

// The modes whose buttons show: all while the panel is hovered, else the current one.
std::vector<int32_t> ShownSortModes() {
  const AdAgencyState& state = State();
  if (state.sortButtonsHovered) return state.sortButtonModes;
  return {GetAdAgencyStock().sortMode};
}

std::shared_ptr<TGUITooltipBase> TooltipOf(int32_t mode) {
  const auto& tooltips = State().sortButtonTooltips;
  return mode >= 0 && mode < static_cast<int32_t>(tooltips.size()) ? tooltips[static_cast<std::size_t>(mode)]
                                                                   : nullptr;
}

// Stops at the shorter of the two lists. A mode without a button gives an empty name, and the
// drawing code tests the sprite it gets before using it.
String IconOf(int32_t mode) {
  const AdAgencyState& state = State();
  for (std::size_t i = 0; i < state.sortButtonModes.size() && i < state.sortButtonIcons.size(); ++i) {
    if (state.sortButtonModes[i] == mode) return state.sortButtonIcons[i];
  }
  return {};
}

void UpdateSortPanel(RoomHandler_AdAgency& handler) {
  AdAgencyState& state = State();
  const SortPanel panel;
  // The test takes the width of the opened panel even while only one button shows: with three
  // modes the mouse counts from x = 5 up to 147, though the closed panel is just 66 wide.
  if (!THelper::MouseIn(static_cast<int>(kPanelX), static_cast<int>(kPanelY),
                        static_cast<int>(SortPanel::Width(state.sortButtonModes.size())),
                        static_cast<int>(panel.height)))
    return;
  state.sortButtonsHovered = true;
  const bool clicked = MouseManager().isShortClicked(1) != 0;
  const std::vector<int32_t> modes = state.sortButtonModes;
  for (std::size_t i = 0; i < modes.size(); ++i) {
    const float x = panel.ButtonX(i);
    // The area is set before onUpdateRoom updates the tooltips, so they react to the button's
    // place in the same frame.
    if (const auto tooltip = TooltipOf(modes[i]))
      tooltip->parentArea = TRectangle::Create(x, kButtonY, kButtonW, kButtonH);
    if (!clicked || !THelper::MouseIn(static_cast<int>(x), static_cast<int>(kButtonY),
                                      static_cast<int>(kButtonW), static_cast<int>(kButtonH)))
      continue;
    TAdAgencyStock& stock = GetAdAgencyStock();
    // A click on the mode already in use changes nothing and spares the cards from being made
    // again.
    if (stock.sortMode != modes[i]) {
      stock.sortMode = modes[i];
      handler.ResetContractOrder();
    }
  }
}

void DrawSortPanel() {
  const int32_t sortMode = GetAdAgencyStock().sortMode;
  const SortPanel panel;
  const std::vector<int32_t> shown = ShownSortModes();
  const float width = SortPanel::Width(shown.size());
  panel.skin->RenderContent(panel.c, static_cast<float>(panel.skin->GetContentY(0)) + 325,
                            static_cast<float>(panel.skin->GetContentW(width)), 42, u"1_top");
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const float x = panel.ButtonX(i);
    // The sprite name is put together in parts; the current mode under the mouse gives
    // "gfx_gui_button.datasheet.positive.hover".
    String name = shown[i] == sortMode ? u"gfx_gui_button.datasheet.positive" : u"gfx_gui_button.datasheet";
    if (THelper::MouseIn(static_cast<int>(x), static_cast<int>(kButtonY), static_cast<int>(kButtonW),
                         static_cast<int>(kButtonH)))
      name += u".hover";
    if (const auto sprite = GetSpriteFromRegistry(name)) sprite->DrawArea(x, kButtonY, kButtonW, kButtonH);
    if (const auto icon = GetSpriteFromRegistry(IconOf(shown[i]))) icon->Draw(x + 5, kButtonY + 2);
  }
}

// Kept apart from DrawSortPanel because onDrawRoom draws the GUI in between: the buttons lie under
// the cards, the border and the tooltips over them.
void DrawSortPanelBorderAndTooltips() {
  const SortPanel panel;
  const std::vector<int32_t> shown = ShownSortModes();
  panel.skin->RenderBorder(kPanelX, kPanelY - 5, SortPanel::Width(shown.size()), panel.height);
  for (const int32_t mode : shown) {
    if (const auto tooltip = TooltipOf(mode)) tooltip->Render();
  }
}

// The pulse of the drop targets while a card is dragged: light blending at a swinging alpha.
void DrawPulses(const AdAgencyState& state, const SpritePtr& suitcase) {
  // The caller must have checked that a card is being dragged, as its contract is read below
  // without a test.
  const auto card = state.draggedGuiAdContract;
  DrawingLayer& layer = GetDrawingLayer();
  const float oldAlpha = layer.GetAlpha();
  const double t = static_cast<double>(Time::GetAppTimeGone() / 5);
  layer.SetBlend(LIGHTBLEND);
  // The factor swings between 0.4 - 0.2 = 0.2 and 0.4 + 0.2 = 0.6 of the old alpha. The angle
  // gains one degree per 5 units of app time, so a full swing takes 1800.
  layer.SetAlpha(oldAlpha * static_cast<float>(0.4 + 0.2 * std::sin(t * std::numbers::pi / 180.0)));
  if (state.vendorEntity) state.vendorEntity->Render();
  const auto collection = GetPlayerProgrammeCollection(ActivePlayerID());
  // The suitcase pulses only for a card that is not yet carried, since dropping a carried one
  // there changes nothing. The vendor pulses for every card.
  const bool inSuitcase = collection && collection->HasUnsignedAdContractInSuitcase(card->contract);
  if (!inSuitcase && suitcase) suitcase->Draw(kSuitcaseX, kSuitcaseY);
  layer.SetAlpha(oldAlpha);
  layer.SetBlend(ALPHABLEND);
}

// The developer overlay: the level filters' audience ranges.
void DrawLevelFilters(const std::vector<std::shared_ptr<TAdContractBaseFilter>>& filters) {
  static const std::array<const char16_t*, TAdAgencyStock::kLevelFilters> labels{
      u"Schlechtester (Tag):\t", u"Schlechtester (Prime):",  u"Durchschnitt (Tag):\t",
      u"Durchschnitt (Prime):",  u"Bester Spieler (Tag):\t", u"Bester Spieler (Prime):"};
  DrawingLayer& layer = GetDrawingLayer();
  const float oldAlpha = layer.GetAlpha();
  int r = 255, g = 255, b = 255;
  layer.GetColor(r, g, b);
  layer.SetColor(0, 0, 0);
  layer.SetAlpha(0.6f);
  layer.DrawRect(15, 235, 380, 180);
  layer.SetColor(255, 255, 255);
  layer.SetAlpha(1.0f);
  if (const auto font = GetBitmapFont(u"default", 12)) {
    font->draw(u"Durchschnittsquoten:", 20, 240);
    float y = 260;
    for (std::size_t i = 1; i <= filters.size(); ++i) {
      const auto& filter = filters[i - 1];
      // A missing filter takes no line, but the labels go by position, so the ones after it keep
      // their own.
      if (!filter) continue;
      // Filters beyond the six labels are numbered from 1, so the seventh shows as "#7".
      const String label =
          i <= labels.size() ? String(labels[i - 1]) : u"#" + IntToText(static_cast<int32_t>(i));
      font->draw(label + u"\tMinAudience = " + Percent(filter->minAudienceMin) + u"% - " +
                     Percent(filter->minAudienceMax) + u"%",
                 20, y);
      y += 13;
      // Sets the day and prime lines apart in pairs: the first four lines stand at 260, 273, 290
      // and 303.
      if (i % 2 == 0) y += 4;
    }
  }
  layer.SetColor(r, g, b);
  layer.SetAlpha(oldAlpha);
}

}  // namespace

int RoomHandler_AdAgency::onUpdateRoom(TEventBase&) {
  AdAgencyState& state = State();
  if (state.vendorEntity) state.vendorEntity->Update();
  GetGameBase().cursorstate = 0;
  state.sortButtonsHovered = false;
  // The dragged card is still that of the last frame. While there is one the panel is not tested,
  // so a click cannot reorder the offers and remove the card from under the mouse.
  if (!state.draggedGuiAdContract) UpdateSortPanel(*this);
  for (const auto& tooltip : state.sortButtonTooltips) tooltip->Update();
  // Comes before the GUI update, so that the update already works on cards that match the stock.
  if (HaveToRefreshGuiElements()) RefreshGuiElements();
  // Cleared just before the GUI update, during which onMouseOverContract sets them again. Without
  // this a card the mouse has left would go on counting as hovered.
  state.hoveredGuiAdContract = nullptr;
  state.draggedGuiAdContract = nullptr;
  GUIManager().Update(state.guiState, TGUIManager::Z_OPEN, TGUIManager::Z_OPEN, 3);
  // A dragged card that no mouse-over named this frame (another widget took the hover) is still
  // the dragged one: leaving the room and the sort panel wait for it.
  if (!state.draggedGuiAdContract) {
    for (const auto& widget : GUIManager().ListDragged) {
      if (auto card = std::dynamic_pointer_cast<TGuiAdContract>(widget)) {
        state.draggedGuiAdContract = std::move(card);
        break;
      }
    }
  }
  return 1;
}

int RoomHandler_AdAgency::onDrawRoom(TEventBase&) {
  const AdAgencyState& state = State();
  // The order of drawing is the order of depth: vendor and suitcase, their pulse, the sort
  // buttons, the widgets, the panel's border, and last the sheet of the hovered card.
  if (state.vendorEntity) state.vendorEntity->Render();
  const auto suitcase = GetSpriteFromRegistry(u"gfx_suitcase_big");
  if (suitcase) suitcase->Draw(kSuitcaseX, kSuitcaseY);
  if (state.draggedGuiAdContract) DrawPulses(state, suitcase);
  DrawSortPanel();
  GUIManager().Draw(state.guiState, TGUIManager::Z_OPEN, TGUIManager::Z_OPEN, 3);
  DrawSortPanelBorderAndTooltips();
  if (const auto hovered = state.hoveredGuiAdContract) {
    // Being dragged is asked first, so a dragged card gets the -1 sheet whichever list it came
    // from.
    if (hovered->isDragged()) {
      hovered->DrawSheet(30, 30, -1);
    } else if (state.guiListCheap && state.guiListCheap->getSlot(hovered) >= 0) {
      hovered->DrawSheet(30, 30, 1);
    } else {
      hovered->DrawSheet(30, 30, 0);
    }
  }
  if (debugInfoVisible) DrawLevelFilters(GetAdAgencyStock().levelFilters);
  return 1;
}

// GUI listeners ----------------------------------------------------------------------------------

namespace {

// Changing rooms is allowed, so the listeners go on working while the figure is already entering
// or leaving.
bool ObservedInRoom() { return TRoomHandler::CheckObservedFigureInRoom(kRoomName, true); }

// The slot list a card lies in (through the entries panel that holds it), or null.
std::shared_ptr<TGUIAdContractSlotList> ListOf(const GUIObjectPtr& card) {
  // Climbs parent by parent, because a card's direct parent is the entries panel and not the list
  // itself.
  for (GUIObjectPtr parent = card ? card->GetParentObject() : nullptr; parent;
       parent = parent->GetParentObject()) {
    if (auto list = std::dynamic_pointer_cast<TGUIAdContractSlotList>(parent)) return list;
  }
  return nullptr;
}

// Whether the shelves refuse the contract: one the active player carries would, with no free slot
// in the stock, leave the game, which only a drop on the vendor does.
bool ShelvesRefuse(const AdContractPtr& contract) {
  // Applies to carried contracts only; a card that already lies on the shelves can be moved about
  // even while the stock is full. Without a collection nothing is refused.
  const auto collection = CollectionOf(ActivePlayerID());
  return collection && collection->HasUnsignedAdContractInSuitcase(contract) &&
         !GetAdAgencyStock().HasFreeSlot();
}

}  // namespace

int RoomHandler_AdAgency::onChangeProgrammeCollection(TEventBase&) {
  // Changes to another player's collection arrive here too; the refresh then compares the cards
  // with the active player's contracts as usual.
  if (ObservedInRoom()) GetInstance()->RefreshGuiElements();
  return 1;
}

int RoomHandler_AdAgency::onMouseOverContract(TEventBase& event) {
  if (!ObservedInRoom()) return 0;
  const auto card = event.GetSender().As<TGuiAdContract>();
  if (!card) return 0;
  AdAgencyState& state = State();
  state.hoveredGuiAdContract = card;
  // Names the dragged card only when the mouse-over reaches it; onUpdateRoom searches the
  // manager's dragged widgets otherwise.
  if (card->isDragged()) state.draggedGuiAdContract = card;
  return 1;
}

int RoomHandler_AdAgency::onClickContract(TEventBase& event) {
  if (!ObservedInRoom()) return 0;
  const auto card = event.GetSender().As<TGuiAdContract>();
  const auto data = event.GetData();
  // Only button 2 on a card being dragged cancels the drag; other clicks are answered without
  // effect.
  if (!card || !data || data->GetInt(u"button") != 2 || !card->isDragged()) return 1;
  // The cards are made again from the offers, which the drag never changed.
  card->Remove();
  AdAgencyState& state = State();
  state.draggedGuiAdContract = nullptr;
  state.hoveredGuiAdContract = nullptr;
  GetInstance()->RefreshGuiElements();
  // The press is used up here, so that nothing asking for this button later takes it as a click of
  // its own.
  MouseManager().ResetKey(2);
  MouseManager().ResetLongClicked(1, 0);
  return 1;
}

int RoomHandler_AdAgency::onDropContract(TEventBase& event) {
  if (!ObservedInRoom()) return 0;
  const auto card = event.GetSender().As<TGuiAdContract>();
  const auto list = event.GetReceiver().As<TGUIAdContractSlotList>();
  if (!card || !list || !card->contract) return 0;
  // A pointer of its own keeps the contract at hand while the stock calls below may lead to cards
  // being removed and made again.
  const AdContractPtr contract = card->contract;
  TAdAgencyStock& stock = GetAdAgencyStock();
  const int32_t player = ActivePlayerID();
  const auto collection = CollectionOf(player);
  int32_t owner = contract->owner;
  // A carried contract is not signed yet, so its owner field need not name the player. With owner
  // 0 and the contract in the suitcase of player 1, owner becomes 1 here.
  if (collection && collection->HasUnsignedAdContractInSuitcase(contract)) owner = player;

  if (list == State().guiListSuitcase) {
    card->InitAssets(card->GetAssetName(-1, 1), card->GetAssetName(-1, 1));
    // A card moved within the suitcase has the player as owner already and passes without touching
    // the stock. For a new one, a refused handover turns into a veto.
    if (owner != player && !stock.GiveContractToPlayer(contract, player, false)) event.setVeto();
    return 1;
  }
  card->InitAssets(card->GetAssetName(-1, 0), card->GetAssetName(-1, 1));
  // The refusal is tested before the contract is taken, because TakeContractFromPlayer would
  // already have changed the collection. Offers with no owner skip both tests.
  if (owner > 0 && (ShelvesRefuse(contract) || !stock.TakeContractFromPlayer(contract, owner))) {
    event.setVeto();
    return 1;
  }
  // Removed before it is added, so that a contract that was already in the stock does not stand
  // there twice.
  stock.RemoveContract(contract);
  stock.AddContract(contract);
  return 1;
}

int RoomHandler_AdAgency::onTryAddContract(TEventBase& event) {
  if (!ObservedInRoom()) return 0;
  const auto list = event.GetSender().As<TGUIAdContractSlotList>();
  const auto data = event.GetData();
  const auto card = data ? data->Get(u"item").As<TGuiAdContract>() : nullptr;
  // The suitcase is left to onDropContract, which vetoes by itself when the player cannot take the
  // contract. For the shelves the veto comes here, before the list accepts the card.
  if (!list || !card || list == State().guiListSuitcase) return 0;
  if (ShelvesRefuse(card->contract)) event.setVeto();
  return 1;
}

int RoomHandler_AdAgency::onDropContractOnVendor(TEventBase& event) {
  if (!ObservedInRoom()) return 0;
  AdAgencyState& state = State();
  const auto card = event.GetSender().As<TGuiAdContract>();
  // The receiver is compared by pointer, so drops on another plain rectangle or on a list are left
  // to others.
  if (!card || !card->contract || !state.vendorArea ||
      event.GetReceiver().As<TGUISimpleRect>() != state.vendorArea)
    return 0;
  TAdAgencyStock& stock = GetAdAgencyStock();
  const AdContractPtr contract = card->contract;
  // Where the card came from decides: a carried contract is taken from the player, an offer from
  // the shelves is merely put back. There is no test for a free slot here, unlike in
  // onDropContract.
  if (ListOf(card) == state.guiListSuitcase) {
    if (!stock.TakeContractFromPlayer(contract, ActivePlayerID())) {
      event.setVeto();
      return 1;
    }
  } else {
    stock.RemoveContract(contract);
    stock.AddContract(contract);
  }
  // The card goes in both cases, and the refresh makes a new one wherever the contract now
  // belongs.
  card->Remove();
  state.draggedGuiAdContract = nullptr;
  state.hoveredGuiAdContract = nullptr;
  GetInstance()->RefreshGuiElements();
  return 1;
}

// Module state -----------------------------------------------------------------------------------

const std::vector<int32_t>& RoomHandler_AdAgency::GetSortButtonModes() { return State().sortButtonModes; }
std::shared_ptr<TGuiAdContract> RoomHandler_AdAgency::GetDraggedGuiAdContract() {
  return State().draggedGuiAdContract;
}
std::shared_ptr<TGuiAdContract> RoomHandler_AdAgency::GetHoveredGuiAdContract() {
  return State().hoveredGuiAdContract;
}
bool RoomHandler_AdAgency::HaveToRefreshGuiElements() {
  const AdAgencyState& state = State();
  // Either reason is enough. Cards made at refill count 3 are out of date once the stock begins a
  // refill and counts 4, without anyone setting the flag.
  return state.haveToRefreshGuiElements || state.refillsShown != GetAdAgencyStock().GetRefillCount();
}
std::shared_ptr<TGUIAdContractSlotList> RoomHandler_AdAgency::GetGuiListNormal(int32_t shelf) {
  // An index outside the shelves gives null, and so does a valid one until CreateGui has run.
  if (shelf < 0 || shelf >= kShelves) return nullptr;
  return State().guiListNormal[static_cast<std::size_t>(shelf)];
}
std::shared_ptr<TGUIAdContractSlotList> RoomHandler_AdAgency::GetGuiListCheap() {
  return State().guiListCheap;
}
std::shared_ptr<TGUIAdContractSlotList> RoomHandler_AdAgency::GetGuiListSuitcase() {
  return State().guiListSuitcase;
}
std::shared_ptr<TGUISimpleRect> RoomHandler_AdAgency::GetVendorArea() { return State().vendorArea; }

void InitModuleRoomHandlerAdAgency() {
  ZEVRA_INIT_ONCE();
  InitModuleRoomHandler();
  InitModuleAdAgencyStock();
  InitModuleGUIAdContract();
  InitModuleDatasheetSkin();
  InitModuleLogger();
  InitModuleLocalization();
  InitModuleGameRules();
  InitModulePlayerProgrammeCollection();
  using H = RoomHandler_AdAgency;
  // Hooks such as onUpdateRoom are not entered here; TRoomHandler registers them, and a member
  // pointer to a virtual method calls this class's override.
  RegisterType<H>()
      .Function(u"GetInstance", &H::GetInstance)
      .Method(u"Initialize", &H::Initialize)
      .Method(u"CleanUp", &H::CleanUp)
      .Method(u"RegisterHandler", &H::RegisterHandler)
      .Method(u"SetRefillMode", &H::SetRefillMode)
      .Method(u"ResetContractOrder", &H::ResetContractOrder)
      .Method(u"FigureEntersRoom", &H::FigureEntersRoom)
      .Function(u"RemoveAllGuiElements", &H::RemoveAllGuiElements)
      .Method(u"RefreshGuiElements", &H::RefreshGuiElements)
      .Function(u"onChangeProgrammeCollection", &H::onChangeProgrammeCollection)
      .Function(u"onClickContract", &H::onClickContract)
      .Function(u"onMouseOverContract", &H::onMouseOverContract)
      .Function(u"onDropContractOnVendor", &H::onDropContractOnVendor)
      .Function(u"onDropContract", &H::onDropContract)
      .Function(u"onTryAddContract", &H::onTryAddContract);
}
