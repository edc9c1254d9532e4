// How C++ values cross the reflection: each supported C++ type has a type tag and converts to and
// from the value form (numbers as their decimal text, texts and objects as they are).
//
//   C++ type                                  tag        value form
//   uint8_t / uint16_t                        "b" / "s"  decimal
//   int32_t, uint32_t, bool, enums            "i"        decimal
//   int64_t, uint64_t                         "l"        decimal
//   float / double                            "f" / "d"  9 / 17 significant digits ("%#.9g", "%#.17lg")
//   String (StringView, const String& args)   "$"        the text
//   std::shared_ptr<T>, std::weak_ptr<T>      ":T"       the object (T derived from TObject)
//   Value                                     ":Object"  as it is (null, text or object)
//   std::vector<E>                            "[]E"      a TArray (copy)
//   std::array<E, N>                          "[]E"      a TArray of N (copy; a shorter one written
//                                                        leaves the rest E(), a longer one is cut)
//   MultiArray<E, N>                          "[,]E"     a TArray of N dimensions (copy)
//   std::function<R(A...)>, R (*)(A...)       "(A)R"     "0" when empty, else "1" (fields only)
// Arguments may also be T& / const T& / T* of an object type (null raises "_Push() ERROR" for a
// reference); results T& and T* give the object when it is held by a shared pointer.
#pragma once

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "Qelt/platform/array.h"
#include "Qelt/platform/object.h"

// Which message an incompatible value raises: storing into a field or array element, or pushing a
// call argument.
enum class ConvertError { kAssign, kPush };
[[noreturn]] void ThrowConvertError(ConvertError error);
// The error of calling an empty function reference.
[[noreturn]] void ThrowNullFunction();

// The text form of a value read as a number (no digits give 0).
int32_t ValueToInt(const Value& value);
int64_t ValueToLong(const Value& value);
float ValueToFloat(const Value& value);
double ValueToDouble(const Value& value);
// The decimal text of an integer as a value.
Value IntegerValue(int64_t value);
// A text target: null gives the empty text; an object raises the error.
String ValueToString(const Value& value, ConvertError error);
// An object target of the record: raises unless the value is null or an object of that type (a text
// counts as an object of the root type when text is allowed).
void CheckObjectValueSlow(const Value& value, const TypeRecord& record, bool textAllowed, ConvertError error);
inline void CheckObjectValue(const Value& value, const TypeRecord& record, bool textAllowed,
                             ConvertError error) {
  if (value.IsObject() && &value.Object()->Type() == &record) return;  // the common case: exactly the type
  CheckObjectValueSlow(value, record, textAllowed, error);
}
// An array target of the tag: null gives null; anything but an array that fits raises.
std::shared_ptr<TArray> ValueToArray(const Value& value, StringView arrayTag, ConvertError error);
// The registered record named by an object tag (":Name", a module prefix "a.Name" cut off).
const TypeRecord* RecordOfTag(StringView tag);
// The value at index i, or null past the end of the arguments.
inline const Value& ArgumentAt(const Value* args, std::size_t count, std::size_t i) {
  static const Value none;
  return i < count ? args[i] : none;
}

template <class T>
concept ObjectType = std::is_base_of_v<TObject, T>;

template <class T>
String ObjectTag() {
  return u":" + T::StaticType().Name();
}

template <class T>
struct ValueForm;

template <class T>
requires std::is_integral_v<T> || std::is_enum_v<T>
struct ValueForm<T> {
  static constexpr std::size_t kSize = sizeof(T);
  using Storage = std::conditional_t<
      std::is_same_v<T, bool>, int32_t,
      std::conditional_t<
          kSize == 1, uint8_t,
          std::conditional_t<kSize == 2, uint16_t, std::conditional_t<kSize == 4, int32_t, int64_t>>>>;
  static String Tag() {
    if constexpr (std::is_same_v<Storage, uint8_t>) return u"b";
    if constexpr (std::is_same_v<Storage, uint16_t>) return u"s";
    if constexpr (std::is_same_v<Storage, int32_t>) return u"i";
    return u"l";
  }
  static Storage ToStorage(T value) { return static_cast<Storage>(value); }
  static T FromStorage(Storage value) {
    if constexpr (std::is_same_v<T, bool>) {
      return value != 0;
    } else {
      return static_cast<T>(value);
    }
  }
  static Value To(T value) { return IntegerValue(static_cast<int64_t>(ToStorage(value))); }
  static T From(const Value& value, ConvertError) {
    if constexpr (std::is_same_v<Storage, int64_t>) {
      return FromStorage(ValueToLong(value));
    } else {
      return FromStorage(static_cast<Storage>(ValueToInt(value)));
    }
  }
};

