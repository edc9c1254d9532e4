// Entities keyed by their GUID, with a cached count and a for-each enumeration in GUID order.
#pragma once

#include <memory>
#include <vector>

#include "Qelt/gfx/entity.h"
#include "Qelt/platform/containers.h"

class TEntityCollection : public TObject {
  ZEVRA_TYPE(TEntityCollection, TObject)

  // GUID -> entity.
  std::shared_ptr<TMap> entries = std::make_shared<TMap>();
  // -1: to be counted.
  int entriesCount = -1;

  virtual TEntityCollection& Initialize();
  virtual std::shared_ptr<TEntity> GetByGUID(StringView guid) const;
  virtual int GetCount();
  // Files the entity under its GUID, replacing one with the same GUID; returns 1.
  virtual int Add(const std::shared_ptr<TEntity>& entity);
  // 1 when an entry under the entity's GUID was removed.
  virtual int Remove(const std::shared_ptr<TEntity>& entity);
  // Starts an enumeration over a snapshot of the entries' values; returns the collection.
  virtual TEntityCollection& ObjectEnumerator();
  virtual int HasNext() const;
  virtual ObjectPtr NextObject();

 private:
  // The running enumeration (not persisted).
  std::vector<Value> enumerated_;
  std::size_t enumeratorPosition_ = 0;
};

void InitModuleEntityCollection();
