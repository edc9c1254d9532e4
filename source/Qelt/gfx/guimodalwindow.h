// TGUIModalWindow: a dialogue on top of everything (z-index 10000). It darkens the screen (or
// DarkenedArea) behind itself, stays centred on the virtual screen (or screenArea), offers the
// buttons of its dialogue type with localized captions (1: "OK"; 2: "YES", "NO"; else none) and
// takes the mouse from every widget updated after it in a frame. A button or Escape (while no
// widget takes keystrokes) closes it: the window fades and slides away for closeActionDuration ms
// and then removes itself.
//
//   auto ask = NewWidget<TGUIModalWindow>(nullptr, TVec2D::Create(400, 200), u"SYSTEM");
//   ask->SetDialogueType(2);
//   ask->SetCaptionAndValue(u"Sell the licence?", u"The film runs twice more this week.");
//   ask->Open();
//
// Events, all at once: "guiModalWindow.onCreate" and "guiModalWindow.onOpen" carry the window as
// their data object (no sender); "guiModalWindow.onClose" ("closeButton": the button's index, -1
// for Escape; sender the window) starts the closing, once.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Qelt/gfx/guibutton.h"
#include "Qelt/gfx/guiwindowbase.h"

class TGUIModalWindow : public TGUIWindowBase {
  ZEVRA_TYPE(TGUIModalWindow, TGUIWindowBase)

  // The window's place in the drawing order.
  static constexpr int Z_INDEX = 10000;

  std::shared_ptr<TRectangle> DarkenedArea;  // null: the whole graphics area
  float darkenedAreaAlpha = 0.5f;
  std::shared_ptr<TRectangle> screenArea;  // null: the virtual screen
  std::vector<std::shared_ptr<TGUIButton>> buttons;
  int32_t autoAdjustHeight = 1;  // for derived windows; the window does not read it
  int64_t closeActionStarted = 0;
  int64_t closeActionTime = 0;  // Time::GetAppTimeGone when closing began
  int32_t closeActionDuration = 650;
  VecPtr closeActionStartPosition = TVec2D::Create(0, 0);

  // The window base's Create, dialogue type 1; announces "guiModalWindow.onCreate".
  TGUIModalWindow& Create(const VecPtr& position, const VecPtr& dimension,
                          StringView limitState = {}) override;

  // Open again: a closing window stops closing.
  virtual int Initialize();
  // Replaces the buttons by those of the type and lays them out.
  virtual int SetDialogueType(int type);
  // Centres the window, moved by the offset (null: none).
  virtual int Recenter(const VecPtr& offset = nullptr);
  // Announces "guiModalWindow.onOpen"; changes nothing else.
  virtual int Open();
  // Starts closing (ignored while closing) and announces "guiModalWindow.onClose".
  virtual int Close(int closeButton = -1);
  virtual int canClose() const;
  virtual int IsClosed() const;
  virtual int IsClosing() const { return closeActionStarted != 0 ? 1 : 0; }
  // The listener of every "guiobject.onClick": a click on one of the buttons closes with its index.
  virtual int onButtonClick(TEventBase& event);

  // The window's Resize; the buttons go 49 pixels above the bottom; recentred.
  int Resize(float w = 0, float h = 0) override;
  int onStatusAppearanceChange() override;
  int Update() override;
  // The darkening behind the window; the frame is drawn with the children.
  int DrawBackground() override;
  int DrawContent() override;

 protected:
  // 1 - the closing progress: 1 while open, 0 once the closing time is over.
  float FadeFactor() const;
  int64_t ClosingElapsed() const;
};

void InitModuleGUIModalWindow();
