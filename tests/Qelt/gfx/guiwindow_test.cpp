// Windows and modal windows: the caption area, the caption line, fitting the height to the value,
// the content panel; the dialogue buttons and Escape closing a modal window through whole frames,
// the closing animation, and the mouse taken from the widgets behind it.
#include "Qelt/core/time.h"
#include "Qelt/platform/numeric.h"
#include "windowfixture.h"

namespace {

std::vector<float> RectOf(const TGUIobject& widget) {
  return {widget.rect->GetX(), widget.rect->GetY(), widget.rect->GetW(), widget.rect->GetH()};
}

}  // namespace

TEST_F(WindowTest, TheCaptionAreaTakesTheWantedPartsAndTheFrameGivesTheRest) {
  LoadGuiSprites();  // "gfx_gui_window": a content border of 32 on top, 10 at the sides
  AddSprite(u"plain frame", 8, 8, 0x808080);
  struct Case {
    const char16_t* frame;
    std::vector<float> wanted, caption;
  };
  // clang-format off
  const Case cases[] = {
      {u"gfx_gui_window", {-1, -1, -1, -1}, {10, 0, 280, 32}},
      {u"gfx_gui_window", {-1, -1, 200, -1}, {10, 0, 200, 32}},
      {u"gfx_gui_window", {5, 6, 70, 20},    {5, 6, 70, 20}},
      {u"plain frame",    {-1, -1, 200, -1}, {0, 0, 200, 25}},  // never lower than 25
  };
  // clang-format on
  for (const Case& c : cases) {
    auto window = NewWidget<TGUIWindowBase>(V(100, 80), V(300, 200));
    window->guiBackground->spriteBaseName = c.frame;
    window->SetCaptionArea(TRectangle::Create(c.wanted[0], c.wanted[1], c.wanted[2], c.wanted[3]));
    window->onStatusAppearanceChange();
    const TGUITextBox& caption = *window->guiCaptionTextBox;
    EXPECT_EQ(RectOf(caption), c.caption) << ToUtf8(c.frame) << " " << c.wanted[2];
    // Relative to the window itself, not to its content area.
    EXPECT_EQ(caption.GetScreenX(), 100 + c.caption[0]);
    EXPECT_EQ(caption.GetScreenY(), 80 + c.caption[1]);
    window->Remove();
  }
}

TEST_F(WindowTest, AnEmptyCaptionRemovesTheCaptionLineAndALaterOneComesInTheDefaultColour) {
  auto window = NewWidget<TGUIWindowBase>(V(100, 80), V(300, 200));
  ASSERT_TRUE(window->guiCaptionTextBox);
  EXPECT_EQ(window->guiCaptionTextBox->GetValue(), u"Window");
  EXPECT_EQ(window->guiCaptionTextBox->valueColor->ToHex(), TColor::white->ToHex());
  EXPECT_EQ(window->guiCaptionTextBox->GetFont(), GetBitmapFont(u"Default", 16, FONT_BOLD));
  const auto first = window->guiCaptionTextBox;
  window->SetCaption(u"");
  EXPECT_FALSE(window->guiCaptionTextBox);
  EXPECT_EQ(std::count(window->_children.begin(), window->_children.end(), first), 0);

  WindowDefaultCaptionColor() = TColor::Create(200, 20, 20);
  window->SetCaption(u"Broadcast");
  ASSERT_TRUE(window->guiCaptionTextBox);
  EXPECT_NE(window->guiCaptionTextBox, first);
  EXPECT_EQ(window->guiCaptionTextBox->GetValue(), u"Broadcast");
  EXPECT_EQ(window->guiCaptionTextBox->valueColor->ToHex(), TColor::Create(200, 20, 20)->ToHex());
  EXPECT_EQ(window->guiCaptionTextBox->GetParentObject(), window);
}

TEST_F(WindowTest, CaptionAndValueFitTheWindowsHeightToTheText) {
  auto window = NewWidget<TGUIWindowBase>(V(100, 80), V(300, 200));
  window->SetPadding(30, 10, 10, 10);
  const BitmapFontPtr font = window->GetFont();
  struct Case {
    const char16_t* value;
    float extra;  // the content area is the text's height plus this
  };
  for (const Case& c :
       {Case{u"One line", 4}, Case{u"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15", 0}}) {
    window->Resize(300, 200);
    window->SetCaptionAndValue(u"Note", c.value);
    const float text = static_cast<float>(TruncToInt(font->GetBlockHeight(c.value, 280, 100000)));
    EXPECT_EQ(window->GetContentScreenHeight(), text + c.extra) << ToUtf8(c.value);
    EXPECT_EQ(window->rect->GetW(), 300);
    EXPECT_EQ(window->guiCaptionTextBox->GetValue(), u"Note");
  }
  // Without a value there is no text box, and the window keeps its height.
  window->Resize(300, 120);
  window->SetCaptionAndValue(u"Empty", u"");
  EXPECT_EQ(window->rect->GetH(), 120);
}

