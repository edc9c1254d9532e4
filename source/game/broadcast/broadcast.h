// One broadcast hour (TBroadcast): its audience markets, each player's material, attraction and
// audience result, the feedback, and the top values over the players. The broadcast manager
// (broadcastmanager.h) fills it; its steps are public so that the prediction and tests drive
// them alone:
//
//   bc->AscertainPlayerMarkets();                 // one market per player set that reaches people
//   bc->PlayersBroadcasts = {m1, m2, nullptr, m4}; // player 3 has an outage
//   for (int32_t p = 1; p <= 4; ++p) bc->SetAudienceResult(p, std::make_shared<TAudienceResult>());
//   bc->ComputeAudience({bc->ComputeAttraction(1, lastMovie, lastNews), ...});
//   bc->GetAudienceResult(1)->Audience;           // the sum of player 1's shares of his markets
//
// Index k of the four-element arrays belongs to player k + 1; ids outside 1 .. 4 read as none and
// are ignored when set.
//
// The type functions give the fixed table of how much of each target group can be reached by
// television at each hour of the day (the same for men and women), which scales the potential
// audience of every broadcast and the tool's synthetic statistics.
//
//   auto reach = TBroadcast::GetPotentialAudienceModifier(GetWorldTime().MakeTime(0, 1, 20, 30, 0));
//   reach->GetGenderValue(ZVRTargetGroup::PENSIONERS, ZVRPersonGender::MALE);   // 0.60
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/broadcast/audience.h"

class TAudienceAttraction;
class TAudienceMarketCalculation;
class TAudienceResult;
class TBroadcastFeedback;
class TBroadcastMaterial;

class TBroadcast : public TObject {
  ZEVRA_TYPE(TBroadcast, TObject)

  using AttractionPtr = std::shared_ptr<TAudienceAttraction>;
  using ResultPtr = std::shared_ptr<TAudienceResult>;

  static constexpr std::size_t kPlayers = 4;

  // Game seconds of the hour; -1 when new.
  double Time = -1.0;
  // ZVRBroadcastMaterialType.
  int32_t BroadcastType = 0;
  std::vector<std::shared_ptr<TAudienceMarketCalculation>> AudienceMarkets;
  std::vector<std::shared_ptr<TBroadcastMaterial>> PlayersBroadcasts =
      std::vector<std::shared_ptr<TBroadcastMaterial>>(kPlayers);
  std::vector<AttractionPtr> Attractions = std::vector<AttractionPtr>(kPlayers);
  std::vector<ResultPtr> AudienceResults = std::vector<ResultPtr>(kPlayers);
  std::vector<std::shared_ptr<TBroadcastFeedback>> Feedback =
      std::vector<std::shared_ptr<TBroadcastFeedback>>(kPlayers);
  // The top values over the players; negative until FindTopValues ran (not persisted).
  int32_t _TopAudience = -1;
  float _TopAudienceRate = -1.0f;
  float _TopAttraction = -1.0f;
  float _TopQuality = -1.0f;

  // A new market list with one market for each of the 15 player combinations that reaches people,
  // singles first, then pairs, triples and all four.
  virtual void AscertainPlayerMarkets();
  // Pads the attractions to four, outages (empty slots) get CalculateMalfunction(none), sets
  // them, then computes every market and adds each player's share to his result.
  virtual void ComputeAudience(std::vector<AttractionPtr> attractions);
  // The markets built again with the attractions already set, the player's attraction computed
  // anew, and the player's result made again from his shares; the other players' results stay.
  virtual void ReComputeAudienceOnlyForPlayer(int32_t playerID,
                                              const std::shared_ptr<TBroadcast>& lastMovieBroadcast,
                                              const std::shared_ptr<TBroadcast>& lastNewsShowBroadcast);
  // The market with that GetId, or none.
  virtual std::shared_ptr<TAudienceMarketCalculation> GetMarketById(StringView id) const;
  // The top values, found first when not yet found.
  virtual int32_t GetTopAudience();
  virtual float GetTopAudienceRate();
  virtual float GetTopAttraction();
  virtual float GetTopQuality();
  virtual void AssimilateResults(const std::shared_ptr<TAudienceMarketCalculation>& market);
  // Adds the market's result of the player to the player's result here (made when missing).
  virtual void AssimilateResultsForPlayer(int32_t playerID,
                                          const std::shared_ptr<TAudienceMarketCalculation>& market);
  // The player's attraction from his material at the current hour of the world clock, or for an
  // outage (no material) CalculateMalfunction, with "Malfunction!" and the outage flag in his
  // result and a debug log line.
  virtual AttractionPtr ComputeAttraction(int32_t playerID,
                                          const std::shared_ptr<TBroadcast>& lastMovieBroadcast,
                                          const std::shared_ptr<TBroadcast>& lastNewsShowBroadcast);
  // An outage's attraction: 2 % of the last one (its count taken over and raised by 1), or 0.
  static AttractionPtr CalculateMalfunction(const AttractionPtr& lastMovieBlockAttraction);
  // Stores the attraction (clamped to 0 .. 1) and gives it to every market of the player.
  virtual void SetAttraction(int32_t playerID, const AttractionPtr& attraction);
  // Adds a market for exactly these players (the others excluded) when it has people.
  virtual void AddMarket(const std::vector<int32_t>& playerIDs);
  // Over the four results: highest audience, quote, weighted attraction and quality.
  virtual void FindTopValues();
  // The player's feedback, made and kept on the first request.
  virtual std::shared_ptr<TBroadcastFeedback> GetFeedback(int32_t playerID);
  virtual ResultPtr GetAudienceResult(int32_t playerID) const;
  // Also sets the player id of the result and of its attraction.
  virtual void SetAudienceResult(int32_t playerID, const ResultPtr& result);

  // A new audience (Id -1) holding the hour's shares for both genders, 0 to 1; the hour is the
  // world clock's hour of the day of time (time below 0: now).
  static std::shared_ptr<TAudience> GetPotentialAudiencePercentage_TimeMod(double time = -1);
  // A new audience of ones multiplied by that hour's shares.
  static std::shared_ptr<TAudience> GetPotentialAudienceModifier(double time = -1);

 private:
  // The element of a four-element array for the player, or null.
  template <class T>
  static std::shared_ptr<T>* Slot(std::vector<std::shared_ptr<T>>& slots, int32_t playerID);
  template <class T>
  static std::shared_ptr<T> At(const std::vector<std::shared_ptr<T>>& slots, int32_t playerID);
};

// The hour of the day (0 to 23) of a broadcast time: the world clock's, with times below 0 meaning
// now. The first second of the calendar lies in hour 0 (the clock reads now for times up to 0).
int32_t BroadcastDayHour(double time);

// The audience that the broadcast feedback allows by default: children 0, every other group 1.0,
// for both genders (Id -1). Module state, made at first use.
std::shared_ptr<TAudience> DefaultAllowedFeedbackAudience();

void InitModuleBroadcast();
