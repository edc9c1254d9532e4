/*
 * Decides when players fulfil concrete achievement tasks, and pays out a money reward. A new
 * element comes from a prototype's CreateNewInstance, which also puts the event-driven kinds on
 * the bus, and then Init reads its parameters from the data. The audience task polls the clock and
 * the broadcast results in Update, while the other tasks wait for an event and test the player
 * owning its sender, or all four players. Both ways end in SetCompleted, and the base Update
 * announces the change. InitModuleAchievementKinds has to run before CreateElement can find the
 * prototypes registered here.
 */
#include "game/base/achievementkinds.h"

#include <algorithm>

#include "Qelt/core/mathhelper.h"
#include "Qelt/platform/console.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/baseevents.h"
#include "game/base/gameconstants.h"
#include "game/base/playerfinance.h"
#include "game/base/worldlinks.h"
#include "game/base/worldtime.h"

namespace {

constexpr int32_t kPlayers = 4;

// Event handlers get no time argument as Update does, so they take the world time from here, cut
// to whole seconds like the times kept in the state sets.
int64_t WorldSecondsNow() { return TruncToLong(GetWorldTime().GetTimeGone()); }

// Gives null both for a null object and for one that is not a TData; each Init below turns that
// into a refusal by returning null.
std::shared_ptr<TData> DataOf(const ObjectPtr& data) { return std::dynamic_pointer_cast<TData>(data); }

// The player an event sender belongs to, when it is one of the four (an owner outside them would
// otherwise address entry 0, every player at once).
bool IsPlayer(int32_t playerID) { return playerID >= 1 && playerID <= kPlayers; }

// The title with "%VALUE%" as the absolute minimum or, without one, as the share in percent.
String TitleWithValue(String title, int32_t absolute, float share) {
  // A negative limit means that it is not set, while 0 is a real limit. The absolute value wins
  // when both are set, so with 50000 and 0.25 the title shows only the 50000.
  if (absolute >= 0) return ReplaceAll(title, u"%VALUE%", MathHelper::DottedValue(absolute, u".", u",", -1));
  // The share is kept as a fraction: 0.25 is shown as 25 percent.
  if (share >= 0)
    return ReplaceAll(title, u"%VALUE%", MathHelper::NumberToString(share * 100.0, 2, 1) + u"%");
  // With neither limit set, the placeholder stays in the title as it is.
  return title;
}

}  // namespace

// Reach audience -----------------------------------------------------------------------------------

std::shared_ptr<TAchievementBaseType> TAchievementTask_ReachAudience::CreateNewInstance() const {
  return std::make_shared<TAchievementTask_ReachAudience>();
}

String TAchievementTask_ReachAudience::GetTitle() const {
  return TitleWithValue(TAchievementTask::GetTitle(), minAudienceAbsolute, minAudienceQuote);
}

std::shared_ptr<TAchievementBaseType> TAchievementTask_ReachAudience::Init(const ObjectPtr& object) {
  const auto data = DataOf(object);
  if (!data) return nullptr;
  // The current field value is passed as the default, so a key missing from the data leaves the
  // field as the class set it up.
  minAudienceAbsolute = data->GetInt(Value(u"minAudienceAbsolute"), minAudienceAbsolute);
  minAudienceQuote = data->GetFloat(Value(u"minAudienceQuote"), minAudienceQuote);
  limitToGenres = data->GetInt(Value(u"limitToGenres"), limitToGenres);
  limitToFlags = data->GetInt(Value(u"limitToFlags"), limitToFlags);
  checkMinute = data->GetInt(Value(u"checkMinute"), checkMinute);
  checkHour = data->GetInt(Value(u"checkHour"), checkHour);
  return Self<TAchievementBaseType>();
}

