// Per-code-unit case mapping from the Unicode 5.1 simple mappings (BMP only). One unit always maps to
// exactly one unit, so a text never changes its length.
#pragma once

#include <cstddef>

// 'A'..'Z' plus 32; from U+00C0 up the simple lower-case mapping; everything else unchanged.
char16_t LowerCaseUnit(char16_t unit);
// 'a'..'z' minus 32; from U+00B5 up the simple title-case mapping; everything else unchanged.
char16_t UpperCaseUnit(char16_t unit);

// The generated tables, exposed for tests: pairs (from, to) sorted by from.
struct CasePair {
  char16_t from;
  char16_t to;
};
extern const CasePair kLowerCasePairs[];
extern const std::size_t kLowerCasePairCount;
extern const CasePair kTitleCasePairs[];
extern const std::size_t kTitleCasePairCount;
