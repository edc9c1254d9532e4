/*
 * Keeps a record's entries in an ordered map and answers lookups from that map or, for larger
 * records, from a hash table built beside it. Writes by key go through Add, which keeps the two in
 * step; lookups lower-case the key and end in FindLower. Get and the typed getters share Lookup,
 * which also follows "a::b" keys into nested records. Joining, appending and differences are loops
 * over the entries built on Add and Get. The index holds iterators and key texts owned by the map,
 * so each change of the map must keep the index in step.
 */
#include "Qelt/core/data.h"

#include <type_traits>
#include <typeinfo>
#include <utility>

#include "Qelt/core/stringbuffer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/typebuilder.h"

std::shared_ptr<TDoubleData> TDoubleData::Create(double value) {
  auto result = std::make_shared<TDoubleData>();
  result->value = value;
  return result;
}

namespace {

// The key as a lower string, without a reference of its own; null for texts and other objects.
// The type is final, so its exact type answers what a dynamic cast would, at a fraction of the cost
// (every lookup and every Add asks).
static_assert(std::is_final_v<TLowerString>);
const TLowerString* LowerKey(const Value& key) {
  const TObject* object = key.Object().get();
  return object && typeid(*object) == typeid(TLowerString) ? static_cast<const TLowerString*>(object)
                                                           : nullptr;
}

}  // namespace

TData::Map::const_iterator TData::FindLower(StringView lower) const {
  // A record that shrank below 16 entries is searched through the map again, but an index already
  // made stays and is still maintained, so growing back needs no rebuild.
  if (data_.size() < kIndexedFrom) return data_.find(LowerText{lower});
  if (!index_.byKey) {
    index_.byKey = std::make_unique<TextTable<Map::iterator, StringView>>();
    auto& entries = const_cast<Map&>(data_);  // the index hands out changeable entries to Add
    for (auto it = entries.begin(); it != entries.end(); ++it) (*index_.byKey)[it->first->Lower()] = it;
  }
  const Map::iterator* found = index_.byKey->Find(lower);
  return found ? *found : data_.end();
}

TData::Map::const_iterator TData::Find(const Value& key) const {
  if (const TLowerString* lower = LowerKey(key)) return FindLower(lower->Lower());
  return FindLower(LowerTextBuffer(key.IsText() ? StringView(key.Text()) : StringView()).View());
}

// Erasing the empty range from found to found removes nothing; it is the standard way to turn a
// const_iterator of the map into an iterator without a second search.
TData::Map::iterator TData::Find(const Value& key) {
  const auto found = std::as_const(*this).Find(key);
  return data_.erase(found, found);  // the same entry, changeable
}

TData& TData::Init(const std::shared_ptr<TMap>& map) {
  if (!map) return *this;
  data_.clear();
  // The index must go together with the entries, because its iterators and key texts point into
  // them. Adding one by one also merges keys that differ only in case: "Name" = 1 followed by
  // "NAME" = 2 leaves one entry, spelled "Name", with 2.
  index_.byKey.reset();
  for (const auto& [key, value] : *map) Add(key, value);
  return *this;
}

// Nested records are copied in depth, so changing one in the copy leaves the source alone. Other
// objects are not cloned, and the key objects are shared by both records. The entries go straight
// into the map without Add, since the source's keys are already unique.
std::shared_ptr<TData> TData::Copy() const {
  auto copy = Create();
  for (const auto& [key, value] : data_) {
    if (auto nested = value.As<TData>()) {
      copy->data_.emplace(key, nested->Copy());
    } else {
      copy->data_.emplace(key, value);
    }
  }
  return copy;
}

namespace {

// A missing record counts as an empty one.
const TData& OrEmpty(const std::shared_ptr<TData>& record) {
  // Static, so that the reference stays valid after the return. For a given record the reference
  // lives only as long as that record, so callers must keep it alive while they use the result.
  static const TData empty;
  return record ? *record : empty;
}

}  // namespace

// The join is flat: a nested record in the source replaces the target's value under that key and
// is not merged with it. Joining a record to itself would only write its own values back, so it is
// skipped.
void TData::JoinInto(const TData& source, TData& target) {
  if (&source == &target) return;
  for (const auto& [key, value] : source.data_) target.Add(key, value);
}

