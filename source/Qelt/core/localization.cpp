/*
 * Loads translation files, looks texts up by key in the current or fallback language, and holds
 * single texts in several languages at once. Files pass through TLocalizationLanguage::Create and
 * Parse into the shared language table, and TLocalization's lookups then pick a language through
 * ChooseLanguage. TLocalizedString carries its own texts per language code and depends only on the
 * shared codes, not on the table. A language must be added before it can be made current or
 * fallback through TLocalization.
 */
#include "Qelt/core/localization.h"

#include <algorithm>
#include <functional>

#include "Qelt/core/stringhelper.h"
#include "Qelt/platform/console.h"
#include "Qelt/platform/exception.h"
#include "Qelt/platform/files.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/sysrandom.h"
#include "Qelt/platform/typebuilder.h"

namespace {

struct LocalizationState {
  // Null after Dispose: no language can be added any more.
  std::unique_ptr<std::map<String, std::shared_ptr<TLocalizationLanguage>>> languages =
      std::make_unique<std::map<String, std::shared_ptr<TLocalizationLanguage>>>();
  // Null until a loaded language is selected, as is fallback. Both share ownership with the table,
  // so a selected language stays alive even if its table entry is replaced.
  std::shared_ptr<TLocalizationLanguage> current;
  std::shared_ptr<TLocalizationLanguage> fallback;
};

LocalizationState& State() { return SharedState<LocalizationState>::Get(); }

// The codes TLocalizedString works with. They have values from the beginning, so localized texts
// can be stored and read before any language file is loaded, and Dispose leaves them as they are.
struct LocalizedCodes {
  String current = u"de";
  String fallback = u"en";
  String defaultCode = u"de";  // never changed
};

LocalizedCodes& Codes() { return SharedState<LocalizedCodes>::Get(); }

// Key "Quit" in group "Menu" becomes "Menu::Quit", the same form Parse stores for entries of a
// section, there in lower case.
String FullKey(const String& key, const String& group) { return group.empty() ? key : group + u"::" + key; }

// Looked-up texts show "\n" written as backslash and n as a carriage return.
String WithLineBreaks(const String& text) { return ReplaceAll(text, u"\\n", u"\r"); }

// The language a lookup asks: the current one when it has the key (as hasKey tells), else the
// fallback; with no fallback (or the same one) the current language.
std::shared_ptr<TLocalizationLanguage> ChooseLanguage(
    const std::function<bool(const TLocalizationLanguage&)>& hasKey) {
  const auto& state = State();
  if (!state.fallback) return state.current;
  // hasKey runs only when two different languages are set, so it can rely on a non-null current
  // language. The result is null only if neither language is set.
  if (!state.current || state.fallback == state.current) return state.fallback;
  return hasKey(*state.current) ? state.current : state.fallback;
}

String FirstOrEmpty(const std::vector<String>& keys) { return keys.empty() ? String() : keys.front(); }

}  // namespace

// TLocalizationLanguage -------------------------------------------------------------------------

std::shared_ptr<TLocalizationLanguage> TLocalizationLanguage::Create(const String& url,
                                                                     const String& languageCode) {
  auto language = std::make_shared<TLocalizationLanguage>();
  // A code given by the caller wins over the one in the file name.
  language->languageCode =
      languageCode.empty() ? TLocalization::GetLanguageCodeFromFilename(url) : languageCode;
  if (language->languageCode.empty()) {
    Throw(
        u"No language was specified for loading the resource file and the language could not be "
        u"detected from the filename itself.\r\nPlease specify the language or use the format "
        u"\"name_language.extension\" for the resource files.");
  }
  String text;
  if (!LoadText(url, text)) Throw(u"Could not open file for reading: " + url);
  language->Parse(text);
  return language;
}

