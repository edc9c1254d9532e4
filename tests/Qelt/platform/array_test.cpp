/*
 * Checks which values an array accepts for its element type and how it hands them back, then how
 * C++ arrays cross into the same form. Arrays are created from an element tag and a list of
 * dimension lengths, written through Set and read through Get or the typed Items vector. A value
 * that does not fit its element raises an Exception. The last two tests go through ValueForm,
 * which wraps a MultiArray or std::array as a value holding a TArray and turns it back.
 */
#include "Qelt/platform/array.h"

#include <gtest/gtest.h>

#include "Qelt/platform/containers.h"
#include "Qelt/platform/exception.h"
#include "Qelt/platform/valueform.h"

namespace {

class TItem : public TObject {
  ZEVRA_TYPE(TItem, TObject)
};

}  // namespace

TEST(Array, ElementsKeepTheValueFormOfTheirType) {
  // Text goes in and the element type decides what comes out: 257 keeps its low eight bits and
  // reads 1, -1 wraps to 65535 in an unsigned 16-bit element, digits stop at the first letter, and
  // $ introduces hexadecimal, so nine Fs give 2^36 - 1.
  const struct {
    const char16_t* tag;
    const char16_t* written;
    const char16_t* read;
  } cases[] = {
      {u"b", u"257", u"1"},           {u"s", u"-1", u"65535"},
      {u"i", u"12abc", u"12"},        {u"l", u"$FFFFFFFFF", u"68719476735"},
      {u"f", u"0.5", u"0.500000000"}, {u"d", u"2", u"2.0000000000000000"},
      {u"$", u"text", u"text"},       {u"*i", u"7", u"7"},
  };
  for (const auto& c : cases) {
    auto array = TArray::Create(c.tag, {2});
    array->Set(1, Value(c.written));
    EXPECT_EQ(array->Get(1).Text(), c.read) << ToUtf8(c.tag);
    // Element 0 was not written but already holds a default, while index 2 lies past the end and
    // reads as null instead of throwing.
    EXPECT_FALSE(array->Get(0).IsNull()) << ToUtf8(c.tag);
    EXPECT_TRUE(array->Get(2).IsNull());
  }
  auto strings = TArray::Create(u"$", {1});
  strings->Set(0, Value());
  EXPECT_EQ(strings->Get(0).Text(), u"");
  // Null became the empty string above, but an array has no string form and is refused.
  EXPECT_THROW(strings->Set(0, Value(strings)), Exception);
}

TEST(Array, ObjectElementsMustBeOfTheElementType) {
  auto items = TArray::Create(u":TItem", {2}, &TItem::StaticType());
  auto item = std::make_shared<TItem>();
  items->Set(0, Value(item));
  EXPECT_EQ(items->Get(0).Object(), item);
  // Object elements start as null, unlike the number and string elements of the first test.
  EXPECT_TRUE(items->Get(1).IsNull());
  try {
    items->Set(1, Value(std::make_shared<TList>()));
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"_Assign() ERROR");
  }
  EXPECT_THROW(items->Set(1, Value(u"text")), Exception);

  auto objects = TArray::Create(u":Object", {3});
  objects->Set(0, Value(u"text"));
  objects->Set(1, Value(item));
  objects->Set(2, Value(items));
  EXPECT_EQ(objects->Get(0).Text(), u"text");

  auto nested = TArray::Create(u"[]i", {1});
  nested->Set(0, Value(TArray::Create(u"i", {3})));
  // The inner array's own element type is compared, so a float array cannot stand in an array of
  // int arrays.
  EXPECT_THROW(nested->Set(0, Value(TArray::Create(u"f", {3}))), Exception);
  EXPECT_TRUE(nested->FitsTag(u"[][]i"));
  EXPECT_FALSE(nested->FitsTag(u"[][]f"));
  // Fitting runs one way: an array of TItem passes as an array of Object, not the reverse.
  EXPECT_TRUE(items->FitsTag(u"[]:Object"));
  EXPECT_FALSE(objects->FitsTag(u"[]:TItem"));
}

