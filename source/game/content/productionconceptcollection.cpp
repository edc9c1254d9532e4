/*
 * Finds production concepts by script, at random or among episodes, and tests single concepts
 * against owner and script conditions. The script and episode lookups take a fresh list of the
 * entries from Concepts and erase what does not match, so the collection itself is not changed by
 * them. The plain random draw uses the base class instead and narrows its result by a cast. The
 * filter works on its own, on the one concept it is given.
 */
#include "game/content/productionconceptcollection.h"

#include <algorithm>

#include "Qelt/core/random.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"

std::shared_ptr<TProductionConceptCollection> TProductionConceptCollection::GetInstance() {
  return InstanceSlot<TProductionConceptCollection>::Get();
}

TProductionConceptCollection& GetProductionConceptCollection() {
  return *TProductionConceptCollection::GetInstance();
}

// Entries that are not concepts fail the cast and are left out, so callers can use each pointer of
// the list without a null check.
std::vector<ProductionConceptPtr> TProductionConceptCollection::Concepts() const {
  std::vector<ProductionConceptPtr> candidates;
  for (const auto& entry : *entries) {
    if (auto candidate = std::dynamic_pointer_cast<TProductionConcept>(entry.second.Object())) {
      candidates.push_back(std::move(candidate));
    }
  }
  return candidates;
}

std::shared_ptr<TGameObject> TProductionConceptCollection::GetRandom() const {
  return GetRandomProductionConcept();
}

ProductionConceptPtr TProductionConceptCollection::GetRandomProductionConcept() const {
  return std::dynamic_pointer_cast<TProductionConcept>(TGameObjectCollection::GetRandom());
}

ProductionConceptPtr TProductionConceptCollection::GetRandomEpisode() const {
  std::vector<ProductionConceptPtr> episodes = Concepts();
  // A concept without a script is erased by the first test, which also keeps the second from
  // reaching through null.
  std::erase_if(episodes,
                [](const ProductionConceptPtr& c) { return !c->script || !c->script->isEpisode(); });
  if (episodes.empty()) return nullptr;
  if (episodes.size() == 1) return episodes.front();
  // The bounds are indices: with 3 episodes the draw asks for 0 .. 2.
  return episodes[static_cast<std::size_t>(RandRange(0, static_cast<int32_t>(episodes.size()) - 1))];
}

std::vector<ProductionConceptPtr> TProductionConceptCollection::GetProductionConceptsByScript(
    const ScriptPtr& script) const {
  std::vector<ProductionConceptPtr> found = Concepts();
  // Scripts are compared by pointer, not by GUID. A null script erases everything instead of
  // finding the concepts that have none.
  std::erase_if(found, [&](const ProductionConceptPtr& c) { return !script || c->script != script; });
  return found;
}

std::vector<ProductionConceptPtr> TProductionConceptCollection::GetProductionConceptsByScripts(
    const std::vector<ScriptPtr>& scripts) const {
  std::vector<ProductionConceptPtr> found;
  for (const ScriptPtr& script : scripts) {
    if (!script) continue;
    const auto candidates = GetProductionConceptsByScript(script);
    // A script listed twice adds its concepts twice.
    found.insert(found.end(), candidates.begin(), candidates.end());
  }
  return found;
}

int32_t TProductionConceptFilter::DoesFilter(const ProductionConceptPtr& candidate) const {
  if (!candidate) return 0;
  if (!scriptGUID.empty() && (!candidate->script || candidate->script->GetGUID() != scriptGUID)) return 0;
  const auto has = [](const std::vector<int32_t>& owners, int32_t owner) {
    return std::find(owners.begin(), owners.end(), owner) != owners.end();
  };
  if (!requiredOwners.empty() && !has(requiredOwners, candidate->owner)) return 0;
  // Checked after the required owners, so an owner in both lists is refused.
  if (has(forbiddenOwners, candidate->owner)) return 0;
  return 1;
}

void InitModuleProductionConceptCollection() {
  ZEVRA_INIT_ONCE();
  InitModuleRandom();
  InitModuleProductionConcept();
  using C = TProductionConceptCollection;
  RegisterType<C>()
      .Function(u"GetInstance", &C::GetInstance)
      .Method(u"GetRandom", &C::GetRandom)
      .Method(u"GetRandomProductionConcept", &C::GetRandomProductionConcept)
      .Method(u"GetRandomEpisode", &C::GetRandomEpisode)
      .Method(u"GetProductionConceptsByScript", &C::GetProductionConceptsByScript)
      .Method(u"GetProductionConceptsByScripts", &C::GetProductionConceptsByScripts);
  using F = TProductionConceptFilter;
  RegisterType<F>()
      .Field(u"requiredOwners", &F::requiredOwners)
      .Field(u"forbiddenOwners", &F::forbiddenOwners)
      .Field(u"scriptGUID", &F::scriptGUID)
      .Method(u"DoesFilter", &F::DoesFilter);
}
