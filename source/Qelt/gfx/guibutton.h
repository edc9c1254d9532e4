// TGUIButton: a clickable widget drawn as a nine-patch sprite that follows the look (the sprite's
// name followed by ".hover" or ".active"), with an optional caption label that the button owns,
// places and draws itself. It can take its width from the caption text or the sprite and its
// height from the font or the sprite. A click is announced as "guibutton.OnClick" before the
// widget base's "guiobject.OnClick".
#pragma once

#include <cstdint>
#include <memory>

#include "Qelt/gfx/guilabel.h"

class TGUIButton : public TGUIobject {
  ZEVRA_TYPE(TGUIButton, TGUIobject)

  // Auto-size modes (autoSizeModeWidth, autoSizeModeHeight).
  static constexpr int32_t AUTOSIZE_NONE = 0;
  static constexpr int32_t AUTOSIZE_TEXT = 1;
  static constexpr int32_t AUTOSIZE_SPRITE = 2;

  int32_t manualState = 0;
  String spriteName = u"gfx_gui_button.default";
  SpritePtr _sprite;
  std::shared_ptr<TGUILabel> caption;
  std::shared_ptr<TRectangle> captionArea;  // null: the whole button
  int32_t autoSizeModeWidth = AUTOSIZE_NONE;
  int32_t autoSizeModeHeight = AUTOSIZE_NONE;

  // Managed, with the value as caption.
  virtual TGUIButton& Create(const VecPtr& position, const VecPtr& dimension, StringView text,
                             StringView limitState = {});

  // The font shared by all buttons without a font of their own.
  int SetTypeFont(const BitmapFontPtr& font) override;
  BitmapFontPtr GetTypeFont() const override;
  // The colour new captions get when none is given; a copy is kept.
  static int SetTypeCaptionColor(const ColorPtr& color);

  // Triggers "guibutton.OnClick" with the click's data unless the click is vetoed.
  int onClick(TEventBase& event) override;
  // The caption's value when there is a caption.
  String GetValue() const override;
  int SetValue(StringView text) override;
  int SetAppearanceChanged(int on) override;
  int onStatusAppearanceChange() override;
  // A width or height of 0 or less is filled by the auto-size modes; a button never sized gets at
  // least its sprite's height.
  int Resize(float w = 0, float h = 0) override;
  int DrawContent() override;
  int Update() override;

  virtual int RepositionCaption();
  int SetAutoSizeMode(int widthMode, int heightMode);
  // The sprite of spriteName, looked up again while the cached one has another name.
  SpritePtr GetSprite();
  // Creates the caption on first use; a null colour takes the type caption colour, else the
  // caption keeps its colour. A colour given is used itself, not copied.
  virtual int SetCaption(StringView text, const ColorPtr& color = nullptr);
  // Where the caption starts inside the button; it reaches the right and bottom edges.
  int SetCaptionOffset(int x, int y);
  String GetSpriteName() const { return spriteName; }
  // "CENTER", "RIGHT" (any case), anything else left; the vertical alignment stays.
  int SetCaptionAlign(StringView horizontal, StringView vertical = {});
  // The caption, one pixel lower right while the button is pressed.
  int DrawButtonContent(const VecPtr& position);
};

void InitModuleGUIButton();
