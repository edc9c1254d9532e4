/*
 * Tests how genre definitions are read from the registry and how popularities built on them change
 * over time. Registry maps go in first, Initialize turns them into arrays indexed by id, and
 * GetPopularity then creates a popularity or finds the one the shared manager holds under the
 * definition's GUID. The second half drives popularities directly, through the manager's countdown
 * and through a game modifier. Registry, collections, manager and random generator are shared
 * state, so the fixtures fill or seed them before a test body runs, and several tests seed again
 * to repeat a draw.
 */
#include "game/broadcast/genredefinition.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Qelt/core/random.h"
#include "Qelt/core/registry.h"
#include "Qelt/gfx/helper.h"
#include "broadcasttest.h"

namespace {

using G = ZVRTargetGroup;

// A registry map of definitions as the configuration loaders write them: id text -> values.
std::shared_ptr<TMap> Definitions(std::initializer_list<std::shared_ptr<TMap>> definitions) {
  // Each definition is filed under its own "id" value, so the key and the id inside the map cannot
  // disagree.
  auto map = std::make_shared<TMap>();
  for (const auto& definition : definitions) map->Insert(definition->ValueForKey(Value(u"id")), definition);
  return map;
}

// The numbers are passed in as texts such as "0.2", which leaves their conversion to the
// definitions under test.
std::shared_ptr<TMap> Values(std::initializer_list<std::pair<const char16_t*, Value>> values) {
  auto map = std::make_shared<TMap>();
  for (const auto& [key, value] : values) map->Insert(Value(key), value);
  return map;
}

// The texts are stored exactly as given; the leading blank of " 9" has to survive for the follower
// test.
std::shared_ptr<TList> Texts(std::initializer_list<const char16_t*> texts) {
  auto list = std::make_shared<TList>();
  for (const char16_t* text : texts) list->AddLast(Value(text));
  return list;
}

// Puts genres 5, 7 and 9 and a flag with id 5 into the registry but does not load them. A test
// calls Initialize itself, so it can change the registry first.
class GenreDefinitionTest : public BroadcastTest {
 protected:
  GenreDefinitionTest() {
    // Genre 5 has few values and shows the defaults, 7 carries follower lists and cast attributes,
    // and 9 has nothing but its id.
    genres = Definitions({
        Values({{u"id", Value(u"5")}, {u"timeMod_3", Value(u"0.2")}, {u"children_men", Value(u"0.8")}}),
        Values({{u"id", Value(u"7")},
                {u"timeMod_20", Value(u"-0.3")},
                {u"outcomeMod", Value(u"0.6")},
                {u"goodFollower", Texts({u"5", u" 9"})},
                {u"badFollower", Texts({u"9"})},
                {u"castAttributes", Values({{u"1_2", Value(u"0.75")}, {u"1_3", Value(u"")}})}}),
        Values({{u"id", Value(u"9")}}),
    });
    // An entry that is no map must be passed over by Initialize without stopping the load of the
    // others.
    genres->Insert(Value(u"broken"), Value(u"not a map"));
    // The flag takes the id of genre 5 on purpose: the two live in separate arrays but end up with
    // the same GUID and so the same popularity.
    flags = Definitions({Values({{u"id", Value(u"5")}, {u"pensioners_women", Value(u"0.1")}})});
    GetRegistry()->Set(u"genres", genres);
    GetRegistry()->Set(u"flags", flags);
  }

  // Kept as members because the test of missing entries resets the registry and has to put both
  // maps back.
  std::shared_ptr<TMap> genres;
  std::shared_ptr<TMap> flags;
};

}  // namespace

