// The tool's data set as the tool reads it: complete, without complaint, and usable by the code
// that draws and computes with it.
#include <gtest/gtest.h>

#include <set>

#include "Qelt/core/registryqueue.h"
#include "Qelt/gfx/bitmapfont.h"
#include "Qelt/gfx/screen.h"
#include "datasettest.h"
#include "game/base/gameconstants.h"
#include "game/base/gamerules.h"
#include "game/broadcast/audience.h"

namespace {

// The sprites the ad agency room, its cards, the data sheets and the sort buttons draw.
std::vector<String> GameSpriteNames() {
  // The fixed names come first; the loops below add eight icons and two looks for each of ten
  // contract cards, which makes 47 names in all.
  std::vector<String> names = {u"screen_bg_adagency",
                               u"gfx_adagency_vendor",
                               u"gfx_suitcase_big",
                               u"gfx_gui_button.datasheet",
                               u"gfx_gui_button.datasheet.hover",
                               u"gfx_gui_button.datasheet.positive",
                               u"gfx_gui_button.datasheet.positive.hover",
                               u"gfx_datasheet_border",
                               u"gfx_datasheet_content_1_top",
                               u"gfx_datasheet_content_1",
                               u"gfx_datasheet_content_2",
                               u"gfx_datasheet_content_1_bottom",
                               u"gfx_datasheet_box_neutral",
                               u"gfx_datasheet_box_good",
                               u"gfx_datasheet_box_bad",
                               u"gfx_datasheet_msg_warning",
                               u"gfx_datasheet_msg_good",
                               u"gfx_datasheet_bar_unfilled",
                               u"gfx_datasheet_bar_filled"};
  for (const char16_t* icon : {u"runningTime", u"spotsAired", u"spotsPlanned", u"minAudience", u"maxAudience",
                               u"money", u"targetGroupLimited", u"warning"}) {
    // The loop holds only the varying end of the name, so "money" becomes
    // gfx_datasheet_icon_money. An icon the data sheet newly draws has to be added to this loop to
    // be checked.
    names.push_back(u"gfx_datasheet_icon_" + String(icon));
  }
  // Both ends count: n runs over the ten cards 0 to 9, and n = 3 adds gfx_contracts_3 and
  // gfx_contracts_3_dragged.
  for (int n = 0; n <= 9; ++n) {
    names.push_back(u"gfx_contracts_" + IntToText(n));
    names.push_back(u"gfx_contracts_" + IntToText(n) + u"_dragged");
  }
  return names;
}

// A null check alone would let the registry's default sprite through, so the sprite must also be a
// different object from that default and carry the very name asked for.
bool IsOwnSprite(const SpritePtr& sprite, StringView name) {
  return sprite && sprite != GetRegistry()->GetDefault(u"sprite").As<TSprite>() && sprite->name == name;
}

// The programme genres and data flags the game defines.
std::vector<int32_t> Genres() {
  std::vector<int32_t> genres;
  for (int32_t id = 0; id <= ZVRProgrammeGenre::genreMaximum; ++id) {
    // An id is kept only where GetAtIndex maps it to itself. Numbers in the range that it answers
    // with another value are left out, so gaps between the genres do no harm.
    if (ZVRProgrammeGenre::GetAtIndex(id) == id) genres.push_back(id);
  }
  return genres;
}
std::vector<int32_t> DataFlags() {
  std::vector<int32_t> flags;
  // Doubling steps from one flag to the next, with LIVE and LIVEONTAPE both included. The start
  // must not be 0, because doubling would then never move on and the loop would not end.
  for (int32_t flag = ZVRProgrammeDataFlag::LIVE; flag <= ZVRProgrammeDataFlag::LIVEONTAPE; flag *= 2)
    flags.push_back(flag);
  return flags;
}

}  // namespace

