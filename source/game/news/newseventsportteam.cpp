/*
 * Models a club: composes its names, draws its base strengths, derives its current strengths from
 * league and table place, and writes its names and people into report texts. Base values are drawn
 * once per call and stay; the derived ones are computed on first request and kept until
 * UpdateStats. A changed league, rank or base value therefore shows only after UpdateStats, which
 * none of the setters here calls. Strengths and GetLeague both resolve the league through the
 * shared sports collection by GUID, so a team holds no pointer to its league.
 */
#include "game/news/newseventsportteam.h"

#include "Qelt/core/localization.h"
#include "Qelt/core/mathhelper.h"
#include "Qelt/core/random.h"
#include "Qelt/gfx/helper.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"
#include "game/news/newseventsportcollection.h"
#include "game/news/newseventsportleague.h"

TNewsEventSportTeamMember& TNewsEventSportTeamMember::Init(StringView first, StringView last,
                                                           StringView country, int32_t genderValue,
                                                           int32_t fictionalValue) {
  SetFirstName(first);
  SetLastName(last);
  countryCode = country;
  gender = genderValue;
  fictional = fictionalValue;
  // The GUID is built from the object's own id, so two members with the same name still differ.
  // Returning the member lets a caller chain the call.
  SetGUID(u"sportsman-" + IntToText(id));
  return *this;
}

SportTeamMemberPtr TNewsEventSportTeam::GetMemberAtIndex(int32_t index) const {
  const auto count = static_cast<int64_t>(members.size());
  // Counted in 64 bits, so no negative index can overflow. With 15 members, -1 gives 14 and -16
  // gives -1, which is outside; in an empty team even -1 and 0 end in null.
  const int64_t at = index < 0 ? count + index : index;
  if (at < 0 || at >= count) return nullptr;
  return members[static_cast<std::size_t>(at)];
}

String TNewsEventSportTeam::GetTeamName() const {
  // With prefix "Kickers", name "Neustadt" and no suffix the last line gives "Kickers Neustadt";
  // the two checks before it keep a suffix from being lost.
  if (!clubName.empty() && !clubNameSuffix.empty()) return clubName + u" " + name + u" " + clubNameSuffix;
  if (!clubNameSuffix.empty()) return name + u" " + clubNameSuffix;
  return clubName + u" " + name;
}

String TNewsEventSportTeam::GetTeamNameShort() const {
  if (!clubNameSuffix.empty()) return GetTeamName();
  return clubNameInitials + u" " + name;
}

String TNewsEventSportTeam::GetTeamInitials() const {
  // Joined without blanks: "K" and "NS" with no suffix initials give "KNS".
  return clubNameInitials + nameInitials + clubNameSuffixInitials;
}

void TNewsEventSportTeam::RandomizeBasicStats(int32_t level) {
  // Level 0 draws attractivity between 0.40 and 0.60, level 3 between 0.40 and 0.46. Any new cap
  // has to stay above 40, the highest lower bound, to keep the ranges in order. The cached
  // strengths are left as they are, so UpdateStats has to follow if they were already read.
  int32_t cap = 50;
  if (level == 0) cap += 10;
  if (level == 1) cap += 6;
  if (level == 2) cap += 4;
  if (level == 3) cap -= 4;
  statsAttractivityBase = static_cast<float>(RandRange(40, cap)) / 100.0f;
  statsPowerBase = static_cast<float>(RandRange(35, cap)) / 100.0f;
  statsSkillBase = static_cast<float>(RandRange(35, cap)) / 100.0f;
}

void TNewsEventSportTeam::UpdateStats() {
  // Any negative value marks a strength as not computed; the getters test for below 0, not for
  // exactly -1.
  statsPower = -1;
  statsAttractivity = -1;
  statsSkill = -1;
}

float TNewsEventSportTeam::GetDistributionCurveValue(float value, float reference) {
  // Taking off 0.5 and doubling turns the logistic value, which lies between 0 and 1, into one
  // between -1 and 1, so places behind the reference cost strength instead of merely adding less.
  return static_cast<float>((THelper::logisticFunction(1.0f - value / reference, 1, 4, 0.5f) - 0.5) * 2.0);
}

