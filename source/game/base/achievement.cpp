/*
 * Tracks achievements, the tasks they need and the rewards they pay, for four players.
 * TAchievementCollection::Update drives the achievements; each updates the tasks its taskGUIDs
 * name, counts the results per player and, when all tasks are completed, records the state,
 * announces it and gives the rewards. Achievements refer to tasks and rewards by GUID and cache
 * the objects they resolve through the collection. Achievements and tasks keep their results in a
 * TAchievementStateSet, where index 0 addresses all players and a state counts only from the time
 * it was set. New elements come from prototypes registered by type name.
 */
#include "game/base/achievement.h"

#include <algorithm>

#include "Qelt/core/logger.h"
#include "Qelt/platform/console.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/baseevents.h"
#include "game/base/gameconstants.h"
#include "game/base/listenerlinks.h"
#include "game/base/moduleregistry.h"
#include "game/base/worldtime.h"

namespace {

constexpr int32_t kPlayers = 4;

// The entry of a state-set index: negative counts as 0, above 4 has none (-1).
int32_t EntryOf(int32_t index) {
  if (index >= TAchievementStateSet::ENTRIES) return -1;
  return std::max(index, 0);
}

// The GUID a const text shows: the one GetGUID would make when none is set yet.
String GuidText(const TGameObject& object) {
  return object.GUID.empty() ? object.GenerateGUID() : object.GUID;
}

int64_t WorldSecondsNow() { return TruncToLong(GetWorldTime().GetTimeGone()); }

// The kinds' prototypes by lower-cased type name.
ModuleRegistry<std::shared_ptr<TAchievementBaseType>>& Prototypes() {
  // A function-local static is built on first use, so prototypes can be registered whatever the
  // order of static initialisation.
  static ModuleRegistry<std::shared_ptr<TAchievementBaseType>> registry;
  return registry;
}

// Sends one event named trigger, with playerID and time as its data and the element as its sender.
// The time travels as a double, which holds whole numbers exactly up to 2^53.
void Announce(StringView trigger, const ObjectPtr& sender, int32_t playerID, int64_t time) {
  auto data = TData::Create();
  data->AddNumber(Value(u"playerID"), playerID);
  data->AddNumber(Value(u"time"), static_cast<double>(time));
  TEventSimple::Create(trigger, data, Value(sender))->Trigger();
}

// Looks up each non-empty GUID in the collection, in order, skipping those it does not hold.
template <class Element>
std::vector<std::shared_ptr<Element>> Resolve(
    const std::vector<String>& guids,
    std::shared_ptr<Element> (TAchievementCollection::*get)(StringView) const) {
  // The result can be shorter than guids, which is why TAchievement::Update counts against the
  // GUID list and not against the tasks found.
  std::vector<std::shared_ptr<Element>> resolved;
  const TAchievementCollection& collection = GetAchievementCollection();
  for (const String& guid : guids) {
    if (guid.empty()) continue;
    if (auto element = (collection.*get)(guid)) resolved.push_back(std::move(element));
  }
  return resolved;
}

// Linear search; the first match counts, and -1 means the guid is not listed. AddReward and
// AddTask use it to keep duplicates out of their lists.
int32_t IndexOf(const std::vector<String>& guids, StringView guid) {
  const auto found = std::find(guids.begin(), guids.end(), guid);
  return found == guids.end() ? -1 : static_cast<int32_t>(found - guids.begin());
}

// The GUID an element-or-GUID argument names.
String GuidOf(const std::shared_ptr<TAchievementBaseType>& element, StringView guid) {
  // When both are given the element wins and guid is ignored.
  return element ? element->GetGUID() : String(guid);
}

// Range check and fetch in one: a negative index, such as the -1 of IndexOf, or one past the end
// gives null.
template <class Element>
std::shared_ptr<Element> ElementAt(const std::vector<std::shared_ptr<Element>>& list, int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(list.size())) return nullptr;
  return list[static_cast<std::size_t>(index)];
}

// Reduces a text comparison to -1, 0 or 1, the range the sort functions return.
int32_t Sign(int64_t value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

std::shared_ptr<TAchievement> AchievementOf(const Value& value) { return value.As<TAchievement>(); }

// Orders two achievements by a number; ties and nulls by the next ordering.
template <class Number>
int32_t SortByNumber(const Value& a, const Value& b, Number TAchievement::*number,
                     int32_t (*next)(const Value&, const Value&)) {
  const auto first = AchievementOf(a);
  const auto second = AchievementOf(b);
  if (!first || !second || (*first).*number == (*second).*number) return next(a, b);
  // Comparing with < avoids the overflow a subtraction could have: 3 against 7 gives -1 and 7
  // against 3 gives 1, while 7 against 7 has already gone to next.
  return (*first).*number < (*second).*number ? -1 : 1;
}

// The collections store game objects of any kind, so the cast gives null for one that is no
// Element.
template <class Element>
std::shared_ptr<Element> FromCollection(const TGameObjectCollection& collection, StringView guid) {
  return std::dynamic_pointer_cast<Element>(collection.GetByGUID(guid));
}

// Null or an object of another kind never reaches the collection; the result is 1 only when Add
// accepted the element.
template <class Element>
int32_t AddTo(TGameObjectCollection& collection, const ObjectPtr& object) {
  auto element = std::dynamic_pointer_cast<Element>(object);
  return element && collection.Add(element) ? 1 : 0;
}

// Does nothing for null or for an object that is no task, so callers can pass a lookup result
// unchecked.
void DropListenersOf(const std::shared_ptr<TGameObject>& object) {
  if (auto task = std::dynamic_pointer_cast<TAchievementTask>(object)) task->RemoveEventListeners();
}

// The elements of the collection as they are now, so that a walk over them may change it.
std::vector<std::shared_ptr<TAchievementBaseType>> ElementsOf(const TGameObjectCollection& collection) {
  std::vector<std::shared_ptr<TAchievementBaseType>> elements;
  for (const auto& [key, value] : *collection.entries) {
    if (auto element = value.As<TAchievementBaseType>()) elements.push_back(std::move(element));
  }
  return elements;
}

// Walks the snapshot from ElementsOf, whose shared pointers keep each element alive until the walk
// ends, even if f takes it out of the collection.
template <class F>
void ForEachIn(const TGameObjectCollection& collection, F f) {
  for (const auto& element : ElementsOf(collection)) f(*element);
}

}  // namespace

