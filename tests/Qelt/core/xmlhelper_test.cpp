/*
 * Reads, builds and changes XML through TXmlHelper, mostly on the fixture document that SetUp
 * copies into the replaced file store and loads into values. A lookup starts at a node, searches
 * its attributes, children and data children, and falls back to the caller's default; the
 * gathering calls file the same values in a TData record. Later tests edit a document through
 * paths and then give the loader missing, broken, very deep and random input. A failed load leaves
 * a null root, which the lookups accept as a node.
 */
#include "Qelt/core/xmlhelper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "Qelt/core/logger.h"
#include "fixturefiles.h"

namespace {

class XmlHelperTest : public testing::Test {
 protected:
  void SetUp() override {
    InitModuleXmlHelper();
    TLogger::ResetForTests();
    CopyFixture(*seams.files, "xml/values.xml");
    values = TXmlHelper::Create(u"xml/values.xml");
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
    // document that did not load.
    ASSERT_TRUE(values->xmlDoc);
  }

  XmlNode Element(StringView name) const { return values->FindRootChild(name); }
  // The helper is a temporary that ends with this statement. The returned node stays usable
  // because it keeps its document alive by itself.
  static XmlNode Parse(StringView text) { return TXmlHelper::CreateFromString(text)->GetRootNode(); }
  bool ConsoleHas(StringView line) const {
    for (const String& printed : seams.console->lines) {
      if (printed == line) return true;
    }
    return false;
  }

  // Declared before values, so it is destroyed after it and the replaced files and console outlive
  // the helper.
  ScopedSeams seams;
  std::shared_ptr<TXmlHelper> values;
};

}  // namespace

TEST_F(XmlHelperTest, FindValueSearchesAttributesChildrenAndDataChildren) {
  struct Case {
    const char16_t* element;
    const char16_t* field;
    const char16_t* expected;
  };
  const Case cases[] = {
      {u"sprite", u"name", u"x"},        // attribute NAME found by "name"
      {u"sprite", u"Name|title", u"x"},  // the first alternative present wins
      {u"sprite", u"title", u"t"},       // child element Title
      {u"sprite", u"frames|f", u"3"},    // "frames" in DATA is tried before the attribute f
      {u"sprite", u"url", u"default"},   // nothing: the default
      {u"onlydata", u"title", u"u"},     // attribute of a child named DATA
      {u"both", u"x", u"1"},             // an attribute wins over a child element
      {u"datafirst", u"v", u"1"},        // children in document order: the data child comes first
      {u"childfirst", u"v", u"2"},       // ... and here the child element v
      {u"a", u"x", u"default"},          // no descent without child names
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TXmlHelper::FindValue(Element(c.element), c.field, u"default"), c.expected)
        << ToUtf8(c.element) << " " << ToUtf8(c.field);
    // Whether a value exists is derived from the expected text, so no row may expect a real value
    // that reads "default".
    EXPECT_EQ(TXmlHelper::HasValue(Element(c.element), c.field), String(c.expected) != u"default");
    // Gathered into a record (the element's names read once for all fields), the same value.
    const String field = c.field;
    // The extra field "other" makes this a list of several names, and the null record asks for a
    // new one.
    const auto gathered = TXmlHelper::LoadValuesToData(Element(c.element), nullptr, {u"other", field});
    // A record files a value under the first alternative, whichever one matched: "frames|f" is
    // read back as "frames". Without a bar, find gives npos and substr keeps the whole field.
    EXPECT_EQ(gathered->GetString(field.substr(0, field.find(u'|')), u"default"), c.expected);
  }
}

