/*
 * Shows a long text in a scrollable panel by drawing a pre-rendered image of the visible part plus
 * a margin, instead of drawing the text every frame. A new value drops the caches, is measured,
 * decides which scrollers are needed and is then rendered. Wheel turns are translated into scroll
 * requests, and these end in ScrollContentTo, which only shifts the image until the view leaves
 * the margin and a new rendering is due. Line list, text size and image depend on the width, font
 * and line height, so a change to one of these has to go through ResetTextCache.
 */
#include "Qelt/gfx/guitextarea.h"

#include <algorithm>
#include <cmath>

#include "Qelt/core/mathhelper.h"
#include "Qelt/gfx/guievents.h"
#include "Qelt/gfx/guimanager.h"
#include "Qelt/gfx/helper.h"
#include "Qelt/gfx/inputmanager.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/typebuilder.h"

namespace {

// Without wrapping, lines are measured up to this width.
constexpr float kUnwrappedWidth = 3500;
// The vertical preload margin: short texts, texts up to ten views, longer texts.
constexpr float kShortTextPreload = 25;
// Also the lower bound of the clamp for longer texts in GenerateTextCache.
constexpr float kPreload = 150;
constexpr float kLongTextPreload = 400;
// Rounds in which the scrollers may still change each other's need.
constexpr int kScrollerRounds = 3;

}  // namespace

// The order matters: the scrollers come first because the panel's size is reduced by their
// thickness, and the horizontal one is turned before its height is read. The panel must exist
// before SetScrollerState, whose Resize lays it out.
TGUITextArea& TGUITextArea::Create(const VecPtr& position, const VecPtr& dimension, StringView limitState) {
  CreateBase(position, dimension, limitState);
  const GUIObjectPtr self = SelfWidget();
  guiScrollerH = NewWidget<TGUIScroller>(self);
  guiScrollerV = NewWidget<TGUIScroller>(self);
  guiScrollerH->SetOrientation(1);
  guiTextPanel =
      NewWidget<TGUIScrollablePanel>(nullptr,
                                     TVec2D::Create(rect->GetW() - guiScrollerV->GetScreenWidth(),
                                                    rect->GetH() - guiScrollerH->GetScreenHeight()),
                                     _limitToState);
  AddChild(guiTextPanel);
  SetScrollerState(0, 0);
  guiTextPanel->setOption(FLAG_FOCUS_ON_MOUSE_DOWN, 0);
  TEventManager& bus = EventManager();
  // The handlers are static and find their area through the event's sender, so the area and both
  // of its scrollers are registered as senders.
  for (const GUIObjectPtr& sender : {GUIObjectPtr(guiScrollerH), GUIObjectPtr(guiScrollerV), self}) {
    AddEventListener(bus.registerListenerFunction(GUIObjectEvent::kOnScrollwheel,
                                                  &TGUITextArea::onScrollWheel, Value(sender)));
  }
  // The area itself is a sender here because onScrollWheel passes its request on in the area's
  // name.
  for (const GUIObjectPtr& sender : {GUIObjectPtr(guiScrollerH), GUIObjectPtr(guiScrollerV), self}) {
    AddEventListener(bus.registerListenerFunction(GUIObjectEvent::kOnScrollPositionChanged,
                                                  &TGUITextArea::onScroll, Value(sender)));
  }
  GUIManager().Add(self, 0);
  return *this;
}

bool TGUITextArea::IsOn(const std::shared_ptr<TGUIScroller>& scroller) {
  return scroller && scroller->hasOption(FLAG_ENABLED);
}

// A scroller that ignores the parent's position floats over the text: it may be on, yet it takes
// nothing from the content size and Resize does not place it.
bool TGUITextArea::TakesRoom(const std::shared_ptr<TGUIScroller>& scroller) {
  return IsOn(scroller) && !scroller->hasOption(FLAG_IGNORE_PARENT_POSITION);
}

float TGUITextArea::PanelScreenWidth() const { return guiTextPanel ? guiTextPanel->GetScreenWidth() : 0; }
float TGUITextArea::PanelScreenHeight() const { return guiTextPanel ? guiTextPanel->GetScreenHeight() : 0; }

