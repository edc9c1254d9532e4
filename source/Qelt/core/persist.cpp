/*
 * Turns a graph of reflected objects into an XML document under a "bmo" root and builds the graph
 * again from such a document. Writer walks the objects with the field lists that PlanOf caches by
 * type, and Reader does the reverse, checking type names and array sizes before it creates
 * anything from them. Both use the instance's objectMap, from reference text to object: a shared
 * object is written once and then named by its "ref", and on reading a "ref" resolves to an object
 * met earlier. FreeOnExit clears document, map and position when an operation ends, while
 * settings, reference numbers and plans live in State() for the whole process.
 */
#include "Qelt/core/persist.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <unordered_map>

#include "Qelt/core/logger.h"
#include "Qelt/core/xmlhelper.h"
#include "Qelt/platform/console.h"
#include "Qelt/platform/files.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"

namespace {

using Kind = TTypeId::Kind;

// Next() restarts before it reaches this value, so the largest number handed out is 2176782335,
// "ZZZZZZ" in base 36, which still fits the six digits of Base36Text.
constexpr uint32_t kReferenceLimit = 2176782336u;  // 36^6: six base-36 digits
// NamedElementType refuses deeper nesting, which bounds how many array types one name in a
// document can make the reflection create.
constexpr int kMaxArrayNesting = 8;                // "T[][]..." in a document's type names

// One field to be written, with its names already in UTF-8 so that Fields can hand them to libxml2
// without converting them again for each object.
struct FieldPlan {
  TField* field;
  Kind kind;             // of the declared type
  std::string name;      // UTF-8
  std::string typeText;  // the "type" attribute
};

// What writing and reading need of a type, worked out once: descriptors and their members live for
// the whole run.
struct TypePlan {
  // The name of the XML element that holds an object of this type; TypeOfElement finds the type
  // again by this name.
  std::string elementName;
  std::vector<FieldPlan> saved;  // fields without nosave, super types' first
  // fromString is kept even when toString is missing: such a type is written field by field, but a
  // string form found in a document can still be read.
  TMethod* toString = nullptr;   // set when the type has both string-form methods
  TMethod* fromString = nullptr;
};

// Reference numbers of objects: the number stays while the object lives. Entries of objects that
// died are swept once the table has doubled since the last sweep.
struct ReferenceNumbers {
  struct Entry {
    // Weak, so that the table keeps no object alive; an expired owner shows that the entry belongs
    // to an object that is gone.
    std::weak_ptr<const TObject> owner;
    uint32_t number = 0;
  };
  std::unordered_map<const TObject*, Entry> entries;
  // 0 is not handed out: it marks an entry just made by the map lookup in Of, and Base36Text would
  // give an empty text for it.
  uint32_t last = 0;
  std::size_t sweepAt = 4096;

  // Counts from 1 and starts again at 1 at the limit: after 2176782335 the next value would equal
  // kReferenceLimit, so 1 follows. After such a restart a number may still belong to a living
  // object, and TPersist::Contains reports the clash if both meet in one document.
  uint32_t Next() {
    last = last + 1 >= kReferenceLimit ? 1 : last + 1;
    return last;
  }

  // Gives the object's number, the same one on later calls as long as the object lives. The entry
  // is found by address, and the weak owner decides whether it still stands for this object; a new
  // or dead entry is taken over with a fresh number.
  uint32_t Of(const TObject& object) {
    std::weak_ptr<const TObject> owner = object.weak_from_this();
    if (owner.expired()) return Next();  // not shared: no identity to keep
    Entry& entry = entries[&object];
    // A dead owner means the address was freed and is used again by another object.
    if (entry.number != 0 && !entry.owner.expired()) return entry.number;
    entry.owner = std::move(owner);
    entry.number = Next();
    const uint32_t number = entry.number;
    if (entries.size() >= sweepAt) Sweep();
    return number;
  }

