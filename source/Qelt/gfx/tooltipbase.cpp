/*
 * Carries a hover tooltip through a timed step machine (inactive, dwelling, active, fading out)
 * and lays out and draws its box. Each Update first corrects the position, then tests the hover
 * state and advances the steps; Render afterwards draws with the position and step that Update
 * left behind. Sizes are worked out from the texts, limits and padding on each request, widths
 * before heights because the wrapping of the text depends on the width. All tooltips share two
 * fonts and the time one was last active, which shortens the dwell of the next. The group passes
 * Update and Render on to its named tooltips.
 */
#include "Qelt/gfx/tooltipbase.h"

#include <algorithm>

#include "Qelt/core/time.h"
#include "Qelt/gfx/bitmapfont.h"
#include "Qelt/gfx/graphicsmanager.h"
#include "Qelt/gfx/helper.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/typebuilder.h"

namespace {

// Type-level: when a tooltip was last active, and the fonts shared by all tooltips.
struct TooltipTypeState {
  // Stays -1 until UpdateStep first finds a tooltip active.
  int64_t lastActive = -1;
  std::shared_ptr<TBitmapFont> normal, bold;
};

TooltipTypeState& TypeState() { return SharedState<TooltipTypeState>::Get(); }

// Returned by reference because UpdateStep writes the time through it.
int64_t& LastActive() { return TypeState().lastActive; }

std::shared_ptr<TBitmapFont>& SharedFont(bool bold) { return bold ? TypeState().bold : TypeState().normal; }

// A missing vector counts as 0, so the size methods can read limits that were not set.
int IntX(const TTooltipBase::VecPtr& v) { return v ? v->GetIntX() : 0; }
int IntY(const TTooltipBase::VecPtr& v) { return v ? v->GetIntY() : 0; }

// Text measures of a block laid out in the width (-1: unlimited), with automatic height and line
// height.
int BlockWidth(const std::shared_ptr<TBitmapFont>& font, StringView text, int width) {
  // Without a font the text measures 0, which leaves the minimum limits to size the box.
  return font ? TruncToInt(font->GetBlockWidth(text, static_cast<float>(width), -1, -1)) : 0;
}
int BlockHeight(const std::shared_ptr<TBitmapFont>& font, StringView text, int width) {
  return font ? TruncToInt(font->GetBlockHeight(text, static_cast<float>(width), -1, -1)) : 0;
}

}  // namespace

// A new tooltip has step 0, on which UpdateStep does nothing, so hovering starts no dwell until a
// step is set here. The parent area is left as it is and has to be assigned separately.
TTooltipBase& TTooltipBase::Initialize(StringView newTitle, StringView newContent, const RectPtr& newArea) {
  title = String(newTitle);
  content = String(newContent);
  area = newArea;
  SetActiveTime(-1);
  // Puts the middle of the box's bottom edge on the middle of the parent's top edge.
  alignment = TVec2D::Create(0.5f, 1.0f);
  parentAlignment = TVec2D::Create(0.5f, 0);
  SetStep(STEP_INACTIVE);
  return *this;
}

// A result of 1 sorts this tooltip after the other. Between two active ones the larger start time,
// the later activation, comes first; equal start times are left to the base comparison.
int TTooltipBase::Compare(const Value& other) const {
  const auto tooltip = other.As<TTooltipBase>();
  if (tooltip && tooltip->IsStep(STEP_ACTIVE)) {
    if (!IsStep(STEP_ACTIVE)) return 1;
    if (tooltip->_stepStartTime > _stepStartTime) return 1;
    if (tooltip->_stepStartTime < _stepStartTime) return -1;
  }
  return TObject::Compare(other);
}

