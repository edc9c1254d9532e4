/*
 * Shifts a panel's content by an offset held between 0 and a negative limit for each axis.
 * SetLimits stores how far the content may move, the ScrollTo and ScrollBy methods clamp against
 * that, and the percentage methods convert between the offset and its share of the limit. The
 * offset takes effect through GetContentScreenX and GetContentScreenY, while minSize caps the
 * reported screen size. Set the limits before scrolling, because with the initial limits of 0 the
 * position stays at 0.
 */
#include "Qelt/gfx/guiscrollablepanel.h"

#include <algorithm>

#include "Qelt/gfx/color.h"
#include "Qelt/gfx/guimanager.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/typebuilder.h"

namespace {

// The position on one axis: never above 0, never below the limit.
float ClampToLimit(float position, float limit) { return std::max(std::min(0.0f, position), limit); }

// Both values are 0 or negative, so the quotient is positive: -50 of -200 gives 0.25. The test for
// 0 avoids a division by zero on an axis that cannot scroll.
float Share(float position, float limit) {
  return limit == 0 ? 0.0f : std::clamp(position / limit, 0.0f, 1.0f);
}

}  // namespace

TGUIScrollablePanel& TGUIScrollablePanel::Create(const VecPtr& position, const VecPtr& dimension,
                                                 StringView limitState) {
  CreateBase(position, dimension, limitState);
  // With the initial 0 x 0 the screen size would come out as 0. From here a panel 200 wide reports
  // 50 until minSize is raised.
  minSize->SetXY(50, 50);
  return *this;
}

// On an axis with limit 0 and position 0 both ends count as reached at once.
int TGUIScrollablePanel::ReachedLeftLimit() const { return scrollPosition->x >= 0 ? 1 : 0; }
int TGUIScrollablePanel::ReachedRightLimit() const { return scrollPosition->x <= scrollLimit->x ? 1 : 0; }
int TGUIScrollablePanel::ReachedTopLimit() const { return scrollPosition->y >= 0 ? 1 : 0; }
int TGUIScrollablePanel::ReachedBottomLimit() const { return scrollPosition->y <= scrollLimit->y ? 1 : 0; }

// Pass 0 or negative values: ClampToLimit would turn a positive limit into the position itself.
// Content of height 300 in a view of 100 needs y = -200.
int TGUIScrollablePanel::SetLimits(float x, float y) {
  scrollLimit->SetXY(x, y);
  return 0;
}

int TGUIScrollablePanel::ScrollToX(float x) {
  scrollPosition->x = ClampToLimit(x, scrollLimit->x);
  return 0;
}

// With a limit of -200, -250 becomes -200 and 30 becomes 0.
int TGUIScrollablePanel::ScrollToY(float y) {
  scrollPosition->y = ClampToLimit(y, scrollLimit->y);
  return 0;
}

int TGUIScrollablePanel::ScrollTo(float x, float y) {
  ScrollToX(x);
  ScrollToY(y);
  return 0;
}

// An axis with a delta of 0 is skipped, so it is not clamped to new limits either.
int TGUIScrollablePanel::ScrollBy(float dx, float dy) {
  if (dx != 0) ScrollToX(scrollPosition->x + dx);
  if (dy != 0) ScrollToY(scrollPosition->y + dy);
  return 0;
}

float TGUIScrollablePanel::GetScrollPercentageX() const { return Share(scrollPosition->x, scrollLimit->x); }
float TGUIScrollablePanel::GetScrollPercentageY() const { return Share(scrollPosition->y, scrollLimit->y); }

// No further clamp is needed, as a share between 0 and 1 cannot leave the limits: 0.25 of -200
// gives -50.
float TGUIScrollablePanel::SetScrollPercentageX(float p) {
  scrollPosition->x = std::clamp(p, 0.0f, 1.0f) * scrollLimit->x;
  return scrollPosition->x;
}

float TGUIScrollablePanel::SetScrollPercentageY(float p) {
  scrollPosition->y = std::clamp(p, 0.0f, 1.0f) * scrollLimit->y;
  return scrollPosition->y;
}

