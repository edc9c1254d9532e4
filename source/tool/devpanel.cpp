/*
 * Provides the base for the tool's panels: a bordered background plus buttons, spinners and text
 * boxes. The controls keep no state of their own. An Update call tests the mouse against a
 * rectangle and returns a step, while the matching Draw call paints that rectangle, so a panel
 * must pass both the same coordinates. Text and row backgrounds are also recorded in drawnBoxes
 * when that is set.
 */
#include "tool/devpanel.h"

#include <algorithm>
#include <cmath>

#include "Qelt/gfx/helper.h"
#include "Qelt/gfx/inputmanager.h"
#include "Qelt/gfx/sprite.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/typebuilder.h"

namespace {

constexpr int kLeft = 1;
constexpr float kSpinnerButton = 12;
// Held longer than this, a hit button repeats every frame.
constexpr int64_t kRepeatAfter = 100;
// The hold marks (ms) from which steps[1] .. steps[4] apply.
constexpr int64_t kHoldMarks[] = {500, 1000, 2000, 5000};

struct DevPanelState {
  std::shared_ptr<const TColor> defaultButtonColor = TColor::Create(50, 50, 50, 1.0f);
};

// The step of a button held for so long: steps[0] .. steps[4] by the marks passed (a shorter array
// repeats its last entry).
int32_t HeldStep(const std::vector<int32_t>& steps, int64_t held) {
  // The index counts the marks passed. Held for 1500 ms it is 2, so {1, 5, 10} gives 10 and {1, 5}
  // gives its last entry, 5. Exactly 500 ms still gives steps[0].
  std::size_t index = 0;
  for (const int64_t mark : kHoldMarks) {
    if (held > mark) ++index;
  }
  // The empty case must be handled first, because size() - 1 would wrap around for an empty array.
  return steps.empty() ? 0 : steps[std::min(index, steps.size() - 1)];
}

// The coordinates are cut to whole pixels, so fractions of a position or size don't count.
bool MouseOver(float x, float y, float w, float h) {
  return THelper::MouseIn(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w),
                          static_cast<int>(h)) != 0;
}

}  // namespace

const std::shared_ptr<const TColor>& DefaultButtonColor() {
  return SharedState<DevPanelState>::Get().defaultButtonColor;
}

BitmapFontPtr TDevPanel::Font() { return GetBitmapFont(u"default", 12); }

// The 1 skips the panel's border line, and rounding down puts the contents on whole pixels even
// when the panel lies between two.
float TDevPanel::OriginX(float offset) { return std::floor(GetScreenX() + 1 + offset); }

float TDevPanel::OriginY(float offset) { return std::floor(GetScreenY() + 1 + offset); }

void TDevPanel::SetPanelColor(int32_t red, int32_t green, int32_t blue, float alpha, bool adjustBorder) {
  panelColor = TColor::Create(red, green, blue, alpha);
  if (!adjustBorder) return;
  // Works on a copy, because AdjustRelative changes the colour in place and would otherwise darken
  // the panel's fill as well.
  panelBorderColor = panelColor->Copy();
  panelBorderColor->AdjustRelative(-0.5f);
  // Set after the adjustment and relative to the fill: a panel alpha of 0.5 gives the border 0.75.
  panelBorderColor->a = alpha * 1.5f;
}

void TDevPanel::RenderPanelBackground(float x, float y) {
  const SavedDrawingColor saved;
  auto& layer = GetDrawingLayer();
  const float left = GetScreenX() + x, top = GetScreenY() + y;
  const float w = GetScreenWidth(), h = GetScreenHeight();
  layer.SetColor(panelBorderColor->r, panelBorderColor->g, panelBorderColor->b);
  layer.SetAlpha(saved.Alpha() * panelBorderColor->a);
  layer.DrawRect(left, top, w, 1);
  // The size checks here and below keep very small panels from painting a line twice, which would
  // show with a translucent border.
  if (h > 1) layer.DrawRect(left, top + h - 1, w, 1);
  if (h > 2) {
    // The side lines leave out the corners, which the top and bottom lines already cover.
    layer.DrawRect(left, top + 1, 1, h - 2);
    if (w > 1) layer.DrawRect(left + w - 1, top + 1, 1, h - 2);
  }
  if (w > 2 && h > 2) {
    layer.SetColor(panelColor->r, panelColor->g, panelColor->b);
    layer.SetAlpha(saved.Alpha() * panelColor->a);
    layer.DrawRect(left + 1, top + 1, w - 2, h - 2);
  }
}

// Returns the amount to change a value by, 0 for no action. In hit mode a press gives 1 at once,
// then nothing until it has been held for more than 100 ms, and from then on a step in every call.
// Leaving the rectangle stops the repeat even while the button stays down.
int32_t TDevPanel::UpdateButton(float x, float y, float w, float h, const std::vector<int32_t>& steps,
                                int32_t options) {
  if (options < 0) options = OPTIONS_BUTTONHIT;
  if (!MouseOver(x, y, w, h)) return 0;
  auto& mouse = MouseManager();
  if (options == OPTIONS_BUTTONHIT) {
    if (mouse.isHit(kLeft)) return 1;
    const int64_t held = mouse.GetDownTime(kLeft);
    if (mouse.isDown(kLeft) && held > kRepeatAfter)
      return HeldStep(steps.empty() ? updateSteps : steps, held);
  } else if (options == OPTIONS_BUTTONCLICK) {
    if (mouse.isClicked(kLeft)) return 1;
  }
  return 0;
}