// Reads the text line by line into map, with keys in lower case so that lookups ignore case. An
// entry under a section is stored as "section::key" and, if still free, also under its plain key.
// Lines without "=" or with an empty key are skipped.
void TLocalizationLanguage::Parse(StringView text) {
  // A header starts a section also when its name is empty ("[]", "[ ]"): its entries then leave
  // the plain keys already stored alone, like those of any other section.
  String section;
  bool inSection = false;
  std::size_t start = 0;
  // The comparison includes the end of the text, where an empty last line is read; start then
  // moves one past the end and the loop stops. A last line without a line break is read as well.
  while (start <= text.size()) {
    std::size_t end = text.find(u'\n', start);
    if (end == StringView::npos) end = text.size();
    StringView line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);  // a Windows line end
    if (line.empty() || StartsWith(line, u"//")) continue;
    // The two brackets are different characters, so the line has at least two of them and size() -
    // 2 cannot wrap below 0.
    if (line.front() == u'[' && line.back() == u']') {
      section = TrimText(line.substr(1, line.size() - 2));
      inSection = true;
      continue;
    }
    // Only the first "=" separates, so "a = b=c" gives key "a" and value "b=c".
    const std::size_t equals = line.find(u'=');
    if (equals == StringView::npos) continue;
    const String key = TrimText(line.substr(0, equals));
    if (key.empty()) continue;
    String value = TrimText(line.substr(equals + 1));
    value = ReplaceAll(value, u"\\\\", u"\\");
    value = ReplaceAll(value, u"\\n", u"\n");
    value = ReplaceAll(value, u"\\t", u"\t");
    const String plainKey = ToLowerText(key);
    if (!inSection) {
      // Before the first section a repeated key takes the later value.
      map[plainKey] = value;
    } else {
      map[ToLowerText(section + u"::" + key)] = value;
      // Unlike the assignment above, emplace keeps an existing plain key. With "Quit" under [Menu]
      // and again under [Game], plain "quit" stays the Menu text, while "menu::quit" and
      // "game::quit" both exist.
      map.emplace(plainKey, value);
    }
  }
}

String TLocalizationLanguage::Get(const String& key, const String& group) const {
  const String full = FullKey(key, group);
  auto it = map.find(ToLowerText(full));
  // A missing entry yields the full key in its original spelling. Other methods compare the result
  // with the key they asked for to notice a missing text, so this return value must not change.
  return it == map.end() ? full : it->second;
}

int TLocalizationLanguage::Has(const String& key, const String& group) const {
  return map.count(ToLowerText(FullKey(key, group))) ? 1 : 0;
}

// Counts numbered variants without gaps from 1 and stops at 11: with HELLO1, HELLO2 and HELLO4 the
// result is 2. In the lookups here only zero or non-zero matters.
int TLocalizationLanguage::HasSub(const String& key, const String& group) const {
  const String lower = ToLowerText(FullKey(key, group));
  int count = 0;
  while (count < 11 && map.count(lower + IntToText(count + 1))) ++count;
  return count;
}

// TLocalization ---------------------------------------------------------------------------------

String TLocalization::GetString(const String& key, const String& group) {
  auto language = ChooseLanguage([&](const TLocalizationLanguage& l) { return l.Has(key, group) == 1; });
  // With no language at all the bare key comes back, without its group; a key missing in the
  // chosen language comes back with the group in front.
  if (!language) return key;
  return WithLineBreaks(language->Get(key, group));
}

// Placeholders are replaced from the highest number down, so "%10" receives the tenth parameter and
// not the first one followed by a zero.
String TLocalization::GetStringWithParams(const String& key, const String& group,
                                          const std::vector<String>& params) {
  String text = GetString(key, group);
  // The test comes before each pass, so the unsigned i ends at 0 without wrapping and an empty
  // list is skipped. "%1" takes params[0].
  for (std::size_t i = params.size(); i >= 1; --i) {
    text = ReplaceAll(text, u"%" + IntToText(static_cast<int64_t>(i)), params[i - 1]);
  }
  return text;
}

