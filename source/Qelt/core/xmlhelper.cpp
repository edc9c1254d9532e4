#include "Qelt/core/xmlhelper.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <climits>
#include <optional>

#include "Qelt/core/logger.h"
#include "Qelt/core/stringhelper.h"
#include "Qelt/platform/console.h"
#include "Qelt/platform/files.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"

namespace {

// No entity substitution, no DTD loading, no network; without XML_PARSE_HUGE libxml2 keeps its
// limits on depth and text sizes.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_BIG_LINES;

const xmlChar* XmlChars(const std::string& utf8) { return reinterpret_cast<const xmlChar*>(utf8.c_str()); }

// The first error libxml2 reports while one of our parses runs; it is logged when the parse fails.
struct ParseErrors {
  bool active = false;
  String first;
};

ParseErrors& Errors() {
  static ParseErrors errors;
  return errors;
}

void OnStructuredError(void*, xmlErrorPtr error) {
  auto& errors = Errors();
  if (!errors.active || !errors.first.empty() || !error || error->level < XML_ERR_ERROR) return;
  errors.first = u"line " + IntToText(error->line) + u": " +
                 TrimText(FromXmlText(reinterpret_cast<const xmlChar*>(error->message)));
}

void OnGenericError(void*, const char*, ...) {}

// What a caller may not switch on: entity substitution, DTD loading and validation, XInclude, and
// lifting libxml2's limits on depth and text sizes.
constexpr int kForbiddenOptions = XML_PARSE_NOENT | XML_PARSE_DTDLOAD | XML_PARSE_DTDATTR |
                                  XML_PARSE_DTDVALID | XML_PARSE_XINCLUDE | XML_PARSE_HUGE;

// Sets libxml2's nesting limit for one parse and puts the previous one back afterwards.
class ScopedMaxDepth {
 public:
  explicit ScopedMaxDepth(int depth) : previous_(xmlParserMaxDepth) {
    if (depth > 0) xmlParserMaxDepth = static_cast<unsigned int>(depth);
  }
  ~ScopedMaxDepth() { xmlParserMaxDepth = previous_; }
  ScopedMaxDepth(const ScopedMaxDepth&) = delete;
  ScopedMaxDepth& operator=(const ScopedMaxDepth&) = delete;

 private:
  unsigned int previous_;
};

// Paths with a protocol or an archive prefix; only local files are read.
bool IsUrlLike(const String& url) {
  return url.find(u"::") != String::npos || url.find(u"://") != String::npos;
}

xmlAttrPtr FindAttr(xmlNodePtr node, StringView lowerName) {
  if (!node || node->type != XML_ELEMENT_NODE) return nullptr;
  for (xmlAttrPtr attr = node->properties; attr; attr = attr->next) {
    if (XmlNameMatches(attr->name, lowerName)) return attr;
  }
  return nullptr;
}

String AttrValue(xmlAttrPtr attr) { return XmlContent(reinterpret_cast<xmlNodePtr>(attr)); }

int AttributeCount(xmlNodePtr node) {
  int count = 0;
  for (xmlAttrPtr attr = node->properties; attr; attr = attr->next) ++count;
  return count;
}

xmlNodePtr FirstChildElement(xmlNodePtr node) { return node ? xmlFirstElementChild(node) : nullptr; }

xmlNodePtr FindChildElement(xmlNodePtr node, StringView lowerName) {
  for (xmlNodePtr child = FirstChildElement(node); child; child = xmlNextElementSibling(child)) {
    if (XmlNameMatches(child->name, lowerName)) return child;
  }
  return nullptr;
}

// Pre-order through start and its descendant elements, start first, without recursion.
xmlNodePtr FindInSubtree(xmlNodePtr start, StringView lowerName) {
  xmlNodePtr current = start;
  while (current) {
    if (current->type == XML_ELEMENT_NODE && XmlNameMatches(current->name, lowerName)) return current;
    if (xmlNodePtr child = FirstChildElement(current)) {
      current = child;
      continue;
    }
    while (current != start && !xmlNextElementSibling(current)) current = current->parent;
    current = current == start ? nullptr : xmlNextElementSibling(current);
  }
  return nullptr;
}

// The child elements a value search descends into: all ("*" first), or those named (any case) in
// the list, lower-cased once per search.
class Descent {
 public:
  explicit Descent(const NameList& searchIn) : all_(!searchIn.empty() && searchIn.front() == u"*") {
    if (!all_) {
      for (const String& name : searchIn) names_.push_back(ToLowerText(name));
    }
  }
  bool Into(xmlNodePtr child) const {
    if (all_) return true;
    for (const String& name : names_) {
      if (XmlNameMatches(child->name, name)) return true;
    }
    return false;
  }

