// The database's programmes (singles, series, headers, collections), release times and staff.

#include "Qelt/core/random.h"
#include "databaseloadertest.h"
#include "game/content/programmedatacollection.h"
#include "game/content/programmelicencecollection.h"

// Runs programme files through the loader and looks up the resulting licences, their data and
// their staff in the global collections. A licence and its data are separate objects with separate
// GUIDs, and many tests check that a value reached the right one of the two. The constructor sets
// the clock and registers an effect kind before a test loads anything, as relative years and
// effects depend on them. Release times and the mapping of old genres are also tested by calling
// the loader's static methods directly.
class DatabaseProgrammesTest : public DatabaseLoaderTest {
 protected:
  DatabaseProgrammesTest() {
    // A fixed clock makes years given relative to now come out the same in each run: five years
    // back from 1985 is 1980.
    GetWorldTime().SetTimeGone(GetWorldTime().MakeTime(1985, 0, 0, 0, 0));
    TGameModifierManager::RegisterCreateFunction(u"TestEffect",
                                                 [] { return std::make_shared<TGameModifier_GameConfig>(); });
  }
  // Loading is left to the tests and not done in the constructor, so some can read their own XML
  // or need no file at all.
  void LoadProgrammes() { loader->Load(UseFixture("programmes") + u"/database_programmes.xml"); }
  ProgrammeLicencePtr Licence(StringView guid) { return GetProgrammeLicenceCollection().GetByGUID(guid); }
  int64_t Time(int32_t year, int32_t day, int32_t hour) {
    // The result is cast to the integer type that releaseTime has, so the two can be compared
    // exactly.
    return static_cast<int64_t>(GetWorldTime().MakeTime(year, day, hour, 0, 0));
  }
  // The "key" values of a trigger's effects, in order.
  static std::vector<String> EffectKeys(const TProgrammeData& data, StringView trigger) {
    std::vector<String> keys;
    // Data without effects and a trigger without a list both end in an empty vector, so a failing
    // test shows a difference in the comparison and does not dereference null.
    const auto list = data.effects ? data.effects->GetList(trigger) : nullptr;
    if (!list) return keys;
    for (const Value& entry : list->ToVector())
      keys.push_back(entry.As<TGameModifierBase>()->data->GetString(Value(u"key")));
    return keys;
  }
};

TEST_F(DatabaseProgrammesTest, ASingleReadsItsDataRatingsAndReleaseTime) {
  LoadProgrammes();
  const auto licence = Licence(u"prog-single");
  ASSERT_NE(licence, nullptr) << Dump();
  const auto data = licence->GetData();
  ASSERT_NE(data, nullptr);
  // The data gets a GUID of its own, the licence's with "data-" in front, and is registered under
  // it in the data collection.
  EXPECT_EQ(data->GetGUID(), u"data-prog-single");
  EXPECT_EQ(GetProgrammeDataCollection().GetByGUID(u"data-prog-single"), data);
  EXPECT_EQ(licence->licenceType, ZVRProgrammeLicenceType::SINGLE);
  EXPECT_EQ(data->dataType, ZVRProgrammeLicenceType::SINGLE);
  EXPECT_EQ(Count({u"Licence without licenceType=-1 found.  Converted to single: "}), 1u);
  EXPECT_EQ(data->title->Get(Value(u"en")), u"The River");
  EXPECT_EQ(data->originalTitle->Get(Value(u"en")), u"The River");
  EXPECT_EQ(data->country, u"US");
  EXPECT_EQ(data->distributionChannel, 1);
  EXPECT_EQ(data->blocks, 2);
  EXPECT_EQ(data->genre, 5);
  // The list holds 5 although that is the main genre as well; it is taken as given, without
  // removing the repetition.
  EXPECT_EQ(data->subGenres, (std::vector<int32_t>{3, 5}));
  EXPECT_FLOAT_EQ(data->GetModifier(u"price"), 1.2f);
  EXPECT_EQ(data->flags, 4);
  EXPECT_EQ(data->broadcastTimeSlotStart, -1);
  EXPECT_EQ(data->broadcastTimeSlotEnd, -1);
  // One limit from the XML ends up on the data and on the licence. The flag goes with it and is
  // checked as well, since a number alone does not say that a limit applies.
  EXPECT_EQ(data->broadcastLimitMax, 3);
  EXPECT_EQ(licence->broadcastLimitMax, 3);
  EXPECT_TRUE(licence->hasBroadcastFlag(ZVRBroadcastMaterialSourceFlag::HAS_BROADCAST_LIMIT));
  EXPECT_FLOAT_EQ(data->review, 0.8f);
  EXPECT_FLOAT_EQ(data->speed, 0.6f);
  EXPECT_FLOAT_EQ(data->outcome, 0.7f);
  EXPECT_EQ(data->targetGroups, 2);
  EXPECT_EQ(data->proPressureGroups, 1);
  // Day 1 and hour 1 are what a release time gets when just its year is given.
  EXPECT_EQ(data->releaseTime, Time(GetWorldTime().GetYear() - 5, 1, 1));
  EXPECT_EQ(licence->owner, TOwnedGameObject::OWNER_NOBODY);
  EXPECT_EQ(data->productType, ZVRProgrammeProductType::MOVIE);
}

