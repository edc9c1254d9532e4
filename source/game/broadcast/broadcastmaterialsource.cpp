/*
 * Holds the state common to material that can be broadcast: texts, modifiers, effects, flag bits,
 * topicality, broadcast counts per owner, a broadcast limit and a time slot. The base class stores
 * and copies the general part, and TBroadcastMaterialSource adds the rules on top. Limits,
 * availability and controllability are read from bits in broadcastFlags, so the setters must keep
 * those bits in step with the fields. Topicality is filled in lazily and held between 0 and its
 * maximum by StoreTopicality. The two count helpers at the top are free functions that work on any
 * vector indexed by owner.
 */
#include "game/broadcast/broadcastmaterialsource.h"

#include <algorithm>

#include "Qelt/core/mathhelper.h"
#include "Qelt/core/stringhelper.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/gameconstants.h"
#include "game/base/gameinformation.h"
#include "game/base/playerid.h"
#include "game/base/scriptexpression.h"

namespace {

using SourceFlag = ZVRBroadcastMaterialSourceFlag;

String TextOf(const std::shared_ptr<TLocalizedString>& text) { return text ? text->Get() : String(); }

// Only the given bit changes: clearing 4 in 5 leaves 1, and clearing a bit that is not set changes
// nothing.
void SetBits(int32_t& bits, int32_t bit, bool enable) { bits = enable ? (bits | bit) : (bits & ~bit); }

// The answer for one placeholder name: the game information first, then the expression engine.
bool AnswerPlaceholder(const String& name, String& answer) {
  // The caller reuses one string for all names, so the previous answer has to go before the
  // lookups.
  answer.clear();
  if (GetGameInformationString(name, answer)) return true;
  return EvalScriptExpression(name, answer) != 0;
}

}  // namespace

// A negative index asks for the sum over all slots, including slot 0: for {2, 3, 1}, index -1
// gives 6 and index 1 gives 3. An index past the end gives 0, as slots are only created when a
// count is set.
int32_t CountAtIndex(const std::vector<int32_t>& counts, int32_t index) {
  if (index < 0) {
    int32_t sum = 0;
    for (int32_t count : counts) sum += count;
    return sum;
  }
  return static_cast<std::size_t>(index) < counts.size() ? counts[index] : 0;
}

// A negative index writes to slot 0 here, whereas CountAtIndex reads it as the sum. The owner
// check comes before the resize, so a refused index neither changes nor grows the vector. Setting
// 4 at index 3 of {2, 3} gives {2, 3, 0, 4}.
void SetCountAtIndex(std::vector<int32_t>& counts, int32_t count, int32_t index, StringView function) {
  if (!AcceptOwnerID(std::max(index, 0), function)) return;
  const auto at = static_cast<std::size_t>(std::max(index, 0));
  if (counts.size() <= at) counts.resize(at + 1, 0);
  counts[at] = count;
}

// ---- TBroadcastMaterialSourceBase ----

String TBroadcastMaterialSourceBase::GenerateGUID() const {
  return u"broadcastmaterialsource-base-" + IntToText(id);
}

String TBroadcastMaterialSourceBase::GetTitle() { return TextOf(title); }

String TBroadcastMaterialSourceBase::GetDescription() { return TextOf(description); }

// Replaces this object's values with copies, so later edits to the texts or effects of one source
// do not reach the other. Parts the other lacks become null here too. The id is not taken over,
// and without another source nothing changes.
TBroadcastMaterialSourceBase& TBroadcastMaterialSourceBase::CopyBaseFrom(
    const std::shared_ptr<TBroadcastMaterialSourceBase>& other) {
  if (!other) return *this;
  title = other->title ? other->title->Copy() : nullptr;
  description = other->description ? other->description->Copy() : nullptr;
  modifiers = other->CopyModifiers();
  effects = other->CopyEffects();
  topicality = other->topicality;
  flags = other->flags;
  broadcastFlags = other->broadcastFlags;
  return *this;
}

float TBroadcastMaterialSourceBase::GetModifier(StringView key, float defaultValue) const {
  return modifiers ? modifiers->GetFloat(Value(key), defaultValue) : defaultValue;
}

