// The running layout of one data sheet card drawn with the datasheet skin (datasheetskinbase.h):
// the content column, the top of the next area, and the pieces every card shares (content areas
// whose heights add up to the card's, the title, the developer panel, the frame). The contract,
// licence and script sheets build their cards with it.
//
//   const auto skin = GetDatasheetSkinOrLog(u"programme", u"TProgrammeLicence.ShowSheet()");
//   if (!skin) return;                                     // logged once: no in-game layer
//   DatasheetCard card(skin, x, y, 320);
//   card.Title(title, DatasheetCard::TitleHeight(title, card.cw));
//   card.Area(70, u"2");                                   // the description's background
//   ... card.ty += 70;
//   card.Frame();                                          // last: the border over all areas
#pragma once

#include <vector>

#include "game/broadcast/datasheetskinbase.h"

class DatasheetCard {
 public:
  // The card with its corner at (left, top); the column starts the skin's top padding in from the
  // corner on both axes and is the skin's content width of the card.
  DatasheetCard(DatasheetSkinPtr skin, float left, float top, float width);

  TDatasheetSkinBase& Skin() { return *skin_; }

  // A content background of the kind at the running top, full column width; the areas add up to
  // the card's height. The running top does not move.
  void Area(float height, StringView kind);
  // A text block; nothing without a font (logged once).
  static void Text(const BitmapFontPtr& font, StringView text, float x, float y, float w, float h,
                   const AlignPtr& alignment, const ColorPtr& color);
  // A bar 200 x 12 at the column's left (progressOld -1: no faint part) with the localised label
  // beside it, in semi-bold of the label colour unless one is given. The running top does not move.
  void LabelledBar(float progress, float progressOld, StringView labelKey, float labelWidth,
                   const ColorPtr& labelColor = nullptr);
  // A message row across the column, centred in semi-bold. The running top does not move.
  void Message(StringView text, StringView iconName, StringView messageKind);
  // The title font (bold "default" of size 13) and the height of a title area: the wrapped title
  // plus 3 (at most 100 high), at least 18.
  static BitmapFontPtr TitleFont();
  static float TitleHeight(StringView title, float columnWidth);
  // The title area and its text, vertically centred: 1 pixel above the area's top when it is 18
  // high, 1 below when higher. Moves the running top below it.
  void Title(StringView title, float height = 18);
  // With the developer switch: a dark panel over the content (alpha 0.75 of the current), then
  // the lines, the first in bold, the second firstGap below it and the others 12 apart.
  void DebugPanel(const std::vector<String>& lines, float firstGap, const ColorPtr& color = nullptr);
  // The frame over the whole card.
  void Frame();
  float Height() const;
  float Left() const { return left_; }
  float Top() const { return top_; }

  float cx = 0;
  float cw = 0;
  float ty = 0;

 private:
  DatasheetSkinPtr skin_;
  float left_;
  float top_;
  float width_;
  float contentHeight_ = 0;
};

// The skin of that name; without one, null and (once per name until the test reset) an error line
// under the function's name, so that a card drawn every frame does not flood the log.
DatasheetSkinPtr GetDatasheetSkinOrLog(StringView name, StringView function);
// The X-rated overlay "gfx_datasheet_overlay_xrated" of the resource registry with its top right
// corner at (right, top); a missing sprite is logged once.
void DrawXRatedOverlay(float right, float top, StringView function);
// Logs the message under the function once (per message) until the test reset.
void LogDatasheetProblemOnce(StringView function, StringView message);

void InitModuleDatasheetCard();
