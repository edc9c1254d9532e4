/*
 * Holds the plan of one production: a script, the people in its cast slots, a company and the
 * focus points, from which it works out costs, production time and ratings of the cast. Set the
 * script before the company, because SetScript empties the cast and makes a new focus object, and
 * the point maximum is given to that object by SetProductionCompany. Costs and most ratings walk
 * the filled slots, pairing cast and script by index. Ratings are kept once computed, with -1 or a
 * separate flag marking those still to be computed. The planning states are worked out on each
 * call and decide whether the deposit can be paid.
 */
#include "game/content/productionconcept.h"

#include <algorithm>
#include <cmath>

#include "Qelt/core/data.h"
#include "Qelt/core/eventmanager.h"
#include "Qelt/core/logger.h"
#include "Qelt/core/mathhelper.h"
#include "Qelt/core/random.h"
#include "Qelt/gfx/helper.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/gameconstants.h"
#include "game/base/playerfinance.h"
#include "game/broadcast/genredefinition.h"
#include "game/content/contentevents.h"
#include "game/content/productionconceptcollection.h"
#include "game/content/programmeperson.h"
#include "game/content/scriptcollection.h"

namespace {

using Job = ZVRProgrammePersonJob;
using Flag = ZVRProductionConceptFlag;

// The logistic curve of every rating, always with its wobble.
float L(float x, float k) { return static_cast<float>(THelper::LogisticalInfluence_Euler(x, k, 1)); }

// How much of a job a person has done: 0 to 1 on the curve.
float JobExperience(const TProgrammePersonBase& person, int32_t job) {
  // Having the job counts 1, each job done of this kind 0.9, and each one counted under 0 another
  // 0.1. With 4 and 10 of them that is 1 + 3.6 + 1 = 5.6, truncated to 5, so 0.5 goes into the
  // curve. Ten points or more give the full 1.0.
  const int32_t done = TruncToInt(1.0f * static_cast<float>(person.HasJob(job)) +
                                  0.1f * static_cast<float>(person.GetJobsDone(0)) +
                                  0.9f * static_cast<float>(person.GetJobsDone(job)));
  return L(std::min(1.0f, 0.1f * static_cast<float>(done)), 2.5f);
}

// Null for a person of another type, which callers use as the test for a celebrity. The pointer is
// borrowed: the shared pointer passed in must outlive its use.
const TProgrammePerson* AsCelebrity(const ProgrammePersonPtr& person) {
  return dynamic_cast<const TProgrammePerson*>(person.get());
}

// Truncation in double precision of a value times a factor held in single precision.
int32_t TruncTimes(double value, float factor) { return TruncToInt(value * static_cast<double>(factor)); }

void LogCastFit(StringView line) { TLogger::Log(u"TProductionConcept.CalculateCastFit()", line, LOG_DEBUG); }

}  // namespace

String TProductionConcept::GenerateGUID() const { return u"productionconcept-" + IntToText(id); }

// The owner is set first, so that listeners to the event sent by SetScript already see it.
TProductionConcept& TProductionConcept::Initialize(int32_t ownerID, const ScriptPtr& scriptValue) {
  SetOwner(ownerID);
  SetScript(scriptValue);
  return *this;
}

// Gives the cast one empty slot per slot of the script and lets GetCastGroup log a mismatch again.
// The new focus object starts without the company's point maximum.
void TProductionConcept::Reset() {
  if (script) cast.assign(script->cast.size(), nullptr);
  castMismatchLogged_ = false;
  ResetCache();
  productionFocus = std::make_shared<TProductionFocusBase>();
}

// Negative means not computed yet, as 0 is a valid result. The cast ratings and the stored costs
// are not touched here.
void TProductionConcept::ResetCache() {
  _scriptGenreFit = -1;
  _effectiveFocusPoints = -1;
  _effectiveFocusPointsMax = -1;
}

// The text is kept by the script, not by the concept, so every holder of the same script sees it.
// Without a script it is dropped.
void TProductionConcept::SetCustomTitle(StringView text) {
  if (script) script->SetCustomTitle(text);
}

void TProductionConcept::SetCustomDescription(StringView text) {
  if (script) script->SetCustomDescription(text);
}

String TProductionConcept::GetTitle() { return script ? script->GetTitle() : String(); }

String TProductionConcept::GetDescription() { return script ? script->GetDescription() : String(); }

