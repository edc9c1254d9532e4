/*
 * Checks the daily finance books of the players, the bookings made on them and the modifier that
 * changes a player's money. The collection keeps one row of books per player, indexed by day
 * position, and makes absent books on access with money and credit carried over from earlier days.
 * A booking changes the category, the totals and the money of one book, and also shows up in the
 * history, the log and a change event; the tests follow it through these. The start position of a
 * player decides which days have a book of their own, so tests that use it set it before asking
 * for books.
 */
#include "game/base/playerfinance.h"

#include "Qelt/core/persist.h"
#include "financetest.h"
#include "game/base/baseevents.h"
#include "game/base/gameconfig.h"
#include "game/base/gameconstants.h"

namespace {

using Type = ZVRPlayerFinanceEntryType;
using F = TPlayerFinance;

// Adds direct access to the collection to the finance fixture. In these tests day -1 stands for
// today, and today begins as startDay + 3, which is position 4.
class PlayerFinanceTest : public FinanceTest {
 protected:
  TPlayerFinanceCollection& books = GetPlayerFinanceCollection();
  // The position of a day of player 1 (start position 1).
  int32_t Position(int32_t day) const { return day - startDay + 1; }
  // What the log writes in place of a function named by the line before.
  static String Blanks(StringView function) { return String(function.size(), u' '); }
};

}  // namespace

// The collection ------------------------------------------------------------------------------------

TEST_F(PlayerFinanceTest, TheFirstAccessMakesEveryBookUpToTheDay) {
  auto today = books.Get(1, -1);
  ASSERT_TRUE(today);
  // Rows are indexed by player id minus 1, so player 1 is found at index 0.
  const auto& made = books.finances.at(0);
  ASSERT_EQ(made.size(), 5u) << "positions 0 to 4";
  EXPECT_EQ(made[0]->day, 0);
  for (int32_t position = 1; position <= 4; ++position) {
    SCOPED_TRACE(position);
    ASSERT_TRUE(made[position]);
    EXPECT_EQ(made[position]->day, startDay + position - 1);
    EXPECT_EQ(made[position]->playerID, 1);
    EXPECT_EQ(made[position]->money, 0);
  }
  EXPECT_EQ(made[4], today);
  EXPECT_EQ(books.Get(1, 0), today) << "day 0 is today";
  EXPECT_EQ(books.Get(1, Today()), today);
  // One line per book made, position 0 included; the repeated lookups above add none.
  EXPECT_EQ(CountLogLinesContaining(u"Adding a new finance to player 1"), 5);
  EXPECT_EQ(LogLines().back(), u"DBG      | " + Blanks(u"TPlayer.GetFinance()") +
                                   u": Adding a new finance to player 1 for day " + IntToText(Today()) +
                                   u" at index 4")
      << "a repeated function is written as blanks";
}

TEST_F(PlayerFinanceTest, BooksMadeAcrossAGapTakeOverMoneyAndCredit) {
  // Position 2. Its 1000 earned and 500 borrowed make the 1500 that the later books must begin
  // with.
  auto second = books.Get(1, startDay + 1);
  second->SellMisc(1000);
  second->TakeCredit(500);

  auto later = books.Get(1, startDay + 5);    // a later day first ...
  auto between = books.Get(1, startDay + 3);  // ... then one between
  for (const auto& book : {later, between}) {
    ASSERT_TRUE(book);
    EXPECT_EQ(book->money, 1500);
    EXPECT_EQ(book->revenue_before, 1500);
    EXPECT_EQ(book->credit, 500);
    EXPECT_EQ(book->creditMaxYesterday, 500);
    // Only balances are carried over. Carrying the totals too would count the same income again
    // each day.
    EXPECT_EQ(book->income_total, 0) << "the day's own totals start at 0";
  }
  EXPECT_EQ(later->day, startDay + 5);
  EXPECT_EQ(between->day, startDay + 3);
  // startDay + 5 is position 6, so the row has the slots 0 to 6.
  EXPECT_EQ(books.finances[0].size(), 7u);
}

