/*
 * Applies modifiers, objects whose effect starts when their conditions hold and is taken back
 * afterwards. A modifier's Update drives its life: it waits out a delay, calls Run, later Undo,
 * and marks it expired; Run and Undo pass on to the virtual RunFunc and UndoFunc or to functions
 * named in the modifier's data. Groups list modifiers by trigger, while the manager's single list
 * takes the delayed ones so that its own Update reaches them again. Creators and named functions
 * sit in one shared registry and must be registered before they are asked for.
 */
#include "game/base/gamemodifier.h"

#include "Qelt/core/logger.h"
#include "Qelt/core/random.h"
#include "Qelt/platform/console.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/gameconfig.h"
#include "game/base/moduleregistry.h"
#include "game/base/worldtime.h"

namespace {

// Lower-cased key -> wrapper: "create_" + name, "run_" + name, "undo_" + name and the plain name.
ModuleRegistry<ObjectPtr>& Registry() {
  // A local static is built at the first call, so the registry exists for whoever registers first,
  // whatever the order of start-up.
  static ModuleRegistry<ObjectPtr> registry;
  return registry;
}

// Only the name is lower-cased, so prefixes must be written in lower case. "run_" with "MyFunc"
// gives "run_myfunc". All kinds share one set of keys: a plain function called "run_x" has the
// same key as the run function "x".
String RegistryKey(StringView prefix, StringView name) { return String(prefix) + ToLowerText(name); }

void RegisterWrapper(StringView prefix, StringView name, TGameModifierFunction func) {
  auto wrapper = std::make_shared<TGameModifierFunctionWrapper>();
  wrapper->Init(std::move(func));
  Registry().Set(RegistryKey(prefix, name), wrapper);
}

std::shared_ptr<TGameModifierFunctionWrapper> FindWrapper(StringView prefix, StringView name) {
  const ObjectPtr* found = Registry().Find(RegistryKey(prefix, name));
  // The registry also holds creator wrappers. The cast gives null for an entry of another wrapper
  // type, so callers treat it like a missing one.
  return found ? std::dynamic_pointer_cast<TGameModifierFunctionWrapper>(*found) : nullptr;
}

int32_t RunWrapper(StringView prefix, StringView name, const std::shared_ptr<TGameModifierBase>& modifier,
                   const std::shared_ptr<TData>& params) {
  const auto wrapper = FindWrapper(prefix, name);
  // A missing entry and an empty function both answer 0, which a registered function may answer
  // too; callers that need the difference use the Get functions.
  if (!wrapper || !wrapper->func) return 0;
  return wrapper->func(modifier, params);
}

double WorldTimeNow() { return GetWorldTime().GetTimeGone(); }

String DataText(const std::shared_ptr<TData>& data, StringView key) {
  return data ? data->GetString(Value(key)) : String();
}

}  // namespace

// Wrappers -----------------------------------------------------------------------------------------

TGameModifierFunctionWrapper& TGameModifierFunctionWrapper::Init(TGameModifierFunction function) {
  func = std::move(function);
  return *this;
}

TGameModifierCreatorFunctionWrapper& TGameModifierCreatorFunctionWrapper::Init(
    TGameModifierCreator function) {
  func = std::move(function);
  return *this;
}

// Conditions ---------------------------------------------------------------------------------------

std::shared_ptr<TGameModifierCondition> TGameModifierCondition::Copy() const {
  // Makes exactly this type, so a derived condition with fields of its own must override Copy.
  // Otherwise a copied modifier would carry a plain condition in its place.
  auto copy = std::make_shared<TGameModifierCondition>();
  copy->enabled = enabled;
  return copy;
}

TGameModifierCondition& TGameModifierCondition::CopyBaseFrom(
    const std::shared_ptr<TGameModifierCondition>& source) {
  if (source) enabled = source->enabled;
  return *this;
}

std::shared_ptr<TGameModifierCondition> TGameModifierCondition_TimeLimit::Copy() const {
  auto copy = std::make_shared<TGameModifierCondition_TimeLimit>();
  // The fields are taken over one by one; a field added to this type has to be added here as well.
  copy->enabled = enabled;
  copy->timeBegin = timeBegin;
  copy->timeEnd = timeEnd;
  copy->timeDuration = timeDuration;
  return copy;
}

// Both ends belong to the span and a negative end leaves that side open. With timeBegin 100 and
// timeEnd 200, the times 100 and 200 pass while 99 and 201 fail; with timeEnd -1 every time from
// 100 on passes. It must also be enabled with exactly 1.
bool TGameModifierCondition_TimeLimit::IsFulfilled() const {
  if (enabled != 1) return false;
  const double now = WorldTimeNow();
  if (timeBegin >= 0 && static_cast<double>(timeBegin) > now) return false;
  if (timeEnd >= 0 && static_cast<double>(timeEnd) < now) return false;
  return true;
}

void TGameModifierCondition_TimeLimit::SetTimeBegin_Auto(int32_t timeType,
                                                         const std::vector<int32_t>& timeValues) {
  timeBegin = GetWorldTime().CalcTime_Auto(timeType, timeValues);
}

// Modifier base ------------------------------------------------------------------------------------

std::shared_ptr<TGameModifierBase> TGameModifierBase::CreateNewInstance() const {
  return std::make_shared<TGameModifierBase>();
}

