/*
 * Implements the templates from which scripts are made: value ranges that are drawn from,
 * availability rules, and the cast of the next script. The range setters normalise their bounds
 * once, so the getters can draw from the stored fields without checking them, and each call draws
 * again. The cast works differently: GetJobs draws it once through GenerateFinalJobs and keeps
 * returning it until Reset or ResetFinalJobs drops it. Reset belongs between two scripts, as it
 * also clears the drawn roles and the choices of the variables. Variables of an episode template
 * reach those of the series through the template collection.
 */
#include "game/content/scripttemplate.h"

#include <algorithm>

#include "Qelt/core/mathhelper.h"
#include "Qelt/core/random.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/scriptexpression.h"
#include "game/base/worldtime.h"
#include "game/content/scripttemplatecollection.h"

namespace {

// Every value is drawn with this strength.
constexpr float kDrawStrength = 1.0f;
// The slope of the number of optional jobs: most casts take few of them.
constexpr float kOptionalJobsSlope = 0.1f;

void SetFractionRange(float& minField, float& maxField, float& slopeField, float min, float max,
                      float slope) {
  // The -1 has to be replaced before sorting. Otherwise 0.6 with -1 would be sorted to -1 .. 0.6
  // and clamped to 0 .. 0.6 instead of the single value 0.6.
  if (max == -1) max = min;
  MathHelper::SortValues(min, max);
  // Clamping after sorting keeps the order: 1.5 and 0.4 become 0.4 .. 1.
  TScriptTemplate::_LimitValues(min, max, 0, 1);
  minField = min;
  maxField = max;
  slopeField = slope;
}

void SetIntegerRange(int32_t& minField, int32_t& maxField, float& slopeField, int32_t min, int32_t max,
                     float slope) {
  // As above, -1 goes first: 5 with -1 gives 5 .. 5, whereas sorting first would end in 1 .. 5.
  if (max == -1) max = min;
  MathHelper::SortIntValues(min, max);
  // Both bounds are raised separately, so 0 with -1 gives 1 .. 1 and -3 with 4 gives 1 .. 4.
  minField = std::max(min, 1);
  maxField = std::max(max, 1);
  slopeField = slope;
}

// The bounds are 1000 times the stored floats, computed in double: a stored 0.7f is 0.69999999 and
// gives 699.
float DrawFraction(float min, float max, float slope) {
  // The draw is made in whole thousandths, so results come in steps of 0.001: the range 0.2f ..
  // 0.6f becomes 200 .. 600, and a drawn 437 gives 0.437.
  const int32_t low = TruncToInt(1000.0 * static_cast<double>(min));
  const int32_t high = TruncToInt(1000.0 * static_cast<double>(max));
  return static_cast<float>(0.001 * RandRangeWeighted(low, high, slope, kDrawStrength));
}

bool Contains(const std::vector<String>& list, const String& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

int32_t ReplaceAt(std::vector<ScriptJobPtr>& list, int32_t index, const ScriptJobPtr& job) {
  // The sign is tested before the cast, since a negative index would turn into a huge unsigned
  // number. Returning 0 tells the caller that nothing was replaced.
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return 0;
  list[static_cast<std::size_t>(index)] = job;
  return 1;
}

ScriptJobPtr EntryAt(const std::vector<ScriptJobPtr>& list, int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
  return list[static_cast<std::size_t>(index)];
}

}  // namespace

// Gives the cast its own records, so that GenerateFinalJobs can write role and gender into them
// without touching the template's jobs.
ScriptJobPtr CopyJob(const TProgrammePersonJob& job) {
  auto copy = std::make_shared<TProgrammePersonJob>();
  copy->Init(job.personGUID, job.job, job.gender, job.country, job.roleGUID);
  return copy;
}

// Variables ---------------------------------------------------------------------------------------

std::shared_ptr<TTemplateVariables> TScriptTemplateVariables::GetParentTemplateVariables() const {
  // The weak pointer is only a cache. When it is empty, because nothing was looked up yet or the
  // parent is gone, the collection is asked by GUID. A failed lookup stores null, so the next call
  // asks again and finds a parent that was added later.
  auto found = parent.lock();
  if (!found && !parentGUID.empty()) {
    found = GetScriptTemplateCollection().GetScriptTemplate(parentGUID);
    parent = found;
  }
  // A template named as its own parent would send every lookup round in a circle.
  if (!found || found->templateVariables.get() == this) return nullptr;
  // May still be null, when the parent exists but has no variables of its own.
  return found->templateVariables;
}

void TScriptTemplateVariables::SetParentGUID(StringView guid) {
  parentGUID = String(guid);
  // Without this the parent found for the old GUID would go on being used for as long as it lives.
  parent.reset();
}

// Template ----------------------------------------------------------------------------------------

String TScriptTemplate::GenerateGUID() const { return u"scripttemplate-" + IntToText(id); }

ScriptBasePtr TScriptTemplate::GetParentScript() {
  // A template without a parent answers with itself and not with null, so a caller looking for a
  // real parent has to compare the result with the template.
  if (parentScriptGUID.empty()) return Self<TScriptBase>();
  return GetScriptTemplateCollection().GetScriptTemplate(parentScriptGUID);
}

// The checks run from the plain flag to the expression and the production count, and the first one
// that fails ends them. The expression is therefore evaluated only for a template that is switched
// on and within its years.
bool TScriptTemplate::isAvailable() {
  if (!available) return false;
  if (availableYearRangeFrom > 0 || availableYearRangeTo > 0) {
    const int32_t year = GetWorldTime().GetYear(-1);
    // Both years belong to the range: with 1990 and 1995, the template is available in 1995 and no
    // longer in 1996. Each bound works without the other.
    if (availableYearRangeFrom > 0 && year < availableYearRangeFrom) return false;
    if (availableYearRangeTo > 0 && year > availableYearRangeTo) return false;
  }
  if (!availableScript.empty() && GetScriptExpression().Eval(availableScript) == 0) return false;
  // With a limit of 2 the template is available after 0 and 1 productions and not after the
  // second. A limit of 0 or less never blocks.
  return GetProductionLimit() <= 0 || GetProductionTimes() < GetProductionLimit();
}

bool TScriptTemplate::FinishProduction(StringView) {
  // This count is what isAvailable compares with the limit, so with a limit of 1 the first
  // finished production makes the template unavailable.
  SetProductionTimes(GetProductionTimes() + 1);
  return true;
}

void TScriptTemplate::Reset() {
  if (templateVariables) templateVariables->Reset();
  // These are the same objects as in finalJobs, so whoever still holds records from GetJobs sees
  // their roles vanish here. A script has to copy its jobs before the template is reset.
  for (const auto& job : randomAssignedRoles) {
    if (job) job->roleGUID.clear();
  }
  randomAssignedRoles.clear();
  ResetFinalJobs();
}

std::shared_ptr<TLocalizedString> TScriptTemplate::GetTitleObj() const { return title; }

std::shared_ptr<TLocalizedString> TScriptTemplate::GetDescriptionObj() const { return description; }

std::shared_ptr<TLocalizedString> TScriptTemplate::GenerateFinalTitle() {
  // Without variables the template's own text object is returned, so a change made to the result
  // would change the template.
  return templateVariables ? templateVariables->ReplacePlaceholders(title) : title;
}

std::shared_ptr<TLocalizedString> TScriptTemplate::GenerateFinalDescription() {
  return templateVariables ? templateVariables->ReplacePlaceholders(description) : description;
}

int32_t TScriptTemplate::GetProductionLimit() const { return productionLimit; }

int32_t TScriptTemplate::GetProductionTimes() const { return productionTimes; }

void TScriptTemplate::SetProductionTimes(int32_t times) { productionTimes = times; }

int32_t TScriptTemplate::SetJobAtIndex(int32_t index, const ScriptJobPtr& job) {
  return ReplaceAt(jobs, index, job);
}

int32_t TScriptTemplate::SetRandomJobAtIndex(int32_t index, const ScriptJobPtr& job) {
  return ReplaceAt(randomJobs, index, job);
}

int32_t TScriptTemplate::AddJob(const ScriptJobPtr& job) {
  // Compares object identity and not content: two separate records with equal fields are both
  // added, the same record only once.
  if (HasJob(job)) return 0;
  jobs.push_back(job);
  return 1;
}

bool TScriptTemplate::HasJob(const ScriptJobPtr& job) const {
  return std::find(jobs.begin(), jobs.end(), job) != jobs.end();
}

int32_t TScriptTemplate::AddRandomJob(const ScriptJobPtr& job) {
  if (HasRandomJob(job)) return 0;
  randomJobs.push_back(job);
  return 1;
}

bool TScriptTemplate::HasRandomJob(const ScriptJobPtr& job) const {
  // A null job never counts as present, and null entries in the list are passed over by the
  // comparison below.
  if (!job) return false;
  return std::any_of(randomJobs.begin(), randomJobs.end(), [&job](const ScriptJobPtr& other) {
    // Gender and country are not compared, so an optional job that differs only in these counts as
    // a duplicate and AddRandomJob refuses it.
    return other && other->personGUID == job->personGUID && other->job == job->job &&
           other->roleGUID == job->roleGUID;
  });
}

void TScriptTemplate::ResetFinalJobs() {
  finalJobs.clear();
  finalJobsGenerated = 0;
}

// Works in three steps whose order matters: copy the fixed jobs, add a drawn number of optional
// ones, then give roles to the acting jobs that have none. Every step that draws uses the random
// generator, so changing the order or number of draws changes what a seed produces.
std::vector<ScriptJobPtr> TScriptTemplate::GenerateFinalJobs() {
  std::vector<ScriptJobPtr> cast;
  for (const auto& job : jobs) {
    if (job) cast.push_back(CopyJob(*job));
  }

  // With five optional jobs the number lies between 0 and 5 and leans to the low end. The list is
  // counted with its null entries, so the number can exceed the candidates; the loop below also
  // ends when those run out.
  const int32_t optional =
      RandRangeWeighted(0, static_cast<int32_t>(randomJobs.size()), kOptionalJobsSlope, kDrawStrength);
  std::vector<ScriptJobPtr> candidates;
  for (const auto& job : randomJobs) {
    if (job) candidates.push_back(job);
  }
  for (int32_t i = 0; i < optional && !candidates.empty(); ++i) {
    // RandRange includes its upper bound, hence the - 1.
    const auto pick = static_cast<std::size_t>(RandRange(0, static_cast<int32_t>(candidates.size()) - 1));
    cast.push_back(CopyJob(*candidates[pick]));
    // Removing the picked entry keeps an optional job from joining the cast twice. Only the local
    // list shrinks; randomJobs stays as it is.
    candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(pick));
  }

