/*
 * Keeps the daily books of the players and moves money through them. An ordinary booking runs
 * through Book, which checks its Condition; Record then writes the log line and history entry, and
 * Account raises the category, the day's total and the money, ending in an event for listeners.
 * Refunds, credits and cheats call these helpers themselves. The collection finds a book by player
 * and day position and makes missing days on demand, starting from the balance of the book below.
 * TGameModifier_Money books a fixed or relative sum on today's book and can take it back.
 */
#include "game/base/playerfinance.h"

#include <algorithm>
#include <cmath>

#include "Qelt/core/eventmanager.h"
#include "Qelt/core/logger.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/baseevents.h"
#include "game/base/gameconfig.h"
#include "game/base/gameconstants.h"
#include "game/base/playerfinancehistory.h"
#include "game/base/playerid.h"
#include "game/base/worldtime.h"

namespace {

using F = TPlayerFinance;
using Type = ZVRPlayerFinanceEntryType;

// The 25 income and expense fields that GetTotal sums, in declaration order.
constexpr int64_t F::*kCategoryFields[] = {
    &F::expense_programmeLicences,
    &F::expense_stations,
    &F::expense_scripts,
    &F::expense_productionstuff,
    &F::expense_penalty,
    &F::expense_rent,
    &F::expense_news,
    &F::expense_newsagencies,
    &F::expense_stationfees,
    &F::expense_misc,
    &F::expense_creditRepayed,
    &F::expense_creditInterest,
    &F::expense_drawingCreditInterest,
    &F::expense_total,
    &F::income_programmeLicences,
    &F::income_ads,
    &F::income_callerRevenue,
    &F::income_scripts,
    &F::income_sponsorshipRevenue,
    &F::income_misc,
    &F::income_granted_benefits,
    &F::income_stations,
    &F::income_creditTaken,
    &F::income_balanceInterest,
    &F::income_total,
};

// Sums wrap around at the int64 limits, where plain signed addition would be undefined behaviour.
void Grow(int64_t& field, int64_t value) { field = WrappingAdd(field, value); }

// What Book checks first: nothing, that the value is not 0, or that CanAfford accepts the value. A
// refusal for a zero value is silent, one for lack of money raises the transaction failed event.
enum class Condition { kNone, kNonZero, kAfford };

// One kind of booking: its log function, entry type, condition, category field, side and the log
// message around the amount ("Player " + id + before + amount + after).
struct Booking {
  const char16_t* function;
  int32_t type;
  Condition condition;
  // A pointer to member, so that one constant row can name the field to raise in whichever book is
  // passed in.
  int64_t F::*category;
  // Chooses between AddIncome and AddExpense in Account and gives the history entry its sign in
  // Book. It has to agree with the side of the category field, or category and day total would
  // drift apart.
  bool income;
  const char16_t* before;
  const char16_t* after;
};

constexpr Condition kNone = Condition::kNone, kNonZero = Condition::kNonZero, kAfford = Condition::kAfford;

// clang-format off
constexpr Booking kSellMisc               = {u"TFinancial.SellMisc()", Type::SELL_MISC, kNone, &F::income_misc, true, u" sold mics for ", u""};
// Rows are filled by position: function, type, condition, category, side, text before the amount,
// text after it. The texts carry their own spaces, since Record joins them to the id and the
// amount without adding any.
constexpr Booking kSellStation            = {u"TFinancial.SellStation()", Type::SELL_STATION, kNone, &F::income_stations, true, u" sold a station for ", u""};
constexpr Booking kSellScript             = {u"TFinancial.SellScript()", Type::SELL_SCRIPT, kNone, &F::income_scripts, true, u" sold a script for ", u""};
constexpr Booking kEarnAdProfit           = {u"TFinancial.EarnAdProfit()", Type::EARN_ADPROFIT, kNone, &F::income_ads, true, u" earned ", u" with ads"};
// Infomercials share the income_ads field and the log text with ordinary ads; the entry type is
// what keeps them apart in the history and in the event.
constexpr Booking kEarnInfomercialRevenue = {u"TFinancial.EarnInfomercialRevenue()", Type::EARN_INFOMERCIALREVENUE, kNone, &F::income_ads, true, u" earned ", u" with ads"};
constexpr Booking kEarnCallerRevenue      = {u"TFinancial.EarnCallerRevenue()", Type::EARN_CALLERREVENUE, kNone, &F::income_callerRevenue, true, u" earned ", u" with a call-in-show"};
constexpr Booking kEarnSponsorshipRevenue = {u"TFinancial.EarnSponsorshipRevenue()", Type::EARN_SPONSORSHIPREVENUE, kNone, &F::income_sponsorshipRevenue, true, u" earned ", u" broadcasting a sponsored programme"};
constexpr Booking kSellProgrammeLicence   = {u"TFinancial.SellLicence()", Type::SELL_PROGRAMMELICENCE, kNone, &F::income_programmeLicences, true, u" earned ", u" selling a programme licence"};
// Interest, benefits and station fees use kNonZero, so a day on which nothing is due leaves no
// empty history entry and sends no event.
constexpr Booking kEarnBalanceInterest    = {u"TFinancial.EarnBalanceInterest()", Type::EARN_BALANCEINTEREST, kNonZero, &F::income_balanceInterest, true, u" earned ", u" on interest of their current balance"};
constexpr Booking kEarnGrantedBenefits    = {u"TFinancial.EarnGrantedBenefits()", Type::GRANTED_BENEFITS, kNonZero, &F::income_granted_benefits, true, u" earned ", u" of granted benefits"};
constexpr Booking kPayDrawingCreditInterest = {u"TFinancial.PayDrawingCreditInterest()", Type::PAY_DRAWINGCREDITINTEREST, kNonZero, &F::expense_drawingCreditInterest, false, u" paid ", u" on interest of having a negative current balance"};
constexpr Booking kPayCreditInterest      = {u"TFinancial.PayCreditInterest()", Type::PAY_CREDITINTEREST, kNonZero, &F::expense_creditInterest, false, u" paid ", u" on interest of their credit"};
constexpr Booking kPayStationFees         = {u"TFinancial.PayStationFees()", Type::PAY_STATIONFEES, kNonZero, &F::expense_stationfees, false, u" paid ", u" for station fees"};
// A bid is booked as programme licence expense at once, the same field that PayBackAuctionBid
// lowers again. Moving one of them to another field means moving both.
constexpr Booking kPayAuctionBid          = {u"TFinancial.PayAuctionBid()", Type::PAY_AUCTIONBID, kAfford, &F::expense_programmeLicences, false, u" paid a bid of ", u""};
constexpr Booking kPayProgrammeLicence    = {u"TFinancial.PayProgrammeLicence()", Type::PAY_PROGRAMMELICENCE, kAfford, &F::expense_programmeLicences, false, u" paid ", u" for a programmeLicence"};
constexpr Booking kPayStation             = {u"TFinancial.PayStation()", Type::PAY_STATION, kAfford, &F::expense_stations, false, u" paid ", u" for a broadcasting station"};
constexpr Booking kPayScript              = {u"TFinancial.PayScript()", Type::PAY_SCRIPT, kAfford, &F::expense_scripts, false, u" paid ", u" for a script"};
constexpr Booking kPayProductionStuff     = {u"TFinancial.PayProductionStuff()", Type::PAY_PRODUCTIONSTUFF, kAfford, &F::expense_productionstuff, false, u" paid ", u" for product stuff"};
constexpr Booking kPayNews                = {u"TFinancial.PayNews()", Type::PAY_NEWS, kAfford, &F::expense_news, false, u" paid ", u" for a news"};
// Penalties, rent, news agencies and misc have no condition: they are booked even when the player
// cannot afford them and may push the money below zero.
constexpr Booking kPayPenalty             = {u"TFinancial.PayPenalty()", Type::PAY_PENALTY, kNone, &F::expense_penalty, false, u" paid a failed contract penalty of ", u""};
constexpr Booking kPayRent                = {u"TFinancial.PayRent()", Type::PAY_RENT, kNone, &F::expense_rent, false, u" paid a room rent of ", u""};
constexpr Booking kPayNewsAgencies        = {u"TFinancial.PayNewsAgencies()", Type::PAY_NEWSAGENCIES, kNone, &F::expense_newsagencies, false, u" paid ", u" for news abonnements"};
constexpr Booking kPayMisc                = {u"TFinancial.PayMisc()", Type::PAY_MISC, kNone, &F::expense_misc, false, u" paid ", u" for misc"};
// The special bookings keep only their log texts and types here.
constexpr Booking kPayBackAuctionBid      = {u"TFinancial.PayBackAuctionBid()", Type::PAYBACK_AUCTIONBID, kNone, &F::expense_programmeLicences, false, u" received back ", u" from an auction"};
constexpr Booking kTakeCredit             = {u"TFinancial.TakeCredit()", Type::CREDIT_TAKE, kNone, &F::income_creditTaken, true, u" took a credit of ", u""};
constexpr Booking kRepayCredit            = {u"TFinancial.RepayCredit()", Type::CREDIT_REPAY, kNone, &F::expense_creditRepayed, false, u" repays (a part of his) credit of ", u""};
constexpr Booking kCheatMoney             = {u"TFinancial.CheatMoney()", Type::CHEAT, kNone, &F::income_misc, true, u" cheated balance by ", u""};
// Used for Account only, after kCheatMoney has supplied the log line and the history entry, hence
// the empty texts.
constexpr Booking kCheatExpense           = {u"TFinancial.CheatMoney()", Type::CHEAT, kNone, &F::expense_misc, false, u"", u""};
// clang-format on

std::shared_ptr<TNamedGameObject> Named(const ObjectPtr& reference) {
  // Gives null for a null reference and for an object that is no TNamedGameObject; the booking
  // goes on without a name in that case.
  return std::dynamic_pointer_cast<TNamedGameObject>(reference);
}

// The log line and the history entry of a booking; the history shows the amount with its sign.
void Record(const F& book, const Booking& kind, int64_t value, int64_t signedValue,
            const ObjectPtr& reference) {
  // The log shows the value as passed, without the sign that the history entry gets: a rent of
  // 1000 reads "paid a room rent of 1000" but enters the history as -1000.
  TLogger::Log(kind.function,
               u"Player " + IntToText(book.playerID) + kind.before + IntToText(value) + kind.after,
               LOG_DEBUG);
  auto entry = std::make_shared<TPlayerFinanceHistoryEntry>();
  entry->Init(kind.type, signedValue, reference, -1).AddTo(book.playerID);
}

// The category, the day's total and the money.
void Account(F& book, const Booking& kind, int64_t value, const ObjectPtr& reference) {
  // The category is raised before AddIncome or AddExpense, because those end in the money event. A
  // listener that reads the book then finds category, total and money already in agreement.
  Grow(book.*kind.category, value);
  if (kind.income) {
    book.AddIncome(value, kind.type, Named(reference));
  } else {
    book.AddExpense(value, kind.type, Named(reference));
  }
}

// Returns 1 when the booking was made and 0 when its condition refused it, in which case the book
// is unchanged. A rent of 1000 passes without a check, enters the history as -1000, adds 1000 to
// expense_rent and expense_total, and takes 1000 from money and revenue_after.
int32_t Book(F& book, const Booking& kind, int64_t value, const ObjectPtr& reference = nullptr,
             bool ignoreMoney = false) {
  if (kind.condition == kNonZero && value == 0) return 0;
  // Only kAfford bookings look at the balance, and ignoreMoney skips just this check; the amount
  // is still deducted.
  if (kind.condition == kAfford && !ignoreMoney && !book.CanAfford(value)) {
    book.TransactionFailed(value, kind.type, Named(reference));
    return 0;
  }
  // Recording comes before accounting, so the history entry exists by the time the money event
  // reaches its listeners.
  Record(book, kind, value, kind.income ? value : -value, reference);
  Account(book, kind, value, reference);
  return 1;
}

// Resolves "today" (a day of 0 or less) and refuses the days no book may be made for.
bool ResolveDay(int32_t playerID, int32_t& day) {
  // An id of 0 or less is refused without a log line, an id above the limit with a warning.
  if (playerID <= 0) return false;
  // The bound matters because GetBook grows its arrays up to the id; without it one wrong id could
  // claim a huge amount of memory.
  if (playerID > PLAYER_ID_LIMIT) {
    TLogger::Log(u"TPlayer.GetFinance()",
                 u"No finance for player " + IntToText(playerID) + u": no such player", LOG_WARNING);
    return false;
  }
  const int32_t today = GetWorldTime().GetDay();
  if (day <= 0) day = today;
  // GetBook makes a book for each missing day on the way, so a day far ahead would create a long
  // row of them. Past days pass this test. The difference is taken in int64 so that extreme days
  // cannot overflow it.
  if (int64_t{day} - today > TPlayerFinanceCollection::DAYS_AHEAD_LIMIT) {
    TLogger::Log(u"TPlayer.GetFinance()",
                 u"No finance for player " + IntToText(playerID) + u" for day " + IntToText(day) +
                     u": more than " + IntToText(TPlayerFinanceCollection::DAYS_AHEAD_LIMIT) +
                     u" days after today",
                 LOG_WARNING);
    return false;
  }
  return true;
}

}  // namespace