// The two alignments name the points that meet: for "LEFT" the middle of the box's right edge lies
// on the middle of the parent's left edge. The offset then opens the gap, and its sign comes from
// the side, so distances of 8 and -8 give the same result. A distance of 0 leaves the offset null,
// and a direction that is not recognised means the top.
int TTooltipBase::SetOrientationPreset(StringView direction, int distance) {
  offset = nullptr;
  const String side = ToUpperText(direction);
  const auto d = static_cast<float>(std::abs(distance));
  float ox = 0, oy = -d;
  if (side == u"LEFT") {
    parentAlignment = TVec2D::Create(0, 0.5f);
    alignment = TVec2D::Create(1, 0.5f);
    ox = -d, oy = 0;
  } else if (side == u"RIGHT") {
    parentAlignment = TVec2D::Create(1, 0.5f);
    alignment = TVec2D::Create(0, 0.5f);
    ox = d, oy = 0;
  } else if (side == u"BOTTOM") {
    parentAlignment = TVec2D::Create(0.5f, 1);
    alignment = TVec2D::Create(0.5f, 0);
    oy = d;
  } else {
    parentAlignment = TVec2D::Create(0.5f, 0);
    alignment = TVec2D::Create(0.5f, 1);
  }
  if (distance != 0) offset = TVec2D::Create(ox, oy);
  return 0;
}

int TTooltipBase::SetOption(int32_t option, int enable) {
  _options = enable != 0 ? (_options | option) : (_options & ~option);
  return 0;
}

// The value -1 switches the lifetime off through the option bit, which is what UpdateStep tests.
// SetStep copies the time when the active step begins, so a change made during that step does not
// alter its running length.
int TTooltipBase::SetActiveTime(int32_t ms) {
  activeTime = ms;
  SetOption(OPTION_HAS_LIFETIME, ms != -1 ? 1 : 0);
  return 0;
}

int64_t TTooltipBase::Now() const { return Time::MilliSecsLong(); }

// Asking for the current step returns 0 and does not restart its clock, so repeated calls cannot
// prolong a step. The duration is fixed here on entry; later changes to the time fields count from
// the next entry.
int TTooltipBase::SetStep(int32_t step) {
  if (step == _step) return 0;
  switch (step) {
    case STEP_DWELLING:
      _stepTime = GetDwellTime();
      break;
    case STEP_ACTIVE:
      _stepTime = activeTime;
      break;
    case STEP_FADING_OUT:
      _stepTime = fadeTime;
      break;
    case STEP_INACTIVE:
      _stepTime = -1;
      break;
    default:
      // An unknown step leaves the step, its duration and its start time untouched.
      return 0;
  }
  _step = step;
  _stepStartTime = Now();
  return 1;
}

// The comparison is strict: a step of 100 ms is still running at exactly 100 ms. For a stored time
// of -1 this is true at once, so UpdateStep asks about an active step only when there is a
// lifetime.
int TTooltipBase::IsStepTimeGone() const { return Now() > _stepStartTime + _stepTime ? 1 : 0; }

TTooltipBase::RectPtr TTooltipBase::GetContentPadding() { return _contentPadding; }

// Built anew on each call, so it includes the current render correction.
TTooltipBase::RectPtr TTooltipBase::GetScreenRect() {
  return TRectangle::Create(static_cast<float>(GetScreenX()), static_cast<float>(GetScreenY()),
                            static_cast<float>(GetScreenWidth()), static_cast<float>(GetScreenHeight()));
}

// Example for x: a box 80 wide with alignment 0.5 starts at -40; a parent at 200, 100 wide, with
// alignment 0.5 adds 50 and then 200, giving 210, which centres the box on 250. Each stage
// truncates to whole pixels.
int TTooltipBase::ScreenPosition(bool vertical) {
  auto along = [vertical](const VecPtr& v) { return vertical ? v->y : v->x; };
  const int size = vertical ? GetHeight() : GetWidth();
  int d = alignment ? TruncToInt(-(along(alignment) * static_cast<float>(size))) : 0;
  if (const VecPtr off = GetOffset()) d = TruncToInt(static_cast<float>(d) + along(off));
  if (_renderPosition) d = TruncToInt(static_cast<float>(d) + along(_renderPosition));
  // With a parent the position of the own area is ignored; its size still counts through GetWidth
  // and GetHeight.
  if (parentArea) {
    if (parentAlignment) {
      d = TruncToInt(static_cast<float>(d) + along(parentAlignment) * along(parentArea->dimension));
    }
    return TruncToInt(along(parentArea->position) + static_cast<float>(d));
  }
  return TruncToInt((area ? along(area->position) : 0) + static_cast<float>(d));
}

