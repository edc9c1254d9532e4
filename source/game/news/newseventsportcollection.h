// Every simulated sport, with an index of every league and every match by GUID, so that teams,
// leagues, news and programmes find them from the GUIDs they keep. A sport (TNewsEventSport,
// newseventsport.h) owns its leagues in order, index 0 the top league; adding a league gives it the
// sport's GUID and its position and files it in the collection.
//
//   auto sport = std::make_shared<TNewsEventSport>();
//   GetNewsEventSportCollection().Add(sport);
//   sport->AddLeague(league);                   // "Sport.AddLeague" {"league"}, sender the sport
//   GetNewsEventSportCollection().GetLeagueByGUID(league->GetGUID());
//
// A driver runs the sports through four entry points, each visiting the sports in key order:
// InitializeAll and CreateAllLeagues once, then StartAll once, then UpdateAll on every step of the
// game clock. StartAll lets a league's "next season teams missing" through to the driver. Nothing
// in the game calls them: the news only adds the sports, so no season is played while the tool
// runs.
//
// The collection is one instance (InstanceSlot<TNewsEventSportCollection>), made on first use.
#pragma once

#include <memory>
#include <vector>

#include "Qelt/platform/containers.h"
#include "game/base/gameobject.h"
#include "game/news/newseventsport.h"

class TNewsEventSportCollection : public TGameObjectCollection {
  ZEVRA_TYPE(TNewsEventSportCollection, TGameObjectCollection)

  // League GUID -> league, match GUID -> match.
  std::shared_ptr<TMap> leagues = std::make_shared<TMap>();
  std::shared_ptr<TMap> matches = std::make_shared<TMap>();

  // Empties the sports and both indexes.
  TNewsEventSportCollection& Initialize() override;
  // The entries narrowed to sports: null for anything else.
  std::shared_ptr<TGameObject> GetByGUID(StringView guid) const override;
  SportPtr GetSport(StringView guid) const;
  static std::shared_ptr<TNewsEventSportCollection> GetInstance();
  // Files under the GUID, replacing an entry there; null adds nothing.
  virtual void AddLeague(const SportLeaguePtr& league);
  virtual SportLeaguePtr GetLeagueByGUID(StringView guid) const;
  virtual void AddMatch(const SportMatchPtr& match);
  virtual SportMatchPtr GetMatchByGUID(StringView guid) const;
  // Initialize, CreateDefaultLeagues, Update of every sport.
  virtual void InitializeAll();
  virtual void CreateAllLeagues();
  virtual void UpdateAll();
  // StartSeason of every sport from the time; -1 is now.
  virtual void StartAll(int64_t time);

 private:
  // The sports as they are when the walk begins.
  std::vector<SportPtr> Sports() const;
};

TNewsEventSportCollection& GetNewsEventSportCollection();

void InitModuleNewsEventSportCollection();
