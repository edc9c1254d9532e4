/*
 * Splits the viewers of one market among the players competing in it. AddPlayer must come first,
 * because it opens the slot that SetPlayersProgrammeAttraction fills. ComputeAudience then takes
 * the surfers available at the hour and one modifier common to all players, and stores a result
 * per player for GetAudienceResultOfPlayer. The lists of ids, attractions and results are
 * parallel: one index means the same player in each.
 */
#include "game/broadcast/audiencemarketcalculation.h"

#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/gameconstants.h"
#include "game/base/worldtime.h"
#include "game/broadcast/audienceattraction.h"
#include "game/broadcast/audienceresult.h"
#include "game/broadcast/broadcast.h"

namespace {

constexpr int32_t kGenders[] = {ZVRPersonGender::FEMALE, ZVRPersonGender::MALE};

// Calls f(group, gender) for the seven base groups, women first.
template <class F>
void ForEachGroupAndGender(F f) {
  for (int32_t index = 1; index <= ZVRTargetGroup::baseGroupCount; ++index) {
    const int32_t group = ZVRTargetGroup::GetAtIndex(index);
    for (const int32_t gender : kGenders) f(group, gender);
  }
}

}  // namespace

String TAudienceMarketCalculation::GetId() {
  // Joined on the first call that finds players (1 and 3 give "13") and then cached, so ask for
  // the id after the last AddPlayer.
  if (_id.empty()) {
    for (const int32_t playerID : playerIDs) _id += IntToText(playerID);
  }
  return _id;
}

void TAudienceMarketCalculation::AddPlayer(int32_t playerID) {
  playerIDs.push_back(playerID);
  // Both lists grow with the ids; a new slot is null until an attraction is set or a result
  // computed.
  audienceAttractions.resize(playerIDs.size());
  audienceResults.resize(playerIDs.size());
}

int32_t TAudienceMarketCalculation::GetPlayerIndex(int32_t playerID) const {
  for (std::size_t i = 0; i < playerIDs.size(); ++i) {
    if (playerIDs[i] == playerID) return static_cast<int32_t>(i);
  }
  return -1;
}

void TAudienceMarketCalculation::SetPlayersProgrammeAttraction(
    int32_t playerID, const std::shared_ptr<TAudienceAttraction>& attraction) {
  const int32_t index = GetPlayerIndex(playerID);
  // An unknown player is ignored. The attraction is shared, not copied, so changes made to it
  // before ComputeAudience count.
  if (index >= 0) audienceAttractions[index] = attraction;
}

std::shared_ptr<TAudienceResult> TAudienceMarketCalculation::GetAudienceResultOfPlayer(
    int32_t playerID) const {
  const int32_t index = GetPlayerIndex(playerID);
  // Null for an unknown player and also before a result has been computed.
  return index >= 0 ? audienceResults[index] : nullptr;
}

void TAudienceMarketCalculation::ComputeAudience(double time) {
  if (time <= 0) time = GetWorldTime().GetTimeGone();
  const auto surfers = GetPotentialChannelSurfer(time);
  const auto modifier = GetCompetitionAttractionModifier();
  // Without a single attraction there is nothing to share out, and earlier results stay in place.
  if (!modifier) return;
  for (std::size_t i = 0; i < playerIDs.size(); ++i) {
    auto& attraction = audienceAttractions[i];
    // Surfers and modifier are already fixed, so an outage filled in here does not influence them.
    // It is stored in the player's slot through the reference and takes part in the next
    // computation.
    if (!attraction) attraction = TBroadcast::CalculateMalfunction(nullptr);
    // Copies are needed because Multiply changes its object, while the attraction and the surfers
    // also go into the results. With attractions 0.6 and 0.5 the modifier is 0.8 / 1.1 = 0.727, so
    // of 1000 surfers the players win 436 and 364, together 800.
    auto effective = attraction->Copy();
    effective->Multiply(modifier).CutBordersFloat(0, 1);
    auto audience = surfers->Copy();
    audience->Multiply(effective).Round();

    auto result = std::make_shared<TAudienceResult>();
    result->PlayerId = playerIDs[i];
    result->Time = TruncToLong(time);
    result->WholeMarket = maxAudience;
    result->PotentialMaxAudience = surfers;
    result->Audience = audience;
    result->AudienceAttraction = attraction;
    result->competitionAttractionModifier = modifier;
    audienceResults[i] = result;
  }
}