float TGUITextArea::FontLineHeight() {
  const BitmapFontPtr font = GetFont();
  return font ? static_cast<float>(font->GetMaxCharHeight(1)) : 0;
}

// Layout and measuring.

int TGUITextArea::RefreshScrollLimits() {
  // Scroll positions run from 0 down to a negative limit: a text 500 high in a view of 200 gets
  // the limit -300, and one that fits vertically gets 0. The scrollers' ranges take the full text
  // size instead.
  if (!guiTextPanel) return 0;
  const VecPtr text = GetTextDimension();
  const float width = PanelScreenWidth(), height = PanelScreenHeight();
  guiTextPanel->SetLimits(text->x >= width ? -(text->x - width) : -text->x,
                          text->y >= height ? -(text->y - height) : 0);
  if (guiScrollerH) guiScrollerH->SetValueRange(0, text->x);
  if (guiScrollerV) guiScrollerV->SetValueRange(0, text->y);
  return 0;
}

int TGUITextArea::SetScrollerState(int horizontalOn, int verticalOn) {
  for (const auto& [scroller, on] :
       {std::pair{guiScrollerH, horizontalOn}, std::pair{guiScrollerV, verticalOn}}) {
    if (!scroller) continue;
    scroller->setOption(FLAG_ENABLED, on);
    scroller->setOption(FLAG_VISIBLE, on);
  }
  // Runs even when neither state changes, because the content size depends on which scrollers are
  // on. It also drops the text caches, so a wrapped text is measured for its new width.
  return Resize(0, 0);
}

// Only drops the caches: the next draw renders with the new height, but which scrollers are on is
// decided again only by UpdateContent. SetWordwrap works the same way.
int TGUITextArea::SetFixedLineHeight(int height) {
  if (height == _fixedLineHeight) return 0;
  _fixedLineHeight = height;
  return ResetTextCache();
}

int TGUITextArea::SetWordwrap(int wordwrap) {
  if (wordwrap == _wordwrap) return 0;
  _wordwrap = wordwrap;
  return ResetTextCache();
}

// Zero or a negative fixed height means the font's own line height.
float TGUITextArea::GetLineHeight() {
  return _fixedLineHeight > 0 ? static_cast<float>(_fixedLineHeight) : FontLineHeight();
}

// The image is only marked stale, not released, so that GenerateTextCache can reuse it when the
// size stays the same.
int TGUITextArea::ResetTextCache() {
  _textLinesCache.clear();
  _textDimension = nullptr;
  _textCacheImageValid = 0;
  return 0;
}

// Can still return null, or the old image, when there is no panel or font to render with.
ImagePtr TGUITextArea::GetTextImageCache() {
  if (!_textCacheImage || _textCacheImageValid == 0) GenerateTextCache();
  return _textCacheImage;
}

std::vector<String> TGUITextArea::GetValueLines() {
  const BitmapFontPtr font = GetFont();
  // An empty list doubles as the sign for "not split yet", so an empty value skips the font and
  // simply returns no lines.
  if (_textLinesCache.empty() && font && !value.empty()) {
    // Width 0 stands for no wrapping. With wrapping the lines hold only for the panel's present
    // width, which is why Resize clears them.
    const float width = _wordwrap != 0 && guiTextPanel ? guiTextPanel->GetContentScreenWidth() : 0;
    _textLinesCache =
        font->TextToMultiLine(value, width, 0, static_cast<float>(font->GetMaxCharHeight(1)), 1);
  }
  return _textLinesCache;
}

TGUIobject::VecPtr TGUITextArea::GetTextDimension() {
  // Hands out the cached object itself, so callers must not change it.
  if (_textDimension) return _textDimension;
  const BitmapFontPtr font = GetFont();
  // This zero size is not stored, so the text is measured properly as soon as there is a font.
  if (!font) return TVec2D::Create(0, 0);
  if (_wordwrap == 0) {
    _textDimension = font->GetBlockDimension(value, kUnwrappedWidth, -1, _fixedLineHeight);
  } else {
    const float width = guiTextPanel ? guiTextPanel->GetContentScreenWidth() : 0;
    // A wrapped text counts as exactly as wide as the panel's content; only its height is
    // measured.
    _textDimension = TVec2D::Create(width, font->GetBlockHeight(value, width, -1, _fixedLineHeight));
  }
  return _textDimension;
}

