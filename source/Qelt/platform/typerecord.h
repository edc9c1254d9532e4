// Run-time type records: one per type of the system, registered by its module's initialisation.
// A record gives the type's name and metadata, its super type, a constructor (none for abstract
// types) and its declarations in declaration order (constants, fields, methods, type functions),
// each with a type tag, metadata and the means to read, write or call it. The reflection builds its
// descriptors from the registered records and nothing else.
//
// Records are filled through RegisterType<T>() (typebuilder.h); this header has no templates so that
// the root object type can include it.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "Qelt/platform/text.h"

class TObject;
class Value;

// Reads and writes one field of an instance in the value form (primitives as decimal text, texts and
// objects as they are). The instance is of the declaring type or derived from it.
class FieldAccess {
 public:
  virtual ~FieldAccess() = default;
  virtual Value Get(const TObject& object) const = 0;
  // Stores the value converted to the field's type; an object of another type raises
  // "_Assign() ERROR".
  virtual void Set(TObject& object, const Value& value) const = 0;
  // Where the field is stored in the instance; null for fields kept behind accessors.
  virtual void* Location(TObject& object) const;
  // For a field holding a function: calls it with the arguments converted (no receiver).
  virtual Value Call(const TObject& object, const Value* args, std::size_t count) const;
};

// Calls a method (with the receiver) or a type function (receiver null), arguments converted from
// the value form (missing ones as 0, "" or null), the result in the value form.
class Callable {
 public:
  virtual ~Callable() = default;
  virtual Value Call(TObject* self, const Value* args, std::size_t count) const = 0;
};

struct Declaration {
  enum Kind { kConstant = 1, kField = 3, kMethod = 6, kFunction = 7 };

  Kind kind = kConstant;
  String name;
  // "i", "$", ":TName", "[]i", "(i,$):TName", ... ; for methods and functions the function type.
  String tag;
  // Metadata as stored: key=value entries separated by a blank (a bare key stored as key=1).
  String meta;
  // Constants: the value text.
  String constant;
  std::shared_ptr<const FieldAccess> field;
  std::shared_ptr<const Callable> call;
  // Methods: the position in the type's table of operations; an override shares its base's.
  int slot = -1;
};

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

  // The declarations in declaration order; references stay valid as more are added. Method slots
  // are assigned on this call (a method named like one of a super type takes that one's slot), so
  // the order in which modules register does not matter as long as all registered before first use.
  const std::deque<Declaration>& Declarations() const;
  // Number of slots in the table of operations, the super types' included.
  int SlotCount() const;

  // Registration, used by the modules' initialisation: each returns the record for chaining.
  // Metadata is given as written in braces in a declaration: a bare key is stored as key=1.
  TypeRecord& Meta(StringView meta);
  TypeRecord& SetConstructor(Constructor constructor);
  Declaration& Declare(Declaration declaration);
  // Adds the record to the list of all records (once).
  TypeRecord& Register();

  // The reflection keeps its descriptor of this record here, so that finding it costs nothing.
  TObject* Descriptor() const { return descriptor_; }
  void SetDescriptor(TObject* descriptor) const { descriptor_ = descriptor; }

  // Every registered record, in registration order (a super type before its derived types).
  static const std::vector<const TypeRecord*>& All();
  // Case-insensitive lookup among registered records by name; null when none.
  static const TypeRecord* Find(StringView name);

 private:
  void AssignSlots() const;
  int SlotOfMethod(StringView name) const;

  String name_;
  String meta_;
  const TypeRecord* super_;
  Constructor constructor_;
  bool registered_ = false;
  mutable std::deque<Declaration> declarations_;
  mutable bool slotsStarted_ = false;
  mutable std::size_t slotted_ = 0;  // declarations whose slots are assigned
  mutable int slotCount_ = 0;
  mutable TObject* descriptor_ = nullptr;
};

// Metadata as written in braces (`nosave _exposeToLua="selected"`) to the stored form
// (`nosave=1 _exposeToLua="selected"`).
String NormalizeMetaData(StringView meta);

// The record of the platform's text type ("String", derived from the root object type). Texts are no
// objects here: a Value holding a text stands for a String object.
const TypeRecord& StringTypeRecord();

// Declares the type record of a class derived from TObject. Put it first in the class body; the
// members after it are public.
#define ZEVRA_TYPE(Self, Super)                              \
 public:                                                     \
  using BaseClass = Super;                                   \
  static ::TypeRecord& StaticType() {                        \
    static ::TypeRecord record(#Self, &Super::StaticType()); \
    return record;                                           \
  }                                                          \
  const ::TypeRecord& Type() const override { return StaticType(); }
