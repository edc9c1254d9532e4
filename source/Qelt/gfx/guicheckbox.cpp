/*
 * Adds a two-state value to a button and draws it as a box, a mark and a caption. A click passes
 * through onClick to SetChecked, which stores the state and announces it but leaves the caption
 * alone; DrawContent later compares the caption with GetValue and updates it. The box size is a
 * cache that GetCheckboxDimension fills on first use. Drawing, caption placement and the size
 * queries read it, so onStatusAppearanceChange empties a computed size when the look changes.
 */
#include "Qelt/gfx/guicheckbox.h"

#include <algorithm>

#include "Qelt/gfx/guievents.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/typebuilder.h"

namespace {

constexpr int kLeftButton = 1;
// The smallest box, also the size of a box whose sprite has no nine-patch borders.
constexpr float kDefaultBoxSize = 20;
// The caption's look: embossed grey, darker while checked and again while hovered.
constexpr int kCaptionGrey = 120;
constexpr float kCaptionEmboss = 0.2f;
constexpr int kCheckedDarkening = -60;
constexpr int kHoveredDarkening = -30;

// Type-level: the font of every check box.
struct CheckBoxTypeState {
  BitmapFontPtr font;
};

// Returns a reference so that the setters can assign through it; a font set through one box is
// returned by the others too.
BitmapFontPtr& CheckBoxTypeFont() { return SharedState<CheckBoxTypeState>::Get().font; }

}  // namespace

TGUICheckBox& TGUICheckBox::Create(const VecPtr& position, const VecPtr& dimension, StringView text,
                                   StringView limitState) {
  spriteName = u"gfx_gui_button.round";
  // Both texts are stored before the button's Create, so that a SetCaption or GetValue reached
  // from there already finds them.
  SetCaptionValues(text, text);
  TGUIButton::Create(position, dimension, text, limitState);
  return *this;
}

int TGUICheckBox::SetCaptionValues(StringView checkedText, StringView uncheckedText) {
  valueChecked = String(checkedText);
  valueUnchecked = String(uncheckedText);
  if (caption) caption->SetValue(GetValue());
  return 0;
}

int TGUICheckBox::SetChecked(int isChecked, int informOthers) {
  // Any non-zero input counts as 1, so SetChecked(5) on a checked box compares 1 with 1, returns 0
  // and announces nothing.
  const int32_t newState = isChecked != 0 ? 1 : 0;
  if (newState == checked) return 0;
  checked = newState;
  // The state is stored before the event, so a listener already reads the new one, and a listener
  // that sets the same state again stops at the comparison above.
  if (informOthers != 0) {
    auto payload = TData::Create();
    payload->AddNumber(u"checked", checked);
    Fire(GUICheckBoxEvent::kOnSetChecked, payload);
  }
  return 1;
}

int TGUICheckBox::SetCheckboxDimension(const VecPtr& dimension) {
  // Copied, so that later changes to the caller's vector do not resize the box.
  checkboxDimension = dimension ? dimension->Copy() : nullptr;
  checkboxDimensionAutocalculated = dimension ? 0 : 1;
  return 0;
}

TGUIobject::VecPtr TGUICheckBox::GetCheckboxDimension() {
  if (checkboxDimension) return checkboxDimension;
  float w = kDefaultBoxSize, h = kDefaultBoxSize;
  if (const SpritePtr sprite = GetSprite()) {
    const auto border = sprite->GetNinePatchBorderDimension();
    // Borders of 8 and 8 give 16, so the width stays 20; borders of 12 and 14 give 26.
    w = std::max(w, border->GetLeft() + border->GetRight());
    h = std::max(h, border->GetTop() + border->GetBottom());
  }
  // The autocalculated flag is left as it is, so a size computed here can still be dropped by
  // onStatusAppearanceChange.
  checkboxDimension = TVec2D::Create(w, h);
  return checkboxDimension;
}