// Traced without wrapping, with scrollers 16 thick: a text of 190 by 120 in a view of 200 by 100
// first turns on the vertical scroller. That leaves a width of 184, so the second round adds the
// horizontal one, and the third finds nothing to change and stops.
int TGUITextArea::UpdateContent() {
  if (!guiTextPanel) return 0;
  // A scroller that comes or goes changes the room the other way (and a wrapped text's lines), so
  // the need is asked again until it settles.
  for (int round = 0; round < kScrollerRounds; ++round) {
    const VecPtr text = GetTextDimension();
    guiTextPanel->Resize(text->x, text->y);
    RefreshScrollLimits();
    const bool h = _horizontalScrollerAllowed != 0 && PanelScreenWidth() < text->x;
    const bool v = _verticalScrollerAllowed != 0 && PanelScreenHeight() < text->y;
    // The first round never stops here, so the layout is applied at least once even when the
    // scrollers already match.
    if (round > 0 && h == IsOn(guiScrollerH) && v == IsOn(guiScrollerV)) break;
    SetScrollerState(h ? 1 : 0, v ? 1 : 0);
  }
  return 0;
}

// Must not call UpdateContent, which comes back here through SetScrollerState and would recurse
// without end. Code that changes what the text needs calls UpdateContent itself.
int TGUITextArea::Resize(float w, float h) {
  TGUIobject::Resize(w, h);
  // The content size already leaves out the room of the scrollers that are on.
  const float width = GetContentScreenWidth(), height = GetContentScreenHeight();
  if (guiTextPanel) {
    guiTextPanel->minSize->SetXY(width, height);
    guiTextPanel->Resize(width, height);
  }
  if (IsOn(guiScrollerH) && !guiScrollerH->hasOption(FLAG_IGNORE_PARENT_POSITION)) {
    // The bar sits on the bottom edge but is only as long as the content is wide, which keeps the
    // corner free when the vertical bar is on too. In an area of 300 by 200 without padding and
    // with bars 16 thick it lies at y 184 and is 284 long.
    guiScrollerH->SetPosition(0, GetScreenHeight() - guiScrollerH->guiButtonMinus->GetScreenHeight());
    guiScrollerH->Resize(width, 0);
  }
  if (IsOn(guiScrollerV) && !guiScrollerV->hasOption(FLAG_IGNORE_PARENT_POSITION)) {
    guiScrollerV->SetPosition(GetScreenWidth() - guiScrollerV->guiButtonMinus->GetScreenWidth(), 0);
    guiScrollerV->Resize(0, height);
  }
  RefreshScrollLimits();
  // Comes last because the measuring done for the scroll limits fills the size cache again, and a
  // wrapped text may break differently at the new width.
  return ResetTextCache();
}

// The text is laid out in what this returns, so a vertical scroller that takes room narrows the
// lines instead of covering them.
float TGUITextArea::GetContentScreenWidth() const {
  const float width = TGUIobject::GetContentScreenWidth();
  return TakesRoom(guiScrollerV) ? width - guiScrollerV->GetScreenWidth() : width;
}

float TGUITextArea::GetContentScreenHeight() const {
  const float height = TGUIobject::GetContentScreenHeight();
  return TakesRoom(guiScrollerH) ? height - guiScrollerH->GetScreenHeight() : height;
}

// The text cache.

