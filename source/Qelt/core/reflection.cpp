/*
 * Builds runtime type descriptors from the registered type records and looks types and members up
 * by name, by type tag or by object. Lookups first convert records added since the last call,
 * while the members of a type are read only when first asked for. Array, pointer and function
 * types are derived on demand from their element or result type and then kept. One shared state
 * owns the descriptors, so the raw pointers passed around here stay valid. Members only borrow the
 * access and call objects of the type records, and invoking them goes through those.
 */
#include "Qelt/core/reflection.h"

#include <algorithm>
#include <map>

#include "Qelt/platform/containers.h"
#include "Qelt/platform/exception.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"
#include "Qelt/platform/unicase.h"

// The module state: every descriptor (owned here, never removed), the name table by lower-case
// name, the number of type records converted so far and the built-in descriptors. The class table
// is kept in the records themselves (TypeRecord::Descriptor).
struct ReflectionState {
  // Sole place where descriptors are owned; byName and the links between types are plain pointers
  // into it, so removing an entry would leave them dangling.
  std::vector<std::shared_ptr<TTypeId>> all;
  // Holds one type per lower-case name; a later type with the same name replaces the entry, but
  // the earlier descriptor lives on in all.
  std::map<String, TTypeId*> byName;
  // Count of records already handled from the front of TypeRecord::All(), so _Update looks only at
  // those after it.
  std::size_t converted = 0;
  bool ready = false;
  TTypeId *byteType = nullptr, *shortType = nullptr, *intType = nullptr, *longType = nullptr;
  TTypeId *floatType = nullptr, *doubleType = nullptr, *objectType = nullptr, *stringType = nullptr;
  TTypeId *arrayRoot = nullptr, *pointerRoot = nullptr, *functionRoot = nullptr, *nullType = nullptr;

  // Creates the fixed descriptors in dependency order: objectType before the string and array
  // types that have it as super type. Make and Init call State() themselves, so this may run only
  // after ready is set.
  void MakeBuiltins() {
    using Kind = TTypeId::Kind;
    auto make = [](Kind kind, const char16_t* name, int size, const TypeRecord* record, TTypeId* super) {
      TTypeId* type = TTypeId::Make(kind);
      type->Init(name, size, record, super);
      return type;
    };
    byteType = make(Kind::kByte, u"Byte", 1, nullptr, nullptr);
    shortType = make(Kind::kShort, u"Short", 2, nullptr, nullptr);
    intType = make(Kind::kInt, u"Int", 4, nullptr, nullptr);
    longType = make(Kind::kLong, u"Long", 8, nullptr, nullptr);
    floatType = make(Kind::kFloat, u"Float", 4, nullptr, nullptr);
    doubleType = make(Kind::kDouble, u"Double", 8, nullptr, nullptr);
    // Init also attaches this descriptor to the TObject record, so _Update finds it taken and
    // doesn't make a second one. The same holds for the string and array records below.
    objectType = make(Kind::kObject, u"Object", 4, &TObject::StaticType(), nullptr);
    // The root's own declarations (ToString, Compare) are read like any other type's.
    objectType->resolved_ = false;
    stringType = make(Kind::kString, u"String", 4, &StringTypeRecord(), objectType);
    arrayRoot = make(Kind::kArray, u"Null[]", 4, &TArray::StaticType(), objectType);
    pointerRoot = make(Kind::kPointer, u"Ptr", 4, nullptr, nullptr);
    functionRoot = make(Kind::kFunction, u"Null()", 4, nullptr, nullptr);
    nullType = make(Kind::kNull, u"Null", 4, nullptr, nullptr);
    // Linked afterwards because nullType is created last. With these links, asking the Null type
    // for its array type returns the root instead of making another "Null[]".
    arrayRoot->elementType_ = nullType;
    nullType->arrayType_ = arrayRoot;
    nullType->functionType_ = functionRoot;
  }
};

