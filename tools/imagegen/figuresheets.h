// The elevator's and the figures' sheets of the data folder, drawn pixel by pixel:
//   res/gfx/building_elevator.png  the elevator door opening in 8 frames (0 closed to 7 open), 44 x 50
//                                  each, and the cabin's inside, 44 x 54
//   res/gfx/figures.png            the players' figures Player1 to Player4 and two grey models, each
//                                  18 x 40 in 11 frames (0-3 walking right, 4-7 walking left, 8-9
//                                  facing front, 10 facing back), the postman "BotePost" (full bag)
//                                  and "BoteLeer" (empty) in the same 11 frames, the "Janitor" in 15
//                                  (11-12 sweeping facing right, 13-14 facing left), and the greeting
//                                  balloons, 20 x 16
//                                  in 6 frames (kinds 0-2 pointing right, 3-5 pointing left), then
//                                  the delivery figures in the players' frames: two terrorists and
//                                  the marshal plain, with a letter (".letter") and with a box
//                                  (".box")
// with the resource entries that cut them (added to config/building.xml): two sprite packs and the
// data block "figuresConfig" naming the grey models in "playerFigures".
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Qelt/platform/pixmap.h"

struct FigureSheet {
  String path;  // relative to the data folder
  PixmapPtr picture;
};

std::vector<FigureSheet> FigureSheets();
// The resource elements of the sheets, each line indented for <resources>.
std::string FigureSheetsXml();
