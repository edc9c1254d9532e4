/*
 * Tests the reflection layer, which finds types and members by name at run time and reads, writes,
 * calls and creates through them. Values travel as text, objects, arrays or null and are converted
 * to the C++ type at the member. Probe classes are registered once with
 * InitModuleReflectionProbes; the tests then look up a type and from it a field, method, function
 * or constant. Wrong kinds of object raise an exception with a fixed message, while an object that
 * lacks the member is passed over quietly.
 */
#include "Qelt/core/reflection.h"

#include <gtest/gtest.h>

#include <functional>

#include "Qelt/platform/exception.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"

namespace {

// Has a field for each kind of value the tests convert: integers of several widths, both floating
// types, text, an object, arrays and a function.
class TProbe : public TObject {
  ZEVRA_TYPE(TProbe, TObject)
  int count = 0;
  float ratio = 0;
  double exact = 0;
  int64_t big = 0;
  uint8_t small = 0;
  uint16_t medium = 0;
  String name;
  std::shared_ptr<TProbe> link;
  std::vector<int> numbers;
  std::vector<std::shared_ptr<TProbe>> probes;
  MultiArray<int, 2> grid;
  std::function<int(int)> callback;

  virtual int Kind() const { return 1; }
  // Puts its three arguments into the result, so one text shows how each was converted.
  String Describe(int n, const String& text, const std::shared_ptr<TProbe>& other) {
    return IntToText(n) + u"/" + text + u"/" + (other ? u"probe" : u"none");
  }
  // Returns a reference, which has to come back from a call as the object itself.
  TProbe& Self() { return *this; }
  int64_t Twice(int64_t value) const { return 2 * value; }
  static int Add(int a, int b) { return a + b; }
};

// Hides count and overrides Kind. An object of this class holds two separate counts, and the tests
// check which one a lookup reaches.
class TSubProbe : public TProbe {
  ZEVRA_TYPE(TSubProbe, TProbe)
  int count = 0;  // declared again: the derived declaration wins
  int Kind() const override { return 2; }
};

// Unrelated to the probe classes, for the cases where an object of the wrong type is passed.
class TStranger : public TObject {
  ZEVRA_TYPE(TStranger, TObject)
};

// The pure virtual method makes it impossible to create, which NewObject must report.
class TShapeless : public TObject {
  ZEVRA_TYPE(TShapeless, TObject)
  virtual void Draw() = 0;
};

// Turns each index of a sequence into an int, so that expanding the indices 0 to 29 gives thirty
// int parameters.
template <std::size_t>
using IntArg = int;

// A type function taking n Int arguments (and a Double last when withDouble), returning their count.
template <class R, std::size_t... I>
auto ManyInts(std::index_sequence<I...>) {
  // The lambda captures nothing and so converts to a plain function pointer, the form in which
  // functions are registered here.
  return static_cast<R (*)(IntArg<I>...)>([](IntArg<I>...) { return R(sizeof...(I)); });
}
template <std::size_t... I>
auto IntsThenDouble(std::index_sequence<I...>) {
  // With 29 indices the Double is the thirtieth argument, right at the limit of a call.
  return static_cast<int (*)(IntArg<I>..., double)>([](IntArg<I>..., double) { return 0; });
}

void InitModuleReflectionProbes() {
  ZEVRA_INIT_ONCE();
  // The built-in types such as Int and String must be known before probe members refer to them.
  InitModuleReflection();
  // Names given here are the ones the tests look up, and the texts after a type or field are its
  // meta data. Kind is registered as a pointer to a virtual member, so calling it through the base
  // runs the override.
  RegisterType<TProbe>()
      .Meta(u"_exposeToLua=\"selected\" nosave label=\"two words\"")
      .Constant(u"LIMIT", 30)
      .Constant(u"GREETING", u"hello")
      .Field(u"count", &TProbe::count, u"nosave")
      .Field(u"ratio", &TProbe::ratio)
      .Field(u"exact", &TProbe::exact)
      .Field(u"big", &TProbe::big)
      .Field(u"small", &TProbe::small)
      .Field(u"medium", &TProbe::medium)
      .Field(u"name", &TProbe::name)
      .Field(u"link", &TProbe::link)
      .Field(u"numbers", &TProbe::numbers)
      .Field(u"probes", &TProbe::probes)
      .Field(u"grid", &TProbe::grid)
      .Field(u"callback", &TProbe::callback)
      .Method(u"Kind", &TProbe::Kind)
      .Method(u"Describe", &TProbe::Describe)
      .Method(u"Self", &TProbe::Self)
      .Method(u"Twice", &TProbe::Twice)
      .Function(u"Add", &TProbe::Add)
      .Function(u"Ints31", ManyInts<int>(std::make_index_sequence<31>{}))
      .Function(u"Ints30", ManyInts<int>(std::make_index_sequence<30>{}))
      .Function(u"LongInts29", ManyInts<int64_t>(std::make_index_sequence<29>{}))
      .Function(u"IntsThenDouble", IntsThenDouble(std::make_index_sequence<29>{}));
  // Declares its own two members only; the others are found through TProbe.
  RegisterType<TSubProbe>().Field(u"count", &TSubProbe::count).Method(u"Kind", &TSubProbe::Kind);
  RegisterType<TStranger>();
  RegisterType<TShapeless>();
}

class Reflection : public testing::Test {
 protected:
  void SetUp() override { InitModuleReflectionProbes(); }