 private:
  bool all_;
  std::vector<String> names_;
};

// A field name as the value search reads it: lower case, split into its alternatives ("a|b": "a",
// then "b"; empty ones included), each with its hash, and the key LoadValuesToData files the value
// under (the first alternative as written). Every name searched for is prepared once and kept, so
// that the elements of a file, read with the same names, neither lower-case the names again nor
// make keys of their own: their records share them.
struct Field {
  struct Alternative {
    StringView lower;  // into Field::lower
    std::size_t hash;
  };
  String lower;
  std::vector<Alternative> alternatives;
  std::shared_ptr<TLowerString> key;
};

// The prepared field of the name; valid until the next call.
const Field& FieldOf(StringView name) {
  // Names come from code and data files: a run meets a few hundred. Should some source make up
  // names without end, the table starts afresh rather than grow.
  constexpr std::size_t kKeptNames = 4096;
  thread_local TextTable<std::unique_ptr<Field>> fields;
  if (const std::unique_ptr<Field>* known = fields.Find(name)) return **known;
  if (fields.Size() >= kKeptNames) fields.Clear();
  auto field = std::make_unique<Field>();
  field->lower = ToLowerText(name);
  const StringView lower = field->lower;
  for (std::size_t start = 0;;) {
    const std::size_t end = std::min(lower.find(u'|', start), lower.size());
    const StringView alternative = lower.substr(start, end - start);
    field->alternatives.push_back({alternative, TextHash{}(alternative)});
    if (end == lower.size()) break;
    start = end + 1;
  }
  field->key = TLowerString::Create(name.substr(0, std::min(name.find(u'|'), name.size())));
  return *(fields[name] = std::move(field));
}

using Alternative = Field::Alternative;

// The value search shared by FindValue, HasValue and LoadValuesToData: a found value, or nothing.
// The alternatives of the field name are tried in turn, each on the element's attributes, then on
// its children: a child of that name gives its content, a "data" child its attribute of that
// name, and the first child that qualifies for descent decides the result. Element reads the
// names: ElementAsItIs on the way, ElementNames lower-cased and hashed beforehand for many
// searches.
template <class Element>
std::optional<String> SearchIn(const Element& element, const Field& field, const Descent& descent);

// An element whose names are compared as the search reaches them.
class ElementAsItIs {
 public:
  using Child = xmlNodePtr;
  ElementAsItIs(xmlNodePtr node, const Descent& descent) : node_(node), descent_(descent) {}
  xmlAttrPtr Attribute(const Alternative& name) const { return FindAttr(node_, name.lower); }
  Child First() const { return FirstChildElement(node_); }
  Child Next(Child child) const { return xmlNextElementSibling(child); }
  bool Named(Child child, const Alternative& name) const { return XmlNameMatches(child->name, name.lower); }
  xmlAttrPtr DataAttribute(Child child, const Alternative& name) const {
    return XmlNameMatches(child->name, u"data") ? FindAttr(child, name.lower) : nullptr;
  }
  bool Descends(Child child) const { return descent_.Into(child); }
  xmlNodePtr Node(Child child) const { return child; }

 private:
  xmlNodePtr node_;
  const Descent& descent_;
};

// An element whose attribute and child names are lower-cased and hashed once, for the many values
// that LoadValuesToData searches in it. Children after the first one searched into are never
// reached.
class ElementNames {
 public:
  struct Entry;
  using Child = const Entry*;

  ElementNames(xmlNodePtr node, const Descent& descent) {
    SwapBuffers();
    names_.clear();
    attributes_.clear();
    children_.clear();
    AddAttributes(node);
    ownAttributes_ = attributes_.size();
    for (xmlNodePtr child = FirstChildElement(node); child; child = xmlNextElementSibling(child)) {
      const Name name = Add(child->name);
      const std::size_t begin = attributes_.size();
      if (Of(name) == u"data") AddAttributes(child);
      children_.push_back({child, name, begin, attributes_.size(), descent.Into(child)});
      if (children_.back().descends) break;
    }
  }
  ~ElementNames() { SwapBuffers(); }
  ElementNames(const ElementNames&) = delete;
  ElementNames& operator=(const ElementNames&) = delete;

