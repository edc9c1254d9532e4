/*
 * These tests draw the cards of an ad contract, one as a spot offer and one as an infomercial,
 * through a skin that records its calls instead of painting. Most checks compare the recorded
 * strings, which hold the kind of element, its position and size, its text and its style. Text
 * that goes through the fonts is read back from the glyph calls in the recorder. Positions are
 * exact pixels, so a changed height or spacing in the layout moves the expected numbers of every
 * element below it. Tests that draw more than once clear the recorded calls in between, or look
 * only at the last ones.
 */
#include "game/broadcast/adcontractsheet.h"

#include <gtest/gtest.h>

#include "Qelt/core/localization.h"
#include "Qelt/core/mathhelper.h"
#include "Qelt/gfx/fontfixture.h"
#include "Qelt/gfx/functions.h"
#include "Qelt/gfx/inputmanager.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/recordingrenderer.h"
#include "datasheettest.h"
#include "game/broadcast/adcontract.h"
#include "game/broadcast/datasheetskinbase.h"
#include "stationmaptest.h"

namespace {

// Sets up a player's station map, the contract module and three fonts, so that a contract can
// compute its figures and the cards can measure and draw text.
class AdContractSheetTest : public SheetTest<StationMapTest> {
 protected:
  AdContractSheetTest() {
    InitModuleAdContract();
    // The reach below is a fixed part of this population. With minAudienceBase at 0.1, a reach of
    // 1,500,000 gives the required audience of 150,000 that the cards show.
    Maps().population = 64000000;
    GetStationMap(1, 1)->reach = 1500000;  // the vendor's figures use the average reach
    // The loader has to be in place before the fonts are added, because the file names below are
    // placeholders that only the test loader can serve.
    SetImageFontLoader(LoadTestFont);
    const auto fonts = GetBitmapFontManager();
    skin->fontNormal = fonts->Add(u"default", u"fake.ttf", 12, 0);
    // The bold font is also made the manager's base bold font. The caption of the card uses size
    // 13 of the same family, so its text does not appear among the glyphs of this size 12 font.
    skin->fontBold = fonts->baseFontBold = fonts->Add(u"default", u"fake-bold.ttf", 12, FONT_BOLD);
    skin->fontSemiBold = fonts->Add(u"defaultThin", u"fake-thin.ttf", 12, FONT_BOLD);
  }

  // An offer of the vendor: 3 spots in 3 days, 10 % of the reach, no limits.
  AdContractPtr Offer(int32_t spots = 3, int32_t days = 3) {
    auto base = std::make_shared<TAdContractBase>();
    base->title = std::make_shared<TLocalizedString>();
    base->title->Set(u"Soap");
    base->description = std::make_shared<TLocalizedString>();
    base->description->Set(u"Clean");
    base->spotCount = spots;
    base->daysToFinish = days;
    base->minAudienceBase = 0.1f;
    // Profit and penalty share one value, so both money boxes show the same amount and can be told
    // apart only by their bad and good styles.
    base->profitBase = base->penaltyBase = 12;
    base->infomercialProfitBase = 2000;
    GetAdContractBaseCollection().Add(base);
    // Each call builds a new base and a new unsigned contract, so changing one offer's base leaves
    // other offers alone.
    return std::make_shared<TAdContract>()->Create(base);
  }

  // Rebuilds the drawn lines from single glyph calls and keeps the position in front, as in
  // "220,118 Quality". The advance is the glyph width that joins neighbours into one line: 7 for
  // the normal font here, 9 for the bold ones.
  std::vector<String> TextOf(const BitmapFontPtr& font, float advance) const {
    return GlyphLines(*recorder, font, advance);
  }
  // The same without positions, for checks where only the wording and the order matter.
  std::vector<String> TextsOf(const BitmapFontPtr& font, float advance) const {
    return GlyphTexts(*recorder, font, advance);
  }

  // Formats expected amounts with the game's own conversion, so the layout checks do not depend on
  // how large numbers are abbreviated.
  static String Money(int32_t value) { return TFunctions::convertValue(value, 2, 0, u","); }
};

}  // namespace

