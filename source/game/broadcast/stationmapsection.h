// One federal-state section of the country map: its shape (the opaque pixels of a sprite placed at
// `rect`), the head count of every pixel read once from the density image, and the coverage of its
// pixels by the players' antennas with the audience shares and reach sums computed from them.
//
// All per-pixel data is dense and indexed in the order of `populationMap` ([width, height], the
// row running fastest): the sprite's opacity, the head counts, the coverage (one player bit mask per
// pixel; player n is bit 2^(n-1)), and a scratch mark per pixel for the antenna fills of the reach
// computations (a generation counter makes clearing it free). A rebuild touches only the pixels it
// covered before and covers now; share queries read the head count per player mask, summed once
// after each rebuild, and a query's result is cached under its request until the next rebuild (the
// same result object is handed out again).
//
//   section->GeneratePopulationImage(densityImage);    // the density pixels inside the shape
//   section->CalculatePopulation();                     // head counts, once per map load
//   section->GenerateAntennaShareMap();                 // after every station change
//   section->GetShareAudience({1, 2}, {3});             // reached by 1 and 2, not by 3
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Qelt/core/rectangle.h"
#include "Qelt/gfx/sprite.h"
#include "Qelt/platform/array.h"
#include "Qelt/platform/containers.h"

class TStationBase;
using StationPtr = std::shared_ptr<TStationBase>;
using StationList = std::vector<StationPtr>;
using ChannelList = std::vector<int32_t>;

class TStationMapSection : public TObject {
  ZEVRA_TYPE(TStationMapSection, TObject)

  // Position on the map (from the file) and size (from the sprite).
  std::shared_ptr<TRectangle> rect = std::make_shared<TRectangle>();
  SpritePtr sprite;
  String spriteName;
  String name;
  // The density pixels inside the shape, in section-local coordinates.
  ImagePtr populationImage;
  // Head count per section-local pixel, [width, height].
  MultiArray<int32_t, 2> populationMap;
  // Sum of populationMap; -1 until computed.
  int32_t population = -1;
  float populationCableShare = 0;
  float populationSatelliteShare = 0;
  float populationAntennaShare = 1.0f;

  static std::shared_ptr<TStationMapSection> Create(const TVec2D& pos, StringView name,
                                                    StringView spriteName);
  // The registry sprite spriteName (the default sprite when missing); the rect takes its size.
  void LoadSprite();
  const SpritePtr& GetSprite();

  // Population.
  // Copies the source image's pixels that lie under an opaque sprite pixel into populationImage
  // (made on first use with the section's size, cleared on every call).
  void GeneratePopulationImage(const ImagePtr& source);
  // populationMap and population from populationImage; returns population.
  int32_t CalculatePopulation();
  int32_t GetPopulation();
  // The head count of a pixel of that red value.
  static int32_t GetPopulationForBrightness(int32_t brightness);

  // Coverage and shares.
  // Rebuilds the coverage from the collection's station maps and empties the share cache.
  void GenerateAntennaShareMap();
  int32_t GetShareAudience(const ChannelList& channels, const ChannelList& without);
  float GetSharePercentage(const ChannelList& channels, const ChannelList& without);
  int32_t GetChannelAudience(int32_t id);
  // Reached by the channel and by none of the players 1, 2 and 3 other than it.
  int32_t GetChannelExclusiveAudience(int32_t id);
  // The coverage as a map: "column,row" -> (column, row, player mask); made from the dense coverage
  // on every call (a view for scripts and diagnostics).
  std::shared_ptr<TMap> GetAntennaShareMap();
  // The picture of the coverage (grey for full coverage, red by the mask for antennas, green where
  // player 3 is among them); made from the coverage when it changed since the last request.
  ImagePtr GetAntennaShareMapImage();
  // (all channels, any channel, all / any): antenna + cable + satellite.
  std::shared_ptr<TVec3D> GetShare(const ChannelList& channels, const ChannelList& without);
  std::shared_ptr<TVec3D> GetCableNetworkShare(const ChannelList& channels, const ChannelList& without);
  std::shared_ptr<TVec3D> GetSatelliteShare(const ChannelList& channels, const ChannelList& without);
  // Cached until the next GenerateAntennaShareMap: the same object for the same request.
  std::shared_ptr<TVec3D> GetAntennaShare(const ChannelList& channels, const ChannelList& without);

