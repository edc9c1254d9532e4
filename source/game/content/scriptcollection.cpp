/*
 * Keeps all scripts with their episodes, makes new ones from templates and hands out random ones
 * from the vendor's pool. Three lists (parents, available, used) are derived from the entries on
 * first request and kept until something resets them: adding or removing a script drops all three,
 * a changed owner only the two that depend on it. Ownership therefore has to change through
 * SetScriptOwner, since writing the field directly would leave stale lists. New scripts get their
 * owner before they are added.
 */
#include "game/content/scriptcollection.h"

#include "Qelt/core/random.h"
#include "Qelt/core/stringhelper.h"
#include "Qelt/platform/console.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "game/content/scripttemplatecollection.h"

namespace {

// A script that names no template can't match the avoid list and stays a candidate.
bool Avoided(const TScript& script, const std::vector<String>& avoid) {
  return !script.basedOnScriptTemplateGUID.empty() &&
         StringHelper::InArray(script.basedOnScriptTemplateGUID, avoid, 1) != 0;
}

ScriptPtr PickOf(const std::vector<ScriptPtr>& scripts) {
  // The empty case must be caught first, as the upper bound below would become -1.
  if (scripts.empty()) return nullptr;
  return scripts[static_cast<std::size_t>(RandRange(0, static_cast<int32_t>(scripts.size()) - 1))];
}

}  // namespace

std::shared_ptr<TScriptCollection> TScriptCollection::GetInstance() {
  return InstanceSlot<TScriptCollection>::Get();
}

TScriptCollection& GetScriptCollection() { return *TScriptCollection::GetInstance(); }

TScriptCollection& TScriptCollection::Initialize() {
  TGameObjectCollection::Initialize();
  _InvalidateCaches();
  return *this;
}

std::shared_ptr<TGameObject> TScriptCollection::GetByGUID(StringView guid) const { return GetScript(guid); }

ScriptPtr TScriptCollection::GetScript(StringView guid) const {
  // The base lookup is called by its qualified name because the virtual GetByGUID leads back to
  // this method. An entry that is not a TScript gives null.
  return std::dynamic_pointer_cast<TScript>(TGameObjectCollection::GetByGUID(guid));
}

void TScriptCollection::_InvalidateCaches() {
  _usedScripts.reset();
  _availableScripts.reset();
  _parentScripts.reset();
}

// Shared path of Add and Remove, which keeps episodes in the collection exactly as long as their
// series is handled through it. Episodes go first, and their results are dropped: the return value
// speaks for the given script alone. The base methods are called by qualified name, since the
// overrides would call Change again without end.
bool TScriptCollection::Change(const std::shared_ptr<TGameObject>& obj, bool add) {
  const auto script = std::dynamic_pointer_cast<TScript>(obj);
  if (!script) return false;
  _InvalidateCaches();
  for (const auto& entry : script->subScripts) {
    if (const auto episode = std::dynamic_pointer_cast<TScript>(entry)) Change(episode, add);
  }
  return add ? TGameObjectCollection::Add(script) : TGameObjectCollection::Remove(script);
}

bool TScriptCollection::Add(const std::shared_ptr<TGameObject>& obj) { return Change(obj, true); }

bool TScriptCollection::Remove(const std::shared_ptr<TGameObject>& obj) { return Change(obj, false); }

ScriptPtr TScriptCollection::GenerateFromTemplate(const Value& templateOrGUID) {
  // The value may hold the template itself or the text of its GUID; the object is tried first.
  auto tmpl = templateOrGUID.As<TScriptTemplate>();
  if (!tmpl) {
    const String guid = templateOrGUID.IsText() ? templateOrGUID.Text() : String();
    tmpl = GetScriptTemplateCollection().GetScriptTemplate(guid);
  }
  if (!tmpl) return nullptr;
  auto script = TScript::CreateFromTemplate(tmpl);
  script->SetOwner(TOwnedGameObject::OWNER_NOBODY);
  Add(script);
  return script;
}

ScriptPtr TScriptCollection::GenerateRandom(const std::vector<String>& avoidTemplateGUIDs) {
  auto& templates = GetScriptTemplateCollection();
  auto tmpl = templates.GetRandomByFilter(1, 1, u"");
  if (!avoidTemplateGUIDs.empty()) {
    // The draw above counts as the first attempt, so at most AVOID_ATTEMPTS filtered draws are
    // made; with a limit of 3 the fallback follows the third miss. Testing for null first protects
    // the GetGUID call.
    for (int32_t attempt = 1; !tmpl || StringHelper::InArray(tmpl->GetGUID(), avoidTemplateGUIDs, 1);
         ++attempt) {
      if (attempt >= AVOID_ATTEMPTS) {
        GetConsole().WriteLine(
            u"TScriptCollection.GenerateRandom() - failed. No available template found (avoid-list too "
            u"big?). "
            u"Using an unfiltered entry.");
        // This last draw is not checked against the avoid list, so the result may come from a
        // template the caller wanted to avoid.
        tmpl = templates.GetRandomByFilter(0, 1, u"");
        break;
      }
      tmpl = templates.GetRandomByFilter(1, 1, u"");
    }
  }
  // No template at all: nothing to make.
  if (!tmpl) return nullptr;
  auto script = TScript::CreateFromTemplate(tmpl);
  script->SetOwner(TOwnedGameObject::OWNER_NOBODY);
  Add(script);
  return script;
}