// Books ---------------------------------------------------------------------------------------------

std::shared_ptr<TPlayerFinance> TPlayerFinance::Create(int32_t playerID) {
  auto book = std::make_shared<TPlayerFinance>();
  // Reset leaves playerID alone, so the id could be set before or after it; TakeOverFrom relies on
  // the same when it resets a finished book.
  book->Reset();
  book->playerID = playerID;
  return book;
}

TPlayerFinance& TPlayerFinance::Reset() {
  // The list covers the categories and both totals. A new category field has to be added to
  // kCategoryFields, or it would neither be cleared here nor summed by GetTotal.
  for (int64_t F::*field : kCategoryFields) this->*field = 0;
  revenue_before = revenue_after = money = 0;
  credit = 0;
  creditMaxToday = creditMaxYesterday = 0;
  return *this;
}

// Starts a day from the one before: money and credit carry over, incomes and expenses begin at 0.
// Without a previous book nothing is changed, not even cleared.
TPlayerFinance& TPlayerFinance::TakeOverFrom(const std::shared_ptr<TPlayerFinance>& previous) {
  if (!previous) return *this;
  Reset();
  // All three start equal. ChangeMoney later moves money and revenue_after but not revenue_before,
  // so that field keeps the day's opening balance.
  money = revenue_before = revenue_after = previous->money;
  credit = previous->credit;
  // The day's maximum starts at the credit carried over, while yesterday's maximum is kept beside
  // it for the interest. If a credit of 500000 was cut to 300000 yesterday, today begins with
  // creditMaxToday 300000 and creditMaxYesterday 500000.
  creditMaxToday = previous->credit;
  creditMaxYesterday = previous->creditMaxToday;
  return *this;
}

