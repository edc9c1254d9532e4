#include "imagegen/gamesheets.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "imagegen/countrymap.h"

namespace imagegen {

namespace {

// Colours ---------------------------------------------------------------------------------------

constexpr Rgba kInk{52, 58, 68};
constexpr Rgba kWhite{255, 255, 255};
constexpr Rgba kShadow{0, 0, 0, 0.18};
constexpr Rgba kWallTop{232, 224, 206};
constexpr Rgba kWallBottom{214, 202, 178};
constexpr Rgba kPanel{150, 112, 78};
constexpr Rgba kPanelDark{116, 84, 56};
constexpr Rgba kFloor{172, 136, 98};
constexpr Rgba kFloorLine{146, 112, 78};
constexpr Rgba kWood{186, 140, 92};
constexpr Rgba kWoodDark{128, 90, 56};
constexpr Rgba kWoodLight{214, 172, 122};
constexpr Rgba kMetal{120, 126, 136};
constexpr Rgba kDisplay{86, 96, 112};
constexpr Rgba kDisplayLight{112, 124, 142};
constexpr Rgba kSaleRed{204, 46, 40};
constexpr Rgba kLeather{112, 70, 40};
constexpr Rgba kLeatherDark{78, 46, 24};
constexpr Rgba kLining{226, 206, 168};
constexpr Rgba kLiningDark{196, 174, 134};
constexpr Rgba kBrass{212, 178, 88};
constexpr Rgba kSkin{236, 196, 160};
constexpr Rgba kHair{78, 52, 36};
constexpr Rgba kJacket{58, 78, 112};
constexpr Rgba kShirt{240, 240, 236};
constexpr Rgba kTie{190, 40, 48};
constexpr Rgba kPaperCard{250, 249, 244};
constexpr Rgba kTextLine{170, 172, 178};

// The cards' colours by n: no target group, then the groups 1, 2, 4 ... 256 in index order.
constexpr Rgba kGroupColors[10] = {{150, 156, 166}, {240, 196, 36}, {236, 128, 40}, {222, 96, 150},
                                   {56, 112, 196},  {140, 110, 80}, {36, 54, 96},   {128, 84, 170},
                                   {206, 44, 56},   {40, 150, 120}};

Shape Box(double x0, double y0, double x1, double y1, double radius = 0) {
  return RoundBox(x0, y0, x1, y1, radius);
}

// While it lives, paints reach only the area and a margin of two pixels for the smoothing and
// the shadows.
class Clip {
 public:
  Clip(Canvas& c, double x0, double y0, double x1, double y1) : canvas_(c) {
    c.SetClip(static_cast<int>(std::floor(x0)) - 2, static_cast<int>(std::floor(y0)) - 2,
              static_cast<int>(std::ceil(x1)) + 3, static_cast<int>(std::ceil(y1)) + 4);
  }
  ~Clip() { canvas_.ResetClip(); }
  Clip(const Clip&) = delete;
  Clip& operator=(const Clip&) = delete;