template <class T>
requires std::is_floating_point_v<T>
struct ValueForm<T> {
  static_assert(sizeof(T) == 4 || sizeof(T) == 8);
  using Storage = std::conditional_t<sizeof(T) == 4, float, double>;
  static String Tag() { return sizeof(T) == 4 ? u"f" : u"d"; }
  static Storage ToStorage(T value) { return static_cast<Storage>(value); }
  static T FromStorage(Storage value) { return static_cast<T>(value); }
  static Value To(T value) {
    if constexpr (sizeof(T) == 4) {
      return Value(FloatToText(value));
    } else {
      return Value(DoubleToText(value));
    }
  }
  static T From(const Value& value, ConvertError) {
    if constexpr (sizeof(T) == 4) {
      return ValueToFloat(value);
    } else {
      return static_cast<T>(ValueToDouble(value));
    }
  }
};

template <>
struct ValueForm<String> {
  using Storage = String;
  static String Tag() { return u"$"; }
  static const String& ToStorage(const String& value) { return value; }
  static String FromStorage(const String& value) { return value; }
  static Value To(const String& value) { return Value(value); }
  static String From(const Value& value, ConvertError error) { return ValueToString(value, error); }
};

template <>
struct ValueForm<Value> {
  using Storage = Value;
  static String Tag() { return u":Object"; }
  static const Value& ToStorage(const Value& value) { return value; }
  static Value FromStorage(const Value& value) { return value; }
  static Value To(const Value& value) { return value; }
  static Value From(const Value& value, ConvertError) { return value; }
};

template <ObjectType T>
struct ValueForm<std::shared_ptr<T>> {
  using Storage = Value;
  static String Tag() { return ObjectTag<T>(); }
  static Value ToStorage(const std::shared_ptr<T>& value) { return Value(value); }
  static std::shared_ptr<T> FromStorage(const Value& value) { return From(value, ConvertError::kAssign); }
  static Value To(const std::shared_ptr<T>& value) { return Value(value); }
  static std::shared_ptr<T> From(const Value& value, ConvertError error) {
    CheckObjectValue(value, T::StaticType(), false, error);
    return std::static_pointer_cast<T>(value.Object());
  }
};

template <ObjectType T>
struct ValueForm<std::weak_ptr<T>> {
  using Storage = Value;
  static String Tag() { return ObjectTag<T>(); }
  static Value ToStorage(const std::weak_ptr<T>& value) { return Value(value.lock()); }
  static std::weak_ptr<T> FromStorage(const Value& value) { return From(value, ConvertError::kAssign); }
  static Value To(const std::weak_ptr<T>& value) { return Value(value.lock()); }
  static std::weak_ptr<T> From(const Value& value, ConvertError error) {
    return ValueForm<std::shared_ptr<T>>::From(value, error);
  }
};

// Arrays: a TArray of the element tag, converted element by element through the typed storage.
template <class E>
struct ArrayForm {
  using Element = ValueForm<E>;
  static const TypeRecord* ElementRecord() {
    if constexpr (requires { E::element_type::StaticType(); }) {
      return &E::element_type::StaticType();
    } else {
      return nullptr;
    }
  }
  static std::shared_ptr<TArray> Make(const std::vector<E>& items, std::vector<int> lengths) {
    auto array = TArray::Create(Element::Tag(), std::move(lengths), ElementRecord());
    auto& storage = array->template Items<typename Element::Storage>();
    for (std::size_t i = 0; i < items.size() && i < storage.size(); ++i)
      storage[i] = Element::ToStorage(items[i]);
    return array;
  }
  static std::vector<E> Elements(const TArray& array) {
    const auto& storage = array.template Items<typename Element::Storage>();
    std::vector<E> items;
    items.reserve(storage.size());
    for (const auto& item : storage) items.push_back(Element::FromStorage(item));
    return items;
  }
};

