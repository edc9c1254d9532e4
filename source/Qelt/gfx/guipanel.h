// TGUIPanel: a container widget that can carry a background box and a text box as children and
// keeps both sized to itself: the background over the whole panel (its sprite's content border
// becomes the panel's padding), the text box over the area inside the padding. The text box exists
// while the panel's value is not empty. Windows and scrollable panels build on it.
#pragma once

#include <memory>

#include "Qelt/gfx/guibackgroundbox.h"
#include "Qelt/gfx/guitextbox.h"

class TGUIPanel : public TGUIobject {
  ZEVRA_TYPE(TGUIPanel, TGUIobject)

  std::shared_ptr<TGUIBackgroundBox> guiBackground;
  std::shared_ptr<TGUITextBox> guiTextBox;
  VecPtr guiTextBoxAlignment;   // centred once the first text box is made, when still null
  ColorPtr _defaultValueColor;  // null: white

  // Managed.
  TGUIPanel& Create(const VecPtr& position, const VecPtr& dimension, StringView limitState = {});

  // Replaces the background (null removes it for good); the new one lies under the panel's other
  // children and covers the panel's padding too.
  int SetBackground(const std::shared_ptr<TGUIBackgroundBox>& box);
  int disableBackground();
  int enableBackground();

  int Remove() override;
  // The text box's value; empty without one.
  String GetValue() const override;
  // A non-empty text goes into the text box (made on first need, white and centred), an empty one
  // removes it.
  int SetValue(StringView text) override;
  int IsAppearanceChanged() const override;
  int onStatusAppearanceChange() override;
  int Resize(float w = 0, float h = 0) override;
  // Without a padding of its own, the background's padding.
  std::shared_ptr<TRectangle> GetPadding() override;
  const TRectangle* LayoutPadding() override;
  int DrawContent() override { return 0; }
  // Only the appearance and the children: a panel takes no hover or clicks of its own.
  int Update() override;
};

void InitModuleGUIPanel();