TEST_F(DatabaseProgrammesTest, StaffNamesKnownPeopleAndMakesTheOthers) {
  LoadProgrammes();
  const auto data = Licence(u"prog-single")->GetData();
  const auto cast = data->GetCast();
  // The members reach the cast by different ways: a GUID that is known, no GUID and no name, a
  // GUID that is unknown, and a name from the generator. Cast order is the order used below.
  ASSERT_EQ(cast.size(), 4u);
  EXPECT_EQ(cast[0]->personGUID, u"p-director");
  EXPECT_EQ(cast[0]->job, ZVRProgrammePersonJob::DIRECTOR);
  // The GUID of a created person is made during the load, so the test has to take it from the cast
  // entry and can check just its prefix.
  const auto created = GetProgrammePersonBase(cast[1]->personGUID);
  ASSERT_NE(created, nullptr);
  EXPECT_TRUE(StartsWith(created->GetGUID(), u"person-created-")) << ToUtf8(created->GetGUID());
  EXPECT_EQ(created->firstName, created->GetGUID()) << "no name, no generator";
  EXPECT_EQ(created->fictional, 1);
  // The role in the staff list becomes the job of the person made for it.
  EXPECT_EQ(created->job, ZVRProgrammePersonJob::ACTOR);
  const auto unknown = GetProgrammePersonBase(u"p-unknown");
  ASSERT_NE(unknown, nullptr) << "an unknown GUID makes a fictional person";
  EXPECT_EQ(unknown->firstName, u"p-unknown");
  const auto writer = GetProgrammePersonBase(cast[3]->personGUID);
  ASSERT_NE(writer, nullptr);
  EXPECT_FALSE(writer->lastName.empty()) << "named by the generator";
  EXPECT_EQ(writer->countryCode, u"de");
  // HasJob tests for one bit, so this holds even if the person has further jobs.
  EXPECT_TRUE(writer->HasJob(ZVRProgrammePersonJob::SCRIPTWRITER));
}

TEST_F(DatabaseProgrammesTest, ASeriesTakesItsEpisodesOnceWithTheHeadersData) {
  LoadProgrammes();
  const auto series = Licence(u"prog-series");
  ASSERT_NE(series, nullptr);
  EXPECT_EQ(series->licenceType, ZVRProgrammeLicenceType::SERIES);
  // Two different episodes remain although one is listed twice. Adding it again would give the
  // series the same licence at two positions.
  ASSERT_EQ(series->GetSubLicenceCount(), 2) << "the second listing is skipped";
  EXPECT_EQ(Count({u"Episode: \"Harbour Tales: Fog\" already added to series: \"Harbour Tales\". Skipped."}),
            1u)
      << Dump();
  const auto episode = Licence(u"ep-1");
  ASSERT_NE(episode, nullptr) << "sub-licences are registered";
  EXPECT_EQ(series->GetSubLicenceAtIndex(0), episode);
  EXPECT_EQ(episode->licenceType, ZVRProgrammeLicenceType::EPISODE);
  EXPECT_EQ(Count({u"autocorrect: ep-1 to EPISODE"}), 1u) << "the second listing has the type already";
  const auto data = episode->GetData();
  EXPECT_EQ(data->GetGUID(), u"data-ep-1");
  // An episode starts from a copy of the header's data and then reads its own values over it, so
  // what it leaves out comes from the series.
  EXPECT_EQ(data->country, u"DE") << "a copy of the header's data";
  EXPECT_EQ(data->genre, 7);
  EXPECT_EQ(data->subGenres, std::vector<int32_t>{2});
  ASSERT_EQ(data->GetCast().size(), 1u) << "the header's cast is copied";
  // The cast entries are different objects that name the same person. If they were shared, a
  // change to an episode's cast would also change the series.
  EXPECT_NE(data->GetCast()[0], series->GetData()->GetCast()[0]);
  EXPECT_EQ(data->GetCast()[0]->personGUID, u"p-director");
  EXPECT_EQ(data->title->Get(Value(u"en")), u"Harbour Tales: Fog");
  EXPECT_EQ(data->broadcastLimitMax, 3);
  // The two limits may differ: the data keeps the 3 it got from the header, while the episode's
  // licence has its own 5.
  EXPECT_EQ(episode->broadcastLimitMax, 5) << "the licence's own limit overrides the shared one";
  // The header's effects come first and the episode's own are added behind them. The next check
  // shows that the lists are separate: were one list shared, the effect added for ep-1 would turn
  // up in ep-2 too.
  EXPECT_EQ(EffectKeys(*data, u"broadcastdone"), (std::vector<String>{u"series", u"episode"}));
  EXPECT_EQ(EffectKeys(*Licence(u"ep-2")->GetData(), u"broadcastdone"), std::vector<String>{u"series"});
  EXPECT_EQ(loader->seriesCount, 3);
  EXPECT_EQ(loader->moviesCount, 2);
}