TEST_F(GenreDefinitionTest, DefinitionsComeFromTheRegistryMaps) {
  TMovieGenreDefinitionCollection& collection = GetMovieGenreDefinitionCollection();
  collection.Initialize();
  // The array is indexed by id, so the highest id, 9, gives ten places; ids without a definition
  // stay null.
  ASSERT_EQ(collection.definitions.size(), 10u);
  // 6 is a gap inside the array, while -1 and 1000 lie outside it; the answer is null in both
  // situations.
  EXPECT_EQ(collection.Get(6), nullptr);
  EXPECT_EQ(collection.Get(-1), nullptr);
  EXPECT_EQ(collection.Get(1000), nullptr);
  EXPECT_EQ(collection.GetFlag(4), nullptr);

  const auto five = GetMovieGenreDefinition(5);
  const auto seven = GetMovieGenreDefinition(7);
  ASSERT_NE(five, nullptr);
  ASSERT_NE(seven, nullptr);
  EXPECT_EQ(five->GetGUID(), u"genredefinition-base-5");
  EXPECT_EQ(five->referenceId, 5);
  ASSERT_EQ(five->TimeMods.size(), 24u);
  // A time modifier is stored as an offset from 1: "0.2" becomes 1.2, "-0.3" becomes 0.7, and an
  // hour without an entry stays at 1.0.
  EXPECT_FLOAT_EQ(five->TimeMods[20], 1.0f);
  EXPECT_FLOAT_EQ(five->TimeMods[3], 1.2f);
  EXPECT_FLOAT_EQ(seven->TimeMods[20], 0.7f);
  // Gender 1 reads the "_men" key and gender 2 the "_women" key. Only "children_men" is given
  // here, so the women's value and the other groups show the default of 0.5.
  EXPECT_FLOAT_EQ(five->AudienceAttraction->GetGenderValue(G::CHILDREN, 1), 0.8f);
  EXPECT_FLOAT_EQ(five->AudienceAttraction->GetGenderValue(G::CHILDREN, 2), 0.5f);
  EXPECT_FLOAT_EQ(five->AudienceAttraction->GetGenderValue(G::PENSIONERS, 1), 0.5f);

  // The production weights are 1.0 when absent.
  EXPECT_FLOAT_EQ(five->OutcomeMod, 1.0f);
  EXPECT_FLOAT_EQ(five->SpeedMod, 1.0f);
  EXPECT_FLOAT_EQ(seven->OutcomeMod, 0.6f);
  EXPECT_TRUE(five->GoodFollower.empty());
  // The map of cast attributes is not created for a genre without any, so code that reads the
  // field directly must expect null.
  EXPECT_EQ(five->castAttributes, nullptr);

  const auto flag = collection.GetFlag(5);
  ASSERT_NE(flag, nullptr);
  EXPECT_FLOAT_EQ(flag->AudienceAttraction->GetGenderValue(G::PENSIONERS, 2), 0.1f);
  EXPECT_EQ(flag->GetGUIDBaseName(), u"movie-flag-definition");
  EXPECT_EQ(five->GetGUIDBaseName(), u"movie-genre-definition");
}

// Genre 7 names 5 and " 9" as good followers and 9 as a bad one. The modifier depends on which
// list holds the follower's id, and it is the same for all seven groups of both genders.
TEST_F(GenreDefinitionTest, AudienceFlowDependsOnTheFollowersLists) {
  GetMovieGenreDefinitionCollection().Initialize();
  const auto seven = GetMovieGenreDefinition(7);
  // A second object with id 7 shows that "same genre" is decided by the id and not by comparing
  // pointers.
  const auto otherSeven = std::make_shared<TMovieGenreDefinition>();
  otherSeven->InitBasic(7, nullptr);
  struct Case {
    const char* what;
    std::shared_ptr<TGenreDefinitionBase> follower;
    float mod;
  };
  // The list entries are compared as exact texts: "9" does not match " 9", so genre 9 falls
  // through to the bad list and gets 0.1. A flag is matched by its id just like a genre.
  for (const Case& c : {
           Case{"same id", otherSeven, 1.0f},
           Case{"good follower", GetMovieGenreDefinition(5), 0.7f},
           Case{"bad follower (\" 9\" is no good follower)", GetMovieGenreDefinition(9), 0.1f},
           Case{"a flag with a good follower's id", GetMovieGenreDefinitionCollection().GetFlag(5), 0.7f},
           Case{"no follower", nullptr, 0.35f},
       }) {
    const auto mod = seven->GetAudienceFlowMod(c.follower);
    // SideValues(7, c.mod) is seven copies of the modifier, one for each group, so a single
    // deviating group fails the row.
    EXPECT_EQ(ValuesOf(mod->audienceMale), SideValues(7, c.mod)) << c.what;
    EXPECT_EQ(ValuesOf(mod->audienceFemale), SideValues(7, c.mod)) << c.what;
  }
  // A follower that is in neither list gets the same 0.35 as no follower at all.
  const auto unrelated = std::make_shared<TMovieGenreDefinition>();
  unrelated->InitBasic(12, nullptr);
  EXPECT_EQ(ValuesOf(seven->GetAudienceFlowMod(unrelated)->audienceMale), SideValues(7, 0.35f));
  // A news definition without any set-up answers 1.0, where a movie genre would fall back to 0.35.
  TNewsGenreDefinition news;
  EXPECT_EQ(ValuesOf(news.GetAudienceFlowMod(seven)->audienceFemale), SideValues(7, 1.0f));
}