TEST_F(XmlHelperTest, DescentIsDecidedByTheFirstQualifyingChild) {
  const XmlNode a = Element(u"a");
  // The star lets any child qualify, so the first one, b, is taken and the search does not go on
  // to c. Naming C passes over b and reaches the value; the case of the name does not matter.
  EXPECT_EQ(TXmlHelper::FindValue(a, u"x", u"d", u"", {u"*"}), u"d");  // b decides and has nothing
  EXPECT_EQ(TXmlHelper::HasValue(a, u"x", {u"*"}), 0);
  EXPECT_EQ(TXmlHelper::FindValue(a, u"x", u"d", u"", {u"C"}), u"1");
  EXPECT_EQ(TXmlHelper::HasValue(a, u"x", {u"c"}), 1);
  EXPECT_EQ(TXmlHelper::LoadValuesToData(a, nullptr, {u"x"}, {u"*"})->Count(), 0);
  EXPECT_EQ(TXmlHelper::LoadValuesToData(a, nullptr, {u"x"}, {u"C"})->GetString(u"x"), u"1");
}

TEST_F(XmlHelperTest, TypedLookupsConvertWithDefaults) {
  const XmlNode numbers = Element(u"numbers");
  EXPECT_EQ(TXmlHelper::FindValueInt(numbers, u"w", 5), 12);
  // An attribute that is present but empty counts as missing for the typed lookups, so the default
  // comes back.
  EXPECT_EQ(TXmlHelper::FindValueInt(numbers, u"empty", 7), 7);
  EXPECT_EQ(TXmlHelper::FindValueInt(numbers, u"missing", 7), 7);
  EXPECT_EQ(TXmlHelper::FindValueInt(numbers, u"hex", 0), 31);
  EXPECT_FLOAT_EQ(TXmlHelper::FindValueFloat(numbers, u"real", 0), 1.5f);
  EXPECT_FLOAT_EQ(TXmlHelper::FindValueFloat(numbers, u"empty", 2), 2.0f);
  EXPECT_EQ(TXmlHelper::FindValueBool(numbers, u"missing", 1), 1);
  EXPECT_EQ(TXmlHelper::FindValueBool(numbers, u"ok", 0), 1);
  // Together with the next line this shows that the stored text does not override either default.
  EXPECT_EQ(TXmlHelper::FindValueBool(numbers, u"no", 1), 1);
  EXPECT_EQ(TXmlHelper::FindValueBool(numbers, u"no", 0), 0);
  EXPECT_EQ(TXmlHelper::FindValueInt(nullptr, u"w", 3), 3);
}

TEST_F(XmlHelperTest, LogStringIsPrintedOnlyWhenTheDefaultIsUsed) {
  TXmlHelper::FindValue(Element(u"sprite"), u"name", u"", u"found: not printed");
  TXmlHelper::FindValueInt(Element(u"sprite"), u"width", 0, u"width missing");
  // The search covers the element and then a child, yet the message is printed once, after both
  // have failed.
  TXmlHelper::FindValue(Element(u"a"), u"x", u"", u"descent missing", {u"*"});
  // The whole console is compared, so an extra or repeated line fails as well.
  EXPECT_EQ(seams.console->lines, (std::vector<String>{u"width missing", u"descent missing"}));
}

