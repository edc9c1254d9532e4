/*
 * Provides a two- and a three-component float vector with arithmetic, geometry and text output,
 * and registers both with the type system under their method names. Methods that change a vector
 * mostly work in place and return the vector itself, so calls can be chained; Copy, the
 * conversions and the Get...Vec methods create a new object instead. Most of the arithmetic ends
 * in SetXY or SetXYZ, which get finished values and so never mix old and new components. Angles go
 * in and out in degrees and are radians only inside the trigonometric calls.
 */
#include "Qelt/core/vector.h"

#include <cmath>
#include <initializer_list>
#include <numbers>
#include <utility>

#include "Qelt/platform/containers.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/typebuilder.h"

namespace {

// Used in both directions, Degrees multiplying and Radians dividing by it, so that the two
// conversions undo each other up to rounding.
constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

double Degrees(double radians) { return radians * kDegreesPerRadian; }
double Radians(double degrees) { return degrees / kDegreesPerRadian; }

// All components as integers when every one is whole, else all with 9 significant digits.
String ComponentsText(std::initializer_list<float> components) {
  // Settled in a pass of its own, because a later fraction changes how the first component is
  // written: (1, 2) gives "1, 2", while in (1, 2.5) the 1 also goes through FloatToText.
  bool whole = true;
  for (float component : components) whole = whole && IsWholeNumber(component);
  String text;
  for (float component : components) {
    if (!text.empty()) text += u", ";
    text += GeometryNumberText(component, whole);
  }
  return text;
}

// The rotation of (x, y) by the angle in degrees.
std::pair<float, float> Rotated(float x, float y, float angle) {
  // Computed in double and narrowed at the end. A positive angle turns the x axis towards the y
  // axis: (1, 0) by 90 gives (0, 1) up to rounding. Returning both results together lets callers
  // overwrite x and y without spoiling the second formula.
  const double c = std::cos(Radians(angle)), s = std::sin(Radians(angle));
  return {static_cast<float>(c * x - s * y), static_cast<float>(s * x + c * y)};
}

}  // namespace

// Whole means that cutting off the fraction changes nothing: 3.0 passes, 2.5 becomes 2 and fails.
// A float converts to double without loss, so the comparison adds no rounding of its own.
bool IsWholeNumber(float value) {
  return static_cast<double>(TruncToInt(value)) == static_cast<double>(value);
}

// The caller decides on whole, normally after IsWholeNumber; passing true for 2.5 would lose the
// fraction.
String GeometryNumberText(float value, bool whole) {
  return whole ? IntToText(TruncToInt(value)) : FloatToText(value);
}

// ---- TVec2D

std::shared_ptr<TVec2D> TVec2D::Create(float x, float y) {
  auto vec = std::make_shared<TVec2D>();
  vec->Init(x, y);
  return vec;
}

TVec2D& TVec2D::Init(float newX, float newY) { return SetXY(newX, newY); }

String TVec2D::ToString() const { return ComponentsText({x, y}); }

// The new vector lies in the plane z = 0.
std::shared_ptr<TVec3D> TVec2D::ToVec3D() const { return TVec3D::Create(x, y, 0); }

// A separate object: later changes to the copy do not reach this vector.
std::shared_ptr<TVec2D> TVec2D::Copy() const { return Create(x, y); }

int TVec2D::GetIntX() const { return TruncToInt(x); }
int TVec2D::GetIntY() const { return TruncToInt(y); }

TVec2D& TVec2D::SetX(float value) {
  x = value;
  return *this;
}

TVec2D& TVec2D::SetY(float value) {
  y = value;
  return *this;
}

// The values arrive by copy, so expressions over the old x and y, as in AddXY or Divide, are
// finished before either field is written.
TVec2D& TVec2D::SetXY(float newX, float newY) {
  x = newX;
  y = newY;
  return *this;
}

