/*
 * Draws the building's two sheets and writes the resource entries that tell where each sprite lies
 * in them. The front is painted directly from the floor constants, while the second sheet is built
 * from a list of pieces, each with its size, frame count and drawing function. Place lays this
 * list out in rows, and both the painting and the XML call it for themselves. The coordinates
 * agree because list and layout hold no chance or outside state, so the two public functions can
 * be called in either order. Whatever is added here has to stay as repeatable.
 */
#include "buildingsheets.h"

#include <functional>

#include "pen.h"

namespace {

using namespace imagegen;

// The building's geometry: 14 floors of 73 pixels, floor 0's walking line at 1016.
constexpr int kFrontW = 548, kFrontH = 1040, kInnerX = 40, kInnerX2 = 508, kFloorH = 73, kFloors = 14;
// Floors count upwards while y grows downwards: floor 0 gives 1016, floor 13 gives 1016 - 949 =
// 67.
constexpr int FloorY2(int floor) { return 1016 - kFloorH * floor; }
constexpr int kShaftX = 252, kShaftW = 44;

constexpr Rgb kFacade{178, 160, 140}, kFacadeDark{132, 116, 100}, kSlab{92, 84, 78}, kWall{226, 214, 192},
    kWallLow{204, 190, 166}, kShaft{46, 44, 50}, kGlass{120, 160, 200}, kGreen{58, 132, 60},
    kPot{150, 86, 50};

// Later boxes cover earlier ones, so the order matters: the facade first, then wall, skirting,
// slab and shaft for each floor.
PixmapPtr FrontSheet() {
  auto sheet = TPixmap::Create(kFrontW, kFrontH, PF_RGBA8888);
  Pen pen(*sheet, 0, 0, kFrontW, kFrontH);
  // The outer walls with windows, then each floor's inner wall, skirting and slab.
  pen.Box(0, 0, kFrontW, kFrontH, kFacade);
  for (int floor = 0; floor < kFloors; ++floor) {
    const int line = FloorY2(floor);
    // The 6 skips the slab of the floor above, which fills the rows from line - 73 to line - 67.
    // On floor 13 this gives 67 - 73 + 6 = 0, so the top floor starts exactly at the sheet's upper
    // edge.
    const int top = line - kFloorH + 6;
    // One window in each outer wall, 8 pixels from the sheet's edge on both sides: 8 to 30 on the
    // left, 518 to 540 on the right.
    for (const int x : {8, kInnerX2 + 10}) pen.Box(x, top + 10, 22, 34, kGlass);
    pen.Box(kInnerX, top, kInnerX2 - kInnerX, kFloorH - 6, kWall);
    pen.Box(kInnerX, line - 8, kInnerX2 - kInnerX, 8, kWallLow);
    pen.Box(0, line, kFrontW, 6, kSlab);
    // Comes after wall and skirting to cut through both. It ends at the floor line, so the slabs
    // stay visible between the floors' shaft parts.
    pen.Box(kShaftX, top, kShaftW, kFloorH - 6, kShaft);
  }
  pen.Box(0, FloorY2(0) + 6, kFrontW, kFrontH - FloorY2(0) - 6, kFacadeDark);
  return sheet;
}

// One sprite of building.png: its size, frames and how a frame is drawn.
struct Piece {
  const char* name;
  // The size of a single frame; in the sheet the piece takes w * frames pixels of width.
  int w, h, frames;
  // Gets a pen for the frame's own cell, with (0, 0) at the cell's corner, and the frame's number
  // from 0.
  std::function<void(Pen&, int)> draw;
  int offsetLeft = 0, offsetTop = 0;  // negative: drawn that far right and down
};

void Plant(Pen& pen, int w, int h, int leaves) {
  pen.Box(w / 2 - 4, h - 8, 8, 8, kPot);
  // Leaves climb by 5 pixels, swing 3 pixels to either side and get lighter. With h 50 and 7
  // leaves the last one sits at y 50 - 12 - 30 = 8 with shade 1.1, so more leaves need a taller
  // piece.
  for (int i = 0; i < leaves; ++i)
    pen.Disc(w / 2 + (i % 2 ? 3 : -3), h - 12 - i * 5, 4.5, Shade(kGreen, 0.8 + 0.05 * i));
}

void Skyline(Pen& pen, int w, int h, int seed, const Rgb& c) {
  int x = 0, i = seed;
  while (x < w) {
    // The seed only picks where this fixed series starts, so the same seed draws the same houses.
    // For seed 1 and h 260 the first house gets 18 + 7 = 25 pixels of width, 2 of them the gap to
    // the next, and a height of 86 + 37 = 123.
    const int bw = 18 + (i * 7) % 23, bh = h / 3 + (i * 37) % (2 * h / 3);
    pen.Box(x, h - bh, bw - 2, bh, c);
    for (int wy = h - bh + 6; wy < h - 6; wy += 10)
      for (int wx = x + 3; wx < x + bw - 6; wx += 7) pen.Box(wx, wy, 3, 4, Shade(c, 1.5));
    x += bw;
    ++i;
  }
}

void Ufo(Pen& pen, int frame, bool beam) {
  if (beam) {
    // The beam widens downwards and from frame to frame. In frame 0 the spread is 4, so its rows
    // grow from 2 pixels at y 16 to 9 at y 59.
    const int spread = 4 + frame * 2;
    for (int y = 16; y < 60; ++y)
      pen.Box(20 - spread * (y - 16) / 44, y, 2 * spread * (y - 16) / 44 + 2, 1, Rgb{200, 240, 160});
  }
  pen.Disc(20, 8, 7, Rgb{150, 200, 220});
  pen.Box(2, 10, 36, 5, Rgb{160, 160, 172});
  // The lights move 3 pixels a frame and wrap after 30: frame 0 has them at 5, 14, 23 and 32; in
  // frame 1 the last one jumps back to 5.
  for (int i = 0; i < 4; ++i) pen.Box(5 + ((i * 9 + frame * 3) % 30), 12, 2, 2, Rgb{255, 210, 60});
}

std::vector<Piece> Pieces() {
  using P = Pen&;
  std::vector<Piece> pieces = {
      {"gfx_building_roof", 548, 60, 1,
       [](P p, int) {
         p.Box(20, 30, 508, 30, kFacadeDark);
         p.Box(360, 0, 60, 30, kSlab);
         p.Box(120, 12, 12, 18, kSlab);
       }},
      {"gfx_building_Eingang", 170, 110, 1,
       [](P p, int) {
         p.Box(0, 0, 170, 110, kFacadeDark);
         p.Box(110, 30, 50, 74, Rgb{60, 50, 44});
         p.Box(0, 104, 170, 6, kSlab);
       },
       0, -930},
      {"gfx_building_EingangWand", 127, 120, 1,
       [](P p, int) {
         p.Box(0, 0, 127, 120, Rgb{150, 136, 120});
         for (int y = 6; y < 120; y += 12) p.Box(0, y, 127, 1, Rgb{120, 108, 96});
       },
       0, -920},
      {"gfx_building_Zaun", 800, 36, 1,
       [](P p, int) {
         p.Box(0, 4, 800, 3, Rgb{70, 70, 76});
         for (int x = 0; x < 800; x += 10) p.Box(x, 0, 3, 36, Rgb{70, 70, 76});
       },
       0, -1036},
      {"gfx_building_softdrinkmachine", 24, 44, 15,
       [](P p, int f) {
         p.Box(0, 0, 24, 44, Rgb{196, 40, 40});
         p.Box(3, 4, 18, 16, Rgb{240, 240, 240});
         p.Box(6, 30, 12, 6, Rgb{40, 40, 40});
         // Frame 0 leaves the slot empty. From frame 1 on the blue box stands at y 32, 33, 34, 31
         // and then repeats.
         if (f > 0) p.Box(8, 31 + (f % 4), 6, 3, Rgb{60, 130, 220});
       }},
      {"gfx_building_credits", 90, 40, 1,
       [](P p, int) {
         p.Box(0, 0, 90, 40, Rgb{70, 60, 50});
         for (int y = 6; y < 36; y += 8) p.Box(8, y, 74, 3, Rgb{230, 210, 150});
       }},
      {"gfx_building_roomboard", 110, 60, 1,
       [](P p, int) {
         p.Box(0, 0, 110, 60, Rgb{60, 50, 40});
         for (int y = 4; y < 56; y += 5) p.Box(4, y, 102, 3, Rgb{210, 200, 180});
       }},
      {"gfx_building_Fahrstuhl_Rahmen", 48, 58, 1,
       [](P p, int) {
         p.Box(0, 0, 48, 8, Rgb{84, 88, 96});
         p.Box(0, 0, 2, 58, Rgb{84, 88, 96});
         p.Box(46, 0, 2, 58, Rgb{84, 88, 96});
         p.Box(20, 2, 8, 4, Rgb{240, 200, 60});
       }},
      {"gfx_building_Wandlampe", 10, 20, 1,
       [](P p, int) {
         p.Box(4, 8, 2, 12, Rgb{90, 90, 90});
         p.Disc(5, 5, 4.5, Rgb{255, 236, 170});
       }},
      {"gfx_building_picture1", 30, 24, 1,
       [](P p, int) {
         p.Box(0, 0, 30, 24, Rgb{120, 80, 40}), p.Box(3, 3, 24, 18, Rgb{90, 150, 200});
       }},
      {"gfx_building_picture2", 22, 30, 1,
       [](P p, int) {
         p.Box(0, 0, 22, 30, Rgb{120, 80, 40}), p.Box(3, 3, 16, 24, Rgb{210, 150, 90});
       }},
      {"gfx_building_standlightSmall", 10, 40, 1,
       [](P p, int) {
         p.Box(4, 10, 2, 28, Rgb{70, 70, 70});
         p.Box(1, 38, 8, 2, Rgb{70, 70, 70});
         p.Box(0, 0, 10, 10, Rgb{250, 230, 170});
       }},
  };
  // clang-format off
  const struct { const char* name; int w, h, leaves; } plants[] = {
      {"gfx_building_Pflanze1", 16, 34, 4}, {"gfx_building_Pflanze2", 20, 44, 6},
      {"gfx_building_Pflanze3", 18, 30, 3}, {"gfx_building_Pflanze3a", 18, 36, 5},
      {"gfx_building_Pflanze3b", 18, 40, 5}, {"gfx_building_Pflanze4", 22, 50, 7},
      {"gfx_building_Pflanze5", 16, 28, 3}, {"gfx_building_Pflanze6", 24, 46, 6}};
  // Left and right part of a layer share height and colour but not the seed, which gives them
  // different roof lines.
  const struct { const char* name; int w, h, seed; Rgb colour; } layers[] = {
      {"gfx_building_BG_Ebene3L", 170, 260, 1, {150, 160, 180}}, {"gfx_building_BG_Ebene3R", 126, 260, 5, {150, 160, 180}},
      {"gfx_building_BG_Ebene2L", 160, 220, 2, {110, 118, 136}}, {"gfx_building_BG_Ebene2R", 124, 220, 7, {110, 118, 136}},
      {"gfx_building_BG_Ebene1L", 150, 150, 3, {70, 74, 86}},    {"gfx_building_BG_Ebene1R", 126, 150, 9, {70, 74, 86}}};
  // clang-format on
  for (const auto& plant : plants) {
    // The values are copied for the lambda because the table ends with this function, while the
    // pieces are drawn after it has returned. A captured reference would dangle.
    const int w = plant.w, h = plant.h, leaves = plant.leaves;
    pieces.push_back({plant.name, w, h, 1, [w, h, leaves](P p, int) { Plant(p, w, h, leaves); }});
  }
  for (const auto& layer : layers) {
    const int w = layer.w, h = layer.h, seed = layer.seed;
    const Rgb c = layer.colour;
    pieces.push_back({layer.name, w, h, 1, [w, h, seed, c](P p, int) { Skyline(p, w, h, seed, c); }});
  }
  pieces.push_back({"gfx_building_BG_ufo", 40, 20, 9, [](P p, int f) { Ufo(p, f, false); }});
  // The same drawing with the beam; the cell is 60 high instead of 20 to hold it.
  pieces.push_back({"gfx_building_BG_ufo2", 40, 60, 9, [](P p, int f) { Ufo(p, f, true); }});
  for (const char* tree : {"gfx_building_christmastree1", "gfx_building_christmastree2"}) {
    // The name's last character decides the height: 60 for the tree ending in 1, 46 for the other.
    const int h = tree[std::char_traits<char>::length(tree) - 1] == '1' ? 60 : 46;
    pieces.push_back({tree, 30, h, 1, [h](P p, int) {
                        p.Box(12, h - 8, 6, 8, kPot);
                        for (int i = 0; i < 4; ++i)
                          p.Box(12 - 3 * i, h - 8 - (i + 1) * (h - 10) / 4, 6 + 6 * i, (h - 10) / 4, kGreen);
                        for (int i = 0; i < 5; ++i)
                          p.Dot(6 + (i * 5) % 18, h - 14 - i * 8, Rgb{250, 210, 60});
                      }});
  }
  return pieces;
}

// Shelves of pieces, each frame a cell, 2 pixels apart.
struct Placed {
  Piece piece;
  int x, y;
};
constexpr int kSheetW = 1024, kGap = 2;

// Fills rows in list order without sorting. The roof goes to (0, 0), the entrance to (550, 0), the
// entrance wall to (722, 0); the fence, 800 wide, no longer fits and starts a row at y 120 + 2 =
// 122. A piece's frames are not split over rows, so together they must fit into 1024 pixels.
std::vector<Placed> Place(int& height) {
  std::vector<Placed> placed;
  int x = 0, y = 0, row = 0;
  for (Piece& piece : Pieces()) {
    const int w = piece.w * piece.frames;
    // y has to take the old row height before row is cleared for the new one.
    if (x + w > kSheetW) x = 0, y += row + kGap, row = 0;
    placed.push_back({std::move(piece), x, y});
    x += w + kGap;
    row = std::max(row, placed.back().piece.h);
  }
  height = y + row;
  return placed;
}

PixmapPtr PiecesSheet() {
  int height = 0;
  const auto placed = Place(height);
  // The height is known only after Place has run. No gap is added below the last row.
  auto sheet = TPixmap::Create(kSheetW, height, PF_RGBA8888);
  for (const Placed& p : placed) {
    for (int f = 0; f < p.piece.frames; ++f) {
      // A piece's frames touch each other; the gap lies only between pieces. This matches the
      // sprite entries, whose width is w * frames.
      Pen pen(*sheet, p.x + f * p.piece.w, p.y, p.piece.w, p.piece.h);
      p.piece.draw(pen, f);
    }
  }
  return sheet;
}

}  // namespace

