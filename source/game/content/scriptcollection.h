// The one collection of production scripts, episodes included, keyed by exact GUID. It makes new
// scripts from templates and offers the vendor's choice: the scripts nobody owns that are
// tradeable, made on demand when none is left or every one is of a template to avoid.
//
//   auto offer = GetScriptCollection().GetRandomAvailable({u"tmpl-crime"});  // null: no template
//   offer->Buy(playerID);                                                    // the lists follow
//   GetScriptCollection().GetUsedScriptList();                               // owned, episodes too
//
// Three lists are kept between changes: the top-level scripts, the available ones and the owned
// ones. Add and Remove drop all three, an owner change the last two.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "game/content/script.h"

class TScriptCollection : public TGameObjectCollection {
  ZEVRA_TYPE(TScriptCollection, TGameObjectCollection)

  // Filtered draws of GenerateRandom before it takes any template, available or not.
  static constexpr int32_t AVOID_ATTEMPTS = 101;

  // The one collection (InstanceSlot<TScriptCollection>), made on first call.
  static std::shared_ptr<TScriptCollection> GetInstance();

  TScriptCollection& Initialize() override;
  // The base's answer narrowed to scripts: null for anything else.
  std::shared_ptr<TGameObject> GetByGUID(StringView guid) const override;
  ScriptPtr GetScript(StringView guid) const;
  virtual void _InvalidateCaches();
  // Scripts only (false for anything else), with their episodes.
  bool Add(const std::shared_ptr<TGameObject>& obj) override;
  bool Remove(const std::shared_ptr<TGameObject>& obj) override;
  // A script of the template (a TScriptTemplate, or the GUID of one as text), owner -1, added;
  // null when there is no such template.
  virtual ScriptPtr GenerateFromTemplate(const Value& templateOrGUID);
  // A script of a random available template that is no episode and not in the avoid list (exact
  // GUIDs), owner -1, added. After AVOID_ATTEMPTS draws that all hit the list a line goes to the
  // console and any template is taken. Null when no template is left at all.
  virtual ScriptPtr GenerateRandom(const std::vector<String>& avoidTemplateGUIDs);
  // A uniform pick of the available scripts whose template is not to be avoided; a new one
  // (GenerateRandom) when there is none.
  virtual ScriptPtr GetRandomAvailable(const std::vector<String>& avoidTemplateGUIDs);
  // Scripts without parent that are not episodes, in GUID order.
  virtual std::vector<ScriptPtr> GetParentScriptList();
  // Of those, the ones nobody owns that are available and tradeable.
  virtual std::vector<ScriptPtr> GetAvailableScriptList();
  // Every owned script, episodes included.
  virtual std::vector<ScriptPtr> GetUsedScriptList();
  // Sets the owner; an actual change drops the used and available lists.
  virtual void SetScriptOwner(TScript& script, int32_t owner);

 private:
  template <class Keep>
  std::vector<ScriptPtr> Scripts(Keep keep) const;
  // Adds or removes the script's episodes and then the script itself.
  bool Change(const std::shared_ptr<TGameObject>& obj, bool add);

  // Null when it must be made again.
  std::optional<std::vector<ScriptPtr>> _usedScripts;
  std::optional<std::vector<ScriptPtr>> _availableScripts;
  std::optional<std::vector<ScriptPtr>> _parentScripts;
};

TScriptCollection& GetScriptCollection();

void InitModuleScriptCollection();
