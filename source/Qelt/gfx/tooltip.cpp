/*
 * Shows a small box with a title bar, an optional icon and wrapped content text that fades out
 * when its time is over. Update counts the lifetime down by the frame delta, fades near the end,
 * then disables the tooltip, and until then moves it back onto the screen; Render draws it from
 * the cached image or piece by piece. Both rely on the size methods, where a valid cached image
 * decides first, then a size set in area, then the one worked out from text, icon and padding.
 * Fonts and sprites are shared between tooltips and dropped by the state reset.
 */
#include "Qelt/gfx/tooltip.h"

#include <algorithm>
#include <cmath>

#include "Qelt/core/deltatimer.h"
#include "Qelt/gfx/graphicsmanager.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/typebuilder.h"

namespace {

struct Rgb {
  int r, g, b;
};
constexpr Rgb kHeaderColors[] = {{250, 250, 250}, {200, 250, 200}, {250, 150, 150}, {200, 200, 250}};

void SetColor(int r, int g, int b) { GetDrawingLayer().SetColor(r, g, b); }

void FillRect(float x, float y, float w, float h) { GetDrawingLayer().DrawRect(x, y, w, h); }

}  // namespace

TTooltip::TTooltip() {
  // The fonts are static, so the first tooltip loads them, and the next one made after a state
  // reset loads them again.
  if (!titleFont) titleFont = GetBitmapFont(u"default", 12, -1);
  if (!contentFont) contentFont = GetBitmapFont(u"default", 12, -1);
}

std::shared_ptr<TTooltip> TTooltip::Create(StringView title, StringView content, int x, int y, int w, int h,
                                           int lifetimeMs) {
  auto tooltip = std::make_shared<TTooltip>();
  tooltip->Initialize(title, content, x, y, w, h, lifetimeMs);
  return tooltip;
}