TEST(Array, DimensionsLengthsAndSlices) {
  auto grid = TArray::Create(u"i", {2, 3, 4});
  EXPECT_EQ(grid->Dimensions(), 3);
  EXPECT_EQ(grid->Length(), 24);
  // A span is the product of the lengths from that dimension on: 2*3*4, then 3*4, then 4. An index
  // past the last dimension gives the full 24 again.
  EXPECT_EQ(grid->SpanLength(0), 24);
  EXPECT_EQ(grid->SpanLength(1), 12);
  EXPECT_EQ(grid->SpanLength(2), 4);
  EXPECT_EQ(grid->SpanLength(3), 24);
  EXPECT_EQ(TArray::Create(u"i", {})->Lengths(), std::vector<int>{0});
  EXPECT_EQ(TArray::Create(u"i", {-3})->Length(), 0);

  auto numbers = TArray::Create(u"i", {5});
  for (int i = 0; i < 5; ++i) numbers->Items<int32_t>()[i] = i * 10;
  auto slice = numbers->Slice(1, 3);
  EXPECT_EQ(slice->Items<int32_t>(), (std::vector<int32_t>{10, 20}));
  // The end is exclusive, -1 stands for the array's length, and an end of 99 is cut to 5. A start
  // past the end gives an empty slice.
  EXPECT_EQ(numbers->Slice(3, -1)->Length(), 2);
  EXPECT_EQ(numbers->Slice(4, 99)->Length(), 1);
  EXPECT_EQ(numbers->Slice(9, 2)->Length(), 0);
}

TEST(Array, MultiArrayIndexesInStorageOrder) {
  MultiArray<int64_t, 2> keys({256, 4});
  keys(1, 2) = 42;
  // The last index runs fastest, so (1, 2) in rows of four is item 6, which is also the flat index
  // that Get takes below.
  EXPECT_EQ(keys.Items()[1 * 4 + 2], 42);
  const Value form = ValueForm<MultiArray<int64_t, 2>>::To(keys);
  auto array = form.As<TArray>();
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(array->ElementTag(), u"l");
  EXPECT_EQ(array->Lengths(), (std::vector<int>{256, 4}));
  EXPECT_EQ(array->Get(6).Text(), u"42");
  EXPECT_EQ((ValueForm<MultiArray<int64_t, 2>>::Tag()), u"[,]l");
  const auto back = ValueForm<MultiArray<int64_t, 2>>::From(form, ConvertError::kAssign);
  EXPECT_EQ(back(1, 2), 42);
  EXPECT_EQ(back.Lengths(), keys.Lengths());
}

TEST(Array, FixedArraysShowAsArraysOfTheirSize) {
  using Form = ValueForm<std::array<int32_t, 3>>;
  EXPECT_EQ(Form::Tag(), u"[]i");
  const Value form = Form::To({7, 8, 9});
  auto array = form.As<TArray>();
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(array->Length(), 3);
  EXPECT_EQ(array->Get(2).Text(), u"9");
  EXPECT_EQ(Form::From(form, ConvertError::kAssign), (std::array<int32_t, 3>{7, 8, 9}));
  // A shorter array fills the front, a longer one is cut, null gives all zeros.
  EXPECT_EQ(Form::From(ValueForm<std::vector<int32_t>>::To({1}), ConvertError::kAssign),
            (std::array<int32_t, 3>{1, 0, 0}));
  EXPECT_EQ(Form::From(ValueForm<std::vector<int32_t>>::To({1, 2, 3, 4}), ConvertError::kAssign),
            (std::array<int32_t, 3>{1, 2, 3}));
  EXPECT_EQ(Form::From(Value(), ConvertError::kAssign), (std::array<int32_t, 3>{}));
}