std::shared_ptr<TGameModifierBase> TGameModifierBase::Init(const std::shared_ptr<TData>&,
                                                           const std::shared_ptr<TData>& extra) {
  // LoadChoices asks for children 1, 2, 3 and so on until Init answers null. The base has no
  // children to offer, so it refuses any index above 0; without this the loop would go on to its
  // limit. The data passed is not stored by the base.
  if (extra && extra->GetInt(Value(u"childIndex"), 0) > 0) return nullptr;
  return Self<TGameModifierBase>();
}

// CreateNewInstance supplies the type and CopyBaseFrom the shared fields. A derived type therefore
// overrides the first to be copied as itself, and Copy too when it has fields of its own.
std::shared_ptr<TGameModifierBase> TGameModifierBase::Copy() const {
  auto copy = CreateNewInstance();
  copy->CopyBaseFrom(*this);
  return copy;
}

// The data record and each condition are copied, so changing them in the copy leaves the source
// alone. Flags and kept parameters are not taken over: whether the source is running or expired
// says nothing about the copy. Null conditions keep their place in the list.
TGameModifierBase& TGameModifierBase::CopyBaseFrom(const TGameModifierBase& source) {
  data = source.data ? source.data->Copy() : nullptr;
  modifierTypes = source.modifierTypes;
  conditions.clear();
  for (const auto& condition : source.conditions)
    conditions.push_back(condition ? condition->Copy() : nullptr);
  return *this;
}

void TGameModifierBase::SetFlag(int32_t flag, bool enable) {
  if (enable) {
    _flags |= flag;
  } else {
    _flags &= ~flag;
  }
}

// Compares pointers, not contents: two conditions with equal settings count as different, and
// AddCondition accepts both. The answer is -1 when the condition is not listed.
int32_t TGameModifierBase::GetConditionIndex(const std::shared_ptr<TGameModifierCondition>& condition) const {
  for (std::size_t i = 0; i < conditions.size(); ++i) {
    if (conditions[i] == condition) return static_cast<int32_t>(i);
  }
  return -1;
}

bool TGameModifierBase::HasCondition(const std::shared_ptr<TGameModifierCondition>& condition) const {
  return GetConditionIndex(condition) >= 0;
}

int32_t TGameModifierBase::AddCondition(const std::shared_ptr<TGameModifierCondition>& condition) {
  if (HasCondition(condition)) return 0;
  conditions.push_back(condition);
  return 1;
}

// All conditions must hold, null entries are passed over, and an empty list counts as fulfilled.
// Update relies on the last point to start modifiers without conditions at once.
int32_t TGameModifierBase::ConditionsFulfilled() const {
  for (const auto& condition : conditions) {
    if (condition && !condition->IsFulfilled()) return 0;
  }
  return 1;
}

// "default" stands for having no name. SetData depends on this exact text to tell whether there is
// a name to carry over.
String TGameModifierBase::GetName() const {
  return data ? data->GetString(Value(u"_name"), u"default") : String(u"default");
}

TGameModifierBase& TGameModifierBase::SetModifierType(int32_t modifierType, bool enable) {
  if (enable) {
    // The types are bits of one number, so several can be set together and clearing one leaves the
    // others as they are.
    modifierTypes |= modifierType;
  } else {
    modifierTypes &= ~modifierType;
  }
  return *this;
}

// A time above 0 sets the flag and stores the time in the data record, which is made if needed; 0
// or less clears both. Flag and entry belong together, as GetDelayedExecutionTime reads the entry
// only when the flag is set.
int32_t TGameModifierBase::SetDelayedExecutionTime(int64_t time) {
  if (time > 0) {
    SetFlag(FLAG_DELAYED_EXECUTION, true);
    GetData()->AddNumber(Value(u"delayExecutionUntilTime"), static_cast<double>(time));
  } else {
    SetFlag(FLAG_DELAYED_EXECUTION, false);
    if (data) data->Remove(Value(u"delayExecutionUntilTime"));
  }
  return 1;
}

int64_t TGameModifierBase::GetDelayedExecutionTime() const {
  // Without a delay the answer is the present world time, cut to a whole number, rather than 0.
  if (!HasFlag(FLAG_DELAYED_EXECUTION)) return TruncToLong(WorldTimeNow());
  return data ? data->GetLong(Value(u"delayExecutionUntilTime"), 0) : 0;
}

void TGameModifierBase::SetData(const std::shared_ptr<TData>& newData) {
  // The name lives inside the data, so it must be read before the record is replaced. It is then
  // written into the new record itself, which the caller shares; an unnamed modifier leaves the
  // new record's own name alone.
  const String name = GetName();
  data = newData;
  if (data && name != u"default") data->AddString(Value(u"_name"), name);
}

std::shared_ptr<TData> TGameModifierBase::GetData() {
  if (!data) data = TData::Create();
  return data;
}

