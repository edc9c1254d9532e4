// The programme plan's three news slots and the news show made from them.
#include "game/base/gameconstants.h"
#include "game/base/worldtime.h"
#include "game/broadcast/broadcastmaterial.h"
#include "game/content/newsevent.h"
#include "game/programming/news.h"
#include "game/programming/newsshow.h"
#include "game/programming/playerprogrammecollection.h"
#include "game/programming/programmeplan.h"
#include "game/programming/programmingevents.h"

namespace {

using Type = ZVRBroadcastMaterialType;
// Must match the three news arguments that ProduceNewsShow passes to TNewsShow::Create.
constexpr int32_t kNewsSlots = 3;

bool IsSlot(int32_t slot) { return slot >= 0 && slot < kNewsSlots; }

// The GUID a value names: its text, or the GUID of the game object it holds.
String GuidOf(const Value& value) {
  if (value.IsText()) return value.Text();
  const auto object = value.As<TGameObject>();
  return object ? object->GetGUID() : String();
}

}  // namespace

int32_t TPlayerProgrammePlan::SetNewsByGUID(StringView guid, int32_t slot) {
  // An empty GUID names no news, so it is turned away before the collection is searched.
  if (guid.empty()) return 0;
  const auto collection = GetPlayerProgrammeCollection(owner);
  const auto found = collection ? collection->GetNews(String(guid)) : nullptr;
  return found ? SetNews(found, slot) : 0;
}

int32_t TPlayerProgrammePlan::SetNews(const PlanMaterialPtr& newsMaterial, int32_t slot) {
  const auto item = std::dynamic_pointer_cast<TNews>(newsMaterial);
  // Pay comes last in the test, so nothing is paid for a wrong material or a slot outside 0 to 2.
  // A failed payment leaves the plan as it was.
  if (!item || !IsSlot(slot) || !item->Pay()) return 0;
  // Setting the same item into its own slot succeeds without a new announcement.
  if (news[slot] == newsMaterial) return 1;
  // An item may sit in one slot at a time. Moving it from slot 0 to slot 2 empties slot 0 without
  // giving the item back to the collection, since it stays in the plan.
  for (int32_t i = 0; i < kNewsSlots; ++i) {
    if (i != slot && news[i] == newsMaterial) RemoveNewsBySlot(i, false);
  }
  // The item pushed out of the target slot does go back to the collection, so the player can use
  // it again.
  if (news[slot]) RemoveNewsBySlot(slot, true);
  news[slot] = newsMaterial;
  // News is held either by the plan or by the collection, so the placed item leaves the
  // collection.
  if (const auto collection = GetPlayerProgrammeCollection(owner)) collection->RemoveNews(item);
  auto data = TData::Create();
  data->Add(Value(u"news"), Value(newsMaterial)).AddNumber(Value(u"slot"), slot);
  Announce(ProgrammePlanEvent::kSetNews, data);
  return 1;
}

int32_t TPlayerProgrammePlan::RemoveNewsBySlot(int32_t slot, bool returnToCollection) {
  return RemoveNews(nullptr, slot, returnToCollection);
}

int32_t TPlayerProgrammePlan::RemoveNewsByGUID(StringView guid, bool returnToCollection) {
  for (int32_t i = 0; i < kNewsSlots; ++i) {
    const auto item = std::dynamic_pointer_cast<TNews>(news[i]);
    // Compares the GUID of the news item itself; HasNewsEvent compares that of the event behind
    // it.
    if (item && item->GetGUID() == guid) return RemoveNews(nullptr, i, returnToCollection);
  }
  return 0;
}

int32_t TPlayerProgrammePlan::RemoveNews(const PlanMaterialPtr& newsMaterial, int32_t slot,
                                         bool returnToCollection) {
  // The material is searched for only when the slot is negative. With a valid slot given, the slot
  // decides and the material is not compared.
  if (newsMaterial && slot < 0) {
    for (int32_t i = 0; i < kNewsSlots && slot < 0; ++i) {
      if (news[i] == newsMaterial) slot = i;
    }
  }
  if (!IsSlot(slot) || !news[slot]) return 0;
  // Keeps the item alive after its slot is cleared, because the announcement still carries it.
  const PlanMaterialPtr former = news[slot];
  if (returnToCollection) {
    const auto item = std::dynamic_pointer_cast<TNews>(former);
    const auto collection = GetPlayerProgrammeCollection(owner);
    if (item && collection) collection->AddNews(item);
  }
  news[slot] = nullptr;
  auto data = TData::Create();
  data->Add(Value(u"news"), Value(former)).AddNumber(Value(u"slot"), slot);
  Announce(ProgrammePlanEvent::kRemoveNews, data);
  return 1;
}

// Accepts a GUID as text or the event object. Two different news items about the same event both
// match.
bool TPlayerProgrammePlan::HasNewsEvent(const Value& newsEvent) {
  const String guid = GuidOf(newsEvent);
  for (const auto& material : news) {
    const auto item = std::dynamic_pointer_cast<TNews>(material);
    if (item && item->newsEvent && item->newsEvent->GetGUID() == guid) return true;
  }
  return false;
}

bool TPlayerProgrammePlan::HasNews(const Value& newsMaterial) {
  return GetNews(GuidOf(newsMaterial)) != nullptr;
}

PlanMaterialPtr TPlayerProgrammePlan::GetNews(StringView guid) {
  for (const auto& material : news) {
    if (material && material->GetGUID() == guid) return material;
  }
  return nullptr;
}

PlanMaterialList TPlayerProgrammePlan::GetNewsArray() { return news; }

PlanMaterialPtr TPlayerProgrammePlan::GetNewsAtIndex(int32_t slot) {
  // The size is checked as well as the slot range, so a shorter list yields null instead of a read
  // past its end.
  return IsSlot(slot) && slot < static_cast<int32_t>(news.size()) ? news[slot] : nullptr;
}

PlanMaterialPtr TPlayerProgrammePlan::ProduceNewsShow() {
  // The show receives the three slots as they are at this moment, and empty ones are passed on as
  // null.
  const PlanMaterialPtr show = TNewsShow::Create(u"News show " + GetWorldTime().GetFormattedTime(-1, u"h:i"),
                                                 owner, news[0], news[1], news[2]);
  AddObject(show, Type::NEWSSHOW, -1, -1, false);
  return show;
}

// A getter with a side effect: if the current hour has no show yet, one is made from the slots and
// added to the plan. Any other hour without a show gives null.
PlanMaterialPtr TPlayerProgrammePlan::GetNewsShow(int32_t day, int32_t hour) {
  if (PlanMaterialPtr show = GetObject(Type::NEWSSHOW, day, hour)) return show;
  TWorldTime& clock = GetWorldTime();
  // A day or hour of -1 stands for the present one.
  const bool today = day == -1 || day == clock.GetDay();
  const bool thisHour = hour == -1 || hour == clock.GetDayHour();
  return today && thisHour ? ProduceNewsShow() : nullptr;
}
