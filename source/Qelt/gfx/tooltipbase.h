// Framework tooltips: a box with a bold title line and a text block, shown after the mouse has
// rested on its parent area for a while (1250 ms for a first tooltip, 250 ms soon after another),
// kept while the parent is hovered (or for a set lifetime), then faded out. TTooltipBase draws a
// plain shadowed white box; TTooltipBaseGroup keeps named tooltips together. Positions keep the
// box on screen and flip it to the other side of its parent where pushing it back would cover the
// parent. Times come from Time::MilliSecsLong.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "Qelt/core/lowerstring.h"
#include "Qelt/core/rectangle.h"
#include "Qelt/core/vector.h"
#include "Qelt/gfx/color.h"

class TBitmapFont;

class TTooltipBase : public TObject {
  ZEVRA_TYPE(TTooltipBase, TObject)

  static constexpr int32_t STEP_INACTIVE = 1;
  static constexpr int32_t STEP_DWELLING = 2;
  static constexpr int32_t STEP_ACTIVE = 3;
  static constexpr int32_t STEP_FADING_OUT = 4;
  static constexpr int32_t OPTION_DISABLED = 1;
  static constexpr int32_t OPTION_HOVERED = 2;
  static constexpr int32_t OPTION_MANUAL_HOVER_CHECK = 4;
  static constexpr int32_t OPTION_MANUALLY_HOVERED = 8;
  static constexpr int32_t OPTION_NULL_LIFETIME_WHEN_NOT_HOVERED = 16;
  static constexpr int32_t OPTION_HAS_LIFETIME = 32;
  static constexpr int32_t OPTION_WAS_ACTIVE = 64;
  static constexpr int32_t OPTION_PARENT_OVERLAY_ALLOWED = 128;
  static constexpr int32_t OPTION_MIRRORED_RENDER_POSITION = 256;

  // How long a tooltip counts as recently active, and the extra dwell of a first tooltip (ms).
  static constexpr int64_t RECENTLY_ACTIVE_TIME = 1000;
  static constexpr int64_t FIRST_DWELL_EXTRA = 1000;

  // A replacement drawing step (tooltip, x, y, w, h); an empty function means "not replaced".
  using DrawHook = std::function<int(TTooltipBase& tooltip, int x, int y, int w, int h)>;
  using VecPtr = std::shared_ptr<TVec2D>;
  using RectPtr = std::shared_ptr<TRectangle>;

  RectPtr area;
  VecPtr alignment;
  VecPtr offset;
  RectPtr parentArea;
  VecPtr parentAlignment;
  VecPtr _renderPosition;
  int64_t _stepStartTime = -1;
  int32_t _stepTime = 0;
  int32_t dwellTime = 250;
  int32_t activeTime = 5000;
  int32_t fadeTime = 100;
  String title;
  String content;
  VecPtr _minTitleDim;
  VecPtr _maxTitleDim;
  VecPtr _minContentDim;
  VecPtr _maxContentDim;
  ColorPtr titleColor = std::make_shared<TColor>(50, 50, 50, 1.0f);
  ColorPtr contentColor = std::make_shared<TColor>(50, 50, 50, 1.0f);
  RectPtr _contentPadding = TRectangle::Create(2, 3, 2, 3);  // top, left, bottom, right
  int32_t _options = 0;
  int32_t _step = 0;
  DrawHook _customDrawBackground;
  DrawHook _customDrawForeground;
  DrawHook _customDrawHeader;
  DrawHook _customDrawContent;