TTooltip& TTooltip::Initialize(StringView newTitle, StringView newContent, int x, int y, int w, int h,
                               int lifetimeMs) {
  SetTitle(newTitle);
  SetContent(newContent);
  area->Init(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
  tooltipImage = -1;
  _startLifetime = static_cast<float>(lifetimeMs) / 1000.0f;
  // Fading takes the last 0.1 s, or half the life if that is shorter: 3000 ms starts at 0.1 s
  // left, 100 ms at 0.05 s left.
  _startFadingTime = std::min(_startLifetime / 2, 0.1f);
  _aliveTime = 0;
  Hover();
  return *this;
}

float TTooltip::GetLifePercentage() const {
  // A start lifetime of 0 would divide by zero; the clamp covers a lifetime that Update has taken
  // below 0.
  if (_startLifetime == 0) return 0;
  return std::clamp(lifetime / _startLifetime, 0.0f, 1.0f);
}

// Starts the countdown again at full opacity. It does not touch enabled, so a tooltip that Update
// has already switched off stays off.
void TTooltip::Hover() {
  lifetime = _startLifetime;
  fadeValue = 1.0f;
}

void TTooltip::SetTitle(StringView text) {
  if (title == text) return;
  title = String(text);
  dirtyImage = 1;
}

void TTooltip::SetContent(StringView text) {
  if (content == text) return;
  content = String(text);
  dirtyImage = 1;
}

void TTooltip::SetMinTitleAndContentWidth(int titleWidth, int contentWidth) {
  _minTitleWidth = titleWidth;
  _minContentWidth = contentWidth == -1 ? titleWidth : contentWidth;
}

int TTooltip::IconWidth() const { return tooltipImage >= 0 && iconSprite ? iconSprite->frameW : 0; }

int TTooltip::GetWidth() {
  if (CachedImageValid()) return image->Width();
  if (area->GetW() > 0) return TruncToInt(area->GetW());
  return std::max(GetTitleWidth(), GetContentWidth());
}

int TTooltip::GetHeight() {
  if (CachedImageValid()) return image->Height();
  if (area->GetH() > 0) return TruncToInt(area->GetH());
  return GetTitleHeight() + GetContentHeight(GetContentInnerWidth());
}

int TTooltip::GetTitleHeight() { return headerSprite ? TruncToInt(headerSprite->area->GetH()) : 12; }

int TTooltip::GetTitleInnerWidth() {
  int width = titleFont ? TruncToInt(titleFont->GetWidth(title)) : 0;
  if (tooltipImage >= 0 && iconSprite) width += iconSprite->frameW + 2;
  return width;
}

int TTooltip::GetTitleWidth() {
  return std::max(_minTitleWidth, TruncToInt(padding->GetLeft() + static_cast<float>(GetTitleInnerWidth()) +
                                             padding->GetRight()));
}

int TTooltip::GetContentWidth() {
  return TruncToInt(padding->GetLeft() +
                    static_cast<float>(std::max(GetTitleWidth(), GetContentInnerWidth())) +
                    padding->GetRight());
}

int TTooltip::GetContentInnerWidth() {
  if (content.empty() || !contentFont) return 0;
  // Rounded up, since a width cut to whole pixels would wrap a text that just fits: 100.4 must
  // give 101. _minContentWidth acts as an upper limit here: text 311, _minContentWidth 220 and
  // padding of 5 on both sides give min(311, 210) = 210.
  const int textWidth = TruncToInt(std::ceil(contentFont->GetWidth(content)));
  return std::min(
      textWidth, TruncToInt(static_cast<float>(_minContentWidth) - padding->GetLeft() - padding->GetRight()));
}

int TTooltip::GetContentHeight(int width) {
  if (content.empty() || !contentFont) return 0;
  return TruncToInt(contentFont->GetBlockHeight(content, static_cast<float>(width), -1) + padding->GetTop() +
                    padding->GetBottom());
}

// Two black layers make a soft edge: at fadeValue 0.5 the outer one has alpha 0.15 and the inner
// one 0.05. The alpha is left changed and the colour white, so a caller sets both again before it
// draws on.
void TTooltip::DrawShadow(float width, float height) {
  auto& layer = GetDrawingLayer();
  const float x = GetScreenX(), y = GetScreenY();
  SetColor(0, 0, 0);
  layer.SetAlpha(fadeValue * 0.3f);
  FillRect(x + 2, y + 2, width, height);
  layer.SetAlpha(fadeValue * 0.1f);
  FillRect(x + 1, y + 1, width, height);
  SetColor(255, 255, 255);
}

void TTooltip::SetHeaderColor() {
  if (titleBGtype < 0 || titleBGtype >= static_cast<int>(std::size(kHeaderColors))) return;
  const Rgb color = kHeaderColors[titleBGtype];
  SetColor(color.r, color.g, color.b);
}

void TTooltip::DrawHeader(float x, float y, float width, float height) {
  SetHeaderColor();
  if (headerSprite) headerSprite->TileDraw(x, y, TruncToInt(width), TruncToInt(height), 1.0f);
  SetColor(255, 255, 255);
  int iconWidth = 0;
  if (tooltipImage >= 0 && iconSprite) {
    iconSprite->Draw(x, y, tooltipImage);
    iconWidth = iconSprite->frameW;
  }
  if (!titleFont) return;
  // Centres the text line in the header: height 24 and a character height of 12 start it 6 below
  // the top.
  const int textY = (TruncToInt(height) - titleFont->GetMaxCharHeight(1)) / 2;
  titleFont->drawStyled(title, x + padding->GetLeft() + static_cast<float>(iconWidth),
                        y + static_cast<float>(textY), TColor::Create(50, 50, 50), TBitmapFont::STYLE_SHADOW,
                        1, 0.1f);
}

void TTooltip::DrawContent(float x, float y, float, float) {
  if (content.empty() || !contentFont) return;
  SetColor(90, 90, 90);
  // The height of -1 lifts the line limit, so the content is never cut short with an ellipsis.
  contentFont->drawBlock(content, x + padding->GetLeft(), y + padding->GetTop(),
                         static_cast<float>(GetContentInnerWidth()), -1);
  SetColor(255, 255, 255);
}

void TTooltip::DrawBackground(float x, float y, float width, float height) {
  int r, g, b;
  GetDrawingLayer().GetColor(r, g, b);
  SetColor(255, 255, 255);
  FillRect(x, y, width, height);
  SetColor(r, g, b);
}

int TTooltip::Compare(const Value& other) const {
  // Orders by the share of life left, so that tooltips with different lifetimes can be compared;
  // equal shares and other types go to the entity order.
  if (auto tooltip = other.As<TTooltip>()) {
    const float mine = GetLifePercentage(), theirs = tooltip->GetLifePercentage();
    if (mine > theirs) return 1;
    if (mine < theirs) return -1;
  }
  return TEntity::Compare(other);
}

// A disabled tooltip does no counting. Near the end the fade step runs once per call: with a delta
// of 0.02 fadeValue goes 1, 0.784, 0.611, so the speed depends on the number of updates as well as
// on time.
void TTooltip::Update() {
  if (!enabled) return;
  const float delta = GetDeltaTimer()->GetDelta();
  lifetime -= delta;
  _aliveTime += delta;
  // Fading never goes below transparent.
  if (lifetime <= _startFadingTime) fadeValue = std::max(0.0f, (fadeValue - delta) * 0.8f);
  if (lifetime <= 0) {
    image = nullptr;
    enabled = 0;
    _aliveTime = 0;
    return;
  }
  KeepOnScreen();
}

// Works out how far the box sticks out on each side and moves it back by that much: at x 950 with
// width 100 on a screen of 1000, right is 50 and the box moves by -50.
void TTooltip::KeepOnScreen() {
  const int screenWidth = GetGraphicsManager().GetWidth(), screenHeight = GetGraphicsManager().GetHeight();
  const int x = TruncToInt(GetScreenX()), y = TruncToInt(GetScreenY());
  const int left = std::max(0, -x), top = std::max(0, -y);
  const int right = std::max(0, x + GetWidth() - screenWidth);
  const int bottom = std::max(0, y + GetHeight() - screenHeight);
  area->MoveXY(static_cast<float>(left - right), static_cast<float>(top - bottom));
}

// The tooltip's own place comes from GetScreenX and GetScreenY; x, y and alignment are just handed
// on to the children, which a disabled tooltip does not draw either.
void TTooltip::Render(float x, float y, const std::shared_ptr<const TVec2D>& alignment) {
  if (!enabled) return;
  auto& layer = GetDrawingLayer();
  int r, g, b;
  layer.GetColor(r, g, b);
  const float alpha = layer.GetAlpha();
  const float screenX = GetScreenX(), screenY = GetScreenY();
  if (!CachedImageValid()) {
    const float w = static_cast<float>(GetWidth()), h = static_cast<float>(GetHeight());
    const float t = static_cast<float>(GetTitleHeight());
    DrawShadow(w, h);
    layer.SetAlpha(fadeValue * alpha);
    // A black rectangle under a white one that is smaller by 1 pixel on each side leaves a black
    // border.
    SetColor(0, 0, 0);
    FillRect(screenX, screenY, w, h);
    const float innerX = static_cast<float>(TruncToInt(screenX) + 1),
                innerY = static_cast<float>(TruncToInt(screenY) + 1);
    DrawBackground(innerX, innerY, w - 2, h - 2);
    DrawHeader(innerX, innerY, w - 2, t);
    DrawContent(innerX, innerY + t, w - 2, h - 2 - t);
  } else {
    DrawShadow(static_cast<float>(image->Width()), static_cast<float>(image->Height()));
    layer.SetAlpha(fadeValue * alpha);
    SetColor(255, 255, 255);
    layer.DrawImage(*image, screenX, screenY);
    layer.SetAlpha(1.0f);
  }
  // The colour and the alpha from before, so that later drawing is not faded.
  layer.SetColor(r, g, b);
  layer.SetAlpha(alpha);
  RenderChildren(x, y, alignment);
}

void InitModuleTooltip() {
  ZEVRA_INIT_ONCE();
  InitModuleEntity();
  InitModuleSprite();
  InitModuleBitmapFont();
  InitModuleGraphicsManager();
  InitModuleDeltaTimer();
  // The constructor reloads the fonts but not the header and icon sprites, so after a reset
  // tooltips have a title bar 12 high without background or icon until those are set again.
  RegisterStateReset([] {
    TTooltip::headerSprite = TTooltip::iconSprite = nullptr;
    TTooltip::titleFont = TTooltip::contentFont = nullptr;
    TTooltip::useCachedImage = 0;
  });
  RegisterType<TTooltip>()
      .Field(u"lifetime", &TTooltip::lifetime)
      .Field(u"fadeValue", &TTooltip::fadeValue)
      .Field(u"_startLifetime", &TTooltip::_startLifetime)
      .Field(u"_startFadingTime", &TTooltip::_startFadingTime)
      .Field(u"_aliveTime", &TTooltip::_aliveTime)
      .Field(u"title", &TTooltip::title)
      .Field(u"content", &TTooltip::content)
      .Field(u"_minTitleWidth", &TTooltip::_minTitleWidth)
      .Field(u"_minContentWidth", &TTooltip::_minContentWidth)
      .Field(u"padding", &TTooltip::padding)
      .Field(u"image", &TTooltip::image)
      .Field(u"dirtyImage", &TTooltip::dirtyImage)
      .Field(u"tooltipImage", &TTooltip::tooltipImage)
      .Field(u"titleBGtype", &TTooltip::titleBGtype)
      .Field(u"enabled", &TTooltip::enabled)
      .Function(u"Create", &TTooltip::Create)
      .Method(u"Initialize", &TTooltip::Initialize)
      .Method(u"GetLifePercentage", &TTooltip::GetLifePercentage)
      .Method(u"Hover", &TTooltip::Hover)
      .Method(u"SetTitle", &TTooltip::SetTitle)
      .Method(u"SetContent", &TTooltip::SetContent)
      .Method(u"SetMinTitleAndContentWidth", &TTooltip::SetMinTitleAndContentWidth)
      .Method(u"GetWidth", &TTooltip::GetWidth)
      .Method(u"GetHeight", &TTooltip::GetHeight)
      .Method(u"GetTitleHeight", &TTooltip::GetTitleHeight)
      .Method(u"GetTitleWidth", &TTooltip::GetTitleWidth)
      .Method(u"GetTitleInnerWidth", &TTooltip::GetTitleInnerWidth)
      .Method(u"GetContentWidth", &TTooltip::GetContentWidth)
      .Method(u"GetContentInnerWidth", &TTooltip::GetContentInnerWidth)
      .Method(u"GetContentHeight", &TTooltip::GetContentHeight)
      .Method(u"DrawShadow", &TTooltip::DrawShadow)
      .Method(u"getFadeAmount", &TTooltip::getFadeAmount)
      .Method(u"SetHeaderColor", &TTooltip::SetHeaderColor)
      .Method(u"DrawHeader", &TTooltip::DrawHeader)
      .Method(u"DrawContent", &TTooltip::DrawContent)
      .Method(u"DrawBackground", &TTooltip::DrawBackground)
      .Method(u"Update", &TTooltip::Update)
      .Method(u"Render", &TTooltip::Render);
}
