/*
 * Draws one contract as four text columns at a given position and works out how many such rows a
 * panel can hold. Both offer panels use it, so a change to the layout shows in each of them.
 */
#include "tool/devofferrow.h"

#include <cmath>

#include "Qelt/core/mathhelper.h"
#include "Qelt/gfx/sprite.h"
#include "tool/devpanel.h"

namespace {

// The columns from the row's text origin (x + 2): left and width.
struct Column {
  float x, w;
};
// The columns are 3 pixels apart: 0 to 110, 113 to 164, 167 to 209 and 212 to 254. With the text
// origin at x + 2 the last one ends at 256, inside the row's 258.
constexpr Column kTitle = {0, 110};
constexpr Column kMinAudience = {113, 51};
constexpr Column kShare = {167, 42};
constexpr Column kImage = {212, 42};

// Expects a fraction: 0.25 is scaled to 25 before it is formatted.
String Percent(double share) { return MathHelper::NumberToString(share * 100.0, 2, 0) + u"%"; }

const std::shared_ptr<const TColor>& Red() {
  static const std::shared_ptr<const TColor> color = TColor::Create(255, 0, 0);
  return color;
}
const std::shared_ptr<const TColor>& ShareColor() {
  static const std::shared_ptr<const TColor> color = TColor::Create(255, 230, 220);
  return color;
}
const std::shared_ptr<const TColor>& ImageColor() {
  static const std::shared_ptr<const TColor> color = TColor::Create(230, 255, 230);
  return color;
}

}  // namespace

void DrawOfferRow(TDevPanel& panel, TAdContract& contract, float x, float y,
                  const std::shared_ptr<const TColor>& textColor) {
  const float left = x + 2, top = y + 1;
  const auto column = [&](const Column& c, StringView text, const AlignPtr& alignment,
                          const std::shared_ptr<const TColor>& color) {
    panel.DrawText(text, left + c.x, top, c.w, kOfferTextHeight, alignment, color);
  };
  column(kTitle, contract.GetTitle(), ALIGN_TOP_LEFT, textColor);
  column(kMinAudience, IntToText(contract.GetMinAudience(-1)), ALIGN_TOP_RIGHT,
         contract.GetLimitedToTargetGroup() >= 1 ? Red() : textColor);
  column(kShare, Percent(contract.GetMinAudiencePercentage(-1)), ALIGN_TOP_RIGHT, ShareColor());
  column(kImage, Percent(contract.GetMinImage()), ALIGN_TOP_RIGHT, ImageColor());
}

// Rows start one pixel below the panel's top, and the last needs only its 12 pixel box, not the
// full distance of 13. Height 208: room 195, 195 / 13 = 15, plus the first row makes 16. Height
// 207 gives 15 rows, height 13 gives one, and anything lower gives none.
int32_t OfferRowsThatFit(TDevPanel& panel) {
  const float room = panel.GetScreenHeight() - 1 - kOfferRowBoxHeight;
  return room < 0 ? 0 : static_cast<int32_t>(std::floor(room / kOfferRowHeight)) + 1;
}