int64_t TPlayerFinance::GetCreditInterest() const {
  // Interest is charged on the highest credit of the previous day, not on the current one, so
  // repaying today lowers it only from a later day on. The fraction is cut off.
  return TruncToLong(static_cast<double>(creditMaxYesterday) * CREDIT_INTEREST_RATE);
}

// The one place in this code that moves the balance of an existing book; a negative value takes
// money away. It neither checks the balance nor touches categories or totals, which its callers
// must have raised before.
void TPlayerFinance::ChangeMoney(int64_t value, int32_t entryType,
                                 const std::shared_ptr<TNamedGameObject>& reference) {
  Grow(money, value);
  Grow(revenue_after, value);
  // The value travels as a double, which holds whole amounts exactly up to 2 to the power of 53.
  auto data = TData::Create();
  data->AddNumber(u"value", static_cast<double>(value))
      .AddNumber(u"playerID", playerID)
      .AddNumber(u"reason", entryType)
      .Add(u"reference", Value(reference));
  // Triggered last, so that listeners see the new balance. They run inside the booking, and the
  // booking methods return only after them.
  TEventSimple::Create(PlayerFinanceEvent::kOnChangeMoney, data, Value(Self<TPlayerFinance>()))->Trigger();
}

// Reports a payment that was refused. The book stays as it is, and the entry type and reference
// are not passed on to listeners.
void TPlayerFinance::TransactionFailed(int64_t value, int32_t, const std::shared_ptr<TNamedGameObject>&) {
  auto data = TData::Create();
  data->AddNumber(u"value", static_cast<double>(value)).AddNumber(u"playerID", playerID);
  TEventSimple::Create(PlayerFinanceEvent::kOnTransactionFailed, data, Value(Self<TPlayerFinance>()))
      ->Trigger();
}

void TPlayerFinance::AddIncome(int64_t value, int32_t entryType,
                               const std::shared_ptr<TNamedGameObject>& reference) {
  // The total goes up before ChangeMoney triggers the event. The category is the caller's task: a
  // direct call raises the day's total without any category.
  Grow(income_total, value);
  ChangeMoney(value, entryType, reference);
}

