/*
 * Draws the parts of a datasheet from registry sprites: content areas, the border, text boxes,
 * messages and progress bars. One skin, made on the first GetSkin call, holds the colours, fonts
 * and content padding. Each drawing call looks its sprites up again by key, built from the base
 * key, a suffix and the kind asked for. Boxes and messages share one path, RenderPiece for drawing
 * and PieceSize for measuring, and differ in suffix, alignment and colour choice. Callers reach
 * the skin through GetSkin or the link installed by the module init.
 */
#include "game/ingame/datasheetskin.h"

#include <algorithm>

#include "Qelt/gfx/registryspriteloader.h"
#include "Qelt/gfx/sprite.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/typebuilder.h"

namespace {

struct SkinState {
  std::shared_ptr<TDatasheetSkin> skin;
};

SkinState& State() { return SharedState<SkinState>::Get(); }

// The content insets of a nine-patch (border form); all zero without a sprite.
RectanglePtr ContentBorderOf(const SpritePtr& sprite) {
  // A fresh zero rectangle instead of null lets callers read the insets without a check.
  return sprite ? sprite->GetNinePatchContentBorder() : std::make_shared<TRectangle>();
}

// Zero without a sprite, so that in a maximum of two heights the sprite that exists decides.
float HeightOf(const SpritePtr& sprite) { return sprite ? static_cast<float>(sprite->GetHeight()) : 0.0f; }

// The sprite stretched over the rectangle, limited to the clip when one is given.
void Stretch(const SpritePtr& sprite, float x, float y, float w, float h,
             const RectanglePtr& clip = nullptr) {
  if (sprite) sprite->DrawArea(x, y, w, h, -1, 0, clip);
}

}  // namespace

std::shared_ptr<TDatasheetSkin> TDatasheetSkin::CreateDefault() {
  auto skin = std::make_shared<TDatasheetSkin>();
  skin->textColorGood = TColor::Create(45, 80, 10, 1.0f);
  skin->textColorNeutral = TColor::CreateGrey(25, 1.0f);
  skin->textColorBad = TColor::Create(80, 10, 10, 1.0f);
  skin->textColorWarning = TColor::Create(80, 45, 10, 1.0f);
  skin->textColorLabel = TColor::CreateGrey(75, 1.0f);
  const auto fonts = GetBitmapFontManager();
  skin->fontNormal = fonts->baseFont;
  // One size below the base font; without a base font the size passed is -1.
  skin->fontSmall = fonts->Get(u"default", skin->fontNormal ? skin->fontNormal->FSize - 1 : -1, -1);
  skin->fontBold = fonts->baseFontBold;
  skin->fontSemiBold = fonts->Get(u"defaultThin", -1, FONT_BOLD);
  skin->fontCaption = fonts->Get(u"default", 13, FONT_BOLD);
  skin->defaultFont = fonts->baseFont;
  // The padding is a copy, so changing it leaves the sprite's own border alone. It is read once
  // here: if the border sprite is null at this moment, the padding starts at zero and does not
  // follow a sprite registered later, since GetSkin keeps the skin.
  skin->contentPadding = ContentBorderOf(skin->Sprite(u"_border"))->Copy();
  return skin;
}

// The name is ignored: every request gets the same skin.
std::shared_ptr<TDatasheetSkin> TDatasheetSkin::GetSkin(StringView) {
  auto& skin = State().skin;
  if (!skin) skin = CreateDefault();
  return skin;
}

// Content area -------------------------------------------------------------------------------------

RectanglePtr TDatasheetSkin::GetContentPadding() const { return contentPadding; }

int32_t TDatasheetSkin::GetContentX(float x) const { return TruncToInt(x + contentPadding->GetLeft()); }

int32_t TDatasheetSkin::GetContentY(float y) const { return TruncToInt(y + contentPadding->GetTop()); }