  xmlAttrPtr Attribute(const Alternative& name) const { return FindAttribute(0, ownAttributes_, name); }
  Child First() const { return children_.empty() ? nullptr : children_.data(); }
  Child Next(Child child) const {
    return child + 1 < children_.data() + children_.size() ? child + 1 : nullptr;
  }
  bool Named(Child child, const Alternative& name) const { return Is(child->name, name); }
  xmlAttrPtr DataAttribute(Child child, const Alternative& name) const {
    return FindAttribute(child->attributesBegin, child->attributesEnd, name);
  }
  bool Descends(Child child) const { return child->descends; }
  xmlNodePtr Node(Child child) const { return child->node; }

  struct Name {
    std::size_t start, length, hash;
  };
  struct Entry {
    xmlNodePtr node;
    Name name;
    std::size_t attributesBegin, attributesEnd;  // those of a "data" child
    bool descends;
  };

 private:
  struct NamedAttribute {
    xmlAttrPtr attr;
    Name name;
  };

  // Lower-cased as XmlNameMatches compares: ASCII byte by byte, anything else as a whole.
  Name Add(const xmlChar* name) {
    const std::size_t start = names_.size();
    for (const xmlChar* p = name; *p; ++p) {
      if (*p >= 0x80) {
        names_.resize(start);
        names_ += ToLowerText(FromXmlText(name));
        break;
      }
      names_ += static_cast<char16_t>(*p >= 'A' && *p <= 'Z' ? *p + 32 : *p);
    }
    const std::size_t length = names_.size() - start;
    return {start, length, TextHash{}(StringView(names_).substr(start, length))};
  }
  void AddAttributes(xmlNodePtr element) {
    for (xmlAttrPtr attr = element->properties; attr; attr = attr->next) {
      attributes_.push_back({attr, Add(attr->name)});
    }
  }
  StringView Of(Name name) const { return StringView(names_).substr(name.start, name.length); }
  bool Is(Name name, const Alternative& wanted) const {
    return name.hash == wanted.hash && TextEqual{}(Of(name), wanted.lower);
  }
  xmlAttrPtr FindAttribute(std::size_t begin, std::size_t end, const Alternative& name) const {
    for (std::size_t i = begin; i < end; ++i) {
      if (Is(attributes_[i].name, name)) return attributes_[i].attr;
    }
    return nullptr;
  }

  // The buffers are kept from one element to the next (an element read while another is being read
  // simply makes its own): the values of every element of a file are read through here.
  struct Buffers {
    String names;
    std::vector<NamedAttribute> attributes;
    std::vector<Entry> children;
  };
  void SwapBuffers() {
    thread_local Buffers kept;
    names_.swap(kept.names);
    attributes_.swap(kept.attributes);
    children_.swap(kept.children);
  }

  String names_;  // all names, one after another
  std::vector<NamedAttribute> attributes_;
  std::size_t ownAttributes_ = 0;
  std::vector<Entry> children_;
};

template <class Element>
std::optional<String> SearchIn(const Element& element, const Field& field, const Descent& descent) {
  for (const Alternative& alternative : field.alternatives) {
    if (xmlAttrPtr attr = element.Attribute(alternative)) return AttrValue(attr);
    for (auto child = element.First(); child; child = element.Next(child)) {
      if (element.Named(child, alternative)) return XmlContent(element.Node(child));
      if (xmlAttrPtr attr = element.DataAttribute(child, alternative)) return AttrValue(attr);
      if (element.Descends(child))
        return SearchIn(ElementAsItIs(element.Node(child), descent), field, descent);
    }
  }
  return std::nullopt;
}

std::optional<String> SearchValue(const XmlNode& node, StringView fieldName, const NameList& searchIn) {
  if (!node) return std::nullopt;
  const Descent descent(searchIn);
  return SearchIn(ElementAsItIs(node->Raw(), descent), FieldOf(fieldName), descent);
}

// Ancestors (the document counting as one) minus 1: the root element has depth 0.
int Depth(xmlNodePtr node) {
  int ancestors = 0;
  for (xmlNodePtr parent = node->parent; parent; parent = parent->parent) ++ancestors;
  return ancestors > 0 ? ancestors - 1 : 0;
}

void AddText(xmlNodePtr node, StringView text) { xmlNodeAddContent(node, XmlChars(ToUtf8(text))); }

// Appends a new element named name below parent, laid out for a readable file: each child on a
// line of its own, indented by one tab more than parent.
xmlNodePtr AppendChildElement(xmlNodePtr parent, const String& name) {
  const String tabs(static_cast<std::size_t>(Depth(parent)), u'\t');
  const String directText = TakeXmlText(xmlNodeListGetString(parent->doc, parent->children, 1));
  if (directText.find(u'\n') == String::npos) AddText(parent, u"\n" + tabs);
  AddText(parent, u"\t");
  xmlNodePtr child = xmlNewTextChild(parent, nullptr, XmlChars(ToUtf8(name)), XmlChars(""));
  AddText(parent, u"\n" + tabs);
  return child;
}

}  // namespace

