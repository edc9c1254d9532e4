// The interface panel drawn for a look by eye, with the data folder's fonts, GUI sprites and
// interface sprites on the software renderer: channel 1 shows a drama at 20:30 with its audience,
// the family in front of the television, Rizuz's and the image's bars, the open chat with two
// entries, and the programme tooltip over the television. The picture goes to ingame_panel.png
// next to the test program.
#include <gtest/gtest.h>

#include "Qelt/gfx/registrybitmapfontloader.h"
#include "Qelt/gfx/widgettesting.h"
#include "Qelt/platform/pixmapfile.h"
#include "game/base/playerfinance.h"
#include "game/broadcast/publicimage.h"
#include "game/ingame/rizuz.h"
#include "paneltest.h"
#include "support/language.h"

namespace {

class PanelPictureTest : public PanelTest {
 protected:
  PanelPictureTest() {
    InitModuleRegistryBitmapFontLoader();
    InstanceSlot<TBitmapFontManager>::ResetForTests();
    EXPECT_EQ(reader->LoadFromXML(u"config/fonts.xml", 1), 1);
    GUIManager()._defaultfont = nullptr;
    TTooltip::titleFont = GetBitmapFont(u"default", 12, FONT_BOLD);
    TTooltip::contentFont = GetBitmapFont(u"default", 12, -1);
    LoadGuiSprites();
    EXPECT_EQ(reader->LoadFromXML(u"config/interface.xml", 1), 1);
    UseEnglishForTests(
        u"BLOCK=Block\nDAY=Day\nOCLOCK=o'clock\nABBREVIATION_MILLION=Mio\nAUDIENCE_NUMBER=Audience\n"
        u"NEXT_ADBLOCK=Next advertisement\nNEXT_NOTHINGSET=nothing planned\n");
  }
  ~PanelPictureTest() override { TTooltip::titleFont = TTooltip::contentFont = nullptr; }
};

TEST_F(PanelPictureTest, ThePanelWithAProgrammeTheFamilyAndTheOpenChat) {
  using G = ZVRTargetGroup;
  SetMinute(30);
  Place(1, Programme(u"The Last Lighthouse", 1, ZVRProgrammeGenre::Drama, 2), Type::PROGRAMME);
  const auto book = GetPlayerFinance(1, -1);
  ASSERT_TRUE(book);
  book->money = 1254300;
  book->revenue_before = 1200000;
  book->revenue_after = 1254300;
  SetAudience(1, 1380000, {G::CHILDREN, G::PENSIONERS, G::UNEMPLOYED});
  GetBroadcastManager().GetAudienceResult(1)->PotentialMaxAudience->InitValue(5000000, 5000000);
  GetRizuz().inLove[0] = 3500;
  auto image = std::make_shared<TPublicImage>();
  image->ImageValues->InitValue(21, 21);
  GetPublicImageCollection().Set(1, image);

  auto& panel = Panel();
  panel.ChatShow = 1;
  for (const char16_t* text : {u"Good evening, everyone!", u"The film at eight was a hit."}) {
    auto entry = std::make_shared<TData>();
    entry->AddNumber(u"senderID", 2).AddNumber(u"channels", CHAT_CHANNEL_GLOBAL).AddString(u"text", text);
    TEventSimple::Create(u"chat.onAddEntry", entry)->Trigger();
  }
  const auto frame = [&] {
    panel.Update(kStep);
    GUIManager().Update(panel.ingameState);
  };
  MoveMouse(150, 470);  // over the television
  Ticks(6, frame, 125);
  SetBackground(110, 140, 170);  // the building view above the panel
  panel.Draw(1.0f);

  EXPECT_EQ(panel.CurrentProgramme, RegistrySprite(u"gfx_interface_tv_programme_genre_drama"));
  EXPECT_EQ(panel.CurrentProgrammeText, u"The Last Lighthouse (Block 1/2)");
  EXPECT_EQ(panel.CurrentProgrammeToolTip->enabled, 1);
  EXPECT_EQ(PixelAt(5, 100), 0x6E8CAAu) << "the building view stays clear";
  EXPECT_EQ(PixelAt(2, 598), 0x2C323Cu) << "the panel";
  EXPECT_NE(PixelAt(100, 520), 0x0E1014u) << "the picture on the screen";

  const auto picture = GetDrawingLayer().GrabPixmap(0, 0, 800, 600);
  String message;
  EXPECT_TRUE(SavePixmapPNG(*picture, ArtifactPath("ingame_panel.png"), &message)) << ToUtf8(message);
}

}  // namespace