// Completes players by polling. The result is looked at only while the clock matches, so an
// audience reached at another hour or minute does not count.
void TAchievementTask_ReachAudience::Update(int64_t time) {
  const TWorldTime& clock = GetWorldTime();
  const auto at = static_cast<double>(time);
  // -1 stands for every hour or every minute. With checkHour 20 and checkMinute -1, the check runs
  // on each update from 20:00 to 20:59. The clock is read for the time passed in, not for the
  // present moment.
  const bool checking = (checkHour == -1 || clock.GetDayHour(at) == checkHour) &&
                        (checkMinute == -1 || clock.GetDayMinute(at) == checkMinute);
  for (int32_t player = 1; checking && player <= kPlayers; ++player) {
    // A settled player is left alone: a failed one cannot become completed here, and the time of
    // an earlier completion is not set anew.
    if (IsCompleted(player, time) || IsFailed(player, time)) continue;
    // A player without an audience result is passed over, not failed, and is looked at again on
    // the next matching update.
    const auto audience = GetBroadcastLink().GetAudienceResult(player);
    if (!audience) continue;
    // Either limit alone is enough. Both have to be exceeded, not just met: with a minimum of
    // 100000, a total of 100000 does not complete the task, but 100001 does.
    if (minAudienceAbsolute >= 0 && audience->total > static_cast<float>(minAudienceAbsolute))
      SetCompleted(player, time);
    if (minAudienceQuote >= 0 && audience->quote > minAudienceQuote) SetCompleted(player, time);
  }
  // Runs last so that a completion set just above is announced in this same update, and runs
  // outside the clock check so that state changes are handled at other hours too.
  TAchievementTask::Update(time);
}

// Reach broadcast area -----------------------------------------------------------------------------

std::shared_ptr<TAchievementBaseType> TAchievementTask_ReachBroadcastArea::CreateNewInstance() const {
  // The listener is registered here and not on construction, so the prototypes, which are built
  // directly with make_shared, do not react to events.
  auto task = std::make_shared<TAchievementTask_ReachBroadcastArea>();
  task->RegisterEventListeners();
  return task;
}

int32_t TAchievementTask_ReachBroadcastArea::RegisterEventListeners() {
  // The base step takes the task's earlier links off the bus. Without it, a repeated call, such as
  // the one from onLoad, would leave the task listening twice.
  TAchievementTask::RegisterEventListeners();
  // The handler is named by a string, which has to match the method name registered in
  // InitModuleAchievementKinds.
  eventListeners.push_back(EventManager().registerListenerMethod(StationMapEvent::kOnRecalculateAudienceSum,
                                                                 Self(), u"onRecalculateAudienceSum"));
  return 1;
}

String TAchievementTask_ReachBroadcastArea::GetTitle() const {
  return TitleWithValue(TAchievementTask::GetTitle(), minReachAbsolute, minReachPercentage);
}

std::shared_ptr<TAchievementBaseType> TAchievementTask_ReachBroadcastArea::Init(const ObjectPtr& object) {
  const auto data = DataOf(object);
  if (!data) return nullptr;
  minReachAbsolute = data->GetInt(Value(u"minReachAbsolute"), minReachAbsolute);
  minReachPercentage = data->GetFloat(Value(u"minReachPercentage"), minReachPercentage);
  return Self<TAchievementBaseType>();
}

// Tests one player, the owner of the station map that sent the event. SetCompleted only stores the
// state here; the completion is announced by the task's next Update.
int TAchievementTask_ReachBroadcastArea::onRecalculateAudienceSum(TEventBase& event) {
  const BroadcastLink& broadcast = GetBroadcastLink();
  const ObjectPtr map = event.GetSender().As<TObject>();
  if (!map || !broadcast.IsStationMap(map)) return 0;
  const int32_t player = broadcast.GetStationMapOwner(map);
  const int64_t time = WorldSecondsNow();
  if (!IsPlayer(player) || IsCompleted(player, time) || IsFailed(player, time)) return 0;
  // Unlike the audience task, meeting a limit exactly is enough here, and again one of the two
  // suffices.
  if (minReachAbsolute >= 0 && broadcast.GetReach(map) >= minReachAbsolute) SetCompleted(player, time);
  // The limit is a fraction despite its name: 0.5 appears in the title as 50 percent.
  if (minReachPercentage >= 0 && broadcast.GetCoverage(map) >= minReachPercentage) SetCompleted(player, time);
  return 1;
}

// Broadcast news show ------------------------------------------------------------------------------

