/*
 * Builds a curve through control points and finds positions on it by distance. Each window of four
 * points yields the stretch between its middle two, so the curve runs from the second point to the
 * second last. GenerateCache stores samples with their running length, and the queries search that
 * cache. Adding points only marks the cache as outdated; the next query rebuilds it. Drawing
 * samples the curve afresh and leaves the cache alone.
 */
#include "Qelt/gfx/catmullromspline.h"

#include <cmath>

#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"

namespace {

// One coordinate of the uniform Catmull-Rom curve between p1 and p2.
float CatmullRom(float p0, float p1, float p2, float p3, float t) {
  // At t = 0 this gives p1 and at t = 1 it gives p2, so neighbouring windows join. With 0, 0, 10,
  // 10 and t = 0.5 it is 0.5 * (5 + 7.5 - 2.5) = 5.
  return 0.5f * (2 * p1 + t * (p2 - p0) + t * t * (2 * p0 - 5 * p1 + 4 * p2 - p3) +
                 t * t * t * (p3 + 3 * p1 - p0 - 3 * p2));
}

// Calls sample(x, y) for t = 0, 0.01, ... while t <= 1, stepping in single precision (101 samples;
// t = 1 itself is not reached).
template <class Sample>
void SampleSegment(const TVec3D& p0, const TVec3D& p1, const TVec3D& p2, const TVec3D& p3, Sample sample) {
  for (float t = 0; t <= 1; t += 0.01f) {
    sample(CatmullRom(p0.x, p1.x, p2.x, p3.x, t), CatmullRom(p0.y, p1.y, p2.y, p3.y, t));
  }
}

// Calls segment(p0, p1, p2, p3) for every window of four consecutive points.
template <class Segment>
void ForEachSegment(const std::vector<std::shared_ptr<TVec3D>>& points, Segment segment) {
  // Adding 3 to i, instead of subtracting it from the unsigned size, keeps the test right for
  // fewer than three points. Five points give two windows.
  for (std::size_t i = 0; i + 3 < points.size(); ++i) {
    segment(*points[i], *points[i + 1], *points[i + 2], *points[i + 3]);
  }
}

}  // namespace

TCatmullRomSpline& TCatmullRomSpline::addXY(float x, float y) { return addPoint(TVec3D::Create(x, y, 0)); }

TCatmullRomSpline& TCatmullRomSpline::addPoint(const std::shared_ptr<TVec3D>& point) {
  points->AddLast(point);
  cacheGenerated = 0;
  return *this;
}

TCatmullRomSpline& TCatmullRomSpline::addPoints(const std::vector<std::shared_ptr<TVec3D>>& newPoints) {
  for (const auto& point : newPoints) points->AddLast(point);
  cacheGenerated = 0;
  return *this;
}

std::vector<std::shared_ptr<TVec3D>> TCatmullRomSpline::ControlPoints() const {
  std::vector<std::shared_ptr<TVec3D>> result;
  for (const Value& element : *points) {
    // Other elements are skipped here, because ForEachSegment dereferences each pointer unchecked.
    if (auto point = element.As<TVec3D>()) result.push_back(point);
  }
  return result;
}

void TCatmullRomSpline::draw() {
  auto& layer = GetDrawingLayer();
  const auto controlPoints = ControlPoints();
  // Moving back by 3 centres the 7 pixel square on the point.
  for (const auto& point : controlPoints) layer.DrawRect(point->x - 3, point->y - 3, 7, 7);
  ForEachSegment(controlPoints, [&](const TVec3D& p0, const TVec3D& p1, const TVec3D& p2, const TVec3D& p3) {
    bool first = true;
    float lastX = 0, lastY = 0;
    SampleSegment(p0, p1, p2, p3, [&](float x, float y) {
      // The first sample of a window has no predecessor and only sets the start of the next line.
      if (!first) layer.DrawLine(lastX, lastY, x, y, true);
      first = false;
      lastX = x;
      lastY = y;
    });
  });
}

float TCatmullRomSpline::GetTotalDistance() {
  if (!cacheGenerated) GenerateCache();
  return totalDistance;
}