  static TTypeId* Probe() { return TTypeId::ForName(u"TProbe"); }
  static TField* Field(StringView name) { return Probe()->FindField(name); }

  // A fresh object for each test, since the fixture is built anew; the registered types are shared
  // by the tests.
  std::shared_ptr<TProbe> probe = std::make_shared<TProbe>();
};

// Runs the call and gives the message of the exception it raised ("" when none).
String RaisedBy(const std::function<void()>& call) {
  try {
    call();
  } catch (const Exception& e) {
    return e.Message();
  }
  // An exception with an empty message would look the same as no exception.
  return String();
}

}  // namespace

TEST_F(Reflection, TypesAreFoundByNameInAnyCase) {
  TTypeId* probeType = Probe();
  ASSERT_NE(probeType, nullptr);
  EXPECT_EQ(TTypeId::ForName(u"tprobe"), probeType);
  EXPECT_EQ(TTypeId::ForName(u"TPROBE"), probeType);
  EXPECT_EQ(TTypeId::ForName(u"int"), IntTypeId());
  EXPECT_EQ(TTypeId::ForName(u"TNoSuchType"), nullptr);
  // An array of an unknown type is unknown too, so no type is made up for it.
  EXPECT_EQ(TTypeId::ForName(u"TNoSuchType[]"), nullptr);
  EXPECT_EQ(TTypeId::ForObject(Value(probe)), probeType);
  EXPECT_EQ(TTypeId::ForObject(Value(u"text")), StringTypeId());
  EXPECT_EQ(TTypeId::ForObject(Value()), nullptr);
  EXPECT_EQ(probeType->SuperType(), ObjectTypeId());
  EXPECT_EQ(TTypeId::ForName(u"TSubProbe")->SuperType(), probeType);
  // Lists the direct subclass; the comparison with a one-element vector also fails if anything
  // else is registered below TProbe.
  EXPECT_EQ(probeType->DerivedTypes(), std::vector<TTypeId*>{TTypeId::ForName(u"TSubProbe")});
  EXPECT_EQ(StringTypeId()->SuperType(), ObjectTypeId());

  const auto types = TTypeId::EnumTypes();
  EXPECT_NE(std::find(types.begin(), types.end(), probeType), types.end());
  // The order ignores case, so the check lowers both names before comparing.
  EXPECT_TRUE(std::is_sorted(types.begin(), types.end(), [](TTypeId* a, TTypeId* b) {
    return ToLowerText(a->Name()) < ToLowerText(b->Name());
  }));
}