TEST_F(PlayerFinanceTest, DaysBeforeTheStartPositionShareTheBookAtPositionZero) {
  // Position 3 is startDay + 2, because startDay itself is position 1.
  ASSERT_EQ(books.SetPlayerStartIndex(1, 3), 1);
  EXPECT_EQ(books.GetPlayerStartDay(1), startDay + 2);
  auto before = books.Get(1, startDay);
  EXPECT_EQ(books.Get(1, startDay + 1), before);
  before->SellMisc(700);

  auto first = books.Get(1, startDay + 2);
  EXPECT_EQ(books.GetArrayIndex(1, startDay + 2), 3);
  // Position 0 is the balance before the first day, so the 700 earned on an earlier day is not
  // lost.
  EXPECT_EQ(first->money, 700) << "the first day takes over from position 0";
  EXPECT_EQ(books.finances[0][0], before);
  // Slots between position 0 and the start stay null, so code that walks a row must expect gaps.
  EXPECT_EQ(books.finances[0][1], nullptr);
  EXPECT_EQ(books.finances[0][2], nullptr);

  // Without the start position, startDay maps to slot 1, which was still empty, and a book is made
  // there.
  auto own = books.GetIgnoringStartDay(1, startDay);
  ASSERT_TRUE(own);
  EXPECT_NE(own, before) << "without the start position every day has its own book";
  EXPECT_EQ(books.finances[0][1], own);

  // clang-format off
  struct Case { int32_t playerID, position, stored, read; };
  // Positions below 1 are accepted but read back as 1. Players 0 and 9 are refused with 0, and
  // reading their position still gives 1.
  const Case cases[] = {{1, 0, 1, 1}, {2, 5, 1, 5}, {4, -3, 1, 1}, {0, 2, 0, 1}, {9, 2, 0, 1}};
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.playerID);
    EXPECT_EQ(books.SetPlayerStartIndex(c.playerID, c.position), c.stored);
    EXPECT_EQ(books.GetPlayerStartIndex(c.playerID), c.read);
  }
  // Day -1 is turned into today's position, which is 4.
  EXPECT_EQ(books.SetPlayerStartDay(3, -1), 1);
  EXPECT_EQ(books.GetPlayerStartIndex(3), Position(Today()));
}

TEST_F(PlayerFinanceTest, PlayerZeroAndFarDaysHaveNoBook) {
  EXPECT_EQ(books.Get(0, -1), nullptr);
  EXPECT_EQ(books.Get(-1, -1), nullptr);
  EXPECT_EQ(GetPlayerFinance(0), nullptr);
  EXPECT_EQ(books.GetTotal(0, -1), nullptr);
  EXPECT_TRUE(books.finances.empty());

  // Books are made for each day up to the one asked for, so the limit keeps a far day from filling
  // the row with empty books.
  EXPECT_EQ(books.Get(1, Today() + TPlayerFinanceCollection::DAYS_AHEAD_LIMIT + 1), nullptr);
  EXPECT_EQ(books.GetTotal(1, Today() + TPlayerFinanceCollection::DAYS_AHEAD_LIMIT + 1), nullptr);
  // The largest int32 day: adding to it before the limit is checked would overflow.
  EXPECT_EQ(books.Get(1, 2147483647), nullptr);
  EXPECT_EQ(books.Get(5000, -1), nullptr) << "an absurd player id";
  // Refused requests must not even leave an empty row behind.
  EXPECT_TRUE(books.finances.empty()) << "nothing made on the way";
  EXPECT_EQ(CountLogLinesContaining(u"WRN      | TPLAYER.GETFINANCE()"), 1) << "later lines blank the name";
  // The three are the two Get() calls and the one GetTotal() call with a day beyond the limit.
  EXPECT_EQ(CountLogLinesContaining(u"days after today"), 3);
  // A day 20 ahead is still within the limit, so books for the near future can be made.
  EXPECT_TRUE(books.Get(1, Today() + 20));
}