 private:
  Canvas& canvas_;
};

// A box painted over its own area only.
void FillBox(Canvas& c, double x0, double y0, double x1, double y1, const Rgba& color, double radius = 0) {
  Clip clip(c, x0, y0, x1, y1);
  c.Paint(Box(x0, y0, x1, y1, radius), color);
}
void OutlinedBox(Canvas& c, double x0, double y0, double x1, double y1, const Rgba& outline, const Rgba& fill,
                 double radius = 0, double width = 1.0) {
  Clip clip(c, x0, y0, x1, y1);
  c.Outlined(Box(x0, y0, x1, y1, radius), outline, fill, width);
}

// A vertical blend of two colours over the rows y0 to y1, painted in one-pixel bands.
void Gradient(Canvas& c, double x0, double y0, double x1, double y1, const Rgba& top, const Rgba& bottom) {
  for (int y = static_cast<int>(y0); y < static_cast<int>(y1); ++y) {
    const double t = (y - y0) / std::max(1.0, y1 - y0 - 1);
    const auto mix = [t](double a, double b) { return a + (b - a) * t; };
    FillBox(c, x0, y, x1, y + 1,
            Rgba{mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), mix(top.a, bottom.a)});
  }
}

// The ad agency room ------------------------------------------------------------------------------

// Where the room's lists lay their cards (card size, shelves, rack and suitcase), so that the
// background puts something under every row.
constexpr int kCardWidth = 21, kCardHeight = 64;
constexpr int kShelfCount = 3;
// Shelf i (0 at the back right) lays its four cards from x = 418 - 80 i, their feet on y = 216 + 36 i.
double ShelfX(int i) { return 418 - 80 * i; }
double ShelfFeet(int i) { return 216 + 36 * i; }
// The cheap rack's cards stand at x 70 to 159 with their feet on y = 279.
constexpr double kRackX = 70, kRackFeet = 279, kRackWidth = 4 * kCardWidth + 5;
// The suitcase is drawn at (520, 100) on a table.
constexpr double kSuitcaseX = 520, kSuitcaseY = 100;
constexpr int kSuitcaseWidth = 250, kSuitcaseHeight = 120;
// The vendor's entity stands at (241, 110).
constexpr double kVendorX = 241, kVendorY = 110;
constexpr int kVendorWidth = 95, kVendorHeight = 112;
constexpr double kFloorTop = 300;

// A framed poster with an abstract advertisement: two bands of colour and a disc.
void Poster(Canvas& c, double x, double y, double w, double h, const Rgba& field, const Rgba& band,
            const Rgba& disc) {
  Clip clip(c, x, y, x + w, y + h);
  c.Paint(Moved(Box(x, y, x + w, y + h, 2), 2, 3), kShadow);
  c.Outlined(Box(x, y, x + w, y + h, 2), kWoodDark, kWhite, 3);
  c.Paint(Box(x + 6, y + 6, x + w - 6, y + h - 6), field);
  c.Paint(Box(x + 6, y + h * 0.62, x + w - 6, y + h * 0.74), band);
  c.Paint(Circle(x + w * 0.62, y + h * 0.36, std::min(w, h) * 0.18), disc);
  c.Paint(Box(x + 12, y + h - 18, x + w * 0.55, y + h - 13, 1), Rgba{255, 255, 255, 0.8});
}

// The stand of shelf i: a dark display board behind the card row, a wooden shelf board under the
// cards' feet and two legs down to the floor.
void Shelf(Canvas& c, int i) {
  const double x0 = ShelfX(i) - 6, x1 = ShelfX(i) + 4 * kCardWidth + 6, feet = ShelfFeet(i);
  const double floor = kFloorTop + 14 + 14 * i;
  Clip clip(c, x0 - 4, feet - kCardHeight - 10, x1 + 4, floor + 3);
  c.Paint(Moved(Box(x0, feet - kCardHeight - 10, x1, feet, 3), 3, 3), kShadow);
  c.Outlined(Box(x0, feet - kCardHeight - 10, x1, feet, 3), kInk, kDisplay);
  c.Paint(Box(x0 + 3, feet - kCardHeight - 7, x1 - 3, feet - kCardHeight - 3, 1), kDisplayLight);
  for (const double legX : {x0 + 8, x1 - 14}) {
    c.Outlined(Box(legX, feet + 4, legX + 6, floor), kInk, kMetal);
  }
  c.Paint(Box(x0 - 2, floor - 1, x1 + 2, floor + 3, 1.5), kShadow);
  c.Outlined(Box(x0 - 4, feet, x1 + 4, feet + 7, 1.5), kWoodDark, kWood);
  c.Paint(Box(x0 - 2, feet + 1, x1 + 2, feet + 2.5), kWoodLight);
}

// The cheap rack: a low wooden rack under the cheap cards and a red sale sign beside it.
void CheapRack(Canvas& c) {
  const double x0 = kRackX - 6, x1 = kRackX + kRackWidth + 6;
  Clip clip(c, 26, 158, x1 + 4, kFloorTop + 36);
  c.Outlined(Box(x0, kRackFeet - 26, x1, kRackFeet, 2), kWoodDark, Rgba{166, 122, 80});
  for (const double legX : {x0 + 4, x1 - 10})
    c.Outlined(Box(legX, kRackFeet + 4, legX + 6, kFloorTop + 34), kInk, kWood);
  c.Paint(Box(x0, kFloorTop + 31, x1, kFloorTop + 36, 2), kShadow);
  c.Outlined(Box(x0 - 4, kRackFeet, x1 + 4, kRackFeet + 8, 1.5), kWoodDark, kWood);
  c.Paint(Box(x0 - 2, kRackFeet + 1, x1 + 2, kRackFeet + 2.5), kWoodLight);
  // The sale sign on a string: a red disc with a percent mark.
  const double sx = 44, sy = 200;
  c.Paint(Stroke({{sx, sy - 40}, {sx, sy - 14}}, 0.7), kInk);
  c.Outlined(Circle(sx, sy, 15), kWhite, kSaleRed, 2);
  c.Paint(Stroke({{sx + 6, sy - 7}, {sx - 6, sy + 7}}, 1.6), kWhite);
  c.Paint(Circle(sx - 5, sy - 5, 2.6), kWhite);
  c.Paint(Circle(sx + 5, sy + 5, 2.6), kWhite);
}

// The table the suitcase stands on.
void SuitcaseTable(Canvas& c) {
  const double x0 = kSuitcaseX - 14, x1 = kSuitcaseX + kSuitcaseWidth + 14;
  const double top = kSuitcaseY + kSuitcaseHeight - 4;
  Clip clip(c, x0, top, x1, kFloorTop + 43);
  for (const double legX : {x0 + 10, x1 - 18})
    c.Outlined(Box(legX, top + 10, legX + 8, kFloorTop + 40), kInk, kWoodDark);
  c.Paint(Box(x0 + 4, kFloorTop + 37, x1 - 4, kFloorTop + 43, 2), kShadow);
  c.Outlined(Box(x0, top, x1, top + 12, 2), kWoodDark, kWood);
  c.Paint(Box(x0 + 2, top + 2, x1 - 2, top + 4), kWoodLight);
}

// The sign above the vendor: a megaphone on a round plate.
void AgencySign(Canvas& c) {
  const double cx = 288, cy = 58;
  Clip clip(c, cx - 40, cy - 40, cx + 42, cy + 43);
  c.Paint(Moved(Circle(cx, cy, 38), 2, 3), kShadow);
  c.Outlined(Circle(cx, cy, 38), kInk, Rgba{246, 210, 92}, 2.5);
  c.Outlined(Polygon({{cx - 20, cy - 8}, {cx + 16, cy - 24}, {cx + 16, cy + 24}, {cx - 20, cy + 8}}), kInk,
             kSaleRed, 2);
  c.Outlined(Box(cx - 28, cy - 10, cx - 17, cy + 10, 2), kInk, kWhite, 2);
  for (int k = 0; k < 3; ++k) {
    const double r = 24 + 6 * k;
    c.Paint(Stroke({{cx + 20, cy - r * 0.45}, {cx + 14 + r * 0.55, cy - r * 0.75}}, 1.2), kInk);
  }
}

void RoomBackground(Canvas& c) {
  const double w = c.Width(), h = c.Height();
  Gradient(c, 0, 0, w, kFloorTop - 40, kWallTop, kWallBottom);
  // Wainscot and skirting board.
  FillBox(c, 0, kFloorTop - 40, w, kFloorTop, kPanel);
  for (double x = 10; x < w; x += 60)
    OutlinedBox(c, x, kFloorTop - 34, x + 48, kFloorTop - 6, kPanelDark, kPanel, 2);
  FillBox(c, 0, kFloorTop - 42, w, kFloorTop - 38, kPanelDark);
  // Floor boards.
  Gradient(c, 0, kFloorTop, w, h, Rgba{160, 124, 88}, kFloor);
  for (double y = kFloorTop + 12; y < h; y += 16) FillBox(c, 0, y, w, y + 1, kFloorLine);
  for (int row = 0; row * 16 + kFloorTop < h; ++row) {
    for (double x = (row % 2) * 45; x < w; x += 90) {
      const double y = kFloorTop + row * 16;
      FillBox(c, x, y, x + 1, y + 16, kFloorLine);
    }
  }
  FillBox(c, 0, kFloorTop, w, kFloorTop + 4, kPanelDark);
  // Posters on the wall, clear of the rows of cards.
  Poster(c, 24, 24, 86, 112, Rgba{92, 160, 210}, Rgba{246, 210, 92}, Rgba{236, 96, 72});
  Poster(c, 124, 44, 74, 92, Rgba{236, 176, 70}, Rgba{64, 120, 90}, Rgba{250, 244, 230});
  Poster(c, 586, 14, 176, 74, Rgba{70, 80, 130}, Rgba{222, 96, 150}, Rgba{246, 210, 92});
  AgencySign(c);
  // The vendor's counter below his sprite, whose lower edge is the counter's top.
  OutlinedBox(c, kVendorX - 4, kVendorY + kVendorHeight - 4, kVendorX + kVendorWidth + 4, kFloorTop + 8,
              kWoodDark, kWood, 2, 1.5);
  FillBox(c, kVendorX + 4, kVendorY + kVendorHeight + 10, kVendorX + kVendorWidth - 4, kFloorTop - 2,
          kWoodLight, 3);
  CheapRack(c);
  SuitcaseTable(c);
  for (int i = 0; i < kShelfCount; ++i) Shelf(c, i);
}

// The vendor behind his counter: the counter's top is the sprite's lower edge.
void Vendor(Canvas& c) {
  const double w = c.Width(), h = c.Height(), cx = w / 2;
  // Body and arms.
  c.Outlined(Box(cx - 34, 50, cx + 34, h - 12, 14), kInk, kJacket, 1.5);
  c.Paint(Polygon({{cx - 11, 50}, {cx + 11, 50}, {cx, 76}}), kShirt);
  c.Outlined(Polygon({{cx - 4, 54}, {cx + 4, 54}, {cx + 5, 74}, {cx, 80}, {cx - 5, 74}}), kInk, kTie, 1);
  for (const double side : {-1.0, 1.0}) {
    c.Outlined(Box(cx + side * 40 - 12, h - 30, cx + side * 40 + 12, h - 16, 6), kInk, kJacket, 1.5);
    c.Outlined(Circle(cx + side * 30, h - 22, 6), kInk, kSkin, 1.2);
  }
  // Head: face, hair, eyes and a smile.
  c.Outlined(Box(cx - 6, 40, cx + 6, 54, 2), kInk, kSkin, 1.2);
  c.Outlined(Circle(cx, 28, 17), kInk, kSkin, 1.5);
  c.Paint(Intersection(Circle(cx, 28, 16), Above(22)), kHair);
  c.Paint(Circle(cx - 13, 28, 3.2), kSkin);
  c.Paint(Circle(cx + 13, 28, 3.2), kSkin);
  c.Paint(Circle(cx - 6, 29, 1.8), kInk);
  c.Paint(Circle(cx + 6, 29, 1.8), kInk);
  c.Paint(Stroke({{cx - 6, 36}, {cx - 2, 39}, {cx + 2, 39}, {cx + 6, 36}}, 1.0), kInk);
  // The counter top.
  c.Outlined(Box(0, h - 14, w, h, 2), kWoodDark, kWood, 1.5);
  c.Paint(Box(2, h - 12, w - 2, h - 10), kWoodLight);
}

// The open suitcase: the lid standing behind, the lining where the cards lie (from (19, 32)) and
// the front of the case with its clasps.
void Suitcase(Canvas& c) {
  const double w = c.Width(), h = c.Height();
  c.Outlined(Box(6, 0, w - 6, 34, 6), kLeatherDark, kLeather, 2);
  c.Paint(Box(14, 6, w - 14, 28, 3), kLiningDark);
  c.Outlined(Box(0, 24, w, h, 7), kLeatherDark, kLeather, 2);
  c.Outlined(Box(10, 28, w - 10, h - 18, 4), kLiningDark, kLining, 1.5);
  for (double x = 16; x < w - 16; x += 8) c.Paint(Box(x, 31, x + 4, 32), kLiningDark);
  c.Paint(Box(0, h - 20, w, h - 17), kLeatherDark);
  for (const double x : {60.0, w - 60}) c.Outlined(Box(x - 8, h - 16, x + 8, h - 6, 2), kInk, kBrass, 1.2);
}

// A contract card standing on a shelf: paper with a band in the target group's colour at the top.
std::function<void(Canvas&)> Card(int n) {
  return [n](Canvas& c) {
    const double w = c.Width(), h = c.Height();
    c.Outlined(Box(0, 0, w, h, 2), kInk, kPaperCard);
    c.Paint(Intersection(Box(1, 1, w - 1, h - 1, 1.5), Above(15)), kGroupColors[n]);
    c.Paint(Circle(w / 2, 15, 4), kGroupColors[n]);
    c.Paint(Circle(w / 2, 15, 2), kWhite);
    for (int line = 0; line < 5; ++line) {
      const double y = 25 + line * 6;
      c.Paint(Box(4, y, line == 4 ? w - 9 : w - 4, y + 2, 0.8), kTextLine);
    }
    c.Paint(Stroke({{5, h - 9}, {9, h - 12}, {12, h - 8}, {16, h - 11}}, 0.7), kInk);
  };
}

// The same card while it is dragged: lifted into the group's colour, its band along the left
// side and a shadow under it, so that it stands apart from the cards at rest.
std::function<void(Canvas&)> DraggedCard(int n) {
  return [n](Canvas& c) {
    const double w = c.Width(), h = c.Height();
    c.Paint(Box(2, 3, w, h, 2), kShadow);
    c.Outlined(Box(0, 0, w - 2, h - 3, 2), kGroupColors[n], kWhite, 2);
    c.Paint(Box(2, 2, 7, h - 5, 1), kGroupColors[n]);
    for (int line = 0; line < 7; ++line) {
      const double y = 8 + line * 6;
      c.Paint(Box(9, y, w - 5, y + 2, 0.8), kTextLine);
    }
    c.Paint(Circle(12, h - 11, 3), kGroupColors[n]);
  };
}

std::vector<WorldSprite> AdAgencySprites() {
  std::vector<WorldSprite> sprites = {{"screen_bg_adagency", 800, 385, 0, RoomBackground},
                                      {"gfx_adagency_vendor", kVendorWidth, kVendorHeight, 0, Vendor},
                                      {"gfx_suitcase_big", kSuitcaseWidth, kSuitcaseHeight, 0, Suitcase}};
  static const std::vector<std::string> kNames = [] {
    std::vector<std::string> names;
    for (int n = 0; n < 10; ++n) names.push_back("gfx_contracts_" + std::to_string(n));
    for (int n = 0; n < 10; ++n) names.push_back("gfx_contracts_" + std::to_string(n) + "_dragged");
    return names;
  }();
  for (int n = 0; n < 10; ++n) sprites.push_back({kNames[n].c_str(), kCardWidth, kCardHeight, 0, Card(n)});
  for (int n = 0; n < 10; ++n)
    sprites.push_back({kNames[10 + n].c_str(), kCardWidth, kCardHeight, 0, DraggedCard(n)});
  return sprites;
}

// The data sheets' kit -----------------------------------------------------------------------------

constexpr Rgba kFrame{44, 52, 66};
constexpr Rgba kFrameLight{96, 108, 128};
constexpr Rgba kHeader{208, 220, 236};
constexpr Rgba kContent{234, 236, 240};
constexpr Rgba kContentLine{200, 204, 212};
constexpr Rgba kPaperSheet{252, 252, 249};
constexpr Rgba kBoxLine{168, 174, 186};
constexpr Rgba kGood{66, 140, 56};
constexpr Rgba kBad{186, 52, 44};
constexpr Rgba kWarn{214, 146, 30};
constexpr Rgba kIconBlue{58, 104, 170};

// The frame of a sheet: a dark ring around a clear middle, since it is drawn over the content.
void SheetFrame(Canvas& c) {
  const double w = c.Width(), h = c.Height();
  c.Paint(Without(Box(0, 0, w, h, 6), Box(5, 5, w - 5, h - 5, 2)), kFrame);
  c.Paint(Without(Box(1, 1, w - 1, h - 1, 5), Box(2, 2, w - 2, h - 2, 4)), kFrameLight);
}

// A content area: a fill with a hairline at its top, so that stacked areas stay apart.
std::function<void(Canvas&)> ContentArea(Rgba fill) {
  return [fill](Canvas& c) {
    c.Paint(Box(0, 0, c.Width(), c.Height()), fill);
    c.Paint(Box(0, 0, c.Width(), 1), kContentLine);
  };
}

// A box or message: a rounded face in a light tint of the kind with an outline of the kind.
std::function<void(Canvas&)> LabelBox(Rgba outline, Rgba fill) {
  return [outline, fill](Canvas& c) {
    c.Outlined(Box(0, 0, c.Width(), c.Height(), 4), outline, fill);
    c.Paint(Box(3, 2, c.Width() - 3, 4, 1), Rgba{255, 255, 255, 0.6});
  };
}

std::function<void(Canvas&)> Bar(bool filled) {
  return [filled](Canvas& c) {
    const double w = c.Width(), h = c.Height();
    if (filled) {
      c.Outlined(Box(0, 0, w, h, 3), Rgba{40, 96, 150}, Rgba{82, 150, 214});
      c.Paint(Box(2, 2, w - 2, 4, 1), Rgba{255, 255, 255, 0.45});
    } else {
      c.Outlined(Box(0, 0, w, h, 3), kBoxLine, Rgba{214, 218, 226});
    }
  };
}

// A button of the sort-button panel: the chosen mode's button is green.
std::function<void(Canvas&)> SheetButton(bool positive, bool hover) {
  return [positive, hover](Canvas& c) {
    const double w = c.Width(), h = c.Height();
    const Rgba face = positive ? (hover ? Rgba{196, 232, 176} : Rgba{176, 218, 156})
                               : (hover ? Rgba{244, 246, 250} : Rgba{224, 228, 236});
    const Rgba line = hover ? kIconBlue : (positive ? kGood : kBoxLine);
    c.Paint(Moved(Box(0, 0, w, h - 1, 4), 0, 1), kShadow);
    c.Outlined(Box(0, 0, w, h - 1, 4), line, face, hover ? 1.5 : 1.0);
  };
}

// The icons, 22 x 22 (the boxes' height), drawn at a box's left end.
void IconClock(Canvas& c) {
  c.Outlined(Circle(11, 11, 8.5), kInk, kWhite, 1.5);
  c.Paint(Stroke({{11, 11}, {11, 6}}, 1.0), kInk);
  c.Paint(Stroke({{11, 11}, {15, 13}}, 1.0), kInk);
}
void IconTv(Canvas& c) {
  c.Outlined(Box(2.5, 4, 19.5, 16, 2), kInk, kIconBlue, 1.5);
  c.Paint(Polygon({{9, 7}, {14.5, 10}, {9, 13}}), kWhite);
  c.Paint(Stroke({{8, 19}, {14, 19}}, 1.0), kInk);
}
void IconPlan(Canvas& c) {
  c.Outlined(Box(3, 4, 19, 19, 1.5), kInk, kWhite, 1.5);
  c.Paint(Box(3.5, 4.5, 18.5, 8), kBad);
  for (int row = 0; row < 2; ++row) {
    for (int col = 0; col < 3; ++col)
      c.Paint(Box(6 + col * 4, 10.5 + row * 4, 8.5 + col * 4, 12.5 + row * 4), kInk);
  }
}
// One to three people: the audience.
std::function<void(Canvas&)> IconPeople(int count) {
  return [count](Canvas& c) {
    const double step = count == 1 ? 0 : 6.5, first = 11 - step * (count - 1) / 2;
    for (int i = 0; i < count; ++i) {
      const double x = first + i * step;
      c.Outlined(Circle(x, 8, 3.2), kInk, kSkin, 1.0);
      c.Outlined(Box(x - 4.5, 12, x + 4.5, 20, 3.5), kInk, i == count / 2 ? kIconBlue : kJacket, 1.0);
    }
  };
}
void IconMoney(Canvas& c) {
  c.Outlined(Circle(11, 11, 8.5), Rgba{150, 116, 30}, kBrass, 1.5);
  c.Paint(Circle(11, 11, 5.5), Rgba{236, 204, 110});
  c.Paint(Stroke({{13.5, 7.5}, {9.5, 7.5}, {8.5, 11}, {9.5, 14.5}, {13.5, 14.5}}, 0.9), Rgba{120, 90, 20});
  c.Paint(Stroke({{7, 10}, {12, 10}}, 0.7), Rgba{120, 90, 20});
  c.Paint(Stroke({{7, 12}, {12, 12}}, 0.7), Rgba{120, 90, 20});
}
void IconTarget(Canvas& c) {
  c.Paint(Circle(11, 11, 9), kBad);
  c.Paint(Circle(11, 11, 6.5), kWhite);
  c.Paint(Circle(11, 11, 4), kBad);
  c.Paint(Circle(11, 11, 1.7), kWhite);
}
void IconWarning(Canvas& c) {
  c.Outlined(Polygon({{11, 2.5}, {20, 19}, {2, 19}}), kInk, kWarn, 1.2);
  c.Paint(Stroke({{11, 8}, {11, 13}}, 1.2), kInk);
  c.Paint(Circle(11, 16, 1.2), kInk);
}

std::vector<GuiSprite> DatasheetSprites() {
  const Borders frame{8, 8, 8, 8}, frameContent{6, 6, 6, 6};
  const Borders area{3, 3, 3, 3}, none{};
  // Boxes and messages keep their left end for the icon: the text starts after it.
  const Borders box{5, 5, 5, 5}, boxContent{3, 24, 3, 5};
  const Borders bar{4, 4, 4, 4}, barContent{1, 2, 1, 2};
  const Borders button{6, 6, 6, 6}, buttonContent{4, 4, 4, 4};
  return {
      {"gfx_datasheet_border", 32, 32, true, frame, frameContent, SheetFrame},
      {"gfx_datasheet_content_1_top", 12, 12, true, area, none, ContentArea(kHeader)},
      {"gfx_datasheet_content_1", 12, 12, true, area, none, ContentArea(kContent)},
      {"gfx_datasheet_content_2", 12, 12, true, area, none, ContentArea(kPaperSheet)},
      {"gfx_datasheet_content_1_bottom", 12, 12, true, area, none, ContentArea(kContent)},
      {"gfx_datasheet_box_neutral", 40, 22, true, box, boxContent, LabelBox(kBoxLine, Rgba{246, 247, 250})},
      {"gfx_datasheet_box_good", 40, 22, true, box, boxContent, LabelBox(kGood, Rgba{228, 244, 222})},
      {"gfx_datasheet_box_bad", 40, 22, true, box, boxContent, LabelBox(kBad, Rgba{248, 226, 222})},
      {"gfx_datasheet_msg_warning", 40, 22, true, box, boxContent, LabelBox(kWarn, Rgba{255, 240, 208})},
      {"gfx_datasheet_msg_good", 40, 22, true, box, boxContent, LabelBox(kGood, Rgba{228, 244, 222})},
      {"gfx_datasheet_msg_bad", 40, 22, true, box, boxContent, LabelBox(kBad, Rgba{248, 226, 222})},
      {"gfx_datasheet_bar_unfilled", 24, 12, true, bar, barContent, Bar(false)},
      {"gfx_datasheet_bar_filled", 24, 12, true, bar, barContent, Bar(true)},
      {"gfx_gui_button.datasheet", 24, 24, true, button, buttonContent, SheetButton(false, false)},
      {"gfx_gui_button.datasheet.hover", 24, 24, true, button, buttonContent, SheetButton(false, true)},
      {"gfx_gui_button.datasheet.positive", 24, 24, true, button, buttonContent, SheetButton(true, false)},
      {"gfx_gui_button.datasheet.positive.hover", 24, 24, true, button, buttonContent,
       SheetButton(true, true)},
      {"gfx_datasheet_icon_runningTime", 22, 22, false, none, none, IconClock},
      {"gfx_datasheet_icon_spotsAired", 22, 22, false, none, none, IconTv},
      {"gfx_datasheet_icon_spotsPlanned", 22, 22, false, none, none, IconPlan},
      {"gfx_datasheet_icon_minAudience", 22, 22, false, none, none, IconPeople(1)},
      {"gfx_datasheet_icon_maxAudience", 22, 22, false, none, none, IconPeople(3)},
      {"gfx_datasheet_icon_money", 22, 22, false, none, none, IconMoney},
      {"gfx_datasheet_icon_targetGroupLimited", 22, 22, false, none, none, IconTarget},
      {"gfx_datasheet_icon_warning", 22, 22, false, none, none, IconWarning},
  };
}

std::string NinePatchXml(const std::vector<Placed>& placed) {
  std::string sprites;
  for (const Placed& p : placed) {
    sprites += SpriteXml(p.sprite->name, p.x, p.y, p.w, p.h, p.sprite->ninePatch ? " ninepatch=\"1\"" : "");
  }
  return sprites;
}

}  // namespace

