#include "Qelt/platform/containers.h"

#include "Qelt/platform/module.h"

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

void InitModuleContainers() {
  ZEVRA_INIT_ONCE();
  RegisterType<TObject>();
  RegisterType<TList>();
  RegisterType<TMap>();
}
