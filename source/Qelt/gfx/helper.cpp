/*
 * Gathers static helpers: easing curves, hit tests, list and map utilities, and copying of
 * reflected objects. CloneObject starts a new Cloner for each call; it walks the object graph by
 * type descriptors and keeps a table from source to clone, so shared and circular references come
 * out with the same shape. TakeOverObjectValues instead hands field values to an existing object
 * without cloning them. The mouse tests read the mouse manager's current position and end in IsIn.
 * InitModuleHelper has to run before cloning, since it fills the container descriptors the Cloner
 * compares with.
 */
#include "Qelt/gfx/helper.h"

#include <cmath>
#include <numbers>
#include <unordered_map>

#include "Qelt/core/mathhelper.h"
#include "Qelt/core/random.h"
#include "Qelt/core/reflection.h"
#include "Qelt/gfx/inputmanager.h"
#include "Qelt/platform/array.h"
#include "Qelt/platform/exception.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/typebuilder.h"

namespace {

double SinDegrees(double degrees) { return std::sin(degrees * std::numbers::pi / 180.0); }
double AtanDegrees(double x) { return std::atan(x) * 180.0 / std::numbers::pi; }

// " name1 name2 " in lower case; a field is skipped when " " + its lower-case name + " " occurs.
class SkipList {
 public:
  explicit SkipList(StringView skip) : text_(u" " + ToLowerText(skip) + u" ") {}
  // The empty list, shared by the nested clones.
  static const SkipList& None() {
    static const SkipList none(u"");
    return none;
  }
  // The name is looked for in place between two spaces: clones ask for every field of every object.
  bool Skips(StringView field) const {
    const LowerTextBuffer lower(field);
    const StringView name = lower.View();
    // The text starts with a space, so searching from 1 keeps at - 1 valid. For "name" in " rename
    // name " the hit at 3 fails, as an "e" precedes it; the hit at 8 has spaces at 7 and 12 and
    // counts.
    for (std::size_t at = text_.find(name, 1); at != String::npos; at = text_.find(name, at + 1)) {
      const std::size_t end = at + name.size();
      if (text_[at - 1] == u' ' && end < text_.size() && text_[end] == u' ') return true;
    }
    return false;
  }

 private:
  String text_;
};

// The descriptors of the three container kinds, taken once from new instances.
struct ContainerTypes {
  TTypeId* list = nullptr;
  TTypeId* map = nullptr;
  TTypeId* intMap = nullptr;
};

// The pointers are null until InitModuleHelper sets them.
ContainerTypes& Containers() {
  static ContainerTypes types;
  return types;
}

// One deep clone: every source object maps to its clone, so each is cloned once.
class Cloner {
 public:
  // The order of the tests decides: null or a value without a type gives null, text is returned as
  // it is, and an object met before gives its earlier clone. Arrays come ahead of the CloneObject
  // hook, and the hook ahead of the built-in container copies, so a container type with its own
  // hook uses that. The skip list reaches just the field-by-field copy at the end.
  Value Clone(const Value& object, const SkipList& skip) {
    if (object.IsNull()) return Value();
    TTypeId* type = TTypeId::ForObject(object);
    if (!type) return Value();
    if (object.IsText() || type->ExtendsType(StringTypeId())) return object;
    const TObject* key = object.Object().get();
    if (auto done = clones_.find(key); done != clones_.end()) return done->second.clone;
    if (type->ExtendsType(ArrayTypeId())) return CloneArray(object, type);
    if (TMethod* hook = type->FindMethod(u"CloneObject")) {
      // Entered in the table before the hook runs, so the source already counts as cloned while
      // its contents are being copied.
      Value clone = Remember(object, type->NewObject());
      hook->Invoke(clone.Object(), {object});
      return GotCloned(type, clone, object);
    }
    const ContainerTypes& containers = Containers();
    if (type->ExtendsType(containers.list)) return CloneList(object);
    if (type->ExtendsType(containers.map)) return CloneMap(object);
    if (type->ExtendsType(containers.intMap)) return CloneIntMap(object);
    return CloneFields(object, type, skip);
  }

 private:
  // To be called before anything inside the source is cloned: with A holding B and B holding A,
  // the inner A then finds its clone here instead of recursing without end.
  Value Remember(const Value& source, Value clone) {
    clones_[source.Object().get()] = {source, clone};
    return clone;
  }

  Value GotCloned(TTypeId* type, const Value& clone, const Value& source) {
    if (TMethod* hook = type->FindMethod(u"onGotCloned")) hook->Invoke(clone.Object(), {source});
    return clone;
  }