void TPlayerFinance::AddExpense(int64_t value, int32_t entryType,
                                const std::shared_ptr<TNamedGameObject>& reference) {
  Grow(expense_total, value);
  // The total counts the expense as a positive number, while the money change is its negative: a
  // value of 200 adds 200 to expense_total and sends -200 in the event.
  ChangeMoney(WrappingSubtract(0, value), entryType, reference);
}

// Maps an entry type to its booking method for callers that hold the type as data. Sales of
// stations, scripts and programme licences are not among the cases; such a type is logged as an
// error and gives 0, like an unknown one.
int32_t TPlayerFinance::Earn(int32_t entryType, int64_t value, const ObjectPtr& reference) {
  switch (entryType) {
    case Type::SELL_MISC:
      return SellMisc(value);
    case Type::GRANTED_BENEFITS:
      // Benefits, misc sales and balance interest are booked without the reference, as their
      // methods take none.
      return EarnGrantedBenefits(value);
    case Type::EARN_CALLERREVENUE:
      return EarnCallerRevenue(value, reference);
    case Type::EARN_INFOMERCIALREVENUE:
      return EarnInfomercialRevenue(value, reference);
    case Type::EARN_ADPROFIT:
      return EarnAdProfit(value, reference);
    case Type::EARN_SPONSORSHIPREVENUE:
      return EarnSponsorshipRevenue(value, reference);
    case Type::EARN_BALANCEINTEREST:
      return EarnBalanceInterest(value);
  }
  TLogger::Log(u"TFinancial.Earn()", u"Unknown entry type used: " + IntToText(entryType), LOG_ERROR);
  return 0;
}

// The counterpart of Earn for expenses. Its result is that of the method chosen, so 0 may mean an
// unknown type, a zero value or too little money. Auction bids and credit repayments have no case
// here and need their own methods.
int32_t TPlayerFinance::Pay(int32_t entryType, int64_t value, const ObjectPtr& reference,
                            int32_t ignoreMoney) {
  switch (entryType) {
    case Type::PAY_STATION:
      return PayStation(value);
    case Type::PAY_STATIONFEES:
      return PayStationFees(value);
    case Type::PAY_MISC:
      return PayMisc(value);
    case Type::PAY_PROGRAMMELICENCE:
      return PayProgrammeLicence(value, reference);
    case Type::PAY_PENALTY:
      return PayPenalty(value, reference);
    case Type::PAY_SCRIPT:
      return PayScript(value, reference);
    case Type::PAY_RENT:
      return PayRent(value, reference);
    case Type::PAY_PRODUCTIONSTUFF:
      // The only case that uses ignoreMoney; for the other types the argument has no effect.
      return PayProductionStuff(value, ignoreMoney);
    case Type::PAY_NEWS:
      return PayNews(value, reference);
    case Type::PAY_NEWSAGENCIES:
      return PayNewsAgencies(value);
    case Type::PAY_CREDITINTEREST:
      return PayCreditInterest(value);
    case Type::PAY_DRAWINGCREDITINTEREST:
      return PayDrawingCreditInterest(value);
  }
  TLogger::Log(u"TFinancial.Pay()", u"Unknown entry type used: " + IntToText(entryType), LOG_ERROR);
  return 0;
}

// clang-format off
int32_t F::SellMisc(int64_t v) { return Book(*this, kSellMisc, v); }
int32_t F::SellStation(int64_t v) { return Book(*this, kSellStation, v); }
int32_t F::SellScript(int64_t v, const ObjectPtr& script) { return Book(*this, kSellScript, v, script); }
int32_t F::SellProgrammeLicence(int64_t v, const ObjectPtr& licence) { return Book(*this, kSellProgrammeLicence, v, licence); }
int32_t F::EarnAdProfit(int64_t v, const ObjectPtr& contract) { return Book(*this, kEarnAdProfit, v, contract); }
int32_t F::EarnInfomercialRevenue(int64_t v, const ObjectPtr& ref) { return Book(*this, kEarnInfomercialRevenue, v, ref); }
int32_t F::EarnCallerRevenue(int64_t v, const ObjectPtr& ref) { return Book(*this, kEarnCallerRevenue, v, ref); }
int32_t F::EarnSponsorshipRevenue(int64_t v, const ObjectPtr& ref) { return Book(*this, kEarnSponsorshipRevenue, v, ref); }
int32_t F::EarnBalanceInterest(int64_t v) { return Book(*this, kEarnBalanceInterest, v); }
int32_t F::EarnGrantedBenefits(int64_t v) { return Book(*this, kEarnGrantedBenefits, v); }
int32_t F::PayDrawingCreditInterest(int64_t v) { return Book(*this, kPayDrawingCreditInterest, v); }
int32_t F::PayCreditInterest(int64_t v) { return Book(*this, kPayCreditInterest, v); }
int32_t F::PayStationFees(int64_t v) { return Book(*this, kPayStationFees, v); }
int32_t F::PayAuctionBid(int64_t v, const ObjectPtr& licence) { return Book(*this, kPayAuctionBid, v, licence); }
int32_t F::PayProgrammeLicence(int64_t v, const ObjectPtr& licence) { return Book(*this, kPayProgrammeLicence, v, licence); }
int32_t F::PayStation(int64_t v) { return Book(*this, kPayStation, v); }
int32_t F::PayScript(int64_t v, const ObjectPtr& script) { return Book(*this, kPayScript, v, script); }
// The null stands for the missing reference, which has to be given to reach the last parameter of
// Book.
int32_t F::PayProductionStuff(int64_t v, int32_t ignoreMoney) { return Book(*this, kPayProductionStuff, v, nullptr, ignoreMoney != 0); }
int32_t F::PayNews(int64_t v, const ObjectPtr& news) { return Book(*this, kPayNews, v, news); }
int32_t F::PayPenalty(int64_t v, const ObjectPtr& contract) { return Book(*this, kPayPenalty, v, contract); }
int32_t F::PayRent(int64_t v, const ObjectPtr& room) { return Book(*this, kPayRent, v, room); }
int32_t F::PayNewsAgencies(int64_t v) { return Book(*this, kPayNewsAgencies, v); }
int32_t F::PayMisc(int64_t v) { return Book(*this, kPayMisc, v); }
// clang-format on

