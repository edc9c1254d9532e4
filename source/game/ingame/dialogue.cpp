/*
 * Runs a conversation frame by frame. TDialogue::Update takes the text at the current index and
 * hands it the answer area; the text stacks its answers, each one tests the mouse, and the index a
 * picked answer leads to travels back up to switch the text or end the talk. Layout depends on
 * measured sizes: the answers measure themselves in Update or Draw, their total height sizes the
 * lower balloon, and both passes drop the cached rectangles when that height stops matching.
 * Update should run before Draw, since it gives the answers their vertical offsets.
 */
#include "game/ingame/dialogue.h"

#include <algorithm>

#include "Qelt/core/registry.h"
#include "Qelt/gfx/color.h"
#include "Qelt/gfx/helper.h"
#include "Qelt/gfx/inputmanager.h"
#include "Qelt/gfx/sprite.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/typebuilder.h"

namespace {

// Pixels between two answers.
constexpr int32_t kAnswerGap = 7;
// Applied in DrawDialog only; the layout rectangles may be lower than this.
constexpr int32_t kMinBalloonHeight = 40;
// Has to differ from -1, which the Update methods of answers and texts return for "nothing
// picked".
constexpr int32_t kEndOfDialogue = -2;

// The three fonts of all dialogues, each fetched on its first use.
struct DialogueFonts {
  BitmapFontPtr text;
  BitmapFontPtr answer;
  BitmapFontPtr answerBold;
};

// The member pointer selects which of the shared slots to fill. A null result leaves the slot
// empty, so the next call asks for the font again.
BitmapFontPtr Fetch(BitmapFontPtr DialogueFonts::*slot, int size, int style) {
  BitmapFontPtr& font = SharedState<DialogueFonts>::Get().*slot;
  if (!font) font = GetBitmapFont(u"Default", size, style);
  return font;
}

BitmapFontPtr TextFont() { return Fetch(&DialogueFonts::text, 14, -1); }
BitmapFontPtr AnswerFont() { return Fetch(&DialogueFonts::answer, 13, -1); }
BitmapFontPtr AnswerBoldFont() { return Fetch(&DialogueFonts::answerBold, 13, FONT_BOLD); }

// The registered sprite of the name; null when there is none (no placeholder stands in).
SpritePtr RegisteredSprite(StringView name) { return GetRegistry()->Get(name).As<TSprite>(); }

}  // namespace

// Answers --------------------------------------------------------------------------------------------

std::shared_ptr<TDialogueAnswer> TDialogueAnswer::Create(StringView text, int32_t leadsTo,
                                                         const std::shared_ptr<TEventBase>& onUseEvent,
                                                         TriggerFunction triggerFunction,
                                                         const std::shared_ptr<TData>& triggerFunctionData) {
  // _size stays null here, so Height() gives 0 until the first Update or Draw with a rectangle
  // measures the block.
  auto answer = std::make_shared<TDialogueAnswer>();
  answer->_text = String(text);
  answer->_leadsTo = leadsTo;
  answer->_onUseEvent = onUseEvent;
  answer->_triggerFunction = std::move(triggerFunction);
  answer->_triggerFunctionData = triggerFunctionData;
  return answer;
}

// Measures in the bold font whether or not the answer is highlighted, so the height and the mouse
// area do not jump when the pointer enters. Without a font the previous size is returned, which
// may be null.
std::shared_ptr<TVec2D> TDialogueAnswer::Measure(const TRectangle& answerRect) const {
  const BitmapFontPtr font = AnswerBoldFont();
  return font ? font->GetBlockDimension(_text, answerRect.GetW() - _pos->x, -1) : _size;
}

