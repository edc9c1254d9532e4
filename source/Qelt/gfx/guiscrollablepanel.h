// TGUIScrollablePanel: a panel whose content (its children) is shifted by a scroll position kept
// between 0 and the scroll limits (both 0 or negative), and whose screen size is limited to a
// visible area of minimum size. Lists keep their entries in one and draw them between
// RestrictViewport and ResetViewport, clipped to the visible area.
#pragma once

#include <memory>

#include "Qelt/gfx/guipanel.h"

class TGUIScrollablePanel : public TGUIPanel {
  ZEVRA_TYPE(TGUIScrollablePanel, TGUIPanel)

  VecPtr scrollPosition = TVec2D::Create(0, 0);
  VecPtr scrollLimit = TVec2D::Create(0, 0);  // the most negative scroll position per axis
  VecPtr minSize = TVec2D::Create(0, 0);      // the visible area

  // Not managed: a scrollable panel lives as a child. The visible area becomes 50 x 50.
  TGUIScrollablePanel& Create(const VecPtr& position, const VecPtr& dimension, StringView limitState = {});

  int ReachedLeftLimit() const;
  int ReachedRightLimit() const;
  int ReachedTopLimit() const;
  int ReachedBottomLimit() const;
  // The position is corrected only by the next scroll.
  int SetLimits(float x, float y);
  int ScrollToX(float x);
  int ScrollToY(float y);
  int ScrollTo(float x, float y);
  int ScrollBy(float dx, float dy);
  // The scrolled share of the limit, 0 to 1 (0 without a limit).
  float GetScrollPercentageX() const;
  float GetScrollPercentageY() const;
  // p is held between 0 and 1 (so 100 means the end); the new position.
  float SetScrollPercentageX(float p);
  float SetScrollPercentageY(float p);
  // The area in red, the scroll position in green and the limit in blue; for debugging layouts.
  int DrawDebug();

  // Clips drawing to the visible area; 1 when the viewport was pushed (pair it with ResetViewport).
  int RestrictViewport() override;
  // A size below the visible area is ignored; the children are not told.
  int Resize(float w = 0, float h = 0) override;
  // At most the visible area.
  float GetScreenWidth() const override;
  float GetScreenHeight() const override;
  // Shifted by the scroll position, so children are drawn and hit-tested scrolled.
  float GetContentScreenX() const override;
  float GetContentScreenY() const override;
};

void InitModuleGUIScrollablePanel();