// State set ----------------------------------------------------------------------------------------

TAchievementStateSet& TAchievementStateSet::Initialize() {
  // A time of -1 means never set: GetState reads such an entry as unknown, whatever its state
  // says.
  state.fill(STATE_UNKNOWN);
  stateTime.fill(-1);
  stateChanged.fill(0);
  return *this;
}

// Index 0 or below writes the entries of all players and entry 0 together; 1 to 4 writes that
// player alone, and a higher index is ignored. An earlier state and its time are overwritten. The
// change marks stay as they are until Update looks at the new states.
void TAchievementStateSet::SetState(int32_t index, int64_t time, bool completed) {
  const int32_t entry = EntryOf(index);
  if (entry < 0) return;
  const int32_t newState = completed ? STATE_COMPLETED : STATE_FAILED;
  if (entry == 0) {
    state.fill(newState);
    stateTime.fill(time);
    return;
  }
  state[entry] = newState;
  stateTime[entry] = time;
}

// Tells the state of an entry as seen at time. For entry 0 the four players' states are first read
// through this same method and folded into state[0], which is why the query is not const.
int32_t TAchievementStateSet::GetState(int32_t index, int64_t time) {
  const int32_t entry = EntryOf(index);
  if (entry < 0) return STATE_UNKNOWN;
  if (entry == 0) {
    int32_t combined = 0;
    for (int32_t player = 1; player <= kPlayers; ++player) {
      const int32_t playerState = GetState(player, time);
      if (playerState == STATE_UNKNOWN) {
        // One player without a state at that time is enough to leave the combination unknown.
        combined = STATE_UNKNOWN;
        break;
      }
      combined |= playerState;
    }
    // Only a combination equal to one of the two states counts: four completed players make
    // state[0] completed, four failed ones make it failed.
    state[0] = combined == STATE_COMPLETED || combined == STATE_FAILED ? combined : STATE_UNKNOWN;
  }
  // A state holds from the second it was set: set at 500, it reads as unknown when asked for 499
  // and as set when asked for 500.
  const int64_t setAt = stateTime[entry];
  return setAt >= 0 && setAt <= time ? state[entry] : STATE_UNKNOWN;
}

int32_t TAchievementStateSet::GetStateChanged(int32_t index) const {
  const int32_t entry = EntryOf(index);
  return entry < 0 ? 0 : stateChanged[entry];
}

void TAchievementStateSet::ResetStateChanged() { stateChanged.fill(0); }

// A time of 0 stands for now, so callers without a time at hand can pass 0. IsFailed treats it the
// same way.
int32_t TAchievementStateSet::IsCompleted(int32_t index, int64_t time) {
  if (time == 0) time = WorldSecondsNow();
  return GetState(index, time) == STATE_COMPLETED ? 1 : 0;
}

int32_t TAchievementStateSet::IsFailed(int32_t index, int64_t time) {
  if (time == 0) time = WorldSecondsNow();
  return GetState(index, time) == STATE_FAILED ? 1 : 0;
}

// Marks each player with 1 for completed or 2 for failed, and entry 0 with the last mark made. A
// player whose mark already fits is skipped, and a mark is not cleared when its state turns
// unknown, so TAchievementTask::Update calls ResetStateChanged first.
void TAchievementStateSet::Update(int64_t time) {
  for (int32_t player = 1; player <= kPlayers; ++player) {
    if (stateChanged[player] != 1 && IsCompleted(player, time)) stateChanged[player] = stateChanged[0] = 1;
    if (stateChanged[player] != 2 && IsFailed(player, time)) stateChanged[player] = stateChanged[0] = 2;
  }
}

// Base type ----------------------------------------------------------------------------------------

String TAchievementBaseType::GenerateGUID() const { return u"achievementbasetype-" + IntToText(id); }

// CreateElement returns what Init returns, so a kind that leaves this version in place cannot be
// made from its type name. TAchievement returns itself instead.
std::shared_ptr<TAchievementBaseType> TAchievementBaseType::Init(const ObjectPtr&) { return nullptr; }

String TAchievementBaseType::GetTitle() const { return title ? title->Get() : String(); }

TAchievementBaseType& TAchievementBaseType::SetTitle(const std::shared_ptr<TLocalizedString>& value) {
  title = value;
  return *this;
}

String TAchievementBaseType::GetText() const { return text ? text->Get() : String(); }

TAchievementBaseType& TAchievementBaseType::SetText(const std::shared_ptr<TLocalizedString>& value) {
  text = value;
  return *this;
}

