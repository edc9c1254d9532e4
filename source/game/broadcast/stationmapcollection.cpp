/*
 * Keeps the country as a list of sections and the players' station maps in slots numbered owner -
 * 1. A map file is read into a MapLoad by way of the registry loader's event; FinishLoad then
 * turns its density picture into head counts and pictures and replaces the old map, or restores
 * the registry after a failure. Station events set flags, and Update regenerates the coverage
 * before it recalculates the reach of the changed maps. Audience figures are sums over the
 * sections, and the antenna shares are cached until the coverage or the section list changes.
 */
#include "game/broadcast/stationmapcollection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "Qelt/core/coreevents.h"
#include "Qelt/core/logger.h"
#include "Qelt/core/random.h"
#include "Qelt/core/registryloader.h"
#include "Qelt/core/stringhelper.h"
#include "Qelt/core/time.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/exception.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/baseevents.h"
#include "game/base/gameconstants.h"
#include "game/base/listenerlinks.h"
#include "game/base/playerid.h"
#include "game/base/worldlinks.h"
#include "game/broadcast/broadcastevents.h"

namespace {

// The registry names of the two map pictures. The load registers them under these names,
// PictureBackup saves and clears the same entries, and the population is counted from the first.
constexpr char16_t kDensityName[] = u"map_PopulationDensity";
constexpr char16_t kSurfaceName[] = u"map_Surface";
constexpr char16_t kLoadFunction[] = u"TStationMapCollection.LoadMapFromXML()";
constexpr char16_t kPopulationFunction[] = u"TGetStationMapCollection().CreatePopulationMap";
const String kDensityMissing = u"TStationMap: \"" + String(kDensityName) + u"\" missing.";

// The parts of a text between ", " separators; none for an empty text.
std::vector<String> NameParts(const String& text) {
  std::vector<String> parts;
  // Without this return the loop would give one empty part for an empty text, and GenerateCity
  // could not tell a missing list from a filled one.
  if (text.empty()) return parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t next = text.find(u", ", start);
    parts.push_back(text.substr(start, next == String::npos ? String::npos : next - start));
    if (next == String::npos) return parts;
    // Skips the two characters of the separator: in "Ab, Cd" next is 2 and the second part starts
    // at 4. A text that ends in a separator gives an empty last part.
    start = next + 2;
  }
}

// The list must not be empty, as the upper bound would be -1. GenerateCity checks its three lists
// before it draws from them.
const String& RandomEntry(const std::vector<String>& entries) {
  return entries[static_cast<std::size_t>(RandRange(0, static_cast<int32_t>(entries.size()) - 1))];
}

// Carries the name under which the reader registers a picture, so that FinishLoad finds the
// density picture whatever the map file calls it.
std::shared_ptr<TData> NamedConfig(StringView name) {
  auto config = TData::Create();
  config->AddString(u"name", String(name));
  return config;
}

// The overlay pixel of a populated density pixel of that brightness: the more people, the more
// opaque and the less red.
const std::array<uint32_t, 256>& OverlayTable() {
  // Computed on the first call and kept, so recolouring a picture costs one table lookup per pixel
  // instead of a power.
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> pixels{};
    const auto maxPerPixel = static_cast<float>(TStationMapSection::GetPopulationForBrightness(0));
    for (int b = 0; b < 256; ++b) {
      const int32_t people = TStationMapSection::GetPopulationForBrightness(b);
      // Brightness 0 serves as the densest pixel. Through the doubling, half of its head count
      // already gives the full 1.0.
      float f = std::min(1.0f, 2.0f * static_cast<float>(people) / maxPerPixel);
      // Below 0.1, that is under a twentieth of the densest head count, the pixel becomes fully
      // transparent. Above it the fourth root lifts weak values, so 0.0625 becomes 0.5.
      f = f >= 0.1f ? static_cast<float>(std::pow((1.0 - b / 255.0) * f, 0.25)) : 0.0f;
      const auto alpha = static_cast<uint32_t>(TruncToInt(f * 255));
      const auto red = static_cast<uint32_t>(TruncToInt((1 - f) * 255));
      // With f = 0.5 both parts are 127.5 cut to 127, giving 0x7F7F0000. With f = 0 the alpha is
      // 0, so the full red does not show.
      pixels[static_cast<std::size_t>(b)] = alpha << 24 | red << 16;
    }
    return pixels;
  }();
  return table;
}

}  // namespace

// What one read of a map file collects before the collection takes it over.
struct TStationMapCollection::MapLoad {
  // Becomes the collection's mapConfigFile when the load succeeds, and names the source in the
  // error texts until then.
  String file;
  bool seen = false;  // a STATIONMAPDATA element was read
  String error;       // the first failure
  // Starts as an empty object, as do the next two, so that the collection does not take over a
  // null when an element adds nothing.
  std::shared_ptr<TData> config = TData::Create();
  std::shared_ptr<TData> cityNames = TData::Create();
  std::shared_ptr<TData> sportsData = TData::Create();
  std::vector<StationMapSectionPtr> sections;
};