// One step in the modifier's life. The result is 1 while it waits for its conditions or stays
// active, and 0 both when it is delayed and when it has just expired, so callers ask HasExpired to
// tell these two apart.
int32_t TGameModifierBase::Update(const std::shared_ptr<TData>& params) {
  // The kept params may hold the only owner of this modifier (a source whose group lists it).
  const ObjectPtr keepAlive = shared_from_this();
  // Null keeps the earlier parameters. The manager updates with null, so a delayed modifier later
  // runs with those its trigger gave it.
  if (params) passedParams = params;
  // The delay ends when the time is reached: with an execution time of 500 the modifier waits at
  // 400 and goes on at 500.
  if (HasFlag(FLAG_DELAYED_EXECUTION) && static_cast<double>(GetDelayedExecutionTime()) > WorldTimeNow()) {
    // A trigger may fire only once, so the manager takes over the repeated updates. The flag keeps
    // later updates from handing the modifier over again.
    if (!HasFlag(FLAG_DELAY_MANAGED_BY_MANAGER)) {
      GetGameModifierManager().Add(Self<TGameModifierBase>());
      SetFlag(FLAG_DELAY_MANAGED_BY_MANAGER, true);
    }
    return 0;
  }
  // A copy: run and undo functions may update this modifier again with other params.
  const std::shared_ptr<TData> kept = passedParams;
  // Read once, before Run. If running changes what the conditions depend on, that takes effect at
  // the next update and not halfway through this one.
  const bool fulfilled = ConditionsFulfilled() != 0;
  if (!HasFlag(FLAG_ACTIVATED) && fulfilled) Run(kept);
  if (!HasFlag(FLAG_ACTIVATED)) return 1;           // waits for its conditions
  if (HasFlag(FLAG_EXPIRATION_DISABLED)) return 1;  // stays active for good
  // An empty list never holds a modifier active. Without conditions it runs, is undone and expires
  // within this single call; with FLAG_PERMANENT it runs and expires too, but its change remains.
  if (!conditions.empty() && fulfilled) return 1;   // stays active while they hold
  if (!HasFlag(FLAG_PERMANENT)) Undo(kept);
  // Undo has cleared FLAG_ACTIVATED and Update does not look at FLAG_EXPIRED, so a further update
  // could run the modifier again. Whoever lists it should take it out once it has expired, as the
  // manager's Update does.
  SetFlag(FLAG_EXPIRED, true);
  // Lets go of the parameters and the objects they hold, such as the source that lists this
  // modifier. This is why the call keeps a pointer to itself from its start.
  passedParams = nullptr;
  return 0;
}

int32_t TGameModifierBase::Undo(const std::shared_ptr<TData>& params) {
  // Undo does nothing unless a Run came before it, so an effect is not taken back twice by two
  // calls in a row.
  if (!HasFlag(FLAG_ACTIVATED)) return 0;
  // A key in the data replaces the virtual UndoFunc altogether. If no function is registered under
  // it, nothing is undone and the result is 0, but the modifier still counts as no longer active.
  const String key = DataText(data, u"customUndoFuncKey");
  const int32_t result = key.empty()
                             ? UndoFunc(params)
                             : TGameModifierManager::RunUndoFunction(key, Self<TGameModifierBase>(), params);
  SetFlag(FLAG_ACTIVATED, false);
  return result;
}

int32_t TGameModifierBase::Run(const std::shared_ptr<TData>& params) {
  if (HasFlag(FLAG_ACTIVATED)) return 0;
  const String key = DataText(data, u"customRunFuncKey");
  const int32_t result = key.empty()
                             ? RunFunc(params)
                             : TGameModifierManager::RunRunFunction(key, Self<TGameModifierBase>(), params);
  // Set after the function has returned and whatever it answered, so a run that did nothing is
  // still followed by an undo. During the function the flag is still clear: calling Run on the
  // same modifier from there would start it a second time.
  SetFlag(FLAG_ACTIVATED, true);
  return result;
}

int32_t TGameModifierBase::UndoFunc(const std::shared_ptr<TData>&) { return 1; }

// Has no effect on the game; it shows the modifier, its data and its parameters on the console,
// which helps to spot a modifier whose type brings no RunFunc of its own. GetData makes the record
// if there is none, so there is one to print.
int32_t TGameModifierBase::RunFunc(const std::shared_ptr<TData>& params) {
  GetConsole().WriteLine(u"RunFunc: " + ToString());
  GetConsole().WriteLine(u"   data: " + GetData()->ToString());
  if (params) GetConsole().WriteLine(u" params: " + params->ToString());
  return 1;
}

int32_t TGameModifierBase::ModifierFunc(const std::shared_ptr<TData>&) { return 0; }

String TGameModifierBase::ToString() const { return u"TGameModifierBase (" + GetName() + u")"; }

// Game-configuration modifier ----------------------------------------------------------------------

std::shared_ptr<TGameModifierBase> TGameModifier_GameConfig::CreateNewInstance() const {
  return std::make_shared<TGameModifier_GameConfig>();
}

std::shared_ptr<TGameModifierBase> TGameModifier_GameConfig::Init(const std::shared_ptr<TData>& newData,
                                                                  const std::shared_ptr<TData>& extra) {
  // Asked first so that a child index above 0 is refused before anything is changed.
  if (!TGameModifierBase::Init(newData, extra)) return nullptr;
  // RunFunc writes its bookkeeping into this record. With a copy, several modifiers made from the
  // same data do not overwrite each other's "value.change".
  if (newData) data = newData->Copy();
  return Self<TGameModifierBase>();
}

String TGameModifier_GameConfig::ToString() const { return u"TGameModifier_GameConfig (" + GetName() + u")"; }