TEST_F(DatabaseProgrammesTest, HeadersWithoutTypeAndCollectionsAreCorrected) {
  LoadProgrammes();
  EXPECT_EQ(Count({u"autocorrect: prog-header to SERIES HEADER"}), 1u);
  const auto header = Licence(u"prog-header");
  ASSERT_NE(header, nullptr);
  // Having episodes decides the type here: an element without a type but with children is made a
  // series, and its children become episodes.
  EXPECT_EQ(header->licenceType, ZVRProgrammeLicenceType::SERIES);
  EXPECT_EQ(header->GetSubLicenceCount(), 2);
  EXPECT_EQ(Licence(u"ep-h1")->licenceType, ZVRProgrammeLicenceType::EPISODE);
  EXPECT_EQ(Licence(u"ep-h2")->licenceType, ZVRProgrammeLicenceType::EPISODE);
  // The correction of a child depends on its parent. Inside a collection it becomes a single and
  // not an episode.
  EXPECT_EQ(Count({u"autocorrect: coll-a to SINGLE"}), 1u);
  EXPECT_EQ(Licence(u"coll-a")->licenceType, ZVRProgrammeLicenceType::SINGLE);
}

TEST_F(DatabaseProgrammesTest, ALimitOfZeroClearsTheFlagAndReleaseYearsAreClamped) {
  LoadProgrammes();
  const auto licence = Licence(u"prog-limit0");
  ASSERT_NE(licence, nullptr);
  // A limit of zero means no limit, so the flag must be off on the licence and on its data. Left
  // on at either, it would announce a limit that is not there.
  EXPECT_FALSE(licence->hasBroadcastFlag(ZVRBroadcastMaterialSourceFlag::HAS_BROADCAST_LIMIT));
  EXPECT_FALSE(licence->GetData()->hasBroadcastFlag(ZVRBroadcastMaterialSourceFlag::HAS_BROADCAST_LIMIT));
  // The lower bound lifts 1990 to 1995, while day 3 and hour 20 stay as given.
  EXPECT_EQ(licence->GetData()->releaseTime, Time(1995, 3, 20)) << "releaseTime wins over data; 1990 clamped";
}

