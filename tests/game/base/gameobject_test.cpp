/*
 * Checks the base classes of game objects: ids from a shared counter, GUIDs made on request, owner
 * numbers, exception texts and a collection keyed by GUID. The tests fill a collection on the
 * stack, then read results through its methods and, where caching matters, straight from the
 * fields entries and entriesCount. The collection keeps its own walk position, so an enumeration
 * starts with ObjectEnumerator and then alternates HasNext and NextObject. The last test reaches
 * the same classes through their type records.
 */
#include "game/base/gameobject.h"

#include "Qelt/platform/exception.h"
#include "Qelt/platform/typebuilder.h"
#include "gamebasetest.h"
#include "support/fieldcopy.h"

namespace {

using GameObjectTest = GameBaseTest;

// A class with a GUID prefix of its own.
class TTestAward : public TNamedGameObject {
  ZEVRA_TYPE(TTestAward, TNamedGameObject)
  String GenerateGUID() const override { return u"award-" + IntToText(id); }
  String GetTitle() override { return u"award"; }
};

// Setting the GUID beforehand lets a test choose the key the collection files the object under, so
// the generated form with the id does not come into play.
std::shared_ptr<TGameObject> WithGUID(StringView guid) {
  auto object = std::make_shared<TGameObject>();
  object->SetGUID(guid);
  return object;
}

// The GUIDs of the walk, in the order it yields them.
std::vector<String> Walk(TGameObjectCollection& collection) {
  // Continues from the current position, so the caller runs ObjectEnumerator first. Afterwards the
  // walk is used up and a second call without a restart would return an empty list.
  std::vector<String> guids;
  // The cast is unchecked. It holds because the collections walked here contain nothing but game
  // objects.
  while (collection.HasNext())
    guids.push_back(std::static_pointer_cast<TGameObject>(collection.NextObject())->GUID);
  return guids;
}

}  // namespace

// The counter lives on between tests, so the first id is not assumed. The test checks distances
// instead: if first gets n, award must get n + 1 and owned n + 2. No other game object may be
// constructed between these declarations.
TEST_F(GameObjectTest, IdsOfAllClassesComeFromOneCounter) {
  auto first = std::make_shared<TGameObject>();
  auto award = std::make_shared<TTestAward>();
  auto owned = std::make_shared<TOwnedGameObject>();
  EXPECT_GT(first->GetID(), 0);
  EXPECT_EQ(award->GetID(), first->GetID() + 1);
  EXPECT_EQ(owned->GetID(), first->GetID() + 2);
}

// GetGUID fills an empty GUID through the virtual GenerateGUID. A base constructor could not reach
// the override of a derived class, so making the text on request is what lets TTestAward supply
// its prefix.
TEST_F(GameObjectTest, GuidIsMadeOnFirstRequestByTheMostDerivedClass) {
  auto award = std::make_shared<TTestAward>();
  EXPECT_TRUE(award->GUID.empty());  // nothing made at construction
  const String expected = u"award-" + IntToText(award->id);
  EXPECT_EQ(award->GetGUID(), expected);
  // Reading the field instead of the getter shows that GetGUID stored what it returned.
  EXPECT_EQ(award->GUID, expected);
  award->SetGUID(u"award-from-database");
  EXPECT_EQ(award->GetGUID(), u"award-from-database");
  // An empty GUID counts as not yet made, so the next request generates again. The id is unchanged
  // and so is the text: id 12 would give award-12 both times.
  award->SetGUID(u"");
  EXPECT_EQ(award->GetGUID(), expected);

  auto plain = std::make_shared<TGameObject>();
  EXPECT_EQ(plain->GetGUID(), u"gameobject-" + IntToText(plain->id));
  EXPECT_EQ(plain->Remove(), 0);
}

