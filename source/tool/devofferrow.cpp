#include "tool/devofferrow.h"

#include "Qelt/core/mathhelper.h"
#include "Qelt/gfx/sprite.h"
#include "tool/devpanel.h"

namespace {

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

void DrawOfferRow(TAdContract& contract, float x, float y, const std::shared_ptr<const TColor>& textColor) {
  const auto font = TDevPanel::Font();
  const float left = x + 2, top = y + 1;
  font->drawBlock(contract.GetTitle(), left, top, 110, 12, ALIGN_TOP_LEFT, textColor);
  const auto& audienceColor = contract.GetLimitedToTargetGroup() >= 1 ? Red() : textColor;
  font->drawBlock(IntToText(contract.GetMinAudience(-1)), left, top, 166, 12, ALIGN_TOP_RIGHT, audienceColor);
  font->drawBlock(Percent(contract.GetMinAudiencePercentage(-1)), left, top, 211, 12, ALIGN_TOP_RIGHT,
                  ShareColor());
  font->drawBlock(Percent(contract.GetMinImage()), left, top, 256, 12, ALIGN_TOP_RIGHT, ImageColor());
}