int TTooltipBase::GetScreenX() { return ScreenPosition(false); }
int TTooltipBase::GetScreenY() { return ScreenPosition(true); }

int TTooltipBase::GetWidth() {
  if (area && area->GetW() > 0) return TruncToInt(area->GetW());
  const RectPtr p = GetContentPadding();
  return TruncToInt(p->GetLeft() + static_cast<float>(std::max(GetTitleWidth(), GetContentWidth())) +
                    p->GetRight());
}

int TTooltipBase::GetHeight() {
  if (area && area->GetH() > 0) return TruncToInt(area->GetH());
  const RectPtr p = GetContentPadding();
  return TruncToInt(p->GetTop() + static_cast<float>(GetTitleHeight() + GetContentHeight()) + p->GetBottom());
}

// The maximum is applied last and so beats the minimum: 200 and 150 give 150. An empty title takes
// the minimum without that cap, and a maximum of 0 or less means no maximum. The added 1 makes up
// for the fraction that truncating the measured width drops.
int TTooltipBase::GetTitleWidth() {
  const int minimum = IntX(_minTitleDim);
  if (title.empty()) return minimum;
  const int maximum = IntX(_maxTitleDim);
  if (_maxTitleDim && maximum > 0) {
    return std::min(std::max(minimum, 1 + BlockWidth(GetFontBold(), title, maximum)), maximum);
  }
  return std::max(minimum, 1 + BlockWidth(GetFontBold(), title, -1));
}

// The height limit of the minimum counts only for an empty title; a title with text takes its
// measured height at the width from GetTitleWidth, capped by the maximum.
int TTooltipBase::GetTitleHeight() {
  if (title.empty()) return IntY(_minTitleDim);
  const int height = BlockHeight(GetFontBold(), title, GetTitleWidth());
  const int maximum = IntY(_maxTitleDim);
  return _maxTitleDim && maximum > 0 ? std::min(height, maximum) : height;
}

// With a minimum of 100 and a maximum of 150, a text measuring 60 gives 100, one measuring 119
// gives 120, and nothing goes above 150.
int TTooltipBase::GetContentWidth() {
  const int minimumGiven = IntX(_minContentDim);
  if (content.empty()) return minimumGiven;
  const RectPtr p = GetContentPadding();
  int limit = 0;
  if (area && area->GetW() > 0) {
    // A fixed box width leaves its inside for the text: 200 with 3 on either side gives 194.
    limit = TruncToInt(area->GetW() - p->GetLeft() - p->GetRight());
  } else if (_maxContentDim) {
    limit = IntX(_maxContentDim);
  }
  // A minimum wider than the limit is cut down to it, so 250 becomes 194 in a box with 194 inside.
  const int minimum = limit > 0 && minimumGiven > limit ? limit : minimumGiven;
  const int maximum = IntX(_maxContentDim);
  if (_maxContentDim && maximum > 0) {
    const int width = 1 + BlockWidth(GetFont(), content, std::min(limit, maximum));
    return std::min(std::max(minimum, width), maximum);
  }
  // Without limits a content wraps at 240 pixels.
  return std::max(minimum, 1 + BlockWidth(GetFont(), content, 240));
}

int TTooltipBase::GetContentHeight() {
  if (content.empty()) return IntY(_minContentDim);
  int height = BlockHeight(GetFont(), content, GetInnerWidth());
  // Without a minimum the -1 loses against the measured height, so nothing changes.
  height = std::max(height, _minContentDim ? IntY(_minContentDim) : -1);
  const int maximum = IntY(_maxContentDim);
  return _maxContentDim && maximum > 0 ? std::min(height, maximum) : height;
}

