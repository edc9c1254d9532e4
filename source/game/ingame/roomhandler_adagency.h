// The ad agency room: advertising offers on twelve normal slots (three shelves of four) and four
// cheap slots, given into a player's suitcase and taken back, signed when the player leaves, and
// refilled from the contract templates through filters that follow how the channels are doing. The
// offers show as cards (guiadcontract.h) that the player drags between the shelves, the suitcase and
// the vendor.
//
//   auto agency = RoomHandler_AdAgency::GetInstance();
//   agency->Initialize();                        // slots, sort mode, GUI, listeners; stored as "adagency"
//   agency->ReFillBlocks(true, 0.5f);            // replaces about half the offers, fills the empty slots
//   agency->GiveContractToPlayer(agency->GetContractByPosition(0), 1, false);   // into the suitcase
//
// Every offer put on a slot raises "adagency.addAdContract", every offer leaving a slot
// "adagency.removeAdContract" (at once, sender the handler, data "adcontract"). Listeners may change
// the offers inside these calls: the loops that raise them walk a copy, or the slots by index, and
// hold the filters they draw through themselves. A refill that a listener starts while the agency
// walks its slots (a refill, a removal, a reorder, a rebuild of the cards) is queued: it runs once
// that walk has ended, in the order asked, so one refill never runs inside another and a reorder
// gets back every slot it emptied. ReFillBlocks then returns 0 at once, as it always does.
//
// A contract that leaves the game (replaced, given back to full shelves, dropped from the stock or
// from a suitcase) leaves the contract collection and the shelves, and is removed itself, so that
// its template forgets it and can be drawn again (with the rule adContractInstancesMax 1 the refill
// only draws templates no contract uses). The refill never makes a contract without a template: with
// no template at all the slot stays empty.
//
// Refill (ReFillBlocks): mode 1 draws each normal slot through one of six level filters (three
// levels of audience and image x day and prime time: position p uses 2 x (p div 4) + (1 when p mod 4
// is 2 or 3)), built from yesterday's audiences of the channels divided by the average reach (on the
// first game day fixed quotes); mode 2 draws every normal slot through one filter reaching up to 1.2
// times the best hour's quote of yesterday. Cheap slots have a filter of their own. A filter that
// finds nothing is widened by half a percentage point on both sides, within 0 .. 1. Log lines (DBG,
// "AdAgency.RefillBlocks") tell the filters and every widening; a slot that even the widest filter
// cannot fill falls back to any template (ERR, "AdAgency.ReFillBlocks").
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/broadcast/adcontract.h"
#include "game/broadcast/adcontractbasefilter.h"
#include "game/ingame/roomhandler.h"

class TGuiAdContract;
class TGUIAdContractSlotList;
class TGUISimpleRect;
class TSpriteEntity;
class TGUITooltipBase;

class RoomHandler_AdAgency : public TRoomHandler {
  ZEVRA_TYPE(RoomHandler_AdAgency, TRoomHandler)

  static constexpr int32_t SORT_BY_MINAUDIENCE = 0;
  static constexpr int32_t SORT_BY_PROFIT = 1;
  static constexpr int32_t SORT_BY_CLASSIFICATION = 2;

  // The slots; an empty slot holds null.
  std::vector<AdContractPtr> listNormal;
  std::vector<AdContractPtr> listCheap;
  // 1 or 2: the refill algorithm.
  int32_t refillMode = 1;
  // The filters of the last refill, index 2 x level + (1 for prime time); mode 2 uses index 0.
  std::vector<std::shared_ptr<TAdContractBaseFilter>> levelFilters;

  RoomHandler_AdAgency();

  // The one handler, made on first use.
  static std::shared_ptr<RoomHandler_AdAgency> GetInstance();

  // Set-up: empty slots of the counts, the sort mode of the rules, the vendor, the sort tooltips,
  // refill mode 2, the handler stored as "adagency", the GUI (made once) and the listeners.
  void Initialize() override;
  // Empties the GUI lists when they exist.
  virtual void CleanUp();
  void RegisterHandler() override;

  // Stock. All offers, normal slots first, each in slot order (a cache rebuilt when dropped).
  virtual const std::vector<AdContractPtr>& GetContractsInStock();
  virtual int32_t GetContractsInStockCount();
  // The offer at the 0-based position of the stock, or null.
  virtual AdContractPtr GetContractByPosition(int32_t position);
  virtual bool HasContract(const AdContractPtr& contract);
  // The offer with that game-object id, normal slots first, or null.
  virtual AdContractPtr GetContractByID(int32_t id);
  static bool isCheapContract(const AdContractPtr& contract);
  // The first free slot of its own kind, else of the other kind: owner 0 (vendor) and 1. Full
  // shelves: owner -1 (nobody) and 0. An offer in stock already: 0.
  virtual int32_t AddContract(const AdContractPtr& contract);
  // Empties every slot holding it, each with its event; whether any did.
  virtual int32_t RemoveContract(const AdContractPtr& contract);
  // Each offer leaves the game when a draw of 0 .. 100 lies below chance x 100; how many did.
  virtual int32_t RemoveRandomContracts(float chance);
  // Out of the contract collection and off the shelves, and the contract's own removal.
  virtual void RemoveContractFromGame(const AdContractPtr& contract);