float TCatmullRomSpline::GenerateCache() {
  const auto controlPoints = ControlPoints();
  // Without a full window cacheGenerated stays 0, so later queries try again once points have been
  // added.
  if (controlPoints.size() < 4) return 0;
  cache.clear();
  totalDistance = 0;
  ForEachSegment(controlPoints, [&](const TVec3D& p0, const TVec3D& p1, const TVec3D& p2, const TVec3D& p3) {
    TVec2D prev;
    // The sample at t = 0 lies on p1, so starting there adds no length for it.
    prev.Init(p1.x, p1.y);
    SampleSegment(p0, p1, p2, p3, [&](float x, float y) {
      const float dx = x - prev.x, dy = y - prev.y;
      totalDistance += std::sqrt(dx * dx + dy * dy);
      // The running length goes into z and never decreases along the cache, which
      // FirstSampleBeyond relies on.
      cache.push_back(TVec3D::Create(x, y, totalDistance));
      prev.Init(x, y);
    });
  });
  cacheGenerated = 1;
  return totalDistance;
}

float TCatmullRomSpline::AbsoluteDistance(float distance, int relative) {
  // The cache has to be current before the total is read, and both point queries search it right
  // after this call. A relative 0.5 on a length of 300 becomes 150.
  if (!cacheGenerated) GenerateCache();
  return relative ? distance * totalDistance : distance;
}

std::size_t TCatmullRomSpline::FirstSampleBeyond(float distance) const {
  std::size_t i = 0;
  while (i < cache.size() && !(cache[i]->z > distance)) ++i;
  return i;
}

std::shared_ptr<TVec2D> TCatmullRomSpline::GetPoint(float distance, int relative) {
  distance = AbsoluteDistance(distance, relative);
  const std::size_t beyond = FirstSampleBeyond(distance);
  if (beyond == cache.size()) return nullptr;
  // A negative distance lies before every sample and gets the first one.
  return cache[beyond == 0 ? 0 : beyond - 1]->ToVec2D();
}

std::shared_ptr<TVec2D> TCatmullRomSpline::GetTweenPoint(float distance, int relative) {
  distance = AbsoluteDistance(distance, relative);
  if (cache.empty()) return nullptr;
  const std::size_t beyond = FirstSampleBeyond(distance);
  // Distances at or past the end stay on the last sample, where GetPoint returns null.
  if (beyond == cache.size()) return cache.back()->ToVec2D();
  const TVec3D& b = *cache[beyond];
  const TVec3D& a = *cache[beyond == 0 ? 0 : beyond - 1];
  // Before the start both samples are the first one: there is nothing to weigh.
  if (b.z == a.z) return a.ToVec2D();
  // The weight of a falls as the distance nears b. With a at 10, b at 14 and a distance of 11, w
  // is 1 - 1/4 = 0.75, so the result is three quarters a and one quarter b.
  const float w = 1 - std::fabs(distance - a.z) / std::fabs(b.z - a.z);
  return TVec2D::Create(w * a.x + (1 - w) * b.x, w * a.y + (1 - w) * b.y);
}

void InitModuleCatmullRomSpline() {
  ZEVRA_INIT_ONCE();
  InitModuleVector();
  InitModuleContainers();
  InitModuleDrawingLayer();
  RegisterType<TCatmullRomSpline>()
      .Constant(u"resolution", TCatmullRomSpline::resolution)
      .Field(u"points", &TCatmullRomSpline::points)
      .Field(u"cache", &TCatmullRomSpline::cache)
      .Field(u"cacheGenerated", &TCatmullRomSpline::cacheGenerated)
      .Field(u"totalDistance", &TCatmullRomSpline::totalDistance)
      .Method(u"addXY", &TCatmullRomSpline::addXY)
      .Method(u"addPoint", &TCatmullRomSpline::addPoint)
      .Method(u"addPoints", &TCatmullRomSpline::addPoints)
      .Method(u"draw", &TCatmullRomSpline::draw)
      .Method(u"GetTotalDistance", &TCatmullRomSpline::GetTotalDistance)
      .Method(u"GenerateCache", &TCatmullRomSpline::GenerateCache)
      .Method(u"GetPoint", &TCatmullRomSpline::GetPoint)
      .Method(u"GetTweenPoint", &TCatmullRomSpline::GetTweenPoint);
}
