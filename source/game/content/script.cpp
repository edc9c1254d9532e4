/*
 * Turns script templates into concrete scripts and then answers for their cast, quality values,
 * price, genre fit and ownership. Creation copies the template's drawn values and cast, fills the
 * text placeholders from that cast, and builds episodes recursively as sub-scripts. A script with
 * episodes derives its quality values and price from them instead of from its own fields. Buying,
 * selling and returning to the pool all change hands through SetOwner, which keeps the script
 * collection informed. A return to the pool may also redraw the values from the template, found
 * again by its stored GUID.
 */
#include "game/content/script.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "Qelt/core/eventmanager.h"
#include "Qelt/core/logger.h"
#include "Qelt/core/mathhelper.h"
#include "Qelt/core/stringhelper.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/gameinformation.h"
#include "game/base/playerfinance.h"
#include "game/base/scriptexpression.h"
#include "game/broadcast/genredefinition.h"
#include "game/content/contentevents.h"
#include "game/content/scriptcollection.h"
#include "game/content/scriptsheet.h"
#include "game/content/scripttemplatecollection.h"

namespace {

// The share of its episodes' prices a series costs.
constexpr double kSeriesPriceShare = 0.75;
// The weight of the main genre against the sub-genres' mean.
constexpr float kMainGenreWeight = 0.6f;
// The two weights add up to 1, so sub-genres whose mean equals the main genre's modifier leave it
// unchanged.
constexpr float kSubGenreWeight = 0.4f;
// Role placeholders number the actors from 1 to this.
constexpr int32_t kRolePlaceholders = 7;

// Null for a null entry or another kind of script; the loops over sub-scripts rely on this to skip
// such entries.
std::shared_ptr<TScript> AsScript(const ScriptBasePtr& script) {
  return std::dynamic_pointer_cast<TScript>(script);
}

// n (1 to 7) for the upper-cased name prefix + digit n, else 0.
int32_t RoleNumber(const String& upperName, StringView prefix) {
  // The exact length keeps the two prefixes apart: "ROLENAME3" is not taken for a "ROLE"
  // placeholder, and "ROLE12" yields 0.
  if (upperName.size() != prefix.size() + 1 || StringView(upperName).substr(0, prefix.size()) != prefix)
    return 0;
  // Characters below '0' give a negative number and letters a large one, so the range test below
  // rejects both, along with 0, 8 and 9.
  const int32_t digit = upperName.back() - u'0';
  return digit >= 1 && digit <= kRolePlaceholders ? digit : 0;
}

// The game information's answer, else the expression engine's.
bool AnswerOf(const String& name, String& answer) {
  // Cleared first so that text from an earlier placeholder cannot linger. The expression engine is
  // asked only when the game information has no answer.
  answer.clear();
  return GetGameInformationString(name, answer) || EvalScriptExpression(name, answer);
}

// Tests one cast entry. A negative gender switches that test off, while 0 asks for gender 0
// itself. The job mask needs just one bit in common with the entry, so a mask of 0 matches
// nothing.
bool PassesCastFilter(const TProgrammePersonJob& job, int32_t jobMask, int32_t personGender,
                      int32_t roleGender) {
  if (roleGender >= 0 && !job.roleGUID.empty()) {
    const auto role = GetProgrammeRoleCollection().GetRole(job.roleGUID);
    // An entry without a role GUID, or whose GUID finds no role, is not rejected for its role's
    // gender.
    if (role && role->gender != roleGender) return false;
  }
  if (personGender >= 0 && job.gender != personGender) return false;
  return (jobMask & job.job) != 0;
}

}  // namespace

