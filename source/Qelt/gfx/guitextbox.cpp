/*
 * Draws a widget's value as a text block inside its rectangle and measures how high that text
 * would be. Create sets up the base, stores the text and then hands the widget to the manager.
 * DrawContent reads font, colour and alignment afresh on each call, so the setters for them just
 * store.
 */
#include "Qelt/gfx/guitextbox.h"

#include <algorithm>

#include "Qelt/gfx/guimanager.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/typebuilder.h"

TGUITextBox& TGUITextBox::Create(const VecPtr& position, const VecPtr& dimension, StringView text,
                                 StringView limitState) {
  CreateBase(position, dimension, limitState);
  SetValue(text);
  GUIManager().Add(Self<TGUIobject>(), 0);
  return *this;
}

int TGUITextBox::SetAutoAdjustHeight(int on) {
  _autoAdjustHeight = on;
  return 0;
}

// The limit given to the font and the min both hold the result at max, and the fraction is cut
// off: a text 180.6 high gives 180, or 100 with a max of 100. Without a font the box's own height
// is the answer.
int TGUITextBox::GetHeightWithMax(int max) {
  const BitmapFontPtr font = GetFont();
  if (_autoAdjustHeight == 0 || !font) return GetHeight();
  const auto limit = static_cast<float>(max);
  return TruncToInt(std::min(limit, font->GetBlockHeight(value, rect->GetW(), limit, -1)));
}

int TGUITextBox::SetValueColor(const ColorPtr& color) {
  valueColor = color;
  return 0;
}

int TGUITextBox::SetValuePosition(float x, float y) { return SetPosition(x, y); }

int TGUITextBox::SetValueAlignment(const VecPtr& alignment) {
  valueAlignment = alignment;
  return 0;
}

int TGUITextBox::DrawContent() {
  const BitmapFontPtr font = GetFont();
  if (!font) return 0;
  const SavedDrawingColor saved;
  // The alphas multiply: 0.5 already set and 0.5 for the widget draw the text at 0.25.
  GetDrawingLayer().SetAlpha(saved.Alpha() * GetScreenAlpha());
  // The position is cut to whole pixels, so a widget lying at 10.7 has its text drawn from 10.
  font->drawBlock(_valueLayout, value, static_cast<float>(TruncToInt(GetScreenX())),
                  static_cast<float>(TruncToInt(GetScreenY())), rect->GetW(), rect->GetH(), valueAlignment,
                  valueColor, TBitmapFont::STYLE_EMBOSS, 1, 0.25f, 1, 0, -1);
  return 0;
}

void InitModuleGUITextBox() {
  ZEVRA_INIT_ONCE();
  InitModuleGUIManager();
  RegisterType<TGUITextBox>()
      .Field(u"valueAlignment", &TGUITextBox::valueAlignment)
      .Field(u"valueColor", &TGUITextBox::valueColor)
      .Field(u"valueStyle", &TGUITextBox::valueStyle)
      .Field(u"valueStyleSpecial", &TGUITextBox::valueStyleSpecial)
      .Field(u"_autoAdjustHeight", &TGUITextBox::_autoAdjustHeight)
      .Method(u"Create", &TGUITextBox::Create)
      .Method(u"SetAutoAdjustHeight", &TGUITextBox::SetAutoAdjustHeight)
      .Method(u"GetHeightWithMax", &TGUITextBox::GetHeightWithMax)
      .Method(u"SetValueColor", &TGUITextBox::SetValueColor)
      .Method(u"SetValuePosition", &TGUITextBox::SetValuePosition)
      .Method(u"SetValueAlignment", &TGUITextBox::SetValueAlignment)
      .Method(u"DrawContent", &TGUITextBox::DrawContent);
}