TEST_F(PlayerFinanceTest, TotalsSumTheDaysFromThePlayersStart) {
  // Bookings go to the book of the current day, so the day is set before today's book is fetched.
  SetDay(startDay + 1);
  books.Get(1, -1)->PayRent(100);
  books.Get(1, -1)->SellMisc(300);
  SetDay(startDay + 2);
  books.Get(1, -1)->PayRent(50);
  books.Get(1, -1)->TakeCredit(1000);
  books.Get(2, -1)->PayRent(7);  // another player's

  auto total = books.GetTotal(1, -1);
  ASSERT_TRUE(total);
  EXPECT_EQ(total->expense_rent, 150);
  // 100 on the first day and 50 on the second; the 7 of player 2 must not be included.
  EXPECT_EQ(total->expense_total, 150);
  EXPECT_EQ(total->income_misc, 300);
  EXPECT_EQ(total->income_creditTaken, 1000);
  // 300 of misc sales plus the credit of 1000, since borrowed money counts as income in the
  // totals.
  EXPECT_EQ(total->income_total, 1300);
  // A total adds up income and expenses only. Balances already carry over from day to day, so
  // summing them would count them repeatedly.
  EXPECT_EQ(total->money, 0);
  EXPECT_EQ(total->credit, 0);
  EXPECT_EQ(total->day, 0);
  // The given day is the last one included, which leaves out the 50 paid a day later.
  EXPECT_EQ(books.GetTotal(1, startDay + 1)->expense_rent, 100);
  EXPECT_NE(books.Get(1, -1), total) << "not stored";

  // Position 3 is startDay + 2, so the rent of 100 paid a day earlier drops out.
  books.SetPlayerStartIndex(1, 3);
  EXPECT_EQ(books.GetTotal(1, -1)->expense_rent, 50) << "from the start day on";
}

TEST_F(PlayerFinanceTest, ResettingABankruptPlayerKeepsTheStartUnlessConfiguredOtherwise) {
  books.SetPlayerStartIndex(2, 3);
  books.Get(2, -1)->SellMisc(10);
  books.ResetFinances(2);
  // Only the row at index 1, which is player 2, is cleared; the next Get() fills it with fresh
  // books, so the 10 earned is gone.
  EXPECT_TRUE(books.finances[1].empty());
  EXPECT_EQ(books.GetPlayerStartIndex(2), 3);
  EXPECT_EQ(books.Get(2, -1)->money, 0);

  // With the setting off, the reset drops the start position as well and the player begins at
  // position 1 again.
  GameConfig().KeepBankruptPlayerFinances = 0;
  books.ResetFinances(2);
  EXPECT_EQ(books.GetPlayerStartIndex(2), 1);

  books.Initialize();
  EXPECT_TRUE(books.finances.empty());
  // The cleared start positions are 0 for each of the four players, not 1.
  EXPECT_EQ(books.playerStartIndex, std::vector<int32_t>(4, 0));
}

TEST_F(PlayerFinanceTest, BooksSurviveASaveAndLoad) {
  // Starting at position 3 leaves null slots at 1 and 2, so the saved text has to keep gaps in
  // place.
  books.SetPlayerStartIndex(2, 3);
  auto today = books.Get(2, -1);
  today->SellMisc(1234);
  today->TakeCredit(500);
  today->PayRent(34);

  const String text = TPersist::Serialize(Value(books.Self<TPlayerFinanceCollection>()));
  auto loaded = TPersist::DeSerialize(Value(text)).As<TPlayerFinanceCollection>();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->playerStartIndex, books.playerStartIndex);
  ASSERT_EQ(loaded->finances.size(), 2u);
  // Player 1 never got a book, but the empty row must survive, or player 2 would move to index 0.
  EXPECT_TRUE(loaded->finances[0].empty());
  const auto& read = loaded->finances[1];
  ASSERT_EQ(read.size(), books.finances[1].size());
  EXPECT_TRUE(read[0]);
  EXPECT_EQ(read[1], nullptr);
  const auto& book = read.back();
  ASSERT_TRUE(book);
  // 1234 + 500 - 34 = 1700, while income_total leaves out the rent and stays at 1734.
  EXPECT_EQ(book->money, 1700);
  EXPECT_EQ(book->credit, 500);
  EXPECT_EQ(book->creditMaxToday, 500);
  EXPECT_EQ(book->expense_rent, 34);
  EXPECT_EQ(book->income_total, 1734);
  EXPECT_EQ(book->day, Today());
  EXPECT_EQ(book->playerID, 2);
}

// Bookings ------------------------------------------------------------------------------------------