std::shared_ptr<TLocalizedString> TLocalization::GetLocalizedString(const String& key, const String& group) {
  auto result = std::make_shared<TLocalizedString>();
  if (!State().languages) return result;
  // Each language is asked directly, without fallback. One that lacks the key contributes the key
  // itself, so the result has an entry for every loaded language.
  for (const auto& [code, language] : *State().languages) {
    result->Set(WithLineBreaks(language->Get(key, group)), Value(code));
  }
  return result;
}

String TLocalization::GetRandomString(const String& key) {
  // With two different languages set, the current one is used only if it holds the key followed by
  // 1.
  auto language = ChooseLanguage([&](const TLocalizationLanguage& l) { return l.HasSub(key) > 0; });
  if (!language) return key;
  return _GetRandomString(language, key);
}

String TLocalization::GetRandomString2(const std::vector<String>& keys) {
  auto language = ChooseLanguage([&](const TLocalizationLanguage& l) {
    // One key with variants is enough to settle on the current language, and the whole list is
    // then looked up there.
    return std::any_of(keys.begin(), keys.end(), [&](const String& k) { return l.HasSub(k) > 0; });
  });
  if (!language) return FirstOrEmpty(keys);
  return _GetRandomString2(language, keys);
}

std::shared_ptr<TLocalizedString> TLocalization::GetRandomLocalizedString(const String& key) {
  auto result = std::make_shared<TLocalizedString>();
  if (!State().languages) return result;
  for (const auto& [code, language] : *State().languages) {
    const String text = _GetRandomString(language, key);
    // Each language draws for itself, so the variants chosen may have different numbers. Languages
    // without a text for the key are left out, unlike in GetLocalizedString.
    if (text != key) result->Set(text, Value(code));
  }
  return result;
}

// Picks one of the variants key1, key2 and so on, and uses the plain key only when there are none.
// With HELLO, HELLO1 and HELLO2 the count is 2 and HELLO itself is not drawn.
String TLocalization::_GetRandomString(const std::shared_ptr<TLocalizationLanguage>& language,
                                       const String& key) {
  if (!language) return key;
  int variants = 0;
  for (;;) {
    const String variant = key + IntToText(variants + 1);
    // Get hands back the key it was asked for when nothing is stored, which marks the end of the
    // variants. This count has no upper limit, unlike HasSub.
    if (language->Get(variant) == variant) break;
    ++variants;
  }
  if (variants == 0) return WithLineBreaks(language->Get(key));
  const int chosen = PlatformRandomInt(1, variants);
  return WithLineBreaks(language->Get(key + IntToText(chosen)));
}

// Gathers the plain and the numbered texts of all keys into one draw, so A, A1 and A2 make three
// candidates. A key listed twice is entered twice and so carries more weight.
String TLocalization::_GetRandomString2(const std::shared_ptr<TLocalizationLanguage>& language,
                                        const std::vector<String>& keys) {
  if (!language) return FirstOrEmpty(keys);
  std::vector<String> candidates;
  for (const String& key : keys) {
    if (language->Get(key) != key) candidates.push_back(key);
    for (int i = 1;; ++i) {
      const String variant = key + IntToText(i);
      if (language->Get(variant) == variant) break;
      candidates.push_back(variant);
    }
  }
  if (candidates.empty()) return FirstOrEmpty(keys);
  // A single candidate needs no random number, so none is drawn.
  const std::size_t chosen =
      candidates.size() == 1
          ? 0
          : static_cast<std::size_t>(PlatformRandomInt(0, static_cast<int32_t>(candidates.size()) - 1));
  return WithLineBreaks(language->Get(candidates[chosen]));
}

std::shared_ptr<TLocalizationLanguage> TLocalization::GetLanguage(const String& code) {
  // The table is gone after Dispose; callers then get null, just as for an unknown code. Codes are
  // compared exactly, including case.
  if (!State().languages) return nullptr;
  auto it = State().languages->find(code);
  return it == State().languages->end() ? nullptr : it->second;
}

