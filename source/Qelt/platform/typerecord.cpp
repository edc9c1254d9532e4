#include "Qelt/platform/typerecord.h"

#include "Qelt/platform/object.h"

namespace {

std::vector<const TypeRecord*>& Registered() {
  static std::vector<const TypeRecord*> records;
  return records;
}

}  // namespace

TypeRecord::TypeRecord(const char* name, const TypeRecord* super)
    : name_(FromAscii(name)), super_(super) {}

bool TypeRecord::Extends(const TypeRecord& other) const {
  for (const TypeRecord* record = this; record; record = record->super_) {
    if (record == &other) return true;
  }
  return false;
}

std::shared_ptr<TObject> TypeRecord::Construct() const {
  return constructor_ ? constructor_() : nullptr;
}

TypeRecord& TypeRecord::Meta(String meta) {
  meta_ = std::move(meta);
  return *this;
}

TypeRecord& TypeRecord::SetConstructor(Constructor constructor) {
  constructor_ = std::move(constructor);
  return *this;
}

TypeRecord& TypeRecord::Register() {
  if (!registered_) {
    registered_ = true;
    Registered().push_back(this);
  }
  return *this;
}

const std::vector<const TypeRecord*>& TypeRecord::All() { return Registered(); }

const TypeRecord* TypeRecord::Find(StringView name) {
  const String lower = ToLowerText(name);
  for (const TypeRecord* record : Registered()) {
    if (ToLowerText(record->Name()) == lower) return record;
  }
  return nullptr;
}
