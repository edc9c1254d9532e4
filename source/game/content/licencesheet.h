// The data sheets of a programme licence, drawn with the datasheet skin (datasheetcard.h):
//   programme  skin "programme", 320 wide: title, the series line of a series or episode, origin
//              and genres, description, cast, then the speed, critics, box office (or TV audience)
//              and topicality bars, the notices (live date, broadcast limit, time slot, call-in
//              profit, planning) and the boxes blocks, repetitions, audience record and price;
//   trailer    skin "trailer", 310 wide: title, "TRAILER", its text and the trailer topicality.
// x is the left edge (align 1: the right edge). Figures are those of playerID (-1: the owner; 0 or
// below: no player). extraData may name the planned slot ("programmedDay", "programmedHour"): a
// live programme then shows its live notice only in the slot of its date. With the developer
// switch (debugInfoVisible) a dark panel with the raw figures lies over the card; an X-rated
// programme gets the overlay "gfx_datasheet_overlay_xrated" at the card's top right. Without a
// skin nothing is drawn (logged once).
#pragma once

#include <cstdint>
#include <memory>

class TData;
class TProgrammeLicence;

void DrawProgrammeLicenceSheet(TProgrammeLicence& licence, int32_t x, int32_t y, int32_t align,
                               int32_t playerID, const std::shared_ptr<TData>& extraData);
void DrawTrailerLicenceSheet(TProgrammeLicence& licence, int32_t x, int32_t y, int32_t align,
                             int32_t playerID, const std::shared_ptr<TData>& extraData);

void InitModuleLicenceSheet();
