// Achievements: goals each of the four players can reach during a game. An achievement lists the
// GUIDs of its tasks, which watch the game and decide per player whether they are fulfilled, and of
// its rewards, which a player gets once the achievement is completed. All three are game objects
// kept in the one TAchievementCollection (GetAchievementCollection()) by GUID; the achievement
// resolves its GUIDs there on first use and keeps the resolved lists until they change.
//
// Per element and player the state runs from STATE_UNKNOWN to STATE_COMPLETED or STATE_FAILED, kept
// in a TAchievementStateSet with the world time it was set: a state set at a later time than asked
// is not visible yet. The collection's Update(time) updates every achievement: its tasks first
// (each announces a player's change of state once, "AchievementTask.OnComplete"/"OnFail"), then a
// player whose tasks are all completed completes the achievement ("Achievement.OnComplete", then
// the rewards); a player whose tasks all failed fails it when the achievement can fail.
//
// Kinds are made by name from the game database: each kind registers a prototype under its
// case-insensitive type name in its module's initialisation, and CreateElement makes a new element
// through the prototype and initialises it from the element's TData (a kind refusing the data
// gives null). achievementkinds.h holds the kinds and shows the use.
//
// Extending: a task kind derives from TAchievementTask, overrides CreateNewInstance and Init (the
// base's Init gives null, so only kinds produce elements) and sets players completed with
// SetCompleted(playerID, time); a kind that watches events overrides RegisterEventListeners (the
// base's step first, then registerListenerMethod on itself, its link appended to eventListeners)
// and calls it in CreateNewInstance. A method listener holds its task weakly, so a task that is
// dropped leaves the bus by itself; removing a task from the collection unregisters its links.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Qelt/core/data.h"
#include "Qelt/core/eventmanager.h"
#include "Qelt/core/localization.h"
#include "game/base/gamemodifier.h"
#include "game/base/gameobject.h"

class TAchievementTask;
class TAchievementReward;

// The states of one element: entry 0 for all players together, entries 1 to 4 for the players with
// those ids. Indexes above 4 are ignored (reads give 0); negative ones count as 0.
class TAchievementStateSet : public TObject {
  ZEVRA_TYPE(TAchievementStateSet, TObject)

  static constexpr int32_t STATE_UNKNOWN = 0;
  static constexpr int32_t STATE_COMPLETED = 1;
  static constexpr int32_t STATE_FAILED = 2;
  static constexpr int32_t ENTRIES = 5;

  std::array<int32_t, ENTRIES> state{};
  // The world time each state was set; -1: never.
  std::array<int64_t, ENTRIES> stateTime{-1, -1, -1, -1, -1};
  // The change the last Update saw: 0 none, 1 completed, 2 failed.
  std::array<int32_t, ENTRIES> stateChanged{};

  // Every entry as new. Returns the set.
  virtual TAchievementStateSet& Initialize();
  virtual std::array<int32_t, ENTRIES> GetStates() const { return state; }
  // Index 0 sets every player's entry and its own.
  virtual void SetState(int32_t index, int64_t time, bool completed);
  // The state when it was set at or before time, else STATE_UNKNOWN. Entry 0 is first recomputed
  // from the players': completed or failed when all four agree, otherwise unknown.
  virtual int32_t GetState(int32_t index, int64_t time);
  virtual int32_t GetStateChanged(int32_t index) const;
  virtual void ResetStateChanged();
  // A time of 0 asks for now (the world time in whole seconds).
  virtual int32_t IsCompleted(int32_t index, int64_t time);
  virtual int32_t IsFailed(int32_t index, int64_t time);
  virtual bool IsStateChanged(int32_t index) const { return GetStateChanged(index) != 0; }
  // Marks each player (and entry 0) completed or failed at time when it was not marked so.
  virtual void Update(int64_t time);
};

// The base of achievements, tasks and rewards.
class TAchievementBaseType : public TGameObject {
  ZEVRA_TYPE(TAchievementBaseType, TGameObject)

  std::shared_ptr<TLocalizedString> title;
  std::shared_ptr<TLocalizedString> text;
  // The bits mean what each subclass says.
  int32_t flags = 0;