TEST_F(WindowTest, TheContentPanelIsMadeOnceAndFollowsTheWindowsSize) {
  auto window = NewWidget<TGUIWindowBase>(V(100, 80), V(300, 200));
  window->SetPadding(30, 10, 10, 10);
  const auto content = window->GetGuiContent();
  EXPECT_EQ(window->GetGuiContent(), content);
  EXPECT_EQ(content->GetParentObject(), window);
  EXPECT_EQ(RectOf(*content), (std::vector<float>{0, 0, 280, 160}));
  window->Resize(400, 300);
  EXPECT_EQ(RectOf(*content), (std::vector<float>{0, 0, 380, 260}));
  EXPECT_EQ(content->GetScreenX(), 110);
  EXPECT_EQ(window->guiBackground->rect->GetW(), 400) << "the frame covers the window";
}

// Modal windows.

TEST_F(WindowTest, ModalButtonsCloseWithTheirIndexAndEscapeWithMinusOne) {
  PayloadLog closes(u"guiModalWindow.onClose");
  struct Case {
    int type;
    int button;  // -1: Escape
    std::vector<String> captions;
  };
  const Case cases[] = {{1, 0, {u"OK"}},
                        {2, 0, {u"YES", u"NO"}},
                        {2, 1, {u"YES", u"NO"}},
                        {2, -1, {u"YES", u"NO"}},
                        {0, -1, {}}};
  for (const Case& c : cases) {
    closes.entries.clear();
    auto window = NewWidget<TGUIModalWindow>(nullptr, V(400, 200));
    window->SetDialogueType(c.type);
    std::vector<String> captions;
    for (const auto& button : window->buttons) captions.push_back(button->GetValue());
    EXPECT_EQ(captions, c.captions);
    Frames(2);
    if (c.button >= 0) {
      ClickOn(*window->buttons[static_cast<std::size_t>(c.button)]);
    } else {
      Press(kEscape);
    }
    EXPECT_EQ(closes.Ints(u"closeButton"), std::vector<int>{c.button}) << c.type << " " << c.button;
    ASSERT_EQ(closes.entries.size(), 1u);
    EXPECT_EQ(closes.entries[0].sender.Object(), window);
    window->Remove();
    Frames(20);  // past the blocked Escape
  }
}

TEST_F(WindowTest, ModalButtonsSitAboveTheBottomAndTheWindowStaysCentred) {
  auto window = NewWidget<TGUIModalWindow>(nullptr, V(400, 200));
  // One button centred, two buttons 20 apart around the middle, 49 pixels above the bottom.
  EXPECT_EQ(RectOf(*window->buttons[0]),
            (std::vector<float>{140, 151, 120, window->buttons[0]->rect->GetH()}));
  window->SetDialogueType(2);
  EXPECT_EQ(window->buttons[0]->rect->GetX(), 100);
  EXPECT_EQ(window->buttons[1]->rect->GetX(), 210);
  EXPECT_EQ(window->buttons[1]->rect->GetY(), 151);
  // Centred on the 1000 x 650 screen, or on its screen area.
  EXPECT_EQ(window->rect->GetX(), 300);
  EXPECT_EQ(window->rect->GetY(), 225);
  window->screenArea = TRectangle::Create(0, 0, 800, 385);
  window->Resize(400, 100);
  EXPECT_EQ(window->rect->GetX(), 200);
  EXPECT_EQ(window->rect->GetY(), 142.5f);
  EXPECT_EQ(window->GetZIndex(), TGUIModalWindow::Z_INDEX);
  EXPECT_EQ(window->guiBackground->spriteBaseName, u"gfx_gui_modalWindow");
}

