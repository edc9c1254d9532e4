/*
 * Supplies the default behaviour of a broadcast item: neutral answers for title, revenue, length,
 * source and genre, which derived kinds override where they have something to say. The type
 * setters collect a mask of usable types, and the programmed day and hour decide on which days the
 * item counts as scheduled. Of the broadcasting hooks, the one that begins a broadcast changes the
 * state; the rest report false and leave the item as it is. Two free functions serve the derived
 * kinds by raising broadcast events and looking up configured attraction factors. The module's
 * init function registers the type by name, after the modules it builds on.
 */
#include "game/broadcast/broadcastmaterial.h"

#include <algorithm>
#include <cmath>

#include "Qelt/core/data.h"
#include "Qelt/core/eventmanager.h"
#include "Qelt/core/mathhelper.h"
#include "Qelt/gfx/helper.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/gameconfig.h"
#include "game/broadcast/broadcastmaterialsource.h"
#include "game/broadcast/genredefinition.h"

String TBroadcastMaterial::GenerateGUID() const { return u"broadcastmaterial-base-" + IntToText(id); }

String TBroadcastMaterial::GetTitle() { return u"NO TITLE"; }

bool TBroadcastMaterial::IsControllable() { return true; }

bool TBroadcastMaterial::IsAvailable() { return true; }

// With a mask of several bits, one match is enough: flags 4 and bit 6 give true.
bool TBroadcastMaterial::hasFlag(int32_t bit) const { return (flags & bit) != 0; }

// Only the bits in the mask change; clearing 4 from flags 5 leaves 1.
void TBroadcastMaterial::setFlag(int32_t bit, bool enable) {
  flags = enable ? (flags | bit) : (flags & ~bit);
}

float TBroadcastMaterial::GetBaseRevenue() { return 0.0f; }

String TBroadcastMaterial::GetDescription() { return u"NO DESCRIPTION"; }

int32_t TBroadcastMaterial::GetProgrammeFlags() { return 0; }

int32_t TBroadcastMaterial::GetBlocks(int32_t) { return 1; }

// The root makes small audiences count early: value 0.04 gives x = 0.25 and a factor of about
// 0.49, value 0.16 gives x = 0.5 and about 0.21. The clamp holds x at 1 for larger values, so the
// factor doesn't fall below 0.
float TBroadcastMaterial::GetTopicalityCutModifier(float value) {
  // A value of 0 or less keeps everything; the root of a negative one would be NaN.
  const float x = MathHelper::Clamp(std::sqrt(std::max(value, 0.0f)) * 1.25f, 0.0f, 1.0f);
  return static_cast<float>(1.0 - THelper::ATanFunction(x, 3.0f));
}

bool TBroadcastMaterial::isType(int32_t type) const { return type == materialType; }

bool TBroadcastMaterial::isUsedAsType(int32_t type) const { return type == usedAsType; }

int32_t TBroadcastMaterial::getType() const { return materialType; }

// Leaves usedAsType alone, so a caller who wants the item to run as its new type must also call
// setUsedAsType.
void TBroadcastMaterial::setMaterialType(int32_t type) {
  materialType = type;
  // The types are merged by OR, so they can be told apart again only if each has a bit of its own.
  useableAsType |= type;
}

void TBroadcastMaterial::setUsedAsType(int32_t type) {
  // Returns before the mask is touched; materialType is already in it when it was set through
  // setMaterialType.
  if (type < 1) {
    usedAsType = materialType;
    return;
  }
  usedAsType = type;
  useableAsType |= type;
}

void TBroadcastMaterial::setState(int32_t value) { state = value; }

bool TBroadcastMaterial::isState(int32_t value) const { return state == value; }

int32_t TBroadcastMaterial::GetReferenceID() { return id; }

// Compares identity, not content, so an equal copy or a null object gives false.
bool TBroadcastMaterial::HasSource(const ObjectPtr& object) { return object.get() == this; }

// Callers that hold only the base type must be ready for a null source; the two genre getters
// below behave the same way.
std::shared_ptr<TBroadcastMaterialSource> TBroadcastMaterial::GetSource() { return nullptr; }

bool TBroadcastMaterial::BeginBroadcasting(int32_t, int32_t, int32_t, const ObjectPtr&) {
  // Written straight to the field, so an overridden setState isn't called. An override of this
  // hook that skips the base version has to set the state itself.
  state = STATE_RUNNING;
  return false;
}

bool TBroadcastMaterial::FinishBroadcasting(int32_t, int32_t, int32_t, const ObjectPtr&) { return false; }

bool TBroadcastMaterial::BreakBroadcasting(int32_t, int32_t, int32_t, const ObjectPtr&) { return false; }

bool TBroadcastMaterial::ContinueBroadcasting(int32_t, int32_t, int32_t, const ObjectPtr&) { return false; }

bool TBroadcastMaterial::AbortBroadcasting(int32_t, int32_t, int32_t, const ObjectPtr&) { return false; }

bool TBroadcastMaterial::IsProgrammedForDay(int32_t day) {
  // Without this test, an unprogrammed item would match day -1, and possibly day 0 through the
  // overrun check.
  if (programmedDay == -1) return false;
  if (day == programmedDay) return true;
  // GetBlocks is virtual, so a derived kind's real length counts. From hour 22, 3 blocks give 25
  // and reach into the next day, while 2 blocks give 24 and end exactly at midnight. Only one
  // following day is considered.
  if (day == programmedDay + 1) return programmedHour + GetBlocks(0) > 24;
  return false;
}