  // Setting the next threshold to twice the survivors spreads the cost of sweeping over many
  // insertions. With 3000 entries left the next sweep comes at 6000, with 1000 left at the minimum
  // of 4096.
  void Sweep() {
    std::erase_if(entries, [](const auto& item) { return item.second.owner.expired(); });
    sweepAt = std::max<std::size_t>(4096, entries.size() * 2);
  }
};

// The module's state, in one place so that tests can reset it at once.
struct PersistState {
  PersistSettings settings;
  // Stands at 256 until InitModulePersist replaces it with libxml2's own limit.
  int initialMaxDepth = 256;
  ReferenceNumbers references;
  // PlanOf hands out references to these plans. They stay valid while the map grows, but not
  // across ResetForTests, which replaces the whole state.
  std::unordered_map<const TTypeId*, std::unique_ptr<TypePlan>> plans;
};

PersistState& State() {
  static PersistState state;
  return state;
}

const xmlChar* XmlChars(const char* text) { return reinterpret_cast<const xmlChar*>(text); }
// The pointer is good while the string lives. A temporary, as in XmlChars(ToUtf8(value)), lasts
// until the end of the full expression, which is enough for libxml2 calls that copy the text.
const xmlChar* XmlChars(const std::string& text) { return XmlChars(text.c_str()); }

bool NameIs(xmlNodePtr node, const char* name) { return xmlStrEqual(node->name, XmlChars(name)) != 0; }

// The attribute's text; empty when it is absent.
String Attribute(xmlNodePtr node, const char* name) {
  xmlAttrPtr attr = xmlHasProp(node, XmlChars(name));
  if (!attr) return String();
  const xmlNodePtr text = attr->children;
  // The usual case of one plain text node is read in place. A value made of several nodes, such as
  // text mixed with entity references, has to be joined into a new string by libxml2 below.
  if (text && !text->next && text->type == XML_TEXT_NODE) return FromXmlText(text->content);
  return TakeXmlText(xmlNodeListGetString(node->doc, attr->children, 1));
}

// Tells an attribute that is present but empty from one that is absent, which Attribute cannot:
// serialized="" still means that the object has a string form.
bool HasAttribute(xmlNodePtr node, const char* name) { return xmlHasProp(node, XmlChars(name)) != nullptr; }

// ---- Texts that XML cannot carry

// XML 1.0 has no place for the C0 controls other than tab, line feed and carriage return, nor for
// U+FFFE and U+FFFF (surrogates are left to the UTF-8 conversion).
bool IsXmlCharacter(char16_t c) { return c >= 0x20 ? c < 0xFFFE : (c == u'\t' || c == u'\n' || c == u'\r'); }

// A backslash alone is no reason to escape. Texts without forbidden characters stay unmarked and
// keep their backslashes single, so Unescaped must be applied to marked elements only.
bool NeedsEscape(StringView text) {
  return std::any_of(text.begin(), text.end(), [](char16_t c) { return !IsXmlCharacter(c); });
}

// The escaped form (persist.h): a backslash doubled, a character XML cannot carry as "\uXXXX".
String Escaped(StringView text) {
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  String out;
  out.reserve(text.size() + 8);
  for (char16_t c : text) {
    if (c == u'\\') {
      out += u"\\\\";
    } else if (IsXmlCharacter(c)) {
      out += c;
    } else {
      out += u"\\u";
      for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
    }
  }
  return out;
}

// The digit's value, or -1 for another character, which Unescaped uses as its test. Lower case is
// accepted too, although Escaped writes upper case.
int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

// Undoes Escaped; a backslash before anything else stays as it is.
String Unescaped(StringView text) {
  String out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const StringView rest = text.substr(i);
    if (StartsWith(rest, u"\\\\")) {
      out += u'\\';
      ++i;
    } else if (StartsWith(rest, u"\\u") && rest.size() >= 6 &&
               std::all_of(rest.begin() + 2, rest.begin() + 6, [](char16_t c) { return HexDigit(c) >= 0; })) {
      int code = 0;
      // For "0041" the code goes 0, 0, 4, 65, which is "A".
      for (std::size_t k = 2; k < 6; ++k) code = code * 16 + HexDigit(rest[k]);
      out += static_cast<char16_t>(code);
      // Five here and one from the loop skip the six characters of the sequence.
      i += 5;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The presence of the attribute is the mark; its value is not looked at.
bool IsEscaped(xmlNodePtr node) { return HasAttribute(node, "escaped"); }

// The element's text: its content, unescaped when the element is marked.
String Content(xmlNodePtr node) {
  // xmlNodeGetContent joins the text of the whole subtree, so callers use this on elements that
  // hold text and not further elements.
  String text = TakeXmlText(xmlNodeGetContent(node));
  return IsEscaped(node) ? Unescaped(text) : text;
}

void SetAttribute(xmlNodePtr node, const char* name, const String& value) {
  xmlNewProp(node, XmlChars(name), XmlChars(ToUtf8(value)));
}

// Marks the element as holding an escaped text when the text needs it; whether it does.
bool MarkEscaped(xmlNodePtr node, StringView text) {
  if (!NeedsEscape(text)) return false;
  // xmlNewProp appends without looking for an attribute of the same name, so marking an element
  // twice would give it two "escaped" attributes.
  if (!IsEscaped(node)) SetAttribute(node, "escaped", u"1");
  return true;
}

// The bytes go into the tree as they are; libxml2's writer encodes them (markup characters,
// carriage returns as "&#13;").
void AddBytes(xmlNodePtr node, const std::string& utf8) {
  // This call takes raw text. The content parameter of xmlNewChild would be parsed for entity
  // references instead, so an "&" in a text could be misread; that is why AddChild passes no
  // content.
  if (!utf8.empty()) xmlNodeAddContentLen(node, XmlChars(utf8), static_cast<int>(utf8.size()));
}

// The element's text content (escaped when it needs to be).
void AddText(xmlNodePtr node, StringView text) {
  if (!text.empty()) AddBytes(node, MarkEscaped(node, text) ? ToUtf8(Escaped(text)) : ToUtf8(text));
}

xmlNodePtr AddChild(xmlNodePtr parent, const char* name) {
  return xmlNewChild(parent, nullptr, XmlChars(name), nullptr);
}

// Skips text and comments between the elements. Gathering the nodes first gives the count that
// NewArray needs before the first value is read.
std::vector<xmlNodePtr> ChildElements(xmlNodePtr node) {
  std::vector<xmlNodePtr> children;
  for (xmlNodePtr child = xmlFirstElementChild(node); child; child = xmlNextElementSibling(child))
    children.push_back(child);
  return children;
}

// Metadata with an empty value counts as not set.
bool HasMeta(const TField* field, StringView key) { return !field->MetaData(key).empty(); }

// Type names in documents are identifiers: anything else (array, pointer or function type syntax)
// would have the reflection make new types.
bool IsIdentifier(StringView name) {
  if (name.empty()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char16_t c = name[i];
    const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
    // Digits are allowed after the first character: "Item2" passes, "2Item" does not.
    if (!letter && !(i > 0 && c >= u'0' && c <= u'9')) return false;
  }
  return true;
}

// A type named in a document ("type" attributes, element names); null when it names none.
TTypeId* NamedType(StringView name) { return IsIdentifier(name) ? TTypeId::ForName(name) : nullptr; }

// The element type named by an "_array_" element: an identifier, then at most kMaxArrayNesting "[]".
TTypeId* NamedElementType(StringView name) {
  int nesting = 0;
  // Each round strips one "[]": "int[][]" leaves "int" with nesting 2, and the loop below wraps
  // the type twice. The condition lets a ninth pair through on purpose, so that nesting ends at 9
  // and the name is refused instead of being looked up with brackets left over.
  while (EndsWith(name, u"[]") && nesting <= kMaxArrayNesting) {
    name.remove_suffix(2);
    ++nesting;
  }
  TTypeId* type = nesting <= kMaxArrayNesting ? NamedType(name) : nullptr;
  for (int i = 0; type && i < nesting; ++i) type = type->ArrayType(1);
  return type;
}

[[noreturn]] void Refuse(const String& message) { Throw(TPersistException::Create(message)); }

[[noreturn]] void SizeMismatch(const String& where, const String& declared, std::size_t stored) {
  Refuse(u"Array size mismatch in " + where + u": " + declared + u" declared, " +
         IntToText(static_cast<int64_t>(stored)) + u" stored");
}

std::shared_ptr<TTypeId> HandleOf(TTypeId* type) { return type ? type->Self<TTypeId>() : nullptr; }

String TextOf(const Value& value) { return value.IsText() ? value.Text() : value.ToString(); }

// The "type" attribute of a field of the type; empty for fields that are not written: pointers and
// functions mean nothing in another run.
String TypeText(const TTypeId* type) {
  // clang-format off
  switch (type->GetKind()) {
    case Kind::kByte:   return u"byte";
    case Kind::kShort:  return u"short";
    case Kind::kInt:    return u"int";
    case Kind::kLong:   return u"long";
    case Kind::kFloat:  return u"float";
    case Kind::kDouble: return u"double";
    case Kind::kString: return u"string";
    // Reader::Field tests only the "array:" prefix; the array type it creates comes from the
    // declared field, not from the name stored here.
    case Kind::kArray:  return u"array:" + type->Name();
    case Kind::kObject: return type->Name();
    default:            return String();
  }
  // clang-format on
}

// Builds the plan of a type at its first use and returns the cached one afterwards, so the
// reflection lookups by name are paid once per type.
const TypePlan& PlanOf(TTypeId* type) {
  auto& plans = State().plans;
  if (auto found = plans.find(type); found != plans.end()) return *found->second;
  auto plan = std::make_unique<TypePlan>();
  plan->elementName = ToUtf8(type->Name());
  for (TField* field : type->EnumFields()) {
    const String typeText = TypeText(field->TypeId());
    if (typeText.empty() || HasMeta(field, u"nosave")) continue;
    plan->saved.push_back({field, field->TypeId()->GetKind(), ToUtf8(field->Name()), ToUtf8(typeText)});
  }
  // For a type named Foo these are SerializeFooToString and DeSerializeFooFromString. The writing
  // method is dropped when its counterpart is missing, so that the type's own string form is not
  // written where the type could not read it back.
  TMethod* toString = type->FindMethod(u"Serialize" + type->Name() + u"ToString");
  plan->fromString = type->FindMethod(u"DeSerialize" + type->Name() + u"FromString");
  plan->toString = plan->fromString ? toString : nullptr;
  return *plans.emplace(type, std::move(plan)).first->second;
}

// A float without fraction is written as an integer ("2"), others with 9 significant digits.
String FloatFieldText(const Value& value) {
  const float number = ValueToFloat(value);
  // The bound lies just below 2^63, about 9.223e18, so the cast to int64_t stays in range. 2.0
  // gives "2"; 0.5, infinities, NaN and larger values take the other path.
  if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 9.2e18f)
    return IntToText(static_cast<int64_t>(number));
  return FloatToText(number);
}

// The parts are views into the text, so the caller must keep that text alive while it uses them.
// Spaces are not merged: two in a row give an empty part between them.
std::vector<StringView> SplitAtSpaces(StringView text) {
  std::vector<StringView> parts;
  // Without this an empty text would give one empty part, and an array without elements would come
  // back with one.
  if (text.empty()) return parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t space = text.find(u' ', start);
    parts.push_back(text.substr(start, space == StringView::npos ? StringView::npos : space - start));
    if (space == StringView::npos) return parts;
    start = space + 1;
  }
}

// ---- gzip, as libxml2 writes and reads compressed files

bool IsGzip(std::string_view bytes) {
  // The casts matter where char is signed: 0x8b would otherwise compare as -117.
  return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1f &&
         static_cast<unsigned char>(bytes[1]) == 0x8b;
}

// Runs deflate or inflate over the whole input; false when zlib reports an error.
template <class Step>
bool RunZlib(z_stream& stream, std::string_view input, std::string& output, Step step) {
  // zlib counts its input in an unsigned int, so a longer input would be cut by the cast below.
  if (input.size() > UINT_MAX) return false;
  // next_in is not const by default in zlib's interface, but zlib does not write through it.
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
  stream.avail_in = static_cast<uInt>(input.size());
  char chunk[65536];
  int status = Z_OK;
  do {
    stream.next_out = reinterpret_cast<Bytef*>(chunk);
    stream.avail_out = sizeof(chunk);
    status = step(stream);
    if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) return false;
    output.append(chunk, sizeof(chunk) - stream.avail_out);
    // Input that stops early ends with a call that can make no progress although the output chunk
    // has room. Without this test the loop would repeat that call forever, because Z_STREAM_END
    // would not come.
    if (status == Z_BUF_ERROR && stream.avail_in == 0 && stream.avail_out != 0) return false;  // truncated
  } while (status != Z_STREAM_END);
  return true;
}