TEST_F(WindowTest, ModalWindowsAnnounceTheirCreationAndOpeningWithThemselvesAsData) {
  PayloadLog created(u"guiModalWindow.onCreate"), opened(u"guiModalWindow.onOpen");
  auto window = NewWidget<TGUIModalWindow>(nullptr, V(400, 200));
  ASSERT_EQ(created.entries.size(), 1u);
  EXPECT_EQ(created.entries[0].object, window);
  EXPECT_FALSE(created.entries[0].data) << "the data object is no record";
  EXPECT_TRUE(created.entries[0].sender.IsNull());
  EXPECT_TRUE(opened.entries.empty());
  window->Open();
  ASSERT_EQ(opened.entries.size(), 1u);
  EXPECT_EQ(opened.entries[0].object, window);
  EXPECT_EQ(window->IsClosing(), 0);
}

TEST_F(WindowTest, ASecondCloseIsIgnoredAndTheWindowLeavesWhenTheAnimationIsOver) {
  PayloadLog closes(u"guiModalWindow.onClose");
  auto window = NewWidget<TGUIModalWindow>(nullptr, V(400, 200));
  std::weak_ptr<TGUIModalWindow> watch = window;
  const float startY = window->rect->GetY();  // 225: 225 between its bottom and the screen's
  window->Close(1);
  const int64_t began = window->closeActionTime;
  EXPECT_EQ(window->IsClosing(), 1);
  Frames(3);
  window->Close(0);
  EXPECT_EQ(closes.Ints(u"closeButton"), std::vector<int>{1});
  EXPECT_EQ(window->closeActionTime, began);
  EXPECT_GT(window->rect->GetY(), startY) << "it dips first";
  EXPECT_EQ(window->canClose(), 0);
  DrawFrame();
  EXPECT_NEAR(window->alpha, 1.0f - 48.0f / 650.0f, 0.01f) << "it fades";

  // Open again, then close for good: at the end it has risen by the distance to the screen's
  // bottom and removes itself in the next update.
  window->Initialize();
  window->Recenter();
  EXPECT_EQ(window->IsClosing(), 0);
  window->Close(0);
  while (Time::GetAppTimeGone() - window->closeActionTime < 640) Frame();
  Frame(static_cast<int>(650 - (Time::GetAppTimeGone() - window->closeActionTime)));
  EXPECT_EQ(window->IsClosed(), 0);
  EXPECT_EQ(window->rect->GetY(), startY - 225);
  EXPECT_TRUE(IsManaged(window));
  Frame();
  EXPECT_FALSE(IsManaged(window));
  closes.entries.clear();  // they hold the sender
  window.reset();
  EXPECT_TRUE(watch.expired());
}

TEST_F(WindowTest, EscapeLeavesTheWindowOpenWhileAnInputTakesTheKeystrokes) {
  PayloadLog closes(u"guiModalWindow.onClose");
  auto window = NewWidget<TGUIModalWindow>(nullptr, V(400, 200));
  auto name = NewWidget<TGUIinput>(V(20, 60), V(200, 30), u"Anna", -1);
  window->GetGuiContent()->AddChild(name);
  GUIManager().SetFocus(name);
  Frame();
  ASSERT_EQ(GUIManager().GetKeystrokeReceiver(), name);
  Press(kEscape);  // ends the edit
  EXPECT_TRUE(closes.entries.empty());
  EXPECT_FALSE(GUIManager().GetKeystrokeReceiver());
  Frames(20);
  Press(kEscape);
  EXPECT_EQ(closes.Ints(u"closeButton"), std::vector<int>{-1});
}

TEST_F(WindowTest, WidgetsBehindAnOpenModalWindowGetNoMouse) {
  auto behind = TTestWidget::Make(0, 0, 1000, 650, u"behind");
  auto window = NewWidget<TGUIModalWindow>(nullptr, V(400, 200));
  Frames(2);
  // Clicks apart by more than a click series.
  const auto clickAt = [this](int x, int y) {
    Click(x, y);
    Frames(20);
  };
  clickAt(50, 50);    // beside the window
  clickAt(320, 250);  // on the window, away from its button
  EXPECT_EQ(std::count(behind->calls.begin(), behind->calls.end(), u"onClick"), 0);
  EXPECT_FALSE(behind->IsHovered());
  ClickOn(*window->buttons[0]);
  EXPECT_EQ(window->IsClosing(), 1) << "the window's own button takes the click";
  Frames(20);
  clickAt(50, 50);  // still modal while it closes
  EXPECT_EQ(std::count(behind->calls.begin(), behind->calls.end(), u"onClick"), 0);
  Frames(20);
  ASSERT_FALSE(IsManaged(window));
  Click(50, 50);
  EXPECT_EQ(std::count(behind->calls.begin(), behind->calls.end(), u"onClick"), 1);
}
