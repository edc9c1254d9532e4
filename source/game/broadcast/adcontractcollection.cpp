/*
 * Keeps advertising contracts in one ordered list and finds them by linear search. Add guards the
 * list against null and against the same object twice, and the lookups rely on this because they
 * dereference the entries they pass.
 */
#include "game/broadcast/adcontractcollection.h"

#include <algorithm>

#include "Qelt/platform/module.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"

std::shared_ptr<TAdContractCollection> TAdContractCollection::GetInstance() {
  return InstanceSlot<TAdContractCollection>::Get();
}

TAdContractCollection& GetAdContractCollection() { return *TAdContractCollection::GetInstance(); }

// Drops only the collection's own references; a contract held elsewhere lives on.
void TAdContractCollection::Initialize() { list.clear(); }

std::shared_ptr<TBroadcastMaterialSource> TAdContractCollection::Get(int32_t id) const {
  const auto it =
      std::find_if(list.begin(), list.end(), [id](const auto& contract) { return contract->id == id; });
  return it == list.end() ? nullptr : *it;
}

std::shared_ptr<TBroadcastMaterialSource> TAdContractCollection::GetByGUID(StringView guid) const {
  // Unlike the filter's forbidden GUIDs, the text is not lower-cased first.
  const auto it = std::find_if(list.begin(), list.end(),
                               [guid](const auto& contract) { return contract->GetGUID() == guid; });
  return it == list.end() ? nullptr : *it;
}

int32_t TAdContractCollection::Add(const std::shared_ptr<TBroadcastMaterialSource>& contract) {
  // Compares pointers, not ids. Two objects with the same id can both be held, and Get then
  // returns the earlier one.
  if (!contract || std::find(list.begin(), list.end(), contract) != list.end()) return 0;
  list.push_back(contract);
  return 1;
}

int32_t TAdContractCollection::Remove(const std::shared_ptr<TBroadcastMaterialSource>& contract) {
  const auto it = std::find(list.begin(), list.end(), contract);
  if (!contract || it == list.end()) return 0;
  // Erasing keeps the order of the remaining contracts.
  list.erase(it);
  return 1;
}

void InitModuleAdContractCollection() {
  ZEVRA_INIT_ONCE();
  InitModuleBroadcastMaterialSource();
  using C = TAdContractCollection;
  RegisterType<C>()
      .Field(u"list", &C::list)
      .Function(u"GetInstance", &C::GetInstance)
      .Method(u"Initialize", &C::Initialize)
      .Method(u"Get", &C::Get)
      .Method(u"GetByGUID", &C::GetByGUID)
      .Method(u"Add", &C::Add)
      .Method(u"Remove", &C::Remove);
}
