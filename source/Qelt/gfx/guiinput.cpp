/*
 * Edits and draws a one-line text field. Update runs the edit: Enter gives up the focus, a click
 * moves the caret, keystrokes change the live text, and a pending change is announced once the
 * field no longer receives keystrokes. DrawContent lays out overlay, box and text; it leaves
 * behind _textPos, maxTextWidthCurrent and _valueOffset, which the next Update needs to turn a
 * mouse position into a caret position. Between calls, _valueChanged marks a pending change,
 * _valueBeforeEdit holds the text to go back to, and _valueAtLastUpdate the text last reported
 * while typing.
 */
#include "Qelt/gfx/guiinput.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Qelt/core/time.h"
#include "Qelt/gfx/guievents.h"
#include "Qelt/gfx/guimanager.h"
#include "Qelt/gfx/helper.h"
#include "Qelt/gfx/inputmanager.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/input.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/typebuilder.h"

namespace {

constexpr int kKeyEnter = 13;
constexpr int kKeyEscape = 27;
constexpr int kMouseLeft = 1;
// Every input is at least this large.
constexpr float kMinWidth = 40;
constexpr float kMinHeight = 30;
// How long Enter and Escape stay blocked after ending an edit, so that nothing else takes them.
constexpr int kEnterBlockMs = 200;
constexpr int kEscapeBlockMs = 150;
constexpr char16_t kIconLeft[] = u"iconLeft";
constexpr char16_t kIconRight[] = u"iconRight";
// Handed to the registry as the second argument when DrawContent looks up the box.
constexpr char16_t kDefaultSpriteName[] = u"gfx_gui_input.default";

int LengthOf(StringView text) { return static_cast<int>(text.size()); }

// 1 in the first half of a 1440 ms cycle, 0 in the second: the caret's blink.
float CaretVisibility() {
  // Dividing by 4 makes 360 degrees last 1440 ms. At 360 ms the angle is 90 degrees and the sine
  // 1, giving 1; at 900 ms it is 225 degrees and about -0.7, which rounds up to 0.
  const double degrees = static_cast<double>(Time::GetTimeGone()) / 4.0;
  return static_cast<float>(std::ceil(std::sin(degrees * std::numbers::pi / 180.0)));
}

}  // namespace

// A text that differs from the current value counts as a change by code, so the first enabled
// Update announces it. The length limit is just stored here; a text that is too long is cut in
// Update.
TGUIinput& TGUIinput::Create(const VecPtr& position, const VecPtr& dimension, StringView text, int length,
                             StringView limitState) {
  CreateBase(position, dimension, limitState);
  SetValue(text);
  SetMaxLength(length < 0 ? DEFAULT_MAX_LENGTH : length);
  setOption(FLAG_RECEIVES_KEYSTROKES, 1);
  GUIManager().Add(SelfWidget(), 0);
  return *this;
}

int TGUIinput::SetEditable(int editable) {
  _editable = editable;
  return 0;
}

int TGUIinput::SetMaxLength(int length) {
  maxLength = length;
  return 0;
}

int TGUIinput::SetMaxTextWidth(int width) {
  maxTextWidthBase = width;
  return 0;
}

int TGUIinput::SetValueDisplacement(int x, int y) {
  valueDisplacement = TVec2D::Create(static_cast<float>(x), static_cast<float>(y));
  return 0;
}

// The result does two jobs: the drawing code compares it with the two constants, and GetSpriteName
// appends it to the sprite name. It must therefore match the spelling used in the registry's
// names.
int TGUIinput::SetOverlayPosition(StringView position) {
  const String side = ToLowerText(position);
  overlayPosition = side == u"left" ? kIconLeft : side == u"right" ? kIconRight : u"";
  return 0;
}

SpritePtr TGUIinput::GetOverlaySprite() {
  if (overlaySprite) return overlaySprite;
  if (!overlaySpriteName.empty()) return GetSpriteFromRegistry(overlaySpriteName);
  return nullptr;
}

int TGUIinput::SetOverlay(const Value& spriteOrName, StringView text) {
  // Both sources of an icon are cleared first. GetOverlaySprite prefers a sprite object to a name,
  // so an old sprite left here would hide a new name. A value that is neither sprite nor text
  // removes the icon.
  overlaySprite = nullptr;
  overlaySpriteName.clear();
  if (auto sprite = spriteOrName.As<TSprite>()) {
    overlaySprite = std::move(sprite);
  } else if (spriteOrName.IsText()) {
    overlaySpriteName = spriteOrName.Text();
  }
  overlayText = String(text);
  // A side chosen earlier is kept, so SetOverlayPosition may be called before or after this
  // method.
  if (overlayPosition.empty()) SetOverlayPosition(u"left");
  return 0;
}

