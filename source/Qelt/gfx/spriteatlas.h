// Sprite atlas packing: named rectangles (glyphs, sprites) placed into one sheet that grows when
// they no longer fit. TSpritePacker is the binary space-partitioning tree of the free places: a
// leaf holds one element or nothing, a split node divides its area between two children.
#pragma once

#include <map>
#include <memory>

#include "Qelt/core/rectangle.h"

class TSpritePacker : public TObject {
  ZEVRA_TYPE(TSpritePacker, TObject)

  std::shared_ptr<TSpritePacker> childNode1;
  std::shared_ptr<TSpritePacker> childNode2;
  int x = 0, y = 0, w = 0, h = 0;
  int occupied = 0;

  // "rect : x y w h".
  String ToString() const override;
  void setRect(int newX, int newY, int newW, int newH);
  // The leaf that now holds a w x h element; null when it does not fit into this subtree.
  std::shared_ptr<TSpritePacker> pack(int elementW, int elementH);
  // Divides the area between two new children: the first one elementW wide (vertical cut) when more
  // room is left over in width, else elementH high (horizontal cut).
  void splitArea(int elementW, int elementH);

  bool IsLeaf() const { return !childNode1 && !childNode2; }

 private:
  // The widest and the highest free leaf of the subtree (kept for split nodes), so that pack skips
  // subtrees that cannot hold the element: the places found stay the same, found sooner.
  int FreeWidth() const;
  int FreeHeight() const;
  void UpdateFree();

  int freeW_ = 0;
  int freeH_ = 0;
};

class TSpriteAtlas : public TObject {
  ZEVRA_TYPE(TSpriteAtlas, TObject)

  // Placed rectangles by element name, in key order (ascending by code unit).
  std::map<String, std::shared_ptr<TRectangle>> elements;
  int w = 0;
  int h = 0;
  std::shared_ptr<TSpritePacker> packer = std::make_shared<TSpritePacker>();

  // The largest side a sheet grows to; an element that does not fit even then is not placed.
  static constexpr int kMaxSide = 16384;

  static std::shared_ptr<TSpriteAtlas> Create(int width, int height);
  // Places a w x h rectangle under the name (replacing an earlier entry of that name), growing the
  // sheet along its shorter side and repacking until it fits.
  void AddElement(const String& name, int elementW, int elementH);
  // Places every element again, in key order, into a fresh packer of the current size.
  void Repack();
  // Debug view: the sheet in (255, 100, 100), every element inset by one pixel in (50, 100, 200).
  void Draw(float atX, float atY) const;
  // Non-zero values replace the width or height; (0, 0) turns the shorter side (the width when
  // equal) into the next power of two. The packer's area becomes the sheet.
  void IncreaseSize(int newW, int newH);
  // The smallest power of two strictly greater than value; 1 below 1.
  static int nextPow2(int value);
};

void InitModuleSpriteAtlas();