// Raises the configured modifier and records by how much. From 1.2 with value 0.5, relative gives
// a change of 0.6 and a new value of 1.8; otherwise the change is 0.5 and the new value 1.7. An
// empty key or a value of 0 leaves the configuration as it is and answers 0.
int32_t TGameModifier_GameConfig::RunFunc(const std::shared_ptr<TData>&) {
  const auto record = GetData();
  const String key = record->GetString(Value(u"modifierKey"));
  if (key.empty()) return 0;
  const float value = record->GetFloat(Value(u"value"));
  if (value == 0) return 0;
  // A key that is not configured yet counts as 1, the neutral factor. UndoFunc must use the same
  // fallback.
  const float current = GameConfig().GetModifier(key, 1.0f);
  record->AddNumber(Value(u"value.backup"), current);
  if (record->GetBool(Value(u"relative"), 0)) {
    // The amount is recorded and not the factor, so that undoing is a plain subtraction in both
    // cases.
    record->AddNumber(Value(u"value.change"), current * value);
    GameConfig().SetModifier(key, current * (1.0f + value));
  } else {
    record->AddNumber(Value(u"value.change"), value);
    GameConfig().SetModifier(key, current + value);
  }
  return 1;
}

int32_t TGameModifier_GameConfig::UndoFunc(const std::shared_ptr<TData>&) {
  const auto record = GetData();
  const String key = record->GetString(Value(u"modifierKey"));
  if (key.empty()) return 0;
  const float change = record->GetFloat(Value(u"value.change"));
  if (change == 0) return 0;
  // Subtracts its own share instead of restoring an old value, so modifiers can end in any order.
  // From 1.0, one adds 0.5 and another 0.2, giving 1.7; undoing the first leaves 1.2, with the
  // second still in force.
  GameConfig().SetModifier(key, GameConfig().GetModifier(key, 1.0f) - change);
  return 1;
}

// Choice -------------------------------------------------------------------------------------------

std::shared_ptr<TGameModifierBase> TGameModifierChoice::CreateNewInstance() const {
  return std::make_shared<TGameModifierChoice>();
}

std::shared_ptr<TGameModifierBase> TGameModifierChoice::CreateNewChoiceInstance() const {
  return std::make_shared<TGameModifierBase>();
}

std::shared_ptr<TGameModifierBase> TGameModifierChoice::Init(const std::shared_ptr<TData>& newData,
                                                             const std::shared_ptr<TData>& extra) {
  // Only "or", in any case, selects a single choice; any other text, or none, means that all
  // choices run. RunFunc tests for this same "0".
  chooseType = ToLowerText(DataText(newData, u"choose")) == u"or" ? u"0" : u"1";
  // Only the top level loads choices. A choice may itself be of a choice type, and loading again
  // for each child index would never end.
  if (!extra || extra->GetInt(Value(u"childIndex"), 0) == 0) LoadChoices(newData);
  return Self<TGameModifierBase>();
}

std::shared_ptr<TGameModifierBase> TGameModifierChoice::Copy() const {
  // The cast is unchecked: a type derived from this one must return a TGameModifierChoice, or a
  // type derived from it, from CreateNewInstance.
  auto copy = std::static_pointer_cast<TGameModifierChoice>(CreateNewInstance());
  copy->CopyFromChoice(*this);
  return copy;
}

// The choices are copied too, so both sides can change theirs independently. They are added behind
// those already present, so a target that should match the source has to start empty, as it does
// in Copy.
TGameModifierChoice& TGameModifierChoice::CopyFromChoice(const TGameModifierChoice& source) {
  CopyBaseFrom(source);
  chooseType = source.chooseType;
  modifiersProbability.insert(modifiersProbability.end(), source.modifiersProbability.begin(),
                              source.modifiersProbability.end());
  for (const auto& choice : source.modifiers) {
    if (choice) modifiers.push_back(choice->Copy());
  }
  return *this;
}

// Makes a new instance for each index from 1 and lets it read its part of the shared data; the
// first one that answers null ends the list. Indices must therefore follow each other without a
// gap: if 3 is missing, 4 is not looked at.
void TGameModifierChoice::LoadChoices(const std::shared_ptr<TData>& newData) {
  auto childParams = TData::Create();
  for (int32_t count = 1;; ++count) {
    // Stops a choice type whose Init accepts every index, which would otherwise fill the memory.
    // The choices loaded so far are kept.
    if (count > MAX_CHOICES) {
      TLogger::Log(u"TGameModifierChoice.LoadChoices",
                   u"More than " + IntToText(MAX_CHOICES) + u" choices, the rest is ignored.", LOG_ERROR);
      return;
    }
    childParams->AddNumber(Value(u"childIndex"), count);
    auto choice = CreateNewChoiceInstance()->Init(newData, childParams);
    if (!choice) return;
    modifiers.push_back(std::move(choice));
    // Choices and weights are matched by position, so both lists grow together. A weight of 1
    // covers a single roll value until other weights are set.
    modifiersProbability.push_back(1);
  }
}

