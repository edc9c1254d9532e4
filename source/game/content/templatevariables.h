// Template texts and their variables. A template's title or description holds placeholders
// between percent signs; ReplacePlaceholders makes the concrete text of one instance:
//
//   - "%name%" whose whole text (lower-cased) is a variable: one of its alternatives. A variable
//     is a TLocalizedString whose languages each list the same alternatives separated by "|";
//     one index is drawn (RandRange) for all languages, and a language without that alternative
//     gets "MISSING". The choice is remembered, so the variable reads the same in every later
//     text of the instance (title, then description) until Reset, which each new instance calls
//     first. An alternative may hold placeholders itself: up to four rounds per language resolve
//     them.
//   - any other "%key%" or "%key:subkey[:param1...]%": the game information (gameinformation.h);
//     a key no provider knows ("UNKNOWN_INFORMATION") stays in the text as it is.
//   - a backslash makes the next character ordinary (an escaped "%" opens nothing); an unclosed
//     "%" at the end is ignored. StringHelper::ExtractPlaceholders finds the placeholders.
//
//   auto variables = std::make_shared<TTemplateVariables>();
//   variables->AddVariable(u"%city%", cityAlternatives);     // en "Berlin|Paris", de "Berlin|Paris"
//   variables->Reset();                                      // a new instance draws afresh
//   auto title = variables->ReplacePlaceholders(template->title);
//   auto text = variables->ReplacePlaceholders(template->description);  // the same city
//
// A subclass with a parent template (scripts) returns it from GetParentTemplateVariables: lookups
// fall back to the parent, and a choice for a variable the parent holds is remembered there.
#pragma once

#include <memory>

#include "Qelt/core/localization.h"
#include "Qelt/platform/containers.h"

class TTemplateVariables : public TObject {
  ZEVRA_TYPE(TTemplateVariables, TObject)

  // Lower-cased "%name%" -> the variable (a TLocalizedString); null until the first AddVariable.
  std::shared_ptr<TMap> variables;
  // Lower-cased "%name%" -> the TLocalizedString chosen for it in this instance; null until the
  // first AddPlaceHolderVariable and again after Reset.
  std::shared_ptr<TMap> placeHolderVariables;

  // Null here; a subclass gives its parent template's variables.
  virtual std::shared_ptr<TTemplateVariables> GetParentTemplateVariables() const;
  // Forgets the choices; the variables stay.
  virtual void Reset();
  virtual void AddPlaceHolderVariable(StringView key, const Value& value);
  // The choice for the key, else the parent's; else, with createDefault, a new text holding
  // defaultValue in the default language; else null.
  virtual std::shared_ptr<TLocalizedString> GetPlaceHolderVariableString(StringView key,
                                                                         StringView defaultValue,
                                                                         int createDefault);
  virtual void AddVariable(StringView key, const Value& value);
  // The variable (or the parent's). When its current-language text holds placeholders that the game
  // information or the expression engine answers, a new text of that language's text with those
  // answers put in, held in the default language only. Else, with createDefault, a new text holding
  // defaultValue in the default language; else null.
  virtual std::shared_ptr<TLocalizedString> GetVariableString(StringView key, StringView defaultValue,
                                                              int createDefault);
  // One alternative of every language, at one index drawn for all; defaultValue for a language
  // with fewer alternatives. A null source gives defaultValue in the default language.
  virtual std::shared_ptr<TLocalizedString> GetRandomFromLocalizedString(
      const std::shared_ptr<TLocalizedString>& source, StringView defaultValue);
  // A new text with every language's placeholders replaced; text is not changed. A null text gives
  // an empty one.
  virtual std::shared_ptr<TLocalizedString> ReplacePlaceholders(
      const std::shared_ptr<TLocalizedString>& text);

 private:
  // Whether this template or one of its parents holds a variable under the lower-cased key.
  bool KnowsVariable(const String& key) const;
  // First pass for one language: variables, up to four rounds.
  String ReplaceVariables(const String& language, String text);
};

// The text put in for an alternative that a language lacks.
inline constexpr StringView TEMPLATE_VARIABLE_MISSING = u"MISSING";

void InitModuleTemplateVariables();
