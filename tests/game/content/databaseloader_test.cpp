// The database loader's frame: file order, versions, sections, counters, summary, creator filter.

#include "Qelt/platform/typebuilder.h"
#include "databaseloadertest.h"
#include "game/content/programmelicencecollection.h"

namespace {

// The files named by the "Loaded DB" lines, in order.
std::vector<String> LoadedFiles(const std::vector<String>& lines) {
  std::vector<String> files;
  for (const String& line : lines) {
    const auto start = line.find(u"Loaded DB \"");
    if (start == String::npos) continue;
    // The searched prefix, with its opening quote, is 11 characters long, so begin is the first
    // character of the path. For `Loaded DB "a/b.xml"` at position 0 the path starts at 11, the
    // closing quote is found at 18, and 18 - 11 = 7 characters are taken.
    const auto begin = start + 11;
    files.push_back(line.substr(begin, line.find(u'"', begin) - begin));
  }
  return files;
}

}  // namespace

TEST_F(DatabaseLoaderTest, NamedFilesComeFirstTheRestSortedAndSubFolderCopiesNever) {
  const String dir = UseFixture("order");
  loader->LoadDir(dir, 0);
  // database_ads.xml comes ahead of b.xml although it sorts after it, so plain sorting cannot give
  // this list. The remaining files stand where sorting puts them, with the sub-folder's file last.
  EXPECT_EQ(LoadedFiles(seams.console->lines),
            (std::vector<String>{dir + u"/database_ads.xml", dir + u"/b.xml",
                                 dir + u"/database_achievements.xml", dir + u"/sub/c.xml"}));
  EXPECT_EQ(GetProgrammePersonBaseCollection().GetByGUID(u"never-loaded"), nullptr);
  // The expected text stops before the loading time, which differs from run to run.
  EXPECT_EQ(Count({u"LOAD     |",
                   u"Loaded from 4 DBs. Found 0 series, 0 movies, 1 advertisements, 1 news, "
                   u"1 roles in scripts, 0 script templates and 1 achievements. Loading time: "}),
            1u)
      << Dump();
  EXPECT_TRUE(seams.windows->notifications.empty()) << "not required";
}

TEST_F(DatabaseLoaderTest, VersionsOtherThanThreeAreLoggedAndUnreadFilesBreakNothing) {
  const String dir = UseFixture("versions");
  loader->LoadDir(dir, 0);
  EXPECT_EQ(Count({u"CANNOT LOAD DB \"" + dir +
                   u"/a_noversion.xml\" (version 2) - version 2 is deprecated. Upgrade to V3 please."}),
            1u);
  EXPECT_EQ(Count({u"CANNOT LOAD DB \"" + dir + u"/b_version4.xml\" (version 4) - UNKNOWN VERSION."}), 1u);
  EXPECT_EQ(Count({u"ERR", u"Cannot parse \"" + dir + u"/c_truncated.xml\": line "}), 1u);
  EXPECT_EQ(Count({u"CANNOT LOAD DB \"" + dir + u"/c_truncated.xml\""}), 0u)
      << "a file that does not parse says nothing about its version";
  // The two lines matched above account for both, so no other file in the folder was refused for
  // its version.
  EXPECT_EQ(Count({u"CANNOT LOAD DB"}), 2u) << Dump();
  // Load is called directly here because a folder scan would not come up with a file that does not
  // exist.
  loader->Load(dir + u"/missing.xml");
  EXPECT_EQ(Count({u"ERR", u"Cannot read \"" + dir + u"/missing.xml\"."}), 1u);
  EXPECT_EQ(Count({u"CANNOT LOAD DB"}), 2u) << "nor does a file that cannot be read";
  auto& ads = GetAdContractBaseCollection();
  EXPECT_EQ(ads.GetByGUID(u"version-none"), nullptr);
  EXPECT_EQ(ads.GetByGUID(u"version-four"), nullptr);
  EXPECT_NE(ads.GetByGUID(u"version-good"), nullptr);
  // The total runs across Load calls, so the failed Load of missing.xml has not cleared the one ad
  // counted by LoadDir.
  EXPECT_EQ(loader->totalContractsCount, 1);
}

