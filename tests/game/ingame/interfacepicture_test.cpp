// The in-game interface drawn for a look by eye: a stack of game toasts, a dialogue with three
// answers, a help window and an error box, with the data folder's DejaVu fonts and GUI sprites and
// toast and balloon sprites painted here, on the software renderer. The picture goes to
// ingame_interface.png next to the test program.
#include <gtest/gtest.h>

#include <functional>

#include "Qelt/core/localization.h"
#include "Qelt/gfx/registrybitmapfontloader.h"
#include "Qelt/gfx/widgettesting.h"
#include "Qelt/platform/pixmapfile.h"
#include "interfacetest.h"
#include "support/language.h"

namespace {

constexpr int kWidth = 1400, kHeight = 760;
constexpr uint32_t kBalloon = 0xFBF7E8;     // the speech balloons' inside
constexpr uint32_t kModalBand = 0x28548C;   // the modal window's title band (data folder sprite)
constexpr uint32_t kWindowBand = 0x3A70B2;  // the window's, which the error box wears
constexpr uint32_t kRoomWall = 0x6E8FA8;    // the room behind the dialogue

class InterfacePictureTest : public InterfaceTest {
 protected:
  InterfacePictureTest() {
    GetGraphicsManager().SetResolution(kWidth, kHeight);
    driver = OpenDevice(kWidth, kHeight, kWidth, kHeight);
    InitModuleRegistryBitmapFontLoader();
    InstanceSlot<TBitmapFontManager>::ResetForTests();
    EXPECT_EQ(reader->LoadFromXML(u"config/fonts.xml", 1), 1);
    GUIManager()._defaultfont = nullptr;
    LoadGuiSprites();
    UseEnglishForTests(
        u"OK=OK\nDO_NOT_SHOW_AGAIN=Do not show this tip again\nDO_NOT_SHOW_ANY_TIPS=Show no more tips\n"
        u"closing at %TIME%=closes at %TIME%\nDAY=day\nWEEK_SHORT_MONDAY=Mo\nWEEK_SHORT_TUESDAY=Tu\n"
        u"WEEK_SHORT_WEDNESDAY=We\nWEEK_SHORT_THURSDAY=Th\nWEEK_SHORT_FRIDAY=Fr\nWEEK_SHORT_SATURDAY=Sa\n"
        u"WEEK_SHORT_SUNDAY=Su\n");
  }

  // A nine-patch of w x h with equal borders and content insets, painted pixel by pixel (0xRRGGBB,
  // or 0 for transparent), stored in the registry under its name.
  static SpritePtr NinePatch(StringView name, int w, int h, int border, int content,
                             const std::function<uint32_t(int x, int y)>& paint) {
    auto pixmap = TPixmap::Create(w + 2, h + 2, PF_RGBA8888);
    pixmap->ClearPixels(0);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const uint32_t rgb = paint(x, y);
        if (rgb != 0) pixmap->WritePixel(x + 1, y + 1, 0xFF000000u | rgb);
      }
    }
    for (int x = 1 + border; x < w + 1 - border; ++x) pixmap->WritePixel(x, 0, 0xFF000000u);
    for (int y = 1 + border; y < h + 1 - border; ++y) pixmap->WritePixel(0, y, 0xFF000000u);
    for (int x = 1 + content; x < w + 1 - content; ++x) pixmap->WritePixel(x, h + 1, 0xFF000000u);
    for (int y = 1 + content; y < h + 1 - content; ++y) pixmap->WritePixel(w + 1, y, 0xFF000000u);
    auto sprite = std::make_shared<TSprite>();
    sprite->InitFromImage(TImage::FromPixmap(*pixmap, 0, 0), name, 0);
    EXPECT_EQ(sprite->EnableNinePatch(), 1) << ToUtf8(name);
    GetRegistry()->Set(name, Value(sprite));
    return sprite;
  }
  // A toast background: a light card with a dark outline and a coloured stripe on the left.
  static void ToastSprite(StringView name, uint32_t stripe) {
    NinePatch(name, 24, 24, 8, 8, [stripe](int x, int y) -> uint32_t {
      if (x == 0 || y == 0 || x == 23 || y == 23) return 0x3C3C46;
      return x < 5 ? stripe : 0xF4F4F0;
    });
  }
  // A speech balloon and its two pointers (a triangle to the lower left and one to the lower right).
  static void BalloonSprites() {
    NinePatch(u"dialogue.default", 30, 30, 10, 0, [](int x, int y) -> uint32_t {
      const bool corner = (x < 3 || x > 26) && (y < 3 || y > 26);
      if (corner) return 0;
      return x == 0 || y == 0 || x == 29 || y == 29 ? 0x50505A : kBalloon;
    });
    const auto pointer = [](StringView name, bool left) {
      auto pixmap = TPixmap::Create(50, 24, PF_RGBA8888);
      pixmap->ClearPixels(0);
      for (int y = 0; y < 24; ++y) {
        const int reach = 50 - y * 2;  // the triangle narrows downwards
        for (int i = 0; i < reach; ++i) {
          const int x = left ? 49 - i : i;
          pixmap->WritePixel(x, y, 0xFF000000u | (i == reach - 1 || y == 23 ? 0x50505A : kBalloon));
        }
      }
      auto sprite = std::make_shared<TSprite>();
      sprite->InitFromImage(TImage::FromPixmap(*pixmap, 0, 0), name, 0);
      GetRegistry()->Set(name, Value(sprite));
    };
    pointer(u"StartLeftDown", true);
    pointer(u"StartRightDown", false);
  }
  static void Fill(int x, int y, int w, int h, int r, int g, int b) {
    Layer().SetColor(r, g, b);
    Layer().DrawRect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                     static_cast<float>(h));
    Layer().SetColor(255, 255, 255);
  }
  bool Shows(uint32_t rgb, int x, int y, int w, int h) { return BoundsOf(rgb, x, y, w, h) != nullptr; }
};

