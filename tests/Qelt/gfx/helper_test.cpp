#include "Qelt/gfx/helper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <random>

#include "Qelt/core/localization.h"
#include "Qelt/core/random.h"
#include "Qelt/gfx/inputmanager.h"
#include "Qelt/platform/array.h"
#include "Qelt/platform/typebuilder.h"

namespace {

class TPart : public TObject {
  ZEVRA_TYPE(TPart, TObject)
  String name;
  int count = 0;
};

class TTemplate : public TObject {
  ZEVRA_TYPE(TTemplate, TObject)
  String title;
  int amount = 7;
  float weight = 0;
  std::shared_ptr<TPart> part;
  std::shared_ptr<TPart> shared;
  std::shared_ptr<TPart> kept;
  std::shared_ptr<TTemplate> next;  // may close a cycle
  std::vector<int> numbers;
  std::shared_ptr<TList> parts;
  int gotClonedFrom = 0;
  void OnGotCloned(const ObjectPtr& source) { gotClonedFrom = source ? 1 : 0; }
};

class TCustom : public TObject {
  ZEVRA_TYPE(TCustom, TObject)
  int copied = 0;
  void CloneFrom(const ObjectPtr&) { copied = 42; }
};

// Lists of shared objects, kept as a plain field and behind accessors: each read of such a field
// gives a new array that dies once its clone is stored.
class TCastList : public TObject {
  ZEVRA_TYPE(TCastList, TObject)
  std::vector<std::shared_ptr<TPart>> cast;
  std::vector<std::shared_ptr<TPart>> crew;
  std::vector<int> ratings;
};

// Parts made in two slots of storage, the first free one taken: a part made after another one died
// takes its address, in every build (the sanitizer's allocator would not give it out again so soon).
class PartSlots {
 public:
  std::shared_ptr<TPart> Make(const char16_t* name) {
    const int slot = used_[0] ? 1 : 0;
    if (used_[slot]) return nullptr;
    used_[slot] = true;
    auto* part = new (storage_[slot]) TPart();
    part->name = name;
    return std::shared_ptr<TPart>(part, [this, slot](TPart* gone) {
      gone->~TPart();
      used_[slot] = false;
    });
  }

 private:
  alignas(TPart) unsigned char storage_[2][sizeof(TPart)];
  bool used_[2] = {false, false};
};

// Two fields whose getters make a new part on every read, from the slots above.
class TMadeParts : public TObject {
  ZEVRA_TYPE(TMadeParts, TObject)
  std::shared_ptr<PartSlots> slots = std::make_shared<PartSlots>();
  std::shared_ptr<TPart> first;
  std::shared_ptr<TPart> second;
};

class THelperTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitModuleHelper();
    RegisterType<TPart>().Field(u"name", &TPart::name).Field(u"count", &TPart::count);
    RegisterType<TTemplate>()
        .Field(u"title", &TTemplate::title)
        .Field(u"amount", &TTemplate::amount)
        .Field(u"weight", &TTemplate::weight)
        .Field(u"part", &TTemplate::part)
        .Field(u"shared", &TTemplate::shared, u"CloneUseReference")
        .Field(u"kept", &TTemplate::kept, u"NoClone")
        .Field(u"next", &TTemplate::next)
        .Field(u"numbers", &TTemplate::numbers)
        .Field(u"parts", &TTemplate::parts)
        .Field(u"gotClonedFrom", &TTemplate::gotClonedFrom)
        .Method(u"onGotCloned", &TTemplate::OnGotCloned);
    RegisterType<TCastList>()
        .Field(u"cast", &TCastList::cast)
        .Field(
            u"crew", [](const TCastList& list) { return list.crew; },
            [](TCastList& list, const std::vector<std::shared_ptr<TPart>>& crew) { list.crew = crew; })
        .Field(u"ratings", &TCastList::ratings);
    using Made = TMadeParts;
    using PartPtr = std::shared_ptr<TPart>;
    RegisterType<Made>()
        .Field(
            u"first", [](const Made& made) { return made.slots->Make(u"first"); },
            [](Made& made, const PartPtr& part) { made.first = part; })
        .Field(
            u"second", [](const Made& made) { return made.slots->Make(u"second"); },
            [](Made& made, const PartPtr& part) { made.second = part; });
    RegisterType<TCustom>().Field(u"copied", &TCustom::copied).Method(u"CloneObject", &TCustom::CloneFrom);
  }

  static std::shared_ptr<TPart> Part(const char16_t* name) {
    auto part = std::make_shared<TPart>();
    part->name = name;
    part->count = 3;
    return part;
  }
};

}  // namespace

