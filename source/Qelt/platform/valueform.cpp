/*
 * Converts values to numbers, texts, arrays and type-checked objects, and integers back to text.
 * The number readers all go through one helper that picks the text to parse, so a null reads like
 * an empty text. The object and array conversions let null pass and raise the caller's chosen
 * error on a mismatch.
 */
#include "Qelt/platform/valueform.h"

#include "Qelt/platform/exception.h"

void ThrowConvertError(ConvertError error) {
  Throw(error == ConvertError::kAssign ? u"_Assign() ERROR" : u"_Push() ERROR");
}

void ThrowNullFunction() { Throw(u"Attempt to call a null function"); }

namespace {

// Numbers are read from the value's text form: the text itself, or an object's ToString.
template <class Read>
auto ReadNumber(const Value& value, Read read) {
  if (value.IsText()) return read(value.Text());
  if (value.IsNull()) return read(StringView());
  return read(value.ToString());
}

}  // namespace

int32_t ValueToInt(const Value& value) {
  return ReadNumber(value, [](StringView t) { return TextToInt(t); });
}

int64_t ValueToLong(const Value& value) {
  return ReadNumber(value, [](StringView t) { return TextToLong(t); });
}

float ValueToFloat(const Value& value) {
  return ReadNumber(value, [](StringView t) { return TextToFloat(t); });
}

double ValueToDouble(const Value& value) {
  return ReadNumber(value, [](StringView t) { return TextToDouble(t); });
}

String ValueToString(const Value& value, ConvertError error) {
  if (value.IsObject()) ThrowConvertError(error);
  return value.Text();
}

Value IntegerValue(int64_t value) {
  char16_t digits[24];
  char16_t* const end = digits + 24;
  char16_t* start = end;
  // Negating in unsigned arithmetic keeps the lowest int64_t from overflowing. Digits are then
  // written backwards from the end of the buffer: -305 gives 5, 0, 3 and last the sign. The
  // longest result takes 20 of the 24 units.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  do {
    *--start = static_cast<char16_t>(u'0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--start = u'-';
  return Value(StringView(start, static_cast<std::size_t>(end - start)));
}

void CheckObjectValueSlow(const Value& value, const TypeRecord& record, bool textAllowed,
                          ConvertError error) {
  if (value.IsNull()) return;
  if (value.IsText()) {
    // A text passes only for the root type itself; a record derived from it is refused even when
    // text is allowed.
    if (textAllowed && &record == &TObject::StaticType()) return;
    ThrowConvertError(error);
  }
  if (!value.Object()->Type().Extends(record)) ThrowConvertError(error);
}

std::shared_ptr<TArray> ValueToArray(const Value& value, StringView arrayTag, ConvertError error) {
  if (value.IsNull()) return nullptr;
  auto array = value.As<TArray>();
  if (!array || !array->FitsTag(arrayTag)) ThrowConvertError(error);
  return array;
}

const TypeRecord* RecordOfTag(StringView tag) {
  if (tag.empty() || tag[0] != u':') return nullptr;
  StringView name = tag.substr(1);
  const std::size_t dot = name.rfind(u'.');
  // ":a.b.Name" is looked up as "Name", since the cut is at the last dot.
  if (dot != StringView::npos) name = name.substr(dot + 1);
  if (name == u"Object") return &TObject::StaticType();
  return TypeRecord::Find(name);
}