namespace {

ReflectionState& State() {
  static ReflectionState state;
  if (!state.ready) {
    // Set before MakeBuiltins, which comes back into State() through Make and Init; set
    // afterwards, the calls would recurse without end.
    state.ready = true;
    state.MakeBuiltins();
  }
  return state;
}

// Cuts blanks and the control characters below them at both ends, and returns a copy that doesn't
// depend on the given text.
String Trimmed(StringView text) {
  std::size_t start = 0, end = text.size();
  while (start < end && text[start] <= u' ') ++start;
  while (end > start && text[end - 1] <= u' ') --end;
  return String(text.substr(start, end - start));
}

[[noreturn]] void MalformedMetaData() { Throw(u"Malformed meta data"); }

// Entries "key=value" separated by a blank; a value in double quotes may hold blanks.
String MetaDataValue(StringView meta, StringView key) {
  if (key.empty()) return String(meta);
  std::size_t i = 0;
  while (i < meta.size()) {
    const std::size_t equals = meta.find(u'=', i);
    if (equals == StringView::npos) MalformedMetaData();
    const StringView entryKey = meta.substr(i, equals - i);
    std::size_t start = equals + 1, end;
    StringView value;
    if (start < meta.size() && meta[start] == u'"') {
      const std::size_t close = meta.find(u'"', start + 1);
      if (close == StringView::npos) MalformedMetaData();
      value = meta.substr(start + 1, close - start - 1);
      end = close + 1;
    } else {
      // An unquoted value ends at the next blank or, for the last entry, at the end of the text.
      end = std::min(meta.find(u' ', start), meta.size());
      value = meta.substr(start, end - start);
    }
    if (entryKey == key) return String(value);
    i = end;
    if (i < meta.size() && meta[i] == u' ') ++i;
  }
  return String();
}

// The parts of a list of type tags, split at the commas outside nested brackets.
std::vector<StringView> SplitTags(StringView text) {
  std::vector<StringView> parts;
  // Without this, an empty list would yield one empty part, and "()i" would get an argument.
  if (text.empty()) return parts;
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'(' || c == u'[') ++depth;
    if (c == u')' || c == u']') --depth;
    if (c == u',' && depth == 0) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  parts.push_back(text.substr(start));
  return parts;
}

// Tag letters are matched with case. String is included here although IsPrimitiveType doesn't
// count it.
TTypeId* PrimitiveOfTag(char16_t letter) {
  switch (letter) {
    case u'b':
      return ByteTypeId();
    case u's':
      return ShortTypeId();
    case u'i':
      return IntTypeId();
    case u'l':
      return LongTypeId();
    case u'f':
      return FloatTypeId();
    case u'd':
      return DoubleTypeId();
    case u'$':
      return StringTypeId();
    default:
      return nullptr;
  }
}

// A plain lookup that ignores case; it neither converts new records nor creates derived types,
// which is left to ForName.
TTypeId* FromNameTable(StringView name) {
  auto& table = State().byName;
  auto it = table.find(ToLowerText(name));
  return it == table.end() ? nullptr : it->second;
}

}  // namespace

TTypeId* ByteTypeId() { return State().byteType; }
TTypeId* ShortTypeId() { return State().shortType; }
TTypeId* IntTypeId() { return State().intType; }
TTypeId* LongTypeId() { return State().longType; }
TTypeId* FloatTypeId() { return State().floatType; }
TTypeId* DoubleTypeId() { return State().doubleType; }
TTypeId* ObjectTypeId() { return State().objectType; }
TTypeId* StringTypeId() { return State().stringType; }
TTypeId* ArrayTypeId() { return State().arrayRoot; }
TTypeId* PointerTypeId() { return State().pointerRoot; }
TTypeId* FunctionTypeId() { return State().functionRoot; }
TTypeId* NullTypeId() { return State().nullType; }

// Numeric types only: String and Object are not included. ForName uses this to decide what may
// have a pointer type. The type must not be null.
bool IsPrimitiveType(const TTypeId* type) {
  using Kind = TTypeId::Kind;
  switch (type->GetKind()) {
    case Kind::kByte:
    case Kind::kShort:
    case Kind::kInt:
    case Kind::kLong:
    case Kind::kFloat:
    case Kind::kDouble:
      return true;
    default:
      return false;
  }
}

// ---- TClass

TClass& TClass::SetClass(const TypeRecord* record) {
  class_ = record;
  return *this;
}

int TClass::Compare(const Value& other) const {
  auto that = other.As<TClass>();
  if (!that) return TObject::Compare(other);
  if (class_ == that->class_) return 0;
  // std::less gives a consistent order even for unrelated pointers, which the plain operator
  // doesn't promise. The order follows addresses, so it can differ between runs.
  return std::less<const TypeRecord*>()(class_, that->class_) ? -1 : 1;
}

// ---- Members

void TMember::InitMember(StringView name, TTypeId* type, StringView meta) {
  name_ = String(name);
  // Lowered once here, so that HasName has to lower only the name being looked for.
  lowerName_ = ToLowerText(name);
  typeId_ = type;
  meta_ = String(meta);
}

String TMember::MetaData(StringView key) const { return MetaDataValue(meta_, key); }

// Compares without building a lowered copy, as lookups call it for one member after another. The
// length check relies on lowering unit by unit, which keeps the length.
bool TMember::HasName(StringView name) const {
  if (name.size() != lowerName_.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char16_t unit = name[i];
    const char16_t lower =
        unit < 0x80 ? (unit >= u'A' && unit <= u'Z' ? unit + 32 : unit) : LowerCaseUnit(unit);
    if (lower != lowerName_[i]) return false;
  }
  return true;
}

