// Bad database entries: each is skipped with one error line, its neighbours still load.

#include <limits>
#include <random>

#include "databaseloadertest.h"
#include "game/content/programmedatacollection.h"
#include "game/content/programmelicencecollection.h"
#include "game/content/scripttemplatecollection.h"

// Loads entries with missing, malformed or out-of-range values and checks that each is reported in
// one error line while its neighbours still reach the collections. The constructor loads the "bad"
// folder once per test, so the tests of this class only inspect the result. Before that load it
// stores a licence without programme data, because one entry of the folder has to run into exactly
// that licence. The tests on the plain loader fixture write their own files instead.
class DatabaseBadEntriesTest : public DatabaseLoaderTest {
 protected:
  DatabaseBadEntriesTest() {
    // A licence the collection holds without programme data.
    auto licence = std::make_shared<TProgrammeLicence>();
    licence->SetGUID(u"lic-nodata");
    licence->licenceType = ZVRProgrammeLicenceType::SINGLE;
    GetProgrammeLicenceCollection().AddAutomatic(licence, true);
    loader->LoadDir(UseFixture("bad"), 0);
  }
  // The error lines of the skipped item of that kind and id in items.xml.
  std::vector<String> Skipped(StringView kind, StringView id, int line) const {
    return Lines({u"ERR", u"Skipped " + String(kind) + u" \"" + String(id) +
                              u"\" of \"database/bad/items.xml\", line " + IntToText(line) + u": "});
  }
};

TEST_F(DatabaseBadEntriesTest, EveryBadItemGetsOneErrorLineNamingFileLineKindAndID) {
  // clang-format off
  const struct { const char16_t* kind; const char16_t* id; int line; const char16_t* reason; } cases[] = {
      {u"ad",          u"",                6,  u"DB: \"id\" is missing or blank."},
      {u"ad",          u"bad-effect",      7,  u"DB: <effects> is missing \"type\". (line 8)"},
      {u"ad",          u"bad-number",      10, u"DB: profit \"abc\" is not a number."},
      {u"ad",          u"good-ext",        11, u"DB: <modifier> is missing \"value\"."},
      {u"news",        u"bad-modifier",    17, u"DB: <modifier> is missing \"name\"."},
      {u"news",        u"bad-type",        18, u"DB: news type 3 is outside 0..2."},
      {u"news",        u"bad-genre",       19, u"DB: news genre 6 is outside 0..5."},
      {u"programme",   u"  ",              23, u"DB: \"id\" is missing or blank."},
      {u"programme",   u"bad-licencetype", 24, u"DB: licence type 7 is outside -1..5."},
      {u"programme",   u"bad-product",     25, u"DB: product 9 is outside 0..7."},
      {u"programme",   u"lic-nodata",      26, u"Loading V3 Programme from XML: Existing programmeLicence without data found."},
      {u"programme",   u"bad-series",      27, u"DB: licence type 9 is outside -1..5. (line 30)"},
      {u"role",        u"",                36, u"DB: \"guid\" is missing or blank."},
      {u"role",        u"bad-gender",      37, u"DB: gender \"x\" is not a number."},
      {u"achievement", u"bad-achievement", 41, u"DB: <task> is missing \"type\"."},
  };
  // clang-format on
  for (const auto& c : cases) {
    const auto lines = Skipped(c.kind, c.id, c.line);
    ASSERT_EQ(lines.size(), 1u) << ToUtf8(c.id) << "\n" << Dump();
    EXPECT_NE(lines[0].find(String(c.reason) + (c.line == 11 ? u" " : u"")), String::npos)
        << ToUtf8(lines[0]);
  }
  // Each case matched one line, so an equal total means that nothing else was skipped.
  EXPECT_EQ(Count({u"ERR", u"Skipped "}), std::size(cases));
}