std::vector<FigureSheet> BuildingSheets() {
  return {{u"res/gfx/building_front.png", FrontSheet()}, {u"res/gfx/building.png", PiecesSheet()}};
}

std::string BuildingSheetsXml() {
  std::string xml =
      "\t<spritepack name=\"gfx_building_front_pack\" url=\"res/gfx/building_front.png\">\n\t\t<children>\n";
  xml += Sprite("gfx_building", 0, 0, kFrontW, kFrontH, 1);
  xml += "\t\t</children>\n\t</spritepack>\n";
  xml += "\t<spritepack name=\"gfx_building_pieces_pack\" url=\"res/gfx/building.png\">\n\t\t<children>\n";
  int height = 0;
  for (const Placed& p : Place(height)) {
    std::string line = Sprite(p.piece.name, p.x, p.y, p.piece.w * p.piece.frames, p.piece.h, p.piece.frames);
    if (p.piece.offsetLeft || p.piece.offsetTop) {
      // Puts the offsets before the closing mark of the finished entry. Sprite's text must
      // therefore contain " />"; without it insert would throw.
      line.insert(line.rfind(" />"), " offsetLeft=\"" + std::to_string(p.piece.offsetLeft) +
                                         "\" offsetTop=\"" + std::to_string(p.piece.offsetTop) + "\"");
    }
    xml += line;
  }
  xml += "\t\t</children>\n\t</spritepack>\n";
  // These entities refer to the two trees by sprite name, so a tree renamed in Pieces has to be
  // renamed here too.
  for (const char* tree : {"christmastree1", "christmastree2"}) {
    xml += std::string("\t<spriteEntity name=\"entity_building_") + tree + "\" sprite=\"gfx_building_" +
           tree + "\" />\n";
  }
  return xml;
}
