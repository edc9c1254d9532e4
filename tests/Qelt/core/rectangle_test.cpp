/*
 * Checks the rectangle class: containment, intersection, changes in place, text forms, copying,
 * sorting and its registration for scripts. Rectangles hold a position and a dimension, and the
 * same four numbers double as top, left, bottom and right when used as borders. The in-place
 * methods that are chained here return the rectangle itself, whereas IntersectRect gives a new one
 * or null.
 */
#include "Qelt/core/rectangle.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Qelt/core/reflection.h"
#include "Qelt/platform/containers.h"

namespace {

std::shared_ptr<TRectangle> Rect(float x, float y, float w, float h) {
  return TRectangle::Create(x, y, w, h);
}

void ExpectRect(const std::shared_ptr<TRectangle>& r, float x, float y, float w, float h) {
  // Leaves this helper before a null is dereferenced. The calling test goes on, since the
  // assertion returns from here only.
  ASSERT_NE(r, nullptr);
  EXPECT_FLOAT_EQ(r->GetX(), x);
  EXPECT_FLOAT_EQ(r->GetY(), y);
  EXPECT_FLOAT_EQ(r->GetW(), w);
  EXPECT_FLOAT_EQ(r->GetH(), h);
}

}  // namespace

TEST(Rectangle, ContainmentIsHalfOpenAndTouchingRectanglesDoNotIntersect) {
  auto a = Rect(0, 0, 10, 10);
  EXPECT_EQ(a->Intersects(*Rect(10, 0, 10, 10)), 0);
  // The rectangles share the square from 9 to 10 on both axes, while the pair above merely touches
  // at x = 10.
  EXPECT_EQ(a->Intersects(*Rect(9, 9, 10, 10)), 1);
  EXPECT_EQ(a->ContainsXY(0, 0), 1);
  EXPECT_EQ(a->ContainsXY(10, 5), 0);
  EXPECT_EQ(a->ContainsXY(5, 10), 0);
  // The checks of a single axis include the far edge, unlike ContainsXY: 10 is inside here but
  // (10, 5) is not.
  EXPECT_EQ(a->ContainsX(10), 1);
  EXPECT_EQ(a->ContainsY(10), 1);
  EXPECT_EQ(a->ContainsY(10.5f), 0);
  EXPECT_EQ(a->ContainsVec(*TVec2D::Create(9.9f, 9.9f)), 1);
  EXPECT_EQ(a->ContainsRect(*Rect(1, 1, 5, 5)), 1);
  EXPECT_EQ(a->ContainsRect(*Rect(0, 0, 10, 10)), 0);  // its bottom-right corner lies outside
}

TEST(Rectangle, IntersectionsGiveTheCommonArea) {
  ExpectRect(Rect(0, 0, 10, 10)->IntersectRect(*Rect(5, 5, 10, 10)), 5, 5, 5, 5);
  EXPECT_EQ(Rect(0, 0, 10, 10)->IntersectRect(*Rect(20, 0, 5, 5)), nullptr);
  EXPECT_EQ(Rect(0, 0, 10, 10)->IntersectRect(*Rect(10, 0, 5, 5)), nullptr);
  auto a = Rect(0, 0, 10, 10);
  // Changes the rectangle without testing for an overlap first. The left edge becomes 20 and the
  // right edge stays 10, so the width is -10. Use IntersectRect where null should mean no common
  // area.
  a->Intersect(*Rect(20, 0, 5, 5));
  ExpectRect(a, 20, 0, -10, 5);
}

TEST(Rectangle, GrowScaleAndMove) {
  auto r = Rect(10, 10, 10, 10);
  // The arguments are left, top, right and bottom: x is 10 - 1, y is 10 - 2, the width 10 + 1 + 3
  // and the height 10 + 2 + 4.
  r->Grow(1, 2, 3, 4);
  ExpectRect(r, 9, 8, 14, 16);
  r = Rect(10, 10, 10, 10);
  // Scaling keeps the centre at (15, 15), so doubling the size to 20 moves the corner from 10 to
  // 5.
  r->Scale(2, 2);
  ExpectRect(r, 5, 5, 20, 20);
  r->MoveXY(1, -1).SetWH(3, 4);
  ExpectRect(r, 6, 4, 3, 4);
  EXPECT_FLOAT_EQ(r->GetXCenter(), 7.5f);
  EXPECT_FLOAT_EQ(r->GetY2(), 8);
  EXPECT_EQ(r->GetAbsoluteCenterVec()->ToString(), u"7.50000000, 6.00000000");
  // Whole numbers are cut towards zero; rounding down would give -3.
  r->SetX(-2.7f);
  EXPECT_EQ(r->GetIntX(), -2);
}