TEST_F(PlayerFinanceTest, EarnAndPayBookEveryTypeTheyHandle) {
  // The pointer to member names the field a type is booked under, so one loop can check different
  // fields.
  struct Case {
    int32_t type;
    bool earn;
    int64_t F::*category;
  };
  // clang-format off
  const Case cases[] = {
      {Type::SELL_MISC,                 true,  &F::income_misc},
      {Type::GRANTED_BENEFITS,          true,  &F::income_granted_benefits},
      {Type::EARN_CALLERREVENUE,        true,  &F::income_callerRevenue},
      {Type::EARN_INFOMERCIALREVENUE,   true,  &F::income_ads},
      {Type::EARN_ADPROFIT,             true,  &F::income_ads},
      {Type::EARN_SPONSORSHIPREVENUE,   true,  &F::income_sponsorshipRevenue},
      {Type::EARN_BALANCEINTEREST,      true,  &F::income_balanceInterest},
      {Type::PAY_STATION,               false, &F::expense_stations},
      {Type::PAY_STATIONFEES,           false, &F::expense_stationfees},
      {Type::PAY_MISC,                  false, &F::expense_misc},
      {Type::PAY_PROGRAMMELICENCE,      false, &F::expense_programmeLicences},
      {Type::PAY_PENALTY,               false, &F::expense_penalty},
      {Type::PAY_SCRIPT,                false, &F::expense_scripts},
      {Type::PAY_RENT,                  false, &F::expense_rent},
      {Type::PAY_PRODUCTIONSTUFF,       false, &F::expense_productionstuff},
      {Type::PAY_NEWS,                  false, &F::expense_news},
      {Type::PAY_NEWSAGENCIES,          false, &F::expense_newsagencies},
      {Type::PAY_CREDITINTEREST,        false, &F::expense_creditInterest},
      {Type::PAY_DRAWINGCREDITINTEREST, false, &F::expense_drawingCreditInterest},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(Type::GetAsString(c.type)));
    // History and events are emptied for each case, because exactly one entry and one event are
    // expected per booking.
    GetPlayerFinanceHistoryListCollection().Initialize();
    events.Clear();
    auto book = Book(1000);
    const int32_t result = c.earn ? book->Earn(c.type, 100) : book->Pay(c.type, 100);
    EXPECT_EQ(result, 1);
    EXPECT_EQ((*book).*c.category, 100);
    EXPECT_EQ(book->income_total, c.earn ? 100 : 0);
    EXPECT_EQ(book->expense_total, c.earn ? 0 : 100);
    EXPECT_EQ(book->money, c.earn ? 1100 : 900);
    EXPECT_EQ(book->revenue_after, book->money);
    EXPECT_EQ(book->GetCurrentProfit(), c.earn ? 100.0 : -100.0);
    const auto history = History(1);
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0]->typeID, c.type);
    // Payments are negative in the history and the event, although the expense fields hold them as
    // positive amounts.
    EXPECT_EQ(history[0]->money, c.earn ? 100 : -100);
    ASSERT_EQ(events.Count(PlayerFinanceEvent::kOnChangeMoney), 1);
    EXPECT_EQ(events.Last().data->GetInt(u"reason"), c.type);
    EXPECT_EQ(events.Last().data->GetInt(u"value"), c.earn ? 100 : -100);
  }

  // The kinds reached only through their own operations, and types that are none.
  // clang-format off
  const struct { int32_t type; bool earn; } unknown[] = {
      {Type::PAY_RENT, true}, {Type::SELL_STATION, true}, {Type::CREDIT_TAKE, true}, {0, true},
      {Type::SELL_MISC, false}, {Type::PAY_AUCTIONBID, false}, {Type::CHEAT, false}, {-7, false},
  };
  // clang-format on
  auto book = Book(1000);
  // Clears the earlier bookings from the log, so that the counts below cover these eight calls
  // only.
  TLogger::ResetForTests();
  events.Clear();
  for (const auto& c : unknown) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(c.earn ? book->Earn(c.type, 100) : book->Pay(c.type, 100), 0);
    // The comparison starts at the colon because the function name before it is blanked when it
    // repeats.
    EXPECT_EQ(LogLines().back().substr(LogLines().back().find(u": ")),
              u": Unknown entry type used: " + IntToText(c.type));
  }
  // Four Earn() calls in a row write the name once; the Pay() calls after them do the same.
  EXPECT_EQ(CountLogLinesContaining(u"ERR      | TFINANCIAL.EARN()"), 1);
  EXPECT_EQ(CountLogLinesContaining(u"ERR      | TFINANCIAL.PAY()"), 1);
  EXPECT_EQ(book->money, 1000);
  EXPECT_TRUE(events.Events().empty());
}