TConstant& TConstant::Init(StringView name, TTypeId* type, StringView meta, StringView value) {
  InitMember(name, type, meta);
  value_ = String(value);
  return *this;
}

// Works out the words a call needs before its arguments, then the size of each declared argument.
// A method returning Long starts at 2: one for the receiver and one for the result. A type that is
// not a function leaves the argument list empty.
void CallWords::Init(const TTypeId* functionType, bool receiver) {
  base_ = receiver ? 1 : 0;
  words_.clear();
  if (!functionType || !functionType->IsFunctionType()) return;
  if (functionType->ReturnType()->GetKind() == TTypeId::Kind::kLong) ++base_;  // locates a 64-bit result
  for (const TTypeId* arg : functionType->ArgTypes()) words_.push_back(arg->Words());
}

// Only reached when the arguments could take more than the limit.
void CallWords::CheckEachWord(std::size_t count) const {
  int used = base_;
  // Arguments beyond the declared ones have no known size and are not counted.
  const std::size_t taken = std::min(count, words_.size());
  for (std::size_t i = 0; i < taken; ++i) {
    // Catches an argument that starts when no word is left. One that starts in the last free word
    // but needs more gets past this test; the next argument or the check after the loop then
    // catches it.
    if (used >= kMaxWords) Throw(u"_Call() ERROR: Exceeded max args #1");
    used += words_[i];
  }
  if (used > kMaxWords) Throw(u"_Call() ERROR: Exceeded max args #2");
}

TField& TField::Init(StringView name, TTypeId* type, StringView meta, int index) {
  InitMember(name, type, meta);
  index_ = index;
  words_.Init(type, false);
  return *this;
}

// Keeps pointers only. The record and its access object belong to the type registration and have
// to outlive the field.
void TField::Bind(const TypeRecord* declaring, const FieldAccess* access) {
  declaring_ = declaring;
  access_ = access;
}

// Common guard for reading, writing and calling: the field must be bound and the object non-null
// and of the declaring type or a derived one. A failed guard isn't an error; reads give an empty
// Value and writes do nothing.
bool TField::Accepts(const ObjectPtr& object) const {
  return object && access_ && declaring_ && object->Type().Extends(*declaring_);
}

Value TField::Get(const ObjectPtr& object) const { return Accepts(object) ? access_->Get(*object) : Value(); }

String TField::GetString(const ObjectPtr& object) const {
  const Value value = Get(object);
  // Values that aren't text give an empty string; nothing is converted.
  return value.IsText() ? value.Text() : String();
}

void TField::Set(const ObjectPtr& object, const Value& value) const {
  if (Accepts(object)) access_->Set(*object, value);
}

void* TField::FieldPtr(const ObjectPtr& object) const {
  return Accepts(object) ? access_->Location(*object) : nullptr;
}

Value TField::Invoke(const ObjectPtr& object, std::initializer_list<Value> args) const {
  return InvokeArgs(object, args.begin(), args.size());
}

Value TField::Invoke(const ObjectPtr& object, const std::vector<Value>& args) const {
  return InvokeArgs(object, args.data(), args.size());
}

Value TField::InvokeArgs(const ObjectPtr& object, const Value* args, std::size_t count) const {
  // Checked before the object is looked at, so too many arguments raise an error even for a null
  // object.
  words_.Check(count);
  return Accepts(object) ? access_->Call(*object, args, count) : Value();
}

// Shared set-up of methods and functions. The receiver flag adds the word for the object, and a
// null declaring type leaves the member without a class record.
void TCallableMember::InitCallable(StringView name, TTypeId* functionType, StringView meta,
                                   TTypeId* declaringType, int index, bool receiver) {
  InitMember(name, functionType, meta);
  selfTypeId_ = declaringType;
  declaring_ = declaringType ? declaringType->Class() : nullptr;
  index_ = index;
  words_.Init(functionType, receiver);
}

const std::vector<TTypeId*>& TCallableMember::ArgTypes() const { return TypeId()->ArgTypes(); }

TTypeId* TCallableMember::ReturnType() const { return TypeId()->ReturnType(); }

// The object plays no part in the choice: the result is the bound call for any object.
const Callable* TCallableMember::FunctionPtr(const ObjectPtr&) const { return call_; }

Value TCallableMember::Call(TObject* self, const Value* args, std::size_t count) const {
  // A member that was never bound returns an empty Value.
  return call_ ? call_->Call(self, args, count) : Value();
}

TMethod& TMethod::Init(StringView name, TTypeId* functionType, StringView meta, TTypeId* declaringType,
                       int index) {
  InitCallable(name, functionType, meta, declaringType, index, true);
  return *this;
}

Value TMethod::Invoke(const ObjectPtr& object, std::initializer_list<Value> args) const {
  return InvokeArgs(object, args.begin(), args.size());
}

