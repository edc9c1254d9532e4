// An entity tooltip: a box with a coloured title strip, an optional icon, a title and a content
// text, drawn with a soft shadow. It lives for a lifetime after its owner last called Hover, fades
// during the last part of it, then disables itself; while it lives it is pushed back inside the
// screen. Door tooltips and the interface's audience tooltip derive from it.
#pragma once

#include <memory>

#include "Qelt/gfx/bitmapfont.h"
#include "Qelt/gfx/entity.h"
#include "Qelt/gfx/sprite.h"

class TTooltip : public TEntity {
  ZEVRA_TYPE(TTooltip, TEntity)

  // The first tooltip fetches the fonts.
  TTooltip();

  float lifetime = 0.1f;          // seconds left
  float fadeValue = 1.0f;         // opacity factor, 0 to 1
  float _startLifetime = 1.0f;    // the full lifetime in seconds
  float _startFadingTime = 0.2f;  // remaining lifetime below which it fades
  float _aliveTime = 0;           // seconds shown so far
  String title;
  String content;
  int _minTitleWidth = 120;
  int _minContentWidth = 160;  // caps the content text's width
  // Inner padding as borders: top 3, left 5, bottom 4, right 7.
  std::shared_ptr<TRectangle> padding = TRectangle::Create(3, 5, 4, 7);
  // A cached picture of the whole tooltip, for derived types that make one.
  ImagePtr image;
  int dirtyImage = 1;     // the texts changed since the picture was made
  int tooltipImage = -1;  // frame of iconSprite in the title strip; -1: none
  int titleBGtype = 0;    // title strip: 0 light grey, 1 green, 2 red, 3 blue
  int enabled = 0;        // shown and updated

  static inline std::shared_ptr<TSprite> headerSprite;  // tiled behind the title
  static inline std::shared_ptr<TSprite> iconSprite;    // its frames are the title icons
  static inline std::shared_ptr<TBitmapFont> titleFont;
  static inline std::shared_ptr<TBitmapFont> contentFont;
  static inline int useCachedImage = 0;  // 1: a valid cached picture is drawn instead of the parts

  static std::shared_ptr<TTooltip> Create(StringView title, StringView content, int x, int y, int w, int h,
                                          int lifetimeMs);
  // A width or height of 0 or less sizes the tooltip to its texts.
  virtual TTooltip& Initialize(StringView newTitle, StringView newContent, int x, int y, int w, int h,
                               int lifetimeMs);
  virtual float GetLifePercentage() const;
  // Full lifetime and opacity again; the owner calls it while the tooltip's subject is hovered.
  virtual void Hover();
  virtual void SetTitle(StringView text);
  virtual void SetContent(StringView text);
  // contentWidth -1: the title width.
  virtual void SetMinTitleAndContentWidth(int titleWidth, int contentWidth = -1);
  virtual int GetWidth();
  virtual int GetHeight();
  virtual int GetTitleHeight();
  virtual int GetTitleWidth();
  virtual int GetTitleInnerWidth();
  virtual int GetContentWidth();
  virtual int GetContentInnerWidth();
  virtual int GetContentHeight(int width);
  virtual void DrawShadow(float width, float height);
  virtual float getFadeAmount() const { return fadeValue; }
  // The drawing colour of the title strip's type.
  virtual void SetHeaderColor();
  virtual void DrawHeader(float x, float y, float width, float height);
  virtual void DrawContent(float x, float y, float width, float height);
  virtual void DrawBackground(float x, float y, float width, float height);
  // Against another tooltip: the one with more life left sorts after.
  int Compare(const Value& other) const override;
  // While enabled: lifetime, fading (never below 0), disabling at the end, keeping on screen.
  void Update() override;
  // While enabled: the tooltip at its screen position, then the children.
  void Render(float x = 0, float y = 0, const std::shared_ptr<const TVec2D>& alignment = nullptr) override;

 private:
  bool CachedImageValid() const { return dirtyImage == 0 && image && useCachedImage == 1; }
  int IconWidth() const;
  void KeepOnScreen();
};

void InitModuleTooltip();
