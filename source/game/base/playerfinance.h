// The players' daily finance books. Every change of a channel's money goes through one booking
// operation of the day's book (pay a licence, earn ad profit, take a credit, ...): it writes a debug
// log line under "TFinancial.<operation>()", files a finance history entry, adds the amount to the
// day's category and to its income or expense total, changes the money and triggers
// "PlayerFinance.onChangeMoney" at once (data "value", "playerID", "reason" = the entry type,
// "reference"; the book is the sender). A payment the money does not cover books nothing and
// triggers "PlayerFinance.onTransactionFailed" ("value", "playerID") instead.
//
//   auto today = GetPlayerFinance(playerID, -1);          // null for player 0 or an absurd day
//   if (today && today->PayProgrammeLicence(price, licence)) ...
//   today->Earn(ZVRPlayerFinanceEntryType::EARN_ADPROFIT, profit, contract);
//
// The collection keeps each player's books by position: position 0 is the one book of every day
// before the player's start, position p >= 1 the book of game day GetStartDay() + p - 1. A missing
// book is made on first access, taking over money and credit from the day before, so a day's book
// always starts where the previous one ended. Money and totals are int64; the credit is int32.
//
// TGameModifier_Money ("ModifyChannelMoney") changes a channel's money by data: "playerID",
// "value" (an amount, or with "relative" given as text a share of the money: 0.1 = 10 %), and
// records "value.backup" (the money before) and "value.change" for its undo.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/base/gamemodifier.h"
#include "game/base/gameobject.h"

class TPlayerFinance : public TObject {
  ZEVRA_TYPE(TPlayerFinance, TObject)

  int64_t expense_programmeLicences = 0;  // licences and auction bids, less bids paid back
  int64_t expense_stations = 0;
  int64_t expense_scripts = 0;
  int64_t expense_productionstuff = 0;
  int64_t expense_penalty = 0;
  int64_t expense_rent = 0;
  int64_t expense_news = 0;
  int64_t expense_newsagencies = 0;
  int64_t expense_stationfees = 0;
  int64_t expense_misc = 0;
  int64_t expense_creditRepayed = 0;
  int64_t expense_creditInterest = 0;
  int64_t expense_drawingCreditInterest = 0;
  int64_t expense_total = 0;
  int64_t income_programmeLicences = 0;
  int64_t income_ads = 0;  // ad profit and infomercial revenue
  int64_t income_callerRevenue = 0;
  int64_t income_scripts = 0;
  int64_t income_sponsorshipRevenue = 0;
  int64_t income_misc = 0;
  int64_t income_granted_benefits = 0;
  int64_t income_stations = 0;
  int64_t income_creditTaken = 0;
  int64_t income_balanceInterest = 0;
  int64_t income_total = 0;
  int64_t revenue_before = 0;  // money at the start of the day
  int64_t revenue_after = 0;   // money now
  int64_t money = 0;
  int32_t credit = 0;
  int64_t creditMaxToday = 0;      // the highest credit of the day
  int64_t creditMaxYesterday = 0;  // the highest credit of the day before
  int64_t creditDaysMax = 0;       // kept for saved games; nothing here changes it
  int32_t playerID = 0;
  int32_t day = 0;  // 0 for the book of the days before the player's start

  // Credit interest per day on the highest credit of the day before.
  static constexpr float CREDIT_INTEREST_RATE = 0.05f;

  static std::shared_ptr<TPlayerFinance> Create(int32_t playerID);
  // Every amount to 0 (creditDaysMax, playerID and day stay). Returns the book.
  TPlayerFinance& Reset();
  // Reset, then the money and credit of the previous book (its credit maximum becomes yesterday's);
  // null changes nothing. Returns the book.
  TPlayerFinance& TakeOverFrom(const std::shared_ptr<TPlayerFinance>& previous);

