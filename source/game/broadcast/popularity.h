// Popularities: a value that drifts towards a long-term value with a trend, overshoots into a
// surfeit and recovers, pushed by broadcasts and by data-driven game modifiers. Every genre and flag
// definition owns one (TGenrePopularity, made with the genre bounds); the manager keeps them all
// under their owner's lower-cased GUID and advances them every 720th Update.
//
//   auto popularity = TGenrePopularity::Create(u"genredefinition-base-5", 0, 20);
//   GetPopularityManager().AddPopularity(popularity);
//   popularity->UpdatePopularity();                         // one step of the drift
//   popularity->FinishBroadcastingProgramme(data, 2);       // a broadcast pushes the trend
//
// The game modifier TGameModifierPopularity_ModifyPopularity changes a popularity found by GUID;
// no creator is registered for it, so only code that constructs it uses it.
#pragma once

#include <cstdint>
#include <memory>

#include "Qelt/core/data.h"
#include "game/base/gamemodifier.h"

class TEventBase;

class TPopularity : public TObject {
  ZEVRA_TYPE(TPopularity, TObject)

  // The GUID of the owner.
  String referenceGUID;
  // The value the popularity drifts towards, the current value and its change per update.
  float LongTermPopularity = 0;
  float Popularity = 0;
  float Trend = 0;
  // 1 while over-saturated.
  int32_t Surfeit = 0;
  // Updates spent above the saturation line.
  int32_t SurfeitCounter = 0;
  // The range of the long-term value.
  int32_t LongTermPopularityLowerBound = 0;
  int32_t LongTermPopularityUpperBound = 0;
  // Offsets from the long-term value (and from the upper bound).
  int32_t SurfeitLowerBoundAdd = 0;
  int32_t SurfeitUpperBoundAdd = 0;
  // Trend decrease per update during a surfeit.
  int32_t SurfeitTrendMalus = 0;
  // The counter value that starts a surfeit.
  int32_t SurfeitCounterUpperBoundAdd = 0;
  int32_t TrendLowerBound = 0;
  int32_t TrendUpperBound = 0;
  // Divider of the trend correction; 0 leaves the correction and the noise out.
  int32_t TrendAdjustDivider = 0;
  // The range of the random trend noise.
  int32_t TrendRandRangLower = 0;
  int32_t TrendRandRangUpper = 0;
  // Chances in percent.
  int32_t ChanceToChangeCompletely = 0;
  int32_t ChanceToChange = 0;
  int32_t ChanceToAdjustLongTermPopularity = 0;
  // The range of a long-term change.
  int32_t ChangeLowerBound = 0;
  int32_t ChangeUpperBound = 0;

  // A popularity with all bounds at 0 (so the long-term value is always 0).
  static std::shared_ptr<TPopularity> Create(StringView guid, float popularity, float longTermPopularity);

  // One step of the drift: the trend added, then the saturation and bound rules.
  virtual void UpdatePopularity();
  virtual void StartSurfeit();
  virtual void EndSurfeit();
  // Changes the long-term value by chance: entirely, by a random step, or halfway towards the
  // current value.
  virtual void AdjustTrendDirectionRandomly();
  // The trend towards the long-term value with noise, held in the trend bounds; during a surfeit
  // only the malus.
  virtual void UpdateTrend();
  virtual void SetPopularity(float value);
  // A factor other than 0 multiplies by (1 + factor); then add is added.
  virtual void ModifyPopularity(float factor, float add);
  // Held in the long-term bounds.
  virtual void SetLongTermPopularity(float value);
  // During a surfeit only a positive change lowers the trend; longTermAdd moves the long-term value.
  virtual void ChangeTrend(float change, float longTermAdd = 0);

 protected:
  // Takes the GUID and the two values; the bounds are set before, by the kind.
  void InitValues(StringView guid, float popularity, float longTermPopularity);
  // The bounds that genres and persons share: long-term -50 .. 50, surfeit adds -30 / 35, malus 5,
  // counter limit 3, trend -10 .. 10, divider 5, noise -15 .. 15, chances 2 / 15 / 25 %, changes
  // -35 .. 35.
  void SetSharedBounds();
};

class TGenrePopularity : public TPopularity {
  ZEVRA_TYPE(TGenrePopularity, TPopularity)

  // A popularity with the shared bounds (SetSharedBounds).
  static std::shared_ptr<TGenrePopularity> Create(StringView guid, float popularity,
                                                  float longTermPopularity);

  // The push of a programme broadcast of that many blocks: "attractionQuality", "audienceSum" and
  // "broadcastTopAudience" of data give the trend change (0.25 .. 1.5).
  virtual void FinishBroadcastingProgramme(const std::shared_ptr<TData>& data, int32_t blocks);
  // The push of a news in slot 1, 2 or 3 of a news show (other slots count fully).
  virtual void FinishBroadcastingNews(const std::shared_ptr<TData>& data, int32_t slot);
};

class TPopularityManager : public TObject {
  ZEVRA_TYPE(TPopularityManager, TObject)

  // Lower-cased GUID -> popularity.
  std::shared_ptr<TMap> Popularities = std::make_shared<TMap>();
  int32_t updateInterval = 720;
  int32_t updateTimeLeft = 720;

  static std::shared_ptr<TPopularityManager> GetInstance();

  // Empties the map; interval and time left 720.
  virtual void Initialize();
  // Null when none is filed under the GUID (any case).
  virtual std::shared_ptr<TPopularity> GetByGUID(StringView guid) const;
  // Files the popularity under its lower-cased referenceGUID; null changes nothing.
  virtual void AddPopularity(const std::shared_ptr<TPopularity>& popularity);
  virtual void RemovePopularity(const std::shared_ptr<TPopularity>& popularity);
  // Counts down; every updateInterval-th call runs UpdatePopularity, AdjustTrendDirectionRandomly
  // and UpdateTrend of every popularity. The event is not read.
  virtual void Update(TEventBase* triggerEvent = nullptr);
};

TPopularityManager& GetPopularityManager();

// Changes the trend of the popularity filed under popularityGUID by a random value of valueMin ..
// valueMax and its value by a tenth of that, with modifyProbability percent. Configured by "guid",
// "valueMin", "valueMax" and "probability", each with the child index appended for the children of
// a choice ("guid2", ...; "guid" stands in for a missing numbered GUID).
class TGameModifierPopularity_ModifyPopularity : public TGameModifierBase {
  ZEVRA_TYPE(TGameModifierPopularity_ModifyPopularity, TGameModifierBase)

  String popularityGUID;
  int32_t valueMin = 0;
  int32_t valueMax = 0;
  int32_t modifyProbability = 100;

  std::shared_ptr<TGameModifierBase> CreateNewInstance() const override;
  // Null without data or without a GUID; keeps a copy of data.
  std::shared_ptr<TGameModifierBase> Init(const std::shared_ptr<TData>& data,
                                          const std::shared_ptr<TData>& extra = nullptr) override;
  std::shared_ptr<TGameModifierBase> Copy() const override;
  // "TGameModifierPopularity_ModifyPopularity (" + the data's "name" (default "default") + ")".
  String ToString() const override;
  // Changes the popularity and prints "changed trend: " + the change; false when the probability
  // draw fails or (logged) when no popularity is filed under the GUID.
  int32_t RunFunc(const std::shared_ptr<TData>& params) override;
};

void InitModulePopularity();
