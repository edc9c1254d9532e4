// The database's ad contract templates and the shared readers they use.

#include "databaseloadertest.h"

// Runs ad contract files through the database loader and checks the templates that arrive in the
// global collection; the last tests call single readers of the loader directly on parsed snippets.
// Ad() asks the collection anew on each call, so its answer depends on the Load calls made before
// it in the same test. It gives null for an ad that did not load, which is why several tests
// assert on the pointer before they read fields.
class DatabaseAdsTest : public DatabaseLoaderTest {
 protected:
  std::shared_ptr<TAdContractBase> Ad(StringView guid) {
    return GetAdContractBaseCollection().GetByGUID(guid);
  }
};

TEST_F(DatabaseAdsTest, AnAdReadsItsDataAvailabilityAndConditions) {
  loader->Load(UseFixture("ads") + u"/database_ads.xml");
  const auto ad = Ad(u"ad-main");
  ASSERT_NE(ad, nullptr);
  EXPECT_EQ(ad->title->Get(Value(u"de")), u"Waschpulver");
  EXPECT_EQ(ad->description->Get(Value(u"en")), u"Whiter than white.");
  // Percent values are stored as fractions, so 75 in a file becomes 0.75.
  EXPECT_FLOAT_EQ(ad->quality, 0.75f);
  EXPECT_FLOAT_EQ(ad->minAudienceBase, 0.02f);
  EXPECT_FLOAT_EQ(ad->minImage, 0.1f);
  EXPECT_EQ(ad->infomercialProfitBase, 350) << "a tenth of the profit";
  EXPECT_FLOAT_EQ(ad->profitBase, 3500);
  EXPECT_FLOAT_EQ(ad->penaltyBase, 1200);
  EXPECT_EQ(ad->spotCount, 4);
  EXPECT_EQ(ad->daysToFinish, 6);
  EXPECT_EQ(ad->fixedPrice, 1);
  EXPECT_EQ(ad->proPressureGroups, 2);
  EXPECT_TRUE(ad->hasBroadcastFlag(ZVRBroadcastMaterialSourceFlag::NOT_AVAILABLE));
  EXPECT_EQ(ad->availableYearRangeFrom, 1985) << "availability wins over data";
  EXPECT_EQ(ad->availableYearRangeTo, 1995);
  EXPECT_EQ(ad->limitedToTargetGroup, 4);
  EXPECT_EQ(ad->limitedToProgrammeGenre, 5);
  EXPECT_EQ(ad->forbiddenProgrammeGenre, 8);
  EXPECT_EQ(ad->limitedToProgrammeFlag, -1) << "not named: unchanged";
  EXPECT_EQ(Ad(u"ad-script")->infomercialProfitBase, 20);
  EXPECT_FALSE(Ad(u"ad-script")->hasBroadcastFlag(ZVRBroadcastMaterialSourceFlag::NOT_AVAILABLE));
  EXPECT_EQ(loader->contractsCount, 3);
}

TEST_F(DatabaseAdsTest, AnInvalidScriptIsReportedAndKept) {
  loader->Load(UseFixture("ads") + u"/database_ads.xml");
  ASSERT_NE(Ad(u"ad-script"), nullptr);
  // The comparison lacks its right-hand side, which is what the warnings below are about. The text
  // is stored all the same, and the ad is not skipped.
  EXPECT_EQ(Ad(u"ad-script")->availableScript, u"TIME_YEAR >=");
  EXPECT_EQ(Count({u"WRN      | DB: Script of AdContract \"ad-script\" contains errors:"}), 1u) << Dump();
  EXPECT_EQ(Count({u"WRN      |   : Invalid characters used."}), 1u) << "the engine's error follows";
}

TEST_F(DatabaseAdsTest, ALaterFileAmendsOnlyWhatItNames) {
  const String dir = UseFixture("ads");
  loader->Load(dir + u"/database_ads.xml");
  loader->Load(dir + u"/amend.xml");
  const auto ad = Ad(u"ad-main");
  EXPECT_EQ(ad->title->Get(Value(u"en")), u"Washing powder deluxe");
  // Texts are merged language by language: the amendment names only the English title, so the
  // German one stays.
  EXPECT_EQ(ad->title->Get(Value(u"de")), u"Waschpulver");
  EXPECT_FLOAT_EQ(ad->quality, 0.75f);
  EXPECT_EQ(ad->spotCount, 4);
  EXPECT_EQ(ad->availableYearRangeFrom, 1985);
  EXPECT_TRUE(ad->hasBroadcastFlag(ZVRBroadcastMaterialSourceFlag::NOT_AVAILABLE))
      << "no \"available\": kept";
  EXPECT_EQ(
      Count(
          {u"XML      | LOADV3ADCONTRACTBASEFROMNODE(): Extending adContract \"Waschpulver\". GUID=ad-main"}),
      1u)
      << Dump();
  // contractsCount covers the last Load only, and that one made no new ad; the total still holds
  // the three of the first file.
  EXPECT_EQ(loader->contractsCount, 0);
  EXPECT_EQ(loader->totalContractsCount, 3);
  // An ad with a known GUID is changed in place, not added a second time.
  EXPECT_EQ(GetAdContractBaseCollection().GetCount(), 3);
}