TEST_F(Reflection, ArrayPointerAndFunctionTypesAreDerivedFromNames) {
  TTypeId* array = TTypeId::ForName(u"TProbe[]");
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(array->Name(), u"TProbe[]");
  EXPECT_EQ(array->ElementType(), Probe());
  // A space before the brackets does not matter, and the same type object is returned, so types
  // can be compared by pointer.
  EXPECT_EQ(TTypeId::ForName(u"tprobe []"), array);
  // Array types follow their elements: TSubProbe[] extends TProbe[], which extends Object[]. Int
  // has no super type of that kind, so Int[] hangs directly below the array root.
  EXPECT_EQ(TTypeId::ForName(u"TSubProbe[]")->SuperType(), array);
  EXPECT_EQ(array->SuperType(), TTypeId::ForName(u"Object[]"));
  EXPECT_EQ(array->ExtendsType(ArrayTypeId()), 1);
  EXPECT_EQ(TTypeId::ForName(u"Int[]")->SuperType(), ArrayTypeId());

  TTypeId* pointer = TTypeId::ForName(u"Int Ptr");
  ASSERT_NE(pointer, nullptr);
  EXPECT_EQ(pointer->ElementType(), IntTypeId());
  EXPECT_EQ(pointer->SuperType(), PointerTypeId());
  EXPECT_EQ(TTypeId::ForName(u"Int Ptr Ptr")->ElementType(), pointer);
  EXPECT_EQ(TTypeId::ForName(u"TProbe Ptr"), nullptr);  // only primitives and pointers

  TTypeId* function = TTypeId::ForName(u"TProbe(Int,String)");
  ASSERT_NE(function, nullptr);
  EXPECT_EQ(function->ReturnType(), Probe());
  EXPECT_EQ(function->ArgTypes(), (std::vector<TTypeId*>{IntTypeId(), StringTypeId()}));
  // The name and the tag lead to one and the same function type.
  EXPECT_EQ(TTypeId::ForTypeTag(u"(i,$):TProbe"), function);
  // An argument type that cannot be resolved becomes Object instead of making the whole lookup
  // fail.
  EXPECT_EQ(TTypeId::ForName(u"TProbe(Int, Unknown)")->ArgTypes()[1], ObjectTypeId());
  // Each argument list has its own function type.
  EXPECT_NE(TTypeId::ForTypeTag(u"():TProbe"), function);
  EXPECT_TRUE(TTypeId::ForTypeTag(u"():TProbe")->ArgTypes().empty());

  // Asking a type for something its kind does not have raises instead of returning null.
  EXPECT_EQ(RaisedBy([] { IntTypeId()->ReturnType(); }), u"TypeID is not a function type");
  EXPECT_EQ(RaisedBy([] { FunctionTypeId()->TypeTag(); }), u"\"Null()\" was unexpected at this time");
}

TEST_F(Reflection, TypeTagsResolveBothWays) {
  // Single letters and $ stand for the primitives and String, a colon introduces a class, [] an
  // array, * a pointer and parentheses a function. A module prefix before the class name is
  // dropped, so two of these tags give TProbe.
  const struct {
    const char16_t* tag;
    const char16_t* name;
  } cases[] = {
      {u"b", u"Byte"},
      {u"s", u"Short"},
      {u"i", u"Int"},
      {u"l", u"Long"},
      {u"f", u"Float"},
      {u"d", u"Double"},
      {u"$", u"String"},
      {u":TProbe", u"TProbe"},
      {u":module.TProbe", u"TProbe"},
      {u"[]i", u"Int[]"},
      {u"[][]$", u"String[][]"},
      {u"*i", u"Int Ptr"},
      {u"(i,[]$)d", u"Double(Int,String[])"},
  };
  for (const auto& c : cases) {
    TTypeId* type = TTypeId::ForTypeTag(c.tag);
    ASSERT_NE(type, nullptr) << ToUtf8(c.tag);
    EXPECT_EQ(type->Name(), c.name);
    // Going from the type to its own tag and back must end at the same type object, even where the
    // tag in the table was spelled differently.
    EXPECT_EQ(TTypeId::ForTypeTag(type->TypeTag()), type) << ToUtf8(c.tag);
  }
  EXPECT_EQ(TTypeId::ForTypeTag(u"x"), nullptr);
  EXPECT_EQ(TTypeId::ForTypeTag(u":TNoSuchType"), nullptr);
  // A function tag without a result type returns Object.
  EXPECT_EQ(TTypeId::ForTypeTag(u"()")->ReturnType(), ObjectTypeId());
}