// Calls RunFunc on the choices and not Run: their own flags stay as they are and a custom run
// function in their data is not consulted. The result is 0 either way, which does not keep Run
// from marking this modifier as activated.
int32_t TGameModifierChoice::RunFunc(const std::shared_ptr<TData>& params) {
  if (chooseType != u"0") {
    // Works on a copy of the list, so a choice may change the list while it runs and still stays
    // alive until the loop ends.
    for (const auto& choice : std::vector(modifiers)) {
      if (choice) choice->RunFunc(params);
    }
    return 0;
  }
  if (modifiers.empty()) return 0;
  // The weights lie one after another along the roll. With 30, 50 and 20 the first choice takes 0
  // to 29, the second 30 to 79 and the third 80 to 99; a roll of 45 picks the second.
  const int32_t roll = RandRange(0, 100);
  std::size_t chosen = modifiers.size() - 1;  // a roll beyond every range falls to the last
  int64_t lower = 0;
  for (std::size_t i = 0; i < modifiers.size(); ++i) {
    // A choice without a weight gets an empty range: it cannot be hit by the roll, but the last
    // one can still be chosen as the fallback.
    const int32_t weight = i < modifiersProbability.size() ? modifiersProbability[i] : 0;
    if (lower <= roll && roll < lower + weight) {
      chosen = i;
      break;
    }
    lower += weight;
  }
  // The local pointer keeps the choice alive even if running it changes the list.
  if (const auto choice = modifiers[chosen]) choice->RunFunc(params);
  return 0;
}

// Group --------------------------------------------------------------------------------------------

std::shared_ptr<TGameModifierGroup> TGameModifierGroup::Copy() const {
  // The lists are new but the modifiers in them are shared. Adding or removing in the copy leaves
  // this group alone, while running a modifier from either group changes its state for both.
  auto copy = std::make_shared<TGameModifierGroup>();
  if (!entries) return copy;
  copy->entries = std::make_shared<TMap>();
  for (const auto& [trigger, value] : *entries) {
    const auto list = value.As<TList>();
    if (!list) continue;
    auto copiedList = std::make_shared<TList>();
    for (const Value& modifier : *list) copiedList->AddLast(modifier);
    copy->entries->Insert(trigger, copiedList);
  }
  return copy;
}

std::shared_ptr<TList> TGameModifierGroup::GetList(StringView trigger) const {
  if (!entries) return nullptr;
  // Triggers are stored in lower case. Every access by trigger has to fold it this way, as here,
  // in RemoveList and in AddEntry.
  return entries->ValueForKey(Value(ToLowerText(trigger))).As<TList>();
}

int32_t TGameModifierGroup::RemoveList(StringView trigger) {
  if (!entries) return 0;
  return entries->Remove(Value(ToLowerText(trigger)));
}

int32_t TGameModifierGroup::RemoveOrphans() {
  if (!entries) return 0;
  int32_t removed = 0;
  for (auto it = entries->begin(); it != entries->end();) {
    const auto list = it->second.As<TList>();
    if (list && list->IsEmpty()) {
      // Erasing gives back the next position, so the loop steps forward only when nothing was
      // erased. Stepping from an erased entry would be invalid.
      it = entries->Items().erase(it);
      ++removed;
    } else {
      ++it;
    }
  }
  return removed;
}

int32_t TGameModifierGroup::HasEntryWithModifierType(StringView trigger, int32_t modifierType) const {
  const auto list = GetList(trigger);
  if (!list) return 0;
  for (const Value& value : *list) {
    const auto modifier = value.As<TGameModifierBase>();
    if (modifier && modifier->HasModifierType(modifierType)) return 1;
  }
  return 0;
}

int32_t TGameModifierGroup::HasEntry(StringView trigger,
                                     const std::shared_ptr<TGameModifierBase>& modifier) const {
  if (!modifier) return 0;
  const auto list = GetList(trigger);
  return list ? list->Contains(Value(modifier)) : 0;
}

// Answers 0 when the modifier is already listed under this trigger, so one trigger does not run it
// twice. The same modifier may still stand under several triggers. The map is made only at the
// first entry; until then the other methods treat the group as empty.
int32_t TGameModifierGroup::AddEntry(StringView trigger, const std::shared_ptr<TGameModifierBase>& modifier) {
  if (HasEntry(trigger, modifier)) return 0;
  if (!entries) entries = std::make_shared<TMap>();
  auto list = GetList(trigger);
  if (!list) {
    list = std::make_shared<TList>();
    // The map and the local pointer share one list, so what is added afterwards is in the group as
    // well.
    entries->Insert(Value(ToLowerText(trigger)), list);
  }
  list->AddLast(Value(modifier));
  return 1;
}

int32_t TGameModifierGroup::RemoveEntry(StringView trigger,
                                        const std::shared_ptr<TGameModifierBase>& modifier) {
  if (!entries) return 0;
  // An empty trigger means all of them. Emptied lists are dropped only after the loop, because
  // erasing map entries inside it would break the iteration. The result is 0 in every case and
  // does not tell whether something was removed.
  if (trigger.empty()) {
    for (const auto& [key, value] : *entries) {
      if (const auto list = value.As<TList>()) list->Remove(Value(modifier));
    }
    RemoveOrphans();
    return 0;
  }
  const auto list = GetList(trigger);
  if (!list) return 0;
  list->Remove(Value(modifier));
  if (list->IsEmpty()) RemoveList(trigger);
  return 0;
}

