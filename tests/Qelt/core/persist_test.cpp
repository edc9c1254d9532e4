/*
 * Round-trip tests for TPersist, which writes object graphs as XML and reads them back. The
 * fixture types in the unnamed namespace are registered by InitModulePersistFixtures, and their
 * registered field names are what appears in the documents. Tests either serialize a graph and
 * read the copy, or feed hand-written documents built by Document and Node through the fixture's
 * persist instance. Static counters and hook records in the fixture types show what the reader did
 * to objects the test cannot reach, so SetUp puts them back before each test. Console output and
 * files go through the seams member, where tests inspect them.
 */
#include "Qelt/core/persist.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "Qelt/core/data.h"
#include "Qelt/core/localization.h"
#include "Qelt/core/logger.h"
#include "Qelt/core/rectangle.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"
#include "support/seams.h"

namespace {

// The basic graph element: two numbers, a text, an owning link forward and a non-owning link back.
// It doubles as the target of type conversion, since its registered
// DeSerializeTOldNodeToTSavedNode is looked up by a name made of the stored and the wanted type.
class TSavedNode : public TObject {
  ZEVRA_TYPE(TSavedNode, TObject)
  int number = 0;
  float ratio = 0;
  String name;
  std::shared_ptr<TSavedNode> link;
  // Weak, so a child can point at its parent without an ownership cycle. A copy read from a
  // document must therefore be held by the test while back is checked.
  std::weak_ptr<TSavedNode> back;

  static std::shared_ptr<TSavedNode> Create(int number) {
    auto node = std::make_shared<TSavedNode>();
    node->number = number;
    return node;
  }
  // The conversion of a field whose stored type was renamed; the calls are recorded.
  Value DeSerializeTOldNodeToTSavedNode(const String& source, const String& target, const Value& value,
                                        const Value& object) {
    // Records both type names, whether a value came along and whether the hook ran on the very
    // object passed to it, as in "TOldNode>TSavedNode null self".
    calls.push_back(source + u">" + target + u" " + (value.IsNull() ? u"null" : u"value") +
                    (object.Object().get() == this ? u" self" : u" other"));
    // A negative convertTo makes the hook return a null value, which the reader treats as a
    // refusal and answers with an exception.
    return convertTo >= 0 ? Value(Create(convertTo)) : Value();
  }

  // Static because the hook runs on nodes that the reader creates, which a test has no handle on
  // beforehand.
  static inline std::vector<String> calls;
  static inline int convertTo = 7;
};

// Every form a field can take.
class TSavedRecord : public TSavedNode {
  ZEVRA_TYPE(TSavedRecord, TSavedNode)
  uint8_t small = 0;
  uint16_t medium = 0;
  int64_t big = 0;
  double exact = 0;
  std::vector<int> numbers;
  std::vector<float> ratios;
  std::vector<String> names;
  std::vector<std::shared_ptr<TSavedNode>> nodes;
  MultiArray<int, 2> grid;
  std::vector<std::vector<int>> rows;
  Value any;
  // This field and legacy are both registered with "nosave"; legacy also has "doload", so a stored
  // value still reaches it while one for transient is ignored.
  int transient = 0;
  int legacy = 0;
  std::shared_ptr<TData> data;
  std::shared_ptr<TLowerString> key;
  std::shared_ptr<TLocalizedString> title;
  std::shared_ptr<TRectangle> area;
  std::shared_ptr<TList> list;
  std::shared_ptr<TMap> map;
  std::shared_ptr<TIntMap> intMap;
};

// A registered type that fits no field of the fixtures; counts its constructions.
class TForeign : public TObject {
  ZEVRA_TYPE(TForeign, TObject)
  TForeign() { ++constructed; }
  // Staying at 0 shows that a TForeign element was turned down before any object was made for it,
  // not created and then discarded.
  static inline int constructed = 0;
};

// Converts for any type through the fixed fallback name.
class TSavedConverter : public TObject {
  ZEVRA_TYPE(TSavedConverter, TObject)
  Value DeSerializeUnknownProperty(const String& source, const String& target, const Value&, const Value&) {
    // The number is the sum of both name lengths, which shows that the two names arrived:
    // "TRenamed" and "TSavedNode" give 8 + 10 = 18.
    return Value(TSavedNode::Create(static_cast<int>(source.size() + target.size())));
  }
};

// Gives rectangles a string form of its own; reading makes a new rectangle.
class TSavedSerializer : public TObject {
  ZEVRA_TYPE(TSavedSerializer, TObject)
  String SerializeTRectangleToString(const std::shared_ptr<TRectangle>& rect) {
    // The leading R tells this form apart from the rectangle's own, so a test can see which of the
    // two was written.
    return u"R" + rect->SerializeTRectangleToString();
  }
  std::shared_ptr<TRectangle> DeSerializeTRectangleFromString(const String& text, const Value&) {
    auto rect = std::make_shared<TRectangle>();
    // Drops the leading R before handing the rest to the rectangle's own parser; a text without
    // that prefix would lose its first digit.
    rect->DeSerializeTRectangleFromString(StringView(text).substr(1));
    return rect;
  }
};

// SetUp calls this before each test, so it has to tolerate being run again. The modules of the
// framework types used as fields are initialised before the fixtures are registered.
void InitModulePersistFixtures() {
  ZEVRA_INIT_ONCE();
  InitModulePersist();
  InitModuleData();
  InitModuleLocalization();
  InitModuleRectangle();
  // The order of these fields is the order of the field elements in the written document, which
  // WritesTheDocumentOfASmallGraph compares literally. Reordering or renaming them changes that
  // text.
  RegisterType<TSavedNode>()
      .Field(u"number", &TSavedNode::number)
      .Field(u"ratio", &TSavedNode::ratio)
      .Field(u"name", &TSavedNode::name)
      .Field(u"link", &TSavedNode::link)
      .Field(u"back", &TSavedNode::back)
      .Method(u"DeSerializeTOldNodeToTSavedNode", &TSavedNode::DeSerializeTOldNodeToTSavedNode);
  // Lists just the fields TSavedRecord adds; number, ratio, name, link and back come from the
  // registration of TSavedNode, and tests read them back through records as well.
  RegisterType<TSavedRecord>()
      .Field(u"small", &TSavedRecord::small)
      .Field(u"medium", &TSavedRecord::medium)
      .Field(u"big", &TSavedRecord::big)
      .Field(u"exact", &TSavedRecord::exact)
      .Field(u"numbers", &TSavedRecord::numbers)
      .Field(u"ratios", &TSavedRecord::ratios)
      .Field(u"names", &TSavedRecord::names)
      .Field(u"nodes", &TSavedRecord::nodes)
      .Field(u"grid", &TSavedRecord::grid)
      .Field(u"rows", &TSavedRecord::rows)
      .Field(u"any", &TSavedRecord::any)
      .Field(u"transient", &TSavedRecord::transient, u"nosave")
      .Field(u"legacy", &TSavedRecord::legacy, u"nosave doload")
      .Field(u"data", &TSavedRecord::data)
      .Field(u"key", &TSavedRecord::key)
      .Field(u"title", &TSavedRecord::title)
      .Field(u"area", &TSavedRecord::area)
      .Field(u"list", &TSavedRecord::list)
      .Field(u"map", &TSavedRecord::map)
      .Field(u"intMap", &TSavedRecord::intMap);
  RegisterType<TForeign>();
  // Registered under the fallback name that the reader tries when no method exists for the
  // particular pair of types.
  RegisterType<TSavedConverter>().Method(u"DeSerializeUnknownProperty",
                                         &TSavedConverter::DeSerializeUnknownProperty);
  RegisterType<TSavedSerializer>()
      .Method(u"SerializeTRectangleToString", &TSavedSerializer::SerializeTRectangleToString)
      .Method(u"DeSerializeTRectangleFromString", &TSavedSerializer::DeSerializeTRectangleFromString);
}

// Common ground of the tests: fresh seams and a fresh TPersist for each one, plus helpers for
// building and reading documents.
class Persist : public testing::Test {
 protected:
  void SetUp() override {
    InitModulePersistFixtures();
    TLogger::ResetForTests();
    TPersist::ResetForTests();
    TSavedNode::calls.clear();
    TSavedNode::convertTo = 7;
    // Cleared after the registration above, so that just the constructions made during the test
    // itself count.
    TForeign::constructed = 0;
  }

