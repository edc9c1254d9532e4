/*
 * Measures and draws a text with an optional sprite. The setters store what to show, and those
 * that affect the measured size drop _valueDimensionCache, which GetValueDimension fills again
 * when next asked. DrawContent fetches the size and the sprite, then places both according to
 * valueSpriteMode; in some modes the text has to be drawn first, because the size it took decides
 * where the sprite goes. GetSprite may be called at any time and keeps asking the registry until
 * the sprite it holds bears the wanted name. The type font lives in one shared slot, not in the
 * labels.
 */
#include "Qelt/gfx/guilabel.h"

#include "Qelt/gfx/guimanager.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/typebuilder.h"

namespace {

struct LabelTypeState {
  BitmapFontPtr font;  // the font of every label
};

// Returns a reference, so the setters assign through it and the next reader sees the new font.
BitmapFontPtr& LabelTypeFont() { return SharedState<LabelTypeState>::Get().font; }

}  // namespace

TGUILabel& TGUILabel::Create(const VecPtr& position, StringView text, const ColorPtr& textColor,
                             StringView limitState) {
  // No dimension is passed, so the label begins without a size of its own.
  CreateBase(position, nullptr, limitState);
  SetContentPosition(0, 0.5f);
  SetValue(text);
  // Changes made later to the caller's colour object show in this label, whereas SetValueColor
  // takes a copy. Null leaves the default black.
  if (textColor) color = textColor;
  GUIManager().Add(Self<TGUIobject>(), 0);
  return *this;
}

int TGUILabel::SetTypeFont(const BitmapFontPtr& font) {
  LabelTypeFont() = font;
  return 0;
}

BitmapFontPtr TGUILabel::GetTypeFont() const { return LabelTypeFont(); }

// The cache can stay: GetValueDimension does not take the displacement into account, only
// DrawContent does.
int TGUILabel::SetContentDisplacement(const VecPtr& displacement) {
  if (displacement) contentDisplacement->SetXY(displacement->x, displacement->y);
  return 0;
}

int TGUILabel::SetValueColor(const ColorPtr& valueColor) {
  if (valueColor) color = valueColor->Copy();
  return 0;
}

// Used when drawing and not when measuring, so the cached size stays valid.
int TGUILabel::SetValueEffect(int type, float special) {
  valueEffectType = type;
  valueEffectSpecial = special;
  return 0;
}

// The old sprite is not dropped here; the next GetSprite notices that its name differs and looks
// up the new one.
int TGUILabel::SetSpriteName(StringView name) {
  spriteName = String(name);
  return 0;
}

int TGUILabel::SetSprite(const SpritePtr& sprite) {
  _sprite = sprite;
  return 0;
}

SpritePtr TGUILabel::GetSprite() {
  // Compares names instead of keeping a "loaded" flag. For the name "a", a placeholder called
  // "defaultsprite" does not match and the lookup is repeated on the next call, as it is after a
  // null result; once a sprite named "a" arrives, it is kept.
  const bool lookUp = _sprite ? _sprite->name != spriteName : !spriteName.empty();
  if (lookUp) {
    _sprite = GetSpriteFromRegistry(spriteName);
    // Once the real sprite is there, the measured size must follow it.
    if (_sprite && _sprite->name != u"defaultsprite") SetAppearanceChanged(1);
  }
  return _sprite;
}

int TGUILabel::SetValueSpriteMode(int mode) {
  valueSpriteMode = mode;
  // The mode decides whether the sprite's width or height is part of the size.
  _valueDimensionCache = nullptr;
  return 0;
}

// Covers just the two modes in which the sprite adds to the measured width. The numbered variants
// are measured as text alone, which DrawContent relies on for MODE_SPRITE_LEFT_OF_TEXT3.
bool TGUILabel::HasSpriteBeside() const {
  return valueSpriteMode == MODE_SPRITE_LEFT_OF_TEXT || valueSpriteMode == MODE_SPRITE_RIGHT_OF_TEXT;
}

bool TGUILabel::HasSpriteOverOrUnder() const {
  return valueSpriteMode == MODE_SPRITE_ABOVE_TEXT || valueSpriteMode == MODE_SPRITE_BELOW_TEXT;
}