TEST_F(GenreDefinitionTest, CastAttributesAndFocusPointsAreNumbersStoredAsText) {
  GetMovieGenreDefinitionCollection().Initialize();
  const auto seven = GetMovieGenreDefinition(7);
  // The two arguments are joined by an underscore to form the key, here "1_2". An empty text and a
  // missing key both read as 0.
  EXPECT_FLOAT_EQ(seven->GetCastAttribute(1, 2), 0.75f);
  EXPECT_FLOAT_EQ(seven->GetCastAttribute(1, 3), 0.0f);  // empty text
  EXPECT_FLOAT_EQ(seven->GetCastAttribute(4, 1), 0.0f);

  const auto five = GetMovieGenreDefinition(5);
  EXPECT_FLOAT_EQ(five->GetCastAttribute(1, 2), 0.0f);
  // Genre 5 has no attribute map yet, so the first write has to create it.
  five->SetCastAttribute(1, 2, -0.5f);
  ASSERT_NE(five->castAttributes, nullptr);
  // The number is kept as text with nine decimals; the getter converts it back on reading.
  EXPECT_EQ(five->castAttributes->ValueForKey(Value(u"1_2")).Text(), u"-0.500000000");
  EXPECT_FLOAT_EQ(five->GetCastAttribute(1, 2), -0.5f);

  EXPECT_FLOAT_EQ(five->GetFocusPointPriority(3), 1.0f);
  five->SetFocusPointPriority(3, 2.5f);
  EXPECT_FLOAT_EQ(five->GetFocusPointPriority(3), 2.5f);
  // Focus points fall back to 1.0 for a missing entry and for an empty text, whereas cast
  // attributes fall back to 0.
  five->focusPointPriorities->Insert(Value(u"4"), Value(u""));
  EXPECT_FLOAT_EQ(five->GetFocusPointPriority(4), 1.0f);
}

TEST_F(GenreDefinitionTest, MissingRegistryEntriesRaiseTheirTexts) {
  struct Case {
    const char* what;
    std::vector<const char16_t*> missing;
    bool news;
    const char16_t* message;
  };
  for (const Case& c : {
           Case{"no genres", {u"genres"}, false, u"Registry misses \"genres\"."},
           Case{"no flags", {u"flags"}, false, u"Registry misses \"flags\"."},
           Case{"no news genres", {}, true, u"Registry misses \"newsgenres\"."},
       }) {
    // Each row starts from a fresh registry holding just the two valid maps, so the damage done by
    // the row before cannot decide the result.
    TRegistry::ResetForTests();
    GetRegistry()->Set(u"genres", genres);
    GetRegistry()->Set(u"flags", flags);
    // The entry is replaced by a text and not removed: a value of the wrong type is reported as
    // missing too. "newsgenres" needs no such step, since the fixture never sets it.
    for (const char16_t* entry : c.missing) GetRegistry()->Set(entry, Value(u"a text, no map"));
    try {
      c.news ? GetNewsGenreDefinitionCollection().Initialize()
             : GetMovieGenreDefinitionCollection().Initialize();
      // Reached only if Initialize returns normally, which would otherwise let the row pass
      // without a check.
      ADD_FAILURE() << c.what << ": no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.message) << c.what;
    }
  }
}

TEST_F(GenreDefinitionTest, InitializeAgainResetsTheOldDefinitions) {
  TMovieGenreDefinitionCollection& collection = GetMovieGenreDefinitionCollection();
  collection.Initialize();
  const auto old = collection.Get(5);
  // The popularity is created on first request, so this call makes sure there is something for the
  // second Initialize to drop.
  ASSERT_NE(old->GetPopularity(), nullptr);
  collection.Initialize();
  // The field is read directly because GetPopularity would fetch the popularity again and hide the
  // reset.
  EXPECT_EQ(old->_popularity, nullptr);
  // Holding the old definition keeps its memory in use, so the new one cannot land on the same
  // address and the comparison is reliable.
  EXPECT_NE(collection.Get(5), old);
  // The new definition finds the popularity of the old one by the shared GUID.
  EXPECT_EQ(collection.Get(5)->GetPopularity(), GetPopularityManager().GetByGUID(u"GENREDEFINITION-BASE-5"));
}

TEST_F(GenreDefinitionTest, IdsOutsideTheArraysRangeAreRefused) {
  TMovieGenreDefinitionCollection& collection = GetMovieGenreDefinitionCollection();
  auto definition = std::make_shared<TMovieGenreDefinition>();
  // Ids run from 0 to 65535. Both refused ids leave the array empty, so the check comes before any
  // growth.
  collection.Set(-1, definition);
  collection.Set(MAX_GENRE_DEFINITION_ID, definition);
  EXPECT_TRUE(collection.definitions.empty());
  // When the same function logs twice in a row, its name is replaced by blanks of equal width in
  // the second line; the expected text is built from this name for that reason.
  const String function = u"TMOVIEGENREDEFINITIONCOLLECTION.SET()";
  EXPECT_EQ(LogEntries(),
            (std::vector<String>{
                u"ERR      | " + function + u": Definition id -1 out of range 0 .. 65535: ignored.",
                u"ERR      | " + String(function.size(), u' ') +
                    u": Definition id 65536 out of range 0 .. 65535: ignored.",
            }));
  // 65535 is the largest id accepted, one below the constant.
  collection.Set(MAX_GENRE_DEFINITION_ID - 1, definition);
  EXPECT_EQ(collection.Get(MAX_GENRE_DEFINITION_ID - 1), definition);
}