// The registry entries a map load replaces, put back when the load fails.
class TStationMapCollection::PictureBackup {
 public:
  explicit PictureBackup(std::initializer_list<StringView> names) {
    const auto registry = GetRegistry();
    for (const StringView name : names) {
      const String key = ToUpperText(name);
      const auto found = registry->data.find(key);
      // A null value stands for "there was no such entry"; Restore relies on it.
      saved_.emplace_back(key, found == registry->data.end() ? Value() : found->second);
      // Gone while the file is read, so that a picture the file fails to give is not taken for one
      // an earlier map left.
      registry->data.erase(key);
    }
  }
  // Erases before it writes, so a picture the failed load registered disappears even where there
  // was none before.
  void Restore() const {
    const auto registry = GetRegistry();
    for (const auto& [key, value] : saved_) {
      registry->data.erase(key);
      if (!value.IsNull()) registry->data[key] = value;
    }
  }

 private:
  std::vector<std::pair<String, Value>> saved_;
};

// The head counts and pictures made from a density pixmap.
struct TStationMapCollection::PopulationModel {
  // Filled by MakePopulationModel and moved into the collection by TakeOver, so a failure in
  // between leaves the collection's own pictures alone.
  int32_t population = 0;
  ImagePtr original;
  ImagePtr overlay;
  // What remains of the density picture after the shape of each section was cleared from it.
  ImagePtr sectionsImage;
};

TStationMapCollection::TStationMapCollection() {
  // The handlers are static and fetch the collection when they run, so one registration is enough.
  // The value on the loader event limits that handler to STATIONMAPDATA elements.
  RunListeners<TStationMapCollection>::RegisterOnce({
      {SaveGameEvent::kOnLoad, &TStationMapCollection::onSaveGameLoad},
      {RegistryLoaderEvent::kOnLoadResourceFromXML, &TStationMapCollection::onLoadStationMapData, Value(),
       Value(u"STATIONMAPDATA")},
      {StationEvent::kOnSetActive, &TStationMapCollection::onSetStationActiveState},
      {StationEvent::kOnSetInactive, &TStationMapCollection::onSetStationActiveState},
  });
}

std::shared_ptr<TStationMapCollection> TStationMapCollection::GetInstance() {
  return InstanceSlot<TStationMapCollection>::Get();
}

void TStationMapCollection::Initialize() {
  // Slots can be null: Add grows the array past the new owner and Remove empties a slot without
  // closing the gap. Loops over the maps therefore test each one.
  for (const auto& map : stationMaps) {
    if (map) map->Initialize();
  }
  // The sections go, while the population, the pictures and the config stay until the next load
  // replaces them.
  ResetSections();
}

// Coverage and shares ----------------------------------------------------------------------------

void TStationMapCollection::GenerateAntennaShareMaps() {
  for (const auto& section : sections) section->GenerateAntennaShareMap();
}

// Like the other totals here, added up in 64 bits and limited to the int32 range at the end, so a
// large sum cannot wrap to a negative audience.
int32_t TStationMapCollection::GetAntennaAudienceSum(const StationList& stations) {
  int64_t sum = 0;
  for (const auto& section : sections) sum += section->GetAntennaAudienceSum(stations);
  return SaturateToInt(sum);
}

// Adds the whole cable audience of each network's section. A section that cannot be found counts
// nothing, and a list with two networks in one section would count it twice, which
// TStationMap::AddStation prevents for a player's own stations.
int32_t TStationMapCollection::GetCableNetworkAudienceSum(const StationList& stations) {
  int64_t sum = 0;
  for (const auto& station : stations) {
    if (!station || station->stationType != ZVRStationType::CABLE_NETWORK) continue;
    if (const auto section = GetSectionByName(station->GetSectionName(false))) {
      sum += section->GetCableNetworkAudienceSum();
    }
  }
  return SaturateToInt(sum);
}

int32_t TStationMapCollection::GetSatelliteAudienceSum(const StationList& stations) {
  int64_t sum = 0;
  for (const auto& station : stations) {
    // The cast gives null for an empty entry as well as for another kind of station, so one test
    // covers both.
    const auto* satellite = dynamic_cast<const TStationSatellite*>(station.get());
    if (!satellite) continue;
    for (const String& covered : satellite->sectionsCovered) {
      if (const auto section = GetSectionByName(covered)) sum += section->GetSatelliteAudienceSum();
    }
  }
  return SaturateToInt(sum);
}

int32_t TStationMapCollection::GetTotalChannelExclusiveAudience(int32_t id) {
  int64_t sum = 0;
  for (const auto& section : sections) sum += section->GetChannelExclusiveAudience(id);
  return SaturateToInt(sum);
}

std::shared_ptr<TVec3D> TStationMapCollection::ShareSums::ToVector() const {
  // x is the sum of all, y the sum of any and z their quotient, which is 0 when any is 0 instead
  // of a division by zero.
  return TVec3D::Create(static_cast<float>(all), static_cast<float>(any),
                        any != 0 ? static_cast<float>(all / any) : 0.0f);
}

