// Localized texts: one language per file ("name_<code>.ext"), lookups in the current language with a
// fallback language behind it; a key found in neither comes back as itself. TLocalizedString holds
// one text per language code for content that arrives already translated.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "Qelt/platform/object.h"

class TLocalizedString;

class TLocalizationLanguage : public TObject {
  ZEVRA_TYPE(TLocalizationLanguage, TObject)

  // Lower-case key ("section::key" and plain "key") -> text.
  std::map<String, String> map;
  String languageCode;

  // Reads a language file; an empty code is taken from the file name. Raises when no code can be
  // found, and when the file cannot be read.
  static std::shared_ptr<TLocalizationLanguage> Create(const String& url, const String& languageCode);
  // Parses the text of a language file into the map. Lines end at line feeds; a carriage return
  // before one is dropped, so a file with Windows line ends reads as the same file with plain ones.
  void Parse(StringView text);

  String Get(const String& key, const String& group = String()) const;
  int Has(const String& key, const String& group = String()) const;
  int HasSub(const String& key, const String& group = String()) const;
};

class TLocalization : public TObject {
  ZEVRA_TYPE(TLocalization, TObject)

  static String GetStringWithParams(const String& key, const String& group,
                                    const std::vector<String>& params);
  static String GetString(const String& key, const String& group = String());
  static std::shared_ptr<TLocalizedString> GetLocalizedString(const String& key,
                                                              const String& group = String());
  static String GetRandomString2(const std::vector<String>& keys);
  static String GetRandomString(const String& key);
  static std::shared_ptr<TLocalizedString> GetRandomLocalizedString(const String& key);
  static String _GetRandomString(const std::shared_ptr<TLocalizationLanguage>& language, const String& key);
  static String _GetRandomString2(const std::shared_ptr<TLocalizationLanguage>& language,
                                  const std::vector<String>& keys);
  static std::shared_ptr<TLocalizationLanguage> GetLanguage(const String& code);
  static void AddLanguage(const std::shared_ptr<TLocalizationLanguage>& language);
  static int SetFallbackLanguage(const String& code);
  static String GetFallbackLanguageCode();
  static int SetCurrentLanguage(const String& code);
  static String GetCurrentLanguageCode();
  static void LoadLanguageFile(const String& url);
  static void LoadLanguageFiles(const String& pattern);
  static String GetLanguageCodeFromFilename(const String& path);
  static std::vector<String> GetLanguageFiles(const String& pattern);
  static void PrintCurrentTranslationState(const String& languageCode);
  static void Dispose();
};

class TLocalizedString : public TObject {
  ZEVRA_TYPE(TLocalizedString, TObject)

  // Language code -> text, in code order.
  std::map<String, String> values;

  String ToString() const override;
  std::shared_ptr<TLocalizedString> Copy() const;
  static void SetCurrentLanguage(const String& code);
  static String GetCurrentLanguage();
  // A null code writes under the fallback language code.
  TLocalizedString& Set(const String& value, const Value& languageCode = Value());
  // A null code reads the current language; with returnDefault the fallback, then the default code.
  String Get(const Value& languageCode = Value(), int returnDefault = 1) const;
  TLocalizedString& Replace(const String& search, const String& replacement);
  TLocalizedString& ReplaceLocalized(const String& search,
                                     const std::shared_ptr<TLocalizedString>& replacement);
  int HasLanguageKey(const String& code) const;
  String GetFirstLanguageKey() const;
  std::vector<String> GetLanguageKeys() const;
  String SerializeTLocalizedStringToString() const;
  void DeSerializeTLocalizedStringFromString(const String& text);
  TLocalizedString& Append(const std::shared_ptr<TLocalizedString>& other);
};

String GetLocale(const String& key);
String GetRandomLocale(const String& key);
String GetRandomLocale2(const std::vector<String>& keys);
std::shared_ptr<TLocalizedString> GetLocalizedLocale(const String& key);
std::shared_ptr<TLocalizedString> GetRandomLocalizedLocale(const String& key);

void InitModuleLocalization();