Value TMethod::Invoke(const ObjectPtr& object, const std::vector<Value>& args) const {
  return InvokeArgs(object, args.data(), args.size());
}

Value TMethod::InvokeArgs(const ObjectPtr& object, const Value* args, std::size_t count) const {
  CheckWords(count);
  // An object that isn't a valid receiver gives an empty Value instead of reaching the call.
  return IsReceiver(object) ? Call(object.get(), args, count) : Value();
}

TFunction& TFunction::Init(StringView name, TTypeId* functionType, StringView meta, TTypeId* declaringType,
                           int index) {
  InitCallable(name, functionType, meta, declaringType, index, false);
  return *this;
}

Value TFunction::Invoke(std::initializer_list<Value> args) const {
  return InvokeArgs(args.begin(), args.size());
}

Value TFunction::Invoke(const std::vector<Value>& args) const { return InvokeArgs(args.data(), args.size()); }

Value TFunction::InvokeArgs(const Value* args, std::size_t count) const {
  CheckWords(count);
  // Functions have no receiver, so null is passed and there is no object to check.
  return Call(nullptr, args, count);
}

// ---- TTypeId: making and linking descriptors

TTypeId* TTypeId::Make(Kind kind) {
  auto type = std::make_shared<TTypeId>();
  type->kind_ = kind;
  State().all.push_back(type);
  return type.get();
}

// For types described by their arguments, not by their declarations. It clears the member lists
// and marks them as resolved, so _Resolve adds nothing unless the caller resets the flag, as is
// done for Object.
TTypeId& TTypeId::Init(StringView name, int size, const TypeRecord* record, TTypeId* super) {
  name_ = String(name);
  size_ = size;
  class_ = record;
  super_ = super;
  lists_ = Lists();
  resolved_ = true;
  State().byName[ToLowerText(name_)] = this;
  // The first descriptor keeps the record. Array types all pass the TArray record, which therefore
  // stays with the root array type made at the start.
  if (record && !record->Descriptor()) record->SetDescriptor(this);
  return *this;
}

// Fills a descriptor from a record, including its metadata. Unlike Init it leaves resolved_ alone,
// so the declarations can still be read on first use.
TTypeId& TTypeId::SetClass(const TypeRecord* record) {
  name_ = record->Name();
  meta_ = record->MetaData();
  class_ = record;
  if (record == &StringTypeRecord()) {
    kind_ = Kind::kString;
  } else if (record == &TArray::StaticType()) {
    kind_ = Kind::kArray;
  }
  State().byName[ToLowerText(name_)] = this;
  if (!record->Descriptor()) record->SetDescriptor(this);
  return *this;
}

// Turns records registered since the last call into descriptors. With 3 converted and 5 present,
// it handles indexes 3 and 4; with nothing new it costs only the comparison, so lookups can call
// it each time.
void TTypeId::_Update() {
  ReflectionState& state = State();
  const auto& records = TypeRecord::All();
  if (state.converted == records.size()) return;
  const std::size_t first = state.converted;
  state.converted = records.size();
  for (std::size_t i = first; i < records.size(); ++i) {
    const TypeRecord* record = records[i];
    // Records that already have a descriptor, such as those of the built-in types, are passed over
    // but still counted.
    if (record->Descriptor()) continue;
    TTypeId* type = Make(Kind::kObject);
    type->SetClass(record);
    // Super types are registered before their derived types, so their descriptors exist.
    const TypeRecord* superRecord = record->Super();
    TTypeId* super = superRecord ? static_cast<TTypeId*>(superRecord->Descriptor()) : nullptr;
    // A record without a super type hangs below Object, so the super chain of each converted type
    // ends there.
    type->super_ = super ? super : state.objectType;
    type->super_->derived_.push_back(type);
  }
}

// Builds the member lists from the class declarations on first access. It is const because the
// lists are a cache; waiting until now lets tags name types that were registered after this one.
void TTypeId::_Resolve() const {
  if (resolved_ || !class_) return;
  // Set before the loop, so a nested call returns at once instead of adding the members twice.
  resolved_ = true;
  TTypeId* self = const_cast<TTypeId*>(this);
  int index = 0;
  for (const Declaration& declaration : class_->Declarations()) {
    // Counts skipped declarations too, so the index of a field or function is its place in the
    // record's declarations.
    const int position = index++;
    TTypeId* type = ForTypeTag(declaration.tag);
    // A declaration whose tag names no known type is left out without an error.
    if (!type) continue;
    switch (declaration.kind) {
      case Declaration::kConstant: {
        auto constant = std::make_shared<TConstant>();
        constant->Init(declaration.name, type, declaration.meta, declaration.constant);
        lists_.constants.push_back(constant);
        break;
      }
      case Declaration::kField: {
        auto field = std::make_shared<TField>();
        field->Init(declaration.name, type, declaration.meta, position);
        field->Bind(class_, declaration.field.get());
        lists_.fields.push_back(field);
        break;
      }
      case Declaration::kMethod: {
        auto method = std::make_shared<TMethod>();
        // Methods get the declared slot, not the position. EnumMethods treats methods with the
        // same slot as one and keeps the most derived.
        method->Init(declaration.name, type, declaration.meta, self, declaration.slot);
        method->Bind(declaration.call.get());
        lists_.methods.push_back(method);
        break;
      }
      case Declaration::kFunction: {
        auto function = std::make_shared<TFunction>();
        function->Init(declaration.name, type, declaration.meta, self, position);
        function->Bind(declaration.call.get());
        lists_.functions.push_back(function);
        break;
      }
    }
  }
}

