/*
 * Draws a tooltip's box from a named sprite, with an arrow pointing at the parent area. Update
 * fetches the sprite before the base's update, since a newly found one discards the cached
 * padding, which GetContentPadding then builds again. SetOrientationPreset picks the arrow's side;
 * _DrawBackground paints the box first and _DrawArrow then works out where along the edge the
 * arrow goes. Tooltips without an offset of their own share one that the module's initialisation
 * creates.
 */
#include "Qelt/gfx/guitooltipbase.h"

#include <algorithm>

#include "Qelt/gfx/registryspriteloader.h"
#include "Qelt/gfx/sprite.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/typebuilder.h"

namespace {

// Null until InitModuleGUITooltipBase fills it. It is returned by reference so that setup and
// state reset can replace the vector itself.
TTooltipBase::VecPtr& SharedOffset() {
  static TTooltipBase::VecPtr offset;
  return offset;
}

}  // namespace

const TTooltipBase::VecPtr& TGUITooltipBase::DefaultOffset() { return SharedOffset(); }

TGUITooltipBase& TGUITooltipBase::Initialize(StringView newTitle, StringView newContent,
                                             const RectPtr& newArea) {
  TTooltipBase::Initialize(newTitle, newContent, newArea);
  return *this;
}

int TGUITooltipBase::SetOrientationPreset(StringView direction, int distance) {
  TTooltipBase::SetOrientationPreset(direction, distance);
  // The arrow points back at the parent, so it is opposite to the direction: a tooltip on the LEFT
  // carries its arrow on the right. Case does not matter, and any other text, TOP included, gives
  // the down arrow.
  const String side = ToUpperText(direction);
  if (side == u"LEFT") {
    _arrowType = ARROW_RIGHT;
  } else if (side == u"RIGHT") {
    _arrowType = ARROW_LEFT;
  } else if (side == u"BOTTOM") {
    _arrowType = ARROW_UP;
  } else {
    _arrowType = ARROW_DOWN;
  }
  return 0;
}

TTooltipBase::VecPtr TGUITooltipBase::GetOffset() const { return offset ? offset : SharedOffset(); }

std::shared_ptr<TSprite> TGUITooltipBase::GetBGSprite() {
  // A placeholder has another name than the one wanted, so the lookup is repeated on each call
  // until the real sprite is there. Changing bgSpriteName forces a new lookup in the same way.
  if (!_bgSprite || _bgSprite->name != bgSpriteName) {
    _bgSprite = GetSpriteFromRegistry(bgSpriteName);
    // The padding follows the real sprite once it is loaded; the placeholder's stays until then.
    if (_bgSprite && _bgSprite->name != u"defaultsprite") _effectiveContentPadding = nullptr;
  }
  return _bgSprite;
}

int TGUITooltipBase::Update() {
  GetBGSprite();
  return TTooltipBase::Update();
}

TTooltipBase::RectPtr TGUITooltipBase::GetContentPadding() {
  // The cached rectangle is returned without a look at the sprite; GetBGSprite, called from Update
  // and from the drawing, is what clears it.
  if (_effectiveContentPadding) return _effectiveContentPadding;
  const RectPtr& own = _contentPadding;
  const std::shared_ptr<TSprite> sprite = GetBGSprite();
  // Returned without caching, so the border counts as soon as a sprite turns up.
  if (!sprite) return own;
  const RectanglePtr& border = sprite->GetNinePatchContentBorder();
  // Each side is decided by itself: an own top of 4 and a border top of 8 give 8, while an own
  // left of 12 against 8 stays 12.
  _effectiveContentPadding = TRectangle::Create(
      std::max(own->GetTop(), border->GetTop()), std::max(own->GetLeft(), border->GetLeft()),
      std::max(own->GetBottom(), border->GetBottom()), std::max(own->GetRight(), border->GetRight()));
  return _effectiveContentPadding;
}

int TGUITooltipBase::_DrawBackground(int x, int y, int w, int h) {
  // A custom drawer replaces the arrow as well as the box, and its result is passed on.
  if (_customDrawBackground) return _customDrawBackground(*this, x, y, w, h);
  if (const std::shared_ptr<TSprite> sprite = GetBGSprite()) {
    sprite->DrawArea(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                     static_cast<float>(h), -1);
  }
  _DrawArrow(x, y, w, h);
  return 0;
}

namespace {

int32_t MirroredArrow(int32_t arrow) {
  switch (arrow) {
    case TGUITooltipBase::ARROW_UP:
      return TGUITooltipBase::ARROW_DOWN;
    case TGUITooltipBase::ARROW_DOWN:
      return TGUITooltipBase::ARROW_UP;
    case TGUITooltipBase::ARROW_LEFT:
      return TGUITooltipBase::ARROW_RIGHT;
    case TGUITooltipBase::ARROW_RIGHT:
      return TGUITooltipBase::ARROW_LEFT;
    default:
      return arrow;
  }
}

// The middle of the part of [start, start + size) inside the padding that lies beside the parent's
// span [parentStart, parentEnd); without a parent the middle of the box.
int ArrowPlace(bool withParent, float parentStart, float parentEnd, int start, int size, float padStart,
               float padEnd) {
  if (!withParent) return start + size / 2;
  // For a box from 100 with size 200 and padding 10 on both ends, beside a parent from 250 to 400,
  // a is 250 and b is 290, so the arrow goes to 270.
  const int a = TruncToInt(std::max(parentStart, static_cast<float>(start) + padStart));
  const int b = TruncToInt(std::min(parentEnd, static_cast<float>(start + size) - padEnd));
  return (a + b) / 2;
}

}  // namespace