  // "achievementbasetype-" + id.
  String GenerateGUID() const override;
  // A new element of the kind, made through a registered prototype; null here.
  virtual std::shared_ptr<TAchievementBaseType> CreateNewInstance() const { return nullptr; }
  // Reads the kind's parameters; the element, or null when the kind refuses the data. Null here.
  virtual std::shared_ptr<TAchievementBaseType> Init(const ObjectPtr& data);
  // Back to the state after creation (every player unknown, rewards not given).
  virtual void Reset() = 0;
  // After a saved game was loaded: registers again what is not saved.
  virtual void onLoad() {}
  // The text in the current language (with the fallback); "" without one.
  virtual String GetTitle() const;
  virtual TAchievementBaseType& SetTitle(const std::shared_ptr<TLocalizedString>& value);
  virtual String GetText() const;
  virtual TAchievementBaseType& SetText(const std::shared_ptr<TLocalizedString>& value);
  // The bits of flags that flag shares.
  virtual int32_t HasFlag(int32_t flag) const { return flags & flag; }
  virtual void SetFlag(int32_t flag, bool enable);
};

class TAchievement : public TAchievementBaseType {
  ZEVRA_TYPE(TAchievement, TAchievementBaseType)

  static constexpr int32_t FLAG_CANFAIL = 1;
  static constexpr int32_t FLAG_EXCLUSIVEWINNER = 2;

  TAchievement() { flags = FLAG_CANFAIL; }

  std::vector<String> rewardGUIDs;
  std::vector<String> taskGUIDs;
  int32_t index = 0;
  int32_t group = 0;
  // A ZVRAchievementCategory value.
  int32_t category = 0;
  std::shared_ptr<TAchievementStateSet> stateSet = std::make_shared<TAchievementStateSet>();
  String spriteFinished;
  String spriteUnfinished;
  // The resolved GUID lists (not saved): made on first use, emptied by every change of the GUIDs.
  mutable std::vector<std::shared_ptr<TAchievementReward>> _rewards;
  mutable std::vector<std::shared_ptr<TAchievementTask>> _tasks;

  // "gameachievement-" + id.
  String GenerateGUID() const override;
  std::shared_ptr<TAchievementBaseType> CreateNewInstance() const override;
  // The achievement itself: the database sets its fields.
  std::shared_ptr<TAchievementBaseType> Init(const ObjectPtr& data) override;
  void Reset() override;
  // "Achievement \"title\" [GUID]" and its tasks' texts, for diagnostics.
  String ToString() const override;
  // The own text; without one the titles of the tasks joined by " / ".
  String GetText() const override;

  // The resolved list: the collection's elements of the listed GUIDs in their order, GUIDs it does
  // not hold skipped.
  virtual std::vector<std::shared_ptr<TAchievementReward>> GetRewards() const;
  // Appends a GUID that is neither empty nor listed. Returns the achievement.
  virtual TAchievement& AddReward(StringView guid);
  // The element of the resolved list at the GUID's position (a non-empty guid) or at index; null
  // outside the list.
  virtual std::shared_ptr<TAchievementReward> GetReward(StringView guid, int32_t index = 0) const;
  // The position of the reward's GUID (or of guid when no reward is given) in rewardGUIDs; -1.
  virtual int32_t GetRewardIndex(const std::shared_ptr<TAchievementReward>& reward, StringView guid) const;
  virtual bool HasReward(const std::shared_ptr<TAchievementReward>& reward, StringView guid) const;
  // Removes the GUID at its position (nothing when absent). Returns the achievement.
  virtual TAchievement& RemoveReward(const std::shared_ptr<TAchievementReward>& reward, StringView guid);
  virtual std::vector<std::shared_ptr<TAchievementTask>> GetTasks() const;
  virtual TAchievement& AddTask(StringView guid);
  virtual std::shared_ptr<TAchievementTask> GetTask(StringView guid, int32_t index = 0) const;
  virtual int32_t GetTaskIndex(const std::shared_ptr<TAchievementTask>& task, StringView guid) const;
  virtual bool HasTask(const std::shared_ptr<TAchievementTask>& task, StringView guid) const;
  virtual TAchievement& RemoveTask(const std::shared_ptr<TAchievementTask>& task, StringView guid);

