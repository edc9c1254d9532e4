/*
 * Paints the room board's sheet into one pixmap and writes the sprite entries that cut it up
 * again. RoomBoardSheet and RoomBoardSheetXml run separately but take their rectangles from the
 * same constants and SignY, so a layout change made there reaches both picture and entries. Signs
 * are stacked in one column, two rows per owner.
 */
#include "roomboardsheets.h"

#include <cstdint>

namespace {

struct Rgb {
  int r, g, b;
};

constexpr int kSignW = 170, kSignH = 20, kBaseH = 21, kBackW = 150, kBackH = 12;
// Sizes the colour table and bounds both owner loops; the index into the table is also the number
// in the sprite name.
constexpr int kOwners = 5;
// clang-format off
// Vendor grey, then the players' colours of the figure sheet.
constexpr Rgb kOwnerColor[kOwners] = {{150, 150, 150}, {204, 52, 44}, {48, 98, 204}, {52, 150, 64}, {226, 170, 30}};
constexpr Rgb kBoard{92, 70, 52}, kPlate{236, 232, 220}, kDraggedPlate{250, 248, 240}, kEdge{120, 112, 100};
// clang-format on

void Box(TPixmap& p, int x, int y, int w, int h, const Rgb& c, int alpha = 255) {
  const uint32_t argb = (static_cast<uint32_t>(alpha) << 24) | (static_cast<uint32_t>(c.r) << 16) |
                        (static_cast<uint32_t>(c.g) << 8) | static_cast<uint32_t>(c.b);
  // Does no clipping of its own, so callers pass rectangles that lie within the sheet.
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) p.WritePixel(i, j, argb);
}

// A sign at (x, y): an edged plate with the owner's tab; a dragged one is lighter with a thicker edge.
void Sign(TPixmap& p, int x, int y, const Rgb& owner, bool dragged) {
  // Painted back to front: the full rectangle in the edge colour, then the inset plate, which
  // leaves the edge showing, then the tab.
  Box(p, x, y, kSignW, kSignH, dragged ? Rgb{60, 56, 50} : kEdge);
  const int edge = dragged ? 2 : 1;
  Box(p, x + edge, y + edge, kSignW - 2 * edge, kSignH - 2 * edge, dragged ? kDraggedPlate : kPlate);
  Box(p, x + 3, y + 3, 14, kSignH - 6, owner);
}

// Rows: the base, the background, then per owner the resting and the dragged sign.
constexpr int kBaseY = 0, kBackY = kBaseH + 1, kFirstSignY = kBackY + kBackH + 1, kRowH = kSignH + 1;

// Each owner takes two rows, resting before dragged: owner 2 dragged is 35 + 5 * 21 = 140.
int SignY(int owner, bool dragged) { return kFirstSignY + (2 * owner + (dragged ? 1 : 0)) * kRowH; }

std::string Sprite(const std::string& name, int x, int y, int w, int h) {
  return "\t\t\t<sprite name=\"" + name + "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
         "\" w=\"" + std::to_string(w) + "\" h=\"" + std::to_string(h) + "\" />\n";
}

}  // namespace

String RoomBoardSheetPath() { return u"res/gfx/roomboard.png"; }

PixmapPtr RoomBoardSheet() {
  // The row after the last owner serves as the height: 35 + 10 * 21 = 245, one pixel below the
  // last sign's end at 244.
  auto sheet = TPixmap::Create(kSignW, SignY(kOwners, false), PF_RGBA8888);
  Box(*sheet, 0, kBaseY, kSignW, kBaseH, kEdge);
  Box(*sheet, 1, kBaseY + 1, kSignW - 2, kBaseH - 2, kPlate);
  // Narrower than the sheet and the only box with an alpha below 255, so it is partly see-through.
  Box(*sheet, 0, kBackY, kBackW, kBackH, kBoard, 200);
  for (int owner = 0; owner < kOwners; ++owner) {
    Sign(*sheet, 0, SignY(owner, false), kOwnerColor[owner], false);
    Sign(*sheet, 0, SignY(owner, true), kOwnerColor[owner], true);
  }
  return sheet;
}

std::string RoomBoardSheetXml() {
  std::string xml =
      "\t<spritepack name=\"gfx_roomboard_pack\" url=\"res/gfx/roomboard.png\">\n\t\t<children>\n";
  xml += Sprite("gfx_roomboard_sign_base", 0, kBaseY, kSignW, kBaseH);
  xml += Sprite("gfx_roomboard_sign_bg", 0, kBackY, kBackW, kBackH);
  for (int owner = 0; owner < kOwners; ++owner) {
    xml += Sprite("gfx_roomboard_sign_" + std::to_string(owner), 0, SignY(owner, false), kSignW, kSignH);
    xml +=
        Sprite("gfx_roomboard_sign_dragged_" + std::to_string(owner), 0, SignY(owner, true), kSignW, kSignH);
  }
  xml += "\t\t</children>\n\t</spritepack>\n";
  return xml;
}