void TLocalization::AddLanguage(const std::shared_ptr<TLocalizationLanguage>& language) {
  // A language with a code already in the table replaces the earlier entry. If the earlier one is
  // current or fallback, it stays in use until that language is selected again.
  if (!language || !State().languages) return;
  (*State().languages)[language->languageCode] = language;
}

int TLocalization::SetFallbackLanguage(const String& code) {
  auto language = GetLanguage(code);
  if (!language) return 0;
  // The language object and the code are set together, so that key lookups and TLocalizedString
  // fall back to the same language. An unknown code returns 0 and changes neither.
  State().fallback = language;
  Codes().fallback = code;
  return 1;
}

String TLocalization::GetFallbackLanguageCode() {
  // Empty until a fallback has been selected, even though the shared code already starts as "en".
  return State().fallback ? State().fallback->languageCode : String();
}

int TLocalization::SetCurrentLanguage(const String& code) {
  auto language = GetLanguage(code);
  if (!language) return 0;
  State().current = language;
  // Passes the code on so that TLocalizedString::Get reads the same language as the key lookups.
  TLocalizedString::SetCurrentLanguage(code);
  return 1;
}

String TLocalization::GetCurrentLanguageCode() {
  return State().current ? State().current->languageCode : String();
}

void TLocalization::LoadLanguageFile(const String& url) {
  // With the empty code the language must come from the file name; Create throws if it cannot be
  // found there or the file cannot be read.
  AddLanguage(TLocalizationLanguage::Create(url, String()));
}

void TLocalization::LoadLanguageFiles(const String& pattern) {
  // An exception from one file ends the loop; languages added before it remain in the table.
  for (const String& path : GetLanguageFiles(pattern)) LoadLanguageFile(path);
}

// Takes what stands between the last underscore and the next dot: "lang/menu_de.txt" gives "de".
// Without a dot the rest of the path is taken, and without an underscore the result is empty,
// which Create treats as not detected.
String TLocalization::GetLanguageCodeFromFilename(const String& path) {
  const std::size_t underscore = path.rfind(u'_');
  if (underscore == String::npos) return String();
  const std::size_t dot = path.find(u'.', underscore);
  return path.substr(underscore + 1, (dot == String::npos ? path.size() : dot) - underscore - 1);
}

// Lists files matching a pattern with one "*" in the file name. "res/lang/menu_*.txt" splits into
// the folder "res/lang", the name prefix "menu_" and the suffix ".txt". A pattern without a star
// or a folder that cannot be listed gives an empty list.
std::vector<String> TLocalization::GetLanguageFiles(const String& pattern) {
  std::vector<String> paths;
  const std::size_t star = pattern.find(u'*');
  if (star == String::npos) return paths;
  const String prefix = pattern.substr(0, star);
  const String suffix = pattern.substr(star + 1);
  const std::size_t slash = pattern.find_last_of(u"/\\");
  const String dir = slash == String::npos ? String() : pattern.substr(0, slash);
  // The minimum keeps substr within range when the last slash stands after the star and dir is
  // longer than prefix.
  String namePrefix = prefix.substr(std::min(dir.size(), prefix.size()));
  if (!namePrefix.empty() && (namePrefix.front() == u'/' || namePrefix.front() == u'\\'))
    namePrefix.erase(0, 1);
  std::vector<String> names;
  if (!GetFileSystem().List(dir.empty() ? String(u".") : dir, names)) return paths;
  // Folder listings come in no defined order; sorting keeps loading repeatable.
  std::sort(names.begin(), names.end());
  for (const String& name : names) {
    // Prefix and suffix must not share characters: for "ab*ba" the name "aba" has both but is too
    // short to match.
    if (name.size() < namePrefix.size() + suffix.size()) continue;
    if (!StartsWith(name, namePrefix) || !EndsWith(name, suffix)) continue;
    paths.push_back(dir.empty() ? name : dir + u"/" + name);
  }
  return paths;
}