int TGUITextArea::GenerateTextCache() {
  const BitmapFontPtr font = GetFont();
  // Leaves the image marked as it was, so a stale one is tried again at the next draw.
  if (!guiTextPanel || !font) return 0;
  const std::vector<String> lines = GetValueLines();
  const float panelWidth = PanelScreenWidth(), panelHeight = PanelScreenHeight();
  const float textHeight = static_cast<float>(lines.size()) * static_cast<float>(font->GetMaxCharHeight(1));
  // Picks the vertical margin. In a view 200 high, a text of 120 gets 25, one of 900 gets 150, and
  // one of 3000 gets 400, as ten times its height is clamped to that.
  if (textHeight < panelHeight) {
    _textCacheImagePreload->y = kShortTextPreload;
  } else if (textHeight <= 10.0f * panelHeight) {
    _textCacheImagePreload->y = kPreload;
  } else {
    _textCacheImagePreload->y = MathHelper::Clamp(10.0f * textHeight, kPreload, kLongTextPreload);
  }
  const int preloadX = TruncToInt(_textCacheImagePreload->x),
            preloadY = TruncToInt(_textCacheImagePreload->y);
  const VecPtr text = GetTextDimension();
  // The image covers the view, or the text where that is smaller, plus the margin on both sides: a
  // view 200 high with a margin of 150 needs 500 rows, however long the text is.
  const int width = TruncToInt(std::min(text->x, panelWidth) + 2.0f * static_cast<float>(preloadX));
  const int height = TruncToInt(std::min(text->y, panelHeight) + 2.0f * static_cast<float>(preloadY));
  // A rendering caused by scrolling alone finds the image still valid and reuses it; a new one is
  // made only when there is none or when a stale one has the wrong size.
  if (!_textCacheImage || (_textCacheImageValid == 0 &&
                           (_textCacheImage->Width() != width || _textCacheImage->Height() != height))) {
    _textCacheImage = TImage::Create(width, height, 1, DYNAMICIMAGE);
  }
  if (!_textCacheImage) return 0;
  // A reused image still holds the previous text, which would show through without clearing. The
  // lock stays until the text has been drawn.
  _textCacheImage->Lock(0, true, true)->ClearPixels(0);

  const TVec2D& scroll = *guiTextPanel->scrollPosition;
  {
    // The cache holds the text at full strength, whatever alpha the caller draws with.
    const SavedDrawingColor saved;
    GetDrawingLayer().SetAlpha(1.0f);
    TBitmapFont::SetRenderTarget(_textCacheImage);
    // Shifts the text by the scroll position plus the margin. At scroll -300 with a margin of 150
    // it starts at row -150, so the view's first line lands on row 150, right behind the upper
    // margin.
    font->drawLinesBlock(lines, static_cast<float>(TruncToInt(scroll.x + static_cast<float>(preloadX))),
                         static_cast<float>(TruncToInt(scroll.y + static_cast<float>(preloadY))),
                         std::max(text->x, -1.0f), std::max(text->y, -1.0f), nullptr, textColor,
                         TBitmapFont::STYLE_NONE, 1, 1.0f, 1, 0, _fixedLineHeight);
    // Without this, later text would go on being drawn into the cache image instead of onto the
    // screen.
    TBitmapFont::SetRenderTarget(nullptr);
  }
  _textCacheImage->Unlock(0);

  // Where the rendering stands, with its far corner moved by the margin in the direction scrolled.
  const int scrollX = TruncToInt(scroll.x), scrollY = TruncToInt(scroll.y);
  // Compares with the position of the previous rendering, so both differences must be taken before
  // the stored minimum is overwritten. Scrolling down from -100 to -250 gives dy 150, which moves
  // the far corner by plus one margin.
  const int dx = TruncToInt(_textCacheImageVisibleMin->x) - scrollX;
  const int dy = TruncToInt(_textCacheImageVisibleMin->y) - scrollY;
  _textCacheImageVisibleMin->SetXY(static_cast<float>(scrollX), static_cast<float>(scrollY));
  _textCacheImageVisibleMax->SetXY(static_cast<float>(scrollX) + panelWidth,
                                   static_cast<float>(scrollY) + panelHeight);
  const auto toward = [](int delta, int margin) { return delta < 0 ? -margin : delta > 0 ? margin : 0; };
  _textCacheImageVisibleMax->AddXY(static_cast<float>(toward(dx, preloadX)),
                                   static_cast<float>(toward(dy, preloadY)));
  // The new image is aligned with the present scroll position, so the shift gathered since the
  // last rendering starts again at zero.
  _textCacheImageOffset->SetXY(0, 0);
  _textCacheImageValid = 1;
  return 0;
}

