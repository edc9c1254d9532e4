/*
 * Answers how many people one section of the map holds and how many of them the players' antennas
 * reach. The sprite's shape becomes a grid of opaque pixels, the density picture is cut along it,
 * and each remaining pixel is turned into a head count by its brightness. From there two paths
 * lead on: a coverage mask per pixel, grouped by mask and cached per request, serves the share
 * questions, while temporary marks serve the sums over a given list of stations. The head counts
 * have to exist before either path gives more than zero. GenerateAntennaShareMap has to run again
 * after the set of active antennas changes, because the share results are kept until then.
 */
#include "game/broadcast/stationmapsection.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Qelt/gfx/inputmanager.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/typebuilder.h"
#include "game/broadcast/station.h"
#include "game/broadcast/stationmap.h"
#include "game/broadcast/stationmapcollection.h"

namespace {

// The last fill wins: the antenna in question is filled first and the others after it, so a pixel
// that still carries kMarkOwn at the end is reached by that antenna alone.
constexpr uint8_t kMarkOwn = 1;    // the antenna asked about (decrease) or the new one (increase)
constexpr uint8_t kMarkOther = 2;  // any other antenna of the list

// floor(sqrt(n)) for n >= 0, exact for all 64-bit values used here.
// Counts every rebuild of any section's coverage, so that sums over sections know when to compute
// again.
struct CoverageCounter {
  uint64_t generation = 0;
};

int64_t IntSqrt(int64_t n) {
  // The floating-point root may be off by one for large n, so the two loops move it to the exact
  // value. For n = 224 the root 14.97 is cut to 14, and 15 * 15 = 225 is too large, so 14 stays.
  auto root = static_cast<int64_t>(std::sqrt(static_cast<double>(n)));
  while (root > 0 && root * root > n) --root;
  while ((root + 1) * (root + 1) <= n) ++root;
  return root;
}

// The squares (x - r, y - r, 2r, 2r) of two antennas overlap (touching edges do not).
bool SquaresMeet(double ax, double ay, double ar, double bx, double by, double br) {
  // The strict comparisons keep touching squares apart: centres at x = 100 and x = 136 with radius
  // 18 both end at 118, and 118 < 118 fails. This agrees with FillBox, which leaves out the column
  // at x + radius.
  return ax - ar < bx + br && bx - br < ax + ar && ay - ar < by + br && by - br < ay + ar;
}

const std::array<int32_t, 256>& BrightnessTable() {
  // Built once on first use, so that counting a picture costs one lookup per pixel instead of the
  // whole chain of multiplications.
  static const std::array<int32_t, 256> table = [] {
    std::array<int32_t, 256> values{};
    for (int v = 0; v < 256; ++v) values[v] = TStationMapSection::GetPopulationForBrightness(v);
    return values;
  }();
  return table;
}

}  // namespace

// The rect starts with size 0 and gets its real size from the sprite. If the sprite isn't
// registered yet, the size stays 0 and GetSprite tries again later.
std::shared_ptr<TStationMapSection> TStationMapSection::Create(const TVec2D& pos, StringView sectionName,
                                                               StringView sectionSpriteName) {
  auto section = std::make_shared<TStationMapSection>();
  section->spriteName = String(sectionSpriteName);
  section->rect->Init(pos.x, pos.y, 0, 0);
  section->name = String(sectionName);
  section->LoadSprite();
  return section;
}

void TStationMapSection::LoadSprite() {
  sprite = GetSpriteFromRegistry(spriteName);
  if (sprite && sprite->area) rect->SetWH(sprite->area->GetW(), sprite->area->GetH());
}

const SpritePtr& TStationMapSection::GetSprite() {
  if (!sprite) LoadSprite();
  return sprite;
}

// Population -------------------------------------------------------------------------------------

const TStationMapSection::Grid& TStationMapSection::GetGrid() {
  // GetSprite has to come first: it may load the sprite only now and thereby set the rect size
  // that the next lines read.
  const SpritePtr& shape = GetSprite();
  int width = std::clamp(rect->GetIntW(), 0, kMaxPixmapSide);
  int height = std::clamp(rect->GetIntH(), 0, kMaxPixmapSide);
  // The product is formed in 64 bits so that it can't overflow. A shape beyond the pixel limit is
  // treated as empty.
  if (int64_t{width} * height > kMaxPixmapPixels) width = height = 0;
  // The position isn't part of the comparison, since the grid holds section-relative pixels and
  // stays valid when the rect only moves.
  if (grid_.sprite == shape.get() && grid_.width == width && grid_.height == height) return grid_;
  grid_.sprite = shape.get();
  grid_.width = width;
  grid_.height = height;
  // Pixels are stored column by column, at x * height + y: with height 50 the pixel (3, 7) lies at
  // 157. The head counts, the coverage and the marks use the same index, so the layout can only be
  // changed in all of them together.
  grid_.opaque.assign(static_cast<std::size_t>(width) * height, 0);
  if (!shape) return grid_;
  // Only pixels inside the sprite's frame are asked, so the sprite reports no stray coordinates.
  const int w = std::min(width, shape->frameW), h = std::min(height, shape->frameH);
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) {
      grid_.opaque[static_cast<std::size_t>(x) * height + y] = shape->PixelIsOpaque(x, y) > 0 ? 1 : 0;
    }
  }
  return grid_;
}