TEST_F(AdContractSheetTest, AnOfferWithoutLimitsShowsTwoBoxRowsAndNoPlannedSpots) {
  const auto offer = Offer();
  // The heights add up from the top: 10 padding + 18 caption + 70 description + 48 boxes + 12
  // below gives the border height of 158. The boxes of a row are 4 apart: 115 + 96 + 4 = 215 and
  // 215 + 92 + 4 = 311.
  offer->ShowAdvertisementSheet(100, 50, 0, 0);
  // The column: x + the top padding (10), width 320 - 7 - 7; the bottom area: two rows of 20 + 8.
  EXPECT_EQ(skin->calls, (std::vector<String>{
                             u"content 110,60 306x18 1_top",
                             u"content 110,78 306x70 2",
                             u"content 110,148 306x48 1_bottom",
                             u"box 115,152 96x-1 [3 DAYS] runningTime neutral bold @-",
                             u"box 215,152 92x-1 [0/3] spotsAired neutral bold @-",
                             u"box 115,172 96x-1 [" + Money(150000) + u"] minAudience neutral bold @-",
                             u"box 215,172 92x-1 [" + Money(6000) + u"] money bad bold @1,0.5",
                             u"box 311,172 93x-1 [" + Money(6000) + u"] money good bold @1,0.5",
                             u"border 100,50 320x158",
                         }));
  // The skin was requested once, for this kind of sheet.
  EXPECT_EQ(asked, (std::vector<String>{u"advertisement"}));
  const auto caption = GetBitmapFont(u"default", 13, FONT_BOLD);
  EXPECT_EQ(TextsOf(caption, 9), (std::vector<String>{u"Soap"}));
  EXPECT_EQ(TextsOf(skin->fontNormal, 7), (std::vector<String>{u"Clean"}));
}

TEST_F(AdContractSheetTest, TheRunningTimeAndTheDeadlineMessageFollowTheDaysLeft) {
  struct Case {
    const char* label;
    int32_t days;       // days to finish
    int32_t signedDay;  // -1: an offer
    String runningTime;
    String aired;
    String deadline;  // "" for none
  };
  // The signed cases count back up to three days from today. The day of the test world must
  // therefore be at least 3, since a negative signedDay would make the case an offer.
  const int32_t today = GetWorldTime().GetDay();
  // Days left are signed day + days to finish - today: signed three days ago with two days to
  // finish gives -1. No texts are loaded in this test, so the deadline messages appear as their
  // bare keys. A message is expected from one day left downwards.
  const std::vector<Case> cases = {
      {"offer, three days", 3, -1, u"3 DAYS", u"0/3", u""},
      {"offer, one day", 1, -1, u"1 DAY", u"0/3", u"AD_SEND_TILL_TOMORROW"},
      {"offer, no day", 0, -1, u"0 DAYS", u"0/3", u"AD_SEND_TILL_MIDNIGHT"},
      {"signed, last day", 2, today - 2, u"0 DAYS", u"1/3", u"AD_SEND_TILL_MIDNIGHT"},
      {"signed, overdue", 2, today - 3, u"-1 DAY", u"1/3", u"AD_SEND_TILL_TOLATE"},
      {"signed, two days", 2, today, u"2 DAYS", u"1/3", u""},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.label);
    skin->calls.clear();
    const auto contract = Offer(3, test.days);
    if (test.signedDay >= 0) {
      // Spots can be booked on a signed contract only in these cases. The sent and planned counts
      // differ, 1 and 2, so that a mix-up of the two boxes would show.
      ASSERT_TRUE(contract->Sign(1, test.signedDay));
      contract->SetSpotsSent(1);
      contract->SetSpotsPlanned(2);
    }
    contract->ShowAdvertisementSheet(0, 0, 0, 0);
    const auto boxes = skin->Of(u"box");
    // Signing adds the box for planned spots at index 2, in the third column of the first row. An
    // offer leaves that place empty and has five boxes.
    ASSERT_EQ(boxes.size(), test.signedDay >= 0 ? 6u : 5u);
    EXPECT_NE(boxes[0].find(u"[" + test.runningTime + u"]"), String::npos) << ToUtf8(boxes[0]);
    EXPECT_NE(boxes[1].find(u"[" + test.aired + u"]"), String::npos) << ToUtf8(boxes[1]);
    if (test.signedDay >= 0) {
      EXPECT_NE(boxes[2].find(u"93x-1 [2/3] spotsPlanned neutral bold @-"), String::npos) << ToUtf8(boxes[2]);
    }
    const auto messages = skin->Of(u"message");
    if (test.deadline.empty()) {
      EXPECT_TRUE(messages.empty());
      EXPECT_EQ(skin->Of(u"content")[2], u"content 10,98 306x48 1_bottom");
    } else {
      // One line of 16 between spacings of 4: the boxes move down by 24.
      EXPECT_EQ(messages, (std::vector<String>{u"message 15,102 297x-1 [" + test.deadline +
                                               u"] warning warning semibold @0.5,0.5"}));
      EXPECT_EQ(skin->Of(u"content")[2], u"content 10,98 306x72 1_bottom");
      EXPECT_EQ(boxes[0].substr(0, 14), u"box 15,126 96x");
    }
  }
}

