// Draws the framework's own pictures and writes them into the data folder:
//   res/gfx/gui.png              one sheet with every GUI sprite; nine-patches carry their 1-px
//                                markers (borders on the top row and left column, content insets
//                                on the bottom row and right column)
//   res/gfx/mousecursor.png      the mouse pointer (its tip at (9, 2))
//   res/gfx/movie_undefined.png  the picture of a programme without a cover
//   config/gui.xml               the sprite pack of gui.png: each sprite's name and area
//   res/gfx/world.png            one sheet with the sky behind the building: the sky gradient, sun,
//                                sun rays, the moon's 8 phases, three seamless rain layers, lightning
//                                bolts, snowflakes and clouds
//   res/gfx/building_doors.png   one sheet with the room doors (five closed kinds and the open
//                                door), the owners' signs, the bomb's explosion and the blocked-door
//                                sign
//   config/building.xml          the sprite packs of world.png and building_doors.png, and of
//                                the elevator's and the figures' sheets (figuresheets.h), the
//                                building's front and pieces (buildingsheets.h) and the room
//                                board's sheet (roomboardsheets.h)
// and the game's pictures of gamesheets.h, targetgroupsheets.h and the interface panel's of
// interfacesheets.h.
//
// The look is flat: filled and outlined shapes given as signed distances, with one pixel of
// smoothing at the edges. Everything is computed from the tables below, so the output is the same
// on every run.
//
// Usage: imagegen DATA_FOLDER           writes the files
//        imagegen --check DATA_FOLDER   exit code 1 when a file differs from what would be written
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Qelt/platform/files.h"
#include "Qelt/platform/pixmapfile.h"
#include "buildingsheets.h"
#include "figuresheets.h"
#include "imagegen/drawing.h"
#include "imagegen/gamesheets.h"
#include "imagegen/interfacesheets.h"
#include "imagegen/targetgroupsheets.h"
#include "roomboardsheets.h"

