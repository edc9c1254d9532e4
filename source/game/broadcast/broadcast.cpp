/*
 * Runs one broadcast hour from station reach to viewers. The station map's populations become
 * markets, each player's material or outage becomes an attraction, SetAttraction hands that to the
 * markets, and each market's split is added to the players' results. The order matters: markets
 * must exist before attractions are set, all attractions must be set before a market is computed,
 * and results must be new because shares are added to them. Top values and feedback are made on
 * demand from the finished results and then kept. The hour table at the top supplies the viewing
 * shares by time of day.
 */
#include "game/broadcast/broadcast.h"

#include <algorithm>

#include "Qelt/core/logger.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/worldtime.h"
#include "game/broadcast/audienceattraction.h"
#include "game/broadcast/audiencemarketcalculation.h"
#include "game/broadcast/audienceresult.h"
#include "game/broadcast/broadcastfeedback.h"
#include "game/broadcast/broadcastmaterial.h"
#include "game/broadcast/stationmapcollection.h"

namespace {

// Per hour of the day, the percentage of each group watching: children, teenagers, housewives,
// employees, unemployed, manager, pensioners.
// clang-format off
constexpr float kReachByHour[24][7] = {
    {2,   6,   16, 11, 21, 19, 23},  // 0
    {0.5, 4,   7,  7,  15, 9,  13},  // 1
    {0.2, 1,   4,  4,  10, 3,  8},   // 2
    {0.1, 1,   3,  3,  7,  2,  5},   // 3
    {0.1, 0.5, 2,  3,  4,  1,  3},   // 4
    {0.2, 1,   2,  4,  3,  3,  3},   // 5
    {1,   2,   3,  6,  3,  5,  4},   // 6
    {4,   7,   6,  8,  4,  8,  5},   // 7
    {5,   2,   8,  5,  7,  11, 8},   // 8
    {6,   2,   9,  3,  12, 7,  10},  // 9
    {5,   2,   9,  3,  14, 3,  11},  // 10
    {5,   3,   9,  4,  15, 4,  12},  // 11
    {7,   9,   11, 8,  15, 8,  13},  // 12
    {8,   12,  14, 7,  24, 6,  19},  // 13
    {10,  13,  15, 6,  31, 2,  21},  // 14
    {11,  14,  16, 6,  29, 2,  22},  // 15
    {11,  15,  21, 6,  35, 2,  24},  // 16
    {12,  16,  22, 11, 36, 3,  25},  // 17
    {16,  21,  24, 18, 39, 5,  34},  // 18
    {24,  33,  28, 28, 46, 12, 49},  // 19
    {16,  36,  33, 37, 56, 23, 60},  // 20
    {11,  32,  31, 36, 53, 25, 62},  // 21
    {5,   23,  30, 30, 46, 35, 49},  // 22
    {3,   14,  24, 20, 34, 33, 35},  // 23
};
// clang-format on

// The player combinations of the markets as bit masks (bit 0 player 1), in the order they are
// added: [1], [2], [3], [4], [1,2], [1,3], [1,4], [2,3], [2,4], [3,4], [1,2,3], ..., [1,2,3,4].
constexpr int kMarketMasks[] = {1, 2, 4, 8, 3, 5, 9, 6, 10, 12, 7, 11, 13, 14, 15};

// Fills all groups with 1 first and then clears the children for both genders (-1). The other way
// round, InitValue would overwrite the 0.
struct BroadcastState {
  std::shared_ptr<TAudience> defaultAllowed;
  BroadcastState() {
    defaultAllowed = std::make_shared<TAudience>();
    defaultAllowed->Id = -1;
    defaultAllowed->InitValue(1, 1);
    defaultAllowed->SetGenderValue(ZVRTargetGroup::CHILDREN, 0, -1);
  }
};

}  // namespace

// Hands out the shared object itself, not a copy, so a caller that wants to change values needs a
// Copy.
std::shared_ptr<TAudience> DefaultAllowedFeedbackAudience() {
  return SharedState<BroadcastState>::Get().defaultAllowed;
}

int32_t BroadcastDayHour(double time) {
  // The clock reads now for every time that truncates to 0 or less; here only negative times mean
  // now, and the first second of the calendar (0 to 1) lies in hour 0 like second 1.
  const int32_t hour = GetWorldTime().GetDayHour(time < 0 ? -1.0 : std::max(time, 1.0));
  // An hour outside the day falls back to 0, which keeps the index into the 24 rows of the hour
  // table within bounds.
  return hour < 0 || hour > 23 ? 0 : hour;
}

