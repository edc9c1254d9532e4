/*
 * Computes an invented country from formulas and small tables and returns its pictures together
 * with the XML that describes them. DrawCountryMap first gives each pixel a state number or -1 for
 * outside, and the density picture, the surface and the state sprites are all made from that one
 * grid, so their outlines agree. The states' bounding boxes, gathered in the same pass, set the
 * sprite sizes and the positions written to the XML. Nothing depends on chance, so a new run
 * repeats the same shapes and brightness.
 */
#include "imagegen/countrymap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace imagegen {

namespace {

constexpr int kMapWidth = 480, kMapHeight = 560;
constexpr double kPi = 3.14159265358979323846;
const std::string kFolder = "res/maps/germany/";

// The country's outline: a wavy oval around the centre; negative inside, in map pixels.
double Border(double x, double y) {
  // The oval is measured in stretched coordinates in which it is nearly a circle; sx and sy make
  // it narrower across than down.
  constexpr double cx = 240, cy = 285, sx = 0.86, sy = 0.96;
  const double qx = (x - cx) / sx, qy = (y - cy) / sy;
  const double a = std::atan2(qy, qx);
  // Whole multiples of the angle let the outline close without a jump where atan2 turns from pi to
  // -pi. The waves add up to at most 36, so the radius stays between 202 and 274. Scaled back, the
  // land reaches no further than 236 pixels sideways and 264 up or down from the centre, which
  // keeps it off the picture's edges.
  const double radius = 238 + 16 * std::sin(3 * a + 0.4) + 10 * std::sin(5 * a + 1.9) +
                        6 * std::sin(8 * a + 0.7) + 4 * std::sin(13 * a + 2.5);
  // The factor brings the stretched distance roughly back to map pixels. The sign is exact, the
  // distance only close, which matters for anything painted by distance.
  return (std::hypot(qx, qy) - radius) * std::min(sx, sy);
}

struct City {
  double x, y;
  double radius;  // where the town's density fades into the country's
  int core;       // the brightness at its centre
};

// The towns; the capital under (310, 260), where the tool puts every antenna, with a dense old town
// in its middle.
constexpr City kCities[] = {{310, 260, 15, 70}, {310, 260, 3, 40},  {150, 150, 9, 90},  {342, 142, 8, 95},
                            {118, 382, 10, 85}, {250, 468, 8, 100}, {392, 402, 9, 92},  {196, 300, 6, 120},
                            {420, 222, 6, 110}, {88, 252, 5, 130},  {300, 364, 6, 115}, {214, 214, 5, 125}};

// The countryside's brightness, varied a little from pixel to pixel (200 gives 182 people).
int CountrysideBrightness(int x, int y) {
  // A hash of the coordinates stands in for a random generator, so a pixel gets the same value on
  // each run. Unsigned arithmetic is needed because the products wrap around.
  uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  // The remainder runs from 0 to 12, which gives 194 to 206 with 200 in the middle.
  return 194 + static_cast<int>(h % 13);
}

int Brightness(int x, int y) {
  int brightness = CountrysideBrightness(x, y);
  for (const City& city : kCities) {
    const double d = std::hypot(x + 0.5 - city.x, y + 0.5 - city.y) / city.radius;
    if (d >= 1) continue;
    // A smooth step from 0 at the centre to 1 at the rim, flat at both ends, so no ring shows. For
    // core 90, ground 200 and half the radius, d is 0.5, t is 0.25 * 2 = 0.5 and the brightness 90
    // + 110 * 0.5 = 145.
    const double t = d * d * (3 - 2 * d);
    // Towns may only darken. Where the ground is already darker than a town's core, the blend
    // would lighten it, and min keeps the darker value.
    brightness =
        std::min(brightness, static_cast<int>(std::lround(city.core + (brightness - city.core) * t)));
  }
  return brightness;
}

struct State {
  const char* name;
  double x, y;  // its capital: a pixel belongs to the state of the nearest capital
  Rgba color;
};

// A state's place in this table is its number in the pixel grid, the boxes and the sprite cells.
constexpr State kStates[] = {{"Nordmark", 150, 118, {236, 210, 140}}, {"Seewald", 350, 130, {168, 214, 190}},
                             {"Velmland", 322, 270, {240, 180, 160}}, {"Westfurt", 104, 300, {190, 200, 236}},
                             {"Mittenau", 212, 318, {222, 226, 160}}, {"Ostgrund", 412, 360, {214, 180, 220}},
                             {"Suedtal", 236, 476, {176, 216, 150}}};
constexpr int kStateCount = static_cast<int>(std::size(kStates));

// The state of a pixel of the country, or -1 outside it.
int StateOf(int x, int y) {
  // Has to come before the search, which finds a nearest capital for points in the sea as well.
  if (Border(x + 0.5, y + 0.5) >= 0) return -1;
  int best = 0;
  double nearest = std::numeric_limits<double>::max();
  for (int i = 0; i < kStateCount; ++i) {
    const double d = std::hypot(x + 0.5 - kStates[i].x, y + 0.5 - kStates[i].y);
    // The strict comparison gives a pixel at equal distance to the state that stands first in the
    // table.
    if (d < nearest) nearest = d, best = i;
  }
  return best;
}

uint32_t Argb(const Rgba& c, double alpha = 1.0) {
  // Clamping comes before the conversion because a value outside 0 to 255 would spill into the
  // neighbouring colour's bits. Grey 200 with full alpha becomes 0xFFC8C8C8.
  const auto byte = [](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 255.0))); };
  return (byte(alpha * 255) << 24) | (byte(c.r) << 16) | (byte(c.g) << 8) | byte(c.b);
}