// A null pointer leaves the vector as it was. The result is 0 in both cases, so it does not tell
// whether something was copied.
int TVec2D::CopyFrom(const std::shared_ptr<TVec2D>& other) {
  if (other) SetXY(other->x, other->y);
  return 0;
}

// Takes x and y and drops z; null changes nothing.
int TVec2D::CopyFromVec3D(const std::shared_ptr<TVec3D>& other) {
  if (other) SetXY(other->x, other->y);
  return 0;
}

TVec2D& TVec2D::AddX(float value) { return SetX(x + value); }
TVec2D& TVec2D::AddY(float value) { return SetY(y + value); }
TVec2D& TVec2D::AddXY(float addX, float addY) { return SetXY(x + addX, y + addY); }
TVec2D& TVec2D::AddVec(const TVec2D& other) { return AddXY(other.x, other.y); }
TVec2D& TVec2D::SubtractXY(float subX, float subY) { return SetXY(x - subX, y - subY); }
// The components of other are read before this vector is written, so subtracting a vector from
// itself gives (0, 0).
TVec2D& TVec2D::SubtractVec(const TVec2D& other) { return SubtractXY(other.x, other.y); }
// Scales component by component; for the product that yields one number see GetDotProductXY.
TVec2D& TVec2D::MultiplyXY(float mulX, float mulY) { return SetXY(x * mulX, y * mulY); }
TVec2D& TVec2D::MultiplyVec(const TVec2D& other) { return MultiplyXY(other.x, other.y); }

// A divisor of 0 leaves the vector unchanged instead of filling it with infinities or NaN.
// Normalize depends on this for a vector of length 0.
TVec2D& TVec2D::Divide(float divisor) {
  if (divisor != 0) SetXY(x / divisor, y / divisor);
  return *this;
}

// 0 for perpendicular vectors and negative when they point away from each other; GetReflectedVec
// builds on this sign.
float TVec2D::GetDotProductXY(float otherX, float otherY) const { return x * otherX + y * otherY; }
float TVec2D::GetDotProductVec(const TVec2D& other) const { return GetDotProductXY(other.x, other.y); }
// Measured from the positive x axis, between -180 and 180: (0, 1) gives 90 and (-1, 0) gives 180.
// The zero vector (0, 0) gives 0.
float TVec2D::GetAngle() const { return static_cast<float>(Degrees(std::atan2(y, x))); }
float TVec2D::GetMagnitude() const { return std::sqrt(x * x + y * y); }

// The smaller angle between the two directions, from 0 to 180 and the same in either order.
float TVec2D::GetAngleDifference(float otherX, float otherY) const {
  const double otherAngle = Degrees(std::atan2(otherY, otherX));
  // Shifting by 180 before the wrap and back after it makes the difference take the short way
  // round. For 170 and -170 degrees: 170 + 180 + 170 = 520, wrapped to 160, minus 180 is -20, so
  // the result is 20.
  double difference = std::fmod(GetAngle() + 180.0 - otherAngle, 360.0);
  // fmod keeps the sign of its first operand. For -170 and 170 degrees it gives -160, which
  // becomes 200 here and then 20.
  if (difference < 0) difference += 360.0;
  return static_cast<float>(std::fabs(difference - 180.0));
}

float TVec2D::GetAngleDifferenceVec(const TVec2D& other) const {
  return GetAngleDifference(other.x, other.y);
}

// Computes v - 2 * (v · n) * n, which holds for an n of length 1, hence the normalised copy. (1,
// -1) at the normal (0, 2) uses n = (0, 1) and a doubled dot product of -2, giving (1, 1). A
// normal of length 0 gives an unchanged copy.
std::shared_ptr<TVec2D> TVec2D::GetReflectedVec(const TVec2D& normal) const {
  const auto n = normal.GetNormalizedVec();
  const float twiceDot = 2 * GetDotProductVec(*n);
  return Create(x - twiceDot * n->x, y - twiceDot * n->y);
}

