/*
 * Answers questions about a script either from its own fields or, once it has episodes, from the
 * episodes, so most queries start by testing subScripts. Calls on episodes go through their
 * virtual methods, so a nested tree is followed to its end and subclass overrides take part.
 * Setting an owner or asking for the productions left travels down the tree, while finding the
 * next episode goes up through GetParentScript, which subclasses resolve from a GUID.
 * usedInProductionsCount is the shared state of the production logic: a series compares its own
 * count with those of its episodes, so episodes have to be finished before their series.
 */
#include "game/content/scriptbase.h"

#include <algorithm>
#include <map>

#include "Qelt/core/logger.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/gameconstants.h"

namespace {

// The bit argument may hold several bits, which are then set or cleared together. Clearing a bit
// that is not set changes nothing.
void SetBits(int32_t& bits, int32_t bit, bool enable) { bits = enable ? (bits | bit) : (bits & ~bit); }

// Custom text wins as soon as it is not empty, so storing an empty custom text is how the
// localized one comes back. The pointer is tested because a script may have no title or
// description at all.
String TextOf(const String& custom, const std::shared_ptr<TLocalizedString>& text) {
  if (!custom.empty()) return custom;
  return text ? text->Get() : String();
}

// Whether every non-null episode passes the test (true for none).
template <class Test>
bool AllEpisodes(const std::vector<ScriptBasePtr>& episodes, Test test) {
  // Null entries count as passed, so a list holding nothing but nulls gives true just as an empty
  // one does. Callers for which no episodes means something else have to test subScripts first.
  return std::all_of(episodes.begin(), episodes.end(),
                     [&](const ScriptBasePtr& episode) { return !episode || test(*episode); });
}

}  // namespace

String TScriptBase::GenerateGUID() const { return u"scriptbase-" + IntToText(id); }

// Each episode is set through its own virtual SetOwner, so an override in a subclass runs for it
// and its own episodes follow in turn.
void TScriptBase::SetOwner(int32_t value) {
  owner = value;
  for (const auto& episode : subScripts) {
    if (episode) episode->SetOwner(value);
  }
}

String TScriptBase::GetTitle() { return TextOf(customTitle, title); }

String TScriptBase::GetDescription() { return TextOf(customDescription, description); }

void TScriptBase::SetCustomTitle(StringView text) { customTitle = String(text); }

void TScriptBase::SetCustomDescription(StringView text) { customDescription = String(text); }

// With several bits in flag, one shared bit is enough for true; a flag of 0 gives false.
// hasScriptFlag and HasProductionBroadcastFlag test their sets the same way.
bool TScriptBase::hasFlag(int32_t flag) const { return (flags & flag) != 0; }

void TScriptBase::setFlag(int32_t flag, bool enable) { SetBits(flags, flag, enable); }

bool TScriptBase::hasScriptFlag(int32_t flag) const { return (scriptFlags & flag) != 0; }

void TScriptBase::setScriptFlag(int32_t flag, bool enable) { SetBits(scriptFlags, flag, enable); }

bool TScriptBase::isAvailable() { return true; }

// The series' own TRADEABLE bit is skipped here, so taking a series off the market means clearing
// the bit on at least one episode. With three episodes of which one lacks the bit, the series is
// not tradeable.
bool TScriptBase::IsTradeable() const {
  if (subScripts.empty()) return hasScriptFlag(ZVRScriptFlag::TRADEABLE);
  return AllEpisodes(subScripts, [](const TScriptBase& episode) { return episode.IsTradeable(); });
}

bool TScriptBase::HasProductionBroadcastFlag(int32_t flag) const {
  return (productionBroadcastFlags & flag) != 0;
}

void TScriptBase::SetProductionBroadcastFlag(int32_t flag, bool enable) {
  SetBits(productionBroadcastFlags, flag, enable);
}

bool TScriptBase::HasProductionBroadcastLimit() const {
  return HasProductionBroadcastFlag(ZVRBroadcastMaterialSourceFlag::HAS_BROADCAST_LIMIT);
}

int32_t TScriptBase::GetProductionBroadcastLimit() const { return productionBroadcastLimit; }

