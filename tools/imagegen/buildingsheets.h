// The building's sheets of the data folder, drawn pixel by pixel:
//   res/gfx/building_front.png  "gfx_building" alone at (0, 0), 548 x 1040: the front with its 14
//                               floors (the inner area from x 40, floor f's walking line at the
//                               building's GetFloorY2(f)) and the empty elevator shaft
//   res/gfx/building.png        roof, entrance, entrance wall and fence (placed by their offsets),
//                               the six skyline layers, the UFO flying and beaming (9 frames each),
//                               the soft-drink machine (15 frames), credits, room board, elevator
//                               frame, lamps, pictures and plants, and the two Christmas trees
// with the resource entries (added to config/building.xml): two sprite packs and the Christmas
// trees' sprite entities.
#pragma once

#include <string>
#include <vector>

#include "figuresheets.h"

std::vector<FigureSheet> BuildingSheets();
std::string BuildingSheetsXml();
