#include "game/content/databaseloaderrecord.h"

#include "game/base/datanumber.h"
#include "game/content/databaseloader.h"
#include "game/content/templatevariables.h"

DatabaseRecord::DatabaseRecord(TDatabaseLoader& loader, XmlNode node, const NameList& names)
    : loader_(loader), node_(std::move(node)), data_(TData::Create()) {
  Add(node_, names);
}

DatabaseRecord& DatabaseRecord::Add(const XmlNode& node, const NameList& names) {
  if (!node) return *this;
  if (!node_) node_ = node;
  TXmlHelper::LoadValuesToData(node, data_, names);
  return *this;
}

void DatabaseRecord::CheckNumber(StringView name, bool integer) const {
  const Value value = data_->Get(Value(String(name)));
  if (!value.IsNull()) CheckNumberText(loader_, node_, name, value.Text(), integer);
}

String DatabaseRecord::Str(StringView name, const String& defaultValue) const {
  return data_->GetString(Value(String(name)), defaultValue);
}

int32_t DatabaseRecord::Int(StringView name, int32_t defaultValue) const {
  CheckNumber(name, true);
  return data_->GetInt(Value(String(name)), defaultValue);
}

float DatabaseRecord::Float(StringView name, float defaultValue) const {
  CheckNumber(name, false);
  return data_->GetFloat(Value(String(name)), defaultValue);
}

float DatabaseRecord::Percent(StringView name, float current) const {
  return 0.01f * Float(name, 100.0f * current);
}

int32_t DatabaseRecord::Bool(StringView name, int32_t defaultValue) const {
  // A word ("true", "no") reads as it is; a number must fit, so that 4294967296 is not false.
  const Value value = data_->Get(Value(String(name)));
  if (!value.IsNull() && IntegerFit(value.Text()) == NumberFit::OutOfRange) CheckNumber(name, true);
  return data_->GetBool(Value(String(name)), defaultValue);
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
  if (!TruncatesToInt(value)) {
    loader.ThrowNodeError(
        u"DB: " + String(what) + u" " + FromAscii(FormatGeneral(value, 9, false)) + u" is out of range.",
        node);
  }
  return static_cast<int32_t>(value);
}

int32_t ReadIntValue(TDatabaseLoader& loader, const XmlNode& node, StringView name, int32_t defaultValue) {
  if (!node || !TXmlHelper::HasValue(node, name)) return defaultValue;
  const String text = TXmlHelper::FindValue(node, name);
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

void AppendLocalizedText(std::shared_ptr<TLocalizedString>& text, const XmlNode& item, StringView name) {
  if (!text) text = std::make_shared<TLocalizedString>();
  if (const auto found =
          TDatabaseLoader::GetLocalizedStringFromNode(TXmlHelper::FindElementNode(item, name))) {
    text->Append(found);
  }
}

void ReadTemplateVariables(const XmlNode& item,
                           const std::function<std::shared_ptr<TTemplateVariables>()>& variables) {
  const XmlNode list = TXmlHelper::FindChild(item, u"variables");
  if (!list) return;
  for (const XmlNode& child : TXmlHelper::GetNodeChildElements(list)) {
    if (child->Name().empty()) continue;
    variables()->AddVariable(u"%" + child->Name() + u"%",
                             Value(TDatabaseLoader::GetLocalizedStringFromNode(child)));
  }
}

void ReadAvailability(DatabaseRecord& record, const XmlNode& item, String& script, int32_t& yearFrom,
                      int32_t& yearTo) {
  record.Add(TXmlHelper::FindChild(item, u"availability"), {u"script", u"year_range_from", u"year_range_to"});
  script = record.Str(u"script", script);
  yearFrom = record.Int(u"year_range_from", yearFrom);
  yearTo = record.Int(u"year_range_to", yearTo);
}
