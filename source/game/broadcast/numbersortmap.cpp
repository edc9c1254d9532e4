/*
 * Collects named floats in a list and ranks them by handing the sort to the list, which orders the
 * entries through their own Compare. Positions read afterwards follow that order.
 */
#include "game/broadcast/numbersortmap.h"

#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"

std::shared_ptr<TKeyValueNumber> TKeyValueNumber::Create(StringView key, float value) {
  auto entry = std::make_shared<TKeyValueNumber>();
  entry->Key = key;
  entry->Value = value;
  return entry;
}

int TKeyValueNumber::Compare(const ::Value& other) const {
  auto number = other.As<TKeyValueNumber>();
  // Comparing 0.3 with 0.7 gives -1, so an ascending sort puts 0.3 first.
  if (!number || number->Value < Value) return 1;
  if (number->Value > Value) return -1;
  return TObject::Compare(other);
}

void TNumberSortMap::Add(StringView key, float value) {
  // A null Content is replaced here, while Sort and NumberAtIndex treat it as an empty list.
  if (!Content) Content = std::make_shared<TList>();
  Content->AddLast(TKeyValueNumber::Create(key, value));
}

void TNumberSortMap::Sort(bool ascending) {
  if (Content) Content->Sort(ascending);
}

float TNumberSortMap::NumberAtIndex(int32_t index) const {
  if (!Content) return 0;
  auto entry = Content->ValueAtIndex(index).As<TKeyValueNumber>();
  // A result of 0 can also be a stored 0, so it does not prove that the index is outside the list.
  return entry ? entry->Value : 0;
}

void InitModuleNumberSortMap() {
  ZEVRA_INIT_ONCE();
  InitModuleContainers();
  RegisterType<TKeyValueNumber>()
      .Field(u"Key", &TKeyValueNumber::Key)
      .Field(u"Value", &TKeyValueNumber::Value)
      .Function(u"Create", &TKeyValueNumber::Create)
      .Method(u"Compare", &TKeyValueNumber::Compare);
  RegisterType<TNumberSortMap>()
      .Field(u"Content", &TNumberSortMap::Content)
      .Method(u"Add", &TNumberSortMap::Add)
      .Method(u"Sort", &TNumberSortMap::Sort)
      .Method(u"NumberAtIndex", &TNumberSortMap::NumberAtIndex);
}
