// Registration of type records: one short block per type in its module's InitModule..., with the
// type tags and conversions derived from the C++ member types.
//
//   RegisterType<TRectangle>()
//       .Meta(u"_exposeToLua=\"selected\"")
//       .Field(u"position", &TRectangle::position, u"_exposeToLua")
//       .Method(u"GetX", &TRectangle::GetX)
//       .Function(u"Create", &TRectangle::Create);
//
// Fields are member pointers, or a getter and a setter where the C++ storage differs from what the
// reflection shows. Methods are member function pointers (called with C++ virtual dispatch, so an
// override registered in a derived type shares the base method's slot) or callables taking the
// object first; type functions are function pointers or callables. Supported C++ types: valueform.h.
#pragma once

#include <functional>
#include <tuple>
#include <type_traits>

#include "Qelt/platform/valueform.h"

namespace type_builder {

template <class F>
struct MemberSignature;
template <class R, class C, class... A>
struct MemberSignature<R (C::*)(A...)> {
  using Class = C;
  using Function = R(A...);
};
template <class R, class C, class... A>
struct MemberSignature<R (C::*)(A...) const> {
  using Class = const C;
  using Function = R(A...);
};
template <class R, class C, class... A>
struct MemberSignature<R (C::*)(A...) noexcept> : MemberSignature<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct MemberSignature<R (C::*)(A...) const noexcept> : MemberSignature<R (C::*)(A...) const> {};

// The plain function type of a function pointer or a callable object (its operator()).
template <class F>
struct Signature {
  using Function = typename MemberSignature<decltype(&F::operator())>::Function;
};
template <class R, class... A>
struct Signature<R (*)(A...)> {
  using Function = R(A...);
};
template <class R, class... A>
struct Signature<R (*)(A...) noexcept> {
  using Function = R(A...);
};

template <class Function>
struct Unpack;
template <class R, class... A>
struct Unpack<R(A...)> {
  using Result = R;
  using Args = std::tuple<A...>;
};

// A call bound to an invoke function (receiver, arguments...) -> R.
template <class Invoke, class R, class... A>
class BoundCall final : public Callable {
 public:
  explicit BoundCall(Invoke invoke) : invoke_(std::move(invoke)) {}
  Value Call(TObject* self, const Value* args, std::size_t count) const override {
    return CallWithValues<R, A...>(
        [&](auto&&... a) -> decltype(auto) { return invoke_(self, std::forward<decltype(a)>(a)...); }, args,
        count, std::index_sequence_for<A...>{});
  }

 private:
  Invoke invoke_;
};

template <class R, class... A, class Invoke>
std::shared_ptr<const Callable> Bind(Invoke invoke) {
  return std::make_shared<BoundCall<Invoke, R, A...>>(std::move(invoke));
}

// Methods given as member function pointers: the receiver is cast to the member's class.
template <class C, class F, class R, class... A>
std::shared_ptr<const Callable> BindMember(F method, R (*)(A...)) {
  return Bind<R, A...>([method](TObject* self, A... a) -> R {
    return (static_cast<C*>(self)->*method)(std::forward<A>(a)...);
  });
}

// Methods given as callables taking the object first.
template <class F, class R, class Self, class... A>
std::shared_ptr<const Callable> BindWithSelf(F method, R (*)(Self, A...)) {
  using C = std::remove_reference_t<Self>;
  return Bind<R, A...>([method](TObject* self, A... a) -> R {
    return std::invoke(method, static_cast<C&>(*self), std::forward<A>(a)...);
  });
}

template <class F, class R, class... A>
std::shared_ptr<const Callable> BindFunction(F function, R (*)(A...)) {
  return Bind<R, A...>([function](TObject*, A... a) -> R { return function(std::forward<A>(a)...); });
}

template <class R, class... A>
String TagOf(R (*)(A...)) {
  return FunctionTag<R, A...>();
}
template <class R, class Self, class... A>
String TagWithoutSelf(R (*)(Self, A...)) {
  return FunctionTag<R, A...>();
}

// A pointer of the function type, used only to deduce its result and arguments.
template <class Function>
constexpr Function* kShape = nullptr;

template <class C, class M>
class MemberField final : public FieldAccess {
 public:
  explicit MemberField(M C::*member) : member_(member) {}
  Value Get(const TObject& object) const override { return ValueForm<M>::To(Of(object)); }
  void Set(TObject& object, const Value& value) const override { AssignValue(Of(object), value); }
  void* Location(TObject& object) const override { return &Of(object); }
  Value Call(const TObject& object, const Value* args, std::size_t count) const override {
    if constexpr (FunctionReference<M>) {
      return ValueForm<M>::Call(Of(object), args, count);
    } else {
      return Value();
    }
  }

 private:
  const M& Of(const TObject& object) const { return static_cast<const C&>(object).*member_; }
  M& Of(TObject& object) const { return static_cast<C&>(object).*member_; }

