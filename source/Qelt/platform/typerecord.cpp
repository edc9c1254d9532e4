/*
 * Keeps the reflection's type records: each holds its declarations, a link to its super type and a
 * constructor, and a process-wide list makes registered records findable by name. Declarations are
 * appended first; method slots are worked out only when someone reads declarations, slot counts or
 * a method's slot, walking up the super chain. Metadata is brought to one form as it is stored.
 */
#include "Qelt/platform/typerecord.h"

#include <cassert>

#include "Qelt/platform/object.h"
#include "Qelt/platform/unicase.h"

namespace {

// A local static is constructed on first use, so registration works even during static
// initialization. The list holds plain pointers, so a registered record must stay alive.
std::vector<const TypeRecord*>& Registered() {
  static std::vector<const TypeRecord*> records;
  return records;
}

bool SameIgnoringCase(StringView a, StringView b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerCaseUnit(a[i]) != LowerCaseUnit(b[i])) return false;
  }
  return true;
}

}  // namespace

Value FieldAccess::Call(const TObject&, const Value*, std::size_t) const { return Value(); }

// Null means the field offers no direct storage, as with fields behind a getter and a setter.
void* FieldAccess::Location(TObject&) const { return nullptr; }

TypeRecord::TypeRecord(const char* name, const TypeRecord* super) : name_(FromAscii(name)), super_(super) {}

// Records are compared by address, and a type counts as extending itself.
bool TypeRecord::Extends(const TypeRecord& other) const {
  for (const TypeRecord* record = this; record; record = record->super_) {
    if (record == &other) return true;
  }
  return false;
}

std::shared_ptr<TObject> TypeRecord::Construct() const { return constructor_ ? constructor_() : nullptr; }

const std::deque<Declaration>& TypeRecord::Declarations() const {
  AssignSlots();
  return declarations_;
}

int TypeRecord::SlotCount() const {
  AssignSlots();
  return slotCount_;
}

int TypeRecord::SlotOfMethod(StringView name) const {
  for (const TypeRecord* record = this; record; record = record->super_) {
    record->AssignSlots();
    for (const Declaration& declaration : record->declarations_) {
      if (declaration.kind == Declaration::kMethod && SameIgnoringCase(declaration.name, name)) {
        return declaration.slot;
      }
    }
  }
  return -1;
}

// Resumes at slotted_, so declarations added after an earlier read still get slots. The super's
// count is taken only once: its methods must be declared before this runs for a derived type.
void TypeRecord::AssignSlots() const {
  if (!slotsStarted_) {
    slotsStarted_ = true;
    slotCount_ = super_ ? super_->SlotCount() : 0;
  }
  for (; slotted_ < declarations_.size(); ++slotted_) {
    Declaration& declaration = declarations_[slotted_];
    if (declaration.kind != Declaration::kMethod) continue;
    // With super slots 0 to 2, an override of slot 1 keeps 1 and the first new method gets 3.
    const int inherited = super_ ? super_->SlotOfMethod(declaration.name) : -1;
    declaration.slot = inherited >= 0 ? inherited : slotCount_++;
  }
}

TypeRecord& TypeRecord::Meta(StringView meta) {
  meta_ = NormalizeMetaData(meta);
  return *this;
}

TypeRecord& TypeRecord::SetConstructor(Constructor constructor) {
  constructor_ = std::move(constructor);
  return *this;
}

Declaration& TypeRecord::Declare(Declaration declaration) {
  declaration.meta = NormalizeMetaData(declaration.meta);
  declarations_.push_back(std::move(declaration));
  return declarations_.back();
}

TypeRecord& TypeRecord::Register() {
  // Repeated calls add nothing; RegisterType registers the super types again for every derived
  // type.
  if (!registered_) {
    // Type names are unique ignoring case: the reflection finds types by name.
    assert(!Find(name_) && "two types registered under one name");
    registered_ = true;
    Registered().push_back(this);
  }
  return *this;
}

const std::vector<const TypeRecord*>& TypeRecord::All() { return Registered(); }

const TypeRecord* TypeRecord::Find(StringView name) {
  for (const TypeRecord* record : Registered()) {
    if (SameIgnoringCase(record->Name(), name)) return record;
  }
  return nullptr;
}

// Gives entries parted by single blanks, each with a value: a  b="x y" becomes a=1 b="x y".
String NormalizeMetaData(StringView meta) {
  String result;
  std::size_t i = 0;
  while (i < meta.size()) {
    if (meta[i] == u' ') {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < meta.size() && meta[end] != u' ' && meta[end] != u'=') ++end;
    if (!result.empty()) result += u' ';
    result.append(meta.substr(i, end - i));
    if (end >= meta.size() || meta[end] != u'=') {
      result += u"=1";
      i = end;
      continue;
    }
    // The value: quoted (may hold blanks) or up to the next blank.
    std::size_t valueEnd = end + 1;
    if (valueEnd < meta.size() && meta[valueEnd] == u'"') {
      const std::size_t close = meta.find(u'"', valueEnd + 1);
      // An unclosed quote takes the rest of the text as its value.
      valueEnd = close == StringView::npos ? meta.size() : close + 1;
    } else {
      while (valueEnd < meta.size() && meta[valueEnd] != u' ') ++valueEnd;
    }
    result.append(meta.substr(end, valueEnd - end));
    i = valueEnd;
  }
  return result;
}

const TypeRecord& StringTypeRecord() {
  static const TypeRecord record("String", &TObject::StaticType());
  return record;
}