// Depends on widths alone; GetContentHeight can call it without running back into the height
// calculation.
int TTooltipBase::GetInnerWidth() {
  const RectPtr p = GetContentPadding();
  return TruncToInt(static_cast<float>(GetWidth()) - p->GetLeft() - p->GetRight());
}

// Run at the start of each Update, so the correction follows a moved parent, a changed text or a
// resized screen.
int TTooltipBase::MoveToVisibleScreenArea(int avoidParent) {
  if (_renderPosition) {
    // The old correction has to be cleared before measuring, because GetScreenX and GetScreenY add
    // it in; otherwise the box would be judged by its already corrected place.
    _renderPosition->SetXY(0, 0);
  } else {
    _renderPosition = TVec2D::Create(0, 0);
  }
  SetOption(OPTION_MIRRORED_RENDER_POSITION, 0);
  const TGraphicsManager& graphics = GetGraphicsManager();
  const int x = GetScreenX(), y = GetScreenY();
  // The amounts outside on the left and top are 0 or negative, those on the right and bottom 0 or
  // positive. A box at 750, 100 wide, on a screen 800 wide is 50 over the right edge and gets a
  // correction of -50, which puts it at 700.
  const int outLeft = std::min(0, x);
  const int outRight = std::max(0, x + GetScreenWidth() - graphics.GetWidth());
  const int outTop = std::min(0, y);
  const int outBottom = std::max(0, y + GetScreenHeight() - graphics.GetHeight());
  _renderPosition->AddXY(static_cast<float>(-outLeft - outRight), static_cast<float>(-outTop - outBottom));
  // The flip comes after the push, since it tests whether the pushed box now lies on the parent.
  if (avoidParent != 0 && parentArea && !HasOption(OPTION_PARENT_OVERLAY_ALLOWED)) {
    FlipAwayFromParent(outLeft, outTop, outBottom);
  }
  return 0;
}

// The box was pushed onto its parent: it goes to the parent's other side. Pushed down from the
// screen's top it goes below the parent, pushed up from the bottom above it, as far from the
// parent as its offset put it on its own side.
void TTooltipBase::FlipAwayFromParent(int outLeft, int outTop, int outBottom) {
  // Measured with the push included. MoveToVisibleScreenArea has to create the render position
  // before calling this.
  const RectPtr r = GetScreenRect();
  const RectPtr overlap = parentArea->IntersectRect(*r);
  if (!overlap) return;
  const VecPtr off = GetOffset();
  const TRectangle& parent = *parentArea;
  // The vertical flip is tried first; the sideways one is considered only when this test fails.
  if ((outTop != 0 || outBottom != 0) && overlap->GetH() > 5) {
    const int oy = off ? TruncToInt(off->y) : 0;
    // The correction is relative to the unpushed place, so the push is taken out again. Example: a
    // parent from y 10 to 30, a box 40 high and an offset of -5 give an unpushed y of -35, pushed
    // to 0. The flipped y is 30 + 5 = 35, the correction 70, and the box ends 5 below the parent.
    const int unpushedY = TruncToInt(r->GetY() - _renderPosition->y);
    const int flippedY =
        outTop != 0 ? TruncToInt(parent.GetY2()) - oy : TruncToInt(parent.GetY()) - GetScreenHeight() - oy;
    _renderPosition->y = static_cast<float>(flippedY - unpushedY);
    SetOption(OPTION_MIRRORED_RENDER_POSITION, 1);
  } else if (overlap->GetW() > 5) {
    const int ox = off ? TruncToInt(off->x) : 0;
    // The same sum sideways: a parent from 10 to 30, a box 40 wide and an offset of -5 start at
    // -35. The correction is 35 + 30 + 5 = 70, so the box lands at 35.
    if (outLeft != 0) {
      _renderPosition->x = static_cast<float>(TruncToInt(-outLeft + parent.GetX2()) - ox);
    } else {
      // From the parent's right side to its left the box travels its own width, the parent's width
      // and the gap twice. With 40, 20 and a gap of 5 that is -70: from 785 to 715 beside a parent
      // at 760.
      _renderPosition->x = static_cast<float>(TruncToInt(-r->GetW() - parent.GetW()) - 2 * ox);
    }
    SetOption(OPTION_MIRRORED_RENDER_POSITION, 1);
  }
}

