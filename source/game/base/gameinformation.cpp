/*
 * Routes named questions to the provider registered for them and turns the answers into texts or
 * numbers. The free functions go through the singleton collection, whose Get splits a one-text
 * query, finds the provider and hands it the key with the parameters. A provider must have been
 * added before it is asked for.
 */
#include "game/base/gameinformation.h"

#include "Qelt/platform/module.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"

// Providers ----------------------------------------------------------------------------------------

String TGameInformationProvider::GetString(StringView key, const std::shared_ptr<TData>& params) {
  // GetString is virtual and the three number readers below call it, so a provider that overrides
  // it changes what they read as well.
  const Value answer = Get(key, params);
  return answer.IsText() ? answer.Text() : String();
}

float TGameInformationProvider::GetFloat(StringView key, const std::shared_ptr<TData>& params) {
  return static_cast<float>(TextToDouble(GetString(key, params)));
}

int32_t TGameInformationProvider::GetInt(StringView key, const std::shared_ptr<TData>& params) {
  return TextToInt(GetString(key, params));
}

int64_t TGameInformationProvider::GetLong(StringView key, const std::shared_ptr<TData>& params) {
  return TextToLong(GetString(key, params));
}

// Collection ---------------------------------------------------------------------------------------

std::shared_ptr<TGameInformationCollection> TGameInformationCollection::GetInstance() {
  return InstanceSlot<TGameInformationCollection>::Get();
}

TGameInformationCollection& GetGameInformationCollection() {
  return *TGameInformationCollection::GetInstance();
}

void TGameInformationCollection::AddProvider(StringView key,
                                             const std::shared_ptr<TGameInformationProvider>& provider) {
  // The key is upper-cased here and again in GetProvider; both must fold the same way, or a
  // provider could not be found under the name it was added with.
  providers->Insert(Value(ToUpperText(key)), Value(provider));
}

std::shared_ptr<TGameInformationProvider> TGameInformationCollection::GetProvider(StringView key) const {
  return providers->ValueForKey(Value(ToUpperText(key))).As<TGameInformationProvider>();
}

// For "programmeplan:title:20" with an empty key the parts are "programmeplan", "title" and "20":
// the provider is the first, the key the second, and part 2 is stored as "param1". A provider key
// without ":" is looked up as it stands, and its provider then gets the empty key.
Value TGameInformationCollection::Get(StringView providerKey, StringView key, std::shared_ptr<TData> params) {
  String queryKey(key);
  String provider(providerKey);
  if (key.empty() && providerKey.find(u':') != StringView::npos) {
    const std::vector<String> parts = SplitText(providerKey, u':');  // two parts at least
    provider = parts[0];
    queryKey = parts[1];
    // Only the local pointer changes here. A record the caller did pass is the one that receives
    // the param entries.
    if (parts.size() > 2 && !params) params = TData::Create();
    for (std::size_t i = 2; i < parts.size(); ++i) {
      params->AddString(Value(u"param" + IntToText(static_cast<int64_t>(i - 1))), parts[i]);
    }
  }
  // The provider is looked up after the split, so parameters are already stored even when nobody
  // is registered under the name.
  const auto found = GetProvider(provider);
  if (!found) return Value(UNKNOWN_INFORMATION);
  return found->Get(queryKey, params);
}

String TGameInformationCollection::ToString() const {
  return u"TGameInformationCollection: " + IntToText(providers->Count()) + u" information providers.";
}

// Module functions ---------------------------------------------------------------------------------

Value GetGameInformation(StringView providerKey, StringView key, const std::shared_ptr<TData>& params) {
  return GetGameInformationCollection().Get(providerKey, key, params);
}

int GetGameInformationString(StringView query, String& result) {
  const Value answer = GetGameInformation(query, StringView());
  const String text = answer.IsText() ? answer.Text() : String();
  // The comparison is by text, so a provider that answers with this same text itself also counts
  // as not known.
  if (text == TGameInformationCollection::UNKNOWN_INFORMATION) return 0;
  result = text;
  return 1;
}

void InitModuleGameInformation() {
  ZEVRA_INIT_ONCE();
  InitModuleData();
  RegisterType<TGameInformationProvider>()
      .Method(u"Set", &TGameInformationProvider::Set)
      .Method(u"Get", &TGameInformationProvider::Get)
      .Method(u"GetString", &TGameInformationProvider::GetString)
      .Method(u"GetFloat", &TGameInformationProvider::GetFloat)
      .Method(u"GetInt", &TGameInformationProvider::GetInt)
      .Method(u"GetLong", &TGameInformationProvider::GetLong);
  using C = TGameInformationCollection;
  RegisterType<TGameInformationCollection>()
      .Field(u"providers", &C::providers)
      .Function(u"GetInstance", &C::GetInstance)
      .Method(u"AddProvider", &C::AddProvider)
      .Method(u"GetProvider", &C::GetProvider)
      .Method(u"Get", [](C& c, StringView providerKey, StringView key,
                         const std::shared_ptr<TData>& params) { return c.Get(providerKey, key, params); })
      .Method(u"ToString", &C::ToString);
}