int TData::JoinData(const std::shared_ptr<TData>& source, const std::shared_ptr<TData>& target) {
  if (!source || !target) return 0;
  JoinInto(*source, *target);
  return 1;
}

// Missing records are skipped and later ones win: with x = 1 in the first and x = 2 in the second,
// x ends as 2. The result is 1 even for an empty list.
int TData::AppendDataSets(const std::vector<std::shared_ptr<TData>>& records) {
  for (const auto& record : records) {
    if (record) JoinInto(*record, *this);
  }
  return 1;
}

TData& TData::Append(const std::shared_ptr<TData>& record) {
  if (record) JoinInto(*record, *this);
  return *this;
}

// Gives back this record, not the target, so a chained call goes on with the source.
TData& TData::AppendTo(std::shared_ptr<TData>& target) {
  if (target) JoinInto(*this, *target);
  return *this;
}

// Collects what newRecord adds or changes. Old {a: 1, b: 2} against new {a: 1, b: 3, c: 4} gives
// {c: 4} from the first loop and b = 3 from the second. Keys that are missing or null in the new
// record while the old one has a value are not reported, so a removal cannot be read from the
// result.
std::shared_ptr<TData> TData::DifferenceOf(const TData& oldRecord, const TData& newRecord) {
  auto result = Create();
  for (const auto& [key, value] : newRecord.data_) {
    if (oldRecord.Get(key).IsNull()) result->Add(key, value);
  }
  for (const auto& [key, unused] : oldRecord.data_) {
    const Value newValue = newRecord.Get(key);
    const Value oldValue = oldRecord.Get(key);
    if (newValue.IsNull() || newValue.Same(oldValue)) continue;
    // Comparing texts catches equal values held by different objects: two TDoubleData of 5 have
    // the same text, and so do nested records with the same contents.
    if (newValue.ToString() == oldValue.ToString()) continue;
    if (auto nested = newValue.As<TData>()) {
      // Only the changed part of a nested record is stored. If the old value was no record, it
      // counts as empty and the whole nested contents are reported.
      result->Add(key, DifferenceOf(OrEmpty(oldValue.As<TData>()), *nested));
    } else {
      result->Add(key, newValue);
    }
  }
  return result;
}

std::shared_ptr<TData> TData::GetDataDifference(const std::shared_ptr<TData>& a,
                                                const std::shared_ptr<TData>& b) {
  return DifferenceOf(OrEmpty(a), OrEmpty(b));
}

// The other record is the old side here, so a.GetDifferenceTo(b) equals GetDataDifference(b, a).
std::shared_ptr<TData> TData::GetDifferenceTo(const std::shared_ptr<TData>& other) const {
  return DifferenceOf(OrEmpty(other), *this);
}

TData& TData::Add(const Value& key, Value value) {
  // One walk finds the entry or the place of a new one; a key object is made only for a new entry,
  // and an entry keeps the spelling first added.
  const TLowerString* lowerKey = LowerKey(key);
  const StringView text = lowerKey ? StringView() : StringView(key.Text());
  const LowerTextBuffer lowered(text);
  // This view may point into lowered, which therefore has to be a named local that lives to the
  // end of the function.
  const StringView lower = lowerKey ? lowerKey->Lower() : lowered.View();
  // Gives either the entry itself or the first greater key, which is exactly the hint emplace_hint
  // needs to insert without walking the tree again.
  const auto at = data_.lower_bound(LowerText{lower});
  if (at != data_.end() && at->first->Lower() == lower) {
    at->second = std::move(value);
    return *this;
  }
  Key stored = lowerKey ? std::static_pointer_cast<TLowerString>(key.Object()) : TLowerString::Create(text);
  const auto added = data_.emplace_hint(at, std::move(stored), std::move(value));
  // The index must be keyed by the stored key's own text; the local view would dangle once this
  // call returns.
  if (index_.byKey) (*index_.byKey)[added->first->Lower()] = added;
  return *this;
}

TData& TData::AddString(const Value& key, String text) { return Add(key, Value(std::move(text))); }

TData& TData::AddNumber(const Value& key, double number) { return Add(key, TDoubleData::Create(number)); }

