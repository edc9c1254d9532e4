// Small functions the widgets and the game share: influence curves, a shuffled copy of a list,
// rectangle and range tests, a tweened point, and two reflective object operations: a deep clone
// driven by field metadata and a copy of field values from one object into another.
#pragma once

#include <memory>

#include "Qelt/core/rectangle.h"
#include "Qelt/core/vector.h"
#include "Qelt/platform/containers.h"

class THelper : public TObject {
  ZEVRA_TYPE(THelper, TObject)

  static double ATanFunction(float x, float strength);
  static double logisticFunction(float x, float limit, float rate, float start);
  static float LogisticalInfluence(float x, float strength);
  static double LogisticalInfluence_Tangens(float x, float strength, int noise);
  static double LogisticalInfluence_Euler(float x, float strength, int noise);
  static int CountMap(const std::shared_ptr<TMap>& map);
  // A new list with the elements in an order drawn from the seeded generator (n draws).
  static std::shared_ptr<TList> ShuffleList(const std::shared_ptr<TList>& list);
  // Whether the mouse manager's position lies in the rectangle.
  static int MouseIn(int x, int y, int w, int h);
  static int MouseInRect(const TRectangle& rect);
  static int DoMeet(float a, float b, float c, float d);
  // Left and top edges belong to the rectangle, right and bottom edges do not.
  static int IsIn(int x, int y, int rx, int ry, int rw, int rh);
  static std::shared_ptr<TVec2D> GetTweenedPoint(const TVec2D& current, const TVec2D& previous, float factor,
                                                 int steady);
  // A deep copy following the fields' NoClone and CloneUseReference metadata; fields named in skip
  // (blank-separated, any case) keep the new instance's values. Each object of a graph is cloned
  // once, so shared and cyclic references keep their shape.
  static Value CloneObject(const Value& object, StringView skip = {});
  // Copies the source's field values into the target's fields of the same name and a fitting type;
  // a null source empties the target. Returns the target.
  static Value TakeOverObjectValues(const Value& source, Value& target, StringView skip = {});
};

void InitModuleHelper();