TTypeId* TTypeId::ArrayType(int dimensions) {
  if (arrayType_) return arrayType_;
  // One dimension gives "Int[]", three give "Int[,,]"; values below 1 count as 1.
  const String name =
      name_ + u"[" + String(static_cast<std::size_t>(std::max(dimensions, 1) - 1), u',') + u"]";
  TTypeId* array = Make(Kind::kArray);
  // The super type is the array of the element's super type, so an array of a derived type extends
  // the array of its base. Elements without a super type lead to the root array type.
  array->Init(name, 4, &TArray::StaticType(), super_ ? super_->ArrayType(1) : ArrayTypeId());
  array->elementType_ = this;
  arrayType_ = array;
  return array;
}

// Named like "Int Ptr" and kept after the first call. As with arrays, the super type follows the
// target's super type and ends at the root pointer type.
TTypeId* TTypeId::PointerType() {
  if (pointerType_) return pointerType_;
  TTypeId* pointer = Make(Kind::kPointer);
  pointer->Init(name_ + u" Ptr", 4, nullptr, super_ ? super_->PointerType() : PointerTypeId());
  pointer->elementType_ = this;
  pointerType_ = pointer;
  return pointer;
}

// One function type per result and argument list, found again by its name.
TTypeId* TTypeId::FunctionType(const std::vector<TTypeId*>& args) {
  String name = name_ + u"(";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i > 0) name += u",";
    name += args[i]->Name();
  }
  name += u")";
  TTypeId* function = FromNameTable(name);
  // The name alone isn't proof, since names can be replaced in the table; the result type has to
  // match as well. The root function type is accepted for "Null()" although it has no result type
  // set.
  if (!function || (function->retType_ != this && function != FunctionTypeId())) {
    function = Make(Kind::kFunction);
    // The super type is the function without arguments of the result's super type, so arguments
    // play no part in ExtendsType.
    function->Init(name, 4, nullptr, super_ ? super_->FunctionType({}) : FunctionTypeId());
    function->retType_ = this;
    function->argTypes_ = args;
  }
  if (!functionType_) functionType_ = function;
  return function;
}

TTypeId* TTypeId::ReturnType() const {
  // The root function type has no result type either, so it raises the same error.
  if (!retType_) Throw(u"TypeID is not a function type");
  return retType_;
}

const std::vector<TTypeId*>& TTypeId::ArgTypes() const {
  if (!retType_) Throw(u"TypeID is not a function type");
  return argTypes_;
}

// Walks up the super links. A type extends itself, and null gives 0.
int TTypeId::ExtendsType(const TTypeId* other) const {
  for (const TTypeId* type = this; type; type = type->super_) {
    if (type == other) return 1;
  }
  return 0;
}

String TTypeId::MetaData(StringView key) const { return MetaDataValue(meta_, key); }

Value TTypeId::NewObject() const {
  // Strings are values without a constructor, so a new one is simply an empty text.
  if (kind_ == Kind::kString) return Value(String());
  if (!class_ || !class_->HasConstructor()) Throw(u"Unable to create new object");
  return Value(class_->Construct());
}

// ---- TTypeId: members

const TTypeId::Lists& TTypeId::Members() const {
  _Resolve();
  return lists_;
}

const std::vector<std::shared_ptr<TConstant>>& TTypeId::Constants() const { return Members().constants; }
const std::vector<std::shared_ptr<TField>>& TTypeId::Fields() const { return Members().fields; }
const std::vector<std::shared_ptr<TMethod>>& TTypeId::Methods() const { return Members().methods; }
const std::vector<std::shared_ptr<TFunction>>& TTypeId::Functions() const { return Members().functions; }

// Searches the type itself, then its super types, and returns the first match, so a derived
// declaration hides one of the same name further up. The member stays owned by the list of its
// type; null means that no type in the chain has it.
template <class M>
M* TTypeId::FindIn(const TTypeId* type, StringView name, std::vector<std::shared_ptr<M>> Lists::*list) {
  for (; type; type = type->super_) {
    for (const auto& member : type->Members().*list) {
      if (member->HasName(name)) return member.get();
    }
  }
  return nullptr;
}