// Relies on _pos->y having been set by TDialogueTexts::Update in the same pass. The mouse area
// spans the full width of answerRect, not just the text, and is as high as the measured block.
int32_t TDialogueAnswer::Update(const std::shared_ptr<TRectangle>& answerRect) {
  // Cleared before the early returns, so an answer without a rectangle or without the mouse over
  // it never keeps an old highlight.
  _highlighted = 0;
  if (!answerRect) return -1;
  if (!_size) _size = Measure(*answerRect);
  if (!THelper::MouseIn(TruncToInt(answerRect->GetX()), TruncToInt(answerRect->GetY() + _pos->y),
                        TruncToInt(answerRect->GetW()), TruncToInt(Height()))) {
    return -1;
  }
  _highlighted = 1;
  TMouseManager& mouse = MouseManager();
  if (!mouse.isClicked(1)) return -1;
  // The event goes out before the function runs, and both run before the caller learns the new
  // index, so they still see the dialogue at the old text.
  if (_onUseEvent) EventManager().triggerEvent(_onUseEvent);
  if (_triggerFunction) _triggerFunction(_triggerFunctionData);
  // The remaining answers are updated in the same pass; with the click consumed here, one lying
  // under the same point does not react to it too.
  mouse.ResetKey(1);
  return _leadsTo;
}

void TDialogueAnswer::Draw(const std::shared_ptr<TRectangle>& answerRect) {
  if (!answerRect) return;
  // Measured on every draw, so a changed _text or area width is picked up; the next Update and the
  // balloon layout work with this size.
  _size = Measure(*answerRect);
  const float width = _size ? _size->x : 0;
  const float x = answerRect->GetX() + _pos->x, y = answerRect->GetY() + _pos->y;
  DrawingLayer& layer = GetDrawingLayer();
  const SavedDrawingColor saved;
  BitmapFontPtr font;
  ColorPtr textColor;
  if (_highlighted != 0) {
    layer.SetColor(200, 100, 100);
    font = AnswerBoldFont();
    textColor = TColor::black->Copy();
  } else {
    layer.SetAlpha(0.9f);
    layer.SetColor(100, 100, 100);
    font = AnswerFont();
    textColor = TColor::CreateGrey(100, 1.0f);
  }
  // The marker ends at x + 6 and the text starts at x + 9, leaving 3 pixels between them.
  layer.DrawRect(x, y + 3, 6, 6);
  if (font) font->drawBlock(_text, x + 9, y - 1, width, -1, nullptr, textColor);
}

// Texts ----------------------------------------------------------------------------------------------

std::shared_ptr<TDialogueTexts> TDialogueTexts::Create(StringView text) {
  auto texts = std::make_shared<TDialogueTexts>();
  texts->SetText(text);
  return texts;
}

// The position in the list is the order from top to bottom. Returns 0 for null, 1 when added.
int TDialogueTexts::AddAnswer(const std::shared_ptr<TDialogueAnswer>& answer) {
  if (!answer) return 0;
  _answers.push_back(answer);
  contentChanged = 1;
  return 1;
}

// Truncates after each answer exactly as Update does when placing them, so the result is the
// bottom edge of the last one. Heights 16 and 16.5 give 16 + 7 = 23, then 39 + 7 = 46, less the
// final gap 39.
int32_t TDialogueTexts::GetAnswersHeight() const {
  int32_t sum = 0;
  for (const auto& answer : _answers)
    sum = TruncToInt(static_cast<float>(sum) + answer->Height()) + kAnswerGap;
  return sum - kAnswerGap;
}

int32_t TDialogueTexts::Update(const std::shared_ptr<TRectangle>&,
                               const std::shared_ptr<TRectangle>& answerRect) {
  // Offsets are set before any answer tests the mouse. Answers not yet measured count as 0 high,
  // so three new ones start at 0, 7 and 14; this pass measures them and the next one spaces them
  // by their real heights.
  int32_t y = 0;
  for (const auto& answer : _answers) {
    answer->_pos->SetXY(0, static_cast<float>(y));
    y = TruncToInt(static_cast<float>(y) + answer->Height()) + kAnswerGap;
  }
  // Forgets the last frame's pick. The loop below walks a copy of the list because an answer's
  // function may change _answers while it runs.
  _goTo = -1;
  // Every answer is updated (so each knows whether it is highlighted); the last pick counts.
  for (const auto& answer : std::vector<std::shared_ptr<TDialogueAnswer>>(_answers)) {
    const int32_t goTo = answer->Update(answerRect);
    // An answer whose _leadsTo is -1 looks like no pick here: its event and function have run, but
    // the dialogue stays on its text.
    if (goTo != -1) _goTo = goTo;
  }
  return _goTo;
}

