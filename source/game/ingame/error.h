// Error boxes: small modal windows above the game that report a failed player action (the prepared
// one: not enough money). Every open box is in two module-wide lists, TError::List() (oldest
// first) and TError::ListReversed() (newest first). The game screens draw them over everything
// else in their overlay step and pass the mouse to them once per update:
//
//   TError::CreateNotEnoughMoneyError();        // shown at once, over the 800 x 385 building view
//   TError::UpdateErrors();                     // every update: newest first, a click closes a box
//   TError::DrawErrors();                       // every frame: oldest first, the newest on top
//   if (TError::hasActiveError()) ...           // until the last closing box has gone
//
// The module installs DrawErrors as the game screens' error drawing (gamescreen.h), so every
// in-game screen draws the open boxes in its overlay step.
//
// A box's window is a game modal window (400 x 120, GUI state "SYSTEM") that the GUI manager neither
// updates nor draws. A left click inside a box starts its closing and is consumed; while a box is
// open the right click and the long left click reach nothing else. A closed box leaves both lists
// through the links it keeps into them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "Qelt/core/eventmanager.h"
#include "Qelt/gfx/guimodalwindow.h"
#include "Qelt/platform/containers.h"

class TError : public TObject {
  ZEVRA_TYPE(TError, TObject)

  std::shared_ptr<TGUIModalWindow> window;
  String title;
  String message;
  int32_t id = 0;
  // The box's entries in List() and ListReversed() while it is in them.
  std::optional<TList::Link> link;
  std::optional<TList::Link> linkReversed;

  // The module-wide lists of open boxes and the next id (0 at start; it only grows).
  static TList& List();
  static TList& ListReversed();
  static int32_t& LastID();

  // A new box, shown at once. With flag 0 it darkens and centres in the building view (0, 0,
  // 800 x 385); otherwise in the whole screen.
  static std::shared_ptr<TError> Create(StringView title, StringView message, int32_t flag = 0);
  // Writes "clicked gui" to the console; 0.
  static int onClick(TEventBase& event);
  // The localized "ERROR_NOT_ENOUGH_MONEY" box.
  static std::shared_ptr<TError> CreateNotEnoughMoneyError();
  static int hasActiveError();
  static int DrawErrors();
  static int UpdateErrors();

  // 1 when the box took a click or has just been removed.
  virtual int Update();
  // The window; the game shows the normal mouse cursor over it.
  virtual int Draw();

 private:
  // Takes the box out of both lists.
  void Unlink();
};

void InitModuleError();
