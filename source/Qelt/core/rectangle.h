// A mutable rectangle: position (x, y: left, top) and dimension (w, h), visible to scripts, with
// its own persisted text form. It also serves as four border widths: top, left, bottom and right
// are kept in x, y, w and h. Setters change the rectangle and return it.
#pragma once

#include <memory>

#include "Qelt/core/vector.h"

class TRectangle : public TObject {
  ZEVRA_TYPE(TRectangle, TObject)

  std::shared_ptr<TVec2D> position = std::make_shared<TVec2D>();
  std::shared_ptr<TVec2D> dimension = std::make_shared<TVec2D>();

  static std::shared_ptr<TRectangle> Create(float x, float y, float w, float h);

  TRectangle& Init(float x, float y, float w, float h);
  // "xy=" + position + "  wh=" + dimension.
  String ToString() const override;
  // "x,y,w,h", whole numbers as integers: "10.5000000,20,100,50".
  String SerializeTRectangleToString() const;
  // Reads as many of x, y, w, h as the text has parts separated by ","; the rest stay.
  TRectangle& DeSerializeTRectangleFromString(StringView text);
  std::shared_ptr<TRectangle> Copy() const;
  // Takes the four values; nothing for null.
  TRectangle& CopyFrom(const std::shared_ptr<TRectangle>& other);

  // Touching edges do not intersect.
  int Intersects(const TRectangle& other) const;
  // The common area, or null when it is empty.
  std::shared_ptr<TRectangle> IntersectRect(const TRectangle& other) const;
  // The common area stored here (width or height may become 0 or negative).
  TRectangle& Intersect(const TRectangle& other);
  // Left and top edges inside, right and bottom edges outside.
  int ContainsXY(float px, float py) const;
  int ContainsVec(const TVec2D& point) const;
  // Both corners (x, y) and (x2, y2) by ContainsXY: an equal rectangle is not contained.
  int ContainsRect(const TRectangle& other) const;
  // Both edges inside.
  int ContainsX(float px) const;
  int ContainsY(float py) const;

  // Moves the left and top edges out and widens by left + right, heightens by top + bottom.
  TRectangle& Grow(float left, float top, float right, float bottom);
  // Scales the size about the centre.
  TRectangle& Scale(float sx, float sy);
  TRectangle& MoveXY(float dx, float dy);
  TRectangle& setXYWH(float x, float y, float w, float h);

  float GetX() const { return position->x; }
  float GetY() const { return position->y; }
  float GetW() const { return dimension->x; }
  float GetH() const { return dimension->y; }
  float GetXCenter() const { return GetX() + 0.5f * GetW(); }
  float GetYCenter() const { return GetY() + 0.5f * GetH(); }
  float GetX2() const { return GetX() + GetW(); }
  float GetY2() const { return GetY() + GetH(); }
  int GetIntX() const;
  int GetIntY() const;
  int GetIntW() const;
  int GetIntH() const;

  // Border form: position = (top, left), dimension = (bottom, right).
  TRectangle& setTLBR(float top, float left, float bottom, float right);
  TRectangle& SetPosition(const TVec2D& point);
  TRectangle& SetDimension(const TVec2D& size);
  TRectangle& SetTop(float value);
  TRectangle& SetLeft(float value);
  TRectangle& SetBottom(float value);
  TRectangle& SetRight(float value);
  TRectangle& SetX(float value);
  TRectangle& SetY(float value);
  TRectangle& SetXY(float x, float y);
  TRectangle& SetWH(float w, float h);
  TRectangle& SetW(float value);
  TRectangle& SetH(float value);
  float GetTop() const { return position->x; }
  float GetLeft() const { return position->y; }
  float GetBottom() const { return dimension->x; }
  float GetRight() const { return dimension->y; }
  std::shared_ptr<TVec2D> GetAbsoluteCenterVec() const;

  // Against another rectangle: -1 when its area is smaller, 1 when larger (so an ascending sort puts
  // larger rectangles first); equal areas and other objects by identity.
  int Compare(const Value& other) const override;
};

void InitModuleRectangle();