TEST_F(Reflection, MembersAreFoundThroughTheSuperTypeAndTheDerivedDeclarationWins) {
  TTypeId* sub = TTypeId::ForName(u"TSubProbe");
  // Inherited fields are not copied into the derived type: the lookup gives the base's own record.
  EXPECT_EQ(sub->FindField(u"RATIO"), Field(u"ratio"));
  EXPECT_EQ(sub->FindField(u"nothing"), nullptr);
  TField* count = sub->FindField(u"Count");
  ASSERT_NE(count, nullptr);
  EXPECT_NE(count, Field(u"count"));

  auto object = std::make_shared<TSubProbe>();
  count->SetInt(object, 7);
  EXPECT_EQ(object->count, 7);
  // The two counts are separate storage, so writing the derived one leaves the base's at 0.
  EXPECT_EQ(object->TProbe::count, 0);

  const auto fields = sub->EnumFields();
  // Both counts are listed, the base's fields first and the redeclared one last. Code that goes
  // through this list meets the name twice.
  ASSERT_EQ(fields.size(), Probe()->Fields().size() + 1);
  EXPECT_EQ(fields.front()->Name(), u"count");
  EXPECT_EQ(fields.back(), count);

  EXPECT_EQ(sub->FindConstant(u"limit")->GetInt(), 30);
  EXPECT_EQ(Probe()->FindConstant(u"greeting")->GetString(), u"hello");
  EXPECT_EQ(Probe()->FindConstant(u"greeting")->TypeId(), StringTypeId());
  EXPECT_EQ(sub->FindFunction(u"ADD")->Invoke({u"2", u"3"}).Text(), u"5");
  // The type that declares the method is reported, not the one the search began at.
  EXPECT_EQ(sub->FindMethod(u"tostring")->SelfTypeId(), ObjectTypeId());
}

TEST_F(Reflection, EnumMethodsListsAnOverrideOnceAtTheBaseSlot) {
  TTypeId* sub = TTypeId::ForName(u"TSubProbe");
  TMethod* baseKind = Probe()->FindMethod(u"Kind");
  TMethod* subKind = sub->FindMethod(u"kind");
  ASSERT_NE(subKind, baseKind);
  // The override takes over the slot number of the method it replaces, which lets the list show it
  // once in the base's place.
  EXPECT_EQ(subKind->Index(), baseKind->Index());
  EXPECT_EQ(subKind->SelfTypeId(), sub);

  const auto methods = sub->EnumMethods();
  EXPECT_EQ(std::count_if(methods.begin(), methods.end(), [](TMethod* m) { return m->Name() == u"Kind"; }),
            1);
  EXPECT_NE(std::find(methods.begin(), methods.end(), subKind), methods.end());
  EXPECT_TRUE(std::is_sorted(methods.begin(), methods.end(),
                             [](TMethod* a, TMethod* b) { return a->Index() < b->Index(); }));
  EXPECT_EQ(methods.front()->Name(), u"ToString");  // the root's methods take the first slots

  const auto functions = Probe()->EnumFunctions();
  // Functions are sorted by name as spelled, with case, unlike the types above.
  EXPECT_TRUE(std::is_sorted(functions.begin(), functions.end(),
                             [](TFunction* a, TFunction* b) { return a->Name() < b->Name(); }));

  // The base's method runs the override on a derived object.
  EXPECT_EQ(baseKind->Invoke(std::make_shared<TSubProbe>()).Text(), u"2");
  EXPECT_EQ(baseKind->Invoke(probe).Text(), u"1");
}