TEST_F(DatabaseBadEntriesTest, TheGoodNeighboursLoadAndSkippedItemsRegisterNothing) {
  const auto good = GetAdContractBaseCollection().GetByGUID(u"good-ad");
  ASSERT_NE(good, nullptr);
  EXPECT_EQ(good->blocks, 2) << "\"2px\" reads 2";
  EXPECT_FLOAT_EQ(good->quality, 0) << "an empty value reads 0";
  EXPECT_EQ(GetAdContractBaseCollection().GetByGUID(u"bad-effect"), nullptr);
  EXPECT_EQ(GetAdContractBaseCollection().GetByGUID(u"bad-number"), nullptr);
  EXPECT_NE(GetNewsEventTemplateCollection().GetByGUID(u"good-news"), nullptr);
  EXPECT_EQ(GetNewsEventTemplateCollection().GetByGUID(u"bad-genre"), nullptr);
  EXPECT_NE(GetProgrammeLicenceCollection().GetByGUID(u"good-programme"), nullptr);
  EXPECT_EQ(GetProgrammeLicenceCollection().GetByGUID(u"bad-series"), nullptr);
  EXPECT_EQ(GetProgrammeLicenceCollection().GetByGUID(u"bad-series-ep1"), nullptr);
  EXPECT_EQ(GetProgrammeDataCollection().GetByGUID(u"data-bad-series-ep1"), nullptr)
      << "what a skipped item made is dropped";
  // Programme data gets the licence's GUID with "data-" in front, so a bare "data-" is what an
  // empty id would leave behind.
  EXPECT_EQ(GetProgrammeDataCollection().GetByGUID(u"data-"), nullptr);
  EXPECT_NE(GetProgrammeRoleCollection().GetRole(u"good-role"), nullptr);
  EXPECT_EQ(GetAchievementCollection().GetAchievement(u"bad-achievement"), nullptr);
  EXPECT_NE(GetAchievementCollection().GetAchievement(u"good-achievement"), nullptr);
  // The summary counts only what was loaded; skipped entries do not enter it.
  EXPECT_EQ(
      Count({u"Loaded from 2 DBs. Found 0 series, 1 movies, 2 advertisements, 1 news, 1 roles in scripts, "
             u"0 script templates and 1 achievements."}),
      1u)
      << Dump();
}

TEST_F(DatabaseBadEntriesTest, AnExtendedObjectKeepsWhatWasReadBeforeTheError) {
  const auto ad = GetAdContractBaseCollection().GetByGUID(u"good-ext");
  ASSERT_NE(ad, nullptr);
  // An extension writes straight into the object the collection already holds, so a title read
  // before the faulty modifier stays changed. A new item that fails is never registered, so
  // nothing of it remains.
  EXPECT_EQ(ad->title->Get(Value(u"en")), u"Changed before the error");
  EXPECT_FLOAT_EQ(ad->profitBase, 10);
  const auto lines = Skipped(u"ad", u"good-ext", 11);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(u"The extended object keeps the values read before the error."), String::npos);
}

TEST_F(DatabaseLoaderTest, DeepNestingAndRandomBytesAreLoggedWithoutHarm) {
  std::string deep = "<zvrdb><version value=\"3\"/><allads><ad id=\"deep\">";
  // Every opened tag is closed again, so the nesting is the only thing that can make the parser
  // refuse this file.
  for (int i = 0; i < 10000; ++i) deep += "<a>";
  for (int i = 0; i < 10000; ++i) deep += "</a>";
  deep += "</ad></allads></zvrdb>";
  // The fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 random(7);
  std::string noise(4096, '\0');
  for (char& byte : noise) byte = static_cast<char>(random() & 0xff);
  UseFile("db/deep.xml", deep);
  UseFile("db/noise.xml", noise);
  // z.xml sorts behind the two broken files, so its ad can only load if the folder scan goes on
  // after them.
  UseFile("db/z.xml", R"(<zvrdb><version value="3"/><allads><ad id="after"/></allads></zvrdb>)");
  loader->LoadDir(u"db", 0);
  EXPECT_EQ(Count({u"ERR", u"Cannot parse \"db/deep.xml\""}), 1u) << Dump();
  EXPECT_EQ(Count({u"ERR", u"Cannot parse \"db/noise.xml\""}), 1u);
  EXPECT_NE(GetAdContractBaseCollection().GetByGUID(u"after"), nullptr);
  EXPECT_EQ(GetAdContractBaseCollection().GetByGUID(u"deep"), nullptr);
}