TEST_F(XmlHelperTest, GathersValuesIntoData) {
  // A field that is not found adds no key, which leaves two of three. The value listed as NAME is
  // read back as "name", so keys ignore case.
  auto data = TXmlHelper::LoadValuesToData(Element(u"sprite"), nullptr, {u"frames|f", u"NAME", u"missing"});
  EXPECT_EQ(data->Count(), 2);
  EXPECT_EQ(data->GetString(u"frames"), u"3");
  EXPECT_EQ(data->GetString(u"name"), u"x");
  auto f = TXmlHelper::LoadValuesToData(Parse(u"<e f=\"4\"/>"), TData::Create(), {u"frames|f"});
  EXPECT_EQ(f->GetString(u"frames"), u"4");

  // The four keys are a, b, c and data. Plain values are stored as text, while c and data become
  // records of their own.
  auto all = TXmlHelper::LoadAllValuesToData(Element(u"r"), TData::Create());
  EXPECT_EQ(all->Count(), 4);
  EXPECT_EQ(all->GetString(u"a"), u"1");
  EXPECT_EQ(all->GetString(u"b"), u"t");
  ASSERT_TRUE(all->GetData(u"c"));
  EXPECT_EQ(all->GetData(u"c")->GetString(u"k"), u"2");
  ASSERT_TRUE(all->GetData(u"data"));
  EXPECT_EQ(all->GetData(u"data")->GetString(u"v"), u"3");

  // The names to leave out ignore case, so "A" removes a, and with c gone two of the four keys
  // remain.
  auto ignoring = TXmlHelper::LoadAllValuesToData(Element(u"r"), TData::Create(), {u"A", u"c"});
  EXPECT_EQ(ignoring->Count(), 2);
  EXPECT_FALSE(ignoring->Has(u"c"));
  // An element with attributes keeps no text; several data children leave the last one.
  auto nested = TXmlHelper::LoadAllValuesToData(
      Parse(u"<r><e k=\"1\">text</e><DATA v=\"1\"/><data v=\"2\"/><list><i>1</i></list></r>"), nullptr);
  EXPECT_EQ(nested->GetData(u"e")->Count(), 1);
  EXPECT_EQ(nested->GetData(u"data")->GetString(u"v"), u"2");
  EXPECT_EQ(nested->GetData(u"list")->GetString(u"i"), u"1");
}

TEST_F(XmlHelperTest, ContentIsTheWholeTextOfAnElementAndListsReadInTurnKeepTheirOwnKeys) {
  const XmlNode root = Parse(
      u"<r a=\"x&amp;y\"><t>plain</t><m>a<b>b</b>c</m><c><![CDATA[x<y]]></c><e/><v V=\"1\" w=\"2\"/></r>");
  // The four rows cover plain text, text spread over nested elements and joined in document order,
  // a CDATA section whose < stays literal, and an empty element.
  const String expected[][2] = {{u"t", u"plain"}, {u"m", u"abc"}, {u"c", u"x<y"}, {u"e", u""}};
  for (const auto& [name, content] : expected) {
    EXPECT_EQ(TXmlHelper::FindChild(root, name)->Content(), content) << ToUtf8(name);
    // The empty element e gives an empty text and not the default, because the element itself was
    // found.
    EXPECT_EQ(TXmlHelper::FindValue(root, name, u"default"), content) << ToUtf8(name);
  }
  EXPECT_EQ(TXmlHelper::GetAttribute(root, u"A"), u"x&y");

  // The same element read with different lists, one after the other and back: each record is
  // filed under the spelling of the list it was read with.
  const XmlNode v = TXmlHelper::FindChild(root, u"v");
  // The second round reads the first list again after the other one, so spellings remembered from
  // an earlier call would show up as wrong keys.
  for (int round = 0; round < 2; ++round) {
    // "W|v" finds w at its first alternative and never falls back to v, so W is 2 and V is 1.
    const auto first = TXmlHelper::LoadValuesToData(v, nullptr, {u"W|v", u"V"});
    const auto second = TXmlHelper::LoadValuesToData(v, nullptr, {u"v", u"X|w"});
    EXPECT_EQ(first->ToString(), u"TData\n|- V = 1\n|- W = 2\n'-------\n");
    EXPECT_EQ(second->ToString(), u"TData\n|- v = 1\n|- X = 2\n'-------\n");
  }
}

