/*
 * Builds a framed window out of child widgets and keeps their places in step with its size.
 * InitWindow sets up the frame box and the caption; the content panel appears once GetGuiContent
 * asks for it. Resize lets the panel resize itself and then fits the content panel, while
 * onStatusAppearanceChange runs the panel's layout before the caption is placed from the frame's
 * border. SetCaptionAndValue sets both texts and then derives a new height from the measured text.
 */
#include "Qelt/gfx/guiwindowbase.h"

#include <algorithm>

#include "Qelt/gfx/guimanager.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/typebuilder.h"

namespace {

constexpr char16_t kFrameSpriteName[] = u"gfx_gui_window";
// The caption line is never lower than this.
constexpr float kMinCaptionHeight = 25;
// The value's text is measured up to this height when the window fits itself to it.
constexpr int kTextMeasureLimit = 100000;

struct WindowBaseState {
  ColorPtr defaultCaptionColor;
};

}  // namespace

ColorPtr& WindowDefaultCaptionColor() { return SharedState<WindowBaseState>::Get().defaultCaptionColor; }

TGUIWindowBase& TGUIWindowBase::Create(const VecPtr& position, const VecPtr& dimension,
                                       StringView limitState) {
  CreateBase(position, dimension, limitState);
  // A virtual call: a derived window's own InitWindow runs here, before the manager gets the
  // window.
  InitWindow(dimension);
  guiTextBoxAlignment = TVec2D::Create(0, 0);
  GUIManager().Add(SelfWidget(), 0);
  return *this;
}

int TGUIWindowBase::InitWindow(const VecPtr& dimension) {
  // A background that is already there is kept and merely restyled below.
  if (!guiBackground) SetBackground(NewWidget<TGUIBackgroundBox>(nullptr, nullptr));
  // A new frame takes the window's size too: nothing else would size it before the next resize.
  guiBackground->SetPosition(0, 0);
  if (dimension) guiBackground->Resize(dimension->x, dimension->y);
  // Set ahead of SetCaption, which at once lays out the caption using this box's border.
  guiBackground->spriteBaseName = kFrameSpriteName;
  SetCaption(u"Window");
  // An overriding SetCaption may leave no caption box, hence the check.
  if (guiCaptionTextBox) {
    guiCaptionTextBox->SetFont(GetBitmapFont(u"Default", 16, FONT_BOLD));
    guiCaptionTextBox->SetZIndex(0);
  }
  guiBackground->setParent(SelfWidget());
  guiBackground->SetZIndex(-1);
  return 0;
}

std::shared_ptr<TGUIPanel> TGUIWindowBase::GetGuiContent() {
  // Made with the content size of this moment; from then on Resize keeps it fitting.
  if (!guiContent) {
    guiContent = NewWidget<TGUIPanel>(TVec2D::Create(0, 0),
                                      TVec2D::Create(GetContentScreenWidth(), GetContentScreenHeight()), u"");
    AddChild(guiContent);
  }
  return guiContent;
}

int TGUIWindowBase::SetCaptionArea(const std::shared_ptr<TRectangle>& area) {
  guiCaptionArea = area ? area->Copy() : nullptr;
  return 0;
}

int TGUIWindowBase::SetCaption(StringView caption) {
  if (caption.empty()) {
    if (guiCaptionTextBox) guiCaptionTextBox->Remove();
    // Forgetting the box is what makes a later text build a new one.
    guiCaptionTextBox = nullptr;
    return 0;
  }
  if (!guiCaptionTextBox) {
    guiCaptionTextBox = NewWidget<TGUITextBox>(TVec2D::Create(0, 0), TVec2D::Create(0, 0), u"");
    const ColorPtr& color = WindowDefaultCaptionColor();
    // Copied, so that recolouring one caption leaves the shared default and TColor::white
    // unchanged.
    guiCaptionTextBox->SetValueColor(color ? color->Copy() : TColor::white->Copy());
    guiCaptionTextBox->SetValueAlignment(TVec2D::Create(0.5f, 0.5f));
    guiCaptionTextBox->SetAutoAdjustHeight(0);
    guiCaptionTextBox->SetZIndex(1);
    guiCaptionTextBox->setOption(FLAG_IGNORE_PARENT_PADDING, 1);
    AddChild(guiCaptionTextBox);
  }
  guiCaptionTextBox->SetValue(caption);
  // A new box is still 0 x 0; this call reaches LayoutCaption, which gives it its place and size.
  onStatusAppearanceChange();
  return 0;
}

