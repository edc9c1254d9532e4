// The root object type and the value type that holds "any object or a text".
//
// Objects are shared (std::shared_ptr) and live as long as someone refers to them. Back-links
// (parent, owner, screen, the room of a figure) are std::weak_ptr so that trees and graphs free
// themselves.
#pragma once

#include <memory>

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
  // What a value (or a WeakValue) holds.
  enum class Kind : unsigned char { Null, Text, Object };

  Value() = default;
  Value(std::nullptr_t) {}
  Value(String text) : kind_(Kind::Text), text_(std::move(text)) {}
  Value(StringView text) : kind_(Kind::Text), text_(text) {}
  Value(const char16_t* text) : kind_(Kind::Text), text_(text) {}
  template <class T, class = std::enable_if_t<std::is_base_of_v<TObject, T>>>
  Value(std::shared_ptr<T> object) {
    if (object) {
      kind_ = Kind::Object;
      object_ = std::move(object);
    }
  }

  bool IsNull() const { return kind_ == Kind::Null; }
  bool IsText() const { return kind_ == Kind::Text; }
  bool IsObject() const { return kind_ == Kind::Object; }
  explicit operator bool() const { return !IsNull(); }

  // The text; the empty text when this is not a text.
  const String& Text() const { return text_; }
  // The object; null when this is not an object.
  const ObjectPtr& Object() const { return object_; }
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
  // Plain members rather than a variant: at most one of text_ and object_ is in use.
  Kind kind_ = Kind::Null;
  String text_;
  ObjectPtr object_;
};

// A Value that does not keep its object alive: null, a text, or a weak link to an object. What
// only matches or names an object (event listener limits, a listener's target) holds it this way,
// so that holding it never keeps the object, and a cycle through it frees itself.
class WeakValue {
 public:
  WeakValue() = default;
  WeakValue(const Value& value);

  // Nothing is held.
  bool IsNull() const { return kind_ == Kind::Null; }
  bool IsText() const { return kind_ == Kind::Text; }
  // An object is held, alive or gone.
  bool IsObject() const { return kind_ == Kind::Object; }
  // The object held has gone.
  bool Expired() const { return IsObject() && object_.expired(); }
  const String& Text() const { return text_; }
  // The value: the text, the object while it lives, else null.
  Value Lock() const;
  // Whether the value holds the very object held here (never once it has gone); no reference
  // count is touched.
  bool HoldsSameObject(const Value& value) const;

 private:
  using Kind = Value::Kind;
  Kind kind_ = Kind::Null;
  String text_;
  WeakObjectPtr object_;
};

// Ordering functor over values for std::map.
struct ValueLess {
  bool operator()(const Value& a, const Value& b) const { return a.Compare(b) < 0; }
};
