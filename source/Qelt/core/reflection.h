// Run-time access to the system's types, built from the registered type records: a descriptor
// (TTypeId) per type, found by name or from an object, with its super type, constants, fields,
// methods and type functions, their metadata, reading and writing of fields, invocation by name and
// creation of objects and arrays.
//
// Values cross in the value form: numbers as their decimal text, texts and objects as they are.
// Descriptors are made once and live for the whole run; the pointers handed out stay valid.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <vector>

#include "Qelt/platform/array.h"
#include "Qelt/platform/object.h"

class TTypeId;
class Callable;
class FieldAccess;

// A type record as the key of the class table, ordered by the record's identity.
class TClass : public TObject {
  ZEVRA_TYPE(TClass, TObject)

  TClass& SetClass(const TypeRecord* record);
  const TypeRecord* Class() const { return class_; }
  int Compare(const Value& other) const override;

 private:
  const TypeRecord* class_ = nullptr;
};

class TMember : public TObject {
  ZEVRA_TYPE(TMember, TObject)

  const String& Name() const { return name_; }
  TTypeId* TypeId() const { return typeId_; }
  // The value of the key in the metadata ("" when absent); the whole text for an empty key.
  // Raises "Malformed meta data" on an entry without "=" or with an unclosed quote.
  String MetaData(StringView key = {}) const;
  // Whether the name matches ignoring case.
  bool HasName(StringView name) const;

 protected:
  void InitMember(StringView name, TTypeId* type, StringView meta);

 private:
  String name_;
  String lowerName_;
  TTypeId* typeId_ = nullptr;
  String meta_;
};

class TConstant : public TMember {
  ZEVRA_TYPE(TConstant, TMember)

  TConstant& Init(StringView name, TTypeId* type, StringView meta, StringView value);
  const String& GetString() const { return value_; }
  int GetInt() const { return TextToInt(value_); }
  float GetFloat() const { return TextToFloat(value_); }
  int64_t GetLong() const { return TextToLong(value_); }
  double GetDouble() const { return TextToDouble(value_); }
  int GetPointer() const { return TextToInt(value_); }

 private:
  String value_;
};

// How many 32-bit words a call pushes, checked against the limit of 30.
class CallWords {
 public:
  void Init(const TTypeId* functionType, bool receiver);
  // Raises "_Call() ERROR: Exceeded max args #1" / "#2" when count arguments do not fit.
  void Check(std::size_t count) const {
    if (base_ + static_cast<int>(std::min(count, words_.size())) * 2 > kMaxWords) CheckEachWord(count);
  }

 private:
  static constexpr int kMaxWords = 30;
  void CheckEachWord(std::size_t count) const;

  int base_ = 0;
  std::vector<int> words_;
};

class TField : public TMember {
  ZEVRA_TYPE(TField, TMember)

  TField& Init(StringView name, TTypeId* type, StringView meta, int index);
  // Reading and writing need an object of the declaring type (else: null / nothing happens).
  void Bind(const TypeRecord* declaring, const FieldAccess* access);
  int Index() const { return index_; }

  Value Get(const ObjectPtr& object) const;
  String GetString(const ObjectPtr& object) const;
  int GetInt(const ObjectPtr& object) const { return TextToInt(GetString(object)); }
  int64_t GetLong(const ObjectPtr& object) const { return TextToLong(GetString(object)); }
  float GetFloat(const ObjectPtr& object) const { return TextToFloat(GetString(object)); }
  double GetDouble(const ObjectPtr& object) const { return TextToDouble(GetString(object)); }
  int GetPointer(const ObjectPtr& object) const { return TextToInt(GetString(object)); }
  // Stores the value converted to the field's type; raises "_Assign() ERROR" for an object that
  // is not of the field's type.
  void Set(const ObjectPtr& object, const Value& value) const;
  void SetInt(const ObjectPtr& object, int value) const { Set(object, Value(IntToText(value))); }
  void SetLong(const ObjectPtr& object, int64_t value) const { Set(object, Value(IntToText(value))); }
  void SetFloat(const ObjectPtr& object, float value) const { Set(object, Value(FloatToText(value))); }
  void SetDouble(const ObjectPtr& object, double value) const { Set(object, Value(DoubleToText(value))); }
  void SetString(const ObjectPtr& object, StringView text) const { Set(object, Value(text)); }
  void SetPointer(const ObjectPtr& object, int value) const { Set(object, Value(IntToText(value))); }
  // Where the field lives in the object; null for a field behind accessors.
  void* FieldPtr(const ObjectPtr& object) const;
  // For a field holding a function: calls it with the arguments (no receiver).
  Value Invoke(const ObjectPtr& object, std::initializer_list<Value> args = {}) const;
  Value Invoke(const ObjectPtr& object, const std::vector<Value>& args) const;
  Value InvokeArgs(const ObjectPtr& object, const Value* args, std::size_t count) const;