// With w 200 and insets of 6 and 8 the content is 186 wide. Nothing is clamped, so a width below
// the sum of the insets gives a negative result.
int32_t TDatasheetSkin::GetContentW(float w) const {
  return TruncToInt(w - contentPadding->GetLeft() - contentPadding->GetRight());
}

int32_t TDatasheetSkin::GetContentH(float h) const {
  return TruncToInt(h - contentPadding->GetTop() - contentPadding->GetBottom());
}

// Upper and lower case are alike. An unknown name gives null, which callers must expect.
ColorPtr TDatasheetSkin::GetTextColor(StringView name) const {
  const String lower = ToLowerText(name);
  if (lower == u"good") return textColorGood;
  if (lower == u"neutral") return textColorNeutral;
  if (lower == u"bad") return textColorBad;
  if (lower == u"warning") return textColorWarning;
  if (lower == u"label") return textColorLabel;
  return nullptr;
}

BitmapFontPtr TDatasheetSkin::GetDefaultFont() const {
  return defaultFont ? defaultFont : GetBitmapFontManager()->baseFont;
}

// Pieces -------------------------------------------------------------------------------------------

SpritePtr TDatasheetSkin::Sprite(StringView suffix) const {
  return GetSpriteFromRegistry(spriteBaseKey + String(suffix));
}

void TDatasheetSkin::RenderContent(float x, float y, float w, float h, StringView kind) {
  Stretch(Sprite(u"_content_" + String(kind)), x, y, w, h);
}

void TDatasheetSkin::RenderBorder(float x, float y, float w, float h) {
  Stretch(Sprite(u"_border"), x, y, w, h);
}

// A height above 0 is kept; zero or less means open and takes the taller of piece and icon, such
// as 32 for a piece of 28 with an icon of 32. The width comes back unchanged, and the text plays
// no part, so a long text does not make the piece higher.
std::shared_ptr<TVec2D> TDatasheetSkin::PieceSize(StringView pieceSuffix, float w, float h,
                                                  StringView iconName) const {
  if (h > 0) return TVec2D::Create(w, h);
  float height = HeightOf(Sprite(pieceSuffix));
  if (!iconName.empty()) height = std::max(height, HeightOf(Sprite(u"_icon_" + String(iconName))));
  return TVec2D::Create(w, height);
}

void TDatasheetSkin::RenderPiece(StringView pieceSuffix, float x, float y, float w, float h, StringView text,
                                 StringView iconName, const BitmapFontPtr& font, const AlignPtr& alignment,
                                 StringView colorName) {
  const SpritePtr piece = Sprite(pieceSuffix);
  Stretch(piece, x, y, w, h);
  if (!iconName.empty()) {
    // The icon is drawn in its own size at the piece's corner, on top of it; the text below is not
    // moved aside for it.
    if (const SpritePtr icon = Sprite(u"_icon_" + String(iconName))) icon->Draw(x, y);
  }
  // Piece and icon are already drawn, so a call without text still shows both.
  if (text.empty()) return;
  // Boxes and messages alike take an open height from the neutral box, so that a row of mixed
  // kinds lays its texts out alike.
  if (h < 0) h = GetBoxSize(w, h, text, iconName, u"neutral")->y;
  // The caller's font comes first, then the skin's default, then the manager's base font.
  const BitmapFontPtr drawFont = font ? font : GetDefaultFont();
  if (!drawFont) return;
  // The insets come from the piece really drawn, even when the height came from the neutral box:
  // an open height of 30 with insets of 4 and 6 leaves 20 for the text.
  const RectanglePtr border = ContentBorderOf(piece);
  drawFont->drawBlock(text, x + border->GetLeft(), y + border->GetTop(),
                      w - border->GetLeft() - border->GetRight(), h - border->GetTop() - border->GetBottom(),
                      alignment, GetTextColor(colorName), TBitmapFont::STYLE_NONE);
}

