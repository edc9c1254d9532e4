/*
 * Implements the list's searching and removing operations and registers the list and both maps for
 * reflection. Each container gets one array field with a reader and a writer: ToVector and
 * SetItems for the list, EntriesOf and SetEntries for the maps. The writers clear the container
 * first, so setting the field replaces the contents instead of adding to them.
 */
#include "Qelt/platform/containers.h"

#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"

// The returned link is the iterator of the new element, which RemoveLink accepts later.
TList::Link TList::AddLast(Value value) { return items_.insert(items_.end(), std::move(value)); }

TList::Link TList::AddFirst(Value value) { return items_.insert(items_.begin(), std::move(value)); }

int TList::Remove(const Value& value) {
  for (auto it = items_.begin(); it != items_.end(); ++it) {
    if (it->Same(value)) {
      // Erasing invalidates it, so the loop must return here and not advance.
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
  // Moved out before the pop, which destroys the element.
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
  // Advancing past the end would be undefined, so the range is checked first. The walk then takes
  // time proportional to index.
  if (index < 0 || index >= Count()) return Value();
  auto it = items_.begin();
  std::advance(it, index);
  return *it;
}

namespace {

// Map keys as entries of the "_entries" field: objects and texts as they are, integers as their
// decimal text.
Value EntryOfKey(const Value& key) { return key; }
// For TIntMap, key 7 is stored as the text "7" and read back as 7 by the matching KeyOfEntry.
Value EntryOfKey(int key) { return Value(IntToText(key)); }
// The key is an output parameter so that its type selects the overload, which a return type could
// not do.
void KeyOfEntry(const Value& entry, Value& key) { key = entry; }
void KeyOfEntry(const Value& entry, int& key) { key = TextToInt(entry.Text()); }

template <class Map>
std::vector<Value> EntriesOf(const Map& map) {
  std::vector<Value> entries;
  entries.reserve(map.Items().size() * 2);
  for (const auto& [key, value] : map) {
    entries.push_back(EntryOfKey(key));
    entries.push_back(value);
  }
  return entries;
}

template <class Map>
void SetEntries(Map& map, const std::vector<Value>& entries) {
  map.Clear();
  typename Map::Storage::key_type key{};
  // Stops before a last key without a value: five entries give two pairs. If a key occurs twice,
  // the later value wins.
  for (std::size_t i = 0; i + 1 < entries.size(); i += 2) {
    KeyOfEntry(entries[i], key);
    map.Insert(key, entries[i + 1]);
  }
}

// The maps show the same operations, with their own key type.
template <class Map>
void RegisterMap() {
  using Key = typename Map::Storage::key_type;
  // The operations are declared in the OrderedValueMap base, so a pointer such as &Map::Count
  // would have the base's type; the lambdas take Map itself.
  RegisterType<Map>()
      .Field(u"_entries", EntriesOf<Map>, SetEntries<Map>)
      .Method(u"Insert", [](Map& map, const Key& key, const Value& value) { map.Insert(key, value); })
      .Method(u"ValueForKey", [](Map& map, const Key& key) { return map.ValueForKey(key); })
      .Method(u"Contains", [](Map& map, const Key& key) { return map.Contains(key); })
      .Method(u"Remove", [](Map& map, const Key& key) { return map.Remove(key); })
      .Method(u"Clear", [](Map& map) { map.Clear(); })
      .Method(u"Count", [](Map& map) { return map.Count(); })
      .Method(u"IsEmpty", [](Map& map) { return map.IsEmpty(); });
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
  // AddLast and AddFirst are wrapped to drop the link they return. Sort is wrapped to pick one
  // overload and turn the integer into a flag, where 0 sorts descending.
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
  RegisterMap<TMap>();
  RegisterMap<TIntMap>();
}