 private:
  bool Accepts(const ObjectPtr& object) const;

  int index_ = 0;
  const TypeRecord* declaring_ = nullptr;
  const FieldAccess* access_ = nullptr;
  CallWords words_;
};

// What methods and type functions share: the declaring type, the position in the table of
// operations (methods) or of declarations (functions), the implementation and the word count. It has
// no record of its own: TMethod and TFunction name TMember as their super type.
class TCallableMember : public TMember {
 public:
  void Bind(const Callable* call) { call_ = call; }
  TTypeId* SelfTypeId() const { return selfTypeId_; }
  int Index() const { return index_; }
  const std::vector<TTypeId*>& ArgTypes() const;
  TTypeId* ReturnType() const;
  // The implementation (C++ virtual dispatch picks the override of the object's type).
  const Callable* FunctionPtr(const ObjectPtr& object = nullptr) const;

 protected:
  void InitCallable(StringView name, TTypeId* functionType, StringView meta, TTypeId* declaringType,
                    int index, bool receiver);
  // Raises when count arguments exceed the word limit.
  void CheckWords(std::size_t count) const { words_.Check(count); }
  // Whether the object is of the declaring type.
  bool IsReceiver(const ObjectPtr& object) const {
    return object && declaring_ && object->Type().Extends(*declaring_);
  }
  // Calls the implementation with the receiver (null for type functions).
  Value Call(TObject* self, const Value* args, std::size_t count) const;

 private:
  TTypeId* selfTypeId_ = nullptr;
  const TypeRecord* declaring_ = nullptr;  // the declaring type's record
  int index_ = 0;
  const Callable* call_ = nullptr;
  CallWords words_;
};

class TMethod : public TCallableMember {
  ZEVRA_TYPE(TMethod, TMember)

  TMethod& Init(StringView name, TTypeId* functionType, StringView meta, TTypeId* declaringType, int index);
  // Calls the method on the object, arguments converted by the argument types (missing ones as 0,
  // "" or null); the result in the value form. An object not of the declaring type gives null.
  Value Invoke(const ObjectPtr& object, std::initializer_list<Value> args = {}) const;
  Value Invoke(const ObjectPtr& object, const std::vector<Value>& args) const;
  Value InvokeArgs(const ObjectPtr& object, const Value* args, std::size_t count) const;
};

class TFunction : public TCallableMember {
  ZEVRA_TYPE(TFunction, TMember)

  TFunction& Init(StringView name, TTypeId* functionType, StringView meta, TTypeId* declaringType, int index);
  // Calls the type function (no receiver).
  Value Invoke(std::initializer_list<Value> args = {}) const;
  Value Invoke(const std::vector<Value>& args) const;
  Value InvokeArgs(const Value* args, std::size_t count) const;
};

class TTypeId : public TObject {
  ZEVRA_TYPE(TTypeId, TObject)
  enum class Kind {
    kByte,
    kShort,
    kInt,
    kLong,
    kFloat,
    kDouble,
    kString,
    kObject,
    kArray,
    kPointer,
    kFunction,
    kNull
  };

  const String& Name() const { return name_; }
  // The value of the key in the type's metadata, as for members.
  String MetaData(StringView key = {}) const;
  TTypeId* SuperType() const { return super_; }
  TTypeId* ElementType() const { return elementType_; }
  // The array type of this element type; only one is made, whatever dimensions later calls give.
  TTypeId* ArrayType(int dimensions = 1);
  TTypeId* PointerType();
  // The function type returning this type with the argument types.
  TTypeId* FunctionType(const std::vector<TTypeId*>& args = {});
  bool IsFunctionType() const { return retType_ != nullptr; }
  // Function types only; others raise "TypeID is not a function type".
  TTypeId* ReturnType() const;
  const std::vector<TTypeId*>& ArgTypes() const;
  // 1 when this is other or derives from it.
  int ExtendsType(const TTypeId* other) const;
  const std::vector<TTypeId*>& DerivedTypes() const { return derived_; }
  // A new instance (the empty text for the String type); raises "Unable to create new object" for a
  // type without constructor.
  Value NewObject() const;