TEST_F(GenreDefinitionTest, NewsGenresComeFromTheirOwnEntry) {
  // The base fixture leaves "newsgenres" out, so this entry has to be set before Initialize or the
  // load throws.
  GetRegistry()->Set(u"newsgenres",
                     Definitions({Values({{u"id", Value(u"2")}, {u"teenagers_women", Value(u"0.9")}})}));
  GetNewsGenreDefinitionCollection().Initialize();
  const auto sport = GetNewsGenreDefinitionCollection().Get(2);
  ASSERT_NE(sport, nullptr);
  EXPECT_FLOAT_EQ(sport->AudienceAttraction->GetGenderValue(G::TEENAGERS, 2), 0.9f);
  EXPECT_EQ(sport->GetGUIDBaseName(), u"news-genre-definition");
  EXPECT_EQ(GetNewsGenreDefinitionCollection().Get(3), nullptr);
}

TEST_F(GenreDefinitionTest, APopularityIsMadeOnceAndSharedByTheGUID) {
  // The seed has to come before GetPopularity, which makes the random draws. The comparison
  // further down also relies on Initialize drawing nothing in between.
  SeedRand(7);
  GetMovieGenreDefinitionCollection().Initialize();
  const auto genre = GetMovieGenreDefinition(5);
  const auto flag = GetMovieGenreDefinitionCollection().GetFlag(5);
  const auto popularity = genre->GetPopularity();
  ASSERT_NE(std::dynamic_pointer_cast<TGenrePopularity>(popularity), nullptr);
  EXPECT_EQ(popularity->referenceGUID, u"genredefinition-base-5");
  EXPECT_GE(popularity->Popularity, -10);
  EXPECT_LE(popularity->Popularity, 10);
  EXPECT_GE(popularity->LongTermPopularity, -25);
  EXPECT_LE(popularity->LongTermPopularity, 25);
  EXPECT_EQ(genre->GetPopularity(), popularity);
  // The GUID is formed from the id alone, "genredefinition-base-5", so the flag finds the
  // popularity that the genre has already registered.
  EXPECT_EQ(flag->GetPopularity(), popularity);  // the same id shares one popularity

  // The long-term value is drawn first.
  SeedRand(7);
  // With the same seed the two draws can be repeated here. They must keep the order and the ranges
  // of the code under test, since swapping them would give other numbers.
  const float longTerm = static_cast<float>(RandRange(-25, 25));
  const float value = static_cast<float>(RandRange(-10, 10));
  EXPECT_FLOAT_EQ(popularity->LongTermPopularity, longTerm);
  EXPECT_FLOAT_EQ(popularity->Popularity, value);
  // Reset lets go of the definition's own pointer; the next GetPopularity would look it up again.
  genre->Reset();
  EXPECT_EQ(genre->_popularity, nullptr);
}

// ---- popularity ----

namespace {

class PopularityTest : public BroadcastTest {
 protected:
  // A fixed seed gives each test the same random sequence, and one test seeds with 11 again to
  // predict a draw.
  PopularityTest() { SeedRand(11); }

  // Builds the three values that the FinishBroadcasting methods read: the quality, the audience
  // reached and the largest audience to measure it against.
  static std::shared_ptr<TData> Broadcast(float quality, int32_t sum, int32_t top) {
    auto data = TData::Create();
    data->AddNumber(u"attractionQuality", quality)
        .AddNumber(u"audienceSum", sum)
        .AddNumber(u"broadcastTopAudience", top);
    return data;
  }
};

}  // namespace

TEST_F(PopularityTest, LongTermValuesStayWithinTheBounds) {
  auto genre = TGenrePopularity::Create(u"g", 0, 0);
  // The long-term value of a genre popularity is held within -50 and 50, so 80 ends at 50.
  genre->SetLongTermPopularity(80);
  EXPECT_FLOAT_EQ(genre->LongTermPopularity, 50);
  genre->SetLongTermPopularity(-80);
  EXPECT_FLOAT_EQ(genre->LongTermPopularity, -50);
  // The second argument is the current value, the third the long-term one. The current value is
  // not limited on creation: 70 stays 70.
  EXPECT_FLOAT_EQ(TGenrePopularity::Create(u"g", 70, 30)->LongTermPopularity, 30);
  EXPECT_FLOAT_EQ(TGenrePopularity::Create(u"g", 70, 30)->Popularity, 70);

  // Without bounds the long-term value is always 0.
  auto plain = TPopularity::Create(u"p", 5, 20);
  EXPECT_FLOAT_EQ(plain->LongTermPopularity, 0);
  // The second argument changes the long-term value. A plain popularity has 0 for both bounds, so
  // the 10 is cut back to 0 while the trend still rises by 1.
  plain->ChangeTrend(1, 10);
  EXPECT_FLOAT_EQ(plain->LongTermPopularity, 0);
  EXPECT_FLOAT_EQ(plain->Trend, 1);

  // The long-term value stands at -50 from the limit above, and adding 10 gives -40.
  genre->ChangeTrend(2, 10);
  EXPECT_FLOAT_EQ(genre->LongTermPopularity, -40);
  genre->ModifyPopularity(0.5f, 1);
  EXPECT_FLOAT_EQ(genre->Popularity, 1);
  genre->ModifyPopularity(1, 2);
  EXPECT_FLOAT_EQ(genre->Popularity, 4);
}

