/*
 * Checks the object model that the other platform classes build on: type records, shared
 * ownership, values, exceptions, run-once initialisation, replaceable singletons and containers.
 * The small classes declared here give it a hierarchy to work with. A Value carries null, text or
 * an object, and both the exceptions and the containers hand their contents back in that form.
 */
#include "Qelt/platform/object.h"

#include <gtest/gtest.h>

#include "Qelt/platform/containers.h"
#include "Qelt/platform/exception.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"

namespace {

// Parents own their children through shared pointers and children point back weakly, so a tree
// contains no ownership cycle.
class TNode : public TObject {
  ZEVRA_TYPE(TNode, TObject)
  std::weak_ptr<TNode> parent;
  std::vector<std::shared_ptr<TNode>> children;
  // Counts live nodes, including those of derived classes. The tests compare absolute numbers, so
  // no node may survive from an earlier test.
  static inline int alive = 0;
  TNode() { ++alive; }
  ~TNode() override { --alive; }
};

class TLeaf : public TNode {
  ZEVRA_TYPE(TLeaf, TNode)
};

// The pure virtual method makes this class impossible to create, which its type record has to
// report.
class TAbstract : public TObject {
  ZEVRA_TYPE(TAbstract, TObject)
  virtual void Do() = 0;
};

}  // namespace

TEST(Object, TypeRecordsKnowTheirNameAndSuper) {
  InitModuleContainers();
  RegisterType<TNode>();
  RegisterType<TLeaf>().Meta(u"_exposeToLua");
  RegisterType<TAbstract>();
  auto leaf = std::make_shared<TLeaf>();
  // Going through the base class shows that Type() finds the actual class at run time.
  const TObject& object = *leaf;
  EXPECT_EQ(object.Type().Name(), u"TLeaf");
  // Records are compared by address, which works because a class has a single record.
  EXPECT_EQ(object.Type().Super(), &TNode::StaticType());
  EXPECT_TRUE(object.Type().Extends(TObject::StaticType()));
  EXPECT_FALSE(TNode::StaticType().Extends(TLeaf::StaticType()));
  EXPECT_EQ(TObject::StaticType().Name(), u"Object");
  // Lookup by name ignores case.
  EXPECT_EQ(TypeRecord::Find(u"tleaf"), &TLeaf::StaticType());
  EXPECT_EQ(TypeRecord::Find(u"nothing"), nullptr);
  // A tag given without a value is stored as 1.
  EXPECT_EQ(TLeaf::StaticType().MetaData(), u"_exposeToLua=1");
  EXPECT_TRUE(TLeaf::StaticType().Construct() != nullptr);
  EXPECT_FALSE(TAbstract::StaticType().HasConstructor());
  EXPECT_EQ(object.ToString(), u"TLeaf");
}

TEST(Object, TreesWithWeakBackLinksFreeThemselves) {
  {
    auto root = std::make_shared<TNode>();
    for (int i = 0; i < 3; ++i) {
      auto child = std::make_shared<TNode>();
      child->parent = root;
      root->children.push_back(child);
    }
    EXPECT_EQ(TNode::alive, 4);
    EXPECT_EQ(root->children[0]->parent.lock(), root);
  }
  // The root's only owner was the local variable; releasing it frees the children in turn. A
  // strong parent pointer would leave all four alive.
  EXPECT_EQ(TNode::alive, 0);
}

TEST(Value, HoldsNullTextOrObject) {
  Value none;
  Value text(u"abc");
  auto node = std::make_shared<TNode>();
  Value object(node);
  EXPECT_TRUE(none.IsNull());
  EXPECT_TRUE(text.IsText());
  EXPECT_TRUE(object.IsObject());
  EXPECT_EQ(text.Text(), u"abc");
  // Text() does not convert: an object gives an empty string, while ToString() below gives its
  // type name.
  EXPECT_EQ(object.Text(), u"");
  EXPECT_EQ(object.As<TNode>(), node);
  EXPECT_EQ(object.As<TLeaf>(), nullptr);
  EXPECT_EQ(text.Object(), nullptr);
  EXPECT_EQ(object.ToString(), u"TNode");
  // Texts are the same when their contents match, objects only when they are the same instance.
  EXPECT_TRUE(Value(u"x").Same(Value(String(u"x"))));
  EXPECT_FALSE(object.Same(Value(std::make_shared<TNode>())));
  // An empty pointer becomes a null value, not an object value holding nothing.
  EXPECT_TRUE(Value(std::shared_ptr<TNode>()).IsNull());
  EXPECT_LT(Value(u"a").Compare(Value(u"b")), 0);
  EXPECT_EQ(object.Compare(object), 0);
}