// Answers from a cache keyed by both channel lists. The reference points into that cache and holds
// until the cache is restarted by a later call, so callers convert the sums at once and do not
// keep it.
const TStationMapCollection::ShareSums& TStationMapCollection::SectionShares(const ChannelList& channels,
                                                                             const ChannelList& without) {
  // Static because the method returns a reference; asking for no channels gives zeros without
  // touching the cache.
  static const ShareSums none;
  if (channels.empty()) return none;
  // The cached sums hold for one coverage generation and one section list. Size and data address
  // together reveal a list that was cleared, extended or replaced.
  auto fresh = [this] {
    return shareSumsGeneration_ == TStationMapSection::CoverageGeneration() &&
           shareSumsSections_ == SectionsStamp{sections.size(), sections.data()};
  };
  auto restart = [this] {
    shareSums_.clear();
    shareSumsGeneration_ = TStationMapSection::CoverageGeneration();
    shareSumsSections_ = {sections.size(), sections.data()};
  };
  // Must come before the lookup, or sums of an older coverage would be found under the same key.
  if (!fresh()) restart();
  String key = TStationMapSection::ShareCacheKey(channels, without);
  if (const auto found = shareSums_.find(key); found != shareSums_.end()) return found->second;
  // Cable and satellite shares are always 0, so a section's share is its antenna share.
  ShareSums sums;
  for (const auto& section : sections) {
    // The section may build its coverage inside this call and so raise the generation, which is
    // why freshness is tested again after the loop.
    const TVec3D& share = section->AntennaShareFor(key, channels, without);
    sums.all += share.x;
    sums.any += share.y;
  }
  // A section whose coverage was made on first use above: the sums are of the new coverage.
  if (!fresh()) restart();
  // Stored after the second test, so a restart drops the older entries but not the sums just made.
  return shareSums_.emplace(std::move(key), sums).first->second;
}

// Sums one kind of share, chosen by the member function pointer, over the sections. Unlike
// SectionShares it asks each section anew on every call.
TStationMapCollection::ShareSums TStationMapCollection::KindShares(
    std::shared_ptr<TVec3D> (TStationMapSection::*share)(const ChannelList&, const ChannelList&),
    const ChannelList& channels, const ChannelList& without) const {
  ShareSums sums;
  for (const auto& section : sections) {
    const auto result = (*section.*share)(channels, without);
    sums.all += result->x;
    sums.any += result->y;
  }
  return sums;
}

int32_t TStationMapCollection::GetTotalShareAudience(const ChannelList& channels,
                                                     const ChannelList& without) {
  // Passes through float just as ToVector does, so the result equals x of GetTotalShare cut to a
  // whole number.
  return TruncToInt(static_cast<float>(SectionShares(channels, without).all));
}

float TStationMapCollection::GetTotalSharePercentage(const ChannelList& channels,
                                                     const ChannelList& without) {
  // The quotient of the two sums, not multiplied by 100.
  return GetTotalShare(channels, without)->z;
}

std::shared_ptr<TVec3D> TStationMapCollection::GetShare(const ChannelList& channels,
                                                        const ChannelList& without) {
  // GetShare, GetTotalShare and GetTotalAntennaShare read the same cached sums, because the other
  // two kinds add nothing to a total.
  return SectionShares(channels, without).ToVector();
}

std::shared_ptr<TVec3D> TStationMapCollection::GetTotalShare(const ChannelList& channels,
                                                             const ChannelList& without) {
  return SectionShares(channels, without).ToVector();
}

std::shared_ptr<TVec3D> TStationMapCollection::GetTotalAntennaShare(const ChannelList& channels,
                                                                    const ChannelList& without) {
  return SectionShares(channels, without).ToVector();
}

std::shared_ptr<TVec3D> TStationMapCollection::GetTotalCableNetworkShare(const ChannelList& channels,
                                                                         const ChannelList& without) {
  return KindShares(&TStationMapSection::GetCableNetworkShare, channels, without).ToVector();
}

std::shared_ptr<TVec3D> TStationMapCollection::GetTotalSatelliteShare(const ChannelList& channels,
                                                                      const ChannelList& without) {
  return KindShares(&TStationMapSection::GetSatelliteShare, channels, without).ToVector();
}

// Made on the first request and kept until TakeOver clears it for a new picture. Null as long as
// no density picture was loaded.
SpritePtr TStationMapCollection::GetSprite() {
  if (!populationImageOriginalSprite && populationImageOriginal) {
    populationImageOriginalSprite = std::make_shared<TSprite>();
    populationImageOriginalSprite->InitFromImage(populationImageOriginal, u"populationImageOriginalSprite",
                                                 0);
  }
  return populationImageOriginalSprite;
}

int32_t TStationMapCollection::CalculateTotalAntennaStationReach(float x, float y, int32_t radius) {
  int64_t sum = 0;
  for (const auto& section : sections) sum += section->CalculateAntennaStationReach(x, y, radius);
  return SaturateToInt(sum);
}

int32_t TStationMapCollection::CalculateTotalAntennaAudienceIncrease(const StationList& stations, float x,
                                                                     float y, int32_t radius) {
  int64_t sum = 0;
  for (const auto& section : sections)
    sum += section->CalculateAntennaAudienceIncrease(stations, x, y, radius);
  return SaturateToInt(sum);
}

int32_t TStationMapCollection::CalculateTotalAntennaAudienceDecrease(const StationList& stations,
                                                                     const StationPtr& antenna) {
  int64_t sum = 0;
  for (const auto& section : sections) sum += section->CalculateAntennaAudienceDecrease(stations, antenna);
  return SaturateToInt(sum);
}

// Listeners --------------------------------------------------------------------------------------