// The concept itself travels as the sender. It must already be owned by a shared pointer, or
// lock() yields null and listeners get no concept.
void TProductionConcept::TriggerEvent(StringView trigger, const std::shared_ptr<TData>& data) {
  EventManager().triggerEvent(TEventSimple::Create(trigger, data, Value(weak_from_this().lock())));
}

// Reset comes before the fictional switch, which has to act on the new focus object, and the event
// comes last, so that listeners see the finished state. A null script is accepted and is announced
// as well.
void TProductionConcept::SetScript(const ScriptPtr& value) {
  script = value;
  Reset();
  if (script) {
    const bool fictional = script->isFictional();
    if (fictional != (productionFocus->IsFictional() != 0))
      productionFocus->EnableFictional(fictional ? 1 : 0);
  }
  ResetCache();
  auto data = TData::Create();
  data->Add(u"script", Value(script));
  TriggerEvent(ProductionConceptEvent::kSetScript, data);
}

// The company's focus points are read once, here, so the maximum reflects its level at this
// moment. A null company sets the maximum to 0, which also ends the planned state. Setting the
// same company again changes nothing and sends no event.
int32_t TProductionConcept::SetProductionCompany(const ProductionCompanyPtr& company) {
  if (company == productionCompany) return 0;
  productionCompany = company;
  if (!productionFocus) productionFocus = std::make_shared<TProductionFocusBase>();
  productionFocus->SetFocusPointsMax(company ? company->GetFocusPoints() : 0);
  ResetCache();
  auto data = TData::Create();
  data->Add(u"productionCompany", Value(company));
  TriggerEvent(ProductionConceptEvent::kSetProductionCompany, data);
  return 1;
}

// For a mask of several bits, one set bit is enough.
int32_t TProductionConcept::hasFlag(int32_t flag) const { return (flags & flag) != 0 ? 1 : 0; }

void TProductionConcept::setFlag(int32_t flag, int32_t enable) {
  if (enable) {
    flags |= flag;
  } else {
    flags &= ~flag;
  }
}

// Charges the deposit at most once, and only for a planned concept. The flag is set after the
// payment succeeded, so a refused payment returns 0 and can be tried again. With no owner, or no
// finance found for it, nothing is charged and the deposit still counts as paid.
int32_t TProductionConcept::PayDeposit() {
  if (IsDepositPaid() || !IsPlanned()) return 0;
  if (owner > 0) {
    if (const auto finance = GetPlayerFinance(owner, -1)) {
      if (!finance->PayProductionStuff(GetDepositCost(), 0)) return 0;
    }
  }
  setFlag(Flag::DEPOSIT_PAID, 1);
  return 1;
}

int32_t TProductionConcept::PayBalance() {
  setFlag(Flag::BALANCE_PAID, 1);
  return 1;
}

int32_t TProductionConcept::IsDepositPaid() const { return hasFlag(Flag::DEPOSIT_PAID); }
int32_t TProductionConcept::IsBalancePaid() const { return hasFlag(Flag::BALANCE_PAID); }
int32_t TProductionConcept::IsProduced() const { return hasFlag(Flag::PRODUCED); }

int32_t TProductionConcept::GetCastCount() const { return static_cast<int32_t>(cast.size()); }

// Null means either an empty slot or an index out of range; compare with GetCastCount to tell them
// apart.
ProgrammePersonPtr TProductionConcept::GetCast(int32_t index) const {
  if (index < 0 || index >= GetCastCount()) return nullptr;
  return cast[static_cast<std::size_t>(index)];
}

// A null person empties the slot. An index out of range or the person already there returns 0
// without an event.
int32_t TProductionConcept::SetCast(int32_t index, const ProgrammePersonPtr& person) {
  if (index < 0 || index >= GetCastCount() || cast[static_cast<std::size_t>(index)] == person) return 0;
  cast[static_cast<std::size_t>(index)] = person;
  castFit = -1;
  castSympathy = 1.0f;
  // This flag, not the value, decides whether CalculateCastSympathy computes anew, so resetting
  // the number alone would have no effect.
  castSympathyCached = 0;
  auto data = TData::Create();
  data->AddNumber(u"castIndex", index);
  data->Add(u"person", Value(person));
  TriggerEvent(ProductionConceptEvent::kSetCast, data);
  return 1;
}