namespace {

using namespace imagegen;

// Colours ---------------------------------------------------------------------------------------

constexpr Rgba kInk{52, 58, 68};
constexpr Rgba kFace{226, 230, 236};
constexpr Rgba kFaceHover{240, 243, 247};
constexpr Rgba kFaceActive{200, 206, 216};
constexpr Rgba kAccent{58, 112, 178};
constexpr Rgba kAccentDark{40, 84, 140};
constexpr Rgba kAccentLight{128, 170, 218};
constexpr Rgba kWhite{255, 255, 255};
constexpr Rgba kPaper{246, 247, 249};
constexpr Rgba kLine{168, 175, 186};
constexpr Rgba kLineDark{120, 128, 140};
constexpr Rgba kGroove{214, 218, 224};
constexpr Rgba kNote{255, 253, 238};
constexpr Rgba kCase{70, 74, 84};
constexpr Rgba kLabel{186, 192, 202};
constexpr Rgba kShadow{0, 0, 0, 0.16};

// The GUI sprites ---------------------------------------------------------------------------------

// A face with an outline and a soft shadow one pixel below.
void Face(Canvas& c, double radius, const Rgba& outline, const Rgba& fill, double width = 1.0) {
  const Shape box = RoundBox(0, 0, c.Width(), c.Height() - 1, radius);
  c.Paint(Moved(box, 0, 1), kShadow);
  c.Outlined(box, outline, fill, width);
}

void Box(Canvas& c, double radius, const Rgba& outline, const Rgba& fill, double width = 1.0) {
  c.Outlined(RoundBox(0, 0, c.Width(), c.Height(), radius), outline, fill, width);
}

// A window: body and a title band of the given height.
void Window(Canvas& c, const Rgba& band, double outline) {
  const Shape body = RoundBox(0, 0, c.Width(), c.Height(), 6);
  c.Outlined(body, kInk, kPaper, outline);
  c.Paint(Intersection(Inset(body, outline), Above(32)), band);
}

// A triangle of an arrow icon or tooltip arrow pointing in the direction, filling the picture.
Shape Arrow(const Canvas& c, char direction, double margin) {
  const double w = c.Width(), h = c.Height(), m = margin;
  switch (direction) {
    case 'U':
      return Polygon({{m, h - m}, {w / 2, m}, {w - m, h - m}});
    case 'D':
      return Polygon({{m, m}, {w - m, m}, {w / 2, h - m}});
    case 'L':
      return Polygon({{w - m, m}, {w - m, h - m}, {m, h / 2}});
    default:
      return Polygon({{m, m}, {w - m, h / 2}, {m, h - m}});
  }
}

void TooltipArrow(Canvas& c, char direction) { c.Outlined(Arrow(c, direction, 0.5), kInk, kNote, 1.0); }

// A box joined to a neighbour on one side ('L' or 'R'): square corners and no outline there.
Shape JoinedBox(const Canvas& c, char joinedSide, double radius) {
  const double past = radius + 2;
  return joinedSide == 'L' ? RoundBox(-past, 0, c.Width(), c.Height(), radius)
                           : RoundBox(0, 0, c.Width() + past, c.Height(), radius);
}

// An input box beside its overlay: joined on the overlay's side.
void InputBesideOverlay(Canvas& c, char overlaySide, const Rgba& outline, double width = 1.0) {
  c.Outlined(JoinedBox(c, overlaySide, 3), outline, kWhite, width);
}

// The overlay's background: joined to the box on the side away from the overlay, with the line
// that parts the two.
void OverlayBackground(Canvas& c, char overlaySide, const Rgba& outline, const Rgba& fill) {
  const char joined = overlaySide == 'L' ? 'R' : 'L';
  c.Outlined(JoinedBox(c, joined, 3), outline, fill);
  const double x = joined == 'R' ? c.Width() - 1 : 0, h = c.Height();
  c.Paint(Polygon({{x, 0}, {x + 1, 0}, {x + 1, h}, {x, h}}), outline);
}

// A flag of equal stripes (top to bottom, or left to right when vertical) with an optional cross
// of another colour, in a thin dark frame.
void Flag(Canvas& c, std::vector<Rgba> stripes, bool vertical, const Rgba* cross = nullptr) {
  const double w = c.Width(), h = c.Height(), n = static_cast<double>(stripes.size());
  for (std::size_t i = 0; i < stripes.size(); ++i) {
    const double from = static_cast<double>(i) / n, to = static_cast<double>(i + 1) / n;
    c.Paint(vertical ? RoundBox(from * w, 0, to * w, h, 0) : RoundBox(0, from * h, w, to * h, 0), stripes[i]);
  }
  if (cross) {
    const double bar = h / 5, x = w * 0.3;
    c.Paint(Union(RoundBox(x, 0, x + bar, h, 0), RoundBox(0, (h - bar) / 2, w, (h + bar) / 2, 0)), *cross);
  }
  c.Paint(Without(RoundBox(0, 0, w, h, 0), RoundBox(1, 1, w - 1, h - 1, 0)), kShadow);
}

std::vector<GuiSprite> GuiSprites() {
  const Borders button{7, 7, 7, 7}, buttonContent{4, 6, 4, 6};
  const Borders round{7, 7, 7, 7}, rounded{5, 5, 5, 5}, small{3, 3, 3, 3};
  const Borders panel{8, 8, 8, 8}, panelContent{10, 10, 10, 10};
  const Borders window{34, 8, 8, 8}, windowContent{32, 10, 10, 10};
  const Borders input{5, 5, 5, 5}, inputContent{4, 6, 4, 6};
  const Borders none{};
  return {
      {"gfx_gui_button.default", 24, 28, true, button, buttonContent,
       [](Canvas& c) { Face(c, 5, kInk, kFace); }},
      {"gfx_gui_button.default.hover", 24, 28, true, button, buttonContent,
       [](Canvas& c) { Face(c, 5, kAccent, kFaceHover); }},
      {"gfx_gui_button.default.active", 24, 28, true, button, buttonContent,
       [](Canvas& c) { Face(c, 5, kAccentDark, kFaceActive); }},
      {"gfx_gui_button.round", 20, 20, true, round, small, [](Canvas& c) { Face(c, 6, kInk, kFace); }},
      {"gfx_gui_button.round.hover", 20, 20, true, round, small,
       [](Canvas& c) { Face(c, 6, kAccent, kFaceHover); }},
      {"gfx_gui_button.round.active", 20, 20, true, round, small,
       [](Canvas& c) { Face(c, 6, kAccentDark, kFaceActive); }},
      {"gfx_gui_button.rounded", 20, 20, true, rounded, small, [](Canvas& c) { Face(c, 3, kInk, kFace); }},
      {"gfx_gui_button.rounded.hover", 20, 20, true, rounded, small,
       [](Canvas& c) { Face(c, 3, kAccent, kFaceHover); }},
      {"gfx_gui_button.rounded.active", 20, 20, true, rounded, small,
       [](Canvas& c) { Face(c, 3, kAccentDark, kFaceActive); }},
      {"gfx_gui_icon_arrowUp", 10, 10, false, none, none,
       [](Canvas& c) { c.Paint(Arrow(c, 'U', 1.5), kInk); }},
      {"gfx_gui_icon_arrowDown", 10, 10, false, none, none,
       [](Canvas& c) { c.Paint(Arrow(c, 'D', 1.5), kInk); }},
      {"gfx_gui_icon_arrowLeft", 10, 10, false, none, none,
       [](Canvas& c) { c.Paint(Arrow(c, 'L', 1.5), kInk); }},
      {"gfx_gui_icon_arrowRight", 10, 10, false, none, none,
       [](Canvas& c) { c.Paint(Arrow(c, 'R', 1.5), kInk); }},
      {"gfx_gui_icon_check", 14, 14, false, none, none,
       [](Canvas& c) {
         c.Paint(Stroke({{2.5, 7.5}, {5.5, 10.5}, {11.5, 3.5}}, 1.4), kAccentDark);
       }},
      {"gfx_gui_panel", 32, 32, true, panel, panelContent, [](Canvas& c) { Box(c, 6, kLine, kPaper); }},
      {"gfx_gui_panel.content", 24, 24, true, Borders{6, 6, 6, 6}, Borders{6, 6, 6, 6},
       [](Canvas& c) { Box(c, 4, kGroove, kWhite); }},
      {"gfx_gui_window", 48, 56, true, window, windowContent, [](Canvas& c) { Window(c, kAccent, 1.0); }},
      {"gfx_gui_modalWindow", 48, 56, true, window, windowContent,
       [](Canvas& c) { Window(c, kAccentDark, 2.0); }},
      {"gfx_gui_tooltip.bg", 20, 20, true, input, Borders{4, 6, 4, 6},
       [](Canvas& c) { Box(c, 3, kInk, kNote); }},
      {"gfx_gui_tooltip.arrow.up", 16, 9, false, none, none, [](Canvas& c) { TooltipArrow(c, 'U'); }},
      {"gfx_gui_tooltip.arrow.down", 16, 9, false, none, none, [](Canvas& c) { TooltipArrow(c, 'D'); }},
      {"gfx_gui_tooltip.arrow.left", 9, 16, false, none, none, [](Canvas& c) { TooltipArrow(c, 'L'); }},
      {"gfx_gui_tooltip.arrow.right", 9, 16, false, none, none, [](Canvas& c) { TooltipArrow(c, 'R'); }},
      {"gfx_gui_slider.handle", 20, 20, true, round, none,
       [](Canvas& c) { Face(c, 5, kAccentDark, kAccent); }},
      {"gfx_gui_slider.handle.active", 20, 20, true, round, none,
       [](Canvas& c) { Face(c, 5, kInk, kAccentDark); }},
      {"gfx_gui_slider.gauge", 16, 16, true, Borders{6, 6, 6, 6}, none,
       [](Canvas& c) { Box(c, 4, kLine, kGroove); }},
      {"gfx_gui_slider.gauge.filled", 16, 16, true, Borders{6, 6, 6, 6}, none,
       [](Canvas& c) { Box(c, 4, kAccent, kAccentLight); }},
      {"gfx_gui_input.default", 24, 24, true, input, inputContent,
       [](Canvas& c) { Box(c, 3, kLine, kWhite); }},
      {"gfx_gui_input.default.hover", 24, 24, true, input, inputContent,
       [](Canvas& c) { Box(c, 3, kLineDark, kWhite); }},
      {"gfx_gui_input.default.active", 24, 24, true, input, inputContent,
       [](Canvas& c) { Box(c, 3, kAccent, kWhite, 2.0); }},
      {"gfx_gui_input.default.background", 20, 24, true, input, small,
       [](Canvas& c) { Box(c, 3, kLine, kFace); }},
      {"gfx_gui_input.default.background.hover", 20, 24, true, input, small,
       [](Canvas& c) { Box(c, 3, kLineDark, kFaceHover); }},
      {"gfx_gui_input.default.background.active", 20, 24, true, input, small,
       [](Canvas& c) { Box(c, 3, kAccent, kFaceActive); }},
      // The box and the overlay's background of an input with an icon or text on the left or right.
      {"gfx_gui_input.default.iconLeft", 24, 24, true, input, inputContent,
       [](Canvas& c) { InputBesideOverlay(c, 'L', kLine); }},
      {"gfx_gui_input.default.iconLeft.hover", 24, 24, true, input, inputContent,
       [](Canvas& c) { InputBesideOverlay(c, 'L', kLineDark); }},
      {"gfx_gui_input.default.iconLeft.active", 24, 24, true, input, inputContent,
       [](Canvas& c) { InputBesideOverlay(c, 'L', kAccent, 2.0); }},
      {"gfx_gui_input.default.iconLeft.background", 20, 24, true, input, small,
       [](Canvas& c) { OverlayBackground(c, 'L', kLine, kFace); }},
      {"gfx_gui_input.default.iconLeft.background.hover", 20, 24, true, input, small,
       [](Canvas& c) { OverlayBackground(c, 'L', kLineDark, kFaceHover); }},
      {"gfx_gui_input.default.iconLeft.background.active", 20, 24, true, input, small,
       [](Canvas& c) { OverlayBackground(c, 'L', kAccent, kFaceActive); }},
      {"gfx_gui_input.default.iconRight", 24, 24, true, input, inputContent,
       [](Canvas& c) { InputBesideOverlay(c, 'R', kLine); }},
      {"gfx_gui_input.default.iconRight.hover", 24, 24, true, input, inputContent,
       [](Canvas& c) { InputBesideOverlay(c, 'R', kLineDark); }},
      {"gfx_gui_input.default.iconRight.active", 24, 24, true, input, inputContent,
       [](Canvas& c) { InputBesideOverlay(c, 'R', kAccent, 2.0); }},
      {"gfx_gui_input.default.iconRight.background", 20, 24, true, input, small,
       [](Canvas& c) { OverlayBackground(c, 'R', kLine, kFace); }},
      {"gfx_gui_input.default.iconRight.background.hover", 20, 24, true, input, small,
       [](Canvas& c) { OverlayBackground(c, 'R', kLineDark, kFaceHover); }},
      {"gfx_gui_input.default.iconRight.background.active", 20, 24, true, input, small,
       [](Canvas& c) { OverlayBackground(c, 'R', kAccent, kFaceActive); }},
      // Flags of languages and countries, the sprites of a sprite drop-down's entries.
      {"gfx_gui_flag_de", 24, 16, false, none, none,
       [](Canvas& c) {
         Flag(c, {{20, 20, 20}, {210, 16, 34}, {255, 204, 0}}, false);
       }},
      {"gfx_gui_flag_aut", 24, 16, false, none, none,
       [](Canvas& c) {
         Flag(c, {{200, 16, 46}, kWhite, {200, 16, 46}}, false);
       }},
      {"gfx_gui_flag_dk", 24, 16, false, none, none,
       [](Canvas& c) {
         Flag(c, {{198, 12, 48}}, false, &kWhite);
       }},
      {"gfx_gui_flag_ru", 24, 16, false, none, none,
       [](Canvas& c) {
         Flag(c, {kWhite, {0, 57, 166}, {213, 43, 30}}, false);
       }},
  };
}

std::string GuiXml(const std::vector<Placed>& placed) {
  std::string sprites;
  for (const Placed& p : placed) {
    sprites += SpriteXml(p.sprite->name, p.x, p.y, p.w, p.h, p.sprite->ninePatch ? " ninepatch=\"1\"" : "");
  }
  return PackXml(
      "The framework's GUI sprites, cut from res/gfx/gui.png. Written by tools/imagegen together\n"
      "     with the sheet: change the generator and run it again rather than editing this file.",
      {{"gfx_gui_pack", "res/gfx/gui.png", sprites}});
}

// The single pictures ------------------------------------------------------------------------------

// A pointing hand whose fingertip is at (9, 2).
PixmapPtr MouseCursor() {
  return Picture(24, 28, [](Canvas& c) {
    const Shape finger = RoundBox(7, 1.5, 12, 16, 2.5);
    const Shape palm = RoundBox(4, 11, 20, 26, 4.5);
    const Shape thumb = Stroke({{6.5, 20}, {3, 15.5}}, 2.8);
    const Shape hand = Union(Union(finger, palm), thumb);
    c.Paint(Moved(hand, 1, 1), kShadow);
    c.Outlined(hand, kInk, kWhite, 1.3);
    c.Paint(Stroke({{12.5, 12}, {12.5, 16.5}}, 0.5), kLine);
    c.Paint(Stroke({{16, 12.5}, {16, 16.5}}, 0.5), kLine);
  });
}

// A programme case without a cover: dark with film holes along both sides and a blank label.
PixmapPtr MovieUndefined() {
  return Picture(40, 54, [](Canvas& c) {
    c.Outlined(RoundBox(0, 0, 40, 54, 3), kInk, kCase);
    c.Paint(RoundBox(8, 10, 32, 44, 2), kLabel);
    for (int i = 0; i < 7; ++i) {
      const double y = 4 + i * 7;
      c.Paint(RoundBox(2.5, y, 5.5, y + 4, 1), kPaper);
      c.Paint(RoundBox(34.5, y, 37.5, y + 4, 1), kPaper);
    }
    c.Paint(Stroke({{13, 27}, {27, 27}}, 1.2), kLineDark);
  });
}

// The world's sprites -----------------------------------------------------------------------------

constexpr Rgba kSkyWhite{255, 255, 255};
constexpr Rgba kSunCore{255, 246, 206};
constexpr Rgba kSunGlow{255, 214, 120};
constexpr Rgba kMoonLight{236, 238, 224};
constexpr Rgba kMoonShade{120, 130, 160, 0.28};
constexpr Rgba kBoltCore{255, 255, 255};
constexpr Rgba kBoltGlow{170, 190, 255, 0.45};
constexpr Rgba kCloudShade{196, 202, 214};

// White fading in from the top to full at the bottom: tinted with the fog colour, the haze over
// the horizon.
void SkyGradient(Canvas& c) {
  for (int y = 0; y < c.Height(); ++y) {
    const double t = y / static_cast<double>(c.Height() - 1);
    c.Paint(RoundBox(0, y, c.Width(), y + 1, 0), Rgba{255, 255, 255, std::pow(t, 1.6)});
  }
}

void Sun(Canvas& c) {
  const double m = c.Width() / 2.0;
  for (int i = 4; i >= 1; --i)
    c.Paint(Circle(m, m, 20 + 2.5 * i), Rgba{kSunGlow.r, kSunGlow.g, kSunGlow.b, 0.12});
  c.Paint(Circle(m, m, 20), kSunGlow);
  c.Paint(Circle(m, m, 17.5), kSunCore);
}

// Twelve soft rays around the centre.
void SunRays(Canvas& c) {
  const double m = c.Width() / 2.0, pi = 3.14159265358979323846;
  for (int i = 0; i < 12; ++i) {
    const double a = i * pi / 6, spread = 0.09, inner = 24, outer = i % 2 ? m - 14 : m - 2;
    const auto at = [&](double angle, double r) {
      return std::make_pair(m + r * std::cos(angle), m + r * std::sin(angle));
    };
    c.Paint(Polygon({at(a - spread, inner), at(a, outer), at(a + spread, inner)}),
            Rgba{kSunGlow.r, kSunGlow.g, kSunGlow.b, 0.35});
  }
}

// The moon's phases in frames of 36 x 36: frame 0 new, 4 full; a shadow disc slides over it.
void Moon(Canvas& c) {
  const double r = 15, cell = 36;
  for (int k = 0; k < 8; ++k) {
    const double cx = k * cell + cell / 2, cy = cell / 2;
    const double dx = k <= 4 ? -2 * r * (k / 4.0) : 2 * r * (1 - (k - 4) / 4.0);
    const Shape disc = Circle(cx, cy, r);
    const Shape shadow = Circle(cx + dx, cy, r);
    c.Paint(disc, kMoonShade);
    if (k != 0) c.Paint(Without(disc, shadow), kMoonLight);
  }
}

// Short falling streaks; every streak is also painted one tile away on each side, so the tile
// repeats without a seam.
std::function<void(Canvas&)> RainLayer(uint32_t seed, int count, double minLength, double maxLength,
                                       double alpha) {
  return [=](Canvas& c) {
    Scatter scatter(seed);
    const double w = c.Width(), h = c.Height();
    for (int i = 0; i < count; ++i) {
      const double x = scatter.Next(0, w), y = scatter.Next(0, h),
                   length = scatter.Next(minLength, maxLength);
      const double a = alpha * scatter.Next(0.6, 1.0);
      for (int ox = -1; ox <= 1; ++ox) {
        for (int oy = -1; oy <= 1; ++oy) {
          const double px = x + ox * w, py = y + oy * h;
          c.Paint(Stroke({{px, py}, {px - 0.6, py + length}}, 0.45), Rgba{235, 240, 250, a});
        }
      }
    }
  };
}

// A zigzag bolt down from the top with one branch: a bluish glow around a white core.
std::function<void(Canvas&)> Bolt(std::vector<std::pair<double, double>> trunk,
                                  std::vector<std::pair<double, double>> branch) {
  return [=](Canvas& c) {
    c.Paint(Union(Stroke(trunk, 4.0), Stroke(branch, 3.0)), kBoltGlow);
    c.Paint(Union(Stroke(trunk, 1.3), Stroke(branch, 0.9)), kBoltCore);
  };
}

void Snowflake(Canvas& c) {
  const double m = c.Width() / 2.0;
  c.Paint(Circle(m, m, m - 0.5), Rgba{255, 255, 255, 0.35});
  c.Paint(Circle(m, m, m * 0.55), kSkyWhite);
}

// A cloud of overlapping puffs (centre x, centre y, radius as parts of the size) with a shaded
// underside.
std::function<void(Canvas&)> Cloud(std::vector<std::array<double, 3>> puffs) {
  return [=](Canvas& c) {
    const double w = c.Width(), h = c.Height();
    Shape shape = RoundBox(0.12 * w, 0.55 * h, 0.88 * w, h - 1, 0.2 * h);
    for (const auto& [px, py, pr] : puffs) shape = Union(shape, Circle(px * w, py * h, pr * h));
    c.Paint(shape, kSkyWhite);
    c.Paint(Intersection(shape, Below(0.7 * h)), Rgba{kCloudShade.r, kCloudShade.g, kCloudShade.b, 0.55});
  };
}

std::vector<WorldSprite> WorldSprites() {
  return {
      {"gfx_world_sky_gradient", 4, 300, 0, SkyGradient},
      {"gfx_world_sky_lightning_side1", 120, 300, 0,
       Bolt({{0, 4}, {26, 40}, {20, 78}, {52, 120}, {44, 170}, {78, 214}, {70, 252}, {104, 296}},
            {{44, 170}, {16, 204}, {22, 236}})},
      {"gfx_world_sky_lightning1", 70, 260, 0,
       Bolt({{34, 0}, {24, 40}, {40, 84}, {26, 128}, {44, 170}, {30, 214}, {40, 258}},
            {{40, 84}, {60, 118}, {54, 150}})},
      {"gfx_world_sky_lightning2", 70, 260, 0,
       Bolt({{36, 0}, {46, 46}, {30, 92}, {42, 140}, {24, 186}, {36, 228}, {28, 258}},
            {{30, 92}, {10, 128}, {16, 164}})},
      {"gfx_world_sky_sunrays", 160, 160, 0, SunRays},
      {"gfx_world_sky_rain1", 128, 128, 0, RainLayer(11, 70, 5, 9, 0.55)},
      {"gfx_world_sky_rain2", 128, 128, 0, RainLayer(23, 45, 8, 13, 0.7)},
      {"gfx_world_sky_rain3", 128, 128, 0, RainLayer(37, 26, 12, 18, 0.85)},
      {"gfx_world_sky_sun", 64, 64, 0, Sun},
      {"gfx_world_sky_moon", 288, 36, 8, Moon},
      {"gfx_world_sky_snowflake1", 9, 9, 0, Snowflake},
      {"gfx_world_sky_snowflake2", 6, 6, 0, Snowflake},
      {"gfx_world_sky_cloud1", 180, 70, 0,
       Cloud({{0.3, 0.55, 0.35}, {0.52, 0.42, 0.45}, {0.74, 0.58, 0.32}})},
      {"gfx_world_sky_cloud2", 140, 56, 0, Cloud({{0.32, 0.56, 0.36}, {0.6, 0.45, 0.42}})},
      {"gfx_world_sky_cloud3", 220, 80, 0,
       Cloud({{0.22, 0.6, 0.3}, {0.42, 0.42, 0.42}, {0.63, 0.38, 0.36}, {0.8, 0.6, 0.3}})},
      {"gfx_world_sky_cloud4", 110, 46, 0, Cloud({{0.38, 0.55, 0.38}, {0.64, 0.52, 0.34}})},
  };
}

// The building's sprites ---------------------------------------------------------------------------

constexpr int kDoorWidth = 19, kDoorHeight = 52, kDoorFrames = 6;
constexpr Rgba kDoorFrame{70, 62, 56};
constexpr Rgba kDoorDark{24, 22, 26};
constexpr Rgba kDoorHandle{214, 190, 120};
constexpr Rgba kGlass{176, 206, 222};
constexpr Rgba kPlank{150, 104, 62};
constexpr Rgba kPlankDark{96, 64, 38};
constexpr Rgba kBlockRed{200, 36, 36};

// The five closed kinds (door leaf, panel line) in frames 0 to 4.
const Rgba kDoorKinds[5][2] = {{{150, 98, 58}, {120, 76, 44}},       // wood
                               {{120, 138, 158}, {96, 112, 130}},    // grey metal
                               {{70, 120, 84}, {52, 94, 64}},        // green
                               {{140, 58, 62}, {110, 42, 46}},       // maroon
                               {{206, 196, 172}, {172, 160, 136}}};  // light, with a glass pane

// One door of the sheet at x: its frame, and a closed leaf of the kind or (kind 5) the open door.
void Door(Canvas& c, double x, int kind) {
  const double w = kDoorWidth, h = kDoorHeight;
  c.Paint(RoundBox(x, 0, x + w, h, 0), kDoorFrame);
  if (kind == 5) {
    // The dark room behind, the opened leaf seen edge-on along the left post.
    c.Paint(RoundBox(x + 2, 2, x + w - 2, h, 0), kDoorDark);
    c.Paint(RoundBox(x + 2, 2, x + 5, h, 0), Rgba{150, 98, 58});
    return;
  }
  const Rgba& leaf = kDoorKinds[kind][0];
  const Rgba& line = kDoorKinds[kind][1];
  c.Paint(RoundBox(x + 2, 2, x + w - 2, h, 0), leaf);
  if (kind == 4) {
    c.Paint(RoundBox(x + 4, 5, x + w - 4, 30, 0), kGlass);
  } else {
    c.Paint(Inset(RoundBox(x + 4, 5, x + w - 4, 24, 1), -0.5), line);
    c.Paint(RoundBox(x + 5, 6, x + w - 5, 23, 1), leaf);
    c.Paint(Inset(RoundBox(x + 4, 28, x + w - 4, h - 4, 1), -0.5), line);
    c.Paint(RoundBox(x + 5, 29, x + w - 5, h - 5, 1), leaf);
  }
  c.Paint(Circle(x + w - 5, 30, 1.4), kDoorHandle);
}

void Doors(Canvas& c) {
  for (int kind = 0; kind < kDoorFrames; ++kind) Door(c, kind * kDoorWidth, kind);
}

// The owners' colours: the vendor, then players 1 to 4.
constexpr Rgba kSignColors[5] = {
    {196, 196, 188}, {214, 54, 44}, {44, 98, 210}, {52, 158, 64}, {238, 172, 24}};

// A plate in the owner's colour with two lines of lettering.
std::function<void(Canvas&)> Sign(int owner) {
  return [owner](Canvas& c) {
    const double w = c.Width(), h = c.Height();
    c.Outlined(RoundBox(0, 0, w, h, 2), kInk, kSignColors[owner]);
    const Rgba letters{255, 255, 255, 0.85};
    c.Paint(RoundBox(3, 3, w - 4, 5, 0.5), letters);
    c.Paint(RoundBox(3, 7, w - 8, 9, 0.5), letters);
  };
}

// A burst of sixteen spikes: orange outside, yellow within, a white core.
void Explosion(Canvas& c) {
  const double m = c.Width() / 2.0, pi = 3.14159265358979323846;
  const auto burst = [&](double inner, double outer) {
    Shape shape = Circle(m, m, inner);
    for (int i = 0; i < 16; ++i) {
      const double a = i * pi / 8, spread = pi / 16, r = i % 2 ? outer * 0.75 : outer;
      const auto at = [&](double angle, double radius) {
        return std::make_pair(m + radius * std::cos(angle), m + radius * std::sin(angle));
      };
      shape = Union(shape, Polygon({at(a - spread, inner), at(a, r), at(a + spread, inner)}));
    }
    return shape;
  };
  c.Paint(burst(18, m - 1), Rgba{232, 96, 28});
  c.Paint(burst(12, m - 10), Rgba{252, 200, 48});
  c.Paint(Circle(m, m, 8), Rgba{255, 250, 230});
}

// Two planks nailed across the door and a red no-entry disc over them.
void BlockedDoorSign(Canvas& c) {
  const double w = c.Width(), h = c.Height();
  for (const auto& plank : {std::vector<std::pair<double, double>>{{2, 8}, {w - 2, h - 10}},
                            std::vector<std::pair<double, double>>{{w - 2, 8}, {2, h - 10}}}) {
    c.Paint(Stroke(plank, 2.6), kPlankDark);
    c.Paint(Stroke(plank, 1.8), kPlank);
  }
  const double cx = w / 2, cy = h / 2 - 2;
  c.Outlined(Circle(cx, cy, 7), Rgba{255, 255, 255}, kBlockRed, 1.2);
  c.Paint(RoundBox(cx - 4.5, cy - 1.2, cx + 4.5, cy + 1.2, 0.4), Rgba{255, 255, 255});
}

std::vector<WorldSprite> BuildingSprites() {
  std::vector<WorldSprite> sprites = {
      {"gfx_building_Tueren", kDoorWidth * kDoorFrames, kDoorHeight, kDoorFrames, Doors}};
  static const char* const kSignNames[5] = {"gfx_building_sign_0", "gfx_building_sign_1",
                                            "gfx_building_sign_2", "gfx_building_sign_3",
                                            "gfx_building_sign_4"};
  for (int owner = 0; owner < 5; ++owner) sprites.push_back({kSignNames[owner], 22, 12, 0, Sign(owner)});
  sprites.push_back({"gfx_building_explosion", 64, 64, 0, Explosion});
  sprites.push_back({"gfx_building_blockeddoorsign", 21, 52, 0, BlockedDoorSign});
  return sprites;
}

// The sheets of the world and the building ---------------------------------------------------------

std::string BuildingXml(const WorldSheet& world, const WorldSheet& building) {
  std::string xml = PackXml(
      "The sprites of the building and the world outside, cut from res/gfx/world.png and\n"
      "     res/gfx/building_doors.png. Written by tools/imagegen together with the sheets: change the\n"
      "     generator and run it again rather than editing this file.",
      {{"gfx_world_pack", "res/gfx/world.png", SpritesXml(world)},
       {"gfx_building_pack", "res/gfx/building_doors.png", SpritesXml(building)}});
  return xml.insert(xml.rfind("</resources>"), FigureSheetsXml() + BuildingSheetsXml() + RoomBoardSheetXml());
}

// Writing and checking -----------------------------------------------------------------------------

std::vector<Output> Outputs() {
  const std::vector<GuiSprite> sprites = GuiSprites();
  int height = 0;
  const std::vector<Placed> placed = Layout(sprites, height);
  const WorldSheet world = LayOut(WorldSprites(), 640);
  const WorldSheet building = LayOut(BuildingSprites(), 160);
  return {{u"res/gfx/gui.png", DrawSheet(placed, height), {}},
          {u"res/gfx/mousecursor.png", MouseCursor(), {}},
          {u"res/gfx/movie_undefined.png", MovieUndefined(), {}},
          {u"config/gui.xml", nullptr, GuiXml(placed)},
          {u"res/gfx/world.png", DrawWorldSheet(world), {}},
          {u"res/gfx/building_doors.png", DrawWorldSheet(building), {}},
          {u"config/building.xml", nullptr, BuildingXml(world, building)}};
}

std::vector<Output> AllOutputs() {
  std::vector<Output> outputs = Outputs();
  for (FigureSheet& sheet : FigureSheets()) outputs.push_back({sheet.path, sheet.picture, {}});
  for (FigureSheet& sheet : BuildingSheets()) outputs.push_back({sheet.path, sheet.picture, {}});
  for (Output& output : GameOutputs()) outputs.push_back(std::move(output));
  for (Output& output : TargetGroupOutputs()) outputs.push_back(std::move(output));
  for (Output& output : InterfaceOutputs()) outputs.push_back(std::move(output));
  outputs.push_back({RoomBoardSheetPath(), RoomBoardSheet(), {}});
  return outputs;
}

bool SamePixels(const TPixmap& a, const TPixmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      if (a.ReadPixel(x, y) != b.ReadPixel(x, y)) return false;
    }
  }
  return true;
}