int TStationMapCollection::onSetStationActiveState(TEventBase& event) {
  TStationMapCollection& collection = GetStationMapCollection();
  // Only marks the work. Several stations that switch before the next Update then cost one
  // regeneration together.
  collection._regenerateMap = 1;
  if (const auto station = event.GetSender().As<TStationBase>()) {
    // FindMap and not GetMap: a station whose owner has no map is passed over, without an
    // exception and without making a map for it.
    if (const auto map = collection.FindMap(station->owner)) map->changed = 1;
  }
  return 0;
}

int TStationMapCollection::onSaveGameLoad(TEventBase&) {
  TLogger::Log(u"TStationMapCollection", u"Savegame loaded - reloading map data", LOG_SAVELOAD | LOG_DEBUG);
  // The map pictures are registered as "nosave", so they have to be made again from the map file
  // after a savegame was read.
  GetStationMapCollection().LoadMapFromXML(u"", u"");
  return 0;
}

int TStationMapCollection::onLoadStationMapData(TEventBase& event) {
  const auto data = event.GetData();
  const auto node = data ? data->Get(u"xmlNode").As<TXmlNode>() : nullptr;
  const auto reader = event.GetSender().As<TRegistryLoader>();
  // Needs both the element and the loader that met it, as the loader is used again for the
  // pictures inside the element.
  if (!node || !reader) return 0;
  GetStationMapCollection().ReadStationMapData(*reader, node);
  return 0;
}

// Loading ----------------------------------------------------------------------------------------

void TStationMapCollection::ReadStationMapData(TRegistryLoader& reader, const XmlNode& node) {
  // Met by a reader outside LoadMapFromXML: the element is loaded on its own.
  const bool standalone = !loading_;
  // Filled for a standalone element alone. Within LoadMapFromXML the caller already holds a
  // backup, and a second one here would save the entries that the first has just cleared.
  std::optional<PictureBackup> backup;
  if (standalone) {
    loading_ = std::make_shared<MapLoad>();
    loading_->file = reader.xmlHelper ? reader.xmlHelper->filename : mapConfigFile;
    backup.emplace(std::initializer_list<StringView>{kDensityName, kSurfaceName});
  }
  // An own reference, because loading_ is set to null at the end while FinishLoad still uses the
  // load.
  const std::shared_ptr<MapLoad> load = loading_;
  // Set before the checks, so that ReadMapFile does not report a missing element when in fact a
  // part of it is missing.
  load->seen = true;
  const String misses = u"File \"" + load->file + u"\" misses the ";
  struct Required {
    const char16_t* child;
    String error;
  };
  // Checked in this order, and the first missing child gives the error; later ones do not
  // overwrite it. Sports is not listed, as a map may do without it.
  for (const Required& required : {
           Required{u"densitymap", misses + u"<stationmapdata><densitymap>-entry."},
           Required{u"surface", misses + u"<stationmapdata><surface>-entry."},
           Required{u"config", misses + u"<stationmapdata><config>-entry."},
           Required{u"citynames", misses + u"<stationmapdata><citynames>-entry."},
           Required{u"states", misses + u"<map><states>-area."},
       }) {
    if (!TXmlHelper::FindChild(node, required.child) && load->error.empty()) load->error = required.error;
  }
  if (load->error.empty()) {
    try {
      // The pictures come first because they can raise. The exception becomes the load's error,
      // and the values and sections below are then skipped.
      reader.LoadSingleResourceFromXML(TXmlHelper::FindChild(node, u"densitymap"), 1,
                                       NamedConfig(kDensityName));
      reader.LoadSingleResourceFromXML(TXmlHelper::FindChild(node, u"surface"), 1, NamedConfig(kSurfaceName));
    } catch (const Exception& error) {
      load->error = error.Message();
    }
  }
  if (load->error.empty()) {
    load->config = TXmlHelper::LoadAllValuesToData(TXmlHelper::FindChild(node, u"config"), TData::Create());
    load->cityNames =
        TXmlHelper::LoadAllValuesToData(TXmlHelper::FindChild(node, u"citynames"), TData::Create());
    load->sportsData = TData::Create();
    if (const XmlNode sports = TXmlHelper::FindChild(node, u"sports")) {
      load->sportsData = TXmlHelper::LoadAllValuesToData(sports, TData::Create());
    }
    // A second map element in the same file replaces the sections of the first instead of adding
    // to them.
    load->sections.clear();
    for (const XmlNode& state : TXmlHelper::GetNodeChildElements(TXmlHelper::FindChild(node, u"states"))) {
      const String sectionName = TXmlHelper::FindValue(state, u"name");
      const String sectionSprite = TXmlHelper::FindValue(state, u"sprite");
      // A state needs both a name and a sprite to become a section; others are left out without an
      // error. A missing coordinate counts as 0.
      if (sectionName.empty() || sectionSprite.empty()) continue;
      TVec2D position;
      position.SetXY(static_cast<float>(TXmlHelper::FindValueInt(state, u"x", 0)),
                     static_cast<float>(TXmlHelper::FindValueInt(state, u"y", 0)));
      load->sections.push_back(TStationMapSection::Create(position, sectionName, sectionSprite));
    }
  }
  if (standalone) {
    // Cleared before the load is finished, so the next element met outside LoadMapFromXML is again
    // treated as standalone.
    loading_ = nullptr;
    FinishLoad(*load, *backup);
  }
}

