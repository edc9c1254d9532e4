/*
 * Checks how language texts are parsed, registered, looked up and combined into strings that hold
 * several languages. Most tests parse a short file text, hand the language to the static
 * TLocalization and then ask for keys through GetLocale and its relatives. The lookup goes from
 * the current language to the fallback language and ends with the key itself. The loading tests
 * put files into the in-memory file system first, and the last test works on TLocalizedString
 * values directly.
 */
#include "Qelt/core/localization.h"

#include <gtest/gtest.h>

#include "Qelt/platform/exception.h"
#include "support/seams.h"

namespace {

// Gives each test its own set of seams and a short way to register a language without a file.
class LocalizationTest : public testing::Test {
 protected:
  // Adds a language parsed from the given file text.
  static std::shared_ptr<TLocalizationLanguage> AddLanguage(const char16_t* code, StringView text) {
    // The code is set before the language is registered, because languages are later found by it.
    // The returned pointer refers to the registered language, so a test can still change its
    // entries.
    auto language = std::make_shared<TLocalizationLanguage>();
    language->languageCode = code;
    language->Parse(text);
    TLocalization::AddLanguage(language);
    return language;
  }

  // As a member it is set up before the test body and outlives it, so the body can reach the
  // in-memory files and the console.
  ScopedSeams seams;
};

}  // namespace

TEST_F(LocalizationTest, FileFormatSectionsEntriesAndEscapes) {
  // Covers the line forms at once: a comment holding an equals sign, an entry ahead of the
  // sections, padded keys and headers, escapes, and two lines that must add nothing.
  auto de = AddLanguage(u"de",
                        u"// comment = ignored\n"
                        u"Plain = Ohne Abschnitt\n"
                        u"[menu]\n"
                        u"Start = Begin\n"
                        u"  Multi   =  Line1\\nLine2\\tTab\\\\x  \n"
                        u"= no key\n"
                        u"no equals sign\n"
                        u"[ other ]\n"
                        u"start = Second\n"
                        u"plain = in section\n");
  EXPECT_EQ(de->Get(u"start", u"MENU"), u"Begin");
  EXPECT_EQ(de->Get(u"START"), u"Begin");  // the first section's text answers the plain key
  // The header was written as "[ other ]", so the blanks inside the brackets are not part of the
  // name.
  EXPECT_EQ(de->Get(u"Start", u"other"), u"Second");
  EXPECT_EQ(de->Get(u"plain"), u"Ohne Abschnitt");  // an entry without section is not replaced
  // The blanks around key and value are dropped, and the escapes for line break, tab and backslash
  // are resolved.
  EXPECT_EQ(de->Get(u"multi"), u"Line1\nLine2\tTab\\x");
  EXPECT_EQ(de->Has(u"// comment"), 0);
  // The line "= no key" must not leave an entry under the empty key.
  EXPECT_EQ(de->Has(u""), 0);
  // A missing key comes back with its group in front and its spelling unchanged.
  EXPECT_EQ(de->Get(u"Missing", u"g"), u"g::Missing");
}

TEST_F(LocalizationTest, ASectionWithAnEmptyNameIsStillASection) {
  // Both headers name the empty section, so their entries are stored with a bare "::" in front. An
  // empty name must not be mistaken for being outside of sections, or "plain" would lose its first
  // text.
  for (const char16_t* header : {u"[]", u"[ ]"}) {
    auto de =
        AddLanguage(u"de", u"plain = first\n" + String(header) + u"\nplain = in section\nnew = added\n");
    EXPECT_EQ(de->Get(u"plain"), u"first") << ToUtf8(header);  // not replaced by the section's entry
    EXPECT_EQ(de->Get(u"new"), u"added");
    EXPECT_EQ(de->Get(u"::plain"), u"in section");
  }
}