TEST_F(PopularityTest, SixtyWithoutTrendStartsASurfeitOnTheThirdUpdate) {
  auto popularity = TGenrePopularity::Create(u"g", 60, 10);
  // 60 is above the upper bound of 50, but not far enough for an immediate surfeit, so the first
  // two updates only raise the counter.
  popularity->UpdatePopularity();
  popularity->UpdatePopularity();
  EXPECT_EQ(popularity->SurfeitCounter, 2);
  EXPECT_EQ(popularity->Surfeit, 0);
  EXPECT_FLOAT_EQ(popularity->LongTermPopularity, 10);
  popularity->UpdatePopularity();
  EXPECT_EQ(popularity->Surfeit, 1);
  EXPECT_EQ(popularity->SurfeitCounter, 0);
  // The start of a surfeit also redraws the long-term value, from 10 to somewhere between -50 and
  // 0, which gives the popularity a point to fall to.
  EXPECT_GE(popularity->LongTermPopularity, -50);
  EXPECT_LE(popularity->LongTermPopularity, 0);
  EXPECT_FLOAT_EQ(popularity->Popularity, 60);

  // During the surfeit only the malus moves the trend, and positive pushes lower it.
  popularity->UpdateTrend();
  EXPECT_FLOAT_EQ(popularity->Trend, -5);
  // The sign is turned round during a surfeit: a push of 2 takes the trend from -5 to -7. A
  // negative push has no effect.
  popularity->ChangeTrend(2);
  EXPECT_FLOAT_EQ(popularity->Trend, -7);
  popularity->ChangeTrend(-1);
  EXPECT_FLOAT_EQ(popularity->Trend, -7);

  // Falling to the long-term value ends it.
  popularity->Popularity = popularity->LongTermPopularity + 7;
  // The value was set seven above the long-term value and the trend is -7, so this one update
  // lands on it and ends the surfeit. The new long-term value then lies 0 to 15 above the current
  // one.
  popularity->UpdatePopularity();
  EXPECT_EQ(popularity->Surfeit, 0);
  EXPECT_GE(popularity->LongTermPopularity, popularity->Popularity);
  EXPECT_LE(popularity->LongTermPopularity, popularity->Popularity + 15);
}

TEST_F(PopularityTest, UpdateRulesBelowTheSaturationLine) {
  // Far above the upper bound plus its offset: a surfeit at once.
  auto high = TGenrePopularity::Create(u"g", 90, 0);
  // 60 needed three updates in the test before; 90 is beyond the additional margin and skips the
  // counter.
  high->UpdatePopularity();
  EXPECT_EQ(high->Surfeit, 1);

  // Below the lower bound: back near it and the long-term value raised.
  auto low = TGenrePopularity::Create(u"g", -60, 0);
  low->UpdatePopularity();
  // The value is put back to within five of the lower bound of -50, and the long-term value rises
  // by up to 15 from 0.
  EXPECT_GE(low->Popularity, -55);
  EXPECT_LE(low->Popularity, -45);
  EXPECT_GE(low->LongTermPopularity, 0);
  EXPECT_LE(low->LongTermPopularity, 15);

  // Far below the long-term value: a small random rise.
  auto lagging = TGenrePopularity::Create(u"g", -20, 20);
  lagging->UpdatePopularity();
  // The trend is 0, so the whole rise of 0 to 5 comes from the random step and not from the trend.
  EXPECT_GE(lagging->Popularity, -20);
  EXPECT_LE(lagging->Popularity, -15);

  // The counter starts over below a quarter of the upper bound, taken as a whole number (12).
  auto quiet = TGenrePopularity::Create(u"g", 11.5f, 0);
  quiet->SurfeitCounter = 2;
  quiet->UpdatePopularity();
  EXPECT_EQ(quiet->SurfeitCounter, 0);
  // 12.2 lies between 12 and 12.5. The counter survives only because 50 / 4 is taken as 12; a
  // division with decimals would reset it.
  auto quarter = TGenrePopularity::Create(u"g", 12.2f, 0);
  quarter->SurfeitCounter = 2;
  quarter->UpdatePopularity();
  EXPECT_EQ(quarter->SurfeitCounter, 2);
}

