/*
 * Provides an invisible managed rectangle, with a separate call that makes its area visible.
 */
#include "Qelt/gfx/guisimplerect.h"

#include "Qelt/gfx/guimanager.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"

TGUISimpleRect& TGUISimpleRect::Create(const VecPtr& position, const VecPtr& dimension,
                                       StringView limitState) {
  CreateBase(position, dimension, limitState);
  // A null dimension is passed to Resize as -1 for both sides, so the pointer is not dereferenced
  // here.
  Resize(dimension ? dimension->x : -1, dimension ? dimension->y : -1);
  GUIManager().Add(Self<TGUIobject>(), 0);
  return *this;
}

int TGUISimpleRect::DrawDebug() {
  DrawingLayer& layer = GetDrawingLayer();
  // The previous alpha is not kept, so a caller that draws at another alpha must set it again
  // afterwards.
  layer.SetAlpha(0.5f);
  layer.DrawRect(GetScreenX(), GetScreenY(), GetScreenWidth(), GetScreenHeight());
  layer.SetAlpha(1.0f);
  return 0;
}

void InitModuleGUISimpleRect() {
  ZEVRA_INIT_ONCE();
  InitModuleGUIObject();
  RegisterType<TGUISimpleRect>()
      .Method(u"DrawContent", &TGUISimpleRect::DrawContent)
      .Method(u"Create", &TGUISimpleRect::Create)
      .Method(u"DrawDebug", &TGUISimpleRect::DrawDebug);
}