// An empty result means failure: even empty input gives a gzip header and trailer, so
// SerializeToFile can test for empty.
std::string Gzip(std::string_view bytes) {
  z_stream stream{};
  std::string output;
  // 15 is the largest window, and the added 16 asks zlib for a gzip wrapper instead of its own.
  // Gunzip uses the same sum and so accepts the gzip form alone.
  if (deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return output;
  if (!RunZlib(stream, bytes, output, [](z_stream& s) { return deflate(&s, Z_FINISH); })) output.clear();
  deflateEnd(&stream);
  return output;
}

// On failure output may already hold the part that was inflated, so the caller must drop it.
bool Gunzip(std::string_view bytes, std::string& output) {
  z_stream stream{};
  if (inflateInit2(&stream, 15 + 16) != Z_OK) return false;
  const bool done = RunZlib(stream, bytes, output, [](z_stream& s) { return inflate(&s, Z_NO_FLUSH); });
  inflateEnd(&stream);
  return done;
}

// Frees the instance's document when the operation ends, also by an exception.
class FreeOnExit {
 public:
  explicit FreeOnExit(TPersist& persist) : persist_(persist) {}
  ~FreeOnExit() { persist_.Free(); }
  // A copy would clear the instance's document as soon as the copy went out of scope, in the
  // middle of the operation.
  FreeOnExit(const FreeOnExit&) = delete;
  FreeOnExit& operator=(const FreeOnExit&) = delete;

 private:
  TPersist& persist_;
};

// ---- Writing

class Writer {
 public:
  explicit Writer(TPersist& persist) : p_(persist) {}

  // Writes one top-level object. The first call creates the document and its "bmo" root and uses
  // that root even when a parent was passed; later calls add to the given parent, or to the root
  // when there is none. A null object leaves just the root, which ReadDocument reads back as null.
  void Object(const Value& object, xmlNodePtr parent) {
    if (!p_.doc) {
      xmlDocPtr raw = xmlNewDoc(XmlChars("1.0"));
      raw->dict = xmlDictCreate();  // element and attribute names are kept once, as a parse does
      p_.doc = std::make_shared<TXmlDocument>(raw);
      xmlNodePtr root = xmlNewDocNode(p_.doc->Raw(), nullptr, XmlChars("bmo"), nullptr);
      xmlDocSetRootElement(p_.doc->Raw(), root);
      SetAttribute(root, "ver", IntToText(TPersist::BMO_VERSION));
      parent = root;
    } else if (!parent) {
      parent = xmlDocGetRootElement(p_.doc->Raw());
    }
    if (object.IsNull()) return;
    // The object goes to WriteObject without a look at objectMap, so a top-level object is written
    // in full even when it stands elsewhere in the document.
    WriteObject(object, parent, TPersist::GetObjRef(object));
  }

  void Array(const std::shared_ptr<TArray>& array, int count, xmlNodePtr node, TTypeId* arrayType) {
    TTypeId* element = arrayType->ElementType();
    // A null array counts as length 0, and a count beyond the array's end is cut to its length.
    count = std::min(count, array ? array->Length() : 0);
    if (IsPrimitiveType(element)) {
      std::string text;
      for (int i = 0; i < count; ++i) {
        // Numbers go into one text separated by single spaces, "1 2 3", which is the form
        // SplitAtSpaces takes apart again.
        if (i > 0) text += ' ';
        text += ToUtf8(array->Get(i).Text());
      }
      AddBytes(node, text);
      return;
    }
    const bool texts = element->GetKind() == Kind::kString;
    for (int i = 0; i < count; ++i) {
      // The "val" is made for a null element too. It keeps the positions and the count right, and
      // the empty element reads back as null through Below.
      xmlNodePtr val = AddChild(node, "val");
      const Value value = array->Get(i);
      if (texts) {
        AddText(val, value.Text());
      } else if (!value.IsNull()) {
        Reference(value, val);
      }
    }
  }

 private:
  void WriteObject(const Value& object, xmlNodePtr parent, const String& ref) {
    TTypeId* type = TTypeId::ForObject(object);
    if (!type) return;
    const bool isArray = type->GetKind() == Kind::kArray;
    // Arrays and texts have no plan: they are written under the fixed names "_array_" and
    // "String". The code below must therefore test for both before it uses the plan.
    const TypePlan* plan = isArray || object.IsText() ? nullptr : &PlanOf(type);
    xmlNodePtr node = xmlNewChild(
        parent, nullptr,
        isArray ? XmlChars("_array_") : XmlChars(plan ? plan->elementName.c_str() : "String"), nullptr);
    SetAttribute(node, "ref", ref);
    // Entered before the content is written. With two objects that point to each other, the way
    // back finds the first one in the map and writes its reference; without the entry the
    // recursion would not end.
    p_.objectMap->Insert(Value(ref), object);
    if (isArray) {
      ArrayObject(object.As<TArray>(), type, node);
    } else if (object.IsText()) {
      AddText(node, object.Text());
    } else if (!StringForm(object, type, *plan, node)) {
      Fields(object.Object(), *plan, node);
    }
  }

  // An object written before in this document as its reference, else in full below node.
  void Reference(const Value& value, xmlNodePtr node) {
    const String ref = TPersist::GetObjRef(value);
    // Contains throws a TPersistCollisionException when the reference is already taken by a
    // different object, so a wrong link is not written. Texts get a new reference from GetObjRef
    // at each call and are therefore written in full.
    if (p_.Contains(ref, value)) {
      SetAttribute(node, "ref", ref);
    } else {
      WriteObject(value, node, ref);
    }
  }

  void ArrayObject(const std::shared_ptr<TArray>& array, TTypeId* type, xmlNodePtr node) {
    String elementName = type->ElementType()->Name();
    int size = 0;
    try {
      size = type->ArrayLength(array, 0);
    } catch (const Exception& error) {
      // A length query that fails with a text exception makes the array an empty one of type
      // "Object"; other exceptions pass on to the caller.
      if (!error.IsText()) throw;
      elementName = u"Object";
      size = 0;
    }
    SetAttribute(node, "type", elementName);
    // Reader::ArrayElement compares this size with the number of elements it finds and refuses the
    // document when they differ.
    SetAttribute(node, "size", IntToText(size));
    if (size > 0) Array(array, size, node, type);
  }

  // The string form of serializer first (when it gives a text), then the type's own.
  bool StringForm(const Value& object, TTypeId* type, const TypePlan& plan, xmlNodePtr node) {
    String text;
    bool found = false;
    if (p_.serializer) {
      // Looked up once and kept. Whoever sets a serializer of another type must also clear
      // serializerTypeID, or the methods are searched on the old type.
      if (!p_.serializerTypeID) p_.serializerTypeID = TTypeId::ForObject(Value(p_.serializer));
      TMethod* toString = p_.serializerTypeID->FindMethod(u"Serialize" + type->Name() + u"ToString");
      TMethod* fromString = p_.serializerTypeID->FindMethod(u"DeSerialize" + type->Name() + u"FromString");
      found = toString && fromString;
      if (found) text = TextOf(toString->Invoke(p_.serializer, {object}));
    }
    // An empty text from the serializer counts as no answer. found is decided anew here, so when
    // the type has no string form of its own the object is written field by field.
    if (text.empty()) {
      found = plan.toString != nullptr;
      if (found) text = TextOf(plan.toString->Invoke(object.Object()));
    }
    // MarkEscaped sets the mark on the object's element, not on the attribute, and Reader::Element
    // looks for it there. An empty text from the type's own method is still written, since the
    // attribute's presence tells how to read the object.
    if (found) SetAttribute(node, "serialized", MarkEscaped(node, text) ? Escaped(text) : text);
    return found;
  }

  void Fields(const ObjectPtr& object, const TypePlan& plan, xmlNodePtr node) {
    for (const FieldPlan& field : plan.saved) {
      xmlNodePtr fieldNode = AddChild(node, "field");
      xmlNewProp(fieldNode, XmlChars("name"), XmlChars(field.name));
      switch (field.kind) {
        case Kind::kFloat:
          AddText(fieldNode, FloatFieldText(field.field->Get(object)));
          break;
        case Kind::kArray:
          ArrayField(object, *field.field, fieldNode);
          break;
        case Kind::kObject:
          // A null leaves the field element without "ref" and without a child, which ObjectField
          // reads as null.
          if (const Value value = field.field->Get(object); !value.IsNull()) Reference(value, fieldNode);
          break;
        default:  // the decimal text of numbers (17 digits for doubles), texts as they are
          AddText(fieldNode, field.field->Get(object).Text());
          break;
      }
      xmlNewProp(fieldNode, XmlChars("type"), XmlChars(field.typeText));
    }
  }

  void ArrayField(const ObjectPtr& object, const TField& field, xmlNodePtr node) {
    const auto array = field.Get(object).As<TArray>();
    TTypeId* arrayType = field.TypeId();
    int dimensions = arrayType->ArrayDimensions(array);
    const int length = arrayType->ArrayLength(array, 0);
    // Empty arrays and implausible dimension counts are treated as one-dimensional, so no "scales"
    // are written for them.
    if (length == 0 || dimensions < 0 || dimensions > 1000000) dimensions = 1;
    if (dimensions > 1) {
      String scales;
      for (int d = 0; d < dimensions; ++d) {
        const int inner = d + 1 < dimensions ? arrayType->ArrayLength(array, d + 1) : 1;
        if (d > 0) scales += u",";
        // ArrayLength at d is divided by the length at the next dimension to get the extent of d
        // alone. With 6 at d = 0 and 3 at d = 1 this gives 6 / 3 = 2 and 3 / 1 = 3, so "2,3",
        // whose product is the 6 elements NewArray checks for. The lower bound of 1 avoids a
        // division by zero.
        scales += IntToText(arrayType->ArrayLength(array, d) / std::max(inner, 1));
      }
      SetAttribute(node, "scales", scales);
    }
    Array(array, length, node, arrayType);
  }

  TPersist& p_;
};

// ---- Reading

class Reader {
 public:
  explicit Reader(TPersist& persist) : p_(persist) {}

  // The object element below node (its first element child), which must fit the expected type.
  Value Below(xmlNodePtr node, const Value& parent, TTypeId* expected) {
    xmlNodePtr element = xmlFirstElementChild(node);
    if (!element) return Value();
    TTypeId* type = TypeOfElement(element, expected);
    // Checked before Element runs, so that no object of an unfitting type is created.
    if (!type->ExtendsType(expected)) {
      Refuse(u"Element \"" + FromXmlText(element->name) + u"\" is not a \"" + expected->Name() + u"\"");
    }
    return Element(element, node, parent, type);
  }

  // The type an object element stands for where expected is, known before anything is created.
  static TTypeId* TypeOfElement(xmlNodePtr element, TTypeId* expected) {
    if (NameIs(element, "_array_")) {
      const String name = Attribute(element, "type");
      // An empty array has no element type: it takes the one expected.
      if (name == u"Null")
        return expected->GetKind() == Kind::kArray ? expected : ObjectTypeId()->ArrayType(1);
      // The attribute names the element type, so "int" here leads to an array of int.
      TTypeId* elementType = NamedElementType(name);
      if (!elementType) Refuse(u"Element \"_array_\" names no registered element type \"" + name + u"\"");
      return elementType->ArrayType(1);
    }
    const String name = FromXmlText(element->name);
    TTypeId* type = NamedType(name);
    // Names of other kinds, such as number types, are refused: a single number stands in a field
    // or an array and has no element of its own.
    if (!type || (type->GetKind() != Kind::kObject && type->GetKind() != Kind::kString)) {
      Refuse(u"Element \"" + name + u"\" names no registered type");
    }
    return type;
  }

  // element: the object's element; node: the element it stands in (a field, a "val", the root).
  Value Element(xmlNodePtr element, xmlNodePtr node, const Value& parent, TTypeId* type) {
    if (type->GetKind() == Kind::kArray) return ArrayElement(element, type);
    const String ref = Attribute(element, "ref");
    if (type->GetKind() == Kind::kString) {
      Value text(Content(element));
      p_.objectMap->Insert(Value(ref), text);
      return text;
    }
    // Entered before its fields are read, so that references from inside them resolve.
    Value result = type->NewObject();
    p_.objectMap->Insert(Value(ref), result);
    const TypePlan& plan = PlanOf(type);
    if (HasAttribute(element, "serialized")) {
      const String text = Attribute(element, "serialized");
      return Serialized(result, plan, IsEscaped(element) ? Unescaped(text) : text, node, parent, ref);
    }
    for (xmlNodePtr child = xmlFirstElementChild(element); child; child = xmlNextElementSibling(child)) {
      // The string form may also stand in a child element. It ends the reading of this object:
      // children after it are skipped, while fields before it have already been set.
      if (NameIs(child, "serialized")) return Serialized(result, plan, Content(child), node, parent, ref);
      if (NameIs(child, "field")) Field(result, type, element, child);
    }
    return result;
  }

 private:
  // Resolves a reference to an object read earlier. Document order matters: an object has to stand
  // in full before the first place that refers to it, or this throws.
  Value Mapped(const String& ref) const {
    const Value key(ref);
    if (!p_.objectMap->Contains(key)) Throw(u"Reference not mapped yet : " + ref);
    return p_.objectMap->ValueForKey(key);
  }

  Value Serialized(Value result, const TypePlan& plan, const String& text, xmlNodePtr node,
                   const Value& parent, const String& ref) {
    // Turns a string form back into an object. The serializer is asked first and may return a
    // different object, which takes the place of the fresh one; when it gives nothing, the type's
    // own method fills the fresh object in place and its return value is not used.
    Value replacement;
    if (p_.serializer) {
      if (!p_.serializerTypeID) p_.serializerTypeID = TTypeId::ForObject(Value(p_.serializer));
      const String name = TTypeId::ForObject(result)->Name();
      if (TMethod* fromString = p_.serializerTypeID->FindMethod(u"DeSerialize" + name + u"FromString")) {
        replacement = fromString->Invoke(p_.serializer, {Value(text), result});
      }
      if (!replacement.IsNull()) {
        result = replacement;
        // Overwrites the entry of the fresh object, so that later references in the document reach
        // the replacement.
        p_.objectMap->Insert(Value(ref), result);
        if (!parent.IsNull()) {
          // The parent's field is found through the "name" attribute of the enclosing node, so a
          // parent without a node cannot be served.
          if (!node) Throw(u"failing to assign deserialization result: parent is invalid");
          TTypeId* parentType = TTypeId::ForObject(parent);
          if (TField* field = parentType ? parentType->FindField(Attribute(node, "name")) : nullptr) {
            field->Set(parent.Object(), result);
          }
        }
      }
    }
    if (replacement.IsNull() && plan.fromString) plan.fromString->Invoke(result.Object(), {Value(text)});
    return result;
  }

  void Field(const Value& result, TTypeId* type, xmlNodePtr element, xmlNodePtr node) {
    const String name = Attribute(node, "name");
    const String stored = Attribute(node, "type");
    TField* field = type->FindField(name);
    // The type has lost this field since the document was written. Outside strict mode the value
    // is read all the same, because objects inside it may be the targets of later references.
    if (!field) {
      TTypeId* storedType = p_.strictMode == 0 ? NamedType(stored) : nullptr;
      GetConsole().WriteLine(u"[WARNING] TPersistence: field \"" + name + u"\" is no longer available." +
                             (storedType ? u" Created WorkAround-Storage." : u""));
      if (storedType) Below(node, result, ObjectTypeId());  // maps its references; the value is dropped
      return;
    }
    // "doload" lets a field be read from documents that have it although "nosave" keeps it from
    // being written.
    if (HasMeta(field, u"nosave") && !HasMeta(field, u"doload")) return;
    const ObjectPtr& object = result.Object();
    // The type stored in the document, not the present type of the field, decides how the text is
    // parsed.
    if (stored == u"byte" || stored == u"short" || stored == u"int") {
      field->SetInt(object, TextToInt(Content(node)));
    } else if (stored == u"long") {
      field->SetLong(object, TextToLong(Content(node)));
    } else if (stored == u"float") {
      field->SetFloat(object, TextToFloat(Content(node)));
    } else if (stored == u"double") {
      field->SetDouble(object, TextToDouble(Content(node)));
    } else if (stored == u"string") {
      field->SetString(object, Content(node));
    } else if (StartsWith(stored, u"array:")) {
      ArrayField(result, element, *field, node, stored);
    } else {
      ObjectField(result, element, *field, node, stored);
    }
  }

  void ObjectField(const Value& result, xmlNodePtr element, const TField& field, xmlNodePtr node,
                   const String& stored) {
    const ObjectPtr& object = result.Object();
    // Tested before the children: a reference field has no element below it.
    if (HasAttribute(node, "ref")) {
      field.Set(object, Mapped(Attribute(node, "ref")));
      return;
    }
    TTypeId* declared = field.TypeId();
    if (!declared) Throw(u"Cannot evaluate type for field \"" + field.Name() + u"\"");
    xmlNodePtr child = xmlFirstElementChild(node);
    Value value;
    if (child) {
      TTypeId* type = TypeOfElement(child, declared);
      if (!type->ExtendsType(declared)) {
        // Nothing has been created yet, so the converter gets the source type's name and a null
        // value.
        Incompatible(result, element, field, type->Name(), Value());
        return;
      }
      value = Element(child, node, result, type);
    }
    if (value.IsNull()) {
      // Null is assigned when the stored type is still known or the field is empty. A field with
      // content under an unknown type name goes to a converter instead.
      if (NamedType(stored) || (!child && Content(node).empty())) {
        field.Set(object, Value());
      } else {
        field.Set(object,
                  p_.DelegateDeserializationToType(result, field.Name(), stored, declared->Name(), Value()));
      }
      return;
    }
    // Checked a second time because a serializer may have replaced the object by one of another
    // type than the element named.
    TTypeId* type = TTypeId::ForObject(value);
    if (type && type->ExtendsType(declared)) {
      field.Set(object, value);
    } else {
      Incompatible(result, element, field, type ? type->Name() : String(), value);
    }
  }

  // A value whose type does not fit the field: dropped in strict mode, else converted.
  void Incompatible(const Value& result, xmlNodePtr element, const TField& field, const String& sourceType,
                    const Value& value) {
    if (p_.strictMode != 0) {
      GetConsole().WriteLine(u"DeSerializeObject(): \"" + FromXmlText(element->name) + u":" + field.Name() +
                             u"\" assigning unknown value as NULL.");
      field.Set(result.Object(), Value());
    } else {
      // Throws when neither the object's type nor the converter type has a fitting method, so
      // outside strict mode an unfitting value is not dropped silently.
      field.Set(result.Object(), p_.DelegateDeserializationToType(result, field.Name(), sourceType,
                                                                  field.TypeId()->Name(), value));
    }
  }

  void ArrayField(const Value& result, xmlNodePtr element, const TField& field, xmlNodePtr node,
                  const String& stored) {
    TTypeId* arrayType = field.TypeId();
    if (!arrayType || arrayType->GetKind() != Kind::kArray || !arrayType->ElementType()) {
      Incompatible(result, element, field, stored, Value());
      return;
    }
    TTypeId* elementType = arrayType->ElementType();
    std::vector<int> dimensions;
    if (p_.fileVersion != 0) {
      const std::vector<String> scales = SplitText(Attribute(node, "scales"), u',');
      // A missing or single scale leaves dimensions empty, which makes NewArray create a plain
      // one-dimensional array.
      if (scales.size() > 1) {
        for (const String& scale : scales) dimensions.push_back(TextToInt(scale));
      }
    }
    const String where = u"field \"" + field.Name() + u"\"";
    std::shared_ptr<TArray> array;
    if (p_.fileVersion != 0 && IsPrimitiveType(elementType)) {
      // values holds views into content, so content has to stay a named variable until the loop is
      // done.
      const String content = Content(node);
      const std::vector<StringView> values = SplitAtSpaces(content);
      array = NewArray(arrayType, values.size(), dimensions, where);
      for (std::size_t i = 0; i < values.size(); ++i) array->Set(static_cast<int>(i), Value(values[i]));
    } else {
      const std::vector<xmlNodePtr> children = ChildElements(node);
      // With no elements stored, the field keeps what the object's construction gave it instead of
      // getting an empty array.
      if (p_.fileVersion != 0 && children.empty()) return;  // left as it is
      array = NewArray(arrayType, children.size(), dimensions, where);
      for (std::size_t i = 0; i < children.size(); ++i)
        array->Set(static_cast<int>(i), ElementValue(children[i], array, elementType));
    }
    field.Set(result.Object(), Value(array));
  }

  // An array of count elements; its dimensions, when given, must hold exactly that many.
  static std::shared_ptr<TArray> NewArray(TTypeId* arrayType, std::size_t count,
                                          const std::vector<int>& dimensions, const String& where) {
    if (count > static_cast<std::size_t>(INT_MAX))
      SizeMismatch(where, u"at most " + IntToText(INT_MAX), count);
    if (!dimensions.empty()) {
      // Past INT_MAX the product cannot match any count: it stops growing there.
      constexpr int64_t kCap = int64_t(INT_MAX) + 1;
      int64_t product = 1;
      bool valid = true;
      String declared;
      for (int length : dimensions) {
        declared += (declared.empty() ? u"" : u",") + IntToText(length);
        // The flag is needed besides the product: "-2,-3" counts as 0 x 0 below and would match an
        // array without elements.
        if (length < 0) valid = false;
        // Both factors stay at or below 2^31, so the product cannot overflow 64 bits. "2,3" gives
        // 6; "70000,70000" would be 4900000000 and is held at 2147483648, more than an allowed
        // count.
        product = std::min(product * std::max(length, 0), kCap);
      }
      if (!valid || product != static_cast<int64_t>(count))
        SizeMismatch(where, u"\"" + declared + u"\"", count);
    }
    return arrayType->NewArray(static_cast<int>(count), dimensions);
  }

  // One element of an array of objects or texts (of numbers, in documents of version 0).
  Value ElementValue(xmlNodePtr child, const std::shared_ptr<TArray>& array, TTypeId* elementType) {
    // Numbers and texts have to be handled first, since their "val" holds text and no object
    // element. An element with neither "ref" nor child comes back from Below as null.
    if (IsPrimitiveType(elementType) || elementType->GetKind() == Kind::kString) return Value(Content(child));
    if (HasAttribute(child, "ref")) return Mapped(Attribute(child, "ref"));
    return Below(child, Value(array), elementType);
  }

  Value ArrayElement(xmlNodePtr element, TTypeId* arrayType) {
    const String ref = Attribute(element, "ref");
    const String size = Attribute(element, "size");
    TTypeId* elementType = arrayType->ElementType();
    const String where = u"element \"_array_\" (ref \"" + ref + u"\")";
    const bool numbers = IsPrimitiveType(elementType);
    const String content = numbers ? Content(element) : String();
    const std::vector<StringView> values = SplitAtSpaces(content);
    const std::vector<xmlNodePtr> children = numbers ? std::vector<xmlNodePtr>() : ChildElements(element);
    const std::size_t count = numbers ? values.size() : children.size();
    // Compared before the array is created, so a declared size that does not fit the content costs
    // no allocation.
    if (TextToLong(size) != static_cast<int64_t>(count)) SizeMismatch(where, u"\"" + size + u"\"", count);
    auto array = NewArray(arrayType, count, {}, where);
    // Entered before the elements are read, so that an element can refer back to the array that
    // holds it.
    p_.objectMap->Insert(Value(ref), Value(array));
    for (std::size_t i = 0; i < count; ++i) {
      const int index = static_cast<int>(i);
      array->Set(index, numbers ? Value(values[i]) : ElementValue(children[i], array, elementType));
    }
    return Value(array);
  }

  TPersist& p_;
};

// The reference text of a number: six base-36 digits, leading zeros dropped.
String Base36Text(uint32_t number) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  char16_t digits[6];
  for (int i = 5; i >= 0; --i) {
    // Filled from the last digit: 37 gives 1 with 1 left over, so the digits are "000011" and the
    // text "11". What lies above six digits is dropped. For 0 the skipping of zeros below runs to
    // the end and the text is empty.
    digits[i] = kDigits[number % 36];
    number /= 36;
  }
  int first = 0;
  while (first < 6 && digits[first] == u'0') ++first;
  return String(digits + first, digits + 6);
}

}  // namespace

