// TGUICheckBox: a button drawn as a square box ("gfx_gui_button.round" + the look, the plain sprite
// where the registry lacks the look), with a check mark while checked and a caption to its right
// whose text may differ between the two states. A left click toggles it and triggers
// "guiCheckBox.onSetChecked" ("checked" 1 or 0, sender the box). The box is as large as its
// sprite's nine-patch borders, at least 20 x 20.
//
//   auto music = NewWidget<TGUICheckBox>(TVec2D::Create(10, 10), TVec2D::Create(200, -1), u"Music",
//   u"SYSTEM"); music->SetCaptionValues(u"Music on", u"Music off"); music->SetChecked(1, 0); // silently
#pragma once

#include <cstdint>
#include <memory>

#include "Qelt/gfx/guibutton.h"

class TGUICheckBox : public TGUIButton {
  ZEVRA_TYPE(TGUICheckBox, TGUIButton)

  int32_t checked = 0;
  SpritePtr checkSprite;
  String checkSpriteName = u"gfx_gui_icon_check";
  VecPtr checkboxDimension;  // null: computed from the button's sprite
  int32_t checkboxDimensionAutocalculated = 1;
  String valueChecked;
  String valueUnchecked;
  VecPtr captionDisplacement = TVec2D::Create(5, 0);

  // The button's Create with the round sprite, the value as the caption of both states.
  TGUICheckBox& Create(const VecPtr& position, const VecPtr& dimension, StringView text,
                       StringView limitState = {}) override;

  virtual int SetCaptionValues(StringView checkedText, StringView uncheckedText);
  // A change of the state is stored and, with informOthers, announced; a veto has no effect.
  virtual int SetChecked(int isChecked, int informOthers = 1);
  virtual int IsChecked() const { return checked; }
  // A copy of the size; null goes back to the computed one.
  virtual int SetCheckboxDimension(const VecPtr& dimension);
  // The stored size; else at least 20 x 20 and the button sprite's nine-patch borders, stored.
  virtual VecPtr GetCheckboxDimension();
  virtual int ShowCaption(int show);
  // The check mark, looked up again while checked and the cached one has another name.
  virtual SpritePtr GetCheckSprite();

  // The font shared by all check boxes without a font of their own.
  int SetTypeFont(const BitmapFontPtr& font) override;
  BitmapFontPtr GetTypeFont() const override;
  // The caption right of the box, vertically centred on it, shifted by captionDisplacement.
  int RepositionCaption() override;
  // The button's caption, then the check box's look of it (embossed grey text at the top left).
  int SetCaption(StringView text, const ColorPtr& color = nullptr) override;
  // The caption of the current state.
  String GetValue() const override;
  // The box, and with a caption the caption beside it.
  float GetScreenWidth() const override;
  float GetScreenHeight() const override;
  // A left click toggles the state.
  int onClick(TEventBase& event) override;
  int onStatusAppearanceChange() override;
  int DrawContent() override;

 private:
  // GetCheckboxDimension for the const size queries; computing the size only caches it.
  VecPtr BoxDimension() const;
};

void InitModuleGUICheckBox();