std::shared_ptr<TXmlDocument> ParseXmlBytes(std::string_view bytes, const char* encoding,
                                            const String& source, int options, int maxDepth) {
  InitModuleXmlHelper();
  xmlDocPtr doc = nullptr;
  auto& errors = Errors();
  errors.first.clear();
  if (bytes.size() <= static_cast<std::size_t>(INT_MAX)) {
    const ScopedMaxDepth depth(maxDepth);
    errors.active = true;
    doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, encoding,
                        kParseOptions | (options & ~kForbiddenOptions));
    errors.active = false;
  } else {
    errors.first = u"too large";
  }
  if (!doc) {
    TLogger::Log(u"TXmlHelper.LoadDocument", source + u": " + errors.first, LOG_XML);
    return nullptr;
  }
  errors.first.clear();
  return std::make_shared<TXmlDocument>(doc);
}

String LastXmlParseError() { return Errors().first; }

// Documents ------------------------------------------------------------------------------------

std::shared_ptr<TXmlHelper> TXmlHelper::Create(const String& url, const String& rootNodeName,
                                               int createIfMissing) {
  auto helper = std::make_shared<TXmlHelper>();
  helper->LoadDocument(url, rootNodeName, createIfMissing);
  return helper;
}

std::shared_ptr<TXmlDocument> TXmlHelper::LoadDocument(const String& url, const String& rootNodeName,
                                                       int createIfMissing) {
  xmlDoc.reset();
  filename = url;
  const bool onDisk = !IsUrlLike(url) && GetFileSystem().SizeOf(url) >= 0;
  std::string bytes;
  if (onDisk && ReadFileBytes(url, bytes)) xmlDoc = ParseXmlBytes(bytes, nullptr, url);
  if (xmlDoc) return xmlDoc;
  if (createIfMissing) {
    xmlDoc = CreateDocument(rootNodeName);
    if (!GetRootNode()) CreateRootNode(xmlDoc, rootNodeName);
    return xmlDoc;
  }
  GetConsole().WriteLine(u"Document ~" + url + (onDisk ? u"~ not parsed successfully." : u"~ not found."));
  return nullptr;
}

std::shared_ptr<TXmlHelper> TXmlHelper::CreateFromString(StringView xmlText) {
  auto helper = std::make_shared<TXmlHelper>();
  helper->filename = u"memory";
  if (StartsWith(xmlText, u"\u00EF\u00BB\u00BF")) xmlText.remove_prefix(3);
  helper->xmlDoc = ParseXmlBytes(ToUtf8(xmlText), "UTF-8", helper->filename);
  return helper;
}

std::shared_ptr<TXmlDocument> TXmlHelper::CreateDocument(const String& rootNodeName) {
  auto doc = std::make_shared<TXmlDocument>(xmlNewDoc(XmlChars("1.0")));
  if (!rootNodeName.empty()) CreateRootNode(doc, rootNodeName);
  return doc;
}

XmlNode TXmlHelper::GetRootNode() const {
  return xmlDoc ? TXmlNode::Wrap(xmlDoc, xmlDocGetRootElement(xmlDoc->Raw())) : nullptr;
}

