// Programmes bound to a simulated match. A sports programme keeps the GUIDs of its match and the
// match's league and, with dynamicTexts set, makes its title and description from the match's
// state: before kick-off "<league short name>: <match name>", during the match the live score,
// afterwards the final score ("<playoffs short text>: ..." for a match between two leagues, whose
// league GUID then ends empty). UpdateLive drops the made texts, so the title follows the game
// clock. Its quality follows the clubs that play (attractivity, power, skill), the TV outcome gains
// from a close result, and its topicality falls in the days after the match.
//
//   auto programme = std::make_shared<TSportsProgrammeData>();
//   programme->title = std::make_shared<TLocalizedString>();
//   programme->title->Set(u"-");            // any title: an empty one stays empty
//   programme->AssignSportMatch(match);
//   programme->leagueGUID = league->GetGUID();
//   programme->dynamicTexts = 1;
//   programme->GetTitle();                  // "1. L: FV Berlin - K Kiel" before kick-off
//
// Placeholders (texts of titles and descriptions, after the programme's own):
//   league: %SEASONYEARSTART% %LEAGUENAME% %LEAGUENAMESHORT% %MATCHCOUNT% %MATCHTIMES%
//   sport:  %SPORTNAME%
//   match:  %MATCHNAMESHORT% %MATCHREPORT% %MATCHREPORTSHORT% %MATCHLIVEREPORTSHORT%
//   sides:  %TEAM<n>RANK% and the clubs' own (%TEAM<n>NAME% ...)
// A GUID that finds nothing leaves its placeholders in the text and the quality values at the
// programme's own ones.
//
// A header programme (TSportsHeaderProgrammeData) stands for a group of match programmes and adds
// a hint to its description: one while it is live, another once it was aired.
#pragma once

#include <memory>

#include "game/content/programmedata.h"
#include "game/news/newseventsport.h"

class TSportsProgrammeData : public TProgrammeData {
  ZEVRA_TYPE(TSportsProgrammeData, TProgrammeData)

  String matchGUID;
  // Empty for a playoff match.
  String leagueGUID;
  // 1: title and description are made from the match.
  int32_t dynamicTexts = 0;
  // The match's end and kick-off, cached on first use; -1 while not known.
  int64_t matchEndTime = -1;
  int64_t matchTime = -1;

  // "broadcastmaterialsource-sportsprogrammedata-" + id.
  String GenerateGUID() const override;
  String GetTitle() override;
  String GetDescription() override;
  // After the match has finished the base value falls day by day: 80 % a day after, 50 % from the
  // fourth day on.
  float GetMaxTopicality() override;
  String _ReplacePlaceholdersInString(StringView text) override;
  // The base's, then the made title and description are dropped.
  void UpdateLive() override;
  float GetOutcome() const override { return outcome; }
  float GetOutcomeTV() const override;
  float GetSpeed() const override;
  float GetReview() const override;
  // All three the release time.
  int64_t GetReleaseTime() const override { return releaseTime; }
  int64_t GetCinemaReleaseTime() const override { return releaseTime; }
  int64_t GetProductionStartTime() const override { return releaseTime; }

  static String _replaceSportInformation(StringView text, const SportPtr& sport, StringView language);
  static String _replaceLeagueInformation(StringView text, const SportLeaguePtr& league, StringView language);
  static String _replaceMatchInformation(StringView text, const SportMatchPtr& match, StringView language);
  static String _replaceTeamInformation(StringView text, const SportTeamPtr& team, int32_t index,
                                        StringView language);
  virtual void AssignSportMatch(const SportMatchPtr& match);
  int64_t GetMatchEndTime() override;
  virtual int64_t GetMatchTime();
  // 1 once the end time is known and not later than now.
  int32_t IsMatchFinished() override;

 protected:
  // The description as a sports programme writes it (the header's starts from it).
  String SportsDescription();
  // The processed description, made first when missing; "" without a description.
  String ProcessedDescription();

 private:
  SportMatchPtr Match() const;
  // The average of the value over the match's sides (1 without sides, an empty side counting 0);
  // false without a match.
  template <class Get>
  bool AverageOverSides(Get get, float& average) const;
};

class TSportsHeaderProgrammeData : public TSportsProgrammeData {
  ZEVRA_TYPE(TSportsHeaderProgrammeData, TSportsProgrammeData)

  // Added to the description while live, and once aired; null for none.
  std::shared_ptr<TLocalizedString> descriptionAirTimeHint;
  std::shared_ptr<TLocalizedString> descriptionAiredHint;

  // "broadcastmaterialsource-sportsheaderprogrammedata-" + id.
  String GenerateGUID() const override;
  String GetDescription() override;
};

void InitModuleSportsProgrammeData();
