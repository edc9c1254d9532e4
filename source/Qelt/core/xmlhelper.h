// The one place through which the system reads (and in a small way writes) XML documents, with the
// conventions every configuration file relies on:
// - element and attribute names match case-insensitively;
// - a named value is an attribute of the element, else the content of a child element of that name,
//   else an attribute of that name on a child element named "data";
// - a field name may list alternatives ("frameW|cellwidth|cw"): the first one present wins;
// - a lookup may descend into named child elements (or any, "*") when the value is not found;
// - typed lookups convert the text with a default for the missing case;
// - whole elements are gathered into TData records, nested elements into nested records.
//
// Documents come from local files (read through the file-system seam, parsed from memory) or from
// texts; libxml2 runs without entity substitution, without loading DTDs, without network access and
// with its default depth limit. Loading never throws: a missing or malformed document gives null.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "Qelt/core/data.h"
#include "Qelt/core/lowerstring.h"
#include "Qelt/core/xmlnode.h"

using XmlNodes = std::vector<XmlNode>;
using NameList = std::vector<String>;

class TXmlHelper : public TObject {
  ZEVRA_TYPE(TXmlHelper, TObject)

  // The path of the loaded document; "memory" for one parsed from a text.
  String filename;
  // The loaded or created document; null after a failed load. Nodes keep their document alive.
  std::shared_ptr<TXmlDocument> xmlDoc;

  // Documents ------------------------------------------------------------------------------------

  // A new helper on which LoadDocument ran; returned also when loading failed (xmlDoc is null).
  static std::shared_ptr<TXmlHelper> Create(const String& url, const String& rootNodeName = String(),
                                            int createIfMissing = 0);
  // Reads the local file url. A missing file prints "Document ~url~ not found.", one that does not
  // parse "Document ~url~ not parsed successfully." and gives null, unless createIfMissing makes a
  // new document with a root element named rootNodeName. URL-like paths count as missing.
  std::shared_ptr<TXmlDocument> LoadDocument(const String& url, const String& rootNodeName = String(),
                                             int createIfMissing = 0);
  // A helper with the document parsed from the text (a leading UTF-8 byte-order mark is dropped).
  static std::shared_ptr<TXmlHelper> CreateFromString(StringView xmlText);
  // A new document of version "1.0"; with a root element when rootNodeName is not empty.
  static std::shared_ptr<TXmlDocument> CreateDocument(const String& rootNodeName);
  XmlNode GetRootNode() const;
  // Makes a root element named name ("root" when empty) with the content "\n".
  static XmlNode CreateRootNode(const std::shared_ptr<TXmlDocument>& doc, const String& name);

  // Searching ------------------------------------------------------------------------------------

  // The element children in document order; never null.
  static XmlNodes GetNodeChildElements(const XmlNode& node);
  // The first element child whose name matches.
  static XmlNode FindChild(const XmlNode& node, StringView name);
  // Depth-first (pre-order) through node and its descendant elements, node itself first.
  static XmlNode _FindElementNodeLS(const XmlNode& node, const TLowerString& name);
  static XmlNode FindElementNode(const XmlNode& node, StringView name);
  // As _FindElementNodeLS; a null startNode means this document's root element.
  XmlNode FindElementNodeLS(const XmlNode& startNode, const TLowerString& name) const;
  XmlNode FindRootChild(StringView name) const;
  static int HasAttribute(const XmlNode& node, StringView name);
  // The value of the first attribute whose name matches; "" when there is none.
  static String GetAttribute(const XmlNode& node, StringView name);
  static String FindAttribute(const XmlNode& node, StringView name, const String& defaultValue);
  // The root element has depth 0, its children 1; a null node or one without parent 0.
  static int GetNodeDepth(const XmlNode& node);

  // Values ---------------------------------------------------------------------------------------

  // Whether FindValue would find a value.
  static int HasValue(const XmlNode& node, StringView fieldName, const NameList& searchInChildNodeNames = {});
  // The value named fieldName (alternatives separated by "|"); defaultValue when there is none, and
  // then a non-empty logString is printed. See the header comment for the search.
  static String FindValue(const XmlNode& node, StringView fieldName, const String& defaultValue = String(),
                          StringView logString = StringView(), const NameList& searchInChildNodeNames = {});
  // "12px" gives 12; an empty or missing value gives the default.
  static int FindValueInt(const XmlNode& node, StringView fieldName, int defaultValue = 0,
                          StringView logString = StringView(), const NameList& searchInChildNodeNames = {});
  static float FindValueFloat(const XmlNode& node, StringView fieldName, int defaultValue = 0,
                              StringView logString = StringView(),
                              const NameList& searchInChildNodeNames = {});
  // "0"/"false" give 0, "1"/"true" give 1 (any case), anything else the default.
  static double FindValueBool(const XmlNode& node, StringView fieldName, int defaultValue = 0,
                              StringView logString = StringView(),
                              const NameList& searchInChildNodeNames = {});
  // Adds each field found to data under the first alternative of its name as written. A null data
  // gets a new record.
  static std::shared_ptr<TData> LoadValuesToData(const XmlNode& node, std::shared_ptr<TData> data,
                                                 const NameList& fieldNames,
                                                 const NameList& searchInChildNodeNames = {});
  // Adds every attribute and child element not in ignoreNames; children with attributes or element
  // children (and any child named "data") become nested records, the others their content.
  static std::shared_ptr<TData> LoadAllValuesToData(const XmlNode& node, std::shared_ptr<TData> data,
                                                    const NameList& ignoreNames = {});

  // Writing --------------------------------------------------------------------------------------

  // Walks the "/"-separated path below node (each part searched in the whole subtree), creating
  // missing elements in lower case, indented with tabs by depth. create is not consulted: missing
  // elements are always made.
  static XmlNode _GetNode(const XmlNode& node, StringView path, int create);
  // As _GetNode; a null node means this document's root element.
  XmlNode GetNode(const XmlNode& node, StringView path, int create) const;
  // Replace the content of (or set an attribute on) the element at path; 1 when there was one.
  static int _SetNodeContent(StringView path, StringView content, const XmlNode& node);
  static int _SetNodeAttribute(StringView path, StringView attributeName, StringView value,
                               const XmlNode& node);
};

// Parses XML bytes as every reader of the system does (no entity substitution, no DTD loading, no
// network, libxml2's limits kept): options may add other libxml2 parser options, and those that
// would lift these rules are ignored; a maxDepth above 0 is libxml2's nesting limit for this parse.
// encoding overrides the document's declaration (null: none). A failed parse logs its first error
// under source (type XML) and gives null.
std::shared_ptr<TXmlDocument> ParseXmlBytes(std::string_view bytes, const char* encoding,
                                            const String& source, int options = 0, int maxDepth = 0);
// The first error of the last failed parse ("line 3: ..."); empty after a parse that succeeded.
String LastXmlParseError();

void InitModuleXmlHelper();