int TGUIScrollablePanel::DrawDebug() {
  // Held until the function ends, so the colours and alpha set below do not leak into later
  // drawing.
  const SavedDrawingColor saved;
  DrawingLayer& layer = GetDrawingLayer();
  const float x = GetScreenX(), y = GetScreenY();
  layer.SetColor(255, 0, 0);
  layer.SetAlpha(0.3f);
  layer.DrawRect(x, y, GetScreenWidth(), GetScreenHeight());
  layer.SetAlpha(1.0f);
  layer.SetColor(0, 255, 0);
  // Subtracting the negative offset puts the mark inside the area: a position of -50 is drawn 50
  // below the top.
  layer.DrawRect(x - scrollPosition->x, y - scrollPosition->y, 4, 4);
  layer.SetColor(0, 0, 255);
  layer.DrawRect(x - scrollLimit->x, y - scrollLimit->y, 4, 4);
  return 0;
}

int TGUIScrollablePanel::RestrictViewport() {
  const auto screenRect = GetScreenRect();
  // Without a screen rectangle nothing is pushed, so the caller must not reset the viewport after
  // a 0.
  if (!screenRect) return 0;
  GUIManager().RestrictViewport(TruncToInt(screenRect->GetX()), TruncToInt(screenRect->GetY()),
                                TruncToInt(screenRect->GetW()), TruncToInt(screenRect->GetH()));
  return 1;
}

// The axes are judged separately: with a minSize of 50 x 50, Resize(40, 120) changes just the
// height. TGUIPanel::Resize is not called, so the Resize(0, 0) from onStatusAppearanceChange
// changes nothing here.
int TGUIScrollablePanel::Resize(float w, float h) {
  if (w > 0 && w >= minSize->x) rect->dimension->x = w;
  if (h > 0 && h >= minSize->y) rect->dimension->y = h;
  return 0;
}

float TGUIScrollablePanel::GetScreenWidth() const {
  return std::min(TGUIPanel::GetScreenWidth(), minSize->x);
}
float TGUIScrollablePanel::GetScreenHeight() const {
  return std::min(TGUIPanel::GetScreenHeight(), minSize->y);
}
float TGUIScrollablePanel::GetContentScreenX() const {
  return TGUIPanel::GetContentScreenX() + scrollPosition->x;
}
// The offset is negative, so the content moves up: a content top at 100 with a position of -30
// gives 70.
float TGUIScrollablePanel::GetContentScreenY() const {
  return TGUIPanel::GetContentScreenY() + scrollPosition->y;
}

void InitModuleGUIScrollablePanel() {
  ZEVRA_INIT_ONCE();
  InitModuleGUIPanel();
  RegisterType<TGUIScrollablePanel>()
      .Field(u"scrollPosition", &TGUIScrollablePanel::scrollPosition)
      .Field(u"scrollLimit", &TGUIScrollablePanel::scrollLimit)
      .Field(u"minSize", &TGUIScrollablePanel::minSize)
      .Method(u"Create", &TGUIScrollablePanel::Create)
      .Method(u"ReachedLeftLimit", &TGUIScrollablePanel::ReachedLeftLimit)
      .Method(u"ReachedRightLimit", &TGUIScrollablePanel::ReachedRightLimit)
      .Method(u"ReachedTopLimit", &TGUIScrollablePanel::ReachedTopLimit)
      .Method(u"ReachedBottomLimit", &TGUIScrollablePanel::ReachedBottomLimit)
      .Method(u"SetLimits", &TGUIScrollablePanel::SetLimits)
      .Method(u"ScrollToX", &TGUIScrollablePanel::ScrollToX)
      .Method(u"ScrollToY", &TGUIScrollablePanel::ScrollToY)
      .Method(u"ScrollTo", &TGUIScrollablePanel::ScrollTo)
      .Method(u"ScrollBy", &TGUIScrollablePanel::ScrollBy)
      .Method(u"GetScrollPercentageX", &TGUIScrollablePanel::GetScrollPercentageX)
      .Method(u"GetScrollPercentageY", &TGUIScrollablePanel::GetScrollPercentageY)
      .Method(u"SetScrollPercentageX", &TGUIScrollablePanel::SetScrollPercentageX)
      .Method(u"SetScrollPercentageY", &TGUIScrollablePanel::SetScrollPercentageY)
      .Method(u"DrawDebug", &TGUIScrollablePanel::DrawDebug)
      .Method(u"RestrictViewport", &TGUIScrollablePanel::RestrictViewport)
      .Method(u"Resize", &TGUIScrollablePanel::Resize)
      .Method(u"GetScreenWidth", &TGUIScrollablePanel::GetScreenWidth)
      .Method(u"GetScreenHeight", &TGUIScrollablePanel::GetScreenHeight)
      .Method(u"GetContentScreenX", &TGUIScrollablePanel::GetContentScreenX)
      .Method(u"GetContentScreenY", &TGUIScrollablePanel::GetContentScreenY);
}
