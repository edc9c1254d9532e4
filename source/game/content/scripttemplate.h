// Script templates: the database's description of a family of scripts. A template holds texts
// with placeholders and their variables, genres and flags, fixed and optional jobs, and the value
// ranges from which every script made of it (script.h) draws its own outcome, review, speed,
// potential, blocks and price. The episodes of a series template are sub-templates, each with its
// own ranges and jobs; their variables fall back to the series' variables.
//
//   auto tmpl = std::make_shared<TScriptTemplate>();
//   tmpl->SetOutcomeRange(0.2f, 0.6f, 0.3f);     // fractions; max -1 for a single value
//   tmpl->SetPriceRange(20000, 40000, 0.5f);     // integers, raised to at least 1
//   tmpl->AddJob(director);                      // always in the cast
//   tmpl->AddRandomJob(actor);                   // a seeded few of these join it
//   tmpl->GetOutcome();                          // a new weighted draw every call
//   tmpl->GetJobs();                             // the cast of the next script, drawn once
//   tmpl->Reset();                               // after each script: the next one draws anew
//   GetScriptTemplateCollection().Add(tmpl);     // scripttemplatecollection.h
//
// Draws use the framework's RandRangeWeighted with strength 1.0, so a seed fixes every value.
// Float bounds are 1000 times the stored single-precision values, truncated: a stored 0.7 gives
// the bound 699. The final jobs are copies of the template's job records, so drawing roles never
// changes the records the database gave; a new script's cast copies them again, so Reset (which
// clears the roles assigned for the script just made and drops the final jobs) leaves every script
// with its cast.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/base/gameconstants.h"
#include "game/content/programmepersonbase.h"
#include "game/content/programmerole.h"
#include "game/content/scriptbase.h"
#include "game/content/templatevariables.h"

class TScriptTemplate;

// A template's variables; a variable missing here is looked up in the parent template's (the series
// of an episode). The parent is found by GUID on first need and held weakly.
class TScriptTemplateVariables : public TTemplateVariables {
  ZEVRA_TYPE(TScriptTemplateVariables, TTemplateVariables)

  String parentGUID;
  // The parent once looked up; not kept alive by the variables.
  mutable std::weak_ptr<TScriptTemplate> parent;

  // The parent template's variables; null without a parent (the lookup is tried again next time).
  std::shared_ptr<TTemplateVariables> GetParentTemplateVariables() const override;
  // Forgets the parent looked up.
  virtual void SetParentGUID(StringView guid);
};

using ScriptJobPtr = std::shared_ptr<TProgrammePersonJob>;

class TScriptTemplate : public TScriptBase {
  ZEVRA_TYPE(TScriptTemplate, TScriptBase)

  // The ranges: fractions 0 to 1 for outcome, review, speed and potential, integers of at least 1
  // for the others. The slope is the position in the range towards which draws lean.
  float outcomeMin = 0, outcomeMax = 0, outcomeSlope = 0;
  float reviewMin = 0, reviewMax = 0, reviewSlope = 0;
  float speedMin = 0, speedMax = 0, speedSlope = 0;
  float potentialMin = 0, potentialMax = 0, potentialSlope = 0;
  int32_t priceMin = 0, priceMax = 0;
  float priceSlope = 0;
  int32_t blocksMin = 0, blocksMax = 0;
  float blocksSlope = 0;
  int32_t episodesMin = 0, episodesMax = 0;
  float episodesSlope = 0;
  int32_t available = 1;
  // A condition expression that must hold; empty: none.
  String availableScript;
  // First and last game year; 0 or less: no bound.
  int32_t availableYearRangeFrom = -1;
  int32_t availableYearRangeTo = -1;
  // Made by CreateTemplateVariables.
  std::shared_ptr<TScriptTemplateVariables> templateVariables;
  int32_t finalJobsGenerated = 0;
  // The cast of the next script: every fixed job and a drawn few of the optional ones.
  std::vector<ScriptJobPtr> finalJobs;
  std::vector<ScriptJobPtr> jobs;
  std::vector<ScriptJobPtr> randomJobs;
  // The jobs of finalJobs that received a drawn role.
  std::vector<ScriptJobPtr> randomAssignedRoles;
  int32_t allowedGuestTypes = 0;
  int32_t studioSizeMin = 0, studioSizeMax = 0;
  float studioSizeSlope = 0;
  int32_t requireAudience = 0;
  // Scenery types; -1 none.
  int32_t coulisseType1 = -1, coulisseType2 = -1, coulisseType3 = -1;
  // A ZVRTargetGroup value; -1 none.
  int32_t targetGroup = -1;
  // Productions allowed of all scripts of the template; 0 or less: no limit.
  int32_t productionLimit = -1;
  int32_t productionTimes = 0;
  // Searched as substrings by the collection's filter.
  String keywords;

  // Attempts after which GenerateFinalJobs accepts a role that is already taken.
  static constexpr int32_t DISTINCT_ROLE_ATTEMPTS = 50;