// Returns whether anything changed. A missing key counts as 1, so setting 1 on a source without
// that modifier returns false and creates no data; setting 0.8 creates the data if needed, stores
// the value and returns true.
bool TBroadcastMaterialSourceBase::SetModifier(StringView key, float value) {
  if (GetModifier(key, 1.0f) == value) return false;
  if (!modifiers) modifiers = TData::Create();
  modifiers->AddNumber(Value(key), value);
  return true;
}

// Entries that are game modifiers are copied one by one, as otherwise both sources would share the
// same modifier object. Other values are added as they are. No modifiers gives null rather than an
// empty set.
std::shared_ptr<TData> TBroadcastMaterialSourceBase::CopyModifiers() const {
  if (!modifiers) return nullptr;
  auto copy = TData::Create();
  for (const auto& [key, value] : modifiers->Entries()) {
    const auto modifier = value.As<TGameModifierBase>();
    copy->Add(Value(key), modifier ? Value(modifier->Copy()) : value);
  }
  return copy;
}

std::shared_ptr<TGameModifierGroup> TBroadcastMaterialSourceBase::CopyEffects() const {
  return effects ? effects->Copy() : nullptr;
}

// With a mask of several bits, one match is enough: flags 2 tested with 6 gives 2 and so true.
bool TBroadcastMaterialSourceBase::hasFlag(int32_t bit) const { return (flags & bit) > 0; }

void TBroadcastMaterialSourceBase::setFlag(int32_t bit, bool enable) { SetBits(flags, bit, enable); }

bool TBroadcastMaterialSourceBase::hasBroadcastFlag(int32_t bit) const { return (broadcastFlags & bit) > 0; }

void TBroadcastMaterialSourceBase::SetBroadcastFlag(int32_t bit, bool enable) {
  SetBits(broadcastFlags, bit, enable);
}

bool TBroadcastMaterialSourceBase::AddEffectByData(const std::shared_ptr<TData>& data) {
  if (!data) return false;
  // Type and trigger are lowered so that the spelling in the data does not matter; the effect is
  // then filed under the lower-case trigger. If either is empty, the data is refused.
  const String type = ToLowerText(data->GetString(Value(u"type")));
  const String trigger = ToLowerText(data->GetString(Value(u"trigger")));
  if (type.empty() || trigger.empty()) return false;
  auto modifier = TGameModifierManager::CreateAndInit(type, data, nullptr);
  if (!modifier) return false;
  // The group is created only once the modifier exists, so a failed call leaves a source without
  // effects at null.
  if (!effects) effects = std::make_shared<TGameModifierGroup>();
  effects->AddEntry(trigger, modifier);
  return true;
}

// ---- TBroadcastMaterialSource ----

String TBroadcastMaterialSource::GenerateGUID() const { return u"broadcastmaterialsource-" + IntToText(id); }

// Drops all counts and leaves a single slot, for owner 0, at zero.
void TBroadcastMaterialSource::Initialize() { timesBroadcasted = {0}; }

// Returns a new text and leaves the given one as it was; null gives an empty text, so the caller
// need not check the result. Every language is treated separately.
std::shared_ptr<TLocalizedString> TBroadcastMaterialSource::_ReplacePlaceholders(
    const std::shared_ptr<TLocalizedString>& text) {
  if (!text) return std::make_shared<TLocalizedString>();
  auto result = text->Copy();
  for (const auto& [language, original] : text->values) {
    String value = original;
    String answer;
    // The names come from the original text, so a placeholder that first appears inside an answer
    // is not looked up. The replacing works on the running value and swaps all occurrences of a
    // name at once.
    for (const String& name : StringHelper::ExtractPlaceholders(original, u"%", 1)) {
      // A name without an answer is skipped, and its placeholder stays in the text with both
      // percent signs.
      if (name.empty() || !AnswerPlaceholder(name, answer)) continue;
      value = ReplaceAll(value, u"%" + name + u"%", answer);
    }
    result->Set(value, Value(language));
  }
  return result;
}

int32_t TBroadcastMaterialSource::GetTimesBroadcasted(int32_t owner) const {
  return CountAtIndex(timesBroadcasted, owner);
}

void TBroadcastMaterialSource::SetTimesBroadcasted(int32_t count, int32_t owner) {
  SetCountAtIndex(timesBroadcasted, count, owner, u"TBroadcastMaterialSource.SetTimesBroadcasted()");
}

