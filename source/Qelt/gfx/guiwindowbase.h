// TGUIWindowBase: a panel in a window frame. Its background box draws the frame ("gfx_gui_window"),
// a caption line (a text box, bold "Default" 16) sits at the top of the window itself, and a
// content panel made on first request holds the child widgets inside the frame's padding. The
// panel's own text box shows the window's value.
//
//   auto window = NewWidget<TGUIWindowBase>(TVec2D::Create(100, 80), TVec2D::Create(300, 200), u"SYSTEM");
//   window->SetCaptionAndValue(u"Broadcast", u"The evening news starts in five minutes.");
//   window->GetGuiContent()->AddChild(okButton);                // placed inside the frame
//   window->SetCaptionArea(TRectangle::Create(-1, -1, 200, -1));  // -1: automatic, here a 200 wide caption
//
// The caption area is laid out whenever the window's appearance changes (a sprite or font
// arriving, SetCaption); new captions take the colour WindowDefaultCaptionColor(), white while it
// is null. Modal dialogues, the game's windows and the game's error and help windows derive from
// it: InitWindow, GetGuiContent, SetCaption and SetCaptionAndValue are the hooks they replace.
#pragma once

#include <memory>

#include "Qelt/gfx/guipanel.h"

class TGUIWindowBase : public TGUIPanel {
  ZEVRA_TYPE(TGUIWindowBase, TGUIPanel)

  std::shared_ptr<TGUITextBox> guiCaptionTextBox;
  std::shared_ptr<TRectangle> guiCaptionArea;  // -1 in x, y, w or h: automatic
  std::shared_ptr<TGUIPanel> guiContent;

  // Managed: the frame, the caption "Window", the value aligned to the top left.
  virtual TGUIWindowBase& Create(const VecPtr& position, const VecPtr& dimension, StringView limitState = {});

  // The frame (a background box of "gfx_gui_window" over the window) and the caption.
  virtual int InitWindow(const VecPtr& dimension);
  // The content panel, made on the first call over the area inside the padding.
  virtual std::shared_ptr<TGUIPanel> GetGuiContent();
  // A copy is kept; it takes effect at the next layout.
  virtual int SetCaptionArea(const std::shared_ptr<TRectangle>& area);
  // The empty text removes the caption line; a later text makes a new one.
  virtual int SetCaption(StringView caption);
  // The caption and the value; the height then fits the value's text (the width stays).
  virtual int SetCaptionAndValue(StringView caption, StringView text);

  // The panel's Remove, then the caption's.
  int Remove() override;
  // The panel's Resize; the content panel takes the area inside the padding.
  int Resize(float w = 0, float h = 0) override;
  // The panel's layout, then the caption line's.
  int onStatusAppearanceChange() override;

 protected:
  void LayoutCaption();
};

// The colour new captions get; null: white. The game sets it.
ColorPtr& WindowDefaultCaptionColor();

void InitModuleGUIWindowBase();