TEST_F(AdContractSheetTest, LimitsAndALowImageAreWarnedInTheirOrder) {
  // Only these keys get a text. The flag name and the deadline are left out on purpose of the
  // check below, where they show up as their keys.
  UseTexts(
      u"AD_TARGETGROUP = Group\nAD_PLEASE_GENRE_X = Genre %GENRE%\nAD_PLEASE_FLAG = Flag %FLAG%\n"
      u"AD_CHANNEL_IMAGE_TO_LOW = Image %IMAGE% > %CHANNELIMAGE%\nTARGETGROUP_housewives = Housewives\n");
  // One day to finish adds the deadline message, which must come after the four limits.
  const auto offer = Offer(3, 1);
  auto& base = *offer->GetBase();
  base.limitedToTargetGroup = ZVRTargetGroup::HOUSEWIVES;
  // Genre 0 is a real restriction. The value for no restriction is -1, as the developer overlay
  // prints it.
  base.limitedToProgrammeGenre = 0;
  base.limitedToProgrammeFlag = ZVRProgrammeDataFlag::LIVE;
  base.minImage = 0.25f;
  // Creates the image that later lines fetch with GetPublicImageOfPlayer(1). It lies below the
  // required 25, which is what triggers the image warning.
  TPublicImage::Create(1)->ImageValues->InitValue(6, 6);  // the observed player: about 12
  offer->ShowAdvertisementSheet(0, 0, 0, 0);
  const String average = MathHelper::NumberToString(GetPublicImageOfPlayer(1)->GetAverageImage(), 2, 0);
  const std::vector<String> texts = {u"Group: Housewives", u"Genre " + offer->GetLimitedToGenreString(),
                                     u"Flag PROGRAMME_FLAG_live", u"Image 25.00 > " + average,
                                     u"AD_SEND_TILL_TOMORROW"};
  const auto messages = skin->Of(u"message");
  ASSERT_EQ(messages.size(), texts.size());
  // Messages are stacked without a gap, 16 apart from 102: 102, 118, 134, 150 and 166. Only the
  // target group has an icon style of its own; the others share "warning".
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(messages[i], u"message 15," + IntToText(102 + 16 * static_cast<int32_t>(i)) + u" 297x-1 [" +
                               texts[i] + u"] " + (i == 0 ? u"targetGroupLimited" : u"warning") +
                               u" warning semibold @0.5,0.5");
  }
  EXPECT_EQ(skin->Of(u"content")[2], u"content 10,98 306x136 1_bottom");  // 5 x 16 + 8 + 48

  // Signed, or with an image high enough, there is no image warning.
  skin->calls.clear();
  // Twice 12.5 brings the average to about the required 25, and the image message disappears while
  // the other four stay.
  GetPublicImageOfPlayer(1)->ImageValues->InitValue(12.5f, 12.5f);
  offer->ShowAdvertisementSheet(0, 0, 0, 0);
  EXPECT_EQ(skin->Of(u"message").size(), 4u);
  skin->calls.clear();
  // The image is lowered again first, so that the missing warning in this round can come only from
  // the signature.
  GetPublicImageOfPlayer(1)->ImageValues->InitValue(6, 6);
  ASSERT_TRUE(offer->Sign(2, -1, true));
  offer->ShowAdvertisementSheet(0, 0, 0, 0);
  EXPECT_EQ(skin->Of(u"message").size(), 4u);
}

TEST_F(AdContractSheetTest, AlignedRightTheCardEndsAtX) {
  // With the alignment at 1, x is the right edge: 800 - 320 = 480 for the border, and 10 more for
  // the content.
  Offer()->ShowAdvertisementSheet(800, 20, 1, 0);
  EXPECT_EQ(skin->calls.front(), u"content 490,30 306x18 1_top");
  EXPECT_EQ(skin->calls.back(), u"border 480,20 320x158");
  skin->calls.clear();
  Offer()->ShowInfomercialSheet(800, 20, 1, 0);
  // Only position and width are compared, because the height of this card is covered by the
  // infomercial test.
  EXPECT_EQ(skin->calls.back().substr(0, 18), u"border 480,20 320x");
}