void TDatasheetSkin::RenderBox(float x, float y, float w, float h, StringView text, StringView iconName,
                               StringView boxKind, const BitmapFontPtr& font, const AlignPtr& alignment,
                               StringView colorName) {
  // Without a colour name the box kind serves as one, so kinds named like a text colour get that
  // colour.
  RenderPiece(u"_box_" + String(boxKind), x, y, w, h, text, iconName, font,
              alignment ? alignment : ALIGN_CENTER, colorName.empty() ? boxKind : colorName);
}

std::shared_ptr<TVec2D> TDatasheetSkin::GetBoxSize(float w, float h, StringView, StringView iconName,
                                                   StringView boxKind, const BitmapFontPtr&,
                                                   const AlignPtr&) {
  return PieceSize(u"_box_" + String(boxKind), w, h, iconName);
}

void TDatasheetSkin::RenderMessage(float x, float y, float w, float h, StringView text, StringView iconName,
                                   StringView messageKind, const BitmapFontPtr& font,
                                   const AlignPtr& alignment) {
  // The message kind is always the colour name too; callers cannot choose another.
  RenderPiece(u"_msg_" + String(messageKind), x, y, w, h, text, iconName, font,
              alignment ? alignment : ALIGN_CENTER_LEFT, messageKind);
}

std::shared_ptr<TVec2D> TDatasheetSkin::GetMessageSize(float w, float h, StringView, StringView iconName,
                                                       StringView messageKind, const BitmapFontPtr&,
                                                       const AlignPtr&) {
  return PieceSize(u"_msg_" + String(messageKind), w, h, iconName);
}

void TDatasheetSkin::RenderBar(float x, float y, float w, float h, float progress, float progressOld,
                               StringView barKind) {
  const SpritePtr unfilled = Sprite(u"_" + String(barKind) + u"_unfilled");
  const SpritePtr filled = Sprite(u"_" + String(barKind) + u"_filled");
  // Only exactly -1 means an open height here, unlike the pieces, where other negative values
  // count as well.
  if (h == -1) h = HeightOf(unfilled);
  Stretch(unfilled, x, y, w, h);
  const RectanglePtr border = ContentBorderOf(unfilled);
  const float cx = x + border->GetLeft();
  const float cw = w - border->GetLeft() - border->GetRight();
  // A drop in progress shows the lost part as a faint strip. With w 100, insets of 5, progress 0.5
  // and old progress 0.75, cw is 90 and the strip starts at x + 50, 22.5 wide.
  if (progressOld > progress) {
    DrawingLayer& layer = GetDrawingLayer();
    const float alpha = layer.GetAlpha();
    // Multiplying keeps the strip in step with a sheet that is itself fading: 0.8 becomes 0.2. The
    // layer's alpha must be put back afterwards, or later drawing would stay faint.
    layer.SetAlpha(alpha * 0.25f);
    Stretch(filled, x, y, w, h, TRectangle::Create(cx + progress * cw, y, (progressOld - progress) * cw, h));
    layer.SetAlpha(alpha);
  }
  // The filled sprite is stretched over the whole bar and then clipped, so its picture does not
  // squeeze as the progress changes.
  if (progress > 0) Stretch(filled, x, y, w, h, TRectangle::Create(cx, y, progress * cw, h));
}

std::shared_ptr<TVec2D> TDatasheetSkin::GetBarSize(float w, float h, StringView barKind) {
  if (h == -1) h = HeightOf(Sprite(u"_" + String(barKind) + u"_filled"));
  return TVec2D::Create(w, h);
}

void InitModuleDatasheetSkin() {
  ZEVRA_INIT_ONCE();
  InitModuleDatasheetSkinBase();
  InitModuleRegistrySpriteLoader();
  using S = TDatasheetSkin;
  RegisterType<S>().Function(u"CreateDefault", &S::CreateDefault).Function(u"GetSkin", &S::GetSkin);
  // Gives code that knows only the link a way to this skin.
  InstallLink<DatasheetSkinLink>([](DatasheetSkinLink& link) {
    link.GetDatasheetSkin = [](StringView name) -> DatasheetSkinPtr { return TDatasheetSkin::GetSkin(name); };
  });
}