// ---- Exceptions

std::shared_ptr<TPersistException> TPersistException::Create(StringView error) {
  auto exception = std::make_shared<TPersistException>();
  exception->error = String(error);
  return exception;
}

std::shared_ptr<TPersistCollisionException> TPersistCollisionException::CreateException(const String& ref,
                                                                                        const Value& obj1,
                                                                                        const Value& obj2) {
  auto exception = std::make_shared<TPersistCollisionException>();
  exception->ref = ref;
  exception->obj1 = obj1;
  exception->obj2 = obj2;
  // Has to come after ref is set, because ToString puts it into the message.
  exception->error = exception->ToString();
  return exception;
}

String TPersistCollisionException::ToString() const {
  return u"Persist Collision. Matching ref '" + ref + u"' for different objects";
}

// ---- TPersist: writing

PersistSettings& TPersist::Settings() { return State().settings; }

// Works on a fresh instance, so a serializer or converter set on another TPersist has no effect
// here.
String TPersist::Serialize(const Value& object) {
  TPersist persist;
  return persist.SerializeToString(object);
}

// Drops what belongs to one document. strictMode, fileVersion, serializer and the converter fields
// stay as they are, so an instance can be set up once and used again.
void TPersist::Free() {
  lastNode.reset();
  doc.reset();
  objectMap->Clear();
}