bool TStationMapSection::IsShapePixel(int x, int y) {
  // Takes section-relative coordinates. The range test has to stand before Opaque, as a point
  // outside the grid has no entry.
  const Grid& grid = GetGrid();
  return x >= 0 && y >= 0 && x < grid.width && y < grid.height && grid.Opaque(x, y);
}

const int32_t* TStationMapSection::Counts() {
  const Grid& grid = GetGrid();
  const auto& lengths = populationMap.Lengths();
  // Head counts are handed out only while their size matches the grid; otherwise an index made
  // from the grid could point outside them. Callers take null as "nobody lives here".
  if (lengths[0] != grid.width || lengths[1] != grid.height || populationMap.Items().empty()) return nullptr;
  return populationMap.Items().data();
}

void TStationMapSection::GeneratePopulationImage(const ImagePtr& source) {
  const Grid& grid = GetGrid();
  // A section without a size has no picture, and CalculatePopulation then counts 0 people.
  if (grid.width < 1 || grid.height < 1) {
    populationImage = nullptr;
    return;
  }
  if (!populationImage || populationImage->Width() != grid.width ||
      populationImage->Height() != grid.height) {
    populationImage = TImage::Create(grid.width, grid.height, 1, 0);
  }
  const PixmapPtr target = populationImage->Lock(0, true, true);
  // The image may be reused from an earlier call, and the loop below writes only shape pixels that
  // lie inside the source. Without the clearing, old pixels would remain and be counted again.
  target->ClearPixels(0);
  const TPixmap* pixels = source ? source->FramePixmap(0) : nullptr;
  if (pixels) {
    ForEachShapePixel(pixels->Width(), pixels->Height(), [&](int mapX, int mapY, int x, int y) {
      target->WritePixel(x, y, pixels->ReadPixel(mapX, mapY));
    });
  }
  populationImage->Unlock(0);
}

void TStationMapSection::ClearShapeFrom(const ImagePtr& image) {
  if (!image || !image->HasFrame(0)) return;
  // Writes 0, and so alpha 0, into each shape pixel of the picture. A section cut out of the same
  // picture afterwards finds nobody there, so the section has to be read before its shape is
  // cleared.
  const PixmapPtr pixels = image->Lock(0, true, true);
  ForEachShapePixel(pixels->Width(), pixels->Height(),
                    [&](int mapX, int mapY, int, int) { pixels->WritePixel(mapX, mapY, 0); });
  image->Unlock(0);
}

// Walks the part of the shape that lies on the map and passes both the map and the section
// coordinates. A section at left 100 with width 50 on a map 120 wide is visited for map columns
// 100 to 119, which are its columns 0 to 19; at left -5 the walk starts at map column 0, which is
// section column 5.
template <class Visit>
void TStationMapSection::ForEachShapePixel(int mapWidth, int mapHeight, Visit visit) {
  const Grid& grid = GetGrid();
  const double left = rect->GetX(), top = rect->GetY();
  const int x0 = TruncToInt(std::max(0.0, left)), y0 = TruncToInt(std::max(0.0, top));
  const int x1 = TruncToInt(std::min<double>(mapWidth, left + grid.width));
  const int y1 = TruncToInt(std::min<double>(mapHeight, top + grid.height));
  for (int mapX = x0; mapX < x1; ++mapX) {
    const int x = TruncToInt(mapX - left);
    if (x < 0 || x >= grid.width) continue;
    for (int mapY = y0; mapY < y1; ++mapY) {
      const int y = TruncToInt(mapY - top);
      if (y >= 0 && y < grid.height && grid.Opaque(x, y)) visit(mapX, mapY, x, y);
    }
  }
}