// The rows take nobody (-1), the vendor (0) and a player (3). IsOwned is true for the vendor too,
// so it cannot stand in for a check on players.
TEST_F(GameObjectTest, OwnershipTests) {
  struct Case {
    int32_t owner;
    bool owned, byNobody, byVendor, byAnyPlayer, byPlayer3;
  };
  // clang-format off
  const Case cases[] = {
      // owner  owned  nobody vendor anyPlayer player3
      {-1,      false, true,  false, false,    false},
      {0,       true,  false, true,  false,    false},
      {3,       true,  false, false, true,     true},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Adds the owner number to failure messages, which would otherwise not tell the rows apart.
    SCOPED_TRACE(c.owner);
    // A new object for each row, so the default owner is seen before SetOwner changes it. That
    // default is the vendor, not nobody.
    TOwnedGameObject object;
    EXPECT_EQ(object.GetOwner(), TOwnedGameObject::OWNER_VENDOR);
    object.SetOwner(c.owner);
    EXPECT_EQ(object.GetOwner(), c.owner);
    EXPECT_EQ(object.IsOwner(c.owner), true);
    EXPECT_EQ(object.IsOwned(), c.owned);
    EXPECT_EQ(object.IsOwnedByNobody(), c.byNobody);
    EXPECT_EQ(object.IsOwnedByVendor(), c.byVendor);
    // As an argument -1 asks for any player, while as a stored owner it means nobody. For owner -1
    // the answer must be false although the two numbers match, so a plain comparison would not do.
    EXPECT_EQ(object.IsOwnedByPlayer(-1), c.byAnyPlayer);
    EXPECT_EQ(object.IsOwnedByPlayer(3), c.byPlayer3);
  }
}

// The arguments are name, value and message. With a name, ToString builds the sentence and adds
// the value if there is one. Without a name the message is used, and failing that the general
// sentence.
TEST_F(GameObjectTest, ExceptionTexts) {
  EXPECT_EQ(TArgumentException::Create(u"targetID", u"512", u"")->ToString(),
            u"The argument 'targetID' with value '512' is not valid.");
  EXPECT_EQ(TArgumentException::Create(u"targetID", u"", u"ignored")->ToString(),
            u"The argument 'targetID' is not valid.");
  EXPECT_EQ(TArgumentException::Create(u"", u"512", u"")->ToString(), u"An argument is not valid.");
  EXPECT_EQ(TArgumentException::Create(u"", u"", u"own text")->ToString(), u"own text");
  EXPECT_EQ(TZVRException().ToString(), u"Undefined TZVRException!");
  // The derived class has no fallback text of its own, so the name of the base class appears.
  EXPECT_EQ(TNullObjectExceptionExt().ToString(), u"Undefined TZVRException!");
  EXPECT_EQ(TNullObjectExceptionExt::Create(u"The broadcast 'News' has no owner.")->ToString(),
            u"The broadcast 'News' has no owner.");

  // Throw carries the object as the payload of an Exception. The payload keeps its real type, so
  // As finds it both as TArgumentException and as the base TZVRException.
  try {
    Throw(TArgumentException::Create(u"targetID", u"512", u""));
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"The argument 'targetID' with value '512' is not valid.");
    // Stops the test on null, because the next check dereferences the pointer.
    ASSERT_NE(e.Payload().As<TArgumentException>(), nullptr);
    EXPECT_EQ(e.Payload().As<TArgumentException>()->value, u"512");
    EXPECT_NE(e.Payload().As<TZVRException>(), nullptr);
  }
}

// A second Add under the same GUID replaces the first object and still returns true. entriesCount
// is a cache in which -1 means unknown; GetCount then counts and stores the result.
TEST_F(GameObjectTest, CollectionKeepsTheLaterObjectOfAGuid) {
  TGameObjectCollection collection;
  EXPECT_EQ(collection.GetCount(), 0);
  auto first = WithGUID(u"same"), second = WithGUID(u"same");
  EXPECT_FALSE(collection.Add(nullptr));
  EXPECT_TRUE(collection.Add(first));
  EXPECT_TRUE(collection.Add(second));
  // Add invalidates the count instead of raising it. Two successful calls led to one entry here,
  // so adding one per call would give 2.
  EXPECT_EQ(collection.entriesCount, -1);
  EXPECT_EQ(collection.GetCount(), 1);
  EXPECT_EQ(collection.entriesCount, 1);
  EXPECT_EQ(collection.GetByGUID(u"same"), second);
  EXPECT_EQ(collection.GetByGUID(u"SAME"), nullptr);  // exact keys

  auto unnamed = std::make_shared<TGameObject>();
  collection.Add(unnamed);  // filed under its generated GUID
  EXPECT_EQ(collection.GetByGUID(u"gameobject-" + IntToText(unnamed->id)), unnamed);
  // Goes past Add to put a pair of texts into the map. The lookup must answer null for a value
  // that is not a game object.
  collection.entries->Insert(Value(u"text"), Value(u"no object"));
  EXPECT_EQ(collection.GetByGUID(u"text"), nullptr);
  // The insert bypassed the collection, so the count is set to unknown by hand to force a new one.
  // The map holds three pairs, one of them the text.
  collection.entriesCount = -1;
  EXPECT_EQ(collection.GetCount(), 2);  // only game objects count

  // first was replaced long ago, yet this succeeds: the entry under its GUID, which is second, is
  // taken out. The next call therefore finds nothing.
  EXPECT_TRUE(collection.Remove(first));  // the key is what counts
  EXPECT_FALSE(collection.Remove(second));
  EXPECT_FALSE(collection.Remove(nullptr));
  EXPECT_FALSE(collection.RemoveByGuid(u"missing"));
  EXPECT_TRUE(collection.RemoveByGuid(unnamed->GUID));
  // The text pair is still in the map, so a count of 0 does not mean that entries is empty.
  EXPECT_EQ(collection.GetCount(), 0);
  collection.Add(first);
  EXPECT_EQ(&collection.Initialize(), &collection);
  EXPECT_TRUE(collection.entries->IsEmpty());
  EXPECT_EQ(collection.entriesCount, -1);
}

