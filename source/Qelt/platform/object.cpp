#include "Qelt/platform/object.h"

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
    const int c = Text().compare(other.Text());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  if (other.IsObject()) return -other.Object()->Compare(*this);
  // Null before texts.
  if (IsNull()) return other.IsNull() ? 0 : -1;
  return 1;
}
