// The one collection of script templates, keyed by exact GUID (the database ids), episodes
// included. Scripts are drawn from it through a filter on availability, episodes and keywords.
//
//   GetScriptTemplateCollection().Add(tmpl);
//   auto found = GetScriptTemplateCollection().GetScriptTemplate(u"tmpl-crime");
//   auto drawn = GetScriptTemplateCollection().GetRandomByFilter(1, 1, u"crime, city");
#pragma once

#include <memory>

#include "game/content/scripttemplate.h"

class TScriptTemplateCollection : public TGameObjectCollection {
  ZEVRA_TYPE(TScriptTemplateCollection, TGameObjectCollection)

  // The one collection (InstanceSlot<TScriptTemplateCollection>), made on first call.
  static std::shared_ptr<TScriptTemplateCollection> GetInstance();

  TScriptTemplateCollection& Initialize() override;
  // The base's answers narrowed to templates: null for anything else.
  std::shared_ptr<TGameObject> GetByGUID(StringView guid) const override;
  std::shared_ptr<TGameObject> SearchByPartialGUID(StringView text) const override;
  std::shared_ptr<TGameObject> GetRandom() const override;
  ScriptTemplatePtr GetScriptTemplate(StringView guid) const;

  // A template drawn uniformly (RandRange, no draw for a single one) among those in GUID order
  // that pass: no episode when skipEpisodes, available when skipNotAvailable, and every
  // comma-separated word of keywords (trimmed) contained in the template's keywords
  // (case-sensitive). Null when none passes.
  virtual ScriptTemplatePtr GetRandomByFilter(int32_t skipNotAvailable, int32_t skipEpisodes,
                                              StringView keywords) const;
};

TScriptTemplateCollection& GetScriptTemplateCollection();

void InitModuleScriptTemplateCollection();
