// Game modifiers: small data-driven actions that change the game when they run and can take the
// change back when undone (a configuration factor, a channel's money or image, an audience, a news
// to trigger). A modifier is created by a registered name, configured by a TData record, optionally
// guarded by conditions and optionally delayed to a later world time. Objects keep their modifiers
// per trigger name in a TGameModifierGroup (the "effects" of programmes and news) and update them
// all at once when the trigger fires.
//
// The protocol (TGameModifierBase::Update): a delayed modifier before its time hands itself to the
// manager once and waits (0); otherwise it runs when it is not active and its conditions hold,
// waits (1) while they do not, stays active (1) while its conditions keep holding or expiration is
// disabled, and ends (0) when it has no conditions at all (one shot) or they stop holding: undone
// unless permanent, then expired. The manager's Update drives the delayed ones with the parameters
// they kept and drops them once expired.
//
// Names are registered in one case-insensitive registry: creators ("Modifier.Base"), custom run and
// undo functions that a plain modifier names under "customRunFuncKey" / "customUndoFuncKey", and
// free functions.
//
// Extending: a later subsystem adds a kind by deriving from TGameModifierBase (or TGameModifierChoice)
// and registering a creator under its name, e.g.
//
//   class TGameModifier_Money : public TGameModifierBase {
//     ZEVRA_TYPE(TGameModifier_Money, TGameModifierBase)
//     // Copy makes its new instance here; a kind with fields of its own also overrides Copy
//     // (the base's Copy, then its fields).
//     std::shared_ptr<TGameModifierBase> CreateNewInstance() const override {
//       return std::make_shared<TGameModifier_Money>();
//     }
//     std::shared_ptr<TGameModifierBase> Init(const std::shared_ptr<TData>& data,
//                                             const std::shared_ptr<TData>& extra) override {
//       if (!TGameModifierBase::Init(data, extra)) return nullptr;  // a refused child index
//       if (data) this->data = data->Copy();
//       return Self<TGameModifierBase>();
//     }
//     int32_t RunFunc(const std::shared_ptr<TData>& params) override;   // the change
//     int32_t UndoFunc(const std::shared_ptr<TData>& params) override;  // takes it back
//     String ToString() const override { return u"TGameModifier_Money (" + GetName() + ")"; }
//   };
//
//   void InitModulePlayerFinance() {
//     ZEVRA_INIT_ONCE();
//     InitModuleGameModifier();
//     RegisterType<TGameModifier_Money>()
//         .Method(u"CreateNewInstance", &TGameModifier_Money::CreateNewInstance)  // overrides share
//         .Method(u"Init", &TGameModifier_Money::Init)                            // the base's slots
//         .Method(u"RunFunc", &TGameModifier_Money::RunFunc)
//         .Method(u"UndoFunc", &TGameModifier_Money::UndoFunc)
//         .Method(u"ToString", &TGameModifier_Money::ToString);
//     TGameModifierManager::RegisterCreateFunction(
//         u"ModifyChannelMoney", [] { return std::make_shared<TGameModifier_Money>(); });
//   }
//
//   auto money = TGameModifierManager::CreateAndInit(u"ModifyChannelMoney", data, nullptr);
//   if (money) licence->effects->AddEntry(u"broadcastDone", money);
//
// Ownership: the run parameters ("source") that a modifier keeps while it waits or stays active
// may own the group that owns the modifier; docs/game.md ("Game modifiers") says who breaks it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Qelt/core/data.h"

class TGameModifierBase;

// A run, undo or free function: (modifier, params) -> result.
using TGameModifierFunction =
    std::function<int32_t(const std::shared_ptr<TGameModifierBase>&, const std::shared_ptr<TData>&)>;
// Makes a new, uninitialised modifier.
using TGameModifierCreator = std::function<std::shared_ptr<TGameModifierBase>()>;

class TGameModifierFunctionWrapper : public TObject {
  ZEVRA_TYPE(TGameModifierFunctionWrapper, TObject)

  TGameModifierFunction func;

  TGameModifierFunctionWrapper& Init(TGameModifierFunction function);
};

class TGameModifierCreatorFunctionWrapper : public TObject {
  ZEVRA_TYPE(TGameModifierCreatorFunctionWrapper, TObject)

  TGameModifierCreator func;

  TGameModifierCreatorFunctionWrapper& Init(TGameModifierCreator function);
};

// A condition a modifier needs to run and to stay active; the plain one holds while enabled.
class TGameModifierCondition : public TObject {
  ZEVRA_TYPE(TGameModifierCondition, TObject)

  int32_t enabled = 1;