  // "scripttemplate-" + id.
  String GenerateGUID() const override;
  // Itself without parentScriptGUID, else the collection's template of that GUID (null when absent).
  ScriptBasePtr GetParentScript() override;
  // In order: available, the year range (world clock), availableScript (the shared expression
  // engine), the production limit.
  bool isAvailable() override;
  // Counts the production for the template (productionTimes); no GUID is needed.
  bool FinishProduction(StringView programmeLicenceGUID) override;

  // Prepares the next script: the variables forget their choices, the drawn roles are cleared and
  // the final jobs are drawn anew on the next GetJobs.
  virtual void Reset();
  virtual std::shared_ptr<TLocalizedString> GetTitleObj() const;
  virtual std::shared_ptr<TLocalizedString> GetDescriptionObj() const;
  // title itself without variables; else a new text with the variables filled in.
  virtual std::shared_ptr<TLocalizedString> GenerateFinalTitle();
  virtual std::shared_ptr<TLocalizedString> GenerateFinalDescription();
  virtual int32_t GetProductionLimit() const;
  virtual int32_t GetProductionTimes() const;
  virtual void SetProductionTimes(int32_t times);
  // Replace the entry at index: 1, or 0 without change outside the list.
  virtual int32_t SetJobAtIndex(int32_t index, const ScriptJobPtr& job);
  virtual int32_t SetRandomJobAtIndex(int32_t index, const ScriptJobPtr& job);
  // Appends unless HasJob: 1 when appended.
  virtual int32_t AddJob(const ScriptJobPtr& job);
  // The very same object is in jobs.
  virtual bool HasJob(const ScriptJobPtr& job) const;
  // Appends unless HasRandomJob: 1 when appended.
  virtual int32_t AddRandomJob(const ScriptJobPtr& job);
  // An optional job with equal person, job and role.
  virtual bool HasRandomJob(const ScriptJobPtr& job) const;
  virtual void ResetFinalJobs();
  // Draws the cast: copies of the fixed jobs, a weighted number (leaning to few) of drawn optional
  // ones, and a role for every actor job without one, distinct while 50 attempts find one. With
  // no role at all in the collection a job keeps its empty role. Returns finalJobs.
  virtual std::vector<ScriptJobPtr> GenerateFinalJobs();
  // finalJobs, drawn first when not drawn yet.
  virtual std::vector<ScriptJobPtr> GetJobs();
  virtual std::vector<ScriptJobPtr> GetRawJobs() const;
  virtual std::vector<ScriptJobPtr> GetRawRandomJobs() const;
  // Null outside the list.
  virtual ScriptJobPtr GetJobAtIndex(int32_t index) const;
  virtual ScriptJobPtr GetRandomJobAtIndex(int32_t index) const;
  // Made when missing; its parent GUID becomes parentScriptGUID in any case.
  virtual std::shared_ptr<TScriptTemplateVariables> CreateTemplateVariables();
  // Clamps both values into lower .. upper.
  static void _LimitValues(float& a, float& b, float lower, float upper);
  // max -1 gives a single value; bounds put in order and clamped into 0 .. 1; slope unchanged.
  virtual void SetOutcomeRange(float min, float max, float slope);
  virtual void SetReviewRange(float min, float max, float slope);
  virtual void SetSpeedRange(float min, float max, float slope);
  virtual void SetPotentialRange(float min, float max, float slope);
  // max -1 gives a single value; bounds put in order and raised to at least 1.
  virtual void SetBlocksRange(int32_t min, int32_t max, float slope);
  virtual void SetPriceRange(int32_t min, int32_t max, float slope);
  virtual void SetEpisodesRange(int32_t min, int32_t max, float slope);
  virtual void SetStudioSizeRange(int32_t min, int32_t max, float slope);
  // New draws from the ranges.
  virtual float GetOutcome() const;
  virtual float GetReview() const;
  virtual float GetSpeed() const;
  virtual float GetPotential() const;
  virtual int32_t GetBlocks() const;
  virtual int32_t GetEpisodes() const;
  virtual int32_t GetStudioSize() const;
  // A multiple of 100, cut down.
  virtual int32_t GetPrice() const;

 private:
  // The role for one actor job, avoiding the roles taken for DISTINCT_ROLE_ATTEMPTS attempts; null
  // when the collection has none at all.
  static ProgrammeRolePtr DrawRole(const TProgrammePersonJob& job, const std::vector<String>& taken);
};

using ScriptTemplatePtr = std::shared_ptr<TScriptTemplate>;

// A new job record with the same five fields.
ScriptJobPtr CopyJob(const TProgrammePersonJob& job);
// Actor and supporting actor: the jobs that play a role.
inline constexpr int32_t ROLE_JOBS = ZVRProgrammePersonJob::ACTOR | ZVRProgrammePersonJob::SUPPORTINGACTOR;

// Also initialises the template collection.
void InitModuleScriptTemplate();