  // A document of version 5 around the elements.
  static String Document(StringView body) {
    return u"<?xml version=\"1.0\"?><bmo ver=\"5\">" + String(body) + u"</bmo>";
  }
  // A TSavedNode element with the fields.
  static String Node(StringView fields, StringView ref = u"1") {
    // The ref must be unique within a document, so a node nested in another needs one of its own,
    // such as "9" inside the default "1".
    return u"<TSavedNode ref=\"" + String(ref) + u"\">" + String(fields) + u"</TSavedNode>";
  }
  // Reads through the persist member, so strictMode, converterTypeID and serializer set by a test
  // take effect. The result is null both when nothing could be read and when the object is not a
  // T.
  template <class T = TSavedNode>
  std::shared_ptr<T> Read(StringView text) {
    return persist.DeSerializeFromString(String(text)).As<T>();
  }
  // Compares whole lines, not parts of them. This is what separates the plain "no longer
  // available" warning from the one that continues with the WorkAround-Storage text.
  bool Printed(StringView line) const {
    for (const String& printed : seams.console->lines) {
      if (printed == line) return true;
    }
    return false;
  }

  // Declared before persist, so the seams are in place when TPersist is constructed and still
  // there when it is destroyed.
  ScopedSeams seams;
  TPersist persist;
};

// The message of the exception the call raised, with "TPersistException: " in front when its
// payload is one ("" when nothing was raised).
String RaisedBy(const std::function<void()>& call) {
  // Just Exception is caught; anything else passes through and fails the test. The payload prefix
  // lets the tables check the kind of exception together with its message.
  try {
    call();
  } catch (const Exception& e) {
    return (e.Payload().As<TPersistException>() ? u"TPersistException: " : u"") + e.Message();
  }
  return String();
}

// The exception of a TSavedNode's "link" holding a value of the source type that nothing converts.
String Incompatible(StringView source) {
  return u"\"TSavedNode:link\" contains incompatible type (\"" + String(source) +
         u"\"). To handle it, create function \"DeSerialize" + String(source) +
         u"ToTSavedNode()\" or \"DeSerializeUnknownProperty()\".";
}

// A chain of nodes numbered 0 .. length - 1, each linking the next.
std::shared_ptr<TSavedNode> Chain(int length) {
  std::shared_ptr<TSavedNode> head;
  // Runs from the tail to the head so that each new node can take the chain built so far as its
  // link. Chain(3) creates 2, 1 and 0 and returns node 0; a length of 0 gives null.
  for (int i = length - 1; i >= 0; --i) {
    auto node = TSavedNode::Create(i);
    node->link = head;
    head = node;
  }
  return head;
}

}  // namespace

// Zero gives an empty text, because all of its digits count as leading zeros. The same happens to
// 36^6, whose six lowest digits are all 0.
TEST_F(Persist, Base36WritesSixDigitsWithoutLeadingZeros) {
  struct Case {
    // Wider than the int that Base36 takes, so that values above the int range can be written as
    // plain positive numbers.
    int64_t value;
    const char16_t* text;
  };
  const Case cases[] = {
      {0, u""},
      {35, u"Z"},
      {36, u"10"},
      {1295, u"ZZ"},
      {2176782335, u"ZZZZZZ"},   // 36^6 - 1
      {2176782336, u""},         // 36^6: the seventh digit is dropped
      {2176782336 + 37, u"11"},  // only the lowest six digits remain
      {4294967295, u"Z141Z3"},   // -1, read as unsigned
  };
  for (const Case& c : cases) {
    // Goes through uint32_t to keep the bit pattern: 4294967295 arrives as -1 and must still be
    // written as the unsigned value Z141Z3.
    EXPECT_EQ(TPersist::Base36(static_cast<int>(static_cast<uint32_t>(c.value))), c.text) << c.value;
  }
}