// Changes only the bits in flag and leaves the others: clearing 4 in flags 5 leaves 1.
void TAchievementBaseType::SetFlag(int32_t flag, bool enable) {
  flags = enable ? flags | flag : flags & ~flag;
}

// Achievement --------------------------------------------------------------------------------------

String TAchievement::GenerateGUID() const { return u"gameachievement-" + IntToText(id); }

std::shared_ptr<TAchievementBaseType> TAchievement::CreateNewInstance() const {
  return std::make_shared<TAchievement>();
}

std::shared_ptr<TAchievementBaseType> TAchievement::Init(const ObjectPtr&) {
  return Self<TAchievementBaseType>();
}

// Clears the players' states only; the task and reward lists and their caches stay.
void TAchievement::Reset() { stateSet->Initialize(); }

String TAchievement::ToString() const {
  String result = u"Achievement \"" + GetTitle() + u"\" [" + GuidText(*this) + u"]\n";
  if (taskGUIDs.empty()) return result + u"  Tasks:\n    -/-\n";
  result += u"  Tasks (" + IntToText(static_cast<int64_t>(taskGUIDs.size())) + u"):\n";
  for (const auto& task : GetTasks()) {
    // Trimming drops the newline that ends the task's text, which would otherwise add a blank line
    // to the list.
    const String lines = task ? TrimText(task->ToString()) : String(u"undefined");
    std::size_t start = 0;
    // Indents the text line by line. At the last line find gives npos, which min caps to the size,
    // so start becomes size + 1 and ends the loop: for a text of two one-letter lines (size 3)
    // start runs 0, 2, 4.
    while (start <= lines.size()) {
      const std::size_t end = std::min(lines.find(u'\n', start), lines.size());
      result += u"    " + lines.substr(start, end - start) + u"\n";
      start = end + 1;
    }
  }
  return result;
}

// Falls back to the titles of the tasks when the achievement has no text of its own, for example
// "First / Second" for two tasks.
String TAchievement::GetText() const {
  const String own = TAchievementBaseType::GetText();
  if (!own.empty()) return own;
  String titles;
  const auto tasks = GetTasks();
  for (std::size_t i = 0; i < tasks.size(); ++i) titles += (i > 0 ? u" / " : u"") + tasks[i]->GetTitle();
  return titles;
}

// Looks the rewards up on the first call and then returns the cached list, so whatever changes
// rewardGUIDs must clear _rewards. When nothing could be resolved the cache stays empty and the
// next call tries again.
std::vector<std::shared_ptr<TAchievementReward>> TAchievement::GetRewards() const {
  if (_rewards.empty() && !rewardGUIDs.empty())
    _rewards = Resolve(rewardGUIDs, &TAchievementCollection::GetReward);
  return _rewards;
}

// Ignores an empty GUID and one already listed. The reward need not be in the collection yet, as
// the lookup waits for GetRewards.
TAchievement& TAchievement::AddReward(StringView guid) {
  if (guid.empty() || IndexOf(rewardGUIDs, guid) >= 0) return *this;
  rewardGUIDs.emplace_back(guid);
  _rewards.clear();
  return *this;
}

std::shared_ptr<TAchievementReward> TAchievement::GetReward(StringView guid, int32_t index) const {
  if (!guid.empty()) index = IndexOf(rewardGUIDs, guid);
  return ElementAt(GetRewards(), index);
}

int32_t TAchievement::GetRewardIndex(const std::shared_ptr<TAchievementReward>& reward,
                                     StringView guid) const {
  return IndexOf(rewardGUIDs, GuidOf(reward, guid));
}

bool TAchievement::HasReward(const std::shared_ptr<TAchievementReward>& reward, StringView guid) const {
  return GetRewardIndex(reward, guid) >= 0;
}

// Takes the entry off this achievement's list only; the reward itself stays in the collection. An
// unlisted one changes nothing but the cache, which the next GetRewards fills again.
TAchievement& TAchievement::RemoveReward(const std::shared_ptr<TAchievementReward>& reward, StringView guid) {
  const int32_t position = GetRewardIndex(reward, guid);
  if (position >= 0) rewardGUIDs.erase(rewardGUIDs.begin() + position);
  _rewards.clear();
  return *this;
}

// Caches in the same way as GetRewards: changes to taskGUIDs must clear _tasks.
std::vector<std::shared_ptr<TAchievementTask>> TAchievement::GetTasks() const {
  if (_tasks.empty() && !taskGUIDs.empty()) _tasks = Resolve(taskGUIDs, &TAchievementCollection::GetTask);
  return _tasks;
}

TAchievement& TAchievement::AddTask(StringView guid) {
  if (guid.empty() || IndexOf(taskGUIDs, guid) >= 0) return *this;
  taskGUIDs.emplace_back(guid);
  _tasks.clear();
  return *this;
}

std::shared_ptr<TAchievementTask> TAchievement::GetTask(StringView guid, int32_t index) const {
  if (!guid.empty()) index = IndexOf(taskGUIDs, guid);
  return ElementAt(GetTasks(), index);
}

int32_t TAchievement::GetTaskIndex(const std::shared_ptr<TAchievementTask>& task, StringView guid) const {
  return IndexOf(taskGUIDs, GuidOf(task, guid));
}

bool TAchievement::HasTask(const std::shared_ptr<TAchievementTask>& task, StringView guid) const {
  return GetTaskIndex(task, guid) >= 0;
}