// Builds a script from a template, or returns null for a null template. The template is used up in
// the process: its drawn state is reset at the end, so everything the script needs must be copied
// before that.
std::shared_ptr<TScript> TScript::CreateFromTemplate(const ScriptTemplatePtr& tmpl) {
  if (!tmpl) return nullptr;
  auto script = std::make_shared<TScript>();
  script->title = tmpl->GenerateFinalTitle();
  script->description = tmpl->GenerateFinalDescription();
  script->DrawValues(*tmpl);
  script->flags = tmpl->flags;
  script->flagsOptional = tmpl->flagsOptional;
  script->scriptFlags = tmpl->scriptFlags;
  script->scriptLicenceType = tmpl->scriptLicenceType;
  script->scriptProductType = tmpl->scriptProductType;
  script->mainGenre = tmpl->mainGenre;
  script->subGenres.insert(script->subGenres.end(), tmpl->subGenres.begin(), tmpl->subGenres.end());
  // What the produced programme receives is the script's to pass on.
  script->productionBroadcastFlags = tmpl->productionBroadcastFlags;
  script->productionLicenceFlags = tmpl->productionLicenceFlags;
  script->productionBroadcastLimit = tmpl->productionBroadcastLimit;
  // Copies: the template's Reset below clears the roles it drew in its own records.
  for (const auto& job : tmpl->GetJobs()) {
    if (job) script->cast.push_back(CopyJob(*job));
  }
  // Has to follow the copying of the cast and the main genre, because the placeholders are filled
  // from both. Run earlier, role placeholders would get the fallback names.
  script->title = script->_ReplacePlaceholders(script->title);
  script->description = script->_ReplacePlaceholders(script->description);
  // Episode templates go through the same steps, including their own reset. Entries that are not
  // script templates are left out.
  for (const auto& entry : tmpl->subScripts) {
    if (auto episodeTemplate = std::dynamic_pointer_cast<TScriptTemplate>(entry)) {
      script->AddSubScript(CreateFromTemplate(episodeTemplate));
    }
  }
  // Kept so that GetScriptTemplate can find the template later, for finishing a production and for
  // redrawing values in the pool.
  script->basedOnScriptTemplateGUID = tmpl->GetGUID();
  // Comes last because the texts, values, jobs and episodes above are read from the template.
  tmpl->Reset();
  return script;
}

// Takes the numeric values from the template's getters, both at creation and when the pool
// randomizes a script. For a script with episodes, the stored quality values and price stay hidden
// behind the figures computed from the episodes.
void TScript::DrawValues(const TScriptTemplate& tmpl) {
  outcome = tmpl.GetOutcome();
  review = tmpl.GetReview();
  speed = tmpl.GetSpeed();
  potential = tmpl.GetPotential();
  blocks = tmpl.GetBlocks();
  price = tmpl.GetPrice();
}

String TScript::GenerateGUID() const { return u"script-" + IntToText(id); }

void TScript::SetOwner(int32_t value) {
  // The collection is told before the base setter runs, so at this call the script has not yet
  // been given the new owner here.
  GetScriptCollection().SetScriptOwner(*this, value);
  TScriptBase::SetOwner(value);
}

bool TScript::HasParentScript() const { return !parentScriptGUID.empty(); }

// A script without a parent returns itself, so a result is no proof of a parent; HasParentScript
// tells the two apart. The result is null when the stored GUID finds no script.
ScriptBasePtr TScript::GetParentScript() {
  if (parentScriptGUID.empty()) return Self<TScriptBase>();
  return GetScriptCollection().GetScript(parentScriptGUID);
}

bool TScript::FinishProduction(StringView programmeLicenceGUID) {
  // The template hears of the production only after the base class has accepted it; a refusal ends
  // here with nothing passed on.
  if (!TScriptBase::FinishProduction(programmeLicenceGUID)) return false;
  if (const auto tmpl = GetScriptTemplate()) tmpl->FinishProduction(programmeLicenceGUID);
  return true;
}

// Counts from 1, so position 0 in the parent becomes episode 1. The result is 0 for a script
// without a parent or with one that cannot be found.
int32_t TScript::GetEpisodeNumber() {
  if (!HasParentScript()) return 0;
  const auto parent = GetParentScript();
  return parent ? parent->GetSubScriptPosition(Self<TScriptBase>()) + 1 : 0;
}

