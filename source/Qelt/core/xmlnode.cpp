/*
 * Turns libxml2 trees into String values: names, contents and serialized XML all pass through the
 * UTF-8 conversion here. Each node handle shares ownership of its document, so the tree and the
 * elements parked in it by Keep are freed together, once the last owner lets go.
 */
#include "Qelt/core/xmlnode.h"

#include <libxml/tree.h>

String FromXmlText(const unsigned char* text) {
  return text ? FromUtf8(reinterpret_cast<const char*>(text)) : String();
}

String TakeXmlText(unsigned char* text) {
  String result = FromXmlText(text);
  xmlFree(text);
  return result;
}

String XmlContent(_xmlNode* node) {
  if (!node) return String();
  const xmlNodePtr text = node->children;
  // A CDATA section, a nested element or a second child fails this test and takes the copying
  // path, which joins the pieces: "a<b>c</b>" gives "ac".
  const bool oneText = text && !text->next && text->type == XML_TEXT_NODE;
  if (oneText && (node->type == XML_ELEMENT_NODE || node->type == XML_ATTRIBUTE_NODE))
    return FromXmlText(text->content);
  return TakeXmlText(xmlNodeGetContent(node));
}

bool XmlNameMatches(const unsigned char* name, StringView lowerName) {
  if (!name) return lowerName.empty();
  std::size_t i = 0;
  for (const unsigned char* p = name; *p; ++p, ++i) {
    // Bytes of a multi-byte character cannot be compared with UTF-16 units, so the whole name is
    // converted and compared afresh.
    if (*p >= 0x80) return ToLowerText(FromXmlText(name)) == lowerName;
    const auto lower = static_cast<char16_t>(*p >= 'A' && *p <= 'Z' ? *p + 32 : *p);
    if (i >= lowerName.size() || lower != lowerName[i]) return false;
  }
  // A name that is only a prefix fails here: "cw" against "cwx" ends with i = 2, not 3.
  return i == lowerName.size();
}

// TXmlDocument ---------------------------------------------------------------------------------

TXmlDocument::~TXmlDocument() {
  // Unlinked nodes still use the document's name dictionary: free them first.
  for (xmlNodePtr node : unlinked_) xmlFreeNode(node);
  if (doc_) xmlFreeDoc(doc_);
}

void TXmlDocument::Keep(_xmlNode* unlinked) {
  if (unlinked) unlinked_.push_back(unlinked);
}

String TXmlDocument::ToString() const {
  if (!doc_) return String();
  xmlChar* text = nullptr;
  int size = 0;
  xmlDocDumpMemoryEnc(doc_, &text, &size, "UTF-8");
  // A failed dump leaves text null, which gives the empty String.
  return TakeXmlText(text);
}

// TXmlNode -------------------------------------------------------------------------------------

std::shared_ptr<TXmlNode> TXmlNode::Wrap(const std::shared_ptr<TXmlDocument>& document, _xmlNode* node) {
  return node ? std::make_shared<TXmlNode>(document, node) : nullptr;
}

String TXmlNode::Name() const { return node_ ? FromXmlText(node_->name) : String(); }

String TXmlNode::Content() const { return XmlContent(node_); }

int TXmlNode::Line() const { return node_ ? static_cast<int>(xmlGetLineNo(node_)) : 0; }

String TXmlNode::ToString() const {
  if (!node_) return String();
  xmlBufferPtr buffer = xmlBufferCreate();
  xmlNodeDump(buffer, node_->doc, node_, 0, 0);
  // The buffer still owns this text, so it is copied before xmlBufferFree; TakeXmlText would free
  // it twice.
  String text = FromXmlText(xmlBufferContent(buffer));
  xmlBufferFree(buffer);
  return text;
}

int TXmlNode::Compare(const Value& other) const {
  const auto node = other.As<TXmlNode>();
  if (!node) return TObject::Compare(other);
  if (node->node_ == node_) return 0;
  // std::less orders pointers even from different documents, where a plain < is unspecified.
  return std::less<const _xmlNode*>()(node_, node->node_) ? -1 : 1;
}
