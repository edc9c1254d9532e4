/*
 * Turns template texts into concrete ones by putting in variables first and game information
 * second. Both maps are written through one helper that lower-cases the key, and the string
 * lookups lower-case theirs, so the case of a placeholder does not matter. A drawn choice is
 * stored before its text goes in, which lets the next language, round or text find it instead of
 * drawing again. Reset therefore has to come before the first text of a new instance, not between
 * its texts.
 */
#include "game/content/templatevariables.h"

#include <algorithm>

#include "Qelt/core/random.h"
#include "Qelt/core/stringhelper.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/gameinformation.h"
#include "game/base/scriptexpression.h"
#include "game/content/gamescriptexpressionvariables.h"

namespace {

// Rounds of the first pass per language: values put in may bring placeholders of their own.
constexpr int kMaxVariableRounds = 4;

// Null when the map was not made yet, the key is missing or its value is no localized string. The
// key has to be lower-cased by the caller.
std::shared_ptr<TLocalizedString> TextIn(const std::shared_ptr<TMap>& map, const String& key) {
  return map ? map->ValueForKey(Value(key)).As<TLocalizedString>() : nullptr;
}

std::shared_ptr<TLocalizedString> DefaultText(StringView value) {
  auto text = std::make_shared<TLocalizedString>();
  text->Set(String(value));
  return text;
}

// Takes the pointer by reference so that the first stored value can create the map. A null map
// thus means that nothing was stored.
void Store(std::shared_ptr<TMap>& map, StringView key, const Value& value) {
  if (!map) map = std::make_shared<TMap>();
  map->Insert(Value(ToLowerText(key)), value);
}

// The answer of the game information, else of the expression engine, for a placeholder name.
bool AnswerOf(const String& name, String& answer) {
  return GetGameInformationString(name, answer) || EvalScriptExpression(name, answer);
}

}  // namespace

std::shared_ptr<TTemplateVariables> TTemplateVariables::GetParentTemplateVariables() const { return nullptr; }

void TTemplateVariables::Reset() { placeHolderVariables = nullptr; }

void TTemplateVariables::AddPlaceHolderVariable(StringView key, const Value& value) {
  Store(placeHolderVariables, key, value);
}

std::shared_ptr<TLocalizedString> TTemplateVariables::GetPlaceHolderVariableString(StringView key,
                                                                                   StringView defaultValue,
                                                                                   int createDefault) {
  auto found = TextIn(placeHolderVariables, ToLowerText(key));
  if (!found) {
    // The parent is asked without a default, so that null still means "no choice yet" and the
    // default is made once, below.
    if (auto parent = GetParentTemplateVariables()) found = parent->GetPlaceHolderVariableString(key, u"", 0);
  }
  if (!found && createDefault) found = DefaultText(defaultValue);
  return found;
}

void TTemplateVariables::AddVariable(StringView key, const Value& value) { Store(variables, key, value); }

std::shared_ptr<TLocalizedString> TTemplateVariables::GetVariableString(StringView key,
                                                                        StringView defaultValue,
                                                                        int createDefault) {
  auto found = TextIn(variables, ToLowerText(key));
  if (!found) {
    if (auto parent = GetParentTemplateVariables()) {
      // The parent gets the caller's default as well, so a default made there also passes through
      // the placeholder step below.
      found = parent->GetVariableString(key, defaultValue, createDefault);
    }
  }
  if (found) {
    String text = found->Get();
    if (text.find(u'%') != String::npos) {
      bool replaced = false;
      // With 1 as last argument the names come without their percent signs, which is why the
      // replacement adds them again. ReplaceVariables passes 0 and gets them with the signs, as
      // the map keys have them.
      for (const String& name : StringHelper::ExtractPlaceholders(text, u"%", 1)) {
        String answer;
        if (!AnswerOf(name, answer)) continue;
        text = ReplaceAll(text, u"%" + name + u"%", answer);
        replaced = true;
      }
      // A new text is made because found may be the stored variable itself: writing the answers
      // into it would freeze them for later instances.
      if (replaced) found = DefaultText(text);
    }
  }
  if (!found && createDefault) found = DefaultText(defaultValue);
  return found;
}

// The longest list sets the range. With en "Berlin|Paris|Rome" and de "Berlin|Paris" the index
// runs from 0 to 2, and index 2 gives "Rome" in en and defaultValue in de. The count starts at 1,
// so a source without languages still gives a valid range.
std::shared_ptr<TLocalizedString> TTemplateVariables::GetRandomFromLocalizedString(
    const std::shared_ptr<TLocalizedString>& source, StringView defaultValue) {
  if (!source) return DefaultText(defaultValue);
  std::size_t alternatives = 1;
  for (const auto& [language, text] : source->values) {
    alternatives = std::max(alternatives, SplitText(text, u'|').size());
  }
  const auto index = static_cast<std::size_t>(RandRange(0, static_cast<int32_t>(alternatives) - 1));
  auto choice = std::make_shared<TLocalizedString>();
  for (const auto& [language, text] : source->values) {
    const std::vector<String> parts = SplitText(text, u'|');
    choice->Set(index < parts.size() ? parts[index] : String(defaultValue), Value(language));
  }
  return choice;
}