// Pins the exact text of the format, so a change to spacing, attribute order or number formatting
// shows up here even if reading would still cope with it.
TEST_F(Persist, WritesTheDocumentOfASmallGraph) {
  auto root = TSavedNode::Create(3);
  root->ratio = 0.5f;
  root->name = u"a<b & \"c\"\r\n";
  root->link = TSavedNode::Create(-1);
  root->link->ratio = 2.0f;
  root->link->back = root;

  // Refs count up as objects are first reached: the root is 1, its link 2. The way back to the
  // root is a bare ref="1", while a null link or an expired back gives an empty field without a
  // ref. The fraction 0.5 is written with nine significant digits, but the whole number 2.0 as 2.
  // The carriage return must be &#13;, because an XML parser turns a literal CR LF into a single
  // LF.
  EXPECT_EQ(TPersist::Serialize(Value(root)),
            u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            u"<bmo ver=\"5\"><TSavedNode ref=\"1\">"
            u"<field name=\"number\" type=\"int\">3</field>"
            u"<field name=\"ratio\" type=\"float\">0.500000000</field>"
            u"<field name=\"name\" type=\"string\">a&lt;b &amp; \"c\"&#13;\n</field>"
            u"<field name=\"link\" type=\"TSavedNode\"><TSavedNode ref=\"2\">"
            u"<field name=\"number\" type=\"int\">-1</field>"
            u"<field name=\"ratio\" type=\"float\">2</field>"
            u"<field name=\"name\" type=\"string\"/>"
            u"<field name=\"link\" type=\"TSavedNode\"/>"
            u"<field name=\"back\" ref=\"1\" type=\"TSavedNode\"/>"
            u"</TSavedNode></field>"
            u"<field name=\"back\" type=\"TSavedNode\"/>"
            u"</TSavedNode></bmo>\n");
}

TEST_F(Persist, ReadsBackValuesAndTheBackLinkAsTheSameObject) {
  auto root = TSavedNode::Create(3);
  root->ratio = 0.5f;
  root->name = u"a<b & \"c\"\r\n\u00e4\u20ac";
  root->link = TSavedNode::Create(-1);
  root->link->back = root;

  auto copy = Read(TPersist::Serialize(Value(root)));
  ASSERT_TRUE(copy && copy->link);
  EXPECT_EQ(copy->number, 3);
  EXPECT_EQ(copy->ratio, 0.5f);
  EXPECT_EQ(copy->name, root->name) << "markup, carriage return and non-ASCII text survive";
  EXPECT_EQ(copy->link->number, -1);
  EXPECT_EQ(copy->link->name, u"") << "an empty string field reads back empty";
  // Compares identity, not content: the back reference has to lead to the root of the copy, not to
  // a second node with equal fields.
  EXPECT_EQ(copy->link->back.lock(), copy);
  EXPECT_EQ(persist.objectMap->Count(), 0) << "reading ends with Free";
}

// One text is sent through each place where a string can be stored, since these places differ in
// how they write and mark it.
TEST_F(Persist, EveryTextReadsBackAlsoWhereXmlHasNoCharacterForIt) {
  struct Case {
    String text;
    String back;  // what reading gives
  };
  std::vector<Case> cases;
  // Covers NUL as well as tab, line feed and carriage return, the three control characters below
  // 0x20 that XML 1.0 allows. The letters on both sides would expose a text that is cut off or
  // trimmed at the character.
  for (char16_t c = 0; c < 0x20; ++c)
    cases.push_back({u"a" + String(1, c) + u"b", u"a" + String(1, c) + u"b"});
  cases.push_back({u"\uFFFE", u"\uFFFE"});
  cases.push_back({u"\uFFFF\\u0041\\", u"\uFFFF\\u0041\\"});  // escaped: the backslashes stay
  cases.push_back({u"\\u0041 \\\\", u"\\u0041 \\\\"});        // not escaped: written as it is
  cases.push_back({u"]]> <![CDATA[ &amp;", u"]]> <![CDATA[ &amp;"});
  cases.push_back({u"\U0001D11E \u20AC", u"\U0001D11E \u20AC"});
  cases.push_back({u"x\xD800y", u"x\uFFFDy"});  // unpaired surrogates have no UTF-8 form
  cases.push_back({u"\xDC00\x0001", u"\uFFFD\x0001"});
  // The record carries the same text as field, array element, string form, localized text and list
  // entry; the last check of the loop stores it as the document root.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE("case " + std::to_string(i));
    auto record = std::make_shared<TSavedRecord>();
    record->name = c.text;                                 // a string field
    record->names = {u"plain", c.text};                    // "val" elements
    record->key = TLowerString::Create(c.text);            // a "serialized" attribute
    record->title = std::make_shared<TLocalizedString>();  // one with its own escapes
    record->title->Set(c.text, Value(u"de"));
    record->list = std::make_shared<TList>();  // a "String" element
    record->list->AddLast(Value(c.text));
    const String text = TPersist::Serialize(Value(record));
    auto copy = Read<TSavedRecord>(text);
    ASSERT_TRUE(copy && copy->key && copy->title && copy->list) << ToUtf8(text);
    EXPECT_EQ(copy->name, c.back);
    EXPECT_EQ(copy->names, (std::vector<String>{u"plain", c.back}));
    EXPECT_EQ(copy->key->orig, c.back);
    EXPECT_EQ(copy->title->Get(Value(u"de")), c.back);
    EXPECT_EQ(copy->list->First().Text(), c.back);
    EXPECT_EQ(TPersist::DeSerialize(Value(TPersist::Serialize(Value(c.text)))).Text(), c.back);
  }
}

