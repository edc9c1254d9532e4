// The value records of the database loader: the named values of one element gathered into a TData
// (TXmlHelper::LoadValuesToData) and read back with a default, as the loader's readers do for every
// child ("data", "conditions", "details", ...). A value that is present but empty reads as 0 or the
// empty text, not as the default. A number whose text has no leading number at all ("abc"), or one
// that does not fit its field (an integer beyond int32, a real beyond float or infinite: see
// game/base/datanumber.h), is refused with DatabaseError, so that a typing error skips its item
// instead of loading a 0 or a wrapped value.
//
//   static const NameList kNames = {u"quality", u"blocks"};   // made once: the readers run per item
//   DatabaseRecord data(loader, TXmlHelper::FindChild(item, u"data"), kNames);
//   base->quality = data.Percent(u"quality", base->quality);   // 75 -> 0.75; default kept x 100
//   base->blocks = data.Int(u"blocks", base->blocks);
#pragma once

#include <functional>
#include <memory>

#include "Qelt/core/data.h"
#include "Qelt/core/localization.h"
#include "Qelt/core/xmlhelper.h"

class TDatabaseLoader;
class TTemplateVariables;

class DatabaseRecord {
 public:
  // The values of node (null: none) named in names; Add reads more names into the same record.
  DatabaseRecord(TDatabaseLoader& loader, XmlNode node, const NameList& names);
  DatabaseRecord& Add(const XmlNode& node, const NameList& names);

  bool Has(StringView name) const { return Find(name) != nullptr; }
  String Str(StringView name, const String& defaultValue) const;
  int32_t Int(StringView name, int32_t defaultValue) const;
  float Float(StringView name, float defaultValue) const;
  // Stored as value x 0.01; the default is 100 x current.
  float Percent(StringView name, float current) const;
  int32_t Bool(StringView name, int32_t defaultValue) const;
  const std::shared_ptr<TData>& Data() const { return data_; }

 private:
  // The text read for name, null when the element had none; found in place, without a copy.
  const String* Find(StringView name) const;
  // The number text read for name (null: none); raises DatabaseError when it is not a number of
  // its field.
  const String* FindNumber(StringView name, bool integer) const;

  TDatabaseLoader& loader_;
  XmlNode node_;
  std::shared_ptr<TData> data_;
};

// Raises DatabaseError through the loader, naming the value and its text, when the text is no
// number or does not fit its field (an int32 for integer, else a float): "12px" reads 12, "$1f" and
// "%101" are integers, ".5" a real, an empty text 0.
void CheckNumberText(TDatabaseLoader& loader, const XmlNode& node, StringView name, StringView text,
                     bool integer);
// A real truncated for an int32 field; one that is not finite or beyond the int32 range raises
// DatabaseError naming what.
int32_t TruncateToField(TDatabaseLoader& loader, const XmlNode& node, StringView what, double value);
// A value of the element read directly as an integer: the default when missing or empty; a value
// that is no number or beyond int32 raises DatabaseError through the loader.
int32_t ReadIntValue(TDatabaseLoader& loader, const XmlNode& node, StringView name, int32_t defaultValue);
// The value out of low..high raises DatabaseError naming what it is.
void RequireRange(TDatabaseLoader& loader, const XmlNode& node, StringView what, int32_t value, int32_t low,
                  int32_t high);
// The text in double quotes, as the loader's log lines write names and GUIDs.
String QuotedText(StringView text);
// Sets the texts of the node's child elements into text, each under its element name in lower case
// (the language code), in document order; empty texts are skipped.
void AddLocalizedTexts(TLocalizedString& text, const XmlNode& node);
// Appends the localized text of the first element of that name in the item's subtree (the item
// itself first) to text, which is made empty when missing.
void AppendLocalizedText(std::shared_ptr<TLocalizedString>& text, const XmlNode& item, StringView name);
// Each named child element of the item's child "variables" becomes the variable "%name%" with the
// element's localized text; variables() gives the object to add to (made on first use).
void ReadTemplateVariables(const XmlNode& item,
                           const std::function<std::shared_ptr<TTemplateVariables>()>& variables);
// Adds the item's child "availability" to the record, then reads "script" and the year range from
// it (a value there wins over one the record held already).
void ReadAvailability(DatabaseRecord& record, const XmlNode& item, String& script, int32_t& yearFrom,
                      int32_t& yearTo);
