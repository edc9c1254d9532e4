// The ad contract's cards drawn with the in-game skin into the software back end, for a look by eye:
// an offer with its warnings, a signed infomercial and an offer under the developer panel; a
// programme licence's two cards and a script's card.

#include <gtest/gtest.h>

#include "Qelt/core/localization.h"
#include "Qelt/gfx/fontfixture.h"
#include "Qelt/gfx/widgettesting.h"
#include "Qelt/platform/pixmapfile.h"
#include "Qelt/platform/softwarerenderer.h"
#include "game/broadcast/adcontract.h"
#include "game/broadcast/publicimage.h"
#include "game/broadcast/stationmapcollection.h"
#include "game/content/programmelicence.h"
#include "game/content/script.h"
#include "ingametest.h"
#include "support/language.h"

namespace {

// Widths in pixels counted inward from each edge of the art, without the marker frame. The order
// is top, left, bottom, right, so {2, 20, 2, 4} in the constructor's table insets the left by 20
// and the right by 4.
struct Borders {
  int top, left, bottom, right;
};

// A nine-patch sprite of the skin: filled, outlined, with its stretch and content borders.
void SkinSprite(StringView part, int w, int h, uint32_t fill, uint32_t line, Borders stretch,
                Borders content) {
  // The art fills 1 to w and 1 to h; the extra pixel on every side is the nine-patch frame. The
  // pixmap is cleared to transparent first, so that only the marker pixels written below stand out
  // in the frame.
  auto pixmap = TPixmap::Create(w + 2, h + 2, PF_RGBA8888);
  pixmap->ClearPixels(0);
  for (int y = 1; y <= h; ++y) {
    for (int x = 1; x <= w; ++x) {
      const bool edge = x == 1 || y == 1 || x == w || y == h;
      pixmap->WritePixel(x, y, edge ? line : fill);
    }
  }
  // Opaque black marks the ranges in the frame: the top row and left column say which columns and
  // rows stretch, the bottom row and right column where the content lies.
  constexpr uint32_t kMarker = 0xFF000000u;
  // For a width of 40 with 6 on both sides this marks columns 7 to 34, leaving 6 pixels of art at
  // each end that keep their size.
  for (int x = 1 + stretch.left; x < w + 1 - stretch.right; ++x) pixmap->WritePixel(x, 0, kMarker);
  for (int y = 1 + stretch.top; y < h + 1 - stretch.bottom; ++y) pixmap->WritePixel(0, y, kMarker);
  // With w = 30, left 20 and right 4 the marks cover columns 21 to 26. Borders of 0 mark the full
  // width of the art.
  for (int x = 1 + content.left; x < w + 1 - content.right; ++x) pixmap->WritePixel(x, h + 1, kMarker);
  for (int y = 1 + content.top; y < h + 1 - content.bottom; ++y) pixmap->WritePixel(w + 1, y, kMarker);
  auto sprite = std::make_shared<TSprite>();
  const String name = u"gfx_datasheet_" + String(part);
  sprite->InitFromImage(TImage::FromPixmap(*pixmap, 0, 0), name, 0);
  sprite->EnableNinePatch();
  GetRegistry()->Set(name, sprite);
}

// A plain icon: a filled square with a darker outline.
void Icon(StringView name, uint32_t fill) {
  // The outline runs through pixels 2 and 13, so the square is 12 pixels wide inside a transparent
  // margin of 2.
  auto pixmap = TPixmap::Create(16, 16, PF_RGBA8888);
  pixmap->ClearPixels(0);
  for (int y = 2; y < 14; ++y) {
    for (int x = 2; x < 14; ++x)
      pixmap->WritePixel(x, y, (x == 2 || y == 2 || x == 13 || y == 13) ? 0xFF303030u : fill);
  }
  auto sprite = std::make_shared<TSprite>();
  const String full = u"gfx_datasheet_icon_" + String(name);
  sprite->InitFromImage(TImage::FromPixmap(*pixmap, 0, 0), full, 0);
  GetRegistry()->Set(full, sprite);
}

// The lines ("KEY = text" each) as the texts of the current language "en".
void UseEnglish(StringView lines) { UseEnglishForTests(lines); }

// Googletest builds a new fixture for each test, so the skin, fonts, texts and player 1's figures
// are set up again before either picture is drawn.
class AdContractSheetPictureTest : public InGameTest {
 protected:
  AdContractSheetPictureTest() {
    InitModuleAdContract();
    SetFileSystem(nullptr);  // the system's fonts, and the picture into the build folder
    // A global hook, taken back in the destructor so that it doesn't outlast the fixture.
    SetImageFontLoader(LoadTestFont);
    const auto fonts = GetBitmapFontManager();
    // An absolute path: the bold face comes from the DejaVu fonts installed on the machine.
    const String bold = u"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    fonts->Add(u"default", kSansPath, 11, 0);
    // The same name as the regular face; the style flag tells the two apart. The bold one is also
    // kept as the manager's base bold font.
    fonts->baseFontBold = fonts->Add(u"default", bold, 11, FONT_BOLD);
    fonts->Add(u"defaultThin", bold, 10, FONT_BOLD);
    // clang-format off
    SkinSprite(u"border",           40, 40, 0x00000000u, 0xFF5A4632u, {6, 6, 6, 6}, {8, 8, 10, 8});
    SkinSprite(u"content_1_top",    20, 18, 0xFFE8DCC4u, 0xFFC8B89Au, {3, 3, 3, 3}, {0, 0, 0, 0});
    // Fill and outline share one colour, so this part shows no line around it, unlike the top and
    // bottom parts.
    SkinSprite(u"content_1",        20, 16, 0xFFF2EAD8u, 0xFFF2EAD8u, {3, 3, 3, 3}, {0, 0, 0, 0});
    SkinSprite(u"content_2",        20, 20, 0xFFFAF6EEu, 0xFFE0D6C2u, {3, 3, 3, 3}, {0, 0, 0, 0});
    SkinSprite(u"content_1_bottom", 20, 20, 0xFFE8DCC4u, 0xFFC8B89Au, {3, 3, 3, 3}, {0, 0, 0, 0});
    SkinSprite(u"box_neutral",      30, 20, 0xFFF4F0E8u, 0xFFA09880u, {3, 3, 3, 3}, {2, 20, 2, 4});
    SkinSprite(u"box_good",         30, 20, 0xFFE4F2D8u, 0xFF80A060u, {3, 3, 3, 3}, {2, 20, 2, 4});
    SkinSprite(u"box_bad",          30, 20, 0xFFF6DCD8u, 0xFFB07060u, {3, 3, 3, 3}, {2, 20, 2, 4});
    SkinSprite(u"msg_warning",      30, 18, 0xFFFFE8C0u, 0xFFD0A050u, {3, 3, 3, 3}, {1, 20, 1, 4});
    SkinSprite(u"msg_good",         30, 18, 0xFFDFF2CFu, 0xFF80A060u, {3, 3, 3, 3}, {1, 20, 1, 4});
    SkinSprite(u"bar_unfilled",     20, 12, 0xFFD8D0C0u, 0xFF908870u, {2, 2, 2, 2}, {1, 1, 1, 1});
    SkinSprite(u"bar_filled",       20, 12, 0xFF4A78B0u, 0xFF2A4870u, {2, 2, 2, 2}, {1, 1, 1, 1});
    // clang-format on
    Icon(u"runningTime", 0xFF6090D0u);
    Icon(u"spotsAired", 0xFF60B060u);
    Icon(u"spotsPlanned", 0xFFB0B060u);
    Icon(u"minAudience", 0xFFC080C0u);
    Icon(u"money", 0xFFE0C040u);
    Icon(u"warning", 0xFFE08030u);
    Icon(u"targetGroupLimited", 0xFFD05050u);

    // One literal in pieces: each entry ends at its \n, not at the end of a piece.
    // MOVIE_CALLINSHOW runs over two pieces, so the blank after 1000 has to stay.
    UseEnglish(
        u"DAYS = days\nDAY = day\nAD_SEND_TILL_TOMORROW = Send all spots by tomorrow!\n"
        u"AD_TARGETGROUP = Target group\nTARGETGROUP_housewives = Housewives\n"
        u"AD_CHANNEL_IMAGE_TO_LOW = Image %IMAGE% % needed, your channel has %CHANNELIMAGE% %\n"
        u"PROGRAMME_PRODUCT_INFOMERCIAL = Infomercial\n"
        u"AD_INFOMERCIAL = The advertiser pays for every viewer who calls in during the broadcast.\n"
        u"AD_QUALITY = Quality\nMOVIE_TOPICALITY = Topicality\nMOVIE_CALLINSHOW = %PROFIT% per 1000 "
        u"viewers\n");

    GetStationMapCollection().population = 64000000;
    GetStationMap(1, 1)->reach = 8000000;
    // A low image for player 1, against which the first test's offer asks for a minimum of 0.15.
    TPublicImage::Create(1)->ImageValues->InitValue(5, 5);
  }
  ~AdContractSheetPictureTest() override { SetImageFontLoader(nullptr); }