// Once a text is escaped, its own backslashes are doubled, so that a reader can tell an escape it
// must undo from a backslash that was there before. The mark on the element says whether to undo
// anything at all.
TEST_F(Persist, ATextXmlCannotCarryIsWrittenEscapedAndMarked) {
  auto node = TSavedNode::Create(1);
  node->name = u"a\u0001b \\ c";
  const String text = TPersist::Serialize(Value(node));
  EXPECT_NE(text.find(u"<field name=\"name\" escaped=\"1\" type=\"string\">a\\u0001b \\\\ c</field>"),
            String::npos)
      << ToUtf8(text);
  // The search starts one character past the first hit, so finding nothing means that no second
  // element has the mark.
  EXPECT_EQ(text.find(u"escaped", text.find(u"escaped") + 1), String::npos) << "only that element is marked";
}

// The first place that reaches the shared node holds its full element, and later places hold a ref
// to it. The test passes it through a field, an array and an untyped Value, with a null between
// the array's two references.
TEST_F(Persist, AnObjectReachedTwiceIsWrittenOnceAndReadBackAsOne) {
  auto shared = TSavedNode::Create(5);
  auto record = std::make_shared<TSavedRecord>();
  record->link = shared;
  record->nodes = {shared, nullptr, shared};
  record->any = Value(shared);
  record->back = record;

  const String text = TPersist::Serialize(Value(record));
  std::size_t elements = 0;
  // The trailing blank in the pattern restricts the count to opening tags of TSavedNode elements;
  // type attributes and TSavedRecord tags do not match.
  for (std::size_t at = text.find(u"<TSavedNode "); at != String::npos;
       at = text.find(u"<TSavedNode ", at + 1))
    ++elements;
  EXPECT_EQ(elements, 1u) << ToUtf8(text);
  EXPECT_NE(text.find(u"<field name=\"back\" ref=\"1\" type=\"TSavedNode\"/>"), String::npos) << "itself";

  auto copy = Read<TSavedRecord>(text);
  ASSERT_TRUE(copy && copy->link);
  EXPECT_EQ(copy->link->number, 5);
  ASSERT_EQ(copy->nodes.size(), 3u);
  EXPECT_EQ(copy->nodes[0], copy->link);
  EXPECT_EQ(copy->nodes[1], nullptr);
  EXPECT_EQ(copy->nodes[2], copy->link);
  EXPECT_EQ(copy->any.Object(), copy->link);
  EXPECT_EQ(copy->back.lock(), copy);
}

// Here the node refers to itself while its own fields are still being read, so the reader must
// have its ref mapped before it gets to them.
TEST_F(Persist, AStrongSelfReferenceReadsBackAsTheObjectItself) {
  auto node = TSavedNode::Create(1);
  node->link = node;
  const String text = TPersist::Serialize(Value(node));
  node->link.reset();  // the cycle would outlive the test
  EXPECT_NE(text.find(u"<field name=\"link\" ref=\"1\" type=\"TSavedNode\"/>"), String::npos) << ToUtf8(text);

  auto copy = Read(text);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->link, copy);
  // The copy now owns itself too, so its link must be cut or the object would not be released.
  copy->link.reset();
}

// Number arrays are stored as one text separated by blanks. Strings need an element each, because
// "a b" contains a blank and an empty string would vanish in such a list. An array of more than
// one dimension also needs scales, since its values are stored flat.
TEST_F(Persist, ArraysKeepTheirElementsAndShape) {
  auto record = std::make_shared<TSavedRecord>();
  record->numbers = {1, -2, 3};
  record->ratios = {0.5f, 2.0f};
  record->names = {u"a b", u"", u"<c>"};
  record->grid.Resize({2, 3});
  // Fills the flat storage with 1 to 6, so the far corner (1, 2), the last of the six items, must
  // hold 6 in the copy.
  for (int i = 0; i < 6; ++i) record->grid.Items()[static_cast<std::size_t>(i)] = i + 1;
  record->rows = {{1, 2}, {}, {3}};

  const String text = TPersist::Serialize(Value(record));
  EXPECT_NE(text.find(u"<field name=\"numbers\" type=\"array:Int[]\">1 -2 3</field>"), String::npos);
  EXPECT_NE(text.find(u"<field name=\"grid\" scales=\"2,3\" type=\"array:Int[]\">1 2 3 4 5 6</field>"),
            String::npos)
      << ToUtf8(text);
  EXPECT_NE(text.find(u"<val>a b</val><val/><val>&lt;c&gt;</val>"), String::npos);

  auto copy = Read<TSavedRecord>(text);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->numbers, record->numbers);
  EXPECT_EQ(copy->ratios, record->ratios);
  EXPECT_EQ(copy->names, record->names);
  EXPECT_EQ(copy->grid.Lengths(), (std::array<int, 2>{2, 3}));
  EXPECT_EQ(copy->grid(1, 2), 6);
  // Rows differ in length and one is empty, so this shape cannot be described by scales and each
  // row has to keep its own size.
  EXPECT_EQ(copy->rows, record->rows);

  // Documents of version 0 list every element as a child.
  copy = Read<TSavedRecord>(
      u"<bmo ver=\"0\"><TSavedRecord ref=\"1\"><field name=\"numbers\" type=\"array:Int[]\">"
      u"<val>4</val><val>5</val></field></TSavedRecord></bmo>");
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->numbers, (std::vector<int>{4, 5}));
}

TEST_F(Persist, NumbersOfEveryWidthRoundTrip) {
  auto record = std::make_shared<TSavedRecord>();
  record->small = 255;
  record->medium = 65535;
  // The lowest int, written as a subtraction because the literal 2147483648 does not fit an int.
  record->number = -2147483647 - 1;
  // This is -(2^53 + 1), which a double cannot represent. Reading it by way of floating point
  // would give -9007199254740992 and fail the test.
  record->big = -9007199254740993;
  record->exact = 0.1;
  record->ratio = -1.25e-7f;
  auto copy = Read<TSavedRecord>(TPersist::Serialize(Value(record)));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->small, 255);
  EXPECT_EQ(copy->medium, 65535);
  EXPECT_EQ(copy->number, record->number);
  EXPECT_EQ(copy->big, record->big);
  EXPECT_EQ(copy->exact, 0.1);
  EXPECT_EQ(copy->ratio, record->ratio);
}

