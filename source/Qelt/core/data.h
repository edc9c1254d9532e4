// The framework's key/value record: case-insensitive keys (the spelling first added is kept),
// values of any kind, typed getters with defaults, nested records reached through "a::b" keys,
// copying, joining and differences. Numbers are kept as TDoubleData, booleans as "TRUE"/"FALSE".
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "Qelt/core/lowerstring.h"
#include "Qelt/platform/containers.h"
#include "Qelt/platform/texthash.h"

class TDoubleData : public TObject {
  ZEVRA_TYPE(TDoubleData, TObject)

  double value = 0;

  static std::shared_ptr<TDoubleData> Create(double value);
  // The form of C's "%#.17lg": 5 gives "5.0000000000000000".
  String ToString() const override { return DoubleToText(value); }
};

class TData : public TObject {
  ZEVRA_TYPE(TData, TObject)

  using Key = std::shared_ptr<TLowerString>;
  // A text already in lower case, to look an entry up without making a key object.
  struct LowerText {
    StringView text;
  };
  // Orders stored keys case-insensitively, by the lower-case form each key keeps (in code-unit
  // order, compared four units at a step).
  struct KeyOrder {
    using is_transparent = void;
    bool operator()(const Key& a, const Key& b) const { return CompareText(a->Lower(), b->Lower()) < 0; }
    bool operator()(const Key& a, LowerText b) const { return CompareText(a->Lower(), b.text) < 0; }
    bool operator()(LowerText a, const Key& b) const { return CompareText(a.text, b->Lower()) < 0; }
  };
  using Map = std::map<Key, Value, KeyOrder>;

  static std::shared_ptr<TData> Create() { return std::make_shared<TData>(); }

  String ToString() const override { return ToStringFormat(0); }
  String ToStringFormat(int depth) const;

  // Clears the entries and takes those of the map (null: nothing changes).
  TData& Init(const std::shared_ptr<TMap>& map);
  std::shared_ptr<TData> Copy() const;
  static int JoinData(const std::shared_ptr<TData>& source, const std::shared_ptr<TData>& target);
  int AppendDataSets(const std::vector<std::shared_ptr<TData>>& records);
  TData& Append(const std::shared_ptr<TData>& record);
  TData& AppendTo(std::shared_ptr<TData>& target);
  static std::shared_ptr<TData> GetDataDifference(const std::shared_ptr<TData>& a,
                                                  const std::shared_ptr<TData>& b);
  std::shared_ptr<TData> GetDifferenceTo(const std::shared_ptr<TData>& other) const;

  TData& Add(const Value& key, Value value);
  TData& AddString(const Value& key, String text);
  TData& AddNumber(const Value& key, double number);
  TData& AddBoolString(const Value& key, StringView text);
  TData& AddBool(const Value& key, int flag);
  Value Remove(const Value& key);
  int Has(const Value& key) const;

  Value Get(const Value& key, const Value& defaultValue = Value()) const;
  String GetString(const Value& key, const String& defaultValue = String()) const;
  int GetBool(const Value& key, int defaultValue = 0) const;
  double GetDouble(const Value& key, double defaultValue = 0) const;
  int64_t GetLong(const Value& key, int64_t defaultValue = 0) const;
  float GetFloat(const Value& key, float defaultValue = 0) const;
  int GetInt(const Value& key, int defaultValue = 0) const;
  std::shared_ptr<TData> GetData(const Value& key,
                                 const std::shared_ptr<TData>& defaultValue = nullptr) const;

  // The entries in key order.
  const Map& Entries() const { return data_; }
  int Count() const { return static_cast<int>(data_.size()); }

 private:
  // The entry of the key: a lower string by its lower-case form, any other value by its text (an
  // object's is empty) lower-cased, without making a key object.
  Map::const_iterator Find(const Value& key) const;
  Map::iterator Find(const Value& key);
  Map::const_iterator FindLower(StringView lower) const;
  static void JoinInto(const TData& source, TData& target);
  static std::shared_ptr<TData> DifferenceOf(const TData& oldRecord, const TData& newRecord);
  // The value under a key without "::" (a lower string, else the text); null when there is none.
  const Value* FlatFind(const TLowerString* lowerKey, StringView text) const;
  // The value Get finds, where it is stored; null when there is none. nested: the key led into a
  // nested record.
  const Value* Lookup(const Value& key, bool& nested) const;
  // As above, a stored null counting as none: what the typed getters read.
  const Value* Lookup(const Value& key) const;

  Map data_;

  // Records of many entries are looked up through a hash table of the lower-case keys beside the
  // ordered map (the texts are the keys' own, which live as long as their entries): made on the
  // first lookup, kept by Add and Remove, dropped by Init; a copy makes its own.
  static constexpr std::size_t kIndexedFrom = 16;
  struct Index {
    Index() = default;
    Index(const Index&) {}
    Index& operator=(const Index&) {
      byKey.reset();
      return *this;
    }
    std::unique_ptr<TextTable<Map::iterator, StringView>> byKey;
  };
  mutable Index index_;
};

void InitModuleData();
