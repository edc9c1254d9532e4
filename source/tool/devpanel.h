// The base of the tool's developer panels: a framed, tinted area with small immediate-mode
// controls drawn and polled every frame. A button reports a step: with OPTIONS_BUTTONHIT 1 on the
// press and, while held past 100 ms, every frame a step that grows at the 500, 1000, 2000 and 5000 ms
// marks (updateSteps: 1, 1, 10, 25, 250); with OPTIONS_BUTTONCLICK 1 on a completed click. A spinner
// is a "-" and a "+" button around a right-aligned text and reports minus or plus the step.
//
//   const int32_t step = panel.UpdateSpinner(x, y, 90, 12);    // in the update, mouse over "-" or "+"
//   panel.DrawSpinner(x, y, 90, 12, u"12,5%");                   // in the render
//
// Panels poll the mouse manager (held time from its down time, on the application clock); texts use
// the bitmap font "default" of size 12 with its inline style commands ("|b|...|/b|"). Every text
// is drawn in a box of its own (DrawText): aligned in it, and shortened with an ellipsis when it is
// wider. A panel given a box record appends every box it draws to it, which is how the layout is
// checked against the real fonts:
//
//   panel.drawnBoxes = std::make_shared<std::vector<DevPanelBox>>();
//   panel.Render();                                              // each text, button and row
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Qelt/core/eventmanager.h"
#include "Qelt/gfx/bitmapfont.h"
#include "Qelt/gfx/color.h"
#include "Qelt/gfx/entity.h"

// A box a panel drew, in screen pixels: a text in its box (a button's label in the button) or, with
// no text, a row's background.
struct DevPanelBox {
  String text;
  float x = 0, y = 0, w = 0, h = 0;
};

class TDevPanel : public TRenderableEntity {
  ZEVRA_TYPE(TDevPanel, TRenderableEntity)

  static constexpr int32_t OPTIONS_BUTTONHIT = 1;    // react to a press, and repeat while held
  static constexpr int32_t OPTIONS_BUTTONCLICK = 2;  // react to a completed click

  std::shared_ptr<TColor> panelColor = TColor::Create(75, 75, 75, 0.4f);
  std::shared_ptr<TColor> panelBorderColor = TColor::Create(75, 75, 75, 0.75f);
  std::vector<int32_t> updateSteps = {1, 1, 10, 25, 250};
  // When set, every box drawn is appended (null: nothing is recorded).
  std::shared_ptr<std::vector<DevPanelBox>> drawnBoxes;

  // The panel colour; with adjustBorder the border becomes a copy of it 50 % darker with alpha x 1.5
  // (the drawing layer caps the alpha at 1).
  virtual void SetPanelColor(int32_t red, int32_t green, int32_t blue, float alpha, bool adjustBorder);
  // A one-pixel frame along the screen area (offset by x, y) in the border colour and the inside in
  // the panel colour, each at the current alpha x its own; colour and alpha are restored.
  virtual void RenderPanelBackground(float x, float y);
  // Minus the minus button's step when it is not 0, else the plus button's (hit behaviour each).
  virtual int32_t UpdateSpinner(float x, float y, float w, float h, const std::vector<int32_t>& steps = {});
  virtual void DrawSpinner(float x, float y, float w, float h, StringView text);
  // 0 while the mouse is outside the rectangle; options below 0 mean OPTIONS_BUTTONHIT, no steps
  // mean updateSteps.
  virtual int32_t UpdateButton(float x, float y, float w, float h, const std::vector<int32_t>& steps = {},
                               int32_t options = -1);
  // The rectangle in color (null: defaultButtonColor) at the current alpha x its alpha, lit with light
  // blending at 0.7 while the mouse is over it, the text in white centred; colour, alpha and blend
  // are restored.
  virtual void DrawButton(float x, float y, float w, float h, StringView text,
                          const std::shared_ptr<const TColor>& color = nullptr);

  // The text in the panels' font, aligned in the box (null: top left) and cut with an ellipsis
  // where it is wider; color null keeps the drawing colour.
  void DrawText(StringView text, float x, float y, float w, float h, const AlignPtr& alignment = nullptr,
                const std::shared_ptr<const TColor>& color = nullptr);
  // A row's background: the rectangle in the current colour and alpha.
  void DrawRowBackground(float x, float y, float w, float h);
  // The width inside the frame, where a row of text may lie.
  float InnerWidth();

  // The entity's own rendering, then the background.
  void Render(float x = 0, float y = 0, const std::shared_ptr<const TVec2D>& alignment = nullptr) override;
  // The update of a panel: true when it changed a value (the tool then refreshes the offers). Here
  // only the children are updated.
  virtual bool UpdatePanel();
  void Update() override { UpdatePanel(); }

  // The panels' font: "default" of size 12.
  static BitmapFontPtr Font();
  // The origin of the panel's rows: its screen position + (1, 1) plus the offset, in whole pixels.
  float OriginX(float offset = 0);
  float OriginY(float offset = 0);
};

// (50, 50, 50), alpha 1.0: the default colour of buttons (one per run; tests get a fresh one).
const std::shared_ptr<const TColor>& DefaultButtonColor();

void InitModuleDevPanel();