std::shared_ptr<TRectangle> TGUIinput::GetOverlayArea() {
  // The size of -1 is the mark for "nothing to draw" that DrawButtonOverlay tests. It also stays
  // when there is an overlay text but no font, since the icon is not tried in that case.
  auto area = TRectangle::Create(0, 0, -1, -1);
  if (!overlayText.empty()) {
    if (const BitmapFontPtr font = GetFont())
      area->SetWH(font->GetWidth(overlayText), font->GetHeight(overlayText));
  } else if (const SpritePtr icon = GetOverlaySprite()) {
    area->SetWH(static_cast<float>(icon->GetWidth(1)), static_cast<float>(icon->GetHeight(1)));
  }
  return area;
}

// With the default name and an overlay on the left this gives "gfx_gui_input.default.iconLeft".
// Callers append the state, or ".background" and the state.
String TGUIinput::GetSpriteName() const {
  return overlayPosition.empty() ? spriteName : spriteName + u"." + overlayPosition;
}

// Raises each side separately: a request of 0 x 50 becomes 40 x 50.
int TGUIinput::Resize(float w, float h) {
  return TGUIobject::Resize(std::max(w, kMinWidth), std::max(h, kMinHeight));
}

// The comparison is with GetValue, which during a pending change is the remembered text and not
// the live one. The new text is also stored as _valueBeforeEdit, so GetValue returns it at once
// although the change is still pending, and an Escape during an edit goes back to it.
int TGUIinput::SetValue(StringView text) {
  if (text == GetValue()) return 0;
  _valueChanged = 1;
  _valueBeforeEdit = String(text);
  return TGUIobject::SetValue(text);
}

String TGUIinput::GetValue() const { return _valueChanged != 0 ? _valueBeforeEdit : value; }

int TGUIinput::setFocus() {
  // When the base class refuses the focus, no edit starts and the remembered texts stay as they
  // are.
  if (TGUIobject::setFocus() == 0) return 0;
  _valueBeforeEdit = value;
  // The edit starts from this text: only what is typed from now on counts as a change.
  _valueAtLastUpdate = value;
  GetPolledInput().FlushKeys();
  return 1;
}

// Asks the manager afresh on each call. Update relies on this, because Enter and Escape can take
// the keystrokes away in the middle of it.
int TGUIinput::IsKeystrokeReceiver() const {
  return GUIManager().GetKeystrokeReceiver().get() == this ? 1 : 0;
}

// Editing "Al" to "Ali" gives "value" "Ali" and "originalValue" "Al". After SetValue,
// "originalValue" is the new text and not the replaced one, because SetValue overwrites
// _valueBeforeEdit.
std::shared_ptr<TData> TGUIinput::ChangeData() const {
  auto eventData = TData::Create();
  eventData->AddNumber(u"type", 1);
  eventData->AddString(u"value", value);
  eventData->AddString(u"originalValue", _valueBeforeEdit);
  return eventData;
}

// A press inside the text puts the caret before the first character whose left part reaches past
// the point.
void TGUIinput::PlaceCaretAtMouse() {
  const BitmapFontPtr font = GetFont();
  // _textPos is null until the first drawing, so a click before that has no text to be measured
  // against.
  if (!font || !_textPos || MouseManager().isHit(kMouseLeft) == 0) return;
  // The clickable area reaches from the top of the text down to the lower edge of the widget.
  const float textHeight = GetScreenHeight() - (_textPos->y - GetScreenY());
  const auto area =
      TRectangle::Create(_textPos->x, _textPos->y, static_cast<float>(maxTextWidthCurrent), textHeight);
  if (THelper::MouseInRect(*area) == 0) return;
  // The characters scrolled out at the left still count in the widths measured below, so their
  // width is added to the mouse's distance from the visible start.
  const float hidden =
      _valueOffset > 0 ? font->GetWidth(StringView(value).substr(0, static_cast<std::size_t>(_valueOffset)))
                       : 0;
  const int x = TruncToInt(hidden + (MouseManager().x - area->GetX()));
  int before = 0;  // one character before at
  // With five characters 10 wide and x = 25, the widths before positions 0 to 3 are 0, 10, 20 and
  // 30. The last is the first above 25, so the caret goes to 2, before the character under the
  // mouse.
  for (int at = 0; at < static_cast<int>(value.size()); at = NextCharacter(value, at)) {
    if (font->GetWidth(StringView(value).substr(0, static_cast<std::size_t>(at))) > static_cast<float>(x)) {
      _cursorPosition = before;
      return;
    }
    before = at;
  }
}