// Takes out what Update has marked as expired, under one trigger or, with an empty one, under all.
// Lists that become empty stay in the map until RemoveOrphans is called.
int32_t TGameModifierGroup::RemoveExpiredEntries(StringView trigger) {
  if (!entries) return 0;
  const auto removeExpired = [](TList& list) {
    list.Items().remove_if([](const Value& value) {
      const auto modifier = value.As<TGameModifierBase>();
      return modifier && modifier->HasExpired();
    });
  };
  if (trigger.empty()) {
    for (const auto& [key, value] : *entries) {
      if (const auto list = value.As<TList>()) removeExpired(*list);
    }
  } else if (const auto list = GetList(trigger)) {
    removeExpired(*list);
  }
  return 0;
}

namespace {

// Calls step on each modifier of the list as it is now, so that steps may change the list.
template <class Step>
int32_t ForEachModifier(const std::shared_ptr<TList>& list, Step step) {
  // The number returned is that of the list's entries when the call began, not of the modifiers
  // whose step succeeded. A modifier removed by an earlier step is still visited, since the
  // snapshot holds it.
  if (!list) return 0;
  const std::vector<Value> snapshot = list->ToVector();
  for (const Value& value : snapshot) {
    if (const auto modifier = value.As<TGameModifierBase>()) step(*modifier);
  }
  return static_cast<int32_t>(snapshot.size());
}

}  // namespace

// Frees a source from its own modifiers: the source owns the group, the group its modifiers, and
// their kept parameters may own the source again, a ring that shared pointers do not release by
// themselves. Only parameters whose "source" is this very object are dropped; those modifiers then
// have none until an update brings new ones.
void TGameModifierGroup::ForgetSource(const TObject* source) {
  if (!entries) return;
  for (const auto& [trigger, value] : *entries) {
    const auto list = value.As<TList>();
    if (!list) continue;
    for (const Value& entry : *list) {
      const auto modifier = entry.As<TGameModifierBase>();
      if (modifier && modifier->passedParams &&
          modifier->passedParams->Get(u"source").Object().get() == source) {
        modifier->passedParams = nullptr;
      }
    }
  }
}

// Expired modifiers stay listed after this; RemoveExpiredEntries has to follow to clear them out.
int32_t TGameModifierGroup::Update(StringView trigger, const std::shared_ptr<TData>& params) {
  return ForEachModifier(GetList(trigger), [&](TGameModifierBase& modifier) { modifier.Update(params); });
}

// Starts the modifiers directly, without regard to delay or conditions and without expiring them.
// Those already active are left alone by Run itself.
int32_t TGameModifierGroup::Run(StringView trigger, const std::shared_ptr<TData>& params) {
  return ForEachModifier(GetList(trigger), [&](TGameModifierBase& modifier) { modifier.Run(params); });
}

// Manager ------------------------------------------------------------------------------------------

std::shared_ptr<TGameModifierManager> TGameModifierManager::GetInstance() {
  return InstanceSlot<TGameModifierManager>::Get();
}

TGameModifierManager& GetGameModifierManager() { return *TGameModifierManager::GetInstance(); }

int32_t TGameModifierManager::Add(const std::shared_ptr<TGameModifierBase>& modifier) {
  // The list holds each modifier once; a second entry would update it twice in each round.
  if (!modifier || ContainsModifier(modifier)) return 0;
  modifiers->AddLast(Value(modifier));
  return 1;
}

int32_t TGameModifierManager::ContainsModifier(const std::shared_ptr<TGameModifierBase>& modifier) const {
  return modifier ? modifiers->Contains(Value(modifier)) : 0;
}

int32_t TGameModifierManager::Remove(const std::shared_ptr<TGameModifierBase>& modifier) {
  return modifier ? modifiers->Remove(Value(modifier)) : 0;
}

void TGameModifierManager::RegisterCreateFunction(StringView name, TGameModifierCreator creator) {
  auto wrapper = std::make_shared<TGameModifierCreatorFunctionWrapper>();
  wrapper->Init(std::move(creator));
  // Creators go into the same registry as the functions but in a wrapper type of their own, which
  // Create checks before calling. Create answers null for an unknown name.
  Registry().Set(RegistryKey(u"create_", name), wrapper);
}

std::shared_ptr<TGameModifierBase> TGameModifierManager::Create(StringView name) {
  const ObjectPtr* found = Registry().Find(RegistryKey(u"create_", name));
  if (!found) return nullptr;
  const auto wrapper = std::dynamic_pointer_cast<TGameModifierCreatorFunctionWrapper>(*found);
  return wrapper && wrapper->func ? wrapper->func() : nullptr;
}

std::shared_ptr<TGameModifierBase> TGameModifierManager::CreateAndInit(StringView name,
                                                                       const std::shared_ptr<TData>& data,
                                                                       const std::shared_ptr<TData>& extra) {
  const auto modifier = Create(name);
  // Returns what Init answers and not the object just made, because Init may refuse the data with
  // null. Null can thus mean an unknown name or refused data.
  return modifier ? modifier->Init(data, extra) : nullptr;
}

void TGameModifierManager::RegisterFunction(StringView name, TGameModifierFunction func) {
  RegisterWrapper(u"", name, std::move(func));
}

void TGameModifierManager::RegisterRunFunction(StringView name, TGameModifierFunction func) {
  RegisterWrapper(u"run_", name, std::move(func));
}

void TGameModifierManager::RegisterUndoFunction(StringView name, TGameModifierFunction func) {
  RegisterWrapper(u"undo_", name, std::move(func));
}