// Only "1", "true" and "yes" in any case count as true; all else, the empty text and "2" included,
// is stored as "FALSE".
TData& TData::AddBoolString(const Value& key, StringView text) {
  const String lower = ToLowerText(text);
  const bool flag = lower == u"1" || lower == u"true" || lower == u"yes";
  return Add(key, Value(flag ? u"TRUE" : u"FALSE"));
}

// Any flag other than 0 is true, negative ones included.
TData& TData::AddBool(const Value& key, int flag) { return Add(key, Value(flag ? u"TRUE" : u"FALSE")); }

Value TData::Remove(const Value& key) {
  Value removed = Get(key);
  const auto it = Find(key);
  if (it == data_.end()) return removed;
  // The index entry goes first: its key text belongs to the map entry, and the iterator is no
  // longer usable after the erase.
  if (index_.byKey) index_.byKey->Erase(it->first->Lower());
  data_.erase(it);
  return removed;
}

// The key is taken whole: "a::b" is not followed into a nested record as in Get, so this can
// answer 0 for a key that Get finds.
int TData::Has(const Value& key) const { return Find(key) != data_.end() ? 1 : 0; }

const Value* TData::FlatFind(const TLowerString* lowerKey, StringView text) const {
  // An empty text or an object other than a lower string finds nothing here.
  if (!lowerKey && text.empty()) return nullptr;
  const auto it = lowerKey ? FindLower(lowerKey->Lower()) : FindLower(LowerTextBuffer(text).View());
  return it == data_.end() ? nullptr : &it->second;
}

// For "a::b::c" the head is "a"; if it holds a record, "b::c" is looked up there and that answer
// is final. If it holds none, the whole text is tried as an ordinary key, as is a text that starts
// with "::". A nested record under "a" thus hides an entry stored here as "a::b". The pointer is
// good only while the entry stays in its record.
const Value* TData::Lookup(const Value& key, bool& nested) const {
  const TLowerString* lowerKey = LowerKey(key);
  const StringView text = lowerKey ? StringView(lowerKey->orig) : StringView(key.Text());
  const std::size_t p = text.find(u"::");
  if (p != StringView::npos && p > 0) {
    const Value* head = FlatFind(nullptr, text.substr(0, p));
    if (const auto* record = head ? dynamic_cast<const TData*>(head->Object().get()) : nullptr) {
      nested = true;
      bool deeper = false;
      return record->Lookup(Value(text.substr(p + 2)), deeper);
    }
  }
  return FlatFind(lowerKey, text);
}

// Here the typed getters part from Get: for a stored null, Get returns that null, while GetString
// and the others return their default.
const Value* TData::Lookup(const Value& key) const {
  bool nested = false;
  const Value* found = Lookup(key, nested);
  return found && !found->IsNull() ? found : nullptr;
}

Value TData::Get(const Value& key, const Value& defaultValue) const {
  bool nested = false;
  const Value* found = Lookup(key, nested);
  // A nested record's answer stands, null included: the default is not applied on that path.
  return found ? *found : nested ? Value() : defaultValue;
}

namespace {

const TDoubleData* NumberIn(const Value& value) {
  return dynamic_cast<const TDoubleData*>(value.Object().get());
}

}  // namespace

// The typed getters read the value where it is stored: a null or missing one gives the default.

String TData::GetString(const Value& key, const String& defaultValue) const {
  const Value* value = Lookup(key);
  return value ? value->ToString() : defaultValue;
}

// Besides "true" and "yes", a text that reads as a number above 0 is true: "2" gives 1, "-1" gives
// 0.
int TData::GetBool(const Value& key, int defaultValue) const {
  const Value* value = Lookup(key);
  if (!value) return defaultValue;
  const String lower = ToLowerText(value->Text());
  if (lower == u"true" || lower == u"yes") return 1;
  return TextToInt(lower) > 0 ? 1 : 0;
}

// A stored TDoubleData gives its number directly; any other value is parsed from its text.
// GetLong, GetFloat and GetInt work the same way.
double TData::GetDouble(const Value& key, double defaultValue) const {
  const Value* value = Lookup(key);
  if (!value) return defaultValue;
  if (const TDoubleData* number = NumberIn(*value)) return number->value;
  return TextToDouble(value->Text());
}

