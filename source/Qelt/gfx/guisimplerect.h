// TGUISimpleRect: a plain rectangle widget that draws nothing of its own (its children and hooks
// still draw); used for debugging layouts and as the simplest managed widget.
#pragma once

#include "Qelt/gfx/guiobject.h"

class TGUISimpleRect : public TGUIobject {
  ZEVRA_TYPE(TGUISimpleRect, TGUIobject)

  int DrawContent() override { return 0; }
  // A managed rectangle at the position with the size, limited to the states.
  TGUISimpleRect& Create(const VecPtr& position, const VecPtr& dimension, StringView limitState = {});
  // Fills the screen rectangle in the current colour at half alpha; the alpha is 1.0 afterwards.
  int DrawDebug();
};

void InitModuleGUISimpleRect();