// Serialize leaves both fields out, so the reading half needs a hand-written document that
// contains them. The stored 5 is ignored and transient keeps its initial 0, while legacy takes the
// 6.
TEST_F(Persist, NosaveFieldsAreLeftOutAndReadOnlyWithDoload) {
  auto record = std::make_shared<TSavedRecord>();
  record->transient = 1;
  record->legacy = 2;
  const String text = TPersist::Serialize(Value(record));
  EXPECT_EQ(text.find(u"transient"), String::npos);
  EXPECT_EQ(text.find(u"legacy"), String::npos);

  // A document written before both fields were marked.
  auto copy =
      Read<TSavedRecord>(Document(u"<TSavedRecord ref=\"1\"><field name=\"transient\" type=\"int\">5</field>"
                                  u"<field name=\"legacy\" type=\"int\">6</field></TSavedRecord>"));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->transient, 0);
  EXPECT_EQ(copy->legacy, 6);
}

TEST_F(Persist, FrameworkTypesRoundTripFieldByField) {
  auto nested = TData::Create();
  nested->AddString(u"Inner", u"x").AddNumber(u"count", 2.5);
  auto data = TData::Create();
  data->AddString(u"Name", u"station").AddBool(u"on", 1).Add(u"nested", nested);
  auto title = std::make_shared<TLocalizedString>();
  // The texts end in one and two colons, which have to survive the string form that holds all
  // languages together.
  title->Set(u"Nachrichten:", Value(u"de")).Set(u"News::", Value(u"en"));
  auto element = TSavedNode::Create(4);
  auto list = std::make_shared<TList>();
  list->AddLast(Value(element));
  list->AddLast(u"text");
  list->AddLast(Value());
  auto map = std::make_shared<TMap>();
  map->Insert(u"first", Value(element));
  // The same node is a value under "first" and a key here. The copy's lookup by node works just if
  // both entries were read back as one object.
  map->Insert(Value(element), u"object key");
  auto intMap = std::make_shared<TIntMap>();
  intMap->Insert(-3, Value(element));
  intMap->Insert(10, u"ten");

  auto record = std::make_shared<TSavedRecord>();
  record->data = data;
  record->key = TLowerString::Create(u"MiXed Case");
  record->title = title;
  record->area = TRectangle::Create(1, 2.5f, 300, -4);
  record->list = list;
  record->map = map;
  record->intMap = intMap;

  const String text = TPersist::Serialize(Value(record));
  // The string form follows the same number format as float fields: 2.5 takes nine significant
  // digits, whole values stand bare.
  EXPECT_NE(text.find(u"serialized=\"1,2.50000000,300,-4\"/>"), String::npos) << ToUtf8(text);
  auto copy = Read<TSavedRecord>(text);
  ASSERT_TRUE(copy && copy->data && copy->key && copy->title && copy->area && copy->list && copy->map &&
              copy->intMap);

  EXPECT_EQ(copy->data->ToString(), data->ToString());
  EXPECT_EQ(copy->data->Entries().begin()->first->orig, u"Name") << "keys keep their spelling";
  EXPECT_EQ(copy->data->GetData(u"nested")->GetDouble(u"count"), 2.5);
  EXPECT_EQ(copy->key->orig, u"MiXed Case");
  EXPECT_EQ(copy->key->EqualsLower(u"mixed case"), 1);
  EXPECT_EQ(copy->title->Get(Value(u"de")), u"Nachrichten:");
  EXPECT_EQ(copy->title->Get(Value(u"en")), u"News::");
  EXPECT_EQ(copy->area->SerializeTRectangleToString(), u"1,2.50000000,300,-4");

  ASSERT_EQ(copy->list->Count(), 3);
  auto node = copy->list->First().As<TSavedNode>();
  ASSERT_TRUE(node);
  EXPECT_EQ(node->number, 4);
  EXPECT_EQ(copy->list->ValueAtIndex(1).Text(), u"text");
  EXPECT_TRUE(copy->list->Last().IsNull());
  EXPECT_EQ(copy->map->Count(), 2);
  EXPECT_EQ(copy->map->ValueForKey(u"first").Object(), node) << "one object through list and maps";
  EXPECT_EQ(copy->map->ValueForKey(Value(node)).Text(), u"object key");
  EXPECT_EQ(copy->intMap->ValueForKey(-3).Object(), node);
  EXPECT_EQ(copy->intMap->ValueForKey(10).Text(), u"ten");
}

// The serializer belongs to one TPersist instance, so this test writes with
// persist.SerializeToString instead of the static Serialize used elsewhere.
TEST_F(Persist, ASerializerObjectGivesStringFormsBeforeTheTypesOwn) {
  auto record = std::make_shared<TSavedRecord>();
  record->area = TRectangle::Create(1, 2, 3, 4);
  persist.serializer = std::make_shared<TSavedSerializer>();
  const String text = persist.SerializeToString(Value(record));
  EXPECT_NE(text.find(u"serialized=\"R1,2,3,4\""), String::npos) << ToUtf8(text);

  auto copy = persist.DeSerializeFromString(text).As<TSavedRecord>();
  ASSERT_TRUE(copy && copy->area);
  EXPECT_EQ(copy->area->SerializeTRectangleToString(), u"1,2,3,4");

  // The serializer has to go first: its reading method drops the first character, which would turn
  // "5,6,7,8" into ",6,7,8".
  persist.serializer.reset();  // the string form may also be a child element
  auto rect =
      Read<TRectangle>(Document(u"<TRectangle ref=\"1\"><serialized>5,6,7,8</serialized></TRectangle>"));
  ASSERT_TRUE(rect);
  EXPECT_EQ(rect->SerializeTRectangleToString(), u"5,6,7,8");
}

