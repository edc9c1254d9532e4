// Hashing, equality, ordering and a hash table for texts on hot paths. The names and keys they serve
// (triggers, record keys, registry names) are short and looked up on every event and every draw:
// the hash reads eight bytes at a step and is inlined, and equal sizes are compared word by word,
// where std::hash's out-of-line byte loop and the unit-by-unit comparison of char16_t strings were
// most of a lookup's cost. Hash and equality are transparent, so that a view is looked up without
// making a String.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Qelt/platform/text.h"

namespace texthash_detail {

inline uint64_t Load(const unsigned char* bytes, std::size_t count) {
  uint64_t word = 0;
  std::memcpy(&word, bytes, count);
  return word;
}

}  // namespace texthash_detail

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(StringView text) const noexcept {
    using texthash_detail::Load;
    constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15u;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size() * sizeof(char16_t);
    // The words' products do not wait for each other: a step of the chain is a rotation and an
    // exclusive or.
    uint64_t hash = size;
    const auto step = [&hash](uint64_t word) { hash = std::rotl(hash, 27) ^ (word * kMultiplier); };
    std::size_t at = 0;
    for (; at + 8 <= size; at += 8) step(Load(bytes + at, 8));
    // The last bytes, read as one word that may overlap the ones before.
    if (at < size) step(size >= 8 ? Load(bytes + size - 8, 8) : Load(bytes + at, size - at));
    hash ^= hash >> 32;
    hash *= kMultiplier;
    return static_cast<std::size_t>(hash ^ (hash >> 29));
  }
};

struct TextEqual {
  using is_transparent = void;
  bool operator()(StringView a, StringView b) const noexcept {
    using texthash_detail::Load;
    if (a.size() != b.size()) return false;
    const auto* x = reinterpret_cast<const unsigned char*>(a.data());
    const auto* y = reinterpret_cast<const unsigned char*>(b.data());
    const std::size_t size = a.size() * sizeof(char16_t);
    if (size < 8) return std::memcmp(x, y, size) == 0;
    for (std::size_t at = 0; at + 8 < size; at += 8) {
      if (Load(x + at, 8) != Load(y + at, 8)) return false;
    }
    return Load(x + size - 8, 8) == Load(y + size - 8, 8);  // the last word, overlapping
  }
};

// The code-unit order of two texts (negative, 0 or positive), as StringView::compare gives it:
// equal runs are skipped four units at a step, where the standard comparison of char16_t texts
// tests unit by unit. Ordered maps of names and GUIDs compare on every step of every walk.
inline int CompareText(StringView a, StringView b) noexcept {
  using texthash_detail::Load;
  const std::size_t common = a.size() < b.size() ? a.size() : b.size();
  const auto* x = reinterpret_cast<const unsigned char*>(a.data());
  const auto* y = reinterpret_cast<const unsigned char*>(b.data());
  std::size_t i = 0;
  while (i + 4 <= common && Load(x + 2 * i, 8) == Load(y + 2 * i, 8)) i += 4;
  for (; i < common; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Values by text: open addressing over a power-of-two number of slots, at most half of them used,
// so that a lookup is the inlined hash, a mask and mostly one comparison; the order of ForEach is
// not defined. Key is String, or StringView where the texts live elsewhere as long as their entries
// (the index of a record whose keys keep their texts).
template <class T, class Key = String>
class TextTable {
 public:
  // The value of the key; null when there is none.
  T* Find(StringView key) {
    if (slots_.empty()) return nullptr;
    Slot& slot = slots_[Probe(key, TextHash{}(key))];
    return slot.used ? &slot.value : nullptr;
  }
  const T* Find(StringView key) const { return const_cast<TextTable*>(this)->Find(key); }
  // The value of the key, a new T() when there was none.
  T& operator[](StringView key) {
    if (2 * (used_ + 1) > slots_.size()) Grow();
    const std::size_t hash = TextHash{}(key);
    Slot& slot = slots_[Probe(key, hash)];
    if (!slot.used) {
      slot = Slot{hash, Key(key), T(), true};
      ++used_;
    }
    return slot.value;
  }
  // Removes the key's entry, if there is one.
  void Erase(StringView key) {
    if (slots_.empty()) return;
    const std::size_t mask = slots_.size() - 1;
    std::size_t hole = Probe(key, TextHash{}(key));
    if (!slots_[hole].used) return;
    // Entries behind the hole that could not have their own slot move up into it, so that every
    // entry stays reachable from its slot without a gap.
    for (std::size_t at = (hole + 1) & mask; slots_[at].used; at = (at + 1) & mask) {
      const std::size_t home = slots_[at].hash & mask;
      if (((at - home) & mask) >= ((at - hole) & mask)) {
        slots_[hole] = std::move(slots_[at]);
        hole = at;
      }
    }
    slots_[hole] = Slot();
    --used_;
  }
  // f(key, value) for every entry.
  template <class F>
  void ForEach(F&& f) {
    for (Slot& slot : slots_) {
      if (slot.used) f(static_cast<const Key&>(slot.key), slot.value);
    }
  }
  template <class F>
  void ForEach(F&& f) const {
    for (const Slot& slot : slots_) {
      if (slot.used) f(slot.key, slot.value);
    }
  }
  std::size_t Size() const { return used_; }
  void Clear() {
    slots_.clear();
    used_ = 0;
  }

 private:
  struct Slot {
    std::size_t hash = 0;
    Key key{};
    T value{};
    bool used = false;
  };

  // The slot of the key, or the free slot where it would go.
  std::size_t Probe(StringView key, std::size_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      const Slot& slot = slots_[at];
      if (!slot.used || (slot.hash == hash && TextEqual{}(slot.key, key))) return at;
    }
  }
  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_ = std::vector<Slot>(old.empty() ? 16 : 2 * old.size());
    for (Slot& slot : old) {
      if (slot.used) slots_[Probe(slot.key, slot.hash)] = std::move(slot);
    }
  }

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};