int32_t TPlayerFinance::PayBackAuctionBid(int64_t value, const ObjectPtr& licence) {
  // The history shows the refund as a positive amount, although kPayBackAuctionBid is marked as an
  // expense; that is why the signed value is passed here and not derived from the row.
  Record(*this, kPayBackAuctionBid, value, value, licence);
  // A refund lowers the expense and does not count as income. A bid of 50000 returned on the same
  // day leaves that day's licence expense at 0; returned on the next day it stands there as
  // -50000, and GetTotal over both days comes to 0.
  Grow(expense_programmeLicences, WrappingSubtract(0, value));
  Grow(expense_total, WrappingSubtract(0, value));
  ChangeMoney(value, Type::PAYBACK_AUCTIONBID, Named(licence));
  return 1;
}

// The credit is an int32: amounts beyond its range saturate instead of wrapping.
int32_t TPlayerFinance::TakeCredit(int64_t value) {
  Record(*this, kTakeCredit, value, value, nullptr);
  // The value is brought into int32 range before it is added, so the int64 sum cannot overflow,
  // and the sum is then limited again: 2147483000 plus 1000 becomes 2147483647.
  credit = SaturateToInt(int64_t{credit} + SaturateToInt(value));
  // Keeps the day's peak, which TakeOverFrom hands to the next day as the base of its interest. It
  // is updated before Account, so that listeners of the money event see it.
  creditMaxToday = std::max<int64_t>(creditMaxToday, credit);
  Account(*this, kTakeCredit, value, nullptr);
  return 1;
}

int32_t TPlayerFinance::RepayCredit(int64_t value) {
  Record(*this, kRepayCredit, value, WrappingSubtract(0, value), nullptr);
  // creditMaxToday is left alone on purpose of the interest rule: a credit taken and repaid on the
  // same day still counts for the next day's interest.
  credit = SaturateToInt(int64_t{credit} - SaturateToInt(value));
  // The repayment is booked without an afford check, so a caller that wants one must ask CanAfford
  // first.
  Account(*this, kRepayCredit, value, nullptr);
  return 1;
}

int32_t TPlayerFinance::CheatMoney(int64_t value) {
  Record(*this, kCheatMoney, value, value, nullptr);
  // One history entry of type CHEAT covers both directions, but the accounting differs. A value of
  // 500 raises income_misc; -500 is turned into an expense of 500 in expense_misc, so the day's
  // totals grow in both cases. A value of 0 takes the expense branch and changes no sum.
  if (value > 0) {
    Account(*this, kCheatMoney, value, nullptr);
  } else {
    Account(*this, kCheatExpense, WrappingSubtract(0, value), nullptr);
  }
  return 1;
}

// Collection ----------------------------------------------------------------------------------------

std::shared_ptr<TPlayerFinanceCollection> TPlayerFinanceCollection::GetInstance() {
  return InstanceSlot<TPlayerFinanceCollection>::Get();
}

void TPlayerFinanceCollection::Initialize() {
  finances.clear();
  // A stored 0 means that no start was set; GetPlayerStartIndex reads it as 1. The four entries
  // are a beginning, and the array grows for higher ids.
  playerStartIndex.assign(4, 0);
}

std::shared_ptr<TPlayerFinance> TPlayerFinanceCollection::Get(int32_t playerID, int32_t day) {
  // ResolveDay changes day in place, so GetBook receives a real day even when the caller passed
  // -1.
  if (!ResolveDay(playerID, day)) return nullptr;
  return GetBook(playerID, day, false);
}

std::shared_ptr<TPlayerFinance> TPlayerFinanceCollection::GetIgnoringStartDay(int32_t playerID, int32_t day) {
  if (!ResolveDay(playerID, day)) return nullptr;
  // With true, days between the world's start and the player's start get books of their own, where
  // Get answers with the shared book at position 0.
  return GetBook(playerID, day, true);
}

// Expects an id and a day that ResolveDay has accepted. The result is not null: either the walk
// finds a book or the second loop makes at least one.
std::shared_ptr<TPlayerFinance> TPlayerFinanceCollection::GetBook(int32_t playerID, int32_t day,
                                                                  bool ignoreStartDay) {
  const auto player = static_cast<std::size_t>(playerID);
  // Both arrays grow before the reference to the player's books is taken, because a later resize
  // of finances could leave that reference dangling.
  if (finances.size() < player) finances.resize(player);
  if (playerStartIndex.size() < player) playerStartIndex.resize(player, 0);
  auto& books = finances[player - 1];

  // Walk down the days to the last book that exists (or to position 0), then make the missing
  // ones upwards, each taking over from the one below: a slot left empty below a later day is
  // filled with the right money instead of starting from nothing.
  struct Missing {
    int32_t day;
    int32_t position;
  };
  // Collected from the wanted day downwards. With world start day 100 and books at positions 0 and
  // 1, a request for day 103 (position 4) collects 4, 3 and 2 and stops at 1.
  std::vector<Missing> missing;
  std::shared_ptr<TPlayerFinance> previous;
  for (int64_t walkDay = day;; --walkDay) {
    const auto walk = static_cast<int32_t>(walkDay);
    // For a player who starts late, days before the start map to position 0. With start position 5
    // the walk goes from 5 straight to 0, and positions 1 to 4 stay empty.
    const int32_t position = std::max(0, GetArrayIndex(playerID, walk, ignoreStartDay ? 1 : 0));
    const auto slot = static_cast<std::size_t>(position);
    if (slot < books.size() && books[slot]) {
      previous = books[slot];
      break;
    }
    missing.push_back({walk, position});
    // Position 0 is the bottom of the row and has nothing to take over from, so the walk ends here
    // even without a book.
    if (position == 0) break;
  }
  // Runs in reverse, from the lowest missing day up, so that previous is ready before the next
  // book copies from it. A book copies the balance at the moment it is made; later bookings on an
  // earlier day do not reach it.
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    TLogger::Log(u"TPlayer.GetFinance()",
                 u"Adding a new finance to player " + IntToText(playerID) + u" for day " +
                     IntToText(it->day) + u" at index " + IntToText(it->position),
                 LOG_DEBUG);
    const auto slot = static_cast<std::size_t>(it->position);
    // Growing may open null slots below the new one. They are filled later if one of their days is
    // asked for.
    if (books.size() <= slot) books.resize(slot + 1);
    auto book = TPlayerFinance::Create(playerID);
    // The book at position 0 stands for the whole time before the start, so it gets no day and
    // begins with zeros.
    if (it->position > 0) {
      book->TakeOverFrom(previous);
      book->day = it->day;
    }
    books[slot] = book;
    previous = std::move(book);
  }
  return previous;
}

