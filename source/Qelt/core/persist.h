// Object persistence: TPersist writes an object graph to an XML document and reads it back, knowing
// types only through their type records (reflection.h). It is how the game saves and loads.
//
//   String text = TPersist::Serialize(Value(game));              // a new instance, one document
//   auto loaded = TPersist::DeSerialize(Value(text)).As<TGame>();
//
//   TPersist persist;                                            // or one instance, reused
//   TPersist::Settings().compressed = 1;                         // gzip, level 9
//   persist.SerializeToFile(Value(game), u"savegames/quick.xml");
//   Value read = persist.DeSerializeFromFile(u"savegames/quick.xml");
//
// The document: the root "bmo" with ver="5" holds the top-level object. An object is an element
// named after its type with a "ref" text; its registered fields (the super types' first) are
// "field" elements with "name" and "type" ("byte", "short", "int", "long", "float", "double",
// "string", "array:" + the declared array type, or the declared type's name for objects). An
// object met again in the same document is written as its "ref" only, so shared objects and cycles
// read back as the same object. Texts are "String" elements; arrays that are objects themselves are
// "_array_" elements with "type" (the element type) and "size"; arrays of numbers are their values
// joined by spaces, other arrays one "val" child per element, and a field array of several
// dimensions has "scales" (its lengths, comma-separated). The platform's maps carry no shared
// empty-node marker, so map elements have no "nil" attribute (one in a document is ignored).
//
// Every text reads back as it was written, also where XML 1.0 has no character for it: the C0
// controls other than tab, line feed and carriage return (U+0000-U+0008, U+000B, U+000C,
// U+000E-U+001F), U+FFFE and U+FFFF. An element whose text holds one of them (its content, or its
// "serialized" attribute) carries escaped="1", and in that text every backslash is written as two
// and each such character as a backslash, "u" and four upper-case hex digits:
//   <field name="name" escaped="1" type="string">a\u0001b \\ c</field>   is   "a", U+0001, "b \ c"
// Texts without such characters are written as they are, so their documents never change. An
// unpaired surrogate has no UTF-8 form: it is written, and reads back, as U+FFFD.
//
// How a type takes part:
// - Register every field that must survive (typebuilder.h). Fields marked `nosave` are not written;
//   one marked `nosave doload` is still read from documents that hold it. Function and pointer
//   fields are never written: they mean nothing in another run.
// - Back-links are std::weak_ptr fields: they are written like any object field, and the object
//   they point to must be held strongly somewhere else in the graph to survive reading.
// - A type with the methods "Serialize<Type>ToString" and "DeSerialize<Type>FromString" is written
//   as that text in the "serialized" attribute and read back through the second method (as
//   TLowerString, TLocalizedString and TRectangle are). A `serializer` object with such methods for
//   another type takes precedence: its "DeSerialize<Type>FromString"(text, object) may return a
//   replacement.
// - Reading tolerates changed types: a field that no longer exists is skipped with a warning line
//   (strictMode 0: its content is read and dropped), and a value whose type changed goes to a
//   conversion method "DeSerialize<Source>To<Target>" or "DeSerializeUnknownProperty"
//   (sourceTypeName, targetTypeName, value, object) on the object's type or on `converterTypeID`
//   (strictMode 0; in strict mode the field becomes null with a line on standard output).
//
// Documents are outside input (saved games are shared between players), so reading never
// substitutes entities, loads a DTD or reaches the network whatever options are given; an element
// creates an object only when its name is a registered type that fits where it stands (the field's
// declared type, the array's element type), checked before anything is constructed; array sizes
// must match the values present. Such faults raise a TPersistException; a text that does not parse
// gives null; the reader's own errors are text exceptions ("Reference not mapped yet : A").
#pragma once

#include <memory>

#include "Qelt/core/reflection.h"
#include "Qelt/core/xmlnode.h"
#include "Qelt/platform/containers.h"
#include "Qelt/platform/exception.h"

class FileStream;

// Raised (as the payload of an Exception) for documents that cannot be read safely.
class TPersistException : public TRuntimeException {
  ZEVRA_TYPE(TPersistException, TRuntimeException)

  static std::shared_ptr<TPersistException> Create(StringView error);
};

// Two different objects got the same reference text while writing.
class TPersistCollisionException : public TPersistException {
  ZEVRA_TYPE(TPersistCollisionException, TPersistException)

  String ref;
  Value obj1;
  Value obj2;

