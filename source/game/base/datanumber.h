// How a number written in a game data file fits the field it is read into, so that the readers of
// the database and of the configuration refuse a value instead of storing it wrapped or infinite.
// Integers are read as TextToInt reads them (white space, sign, decimal digits, "$" hex or "%"
// binary) and fit an int32 field when the decimal value lies in the int32 range or the hex or binary
// bit pattern has at most 32 bits ("$FFFFFFFF" is -1, as stored so far). Reals are read as
// TextToFloat reads them and fit a float field when finite and within the float range. An empty
// text fits (it reads as 0); a text without a leading number ("abc", "inf") is no number.
//
//   switch (IntegerFit(text)) {
//     case NumberFit::NotANumber: return Refuse(u"is not a number.");
//     case NumberFit::OutOfRange: return Refuse(u"is out of range.");
//     case NumberFit::Fits: return TextToInt(text);
//   }
#pragma once

#include <cstdint>

#include "Qelt/platform/text.h"

enum class NumberFit { Fits, NotANumber, OutOfRange };

NumberFit IntegerFit(StringView text);
NumberFit RealFit(StringView text);
// Whether a real truncated toward zero is an int32 (false for NaN and the infinities).
bool TruncatesToInt(double value);