TEST_F(XmlHelperTest, SearchesElementsAndAttributes) {
  const XmlNode root = Parse(u"<A><b Id=\"1\"><C/></b><c id=\"2\"/>text</A>");
  // Compare gives 0 when both handles stand for the same node.
  EXPECT_EQ(TXmlHelper::FindElementNode(root, u"a")->Compare(root), 0);  // the node itself first
  const XmlNode c = TXmlHelper::FindElementNode(root, u"C");
  EXPECT_EQ(TXmlHelper::HasAttribute(c, u"id"), 0);  // pre-order: the nested C comes first
  EXPECT_NE(TXmlHelper::FindChild(root, u"C")->Compare(c), 0);
  EXPECT_EQ(TXmlHelper::GetAttribute(TXmlHelper::FindChild(root, u"C"), u"ID"),
            u"2");  // direct children only
  EXPECT_EQ(TXmlHelper::FindAttribute(TXmlHelper::FindChild(root, u"b"), u"id", u"-"), u"1");
  // Only the element itself is looked at: both children of the root carry an id, but the root does
  // not.
  EXPECT_EQ(TXmlHelper::FindAttribute(root, u"id", u"-"), u"-");
  EXPECT_FALSE(TXmlHelper::FindElementNode(root, u"missing"));
  EXPECT_FALSE(TXmlHelper::FindElementNode(nullptr, u"a"));
  EXPECT_EQ(TXmlHelper::HasAttribute(nullptr, u"id"), 0);

  const XmlNodes children = TXmlHelper::GetNodeChildElements(root);  // text is no element
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(children[1]->Name(), u"c");
  EXPECT_TRUE(TXmlHelper::GetNodeChildElements(nullptr).empty());

  EXPECT_EQ(TXmlHelper::GetNodeDepth(root), 0);
  // The search runs in pre-order and ignores case, so it finds the C inside b, two levels below
  // the root, before the c beside b.
  EXPECT_EQ(TXmlHelper::GetNodeDepth(TXmlHelper::FindElementNode(root, u"c")), 2);
  EXPECT_EQ(TXmlHelper::GetNodeDepth(nullptr), 0);
  auto lower = TLowerString::Create(u"B");
  EXPECT_EQ(values->FindElementNodeLS(nullptr, *lower)->Name(), u"b");  // null: from the root
  EXPECT_EQ(Element(u"sprite")->Line(), 4);
}

TEST_F(XmlHelperTest, GetNodeBuildsAnIndentedPath) {
  auto doc = TXmlHelper::CreateDocument(u"settings");
  const XmlNode root = TXmlHelper::CreateRootNode(doc, u"settings");
  // The path does not exist yet: both elements are created on the way, with their names in lower
  // case.
  const XmlNode value = TXmlHelper::_GetNode(root, u"Config/Value", 0);
  ASSERT_TRUE(value);
  EXPECT_EQ(value->Name(), u"value");
  // Asking again returns the existing node; a second pair of elements would show up in the text
  // compared below.
  EXPECT_EQ(TXmlHelper::_GetNode(root, u"config/value", 0)->Compare(value), 0);
  EXPECT_EQ(TXmlHelper::_GetNode(root, u"value", 0)->Compare(value), 0);  // found deeper down too
  EXPECT_EQ(TXmlHelper::_SetNodeContent(u"config/other", u"a<b", root), 1);
  EXPECT_EQ(TXmlHelper::_SetNodeAttribute(u"config/value", u"Size", u"3", root), 1);
  // SIZE finds the attribute written as Size, so its value is replaced and its first spelling
  // kept.
  EXPECT_EQ(TXmlHelper::_SetNodeAttribute(u"config/value", u"SIZE", u"4", root), 1);
  // Comparing the whole text also pins the format: one tab per level, a start and an end tag for
  // the empty value, and the < of the content escaped.
  EXPECT_EQ(root->ToString(),
            u"<settings>\n"
            u"\t<config>\n"
            u"\t\t<value Size=\"4\"></value>\n"
            u"\t\t<other>a&lt;b</other>\n"
            u"\t</config>\n"
            u"</settings>");
  EXPECT_EQ(TXmlHelper::_SetNodeContent(u"x", u"y", nullptr), 0);
  EXPECT_FALSE(TXmlHelper::_GetNode(nullptr, u"a", 1));
}