// Counts the people and makes the pictures without changing the collection's own fields. The
// sections in the list are changed, though: they receive their population image and head count.
bool TStationMapCollection::MakePopulationModel(const ObjectPtr& density,
                                                const std::vector<StationMapSectionPtr>& list,
                                                PopulationModel& model) {
  TStopWatch watch;
  watch.Init();
  const auto pixmap = std::dynamic_pointer_cast<TPixmap>(density);
  if (!pixmap) {
    TLogger::Log(kPopulationFunction, u"pixmap \"" + String(kDensityName) + u"\" is missing.", LOG_LOADING);
    return false;
  }
  // The recolouring works on a copy, since the sections must count their people from the unchanged
  // density picture.
  const PixmapPtr overlay = pixmap->Copy();
  const auto& people = TStationMapSection::GetPopulationForBrightness;
  const auto& overlayPixels = OverlayTable();
  int64_t sum = 0;
  for (int y = 0; y < overlay->Height(); ++y) {
    for (int x = 0; x < overlay->Width(); ++x) {
      const uint32_t argb = overlay->ReadPixel(x, y);
      // A fully transparent pixel has no people and stays as it is in the overlay.
      if ((argb >> 24) == 0) continue;
      // Takes the red channel as the brightness, which supposes a grey picture: 0xFF404040 gives
      // 64.
      const uint32_t brightness = (argb >> 16) & 0xFF;
      overlay->WritePixel(x, y, overlayPixels[brightness]);
      sum += people(static_cast<int32_t>(brightness));
    }
  }
  model.population = SaturateToInt(sum);
  model.original = TImage::FromPixmap(*pixmap, 0, 0);
  model.overlay = TImage::FromPixmap(*overlay, 0, 0);
  // Built from the original and not from the overlay, whose red channel no longer holds the
  // density.
  model.sectionsImage = PopulateSections(model.original, list);
  TLogger::Log(kPopulationFunction,
               u"calculated a population of:" + IntToText(model.population) + u" in " +
                   IntToText(watch.GetTime()) + u"ms",
               LOG_LOADING | LOG_DEBUG);
  return true;
}

void TStationMapCollection::TakeOver(PopulationModel& model) {
  population = model.population;
  populationImageOriginal = std::move(model.original);
  populationImageOverlay = std::move(model.overlay);
  populationImageSections = std::move(model.sectionsImage);
  // Dropped so that GetSprite builds a new sprite; otherwise it would go on showing the previous
  // map.
  populationImageOriginalSprite = nullptr;
}

// Reading the file makes the loader raise its event, whose listener fills the load that loading_
// points to. The caller must therefore set loading_ to this load first.
bool TStationMapCollection::ReadMapFile(const String& file, const String& baseURI, MapLoad& load) {
  auto reader = std::make_shared<TRegistryLoader>();
  reader->SetBaseURI(baseURI);
  int read = 0;
  try {
    read = reader->LoadFromXML(file, 1);
  } catch (const Exception& error) {
    // A sprite sheet of the file that cannot be loaded raises; the map keeps what it had.
    if (load.error.empty()) load.error = error.Message();
  }
  // An error from inside the element is more exact than the two general ones below, so it is kept.
  if (!load.error.empty()) return false;
  if (!read) {
    load.error = u"File \"" + file + u"\" could not be read.";
  } else if (!load.seen) {
    load.error = u"File \"" + file + u"\" misses the <stationmapdata>-entry.";
  }
  return load.error.empty();
}

// Decides between old and new map. Whatever can fail is done before the first field changes, so
// after a result of 0 the collection and the two registry entries are as before.
int32_t TStationMapCollection::FinishLoad(MapLoad& load, const PictureBackup& backup) {
  PopulationModel model;
  // The backup removed older pictures before the reading, so an entry found here comes from the
  // present load.
  if (load.error.empty() &&
      !MakePopulationModel(GetRegistry()->Get(kDensityName).Object(), load.sections, model)) {
    load.error = kDensityMissing;
  }
  if (!load.error.empty()) {
    backup.Restore();
    TLogger::Log(kLoadFunction, load.error, LOG_LOADING | LOG_ERROR);
    return 0;
  }
  sections = std::move(load.sections);
  config = load.config;
  cityNames = load.cityNames;
  sportsData = load.sportsData;
  // Remembered on success alone, so a later load without a file name returns to the last map that
  // worked.
  mapConfigFile = load.file;
  TakeOver(model);
  // Needs the new sections in place, as it goes through the collection's list.
  GenerateAntennaShareMaps();
  return 1;
}

int32_t TStationMapCollection::LoadMapFromXML(const String& file, const String& baseURI) {
  auto load = std::make_shared<MapLoad>();
  load->file = file.empty() ? mapConfigFile : file;
  // Must stand before the reading: it saves the two entries and also clears them.
  const PictureBackup backup({kDensityName, kSurfaceName});
  // Kept for a load that starts while another is running; the outer one then goes on with its own
  // MapLoad.
  const auto outer = loading_;
  loading_ = load;
  // The result is not needed here, since FinishLoad looks at the error in the load.
  ReadMapFile(load->file, baseURI, *load);
  loading_ = outer;
  return FinishLoad(*load, backup);
}