// Expects an upper-cased name and actors without null entries, as GetSpecificCast delivers them.
// ROLENAME placeholders give the first name, ROLE placeholders the full name.
String TScript::RoleReplacement(const String& upperName, const std::vector<ScriptJobPtr>& actors) const {
  int32_t number = RoleNumber(upperName, u"ROLENAME");
  const bool firstNameOnly = number > 0;
  if (!firstNameOnly) number = RoleNumber(upperName, u"ROLE");
  if (number == 0) return String();
  String name;
  // Placeholders count from 1 and the vector from 0, so ROLE2 reads actors[1]. With fewer actors
  // than the number asks for, the name stays empty and the fallback applies.
  if (static_cast<std::size_t>(number) <= actors.size()) {
    const auto& job = actors[static_cast<std::size_t>(number) - 1];
    const auto role = job->roleGUID.empty() ? nullptr : GetProgrammeRoleCollection().GetRole(job->roleGUID);
    if (role) name = firstNameOnly ? role->GetFirstName() : role->GetFullName();
  }
  // Also catches a missing role and a role whose name is empty. Numbers above 3 share the third
  // fallback: ROLE5 gives min(5, 3) - 1 = index 2.
  if (name.empty()) {
    const auto fallback = static_cast<std::size_t>(std::min(number, 3) - 1);
    name = String(firstNameOnly ? SCRIPT_FALLBACK_ROLE_FIRST_NAMES[fallback]
                                : SCRIPT_FALLBACK_ROLE_FULL_NAMES[fallback]);
  }
  return name;
}

// Fills the %name% placeholders language by language in a copy and leaves the text passed in
// unchanged. Null gives an empty text, so the result can be used without a null test.
std::shared_ptr<TLocalizedString> TScript::_ReplacePlaceholders(
    const std::shared_ptr<TLocalizedString>& text) {
  if (!text) return std::make_shared<TLocalizedString>();
  auto result = text->Copy();
  // Looked up at the first role placeholder and then reused for the remaining names and languages;
  // texts without role placeholders skip the search.
  std::optional<std::vector<ScriptJobPtr>> actors;
  for (const auto& [language, original] : text->values) {
    const auto names = StringHelper::ExtractPlaceholders(original, u"%", 1);
    if (names.empty()) continue;
    String value = original;
    for (const String& name : names) {
      // Upper case serves only to recognise the built-in names. AnswerOf and the replacement below
      // use the original spelling, which is the one that stands in the text.
      const String upper = ToUpperText(name);
      String replacement;
      if (RoleNumber(upper, u"ROLENAME") > 0 || RoleNumber(upper, u"ROLE") > 0) {
        if (!actors) actors = GetSpecificCast(ROLE_JOBS, -1, -1);
        replacement = RoleReplacement(upper, *actors);
      } else if (upper == u"GENRE" || upper == u"EPISODES") {
        replacement = GetMainGenreString(-1);
      } else if (!AnswerOf(name, replacement)) {
        // A name that nobody can answer keeps its percent signs and stays in the text as written.
        continue;
      }
      value = ReplaceAll(value, u"%" + name + u"%", replacement);
    }
    result->Set(value, Value(language));
  }
  return result;
}

// Null when the script has no template GUID or the collection finds no template for it, so callers
// test the result.
ScriptTemplatePtr TScript::GetScriptTemplate() const {
  if (basedOnScriptTemplateGUID.empty()) return nullptr;
  return GetScriptTemplateCollection().GetScriptTemplate(basedOnScriptTemplateGUID);
}

void TScript::SetBasedOnScriptGUID(StringView guid) { basedOnScriptGUID = String(guid); }

// The vector is a copy, but its pointers are shared: adding to it does not change the script,
// while editing a job record does.
std::vector<ScriptJobPtr> TScript::GetCast() const { return cast; }

std::vector<ScriptJobPtr> TScript::GetSpecificCast(int32_t job, int32_t personGender,
                                                   int32_t roleGender) const {
  std::vector<ScriptJobPtr> found;
  for (const auto& entry : cast) {
    if (entry && PassesCastFilter(*entry, job, personGender, roleGender)) found.push_back(entry);
  }
  return found;
}