bool Matches(const Output& output, const String& path) {
  if (output.picture) {
    const PixmapPtr existing = LoadPixmap(path);
    return existing && SamePixels(*existing, *output.picture);
  }
  std::string bytes;
  return ReadFileBytes(path, bytes) && bytes == output.text;
}

bool Write(const Output& output, const String& path) {
  String error;
  if (output.picture) {
    if (SavePixmapPNG(*output.picture, path, &error)) return true;
    std::fprintf(stderr, "imagegen: %s\n", ToUtf8(error).c_str());
    return false;
  }
  if (WriteFileBytes(path, output.text)) return true;
  std::fprintf(stderr, "imagegen: cannot write %s\n", ToUtf8(path).c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const bool check = argc == 3 && std::string(argv[1]) == "--check";
  if (argc != 2 && !check) {
    std::fprintf(stderr, "usage: imagegen [--check] DATA_FOLDER\n");
    return 2;
  }
  const String folder = FromUtf8(argv[argc - 1]) + u"/";
  int failures = 0;
  if (!check) {
    for (const char16_t* sub : {u"res", u"res/gfx", u"config"}) GetFileSystem().CreateFolder(folder + sub);
    for (const String& sub : GameFolders()) GetFileSystem().CreateFolder(folder + sub);
  }
  for (const Output& output : AllOutputs()) {
    const String path = folder + output.path;
    const bool ok = check ? Matches(output, path) : Write(output, path);
    if (!ok) {
      ++failures;
      if (check)
        std::fprintf(stderr, "imagegen: %s differs from the generator's output\n", ToUtf8(path).c_str());
    }
  }
  if (check && failures) std::fprintf(stderr, "imagegen: run the generator: imagegen %s\n", argv[argc - 1]);
  return failures ? 1 : 0;
}