// Normalises a copy, so it also works on const vectors such as the normal in GetReflectedVec.
std::shared_ptr<TVec2D> TVec2D::GetNormalizedVec() const {
  auto copy = Copy();
  copy->Normalize();
  return copy;
}

// Scales to length 1: (3, 4) has magnitude 5 and becomes (0.6, 0.8). A zero vector stays zero, as
// Divide ignores a divisor of 0.
TVec2D& TVec2D::Normalize() { return Divide(GetMagnitude()); }

TVec2D& TVec2D::Rotate(float angle) {
  const auto [newX, newY] = Rotated(x, y, angle);
  return SetXY(newX, newY);
}

// Moves the point to the origin, rotates and moves back. (2, 1) around (1, 1) by 90: the offset
// (1, 0) turns to (0, 1), which gives (1, 2) up to rounding.
TVec2D& TVec2D::RotateAroundPoint(const TVec2D& point, float angle) {
  const auto [newX, newY] = Rotated(x - point.x, y - point.y, angle);
  return SetXY(newX + point.x, newY + point.y);
}

// With round set the components may differ by less than 1; nothing is actually rounded. So 0.9 and
// 1.8 count as the same, 0 and 1 do not. Without it the floats must be equal exactly.
int TVec2D::isSame(const TVec2D& other, int round) const {
  if (round) return std::fabs(x - other.x) < 1 && std::fabs(y - other.y) < 1 ? 1 : 0;
  return x == other.x && y == other.y ? 1 : 0;
}

float TVec2D::DistanceTo(const TVec2D& other) const { return std::hypot(x - other.x, y - other.y); }

// Exchanges the values, not the objects, so pointers held elsewhere keep their object and see its
// new components.
void TVec2D::SwitchVecs(TVec2D& a, TVec2D& b) {
  std::swap(a.x, b.x);
  std::swap(a.y, b.y);
}

// ---- TVec3D

std::shared_ptr<TVec3D> TVec3D::Create(float x, float y, float z) {
  auto vec = std::make_shared<TVec3D>();
  vec->Init(x, y, z);
  return vec;
}

TVec3D& TVec3D::Init(float newX, float newY, float newZ) { return SetXYZ(newX, newY, newZ); }

String TVec3D::ToString() const { return ComponentsText({x, y, z}); }

// Drops z, so a way there and back through TVec2D::ToVec3D ends with z = 0.
std::shared_ptr<TVec2D> TVec3D::ToVec2D() const { return TVec2D::Create(x, y); }

std::shared_ptr<TVec3D> TVec3D::Copy() const { return Create(x, y, z); }

int TVec3D::GetIntX() const { return TruncToInt(x); }
int TVec3D::GetIntY() const { return TruncToInt(y); }
int TVec3D::GetIntZ() const { return TruncToInt(z); }

TVec3D& TVec3D::SetX(float value) { return SetXYZ(value, y, z); }
TVec3D& TVec3D::SetY(float value) { return SetXYZ(x, value, z); }
TVec3D& TVec3D::SetZ(float value) { return SetXYZ(x, y, value); }
// Keeps the present z, unlike CopyFromVec2D, which sets it to 0.
TVec3D& TVec3D::SetXY(float newX, float newY) { return SetXYZ(newX, newY, z); }

// The one place where this class's changing methods write the fields, apart from SwitchVecs. Its
// arguments are values computed beforehand, which CrossProductXYZ needs because its three formulas
// read the old components.
TVec3D& TVec3D::SetXYZ(float newX, float newY, float newZ) {
  x = newX;
  y = newY;
  z = newZ;
  return *this;
}

// Null leaves the vector unchanged, and the result is 0 either way.
int TVec3D::CopyFrom(const std::shared_ptr<TVec3D>& other) {
  if (other) SetXYZ(other->x, other->y, other->z);
  return 0;
}

