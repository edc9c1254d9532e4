// TGUITextArea: a longer text in a scrollable view with a vertical and a horizontal scroller
// (each shown only while the text does not fit that way), optionally wrapped at the view's width,
// on a plain background that changes colour under the mouse.
//
//   auto help = NewWidget<TGUITextArea>(TVec2D::Create(20, 60), TVec2D::Create(560, 200), u"SYSTEM");
//   help->SetWordwrap(1);
//   help->SetValue(longText);
//
// The text is not drawn line by line every frame: it is rendered once into an image, the text
// cache, that holds the visible part plus a preload margin on every side (150 pixels across; up or
// down 25, 150 or 400 by the text's length). Each frame draws that image, shifted by the scrolling
// since it was rendered; it is rendered again when the text, the size or a setting changes, or
// when the view scrolls out of the margin. The scrollers are managed widgets that link to the
// area; the area removes them with itself.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Qelt/gfx/color.h"
#include "Qelt/gfx/guiscrollablepanel.h"
#include "Qelt/gfx/guiscroller.h"
#include "Qelt/platform/image.h"

class TGUITextArea : public TGUIobject {
  ZEVRA_TYPE(TGUITextArea, TGUIobject)

  std::shared_ptr<TGUIScrollablePanel> guiTextPanel;
  std::shared_ptr<TGUIScroller> guiScrollerH;
  std::shared_ptr<TGUIScroller> guiScrollerV;
  std::vector<String> _textLinesCache;
  VecPtr _textDimension = TVec2D::Create(200, 1200);  // null: to be measured
  ImagePtr _textCacheImage;
  VecPtr _textCacheImageVisibleMin = TVec2D::Create(0, 0);  // the scroll position rendered
  VecPtr _textCacheImageVisibleMax = TVec2D::Create(0, 0);
  VecPtr _textCacheImageOffset = TVec2D::Create(0, 0);  // scrolled since the rendering
  VecPtr _textCacheImagePreload = TVec2D::Create(150, 150);
  int32_t _textCacheImageValid = 0;
  ColorPtr textColor = TColor::Create(0, 0, 0, 1.0f);
  ColorPtr backgroundColor = TColor::Create(0, 0, 0, 0);
  ColorPtr backgroundColorHovered = TColor::Create(0, 0, 0, 0);
  int32_t _mouseOverArea = 0;
  int32_t _wordwrap = 0;
  int32_t _fixedLineHeight = 0;  // 0 or less: the font's
  int32_t _verticalScrollerAllowed = 1;
  int32_t _horizontalScrollerAllowed = 1;

  // Managed: the scrollers, the text panel and the wheel and scroll listeners.
  virtual TGUITextArea& Create(const VecPtr& position, const VecPtr& dimension, StringView limitState = {});

  virtual int RefreshScrollLimits();
  // Turns the scrollers on or off and lays the area out again.
  virtual int SetScrollerState(int horizontalOn, int verticalOn);
  virtual int SetFixedLineHeight(int height);
  virtual int SetWordwrap(int wordwrap);
  virtual float GetLineHeight();
  virtual int ResetTextCache();
  // The text cache, rendered first when there is none or it is out of date.
  virtual ImagePtr GetTextImageCache();
  // The value split into lines (at the view's width while wrapping), cached.
  virtual std::vector<String> GetValueLines();
  virtual int GenerateTextCache();
  virtual int IsAtBottom();
  // Measures the text, sizes the panel to it and shows the scrollers it needs.
  virtual int UpdateContent();
  // The widget itself when it is a text area, else its nearest ancestor that is one.
  static std::shared_ptr<TGUITextArea> FindGUITextAreaParent(const GUIObjectPtr& widget);
  // Listeners: the wheel over the area or a scroller, and the scroll requests.
  static int onScrollWheel(TEventBase& event);
  static int onScroll(TEventBase& event);
  virtual int ScrollContent(float dx, float dy);
  // With relative, x and y are fractions of the scroll limits.
  virtual int ScrollContentTo(float x, float y, int relative = 0);
  virtual float GetScrollPercentageY() const;
  virtual float GetScrollPercentageX() const;
  // Both scroll the other axis back to its start; the new position on the axis.
  virtual float SetScrollPercentageX(float percentage);
  virtual float SetScrollPercentageY(float percentage);
  // The size of the whole text block, measured when needed.
  virtual VecPtr GetTextDimension();
  virtual int _IsVisibleAreaInCacheAreaV() const;
  virtual int _IsVisibleAreaInCacheAreaH() const;
  virtual int _IsVisibleAreaInCacheArea() const;

  // The widget's Remove, then the panel's and the scrollers'.
  int Remove() override;
  int Resize(float w = 0, float h = 0) override;
  // Less the scrollers that are on.
  float GetContentScreenWidth() const override;
  float GetContentScreenHeight() const override;
  int onStatusAppearanceChange() override;
  int Update() override;
  int DrawBackground() override;
  // Renders the new text at once.
  int SetValue(StringView text) override;
  int DrawContent() override;

 private:
  // The scroller when it is on.
  static bool IsOn(const std::shared_ptr<TGUIScroller>& scroller);
  // The scroller when it takes room from the content (on and placed by the area).
  static bool TakesRoom(const std::shared_ptr<TGUIScroller>& scroller);
  // The visible size of the text panel; 0 x 0 without one.
  float PanelScreenWidth() const;
  float PanelScreenHeight() const;
  float FontLineHeight();
};

void InitModuleGUITextArea();
