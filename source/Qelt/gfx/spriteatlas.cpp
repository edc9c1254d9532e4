/*
 * Places named rectangles in a sheet by cutting its free area into a tree of ever smaller areas,
 * and enlarges the sheet when a request finds no leaf. AddElement asks the root packer for a leaf;
 * on failure it grows the sheet, has Repack rebuild the tree from the stored rectangles and asks
 * again. Repack places through AddElement too, so the two call each other and a rebuild may itself
 * enlarge the sheet. The root's area has to match the sheet's w and h, which is why Create, Repack
 * and IncreaseSize each hand the size on to the packer.
 */
#include "Qelt/gfx/spriteatlas.h"

#include <algorithm>
#include <limits>

#include "Qelt/core/logger.h"
#include "Qelt/platform/containers.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/typebuilder.h"

String TSpritePacker::ToString() const {
  return u"rect : " + IntToText(x) + u" " + IntToText(y) + u" " + IntToText(w) + u" " + IntToText(h);
}

// Changes this node's own area only; children that already exist keep theirs.
void TSpritePacker::setRect(int newX, int newY, int newW, int newH) {
  x = newX;
  y = newY;
  w = newW;
  h = newH;
}

// A larger leaf is cut at most twice before the fit is exact: for a 30 x 20 element, a 100 x 50
// leaf gives a 30 x 50 strip, and that strip gives the 30 x 20 place, leaving 70 x 50 and 30 x 30
// free.
std::shared_ptr<TSpritePacker> TSpritePacker::pack(int elementW, int elementH) {
  if (!IsLeaf()) {
    // The two limits may come from different leaves, so passing this test does not promise a
    // place, while failing it rules one out.
    if (FreeWidth() < elementW || FreeHeight() < elementH) return nullptr;
    std::shared_ptr<TSpritePacker> place = childNode1 ? childNode1->pack(elementW, elementH) : nullptr;
    if (!place && childNode2) place = childNode2->pack(elementW, elementH);
    if (place) UpdateFree();
    return place;
  }
  if (occupied || w < elementW || h < elementH) return nullptr;
  if (w == elementW && h == elementH) {
    occupied = 1;
    return Self<TSpritePacker>();
  }
  splitArea(elementW, elementH);
  std::shared_ptr<TSpritePacker> place = childNode1->pack(elementW, elementH);
  UpdateFree();
  return place;
}

int TSpritePacker::FreeWidth() const {
  // The lowest int keeps an occupied leaf from raising the maximum that UpdateFree takes.
  if (IsLeaf()) return occupied ? std::numeric_limits<int>::min() : w;
  return freeW_;
}

int TSpritePacker::FreeHeight() const {
  if (IsLeaf()) return occupied ? std::numeric_limits<int>::min() : h;
  return freeH_;
}

void TSpritePacker::UpdateFree() {
  freeW_ = std::numeric_limits<int>::min();
  freeH_ = std::numeric_limits<int>::min();
  for (const auto* child : {childNode1.get(), childNode2.get()}) {
    if (!child) continue;
    freeW_ = std::max(freeW_, child->FreeWidth());
    freeH_ = std::max(freeH_, child->FreeHeight());
  }
}

void TSpritePacker::splitArea(int elementW, int elementH) {
  childNode1 = std::make_shared<TSpritePacker>();
  childNode2 = std::make_shared<TSpritePacker>();
  // When one side already matches, its leftover of 0 sends the cut across the other side, so the
  // second child is not left with an empty strip.
  if (h - elementH < w - elementW) {
    childNode1->setRect(x, y, elementW, h);
    childNode2->setRect(x + elementW, y, w - elementW, h);
  } else {
    childNode1->setRect(x, y, w, elementH);
    childNode2->setRect(x, y + elementH, w, h - elementH);
  }
  UpdateFree();
}

std::shared_ptr<TSpriteAtlas> TSpriteAtlas::Create(int width, int height) {
  auto atlas = std::make_shared<TSpriteAtlas>();
  atlas->w = width;
  atlas->h = height;
  atlas->packer->setRect(0, 0, width, height);
  return atlas;
}

void TSpriteAtlas::AddElement(const String& name, int elementW, int elementH) {
  std::shared_ptr<TSpritePacker> place = packer->pack(elementW, elementH);
  while (!place) {
    if (std::min(w, h) >= kMaxSide) {
      TLogger::Log(u"TSpriteAtlas.AddElement()",
                   u"Element \"" + name + u"\" (" + IntToText(elementW) + u" x " + IntToText(elementH) +
                       u") does not fit into a sheet of " + IntToText(w) + u" x " + IntToText(h) + u".",
                   LOG_ERROR);
      return;
    }
    IncreaseSize(0, 0);
    // A split root hands out only its children's areas, which growing does not touch, so the added
    // room becomes usable through the rebuild.
    Repack();
    place = packer->pack(elementW, elementH);
  }
  elements[name] = TRectangle::Create(static_cast<float>(place->x), static_cast<float>(place->y),
                                      static_cast<float>(elementW), static_cast<float>(elementH));
}