bool TGUIinput::ApplyKeystrokes() {
  TGUIManager& gui = GUIManager();
  if (_cursorPosition == -1) _cursorPosition = static_cast<int32_t>(value.size());
  int cursor = _cursorPosition;
  // Changes the text and the caret in place; a result of 0 means the edit was cancelled.
  if (ConvertKeystrokesToText(value, cursor, 1) == 0) {
    // _valueChanged is left alone here. If something had been typed it is still 1, and Update
    // closes the edit with the finishing events; if not, the edit ends without them.
    value = _valueBeforeEdit;
    KeyManager().blockKey(kKeyEscape, kEscapeBlockMs);
    if (IsKeystrokeReceiver() != 0) gui.SetKeystrokeReceiver(nullptr);
    gui.ResetFocus();
  } else {
    // Typing a letter and deleting it again brings the flag back to 0, so such an edit finishes
    // without events.
    _valueChanged = value != _valueBeforeEdit ? 1 : 0;
  }
  _cursorPosition = cursor;
  // Reached after a cancel too: restoring the old text is reported like typing when it differs
  // from the text last reported.
  if (value == _valueAtLastUpdate) return false;
  auto eventData = ChangeData();
  eventData->AddString(u"previousValue", _valueAtLastUpdate);
  Fire(GUIInputEvent::kOnChangeValue, eventData);
  _valueAtLastUpdate = value;
  return true;
}

void TGUIinput::AnnounceFinishedChange(bool changeAnnounced) {
  // The state is reset before the events go out, so a listener calling GetValue gets the live
  // text, and a SetValue made by a listener stays pending for the next update.
  _valueChanged = 0;
  _cursorPosition = -1;
  if (!changeAnnounced) Fire(GUIObjectEvent::kOnChange, ChangeData());
  Fire(GUIInputEvent::kOnChangeValue, ChangeData());
}

int TGUIinput::Update() {
  TGUIobject::Update();
  TGUIManager& gui = GUIManager();
  if (IsEnabled() != 0) {
    // Enter ends the edit before keystrokes are applied. The edit step below is then skipped, and
    // a pending change is announced in this same update.
    if (_editable != 0 && KeyManager().isHit(kKeyEnter) != 0 && hasFocus() != 0) {
      KeyManager().blockKey(kKeyEnter, kEnterBlockMs);
      gui.ResetFocus();
      if (IsKeystrokeReceiver() != 0) gui.SetKeystrokeReceiver(nullptr);
    }
    bool changeAnnounced = false;
    if (_editable != 0 && IsKeystrokeReceiver() != 0) {
      PlaceCaretAtMouse();
      changeAnnounced = ApplyKeystrokes();
    }
    // Also covers a value set by code and a focus lost elsewhere. While the widget is disabled,
    // the change stays pending.
    if (IsKeystrokeReceiver() == 0 && _valueChanged != 0) AnnounceFinishedChange(changeAnnounced);
  }
  // Set after the base class's update, so that this state is the one DrawContent appends to the
  // sprite name.
  if (_editable != 0 && IsKeystrokeReceiver() != 0) SetState(u"active");
  // The limit counts characters, the string code units: with a limit of 3, a text starting with a
  // surrogate pair and two plain letters keeps 4 units. The cut also applies to a disabled input.
  const auto kept = static_cast<std::size_t>(UnitsOfCharacters(value, std::max(0, maxLength)));
  if (value.size() > kept) {
    value.resize(kept);
    // The old caret could lie behind the new end, so it goes back to "at the end".
    _cursorPosition = -1;
  }
  return 0;
}

// Drawing.

