/*
 * Lays a background box and a text box out inside a panel and keeps both in step with its size and
 * appearance. Changes meet in Resize: SetValue ends with it, and Update reaches it through
 * onStatusAppearanceChange when the panel or one of the two boxes reports a change. Resize(0, 0)
 * thus means "lay out again at the present size". Padding links the two boxes, since the
 * background's padding stands in when the panel has none and so decides the text box's area.
 */
#include "Qelt/gfx/guipanel.h"

#include "Qelt/gfx/guimanager.h"
#include "Qelt/gfx/sprite.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"

TGUIPanel& TGUIPanel::Create(const VecPtr& position, const VecPtr& dimension, StringView limitState) {
  CreateBase(position, dimension, limitState);
  GUIManager().Add(Self<TGUIobject>(), 0);
  return *this;
}

// Passing null also calls Remove on the old box, while replacing it merely detaches it as a child.
// The new box gets its size at the next Resize, not here.
int TGUIPanel::SetBackground(const std::shared_ptr<TGUIBackgroundBox>& box) {
  if (guiBackground) RemoveChild(guiBackground);
  if (!box) {
    if (guiBackground) guiBackground->Remove();
    guiBackground = nullptr;
    return 0;
  }
  guiBackground = box;
  box->setOption(FLAG_IGNORE_PARENT_PADDING, 1);
  box->SetZIndex(-1);
  AddChild(box);
  return 0;
}

int TGUIPanel::disableBackground() {
  if (guiBackground) guiBackground->disable();
  return 0;
}

int TGUIPanel::enableBackground() {
  if (guiBackground) guiBackground->enable();
  return 0;
}

// The pointers stay set, so GetValue still answers afterwards.
int TGUIPanel::Remove() {
  TGUIobject::Remove();
  if (guiBackground) guiBackground->Remove();
  if (guiTextBox) guiTextBox->Remove();
  return 1;
}

String TGUIPanel::GetValue() const { return guiTextBox ? guiTextBox->GetValue() : String(); }

int TGUIPanel::SetValue(StringView text) {
  if (text.empty()) {
    if (guiTextBox) {
      RemoveChild(guiTextBox);
      guiTextBox->Remove();
      guiTextBox = nullptr;
    }
  } else {
    if (guiTextBox) {
      guiTextBox->SetValue(text);
    } else {
      // The 50 x 50 size is provisional; the Resize at the end stretches the box over the content
      // area.
      guiTextBox = NewWidget<TGUITextBox>(TVec2D::Create(0, 0), TVec2D::Create(50, 50), text);
      AddChild(guiTextBox);
      // A copy: the shared alignment vectors cannot change, a field can.
      if (!guiTextBoxAlignment) guiTextBoxAlignment = ALIGN_CENTER->Copy();
    }
    // Colour and alignment are applied again with each non-empty text, so a changed field shows at
    // the next SetValue.
    guiTextBox->SetValueColor(_defaultValueColor ? _defaultValueColor : TColor::white->Copy());
    guiTextBox->SetValueAlignment(guiTextBoxAlignment);
    guiTextBox->SetAutoAdjustHeight(1);
  }
  Resize(0, 0);
  return 0;
}

int TGUIPanel::IsAppearanceChanged() const {
  if ((guiBackground && guiBackground->IsAppearanceChanged()) ||
      (guiTextBox && guiTextBox->IsAppearanceChanged())) {
    return 1;
  }
  return TGUIobject::IsAppearanceChanged();
}

int TGUIPanel::onStatusAppearanceChange() { return Resize(0, 0); }

// A size of 0 or less keeps that axis and passes the present extent on to the background.
int TGUIPanel::Resize(float w, float h) {
  if (w > 0) {
    rect->dimension->x = w;
  } else {
    w = rect->GetW();
  }
  if (h > 0) {
    rect->dimension->y = h;
  } else {
    h = rect->GetH();
  }
  if (guiBackground) guiBackground->Resize(w, h);
  if (guiTextBox) {
    guiTextBox->SetPosition(0, 0);
    guiTextBox->Resize(GetContentScreenWidth(), GetContentScreenHeight());
  }
  return 0;
}

std::shared_ptr<TRectangle> TGUIPanel::GetPadding() {
  if (!_padding && guiBackground) return guiBackground->GetPadding();
  return TGUIobject::GetPadding();
}

// The result is not owned by the caller, and is null when the panel has neither a padding nor a
// background.
const TRectangle* TGUIPanel::LayoutPadding() {
  if (!_padding && guiBackground) return guiBackground->LayoutPadding();
  return _padding.get();
}

int TGUIPanel::Update() {
  // Laying out before UpdateChildren lets the children update with their new sizes.
  if (IsAppearanceChanged()) {
    onStatusAppearanceChange();
    SetAppearanceChanged(0);
  }
  UpdateChildren();
  return 0;
}

void InitModuleGUIPanel() {
  ZEVRA_INIT_ONCE();
  InitModuleGUIManager();
  InitModuleGUIBackgroundBox();
  InitModuleGUITextBox();
  RegisterType<TGUIPanel>()
      .Field(u"guiBackground", &TGUIPanel::guiBackground)
      .Field(u"guiTextBox", &TGUIPanel::guiTextBox)
      .Field(u"guiTextBoxAlignment", &TGUIPanel::guiTextBoxAlignment)
      .Field(u"_defaultValueColor", &TGUIPanel::_defaultValueColor)
      .Method(u"Create", &TGUIPanel::Create)
      .Method(u"SetBackground", &TGUIPanel::SetBackground)
      .Method(u"disableBackground", &TGUIPanel::disableBackground)
      .Method(u"enableBackground", &TGUIPanel::enableBackground)
      .Method(u"Remove", &TGUIPanel::Remove)
      .Method(u"GetValue", &TGUIPanel::GetValue)
      .Method(u"SetValue", &TGUIPanel::SetValue)
      .Method(u"IsAppearanceChanged", &TGUIPanel::IsAppearanceChanged)
      .Method(u"onStatusAppearanceChange", &TGUIPanel::onStatusAppearanceChange)
      .Method(u"Resize", &TGUIPanel::Resize)
      .Method(u"GetPadding", &TGUIPanel::GetPadding)
      .Method(u"DrawContent", &TGUIPanel::DrawContent)
      .Method(u"Update", &TGUIPanel::Update);
}
