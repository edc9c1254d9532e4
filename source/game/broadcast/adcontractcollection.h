// The one collection of advertising contract instances, in the order they were added. A contract
// is a broadcast material source of its own kind (made from a template), so the collection holds
// sources; the contract module's callers cast what they take out.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/broadcast/broadcastmaterialsource.h"

class TAdContractCollection : public TObject {
  ZEVRA_TYPE(TAdContractCollection, TObject)

  // The contracts in insertion order.
  std::vector<std::shared_ptr<TBroadcastMaterialSource>> list;

  static std::shared_ptr<TAdContractCollection> GetInstance();

  virtual void Initialize();
  // The first contract with that game-object id, or null.
  virtual std::shared_ptr<TBroadcastMaterialSource> Get(int32_t id) const;
  // The first contract whose GUID equals it exactly, or null.
  virtual std::shared_ptr<TBroadcastMaterialSource> GetByGUID(StringView guid) const;
  // Appends unless already held (or null): 1 when added.
  virtual int32_t Add(const std::shared_ptr<TBroadcastMaterialSource>& contract);
  // 1 when it was held.
  virtual int32_t Remove(const std::shared_ptr<TBroadcastMaterialSource>& contract);
};

TAdContractCollection& GetAdContractCollection();

void InitModuleAdContractCollection();
