/*
 * Implements a rectangle held as two vectors, one for position and one for dimension. Nearly all
 * changes of several values run through setXYWH, which passes them to SetXY and SetWH and so
 * writes into the existing vectors instead of replacing them. The right and bottom edges are
 * computed from position plus size, so moving a rectangle keeps its size. The same four numbers
 * double as border widths, with a different meaning for each slot. Setters return the rectangle
 * itself for chaining, while Create, Copy and IntersectRect hand out new objects.
 */
#include "Qelt/core/rectangle.h"

#include <algorithm>

#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/typebuilder.h"

std::shared_ptr<TRectangle> TRectangle::Create(float x, float y, float w, float h) {
  auto rect = std::make_shared<TRectangle>();
  rect->Init(x, y, w, h);
  return rect;
}

TRectangle& TRectangle::Init(float x, float y, float w, float h) { return setXYWH(x, y, w, h); }

String TRectangle::ToString() const {
  return u"xy=" + position->ToString() + u"  wh=" + dimension->ToString();
}

String TRectangle::SerializeTRectangleToString() const {
  String text;
  // The order x, y, w, h must match the targets in DeSerializeTRectangleFromString, which assigns
  // by place alone.
  for (float value : {GetX(), GetY(), GetW(), GetH()}) {
    if (!text.empty()) text += u",";
    text += GeometryNumberText(value, IsWholeNumber(value));
  }
  return text;
}

// Walks the text comma by comma and writes each part straight into the vectors. "5,6" sets x to 5
// and y to 6 and leaves w and h alone; parts after the fourth are ignored.
TRectangle& TRectangle::DeSerializeTRectangleFromString(StringView text) {
  float* targets[] = {&position->x, &position->y, &dimension->x, &dimension->y};
  std::size_t start = 0;
  for (float* target : targets) {
    // Without a further comma, find returns npos; min turns that into the end of the text, so the
    // last part is read like the others and then ends the loop.
    const std::size_t comma = std::min(text.find(u',', start), text.size());
    *target = TextToFloat(text.substr(start, comma - start));
    if (comma == text.size()) break;
    start = comma + 1;
  }
  return *this;
}

std::shared_ptr<TRectangle> TRectangle::Copy() const { return Create(GetX(), GetY(), GetW(), GetH()); }

// Copies the numbers, not the vector pointers, so later changes to one rectangle don't show in the
// other.
TRectangle& TRectangle::CopyFrom(const std::shared_ptr<TRectangle>& other) {
  if (other) setXYWH(other->GetX(), other->GetY(), other->GetW(), other->GetH());
  return *this;
}

// The four strict comparisons test that the ranges overlap on both axes. A rectangle of size 0
// lying strictly inside another still counts as intersecting here, whereas IntersectRect returns
// null for it.
int TRectangle::Intersects(const TRectangle& other) const {
  return GetX() < other.GetX2() && GetY() < other.GetY2() && other.GetX() < GetX2() && other.GetY() < GetY2()
             ? 1
             : 0;
}

std::shared_ptr<TRectangle> TRectangle::IntersectRect(const TRectangle& other) const {
  // Works on a copy because Intersect overwrites the rectangle it is called on.
  auto common = Copy();
  common->Intersect(other);
  if (common->GetW() > 0 && common->GetH() > 0) return common;
  return nullptr;
}

TRectangle& TRectangle::Intersect(const TRectangle& other) {
  // All four edges are read before setXYWH changes this rectangle. For (0,0,10,10) and (20,0,5,5)
  // the left edge is 20 and the right edge 10, so the width becomes -10, the sign that there is no
  // common area.
  const float left = std::max(GetX(), other.GetX()), top = std::max(GetY(), other.GetY());
  const float right = std::min(GetX2(), other.GetX2()), bottom = std::min(GetY2(), other.GetY2());
  return setXYWH(left, top, right - left, bottom - top);
}

// Leaving out the right and bottom edges means that a point on the border of two adjoining
// rectangles belongs to just one of them. With x = 0 and w = 10, 0 is inside and 10 is not.
int TRectangle::ContainsXY(float px, float py) const {
  return GetX() <= px && px < GetX2() && GetY() <= py && py < GetY2() ? 1 : 0;
}

int TRectangle::ContainsVec(const TVec2D& point) const { return ContainsXY(point.x, point.y); }