  // The members this type declares itself, in declaration order.
  const std::vector<std::shared_ptr<TConstant>>& Constants() const;
  const std::vector<std::shared_ptr<TField>>& Fields() const;
  const std::vector<std::shared_ptr<TMethod>>& Methods() const;
  const std::vector<std::shared_ptr<TFunction>>& Functions() const;
  // Case-insensitive search, own members first, then the super type's; null when none.
  TConstant* FindConstant(StringView name) const;
  TField* FindField(StringView name) const;
  TMethod* FindMethod(StringView name) const;
  TFunction* FindFunction(StringView name) const;
  // The super types' members first, then the own. Methods ordered by slot, one per slot (the most
  // derived declaration); functions by name, one per name.
  std::vector<TConstant*> EnumConstants() const;
  std::vector<TField*> EnumFields() const;
  std::vector<TMethod*> EnumMethods() const;
  std::vector<TFunction*> EnumFunctions() const;
  void EnumConstants(std::vector<TConstant*>& list) const;
  void EnumFields(std::vector<TField*>& list) const;
  void EnumMethods(std::vector<TMethod*>& list) const;
  void EnumFunctions(std::vector<TFunction*>& list) const;

  // Array types only; others raise "TypeID is not an array type". A null array counts as empty.
  std::shared_ptr<TArray> NewArray(int length, const std::vector<int>& dims = {}) const;
  std::shared_ptr<TArray> ArraySlice(const std::shared_ptr<TArray>& array, int start, int end = -1) const;
  int ArrayLength(const std::shared_ptr<TArray>& array, int dimension = 0) const;
  int ArrayDimensions(const std::shared_ptr<TArray>& array) const;
  Value GetArrayElement(const std::shared_ptr<TArray>& array, int index) const;
  void SetArrayElement(const std::shared_ptr<TArray>& array, int index, const Value& value) const;

  // By name in any case; "T[]" array types, "Int Ptr" pointer types, "T(A,B)" function types.
  static TTypeId* ForName(StringView name);
  // A text gives the String type, an array its array type ("Null[]" when empty), an object its type.
  static TTypeId* ForObject(const Value& object);
  // By type tag ("i", ":TName", "[]$", "(i,$):TName", "*i"); null when none.
  static TTypeId* ForTypeTag(StringView tag);
  // Every descriptor, by lower-case name.
  static std::vector<TTypeId*> EnumTypes();

  TTypeId& Init(StringView name, int size, const TypeRecord* record = nullptr, TTypeId* super = nullptr);
  TTypeId& SetClass(const TypeRecord* record);
  // Makes descriptors for the records registered since the last call.
  static void _Update();
  // Makes the member lists from the record (once); done on first use of the members.
  void _Resolve() const;

  Kind GetKind() const { return kind_; }
  int Size() const { return size_; }
  const TypeRecord* Class() const { return class_; }
  // The type tag ("i", ":TName", ...); raises "\"Name\" was unexpected at this time" for a type
  // that has none.
  const String& TypeTag() const;
  // 32-bit words a value of this type takes in a call: 2 for Long and Double.
  int Words() const { return kind_ == Kind::kLong || kind_ == Kind::kDouble ? 2 : 1; }

 private:
  friend struct ReflectionState;
  struct Lists {
    std::vector<std::shared_ptr<TConstant>> constants;
    std::vector<std::shared_ptr<TField>> fields;
    std::vector<std::shared_ptr<TMethod>> methods;
    std::vector<std::shared_ptr<TFunction>> functions;
  };
  template <class M>
  static M* FindIn(const TTypeId* type, StringView name, std::vector<std::shared_ptr<M>> Lists::*list);
  template <class M>
  void AppendChain(std::vector<M*>& list, std::vector<std::shared_ptr<M>> Lists::*members) const;
  const Lists& Members() const;
  void RequireArray() const;
  static TTypeId* Make(Kind kind);
  static TTypeId* FunctionTypeOfTag(StringView tag);

  String name_;
  String meta_;
  const TypeRecord* class_ = nullptr;
  int size_ = 4;
  Kind kind_ = Kind::kObject;
  mutable bool resolved_ = false;
  mutable Lists lists_;
  TTypeId* super_ = nullptr;
  std::vector<TTypeId*> derived_;
  TTypeId* arrayType_ = nullptr;
  TTypeId* elementType_ = nullptr;
  mutable String typeTag_;
  TTypeId* pointerType_ = nullptr;
  TTypeId* functionType_ = nullptr;
  std::vector<TTypeId*> argTypes_;
  TTypeId* retType_ = nullptr;
};

// The built-in descriptors.
TTypeId* ByteTypeId();
TTypeId* ShortTypeId();
TTypeId* IntTypeId();
TTypeId* LongTypeId();
TTypeId* FloatTypeId();
TTypeId* DoubleTypeId();
TTypeId* ObjectTypeId();
TTypeId* StringTypeId();
TTypeId* ArrayTypeId();     // "Null[]", the root of array types
TTypeId* PointerTypeId();   // "Ptr", the root of pointer types
TTypeId* FunctionTypeId();  // "Null()", the root of function types
TTypeId* NullTypeId();
// Byte, Short, Int, Long, Float and Double.
bool IsPrimitiveType(const TTypeId* type);

void InitModuleReflection();
