// The small sport kinds that the sports tests and the sports benchmark play with: a league kind
// that fills its plan with the sports' round robin, starts on its calendar date (or, for tests of
// the base calendar, at the time itself) and shares each slot among matchesPerTimeSlot matches, and
// a match kind with the shared report lines and no sport name.
#pragma once

#include <memory>
#include <vector>

#include "Qelt/core/localization.h"
#include "Qelt/core/random.h"
#include "game/news/newseventsportcollection.h"
#include "support/language.h"

// The report lines of the sports' match kinds.
class TTestSportMatch : public TNewsEventSportMatch {
 public:
  String GetReport() override { return KindReport(); }
  String GetReportShort(StringView mode) override { return KindReportShort(mode); }
  String GetLiveReportShort(StringView mode, int64_t time) override {
    return KindLiveReportShort(mode, time);
  }
  String GetFinalScoreText() override { return KindFinalScoreText(); }
};

// A league kind with the sports' round robin of test matches.
class TTestSportLeague : public TNewsEventSportLeague {
 public:
  void Custom_CreateUpcomingMatches() override {
    TNewsEventSport::CreateMatchSets(currentSeason->GetMatchCount(-1), currentSeason->data->teams,
                                     currentSeason->data->matchPlan,
                                     [] { return std::make_shared<TTestSportMatch>(); });
  }
  int64_t GetSeasonStartTime(int64_t time) override { return startOnDate ? SeasonStartDate(time) : time; }
  void AssignMatchTimes(const SportSeasonPtr& season, int64_t time, int32_t onePerSlot) override {
    AssignMatchTimesBySlotGroups(season, time, onePerSlot);
  }

  bool startOnDate = true;
};

// A club named "<prefix> <city>" with initials, a trainer and three players.
inline SportTeamPtr MakeSportTeam(StringView city, StringView prefix, StringView prefixInitials) {
  auto team = std::make_shared<TNewsEventSportTeam>();
  team->city = team->name = city;
  team->nameInitials = city.substr(0, 1);
  team->clubName = prefix;
  team->clubNameInitials = prefixInitials;
  auto person = [&](StringView first, StringView last) {
    auto member = std::make_shared<TNewsEventSportTeamMember>();
    member->Init(first, String(last) + u" " + String(city), u"de", 1, 1);
    return member;
  };
  team->SetTrainer(person(u"Tom", u"Trainer"));
  for (const char16_t* last : {u"Keeper", u"Mitte", u"Star"}) team->AddMember(person(u"Max", last));
  return team;
}

inline std::vector<SportTeamPtr> MakeSportTeams(int count) {
  static const char16_t* const kCities[] = {u"Berlin", u"Hamburg", u"Koeln", u"Muenchen", u"Essen", u"Bonn",
                                            u"Kiel",   u"Jena",    u"Ulm",   u"Trier",    u"Mainz", u"Hof"};
  std::vector<SportTeamPtr> teams;
  for (int i = 0; i < count; ++i) {
    String city = kCities[i % 12];
    if (i >= 12) city += IntToText(i / 12 + 1);
    teams.push_back(MakeSportTeam(city, u"Sportverein", u"SV"));
  }
  return teams;
}

// A sport in the collection with the league at the given position (leagues above it are empty
// test leagues).
inline SportPtr AddSportWithLeague(const SportLeaguePtr& league, int position = 0) {
  auto sport = std::make_shared<TNewsEventSport>();
  GetNewsEventSportCollection().Add(sport);
  for (int i = 0; i < position; ++i) sport->AddLeague(std::make_shared<TTestSportLeague>());
  sport->AddLeague(league);
  return sport;
}

// A language "de" with the texts given as "KEY = text" lines, made the current one.
inline void UseSportTexts(StringView lines) { UseLanguageForTests(u"de", lines); }
