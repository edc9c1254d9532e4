/*
 * Turns the registry's genre and flag maps into definition objects and answers how a genre affects
 * its audience. Initialize of a collection empties its arrays, then LoadFromRegistry builds each
 * definition through LoadFromMap and InitBasic and stores it at its referenceId. Lookups by id
 * return null where nothing was stored. A definition gets its popularity only on the first
 * request, from the shared popularity manager, under the GUID that InitBasic has set.
 */
#include "game/broadcast/genredefinition.h"

#include <algorithm>

#include "Qelt/core/logger.h"
#include "Qelt/core/random.h"
#include "Qelt/core/registry.h"
#include "Qelt/platform/exception.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/gameconstants.h"

namespace {

// The texts of a list value (the loaders write TLists of texts); empty for anything else.
std::vector<String> TextsOf(const Value& list) {
  std::vector<String> texts;
  if (const auto items = list.As<TList>()) {
    for (const Value& item : *items) texts.push_back(item.ToString());
  }
  return texts;
}

bool Contains(const std::vector<String>& texts, const String& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

std::shared_ptr<TAudience> UniformAudience(float value) {
  // Each call makes a new audience, so a caller may change the result without touching a
  // definition.
  auto audience = std::make_shared<TAudience>();
  audience->InitValue(value, value);
  return audience;
}

// The number stored as text under key in the map, or the default when there is no map or no
// non-empty text under the key.
float NumberAt(const std::shared_ptr<TMap>& map, const String& key, float defaultValue) {
  if (!map) return defaultValue;
  // A missing key must give an empty text here, which is what selects the default; a stored "0" is
  // a real value and wins over it.
  const String text = map->ValueForKey(Value(key)).ToString();
  return text.empty() ? defaultValue : TextToFloat(text);
}

// Takes the pointer by reference so that a map made here stays in the definition's field. Numbers
// are kept as text because NumberAt reads them back that way.
void StoreNumber(std::shared_ptr<TMap>& map, const String& key, float value) {
  if (!map) map = std::make_shared<TMap>();
  map->Insert(Value(key), Value(FloatToText(value)));
}

// The definition arrays are indexed by id and grow to hold it.
template <class D>
void SetAt(std::vector<std::shared_ptr<D>>& array, int32_t id, const std::shared_ptr<D>& definition,
           StringView function) {
  // Checked before the cast and the resize: a negative id would otherwise become a huge index, and
  // a stray large id would blow up the array.
  if (id < 0 || id >= MAX_GENRE_DEFINITION_ID) {
    TLogger::Log(function,
                 u"Definition id " + IntToText(id) + u" out of range 0 .. " +
                     IntToText(MAX_GENRE_DEFINITION_ID - 1) + u": ignored.",
                 LOG_ERROR);
    return;
  }
  const auto index = static_cast<std::size_t>(id);
  // Growing leaves null gaps: storing id 5 in an empty array makes 6 entries, with 0 to 4 null. A
  // second definition with the same id replaces the first.
  if (array.size() <= index) array.resize(index + 1);
  array[index] = definition;
}

template <class D>
std::shared_ptr<D> GetAt(const std::vector<std::shared_ptr<D>>& array, int32_t id) {
  // Ids without a slot give null, and so do gaps inside the array, so callers have to check the
  // result.
  if (id < 0 || static_cast<std::size_t>(id) >= array.size()) return nullptr;
  return array[id];
}

template <class D>
void ResetAll(std::vector<std::shared_ptr<D>>& array) {
  // Definitions may still be held elsewhere after the array is cleared. Resetting them first makes
  // those holders look up the popularity again instead of keeping the old object.
  for (const auto& definition : array) {
    if (definition) definition->Reset();
  }
  array.clear();
}

// A new definition of kind D from every map value of the registry map under entry, handed to
// store; raises when the entry is no map.
template <class D, class Store>
void LoadFromRegistry(StringView entry, Store store) {
  const auto map = GetRegistry()->Get(entry).As<TMap>();
  // The collections empty their arrays before they load, so after this error the definitions that
  // belong to the missing entry are gone, not kept from before.
  if (!map) Throw(u"Registry misses \"" + String(entry) + u"\".");
  for (const auto& entry : *map) {
    const auto values = entry.second.template As<TMap>();
    // Entries that are not maps are skipped silently; the rest still load.
    if (!values) continue;
    auto definition = std::make_shared<D>();
    // Has to run before store, because referenceId, which picks the slot, is filled from the map's
    // "id".
    definition->LoadFromMap(values);
    store(definition->referenceId, definition);
  }
}

}  // namespace

// ---- TGenreDefinitionBase ----

String TGenreDefinitionBase::GenerateGUID() const { return u"genredefinition-base-" + IntToText(id); }

// Only the cached pointer is dropped. The manager keeps its popularity, so the next GetPopularity
// can find the same one by GUID.
void TGenreDefinitionBase::Reset() { _popularity = nullptr; }

TGenreDefinitionBase& TGenreDefinitionBase::LoadFromMap(const std::shared_ptr<TMap>& map) {
  auto data = TData::Create();
  data->Init(map);
  // A map without "id" counts as id 0 and so competes for slot 0 of its collection.
  return InitBasic(data->GetInt(u"id", 0), data);
}

TGenreDefinitionBase& TGenreDefinitionBase::InitBasic(int32_t id, const std::shared_ptr<TData>& data) {
  // Null data is allowed: an empty set stands in, and every value below takes its default.
  const auto values = data ? data : TData::Create();
  // GetPopularity searches and creates by this GUID, so it has to be set before the first
  // popularity request.
  SetGUID(u"genredefinition-base-" + IntToText(id));
  referenceId = id;
  TimeMods.assign(24, 0.0f);
  for (int32_t hour = 0; hour < 24; ++hour) {
    // The data holds offsets from neutral, the array holds factors: "timeMod_20" of 0.2 becomes
    // 1.2 for hour 20, and a missing hour becomes 1.0.
    TimeMods[hour] = values->GetFloat(u"timeMod_" + IntToText(hour), 0) + 1.0f;
  }
  AudienceAttraction = std::make_shared<TAudience>();
  const auto men = AudienceAttraction->GetAudienceMale();
  const auto women = AudienceAttraction->GetAudienceFemale();
  // Target group indices start at 1 and the last one is included. GetAtIndex turns the index into
  // the group value that SetValue expects, and the group's name forms the keys, such as name +
  // "_men". Groups missing in the data get 0.5.
  for (int32_t index = 1; index <= ZVRTargetGroup::baseGroupCount; ++index) {
    const int32_t group = ZVRTargetGroup::GetAtIndex(index);
    const String name = ZVRTargetGroup::GetAsString(group);
    men->SetValue(group, values->GetFloat(name + u"_men", 0.5f));
    women->SetValue(group, values->GetFloat(name + u"_women", 0.5f));
  }
  return *this;
}

// Looks in three steps: the cached pointer, the manager, then a new random popularity. Registering
// the new one with the manager is what lets later lookups under this GUID find it, even after
// Reset.
std::shared_ptr<TPopularity> TGenreDefinitionBase::GetPopularity() {
  if (!_popularity) _popularity = GetPopularityManager().GetByGUID(GetGUID());
  if (!_popularity) {
    // The long-term value is drawn before the popularity, though Create takes them the other way
    // round. Swapping the draws would change the results of a given random sequence.
    const int32_t longTerm = RandRange(-25, 25);
    const int32_t popularity = RandRange(-10, 10);
    _popularity =
        TGenrePopularity::Create(GetGUID(), static_cast<float>(popularity), static_cast<float>(longTerm));
    GetPopularityManager().AddPopularity(_popularity);
  }
  return _popularity;
}

// ---- TMovieGenreDefinition ----

TGenreDefinitionBase& TMovieGenreDefinition::InitBasic(int32_t id, const std::shared_ptr<TData>& data) {
  // The base part goes first; it sets the GUID, referenceId, hour factors and attraction, and this
  // override adds the movie values.
  TGenreDefinitionBase::InitBasic(id, data);
  const auto values = data ? data : TData::Create();
  OutcomeMod = values->GetFloat(u"outcomeMod", 1.0f);
  ReviewMod = values->GetFloat(u"reviewMod", 1.0f);
  SpeedMod = values->GetFloat(u"speedMod", 1.0f);
  GoodFollower = TextsOf(values->Get(u"goodFollower"));
  BadFollower = TextsOf(values->Get(u"badFollower"));
  // Stays null when the data has no such map. The getters then answer their defaults, and the
  // first setter call makes the map.
  castAttributes = values->Get(u"castAttributes").As<TMap>();
  focusPointPriorities = values->Get(u"focusPointPriorities").As<TMap>();
  return *this;
}

std::shared_ptr<TAudience> TMovieGenreDefinition::GetAudienceFlowMod(
    const std::shared_ptr<TGenreDefinitionBase>& follower) {
  // 0.35 holds for a missing follower and for a genre in neither list.
  float value = 0.35f;
  if (follower) {
    // The follower lists hold ids as text, so the comparison is textual: "5" matches genre 5, "05"
    // does not.
    const String followerId = IntToText(follower->referenceId);
    // The order decides conflicts: the same genre gives 1.0 even if it is listed as a bad
    // follower, and a genre in both lists counts as good with 0.7.
    if (follower->referenceId == referenceId) {
      value = 1.0f;
    } else if (Contains(GoodFollower, followerId)) {
      value = 0.7f;
    } else if (Contains(BadFollower, followerId)) {
      value = 0.1f;
    }
  }
  return UniformAudience(value);
}

String TMovieGenreDefinition::GetGUIDBaseName() const { return u"movie-genre-definition"; }

void TMovieGenreDefinition::SetCastAttribute(int32_t jobID, int32_t attributeID, float value) {
  // The key joins both ids, so job 2 with attribute 5 is stored under "2_5". GetCastAttribute has
  // to build it the same way.
  StoreNumber(castAttributes, IntToText(jobID) + u"_" + IntToText(attributeID), value);
}

float TMovieGenreDefinition::GetCastAttribute(int32_t jobID, int32_t attributeID) const {
  // An unset attribute reads as 0, while an unset focus point priority reads as 1.
  return NumberAt(castAttributes, IntToText(jobID) + u"_" + IntToText(attributeID), 0.0f);
}

void TMovieGenreDefinition::SetFocusPointPriority(int32_t focusPoint, float value) {
  StoreNumber(focusPointPriorities, IntToText(focusPoint), value);
}

float TMovieGenreDefinition::GetFocusPointPriority(int32_t focusPoint) const {
  return NumberAt(focusPointPriorities, IntToText(focusPoint), 1.0f);
}

String TMovieFlagDefinition::GetGUIDBaseName() const { return u"movie-flag-definition"; }

// ---- TNewsGenreDefinition ----

std::shared_ptr<TAudience> TNewsGenreDefinition::GetAudienceFlowMod(
    const std::shared_ptr<TGenreDefinitionBase>&) {
  // News ignores the follower altogether; any genre, or none, gives the full 1.0.
  return UniformAudience(1.0f);
}

String TNewsGenreDefinition::GetGUIDBaseName() const { return u"news-genre-definition"; }

// ---- collections ----

std::shared_ptr<TMovieGenreDefinitionCollection> TMovieGenreDefinitionCollection::GetInstance() {
  return InstanceSlot<TMovieGenreDefinitionCollection>::Get();
}

TMovieGenreDefinitionCollection& GetMovieGenreDefinitionCollection() {
  return *TMovieGenreDefinitionCollection::GetInstance();
}

std::shared_ptr<TMovieGenreDefinition> GetMovieGenreDefinition(int32_t genreID) {
  return GetMovieGenreDefinitionCollection().Get(genreID);
}

void TMovieGenreDefinitionCollection::Initialize() {
  // Both arrays are emptied before anything loads, so ids absent from the new registry data do not
  // survive from an earlier run. Calling Initialize again therefore rebuilds everything.
  ResetAll(definitions);
  ResetAll(flagDefinitions);
  LoadFromRegistry<TMovieGenreDefinition>(
      u"genres", [this](int32_t id, const std::shared_ptr<TMovieGenreDefinition>& d) { Set(id, d); });
  LoadFromRegistry<TMovieFlagDefinition>(
      u"flags", [this](int32_t id, const std::shared_ptr<TMovieFlagDefinition>& d) { SetFlag(id, d); });
}

void TMovieGenreDefinitionCollection::Set(int32_t id,
                                          const std::shared_ptr<TMovieGenreDefinition>& definition) {
  SetAt(definitions, id, definition, u"TMovieGenreDefinitionCollection.Set()");
}

void TMovieGenreDefinitionCollection::SetFlag(int32_t id,
                                              const std::shared_ptr<TMovieFlagDefinition>& definition) {
  SetAt(flagDefinitions, id, definition, u"TMovieGenreDefinitionCollection.SetFlag()");
}

std::shared_ptr<TMovieGenreDefinition> TMovieGenreDefinitionCollection::Get(int32_t id) const {
  return GetAt(definitions, id);
}

std::shared_ptr<TMovieFlagDefinition> TMovieGenreDefinitionCollection::GetFlag(int32_t id) const {
  return GetAt(flagDefinitions, id);
}

std::shared_ptr<TNewsGenreDefinitionCollection> TNewsGenreDefinitionCollection::GetInstance() {
  return InstanceSlot<TNewsGenreDefinitionCollection>::Get();
}

TNewsGenreDefinitionCollection& GetNewsGenreDefinitionCollection() {
  return *TNewsGenreDefinitionCollection::GetInstance();
}

void TNewsGenreDefinitionCollection::Initialize() {
  ResetAll(definitions);
  LoadFromRegistry<TNewsGenreDefinition>(
      u"newsgenres", [this](int32_t id, const std::shared_ptr<TNewsGenreDefinition>& d) { Set(id, d); });
}

void TNewsGenreDefinitionCollection::Set(int32_t id,
                                         const std::shared_ptr<TNewsGenreDefinition>& definition) {
  SetAt(definitions, id, definition, u"TNewsGenreDefinitionCollection.Set()");
}

std::shared_ptr<TNewsGenreDefinition> TNewsGenreDefinitionCollection::Get(int32_t id) const {
  return GetAt(definitions, id);
}

void InitModuleGenreDefinition() {
  // Makes repeated calls harmless, which matters because several modules may ask for the same one.
  // The modules used here are set up before the types are registered.
  ZEVRA_INIT_ONCE();
  InitModuleGameObject();
  InitModuleGameConstants();
  InitModuleLogger();
  InitModuleRandom();
  InitModuleRegistry();
  InitModuleAudience();
  InitModulePopularity();
  using B = TGenreDefinitionBase;
  // _popularity is marked "nosave"; as long as it is null, GetPopularity fetches it again through
  // the GUID.
  RegisterType<B>()
      .Field(u"referenceId", &B::referenceId)
      .Field(u"AudienceAttraction", &B::AudienceAttraction)
      .Field(u"TimeMods", &B::TimeMods)
      .Field(u"_popularity", &B::_popularity, u"nosave")
      .Method(u"GenerateGUID", &B::GenerateGUID)
      .Method(u"Reset", &B::Reset)
      .Method(u"LoadFromMap", &B::LoadFromMap)
      .Method(u"InitBasic", &B::InitBasic)
      .Method(u"GetPopularity", &B::GetPopularity)
      .Method(u"GetAudienceFlowMod", &B::GetAudienceFlowMod);
  using M = TMovieGenreDefinition;
  RegisterType<M>()
      .Field(u"OutcomeMod", &M::OutcomeMod)
      .Field(u"ReviewMod", &M::ReviewMod)
      .Field(u"SpeedMod", &M::SpeedMod)
      .Field(u"GoodFollower", &M::GoodFollower)
      .Field(u"BadFollower", &M::BadFollower)
      .Field(u"castAttributes", &M::castAttributes)
      .Field(u"focusPointPriorities", &M::focusPointPriorities)
      .Method(u"InitBasic", &M::InitBasic)
      .Method(u"GetAudienceFlowMod", &M::GetAudienceFlowMod)
      .Method(u"GetGUIDBaseName", &M::GetGUIDBaseName)
      .Method(u"SetCastAttribute", &M::SetCastAttribute)
      .Method(u"GetCastAttribute", &M::GetCastAttribute)
      .Method(u"SetFocusPointPriority", &M::SetFocusPointPriority)
      .Method(u"GetFocusPointPriority", &M::GetFocusPointPriority);
  RegisterType<TMovieFlagDefinition>().Method(u"GetGUIDBaseName", &TMovieFlagDefinition::GetGUIDBaseName);
  using N = TNewsGenreDefinition;
  RegisterType<N>()
      .Method(u"GetAudienceFlowMod", &N::GetAudienceFlowMod)
      .Method(u"GetGUIDBaseName", &N::GetGUIDBaseName);
  using MC = TMovieGenreDefinitionCollection;
  RegisterType<MC>()
      .Field(u"definitions", &MC::definitions)
      .Field(u"flagDefinitions", &MC::flagDefinitions)
      .Function(u"GetInstance", &MC::GetInstance)
      .Method(u"Initialize", &MC::Initialize)
      .Method(u"Set", &MC::Set)
      .Method(u"SetFlag", &MC::SetFlag)
      .Method(u"Get", &MC::Get)
      .Method(u"GetFlag", &MC::GetFlag);
  using NC = TNewsGenreDefinitionCollection;
  RegisterType<NC>()
      .Field(u"definitions", &NC::definitions)
      .Function(u"GetInstance", &NC::GetInstance)
      .Method(u"Initialize", &NC::Initialize)
      .Method(u"Set", &NC::Set)
      .Method(u"Get", &NC::Get);
}