// Collects the people for one job, or for all jobs with -1, in slot order. Unless onlyFilled is
// set, empty slots come back as null entries, so callers must check each one. Needs a script, as
// the jobs are known only there.
std::vector<ProgrammePersonPtr> TProductionConcept::GetCastGroup(int32_t job, int32_t onlyFilled) {
  std::vector<ProgrammePersonPtr> group;
  if (!script) return group;
  const auto jobs = script->GetSpecificCast(job, -1, -1);
  if (jobs.empty()) return group;
  std::size_t matching = 0;
  bool mismatch = false;
  for (std::size_t i = 0; i < cast.size(); ++i) {
    // Without a script slot at this index the job is unknown, so the person cannot be assigned to
    // a group.
    if (i >= script->cast.size() || !script->cast[i]) {
      mismatch = true;
      continue;
    }
    if (job != -1 && script->cast[i]->job != job) continue;
    // A plan with more slots of the job than the script asks for: the surplus is left out.
    if (++matching > jobs.size()) {
      mismatch = true;
      continue;
    }
    const ProgrammePersonPtr& person = cast[i];
    // Tested after the slot was counted: an empty slot still uses up one of the places the script
    // asks for.
    if (!person && onlyFilled) continue;
    ProgrammePersonPtr current;
    // Looks the person up again by GUID, so that the collection's present object is returned; the
    // one held in the slot serves when the lookup finds none.
    if (person) current = GetProgrammePersonBaseCollection().GetByGUID(person->GetGUID());
    group.push_back(current ? current : person);
  }
  // Logged once until the next Reset, as this method may run often, for instance through
  // IsUnplanned.
  if (mismatch && !castMismatchLogged_) {
    castMismatchLogged_ = true;
    TLogger::Log(u"TProductionConcept.GetCastGroup()",
                 u"Cast slots (" + IntToText(GetCastCount()) + u") do not match the script's cast (" +
                     IntToText(static_cast<int64_t>(script->cast.size())) + u") for job " + IntToText(job) +
                     u": leaving the surplus slots out.",
                 LOG_ERROR);
  }
  return group;
}

// With onlyFilled off and "?" as the text for empty slots, a group with its middle slot empty
// reads "A, ?, B". With onlyFilled on, emptyText has no effect.
String TProductionConcept::GetCastGroupString(int32_t job, int32_t onlyFilled, StringView emptyText) {
  String text;
  for (const ProgrammePersonPtr& person : GetCastGroup(job, onlyFilled)) {
    if (person) {
      if (!text.empty()) text += u", ";
      text += person->GetFullName();
    } else if (!emptyText.empty()) {
      if (!text.empty()) text += u", ";
      text += emptyText;
    }
  }
  return text;
}

// The common base of the cast costs and of most ratings: person, job and wanted gender for each
// index filled on both sides. The result is empty without a script, so code that handles a slot
// may use script without a check of its own.
std::vector<TProductionConcept::Slot> TProductionConcept::FilledSlots() const {
  std::vector<Slot> slots;
  if (!script) return slots;
  const std::size_t count = std::min(cast.size(), script->cast.size());
  for (std::size_t i = 0; i < count; ++i) {
    if (!cast[i] || !script->cast[i]) continue;
    auto current = GetProgrammePersonBaseCollection().GetByGUID(cast[i]->GetGUID());
    slots.push_back({current ? current : cast[i], script->cast[i]->job, script->cast[i]->gender});
  }
  return slots;
}

// Focus and costs ------------------------------------------------------------------------------------

int32_t TProductionConcept::GetProductionFocus(int32_t aspect) const {
  // Aspects count from 1, not from 0; anything outside the range reads 0.
  if (!productionFocus || aspect < 1 || aspect > productionFocus->GetFocusAspectCount()) return 0;
  return productionFocus->GetFocus(aspect);
}

// Needs a company, since the points to spend come from it. Returns 0 when nothing would change.
int32_t TProductionConcept::SetProductionFocus(int32_t aspect, int32_t value) {
  if (!productionCompany || !productionFocus) return 0;
  if (aspect < 1 || aspect > productionFocus->GetFocusAspectCount()) return 0;
  if (productionFocus->GetFocus(aspect) == value) return 0;
  productionFocus->SetFocus(aspect, value, 1);
  auto data = TData::Create();
  data->AddNumber(u"focusIndex", aspect);
  // Reads the value back instead of passing on the argument, so listeners get what the focus
  // object really stored.
  data->AddNumber(u"value", productionFocus->GetFocus(aspect));
  TriggerEvent(ProductionConceptEvent::kSetProductionFocus, data);
  return 1;
}

