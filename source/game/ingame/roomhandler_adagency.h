// The ad agency room: the screen of the agency's stock (adagencystock.h). The offers show as cards
// (guiadcontract.h) on three shelves, the cheap rack and the player's suitcase; the player drags
// them between the shelves, the suitcase and the vendor, which gives and takes them through the
// stock. A suitcase card goes back onto the shelves only while the stock has a free slot; without
// one it would leave the game, which only a drop on the vendor does, and the drop is refused. The
// suitcase is signed when the player leaves and dropped when the player is forced out. A sort
// panel picks the stock's sort mode; the developer overlay shows the last refill's level filters.
//
//   auto agency = RoomHandler_AdAgency::GetInstance();
//   agency->Initialize();                         // the stock, GUI, listeners; stored as "adagency"
//   GetAdAgencyStock().ReFillBlocks(true, 0.5f);  // the cards follow on the next update
//
// The handler is the sender of the stock's events ("adagency.addAdContract" and
// "adagency.removeAdContract") from its Initialize on. The cards are made again on the next update
// after the stock began a refill, and after a reorder, a drop of the suitcase or a loaded game; a
// rebuild of the cards is a walk of the stock's slots (refills asked for inside it wait until it
// ends).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/ingame/roomhandler.h"

class TGuiAdContract;
class TGUIAdContractSlotList;
class TGUISimpleRect;
class TSpriteEntity;
class TGUITooltipBase;

class RoomHandler_AdAgency : public TRoomHandler {
  ZEVRA_TYPE(RoomHandler_AdAgency, TRoomHandler)

  // The one handler, made on first use.
  static std::shared_ptr<RoomHandler_AdAgency> GetInstance();

  // Set-up: the stock initialised (with the handler as its events' sender), the vendor, the sort
  // tooltips and buttons, the handler stored as "adagency", the GUI (made once) and the listeners.
  void Initialize() override;
  // Empties the GUI lists when they exist.
  virtual void CleanUp();
  void RegisterHandler() override;

  // The stock's refill mode; mode 2 offers the sort buttons minimum audience and profit, any other
  // mode classification too.
  virtual void SetRefillMode(int32_t mode);
  // The stock's offers in its sort order again (TAdAgencyStock::ResetContractOrder), then the cards
  // made anew.
  virtual void ResetContractOrder();

  // Fills empty slots; the observed figure's entry sorts the offers again.
  virtual void FigureEntersRoom(const FigureBasePtr& figure);

  // Room hooks.
  int onEnterRoom(TEventBase& event) override;
  // Vetoed while a card is dragged.
  int onTryLeaveRoom(TEventBase& event) override;
  // The player's suitcase contracts are signed.
  int onLeaveRoom(TEventBase& event) override;
  // The player's suitcase contracts are dropped (they leave the game).
  int onForcefullyLeaveRoom(TEventBase& event) override;
  int onSaveGameBeginLoad(TEventBase& event) override;
  int onSaveGameLoad(TEventBase& event) override;

  // The screen: cards, lists, listeners (the GUI part of this module).
  // Empties the lists, removes every card and asks for a rebuild.
  static void RemoveAllGuiElements();
  // Rebuilds the cards from the offers and the active player's contracts.
  virtual void RefreshGuiElements();
  // Drops a dragged card back to its origin; whether there was one.
  bool AbortScreenActions() override;
  int onUpdateRoom(TEventBase& event) override;
  int onDrawRoom(TEventBase& event) override;
  static int onChangeProgrammeCollection(TEventBase& event);
  static int onClickContract(TEventBase& event);
  static int onMouseOverContract(TEventBase& event);
  static int onDropContractOnVendor(TEventBase& event);
  static int onDropContract(TEventBase& event);
  // Vetoes a shelf's or the rack's "guiList.TryAddItem" of a suitcase card while the stock has no
  // free slot, so that the card takes no slot and pushes no card out (onDropContract refuses the
  // drop then).
  static int onTryAddContract(TEventBase& event);

  // Module state read by the tool and the tests.
  static const std::vector<int32_t>& GetSortButtonModes();
  static std::shared_ptr<TGuiAdContract> GetDraggedGuiAdContract();
  static std::shared_ptr<TGuiAdContract> GetHoveredGuiAdContract();
  // Whether the next update makes the cards again (see the top of this file).
  static bool HaveToRefreshGuiElements();
  // The three shelves (index 0 the lowest), the cheap rack, the suitcase, the vendor's drop area;
  // null before the first Initialize.
  static std::shared_ptr<TGUIAdContractSlotList> GetGuiListNormal(int32_t shelf);
  static std::shared_ptr<TGUIAdContractSlotList> GetGuiListCheap();
  static std::shared_ptr<TGUIAdContractSlotList> GetGuiListSuitcase();
  static std::shared_ptr<TGUISimpleRect> GetVendorArea();

 private:
  void RebuildGuiElements();
  void CreateGui();
  void RegisterListeners();
};

using AdAgencyPtr = std::shared_ptr<RoomHandler_AdAgency>;

// RoomHandler_AdAgency::GetInstance().
RoomHandler_AdAgency& GetRoomHandler_AdAgency();

void InitModuleRoomHandlerAdAgency();