// Returns 1 only when the text changed. Nothing else needs refreshing, as the sizes are calculated
// from the text when asked for.
int TTooltipBase::SetTitle(StringView text) {
  if (title == text) return 0;
  title = String(text);
  return 1;
}

int TTooltipBase::SetContent(StringView text) {
  if (content == text) return 0;
  content = String(text);
  return 1;
}

// In both vectors x limits the width and y the height. The vectors are shared, not copied, so
// later changes to them take effect here too.
int TTooltipBase::SetTitleAndContentMinLimits(const VecPtr& minTitle, const VecPtr& minContent) {
  _minTitleDim = minTitle;
  _minContentDim = minContent;
  return 0;
}

float TTooltipBase::GetStepProgress() const {
  // A step without an end reports no progress; this has to be tested before the check for 0 or
  // less, which would report it as finished.
  if (_stepTime == -1) return 0;
  if (_stepTime <= 0) return 1;  // a step of no time is over at once
  const double progress = static_cast<double>(Now() - _stepStartTime) / _stepTime;
  // A late frame can find more time gone than the step has, so the result is held at 1; Render
  // relies on that for its fade.
  return static_cast<float>(std::clamp(progress, 0.0, 1.0));
}

// UpdateStep refreshes the shared time while a tooltip is active, so the short dwell applies to
// one that starts within a second of that, whichever tooltip it was.
int TTooltipBase::GetDwellTime() const {
  return LastActive() + RECENTLY_ACTIVE_TIME > Now() ? dwellTime
                                                     : dwellTime + static_cast<int32_t>(FIRST_DWELL_EXTRA);
}

// Fetched on first use into the shared slot that the reference points to. If the fetch gives null,
// the next call tries again.
std::shared_ptr<TBitmapFont> TTooltipBase::GetFont() {
  std::shared_ptr<TBitmapFont>& font = SharedFont(false);
  if (!font) font = GetBitmapFont(u"Default", 12, -1);
  return font;
}

std::shared_ptr<TBitmapFont> TTooltipBase::GetFontBold() {
  std::shared_ptr<TBitmapFont>& font = SharedFont(true);
  if (!font) font = GetBitmapFont(u"Default", 12, FONT_BOLD);
  return font;
}

int64_t TTooltipBase::LastActiveTime() { return LastActive(); }

// A foreground hook replaces title and content together, so the separate header and content hooks
// then run only if it calls them itself.
int TTooltipBase::_DrawForeground(int x, int y, int w, int h) {
  if (_customDrawForeground) return _customDrawForeground(*this, x, y, w, h);
  const int titleHeight = GetTitleHeight();
  _DrawHeader(x, y, w, titleHeight);
  // The content gets what the title leaves of the padded height.
  _DrawContent(x, y + titleHeight, w, h - titleHeight);
  return 1;
}

int TTooltipBase::_DrawHeader(int x, int y, int w, int h) {
  if (_customDrawHeader) return _customDrawHeader(*this, x, y, w, h);
  if (const auto font = GetFontBold()) {
    font->drawBlock(title, static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                    static_cast<float>(h), ALIGN_CENTER_LEFT, titleColor, TBitmapFont::STYLE_SHADOW, 1, 0.1f,
                    1, 0, -1);
  }
  return 1;
}

