// The database's people, news templates and achievements.

#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "databaseloadertest.h"
#include "game/content/programmeperson.h"

namespace {

// A generator that has no names for anyone.
class TEmptyPersonGenerator : public TPersonGenerator {
  // The lookup ignores the text it is given and returns null, so a person element with a generator
  // attribute finds no name data in it.
  ZEVRA_TYPE(TEmptyPersonGenerator, TPersonGenerator)
  std::shared_ptr<TPersonGeneratorEntry> GetUniqueDatasetFromString(StringView) override { return nullptr; }
};

}  // namespace

// People ------------------------------------------------------------------------------------------

TEST_F(DatabaseLoaderTest, PeopleReadTheirNamesJobsAndCelebrityDetails) {
  // The fixture is read through the normal load, so the lookups below go through the same global
  // collection that the loader fills.
  loader->Load(UseFixture("people") + u"/database_people.xml");
  auto& people = GetProgrammePersonBaseCollection();
  const auto plain = people.GetInsignificantByGUID(u"p-plain");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->GetFullName(), u"Greta Lind");
  EXPECT_EQ(plain->nickName, u"G");
  EXPECT_EQ(plain->countryCode, u"SE");
  EXPECT_EQ(plain->job, ZVRProgrammePersonJob::ACTOR);
  EXPECT_EQ(plain->gender, 2);
  EXPECT_EQ(plain->bookable, 0);
  EXPECT_EQ(plain->canLevelUp, 0);
  EXPECT_EQ(plain->faceCode, u"f1");
  // The cast tells the two kinds of person apart: a plain person is an object of the base class,
  // without the details that TProgrammePerson adds.
  EXPECT_EQ(std::dynamic_pointer_cast<TProgrammePerson>(plain), nullptr);

  const auto star = GetProgrammePerson(u"c-star");
  ASSERT_NE(star, nullptr);
  ASSERT_NE(people.GetCelebrityByGUID(u"c-star"), nullptr);
  // Jobs are bit flags, so the expected value is the union of two bits. A reader that kept just
  // the last job read would fail here.
  EXPECT_EQ(star->job, ZVRProgrammePersonJob::DIRECTOR | ZVRProgrammePersonJob::ACTOR)
      << "job bits are added";
  EXPECT_EQ(star->dayOfBirth, u"1950-04-12");
  EXPECT_EQ(star->countryCode, u"US") << "details win";
  EXPECT_FLOAT_EQ(star->skill, 0.8f);
  EXPECT_FLOAT_EQ(star->fame, 0.45f);
  EXPECT_FLOAT_EQ(star->priceModifier, 1.0f) << "0 becomes 1.0";
  EXPECT_EQ(star->topGenre1, 5);
  EXPECT_EQ(star->topGenre2, 7);
  EXPECT_EQ(star->fictional, 0);
}

TEST_F(DatabaseLoaderTest, APersonsMetadataHoldsTheOriginalNamesAndIdsItNamesAndNothingForAKnownID) {
  // The element is parsed from a string instead of a fixture, so the metadata reader can be called
  // directly, with no person built from it.
  const auto xml = TXmlHelper::CreateFromString(
      u"<person id=\"p-meta\" creator=\"3\" created_by=\"zevra\" first_name_original=\"Åsa\""
      u" last_name_original=\"\"><imdb>nm01</imdb><data tmdb=\"42\" /></person>");
  const XmlNode node = xml->GetRootNode();
  // The GUID is not known to the collection at this point, which makes the reader treat the
  // element as a new person and collect its metadata.
  const auto meta = loader->LoadV3ProgrammePersonBaseMetaDataFromNode(u"p-meta", node, xml, 0);
  EXPECT_EQ(meta->GetInt(Value(u"creator")), 3);
  // The key differs from the XML name here: the attribute created_by is stored as createdBy, while
  // the names ending in _original keep their spelling.
  EXPECT_EQ(meta->GetString(Value(u"createdBy")), u"zevra");
  EXPECT_EQ(meta->GetString(Value(u"first_name_original")), u"Åsa");
  // Has and not GetString is asked, because a text lookup alone could not tell an empty value from
  // a missing one. The check on nick_name_original below is the counterpart: the element does not
  // name it, so there is no key.
  EXPECT_EQ(meta->Has(Value(u"last_name_original")), 1) << "an empty value is there, empty";
  EXPECT_EQ(meta->GetString(Value(u"imdb")), u"nm01") << "a child element's text";
  EXPECT_EQ(meta->GetString(Value(u"tmdb")), u"42") << "an attribute of the data child";
  EXPECT_EQ(meta->Has(Value(u"nick_name_original")), 0);

  loader->Load(UseFixture("people") + u"/database_people.xml");
  // Node and helper are the same as in the first call and just the GUID differs. The empty result
  // therefore comes from p-plain being in the collection already, not from the XML.
  EXPECT_EQ(loader->LoadV3ProgrammePersonBaseMetaDataFromNode(u"p-plain", node, xml, 0)->Count(), 0)
      << "an element that extends a person has no metadata";
}

