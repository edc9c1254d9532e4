// The country map of the data set: an invented country drawn as a density picture (the red
// channel is the brightness the population model reads, transparent outside the borders), the
// map's surface picture, one sprite per federal state cut by the nearest state capital, and the
// map file that names them.
#pragma once

#include <string>
#include <vector>

#include "imagegen/drawing.h"

namespace imagegen {

struct CountryMap {
  std::vector<Output> outputs;  // the pictures and the map file
  std::string sectionSprites;   // the sprite elements of the sections' pack
  std::string sectionSheetUrl;  // the sections' sheet, relative to the data folder
};

CountryMap DrawCountryMap();

}  // namespace imagegen
