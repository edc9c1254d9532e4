/*
 * Gives game objects their GUIDs and keeps them in a map from GUID to object. An object takes its
 * id on construction and, unless one was set before, its GUID when first asked for it, which Add
 * does in order to file it. Lookups read the map directly, while GetCount answers from a cached
 * count that Add, the removals and Initialize mark as outdated. A walk runs on its own copy of the
 * values: ObjectEnumerator has to come first, then HasNext and NextObject in turn.
 */
#include "game/base/gameobject.h"

#include "Qelt/core/random.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"

namespace {

// Shared by every game-object class; never reset, so ids stay unique for the whole run.
int32_t& GameObjectCounter() {
  static int32_t counter = 0;
  return counter;
}

}  // namespace

TGameObject::TGameObject() : id(++GameObjectCounter()) {}

String TGameObject::GenerateGUID() const { return u"gameobject-" + IntToText(id); }

void TGameObject::SetGUID(StringView value) { GUID = value.empty() ? GenerateGUID() : String(value); }

String TGameObject::GetGUID() {
  // The empty text makes SetGUID fall back to GenerateGUID, so overrides of both take effect. With
  // the base versions an object with id 7 gets "gameobject-7" and keeps it on later calls.
  if (GUID.empty()) SetGUID(u"");
  return GUID;
}

bool TOwnedGameObject::IsOwnedByPlayer(int32_t playerID) const {
  // Here -1 is a wildcard, although OWNER_NOBODY has the same value: an unowned object gives false
  // for it. With owner 2, the ids -1 and 2 give true and 3 gives false.
  return playerID == -1 ? owner > 0 : owner == playerID;
}

std::shared_ptr<TGameObjectEnumerator> TGameObjectEnumerator::Create(const TMap& map) {
  auto enumerator = std::make_shared<TGameObjectEnumerator>();
  enumerator->values_.reserve(map.Count());
  for (const auto& [key, value] : map) enumerator->values_.push_back(value);
  return enumerator;
}

ObjectPtr TGameObjectEnumerator::NextObject() {
  if (!HasNext()) return nullptr;
  return values_[position_++].Object();
}

TGameObjectCollection& TGameObjectCollection::Initialize() {
  entries->Clear();
  // A walk already started is left alone and still yields the values it copied.
  entriesCount = -1;
  return *this;
}

std::shared_ptr<TGameObject> TGameObjectCollection::GetByGUID(StringView guid) const {
  return entries->ValueForKey(Value(guid)).As<TGameObject>();
}

std::shared_ptr<TGameObject> TGameObjectCollection::SearchByPartialGUID(StringView text) const {
  // An empty text is contained in every key and would match the first object. Trimming serves this
  // test only: the search itself keeps the blanks of the text.
  if (TrimText(text).empty()) return nullptr;
  const String wanted = ToLowerText(text);
  // Key order decides between several matches: with "award-12" and "award-10" filed, "award-1"
  // finds "award-10".
  for (const auto& [guid, value] : *entries) {
    auto object = value.As<TGameObject>();
    if (object && ToLowerText(guid.Text()).find(wanted) != String::npos) return object;
  }
  return nullptr;
}

std::shared_ptr<TGameObject> TGameObjectCollection::GetRandom() const {
  std::vector<std::shared_ptr<TGameObject>> objects;
  // Values of other types are left out before the draw, so they take no share of the index range.
  for (const auto& [guid, value] : *entries) {
    if (auto object = value.As<TGameObject>()) objects.push_back(std::move(object));
  }
  if (objects.empty()) return nullptr;
  if (objects.size() == 1) return objects.front();
  return objects[RandRange(0, static_cast<int32_t>(objects.size()) - 1)];
}

int32_t TGameObjectCollection::GetCount() {
  // A cached 0 is a valid count, which is why the marker for an outdated one is negative.
  if (entriesCount >= 0) return entriesCount;
  int32_t count = 0;
  for (const auto& [guid, value] : *entries) {
    if (value.As<TGameObject>()) ++count;
  }
  entriesCount = count;
  return count;
}

bool TGameObjectCollection::Add(const std::shared_ptr<TGameObject>& obj) {
  if (!obj) return false;
  // The key is the GUID as it is now; a later SetGUID does not move the entry.
  entries->Insert(Value(obj->GetGUID()), obj);
  // Insert may have replaced an entry, so the count is taken again instead of being raised by one.
  entriesCount = -1;
  return true;
}