// Needs both halves of the slot, whereas IsProgrammedForDay is content with a day.
bool TBroadcastMaterial::IsProgrammed() const { return programmedDay != -1 && programmedHour != -1; }

int32_t TBroadcastMaterial::ShowSheet(int32_t, int32_t, int32_t) { return 0; }

std::shared_ptr<TGenreDefinitionBase> TBroadcastMaterial::GetGenreDefinition() { return nullptr; }

std::shared_ptr<TGenreDefinitionBase> TBroadcastMaterial::GetFlagDefinition() { return nullptr; }

void TriggerBroadcastEvent(StringView trigger, const ObjectPtr& material, int32_t day, int32_t hour,
                           int32_t minute, const ObjectPtr& audienceData) {
  auto data = TData::Create();
  data->AddNumber(u"day", day).AddNumber(u"hour", hour).AddNumber(u"minute", minute);
  data->Add(u"audienceData", Value(audienceData));
  TEventSimple::Create(trigger, data, Value(material))->Trigger();
}

// For kind "NewsGenre", owner 2 and key 3 this reads "Attractivity.NewsGenre.3" and
// "Attractivity.NewsGenre.player2.3"; values of 1.2 and 0.5 give 0.6. A 0 in either one cancels
// the other.
float GetAttractivityModifier(StringView kind, int32_t owner, int32_t key) {
  const String prefix = u"Attractivity." + String(kind) + u".";
  const String value = IntToText(key);
  const TGameConfig& config = GameConfig();
  return config.GetModifier(prefix + value, 1.0f) *
         config.GetModifier(prefix + u"player" + IntToText(owner) + u"." + value, 1.0f);
}

void InitModuleBroadcastMaterial() {
  ZEVRA_INIT_ONCE();
  InitModuleGameObject();
  InitModuleGameConfig();
  InitModuleHelper();
  InitModuleMathHelper();
  InitModuleBroadcastMaterialSource();
  InitModuleGenreDefinition();
  constexpr StringView kScript = u"_exposeToLua";
  using M = TBroadcastMaterial;
  // The names are given as text, so renaming a member in C++ doesn't change the name it is
  // registered under. Entries passing kScript carry the script mark; a new member that scripts
  // should reach needs it too.
  RegisterType<M>()
      .Meta(u"_exposeToLua=\"selected\"")
      .Constant(u"STATE_NORMAL", M::STATE_NORMAL)
      .Constant(u"STATE_OK", M::STATE_OK)
      .Constant(u"STATE_FAILED", M::STATE_FAILED)
      .Constant(u"STATE_RUNNING", M::STATE_RUNNING)
      .Field(u"flags", &M::flags)
      .Field(u"state", &M::state)
      .Field(u"materialType", &M::materialType)
      .Field(u"usedAsType", &M::usedAsType)
      .Field(u"useableAsType", &M::useableAsType)
      .Field(u"programmedHour", &M::programmedHour)
      .Field(u"programmedDay", &M::programmedDay)
      .Field(u"currentBlockBroadcasting", &M::currentBlockBroadcasting, kScript)
      .Method(u"GenerateGUID", &M::GenerateGUID)
      .Method(u"GetTitle", &M::GetTitle, kScript)
      .Method(u"SourceHasBroadcastFlag", &M::SourceHasBroadcastFlag, kScript)
      .Method(u"IsControllable", &M::IsControllable)
      .Method(u"IsAvailable", &M::IsAvailable)
      .Method(u"hasFlag", &M::hasFlag, kScript)
      .Method(u"setFlag", &M::setFlag)
      .Method(u"GetQuality", &M::GetQuality, kScript)
      .Method(u"GetBaseRevenue", &M::GetBaseRevenue, kScript)
      .Method(u"GetDescription", &M::GetDescription, kScript)
      .Method(u"GetProgrammeFlags", &M::GetProgrammeFlags, kScript)
      .Method(u"GetBlocks", &M::GetBlocks, kScript)
      .Method(u"GetTopicalityCutModifier", &M::GetTopicalityCutModifier, kScript)
      .Method(u"isType", &M::isType, kScript)
      .Method(u"isUsedAsType", &M::isUsedAsType, kScript)
      .Method(u"getType", &M::getType, kScript)
      .Method(u"setMaterialType", &M::setMaterialType)
      .Method(u"setUsedAsType", &M::setUsedAsType)
      .Method(u"setState", &M::setState)
      .Method(u"isState", &M::isState, kScript)
      .Method(u"GetReferenceID", &M::GetReferenceID, kScript)
      .Method(u"HasSource", &M::HasSource, kScript)
      .Method(u"GetSource", &M::GetSource, kScript)
      .Method(u"BeginBroadcasting", &M::BeginBroadcasting)
      .Method(u"FinishBroadcasting", &M::FinishBroadcasting)
      .Method(u"BreakBroadcasting", &M::BreakBroadcasting)
      .Method(u"ContinueBroadcasting", &M::ContinueBroadcasting)
      .Method(u"AbortBroadcasting", &M::AbortBroadcasting)
      .Method(u"IsProgrammedForDay", &M::IsProgrammedForDay)
      .Method(u"IsProgrammed", &M::IsProgrammed)
      .Method(u"ShowSheet", &M::ShowSheet)
      .Method(u"GetGenreDefinition", &M::GetGenreDefinition)
      .Method(u"GetFlagDefinition", &M::GetFlagDefinition);
}