TEST_F(InterfacePictureTest, ToastsADialogueAHelpWindowAndAnErrorBoxOnTheSoftwareRenderer) {
  ToastSprite(u"gfx_toastmessage.info", 0x4678C8);
  ToastSprite(u"gfx_toastmessage.attention", 0xE6AA32);
  ToastSprite(u"gfx_toastmessage.positive", 0x46A050);
  ToastSprite(u"gfx_toastmessage.negative", 0xC8464B);
  BalloonSprites();
  TWorldTime& clock = GetWorldTime();
  clock.SetStartYear(1985);
  clock.SetTimeGone(clock.MakeTime(1985, 2, 16, 40, 0));

  // Four toasts stacked up from the bottom right of the upper right region.
  auto& toasts = *GetToastMessageCollection();
  toasts.AddNewSpawnPoint(TRectangle::Create(830, 10, 540, 365), TVec2D::Create(1, 1), u"BOTTOMRIGHT");
  struct Toast {
    int type, priority;
    const char16_t *caption, *text, *click;
    float lifeTime;
    double closeAt;
  };
  const Toast shown[] = {
      {TGameToastMessage::TYPE_INFO, 0, u"News arrived", u"Three new reports wait in the news studio.", u"",
       20, -1},
      {TGameToastMessage::TYPE_ATTENTION, 4, u"Broadcast soon", u"The evening film starts in ten minutes.",
       u" Click to open the programme plan.", 0, clock.MakeTime(1985, 2, 17, 0, 0)},
      {TGameToastMessage::TYPE_POSITIVE, 0, u"Award won", u"Your channel won the culture award.", u"", 0,
       clock.MakeTime(1985, 3, 9, 30, 0)},
      {TGameToastMessage::TYPE_NEGATIVE, 6, u"Credit refused", u"The bank gives no further credit.", u"", 30,
       -1},
  };
  std::vector<std::shared_ptr<TGameToastMessage>> messages;
  for (const Toast& t : shown) {
    auto toast = std::make_shared<TGameToastMessage>();
    toast->SetDimension(260, 50);
    toast->SetMessageType(t.type);
    toast->SetPriority(t.priority);
    toast->SetCaption(t.caption, 1);
    toast->SetText(t.text, 1);
    toast->SetClickText(t.click, 1);
    if (t.lifeTime > 0) toast->SetLifeTime(t.lifeTime);
    toast->SetCloseAtWorldTime(t.closeAt);
    toast->RecalculateHeight();
    ASSERT_EQ(toasts.AddMessage(toast, u"bottomright"), 1);
    messages.push_back(toast);
  }

  // A dialogue in the room view, the mouse over its second answer.
  const auto question = TDialogueTexts::Create(
      u"Good morning. Our audience fell again last week. What do you intend to do about it?");
  question->AddAnswer(TDialogueAnswer::Create(u"We buy better films at the next auction.", 1));
  question->AddAnswer(TDialogueAnswer::Create(u"The news will win the viewers back, you will see.", 1));
  question->AddAnswer(TDialogueAnswer::Create(u"I must go now. Goodbye!", -2));
  TDialogue dialogue;
  dialogue.AddText(question);
  dialogue.SetArea(TRectangle::Create(120, 40, 330, 70));
  dialogue.SetAnswerArea(TRectangle::Create(300, 190, 300, 60));
  dialogue.SetGrow(1, 1);

  // A help window in the lower left, an error box in the lower right region.
  auto tip = std::make_shared<TIngameHelpWindow>();
  tip->Init(u"The news studio",
            u"Here you buy the news of the day. Subscribe to the genres your viewers like: the agencies "
            u"then deliver their reports sooner and cheaper. Drag a report onto one of the three slots "
            u"of the news show to broadcast it in the next hour.",
            u"NewsStudio");
  tip->area = TRectangle::Create(50, 395, 600, 350);
  IngameHelpWindowCollection()->Add(tip);
  ASSERT_EQ(IngameHelpWindowCollection()->ShowByHelpGUID(u"newsstudio"), 1);
  tip->modalDialogue->DarkenedArea =
      TRectangle::Create(0, 385, 700, 375);  // the picture's other parts stay clear
  const auto error = TError::Create(u"Not enough money", u"The account does not cover this purchase.", 0);
  const auto errorRegion = TRectangle::Create(700, 385, 700, 375);
  error->window->DarkenedArea = errorRegion->Copy();
  error->window->screenArea = errorRegion->Copy();

  // Frames in which everything opens and finds its fonts and sprites.
  const auto update = [&] {
    toasts.Update();
    IngameHelpWindowCollection()->Update();
    dialogue.Update();
  };
  const auto draw = [&] {
    SetBackground(150, 160, 178);
    Fill(0, 0, 800, 385, 0x6E, 0x8F, 0xA8);
    Fill(0, 300, 800, 85, 0x8C, 0x74, 0x5A);  // the room's floor
    Fill(800, 0, 600, 385, 0x3C, 0x46, 0x55);
    dialogue.Draw();
    toasts.Render(0, 0);
    IngameHelpWindowCollection()->Render();
    TError::DrawErrors();
  };
  draw();
  Ticks(4, update, 125);
  draw();
  MoveMouse(320,
            static_cast<int>(dialogue.GetAnswerContentRect()->GetY() + question->_answers[1]->_pos->y + 5));
  Ticks(2, update);
  error->window->Update();
  draw();

  for (const auto& toast : messages) EXPECT_EQ(toast->IsOpen(), 1);
  EXPECT_EQ(question->_answers[1]->_highlighted, 1);
  EXPECT_TRUE(Shows(kRoomWall, 0, 0, 800, 30)) << "the room";
  EXPECT_TRUE(Shows(kBalloon, 120, 40, 330, 70)) << "the text balloon";
  const auto bottom = messages.front();
  EXPECT_EQ(bottom->GetScreenY() + bottom->area->GetH(), 375) << "the first toast at the bottom of the stack";
  EXPECT_NE(PixelAt(static_cast<int>(bottom->GetScreenX()) + 3, 370), 0x3C4655u) << "its stripe";
  EXPECT_TRUE(Shows(kModalBand, 50, 395, 600, 60)) << "the help window's band";
  EXPECT_TRUE(Shows(kWindowBand, 700, 385, 700, 375)) << "the error box's band";

  const auto picture = GetDrawingLayer().GrabPixmap(0, 0, kWidth, kHeight);
  String message;
  EXPECT_TRUE(SavePixmapPNG(*picture, ArtifactPath("ingame_interface.png"), &message)) << ToUtf8(message);
}

}  // namespace