TAchievement& TAchievement::RemoveTask(const std::shared_ptr<TAchievementTask>& task, StringView guid) {
  const int32_t position = GetTaskIndex(task, guid);
  if (position >= 0) taskGUIDs.erase(taskGUIDs.begin() + position);
  _tasks.clear();
  return *this;
}

// Each reward decides for itself whether the player gets it, so a one-time reward already given is
// passed over without stopping the others.
void TAchievement::GiveRewards(int32_t playerID, int64_t time) {
  for (const auto& reward : GetRewards()) {
    if (reward) reward->GiveToPlayer(playerID, time);
  }
}

int32_t TAchievement::IsCompleted(int32_t playerID, int64_t time) const {
  return stateSet->IsCompleted(playerID, time);
}

// When CanFail says no, a failure recorded in stateSet is reported as not failed.
int32_t TAchievement::IsFailed(int32_t playerID, int64_t time) const {
  return CanFail() ? stateSet->IsFailed(playerID, time) : 0;
}

void TAchievement::OnComplete(int32_t playerID, int64_t time) {
  Announce(AchievementEvent::kOnComplete, Self(), playerID, time);
}

void TAchievement::OnFail(int32_t playerID, int64_t time) {
  Announce(AchievementEvent::kOnFail, Self(), playerID, time);
}

// Records the state before announcing it, so listeners already find it in stateSet; the rewards
// follow after the event. Returns 0 and does nothing when the player has completed the achievement
// by then, unless force is set, which repeats the announcement and the call to GiveRewards.
int32_t TAchievement::SetCompleted(int32_t playerID, int64_t time, bool force) {
  if (!force && IsCompleted(playerID, time)) return 0;
  stateSet->SetState(playerID, time, true);
  OnComplete(playerID, time);
  GiveRewards(playerID, time);
  return 1;
}

// Asks stateSet directly, because this class's IsFailed hides a recorded failure when CanFail is
// false. A failure replaces a completed state, as a player has a single state entry.
int32_t TAchievement::SetFailed(int32_t playerID, int64_t time, bool force) {
  if (!force && stateSet->IsFailed(playerID, time)) return 0;
  stateSet->SetState(playerID, time, false);
  OnFail(playerID, time);
  return 1;
}

// Brings the tasks up to date first, then judges each player by them. An achievement without tasks
// is left alone; otherwise zero completed out of zero needed would count as completed.
void TAchievement::Update(int64_t time) {
  if (taskGUIDs.empty()) return;
  const auto tasks = GetTasks();
  for (const auto& task : tasks) {
    if (task) task->Update(time);
  }
  // Counts the listed GUIDs, not the tasks found: with 3 GUIDs and 2 resolved tasks at most 2 can
  // be completed, so the achievement stays open.
  const auto needed = static_cast<std::size_t>(taskGUIDs.size());
  for (int32_t player = 1; player <= kPlayers; ++player) {
    // A completed player is finished here, so the tasks can bring neither a second completion nor
    // a later failure.
    if (IsCompleted(player, time)) continue;
    std::size_t completed = 0;
    std::size_t failed = 0;
    for (const auto& task : tasks) {
      if (!task) continue;
      completed += task->IsCompleted(player, time) ? 1 : 0;
      failed += task->IsFailed(player, time) ? 1 : 0;
    }
    // Both outcomes need all the tasks: of 3 tasks, 2 completed and 1 failed changes nothing for
    // the player.
    if (completed == needed) {
      SetCompleted(player, time, false);
    } else if (failed == needed && CanFail() && !stateSet->IsFailed(player, time)) {
      SetFailed(player, time, false);
    }
  }
}

// The last ordering, to which the others fall through on ties. A null sorts before an achievement.
int32_t TAchievement::SortByGUID(const Value& a, const Value& b) {
  const auto first = AchievementOf(a);
  const auto second = AchievementOf(b);
  if (!second) return 1;
  if (!first) return -1;
  return Sign(first->GetGUID().compare(second->GetGUID()));
}

int32_t TAchievement::SortByIndex(const Value& a, const Value& b) {
  return SortByNumber(a, b, &TAchievement::index, &SortByGUID);
}

// Compares lower-cased titles, so "alpha" and "Alpha" tie and are ordered by index, then by GUID.
int32_t TAchievement::SortByName(const Value& a, const Value& b) {
  const auto first = AchievementOf(a);
  const auto second = AchievementOf(b);
  if (!first || !second) return SortByIndex(a, b);
  const int32_t order = Sign(ToLowerText(first->GetTitle()).compare(ToLowerText(second->GetTitle())));
  return order != 0 ? order : SortByIndex(a, b);
}

int32_t TAchievement::SortByGroup(const Value& a, const Value& b) {
  return SortByNumber(a, b, &TAchievement::group, &SortByIndex);
}

// Equal categories are ordered by group, then by index, then by GUID.
int32_t TAchievement::SortByCategory(const Value& a, const Value& b) {
  return SortByNumber(a, b, &TAchievement::category, &SortByGroup);
}

// Task ---------------------------------------------------------------------------------------------

std::shared_ptr<TAchievementBaseType> TAchievementTask::CreateNewInstance() const {
  return std::make_shared<TAchievementTask>();
}

std::shared_ptr<TAchievementBaseType> TAchievementTask::Init(const ObjectPtr&) { return nullptr; }

// Forgets the creation time and the time limit along with the states; the event listeners stay
// registered.
void TAchievementTask::Reset() {
  stateSet->Initialize();
  timeCreated = -1;
  timeLimit = -1;
}