TGUIobject::VecPtr TGUICheckBox::BoxDimension() const {
  return const_cast<TGUICheckBox*>(this)->GetCheckboxDimension();
}

int TGUICheckBox::ShowCaption(int show) {
  if (!caption) return 0;
  return show != 0 ? caption->Show() : caption->Hide();
}

SpritePtr TGUICheckBox::GetCheckSprite() {
  // While unchecked no lookup is made, and the result is the last cached mark, or null if there is
  // none.
  if (checked != 0 && (!checkSprite || checkSprite->name != checkSpriteName)) {
    checkSprite = GetSpriteFromRegistry(checkSpriteName);
  }
  return checkSprite;
}

int TGUICheckBox::SetTypeFont(const BitmapFontPtr& font) {
  CheckBoxTypeFont() = font;
  return 0;
}

BitmapFontPtr TGUICheckBox::GetTypeFont() const { return CheckBoxTypeFont(); }

int TGUICheckBox::RepositionCaption() {
  if (!caption) return 0;
  const VecPtr box = GetCheckboxDimension();
  const BitmapFontPtr font = GetFont();
  const auto charHeight = static_cast<float>(font ? font->GetMaxCharHeight(1) : 0);
  // With a 20 x 20 box, a displacement of (5, 0), characters 14 high and a widget 200 wide, the
  // caption gets x 25, y 3 and width 175.
  caption->rect->SetX(box->x + captionDisplacement->x);
  caption->rect->SetY((box->y - charHeight) / 2 + captionDisplacement->y);
  caption->rect->SetW(rect->GetW() - box->x - captionDisplacement->x);
  caption->Resize(0, 0);  // forgets the caption's measured size
  return 0;
}

int TGUICheckBox::SetCaption(StringView text, const ColorPtr& color) {
  TGUIButton::SetCaption(text, color);
  // Only the first text fills both states. Later texts belong in SetCaptionValues, because
  // DrawContent puts GetValue back into the caption.
  if (valueChecked.empty() && valueUnchecked.empty()) valueChecked = valueUnchecked = String(text);
  if (!caption) return 0;
  caption->SetContentPosition(0, 0);
  caption->SetValueEffect(TBitmapFont::STYLE_EMBOSS, kCaptionEmboss);
  caption->SetValueColor(TColor::CreateGrey(kCaptionGrey, 1.0f));
  return 0;
}

String TGUICheckBox::GetValue() const { return checked != 0 ? valueChecked : valueUnchecked; }

float TGUICheckBox::GetScreenWidth() const {
  const VecPtr box = BoxDimension();
  if (!caption) return box->x;
  const BitmapFontPtr font = caption->GetFont();
  return box->x + caption->rect->GetX() + (font ? font->GetWidth(GetValue()) : 0);
}

float TGUICheckBox::GetScreenHeight() const {
  const VecPtr box = BoxDimension();
  if (!caption) return box->y;
  const BitmapFontPtr font = caption->GetFont();
  // A caption at y 3 with text 14 high ends at 17, so a box of 20 decides; text 28 high ends at 31
  // and decides itself.
  return std::max(box->y, caption->rect->GetY() + (font ? font->GetHeight(GetValue()) : 0));
}

int TGUICheckBox::onClick(TEventBase& event) {
  const auto eventData = event.GetData();
  // The default of -1 makes data without a "button" count as no left click.
  if (!eventData || eventData->GetInt(u"button", -1) != kLeftButton) return 0;
  return SetChecked(IsChecked() != 0 ? 0 : 1, 1);
}

int TGUICheckBox::onStatusAppearanceChange() {
  TGUIButton::onStatusAppearanceChange();
  // A computed size follows a new sprite.
  if (checkboxDimensionAutocalculated != 0) checkboxDimension = nullptr;
  return 0;
}

