/*
 * Keeps one player's list of broadcasting stations and the audience reach they give together. The
 * Buy functions build a temporary station for this map's owner and hand it to AddStation, while
 * SellStation goes through RemoveStation; these two change the list and raise an event once it has
 * changed. The audience arithmetic is left to the shared station map collection, which is given
 * this map's stations. The stored reach is a cached sum that stays as it is until
 * RecalculateAudienceSum runs, as RemoveStation does after taking a station out. Update and Draw
 * are driven from outside: the first lets stations activate, the second paints the maps that this
 * map's show flags allow.
 */
#include "game/broadcast/stationmap.h"

#include <algorithm>

#include "Qelt/core/eventmanager.h"
#include "Qelt/core/logger.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/baseevents.h"
#include "game/base/gameconstants.h"
#include "game/broadcast/broadcastevents.h"
#include "game/broadcast/stationmapcollection.h"

namespace {

std::shared_ptr<TData> StationData(const std::shared_ptr<TStationBase>& station) {
  auto data = TData::Create();
  data->Add(u"station", Value(station));
  return data;
}

}  // namespace

// The owner is set before Initialize, which leaves that field alone, and the map is registered in
// the collection only once both are done.
std::shared_ptr<TStationMap> TStationMap::Create(int32_t playerID) {
  auto map = std::make_shared<TStationMap>();
  map->owner = playerID;
  map->Initialize();
  GetStationMapCollection().Add(map);
  return map;
}

void TStationMap::Initialize() {
  changed = 0;
  stations.clear();
  reach = 0;
  showStations = {1, 1, 1, 1};
}

float TStationMap::GetCoverage() const {
  // A map without people (a transparent density image) covers nothing instead of dividing by 0.
  const int32_t population = GetStationMapCollection().GetPopulation();
  // The division runs in double, as two integers would give 0 for any partial coverage: a reach of
  // 2,500,000 among 10,000,000 people gives 0.25.
  return population > 0 ? static_cast<float>(static_cast<double>(GetReach()) / population) : 0.0f;
}

// The station is not in the list yet, so it can be used to ask for reach and price before buying.
// The price of -1 leaves it to be computed from the reach instead of being fixed.
std::shared_ptr<TStationBase> TStationMap::GetTemporaryAntennaStation(float x, float y) {
  auto station = std::make_shared<TStation>();
  station->Init(TVec2D::Create(x, y), -1, owner);
  return station;
}

// Returns null for an unknown section; AddStation answers a null station with 0, so the buying
// functions need no check of their own.
std::shared_ptr<TStationBase> TStationMap::GetTemporaryCableNetworkStation(StringView sectionName) {
  const auto section = GetStationMapCollection().GetSectionByName(sectionName);
  if (!section) return nullptr;
  auto station = std::make_shared<TStationCableNetwork>();
  // The section first, so that reach and price are those of the section; it places the station on
  // the section's centre, or on another of its pixels when the centre lies outside the shape.
  station->pos->SetXY(section->rect->GetXCenter(), section->rect->GetYCenter());
  station->SetSectionName(section->name);
  station->Init(station->pos, -1, owner);
  return station;
}

std::shared_ptr<TStationBase> TStationMap::GetTemporarySatelliteStation(int32_t) {
  auto station = std::make_shared<TStationSatellite>();
  station->Init(TVec2D::Create(10, 10), -1, owner);
  return station;
}

// Coordinates are compared exactly, so a position that differs by a fraction of a pixel finds
// nothing.
std::vector<std::shared_ptr<TStationBase>> TStationMap::GetStationsByXY(float x, float y) const {
  std::vector<std::shared_ptr<TStationBase>> found;
  for (const auto& station : stations) {
    if (station->pos->x == x && station->pos->y == y) found.push_back(station);
  }
  return found;
}

std::shared_ptr<TStationBase> TStationMap::GetStation(StringView guid) const {
  for (const auto& station : stations) {
    if (station->GetGUID() == guid) return station;
  }
  return nullptr;
}

std::shared_ptr<TStationBase> TStationMap::GetStationAtIndex(int32_t index) const {
  if (index < 0 || index >= GetStationCount()) return nullptr;
  return stations[static_cast<std::size_t>(index)];
}

