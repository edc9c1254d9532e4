/*
 * Checks the two- and three-component vectors: their text forms, angles, distances, reflection and
 * arithmetic, and what reflection shows of them to scripts. Many results are compared through
 * ToString, which covers all components at once; values that pass through sine and cosine are
 * compared with a tolerance instead. The arithmetic methods change the vector they are called on,
 * so the steps within a test build on each other.
 */
#include "Qelt/core/vector.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Qelt/core/reflection.h"
#include "Qelt/platform/exception.h"

namespace {

std::shared_ptr<TVec2D> Vec(float x, float y) { return TVec2D::Create(x, y); }
std::shared_ptr<TVec3D> Vec(float x, float y, float z) { return TVec3D::Create(x, y, z); }

}  // namespace

TEST(Vector, TextFormsUseIntegersOnlyWhenAllComponentsAreWhole) {
  EXPECT_EQ(Vec(5, 3)->ToString(), u"5, 3");
  // One fractional component switches both to the long form with nine significant digits, even the
  // whole 5.
  EXPECT_EQ(Vec(5, 2.5f)->ToString(), u"5.00000000, 2.50000000");
  EXPECT_EQ(Vec(-1, 0, 7)->ToString(), u"-1, 0, 7");
  EXPECT_EQ(Vec(1, 0, 0.25f)->ToString(), u"1.00000000, 0.00000000, 0.250000000");
  EXPECT_EQ(Vec(4e9f, 0)->ToString(), u"4.00000000e+09, 0.00000000");  // beyond Int: no integer
}

TEST(Vector, AnglesAndTheirDifferenceAcrossZero) {
  auto a = Vec(1, 0);
  // The directions are 350 and 10 degrees. The difference is taken the short way across zero, 20
  // and not 340.
  a->Rotate(350);
  EXPECT_NEAR(a->GetAngleDifference(std::cos(10 * 3.14159265f / 180), std::sin(10 * 3.14159265f / 180)), 20,
              1e-3);
  EXPECT_NEAR(Vec(1, 0)->GetAngleDifferenceVec(*Vec(-1, 0)), 180, 1e-4);
  EXPECT_NEAR(Vec(0, 1)->GetAngle(), 90, 1e-4);
  EXPECT_NEAR(Vec(1, 1, 0)->GetAngle(), 45, 1e-4);
  auto r = Vec(1, 0);
  r->Rotate(90);
  EXPECT_NEAR(r->x, 0, 1e-6);
  EXPECT_NEAR(r->y, 1, 1e-6);
  auto p = Vec(2, 1);
  p->RotateAroundPoint(*Vec(1, 1), 180);
  EXPECT_NEAR(p->x, 0, 1e-6);
  EXPECT_NEAR(p->y, 1, 1e-6);
}

TEST(Vector, ZeroDivisorAndZeroMagnitudeLeaveTheVector) {
  auto v = Vec(3, 4);
  v->Divide(0);
  EXPECT_EQ(v->ToString(), u"3, 4");
  EXPECT_FLOAT_EQ(v->GetMagnitude(), 5);
  EXPECT_EQ(v->GetNormalizedVec()->ToString(), u"0.600000024, 0.800000012");
  auto zero = Vec(0, 0);
  // A zero vector has no direction; dividing by its length would leave values that are not
  // numbers.
  zero->Normalize();
  EXPECT_EQ(zero->ToString(), u"0, 0");
  auto zero3 = Vec(0, 0, 0);
  zero3->Normalize();
  EXPECT_EQ(zero3->ToString(), u"0, 0, 0");
}

TEST(Vector, ReflectionAtANormal) {
  EXPECT_EQ(Vec(1, -1)->GetReflectedVec(*Vec(0, 1))->ToString(), u"1, 1");
  // A normal of length 5 gives the same result as one of length 1, so its length has no influence
  // on the reflection.
  EXPECT_EQ(Vec(1, -1)->GetReflectedVec(*Vec(0, 5))->ToString(), u"1, 1");
  EXPECT_EQ(Vec(1, -1, 2)->GetReflectedVec(*Vec(0, 1, 0))->ToString(), u"1, 1, 2");
}

