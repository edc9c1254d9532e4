/*
 * Checks the information sheets drawn for programme licences: their layout, notices, price box and
 * the choice between programme and trailer sheet. A licence draws into a recording skin that keeps
 * each call as a line of text, and the tests compare these lines or pick parts out of them. The
 * names of requested skins gather in asked, the skin's calls in skin->calls and the renderer's in
 * recorder->calls. These lists keep growing, so a test that draws several sheets clears them
 * before the draw it wants to check.
 */
#include "game/content/licencesheet.h"

#include <gtest/gtest.h>

#include "Qelt/core/localization.h"
#include "Qelt/gfx/inputmanager.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/recordingrenderer.h"
#include "game/base/gameconstants.h"
#include "game/base/playerbase.h"
#include "game/broadcast/datasheettest.h"
#include "licencetest.h"

namespace {

// A call-in programme earning 0.25 per viewer.
class TPaidData : public TFixtureProgrammeData {
 public:
  // A thousand viewers bring 0.25 * 1000 = 250, the profit expected in the notice.
  float GetPerViewerRevenue() override { return 0.25f; }
};

class LicenceSheetTest : public SheetTest<LicenceTest> {
 protected:
  // Player 1 is the one looking at the sheets, so money and ownership are set for the same number
  // in the price test.
  LicenceSheetTest() { GetPlayerBaseCollection().playerID = 1; }
  ~LicenceSheetTest() override {
    // The key states live outside the fixture, and a key left down could swap the sheets of a
    // later test.
    KeyManager()._keyStatus[164] = KeyManager()._keyStatus[165] = InputStatus::STATUS_NORMAL;
  }

  // The message texts and their styles: "text|style".
  std::vector<String> Notices() const {
    std::vector<String> notices;
    for (const String& call : skin->Of(u"message")) {
      // The text stands between the brackets, and "] " after it is skipped with close + 2, which
      // leaves the icon, the style and the rest.
      const auto open = call.find(u'['), close = call.find(u']');
      const String rest = call.substr(close + 2);
      const auto iconEnd = rest.find(u' ');
      // Takes the second word as the style. If no space follows it, the count becomes huge and
      // substr stops at the end of the line. A message with the text "Only 2" and the style
      // warning becomes "Only 2|warning".
      notices.push_back(call.substr(open + 1, close - open - 1) + u"|" +
                        rest.substr(iconEnd + 1, rest.find(u' ', iconEnd + 1) - iconEnd - 1));
    }
    return notices;
  }
};

}  // namespace

TEST_F(LicenceSheetTest, TheCardStacksItsAreasAndEndsWithTheFrame) {
  auto licence = Single(Genre::Drama, 12000);
  licence->ShowSheet(500, 50, 1, 0, -1, nullptr);
  EXPECT_EQ(asked, (std::vector<String>{u"programme"}));
  // Align 1 at x 500: the card spans 180 to 500; the column starts 10 in, 320 - 14 wide.
  EXPECT_EQ(skin->calls.front(), u"content 190,60 306x18 1_top");
  // Each area starts where the one above ends: 60 + 18 = 78, 78 + 16 = 94, and so on down to 220 +
  // 92 = 312.
  EXPECT_EQ(skin->Of(u"content"), (std::vector<String>{
                                      u"content 190,60 306x18 1_top",
                                      u"content 190,78 306x16 1",
                                      u"content 190,94 306x70 2",
                                      u"content 190,164 306x6 1",
                                      u"content 190,170 306x50 2",
                                      u"content 190,220 306x92 1_bottom",
                                  }))
      << "values: 4 bars of 14 + 12, no message, boxes 20 + 4";
  // The frame comes last, over the finished areas. Its height is the 252 of all areas plus 10
  // above and 12 below, 274 in all.
  EXPECT_EQ(skin->calls.back(), u"border 180,50 320x274");
  const auto bars = skin->Of(u"bar");
  // Stops the test here on a wrong count, since bars[0] below needs an element.
  ASSERT_EQ(bars.size(), 4u);
  EXPECT_EQ(bars[0], u"bar 195,224 200x12 0 -1 bar");
  // The box sits at 220 + 4 * 14 + 12 = 288, and its 20 + 4 then reach 312, the end of the column.
  EXPECT_EQ(skin->Of(u"box").front(), u"box 195,288 47x-1 [1] duration neutral - @-")
      << "4 below the bars without a message";
}