// ---- slots ----

template <class T>
std::shared_ptr<T>* TBroadcast::Slot(std::vector<std::shared_ptr<T>>& slots, int32_t playerID) {
  // Checks against the array's own length, so an array shorter than four is never read past its
  // end. The returned address points into the vector and is valid only until that vector is
  // resized.
  if (playerID < 1 || static_cast<std::size_t>(playerID) > slots.size()) return nullptr;
  return &slots[playerID - 1];
}

// Reading counterpart of Slot. None can mean a bad id or an empty slot; code that must tell the
// two apart uses Slot, whose null means a bad id only.
template <class T>
std::shared_ptr<T> TBroadcast::At(const std::vector<std::shared_ptr<T>>& slots, int32_t playerID) {
  if (playerID < 1 || static_cast<std::size_t>(playerID) > slots.size()) return nullptr;
  return slots[playerID - 1];
}

TBroadcast::ResultPtr TBroadcast::GetAudienceResult(int32_t playerID) const {
  return At(AudienceResults, playerID);
}

// Writes the player id into the object passed in, so one result object must not be stored for two
// players. Passing none empties the slot.
void TBroadcast::SetAudienceResult(int32_t playerID, const ResultPtr& result) {
  auto* slot = Slot(AudienceResults, playerID);
  if (!slot) return;
  if (result) {
    result->PlayerId = playerID;
    if (result->AudienceAttraction) result->AudienceAttraction->SetPlayerId(playerID);
  }
  *slot = result;
}

// ---- markets and audience ----

void TBroadcast::AscertainPlayerMarkets() {
  // The old markets go together with the attractions they were given, so attractions have to be
  // set again before the new markets are computed.
  AudienceMarkets.clear();
  for (const int mask : kMarketMasks) {
    std::vector<int32_t> players;
    for (int32_t playerID = 1; playerID <= static_cast<int32_t>(kPlayers); ++playerID) {
      // Example: mask 5 is binary 0101, bits 0 and 2, which gives players 1 and 3. The ids come
      // out ascending, and so do the digits of the market's id, "13".
      if (mask & (1 << (playerID - 1))) players.push_back(playerID);
    }
    AddMarket(players);
  }
}

// Naming the excluded players is what keeps markets apart: for players 1 and 3 the station map is
// asked for people reached by both but not by 2 or 4. A viewer then belongs to one market only,
// and a player's shares can be added up without counting anybody twice.
void TBroadcast::AddMarket(const std::vector<int32_t>& playerIDs) {
  ChannelList excluded;
  for (int32_t playerID = 1; playerID <= static_cast<int32_t>(kPlayers); ++playerID) {
    if (std::find(playerIDs.begin(), playerIDs.end(), playerID) == playerIDs.end())
      excluded.push_back(playerID);
  }
  const int32_t audience = GetStationMapCollection().GetTotalShareAudience(playerIDs, excluded);
  // Combinations without people get no market, so the list can be shorter than 15 and a position
  // in it says nothing about the players.
  if (audience <= 0) return;
  auto market = std::make_shared<TAudienceMarketCalculation>();
  market->maxAudience = std::make_shared<TAudience>();
  market->maxAudience->InitWithBreakdown(audience);
  for (const int32_t playerID : playerIDs) market->AddPlayer(playerID);
  AudienceMarkets.push_back(market);
}

// The id has to match in the order the players were added: the market of players 1 and 3 is found
// as "13", not as "31".
std::shared_ptr<TAudienceMarketCalculation> TBroadcast::GetMarketById(StringView id) const {
  for (const auto& market : AudienceMarkets) {
    if (market && market->GetId() == id) return market;
  }
  return nullptr;
}

void TBroadcast::SetAttraction(int32_t playerID, const AttractionPtr& attraction) {
  auto* slot = Slot(Attractions, playerID);
  if (!slot) return;
  // Clamps the caller's own object, which is then shared by the slot and the markets. The limit
  // matters for the combined reach: 1.2 and 0.5 would give 1.2 + 0.5 x (1 - 1.2) = 1.1, more than
  // all surfers, while values from 0 to 1 stay within 1.
  if (attraction) attraction->CutBordersFloat(0, 1);
  *slot = attraction;
  // Can be offered to all markets, because a market ignores players it does not contain.
  for (const auto& market : AudienceMarkets) market->SetPlayersProgrammeAttraction(playerID, attraction);
}