bool TScriptBase::IsLive() const { return hasFlag(ZVRProgrammeDataFlag::LIVE); }
bool TScriptBase::IsAnimation() const { return hasFlag(ZVRProgrammeDataFlag::ANIMATION); }
bool TScriptBase::IsCulture() const { return hasFlag(ZVRProgrammeDataFlag::CULTURE); }
bool TScriptBase::IsCult() const { return hasFlag(ZVRProgrammeDataFlag::CULT); }
bool TScriptBase::IsTrash() const { return hasFlag(ZVRProgrammeDataFlag::TRASH); }
bool TScriptBase::IsBMovie() const { return hasFlag(ZVRProgrammeDataFlag::BMOVIE); }
bool TScriptBase::IsXRated() const { return hasFlag(ZVRProgrammeDataFlag::XRATED); }
bool TScriptBase::IsPaid() const { return hasFlag(ZVRProgrammeDataFlag::PAID); }

bool TScriptBase::isSeries() const { return scriptLicenceType == ZVRProgrammeLicenceType::SERIES; }

bool TScriptBase::isEpisode() const { return scriptLicenceType == ZVRProgrammeLicenceType::EPISODE; }

bool TScriptBase::isFictional() const {
  return scriptProductType == ZVRProgrammeProductType::MOVIE ||
         scriptProductType == ZVRProgrammeProductType::SERIES;
}

// The empty GUID is refused before anything is changed, so a failed call leaves both the count and
// the recorded licence as they were.
bool TScriptBase::FinishProduction(StringView programmeLicenceGUID) {
  if (programmeLicenceGUID.empty()) {
    TLogger::Log(u"FinishProduction",
                 u"Cannot set production of script finished, programmeLicenceGUID is empty.", LOG_ERROR);
    return false;
  }
  // A series completes a production cycle once every episode has been produced in it.
  const int32_t seriesCount = usedInProductionsCount;
  // The episodes are measured against the count the series had on entry. With a series count of 0
  // and episode counts of 1 and 0 nothing is added; once they are 1 and 1 the series goes to 1,
  // and the next cycle needs both episodes at 2. The strict comparison keeps a repeated call
  // within the same cycle from counting twice.
  if (subScripts.empty() || AllEpisodes(subScripts, [seriesCount](const TScriptBase& episode) {
        return episode.usedInProductionsCount > seriesCount;
      })) {
    ++usedInProductionsCount;
  }
  // The licence is recorded even when the cycle is still incomplete and the count has not moved,
  // so for a series this field alone does not say that every episode was produced.
  usedInProgrammeGUID = String(programmeLicenceGUID);
  return true;
}

int32_t TScriptBase::GetEpisodeNumber() { return 0; }

bool TScriptBase::CanGetProduced() const { return CanGetProducedCount() > 0; }

// The smallest remainder in the tree decides. A series with limit 3 and count 1 has 2 left, but an
// episode with limit 1 and count 1 brings the result down to 0. The result can drop below 0 when a
// count exceeds its limit, which is why CanGetProduced tests for more than 0.
int32_t TScriptBase::CanGetProducedCount() const {
  // A script without a limit of its own returns here, before its episodes are looked at.
  if (usedInProductionsLimit <= 0) return UNLIMITED_PRODUCTIONS;
  int32_t left = usedInProductionsLimit - usedInProductionsCount;
  for (const auto& episode : subScripts) {
    if (episode) left = std::min(left, episode->CanGetProducedCount());
  }
  return left;
}

// For a series this is progress within the current cycle, not a total. With a series count of 1
// and episode counts of 2, 1 and 2 the result is 2; when the last episode reaches 2 and
// FinishProduction raises the series to 2, it falls back to 0.
int32_t TScriptBase::GetProductionsCount() const {
  if (subScripts.empty()) return usedInProductionsCount;
  return static_cast<int32_t>(
      std::count_if(subScripts.begin(), subScripts.end(), [this](const ScriptBasePtr& episode) {
        return episode && episode->usedInProductionsCount > usedInProductionsCount;
      }));
}

// The licence type decides here, not the presence of episodes: a script of another type goes by
// its own recorded licence even if it has subScripts.
bool TScriptBase::IsProduced() const {
  if (!isSeries()) return !usedInProgrammeGUID.empty();
  return AllEpisodes(subScripts, [](const TScriptBase& episode) { return episode.IsProduced(); });
}