// The hook is asked before the empty test, so a replacement also runs for a tooltip without
// content.
int TTooltipBase::_DrawContent(int x, int y, int w, int h) {
  if (_customDrawContent) return _customDrawContent(*this, x, y, w, h);
  if (content.empty()) return 0;
  if (const auto font = GetFont()) {
    font->drawBlock(content, static_cast<float>(x), static_cast<float>(y),
                    static_cast<float>(GetContentWidth()), -1, ALIGN_TOP_LEFT, contentColor,
                    TBitmapFont::STYLE_NONE, 1, 1.0f, 1, 0, -1);
  }
  return 1;
}

int TTooltipBase::_DrawBackground(int x, int y, int w, int h) {
  if (_customDrawBackground) return _customDrawBackground(*this, x, y, w, h);
  // Keeps the current colour and alpha for restoring at the end. The alpha already holds the fade
  // set by Render, so each part is scaled by it and the shadow fades along with the box.
  TColor saved;
  saved.get();
  DrawingLayer& layer = GetDrawingLayer();
  const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
  const auto fw = static_cast<float>(w), fh = static_cast<float>(h);
  layer.SetColor(0, 0, 0);
  layer.SetAlpha(0.3f * saved.a);
  layer.DrawRect(fx + 2, fy + 2, fw, fh);
  layer.SetAlpha(0.1f * saved.a);
  layer.DrawRect(fx + 1, fy + 1, fw, fh);
  layer.SetAlpha(saved.a);
  // The full rectangle in black shows as a border one pixel wide once the white one, inset by 1 on
  // each side, covers its middle.
  layer.DrawRect(fx, fy, fw, fh);
  layer.SetColor(255, 255, 255);
  layer.DrawRect(fx + 1, fy + 1, fw - 2, fh - 2);
  saved.setRGBA();
  return 1;
}

// Shows the tooltip only in the active and fading steps. The screen position includes the
// correction from the last Update, so Update should run first in a frame.
int TTooltipBase::Render(int x, int y) {
  if (HasOption(OPTION_DISABLED) || !(IsStep(STEP_ACTIVE) || IsStep(STEP_FADING_OUT))) return 0;
  const int sx = GetScreenX(), sy = GetScreenY();
  const int w = GetWidth(), h = GetHeight();
  const RectPtr p = GetContentPadding();
  const int top = TruncToInt(p->GetTop()), left = TruncToInt(p->GetLeft());
  const int bottom = TruncToInt(p->GetBottom()), right = TruncToInt(p->GetRight());
  DrawingLayer& layer = GetDrawingLayer();
  const float savedAlpha = layer.GetAlpha();
  if (IsFadingOut()) {
    const float remaining = 1 - GetStepProgress();
    // Squaring makes the fade fast at first: halfway through, the box is at a quarter of its
    // alpha.
    layer.SetAlpha(savedAlpha * remaining * remaining);
  }
  _DrawBackground(x + sx, y + sy, w, h);
  _DrawForeground(x + sx + left, y + sy + top, w - (left + right), h - (top + bottom));
  // The caller's alpha is put back so that later drawing is not faded as well.
  layer.SetAlpha(savedAlpha);
  return 1;
}

// In manual mode the owner sets the hovered option and the mouse is not consulted. Otherwise a
// tooltip without a parent area counts as not hovered.
int TTooltipBase::Hovered() const {
  if (HasOption(OPTION_MANUAL_HOVER_CHECK)) return HasOption(OPTION_MANUALLY_HOVERED);
  return parentArea && THelper::MouseInRect(*parentArea) ? 1 : 0;
}

// While disabled, neither position nor step changes, but the step's start time stays, so the time
// spent disabled counts towards the step once it is enabled again.
int TTooltipBase::Update() {
  if (HasOption(OPTION_DISABLED)) return 0;
  MoveToVisibleScreenArea(1);
  const int hovered = Hovered();
  if (hovered) onMouseOver();
  if (!hovered && HasOption(OPTION_HOVERED)) onMouseOut();
  UpdateStep(hovered);
  return 1;
}