// Sums the player's incomes and expenses from the start day up to the given day into a separate
// book that the collection does not keep. Its money, credit and revenue fields stay 0, and a day
// before the start gives all zeros.
std::shared_ptr<TPlayerFinance> TPlayerFinanceCollection::GetTotal(int32_t playerID, int32_t day) {
  if (!ResolveDay(playerID, day)) return nullptr;
  auto total = TPlayerFinance::Create(playerID);
  for (int64_t sumDay = GetPlayerStartDay(playerID); sumDay <= day; ++sumDay) {
    // Books missing in the range are made by this call, so asking for a total can add entries to
    // the collection.
    const auto book = GetBook(playerID, static_cast<int32_t>(sumDay), false);
    for (int64_t F::*field : kCategoryFields) Grow(total.get()->*field, book.get()->*field);
  }
  return total;
}

int32_t TPlayerFinanceCollection::GetPlayerStartDay(int32_t playerID) const {
  // The reverse of SetPlayerStartDay: world start day 100 and start position 3 give day 102.
  return SaturateToInt(int64_t{GetWorldTime().GetStartDay()} + GetPlayerStartIndex(playerID) - 1);
}

int32_t TPlayerFinanceCollection::SetPlayerStartDay(int32_t playerID, int32_t day) {
  // Only -1 means today here; other days of 0 or less are taken as they are and end up at position
  // 1 after limiting.
  if (day == -1) day = GetWorldTime().GetDay();
  // Position 1 is the world's start day, so with start day 100 the day 102 becomes position 3. The
  // result is 0 when the player has no entry in the start array yet.
  return SetPlayerStartIndex(playerID, SaturateToInt(int64_t{day} - GetWorldTime().GetStartDay() + 1));
}

// Does not grow the array: an id beyond it is refused with 0. GetArrayIndex and GetBook are what
// add the entry.
int32_t TPlayerFinanceCollection::SetPlayerStartIndex(int32_t playerID, int32_t position) {
  if (playerID < 1 || static_cast<std::size_t>(playerID) > playerStartIndex.size()) return 0;
  // Position 0 is reserved for the time before the start, so a start can be 1 at the earliest.
  playerStartIndex[static_cast<std::size_t>(playerID) - 1] = std::max(1, position);
  return 1;
}

int32_t TPlayerFinanceCollection::GetPlayerStartIndex(int32_t playerID) const {
  if (playerID < 1 || static_cast<std::size_t>(playerID) > playerStartIndex.size()) return 1;
  // An unset entry of 0 and an id without an entry both read as 1, the start of the world.
  return std::max(1, playerStartIndex[static_cast<std::size_t>(playerID) - 1]);
}

int32_t TPlayerFinanceCollection::GetArrayIndex(int32_t playerID, int32_t day, int32_t ignoreStartDay) {
  // The entry is added for valid ids only, so that a wrong id cannot grow the array. Once it
  // exists, SetPlayerStartIndex can store a start for the player.
  if (playerID >= 1 && playerID <= PLAYER_ID_LIMIT &&
      playerStartIndex.size() < static_cast<std::size_t>(playerID)) {
    playerStartIndex.resize(static_cast<std::size_t>(playerID), 0);
  }
  // Turns a day into its place in the player's row of books, 1 for the world's start day. Day 102
  // with start day 100 gives 3, and day 98 gives -1.
  const int64_t position = int64_t{day} - GetWorldTime().GetStartDay() + 1;
  // A day before the player's own start shares position 0: with start position 5, position 3
  // becomes 0. When the start is ignored, position 3 stays, and only days before position 0 are
  // raised to it.
  if (!ignoreStartDay && position < GetPlayerStartIndex(playerID)) return 0;
  if (ignoreStartDay && position < 0) return 0;
  return SaturateToInt(position);
}

void TPlayerFinanceCollection::ResetFinances(int32_t playerID) {
  if (playerID >= 1 && static_cast<std::size_t>(playerID) <= finances.size()) {
    // Drops the books; the next request makes new ones from zero money at position 0. Code that
    // still holds an old book keeps an object the collection no longer knows.
    finances[static_cast<std::size_t>(playerID) - 1].clear();
  }
  // The 0 is raised to 1, which moves the player's start back to the start of the world. When
  // finances are kept, the old start position stays in force for the new books.
  if (!GameConfig().KeepBankruptPlayerFinances) SetPlayerStartIndex(playerID, 0);
}

TPlayerFinanceCollection& GetPlayerFinanceCollection() { return *TPlayerFinanceCollection::GetInstance(); }