TEST_F(PopularityTest, TheTrendTurnsTowardsTheLongTermValue) {
  auto popularity = TGenrePopularity::Create(u"g", 0, 40);
  popularity->Trend = -4;  // away from the long-term value: dropped, then pulled towards it
  popularity->UpdateTrend();
  // Seeding again repeats the single draw UpdateTrend has made. The noise is -3 to 3 and the pull
  // (40 - 0) / 5 = 8, so the sum lies between 5 and 11 and may need the cap of 10.
  SeedRand(11);
  const float expected = static_cast<float>(RandRange(-15, 15)) / 5 + 40.0f / 5;
  EXPECT_FLOAT_EQ(popularity->Trend, std::min(10.0f, expected));
  popularity->Trend = 30;
  // A value equal to the long-term 40 makes the pull zero, leaving the halved trend and the noise:
  // 12 to 18, which is always cut to 10.
  popularity->Popularity = 40;
  popularity->UpdateTrend();  // not away: halved to 15, noise of -3 .. 3, held at 10
  EXPECT_FLOAT_EQ(popularity->Trend, 10);

  // A plain popularity has no divider: the trend is only held in its (empty) bounds.
  auto plain = TPopularity::Create(u"p", 3, 0);
  plain->Trend = 4;
  plain->UpdateTrend();
  EXPECT_FLOAT_EQ(plain->Trend, 0);
  // With a divider of 0 these calls must not divide by it; an infinite or undefined value would
  // spread into later updates.
  plain->UpdatePopularity();
  plain->AdjustTrendDirectionRandomly();
  EXPECT_TRUE(std::isfinite(plain->Popularity));
  EXPECT_TRUE(std::isfinite(plain->LongTermPopularity));
}

TEST_F(PopularityTest, ProgrammeBroadcastsPushTheTrendByShareQualityAndLength) {
  struct Case {
    const char* what;
    int32_t blocks;
    float quality;
    int32_t sum;
    int32_t top;
    float change;
  };
  // In the second row 150000 of 400000 counts as a share of 0.5, more than the plain ratio of
  // 0.375, and 0.5 times the quality 0.8 gives 0.4. More blocks raise the push: at share 1 and
  // quality 0.5, two give 0.7 and three 0.8. The result stays between 0.25 and 1.5.
  for (const Case& c : {
           Case{"two blocks, share capped at 1", 2, 0.5f, 300000, 400000, 0.7f},
           Case{"one block, share 0.5", 1, 0.8f, 150000, 400000, 0.4f},
           Case{"three blocks", 3, 0.5f, 300000, 400000, 0.8f},
           Case{"long programme, capped at 1.5", 5, 1.0f, 400000, 400000, 1.5f},
           Case{"tiny share: at least 0.1, change at least 0.25", 1, 0.3f, 10, 400000, 0.25f},
           Case{"nobody watched", 2, 0.9f, 0, 0, 0.25f},
           Case{"negative top audience", 1, 0.9f, 100, -5, 0.25f},
       }) {
    // A new popularity for each row starts with a trend of 0, so the trend afterwards is exactly
    // the change.
    auto popularity = TGenrePopularity::Create(u"g", 0, 0);
    popularity->FinishBroadcastingProgramme(Broadcast(c.quality, c.sum, c.top), c.blocks);
    EXPECT_NEAR(popularity->Trend, c.change, 1e-6) << c.what;
  }
  auto popularity = TGenrePopularity::Create(u"g", 0, 0);
  // Missing broadcast data is accepted and counts as the smallest push.
  popularity->FinishBroadcastingProgramme(nullptr, 1);
  EXPECT_FLOAT_EQ(popularity->Trend, 0.25f);
}

TEST_F(PopularityTest, NewsBroadcastsPushLessInLaterSlots) {
  struct Case {
    int32_t slot;
    float change;
  };
  // Quality and share are both 1 here, so the differences come from the slot alone. Slot 0 keeps
  // the full push of 1.0, and slot 3 is down to 0.25.
  for (const Case& c : {Case{1, 0.6f}, Case{2, 0.4f}, Case{3, 0.25f}, Case{0, 1.0f}}) {
    auto popularity = TGenrePopularity::Create(u"g", 0, 0);
    popularity->FinishBroadcastingNews(Broadcast(1.0f, 300000, 300000), c.slot);
    EXPECT_NEAR(popularity->Trend, c.change, 1e-6) << c.slot;
  }
  auto empty = TGenrePopularity::Create(u"g", 0, 0);
  // An audience of 0 out of 0 must give the minimum push and not an undefined quotient; the
  // updates that follow show that nothing of the kind has entered the stored values.
  empty->FinishBroadcastingNews(Broadcast(1.0f, 0, 0), 1);
  EXPECT_NEAR(empty->Trend, 0.25f, 1e-6);
  empty->UpdatePopularity();
  empty->UpdateTrend();
  EXPECT_TRUE(std::isfinite(empty->Popularity));
  EXPECT_TRUE(std::isfinite(empty->Trend));
}