TEST_F(LocalizationTest, WindowsLineEndsReadAsPlainOnes) {
  const String file =
      u"// comment\n[first]\na = 1\nsame = first\n[second]\nb = 2 \\n\nsame = second\n[]\nc =\n";
  // The same text is parsed twice, under two codes, with only the line ends differing.
  const auto plain = AddLanguage(u"de", file);
  const auto windows = AddLanguage(u"en", ReplaceAll(file, u"\n", u"\r\n"));
  // A carriage return left on a line would end up in section names, values or keys, and the two
  // maps would differ.
  EXPECT_EQ(windows->map, plain->map);
  // The escaped line break at the end of the value survives, although the blanks and line end of
  // the raw line are trimmed.
  EXPECT_EQ(windows->Get(u"b", u"second"), u"2 \n");
  EXPECT_EQ(windows->Has(u"b", u"first"), 0);
  EXPECT_EQ(windows->Get(u"same"), u"first");  // the first section's text answers the plain key
}

TEST_F(LocalizationTest, CurrentLanguageWithFallback) {
  AddLanguage(u"de", u"hello = Hallo\n");
  // The "break" entry is written into the map directly, past Parse, which would have resolved the
  // backslash-n already.
  AddLanguage(u"en", u"hello = Hello\nonlyen = English only\n")->map[u"break"] = u"a\\nb";
  EXPECT_EQ(GetLocale(u"hello"), u"hello");  // no language chosen yet
  EXPECT_EQ(TLocalization::SetFallbackLanguage(u"en"), 1);
  EXPECT_EQ(TLocalization::SetCurrentLanguage(u"de"), 1);
  // An unknown code is refused with 0 and leaves "de" as the current language.
  EXPECT_EQ(TLocalization::SetCurrentLanguage(u"fr"), 0);
  EXPECT_EQ(TLocalization::GetCurrentLanguageCode(), u"de");
  EXPECT_EQ(TLocalization::GetFallbackLanguageCode(), u"en");
  EXPECT_EQ(GetLocale(u"HELLO"), u"Hallo");
  EXPECT_EQ(GetLocale(u"onlyEN"), u"English only");
  EXPECT_EQ(GetLocale(u"nowhere"), u"nowhere");
  // With a group the unanswered key carries it in front, while GetLocale returns the bare key.
  EXPECT_EQ(TLocalization::GetString(u"nowhere", u"g"), u"g::nowhere");
  EXPECT_EQ(GetLocale(u"break"), u"a\rb");  // a backslash-n left in a text shows as a line break
  auto localized = GetLocalizedLocale(u"hello");
  EXPECT_EQ(localized->Get(Value(u"en")), u"Hello");
  EXPECT_EQ(localized->Get(Value(u"de")), u"Hallo");
  // A language without the key gets the key as its text here, not the English one.
  EXPECT_EQ(GetLocalizedLocale(u"onlyen")->Get(Value(u"de")), u"onlyen");
}

TEST_F(LocalizationTest, ParametersReplaceHighestNumberFirst) {
  AddLanguage(u"de", u"two = %1 und %2\nmany = %1-%10\n");
  TLocalization::SetCurrentLanguage(u"de");
  EXPECT_EQ(TLocalization::GetStringWithParams(u"two", u"", {u"3", u"10"}), u"3 und 10");
  // Without parameters the placeholders stay in the text.
  EXPECT_EQ(TLocalization::GetStringWithParams(u"two", u"", {}), u"%1 und %2");
  // The list counts from zero and the placeholders from one, so the first entry "p1" belongs to
  // %1.
  std::vector<String> params;
  for (int i = 1; i <= 10; ++i) params.push_back(u"p" + IntToText(i));
  EXPECT_EQ(TLocalization::GetStringWithParams(u"many", u"", params), u"p1-p10");
}

