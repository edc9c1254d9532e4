/*
 * Checks the finance history kept for each player: how its lists come into being, how an entry
 * finds its place in them and which text it shows. Entries are built with a chosen time, booked
 * with AddTo and read back through History, so the order seen depends only on the times and the
 * order of booking. The collection is shared and reached through a getter, so a case that needs
 * empty lists calls Initialize on it first.
 */
#include "game/base/playerfinancehistory.h"

#include "Qelt/core/localization.h"
#include "financetest.h"
#include "game/base/gameconstants.h"
#include "support/language.h"

namespace {

using Type = ZVRPlayerFinanceEntryType;

class FinanceHistoryTest : public FinanceTest {
 protected:
  // Init takes the object before the time; here the object comes last so that it can be left out.
  // The entry is in no list until AddTo is called.
  static std::shared_ptr<TPlayerFinanceHistoryEntry> Entry(int32_t type, int64_t money, double time,
                                                           const ObjectPtr& obj = nullptr) {
    auto entry = std::make_shared<TPlayerFinanceHistoryEntry>();
    entry->Init(type, money, obj, time);
    return entry;
  }
};

}  // namespace

TEST_F(FinanceHistoryTest, ListsAreMadeOnDemandPerPlayer) {
  auto& collection = GetPlayerFinanceHistoryListCollection();
  // Ids count from 1 and the slot is the id minus 1, so asking for player 3 grows the vector to
  // three slots and fills only the last.
  auto third = collection.Get(3);
  ASSERT_TRUE(third);
  EXPECT_TRUE(third->IsEmpty());
  ASSERT_EQ(collection.historyLists.size(), 3u);
  EXPECT_EQ(collection.historyLists[0], nullptr) << "made only when asked for";
  EXPECT_EQ(collection.historyLists[1], nullptr);
  // A second request must hand out the same list, or entries booked earlier would be lost to the
  // caller.
  EXPECT_EQ(collection.Get(3), third);
  EXPECT_EQ(collection.Get(0), nullptr);
  EXPECT_EQ(collection.Get(-1), nullptr);

  auto list = std::make_shared<TList>();
  // The id 0 has no slot, so this call changes nothing; the size of 5 checked below comes from the
  // id 5 alone.
  collection.Set(0, list);
  collection.Set(5, list);
  ASSERT_EQ(collection.historyLists.size(), 5u);
  EXPECT_EQ(collection.Get(5), list);
  collection.Initialize();
  EXPECT_TRUE(collection.historyLists.empty());
}

TEST_F(FinanceHistoryTest, EntriesReadNewestFirstAndTheLaterBookingFirstAmongEqualTimes) {
  auto early = Entry(Type::PAY_RENT, -1, 100);
  auto late = Entry(Type::PAY_RENT, -2, 200);
  early->AddTo(1);
  late->AddTo(1);
  EXPECT_EQ(History(1), (std::vector<std::shared_ptr<TPlayerFinanceHistoryEntry>>{late, early}));

  // 150 belongs between 200 and 100, and 50 behind them all, so an entry has to be sorted in and
  // not just put in front.
  auto between = Entry(Type::PAY_RENT, -3, 150);
  between->AddTo(1);
  auto oldest = Entry(Type::PAY_RENT, -4, 50);
  oldest->AddTo(1);
  EXPECT_EQ(History(1),
            (std::vector<std::shared_ptr<TPlayerFinanceHistoryEntry>>{late, between, early, oldest}));

  // Bookings of one game second: the order must not depend on where the entries lie in memory.
  for (int round = 0; round < 50; ++round) {
    SCOPED_TRACE(round);
    // Empties the lists so that each round compares exactly its own three entries.
    GetPlayerFinanceHistoryListCollection().Initialize();
    auto first = Entry(Type::SELL_MISC, 1, 300);
    auto second = Entry(Type::SELL_MISC, 2, 300);
    auto third = Entry(Type::SELL_MISC, 3, 300);
    for (const auto& entry : {first, second, third}) entry->AddTo(2);
    ASSERT_EQ(History(2), (std::vector<std::shared_ptr<TPlayerFinanceHistoryEntry>>{third, second, first}));
  }
}

