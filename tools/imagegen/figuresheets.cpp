/*
 * Draws the elevator and figure sheets pixel by pixel and writes the resource elements that cut
 * them into sprites. The layout constants and the two row tables feed both the drawing and the
 * XML, so a changed size or a new table row reaches both sides. Each frame gets its own Pen over
 * its cell of the sheet, and the drawing functions work in coordinates local to that cell.
 * Postman, Janitor and the delivery rows reuse Figure for the body and then paint their extras
 * over it, so that order matters.
 */
#include "figuresheets.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "pen.h"

namespace {

using namespace imagegen;

// The elevator ------------------------------------------------------------------------------------

constexpr int kShaftWidth = 44, kDoorHeight = 50, kDoorFrames = 8, kInnerHeight = 54;
constexpr Rgb kFrame{84, 88, 96}, kPanel{168, 174, 184}, kPanelEdge{128, 134, 146};

// Frame 0 closed to 7 open: the two panels slide apart from the middle; between them the sheet
// stays clear, so the cabin drawn behind shows through (or the dark shaft where there is none).
void DoorFrame(Pen& pen, int frame) {
  pen.Box(0, 0, kShaftWidth, 3, kFrame);
  pen.Box(0, 0, 3, kDoorHeight, kFrame);
  pen.Box(kShaftWidth - 3, 0, 3, kDoorHeight, kFrame);
  // Integer division gives the widths 19, 17, 15, 12, 10, 7, 5 and 2. The inside between the side
  // posts is 38 wide, so two panels of 19 close it exactly, and the last frame leaves an opening
  // of 34.
  const int panel = 19 - (frame * 17) / (kDoorFrames - 1);  // each panel's width, 19 to 2
  pen.Box(3, 3, panel, kDoorHeight - 3, kPanel);
  pen.Box(kShaftWidth - 3 - panel, 3, panel, kDoorHeight - 3, kPanel);
  // The edge lines lie on the panels' innermost columns and so must follow the panels. In the
  // closed frame they are columns 21 and 22, which form the seam in the middle.
  pen.Box(3 + panel - 1, 3, 1, kDoorHeight - 3, kPanelEdge);
  pen.Box(kShaftWidth - 3 - panel, 3, 1, kDoorHeight - 3, kPanelEdge);
}

// The cabin's inside: back wall, a handrail and the floor.
void Cabin(Pen& pen) {
  pen.Box(0, 0, kShaftWidth, kInnerHeight, Rgb{112, 96, 78});
  pen.Box(2, 2, kShaftWidth - 4, kInnerHeight - 6, Rgb{196, 178, 146});
  pen.Box(2, 30, kShaftWidth - 4, 2, Rgb{150, 150, 156});
  pen.Box(0, kInnerHeight - 4, kShaftWidth, 4, Rgb{70, 62, 54});
}

PixmapPtr ElevatorSheet() {
  // The 2 rows between the doors and the cabin keep the two sprites apart; FigureSheetsXml uses
  // the same offset for the cabin.
  auto sheet = TPixmap::Create(kShaftWidth * kDoorFrames, kDoorHeight + 2 + kInnerHeight, PF_RGBA8888);
  for (int f = 0; f < kDoorFrames; ++f) {
    Pen pen(*sheet, f * kShaftWidth, 0, kShaftWidth, kDoorHeight);
    DoorFrame(pen, f);
  }
  Pen cabin(*sheet, 0, kDoorHeight + 2, kShaftWidth, kInnerHeight);
  Cabin(cabin);
  return sheet;
}

// The figures -------------------------------------------------------------------------------------

constexpr int kFigureW = 18, kFigureH = 40, kFigureFrames = 11;
constexpr int kBalloonW = 20, kBalloonH = 16, kBalloonFrames = 6;
constexpr Rgb kSkin{236, 196, 160}, kHair{72, 52, 40}, kTrousers{52, 56, 72}, kShoe{30, 30, 30};

struct FigureRow {
  const char* name;
  Rgb jacket;
};

// clang-format off
const FigureRow kFigureRows[] = {
    {"Player1", {204, 52, 44}}, {"Player2", {48, 98, 204}}, {"Player3", {52, 150, 64}},
    {"Player4", {226, 170, 30}}, {"figure_grey1", {120, 120, 120}}, {"figure_grey2", {184, 184, 184}}};
// clang-format on

// One frame: 0-3 walking right, 4-7 walking left, 8-9 front (9 blinking), 10 from behind.
void Figure(Pen& pen, int frame, const Rgb& jacket) {
  const bool walking = frame < 8, left = frame >= 4 && frame < 8, back = frame == 10;
  const int phase = frame % 4;
  // Only walking frames stride, though frames 8 and 10 also have phases 0 and 2. Halving truncates
  // towards zero, so 3 and -3 shift the legs by 1 and -1: phase 0 puts them at x = 7 and 8, nearly
  // together, phase 2 at 5 and 10, apart, and the other phases at 6 and 9, side by side.
  const int stride = walking ? (phase == 0 ? 3 : phase == 2 ? -3 : 0) : 0;
  // Legs and shoes.
  pen.Box(6 + stride / 2, 27, 3, 11, kTrousers);
  pen.Box(9 - stride / 2, 27, 3, 11, Shade(kTrousers, 0.8));
  // A shoe is one pixel longer than the leg is wide, and the shift puts that pixel on the side the
  // figure faces.
  pen.Box(5 + stride / 2 + (left ? 0 : 1), 38, 4, 2, kShoe);
  pen.Box(8 - stride / 2 + (left ? 0 : 1), 38, 4, 2, kShoe);
  // Body and arms.
  pen.Box(4, 14, 10, 14, jacket);
  pen.Box(3, 15, 2, 10, Shade(jacket, 0.8));
  pen.Box(13, 15, 2, 10, Shade(jacket, 0.8));
  // Head.
  pen.Disc(9, 8, 5.5, back ? kHair : kSkin);
  pen.Box(4, 2, 10, 3, kHair);
  // From behind there is no face, and in profile only one eye, on the side the figure walks
  // towards. The mouth below is thus left to the front frames.
  if (back || walking) {
    if (walking) pen.Box(left ? 5 : 11, 7, 2, 2, Rgb{40, 40, 48});
    return;
  }
  // Frame 9 skips the eyes but still gets the mouth, which makes the blink.
  if (frame == 8) {
    pen.Dot(7, 8, Rgb{40, 40, 48});
    pen.Dot(11, 8, Rgb{40, 40, 48});
  }
  pen.Box(8, 11, 3, 1, Rgb{170, 90, 80});
}

// Kinds 0-2 point right (the tail at the lower left), 3-5 point left; each kind has its sign.
void Balloon(Pen& pen, int frame) {
  const int kind = frame % 3;
  const bool right = frame < 3;
  const Rgb line{60, 60, 70}, fill{255, 255, 255};
  pen.Box(1, 0, kBalloonW - 2, 12, line);
  pen.Box(2, 1, kBalloonW - 4, 10, fill);
  // The tail steps one pixel sideways per row through rows 12 to 15, below the 12 rows of the
  // balloon. Its x runs from 3 to 6 or, mirrored, from 16 down to 13.
  for (int i = 0; i < 4; ++i) pen.Box(right ? 3 + i : kBalloonW - 4 - i, 12 + i, 1, 1, line);
  const Rgb sign = kind == 0 ? Rgb{60, 120, 200} : kind == 1 ? Rgb{210, 80, 40} : Rgb{60, 160, 80};
  if (kind == 1) {
    pen.Box(9, 3, 2, 4, sign);
    pen.Box(9, 8, 2, 1, sign);
  } else {
    pen.Box(5, 5, 2, 2, sign);
    // Kinds 0 and 2 share three dots and differ in colour and in the middle dot, which sits one
    // pixel higher for kind 2.
    pen.Box(9, kind == 0 ? 5 : 4, 2, 2, sign);
    pen.Box(13, 5, 2, 2, sign);
  }
}

// The postman (with a full and with an empty bag) and the janitor: 11 frames as the players'
// figures; the janitor adds four sweeping frames (11-12 facing right, 13-14 facing left).
constexpr int kJanitorFrames = 15;
constexpr Rgb kPostJacket{230, 196, 40}, kBag{120, 78, 40}, kOverall{70, 110, 150}, kBroom{150, 110, 60};

void Postman(Pen& pen, int frame, bool full) {
  Figure(pen, frame, kPostJacket);
  const bool left = frame >= 4 && frame < 8;
  // The bag hangs at the back of the walking figure: at the right side when he walks left,
  // otherwise at the left, which also covers the front and back frames.
  const int x = left ? 11 : 1;
  pen.Box(x, full ? 17 : 21, 6, full ? 9 : 4, kBag);
  if (full) pen.Box(x + 1, 17, 4, 1, Rgb{250, 250, 250});
}

void Janitor(Pen& pen, int frame) {
  if (frame < kFigureFrames) {
    Figure(pen, frame, kOverall);
    return;
  }
  // Sweeping: standing, the broom swung to and fro in front of him.
  const bool right = frame < 13;
  // Odd frames swing the broom out, so each direction has one frame of each kind: 11 and 13 out,
  // 12 and 14 in.
  const int swing = (frame % 2 == 0) ? 0 : 3;
  // Both sweeping frames of a direction borrow the same body frame, so only the broom moves
  // between them.
  Figure(pen, right ? 0 : 4, kOverall);
  const int dir = right ? 1 : -1;
  const int base = right ? 14 : 3;
  // The handle slants by one pixel every four rows and moves out by one with the swing. It reaches
  // x = 17 facing right and x = 0 facing left, the outermost columns of the 18 wide frame.
  for (int i = 0; i < 12; ++i) pen.Dot(base + dir * (i / 4 + swing / 2), 26 + i, kBroom);
  pen.Box(right ? 13 + swing : 0 + (3 - swing), 37, 5, 3, Shade(kBroom, 0.7));
}

// The janitor's row is the widest, 15 * 18 = 270, and sets the width for the whole sheet; the
// shorter rows leave their right end undrawn.
constexpr int kFiguresSheetW = kFigureW * kJanitorFrames;
// The rows follow each other without gaps: six figure rows end at 240, the two postman rows at
// 320, the janitor at 360 and the balloons at 376, where the delivery figures start. A new entry
// in kFigureRows moves everything below it by 40.
constexpr int kPostmanY = static_cast<int>(std::size(kFigureRows)) * kFigureH;
constexpr int kJanitorY = kPostmanY + 2 * kFigureH;
constexpr int kBalloonY = kJanitorY + kFigureH;

// The delivery figures, below the balloons: what each carries in front of him.
enum class Carried { kNothing, kLetter, kBox };

// The marshal's three rows share one jacket and differ only in what they carry, so each load is a
// sprite of its own.
struct DeliveryRow {
  const char* name;
  Rgb jacket;
  Carried carried;
};

// clang-format off
const DeliveryRow kDeliveryRows[] = {
    {"figure_terrorist1", {40, 40, 44}, Carried::kNothing},   {"figure_terrorist2", {96, 72, 52}, Carried::kNothing},
    {"figure_marshal", {30, 60, 110}, Carried::kNothing},     {"figure_marshal.letter", {30, 60, 110}, Carried::kLetter},
    {"figure_marshal.box", {30, 60, 110}, Carried::kBox}};
// clang-format on

constexpr int kDeliveryY = kBalloonY + kBalloonH;
constexpr int kDeliveryH = static_cast<int>(std::size(kDeliveryRows)) * kFigureH;

// A letter or a box held at the height of the hands, not in the frame from behind.
void Carry(Pen& pen, int frame, Carried carried) {
  if (carried == Carried::kNothing || frame == 10) return;
  if (carried == Carried::kLetter) {
    pen.Box(10, 20, 6, 4, Rgb{250, 250, 244});
    pen.Box(10, 20, 6, 1, Rgb{180, 180, 170});
  } else {
    // The box is 12 wide and covers the 10 wide jacket, which is why Carry has to run after
    // Figure.
    pen.Box(3, 18, 12, 9, Rgb{176, 132, 80});
    pen.Box(3, 21, 12, 1, Rgb{130, 96, 56});
  }
}

void DrawDeliveryFigures(TPixmap& sheet) {
  int y = kDeliveryY;
  for (const DeliveryRow& row : kDeliveryRows) {
    for (int f = 0; f < kFigureFrames; ++f) {
      Pen pen(sheet, f * kFigureW, y, kFigureW, kFigureH);
      Figure(pen, f, row.jacket);
      Carry(pen, f, row.carried);
    }
    y += kFigureH;
  }
}

PixmapPtr FiguresSheet() {
  auto sheet = TPixmap::Create(kFiguresSheetW, kDeliveryY + kDeliveryH, PF_RGBA8888);
  int y = 0;
  for (const FigureRow& row : kFigureRows) {
    for (int f = 0; f < kFigureFrames; ++f) {
      Pen pen(*sheet, f * kFigureW, y, kFigureW, kFigureH);
      Figure(pen, f, row.jacket);
    }
    // After the last row y equals kPostmanY, since both count the entries of kFigureRows.
    y += kFigureH;
  }
  for (int f = 0; f < kFigureFrames; ++f) {
    Pen full(*sheet, f * kFigureW, kPostmanY, kFigureW, kFigureH);
    Postman(full, f, true);
    Pen empty(*sheet, f * kFigureW, kPostmanY + kFigureH, kFigureW, kFigureH);
    Postman(empty, f, false);
  }
  for (int f = 0; f < kJanitorFrames; ++f) {
    Pen pen(*sheet, f * kFigureW, kJanitorY, kFigureW, kFigureH);
    Janitor(pen, f);
  }
  for (int f = 0; f < kBalloonFrames; ++f) {
    Pen pen(*sheet, f * kBalloonW, kBalloonY, kBalloonW, kBalloonH);
    Balloon(pen, f);
  }
  DrawDeliveryFigures(*sheet);
  return sheet;
}

}  // namespace

