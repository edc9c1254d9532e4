// The root object type and the value type that holds "any object or a text".
//
// Objects are shared (std::shared_ptr) and live as long as someone refers to them. Back-links
// (parent, owner, screen, the room of a figure) are std::weak_ptr so that trees and graphs free
// themselves.
#pragma once

#include <memory>
#include <variant>

#include "Qelt/platform/text.h"
#include "Qelt/platform/typerecord.h"

class Value;

class TObject : public std::enable_shared_from_this<TObject> {
 public:
  virtual ~TObject() = default;

  // The root's record is named "Object".
  static TypeRecord& StaticType();
  virtual const TypeRecord& Type() const { return StaticType(); }

  // The text form; the root gives the type's name.
  virtual String ToString() const;
  // Order against another value; the root orders objects by identity (0 only for itself).
  virtual int Compare(const Value& other) const;

  // A shared pointer to this object, of the given type (null when it is not one).
  template <class T = TObject>
  std::shared_ptr<T> Self() {
    return std::dynamic_pointer_cast<T>(shared_from_this());
  }
  template <class T = TObject>
  std::shared_ptr<const T> Self() const {
    return std::dynamic_pointer_cast<const T>(shared_from_this());
  }
};

using ObjectPtr = std::shared_ptr<TObject>;
using WeakObjectPtr = std::weak_ptr<TObject>;

// Null, a text or an object.
class Value {
 public:
  Value() = default;
  Value(std::nullptr_t) {}
  Value(String text) : data_(std::move(text)) {}
  Value(StringView text) : data_(std::in_place_type<String>, text) {}
  Value(const char16_t* text) : data_(String(text)) {}
  template <class T, class = std::enable_if_t<std::is_base_of_v<TObject, T>>>
  Value(std::shared_ptr<T> object) {
    if (object) data_ = ObjectPtr(std::move(object));
  }

  bool IsNull() const { return data_.index() == 0; }
  bool IsText() const { return data_.index() == 1; }
  bool IsObject() const { return data_.index() == 2; }
  explicit operator bool() const { return !IsNull(); }

  // The text; the empty text when this is not a text.
  const String& Text() const;
  // The object; null when this is not an object.
  const ObjectPtr& Object() const;
  // The object as T; null when this is not an object of type T.
  template <class T>
  std::shared_ptr<T> As() const {
    return std::dynamic_pointer_cast<T>(Object());
  }
  // The text itself, an object's ToString, or the empty text for null.
  String ToString() const;
  // The same object, equal texts, or both null.
  bool Same(const Value& other) const;
  // Order used by ordered maps of values: texts by code unit, objects by their Compare.
  int Compare(const Value& other) const;

 private:
  std::variant<std::monostate, String, ObjectPtr> data_;
};

// Ordering functor over values for std::map.
struct ValueLess {
  bool operator()(const Value& a, const Value& b) const { return a.Compare(b) < 0; }
};