// The listener links are marked nosave, so a loaded task has to register its listeners again.
void TAchievementTask::onLoad() { RegisterEventListeners(); }

String TAchievementTask::ToString() const {
  String result = u"Task (" + GuidText(*this) + u")\n  completed: ";
  for (int32_t entry = 0; entry < TAchievementStateSet::ENTRIES; ++entry) {
    if (entry > 0) result += u"  ";
    // Time 0 asks for the state as of now.
    result += IntToText(entry) + (stateSet->IsCompleted(entry, 0) ? u"=Y" : u"=N");
  }
  return result + u"\n";
}

// Removes the links held so far and adds none. A derived kind can call this first and then add its
// own, so that a repeated call does not leave the earlier ones registered as well.
int32_t TAchievementTask::RegisterEventListeners() {
  // Without an event manager there is nothing to unregister from, so the links are only dropped.
  if (InstanceSlot<TEventManager>::Exists()) EventManager().unregisterListenersByLinks(eventListeners);
  eventListeners.clear();
  return 1;
}

// The qualified call runs this class's version even in a derived kind. A plain call could reach an
// override that registers new listeners, and the task would go on listening after its removal.
void TAchievementTask::RemoveEventListeners() { TAchievementTask::RegisterEventListeners(); }

// The limit is inclusive: created at 100 with a limit of 50, the task is in time up to and
// including 150. Without a limit any time will do.
bool TAchievementTask::IsWithinTimeLimit(int64_t time) const {
  return !HasTimeLimit() || WrappingAdd(timeCreated, timeLimit) >= time;
}

// Writes the state and sends no event, unlike TAchievement::SetCompleted; the announcement waits
// for the next Update, which compares the marks.
TAchievementTask& TAchievementTask::SetCompleted(int32_t playerID, int64_t time) {
  stateSet->SetState(playerID, time, true);
  return *this;
}

TAchievementTask& TAchievementTask::SetFailed(int32_t playerID, int64_t time) {
  stateSet->SetState(playerID, time, false);
  return *this;
}

int32_t TAchievementTask::IsCompleted(int32_t playerID, int64_t time) const {
  return stateSet->IsCompleted(playerID, time);
}

int32_t TAchievementTask::IsFailed(int32_t playerID, int64_t time) const {
  return stateSet->IsFailed(playerID, time);
}

bool TAchievementTask::isStateChanged(int32_t playerID) const { return stateSet->IsStateChanged(playerID); }

void TAchievementTask::OnComplete(int32_t playerID, int64_t time) {
  Announce(AchievementTaskEvent::kOnComplete, Self(), playerID, time);
  GetConsole().WriteLine(u" Task.OnComplete (" + GetGUID() + u"): " + IntToText(playerID));
}

void TAchievementTask::OnFail(int32_t playerID, int64_t time) {
  Announce(AchievementTaskEvent::kOnFail, Self(), playerID, time);
  GetConsole().WriteLine(u" Task.OnFail (" + GetGUID() + u"): " + IntToText(playerID));
}

// Announces a new state once. The marks are rebuilt from the states at time and compared with
// those of the previous call: a player going from 0 to 1 gets OnComplete, from 1 to 2 OnFail, and
// one staying at 1 nothing. A second call for the same states, as when two achievements list the
// same task, therefore announces nothing.
void TAchievementTask::Update(int64_t time) {
  // The marks of the previous Update tell which states are already announced.
  const auto announced = stateSet->stateChanged;
  stateSet->ResetStateChanged();
  stateSet->Update(time);
  // Entry 0 is marked whenever a player is, so no mark here means that no player has a state at
  // this time.
  if (!stateSet->IsStateChanged(0)) return;
  for (int32_t player = 1; player <= kPlayers; ++player) {
    const int32_t mark = stateSet->GetStateChanged(player);
    if (mark == announced[player]) continue;
    if (mark == 1) OnComplete(player, time);
    if (mark == 2) OnFail(player, time);
  }
}

// Reward -------------------------------------------------------------------------------------------

std::shared_ptr<TAchievementBaseType> TAchievementReward::CreateNewInstance() const {
  return std::make_shared<TAchievementReward>();
}

std::shared_ptr<TAchievementBaseType> TAchievementReward::Init(const ObjectPtr&) { return nullptr; }

// Here -1 means not given; a time from 0 up counts as given.
void TAchievementReward::Reset() { rewardGiven.fill(-1); }

// Returns 1 when the reward was given and 0 when it was refused. The order is fixed: the opening
// event, the game modifier, the kind's own CustomGiveToPlayer and then the closing event, so
// listeners of the last one see the effects in place.
int32_t TAchievementReward::GiveToPlayer(int32_t playerID, int64_t time) {
  if (playerID < 1 || playerID > kPlayers) return 0;
  // Players count from 1 and the array from 0, so player 3 uses entry 2.
  int64_t& given = rewardGiven[static_cast<std::size_t>(playerID - 1)];
  if (HasFlag(FLAG_ONETIMEREWARD) && given >= 0) return 0;
  // Noted before the events and the modifier run, so that a listener asking for the same one-time
  // reward again is turned away.
  given = time;
  auto data = TData::Create();
  data->AddNumber(Value(u"playerID"), playerID);
  TEventSimple::Create(AchievementRewardEvent::kOnBeginGiveToPlayer, data, Value(Self()))->Trigger();
  if (gameModifier) gameModifier->Run(GetGameModifierParams(playerID));
  CustomGiveToPlayer(playerID);
  // The closing event gets a copy, so it does not share its data object with the opening one.
  TEventSimple::Create(AchievementRewardEvent::kOnGiveToPlayer, data->Copy(), Value(Self()))->Trigger();
  return 1;
}

