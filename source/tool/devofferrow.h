// One row of an advertising contract in the tool's offer panels: the title, the minimum audience
// (red when the contract is limited to a target group), the minimum audience share and the
// required image, at 12 pixels high in the panels' font; the text starts at (x + 2, y + 1).
#pragma once

#include <memory>

#include "Qelt/gfx/color.h"
#include "game/broadcast/adcontract.h"

// Rows of the offer panels lie this far apart and are this wide.
constexpr float kOfferRowHeight = 13;
constexpr float kOfferRowWidth = 260;

// The four columns of the contract with the row's text colour.
void DrawOfferRow(TAdContract& contract, float x, float y, const std::shared_ptr<const TColor>& textColor);
