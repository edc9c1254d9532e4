/*
 * Keeps each player's money bookings in a time-ordered list and turns a booking into localised
 * text. Init fills an entry, then AddTo fetches the player's list from the shared collection and
 * inserts the entry by its world time, so Init has to come first. The collection makes a list on
 * first request and hands out that same list from then on. Descriptions come from a table that
 * maps the entry type to a locale key, with a general key for types the table lacks.
 */
#include "game/base/playerfinancehistory.h"

#include "Qelt/core/localization.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/gameconstants.h"
#include "game/base/gameobject.h"
#include "game/base/playerid.h"
#include "game/base/worldtime.h"

namespace {

using Type = ZVRPlayerFinanceEntryType;

struct Description {
  int32_t typeID;
  const char16_t* key;
  // Replaces "%TITLE%" when the entry's object is no named game object; null: the text has no title.
  const char16_t* untitled;
};

// clang-format off
constexpr Description kDescriptions[] = {
    {Type::CREDIT_REPAY,              u"FINANCES_HISTORY_FOR_CREDITREPAID",        nullptr},
    {Type::CREDIT_TAKE,               u"FINANCES_HISTORY_FOR_CREDITTAKEN",         nullptr},
    {Type::PAY_STATION,               u"FINANCES_HISTORY_FOR_STATIONBOUGHT",       nullptr},
    {Type::SELL_STATION,              u"FINANCES_HISTORY_FOR_STATIONSOLD",         nullptr},
    {Type::PAY_STATIONFEES,           u"FINANCES_HISTORY_OF_STATIONFEES",          nullptr},
    {Type::SELL_MISC,                 u"FINANCES_HISTORY_FOR_MISC",                nullptr},
    {Type::PAY_MISC,                  u"FINANCES_HISTORY_FOR_MISC",                nullptr},
    {Type::GRANTED_BENEFITS,          u"FINANCES_HISTORY_OF_GRANTED_BENEFITS",     nullptr},
    {Type::SELL_PROGRAMMELICENCE,     u"FINANCES_HISTORY_FOR_PROGRAMMELICENCE",    u"unknown licence"},
    {Type::PAY_PROGRAMMELICENCE,      u"FINANCES_HISTORY_FOR_PROGRAMMELICENCE",    u"unknown licence"},
    {Type::PAYBACK_AUCTIONBID,        u"FINANCES_HISTORY_FOR_AUCTIONBIDREPAYED",   u"unknown licence"},
    {Type::PAY_AUCTIONBID,            u"FINANCES_HISTORY_FOR_AUCTIONBID",          u"unknown licence"},
    {Type::EARN_CALLERREVENUE,        u"FINANCES_HISTORY_OF_CALLERREVENUE",        nullptr},
    {Type::EARN_INFOMERCIALREVENUE,   u"FINANCES_HISTORY_OF_INFOMERCIALREVENUE",   nullptr},
    {Type::EARN_ADPROFIT,             u"FINANCES_HISTORY_OF_ADPROFIT",             u"unknown contract"},
    {Type::EARN_SPONSORSHIPREVENUE,   u"FINANCES_HISTORY_OF_SPONSORSHIPREVENUE",   nullptr},
    {Type::PAY_PENALTY,               u"FINANCES_HISTORY_OF_PENALTY",              nullptr},
    {Type::PAY_SCRIPT,                u"FINANCES_HISTORY_FOR_SCRIPT",              u"unknown script"},
    {Type::SELL_SCRIPT,               u"FINANCES_HISTORY_FOR_SCRIPT",              u"unknown script"},
    {Type::PAY_RENT,                  u"FINANCES_HISTORY_FOR_RENT",                nullptr},
    {Type::PAY_PRODUCTIONSTUFF,       u"FINANCES_HISTORY_FOR_PRODUCTIONSTUFF",     nullptr},
    {Type::PAY_NEWS,                  u"FINANCES_HISTORY_FOR_NEWS",                u"unknown news"},
    {Type::PAY_NEWSAGENCIES,          u"FINANCES_HISTORY_FOR_NEWSAGENCY",          nullptr},
    {Type::PAY_CREDITINTEREST,        u"FINANCES_HISTORY_OF_CREDITINTEREST",       nullptr},
    {Type::PAY_DRAWINGCREDITINTEREST, u"FINANCES_HISTORY_OF_DRAWINGCREDITINTEREST", nullptr},
    {Type::EARN_BALANCEINTEREST,      u"FINANCES_HISTORY_OF_BALANCEINTEREST",      nullptr},
    {Type::CHEAT,                     u"FINANCES_HISTORY_BY_CHEAT",                nullptr},
};
// clang-format on

constexpr Description kUnknownType = {0, u"FINANCES_HISTORY_FOR_SOMETHING", nullptr};

// The result refers to a table row or to kUnknownType, both of static storage, so callers may keep
// the reference.
const Description& DescriptionOf(int32_t typeID) {
  for (const Description& description : kDescriptions) {
    if (description.typeID == typeID) return description;
  }
  return kUnknownType;
}

}  // namespace

TPlayerFinanceHistoryEntry& TPlayerFinanceHistoryEntry::Init(int32_t type, int64_t amount,
                                                             const ObjectPtr& object, double time) {
  typeID = type;
  money = amount;
  obj = object;
  // The test is exact: -0.5 or 0 is stored as given. "Now" is taken here and not in AddTo, so an
  // entry filed later still sorts by the moment of Init.
  worldTime = time == -1 ? GetWorldTime().GetTimeGone() : time;
  return *this;
}