String TPersist::SerializeToString(const Value& object) {
  // A document left from before would make SerializeObject add to it instead of starting a new
  // one.
  Free();
  FreeOnExit free(*this);
  SerializeObject(object);
  return ToString();
}

namespace {

// Hands the document's text, as libxml2's writer makes it, to use.
template <class Use>
auto WithDocumentText(const TXmlDocument& document, Use use) {
  // libxml2 allocates the text; Release gives it back even when use throws. The view passed to use
  // is therefore valid during that call only. If no text was produced, the view is empty.
  xmlChar* text = nullptr;
  int size = 0;
  xmlDocDumpFormatMemoryEnc(document.Raw(), &text, &size, "UTF-8", TPersist::Settings().format ? 1 : 0);
  struct Release {
    xmlChar* text;
    ~Release() { xmlFree(text); }
  } release{text};
  return use(
      std::string_view(reinterpret_cast<const char*>(text), text ? static_cast<std::size_t>(size) : 0));
}

}  // namespace

void TPersist::SerializeToFile(const Value& object, const String& path) {
  Free();
  FreeOnExit free(*this);
  SerializeObject(object);
  if (!doc) return;
  const bool written = WithDocumentText(*doc, [&](std::string_view text) {
    if (!Settings().compressed) return WriteFileBytes(path, text);
    const std::string packed = Gzip(text);
    return !packed.empty() && WriteFileBytes(path, packed);
  });
  if (!written) {
    TLogger::Log(u"TPersist.SerializeToFile", u"Could not write \"" + path + u"\".",
                 LOG_ERROR | LOG_SAVELOAD);
  }
}