  // The preset roles of the whole cast are gathered before any role is drawn. Otherwise an early
  // job could be given a role that a later job already has.
  std::vector<String> taken;
  for (const auto& job : cast) {
    if ((job->job & ROLE_JOBS) != 0 && !job->roleGUID.empty()) taken.push_back(job->roleGUID);
  }
  for (const auto& job : cast) {
    // Jobs outside ROLE_JOBS never get a role, and a preset role is kept.
    if ((job->job & ROLE_JOBS) == 0 || !job->roleGUID.empty()) continue;
    const auto role = DrawRole(*job, taken);
    if (!role) continue;
    job->roleGUID = role->GetGUID();
    // The role decides the gender, also when the job's own wish could not be met, so job and role
    // agree afterwards.
    job->gender = role->gender;
    taken.push_back(job->roleGUID);
    // Stores the same pointer as the cast, which lets Reset find exactly the jobs whose role was
    // drawn and leave preset ones alone.
    randomAssignedRoles.push_back(job);
  }

  finalJobs = std::move(cast);
  // Set even when the cast is empty, so that GetJobs does not draw again for a template without
  // jobs.
  finalJobsGenerated = 1;
  return finalJobs;
}

// Country and gender of the job are wishes: they are dropped when no role fits them. A fitting
// role that is already taken does not drop them. If only one role fits and it is taken, it is
// rejected 50 times and returned by the 51st draw.
ProgrammeRolePtr TScriptTemplate::DrawRole(const TProgrammePersonJob& job, const std::vector<String>& taken) {
  std::shared_ptr<TProgrammeRoleFilter> filter;
  // Without a wish the filter stays null, which asks for any role.
  if (!job.country.empty() || job.gender > 0) {
    filter = std::make_shared<TProgrammeRoleFilter>();
    if (!job.country.empty()) filter->SetAllowedCountries({job.country});
    if (job.gender > 0) filter->SetGender(job.gender);
  }
  for (int32_t attempts = 0;;) {
    auto role = GetProgrammeRoleCollection().GetRandomByFilter(filter);
    if (!role) {
      // With the filter dropped at most once and the rejections limited below, the loop always
      // ends.
      if (!filter) return nullptr;  // no role at all: the job keeps its empty role
      filter = nullptr;             // nothing fits the wishes: any role, and the retry is free
      continue;
    }
    // The counter rises only for draws that gave a role. After the limit the comparison fails
    // first and even a taken role is accepted.
    if (++attempts <= DISTINCT_ROLE_ATTEMPTS && Contains(taken, role->GetGUID())) continue;
    return role;
  }
}