// For a series, the largest count found in the script itself or in one episode, not the sum. An
// own count of 2 with episodes of 3 and 1 gives 3.
int32_t TScript::GetSpecificCastCount(int32_t job, int32_t personGender, int32_t roleGender,
                                      int32_t ignoreSubScripts) const {
  auto count = static_cast<int32_t>(GetSpecificCast(job, personGender, roleGender).size());
  if (ignoreSubScripts) return count;
  for (const auto& entry : subScripts) {
    if (const auto episode = AsScript(entry)) {
      // The final 1 makes each episode count its own cast only, so the search stops one level
      // down.
      count = std::max(count, episode->GetSpecificCastCount(job, personGender, roleGender, 1));
    }
  }
  return count;
}

// Gives the own value when there are no episodes, else the mean of the episodes' getters. Two
// episodes with 0.4 and 0.6 give 0.5, whatever the own field holds. The four getters below pass
// themselves in, so nested episodes are averaged in the same way.
float TScript::EpisodeMean(float (TScript::*value)() const, float own) const {
  if (subScripts.empty()) return own;
  float sum = 0;
  for (const auto& entry : subScripts) {
    if (const auto episode = AsScript(entry)) sum += ((*episode).*value)();
  }
  return sum / static_cast<float>(subScripts.size());
}

float TScript::GetOutcome() const { return EpisodeMean(&TScript::GetOutcome, outcome); }
float TScript::GetReview() const { return EpisodeMean(&TScript::GetReview, review); }
float TScript::GetSpeed() const { return EpisodeMean(&TScript::GetSpeed, speed); }
float TScript::GetPotential() const { return EpisodeMean(&TScript::GetPotential, potential); }

int32_t TScript::GetBlocks() const { return blocks; }

int32_t TScript::GetEpisodes() const { return isSeries() ? GetSubScriptCount() : 0; }

int32_t TScript::GetPrice() const {
  // Summed in 64 bits so that many expensive episodes cannot overflow before the result is limited
  // to the int range.
  int64_t base = price;
  if (!subScripts.empty()) {
    int64_t sum = 0;
    for (const auto& entry : subScripts) {
      if (const auto episode = AsScript(entry)) sum += episode->GetPrice();
    }
    base = static_cast<int64_t>(kSeriesPriceShare * static_cast<double>(sum));
  }
  // Integer division drops everything below a full hundred. Episodes stored at 1290 and 2550
  // report 1200 and 2500; 75 percent of 3700 is 2775, and the series costs 2700.
  return SaturateToInt(base / 100 * 100);
}

// Blends the main genre's modifiers with the mean of its sub-genres' modifiers. Without a main
// genre definition the outputs are not written, so callers must set them beforehand.
void TScript::CalculateTotalGenreCriterias(float& reviewOut, float& speedOut, float& outcomeOut) const {
  const auto definition = GetMovieGenreDefinition(mainGenre);
  if (!definition) {
    TLogger::Log(u"TScript.CalculateTotalGenreCriterias()",
                 u"script with wrong movie genre definition, criteria calculation failed.", LOG_ERROR);
    return;
  }
  outcomeOut = definition->OutcomeMod;
  reviewOut = definition->ReviewMod;
  speedOut = definition->SpeedMod;

  float subOutcome = 0, subReview = 0, subSpeed = 0;
  int32_t count = 0;
  for (const int32_t genre : subGenres) {
    // Unknown sub-genres are left out of both the sum and the count, so they do not pull the mean
    // down.
    if (const auto sub = GetMovieGenreDefinition(genre)) {
      subOutcome += sub->OutcomeMod;
      subReview += sub->ReviewMod;
      subSpeed += sub->SpeedMod;
      ++count;
    }
  }
  // With no usable sub-genre the main genre's modifiers stand in full, not reduced to 60 percent.
  if (count == 0) return;
  if (count > 1) {
    subOutcome /= static_cast<float>(count);
    subReview /= static_cast<float>(count);
    subSpeed /= static_cast<float>(count);
  }
  // Sub-genres cannot bring in an outcome weight that the main genre lacks. With a main modifier
  // of 0.5 and sub-genres of 0.2 and 0.4, the result is 0.6 * 0.5 + 0.4 * 0.3 = 0.42.
  if (outcomeOut > 0) outcomeOut = kMainGenreWeight * outcomeOut + kSubGenreWeight * subOutcome;
  reviewOut = kMainGenreWeight * reviewOut + kSubGenreWeight * subReview;
  speedOut = kMainGenreWeight * speedOut + kSubGenreWeight * subSpeed;
}

