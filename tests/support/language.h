// The current language for a test: English with the entries of the text (one "KEY=text" a line).
#pragma once

#include <memory>

#include "Qelt/core/localization.h"

inline void UseEnglishForTests(StringView entries) {
  auto english = std::make_shared<TLocalizationLanguage>();
  english->languageCode = u"en";
  english->Parse(entries);
  TLocalization::AddLanguage(english);
  TLocalization::SetCurrentLanguage(u"en");
}