TEST_F(DatabaseLoaderTest, ACelebrityElementTurnsAnExtendedPlainPersonIntoACelebrity) {
  loader->Load(UseFixture("people") + u"/database_people.xml");
  auto& people = GetProgrammePersonBaseCollection();
  // A conversion has to move the person. If the old object stayed in the plain list, one GUID
  // would stand for two objects with separate values.
  EXPECT_EQ(people.GetInsignificantByGUID(u"p-upgrade"), nullptr) << "taken out of the plain list";
  const auto upgraded = GetProgrammePerson(u"p-upgrade");
  ASSERT_NE(upgraded, nullptr) << "converted although it produced nothing";
  // The general lookup and the celebrity list must give the same object, so the comparison is of
  // pointers and not of values.
  EXPECT_EQ(people.GetCelebrityByGUID(u"p-upgrade"), upgraded);
  EXPECT_EQ(upgraded->GetFullName(), u"Rosa Berg") << "the plain person's values are taken over";
  EXPECT_EQ(upgraded->job, ZVRProgrammePersonJob::ACTOR);
  EXPECT_EQ(upgraded->dayOfBirth, u"1962-09-01") << "the details are read";
  EXPECT_FLOAT_EQ(upgraded->skill, 0.4f);
  EXPECT_FLOAT_EQ(upgraded->priceModifier, 1.2f);
  EXPECT_EQ(Count({u"Extending programmePersonBase \"Rosa Berg\". GUID=p-upgrade"}), 1u);
}

TEST_F(DatabaseLoaderTest, AGeneratorNamesAPersonAndProtectsTheName) {
  loader->Load(UseFixture("people") + u"/database_people.xml");
  const auto person = GetProgrammePersonBase(u"p-generated");
  ASSERT_NE(person, nullptr);
  // The generator fills the gaps that the XML leaves. Its last name is drawn, so the next check
  // can ask just for some text and not for a certain name.
  EXPECT_EQ(person->firstName, u"Kurt") << "a given name wins over the generator's";
  EXPECT_FALSE(person->lastName.empty());
  EXPECT_EQ(person->countryCode, u"de");
  EXPECT_EQ(person->fictional, 1);
  // A protected name is kept as one lower-case key, the first and last name joined by a bar. A
  // last name of "Held" would give "kurt|held".
  EXPECT_TRUE(
      GetPersonGenerator()->protectedNames->Contains(Value(ToLowerText(u"Kurt|" + person->lastName))));
}