TEST_F(DataSetTest, TheToolsStartUpFilesLoadWithoutComplaint) {
  LoadConfiguration();
  LoadMap();
  LoadLanguages();
  // Problems are recorded in separate places, so all are asked: the count of failed resources, the
  // log's complaints and the console's lines. One of them being empty says nothing about the
  // others.
  EXPECT_EQ(TRegistryUnloadedResourceCollection::GetInstance()->GetFailedCount(), 0);
  EXPECT_EQ(LogComplaints(), std::vector<String>());
  EXPECT_EQ(ConsoleLinesWith(u"INVALID"), std::vector<String>()) << "every follower genre is known";
  for (const char16_t* entry : {u"rooms", u"genres", u"flags"}) {
    // The cast makes this check the kind as well: an entry that is missing and one that is not a
    // map both end as null.
    EXPECT_NE(GetRegistry()->Get(entry).As<TMap>(), nullptr) << ToUtf8(entry);
  }
  // The room the tool puts player 1 into, and its screen with the room's background.
  std::shared_ptr<TData> agency;
  // The room is found by its roomname field, not by its key in the map. Entries of another type
  // are skipped, and if several rooms had this name the last one visited would be kept.
  for (const auto& [key, value] : *GetRegistry()->Get(u"rooms").As<TMap>()) {
    const auto room = value.As<TData>();
    if (room && room->GetString(u"roomname") == u"adagency") agency = room;
  }
  // An ASSERT, because the lines below dereference the room; an EXPECT would carry on into a null
  // pointer. The same holds for the screen further down.
  ASSERT_NE(agency, nullptr);
  EXPECT_EQ(agency->GetInt(u"owner"), -1);
  EXPECT_EQ(agency->GetInt(u"size"), 1);
  EXPECT_EQ(agency->GetString(u"screen"), u"screen_adagency");
  // Null here means either that no screen has this name or that the screen is of another class
  // than TInGameScreen.
  const auto screen =
      std::dynamic_pointer_cast<TInGameScreen>(ScreenCollection().GetScreen(u"screen_adagency"));
  ASSERT_NE(screen, nullptr);
  const SpritePtr background = screen->GetBackground();
  ASSERT_TRUE(IsOwnSprite(background, u"screen_bg_adagency"));
  EXPECT_EQ(background->GetWidth(), 800);
  EXPECT_EQ(background->GetHeight(), 385);
}

TEST_F(DataSetTest, EveryGameSpriteResolvesToItsOwnSpriteAndTheVendorStandsAtHisPlace) {
  LoadConfiguration();
  for (const String& name : GameSpriteNames()) {
    // EXPECT rather than ASSERT lets the loop go on, so that one run names every sprite that does
    // not resolve.
    EXPECT_TRUE(IsOwnSprite(GetSpriteFromRegistry(name), name)) << ToUtf8(name);
  }
  const auto vendor = GetSpriteEntityFromRegistry(u"entity_adagency_vendor");
  ASSERT_NE(vendor, nullptr);
  // As with the sprites, a non-null answer is not enough: the registry's default entity must not
  // pass for the vendor.
  EXPECT_NE(vendor, GetRegistry()->GetDefault(u"spriteentity").As<TSpriteEntity>());
  EXPECT_EQ(vendor->area->GetX(), 241);
  EXPECT_EQ(vendor->area->GetY(), 110);
  EXPECT_TRUE(IsOwnSprite(vendor->sprite, u"gfx_adagency_vendor"));
}

TEST_F(DataSetTest, TheCardsShowTheirTargetGroupAndTheDraggedLookAndTheSuitcaseHoldsAFullHand) {
  LoadConfiguration();
  // The colour in the middle of a card's band: one per target group, another one when dragged.
  std::set<uint32_t> colors;
  for (int n = 0; n <= 9; ++n) {
    const auto atRest = GetSpriteFromRegistry(u"gfx_contracts_" + IntToText(n))->GetPixmap();
    const auto dragged = GetSpriteFromRegistry(u"gfx_contracts_" + IntToText(n) + u"_dragged")->GetPixmap();
    // The sample is taken in row 6 at half the pixmap's width. The dragged look is measured with
    // its own width, so the two looks need not be equally wide.
    const uint32_t band = atRest->ReadPixel(atRest->Width() / 2, 6);
    colors.insert(band);
    EXPECT_NE(dragged->ReadPixel(dragged->Width() / 2, 6), band) << n;
  }
  // A set keeps equal colours once, so two target groups sharing a band colour would leave 9
  // entries instead of 10.
  EXPECT_EQ(colors.size(), 10u);
  // The suitcase's list is 215 pixels wide and takes as many cards as a player may hold.
  const int cardWidth = GetSpriteFromRegistry(u"gfx_contracts_0")->GetWidth();
  // The product has to fit, so a higher contract limit needs narrower cards: with a limit of 10,
  // for instance, 21 pixels would fit (210) and 22 would not (220).
  EXPECT_LE(GameRules().adContractsPerPlayerMax * cardWidth, 215);
}

