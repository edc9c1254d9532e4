// A text kept with its lower-case form, for comparing one text case-insensitively many times
// without converting it again: the key of every TData record and the type of "|"-separated name
// lists. The lower-case form is converted lazily, unit by unit, as comparisons reach it.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "Qelt/platform/object.h"

// Final: records test their keys for this exact type, which is cheaper than a cast.
class TLowerString final : public TObject {
  ZEVRA_TYPE(TLowerString, TObject)

  // The text exactly as given.
  String orig;

  static std::shared_ptr<TLowerString> Create(StringView text);

  String ToString() const override { return orig; }
  int Compare(const Value& other) const override;
  // The same order against another lower string or a text, without making a Value.
  int CompareLower(const TLowerString& other) const;
  int CompareText(StringView text) const;

  // The whole text in lower case (converted on first use); inline, as ordered maps of keys call
  // it on every step.
  StringView Lower() const {
    if (data_.made && data_.converted == orig.size()) return data_.chars;
    return ConvertedLower();
  }

  int EqualsLower(StringView text) const;
  int HasSplitFieldInSplitText(StringView separator, StringView text, StringView textSeparator) const;
  int Find(StringView needle, int start) const;
  int StartsWithLower(StringView prefix) const;
  String SerializeTLowerStringToString() const { return orig; }
  int DeSerializeTLowerStringFromString(StringView text);

  // The number of code units.
  int Length() const { return static_cast<int>(orig.size()); }

 private:
  // The lower-case record: chars[0 .. converted-1] are lower case, the rest still as given; made
  // from orig on first use. Kept in the object: every key of every record has one.
  struct LowerRecord {
    bool made = false;
    String chars;
    std::size_t converted = 0;
    bool split = false;
    String separator;
    std::vector<std::pair<int, int>> fields;  // (start, length) into chars
  };

  LowerRecord& Record() const;
  StringView ConvertedLower() const;
  char16_t LowerAt(std::size_t index) const;
  void ConvertAll() const;
  bool FieldMatches(StringView text, std::size_t start, std::size_t length) const;

  mutable LowerRecord data_;
};

void InitModuleLowerString();