TEST_F(DatabaseLoaderTest, ASkippedItemHandsTheGeneratedNamesItProtectedBack) {
  // This is a reference to the generator's own set and not a copy, so the counts after the later
  // loads show what those loads added or handed back.
  const auto& names = *GetPersonGenerator()->protectedNames;
  // Three items have a person named by the generator and then fail on a text where a number
  // belongs: gender "x", skill "high" and critics "abc". In the programme the name belongs to a
  // staff member, so skipping the outer item must also hand back names taken for people inside it.
  loader->Load(UseFile("db/skipped.xml", R"(<zvrdb><version value="3"/>
    <celebritypeople>
      <person id="c-bad-detail" generator="de,m"><details gender="x" /></person>
      <person id="c-bad-data" generator="de,f"><data skill="high" /></person>
    </celebritypeople>
    <allprogrammes>
      <programme id="prog-bad"><staff><member function="1" generator="de,m" /></staff><ratings critics="abc" /></programme>
    </allprogrammes></zvrdb>)"));
  EXPECT_EQ(Count({u"ERR", u"Skipped "}), 3u) << Dump();
  EXPECT_EQ(GetProgrammePersonBase(u"c-bad-detail"), nullptr);
  EXPECT_EQ(names.Count(), 0) << "no name pair stays taken by what was skipped";

  // A name the generator held before the skipped item stays protected.
  GetPersonGenerator()->ProtectName(u"Kurt", u"Held");
  // The item asks for exactly the pair that is protected already, then fails on its job. Undoing
  // it may remove what the item itself added, and here it added nothing. Removing the pair by its
  // text alone would free a name that somebody else holds.
  loader->Load(UseFile("db/held.xml", R"(<zvrdb><version value="3"/><celebritypeople>
      <person id="c-held" generator="de,m" first_name="Kurt" last_name="Held"><details job="x" /></person>
    </celebritypeople></zvrdb>)"));
  EXPECT_EQ(names.Count(), 1);
  EXPECT_TRUE(names.Contains(Value(u"kurt|held")));

  loader->Load(UseFile("db/good.xml", R"(<zvrdb><version value="3"/><celebritypeople>
      <person id="c-good" generator="de,m"><details gender="1" /></person></celebritypeople></zvrdb>)"));
  ASSERT_NE(GetProgrammePersonBase(u"c-good"), nullptr);
  // The two are "kurt|held" from before and the new pair of c-good.
  EXPECT_EQ(names.Count(), 2) << "a person read whole keeps its name";
}

TEST_F(DatabaseLoaderTest, AGeneratorWithoutANameLeavesTheIDAsFirstName) {
  // The generator must be replaced before the load, since names are asked for while the element is
  // read.
  InstanceSlot<TPersonGenerator>::Set(std::make_shared<TEmptyPersonGenerator>());
  loader->Load(UseFile("db/people.xml", R"(<zvrdb><version value="3"/><insignificantpeople>
      <person id="p-nameless" generator="zz" /></insignificantpeople></zvrdb>)"));
  const auto person = GetProgrammePersonBase(u"p-nameless");
  ASSERT_NE(person, nullptr);
  // With neither a given nor a generated name the GUID is used, so the person still has something
  // to show. It counts as fictional all the same.
  EXPECT_EQ(person->firstName, u"p-nameless");
  EXPECT_EQ(person->fictional, 1);
}

// News --------------------------------------------------------------------------------------------

TEST_F(DatabaseLoaderTest, NewsReadTheirDataConditionsAndVariables) {
  loader->Load(UseFixture("news") + u"/database_news.xml");
  auto& templates = GetNewsEventTemplateCollection();
  const auto storm = templates.GetByGUID(u"n-storm");
  ASSERT_NE(storm, nullptr);
  EXPECT_EQ(storm->genre, ZVRNewsGenre::CURRENTAFFAIRS);
  EXPECT_FLOAT_EQ(storm->quality, 0.6f);
  EXPECT_FLOAT_EQ(storm->GetModifier(u"price"), 1.5f);
  EXPECT_EQ(storm->keywords, u"weather,storm");
  EXPECT_EQ(storm->flags, 2);
  EXPECT_EQ(storm->happenTime, -1) << "\"-1\" keeps the happen time";
  EXPECT_EQ(storm->availableYearRangeFrom, 1980);
  EXPECT_EQ(storm->availableYearRangeTo, 1990) << "availability wins";
  ASSERT_NE(storm->targetGroupAttractivityMod, nullptr);
  // The modifier is stored by target group and gender, so both are needed to read one value back.
  EXPECT_FLOAT_EQ(storm->targetGroupAttractivityMod->GetGenderValue(ZVRTargetGroup::PENSIONERS, 1), 1.2f);
  ASSERT_NE(storm->templateVariables, nullptr);
  const auto& variables = *storm->templateVariables->variables;
  // The key keeps its percent signs. The alternatives stay one text, "Kiel|Bonn", and are not
  // split while loading.
  const auto city = variables.ValueForKey(Value(u"%city%")).As<TLocalizedString>();
  ASSERT_NE(city, nullptr);
  EXPECT_EQ(city->Get(Value(u"de"), 0), u"Kiel|Bonn");
  const auto empty = variables.ValueForKey(Value(u"%empty%")).As<TLocalizedString>();
  ASSERT_NE(empty, nullptr) << "a variable without text is an empty text";
  // The variable is present but has no language at all, which differs from a language with an
  // empty text.
  EXPECT_TRUE(empty->GetLanguageKeys().empty());

  const auto timed = templates.GetByGUID(u"n-timed");
  ASSERT_NE(timed, nullptr);
  // The expected time is calculated by the same world clock function from 1 and eight parameters,
  // so the loader must pass these on in this order.
  EXPECT_EQ(timed->happenTime, GetWorldTime().CalcTime_Auto(1, {5, 1, 2, 3, 4, 5, 6, 7}))
      << "the first eight parameters";
  EXPECT_TRUE(timed->hasBroadcastFlag(ZVRBroadcastMaterialSourceFlag::NOT_AVAILABLE));
  EXPECT_EQ(timed->newsType, ZVRNewsType::InitialNewsByInGameEvent);

  // The two counters differ by the following news: two templates start by themselves, and the
  // total of three includes the one that does not.
  EXPECT_EQ(loader->newsCount, 2) << "following news are left out";
  EXPECT_EQ(loader->totalNewsCount, 3);
}

TEST_F(DatabaseLoaderTest, AnExtendingNewsElementWithoutTypeResetsItToInitial) {
  const String dir = UseFixture("news");
  loader->Load(dir + u"/database_news.xml");
  // The order of the loads matters, as the second file extends a template that the first one has
  // to create.
  loader->Load(dir + u"/amend.xml");
  const auto follow = GetNewsEventTemplateCollection().GetByGUID(u"n-follow");
  // The type is not carried over from the existing template: when the element does not give one,
  // the default is written over it.
  EXPECT_EQ(follow->newsType, ZVRNewsType::InitialNews);
  EXPECT_EQ(follow->title->Get(Value(u"en")), u"The storm has passed");
  EXPECT_EQ(follow->genre, ZVRNewsGenre::CURRENTAFFAIRS);
  // The message shows the old title although the new one is in place by now, so it is logged
  // before the element's values are read.
  EXPECT_EQ(
      Count({u"LOADV3NEWSEVENTTEMPLATEFROMNODEFROMNODE(): Extending newsEventTemplate \"The storm is over\". "
             u"GUID=n-follow"}),
      1u)
      << Dump();
  // This is the same total as after the first file alone. An amended template is not counted a
  // second time, unlike an amended programme licence.
  EXPECT_EQ(loader->totalNewsCount, 3);
}

// Achievements ------------------------------------------------------------------------------------

TEST_F(DatabaseLoaderTest, AchievementsReadTheirTasksThroughRegisteredKinds) {
  RegisterType<TDatabaseTestTask>();
  // Both registrations must come before the load, because a task's kind is looked up while its
  // element is read. A kind without a creator yields a warning and no task, as t-unknown shows
  // further down.
  TAchievementCollection::RegisterElement(u"task::Test", std::make_shared<TDatabaseTestTask>());
  const String dir = UseFixture("achievements");
  loader->Load(dir + u"/database_achievements.xml");
  auto& achievements = GetAchievementCollection();
  const auto achievement = achievements.GetAchievement(u"a-audience");
  ASSERT_NE(achievement, nullptr);
  EXPECT_EQ(achievement->GetTitle(), u"Big audience");
  EXPECT_EQ(achievement->flags, 2);
  EXPECT_EQ(achievement->category, 1);
  EXPECT_EQ(achievement->group, 3);
  EXPECT_EQ(achievement->index, 4);
  EXPECT_EQ(achievement->spriteFinished, u"done");
  // An achievement holds the GUIDs of its tasks and not the tasks themselves; the objects are
  // fetched from the collection.
  EXPECT_EQ(achievement->taskGUIDs, std::vector<String>{u"t-reach"});
  const auto task = std::dynamic_pointer_cast<TDatabaseTestTask>(achievements.GetTask(u"t-reach"));
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->initData->GetInt(Value(u"minAudience")), 1000);
  EXPECT_EQ(task->GetTitle(), u"Reach 1000");
  EXPECT_EQ(achievements.GetTask(u"t-unknown"), nullptr);
  // The warning tells where the element stands in the fixture, so adding text above it there
  // changes this expectation.
  EXPECT_EQ(Count({u"WRN", u"Achievement task kind \"task::NoSuchKind\" has no registered creator",
                   u"database_achievements.xml\", line 14"}),
            1u)
      << Dump();
  EXPECT_EQ(loader->achievementCount, 1);

  loader->Load(dir + u"/extra.xml");
  // The pointer must be the one fetched before the second load. A new object under the same GUID
  // would leave earlier holders with an outdated task.
  EXPECT_EQ(achievements.GetTask(u"t-reach"), task) << "extended, not made again";
  EXPECT_EQ(task->GetTitle(), u"Reach 1000 again");
  EXPECT_EQ(task->initData->GetInt(Value(u"minAudience")), 1000);
  EXPECT_EQ(achievements.GetAchievement(u"a-second")->taskGUIDs, std::vector<String>{u"t-reach"});
  EXPECT_EQ(Count({u"Extending achievement task \"Reach 1000\". GUID=t-reach"}), 1u);
  // The total runs on across both loads: one achievement from the first file and a-second from the
  // extra one.
  EXPECT_EQ(loader->totalAchievementCount, 2);
}

// Dates of birth ----------------------------------------------------------------------------------

TEST_F(DatabaseLoaderTest, CelebritiesBornAfterTheirFirstProductionAreMovedBackWhenFictional) {
  GetWorldTime().SetTimeGone(GetWorldTime().MakeTime(2000, 0, 0, 0, 0));
  const String dir = UseFixture("people");
  loader->Load(dir + u"/dob.xml");
  // The check is a separate step after loading, because it compares people with the productions
  // they took part in and needs both to be there.
  loader->FixLoadedData();
  const auto young = GetProgrammePerson(u"c-young");
  const int32_t year = GetWorldTime().GetYear(static_cast<double>(young->GetDOB()));
  // The new year is drawn, so a range is checked. It makes the person 5 to 25 years old at the
  // production of 1969, which gives 1944 to 1964.
  EXPECT_GE(year, 1969 - 25);
  EXPECT_LE(year, 1969 - 5);
  EXPECT_EQ(Count({u"LOAD WRN |",
                   u"Person \"Yara Jung\" (GUID=\"c-young\") is born in "
                   u"1980. Impossible to have produced \"Old Film\" in 1969."}),
            1u)
      << Dump();
  EXPECT_EQ(Count({u"Adjusted DOB of person \"Yara Jung\" (GUID=\"c-young\"). Was 1980 and is now " +
                   IntToText(year) + u"."}),
            1u);
  // A person who is not fictional gets the warning but keeps the date unchanged, even though 1980
  // is as impossible here as it was for c-young.
  EXPECT_EQ(GetProgrammePerson(u"c-real")->dayOfBirth, u"1980-06-01");
  EXPECT_EQ(
      Count({u"Cannot adjust DOB of person \"Rolf Echt\" (GUID=\"c-real\"). Person is non-fictional, so DOB "
             u"should be correct."}),
      1u);
  // Being born before the production is not enough. Born in 1966, the person would be 3 years old
  // in 1969, below the limit of 5.
  EXPECT_EQ(
      Count(
          {u"Person \"Kim Klein\" (GUID=\"c-kid\") is born in 1966. Impossible to have produced \"Old Film\" "
           u"in 1969. Directors and Scriptwriters need to be at least 5 years old."}),
      1u);
  EXPECT_EQ(Count({u"Nina Ohne"}), 0u) << "no date of birth: not examined";
}