// Prints the German entries beside those of another language, then the ones that language lacks.
// German serves as the reference: if it is not loaded only the headings appear, and if the other
// is not loaded every German key counts as missing.
void TLocalization::PrintCurrentTranslationState(const String& languageCode) {
  Console& console = GetConsole();
  console.WriteLine(u"=== LANGUAGE FILES =============");
  console.WriteLine(u"AVAILABLE:");
  console.WriteLine(u"----------");
  auto german = GetLanguage(u"de");
  auto other = GetLanguage(languageCode);
  auto line = [&](const String& code, const String& key, const String& text) {
    console.WriteLine(code + u" |" + key + u" = " + text);
  };
  std::vector<String> missing;
  if (german) {
    for (const auto& [key, text] : german->map) {
      const String translated = other ? other->Get(key) : key;
      // The keys come from the map in lower case, and Get returns a missing key unchanged, so the
      // comparison is exact.
      if (translated == key) {
        missing.push_back(key);
        continue;
      }
      line(u"de", key, text);
      line(languageCode, key, translated);
      console.WriteLine(u"\u200B");
    }
  }
  console.WriteLine(u"\tMISSING:");
  console.WriteLine(u"--------");
  for (const String& key : missing) {
    // Only the loop over the German map fills missing, so german is not null here and the key
    // exists.
    line(u"de", key, german->map.at(key));
    line(languageCode, key, String());
    console.WriteLine(u"\u200B");
  }
  console.WriteLine(u"================================");
}

// Releases the table and both selections. From then on AddLanguage does nothing, selecting a
// language returns 0, and key lookups return the key.
void TLocalization::Dispose() {
  State().languages.reset();
  State().current.reset();
  State().fallback.reset();
}

// TLocalizedString ------------------------------------------------------------------------------

String TLocalizedString::ToString() const {
  String text;
  for (const auto& [code, value] : values) text += code + u": " + value + u"\n";
  return text;
}

std::shared_ptr<TLocalizedString> TLocalizedString::Copy() const {
  auto copy = std::make_shared<TLocalizedString>();
  copy->values = values;
  return copy;
}

// Accepts a code without checking that such a language is loaded, and affects Get for all
// localized texts.
void TLocalizedString::SetCurrentLanguage(const String& code) { Codes().current = code; }

String TLocalizedString::GetCurrentLanguage() { return Codes().current; }

TLocalizedString& TLocalizedString::Set(const String& value, const Value& languageCode) {
  // A null code stores under the fallback language, whereas Get reads the current language for a
  // null code.
  values[languageCode.IsNull() ? Codes().fallback : languageCode.ToString()] = value;
  return *this;
}

// Tries the requested language, then the fallback, then the fixed default code. With only an "en"
// text, current "de" and fallback "en", the result is the English text, or an empty one if
// returnDefault is 0.
String TLocalizedString::Get(const Value& languageCode, int returnDefault) const {
  const String code = languageCode.IsNull() ? Codes().current : languageCode.ToString();
  if (auto it = values.find(code); it != values.end()) return it->second;
  if (!returnDefault) return String();
  if (auto it = values.find(Codes().fallback); it != values.end()) return it->second;
  if (Codes().defaultCode != Codes().fallback) {
    if (auto it = values.find(Codes().defaultCode); it != values.end()) return it->second;
  }
  return String();
}

TLocalizedString& TLocalizedString::Replace(const String& search, const String& replacement) {
  for (auto& entry : values) entry.second = ReplaceAll(entry.second, search, replacement);
  return *this;
}