// Answers 1 without a panel, as there is nothing to render then.
int TGUITextArea::_IsVisibleAreaInCacheAreaV() const {
  if (!guiTextPanel) return 1;
  const int preload = TruncToInt(_textCacheImagePreload->y);
  const int min = TruncToInt(_textCacheImageVisibleMin->y), max = TruncToInt(_textCacheImageVisibleMax->y);
  const int view = TruncToInt(PanelScreenHeight()), scroll = TruncToInt(guiTextPanel->scrollPosition->y);
  // The first test notices a view whose size no longer fits the stored corners, the second one a
  // scroll beyond the margin. An image rendered at -300 with a margin of 150 serves positions from
  // -450 to -150.
  return std::abs(min + view - max) <= preload && std::abs(scroll - min) <= preload ? 1 : 0;
}

int TGUITextArea::_IsVisibleAreaInCacheAreaH() const {
  if (!guiTextPanel) return 1;
  const int preload = TruncToInt(_textCacheImagePreload->x);
  const int min = TruncToInt(_textCacheImageVisibleMin->x), max = TruncToInt(_textCacheImageVisibleMax->x);
  const int view = TruncToInt(PanelScreenWidth()), scroll = TruncToInt(guiTextPanel->scrollPosition->x);
  return std::abs(min + view - max) <= preload && std::abs(scroll - min) <= preload ? 1 : 0;
}

int TGUITextArea::_IsVisibleAreaInCacheArea() const {
  return _IsVisibleAreaInCacheAreaH() != 0 && _IsVisibleAreaInCacheAreaV() != 0 ? 1 : 0;
}

int TGUITextArea::IsAtBottom() {
  if (!guiTextPanel) return 1;
  const TGUIScrollablePanel& panel = *guiTextPanel;
  // At position 0 with a limit smaller than one view, the text's real height decides: a text of
  // 250 in a view of 200 is not at the bottom, one of 180 is.
  if (std::fabs(panel.scrollLimit->y) < panel.GetScreenHeight() && panel.scrollPosition->y == 0)
    return panel.GetScreenHeight() >= GetTextDimension()->y ? 1 : 0;
  // Less than one pixel from the limit counts as the bottom: with the limit -300, position -299.4
  // does and -299 does not.
  return std::floor(std::fabs(panel.scrollLimit->y - panel.scrollPosition->y)) < 1 ? 1 : 0;
}

// Scrolling.

std::shared_ptr<TGUITextArea> TGUITextArea::FindGUITextAreaParent(const GUIObjectPtr& widget) {
  // The search starts with the widget itself, so an area passed in is its own result.
  for (GUIObjectPtr current = widget; current; current = current->GetParentObject()) {
    if (auto area = std::dynamic_pointer_cast<TGUITextArea>(current)) return area;
  }
  return nullptr;
}

// Does not scroll by itself but triggers a position change in the area's name, which onScroll then
// carries out. Without an area or a turn the event stays unaccepted.
int TGUITextArea::onScrollWheel(TEventBase& event) {
  const auto sender = event.GetSender().As<TGUIobject>();
  auto area = std::dynamic_pointer_cast<TGUITextArea>(sender);
  if (!area && std::dynamic_pointer_cast<TGUIScroller>(sender))
    area = std::dynamic_pointer_cast<TGUITextArea>(sender->GetParentObject());
  const auto eventData = event.GetData();
  const int turn = eventData ? eventData->GetInt(u"value", 0) : 0;
  if (!area || turn == 0) return 0;
  // The wheel scrolls sideways only over the horizontal scroller; over the area or the vertical
  // scroller it goes up and down.
  const bool horizontal = sender == area->guiScrollerH;
  auto request = TData::Create();
  request->AddString(u"direction",
                     horizontal ? (turn < 0 ? u"left" : u"right") : (turn < 0 ? u"up" : u"down"));
  request->AddNumber(u"scrollAmount", std::abs(turn) * area->FontLineHeight());
  TEventSimple::Create(GUIObjectEvent::kOnScrollPositionChanged, request, Value(area))->Trigger();
  event.setAccepted(1);
  return 1;
}