void TSpriteAtlas::Repack() {
  // Works from a copy because AddElement refills the map during the loop and may start a nested
  // Repack that clears it again.
  const auto placed = elements;
  packer = std::make_shared<TSpritePacker>();
  packer->setRect(0, 0, w, h);
  elements.clear();
  for (const auto& [name, rect] : placed) {
    AddElement(name, TruncToInt(rect->GetW()), TruncToInt(rect->GetH()));
  }
}

void TSpriteAtlas::Draw(float atX, float atY) const {
  DrawingLayer& layer = GetDrawingLayer();
  layer.SetColor(255, 100, 100);
  layer.DrawRect(atX, atY, static_cast<float>(w), static_cast<float>(h));
  layer.SetColor(50, 100, 200);
  for (const auto& [name, rect] : elements) {
    layer.DrawRect(atX + rect->GetX() + 1, atY + rect->GetY() + 1, rect->GetW() - 2, rect->GetH() - 2);
  }
}

void TSpriteAtlas::IncreaseSize(int newW, int newH) {
  if (newW != 0 || newH != 0) {
    if (newW != 0) w = newW;
    if (newH != 0) h = newH;
  } else if (w <= h) {
    // A 300 x 200 sheet grows to 300 x 256, then 300 x 512, then 512 x 512.
    w = nextPow2(w);
  } else {
    h = nextPow2(h);
  }
  packer->setRect(0, 0, w, h);
}

// 200 gives 256, and 256 gives 512, so a growing side really gets larger. The bound of 1 << 30
// stops the shift before it overflows an int.
int TSpriteAtlas::nextPow2(int value) {
  int power = 1;
  while (power <= value && power < (1 << 30)) power <<= 1;
  return power;
}

namespace {

// The elements as the reflection shows them: a map of name to rectangle.
std::shared_ptr<TMap> ElementMap(const TSpriteAtlas& atlas) {
  auto map = std::make_shared<TMap>();
  for (const auto& [name, rect] : atlas.elements) map->Insert(Value(name), Value(rect));
  return map;
}

// Replaces all entries; a null map just empties them, and values that are not rectangles are
// skipped. The packer's tree is not touched here.
void SetElementMap(TSpriteAtlas& atlas, const std::shared_ptr<TMap>& map) {
  atlas.elements.clear();
  if (!map) return;
  for (const auto& [key, value] : *map) {
    if (auto rect = value.As<TRectangle>()) atlas.elements[key.ToString()] = rect;
  }
}

}  // namespace

void InitModuleSpriteAtlas() {
  ZEVRA_INIT_ONCE();
  InitModuleRectangle();
  InitModuleContainers();
  InitModuleLogger();
  InitModuleDrawingLayer();
  RegisterType<TSpritePacker>()
      .Field(u"childNode1", &TSpritePacker::childNode1)
      .Field(u"childNode2", &TSpritePacker::childNode2)
      .Field(u"x", &TSpritePacker::x)
      .Field(u"y", &TSpritePacker::y)
      .Field(u"w", &TSpritePacker::w)
      .Field(u"h", &TSpritePacker::h)
      .Field(u"occupied", &TSpritePacker::occupied)
      .Method(u"toString", &TSpritePacker::ToString)
      .Method(u"setRect", &TSpritePacker::setRect)
      .Method(u"pack", &TSpritePacker::pack)
      .Method(u"splitArea", &TSpritePacker::splitArea);
  RegisterType<TSpriteAtlas>()
      .Field(u"elements", ElementMap, SetElementMap)
      .Field(u"w", &TSpriteAtlas::w)
      .Field(u"h", &TSpriteAtlas::h)
      .Field(u"packer", &TSpriteAtlas::packer)
      .Function(u"Create", &TSpriteAtlas::Create)
      .Method(u"AddElement", &TSpriteAtlas::AddElement)
      .Method(u"Repack", &TSpriteAtlas::Repack)
      .Method(u"Draw", &TSpriteAtlas::Draw)
      .Method(u"IncreaseSize", &TSpriteAtlas::IncreaseSize)
      .Function(u"nextPow2", &TSpriteAtlas::nextPow2);
}
