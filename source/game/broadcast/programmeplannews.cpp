// The programme plan's three news slots and the news show made from them.
#include "game/base/gameconstants.h"
#include "game/base/worldtime.h"
#include "game/broadcast/broadcastmaterial.h"
#include "game/broadcast/programmeplan.h"

namespace {

using Type = ZVRBroadcastMaterialType;

}  // namespace

// PENDING-NEWS: the slots need the news material and the player's collection.
int32_t TPlayerProgrammePlan::SetNewsByGUID(StringView, int32_t) { return 0; }
int32_t TPlayerProgrammePlan::SetNews(const PlanMaterialPtr&, int32_t) { return 0; }
int32_t TPlayerProgrammePlan::RemoveNewsBySlot(int32_t, bool) { return 0; }
int32_t TPlayerProgrammePlan::RemoveNewsByGUID(StringView, bool) { return 0; }
int32_t TPlayerProgrammePlan::RemoveNews(const PlanMaterialPtr&, int32_t, bool) { return 0; }
bool TPlayerProgrammePlan::HasNewsEvent(const Value&) { return false; }
bool TPlayerProgrammePlan::HasNews(const Value&) { return false; }
PlanMaterialPtr TPlayerProgrammePlan::GetNews(StringView) { return nullptr; }
PlanMaterialList TPlayerProgrammePlan::GetNewsArray() { return news; }
PlanMaterialPtr TPlayerProgrammePlan::GetNewsAtIndex(int32_t slot) {
  return slot >= 0 && slot < 3 ? news[slot] : nullptr;
}
PlanMaterialPtr TPlayerProgrammePlan::ProduceNewsShow() { return nullptr; }
PlanMaterialPtr TPlayerProgrammePlan::GetNewsShow(int32_t day, int32_t hour) {
  return GetObject(Type::NEWSSHOW, day, hour);
}