TGUIobject::VecPtr TGUILabel::GetValueDimension() {
  // Hands out the cached vector itself, so a caller must not modify the result.
  if (_valueDimensionCache) return _valueDimensionCache;
  auto maxW = static_cast<float>(GetWidth());
  auto maxH = static_cast<float>(GetHeight());
  const SpritePtr sprite = GetSprite();
  if (sprite && valueSpriteMode == MODE_SPRITE_ONLY) {
    _valueDimensionCache =
        TVec2D::Create(static_cast<float>(sprite->GetWidth(1)), static_cast<float>(sprite->GetHeight(1)));
    return _valueDimensionCache;
  }
  const auto spriteW = static_cast<float>(sprite && HasSpriteBeside() ? sprite->GetWidth() : 0);
  const auto spriteH = static_cast<float>(sprite && HasSpriteOverOrUnder() ? sprite->GetHeight() : 0);
  // The text gets what the sprite leaves over. In a label 100 wide with a sprite of 16 beside the
  // text, 84 remain; a text 60 wide fits on one line, and the total width is 60 + 16 = 76.
  maxW -= spriteW;
  maxH -= spriteH;
  VecPtr dimension = TVec2D::Create(0, 0);
  if (const BitmapFontPtr font = GetFont()) {
    dimension->x = font->GetWidth(value);
    // A text exactly as wide as the room, or a label without a positive width left, goes through
    // the block measurement instead.
    if (maxW > 0 && dimension->x < maxW) {
      dimension->y = font->GetHeight(value);
    } else {
      dimension = font->GetBlockDimension(value, maxW, maxH, -1);
    }
  }
  // Added without a font too, so the size is then the sprite's share alone.
  dimension->AddXY(spriteW, spriteH);
  _valueDimensionCache = dimension;
  return _valueDimensionCache;
}

int TGUILabel::SetFont(const BitmapFontPtr& font) {
  TGUIobject::SetFont(font);
  // Cleared after the base class has run, so that a size measured during its call does not
  // survive. SetValue and Resize keep the same order.
  _valueDimensionCache = nullptr;
  return 0;
}

int TGUILabel::SetValue(StringView text) {
  TGUIobject::SetValue(text);
  _valueDimensionCache = nullptr;
  return 0;
}

// Brings the size up to date after a change of looks, such as the one GetSprite reports when the
// real sprite arrives.
int TGUILabel::onStatusAppearanceChange() {
  _valueDimensionCache = nullptr;
  Resize(-1, -1);
  return 0;
}

int TGUILabel::Resize(float w, float h) {
  TGUIobject::Resize(w, h);
  _valueDimensionCache = nullptr;
  return 0;
}

// The returned size lets DrawContent put a sprite behind or below the text. Without a font it is 0
// x 0, and the sprite then sits where the text would have begun.
TGUIobject::VecPtr TGUILabel::DrawValue(float x, float y, float w, float h) {
  const BitmapFontPtr font = GetFont();
  if (!font) return TVec2D::Create(0, 0);
  return font->drawBlock(_valueLayout, value, x, y, w, h, contentPosition, color, valueEffectType, 1,
                         valueEffectSpecial, 1, 0, -1);
}

int TGUILabel::DrawContent() {
  const SavedDrawingColor saved;
  GetDrawingLayer().SetAlpha(saved.Alpha() * GetScreenAlpha());
  const VecPtr dimension = GetValueDimension();
  const SpritePtr sprite = GetSprite();
  const float x = GetScreenX(), y = GetScreenY(), w = GetScreenWidth(), h = GetScreenHeight();
  const float dx = contentDisplacement->x, dy = contentDisplacement->y;
  // The displacement is taken off on both sides: a width of 200 with dx = 5 leaves 190.
  const float boxW = w - 2 * dx, boxH = h - 2 * dy;
  const auto spriteW = static_cast<float>(sprite ? sprite->GetWidth() : 0);
  const auto spriteH = static_cast<float>(sprite ? sprite->GetHeight() : 0);
  // The vertical middle of the content area, one pixel higher: for y = 10, dy = 0 and a height of
  // 20 this is 19.
  const float besideY = y - 1 + dy + 0.5f * boxH;
  // Accepts a missing sprite, so the modes below need no check of their own.
  auto drawSprite = [&sprite](float at, float atY, const AlignPtr& alignment) {
    if (sprite) sprite->Draw(at, atY, -1, alignment, 1.0f);
  };
  switch (valueSpriteMode) {
    case MODE_SPRITE_ONLY:
      drawSprite(x + 0.5f * w, y + 0.5f * h, ALIGN_CENTER);
      break;
    case MODE_SPRITE_LEFT_OF_TEXT:
      DrawValue(x + dx + spriteW, y + dy, boxW, boxH);
      drawSprite(x + dx, besideY, ALIGN_CENTER_LEFT);
      break;
    case MODE_SPRITE_LEFT_OF_TEXT2:
      DrawValue(x + dx, y + dy, boxW, boxH);
      drawSprite(x + dx, besideY, ALIGN_CENTER_LEFT);
      break;
    case MODE_SPRITE_LEFT_OF_TEXT3:
      DrawValue(x + dx, y + dy, boxW, boxH);
      // Here dimension->x is the width of the text alone. For w = 200 and a text of 80, the
      // sprite's right edge lies at x + 60, where a centred text begins.
      drawSprite(x + 0.5f * (w - dimension->x), besideY, ALIGN_CENTER_RIGHT);
      break;
    case MODE_SPRITE_RIGHT_OF_TEXT:
    case MODE_SPRITE_RIGHT_OF_TEXT2: {
      // The two modes differ in this width alone; both place the sprite at the end of the text as
      // drawn.
      const float textW = valueSpriteMode == MODE_SPRITE_RIGHT_OF_TEXT ? boxW - spriteW : boxW;
      const VecPtr drawn = DrawValue(x + dx, y + dy, textW, boxH);
      drawSprite(x + dx + drawn->x, y + dy + 0.5f * drawn->y, nullptr);
      break;
    }
    case MODE_SPRITE_ABOVE_TEXT:
      // The sprite is centred on the top edge of the content area; the text takes the rest of the
      // area below the sprite's lower half.
      drawSprite(x + 0.5f * w, y + dy, ALIGN_CENTER);
      // For a height of 40, dy = 2 and a sprite 16 high, the text starts at y + 10 and gets 28, so
      // its area still ends at y + 38.
      DrawValue(x + dx, y + dy + 0.5f * spriteH, boxW, boxH - 0.5f * spriteH);
      break;
    case MODE_SPRITE_BELOW_TEXT: {
      // Drawn before the sprite, whose centre goes on the lower edge of the text and not of the
      // label.
      const VecPtr drawn = DrawValue(x + dx, y + dy, boxW, boxH);
      drawSprite(x + 0.5f * w, y + dy + drawn->y, ALIGN_CENTER);
      break;
    }
    default:  // MODE_TEXT_ONLY, MODE_SPRITE_RIGHT_OF_TEXT3 and unknown modes
      DrawValue(x + dx, y + dy, boxW, boxH);
      break;
  }
  return 0;
}

