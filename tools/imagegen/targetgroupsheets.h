// The target groups' icons of the data set, which the audience tooltip shows in its table:
//   res/gfx/targetgroups.png   nine icons of 18 x 18 in a row: a badge in the group's colour with
//                              a figure on it (children small, pensioners with a stick, women
//                              with a skirt, ...)
//   config/targetgroups.xml    the sprite pack naming them "gfx_targetGroup_" + the group's name
#pragma once

#include <vector>

#include "imagegen/drawing.h"

namespace imagegen {

std::vector<Output> TargetGroupOutputs();

}  // namespace imagegen
