/*
 * Draws the in-game interface's sprites in code and returns two outputs: a sheet image and the XML
 * that says where each sprite lies on it. InterfaceSprites only gathers names, sizes and drawing
 * closures; nothing is painted there. InterfaceOutputs lays that list out once and gives the same
 * layout to the painting and to the XML, so the coordinates agree. Genre pictures get a second XML
 * entry under their number, for the same pixels. The drawing helpers use their own canvas's pixels
 * with y growing downwards, and later paint covers earlier paint, so the order of the calls
 * matters.
 */
#include "imagegen/interfacesheets.h"

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace imagegen {
namespace {

// clang-format off
constexpr Rgba kPanel{44, 50, 60}, kPanelLight{62, 70, 84}, kPanelEdge{24, 28, 34};
constexpr Rgba kWood{112, 78, 52}, kWoodDark{78, 52, 34}, kScreen{14, 16, 20};
constexpr Rgba kBox{30, 34, 42}, kBoxEdge{86, 96, 112};
constexpr Rgba kWall{176, 160, 132}, kWallDark{150, 134, 108}, kFloor{120, 92, 64};
constexpr Rgba kButton{70, 78, 92}, kSymbol{226, 230, 236};
constexpr Rgba kSofa{132, 56, 48}, kSofaDark{96, 38, 34};
// The fourth value is the opacity: kGlass is a faint white veil that lets the picture show
// through.
constexpr Rgba kSkin{236, 196, 160}, kGlass{255, 255, 255, 0.10};
// The players' colours (the figure sheet's), channel 0 grey.
constexpr std::array<Rgba, 5> kChannelColor = {{{150, 150, 150}, {204, 52, 44}, {48, 98, 204}, {52, 150, 64}, {226, 170, 30}}};
// clang-format on

constexpr int kPicW = 110, kPicH = 85;

// The name ends up in the sprite's name; the number picks the emblem and forms the second XML
// name. Both must be unique in kGenres, or two sprites or entries would share a name.
struct Genre {
  int number;
  const char* name;
  Rgba sky, ground;
};
// clang-format off
const Genre kGenres[] = {
    {1, "adventure", {96, 150, 200}, {80, 130, 60}},   {2, "action", {210, 110, 60}, {70, 60, 56}},
    {3, "animation", {120, 200, 230}, {240, 200, 60}}, {4, "crime", {40, 44, 70}, {90, 90, 100}},
    {5, "comedy", {250, 210, 90}, {230, 120, 60}},     {6, "documentary", {150, 180, 140}, {110, 100, 70}},
    {7, "drama", {110, 80, 120}, {60, 50, 70}},        {8, "erotic", {200, 80, 110}, {120, 40, 60}},
    {9, "family", {140, 200, 240}, {120, 190, 90}},    {10, "fantasy", {120, 90, 190}, {70, 150, 120}},
    {11, "history", {190, 160, 110}, {130, 100, 70}},  {12, "horror", {30, 20, 30}, {90, 20, 24}},
    {13, "monumental", {220, 180, 120}, {170, 130, 80}}, {14, "mystery", {60, 70, 110}, {40, 50, 60}},
    {15, "romance", {240, 160, 180}, {200, 100, 130}}, {16, "scifi", {20, 30, 60}, {60, 160, 200}},
    {17, "thriller", {70, 80, 90}, {30, 34, 40}},      {18, "western", {240, 170, 90}, {190, 120, 60}},
    {100, "show", {90, 60, 150}, {200, 170, 60}},      {200, "event", {60, 140, 90}, {220, 220, 220}},
    {300, "feature", {120, 140, 160}, {90, 100, 110}},
};
// clang-format on

Shape Box(double x, double y, double w, double h, double radius = 0) {
  // RoundBox takes two corners, the callers here think in corner and size: Box(10, 20, 60, 50)
  // spans x 10 to 70 and y 20 to 70.
  return RoundBox(x, y, x + w, y + h, radius);
}

// A picture of a sky over the ground, with an emblem.
void Scene(Canvas& c, const Rgba& sky, const Rgba& ground, const Shape& emblem, const Rgba& emblemColor) {
  c.Paint(Box(0, 0, c.Width(), c.Height()), sky);
  // The height given is the whole canvas's, so the box runs past the lower edge and leaves no gap
  // there. On an 85 pixel picture the ground starts at 52.7.
  c.Paint(Box(0, c.Height() * 0.62, c.Width(), c.Height()), ground);
  c.Paint(emblem, emblemColor);
}

// The emblem of a genre: a figure chosen by its number.
Shape GenreEmblem(int number) {
  // Slightly above the middle, at (55, 38.25), so that the emblem straddles the horizon Scene
  // draws at 62 percent.
  const double cx = kPicW / 2.0, cy = kPicH * 0.45;
  // Only the remainder counts, so genres share figures: 17 gives 1, the triangle, 18 gives 2, the
  // box, and 100, 200 and 300 all give 0, the circle. The colours tell such genres apart.
  switch (number % 4) {
    case 0:
      return Circle(cx, cy, 17);
    case 1:
      return Polygon({{cx - 22, cy + 18}, {cx, cy - 20}, {cx + 22, cy + 18}});
    case 2:
      return Box(cx - 18, cy - 16, 36, 32, 5);
    default:
      return Polygon({{cx, cy - 20}, {cx + 20, cy}, {cx, cy + 20}, {cx - 20, cy}});
  }
}

// A test picture: seven colour bars.
void EmptyPicture(Canvas& c) {
  constexpr std::array<Rgba, 7> bars = {{{200, 200, 200},
                                         {200, 200, 60},
                                         {60, 200, 200},
                                         {60, 200, 60},
                                         {200, 60, 200},
                                         {200, 60, 60},
                                         {60, 60, 200}}};
  const double w = c.Width() / 7.0;
  // Bars are 110 / 7 = 15.71 pixels wide, so their edges fall inside pixels. Each is painted one
  // pixel wider and the next one covers the excess, which keeps seams from showing.
  for (int i = 0; i < 7; ++i) c.Paint(Box(i * w, 0, w + 1, c.Height() * 0.75), bars[i]);
  c.Paint(Box(0, c.Height() * 0.75, c.Width(), c.Height()), {30, 30, 34});
}

// A banner across the lower part of a picture: the trailer's or the infomercial's sign.
void Banner(Canvas& c, const Rgba& color) {
  // The strip is slightly transparent and ends 6 pixels above the lower edge. Nothing else is
  // painted, so the sprite can lie over any programme picture.
  c.Paint(Box(0, c.Height() - 22, c.Width(), 16), {color.r, color.g, color.b, 0.85});
  for (int i = 0; i < 5; ++i) c.Paint(Box(8 + i * 20, c.Height() - 18, 12, 8, 2), {255, 255, 255, 0.9});
}

// The television's glass: dark rounded corners, a frame and a soft reflection; clear inside.
void TvOverlay(Canvas& c) {
  // The sprite is 220 by 170, the size of the dark screen box in Bottom; change both together.
  const Shape screen = Box(0, 0, c.Width(), c.Height(), 14);
  // Only what lies outside the rounded screen is painted, in the cabinet's edge colour, so square
  // picture corners underneath disappear.
  c.Paint(Without(Box(0, 0, c.Width(), c.Height()), screen), kWoodDark);
  // The screen minus itself shrunk by 3 leaves a ring, so the middle stays clear.
  c.Paint(Without(screen, Inset(screen, 3)), {0, 0, 0, 0.6});
  c.Paint(Polygon({{14, 8}, {120, 8}, {40, 90}, {10, 90}}), kGlass);
}

// Grey static, one random value per pixel. The seed is fixed and pixels are visited row by row, so
// another run gives the same picture.
void Noise(Canvas& c) {
  Scatter scatter(4711);
  for (int y = 0; y < c.Height(); ++y) {
    for (int x = 0; x < c.Width(); ++x) {
      const double grey = scatter.Next(70, 200);
      c.SetClip(x, y, x + 1, y + 1);  // one pixel: the paint visits only it
      c.Paint(Box(x, y, 1, 1), {grey, grey, grey});
    }
  }
  // Without this the clip would stay on the last pixel and swallow whatever is painted later.
  c.ResetClip();
}

// Digits as seven segments (a b c d e f g), for the channel numbers.
void Digit(Canvas& c, int digit, double x, double y, double size, const Rgba& color) {
  // Bit s of an entry switches on segments[s]. For 1 the entry is 0x06, bits 1 and 2, which are
  // the two strokes on the right. The digit indexes the table directly and must lie in 0 to 9.
  constexpr std::array<int, 10> kSegments = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  // Strokes grow with the digit but stay at least 1.5 pixels thick: size 17 gives a width of 10.2
  // and strokes of 2.38.
  const double w = size * 0.6, h = size, t = std::max(1.5, size * 0.14);
  const std::array<std::array<double, 4>, 7> segments = {{{0, 0, w, t},
                                                          {w - t, 0, t, h / 2},
                                                          {w - t, h / 2, t, h / 2},
                                                          {0, h - t, w, t},
                                                          {0, h / 2, t, h / 2},
                                                          {0, 0, t, h / 2},
                                                          {0, h / 2 - t / 2, w, t}}};
  for (int s = 0; s < 7; ++s) {
    if (kSegments[digit] & (1 << s)) {
      const auto& r = segments[s];
      c.Paint(Box(x + r[0], y + r[1], r[2], r[3]), color);
    }
  }
}

// A channel button: a key with its number (0: the power sign), lit in the channel's colour.
void ChannelButton(Canvas& c, int channel, bool on) {
  // The channel indexes kChannelColor, so it must lie in 0 to 4.
  const Rgba face = on ? kChannelColor[channel] : kButton;
  c.Outlined(Box(1, 1, c.Width() - 2, c.Height() - 2, 4), kPanelEdge, face, 1.5);
  c.Paint(Box(3, 3, c.Width() - 6, 5, 2), {255, 255, 255, on ? 0.35 : 0.12});
  const Rgba symbol = on ? Rgba{255, 255, 255} : kSymbol;
  if (channel == 0) {
    c.Paint(Without(Circle(16.5, 22, 8), Circle(16.5, 22, 5.5)), symbol);
    // Cuts a gap 3 pixels wide into the ring with the face's colour; the 2 pixel bar painted next
    // then stands free in it. The order of these three paints makes the sign.
    c.Paint(Box(15, 11, 3, 10), face);
    c.Paint(Box(15.5, 12, 2, 9), symbol);
  } else {
    Digit(c, channel, 11, 13, 17, symbol);
  }
}

// A member of the family standing on the sofa's seat: height, shirt colour and head.
void Member(Canvas& c, double height, const Rgba& shirt, const Rgba& hair, bool slumped) {
  // The feet are at the canvas's lower edge and the height is measured up from there. In the 50
  // pixel wide sprites the head takes 20 pixels, so the height must exceed 20 to leave a body: 70
  // puts the top at 75 and the shirt from 95 down.
  const double w = c.Width(), bottom = c.Height(), top = bottom - height;
  const double headR = w * 0.2, lean = slumped ? 6 : 0;
  c.Paint(Box(w * 0.2, top + headR * 2, w * 0.6, height - headR * 2, 8), shirt);
  c.Paint(Circle(w / 2 + lean, top + headR + 2, headR), kSkin);
  // The hair is the part of a circle above the given line. It is one pixel larger than the head
  // and painted after it, so no skin shows round the rim.
  c.Paint(Intersection(Circle(w / 2 + lean, top + headR + 2, headR + 1), Above(top + headR)), hair);
}

// The sofa's back behind the family, with the living room's wall and floor.
void AudienceBackground(Canvas& c) {
  c.Paint(Box(0, 0, c.Width(), c.Height()), kWallDark);
  c.Paint(Box(10, 20, 60, 50, 2), {220, 210, 180});
  c.Paint(Box(14, 24, 52, 42, 1), {120, 150, 170});
  // Painted last: the framed picture on the wall reaches down to y 70 and the sofa's back,
  // starting at 60, hides its foot.
  c.Paint(Box(10, 60, c.Width() - 20, c.Height() - 60, 10), kSofaDark);
}

// The sofa's front and its two arms, which rise 16 pixels higher. The space above the front is
// left unpainted so that the family stays visible behind it.
void AudienceOverlay(Canvas& c) {
  c.Paint(Box(0, c.Height() - 34, c.Width(), 34, 8), kSofa);
  c.Paint(Box(0, c.Height() - 50, 22, 50, 8), kSofa);
  c.Paint(Box(c.Width() - 22, c.Height() - 50, 22, 50, 8), kSofa);
  c.Paint(Box(6, c.Height() - 30, c.Width() - 12, 4, 2), {255, 255, 255, 0.12});
}

// A box of the panel's figures.
void FigureBox(Canvas& c, double x, double y, double w, double h) {
  c.Outlined(Box(x, y, w, h, 4), kBoxEdge, kBox);
}

// The whole panel below the building view.
void Bottom(Canvas& c) {
  const double w = c.Width(), h = c.Height();
  c.Paint(Box(0, 0, w, h), kPanel);
  c.Paint(Box(0, 0, w, 3), kPanelEdge);
  c.Paint(Box(0, 3, w, 2), kPanelLight);
  // The living room behind the family, right of the figures.
  c.Paint(Box(500, 5, 300, h - 5), kWall);
  // The floor covers the lowest 31 pixels of the wall just painted.
  c.Paint(Box(500, h - 31, 300, 31), kFloor);
  c.Paint(Box(497, 5, 3, h - 5), kPanelEdge);
  // The television's cabinet and its dark screen.
  c.Outlined(Box(30, 10, 250, 200, 10), kWoodDark, kWood, 2);
  c.Paint(Box(45, 20, 220, 170, 12), kScreen);
  // Painted after the screen, because it covers the screen's lowest 18 pixels.
  c.Paint(Box(70, 172, 170, 40, 4), kPanelEdge);
  // The figures: money, audience, Rizuz, image and time; the buttons' row.
  FigureBox(c, 309, 27, 178, 32);
  FigureBox(c, 309, 62, 178, 32);
  FigureBox(c, 309, 97, 178, 25);
  FigureBox(c, 309, 125, 178, 25);
  FigureBox(c, 309, 153, 178, 32);
  for (const double y : {104.0, 132.0}) c.Paint(Box(364, y, 116, 12, 2), {0, 0, 0, 0.4});
  // Left edge and width of each key; 2 is taken off the width when drawing, giving 43, 41, 27, 28
  // and 28 by 22. The button sprites in InterfaceSprites have these same sizes, so a change here
  // needs one there.
  const double buttons[][2] = {{309, 45}, {357, 43}, {400, 29}, {429, 30}, {457, 30}};
  for (const auto& b : buttons) c.Outlined(Box(b[0], 192, b[1] - 2, 22, 3), kPanelEdge, kButton);
}

// Button symbols over the buttons' row, drawn again as highlights.
void SettingsButton(Canvas& c) {
  // A ring with eight teeth, one every 45 degrees. The teeth reach from 5.5 to 9.5 pixels out, so
  // they leave the hole of radius 3 open and end at y 21, inside the 22 pixel height.
  c.Paint(Without(Circle(c.Width() / 2.0, 11.5, 7), Circle(c.Width() / 2.0, 11.5, 3)), kSymbol);
  for (int i = 0; i < 8; ++i) {
    const double a = i * 3.14159265358979 / 4;
    c.Paint(Circle(c.Width() / 2.0 + std::cos(a) * 7.5, 11.5 + std::sin(a) * 7.5, 2), kSymbol);
  }
}

// A question mark: an open stroke for the hook and a circle for the dot.
void HelpButton(Canvas& c) {
  c.Paint(Stroke({{c.Width() / 2.0 - 4, 8},
                  {c.Width() / 2.0, 5},
                  {c.Width() / 2.0 + 4, 8},
                  {c.Width() / 2.0, 12},
                  {c.Width() / 2.0, 14}},
                 1.4),
          kSymbol);
  c.Paint(Circle(c.Width() / 2.0, 18, 1.6), kSymbol);
}

// One to three play triangles.
void SpeedButton(Canvas& c, int count) {
  // The row is centred as a whole: three triangles take 21 of 28 pixels, so they start at x 3.5
  // and end at 24.5.
  const double size = 7, total = count * size, x0 = (c.Width() - total) / 2.0;
  for (int i = 0; i < count; ++i) {
    const double x = x0 + i * size;
    c.Paint(Polygon({{x, 6}, {x + size, 11.5}, {x, 17}}), {120, 220, 140});
  }
}

void ChatBackground(Canvas& c) {
  // The box is 10 pixels larger than the canvas, more than its corner radius of 8, so the right
  // and lower roundings fall outside and only the upper left corner looks round.
  c.Paint(Box(0, 0, c.Width() + 10, c.Height() + 10, 8), {20, 24, 30, 0.82});
  c.Paint(Box(0, 0, c.Width() + 10, 2, 1), kBoxEdge);
}

// Both directions keep the same margins, 3 pixels at the sides and 4 above and below, so the arrow
// does not jump when the sprites are swapped.
void ChatArrow(Canvas& c, bool up, const Rgba& color) {
  const double w = c.Width(), h = c.Height();
  c.Paint(
      up ? Polygon({{3, h - 4}, {w / 2, 4}, {w - 3, h - 4}}) : Polygon({{3, 4}, {w - 3, 4}, {w / 2, h - 4}}),
      color);
}

void ChatKey(Canvas& c, bool locked, const Rgba& color) {
  c.Paint(Box(4, 9, 12, 9, 2), color);
  const Shape shackle = Without(Box(6, 2, 8, 12, 4), Box(8, 4, 4, 9, 2));
  // Opened, the shackle moves 3 right and 2 up. Its top is then at y 0, so a greater lift would be
  // cut off, and its left leg still ends inside the body.
  c.Paint(locked ? shackle : Moved(shackle, 3, -2), color);
}

// The edge's colour is all that differs between the normal and the active field.
void ChatInput(Canvas& c, const Rgba& edge) {
  c.Outlined(Box(0, 0, c.Width(), c.Height(), 4), edge, {36, 40, 48});
}

// Names must outlive the sheet: the sprites keep pointers to them.
const char* Keep(const std::string& name) {
  // Each string has its own allocation because the vector moves its elements when it grows, and a
  // short string may hold its text inside the object. The static vector keeps the pointers valid
  // until the program ends; each call adds an entry, even for a name already there.
  static std::vector<std::unique_ptr<std::string>> names;
  names.push_back(std::make_unique<std::string>(name));
  return names.back()->c_str();
}

// Builds the list in a fixed order. The drawing closures run after this function has returned, so
// they must hold copies of loop values, never references.
std::vector<WorldSprite> InterfaceSprites() {
  std::vector<WorldSprite> sprites;
  const auto add = [&sprites](const std::string& name, int w, int h, std::function<void(Canvas&)> draw) {
    sprites.push_back({Keep(name), w, h, 0, std::move(draw)});
  };
  // The backdrop; Bottom places its parts at fixed coordinates for exactly this size.
  add("gfx_interface_bottom", 800, 215, Bottom);
  add("gfx_interface_tv_programme_none", kPicW, kPicH, EmptyPicture);
  add("gfx_interface_tv_programme_ads", kPicW, kPicH, [](Canvas& c) {
    Scene(c, {250, 220, 120}, {230, 150, 60}, Circle(kPicW / 2.0, kPicH * 0.42, 20), {220, 60, 50});
  });
  add("gfx_interface_tv_programme_ads_none", kPicW, kPicH, [](Canvas& c) {
    c.Paint(Box(0, 0, c.Width(), c.Height()), {60, 20, 22});
    c.Paint(Stroke({{35, 25}, {75, 60}}, 4), {220, 80, 70});
    c.Paint(Stroke({{75, 25}, {35, 60}}, 4), {220, 80, 70});
  });
  add("gfx_interface_tv_programme_news", kPicW, kPicH, [](Canvas& c) {
    c.Paint(Box(0, 0, c.Width(), c.Height()), {30, 60, 120});
    c.Paint(Without(Circle(32, 36, 18), Circle(32, 36, 15)), {200, 220, 250});
    c.Paint(Box(14, 34, 36, 3), {200, 220, 250});
    c.Paint(Box(60, 24, 40, 6, 2), {240, 240, 240});
    c.Paint(Box(60, 36, 32, 4, 2), {170, 190, 220});
    c.Paint(Box(0, 66, c.Width(), 12), {200, 40, 40});
  });
  for (const Genre& genre : kGenres) {
    // The name is built from genre.name and must match the one GenreNumberXml puts together, or
    // the numbered entry is missing from the XML.
    add(std::string("gfx_interface_tv_programme_genre_") + genre.name, kPicW, kPicH, [genre](Canvas& c) {
      Scene(c, genre.sky, genre.ground, GenreEmblem(genre.number), {255, 255, 255, 0.85});
    });
  }
  add("gfx_interface_tv_programme_traileroverlay", kPicW, kPicH, [](Canvas& c) { Banner(c, {40, 40, 40}); });
  add("gfx_interface_tv_programme_infomercialoverlay", kPicW, kPicH, [](Canvas& c) {
    Banner(c, {200, 60, 40});
  });
  add("gfx_interface_tv_overlay", 220, 170, TvOverlay);
  add("gfx_interface_tv_noise", 250, 190, Noise);
  // Both states have the same size, so lighting a button does not shift it. Channel 0 is the power
  // key.
  for (int channel = 0; channel <= 4; ++channel) {
    add("gfx_interface_channelbuttons_off_" + std::to_string(channel), 33, 41,
        [channel](Canvas& c) { ChannelButton(c, channel, false); });
    add("gfx_interface_channelbuttons_on_" + std::to_string(channel), 33, 41,
        [channel](Canvas& c) { ChannelButton(c, channel, true); });
  }
  add("gfx_interface_audience_bg", 270, 150, AudienceBackground);
  add("gfx_interface_audience_overlay", 270, 60, AudienceOverlay);
  add("gfx_interface_audience_girl", 50, 145, [](Canvas& c) {
    Member(c, 70, {230, 120, 170}, {200, 140, 40}, false);
  });
  add("gfx_interface_audience_grandpa", 50, 145, [](Canvas& c) {
    Member(c, 92, {110, 120, 100}, {220, 220, 220}, false);
  });
  add("gfx_interface_audience_teen", 50, 145, [](Canvas& c) {
    Member(c, 86, {60, 90, 160}, {50, 36, 30}, false);
  });
  add("gfx_interface_audience_unemployed", 50, 145, [](Canvas& c) {
    Member(c, 94, {150, 150, 150}, {90, 60, 40}, false);
  });
  // The same man as above, 10 pixels shorter and with his head moved 6 to the side.
  add("gfx_interface_audience_unemployed.bored", 50, 145, [](Canvas& c) {
    Member(c, 84, {150, 150, 150}, {90, 60, 40}, true);
  });
  add("gfx_interface_button_settings", 43, 22, SettingsButton);
  add("gfx_interface_button_help", 41, 22, HelpButton);
  add("gfx_interface_button_speed1", 27, 22, [](Canvas& c) { SpeedButton(c, 1); });
  add("gfx_interface_button_speed2", 28, 22, [](Canvas& c) { SpeedButton(c, 2); });
  add("gfx_interface_button_speed3", 28, 22, [](Canvas& c) { SpeedButton(c, 3); });
  add("gfx_interface_ingamechat_bg", 285, 222, ChatBackground);
  const std::pair<const char*, Rgba> states[] = {
      {"default", {160, 170, 186}}, {"highlight", {250, 200, 80}}, {"active", {255, 255, 255}}};
  for (const bool up : {true, false}) {
    for (const auto& [state, color] : states) {
      add(std::string("gfx_interface_ingamechat_arrow.") + (up ? "up" : "down") + "." + state, 20, 17,
          [up, color = color](Canvas& c) { ChatArrow(c, up, color); });
    }
  }
  add("gfx_interface_ingamechat_key.unlocked", 20, 20, [](Canvas& c) { ChatKey(c, false, {160, 170, 186}); });
  add("gfx_interface_ingamechat_key.locked", 20, 20, [](Canvas& c) { ChatKey(c, true, {250, 200, 80}); });
  add("gfx_interface_ingamechat_key.active", 20, 20, [](Canvas& c) { ChatKey(c, true, {255, 255, 255}); });
  add("gfx_interface_ingamechat_input", 280, 30, [](Canvas& c) { ChatInput(c, kBoxEdge); });
  add("gfx_interface_ingamechat_input.active", 280, 30, [](Canvas& c) { ChatInput(c, {200, 210, 230}); });
  return sprites;
}

// The genre pictures again under the genre's number, the trailer's name for them.
std::string GenreNumberXml(const WorldSheet& sheet) {
  std::string xml;
  for (const PlacedWorld& p : sheet.placed) {
    for (const Genre& genre : kGenres) {
      // Compares the text, not the pointers. Sprites that are no genre pictures match nothing and
      // add nothing.
      if (std::string(p.sprite->name) != std::string("gfx_interface_tv_programme_genre_") + genre.name)
        continue;
      // Repeats the placed sprite's position and size under another name: the horror picture,
      // number 12, is also found as gfx_interface_tv_programme_12. No second copy is drawn.
      xml += SpriteXml("gfx_interface_tv_programme_" + std::to_string(genre.number), p.x, p.y,
                       p.sprite->width, p.sprite->height, "");
    }
  }
  return xml;
}

}  // namespace

std::vector<Output> InterfaceOutputs() {
  // The sheet is laid out once and used for the XML and the image; a separate layout for either
  // could put them out of step.
  const WorldSheet sheet = LayOut(InterfaceSprites(), 1024);
  const std::string xml = PackXml(
      "The in-game interface panel's sprites, cut from res/gfx/interface.png. Written by\n"
      "     tools/imagegen together with the sheet: change the generator and run it again rather than\n"
      "     editing this file.",
      {{"gfx_interface_pack", "res/gfx/interface.png", SpritesXml(sheet) + GenreNumberXml(sheet)}});
  // The first entry carries an image and no text, the second text and a null image. The image's
  // path must equal the one given to PackXml above, since the XML names the file it cuts from.
  return {{u"res/gfx/interface.png", DrawWorldSheet(sheet), {}}, {u"config/interface.xml", nullptr, xml}};
}

}  // namespace imagegen