std::shared_ptr<TXmlDocument> TPersist::SerializeToDoc(const Value& object) {
  Free();
  FreeOnExit free(*this);
  SerializeObject(object);
  // The result takes over the document before FreeOnExit runs, so the cleanup finds an empty
  // pointer and the caller keeps the document.
  return std::move(doc);
}

void TPersist::SerializeToStream(const Value& object, FileStream& stream) {
  Free();
  FreeOnExit free(*this);
  SerializeObject(object);
  if (!doc) return;
  // Writes plain XML whatever the compressed setting says; SerializeToFile alone looks at it.
  WithDocumentText(
      *doc, [&](std::string_view text) { stream.Write(text.data(), static_cast<int64_t>(text.size())); });
}

String TPersist::ToString() const {
  return doc ? WithDocumentText(*doc, [](std::string_view text) { return FromUtf8(text); }) : String();
}

void TPersist::ProcessArray(const std::shared_ptr<TArray>& array, int count, const XmlNode& node,
                            TTypeId* arrayType) {
  // Without a node or a proper array type nothing is written and no error is raised.
  if (!node || !node->Raw() || !arrayType || arrayType->GetKind() != Kind::kArray) return;
  Writer(*this).Array(array, count, node->Raw(), arrayType);
}

void TPersist::SerializeObject(const Value& object, const XmlNode& parentNode) {
  // Does not clear the instance: several calls in a row without a parent put their objects side by
  // side under one root, with shared references between them, until Free is called.
  Writer(*this).Object(object, parentNode ? parentNode->Raw() : nullptr);
}