// A derived reward overrides this when its modifier needs parameters that depend on the player.
std::shared_ptr<TData> TAchievementReward::GetGameModifierParams(int32_t) { return nullptr; }

// The place for a derived reward's own effect; GiveToPlayer ignores the result.
int32_t TAchievementReward::CustomGiveToPlayer(int32_t) { return 0; }

// Missing data or a missing playerID becomes player 0, which GiveToPlayer refuses. The time 0
// still counts as given for a one-time reward, as only negative times mean not given.
int32_t TAchievementReward::OnReward(const std::shared_ptr<TData>& data) {
  return GiveToPlayer(data ? data->GetInt(Value(u"playerID"), 0) : 0, 0);
}

// Collection ---------------------------------------------------------------------------------------

TAchievementCollection::TAchievementCollection() {
  // The handler is static and fetches the instance itself, so it does not depend on the object
  // being constructed here.
  RunListeners<TAchievementCollection>::RegisterOnce(
      {{SaveGameEvent::kOnLoad, &TAchievementCollection::onSaveGameLoad}});
}

std::shared_ptr<TAchievementCollection> TAchievementCollection::GetInstance() {
  return InstanceSlot<TAchievementCollection>::Get();
}

TAchievementCollection& GetAchievementCollection() { return *TAchievementCollection::GetInstance(); }

// Unregisters the tasks' listeners before the collections are set up anew, while the tasks can
// still be reached from here.
TAchievementCollection& TAchievementCollection::Initialize() {
  for (const auto& [key, value] : *tasks->entries) DropListenersOf(value.As<TGameObject>());
  achievements->Initialize();
  tasks->Initialize();
  rewards->Initialize();
  return *this;
}

std::shared_ptr<TAchievement> TAchievementCollection::GetAchievement(StringView guid) const {
  return FromCollection<TAchievement>(*achievements, guid);
}

int32_t TAchievementCollection::AddAchievement(const ObjectPtr& object) {
  return AddTo<TAchievement>(*achievements, object);
}

int32_t TAchievementCollection::RemoveAchievement(const ObjectPtr& object) {
  auto element = std::dynamic_pointer_cast<TAchievement>(object);
  return element && achievements->Remove(element) ? 1 : 0;
}

int32_t TAchievementCollection::RemoveAchievementByGuid(StringView guid) {
  return achievements->RemoveByGuid(guid) ? 1 : 0;
}

std::shared_ptr<TAchievementTask> TAchievementCollection::GetTask(StringView guid) const {
  return FromCollection<TAchievementTask>(*tasks, guid);
}

int32_t TAchievementCollection::AddTask(const ObjectPtr& object) {
  return AddTo<TAchievementTask>(*tasks, object);
}

// Takes the task's listeners away even when the collection does not hold the task; the result
// comes from the removal alone.
int32_t TAchievementCollection::RemoveTask(const ObjectPtr& object) {
  auto task = std::dynamic_pointer_cast<TAchievementTask>(object);
  if (!task) return 0;
  task->RemoveEventListeners();
  return tasks->Remove(task) ? 1 : 0;
}

// The listeners go first, since after the removal the GUID would no longer lead to the task.
int32_t TAchievementCollection::RemoveTaskByGuid(StringView guid) {
  DropListenersOf(tasks->GetByGUID(guid));
  return tasks->RemoveByGuid(guid) ? 1 : 0;
}

std::shared_ptr<TAchievementReward> TAchievementCollection::GetReward(StringView guid) const {
  return FromCollection<TAchievementReward>(*rewards, guid);
}

int32_t TAchievementCollection::AddReward(const ObjectPtr& object) {
  return AddTo<TAchievementReward>(*rewards, object);
}

int32_t TAchievementCollection::RemoveReward(const ObjectPtr& object) {
  auto element = std::dynamic_pointer_cast<TAchievementReward>(object);
  return element && rewards->Remove(element) ? 1 : 0;
}

int32_t TAchievementCollection::RemoveRewardByGuid(StringView guid) {
  return rewards->RemoveByGuid(guid) ? 1 : 0;
}

// Names that differ only in case share one entry, as the key is lower-cased here and in the
// lookups. The prototype only serves to make new instances; CreateElement does not hand it out.
void TAchievementCollection::RegisterElement(StringView typeName,
                                             const std::shared_ptr<TAchievementBaseType>& prototype) {
  Prototypes().Set(ToLowerText(typeName), prototype);
}

// Lets the prototype make a new instance and returns what that instance's Init returns. Null means
// an unknown name, an empty prototype, no instance or a refusal by Init, without telling which.
std::shared_ptr<TAchievementBaseType> TAchievementCollection::CreateElement(
    StringView typeName, const std::shared_ptr<TData>& data) {
  const auto* prototype = Prototypes().Find(ToLowerText(typeName));
  if (!prototype || !*prototype) return nullptr;
  const auto element = (*prototype)->CreateNewInstance();
  return element ? element->Init(data) : nullptr;
}

// Treats a registered null prototype as absent, as CreateElement does. True is no promise that
// CreateElement succeeds, since Init can still refuse the data.
bool TAchievementCollection::HasElement(StringView typeName) {
  const auto* prototype = Prototypes().Find(ToLowerText(typeName));
  return prototype && *prototype;
}