std::shared_ptr<TAchievementBaseType> TAchievementTask_BroadcastNewsShow::CreateNewInstance() const {
  auto task = std::make_shared<TAchievementTask_BroadcastNewsShow>();
  task->RegisterEventListeners();
  return task;
}

int32_t TAchievementTask_BroadcastNewsShow::RegisterEventListeners() {
  TAchievementTask::RegisterEventListeners();
  eventListeners.push_back(EventManager().registerListenerMethod(BroadcastEvent::kNewsShowBeginBroadcasting,
                                                                 Self(), u"onNewsShowBeginBroadcasting"));
  return 1;
}

String TAchievementTask_BroadcastNewsShow::GetTitle() const {
  String title = TAchievementTask::GetTitle();
  for (int32_t slot = 0; slot < SLOTS; ++slot) {
    // Placeholders count from 1 while the array counts from 0, so %GENRE1% takes the localised
    // name of genre[0].
    title = ReplaceAll(title, u"%GENRE" + IntToText(slot + 1) + u"%",
                       GetLocale(ZVRNewsGenre::GetAsString(genre[static_cast<std::size_t>(slot)])));
  }
  return title;
}

std::shared_ptr<TAchievementBaseType> TAchievementTask_BroadcastNewsShow::Init(const ObjectPtr& object) {
  const auto data = DataOf(object);
  if (!data) return nullptr;
  for (std::size_t slot = 0; slot < SLOTS; ++slot) {
    // The data keys count from 1 as well: "genre1", "minQuality1", "maxQuality1" and "keyword1"
    // fill entry 0.
    const String n = IntToText(static_cast<int64_t>(slot + 1));
    genre[slot] = data->GetInt(Value(u"genre" + n), genre[slot]);
    minQuality[slot] = data->GetFloat(Value(u"minQuality" + n), minQuality[slot]);
    maxQuality[slot] = data->GetFloat(Value(u"maxQuality" + n), maxQuality[slot]);
    keyword[slot] = data->GetString(Value(u"keyword" + n), keyword[slot]);
  }
  return Self<TAchievementBaseType>();
}

// Completes the task when one single show satisfies all slots together. A mismatch in a slot ends
// the test without failing the player, so a later show can still succeed.
int TAchievementTask_BroadcastNewsShow::onNewsShowBeginBroadcasting(TEventBase& event) {
  const BroadcastLink& broadcast = GetBroadcastLink();
  const ObjectPtr show = event.GetSender().As<TObject>();
  if (!show || !broadcast.IsNewsShow(show)) return 0;
  const int32_t player = broadcast.GetNewsShowOwner(show);
  const int64_t time = WorldSecondsNow();
  if (!IsPlayer(player) || IsCompleted(player, time) || IsFailed(player, time)) return 0;
  for (std::size_t slot = 0; slot < SLOTS; ++slot) {
    const bool anyGenre = genre[slot] < 0;
    // Quality is free only when both bounds are negative. A bound of 0 counts as set, and then the
    // slot needs a news item.
    const bool anyQuality = minQuality[slot] < 0 && maxQuality[slot] < 0;
    if (anyGenre && anyQuality && keyword[slot].empty()) continue;  // takes even an empty slot
    // The link counts slots from 1. The null test has to come before the genre, quality and
    // keyword are read from the item.
    const ObjectPtr news = broadcast.GetNewsShowNews(show, static_cast<int32_t>(slot + 1));
    if (!news) return 0;
    if (!anyGenre && broadcast.GetNewsGenre(news) != genre[slot]) return 0;
    const float quality = broadcast.GetNewsQuality(news);
    // Both bounds are inclusive and work independently: with a minimum of 0.5 and no maximum, a
    // quality of exactly 0.5 passes and 0.49 does not.
    if (minQuality[slot] >= 0 && quality < minQuality[slot]) return 0;
    if (maxQuality[slot] >= 0 && quality > maxQuality[slot]) return 0;
    if (!keyword[slot].empty() && !broadcast.NewsHasKeyword(news, keyword[slot])) return 0;
  }
  SetCompleted(player, time);
  return 1;
}

// Fulfil achievements ------------------------------------------------------------------------------

