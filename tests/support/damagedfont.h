// Damaged fonts for tests and benchmarks, made from a real font's bytes.
#pragma once

#include <cstdint>
#include <string>

// A copy of a TrueType font with another units-per-em in its "head" table. With a tiny value
// (FreeType accepts 16 and more) every glyph scales to a hundred times its size.
inline std::string WithUnitsPerEm(std::string font, uint16_t unitsPerEm) {
  const auto u16 = [&font](std::size_t at) -> std::size_t {
    return (static_cast<std::size_t>(static_cast<uint8_t>(font[at])) << 8) |
           static_cast<uint8_t>(font[at + 1]);
  };
  const std::size_t tables = font.size() >= 12 ? u16(4) : 0;
  for (std::size_t i = 0; i < tables; ++i) {
    const std::size_t entry = 12 + 16 * i;
    if (font.compare(entry, 4, "head") != 0) continue;
    const std::size_t head = (u16(entry + 8) << 16) | u16(entry + 10);
    font[head + 18] = static_cast<char>(unitsPerEm >> 8);
    font[head + 19] = static_cast<char>(unitsPerEm & 0xFF);
  }
  return font;
}