bool TTemplateVariables::KnowsVariable(const String& key) const {
  if (TextIn(variables, key)) return true;
  const auto parent = GetParentTemplateVariables();
  return parent && parent->KnowsVariable(key);
}

String TTemplateVariables::ReplaceVariables(const String& language, String text) {
  int resolved = 0;  // counts over all rounds of this language
  // The limit ends texts that name each other: "%a%" giving "%b%" and "%b%" giving "%a%" would
  // otherwise never run out of placeholders.
  for (int round = 0; round < kMaxVariableRounds; ++round) {
    const std::vector<String> placeholders = StringHelper::ExtractPlaceholders(text, u"%", 0);
    if (placeholders.empty()) break;
    for (const String& placeholder : placeholders) {
      // An earlier choice goes before the variable. A choice stored by this method was already
      // split at "|", so the draw below has one alternative and returns it unchanged.
      auto value = GetPlaceHolderVariableString(placeholder, u"", 0);
      if (!value) value = GetVariableString(placeholder, u"", 0);
      if (!value) continue;
      auto choice = GetRandomFromLocalizedString(value, TEMPLATE_VARIABLE_MISSING);
      const auto parent = GetParentTemplateVariables();
      // A choice kept at the parent is seen by other templates with the same parent. This holds
      // even when this template has its own variable of that name. KnowsVariable does not
      // lower-case, so the key is lowered here.
      if (parent && parent->KnowsVariable(ToLowerText(placeholder))) {
        parent->AddPlaceHolderVariable(placeholder, choice);
      } else {
        AddPlaceHolderVariable(placeholder, choice);
      }
      // Replaces every occurrence as it is spelled here. "%City%" and "%city%" are separate
      // placeholders in the text but share one stored choice.
      text = ReplaceAll(text, placeholder, choice->Get(Value(language)));
      ++resolved;
    }
    if (resolved == 0) break;  // nothing of this language can be resolved
  }
  return text;
}

std::shared_ptr<TLocalizedString> TTemplateVariables::ReplacePlaceholders(
    const std::shared_ptr<TLocalizedString>& text) {
  if (!text) return std::make_shared<TLocalizedString>();
  auto result = text->Copy();
  const std::vector<String> languages = text->GetLanguageKeys();
  // The first language that meets a variable draws its index, and the following ones find the
  // stored choice, so all languages name the same alternative. This pass ends for every language
  // before game information is asked, since variables may bring in such keys.
  for (const String& language : languages) {
    result->Set(ReplaceVariables(language, result->Get(Value(language))), Value(language));
  }
  for (const String& language : languages) {
    String replaced = result->Get(Value(language));
    for (const String& name : StringHelper::ExtractPlaceholders(replaced, u"%", 1)) {
      const Value answer = GetGameInformation(ToLowerText(name), u"");
      // An answer that is not text counts as empty, so its placeholder disappears from the text;
      // only the unknown answer leaves it standing.
      const String info = answer.IsText() ? answer.Text() : String();
      if (info == TGameInformationCollection::UNKNOWN_INFORMATION) continue;
      replaced = ReplaceAll(replaced, u"%" + name + u"%", info);
    }
    result->Set(replaced, Value(language));
  }
  return result;
}

void InitModuleTemplateVariables() {
  ZEVRA_INIT_ONCE();
  InitModuleLocalization();
  InitModuleRandom();
  InitModuleStringHelper();
  InitModuleGameScriptExpressionVariables();
  using T = TTemplateVariables;
  RegisterType<T>()
      .Field(u"variables", &T::variables)
      .Field(u"placeHolderVariables", &T::placeHolderVariables)
      .Method(u"GetParentTemplateVariables", &T::GetParentTemplateVariables)
      .Method(u"Reset", &T::Reset)
      .Method(u"AddPlaceHolderVariable", &T::AddPlaceHolderVariable)
      .Method(u"GetPlaceHolderVariableString", &T::GetPlaceHolderVariableString)
      .Method(u"AddVariable", &T::AddVariable)
      .Method(u"GetVariableString", &T::GetVariableString)
      .Method(u"GetRandomFromLocalizedString", &T::GetRandomFromLocalizedString)
      .Method(u"ReplacePlaceholders", &T::ReplacePlaceholders);
}
