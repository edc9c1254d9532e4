// The ad agency's stock: advertising offers on twelve normal slots (three shelves of four) and four
// cheap slots, given into a player's suitcase and taken back, and refilled from the contract
// templates through filters that follow how the channels are doing. It knows nothing of a screen:
// the room handler (roomhandler_adagency.h) shows it as cards, the tool's panels list and replace
// its offers.
//
//   TAdAgencyStock& stock = GetAdAgencyStock();
//   stock.Initialize();                          // empty slots, the sort mode of the rules, mode 2
//   stock.ReFillBlocks(true, 0.5f);              // replaces about half the offers, fills the empty slots
//   stock.GiveContractToPlayer(stock.GetContractByPosition(0), 1, false);   // into the suitcase
//
// Every offer put on a slot raises "adagency.addAdContract", every offer leaving a slot
// "adagency.removeAdContract" (at once, data "adcontract", sender the room handler that shows the
// stock, see SetEventSender, else the stock). Listeners may change the offers inside these calls:
// the loops that raise them walk a copy, or the slots by index, and hold the filters they draw
// through themselves. A refill that a listener starts while the stock walks its slots (a refill, a
// removal, a reorder, or a walk a caller runs through Walk, such as a rebuild of the cards) is
// queued: it runs once that walk has ended, in the order asked, so one refill never runs inside
// another and a reorder gets back every slot it emptied. ReFillBlocks then returns 0 at once, as it
// always does.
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

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/broadcast/adcontract.h"
#include "game/broadcast/adcontractbasefilter.h"

class TAdAgencyStock : public TObject {
  ZEVRA_TYPE(TAdAgencyStock, TObject)

  static constexpr int32_t SORT_BY_MINAUDIENCE = 0;
  static constexpr int32_t SORT_BY_PROFIT = 1;
  static constexpr int32_t SORT_BY_CLASSIFICATION = 2;
  // The slots Initialize makes; the normal ones stand on shelves of kSlotsPerShelf.
  static constexpr int32_t kNormalSlots = 12;
  static constexpr int32_t kCheapSlots = 4;
  static constexpr int32_t kSlotsPerShelf = 4;
  static constexpr int32_t kLevelFilters = 6;

  // The slots; an empty slot holds null.
  std::vector<AdContractPtr> listNormal;
  std::vector<AdContractPtr> listCheap;
  // 1 or 2: the refill algorithm.
  int32_t refillMode = 1;
  // SORT_BY_*: the order a reorder puts the offers in.
  int32_t sortMode = SORT_BY_MINAUDIENCE;
  // The filters of the last refill, index 2 x level + (1 for prime time); mode 2 uses index 0.
  std::vector<std::shared_ptr<TAdContractBaseFilter>> levelFilters;

  TAdAgencyStock();

  // The one stock, made on first use.
  static std::shared_ptr<TAdAgencyStock> GetInstance();

  // Empty slots of the counts, the sort mode of the rules, refill mode 2.
  virtual void Initialize();
  // The sender of the stock's events from now on, held weakly: the room handler that shows it.
  void SetEventSender(const ObjectPtr& sender);

  // All offers, normal slots first, each in slot order (a cache rebuilt when dropped).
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
  // Whether a slot of either kind is empty, so that AddContract finds one.
  bool HasFreeSlot() const;
  // Empties every slot holding it, each with its event; whether any did.
  virtual int32_t RemoveContract(const AdContractPtr& contract);
  // Each offer leaves the game when a draw of 0 .. 100 lies below chance x 100; how many did.
  virtual int32_t RemoveRandomContracts(float chance);
  // Out of the contract collection and off the shelves, and the contract's own removal.
  virtual void RemoveContractFromGame(const AdContractPtr& contract);

  // Give and take. An offer of a slot is signed at once or put into the suitcase, a contract the
  // player carries is signed; 0 for any other contract (in another suitcase, in this one given
  // unsigned again, off the slots or out of the game), and when the player owns it already, may
  // not sign it, has no programme collection, or the collection refuses.
  virtual int32_t GiveContractToPlayer(const AdContractPtr& contract, int32_t playerID, bool sign);
  // Out of the suitcase back onto the shelves (leaving the game when they are full); 0 without a
  // collection or when the contract is not in the suitcase.
  virtual int32_t TakeContractFromPlayer(const AdContractPtr& contract, int32_t playerID);
  // The player's suitcase is emptied and its contracts leave the game: nothing returns to the
  // shelves. False when the player has no programme collection.
  virtual bool DropSuitcase(int32_t playerID);

  // Sorts ascending by the sort mode (a mode below 0: sortMode); a null list is ignored.
  void SortContracts(std::vector<AdContractPtr>* list, int32_t mode) const;
  // The offers with a template, sorted by sortMode, put back one by one (each raising its addition
  // again); the offers without one leave the slots.
  virtual void ResetContractOrder();

  // The refill (see the top of this file); each returns 0.
  virtual int32_t ReFillBlocks(bool replaceOffer, float replaceChance);
  virtual int32_t RefillBlocksMode1();
  virtual int32_t RefillBlocksMode2();
  // How many refills of ReFillBlocks have begun: a screen showing the stock makes its cards again
  // when the count moved.
  int32_t GetRefillCount() const { return refillCount; }

  // Runs the body (returning an int32_t) as one walk of the slots: a refill asked for meanwhile
  // waits until the outermost walk has ended and runs then. The body's result.
  template <class Body>
  int32_t Walk(Body body);

 private:
  // The stock cache; stale (rebuilt on the next read) when listAllStale.
  std::vector<AdContractPtr> listAll;
  bool listAllStale = true;
  WeakObjectPtr eventSender;
  int32_t refillCount = 0;

  // A refill asked for: ReFillBlocks (mode 0) or one refill mode alone, with its arguments.
  struct RefillRequest {
    int32_t mode = 0;
    bool replaceOffer = false;
    float replaceChance = 0;
  };
  // Counts a walk of the slots for as long as it runs.
  class WalkDepth {
   public:
    explicit WalkDepth(int32_t& depth) : depth_(depth) { ++depth_; }
    ~WalkDepth() { --depth_; }
    WalkDepth(const WalkDepth&) = delete;
    WalkDepth& operator=(const WalkDepth&) = delete;

   private:
    int32_t& depth_;
  };
  // Walks of the slots that raise events, nested; while one runs, refills wait in the queue.
  int32_t walkDepth = 0;
  std::vector<RefillRequest> queuedRefills;

  // After the outermost walk: the refills asked for meanwhile, one after the other.
  void RunQueuedRefills();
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
};

template <class Body>
int32_t TAdAgencyStock::Walk(Body body) {
  int32_t result = 0;
  {
    const WalkDepth depth(walkDepth);
    result = body();
  }
  RunQueuedRefills();
  return result;
}

using AdAgencyStockPtr = std::shared_ptr<TAdAgencyStock>;

// TAdAgencyStock::GetInstance().
TAdAgencyStock& GetAdAgencyStock();

void InitModuleAdAgencyStock();