int TGUITextArea::onScroll(TEventBase& event) {
  const auto sender = event.GetSender().As<TGUIobject>();
  const auto area = FindGUITextAreaParent(sender);
  const auto request = event.GetData();
  if (!area || !request) return 0;
  // Holding a scroller button speeds scrolling up from 2 to 22 pixels per step.
  const double held = static_cast<double>(std::max<int64_t>(0, MouseManager().GetDownTime(1) - 500));
  // An amount in the request, as the wheel sends it, wins over the one from the holding time. A
  // down time of 1500 gives 2 + 1000 / 100 = 12 pixels, and from 2500 on it stays at 22.
  const auto step =
      static_cast<float>(request->GetInt(u"scrollAmount", TruncToInt(2 + std::min(20.0, held / 100))));
  const String direction = request->GetString(u"direction");
  // The direction names where the view goes, and the text moves the opposite way: "up" adds to the
  // negative scroll position and brings it closer to 0.
  if (direction == u"up") area->ScrollContent(0, step);
  if (direction == u"down") area->ScrollContent(0, -step);
  if (direction == u"left") area->ScrollContent(step, 0);
  if (direction == u"right") area->ScrollContent(-step, 0);
  if (request->GetString(u"changeType") == u"percentage") {
    const float percentage = request->GetFloat(u"percentage");
    // The request does not name its axis, so the scroller that sent it decides.
    if (sender == area->guiScrollerH) area->SetScrollPercentageX(percentage);
    if (sender == area->guiScrollerV) area->SetScrollPercentageY(percentage);
  }
  return 1;
}

int TGUITextArea::ScrollContent(float dx, float dy) {
  if (!guiTextPanel) return 0;
  return ScrollContentTo(guiTextPanel->scrollPosition->x + dx, guiTextPanel->scrollPosition->y + dy, 0);
}

// With relative set, x and y are shares of the scroll limits: 0.5 with a limit of -300 asks for
// -150. Returns 1 only when the position changed by at least one whole-pixel step.
int TGUITextArea::ScrollContentTo(float x, float y, int relative) {
  if (!guiTextPanel) return 0;
  TGUIScrollablePanel& panel = *guiTextPanel;
  const int oldX = TruncToInt(panel.scrollPosition->x), oldY = TruncToInt(panel.scrollPosition->y);
  if (relative != 0) {
    x *= panel.scrollLimit->x;
    y *= panel.scrollLimit->y;
  }
  panel.ScrollTo(x, y);
  // The scrollers are set from the position the panel really has afterwards, not from the one
  // asked for.
  if (guiScrollerH) guiScrollerH->SetRelativeValue(GetScrollPercentageX());
  if (guiScrollerV) guiScrollerV->SetRelativeValue(GetScrollPercentageY());
  const int newX = TruncToInt(panel.scrollPosition->x), newY = TruncToInt(panel.scrollPosition->y);
  if (newX == oldX && newY == oldY) return 0;
  // Moves the image by whole pixels, the same truncated positions it was rendered with, so that
  // fractions do not add up to a drift between text and image.
  _textCacheImageOffset->AddXY(static_cast<float>(newX - oldX), static_cast<float>(newY - oldY));
  // Must follow the shift, because a new rendering sets the offset back to zero.
  if (_IsVisibleAreaInCacheArea() == 0) GenerateTextCache();
  return 1;
}

float TGUITextArea::GetScrollPercentageY() const {
  return guiTextPanel ? guiTextPanel->GetScrollPercentageY() : 0;
}

float TGUITextArea::GetScrollPercentageX() const {
  return guiTextPanel ? guiTextPanel->GetScrollPercentageX() : 0;
}

// Takes a share but returns the resulting scroll position in pixels, which is zero or negative.
float TGUITextArea::SetScrollPercentageX(float percentage) {
  if (guiScrollerH) guiScrollerH->SetRelativeValue(percentage);
  ScrollContentTo(percentage, 0, 1);
  return guiTextPanel ? guiTextPanel->scrollPosition->x : 0;
}

float TGUITextArea::SetScrollPercentageY(float percentage) {
  if (guiScrollerV) guiScrollerV->SetRelativeValue(percentage);
  ScrollContentTo(0, percentage, 1);
  return guiTextPanel ? guiTextPanel->scrollPosition->y : 0;
}

// The widget's own overrides.

int TGUITextArea::Remove() {
  TGUIobject::Remove();
  if (guiTextPanel) guiTextPanel->Remove();
  if (guiScrollerH) guiScrollerH->Remove();
  if (guiScrollerV) guiScrollerV->Remove();
  return 1;
}