  static std::shared_ptr<TPersistCollisionException> CreateException(const String& ref, const Value& obj1,
                                                                     const Value& obj2);
  // "Persist Collision. Matching ref '<ref>' for different objects"
  String ToString() const override;
};

// The module settings, shared by every instance.
struct PersistSettings {
  int format = 0;      // 1: documents are written indented
  int compressed = 0;  // 1: files are written gzip-compressed at level 9
  int maxDepth = 256;  // libxml2's nesting limit, applied before every parse (a chain nests twice per link)
};

class TPersist : public TObject {
  ZEVRA_TYPE(TPersist, TObject)

  static constexpr int BMO_VERSION = 5;

  std::shared_ptr<TXmlDocument> doc;                           // the document being written or read
  std::shared_ptr<TMap> objectMap = std::make_shared<TMap>();  // reference text -> object, this document
  XmlNode lastNode;                                            // the top-level object element read last
  int fileVersion = 0;                                         // "ver" of the document being read
  int strictMode = 1;
  TTypeId* converterTypeID = nullptr;  // a type whose methods convert values of changed types
  ObjectPtr converterType;             // its instance, made on first need
  ObjectPtr serializer;                // string forms for other types, before the types' own
  TTypeId* serializerTypeID = nullptr;

  static PersistSettings& Settings();

  // Writing. Each operation starts and ends with Free, so objectMap never outlives one document.
  static String Serialize(const Value& object);
  // Frees the document and empties objectMap.
  void Free();
  String SerializeToString(const Value& object);
  // Saves with libxml2's writer (Settings().format, UTF-8, gzip when Settings().compressed) through
  // the file-system seam; a file that cannot be written is logged.
  void SerializeToFile(const Value& object, const String& path);
  // The document, handed to the caller.
  std::shared_ptr<TXmlDocument> SerializeToDoc(const Value& object);
  void SerializeToStream(const Value& object, FileStream& stream);
  // The document's text (UTF-8 declaration); empty without a document.
  String ToString() const override;
  // Writes count elements of the array into node.
  void ProcessArray(const std::shared_ptr<TArray>& array, int count, const XmlNode& node, TTypeId* arrayType);
  // Writes the object below parentNode (null: the root; without a document a new one is made).
  void SerializeObject(const Value& object, const XmlNode& parentNode = nullptr);
  // 1 when objectMap holds ref for this very object, 0 when ref is not there; another object under
  // ref raises a TPersistCollisionException.
  int Contains(const String& ref, const Value& object);

  // Reading. The entry points end with Free (DeSerialize's instance is discarded).
  // A document or a non-empty text; anything else gives null.
  static Value DeSerialize(const Value& source, int options = 0);
  static Value DeSerialize(FileStream& stream, int options = 0);
  Value DeSerializeFromDoc(const std::shared_ptr<TXmlDocument>& document);
  // options: libxml2 parser options (those that would substitute entities, load DTDs, reach the
  // network or lift libxml2's limits are ignored). A gzip-compressed file is read as well.
  Value DeSerializeFromFile(const String& path, int options = 0);
  // The stream's bytes are the document (its declaration names their encoding).
  Value DeSerializeFromStream(FileStream& stream, int options = 0);
  Value DeSerializeFromString(const String& text);
  // Without a document: parses text and reads its first top-level object. With one and no node:
  // the top-level object after lastNode. With a node: the object element that is node's first
  // element child, read into a field or array of parent.
  Value DeSerializeObject(const String& text, const XmlNode& node = nullptr, const Value& parent = Value(),
                          int options = 0);
  // Converts a value of a changed type (sourceTypeName) for the field of object through
  // "DeSerialize<Source>To<Target>" or "DeSerializeUnknownProperty"; raises when there is no such
  // method or it gives null.
  Value DelegateDeserializationToType(const Value& object, const String& fieldName,
                                      const String& sourceTypeName, const String& targetTypeName,
                                      const Value& value);

  // The reference text of an object: the same for one object while it lives, different for the
  // objects alive at one time (a text gets a new one each time); the empty text for null.
  static String GetObjRef(const Value& object);
  // The value as an unsigned 32-bit number in six base-36 digits (0-9, A-Z), leading zeros dropped.
  static String Base36(int value);

  // Settings back to their start, reference numbers and the type plans forgotten; for tests.
  static void ResetForTests();
};

void InitModulePersist();
