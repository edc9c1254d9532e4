/*
 * Saves and restores the drawing state through one shared stack of TRenderConfig entries. Push
 * reads the state from the drawing layer and the graphics manager into a new entry, and Pop writes
 * it back from the newest one, so a Push needs a matching Pop or RemoveConfig. The stacked
 * viewport functions read the same entries without taking anything off the stack.
 */
#include "Qelt/gfx/renderconfig.h"

#include <algorithm>

#include "Qelt/gfx/graphicsmanager.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/typebuilder.h"

namespace {

struct ConfigStackState {
  std::vector<std::shared_ptr<TRenderConfig>> stack;
};

std::vector<std::shared_ptr<TRenderConfig>>& ConfigStack() {
  return SharedState<ConfigStackState>::Get().stack;
}

DrawingLayer& Layer() { return GetDrawingLayer(); }

// Viewports are kept as floats but set in whole pixels: the fraction is dropped, so a width of
// 99.9 becomes 99.
void SetViewportTruncated(const TRectangle& rect) {
  GetGraphicsManager().SetViewport(TruncToInt(rect.GetX()), TruncToInt(rect.GetY()), TruncToInt(rect.GetW()),
                                   TruncToInt(rect.GetH()));
}

}  // namespace

std::shared_ptr<TRenderConfig> TRenderConfig::Push() {
  auto config = std::make_shared<TRenderConfig>();
  config->color = std::make_shared<TColor>();
  config->color->get();
  config->clsColor = std::make_shared<TColor>();
  config->clsColor->getFromClsColor();
  config->blendMode = Layer().GetBlend();
  float x, y;
  Layer().GetOrigin(x, y);
  config->origin = TVec2D::Create(x, y);
  Layer().GetScale(x, y);
  config->scale = TVec2D::Create(x, y);
  config->rotation = Layer().GetRotation();
  int vx, vy, vw, vh;
  GetGraphicsManager().GetViewport(vx, vy, vw, vh);
  config->viewPort = TRectangle::Create(static_cast<float>(vx), static_cast<float>(vy),
                                        static_cast<float>(vw), static_cast<float>(vh));
  ConfigStack().push_back(config);
  return config;
}

std::shared_ptr<TRenderConfig> TRenderConfig::Pop() {
  if (ConfigStack().empty()) return nullptr;
  // This copy of the pointer keeps the entry alive after pop_back, for the restore below and for
  // the caller.
  std::shared_ptr<TRenderConfig> config = ConfigStack().back();
  ConfigStack().pop_back();
  // A config changed by hand may miss parts: those stay as they are.
  if (config->color) config->color->setRGBA();
  if (config->clsColor) config->clsColor->setCls();
  Layer().SetBlend(config->blendMode);
  if (config->origin) Layer().SetOrigin(config->origin->x, config->origin->y);
  if (config->scale) Layer().SetScale(config->scale->x, config->scale->y);
  Layer().SetRotation(config->rotation);
  if (config->viewPort) SetViewportTruncated(*config->viewPort);
  return config;
}

int TRenderConfig::RemoveConfig(const std::shared_ptr<TRenderConfig>& config) {
  auto& stack = ConfigStack();
  // Finds the entry by identity, not by equal values; a config that is not on the stack leaves it
  // unchanged.
  const auto found = std::find(stack.begin(), stack.end(), config);
  if (found != stack.end()) stack.erase(found);
  return 0;
}

std::shared_ptr<TRectangle> TRenderConfig::GetStackedViewPort() {
  std::shared_ptr<TRectangle> result;
  for (const auto& config : ConfigStack()) {
    if (!config->viewPort) continue;
    if (!result) {
      // A copy, because Intersect changes its object in place and Pop still needs the entry's own
      // viewport. Entries of 0, 0, 100, 100 and 50, 50, 100, 100 (x, y, w, h) give 50, 50, 50, 50.
      result = config->viewPort->Copy();
    } else {
      result->Intersect(*config->viewPort);
    }
  }
  return result;
}

void TRenderConfig::SetStackedViewPort() {
  const std::shared_ptr<TRectangle> stacked = GetStackedViewPort();
  if (stacked) {
    SetViewportTruncated(*stacked);
    return;
  }
  // Reached too when there are entries but none of them has a viewport.
  TGraphicsManager& manager = GetGraphicsManager();
  manager.SetViewport(0, 0, manager.GetRealWidth(), manager.GetRealHeight());
}

const std::vector<std::shared_ptr<TRenderConfig>>& TRenderConfig::Stack() { return ConfigStack(); }

void InitModuleRenderConfig() {
  ZEVRA_INIT_ONCE();
  InitModuleColor();
  InitModuleRectangle();
  InitModuleGraphicsManager();
  RegisterType<TRenderConfig>();
  ConfigStack().clear();
}