template <class E>
struct ValueForm<std::vector<E>> {
  using Form = ArrayForm<E>;
  using Storage = Value;
  static String Tag() { return u"[]" + ValueForm<E>::Tag(); }
  static Value To(const std::vector<E>& value) {
    return Value(Form::Make(value, {static_cast<int>(value.size())}));
  }
  static Value ToStorage(const std::vector<E>& value) { return To(value); }
  static std::vector<E> FromStorage(const Value& value) { return From(value, ConvertError::kAssign); }
  static std::vector<E> From(const Value& value, ConvertError error) {
    auto array = ValueToArray(value, Tag(), error);
    return array ? Form::Elements(*array) : std::vector<E>();
  }
};

// Fixed-size arrays show as arrays of their size.
template <class E, std::size_t N>
struct ValueForm<std::array<E, N>> {
  using Storage = Value;
  static String Tag() { return ValueForm<std::vector<E>>::Tag(); }
  static Value To(const std::array<E, N>& value) {
    return ValueForm<std::vector<E>>::To(std::vector<E>(value.begin(), value.end()));
  }
  static Value ToStorage(const std::array<E, N>& value) { return To(value); }
  static std::array<E, N> FromStorage(const Value& value) { return From(value, ConvertError::kAssign); }
  static std::array<E, N> From(const Value& value, ConvertError error) {
    const std::vector<E> items = ValueForm<std::vector<E>>::From(value, error);
    std::array<E, N> result{};
    std::copy_n(items.begin(), std::min(items.size(), N), result.begin());
    return result;
  }
};

template <class E, int N>
struct ValueForm<MultiArray<E, N>> {
  using Form = ArrayForm<E>;
  using Storage = Value;
  static String Tag() { return u"[" + String(N - 1, u',') + u"]" + ValueForm<E>::Tag(); }
  static Value To(const MultiArray<E, N>& value) {
    const auto& lengths = value.Lengths();
    return Value(Form::Make(value.Items(), std::vector<int>(lengths.begin(), lengths.end())));
  }
  static Value ToStorage(const MultiArray<E, N>& value) { return To(value); }
  static MultiArray<E, N> FromStorage(const Value& value) { return From(value, ConvertError::kAssign); }
  // An array of another number of dimensions keeps its elements: its first length is the total.
  static MultiArray<E, N> From(const Value& value, ConvertError error) {
    MultiArray<E, N> result;
    auto array = ValueToArray(value, Tag(), error);
    if (!array) return result;
    std::array<int, N> lengths;
    lengths.fill(1);
    if (array->Dimensions() == N) {
      std::copy(array->Lengths().begin(), array->Lengths().end(), lengths.begin());
    } else {
      lengths[0] = array->Length();
    }
    result.Resize(lengths);
    result.Items() = Form::Elements(*array);
    return result;
  }
};

// Arguments: how a parameter of type P is converted from a value, held during the call and passed.
template <class P>
struct Param {
  using Stored = std::remove_cvref_t<P>;
  static String Tag() { return ValueForm<Stored>::Tag(); }
  static Stored From(const Value& value, ConvertError error = ConvertError::kPush) {
    return ValueForm<Stored>::From(value, error);
  }
  static decltype(auto) Pass(Stored& stored) {
    if constexpr (std::is_lvalue_reference_v<P>) {
      return (stored);
    } else {
      return std::move(stored);
    }
  }
};

template <>
struct Param<StringView> {
  using Stored = String;
  static String Tag() { return u"$"; }
  static String From(const Value& value, ConvertError error = ConvertError::kPush) {
    return ValueToString(value, error);
  }
  static StringView Pass(const String& stored) { return stored; }
};

// Values and root objects by const reference refer to the argument itself: no copy is made.
template <>
struct Param<const Value&> {
  using Stored = const Value*;
  static String Tag() { return u":Object"; }
  static Stored From(const Value& value, ConvertError = ConvertError::kPush) { return &value; }
  static const Value& Pass(Stored stored) { return *stored; }
};

template <>
struct Param<const ObjectPtr&> {
  using Stored = const ObjectPtr*;
  static String Tag() { return u":Object"; }
  static Stored From(const Value& value, ConvertError error = ConvertError::kPush) {
    if (value.IsText()) ThrowConvertError(error);
    return &value.Object();
  }
  static const ObjectPtr& Pass(Stored stored) { return *stored; }
};

