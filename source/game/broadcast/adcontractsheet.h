// The data sheet of an advertising contract, drawn with the datasheet skin (datasheetskinbase.h)
// while the mouse rests on an offer or a signed contract. The card is 320 pixels wide, its left edge
// at x (align 1: its right edge), and stacks content areas of the skin from the top:
//   advertisement  title (18), description (70), then one area with the warnings (target group,
//                  genre, flag, a too low channel image for offers, the deadline) and two rows of
//                  boxes: running time, spots aired, spots planned (signed contracts only); minimum
//                  audience, penalty, profit;
//   infomercial    title (18), the "infomercial" line (16), its description (70), then the quality
//                  and topicality bars and, for a player, the revenue per thousand viewers.
// Figures are those of forPlayerID (the owner for 0 or less). With the developer switch
// (debugInfoVisible) a dark panel with the raw figures lies over the card. Without a skin nothing is
// drawn.
#pragma once

#include <cstdint>

class TAdContract;

void DrawAdvertisementSheet(TAdContract& contract, int32_t x, int32_t y, int32_t align, int32_t forPlayerID);
void DrawInfomercialSheet(TAdContract& contract, int32_t x, int32_t y, int32_t align, int32_t forPlayerID);

void InitModuleAdContractSheet();