TConstant* TTypeId::FindConstant(StringView name) const { return FindIn(this, name, &Lists::constants); }
TField* TTypeId::FindField(StringView name) const { return FindIn(this, name, &Lists::fields); }
TMethod* TTypeId::FindMethod(StringView name) const { return FindIn(this, name, &Lists::methods); }
TFunction* TTypeId::FindFunction(StringView name) const { return FindIn(this, name, &Lists::functions); }

template <class M>
void TTypeId::AppendChain(std::vector<M*>& list, std::vector<std::shared_ptr<M>> Lists::*members) const {
  // Super types go first, so the list runs from the root down to this type. SortKeepingLast
  // depends on that order to find the most derived entry.
  if (super_) super_->AppendChain(list, members);
  for (const auto& member : Members().*members) list.push_back(member.get());
}

namespace {

// Sorts stably by the key and keeps, of equal keys, the last entry (the most derived declaration).
template <class M, class Key>
void SortKeepingLast(std::vector<M*>& list, Key key) {
  std::stable_sort(list.begin(), list.end(), [&](const M* a, const M* b) { return key(a) < key(b); });
  std::vector<M*> kept;
  for (M* member : list) {
    if (!kept.empty() && key(kept.back()) == key(member)) {
      // Base entries with slots 0 and 1 followed by derived ones with 1 and 2 leave base 0,
      // derived 1 and derived 2. An unstable sort could leave the base entry last.
      kept.back() = member;
    } else {
      kept.push_back(member);
    }
  }
  list = std::move(kept);
}

}  // namespace

// Constants and fields are not merged: a name declared in both a base and a derived type appears
// twice, the base one first.
void TTypeId::EnumConstants(std::vector<TConstant*>& list) const { AppendChain(list, &Lists::constants); }
void TTypeId::EnumFields(std::vector<TField*>& list) const { AppendChain(list, &Lists::fields); }

void TTypeId::EnumMethods(std::vector<TMethod*>& list) const {
  AppendChain(list, &Lists::methods);
  // Sorts the whole list, including entries the caller had put there before.
  SortKeepingLast(list, [](const TMethod* m) { return m->Index(); });
}

void TTypeId::EnumFunctions(std::vector<TFunction*>& list) const {
  AppendChain(list, &Lists::functions);
  // Functions are matched by name, because their index is only a position within one type and can
  // repeat between types. Names are compared with case here, unlike in FindFunction.
  SortKeepingLast(list, [](const TFunction* f) -> const String& { return f->Name(); });
}

std::vector<TConstant*> TTypeId::EnumConstants() const {
  std::vector<TConstant*> list;
  EnumConstants(list);
  return list;
}

std::vector<TField*> TTypeId::EnumFields() const {
  std::vector<TField*> list;
  EnumFields(list);
  return list;
}

std::vector<TMethod*> TTypeId::EnumMethods() const {
  std::vector<TMethod*> list;
  EnumMethods(list);
  return list;
}

std::vector<TFunction*> TTypeId::EnumFunctions() const {
  std::vector<TFunction*> list;
  EnumFunctions(list);
  return list;
}

// ---- TTypeId: arrays

void TTypeId::RequireArray() const {
  // The array helpers below run this first, so calling them on another kind of type raises an
  // error even when the array passed is null.
  if (kind_ != Kind::kArray || !elementType_) Throw(u"TypeID is not an array type");
}

std::shared_ptr<TArray> TTypeId::NewArray(int length, const std::vector<int>& dims) const {
  RequireArray();
  // Only elements of object kind pass their class record; strings, numbers and nested arrays are
  // described by the tag alone.
  const TypeRecord* elementRecord = elementType_->kind_ == Kind::kObject ? elementType_->class_ : nullptr;
  // Given dimensions replace the length, which counts only when dims is empty.
  return TArray::Create(elementType_->TypeTag(), dims.empty() ? std::vector<int>{length} : dims,
                        elementRecord);
}

std::shared_ptr<TArray> TTypeId::ArraySlice(const std::shared_ptr<TArray>& array, int start, int end) const {
  RequireArray();
  // A null array is treated as an empty one: slicing gives a new array of length 0, and the
  // helpers below report length 0 and one dimension.
  return array ? array->Slice(start, end) : NewArray(0);
}

int TTypeId::ArrayLength(const std::shared_ptr<TArray>& array, int dimension) const {
  RequireArray();
  return array ? array->SpanLength(dimension) : 0;
}

int TTypeId::ArrayDimensions(const std::shared_ptr<TArray>& array) const {
  RequireArray();
  return array ? array->Dimensions() : 1;
}

Value TTypeId::GetArrayElement(const std::shared_ptr<TArray>& array, int index) const {
  RequireArray();
  return array ? array->Get(index) : Value();
}