std::shared_ptr<TGameModifierFunctionWrapper> TGameModifierManager::GetFunction(StringView name) {
  return FindWrapper(u"", name);
}

std::shared_ptr<TGameModifierFunctionWrapper> TGameModifierManager::GetRunFunction(StringView name) {
  return FindWrapper(u"run_", name);
}

std::shared_ptr<TGameModifierFunctionWrapper> TGameModifierManager::GetUndoFunction(StringView name) {
  return FindWrapper(u"undo_", name);
}

int32_t TGameModifierManager::RunFunction(StringView name, const std::shared_ptr<TGameModifierBase>& modifier,
                                          const std::shared_ptr<TData>& params) {
  return RunWrapper(u"", name, modifier, params);
}

int32_t TGameModifierManager::RunRunFunction(StringView name,
                                             const std::shared_ptr<TGameModifierBase>& modifier,
                                             const std::shared_ptr<TData>& params) {
  return RunWrapper(u"run_", name, modifier, params);
}

int32_t TGameModifierManager::RunUndoFunction(StringView name,
                                              const std::shared_ptr<TGameModifierBase>& modifier,
                                              const std::shared_ptr<TData>& params) {
  return RunWrapper(u"undo_", name, modifier, params);
}

void TGameModifierManager::Update() {
  std::vector<Value> expired;
  // Goes through a copy, because a modifier's effect may add to or remove from the list. One added
  // during this round gets its first update in the next.
  for (const Value& value : modifiers->ToVector()) {
    const auto modifier = value.As<TGameModifierBase>();
    if (!modifier) continue;
    // Null leaves the parameters kept from the trigger in place.
    modifier->Update(nullptr);
    // A modifier stays in the list after its delay has passed, for as long as its conditions keep
    // it active, since these updates are what ends it.
    if (modifier->HasExpired()) expired.push_back(value);
  }
  for (const Value& value : expired) modifiers->Remove(value);
}

void TGameModifierManager::ResetForTests() {
  // The modifiers belong to the instance, while the registry is a static of its own; resetting one
  // does not touch the other, so both are done here.
  InstanceSlot<TGameModifierManager>::ResetForTests();
  Registry().ResetToModules();
}

// Registration -------------------------------------------------------------------------------------