TEST_F(LocalizationTest, RandomVariants) {
  AddLanguage(u"de", u"hello1 = Hallo eins\nhello2 = Hallo zwei\nplain = Einfach\n");
  AddLanguage(u"en", u"greet1 = Hi\n");
  TLocalization::SetFallbackLanguage(u"en");
  TLocalization::SetCurrentLanguage(u"de");
  int chosenHigh = 0;
  // Replaces the random source with one that picks the upper bound and records it. The two
  // variants hello1 and hello2 must therefore give a bound of 2 and the second text.
  SetPlatformRandom([&](int32_t, int32_t high) {
    chosenHigh = high;
    return high;
  });
  EXPECT_EQ(GetRandomLocale(u"HELLO"), u"Hallo zwei");
  EXPECT_EQ(chosenHigh, 2);
  // Without variants in the current language the fallback is asked, which lacks the key too.
  EXPECT_EQ(GetRandomLocale(u"plain"), u"plain");
  EXPECT_EQ(GetRandomLocale(u"greet"), u"Hi");  // only the fallback has variants
  SetPlatformRandom([](int32_t low, int32_t) { return low; });
  // The lowest draw takes the first key of the list. It has no numbered variants, so its plain
  // text is used.
  EXPECT_EQ(GetRandomLocale2({u"plain", u"hello"}), u"Einfach");
  EXPECT_EQ(GetRandomLocale2({u"nothing"}), u"nothing");
  EXPECT_EQ(GetRandomLocale2({}), u"");
  // The lowest draw is still in force, which makes "hello1" the chosen variant.
  auto random = GetRandomLocalizedLocale(u"hello");
  EXPECT_EQ(random->Get(Value(u"de")), u"Hallo eins");
  EXPECT_EQ(random->HasLanguageKey(u"en"), 0);  // a language without the key adds nothing
}

TEST_F(LocalizationTest, LoadsFilesByPatternWithTheirEncodings) {
  // UTF-8 with a byte order mark. The literal is split because the "b" would otherwise be read as
  // a further hex digit of \x9C.
  seams.files->SetFile(u"res/lang/lang_de.txt",
                       "\xEF\xBB\xBF"
                       "title = \xC3\x9C"
                       "bersicht\n");
  // Little-endian UTF-16 with its mark. The length of 10 is given because the text contains zero
  // bytes, at which a plain literal would end.
  seams.files->SetFile(u"res/lang/lang_en.txt", std::string("\xFF\xFEt\0=\0O\0K\0", 10));
  seams.files->SetFile(u"res/lang/lang_fr.txt", "title = \xE9t\xE9\n");  // Latin-1
  seams.files->SetFile(u"res/lang/other_xx.txt", "title = no\n");
  const auto files = TLocalization::GetLanguageFiles(u"res/lang/lang_*.txt");
  EXPECT_EQ(files,
            (std::vector<String>{u"res/lang/lang_de.txt", u"res/lang/lang_en.txt", u"res/lang/lang_fr.txt"}));
  // A name without a wildcard is no pattern and finds nothing, even though the file exists.
  EXPECT_TRUE(TLocalization::GetLanguageFiles(u"res/lang/lang_de.txt").empty());
  TLocalization::LoadLanguageFiles(u"res/lang/lang_*.txt");
  EXPECT_EQ(TLocalization::GetLanguage(u"de")->Get(u"title"), u"\u00DCbersicht");
  EXPECT_EQ(TLocalization::GetLanguage(u"en")->Get(u"t"), u"OK");
  EXPECT_EQ(TLocalization::GetLanguage(u"fr")->Get(u"title"), u"\u00E9t\u00E9");
  EXPECT_EQ(TLocalization::GetLanguage(u"xx"), nullptr);
  EXPECT_EQ(TLocalization::GetLanguageCodeFromFilename(u"res/lang/lang_de.txt"), u"de");
  // The code is what follows the last underscore, up to the extension if there is one.
  EXPECT_EQ(TLocalization::GetLanguageCodeFromFilename(u"a_b_en"), u"en");
  EXPECT_EQ(TLocalization::GetLanguageCodeFromFilename(u"nounderscore.txt"), u"");
}

TEST_F(LocalizationTest, FileWithoutLanguageCodeRaises) {
  seams.files->SetFile(u"res/lang/plain.txt", "a = b\n");
  try {
    TLocalization::LoadLanguageFile(u"res/lang/plain.txt");
    // Reached only if the load raised nothing, which must fail the test.
    FAIL();
  } catch (const Exception& e) {
    EXPECT_TRUE(StartsWith(e.Message(), u"No language was specified for loading the resource file"));
    EXPECT_TRUE(EndsWith(e.Message(), u"\"name_language.extension\" for the resource files."));
  }
  // This name does carry a code, so here it is the missing file that raises.
  EXPECT_THROW(TLocalization::LoadLanguageFile(u"res/lang/missing_de.txt"), Exception);
}

