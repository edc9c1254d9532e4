// Mutable geometry vectors of single-precision floats: positions, sizes and velocities, visible to
// scripts. Angles are in degrees. Setters and arithmetic change the vector and return it.
#pragma once

#include <memory>

#include "Qelt/platform/object.h"

class TVec3D;

class TVec2D : public TObject {
  ZEVRA_TYPE(TVec2D, TObject)

  float x = 0;
  float y = 0;

  static std::shared_ptr<TVec2D> Create(float x, float y);

  TVec2D& Init(float x, float y);
  // "5, 3" when both are whole numbers, else both with 9 significant digits.
  String ToString() const override;
  std::shared_ptr<TVec3D> ToVec3D() const;
  std::shared_ptr<TVec2D> Copy() const;
  int GetIntX() const;
  int GetIntY() const;
  float GetX() const { return x; }
  float GetY() const { return y; }
  TVec2D& SetX(float value);
  TVec2D& SetY(float value);
  TVec2D& SetXY(float newX, float newY);
  // Take x and y of the other vector; nothing for null.
  int CopyFrom(const std::shared_ptr<TVec2D>& other);
  int CopyFromVec3D(const std::shared_ptr<TVec3D>& other);
  TVec2D& AddX(float value);
  TVec2D& AddY(float value);
  TVec2D& AddXY(float addX, float addY);
  TVec2D& AddVec(const TVec2D& other);
  TVec2D& SubtractXY(float subX, float subY);
  TVec2D& SubtractVec(const TVec2D& other);
  TVec2D& MultiplyXY(float mulX, float mulY);
  TVec2D& MultiplyVec(const TVec2D& other);
  // Unchanged for 0.
  TVec2D& Divide(float divisor);
  float GetDotProductXY(float otherX, float otherY) const;
  float GetDotProductVec(const TVec2D& other) const;
  float GetAngle() const;
  float GetMagnitude() const;
  // The difference of the two angles, 0 to 180 degrees.
  float GetAngleDifference(float otherX, float otherY) const;
  float GetAngleDifferenceVec(const TVec2D& other) const;
  // This vector reflected at the (normalised) normal.
  std::shared_ptr<TVec2D> GetReflectedVec(const TVec2D& normal) const;
  std::shared_ptr<TVec2D> GetNormalizedVec() const;
  // Unchanged for the zero vector.
  TVec2D& Normalize();
  TVec2D& Rotate(float angle);
  TVec2D& RotateAroundPoint(const TVec2D& point, float angle);
  // With round non-zero: both differences below 1; else exact equality.
  int isSame(const TVec2D& other, int round = 0) const;
  float DistanceTo(const TVec2D& other) const;
  static void SwitchVecs(TVec2D& a, TVec2D& b);
};

class TVec3D : public TObject {
  ZEVRA_TYPE(TVec3D, TObject)

  float x = 0;
  float y = 0;
  float z = 0;

  static std::shared_ptr<TVec3D> Create(float x, float y, float z);

  TVec3D& Init(float x, float y, float z);
  String ToString() const override;
  std::shared_ptr<TVec2D> ToVec2D() const;
  std::shared_ptr<TVec3D> Copy() const;
  int GetIntX() const;
  int GetIntY() const;
  int GetIntZ() const;
  float GetX() const { return x; }
  float GetY() const { return y; }
  float GetZ() const { return z; }
  TVec3D& SetX(float value);
  TVec3D& SetY(float value);
  TVec3D& SetZ(float value);
  TVec3D& SetXY(float newX, float newY);
  TVec3D& SetXYZ(float newX, float newY, float newZ);
  int CopyFrom(const std::shared_ptr<TVec3D>& other);
  // z becomes 0.
  int CopyFromVec2D(const std::shared_ptr<TVec2D>& other);
  TVec3D& AddX(float value);
  TVec3D& AddY(float value);
  TVec3D& AddXY(float addX, float addY);
  TVec3D& AddXYZ(float addX, float addY, float addZ);
  TVec3D& AddVec(const TVec3D& other);
  TVec3D& SubtractXYZ(float subX, float subY, float subZ);
  TVec3D& SubtractVec(const TVec3D& other);
  TVec3D& MultiplyXYZ(float mulX, float mulY, float mulZ);
  TVec3D& MultiplyVec(const TVec3D& other);
  TVec3D& Divide(float divisor);
  float GetDotProductXYZ(float otherX, float otherY, float otherZ) const;
  float GetDotProductVec(const TVec3D& other) const;
  // atan2(y, sqrt(x² + z²)) in degrees.
  float GetAngle() const;
  float GetMagnitude() const;
  std::shared_ptr<TVec3D> GetReflectedVec(const TVec3D& normal) const;
  std::shared_ptr<TVec3D> GetNormalizedVec() const;
  TVec3D& Normalize();
  // This becomes this × other.
  TVec3D& CrossProductVec(const TVec3D& other);
  TVec3D& CrossProductXYZ(float otherX, float otherY, float otherZ);
  // Rotates x and y, z unchanged.
  TVec3D& Rotate2D(float angle);
  int isSame(const TVec3D& other, int round = 0) const;
  // The planar distance; with withZ non-zero the z difference counts too.
  float DistanceTo(const TVec3D& other, int withZ = 1) const;
  static void SwitchVecs(TVec3D& a, TVec3D& b);
};

// A component in the geometry text forms: a whole number as an integer, else with 9 significant
// digits ("10", "10.5000000").
bool IsWholeNumber(float value);
String GeometryNumberText(float value, bool whole);

void InitModuleVector();