// Returns 0 for an unknown reference and 1 when it stands for this very object. A reference held
// by a different object throws, since both would become one on reading.
int TPersist::Contains(const String& ref, const Value& object) {
  const Value key(ref);
  if (!objectMap->Contains(key)) return 0;
  const Value stored = objectMap->ValueForKey(key);
  if (stored.Same(object)) return 1;
  Throw(TPersistCollisionException::CreateException(ref, object, stored));
}

// ---- TPersist: reading

namespace {

// Reads the first top-level object of a document just parsed.
Value ReadDocument(TPersist& persist, std::shared_ptr<TXmlDocument> parsed) {
  persist.doc = std::move(parsed);
  xmlNodePtr root = xmlDocGetRootElement(persist.doc->Raw());
  if (!root) return Value();
  // Has to be set before the first element is read, because ArrayField chooses between the two
  // array layouts by it.
  persist.fileVersion = TextToInt(Attribute(root, "ver"));
  xmlNodePtr element = xmlFirstElementChild(root);
  // Remembers the position, so that a following DeSerializeObject call without a node goes on with
  // the next top-level object.
  persist.lastNode = TXmlNode::Wrap(persist.doc, element);
  if (!element) return Value();
  return Reader(persist).Element(element, root, Value(), Reader::TypeOfElement(element, ObjectTypeId()));
}

std::shared_ptr<TXmlDocument> Parse(std::string_view bytes, const char* encoding, const String& source,
                                    int options) {
  return ParseXmlBytes(bytes, encoding, source, options, TPersist::Settings().maxDepth);
}

}  // namespace

Value TPersist::DeSerialize(const Value& source, int options) {
  TPersist persist;
  if (auto document = source.As<TXmlDocument>()) return persist.DeSerializeFromDoc(document);
  // options apply to parsing, so they matter for text and not for a document that is already
  // parsed. Other sources and an empty text give null.
  if (source.IsText() && !source.Text().empty())
    return persist.DeSerializeObject(source.Text(), nullptr, Value(), options);
  return Value();
}

Value TPersist::DeSerialize(FileStream& stream, int options) {
  TPersist persist;
  return persist.DeSerializeFromStream(stream, options);
}

Value TPersist::DeSerializeFromDoc(const std::shared_ptr<TXmlDocument>& document) {
  FreeOnExit free(*this);
  if (!document || !document->Raw()) return Value();
  xmlNodePtr root = xmlDocGetRootElement(document->Raw());
  if (!root) return Value();
  // Must be set before the call below: without a document DeSerializeObject would try to parse the
  // empty text passed to it.
  doc = document;
  fileVersion = TextToInt(Attribute(root, "ver"));
  return DeSerializeObject(String(), TXmlNode::Wrap(document, root), Value(), 0);
}

Value TPersist::DeSerializeFromFile(const String& path, int options) {
  FreeOnExit free(*this);
  std::string bytes;
  if (!ReadFileBytes(path, bytes)) {
    TLogger::Log(u"TPersist.DeSerializeFromFile", u"Could not read \"" + path + u"\".",
                 LOG_ERROR | LOG_SAVELOAD);
    return Value();
  }
  // The first two bytes decide, not the file name or the compressed setting, so plain and packed
  // files can both be read at any time.
  if (IsGzip(bytes)) {
    std::string inflated;
    if (!Gunzip(bytes, inflated)) {
      TLogger::Log(u"TPersist.DeSerializeFromFile", u"\"" + path + u"\" is no complete gzip file.",
                   LOG_ERROR | LOG_SAVELOAD);
      return Value();
    }
    bytes = std::move(inflated);
  }
  // No encoding is forced here, unlike in DeSerializeObject, whose text is already decoded.
  auto parsed = Parse(bytes, nullptr, path, options);
  return parsed ? DeSerializeFromDoc(parsed) : Value();
}

Value TPersist::DeSerializeFromStream(FileStream& stream, int options) {
  FreeOnExit free(*this);
  std::string bytes;
  char chunk[2048];
  // Collects the stream until a read gives 0 or a negative result, which are both taken as its
  // end.
  for (int64_t read; (read = stream.Read(chunk, sizeof(chunk))) > 0;)
    bytes.append(chunk, static_cast<std::size_t>(read));
  Free();  // the stream holds the document to read, not one kept from before
  auto parsed = Parse(bytes, nullptr, u"stream", options);
  return parsed ? ReadDocument(*this, parsed) : Value();
}

Value TPersist::DeSerializeFromString(const String& text) {
  FreeOnExit free(*this);
  // DeSerializeObject parses its text only when no document is held, so one kept from before has
  // to go first.
  Free();
  return DeSerializeObject(text, nullptr, Value(), 0);
}