// Objects by reference or pointer: the argument value keeps the object alive during the call, so
// no reference count is taken.
template <class P>
requires(std::is_reference_v<P> || std::is_pointer_v<P>) &&
    ObjectType<std::remove_cvref_t<std::remove_pointer_t<P>>> struct Param<P> {
  using Object = std::remove_cvref_t<std::remove_pointer_t<std::remove_reference_t<P>>>;
  using Stored = Object*;
  static String Tag() { return ObjectTag<Object>(); }
  static Stored From(const Value& value, ConvertError error = ConvertError::kPush) {
    CheckObjectValue(value, Object::StaticType(), false, error);
    auto* object = static_cast<Object*>(value.Object().get());
    if (!object && !std::is_pointer_v<P>) ThrowConvertError(error);
    return object;
  }
  static decltype(auto) Pass(Stored stored) {
    if constexpr (std::is_pointer_v<P>) {
      return stored;
    } else {
      return (*stored);
    }
  }
};

// Results: the value form of what a call returns; an object returned by reference or pointer is
// handed out when a shared pointer holds it.
template <class R>
struct Result {
  using Plain = std::remove_cvref_t<R>;
  static String Tag() { return ValueForm<Plain>::Tag(); }
  static Value To(const Plain& value) { return ValueForm<Plain>::To(value); }
};

// No result: the tag is empty (read as the root object type) and the value null.
template <>
struct Result<void> {
  static String Tag() { return String(); }
};

template <class R>
requires(std::is_reference_v<R> || std::is_pointer_v<R>) &&
    ObjectType<std::remove_cvref_t<std::remove_pointer_t<R>>> struct Result<R> {
  using Object = std::remove_cvref_t<std::remove_pointer_t<std::remove_reference_t<R>>>;
  static String Tag() { return ObjectTag<Object>(); }
  static Value To(const Object& object) {
    return Value(std::const_pointer_cast<Object>(
        std::static_pointer_cast<const Object>(object.weak_from_this().lock())));
  }
  static Value To(const Object* object) { return object ? To(*object) : Value(); }
};

template <class R, class... A>
String FunctionTag() {
  String tag = u"(";
  [[maybe_unused]] bool first = true;
  ((tag += (first ? u"" : u","), tag += Param<A>::Tag(), first = false), ...);
  return tag + u")" + Result<R>::Tag();
}

// Calls fn with the arguments converted from the value form (missing ones as 0, "" or null) and
// gives its result in the value form (null for void).
template <class R, class... A, class Fn, std::size_t... I>
Value CallWithValues(const Fn& fn, [[maybe_unused]] const Value* args, [[maybe_unused]] std::size_t count,
                     std::index_sequence<I...>) {
  [[maybe_unused]] std::tuple<typename Param<A>::Stored...> stored{
      Param<A>::From(ArgumentAt(args, count, I))...};
  if constexpr (std::is_void_v<R>) {
    fn(Param<A>::Pass(std::get<I>(stored))...);
    return Value();
  } else {
    return Result<R>::To(fn(Param<A>::Pass(std::get<I>(stored))...));
  }
}

// Function references in fields: the value form tells only whether one is set; storing null or 0
// empties the field, any other value leaves it as it is (a number makes no function).
template <class F, class R, class... A>
struct FunctionForm {
  static String Tag() { return FunctionTag<R, A...>(); }
  static Value To(const F& value) { return Value(value ? u"1" : u"0"); }
  static void Assign(F& target, const Value& value) {
    if (value.IsNull() || ValueToLong(value) == 0) target = F();
  }
  static Value Call(const F& function, const Value* args, std::size_t count) {
    if (!function) ThrowNullFunction();
    return CallWithValues<R, A...>(function, args, count, std::index_sequence_for<A...>{});
  }
};

template <class R, class... A>
struct ValueForm<std::function<R(A...)>> : FunctionForm<std::function<R(A...)>, R, A...> {};
template <class R, class... A>
struct ValueForm<R (*)(A...)> : FunctionForm<R (*)(A...), R, A...> {};

template <class T>
concept FunctionReference = requires(T& target, const Value& value) {
  ValueForm<T>::Assign(target, value);
};

// Stores a value into a field of type T.
template <class T>
void AssignValue(T& target, const Value& value) {
  if constexpr (FunctionReference<T>) {
    ValueForm<T>::Assign(target, value);
  } else {
    target = ValueForm<T>::From(value, ConvertError::kAssign);
  }
}