TEST_F(PlayerFinanceTest, BookingsLogUnderTheirOperationsName) {
  auto book = Book(1000);
  book->PayRent(100);
  book->SellProgrammeLicence(250);
  book->SellMisc(5);
  book->PayAuctionBid(60);
  // Four different operations follow one another, so each line carries its full name. The log
  // shows it in capitals.
  EXPECT_EQ(LogLines(),
            (std::vector<String>{
                u"DBG      | TFINANCIAL.PAYRENT(): Player 1 paid a room rent of 100",
                u"DBG      | TFINANCIAL.SELLLICENCE(): Player 1 earned 250 selling a programme licence",
                u"DBG      | TFINANCIAL.SELLMISC(): Player 1 sold mics for 5",
                u"DBG      | TFINANCIAL.PAYAUCTIONBID(): Player 1 paid a bid of 60",
            }));
}

TEST_F(PlayerFinanceTest, ChangeEventsCarryTheBookAndTheNamedReference) {
  auto book = Book(1000);
  auto room = TTitledThing::Create(u"Studio 1");
  auto notNamed = TData::Create();
  book->PayRent(100, room);
  book->SellScript(40, notNamed);

  ASSERT_EQ(events.Triggers(),
            (std::vector<String>{u"playerfinance.onchangemoney", u"playerfinance.onchangemoney"}));
  const auto& rent = events.Events()[0];
  // The book itself is the sender, so a listener can read the new balance from it; there is no
  // receiver.
  EXPECT_EQ(rent.sender.Object(), book);
  EXPECT_TRUE(rent.receiver.IsNull());
  EXPECT_EQ(rent.data->GetDouble(u"value"), -100);
  EXPECT_EQ(rent.data->GetInt(u"playerID"), 1);
  EXPECT_EQ(rent.data->GetInt(u"reason"), Type::PAY_RENT);
  EXPECT_EQ(rent.data->Get(u"reference").Object(), room);
  const auto& script = events.Events()[1];
  // The key is present even when the reference is not passed on, so listeners must check for null
  // and not only for the key.
  EXPECT_TRUE(script.data->Has(u"reference"));
  EXPECT_TRUE(script.data->Get(u"reference").IsNull()) << "only named game objects go with the event";
  // The newest entry comes first: the script sale is at 0 and the earlier rent at 1.
  EXPECT_EQ(History(1)[0]->obj, notNamed) << "the history keeps the reference as it is";
  EXPECT_EQ(History(1)[1]->obj, room);

  EventRecorder vetoing;
  vetoing.Veto(u"playerfinance.onchangemoney");
  int later = 0;
  // Registered after the vetoing recorder, so it would run later in the same event.
  EventManager().registerListenerFunction(PlayerFinanceEvent::kOnChangeMoney,
                                          [&later](TEventBase&) { return ++later; });
  EXPECT_EQ(book->PayMisc(60), 1);
  EXPECT_EQ(vetoing.Count(PlayerFinanceEvent::kOnChangeMoney), 1);
  EXPECT_EQ(later, 0) << "the veto stops the listeners behind it";
  // 1000 - 100 + 40 - 60 = 880: the money is booked independently of what listeners decide.
  EXPECT_EQ(book->money, 880) << "but not the booking";
}

TEST_F(PlayerFinanceTest, APaymentTheMoneyDoesNotCoverBooksNothing) {
  auto book = Book(400);
  auto licence = TTitledThing::Create(u"Licence");
  EXPECT_EQ(book->PayProgrammeLicence(500, licence), 0);
  EXPECT_EQ(book->money, 400);
  EXPECT_EQ(book->expense_total, 0);
  EXPECT_TRUE(History(1).empty());
  EXPECT_TRUE(LogLines().empty());
  // The failed payment raises this event alone, without a change event.
  ASSERT_EQ(events.Triggers(), std::vector<String>{u"playerfinance.ontransactionfailed"});
  EXPECT_EQ(events.Last().sender.Object(), book);
  // The price is reported as a positive 500, unlike the negative value in a change event.
  EXPECT_EQ(events.Last().data->GetInt(u"value"), 500);
  EXPECT_EQ(events.Last().data->GetInt(u"playerID"), 1);

  struct Case {
    int64_t money, price;
    bool affordable;
  };
  // Money has to be above 0 and at least the price. A price of 0 is therefore affordable with 100
  // but not with an empty account, and a debt of 50 covers nothing.
  const Case cases[] = {
      {0, 0, false}, {100, 100, true}, {100, 101, false}, {-50, -100, false}, {100, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.money);
    EXPECT_EQ(Book(c.money)->CanAfford(c.price), c.affordable);
  }

  auto broke = Book(0);
  // The second argument of 1 skips the check of the money; the same call without it is refused on
  // the next line.
  EXPECT_EQ(broke->PayProductionStuff(300, 1), 1) << "production may ignore the money";
  EXPECT_EQ(broke->PayProductionStuff(300), 0);
  EXPECT_EQ(broke->PayRent(100), 1) << "rents are booked whatever the money";
  EXPECT_EQ(broke->PayPenalty(50), 1);
  // 0 - 300 - 100 - 50 = -450, so an account may go below zero through bookings that skip the
  // check.
  EXPECT_EQ(broke->money, -450);
}