TEST_F(XmlHelperTest, ReplacedContentLeavesHeldNodesValid) {
  const XmlNode root = Parse(u"<r><a><b/></a></r>");
  const XmlNode b = TXmlHelper::FindElementNode(root, u"b");
  // The new content takes the place of the child b while b is still held above. The held node has
  // to stay readable although it no longer belongs to the tree.
  TXmlHelper::_SetNodeContent(u"a", u"plain", root);
  EXPECT_EQ(b->Name(), u"b");
  EXPECT_EQ(TXmlHelper::FindValue(root, u"a"), u"plain");
}

TEST_F(XmlHelperTest, DocumentsFromStringsAndFiles) {
  // The first three characters are the bytes of a UTF-8 byte order mark, one per character. They
  // must be skipped, and the umlaut has to arrive unchanged.
  auto fromText = TXmlHelper::CreateFromString(
      u"\u00EF\u00BB\u00BF<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><t v=\"K\u00E4se\"/>");
  EXPECT_EQ(fromText->filename, u"memory");
  EXPECT_EQ(TXmlHelper::FindValue(fromText->GetRootNode(), u"v"), u"K\u00E4se");

  CopyFixture(*seams.files, "xml/latin1.xml");
  EXPECT_EQ(TXmlHelper::FindValue(TXmlHelper::Create(u"xml/latin1.xml")->GetRootNode(), u"value"),
            u"K\u00E4se");

  // The last argument 1 turns a missing file into a new document. Its root is called "root" unless
  // the second argument names it, and no message is printed.
  auto created = TXmlHelper::Create(u"missing.xml", u"", 1);
  ASSERT_TRUE(created->GetRootNode());
  EXPECT_EQ(created->GetRootNode()->Name(), u"root");
  EXPECT_EQ(TXmlHelper::Create(u"missing.xml", u"config", 1)->GetRootNode()->Name(), u"config");
  EXPECT_TRUE(seams.console->lines.empty());

  // A node keeps its document when the helper loads another one.
  const XmlNode sprite = Element(u"sprite");
  EXPECT_FALSE(values->LoadDocument(u"missing.xml"));
  EXPECT_EQ(TXmlHelper::FindValue(sprite, u"name"), u"x");
}

TEST_F(XmlHelperTest, BadDocumentsGiveNullAndOneLine) {
  CopyFixture(*seams.files, "xml/truncated.xml");
  // The file store does hold a file under this name, so the expected "not found" shows that such a
  // path is refused and not merely absent.
  seams.files->SetFile(u"http://example.org/a.xml", "<a/>");
  seams.files->SetFile(u"empty.xml", "");
  std::string deep;
  // The document is well formed; its 10000 nested levels are what the parser refuses.
  for (int i = 0; i < 10000; ++i) deep += "<n>";
  for (int i = 0; i < 10000; ++i) deep += "</n>";
  seams.files->SetFile(u"deep.xml", deep);
  seams.files->CreateFolder(u"folder.xml");

  struct Case {
    const char16_t* path;
    const char16_t* line;
  };
  const Case cases[] = {
      {u"x", u"Document ~x~ not found."},
      {u"folder.xml", u"Document ~folder.xml~ not found."},
      {u"http://example.org/a.xml", u"Document ~http://example.org/a.xml~ not found."},
      {u"xml/truncated.xml", u"Document ~xml/truncated.xml~ not parsed successfully."},
      {u"empty.xml", u"Document ~empty.xml~ not parsed successfully."},
      {u"deep.xml", u"Document ~deep.xml~ not parsed successfully."},
  };
  for (const auto& c : cases) {
    // Cleared for each row, so that a line left by the row before cannot satisfy the check below.
    seams.console->lines.clear();
    auto helper = std::make_shared<TXmlHelper>();
    EXPECT_FALSE(helper->LoadDocument(c.path)) << ToUtf8(c.path);
    EXPECT_FALSE(helper->xmlDoc);
    EXPECT_FALSE(helper->GetRootNode());
    // The name is recorded even when loading fails.
    EXPECT_EQ(helper->filename, c.path);
    // Fatal on purpose: back() on an empty list would be undefined.
    ASSERT_FALSE(seams.console->lines.empty());
    EXPECT_EQ(seams.console->lines.back(), c.line);
  }
  // The parser's reason goes to the log with the line it stopped on.
  const std::string* log = seams.files->File(u"log.app.txt");
  ASSERT_TRUE(log);
  EXPECT_NE(log->find("xml/truncated.xml: line 5:"), std::string::npos) << *log;
  EXPECT_FALSE(TXmlHelper::CreateFromString(u"<a><b></a>")->xmlDoc);
}