  // Each call makes its own base, so a test can alter one contract through GetBase() before
  // drawing it without touching the other cards.
  static AdContractPtr Contract(StringView title, StringView description) {
    auto base = std::make_shared<TAdContractBase>();
    base->title = std::make_shared<TLocalizedString>();
    base->title->Set(String(title));
    base->description = std::make_shared<TLocalizedString>();
    base->description->Set(String(description));
    base->spotCount = 4;
    base->daysToFinish = 1;
    base->minAudienceBase = 0.05f;
    base->profitBase = 30;
    base->penaltyBase = 40;
    base->quality = 0.6f;
    base->infomercialProfitBase = 1800;
    GetAdContractBaseCollection().Add(base);
    return std::make_shared<TAdContract>()->Create(base);
  }
};

}  // namespace

TEST_F(AdContractSheetPictureTest, AnOfferAnInfomercialAndTheDeveloperPanel) {
  // Kept in a variable because the finished picture is read back from this driver's back buffer.
  auto software = SoftwareGraphicsDriver();
  GetDrawingLayer().SetGraphicsDriver(software);
  ASSERT_TRUE(GetDrawingLayer().OpenGraphics(800, 450));
  GetDrawingLayer().SetBlend(ALPHABLEND);
  GetDrawingLayer().SetClsColor(70, 80, 90);
  GetDrawingLayer().Cls();

  const auto offer =
      Contract(u"Sparkle Washing Powder", u"Whiter than white: the family's favourite powder.");
  offer->GetBase()->limitedToTargetGroup = ZVRTargetGroup::HOUSEWIVES;
  offer->GetBase()->minImage = 0.15f;
  offer->ShowAdvertisementSheet(20, 20, 0, 1);

  const auto infomercial = Contract(u"Kitchen Wonder 3000", u"");
  infomercial->GetBase()->infomercialTopicality = 0.7f;
  // Signed by player 1 on the current day. The assertion ends the test on a refusal, since the
  // card is meant to show a signed contract.
  ASSERT_TRUE(infomercial->Sign(1, GetWorldTime().GetDay()));
  infomercial->ShowInfomercialSheet(440, 20, 0, 1);

  // A global switch, on for this one card only. No assertion stands between setting and resetting
  // it, so a failed check can't leave it on for the next test.
  debugInfoVisible = 1;
  // With 1 as the third argument the card extends to the left of x = 780, which is why its probe
  // below sits at x = 500.
  Contract(u"Nightly Lottery", u"Play every night.")->ShowAdvertisementSheet(780, 230, 1, 1);
  debugInfoVisible = 0;

  const TPixmap& picture = *software->BackBuffer();
  // The cards start at 20, 20 or further in, so pixel 5, 5 still holds the clear colour. The mask
  // drops alpha and compares colour only.
  const uint32_t background = picture.ReadPixel(5, 5) & 0xFFFFFFu;
  // The probes show only that something was drawn at each place; how the cards look is judged from
  // the saved picture. They are EXPECTs, so the picture is written even when one fails.
  for (const auto& [x, y] : {std::pair{40, 60}, std::pair{460, 60}, std::pair{500, 270}}) {
    EXPECT_NE(picture.ReadPixel(x, y) & 0xFFFFFFu, background) << "a card at " << x << ", " << y;
  }
  String error;
  EXPECT_TRUE(SavePixmapPNG(picture, ArtifactPath("adcontract_sheets.png"), &error)) << ToUtf8(error);
}

