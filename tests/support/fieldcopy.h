// A copy of an object made through its registered fields alone: a new instance of its type with
// every field set from the source through reflection. A field the type's registration forgot
// shows as a difference between the copy and the source.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "Qelt/core/reflection.h"

template <class T>
std::shared_ptr<T> CopyByFields(const std::shared_ptr<T>& source) {
  TTypeId* type = TTypeId::ForObject(Value(source));
  EXPECT_NE(type, nullptr);
  if (!type) return nullptr;
  auto copy = type->NewObject().As<T>();
  EXPECT_NE(copy, nullptr);
  if (!copy) return nullptr;
  for (TField* field : type->EnumFields()) field->Set(copy, field->Get(source));
  return copy;
}