int TRectangle::ContainsRect(const TRectangle& other) const {
  // The far corner must lie strictly inside too: (0,0,10,10) contains (0,0,9,9) but not (1,1,9,9),
  // whose corner is at 10.
  return ContainsXY(other.GetX(), other.GetY()) && ContainsXY(other.GetX2(), other.GetY2()) ? 1 : 0;
}

// Unlike ContainsXY this accepts the far edge, so ContainsX and ContainsY together are not the
// same test as ContainsXY.
int TRectangle::ContainsX(float px) const { return GetX() <= px && px <= GetX2() ? 1 : 0; }

int TRectangle::ContainsY(float py) const { return GetY() <= py && py <= GetY2() ? 1 : 0; }

// The order here is left, top, right, bottom, unlike setTLBR. Grow(1, 2, 3, 4) turns (10,10,20,20)
// into (9,8,24,26); negative values shrink.
TRectangle& TRectangle::Grow(float left, float top, float right, float bottom) {
  return setXYWH(GetX() - left, GetY() - top, GetW() + left + right, GetH() + top + bottom);
}

TRectangle& TRectangle::Scale(float sx, float sy) {
  // The growth is taken from the old size and half of it is moved to the left and top. Scaling
  // (10,10,20,20) by 2 gives growth 20 and the result (0,0,40,40), with the centre still at
  // (20,20).
  const float growW = (sx - 1) * GetW(), growH = (sy - 1) * GetH();
  return setXYWH(GetX() - growW / 2, GetY() - growH / 2, GetW() + growW, GetH() + growH);
}

TRectangle& TRectangle::MoveXY(float dx, float dy) { return SetXY(GetX() + dx, GetY() + dy); }

TRectangle& TRectangle::setXYWH(float x, float y, float w, float h) { return SetXY(x, y).SetWH(w, h); }

// Each value is truncated on its own, so GetIntX plus GetIntW can differ from the truncated right
// edge: x = 0.6 and w = 0.6 give 0 + 0, while the edge is at 1.2.
int TRectangle::GetIntX() const { return TruncToInt(GetX()); }
int TRectangle::GetIntY() const { return TruncToInt(GetY()); }
int TRectangle::GetIntW() const { return TruncToInt(GetW()); }
int TRectangle::GetIntH() const { return TruncToInt(GetH()); }

TRectangle& TRectangle::setTLBR(float top, float left, float bottom, float right) {
  // The border order is stored by slot: top goes to x, left to y, bottom to w and right to h.
  // Passing left first, as for a position, would swap the two borders.
  return setXYWH(top, left, bottom, right);
}

// Takes over the coordinates only; the rectangle keeps its own vector and doesn't share the
// caller's.
TRectangle& TRectangle::SetPosition(const TVec2D& point) { return SetXY(point.x, point.y); }
TRectangle& TRectangle::SetDimension(const TVec2D& size) { return SetWH(size.x, size.y); }
// In border form top is the x slot and left the y slot, matching GetTop and GetLeft. These four
// setters are not meant for moving the edges of a positioned rectangle.
TRectangle& TRectangle::SetTop(float value) { return SetX(value); }
TRectangle& TRectangle::SetLeft(float value) { return SetY(value); }
TRectangle& TRectangle::SetBottom(float value) { return SetW(value); }
TRectangle& TRectangle::SetRight(float value) { return SetH(value); }

TRectangle& TRectangle::SetX(float value) {
  position->x = value;
  return *this;
}

TRectangle& TRectangle::SetY(float value) {
  position->y = value;
  return *this;
}

TRectangle& TRectangle::SetXY(float x, float y) {
  position->SetXY(x, y);
  return *this;
}

TRectangle& TRectangle::SetWH(float w, float h) {
  dimension->SetXY(w, h);
  return *this;
}

TRectangle& TRectangle::SetW(float value) {
  dimension->x = value;
  return *this;
}

TRectangle& TRectangle::SetH(float value) {
  dimension->y = value;
  return *this;
}

// Returns a new vector, so changing the result doesn't move the rectangle.
std::shared_ptr<TVec2D> TRectangle::GetAbsoluteCenterVec() const {
  return TVec2D::Create(GetX() + GetW() / 2, GetY() + GetH() / 2);
}