// Resets only this text's height. A TDialogue that has already laid out its balloon keeps that
// size until its ResetRects runs.
int TDialogueTexts::SetText(StringView text) {
  _text = String(text);
  _textUsedHeight = -1;
  return 0;
}

// Once a height is known the rectangle is ignored, even if its width differs. Without a font or
// rectangle the result stays -1 and a later call tries again.
int32_t TDialogueTexts::GetUsedHeight(const std::shared_ptr<TRectangle>& rect) {
  const BitmapFontPtr font = TextFont();
  if (_textUsedHeight != -1 || !font || !rect) return _textUsedHeight;
  _textUsedHeight = TruncToInt(font->GetBlockDimension(_text, rect->GetW(), rect->GetH())->y);
  return _textUsedHeight;
}

void TDialogueTexts::Draw(const std::shared_ptr<TRectangle>& contentRect,
                          const std::shared_ptr<TRectangle>& answerRect) {
  if (contentRect) {
    if (const BitmapFontPtr font = TextFont()) {
      const auto drawn = font->drawBlock(_text, contentRect->GetX(), contentRect->GetY(), contentRect->GetW(),
                                         contentRect->GetH(), nullptr, TColor::black);
      // Taken at the padded content width, so the next balloon layout uses this height in place of
      // the one GetUsedHeight measured in the wider raw area.
      _textUsedHeight = TruncToInt(drawn->y);
    }
  }
  for (const auto& answer : _answers) answer->Draw(answerRect);
}

// The dialogue ---------------------------------------------------------------------------------------

TDialogue& TDialogue::SetArea(const std::shared_ptr<TRectangle>& rect) {
  // The copy keeps later changes to the caller's rectangle out. Balloons already laid out stay as
  // they are until ResetRects.
  if (rect) _rawBalloonRect = rect->Copy();
  return *this;
}

TDialogue& TDialogue::SetAnswerArea(const std::shared_ptr<TRectangle>& rect) {
  // The height given here is also the threshold in Update above which answers force a new layout.
  if (rect) _rawAnswerBalloonRect = rect->Copy();
  return *this;
}

// All four go together, since the content rectangles are derived from the balloons; the getters
// rebuild them on demand.
int TDialogue::ResetRects() {
  _balloonRect = nullptr;
  _contentRect = nullptr;
  _answerBalloonRect = nullptr;
  _answerContentRect = nullptr;
  return 0;
}

// Works on a copy, so the raw area stays the starting point of every layout. With raw 400, 210,
// 250, 60, content 39 high and padding 15 + 15, the height needed is 69: grow 1 keeps y at 210,
// grow -1 moves it to 201 so that the bottom stays at 270.
std::shared_ptr<TRectangle> TDialogue::LayOutBalloon(const TRectangle& raw, int32_t grow,
                                                     int32_t contentHeight) const {
  auto balloon = raw.Copy();
  if (grow == 0) return balloon;
  const int32_t needed =
      TruncToInt(static_cast<float>(contentHeight) + _contentPadding->GetY() + _contentPadding->GetH());
  const auto height = static_cast<float>(needed);
  if (balloon->GetH() < height) {
    // Growing upwards keeps the bottom edge where it was.
    if (grow == -1) balloon->SetXY(balloon->GetX(), balloon->GetY() - (height - balloon->GetH()));
    // Set after the move above, which needs the old height.
    balloon->SetWH(balloon->GetW(), height);
  }
  return balloon;
}

