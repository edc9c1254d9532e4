/*
 * Checks how a text query finds an information provider and what comes back as its answer. The
 * fixture registers one table-backed provider; the tests then ask through the free query functions
 * or call the provider's getters directly. The provider notes the key and the parameter record of
 * a question before it looks the key up, so the tests can see how a query text was split even when
 * the table holds no answer.
 */
#include "game/base/gameinformation.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Answers from a table and remembers the last question.
class TableProvider : public TGameInformationProvider {
 public:
  std::map<String, Value> answers;
  String lastKey;
  std::shared_ptr<TData> lastParams;

  // Setting a key again overwrites its answer, and the result is 1 in either case.
  int Set(StringView key, const Value& value) override {
    answers[String(key)] = value;
    return 1;
  }
  Value Get(StringView key, const std::shared_ptr<TData>& params) override {
    lastKey = String(key);
    lastParams = params;
    const auto found = answers.find(lastKey);
    // The fallback differs from UNKNOWN_INFORMATION, so a test can tell a provider that does not
    // know the key from a provider that was not found at all.
    return found == answers.end() ? Value(u"UNHANDLED_KEY") : found->second;
  }
};

class GameInformationTest : public testing::Test {
 protected:
  void SetUp() override {
    InitModuleGameInformation();
    provider->Set(u"mapname", Value(u"Testland"));
    provider->Set(u"population", Value(u"1234567"));
    provider->Set(u"ratio", Value(u"0.25"));
    // An answer that holds an object instead of a text: the string getters turn it into an empty
    // text and GetInt turns it into 0.
    provider->Set(u"record", Value(TData::Create()));
    // Registered in mixed case on purpose, so that the lookups with other spellings show that case
    // does not matter.
    GetGameInformationCollection().AddProvider(u"stationMap", provider);
  }

  std::shared_ptr<TableProvider> provider = std::make_shared<TableProvider>();
};

}  // namespace

TEST_F(GameInformationTest, ProvidersAreFoundUnderTheirKeyInAnyCase) {
  auto& collection = GetGameInformationCollection();
  EXPECT_EQ(collection.GetProvider(u"STATIONMAP"), provider);
  EXPECT_EQ(collection.GetProvider(u"stationmap"), provider);
  EXPECT_EQ(collection.GetProvider(u"worldtime"), nullptr);
  EXPECT_EQ(GetGameInformation(u"StationMap", u"mapname").Text(), u"Testland");
  EXPECT_EQ(GetGameInformation(u"worldtime", u"hour").Text(), u"UNKNOWN_INFORMATION");

  auto replacement = std::make_shared<TableProvider>();
  // The same key in other case replaces the first provider instead of joining it. With "worldtime"
  // added next, the collection holds two entries, not three.
  collection.AddProvider(u"STATIONMAP", replacement);
  collection.AddProvider(u"worldtime", provider);
  EXPECT_EQ(collection.GetProvider(u"stationmap"), replacement);
  EXPECT_EQ(collection.ToString(), u"TGameInformationCollection: 2 information providers.");
}

TEST_F(GameInformationTest, OneTextQueriesSplitIntoProviderKeyAndParameters) {
  EXPECT_EQ(GetGameInformation(u"stationmap", u"").Text(), u"UNHANDLED_KEY");  // one part: no key
  EXPECT_EQ(provider->lastKey, u"");

  EXPECT_EQ(GetGameInformation(u"stationmap:population", u"").Text(), u"1234567");
  EXPECT_EQ(provider->lastParams, nullptr);

  // The first part names the provider, the second the key, and "20" becomes param1. No record is
  // passed here, so the query has to create one.
  GetGameInformation(u"stationmap:mapname:20", u"");
  ASSERT_NE(provider->lastParams, nullptr);
  EXPECT_EQ(provider->lastParams->Count(), 1);
  EXPECT_EQ(provider->lastParams->GetString(u"param1"), u"20");

  auto params = TData::Create();
  GetGameInformation(u"stationmap:mapname:a:b", u"", params);
  EXPECT_EQ(provider->lastKey, u"mapname");
  EXPECT_EQ(provider->lastParams, params);  // the caller's record receives them
  EXPECT_EQ(params->Count(), 2);
  EXPECT_EQ(params->GetString(u"param1"), u"a");
  EXPECT_EQ(params->GetString(u"param2"), u"b");

  // With an explicit key the provider key is taken whole.
  EXPECT_EQ(GetGameInformation(u"stationmap:mapname", u"population").Text(), u"UNKNOWN_INFORMATION");
  EXPECT_EQ(GetGameInformation(u":mapname", u"").Text(), u"UNKNOWN_INFORMATION");
}

TEST_F(GameInformationTest, TheStringQueryLeavesItsTargetAloneWhenTheAnswerIsUnknown) {
  String result = u"before";
  EXPECT_EQ(GetGameInformationString(u"stationmap:mapname", result), 1);
  EXPECT_EQ(result, u"Testland");
  // Reset first, so that the unchanged text after the next call proves that nothing was written.
  result = u"before";
  EXPECT_EQ(GetGameInformationString(u"newsagency:mapname", result), 0);
  EXPECT_EQ(result, u"before");
  // The result tells that a provider answered, not that the answer was a text: it is 1 although
  // the target ends up empty.
  EXPECT_EQ(GetGameInformationString(u"stationmap:record", result), 1);  // not a text
  EXPECT_EQ(result, u"");
  EXPECT_EQ(GetGameInformationString(u"stationmap:unknownkey", result), 1);  // the provider's own answer
  EXPECT_EQ(result, u"UNHANDLED_KEY");
}

TEST_F(GameInformationTest, TypedGettersReadTheTextAnswer) {
  EXPECT_EQ(provider->GetString(u"mapname", nullptr), u"Testland");
  EXPECT_EQ(provider->GetString(u"record", nullptr), u"");
  EXPECT_EQ(provider->GetInt(u"population", nullptr), 1234567);
  EXPECT_EQ(provider->GetLong(u"population", nullptr), 1234567);
  EXPECT_FLOAT_EQ(provider->GetFloat(u"ratio", nullptr), 0.25f);  // "." whatever the locale
  // A text that does not start with a number reads as 0, so 0 alone does not show that the key
  // holds a number.
  EXPECT_EQ(provider->GetInt(u"mapname", nullptr), 0);
  EXPECT_EQ(provider->GetInt(u"record", nullptr), 0);
}