TEST_F(Reflection, FieldsReadAndWriteTheValueForm) {
  probe->count = -5;
  EXPECT_EQ(Field(u"count")->Get(probe).Text(), u"-5");
  // Reading stops at the first character that does not fit, so "12abc" is 12; $ starts a
  // hexadecimal number and empty text is 0. Too large values wrap to the width of the field: 300 -
  // 256 = 44 for a byte and 65537 - 65536 = 1 for a short.
  const struct {
    const char16_t* field;
    const char16_t* written;
    const char16_t* read;
  } cases[] = {
      {u"count", u"12abc", u"12"},
      {u"count", u"$1F", u"31"},
      {u"count", u"", u"0"},
      {u"ratio", u"0.5", u"0.500000000"},
      {u"ratio", u"0.25", u"0.250000000"},
      {u"exact", u"0.1", u"0.10000000000000001"},
      {u"big", u"-1099511627776", u"-1099511627776"},
      {u"small", u"300", u"44"},
      {u"medium", u"65537", u"1"},
      {u"name", u"any text", u"any text"},
  };
  for (const auto& c : cases) {
    Field(c.field)->Set(probe, Value(c.written));
    EXPECT_EQ(Field(c.field)->Get(probe).Text(), c.read) << ToUtf8(c.field) << " " << ToUtf8(c.written);
  }
  EXPECT_FLOAT_EQ(probe->ratio, 0.25f);

  Field(u"ratio")->SetDouble(probe, 2.0);
  EXPECT_EQ(Field(u"ratio")->GetFloat(probe), 2.0f);
  // 2^40 does not fit 32 bits, so this fails if the value passes through an int on its way.
  Field(u"big")->SetLong(probe, int64_t(1) << 40);
  EXPECT_EQ(Field(u"big")->GetLong(probe), int64_t(1) << 40);
  // Null becomes the neutral value of the field: empty text here, a null pointer for link below.
  Field(u"name")->Set(probe, Value());
  EXPECT_EQ(probe->name, u"");
  EXPECT_EQ(Field(u"link")->GetString(probe), u"");
  EXPECT_EQ(Field(u"count")->FieldPtr(probe), &probe->count);
}

TEST_F(Reflection, ObjectFieldsTakeOnlyTheirTypeOrDerivedTypes) {
  auto sub = std::make_shared<TSubProbe>();
  // The object is stored as it is, so reading the field gives the same TSubProbe back.
  Field(u"link")->Set(probe, Value(sub));
  EXPECT_EQ(probe->link, sub);
  EXPECT_EQ(Field(u"link")->Get(probe).Object(), sub);
  Field(u"link")->Set(probe, Value());
  EXPECT_EQ(probe->link, nullptr);

  EXPECT_EQ(RaisedBy([&] { Field(u"link")->Set(probe, Value(std::make_shared<TStranger>())); }),
            u"_Assign() ERROR");
  EXPECT_EQ(RaisedBy([&] { Field(u"link")->Set(probe, Value(u"text")); }), u"_Assign() ERROR");
  // An object is refused for a text field even though String counts as a type below Object.
  EXPECT_EQ(RaisedBy([&] { Field(u"name")->Set(probe, Value(probe)); }), u"_Assign() ERROR");

  // Objects of other types are not read or written through a field they do not have.
  auto stranger = std::make_shared<TStranger>();
  EXPECT_TRUE(Field(u"count")->Get(stranger).IsNull());
  // There is nothing to compare afterwards: the call just has to return without touching the null
  // object.
  Field(u"count")->Set(nullptr, Value(u"1"));
}

TEST_F(Reflection, ArrayFieldsConvertToAndFromArrays) {
  probe->numbers = {3, 1, 2};
  auto numbers = Field(u"numbers")->Get(probe).As<TArray>();
  ASSERT_NE(numbers, nullptr);
  TTypeId* intArray = TTypeId::ForObject(Value(numbers));
  EXPECT_EQ(intArray, TTypeId::ForName(u"Int[]"));
  EXPECT_EQ(intArray->ArrayLength(numbers), 3);
  EXPECT_EQ(intArray->GetArrayElement(numbers, 0).Text(), u"3");

  // New elements start at zero. Setting the second from "9x" gives 9, so the field receives 0 and
  // 9.
  auto written = intArray->NewArray(2);
  intArray->SetArrayElement(written, 1, Value(u"9x"));
  Field(u"numbers")->Set(probe, Value(written));
  EXPECT_EQ(probe->numbers, (std::vector<int>{0, 9}));
  Field(u"numbers")->Set(probe, Value());
  // Null clears an array field.
  EXPECT_TRUE(probe->numbers.empty());
  // An empty array does not carry its element type, so it reports the array root instead of Int[].
  // Code that needs the element type must ask the field.
  EXPECT_EQ(TTypeId::ForObject(Field(u"numbers")->Get(probe)), ArrayTypeId());  // empty: the root

  // Elements are not converted when an array is assigned: Float[] is neither Int[] nor derived
  // from it.
  EXPECT_EQ(
      RaisedBy([&] { Field(u"numbers")->Set(probe, Value(TTypeId::ForName(u"Float[]")->NewArray(1))); }),
      u"_Assign() ERROR");

  // Arrays of a derived element type fit fields of the base element type.
  auto subs = TTypeId::ForName(u"TSubProbe[]")->NewArray(2);
  subs->Set(0, Value(std::make_shared<TSubProbe>()));
  Field(u"probes")->Set(probe, Value(subs));
  ASSERT_EQ(probe->probes.size(), 2u);
  EXPECT_NE(probe->probes[0], nullptr);
  EXPECT_EQ(probe->probes[1], nullptr);
  // The array keeps checking its own element type after being assigned to the wider field, so a
  // plain TProbe cannot get into it.
  EXPECT_EQ(RaisedBy([&] { subs->Set(1, Value(probe)); }), u"_Assign() ERROR");
}

