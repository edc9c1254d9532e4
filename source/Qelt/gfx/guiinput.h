// TGUIinput, the one-line text field: a nine-patch box (spriteName + the look) showing the value,
// or a placeholder while the value is empty, with an optional overlay (an icon sprite or a short
// text inside a background of its own, left or right of the box). While the input is the GUI
// manager's keystroke receiver it is edited: typed text goes in at the caret, the view scrolls so
// that the caret stays visible and a caret blinks; otherwise the end of a long text is cut off.
// The caret, deletions, the maximum length and the cuts of the view go by whole characters, so a
// surrogate pair is never split.
//
//   auto name = NewWidget<TGUIinput>(TVec2D::Create(10, 10), TVec2D::Create(200, 30), u"", 40, u"SYSTEM");
//   name->placeholder = u"Station name";
//   name->SetOverlay(Value(u"gfx_gui_icon_check"), u"");   // an icon, left of the text
//
// Events (sender the input): "guiinput.onChangeValue" in every edited update in which the text
// changed ("type" 1, "value", "originalValue", "previousValue"); when an edit ends (Enter, Escape,
// the focus moving on) or a value set by code is due, "guiobject.onChange" (unless the text changed
// in that update) and "guiinput.onChangeValue" without "previousValue". Escape restores the text
// from before the edit. GetValue reports that text during an edit; GetCurrentValue the live one.
#pragma once

#include <cstdint>
#include <memory>

#include "Qelt/gfx/color.h"
#include "Qelt/gfx/guiobject.h"
#include "Qelt/gfx/sprite.h"

class TGUIinput : public TGUIobject {
  ZEVRA_TYPE(TGUIinput, TGUIobject)

  // The maximum length a negative one given to Create stands for.
  static constexpr int32_t DEFAULT_MAX_LENGTH = 2048;

  int32_t maxLength = 0;  // longest value in characters (a surrogate pair is one)
  ColorPtr color = TColor::Create(120, 120, 120, 1.0f);
  int32_t maxTextWidthBase = 0;     // an upper bound of the text width; 0 or less: none
  int32_t maxTextWidthCurrent = 0;  // the text width of the last drawing
  String spriteName = u"gfx_gui_input.default";
  String overlaySpriteName;
  SpritePtr overlaySprite;
  String overlayText;  // takes precedence over an icon
  ColorPtr overlayColor;
  String overlayPosition;  // "iconLeft", "iconRight", or empty: no overlay
  String placeholder;
  ColorPtr placeholderColor;
  VecPtr valueDisplacement;      // the text's offset in the box; null: automatic
  VecPtr _textPos;               // the text's screen position in the last drawing
  int32_t _cursorPosition = -1;  // code units before the caret, never inside a pair; -1: at the end
  int32_t _valueChanged = 0;     // a change not yet announced as finished
  String _valueBeforeEdit;
  String _valueAtLastUpdate;
  int32_t _valueOffset = 0;  // code units of the characters scrolled out at the left while editing
  int32_t _editable = 1;

  // Managed, receiving keystrokes; a negative maximum length means DEFAULT_MAX_LENGTH.
  virtual TGUIinput& Create(const VecPtr& position, const VecPtr& dimension, StringView text, int maxLength,
                            StringView limitState = {});

  virtual int SetEditable(int editable);
  virtual int SetMaxLength(int length);
  virtual int SetMaxTextWidth(int width);
  virtual int SetValueDisplacement(int x, int y);
  // The live text, also during an edit.
  virtual String GetCurrentValue() const { return value; }
  // "left" (any case) gives "iconLeft", "right" "iconRight", anything else no overlay.
  virtual int SetOverlayPosition(StringView position);
  // overlaySprite, else the registry sprite of overlaySpriteName (looked up on every call), else null.
  virtual SpritePtr GetOverlaySprite();
  // A sprite or a sprite name (text) as the icon, and the overlay text; an overlay without a
  // position goes left.
  virtual int SetOverlay(const Value& spriteOrName, StringView text);
  // The overlay's size at (0, 0): the text's in the widget's font, else the icon's; -1 x -1 without.
  virtual std::shared_ptr<TRectangle> GetOverlayArea();
  // spriteName, followed by "." and the overlay position when there is an overlay.
  virtual String GetSpriteName() const;
  // Draws the overlay at the box's screen position; the width it takes in x.
  virtual VecPtr DrawButtonOverlay(const VecPtr& position);
  // Draws the text (editing: scrolled around the caret, with the caret) at the screen position.
  virtual int DrawInputContent(const VecPtr& position);

  // Never smaller than 40 x 30.
  int Resize(float w = 0, float h = 0) override;
  // A text differing from GetValue is a change, announced in the next update.
  int SetValue(StringView text) override;
  // The text from before the edit while a change is pending, else the value.
  String GetValue() const override;
  // Gaining the focus starts an edit: the text is remembered and the keyboard's pending input
  // dropped.
  int setFocus() override;
  int Update() override;
  int DrawContent() override;

 protected:
  int IsKeystrokeReceiver() const;
  // The event data of a change: "type" 1, "value", "originalValue".
  std::shared_ptr<TData> ChangeData() const;

 private:
  void PlaceCaretAtMouse();
  // Applies this frame's keystrokes; true when a change event was triggered.
  bool ApplyKeystrokes();
  void AnnounceFinishedChange(bool changeAnnounced);
};

void InitModuleGUIInput();
