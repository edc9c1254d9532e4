// TGUITextBox: a widget drawing its value as a wrapped, embossed text block with an alignment and
// a colour; it can measure the height its text needs. Panels show their value in one.
#pragma once

#include <cstdint>
#include <memory>

#include "Qelt/gfx/color.h"
#include "Qelt/gfx/guiobject.h"

class TGUITextBox : public TGUIobject {
  ZEVRA_TYPE(TGUITextBox, TGUIobject)

  VecPtr valueAlignment = TVec2D::Create(0, 0);  // fractions of the free space, x and y
  ColorPtr valueColor = TColor::Create(0, 0, 0, 1.0f);
  int32_t valueStyle = 0;          // not read by the drawing, which always embosses
  float valueStyleSpecial = 1.0f;  // not read by the drawing
  int32_t _autoAdjustHeight = 0;   // 1: GetHeightWithMax measures the text

  // Managed, with the value.
  TGUITextBox& Create(const VecPtr& position, const VecPtr& dimension, StringView text,
                      StringView limitState = {});

  int SetAutoAdjustHeight(int on);
  // With auto adjusting: the height the text takes in the box's width, at most max; else the
  // box's height.
  int GetHeightWithMax(int max);
  // The colour and alignment objects are kept themselves.
  int SetValueColor(const ColorPtr& color);
  int SetValuePosition(float x, float y);
  int SetValueAlignment(const VecPtr& alignment);
  int DrawContent() override;
};

void InitModuleGUITextBox();