// A new font or sprite measures the text again.
int TGUITextArea::onStatusAppearanceChange() {
  TGUIobject::onStatusAppearanceChange();
  // Has to precede UpdateContent, which would otherwise decide about the scrollers with the old
  // text size.
  ResetTextCache();
  UpdateContent();
  GenerateTextCache();
  return 1;
}

int TGUITextArea::Update() {
  TGUIobject::Update();
  // Catches a changed view size or a panel that was scrolled without going through
  // ScrollContentTo.
  if (_IsVisibleAreaInCacheArea() == 0) GenerateTextCache();
  if (guiTextPanel) {
    // A button stays active only while there is something left to scroll in its direction.
    if (IsOn(guiScrollerH))
      guiScrollerH->SetButtonStates(!guiTextPanel->ReachedLeftLimit(), !guiTextPanel->ReachedRightLimit());
    if (IsOn(guiScrollerV))
      guiScrollerV->SetButtonStates(!guiTextPanel->ReachedTopLimit(), !guiTextPanel->ReachedBottomLimit());
  }
  // Worked out once per update; DrawBackground only reads the result.
  _mouseOverArea =
      THelper::MouseIn(TruncToInt(GetScreenX()), TruncToInt(GetScreenY()), GetWidth(), GetHeight());
  return 0;
}

int TGUITextArea::DrawBackground() {
  if (!guiTextPanel) return 0;
  DrawingLayer& layer = GetDrawingLayer();
  const SavedDrawingColor saved;
  (_mouseOverArea != 0 ? backgroundColorHovered : backgroundColor)->setRGBA();
  // Asked after the background colour is set, as that carries its own alpha; a fully transparent
  // background is not drawn at all.
  if (layer.GetAlpha() > 0) {
    // Covers only the panel, so nothing is painted behind scrollers that take room, and never more
    // than the area's own size.
    layer.DrawRect(guiTextPanel->GetScreenX(), guiTextPanel->GetScreenY(),
                   std::min(GetScreenWidth(), guiTextPanel->GetScreenWidth()),
                   std::min(GetScreenHeight(), guiTextPanel->GetScreenHeight()));
  }
  return 0;
}

int TGUITextArea::SetValue(StringView text) {
  TGUIobject::SetValue(text);
  // The order is needed: the old measurements go first, then the scrollers settle the width, and
  // only then is the text rendered, so that it is not rendered for a width about to change.
  ResetTextCache();
  UpdateContent();
  GetTextImageCache();
  return 0;
}

int TGUITextArea::DrawContent() {
  // The image is larger than the view by its margins, so the viewport has to cut them off.
  const int restricted = RestrictContentViewport();
  {
    const SavedDrawingColor saved;
    DrawingLayer& layer = GetDrawingLayer();
    // White leaves the colours in the image as they are. The widget's alpha is applied here
    // because the cache is rendered at full strength.
    layer.SetColor(255, 255, 255);
    layer.SetAlpha(saved.Alpha() * GetScreenAlpha());
    if (const ImagePtr image = GetTextImageCache()) {
      // Starts one margin before the content's corner, so the view shows the part behind the
      // margin. After scrolling down by 40 with a margin of 150 the image begins 190 above the
      // content.
      layer.DrawImage(*image,
                      GetContentScreenX() + _textCacheImageOffset->x -
                          static_cast<float>(TruncToInt(_textCacheImagePreload->x)),
                      GetContentScreenY() + _textCacheImageOffset->y -
                          static_cast<float>(TruncToInt(_textCacheImagePreload->y)),
                      0);
    }
  }
  if (restricted != 0) ResetViewport();
  return 0;
}

