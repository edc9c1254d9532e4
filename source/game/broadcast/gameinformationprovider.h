// The broadcasting side's answers to game-information questions (game/base/gameinformation.h):
// the programme-plan provider ("programmeplan": first and last trailer and infomercial times,
// counts per player, genre broadcasts and audience records), the world-time provider ("worldtime":
// year, day, weekday, hour, season of now) and the station-map provider ("stationmap": the
// country's names, population, a random city). Each is one instance; its GetInstance makes it on
// first use and registers it under its name with the game information collection.
//
//   TWorldTimeInformationProviderBase::GetInstance();          // registered as "worldtime"
//   GetGameInformation(u"worldtime", u"YEAR");                 // "1985" (keys in any case)
//   GetGameInformation(u"stationmap", u"countrycode");         // the map's "nameShort", "Unk"
//   GetGameInformation(u"programmeplan", u"102");              // the last trailer time as text
//
// Unknown keys answer "UNHANDLED_KEY" (world time, station map) or none (programme plan). Set of
// the world-time and station-map providers only says on the console that it is not allowed.
//
// The programme-plan provider's string form: parts joined by ":" - first trailer time, last
// trailer time, the trailer counts (joined by ","), first infomercial time, last infomercial
// time, the infomercial counts, the ad spot counts, then for each of the 5 indices (0 for all
// players together, 1 to 4 the players) four parts: genre keys, genre counts, audience-record keys
// and audience records, each joined by ",". Reading takes what is there: a key list and a value
// list of different lengths pair up to the shorter, text that is no number reads as 0, missing
// parts leave the fields they would fill as Reset made them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Qelt/platform/containers.h"
#include "game/base/gameinformation.h"

class TProgrammePlanInformationProviderBase : public TGameInformationProvider {
  ZEVRA_TYPE(TProgrammePlanInformationProviderBase, TGameInformationProvider)

  static constexpr int32_t FIRST_TRAILER_AIRED = 101;
  static constexpr int32_t LAST_TRAILER_AIRED = 102;
  static constexpr int32_t TRAILER_AIRED = 102;
  static constexpr int32_t FIRST_INFOMERCIAL_AIRED = 201;
  static constexpr int32_t LAST_INFOMERCIAL_AIRED = 202;
  static constexpr int32_t INFOMERCIAL_AIRED = 202;
  static constexpr int32_t AUDIENCE_RECORD = 501;
  // The entries of the per-index arrays: 0 for all players, 1 to 4 the players.
  static constexpr int32_t kIndices = 5;

  int64_t firstTrailerAired = -1;
  int64_t lastTrailerAired = -1;
  std::vector<int32_t> trailerAired = std::vector<int32_t>(kIndices);
  int64_t firstInfomercialAired = -1;
  int64_t lastInfomercialAired = -1;
  std::vector<int32_t> infomercialsAired = std::vector<int32_t>(kIndices);
  std::vector<int32_t> adspotsAired = std::vector<int32_t>(kIndices);
  // Per index: genre number (as text) to the number of its broadcasts (as text).
  std::vector<std::shared_ptr<TMap>> programmeGenreAired = NewMaps();
  // Per index: genre number, "newsshow" or "" to the largest audience (as text).
  std::vector<std::shared_ptr<TMap>> audienceRecord = NewMaps();

  // key 101, 102, 201, 202: the time (value: text of a 64-bit time) is stored; other keys nothing.
  int Set(StringView key, const Value& value) override;
  // key 101, 102, 201, 202: the time as decimal text; other keys none.
  Value Get(StringView key, const std::shared_ptr<TData>& params) override;
  // The shared instance (the derived provider once its module runs); made and registered as
  // "programmeplan" when missing.
  static std::shared_ptr<TProgrammePlanInformationProviderBase> GetInstance();
  virtual void Reset();
  virtual String SerializeTProgrammePlanInformationProviderBaseToString();
  virtual void DeSerializeTProgrammePlanInformationProviderBaseFromString(StringView text);
  virtual void SetFirstTrailerAired(int64_t time);
  virtual void SetLastTrailerAired(int64_t time);
  // The count of the index; the first time moves back to time when that is earlier (or none
  // was set), the last time forward when later. Indices outside 0 .. 4 keep only the times.
  virtual void SetTrailerAired(int32_t index, int32_t count, int64_t time);
  virtual void SetFirstInfomercialAired(int64_t time);
  virtual void SetLastInfomercialAired(int64_t time);
  virtual void SetInfomercialsAired(int32_t index, int32_t count, int64_t time);
  virtual int64_t GetFirstTrailerAired() const;
  virtual int64_t GetLastTrailerAired() const;
  // 0 for indices outside the array.
  virtual int32_t GetTrailerAired(int32_t index) const;
  virtual int64_t GetFirstInfomercialAired() const;
  virtual int64_t GetLastInfomercialAired() const;
  virtual int32_t GetInfomercialsAired(int32_t index) const;
  // Nothing here; the programme plan's provider fills them from the broadcasts.
  virtual void RefreshProgrammeData(int32_t playerID, int64_t time);
  virtual void RefreshAudienceData(int32_t playerID, int64_t time, const ObjectPtr& data);

 protected:
  static std::vector<std::shared_ptr<TMap>> NewMaps();
};

class TWorldTimeInformationProviderBase : public TGameInformationProvider {
  ZEVRA_TYPE(TWorldTimeInformationProviderBase, TGameInformationProvider)

  // Prints "Set is not allowed for TWorldTimeInformationProviderBase"; 0.
  int Set(StringView key, const Value& value) override;
  // "year"/"gameyear", "day", "weekday", "hour", "season" of now as decimal text (any case).
  Value Get(StringView key, const std::shared_ptr<TData>& params) override;
  // Made and registered as "worldtime" when missing.
  static std::shared_ptr<TWorldTimeInformationProviderBase> GetInstance();
  virtual void Reset();
};

class TStationMapInformationProviderBase : public TGameInformationProvider {
  ZEVRA_TYPE(TStationMapInformationProviderBase, TGameInformationProvider)

  // Prints "Set is not allowed for TStationMapInformationProviderBase"; 0.
  int Set(StringView key, const Value& value) override;
  // "countryname", "mapname", "mapnameshort"/"countrycode", "population", "randomcity".
  Value Get(StringView key, const std::shared_ptr<TData>& params) override;
  // Made and registered as "stationmap" when missing.
  static std::shared_ptr<TStationMapInformationProviderBase> GetInstance();
  virtual void Reset();
};

void InitModuleGameInformationProvider();