// The total must be stored first, because the deposit is derived from it.
void TProductionConcept::CalculateCosts() {
  totalCost = GetTotalCost();
  depositCost = GetDepositCost();
}

// A stored total of 0 or more is returned as it is; a negative one means that the sum is formed
// from the present cast, company and focus.
int32_t TProductionConcept::GetTotalCost() {
  if (totalCost >= 0) return totalCost;
  return GetCastCost() + GetProductionCost();
}

int32_t TProductionConcept::GetDepositCost() {
  if (depositCost >= 0) return depositCost;
  // A tenth, cut to whole units: a total of 12345 gives 1234.
  return TruncToInt(0.1 * GetTotalCost());
}

// Summed in 64 bits and then held in the 32-bit range, so that many high fees cannot wrap around
// to a negative cost.
int32_t TProductionConcept::GetCastCost() {
  int64_t sum = 0;
  for (const Slot& slot : FilledSlots()) sum += slot.person->GetBaseFee(slot.job, script->GetBlocks(), -1);
  return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

// The first focus point is free and each further one costs 500 more than the one before. Four
// points make 3 steps: 500 + 1000 + 1500 = 3000 on top of the fee. Sympathy is that for the
// script's owner; without a script the fee is not reduced. No company, no cost.
int32_t TProductionConcept::GetProductionCost() {
  if (!productionCompany) return 0;
  const int32_t pointsSet = productionFocus ? productionFocus->GetFocusPointsSet() : 0;
  const int32_t steps = std::max(0, pointsSet - 1);
  const int32_t fee = productionCompany->GetFee(script ? script->owner : -1);
  return fee + 500 * steps * (steps + 1) / 2;
}

// The result is in whole hours, at least 1. A fictional script of one block, neither live, trash
// nor B-movie, with 2 points on speed, 0 on team and 3 on others: 540 + 15 + 22 + 29 = 606
// minutes, times 0.933 squared is 527, so 8 hours. Without a script it is 1.
int32_t TProductionConcept::GetBaseProductionTime() {
  using F = ZVRProductionFocus;
  if (!script) return 1;
  const bool live = script->IsLive();
  const bool fictional = script->isFictional();
  double minutes = 540;
  float factor = 1.0f;
  // The factors multiply: a live, non-fictional script gets 0.81.
  if (live) factor *= 0.9f;
  if (script->IsTrash()) factor *= 0.8f;
  if (script->IsBMovie()) factor *= 0.9f;
  if (!fictional) factor *= 0.9f;

  float speedFactor = 1.0f, teamFactor = 1.0f, blocksFactor = 1.0f;
  if (productionFocus) {
    const int32_t speed = productionFocus->GetFocus(F::PRODUCTION_SPEED);
    const int32_t team = productionFocus->GetFocus(F::TEAM);
    speedFactor = static_cast<float>(std::pow(0.933, speed));
    teamFactor = static_cast<float>(std::pow(0.933, team));
    blocksFactor = live ? 1.0f : static_cast<float>(std::pow(0.97, team));
    const int32_t others = productionFocus->GetFocusPointsSet() - speed - team;
    // Every further point costs more time than the last: 15, 22, 29 minutes for fiction, 10, 15,
    // 20 otherwise.
    for (int32_t k = 0; k < others; ++k) minutes += fictional ? 15 + 7 * k : 10 + 5 * k;
  }
  // Cuts to whole minutes after each factor; a single product of all three could come out a minute
  // longer.
  int32_t m = TruncTimes(TruncTimes(TruncTimes(minutes, factor), speedFactor), teamFactor);
  // The work cannot take less time than the blocks themselves, at 60 minutes each. The team
  // shortens this limit unless the script is live: 4 blocks with 10 team points give 2.95, rounded
  // up to 3 hours.
  const double blocksMinutes = std::ceil(script->GetBlocks() * static_cast<double>(blocksFactor)) * 60;
  m = TruncToInt(std::max(static_cast<double>(m), blocksMinutes));
  return std::max(1, m / 60);
}

// Planning states --------------------------------------------------------------------------------------

int32_t TProductionConcept::IsCastComplete() const {
  if (!script) return 0;
  return std::all_of(cast.begin(), cast.end(), [](const ProgrammePersonPtr& p) { return p != nullptr; }) ? 1
                                                                                                         : 0;
}

// One point set is enough, but a company must be chosen and must grant points. IsPlanned relies on
// this for its check of the company.
int32_t TProductionConcept::IsFocusPointsMinimumUsed() const {
  if (!productionCompany || !productionFocus || productionFocus->GetFocusPointsMax() == 0) return 0;
  return productionFocus->GetFocusPointsSet() > 0 ? 1 : 0;
}

int32_t TProductionConcept::IsFocusPointsComplete() const {
  if (!IsFocusPointsMinimumUsed()) return 0;
  return productionFocus->GetFocusPointsSet() == productionFocus->GetFocusPointsMax() ? 1 : 0;
}

// The script and the company do not count: a concept with only these two is still unplanned. It
// cannot be unplanned and planned at once, as IsPlanned needs at least one focus point set.
int32_t TProductionConcept::IsUnplanned() {
  const bool noFocus = !productionFocus || productionFocus->GetFocusPointsSet() == 0;
  return noFocus && GetCastGroup(-1, 1).empty() ? 1 : 0;
}

int32_t TProductionConcept::IsPlanned() {
  return script && IsCastComplete() && IsFocusPointsMinimumUsed() ? 1 : 0;
}

// The state between the other two: something is set, but a slot, the company or the focus is still
// open.
int32_t TProductionConcept::IsGettingPlanned() { return !IsUnplanned() && !IsPlanned() ? 1 : 0; }

int32_t TProductionConcept::IsProduceable() {
  return IsPlanned() && IsDepositPaid() && !IsProduced() ? 1 : 0;
}

// Evaluation -----------------------------------------------------------------------------------------

float TProductionConcept::PersonFit(const Slot& slot) const {
  const TProgrammePersonBase& person = *slot.person;
  const TProgrammePerson* celebrity = AsCelebrity(slot.person);
  const int32_t genre = script->GetMainGenre();
  const auto definition = GetMovieGenreDefinition(genre);

  // Genre fit: the produced programmes of the main genre, blended with the sub-genres'.
  float genreFit = L(std::min(1.0f, 0.1f * static_cast<float>(slot.person->GetProducedGenreCount(genre))), 3);
  if (!script->subGenres.empty()) {
    float sub = 0;
    for (const int32_t subGenre : script->subGenres) {
      sub += L(std::min(1.0f, 0.125f * static_cast<float>(slot.person->GetProducedGenreCount(subGenre))), 3);
    }
    sub /= static_cast<float>(script->subGenres.size());
    genreFit = 0.6f * genreFit + 0.4f * sub;
  }
  if (celebrity) {
    // Genre 0 earns no bonus, or a celebrity whose top genre is also 0 would match it. The first
    // match wins, so the two bonuses do not add up.
    if (genre != 0 && genre == celebrity->topGenre1) {
      genreFit = std::min(1.0f, genreFit + 0.2f);
    } else if (genre != 0 && genre == celebrity->topGenre2) {
      genreFit = std::min(1.0f, genreFit + 0.15f);
    }
    genreFit = std::min(1.0f, genreFit + 0.35f * celebrity->skill);
  }

  float jobFit = JobExperience(person, slot.job);
  // A low roll turns the fit around: a veteran at 0.9 drops to 0.1, and a beginner at 0.1 rises to
  // 0.9.
  if (RandRange(0, 100) < 5) jobFit = 1.0f - jobFit;

  // Without a genre definition there are no weights: the modifier stays 1.0.
  float attributeMod = 1.0f;
  if (celebrity && definition) {
    int32_t counted = 0;
    for (int32_t k = 1; k <= ZVRProgrammePersonAttribute::count; ++k) {
      const int32_t attribute = ZVRProgrammePersonAttribute::GetAtIndex(k);
      const float weight = definition->GetCastAttribute(slot.job, attribute);
      const float value = celebrity->GetAttribute(attribute);
      if (MathHelper::areApproximatelyEqual(value, 0) || MathHelper::areApproximatelyEqual(weight, 0))
        continue;
      attributeMod += weight * value;
      ++counted;
    }
    if (counted > 1) attributeMod /= static_cast<float>(counted);
  }

  float genderFit = 1.0f;
  // A slot with gender 0 takes anyone. On a mismatch, a roll up to 80 cuts the fit to 10 to 20
  // percent, one up to 88 raises it by 10 to 20 percent, and a higher one leaves it alone.
  if (slot.gender != 0 && person.gender != slot.gender) {
    const int32_t r = RandRange(0, 100);
    if (r <= 80) {
      genderFit = static_cast<float>(RandRange(10, 20)) / 100.0f;
    } else if (r <= 88) {
      genderFit = static_cast<float>(RandRange(110, 120)) / 100.0f;
    }
  }

  // Job experience outweighs the genre. With genreFit 0.5, jobFit 0.8 and no gender effect, 0.15 +
  // 0.56 = 0.71; times 0.75 is 0.5325, and for a person who is no celebrity the experience factor
  // of 0.75 leaves about 0.4 for the curve.
  float fit = (0.3f * genreFit + 0.7f * jobFit) * genderFit;
  // People with next to no job experience mostly lose three quarters of their fit. A jobFit turned
  // around above can fall under this as well.
  if (jobFit < 0.1f && RandRange(0, 100) < 85) fit *= 0.25f;
  fit *= 0.75f;
  fit *= attributeMod;
  const float xpMod = celebrity ? 0.75f + 0.25f * celebrity->GetExperiencePercentage(slot.job) : 0.75f;
  fit *= xpMod;
  const float personFit = L(fit, 2);

  LogCastFit(u" --------------------");
  LogCastFit(person.GetFullName() + u" [as \"" + Job::GetAsString(slot.job) + u"\"]");
  LogCastFit(u"     genreFit:  " + FloatToText(genreFit));
  LogCastFit(u"       jobFit:  " + FloatToText(jobFit));
  LogCastFit(u"    genderFit:  " + FloatToText(genderFit));
  LogCastFit(u" attributeMod:  " + FloatToText(attributeMod));
  if (celebrity) {
    // Logged for information only: sympathy is no factor of the fit and is rated in
    // CalculateCastSympathy.
    LogCastFit(u" (sympathy   :  " + FloatToText(celebrity->GetChannelSympathy(owner)) + u")");
    LogCastFit(u" (xp         :  " + FloatToText(100.0f * celebrity->GetExperiencePercentage(slot.job)) +
               u"%)");
  } else {
    LogCastFit(u" (sympathy   :  --)");
    LogCastFit(u" (xp         :  --)");
  }
  LogCastFit(u"=   personFit:  " + FloatToText(personFit));
  return personFit;
}

// The average fit of the filled slots; empty slots do not lower it. A forced recalculation rolls
// the dice of PersonFit again, so the value can change with the same cast.
float TProductionConcept::CalculateCastFit(int32_t recalculate) {
  if (!recalculate && castFit >= 0) return castFit;
  const auto slots = FilledSlots();
  float sum = 0;
  for (const Slot& slot : slots) sum += PersonFit(slot);
  // No filled slot: nothing fits.
  castFit = slots.empty() ? 0.0f : sum / static_cast<float>(slots.size());
  return castFit;
}

// Fame and experience can only add to the neutral 1.0 as long as both are 0 or more. A celebrity
// with fame 0.4 and experience 0.8 gives 1 + 0.3 + 0.2 = 1.5; together with one ordinary person
// the average is 1.25.
float TProductionConcept::CalculateCastFameMod(int32_t recalculate) {
  if (!recalculate && castFameMod >= 0) return castFameMod;
  const auto slots = FilledSlots();
  float sum = 0;
  for (const Slot& slot : slots) {
    const TProgrammePerson* celebrity = AsCelebrity(slot.person);
    sum += celebrity
               ? 1.0f + 0.75f * celebrity->GetFame() + 0.25f * celebrity->GetExperiencePercentage(slot.job)
               : 1.0f;
  }
  // No filled slot: fame changes nothing.
  castFameMod = slots.empty() ? 1.0f : sum / static_cast<float>(slots.size());
  return castFameMod;
}

float TProductionConcept::CalculateCastSympathy(int32_t recalculate) {
  // Owner 0 gets the neutral value, which is not stored, so the cached state stays as it was.
  if (owner == 0) return 1.0f;
  if (!recalculate && castSympathyCached) return castSympathy;
  float sum = 0;
  for (const ProgrammePersonPtr& person : cast) {
    if (!person) continue;
    auto current = GetProgrammePersonBaseCollection().GetByGUID(person->GetGUID());
    if (const TProgrammePerson* celebrity = AsCelebrity(current ? current : person)) {
      sum += celebrity->GetChannelSympathy(owner);
    }
  }
  // Divided by all slots, including empty ones and those of ordinary people, which add 0: two
  // celebrities at 0.5 in four slots give 0.25.
  castSympathy = cast.empty() ? 0.0f : sum / static_cast<float>(cast.size());
  castSympathyCached = 1;
  return castSympathy;
}

// Experience decides how much of the script's potential is added to 1.0. One celebrity with job
// experience 0.6 and full experience gives 0.6 * 1.15 = 0.69; a potential of 0.5 makes that 1.345.
float TProductionConcept::CalculateScriptPotentialMod(int32_t recalculate) {
  if (!recalculate && scriptPotentialModCached) return scriptPotentialMod;
  const auto slots = FilledSlots();
  float sum = 0;
  for (const Slot& slot : slots) {
    float value = JobExperience(*slot.person, slot.job);
    if (const TProgrammePerson* celebrity = AsCelebrity(slot.person)) {
      value *= 1.0f + 0.15f * celebrity->GetExperiencePercentage(slot.job);
    }
    sum += value;
  }
  scriptPotentialMod =
      slots.empty() ? 1.0f : 1.0f + script->GetPotential() * (sum / static_cast<float>(slots.size()));
  scriptPotentialModCached = 1;
  return scriptPotentialMod;
}

float TProductionConcept::CalculateEffectiveFocusPoints(int32_t recalculate) {
  if (!recalculate && _effectiveFocusPoints >= 0) return _effectiveFocusPoints;
  _effectiveFocusPoints = 0;
  _effectiveFocusPointsMax = 0;
  if (!productionFocus) return 0;
  const auto definition = script ? GetMovieGenreDefinition(script->mainGenre) : nullptr;
  for (const int32_t aspect : productionFocus->GetOrderedFocusIndices()) {
    // Speed is left out of the points and of the maximum alike, so the ratio can reach 1 without
    // it. It takes effect in GetBaseProductionTime.
    if (aspect == ZVRProductionFocus::PRODUCTION_SPEED) continue;
    const float priority = definition ? definition->GetFocusPointPriority(aspect) : 1.0f;
    _effectiveFocusPoints += static_cast<float>(GetProductionFocus(aspect)) * priority;
    _effectiveFocusPointsMax += static_cast<float>(PRODUCTION_FOCUS_ASPECT_MAX) * priority;
  }
  return _effectiveFocusPoints;
}

float TProductionConcept::GetEffectiveFocusPoints() {
  if (_effectiveFocusPoints < 0) CalculateEffectiveFocusPoints(1);
  return _effectiveFocusPoints;
}

float TProductionConcept::GetEffectiveFocusPointsMax() {
  if (_effectiveFocusPointsMax < 0) CalculateEffectiveFocusPoints(1);
  return _effectiveFocusPointsMax;
}

// The maximum is 0 without a focus object; the test then avoids a division by zero.
float TProductionConcept::GetEffectiveFocusPointsRatio() {
  const float max = GetEffectiveFocusPointsMax();
  return max > 0 ? GetEffectiveFocusPoints() / max : 0.0f;
}

// The modules this type builds on come first, then the type itself.
void InitModuleProductionConcept() {
  ZEVRA_INIT_ONCE();
  InitModuleData();
  InitModuleEventManager();
  InitModuleRandom();
  InitModuleMathHelper();
  InitModuleHelper();
  InitModuleGameConstants();
  InitModulePlayerFinance();
  InitModuleGenreDefinition();
  InitModuleProgrammePerson();
  InitModuleScriptCollection();
  InitModuleProductionFocus();
  InitModuleProductionCompany();
  using P = TProductionConcept;
  RegisterType<P>()
      .Field(u"script", &P::script)
      .Field(u"studioSlot", &P::studioSlot)
      .Field(u"cast", &P::cast)
      .Field(u"productionCompany", &P::productionCompany)
      .Field(u"productionFocus", &P::productionFocus)
      .Field(u"targetGroup", &P::targetGroup)
      .Field(u"flags", &P::flags)
      .Field(u"liveTime", &P::liveTime)
      .Field(u"castFit", &P::castFit)
      .Field(u"castFameMod", &P::castFameMod)
      .Field(u"castSympathy", &P::castSympathy)
      .Field(u"castSympathyCached", &P::castSympathyCached)
      .Field(u"scriptPotentialMod", &P::scriptPotentialMod)
      .Field(u"scriptPotentialModCached", &P::scriptPotentialModCached)
      .Field(u"_scriptGenreFit", &P::_scriptGenreFit, u"nosave")
      .Field(u"_effectiveFocusPoints", &P::_effectiveFocusPoints, u"nosave")
      .Field(u"_effectiveFocusPointsMax", &P::_effectiveFocusPointsMax, u"nosave")
      .Field(u"depositCost", &P::depositCost)
      .Field(u"totalCost", &P::totalCost)
      .Method(u"GenerateGUID", &P::GenerateGUID)
      .Method(u"Initialize", &P::Initialize)
      .Method(u"Reset", &P::Reset)
      .Method(u"ResetCache", &P::ResetCache)
      .Method(u"SetCustomTitle", &P::SetCustomTitle)
      .Method(u"SetCustomDescription", &P::SetCustomDescription)
      .Method(u"GetTitle", &P::GetTitle)
      .Method(u"GetDescription", &P::GetDescription)
      .Method(u"SetScript", &P::SetScript)
      .Method(u"SetProductionCompany", &P::SetProductionCompany)
      .Method(u"hasFlag", &P::hasFlag)
      .Method(u"setFlag", &P::setFlag)
      .Method(u"PayDeposit", &P::PayDeposit)
      .Method(u"PayBalance", &P::PayBalance)
      .Method(u"GetCastCount", &P::GetCastCount)
      .Method(u"GetCast", &P::GetCast)
      .Method(u"SetCast", &P::SetCast)
      .Method(u"GetCastGroup", &P::GetCastGroup)
      .Method(u"GetCastGroupString", &P::GetCastGroupString)
      .Method(u"GetEffectiveFocusPoints", &P::GetEffectiveFocusPoints)
      .Method(u"GetEffectiveFocusPointsMax", &P::GetEffectiveFocusPointsMax)
      .Method(u"GetEffectiveFocusPointsRatio", &P::GetEffectiveFocusPointsRatio)
      .Method(u"CalculateEffectiveFocusPoints", &P::CalculateEffectiveFocusPoints)
      .Method(u"CalculateScriptPotentialMod", &P::CalculateScriptPotentialMod)
      .Method(u"CalculateCastSympathy", &P::CalculateCastSympathy)
      .Method(u"CalculateCastFit", &P::CalculateCastFit)
      .Method(u"CalculateCastFameMod", &P::CalculateCastFameMod)
      .Method(u"GetProductionFocus", &P::GetProductionFocus)
      .Method(u"SetProductionFocus", &P::SetProductionFocus)
      .Method(u"CalculateCosts", &P::CalculateCosts)
      .Method(u"GetDepositCost", &P::GetDepositCost)
      .Method(u"GetTotalCost", &P::GetTotalCost)
      .Method(u"GetCastCost", &P::GetCastCost)
      .Method(u"GetProductionCost", &P::GetProductionCost)
      .Method(u"GetBaseProductionTime", &P::GetBaseProductionTime)
      .Method(u"IsDepositPaid", &P::IsDepositPaid)
      .Method(u"IsBalancePaid", &P::IsBalancePaid)
      .Method(u"IsProduced", &P::IsProduced)
      .Method(u"IsUnplanned", &P::IsUnplanned)
      .Method(u"IsPlanned", &P::IsPlanned)
      .Method(u"IsGettingPlanned", &P::IsGettingPlanned)
      .Method(u"IsProduceable", &P::IsProduceable)
      .Method(u"IsCastComplete", &P::IsCastComplete)
      .Method(u"IsFocusPointsComplete", &P::IsFocusPointsComplete)
      .Method(u"IsFocusPointsMinimumUsed", &P::IsFocusPointsMinimumUsed);
  // Comes last, after the concept type has been registered.
  InitModuleProductionConceptCollection();
}
