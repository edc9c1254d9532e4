// Numeric helpers as type functions: clamping, ordering, tweening, range and parity tests,
// integer-array search and removal, approximate comparison, rounding, and the two number-to-text
// formatters of the interface (fixed decimals, thousands delimiters).
#pragma once

#include <cstdint>
#include <vector>

#include "Qelt/platform/object.h"

class MathHelper : public TObject {
  ZEVRA_TYPE(MathHelper, TObject)

  // min(max(value, minimum), maximum): the maximum wins when the bounds are crossed.
  static float Clamp(float value, float minimum, float maximum);
  // Swaps a and b when b is smaller, so that a <= b afterwards.
  static void SortValues(float& a, float& b);
  static void SortIntValues(int& a, int& b);
  // from + clamped factor (0..1) x (to - from).
  static float Tween(float from, float to, float factor);
  // Tween that snaps to the target once it is closer than 0.1.
  static float SteadyTween(float from, float to, float factor);
  static int inInclusiveRange(float value, float minimum, float maximum);
  static int inExclusiveRange(float value, float minimum, float maximum);
  static int IsEven(int value);
  static int IsOdd(int value);
  static int InIntArray(int value, const std::vector<int>& array);
  // Removes and returns the element at index; -1 when the array is empty or the index outside it.
  static int RemoveIntArrayIndex(int index, std::vector<int>& array);
  // Relative comparison (1e-6 of the larger magnitude), practically exact near zero.
  static int areApproximatelyEqual(float a, float b);
  // Fixed decimals, rounded half away from zero; trimZeros drops trailing zeros and the point.
  static String NumberToString(double value, int decimals, int trimZeros);
  // The whole part with the thousands delimiter between groups of three; no decimals are written.
  static String DottedValue(double value, StringView thousandsDelimiter, StringView decimalDelimiter,
                            int decimals);
  // Halves round away from zero.
  static int RoundInt(float value);
  static int64_t RoundLong(double value);
  // The value rounded to that many decimals (half away from zero).
  static double RoundNumber(double value, uint8_t decimals);
  // The text read as a platform integer: hexadecimal only after a leading "$".
  static int hex2dec(StringView text);
};

void InitModuleMathHelper();
