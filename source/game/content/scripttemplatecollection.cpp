/*
 * Picks script templates out of the shared game object collection and draws random ones through a
 * filter. Lookups go to the base collection and cast the answer down, so an object of another type
 * comes back as null. The filtered draw makes one pass over the entries, collects the templates
 * that pass and picks one by a random index. The lookups and the draw are const and leave the
 * entries as they are.
 */
#include "game/content/scripttemplatecollection.h"

#include <algorithm>
#include <vector>

#include "Qelt/core/random.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"

namespace {

// The non-empty comma-separated words of a keyword list, trimmed.
std::vector<String> KeywordsOf(StringView text) {
  // The text "crime, ,city" gives "crime" and "city": the blank part is trimmed to nothing and
  // dropped.
  std::vector<String> words;
  if (text.empty()) return words;
  for (const String& part : SplitText(text, u',')) {
    String word = TrimText(part);
    if (!word.empty()) words.push_back(std::move(word));
  }
  return words;
}

// The test looks for a substring, so "city" also matches a template whose keywords hold
// "capacity". With no words it is true for each template, which is how an empty keyword list
// filters nothing.
bool HasEveryKeyword(const TScriptTemplate& tmpl, const std::vector<String>& words) {
  return std::all_of(words.begin(), words.end(),
                     [&tmpl](const String& word) { return tmpl.keywords.find(word) != String::npos; });
}

}  // namespace

std::shared_ptr<TScriptTemplateCollection> TScriptTemplateCollection::GetInstance() {
  return InstanceSlot<TScriptTemplateCollection>::Get();
}

TScriptTemplateCollection& GetScriptTemplateCollection() { return *TScriptTemplateCollection::GetInstance(); }

TScriptTemplateCollection& TScriptTemplateCollection::Initialize() {
  TGameObjectCollection::Initialize();
  return *this;
}

std::shared_ptr<TGameObject> TScriptTemplateCollection::GetByGUID(StringView guid) const {
  return GetScriptTemplate(guid);
}

std::shared_ptr<TGameObject> TScriptTemplateCollection::SearchByPartialGUID(StringView text) const {
  return std::dynamic_pointer_cast<TScriptTemplate>(TGameObjectCollection::SearchByPartialGUID(text));
}

std::shared_ptr<TGameObject> TScriptTemplateCollection::GetRandom() const {
  return std::dynamic_pointer_cast<TScriptTemplate>(TGameObjectCollection::GetRandom());
}

// The base method is named in full on purpose: GetByGUID of this class calls back here, so an
// unqualified call would recurse without end.
ScriptTemplatePtr TScriptTemplateCollection::GetScriptTemplate(StringView guid) const {
  return std::dynamic_pointer_cast<TScriptTemplate>(TGameObjectCollection::GetByGUID(guid));
}

ScriptTemplatePtr TScriptTemplateCollection::GetRandomByFilter(int32_t skipNotAvailable, int32_t skipEpisodes,
                                                               StringView keywords) const {
  const std::vector<String> words = KeywordsOf(keywords);
  std::vector<ScriptTemplatePtr> candidates;
  for (const auto& [guid, value] : *entries) {
    auto tmpl = value.As<TScriptTemplate>();
    // An entry of another type casts to null and is passed over.
    if (!tmpl) continue;
    if (skipEpisodes && tmpl->scriptLicenceType == ZVRProgrammeLicenceType::EPISODE) continue;
    if (!HasEveryKeyword(*tmpl, words)) continue;
    if (skipNotAvailable && !tmpl->isAvailable()) continue;
    candidates.push_back(std::move(tmpl));
  }
  if (candidates.empty()) return nullptr;
  if (candidates.size() == 1) return candidates.front();
  // Both ends of the range can be drawn, hence the minus one: three candidates give an index from
  // 0 to 2. The empty list has returned before, so the upper end is at least 1 here.
  return candidates[static_cast<std::size_t>(RandRange(0, static_cast<int32_t>(candidates.size()) - 1))];
}

void InitModuleScriptTemplateCollection() {
  ZEVRA_INIT_ONCE();
  InitModuleRandom();
  InitModuleGameObject();
  InitModuleScriptTemplate();
  using C = TScriptTemplateCollection;
  RegisterType<C>()
      .Function(u"GetInstance", &C::GetInstance)
      .Method(u"Initialize", &C::Initialize)
      .Method(u"GetByGUID", &C::GetByGUID)
      .Method(u"SearchByPartialGUID", &C::SearchByPartialGUID)
      .Method(u"GetRandom", &C::GetRandom)
      .Method(u"GetScriptTemplate", &C::GetScriptTemplate)
      .Method(u"GetRandomByFilter", &C::GetRandomByFilter);
}