TLocalizedString& TLocalizedString::ReplaceLocalized(const String& search,
                                                     const std::shared_ptr<TLocalizedString>& replacement) {
  for (auto& [code, text] : values) {
    // Each language gets the replacement's text for the same code, or its fallback text if it has
    // none. A null replacement removes the search text.
    text = ReplaceAll(text, search, replacement ? replacement->Get(Value(code), 1) : String());
  }
  return *this;
}

int TLocalizedString::HasLanguageKey(const String& code) const { return values.count(code) ? 1 : 0; }

String TLocalizedString::GetFirstLanguageKey() const {
  return values.empty() ? String() : values.begin()->first;
}

std::vector<String> TLocalizedString::GetLanguageKeys() const {
  std::vector<String> codes;
  for (const auto& entry : values) codes.push_back(entry.first);
  return codes;
}

namespace {

// Escaping the colons inside codes and texts leaves an unescaped "::" as a sign of a separator
// only.
String Escape(const String& text) { return StringHelper::EscapeString(text, u":"); }

String Unescape(const String& text) { return StringHelper::UnEscapeString(text, u":"); }

}  // namespace

// Writes code and text in turn, as in "de::Hallo::en::Hello".
// DeSerializeTLocalizedStringFromString reads this form, so both must change together.
String TLocalizedString::SerializeTLocalizedStringToString() const {
  String text;
  for (const auto& [code, value] : values) {
    if (!text.empty()) text += u"::";
    text += Escape(code) + u"::" + Escape(value);
  }
  return text;
}

void TLocalizedString::DeSerializeTLocalizedStringFromString(const String& text) {
  // Split outside escapes, so that a text ending in ":" (escaped "\:") keeps its colon.
  const std::vector<String> parts = SplitEscaped(text, u"::");
  // The parts are read in pairs, and a last code without a text is ignored. Unescaping has to wait
  // until after the split, or colons inside a text would look like separators. Entries already
  // present stay unless the text names the same code.
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
    Set(Unescape(parts[i + 1]), Value(Unescape(parts[i])));
}

TLocalizedString& TLocalizedString::Append(const std::shared_ptr<TLocalizedString>& other) {
  if (!other) return *this;
  // For a code present in both, the other text wins.
  for (const auto& [code, text] : other->values) values[code] = text;
  return *this;
}

// Module functions --------------------------------------------------------------------------------

String GetLocale(const String& key) { return TLocalization::GetString(key); }
String GetRandomLocale(const String& key) { return TLocalization::GetRandomString(key); }
String GetRandomLocale2(const std::vector<String>& keys) { return TLocalization::GetRandomString2(keys); }
std::shared_ptr<TLocalizedString> GetLocalizedLocale(const String& key) {
  return TLocalization::GetLocalizedString(key);
}
std::shared_ptr<TLocalizedString> GetRandomLocalizedLocale(const String& key) {
  return TLocalization::GetRandomLocalizedString(key);
}

void InitModuleLocalization() {
  ZEVRA_INIT_ONCE();
  // Sets up the string helper module before registering the types here, whose serialized form is
  // built with StringHelper.
  InitModuleStringHelper();
  RegisterType<TLocalizationLanguage>();
  RegisterType<TLocalization>();
  // Persistence stores a localized text as its string form.
  // The texts are no registered field, so a deep clone takes them over through this hook.
  const auto cloneTexts = [](TLocalizedString& clone, const ObjectPtr& source) {
    // A source of another type fails the cast and leaves the clone's texts as they are.
    if (const auto texts = std::dynamic_pointer_cast<TLocalizedString>(source)) clone.values = texts->values;
  };
  RegisterType<TLocalizedString>()
      .Method(u"CloneObject", cloneTexts)
      .Method(u"ToString", &TLocalizedString::ToString)
      .Method(u"SerializeTLocalizedStringToString", &TLocalizedString::SerializeTLocalizedStringToString)
      .Method(u"DeSerializeTLocalizedStringFromString",
              &TLocalizedString::DeSerializeTLocalizedStringFromString);
}