std::vector<ScriptJobPtr> TScriptTemplate::GetJobs() {
  // The flag is tested and not the list, because an empty list can be a finished cast.
  if (!finalJobsGenerated) GenerateFinalJobs();
  return finalJobs;
}

// The list is a copy but the records in it are shared, so changing a record changes the template.
// The same goes for GetRawRandomJobs.
std::vector<ScriptJobPtr> TScriptTemplate::GetRawJobs() const { return jobs; }

std::vector<ScriptJobPtr> TScriptTemplate::GetRawRandomJobs() const { return randomJobs; }

ScriptJobPtr TScriptTemplate::GetJobAtIndex(int32_t index) const { return EntryAt(jobs, index); }

ScriptJobPtr TScriptTemplate::GetRandomJobAtIndex(int32_t index) const { return EntryAt(randomJobs, index); }

std::shared_ptr<TScriptTemplateVariables> TScriptTemplate::CreateTemplateVariables() {
  if (!templateVariables) templateVariables = std::make_shared<TScriptTemplateVariables>();
  // Runs on every call, so calling this again after a change of parentScriptGUID passes the new
  // parent on and drops the cached one. Changing the field alone does not reach existing
  // variables.
  templateVariables->SetParentGUID(parentScriptGUID);
  return templateVariables;
}

