/*
 * Registers a base and a derived type with the type builder and checks what their records then
 * hold: declarations, method slots, type tags and calls through a declaration. The metadata test
 * stands apart and needs no types.
 */
#include "Qelt/platform/typerecord.h"

#include <gtest/gtest.h>

#include "Qelt/platform/typebuilder.h"

namespace {

class TShape : public TObject {
  ZEVRA_TYPE(TShape, TObject)
  int sides = 0;
  virtual int Sides() const { return sides; }
  virtual String Label() const { return u"shape"; }
};

class TSquare : public TShape {
  ZEVRA_TYPE(TSquare, TShape)
  int Sides() const override { return 4; }
  int Area() const { return 0; }
};

// Takes the first declaration whose name matches exactly, or returns null. Case matters, as TShape
// has both a field "sides" and a method "Sides".
const Declaration* Find(const TypeRecord& record, StringView name) {
  for (const Declaration& declaration : record.Declarations()) {
    if (declaration.name == name) return &declaration;
  }
  return nullptr;
}

}  // namespace

TEST(TypeRecord, MetaDataIsStoredWithValuesForBareKeys) {
  EXPECT_EQ(NormalizeMetaData(u"nosave"), u"nosave=1");
  // Runs of blanks shrink to one, but the blank inside the quotes stays.
  EXPECT_EQ(NormalizeMetaData(u" a  b=2 c=\"x y\" d "), u"a=1 b=2 c=\"x y\" d=1");
  EXPECT_EQ(NormalizeMetaData(u"_exposeToLua=\"selected\""), u"_exposeToLua=\"selected\"");
  EXPECT_EQ(NormalizeMetaData(u""), u"");
}

TEST(TypeRecord, OverridesShareTheSlotOfTheBaseMethod) {
  // The derived type registers first: slots are assigned when the declarations are read.
  RegisterType<TSquare>().Method(u"Area", &TSquare::Area).Method(u"sides", &TSquare::Sides);
  RegisterType<TShape>()
      .Field(u"sides", &TShape::sides)
      .Method(u"Sides", &TShape::Sides)
      .Method(u"Label", &TShape::Label);
  const Declaration* baseSides = Find(TShape::StaticType(), u"Sides");
  const Declaration* squareSides = Find(TSquare::StaticType(), u"sides");
  const Declaration* area = Find(TSquare::StaticType(), u"Area");
  ASSERT_TRUE(baseSides && squareSides && area);
  EXPECT_EQ(squareSides->slot, baseSides->slot);
  // The override takes no new slot, so Area gets the first index after the base's slots and the
  // derived count grows by one.
  EXPECT_EQ(area->slot, TShape::StaticType().SlotCount());
  EXPECT_EQ(TSquare::StaticType().SlotCount(), TShape::StaticType().SlotCount() + 1);
  EXPECT_EQ(baseSides->tag, u"()i");
  EXPECT_EQ(Find(TShape::StaticType(), u"sides")->tag, u"i");

  // The base declaration calls the override.
  auto square = std::make_shared<TSquare>();
  // The field sides is 0, so a 4 shows that the override ran.
  EXPECT_EQ(baseSides->call->Call(square.get(), nullptr, 0).Text(), u"4");
  EXPECT_TRUE(TSquare::StaticType().IsRegistered());
  EXPECT_EQ(TypeRecord::Find(u"tshape"), &TShape::StaticType());
}
