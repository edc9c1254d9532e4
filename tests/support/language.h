// The current language for a test: the entries of the text (one "KEY = text" a line) as the
// language of that code, or as English.
#pragma once

#include <memory>

#include "Qelt/core/localization.h"

inline void UseLanguageForTests(StringView code, StringView entries) {
  auto language = std::make_shared<TLocalizationLanguage>();
  language->languageCode = String(code);
  language->Parse(entries);
  TLocalization::AddLanguage(language);
  TLocalization::SetCurrentLanguage(String(code));
}

inline void UseEnglishForTests(StringView entries) { UseLanguageForTests(u"en", entries); }