// Sets the maximum and the remaining count together, so a new limit also restarts the counting. A
// limit of 0 or less clears the flag, and the source then counts as unlimited.
void TBroadcastMaterialSource::SetBroadcastLimit(int32_t limit) {
  SetBroadcastFlag(SourceFlag::HAS_BROADCAST_LIMIT, limit > 0);
  broadcastLimitMax = limit;
  broadcastLimit = limit;
}

bool TBroadcastMaterialSource::CanBroadcastAtTime(int32_t, int32_t, int32_t) { return true; }

int32_t TBroadcastMaterialSource::GetBroadcastLimitMax() const { return broadcastLimitMax; }

int32_t TBroadcastMaterialSource::GetBroadcastLimit() const { return broadcastLimit; }

bool TBroadcastMaterialSource::HasBroadcastLimit() const {
  return hasBroadcastFlag(SourceFlag::HAS_BROADCAST_LIMIT);
}

// A remaining count of 0 is ambiguous, so the flag decides: true for a limit of 2 that has been
// used up, false after SetBroadcastLimit(0).
bool TBroadcastMaterialSource::isExceedingBroadcastLimit() const {
  return GetBroadcastLimit() > 0 ? false : HasBroadcastLimit();
}

int32_t TBroadcastMaterialSource::GetBroadcastTimeSlotStart() const { return broadcastTimeSlotStart; }

int32_t TBroadcastMaterialSource::GetBroadcastTimeSlotEnd() const { return broadcastTimeSlotEnd; }

// -1 marks an end of the slot as not set; one end that is set is enough.
bool TBroadcastMaterialSource::HasBroadcastTimeSlot() const {
  return broadcastTimeSlotStart != -1 || broadcastTimeSlotEnd != -1;
}

float TBroadcastMaterialSource::GetMaxTopicality() { return 1.0f; }

float TBroadcastMaterialSource::GetProgrammeTopicality() { return GetTopicality(); }

float TBroadcastMaterialSource::GetAdTopicality() { return GetTopicality(); }

// A negative value means not set yet and is replaced by the maximum on first reading. Storing it
// again also lowers an older value when the maximum has sunk since, so this getter can change the
// field.
float TBroadcastMaterialSource::GetTopicality() {
  if (topicality < 0) topicality = GetMaxTopicality();
  return StoreTopicality(topicality);
}

float TBroadcastMaterialSource::CutTopicality(float factor) { return StoreTopicality(topicality * factor); }

void TBroadcastMaterialSource::SetTopicality(float value) { StoreTopicality(value); }

// Same calculation as CutTopicality; the factor sets the direction. With a maximum of 1, 0.8 cut
// by 0.5 gives 0.4, while 0.8 refreshed by 1.5 gives 1.2 and is held at 1.
float TBroadcastMaterialSource::RefreshTopicality(float factor) {
  return StoreTopicality(topicality * factor);
}

// Returns the value actually stored, which can differ from the one passed in; the callers hand
// that on as their result.
float TBroadcastMaterialSource::StoreTopicality(float value) {
  topicality = MathHelper::Clamp(value, 0.0f, GetMaxTopicality());
  return topicality;
}

// Looks at the two flags only; the broadcast limit and the time slot are separate questions. Both
// bits are negative ones, so a source with no broadcast flags set is available and controllable.
bool TBroadcastMaterialSource::IsNewBroadcastPossible() { return IsControllable() && IsAvailable(); }

bool TBroadcastMaterialSource::IsAvailable() { return !hasBroadcastFlag(SourceFlag::NOT_AVAILABLE); }

bool TBroadcastMaterialSource::IsControllable() const {
  return !hasBroadcastFlag(SourceFlag::NOT_CONTROLLABLE);
}

void TBroadcastMaterialSource::SetControllable(bool yes) {
  SetBroadcastFlag(SourceFlag::NOT_CONTROLLABLE, !yes);
}

int32_t TBroadcastMaterialSource::doBeginBroadcast(int32_t, int32_t) { return 0; }

int32_t TBroadcastMaterialSource::doFinishBroadcast(int32_t, int32_t) { return 0; }