// Null also when typeName names an achievement or a reward; the instance made for it is then
// dropped.
std::shared_ptr<TAchievementTask> TAchievementCollection::CreateTask(StringView typeName,
                                                                     const std::shared_ptr<TData>& data) {
  return std::dynamic_pointer_cast<TAchievementTask>(CreateElement(typeName, data));
}

std::shared_ptr<TAchievementReward> TAchievementCollection::CreateReward(StringView typeName,
                                                                         const std::shared_ptr<TData>& data) {
  return std::dynamic_pointer_cast<TAchievementReward>(CreateElement(typeName, data));
}

// Starts the elements over without removing them; what is cleared depends on the Reset of each
// kind.
void TAchievementCollection::Reset() {
  for (const auto& collection : {achievements, tasks, rewards}) {
    ForEachIn(*collection, [](TAchievementBaseType& element) { element.Reset(); });
  }
}

// Only achievements are walked. Tasks are updated by the achievements that list them, so a task on
// no list gets no Update from here.
void TAchievementCollection::Update(int64_t time) {
  ForEachIn(*achievements, [time](TAchievementBaseType& element) {
    if (auto* achievement = dynamic_cast<TAchievement*>(&element)) achievement->Update(time);
  });
}

// Calls onLoad on the elements of the current instance, through which the tasks renew their event
// listeners. Working on snapshots lets an onLoad add or remove elements.
int TAchievementCollection::onSaveGameLoad(TEventBase&) {
  TLogger::Log(u"TAchievementCollection", u"Savegame loaded - reassigning achievement event listeners",
               LOG_SAVELOAD | LOG_DEBUG);
  TAchievementCollection& collection = GetAchievementCollection();
  for (const auto& elements : {collection.achievements, collection.tasks, collection.rewards}) {
    ForEachIn(*elements, [](TAchievementBaseType& element) { element.onLoad(); });
  }
  return 0;
}

// Registration -------------------------------------------------------------------------------------