void TDevPanel::DrawButton(float x, float y, float w, float h, StringView text,
                           const std::shared_ptr<const TColor>& color) {
  const SavedDrawingColor saved;
  auto& layer = GetDrawingLayer();
  const int blend = layer.GetBlend();
  const auto& fill = color ? color : DefaultButtonColor();
  layer.SetColor(fill->r, fill->g, fill->b);
  layer.SetAlpha(saved.Alpha() * fill->a);
  layer.DrawRect(x, y, w, h);
  if (MouseOver(x, y, w, h)) {
    layer.SetBlend(LIGHTBLEND);
    // The highlight uses a fixed alpha, so it doesn't fade with the surrounding drawing alpha as
    // the fill does.
    layer.SetAlpha(0.7f);
    layer.DrawRect(x, y, w, h);
    layer.SetBlend(blend);
  }
  // Undoes the alpha of the fill or highlight, so that the label is drawn with the caller's alpha.
  layer.SetAlpha(saved.Alpha());
  DrawText(text, x, y, w, h, ALIGN_CENTER, TColor::white);
}

void TDevPanel::DrawText(StringView text, float x, float y, float w, float h, const AlignPtr& alignment,
                         const std::shared_ptr<const TColor>& color) {
  Font()->drawBlock(text, x, y, w, h, alignment ? alignment : ALIGN_TOP_LEFT, color);
  if (drawnBoxes) drawnBoxes->push_back({String(text), x, y, w, h});
}

void TDevPanel::DrawRowBackground(float x, float y, float w, float h) {
  GetDrawingLayer().DrawRect(x, y, w, h);
  // Recorded with an empty text, which sets it apart from the labelled boxes that DrawText adds.
  if (drawnBoxes) drawnBoxes->push_back({String(), x, y, w, h});
}

// Takes off the border line on either side; a panel narrower than 2 pixels yields 0 instead of a
// negative width.
float TDevPanel::InnerWidth() { return std::max(0.0f, GetScreenWidth() - 2); }

// The buttons are 12 x 12 whatever the height.
int32_t TDevPanel::UpdateSpinner(float x, float y, float w, float, const std::vector<int32_t>& steps) {
  // The left button's step is returned negated, so callers can add the result to their value
  // directly. The right button is asked only when the left one gave 0.
  const int32_t minus = UpdateButton(x, y, kSpinnerButton, kSpinnerButton, steps, OPTIONS_BUTTONHIT);
  if (minus != 0) return -minus;
  return UpdateButton(x + w - kSpinnerButton, y, kSpinnerButton, kSpinnerButton, steps, OPTIONS_BUTTONHIT);
}

void TDevPanel::DrawSpinner(float x, float y, float w, float h, StringView text) {
  DrawButton(x, y, kSpinnerButton, kSpinnerButton, u"-");
  DrawButton(x + w - kSpinnerButton, y, kSpinnerButton, kSpinnerButton, u"+");
  // Keeps 2 pixels clear of each 12 pixel button: at width 100 the text gets 72 pixels starting at
  // x + 14.
  DrawText(text, x + 14, y, w - 28, h, ALIGN_CENTER_RIGHT);
}

// Subclasses call this first and then draw their contents, since the background would cover
// anything painted earlier.
void TDevPanel::Render(float x, float y, const std::shared_ptr<const TVec2D>& alignment) {
  TRenderableEntity::Render(x, y, alignment);
  RenderPanelBackground(x, y);
}

bool TDevPanel::UpdatePanel() {
  TRenderableEntity::Update();
  return false;
}

// The modules this panel builds on are initialised before its own type is registered, and the
// modules of derived panels call this one in the same way.
void InitModuleDevPanel() {
  ZEVRA_INIT_ONCE();
  InitModuleEntity();
  InitModuleBitmapFont();
  InitModuleInput();
  InitModuleEventManager();
  using P = TDevPanel;
  RegisterType<P>()
      .Constant(u"OPTIONS_BUTTONHIT", P::OPTIONS_BUTTONHIT)
      .Constant(u"OPTIONS_BUTTONCLICK", P::OPTIONS_BUTTONCLICK)
      .Field(u"panelColor", &P::panelColor)
      .Field(u"panelBorderColor", &P::panelBorderColor)
      .Field(u"updateSteps", &P::updateSteps)
      .Method(u"SetPanelColor", &P::SetPanelColor)
      .Method(u"RenderPanelBackground", &P::RenderPanelBackground)
      .Method(u"UpdateSpinner", &P::UpdateSpinner)
      .Method(u"DrawSpinner", &P::DrawSpinner)
      .Method(u"UpdateButton", &P::UpdateButton)
      .Method(u"DrawButton", &P::DrawButton)
      .Method(u"Render", &P::Render)
      .Method(u"UpdatePanel", &P::UpdatePanel);
}