// Expects AscertainPlayerMarkets to have run and the results to be new, since the shares are added
// to what they already hold. The list is taken by value, so the padding does not reach the
// caller's.
void TBroadcast::ComputeAudience(std::vector<AttractionPtr> attractions) {
  if (attractions.size() < kPlayers) attractions.resize(kPlayers);
  for (int32_t playerID = 1; playerID <= static_cast<int32_t>(kPlayers); ++playerID) {
    AttractionPtr attraction = attractions[playerID - 1];
    // An outage arriving here has no previous attraction at hand, so it gets no carried-over
    // audience.
    if (!attraction) attraction = CalculateMalfunction(nullptr);
    SetAttraction(playerID, attraction);
  }
  // A separate loop, because a market's split depends on the attractions of all its players.
  // Computing while they are still being set would ignore the later competitors.
  for (const auto& market : AudienceMarkets) {
    market->ComputeAudience(Time);
    AssimilateResults(market);
  }
}

void TBroadcast::ReComputeAudienceOnlyForPlayer(int32_t playerID,
                                                const std::shared_ptr<TBroadcast>& lastMovieBroadcast,
                                                const std::shared_ptr<TBroadcast>& lastNewsShowBroadcast) {
  // An unknown player id leaves before the markets are rebuilt, so nothing changes.
  if (!Slot(AudienceResults, playerID)) return;
  AscertainPlayerMarkets();
  // The new markets compete with the attractions the others already have.
  for (int32_t other = 1; other <= static_cast<int32_t>(kPlayers); ++other) {
    // The player himself is left out, as his attraction is computed anew below. Empty slots are
    // skipped, leaving the empty attraction the market made for that player.
    if (other != playerID && Attractions[other - 1]) SetAttraction(other, Attractions[other - 1]);
  }
  // Must come before ComputeAttraction, which writes the material or the outage into the result.
  // The new object also starts the sums at 0, so the old shares are not counted again.
  SetAudienceResult(playerID, std::make_shared<TAudienceResult>());
  const AttractionPtr attraction = ComputeAttraction(playerID, lastMovieBroadcast, lastNewsShowBroadcast);
  SetAttraction(playerID, attraction);
  const ResultPtr result = GetAudienceResult(playerID);
  // A player who is in none of the markets gets no AddResult call and would otherwise end without
  // an attraction.
  if (!result->AudienceAttraction) result->AudienceAttraction = attraction;
  for (const auto& market : AudienceMarkets) {
    market->ComputeAudience(Time);
    // For a market without this player the market returns no result, and AddResult then changes
    // nothing.
    AssimilateResultsForPlayer(playerID, market);
  }
}

void TBroadcast::AssimilateResults(const std::shared_ptr<TAudienceMarketCalculation>& market) {
  if (!market) return;
  // Only the market's own players are visited, so the others' results are not touched.
  for (const int32_t playerID : market->playerIDs) AssimilateResultsForPlayer(playerID, market);
}

void TBroadcast::AssimilateResultsForPlayer(int32_t playerID,
                                            const std::shared_ptr<TAudienceMarketCalculation>& market) {
  if (!market || !Slot(AudienceResults, playerID)) return;
  if (!GetAudienceResult(playerID)) SetAudienceResult(playerID, std::make_shared<TAudienceResult>());
  // Adds to the sum so far. Example: 20000 viewers from market "1" and 5100 from market "12" make
  // an audience of 25100 for player 1.
  GetAudienceResult(playerID)->AddResult(market->GetAudienceResultOfPlayer(playerID));
}

// ---- attractions ----

