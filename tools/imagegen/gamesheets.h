// The game's pictures of the data set, drawn by the same kit as the framework's:
//   res/gfx/adagency.png       the ad agency room: its background (800 x 385) with the shelves, the
//                              cheap rack and the suitcase's table where the offers lie, the vendor
//                              behind his counter, the open suitcase, and the contract cards at rest
//                              and dragged, one colour per target group
//   res/gfx/datasheet.png      the data sheets' kit: the frame, content areas, boxes, messages and
//                              bars as nine-patches, their icons, and the sort buttons
//   res/maps/germany/...       the country map (countrymap.h)
//   config/game_gfx.xml        the sprite packs of these sheets and of the map's sections
#pragma once

#include <vector>

#include "imagegen/drawing.h"

namespace imagegen {

// The folders below the data folder that the game's outputs need.
std::vector<String> GameFolders();

// Every file of the game's pictures, with the resource XML that names their sprites.
std::vector<Output> GameOutputs();

}  // namespace imagegen
