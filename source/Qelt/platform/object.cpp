#include "Qelt/platform/object.h"

#include "Qelt/platform/texthash.h"

TypeRecord& TObject::StaticType() {
  static TypeRecord record("Object", nullptr);
  return record;
}

String TObject::ToString() const { return Type().Name(); }

int TObject::Compare(const Value& other) const {
  if (!other.IsObject()) return 1;
  const TObject* that = other.Object().get();
  if (that == this) return 0;
  return std::less<const TObject*>()(this, that) ? -1 : 1;
}

String Value::ToString() const {
  if (IsText()) return Text();
  if (IsObject()) return Object()->ToString();
  return String();
}

bool Value::Same(const Value& other) const {
  if (kind_ != other.kind_) return false;
  if (IsText()) return Text() == other.Text();
  return Object() == other.Object();
}

int Value::Compare(const Value& other) const {
  if (IsObject()) return Object()->Compare(other);
  if (IsText() && other.IsText()) {
    return CompareText(Text(), other.Text());
  }
  if (other.IsObject()) return -other.Object()->Compare(*this);
  // Null before texts.
  if (IsNull()) return other.IsNull() ? 0 : -1;
  return 1;
}

WeakValue::WeakValue(const Value& value) {
  if (value.IsText()) {
    kind_ = Kind::Text;
    text_ = value.Text();
  } else if (value.IsObject()) {
    kind_ = Kind::Object;
    object_ = value.Object();
  }
}

Value WeakValue::Lock() const {
  if (IsText()) return Value(text_);
  return IsObject() ? Value(object_.lock()) : Value();
}

bool WeakValue::HoldsSameObject(const Value& value) const {
  // Objects are made with one control block each, so sharing the block is being the same object
  // (a live one, since the value holds it); a gone object's block lives on only for its weak links.
  if (!IsObject() || !value.IsObject()) return false;
  const ObjectPtr& other = value.Object();
  return !object_.owner_before(other) && !other.owner_before(object_);
}