std::shared_ptr<TAchievementBaseType> TAchievementTask_FulfillAchievements::CreateNewInstance() const {
  auto task = std::make_shared<TAchievementTask_FulfillAchievements>();
  // The task hears the completion of every achievement; OnCompleteAchievement picks out the listed
  // ones by GUID.
  task->eventListeners.push_back(
      EventManager().registerListenerMethod(AchievementEvent::kOnComplete, task, u"OnCompleteAchievement"));
  return task;
}

std::shared_ptr<TAchievementBaseType> TAchievementTask_FulfillAchievements::Init(const ObjectPtr& object) {
  const auto data = DataOf(object);
  if (!data) return nullptr;
  // Reads "achievementGUID1", "achievementGUID2" and so on up to the first missing or empty one.
  // The numbers must have no gap: with 1, 2 and 4 given, the fourth is never read.
  for (int64_t n = 1;; ++n) {
    const String guid = data->GetString(Value(u"achievementGUID" + IntToText(n)));
    if (guid.empty()) break;
    achievementGUIDs.push_back(guid);
  }
  return Self<TAchievementBaseType>();
}

void TAchievementTask_FulfillAchievements::RemoveEventListeners() {
  TAchievementTask::RemoveEventListeners();
  // Unregistering needs a living event manager. When none exists, the links are simply dropped.
  if (InstanceSlot<TEventManager>::Exists()) EventManager().unregisterListenersByLinks(eventListeners);
  eventListeners.clear();
}

int TAchievementTask_FulfillAchievements::OnCompleteAchievement(TEventBase& event) {
  const auto completed = event.GetSender().As<TAchievement>();
  if (!completed) return 0;
  const auto data = event.GetData();
  // The states below are asked for at the event's own time. The achievement sets its state before
  // it raises the event, so the completion being reported already counts. An event without data or
  // time gives -1 and is ignored.
  const int64_t time = data ? data->GetLong(Value(u"time"), -1) : -1;
  if (time < 0) return 0;
  if (std::find(achievementGUIDs.begin(), achievementGUIDs.end(), completed->GetGUID()) ==
      achievementGUIDs.end())
    return 0;
  GetConsole().WriteLine(u"on completing an achievement ... and interested");
  const TAchievementCollection& collection = GetAchievementCollection();
  // The event's player is not read; all four are tested, because one completion can be set for
  // every player at once through index 0.
  for (int32_t player = 1; player <= kPlayers; ++player) {
    if (IsCompleted(player, time) || IsFailed(player, time)) continue;
    bool all = true;
    for (const String& guid : achievementGUIDs) {
      // A GUID the collection does not hold does not hold the player back. With A and B listed, a
      // player who had A and has now completed B passes, while one who has only B waits for the
      // event of A.
      const auto achievement = collection.GetAchievement(guid);
      if (achievement && !achievement->IsCompleted(player, time)) all = false;
    }
    if (all) SetCompleted(player, time);
  }
  return 0;
}

// Money --------------------------------------------------------------------------------------------

std::shared_ptr<TAchievementBaseType> TAchievementReward_Money::CreateNewInstance() const {
  return std::make_shared<TAchievementReward_Money>();
}

String TAchievementReward_Money::GetTitle() const {
  // A title from the data wins; without one, the amount itself serves as the title.
  const String title = TAchievementReward::GetTitle();
  if (!title.empty()) return title;
  return MathHelper::DottedValue(money, u".", u",", -1) + u" " + u"€";
}

std::shared_ptr<TAchievementBaseType> TAchievementReward_Money::Init(const ObjectPtr& object) {
  const auto data = DataOf(object);
  if (!data) return nullptr;
  money = data->GetInt(Value(u"money"), money);
  return Self<TAchievementBaseType>();
}

int32_t TAchievementReward_Money::CustomGiveToPlayer(int32_t playerID) {
  const auto today = GetPlayerFinance(playerID, -1);
  // Without a finance record nothing is booked, and 0 reports that the money was not given.
  if (!today) return 0;
  today->EarnGrantedBenefits(money);
  return 1;
}

// Registration -------------------------------------------------------------------------------------