// Each node adds two levels, its own element and the link field around the next one, so 300 nodes
// need about 600. Exceeding the limit gives null and no exception.
TEST_F(Persist, AChainDeeperThanTheDepthLimitIsReadAfterRaisingIt) {
  const String text = TPersist::Serialize(Value(Chain(300)));
  EXPECT_EQ(Read(text), nullptr) << "600 levels against libxml2's 256";

  TPersist::Settings().maxDepth = 1000;
  auto head = Read(text);
  int length = 0;
  // Checks that the nodes come back in order while counting them; the count afterwards catches a
  // chain that ends early.
  for (auto node = head; node; node = node->link) ASSERT_EQ(node->number, length++);
  EXPECT_EQ(length, 300);
  // This variable is global to libxml2, so a raised value left behind would apply to any other
  // code in the process that parses XML.
  EXPECT_EQ(xmlParserMaxDepth, 256u) << "other readers keep libxml2's limit";
}

// The extra storage message appears when strictMode is 0 and the stored type is registered. With
// strict mode on, or with an unknown type such as TGone, the plain warning remains. Reading goes
// on in each case, and the following field still gets its 4.
TEST_F(Persist, AFieldThatNoLongerExistsIsReportedAndItsContentMappedOutsideStrictMode) {
  const String missing = u"[WARNING] TPersistence: field \"gone\" is no longer available.";
  const String workAround = missing + u" Created WorkAround-Storage.";
  // The dropped field holds an object that a later field refers to.
  const String text = Document(Node(u"<field name=\"gone\" type=\"TSavedNode\">" + Node(u"", u"9") +
                                    u"</field><field name=\"number\" type=\"int\">4</field>"));
  struct Case {
    int strictMode;
    const char16_t* storedType;
    String line;
  };
  const Case cases[] = {
      {1, u"TSavedNode", missing},
      {0, u"TSavedNode", workAround},
      {0, u"int", workAround},  // built-in types count as registered
      {0, u"TGone", missing},
  };
  for (const Case& c : cases) {
    // Lines from the previous case would otherwise satisfy Printed and hide a missing message.
    seams.console->lines.clear();
    persist.strictMode = c.strictMode;
    String document = text;
    // The pattern ends in a quote and a bracket, so it skips the opening tag, where a ref follows
    // the name, and finds the type of the dropped field. The 10 is the length of "TSavedNode", so
    // just the name is exchanged.
    document.replace(document.find(u"TSavedNode\">"), 10, c.storedType);
    auto node = Read(document);
    ASSERT_TRUE(node) << ToUtf8(c.storedType);
    EXPECT_EQ(node->number, 4);
    EXPECT_TRUE(Printed(c.line)) << c.strictMode << " " << ToUtf8(c.storedType);
  }

  persist.strictMode = 0;
  auto node = Read(Document(Node(u"<field name=\"gone\" type=\"TSavedNode\">" + Node(u"", u"9") +
                                 u"</field><field name=\"link\" ref=\"9\" type=\"TSavedNode\"/>")));
  ASSERT_TRUE(node && node->link) << "the dropped content's reference resolves";
  EXPECT_EQ(node->link->number, 0);
}

// When the stored type is not registered and the field has content, the reader tries the method
// named after both types, then the converter's fallback method, and raises an exception if neither
// is there.
TEST_F(Persist, AChangedStoredTypeGoesToTheConversionHook) {
  const String text = Document(Node(u"<field name=\"link\" type=\"TOldNode\">old text</field>"));
  auto node = Read(text);
  ASSERT_TRUE(node && node->link);
  EXPECT_EQ(node->link->number, 7);
  // The value is recorded as null because the field held mere text and no object element.
  EXPECT_EQ(TSavedNode::calls, std::vector<String>{u"TOldNode>TSavedNode null self"});

  TSavedNode::convertTo = -1;
  EXPECT_EQ(
      RaisedBy([&] { Read(text); }),
      u"Failed to deserialize \"link\". Function \"DeSerializeTOldNodeToTSavedNode\" does not handle that "
      u"type.");

  const String renamed = Document(Node(u"<field name=\"link\" type=\"TRenamed\">old text</field>"));
  EXPECT_EQ(RaisedBy([&] { Read(renamed); }), Incompatible(u"TRenamed"));

  // From here on this instance has a converter, so the same document that just raised an exception
  // can be read.
  persist.converterTypeID = TTypeId::ForName(u"TSavedConverter");
  node = Read(renamed);
  ASSERT_TRUE(node && node->link);
  EXPECT_EQ(node->link->number, 18) << "the converter ran with TRenamed, TSavedNode";
  EXPECT_TRUE(persist.converterType.get()) << "made on first need";

  // A field that is empty, or whose stored type is still registered, is set to null.
  for (const char16_t* field : {u"<field name=\"link\" type=\"TRenamed\"/>",
                                u"<field name=\"link\" type=\"TForeign\">old text</field>"}) {
    node = Read(Document(Node(field)));
    ASSERT_TRUE(node) << ToUtf8(field);
    EXPECT_EQ(node->link, nullptr) << ToUtf8(field);
  }
}

// In strict mode the mismatch is reported and the field becomes null. With strictMode at 0 the
// conversion hooks are tried, and having none raises an exception. Either way the TForeign element
// yields no object.
TEST_F(Persist, AnElementThatDoesNotFitItsFieldIsNeverCreated) {
  const String text =
      Document(Node(u"<field name=\"link\" type=\"TSavedNode\"><TForeign ref=\"2\"/></field>"));
  auto node = Read(text);
  ASSERT_TRUE(node);
  EXPECT_EQ(node->link, nullptr);
  EXPECT_TRUE(Printed(u"DeSerializeObject(): \"TSavedNode:link\" assigning unknown value as NULL."));

  persist.strictMode = 0;  // outside strict mode a conversion hook decides
  EXPECT_EQ(RaisedBy([&] { Read(text); }), Incompatible(u"TForeign"));
  persist.converterTypeID = TTypeId::ForName(u"TSavedConverter");
  node = Read(text);
  ASSERT_TRUE(node && node->link);
  EXPECT_EQ(node->link->number, 18) << "TForeign, TSavedNode";
  EXPECT_EQ(TForeign::constructed, 0);
}