TEST_F(AdContractSheetTest, TheInfomercialCardShowsBarsAndForAPlayerTheRevenuePerThousand) {
  UseTexts(
      u"MOVIE_CALLINSHOW = Earns %PROFIT% per thousand\nAD_QUALITY = Quality\nMOVIE_TOPICALITY = Topical\n");
  const auto offer = Offer();
  // Half topicality fills the second bar to 0.5.
  offer->GetBase()->infomercialTopicality = 0.5f;
  // Player 0 stands for nobody, so the card has no revenue message. Its height is 10 + 18 + 16 +
  // 70 + 38 + 12 = 164.
  offer->ShowInfomercialSheet(0, 0, 0, 0);
  const String quality = Num(offer->GetRawQualityForPlayer(0));
  EXPECT_EQ(skin->calls, (std::vector<String>{
                             u"content 10,10 306x18 1_top",
                             u"content 10,28 306x16 1",
                             u"content 10,44 306x70 2",
                             u"content 10,114 306x38 1_bottom",  // 8 + 2 x (14 + 1), no message
                             u"bar 15,118 200x12 " + quality + u" -1 bar",
                             u"bar 15,133 200x12 0.5 1 bar",
                             u"border 0,0 320x164",
                         }));
  EXPECT_EQ(asked, (std::vector<String>{u"infomercial"}));
  // The labels start 5 to the right of the bars: 15 + 200 + 5 = 220.
  EXPECT_EQ(TextOf(skin->fontSemiBold, 9), (std::vector<String>{u"220,118 Quality", u"220,133 Topical"}));
  EXPECT_EQ(TextsOf(skin->fontNormal, 7),
            (std::vector<String>{u"PROGRAMME_PRODUCT_INFOMERCIAL", u"AD_INFOMERCIAL"}));

  skin->calls.clear();
  offer->ShowInfomercialSheet(0, 0, 0, 3);  // 2,000 x 0.001 x 0.55 per viewer: 1,100 per thousand
  // The message adds its line of 16 and a spacing of 4, so both the bottom area and the border
  // grow by 20: 38 to 58 and 164 to 184.
  EXPECT_EQ(skin->Of(u"content")[3], u"content 10,114 306x58 1_bottom");
  EXPECT_EQ(skin->Of(u"message"), (std::vector<String>{u"message 15,152 297x-1 [Earns 1.100€ per thousand] "
                                                       u"money good semibold @0.5,0.5"}));
  EXPECT_EQ(skin->calls.back(), u"border 0,0 320x184");
}