// Counts again from the registered density picture with the present sections. Without that picture
// the earlier numbers and pictures stay; the antenna share maps are not regenerated.
int32_t TStationMapCollection::CreatePopulationMaps() {
  PopulationModel model;
  if (!MakePopulationModel(GetRegistry()->Get(kDensityName).Object(), sections, model)) {
    TLogger::Log(kLoadFunction, kDensityMissing, LOG_LOADING | LOG_ERROR);
    return 0;
  }
  TakeOver(model);
  return 1;
}

// Works through one shrinking copy. Each section takes its image from it, counts, and then clears
// its shape, so a pixel under two overlapping sections counts for the one earlier in the list.
// Changing the order of the three calls or of the list changes the head counts.
ImagePtr TStationMapCollection::PopulateSections(const ImagePtr& original,
                                                 const std::vector<StationMapSectionPtr>& list) {
  ImagePtr working = original ? original->Copy() : nullptr;
  for (const auto& section : list) {
    section->GeneratePopulationImage(working);
    section->CalculatePopulation();
    section->ClearShapeFrom(working);
  }
  return working;
}

void TStationMapCollection::CalculateSectionsPopulation() {
  // Starts from the original again, because the sections picture already has the shapes cleared
  // and would give no people.
  populationImageSections = PopulateSections(populationImageOriginal, sections);
}

void TStationMapCollection::RemoveSectionFromPopulationSectionImage(const StationMapSectionPtr& section) {
  if (section) section->ClearShapeFrom(populationImageSections);
}

// Station maps -----------------------------------------------------------------------------------

int32_t TStationMapCollection::Add(const StationMapPtr& map) {
  if (!map || !AcceptPlayerID(map->owner, u"TStationMapCollection.Add()")) return 0;
  const auto index = static_cast<std::size_t>(map->owner - 1);
  // Grows to one slot more than needed: owner 5 has index 4, so the array becomes 6 long. The
  // slots in between and the spare one are null.
  if (index >= stationMaps.size()) stationMaps.resize(index + 2);
  // Replaces a map already held for the same owner.
  stationMaps[index] = map;
  return 1;
}

int32_t TStationMapCollection::Remove(const StationMapPtr& map) {
  if (!map || map->owner < 1 || static_cast<std::size_t>(map->owner) > stationMaps.size()) return 0;
  // Emptied and not erased, because erasing would shift the later players to wrong slots.
  stationMaps[static_cast<std::size_t>(map->owner - 1)] = nullptr;
  GenerateAntennaShareMaps();
  return 1;
}

// Raises for an id below 1 and, without create, for one beyond the array. With 6 slots, GetMap(6,
// 0) gives null when slot 6 is empty while GetMap(7, 0) raises. With create, an id that
// AcceptPlayerID refuses gives null.
StationMapPtr TStationMapCollection::GetMap(int32_t playerID, int32_t create) {
  const auto size = static_cast<int64_t>(stationMaps.size());
  if (playerID < 1 || (!create && playerID > size)) {
    Throw(u"GetStationMapCollection().GetMap: channelNumber \"" + IntToText(playerID) +
          u"\" is out of bounds.");
  }
  if (create && !FindMap(playerID)) {
    if (!AcceptPlayerID(playerID, u"TStationMapCollection.GetMap()")) return nullptr;
    // The result is not used: Create adds the map to this collection, and FindMap below fetches it
    // from there.
    TStationMap::Create(playerID);
  }
  return FindMap(playerID);
}

// The quiet counterpart of GetMap: null for an id out of range or an empty slot, with no exception
// and no new map.
StationMapPtr TStationMapCollection::FindMap(int32_t playerID) const {
  if (playerID < 1 || static_cast<std::size_t>(playerID) > stationMaps.size()) return nullptr;
  return stationMaps[static_cast<std::size_t>(playerID - 1)];
}

int32_t TStationMapCollection::GetAverageReach() const {
  int64_t sum = 0, count = 0;
  for (const auto& map : stationMaps) {
    if (!map) continue;
    sum += map->GetReach();
    ++count;
  }
  // Divides by the number of existing maps, not of slots, and drops the fraction: reaches of 100
  // and 201 give 150. Without maps the result is 0.
  return count ? SaturateToInt(sum / count) : 0;
}

std::shared_ptr<TData> TStationMapCollection::GetSportData(const String& key,
                                                           const std::shared_ptr<TData>& defaultValue) const {
  return sportsData ? sportsData->GetData(key, defaultValue) : defaultValue;
}

