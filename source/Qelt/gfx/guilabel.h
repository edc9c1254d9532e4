// TGUILabel: a widget showing its value in a bitmap font inside its rectangle (less an inner
// displacement), in a colour and with a text effect, optionally with a sprite left of, right of,
// above or below the text. The size of the value is measured on first need and kept until the
// value, the font, the size or the sprite mode changes. Buttons draw their captions with labels.
#pragma once

#include <cstdint>
#include <memory>

#include "Qelt/gfx/color.h"
#include "Qelt/gfx/guiobject.h"
#include "Qelt/gfx/sprite.h"

class TGUILabel : public TGUIobject {
  ZEVRA_TYPE(TGUILabel, TGUIobject)

  // Sprite modes (valueSpriteMode).
  static constexpr int32_t MODE_TEXT_ONLY = 0;
  static constexpr int32_t MODE_SPRITE_ONLY = 1;
  static constexpr int32_t MODE_SPRITE_LEFT_OF_TEXT = 2;    // text shifted right by the sprite
  static constexpr int32_t MODE_SPRITE_RIGHT_OF_TEXT = 3;   // text narrowed by the sprite
  static constexpr int32_t MODE_SPRITE_LEFT_OF_TEXT2 = 4;   // sprite over the unshifted text
  static constexpr int32_t MODE_SPRITE_RIGHT_OF_TEXT2 = 5;  // full-width text, sprite after it
  static constexpr int32_t MODE_SPRITE_LEFT_OF_TEXT3 = 6;   // sprite ending where centred text starts
  static constexpr int32_t MODE_SPRITE_RIGHT_OF_TEXT3 = 7;  // drawn and measured as text only
  static constexpr int32_t MODE_SPRITE_ABOVE_TEXT = 8;
  static constexpr int32_t MODE_SPRITE_BELOW_TEXT = 9;

  VecPtr contentDisplacement = TVec2D::Create(0, 0);  // x left and right, y top and bottom
  ColorPtr color = TColor::Create(0, 0, 0, 1.0f);
  int32_t valueEffectType = TBitmapFont::STYLE_EMBOSS;
  float valueEffectSpecial = 1.0f;
  VecPtr _valueDimensionCache;
  String spriteName;
  SpritePtr _sprite;
  int32_t valueSpriteMode = MODE_TEXT_ONLY;

  // Managed, at the position (no size), left-aligned and vertically centred; a colour given is
  // kept itself, not copied.
  TGUILabel& Create(const VecPtr& position, StringView text, const ColorPtr& textColor = nullptr,
                    StringView limitState = {});

  // The font shared by all labels without a font of their own.
  int SetTypeFont(const BitmapFontPtr& font) override;
  BitmapFontPtr GetTypeFont() const override;

  // Copies the values; null changes nothing.
  int SetContentDisplacement(const VecPtr& displacement);
  // Stores a copy; null changes nothing.
  int SetValueColor(const ColorPtr& valueColor);
  int SetValueEffect(int type, float special);
  int SetSpriteName(StringView name);
  String GetSpriteName() const { return spriteName; }
  // Kept only while its name is spriteName (see GetSprite).
  int SetSprite(const SpritePtr& sprite);
  // The sprite of spriteName, looked up again while the cached one has another name (the
  // registry's placeholder until the real sprite is loaded); null without a name.
  SpritePtr GetSprite();
  int SetValueSpriteMode(int mode);
  // The size the value takes: one line when it fits the width, else the wrapped block in the
  // label's size; sprite modes add the sprite's width or height.
  VecPtr GetValueDimension();

  int SetFont(const BitmapFontPtr& font) override;
  int SetValue(StringView text) override;
  int onStatusAppearanceChange() override;
  int Resize(float w = 0, float h = 0) override;
  int DrawContent() override;

 private:
  // The value drawn in the box (x, y, w, h) of the screen; the drawn size.
  VecPtr DrawValue(float x, float y, float w, float h);
  bool HasSpriteBeside() const;
  bool HasSpriteOverOrUnder() const;
};

void InitModuleGUILabel();