TEST_F(AdContractSheetTest, TheDeveloperSwitchLaysTheRawFiguresOverTheCard) {
  debugInfoVisible = 1;
  const auto offer = Offer();
  // An unusual colour is set beforehand, so that the check at the end can tell a restored colour
  // from a default one.
  GetDrawingLayer().SetColor(200, 100, 50);
  offer->ShowAdvertisementSheet(0, 0, 0, 0);
  EXPECT_EQ(TextsOf(skin->fontBold, 9), (std::vector<String>{u"Werbung: Soap"}));
  // The first entry is the description from the card itself, still drawn under the overlay. The
  // overlay's own lines therefore start at index 1.
  EXPECT_EQ(TextsOf(skin->fontNormal, 7), (std::vector<String>{
                                              u"Clean",
                                              u"Dynamischer Profit: 6000  (profitBase: 12.00)",
                                              u"Dynamische Strafe: 6000  (penaltyBase: 12.00)",
                                              u"Spots zu senden 3 von 3",
                                              u"Spots: 0 gesendet, 0 geplant",
                                              u"Zuschaueranforderung: 150000  (10.00%)",
                                              u"MindestImage: 0.00%",
                                              u"Zielgruppe: 0 (TARGETGROUP_NONE)",
                                              u"Genre: -1 (keine Einschraenkung)",
                                              u"Vertraege mit dieser Werbung: 1",
                                              u"Laufzeit: 3",
                                              u"Unterschrieben: nicht unterschrieben (owner=0)",
                                          }));
  const auto lines = TextOf(skin->fontNormal, 7);
  EXPECT_EQ(lines[1].substr(0, 6), u"15,24 ");  // 14 below the panel's top, then 12 apart
  EXPECT_EQ(lines[2].substr(0, 6), u"15,36 ");
  std::vector<DrawCall> panels;
  for (const DrawCall& call : recorder->calls) {
    if (call.name == u"DrawRect") panels.push_back(call);
  }
  ASSERT_EQ(panels.size(), 1u);
  // The panel covers the three content areas, 18 + 70 + 48 = 136, and leaves the border free.
  EXPECT_EQ(panels[0].args, (std::vector<double>{10, 10, 306, 136}));
  EXPECT_FLOAT_EQ(panels[0].state.alpha, 0.75f);
  EXPECT_EQ(std::vector<int>({panels[0].state.colorR, panels[0].state.colorG, panels[0].state.colorB}),
            std::vector<int>({0, 0, 0}));
  int r = 0, g = 0, b = 0;
  // Drawing the dark panel must not leak its colour or its alpha of 0.75 into whatever is drawn
  // next.
  GetDrawingLayer().GetColor(r, g, b);
  EXPECT_EQ(std::vector<int>({r, g, b}), std::vector<int>({200, 100, 50}));
  EXPECT_FLOAT_EQ(GetDrawingLayer().GetAlpha(), 1.0f);

  // A signed contract ends with its deadline and owner.
  ASSERT_TRUE(offer->Sign(1, GetWorldTime().GetDay()));
  // Without this, the glyphs of the unsigned card would be read together with the new ones.
  recorder->calls.clear();
  offer->ShowAdvertisementSheet(0, 0, 0, 0);
  const auto signedLines = TextsOf(skin->fontNormal, 7);
  // Stops the test before the index two from the end could fall outside the list.
  ASSERT_GE(signedLines.size(), 2u);
  EXPECT_EQ(signedLines[signedLines.size() - 2],
            u"Tage bis Vertragsende: 3 (Sekunden: " + IntToText(offer->GetTimeLeft()) + u")");
  EXPECT_EQ(signedLines.back(), u"Unterschrieben: 1");

  recorder->calls.clear();
  offer->GetBase()->infomercialTopicality = 0.5f;
  offer->ShowInfomercialSheet(0, 0, 0, 1);
  EXPECT_EQ(TextsOf(skin->fontBold, 9), (std::vector<String>{u"Dauerwerbesendung: Soap"}));
  // Raw and perceived quality are taken from the contract itself, so only the wording, the order
  // and the percentage format are fixed here.
  const auto percent = [](float value) { return MathHelper::NumberToString(value * 100.0, 2, 0) + u"%"; };
  EXPECT_EQ(TextsOf(skin->fontNormal, 7),
            (std::vector<String>{u"PROGRAMME_PRODUCT_INFOMERCIAL", u"AD_INFOMERCIAL",
                                 u"TKP: 1100 Eur  (1.1000 Eur/Zuschauer)", u"Aktualitaet: 50.00%",
                                 u"Qualitaet roh: " + percent(offer->GetRawQualityForPlayer(1)),
                                 u"Qualitaet wahrgenommen: " + percent(offer->GetQualityForPlayer(1))}));
}

TEST_F(AdContractSheetTest, TheAltKeysTurnTheChosenSheetIntoTheOther) {
  const auto offer = Offer();
  struct Case {
    int32_t mode;
    bool alt;
    std::vector<String> sheets;
  };
  // With an Alt key held, mode 2 switches to the advertisement and the other tested modes to the
  // infomercial. Mode 3 shows nothing on its own but does show the infomercial with Alt.
  const std::vector<Case> cases = {
      {0, false, {u"advertisement"}}, {4, false, {u"advertisement"}},
      {2, false, {u"infomercial"}},   {3, false, {}},
      {0, true, {u"infomercial"}},    {4, true, {u"infomercial"}},
      {2, true, {u"advertisement"}},  {3, true, {u"infomercial"}},
  };
  for (const int key : {164, 165}) {
    for (const Case& test : cases) {
      SCOPED_TRACE(std::to_string(key) + " mode " + std::to_string(test.mode) + (test.alt ? " alt" : ""));
      // Both keys are released for each case, so a key held in the previous one does not count.
      KeyManager()._keyStatus[164] = KeyManager()._keyStatus[165] = InputStatus::STATUS_NORMAL;
      if (test.alt) KeyManager()._keyStatus[key] = InputStatus::STATUS_DOWN;
      asked.clear();
      offer->ShowSheet(0, 0, 0, test.mode, 0);
      EXPECT_EQ(asked, test.sheets);
    }
  }
}

TEST_F(AdContractSheetTest, WithoutASkinNothingIsDrawn) {
  // Without the lookup function no skin can be found. The developer switch is on as well, to show
  // that the overlay also depends on the skin.
  GetDatasheetSkinLink().GetDatasheetSkin = nullptr;
  const auto offer = Offer();
  debugInfoVisible = 1;
  offer->ShowAdvertisementSheet(0, 0, 0, 0);
  offer->ShowInfomercialSheet(0, 0, 0, 1);
  EXPECT_TRUE(recorder->calls.empty());
  EXPECT_TRUE(skin->calls.empty());
}
