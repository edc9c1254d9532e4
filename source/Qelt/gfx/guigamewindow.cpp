/*
 * Builds the game's framed windows on the general window classes. TGUIGameWindow sets its own
 * padding and caption strip, and AddContentBox stacks boxes downwards and raises the window's
 * height when they need more. TGUIChatWindow uses one such box as a backdrop and fits box and chat
 * to the content area in its Resize, which the base code also reaches during creation.
 * TGUIGameModalWindow changes only colours and caption.
 */
#include "Qelt/gfx/guigamewindow.h"

#include <algorithm>

#include "Qelt/gfx/guimanager.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"

namespace {

constexpr float kPaddingTop = 35;
constexpr char16_t kBackgroundSpriteName[] = u"gfx_gui_panel";
constexpr char16_t kContentBoxSpriteName[] = u"gfx_gui_panel.content";
constexpr int kDefaultPanelGap = 10;

}  // namespace

// The game window.

TGUIGameWindow& TGUIGameWindow::Create(const VecPtr& position, const VecPtr& dimension,
                                       StringView limitState) {
  TGUIWindowBase::Create(position, dimension, limitState);
  // An own padding: the frame's is its sprite's border, which other widgets share.
  const TRectangle* frame = LayoutPadding();
  SetPadding(kPaddingTop, frame ? frame->GetLeft() : 0, frame ? frame->GetBottom() : 0,
             frame ? frame->GetRight() : 0);
  // The strip covers y 10 to 35, ending where the top padding ends, and leaves 20 on either side:
  // a content width of 280 gives a strip of 240.
  SetCaptionArea(TRectangle::Create(20, 10, GetContentScreenWidth() - 40, 25));
  if (guiCaptionTextBox) guiCaptionTextBox->SetValueAlignment(TVec2D::Create(0, 0));
  return *this;
}

std::shared_ptr<TGUIBackgroundBox> TGUIGameWindow::AddContentBox(int x, int y, int w, int h) {
  const float width = w < 0 ? GetContentScreenWidth() : static_cast<float>(w);
  const float height = h < 0 ? GetContentScreenHeight() : static_cast<float>(h);
  if (!guiBackground) SetBackground(NewWidget<TGUIBackgroundBox>(nullptr, nullptr));
  guiBackground->spriteBaseName = kBackgroundSpriteName;
  const auto gap = static_cast<float>(GUIManager().config->GetInt(u"panelGap", kDefaultPanelGap));
  float offset = 0;
  // Each box adds one gap below the lowest edge so far. With a gap of 10, a first box 50 high puts
  // the second at 50 + 10 = 60; if that one is 30 high, the third starts at 90 + 10 = 100.
  for (const auto& box : contentBoxes) offset = std::max(offset, box->rect->GetY() + box->rect->GetH()) + gap;
  auto box = NewWidget<TGUIBackgroundBox>(
      TVec2D::Create(static_cast<float>(x), static_cast<float>(y) + offset), TVec2D::Create(width, height));
  box->spriteBaseName = kContentBoxSpriteName;
  box->spriteAlpha = 1.0f;
  box->SetPadding(gap, gap, gap, gap);
  AddChild(box);
  contentBoxes.push_back(box);
  const TRectangle* padding = LayoutPadding();
  const float frame = padding ? padding->GetTop() + padding->GetBottom() : 0;
  // The height can grow here but not shrink: a lower edge at 90 with 40 of padding needs 130, so a
  // window 80 high becomes 130 and one 200 high stays. In a chat window this call runs
  // TGUIChatWindow::Resize before guiPanel is assigned.
  Resize(0, std::max(rect->GetH(), box->rect->GetY() + box->rect->GetH() + frame));
  return box;
}

int TGUIGameWindow::Update() {
  // Repeated on each update, so a font given to the caption in between does not last.
  if (guiCaptionTextBox) guiCaptionTextBox->SetFont(nullptr);
  return TGUIWindowBase::Update();
}

// The chat window.

TGUIChatWindow& TGUIChatWindow::Create(const VecPtr& position, const VecPtr& dimension,
                                       StringView limitState) {
  TGUIGameWindow::Create(position, dimension, limitState);
  // This size is provisional, as the Resize below fits the box to the whole content area.
  guiPanel = AddContentBox(0, 0, static_cast<int>(GetContentScreenWidth()) - 10, -1);
  guiChat = NewWidget<TGUIChat>(TVec2D::Create(0, 0), TVec2D::Create(-1, -1), limitState);
  AddChild(guiChat);
  Resize(dimension ? dimension->x : 0, dimension ? dimension->y : 0);
  GUIManager().Add(SelfWidget(), 0);
  return *this;
}

int TGUIChatWindow::Resize(float w, float h) {
  TGUIGameWindow::Resize(w, h);
  const float width = GetContentScreenWidth(), height = GetContentScreenHeight();
  // Box and chat are both still null while Create is adding the box, hence the checks.
  if (guiPanel) guiPanel->Resize(width, height);
  if (guiChat) {
    // The chat is a child of the window, not of the box, so the inset is applied by hand: a
    // content width of 300 leaves 300 - 8 - 8 = 284, starting at (8, 8).
    guiChat->SetPosition(padding->GetLeft(), padding->GetTop());
    guiChat->Resize(width - padding->GetLeft() - padding->GetRight(),
                    height - padding->GetTop() - padding->GetBottom());
  }
  return 0;
}

// The game's modal window.

TGUIGameModalWindow& TGUIGameModalWindow::Create(const VecPtr& position, const VecPtr& dimension,
                                                 StringView limitState) {
  // Both colours are set before the base creation so that it can already use them. The copies keep
  // later changes to them away from the shared TColor constants.
  _defaultValueColor = TColor::black->Copy();
  WindowDefaultCaptionColor() = TColor::white->Copy();
  TGUIModalWindow::Create(position, dimension, limitState);
  SetCaptionArea(TRectangle::Create(-1, 10, -1, 25));
  if (guiCaptionTextBox) guiCaptionTextBox->SetValueAlignment(TVec2D::Create(0.5f, 0));
  return *this;
}

int TGUIGameModalWindow::SetCaption(StringView caption) {
  TGUIModalWindow::SetCaption(caption);
  // Follows the base call, so that a font left on the caption by that call is cleared too.
  if (guiCaptionTextBox) guiCaptionTextBox->SetFont(nullptr);
  return 0;
}

void InitModuleGUIGameWindow() {
  ZEVRA_INIT_ONCE();
  InitModuleGUIWindowBase();
  InitModuleGUIModalWindow();
  InitModuleGUIChat();
  RegisterType<TGUIGameWindow>()
      .Field(u"contentBoxes", &TGUIGameWindow::contentBoxes)
      .Method(u"Create", &TGUIGameWindow::Create)
      .Method(u"AddContentBox", &TGUIGameWindow::AddContentBox)
      .Method(u"Update", &TGUIGameWindow::Update);
  RegisterType<TGUIChatWindow>()
      .Field(u"guiPanel", &TGUIChatWindow::guiPanel)
      .Field(u"guiChat", &TGUIChatWindow::guiChat)
      .Field(u"padding", &TGUIChatWindow::padding)
      .Method(u"Create", &TGUIChatWindow::Create)
      .Method(u"Resize", &TGUIChatWindow::Resize);
  RegisterType<TGUIGameModalWindow>()
      .Method(u"Create", &TGUIGameModalWindow::Create)
      .Method(u"SetCaption", &TGUIGameModalWindow::SetCaption);
}