  virtual void GiveRewards(int32_t playerID, int64_t time);
  virtual int32_t IsCompleted(int32_t playerID, int64_t time) const;
  // Never while the achievement cannot fail.
  virtual int32_t IsFailed(int32_t playerID, int64_t time) const;
  virtual bool IsExclusive() const { return HasFlag(FLAG_EXCLUSIVEWINNER) != 0; }
  virtual bool CanFail() const { return HasFlag(FLAG_CANFAIL) != 0; }
  // Raise "Achievement.OnComplete" / "Achievement.OnFail" (data "playerID", "time").
  virtual void OnComplete(int32_t playerID, int64_t time);
  virtual void OnFail(int32_t playerID, int64_t time);
  // Sets the state, raises the event and (completed only) gives the rewards: 1. Unless forced,
  // nothing happens (0) when the player already has that state at time.
  virtual int32_t SetCompleted(int32_t playerID, int64_t time, bool force = false);
  virtual int32_t SetFailed(int32_t playerID, int64_t time, bool force = false);
  // Updates the tasks, then completes (or fails) each player whose tasks all are (a task GUID that
  // does not resolve keeps the achievement from completing).
  virtual void Update(int64_t time);

  // Orderings for list sorting: -1, 0 or 1; ties and nulls fall to the next ordering named.
  // By GUID (a null second object sorts first, then a null first object).
  static int32_t SortByGUID(const Value& a, const Value& b);
  static int32_t SortByIndex(const Value& a, const Value& b);     // ties: GUID
  static int32_t SortByName(const Value& a, const Value& b);      // lower-cased title; ties: index
  static int32_t SortByGroup(const Value& a, const Value& b);     // ties: index
  static int32_t SortByCategory(const Value& a, const Value& b);  // ties: group
};

class TAchievementTask : public TAchievementBaseType {
  ZEVRA_TYPE(TAchievementTask, TAchievementBaseType)

  std::shared_ptr<TAchievementStateSet> stateSet = std::make_shared<TAchievementStateSet>();
  int64_t timeCreated = -1;
  // A duration in world seconds; 0 or less: no limit.
  int64_t timeLimit = -1;
  // The links of the listeners the task registered (not saved).
  std::vector<TEventListenerLinkPtr> eventListeners;

  std::shared_ptr<TAchievementBaseType> CreateNewInstance() const override;
  // Null: only kinds produce tasks.
  std::shared_ptr<TAchievementBaseType> Init(const ObjectPtr& data) override;
  void Reset() override;
  // RegisterEventListeners.
  void onLoad() override;
  // "Task (GUID)" and a line with each entry's completed state now.
  String ToString() const override;

  // Removes the listeners of eventListeners from the bus: 1. Kinds add their own after this step.
  virtual int32_t RegisterEventListeners();
  // Unregisters every listener the task holds; the collection calls it when it removes the task.
  virtual void RemoveEventListeners();
  virtual bool HasTimeLimit() const { return timeLimit > 0; }
  virtual bool IsWithinTimeLimit(int64_t time) const;
  virtual TAchievementTask& SetCompleted(int32_t playerID, int64_t time);
  virtual TAchievementTask& SetFailed(int32_t playerID, int64_t time);
  virtual int32_t IsCompleted(int32_t playerID, int64_t time) const;
  virtual int32_t IsFailed(int32_t playerID, int64_t time) const;
  virtual bool isStateChanged(int32_t playerID) const;
  // Raise "AchievementTask.OnComplete" / "OnFail" (data "playerID", "time") and write a console line.
  virtual void OnComplete(int32_t playerID, int64_t time);
  virtual void OnFail(int32_t playerID, int64_t time);
  // Marks the players' states at time and announces each change since the previous Update once.
  virtual void Update(int64_t time);
};

class TAchievementReward : public TAchievementBaseType {
  ZEVRA_TYPE(TAchievementReward, TAchievementBaseType)

  static constexpr int32_t FLAG_ONETIMEREWARD = 1;