TEST_F(LicenceSheetTest, AltSwapsProgrammeAndTrailer) {
  auto licence = Single();
  struct Case {
    int32_t type;
    bool alt;
    const char16_t* skinName;
  };
  // With the key down a programme turns into a trailer and the other types tried turn into a
  // programme, so even news gets a sheet. Without the key news draws nothing, which is checked
  // after the loop.
  const Case cases[] = {{0, false, u"programme"},
                        {ZVRBroadcastMaterialType::ADVERTISEMENT, false, u"trailer"},
                        {ZVRBroadcastMaterialType::PROGRAMME, true, u"trailer"},
                        {ZVRBroadcastMaterialType::ADVERTISEMENT, true, u"programme"},
                        {ZVRBroadcastMaterialType::NEWS, true, u"programme"}};
  for (const Case& c : cases) {
    asked.clear();
    KeyManager()._keyStatus[165] = c.alt ? InputStatus::STATUS_DOWN : InputStatus::STATUS_NORMAL;
    licence->ShowSheet(10, 10, 0, c.type, 1, nullptr);
    EXPECT_EQ(asked, (std::vector<String>{c.skinName})) << c.type << " " << c.alt;
  }
  KeyManager()._keyStatus[165] = InputStatus::STATUS_NORMAL;
  asked.clear();
  licence->ShowSheet(10, 10, 0, ZVRBroadcastMaterialType::NEWS, 1, nullptr);
  EXPECT_TRUE(asked.empty()) << "other types draw nothing";

  skin->calls.clear();
  licence->ShowTrailerSheet(400, 0, 1, 1, nullptr);
  // Align 1 puts the right edge at x 400, so the left one is 400 - 310 = 90. The height is 126
  // plus the same 22 of padding as on the programme card.
  EXPECT_EQ(skin->calls.back(), u"border 90,0 310x148") << "14 + 112 + the padding";
}

TEST_F(LicenceSheetTest, SeriesLinesAndBroadcastLimits) {
  UseTexts(
      u"SERIES_WITH_X_EPISODES = Series of %EPISODESCOUNT%\nONLY_X_BROADCASTS_POSSIBLE = Only %X%\n"
      u"ONLY_1_BROADCAST_POSSIBLE = Only one\nNO_MORE_BROADCASTS_ALLOWED = None left\n");
  UseFakeFonts(*skin);
  auto series = AddedSeries(std::vector<int32_t>(10, Genre::Drama));
  series->data->title = std::make_shared<TLocalizedString>();
  series->data->title->Set(u"Saga");
  // Index 2 is the third episode, shown as 3/10 because the sheet counts from 1.
  const auto third = series->GetSubLicenceAtIndex(2);
  third->data->title = std::make_shared<TLocalizedString>();
  third->data->title->Set(u"Third");
  series->ShowProgrammeSheet(0, 0, 0, 1, nullptr);
  auto texts = GlyphTexts(*recorder, skin->fontNormal, 7);
  EXPECT_NE(std::find(texts.begin(), texts.end(), u"Series of 10"), texts.end());
  // Drops the glyphs of the series sheet, so the texts found next belong to the episode's sheet.
  recorder->calls.clear();
  third->ShowProgrammeSheet(0, 0, 0, 1, nullptr);
  texts = GlyphTexts(*recorder, skin->fontNormal, 7);
  EXPECT_NE(std::find(texts.begin(), texts.end(), u"3/10: Third"), texts.end());
  const auto titles = GlyphTexts(*recorder, skin->fontBold, 9);
  EXPECT_NE(std::find(titles.begin(), titles.end(), u"Saga"), titles.end()) << "the series title on top";

  struct Case {
    const char* label;
    std::vector<int32_t> limits;
    const char16_t* notice;
  };
  // The header sums up its episodes by the lowest and highest limit: 1 and 3 give the range "1-3",
  // while equal limits give one number. A limit of 1 everywhere has its own text, and 0 everywhere
  // changes the style from warning to bad.
  const Case cases[] = {
      {"2 left everywhere", {2, 2}, u"Only 2|warning"},
      {"1 and 3 left", {1, 3}, u"Only 1-3|warning"},
      {"1 left", {1, 1}, u"Only one|warning"},
      {"used up", {0, 0}, u"None left|bad"},
  };
  for (const Case& c : cases) {
    auto header = Header(LicenceType::SERIES, {Episode(), Episode()});
    for (std::size_t i = 0; i < c.limits.size(); ++i) {
      auto episode = header->GetSubLicenceAtIndex(static_cast<int32_t>(i));
      // Sets the flag along with the number, as the limit is held in two places on each episode.
      episode->SetBroadcastFlag(ZVRBroadcastMaterialSourceFlag::HAS_BROADCAST_LIMIT, true);
      episode->broadcastLimit = c.limits[i];
    }
    skin->calls.clear();
    header->ShowProgrammeSheet(0, 0, 0, 1, nullptr);
    EXPECT_EQ(Notices(), (std::vector<String>{c.notice})) << c.label;
  }
}