void TTypeId::SetArrayElement(const std::shared_ptr<TArray>& array, int index, const Value& value) const {
  RequireArray();
  if (array) array->Set(index, value);
}

// ---- TTypeId: lookups

TTypeId* TTypeId::ForName(StringView name) {
  _Update();
  if (EndsWith(name, u"[]")) {
    TTypeId* element = ForName(Trimmed(name.substr(0, name.size() - 2)));
    return element ? element->ArrayType(1) : nullptr;
  }
  if (EndsWith(name, u"Ptr")) {
    // Drops four characters, "Ptr" and the blank before it: "Int Ptr" leaves "Int". The bare name
    // "Ptr" leaves nothing and is looked up in the table, as is a class whose name happens to end
    // this way.
    const String rest = name.size() > 4 ? Trimmed(name.substr(0, name.size() - 4)) : String();
    TTypeId* target = rest.empty() ? nullptr : ForName(rest);
    if (target && (IsPrimitiveType(target) || target->kind_ == Kind::kPointer)) return target->PointerType();
    return FromNameTable(name);
  }
  if (EndsWith(name, u")")) {
    if (TTypeId* known = FromNameTable(name)) return known;
    const std::size_t open = name.find(u'(');
    if (open == StringView::npos) return nullptr;
    TTypeId* result = ForName(Trimmed(name.substr(0, open)));
    // A missing or unknown result becomes Null, and an unknown argument becomes Object, so a
    // well-formed function name still gives a type.
    if (!result) result = NullTypeId();
    std::vector<TTypeId*> args;
    // The length leaves out the closing bracket: in "Int(Float)" the bracket opens at 3, and five
    // characters from 4 are "Float".
    const String argText = Trimmed(name.substr(open + 1, name.size() - open - 2));
    if (!argText.empty()) {
      std::size_t start = 0;
      while (true) {
        const std::size_t comma = std::min(argText.find(u',', start), argText.size());
        TTypeId* arg = ForName(Trimmed(StringView(argText).substr(start, comma - start)));
        args.push_back(arg ? arg : ObjectTypeId());
        if (comma == argText.size()) break;
        start = comma + 1;
      }
    }
    // Cleared so that FunctionType stores the type found for this name as the result's function
    // type.
    result->functionType_ = nullptr;
    return result->FunctionType(args);
  }
  return FromNameTable(name);
}

TTypeId* TTypeId::ForObject(const Value& object) {
  // Brings the descriptors up to date first, because the last line reads the one attached to the
  // object's record.
  _Update();
  if (object.IsNull()) return nullptr;
  if (object.IsText()) return StringTypeId();
  const TObject& instance = *object.Object();
  // Arrays share one record, so its descriptor can't tell their element types apart; the element
  // tag does. An empty array gives the root array type.
  if (&instance.Type() == &TArray::StaticType()) {
    const auto& array = static_cast<const TArray&>(instance);
    if (array.Lengths().empty() || array.Lengths()[0] == 0) return ArrayTypeId();
    TTypeId* element = ForTypeTag(array.ElementTag());
    return element ? element->ArrayType(1) : nullptr;
  }
  return static_cast<TTypeId*>(instance.Type().Descriptor());
}

TTypeId* TTypeId::FunctionTypeOfTag(StringView tag) {
  // The last bracket closes the outer list: "((i)f,d)$" gives the arguments "(i)f" and "d" and the
  // result "$". Parts that can't be resolved count as Object.
  const std::size_t close = tag.rfind(u')');
  if (close == StringView::npos) return nullptr;
  std::vector<TTypeId*> args;
  for (StringView part : SplitTags(tag.substr(1, close - 1))) {
    TTypeId* arg = ForTypeTag(part);
    args.push_back(arg ? arg : ObjectTypeId());
  }
  TTypeId* result = ForTypeTag(tag.substr(close + 1));
  return (result ? result : ObjectTypeId())->FunctionType(args);
}

// Parses a tag by its first character and resolves the rest recursively: "[]*i" is an array of
// pointers to Int. A tag that can't be resolved gives null.
TTypeId* TTypeId::ForTypeTag(StringView tag) {
  if (tag.empty()) return nullptr;
  switch (tag[0]) {
    case u'[': {
      const std::size_t close = tag.find(u']');
      if (close == StringView::npos) return nullptr;
      TTypeId* element = ForTypeTag(tag.substr(close + 1));
      if (!element) return nullptr;
      // Counts the commas before the closing bracket: "[,]f" has one and asks for two dimensions.
      const auto commas = std::count(tag.begin(), tag.begin() + static_cast<std::ptrdiff_t>(close), u',');
      return element->ArrayType(static_cast<int>(commas) + 1);
    }
    case u':': {
      StringView name = tag.substr(1);
      const std::size_t dot = name.rfind(u'.');
      // Keeps only the part after the last dot, as types are listed without a module prefix:
      // ":a.b.TFoo" looks for "TFoo".
      if (dot != StringView::npos) name = name.substr(dot + 1);
      return ForName(name);
    }
    case u'(':
      return FunctionTypeOfTag(tag);
    case u'*': {
      if (tag.size() == 1) return PointerTypeId();
      TTypeId* target = ForTypeTag(tag.substr(1));
      return target ? target->PointerType() : nullptr;
    }
    default:
      if (tag == u"Null") return NullTypeId();  // the tag the Null type gives itself
      return tag.size() == 1 ? PrimitiveOfTag(tag[0]) : nullptr;
  }
}