std::shared_ptr<TAudience> TAudienceMarketCalculation::GetPotentialChannelSurfer(double time) {
  // A copy, so that rounding and the hour's modifier leave maxAudience untouched.
  auto surfers = maxAudience ? maxAudience->Copy() : std::make_shared<TAudience>();
  surfers->Round().Multiply(TBroadcast::GetPotentialAudienceModifier(time));
  // The flow bonuses of the attractions also enlarge the surfers: their sum per player x 0.25.
  // A bonus is a share of attraction (0 to 1) added to a head count, so it moves a group by less
  // than one person and the rounding below mostly takes it away again.
  if (!playerIDs.empty()) {
    auto bonus = std::make_shared<TAudience>();
    bool any = false;
    for (const auto& attraction : audienceAttractions) {
      if (!attraction || !attraction->AudienceFlowBonus) continue;
      bonus->Add(attraction->AudienceFlowBonus);
      any = true;
    }
    if (any) {
      // Divides by the number of all players, also those without a bonus: a single bonus of 0.4
      // among two players adds 0.4 / 2 x 0.25 = 0.05.
      bonus->DivideFloat(static_cast<float>(playerIDs.size())).MultiplyFloat(0.25f);
      surfers->Add(bonus);
    }
  }
  surfers->Round();
  return surfers;
}

// Divides the combined reach by the sum of the attractions, per group and gender. A lone player
// gets 1 wherever the attraction is above 0; overlapping competitors push the value below 1.
std::shared_ptr<TAudience> TAudienceMarketCalculation::GetCompetitionAttractionModifier() {
  std::shared_ptr<TAudience> sum, reach;
  for (const auto& attraction : audienceAttractions) {
    if (!attraction) continue;
    if (!sum) {
      sum = attraction->Copy();
      reach = attraction->Copy();
      continue;
    }
    sum->Add(attraction);
    ForEachGroupAndGender([&](int32_t group, int32_t gender) {
      const float reached = reach->GetGenderValue(group, gender);
      // A further player adds only people not yet reached: 0.6 and 0.5 give 0.6 + 0.5 x (1 - 0.6)
      // = 0.8. The order of the players does not matter.
      reach->SetGenderValue(group, reached + attraction->GetGenderValue(group, gender) * (1 - reached),
                            gender);
    });
  }
  if (!sum) return nullptr;

  auto result = reach->Copy();
  // A group nobody is attracted to divides by 1 (its reach is 0 as well): modifier 0.
  for (const int32_t gender : kGenders) {
    if (result->GetGenderSum(gender) <= 0 || sum->GetGenderSum(gender) <= 0) continue;
    for (int32_t index = 1; index <= ZVRTargetGroup::baseGroupCount; ++index) {
      const int32_t group = ZVRTargetGroup::GetAtIndex(index);
      if (sum->GetGenderValue(group, gender) != 0) continue;
      const float reached = result->GetGenderValue(group, gender);
      sum->SetGenderValue(group, reached != 0 ? reached : 1.0f, gender);
    }
  }
  // When nobody is attracted at all, the reach is 0 everywhere and is returned undivided.
  if (sum->GetTotalSum() > 0) result->Divide(sum);
  return result;
}

String TAudienceMarketCalculation::ToString() const {
  String players;
  for (const int32_t playerID : playerIDs) players += IntToText(playerID) + u" ";
  if (!players.empty()) players.pop_back();
  const auto total = [this](int32_t gender) {
    return FloatToText(maxAudience ? maxAudience->GetGenderSum(gender) : 0.0f);
  };
  return u"TAudienceMarketCalculation: players=[" + players + u"], population: m=" +
         total(ZVRPersonGender::MALE) + u" w=" + total(ZVRPersonGender::FEMALE);
}

void InitModuleAudienceMarketCalculation() {
  ZEVRA_INIT_ONCE();
  InitModuleWorldTime();
  InitModuleAudienceResult();
  InitModuleAudienceAttraction();
  using M = TAudienceMarketCalculation;
  RegisterType<M>()
      .Field(u"playerIDs", &M::playerIDs)
      .Field(u"audienceAttractions", &M::audienceAttractions)
      .Field(u"maxAudience", &M::maxAudience)
      .Field(u"audienceResults", &M::audienceResults)
      .Field(u"_id", &M::_id, u"nosave")
      .Method(u"GetId", &M::GetId)
      .Method(u"AddPlayer", &M::AddPlayer)
      .Method(u"GetPlayerIndex", &M::GetPlayerIndex)
      .Method(u"SetPlayersProgrammeAttraction", &M::SetPlayersProgrammeAttraction)
      .Method(u"GetAudienceResultOfPlayer", &M::GetAudienceResultOfPlayer)
      .Method(u"ComputeAudience", &M::ComputeAudience)
      .Method(u"GetPotentialChannelSurfer", &M::GetPotentialChannelSurfer)
      .Method(u"GetCompetitionAttractionModifier", &M::GetCompetitionAttractionModifier)
      .Method(u"ToString", &M::ToString);
}
