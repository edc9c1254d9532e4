// The clubs of the simulated sports and their people. A team (TNewsEventSportTeam) carries its name
// parts, a trainer and players (member 0 the keeper, the last one the star), three strength values
// that programmes of its matches read, and the placeholders by which reports name it. Members are
// fictional programme persons with the GUID "sportsman-" + id.
//
//   auto team = std::make_shared<TNewsEventSportTeam>();
//   team->name = team->city = u"Berlin";
//   team->clubNameSuffix = u"Sharks";                  // "Berlin Sharks", also the short name
//   team->AddMember(std::make_shared<TNewsEventSportTeamMember>()->Init(u"Jan", u"Wolf", u"de", 1, 1));
//   String text = u"%TEAM1STAR% trifft";
//   team->FillPlaceholders(text, u"1");               // "Jan Wolf trifft"
//
// The strengths are cached until UpdateStats; the league steps and the position term come from the
// team's league in the sports collection (its position in its sport and its team count), so a team
// without league keeps its base values.
#pragma once

#include <memory>
#include <vector>

#include "game/content/programmepersonbase.h"

class TNewsEventSportLeague;

class TNewsEventSportTeamMember : public TProgrammePersonBase {
  ZEVRA_TYPE(TNewsEventSportTeamMember, TProgrammePersonBase)

  String teamGUID;

  // Names, country, gender and the fictional flag; the GUID becomes "sportsman-" + id.
  virtual TNewsEventSportTeamMember& Init(StringView first, StringView last, StringView country,
                                          int32_t genderValue, int32_t fictionalValue);
  virtual void AssignTeam(StringView guid) { teamGUID = guid; }
};

using SportTeamMemberPtr = std::shared_ptr<TNewsEventSportTeamMember>;

class TNewsEventSportTeam : public TObject {
  ZEVRA_TYPE(TNewsEventSportTeam, TObject)

  String city;
  String name;
  String nameInitials;
  // Club prefix ("Fussballverein") and suffix ("Sharks") with their initials.
  String clubName;
  String clubNameSuffix;
  String clubNameInitials;
  String clubNameSuffixInitials;
  // 1 when the club name is grammatically singular: chooses the singular text variants.
  int32_t clubNameSingular = 0;
  // Member 0 is the keeper, the last one the star.
  std::vector<SportTeamMemberPtr> members;
  SportTeamMemberPtr trainer;
  // Cached strengths; -1: computed on the next request.
  float statsPower = -1;
  float statsAttractivity = -1;
  float statsSkill = -1;
  float statsAttractivityBase = 0.5f;
  float statsPowerBase = 0.5f;
  float statsSkillBase = 0.4f;
  // Position in the current league season; 0 before the first group of matches.
  int32_t currentRank = 0;
  String leagueGUID;
  // Set only through AssignSport.
  String sportGUID;

  virtual void SetTrainer(const SportTeamMemberPtr& member) { trainer = member; }
  virtual SportTeamMemberPtr GetTrainer() const { return trainer; }
  virtual void AddMember(const SportTeamMemberPtr& member) { members.push_back(member); }
  // A negative index counts from the end (-1 the last); null outside.
  virtual SportTeamMemberPtr GetMemberAtIndex(int32_t index) const;
  virtual String GetCity() const { return city; }
  // Prefix, name and suffix, each only where the club has it (a prefix is always written, so a
  // club without prefix and suffix begins with a blank).
  virtual String GetTeamName() const;
  // With a suffix the full name, else the prefix initials and the name.
  virtual String GetTeamNameShort() const;
  virtual String GetTeamInitials() const;
  // New base values drawn for the position of the club's league (0 the top league): the caps are
  // 60, 56, 54 and 46 for levels 0 to 3, else 50.
  virtual void RandomizeBasicStats(int32_t level);
  // Clears the three cached values.
  virtual void UpdateStats();
  // tanh(2 (1 - value / reference)): 1 at the top, 0 at the reference, negative below.
  static float GetDistributionCurveValue(float value, float reference);
  virtual float GetAttractivity();
  virtual float GetPower();
  virtual float GetSkill();
  virtual void AssignLeague(StringView guid) { leagueGUID = guid; }
  virtual void AssignSport(StringView guid) { sportGUID = guid; }
  // The league of leagueGUID from the sports collection, else from the team's sport; null when
  // leagueGUID is empty or nothing is found.
  virtual std::shared_ptr<TNewsEventSportLeague> GetLeague() const;
  // Replaces the team's placeholders "%TEAM<index>...%" in the text. A missing member or trainer
  // replaces its placeholders by the empty text.
  virtual void FillPlaceholders(String& text, StringView index);
};

using SportTeamPtr = std::shared_ptr<TNewsEventSportTeam>;

// Replaces every occurrence of the placeholder in the text, computing the value only when it
// occurs: values may draw random numbers or ask for a score that a sport does not have.
template <class Fn>
void ReplacePlaceholderWhenPresent(String& text, StringView placeholder, Fn value) {
  if (text.find(placeholder) != String::npos) text = ReplaceAll(text, placeholder, value());
}

void InitModuleNewsEventSportTeam();