float TScript::CalculateGenreCriteriaFit() const {
  // The zeros matter: if the main genre is unknown they stay as they are, the sum is 0 and the fit
  // comes out as 1.
  float genreReview = 0, genreSpeed = 0, genreOutcome = 0;
  CalculateTotalGenreCriterias(genreReview, genreSpeed, genreOutcome);
  const float sum = genreReview + genreSpeed + genreOutcome;
  // Without weights every script fits.
  if (sum == 0 || !std::isfinite(sum)) return 1.0f;
  // Turns the weights into shares that add up to 1, so only their proportions count.
  genreReview /= sum;
  genreSpeed /= sum;
  genreOutcome /= sum;

  // A genre that gives outcome no weight keeps it out of both maxima, so a script's high outcome
  // does not distort the scale.
  const bool weighsOutcome = genreOutcome > 0;
  const float scriptMax = weighsOutcome ? std::max({review, speed, outcome}) : std::max(review, speed);
  const float genreMax =
      weighsOutcome ? std::max({genreReview, genreSpeed, genreOutcome}) : std::max(genreReview, genreSpeed);
  if (genreMax == 0 || std::isnan(genreMax) || MathHelper::areApproximatelyEqual(scriptMax, genreMax))
    return 1.0f;
  // Nothing to scale: a script without values fits no genre that has weights.
  if (scriptMax == 0) return 0.0f;

  // Scales the script so that its largest value meets the genre's largest share; the fit then
  // loses the remaining distances. For shares of review 0.5, speed 0.3, outcome 0.2 and script
  // values of 0.8, 0.6, 0.4, k is 0.625. The distances are 0, 0.075 and 0.05, which gives a fit of
  // 0.875.
  const float k = genreMax / scriptMax;
  const float outcomeOff = genreOutcome == 0 ? 0.0f : std::fabs(genreOutcome - outcome * k);
  return 1.0f - (std::fabs(genreReview - review * k) + std::fabs(genreSpeed - speed * k) + outcomeOff);
}

bool TScript::Sell() {
  // Found through the current owner, so this must happen before SetOwner clears it. Without
  // finances nothing is sold and the owner stays.
  const auto finance = GetPlayerFinance(owner, -1);
  if (!finance) return false;
  finance->SellScript(GetPrice(), Self<TScript>());
  SetOwner(OWNER_NOBODY);
  return true;
}

bool TScript::Buy(int32_t playerID) {
  const auto finance = GetPlayerFinance(playerID, -1);
  // Payment comes before the change of owner: if the finances are missing or refuse the price, the
  // script stays where it was.
  if (!finance || !finance->PayScript(GetPrice(), Self<TScript>())) return false;
  SetOwner(playerID);
  return true;
}

// Clears the owner, applies the script's pool flags and does the same for its episodes. The event
// is triggered last, when the values and episodes are already in their final state; the episodes'
// own events therefore come before the one for the series.
bool TScript::GiveBackToScriptPool() {
  SetOwner(OWNER_NOBODY);
  if (hasScriptFlag(ZVRScriptFlag::POOL_REMOVES_TRADEABILITY)) setScriptFlag(ZVRScriptFlag::TRADEABLE, false);
  if (!subScripts.empty() && GetProductionsCount() > 0) {
    // A series is traded through its episodes, so they lose the bit with it: otherwise the vendor
    // would offer a series that cannot be produced again.
    setScriptFlag(ZVRScriptFlag::TRADEABLE, false);
    for (const auto& episode : subScripts) {
      if (episode) episode->setScriptFlag(ZVRScriptFlag::TRADEABLE, false);
    }
  }
  if (hasScriptFlag(ZVRScriptFlag::POOL_RANDOMIZES_ATTRIBUTES)) {
    // Without a template to draw from, the script keeps its present values.
    if (const auto tmpl = GetScriptTemplate()) DrawValues(*tmpl);
  }
  for (const auto& entry : subScripts) {
    // Each episode follows its own pool flags here, so one may redraw its values while another
    // keeps them.
    if (const auto episode = AsScript(entry)) episode->GiveBackToScriptPool();
  }
  TEventSimple::Create(ScriptEvent::kOnGiveBackToScriptPool, nullptr, Value(Self<TScript>()))->Trigger();
  return true;
}