// With the default padding a balloon of 140, 40, 340, 100 yields 150, 55, 315, 70. Nothing is
// clamped: a balloon smaller than its padding gives a negative size.
std::shared_ptr<TRectangle> TDialogue::Inside(const TRectangle& balloon) const {
  const TRectangle& pad = *_contentPadding;
  return TRectangle::Create(balloon.GetX() + pad.GetX(), balloon.GetY() + pad.GetY(),
                            balloon.GetW() - pad.GetX() - pad.GetW(),
                            balloon.GetH() - pad.GetY() - pad.GetH());
}

std::shared_ptr<TRectangle> TDialogue::GetBalloonRect() {
  if (_balloonRect) return _balloonRect;
  const auto text = GetDialogueText(_currentTextIndex);
  if (!text || _balloonGrow == 0) {
    // Without growth the text need not be measured at all.
    _balloonRect = _rawBalloonRect->Copy();
  } else {
    // The text is measured in the area given for the balloon.
    _balloonRect = LayOutBalloon(*_rawBalloonRect, _balloonGrow, text->GetUsedHeight(_rawBalloonRect));
  }
  return _balloonRect;
}

// May first be computed while the answers are unmeasured, when two of them count as only 7 pixels
// high; Update and Draw correct that by comparing heights.
std::shared_ptr<TRectangle> TDialogue::GetAnswerBalloonRect() {
  if (_answerBalloonRect) return _answerBalloonRect;
  const auto text = GetDialogueText(_currentTextIndex);
  _answerBalloonRect =
      text ? LayOutBalloon(*_rawAnswerBalloonRect, _answerBalloonGrow, text->GetAnswersHeight())
           : _rawAnswerBalloonRect->Copy();
  return _answerBalloonRect;
}

std::shared_ptr<TRectangle> TDialogue::GetContentRect() {
  if (!_contentRect) _contentRect = Inside(*GetBalloonRect());
  return _contentRect;
}

std::shared_ptr<TRectangle> TDialogue::GetAnswerContentRect() {
  if (!_answerContentRect) _answerContentRect = Inside(*GetAnswerBalloonRect());
  return _answerContentRect;
}

// Affects the next layout only, so call it before the first Update or Draw, or follow it with
// ResetRects.
int TDialogue::SetGrow(int32_t balloonGrow, int32_t answerBalloonGrow) {
  _balloonGrow = balloonGrow;
  _answerBalloonGrow = answerBalloonGrow;
  return 0;
}

// The order of adding defines the indices that _leadsTo refers to.
int TDialogue::AddText(const std::shared_ptr<TDialogueTexts>& text) {
  if (!text) return 0;
  _texts.push_back(text);
  return 1;
}

// A skipped null moves the later texts down: of {a, null, b}, b gets index 1. Returns 1 even if
// nothing was added.
int TDialogue::AddTexts(const std::vector<std::shared_ptr<TDialogueTexts>>& texts) {
  for (const auto& text : texts) AddText(text);
  return 1;
}

// Callers lean on the null: the balloon getters then fall back to the raw areas, and Draw does
// nothing.
std::shared_ptr<TDialogueTexts> TDialogue::GetDialogueText(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(_texts.size())) return nullptr;
  return _texts[static_cast<std::size_t>(index)];
}

