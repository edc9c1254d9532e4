/*
 * Keeps entities in a map keyed by GUID and walks them through a copied list. The count is worked
 * out on demand and cached; Add, Remove and Initialize set it back to -1, so the next GetCount
 * walks the map again. Code that changes the map directly has to reset it too. An enumeration
 * starts with ObjectEnumerator, after which HasNext and NextObject share one position, so two
 * loops over the same collection cannot be nested.
 */
#include "Qelt/gfx/entitycollection.h"

#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"

TEntityCollection& TEntityCollection::Initialize() {
  entries->Clear();
  entriesCount = -1;
  return *this;
}

std::shared_ptr<TEntity> TEntityCollection::GetByGUID(StringView guid) const {
  return entries->ValueForKey(Value(guid)).As<TEntity>();
}

int TEntityCollection::GetCount() {
  if (entriesCount >= 0) return entriesCount;
  int count = 0;
  for (const auto& [guid, entity] : *entries) {
    // Values that do not cast to TEntity are left out, so the count can be lower than the number
    // of map entries.
    if (entity.As<TEntity>()) ++count;
  }
  entriesCount = count;
  return count;
}

int TEntityCollection::Add(const std::shared_ptr<TEntity>& entity) {
  if (!entity) return 0;
  entries->Insert(Value(entity->GetGUID()), entity);
  entriesCount = -1;
  return 1;
}

int TEntityCollection::Remove(const std::shared_ptr<TEntity>& entity) {
  if (!entity) return 0;
  const String guid = entity->GetGUID();
  if (guid.empty() || !entries->Remove(Value(guid))) return 0;
  entriesCount = -1;
  return 1;
}

TEntityCollection& TEntityCollection::ObjectEnumerator() {
  enumerated_.clear();
  // Copying the values lets a loop's body add or remove entities without disturbing the walk.
  for (const auto& [guid, entity] : *entries) enumerated_.push_back(entity);
  enumeratorPosition_ = 0;
  return *this;
}

int TEntityCollection::HasNext() const { return enumeratorPosition_ < enumerated_.size() ? 1 : 0; }

ObjectPtr TEntityCollection::NextObject() {
  if (!HasNext()) return nullptr;
  return enumerated_[enumeratorPosition_++].Object();
}

void InitModuleEntityCollection() {
  ZEVRA_INIT_ONCE();
  InitModuleEntity();
  InitModuleContainers();
  RegisterType<TEntityCollection>()
      .Field(u"entries", &TEntityCollection::entries)
      .Field(u"entriesCount", &TEntityCollection::entriesCount)
      .Method(u"Initialize", &TEntityCollection::Initialize)
      .Method(u"GetByGUID", &TEntityCollection::GetByGUID)
      .Method(u"GetCount", &TEntityCollection::GetCount)
      .Method(u"Add", &TEntityCollection::Add)
      .Method(u"Remove", &TEntityCollection::Remove)
      .Method(u"ObjectEnumerator", &TEntityCollection::ObjectEnumerator)
      .Method(u"HasNext", &TEntityCollection::HasNext)
      .Method(u"NextObject", &TEntityCollection::NextObject);
}