int32_t TScript::ShowSheet(int32_t x, int32_t y, int32_t align) {
  DrawScriptSheet(*this, x, y, align);
  return 0;
}

void InitModuleScript() {
  // The modules this one builds on are set up before the type is registered. The names registered
  // below are plain strings, so renaming a C++ member does not change the name it is reached by.
  ZEVRA_INIT_ONCE();
  InitModuleScriptSheet();
  InitModuleEventManager();
  InitModuleLogger();
  InitModuleMathHelper();
  InitModuleStringHelper();
  InitModuleGameInformation();
  InitModuleScriptExpression();
  InitModulePlayerFinance();
  InitModuleGenreDefinition();
  InitModuleScriptBase();
  InitModuleScriptTemplate();
  // Attached below to the value getters and GetEpisodeNumber; the other methods are registered
  // without it.
  constexpr StringView kScript = u"_exposeToLua";
  using S = TScript;
  RegisterType<S>()
      .Meta(u"_exposeToLua=\"selected\"")
      .Field(u"ownProduction", &S::ownProduction)
      .Field(u"newsTopicGUID", &S::newsTopicGUID)
      .Field(u"newsGenre", &S::newsGenre)
      .Field(u"outcome", &S::outcome)
      .Field(u"review", &S::review)
      .Field(u"speed", &S::speed)
      .Field(u"potential", &S::potential)
      .Field(u"cast", &S::cast)
      .Field(u"allowedGuestTypes", &S::allowedGuestTypes)
      .Field(u"requiredStudioSize", &S::requiredStudioSize)
      .Field(u"requireAudience", &S::requireAudience)
      .Field(u"targetGroup", &S::targetGroup)
      .Field(u"price", &S::price)
      .Field(u"blocks", &S::blocks)
      .Field(u"basedOnScriptGUID", &S::basedOnScriptGUID)
      .Field(u"basedOnScriptTemplateGUID", &S::basedOnScriptTemplateGUID)
      .Function(u"CreateFromTemplate", &S::CreateFromTemplate)
      .Method(u"_ReplacePlaceholders", &S::_ReplacePlaceholders)
      .Method(u"GetScriptTemplate", &S::GetScriptTemplate)
      .Method(u"SetBasedOnScriptGUID", &S::SetBasedOnScriptGUID)
      .Method(u"GetSpecificCastCount", &S::GetSpecificCastCount)
      .Method(u"GetCast", &S::GetCast)
      .Method(u"GetSpecificCast", &S::GetSpecificCast)
      .Method(u"GetOutcome", &S::GetOutcome, kScript)
      .Method(u"GetReview", &S::GetReview, kScript)
      .Method(u"GetSpeed", &S::GetSpeed, kScript)
      .Method(u"GetPotential", &S::GetPotential, kScript)
      .Method(u"GetBlocks", &S::GetBlocks, kScript)
      .Method(u"GetEpisodes", &S::GetEpisodes, kScript)
      .Method(u"GetPrice", &S::GetPrice, kScript)
      .Method(u"ShowSheet", &S::ShowSheet)
      // CalculateTotalGenreCriterias writes through references, which calls by name cannot pass.
      .Method(u"CalculateGenreCriteriaFit", &S::CalculateGenreCriteriaFit)
      .Method(u"Sell", &S::Sell)
      .Method(u"Buy", &S::Buy)
      .Method(u"GiveBackToScriptPool", &S::GiveBackToScriptPool)
      .Method(u"GenerateGUID", &S::GenerateGUID)
      .Method(u"SetOwner", &S::SetOwner)
      .Method(u"HasParentScript", &S::HasParentScript)
      .Method(u"GetParentScript", &S::GetParentScript)
      .Method(u"FinishProduction", &S::FinishProduction)
      .Method(u"GetEpisodeNumber", &S::GetEpisodeNumber, kScript);
  InitModuleScriptCollection();
}
