// Arrays as objects: what the reflection creates (NewArray), hands out for array fields, array
// arguments and results, and what persistence and the script bridge walk. An array has an element
// type tag ("i", "$", ":TName", "[]i"), one length per dimension and its elements in storage order
// (the last index runs fastest).
//
// Fields keep natural C++ types: std::vector<E> for one dimension and MultiArray<E, N> for N
// dimensions; the reflection converts them to and from TArray (a copy each way), so code that
// fills an array for a field fills it first and sets the field afterwards.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <variant>
#include <vector>

#include "Qelt/platform/object.h"

class TArray : public TObject {
  ZEVRA_TYPE(TArray, TObject)
  enum class Kind { kByte, kShort, kInt, kLong, kFloat, kDouble, kString, kObject };

  // A new array of elements of the tag's type (0, "" or null), with the given lengths, one per
  // dimension (none: one dimension of length 0; negative lengths count as 0). The record of an object
  // element type may be given; otherwise it is found by the name in the tag. Pointer and function
  // elements are kept as integers.
  static std::shared_ptr<TArray> Create(StringView elementTag, std::vector<int> lengths,
                                        const TypeRecord* elementRecord = nullptr);

  const String& ElementTag() const { return tag_; }
  Kind ElementKind() const { return kind_; }
  int Dimensions() const { return static_cast<int>(lengths_.size()); }
  const std::vector<int>& Lengths() const { return lengths_; }
  // The number of elements.
  int Length() const { return total_; }
  // The elements spanned by a dimension and all later ones: the total for dimension 0, the last
  // length for the last dimension. A dimension outside the array reads dimension 0.
  int SpanLength(int dimension) const;

  // The element in the value form (decimal text for numbers); null outside the array.
  Value Get(int index) const;
  // Stores the value converted to the element type; an object of another type raises
  // "_Assign() ERROR". Outside the array nothing happens.
  void Set(int index, const Value& value);
  // Elements start .. end - 1 (end < 0: the length), limited to the array, as a new one-dimensional
  // array of the same element type.
  std::shared_ptr<TArray> Slice(int start, int end) const;
  // Whether a value of this array could be stored where the tag's array type is expected.
  bool FitsTag(StringView arrayTag) const;

  // The typed storage, for code that knows the kind: uint8_t, uint16_t, int32_t, int64_t, float,
  // double, String, or Value for objects.
  template <class E>
  std::vector<E>& Items() {
    return std::get<std::vector<E>>(items_);
  }
  template <class E>
  const std::vector<E>& Items() const {
    return std::get<std::vector<E>>(items_);
  }

 private:
  using Storage =
      std::variant<std::vector<uint8_t>, std::vector<uint16_t>, std::vector<int32_t>, std::vector<int64_t>,
                   std::vector<float>, std::vector<double>, std::vector<String>, std::vector<Value>>;

  String tag_;
  Kind kind_ = Kind::kObject;
  const TypeRecord* record_ = nullptr;  // object elements: their declared type
  std::vector<int> lengths_;
  int total_ = 0;
  Storage items_;
};

// A rectangular array of N dimensions for fields, stored flat in storage order.
template <class E, int N>
class MultiArray {
  static_assert(N >= 2, "one dimension is a std::vector");

 public:
  MultiArray() { lengths_.fill(0); }
  explicit MultiArray(const std::array<int, N>& lengths) { Resize(lengths); }

  void Resize(const std::array<int, N>& lengths) {
    lengths_ = lengths;
    std::size_t total = 1;
    for (int& length : lengths_) {
      if (length < 0) length = 0;
      total *= static_cast<std::size_t>(length);
    }
    items_.assign(total, E());
  }
  const std::array<int, N>& Lengths() const { return lengths_; }

  template <class... I>
  requires(sizeof...(I) == N) E& operator()(I... index) {
    return items_[Offset({static_cast<int>(index)...})];
  }
  template <class... I>
  requires(sizeof...(I) == N) const E& operator()(I... index) const {
    return items_[Offset({static_cast<int>(index)...})];
  }

  std::vector<E>& Items() { return items_; }
  const std::vector<E>& Items() const { return items_; }

 private:
  std::size_t Offset(std::initializer_list<int> index) const {
    std::size_t offset = 0;
    int d = 0;
    for (int i : index)
      offset = offset * static_cast<std::size_t>(lengths_[d++]) + static_cast<std::size_t>(i);
    return offset;
  }

  std::array<int, N> lengths_;
  std::vector<E> items_;
};
