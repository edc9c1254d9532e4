/*
 * Compares, searches and splits a text without regard to case, lowering its own units at most
 * once. LowerAt extends a lower-case prefix of the record just far enough for the unit asked for,
 * so a comparison that differs early converts little; Find and the field search convert the whole
 * text first. The record is a cache that const methods write to, so one instance must not be used
 * from two threads at once. Setting the text through DeSerializeTLowerStringFromString discards
 * the cache with its split fields.
 */
#include "Qelt/core/lowerstring.h"

#include "Qelt/platform/containers.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"
#include "Qelt/platform/unicase.h"

std::shared_ptr<TLowerString> TLowerString::Create(StringView text) {
  auto result = std::make_shared<TLowerString>();
  result->DeSerializeTLowerStringFromString(text);
  return result;
}

int TLowerString::DeSerializeTLowerStringFromString(StringView text) {
  orig = String(text);
  // The converted count and the fields describe the old text, so the whole record goes; once a
  // record exists, orig must not be changed without this.
  data_ = LowerRecord();
  data_.made = true;
  data_.chars = orig;
  return 1;
}

TLowerString::LowerRecord& TLowerString::Record() const {
  // An instance constructed empty gets its record on first use instead of failing.
  if (!data_.made) {
    data_.made = true;
    data_.chars = orig;
  }
  return data_;
}

// Needs index < orig.size(). For "ABCD" a first call with index 1 leaves "abCD" and converted at
// 2; a later call with index 0 skips the loop.
char16_t TLowerString::LowerAt(std::size_t index) const {
  LowerRecord& record = Record();
  while (record.converted <= index) {
    char16_t& unit = record.chars[record.converted];
    unit = LowerCaseUnit(unit);
    ++record.converted;
  }
  return record.chars[index];
}

void TLowerString::ConvertAll() const {
  // For an empty text size() - 1 would wrap to the largest size_t and send LowerAt past the end.
  if (!orig.empty()) LowerAt(orig.size() - 1);
}

// The view points into the record, so it must not be kept across a new text.
StringView TLowerString::ConvertedLower() const {
  ConvertAll();
  return Record().chars;
}

// The sign gives the order, and the first differing unit decides: "Abc" against "abD" gives 99 -
// 100 = -1. If one text begins the other, the shorter comes first: "ab" against "ABC" gives 2 - 3
// = -1.
int TLowerString::CompareLower(const TLowerString& other) const {
  if (&other == this) return 0;
  const std::size_t own = orig.size(), theirs = other.orig.size();
  for (std::size_t i = 0; i < own && i < theirs; ++i) {
    const char16_t a = LowerAt(i), b = other.LowerAt(i);
    if (a != b) return static_cast<int>(a) - static_cast<int>(b);
  }
  return static_cast<int>(own) - static_cast<int>(theirs);
}

int TLowerString::CompareText(StringView text) const {
  // An empty text gives 0 whatever this one holds, so 0 alone does not prove equality; EqualsLower
  // compares the lengths too.
  if (text.empty()) return 0;
  const std::size_t own = orig.size(), theirs = text.size();
  for (std::size_t i = 0; i < own && i < theirs; ++i) {
    const char16_t a = LowerAt(i), b = LowerCaseUnit(text[i]);
    if (a != b) return static_cast<int>(a) - static_cast<int>(b);
  }
  return static_cast<int>(own) - static_cast<int>(theirs);
}

int TLowerString::Compare(const Value& other) const {
  if (auto lower = other.As<TLowerString>()) return CompareLower(*lower);
  if (other.IsText()) return CompareText(other.Text());
  // A value that is neither kind also gives 0.
  return 0;
}

int TLowerString::EqualsLower(StringView text) const {
  // Lowering goes unit by unit and keeps the length, so differing lengths settle it without
  // converting anything.
  if (text.size() != orig.size()) return 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (LowerAt(i) != LowerCaseUnit(text[i])) return 0;
  }
  return 1;
}

int TLowerString::StartsWithLower(StringView prefix) const {
  if (prefix.size() > orig.size()) return 0;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (LowerAt(i) != LowerCaseUnit(prefix[i])) return 0;
  }
  return 1;
}