// Compares the stored section name and does not look it up from the position, so a station whose
// name is still empty is not found under its section. A stationType below 1 accepts every kind.
std::vector<std::shared_ptr<TStationBase>> TStationMap::GetStationsBySectionName(StringView sectionName,
                                                                                 int32_t stationType) const {
  std::vector<std::shared_ptr<TStationBase>> found;
  for (const auto& station : stations) {
    if (station->sectionName != sectionName) continue;
    if (stationType >= 1 && station->stationType != stationType) continue;
    found.push_back(station);
  }
  return found;
}

std::shared_ptr<TStationBase> TStationMap::GetCableNetworkBySectionName(StringView sectionName) const {
  const auto found = GetStationsBySectionName(sectionName, ZVRStationType::CABLE_NETWORK);
  return found.empty() ? nullptr : found.front();
}

// The flag makes later recalculations keep the whole population as reach. The reach is also set
// here directly, so it holds at once, but without the event that RecalculateAudienceSum raises.
int32_t TStationMap::CheatMaxAudience() {
  cheatedMaxReach = 1;
  reach = GetStationMapCollection().GetPopulation();
  GetStationMapCollection().GenerateAntennaShareMaps();
  return 1;
}

int32_t TStationMap::CalculateTotalAntennaAudienceIncrease(float x, float y, int32_t radius) {
  return GetStationMapCollection().CalculateTotalAntennaAudienceIncrease(stations, x, y, radius);
}

int32_t TStationMap::RecalculateAudienceSum() {
  // Read before the new sum overwrites it, because listeners receive both values. The event is
  // raised even when the two are equal.
  const int32_t reachBefore = reach;
  TStationMapCollection& collection = GetStationMapCollection();
  if (cheatedMaxReach) {
    reach = collection.GetPopulation();
  } else {
    // The first operand is widened so that the additions run in 64 bits: three sums of
    // 1,000,000,000 make 3,000,000,000, more than an int32_t can hold.
    reach = SaturateToInt(int64_t{collection.GetAntennaAudienceSum(stations)} +
                          collection.GetCableNetworkAudienceSum(stations) +
                          collection.GetSatelliteAudienceSum(stations));
  }
  auto data = TData::Create();
  data->AddNumber(u"reach", reach).AddNumber(u"reachBefore", reachBefore);
  Raise(StationMapEvent::kOnRecalculateAudienceSum, data);
  return reach;
}

int32_t TStationMap::CalculateAntennaAudienceIncrease(float x, float y, int32_t radius) {
  // A radius of 0 or less stands for the collection's current antenna radius.
  // CalculateTotalAntennaAudienceIncrease passes its radius on unchanged.
  if (radius <= 0) radius = GetStationMapCollection().antennaStationRadius;
  return GetStationMapCollection().CalculateTotalAntennaAudienceIncrease(stations, x, y, radius);
}

int32_t TStationMap::CalculateAntennaAudienceDecrease(const std::shared_ptr<TStationBase>& antenna) {
  return GetStationMapCollection().CalculateTotalAntennaAudienceDecrease(stations, antenna);
}

int32_t TStationMap::BuyAntennaStation(float x, float y) {
  return AddStation(GetTemporaryAntennaStation(x, y), 1);
}

int32_t TStationMap::BuyCableNetworkStationByMapSection(const std::shared_ptr<TStationMapSection>& section) {
  if (!section) return 0;
  return AddStation(GetTemporaryCableNetworkStation(section->name), 1);
}

int32_t TStationMap::BuyCableNetworkStation(StringView sectionName) {
  return AddStation(GetTemporaryCableNetworkStation(sectionName), 1);
}

int32_t TStationMap::BuySatelliteStation(int32_t index) {
  return AddStation(GetTemporarySatelliteStation(index), 1);
}

int32_t TStationMap::SellStation(int32_t index) {
  // This local pointer owns the station too. RemoveStation takes its argument by reference and
  // still uses it after erasing the list entry, so a reference to that entry must not be passed.
  const auto station = GetStationAtIndex(index);
  if (!station) return 0;
  return RemoveStation(station, 1, 0);
}