// Each episode casts one vote with its own GetMainGenre, so a nested series votes with its
// majority. Episodes of genres 5, 2, 5 and 2 give 2, because the map visits 2 first.
int32_t TScriptBase::GetMainGenre() const {
  if (subScripts.empty()) return mainGenre;
  std::map<int32_t, int32_t> counts;  // ordered, so the first of equal counts is the smallest genre
  for (const auto& episode : subScripts) {
    if (episode) ++counts[episode->GetMainGenre()];
  }
  int32_t best = 0;
  int32_t bestCount = 0;
  for (const auto& [genre, count] : counts) {
    // Only a strictly larger count replaces the best one, which keeps the smaller genre on a tie.
    if (count > bestCount) {
      best = genre;
      bestCount = count;
    }
  }
  return best;
}

// The default stands for the mainGenre field, not for the majority GetMainGenre finds among the
// episodes; pass that result in to get its text.
String TScriptBase::GetMainGenreString(int32_t genre) const {
  return _GetGenreString(genre < 0 ? mainGenre : genre);
}

String TScriptBase::_GetGenreString(int32_t genre) {
  return GetLocale(u"PROGRAMME_GENRE_" + ZVRProgrammeGenre::GetAsString(genre));
}

String TScriptBase::GetProductionTypeString(int32_t type) const {
  return _GetProductionTypeString(type < 0 ? scriptProductType : type);
}

String TScriptBase::_GetProductionTypeString(int32_t type) {
  return GetLocale(u"PROGRAMME_PRODUCT_" + ZVRProgrammeProductType::GetAsString(type));
}

int32_t TScriptBase::GetSubScriptCount() const { return static_cast<int32_t>(subScripts.size()); }

ScriptBasePtr TScriptBase::GetSubScriptAtIndex(int32_t index) const {
  // The negative test has to come before the cast below, which would turn -1 into a huge index.
  if (index < 0 || index >= GetSubScriptCount()) return nullptr;
  return subScripts[static_cast<std::size_t>(index)];
}

bool TScriptBase::HasParentScript() const { return false; }

ScriptBasePtr TScriptBase::GetParentScript() { return Self<TScriptBase>(); }

// Objects are compared by pointer, so another object with the same GUID is not found. A result of
// 0 can mean the first episode, a foreign script or null; callers that must tell these apart need
// a test of their own.
int32_t TScriptBase::GetSubScriptPosition(const ScriptBasePtr& script) const {
  const auto found = std::find(subScripts.begin(), subScripts.end(), script);
  return found == subScripts.end() || !script ? 0 : static_cast<int32_t>(found - subScripts.begin());
}

// The GUID is tested first because GetParentScript may return the script itself when there is no
// parent.
ScriptBasePtr TScriptBase::GetNextSubScript() {
  if (parentScriptGUID.empty()) return nullptr;
  const auto parent = GetParentScript();
  if (!parent || parent->GetSubScriptCount() == 0) return nullptr;
  const int32_t next = parent->GetSubScriptPosition(Self<TScriptBase>()) + 1;
  // Wraps around at the end: in a series of three, the episode at position 2 gives next = 3 and so
  // leads to position 0. An only episode is its own successor, and a null entry in the next place
  // is returned as null.
  return parent->GetSubScriptAtIndex(next < parent->GetSubScriptCount() ? next : 0);
}

// The link back to the parent is a copy of this script's GUID taken now, so a GUID changed
// afterwards has to be written to the episodes again. The owner is not passed on here; SetOwner
// does that for the episodes present when it is called.
int32_t TScriptBase::AddSubScript(const ScriptBasePtr& script) {
  if (!script) return 0;
  script->parentScriptGUID = GetGUID();
  subScripts.push_back(script);
  return 1;
}