// The needle is matched as given against the lower-case text, so it must be lower case already: in
// "xAB", "ab" is found at 1 and "AB" gives -1.
int TLowerString::Find(StringView needle, int start) const {
  ConvertAll();
  const String& chars = Record().chars;
  // Clamped before the cast, which would turn a negative start into a huge position.
  if (start < 0) start = 0;
  const std::size_t from = static_cast<std::size_t>(start);
  if (needle.empty()) return from <= chars.size() ? start : -1;
  // Adding on the left avoids a subtraction that would wrap when the needle is longer than the
  // text.
  for (std::size_t p = from; p + needle.size() <= chars.size(); ++p) {
    if (StringView(chars).substr(p, needle.size()) == needle) return static_cast<int>(p);
  }
  return -1;
}

namespace {

// Calls onField(start, length, endedBySeparator) for each field of text split at separator
// (matched exactly, wholly within the text). An empty separator leaves the text one field.
template <class OnField>
bool ForEachField(StringView text, StringView separator, OnField onField) {
  std::size_t fieldStart = 0;
  if (!separator.empty()) {
    for (std::size_t i = 0; i + separator.size() <= text.size();) {
      if (text.substr(i, separator.size()) == separator) {
        if (onField(fieldStart, i - fieldStart, true)) return true;
        i += separator.size();
        fieldStart = i;
      } else {
        ++i;
      }
    }
  }
  // The rest after the last separator counts only if it is not empty: "a||b" gives (0,1), (2,0)
  // and (3,1), but "a|" gives just (0,1).
  return fieldStart < text.size() && onField(fieldStart, text.size() - fieldStart, false);
}

}  // namespace

// Reads record.chars directly, so the text must be fully converted and split beforehand. Two empty
// fields match.
bool TLowerString::FieldMatches(StringView text, std::size_t start, std::size_t length) const {
  const LowerRecord& record = Record();
  for (const auto& [fieldStart, fieldLength] : record.fields) {
    if (static_cast<std::size_t>(fieldLength) != length) continue;
    std::size_t k = 0;
    while (k < length && LowerCaseUnit(text[start + k]) == record.chars[fieldStart + k]) ++k;
    if (k == length) return true;
  }
  return false;
}

int TLowerString::HasSplitFieldInSplitText(StringView separator, StringView text,
                                           StringView textSeparator) const {
  LowerRecord& record = Record();
  // The fields are cut once and kept until a new text is set, so calls on one instance must pass
  // the same separator.
  if (!record.split) {
    ConvertAll();
    record.split = true;
    record.separator = String(separator);
    ForEachField(record.chars, record.separator, [&](std::size_t start, std::size_t length, bool) {
      record.fields.emplace_back(static_cast<int>(start), static_cast<int>(length));
      return false;
    });
  }
  // Stops at the first match. With "Door|Wall" cut into (0,4) and (5,4), the text "x,WALL" split
  // at "," fails on "x" by length, then matches "WALL" with the second field.
  const bool found = ForEachField(text, textSeparator, [&](std::size_t start, std::size_t length, bool) {
    return FieldMatches(text, start, length);
  });
  return found ? 1 : 0;
}

void InitModuleLowerString() {
  ZEVRA_INIT_ONCE();
  InitModuleContainers();
  // The text is written through DeSerializeTLowerStringFromString so that the lower-case record
  // follows it; the record itself is derived state and not shown.
  RegisterType<TLowerString>()
      .Field(u"orig", &TLowerString::SerializeTLowerStringToString,
             &TLowerString::DeSerializeTLowerStringFromString)
      .Method(u"ToString", &TLowerString::ToString)
      .Method(u"Compare", &TLowerString::Compare)
      .Function(u"Create", &TLowerString::Create)
      .Method(u"EqualsLower", &TLowerString::EqualsLower)
      .Method(u"HasSplitFieldInSplitText", &TLowerString::HasSplitFieldInSplitText)
      .Method(u"Find", &TLowerString::Find)
      .Method(u"StartsWithLower", &TLowerString::StartsWithLower)
      .Method(u"SerializeTLowerStringToString", &TLowerString::SerializeTLowerStringToString)
      .Method(u"DeSerializeTLowerStringFromString", &TLowerString::DeSerializeTLowerStringFromString);
}