XmlNode TXmlHelper::CreateRootNode(const std::shared_ptr<TXmlDocument>& doc, const String& name) {
  if (!doc || !doc->Raw()) return nullptr;
  const std::string utf8 = ToUtf8(name.empty() ? StringView(u"root") : StringView(name));
  xmlNodePtr node = xmlNewDocNode(doc->Raw(), nullptr, XmlChars(utf8), nullptr);
  AddText(node, u"\n");
  doc->Keep(xmlDocSetRootElement(doc->Raw(), node));
  return TXmlNode::Wrap(doc, node);
}

// Searching ------------------------------------------------------------------------------------

XmlNodes TXmlHelper::GetNodeChildElements(const XmlNode& node) {
  XmlNodes children;
  if (!node) return children;
  for (xmlNodePtr child = FirstChildElement(node->Raw()); child; child = xmlNextElementSibling(child)) {
    children.push_back(node->Wrap(child));
  }
  return children;
}

XmlNode TXmlHelper::FindChild(const XmlNode& node, StringView name) {
  return node ? node->Wrap(FindChildElement(node->Raw(), LowerTextBuffer(name).View())) : nullptr;
}

XmlNode TXmlHelper::_FindElementNodeLS(const XmlNode& node, const TLowerString& name) {
  return node ? node->Wrap(FindInSubtree(node->Raw(), name.Lower())) : nullptr;
}

XmlNode TXmlHelper::FindElementNode(const XmlNode& node, StringView name) {
  return node ? node->Wrap(FindInSubtree(node->Raw(), LowerTextBuffer(name).View())) : nullptr;
}

XmlNode TXmlHelper::FindElementNodeLS(const XmlNode& startNode, const TLowerString& name) const {
  return _FindElementNodeLS(startNode ? startNode : GetRootNode(), name);
}

XmlNode TXmlHelper::FindRootChild(StringView name) const { return FindChild(GetRootNode(), name); }

int TXmlHelper::HasAttribute(const XmlNode& node, StringView name) {
  return node && FindAttr(node->Raw(), LowerTextBuffer(name).View()) ? 1 : 0;
}

String TXmlHelper::GetAttribute(const XmlNode& node, StringView name) {
  xmlAttrPtr attr = node ? FindAttr(node->Raw(), LowerTextBuffer(name).View()) : nullptr;
  return attr ? AttrValue(attr) : String();
}

String TXmlHelper::FindAttribute(const XmlNode& node, StringView name, const String& defaultValue) {
  xmlAttrPtr attr = node ? FindAttr(node->Raw(), LowerTextBuffer(name).View()) : nullptr;
  return attr ? AttrValue(attr) : defaultValue;
}

int TXmlHelper::GetNodeDepth(const XmlNode& node) { return node && node->Raw() ? Depth(node->Raw()) : 0; }

// Values ---------------------------------------------------------------------------------------

int TXmlHelper::HasValue(const XmlNode& node, StringView fieldName, const NameList& searchInChildNodeNames) {
  return SearchValue(node, fieldName, searchInChildNodeNames) ? 1 : 0;
}

String TXmlHelper::FindValue(const XmlNode& node, StringView fieldName, const String& defaultValue,
                             StringView logString, const NameList& searchInChildNodeNames) {
  if (auto found = SearchValue(node, fieldName, searchInChildNodeNames)) return std::move(*found);
  if (!logString.empty()) GetConsole().WriteLine(logString);
  return defaultValue;
}

int TXmlHelper::FindValueInt(const XmlNode& node, StringView fieldName, int defaultValue,
                             StringView logString, const NameList& searchInChildNodeNames) {
  const String text = FindValue(node, fieldName, IntToText(defaultValue), logString, searchInChildNodeNames);
  return text.empty() ? defaultValue : TextToInt(text);
}

float TXmlHelper::FindValueFloat(const XmlNode& node, StringView fieldName, int defaultValue,
                                 StringView logString, const NameList& searchInChildNodeNames) {
  const String text = FindValue(node, fieldName, IntToText(defaultValue), logString, searchInChildNodeNames);
  return text.empty() ? static_cast<float>(defaultValue) : static_cast<float>(TextToDouble(text));
}

double TXmlHelper::FindValueBool(const XmlNode& node, StringView fieldName, int defaultValue,
                                 StringView logString, const NameList& searchInChildNodeNames) {
  const String text =
      ToLowerText(FindValue(node, fieldName, IntToText(defaultValue), logString, searchInChildNodeNames));
  if (text == u"0" || text == u"false") return 0;
  if (text == u"1" || text == u"true") return 1;
  return defaultValue;
}