TEST_F(DatabaseAdsTest, EffectsModifiersAndAudienceFactorsAreRead) {
  // The creator has to be registered before Load, because effect types are looked up while the ad
  // is being read.
  TGameModifierManager::RegisterCreateFunction(u"TestEffect",
                                               [] { return std::make_shared<TGameModifier_GameConfig>(); });
  const String file = UseFile("db/effects.xml", R"(<zvrdb><version value="3"/><allads>
    <ad id="ad-effects">
      <effects>
        <effect trigger="broadcastDone" type="TestEffect" key="x" value="1"/>
        <effect trigger="broadcastDone" type="NoSuchKind"/>
      </effects>
      <modifiers><modifier name="price" value="1"/><modifier name="topicality::infomercialWearoff" value="1.5"/></modifiers>
    </ad></allads></zvrdb>)");
  loader->Load(file);
  const auto ad = Ad(u"ad-effects");
  ASSERT_NE(ad, nullptr);
  // The file writes the trigger as broadcastDone, yet its list is found under the lower-case name.
  const auto list = ad->effects->GetList(u"broadcastdone");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Count(), 1) << "the unknown kind is left out";
  EXPECT_EQ(
      Count({u"WRN", u"Effect type \"NoSuchKind\" has no registered creator", u"db/effects.xml\", line 5"}),
      1u);
  EXPECT_FALSE(ad->modifiers->Has(Value(u"price"))) << "1.0 is the default: nothing stored";
  EXPECT_FLOAT_EQ(ad->GetInfomercialWearoffModifier(), 1.5f);
}

TEST_F(DatabaseAdsTest, TargetGroupAttractivityTakesGroupsThenGenders) {
  const auto xml = TXmlHelper::CreateFromString(
      uR"(<programme><targetgroupattractivity children="1.5" children_female="2" manager_male="0.5"/></programme>)");
  // Null as the first argument means there is no audience to extend, so the reader makes one when
  // it finds values.
  const auto audience = loader->GetV3TargetgroupAttractivityModFromNode(nullptr, xml->GetRootNode(), xml);
  ASSERT_NE(audience, nullptr);
  // The last argument is the gender, 1 for male and 2 for female. children="1.5" first sets both,
  // then children_female="2" replaces the female value, which leaves 1.5 and 2. For managers only
  // the male value is named, so the female one stays at the neutral 1.
  EXPECT_FLOAT_EQ(audience->GetGenderValue(ZVRTargetGroup::CHILDREN, 1), 1.5f);
  EXPECT_FLOAT_EQ(audience->GetGenderValue(ZVRTargetGroup::CHILDREN, 2), 2.0f);
  EXPECT_FLOAT_EQ(audience->GetGenderValue(ZVRTargetGroup::MANAGER, 1), 0.5f);
  EXPECT_FLOAT_EQ(audience->GetGenderValue(ZVRTargetGroup::MANAGER, 2), 1.0f);
  EXPECT_FLOAT_EQ(audience->GetGenderValue(ZVRTargetGroup::PENSIONERS, 1), 1.0f);

  const auto without = TXmlHelper::CreateFromString(u"<programme/>");
  EXPECT_EQ(loader->GetV3TargetgroupAttractivityModFromNode(nullptr, without->GetRootNode(), without),
            nullptr);
  // Without a node to read, the reader hands back what it was given: null above, and here the same
  // audience object.
  EXPECT_EQ(loader->GetV3TargetgroupAttractivityModFromNode(audience, without->GetRootNode(), without),
            audience);
}

TEST_F(DatabaseAdsTest, LocalizedTextsSkipEmptyLanguagesAndAppend) {
  const auto xml = TXmlHelper::CreateFromString(uR"(<title><DE>Hallo</DE><en></en></title>)");
  const auto text = TDatabaseLoader::GetLocalizedStringFromNode(xml->GetRootNode());
  ASSERT_NE(text, nullptr);
  // The element is written DE and read under the key de.
  EXPECT_EQ(text->Get(Value(u"de"), 0), u"Hallo");
  EXPECT_FALSE(text->HasLanguageKey(u"en")) << "an empty text keeps the existing one";
  EXPECT_EQ(TDatabaseLoader::GetLocalizedStringFromNode(nullptr), nullptr);
  const auto none = TXmlHelper::CreateFromString(u"<title/>");
  // A node without texts gives an object with no languages, whereas a missing node gives null, so
  // callers can tell the two apart.
  EXPECT_TRUE(TDatabaseLoader::GetLocalizedStringFromNode(none->GetRootNode())->GetLanguageKeys().empty());
}
