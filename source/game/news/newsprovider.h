// News providers: sources of news events besides the database's templates. The news agency
// (newsagency.h) updates every registered provider on each of its steps, announces the events the
// provider produced since the last step once they have happened, and empties the provider's list.
//
//   auto weather = std::make_shared<TNewsAgencyNewsProvider_Weather>();
//   GetNewsAgency().AddNewsProvider(weather);
//   weather->Update();                       // a forecast when its time has come
//   weather->GetNewNewsEvents();             // what the agency collects
//
// The weather provider writes a six-hour forecast every 270 to 300 minutes (at minute 10 to 40 of
// an hour) from the world's upcoming weather. The sport provider turns every league match and
// playoff match of the simulated sports into a sport news: it listens to "SportLeague.RunMatch" and
// "Sport.Playoffs.RunMatch" from its construction on, and the one current instance (GetInstance)
// collects the news. Leagues below the third give news only in their playoffs; a first-league news
// needs a SPORT subscription above level 2, a second-league news above level 1.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Qelt/core/eventmanager.h"
#include "game/content/newsevent.h"

class TNewsEventSportMatch;
class TNewsEventSportLeague;
class TNewsEventSportSeason;
class TNewsEventSport;

class TNewsAgencyNewsProvider : public TObject {
  ZEVRA_TYPE(TNewsAgencyNewsProvider, TObject)

  // Produced since the last collection, in order of production.
  std::vector<NewsEventPtr> newNewsEvents;

  // Empties the produced events.
  virtual void Initialize();
  virtual void Update() = 0;
  // Appends the event; a null one as well (the agency skips it).
  virtual void AddNewNewsEvent(const NewsEventPtr& newsEvent);
  virtual std::vector<NewsEventPtr> GetNewNewsEvents() const { return newNewsEvents; }
  // 1.
  virtual int32_t ClearNewNewsEvents();
};

using NewsProviderPtr = std::shared_ptr<TNewsAgencyNewsProvider>;

class TNewsAgencyNewsProvider_Weather : public TNewsAgencyNewsProvider {
  ZEVRA_TYPE(TNewsAgencyNewsProvider_Weather, TNewsAgencyNewsProvider)

  // World time of the next forecast; 0 at first, so the first update writes one.
  double weatherUpdateTime = 0;
  // Minutes between two forecasts.
  std::array<int32_t, 2> weatherUpdateTimeInterval{270, 300};
  // Kept for saved games; nothing reads it.
  int32_t weatherType = 0;

  // The base's, then the clock and interval back to their start values.
  void Initialize() override;
  // A forecast once weatherUpdateTime has passed; the next one 270 to 300 minutes on, moved to
  // minute 10 to 40 when it would fall after minute 40.
  void Update() override;
  // The forecast of the next six hours as a new one-time news event (CURRENTAFFAIRS, sent to every
  // player at once).
  virtual NewsEventPtr GetWeatherNewsEvent();
};

class TNewsAgencyNewsProvider_Sport : public TNewsAgencyNewsProvider {
  ZEVRA_TYPE(TNewsAgencyNewsProvider_Sport, TNewsAgencyNewsProvider)

  // Registers the match listeners, dropping those of an earlier provider.
  TNewsAgencyNewsProvider_Sport();

  // The current provider, made on first use.
  static std::shared_ptr<TNewsAgencyNewsProvider_Sport> GetInstance();
  // Makes this provider the current one (after a load the agency may hold another object).
  void Update() override;
  // "Sport.Playoffs.RunMatch": the sender is the sport, the league its league at "leagueIndex".
  static int onRunPlayoffMatch(TEventBase& event);
  // "SportLeague.RunMatch": the sender is the league.
  static int onRunMatch(TEventBase& event);
  // 1 when a news was made (and handed to the current provider), else 0; missing parts give 0.
  static int32_t CreateEventFromMatch(const std::shared_ptr<TNewsEventSportMatch>& match,
                                      const std::shared_ptr<TNewsEventSportLeague>& league,
                                      const std::shared_ptr<TNewsEventSportSeason>& season,
                                      const std::shared_ptr<TNewsEventSport>& sport);
};

// Console traces of the sports, for a developer following a season. Nothing registers them:
// register the ones wanted as listener functions of their events,
//
//   EventManager().registerListenerFunction(u"SportLeague.FinishSeason", &TraceSportFinishSeason);
//
// Each writes its lines to the console and returns 1 (0, writing nothing, when the sender is not a
// sport or a league). <when> is the event's "time" as "d.m.y h:i" of the world clock, <league> the
// league's name after its sport's:
//
//   "Sport.StartPlayoffs"           "SOCCER: playoffs started, <when>"
//   "Sport.FinishPlayoffs"          "SOCCER: playoffs finished, <when>"
//   "SportLeague.StartSeasonPart"   "SOCCER 1. Liga: season part 2 started, <when>"
//   "SportLeague.FinishSeason"      "SOCCER 1. Liga: season finished, <when>", then the leaderboard
//                                   over all matches, "  1. <team name>: <score>" per team
//   "SportLeague.FinishMatchGroup"  "SOCCER 1. Liga: 2 matches finished, <when>", then
//                                   "  <short report>" per match
int TraceSportStartPlayoffs(TEventBase& event);
int TraceSportFinishPlayoffs(TEventBase& event);
int TraceSportStartSeasonPart(TEventBase& event);
int TraceSportFinishSeason(TEventBase& event);
int TraceSportFinishMatchGroup(TEventBase& event);

void InitModuleNewsProvider();
