// The in-game interface panel's sheet of the data folder:
//   res/gfx/interface.png   the panel below the building view (800 x 215: the television's cabinet
//                           with its dark screen at (45, 20), the channel buttons' slot, the boxes
//                           of money, audience, Rizuz, image and time at x 309, the menu and speed
//                           buttons' row at y 192, the living room on the right); the television's
//                           pictures (empty, advertisement, no advertisement, news, one per
//                           programme genre, each 110 x 85, drawn at twice the size) with the
//                           trailer and infomercial overlays; the screen's glass and its snow; the
//                           channel buttons off and on; the family and their sofa; the highlights of
//                           the menu, help and speed buttons; the chat's background, arrows, key and
//                           input line
//   config/interface.xml    its sprite pack; a genre picture is named both by the genre's name
//                           ("gfx_interface_tv_programme_genre_drama") and by its number
//                           ("gfx_interface_tv_programme_7", the trailer's picture)
#pragma once

#include <vector>

#include "imagegen/drawing.h"

namespace imagegen {

std::vector<Output> InterfaceOutputs();

}  // namespace imagegen
