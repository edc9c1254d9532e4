// Awards: contests among the four players over a period of game time. Each player collects a score;
// when the period ends the player with the highest score wins money and channel image (the
// modifiers "ModifyChannelMoney" and "ModifyChannelPublicImage" run for the winner). The award
// collection (GetAwardCollection()) times the sequence: the next award is announced in advance,
// starts at a midnight, and after it ends the next one starts 12 to 36 hours later at a midnight.
//
// Award kinds (which game events raise whose score) are made by the text of their award type
// through a registry of creator functions; the first collection registers the base award under
// "undefined". A kind registers its creator in its module's initialisation:
//
//   TAwardCollection::AddAwardCreatorFunction(u"news", [] { return std::make_shared<TAwardNews>(); });
//   GetAwardCollection().UpdateAwards();   // as game time passes
//
// While no creator is registered for a drawn type, UpdateAwards announces and starts nothing and
// tries again at its next call.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Qelt/platform/containers.h"
#include "game/base/gameobject.h"

class TAward : public TGameObject {
  ZEVRA_TYPE(TAward, TGameObject)

  static constexpr int32_t SCORINGMODE_ABSOLUTE = 1;
  static constexpr int32_t SCORINGMODE_AFFECT_OTHERS = 2;

  // Per player (index id - 1).
  std::vector<int32_t> scores = std::vector<int32_t>(4, 0);
  // A ZVRAwardType value.
  int32_t awardType = 0;
  // Game seconds; -1: not set.
  int64_t startTime = -1;
  int64_t endTime = -1;
  // Game seconds; -1: one game day, settled by the first GetDuration.
  int32_t duration = -1;
  int32_t priceMoney = 50000;
  // Channel image points for the winner.
  float priceImage = 2.5f;
  // The sum of the scores; -1: to be taken again (not saved).
  int32_t _scoreSum = -1;
  int32_t scoringMode = SCORINGMODE_ABSOLUTE;
  // Set by Finish; 0 when nobody scored.
  int32_t winningPlayerID = -1;

  // "award-" + id.
  String GenerateGUID() const override;
  // The localised "AWARDNAME_" + type text.
  virtual String GetTitle() const;
  // "" here: kinds supply a text.
  virtual String GetText() const { return String(); }
  // The image and money lines ("▶ ...") with the bitmap fonts' colour marks.
  virtual String GetRewardText() const;
  // Scores to 0, start, end and sum unset.
  virtual void Reset();
  // Settles the winner, raises "Award.OnFinish" (data "winningPlayerID") and rewards the winner: 1.
  virtual int32_t Finish();
  virtual void SetAwardType(int32_t value) { awardType = value; }
  virtual void SetStartTime(int64_t time) { startTime = time; }
  virtual void SetEndTime(int64_t time) { endTime = time; }
  // The last minute of the duration's last hour, counted from the first full hour at or after start
  // (a start within the first minute of an hour counts from that hour).
  virtual int64_t CalculateEndTime(int64_t start);
  virtual void SetDuration(int32_t value) { duration = value; }
  virtual int32_t GetDuration();
  // The score of a player id 1 to 4 becomes 0; other ids change nothing (logged).
  virtual void ResetScore(int32_t playerID);
  // Each player's score and share, aligned, tab-separated.
  virtual String GetScoreSummary();
  // The player's part of the sum, 0 to 1; a quarter each while nobody scored.
  virtual float GetScoreShare(int32_t playerID);
  // 0 for ids outside 1 to 4 (logged).
  virtual int32_t GetScore(int32_t playerID) const;
  virtual int32_t GetScoreSum();
  // Adds amount (a player never loses more than it has); with SCORINGMODE_AFFECT_OTHERS the others
  // lose half of it shared among them. Ids outside 1 to 4 change nothing (logged).
  virtual void AdjustScore(int32_t playerID, int32_t amount);
  virtual String GetAwardTypeString() const;
  virtual int64_t GetStartTime() const { return startTime; }
  virtual int64_t GetEndTime() const { return endTime; }
  // Today's day minus the end's day: 0 on the last day, negative while days remain.
  virtual int32_t GetDaysLeft() const;
  // 1 + the players with a higher score; 0 for ids outside the scores.
  virtual int32_t GetCurrentRank(int32_t playerID) const;
  virtual int32_t GetRanks() const { return static_cast<int32_t>(scores.size()); }
  // The lowest id with the highest score above 0; 0 when nobody scored.
  virtual int32_t GetCurrentWinner() const;

  static std::shared_ptr<TAward> CreateAward();

 private:
  // The index of a player id's score; -1 (logged under the function's name) outside the scores.
  int32_t ScoreIndex(int32_t playerID, StringView function) const;
};

// A creator of awards of one kind.
class TAwardCreatorFunctionWrapper : public TObject {
  ZEVRA_TYPE(TAwardCreatorFunctionWrapper, TObject)
  using Function = std::function<std::shared_ptr<TAward>()>;

  Function func;

  static std::shared_ptr<TAwardCreatorFunctionWrapper> Create(Function function);
};

class TAwardCollection : public TGameObjectCollection {
  ZEVRA_TYPE(TAwardCollection, TGameObjectCollection)

  // The first collection while no creator is registered registers the base award as "undefined".
  TAwardCollection();

  std::shared_ptr<TAward> currentAward;
  // The announced awards; the first is the next one.
  std::shared_ptr<TList> upcomingAwards = std::make_shared<TList>();
  // Game second of the next start; -1 until the first start.
  int64_t nextAwardTime = -1;
  // Game seconds from the current award's end to the next start, drawn at each start.
  int32_t timeBetweenAwards = 0;
  // Reserved.
  int32_t lastAwardWinner = 0;
  int32_t lastAwardType = 0;

  // The award under the GUID; null when absent or no award.
  std::shared_ptr<TAward> GetAward(StringView guid) const;
  // An award of the type's kind (its text names the creator); null without a creator.
  virtual std::shared_ptr<TAward> CreateAward(int32_t awardType);
  // Adds the award to the collection and makes it the current one.
  virtual void SetCurrentAward(const std::shared_ptr<TAward>& award);
  virtual std::shared_ptr<TAward> GetCurrentAward() const { return currentAward; }
  virtual void AddUpcoming(const std::shared_ptr<TAward>& award);
  virtual void RemoveUpcoming(const std::shared_ptr<TAward>& award);
  virtual std::shared_ptr<TAward> GetNextAward() const;
  virtual int64_t GetNextAwardTime() const { return nextAwardTime; }
  // One step of the timing at the world clock's time: the first announcement, finishing the
  // current award after its end, starting the next and announcing the one after. 0.
  virtual int32_t UpdateAwards();

  static std::shared_ptr<TAwardCollection> GetInstance();
  // Stores the creator under the lower-cased key, replacing an earlier one.
  static void AddAwardCreatorFunction(StringView key, TAwardCreatorFunctionWrapper::Function func);
  static bool HasAwardCreatorFunction(StringView key);
  // A new award of the key's creator; null (with a console line) without one.
  static std::shared_ptr<TAward> RunAwardCreatorFunction(StringView key);

 private:
  // An award of a type drawn from 1 to 4 (without custom production: drawn again while it is 4).
  std::shared_ptr<TAward> CreateRandomAward(bool allowCustomProduction);
  void LogAward(StringView prefix, const TAward& award, bool withNow) const;
};

TAwardCollection& GetAwardCollection();

void InitModuleAward();