TEST_F(Reflection, MultiDimensionalArraysKeepTheirShape) {
  probe->grid.Resize({2, 3});
  // Elements lie row by row. With rows of 3, position (1, 2) is 1 * 3 + 2 = 5 in the flat array,
  // the last of six, and is read back under that index below.
  probe->grid(1, 2) = 7;
  auto grid = Field(u"grid")->Get(probe).As<TArray>();
  ASSERT_NE(grid, nullptr);
  TTypeId* type = TTypeId::ForObject(Value(grid));
  EXPECT_EQ(type->ArrayDimensions(grid), 2);
  // Dimension 0 reports the elements of the whole array, 2 * 3, not the number of rows. Dimension
  // 1 reports the length of one row.
  EXPECT_EQ(type->ArrayLength(grid, 0), 6);
  EXPECT_EQ(type->ArrayLength(grid, 1), 3);
  EXPECT_EQ(type->ArrayLength(grid, 5), 6);  // outside: dimension 0
  EXPECT_EQ(type->GetArrayElement(grid, 5).Text(), u"7");

  auto made = type->NewArray(0, {3, 2});
  // In a 3 by 2 array the flat index 5 is row 2, column 1, since 2 * 2 + 1 = 5. The shape must
  // travel along for the last check to find it there.
  made->Set(5, Value(u"4"));
  Field(u"grid")->Set(probe, Value(made));
  EXPECT_EQ(probe->grid.Lengths(), (std::array<int, 2>{3, 2}));
  EXPECT_EQ(probe->grid(2, 1), 4);
}

TEST_F(Reflection, ArrayOperationsOfTheArrayTypes) {
  TTypeId* strings = TTypeId::ForName(u"String[]");
  auto array = strings->NewArray(4);
  for (int i = 0; i < 4; ++i) strings->SetArrayElement(array, i, Value(IntToText(i)));
  // Writing outside the array is ignored and reading there gives null; neither raises.
  strings->SetArrayElement(array, 9, Value(u"ignored"));
  EXPECT_TRUE(strings->GetArrayElement(array, 9).IsNull());
  auto slice = strings->ArraySlice(array, 1);
  EXPECT_EQ(strings->ArrayLength(slice), 3);
  EXPECT_EQ(strings->GetArrayElement(slice, 0).Text(), u"1");
  // The end is exclusive: from 1 to 3 are the elements 1 and 2. Without an end, the slice above
  // runs to the last element.
  EXPECT_EQ(strings->ArrayLength(strings->ArraySlice(array, 1, 3)), 2);
  // A null array has length 0.
  EXPECT_EQ(strings->ArrayLength(nullptr), 0);
  EXPECT_EQ(RaisedBy([&] { strings->SetArrayElement(array, 0, Value(probe)); }), u"_Assign() ERROR");
  // Without elements the type falls back to the root, whatever type made the array.
  EXPECT_EQ(TTypeId::ForObject(Value(strings->NewArray(0))), ArrayTypeId());
  EXPECT_EQ(TTypeId::ForObject(Value(ArrayTypeId()->NewArray(1))), ArrayTypeId());
  EXPECT_EQ(TTypeId::ForObject(Value(array)), strings);

  // The type is checked, not the array: these operations belong to array types and raise on
  // others.
  EXPECT_EQ(RaisedBy([&] { Probe()->NewArray(1); }), u"TypeID is not an array type");
  EXPECT_EQ(RaisedBy([&] { IntTypeId()->ArrayLength(array); }), u"TypeID is not an array type");
}