int TGUITooltipBase::_DrawArrow(int, int, int, int) {
  if (_arrowType == ARROW_NONE) return 0;
  // The arrow is turned for this drawing alone; _arrowType keeps what the preset chose.
  const int32_t arrow = HasOption(OPTION_MIRRORED_RENDER_POSITION) ? MirroredArrow(_arrowType) : _arrowType;
  const int sx = GetScreenX(), sy = GetScreenY(), sw = GetScreenWidth(), sh = GetScreenHeight();
  const RectPtr none = TRectangle::Create(0, 0, 0, 0);
  // Reads the cached padding directly and takes zeros while there is none. p may refer to the
  // rectangle held by none, so none has to live as long as p.
  const TRectangle& p = _effectiveContentPadding ? *_effectiveContentPadding : *none;
  const bool withParent = parentArea != nullptr;
  const TRectangle parent = withParent ? *parentArea : *none;
  const char16_t* name = nullptr;
  float x = 0, y = 0;
  AlignPtr anchor;
  if (arrow == ARROW_UP || arrow == ARROW_DOWN) {
    x = static_cast<float>(
        ArrowPlace(withParent, parent.GetX(), parent.GetX2(), sx, sw, p.GetLeft(), p.GetRight()));
    const bool up = arrow == ARROW_UP;
    name = up ? u"gfx_gui_tooltip.arrow.up" : u"gfx_gui_tooltip.arrow.down";
    // The arrow starts at the box's edge and is anchored by its opposite side: up at the top edge
    // with a bottom anchor, down at the bottom edge with a top anchor.
    y = static_cast<float>(up ? sy : sy + sh);
    anchor = up ? ALIGN_BOTTOM_CENTER : ALIGN_TOP_CENTER;
  } else {
    y = static_cast<float>(
        ArrowPlace(withParent, parent.GetY(), parent.GetY2(), sy, sh, p.GetTop(), p.GetBottom()));
    const bool left = arrow == ARROW_LEFT;
    name = left ? u"gfx_gui_tooltip.arrow.left" : u"gfx_gui_tooltip.arrow.right";
    x = static_cast<float>(left ? sx : sx + sw);
    anchor = left ? ALIGN_CENTER_RIGHT : ALIGN_CENTER_LEFT;
  }
  // Without a sprite nothing is drawn, yet the result is still 1; 0 means that no arrow is wanted.
  if (const std::shared_ptr<TSprite> sprite = GetSpriteFromRegistry(name))
    sprite->Draw(x, y, -1, anchor, 1.0f);
  return 1;
}

void InitModuleGUITooltipBase() {
  ZEVRA_INIT_ONCE();
  InitModuleTooltipBase();
  InitModuleRegistrySpriteLoader();
  SharedOffset() = TVec2D::Create(0, -5);
  // A state reset makes a new vector, so changes made to the shared offset do not outlast it.
  RegisterStateReset([] { SharedOffset() = TVec2D::Create(0, -5); });
  RegisterType<TGUITooltipBase>()
      .Constant(u"ARROW_NONE", TGUITooltipBase::ARROW_NONE)
      .Constant(u"ARROW_LEFT", TGUITooltipBase::ARROW_LEFT)
      .Constant(u"ARROW_RIGHT", TGUITooltipBase::ARROW_RIGHT)
      .Constant(u"ARROW_UP", TGUITooltipBase::ARROW_UP)
      .Constant(u"ARROW_DOWN", TGUITooltipBase::ARROW_DOWN)
      .Field(u"bgSpriteName", &TGUITooltipBase::bgSpriteName)
      .Field(u"_bgSprite", &TGUITooltipBase::_bgSprite)
      .Field(u"_effectiveContentPadding", &TGUITooltipBase::_effectiveContentPadding)
      .Field(u"_arrowType", &TGUITooltipBase::_arrowType)
      .Method(u"Initialize", &TGUITooltipBase::Initialize)
      .Method(u"SetOrientationPreset", &TGUITooltipBase::SetOrientationPreset)
      .Method(u"GetContentPadding", &TGUITooltipBase::GetContentPadding)
      .Method(u"GetOffset", &TGUITooltipBase::GetOffset)
      .Method(u"_DrawBackground", &TGUITooltipBase::_DrawBackground)
      .Method(u"Update", &TGUITooltipBase::Update)
      .Method(u"GetBGSprite", &TGUITooltipBase::GetBGSprite)
      .Method(u"_DrawArrow", &TGUITooltipBase::_DrawArrow);
}