TEST_F(DataSetTest, TheDataSheetKitFitsItsTextsAndIcons) {
  LoadConfiguration();
  const auto skin = GetDatasheetSkin(u"advertisement");
  EXPECT_GT(skin->GetContentPadding()->GetTop(), 0);
  // A box is as high as its icon, and its text starts after the icon.
  for (const char16_t* kind : {u"_box_neutral", u"_box_good", u"_box_bad", u"_msg_warning", u"_msg_good"}) {
    // The kind is only the end of the name: "_msg_good" gives gfx_datasheet_msg_good. All five
    // kinds are measured against the money icon.
    const auto box = GetSpriteFromRegistry(u"gfx_datasheet" + String(kind));
    const auto icon = GetSpriteFromRegistry(u"gfx_datasheet_icon_money");
    EXPECT_EQ(box->GetHeight(), icon->GetHeight()) << ToUtf8(kind);
    EXPECT_GE(box->GetNinePatchContentBorder()->GetLeft(), icon->GetWidth()) << ToUtf8(kind);
  }
  ASSERT_NE(skin->fontSemiBold, nullptr);
  // Only the end of the path is compared, so the folder in front of res/fonts does not matter.
  EXPECT_TRUE(skin->fontSemiBold->FFile.ends_with(u"res/fonts/DejaVuSansCondensed-Bold.ttf"))
      << ToUtf8(skin->fontSemiBold->FFile);
  // Asked last, so that complaints caused by the skin and sprite lookups above are counted along
  // with those from loading.
  EXPECT_EQ(LogComplaints(), std::vector<String>());
}

TEST_F(DataSetTest, TheCountryIsPopulatedInItsStatesAndTheToolsAntennaReachesItsCapital) {
  LoadConfiguration();
  LoadMap();
  auto& maps = GetStationMapCollection();
  EXPECT_GT(maps.GetPopulation(), 1000);
  // The states cover the whole country, so that an antenna reaches everyone around it.
  int64_t statesPopulation = 0;
  // At least two sections are required before the loop; with an empty list the loop would check
  // nothing.
  ASSERT_GE(maps.GetSectionCount(), 2);
  for (const auto& section : maps.sections) {
    EXPECT_TRUE(IsOwnSprite(section->GetSprite(), section->spriteName)) << ToUtf8(section->name);
    EXPECT_GT(section->GetPopulation(), 0) << ToUtf8(section->name);
    statesPopulation += section->GetPopulation();
  }
  // The equality is exact: a higher sum would point to people counted in more than one state, a
  // lower one to people counted in none.
  EXPECT_EQ(statesPopulation, maps.GetPopulation());
  // The position 310, 260 is where the offers test places the antenna of each channel. The limits
  // below are a wide band, so modest changes to the population data do not break the test.
  const int32_t reach = maps.CalculateTotalAntennaStationReach(310, 260, maps.antennaStationRadius);
  EXPECT_GE(reach, 100000);
  EXPECT_LE(reach, 2000000);
  EXPECT_EQ(maps.GenerateCity(u"").find(u"Missing-Town"), String::npos);
  for (const char16_t* sport : {u"soccer", u"icehockey"}) {
    const auto record = maps.GetSportData(sport, nullptr);
    ASSERT_NE(record, nullptr) << ToUtf8(sport);
    EXPECT_NE(record->GetString(u"league1"), u"") << ToUtf8(sport);
  }
}