String TStationMapCollection::GenerateCity(StringView glue) {
  const auto part1 = NameParts(cityNames->GetString(u"part1"));
  const auto part2 = NameParts(cityNames->GetString(u"part2"));
  const auto part3 = NameParts(cityNames->GetString(u"part3"));
  // A missing list gives a name that says which one, and keeps RandomEntry from being called with
  // nothing to choose from.
  if (part1.empty()) return u"part1Missing-Town";
  if (part2.empty()) return u"part2Missing-Town";
  if (part3.empty()) return u"part3Missing-Town";
  String prefix;
  // Values from 0 to 34 add a prefix, so roughly a third of the names have one. The ending below
  // is drawn by the same rule.
  if (RandRange(0, 100) < 35) prefix = StringHelper::UCFirst(RandomEntry(part1), 1, 1);
  String cityName;
  // After a space or hyphen, or without a prefix, the second part begins a word and is
  // capitalised; otherwise it is joined as written. With nothing as glue, "Neu-" and "dorf" give
  // "Neu-Dorf", but "Neu" gives "Neudorf".
  if (prefix.empty() || EndsWith(prefix, u" ") || EndsWith(prefix, u"-")) {
    cityName =
        prefix + (prefix.empty() ? String() : String(glue)) + StringHelper::UCFirst(RandomEntry(part2), 1, 1);
  } else {
    cityName = prefix + String(glue) + RandomEntry(part2);
  }
  if (RandRange(0, 100) < 35) cityName += String(glue) + RandomEntry(part3);
  // Trimming serves the test alone; the name itself is returned with its spaces. The fallback
  // covers lists whose entries are blank.
  return TrimText(cityName).empty() ? String(u"partsMissing-Town") : cityName;
}

void TStationMapCollection::Update() {
  // A copy, because updating a map can raise events, and a listener that adds a map could resize
  // the array during the loop.
  const auto maps = stationMaps;
  for (const auto& map : maps) {
    if (map) map->Update();
  }
  if (_regenerateMap) {
    // Runs after the maps' own updates, which activate stations and so set the flags, and before
    // the reach is recalculated, which would otherwise rest on the old coverage.
    GenerateAntennaShareMaps();
    // Goes by id and reads the size each time, since the announcement of a new reach may lead a
    // listener to add maps.
    for (int32_t id = 1; id <= static_cast<int32_t>(stationMaps.size()); ++id) {
      const auto map = FindMap(id);
      if (!map || !map->changed) continue;
      map->RecalculateAudienceSum();
      map->changed = 0;
    }
  }
  _regenerateMap = 0;
}

// Sections ---------------------------------------------------------------------------------------

StationMapSectionPtr TStationMapCollection::GetSection(int32_t x, int32_t y) const {
  for (const auto& section : sections) {
    if (!section->GetSprite()) continue;
    const TRectangle& area = *section->rect;
    if (!area.ContainsXY(static_cast<float>(x), static_cast<float>(y))) continue;
    // Rectangles of neighbours can overlap, so the shape decides, and the first match in list
    // order wins. For an area at 100, 50 the point 130, 70 tests the shape's pixel 30, 20.
    if (section->IsShapePixel(TruncToInt(x - area.GetX()), TruncToInt(y - area.GetY()))) return section;
  }
  return nullptr;
}

// Ignores case, unlike TStationMap::GetStationsBySectionName. Of several sections with the same
// name the first is found.
StationMapSectionPtr TStationMapCollection::GetSectionByName(StringView name) const {
  const String wanted = ToLowerText(name);
  for (const auto& section : sections) {
    if (ToLowerText(section->name) == wanted) return section;
  }
  return nullptr;
}

StationMapSectionPtr TStationMapCollection::GetSectionByListPosition(int32_t index) const {
  if (index < 0 || index >= GetSectionCount()) return nullptr;
  return sections[static_cast<std::size_t>(index)];
}

std::vector<String> TStationMapCollection::GetSectionNames() const {
  std::vector<String> names;
  // In lower case and in list order, so a name's index fits GetSectionByListPosition.
  for (const auto& section : sections) names.push_back(ToLowerText(section->name));
  return names;
}

void TStationMapCollection::DrawAllSections() {
  if (sections.empty()) return;
  DrawingLayer& layer = GetDrawingLayer();
  const float alpha = layer.GetAlpha();
  // Multiplied with the present alpha, so a fading screen fades the sections too: 0.5 becomes 0.4.
  // The old value is set again after the loop.
  layer.SetAlpha(0.8f * alpha);
  for (const auto& section : sections) {
    if (section->sprite) section->sprite->Draw(section->rect->GetX(), section->rect->GetY());
  }
  layer.SetAlpha(alpha);
}

void TStationMapCollection::ResetSections() { sections.clear(); }

void TStationMapCollection::AddSection(const StationMapSectionPtr& section) {
  // Appends without counting people; CalculateSectionsPopulation or CreatePopulationMaps has to
  // run for the new section's head count.
  if (section) sections.push_back(section);
}

TStationMapCollection& GetStationMapCollection() { return *TStationMapCollection::GetInstance(); }

StationMapPtr GetStationMap(int32_t playerID, int32_t create) {
  return GetStationMapCollection().GetMap(playerID, create);
}