TEST_F(LicenceSheetTest, ALiveProgrammeShowsItsDateInThePlannerSlotOfItsDate) {
  auto licence = Single();
  licence->data->releaseTime = static_cast<int64_t>(At(1985, 6, 20));
  licence->data->setFlag(ZVRProgrammeDataFlag::LIVE, true);
  licence->ShowProgrammeSheet(0, 0, 0, 1, nullptr);
  // This test loads no texts of its own, and the notice carries the text keys as they are.
  EXPECT_EQ(Notices(), (std::vector<String>{u"MOVIE_LIVESHOW: TOMORROW, 20:05|bad"}));

  auto slot = TData::Create();
  // The slot names the day and hour of the live date. Only the hour counts within the day, so a
  // show at 20:05 belongs to the slot of hour 20.
  slot->AddNumber(u"programmedDay", GetWorldTime().GetDay(licence->data->releaseTime));
  slot->AddNumber(u"programmedHour", 20);
  skin->calls.clear();
  licence->ShowProgrammeSheet(0, 0, 0, 1, slot);
  EXPECT_EQ(Notices().size(), 1u) << "the slot of the date";
  // Adding the same key again replaces the hour, which moves the slot one hour past the live date.
  slot->AddNumber(u"programmedHour", 21);
  skin->calls.clear();
  licence->ShowProgrammeSheet(0, 0, 0, 1, slot);
  EXPECT_TRUE(Notices().empty()) << "another slot";
}

TEST_F(LicenceSheetTest, PriceBoxHidesUnknownPricesAndColoursWhatCannotBeAfforded) {
  auto licence = Single(Genre::Drama, 123456);
  GiveMoney(1, 1000);
  licence->ShowProgrammeSheet(0, 0, 0, 0, nullptr);
  // The hidden form tested at the end has no dot, so a dot tells a shown price from a hidden one.
  EXPECT_NE(PriceBox().find(u"."), String::npos) << ToUtf8(PriceBox());
  // The colour name closes the line, so the last four characters are enough to tell " bad" from
  // another colour.
  EXPECT_EQ(PriceBox().substr(PriceBox().size() - 4), u" bad") << "player 1 cannot afford it";

  skin->calls.clear();
  // The money stays as it was; only ownership changes, so the different colour can't come from a
  // fuller account.
  licence->owner = 1;
  licence->ShowProgrammeSheet(0, 0, 0, -1, nullptr);
  EXPECT_NE(PriceBox().substr(PriceBox().size() - 4), u" bad") << "the owner sees the default colour";

  skin->calls.clear();
  // The flag is set on the programme data, and the licence's sheet has to follow it.
  licence->data->SetBroadcastFlag(ZVRBroadcastMaterialSourceFlag::HIDE_PRICE, true);
  licence->ShowProgrammeSheet(0, 0, 0, 0, nullptr);
  EXPECT_NE(PriceBox().find(u"[- ?? -]"), String::npos);
}

TEST_F(LicenceSheetTest, APaidProgrammeShowsItsProfitPerThousand) {
  UseTexts(u"MOVIE_CALLINSHOW = Profit %PROFIT%\n");
  auto data = std::make_shared<TPaidData>();
  data->setFlag(ZVRProgrammeDataFlag::PAID, true);
  data->releaseTime = static_cast<int64_t>(At(1980));
  Licence(LicenceType::SINGLE, data)->ShowProgrammeSheet(0, 0, 0, 1, nullptr);
  EXPECT_EQ(Notices(), (std::vector<String>{u"Profit 250€|good"}));
}

TEST_F(LicenceSheetTest, WithoutASkinNothingIsDrawnAndOneLineLogged) {
  GetDatasheetSkinLink().GetDatasheetSkin = nullptr;
  auto licence = Single();
  // Has no effect while there is no skin; it matters further down, where the sheet wants an
  // overlay sprite.
  licence->data->setFlag(ZVRProgrammeDataFlag::XRATED, true);
  for (int i = 0; i < 3; ++i) licence->ShowSheet(0, 0, 0, 0, 1, nullptr);
  EXPECT_TRUE(recorder->calls.empty());
  // Three attempts leave one line, so a sheet redrawn again and again doesn't flood the console.
  EXPECT_EQ(ConsoleLinesWith(u"No datasheet skin \"programme\"").size(), 1u);

  GetDatasheetSkinLink().GetDatasheetSkin = [this](StringView) -> DatasheetSkinPtr { return skin; };
  licence->ShowSheet(0, 0, 0, 0, 1, nullptr);
  licence->ShowSheet(0, 0, 0, 0, 1, nullptr);
  // The missing sprite is reported once for two draws, and the rest of the sheet is still drawn.
  EXPECT_EQ(ConsoleLinesWith(u"gfx_datasheet_overlay_xrated").size(), 1u) << "no sprite registered";
  EXPECT_FALSE(skin->calls.empty());
}