namespace {

// What a strength adds for the league's position in its sport (0, 1, 2, any other), the reference
// of the rank term, and the bonus of the first and the malus of the last place.
struct StrengthRule {
  // Indexed by the league's position; slot 3 also serves every position outside 0 to 2.
  float leagueSteps[4];
  float reference;
  float firstBonus;
  float lastMalus;
};

// clang-format off
constexpr StrengthRule kAttractivityRule{{0.4f, 0.15f, -0.05f, -0.2f},  0.6f, 0.1f, 0.05f};
// The reference is the share of the table at which the rank term turns negative: in a league of
// ten, power is neutral at rank 7, skill and attractivity at rank 6.
constexpr StrengthRule kPowerRule       {{0.4f, 0.15f, -0.05f, -0.15f}, 0.7f, 0, 0};
constexpr StrengthRule kSkillRule       {{0.4f, 0.15f, -0.05f, -0.15f}, 0.6f, 0, 0};
// clang-format on

float Strength(const TNewsEventSportTeam& team, float base, const StrengthRule& rule) {
  // Attractivity with base 0.5 in the second league of four teams: first place gives 0.5 + 0.15 +
  // 0.165 + 0.1 = 0.915, last place 0.5 + 0.15 - 0.174 - 0.05 = 0.426.
  float value = base;
  if (auto league = GetNewsEventSportCollection().GetLeagueByGUID(team.leagueGUID)) {
    const int32_t position = league->_leaguesIndex;
    value += rule.leagueSteps[position >= 0 && position < 3 ? position : 3];
    const int32_t rank = team.currentRank, teamCount = league->GetTeamCount();
    // Rank 0 means no table yet, so only the league step counts. The team count is checked because
    // it is the divisor below.
    if (rank != 0 && teamCount > 0) {
      value += 0.2f * TNewsEventSportTeam::GetDistributionCurveValue(
                          static_cast<float>(rank) / static_cast<float>(teamCount), rule.reference);
      if (rank == 1) value += rule.firstBonus;
      if (rank == teamCount) value -= rule.lastMalus;
    }
  }
  // The clamp also protects the cache: a result below 0 would look like "not computed" and be
  // worked out again on each request.
  return MathHelper::Clamp(value, 0, 1);
}

}  // namespace

float TNewsEventSportTeam::GetAttractivity() {
  if (statsAttractivity < 0) statsAttractivity = Strength(*this, statsAttractivityBase, kAttractivityRule);
  return statsAttractivity;
}

float TNewsEventSportTeam::GetPower() {
  if (statsPower < 0) statsPower = Strength(*this, statsPowerBase, kPowerRule);
  return statsPower;
}

float TNewsEventSportTeam::GetSkill() {
  if (statsSkill < 0) statsSkill = Strength(*this, statsSkillBase, kSkillRule);
  return statsSkill;
}

std::shared_ptr<TNewsEventSportLeague> TNewsEventSportTeam::GetLeague() const {
  if (leagueGUID.empty()) return nullptr;
  TNewsEventSportCollection& collection = GetNewsEventSportCollection();
  // The collection is asked first; the sport is the fallback for a league the collection does not
  // find. Strength has no such fallback and then uses the bare base value.
  if (auto league = collection.GetLeagueByGUID(leagueGUID)) return league;
  if (sportGUID.empty()) return nullptr;
  auto sport = collection.GetSport(sportGUID);
  return sport ? sport->GetLeagueByGUID(leagueGUID) : nullptr;
}

namespace {

// Null becomes an empty text, so a report about a team without members or trainer loses the
// placeholder instead of failing.
String FullNameOf(const SportTeamMemberPtr& member) { return member ? member->GetFullName() : String(); }
String LastNameOf(const SportTeamMemberPtr& member) { return member ? member->GetLastName() : String(); }

}  // namespace

