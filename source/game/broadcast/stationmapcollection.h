// The country map and everything the game asks of it: TStationMapCollection reads the map file,
// turns the population-density picture into a head count per pixel, cuts the country into its
// sections (stationmapsection.h), keeps one station map per player (stationmap.h) and answers the
// population, reach and share questions (sums over the sections).
//
// The map file is resource XML; the collection handles its "stationmapdata" element:
//
//   <resources>
//     <spritepack name="map_sections" url="sections.png"> ... </spritepack>   <!-- before the map -->
//     <stationmapdata>
//       <densitymap type="pixmap" url="density.png" />    <!-- red = brightness, alpha 0 = nobody -->
//       <surface type="image" url="surface.png" />
//       <config name="Vantoria" nameShort="VA" />
//       <citynames part1="neu, alt" part2="burg, dorf" part3="am see, an der au" />
//       <sports> ... </sports>                              <!-- optional -->
//       <states>
//         <state name="north" sprite="map_section_north" x="0" y="0" />
//       </states>
//     </stationmapdata>
//   </resources>
//
// The two pictures are loaded through the reader that meets the element, with force, as
// "map_PopulationDensity" and "map_Surface" (urls relative to its base folder). A load either
// succeeds whole or changes nothing: the sections, head counts and pictures of a new file are built
// aside and taken over only when the file, every required element and the density pixmap were
// there; otherwise LoadMapFromXML logs the reason (type LOAD and ERR) and returns 0.
//
//   auto& maps = GetStationMapCollection();
//   if (!maps.LoadMapFromXML(u"res/maps/germany/germany.xml", u"")) return;   // logged
//   GetStationMap(1, 1)->AddStation(GetStationMap(1, 1)->GetTemporaryAntennaStation(310, 260), 0);
//   maps.Update();                        // activates the antenna, rebuilds coverage and reach
//   maps.GetTotalShareAudience({1}, {2, 3, 4});
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Qelt/core/data.h"
#include "Qelt/core/eventmanager.h"
#include "Qelt/core/xmlnode.h"
#include "game/broadcast/stationmap.h"
#include "game/broadcast/stationmapsection.h"

class TRegistryLoader;

class TStationMapCollection : public TObject {
  ZEVRA_TYPE(TStationMapCollection, TObject)

  // The federal-state sections, in file order.
  std::vector<StationMapSectionPtr> sections;
  // Index player id - 1; may hold empty entries and be longer than the number of players.
  std::vector<StationMapPtr> stationMaps;
  // Radius in map pixels of every antenna.
  int32_t antennaStationRadius = 18;
  // Head count of the whole density picture.
  int32_t population = 0;
  SpritePtr populationImageOriginalSprite;
  ImagePtr populationImageOriginal;
  ImagePtr populationImageOverlay;
  ImagePtr populationImageSections;
  std::shared_ptr<TData> config = TData::Create();
  std::shared_ptr<TData> cityNames = TData::Create();
  std::shared_ptr<TData> sportsData = TData::Create();
  String mapConfigFile;
  // Set when a station became active or inactive; consumed by Update.
  int32_t _regenerateMap = 0;

  // The first construction of the run registers the collection's listeners.
  TStationMapCollection();

  static std::shared_ptr<TStationMapCollection> GetInstance();
  // Initialize of every station map, then no sections.
  void Initialize();

  // Coverage and share sums over the sections.
  void GenerateAntennaShareMaps();
  int32_t GetAntennaAudienceSum(const StationList& stations);
  int32_t GetCableNetworkAudienceSum(const StationList& stations);
  int32_t GetSatelliteAudienceSum(const StationList& stations);
  int32_t GetTotalChannelExclusiveAudience(int32_t id);
  // Reached by every one of the channels and by none of the excluded ones.
  int32_t GetTotalShareAudience(const ChannelList& channels, const ChannelList& without);
  float GetTotalSharePercentage(const ChannelList& channels, const ChannelList& without);
  std::shared_ptr<TVec3D> GetShare(const ChannelList& channels, const ChannelList& without);
  std::shared_ptr<TVec3D> GetTotalShare(const ChannelList& channels, const ChannelList& without);
  std::shared_ptr<TVec3D> GetTotalAntennaShare(const ChannelList& channels, const ChannelList& without);
  std::shared_ptr<TVec3D> GetTotalCableNetworkShare(const ChannelList& channels, const ChannelList& without);
  std::shared_ptr<TVec3D> GetTotalSatelliteShare(const ChannelList& channels, const ChannelList& without);
  // The density picture as a sprite, made on first use.
  SpritePtr GetSprite();
  int32_t CalculateTotalAntennaStationReach(float x, float y, int32_t radius);
  int32_t CalculateTotalAntennaAudienceIncrease(const StationList& stations, float x, float y,
                                                int32_t radius);
  int32_t CalculateTotalAntennaAudienceDecrease(const StationList& stations, const StationPtr& antenna);