  // Title, content and own area; no lifetime; centred above the parent's top edge; inactive.
  virtual TTooltipBase& Initialize(StringView newTitle, StringView newContent, const RectPtr& newArea);
  // Active tooltips first, the later-activated one before the earlier.
  int Compare(const Value& other) const override;
  // "LEFT", "RIGHT", "BOTTOM" (any case) or the top: alignments and an offset of the distance.
  virtual int SetOrientationPreset(StringView direction, int distance = 0);
  int HasOption(int32_t option) const { return (_options & option) != 0 ? 1 : 0; }
  int SetOption(int32_t option, int enable = 1);
  // ms -1: no lifetime.
  int SetActiveTime(int32_t ms);
  // 1 when the step changed; unknown steps are refused.
  int SetStep(int32_t step);
  int IsStep(int32_t step) const { return _step == step ? 1 : 0; }
  int IsStepTimeGone() const;
  virtual RectPtr GetContentPadding();
  RectPtr GetScreenRect();
  int GetScreenX();
  int GetScreenY();
  int GetScreenWidth() { return GetWidth(); }
  int GetScreenHeight() { return GetHeight(); }
  virtual VecPtr GetOffset() const { return offset; }
  // The own area's size when above 0, else the size of title and content with the padding.
  int GetWidth();
  int GetHeight();
  int GetContentWidth();
  int GetContentHeight();
  int GetInnerWidth();
  // Keeps the box on screen; with avoidParent, flips it to the other side of its parent instead of
  // letting it cover the parent.
  int MoveToVisibleScreenArea(int avoidParent);
  int SetTitle(StringView text);
  int SetContent(StringView text);
  int SetTitleAndContentMinLimits(const VecPtr& minTitle, const VecPtr& minContent);
  int GetTitleHeight();
  int GetTitleWidth();
  float GetStepProgress() const;
  static std::shared_ptr<TBitmapFont> GetFont();
  static std::shared_ptr<TBitmapFont> GetFontBold();
  int GetDwellTime() const;
  int onMouseOver() { return SetOption(OPTION_HOVERED, 1); }
  int onMouseOut() { return SetOption(OPTION_HOVERED, 0); }
  int StartFadeOut() { return SetStep(STEP_FADING_OUT); }
  int FinishFadeOut() { return SetStep(STEP_INACTIVE); }
  int IsFadingOut() const { return IsStep(STEP_FADING_OUT); }
  virtual int _DrawForeground(int x, int y, int w, int h);
  virtual int _DrawHeader(int x, int y, int w, int h);
  virtual int _DrawContent(int x, int y, int w, int h);
  virtual int _DrawBackground(int x, int y, int w, int h);
  // Draws the box while active or fading, (x, y) an extra offset.
  virtual int Render(int x = 0, int y = 0);
  // Once per frame: the hover test and the steps. 0 when disabled.
  virtual int Update();

  // The time any tooltip was last seen active (-1: never).
  static int64_t LastActiveTime();

 private:
  int Hovered() const;
  // Screen x or y: own alignment, offset and render correction from the parent's anchor point.
  int ScreenPosition(bool vertical);
  int64_t Now() const;
  void UpdateStep(int hovered);
  void FlipAwayFromParent(int outLeft, int outTop, int outBottom);
};

class TTooltipBaseGroup : public TObject {
  ZEVRA_TYPE(TTooltipBaseGroup, TObject)

  using Key = std::shared_ptr<TLowerString>;
  // Keys in case-insensitive order; a TLowerString is probed without making a key.
  struct KeyOrder {
    using is_transparent = void;
    bool operator()(const Key& a, const Key& b) const { return a->CompareLower(*b) < 0; }
    bool operator()(const Key& a, const TLowerString& b) const { return a->CompareLower(b) < 0; }
    bool operator()(const TLowerString& a, const Key& b) const { return a.CompareLower(*b) < 0; }
  };
  std::map<Key, std::shared_ptr<TTooltipBase>, KeyOrder> entries;

  // The key as given when it is a TLowerString, else one made from its text (empty for objects).
  int Add(const Value& key, const std::shared_ptr<TTooltipBase>& tooltip);
  std::shared_ptr<TTooltipBase> Get(const TLowerString& key) const;
  int Update();
  int Render(int x = 0, int y = 0);
};

void InitModuleTooltipBase();