void TDialogue::DrawDialog(StringView dialogueType, int32_t x, int32_t y, int32_t width, int32_t height,
                           StringView startType, int32_t moveStart, StringView text, int32_t textWidth,
                           const BitmapFontPtr& font) {
  // Raised before the pointer is placed, so a pointer at the bottom sits on the edge actually
  // drawn.
  height = std::max(height, kMinBalloonHeight);
  int32_t pointerX = 0, pointerY = 0;
  // moveStart slides the pointer along its edge: downwards at the sides, to the right at the
  // bottom. For x 140 and width 340 the left pointer is at 92, the right one at 469. Any other
  // start type leaves it at 0, 0.
  if (startType == u"StartLeftDown" || startType == u"StartRightDown") {
    pointerX = startType == u"StartLeftDown" ? x - 48 : x + width - 11;
    pointerY = y + 15 + moveStart;
  } else if (startType == u"StartDownRight" || startType == u"StartDownLeft") {
    pointerX = x + 15 + moveStart;
    pointerY = y + height - 11;
  }
  // No width given: the balloon's, for every start type.
  if (textWidth == 0) textWidth = width - 15;
  // For width 250, a textWidth of 0 becomes 235, is capped at 230, and the block is drawn 205
  // wide.
  textWidth = std::min(textWidth, width - 20);
  if (const SpritePtr balloon = RegisteredSprite(u"dialogue." + String(dialogueType))) {
    balloon->DrawArea(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                      static_cast<float>(height), -1);
  }
  // Drawn after the balloon because it overlaps the right or bottom edge by 11 pixels.
  if (const SpritePtr pointer = RegisteredSprite(startType)) {
    pointer->Draw(static_cast<float>(pointerX), static_cast<float>(pointerY), -1, nullptr, 1.0f);
  }
  if (!text.empty() && font) {
    font->drawBlock(text, static_cast<float>(x + 10), static_cast<float>(y + 10),
                    static_cast<float>(textWidth - 25), static_cast<float>(height - 16), nullptr,
                    TColor::black);
  }
}

int TDialogue::Update() {
  int32_t newIndex = _currentTextIndex;
  // Holding the text here keeps it alive if an answer's function changes _texts.
  if (const auto text = GetDialogueText(_currentTextIndex)) {
    const int32_t answersHeight = text->GetAnswersHeight();
    // Example: raw height 60 and answers 69 high. The content starts at 30, so the layout is
    // dropped; with growth on, the new balloon is 99 high and its content 69, which matches from
    // then on.
    if (static_cast<float>(answersHeight) != GetAnswerContentRect()->GetH() &&
        static_cast<float>(answersHeight) > _rawAnswerBalloonRect->GetH()) {
      ResetRects();
    }
    const int32_t goTo = text->Update(GetContentRect(), GetAnswerContentRect());
    if (goTo != -1) newIndex = goTo;
  }
  // An answer leading to its own text changes nothing and keeps the layout.
  if (newIndex != _currentTextIndex) {
    _currentTextIndex = newIndex;
    ResetRects();
  }
  // Back to the first text so the same dialogue can be run again. Any other index outside the
  // texts is not an end: Update goes on returning 1 while nothing is drawn.
  if (_currentTextIndex == kEndOfDialogue) {
    _currentTextIndex = 0;
    return 0;
  }
  return 1;
}

void TDialogue::Draw() {
  const auto text = GetDialogueText(_currentTextIndex);
  if (!text) return;
  // Stricter than the test in Update: any difference counts, so a balloon with room to spare is
  // laid out anew on each Draw.
  if (static_cast<float>(text->GetAnswersHeight()) != GetAnswerContentRect()->GetH()) ResetRects();
  const BitmapFontPtr font = TextFont();
  const auto drawBalloon = [&](const TRectangle& balloon, StringView start, int32_t moveStart) {
    const int32_t width = TruncToInt(balloon.GetW());
    DrawDialog(dialogueType, TruncToInt(balloon.GetX()), TruncToInt(balloon.GetY()), width,
               TruncToInt(balloon.GetH()), start, moveStart, u"", width, font);
  };
  drawBalloon(*GetBalloonRect(), startType, moveDialogueBalloonStart);
  drawBalloon(*GetAnswerBalloonRect(), answerStartType, moveAnswerDialogueBalloonStart);
  // The balloons were drawn with an empty string; the words come last, on top of both.
  text->Draw(GetContentRect(), GetAnswerContentRect());
}