TBroadcast::AttractionPtr TBroadcast::ComputeAttraction(
    int32_t playerID, const std::shared_ptr<TBroadcast>& lastMovieBroadcast,
    const std::shared_ptr<TBroadcast>& lastNewsShowBroadcast) {
  if (!Slot(AudienceResults, playerID)) return nullptr;
  const auto material = At(PlayersBroadcasts, playerID);
  // Both earlier broadcasts are optional. A missing one, or an empty slot in it, simply yields no
  // previous attraction.
  const AttractionPtr lastMovie =
      lastMovieBroadcast ? At(lastMovieBroadcast->Attractions, playerID) : nullptr;
  const AttractionPtr lastNews =
      lastNewsShowBroadcast ? At(lastNewsShowBroadcast->Attractions, playerID) : nullptr;
  // Title, outage flag and material are written below, so a result has to exist even if the caller
  // has not set one.
  if (!GetAudienceResult(playerID)) SetAudienceResult(playerID, std::make_shared<TAudienceResult>());
  const ResultPtr result = GetAudienceResult(playerID);
  if (!material) {
    TLogger::Log(u"TBroadcast.ComputeAndSetPlayersProgrammeAttraction()",
                 u"Player '" + IntToText(playerID) + u"': Malfunction!", LOG_DEBUG);
    result->Title = u"Malfunction!";
    result->broadcastOutage = 1;
    // Only the last movie attraction is carried into an outage; the last news attraction plays no
    // part.
    return CalculateMalfunction(lastMovie);
  }
  result->broadcastMaterial = material;
  return material->GetAudienceAttraction(GetWorldTime().GetDayHour(), material->currentBlockBroadcasting,
                                         lastMovie, lastNews, true, true);
}

// The penalty grows with each outage in a row. Starting from a previous attraction with count 0,
// the first outage has an effect of 0 and leaves count 1, the second has -0.2 x 1 = -0.2 and
// leaves count 2, the third has -0.4.
TBroadcast::AttractionPtr TBroadcast::CalculateMalfunction(const AttractionPtr& lastMovieBlockAttraction) {
  auto attraction = std::make_shared<TAudienceAttraction>();
  attraction->BroadcastType = 0;
  // A neutral hour factor: the genre step would otherwise multiply the carried-over 2 % by 0.
  attraction->GenreTimeMod = 1.0f;
  if (lastMovieBlockAttraction) {
    attraction->Malfunction = lastMovieBlockAttraction->Malfunction;
    // Scales a copy, because the previous attraction still belongs to its own broadcast. A value
    // of 0.5 there becomes a bonus of 0.01 here.
    attraction->AudienceFlowBonus = lastMovieBlockAttraction->Copy();
    attraction->AudienceFlowBonus->MultiplyFloat(0.02f);
    attraction->QualityOverTimeEffectMod = -0.2f * static_cast<float>(attraction->Malfunction);
  } else {
    // Without a predecessor there is no flow bonus to set and the effect is a fixed -0.9.
    attraction->QualityOverTimeEffectMod = -0.9f;
  }
  // Comes after the factors are set, so that they enter the result. The count is raised last, for
  // the next outage to read; this one's effect used the count before it.
  attraction->Recalculate();
  ++attraction->Malfunction;
  return attraction;
}

// ---- top values and feedback ----

void TBroadcast::FindTopValues() {
  // Starting from 0 also removes the negative "not found" mark, so an hour without results is not
  // searched again on each request.
  _TopAudience = 0;
  _TopAudienceRate = 0;
  _TopAttraction = 0;
  _TopQuality = 0;
  for (const auto& result : AudienceResults) {
    if (!result) continue;
    if (result->Audience) _TopAudience = std::max(_TopAudience, TruncToInt(result->Audience->GetTotalSum()));
    // The four maxima are independent: the highest rate can belong to a different player than the
    // highest audience, for instance one with few stations but little competition.
    _TopAudienceRate = std::max(_TopAudienceRate, result->GetAudienceQuotePercentage(-1));
    if (const auto& attraction = result->AudienceAttraction) {
      _TopAttraction = std::max(_TopAttraction, attraction->GetWeightedAverage());
      _TopQuality = std::max(_TopQuality, attraction->Quality);
    }
  }
}

// One search fills all four values, so the other getters then find theirs ready. Results changed
// afterwards do not show until FindTopValues is called again.
int32_t TBroadcast::GetTopAudience() {
  if (_TopAudience < 0) FindTopValues();
  return _TopAudience;
}

float TBroadcast::GetTopAudienceRate() {
  if (_TopAudienceRate < 0) FindTopValues();
  return _TopAudienceRate;
}

float TBroadcast::GetTopAttraction() {
  if (_TopAttraction < 0) FindTopValues();
  return _TopAttraction;
}

float TBroadcast::GetTopQuality() {
  if (_TopQuality < 0) FindTopValues();
  return _TopQuality;
}

