/*
 * Shows a list item as a registry sprite and keeps the sprite, its name and the item's size in
 * step. The shown sprite changes through SetAsset, except in DrawGhost, which swaps it for a
 * single draw. Sprites are looked up from the stored names, so GetAsset can repeat a lookup that
 * gave only a placeholder. Update switches to the dragged sprite, and GetAsset can bring the
 * normal one back.
 */
#include "Qelt/gfx/guigamelistitem.h"

#include "Qelt/gfx/registryspriteloader.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"

TGUIGameListItem& TGUIGameListItem::Create(const VecPtr& position, const VecPtr& dimension, StringView text) {
  TGUIListItem::Create(position, dimension, text);
  InitAssets(u"", u"");
  // Finds nothing to change after InitAssets, unless a derived InitAssets left another sprite
  // showing.
  SetAsset(nullptr, u"");
  return *this;
}

int TGUIGameListItem::InitAssets(StringView nameDefault, StringView nameDragged) {
  if (!nameDefault.empty()) assetNameDefault = String(nameDefault);
  if (!nameDragged.empty()) assetNameDragged = String(nameDragged);
  assetDefault = GetSpriteFromRegistry(assetNameDefault);
  assetDragged = GetSpriteFromRegistry(assetNameDragged);
  SetAsset(assetDefault, assetNameDefault);
  return 0;
}

String TGUIGameListItem::GetAssetName(int, int dragged) const {
  return dragged != 0 ? assetNameDragged : assetNameDefault;
}

int TGUIGameListItem::SetAsset(const SpritePtr& sprite, StringView name) {
  const SpritePtr& shown = sprite ? sprite : assetDefault;
  const StringView shownName = name.empty() ? StringView(assetNameDefault) : name;
  // Update calls this on each pass of a drag, so an unchanged sprite must not cause a resize every
  // time.
  if (shown == asset && shownName == assetName) return 0;
  asset = shown;
  assetName = String(shownName);
  if (asset) Resize(asset->area->GetW(), asset->area->GetH());
  return 0;
}

SpritePtr TGUIGameListItem::GetAsset() {
  // A placeholder's own name differs from the wanted one, so the next call tries the lookup again.
  if (!asset || asset->name != assetName) {
    SetAsset(GetSpriteFromRegistry(assetNameDefault), u"");
    // The placeholder stays until the real sprite is loaded; a real one is a new look.
    if (asset && asset->name != u"defaultsprite") SetAppearanceChanged(1);
  }
  return asset;
}

int TGUIGameListItem::Update() {
  const int result = TGUIListItem::Update();
  // The empty name files the dragged sprite under the normal name. Where the two names differ, a
  // later GetAsset sees the mismatch and puts the normal sprite back.
  if (isDragged()) SetAsset(assetDragged, u"");
  return result;
}

int TGUIGameListItem::DrawGhost() {
  DrawingLayer& layer = GetDrawingLayer();
  const float oldAlpha = layer.GetAlpha();
  // Flags, alpha and sprite change for this one Draw and are put back after it: a layer alpha of
  // 0.8 becomes 0.4 for the ghost, then 0.8 again.
  setOption(FLAG_IGNORE_DRAG_POSITION | FLAG_DRAWING_GHOST, 1);
  layer.SetAlpha(0.5f * oldAlpha);
  // Set directly, not through SetAsset: the ghost must not resize the item.
  const String shownName = asset ? asset->name : String();
  asset = GetSpriteFromRegistry(assetNameDefault);
  Draw();
  asset = GetSpriteFromRegistry(shownName);
  layer.SetAlpha(oldAlpha);
  setOption(FLAG_IGNORE_DRAG_POSITION | FLAG_DRAWING_GHOST, 0);
  return 0;
}

int TGUIGameListItem::DrawContent() {
  if (!asset) return 0;
  const float x = GetScreenX(), y = GetScreenY();
  asset->Draw(x, y, -1, nullptr, 1.0f);
  // A dragged item leaves before GetAsset is called below, which could swap its dragged sprite for
  // the normal one.
  if (!IsHovered() || isDragged()) return 0;
  DrawingLayer& layer = GetDrawingLayer();
  const float oldAlpha = layer.GetAlpha();
  layer.SetAlpha(0.2f * oldAlpha);
  // The second pass lies exactly over the first and adds light at a fifth of the current alpha.
  layer.SetBlend(LIGHTBLEND);
  if (const SpritePtr sprite = GetAsset()) sprite->Draw(x, y, -1, nullptr, 1.0f);
  layer.SetBlend(ALPHABLEND);
  layer.SetAlpha(oldAlpha);
  return 0;
}

void InitModuleGUIGameListItem() {
  ZEVRA_INIT_ONCE();
  InitModuleGUIListItem();
  InitModuleRegistrySpriteLoader();
  RegisterType<TGUIGameListItem>()
      .Field(u"assetNameDefault", &TGUIGameListItem::assetNameDefault)
      .Field(u"assetNameDragged", &TGUIGameListItem::assetNameDragged)
      .Field(u"lastListID", &TGUIGameListItem::lastListID)
      .Field(u"inListID", &TGUIGameListItem::inListID)
      .Field(u"asset", &TGUIGameListItem::asset, u"CloneUseReference")
      .Field(u"assetName", &TGUIGameListItem::assetName)
      .Field(u"assetDefault", &TGUIGameListItem::assetDefault, u"CloneUseReference")
      .Field(u"assetDragged", &TGUIGameListItem::assetDragged, u"CloneUseReference")
      .Method(u"InitAssets", &TGUIGameListItem::InitAssets)
      .Method(u"GetAssetName", &TGUIGameListItem::GetAssetName)
      .Method(u"SetAsset", &TGUIGameListItem::SetAsset)
      .Method(u"GetAsset", &TGUIGameListItem::GetAsset)
      .Method(u"Create", &TGUIGameListItem::Create)
      .Method(u"Update", &TGUIGameListItem::Update)
      .Method(u"DrawGhost", &TGUIGameListItem::DrawGhost)
      .Method(u"DrawContent", &TGUIGameListItem::DrawContent);
}
