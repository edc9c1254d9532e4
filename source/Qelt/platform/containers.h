// The platform's list and ordered map of values, as objects, for the places where a list or map is
// a field that reflection, persistence or scripts see. Code that keeps private state uses the
// standard containers directly.
#pragma once

#include <list>
#include <map>
#include <vector>

#include "Qelt/platform/object.h"

// A doubly linked list of values. Removing an element during iteration of a copy is safe; links
// (iterators) stay valid until their element is removed.
class TList : public TObject {
  ZEVRA_TYPE(TList, TObject)
  using Storage = std::list<Value>;
  using Link = Storage::iterator;

  Link AddLast(Value value);
  Link AddFirst(Value value);
  // Removes the first element that is the same value; 1 when one was removed.
  int Remove(const Value& value);
  void RemoveLink(Link link) { items_.erase(link); }
  int Contains(const Value& value) const;
  int Count() const { return static_cast<int>(items_.size()); }
  bool IsEmpty() const { return items_.empty(); }
  void Clear() { items_.clear(); }
  Value First() const { return items_.empty() ? Value() : items_.front(); }
  Value Last() const { return items_.empty() ? Value() : items_.back(); }
  Value RemoveFirst();
  Value RemoveLast();
  // The element at index from 0, or null.
  Value ValueAtIndex(int index) const;
  // A snapshot of the elements, for iteration while the list may change.
  std::vector<Value> ToVector() const { return {items_.begin(), items_.end()}; }
  // Stable merge sort by the values' Compare, or by the given ordering (negative, 0, positive).
  template <class Compare>
  void Sort(Compare compare, bool ascending = true) {
    items_.sort([&](const Value& a, const Value& b) {
      const int c = compare(a, b);
      return ascending ? c < 0 : c > 0;
    });
  }
  void Sort(bool ascending = true) {
    Sort([](const Value& a, const Value& b) { return a.Compare(b); }, ascending);
  }

  Storage& Items() { return items_; }
  const Storage& Items() const { return items_; }
  Storage::iterator begin() { return items_.begin(); }
  Storage::iterator end() { return items_.end(); }
  Storage::const_iterator begin() const { return items_.begin(); }
  Storage::const_iterator end() const { return items_.end(); }

 private:
  Storage items_;
};

// The ordered storage behind the platform's maps: keys to values, an existing key kept when its
// value is replaced.
template <class Key, class Less = std::less<Key>>
class OrderedValueMap {
 public:
  using Storage = std::map<Key, Value, Less>;

  // Inserts or replaces; an existing key is kept.
  void Insert(const Key& key, Value value) {
    auto it = items_.find(key);
    if (it != items_.end()) {
      it->second = std::move(value);
    } else {
      items_.emplace(key, std::move(value));
    }
  }
  // The value under the key, or null.
  Value ValueForKey(const Key& key) const {
    auto it = items_.find(key);
    return it == items_.end() ? Value() : it->second;
  }
  int Contains(const Key& key) const { return items_.count(key) ? 1 : 0; }
  // Removes the entry; 1 when there was one.
  int Remove(const Key& key) { return items_.erase(key) ? 1 : 0; }
  void Clear() { items_.clear(); }
  int Count() const { return static_cast<int>(items_.size()); }
  bool IsEmpty() const { return items_.empty(); }

  Storage& Items() { return items_; }
  const Storage& Items() const { return items_; }
  typename Storage::iterator begin() { return items_.begin(); }
  typename Storage::iterator end() { return items_.end(); }
  typename Storage::const_iterator begin() const { return items_.begin(); }
  typename Storage::const_iterator end() const { return items_.end(); }

 private:
  Storage items_;
};

// An ordered map of values, keys ordered by their Compare (texts by code unit).
class TMap : public TObject, public OrderedValueMap<Value, ValueLess> {
  ZEVRA_TYPE(TMap, TObject)
};

// An ordered map from integers to values.
class TIntMap : public TObject, public OrderedValueMap<int> {
  ZEVRA_TYPE(TIntMap, TObject)
};

void InitModuleContainers();