std::shared_ptr<TData> TXmlHelper::LoadValuesToData(const XmlNode& node, std::shared_ptr<TData> data,
                                                    const NameList& fieldNames,
                                                    const NameList& searchInChildNodeNames) {
  if (!data) data = TData::Create();
  if (!node) return data;
  const Descent descent(searchInChildNodeNames);
  const ElementNames names(node->Raw(), descent);
  for (const String& name : fieldNames) {
    const Field& field = FieldOf(name);
    if (auto found = SearchIn(names, field, descent)) data->Add(Value(field.key), std::move(*found));
  }
  return data;
}

std::shared_ptr<TData> TXmlHelper::LoadAllValuesToData(const XmlNode& node, std::shared_ptr<TData> data,
                                                       const NameList& ignoreNames) {
  if (!data) data = TData::Create();
  if (!node) return data;
  xmlNodePtr raw = node->Raw();
  for (xmlAttrPtr attr = raw->properties; attr; attr = attr->next) {
    const String name = FromXmlText(attr->name);
    if (!StringHelper::InArray(name, ignoreNames, 0)) data->Add(name, AttrValue(attr));
  }
  for (xmlNodePtr child = FirstChildElement(raw); child; child = xmlNextElementSibling(child)) {
    const String name = FromXmlText(child->name);
    if (StringHelper::InArray(name, ignoreNames, 0)) continue;
    const int attributes = AttributeCount(child);
    const int n = attributes > 0 ? attributes : static_cast<int>(xmlChildElementCount(child));
    const bool isData = XmlNameMatches(child->name, u"data");
    if (isData || n > 0) {
      data->Add(isData ? String(u"data") : name,
                LoadAllValuesToData(node->Wrap(child), TData::Create(), ignoreNames));
    } else {
      data->Add(name, XmlContent(child));
    }
  }
  return data;
}

// Writing --------------------------------------------------------------------------------------

XmlNode TXmlHelper::_GetNode(const XmlNode& node, StringView path, int /*create*/) {
  if (!node || !node->Raw()) return nullptr;
  xmlNodePtr current = node->Raw();
  for (const String& part : SplitText(ToLowerText(path), u'/')) {
    if (part.empty()) continue;
    xmlNodePtr found = FindInSubtree(current, part);
    current = found ? found : AppendChildElement(current, part);
  }
  return node->Wrap(current);
}

XmlNode TXmlHelper::GetNode(const XmlNode& node, StringView path, int create) const {
  return _GetNode(node ? node : GetRootNode(), path, create);
}

int TXmlHelper::_SetNodeContent(StringView path, StringView content, const XmlNode& node) {
  const XmlNode target = _GetNode(node, path, 1);
  if (!target) return 0;
  xmlNodePtr raw = target->Raw();
  // Elements replaced here may still be held by node handles: keep them until the document goes.
  while (xmlNodePtr child = raw->children) {
    xmlUnlinkNode(child);
    target->Document()->Keep(child);
  }
  AddText(raw, content);
  return 1;
}

int TXmlHelper::_SetNodeAttribute(StringView path, StringView attributeName, StringView value,
                                  const XmlNode& node) {
  const XmlNode target = _GetNode(node, path, 1);
  if (!target) return 0;
  // An attribute present in another case is replaced, not doubled.
  xmlAttrPtr existing = FindAttr(target->Raw(), ToLowerText(attributeName));
  const std::string name =
      existing ? std::string(reinterpret_cast<const char*>(existing->name)) : ToUtf8(attributeName);
  xmlSetProp(target->Raw(), XmlChars(name), XmlChars(ToUtf8(value)));
  return 1;
}

void InitModuleXmlHelper() {
  ZEVRA_INIT_ONCE();
  InitModuleLogger();
  InitModuleData();
  InitModuleLowerString();
  InitModuleStringHelper();
  xmlInitParser();
  xmlSetStructuredErrorFunc(nullptr, OnStructuredError);
  xmlSetGenericErrorFunc(nullptr, OnGenericError);
  RegisterType<TXmlDocument>();
  RegisterType<TXmlNode>();
  RegisterType<TXmlHelper>();
}
