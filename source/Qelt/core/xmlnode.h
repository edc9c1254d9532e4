// XML documents and their elements as objects over libxml2. A TXmlDocument owns one libxml2
// document; a TXmlNode is a handle to one of its elements that keeps the document alive, so a node
// handed to a loader or carried in an event payload stays valid however long it is kept. Texts cross
// between libxml2's UTF-8 and String here and in xmlhelper.cpp only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Qelt/platform/object.h"

struct _xmlDoc;
struct _xmlNode;

class TXmlDocument : public TObject {
  ZEVRA_TYPE(TXmlDocument, TObject)

  TXmlDocument() = default;
  // Takes ownership of the libxml2 document.
  explicit TXmlDocument(_xmlDoc* document) : doc_(document) {}
  ~TXmlDocument() override;
  TXmlDocument(const TXmlDocument&) = delete;
  TXmlDocument& operator=(const TXmlDocument&) = delete;

  _xmlDoc* Raw() const { return doc_; }
  // Takes an element unlinked from the tree (null: nothing): node handles may still refer to it, so
  // it is freed with the document rather than at once.
  void Keep(_xmlNode* unlinked);
  // The whole document as XML text.
  String ToString() const override;

 private:
  _xmlDoc* doc_ = nullptr;
  std::vector<_xmlNode*> unlinked_;
};

class TXmlNode : public TObject {
  ZEVRA_TYPE(TXmlNode, TObject)

  TXmlNode() = default;
  TXmlNode(std::shared_ptr<TXmlDocument> document, _xmlNode* node)
      : document_(std::move(document)), node_(node) {}

  // A handle to node, or null for a null node.
  static std::shared_ptr<TXmlNode> Wrap(const std::shared_ptr<TXmlDocument>& document, _xmlNode* node);
  // A handle to another element of the same document.
  std::shared_ptr<TXmlNode> Wrap(_xmlNode* node) const { return Wrap(document_, node); }

  _xmlNode* Raw() const { return node_; }
  const std::shared_ptr<TXmlDocument>& Document() const { return document_; }

  // The element name as written in the document.
  String Name() const;
  // The text of the element and all its descendants.
  String Content() const;
  // The line the element starts on in its source text (0 when unknown), for error reports.
  int Line() const;
  // The element as XML text, for error reports.
  String ToString() const override;
  // 0 for a handle to the same element; other handles are ordered by element identity.
  int Compare(const Value& other) const override;

 private:
  std::shared_ptr<TXmlDocument> document_;
  _xmlNode* node_ = nullptr;
};

using XmlNode = std::shared_ptr<TXmlNode>;

// libxml2 text (UTF-8) to String; null gives the empty text. TakeXmlText also frees the buffer.
String FromXmlText(const unsigned char* text);
String TakeXmlText(unsigned char* text);
// The text of an element or attribute and all its descendants, as xmlNodeGetContent gives it. The
// usual value of one text node is read in place, without libxml2 copying it first.
String XmlContent(_xmlNode* node);
// Whether a libxml2 name equals lowerName once lower-cased (lowerName is lower case already).
bool XmlNameMatches(const unsigned char* name, StringView lowerName);