void TNewsEventSportTeam::FillPlaceholders(String& text, StringView index) {
  const String prefix = u"%TEAM" + String(index);
  // The closing percent sign is part of each key, so "%TEAM1NAME%" cannot match inside
  // "%TEAM1NAMESHORT%" and the order of the replacements below does not depend on key length.
  const auto key = [&](StringView part) { return prefix + String(part) + u"%"; };
  // About three times in four the full name, else prefix initials and name. The draw is made once
  // per call, so all "%TEAM1%" in one text read alike.
  ReplacePlaceholderWhenPresent(text, key(u""), [&] {
    return RandRange(0, 100) < 75 ? GetTeamName() : clubNameInitials + u" " + name;
  });
  ReplacePlaceholderWhenPresent(text, key(u"NAMEINITIALS"), [&] { return GetTeamInitials(); });
  ReplacePlaceholderWhenPresent(text, key(u"NAMESHORT"), [&] { return GetTeamNameShort(); });
  ReplacePlaceholderWhenPresent(text, key(u"NAME"), [&] { return GetTeamName(); });
  ReplacePlaceholderWhenPresent(text, key(u"CITY"), [&] { return GetCity(); });
  ReplacePlaceholderWhenPresent(text, key(u"STAR"), [&] { return FullNameOf(GetMemberAtIndex(-1)); });
  ReplacePlaceholderWhenPresent(text, key(u"STARSHORT"), [&] { return LastNameOf(GetMemberAtIndex(-1)); });
  ReplacePlaceholderWhenPresent(text, key(u"KEEPER"), [&] { return FullNameOf(GetMemberAtIndex(0)); });
  ReplacePlaceholderWhenPresent(text, key(u"KEEPERSHORT"), [&] { return LastNameOf(GetMemberAtIndex(0)); });
  ReplacePlaceholderWhenPresent(text, key(u"TRAINER"), [&] { return FullNameOf(trainer); });
  ReplacePlaceholderWhenPresent(text, key(u"TRAINERSHORT"), [&] { return LastNameOf(trainer); });
  // Leaves before building the locale keys when no article is asked for. The form letter picks
  // between keys such as "SPORT_TEAMNAME_S_VARIANT_A" and "SPORT_TEAMNAME_P_VARIANT_A".
  if (text.find(prefix + u"ARTICLE") == String::npos) return;
  const String form = clubNameSingular ? u"S" : u"P";
  ReplacePlaceholderWhenPresent(text, key(u"ARTICLE1"),
                                [&] { return GetLocale(u"SPORT_TEAMNAME_" + form + u"_VARIANT_A"); });
  ReplacePlaceholderWhenPresent(text, key(u"ARTICLE2"),
                                [&] { return GetLocale(u"SPORT_TEAMNAME_" + form + u"_VARIANT_B"); });
}

// The modules used here are initialised before the types are registered. The texts below are the
// names reflection knows the members by, so renaming a C++ member does not rename them.
void InitModuleNewsEventSportTeam() {
  ZEVRA_INIT_ONCE();
  InitModuleProgrammePersonBase();
  InitModuleRandom();
  InitModuleLocalization();
  using M = TNewsEventSportTeamMember;
  RegisterType<M>()
      .Field(u"teamGUID", &M::teamGUID)
      .Method(u"Init", &M::Init)
      .Method(u"AssignTeam", &M::AssignTeam);
  using T = TNewsEventSportTeam;
  RegisterType<T>()
      .Field(u"city", &T::city)
      .Field(u"name", &T::name)
      .Field(u"nameInitials", &T::nameInitials)
      .Field(u"clubName", &T::clubName)
      .Field(u"clubNameSuffix", &T::clubNameSuffix)
      .Field(u"clubNameInitials", &T::clubNameInitials)
      .Field(u"clubNameSuffixInitials", &T::clubNameSuffixInitials)
      .Field(u"clubNameSingular", &T::clubNameSingular)
      .Field(u"members", &T::members)
      .Field(u"trainer", &T::trainer)
      .Field(u"statsPower", &T::statsPower)
      .Field(u"statsAttractivity", &T::statsAttractivity)
      .Field(u"statsSkill", &T::statsSkill)
      .Field(u"statsAttractivityBase", &T::statsAttractivityBase)
      .Field(u"statsPowerBase", &T::statsPowerBase)
      .Field(u"statsSkillBase", &T::statsSkillBase)
      .Field(u"currentRank", &T::currentRank)
      .Field(u"leagueGUID", &T::leagueGUID)
      .Field(u"sportGUID", &T::sportGUID)
      .Method(u"SetTrainer", &T::SetTrainer)
      .Method(u"GetTrainer", &T::GetTrainer)
      .Method(u"AddMember", &T::AddMember)
      .Method(u"GetMemberAtIndex", &T::GetMemberAtIndex)
      .Method(u"GetCity", &T::GetCity)
      .Method(u"GetTeamName", &T::GetTeamName)
      .Method(u"GetTeamNameShort", &T::GetTeamNameShort)
      .Method(u"GetTeamInitials", &T::GetTeamInitials)
      .Method(u"RandomizeBasicStats", &T::RandomizeBasicStats)
      .Method(u"UpdateStats", &T::UpdateStats)
      .Function(u"GetDistributionCurveValue", &T::GetDistributionCurveValue)
      .Method(u"GetAttractivity", &T::GetAttractivity)
      .Method(u"GetPower", &T::GetPower)
      .Method(u"GetSkill", &T::GetSkill)
      .Method(u"AssignLeague", &T::AssignLeague)
      .Method(u"AssignSport", &T::AssignSport)
      .Method(u"GetLeague", &T::GetLeague)
      // The text comes back as the result: reflection has no by-reference arguments.
      .Method(u"FillPlaceholders", [](T& team, String text, String index) {
        team.FillPlaceholders(text, index);
        return text;
      });
}