// All cases share one persist, so each also checks that the failure before it left nothing behind.
// Unparsable input gives null, whereas well-formed XML with unusable content raises an exception
// that names the element, field or reference.
TEST_F(Persist, BadDocumentsGiveNullOrAnExceptionAndNeverCrash) {
  const String unmapped = Document(Node(u"<field name=\"link\" ref=\"X\" type=\"TSavedNode\"/>"));
  struct Case {
    const char* label;
    String text;
    // An unmapped reference raises an exception whose payload is no TPersistException, which is
    // why those messages stand without the prefix.
    const char16_t* raised;  // "" : the read gives null
  };
  // The size cases aim at the arithmetic: 65536 * 65536 is 2^32 and wraps to 0 in 32 bits, and -1
  // * -6 is 6, which matches the six stored values. Comparing the product alone would therefore
  // not be enough. A declared size of 2147483647 with two stored values must fail on the
  // comparison and not lead to an allocation of that size.
  const Case cases[] = {
      {"not XML", u"hello", u""},
      {"empty", u"", u""},
      {"unclosed", u"<bmo ver=\"5\"><TSavedNode ref=\"1\">", u""},
      {"unmapped reference", unmapped, u"Reference not mapped yet : X"},
      {"unmapped array element",
       Document(u"<_array_ ref=\"1\" type=\"TSavedNode\" size=\"1\"><val ref=\"Q\"/></_array_>"),
       u"Reference not mapped yet : Q"},
      {"unregistered element", Document(u"<TGone ref=\"1\"/>"),
       u"TPersistException: Element \"TGone\" names no registered type"},
      {"unregistered field element",
       Document(Node(u"<field name=\"link\" type=\"TSavedNode\"><TGone ref=\"2\"/></field>")),
       u"TPersistException: Element \"TGone\" names no registered type"},
      {"array syntax as a type", Document(u"<TSavedNode.x ref=\"1\"/>"),
       u"TPersistException: Element \"TSavedNode.x\" names no registered type"},
      {"built-in type as element", Document(u"<Int ref=\"1\">5</Int>"),
       u"TPersistException: Element \"Int\" names no registered type"},
      {"unknown array element type", Document(u"<_array_ ref=\"1\" type=\"Int(Int)\" size=\"0\"/>"),
       u"TPersistException: Element \"_array_\" names no registered element type \"Int(Int)\""},
      {"array element of another type",
       Document(
           u"<_array_ ref=\"1\" type=\"TSavedNode\" size=\"1\"><val><TForeign ref=\"2\"/></val></_array_>"),
       u"TPersistException: Element \"TForeign\" is not a \"TSavedNode\""},
      {"oversized size", Document(u"<_array_ ref=\"1\" type=\"Int\" size=\"2147483647\">1 2</_array_>"),
       u"TPersistException: Array size mismatch in element \"_array_\" (ref \"1\"): \"2147483647\" declared, "
       u"2 stored"},
      {"more values than size",
       Document(u"<_array_ ref=\"1\" type=\"String\" size=\"1\"><val>a</val><val>b</val></_array_>"),
       u"TPersistException: Array size mismatch in element \"_array_\" (ref \"1\"): \"1\" declared, 2 "
       u"stored"},
      {"more values than scales",
       Document(u"<TSavedRecord ref=\"1\"><field name=\"grid\" scales=\"2,3\" type=\"array:Int[]\">1 2 3 4 5 "
                u"6 7</field></TSavedRecord>"),
       u"TPersistException: Array size mismatch in field \"grid\": \"2,3\" declared, 7 stored"},
      {"oversized scales",
       Document(u"<TSavedRecord ref=\"1\"><field name=\"grid\" scales=\"65536,65536\" "
                u"type=\"array:Int[]\">1</field></TSavedRecord>"),
       u"TPersistException: Array size mismatch in field \"grid\": \"65536,65536\" declared, 1 stored"},
      {"negative scales",
       Document(u"<TSavedRecord ref=\"1\"><field name=\"grid\" scales=\"-1,-6\" type=\"array:Int[]\">1 2 3 4 "
                u"5 6</field></TSavedRecord>"),
       u"TPersistException: Array size mismatch in field \"grid\": \"-1,-6\" declared, 6 stored"},
  };
  for (const Case& c : cases) {
    // Declared outside the lambda, so it remains null when the call throws and one check serves
    // both outcomes.
    Value result;
    EXPECT_EQ(RaisedBy([&] { result = persist.DeSerializeFromString(c.text); }), c.raised) << c.label;
    EXPECT_TRUE(result.IsNull()) << c.label;
    // Map and document have to be released on the exception path as well as on the normal one.
    EXPECT_EQ(persist.objectMap->Count(), 0) << c.label;
    EXPECT_EQ(persist.doc, nullptr) << c.label;
  }
  EXPECT_EQ(TForeign::constructed, 0);
}