// Clamps each value by itself and does not put them in order; SetFractionRange sorts beforehand.
void TScriptTemplate::_LimitValues(float& a, float& b, float lower, float upper) {
  a = MathHelper::Clamp(a, lower, upper);
  b = MathHelper::Clamp(b, lower, upper);
}

void TScriptTemplate::SetOutcomeRange(float min, float max, float slope) {
  SetFractionRange(outcomeMin, outcomeMax, outcomeSlope, min, max, slope);
}

void TScriptTemplate::SetReviewRange(float min, float max, float slope) {
  SetFractionRange(reviewMin, reviewMax, reviewSlope, min, max, slope);
}

void TScriptTemplate::SetSpeedRange(float min, float max, float slope) {
  SetFractionRange(speedMin, speedMax, speedSlope, min, max, slope);
}

void TScriptTemplate::SetPotentialRange(float min, float max, float slope) {
  SetFractionRange(potentialMin, potentialMax, potentialSlope, min, max, slope);
}

void TScriptTemplate::SetBlocksRange(int32_t min, int32_t max, float slope) {
  SetIntegerRange(blocksMin, blocksMax, blocksSlope, min, max, slope);
}

void TScriptTemplate::SetPriceRange(int32_t min, int32_t max, float slope) {
  SetIntegerRange(priceMin, priceMax, priceSlope, min, max, slope);
}

void TScriptTemplate::SetEpisodesRange(int32_t min, int32_t max, float slope) {
  SetIntegerRange(episodesMin, episodesMax, episodesSlope, min, max, slope);
}

void TScriptTemplate::SetStudioSizeRange(int32_t min, int32_t max, float slope) {
  SetIntegerRange(studioSizeMin, studioSizeMax, studioSizeSlope, min, max, slope);
}

// This and the getters below store nothing: two calls can give two values, so a caller that needs
// a stable one has to keep it.
float TScriptTemplate::GetOutcome() const { return DrawFraction(outcomeMin, outcomeMax, outcomeSlope); }