  // Money above 0 and at least the price: a book without money affords nothing, not even 0.
  bool CanAfford(int64_t price) const { return money > 0 && money >= price; }
  double GetCurrentProfit() const { return static_cast<double>(revenue_after - revenue_before); }
  int64_t GetMoney() const { return money; }
  int64_t GetCredit() const { return credit; }
  int64_t GetCreditMaxToday() const { return creditMaxToday; }
  int64_t GetCreditMaxYesterday() const { return creditMaxYesterday; }
  // creditMaxYesterday × CREDIT_INTEREST_RATE, truncated.
  int64_t GetCreditInterest() const;

  // The steps every booking ends with. ChangeMoney moves money and revenue_after by value and
  // triggers "PlayerFinance.onChangeMoney"; AddIncome and AddExpense add to the day's total first.
  void ChangeMoney(int64_t value, int32_t entryType, const std::shared_ptr<TNamedGameObject>& reference);
  void TransactionFailed(int64_t value, int32_t entryType,
                         const std::shared_ptr<TNamedGameObject>& reference);
  void AddIncome(int64_t value, int32_t entryType, const std::shared_ptr<TNamedGameObject>& reference);
  void AddExpense(int64_t value, int32_t entryType, const std::shared_ptr<TNamedGameObject>& reference);

  // The booking of an entry type (the kinds listed below each); other types log "Unknown entry
  // type used: " + type and give 0. Selling stations, licences and scripts, auction bids, credits
  // and cheats have only their own operations.
  int32_t Earn(int32_t entryType, int64_t value, const ObjectPtr& reference = nullptr);
  int32_t Pay(int32_t entryType, int64_t value, const ObjectPtr& reference = nullptr,
              int32_t ignoreMoney = 0);

  // Bookings: 1 when booked. Those marked "afford" book nothing and give 0 when CanAfford fails
  // (triggering the failure event), those marked "non-zero" do nothing for 0. A reference that is
  // a named game object goes with the change event; the history entry keeps it as it is.
  int32_t SellMisc(int64_t value);  // Earn
  int32_t SellStation(int64_t value);
  int32_t SellScript(int64_t value, const ObjectPtr& script = nullptr);
  int32_t SellProgrammeLicence(int64_t value, const ObjectPtr& licence = nullptr);
  int32_t EarnAdProfit(int64_t value, const ObjectPtr& contract = nullptr);             // Earn
  int32_t EarnInfomercialRevenue(int64_t value, const ObjectPtr& reference = nullptr);  // Earn
  int32_t EarnCallerRevenue(int64_t value, const ObjectPtr& reference = nullptr);       // Earn
  int32_t EarnSponsorshipRevenue(int64_t value, const ObjectPtr& reference = nullptr);  // Earn
  int32_t EarnBalanceInterest(int64_t value);                                           // Earn, non-zero
  int32_t EarnGrantedBenefits(int64_t value);                                           // Earn, non-zero
  int32_t PayDrawingCreditInterest(int64_t value);                                      // Pay, non-zero
  int32_t PayCreditInterest(int64_t value);                                             // Pay, non-zero
  int32_t PayStationFees(int64_t value);                                                // Pay, non-zero
  int32_t PayAuctionBid(int64_t value, const ObjectPtr& licence = nullptr);             // afford
  int32_t PayProgrammeLicence(int64_t value, const ObjectPtr& licence = nullptr);       // Pay, afford
  int32_t PayStation(int64_t value);                                                    // Pay, afford
  int32_t PayScript(int64_t value, const ObjectPtr& script = nullptr);                  // Pay, afford
  // Pay; afford unless ignoreMoney is set.
  int32_t PayProductionStuff(int64_t value, int32_t ignoreMoney = 0);
  int32_t PayNews(int64_t value, const ObjectPtr& news = nullptr);         // Pay, afford
  int32_t PayPenalty(int64_t value, const ObjectPtr& contract = nullptr);  // Pay; may go below 0
  int32_t PayRent(int64_t value, const ObjectPtr& room = nullptr);         // Pay; may go below 0
  int32_t PayNewsAgencies(int64_t value);                                  // Pay
  int32_t PayMisc(int64_t value);                                          // Pay

