#include "Qelt/gfx/guitooltipbase.h"

#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"

namespace {

TTooltipBase::VecPtr& SharedOffset() {
  static TTooltipBase::VecPtr offset;
  return offset;
}

}  // namespace

const TTooltipBase::VecPtr& TGUITooltipBase::DefaultOffset() { return SharedOffset(); }

TGUITooltipBase& TGUITooltipBase::Initialize(StringView newTitle, StringView newContent, const RectPtr& newArea) {
  TTooltipBase::Initialize(newTitle, newContent, newArea);
  return *this;
}

int TGUITooltipBase::SetOrientationPreset(StringView direction, int distance) {
  TTooltipBase::SetOrientationPreset(direction, distance);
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

// SPRITES-PENDING: replaced once the sprites are merged.
TTooltipBase::RectPtr TGUITooltipBase::GetContentPadding() { return TTooltipBase::GetContentPadding(); }
int TGUITooltipBase::_DrawBackground(int x, int y, int w, int h) { return TTooltipBase::_DrawBackground(x, y, w, h); }
int TGUITooltipBase::Update() { return TTooltipBase::Update(); }
std::shared_ptr<TSprite> TGUITooltipBase::GetBGSprite() { return _bgSprite; }
int TGUITooltipBase::_DrawArrow(int, int, int, int) { return 0; }

void InitModuleGUITooltipBase() {
  ZEVRA_INIT_ONCE();
  InitModuleTooltipBase();
  SharedOffset() = TVec2D::Create(0, -5);
  RegisterType<TGUITooltipBase>()
      .Constant(u"ARROW_NONE", TGUITooltipBase::ARROW_NONE)
      .Constant(u"ARROW_LEFT", TGUITooltipBase::ARROW_LEFT)
      .Constant(u"ARROW_RIGHT", TGUITooltipBase::ARROW_RIGHT)
      .Constant(u"ARROW_UP", TGUITooltipBase::ARROW_UP)
      .Constant(u"ARROW_DOWN", TGUITooltipBase::ARROW_DOWN)
      .Field(u"bgSpriteName", &TGUITooltipBase::bgSpriteName)
      .Field(u"_effectiveContentPadding", &TGUITooltipBase::_effectiveContentPadding)
      .Field(u"_arrowType", &TGUITooltipBase::_arrowType)
      .Method(u"Initialize", &TGUITooltipBase::Initialize)
      .Method(u"SetOrientationPreset", &TGUITooltipBase::SetOrientationPreset)
      .Method(u"GetContentPadding", &TGUITooltipBase::GetContentPadding)
      .Method(u"GetOffset", &TGUITooltipBase::GetOffset)
      .Method(u"Update", &TGUITooltipBase::Update);
}