// The guard makes repeated calls harmless, so each dependent module can call this without knowing
// who came first. The modules used here are initialised before the type is registered.
void InitModuleScriptBase() {
  ZEVRA_INIT_ONCE();
  InitModuleLocalization();
  InitModuleLogger();
  InitModuleGameObject();
  InitModuleGameConstants();
  constexpr StringView kScript = u"_exposeToLua";
  using S = TScriptBase;
  // The registered names are plain strings, separate from the C++ identifiers, so a renamed member
  // keeps its old name here until the string is changed too. Static helpers are registered with
  // Function, instance methods with Method.
  RegisterType<S>()
      .Constant(u"UNLIMITED_PRODUCTIONS", S::UNLIMITED_PRODUCTIONS)
      .Field(u"title", &S::title)
      .Field(u"description", &S::description)
      .Field(u"customTitle", &S::customTitle)
      .Field(u"customDescription", &S::customDescription)
      .Field(u"scriptLicenceType", &S::scriptLicenceType)
      .Field(u"scriptProductType", &S::scriptProductType)
      .Field(u"mainGenre", &S::mainGenre)
      .Field(u"subGenres", &S::subGenres)
      .Field(u"flags", &S::flags)
      .Field(u"flagsOptional", &S::flagsOptional)
      .Field(u"scriptFlags", &S::scriptFlags)
      .Field(u"liveTime", &S::liveTime)
      .Field(u"textsEditable", &S::textsEditable)
      .Field(u"parentScriptGUID", &S::parentScriptGUID)
      .Field(u"subScripts", &S::subScripts)
      .Field(u"usedInProgrammeGUID", &S::usedInProgrammeGUID)
      .Field(u"usedInProductionsCount", &S::usedInProductionsCount)
      .Field(u"usedInProductionsLimit", &S::usedInProductionsLimit)
      .Field(u"productionBroadcastFlags", &S::productionBroadcastFlags)
      .Field(u"productionLicenceFlags", &S::productionLicenceFlags)
      .Field(u"productionBroadcastLimit", &S::productionBroadcastLimit)
      .Method(u"GenerateGUID", &S::GenerateGUID)
      .Method(u"SetOwner", &S::SetOwner)
      .Method(u"GetTitle", &S::GetTitle)
      .Method(u"hasFlag", &S::hasFlag)
      .Method(u"setFlag", &S::setFlag)
      .Method(u"hasScriptFlag", &S::hasScriptFlag)
      .Method(u"setScriptFlag", &S::setScriptFlag)
      .Method(u"isAvailable", &S::isAvailable, kScript)
      .Method(u"IsTradeable", &S::IsTradeable)
      .Method(u"HasProductionBroadcastFlag", &S::HasProductionBroadcastFlag, kScript)
      .Method(u"SetProductionBroadcastFlag", &S::SetProductionBroadcastFlag)
      .Method(u"HasProductionBroadcastLimit", &S::HasProductionBroadcastLimit, kScript)
      .Method(u"GetProductionBroadcastLimit", &S::GetProductionBroadcastLimit, kScript)
      .Method(u"GetDescription", &S::GetDescription)
      .Method(u"SetCustomTitle", &S::SetCustomTitle)
      .Method(u"SetCustomDescription", &S::SetCustomDescription)
      .Method(u"IsLive", &S::IsLive)
      .Method(u"IsAnimation", &S::IsAnimation)
      .Method(u"IsCulture", &S::IsCulture)
      .Method(u"IsCult", &S::IsCult)
      .Method(u"IsTrash", &S::IsTrash)
      .Method(u"IsBMovie", &S::IsBMovie)
      .Method(u"IsXRated", &S::IsXRated)
      .Method(u"IsPaid", &S::IsPaid)
      .Method(u"isSeries", &S::isSeries)
      .Method(u"isEpisode", &S::isEpisode)
      .Method(u"isFictional", &S::isFictional)
      .Method(u"FinishProduction", &S::FinishProduction)
      .Method(u"GetEpisodeNumber", &S::GetEpisodeNumber, kScript)
      .Method(u"CanGetProduced", &S::CanGetProduced)
      .Method(u"CanGetProducedCount", &S::CanGetProducedCount)
      .Method(u"GetProductionsCount", &S::GetProductionsCount)
      .Method(u"IsProduced", &S::IsProduced)
      .Method(u"GetMainGenre", &S::GetMainGenre)
      .Method(u"GetMainGenreString", &S::GetMainGenreString)
      .Function(u"_GetGenreString", &S::_GetGenreString)
      .Method(u"GetProductionTypeString", &S::GetProductionTypeString)
      .Function(u"_GetProductionTypeString", &S::_GetProductionTypeString)
      .Method(u"GetSubScriptCount", &S::GetSubScriptCount)
      .Method(u"GetSubScriptAtIndex", &S::GetSubScriptAtIndex)
      .Method(u"HasParentScript", &S::HasParentScript)
      .Method(u"GetParentScript", &S::GetParentScript)
      .Method(u"GetSubScriptPosition", &S::GetSubScriptPosition)
      .Method(u"GetNextSubScript", &S::GetNextSubScript)
      .Method(u"AddSubScript", &S::AddSubScript);
}