// The tests run in sequence, not as alternatives, so a step entered by one line is examined by the
// next in the same call. Hovering starts a dwell only from the inactive step; a mouse that returns
// during the fade has to wait for the fade to end.
void TTooltipBase::UpdateStep(int hovered) {
  const bool lifetime = HasOption(OPTION_HAS_LIFETIME) != 0;
  if (hovered && IsStep(STEP_INACTIVE)) SetStep(STEP_DWELLING);
  // Leaving the parent does not cut the dwell short. When its time is up, a tooltip without a
  // lifetime that is no longer hovered goes back to inactive without being shown, while one with a
  // lifetime still appears.
  if (IsStep(STEP_DWELLING) && IsStepTimeGone()) SetStep(hovered || lifetime ? STEP_ACTIVE : STEP_INACTIVE);
  if (IsStep(STEP_ACTIVE)) {
    LastActive() = Now();
    if (hovered || lifetime) {
      // With a lifetime only the clock ends the active step, whether the mouse stays or leaves;
      // without one, the loss of the hover ends it.
      if (lifetime && IsStepTimeGone()) SetStep(STEP_FADING_OUT);
    } else {
      SetStep(STEP_FADING_OUT);
    }
  }
  if (IsStep(STEP_FADING_OUT) && IsStepTimeGone()) SetStep(STEP_INACTIVE);
}

// Group.

int TTooltipBaseGroup::Add(const Value& key, const std::shared_ptr<TTooltipBase>& tooltip) {
  Key stored = key.As<TLowerString>();
  if (!stored) stored = TLowerString::Create(key.IsText() ? key.Text() : String());
  entries[stored] = tooltip;
  return 0;
}

// Null means either no such key or a key stored with a null tooltip.
std::shared_ptr<TTooltipBase> TTooltipBaseGroup::Get(const TLowerString& key) const {
  const auto found = entries.find(key);
  return found == entries.end() ? nullptr : found->second;
}

int TTooltipBaseGroup::Update() {
  for (const auto& entry : entries) {
    if (entry.second) entry.second->Update();
  }
  return 0;
}

// Draws in key order, so where boxes overlap, the later key lies on top.
int TTooltipBaseGroup::Render(int x, int y) {
  for (const auto& entry : entries) {
    if (entry.second) entry.second->Render(x, y);
  }
  return 0;
}

