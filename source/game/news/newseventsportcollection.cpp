#include "game/news/newseventsportcollection.h"

#include <algorithm>

#include "Qelt/core/data.h"
#include "Qelt/core/eventmanager.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"

String TNewsEventSport::GenerateGUID() const { return u"NewsEventSport-" + IntToText(id); }

TNewsEventSport& TNewsEventSport::AddLeague(const SportLeaguePtr& league) {
  if (!league) return *this;
  leagues.push_back(league);
  league->sportGUID = GetGUID();
  league->_leaguesIndex = static_cast<int32_t>(leagues.size()) - 1;
  GetNewsEventSportCollection().AddLeague(league);
  auto data = std::make_shared<TData>();
  data->Add(u"league", Value(league));
  TEventSimple::Create(u"Sport.AddLeague", data, Value(weak_from_this().lock()))->Trigger();
  return *this;
}

int32_t TNewsEventSport::ContainsLeague(const SportLeaguePtr& league) const {
  return league && std::find(leagues.begin(), leagues.end(), league) != leagues.end() ? 1 : 0;
}

SportLeaguePtr TNewsEventSport::GetLeagueAtIndex(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(leagues.size())) return nullptr;
  return leagues[static_cast<std::size_t>(index)];
}

SportLeaguePtr TNewsEventSport::GetLeagueByGUID(StringView guid) const {
  for (const SportLeaguePtr& league : leagues) {
    if (league && league->GetGUID() == guid) return league;
  }
  return nullptr;
}

TNewsEventSportCollection& TNewsEventSportCollection::Initialize() {
  TGameObjectCollection::Initialize();
  leagues->Clear();
  matches->Clear();
  return *this;
}

std::shared_ptr<TGameObject> TNewsEventSportCollection::GetByGUID(StringView guid) const {
  return GetSport(guid);
}

SportPtr TNewsEventSportCollection::GetSport(StringView guid) const {
  return std::dynamic_pointer_cast<TNewsEventSport>(TGameObjectCollection::GetByGUID(guid));
}

std::shared_ptr<TNewsEventSportCollection> TNewsEventSportCollection::GetInstance() {
  return InstanceSlot<TNewsEventSportCollection>::Get();
}

void TNewsEventSportCollection::AddLeague(const SportLeaguePtr& league) {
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

TNewsEventSportCollection& GetNewsEventSportCollection() { return *TNewsEventSportCollection::GetInstance(); }

void InitModuleNewsEventSportCollection() {
  ZEVRA_INIT_ONCE();
  InitModuleContainers();
  InitModuleGameObject();
  InitModuleData();
  InitModuleEventManager();
  InitModuleNewsEventSportLeague();
  using S = TNewsEventSport;
  RegisterType<S>()
      .Field(u"leagues", &S::leagues)
      .Field(u"name", &S::name)
      .Method(u"GenerateGUID", &S::GenerateGUID)
      .Method(u"AddLeague", &S::AddLeague)
      .Method(u"ContainsLeague", &S::ContainsLeague)
      .Method(u"GetLeagueAtIndex", &S::GetLeagueAtIndex)
      .Method(u"GetLeagueByGUID", &S::GetLeagueByGUID);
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
      .Method(u"GetMatchByGUID", &C::GetMatchByGUID);
}