int TGUIinput::DrawContent() {
  const VecPtr pos = GetScreenPos();
  const SavedDrawingColor saved;
  // Multiplies the widget's alpha into the one already set, so a fade applied outside carries
  // over.
  GetDrawingLayer().SetAlpha(saved.Alpha() * GetScreenAlpha());
  float free = static_cast<float>(TruncToInt(rect->GetW()));
  if (!_textPos) _textPos = TVec2D::Create(0, 0);
  // _textPos is first an offset within the box and becomes a screen position when pos is added.
  // Without a displacement the text is centred vertically: a height of 30 and a font height of 16
  // give 7.
  if (valueDisplacement) {
    _textPos->SetXY(valueDisplacement->x, valueDisplacement->y);
  } else {
    const BitmapFontPtr font = GetFont();
    _textPos->SetXY(2, (rect->GetH() - static_cast<float>(font ? font->GetMaxCharHeight(0) : 0)) / 2);
  }
  _textPos->AddXY(pos->x, pos->y);
  if (!spriteName.empty()) {
    if (const SpritePtr box = GetSpriteFromRegistry(GetSpriteName() + state, Value(kDefaultSpriteName))) {
      // The overlay comes first because its width decides where the box starts and how wide it is.
      // On the left it pushes box and text to the right; on the right it just shortens the box.
      const VecPtr offset = DrawButtonOverlay(pos);
      if (overlayPosition == kIconLeft) {
        pos->AddXY(offset->x, 0);
        _textPos->AddXY(offset->x, 0);
      }
      free = static_cast<float>(TruncToInt(free - offset->x));
      box->DrawArea(pos->x, pos->y, free, rect->GetH(), -1, 0);
      _textPos->AddXY(box->GetNinePatchContentBorder()->GetLeft(), 0);
    }
  }
  // The text's inset on the left is kept free on the right as well. For a width of 200, an overlay
  // of 40 and a content border of 8, the inset is 2 + 8 = 10 and the text gets 160 - 20 = 140.
  maxTextWidthCurrent = TruncToInt(free - 2 * (_textPos->x - pos->x));
  if (maxTextWidthBase > 0) maxTextWidthCurrent = std::min(maxTextWidthCurrent, maxTextWidthBase);
  DrawInputContent(_textPos);
  return 0;
}

// Returns a width of 0 when there is no overlay or no background sprite, so the box then keeps its
// full width.
TGUIinput::VecPtr TGUIinput::DrawButtonOverlay(const VecPtr& position) {
  auto taken = TVec2D::Create(0, 0);
  const auto area = GetOverlayArea();
  if (area->GetW() < 0 || overlayPosition.empty()) return taken;
  const float w = rect->GetW(), h = rect->GetH();
  if (const SpritePtr background = GetSpriteFromRegistry(GetSpriteName() + u".background" + state)) {
    const auto border = background->GetNinePatchBorderDimension();
    // With borders of 6 and 6 and an icon 20 wide, the overlay takes 32. On the right of a box 200
    // wide it starts at 168, and the icon at 168 + 6 = 174.
    const int borderWidth = TruncToInt(border->GetLeft() + border->GetRight());
    taken->x = static_cast<float>(borderWidth) + area->GetW();
    const float left = overlayPosition == kIconLeft ? 0 : w - taken->x;
    background->DrawArea(position->x + left, position->y, taken->x, h, -1, 0);
    area->SetX(static_cast<float>(borderWidth / 2) + left);
  }
  area->SetY(std::ceil((h - area->GetH()) / 2));
  const float x = position->x + area->GetX(), y = position->y + area->GetY();
  if (!overlayText.empty()) {
    if (const BitmapFontPtr font = GetFont()) font->draw(overlayText, x, y, overlayColor);
  } else if (const SpritePtr icon = GetOverlaySprite()) {
    icon->Draw(x, y, -1, nullptr, 1.0f);
  }
  return taken;
}

int TGUIinput::DrawInputContent(const VecPtr& position) {
  const BitmapFontPtr font = GetFont();
  if (!font || !position) return 0;
  const auto x = static_cast<float>(TruncToInt(position->x)), y = static_cast<float>(TruncToInt(position->y));
  const auto room = static_cast<float>(maxTextWidthCurrent);
  if (_editable == 0 || IsKeystrokeReceiver() == 0) {
    // The placeholder is shortened in the same way as a value, one whole character at a time from
    // the end.
    String text = value.empty() ? placeholder : value;
    while (!text.empty() && font->GetWidth(text) > room)
      text.resize(static_cast<std::size_t>(PreviousCharacter(text, LengthOf(text))));
    font->drawStyled(text, x, y, value.empty() ? placeholderColor : color, TBitmapFont::STYLE_EMBOSS, 1,
                     -1.0f);
    return 0;
  }
  DrawingLayer& layer = GetDrawingLayer();
  // The adjustment is made on a copy, so the color field keeps its value for drawing outside an
  // edit.
  color->Copy()->AdjustFactor(-80).setRGB();
  if (_cursorPosition == -1) _cursorPosition = static_cast<int32_t>(value.size());
  // The split must fall between characters, or one half would end and the other begin inside a
  // surrogate pair.
  const auto caret = static_cast<std::size_t>(CharacterBoundary(value, _cursorPosition));
  _valueOffset = 0;
  String left = value.substr(0, caret), right = value.substr(caret);
  // The part before the caret loses characters at its start until it fits, so the caret stays
  // visible; the part after it is cut at its end.
  while (NextCharacter(left, 0) < LengthOf(left) && font->GetWidth(left) > room) {
    const int first = NextCharacter(left, 0);
    left.erase(0, static_cast<std::size_t>(first));
    _valueOffset += first;
  }
  const auto leftWidth = static_cast<float>(TruncToInt(font->GetWidth(left)));
  while (!right.empty() && font->GetWidth(right) > room - leftWidth)
    right.resize(static_cast<std::size_t>(PreviousCharacter(right, LengthOf(right))));
  font->draw(left, x, y);
  const float alpha = layer.GetAlpha();
  layer.SetAlpha(alpha * CaretVisibility());
  layer.DrawLine(x + leftWidth, y, x + leftWidth, y + static_cast<float>(font->GetMaxCharHeight(1)));
  // Restored before the right part is drawn; otherwise the text after the caret would blink with
  // it.
  layer.SetAlpha(alpha);
  font->draw(right, x + leftWidth, y);
  return 0;
}

