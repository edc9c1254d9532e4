// The one collection of production concepts, keyed by GUID, and the filter with which the
// players' programme collections select their concepts.
//
//   GetProductionConceptCollection().Add(plan);
//   GetProductionConceptCollection().GetProductionConceptsByScript(script);   // that very script
//   auto filter = std::make_shared<TProductionConceptFilter>();
//   filter->forbiddenOwners = {2};
//   filter->DoesFilter(plan);                                              // 0 for player 2's
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/content/productionconcept.h"

class TProductionConceptCollection : public TGameObjectCollection {
  ZEVRA_TYPE(TProductionConceptCollection, TGameObjectCollection)

  // The one collection (InstanceSlot<TProductionConceptCollection>), made on first call.
  static std::shared_ptr<TProductionConceptCollection> GetInstance();

  // The base's draw narrowed to concepts: null for anything else.
  std::shared_ptr<TGameObject> GetRandom() const override;
  ProductionConceptPtr GetRandomProductionConcept() const;
  // A uniform draw among the concepts whose script is an episode; null when none is.
  virtual ProductionConceptPtr GetRandomEpisode() const;
  // The concepts of that very script, in the collection's order.
  virtual std::vector<ProductionConceptPtr> GetProductionConceptsByScript(const ScriptPtr& script) const;
  // The concepts of each script in turn; null scripts are skipped.
  virtual std::vector<ProductionConceptPtr> GetProductionConceptsByScripts(
      const std::vector<ScriptPtr>& scripts) const;

 private:
  std::vector<ProductionConceptPtr> Concepts() const;
};

TProductionConceptCollection& GetProductionConceptCollection();

class TProductionConceptFilter : public TObject {
  ZEVRA_TYPE(TProductionConceptFilter, TObject)

  // Empty: any owner.
  std::vector<int32_t> requiredOwners;
  std::vector<int32_t> forbiddenOwners;
  // Empty: any script.
  String scriptGUID;

  // 1 when the concept passes every set condition; 0 for null.
  virtual int32_t DoesFilter(const ProductionConceptPtr& candidate) const;
};

void InitModuleProductionConceptCollection();
