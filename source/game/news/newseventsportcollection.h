// Every simulated sport, with an index of every league and every match by GUID, so that teams,
// leagues, news and programmes find them from the GUIDs they keep. A sport (TNewsEventSport) owns
// its leagues in order, index 0 the top league; adding a league gives it the sport's GUID and its
// position and files it in the collection.
//
//   auto sport = std::make_shared<TNewsEventSport>();
//   GetNewsEventSportCollection().Add(sport);
//   sport->AddLeague(league);                   // "Sport.AddLeague" {"league"}, sender the sport
//   GetNewsEventSportCollection().GetLeagueByGUID(league->GetGUID());
//
// The collection is one instance (InstanceSlot<TNewsEventSportCollection>), made on first use.
#pragma once

#include <memory>
#include <vector>

#include "Qelt/platform/containers.h"
#include "game/base/gameobject.h"
#include "game/news/newseventsportleague.h"

class TNewsEventSport : public TGameObject {
  ZEVRA_TYPE(TNewsEventSport, TGameObject)

  // Index 0 is the top league; each league also knows its position (_leaguesIndex).
  std::vector<SportLeaguePtr> leagues;
  // The sport's key in text keys: "unknown" here, the kinds name themselves.
  String name = u"unknown";

  // "NewsEventSport-" + id.
  String GenerateGUID() const override;

  // Appends the league, gives it this sport's GUID and its position, files it in the collection
  // and triggers "Sport.AddLeague"; null adds nothing. Returns the sport.
  virtual TNewsEventSport& AddLeague(const SportLeaguePtr& league);
  virtual int32_t ContainsLeague(const SportLeaguePtr& league) const;
  // Null outside 0 to count - 1.
  virtual SportLeaguePtr GetLeagueAtIndex(int32_t index) const;
  virtual SportLeaguePtr GetLeagueByGUID(StringView guid) const;
};

using SportPtr = std::shared_ptr<TNewsEventSport>;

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
};

TNewsEventSportCollection& GetNewsEventSportCollection();

void InitModuleNewsEventSportCollection();