std::vector<FigureSheet> FigureSheets() {
  // These paths must match the url attributes in FigureSheetsXml, which are written out separately
  // there.
  return {{u"res/gfx/building_elevator.png", ElevatorSheet()}, {u"res/gfx/figures.png", FiguresSheet()}};
}

std::string FigureSheetsXml() {
  std::string xml =
      "\t<spritepack name=\"gfx_building_elevator_pack\" url=\"res/gfx/building_elevator.png\">\n"
      "\t\t<children>\n";
  // The area spans all frames side by side, so its width divided by the frame count has to give
  // one frame: 352 / 8 = 44.
  xml += Sprite("gfx_building_Fahrstuhl_oeffnend", 0, 0, kShaftWidth * kDoorFrames, kDoorHeight, kDoorFrames);
  xml += Sprite("gfx_building_Fahrstuhl_Innen", 0, kDoorHeight + 2, kShaftWidth, kInnerHeight, 1);
  xml += "\t\t</children>\n\t</spritepack>\n";
  xml += "\t<spritepack name=\"gfx_figuresPack\" url=\"res/gfx/figures.png\">\n\t\t<children>\n";
  // Repeats the walk through kFigureRows that FiguresSheet draws with, so table order alone ties a
  // name to its picture.
  int y = 0;
  for (const FigureRow& row : kFigureRows) {
    xml += Sprite(row.name, 0, y, kFigureW * kFigureFrames, kFigureH, kFigureFrames);
    y += kFigureH;
  }
  xml += Sprite("BotePost", 0, kPostmanY, kFigureW * kFigureFrames, kFigureH, kFigureFrames);
  xml += Sprite("BoteLeer", 0, kPostmanY + kFigureH, kFigureW * kFigureFrames, kFigureH, kFigureFrames);
  xml += Sprite("Janitor", 0, kJanitorY, kFigureW * kJanitorFrames, kFigureH, kJanitorFrames);
  xml +=
      Sprite("gfx_building_textballons", 0, kBalloonY, kBalloonW * kBalloonFrames, kBalloonH, kBalloonFrames);
  // Gives the same rows as the running y in DrawDeliveryFigures: entry 2, the plain marshal, lies
  // at 376 + 2 * 40 = 456.
  for (int i = 0; i < static_cast<int>(std::size(kDeliveryRows)); ++i)
    xml += Sprite(kDeliveryRows[i].name, 0, kDeliveryY + i * kFigureH, kFigureW * kFigureFrames, kFigureH,
                  kFigureFrames);
  xml += "\t\t</children>\n\t</spritepack>\n";
  // The names listed here have to be entries of kFigureRows; renaming a grey figure there means
  // changing this text too.
  xml +=
      "\t<data name=\"figuresConfig\">\n\t\t<playerFigures value=\"figure_grey1,figure_grey2\" "
      "/>\n\t</data>\n";
  return xml;
}