TEST(Rectangle, BorderFormKeepsTopLeftBottomRight) {
  auto borders = std::make_shared<TRectangle>();
  // Top goes into x, left into y, bottom into w and right into h. A border set this way makes no
  // sense to the geometry methods.
  borders->setTLBR(1, 2, 3, 4);
  EXPECT_EQ(borders->GetTop(), 1);
  EXPECT_EQ(borders->GetLeft(), 2);
  EXPECT_EQ(borders->GetBottom(), 3);
  EXPECT_EQ(borders->GetRight(), 4);
  ExpectRect(borders, 1, 2, 3, 4);
  borders->SetTop(5).SetLeft(6).SetBottom(7).SetRight(8);
  ExpectRect(borders, 5, 6, 7, 8);
}

TEST(Rectangle, TextAndPersistedForms) {
  auto r = Rect(10.5f, 20, 100, 50);
  // Whole numbers are written without a fraction, others with nine significant digits.
  EXPECT_EQ(r->SerializeTRectangleToString(), u"10.5000000,20,100,50");
  EXPECT_EQ(Rect(10, 20, 100, 50)->SerializeTRectangleToString(), u"10,20,100,50");
  EXPECT_EQ(r->ToString(), u"xy=10.5000000, 20.0000000  wh=100, 50");

  auto back = std::make_shared<TRectangle>();
  back->DeSerializeTRectangleFromString(r->SerializeTRectangleToString());
  ExpectRect(back, 10.5f, 20, 100, 50);
  // A short text sets the numbers it has and leaves the others alone: w and h stay 100 and 50.
  // Below, a fifth number is ignored.
  back->DeSerializeTRectangleFromString(u"1,2");
  ExpectRect(back, 1, 2, 100, 50);
  back->DeSerializeTRectangleFromString(u"3,4,5,6,7");
  ExpectRect(back, 3, 4, 5, 6);
}

TEST(Rectangle, CopiesAreIndependent) {
  auto r = Rect(1, 2, 3, 4);
  auto copy = r->Copy();
  copy->SetX(9);
  EXPECT_EQ(r->GetX(), 1);
  auto target = std::make_shared<TRectangle>();
  // A null source changes nothing and still returns the target.
  target->CopyFrom(r).CopyFrom(nullptr);
  ExpectRect(target, 1, 2, 3, 4);
  // The position is an object of its own. If both shared it, moving one rectangle would move the
  // other.
  EXPECT_NE(target->position, r->position);
  target->SetPosition(*TVec2D::Create(7, 8)).SetDimension(*TVec2D::Create(9, 10));
  ExpectRect(target, 7, 8, 9, 10);
}

TEST(Rectangle, AscendingSortPutsLargerRectanglesFirst) {
  TList list;
  auto small = Rect(0, 0, 1, 1), large = Rect(0, 0, 10, 10), middle = Rect(5, 5, 3, 3);
  list.AddLast(small);
  list.AddLast(large);
  list.AddLast(middle);
  // The areas are 1, 100 and 9, so the order becomes 100, 9, 1.
  list.Sort();
  EXPECT_EQ(list.ValueAtIndex(0).Object(), large);
  EXPECT_EQ(list.ValueAtIndex(1).Object(), middle);
  EXPECT_EQ(list.ValueAtIndex(2).Object(), small);
  EXPECT_EQ(small->Compare(Value(small)), 0);
}

TEST(Rectangle, ScriptsSeeTheTaggedMembers) {
  InitModuleReflection();
  InitModuleRectangle();
  TTypeId* type = TTypeId::ForName(u"TRectangle");
  ASSERT_NE(type, nullptr);
  // The type is marked "selected" and single members carry "1". Grow has no tag, so its entry
  // reads as empty text.
  EXPECT_EQ(type->MetaData(u"_exposeToLua"), u"selected");
  EXPECT_EQ(type->FindField(u"position")->MetaData(u"_exposeToLua"), u"1");
  EXPECT_EQ(type->FindMethod(u"ContainsXY")->MetaData(u"_exposeToLua"), u"1");
  EXPECT_EQ(type->FindMethod(u"Grow")->MetaData(u"_exposeToLua"), u"");
  EXPECT_EQ(TTypeId::ForName(u"TVec2D")->FindField(u"x")->MetaData(u"_exposeToLua"), u"");

  auto r = Rect(0, 0, 10, 10);
  // Arguments arrive as text and are converted to the parameter types; the name is matched in any
  // case.
  EXPECT_EQ(type->FindMethod(u"containsxy")->Invoke(r, {u"5", u"5"}).Text(), u"1");
  EXPECT_EQ(type->FindMethod(u"Init")->Invoke(r, {u"1", u"2", u"3", u"4.5"}).Object(), r);
  EXPECT_EQ(type->FindMethod(u"SerializeTRectangleToString")->Invoke(r).Text(), u"1,2,3,4.50000000");
  EXPECT_EQ(type->FindMethod(u"GetW")->Invoke(r).Text(), u"3.00000000");
  // A null rectangle comes back as a null value, not as empty text.
  EXPECT_TRUE(type->FindMethod(u"IntersectRect")->Invoke(r, {Value(Rect(50, 50, 1, 1))}).IsNull());
  EXPECT_NE(type->FindMethod(u"DeSerializeTRectangleFromString"), nullptr);
}