TEST_F(LocalizationTest, DisposeDropsEveryLanguage) {
  AddLanguage(u"de", u"a = b\n");
  TLocalization::SetCurrentLanguage(u"de");
  TLocalization::Dispose();
  EXPECT_EQ(TLocalization::GetLanguage(u"de"), nullptr);
  AddLanguage(u"en", u"a = c\n");  // ignored after Dispose
  EXPECT_EQ(TLocalization::GetLanguage(u"en"), nullptr);
  EXPECT_EQ(GetLocale(u"a"), u"a");
}

TEST_F(LocalizationTest, TranslationStateListsAvailableAndMissingKeys) {
  AddLanguage(u"de", u"a = A\nb = B\n");
  AddLanguage(u"en", u"a = Ay\n");
  // Compares with "en": key "a" exists in both languages and is available, while "b" is missing
  // there and is listed with an empty text.
  TLocalization::PrintCurrentTranslationState(u"en");
  EXPECT_EQ(seams.console->lines,
            (std::vector<String>{u"=== LANGUAGE FILES =============", u"AVAILABLE:", u"----------",
                                 u"de |a = A", u"en |a = Ay", u"\u200B", u"\tMISSING:", u"--------",
                                 u"de |b = B", u"en |b = ", u"\u200B", u"================================"}));
}

TEST_F(LocalizationTest, LocalizedStringLanguagesAndPersistedForm) {
  TLocalizedString text;
  text.Set(u"Hello");  // no code: the fallback code
  EXPECT_EQ(text.GetFirstLanguageKey(), u"en");
  EXPECT_EQ(text.Get(), u"Hello");  // current "de" missing: fallback "en"
  // A second argument of 0 switches the fallback off, so the missing current language gives an
  // empty text.
  EXPECT_EQ(text.Get(Value(), 0), u"");
  text.Set(u"Hallo", Value(u"de"));
  EXPECT_EQ(text.Get(), u"Hallo");
  // The languages come out ordered by code: "de" leads although "en" was set first.
  EXPECT_EQ(text.ToString(), u"de: Hallo\nen: Hello\n");
  EXPECT_EQ(text.SerializeTLocalizedStringToString(), u"de::Hallo::en::Hello");

  // These texts hold the "::" separator, backslashes and colons at their ends, where a colon would
  // run into the separator that follows. The round trip works only if they are escaped.
  TLocalizedString tricky;
  tricky.Set(u"ends with:", Value(u"de"));
  tricky.Set(u"back\\slash::and \\: colon", Value(u"en"));
  tricky.Set(u":", Value(u"fr"));
  TLocalizedString restored;
  restored.DeSerializeTLocalizedStringFromString(tricky.SerializeTLocalizedStringToString());
  EXPECT_EQ(restored.values, tricky.values);
  TLocalizedString odd;
  odd.DeSerializeTLocalizedStringFromString(u"de::Hallo::en");  // unpaired last part ignored
  EXPECT_EQ(odd.GetLanguageKeys(), std::vector<String>{u"de"});
  TLocalizedString empty;
  EXPECT_EQ(empty.SerializeTLocalizedStringToString(), u"");

  auto name = std::make_shared<TLocalizedString>();
  name->Set(u"Max", Value(u"de")).Set(u"Mike", Value(u"en"));
  text.Set(u"Hallo %NAME%", Value(u"de")).Set(u"Hello %NAME%", Value(u"en"));
  // Each language receives the name in its own form: Max in the German text, Mike in the English
  // one.
  text.ReplaceLocalized(u"%NAME%", name);
  EXPECT_EQ(text.Get(Value(u"de")), u"Hallo Max");
  EXPECT_EQ(text.Get(Value(u"en")), u"Hello Mike");
  // Replace works on the texts of both languages, and appending null changes nothing.
  text.Replace(u"H", u"J").Append(nullptr);
  EXPECT_EQ(text.Get(Value(u"en")), u"Jello Mike");
  auto copy = text.Copy();
  // Append overwrites the texts of languages already present. The original keeps "Jallo Max", so
  // Copy does not share its values.
  copy->Append(name);
  EXPECT_EQ(copy->Get(Value(u"de")), u"Max");
  EXPECT_EQ(text.Get(Value(u"de")), u"Jallo Max");
}
