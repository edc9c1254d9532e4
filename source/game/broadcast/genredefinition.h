// Genre and flag definitions: per programme genre, programme flag and news genre, how much each
// target group and gender likes it (AudienceAttraction), a factor per hour of the day (TimeMods) and
// a popularity; programme genres and flags add production weights, good and bad successors, cast
// attributes and focus-point priorities. The collections read them from the registry entries
// "genres", "flags" and "newsgenres" that the configuration loaders write: maps from the id (as
// text) to a map of the definition's values ("id", "timeMod_<hour>", "<group>_men",
// "<group>_women", "outcomeMod", "goodFollower" as a list of genre ids as text, "castAttributes"
// as a map, ...).
//
//   GetRegistry()->Set(u"genres", genres);              // id -> TMap, as the loader writes them
//   GetRegistry()->Set(u"flags", flags);
//   GetMovieGenreDefinitionCollection().Initialize();   // raises without either entry
//   auto drama = GetMovieGenreDefinition(ZVRProgrammeGenre::Drama);   // null for unknown ids
//   drama->TimeMods[20];                                // 1 + "timeMod_20"
//   drama->GetPopularity()->Popularity;                 // made on first use, shared by GUID
//
// Every kind takes its GUID from "genredefinition-base-" and the id, so a programme genre, a
// programme flag and a news genre with the same id share one popularity in the manager.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Qelt/core/data.h"
#include "game/base/gameobject.h"
#include "game/broadcast/audience.h"
#include "game/broadcast/popularity.h"

class TGenreDefinitionBase : public TGameObject {
  ZEVRA_TYPE(TGenreDefinitionBase, TGameObject)

  // The genre or flag id.
  int32_t referenceId = 0;
  // Liking per group and gender.
  std::shared_ptr<TAudience> AudienceAttraction = std::make_shared<TAudience>();
  // One factor per hour of the day once initialised.
  std::vector<float> TimeMods;
  // Found or made by GetPopularity (not persisted).
  std::shared_ptr<TPopularity> _popularity;

  // "genredefinition-base-" + id.
  String GenerateGUID() const override;
  // Forgets the popularity link.
  virtual void Reset();
  // InitBasic with the map's "id" (0 when absent) and its values.
  virtual TGenreDefinitionBase& LoadFromMap(const std::shared_ptr<TMap>& map);
  // GUID "genredefinition-base-" + id, the hour factors 1 + "timeMod_<hour>" (0 when absent) and
  // the liking "<group>_men" / "<group>_women" of the seven base groups (0.5 when absent). Null
  // data counts as empty. Returns the definition.
  virtual TGenreDefinitionBase& InitBasic(int32_t id, const std::shared_ptr<TData>& data);
  // The popularity filed under the GUID, or a new genre popularity (long-term value drawn first
  // from -25 .. 25, then the value from -10 .. 10) added to the manager. Always a TGenrePopularity
  // unless another popularity was filed under the GUID before.
  virtual std::shared_ptr<TPopularity> GetPopularity();
  // The carry-over of the audience from this genre to the follower's.
  virtual std::shared_ptr<TAudience> GetAudienceFlowMod(
      const std::shared_ptr<TGenreDefinitionBase>& follower) = 0;
};

class TMovieGenreDefinition : public TGenreDefinitionBase {
  ZEVRA_TYPE(TMovieGenreDefinition, TGenreDefinitionBase)

  // Production weights of outcome, review and speed.
  float OutcomeMod = 0.5f;
  float ReviewMod = 0.3f;
  float SpeedMod = 0.2f;
  // Genre ids (as text) that follow this one well or badly.
  std::vector<String> GoodFollower;
  std::vector<String> BadFollower;
  // job id + "_" + attribute id -> value text; null until set.
  std::shared_ptr<TMap> castAttributes;
  // Focus point id (as text) -> value text; null until set.
  std::shared_ptr<TMap> focusPointPriorities;