TEST_F(Persist, ParserOptionsNeverLoadExternalEntities) {
  // The process id keeps test runs that overlap on one machine from sharing the file.
  const std::filesystem::path secret =
      std::filesystem::temp_directory_path() / ("zevra_persist_secret_" + std::to_string(getpid()) + ".txt");
  // The temporary stream closes at the end of this statement, so the content is on disk before the
  // parser runs.
  std::ofstream(secret) << "secret";
  const String text = u"<?xml version=\"1.0\"?><!DOCTYPE bmo [<!ENTITY leak SYSTEM \"file://" +
                      FromUtf8(secret.string()) + u"\">]><bmo ver=\"5\">" +
                      Node(u"<field name=\"name\" type=\"string\">&leak;</field>") + u"</bmo>";
  // Asks for entity substitution and DTD loading outright; despite its name, XML_PARSE_NOENT turns
  // substitution on. The reader must hold external entities back even when a caller passes these
  // options.
  const int options = XML_PARSE_NOENT | XML_PARSE_DTDLOAD | XML_PARSE_DTDATTR | XML_PARSE_HUGE;
  auto node = persist.DeSerializeObject(text, nullptr, Value(), options).As<TSavedNode>();
  // Removed before the assertion, because a failing ASSERT leaves the test at once and the file
  // would stay behind.
  std::filesystem::remove(secret);
  ASSERT_TRUE(node);
  EXPECT_EQ(node->name.find(u"secret"), String::npos);
}

// Contains has three outcomes: 0 for an unknown ref, 1 for a ref mapped to this same object, and
// an exception for a ref mapped to another one.
TEST_F(Persist, ReferencesCollideOnlyForDifferentObjects) {
  auto a = TSavedNode::Create(1);
  auto b = TSavedNode::Create(2);
  const String ref = TPersist::GetObjRef(Value(a));
  EXPECT_EQ(TPersist::GetObjRef(Value(a)), ref);
  EXPECT_NE(TPersist::GetObjRef(Value(b)), ref);
  EXPECT_NE(TPersist::GetObjRef(Value(u"x")), TPersist::GetObjRef(Value(u"x"))) << "texts have no identity";

  EXPECT_EQ(persist.Contains(ref, Value(a)), 0);
  persist.objectMap->Insert(Value(ref), Value(a));
  EXPECT_EQ(persist.Contains(ref, Value(a)), 1);
  // Caught by hand and not through RaisedBy, since the payload's two objects are checked: obj1 is
  // the one just offered, obj2 the one already mapped.
  try {
    persist.Contains(ref, Value(b));
    FAIL() << "no collision raised";
  } catch (const Exception& e) {
    auto collision = e.Payload().As<TPersistCollisionException>();
    ASSERT_TRUE(collision);
    EXPECT_EQ(e.Message(), u"Persist Collision. Matching ref '" + ref + u"' for different objects");
    EXPECT_EQ(collision->obj1.Object(), b);
    EXPECT_EQ(collision->obj2.Object(), a);
  }
}

TEST_F(Persist, FilesAndStreamsCarryTheDocumentAsBytes) {
  auto node = TSavedNode::Create(8);
  node->name = u"\u00c4rger \u20ac";
  TPersist::Settings().format = 1;
  persist.SerializeToFile(Value(node), u"save/plain.xml");
  // Stays on for the reads below, so the plain file is read while compression is set. The reader
  // cannot go by this setting and has to handle both kinds of content.
  TPersist::Settings().compressed = 1;
  persist.SerializeToFile(Value(node), u"save/packed.xml");

  const std::string* plain = seams.files->File(u"save/plain.xml");
  const std::string* packed = seams.files->File(u"save/packed.xml");
  ASSERT_TRUE(plain && packed);
  EXPECT_NE(plain->find("\n  <TSavedNode ref="), std::string::npos) << "indented";
  EXPECT_NE(plain->find("\xc3\x84rger \xe2\x82\xac"), std::string::npos) << "UTF-8";
  // These are the two identifying bytes at the start of every gzip stream.
  EXPECT_EQ(packed->substr(0, 2), "\x1f\x8b") << "gzip";
  for (const char16_t* path : {u"save/plain.xml", u"save/packed.xml"}) {
    auto copy = persist.DeSerializeFromFile(path).As<TSavedNode>();
    ASSERT_TRUE(copy) << ToUtf8(path);
    EXPECT_EQ(copy->name, node->name);
  }

  // Half of the gzip data leaves a stream that begins correctly and then breaks off, which must
  // give null just as a missing or an empty file does.
  seams.files->SetFile(u"save/cut.xml", packed->substr(0, packed->size() / 2));
  seams.files->SetFile(u"save/empty.xml", "");
  for (const char16_t* path : {u"save/missing.xml", u"save/cut.xml", u"save/empty.xml"}) {
    EXPECT_TRUE(persist.DeSerializeFromFile(path).IsNull()) << ToUtf8(path);
  }

  {
    // The inner block destroys the writing stream before the same path is opened for reading.
    auto stream = seams.files->Open(u"save/stream.xml", FileMode::Write);
    persist.SerializeToStream(Value(node), *stream);
  }
  auto stream = seams.files->Open(u"save/stream.xml", FileMode::Read);
  auto copy = TPersist::DeSerialize(*stream).As<TSavedNode>();
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->name, node->name);

  auto document = persist.SerializeToDoc(Value(node));
  ASSERT_TRUE(document);
  // SerializeToDoc gives the document away, so persist must not keep a pointer to it; the caller's
  // document is then read on its own.
  EXPECT_EQ(persist.doc, nullptr) << "handed to the caller";
  copy = TPersist::DeSerialize(Value(document)).As<TSavedNode>();
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->number, 8);
}

// DeSerializeObject hands out one top-level object per call. The call with a text starts the
// document, calls without one continue in it, and null marks the end.
TEST_F(Persist, TopLevelObjectsAreReadInTurn) {
  const String text = Document(Node(u"<field name=\"number\" type=\"int\">1</field>", u"1") +
                               Node(u"<field name=\"number\" type=\"int\">2</field>", u"2"));
  EXPECT_EQ(persist.DeSerializeObject(text).As<TSavedNode>()->number, 1);
  auto second = persist.DeSerializeObject(String()).As<TSavedNode>();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->number, 2);
  EXPECT_TRUE(persist.DeSerializeObject(String()).IsNull());
  // Unlike DeSerializeFromString, this way of reading keeps the document open between calls, so
  // the caller ends it with Free.
  persist.Free();
}
