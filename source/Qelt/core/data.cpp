#include "Qelt/core/data.h"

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

std::size_t HashOf(StringView lower) { return std::hash<StringView>{}(lower); }

}  // namespace

TData::Map::const_iterator TData::FindLower(StringView lower) const {
  if (data_.size() < kIndexedFrom) return data_.find(LowerText{lower});
  if (!index_.byHash) {
    index_.byHash = std::make_unique<std::unordered_multimap<std::size_t, Map::iterator>>();
    auto& entries = const_cast<Map&>(data_);  // the index hands out changeable entries to Add
    for (auto it = entries.begin(); it != entries.end(); ++it)
      index_.byHash->emplace(HashOf(it->first->Lower()), it);
  }
  // Entries of one hash follow each other.
  const std::size_t hash = HashOf(lower);
  for (auto at = index_.byHash->find(hash); at != index_.byHash->end() && at->first == hash; ++at) {
    if (at->second->first->Lower() == lower) return at->second;
  }
  return data_.end();
}

TData::Map::const_iterator TData::Find(const Value& key) const {
  if (auto lower = key.As<TLowerString>()) return FindLower(lower->Lower());
  return FindLower(LowerTextBuffer(key.IsText() ? StringView(key.Text()) : StringView()).View());
}

TData::Map::iterator TData::Find(const Value& key) {
  const auto found = std::as_const(*this).Find(key);
  return data_.erase(found, found);  // the same entry, changeable
}

TData& TData::Init(const std::shared_ptr<TMap>& map) {
  if (!map) return *this;
  data_.clear();
  index_.byHash.reset();
  for (const auto& [key, value] : *map) Add(key, value);
  return *this;
}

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
  static const TData empty;
  return record ? *record : empty;
}

}  // namespace

void TData::JoinInto(const TData& source, TData& target) {
  if (&source == &target) return;
  for (const auto& [key, value] : source.data_) target.Add(key, value);
}

int TData::JoinData(const std::shared_ptr<TData>& source, const std::shared_ptr<TData>& target) {
  if (!source || !target) return 0;
  JoinInto(*source, *target);
  return 1;
}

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

TData& TData::AppendTo(std::shared_ptr<TData>& target) {
  if (target) JoinInto(*this, *target);
  return *this;
}

std::shared_ptr<TData> TData::DifferenceOf(const TData& oldRecord, const TData& newRecord) {
  auto result = Create();
  for (const auto& [key, value] : newRecord.data_) {
    if (oldRecord.Get(key).IsNull()) result->Add(key, value);
  }
  for (const auto& [key, unused] : oldRecord.data_) {
    const Value newValue = newRecord.Get(key);
    const Value oldValue = oldRecord.Get(key);
    if (newValue.IsNull() || newValue.Same(oldValue)) continue;
    if (newValue.ToString() == oldValue.ToString()) continue;
    if (auto nested = newValue.As<TData>()) {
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

std::shared_ptr<TData> TData::GetDifferenceTo(const std::shared_ptr<TData>& other) const {
  return DifferenceOf(OrEmpty(other), *this);
}

TData& TData::Add(const Value& key, Value value) {
  // One walk finds the entry or the place of a new one; a key object is made only for a new entry,
  // and an entry keeps the spelling first added.
  const auto lowerKey = key.As<TLowerString>();
  const StringView text = !lowerKey && key.IsText() ? StringView(key.Text()) : StringView();
  const LowerTextBuffer lowered(text);
  const StringView lower = lowerKey ? lowerKey->Lower() : lowered.View();
  const auto at = data_.lower_bound(LowerText{lower});
  if (at != data_.end() && at->first->Lower() == lower) {
    at->second = std::move(value);
    return *this;
  }
  const auto added =
      data_.emplace_hint(at, lowerKey ? lowerKey : TLowerString::Create(text), std::move(value));
  if (index_.byHash) index_.byHash->emplace(HashOf(added->first->Lower()), added);
  return *this;
}

TData& TData::AddString(const Value& key, String text) { return Add(key, Value(std::move(text))); }

TData& TData::AddNumber(const Value& key, double number) { return Add(key, TDoubleData::Create(number)); }

TData& TData::AddBoolString(const Value& key, StringView text) {
  const String lower = ToLowerText(text);
  const bool flag = lower == u"1" || lower == u"true" || lower == u"yes";
  return Add(key, Value(flag ? u"TRUE" : u"FALSE"));
}

TData& TData::AddBool(const Value& key, int flag) { return Add(key, Value(flag ? u"TRUE" : u"FALSE")); }

Value TData::Remove(const Value& key) {
  Value removed = Get(key);
  const auto it = Find(key);
  if (it == data_.end()) return removed;
  if (index_.byHash) {
    const std::size_t hash = HashOf(it->first->Lower());
    for (auto at = index_.byHash->find(hash); at != index_.byHash->end() && at->first == hash; ++at) {
      if (at->second == it) {
        index_.byHash->erase(at);
        break;
      }
    }
  }
  data_.erase(it);
  return removed;
}

int TData::Has(const Value& key) const { return Find(key) != data_.end() ? 1 : 0; }

Value TData::FlatGet(const Value& key, const Value& defaultValue) const {
  // An empty text or an object other than a lower string finds nothing here.
  if (!key.As<TLowerString>() && !(key.IsText() && !key.Text().empty())) return defaultValue;
  const auto it = Find(key);
  return it == data_.end() ? defaultValue : it->second;
}

Value TData::Get(const Value& key, const Value& defaultValue) const {
  StringView text;
  if (auto lower = key.As<TLowerString>()) {
    text = lower->orig;
  } else if (key.IsText()) {
    text = key.Text();
  }
  const std::size_t p = text.find(u"::");
  if (p != StringView::npos && p > 0) {
    const Value head = FlatGet(Value(text.substr(0, p)), Value());
    if (auto nested = head.As<TData>()) return nested->Get(Value(text.substr(p + 2)), Value());
  }
  return FlatGet(key, defaultValue);
}

String TData::GetString(const Value& key, const String& defaultValue) const {
  const Value value = Get(key);
  return value.IsNull() ? defaultValue : value.ToString();
}

int TData::GetBool(const Value& key, int defaultValue) const {
  const Value value = Get(key);
  if (value.IsNull()) return defaultValue;
  const String lower = ToLowerText(value.Text());
  if (lower == u"true" || lower == u"yes") return 1;
  return TextToInt(lower) > 0 ? 1 : 0;
}

double TData::GetDouble(const Value& key, double defaultValue) const {
  const Value value = Get(key);
  if (value.IsNull()) return defaultValue;
  if (auto number = value.As<TDoubleData>()) return number->value;
  return TextToDouble(value.Text());
}

int64_t TData::GetLong(const Value& key, int64_t defaultValue) const {
  const Value value = Get(key);
  if (value.IsNull()) return defaultValue;
  if (auto number = value.As<TDoubleData>()) return TruncToLong(number->value);
  return TextToLong(value.Text());
}

float TData::GetFloat(const Value& key, float defaultValue) const {
  const Value value = Get(key);
  if (value.IsNull()) return defaultValue;
  if (auto number = value.As<TDoubleData>()) return static_cast<float>(number->value);
  return TextToFloat(value.Text());
}

int TData::GetInt(const Value& key, int defaultValue) const {
  const Value value = Get(key);
  if (value.IsNull()) return defaultValue;
  if (auto number = value.As<TDoubleData>()) return TruncToInt(number->value);
  return TextToInt(value.Text());
}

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