void InitModuleDialogue() {
  ZEVRA_INIT_ONCE();
  InitModuleData();
  InitModuleEventManager();
  InitModuleRectangle();
  InitModuleRegistry();
  InitModuleBitmapFont();
  InitModuleSprite();
  InitModuleColor();
  InitModuleHelper();
  InitModuleInput();
  using A = TDialogueAnswer;
  // The strings are the names scripts use, so renaming a C++ member should leave them unchanged.
  RegisterType<A>()
      .Field(u"_pos", &A::_pos)
      .Field(u"_size", &A::_size)
      .Field(u"_text", &A::_text)
      .Field(u"_leadsTo", &A::_leadsTo)
      .Field(u"_onUseEvent", &A::_onUseEvent)
      .Field(u"_triggerFunction", &A::_triggerFunction)
      .Field(u"_triggerFunctionData", &A::_triggerFunctionData)
      .Field(u"_highlighted", &A::_highlighted)
      // Create takes a function, which reflection does not pass; scripts set the fields.
      .Method(u"Update", &A::Update)
      .Method(u"Draw", &A::Draw);
  using T = TDialogueTexts;
  RegisterType<T>()
      .Field(u"_text", &T::_text)
      .Field(u"_answers", &T::_answers)
      .Field(u"_goTo", &T::_goTo)
      .Field(u"contentChanged", &T::contentChanged)
      .Field(u"_textUsedHeight", &T::_textUsedHeight)
      .Function(u"Create", &T::Create)
      .Method(u"AddAnswer", &T::AddAnswer)
      .Method(u"GetAnswersHeight", &T::GetAnswersHeight)
      .Method(u"Update", &T::Update)
      .Method(u"SetText", &T::SetText)
      .Method(u"GetUsedHeight", &T::GetUsedHeight)
      .Method(u"Draw", &T::Draw);
  using D = TDialogue;
  // DrawDialog is static and so registered with Function; the private layout helpers are left out.
  RegisterType<D>()
      .Field(u"_texts", &D::_texts)
      .Field(u"_currentTextIndex", &D::_currentTextIndex)
      .Field(u"_rawBalloonRect", &D::_rawBalloonRect)
      .Field(u"_rawAnswerBalloonRect", &D::_rawAnswerBalloonRect)
      .Field(u"_balloonRect", &D::_balloonRect)
      .Field(u"_contentRect", &D::_contentRect)
      .Field(u"_answerBalloonRect", &D::_answerBalloonRect)
      .Field(u"_answerContentRect", &D::_answerContentRect)
      .Field(u"_contentPadding", &D::_contentPadding)
      .Field(u"_answerBalloonGrow", &D::_answerBalloonGrow)
      .Field(u"_balloonGrow", &D::_balloonGrow)
      .Field(u"dialogueType", &D::dialogueType)
      .Field(u"startType", &D::startType)
      .Field(u"answerStartType", &D::answerStartType)
      .Field(u"moveDialogueBalloonStart", &D::moveDialogueBalloonStart)
      .Field(u"moveAnswerDialogueBalloonStart", &D::moveAnswerDialogueBalloonStart)
      .Method(u"SetArea", &D::SetArea)
      .Method(u"SetAnswerArea", &D::SetAnswerArea)
      .Method(u"ResetRects", &D::ResetRects)
      .Method(u"GetBalloonRect", &D::GetBalloonRect)
      .Method(u"GetContentRect", &D::GetContentRect)
      .Method(u"GetAnswerBalloonRect", &D::GetAnswerBalloonRect)
      .Method(u"GetAnswerContentRect", &D::GetAnswerContentRect)
      .Method(u"SetGrow", &D::SetGrow)
      .Method(u"AddText", &D::AddText)
      .Method(u"AddTexts", &D::AddTexts)
      .Method(u"GetDialogueText", &D::GetDialogueText)
      .Function(u"DrawDialog", &D::DrawDialog)
      .Method(u"Update", &D::Update)
      .Method(u"Draw", &D::Draw);
}