  Value CloneArray(const Value& object, TTypeId* type) {
    auto array = object.As<TArray>();
    int length = 0;
    try {
      length = type->ArrayLength(array, 0);
    } catch (const Exception& error) {
      // An exception carrying text counts as length 0, which gives null below; others go on to the
      // caller.
      if (!error.IsText()) throw;
    }
    if (length <= 0) return Value();
    // The copy has one dimension, and an empty array becomes null rather than an empty copy.
    TTypeId* oneDimension = type->ElementType() ? type->ElementType()->ArrayType(1) : nullptr;
    auto copy = oneDimension ? oneDimension->NewArray(length) : nullptr;
    if (!copy) return Value();
    Remember(object, Value(copy));
    TTypeId* element = type->ElementType();
    // Elements that may be references go through Clone, so an object occurring twice in the array
    // is still cloned once; plain values are set directly.
    const bool deep = element->ExtendsType(ArrayTypeId()) || element->ExtendsType(StringTypeId()) ||
                      element->ExtendsType(ObjectTypeId());
    for (int i = 0; i < length; ++i) {
      const Value value = type->GetArrayElement(array, i);
      oneDimension->SetArrayElement(copy, i, deep ? Clone(value, SkipList::None()) : value);
    }
    return Value(copy);
  }

  Value CloneList(const Value& object) {
    auto copy = std::make_shared<TList>();
    Remember(object, Value(copy));
    for (const Value& item : object.As<TList>()->ToVector()) {
      // Null items are dropped: a, null, b becomes a list of two.
      if (!item.IsNull()) copy->AddLast(Clone(item, SkipList::None()));
    }
    return Value(copy);
  }

  Value CloneMap(const Value& object) {
    auto copy = std::make_shared<TMap>();
    Remember(object, Value(copy));
    for (const auto& [key, value] : *object.As<TMap>()) {
      // Entries whose key is not text are left out of the copy.
      if (key.IsText()) copy->Insert(key, Clone(value, SkipList::None()));
    }
    return Value(copy);
  }

  Value CloneIntMap(const Value& object) {
    auto copy = std::make_shared<TIntMap>();
    Remember(object, Value(copy));
    for (const auto& [key, value] : *object.As<TIntMap>()) copy->Insert(key, Clone(value, SkipList::None()));
    return Value(copy);
  }

  Value CloneFields(const Value& object, TTypeId* type, const SkipList& skip) {
    Value clone = Remember(object, type->NewObject());
    for (TField* field : type->EnumFields()) {
      if (skip.Skips(field->Name())) continue;
      const Value value = field->Get(object.Object());
      // A field that is null or marked NoClone keeps whatever the new object was created with. A
      // mark counts once its text is not empty.
      if (value.IsNull() || !field->MetaData(u"NoClone").empty()) continue;
      // The clone then refers to the same object as the source, which is not cloned.
      if (!field->MetaData(u"CloneUseReference").empty()) {
        field->Set(clone.Object(), value);
      } else {
        // The caller's skip list covers the outermost object's fields; a nested object's field of
        // the same name is still cloned.
        field->Set(clone.Object(), Clone(value, SkipList::None()));
      }
    }
    return GotCloned(type, clone, object);
  }

  // Each entry holds its source as well: many sources are short-lived copies (the arrays a field
  // gives, what a getter makes), and a source that died could leave its address to the next one,
  // which would then be taken for it and get its clone.
  struct Done {
    Value source;
    Value clone;
  };
  std::unordered_map<const TObject*, Done> clones_;
};

}  // namespace

// Scaled so that x = 1 gives 1 for each usable strength, and 0 gives 0. The strength must not be
// 0, which would divide 0 by 0.
double THelper::ATanFunction(float x, float strength) {
  return AtanDegrees(static_cast<double>(x) * strength) / AtanDegrees(strength);
}

// At x = 0 the exponential is 1 and the result is start; with positive limit, rate and start, it
// approaches limit as x grows. start must not be 0, as it is a divisor.
double THelper::logisticFunction(float x, float limit, float rate, float start) {
  return limit / (1.0 + (static_cast<double>(limit) / start - 1.0) *
                            std::exp(-static_cast<double>(x) * limit * rate));
}

// Falls from 0.999 at x = 0 towards 0 for a positive strength: x = 0.1 with strength 1 gives about
// 0.04.
float THelper::LogisticalInfluence(float x, float strength) {
  return static_cast<float>(1.0 - logisticFunction(100.0f * x, 1.0f, strength, 0.001f));
}

double THelper::LogisticalInfluence_Tangens(float x, float strength, int noise) {
  // noise is a factor, not just a switch: each unit adds a ripple of up to 0.03, which is why the
  // sum is clamped to 0..1 afterwards.
  double value = std::tanh(2.5 * strength * x) + noise * std::fabs(0.03 * SinDegrees(95.0 * x));
  if (value < 0) value = 0;
  if (value > 1) value = 1;
  return value;
}

double THelper::LogisticalInfluence_Euler(float x, float strength, int noise) {
  return 1.0 -
         (std::exp(-static_cast<double>(strength) * x) + noise * std::fabs(0.01 * SinDegrees(155.0 * x)));
}