// Keys are searched in sorted order, not in the order of insertion. Number 13 is added before 12
// and both contain adcontract-1, yet 12 must be found. Case is ignored, unlike in GetByGUID.
TEST_F(GameObjectTest, PartialGuidSearchFindsTheFirstKeyInOrder) {
  TGameObjectCollection collection;
  auto contract12 = WithGUID(u"broadcastmaterialsource-adcontract-12");
  collection.Add(WithGUID(u"broadcastmaterialsource-adcontract-13"));
  collection.Add(contract12);
  collection.Add(WithGUID(u"award-1"));
  collection.Add(WithGUID(u"broadcastmaterialsource-adcontract-20"));
  EXPECT_EQ(collection.SearchByPartialGUID(u"ADCONTRACT-1"), contract12);
  EXPECT_EQ(collection.SearchByPartialGUID(u"adContract-1"), contract12);
  EXPECT_EQ(collection.SearchByPartialGUID(u"-13")->GUID, u"broadcastmaterialsource-adcontract-13");
  // Blank texts are refused. An empty text is contained in any string and would otherwise match
  // the first key, award-1.
  EXPECT_EQ(collection.SearchByPartialGUID(u"  "), nullptr);
  EXPECT_EQ(collection.SearchByPartialGUID(u"\t\n"), nullptr);
  EXPECT_EQ(collection.SearchByPartialGUID(u""), nullptr);
  EXPECT_EQ(collection.SearchByPartialGUID(u" award"), nullptr);  // the blank is part of the text
  EXPECT_EQ(collection.SearchByPartialGUID(u"script"), nullptr);
}

TEST_F(GameObjectTest, RandomPickUnderASeed) {
  TGameObjectCollection collection;
  EXPECT_EQ(collection.GetRandom(), nullptr);
  auto only = WithGUID(u"b");
  collection.Add(only);
  // Compares the draw after a pick with the first draw under the same seed. Had GetRandom used up
  // a number, the two would come from different places in the sequence.
  SeedRand(7);
  EXPECT_EQ(collection.GetRandom(), only);
  const int32_t firstDraw = RandRange(0, 1000);
  SeedRand(7);
  EXPECT_EQ(RandRange(0, 1000), firstDraw);  // a single entry draws nothing

  collection.Add(WithGUID(u"a"));
  collection.Add(WithGUID(u"c"));
  collection.Add(WithGUID(u"d"));
  const std::vector<String> keys = {u"a", u"b", u"c", u"d"};
  std::vector<int> picked(keys.size());
  // Repeats the draw that GetRandom makes for four entries, then seeds again so the pick starts
  // from the same state. An index of 2 must give c, although b was added first.
  for (int32_t seed = 1; seed <= 40; ++seed) {
    SeedRand(seed);
    const int32_t index = RandRange(0, 3);
    SeedRand(seed);
    auto pick = collection.GetRandom();
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->GUID, keys[index]);  // the drawn index in key order
    ++picked[index];
  }
  // Shows that both ends of the range 0 to 3 are reached. With the upper end excluded, the count
  // for d would stay 0.
  for (int count : picked) EXPECT_GT(count, 0);
}