// Also resets z to 0, so no height from before survives the copy.
int TVec3D::CopyFromVec2D(const std::shared_ptr<TVec2D>& other) {
  if (other) SetXYZ(other->x, other->y, 0);
  return 0;
}

TVec3D& TVec3D::AddX(float value) { return SetX(x + value); }
TVec3D& TVec3D::AddY(float value) { return SetY(y + value); }
TVec3D& TVec3D::AddXY(float addX, float addY) { return SetXY(x + addX, y + addY); }
TVec3D& TVec3D::AddXYZ(float addX, float addY, float addZ) { return SetXYZ(x + addX, y + addY, z + addZ); }
TVec3D& TVec3D::AddVec(const TVec3D& other) { return AddXYZ(other.x, other.y, other.z); }
TVec3D& TVec3D::SubtractXYZ(float subX, float subY, float subZ) {
  return SetXYZ(x - subX, y - subY, z - subZ);
}
TVec3D& TVec3D::SubtractVec(const TVec3D& other) { return SubtractXYZ(other.x, other.y, other.z); }
TVec3D& TVec3D::MultiplyXYZ(float mulX, float mulY, float mulZ) {
  return SetXYZ(x * mulX, y * mulY, z * mulZ);
}
TVec3D& TVec3D::MultiplyVec(const TVec3D& other) { return MultiplyXYZ(other.x, other.y, other.z); }

// Same rule as in TVec2D: a divisor of 0 changes nothing, which keeps Normalize harmless for a
// zero vector.
TVec3D& TVec3D::Divide(float divisor) {
  if (divisor != 0) SetXYZ(x / divisor, y / divisor, z / divisor);
  return *this;
}

float TVec3D::GetDotProductXYZ(float otherX, float otherY, float otherZ) const {
  return x * otherX + y * otherY + z * otherZ;
}

float TVec3D::GetDotProductVec(const TVec3D& other) const {
  return GetDotProductXYZ(other.x, other.y, other.z);
}

// The elevation towards the y axis above the x-z plane, not the direction within x and y that
// TVec2D::GetAngle gives. The root is not negative, so the result lies between -90 and 90. (3, 5,
// 4) has sqrt(9 + 16) = 5 in the plane and gives 45; (-1, 0, 0) gives 0, where the flat vector
// (-1, 0) gives 180.
float TVec3D::GetAngle() const {
  return static_cast<float>(Degrees(std::atan2(y, std::sqrt(x * x + z * z))));
}

float TVec3D::GetMagnitude() const { return std::sqrt(x * x + y * y + z * z); }

// The formula of the flat version with z added: (1, 0, -1) at the normal (0, 0, 1) has a doubled
// dot product of -2 and gives (1, 0, 1). Neither this vector nor the normal changes.
std::shared_ptr<TVec3D> TVec3D::GetReflectedVec(const TVec3D& normal) const {
  const auto n = normal.GetNormalizedVec();
  const float twiceDot = 2 * GetDotProductVec(*n);
  return Create(x - twiceDot * n->x, y - twiceDot * n->y, z - twiceDot * n->z);
}

std::shared_ptr<TVec3D> TVec3D::GetNormalizedVec() const {
  auto copy = Copy();
  copy->Normalize();
  return copy;
}

TVec3D& TVec3D::Normalize() { return Divide(GetMagnitude()); }

TVec3D& TVec3D::CrossProductVec(const TVec3D& other) { return CrossProductXYZ(other.x, other.y, other.z); }

// Replaces this vector by the product this × other, so a caller that still needs the old value
// must copy it first. The order matters: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1), the other way
// round (0, 0, -1). Parallel vectors give zero, up to rounding.
TVec3D& TVec3D::CrossProductXYZ(float otherX, float otherY, float otherZ) {
  return SetXYZ(y * otherZ - z * otherY, z * otherX - x * otherZ, x * otherY - y * otherX);
}