TEST_F(DataSetTest, EveryKeyTheToolShowsIsTranslatedInBothLanguages) {
  LoadConfiguration();
  LoadMap();
  LoadLanguages();
  std::vector<String> keys = {u"ROOM_ADAGENCY",
                              u"ROOM_ADAGENCY_DESCRIPTION",
                              u"MIN_AUDIENCE",
                              u"AD_PROFIT",
                              u"CLASSIFICATION",
                              u"AD_TARGETGROUP",
                              u"AD_PLEASE_GENRE_X",
                              u"AD_PLEASE_FLAG",
                              u"AD_CHANNEL_IMAGE_TO_LOW",
                              u"AD_SEND_TILL_TOMORROW",
                              u"AD_SEND_TILL_MIDNIGHT",
                              u"AD_SEND_TILL_TOLATE",
                              u"DAY",
                              u"DAYS",
                              u"PROGRAMME_PRODUCT_INFOMERCIAL",
                              u"AD_INFOMERCIAL",
                              u"AD_QUALITY",
                              u"MOVIE_TOPICALITY",
                              u"MOVIE_CALLINSHOW",
                              u"TARGETGROUP_NONE"};
  // The loop counts positions from 1 up to and including count, and GetAtIndex turns a position
  // into the group's value, which is what GetAsString needs. TARGETGROUP_NONE is therefore listed
  // by hand above.
  for (int32_t index = 1; index <= ZVRTargetGroup::count; ++index)
    keys.push_back(u"TARGETGROUP_" + ZVRTargetGroup::GetAsString(ZVRTargetGroup::GetAtIndex(index)));
  for (const int32_t genre : Genres())
    keys.push_back(u"PROGRAMME_GENRE_" + ZVRProgrammeGenre::GetAsString(genre));
  for (const int32_t flag : DataFlags())
    keys.push_back(u"PROGRAMME_FLAG_" + ZVRProgrammeDataFlag::GetAsString(flag));
  // This key follows the name in the map collection's config, so a map with another country name
  // needs a matching COUNTRYNAME_ text in both languages.
  keys.push_back(u"COUNTRYNAME_" + GetStationMapCollection().config->GetString(u"name"));
  for (const char16_t* code : {u"de", u"en"}) {
    const auto language = TLocalization::GetLanguage(code);
    ASSERT_NE(language, nullptr) << ToUtf8(code);
    for (const String& key : keys) {
      EXPECT_EQ(language->Has(key), 1) << ToUtf8(code) << " " << ToUtf8(key);
      // A carriage return from Windows line ends or a byte order mark left over from the file
      // would become part of the shown text. Either character at any position fails the check.
      EXPECT_EQ(language->Get(key).find_first_of(u"\r\uFEFF"), String::npos) << ToUtf8(key);
    }
  }
}

TEST_F(DataSetTest, EveryGenreAndFlagHasItsOwnAttractionsAndHours) {
  LoadConfiguration();
  auto& definitions = GetMovieGenreDefinitionCollection();
  // A definition counts as complete when at least one attraction differs from 0.5 and at least one
  // hour's factor differs from 1. A single female value of 0.6 among values of 0.5 is enough for
  // the first half. Both neutral numbers are exact as floats, so comparing with != is reliable.
  const auto complete = [](const TGenreDefinitionBase& definition) {
    bool ownAttraction = false, ownHours = false;
    for (int32_t index = 1; index <= ZVRTargetGroup::baseGroupCount; ++index) {
      const int32_t group = ZVRTargetGroup::GetAtIndex(index);
      ownAttraction = ownAttraction ||
                      definition.AudienceAttraction->GetAudienceMale()->GetValue(group) != 0.5f ||
                      definition.AudienceAttraction->GetAudienceFemale()->GetValue(group) != 0.5f;
    }
    for (const float factor : definition.TimeMods) ownHours = ownHours || factor != 1.0f;
    return ownAttraction && ownHours;
  };
  for (const int32_t genre : Genres()) {
    const auto definition = definitions.Get(genre);
    ASSERT_NE(definition, nullptr) << genre;
    EXPECT_TRUE(complete(*definition)) << genre;
  }
  // Flags have their own lookup, GetFlag, but must meet the same condition as the genres.
  for (const int32_t flag : DataFlags()) {
    const auto definition = definitions.GetFlag(flag);
    ASSERT_NE(definition, nullptr) << flag;
    EXPECT_TRUE(complete(*definition)) << flag;
  }
  // A drama follows a romance well and an animation badly (followers are stored as genre ids).
  const auto drama = definitions.Get(ZVRProgrammeGenre::Drama);
  // The definition asked is that of the following programme, and the argument is the one before
  // it. The floats are compared exactly, so the configured value has to arrive unscaled.
  EXPECT_EQ(drama->GetAudienceFlowMod(definitions.Get(ZVRProgrammeGenre::Romance))->GetGenderValue(1, 1),
            0.7f);
  EXPECT_EQ(drama->GetAudienceFlowMod(definitions.Get(ZVRProgrammeGenre::Animation))->GetGenderValue(1, 1),
            0.1f);
}