Value TPersist::DeSerializeObject(const String& text, const XmlNode& node, const Value& parent, int options) {
  // There are three ways in. Without a document the text is parsed and its first object read. With
  // a document and no node, reading goes on at the sibling after lastNode and gives null after the
  // last one. With a node, its first child element is read, and text and options are ignored in
  // both of these cases.
  if (!doc) {
    // The text is decoded already: its bytes are UTF-8 whatever its declaration says.
    auto parsed = Parse(ToUtf8(text), "UTF-8", u"TPersist", options);
    return parsed ? ReadDocument(*this, parsed) : Value();
  }
  xmlNodePtr element = nullptr;
  if (!node) {
    element = lastNode && lastNode->Raw() ? xmlNextElementSibling(lastNode->Raw()) : nullptr;
  } else if (node->Raw()) {
    element = xmlFirstElementChild(node->Raw());
  }
  lastNode = TXmlNode::Wrap(node ? node->Document() : doc, element);
  if (!element) return Value();
  return Reader(*this).Element(element, node ? node->Raw() : nullptr, parent,
                               Reader::TypeOfElement(element, ObjectTypeId()));
}

Value TPersist::DelegateDeserializationToType(const Value& object, const String& fieldName,
                                              const String& sourceTypeName, const String& targetTypeName,
                                              const Value& value) {
  // For a source type Old and a target type New the name is "DeSerializeOldToNew".
  const String methodName = u"DeSerialize" + sourceTypeName + u"To" + targetTypeName;
  // Only names of the two fixed patterns are looked up: the source type comes from the document.
  const bool conventional = IsIdentifier(sourceTypeName) && IsIdentifier(targetTypeName);
  auto find = [&](TTypeId* type) -> TMethod* {
    TMethod* method = conventional ? type->FindMethod(methodName) : nullptr;
    // The general method is tried on the same type before the search moves on, so an object's own
    // DeSerializeUnknownProperty wins over a specific method of the converter type.
    return method ? method : type->FindMethod(u"DeSerializeUnknownProperty");
  };
  TTypeId* type = TTypeId::ForObject(object);
  TMethod* method = type ? find(type) : nullptr;
  ObjectPtr receiver = object.Object();
  if (!method && converterTypeID) {
    method = find(converterTypeID);
    if (method) {
      // One converter object is made when it is first needed and then used for later conversions
      // too; Free does not drop it.
      if (!converterType) converterType = converterTypeID->NewObject().Object();
      receiver = converterType;
    }
  }
  if (!method) {
    Throw(u"\"" + (type ? type->Name() : String(u"unknown")) + u":" + fieldName +
          u"\" contains incompatible type (\"" + sourceTypeName + u"\"). To handle it, create function \"" +
          methodName + u"()\" or \"DeSerializeUnknownProperty()\".");
  }
  Value converted = method->Invoke(receiver, {Value(sourceTypeName), Value(targetTypeName), value, object});
  // Null is how a method says that it does not handle the type, so a converter cannot use it as a
  // result.
  if (converted.IsNull()) {
    Throw(u"Failed to deserialize \"" + fieldName + u"\". Function \"" + method->Name() +
          u"\" does not handle that type.");
  }
  return converted;
}

// ---- TPersist: references

String TPersist::GetObjRef(const Value& object) {
  if (object.IsNull()) return String();
  ReferenceNumbers& numbers = State().references;
  // Texts have no lasting identity here and take a new number at each call, while an object held
  // by a shared pointer keeps its number across documents.
  return Base36Text(object.IsText() ? numbers.Next() : numbers.Of(*object.Object()));
}

// A negative value is taken modulo 2^32 by the cast, and Base36Text then keeps its lowest six
// base-36 digits.
String TPersist::Base36(int value) { return Base36Text(static_cast<uint32_t>(value)); }

void TPersist::ResetForTests() {
  InitModulePersist();
  PersistState& state = State();
  const int initialMaxDepth = state.initialMaxDepth;
  // Drops settings, reference numbers and plans together. The depth limit is carried over by hand,
  // because a new PersistState holds 256 and not the value taken from libxml2.
  state = PersistState();
  state.initialMaxDepth = initialMaxDepth;
  state.settings.maxDepth = initialMaxDepth;
}

void InitModulePersist() {
  ZEVRA_INIT_ONCE();
  // The modules whose types are used below are set up before this one registers its own.
  InitModuleException();
  InitModuleContainers();
  InitModuleReflection();
  InitModuleLogger();
  InitModuleXmlHelper();
  // Keeps libxml2's own limit as it stands at startup, so that ResetForTests can restore it after
  // settings.maxDepth was changed.
  State().initialMaxDepth = static_cast<int>(xmlParserMaxDepth);
  State().settings.maxDepth = State().initialMaxDepth;
  RegisterType<TPersistException>().Function(u"Create", &TPersistException::Create);
  RegisterType<TPersistCollisionException>()
      .Field(u"ref", &TPersistCollisionException::ref)
      .Field(u"obj1", &TPersistCollisionException::obj1)
      .Field(u"obj2", &TPersistCollisionException::obj2)
      .Method(u"ToString", &TPersistCollisionException::ToString)
      .Function(u"CreateException", &TPersistCollisionException::CreateException);
  // The stream operations take the platform's file streams, which are no objects: they are not
  // registered.
  RegisterType<TPersist>()
      .Constant(u"BMO_VERSION", TPersist::BMO_VERSION)
      .Field(u"doc", &TPersist::doc)
      .Field(u"objectMap", &TPersist::objectMap)
      .Field(u"lastNode", &TPersist::lastNode)
      .Field(u"fileVersion", &TPersist::fileVersion)
      .Field(u"strictMode", &TPersist::strictMode)
      .Field(
          u"converterTypeID", [](const TPersist& p) { return HandleOf(p.converterTypeID); },
          [](TPersist& p, const std::shared_ptr<TTypeId>& type) { p.converterTypeID = type.get(); })
      .Field(u"converterType", &TPersist::converterType)
      .Field(u"serializer", &TPersist::serializer)
      .Field(
          u"serializerTypeID", [](const TPersist& p) { return HandleOf(p.serializerTypeID); },
          [](TPersist& p, const std::shared_ptr<TTypeId>& type) { p.serializerTypeID = type.get(); })
      .Method(u"ToString", &TPersist::ToString)
      .Function(u"Serialize", &TPersist::Serialize)
      .Method(u"Free", &TPersist::Free)
      .Method(u"SerializeToString", &TPersist::SerializeToString)
      .Method(u"SerializeToFile", &TPersist::SerializeToFile)
      .Method(u"SerializeToDoc", &TPersist::SerializeToDoc)
      .Method(u"ProcessArray", &TPersist::ProcessArray)
      .Method(u"SerializeObject", &TPersist::SerializeObject)
      .Method(u"Contains", &TPersist::Contains)
      .Function(u"DeSerialize", static_cast<Value (*)(const Value&, int)>(&TPersist::DeSerialize))
      .Method(u"DeSerializeFromDoc", &TPersist::DeSerializeFromDoc)
      .Method(u"DeSerializeFromFile", &TPersist::DeSerializeFromFile)
      .Method(u"DeSerializeFromString", &TPersist::DeSerializeFromString)
      .Method(u"DeSerializeObject", &TPersist::DeSerializeObject)
      .Method(u"DelegateDeserializationToType", &TPersist::DelegateDeserializationToType)
      .Function(u"GetObjRef", &TPersist::GetObjRef)
      .Function(u"Base36", &TPersist::Base36);
}