  // The special bookings. A bid paid back lowers the day's expenses instead of counting as income.
  int32_t PayBackAuctionBid(int64_t value, const ObjectPtr& licence = nullptr);
  // Neither tests a limit, the money or the credit; each raises the day's credit maximum as needed.
  int32_t TakeCredit(int64_t value);
  int32_t RepayCredit(int64_t value);
  // Income for a positive value, an expense of its size otherwise.
  int32_t CheatMoney(int64_t value);
};

class TPlayerFinanceCollection : public TObject {
  ZEVRA_TYPE(TPlayerFinanceCollection, TObject)

  // A day further than this after today has no book (a script asking for it gets null).
  static constexpr int32_t DAYS_AHEAD_LIMIT = 10000;

  // Per player (index id - 1) the books by position; empty slots are made when first reached.
  std::vector<std::vector<std::shared_ptr<TPlayerFinance>>> finances;
  // Per player the position of its first day; below 1 counts as 1.
  std::vector<int32_t> playerStartIndex = std::vector<int32_t>(4, 0);

  static std::shared_ptr<TPlayerFinanceCollection> GetInstance();

  // Drops every book; four players with start position 0.
  void Initialize();
  // The player's book of the day (0 or less: today), made with the missing days before it; days
  // before the player's start give the position-0 book. Null for a player id below 1 and for a day
  // beyond DAYS_AHEAD_LIMIT.
  std::shared_ptr<TPlayerFinance> Get(int32_t playerID, int32_t day = -1);
  // Get without the start position: every day from the clock's start day has its own book.
  std::shared_ptr<TPlayerFinance> GetIgnoringStartDay(int32_t playerID, int32_t day = -1);
  // A new book (not stored) holding the sums of the 25 income and expense fields over the days from
  // the player's start to the day (-1: today); null where Get gives null.
  std::shared_ptr<TPlayerFinance> GetTotal(int32_t playerID, int32_t day = -1);
  int32_t GetPlayerStartDay(int32_t playerID) const;
  // day -1: today. 1 when the player is known.
  int32_t SetPlayerStartDay(int32_t playerID, int32_t day);
  // Stores max(1, position) for a known player (1 to the length of playerStartIndex): 1; else 0.
  int32_t SetPlayerStartIndex(int32_t playerID, int32_t position);
  int32_t GetPlayerStartIndex(int32_t playerID) const;
  // The position of the day's book: 0 for days before the player's start (with ignoreStartDay, for
  // days before the clock's start day).
  int32_t GetArrayIndex(int32_t playerID, int32_t day, int32_t ignoreStartDay = 0);
  // Drops the player's books; the start position too unless the configuration's
  // KeepBankruptPlayerFinances is set.
  void ResetFinances(int32_t playerID);

 private:
  std::shared_ptr<TPlayerFinance> GetBook(int32_t playerID, int32_t day, bool ignoreStartDay);
};

TPlayerFinanceCollection& GetPlayerFinanceCollection();
std::shared_ptr<TPlayerFinance> GetPlayerFinance(int32_t playerID, int32_t day = -1);

// Changes a channel's money: by "value", or with "relative" by ceil(money × value); books the change
// as misc income (negative changes too) and its undo as misc payment.
class TGameModifier_Money : public TGameModifierBase {
  ZEVRA_TYPE(TGameModifier_Money, TGameModifierBase)

  std::shared_ptr<TGameModifierBase> CreateNewInstance() const override;
  // Keeps a copy of data.
  std::shared_ptr<TGameModifierBase> Init(const std::shared_ptr<TData>& data,
                                          const std::shared_ptr<TData>& extra = nullptr) override;
  // The params' "playerID" wins over the data's; 0 without player, value or book.
  int32_t RunFunc(const std::shared_ptr<TData>& params) override;
  // Pays the recorded change back; 0 without player, change or book.
  int32_t UndoFunc(const std::shared_ptr<TData>& params) override;
  String ToString() const override;
};

void InitModulePlayerFinance();