TEST_F(PopularityTest, TheManagerAdvancesEveryPopularityEvery720thUpdate) {
  TPopularityManager& manager = GetPopularityManager();
  auto popularity = TGenrePopularity::Create(u"Genre-A", 0, 0);
  popularity->Trend = 3;
  manager.AddPopularity(popularity);
  // GUIDs are looked up without regard to case; the map holds them under the lower-case key, so
  // direct access has to use that form.
  EXPECT_EQ(manager.GetByGUID(u"GENRE-a"), popularity);
  EXPECT_NE(manager.Popularities->ValueForKey(Value(u"genre-a")).Object(), nullptr);

  // The countdown starts at 720, so 719 calls only lower it to 1. The next call adds the trend of
  // 3 to the value and starts the countdown again.
  for (int i = 0; i < 719; ++i) manager.Update();
  EXPECT_FLOAT_EQ(popularity->Popularity, 0);
  EXPECT_EQ(manager.updateTimeLeft, 1);
  manager.Update();
  EXPECT_FLOAT_EQ(popularity->Popularity, 3);
  EXPECT_EQ(manager.updateTimeLeft, 720);

  manager.RemovePopularity(popularity);
  EXPECT_EQ(manager.GetByGUID(u"genre-a"), nullptr);
  manager.AddPopularity(popularity);
  // An altered countdown and a registered popularity make both effects of Initialize visible: the
  // map is emptied and the count goes back to 720.
  manager.updateTimeLeft = 5;
  manager.Initialize();
  EXPECT_EQ(manager.GetByGUID(u"genre-a"), nullptr);
  EXPECT_EQ(manager.updateTimeLeft, 720);
}

TEST_F(PopularityTest, TheModifierChangesTrendAndValueOfItsPopularity) {
  EXPECT_EQ(TGameModifierManager::Create(u"ModifyPopularity"), nullptr);  // no creator registered

  auto popularity = TGenrePopularity::Create(u"genre-x", 10, 0);
  GetPopularityManager().AddPopularity(popularity);
  auto data = TData::Create();
  // Equal minimum and maximum fix the drawn change at 4, so the results below do not depend on the
  // random generator.
  data->AddString(u"guid", u"GENRE-X").AddNumber(u"valueMin", 4).AddNumber(u"valueMax", 4);
  // Keys ending in 2 belong to child index 2. "valueMax2" is left out on purpose to see what a
  // missing numbered key gives.
  data->AddString(u"guid2", u"other").AddNumber(u"valueMin2", 1).AddNumber(u"probability2", 30);
  data->AddString(u"name", u"push");

  auto modifier = std::make_shared<TGameModifierPopularity_ModifyPopularity>();
  ASSERT_NE(modifier->Init(data, nullptr), nullptr);
  EXPECT_EQ(modifier->popularityGUID, u"GENRE-X");
  // No probability was given, so the modifier always acts by default.
  EXPECT_EQ(modifier->modifyProbability, 100);
  EXPECT_EQ(modifier->ToString(), u"TGameModifierPopularity_ModifyPopularity (push)");
  EXPECT_EQ(modifier->RunFunc(nullptr), 1);
  // The trend rises from 0 to 4, and the value moves at once by a tenth of that, from 10 to 10.4.
  EXPECT_FLOAT_EQ(popularity->Trend, 4);
  EXPECT_FLOAT_EQ(popularity->Popularity, 10.4f);
  EXPECT_EQ(seams.console->lines, std::vector<String>{u"changed trend: 4"});

  // A child index reads the numbered keys.
  auto extra = TData::Create();
  extra->AddNumber(u"childIndex", 2);
  auto child = std::make_shared<TGameModifierPopularity_ModifyPopularity>();
  ASSERT_NE(child->Init(data, extra), nullptr);
  EXPECT_EQ(child->popularityGUID, u"other");
  EXPECT_EQ(child->valueMin, 1);
  // The missing "valueMax2" becomes 0 and does not take over the 4 of the plain "valueMax"; only
  // the GUID has such a fallback here.
  EXPECT_EQ(child->valueMax, 0);
  EXPECT_EQ(child->modifyProbability, 30);
  const auto copy = std::dynamic_pointer_cast<TGameModifierPopularity_ModifyPopularity>(child->Copy());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->popularityGUID, u"other");
  EXPECT_EQ(copy->valueMin, 1);
  EXPECT_EQ(copy->modifyProbability, 30);
  // The copy keeps the data the name comes from, not just the numeric fields.
  EXPECT_EQ(copy->ToString(), u"TGameModifierPopularity_ModifyPopularity (push)");

  // Another child index falls back to "guid"; without any GUID there is no modifier.
  extra->AddNumber(u"childIndex", 3);
  auto third = std::make_shared<TGameModifierPopularity_ModifyPopularity>();
  ASSERT_NE(third->Init(data, extra), nullptr);
  EXPECT_EQ(third->popularityGUID, u"GENRE-X");
  // Init returns null both for data without a GUID and for no data at all, so a caller has to
  // check the result before using the modifier.
  EXPECT_EQ(std::make_shared<TGameModifierPopularity_ModifyPopularity>()->Init(TData::Create(), nullptr),
            nullptr);
  EXPECT_EQ(std::make_shared<TGameModifierPopularity_ModifyPopularity>()->Init(nullptr, nullptr), nullptr);
}

