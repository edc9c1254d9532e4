/*
 * Draws one badge icon per entry of kGroups and returns the finished sheet together with its
 * sprite pack. Each entry pairs a sprite name with a badge colour and a mark, and DrawIcon turns
 * these into shapes. The picture and the XML are both made from one laid-out sheet, so their
 * positions agree.
 */
#include "imagegen/targetgroupsheets.h"

#include <string>

namespace imagegen {

namespace {

constexpr int kIcon = 18;
constexpr Rgba kFigure{250, 250, 250};
constexpr Rgba kOutline{60, 60, 60};

// What sets a group's figure apart.
enum class Mark { kNone, kSmall, kCap, kApron, kTie, kEmpty, kSuit, kStick, kSkirt, kBroad };

struct Group {
  const char* sprite;
  Rgba badge;
  Mark mark;
};

// clang-format off
const Group kGroups[] = {
    {"gfx_targetGroup_children",   {240, 180, 60},  Mark::kSmall},
    {"gfx_targetGroup_teenagers",  {150, 200, 70},  Mark::kCap},
    {"gfx_targetGroup_housewives", {230, 120, 150}, Mark::kApron},
    {"gfx_targetGroup_employees",  {90, 140, 210},  Mark::kTie},
    {"gfx_targetGroup_unemployed", {160, 150, 140}, Mark::kEmpty},
    {"gfx_targetGroup_manager",    {60, 80, 150},   Mark::kSuit},
    {"gfx_targetGroup_pensioners", {170, 130, 200}, Mark::kStick},
    {"gfx_targetGroup_women",      {220, 90, 110},  Mark::kSkirt},
    {"gfx_targetGroup_men",        {70, 160, 170},  Mark::kBroad},
};
// clang-format on

void DrawIcon(Canvas& c, const Group& group) {
  // The radius of 8.5 around the centre of the 18 pixel cell leaves half a pixel free on each
  // side.
  c.Outlined(Circle(9, 9, 8.5), kOutline, group.badge);
  const double scale = group.mark == Mark::kSmall ? 0.75 : 1.0;
  const double top = group.mark == Mark::kSmall ? 5.5 : 3.5;
  const auto at = [&](double x, double y) {
    return std::pair<double, double>{9 + (x - 9) * scale, top + y * scale};
  };
  c.Paint(Circle(at(9, 2).first, at(9, 2).second, 2.2 * scale), kFigure);
  if (group.mark == Mark::kSkirt) {
    c.Paint(Polygon({at(9, 4.5), at(12.5, 11), at(5.5, 11)}), kFigure);
  } else {
    // Half the body's width: 3.5 spans x 5.5 to 12.5, 2.6 spans 6.4 to 11.6.
    const double half = group.mark == Mark::kBroad || group.mark == Mark::kSuit ? 3.5 : 2.6;
    c.Paint(RoundBox(at(9 - half, 5).first, at(9, 5).second, at(9 + half, 11).first, at(9, 11).second, 1.2),
            kFigure);
  }
  // These shapes use plain icon coordinates, not at(), so they fit only the full-sized figure.
  // They come last to lie on top of the body; marks told apart by size or body shape alone fall to
  // the default.
  switch (group.mark) {
    case Mark::kCap:
      c.Paint(RoundBox(6.5, 1.5, 12.5, 3.0, 0.6), kOutline);
      break;
    case Mark::kApron:
      // Painted in the badge's colour, so it looks like a cut-out in the figure.
      c.Paint(RoundBox(7.5, 9.5, 10.5, 14.0, 0.5), group.badge);
      break;
    case Mark::kTie:
    case Mark::kSuit:
      c.Paint(Polygon({{8.5, 8.5}, {9.5, 8.5}, {9.8, 13.0}, {9.0, 14.0}, {8.2, 13.0}}), kOutline);
      break;
    case Mark::kEmpty:
      c.Paint(Stroke({{6.0, 15.5}, {12.0, 15.5}}, 0.6), kOutline);
      break;
    case Mark::kStick:
      c.Paint(Stroke({{13.5, 9.5}, {13.5, 15.5}}, 0.7), kOutline);
      break;
    default:
      break;
  }
}

}  // namespace

std::vector<Output> TargetGroupOutputs() {
  std::vector<WorldSprite> sprites;
  for (const Group& group : kGroups) {
    // Capturing by reference is sound because group refers to an element of kGroups, which
    // outlives the stored function.
    sprites.push_back({group.sprite, kIcon, kIcon, 0, [&group](Canvas& c) { DrawIcon(c, group); }});
  }
  // Room for nine icons with a gap before, between and after them; the 9 matches the entries of
  // kGroups and has to follow when a group is added.
  const WorldSheet sheet = LayOut(sprites, (kIcon + kGap) * 9 + kGap);
  const std::string xml = PackXml(
      "The target groups' icons (res/gfx/targetgroups.png) of the audience tooltip's table. Written by\n"
      "     tools/imagegen together with the sheet: change the generator and run it again rather than\n"
      "     editing this file.",
      {{"gfx_targetGroup_pack", "res/gfx/targetgroups.png", SpritesXml(sheet)}});
  // The first output carries a pixmap and no text, the second text and no pixmap.
  return {{u"res/gfx/targetgroups.png", DrawWorldSheet(sheet), {}},
          {u"config/targetgroups.xml", nullptr, xml}};
}

}  // namespace imagegen
