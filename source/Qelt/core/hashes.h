// Message digests of texts.
#pragma once

#include <cstdint>

#include "Qelt/platform/object.h"

class Hashes : public TObject {
  ZEVRA_TYPE(Hashes, TObject)

  // The MD5 digest (RFC 1321) of the low byte of each code unit, as 32 lower-case hex digits.
  static String MD5(StringView text);
  // Rotates a 32-bit value left or right by bits (taken modulo 32).
  static uint32_t Rol(uint32_t value, int bits);
  static uint32_t Ror(uint32_t value, int bits);
  // The four bytes of value from the lowest to the highest, each as two upper-case hex digits.
  static String LEHex(uint32_t value);
};

void InitModuleHashes();
