/*
 * Implements arrays whose element type is known only at run time through a tag. Create turns the
 * tag into a kind and builds the matching typed vector inside a variant; Get, Set and Slice then
 * visit that vector, so kind and storage must agree for the array's whole life. Elements sit in
 * one flat sequence, and the dimensions only affect the lengths reported. Object and nested array
 * elements are checked against the tag before they are stored.
 */
#include "Qelt/platform/array.h"

#include <algorithm>

#include "Qelt/platform/valueform.h"

namespace {

// Only the first character decides. Object tags, nested array tags and an empty tag all reach the
// default and are stored as values.
TArray::Kind KindOfTag(StringView tag) {
  switch (tag.empty() ? u'?' : tag[0]) {
    case u'b':
      return TArray::Kind::kByte;
    case u's':
      return TArray::Kind::kShort;
    case u'i':
      return TArray::Kind::kInt;
    case u'l':
      return TArray::Kind::kLong;
    case u'f':
      return TArray::Kind::kFloat;
    case u'd':
      return TArray::Kind::kDouble;
    case u'$':
      return TArray::Kind::kString;
    case u'*':
    case u'(':
      return TArray::Kind::kInt;  // pointers and function references are numbers
    default:
      return TArray::Kind::kObject;
  }
}

// The element tag of an array tag: what follows the brackets.
StringView ElementOfArrayTag(StringView arrayTag) {
  // Cuts at the first closing bracket, so one level is removed: "[][]i" gives "[]i". A tag without
  // a bracket gives an empty one, which fits only another empty tag.
  const std::size_t close = arrayTag.find(u']');
  return close == StringView::npos ? StringView() : arrayTag.substr(close + 1);
}

// Whether elements of the source tag fit where the target tag is expected: the same type, a derived
// object type, or anything that is an object (texts and arrays included) for the root object type.
bool ElementFits(StringView target, StringView source) {
  if (target == source) return true;
  if (source.empty() || target.empty()) return false;
  if (target == u":Object") return source[0] == u':' || source[0] == u'$' || source[0] == u'[';
  // Nested arrays compare by element, one level per call: "[]:Object" accepts "[]$" because a text
  // fits the root type, but refuses "[]i".
  if (target[0] == u'[' && source[0] == u'[') {
    return ElementFits(ElementOfArrayTag(target), ElementOfArrayTag(source));
  }
  if (target[0] != u':' || source[0] != u':') return false;
  const TypeRecord* targetRecord = RecordOfTag(target);
  const TypeRecord* sourceRecord = RecordOfTag(source);
  // A type name without a record fits only itself, through the equality test at the top.
  return targetRecord && sourceRecord && sourceRecord->Extends(*targetRecord);
}

}  // namespace

std::shared_ptr<TArray> TArray::Create(StringView elementTag, std::vector<int> lengths,
                                       const TypeRecord* elementRecord) {
  auto array = std::make_shared<TArray>();
  array->tag_ = String(elementTag);
  array->kind_ = KindOfTag(elementTag);
  // Only ":" elements get a record. Nested arrays are checked by tag in Set, and a name that finds
  // no record leaves the pointer null, so Set makes no type check for it.
  if (array->kind_ == Kind::kObject && !elementTag.empty() && elementTag[0] == u':') {
    array->record_ = elementRecord ? elementRecord : RecordOfTag(elementTag);
  }
  if (lengths.empty()) lengths.push_back(0);
  std::size_t total = 1;
  for (int& length : lengths) {
    // The corrected length is written back, so Lengths agrees with the total: {3, -2} becomes {3,
    // 0} with no elements.
    length = std::max(length, 0);
    total *= static_cast<std::size_t>(length);
  }
  array->lengths_ = std::move(lengths);
  array->total_ = static_cast<int>(total);
  // The chosen alternative must match the kind, since Items uses std::get, which throws for
  // another type. The sized vectors start with zeros, empty texts or default values.
  switch (array->kind_) {
    case Kind::kByte:
      array->items_.emplace<std::vector<uint8_t>>(total);
      break;
    case Kind::kShort:
      array->items_.emplace<std::vector<uint16_t>>(total);
      break;
    case Kind::kInt:
      array->items_.emplace<std::vector<int32_t>>(total);
      break;
    case Kind::kLong:
      array->items_.emplace<std::vector<int64_t>>(total);
      break;
    case Kind::kFloat:
      array->items_.emplace<std::vector<float>>(total);
      break;
    case Kind::kDouble:
      array->items_.emplace<std::vector<double>>(total);
      break;
    case Kind::kString:
      array->items_.emplace<std::vector<String>>(total);
      break;
    case Kind::kObject:
      array->items_.emplace<std::vector<Value>>(total);
      break;
  }
  return array;
}

int TArray::SpanLength(int dimension) const {
  if (dimension < 0 || dimension >= Dimensions()) dimension = 0;
  int span = 1;
  // For lengths {2, 3, 4} dimension 0 gives 24, dimension 1 gives 12 and dimension 2 gives 4.
  for (std::size_t d = static_cast<std::size_t>(dimension); d < lengths_.size(); ++d) span *= lengths_[d];
  return span;
}

Value TArray::Get(int index) const {
  if (index < 0 || index >= total_) return Value();
  return std::visit(
      [index](const auto& items) -> Value {
        using Item = typename std::decay_t<decltype(items)>::value_type;
        return ValueForm<Item>::To(items[static_cast<std::size_t>(index)]);
      },
      items_);
}

void TArray::Set(int index, const Value& value) {
  if (index < 0 || index >= total_) return;
  // Null skips the type checks, so an object element can be cleared whatever its declared type.
  if (kind_ == Kind::kObject && !value.IsNull()) {
    if (!tag_.empty() && tag_[0] == u'[') {
      auto array = value.As<TArray>();
      // The conversion gives no array for a value of another type, so that case raises the same
      // error as an array with unsuitable elements.
      if (!array || !ElementFits(ElementOfArrayTag(tag_), array->tag_))
        ThrowConvertError(ConvertError::kAssign);
    } else if (record_) {
      CheckObjectValue(value, *record_, true, ConvertError::kAssign);
    }
  }
  std::visit(
      [&](auto& items) {
        using Item = typename std::decay_t<decltype(items)>::value_type;
        items[static_cast<std::size_t>(index)] = ValueForm<Item>::From(value, ConvertError::kAssign);
      },
      items_);
}

std::shared_ptr<TArray> TArray::Slice(int start, int end) const {
  if (end < 0 || end > total_) end = total_;
  // The end is settled first because clamp needs a lower bound not above the upper one. With 5
  // elements, (-2, -1) gives all five, and (4, 2) gives an empty slice.
  start = std::clamp(start, 0, end);
  auto slice = Create(tag_, {end - start}, record_);
  std::visit(
      [&](const auto& items) {
        // The slice was created from the same tag and so holds the same vector type, which this
        // get relies on.
        auto& target = std::get<std::decay_t<decltype(items)>>(slice->items_);
        std::copy(items.begin() + start, items.begin() + end, target.begin());
      },
      items_);
  return slice;
}

// The argument is a whole array tag while tag_ is already an element tag, so only the argument
// loses its brackets.
bool TArray::FitsTag(StringView arrayTag) const { return ElementFits(ElementOfArrayTag(arrayTag), tag_); }