int TGUICheckBox::DrawContent() {
  const SavedDrawingColor saved;
  GetDrawingLayer().SetAlpha(saved.Alpha() * GetScreenAlpha());
  SpritePtr box = GetSprite();
  if (!state.empty()) box = GetSpriteFromRegistry(GetSpriteName() + state, Value(box));
  // The size comes from GetSprite, not from the sprite of the current state, so the box keeps its
  // size between looks.
  const VecPtr size = GetCheckboxDimension();
  const float x = GetScreenX(), y = GetScreenY();
  if (box) box->DrawArea(x, y, size->x, size->y, -1);
  if (checked != 0) {
    if (const SpritePtr mark = GetCheckSprite()) {
      // Half the size is cut to whole pixels: a box 25 wide puts the mark's centre at 12.
      mark->Draw(x + static_cast<float>(TruncToInt(size->x / 2)),
                 y + static_cast<float>(TruncToInt(size->y / 2)), -1, ALIGN_CENTER, 1.0f);
    }
  }
  if (caption && caption->IsVisible()) {
    if (caption->GetValue() != GetValue()) caption->SetValue(GetValue());
    // The darkening works on a copy that is swapped in for one draw. Changing the kept colour
    // itself would darken the caption further with every frame.
    const ColorPtr kept = caption->color;
    const ColorPtr shown = kept->Copy();
    if (checked != 0) shown->AdjustFactor(kCheckedDarkening);
    if (IsHovered() != 0) shown->AdjustFactor(kHoveredDarkening);
    caption->color = shown;
    caption->Draw();
    caption->color = kept;
  }
  return 0;
}

void InitModuleGUICheckBox() {
  ZEVRA_INIT_ONCE();
  // The button's module comes first because the type registered below derives from TGUIButton.
  InitModuleGUIButton();
  RegisterType<TGUICheckBox>()
      .Field(u"checked", &TGUICheckBox::checked)
      .Field(u"checkSprite", &TGUICheckBox::checkSprite)
      .Field(u"checkSpriteName", &TGUICheckBox::checkSpriteName)
      .Field(u"checkboxDimension", &TGUICheckBox::checkboxDimension)
      .Field(u"checkboxDimensionAutocalculated", &TGUICheckBox::checkboxDimensionAutocalculated)
      .Field(u"valueChecked", &TGUICheckBox::valueChecked)
      .Field(u"valueUnchecked", &TGUICheckBox::valueUnchecked)
      .Field(u"captionDisplacement", &TGUICheckBox::captionDisplacement)
      .Method(u"SetCaptionValues", &TGUICheckBox::SetCaptionValues)
      .Method(u"SetChecked", &TGUICheckBox::SetChecked)
      .Method(u"IsChecked", &TGUICheckBox::IsChecked)
      .Method(u"SetCheckboxDimension", &TGUICheckBox::SetCheckboxDimension)
      .Method(u"GetCheckboxDimension", &TGUICheckBox::GetCheckboxDimension)
      .Method(u"ShowCaption", &TGUICheckBox::ShowCaption)
      .Method(u"GetCheckSprite", &TGUICheckBox::GetCheckSprite)
      .Method(u"Create", &TGUICheckBox::Create)
      .Method(u"RepositionCaption", &TGUICheckBox::RepositionCaption)
      .Method(u"SetCaption", &TGUICheckBox::SetCaption)
      .Method(u"GetValue", &TGUICheckBox::GetValue)
      .Method(u"GetScreenWidth", &TGUICheckBox::GetScreenWidth)
      .Method(u"GetScreenHeight", &TGUICheckBox::GetScreenHeight)
      .Method(u"onClick", &TGUICheckBox::onClick)
      .Method(u"onStatusAppearanceChange", &TGUICheckBox::onStatusAppearanceChange)
      .Method(u"DrawContent", &TGUICheckBox::DrawContent)
      .Function(u"SetTypeFont",
                [](const BitmapFontPtr& font) {
                  // Registered without an object, yet it writes the same shared font as the
                  // SetTypeFont method.
                  CheckBoxTypeFont() = font;
                  return 0;
                })
      .Function(u"GetTypeFont", [] { return CheckBoxTypeFont(); });
}
