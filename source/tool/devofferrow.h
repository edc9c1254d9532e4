// One row of an advertising contract in the tool's offer panels: the title, the minimum audience
// (red when the contract is limited to a target group), the minimum audience share and the
// required image, in boxes side by side from (x + 2, y + 1) in the panels' font, inside the row's
// background. A title wider than its box ends in an ellipsis; the numbers are right-aligned in
// columns as wide as their widest values (seven digits, "99.99%") with a gap between them.
#pragma once

#include <cstdint>
#include <memory>

#include "Qelt/gfx/color.h"
#include "game/broadcast/adcontract.h"

class TDevPanel;

// Rows of the offer panels lie this far apart and are this wide and high: a row fills the inside of
// its 260 pixels wide panel or column.
constexpr float kOfferRowHeight = 13;
constexpr float kOfferRowWidth = 258;
constexpr float kOfferRowBoxHeight = 12;
// The texts' boxes, one line of the panels' font high.
constexpr float kOfferTextHeight = 11;

// The four columns of the contract with the row's text colour.
void DrawOfferRow(TDevPanel& panel, TAdContract& contract, float x, float y,
                  const std::shared_ptr<const TColor>& textColor);
// How many rows from the panel's origin (screen position + 1) lie inside its height.
int32_t OfferRowsThatFit(TDevPanel& panel);