TEST_F(THelperTest, InfluenceCurves) {
  for (float s : {0.5f, 1.0f, 4.0f}) {
    EXPECT_NEAR(THelper::ATanFunction(1, s), 1.0, 1e-9);
    EXPECT_NEAR(THelper::ATanFunction(-0.3f, s), -THelper::ATanFunction(0.3f, s), 1e-9);
  }
  EXPECT_NEAR(THelper::logisticFunction(0, 2.0f, 0.5f, 0.25f), 0.25, 1e-6);
  EXPECT_NEAR(THelper::LogisticalInfluence(0, 3.0f), 0.999f, 1e-6f);
  EXPECT_LT(THelper::LogisticalInfluence(0.2f, 3.0f), 0.01f);
  EXPECT_EQ(THelper::LogisticalInfluence_Tangens(0, 1, 0), 0.0);
  EXPECT_EQ(THelper::LogisticalInfluence_Tangens(1, 10, 1), 1.0);
  EXPECT_NEAR(THelper::LogisticalInfluence_Euler(0, 2, 0), 0.0, 1e-12);
  EXPECT_NEAR(THelper::LogisticalInfluence_Euler(1, 2, 0), 1 - std::exp(-2.0), 1e-6);
}

TEST_F(THelperTest, RangeAndRectangleTests) {
  EXPECT_EQ(THelper::IsIn(10, 10, 10, 10, 5, 5), 1);
  EXPECT_EQ(THelper::IsIn(15, 10, 10, 10, 5, 5), 0);
  EXPECT_EQ(THelper::IsIn(10, 10, 10, 10, 0, 5), 0);
  EXPECT_EQ(THelper::DoMeet(0, 5, 5, 9), 1);
  EXPECT_EQ(THelper::DoMeet(5, 0, 9, 6), 0);
  EXPECT_EQ(THelper::DoMeet(9, 5, 0, 5), 1);
  ResetInputForTests();
  MouseManager().x = 12.9f;
  MouseManager().y = 10.0f;
  EXPECT_EQ(THelper::MouseIn(10, 10, 3, 1), 1);
  EXPECT_EQ(THelper::MouseIn(13, 10, 3, 1), 0);  // 12.9 counts as 12
  auto rect = TRectangle::Create(12.5f, 9.5f, 1, 2.9f);
  EXPECT_EQ(THelper::MouseInRect(*rect), 1);  // the rectangle truncates to (12, 9, 1, 2)
  ResetInputForTests();
  TVec2D current, previous;
  current.Init(10, 20);
  previous.Init(0, 0);
  auto point = THelper::GetTweenedPoint(current, previous, 0.5f, 0);
  EXPECT_FLOAT_EQ(point->x, 5);
  EXPECT_FLOAT_EQ(point->y, 10);
}

TEST_F(THelperTest, ShuffleDrawsOncePerElementFromTheSeededGenerator) {
  auto empty = std::make_shared<TList>();
  auto shuffledEmpty = THelper::ShuffleList(empty);
  EXPECT_NE(shuffledEmpty, empty);
  EXPECT_EQ(shuffledEmpty->Count(), 0);
  std::mt19937 reference(5489u);
  EXPECT_EQ(static_cast<uint32_t>(RandNext()), reference());  // no draw was made for the empty list

  auto list = std::make_shared<TList>();
  for (const char16_t* item : {u"a", u"b", u"c", u"d"}) list->AddLast(Value(item));
  SeedRand(11);
  auto first = THelper::ShuffleList(list)->ToVector();
  SeedRand(11);
  auto again = THelper::ShuffleList(list)->ToVector();
  EXPECT_EQ(first.size(), 4u);
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_TRUE(first[i].Same(again[i]));
  EXPECT_EQ(list->First().Text(), u"a");  // the given list is not changed
  std::mt19937 afterFour(11u);
  for (int i = 0; i < 4; ++i) afterFour();
  EXPECT_EQ(static_cast<uint32_t>(RandNext()), afterFour());  // exactly n draws

  auto map = std::make_shared<TMap>();
  map->Insert(u"a", u"1");
  map->Insert(u"b", Value());
  EXPECT_EQ(THelper::CountMap(map), 1);
}