std::shared_ptr<TPlayerFinance> GetPlayerFinance(int32_t playerID, int32_t day) {
  // Gives null for a refused player or day, so callers have to check the result.
  return GetPlayerFinanceCollection().Get(playerID, day);
}

// Money modifier ------------------------------------------------------------------------------------

std::shared_ptr<TGameModifierBase> TGameModifier_Money::CreateNewInstance() const {
  return std::make_shared<TGameModifier_Money>();
}

std::shared_ptr<TGameModifierBase> TGameModifier_Money::Init(const std::shared_ptr<TData>& initData,
                                                             const std::shared_ptr<TData>& extra) {
  // A null result tells the caller that the base class rejected the data.
  if (!TGameModifierBase::Init(initData, extra)) return nullptr;
  // The modifier works on a copy, because RunFunc adds its notes to the modifier's data and these
  // should not appear in the caller's initData.
  if (initData) data = initData->Copy();
  return Self<TGameModifierBase>();
}

// Gives 1 when a booking was made. A missing player, a value of 0 or a refused book gives 0 and
// changes nothing.
int32_t TGameModifier_Money::RunFunc(const std::shared_ptr<TData>& params) {
  const auto record = GetData();
  int32_t playerID = record->GetInt(u"playerID", 0);
  // A player in params wins over the one in the modifier's data.
  if (params) playerID = params->GetInt(u"playerID", playerID);
  if (playerID == 0) return 0;
  const double value = record->GetDouble(u"value", 0);
  if (value == 0) return 0;
  const auto finance = GetPlayerFinance(playerID, -1);
  if (!finance) return 0;
  // In int64 throughout: money beyond the int32 range must not wrap into a change of wrong size
  // and sign.
  const int64_t money = finance->GetMoney();
  // The player is noted down because UndoFunc ignores its params and reads the id from the data.
  // Otherwise a run for a player given in params would have no target to undo.
  record->AddNumber(u"value.backup", static_cast<double>(money)).AddNumber(u"playerID", playerID);
  // A relative value is a share of the current money and is rounded up, a fixed one loses its
  // fraction. With 250001 and 0.1 the product 25000.1 becomes 25001; with -0.1 the -25000.1
  // becomes -25000.
  const int64_t change = record->GetBool(u"relative")
                             ? TruncToLong(std::ceil(static_cast<double>(money) * value))
                             : TruncToLong(value);
  // The computed amount is kept, since the balance may have moved by the time of the undo and the
  // share could not be worked out again.
  record->AddNumber(u"value.change", static_cast<double>(change));
  // A negative change is booked the same way: it lowers income_misc and the money and does not
  // appear as an expense.
  finance->Earn(Type::SELL_MISC, change);
  return 1;
}

// Depends on the notes of an earlier RunFunc; without them the change reads as 0 and nothing is
// booked.
int32_t TGameModifier_Money::UndoFunc(const std::shared_ptr<TData>&) {
  const auto record = GetData();
  const int32_t playerID = record->GetInt(u"playerID", 0);
  if (playerID == 0) return 0;
  const int64_t change = record->GetLong(u"value.change", 0);
  if (change == 0) return 0;
  const auto finance = GetPlayerFinance(playerID, -1);
  if (!finance) return 0;
  // Takes the change back as a misc expense on today's book, without an afford check. After a
  // change of 25001 the money drops by 25001, while income_misc and expense_misc both show the
  // amount. A negative change raises the money again.
  finance->Pay(Type::PAY_MISC, change);
  return 1;
}

String TGameModifier_Money::ToString() const { return u"TGameModifier_Money (" + GetName() + u")"; }

// Registration --------------------------------------------------------------------------------------