TEST_F(Reflection, MethodsAreInvokedByNameWithConvertedArguments) {
  TMethod* describe = Probe()->FindMethod(u"describe");
  ASSERT_NE(describe, nullptr);
  EXPECT_EQ(describe->ArgTypes(), (std::vector<TTypeId*>{IntTypeId(), StringTypeId(), Probe()}));
  EXPECT_EQ(describe->ReturnType(), StringTypeId());
  EXPECT_EQ(describe->Invoke(probe, {u"42abc", u"x", Value(probe)}).Text(), u"42/x/probe");
  // Missing arguments are 0, "" and null.
  EXPECT_EQ(describe->Invoke(probe).Text(), u"0//none");
  // Objects are checked against the parameter type before the call, and no text is made from an
  // object for a String parameter.
  EXPECT_EQ(RaisedBy([&] {
              describe->Invoke(probe, {u"1", u"x", Value(std::make_shared<TStranger>())});
            }),
            u"_Push() ERROR");
  EXPECT_EQ(RaisedBy([&] { describe->Invoke(probe, {u"1", Value(probe)}); }), u"_Push() ERROR");

  EXPECT_EQ(Probe()->FindMethod(u"Self")->Invoke(probe).Object(), probe);
  // 2^32 in and 2^33 out: both the argument and the result need 64 bits.
  EXPECT_EQ(Probe()->FindMethod(u"Twice")->Invoke(probe, {u"4294967296"}).Text(), u"8589934592");
  EXPECT_TRUE(Probe()->FindMethod(u"ToString")->ReturnType() == StringTypeId());
  // Without an object of the declaring type nothing is called.
  EXPECT_TRUE(describe->Invoke(std::make_shared<TStranger>()).IsNull());
  EXPECT_TRUE(describe->Invoke(nullptr).IsNull());
}

TEST_F(Reflection, CallsAreLimitedToThirtyWords) {
  // Makes n arguments of the text "1".
  auto ints = [](int n) { return std::vector<Value>(static_cast<std::size_t>(n), Value(u"1")); };
  // Thirty words are still allowed; the limit is passed with the thirty-first.
  EXPECT_EQ(Probe()->FindFunction(u"Ints30")->Invoke(ints(30)).Text(), u"30");
  EXPECT_EQ(RaisedBy([&] { Probe()->FindFunction(u"Ints31")->Invoke(ints(31)); }),
            u"_Call() ERROR: Exceeded max args #1");
  // The Double begins in the thirtieth word and ends past it.
  EXPECT_EQ(RaisedBy([&] { Probe()->FindFunction(u"IntsThenDouble")->Invoke(ints(30)); }),
            u"_Call() ERROR: Exceeded max args #2");
  // A Long result takes a word; a method's receiver takes one.
  EXPECT_EQ(Probe()->FindFunction(u"LongInts29")->Invoke(ints(29)).Text(), u"29");
  TTypeId* ints31 = Probe()->FindFunction(u"Ints31")->TypeId();
  auto method = std::make_shared<TMethod>();
  // Built by hand with the type of Ints31, since a wide method exists on no probe class. The
  // receiver and 30 arguments make 31 words and raise, while 29 arguments make 30 and pass. The
  // arguments given are counted, not the 31 declared.
  method->Init(u"Wide", ints31, u"", Probe(), 0);
  EXPECT_EQ(RaisedBy([&] { method->Invoke(probe, ints(30)); }), u"_Call() ERROR: Exceeded max args #1");
  EXPECT_EQ(RaisedBy([&] { method->Invoke(probe, ints(29)); }), u"");
}

