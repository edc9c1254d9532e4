// One item placed into a slot of a programme plan and broadcast by the hourly cycle: what it is
// (materialType) and what it runs as (usedAsType), its state, the plan slot it is programmed for,
// the block being broadcast and the hooks the cycle calls. Programmes, advertisements, news and
// the news show derive from TBroadcastMaterial; the derived kinds return their source (licence,
// contract, news event), quality and attraction.
//
//   material->setMaterialType(ZVRBroadcastMaterialType::PROGRAMME);
//   material->setUsedAsType(ZVRBroadcastMaterialType::ADVERTISEMENT);  // a programme as a spot
//   material->programmedDay = 5;
//   material->programmedHour = 23;                                    // with 3 blocks: also day 6
//   material->IsProgrammedForDay(6);
//
// GetAudienceAttraction returns the attraction type of the attraction module, which registers the
// method in this type's record when it defines that type.
#pragma once

#include <cstdint>
#include <memory>

#include "game/base/gameobject.h"

class TAudienceAttraction;
class TBroadcastMaterialSource;
class TGenreDefinitionBase;

class TBroadcastMaterial : public TNamedGameObject {
  ZEVRA_TYPE(TBroadcastMaterial, TNamedGameObject)

  static constexpr int32_t STATE_NORMAL = 0;
  static constexpr int32_t STATE_OK = 1;
  static constexpr int32_t STATE_FAILED = 2;
  static constexpr int32_t STATE_RUNNING = 3;

  // Bits of the derived kinds.
  int32_t flags = 0;
  // One of the STATE_ constants.
  int32_t state = STATE_NORMAL;
  // What the material is, and what it is broadcast as (ZVRBroadcastMaterialType).
  int32_t materialType = 0;
  int32_t usedAsType = 0;
  // Every type it was ever made or used as.
  int32_t useableAsType = 0;
  // The plan slot, -1 when not programmed.
  int32_t programmedHour = -1;
  int32_t programmedDay = -1;
  // The block (hour) now being broadcast, counted from 1.
  int32_t currentBlockBroadcasting = 0;

  // "broadcastmaterial-base-" + id.
  String GenerateGUID() const override;
  // "NO TITLE".
  String GetTitle() override;
  // Whether the source behind the material has that broadcast flag.
  virtual bool SourceHasBroadcastFlag(int32_t bit) = 0;
  // True here.
  virtual bool IsControllable();
  virtual bool IsAvailable();
  // On flags: true when (flags AND bit) is not 0.
  virtual bool hasFlag(int32_t bit) const;
  virtual void setFlag(int32_t bit, bool enable);
  virtual std::shared_ptr<TAudienceAttraction> GetAudienceAttraction(
      int32_t hour, int32_t block, const std::shared_ptr<TAudienceAttraction>& lastMovieBlockAttraction,
      const std::shared_ptr<TAudienceAttraction>& lastNewsBlockAttraction, bool withSequenceEffect,
      bool withLuckEffect) = 0;
  virtual float GetQuality() = 0;
  // 0 here.
  virtual float GetBaseRevenue();
  // "NO DESCRIPTION".
  virtual String GetDescription();
  // 0 here.
  virtual int32_t GetProgrammeFlags();
  // The hours the material occupies: 1 here.
  virtual int32_t GetBlocks(int32_t broadcastType = 0);
  // The factor by which a broadcast reaching value cuts a source's topicality:
  // 1 - atan(3x) / atan(3) with x = min(1, 1.25 sqrt(value)); 1.0 for 0 (or less), 0 from 0.64 on.
  virtual float GetTopicalityCutModifier(float value);
  virtual bool isType(int32_t type) const;
  virtual bool isUsedAsType(int32_t type) const;
  virtual int32_t getType() const;
  // materialType = type, and type joins useableAsType.
  virtual void setMaterialType(int32_t type);
  // A type below 1 runs the material as what it is; any other joins useableAsType.
  virtual void setUsedAsType(int32_t type);
  virtual void setState(int32_t value);
  virtual bool isState(int32_t value) const;
  // The game object id.
  virtual int32_t GetReferenceID();
  // Here: whether object is the material itself.
  virtual bool HasSource(const ObjectPtr& object);
  // None here.
  virtual std::shared_ptr<TBroadcastMaterialSource> GetSource();
  // The cycle's hooks; audienceData is the hour's audience result. Begin sets STATE_RUNNING and
  // returns false here; the others do nothing here.
  virtual bool BeginBroadcasting(int32_t day, int32_t hour, int32_t minute, const ObjectPtr& audienceData);
  virtual bool FinishBroadcasting(int32_t day, int32_t hour, int32_t minute, const ObjectPtr& audienceData);
  virtual bool BreakBroadcasting(int32_t day, int32_t hour, int32_t minute, const ObjectPtr& audienceData);
  virtual bool ContinueBroadcasting(int32_t day, int32_t hour, int32_t minute, const ObjectPtr& audienceData);
  virtual bool AbortBroadcasting(int32_t day, int32_t hour, int32_t minute, const ObjectPtr& audienceData);
  // The programmed day, or the next one when the material runs past midnight.
  virtual bool IsProgrammedForDay(int32_t day);
  virtual bool IsProgrammed() const;
  // Draws the material's data sheet; nothing here (0).
  virtual int32_t ShowSheet(int32_t x, int32_t y, int32_t align);
  // None here.
  virtual std::shared_ptr<TGenreDefinitionBase> GetGenreDefinition();
  virtual std::shared_ptr<TGenreDefinitionBase> GetFlagDefinition();
};

// Triggers a material's broadcast event at once: data "day", "hour", "minute" (numbers) and
// "audienceData", the material as sender.
void TriggerBroadcastEvent(StringView trigger, const ObjectPtr& material, int32_t day, int32_t hour,
                           int32_t minute, const ObjectPtr& audienceData);

// The game configuration's factor of a genre or flag (key) of a material kind: the modifiers
// "Attractivity.<kind>.<key>" and "Attractivity.<kind>.player<owner>.<key>" multiplied (1.0 each
// while unset), e.g. kind "ProgrammeGenre", "ProgrammeDataFlag" or "NewsGenre".
float GetAttractivityModifier(StringView kind, int32_t owner, int32_t key);

void InitModuleBroadcastMaterial();