// Nothing checks whether the entry is already listed, so a second call lists the booking twice.
// Changing worldTime after filing does not move the entry.
void TPlayerFinanceHistoryEntry::AddTo(int32_t playerID) {
  const auto list = GetPlayerFinanceHistoryList(playerID);
  if (!list) return;
  // Newest first, and the later booking first among equal times: the entry goes before the first
  // entry that is not later than it. Bookings are made now, so the walk from the newest end
  // normally stops at once and the list is never sorted again.
  auto position = list->begin();
  // With the times 30, 20, 20, 10 in the list, a new entry of 20 passes 30 and stops at the first
  // 20: 30, new 20, 20, 20, 10. An entry older than all others reaches end() and is appended.
  while (position != list->end()) {
    const auto entry = position->As<TPlayerFinanceHistoryEntry>();
    if (!entry || entry->worldTime <= worldTime) break;
    ++position;
  }
  list->Items().insert(position, Value(Self<TPlayerFinanceHistoryEntry>()));
}

// Ascending order by this comparison is newest first, as in the list: time 10 against time 20
// gives 1 and sorts behind it. Ties do not follow booking order here, so sorting a list this way
// could reorder entries of equal time.
int TPlayerFinanceHistoryEntry::Compare(const Value& other) const {
  const auto entry = other.As<TPlayerFinanceHistoryEntry>();
  if (entry && entry.get() != this) {
    if (entry->worldTime > worldTime) return 1;
    if (entry->worldTime < worldTime) return -1;
  }
  return TObject::Compare(other);
}

int32_t TPlayerFinanceHistoryEntry::GetTypeGroup() const { return Type::GetGroup(typeID); }

String TPlayerFinanceHistoryEntry::GetDescription() const {
  const Description& description = DescriptionOf(typeID);
  String text = GetLocale(description.key);
  // Without a fallback the object is not looked at: PAY_RENT returns its locale text unchanged
  // even when obj is set.
  if (!description.untitled) return text;
  // GetTitle is not const: a title may be made on demand.
  const auto named = std::dynamic_pointer_cast<TNamedGameObject>(obj);
  // The cast gives null for a missing object as well as for one of another class, so PAY_NEWS with
  // a null obj reads "unknown news".
  return ReplaceAll(text, u"%TITLE%", named ? named->GetTitle() : String(description.untitled));
}

std::shared_ptr<TPlayerFinanceHistoryListCollection> TPlayerFinanceHistoryListCollection::GetInstance() {
  return InstanceSlot<TPlayerFinanceHistoryListCollection>::Get();
}

void TPlayerFinanceHistoryListCollection::Set(int32_t playerID, const std::shared_ptr<TList>& list) {
  if (!AcceptPlayerID(playerID, u"TPlayerFinanceHistoryListCollection.Set()")) return;
  const auto index = static_cast<std::size_t>(playerID);
  // Grows to the id itself: on an empty vector, id 3 makes three slots and fills index 2, while 0
  // and 1 stay null until Get is asked for them.
  if (historyLists.size() < index) historyLists.resize(index);
  historyLists[index - 1] = list;
}

std::shared_ptr<TList> TPlayerFinanceHistoryListCollection::Get(int32_t playerID) {
  if (!AcceptPlayerID(playerID, u"TPlayerFinanceHistoryListCollection.Get()")) return nullptr;
  const auto index = static_cast<std::size_t>(playerID);
  if (historyLists.size() < index) historyLists.resize(index);
  auto& list = historyLists[index - 1];
  if (!list) list = std::make_shared<TList>();
  // The caller shares ownership of the stored list, so entries inserted through it show up for
  // everyone holding it. After Initialize such a holder keeps the old list, while the next Get
  // makes a new one.
  return list;
}

TPlayerFinanceHistoryListCollection& GetPlayerFinanceHistoryListCollection() {
  return *TPlayerFinanceHistoryListCollection::GetInstance();
}

std::shared_ptr<TList> GetPlayerFinanceHistoryList(int32_t playerID) {
  return GetPlayerFinanceHistoryListCollection().Get(playerID);
}

// The modules used here are initialised before the two types are registered; keep that order when
// adding one.
void InitModulePlayerFinanceHistory() {
  ZEVRA_INIT_ONCE();
  InitModuleContainers();
  InitModuleGameObject();
  InitModuleGameConstants();
  InitModuleWorldTime();
  InitModuleLocalization();
  using E = TPlayerFinanceHistoryEntry;
  RegisterType<E>()
      .Field(u"typeID", &E::typeID)
      .Field(u"obj", &E::obj)
      .Field(u"money", &E::money)
      .Field(u"worldTime", &E::worldTime)
      .Method(u"Init", &E::Init)
      .Method(u"AddTo", &E::AddTo)
      .Method(u"Compare", &E::Compare)
      .Method(u"GetMoney", &E::GetMoney)
      .Method(u"GetTypeID", &E::GetTypeID)
      .Method(u"GetTypeGroup", &E::GetTypeGroup)
      .Method(u"GetDescription", &E::GetDescription);
  using C = TPlayerFinanceHistoryListCollection;
  RegisterType<C>()
      .Field(u"historyLists", &C::historyLists)
      .Method(u"Initialize", &C::Initialize)
      .Method(u"Set", &C::Set)
      .Method(u"Get", &C::Get)
      .Function(u"GetInstance", &C::GetInstance);
}
