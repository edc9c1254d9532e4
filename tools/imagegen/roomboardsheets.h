// The room board's sheet of the data folder, drawn pixel by pixel:
//   res/gfx/roomboard.png  the sign base (170 x 21: its height less one is a sign's rectangle), the
//                          background left at a sign's home place (150 x 12), and the signs of the
//                          vendor (0) and players 1 to 4, resting and dragged, 170 x 20 each, with a
//                          coloured tab on the left and room for the owner's name at (22, 4)
// with the resource entries that cut it (added to config/building.xml): one sprite pack.
#pragma once

#include <string>

#include "Qelt/platform/pixmap.h"

// res/gfx/roomboard.png, relative to the data folder.
String RoomBoardSheetPath();
PixmapPtr RoomBoardSheet();
// The resource element of the sheet, each line indented for <resources>.
std::string RoomBoardSheetXml();