TEST_F(PlayerFinanceTest, InterestAndBenefitsOfZeroLeaveNoTrace) {
  auto book = Book(1000);
  EXPECT_EQ(book->EarnBalanceInterest(0), 0);
  EXPECT_EQ(book->EarnGrantedBenefits(0), 0);
  EXPECT_EQ(book->PayCreditInterest(0), 0);
  EXPECT_EQ(book->PayDrawingCreditInterest(0), 0);
  EXPECT_EQ(book->PayStationFees(0), 0);
  EXPECT_TRUE(LogLines().empty());
  EXPECT_TRUE(History(1).empty());
  EXPECT_TRUE(events.Events().empty());
  // Misc payments have no such early return, so callers that want no entry for 0 must test the
  // amount themselves.
  EXPECT_EQ(book->PayMisc(0), 1) << "other bookings book 0 as well";
}

TEST_F(PlayerFinanceTest, ACreditTakenRaisesTheMaximumAndTomorrowsInterest) {
  auto today = books.Get(1, -1);
  today->SellMisc(1000);
  EXPECT_EQ(today->TakeCredit(100000), 1);
  EXPECT_EQ(today->GetCredit(), 100000);
  EXPECT_EQ(today->GetCreditMaxToday(), 100000);
  EXPECT_EQ(today->income_creditTaken, 100000);
  EXPECT_EQ(today->income_total, 101000);
  EXPECT_EQ(today->GetMoney(), 101000);
  EXPECT_EQ(today->RepayCredit(40000), 1);
  EXPECT_EQ(today->GetCredit(), 60000);
  // The maximum is the day's peak, so repaying 40000 lowers the credit but not this value.
  EXPECT_EQ(today->GetCreditMaxToday(), 100000);
  EXPECT_EQ(today->expense_creditRepayed, 40000);
  EXPECT_EQ(today->expense_total, 40000);
  // 1000 + 100000 - 40000 = 61000.
  EXPECT_EQ(today->GetMoney(), 61000);
  const auto history = History(1);
  ASSERT_EQ(history.size(), 3u);
  // The repayment is the newest entry, the credit taken comes before it and the sale of 1000 last.
  EXPECT_EQ(history[0]->money, -40000);
  EXPECT_EQ(history[1]->money, 100000);

  SetDay(Today() + 1);
  auto tomorrow = books.Get(1, -1);
  EXPECT_EQ(tomorrow->GetCreditMaxYesterday(), 100000);
  // The new day's peak begins at the credit carried over, 60000, and not at yesterday's peak.
  EXPECT_EQ(tomorrow->GetCreditMaxToday(), 60000);
  // 5% of yesterday's peak of 100000. Based on the current credit of 60000 it would be 3000, so
  // repaying on the same day does not reduce the interest.
  EXPECT_EQ(tomorrow->GetCreditInterest(), 5000);
  // There was no credit the day before, so the day of borrowing itself costs no interest.
  EXPECT_EQ(today->GetCreditInterest(), 0);

  auto book = Book(0);
  // Only 647 fits before the int32 limit, so adding 5000 would overflow without a bound.
  book->credit = 2147483000;
  book->TakeCredit(5000);
  EXPECT_EQ(book->credit, 2147483647) << "the int32 credit saturates";
}

