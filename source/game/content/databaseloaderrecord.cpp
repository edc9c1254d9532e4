/*
 * Gathers the named values of XML elements into one store keyed in lower case and reads them back
 * as typed fields. Construction and Add fill the store; the typed readers look values up through
 * Find, the numeric ones by way of FindNumber, so that a text is checked before it is converted.
 * The free functions apply the same checks to values read without a record, and collect localized
 * texts and template variables. Errors are raised through the loader against an XML node, for a
 * record the first non-null one it was given.
 */
#include "game/content/databaseloaderrecord.h"

#include <algorithm>

#include "game/base/datanumber.h"
#include "game/content/databaseloader.h"
#include "game/content/templatevariables.h"

DatabaseRecord::DatabaseRecord(TDatabaseLoader& loader, XmlNode node, const NameList& names)
    : loader_(loader), node_(std::move(node)), data_(TData::Create()) {
  Add(node_, names);
}

DatabaseRecord& DatabaseRecord::Add(const XmlNode& node, const NameList& names) {
  if (!node) return *this;
  // A record built on a null node adopts the first real node added, and later nodes leave it
  // alone. An error in a value from a second node is therefore still reported against the first.
  if (!node_) node_ = node;
  TXmlHelper::LoadValuesToData(node, data_, names);
  return *this;
}

namespace {

// Whether the name has no upper-case unit (any unit beyond ASCII counts as one), so that the
// names the readers write in lower case are looked up as they stand.
bool IsLowerAscii(StringView name) {
  return std::none_of(name.begin(), name.end(),
                      [](char16_t c) { return (c >= u'A' && c <= u'Z') || c >= 0x80; });
}

}  // namespace

const String* DatabaseRecord::Find(StringView name) const {
  // The record holds the texts LoadValuesToData found, under keys compared in lower case.
  const TData::Map& entries = data_->Entries();
  // The temporary LowerTextBuffer lives to the end of this full expression, so the view taken from
  // it stays valid while find runs.
  const auto found = IsLowerAscii(name) ? entries.find(TData::LowerText{name})
                                        : entries.find(TData::LowerText{LowerTextBuffer(name).View()});
  return found != entries.end() ? &found->second.Text() : nullptr;
}

const String* DatabaseRecord::FindNumber(StringView name, bool integer) const {
  const String* text = Find(name);
  if (text) CheckNumberText(loader_, node_, name, *text, integer);
  return text;
}

String DatabaseRecord::Str(StringView name, const String& defaultValue) const {
  const String* text = Find(name);
  return text ? *text : defaultValue;
}

int32_t DatabaseRecord::Int(StringView name, int32_t defaultValue) const {
  const String* text = FindNumber(name, true);
  return text ? TextToInt(*text) : defaultValue;
}

float DatabaseRecord::Float(StringView name, float defaultValue) const {
  const String* text = FindNumber(name, false);
  return text ? TextToFloat(*text) : defaultValue;
}

float DatabaseRecord::Percent(StringView name, float current) const {
  return 0.01f * Float(name, 100.0f * current);
}

int32_t DatabaseRecord::Bool(StringView name, int32_t defaultValue) const {
  const String* text = Find(name);
  if (!text) return defaultValue;
  // A word ("true", "no") reads as it is; a number must fit, so that 4294967296 is not false.
  if (IntegerFit(*text) == NumberFit::OutOfRange) CheckNumberText(loader_, node_, name, *text, true);
  const String lower = ToLowerText(*text);
  if (lower == u"true" || lower == u"yes") return 1;
  // A number above zero counts as true: "2" gives 1, while "0" and "-1" give 0.
  return TextToInt(lower) > 0 ? 1 : 0;
}

void CheckNumberText(TDatabaseLoader& loader, const XmlNode& node, StringView name, StringView text,
                     bool integer) {
  const NumberFit fit = integer ? IntegerFit(text) : RealFit(text);
  if (fit == NumberFit::Fits) return;
  loader.ThrowNodeError(u"DB: " + String(name) + u" " + QuotedText(text) +
                            (fit == NumberFit::NotANumber ? u" is not a number." : u" is out of range."),
                        node);
}

int32_t TruncateToField(TDatabaseLoader& loader, const XmlNode& node, StringView what, double value) {
  // The check has to come before the cast, because converting a double outside the int32 range is
  // undefined behaviour in C++.
  if (!TruncatesToInt(value)) {
    loader.ThrowNodeError(
        u"DB: " + String(what) + u" " + FromAscii(FormatGeneral(value, 9, false)) + u" is out of range.",
        node);
  }
  return static_cast<int32_t>(value);
}

int32_t ReadIntValue(TDatabaseLoader& loader, const XmlNode& node, StringView name, int32_t defaultValue) {
  if (!node) return defaultValue;
  // A missing value reads as the empty text, which gives the default as an empty one does.
  const String text = TXmlHelper::FindValue(node, name);
  // Empty text passes this check and so reaches the default below. DatabaseRecord::Int differs:
  // there a present but empty value gives 0.
  CheckNumberText(loader, node, name, text, true);
  return text.empty() ? defaultValue : TextToInt(text);
}

void RequireRange(TDatabaseLoader& loader, const XmlNode& node, StringView what, int32_t value, int32_t low,
                  int32_t high) {
  if (value >= low && value <= high) return;
  loader.ThrowNodeError(u"DB: " + String(what) + u" " + IntToText(value) + u" is outside " + IntToText(low) +
                            u".." + IntToText(high) + u".",
                        node);
}

String QuotedText(StringView text) { return u"\"" + String(text) + u"\""; }

void AddLocalizedTexts(TLocalizedString& text, const XmlNode& node) {
  for (const XmlNode& child : TXmlHelper::GetNodeChildElements(node)) {
    String content = child->Content();
    // A second element for the same language replaces the first.
    if (!content.empty()) text.values[ToLowerText(child->Name())] = std::move(content);
  }
}

void AppendLocalizedText(std::shared_ptr<TLocalizedString>& text, const XmlNode& item, StringView name) {
  // Created before the search, so text is non-null after the call even when the item has no such
  // element.
  if (!text) text = std::make_shared<TLocalizedString>();
  if (const XmlNode found = TXmlHelper::FindElementNode(item, name)) AddLocalizedTexts(*text, found);
}

void ReadTemplateVariables(const XmlNode& item,
                           const std::function<std::shared_ptr<TTemplateVariables>()>& variables) {
  const XmlNode list = TXmlHelper::FindChild(item, u"variables");
  if (!list) return;
  for (const XmlNode& child : TXmlHelper::GetNodeChildElements(list)) {
    if (child->Name().empty()) continue;
    // Calling variables() here and not before the loop means no object is asked for when the list
    // has no named child.
    variables()->AddVariable(u"%" + child->Name() + u"%",
                             Value(TDatabaseLoader::GetLocalizedStringFromNode(child)));
  }
}

void ReadAvailability(DatabaseRecord& record, const XmlNode& item, String& script, int32_t& yearFrom,
                      int32_t& yearTo) {
  static const NameList kAvailabilityNames = {u"script", u"year_range_from", u"year_range_to"};
  record.Add(TXmlHelper::FindChild(item, u"availability"), kAvailabilityNames);
  // Each current value is passed as its own default, so script and the years keep what the caller
  // had when the record has no such value.
  script = record.Str(u"script", script);
  yearFrom = record.Int(u"year_range_from", yearFrom);
  yearTo = record.Int(u"year_range_to", yearTo);
}