  // Run when the reward is given; a modifier that is already activated does not run again.
  std::shared_ptr<TGameModifierBase> gameModifier;
  // Per player (index id - 1) the time the reward was given; -1: not given.
  std::array<int64_t, 4> rewardGiven{-1, -1, -1, -1};

  std::shared_ptr<TAchievementBaseType> CreateNewInstance() const override;
  // Null: only kinds produce rewards.
  std::shared_ptr<TAchievementBaseType> Init(const ObjectPtr& data) override;
  void Reset() override;

  // Gives the reward to a player 1 to 4 ("AchievementReward.OnBeginGiveToPlayer", the modifier, the
  // kind's own giving, "AchievementReward.OnGiveToPlayer"): 1. A one-time reward given before: 0.
  virtual int32_t GiveToPlayer(int32_t playerID, int64_t time);
  // The parameters the modifier runs with; null here.
  virtual std::shared_ptr<TData> GetGameModifierParams(int32_t playerID);
  // The kind's own giving; nothing (0) here.
  virtual int32_t CustomGiveToPlayer(int32_t playerID);
  // GiveToPlayer of the data's "playerID" at time 0.
  virtual int32_t OnReward(const std::shared_ptr<TData>& data);
};

class TAchievementCollection : public TObject {
  ZEVRA_TYPE(TAchievementCollection, TObject)

  // The first collection registers the "SaveGame.OnLoad" listener.
  TAchievementCollection();

  std::shared_ptr<TGameObjectCollection> achievements = std::make_shared<TGameObjectCollection>();
  std::shared_ptr<TGameObjectCollection> tasks = std::make_shared<TGameObjectCollection>();
  std::shared_ptr<TGameObjectCollection> rewards = std::make_shared<TGameObjectCollection>();

  static std::shared_ptr<TAchievementCollection> GetInstance();

  // Empties the three collections (the tasks' listeners unregistered). Returns the collection.
  virtual TAchievementCollection& Initialize();
  // By exact GUID; null when absent or of another kind.
  virtual std::shared_ptr<TAchievement> GetAchievement(StringView guid) const;
  // 1 when the object is of the kind and was added.
  virtual int32_t AddAchievement(const ObjectPtr& object);
  virtual int32_t RemoveAchievement(const ObjectPtr& object);
  virtual int32_t RemoveAchievementByGuid(StringView guid);
  virtual std::shared_ptr<TAchievementTask> GetTask(StringView guid) const;
  virtual int32_t AddTask(const ObjectPtr& object);
  // A removed task's listeners are unregistered.
  virtual int32_t RemoveTask(const ObjectPtr& object);
  virtual int32_t RemoveTaskByGuid(StringView guid);
  virtual std::shared_ptr<TAchievementReward> GetReward(StringView guid) const;
  virtual int32_t AddReward(const ObjectPtr& object);
  virtual int32_t RemoveReward(const ObjectPtr& object);
  virtual int32_t RemoveRewardByGuid(StringView guid);

  // The kinds' registry: the prototype under the lower-cased type name, replacing an earlier one.
  static void RegisterElement(StringView typeName, const std::shared_ptr<TAchievementBaseType>& prototype);
  // A new element of the registered kind initialised from data; null for an unknown name or data
  // the kind refuses.
  static std::shared_ptr<TAchievementBaseType> CreateElement(StringView typeName,
                                                             const std::shared_ptr<TData>& data);
  // Whether a kind is registered under the type name (any case).
  static bool HasElement(StringView typeName);
  // CreateElement's result when it is a task (a reward), else null.
  static std::shared_ptr<TAchievementTask> CreateTask(StringView typeName,
                                                      const std::shared_ptr<TData>& data);
  static std::shared_ptr<TAchievementReward> CreateReward(StringView typeName,
                                                          const std::shared_ptr<TData>& data);

  // Reset of every achievement, task and reward.
  virtual void Reset();
  // Update(time) of every achievement.
  virtual void Update(int64_t time);
  // The listener of "SaveGame.OnLoad": onLoad of every element, so that the tasks listen again.
  static int onSaveGameLoad(TEventBase& event);
};

TAchievementCollection& GetAchievementCollection();

void InitModuleAchievement();