std::shared_ptr<TBroadcastFeedback> TBroadcast::GetFeedback(int32_t playerID) {
  auto* slot = Slot(Feedback, playerID);
  if (!slot) return nullptr;
  // Made from the results as they are at the first request and kept in the slot; later requests
  // return the same object.
  if (!*slot) *slot = TBroadcastFeedback::CreateFeedback(Self<TBroadcast>(), playerID);
  return *slot;
}

// ---- the hour table ----

std::shared_ptr<TAudience> TBroadcast::GetPotentialAudiencePercentage_TimeMod(double time) {
  // The columns must stay in the order in which Init takes the groups, as the row is passed on by
  // position.
  const float(&row)[7] = kReachByHour[BroadcastDayHour(time)];
  auto shares = std::make_shared<TAudience>();
  shares->Id = -1;
  // Gender -1 sets men and women alike, and the factor turns percentages into shares: at hour 20,
  // 16 for children becomes 0.16.
  shares->Init(-1, row[0], row[1], row[2], row[3], row[4], row[5], row[6]).MultiplyFloat(0.01f);
  return shares;
}

std::shared_ptr<TAudience> TBroadcast::GetPotentialAudienceModifier(double time) {
  auto modifier = std::make_shared<TAudience>();
  // Starts from ones, so the product equals the hour's shares: 1 x 0.60 for pensioners at hour 20.
  modifier->InitValue(1, 1).Multiply(GetPotentialAudiencePercentage_TimeMod(time));
  return modifier;
}

void InitModuleBroadcast() {
  ZEVRA_INIT_ONCE();
  // The modules whose types and services are used here are set up before the broadcast type is
  // registered.
  InitModuleWorldTime();
  InitModuleAudience();
  InitModuleAudienceAttraction();
  InitModuleAudienceResult();
  InitModuleAudienceMarketCalculation();
  InitModuleBroadcastMaterial();
  InitModuleStationMapCollection();
  using B = TBroadcast;
  // The top values are marked "nosave", so a loaded broadcast starts with them negative and finds
  // them again on the first request.
  RegisterType<B>()
      .Field(u"Time", &B::Time)
      .Field(u"BroadcastType", &B::BroadcastType)
      .Field(u"AudienceMarkets", &B::AudienceMarkets)
      .Field(u"PlayersBroadcasts", &B::PlayersBroadcasts)
      .Field(u"Attractions", &B::Attractions)
      .Field(u"AudienceResults", &B::AudienceResults)
      .Field(u"Feedback", &B::Feedback)
      .Field(u"_TopAudience", &B::_TopAudience, u"nosave")
      .Field(u"_TopAudienceRate", &B::_TopAudienceRate, u"nosave")
      .Field(u"_TopAttraction", &B::_TopAttraction, u"nosave")
      .Field(u"_TopQuality", &B::_TopQuality, u"nosave")
      .Method(u"AscertainPlayerMarkets", &B::AscertainPlayerMarkets)
      .Method(u"ComputeAudience", &B::ComputeAudience)
      .Method(u"ReComputeAudienceOnlyForPlayer", &B::ReComputeAudienceOnlyForPlayer)
      .Method(u"GetMarketById", &B::GetMarketById)
      .Method(u"GetTopAudience", &B::GetTopAudience)
      .Method(u"GetTopAudienceRate", &B::GetTopAudienceRate)
      .Method(u"GetTopAttraction", &B::GetTopAttraction)
      .Method(u"GetTopQuality", &B::GetTopQuality)
      .Method(u"AssimilateResults", &B::AssimilateResults)
      .Method(u"AssimilateResultsForPlayer", &B::AssimilateResultsForPlayer)
      .Method(u"ComputeAttraction", &B::ComputeAttraction)
      .Function(u"CalculateMalfunction", &B::CalculateMalfunction)
      .Method(u"SetAttraction", &B::SetAttraction)
      .Method(u"AddMarket", &B::AddMarket)
      .Method(u"FindTopValues", &B::FindTopValues)
      .Method(u"GetFeedback", &B::GetFeedback)
      .Method(u"GetAudienceResult", &B::GetAudienceResult)
      .Method(u"SetAudienceResult", &B::SetAudienceResult)
      .Function(u"GetPotentialAudiencePercentage_TimeMod", &B::GetPotentialAudiencePercentage_TimeMod)
      .Function(u"GetPotentialAudienceModifier", &B::GetPotentialAudienceModifier);
}
