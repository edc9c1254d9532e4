// The game's windows: TGUIGameWindow, a window with a caption strip at its top left and content
// boxes stacked below it on a panel background; TGUIChatWindow, such a window holding a chat in
// one content box; TGUIGameModalWindow, a modal dialogue with a centred caption in the window
// font, black text and (for every window made afterwards) white captions.
//
//   auto station = NewWidget<TGUIGameWindow>(TVec2D::Create(200, 100), TVec2D::Create(300, 80), u"SYSTEM");
//   station->SetCaption(u"Station");
//   station->AddContentBox(0, 0, -1, 50);   // full width, 50 high
//   station->AddContentBox(0, 0, -1, 30);   // stacked below the first with the panel gap
//
// The gap is the GUI manager's configuration value "panelGap" (10); the window grows to hold its
// boxes.
#pragma once

#include <memory>
#include <vector>

#include "Qelt/gfx/guichat.h"
#include "Qelt/gfx/guimodalwindow.h"
#include "Qelt/gfx/guiwindowbase.h"

class TGUIGameWindow : public TGUIWindowBase {
  ZEVRA_TYPE(TGUIGameWindow, TGUIWindowBase)

  std::vector<std::shared_ptr<TGUIBackgroundBox>> contentBoxes;

  // The window with 35 pixels of padding on top and the caption strip at (20, 10), left-aligned.
  TGUIGameWindow& Create(const VecPtr& position, const VecPtr& dimension,
                         StringView limitState = {}) override;

  // A box below the boxes there are (a negative w or h: the content width or height), padded by
  // the gap; the window grows to hold it.
  virtual std::shared_ptr<TGUIBackgroundBox> AddContentBox(int x, int y, int w = -1, int h = -1);

  // The caption takes the window's font; then the panel's update.
  int Update() override;
};

class TGUIChatWindow : public TGUIGameWindow {
  ZEVRA_TYPE(TGUIChatWindow, TGUIGameWindow)

  std::shared_ptr<TGUIBackgroundBox> guiPanel;
  std::shared_ptr<TGUIChat> guiChat;
  std::shared_ptr<TRectangle> padding = TRectangle::Create(8, 8, 8, 8);  // the chat inside the box

  // A content box over the window with a chat in it.
  TGUIChatWindow& Create(const VecPtr& position, const VecPtr& dimension,
                         StringView limitState = {}) override;

  // The window's Resize; the box over the content area, the chat inside it less padding.
  int Resize(float w = 0, float h = 0) override;
};

class TGUIGameModalWindow : public TGUIModalWindow {
  ZEVRA_TYPE(TGUIGameModalWindow, TGUIModalWindow)

  TGUIGameModalWindow& Create(const VecPtr& position, const VecPtr& dimension,
                              StringView limitState = {}) override;

  // The caption then takes the window's font.
  int SetCaption(StringView caption) override;
};

void InitModuleGUIGameWindow();