TEST_F(DatabaseProgrammesTest, ProgrammesThatNameTheirOwnAncestorsAsChildrenLoadWithoutACycle) {
  // Each case is a file of its own, ending with a plain programme that must still load.
  struct Case {
    const char* label;
    const char* programmes;
    // The lines that tell what was skipped.
    std::vector<const char16_t*> lines;
    // The licences with their sub-licences' GUIDs after the load.
    std::vector<std::pair<const char16_t*, std::vector<String>>> trees;
  };
  // clang-format off
  const Case cases[] = {
      {"a series names itself as its child",
       R"(<programme id="self" licence_type="3"><title><en>Self</en></title>
            <children><programme id="self"/></children></programme>)",
       {u"Episode: \"Self\" already added to series: \"Self\". Skipped."},
       {{u"self", {}}}},
      {"a series names its outer series among its children",
       R"(<programme id="outer" licence_type="3"><title><en>Outer</en></title><children>
            <programme id="inner" licence_type="3"><title><en>Inner</en></title>
              <children><programme id="outer"/></children></programme>
          </children></programme>)",
       {u"Episode: \"Inner\" holds series: \"Outer\". Skipped."},
       {{u"outer", {}}}},
      {"a later element makes B the parent of A, which holds B",
       R"(<programme id="a" licence_type="3"><title><en>A</en></title>
            <children><programme id="b" licence_type="2"><title><en>B</en></title></programme></children></programme>
          <programme id="b" licence_type="3"><children><programme id="a"/></children></programme>)",
       {u"Episode: \"A\" holds series: \"B\". Skipped."},
       {{u"a", {u"b"}}, {u"b", {}}}},
  };
  // clang-format on
  int number = 0;
  // The cases run on the same loader one after the other, so they use different GUIDs and file
  // names to keep one from extending the programmes of another.
  for (const Case& c : cases) {
    // The label is added to failure messages, which would otherwise not tell the case.
    SCOPED_TRACE(c.label);
    const std::string after = "after" + std::to_string(++number);
    loader->Load(UseFile("db/" + after + ".xml", std::string("<zvrdb><version value=\"3\"/><allprogrammes>") +
                                                     c.programmes + "<programme id=\"" + after +
                                                     "\"/></allprogrammes></zvrdb>"));
    // In the second case the inner series takes the outer one as its child first, while the outer
    // is still being read. When Inner is then to be added to Outer, it already holds it, so that
    // link is dropped and Outer stays empty. In the third, A holds B from the start, so B may not
    // take A.
    for (const char16_t* line : c.lines) EXPECT_EQ(Count({line}), 1u) << Dump();
    for (const auto& [guid, subLicences] : c.trees) {
      const auto licence = Licence(guid);
      // A failed assertion leaves the whole test and not just this case, because the licence is
      // dereferenced right below.
      ASSERT_NE(licence, nullptr) << ToUtf8(guid);
      std::vector<String> held;
      for (const auto& sub : licence->GetSubLicences()) held.push_back(sub->GetGUID());
      // The full list is compared, so a link missing, left over or in another order fails.
      EXPECT_EQ(held, subLicences) << ToUtf8(guid);
    }
    EXPECT_NE(Licence(FromUtf8(after)), nullptr) << "the load goes on";
  }
}

TEST_F(DatabaseProgrammesTest, AnExtendingElementKeepsTheReleaseTimeAndCountsAgain) {
  const String dir = UseFixture("programmes");
  loader->Load(dir + u"/database_programmes.xml");
  const auto data = Licence(u"prog-single")->GetData();
  // The value is copied before the second load, since the amending file changes this same data
  // object in place.
  const int64_t release = data->releaseTime;
  loader->Load(dir + u"/amend.xml");
  EXPECT_EQ(Licence(u"prog-single")->GetData(), data);
  EXPECT_EQ(data->title->Get(Value(u"en")), u"The Long River");
  // Titles are merged by language: the English text is replaced and the German one is still there.
  EXPECT_EQ(data->title->Get(Value(u"de")), u"Der Fluss");
  EXPECT_EQ(data->releaseTime, release);
  // The staff must not be added a second time when the element is read again.
  EXPECT_EQ(data->GetCast().size(), 4u);
  EXPECT_EQ(
      Count(
          {u"Extending programmeLicence's data \"Der Fluss\". dataGUID=data-prog-single  GUID=prog-single"}),
      1u)
      << Dump();
  // Licence and data are extended separately, which is why there are two messages for one element.
  EXPECT_EQ(Count({u"Extending programmeLicence \"Der Fluss\". GUID=prog-single"}), 1u);
  // This counter starts anew with each file and the total runs on: 2 from the first load and 1
  // from the second make 3.
  EXPECT_EQ(loader->moviesCount, 1) << "programmes count for every licence read";
  EXPECT_EQ(loader->totalMoviesCount, 3);
}