  // Reach sums.
  // The head count inside the antenna's circle (radius below 0: the collection's antenna radius).
  int32_t CalculateAntennaStationReach(float x, float y, int32_t radius);
  // The head count only this antenna covers among the stations' antennas (active or not).
  int32_t CalculateAntennaAudienceDecrease(const StationList& stations, const StationPtr& antenna);
  // The head count a new antenna would cover that none of the stations' antennas covers (radius
  // below 0: the collection's; x = y = -1000: at the mouse).
  int32_t CalculateAntennaAudienceIncrease(const StationList& stations, float x, float y, int32_t radius);
  int32_t GetCableNetworkAudienceSum();
  int32_t GetSatelliteAudienceSum();
  // The head count covered by the active antennas of the list, each pixel once.
  int32_t GetAntennaAudienceSum(const StationList& stations);

  // 2^(n-1) for n from 1 to 32, 1 for n below 1, 0 beyond 32 bits.
  static int32_t getMaskIndex(int32_t n);
  static double calculateDistance(double dx, double dy);
  // "_1_3" for channels [1, 3], then "_without_" and "_2" for each excluded id.
  static String ShareCacheKey(const ChannelList& channels, const ChannelList& without);

  // For the collection's sums: the antenna share of a request whose key is already made.
  const TVec3D& AntennaShareFor(const String& key, const ChannelList& channels, const ChannelList& without);
  // Sets the image's pixels under the section's opaque pixels transparent (map coordinates).
  void ClearShapeFrom(const ImagePtr& image);
  // Whether the section-local pixel belongs to the shape (false outside it).
  bool IsShapePixel(int x, int y);
  // Counts the rebuilds of every section's coverage.
  static uint64_t& CoverageGeneration();

 private:
  // The section's pixel grid: its size and which pixels the sprite makes part of it.
  struct Grid {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> opaque;  // index x * height + y
    const TSprite* sprite = nullptr;
    bool Opaque(int x, int y) const { return opaque[static_cast<std::size_t>(x) * height + y] != 0; }
  };
  // The antennas' pixels of one reach computation, each with the mark of the last fill.
  struct Marks {
    std::vector<uint32_t> stamp;  // == generation: the pixel is filled
    std::vector<uint8_t> mark;
    uint32_t generation = 0;
  };
  // Pixel bounds (inclusive) of a loop over the grid.
  struct Box {
    int x0 = 0, x1 = -1, y0 = 0, y1 = -1;
    bool Empty() const { return x1 < x0 || y1 < y0; }
  };

  const Grid& GetGrid();
  // The head counts when they match the grid, else null (no population computed yet).
  const int32_t* Counts();
  // Calls visit(map x, map y, local x, local y) for every opaque pixel of the shape that lies on a
  // map of that size.
  template <class Visit>
  void ForEachShapePixel(int mapWidth, int mapHeight, Visit visit);
  // Calls visit(index) for every opaque pixel of the box within the radius of (cx, cy).
  template <class Visit>
  void ForEachDiscPixel(const Box& box, int64_t cx, int64_t cy, int64_t radius, Visit visit);
  // Whether the antenna's square (x - r, y - r, 2r, 2r) overlaps the rect.
  bool BoxMeetsRect(double x, double y, double radius) const;
  // That square clipped to the rect, in local pixels; its last column and row lie before its
  // right and bottom edges.
  Box FillBox(double x, double y, double radius);
  // Starts a new fill; every pixel counts as unfilled.
  void BeginFill();
  // Marks the points of an antenna: every opaque pixel of its fill box within the radius (later
  // fills overwrite the mark). Returns the head count of the pixels no earlier fill had reached.
  int64_t _FillAntennaPoints(double x, double y, int32_t radius, uint8_t mark);
  // The head count of the box's pixels that carry the mark.
  int64_t MarkedPopulation(const Box& box, uint8_t mark);
  // The head count of the covered pixels per player mask (a share query reads these, not pixels).
  const std::vector<std::pair<uint32_t, int64_t>>& MaskPopulations();
  const std::shared_ptr<TVec3D>& CachedAntennaShare(const String& key, const ChannelList& channels,
                                                    const ChannelList& without);
  // Records the mask on the pixel; full tells the picture which kind of merge set it last.
  void Merge(std::size_t index, uint32_t mask, bool full);
  void EnsureCoverage();

  Grid grid_;
  Marks marks_;
  std::vector<uint32_t> coverage_;     // player mask per pixel, 0 = not covered
  std::vector<uint8_t> mergedFull_;    // 1 where the last merge was a full coverage
  std::vector<uint32_t> coveredList_;  // the covered pixels in the order they were first covered
  bool coverageBuilt_ = false;
  bool pictureStale_ = true;
  bool maskPopulationsStale_ = true;
  std::vector<std::pair<uint32_t, int64_t>> maskPopulations_;
  ImagePtr antennaShareMapImage_;
  std::unordered_map<String, std::shared_ptr<TVec3D>> shareCache_;
};

using StationMapSectionPtr = std::shared_ptr<TStationMapSection>;

void InitModuleStationMapSection();