int THelper::CountMap(const std::shared_ptr<TMap>& map) {
  if (!map) return 0;
  int count = 0;
  // Entries that hold null are not counted, so the result can be lower than the map's size.
  for (const auto& entry : *map) count += entry.second.IsNull() ? 0 : 1;
  return count;
}

std::shared_ptr<TList> THelper::ShuffleList(const std::shared_ptr<TList>& list) {
  auto shuffled = std::make_shared<TList>();
  if (!list) return shuffled;
  // The shuffling works on a copy, so the given list keeps its order.
  std::vector<Value> items = list->ToVector();
  const int n = static_cast<int>(items.size());
  for (int i = n - 1; i >= 0; --i) std::swap(items[i], items[RandRange(0, n - 1)]);
  for (Value& item : items) shuffled->AddLast(std::move(item));
  return shuffled;
}

int THelper::MouseIn(int x, int y, int w, int h) {
  return IsIn(TruncToInt(MouseManager().x), TruncToInt(MouseManager().y), x, y, w, h);
}

int THelper::MouseInRect(const TRectangle& rect) {
  return IsIn(TruncToInt(MouseManager().x), TruncToInt(MouseManager().y), TruncToInt(rect.position->x),
              TruncToInt(rect.position->y), TruncToInt(rect.dimension->x), TruncToInt(rect.dimension->y));
}

// The ends of either range may come in any order, and touching counts: 3..1 and 3..5 meet.
int THelper::DoMeet(float a, float b, float c, float d) {
  return (std::min(c, d) <= std::max(a, b) && std::max(c, d) >= std::min(a, b)) ? 1 : 0;
}

// The right and bottom edges lie outside: rx = 10 with rw = 5 covers 10 to 14, and a width or
// height of 0 contains nothing.
int THelper::IsIn(int x, int y, int rx, int ry, int rw, int rh) {
  return (x >= rx && x < rx + rw && y >= ry && y < ry + rh) ? 1 : 0;
}

std::shared_ptr<TVec2D> THelper::GetTweenedPoint(const TVec2D& current, const TVec2D& previous, float factor,
                                                 int steady) {
  auto tween = steady ? &MathHelper::SteadyTween : &MathHelper::Tween;
  // Both axes run from the previous point to the current one, so previous is the first argument.
  return TVec2D::Create(tween(previous.x, current.x, factor), tween(previous.y, current.y, factor));
}

Value THelper::CloneObject(const Value& object, StringView skip) {
  Cloner cloner;
  return cloner.Clone(object, SkipList(skip));
}

Value THelper::TakeOverObjectValues(const Value& source, Value& target, StringView skip) {
  if (source.IsNull()) {
    // A null source clears the caller's target too, as it is passed by reference.
    target = Value();
    return Value();
  }
  const SkipList skipList(skip);
  TTypeId* sourceType = TTypeId::ForObject(source);
  TTypeId* targetType = TTypeId::ForObject(target);
  // Without two typed objects nothing is copied and the target comes back as it was.
  if (!sourceType || !targetType || !source.IsObject() || !target.IsObject()) return target;
  for (TField* field : sourceType->EnumFields()) {
    if (skipList.Skips(field->Name())) continue;
    TField* targetField = targetType->FindField(field->Name());
    if (!targetField || !targetField->TypeId()->ExtendsType(field->TypeId())) continue;
    targetField->Set(target.Object(), field->Get(source.Object()));
  }
  return target;
}

void InitModuleHelper() {
  ZEVRA_INIT_ONCE();
  InitModuleReflection();
  InitModuleRandom();
  InitModuleMathHelper();
  InitModuleVector();
  InitModuleRectangle();
  InitModuleContainers();
  InitModuleInput();
  // Taken after InitModuleContainers; the instances are needed just to get at their type
  // descriptors.
  ContainerTypes& containers = Containers();
  containers.list = TTypeId::ForObject(Value(std::make_shared<TList>()));
  containers.map = TTypeId::ForObject(Value(std::make_shared<TMap>()));
  containers.intMap = TTypeId::ForObject(Value(std::make_shared<TIntMap>()));
  RegisterType<THelper>()
      .Function(u"ATanFunction", &THelper::ATanFunction)
      .Function(u"logisticFunction", &THelper::logisticFunction)
      .Function(u"LogisticalInfluence", &THelper::LogisticalInfluence)
      .Function(u"LogisticalInfluence_Tangens", &THelper::LogisticalInfluence_Tangens)
      .Function(u"LogisticalInfluence_Euler", &THelper::LogisticalInfluence_Euler)
      .Function(u"CountMap", &THelper::CountMap)
      .Function(u"ShuffleList", &THelper::ShuffleList)
      .Function(u"MouseIn", &THelper::MouseIn)
      .Function(u"MouseInRect", &THelper::MouseInRect)
      .Function(u"DoMeet", &THelper::DoMeet)
      .Function(u"IsIn", &THelper::IsIn)
      .Function(u"CloneObject",
                [](const Value& object, const String& skip) { return THelper::CloneObject(object, skip); });
}