void InitModulePlayerFinance() {
  ZEVRA_INIT_ONCE();
  // The modules this one builds on come first, so that their types are in place before the types
  // below are registered.
  InitModuleEventManager();
  InitModuleLogger();
  InitModuleGameConfig();
  InitModuleGameConstants();
  InitModuleGameModifier();
  InitModuleWorldTime();
  InitModulePlayerFinanceHistory();
  constexpr StringView kScript = u"_exposeToLua";
  // The class is marked as selectively exposed, and the methods given kScript carry the script
  // mark. These are balance and credit queries; the booking methods go without it, and a new
  // method needs the mark to be treated like the queries.
  RegisterType<F>()
      .Meta(u"_exposeToLua=\"selected\"")
      .Constant(u"CREDIT_INTEREST_RATE", F::CREDIT_INTEREST_RATE)
      .Field(u"expense_programmeLicences", &F::expense_programmeLicences)
      .Field(u"expense_stations", &F::expense_stations)
      .Field(u"expense_scripts", &F::expense_scripts)
      .Field(u"expense_productionstuff", &F::expense_productionstuff)
      .Field(u"expense_penalty", &F::expense_penalty)
      .Field(u"expense_rent", &F::expense_rent)
      .Field(u"expense_news", &F::expense_news)
      .Field(u"expense_newsagencies", &F::expense_newsagencies)
      .Field(u"expense_stationfees", &F::expense_stationfees)
      .Field(u"expense_misc", &F::expense_misc)
      .Field(u"expense_creditRepayed", &F::expense_creditRepayed)
      .Field(u"expense_creditInterest", &F::expense_creditInterest)
      .Field(u"expense_drawingCreditInterest", &F::expense_drawingCreditInterest)
      .Field(u"expense_total", &F::expense_total)
      .Field(u"income_programmeLicences", &F::income_programmeLicences)
      .Field(u"income_ads", &F::income_ads)
      .Field(u"income_callerRevenue", &F::income_callerRevenue)
      .Field(u"income_scripts", &F::income_scripts)
      .Field(u"income_sponsorshipRevenue", &F::income_sponsorshipRevenue)
      .Field(u"income_misc", &F::income_misc)
      .Field(u"income_granted_benefits", &F::income_granted_benefits)
      .Field(u"income_stations", &F::income_stations)
      .Field(u"income_creditTaken", &F::income_creditTaken)
      .Field(u"income_balanceInterest", &F::income_balanceInterest)
      .Field(u"income_total", &F::income_total)
      .Field(u"revenue_before", &F::revenue_before)
      .Field(u"revenue_after", &F::revenue_after)
      .Field(u"money", &F::money)
      .Field(u"credit", &F::credit)
      .Field(u"creditMaxToday", &F::creditMaxToday)
      .Field(u"creditMaxYesterday", &F::creditMaxYesterday)
      .Field(u"creditDaysMax", &F::creditDaysMax)
      .Field(u"playerID", &F::playerID)
      .Field(u"day", &F::day)
      .Method(u"Reset", &F::Reset)
      .Method(u"TakeOverFrom", &F::TakeOverFrom)
      .Method(u"CanAfford", &F::CanAfford, kScript)
      .Method(u"GetCurrentProfit", &F::GetCurrentProfit, kScript)
      .Method(u"GetMoney", &F::GetMoney, kScript)
      .Method(u"GetCredit", &F::GetCredit, kScript)
      .Method(u"GetCreditMaxToday", &F::GetCreditMaxToday, kScript)
      .Method(u"GetCreditMaxYesterday", &F::GetCreditMaxYesterday, kScript)
      .Method(u"GetCreditInterest", &F::GetCreditInterest)
      .Method(u"ChangeMoney", &F::ChangeMoney)
      .Method(u"TransactionFailed", &F::TransactionFailed)
      .Method(u"AddIncome", &F::AddIncome)
      .Method(u"AddExpense", &F::AddExpense)
      .Method(u"Earn", &F::Earn)
      .Method(u"Pay", &F::Pay)
      .Method(u"SellMisc", &F::SellMisc)
      .Method(u"SellStation", &F::SellStation)
      .Method(u"SellScript", &F::SellScript)
      .Method(u"SellProgrammeLicence", &F::SellProgrammeLicence)
      .Method(u"EarnAdProfit", &F::EarnAdProfit)
      .Method(u"EarnInfomercialRevenue", &F::EarnInfomercialRevenue)
      .Method(u"EarnCallerRevenue", &F::EarnCallerRevenue)
      .Method(u"EarnSponsorshipRevenue", &F::EarnSponsorshipRevenue)
      .Method(u"EarnBalanceInterest", &F::EarnBalanceInterest)
      .Method(u"EarnGrantedBenefits", &F::EarnGrantedBenefits)
      .Method(u"PayDrawingCreditInterest", &F::PayDrawingCreditInterest)
      .Method(u"PayCreditInterest", &F::PayCreditInterest)
      .Method(u"PayStationFees", &F::PayStationFees)
      .Method(u"PayAuctionBid", &F::PayAuctionBid)
      .Method(u"PayProgrammeLicence", &F::PayProgrammeLicence)
      .Method(u"PayStation", &F::PayStation)
      .Method(u"PayScript", &F::PayScript)
      .Method(u"PayProductionStuff", &F::PayProductionStuff)
      .Method(u"PayNews", &F::PayNews)
      .Method(u"PayPenalty", &F::PayPenalty)
      .Method(u"PayRent", &F::PayRent)
      .Method(u"PayNewsAgencies", &F::PayNewsAgencies)
      .Method(u"PayMisc", &F::PayMisc)
      .Method(u"PayBackAuctionBid", &F::PayBackAuctionBid)
      .Method(u"TakeCredit", &F::TakeCredit)
      .Method(u"RepayCredit", &F::RepayCredit)
      .Method(u"CheatMoney", &F::CheatMoney)
      .Function(u"Create", &F::Create);
  using C = TPlayerFinanceCollection;
  // GetBook is not registered, as its arguments must have passed ResolveDay; Get and
  // GetIgnoringStartDay are the registered ways in.
  RegisterType<C>()
      .Constant(u"DAYS_AHEAD_LIMIT", C::DAYS_AHEAD_LIMIT)
      .Field(u"finances", &C::finances)
      .Field(u"playerStartIndex", &C::playerStartIndex)
      .Method(u"Initialize", &C::Initialize)
      .Method(u"Get", &C::Get)
      .Method(u"GetIgnoringStartDay", &C::GetIgnoringStartDay)
      .Method(u"GetTotal", &C::GetTotal)
      .Method(u"GetPlayerStartDay", &C::GetPlayerStartDay)
      .Method(u"SetPlayerStartDay", &C::SetPlayerStartDay)
      .Method(u"SetPlayerStartIndex", &C::SetPlayerStartIndex)
      .Method(u"GetPlayerStartIndex", &C::GetPlayerStartIndex)
      .Method(u"GetArrayIndex", &C::GetArrayIndex)
      .Method(u"ResetFinances", &C::ResetFinances)
      .Function(u"GetInstance", &C::GetInstance);
  using Money = TGameModifier_Money;
  RegisterType<Money>()
      .Method(u"CreateNewInstance", &Money::CreateNewInstance)
      .Method(u"Init", &Money::Init)
      .Method(u"RunFunc", &Money::RunFunc)
      .Method(u"UndoFunc", &Money::UndoFunc)
      .Method(u"ToString", &Money::ToString);
  // Ties the name "ModifyChannelMoney" to the class, so that a modifier asked for by that name
  // becomes a new TGameModifier_Money. It stands after InitModuleGameModifier, which prepares the
  // manager.
  TGameModifierManager::RegisterCreateFunction(u"ModifyChannelMoney",
                                               [] { return std::make_shared<TGameModifier_Money>(); });
}
