// The render-state stack: code that changes the drawing layer's state (colour, clear colour,
// blend, origin, scale, rotation, viewport) pushes the current state first and pops it afterwards,
// so that clipping and colour changes nest. One stack serves the whole program.
#pragma once

#include <memory>
#include <vector>

#include "Qelt/core/rectangle.h"
#include "Qelt/gfx/color.h"

class TRenderConfig : public TObject {
  ZEVRA_TYPE(TRenderConfig, TObject)

  ColorPtr clsColor;  // clear colour; its alpha holds the drawing alpha of the push
  ColorPtr color;     // drawing colour and alpha
  int blendMode = 0;
  std::shared_ptr<TVec2D> scale;
  std::shared_ptr<TVec2D> origin;
  float rotation = 0;
  std::shared_ptr<TRectangle> viewPort;  // as the graphics manager reports it

  // Captures the current state onto the stack; changes nothing.
  static std::shared_ptr<TRenderConfig> Push();
  // Removes the newest entry and restores the drawing state from it; null (and nothing changed)
  // when the stack is empty.
  static std::shared_ptr<TRenderConfig> Pop();
  // Takes the entry out of the stack wherever it stands; restores nothing.
  static int RemoveConfig(const std::shared_ptr<TRenderConfig>& config);
  // The intersection of every entry's viewport (width or height may come out negative); null for
  // an empty stack.
  static std::shared_ptr<TRectangle> GetStackedViewPort();
  // Applies the stacked viewport, or the whole real screen for an empty stack.
  static void SetStackedViewPort();

  // The stack, oldest entry first.
  static const std::vector<std::shared_ptr<TRenderConfig>>& Stack();
};

void InitModuleRenderConfig();