int32_t TStationMap::AddStation(const std::shared_ptr<TStationBase>& station, int32_t buy) {
  if (!station) return 0;
  // Only one cable network per section is accepted. The check comes before Buy, so a refused
  // station costs nothing.
  if (station->stationType == ZVRStationType::CABLE_NETWORK &&
      GetCableNetworkBySectionName(station->sectionName)) {
    return 0;
  }
  if (buy && !station->Buy(owner)) return 0;
  // Set for stations added without buying as well, so a later Buy does not charge for them.
  station->SetFlag(ZVRStationFlag::PAID, true);
  // The type serves as index, so a negative one is raised to 0 before the cast, and the counters
  // grow on demand: type 2 with a single counter resizes them to 3.
  const auto type = static_cast<std::size_t>(std::max(0, station->stationType));
  if (type >= stationsAdded.size()) stationsAdded.resize(type + 1, 0);
  ++stationsAdded[type];
  // The counters are not lowered when a station is removed, so numbers are not reused: after "#3"
  // is sold, the next unnamed station of that type becomes "#4". A station that already has a name
  // still uses up a number.
  if (station->name.empty()) station->name = u"#" + IntToText(stationsAdded[type]);
  stations.push_back(station);
  TLogger::Log(u"TStationMap.AddStation",
               u"Player" + IntToText(owner) + u" buys broadcasting station [" + station->GetTypeName() +
                   u"] for " + IntToText(station->price) + u" Euro (reach +" + IntToText(station->reach) +
                   u")",
               LOG_DEBUG);
  Raise(StationMapEvent::kAddStation, StationData(station));
  return 1;
}

int32_t TStationMap::RemoveStation(const std::shared_ptr<TStationBase>& station, int32_t sell,
                                   int32_t forced) {
  if (!station) return 0;
  const auto found = std::find(stations.begin(), stations.end(), station);
  // A station of another map is neither sold nor removed through this one.
  if (found == stations.end()) return 0;
  // A forced removal skips both rules: that the station must be sellable, and that the last one
  // has to stay.
  if (!forced) {
    if (!station->HasFlag(ZVRStationFlag::SELLABLE)) return 0;
    if (stations.size() == 1) {
      Raise(StationMapEvent::kOnTrySellLastStation);
      return 0;
    }
  }
  // Selling comes before the erase, so a refused sale leaves the station in the list.
  if (sell && !station->Sell()) return 0;
  // Searched again, since any change to the list during Sell would have made the earlier iterator
  // invalid.
  stations.erase(std::find(stations.begin(), stations.end(), station));
  const String player = u"Player" + IntToText(owner);
  TLogger::Log(u"TStationMap.RemoveStation",
               sell ? player + u" sells broadcasting station for " + IntToText(station->GetSellPrice(false)) +
                          u" Euro (had a reach of " + IntToText(station->reach) + u")"
                    : player + u" trashes broadcasting station for 0 Euro (had a reach of " +
                          IntToText(station->reach) + u")",
               LOG_DEBUG);
  // The station has to be out of the list by now, because the sum is taken over what remains. The
  // event comes last, so its listeners see the new reach.
  GetStationMapCollection().GenerateAntennaShareMaps();
  RecalculateAudienceSum();
  Raise(StationMapEvent::kRemoveStation, StationData(station));
  return 1;
}

// Adds up in 64 bits and does not filter by activity, so stations still under construction are
// asked for their costs too.
int32_t TStationMap::CalculateStationCosts() {
  int64_t costs = 0;
  for (const auto& station : stations) costs += station->GetRunningCosts();
  return SaturateToInt(costs);
}

// Player numbers start at 1 and the flags at index 0. An unknown player counts as hidden here and
// is ignored by SetShowStation.
int32_t TStationMap::GetShowStation(int32_t playerID) const {
  if (playerID < 1 || playerID > static_cast<int32_t>(showStations.size())) return 0;
  return showStations[static_cast<std::size_t>(playerID - 1)];
}

void TStationMap::SetShowStation(int32_t playerID, int32_t value) {
  if (playerID < 1 || playerID > static_cast<int32_t>(showStations.size())) return;
  showStations[static_cast<std::size_t>(playerID - 1)] = value;
}

void TStationMap::Update() {
  const std::size_t maps = GetStationMapCollection().stationMaps.size();
  if (maps < showStations.size()) {
    // Shrinking leaves one flag more than there are maps: 4 flags with 2 maps become 3, and 3
    // flags with 2 maps stay 3. When maps are added, the new flags start as shown.
    showStations.resize(std::min(showStations.size(), maps + 1));
  } else if (maps > showStations.size()) {
    showStations.resize(maps, 1);
  }
  UpdateStations();
}

void TStationMap::UpdateStations() {
  // A copy: activation listeners may change the list.
  const auto current = stations;
  // The copy also keeps each station alive during the loop. One removed by a listener is still
  // updated in this round, and one added waits for the next.
  for (const auto& station : current) station->Update();
}

void TStationMap::DrawStationBackgrounds() {
  const auto current = stations;
  for (const auto& station : current) station->DrawBackground(false);
}

