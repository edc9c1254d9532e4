// The kinds of achievement tasks and rewards the game database names: a task reaching an audience
// at a given time, one covering a share of the map with a player's stations, one broadcasting a news
// show with given news, one fulfilled by completing other achievements, and a reward paying money.
// The module's initialisation registers a prototype of each named kind with the collection:
//
//   auto data = TData::Create();
//   data->AddNumber(Value(u"minReachPercentage"), 0.5);
//   auto task = TAchievementCollection::CreateTask(u"task::ReachBroadcastArea", data);
//   GetAchievementCollection().AddTask(task);
//   achievement->AddTask(task->GetGUID());
//
// The tasks read what they watch through the broadcasting link (worldlinks.h): station maps and
// news shows as the senders of their events, the broadcast manager's audience results. A sender
// that is not of the kind watched is ignored. ReachAudience has no listener: it checks the
// audience whenever its achievement updates. The money reward books on the player's finance of
// today as granted benefits.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/base/achievement.h"

// Completes a player whose current audience is more than the minimum (or whose quote is more than
// the minimum quote) at the hour and minute checked (-1: any).
class TAchievementTask_ReachAudience : public TAchievementTask {
  ZEVRA_TYPE(TAchievementTask_ReachAudience, TAchievementTask)

  // Below 0: no requirement.
  int32_t minAudienceAbsolute = -1;
  // A fraction of 1; below 0: no requirement.
  float minAudienceQuote = -1.0f;
  // Read from the data; the check does not consult them.
  int32_t limitToGenres = 0;
  int32_t limitToFlags = 0;
  int32_t checkHour = -1;
  int32_t checkMinute = -1;

  std::shared_ptr<TAchievementBaseType> CreateNewInstance() const override;
  // "%VALUE%" replaced by the minimum ("2.500") or the quote ("25%").
  String GetTitle() const override;
  std::shared_ptr<TAchievementBaseType> Init(const ObjectPtr& data) override;
  void Update(int64_t time) override;
};

// Completes the owner of a station map whose reach (or coverage) is at least the minimum when the
// map recalculates its audience.
class TAchievementTask_ReachBroadcastArea : public TAchievementTask {
  ZEVRA_TYPE(TAchievementTask_ReachBroadcastArea, TAchievementTask)

  // People reached; below 0: no requirement.
  int32_t minReachAbsolute = -1;
  // A share of the population as a fraction of 1; below 0: no requirement.
  float minReachPercentage = -1.0f;

  // The task listening to "StationMap.onRecalculateAudienceSum".
  std::shared_ptr<TAchievementBaseType> CreateNewInstance() const override;
  int32_t RegisterEventListeners() override;
  String GetTitle() const override;
  std::shared_ptr<TAchievementBaseType> Init(const ObjectPtr& data) override;
  // 1 when the sender was a station map whose owner was still open, else 0.
  virtual int onRecalculateAudienceSum(TEventBase& event);
};

// Completes the owner of a news show whose news in slots 1 to 3 meet the slots' requirements when
// the show begins broadcasting. A slot without requirements accepts an empty slot.
class TAchievementTask_BroadcastNewsShow : public TAchievementTask {
  ZEVRA_TYPE(TAchievementTask_BroadcastNewsShow, TAchievementTask)

  static constexpr int32_t SLOTS = 3;

  // Per slot: a ZVRNewsGenre value (-1: any), the quality bounds (-1: none), a keyword the news's
  // event must answer ("": none).
  std::array<int32_t, SLOTS> genre{-1, -1, -1};
  std::array<float, SLOTS> minQuality{-1.0f, -1.0f, -1.0f};
  std::array<float, SLOTS> maxQuality{-1.0f, -1.0f, -1.0f};
  std::array<String, SLOTS> keyword;

  // The task listening to "broadcast.newsshow.BeginBroadcasting".
  std::shared_ptr<TAchievementBaseType> CreateNewInstance() const override;
  int32_t RegisterEventListeners() override;
  // "%GENRE1%" to "%GENRE3%" replaced by the localised genre names.
  String GetTitle() const override;
  std::shared_ptr<TAchievementBaseType> Init(const ObjectPtr& data) override;
  // Whether the show's news met every requirement (and the player was completed); 0 for another
  // sender or a player already completed or failed.
  virtual int onNewsShowBeginBroadcasting(TEventBase& event);
};

// Completes a player once every listed achievement the collection knows is completed for it. Not
// registered by name: the database cannot make it.
class TAchievementTask_FulfillAchievements : public TAchievementTask {
  ZEVRA_TYPE(TAchievementTask_FulfillAchievements, TAchievementTask)

  std::vector<String> achievementGUIDs;
  // The link of its "Achievement.OnComplete" listener, apart from the base's list (not saved).
  std::vector<TEventListenerLinkPtr> eventListeners;

  // The task listening to "Achievement.OnComplete".
  std::shared_ptr<TAchievementBaseType> CreateNewInstance() const override;
  // "achievementGUID1", "achievementGUID2", ... up to the first empty one.
  std::shared_ptr<TAchievementBaseType> Init(const ObjectPtr& data) override;
  void RemoveEventListeners() override;
  // 0.
  virtual int OnCompleteAchievement(TEventBase& event);
};

// Pays money to the player's finance of today as granted benefits.
class TAchievementReward_Money : public TAchievementReward {
  ZEVRA_TYPE(TAchievementReward_Money, TAchievementReward)

  int32_t money = 0;

  std::shared_ptr<TAchievementBaseType> CreateNewInstance() const override;
  // The localised title, or the amount: "50.000 €".
  String GetTitle() const override;
  std::shared_ptr<TAchievementBaseType> Init(const ObjectPtr& data) override;
  // 1 when booked; 0 without a finance of today.
  int32_t CustomGiveToPlayer(int32_t playerID) override;
};

void InitModuleAchievementKinds();