float TScriptTemplate::GetReview() const { return DrawFraction(reviewMin, reviewMax, reviewSlope); }

float TScriptTemplate::GetSpeed() const { return DrawFraction(speedMin, speedMax, speedSlope); }

float TScriptTemplate::GetPotential() const {
  return DrawFraction(potentialMin, potentialMax, potentialSlope);
}

int32_t TScriptTemplate::GetBlocks() const {
  return RandRangeWeighted(blocksMin, blocksMax, blocksSlope, kDrawStrength);
}

int32_t TScriptTemplate::GetEpisodes() const {
  return RandRangeWeighted(episodesMin, episodesMax, episodesSlope, kDrawStrength);
}

int32_t TScriptTemplate::GetStudioSize() const {
  return RandRangeWeighted(studioSizeMin, studioSizeMax, studioSizeSlope, kDrawStrength);
}

int32_t TScriptTemplate::GetPrice() const {
  // The integer division cuts to full hundreds: 20050 gives 20000 and 20199 gives 20100. A draw
  // below 100 gives 0, although the bounds themselves are at least 1.
  return 100 * (RandRangeWeighted(priceMin, priceMax, priceSlope, kDrawStrength) / 100);
}

// Module ------------------------------------------------------------------------------------------

void InitModuleScriptTemplate() {
  // Lets the set-up run once, however many modules ask for it.
  ZEVRA_INIT_ONCE();
  InitModuleMathHelper();
  InitModuleRandom();
  InitModuleScriptExpression();
  InitModuleWorldTime();
  InitModuleTemplateVariables();
  InitModuleProgrammePersonBase();
  InitModuleProgrammeRole();
  InitModuleScriptBase();
  using V = TScriptTemplateVariables;
  // The parent is marked as neither saved nor cloned, as it can be looked up again from parentGUID
  // at any time.
  RegisterType<V>()
      .Field(u"parentGUID", &V::parentGUID)
      .Field(u"parent", &V::parent, u"nosave NoClone")
      .Method(u"GetParentTemplateVariables", &V::GetParentTemplateVariables)
      .Method(u"SetParentGUID", &V::SetParentGUID);
  using T = TScriptTemplate;
  // The texts are the names by which members are reached, so they have to stay when a C++ member
  // is renamed. They need not match it: isAvailable is registered as "IsAvailable".
  RegisterType<T>()
      .Constant(u"DISTINCT_ROLE_ATTEMPTS", T::DISTINCT_ROLE_ATTEMPTS)
      .Field(u"outcomeMin", &T::outcomeMin)
      .Field(u"outcomeMax", &T::outcomeMax)
      .Field(u"outcomeSlope", &T::outcomeSlope)
      .Field(u"reviewMin", &T::reviewMin)
      .Field(u"reviewMax", &T::reviewMax)
      .Field(u"reviewSlope", &T::reviewSlope)
      .Field(u"speedMin", &T::speedMin)
      .Field(u"speedMax", &T::speedMax)
      .Field(u"speedSlope", &T::speedSlope)
      .Field(u"potentialMin", &T::potentialMin)
      .Field(u"potentialMax", &T::potentialMax)
      .Field(u"potentialSlope", &T::potentialSlope)
      .Field(u"priceMin", &T::priceMin)
      .Field(u"priceMax", &T::priceMax)
      .Field(u"priceSlope", &T::priceSlope)
      .Field(u"blocksMin", &T::blocksMin)
      .Field(u"blocksMax", &T::blocksMax)
      .Field(u"blocksSlope", &T::blocksSlope)
      .Field(u"episodesMin", &T::episodesMin)
      .Field(u"episodesMax", &T::episodesMax)
      .Field(u"episodesSlope", &T::episodesSlope)
      .Field(u"available", &T::available)
      .Field(u"availableScript", &T::availableScript)
      .Field(u"availableYearRangeFrom", &T::availableYearRangeFrom)
      .Field(u"availableYearRangeTo", &T::availableYearRangeTo)
      .Field(u"templateVariables", &T::templateVariables)
      .Field(u"finalJobsGenerated", &T::finalJobsGenerated)
      .Field(u"finalJobs", &T::finalJobs)
      .Field(u"jobs", &T::jobs)
      .Field(u"randomJobs", &T::randomJobs)
      .Field(u"randomAssignedRoles", &T::randomAssignedRoles)
      .Field(u"allowedGuestTypes", &T::allowedGuestTypes)
      .Field(u"studioSizeMin", &T::studioSizeMin)
      .Field(u"studioSizeMax", &T::studioSizeMax)
      .Field(u"studioSizeSlope", &T::studioSizeSlope)
      .Field(u"requireAudience", &T::requireAudience)
      .Field(u"coulisseType1", &T::coulisseType1)
      .Field(u"coulisseType2", &T::coulisseType2)
      .Field(u"coulisseType3", &T::coulisseType3)
      .Field(u"targetGroup", &T::targetGroup)
      .Field(u"productionLimit", &T::productionLimit)
      .Field(u"productionTimes", &T::productionTimes)
      .Field(u"keywords", &T::keywords)
      .Method(u"GenerateGUID", &T::GenerateGUID)
      .Method(u"GetParentScript", &T::GetParentScript)
      .Method(u"IsAvailable", &T::isAvailable)
      .Method(u"FinishProduction", &T::FinishProduction)
      .Method(u"Reset", &T::Reset)
      .Method(u"GetTitleObj", &T::GetTitleObj)
      .Method(u"GetDescriptionObj", &T::GetDescriptionObj)
      .Method(u"GenerateFinalTitle", &T::GenerateFinalTitle)
      .Method(u"GenerateFinalDescription", &T::GenerateFinalDescription)
      .Method(u"GetProductionLimit", &T::GetProductionLimit)
      .Method(u"GetProductionTimes", &T::GetProductionTimes)
      .Method(u"SetProductionTimes", &T::SetProductionTimes)
      .Method(u"SetJobAtIndex", &T::SetJobAtIndex)
      .Method(u"SetRandomJobAtIndex", &T::SetRandomJobAtIndex)
      .Method(u"AddJob", &T::AddJob)
      .Method(u"HasJob", &T::HasJob)
      .Method(u"AddRandomJob", &T::AddRandomJob)
      .Method(u"HasRandomJob", &T::HasRandomJob)
      .Method(u"ResetFinalJobs", &T::ResetFinalJobs)
      .Method(u"GenerateFinalJobs", &T::GenerateFinalJobs)
      .Method(u"GetJobs", &T::GetJobs)
      .Method(u"GetRawJobs", &T::GetRawJobs)
      .Method(u"GetRawRandomJobs", &T::GetRawRandomJobs)
      .Method(u"GetJobAtIndex", &T::GetJobAtIndex)
      .Method(u"GetRandomJobAtIndex", &T::GetRandomJobAtIndex)
      .Method(u"CreateTemplateVariables", &T::CreateTemplateVariables)
      // _LimitValues writes through references, which calls by name cannot pass.
      .Method(u"SetOutcomeRange", &T::SetOutcomeRange)
      .Method(u"SetReviewRange", &T::SetReviewRange)
      .Method(u"SetSpeedRange", &T::SetSpeedRange)
      .Method(u"SetPotentialRange", &T::SetPotentialRange)
      .Method(u"SetBlocksRange", &T::SetBlocksRange)
      .Method(u"SetPriceRange", &T::SetPriceRange)
      .Method(u"SetEpisodesRange", &T::SetEpisodesRange)
      .Method(u"SetStudioSizeRange", &T::SetStudioSizeRange)
      .Method(u"GetOutcome", &T::GetOutcome)
      .Method(u"GetReview", &T::GetReview)
      .Method(u"GetSpeed", &T::GetSpeed)
      .Method(u"GetPotential", &T::GetPotential)
      .Method(u"GetBlocks", &T::GetBlocks)
      .Method(u"GetEpisodes", &T::GetEpisodes)
      .Method(u"GetStudioSize", &T::GetStudioSize)
      .Method(u"GetPrice", &T::GetPrice);
  // Comes last, when both types above are already registered.
  InitModuleScriptTemplateCollection();
}