// Initialises the modules it depends on first, then registers the base type before the derived
// one. Entries with kScript are marked for scripts, while CutTopicality and RefreshTopicality
// carry the _private mark instead.
void InitModuleBroadcastMaterialSource() {
  ZEVRA_INIT_ONCE();
  InitModuleGameObject();
  InitModuleGameConstants();
  InitModuleGameModifier();
  InitModuleGameInformation();
  InitModuleScriptExpression();
  InitModuleLocalization();
  InitModuleMathHelper();
  InitModuleStringHelper();
  constexpr StringView kScript = u"_exposeToLua";
  using B = TBroadcastMaterialSourceBase;
  RegisterType<B>()
      .Meta(u"_exposeToLua=\"selected\"")
      .Field(u"title", &B::title)
      .Field(u"description", &B::description)
      .Field(u"modifiers", &B::modifiers)
      .Field(u"effects", &B::effects)
      .Field(u"topicality", &B::topicality)
      .Field(u"flags", &B::flags)
      .Field(u"broadcastFlags", &B::broadcastFlags)
      .Method(u"GenerateGUID", &B::GenerateGUID)
      .Method(u"GetTitle", &B::GetTitle, kScript)
      .Method(u"CopyBaseFrom", &B::CopyBaseFrom)
      .Method(u"GetModifier", &B::GetModifier)
      .Method(u"SetModifier", &B::SetModifier)
      .Method(u"CopyModifiers", &B::CopyModifiers)
      .Method(u"CopyEffects", &B::CopyEffects)
      .Method(u"GetDescription", &B::GetDescription, kScript)
      .Method(u"hasFlag", &B::hasFlag, kScript)
      .Method(u"setFlag", &B::setFlag)
      .Method(u"hasBroadcastFlag", &B::hasBroadcastFlag, kScript)
      .Method(u"SetBroadcastFlag", &B::SetBroadcastFlag)
      .Method(u"AddEffectByData", &B::AddEffectByData);
  using S = TBroadcastMaterialSource;
  RegisterType<S>()
      .Meta(u"_exposeToLua=\"selected\"")
      .Field(u"timesBroadcasted", &S::timesBroadcasted)
      .Field(u"broadcastLimit", &S::broadcastLimit)
      .Field(u"broadcastLimitMax", &S::broadcastLimitMax)
      .Field(u"broadcastTimeSlotStart", &S::broadcastTimeSlotStart)
      .Field(u"broadcastTimeSlotEnd", &S::broadcastTimeSlotEnd)
      .Method(u"GenerateGUID", &S::GenerateGUID)
      .Method(u"Initialize", &S::Initialize)
      .Method(u"_ReplacePlaceholders", &S::_ReplacePlaceholders)
      .Method(u"GetTimesBroadcasted", &S::GetTimesBroadcasted)
      .Method(u"SetTimesBroadcasted", &S::SetTimesBroadcasted)
      .Method(u"SetBroadcastLimit", &S::SetBroadcastLimit)
      .Method(u"CanBroadcastAtTime", &S::CanBroadcastAtTime, kScript)
      .Method(u"GetBroadcastLimitMax", &S::GetBroadcastLimitMax, kScript)
      .Method(u"GetBroadcastLimit", &S::GetBroadcastLimit, kScript)
      .Method(u"HasBroadcastLimit", &S::HasBroadcastLimit, kScript)
      .Method(u"isExceedingBroadcastLimit", &S::isExceedingBroadcastLimit, kScript)
      .Method(u"GetBroadcastTimeSlotStart", &S::GetBroadcastTimeSlotStart, kScript)
      .Method(u"GetBroadcastTimeSlotEnd", &S::GetBroadcastTimeSlotEnd, kScript)
      .Method(u"HasBroadcastTimeSlot", &S::HasBroadcastTimeSlot)
      .Method(u"GetMaxTopicality", &S::GetMaxTopicality)
      .Method(u"GetProgrammeTopicality", &S::GetProgrammeTopicality, kScript)
      .Method(u"GetAdTopicality", &S::GetAdTopicality, kScript)
      .Method(u"GetTopicality", &S::GetTopicality, kScript)
      .Method(u"CutTopicality", &S::CutTopicality, u"_private")
      .Method(u"SetTopicality", &S::SetTopicality)
      .Method(u"RefreshTopicality", &S::RefreshTopicality, u"_private")
      .Method(u"IsNewBroadcastPossible", &S::IsNewBroadcastPossible, kScript)
      .Method(u"IsAvailable", &S::IsAvailable)
      .Method(u"IsControllable", &S::IsControllable)
      .Method(u"SetControllable", &S::SetControllable)
      .Method(u"doBeginBroadcast", &S::doBeginBroadcast)
      .Method(u"doFinishBroadcast", &S::doFinishBroadcast);
}
