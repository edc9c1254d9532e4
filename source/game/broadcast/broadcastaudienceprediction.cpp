/*
 * Estimates what each player would draw at a given hour from attraction values alone. The
 * attraction setters all end in SetAttraction(), which fills the per-player list; RunPrediction()
 * hands that list to a TBroadcast kept for the purpose, and the getters read the results stored
 * there. Attractions must therefore be set before RunPrediction(), and a later change shows only
 * after another run. The broadcast and its markets are kept between runs, while the results are
 * replaced each time.
 */
#include "game/broadcast/broadcastaudienceprediction.h"

#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/playerid.h"
#include "game/base/worldtime.h"
#include "game/broadcast/audienceattraction.h"
#include "game/broadcast/audienceresult.h"
#include "game/broadcast/broadcast.h"

void TBroadcastAudiencePrediction::SetAttraction(int32_t playerID,
                                                 const std::shared_ptr<TAudienceAttraction>& attraction) {
  if (!AcceptPlayerID(playerID, u"TBroadcastAudiencePrediction.SetAttraction()")) return;
  // Slots skipped by the growth stay empty: setting player 3 on an empty list gives three slots,
  // the first two null. The list is not shortened here, so other players keep what they had.
  if (attractions.size() < static_cast<std::size_t>(playerID)) attractions.resize(playerID);
  attractions[playerID - 1] = attraction;
}

void TBroadcastAudiencePrediction::SetBaseAttraction(int32_t playerID,
                                                     const std::shared_ptr<TAudience>& audience) {
  auto attraction = std::make_shared<TAudienceAttraction>();
  attraction->InitValue(0, 0);
  attraction->SetValuesFrom(audience);
  SetAttraction(playerID, attraction);
}

void TBroadcastAudiencePrediction::SetAverageValueAttraction(int32_t playerID, float value) {
  auto audience = std::make_shared<TAudience>();
  audience->InitValue(value, value);
  SetBaseAttraction(playerID, audience);
}

void TBroadcastAudiencePrediction::SetBroadcastType(int32_t type) { broadcastType = type; }

void TBroadcastAudiencePrediction::RefreshMarkets() {
  if (!bc) bc = std::make_shared<TBroadcast>();
  bc->AscertainPlayerMarkets();
}

std::shared_ptr<TAudienceResult> TBroadcastAudiencePrediction::GetAudienceResult(int32_t playerID) const {
  if (!bc) return std::make_shared<TAudienceResult>();
  return bc->GetAudienceResult(playerID);
}

// Covers three gaps with the same zero audience: no broadcast, no result for the player, and a
// result whose Audience is not set. GetAudienceTotalSum() relies on this and dereferences the
// return value without a check.
std::shared_ptr<TAudience> TBroadcastAudiencePrediction::GetAudience(int32_t playerID) const {
  const auto result = bc ? bc->GetAudienceResult(playerID) : nullptr;
  return result && result->Audience ? result->Audience : GetEmptyAudience();
}

std::shared_ptr<TAudience> TBroadcastAudiencePrediction::GetEmptyAudience() const {
  auto audience = std::make_shared<TAudience>();
  audience->InitValue(0, 0);
  return audience;
}

int32_t TBroadcastAudiencePrediction::GetAudienceTotalSum(int32_t playerID) const {
  return TruncToInt(GetAudience(playerID)->GetTotalSum());
}

void TBroadcastAudiencePrediction::RunPrediction(int32_t day, int32_t hour) {
  if (!bc) bc = std::make_shared<TBroadcast>();
  // Existing markets are reused, so after a change of coverage RefreshMarkets() has to be called
  // before the next run.
  if (bc->AudienceMarkets.empty()) RefreshMarkets();
  if (day < 0) day = GetWorldTime().GetDay();
  bc->Time = GetWorldTime().MakeTime(0, day, hour, 0, 0);
  // ComputeAudience() gets a slot for every player this way, with null for those who were given no
  // attraction.
  if (attractions.size() < TBroadcast::kPlayers) attractions.resize(TBroadcast::kPlayers);
  for (int32_t playerID = 1; playerID <= static_cast<int32_t>(TBroadcast::kPlayers); ++playerID) {
    // Fresh results keep the figures of an earlier run out of this one.
    bc->SetAudienceResult(playerID, std::make_shared<TAudienceResult>());
  }
  bc->ComputeAudience(attractions);
}

void InitModuleBroadcastAudiencePrediction() {
  ZEVRA_INIT_ONCE();
  InitModuleWorldTime();
  InitModuleBroadcast();
  constexpr StringView kScript = u"_exposeToLua";
  using P = TBroadcastAudiencePrediction;
  RegisterType<P>()
      .Meta(u"_exposeToLua=\"selected\"")
      .Field(u"attractions", &P::attractions)
      .Field(u"broadcastType", &P::broadcastType)
      .Field(u"bc", &P::bc)
      .Field(u"lastProgrammeBroadcast", &P::lastProgrammeBroadcast)
      .Field(u"lastNewsBroadcast", &P::lastNewsBroadcast)
      .Method(u"SetAttraction", &P::SetAttraction, kScript)
      .Method(u"SetBaseAttraction", &P::SetBaseAttraction, kScript)
      .Method(u"SetAverageValueAttraction", &P::SetAverageValueAttraction, kScript)
      .Method(u"SetBroadcastType", &P::SetBroadcastType, kScript)
      .Method(u"RefreshMarkets", &P::RefreshMarkets, kScript)
      .Method(u"GetAudienceResult", &P::GetAudienceResult, kScript)
      .Method(u"GetAudience", &P::GetAudience, kScript)
      .Method(u"GetEmptyAudience", &P::GetEmptyAudience, kScript)
      .Method(u"GetAudienceTotalSum", &P::GetAudienceTotalSum, kScript)
      .Method(u"RunPrediction", &P::RunPrediction, kScript);
}
