/*
 * Maps one UTF-16 unit to its other case: ASCII letters by arithmetic, low units outside the
 * tables' range unchanged, and the rest by a binary search in the included tables.
 */
#include "Qelt/platform/unicase.h"

#include <algorithm>
#include <iterator>

#include "Qelt/platform/unicase_tables.inc"

const std::size_t kLowerCasePairCount = std::size(kLowerCasePairs);
const std::size_t kTitleCasePairCount = std::size(kTitleCasePairs);

namespace {

char16_t Lookup(const CasePair* pairs, std::size_t count, char16_t unit) {
  const CasePair* end = pairs + count;
  // The search needs the pairs sorted by from. A unit without an entry lands on the next higher
  // pair or on the end, so the equality test is what leaves it unchanged.
  const CasePair* hit = std::lower_bound(
      pairs, end, unit, [](const CasePair& pair, char16_t value) { return pair.from < value; });
  return (hit != end && hit->from == unit) ? hit->to : unit;
}

}  // namespace

char16_t LowerCaseUnit(char16_t unit) {
  if (unit >= u'A' && unit <= u'Z') return static_cast<char16_t>(unit + 32);
  if (unit < 0xC0) return unit;
  return Lookup(kLowerCasePairs, std::size(kLowerCasePairs), unit);
}

char16_t UpperCaseUnit(char16_t unit) {
  if (unit >= u'a' && unit <= u'z') return static_cast<char16_t>(unit - 32);
  if (unit < 0xB5) return unit;
  return Lookup(kTitleCasePairs, std::size(kTitleCasePairs), unit);
}