TEST_F(PlayerFinanceTest, ABidPaidBackLowersTheExpensesAndCheatsGoBothWays) {
  auto book = Book(1000);
  EXPECT_EQ(book->PayBackAuctionBid(300), 1);
  EXPECT_EQ(book->money, 1300);
  // A returned bid is not income. It takes back part of an earlier licence expense, which can
  // leave that category negative, as here where no bid was paid on this book.
  EXPECT_EQ(book->income_total, 0);
  EXPECT_EQ(book->expense_programmeLicences, -300);
  EXPECT_EQ(book->expense_total, -300);
  EXPECT_EQ(events.Last().data->GetInt(u"reason"), Type::PAYBACK_AUCTIONBID);

  EXPECT_EQ(book->CheatMoney(500), 1);
  EXPECT_EQ(book->CheatMoney(-200), 1);
  EXPECT_EQ(book->income_misc, 500);
  EXPECT_EQ(book->income_total, 500);
  EXPECT_EQ(book->expense_misc, 200);
  // The refund of -300 plus the 200 cheated away gives -100.
  EXPECT_EQ(book->expense_total, -100);
  // 1000 + 300 + 500 - 200 = 1600.
  EXPECT_EQ(book->money, 1600);
  const auto history = History(1);
  ASSERT_EQ(history.size(), 3u);
  EXPECT_EQ(history[0]->money, -200);
  EXPECT_EQ(history[1]->money, 500);
  EXPECT_EQ(history[2]->money, 300);
  EXPECT_EQ(history[2]->typeID, Type::PAYBACK_AUCTIONBID);
  EXPECT_EQ(LogLines()[0],
            u"DBG      | TFINANCIAL.PAYBACKAUCTIONBID(): Player 1 received back 300 from an auction");
  // The second CheatMoney() line follows directly on the first, so its name is written as blanks
  // of the same length.
  EXPECT_EQ(LogLines()[2],
            u"DBG      | " + Blanks(u"TFinancial.CheatMoney()") + u": Player 1 cheated balance by -200");
}

// The money modifier --------------------------------------------------------------------------------

namespace {

// Builds modifiers through the manager, by name and data, the way the tests then run and undo
// them.
class MoneyModifierTest : public PlayerFinanceTest {
 protected:
  static std::shared_ptr<TGameModifierBase> Modifier(int32_t playerID, StringView value, bool relative) {
    auto data = TData::Create();
    data->AddNumber(u"playerID", playerID).AddString(u"value", String(value));
    // The key is left out for an absolute change, so a missing "relative" has to mean absolute.
    if (relative) data->AddString(u"relative", u"true");
    return TGameModifierManager::CreateAndInit(u"modifychannelmoney", data);
  }
};

}  // namespace

TEST_F(MoneyModifierTest, ARelativeChangeIsAShareOfTheMoneyRoundedUpAndUndoPaysItBack) {
  // Set directly and not booked, so the balance has no history entry or event of its own.
  books.Get(1, -1)->money = 1234;
  auto modifier = Modifier(1, u"0.1", true);
  ASSERT_TRUE(modifier);
  EXPECT_EQ(modifier->ToString(), u"TGameModifier_Money (default)");
  EXPECT_EQ(modifier->RunFunc(nullptr), 1);
  auto today = books.Get(1, -1);
  // 10% of 1234 is 123.4, rounded up to 124, which gives 1358.
  EXPECT_EQ(today->money, 1358);
  EXPECT_EQ(today->income_misc, 124);
  // The run records the change actually made, because a share worked out again at undo time from
  // 1358 would be 136, not 124.
  EXPECT_EQ(modifier->GetData()->GetInt(u"value.change"), 124);
  EXPECT_EQ(modifier->GetData()->GetInt(u"value.backup"), 1234);

  EXPECT_EQ(modifier->UndoFunc(nullptr), 1);
  EXPECT_EQ(today->money, 1234);
  // Undo books an opposite expense and leaves the 124 of income in place, so the balance is
  // restored but both totals have grown.
  EXPECT_EQ(today->expense_misc, 124);
  EXPECT_EQ(History(1)[0]->typeID, Type::PAY_MISC);
}