void InitModuleGUILabel() {
  ZEVRA_INIT_ONCE();
  // The manager that Create adds labels to is set up before the type is registered.
  InitModuleGUIManager();
  RegisterType<TGUILabel>()
      .Constant(u"MODE_TEXT_ONLY", TGUILabel::MODE_TEXT_ONLY)
      .Constant(u"MODE_SPRITE_ONLY", TGUILabel::MODE_SPRITE_ONLY)
      .Constant(u"MODE_SPRITE_LEFT_OF_TEXT", TGUILabel::MODE_SPRITE_LEFT_OF_TEXT)
      .Constant(u"MODE_SPRITE_RIGHT_OF_TEXT", TGUILabel::MODE_SPRITE_RIGHT_OF_TEXT)
      .Constant(u"MODE_SPRITE_LEFT_OF_TEXT2", TGUILabel::MODE_SPRITE_LEFT_OF_TEXT2)
      .Constant(u"MODE_SPRITE_RIGHT_OF_TEXT2", TGUILabel::MODE_SPRITE_RIGHT_OF_TEXT2)
      .Constant(u"MODE_SPRITE_LEFT_OF_TEXT3", TGUILabel::MODE_SPRITE_LEFT_OF_TEXT3)
      .Constant(u"MODE_SPRITE_RIGHT_OF_TEXT3", TGUILabel::MODE_SPRITE_RIGHT_OF_TEXT3)
      .Constant(u"MODE_SPRITE_ABOVE_TEXT", TGUILabel::MODE_SPRITE_ABOVE_TEXT)
      .Constant(u"MODE_SPRITE_BELOW_TEXT", TGUILabel::MODE_SPRITE_BELOW_TEXT)
      .Field(u"contentDisplacement", &TGUILabel::contentDisplacement)
      .Field(u"color", &TGUILabel::color)
      .Field(u"valueEffectType", &TGUILabel::valueEffectType)
      .Field(u"valueEffectSpecial", &TGUILabel::valueEffectSpecial)
      .Field(u"_valueDimensionCache", &TGUILabel::_valueDimensionCache)
      .Field(u"spriteName", &TGUILabel::spriteName)
      .Field(u"_sprite", &TGUILabel::_sprite)
      .Field(u"valueSpriteMode", &TGUILabel::valueSpriteMode)
      .Method(u"Create", &TGUILabel::Create)
      .Method(u"SetContentDisplacement", &TGUILabel::SetContentDisplacement)
      .Method(u"SetValueColor", &TGUILabel::SetValueColor)
      .Method(u"SetValueEffect", &TGUILabel::SetValueEffect)
      .Method(u"SetSpriteName", &TGUILabel::SetSpriteName)
      .Method(u"GetSpriteName", &TGUILabel::GetSpriteName)
      .Method(u"SetSprite", &TGUILabel::SetSprite)
      .Method(u"GetSprite", &TGUILabel::GetSprite)
      .Method(u"SetValueSpriteMode", &TGUILabel::SetValueSpriteMode)
      .Method(u"GetValueDimension", &TGUILabel::GetValueDimension)
      .Method(u"SetFont", &TGUILabel::SetFont)
      .Method(u"SetValue", &TGUILabel::SetValue)
      .Method(u"onStatusAppearanceChange", &TGUILabel::onStatusAppearanceChange)
      .Method(u"Resize", &TGUILabel::Resize)
      .Method(u"DrawContent", &TGUILabel::DrawContent)
      .Function(u"SetTypeFont",
                [](const BitmapFontPtr& font) {
                  // Writes the same shared slot as the method of this name, but needs no label to
                  // call it on.
                  LabelTypeFont() = font;
                  return 0;
                })
      .Function(u"GetTypeFont", [] { return LabelTypeFont(); });
}