void InitModuleStationMapCollection() {
  ZEVRA_INIT_ONCE();
  // The modules this one builds on are initialised before its own type is registered.
  InitModuleStationMapSection();
  InitModuleStationMap();
  InitModuleStation();
  InitModuleData();
  InitModuleEventManager();
  InitModuleLogger();
  InitModuleRandom();
  InitModuleRegistry();
  InitModuleRegistrySpriteLoader();
  InitModuleTime();
  using C = TStationMapCollection;
  // The sprite and the three images carry "nosave" because onSaveGameLoad makes them again. The
  // share cache and the running load are not registered at all, as they can be rebuilt or last for
  // one load.
  RegisterType<C>()
      .Field(u"sections", &C::sections)
      .Field(u"stationMaps", &C::stationMaps)
      .Field(u"antennaStationRadius", &C::antennaStationRadius)
      .Field(u"population", &C::population)
      .Field(u"populationImageOriginalSprite", &C::populationImageOriginalSprite, u"nosave")
      .Field(u"populationImageOriginal", &C::populationImageOriginal, u"nosave")
      .Field(u"populationImageOverlay", &C::populationImageOverlay, u"nosave")
      .Field(u"populationImageSections", &C::populationImageSections, u"nosave")
      .Field(u"config", &C::config)
      .Field(u"cityNames", &C::cityNames)
      .Field(u"sportsData", &C::sportsData)
      .Field(u"mapConfigFile", &C::mapConfigFile)
      .Field(u"_regenerateMap", &C::_regenerateMap)
      .Function(u"GetInstance", &C::GetInstance)
      .Method(u"Initialize", &C::Initialize)
      .Method(u"GenerateAntennaShareMaps", &C::GenerateAntennaShareMaps)
      .Method(u"GetAntennaAudienceSum", &C::GetAntennaAudienceSum)
      .Method(u"GetCableNetworkAudienceSum", &C::GetCableNetworkAudienceSum)
      .Method(u"GetSatelliteAudienceSum", &C::GetSatelliteAudienceSum)
      .Method(u"GetTotalChannelExclusiveAudience", &C::GetTotalChannelExclusiveAudience)
      .Method(u"GetTotalShareAudience", &C::GetTotalShareAudience)
      .Method(u"GetTotalSharePercentage", &C::GetTotalSharePercentage)
      .Method(u"GetShare", &C::GetShare)
      .Method(u"GetTotalShare", &C::GetTotalShare)
      .Method(u"GetTotalAntennaShare", &C::GetTotalAntennaShare)
      .Method(u"GetTotalCableNetworkShare", &C::GetTotalCableNetworkShare)
      .Method(u"GetTotalSatelliteShare", &C::GetTotalSatelliteShare)
      .Method(u"GetSprite", &C::GetSprite)
      .Method(u"CalculateTotalAntennaStationReach", &C::CalculateTotalAntennaStationReach)
      .Method(u"CalculateTotalAntennaAudienceIncrease", &C::CalculateTotalAntennaAudienceIncrease)
      .Method(u"CalculateTotalAntennaAudienceDecrease", &C::CalculateTotalAntennaAudienceDecrease)
      .Function(u"onSetStationActiveState", &C::onSetStationActiveState)
      .Function(u"onSaveGameLoad", &C::onSaveGameLoad)
      .Function(u"onLoadStationMapData", &C::onLoadStationMapData)
      .Method(u"LoadMapFromXML", &C::LoadMapFromXML)
      .Method(u"CreatePopulationMaps", &C::CreatePopulationMaps)
      .Method(u"Add", &C::Add)
      .Method(u"Remove", &C::Remove)
      .Method(u"GetMap", &C::GetMap)
      .Method(u"GetAverageReach", &C::GetAverageReach)
      .Method(u"GetSportData", &C::GetSportData)
      .Method(u"GenerateCity", &C::GenerateCity)
      .Method(u"Update", &C::Update)
      .Method(u"GetPopulation", &C::GetPopulation)
      .Method(u"GetSection", &C::GetSection)
      .Method(u"GetSectionByName", &C::GetSectionByName)
      .Method(u"GetSectionByListPosition", &C::GetSectionByListPosition)
      .Method(u"GetSectionCount", &C::GetSectionCount)
      .Method(u"GetSectionNames", &C::GetSectionNames)
      .Method(u"DrawAllSections", &C::DrawAllSections)
      .Method(u"ResetSections", &C::ResetSections)
      .Method(u"AddSection", &C::AddSection)
      .Method(u"RemoveSectionFromPopulationSectionImage", &C::RemoveSectionFromPopulationSectionImage)
      .Method(u"CalculateSectionsPopulation", &C::CalculateSectionsPopulation);
  // The players' station maps (TPlayer.GetStationMap, GetMaxAudience) and what the achievements
  // read of a station map that raised an event.
  InstallLink<BroadcastLink>([](BroadcastLink& link) {
    // Asks with create, so a player without a map gets one here; an id below 1 raises as in
    // GetMap.
    link.GetStationMap = [](int32_t playerID) -> ObjectPtr { return GetStationMap(playerID, 1); };
    // The link passes plain objects, so each of these functions casts first and answers 0 or false
    // for null or another type.
    link.GetReach = [](const ObjectPtr& map) {
      const auto stationMap = std::dynamic_pointer_cast<TStationMap>(map);
      return stationMap ? stationMap->GetReach() : 0;
    };
    link.IsStationMap = [](const ObjectPtr& object) {
      return std::dynamic_pointer_cast<TStationMap>(object) != nullptr;
    };
    link.GetStationMapOwner = [](const ObjectPtr& map) {
      const auto stationMap = std::dynamic_pointer_cast<TStationMap>(map);
      // 0 cannot be mistaken for a player, since ids start at 1.
      return stationMap ? stationMap->owner : 0;
    };
    link.GetCoverage = [](const ObjectPtr& map) {
      const auto stationMap = std::dynamic_pointer_cast<TStationMap>(map);
      return stationMap ? stationMap->GetCoverage() : 0.0f;
    };
  });
}