  // Give and take. Signed at once or put into the suitcase; 0 when the player owns it already, may
  // not sign it, has no programme collection, or the collection refuses.
  virtual int32_t GiveContractToPlayer(const AdContractPtr& contract, int32_t playerID, bool sign);
  // Out of the suitcase back onto the shelves (leaving the game when they are full); 0 without a
  // collection or when the contract is not in the suitcase.
  virtual int32_t TakeContractFromPlayer(const AdContractPtr& contract, int32_t playerID);

  // Mode 2 offers the sort buttons minimum audience and profit, any other mode classification too.
  virtual void SetRefillMode(int32_t mode);
  // Sorts ascending by the sort mode (a mode below 0: the current one); a null list is ignored.
  static void SortContracts(std::vector<AdContractPtr>* list, int32_t sortMode);
  // The offers with a template, sorted, put back one by one (each raising its addition again).
  virtual void ResetContractOrder();

  // The refill (see the top of this file); each returns 0.
  virtual int32_t ReFillBlocks(bool replaceOffer, float replaceChance);
  virtual int32_t RefillBlocksMode1();
  virtual int32_t RefillBlocksMode2();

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

  // Module state read by the tool and the tests.
  static int32_t GetListSortMode();
  static void SetListSortMode(int32_t mode);
  static const std::vector<int32_t>& GetSortButtonModes();
  static std::shared_ptr<TGuiAdContract> GetDraggedGuiAdContract();
  static std::shared_ptr<TGuiAdContract> GetHoveredGuiAdContract();
  static bool HaveToRefreshGuiElements();
  // The three shelves (index 0 the lowest), the cheap rack, the suitcase, the vendor's drop area;
  // null before the first Initialize.
  static std::shared_ptr<TGUIAdContractSlotList> GetGuiListNormal(int32_t shelf);
  static std::shared_ptr<TGUIAdContractSlotList> GetGuiListCheap();
  static std::shared_ptr<TGUIAdContractSlotList> GetGuiListSuitcase();
  static std::shared_ptr<TGUISimpleRect> GetVendorArea();

 private:
  // The stock cache; stale (rebuilt on the next read) when listAllStale.
  std::vector<AdContractPtr> listAll;
  bool listAllStale = true;

  // A refill asked for: ReFillBlocks (mode 0) or one refill mode alone, with its arguments.
  struct RefillRequest {
    int32_t mode = 0;
    bool replaceOffer = false;
    float replaceChance = 0;
  };
  // Walks of the slots that raise events, nested; while one runs, refills wait in the queue.
  int32_t walkDepth = 0;
  std::vector<RefillRequest> queuedRefills;

  // Runs the body as a walk of the slots, then (when it was the outermost) the queued refills.
  template <class Body>
  int32_t Walk(Body body);
  // The refill now, or queued while a walk runs.
  int32_t RequestRefill(const RefillRequest& request);
  int32_t RunRefill(const RefillRequest& request);
  int32_t FillMode1();
  int32_t FillMode2();

  // "adagency.addAdContract" / "adagency.removeAdContract" for the contract.
  void Announce(StringView trigger, const AdContractPtr& contract);
  // Empties the slot and removes the contract from the cache, with the removal event.
  void EmptySlot(AdContractPtr& slot);
  // Draws a template through the filter, widening its audience range until something is found or
  // the range is 0 .. 1; the log lines name the filter.
  std::shared_ptr<TAdContractBase> SearchWidening(const std::shared_ptr<TAdContractBaseFilter>& filter,
                                                  const String& name, bool withRaw);
  // A new offer for the slot at the position when it needs one (empty, or holding a contract
  // without template).
  void RefillSlot(std::vector<AdContractPtr>& slots, std::size_t position,
                  const std::shared_ptr<TAdContractBaseFilter>& filter, const String& name, bool withRaw,
                  int32_t classification, int32_t listNumber);
  void RebuildGuiElements();
  void CreateGui();
  void RegisterListeners();
};

using AdAgencyPtr = std::shared_ptr<RoomHandler_AdAgency>;

// RoomHandler_AdAgency::GetInstance().
RoomHandler_AdAgency& GetRoomHandler_AdAgency();

void InitModuleRoomHandlerAdAgency();