  // Listeners ("station.onSetActive"/"station.onSetInactive", "SaveGame.OnLoad",
  // "RegistryLoader.onLoadResourceFromXML" for the receiver "STATIONMAPDATA").
  static int onSetStationActiveState(TEventBase& event);
  static int onSaveGameLoad(TEventBase& event);
  static int onLoadStationMapData(TEventBase& event);

  // Loading. file "" reads mapConfigFile again. 1 when the map was read; 0 (logged) leaves the
  // collection as it was.
  int32_t LoadMapFromXML(const String& file, const String& baseURI);
  // Head counts, pictures and section populations from the registry's "map_PopulationDensity";
  // 0 (logged) when that pixmap is missing.
  int32_t CreatePopulationMaps();

  // Station maps.
  // 0 for an owner outside 1 .. PLAYER_ID_LIMIT (playerid.h; logged); else stored at owner - 1 (the
  // array grows to owner + 1 entries).
  int32_t Add(const StationMapPtr& map);
  int32_t Remove(const StationMapPtr& map);
  // Raises "GetStationMapCollection().GetMap: channelNumber "<id>" is out of bounds." for an id
  // below 1, or beyond the array without create; with create a missing map is made, but none for an
  // id above PLAYER_ID_LIMIT (null, logged).
  StationMapPtr GetMap(int32_t playerID, int32_t create = 0);
  // The map of the player, or null; never creates one and never raises.
  StationMapPtr FindMap(int32_t playerID) const;
  int32_t GetAverageReach() const;

  std::shared_ptr<TData> GetSportData(const String& key,
                                      const std::shared_ptr<TData>& defaultValue = nullptr) const;
  // A random city name from the three name lists ("" as glue for the information texts).
  String GenerateCity(StringView glue);
  // The station maps' updates; then, after an activation or deactivation, the coverage and the
  // changed maps' reach.
  void Update();

  // Sections.
  int32_t GetPopulation() const { return population; }
  // The first section whose rect contains the point and whose shape has the pixel there.
  StationMapSectionPtr GetSection(int32_t x, int32_t y) const;
  StationMapSectionPtr GetSectionByName(StringView name) const;
  StationMapSectionPtr GetSectionByListPosition(int32_t index) const;
  int32_t GetSectionCount() const { return static_cast<int32_t>(sections.size()); }
  std::vector<String> GetSectionNames() const;
  void DrawAllSections();
  void ResetSections();
  void AddSection(const StationMapSectionPtr& section);
  void RemoveSectionFromPopulationSectionImage(const StationMapSectionPtr& section);
  void CalculateSectionsPopulation();

 private:
  // Sums of share results and their ratio.
  struct ShareSums {
    double all = 0;
    double any = 0;
    std::shared_ptr<TVec3D> ToVector() const;
  };
  struct MapLoad;
  struct PopulationModel;
  class PictureBackup;

  // The element's values and sections into the load in progress (a load of its own when no
  // LoadMapFromXML runs); its pictures into the registry.
  void ReadStationMapData(TRegistryLoader& reader, const XmlNode& node);
  // Reads the map file into the load; false (with the load's error) when it failed.
  bool ReadMapFile(const String& file, const String& baseURI, MapLoad& load);
  // Takes over a load that worked, with its head counts and pictures; otherwise puts the
  // registry's pictures back and logs the error. 1 when taken over.
  int32_t FinishLoad(MapLoad& load, const PictureBackup& backup);
  // The head counts and pictures of the density pixmap for the sections; false (logged) without
  // one.
  static bool MakePopulationModel(const ObjectPtr& density, const std::vector<StationMapSectionPtr>& list,
                                  PopulationModel& model);
  // Each section's population from a copy of the density picture from which every section's
  // shape is cut after it was read, so a pixel counts for the first section only; the copy.
  static ImagePtr PopulateSections(const ImagePtr& original, const std::vector<StationMapSectionPtr>& list);
  void TakeOver(PopulationModel& model);
  // The sections' shares of a request, kept until any section's coverage is rebuilt or the
  // section list changes (the markets ask the same 15 requests every broadcast hour).
  const ShareSums& SectionShares(const ChannelList& channels, const ChannelList& without);
  ShareSums KindShares(std::shared_ptr<TVec3D> (TStationMapSection::*share)(const ChannelList&,
                                                                            const ChannelList&),
                       const ChannelList& channels, const ChannelList& without) const;

  std::shared_ptr<MapLoad> loading_;
  std::unordered_map<String, ShareSums> shareSums_;
  uint64_t shareSumsGeneration_ = 0;
  using SectionsStamp = std::pair<std::size_t, const StationMapSectionPtr*>;
  SectionsStamp shareSumsSections_{0, nullptr};
};

TStationMapCollection& GetStationMapCollection();
// GetStationMapCollection().GetMap(playerID, create).
StationMapPtr GetStationMap(int32_t playerID, int32_t create = 0);

void InitModuleStationMapCollection();