TEST_F(FinanceHistoryTest, InitTakesMinusOneAsNowAndCompareOrdersByTime) {
  clock.SetTimeGone(12345.5);
  auto now = Entry(Type::CHEAT, 10, -1);
  EXPECT_EQ(now->worldTime, 12345.5);
  EXPECT_EQ(Entry(Type::CHEAT, 10, -2)->worldTime, -2) << "only -1 means now";

  auto later = Entry(Type::CHEAT, 10, 20000);
  auto sameTime = Entry(Type::CHEAT, 10, 12345.5);
  // The sign is turned round: the later time counts as smaller, so a list sorted upwards has the
  // newest entry in front.
  EXPECT_EQ(now->Compare(Value(later)), 1) << "the other is later";
  EXPECT_EQ(later->Compare(Value(now)), -1);
  EXPECT_EQ(now->Compare(Value(now)), 0);
  // Two different entries of one time must not count as equal, and swapping them must flip the
  // sign; otherwise a sort has no firm order for them.
  EXPECT_NE(now->Compare(Value(sameTime)), 0);
  EXPECT_EQ(now->Compare(Value(sameTime)), -sameTime->Compare(Value(now)));
  EXPECT_EQ(now->GetTypeGroup(), Type::GetGroup(Type::CHEAT));
  EXPECT_EQ(now->GetMoney(), 10);
  EXPECT_EQ(now->GetTypeID(), Type::CHEAT);
}

TEST_F(FinanceHistoryTest, DescriptionsNameTheirObjectOrAFallback) {
  // The text for the bought station is left out on purpose, so that its row below shows what
  // happens to a key without a translation.
  UseEnglishForTests(
      u"FINANCES_HISTORY_FOR_PROGRAMMELICENCE = Licence %TITLE%\n"
      u"FINANCES_HISTORY_FOR_AUCTIONBIDREPAYED = Bid back: %TITLE%\n"
      u"FINANCES_HISTORY_OF_ADPROFIT = Ads of %TITLE%\n"
      u"FINANCES_HISTORY_FOR_SCRIPT = Script %TITLE%\n"
      u"FINANCES_HISTORY_FOR_NEWS = News %TITLE%\n"
      u"FINANCES_HISTORY_FOR_RENT = Rent %TITLE%\n"
      u"FINANCES_HISTORY_BY_CHEAT = Cheat\n");

  const auto titled = TTitledThing::Create(u"Night Shift");
  const auto untitled = TData::Create();  // an object, but no named game object
  struct Case {
    int32_t type;
    ObjectPtr obj;
    const char16_t* text;
  };
  // clang-format off
  const Case cases[] = {
      {Type::PAY_PROGRAMMELICENCE,  nullptr,  u"Licence unknown licence"},
      {Type::SELL_PROGRAMMELICENCE, titled,   u"Licence Night Shift"},
      {Type::PAYBACK_AUCTIONBID,    untitled, u"Bid back: unknown licence"},
      {Type::EARN_ADPROFIT,         nullptr,  u"Ads of unknown contract"},
      {Type::PAY_SCRIPT,            nullptr,  u"Script unknown script"},
      {Type::PAY_NEWS,              titled,   u"News Night Shift"},
      {Type::PAY_RENT,              titled,   u"Rent %TITLE%"},  // rents name no object
      {Type::CHEAT,                 nullptr,  u"Cheat"},
      {Type::PAY_STATION,           nullptr,  u"FINANCES_HISTORY_FOR_STATIONBOUGHT"},  // no text: the key
      {Type::UNDEFINED,             titled,   u"FINANCES_HISTORY_FOR_SOMETHING"},
      {999,                         nullptr,  u"FINANCES_HISTORY_FOR_SOMETHING"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // Money and time are 0 because the description depends on the type and the object.
    EXPECT_EQ(Entry(c.type, 0, 0, c.obj)->GetDescription(), c.text);
  }
}