  // A new condition of the same kind (the plain one copies enabled).
  virtual std::shared_ptr<TGameModifierCondition> Copy() const;
  // Takes over enabled (null changes nothing); returns the condition.
  virtual TGameModifierCondition& CopyBaseFrom(const std::shared_ptr<TGameModifierCondition>& source);
  virtual void Disable() { enabled = 0; }
  virtual bool IsFulfilled() const { return enabled == 1; }
};

// Holds while enabled and the world time lies within the bounds (both included, -1 = open).
class TGameModifierCondition_TimeLimit : public TGameModifierCondition {
  ZEVRA_TYPE(TGameModifierCondition_TimeLimit, TGameModifierCondition)

  int64_t timeBegin = -1;
  int64_t timeEnd = -1;
  // Kept with the condition and copied; nothing reads it.
  int32_t timeDuration = -1;

  std::shared_ptr<TGameModifierCondition> Copy() const override;
  bool IsFulfilled() const override;
  virtual void SetTimeEnd(int64_t time) { timeEnd = time; }
  virtual void SetTimeBegin(int64_t time) { timeBegin = time; }
  // The begin as the world clock's CalcTime_Auto computes it for the database's time arrays.
  virtual void SetTimeBegin_Auto(int32_t timeType, const std::vector<int32_t>& timeValues);
};

class TGameModifierBase : public TObject {
  ZEVRA_TYPE(TGameModifierBase, TObject)

  static constexpr int32_t FLAG_PERMANENT = 1;
  static constexpr int32_t FLAG_ACTIVATED = 2;
  static constexpr int32_t FLAG_EXPIRED = 4;
  static constexpr int32_t FLAG_EXPIRATION_DISABLED = 8;
  static constexpr int32_t FLAG_DELAYED_EXECUTION = 16;
  static constexpr int32_t FLAG_DELAY_MANAGED_BY_MANAGER = 32;

  // Configuration and working values: "_name", "delayExecutionUntilTime", "customRunFuncKey",
  // "customUndoFuncKey" and the keys of each kind. Null until GetData or SetData.
  std::shared_ptr<TData> data;
  // The parameters of the last Update that passed any, for a later run or undo from Update;
  // cleared when the modifier expires.
  std::shared_ptr<TData> passedParams;
  std::vector<std::shared_ptr<TGameModifierCondition>> conditions;
  // Bits of ZVRGameModifierBase.
  int32_t modifierTypes = 0;
  // Bits of the FLAG_ constants.
  int32_t _flags = 0;

  // A new, empty instance of the most derived kind; each kind returns its own.
  virtual std::shared_ptr<TGameModifierBase> CreateNewInstance() const;
  // The modifier itself, or null when extra holds a "childIndex" above 0 (a choice asking for a
  // child that this kind does not have). The base keeps nothing of data.
  virtual std::shared_ptr<TGameModifierBase> Init(const std::shared_ptr<TData>& data,
                                                  const std::shared_ptr<TData>& extra = nullptr);
  // CreateNewInstance filled by CopyBaseFrom.
  virtual std::shared_ptr<TGameModifierBase> Copy() const;
  // A copy of the data, the modifier types and copies of the conditions; never the flags or the
  // kept parameters. Returns the modifier.
  virtual TGameModifierBase& CopyBaseFrom(const TGameModifierBase& source);
  // True when any bit of flag is set.
  virtual bool HasFlag(int32_t flag) const { return (_flags & flag) != 0; }
  virtual void SetFlag(int32_t flag, bool enable);
  // By identity; -1 when absent.
  virtual int32_t GetConditionIndex(const std::shared_ptr<TGameModifierCondition>& condition) const;
  virtual bool HasCondition(const std::shared_ptr<TGameModifierCondition>& condition) const;
  // Appends unless present; 1 when added.
  virtual int32_t AddCondition(const std::shared_ptr<TGameModifierCondition>& condition);
  // Every non-null condition holds (true without any).
  virtual int32_t ConditionsFulfilled() const;
  // "_name" of the data, "default" without one.
  virtual String GetName() const;
  virtual TGameModifierBase& SetModifierType(int32_t modifierType, bool enable);
  // The bits of modifierType the modifier has.
  virtual int32_t HasModifierType(int32_t modifierType) const { return modifierTypes & modifierType; }
  virtual bool HasExpired() const { return HasFlag(FLAG_EXPIRED); }
  // A time above 0 delays the modifier until then; 0 or less removes the delay. Returns 1.
  virtual int32_t SetDelayedExecutionTime(int64_t time);
  virtual bool HasDelayedExecution() const { return HasFlag(FLAG_DELAYED_EXECUTION); }
  // The stored time while delayed, else the world time now in whole seconds.
  virtual int64_t GetDelayedExecutionTime() const;
  // Stores the record, carrying over a name other than "default".
  virtual void SetData(const std::shared_ptr<TData>& newData);
  // The data, made empty on first use.
  virtual std::shared_ptr<TData> GetData();
  // One step of the protocol above: 1 while waiting for conditions or staying active, 0 while
  // waiting for the delay time or after expiring.
  virtual int32_t Update(const std::shared_ptr<TData>& params);
  // Takes the change back through the custom undo function or UndoFunc, once activated (0 when
  // not); clears FLAG_ACTIVATED.
  virtual int32_t Undo(const std::shared_ptr<TData>& params);
  // Runs the custom run function or RunFunc unless already activated (then 0); sets
  // FLAG_ACTIVATED whatever the result.
  virtual int32_t Run(const std::shared_ptr<TData>& params);
  // The kind's own undo; the base's does nothing and returns 1.
  virtual int32_t UndoFunc(const std::shared_ptr<TData>& params);
  // The kind's own action; the base's writes itself, its data and the params to the console, 1.
  virtual int32_t RunFunc(const std::shared_ptr<TData>& params);
  // A hook for kinds that change a value handed to them (an audience) instead of running; the
  // protocol never calls it. 0 here.
  virtual int32_t ModifierFunc(const std::shared_ptr<TData>& params);
  // "TGameModifierBase (" + name + ")".
  String ToString() const override;
};

