// The tunable rules of the game: start amounts, suitcase and contract limits, elevator timing,
// station costs and time speeds, with their defaults and the developer overrides of a TData of
// "DEV_" keys (devConfig; other modules read further keys of it themselves). One instance, made
// when the module initialises and reached through GameRules(); its fields are read directly.
//
//   if (contracts.size() >= GameRules().adContractsPerPlayerMax) return 0;
//   GameRules().devConfig->AddNumber(u"DEV_ELEVATOR_SPEED", 200);
//   GameRules().Reset();  // the resettable defaults, then the overrides of devConfig
#pragma once

#include <memory>
#include <vector>

#include "Qelt/core/data.h"

class TGameRules : public TObject {
  ZEVRA_TYPE(TGameRules, TObject)

  int32_t startMovieAmount = 5;
  int32_t startSeriesAmount = 1;
  int32_t startAdAmount = 3;
  int32_t adjustRestartingPlayersToOtherPlayers = 1;
  float adjustRestartingPlayersToOtherPlayersQuote = 1.0f;
  float adjustRestartingPlayersToOtherPlayersPropertyCashRatio = 0.25f;
  // Affection of the character TRizuz at which a player gets the master key.
  float rizuzLoveToGetMasterKey = 0.75f;
  int32_t maxAbonnementLevel = 3;
  int32_t maxProgrammeLicencesInSuitcase = 12;
  int32_t maxProgrammeLicencesPerFilter = 60;
  int32_t maxScriptsInSuitcase = 10;
  int32_t maxScripts = -1;  // no limit
  int32_t maxProductionConceptsPerScript = 8;
  float worldSpeed = 1.0f;
  std::vector<int32_t> worldTimeSpeedPresets = {15, 30, 180, 600};
  float globalEntityWorldSpeedFactor = 1.0f;
  int32_t elevatorSpeed = 160;
  int32_t elevatorWaitAtFloorTime = 1500;  // milliseconds
  int32_t elevatorAnimSpeed = 60;
  int32_t roomReRentTime = 43200;
  int32_t onlyExactLiveProgrammeTimeAllowedInProgrammePlan = 0;
  float InRoomTimeSlowDownMod = 1.0f;
  int32_t startProgrammeAmount = 0;
  int32_t sentXRatedPenalty = 25000;
  int32_t dailyBossVisit = 1;
  int32_t adContractsPerPlayerMax = 10;
  int32_t adContractInstancesMax = 1;
  int32_t adContractPricePerSpotMax = 1000000;
  // The sort key of the ad agency's offers (the name is read under this spelling).
  String adagencySortContractyBy = u"minaudience";
  int32_t stationConstructionTime = 0;
  int32_t cableNetworkConstructionTime = 0;
  int32_t stationIncreaseDailyMaintenanceCosts = 0;
  float stationDailyMaintenanceCostsPercentage = 0.02f;
  float stationDailyMaintenanceCostsPercentageTotalMax = 0.3f;
  std::shared_ptr<TData> devConfig = TData::Create();

  static std::shared_ptr<TGameRules> GetInstance();

  // Restores dailyBossVisit, sentXRatedPenalty, the elevator's speed and waiting time, the station
  // construction time, the ad agency's sort key and the three ad contract limits to their
  // defaults, then applies devConfig. Every other field keeps its value.
  void Reset();
  // Applies the developer keys of data (any letter case) in a fixed order: most replace their
  // field when present; the price per spot only when above 0; the sort key trimmed and lower-cased;
  // the elevator values clamped; the station construction time falls to 0 without its key. False
  // for null data.
  bool AssignFromData(const std::shared_ptr<TData>& data);
};

TGameRules& GameRules();

void InitModuleGameRules();
