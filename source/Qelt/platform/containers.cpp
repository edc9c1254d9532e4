#include "Qelt/platform/containers.h"

#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"

TList::Link TList::AddLast(Value value) { return items_.insert(items_.end(), std::move(value)); }

TList::Link TList::AddFirst(Value value) { return items_.insert(items_.begin(), std::move(value)); }

int TList::Remove(const Value& value) {
  for (auto it = items_.begin(); it != items_.end(); ++it) {
    if (it->Same(value)) {
      items_.erase(it);
      return 1;
    }
  }
  return 0;
}

int TList::Contains(const Value& value) const {
  for (const Value& item : items_) {
    if (item.Same(value)) return 1;
  }
  return 0;
}

Value TList::RemoveFirst() {
  if (items_.empty()) return Value();
  Value value = std::move(items_.front());
  items_.pop_front();
  return value;
}

Value TList::RemoveLast() {
  if (items_.empty()) return Value();
  Value value = std::move(items_.back());
  items_.pop_back();
  return value;
}

Value TList::ValueAtIndex(int index) const {
  if (index < 0 || index >= Count()) return Value();
  auto it = items_.begin();
  std::advance(it, index);
  return *it;
}

void TMap::Insert(const Value& key, Value value) {
  auto it = items_.find(key);
  if (it != items_.end()) {
    it->second = std::move(value);
  } else {
    items_.emplace(key, std::move(value));
  }
}

Value TMap::ValueForKey(const Value& key) const {
  auto it = items_.find(key);
  return it == items_.end() ? Value() : it->second;
}

Value TIntMap::ValueForKey(int key) const {
  auto it = items_.find(key);
  return it == items_.end() ? Value() : it->second;
}

namespace {

// The integer map's keys travel as their decimal text.
std::vector<Value> IntEntriesOf(const TIntMap& map) {
  std::vector<Value> entries;
  entries.reserve(map.Items().size() * 2);
  for (const auto& [key, value] : map) {
    entries.push_back(Value(IntToText(key)));
    entries.push_back(value);
  }
  return entries;
}

void SetIntEntries(TIntMap& map, const std::vector<Value>& entries) {
  map.Clear();
  for (std::size_t i = 0; i + 1 < entries.size(); i += 2) map.Insert(TextToInt(entries[i].Text()), entries[i + 1]);
}

std::vector<Value> EntriesOf(const TMap& map) {
  std::vector<Value> entries;
  entries.reserve(map.Items().size() * 2);
  for (const auto& [key, value] : map) {
    entries.push_back(key);
    entries.push_back(value);
  }
  return entries;
}

void SetEntries(TMap& map, const std::vector<Value>& entries) {
  map.Clear();
  for (std::size_t i = 0; i + 1 < entries.size(); i += 2) map.Insert(entries[i], entries[i + 1]);
}

void SetItems(TList& list, const std::vector<Value>& items) {
  list.Clear();
  for (const Value& item : items) list.AddLast(item);
}

}  // namespace

// The containers show their contents as one array field each (the map's as key, value, key, ...),
// which is what persistence writes and reads; scripts see them without metadata.
void InitModuleContainers() {
  ZEVRA_INIT_ONCE();
  RegisterType<TObject>().Method(u"ToString", &TObject::ToString).Method(u"Compare", &TObject::Compare);
  RegisterType<TList>()
      .Field(u"_items", &TList::ToVector, SetItems)
      .Method(u"AddLast", [](TList& list, const Value& value) { list.AddLast(value); })
      .Method(u"AddFirst", [](TList& list, const Value& value) { list.AddFirst(value); })
      .Method(u"Remove", &TList::Remove)
      .Method(u"Contains", &TList::Contains)
      .Method(u"Count", &TList::Count)
      .Method(u"IsEmpty", &TList::IsEmpty)
      .Method(u"Clear", &TList::Clear)
      .Method(u"First", &TList::First)
      .Method(u"Last", &TList::Last)
      .Method(u"RemoveFirst", &TList::RemoveFirst)
      .Method(u"RemoveLast", &TList::RemoveLast)
      .Method(u"ValueAtIndex", &TList::ValueAtIndex)
      .Method(u"ToArray", &TList::ToVector)
      .Method(u"Sort", [](TList& list, int ascending) { list.Sort(ascending != 0); });
  RegisterType<TMap>()
      .Field(u"_entries", EntriesOf, SetEntries)
      .Method(u"Insert", &TMap::Insert)
      .Method(u"ValueForKey", &TMap::ValueForKey)
      .Method(u"Contains", &TMap::Contains)
      .Method(u"Remove", &TMap::Remove)
      .Method(u"Clear", &TMap::Clear)
      .Method(u"Count", &TMap::Count)
      .Method(u"IsEmpty", &TMap::IsEmpty);
  RegisterType<TIntMap>()
      .Field(u"_entries", IntEntriesOf, SetIntEntries)
      .Method(u"Insert", &TIntMap::Insert)
      .Method(u"ValueForKey", &TIntMap::ValueForKey)
      .Method(u"Contains", &TIntMap::Contains)
      .Method(u"Remove", &TIntMap::Remove)
      .Method(u"Clear", &TIntMap::Clear)
      .Method(u"Count", &TIntMap::Count)
      .Method(u"IsEmpty", &TIntMap::IsEmpty);
}
