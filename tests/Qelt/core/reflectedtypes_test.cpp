// Every registered type of the core with fields survives a copy made through its registered fields
// alone: a field the registration forgot shows as a difference.
#include <gtest/gtest.h>

#include "Qelt/core/data.h"
#include "Qelt/core/rectangle.h"
#include "Qelt/core/reflection.h"
#include "Qelt/core/stringbuffer.h"
#include "support/fieldcopy.h"

namespace {

class ReflectedTypes : public testing::Test {
 protected:
  // The reflection module comes first, then the modules whose types the tests below copy.
  void SetUp() override {
    InitModuleReflection();
    InitModuleData();
    InitModuleRectangle();
  }
};

}  // namespace

TEST_F(ReflectedTypes, GeometryValues) {
  EXPECT_EQ(CopyByFields(TVec2D::Create(1.5f, -2))->ToString(), u"1.50000000, -2.00000000");
  EXPECT_EQ(CopyByFields(TVec3D::Create(1, 2, 3))->ToString(), u"1, 2, 3");
  auto rect = TRectangle::Create(1, 2, 3, 4.5f);
  EXPECT_EQ(CopyByFields(rect)->SerializeTRectangleToString(), u"1,2,3,4.50000000");
}

TEST_F(ReflectedTypes, KeyValueRecords) {
  // Compared for exact equality: a copy that lost digits of 0.1 on the way would fail.
  EXPECT_EQ(CopyByFields(TDoubleData::Create(0.1))->value, 0.1);

  auto nested = TData::Create();
  nested->AddString(u"inner", u"1");
  auto record = TData::Create();
  record->AddString(u"Name", u"x").AddNumber(u"count", 2).AddBool(u"flag", 1).Add(u"nested", nested);
  auto copy = CopyByFields(record);
  EXPECT_EQ(copy->ToString(), record->ToString());
  // Keys are ordered without regard to case, so "count" precedes "Name" although it was added
  // later and capitals sort before small letters. The original spelling is kept in orig.
  EXPECT_EQ(copy->Entries().begin()->first->orig, u"count");
  EXPECT_EQ(copy->GetString(u"NAME"), u"x");
  // The copy is shallow: both records hold the same nested object.
  EXPECT_EQ(copy->GetData(u"nested"), nested);
}

TEST_F(ReflectedTypes, LowerStringsKeepTheirRecordInStep) {
  auto copy = CopyByFields(TLowerString::Create(u"MiXed"));
  EXPECT_EQ(copy->orig, u"MiXed");
  EXPECT_EQ(copy->EqualsLower(u"MIXED"), 1);

  auto text = TLowerString::Create(u"abc");
  EXPECT_EQ(text->EqualsLower(u"abc"), 1);  // the lower-case record exists now
  // Writes through the registered field after the lower-case record has been built. If the write
  // left that record alone, "abc" would still match and "xyz" would not.
  TTypeId::ForObject(Value(text))->FindField(u"orig")->Set(text, Value(u"XYZ"));
  EXPECT_EQ(text->EqualsLower(u"xyz"), 1);
  EXPECT_EQ(text->EqualsLower(u"abc"), 0);
}

TEST_F(ReflectedTypes, Containers) {
  auto element = std::make_shared<TDoubleData>();
  auto list = std::make_shared<TList>();
  list->AddLast(u"a");
  list->AddLast(element);
  // Null is an element like the others, so it counts and has to keep its place.
  list->AddLast(Value());
  auto listCopy = CopyByFields(list);
  ASSERT_EQ(listCopy->Count(), 3);
  EXPECT_EQ(listCopy->ValueAtIndex(0).Text(), u"a");
  EXPECT_EQ(listCopy->ValueAtIndex(1).Object(), element);
  EXPECT_TRUE(listCopy->ValueAtIndex(2).IsNull());

  auto map = std::make_shared<TMap>();
  map->Insert(u"b", element);
  // An object serves as a key here, next to text keys. The copy must keep the very same object as
  // its key for the lookup by element to succeed.
  map->Insert(Value(element), u"object key");
  map->Insert(u"a", u"1");
  auto mapCopy = CopyByFields(map);
  EXPECT_EQ(mapCopy->Count(), 3);
  EXPECT_EQ(mapCopy->ValueForKey(u"a").Text(), u"1");
  EXPECT_EQ(mapCopy->ValueForKey(u"b").Object(), element);
  EXPECT_EQ(mapCopy->ValueForKey(Value(element)).Text(), u"object key");
}

TEST_F(ReflectedTypes, StringBuffersAndTheirSplits) {
  // Two commas in a row give an empty third field, so the split has four.
  auto buffer = TStringBuffer::Create(u"a,b,,c");
  EXPECT_EQ(CopyByFields(buffer)->ToString(), u"a,b,,c");

  auto split = buffer->Split(u",");
  auto splitCopy = CopyByFields(split);
  EXPECT_EQ(splitCopy->ToArray(), split->ToArray());

  auto enumerator = split->ObjectEnumerator();
  // One step taken before copying puts the index at 1. The copy must carry the position and the
  // length too, so that it goes on with "b" instead of starting again at "a".
  enumerator->NextObject();
  auto enumeratorCopy = CopyByFields(enumerator);
  EXPECT_EQ(enumeratorCopy->index, 1);
  EXPECT_EQ(enumeratorCopy->length, 4);
  EXPECT_EQ(enumeratorCopy->NextObject(), u"b");

  // A split without a buffer reads as empty instead of failing.
  TTypeId::ForObject(Value(splitCopy))->FindField(u"buffer")->Set(splitCopy, Value());
  EXPECT_EQ(splitCopy->Text(0), u"");
}