TEST(Exception, CarriesTheMessageText) {
  try {
    Throw(u"Unable to create new object");
    // Reached only if Throw returns, which would otherwise let the test pass without checking
    // anything.
    FAIL();
  } catch (const Exception& e) {
    EXPECT_TRUE(e.IsText());
    EXPECT_EQ(e.Message(), u"Unable to create new object");
    EXPECT_STREQ(e.what(), "Unable to create new object");
  }
  try {
    Throw(std::make_shared<TNode>());
  } catch (const Exception& e) {
    EXPECT_FALSE(e.IsText());
    // For a thrown object the message falls back on its ToString().
    EXPECT_EQ(e.Message(), u"TNode");
  }
}

namespace {
int initCount = 0;
void InitModuleCounted() {
  // Leaves the function on later calls, so it has to come before the work it guards.
  ZEVRA_INIT_ONCE();
  ++initCount;
}

class TManager : public TObject {
  ZEVRA_TYPE(TManager, TObject)
  virtual int Kind() const { return 1; }
};
class TToolManager : public TManager {
  ZEVRA_TYPE(TToolManager, TManager)
  int Kind() const override { return 2; }
};
}  // namespace

TEST(Module, InitialisationRunsOnce) {
  InitModuleCounted();
  InitModuleCounted();
  EXPECT_EQ(initCount, 1);
}

TEST(Singleton, SlotCanBeTakenOverAndReset) {
  // Asking whether an instance exists must not create one; the first Get() does that.
  EXPECT_FALSE(InstanceSlot<TManager>::Exists());
  EXPECT_EQ(InstanceSlot<TManager>::Get()->Kind(), 1);
  EXPECT_EQ(InstanceSlot<TManager>::Get(), InstanceSlot<TManager>::Get());
  // A derived manager can replace the existing instance, and callers of Get() receive it from then
  // on.
  InstanceSlot<TManager>::Set(std::make_shared<TToolManager>());
  EXPECT_EQ(InstanceSlot<TManager>::Get()->Kind(), 2);
  // The slot outlives the test, so it is emptied for whatever runs next.
  InstanceSlot<TManager>::ResetForTests();
  EXPECT_FALSE(InstanceSlot<TManager>::Exists());
}

TEST(Containers, ListAndMapKeepValues) {
  TList list;
  list.AddLast(u"b");
  list.AddFirst(u"a");
  auto node = std::make_shared<TNode>();
  list.AddLast(node);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.First().Text(), u"a");
  EXPECT_EQ(list.ValueAtIndex(2).As<TNode>(), node);
  EXPECT_TRUE(list.ValueAtIndex(3).IsNull());
  // Remove returns how many entries it took out.
  EXPECT_EQ(list.Remove(node), 1);
  EXPECT_EQ(list.Contains(node), 0);
  list.AddLast(u"0");
  list.Sort();
  EXPECT_EQ(list.First().Text(), u"0");

  TMap map;
  map.Insert(u"b", u"2");
  map.Insert(u"a", u"1");
  // Inserting an existing key replaces its value, so the count stays at 2.
  map.Insert(u"b", u"3");
  EXPECT_EQ(map.Count(), 2);
  EXPECT_EQ(map.ValueForKey(u"b").Text(), u"3");
  // Iteration follows key order, not insertion order: "b" went in first.
  EXPECT_EQ(map.begin()->first.Text(), u"a");
  EXPECT_TRUE(map.ValueForKey(u"c").IsNull());
}