// Changes one float factor of the game configuration ("modifierKey") by "value", relatively
// ("relative": factor × (1 + value)) or absolutely (factor + value), and records the change under
// "value.change" (the factor before it under "value.backup"). Undo subtracts the recorded change
// from the factor as it is then.
class TGameModifier_GameConfig : public TGameModifierBase {
  ZEVRA_TYPE(TGameModifier_GameConfig, TGameModifierBase)

  std::shared_ptr<TGameModifierBase> CreateNewInstance() const override;
  // Keeps a copy of data.
  std::shared_ptr<TGameModifierBase> Init(const std::shared_ptr<TData>& data,
                                          const std::shared_ptr<TData>& extra = nullptr) override;
  String ToString() const override;
  // 0 without key or recorded change.
  int32_t UndoFunc(const std::shared_ptr<TData>& params) override;
  // 0 without key or with a value of 0.
  int32_t RunFunc(const std::shared_ptr<TData>& params) override;
};

// Runs one of its choices, drawn by weight ("or"), or all of them ("and"). A kind of choice
// overrides CreateNewChoiceInstance with the kind of its children, whose Init reads the numbered
// part of the data for each child index from 1 and returns null past the last.
class TGameModifierChoice : public TGameModifierBase {
  ZEVRA_TYPE(TGameModifierChoice, TGameModifierBase)

  static constexpr int32_t CHOOSETYPE_OR = 0;
  static constexpr int32_t CHOOSETYPE_AND = 1;
  // Loading stops after this many children: data whose children never end is cut, not followed.
  static constexpr int32_t MAX_CHOICES = 100;

  std::vector<std::shared_ptr<TGameModifierBase>> modifiers;
  // One weight per choice.
  std::vector<int32_t> modifiersProbability;
  // "0" or, "1" and.
  String chooseType = u"1";

  std::shared_ptr<TGameModifierBase> CreateNewInstance() const override;
  // The modifier of one choice; a plain TGameModifierBase here (which has no children).
  virtual std::shared_ptr<TGameModifierBase> CreateNewChoiceInstance() const;
  // "choose" = "or" (any case) draws, anything else runs all. Loads the choices unless extra asks
  // for a child index other than 0. Returns the choice; keeps no reference to data.
  std::shared_ptr<TGameModifierBase> Init(const std::shared_ptr<TData>& data,
                                          const std::shared_ptr<TData>& extra = nullptr) override;
  std::shared_ptr<TGameModifierBase> Copy() const override;
  // The base part, the choose type, the weights and copies of the choices. Returns the choice.
  virtual TGameModifierChoice& CopyFromChoice(const TGameModifierChoice& source);
  // Appends the children of child index 1, 2, ... with weight 1 until one gives null.
  virtual void LoadChoices(const std::shared_ptr<TData>& data);
  // Calls the RunFunc of the drawn choice or of every choice (their flags play no part); 0.
  int32_t RunFunc(const std::shared_ptr<TData>& params) override;
};

// The modifiers of an object per lower-cased trigger name.
class TGameModifierGroup : public TObject {
  ZEVRA_TYPE(TGameModifierGroup, TObject)