int64_t TData::GetLong(const Value& key, int64_t defaultValue) const {
  const Value* value = Lookup(key);
  if (!value) return defaultValue;
  if (const TDoubleData* number = NumberIn(*value)) return TruncToLong(number->value);
  return TextToLong(value->Text());
}

float TData::GetFloat(const Value& key, float defaultValue) const {
  const Value* value = Lookup(key);
  if (!value) return defaultValue;
  if (const TDoubleData* number = NumberIn(*value)) return static_cast<float>(number->value);
  return TextToFloat(value->Text());
}

int TData::GetInt(const Value& key, int defaultValue) const {
  const Value* value = Lookup(key);
  if (!value) return defaultValue;
  if (const TDoubleData* number = NumberIn(*value)) return TruncToInt(number->value);
  return TextToInt(value->Text());
}

// Goes through Get, so the default serves only a missing key. A stored null, or a value that is no
// TData, gives null and not the default.
std::shared_ptr<TData> TData::GetData(const Value& key, const std::shared_ptr<TData>& defaultValue) const {
  const Value value = Get(key, Value(defaultValue));
  return value.As<TData>();
}

String TData::ToStringFormat(int depth) const {
  TStringBuffer text;
  String indent;
  for (int i = 0; i < depth; ++i) indent += u"|  ";
  text.Append(u"TData\n");
  for (const auto& [key, value] : data_) {
    text.Append(indent).Append(u"|- ").Append(key->orig).Append(u" = ");
    if (auto nested = value.As<TData>()) {
      // No line break is added here, because the nested text ends with its own closing line. A
      // nested entry b at depth 1 appears as "|  |- b = " and its value.
      text.Append(nested->ToStringFormat(depth + 1));
    } else {
      text.Append(value.ToString()).Append(u"\n");
    }
  }
  text.Append(indent).Append(u"'-------\n");
  return text.ToString();
}

namespace {

// The entries as an ordered map with text keys (spelled as stored), which persistence and cloning
// carry; setting it replaces the entries.
std::shared_ptr<TMap> EntryMapOf(const TData& record) {
  auto map = std::make_shared<TMap>();
  for (const auto& [key, value] : record.Entries()) map->Insert(Value(key->orig), value);
  return map;
}

}  // namespace

void InitModuleData() {
  ZEVRA_INIT_ONCE();
  InitModuleLowerString();
  InitModuleStringBuffer();
  InitModuleContainers();
  RegisterType<TDoubleData>()
      .Field(u"value", &TDoubleData::value)
      .Method(u"ToString", &TDoubleData::ToString)
      .Function(u"Create", &TDoubleData::Create);
  // The "data" field is read as a map by EntryMapOf and written back through Init, so restored
  // entries pass through Add. AppendTo is wrapped in a lambda because the method takes its target
  // by non-const reference.
  RegisterType<TData>()
      .Field(u"data", EntryMapOf, &TData::Init)
      .Method(u"ToString", &TData::ToString)
      .Method(u"Init", &TData::Init)
      .Method(u"ToStringFormat", &TData::ToStringFormat)
      .Method(u"Copy", &TData::Copy)
      .Function(u"JoinData", &TData::JoinData)
      .Method(u"AppendDataSets", &TData::AppendDataSets)
      .Method(u"Append", &TData::Append)
      .Method(u"AppendTo",
              [](TData& record, std::shared_ptr<TData> target) -> TData& { return record.AppendTo(target); })
      .Function(u"GetDataDifference", &TData::GetDataDifference)
      .Method(u"GetDifferenceTo", &TData::GetDifferenceTo)
      .Method(u"Add", &TData::Add)
      .Method(u"AddString", &TData::AddString)
      .Method(u"AddNumber", &TData::AddNumber)
      .Method(u"AddBoolString", &TData::AddBoolString)
      .Method(u"AddBool", &TData::AddBool)
      .Method(u"Remove", &TData::Remove)
      .Method(u"Has", &TData::Has)
      .Method(u"Get", &TData::Get)
      .Method(u"GetString", &TData::GetString)
      .Method(u"GetBool", &TData::GetBool)
      .Method(u"GetDouble", &TData::GetDouble)
      .Method(u"GetLong", &TData::GetLong)
      .Method(u"GetFloat", &TData::GetFloat)
      .Method(u"GetInt", &TData::GetInt)
      .Method(u"GetData", &TData::GetData);
}
