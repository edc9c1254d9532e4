/*
 * Holds the game's rules in one shared instance and lets developer settings override part of them.
 * Reset writes a fixed set of defaults and then passes devConfig to AssignFromData, which reads
 * the known keys and falls back mostly on the current fields. Values put into devConfig therefore
 * have no effect on the fields until one of these two runs. InitModuleGameRules registers the
 * fields under their names and then fetches the instance.
 */
#include "game/base/gamerules.h"

#include <algorithm>

#include "Qelt/platform/module.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"

namespace {

// The upper bound first, then the lower one.
int32_t Clamp(int32_t value, int32_t low, int32_t high) { return std::max(std::min(value, high), low); }

}  // namespace

std::shared_ptr<TGameRules> TGameRules::GetInstance() { return InstanceSlot<TGameRules>::Get(); }

// The pointer returned by GetInstance ends with this statement, so the reference is good only
// while another owner, such as the slot, keeps the instance. Don't hold on to it across a change
// of instance.
TGameRules& GameRules() { return *TGameRules::GetInstance(); }

void TGameRules::Reset() {
  // These values repeat the initialisers in the class; a changed default has to be changed in both
  // places.
  dailyBossVisit = 1;
  sentXRatedPenalty = 25000;
  elevatorSpeed = 160;
  elevatorWaitAtFloorTime = 1500;
  stationConstructionTime = 0;
  adagencySortContractyBy = u"minaudience";
  adContractInstancesMax = 1;
  adContractsPerPlayerMax = 10;
  adContractPricePerSpotMax = 1000000;
  // This has to come last, or the defaults above would overwrite the overrides. With a null
  // devConfig the call does nothing and the defaults stand.
  AssignFromData(devConfig);
}

bool TGameRules::AssignFromData(const std::shared_ptr<TData>& data) {
  if (!data) return false;
  const TData& d = *data;
  // Passing the current field as the fallback keeps it when the key is absent, so several sets of
  // data can be applied one after another, each changing only what it names. The exceptions are
  // marked below.
  dailyBossVisit = d.GetInt(u"DEV_DAILY_BOSS_VISIT", dailyBossVisit);
  sentXRatedPenalty = d.GetInt(u"DEV_SENT_XRATED_PENALTY", sentXRatedPenalty);
  adContractInstancesMax = d.GetInt(u"DEV_ADCONTRACT_INSTANCES_MAX", adContractInstancesMax);
  adContractsPerPlayerMax = d.GetInt(u"DEV_ADCONTRACTS_PER_PLAYER_MAX", adContractsPerPlayerMax);
  // The fallback 0 stands for a missing key, so a missing, zero or negative price leaves the
  // current maximum in place.
  const int32_t pricePerSpotMax = d.GetInt(u"DEV_ADCONTRACT_PRICE_PER_SPOT_MAX", 0);
  if (pricePerSpotMax > 0) adContractPricePerSpotMax = pricePerSpotMax;
  // The fallback is normalised as well, so a mixed-case key assigned to the field directly is
  // lower-cased here even without an override. " MinAudience " becomes "minaudience".
  adagencySortContractyBy =
      ToLowerText(TrimText(d.GetString(u"DEV_ADAGENCY_SORT_CONTRACTS_BY", adagencySortContractyBy)));
  // The clamp also covers the fallback: a field set out of range elsewhere is pulled back by the
  // next call. A wait of 500 becomes 1000, and 3000 becomes 2000.
  elevatorWaitAtFloorTime = Clamp(d.GetInt(u"DEV_ELEVATOR_WAITTIME", elevatorWaitAtFloorTime), 1000, 2000);
  // A speed of 200 is kept, 300 becomes 240 and 20 becomes 50.
  elevatorSpeed = Clamp(d.GetInt(u"DEV_ELEVATOR_SPEED", elevatorSpeed), 50, 240);
  elevatorAnimSpeed = Clamp(d.GetInt(u"DEV_ELEVATOR_ANIMSPEED", elevatorAnimSpeed), 30, 100);
  // The fallback is 0 and not the field, so data without this key discards a construction time set
  // earlier.
  stationConstructionTime = d.GetInt(u"DEV_STATION_CONSTRUCTION_TIME", 0);
  stationIncreaseDailyMaintenanceCosts =
      d.GetBool(u"DEV_STATION_INCREASE_DAILY_MAINTENANCE_COSTS", stationIncreaseDailyMaintenanceCosts);
  // Unlike the elevator values, this share and the total below are stored without a clamp.
  stationDailyMaintenanceCostsPercentage =
      d.GetFloat(u"DEV_STATION_DAILY_MAINTENANCE_COSTS_PERCENTAGE", stationDailyMaintenanceCostsPercentage);
  stationDailyMaintenanceCostsPercentageTotalMax =
      d.GetFloat(u"DEV_STATION_DAILY_MAINTENANCE_COSTS_PERCENTAGE_TOTAL_MAX",
                 stationDailyMaintenanceCostsPercentageTotalMax);
  return true;
}

