/*
 * Files sports, leagues and matches under their GUIDs and passes bulk calls on to the sports. The
 * sports are the base collection's own entries, while leagues and matches sit in two separate maps
 * that the sports' side fills through AddLeague and AddMatch. InitializeAll, CreateAllLeagues,
 * StartAll and UpdateAll walk a copied list of the sports, and the season logic itself stays in
 * each sport.
 */
#include "game/news/newseventsportcollection.h"

#include <algorithm>

#include "Qelt/core/data.h"
#include "Qelt/core/eventmanager.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/worldtime.h"

TNewsEventSportCollection& TNewsEventSportCollection::Initialize() {
  TGameObjectCollection::Initialize();
  // The base call empties only the sports; without these two lines the old leagues and matches
  // would still be found by their GUIDs.
  leagues->Clear();
  matches->Clear();
  return *this;
}

std::shared_ptr<TGameObject> TNewsEventSportCollection::GetByGUID(StringView guid) const {
  return GetSport(guid);
}

SportPtr TNewsEventSportCollection::GetSport(StringView guid) const {
  // The qualified call is needed: GetByGUID is overridden to call GetSport, so an unqualified call
  // would recurse without end.
  return std::dynamic_pointer_cast<TNewsEventSport>(TGameObjectCollection::GetByGUID(guid));
}

std::shared_ptr<TNewsEventSportCollection> TNewsEventSportCollection::GetInstance() {
  return InstanceSlot<TNewsEventSportCollection>::Get();
}

void TNewsEventSportCollection::AddLeague(const SportLeaguePtr& league) {
  // The key is the GUID at this moment; a league whose GUID changes later stays under the old one.
  if (league) leagues->Insert(Value(league->GetGUID()), Value(league));
}

SportLeaguePtr TNewsEventSportCollection::GetLeagueByGUID(StringView guid) const {
  if (guid.empty()) return nullptr;
  return leagues->ValueForKey(Value(guid)).As<TNewsEventSportLeague>();
}

void TNewsEventSportCollection::AddMatch(const SportMatchPtr& match) {
  if (match) matches->Insert(Value(match->GetGUID()), Value(match));
}

SportMatchPtr TNewsEventSportCollection::GetMatchByGUID(StringView guid) const {
  if (guid.empty()) return nullptr;
  return matches->ValueForKey(Value(guid)).As<TNewsEventSportMatch>();
}

std::vector<SportPtr> TNewsEventSportCollection::Sports() const {
  std::vector<SportPtr> sports;
  for (const auto& [guid, value] : *entries) {
    // Copying the pointers keeps each sport alive during the walk and lets a step add or remove
    // entries without disturbing the loop.
    if (SportPtr sport = value.As<TNewsEventSport>()) sports.push_back(sport);
  }
  return sports;
}

void TNewsEventSportCollection::InitializeAll() {
  for (const SportPtr& sport : Sports()) sport->Initialize();
}

void TNewsEventSportCollection::CreateAllLeagues() {
  for (const SportPtr& sport : Sports()) sport->CreateDefaultLeagues();
}

void TNewsEventSportCollection::UpdateAll() {
  for (const SportPtr& sport : Sports()) sport->Update();
}

void TNewsEventSportCollection::StartAll(int64_t time) {
  // Resolved once before the loop, so that every sport starts from the same moment. An exception
  // from one sport ends the loop and leaves those after it unstarted.
  if (time == -1) time = TruncToLong(GetWorldTime().GetTimeGone());
  for (const SportPtr& sport : Sports()) sport->StartSeason(time);
}

TNewsEventSportCollection& GetNewsEventSportCollection() { return *TNewsEventSportCollection::GetInstance(); }

void InitModuleNewsEventSportCollection() {
  ZEVRA_INIT_ONCE();
  InitModuleContainers();
  InitModuleGameObject();
  InitModuleData();
  InitModuleEventManager();
  InitModuleNewsEventSport();
  using C = TNewsEventSportCollection;
  RegisterType<C>()
      .Field(u"leagues", &C::leagues)
      .Field(u"matches", &C::matches)
      .Method(u"Initialize", &C::Initialize)
      .Method(u"GetByGUID", &C::GetByGUID)
      .Function(u"GetInstance", &C::GetInstance)
      .Method(u"AddLeague", &C::AddLeague)
      .Method(u"GetLeagueByGUID", &C::GetLeagueByGUID)
      .Method(u"AddMatch", &C::AddMatch)
      .Method(u"GetMatchByGUID", &C::GetMatchByGUID)
      .Method(u"InitializeAll", &C::InitializeAll)
      .Method(u"CreateAllLeagues", &C::CreateAllLeagues)
      .Method(u"UpdateAll", &C::UpdateAll)
      .Method(u"StartAll", &C::StartAll);
}
