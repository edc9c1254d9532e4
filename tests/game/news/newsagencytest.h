// The fixture of the news agency tests: the news fixture with the agency's module initialised, four
// players with programme collections (no subscriptions), an English text table the tests extend,
// and helpers for the world clock, news events, films, a soccer sport and what the players
// received.
#pragma once

#include <memory>
#include <vector>

#include "Qelt/core/localization.h"
#include "game/base/player.h"
#include "game/content/newstest.h"
#include "game/content/programmedata.h"
#include "game/content/programmelicencecollection.h"
#include "game/news/newsagency.h"
#include "game/news/newseventsportcollection.h"
#include "game/news/newseventsportleague.h"
#include "game/news/newseventsportmatch.h"
#include "game/programming/playerprogrammecollection.h"

// A match with fixed report texts.
class ReportMatch : public TNewsEventSportMatch {
 public:
  String GetReport() override { return u"Full report"; }
  String GetReportShort(StringView) override { return u"Home 2:1 Away"; }
};

class NewsAgencyTest : public NewsTest {
 protected:
  NewsAgencyTest() {
    InitModuleNewsAgency();
    for (int32_t id = 1; id <= 4; ++id) {
      auto player = std::make_shared<TPlayer>();
      player->playerID = id;
      player->channelname = u"Channel " + IntToText(id);
      GetPlayerCollection().Set(id, player);
      std::make_shared<TPlayerProgrammeCollection>()->Create(id);
    }
    english->languageCode = u"en";
    TLocalization::AddLanguage(english);
    TLocalization::SetCurrentLanguage(u"en");
  }

  // Adds "KEY = text" lines to the text table.
  void Texts(StringView lines) { english->Parse(String(lines)); }

  static void SetTime(int32_t day, int32_t hour, int32_t minute) {
    GetWorldTime().SetTimeGone(GetWorldTime().MakeTime(1985, day, hour, minute, 0));
  }
  static void AdvanceSeconds(double seconds) { GetWorldTime().AddTimeGone(0, 0, 0, 0, seconds); }

  static void Subscribe(int32_t playerID, int32_t genre, int32_t level) {
    GetPlayerBase(playerID)->newsabonnements[genre] = level;
  }

  // A news built in code (not added to the collection), with the flags set.
  static NewsEventPtr MakeEvent(StringView guid, int32_t genre, int32_t newsFlags = 0) {
    auto event = std::make_shared<TNewsEvent>();
    event->Init(guid, LocalizedText(guid), LocalizedText(u"text"), genre, 0.5f, nullptr,
                ZVRNewsType::InitialNews);
    event->flags = newsFlags;
    return event;
  }

  // The news the player's programme collection holds.
  static std::vector<NewsPtr> Received(int32_t playerID) {
    return GetPlayerProgrammeCollection(playerID)->news;
  }

  // The number of news waiting in the player's delayed list.
  static int32_t Waiting(int32_t playerID) {
    const auto& lists = GetNewsAgency().delayedLists;
    if (playerID > static_cast<int32_t>(lists.size()) || !lists[playerID - 1]) return 0;
    return lists[playerID - 1]->Count();
  }

  // An unowned single film released at the time, in the licence collection.
  static ProgrammeDataPtr AddFilm(StringView title, double releaseTime) {
    auto data = std::make_shared<TProgrammeData>();
    data->title = LocalizedText(title);
    data->releaseTime = static_cast<int64_t>(releaseTime);
    auto licence = std::make_shared<TProgrammeLicence>();
    licence->licenceType = ZVRProgrammeLicenceType::SINGLE;
    licence->SetData(data);
    licence->owner = TOwnedGameObject::OWNER_NOBODY;
    GetProgrammeLicenceCollection().AddAutomatic(licence, true);
    return data;
  }

  // A soccer sport of plain leagues "L1", "L2", ... in the sports collection.
  static std::shared_ptr<TNewsEventSport> AddSoccer(int32_t leagues) {
    auto sport = std::make_shared<TNewsEventSport>();
    sport->name = u"SOCCER";
    for (int32_t index = 0; index < leagues; ++index) {
      auto league = std::make_shared<TNewsEventSportLeague>();
      league->_leaguesIndex = index;
      league->nameShort = u"L" + IntToText(index + 1);
      league->sportGUID = sport->GetGUID();
      sport->leagues.push_back(league);
    }
    GetNewsEventSportCollection().Add(sport);
    return sport;
  }

  std::shared_ptr<TLocalizationLanguage> english = std::make_shared<TLocalizationLanguage>();
};