// Existing scripts are preferred, and a new one is made and added only when none fits. The chosen
// script is neither removed nor reserved, so it can be drawn again until its owner changes.
ScriptPtr TScriptCollection::GetRandomAvailable(const std::vector<String>& avoidTemplateGUIDs) {
  const auto available = GetAvailableScriptList();
  if (available.empty()) return GenerateRandom(avoidTemplateGUIDs);
  if (avoidTemplateGUIDs.empty()) return PickOf(available);
  std::vector<ScriptPtr> candidates;
  for (const auto& script : available) {
    if (!Avoided(*script, avoidTemplateGUIDs)) candidates.push_back(script);
  }
  return candidates.empty() ? GenerateRandom(avoidTemplateGUIDs) : PickOf(candidates);
}

template <class Keep>
std::vector<ScriptPtr> TScriptCollection::Scripts(Keep keep) const {
  std::vector<ScriptPtr> scripts;
  // Visits every entry, episodes included, so a caller that wants only whole scripts has to filter
  // them out in keep.
  for (const auto& [guid, value] : *entries) {
    auto script = value.template As<TScript>();
    if (script && keep(*script)) scripts.push_back(std::move(script));
  }
  return scripts;
}

std::vector<ScriptPtr> TScriptCollection::GetParentScriptList() {
  if (!_parentScripts) {
    _parentScripts = Scripts([](const TScript& script) {
      return script.scriptLicenceType != ZVRProgrammeLicenceType::EPISODE && script.parentScriptGUID.empty();
    });
  }
  return *_parentScripts;
}

// Availability and tradeability are read when the list is built. A later change to either shows up
// only after the cached list has been reset.
std::vector<ScriptPtr> TScriptCollection::GetAvailableScriptList() {
  if (!_availableScripts) {
    std::vector<ScriptPtr> scripts;
    for (const auto& script : GetParentScriptList()) {
      if (!script->IsOwned() && script->isAvailable() && script->IsTradeable()) scripts.push_back(script);
    }
    _availableScripts = std::move(scripts);
  }
  return *_availableScripts;
}

std::vector<ScriptPtr> TScriptCollection::GetUsedScriptList() {
  // Unlike the available list this one is not limited to parents, so the episodes of an owned
  // series appear beside it.
  if (!_usedScripts) _usedScripts = Scripts([](const TScript& script) { return script.IsOwned(); });
  return *_usedScripts;
}

// Writes the field itself instead of calling script.SetOwner, which comes through here and would
// recurse. Episodes are left to that caller. The parent list stays, as it does not depend on the
// owner.
void TScriptCollection::SetScriptOwner(TScript& script, int32_t owner) {
  if (script.owner == owner) return;
  script.owner = owner;
  _usedScripts.reset();
  _availableScripts.reset();
}

void InitModuleScriptCollection() {
  // Has to stay first: InitModuleScript below initialises this collection in turn, and the guard
  // ends that circle.
  ZEVRA_INIT_ONCE();
  InitModuleRandom();
  InitModuleStringHelper();
  InitModuleGameObject();
  InitModuleScript();
  InitModuleScriptTemplateCollection();
  using C = TScriptCollection;
  RegisterType<C>()
      .Constant(u"AVOID_ATTEMPTS", C::AVOID_ATTEMPTS)
      .Function(u"GetInstance", &C::GetInstance)
      .Method(u"Initialize", &C::Initialize)
      .Method(u"_InvalidateCaches", &C::_InvalidateCaches)
      .Method(u"Add", &C::Add)
      .Method(u"Remove", &C::Remove)
      .Method(u"GetByGUID", &C::GetByGUID)
      .Method(u"GetScript", &C::GetScript)
      .Method(u"GenerateFromTemplate", &C::GenerateFromTemplate)
      .Method(u"GenerateRandom", &C::GenerateRandom)
      .Method(u"GetRandomAvailable", &C::GetRandomAvailable)
      .Method(u"GetAvailableScriptList", &C::GetAvailableScriptList)
      .Method(u"GetUsedScriptList", &C::GetUsedScriptList)
      .Method(u"GetParentScriptList", &C::GetParentScriptList)
      .Method(u"SetScriptOwner", &C::SetScriptOwner);
}
