// TGUITooltipBase: the GUI's tooltip, its box a nine-patch sprite looked up by name when drawn
// (so a sprite loaded later is picked up) with an arrow on the side facing the parent; flipped
// tooltips carry the arrow on the other side.
#pragma once

#include "Qelt/gfx/sprite.h"
#include "Qelt/gfx/tooltipbase.h"

class TGUITooltipBase : public TTooltipBase {
  ZEVRA_TYPE(TGUITooltipBase, TTooltipBase)

  static constexpr int32_t ARROW_NONE = 0;
  static constexpr int32_t ARROW_LEFT = 1;
  static constexpr int32_t ARROW_RIGHT = 2;
  static constexpr int32_t ARROW_UP = 3;
  static constexpr int32_t ARROW_DOWN = 4;

  String bgSpriteName = u"gfx_gui_tooltip.bg";
  std::shared_ptr<TSprite> _bgSprite;
  RectPtr _effectiveContentPadding;
  int32_t _arrowType = ARROW_DOWN;

  TGUITooltipBase& Initialize(StringView newTitle, StringView newContent, const RectPtr& newArea) override;
  int SetOrientationPreset(StringView direction, int distance = 0) override;
  // The larger of the own padding and the sprite's nine-patch content border, per side.
  RectPtr GetContentPadding() override;
  // The own offset, or the GUI tooltips' shared (0, -5).
  VecPtr GetOffset() const override;
  int _DrawBackground(int x, int y, int w, int h) override;
  int Update() override;
  std::shared_ptr<TSprite> GetBGSprite();
  int _DrawArrow(int x, int y, int w, int h);

  // The shared default offset (0, -5), made by the GUI module.
  static const VecPtr& DefaultOffset();
};

void InitModuleGUITooltipBase();