TEST_F(PopularityTest, TheModifierNeedsItsPopularityAndItsChance) {
  auto data = TData::Create();
  data->AddString(u"guid", u"missing").AddNumber(u"valueMin", 1).AddNumber(u"valueMax", 2);
  auto modifier = std::make_shared<TGameModifierPopularity_ModifyPopularity>();
  modifier->Init(data, nullptr);
  // Init accepts a GUID that nobody has registered. The popularity is looked up when the modifier
  // runs, and a failed lookup returns 0 and logs an error.
  EXPECT_EQ(modifier->RunFunc(nullptr), 0);
  EXPECT_EQ(LogEntries(),
            std::vector<String>{u"ERR      | TGAMEMODIFIERPOPULARITY_MODIFYPOPULARITY: cannot find "
                                u"popularity to trigger: missing"});

  // With a chance of -1 % no draw of 0 .. 100 lets it act.
  GetPopularityManager().AddPopularity(TGenrePopularity::Create(u"missing", 0, 0));
  modifier->modifyProbability = -1;
  for (int i = 0; i < 20; ++i) EXPECT_EQ(modifier->RunFunc(nullptr), 0);
  modifier->modifyProbability = 100;
  // The same modifier works now that the popularity has been added, without a second Init.
  EXPECT_EQ(modifier->RunFunc(nullptr), 1);
  // The change is drawn between 1 and 2, so only the fixed start of the line, 15 characters, is
  // compared.
  EXPECT_EQ(seams.console->lines.back().substr(0, 15), u"changed trend: ");
  EXPECT_EQ(modifier->ToString(), u"TGameModifierPopularity_ModifyPopularity (default)");
}

TEST_F(PopularityTest, ACloneThroughTheTypeRecordKeepsEveryField) {
  using P = TPopularity;
  // Pointers to members let the loops fill and compare the fields by position. A field added to
  // TPopularity has to be added here too, or its loss in a clone goes unnoticed.
  const std::vector<float P::*> floats = {&P::LongTermPopularity, &P::Popularity, &P::Trend};
  const std::vector<int32_t P::*> ints = {&P::Surfeit,
                                          &P::SurfeitCounter,
                                          &P::LongTermPopularityLowerBound,
                                          &P::LongTermPopularityUpperBound,
                                          &P::SurfeitLowerBoundAdd,
                                          &P::SurfeitUpperBoundAdd,
                                          &P::SurfeitTrendMalus,
                                          &P::SurfeitCounterUpperBoundAdd,
                                          &P::TrendLowerBound,
                                          &P::TrendUpperBound,
                                          &P::TrendAdjustDivider,
                                          &P::TrendRandRangLower,
                                          &P::TrendRandRangUpper,
                                          &P::ChanceToChangeCompletely,
                                          &P::ChanceToChange,
                                          &P::ChanceToAdjustLongTermPopularity,
                                          &P::ChangeLowerBound,
                                          &P::ChangeUpperBound};
  auto original = TGenrePopularity::Create(u"genre-clone", 0, 0);
  // Each field gets its own value, 0.5 to 2.5 and 100 to 117, so two swapped fields would show.
  // They are written directly because the setters would limit them.
  for (std::size_t i = 0; i < floats.size(); ++i) (*original).*floats[i] = 0.5f + static_cast<float>(i);
  for (std::size_t i = 0; i < ints.size(); ++i) (*original).*ints[i] = 100 + static_cast<int32_t>(i);

  // The clone is compared with the original field by field, so a field that the copy leaves at its
  // default fails with its index in the message.
  const auto clone = THelper::CloneObject(Value(original)).As<TGenrePopularity>();
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->referenceGUID, u"genre-clone");
  for (std::size_t i = 0; i < floats.size(); ++i) EXPECT_EQ((*clone).*floats[i], (*original).*floats[i]) << i;
  for (std::size_t i = 0; i < ints.size(); ++i) EXPECT_EQ((*clone).*ints[i], (*original).*ints[i]) << i;
}