// Turns around the z axis: x and y change as in TVec2D::Rotate, z stays.
TVec3D& TVec3D::Rotate2D(float angle) {
  const auto [newX, newY] = Rotated(x, y, angle);
  return SetXY(newX, newY);
}

// The same two rules as in TVec2D, and all three components must meet them; a height difference of
// 1 or more is enough for a 0.
int TVec3D::isSame(const TVec3D& other, int round) const {
  if (round) {
    return std::fabs(x - other.x) < 1 && std::fabs(y - other.y) < 1 && std::fabs(z - other.z) < 1 ? 1 : 0;
  }
  return x == other.x && y == other.y && z == other.z ? 1 : 0;
}

// Without withZ the height is ignored. From (0, 0, 0) to (3, 4, 12) the distance in the plane is
// 5; with z it is the root of 25 + 144, which is 13.
float TVec3D::DistanceTo(const TVec3D& other, int withZ) const {
  const float planar = std::hypot(x - other.x, y - other.y);
  const float dz = z - other.z;
  // At equal height the distance in the plane is already the full one, so the second root is
  // skipped.
  if (!withZ || dz == 0) return planar;
  return std::hypot(planar, dz);
}

void TVec3D::SwitchVecs(TVec3D& a, TVec3D& b) {
  std::swap(a.x, b.x);
  std::swap(a.y, b.y);
  std::swap(a.z, b.z);
}