  // The base's values, then "outcomeMod", "reviewMod", "speedMod" (1.0 when absent), the lists
  // "goodFollower" and "badFollower" (empty when absent) and the maps "castAttributes" and
  // "focusPointPriorities" (null when absent).
  TGenreDefinitionBase& InitBasic(int32_t id, const std::shared_ptr<TData>& data) override;
  // 1.0 in every group for a follower of the same id, 0.7 for a good one, 0.1 for a bad one, else
  // 0.35.
  std::shared_ptr<TAudience> GetAudienceFlowMod(
      const std::shared_ptr<TGenreDefinitionBase>& follower) override;
  // "movie-genre-definition"; not used for the GUID.
  virtual String GetGUIDBaseName() const;
  // Stores the value as text under jobID + "_" + attributeID.
  virtual void SetCastAttribute(int32_t jobID, int32_t attributeID, float value);
  // 0.0 without a non-empty value.
  virtual float GetCastAttribute(int32_t jobID, int32_t attributeID) const;
  virtual void SetFocusPointPriority(int32_t focusPoint, float value);
  // 1.0 without a non-empty value.
  virtual float GetFocusPointPriority(int32_t focusPoint) const;
};

class TMovieFlagDefinition : public TMovieGenreDefinition {
  ZEVRA_TYPE(TMovieFlagDefinition, TMovieGenreDefinition)

  // "movie-flag-definition".
  String GetGUIDBaseName() const override;
};

class TNewsGenreDefinition : public TGenreDefinitionBase {
  ZEVRA_TYPE(TNewsGenreDefinition, TGenreDefinitionBase)

  // 1.0 in every group.
  std::shared_ptr<TAudience> GetAudienceFlowMod(
      const std::shared_ptr<TGenreDefinitionBase>& follower) override;
  // "news-genre-definition".
  virtual String GetGUIDBaseName() const;
};

// Ids at or above this are refused by the collections' Set (with an error logged): an array indexed
// by such an id would take more memory than any configuration needs.
inline constexpr int32_t MAX_GENRE_DEFINITION_ID = 65536;

class TMovieGenreDefinitionCollection : public TObject {
  ZEVRA_TYPE(TMovieGenreDefinitionCollection, TObject)

  // Indexed by genre id and by flag id; null where an id has no definition.
  std::vector<std::shared_ptr<TMovieGenreDefinition>> definitions;
  std::vector<std::shared_ptr<TMovieFlagDefinition>> flagDefinitions;

  static std::shared_ptr<TMovieGenreDefinitionCollection> GetInstance();

  // Resets the old definitions, then reads the registry maps "genres" and "flags"; raises
  // "Registry misses "genres"." (or "flags") when an entry is no map.
  virtual void Initialize();
  // The array grows to id + 1; a negative or too large id is refused (logged).
  virtual void Set(int32_t id, const std::shared_ptr<TMovieGenreDefinition>& definition);
  virtual void SetFlag(int32_t id, const std::shared_ptr<TMovieFlagDefinition>& definition);
  // Null for an id below 0 or beyond the array.
  virtual std::shared_ptr<TMovieGenreDefinition> Get(int32_t id) const;
  virtual std::shared_ptr<TMovieFlagDefinition> GetFlag(int32_t id) const;
};

class TNewsGenreDefinitionCollection : public TObject {
  ZEVRA_TYPE(TNewsGenreDefinitionCollection, TObject)

  std::vector<std::shared_ptr<TNewsGenreDefinition>> definitions;

  static std::shared_ptr<TNewsGenreDefinitionCollection> GetInstance();

  // As the movie collection with the registry map "newsgenres".
  virtual void Initialize();
  virtual void Set(int32_t id, const std::shared_ptr<TNewsGenreDefinition>& definition);
  virtual std::shared_ptr<TNewsGenreDefinition> Get(int32_t id) const;
};

TMovieGenreDefinitionCollection& GetMovieGenreDefinitionCollection();
// GetMovieGenreDefinitionCollection().Get(genreID).
std::shared_ptr<TMovieGenreDefinition> GetMovieGenreDefinition(int32_t genreID);
TNewsGenreDefinitionCollection& GetNewsGenreDefinitionCollection();

void InitModuleGenreDefinition();