int TRectangle::Compare(const Value& other) const {
  if (auto rect = other.As<TRectangle>()) {
    // 10 by 10 against 5 by 5 compares 100 with 25 and gives -1. Equal areas such as 2 by 8 and 4
    // by 4 fall through to the base comparison, so different rectangles aren't taken as equal for
    // their area alone.
    const float area = GetW() * GetH(), otherArea = rect->GetW() * rect->GetH();
    if (otherArea < area) return -1;
    if (otherArea > area) return 1;
  }
  return TObject::Compare(other);
}

void InitModuleRectangle() {
  ZEVRA_INIT_ONCE();
  // The vector module comes first because position and dimension are vectors.
  InitModuleVector();
  // Metadata given to the two fields and to the intersection and containment tests that carry it
  // below; the other methods are registered without it.
  constexpr StringView kScript = u"_exposeToLua";
  RegisterType<TRectangle>()
      .Meta(u"_exposeToLua=\"selected\"")
      .Field(u"position", &TRectangle::position, kScript)
      .Field(u"dimension", &TRectangle::dimension, kScript)
      .Method(u"Init", &TRectangle::Init)
      .Method(u"ToString", &TRectangle::ToString)
      .Method(u"SerializeTRectangleToString", &TRectangle::SerializeTRectangleToString)
      .Method(u"DeSerializeTRectangleFromString", &TRectangle::DeSerializeTRectangleFromString)
      .Method(u"Copy", &TRectangle::Copy)
      .Method(u"CopyFrom", &TRectangle::CopyFrom)
      .Method(u"Intersects", &TRectangle::Intersects, kScript)
      .Method(u"IntersectRect", &TRectangle::IntersectRect, kScript)
      .Method(u"Intersect", &TRectangle::Intersect)
      .Method(u"ContainsXY", &TRectangle::ContainsXY, kScript)
      .Method(u"ContainsVec", &TRectangle::ContainsVec, kScript)
      .Method(u"ContainsRect", &TRectangle::ContainsRect, kScript)
      .Method(u"ContainsX", &TRectangle::ContainsX, kScript)
      .Method(u"ContainsY", &TRectangle::ContainsY, kScript)
      .Method(u"Grow", &TRectangle::Grow)
      .Method(u"Scale", &TRectangle::Scale)
      .Method(u"MoveXY", &TRectangle::MoveXY)
      .Method(u"setXYWH", &TRectangle::setXYWH)
      .Method(u"GetX", &TRectangle::GetX)
      .Method(u"GetY", &TRectangle::GetY)
      .Method(u"GetW", &TRectangle::GetW)
      .Method(u"GetH", &TRectangle::GetH)
      .Method(u"GetXCenter", &TRectangle::GetXCenter)
      .Method(u"GetYCenter", &TRectangle::GetYCenter)
      .Method(u"GetX2", &TRectangle::GetX2)
      .Method(u"GetY2", &TRectangle::GetY2)
      .Method(u"GetIntX", &TRectangle::GetIntX)
      .Method(u"GetIntY", &TRectangle::GetIntY)
      .Method(u"GetIntW", &TRectangle::GetIntW)
      .Method(u"GetIntH", &TRectangle::GetIntH)
      .Method(u"setTLBR", &TRectangle::setTLBR)
      .Method(u"SetPosition", &TRectangle::SetPosition)
      .Method(u"SetDimension", &TRectangle::SetDimension)
      .Method(u"SetTop", &TRectangle::SetTop)
      .Method(u"SetLeft", &TRectangle::SetLeft)
      .Method(u"SetBottom", &TRectangle::SetBottom)
      .Method(u"SetRight", &TRectangle::SetRight)
      .Method(u"SetX", &TRectangle::SetX)
      .Method(u"SetY", &TRectangle::SetY)
      .Method(u"SetXY", &TRectangle::SetXY)
      .Method(u"SetWH", &TRectangle::SetWH)
      .Method(u"SetW", &TRectangle::SetW)
      .Method(u"SetH", &TRectangle::SetH)
      .Method(u"GetTop", &TRectangle::GetTop)
      .Method(u"GetLeft", &TRectangle::GetLeft)
      .Method(u"GetBottom", &TRectangle::GetBottom)
      .Method(u"GetRight", &TRectangle::GetRight)
      .Method(u"GetAbsoluteCenterVec", &TRectangle::GetAbsoluteCenterVec)
      .Method(u"Compare", &TRectangle::Compare);
}
