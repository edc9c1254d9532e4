// One player's broadcasting network: the player's stations in purchase order and the channel's
// reach, the number of people who can receive it. Stations are bought and sold through the player's
// finances; every change is announced on the event bus with the map as sender:
//   "stationmap.addStation" ("station"), "StationMap.removeStation" ("station"),
//   "StationMap.onTrySellLastStation" (a refused sale of the only station),
//   "StationMap.onRecalculateAudienceSum" ("reach", "reachBefore").
// A new station counts for the reach once it is active: its activation marks the map changed, and
// the collection's Update recalculates it.
//
//   auto map = GetStationMap(1, 1);                              // made when missing
//   map->AddStation(map->GetTemporaryAntennaStation(310, 260), 0);  // without payment
//   GetStationMapCollection().Update();                          // activates it, recalculates
//   map->GetReach();
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Qelt/core/data.h"
#include "game/base/gameobject.h"
#include "game/broadcast/station.h"

class TStationMapSection;

class TStationMap : public TOwnedGameObject {
  ZEVRA_TYPE(TStationMap, TOwnedGameObject)

  // Per player id - 1: 1 when Draw shows that player's stations.
  std::vector<int32_t> showStations = {1, 1, 1, 1};
  int32_t reach = 0;
  // Set by CheatMaxAudience: the player reaches the whole country.
  int32_t cheatedMaxReach = 0;
  std::vector<std::shared_ptr<TStationBase>> stations;
  // Per station type: how many stations of that type were ever added (for default names).
  std::vector<int32_t> stationsAdded = {0, 0, 0, 0};
  // Set when one of the stations became active or inactive.
  int32_t changed = 0;

  // A new map of the player, initialised and added to the collection.
  static std::shared_ptr<TStationMap> Create(int32_t playerID);
  void Initialize();
  int32_t GetReach() const { return reach; }
  // The reach as a share of the country's population (0 for a country without people).
  float GetCoverage() const;

  // Stations of this owner that are not added: an antenna at the point, a cable network in the
  // named section (null when there is none), a satellite.
  std::shared_ptr<TStationBase> GetTemporaryAntennaStation(float x, float y);
  std::shared_ptr<TStationBase> GetTemporaryCableNetworkStation(StringView sectionName);
  std::shared_ptr<TStationBase> GetTemporarySatelliteStation(int32_t index);

  std::vector<std::shared_ptr<TStationBase>> GetStationsByXY(float x, float y) const;
  std::shared_ptr<TStationBase> GetStation(StringView guid) const;
  std::shared_ptr<TStationBase> GetStationAtIndex(int32_t index) const;
  // Stations in the section (case-sensitive), of the type when it is 1 or more.
  std::vector<std::shared_ptr<TStationBase>> GetStationsBySectionName(StringView sectionName,
                                                                      int32_t stationType) const;
  std::shared_ptr<TStationBase> GetCableNetworkBySectionName(StringView sectionName) const;
  int32_t GetStationCount() const { return static_cast<int32_t>(stations.size()); }

  // The whole country as reach.
  int32_t CheatMaxAudience();
  int32_t CalculateTotalAntennaAudienceIncrease(float x, float y, int32_t radius);
  // The reach from the stations' antenna, cable and satellite sums (the whole country with
  // cheatedMaxReach), announced with the reach before.
  int32_t RecalculateAudienceSum();
  // A radius of 0 or less is the collection's antenna radius.
  int32_t CalculateAntennaAudienceIncrease(float x, float y, int32_t radius);
  int32_t CalculateAntennaAudienceDecrease(const std::shared_ptr<TStationBase>& antenna);

  int32_t BuyAntennaStation(float x, float y);
  int32_t BuyCableNetworkStationByMapSection(const std::shared_ptr<TStationMapSection>& section);
  int32_t BuyCableNetworkStation(StringView sectionName);
  int32_t BuySatelliteStation(int32_t index);
  int32_t SellStation(int32_t index);
  // Refused (0) without a station, for a second cable network in one section and when a purchase
  // fails; otherwise the station is paid for (when buying), named "#" + count of its type when it
  // has no name, appended and announced.
  int32_t AddStation(const std::shared_ptr<TStationBase>& station, int32_t buy);
  // Unless forced, only a sellable station that is not the only one; when selling, its sale must
  // succeed. The coverage and the reach are recalculated.
  int32_t RemoveStation(const std::shared_ptr<TStationBase>& station, int32_t sell, int32_t forced);
  int32_t CalculateStationCosts();

  int32_t GetShowStation(int32_t playerID) const;
  void SetShowStation(int32_t playerID, int32_t value);
  // Keeps showStations in step with the collection's map array, then updates the stations.
  void Update();
  void UpdateStations();
  void DrawStationBackgrounds();
  void DrawStations();
  // The backgrounds of every shown map's stations, then their stations.
  void Draw();

 private:
  void Raise(StringView trigger, const std::shared_ptr<TData>& data = nullptr);
};

using StationMapPtr = std::shared_ptr<TStationMap>;

void InitModuleStationMap();
