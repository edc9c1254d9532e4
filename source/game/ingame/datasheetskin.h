// The one datasheet skin every data sheet is drawn with: the kit of game/broadcast/datasheetskinbase.h
// (colours, fonts, padding, the sprite base key) filled with the game's defaults, and its drawing.
// Every piece is a sprite looked up by name when it is drawn, so a skin made before the graphics
// load still draws what loads later; a missing sprite draws the registry's default sprite (none
// while no resource file was read) and measures by it.
//
//   const auto skin = TDatasheetSkin::GetSkin(u"programme");   // made by CreateDefault once
//   skin->RenderBar(10, 40, 200, 12, 0.5f, 0.8f, u"bar");      // half filled, 50-80 % faint
//
// The module's initialisation installs GetSkin as the game's GetDatasheetSkin, so that the sheets
// of the lower libraries draw with it.
#pragma once

#include "game/broadcast/datasheetskinbase.h"

class TSprite;

class TDatasheetSkin : public TDatasheetSkinBase {
  ZEVRA_TYPE(TDatasheetSkin, TDatasheetSkinBase)

  // A skin with the default colours, the manager's fonts ("default" one size below the base font,
  // the base and bold base font, "defaultThin" bold, "default" 13 bold) and the content border of
  // the "<key>_border" sprite as padding. A skin made with new has none of these.
  static std::shared_ptr<TDatasheetSkin> CreateDefault();
  // The one skin, made by CreateDefault on the first call; the name is not looked at.
  static std::shared_ptr<TDatasheetSkin> GetSkin(StringView name);

  RectanglePtr GetContentPadding() const override;
  int32_t GetContentX(float x = 0) const override;
  int32_t GetContentY(float y = 0) const override;
  int32_t GetContentW(float w) const override;
  int32_t GetContentH(float h) const override;
  ColorPtr GetTextColor(StringView name) const override;
  BitmapFontPtr GetDefaultFont() const override;

  void RenderContent(float x, float y, float w, float h, StringView kind) override;
  void RenderBorder(float x, float y, float w, float h) override;
  void RenderBox(float x, float y, float w, float h, StringView text, StringView iconName, StringView boxKind,
                 const BitmapFontPtr& font = nullptr, const AlignPtr& alignment = nullptr,
                 StringView colorName = StringView()) override;
  std::shared_ptr<TVec2D> GetBoxSize(float w, float h, StringView text, StringView iconName,
                                     StringView boxKind, const BitmapFontPtr& font = nullptr,
                                     const AlignPtr& alignment = nullptr) override;
  void RenderMessage(float x, float y, float w, float h, StringView text, StringView iconName,
                     StringView messageKind, const BitmapFontPtr& font = nullptr,
                     const AlignPtr& alignment = nullptr) override;
  std::shared_ptr<TVec2D> GetMessageSize(float w, float h, StringView text, StringView iconName,
                                         StringView messageKind, const BitmapFontPtr& font = nullptr,
                                         const AlignPtr& alignment = nullptr) override;
  void RenderBar(float x, float y, float w, float h, float progress, float progressOld,
                 StringView barKind) override;
  std::shared_ptr<TVec2D> GetBarSize(float w, float h, StringView barKind) override;

 private:
  // The sprite spriteBaseKey + suffix (the registry's default when missing; null without one).
  std::shared_ptr<TSprite> Sprite(StringView suffix) const;
  // The height of the piece sprite, or of the icon when one is named and taller.
  std::shared_ptr<TVec2D> PieceSize(StringView pieceSuffix, float w, float h, StringView iconName) const;
  // Draws the piece sprite with the icon, and the text inside the piece's content border.
  void RenderPiece(StringView pieceSuffix, float x, float y, float w, float h, StringView text,
                   StringView iconName, const BitmapFontPtr& font, const AlignPtr& alignment,
                   StringView colorName);
};

void InitModuleDatasheetSkin();