bool TGameObjectCollection::Remove(const std::shared_ptr<TGameObject>& obj) {
  if (!obj) return false;
  // The entry is found by GUID alone, so a different object filed under the same GUID would be
  // removed. An object without a GUID is given one by this call.
  return RemoveByGuid(obj->GetGUID());
}

bool TGameObjectCollection::RemoveByGuid(StringView guid) {
  // A failed removal leaves the map as it was, so the cached count stays valid.
  if (guid.empty() || !entries->Remove(Value(guid))) return false;
  entriesCount = -1;
  return true;
}

TGameObjectCollection& TGameObjectCollection::ObjectEnumerator() {
  _entriesMapEnumerator = TGameObjectEnumerator::Create(*entries);
  return *this;
}

int TGameObjectCollection::HasNext() const {
  // Without a started walk this gives 0, so a loop on HasNext simply does not run.
  return _entriesMapEnumerator ? _entriesMapEnumerator->HasNext() : 0;
}

ObjectPtr TGameObjectCollection::NextObject() {
  return _entriesMapEnumerator ? _entriesMapEnumerator->NextObject() : nullptr;
}

void InitModuleGameObject() {
  ZEVRA_INIT_ONCE();
  // The modules this one builds on come first; the types below then follow in order from base to
  // derived.
  InitModuleContainers();
  InitModuleRandom();
  constexpr StringView kScript = u"_exposeToLua";
  RegisterType<TGameObject>()
      .Meta(u"_exposeToLua=\"selected\"")
      .Field(u"id", &TGameObject::id)
      .Field(u"GUID", &TGameObject::GUID)
      .Method(u"GenerateGUID", &TGameObject::GenerateGUID)
      .Method(u"SetGUID", &TGameObject::SetGUID)
      .Method(u"GetID", &TGameObject::GetID, kScript)
      .Method(u"GetGUID", &TGameObject::GetGUID, kScript)
      .Method(u"Remove", &TGameObject::Remove);
  RegisterType<TOwnedGameObject>()
      .Meta(u"_exposeToLua=\"selected\"")
      .Constant(u"OWNER_NOBODY", TOwnedGameObject::OWNER_NOBODY)
      .Constant(u"OWNER_VENDOR", TOwnedGameObject::OWNER_VENDOR)
      .Field(u"owner", &TOwnedGameObject::owner)
      .Method(u"SetOwner", &TOwnedGameObject::SetOwner, kScript)
      .Method(u"GetOwner", &TOwnedGameObject::GetOwner, kScript)
      .Method(u"IsOwner", &TOwnedGameObject::IsOwner)
      .Method(u"IsOwned", &TOwnedGameObject::IsOwned)
      .Method(u"IsOwnedByNobody", &TOwnedGameObject::IsOwnedByNobody)
      .Method(u"IsOwnedByVendor", &TOwnedGameObject::IsOwnedByVendor)
      .Method(u"IsOwnedByPlayer", &TOwnedGameObject::IsOwnedByPlayer);
  RegisterType<TNamedGameObject>().Meta(kScript).Method(u"GetTitle", &TNamedGameObject::GetTitle);
  RegisterType<TGameObjectEnumerator>()
      .Method(u"HasNext", &TGameObjectEnumerator::HasNext)
      .Method(u"NextObject", &TGameObjectEnumerator::NextObject);
  RegisterType<TGameObjectCollection>()
      .Field(u"entries", &TGameObjectCollection::entries)
      .Field(u"entriesCount", &TGameObjectCollection::entriesCount)
      .Field(u"_entriesMapEnumerator", &TGameObjectCollection::_entriesMapEnumerator, u"nosave")
      .Method(u"Initialize", &TGameObjectCollection::Initialize)
      .Method(u"GetByGUID", &TGameObjectCollection::GetByGUID)
      .Method(u"SearchByPartialGUID", &TGameObjectCollection::SearchByPartialGUID)
      .Method(u"GetRandom", &TGameObjectCollection::GetRandom)
      .Method(u"GetCount", &TGameObjectCollection::GetCount)
      .Method(u"Add", &TGameObjectCollection::Add)
      .Method(u"Remove", &TGameObjectCollection::Remove)
      .Method(u"RemoveByGuid", &TGameObjectCollection::RemoveByGuid)
      .Method(u"ObjectEnumerator", &TGameObjectCollection::ObjectEnumerator)
      .Method(u"HasNext", &TGameObjectCollection::HasNext)
      .Method(u"NextObject", &TGameObjectCollection::NextObject);
}