// Sets up the modules it uses before registering its own types. The registered names are separate
// strings, so renaming a member leaves its registered name as it was. The drawing hooks are not
// registered and can be set from C++ only.
void InitModuleTooltipBase() {
  ZEVRA_INIT_ONCE();
  InitModuleLowerString();
  InitModuleRectangle();
  InitModuleTime();
  InitModuleColor();
  InitModuleHelper();
  InitModuleGraphicsManager();
  InitModuleBitmapFont();
  RegisterType<TTooltipBase>()
      .Constant(u"STEP_INACTIVE", TTooltipBase::STEP_INACTIVE)
      .Constant(u"STEP_DWELLING", TTooltipBase::STEP_DWELLING)
      .Constant(u"STEP_ACTIVE", TTooltipBase::STEP_ACTIVE)
      .Constant(u"STEP_FADING_OUT", TTooltipBase::STEP_FADING_OUT)
      .Constant(u"OPTION_DISABLED", TTooltipBase::OPTION_DISABLED)
      .Constant(u"OPTION_HOVERED", TTooltipBase::OPTION_HOVERED)
      .Constant(u"OPTION_MANUAL_HOVER_CHECK", TTooltipBase::OPTION_MANUAL_HOVER_CHECK)
      .Constant(u"OPTION_MANUALLY_HOVERED", TTooltipBase::OPTION_MANUALLY_HOVERED)
      .Constant(u"OPTION_NULL_LIFETIME_WHEN_NOT_HOVERED", TTooltipBase::OPTION_NULL_LIFETIME_WHEN_NOT_HOVERED)
      .Constant(u"OPTION_HAS_LIFETIME", TTooltipBase::OPTION_HAS_LIFETIME)
      .Constant(u"OPTION_WAS_ACTIVE", TTooltipBase::OPTION_WAS_ACTIVE)
      .Constant(u"OPTION_PARENT_OVERLAY_ALLOWED", TTooltipBase::OPTION_PARENT_OVERLAY_ALLOWED)
      .Constant(u"OPTION_MIRRORED_RENDER_POSITION", TTooltipBase::OPTION_MIRRORED_RENDER_POSITION)
      .Field(u"area", &TTooltipBase::area)
      .Field(u"alignment", &TTooltipBase::alignment)
      .Field(u"offset", &TTooltipBase::offset)
      .Field(u"parentArea", &TTooltipBase::parentArea)
      .Field(u"parentAlignment", &TTooltipBase::parentAlignment)
      .Field(u"_renderPosition", &TTooltipBase::_renderPosition)
      .Field(u"_stepStartTime", &TTooltipBase::_stepStartTime)
      .Field(u"_stepTime", &TTooltipBase::_stepTime)
      .Field(u"dwellTime", &TTooltipBase::dwellTime)
      .Field(u"activeTime", &TTooltipBase::activeTime)
      .Field(u"fadeTime", &TTooltipBase::fadeTime)
      .Field(u"title", &TTooltipBase::title)
      .Field(u"content", &TTooltipBase::content)
      .Field(u"_minTitleDim", &TTooltipBase::_minTitleDim)
      .Field(u"_maxTitleDim", &TTooltipBase::_maxTitleDim)
      .Field(u"_minContentDim", &TTooltipBase::_minContentDim)
      .Field(u"_maxContentDim", &TTooltipBase::_maxContentDim)
      .Field(u"titleColor", &TTooltipBase::titleColor)
      .Field(u"contentColor", &TTooltipBase::contentColor)
      .Field(u"_contentPadding", &TTooltipBase::_contentPadding)
      .Field(u"_options", &TTooltipBase::_options)
      .Field(u"_step", &TTooltipBase::_step)
      .Method(u"Initialize", &TTooltipBase::Initialize)
      .Method(u"Compare", &TTooltipBase::Compare)
      .Method(u"SetOrientationPreset", &TTooltipBase::SetOrientationPreset)
      .Method(u"HasOption", &TTooltipBase::HasOption)
      .Method(u"SetOption", &TTooltipBase::SetOption)
      .Method(u"SetActiveTime", &TTooltipBase::SetActiveTime)
      .Method(u"SetStep", &TTooltipBase::SetStep)
      .Method(u"IsStep", &TTooltipBase::IsStep)
      .Method(u"SetTitle", &TTooltipBase::SetTitle)
      .Method(u"SetContent", &TTooltipBase::SetContent)
      .Method(u"GetScreenX", &TTooltipBase::GetScreenX)
      .Method(u"GetScreenY", &TTooltipBase::GetScreenY)
      .Method(u"GetWidth", &TTooltipBase::GetWidth)
      .Method(u"GetHeight", &TTooltipBase::GetHeight)
      .Method(u"GetTitleWidth", &TTooltipBase::GetTitleWidth)
      .Method(u"GetTitleHeight", &TTooltipBase::GetTitleHeight)
      .Method(u"GetContentWidth", &TTooltipBase::GetContentWidth)
      .Method(u"GetContentHeight", &TTooltipBase::GetContentHeight)
      .Method(u"Render", &TTooltipBase::Render)
      .Method(u"Update", &TTooltipBase::Update);
  RegisterType<TTooltipBaseGroup>()
      .Method(u"Add", &TTooltipBaseGroup::Add)
      .Method(u"Update", &TTooltipBaseGroup::Update)
      .Method(u"Render", &TTooltipBaseGroup::Render);
}