void InitModuleAchievement() {
  ZEVRA_INIT_ONCE();
  // The modules this one builds on are set up before its own types are registered.
  InitModuleData();
  InitModuleEventManager();
  InitModuleLocalization();
  InitModuleLogger();
  InitModuleGameObject();
  InitModuleGameConstants();
  InitModuleWorldTime();
  InitModuleGameModifier();

  using State = TAchievementStateSet;
  RegisterType<State>()
      .Constant(u"STATE_UNKNOWN", State::STATE_UNKNOWN)
      .Constant(u"STATE_COMPLETED", State::STATE_COMPLETED)
      .Constant(u"STATE_FAILED", State::STATE_FAILED)
      .Field(u"state", &State::state)
      .Field(u"stateTime", &State::stateTime)
      .Field(u"stateChanged", &State::stateChanged)
      .Method(u"Initialize", &State::Initialize)
      .Method(u"GetStates", &State::GetStates)
      .Method(u"SetState", &State::SetState)
      .Method(u"GetState", &State::GetState)
      .Method(u"GetStateChanged", &State::GetStateChanged)
      .Method(u"ResetStateChanged", &State::ResetStateChanged)
      .Method(u"IsCompleted", &State::IsCompleted)
      .Method(u"IsFailed", &State::IsFailed)
      .Method(u"IsStateChanged", &State::IsStateChanged)
      .Method(u"Update", &State::Update);

  using Base = TAchievementBaseType;
  RegisterType<Base>()
      .Field(u"title", &Base::title)
      .Field(u"text", &Base::text)
      .Field(u"flags", &Base::flags)
      .Method(u"GenerateGUID", &Base::GenerateGUID)
      .Method(u"CreateNewInstance", &Base::CreateNewInstance)
      .Method(u"Init", &Base::Init)
      .Method(u"Reset", &Base::Reset)
      .Method(u"onLoad", &Base::onLoad)
      .Method(u"GetTitle", &Base::GetTitle)
      .Method(u"SetTitle", &Base::SetTitle)
      .Method(u"GetText", &Base::GetText)
      .Method(u"SetText", &Base::SetText)
      .Method(u"HasFlag", &Base::HasFlag, u"_exposeToLua")
      .Method(u"SetFlag", &Base::SetFlag);

  using A = TAchievement;
  // The caches _rewards and _tasks are marked nosave, since GetRewards and GetTasks rebuild them
  // from the GUID lists.
  RegisterType<A>()
      .Constant(u"FLAG_CANFAIL", A::FLAG_CANFAIL)
      .Constant(u"FLAG_EXCLUSIVEWINNER", A::FLAG_EXCLUSIVEWINNER)
      .Field(u"rewardGUIDs", &A::rewardGUIDs)
      .Field(u"taskGUIDs", &A::taskGUIDs)
      .Field(u"index", &A::index)
      .Field(u"group", &A::group)
      .Field(u"category", &A::category)
      .Field(u"stateSet", &A::stateSet)
      .Field(u"spriteFinished", &A::spriteFinished)
      .Field(u"spriteUnfinished", &A::spriteUnfinished)
      .Field(u"_rewards", &A::_rewards, u"nosave")
      .Field(u"_tasks", &A::_tasks, u"nosave")
      .Method(u"GenerateGUID", &A::GenerateGUID)
      .Method(u"CreateNewInstance", &A::CreateNewInstance)
      .Method(u"Init", &A::Init)
      .Method(u"Reset", &A::Reset)
      .Method(u"ToString", &A::ToString)
      .Method(u"GetText", &A::GetText)
      .Method(u"GetRewards", &A::GetRewards)
      .Method(u"AddReward", &A::AddReward)
      .Method(u"GetReward", &A::GetReward)
      .Method(u"GetRewardIndex", &A::GetRewardIndex)
      .Method(u"HasReward", &A::HasReward)
      .Method(u"RemoveReward", &A::RemoveReward)
      .Method(u"GetTasks", &A::GetTasks)
      .Method(u"AddTask", &A::AddTask)
      .Method(u"GetTask", &A::GetTask)
      .Method(u"GetTaskIndex", &A::GetTaskIndex)
      .Method(u"HasTask", &A::HasTask)
      .Method(u"RemoveTask", &A::RemoveTask)
      .Method(u"GiveRewards", &A::GiveRewards)
      .Method(u"IsCompleted", &A::IsCompleted)
      .Method(u"IsFailed", &A::IsFailed)
      .Method(u"IsExclusive", &A::IsExclusive)
      .Method(u"CanFail", &A::CanFail)
      .Method(u"OnComplete", &A::OnComplete)
      .Method(u"OnFail", &A::OnFail)
      .Method(u"SetCompleted", &A::SetCompleted)
      .Method(u"SetFailed", &A::SetFailed)
      .Method(u"Update", &A::Update)
      .Function(u"SortByGUID", &A::SortByGUID)
      .Function(u"SortByIndex", &A::SortByIndex)
      .Function(u"SortByName", &A::SortByName)
      .Function(u"SortByGroup", &A::SortByGroup)
      .Function(u"SortByCategory", &A::SortByCategory);

  using Task = TAchievementTask;
  RegisterType<Task>()
      .Field(u"stateSet", &Task::stateSet)
      .Field(u"timeCreated", &Task::timeCreated)
      .Field(u"timeLimit", &Task::timeLimit)
      .Field(u"eventListeners", &Task::eventListeners, u"nosave")
      .Method(u"CreateNewInstance", &Task::CreateNewInstance)
      .Method(u"Init", &Task::Init)
      .Method(u"Reset", &Task::Reset)
      .Method(u"onLoad", &Task::onLoad)
      .Method(u"ToString", &Task::ToString)
      .Method(u"RegisterEventListeners", &Task::RegisterEventListeners)
      .Method(u"HasTimeLimit", &Task::HasTimeLimit)
      .Method(u"IsWithinTimeLimit", &Task::IsWithinTimeLimit)
      .Method(u"SetCompleted", &Task::SetCompleted)
      .Method(u"SetFailed", &Task::SetFailed)
      .Method(u"IsCompleted", &Task::IsCompleted)
      .Method(u"IsFailed", &Task::IsFailed)
      .Method(u"isStateChanged", &Task::isStateChanged)
      .Method(u"OnComplete", &Task::OnComplete)
      .Method(u"OnFail", &Task::OnFail)
      .Method(u"Update", &Task::Update);

  using Reward = TAchievementReward;
  RegisterType<Reward>()
      .Constant(u"FLAG_ONETIMEREWARD", Reward::FLAG_ONETIMEREWARD)
      .Field(u"gameModifier", &Reward::gameModifier)
      .Field(u"rewardGiven", &Reward::rewardGiven)
      .Method(u"CreateNewInstance", &Reward::CreateNewInstance)
      .Method(u"Init", &Reward::Init)
      .Method(u"Reset", &Reward::Reset)
      .Method(u"GiveToPlayer", &Reward::GiveToPlayer)
      .Method(u"GetGameModifierParams", &Reward::GetGameModifierParams)
      .Method(u"CustomGiveToPlayer", &Reward::CustomGiveToPlayer)
      .Method(u"OnReward", &Reward::OnReward);

  using Collection = TAchievementCollection;
  RegisterType<Collection>()
      .Field(u"achievements", &Collection::achievements)
      .Field(u"tasks", &Collection::tasks)
      .Field(u"rewards", &Collection::rewards)
      .Function(u"GetInstance", &Collection::GetInstance)
      .Method(u"Initialize", &Collection::Initialize)
      .Method(u"GetAchievement", &Collection::GetAchievement)
      .Method(u"AddAchievement", &Collection::AddAchievement)
      .Method(u"RemoveAchievement", &Collection::RemoveAchievement)
      .Method(u"RemoveAchievementByGuid", &Collection::RemoveAchievementByGuid)
      .Method(u"GetTask", &Collection::GetTask)
      .Method(u"AddTask", &Collection::AddTask)
      .Method(u"RemoveTask", &Collection::RemoveTask)
      .Method(u"RemoveTaskByGuid", &Collection::RemoveTaskByGuid)
      .Method(u"GetReward", &Collection::GetReward)
      .Method(u"AddReward", &Collection::AddReward)
      .Method(u"RemoveReward", &Collection::RemoveReward)
      .Method(u"RemoveRewardByGuid", &Collection::RemoveRewardByGuid)
      .Function(u"RegisterElement", &Collection::RegisterElement)
      .Function(u"CreateElement", &Collection::CreateElement)
      .Function(u"CreateTask", &Collection::CreateTask)
      .Function(u"CreateReward", &Collection::CreateReward)
      .Method(u"Reset", &Collection::Reset)
      .Method(u"Update", &Collection::Update)
      .Function(u"onSaveGameLoad", &Collection::onSaveGameLoad);
  // The prototypes live in a static outside the collection, so a state reset has to restore them
  // separately.
  RegisterStateReset([] { Prototypes().ResetToModules(); });
}