int32_t TStationMapSection::CalculatePopulation() {
  const Grid& grid = GetGrid();
  populationMap.Resize({grid.width, grid.height});
  int64_t sum = 0;
  const TPixmap* pixels = populationImage ? populationImage->FramePixmap(0) : nullptr;
  // Without an image of exactly the grid's size nothing is counted and the population becomes 0,
  // which GetPopulation takes as a finished count.
  if (pixels && pixels->Width() == grid.width && pixels->Height() == grid.height) {
    const auto& table = BrightnessTable();
    int32_t* counts = populationMap.Items().data();
    for (int x = 0; x < grid.width; ++x) {
      for (int y = 0; y < grid.height; ++y) {
        const uint32_t argb = pixels->ReadPixel(x, y);
        // Transparent pixels have to be skipped before the table is asked: a cleared pixel has red
        // 0, and brightness 0 stands for the densest population, 23244 people.
        if ((argb >> 24) == 0) continue;
        const int32_t count = table[(argb >> 16) & 0xFF];
        counts[static_cast<std::size_t>(x) * grid.height + y] = count;
        sum += count;
      }
    }
  }
  // Summed in 64 bits and limited only at the end, so a huge section can't wrap to a negative
  // number, which would look like "not counted yet".
  population = SaturateToInt(sum);
  return population;
}

int32_t TStationMapSection::GetPopulation() {
  // A negative population means that nobody has counted yet; 0 is a valid result and isn't counted
  // again.
  if (population < 0) CalculatePopulation();
  return population;
}

int32_t TStationMapSection::GetPopulationForBrightness(int32_t brightness) {
  // Integer steps truncated after each multiplication; the factors are single-precision values
  // multiplied in double precision (0.649f is 0.6489999890327454).
  const int64_t b = std::max<int64_t>(5, int64_t{255} - brightness);
  double c = static_cast<double>(TruncToLong(static_cast<double>(b * b / 255) * double{0.649f}));
  // Each test sees the value already raised by the one before. Whatever passes 110 is at least 222
  // after doubling and so passes the other three tests too, which makes a steep jump: brightness
  // 46 ends at 110 and 2860 people, brightness 45 goes 111, 222, 421, 547, 601 and gives 15626.
  if (c > 110) c = static_cast<double>(TruncToLong(c * 2.0));
  if (c > 140) c = static_cast<double>(TruncToLong(c * double{1.9f}));
  if (c > 180) c = static_cast<double>(TruncToLong(c * double{1.3f}));
  if (c > 220) c = static_cast<double>(TruncToLong(c * double{1.1f}));
  return TruncToInt(26 * c);
}

// Coverage ---------------------------------------------------------------------------------------

uint64_t& TStationMapSection::CoverageGeneration() { return SharedState<CoverageCounter>::Get().generation; }

int32_t TStationMapSection::getMaskIndex(int32_t n) {
  // Player n gets bit n - 1, so player 3 has mask 4; ids below 1 share the bit of player 1. Ids
  // above 32 have no bit and get 0, which callers must handle. Player 32 gives a negative int32_t,
  // hence the casts to uint32_t at the callers.
  if (n <= 1) return 1;
  if (n > 32) return 0;
  return static_cast<int32_t>(uint32_t{1} << (n - 1));
}