void InitModuleGameRules() {
  ZEVRA_INIT_ONCE();
  // The instance fetched at the end creates its devConfig through TData, so the data module has to
  // be ready before that.
  InitModuleData();
  using R = TGameRules;
  // The texts are the names used for lookup by reflection, so renaming a C++ member need not
  // change them, while changing a text affects whoever looks it up.
  RegisterType<TGameRules>()
      .Meta(u"_exposeToLua")
      .Field(u"startMovieAmount", &R::startMovieAmount)
      .Field(u"startSeriesAmount", &R::startSeriesAmount)
      .Field(u"startAdAmount", &R::startAdAmount)
      .Field(u"adjustRestartingPlayersToOtherPlayers", &R::adjustRestartingPlayersToOtherPlayers)
      .Field(u"adjustRestartingPlayersToOtherPlayersQuote", &R::adjustRestartingPlayersToOtherPlayersQuote)
      .Field(u"adjustRestartingPlayersToOtherPlayersPropertyCashRatio",
             &R::adjustRestartingPlayersToOtherPlayersPropertyCashRatio)
      .Field(u"rizuzLoveToGetMasterKey", &R::rizuzLoveToGetMasterKey)
      .Field(u"maxAbonnementLevel", &R::maxAbonnementLevel)
      .Field(u"maxProgrammeLicencesInSuitcase", &R::maxProgrammeLicencesInSuitcase)
      .Field(u"maxProgrammeLicencesPerFilter", &R::maxProgrammeLicencesPerFilter)
      .Field(u"maxScriptsInSuitcase", &R::maxScriptsInSuitcase)
      .Field(u"maxScripts", &R::maxScripts)
      .Field(u"maxProductionConceptsPerScript", &R::maxProductionConceptsPerScript)
      .Field(u"worldSpeed", &R::worldSpeed)
      .Field(u"worldTimeSpeedPresets", &R::worldTimeSpeedPresets)
      .Field(u"globalEntityWorldSpeedFactor", &R::globalEntityWorldSpeedFactor)
      .Field(u"elevatorSpeed", &R::elevatorSpeed)
      .Field(u"elevatorWaitAtFloorTime", &R::elevatorWaitAtFloorTime)
      .Field(u"elevatorAnimSpeed", &R::elevatorAnimSpeed)
      .Field(u"roomReRentTime", &R::roomReRentTime)
      .Field(u"onlyExactLiveProgrammeTimeAllowedInProgrammePlan",
             &R::onlyExactLiveProgrammeTimeAllowedInProgrammePlan)
      .Field(u"InRoomTimeSlowDownMod", &R::InRoomTimeSlowDownMod)
      .Field(u"startProgrammeAmount", &R::startProgrammeAmount)
      .Field(u"sentXRatedPenalty", &R::sentXRatedPenalty)
      .Field(u"dailyBossVisit", &R::dailyBossVisit)
      .Field(u"adContractsPerPlayerMax", &R::adContractsPerPlayerMax)
      .Field(u"adContractInstancesMax", &R::adContractInstancesMax)
      .Field(u"adContractPricePerSpotMax", &R::adContractPricePerSpotMax)
      .Field(u"adagencySortContractyBy", &R::adagencySortContractyBy)
      .Field(u"stationConstructionTime", &R::stationConstructionTime)
      .Field(u"cableNetworkConstructionTime", &R::cableNetworkConstructionTime)
      .Field(u"stationIncreaseDailyMaintenanceCosts", &R::stationIncreaseDailyMaintenanceCosts)
      .Field(u"stationDailyMaintenanceCostsPercentage", &R::stationDailyMaintenanceCostsPercentage)
      .Field(u"stationDailyMaintenanceCostsPercentageTotalMax",
             &R::stationDailyMaintenanceCostsPercentageTotalMax)
      .Field(u"devConfig", &R::devConfig)
      .Method(u"Reset", &R::Reset)
      .Method(u"AssignFromData", &R::AssignFromData)
      .Function(u"GetInstance", &R::GetInstance);
  // Called for its effect alone: the instance exists once the module is initialised.
  GameRules();
}