void InitModuleGameModifier() {
  // The modules used by the modifiers come first: data records, random rolls, game configuration
  // and world time.
  ZEVRA_INIT_ONCE();
  InitModuleData();
  InitModuleRandom();
  InitModuleGameConfig();
  InitModuleWorldTime();
  // Functions cannot cross the reflection, so the wrappers' Init and the manager's Register... type
  // functions are for C++ callers only.
  RegisterType<TGameModifierFunctionWrapper>().Field(u"func", &TGameModifierFunctionWrapper::func);
  RegisterType<TGameModifierCreatorFunctionWrapper>().Field(u"func",
                                                            &TGameModifierCreatorFunctionWrapper::func);

  using Condition = TGameModifierCondition;
  RegisterType<Condition>()
      .Field(u"enabled", &Condition::enabled)
      .Method(u"Copy", &Condition::Copy)
      .Method(u"CopyBaseFrom", &Condition::CopyBaseFrom)
      .Method(u"Disable", &Condition::Disable)
      .Method(u"IsFulfilled", &Condition::IsFulfilled);
  using TimeLimit = TGameModifierCondition_TimeLimit;
  RegisterType<TimeLimit>()
      .Field(u"timeBegin", &TimeLimit::timeBegin)
      .Field(u"timeEnd", &TimeLimit::timeEnd)
      .Field(u"timeDuration", &TimeLimit::timeDuration)
      .Method(u"Copy", &TimeLimit::Copy)
      .Method(u"IsFulfilled", &TimeLimit::IsFulfilled)
      .Method(u"SetTimeEnd", &TimeLimit::SetTimeEnd)
      .Method(u"SetTimeBegin", &TimeLimit::SetTimeBegin)
      .Method(u"SetTimeBegin_Auto", &TimeLimit::SetTimeBegin_Auto);

  using Base = TGameModifierBase;
  RegisterType<Base>()
      .Constant(u"FLAG_PERMANENT", Base::FLAG_PERMANENT)
      .Constant(u"FLAG_ACTIVATED", Base::FLAG_ACTIVATED)
      .Constant(u"FLAG_EXPIRED", Base::FLAG_EXPIRED)
      .Constant(u"FLAG_EXPIRATION_DISABLED", Base::FLAG_EXPIRATION_DISABLED)
      .Constant(u"FLAG_DELAYED_EXECUTION", Base::FLAG_DELAYED_EXECUTION)
      .Constant(u"FLAG_DELAY_MANAGED_BY_MANAGER", Base::FLAG_DELAY_MANAGED_BY_MANAGER)
      .Field(u"data", &Base::data)
      .Field(u"passedParams", &Base::passedParams)
      .Field(u"conditions", &Base::conditions)
      .Field(u"modifierTypes", &Base::modifierTypes)
      .Field(u"_flags", &Base::_flags)
      .Method(u"CreateNewInstance", &Base::CreateNewInstance)
      .Method(u"Init", &Base::Init)
      .Method(u"Copy", &Base::Copy)
      .Method(u"CopyBaseFrom", &Base::CopyBaseFrom)
      .Method(u"HasFlag", &Base::HasFlag)
      .Method(u"SetFlag", &Base::SetFlag)
      .Method(u"GetConditionIndex", &Base::GetConditionIndex)
      .Method(u"HasCondition", &Base::HasCondition)
      .Method(u"AddCondition", &Base::AddCondition)
      .Method(u"ConditionsFulfilled", &Base::ConditionsFulfilled)
      .Method(u"GetName", &Base::GetName)
      .Method(u"SetModifierType", &Base::SetModifierType)
      .Method(u"HasModifierType", &Base::HasModifierType)
      .Method(u"HasExpired", &Base::HasExpired)
      .Method(u"SetDelayedExecutionTime", &Base::SetDelayedExecutionTime)
      .Method(u"HasDelayedExecution", &Base::HasDelayedExecution)
      .Method(u"GetDelayedExecutionTime", &Base::GetDelayedExecutionTime)
      .Method(u"SetData", &Base::SetData)
      .Method(u"GetData", &Base::GetData)
      .Method(u"Update", &Base::Update)
      .Method(u"Undo", &Base::Undo)
      .Method(u"Run", &Base::Run)
      .Method(u"UndoFunc", &Base::UndoFunc)
      .Method(u"RunFunc", &Base::RunFunc)
      .Method(u"ModifierFunc", &Base::ModifierFunc)
      .Method(u"ToString", &Base::ToString);

  using GameConfig = TGameModifier_GameConfig;
  RegisterType<GameConfig>()
      .Method(u"CreateNewInstance", &GameConfig::CreateNewInstance)
      .Method(u"Init", &GameConfig::Init)
      .Method(u"ToString", &GameConfig::ToString)
      .Method(u"UndoFunc", &GameConfig::UndoFunc)
      .Method(u"RunFunc", &GameConfig::RunFunc);

  using Choice = TGameModifierChoice;
  RegisterType<Choice>()
      .Constant(u"CHOOSETYPE_OR", Choice::CHOOSETYPE_OR)
      .Constant(u"CHOOSETYPE_AND", Choice::CHOOSETYPE_AND)
      .Field(u"modifiers", &Choice::modifiers)
      .Field(u"modifiersProbability", &Choice::modifiersProbability)
      .Field(u"chooseType", &Choice::chooseType)
      .Method(u"CreateNewInstance", &Choice::CreateNewInstance)
      .Method(u"Copy", &Choice::Copy)
      .Method(u"Init", &Choice::Init)
      .Method(u"RunFunc", &Choice::RunFunc)
      .Method(u"CreateNewChoiceInstance", &Choice::CreateNewChoiceInstance)
      .Method(u"CopyFromChoice", &Choice::CopyFromChoice)
      .Method(u"LoadChoices", &Choice::LoadChoices);

  using Group = TGameModifierGroup;
  // ForgetSource is not among the registered methods, so only C++ code can call it.
  RegisterType<Group>()
      .Field(u"entries", &Group::entries)
      .Method(u"Copy", &Group::Copy)
      .Method(u"GetList", &Group::GetList)
      .Method(u"RemoveList", &Group::RemoveList)
      .Method(u"RemoveOrphans", &Group::RemoveOrphans)
      .Method(u"HasEntryWithModifierType", &Group::HasEntryWithModifierType, u"_exposeToLua")
      .Method(u"HasEntry", &Group::HasEntry)
      .Method(u"AddEntry", &Group::AddEntry)
      .Method(u"RemoveEntry", &Group::RemoveEntry)
      .Method(u"RemoveExpiredEntries", &Group::RemoveExpiredEntries)
      .Method(u"Update", &Group::Update)
      .Method(u"Run", &Group::Run);

  using Manager = TGameModifierManager;
  RegisterType<Manager>()
      .Field(u"modifiers", &Manager::modifiers)
      .Function(u"GetInstance", &Manager::GetInstance)
      .Method(u"Initialize", &Manager::Initialize)
      .Method(u"Add", &Manager::Add)
      .Method(u"ContainsModifier", &Manager::ContainsModifier)
      .Method(u"Remove", &Manager::Remove)
      .Method(u"GetCount", &Manager::GetCount)
      .Function(u"Create", &Manager::Create)
      .Function(u"CreateAndInit", &Manager::CreateAndInit)
      .Function(u"GetFunction", &Manager::GetFunction)
      .Function(u"GetRunFunction", &Manager::GetRunFunction)
      .Function(u"GetUndoFunction", &Manager::GetUndoFunction)
      .Function(u"RunFunction", &Manager::RunFunction)
      .Function(u"RunRunFunction", &Manager::RunRunFunction)
      .Function(u"RunUndoFunction", &Manager::RunUndoFunction)
      .Method(u"Update", &Manager::Update);

  // Stored as "create_modifier.base". As names are lower-cased on both sides, data may write them
  // in any case.
  TGameModifierManager::RegisterCreateFunction(u"Modifier.Base",
                                               [] { return std::make_shared<TGameModifierBase>(); });
  TGameModifierManager::RegisterCreateFunction(u"Modifier.GameConfig",
                                               [] { return std::make_shared<TGameModifier_GameConfig>(); });
  // Hands the reset over to the shared list of state resets, so callers there need not know this
  // module.
  RegisterStateReset(&TGameModifierManager::ResetForTests);
}