void InitModuleGUITextArea() {
  ZEVRA_INIT_ONCE();
  InitModuleGUIScroller();
  InitModuleGUIScrollablePanel();
  InitModuleHelper();
  // The image is flagged to stay out of clones and saves; GenerateTextCache can rebuild it from
  // the value.
  RegisterType<TGUITextArea>()
      .Field(u"guiTextPanel", &TGUITextArea::guiTextPanel)
      .Field(u"guiScrollerH", &TGUITextArea::guiScrollerH)
      .Field(u"guiScrollerV", &TGUITextArea::guiScrollerV)
      .Field(u"_textLinesCache", &TGUITextArea::_textLinesCache)
      .Field(u"_textDimension", &TGUITextArea::_textDimension)
      .Field(u"_textCacheImage", &TGUITextArea::_textCacheImage, u"NoClone nosave")
      .Field(u"_textCacheImageVisibleMin", &TGUITextArea::_textCacheImageVisibleMin)
      .Field(u"_textCacheImageVisibleMax", &TGUITextArea::_textCacheImageVisibleMax)
      .Field(u"_textCacheImageOffset", &TGUITextArea::_textCacheImageOffset)
      .Field(u"_textCacheImagePreload", &TGUITextArea::_textCacheImagePreload)
      .Field(u"_textCacheImageValid", &TGUITextArea::_textCacheImageValid)
      .Field(u"textColor", &TGUITextArea::textColor)
      .Field(u"backgroundColor", &TGUITextArea::backgroundColor)
      .Field(u"backgroundColorHovered", &TGUITextArea::backgroundColorHovered)
      .Field(u"_mouseOverArea", &TGUITextArea::_mouseOverArea)
      .Field(u"_wordwrap", &TGUITextArea::_wordwrap)
      .Field(u"_fixedLineHeight", &TGUITextArea::_fixedLineHeight)
      .Field(u"_verticalScrollerAllowed", &TGUITextArea::_verticalScrollerAllowed)
      .Field(u"_horizontalScrollerAllowed", &TGUITextArea::_horizontalScrollerAllowed)
      .Method(u"Create", &TGUITextArea::Create)
      .Method(u"RefreshScrollLimits", &TGUITextArea::RefreshScrollLimits)
      .Method(u"SetScrollerState", &TGUITextArea::SetScrollerState)
      .Method(u"SetFixedLineHeight", &TGUITextArea::SetFixedLineHeight)
      .Method(u"SetWordwrap", &TGUITextArea::SetWordwrap)
      .Method(u"GetLineHeight", &TGUITextArea::GetLineHeight)
      .Method(u"ResetTextCache", &TGUITextArea::ResetTextCache)
      .Method(u"GetTextImageCache", &TGUITextArea::GetTextImageCache)
      .Method(u"GetValueLines", &TGUITextArea::GetValueLines)
      .Method(u"GenerateTextCache", &TGUITextArea::GenerateTextCache)
      .Method(u"IsAtBottom", &TGUITextArea::IsAtBottom)
      .Method(u"UpdateContent", &TGUITextArea::UpdateContent)
      .Function(u"FindGUITextAreaParent", &TGUITextArea::FindGUITextAreaParent)
      .Function(u"onScrollWheel", &TGUITextArea::onScrollWheel)
      .Function(u"onScroll", &TGUITextArea::onScroll)
      .Method(u"ScrollContent", &TGUITextArea::ScrollContent)
      .Method(u"ScrollContentTo", &TGUITextArea::ScrollContentTo)
      .Method(u"GetScrollPercentageY", &TGUITextArea::GetScrollPercentageY)
      .Method(u"GetScrollPercentageX", &TGUITextArea::GetScrollPercentageX)
      .Method(u"SetScrollPercentageX", &TGUITextArea::SetScrollPercentageX)
      .Method(u"SetScrollPercentageY", &TGUITextArea::SetScrollPercentageY)
      .Method(u"GetTextDimension", &TGUITextArea::GetTextDimension)
      .Method(u"Remove", &TGUITextArea::Remove)
      .Method(u"Resize", &TGUITextArea::Resize)
      .Method(u"GetContentScreenWidth", &TGUITextArea::GetContentScreenWidth)
      .Method(u"GetContentScreenHeight", &TGUITextArea::GetContentScreenHeight)
      .Method(u"onStatusAppearanceChange", &TGUITextArea::onStatusAppearanceChange)
      .Method(u"Update", &TGUITextArea::Update)
      .Method(u"DrawBackground", &TGUITextArea::DrawBackground)
      .Method(u"SetValue", &TGUITextArea::SetValue)
      .Method(u"DrawContent", &TGUITextArea::DrawContent);
}
