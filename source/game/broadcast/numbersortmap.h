// A sortable list of named numbers: what the audience types hand out when a caller wants their
// values ranked (keys are the target-group bits as text).
//
//   auto map = audience->ToNumberSortMap();
//   map->Sort(false);                        // largest value first
//   float best = map->NumberAtIndex(0);
#pragma once

#include <memory>

#include "Qelt/platform/containers.h"

class TKeyValueNumber : public TObject {
  ZEVRA_TYPE(TKeyValueNumber, TObject)

  String Key;
  float Value = 0;

  static std::shared_ptr<TKeyValueNumber> Create(StringView key, float value);
  // 1 when other is no TKeyValueNumber or has the smaller value, -1 when it has the larger one;
  // equal values fall back to the fixed order of the two objects.
  int Compare(const ::Value& other) const override;
};

class TNumberSortMap : public TObject {
  ZEVRA_TYPE(TNumberSortMap, TObject)

  // TKeyValueNumber entries in the order added (or sorted).
  std::shared_ptr<TList> Content = std::make_shared<TList>();

  virtual void Add(StringView key, float value);
  // By the entries' own comparison; a stable list sort, so ties keep their order.
  virtual void Sort(bool ascending = true);
  // The value of the entry at index from 0; 0 outside the list.
  virtual float NumberAtIndex(int32_t index) const;
};

void InitModuleNumberSortMap();