// Builds the tag on first use and keeps it. Composite tags are put together from those of their
// parts in the form ForTypeTag reads, for example "(i,f)$" for a String function taking Int and
// Float.
const String& TTypeId::TypeTag() const {
  if (!typeTag_.empty()) return typeTag_;
  switch (kind_) {
    case Kind::kByte:
      typeTag_ = u"b";
      break;
    case Kind::kShort:
      typeTag_ = u"s";
      break;
    case Kind::kInt:
      typeTag_ = u"i";
      break;
    case Kind::kLong:
      typeTag_ = u"l";
      break;
    case Kind::kFloat:
      typeTag_ = u"f";
      break;
    case Kind::kDouble:
      typeTag_ = u"d";
      break;
    case Kind::kString:
      typeTag_ = u"$";
      break;
    case Kind::kObject:
      typeTag_ = u":" + name_;
      break;
    case Kind::kNull:
      typeTag_ = u"Null";
      break;
    case Kind::kArray:
      typeTag_ = u"[]" + (elementType_ ? elementType_->TypeTag() : String(u"Null"));
      break;
    case Kind::kPointer:
      typeTag_ = elementType_ ? u"*" + elementType_->TypeTag() : String(u"*");
      break;
    case Kind::kFunction: {
      // The root function type has no result, so it has no tag and raises an error instead.
      if (!retType_) Throw(u"\"" + name_ + u"\" was unexpected at this time");
      String tag = u"(";
      for (std::size_t i = 0; i < argTypes_.size(); ++i) {
        if (i > 0) tag += u",";
        tag += argTypes_[i]->TypeTag();
      }
      typeTag_ = tag + u")" + retType_->TypeTag();
      break;
    }
  }
  return typeTag_;
}

// Lists the name table in order of lower-case name. That includes array, pointer and function
// types created so far, so the result can grow after further lookups.
std::vector<TTypeId*> TTypeId::EnumTypes() {
  _Update();
  std::vector<TTypeId*> types;
  for (const auto& [name, type] : State().byName) types.push_back(type);
  return types;
}

void InitModuleReflection() {
  ZEVRA_INIT_ONCE();
  InitModuleContainers();
  // Creates the built-in types now, so they claim the Object, String and array records before any
  // conversion runs.
  State();
  RegisterType<TClass>().Method(u"Compare", &TClass::Compare);
  RegisterType<TMember>()
      .Method(u"Name", &TMember::Name)
      .Method(u"TypeId", &TMember::TypeId)
      .Method(u"MetaData", &TMember::MetaData);
  RegisterType<TConstant>()
      .Method(u"GetString", &TConstant::GetString)
      .Method(u"GetInt", &TConstant::GetInt)
      .Method(u"GetFloat", &TConstant::GetFloat)
      .Method(u"GetLong", &TConstant::GetLong)
      .Method(u"GetDouble", &TConstant::GetDouble);
  RegisterType<TField>()
      .Method(u"Get", &TField::Get)
      .Method(u"GetString", &TField::GetString)
      .Method(u"Set", &TField::Set);
  RegisterType<TMethod>().Method(u"ReturnType", &TMethod::ReturnType);
  RegisterType<TFunction>().Method(u"ReturnType", &TFunction::ReturnType);
  RegisterType<TTypeId>()
      .Method(u"Name", &TTypeId::Name)
      .Method(u"MetaData", &TTypeId::MetaData)
      .Method(u"SuperType", &TTypeId::SuperType)
      .Method(u"ElementType", &TTypeId::ElementType)
      .Method(u"ExtendsType", &TTypeId::ExtendsType)
      .Method(u"NewObject", &TTypeId::NewObject)
      .Method(u"FindField", &TTypeId::FindField)
      .Method(u"FindConstant", &TTypeId::FindConstant)
      .Method(u"FindMethod", &TTypeId::FindMethod)
      .Method(u"FindFunction", &TTypeId::FindFunction)
      .Function(u"ForName", &TTypeId::ForName)
      .Function(u"ForObject", &TTypeId::ForObject);
}