TEST_F(MoneyModifierTest, AbsoluteChangesAndThePlayerTheParamsName) {
  books.Get(1, -1)->money = 1000;
  auto minus = Modifier(1, u"-500", false);
  EXPECT_EQ(minus->RunFunc(nullptr), 1);
  EXPECT_EQ(books.Get(1, -1)->money, 500);
  EXPECT_EQ(books.Get(1, -1)->income_misc, -500) << "a loss is booked as negative misc income";

  auto params = TData::Create();
  params->AddNumber(u"playerID", 2);
  auto gift = Modifier(1, u"250.9", false);
  // Player 2 from the params takes precedence over player 1 in the modifier's data. The absolute
  // 250.9 is cut to 250, not rounded up as a share is.
  EXPECT_EQ(gift->RunFunc(params), 1);
  EXPECT_EQ(books.Get(2, -1)->money, 250);
  EXPECT_EQ(books.Get(1, -1)->money, 500);
  EXPECT_EQ(gift->GetData()->GetInt(u"playerID"), 2) << "recorded for the undo";
  // Undo gets no params here, so it depends on the player recorded by the run; otherwise player 1
  // would pay.
  EXPECT_EQ(gift->UndoFunc(nullptr), 1);
  EXPECT_EQ(books.Get(2, -1)->money, 0);
}

TEST_F(MoneyModifierTest, NothingHappensWithoutPlayerValueOrBook) {
  books.Get(1, -1)->money = 1000;
  EXPECT_EQ(Modifier(1, u"0", false)->RunFunc(nullptr), 0);
  EXPECT_EQ(Modifier(0, u"100", false)->RunFunc(nullptr), 0);
  auto params = TData::Create();
  params->AddNumber(u"playerID", 0);
  // An id of 0 in the params counts as given and does not fall back to player 1, so nobody gets
  // the money.
  EXPECT_EQ(Modifier(1, u"100", false)->RunFunc(params), 0) << "the params' 0 wins as well";
  EXPECT_EQ(Modifier(-1, u"100", false)->RunFunc(nullptr), 0);
  auto neverRun = Modifier(1, u"100", false);
  // No change has been recorded yet, so there is nothing to take back and the balance stays at
  // 1000.
  EXPECT_EQ(neverRun->UndoFunc(nullptr), 0);
  EXPECT_EQ(books.Get(1, -1)->money, 1000);
  EXPECT_TRUE(events.Events().empty());
}

TEST_F(MoneyModifierTest, MoneyBeyondTheInt32RangeChangesWithoutWrapping) {
  // Above the int32 maximum of 2147483647, while the change of 300000000 still fits. This checks
  // the balance and its backup on their own.
  books.Get(1, -1)->money = 3000000000;
  auto modifier = Modifier(1, u"0.1", true);
  EXPECT_EQ(modifier->RunFunc(nullptr), 1);
  EXPECT_EQ(books.Get(1, -1)->money, 3300000000);
  EXPECT_EQ(modifier->GetData()->GetLong(u"value.backup"), 3000000000);

  // Here the change of 15000000000 is itself too large for int32, so it has to be recorded and
  // read back at full width for the undo.
  books.Get(2, -1)->money = 30000000000;
  auto large = Modifier(2, u"0.5", true);
  large->RunFunc(nullptr);
  EXPECT_EQ(books.Get(2, -1)->money, 45000000000);
  large->UndoFunc(nullptr);
  EXPECT_EQ(books.Get(2, -1)->money, 30000000000) << "a change beyond int32 is taken back whole";
}

TEST_F(MoneyModifierTest, InitKeepsACopyOfTheData) {
  auto data = TData::Create();
  data->AddNumber(u"playerID", 1).AddNumber(u"value", 10);
  // The name is written in mixed case here and in lower case in the helper; both must lead to the
  // same kind of modifier.
  auto modifier = TGameModifierManager::CreateAndInit(u"ModifyChannelMoney", data);
  ASSERT_TRUE(std::dynamic_pointer_cast<TGameModifier_Money>(modifier));
  // Changed after the modifier was made, so a shared data object would book 99 instead of 10.
  data->AddNumber(u"value", 99);
  modifier->RunFunc(nullptr);
  EXPECT_EQ(books.Get(1, -1)->money, 10);
  // The run's own records go into the modifier's copy, so one data object can serve for several
  // modifiers without carrying over their undo values.
  EXPECT_FALSE(data->Has(u"value.change"));
  EXPECT_TRUE(std::dynamic_pointer_cast<TGameModifier_Money>(modifier->Copy())) << "copies keep the kind";
}