TEST_F(THelperTest, CloneFollowsFieldMetadata) {
  auto source = std::make_shared<TTemplate>();
  source->title = u"Spot";
  source->amount = 12;
  source->weight = 0.25f;
  source->part = Part(u"inner");
  source->shared = Part(u"shared");
  source->kept = Part(u"kept");
  source->numbers = {1, 2, 3};
  source->parts = std::make_shared<TList>();
  source->parts->AddLast(Value(Part(u"listed")));
  source->parts->AddLast(Value());

  auto clone = THelper::CloneObject(Value(source)).As<TTemplate>();
  ASSERT_TRUE(clone);
  EXPECT_NE(clone, source);
  EXPECT_EQ(clone->title, u"Spot");
  EXPECT_EQ(clone->amount, 12);
  EXPECT_FLOAT_EQ(clone->weight, 0.25f);
  ASSERT_TRUE(clone->part);
  EXPECT_NE(clone->part, source->part);  // cloned
  EXPECT_EQ(clone->part->name, u"inner");
  EXPECT_EQ(clone->shared, source->shared);  // CloneUseReference: shared
  EXPECT_EQ(clone->kept, nullptr);           // NoClone: as a new instance has it
  EXPECT_EQ(clone->numbers, source->numbers);
  ASSERT_TRUE(clone->parts);
  EXPECT_EQ(clone->parts->Count(), 1);  // null elements dropped
  EXPECT_NE(clone->parts->First().Object(), source->parts->First().Object());
  EXPECT_EQ(clone->gotClonedFrom, 1);  // the hook ran on the clone
  EXPECT_EQ(source->gotClonedFrom, 0);

  auto skipped = THelper::CloneObject(Value(source), u"TITLE  Amount").As<TTemplate>();
  EXPECT_EQ(skipped->title, u"");
  EXPECT_EQ(skipped->amount, 7);
  EXPECT_EQ(skipped->part->count, 3);  // the skip list applies to the top-level object only
  // Only whole names skip: parts of a name, or names it is part of, do not.
  auto partly = THelper::CloneObject(Value(source), u"itle amoun weights xtitle").As<TTemplate>();
  EXPECT_EQ(partly->title, u"Spot");
  EXPECT_EQ(partly->amount, 12);
  EXPECT_FLOAT_EQ(partly->weight, 0.25f);
}

TEST_F(THelperTest, CloneOfTextsArraysContainersAndCustomHooks) {
  EXPECT_TRUE(THelper::CloneObject(Value()).IsNull());
  EXPECT_EQ(THelper::CloneObject(Value(u"text")).Text(), u"text");
  EXPECT_TRUE(THelper::CloneObject(Value(TArray::Create(u"i", {0}))).IsNull());
  auto array = TArray::Create(u":TPart", {2});
  array->Set(0, Value(Part(u"x")));
  auto arrayClone = THelper::CloneObject(Value(array)).As<TArray>();
  ASSERT_TRUE(arrayClone);
  EXPECT_EQ(arrayClone->Length(), 2);
  EXPECT_NE(arrayClone->Get(0).Object(), array->Get(0).Object());
  EXPECT_EQ(arrayClone->Get(0).As<TPart>()->name, u"x");

  auto map = std::make_shared<TMap>();
  map->Insert(u"key", Value(Part(u"m")));
  map->Insert(Value(Part(u"object key")), u"dropped");
  auto mapClone = THelper::CloneObject(Value(map)).As<TMap>();
  ASSERT_TRUE(mapClone);
  EXPECT_EQ(mapClone->Count(), 1);
  auto intMap = std::make_shared<TIntMap>();
  intMap->Insert(5, Value(u"five"));
  EXPECT_EQ(THelper::CloneObject(Value(intMap)).As<TIntMap>()->ValueForKey(5).Text(), u"five");

  auto custom = std::make_shared<TCustom>();
  EXPECT_EQ(THelper::CloneObject(Value(custom)).As<TCustom>()->copied, 42);

  InitModuleLocalization();
  auto text = std::make_shared<TLocalizedString>();
  text->Set(u"Hello", Value(u"en")).Set(u"Hallo", Value(u"de"));
  auto textClone = THelper::CloneObject(Value(text)).As<TLocalizedString>();
  ASSERT_TRUE(textClone);
  EXPECT_NE(textClone, text);
  EXPECT_EQ(textClone->values, text->values);  // through the localized string's own hook
}