void InitModuleAchievementKinds() {
  // Repeated calls do nothing, so several modules may ask for this one. The modules it builds on
  // are initialised first, so their registrations are in place before the kinds here are added.
  ZEVRA_INIT_ONCE();
  InitModuleAchievement();
  InitModuleMathHelper();
  InitModulePlayerFinance();

  using Audience = TAchievementTask_ReachAudience;
  RegisterType<Audience>()
      .Field(u"minAudienceAbsolute", &Audience::minAudienceAbsolute)
      .Field(u"minAudienceQuote", &Audience::minAudienceQuote)
      .Field(u"limitToGenres", &Audience::limitToGenres)
      .Field(u"limitToFlags", &Audience::limitToFlags)
      .Field(u"checkHour", &Audience::checkHour)
      .Field(u"checkMinute", &Audience::checkMinute)
      .Method(u"CreateNewInstance", &Audience::CreateNewInstance)
      .Method(u"GetTitle", &Audience::GetTitle)
      .Method(u"Init", &Audience::Init)
      .Method(u"Update", &Audience::Update);

  using Area = TAchievementTask_ReachBroadcastArea;
  // The handler's name has to stay the same as the string used in RegisterEventListeners.
  RegisterType<Area>()
      .Field(u"minReachAbsolute", &Area::minReachAbsolute)
      .Field(u"minReachPercentage", &Area::minReachPercentage)
      .Method(u"CreateNewInstance", &Area::CreateNewInstance)
      .Method(u"RegisterEventListeners", &Area::RegisterEventListeners)
      .Method(u"GetTitle", &Area::GetTitle)
      .Method(u"Init", &Area::Init)
      .Method(u"onRecalculateAudienceSum", &Area::onRecalculateAudienceSum);

  using NewsShow = TAchievementTask_BroadcastNewsShow;
  RegisterType<NewsShow>()
      .Field(u"genre", &NewsShow::genre)
      .Field(u"minQuality", &NewsShow::minQuality)
      .Field(u"maxQuality", &NewsShow::maxQuality)
      .Field(u"keyword", &NewsShow::keyword)
      .Method(u"CreateNewInstance", &NewsShow::CreateNewInstance)
      .Method(u"RegisterEventListeners", &NewsShow::RegisterEventListeners)
      .Method(u"GetTitle", &NewsShow::GetTitle)
      .Method(u"Init", &NewsShow::Init)
      .Method(u"onNewsShowBeginBroadcasting", &NewsShow::onNewsShowBeginBroadcasting);

  using Fulfill = TAchievementTask_FulfillAchievements;
  // The listener links belong to the running event bus and would mean nothing in a saved game,
  // hence "nosave"; the GUID list is ordinary saved data.
  RegisterType<Fulfill>()
      .Field(u"achievementGUIDs", &Fulfill::achievementGUIDs)
      .Field(u"eventListeners", &Fulfill::eventListeners, u"nosave")
      .Method(u"CreateNewInstance", &Fulfill::CreateNewInstance)
      .Method(u"Init", &Fulfill::Init)
      .Method(u"OnCompleteAchievement", &Fulfill::OnCompleteAchievement);

  using Money = TAchievementReward_Money;
  RegisterType<Money>()
      .Field(u"money", &Money::money)
      .Method(u"CreateNewInstance", &Money::CreateNewInstance)
      .Method(u"GetTitle", &Money::GetTitle)
      .Method(u"Init", &Money::Init)
      .Method(u"CustomGiveToPlayer", &Money::CustomGiveToPlayer);

  // Prototypes only lead to their class: plain objects, without listeners.
  TAchievementCollection::RegisterElement(u"task::ReachAudience", std::make_shared<Audience>());
  TAchievementCollection::RegisterElement(u"task::ReachBroadcastArea", std::make_shared<Area>());
  TAchievementCollection::RegisterElement(u"task::BroadcastNewsShow", std::make_shared<NewsShow>());
  // The prefix is just part of the name. CreateTask and CreateReward go by the class of the
  // created object, so asking CreateTask for this name gives null.
  TAchievementCollection::RegisterElement(u"reward::Money", std::make_shared<Money>());
}
