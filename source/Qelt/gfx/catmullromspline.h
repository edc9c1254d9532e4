// A uniform Catmull-Rom spline through a list of control points, sampled into a cache of points
// that carry their distance along the curve, so that a position can be looked up by distance.
#pragma once

#include <memory>
#include <vector>

#include "Qelt/core/vector.h"
#include "Qelt/platform/containers.h"

class TCatmullRomSpline : public TObject {
  ZEVRA_TYPE(TCatmullRomSpline, TObject)

  static constexpr double resolution = 100.0;

  // Control points (TVec3D; z is ignored).
  std::shared_ptr<TList> points = std::make_shared<TList>();
  // Samples: x, y the position, z the distance from the curve's start.
  std::vector<std::shared_ptr<TVec3D>> cache;
  int cacheGenerated = 0;
  float totalDistance = 0;

  // Each appends and invalidates the cache; they return the spline.
  virtual TCatmullRomSpline& addXY(float x, float y);
  virtual TCatmullRomSpline& addPoint(const std::shared_ptr<TVec3D>& point);
  virtual TCatmullRomSpline& addPoints(const std::vector<std::shared_ptr<TVec3D>>& newPoints);
  // The control points as 7 x 7 squares, then the curve as connected lines.
  virtual void draw();
  virtual float GetTotalDistance();
  // Samples every window of four consecutive points at 101 values of t; returns the length.
  virtual float GenerateCache();
  // The sample before the first one beyond the distance (relative: a share of the length); null
  // when no sample lies beyond it.
  virtual std::shared_ptr<TVec2D> GetPoint(float distance, int relative);
  // The position between the two samples around the distance; the last sample beyond the end;
  // null for an empty cache.
  virtual std::shared_ptr<TVec2D> GetTweenPoint(float distance, int relative);

 private:
  // The control points that are vectors, in order.
  std::vector<std::shared_ptr<TVec3D>> ControlPoints() const;
  // Index of the first sample whose z exceeds the distance, or the cache size when none does.
  std::size_t FirstSampleBeyond(float distance) const;
  float AbsoluteDistance(float distance, int relative);
};

void InitModuleCatmullRomSpline();