TEST(Vector, DistancesWithAndWithoutZ) {
  EXPECT_FLOAT_EQ(Vec(0, 0)->DistanceTo(*Vec(3, 4)), 5);
  EXPECT_FLOAT_EQ(Vec(0, 0, 0)->DistanceTo(*Vec(3, 4, 12), 0), 5);
  // With z the distance is the root of 9 + 16 + 144 = 169, hence 13; without it the root of 25.
  EXPECT_FLOAT_EQ(Vec(0, 0, 0)->DistanceTo(*Vec(3, 4, 12), 1), 13);
  EXPECT_FLOAT_EQ(Vec(0, 0, 1)->DistanceTo(*Vec(3, 4, 1)), 5);
}

TEST(Vector, ArithmeticInPlace) {
  auto v = Vec(1, 2);
  // Each call returns the vector itself, so the chain runs left to right: (2, 3), then (4, 9),
  // then (3, 8).
  v->AddVec(*Vec(1, 1)).MultiplyXY(2, 3).SubtractXY(1, 1);
  EXPECT_EQ(v->ToString(), u"3, 8");
  EXPECT_FLOAT_EQ(v->GetDotProductVec(*Vec(1, 1)), 11);
  // The 1 compares whole numbers only: 3.5 and 8.5 count as 3 and 8.
  EXPECT_EQ(v->isSame(*Vec(3.5f, 8.5f), 1), 1);
  EXPECT_EQ(v->isSame(*Vec(3.5f, 8.5f)), 0);
  EXPECT_EQ(v->isSame(*Vec(3, 8)), 1);
  v->CopyFrom(nullptr);
  v->CopyFromVec3D(Vec(4, 5, 6));
  EXPECT_EQ(v->ToString(), u"4, 5");
  EXPECT_EQ(v->ToVec3D()->ToString(), u"4, 5, 0");
  EXPECT_EQ(Vec(-2.5f, 2.5f)->GetIntX(), -2);

  auto w = Vec(1, 0, 0);
  w->CrossProductVec(*Vec(0, 1, 0));
  EXPECT_EQ(w->ToString(), u"0, 0, 1");
  // From (0, 0, 1) the steps give (1, 2, 4), (2, 4, 8) and again (1, 2, 4).
  w->AddXYZ(1, 2, 3).MultiplyVec(*Vec(2, 2, 2)).Divide(2);
  EXPECT_EQ(w->ToString(), u"1, 2, 4");
  w->CopyFromVec2D(Vec(7, 8));
  EXPECT_EQ(w->ToString(), u"7, 8, 0");
  EXPECT_EQ(w->isSame(*Vec(7, 8, 0.5f), 1), 1);
  w->Rotate2D(180);
  EXPECT_NEAR(w->x, -7, 1e-5);
  EXPECT_EQ(w->z, 0);

  auto a = Vec(1, 2), b = Vec(3, 4);
  TVec2D::SwitchVecs(*a, *b);
  EXPECT_EQ(a->ToString(), u"3, 4");
  EXPECT_EQ(b->ToString(), u"1, 2");
}

TEST(Vector, ScriptsSeeTheTaggedMethodsOnly) {
  InitModuleReflection();
  InitModuleVector();
  TTypeId* vec2 = TTypeId::ForName(u"TVec2D");
  ASSERT_NE(vec2, nullptr);
  EXPECT_EQ(vec2->MetaData(u"_exposeToLua"), u"selected");
  EXPECT_EQ(vec2->FindMethod(u"GetX")->MetaData(u"_exposeToLua"), u"1");
  // The method is found, but a tag it does not carry reads as an empty text.
  EXPECT_EQ(vec2->FindMethod(u"SetX")->MetaData(u"_exposeToLua"), u"");
  EXPECT_EQ(TTypeId::ForName(u"TVec3D")->FindMethod(u"GetIntZ")->MetaData(u"_exposeToLua"), u"1");

  auto a = Vec(1, 2), b = Vec(5, 6);
  // The values refer to the vectors themselves, not to copies, so the exchange is visible through
  // a. The distance below therefore starts at (5, 6).
  vec2->FindFunction(u"SwitchVecs")->Invoke({Value(a), Value(b)});
  EXPECT_EQ(a->ToString(), u"5, 6");
  EXPECT_EQ(vec2->FindMethod(u"DistanceTo")->Invoke(a, {Value(Vec(5, 9))}).Text(), u"3.00000000");
  // A reference argument needs an object.
  EXPECT_THROW(vec2->FindMethod(u"AddVec")->Invoke(a), Exception);
}