TEST_F(DatabaseLoaderTest, SectionsAreReadInTheirFixedOrderAndItemNamesExactly) {
  // The sections stand in the reverse of the reading order checked below, so file order cannot
  // pass for the fixed order. VERSION and AllAds are accepted in mixed case, while the items Ad
  // and Person are there to be ignored: only section names are read without regard to case.
  const String file = UseFile("db/mixed.xml", R"(<zvrdb><VERSION value="3"/>
    <allachievements><achievement id="ach"><title><en>A</en></title></achievement></allachievements>
    <AllAds><ad id="ad"><title><en>Ad</en></title></ad><Ad id="capital-ad"/></AllAds>
    <insignificantpeople><person id="p1" first_name="Pat"/><Person id="capital-person"/></insignificantpeople>
  </zvrdb>)");
  loader->Load(file);
  EXPECT_NE(GetProgrammePersonBaseCollection().GetByGUID(u"p1"), nullptr);
  EXPECT_EQ(GetProgrammePersonBaseCollection().GetByGUID(u"capital-person"), nullptr);
  EXPECT_EQ(GetAdContractBaseCollection().GetByGUID(u"capital-ad"), nullptr);
  EXPECT_EQ(loader->contractsCount, 1);
  EXPECT_EQ(loader->achievementCount, 1);
  // A reference, not a copy, so that position also sees the lines which the second Load adds.
  const auto& lines = seams.console->lines;
  const auto position = [&](StringView text) {
    return std::find_if(lines.begin(), lines.end(),
                        [&](const String& line) { return line.find(text) != String::npos; });
  };
  // A second read extends: the extension lines show the reading order.
  loader->Load(file);
  // Both iterators point into the same list, so "less" means "logged earlier".
  EXPECT_LT(position(u"Extending programmePersonBase"), position(u"Extending adContract"));
  EXPECT_LT(position(u"Extending adContract"), position(u"Extending achievement"));
  // Both reads write a "Loaded DB" line, but the first one counted an ad and an achievement. Only
  // the second can match this text of zeros, hence exactly one.
  EXPECT_EQ(
      Count({u"Loaded DB \"db/mixed.xml\" (version 3). Found 0 series, 0 movies, 0 advertisements, 0 news, "
             u"0 achievements. loading time: "}),
      1u)
      << "extensions are not counted";
}

TEST_F(DatabaseLoaderTest, RequiredLoadOfAnEmptyFolderReportsMissingDataWithoutBlocking) {
  seams.files->CreateFolder(u"empty");
  // The second argument marks the data as required. With 1 an empty result still gives a summary
  // and a notification; with 0, as further down, the loader stays silent.
  loader->LoadDir(u"empty", 1);
  EXPECT_EQ(
      Count({u"Loaded from 0 DBs. Found 0 series, 0 movies, 0 advertisements, 0 news, 0 roles in scripts, "
             u"0 script templates and 0 achievements."}),
      1u);
  // This has to be an ASSERT, since the next lines index the first notification.
  ASSERT_EQ(seams.windows->notifications.size(), 1u);
  EXPECT_EQ(seams.windows->notifications[0].text,
            u"Important data is missing:  series:0  movies:0  news:0  adcontracts:0");
  EXPECT_FALSE(seams.windows->notifications[0].serious);

  // Without clearing, the summary of the required run would still be counted below.
  seams.console->lines.clear();
  loader->LoadDir(u"empty", 0);
  EXPECT_EQ(Count({u"Loaded from"}), 0u) << "nothing loaded, nothing required";
}

TEST_F(DatabaseLoaderTest, LoadDatabasesReadsNamedFilesWithoutScanOrSummary) {
  UseFixture("ads");
  // A bare name such as one.xml is looked up under res/database/Default/ of the base path, so the
  // fixture's files are copied there.
  seams.files->SetFile(u"base/res/database/Default/one.xml",
                       *seams.files->File(u"database/ads/database_ads.xml"));
  seams.files->SetFile(u"base/res/database/Default/two.xml", *seams.files->File(u"database/ads/amend.xml"));
  LoadDatabases({u"one.xml"}, u"base/", loader);
  EXPECT_NE(GetAdContractBaseCollection().GetByGUID(u"ad-main"), nullptr);
  EXPECT_EQ(Count({u"Loaded from"}), 0u);
  // two.xml holds the amendments to an ad of one.xml, so reading it would have left an extension
  // line.
  EXPECT_EQ(Count({u"Extending adContract"}), 0u) << "two.xml is not named";

  LoadDatabases({}, u"base/", loader);
  EXPECT_EQ(Count({u"Loaded from 2 DBs."}), 1u) << "no names: the whole folder";
}

// Creator filter --------------------------------------------------------------------------------

TEST_F(DatabaseLoaderTest, CreatorListsAreBlankWrappedLowerCasePieces) {
  GameRules().devConfig->AddString(Value(u"DEV_DATABASE_LOAD_ADS_CREATED_BY"), u" Studio A ,, Other");
  // The lists are filled while a loader is constructed, so the config value has to be set first
  // and the fixture's loader replaced.
  loader = std::make_shared<TDatabaseLoader>();
  // The value splits at the commas into three pieces, each trimmed, lower-cased and wrapped in one
  // blank on either side. The empty middle piece leaves just its two blanks, which makes four
  // between "a" and "other": 1 + 2 + 1.
  EXPECT_EQ(loader->allowedAdCreators, u" studio a    other ");
  // An unset list is a single empty piece, which leaves its two wrapping blanks.
  EXPECT_EQ(loader->skipAdCreators, u"  ");
  EXPECT_EQ(loader->allowedProgrammeCreators, u" * ");
  // clang-format off
  const struct { const char16_t* creator; const char16_t* type; int32_t allowed; } cases[] = {
      {u"STUDIO A",   u"adcontract",       1},
      {u"  other ",   u"AdContract",       1},
      {u"",           u"adcontract",       0},   // no creator counts as "*", which is not listed
      {u"unknown",    u"adcontract",       0},
      {u"anyone",     u"programmelicence", 1},
      {u"studio a",   u"script",           0},   // no lists for other types
  };
  // clang-format on
  for (const auto& c : cases)
    EXPECT_EQ(loader->IsAllowedUser(c.creator, c.type), c.allowed) << ToUtf8(c.creator);
}