std::vector<String> GameFolders() { return {u"res/maps", u"res/maps/germany"}; }

std::vector<Output> GameOutputs() {
  const WorldSheet agency = LayOut(AdAgencySprites(), 1024);
  const std::vector<GuiSprite> kit = DatasheetSprites();
  int kitHeight = 0;
  const std::vector<Placed> kitPlaced = Layout(kit, kitHeight);
  CountryMap map = DrawCountryMap();
  const std::string xml = PackXml(
      "The game's sprites: the ad agency room (res/gfx/adagency.png), the data sheets' kit\n"
      "     (res/gfx/datasheet.png) and the country map's sections. Written by tools/imagegen together\n"
      "     with the sheets: change the generator and run it again rather than editing this file.",
      {{"gfx_adagency_pack", "res/gfx/adagency.png", SpritesXml(agency)},
       {"gfx_datasheet_pack", "res/gfx/datasheet.png", NinePatchXml(kitPlaced)},
       {"map_sections_pack", map.sectionSheetUrl, map.sectionSprites}});
  std::vector<Output> outputs = {{u"res/gfx/adagency.png", DrawWorldSheet(agency), {}},
                                 {u"res/gfx/datasheet.png", DrawSheet(kitPlaced, kitHeight), {}},
                                 {u"config/game_gfx.xml", nullptr, xml}};
  for (Output& output : map.outputs) outputs.push_back(std::move(output));
  return outputs;
}

}  // namespace imagegen