TEST_F(AdContractSheetPictureTest, AProgrammeCardATrailerCardAndAScriptCard) {
  auto software = SoftwareGraphicsDriver();
  GetDrawingLayer().SetGraphicsDriver(software);
  ASSERT_TRUE(GetDrawingLayer().OpenGraphics(800, 450));
  GetDrawingLayer().SetBlend(ALPHABLEND);
  GetDrawingLayer().SetClsColor(70, 80, 90);
  GetDrawingLayer().Cls();
  // The fixture has already set money and spotsPlanned; here they are set again under the same
  // names, in the one colour this picture uses.
  for (const char16_t* icon : {u"duration", u"repetitions", u"maxAudience", u"money", u"spotsPlanned"}) {
    Icon(icon, 0xFF6090D0u);
  }
  UseEnglish(
      u"MOVIE_SPEED = Speed\nMOVIE_CRITIC = Critics\nMOVIE_BOXOFFICE = Box office\nMOVIE_TOPICALITY = "
      u"Topicality\n"
      u"PROGRAMME_GENRE_DRAMA = Drama\nTRAILER = Trailer\nMOVIE_TRAILER = Coming soon on this channel.\n"
      u"MOVIE_CAST = Cast\nJOB_DIRECTOR = Director\nJOB_ACTOR = Actor\nFEMALE = female\n"
      u"SCRIPT_POTENTIAL = Potential\nPROGRAMME_PRODUCT_MOVIE = Movie\n");

  auto data = std::make_shared<TProgrammeData>();
  data->title = std::make_shared<TLocalizedString>();
  data->title->Set(u"The Long Night");
  data->description = std::make_shared<TLocalizedString>();
  data->description->Set(u"A storm traps six strangers in a mountain hotel.");
  data->genre = ZVRProgrammeGenre::Drama;
  data->review = 0.6f;
  data->speed = 0.4f;
  data->outcome = 0.5f;
  // The arguments are year, day, hour, minute and second, with no month: this is 01:00 on day 1 of
  // 1980.
  data->releaseTime = static_cast<int64_t>(GetWorldTime().MakeTime(1980, 1, 1, 0, 0));
  auto licence = std::make_shared<TProgrammeLicence>();
  licence->licenceType = ZVRProgrammeLicenceType::SINGLE;
  licence->SetData(data);
  licence->owner = 1;
  licence->ShowProgrammeSheet(20, 20, 0, 1, nullptr);
  licence->ShowTrailerSheet(360, 20, 0, 1, nullptr);

  auto script = std::make_shared<TScript>();
  // Title and description are the very objects the programme data holds, so a change to either
  // text would reach the licence's cards and the script's card alike.
  script->title = data->title;
  script->description = data->description;
  script->mainGenre = ZVRProgrammeGenre::Drama;
  script->scriptProductType = ZVRProgrammeProductType::MOVIE;
  script->speed = 0.3f;
  script->review = 0.7f;
  script->potential = 0.5f;
  script->blocks = 2;
  script->price = 45000;
  script->owner = -1;
  // Both entries must exist before the lines below index them.
  script->cast = {std::make_shared<TProgrammePersonJob>(), std::make_shared<TProgrammePersonJob>()};
  script->cast[0]->job = ZVRProgrammePersonJob::DIRECTOR;
  script->cast[1]->job = ZVRProgrammePersonJob::ACTOR;
  script->cast[1]->gender = 2;
  script->ShowSheet(360, 150, 0);

  const TPixmap& picture = *software->BackBuffer();
  const uint32_t background = picture.ReadPixel(5, 5) & 0xFFFFFFu;
  // Each probe lies 20 to the right of and 40 below the position its card was drawn at, as 380,
  // 190 does for the script's card at 360, 150.
  for (const auto& [x, y] : {std::pair{40, 60}, std::pair{380, 60}, std::pair{380, 190}}) {
    EXPECT_NE(picture.ReadPixel(x, y) & 0xFFFFFFu, background) << "a card at " << x << ", " << y;
  }
  String error;
  // A file name of its own keeps this picture from overwriting the one from the test above.
  EXPECT_TRUE(SavePixmapPNG(picture, ArtifactPath("licence_script_sheets.png"), &error)) << ToUtf8(error);
}