TEST_F(XmlHelperTest, EntitiesAreNeitherSubstitutedNorFetched) {
  // This file lies on the real disk, because a parser that fetched the entity by itself would not
  // go through the replaced file store.
  const auto secret = std::filesystem::temp_directory_path() / "zevra_xml_secret.txt";
  // The stream is a temporary and closes at the end of the statement, so the text is on disk
  // before the document is parsed.
  std::ofstream(secret) << "SECRET";
  const String external =
      u"<!DOCTYPE r [<!ENTITY e SYSTEM \"file://" + FromUtf8(secret.string()) + u"\">]><r>&e;</r>";
  EXPECT_EQ(TXmlHelper::FindValue(Parse(external), u"r").find(u"SECRET"), String::npos);
  std::filesystem::remove(secret);

  // Exponential expansion is refused by the parser's amplification limits.
  String laughs = u"<!DOCTYPE r [<!ENTITY a0 \"lol\">";
  // Each entity holds ten references to the one before it, so a9 stands for 10 to the power of 9
  // copies of "lol", about three billion characters.
  for (int i = 1; i < 10; ++i) {
    laughs += u"<!ENTITY a" + IntToText(i) + u" \"";
    for (int j = 0; j < 10; ++j) laughs += u"&a" + IntToText(i - 1) + u";";
    laughs += u"\">";
  }
  laughs += u"]><r>&a9;</r>";
  EXPECT_FALSE(Parse(laughs));
}

TEST_F(XmlHelperTest, RandomBytesNeverCrashTheLoader) {
  const std::string valid = ReadFixture("xml/values.xml");
  // The fixed seed gives the same bytes in each run, so a failing round can be repeated.
  std::mt19937 random(20240521);
  for (int round = 0; round < 600; ++round) {
    std::string bytes = valid;
    if (round % 2 == 0) {  // mutate a valid document
      const int edits = 1 + static_cast<int>(random() % 8);
      for (int i = 0; i < edits; ++i) bytes[random() % bytes.size()] = static_cast<char>(random() % 256);
      // The remainder lies between 0 and the present size, so this shortens the text at a random
      // place, down to nothing, and never lengthens it.
      bytes.resize(random() % (bytes.size() + 1));
    } else {  // pure noise, sometimes behind an element start
      bytes = round % 4 == 1 ? "<a " : "";
      const std::size_t length = random() % 400;
      for (std::size_t i = 0; i < length; ++i) bytes.push_back(static_cast<char>(random() % 256));
    }
    seams.files->SetFile(u"fuzz.xml", bytes);
    auto helper = TXmlHelper::Create(u"fuzz.xml");
    // Input that does not parse has no root and ends here. When a tree comes out, it is gathered,
    // searched with descent and extended, so odd names and contents reach those paths too.
    if (const XmlNode root = helper->GetRootNode()) {
      TXmlHelper::LoadAllValuesToData(root, nullptr);
      TXmlHelper::FindValue(root, u"name|title", u"", u"", {u"*"});
      TXmlHelper::_GetNode(root, u"a/b", 1);
    }
  }
  // Reaching this line is the result; no value from the rounds is checked.
  SUCCEED();
}