TEST_F(Reflection, FunctionFieldsAreCalledThroughTheField) {
  TField* callback = Field(u"callback");
  EXPECT_EQ(callback->TypeId(), TTypeId::ForName(u"Int(Int)"));
  // A function has no text form of its own, so the field reads as "0" when empty and "1" when set.
  EXPECT_EQ(callback->Get(probe).Text(), u"0");
  EXPECT_EQ(RaisedBy([&] { callback->Invoke(probe, {u"1"}); }), u"Attempt to call a null function");
  probe->callback = [](int n) { return n * 3; };
  EXPECT_EQ(callback->Get(probe).Text(), u"1");
  EXPECT_EQ(callback->Invoke(probe, {u"5"}).Text(), u"15");
  callback->Set(probe, Value(u"7"));  // a number makes no function: unchanged
  EXPECT_TRUE(static_cast<bool>(probe->callback));
  // Null, unlike a number, is accepted and empties the field.
  callback->Set(probe, Value());
  EXPECT_FALSE(static_cast<bool>(probe->callback));
}

TEST_F(Reflection, ObjectsAreCreatedByType) {
  EXPECT_NE(Probe()->NewObject().As<TProbe>(), nullptr);
  EXPECT_NE(TTypeId::ForName(u"TSubProbe")->NewObject().As<TSubProbe>(), nullptr);
  // A new String is empty text, not null, as the next check confirms.
  EXPECT_EQ(StringTypeId()->NewObject().Text(), u"");
  EXPECT_TRUE(StringTypeId()->NewObject().IsText());
  EXPECT_EQ(RaisedBy([] { TTypeId::ForName(u"TShapeless")->NewObject(); }), u"Unable to create new object");
  EXPECT_EQ(RaisedBy([] { IntTypeId()->NewObject(); }), u"Unable to create new object");
  EXPECT_EQ(RaisedBy([] { TTypeId::ForName(u"Int[]")->NewObject(); }), u"Unable to create new object");
}

TEST_F(Reflection, MetaDataIsReadByKey) {
  EXPECT_EQ(Probe()->MetaData(u"_exposeToLua"), u"selected");
  EXPECT_EQ(Probe()->MetaData(u"nosave"), u"1");
  EXPECT_EQ(Probe()->MetaData(u"label"), u"two words");
  EXPECT_EQ(Probe()->MetaData(u"absent"), u"");
  EXPECT_EQ(Probe()->MetaData(u"NOSAVE"), u"");  // keys are exact
  // A key without a value is stored as key=1, and quotes stay in the full text although reading
  // the single key removes them.
  EXPECT_EQ(Probe()->MetaData(), u"_exposeToLua=\"selected\" nosave=1 label=\"two words\"");
  EXPECT_EQ(Field(u"count")->MetaData(u"nosave"), u"1");
  EXPECT_EQ(Field(u"ratio")->MetaData(u"nosave"), u"");

  TConstant constant;
  // Init takes the text as it stands, without adding =1 to bare keys. Asking for "a" succeeds
  // because it comes before the malformed part; asking for "b" reaches the missing equals sign and
  // raises.
  constant.Init(u"c", IntTypeId(), u"a=1 b", u"1");
  EXPECT_EQ(constant.MetaData(u"a"), u"1");
  EXPECT_EQ(RaisedBy([&] { constant.MetaData(u"b"); }), u"Malformed meta data");
  // A quote that is never closed is malformed as well.
  constant.Init(u"c", IntTypeId(), u"a=\"open", u"1");
  EXPECT_EQ(RaisedBy([&] { constant.MetaData(u"a"); }), u"Malformed meta data");
}

TEST_F(Reflection, ClassKeysOrderByRecord) {
  auto a = std::make_shared<TClass>(), b = std::make_shared<TClass>(), c = std::make_shared<TClass>();
  // Both a and b refer to one type record, so they compare as equal keys although they are
  // different objects.
  a->SetClass(&TProbe::StaticType());
  b->SetClass(&TProbe::StaticType());
  c->SetClass(&TStranger::StaticType());
  EXPECT_EQ(a->Compare(Value(b)), 0);
  EXPECT_NE(a->Compare(Value(c)), 0);
  // Which record comes first is left open. An order just needs the two directions to disagree, so
  // that sorting and lookups stay consistent.
  EXPECT_EQ(a->Compare(Value(c)), -c->Compare(Value(a)));
}