TEST_F(DatabaseLoaderTest, AnAllowListLoadsOnlyItsCreatorsAds) {
  GameRules().devConfig->AddString(Value(u"DEV_DATABASE_LOAD_ADS_CREATED_BY"), u"studio a");
  loader = std::make_shared<TDatabaseLoader>();
  loader->Load(UseFixture("ads") + u"/database_ads.xml");
  auto& ads = GetAdContractBaseCollection();
  EXPECT_NE(ads.GetByGUID(u"ad-main"), nullptr) << "\" Studio A \" is studio a";
  EXPECT_EQ(ads.GetByGUID(u"ad-script"), nullptr);
  EXPECT_EQ(ads.GetByGUID(u"ad-nocreator"), nullptr) << "no creator is \"*\"";
  // Ads the filter turns away are not counted: the same file gives 3 when all creators are
  // allowed.
  EXPECT_EQ(loader->contractsCount, 1);
}

TEST_F(DatabaseLoaderTest, SkipListsAndTheImpossibleStarStarCase) {
  GameRules().devConfig->AddString(Value(u"DEV_DATABASE_SKIP_ADS_CREATED_BY"), u"studio b");
  loader = std::make_shared<TDatabaseLoader>();
  loader->Load(UseFixture("ads") + u"/database_ads.xml");
  EXPECT_EQ(GetAdContractBaseCollection().GetByGUID(u"ad-script"), nullptr);
  EXPECT_EQ(Count({u"all allowed but skipping: studio b   0"}), 1u);
  // Two of the three ads remain. With only a skip list set, the ad without a creator loads as
  // well, whereas an allow list of names leaves it out.
  EXPECT_EQ(loader->contractsCount, 2);

  // The second half needs empty collections: ads still there from the first half would be
  // extended, extensions are not counted, and contractsCount could not reach 3.
  ResetSharedState();
  InitModuleDatabaseLoader();
  GameRules().devConfig->AddString(Value(u"DEV_DATABASE_LOAD_ADS_CREATED_BY"), u"*");
  GameRules().devConfig->AddString(Value(u"DEV_DATABASE_SKIP_ADS_CREATED_BY"), u"*");
  loader = std::make_shared<TDatabaseLoader>();
  seams.console->lines.clear();
  // The files placed by UseFixture outlast the reset, so the path is simply named again.
  loader->Load(u"database/ads/database_ads.xml");
  EXPECT_EQ(Count({u"ALLOWED * and SKIPPED * ... not possible. Type: adcontract. Allowing ALL creators for "
                   u"this type."}),
            3u)
      << "once per ad";
  EXPECT_EQ(loader->contractsCount, 3);
}

// The loader error ------------------------------------------------------------------------------

TEST_F(DatabaseLoaderTest, ThrowNodeErrorRaisesTheReportWithFileAndLine) {
  const auto xml = TXmlHelper::CreateFromString(u"<zvrdb>\n<effect trigger=\"x\"/>\n</zvrdb>");
  const XmlNode effect = TXmlHelper::FindElementNode(xml->GetRootNode(), u"effect");
  // The report takes its file name from this config entry, which has to be set by hand because no
  // file is loaded here.
  loader->config->AddString(Value(u"currentFileURI"), u"db/file.xml");
  try {
    loader->ThrowNodeError(u"DB: <effects> is missing \"type\".", effect);
    FAIL() << "no error raised";
  } catch (const DatabaseError& error) {
    EXPECT_EQ(error.Message(),
              u"ERROR\nDB: <effects> is missing \"type\".\nFile: \"db/file.xml\"  Line:2 \n- - - -\n" +
                  effect->ToString() + u"\n- - - -\n");
    EXPECT_EQ(error.Line(), 2);
  }
}

TEST_F(DatabaseLoaderTest, OneLoaderReadsEveryFixtureFolderAndSumsTheGoodItems) {
  RegisterType<TDatabaseTestTask>();
  TAchievementCollection::RegisterElement(u"task::Test", std::make_shared<TDatabaseTestTask>());
  for (const char* folder :
       {"order", "versions", "ads", "people", "news", "achievements", "programmes", "scripts", "bad"}) {
    loader->LoadDir(UseFixture(folder), 0);
  }
  const auto summaries = Lines({u"Loaded from "});
  // One summary for each of the nine folders: the same loader goes on after the folders with bad
  // files too.
  ASSERT_EQ(summaries.size(), 9u);
  // The number of DBs belongs to the last folder alone, while the item counts run over all
  // folders. The ads, for example, add up as 1 from "order", 1 from "versions", 3 from "ads" and 2
  // from "bad", which makes 7.
  EXPECT_NE(summaries.back().find(
                u"Loaded from 2 DBs. Found 3 series, 6 movies, 7 advertisements, 5 news, 4 roles in "
                u"scripts, 3 script templates and 4 achievements. Loading time: "),
            String::npos)
      << ToUtf8(summaries.back());
}