void TStationMap::DrawStations() {
  const auto current = stations;
  for (const auto& station : current) station->Draw(false);
}

void TStationMap::Draw() {
  GetDrawingLayer().SetColor(255, 255, 255);
  const auto maps = GetStationMapCollection().stationMaps;
  // Two passes, so that no map's background is painted over the stations of another. The flags
  // asked are those of this map, whichever map is being drawn.
  for (const auto& map : maps) {
    if (map && GetShowStation(map->owner)) map->DrawStationBackgrounds();
  }
  for (const auto& map : maps) {
    if (map && GetShowStation(map->owner)) map->DrawStations();
  }
}

void TStationMap::Raise(StringView trigger, const std::shared_ptr<TData>& data) {
  TEventSimple::Create(trigger, data, Value(Self<TStationMap>()))->Trigger();
}

void InitModuleStationMap() {
  ZEVRA_INIT_ONCE();
  InitModuleGameObject();
  InitModuleGameConstants();
  InitModuleStation();
  InitModuleLogger();
  InitModuleEventManager();
  InitModuleDrawingLayer();
  constexpr StringView kScript = u"_exposeToLua";
  using M = TStationMap;
  // The type is marked "selected", and the methods meant for scripts carry kScript one by one.
  // Those that buy, sell, add or remove stations are registered without it, so a new method needs
  // the tag only if scripts are to call it.
  RegisterType<M>()
      .Meta(u"_exposeToLua=\"selected\"")
      .Field(u"showStations", &M::showStations)
      .Field(u"reach", &M::reach)
      .Field(u"cheatedMaxReach", &M::cheatedMaxReach)
      .Field(u"stations", &M::stations)
      .Field(u"stationsAdded", &M::stationsAdded)
      .Field(u"changed", &M::changed)
      .Function(u"Create", &M::Create)
      .Method(u"Initialize", &M::Initialize)
      .Method(u"GetReach", &M::GetReach, kScript)
      .Method(u"GetCoverage", &M::GetCoverage, kScript)
      .Method(u"GetTemporaryAntennaStation", &M::GetTemporaryAntennaStation, kScript)
      .Method(u"GetTemporaryCableNetworkStation", &M::GetTemporaryCableNetworkStation, kScript)
      .Method(u"GetTemporarySatelliteStation", &M::GetTemporarySatelliteStation, kScript)
      .Method(u"GetStationsByXY", &M::GetStationsByXY, kScript)
      .Method(u"GetStation", &M::GetStation, kScript)
      .Method(u"GetStationAtIndex", &M::GetStationAtIndex, kScript)
      .Method(u"GetStationsBySectionName", &M::GetStationsBySectionName, kScript)
      .Method(u"GetCableNetworkBySectionName", &M::GetCableNetworkBySectionName)
      .Method(u"GetStationCount", &M::GetStationCount, kScript)
      .Method(u"CheatMaxAudience", &M::CheatMaxAudience)
      .Method(u"CalculateTotalAntennaAudienceIncrease", &M::CalculateTotalAntennaAudienceIncrease)
      .Method(u"RecalculateAudienceSum", &M::RecalculateAudienceSum, kScript)
      .Method(u"CalculateAntennaAudienceIncrease", &M::CalculateAntennaAudienceIncrease, kScript)
      .Method(u"CalculateAntennaAudienceDecrease", &M::CalculateAntennaAudienceDecrease, kScript)
      .Method(u"BuyAntennaStation", &M::BuyAntennaStation)
      .Method(u"BuyCableNetworkStationByMapSection", &M::BuyCableNetworkStationByMapSection)
      .Method(u"BuyCableNetworkStation", &M::BuyCableNetworkStation)
      .Method(u"BuySatelliteStation", &M::BuySatelliteStation)
      .Method(u"SellStation", &M::SellStation)
      .Method(u"AddStation", &M::AddStation)
      .Method(u"RemoveStation", &M::RemoveStation)
      .Method(u"CalculateStationCosts", &M::CalculateStationCosts, kScript)
      .Method(u"GetShowStation", &M::GetShowStation)
      .Method(u"SetShowStation", &M::SetShowStation)
      .Method(u"Update", &M::Update)
      .Method(u"UpdateStations", &M::UpdateStations)
      .Method(u"DrawStationBackgrounds", &M::DrawStationBackgrounds)
      .Method(u"DrawStations", &M::DrawStations)
      .Method(u"Draw", &M::Draw);
}
