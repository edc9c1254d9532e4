// A channel's colour: a TColor that belongs to at most one player (ownerID, 0 = free). Player colours
// live in TColor's shared colour list once added, so that a player's colour is found by its owner
// and the free ones can be offered for choice. Plain TColor entries of the list are skipped by the
// lookups here.
//
//   auto red = TPlayerColor::Create(255, 0, 0, 1.0f);
//   red->SetOwner(2).AddToList();
//   TPlayerColor::getByOwner(2);                       // red
//   red->SerializeTPlayerColorToString();              // "255,0,0,1,2"
//
// Saved games store a player colour as its string form: "r,g,b,a,ownerID", channels and owner as
// integers, the alpha as an integer when it is whole and otherwise in the "%#.9g" form (0.5 gives
// "0.500000000"), always with "." as decimal point.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Qelt/gfx/color.h"

class TPlayerColor : public TColor {
  ZEVRA_TYPE(TPlayerColor, TColor)

  // The owning player (1-4); 0 = free.
  int32_t ownerID = 0;

  TPlayerColor() = default;
  TPlayerColor(int red, int green, int blue, float alpha) : TColor(red, green, blue, alpha) {}

  // A free colour, not yet in the colour list.
  static std::shared_ptr<TPlayerColor> Create(int r, int g, int b, float a = 1.0f);
  // The first player colour of the list owned by playerID (0: the first free one); null when none.
  static std::shared_ptr<TPlayerColor> getByOwner(int32_t playerID);
  // Every free player colour of the list in list order; only the fallback when there is none.
  static std::vector<std::shared_ptr<TPlayerColor>> getUnowned(const std::shared_ptr<TPlayerColor>& fallback);
  // Frees every listed player colour, then empties the whole colour list (plain colours too).
  static void Initialize();

  // Moves the colour to the end of the colour list; returns the colour.
  TPlayerColor& AddToList();
  TPlayerColor& RemoveFromList();
  TPlayerColor& SetOwner(int32_t playerID);

  String SerializeTPlayerColorToString() const;
  // Reads up to five parts of the string form; a missing part leaves its field, further parts are
  // ignored. Returns the colour.
  TPlayerColor& DeSerializeTPlayerColorFromString(StringView text);
};

void InitModulePlayerColor();