// Makes both types known by name. The strings are the names under which fields and methods are
// registered, so renaming a C++ member does not change them by itself.
void InitModuleVector() {
  ZEVRA_INIT_ONCE();
  InitModuleContainers();
  // Passed as extra metadata for the component getters, isSame and DistanceTo. The fields, the
  // changing methods and the other calculations are registered without it, so a new method needs
  // the tag stated explicitly.
  constexpr StringView kScript = u"_exposeToLua";
  RegisterType<TVec2D>()
      .Meta(u"_exposeToLua=\"selected\"")
      .Field(u"x", &TVec2D::x)
      .Field(u"y", &TVec2D::y)
      .Method(u"Init", &TVec2D::Init)
      .Method(u"ToString", &TVec2D::ToString)
      .Method(u"ToVec3D", &TVec2D::ToVec3D)
      .Method(u"Copy", &TVec2D::Copy)
      .Method(u"GetIntX", &TVec2D::GetIntX, kScript)
      .Method(u"GetIntY", &TVec2D::GetIntY, kScript)
      .Method(u"GetX", &TVec2D::GetX, kScript)
      .Method(u"GetY", &TVec2D::GetY, kScript)
      .Method(u"SetX", &TVec2D::SetX)
      .Method(u"SetY", &TVec2D::SetY)
      .Method(u"SetXY", &TVec2D::SetXY)
      .Method(u"CopyFrom", &TVec2D::CopyFrom)
      .Method(u"CopyFromVec3D", &TVec2D::CopyFromVec3D)
      .Method(u"AddX", &TVec2D::AddX)
      .Method(u"AddY", &TVec2D::AddY)
      .Method(u"AddXY", &TVec2D::AddXY)
      .Method(u"AddVec", &TVec2D::AddVec)
      .Method(u"SubtractXY", &TVec2D::SubtractXY)
      .Method(u"SubtractVec", &TVec2D::SubtractVec)
      .Method(u"MultiplyXY", &TVec2D::MultiplyXY)
      .Method(u"MultiplyVec", &TVec2D::MultiplyVec)
      .Method(u"Divide", &TVec2D::Divide)
      .Method(u"GetDotProductXY", &TVec2D::GetDotProductXY)
      .Method(u"GetDotProductVec", &TVec2D::GetDotProductVec)
      .Method(u"GetAngle", &TVec2D::GetAngle)
      .Method(u"GetMagnitude", &TVec2D::GetMagnitude)
      .Method(u"GetAngleDifference", &TVec2D::GetAngleDifference)
      .Method(u"GetAngleDifferenceVec", &TVec2D::GetAngleDifferenceVec)
      .Method(u"GetReflectedVec", &TVec2D::GetReflectedVec)
      .Method(u"GetNormalizedVec", &TVec2D::GetNormalizedVec)
      .Method(u"Normalize", &TVec2D::Normalize)
      .Method(u"Rotate", &TVec2D::Rotate)
      .Method(u"RotateAroundPoint", &TVec2D::RotateAroundPoint)
      .Method(u"isSame", &TVec2D::isSame, kScript)
      .Method(u"DistanceTo", &TVec2D::DistanceTo, kScript)
      .Function(u"SwitchVecs", &TVec2D::SwitchVecs);
  // Follows the pattern of TVec2D with z added. SwitchVecs is static and gets both vectors as
  // arguments, so it is registered with Function instead of Method in both types.
  RegisterType<TVec3D>()
      .Meta(u"_exposeToLua=\"selected\"")
      .Field(u"x", &TVec3D::x)
      .Field(u"y", &TVec3D::y)
      .Field(u"z", &TVec3D::z)
      .Method(u"Init", &TVec3D::Init)
      .Method(u"ToString", &TVec3D::ToString)
      .Method(u"ToVec2D", &TVec3D::ToVec2D)
      .Method(u"Copy", &TVec3D::Copy)
      .Method(u"GetIntX", &TVec3D::GetIntX, kScript)
      .Method(u"GetIntY", &TVec3D::GetIntY, kScript)
      .Method(u"GetIntZ", &TVec3D::GetIntZ, kScript)
      .Method(u"GetX", &TVec3D::GetX, kScript)
      .Method(u"GetY", &TVec3D::GetY, kScript)
      .Method(u"GetZ", &TVec3D::GetZ, kScript)
      .Method(u"SetX", &TVec3D::SetX)
      .Method(u"SetY", &TVec3D::SetY)
      .Method(u"SetZ", &TVec3D::SetZ)
      .Method(u"SetXY", &TVec3D::SetXY)
      .Method(u"SetXYZ", &TVec3D::SetXYZ)
      .Method(u"CopyFrom", &TVec3D::CopyFrom)
      .Method(u"CopyFromVec2D", &TVec3D::CopyFromVec2D)
      .Method(u"AddX", &TVec3D::AddX)
      .Method(u"AddY", &TVec3D::AddY)
      .Method(u"AddXY", &TVec3D::AddXY)
      .Method(u"AddXYZ", &TVec3D::AddXYZ)
      .Method(u"AddVec", &TVec3D::AddVec)
      .Method(u"SubtractXYZ", &TVec3D::SubtractXYZ)
      .Method(u"SubtractVec", &TVec3D::SubtractVec)
      .Method(u"MultiplyXYZ", &TVec3D::MultiplyXYZ)
      .Method(u"MultiplyVec", &TVec3D::MultiplyVec)
      .Method(u"Divide", &TVec3D::Divide)
      .Method(u"GetDotProductXYZ", &TVec3D::GetDotProductXYZ)
      .Method(u"GetDotProductVec", &TVec3D::GetDotProductVec)
      .Method(u"GetAngle", &TVec3D::GetAngle)
      .Method(u"GetMagnitude", &TVec3D::GetMagnitude)
      .Method(u"GetReflectedVec", &TVec3D::GetReflectedVec)
      .Method(u"GetNormalizedVec", &TVec3D::GetNormalizedVec)
      .Method(u"Normalize", &TVec3D::Normalize)
      .Method(u"CrossProductVec", &TVec3D::CrossProductVec)
      .Method(u"CrossProductXYZ", &TVec3D::CrossProductXYZ)
      .Method(u"Rotate2D", &TVec3D::Rotate2D)
      .Method(u"isSame", &TVec3D::isSame, kScript)
      .Method(u"DistanceTo", &TVec3D::DistanceTo, kScript)
      .Function(u"SwitchVecs", &TVec3D::SwitchVecs);
}