TEST_F(DatabaseProgrammesTest, ReleaseTimesFromYearsBoundsAndRandomDays) {
  const int32_t year = GetWorldTime().GetYear();
  // Just the named values are put into the record, so a bound or year left out is missing and not
  // zero.
  const auto record = [](std::initializer_list<std::pair<const char16_t*, double>> values) {
    auto data = TData::Create();
    for (const auto& [name, value] : values) data->AddNumber(Value(name), value);
    return data;
  };
  // clang-format off
  const struct { const char* label; std::shared_ptr<TData> data; int64_t old; int64_t expected; } cases[] = {
      {"relative year",         record({{u"year_relative", -5}}),                       0, Time(year - 5, 1, 1)},
      {"clamped up",            record({{u"year", 1990}, {u"year_relative_min", 1995},
                                        {u"year_relative_max", 2000}}),                0, Time(1995, 1, 1)},
      {"clamped down",          record({{u"year", 2010}, {u"year_relative_min", 1995},
                                        {u"year_relative_max", 2000}}),                0, Time(2000, 1, 1)},
      {"no year keeps the old", record({{u"day", 5}}),                             12345, 12345},
      {"hour clamped",          record({{u"year", 1980}, {u"hour", 30}}),               0, Time(1980, 1, 23)},
      {"a zero bound: day 1",   record({{u"year", 1980}, {u"day_random_max", 7}}),      0, Time(1980, 1, 1)},
      // A year beyond int32 is no time: 0, which the programme reader reports; bounds may hold it.
      {"relative year past int32", record({{u"year_relative", 2147483000}}),            0, 0},
      {"relative year held by a bound", record({{u"year_relative", 2147483000},
                                        {u"year_relative_max", 2000}}),                 0, Time(2000, 1, 1)},
  };
  // clang-format on
  for (const auto& c : cases) {
    // Bounds are applied before the year is checked. With the clock in 1985, a relative 2147483000
    // gives 2147484985, above the int32 limit of 2147483647, so the result is 0; with an upper
    // bound of 2000 the same sum is pulled back to a usable year. The sum must therefore be made
    // in a wider type, or it would overflow before the bound could act.
    EXPECT_EQ(TDatabaseLoader::CreateReleaseTime(c.data, c.old), c.expected) << c.label;
  }
  std::set<int32_t> days;
  for (int32_t seed = 1; seed <= 40; ++seed) {
    // Seeding before each draw makes the run repeatable and still gives forty different starting
    // points.
    SeedRand(seed);
    const int64_t time = TDatabaseLoader::CreateReleaseTime(
        record({{u"year", 1980}, {u"day_random_min", 7}, {u"day_random_max", 3}}), 0);
    // The drawn day is found by trying day 3 to 7 in turn. If none matches, the loop ends at 8 and
    // the check below fails, which also catches a wrong hour or year.
    int32_t day = 3;
    while (day <= 7 && time != Time(1980, day, 1)) ++day;
    EXPECT_LE(day, 7) << "a day of 3 to 7 at hour 1";
    days.insert(day);
  }
  // Three different days out of five are enough to rule out a fixed one, without demanding that
  // forty draws hit them all.
  EXPECT_GE(days.size(), 3u) << "bounds swapped, days drawn";

  loader->Load(UseFile("db/far.xml", R"(<zvrdb><version value="3"/><allprogrammes>
      <programme id="far"><title><en>Far</en></title><data year_relative="2147483000"/></programme>
      </allprogrammes></zvrdb>)"));
  // A release time that cannot be made is reported but does not cost the programme: the licence is
  // there, with 0 as its time.
  ASSERT_NE(Licence(u"far"), nullptr) << Dump();
  EXPECT_EQ(Licence(u"far")->GetData()->releaseTime, 0);
  EXPECT_EQ(Count({u"Failed to create releaseTime for \"Far\" (GUID: \"far\")."}), 1u);
}

TEST_F(DatabaseProgrammesTest, VersionTwoGenresMapToThePresentOnes) {
  // clang-format off
  const struct { int32_t old; int32_t genre; int32_t flag; } cases[] = {
      {0, ZVRProgrammeGenre::Action, 0},     {3, ZVRProgrammeGenre::Comedy, 0},
      {8, ZVRProgrammeGenre::Undefined, ZVRProgrammeDataFlag::LIVE},
      {15, ZVRProgrammeGenre::Undefined, ZVRProgrammeDataFlag::TRASH},
      {17, ZVRProgrammeGenre::Show, 0},      {20, ZVRProgrammeGenre::Undefined, ZVRProgrammeDataFlag::PAID},
      {11, ZVRProgrammeGenre::Undefined, 0},
  };
  // clang-format on
  for (const auto& c : cases) {
    // A new object for each case keeps a flag set by one conversion from showing up in the next.
    auto data = std::make_shared<TProgrammeData>();
    data->genre = c.old;
    TDatabaseLoader::convertV2genreToV3(data);
    EXPECT_EQ(data->genre, c.genre) << c.old;
    // Some old genres describe the kind of broadcast instead of a genre. Old 8, for example,
    // leaves the genre undefined and sets the live flag, while 3 becomes comedy with no flag and
    // 11 gives neither a genre nor a flag.
    EXPECT_EQ(data->flags, c.flag) << c.old;
  }
}