// Without the sanitizers, the array read from "crew" lands where the one read from "cast" was, and
// "ratings" there once more: a clone that took them for the same array stored the cast's clone in
// both, and raised "_Assign() ERROR" on the numbers.
TEST_F(THelperTest, CloneOfListFieldsGivesEachListItsOwnClone) {
  auto source = std::make_shared<TCastList>();
  source->cast = {Part(u"lead"), nullptr, Part(u"extra")};
  source->crew = {Part(u"camera"), source->cast[0]};
  source->ratings = {4, 5};
  auto clone = THelper::CloneObject(Value(source)).As<TCastList>();
  ASSERT_TRUE(clone);
  ASSERT_EQ(clone->cast.size(), 3u);
  EXPECT_NE(clone->cast[0], source->cast[0]);
  EXPECT_EQ(clone->cast[0]->name, u"lead");
  EXPECT_EQ(clone->cast[1], nullptr);
  EXPECT_EQ(clone->cast[2]->name, u"extra");
  ASSERT_EQ(clone->crew.size(), 2u);
  EXPECT_EQ(clone->crew[0]->name, u"camera");
  EXPECT_EQ(clone->crew[1], clone->cast[0]) << "a part in both lists is cloned once";
  EXPECT_EQ(clone->ratings, source->ratings);
}

// The same fault in every build: the part read from "second" is made where the one read from
// "first" was, unless the clone still holds that one.
TEST_F(THelperTest, CloneTakesNoNewSourceForOneThatDiedAtItsAddress) {
  auto source = std::make_shared<TMadeParts>();
  auto clone = THelper::CloneObject(Value(source)).As<TMadeParts>();
  ASSERT_TRUE(clone && clone->first && clone->second);
  EXPECT_EQ(clone->first->name, u"first");
  EXPECT_EQ(clone->second->name, u"second");
}

// Each object of a graph is cloned once: a cycle closes on the clones instead of recursing forever.
TEST_F(THelperTest, CloneOfACyclicGraphKeepsItsShape) {
  auto a = std::make_shared<TTemplate>();
  auto b = std::make_shared<TTemplate>();
  a->next = b;
  b->next = a;
  a->part = Part(u"both");
  b->part = a->part;
  auto clone = THelper::CloneObject(Value(a)).As<TTemplate>();
  ASSERT_TRUE(clone && clone->next);
  EXPECT_NE(clone->next, b);
  EXPECT_EQ(clone->next->next, clone);
  EXPECT_EQ(clone->part, clone->next->part);
  EXPECT_NE(clone->part, a->part);
  // Break the cycles so both graphs free themselves.
  clone->next->next.reset();
  b->next.reset();
}

TEST_F(THelperTest, TakeOverObjectValuesCopiesMatchingFields) {
  auto source = std::make_shared<TTemplate>();
  source->title = u"From";
  source->part = Part(u"p");
  auto target = std::make_shared<TTemplate>();
  Value targetValue(target);
  THelper::TakeOverObjectValues(Value(source), targetValue, u"amount");
  EXPECT_EQ(target->title, u"From");
  EXPECT_EQ(target->part, source->part);  // shared, not cloned
  auto part = Part(u"other");
  Value partValue(part);
  THelper::TakeOverObjectValues(Value(source), partValue);  // no matching fields: passed over
  EXPECT_EQ(part->name, u"other");
  THelper::TakeOverObjectValues(Value(), targetValue);
  EXPECT_TRUE(targetValue.IsNull());
}