double TStationMapSection::calculateDistance(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

// Visits the shape pixels of a disc, column by column, and passes their grid index. Centre and box
// are section-relative; the centre may lie outside the section, but the box has to be clipped to
// the grid, because the index isn't checked here. With radius 18, the column 10 away from the
// centre has the root of 224, so it runs from cy - 14 to cy + 14.
template <class Visit>
void TStationMapSection::ForEachDiscPixel(const Box& box, int64_t cx, int64_t cy, int64_t radius,
                                          Visit visit) {
  if (radius < 0 || box.Empty()) return;
  const Grid& grid = GetGrid();
  for (int x = box.x0; x <= box.x1; ++x) {
    const int64_t dx = x - cx;
    // Keeps the number under the root from becoming negative.
    if (dx > radius || -dx > radius) continue;
    const int64_t span = IntSqrt(radius * radius - dx * dx);
    const int y0 = static_cast<int>(std::max<int64_t>(box.y0, cy - span));
    const int y1 = static_cast<int>(std::min<int64_t>(box.y1, cy + span));
    const std::size_t column = static_cast<std::size_t>(x) * grid.height;
    for (int y = y0; y <= y1; ++y) {
      if (grid.opaque[column + y]) visit(column + y);
    }
  }
}

void TStationMapSection::EnsureCoverage() {
  const Grid& grid = GetGrid();
  const std::size_t size = static_cast<std::size_t>(grid.width) * grid.height;
  if (coverage_.size() == size) return;
  coverage_.assign(size, 0);
  mergedFull_.assign(size, 0);
  // The listed indexes belong to the old size, and GenerateAntennaShareMap would write through
  // them into the new array.
  coveredList_.clear();
}

void TStationMapSection::Merge(std::size_t index, uint32_t mask, bool full) {
  // Must return before the list is touched: merging 0 would leave the pixel at 0, so the next
  // merge would list it a second time and its people would count twice.
  if (mask == 0) return;
  if (coverage_[index] == 0) coveredList_.push_back(static_cast<uint32_t>(index));
  coverage_[index] |= mask;
  // The last merge decides this flag, which only selects the colours in GetAntennaShareMapImage.
  mergedFull_[index] = full ? 1 : 0;
}

void TStationMapSection::GenerateAntennaShareMap() {
  EnsureCoverage();
  // Only the pixels listed by the last build are reset, which spares a pass over the whole grid.
  // The list may be emptied only after this loop.
  for (const uint32_t index : coveredList_) coverage_[index] = 0;
  coveredList_.clear();
  // Everything derived from the coverage is dropped here, and the shared counter tells holders of
  // sums over sections to compute again. This happens before the exit for an empty grid, so such a
  // section counts as built too and isn't rebuilt by each question.
  shareCache_.clear();
  coverageBuilt_ = true;
  pictureStale_ = true;
  maskPopulationsStale_ = true;
  ++CoverageGeneration();
  const Grid& grid = GetGrid();
  if (grid.width < 1 || grid.height < 1) return;

  TStationMapCollection& collection = GetStationMapCollection();
  const int64_t radius = collection.antennaStationRadius;
  for (const auto& map : collection.stationMaps) {
    if (!map) continue;
    const auto mask = static_cast<uint32_t>(getMaskIndex(map->owner));
    // Such a map covers the whole shape, so its stations aren't looked at.
    if (map->cheatedMaxReach) {
      for (std::size_t index = 0; index < grid.opaque.size(); ++index) {
        if (grid.opaque[index]) Merge(index, mask, true);
      }
      continue;
    }
    for (const StationPtr& station : map->stations) {
      const auto* antenna = dynamic_cast<const TStationAntenna*>(station.get());
      if (!antenna || !antenna->IsActive()) continue;
      // The centre is relative to the section and may be negative or beyond its edge. For an
      // antenna far away the clipped box has its start behind its end, and nothing is visited.
      const int64_t cx = TruncToInt(antenna->pos->x - rect->GetX());
      const int64_t cy = TruncToInt(antenna->pos->y - rect->GetY());
      Box box;
      // This box includes the pixels at cx + radius and cy + radius: a centre at 100 with radius
      // 18 covers columns 82 to 118, one more than FillBox allows for the reach sums.
      box.x0 = static_cast<int>(std::max<int64_t>(0, cx - radius));
      box.x1 = static_cast<int>(std::min<int64_t>(cx + radius, grid.width - 1));
      box.y0 = static_cast<int>(std::max<int64_t>(0, cy - radius));
      box.y1 = static_cast<int>(std::min<int64_t>(cy + radius, grid.height - 1));
      ForEachDiscPixel(box, cx, cy, radius, [&](std::size_t index) { Merge(index, mask, false); });
    }
  }
}

std::shared_ptr<TMap> TStationMapSection::GetAntennaShareMap() {
  if (!coverageBuilt_) GenerateAntennaShareMap();
  auto map = std::make_shared<TMap>();
  const Grid& grid = GetGrid();
  // The height is the divisor below, so an empty grid has to leave first.
  if (grid.height < 1) return map;
  for (const uint32_t index : coveredList_) {
    // Reverses the grid index: 157 with height 50 is x 3, y 7. The entry is keyed "3,7" and
    // carries the player mask as z.
    const int x = static_cast<int>(index / grid.height), y = static_cast<int>(index % grid.height);
    map->Insert(Value(IntToText(x) + u"," + IntToText(y)),
                Value(TVec3D::Create(static_cast<float>(x), static_cast<float>(y),
                                     static_cast<float>(coverage_[index]))));
  }
  return map;
}

ImagePtr TStationMapSection::GetAntennaShareMapImage() {
  if (!coverageBuilt_) GenerateAntennaShareMap();
  if (!pictureStale_) return antennaShareMapImage_;
  pictureStale_ = false;
  const Grid& grid = GetGrid();
  // At least 1 x 1, so an empty section still gets an image.
  antennaShareMapImage_ = TImage::Create(std::max(1, grid.width), std::max(1, grid.height), 1, 0);
  const PixmapPtr pixels = antennaShareMapImage_->Lock(0, true, true);
  for (const uint32_t index : coveredList_) {
    const uint32_t z = coverage_[index];
    uint32_t red, green, blue;
    if (mergedFull_[index]) {
      red = green = blue = std::min<uint32_t>(z * 30, 255);
    } else {
      // The colour comes from the mask, not from the number of players: mask 3 gives red 180, mask
      // 4 red 240 with green 80, and mask 5 is limited to red 255 with green 80.
      red = std::min<uint32_t>(z * 60, 255);
      green = (z & 4) ? 80 : 0;
      blue = 0;
    }
    pixels->WritePixel(static_cast<int>(index / grid.height), static_cast<int>(index % grid.height),
                       0xFF000000u | red << 16 | green << 8 | blue);
  }
  antennaShareMapImage_->Unlock(0);
  return antennaShareMapImage_;
}

// Shares -----------------------------------------------------------------------------------------

String TStationMapSection::ShareCacheKey(const ChannelList& channels, const ChannelList& without) {
  // Channels {1} without {2, 3} give "_1_without__2_3". The order of the ids counts, so {1, 2} and
  // {2, 1} are kept as two entries with equal results.
  String key;
  for (const int32_t id : channels) key += u"_" + IntToText(id);
  if (!without.empty()) {
    key += u"_without_";
    for (const int32_t id : without) key += u"_" + IntToText(id);
  }
  return key;
}

const TVec3D& TStationMapSection::AntennaShareFor(const String& key, const ChannelList& channels,
                                                  const ChannelList& without) {
  // The key isn't checked against the lists, so it has to come from ShareCacheKey for the same
  // lists. The reference points into the cache and must not be kept beyond the next
  // GenerateAntennaShareMap.
  return *CachedAntennaShare(key, channels, without);
}

// Sums the people per distinct mask, so that a share request walks a few masks instead of all
// covered pixels. The groups are renewed only after GenerateAntennaShareMap, so the section's
// people should be counted before the coverage is built.
const std::vector<std::pair<uint32_t, int64_t>>& TStationMapSection::MaskPopulations() {
  if (!maskPopulationsStale_) return maskPopulations_;
  maskPopulationsStale_ = false;
  maskPopulations_.clear();
  const int32_t* counts = Counts();
  if (!counts) return maskPopulations_;
  // Masks of up to eight players are counted in place; more players in a map.
  std::array<int64_t, 256> small{};
  std::unordered_map<uint32_t, int64_t> large;
  for (const uint32_t index : coveredList_) {
    const uint32_t mask = coverage_[index];
    if (mask < small.size()) {
      small[mask] += counts[index];
    } else {
      large[mask] += counts[index];
    }
  }
  for (uint32_t mask = 1; mask < small.size(); ++mask) {
    if (small[mask]) maskPopulations_.emplace_back(mask, small[mask]);
  }
  for (const auto& entry : large) maskPopulations_.push_back(entry);
  return maskPopulations_;
}

const std::shared_ptr<TVec3D>& TStationMapSection::CachedAntennaShare(const String& key,
                                                                      const ChannelList& channels,
                                                                      const ChannelList& without) {
  // Has to come before the lookup, because building the coverage empties the cache.
  if (!coverageBuilt_) GenerateAntennaShareMap();
  if (const auto found = shareCache_.find(key); found != shareCache_.end()) return found->second;
  uint32_t required = 0, excluded = 0;
  bool unreachable = false;  // a channel beyond the masks' 32 players reaches nobody
  for (const int32_t id : channels) {
    required |= static_cast<uint32_t>(getMaskIndex(id));
    // An id above 32 adds no bit to the required mask, so {1, 33} would look like {1} without this
    // flag. With it, nobody is reached by all channels, while player 1's people still count as
    // reached by any.
    unreachable |= getMaskIndex(id) == 0;
  }
  for (const int32_t id : without) excluded |= static_cast<uint32_t>(getMaskIndex(id));
  int64_t all = 0, any = 0;
  // With 100 people under mask 1, 50 under mask 2 and 30 under mask 3, channels {1, 2} give all =
  // 30, any = 180 and a share of about 0.17. Channel {1} without {2} leaves only mask 1, so both
  // sums are 100 and the share is 1.
  for (const auto& [mask, people] : MaskPopulations()) {
    if (mask & excluded) continue;
    if ((mask & required) == required && !unreachable) {
      all += people;
      any += people;
    } else if (mask & required) {
      any += people;
    }
  }
  const float share = any ? static_cast<float>(static_cast<double>(all) / static_cast<double>(any)) : 0.0f;
  auto result = TVec3D::Create(static_cast<float>(all), static_cast<float>(any), share);
  return shareCache_.emplace(key, std::move(result)).first->second;
}

std::shared_ptr<TVec3D> TStationMapSection::GetAntennaShare(const ChannelList& channels,
                                                            const ChannelList& without) {
  // An empty list would require no bits, and each mask would then pass as reached by all channels.
  if (channels.empty()) return TVec3D::Create(0, 0, 0);
  return CachedAntennaShare(ShareCacheKey(channels, without), channels, without);
}

std::shared_ptr<TVec3D> TStationMapSection::GetCableNetworkShare(const ChannelList&, const ChannelList&) {
  return TVec3D::Create(0, 0, 0);
}

std::shared_ptr<TVec3D> TStationMapSection::GetSatelliteShare(const ChannelList&, const ChannelList&) {
  return TVec3D::Create(0, 0, 0);
}

std::shared_ptr<TVec3D> TStationMapSection::GetShare(const ChannelList& channels,
                                                     const ChannelList& without) {
  // The antenna share may be the very vector held in the cache; adding to it without the copy
  // would change later answers.
  auto share = GetAntennaShare(channels, without)->Copy();
  share->AddVec(*GetCableNetworkShare(channels, without));
  share->AddVec(*GetSatelliteShare(channels, without));
  // Ratios can't be added, so the share is formed again from the summed x and y, with 0 when
  // nobody is reached.
  share->z = share->y > 0 ? share->x / share->y : 0.0f;
  return share;
}

int32_t TStationMapSection::GetShareAudience(const ChannelList& channels, const ChannelList& without) {
  return TruncToInt(GetShare(channels, without)->x);
}

float TStationMapSection::GetSharePercentage(const ChannelList& channels, const ChannelList& without) {
  return GetShare(channels, without)->z;
}

int32_t TStationMapSection::GetChannelAudience(int32_t id) { return TruncToInt(GetShare({id}, {})->x); }

int32_t TStationMapSection::GetChannelExclusiveAudience(int32_t id) {
  // Player 4 is never among the excluded channels.
  ChannelList others;
  for (const int32_t other : {1, 2, 3}) {
    if (other != id) others.push_back(other);
  }
  return TruncToInt(GetShare({id}, others)->x);
}

// Reach sums -------------------------------------------------------------------------------------

bool TStationMapSection::BoxMeetsRect(double x, double y, double radius) const {
  // Works in map coordinates, and touching edges don't count. With radius 0 the square has no
  // width, so such an antenna meets no section.
  const double left = rect->GetX(), top = rect->GetY();
  return std::max(x - radius, left) < std::min(x + radius, left + rect->GetW()) &&
         std::max(y - radius, top) < std::min(y + radius, top + rect->GetH());
}

// Turns an antenna's square into grid columns and rows, clipped to the section. An antenna at x
// 100 with radius 18 and a section at left 90 with width 50 give columns 0 to 27, which are map
// columns 90 to 117. If the square misses the section, the box stays as constructed and the users
// of it find it empty.
TStationMapSection::Box TStationMapSection::FillBox(double x, double y, double radius) {
  Box box;
  if (!BoxMeetsRect(x, y, radius)) return box;
  const Grid& grid = GetGrid();
  const double left = rect->GetX(), top = rect->GetY();
  // The box's last column and row are those before its right and bottom edges.
  box.x0 = std::max(0, TruncToInt(std::max(x - radius, left) - left));
  box.x1 = std::min(grid.width - 1, TruncToInt(std::min(x + radius, left + rect->GetW()) - left - 1));
  box.y0 = std::max(0, TruncToInt(std::max(y - radius, top) - top));
  box.y1 = std::min(grid.height - 1, TruncToInt(std::min(y + radius, top + rect->GetH()) - top - 1));
  return box;
}

void TStationMapSection::BeginFill() {
  const std::size_t size = GetGrid().opaque.size();
  if (marks_.stamp.size() != size) {
    marks_.stamp.assign(size, 0);
    marks_.mark.assign(size, 0);
    marks_.generation = 0;
  }
  // A new generation makes all older marks invalid without clearing the arrays. When the counter
  // wraps to 0, old stamps could match again, so they are cleared and counting restarts at 1; 0
  // means never marked.
  if (++marks_.generation == 0) {
    std::fill(marks_.stamp.begin(), marks_.stamp.end(), 0);
    marks_.generation = 1;
  }
}

// Marks one antenna's disc, given in map coordinates, within the fill started by BeginFill.
// Returns only the people on pixels not yet stamped in this fill, so overlapping antennas can be
// added up without counting anyone twice.
int64_t TStationMapSection::_FillAntennaPoints(double x, double y, int32_t radius, uint8_t mark) {
  const Box box = FillBox(x, y, radius);
  const int32_t* counts = Counts();
  const int64_t cx = TruncToLong(x - rect->GetX()), cy = TruncToLong(y - rect->GetY());
  int64_t added = 0;
  ForEachDiscPixel(box, cx, cy, radius, [&](std::size_t index) {
    if (marks_.stamp[index] != marks_.generation) {
      marks_.stamp[index] = marks_.generation;
      if (counts) added += counts[index];
    }
    // Also set on pixels stamped before: this is how a later antenna takes an overlap away from
    // kMarkOwn.
    marks_.mark[index] = mark;
  });
  return added;
}

int64_t TStationMapSection::MarkedPopulation(const Box& box, uint8_t mark) {
  const int32_t* counts = Counts();
  if (!counts || box.Empty()) return 0;
  const int height = GetGrid().height;
  int64_t sum = 0;
  for (int x = box.x0; x <= box.x1; ++x) {
    for (int y = box.y0; y <= box.y1; ++y) {
      const std::size_t index = static_cast<std::size_t>(x) * height + y;
      // The stamp has to match as well, since the mark may be left over from an earlier fill.
      if (marks_.stamp[index] == marks_.generation && marks_.mark[index] == mark) sum += counts[index];
    }
  }
  return sum;
}

// Counts everybody in the disc, whether or not other antennas reach them too. A negative radius
// selects the collection's common one.
int32_t TStationMapSection::CalculateAntennaStationReach(float x, float y, int32_t radius) {
  if (radius < 0) radius = GetStationMapCollection().antennaStationRadius;
  const int32_t* counts = Counts();
  if (!counts) return 0;
  const Box box = FillBox(x, y, radius);
  int64_t sum = 0;
  ForEachDiscPixel(box, TruncToLong(x - rect->GetX()), TruncToLong(y - rect->GetY()), radius,
                   [&](std::size_t index) { sum += counts[index]; });
  return SaturateToInt(sum);
}

int32_t TStationMapSection::CalculateAntennaAudienceDecrease(const StationList& stations,
                                                             const StationPtr& station) {
  const auto* antenna = dynamic_cast<const TStationAntenna*>(station.get());
  if (!antenna) return 0;
  const double ax = antenna->pos->x, ay = antenna->pos->y, ar = antenna->radius;
  if (!BoxMeetsRect(ax, ay, ar)) return 0;
  BeginFill();
  const double ownX = TruncToInt(ax), ownY = TruncToInt(ay);
  // The antenna has to be filled before the others, which then overwrite the shared pixels; what
  // keeps its mark is lost when the antenna goes.
  _FillAntennaPoints(ownX, ownY, antenna->radius, kMarkOwn);
  for (const StationPtr& other : stations) {
    const auto* otherAntenna = dynamic_cast<const TStationAntenna*>(other.get());
    // The list may contain the antenna itself; filling it again as another one would erase its own
    // marks and give 0. Unlike GetAntennaAudienceSum, the other antennas count whether active or
    // not.
    if (!otherAntenna || otherAntenna == antenna) continue;
    const double ox = otherAntenna->pos->x, oy = otherAntenna->pos->y;
    if (SquaresMeet(ax, ay, ar, ox, oy, otherAntenna->radius)) {
      _FillAntennaPoints(ox, oy, otherAntenna->radius, kMarkOther);
    }
  }
  return SaturateToInt(MarkedPopulation(FillBox(ownX, ownY, antenna->radius), kMarkOwn));
}

int32_t TStationMapSection::CalculateAntennaAudienceIncrease(const StationList& stations, float x, float y,
                                                             int32_t radius) {
  if (radius < 0) radius = GetStationMapCollection().antennaStationRadius;
  // The position (-1000, -1000) stands for the current mouse position.
  if (x == -1000 && y == -1000) {
    x = static_cast<float>(TruncToInt(MouseManager().x));
    y = static_cast<float>(TruncToInt(MouseManager().y));
  }
  if (!BoxMeetsRect(x, y, radius)) return 0;
  BeginFill();
  // The same order as in CalculateAntennaAudienceDecrease: if the new antenna reaches 5000 people
  // and 1200 of them lie under others, 3800 remain marked as its gain.
  _FillAntennaPoints(x, y, radius, kMarkOwn);
  for (const StationPtr& other : stations) {
    const auto* antenna = dynamic_cast<const TStationAntenna*>(other.get());
    if (!antenna) continue;
    const double ox = antenna->pos->x, oy = antenna->pos->y;
    if (BoxMeetsRect(ox, oy, antenna->radius) && SquaresMeet(x, y, radius, ox, oy, antenna->radius)) {
      _FillAntennaPoints(ox, oy, antenna->radius, kMarkOther);
    }
  }
  return SaturateToInt(MarkedPopulation(FillBox(x, y, radius), kMarkOwn));
}

int32_t TStationMapSection::GetAntennaAudienceSum(const StationList& stations) {
  BeginFill();
  int64_t sum = 0;
  for (const StationPtr& station : stations) {
    const auto* antenna = dynamic_cast<const TStationAntenna*>(station.get());
    if (!antenna || !antenna->IsActive()) continue;
    const double x = antenna->pos->x, y = antenna->pos->y;
    // Only people not yet stamped are added, so the order of the stations doesn't change the sum.
    if (BoxMeetsRect(x, y, antenna->radius)) sum += _FillAntennaPoints(x, y, antenna->radius, kMarkOwn);
  }
  // The share is applied once to the whole sum, so fractions are cut off only once and not per
  // station.
  return SaturateToInt(TruncToLong(static_cast<double>(sum) * populationAntennaShare));
}

int32_t TStationMapSection::GetCableNetworkAudienceSum() {
  // Based on the whole section's population; unlike the antenna sum, no stations are looked at.
  return TruncToInt(static_cast<double>(population) * populationCableShare);
}

int32_t TStationMapSection::GetSatelliteAudienceSum() {
  return TruncToInt(static_cast<double>(population) * populationSatelliteShare);
}

void InitModuleStationMapSection() {
  ZEVRA_INIT_ONCE();
  InitModuleRectangle();
  InitModuleContainers();
  InitModuleRegistrySpriteLoader();
  InitModuleInput();
  using S = TStationMapSection;
  // The fields registered with "nosave" can be made again: the sprite from spriteName, the
  // population image and map from the density picture.
  RegisterType<S>()
      .Field(u"rect", &S::rect)
      .Field(u"sprite", &S::sprite, u"nosave")
      .Field(u"spriteName", &S::spriteName)
      .Field(u"name", &S::name)
      .Field(u"populationImage", &S::populationImage, u"nosave")
      .Field(u"populationMap", &S::populationMap, u"nosave")
      .Field(u"population", &S::population)
      .Field(u"populationCableShare", &S::populationCableShare)
      .Field(u"populationSatelliteShare", &S::populationSatelliteShare)
      .Field(u"populationAntennaShare", &S::populationAntennaShare)
      .Function(u"Create",
                [](const std::shared_ptr<TVec2D>& pos, StringView name, StringView spriteName) {
                  // Without a position the section is created at a default vector.
                  return S::Create(pos ? *pos : TVec2D(), name, spriteName);
                })
      .Method(u"LoadSprite", &S::LoadSprite)
      .Method(u"GetSprite", [](S& section) { return section.GetSprite(); })
      .Method(u"GeneratePopulationImage", &S::GeneratePopulationImage)
      .Method(u"CalculatePopulation", &S::CalculatePopulation)
      .Method(u"GetPopulation", &S::GetPopulation)
      .Function(u"GetPopulationForBrightness", &S::GetPopulationForBrightness)
      .Method(u"GenerateAntennaShareMap", &S::GenerateAntennaShareMap)
      .Method(u"GetShareAudience", &S::GetShareAudience)
      .Method(u"GetSharePercentage", &S::GetSharePercentage)
      .Method(u"GetChannelAudience", &S::GetChannelAudience)
      .Method(u"GetChannelExclusiveAudience", &S::GetChannelExclusiveAudience)
      .Method(u"GetAntennaShareMap", &S::GetAntennaShareMap)
      .Method(u"GetAntennaShareMapImage", &S::GetAntennaShareMapImage)
      .Method(u"GetShare", &S::GetShare)
      .Method(u"GetCableNetworkShare", &S::GetCableNetworkShare)
      .Method(u"GetSatelliteShare", &S::GetSatelliteShare)
      .Method(u"GetAntennaShare", &S::GetAntennaShare)
      .Method(u"CalculateAntennaStationReach", &S::CalculateAntennaStationReach)
      .Method(u"CalculateAntennaAudienceDecrease", &S::CalculateAntennaAudienceDecrease)
      .Method(u"CalculateAntennaAudienceIncrease", &S::CalculateAntennaAudienceIncrease)
      .Method(u"GetCableNetworkAudienceSum", &S::GetCableNetworkAudienceSum)
      .Method(u"GetSatelliteAudienceSum", &S::GetSatelliteAudienceSum)
      .Method(u"GetAntennaAudienceSum", &S::GetAntennaAudienceSum)
      .Function(u"getMaskIndex", &S::getMaskIndex)
      .Function(u"calculateDistance", &S::calculateDistance);
}