// The values sit at or beyond the limits of their fields. Some would look harmless if they were
// cut to 32 bits: 4294967296 is 2^32 and would become 0, and 4294967297 would become 1. A tenth of
// 1e30 still fits a float but not an int32, so the derived value needs its own range check.
TEST_F(DatabaseLoaderTest, NumbersOutsideTheirFieldsSkipTheirItemAndNumbersInRangeLoadUnchanged) {
  const auto ad = [](StringView guid) { return GetAdContractBaseCollection().GetByGUID(guid); };
  struct Case {
    const char* label;
    // The element that is wrapped around the item, used for both the opening and the closing tag.
    const char* section;
    // The item; its id is the label's case number.
    const char* item;
    // The word the error line uses, which need not be the element's name: programmerole is
    // reported as "role", scripttemplate as "script template".
    const char16_t* kind;
    // The reason of the error line, or null when the item loads and check tells its values.
    const char16_t* reason;
    // Called only when reason is null, so a case without a reason must supply it. As a plain
    // function pointer it takes only lambdas without captures.
    void (*check)(const std::shared_ptr<TAdContractBase>& ad) = nullptr;
  };
  // clang-format off
  const Case cases[] = {
      {"profit beyond float", "allads", R"(<ad id="ID"><data profit="1e308" /></ad>)", u"ad",
       u"DB: profit \"1e308\" is out of range."},
      {"infomercial profit beyond int32", "allads", R"(<ad id="ID"><data profit="10" infomercial_profit="1e10" /></ad>)", u"ad",
       u"DB: infomercial_profit 1e+10 is out of range."},
      {"fixed infomercial profit beyond int32", "allads", R"(<ad id="ID"><data fix_infomercial_profit="-1e10" /></ad>)", u"ad",
       u"DB: fix_infomercial_profit -1e+10 is out of range."},
      {"a tenth of the profit beyond int32", "allads", R"(<ad id="ID"><data profit="1e30" /></ad>)", u"ad",
       u"DB: infomercial_profit (a tenth of profit) 1.00000002e+29 is out of range."},
      {"repetitions beyond uint64", "allads", R"(<ad id="ID"><data repetitions="99999999999999999999" /></ad>)", u"ad",
       u"DB: repetitions \"99999999999999999999\" is out of range."},
      {"repetitions one past int32", "allads", R"(<ad id="ID"><data repetitions="2147483648" /></ad>)", u"ad",
       u"DB: repetitions \"2147483648\" is out of range."},
      {"a yes-no number beyond int32", "allads", R"(<ad id="ID"><data fix_price="4294967296" /></ad>)", u"ad",
       u"DB: fix_price \"4294967296\" is out of range."},
      {"a hex pattern of 33 bits", "allads", R"(<ad id="ID"><data blocks="$1FFFFFFFF" /></ad>)", u"ad",
       u"DB: blocks \"$1FFFFFFFF\" is out of range."},
      {"a percent beyond float", "celebritypeople", R"(<person id="ID"><data skill="1e39" /></person>)", u"person",
       u"DB: skill \"1e39\" is out of range."},
      {"a modifier beyond float", "allads", R"(<ad id="ID"><modifiers><modifier name="price" value="-1e39" /></modifiers></ad>)", u"ad",
       u"DB: <modifier> value \"-1e39\" is out of range."},
      {"a direct integer beyond int32", "programmeroles", R"(<programmerole guid="ID" gender="-2147483649" />)", u"role",
       u"DB: gender \"-2147483649\" is out of range."},
      {"a sub-genre beyond int32", "allprogrammes", R"(<programme id="ID"><data subgenre="1,4294967297" /></programme>)", u"programme",
       u"DB: genre \"4294967297\" is out of range."},
      {"an integer range beyond int32", "scripttemplates", R"(<scripttemplate guid="ID"><price min="1" max="3000000000" /></scripttemplate>)", u"script template",
       u"DB: max \"3000000000\" is out of range."},
      {"the int32 ends and the float end", "allads",
       R"(<ad id="ID"><data repetitions="2147483647" duration="-2147483648" profit="3.40282347e+38" infomercial_profit="2147483520" fix_infomercial_profit="-2147483648" blocks="$FFFFFFFF" /></ad>)",
       u"ad", nullptr, [](const std::shared_ptr<TAdContractBase>& loaded) {
         EXPECT_EQ(loaded->spotCount, 2147483647);
         // Written as a difference because 2147483648 does not fit a 32-bit int, so the literal
         // with a minus in front would not be an int.
         EXPECT_EQ(loaded->daysToFinish, -2147483647 - 1);
         // The text in the file rounds to exactly the largest float, so an exact comparison is
         // right here.
         EXPECT_EQ(loaded->profitBase, std::numeric_limits<float>::max());
         // 2147483520 is 2^31 - 128, the largest float below 2^31; the next float no longer fits
         // an int32. The case has to name this value, because a tenth of the largest float, the
         // default, would be out of range.
         EXPECT_EQ(loaded->infomercialProfitBase, 2147483520);
         EXPECT_EQ(loaded->fixedInfomercialProfit, -2147483647 - 1);
         // $FFFFFFFF sets all 32 bits, which is -1 as a signed number; the pattern with 33 bits
         // above is refused.
         EXPECT_EQ(loaded->blocks, -1) << "a hex bit pattern reads as before";
       }},
      {"ordinary numbers", "allads",
       R"(<ad id="ID"><data repetitions="4" profit="3500" fix_infomercial_profit="12.9" quality="75" /></ad>)", u"ad",
       nullptr, [](const std::shared_ptr<TAdContractBase>& loaded) {
         EXPECT_EQ(loaded->spotCount, 4);
         // The item names no infomercial profit, so it is a tenth of the profit: 3500 / 10.
         EXPECT_EQ(loaded->infomercialProfitBase, 350);
         // 12.9 is cut to 12, not rounded to 13.
         EXPECT_EQ(loaded->fixedInfomercialProfit, 12);
         EXPECT_FLOAT_EQ(loaded->quality, 0.75f);
       }},
  };
  // clang-format on
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The collections keep their content from case to case, so each item needs an id of its own; a
    // repeated one would extend the earlier item.
    const std::string id = "n" + std::to_string(++number);
    std::string item = c.item;
    // The search is case-sensitive, so it passes over the attribute name id and finds the
    // placeholder. Each item must contain it, since replace throws when find comes back
    // empty-handed.
    item.replace(item.find("ID"), 2, id);
    const String file =
        UseFile("db/" + id + ".xml", std::string("<zvrdb><version value=\"3\"/><") + c.section + ">\n" +
                                         item + "</" + c.section + "></zvrdb>");
    loader->Load(file);
    const auto skipped = Lines({u"ERR", u"Skipped " + String(c.kind) + u" \"" + FromUtf8(id) + u"\" of \"" +
                                            file + u"\", line 2: "});
    if (!c.reason) {
      EXPECT_TRUE(skipped.empty()) << Dump();
      ASSERT_NE(ad(FromUtf8(id)), nullptr);
      c.check(ad(FromUtf8(id)));
      continue;
    }
    ASSERT_EQ(skipped.size(), 1u) << Dump();
    EXPECT_NE(skipped[0].find(c.reason), String::npos) << ToUtf8(skipped[0]);
    EXPECT_EQ(ad(FromUtf8(id)), nullptr);
  }
}