void InitModuleGUIInput() {
  ZEVRA_INIT_ONCE();
  // The modules this type builds on are set up before it is registered.
  InitModuleGUIManager();
  InitModuleColor();
  InitModuleHelper();
  InitModuleTime();
  // The registered names are separate from the C++ ones: setFocus is registered as "SetFocus".
  RegisterType<TGUIinput>()
      .Constant(u"DEFAULT_MAX_LENGTH", TGUIinput::DEFAULT_MAX_LENGTH)
      .Field(u"maxLength", &TGUIinput::maxLength)
      .Field(u"color", &TGUIinput::color)
      .Field(u"maxTextWidthBase", &TGUIinput::maxTextWidthBase)
      .Field(u"maxTextWidthCurrent", &TGUIinput::maxTextWidthCurrent)
      .Field(u"spriteName", &TGUIinput::spriteName)
      .Field(u"overlaySpriteName", &TGUIinput::overlaySpriteName)
      .Field(u"overlaySprite", &TGUIinput::overlaySprite)
      .Field(u"overlayText", &TGUIinput::overlayText)
      .Field(u"overlayColor", &TGUIinput::overlayColor)
      .Field(u"overlayPosition", &TGUIinput::overlayPosition)
      .Field(u"placeholder", &TGUIinput::placeholder)
      .Field(u"placeholderColor", &TGUIinput::placeholderColor)
      .Field(u"valueDisplacement", &TGUIinput::valueDisplacement)
      .Field(u"_textPos", &TGUIinput::_textPos)
      .Field(u"_cursorPosition", &TGUIinput::_cursorPosition)
      .Field(u"_valueChanged", &TGUIinput::_valueChanged)
      .Field(u"_valueBeforeEdit", &TGUIinput::_valueBeforeEdit)
      .Field(u"_valueAtLastUpdate", &TGUIinput::_valueAtLastUpdate)
      .Field(u"_valueOffset", &TGUIinput::_valueOffset)
      .Field(u"_editable", &TGUIinput::_editable)
      .Method(u"Create", &TGUIinput::Create)
      .Method(u"SetEditable", &TGUIinput::SetEditable)
      .Method(u"SetMaxLength", &TGUIinput::SetMaxLength)
      .Method(u"SetMaxTextWidth", &TGUIinput::SetMaxTextWidth)
      .Method(u"SetValueDisplacement", &TGUIinput::SetValueDisplacement)
      .Method(u"GetCurrentValue", &TGUIinput::GetCurrentValue)
      .Method(u"SetOverlayPosition", &TGUIinput::SetOverlayPosition)
      .Method(u"GetOverlaySprite", &TGUIinput::GetOverlaySprite)
      .Method(u"SetOverlay", &TGUIinput::SetOverlay)
      .Method(u"GetOverlayArea", &TGUIinput::GetOverlayArea)
      .Method(u"GetSpriteName", &TGUIinput::GetSpriteName)
      .Method(u"DrawButtonOverlay", &TGUIinput::DrawButtonOverlay)
      .Method(u"DrawInputContent", &TGUIinput::DrawInputContent)
      .Method(u"Resize", &TGUIinput::Resize)
      .Method(u"SetValue", &TGUIinput::SetValue)
      .Method(u"GetValue", &TGUIinput::GetValue)
      .Method(u"SetFocus", &TGUIinput::setFocus)
      .Method(u"Update", &TGUIinput::Update)
      .Method(u"DrawContent", &TGUIinput::DrawContent);
}
