// Run-time type records: one per type of the system, registered by its module's initialisation.
// A record gives the type's name and metadata, its super type, a constructor (none for abstract
// types) and its declarations; the reflection builds its descriptors from the registered records.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Qelt/platform/text.h"

class TObject;

class TypeRecord {
 public:
  using Constructor = std::function<std::shared_ptr<TObject>()>;

  TypeRecord(const char* name, const TypeRecord* super);
  TypeRecord(const TypeRecord&) = delete;
  TypeRecord& operator=(const TypeRecord&) = delete;

  const String& Name() const { return name_; }
  const String& MetaData() const { return meta_; }
  const TypeRecord* Super() const { return super_; }
  // True when this is other or other is reached through the super chain.
  bool Extends(const TypeRecord& other) const;
  bool IsRegistered() const { return registered_; }

  bool HasConstructor() const { return static_cast<bool>(constructor_); }
  std::shared_ptr<TObject> Construct() const;

  // Registration, used by the modules' initialisation: each returns the record for chaining.
  TypeRecord& Meta(String meta);
  TypeRecord& SetConstructor(Constructor constructor);
  // Adds the record to the list of all records (once).
  TypeRecord& Register();

  // Every registered record, in registration order.
  static const std::vector<const TypeRecord*>& All();
  // Case-insensitive lookup among registered records by name; null when none.
  static const TypeRecord* Find(StringView name);

 private:
  String name_;
  String meta_;
  const TypeRecord* super_;
  Constructor constructor_;
  bool registered_ = false;
};

// Declares the type record of a class derived from TObject. Put it first in the class body; the
// members after it are public.
#define ZEVRA_TYPE(Self, Super)                                          \
 public:                                                                 \
  using SuperType = Super;                                               \
  static ::TypeRecord& StaticType() {                                    \
    static ::TypeRecord record(#Self, &Super::StaticType());             \
    return record;                                                       \
  }                                                                      \
  const ::TypeRecord& Type() const override { return StaticType(); }

// Registers T's record with a constructor when T is default-constructible and not abstract.
template <class T>
TypeRecord& RegisterType() {
  TypeRecord& record = T::StaticType();
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
    if (!record.HasConstructor()) {
      record.SetConstructor([] { return std::static_pointer_cast<TObject>(std::make_shared<T>()); });
    }
  }
  return record.Register();
}