  // Trigger -> TList of modifiers; null until the first AddEntry.
  std::shared_ptr<TMap> entries;

  // The same modifiers under the same triggers, in lists of the new group's own.
  virtual std::shared_ptr<TGameModifierGroup> Copy() const;
  virtual std::shared_ptr<TList> GetList(StringView trigger) const;
  virtual int32_t RemoveList(StringView trigger);
  // Removes the triggers whose lists are empty; how many.
  virtual int32_t RemoveOrphans();
  virtual int32_t HasEntryWithModifierType(StringView trigger, int32_t modifierType) const;
  virtual int32_t HasEntry(StringView trigger, const std::shared_ptr<TGameModifierBase>& modifier) const;
  // 0 when the trigger already lists the modifier, else appends it: 1.
  virtual int32_t AddEntry(StringView trigger, const std::shared_ptr<TGameModifierBase>& modifier);
  // From the trigger's list (dropped when emptied), or with an empty trigger from every list and
  // then the orphans. 0.
  virtual int32_t RemoveEntry(StringView trigger, const std::shared_ptr<TGameModifierBase>& modifier);
  // Drops the expired modifiers of the trigger (all triggers when empty); emptied lists stay. 0.
  virtual int32_t RemoveExpiredEntries(StringView trigger);
  // Update or Run of each modifier of the trigger, over the list as it was when the call began;
  // the number of modifiers in it.
  virtual int32_t Update(StringView trigger, const std::shared_ptr<TData>& params);
  virtual int32_t Run(StringView trigger, const std::shared_ptr<TData>& params);
  // Every modifier of every trigger whose kept parameters name source as "source" forgets them,
  // for the code that drops source for good (see Ownership above): they would keep source, and
  // with it this group, alive in a cycle. A modifier that still runs later runs without them.
  void ForgetSource(const TObject* source);
};

class TGameModifierManager : public TObject {
  ZEVRA_TYPE(TGameModifierManager, TObject)

  // The modifiers Update drives: those waiting for their delay time.
  std::shared_ptr<TList> modifiers = std::make_shared<TList>();

  static std::shared_ptr<TGameModifierManager> GetInstance();

  virtual void Initialize() { modifiers->Clear(); }
  // 1 when added, 0 when already held (or null).
  virtual int32_t Add(const std::shared_ptr<TGameModifierBase>& modifier);
  virtual int32_t ContainsModifier(const std::shared_ptr<TGameModifierBase>& modifier) const;
  virtual int32_t Remove(const std::shared_ptr<TGameModifierBase>& modifier);
  virtual int32_t GetCount() const { return modifiers->Count(); }

  // The registry; names in any case. Registering a name again replaces its function.
  static void RegisterCreateFunction(StringView name, TGameModifierCreator creator);
  // A new, uninitialised modifier of the registered kind; null for an unknown name.
  static std::shared_ptr<TGameModifierBase> Create(StringView name);
  // Create, then the new modifier's Init (which may refuse: null).
  static std::shared_ptr<TGameModifierBase> CreateAndInit(StringView name, const std::shared_ptr<TData>& data,
                                                          const std::shared_ptr<TData>& extra = nullptr);
  static void RegisterFunction(StringView name, TGameModifierFunction func);
  static void RegisterRunFunction(StringView name, TGameModifierFunction func);
  static void RegisterUndoFunction(StringView name, TGameModifierFunction func);
  static std::shared_ptr<TGameModifierFunctionWrapper> GetFunction(StringView name);
  static std::shared_ptr<TGameModifierFunctionWrapper> GetRunFunction(StringView name);
  static std::shared_ptr<TGameModifierFunctionWrapper> GetUndoFunction(StringView name);
  // The function's result; 0 when nothing is registered under the name.
  static int32_t RunFunction(StringView name, const std::shared_ptr<TGameModifierBase>& modifier,
                             const std::shared_ptr<TData>& params);
  static int32_t RunRunFunction(StringView name, const std::shared_ptr<TGameModifierBase>& modifier,
                                const std::shared_ptr<TData>& params);
  static int32_t RunUndoFunction(StringView name, const std::shared_ptr<TGameModifierBase>& modifier,
                                 const std::shared_ptr<TData>& params);

  // Updates each held modifier without parameters (those added meanwhile wait for the next call),
  // then drops the expired ones.
  virtual void Update();

  // A new manager, and the registry back to what the modules registered while they initialised
  // (names added later, by tests, are dropped); registered with the shared test reset.
  static void ResetForTests();
};

TGameModifierManager& GetGameModifierManager();

void InitModuleGameModifier();