TEST_F(GameObjectTest, EnumerationWalksASnapshot) {
  TGameObjectCollection collection;
  EXPECT_EQ(collection.HasNext(), 0);
  EXPECT_EQ(collection.NextObject(), nullptr);
  auto b = WithGUID(u"b");
  collection.Add(WithGUID(u"a"));
  collection.Add(b);
  collection.Add(WithGUID(u"c"));

  EXPECT_EQ(&collection.ObjectEnumerator(), &collection);
  std::vector<String> walked;
  // The collection changes after a has been yielded. The walk must still deliver b, which is gone,
  // and leave out aa, although it sorts between a and b.
  while (collection.HasNext()) {
    auto object = std::static_pointer_cast<TGameObject>(collection.NextObject());
    walked.push_back(object->GUID);
    if (object->GUID == u"a") {
      collection.Remove(b);
      collection.Add(WithGUID(u"aa"));
    }
  }
  EXPECT_EQ(walked, (std::vector<String>{u"a", u"b", u"c"}));
  EXPECT_EQ(collection.NextObject(), nullptr);

  collection.ObjectEnumerator();
  collection.NextObject();
  // The new snapshot starts at a again and shows the changed contents. Since there is one position
  // per collection, nested loops over the same collection would disturb each other.
  collection.ObjectEnumerator();  // a second enumeration restarts the shared walk
  EXPECT_EQ(Walk(collection), (std::vector<String>{u"a", u"aa", u"c"}));
}

TEST_F(GameObjectTest, TypeRecords) {
  TTypeId* gameObject = TTypeId::ForName(u"TGameObject");
  ASSERT_NE(gameObject, nullptr);
  EXPECT_EQ(gameObject->MetaData(u"_exposeToLua"), u"selected");
  EXPECT_EQ(gameObject->FindMethod(u"GetGUID")->MetaData(u"_exposeToLua"), u"1");
  EXPECT_EQ(gameObject->FindMethod(u"SetGUID")->MetaData(u"_exposeToLua"), u"");
  TTypeId* owned = TTypeId::ForName(u"TOwnedGameObject");
  EXPECT_EQ(owned->FindMethod(u"SetOwner")->MetaData(u"_exposeToLua"), u"1");
  EXPECT_EQ(owned->FindConstant(u"OWNER_NOBODY")->GetInt(), -1);
  TTypeId* collection = TTypeId::ForName(u"TGameObjectCollection");
  EXPECT_EQ(collection->FindField(u"_entriesMapEnumerator")->MetaData(u"nosave"), u"1");
  EXPECT_THROW(TTypeId::ForName(u"TNamedGameObject")->NewObject(), Exception);  // abstract
  EXPECT_EQ(TTypeId::ForName(u"TArgumentException")->SuperType()->Name(), u"TZVRException");

  // Reflection reaches the GUID the most derived class makes.
  static const bool registered = [] {
    // Runs once per process thanks to the static variable, so repeating the test does not register
    // the class again.
    RegisterType<TTestAward>().Method(u"GenerateGUID", &TTestAward::GenerateGUID);
    return true;
  }();
  ASSERT_TRUE(registered);
  auto award = std::make_shared<TTestAward>();
  // The method comes from the record of TGameObject but is invoked on an award, so the call must
  // still arrive at the override.
  EXPECT_EQ(gameObject->FindMethod(u"GetGUID")->Invoke(award).ToString(), u"award-" + IntToText(award->id));

  // Every field is registered: a copy through the fields equals the source.
  auto source = std::make_shared<TOwnedGameObject>();
  // The value differs from the default on purpose: a field left out of the copy would show owner 0
  // instead of 4.
  source->SetOwner(4);
  source->SetGUID(u"owned-guid");
  auto copy = CopyByFields(source);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->id, source->id);
  EXPECT_EQ(copy->GUID, source->GUID);
  EXPECT_EQ(copy->owner, 4);
  auto argument = TArgumentException::Create(u"a", u"v", u"m");
  auto argumentCopy = CopyByFields(argument);
  EXPECT_EQ(argumentCopy->ToString(), argument->ToString());
  // ToString leaves the message out when there is a name, so the comparison above could not notice
  // a lost message.
  EXPECT_EQ(argumentCopy->message, u"m");
}