int TGUIWindowBase::SetCaptionAndValue(StringView caption, StringView text) {
  SetCaption(caption);
  SetValue(text);
  if (!guiTextBox) return 1;
  const float screenHeight = GetScreenHeight(), contentHeight = GetContentScreenHeight();
  // The height the value's text needs in the text box's width.
  const auto textHeight = static_cast<float>(guiTextBox->GetHeightWithMax(kTextMeasureLimit));
  // The part of the window outside the content is kept and the text's height put in place of the
  // content's. With a window 200 high and a content of 150, a text of 100 gives 200 + 100 - 150 +
  // 4 = 154, so the window shrinks; a text of 180 in a box of 150 gives 200 + 180 - 150 = 230.
  const float height =
      textHeight > contentHeight
          ? screenHeight + std::max(guiTextBox->GetScreenHeight(), textHeight) - contentHeight
          : screenHeight + textHeight - contentHeight + 4;
  Resize(0, height);
  return 1;
}

int TGUIWindowBase::Remove() {
  TGUIPanel::Remove();
  if (guiCaptionTextBox) guiCaptionTextBox->Remove();
  return 1;
}

int TGUIWindowBase::Resize(float w, float h) {
  // The panel goes first, because the content size read below depends on the window's new size.
  TGUIPanel::Resize(w, h);
  if (guiContent) {
    guiContent->SetPosition(0, 0);
    guiContent->Resize(GetContentScreenWidth(), GetContentScreenHeight());
  }
  return 0;
}

int TGUIWindowBase::onStatusAppearanceChange() {
  TGUIPanel::onStatusAppearanceChange();
  LayoutCaption();
  return 0;
}

// Relative to the window itself (the caption ignores the padding): the wanted area, with the
// automatic parts taken from the frame's content border.
void TGUIWindowBase::LayoutCaption() {
  if (!guiCaptionTextBox) return;
  const TRectangle* border = guiBackground ? guiBackground->LayoutPadding() : nullptr;
  const TRectangle* wanted = guiCaptionArea.get();
  const auto pick = [](float wantedValue, float automatic) {
    return wantedValue != -1 ? wantedValue : automatic;
  };
  // With the area (-1, -1, 200, -1) and a border of 10 at the left and 18 at the top, the caption
  // gets x 10, y 0, w 200 and h 25, the minimum beating the 18. Without a border x is 0 and the
  // height 25.
  const float x = pick(wanted ? wanted->GetX() : -1, border ? border->GetLeft() : 0);
  const float y = pick(wanted ? wanted->GetY() : -1, 0);
  const float w = pick(wanted ? wanted->GetW() : -1, GetContentScreenWidth());
  const float h =
      pick(wanted ? wanted->GetH() : -1, std::max(kMinCaptionHeight, border ? border->GetTop() : 0));
  guiCaptionTextBox->SetPosition(x, y);
  guiCaptionTextBox->Resize(w, h);
}

void InitModuleGUIWindowBase() {
  ZEVRA_INIT_ONCE();
  InitModuleGUIPanel();
  RegisterType<TGUIWindowBase>()
      .Field(u"guiCaptionTextBox", &TGUIWindowBase::guiCaptionTextBox)
      .Field(u"guiCaptionArea", &TGUIWindowBase::guiCaptionArea)
      .Field(u"guiContent", &TGUIWindowBase::guiContent)
      .Method(u"Create", &TGUIWindowBase::Create)
      .Method(u"InitWindow", &TGUIWindowBase::InitWindow)
      .Method(u"GetGuiContent", &TGUIWindowBase::GetGuiContent)
      .Method(u"SetCaptionArea", &TGUIWindowBase::SetCaptionArea)
      .Method(u"SetCaption", &TGUIWindowBase::SetCaption)
      .Method(u"SetCaptionAndValue", &TGUIWindowBase::SetCaptionAndValue)
      .Method(u"Remove", &TGUIWindowBase::Remove)
      .Method(u"Resize", &TGUIWindowBase::Resize)
      .Method(u"onStatusAppearanceChange", &TGUIWindowBase::onStatusAppearanceChange);
}
