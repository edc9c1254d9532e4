// Number helpers of the game's interface: money amounts with thousands separators or abbreviated
// as thousands, millions and billions, the rounding of computed prices to readable values, and two
// small drawing helpers. All operations are type functions.
#pragma once

#include <cstdint>

#include "Qelt/platform/containers.h"
#include "Qelt/platform/image.h"

class TFunctions : public TObject {
  ZEVRA_TYPE(TFunctions, TObject)

  // The outline as four lines, each without its last pixel.
  static void DrawOutlineRect(int x, int y, int w, int h);
  // A new image with the default image flags, frame 0 transparent. Raises for a negative size.
  static ImagePtr CreateEmptyImage(int width, int height, int frames);
  // 0 stays 0; up to 100 the next of 25, 50, 75, 100; above that the next multiple of a step
  // that grows with the value (100 up to 1,000 ... 1,000,000 above 5,000,000). Amounts beyond the
  // largest int64 give the largest int64; NaN gives 25.
  static int64_t RoundToBeautifulValue(double value);
  // The whole part with thousandsDelimiter between groups of three; no decimals are written.
  static String dottedValue(double value, StringView thousandsDelimiter, StringView decimalDelimiter,
                            int digitsAfterDecimalPoint);
  // The older form: the grouped whole part and, for digits above 0, up to that many decimals.
  static String dottedValue_OLD(double value, StringView thousandsDelimiter, StringView decimalDelimiter,
                                int digitsAfterDecimalPoint);
  // type 0 chooses by the number of digits (7-9 millions, 10 and more billions, else dotted);
  // 1 thousands, 2 millions, 3 billions, each with the localized "ABBREVIATION_..." suffix.
  static String convertValue(double value, int digitsAfterDecimalPoint, int type, StringView unused = {});
};

// A copy of first with the non-null elements of second appended.
std::shared_ptr<TList> ListJoin(const std::shared_ptr<TList>& first, const std::shared_ptr<TList>& second);
// The file's lines joined without separators; "Error" when it cannot be read.
String LoadTextFile(const String& path);

void InitModuleGameFunctions();