Rgba Mix(const Rgba& a, const Rgba& b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// The density picture: grey levels of the brightness inside the border, transparent outside.
PixmapPtr Density(const std::vector<int>& states) {
  auto pixmap = TPixmap::Create(kMapWidth, kMapHeight, PF_RGBA8888);
  for (int y = 0; y < kMapHeight; ++y) {
    for (int x = 0; x < kMapWidth; ++x) {
      // The grid is stored row by row, so pixel (x, y) is at y * kMapWidth + x, here and in the
      // other loops.
      if (states[y * kMapWidth + x] < 0) {
        pixmap->WritePixel(x, y, 0);
        continue;
      }
      const double v = Brightness(x, y);
      pixmap->WritePixel(x, y, Argb({v, v, v}));
    }
  }
  return pixmap;
}

// The surface: sea around the land, the states' borders, two rivers and the towns.
PixmapPtr Surface(const std::vector<int>& states) {
  const Rgba sea{150, 192, 222}, land{204, 218, 170}, coast{106, 128, 92}, river{110, 160, 206};
  Canvas c(kMapWidth, kMapHeight);
  c.Paint(RoundBox(0, 0, kMapWidth, kMapHeight, 0), sea);
  const Shape country = [](double x, double y) { return Border(x, y); };
  // The coast goes under the land: the next call covers the country itself, so only what lies
  // beyond its outline remains as a rim.
  c.Paint(Inset(country, -1.5), coast);
  c.Paint(country, land);
  c.Paint(Stroke({{228, 140}, {240, 200}, {262, 250}, {250, 320}, {270, 400}, {262, 520}}, 1.6), river);
  c.Paint(Stroke({{120, 380}, {160, 350}, {196, 300}, {210, 240}}, 1.2), river);
  for (const City& city : kCities) {
    // Leaves out the old town, whose radius is 3, as it shares its centre with the capital. The
    // capital still gets an ordinary mark of radius 1.5 + 3 = 4.5, which the larger one after the
    // loop covers.
    if (city.radius < 5) continue;
    const double r = 1.5 + city.radius / 5;
    c.Outlined(Circle(city.x, city.y, r), Rgba{90, 40, 36}, Rgba{196, 76, 60}, 1.0);
  }
  c.Outlined(Circle(310, 260, 6.5), Rgba{90, 40, 36}, Rgba{250, 236, 200}, 1.5);
  c.Paint(Circle(310, 260, 2.5), Rgba{196, 76, 60});
  auto pixmap = TPixmap::Create(kMapWidth, kMapHeight, PF_RGBA8888);
  // The canvas is copied first because the state borders are written straight into the pixmap;
  // they therefore also run over rivers and towns.
  c.CopyTo(*pixmap, 0, 0);
  // A state border is where a neighbouring pixel belongs to another state.
  for (int y = 1; y + 1 < kMapHeight; ++y) {
    for (int x = 1; x + 1 < kMapWidth; ++x) {
      const int s = states[y * kMapWidth + x];
      if (s < 0) continue;
      // Looking only right and down marks one side of each border, so it stays one pixel thick. A
      // neighbour of -1 is ignored, which keeps the coast from being drawn as a state border. The
      // loops stop one pixel short so that both neighbours exist.
      const int right = states[y * kMapWidth + x + 1], below = states[(y + 1) * kMapWidth + x];
      if ((right >= 0 && right != s) || (below >= 0 && below != s))
        pixmap->WritePixel(x, y, Argb(Mix(land, coast, 0.7)));
    }
  }
  return pixmap;
}

struct Section {
  // The box starts inside out so that the first pixel sets all four sides. A state without a pixel
  // would keep these values and get a negative size, so each one must own some land.
  int x0 = kMapWidth, y0 = kMapHeight, x1 = 0, y1 = 0;  // the bounding box, x1 and y1 exclusive
};

// Used for the map's XML and for the sprite entries, so the two name the same sprites.
std::string SpriteName(int state) { return std::string("map_section_") + kStates[state].name; }

std::string MapXml(const std::vector<Section>& sections) {
  std::string states;
  for (int i = 0; i < kStateCount; ++i) {
    // x and y are the box's upper left corner on the map, not the sprite's place in its sheet.
    // Names are put in unescaped and must be free of XML's special characters.
    states += "\t\t\t<state name=\"" + std::string(kStates[i].name) + "\" sprite=\"" + SpriteName(i) +
              "\" x=\"" + std::to_string(sections[i].x0) + "\" y=\"" + std::to_string(sections[i].y0) +
              "\" />\n";
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!-- Norvallia, the country of the game: its population density, surface, names and sports\n"
         "     leagues, and its federal states (their sprites are in config/game_gfx.xml). Written by\n"
         "     tools/imagegen together with the pictures: change the generator and run it again rather\n"
         "     than editing this file. -->\n"
         "<resources>\n"
         "\t<stationmapdata>\n"
         "\t\t<densitymap type=\"pixmap\" url=\"" +
         kFolder + "density.png\" />\n\t\t<surface type=\"pixmap\" url=\"" + kFolder +
         "surface.png\" />\n"
         "\t\t<config name=\"Norvallia\" nameShort=\"NV\" />\n"
         "\t\t<citynames part1=\"alt, neu, ober, unter, gross, klein, hohen, nieder\"\n"
         "\t\t\tpart2=\"velm, brunn, eich, lind, kessel, mark, wald, hafen, stein, born, au, feld\"\n"
         "\t\t\tpart3=\"am see, an der velm, im tal, am berg, ob der au\" />\n"
         "\t\t<sports>\n"
         "\t\t\t<soccer leagueCount=\"2\">\n"
         "\t\t\t\t<league1 name=\"Norvallia-Liga\" nameShort=\"NVL\">\n"
         "\t\t\t\t\t<team1 name=\"Velm|stadt\" prefix=\"Sportverein|SV|s\" />\n"
         "\t\t\t\t\t<team2 name=\"Eich|born\" prefix=\"Kickers|K|p\" />\n"
         "\t\t\t\t\t<team3 name=\"Lind|hafen\" city=\"Lindhafen am See\" nameInitials=\"LH\" />\n"
         "\t\t\t\t\t<team4 name=\"Kessel|brunn\" prefix=\"Dynamo|D|s\" />\n"
         "\t\t\t\t</league1>\n"
         "\t\t\t\t<league2 name=\"Regionalliga\" nameShort=\"RL\">\n"
         "\t\t\t\t\t<team1 name=\"Ober|mark\" />\n"
         "\t\t\t\t\t<team2 name=\"Stein|feld\" prefix=\"Ballsportfreunde|BSV|p\" />\n"
         "\t\t\t\t</league2>\n"
         "\t\t\t</soccer>\n"
         "\t\t\t<icehockey leagueCount=\"1\">\n"
         "\t\t\t\t<league1 name=\"Eisliga Norvallia\" nameShort=\"EN\">\n"
         "\t\t\t\t\t<team1 name=\"Velm|stadt\" suffix=\"Falken|F|p\" />\n"
         "\t\t\t\t\t<team2 name=\"Hohen|wald\" suffix=\"Bären|B|p\" />\n"
         "\t\t\t\t\t<team3 name=\"Nieder|au\" prefix=\"Eissportclub|ESC|s\" />\n"
         "\t\t\t\t</league1>\n"
         "\t\t\t</icehockey>\n"
         "\t\t</sports>\n"
         "\t\t<states>\n" +
         states +
         "\t\t</states>\n"
         "\t</stationmapdata>\n"
         "</resources>\n";
}

}  // namespace

CountryMap DrawCountryMap() {
  std::vector<int> states(static_cast<std::size_t>(kMapWidth) * kMapHeight);
  std::vector<Section> sections(kStateCount);
  for (int y = 0; y < kMapHeight; ++y) {
    for (int x = 0; x < kMapWidth; ++x) {
      const int s = StateOf(x, y);
      states[y * kMapWidth + x] = s;
      if (s < 0) continue;
      Section& box = sections[s];
      box.x0 = std::min(box.x0, x), box.y0 = std::min(box.y0, y);
      // The + 1 makes the far sides exclusive: a lone pixel at (10, 20) gives the box 10, 20, 11,
      // 21 and the size 1 x 1.
      box.x1 = std::max(box.x1, x + 1), box.y1 = std::max(box.y1, y + 1);
    }
  }
  // The sections' sheet: each state's pixels in its colour, opaque where the state is.
  std::vector<std::pair<int, int>> sizes;
  for (const Section& s : sections) sizes.emplace_back(s.x1 - s.x0, s.y1 - s.y0);
  int sheetHeight = 0;
  // The cells are used by the same index as the sizes, and the call fills in sheetHeight, so it
  // has to come before the sheet is created.
  const std::vector<Cell> cells = PackRows(sizes, 1024, sheetHeight);
  auto sheet = TPixmap::Create(1024, sheetHeight, PF_RGBA8888);
  CountryMap map;
  map.sectionSheetUrl = kFolder + "sections.png";
  for (int i = 0; i < kStateCount; ++i) {
    const Section& s = sections[i];
    for (int y = s.y0; y < s.y1; ++y) {
      for (int x = s.x0; x < s.x1; ++x) {
        // Bounding boxes of neighbouring states overlap, so the test keeps another state's pixels
        // out of this sprite. A pixel 5 to the right of the box's edge lands 5 to the right of its
        // cell's edge.
        if (states[y * kMapWidth + x] == i)
          sheet->WritePixel(cells[i].x + x - s.x0, cells[i].y + y - s.y0, Argb(kStates[i].color));
      }
    }
    map.sectionSprites +=
        SpriteXml(SpriteName(i), cells[i].x, cells[i].y, sizes[i].first, sizes[i].second, "");
  }
  // A picture entry carries a pixmap and no text, the XML entry a null pixmap and its text. The
  // file names have to match the addresses written in MapXml and sectionSheetUrl.
  map.outputs = {{FromUtf8(kFolder + "density.png"), Density(states), {}},
                 {FromUtf8(kFolder + "surface.png"), Surface(states), {}},
                 {FromUtf8(kFolder + "sections.png"), sheet, {}},
                 {FromUtf8(kFolder + "germany.xml"), nullptr, MapXml(sections)}};
  return map;
}

}  // namespace imagegen
