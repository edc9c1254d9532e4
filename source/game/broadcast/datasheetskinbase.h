// The datasheet skin service: what the data sheets of contracts, licences and scripts (the pop-up
// cards that describe them while the mouse rests on one) draw with. The skin itself belongs to the
// in-game layer (TDatasheetSkin, game/ingame/datasheetskin.h), which this library may not include;
// so the skin's kit and operations are declared here, and GetDatasheetSkin(name) answers with the
// skin that the in-game layer installs while its modules initialise. Nobody installed one: null
// ("absent"), and a sheet draws nothing.
//
// The kit: five text colours, six fonts, the content padding and the base key from which every
// sprite name is built ("<key>_border", "<key>_content_<kind>", "<key>_box_<kind>",
// "<key>_icon_<name>", "<key>_msg_<kind>", "<key>_<kind>_unfilled" / "_filled"); kinds and colour
// names are "good", "neutral", "bad", "warning" and "label". A height of -1 means "the sprite's own
// height".
//
// Drawing a card (the sheet decides where each piece goes):
//
//   const auto skin = GetDatasheetSkin(u"advertisement");  // every name gives the one skin
//   if (!skin) return;                                     // absent: no in-game layer
//   const float cx = x + skin->GetContentX(0), cw = skin->GetContentW(320);
//   skin->RenderContent(cx, ty, cw, 18, u"1_top");
//   skin->fontNormal->drawBlock(title, cx + 5, ty, cw - 10, 18, ALIGN_CENTER_LEFT,
//                               skin->textColorNeutral);
//   const float boxH = skin->GetBoxSize(89, -1, u"", u"spotsPlanned", u"neutral")->y;
//   skin->RenderBox(cx + 5, ty, 96, -1, u"3 days", u"runningTime", u"neutral", skin->fontBold);
//   skin->RenderBar(cx + 5, ty, 200, 12, quality, -1, u"bar");       // -1: no faint part
//   skin->RenderBorder(x, y, 320, height);
//
// Installing the skin (the in-game layer, in its module's initialisation; see worldlinks.h):
//
//   InstallLink<DatasheetSkinLink>([](DatasheetSkinLink& link) {
//     link.GetDatasheetSkin = [](StringView name) -> DatasheetSkinPtr {
//       return TDatasheetSkin::GetSkin(name);
//     };
//   });
#pragma once

#include <cstdint>
#include <memory>

#include "Qelt/core/rectangle.h"
#include "Qelt/gfx/bitmapfont.h"
#include "Qelt/gfx/color.h"
#include "game/base/worldlinks.h"

class TDatasheetSkinBase : public TObject {
  ZEVRA_TYPE(TDatasheetSkinBase, TObject)

  // Text colours by name; null where a skin has none (the text then takes the font's colour).
  ColorPtr textColorGood;
  ColorPtr textColorNeutral;
  ColorPtr textColorBad;
  ColorPtr textColorWarning;
  ColorPtr textColorLabel;
  // The prefix of every sprite name.
  String spriteBaseKey = u"gfx_datasheet";
  BitmapFontPtr fontSmall;
  BitmapFontPtr fontNormal;
  BitmapFontPtr fontBold;
  BitmapFontPtr fontSemiBold;
  BitmapFontPtr fontCaption;
  BitmapFontPtr defaultFont;
  // Insets of the card's content in border form (top, left, bottom, right in x, y, w, h).
  RectanglePtr contentPadding = std::make_shared<TRectangle>();

  // The padding, and the content area of a card: truncate(x + left), truncate(y + top),
  // truncate(w - left - right), truncate(h - top - bottom).
  virtual RectanglePtr GetContentPadding() const = 0;
  virtual int32_t GetContentX(float x = 0) const = 0;
  virtual int32_t GetContentY(float y = 0) const = 0;
  virtual int32_t GetContentW(float w) const = 0;
  virtual int32_t GetContentH(float h) const = 0;
  // The colour of a name (any case); null for any other name.
  virtual ColorPtr GetTextColor(StringView name) const = 0;
  // defaultFont, else the font manager's base font.
  virtual BitmapFontPtr GetDefaultFont() const = 0;

  // A content background of a kind ("1_top", "1", "2", "1_bottom"), or the card's frame, stretched
  // over the rectangle.
  virtual void RenderContent(float x, float y, float w, float h, StringView kind) = 0;
  virtual void RenderBorder(float x, float y, float w, float h) = 0;
  // A box of a kind with an icon at its top left and the text inside its content border; a
  // negative h lays the text out over GetBoxSize's height of the "neutral" box; an empty colour
  // name takes the box kind's colour, no font the default font, no alignment centred.
  virtual void RenderBox(float x, float y, float w, float h, StringView text, StringView iconName,
                         StringView boxKind, const BitmapFontPtr& font = nullptr,
                         const AlignPtr& alignment = nullptr, StringView colorName = StringView()) = 0;
  // (w, h) for h > 0; else w and the height of the box sprite, or of the icon when it is taller.
  virtual std::shared_ptr<TVec2D> GetBoxSize(float w, float h, StringView text, StringView iconName,
                                             StringView boxKind, const BitmapFontPtr& font = nullptr,
                                             const AlignPtr& alignment = nullptr) = 0;
  // As the box with the message sprites, the colour of the message kind and the text left-aligned
  // and vertically centred by default.
  virtual void RenderMessage(float x, float y, float w, float h, StringView text, StringView iconName,
                             StringView messageKind, const BitmapFontPtr& font = nullptr,
                             const AlignPtr& alignment = nullptr) = 0;
  virtual std::shared_ptr<TVec2D> GetMessageSize(float w, float h, StringView text, StringView iconName,
                                                 StringView messageKind, const BitmapFontPtr& font = nullptr,
                                                 const AlignPtr& alignment = nullptr) = 0;
  // A bar filled to progress (0 to 1); the part from progress to a larger progressOld is drawn
  // faint (progressOld -1: none).
  virtual void RenderBar(float x, float y, float w, float h, float progress, float progressOld,
                         StringView barKind) = 0;
  // (w, h), with h -1 replaced by the filled bar sprite's height.
  virtual std::shared_ptr<TVec2D> GetBarSize(float w, float h, StringView barKind) = 0;
};

using DatasheetSkinPtr = std::shared_ptr<TDatasheetSkinBase>;

// The lookup the in-game layer installs; absent: null.
struct DatasheetSkinLink {
  LinkCall<DatasheetSkinPtr(StringView name)> GetDatasheetSkin;
};

inline DatasheetSkinLink& GetDatasheetSkinLink() { return GetLink<DatasheetSkinLink>(); }

// The data sheet skin of that name; null while no skin is installed.
DatasheetSkinPtr GetDatasheetSkin(StringView name);

void InitModuleDatasheetSkinBase();