  M C::*member_;
};

template <class F>
struct SetterInput {  // callable (object, value)
  using Type = std::tuple_element_t<1, typename Unpack<typename Signature<F>::Function>::Args>;
};
template <class F>
requires std::is_member_function_pointer_v<F>
struct SetterInput<F> {
  using Type = std::tuple_element_t<0, typename Unpack<typename MemberSignature<F>::Function>::Args>;
};

template <class T, class Getter, class Setter>
class AccessorField final : public FieldAccess {
 public:
  using Got = std::invoke_result_t<const Getter&, const T&>;
  using Input = typename SetterInput<Setter>::Type;

  AccessorField(Getter getter, Setter setter) : getter_(std::move(getter)), setter_(std::move(setter)) {}
  Value Get(const TObject& object) const override {
    return Result<Got>::To(std::invoke(getter_, static_cast<const T&>(object)));
  }
  void Set(TObject& object, const Value& value) const override {
    auto stored = Param<Input>::From(value, ConvertError::kAssign);
    std::invoke(setter_, static_cast<T&>(object), Param<Input>::Pass(stored));
  }

 private:
  Getter getter_;
  Setter setter_;
};

}  // namespace type_builder

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeRecord& record) : record_(record) {}
  TypeRecord& Record() const { return record_; }

  // The type's metadata as written in braces after its name.
  TypeBuilder& Meta(StringView meta) {
    record_.Meta(meta);
    return *this;
  }

  template <class V>
  requires(!std::is_convertible_v<const V&, StringView>) TypeBuilder& Constant(StringView name,
                                                                               const V& value,
                                                                               StringView meta = {}) {
    return Add(Declaration::kConstant, name, ValueForm<V>::Tag(), meta,
               [&](Declaration& d) { d.constant = ValueForm<V>::To(value).Text(); });
  }
  TypeBuilder& Constant(StringView name, StringView text, StringView meta = {}) {
    return Add(Declaration::kConstant, name, u"$", meta, [&](Declaration& d) { d.constant = String(text); });
  }

  template <class M, class C>
  requires(!std::is_function_v<M>) TypeBuilder& Field(StringView name, M C::*member, StringView meta = {}) {
    static_assert(std::is_base_of_v<C, T>, "field of another type");
    return Add(Declaration::kField, name, ValueForm<M>::Tag(), meta,
               [&](Declaration& d) { d.field = std::make_shared<type_builder::MemberField<C, M>>(member); });
  }

  // A field behind accessors: getter (member function or callable on const T&), setter (member
  // function or callable on T& taking the value). The getter's result type gives the field's type.
  template <class Getter, class Setter>
  requires std::is_invocable_v<const Getter&, const T&> &&
      (!std::is_convertible_v<Setter, StringView>)TypeBuilder& Field(StringView name, Getter getter,
                                                                     Setter setter, StringView meta = {}) {
    using Access = type_builder::AccessorField<T, Getter, Setter>;
    return Add(Declaration::kField, name, Result<typename Access::Got>::Tag(), meta, [&](Declaration& d) {
      d.field = std::make_shared<Access>(std::move(getter), std::move(setter));
    });
  }

  template <class F>
  TypeBuilder& Method(StringView name, F method, StringView meta = {}) {
    using namespace type_builder;
    if constexpr (std::is_member_function_pointer_v<F>) {
      using Shape = typename MemberSignature<F>::Function;
      using C = typename MemberSignature<F>::Class;
      static_assert(std::is_base_of_v<std::remove_const_t<C>, T>, "method of another type");
      return Add(Declaration::kMethod, name, TagOf(kShape<Shape>), meta,
                 [&](Declaration& d) { d.call = BindMember<C>(method, kShape<Shape>); });
    } else {
      using Shape = typename Signature<F>::Function;
      return Add(Declaration::kMethod, name, TagWithoutSelf(kShape<Shape>), meta,
                 [&](Declaration& d) { d.call = BindWithSelf(method, kShape<Shape>); });
    }
  }

  template <class F>
  TypeBuilder& Function(StringView name, F function, StringView meta = {}) {
    using namespace type_builder;
    using Shape = typename Signature<F>::Function;
    return Add(Declaration::kFunction, name, TagOf(kShape<Shape>), meta,
               [&](Declaration& d) { d.call = BindFunction(function, kShape<Shape>); });
  }

 private:
  template <class Fill>
  TypeBuilder& Add(Declaration::Kind kind, StringView name, String tag, StringView meta, Fill fill) {
    Declaration declaration;
    declaration.kind = kind;
    declaration.name = String(name);
    declaration.tag = std::move(tag);
    declaration.meta = String(meta);
    fill(declaration);
    record_.Declare(std::move(declaration));
    return *this;
  }

  TypeRecord& record_;
};

// Registers T's record (its super types first) with a constructor when T is default-constructible
// and not abstract, and returns the builder for its declarations.
template <class T>
TypeBuilder<T> RegisterType() {
  if constexpr (!std::is_same_v<T, TObject>) RegisterType<typename T::BaseClass>();
  TypeRecord& record = T::StaticType();
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
    if (!record.HasConstructor()) {
      record.SetConstructor([] { return std::static_pointer_cast<TObject>(std::make_shared<T>()); });
    }
  }
  record.Register();
  return TypeBuilder<T>(record);
}
