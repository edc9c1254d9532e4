// The judgement of one player's broadcast hour: which target groups showed interest at that hour
// (AudienceInterest, a level 0 to 3 per group), and short rated statements on the quality and on
// the popularity of the genre, of which GetNextAudienceStatement draws one weighted by importance.
// TBroadcast::GetFeedback makes it on the first request and keeps it.
//
//   auto feedback = bc->GetFeedback(1);
//   feedback->AudienceInterest->GetTotalValue(ZVRTargetGroup::PENSIONERS);   // 0 .. 3
//   if (auto statement = feedback->GetNextAudienceStatement()) statement->StatementKey;
//
// Which groups may be interested, and from which attraction on, depends on the hour (a table of
// allowed values per group and a threshold); an outage gets interests but no statements.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/broadcast/audience.h"

class TAudienceAttraction;
class TBroadcast;
class TKeyValueNumber;
class TNumberSortMap;

class TBroadcastFeedbackStatement : public TObject {
  ZEVRA_TYPE(TBroadcastFeedbackStatement, TObject)

  // The weight of the draw.
  int32_t Importance = 0;
  // -2 (bad) to 2 (good).
  int32_t Rating = 0;
  int32_t TargetGroup = 0;
  String StatementKey;
  String Statement;

  // "Statement: <importance> / <key> = <rating>".
  String ToString() const override;
};

class TBroadcastFeedback : public TObject {
  ZEVRA_TYPE(TBroadcastFeedback, TObject)

  static constexpr StringView QUALITY = u"QUALITY";
  static constexpr StringView POPULARITY = u"POPULARITY";

  int32_t PlayerId = 0;
  // The interest level per group; absent until computed.
  std::shared_ptr<TAudience> AudienceInterest;
  std::vector<std::shared_ptr<TBroadcastFeedbackStatement>> FeedbackStatements;

  // A new feedback of the player, calculated from bc.
  static std::shared_ptr<TBroadcastFeedback> CreateFeedback(const std::shared_ptr<TBroadcast>& bc,
                                                            int32_t playerID);
  // The interests from the attraction of the player's result, then (without an outage) the
  // quality statement and, for a material with a genre, the popularity statement. Without a
  // result or attraction the interests are all 0 and there are no statements.
  virtual void Calculate(const std::shared_ptr<TBroadcast>& bc);
  // Marks the interested groups: a weak broadcast (average at most the threshold) interests only
  // its best allowed group, and only when that group's attraction reaches twice the threshold;
  // a stronger one interests its best allowed groups, more the higher its average.
  virtual void CalculateAudienceInterestForAllowed(const std::shared_ptr<TAudienceAttraction>& attraction,
                                                   const std::shared_ptr<TAudience>& modifier,
                                                   std::shared_ptr<TAudience> allowed, float threshold);
  // New zero interests, then the allowed values and threshold of the hour of bc's time.
  virtual void CalculateAudienceInterest(const std::shared_ptr<TBroadcast>& bc,
                                         const std::shared_ptr<TAudienceAttraction>& attraction);
  // The first entry of the ranking whose group has an allowed total of at least 1; none without.
  virtual std::shared_ptr<TKeyValueNumber> GetFirstAllowed(const std::shared_ptr<TNumberSortMap>& ranking,
                                                           const std::shared_ptr<TAudience>& allowed);
  virtual void AddFeedbackStatement(int32_t importance, StringView statementKey, int32_t rating);
  // A statement drawn with RandRange(1, sum of the importances), weighted by importance; none
  // without statements.
  virtual std::shared_ptr<TBroadcastFeedbackStatement> GetNextAudienceStatement();
  // 3 from a modifier total of 0.02 and an attraction total above 0.9, else the default.
  virtual int32_t AttractionToInterest(float attractionTotal, float modifierTotal, int32_t defaultLevel);
};

void InitModuleBroadcastFeedback();
