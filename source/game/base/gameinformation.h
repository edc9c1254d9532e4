// Game information: current game values asked for by name («stationmap:population», what is
// programmed at an hour), for texts and expressions. A provider answers for one area of the game
// and lives with the subsystem whose data it reads; the collection keeps the providers under an
// upper-cased key and routes each question to one of them. "UNKNOWN_INFORMATION" is the answer
// when no provider is registered under the key or a one-text query is malformed.
//
//   class TStationMapInformationProvider : public TGameInformationProvider {
//     ZEVRA_TYPE(TStationMapInformationProvider, TGameInformationProvider)
//     int Set(StringView key, const Value& value) override { return 0; }
//     Value Get(StringView key, const std::shared_ptr<TData>& params) override;  // "population", ...
//   };
//   GetGameInformationCollection().AddProvider(u"stationmap", std::make_shared<...>());
//   Value answer = GetGameInformation(u"stationmap", u"population");
//   Value same = GetGameInformation(u"stationmap:population", u"");  // one text: key after ":"
//   Value hour = GetGameInformation(u"programmeplan:title:20", u"");  // "param1" = "20"
#pragma once

#include <memory>

#include "Qelt/core/data.h"

class TGameInformationProvider : public TObject {
  ZEVRA_TYPE(TGameInformationProvider, TObject)

  virtual int Set(StringView key, const Value& value) = 0;
  virtual Value Get(StringView key, const std::shared_ptr<TData>& params) = 0;
  // The answer when it is a text, else the empty text; the numbers read from that text (0 when
  // it is none), without the user's locale.
  virtual String GetString(StringView key, const std::shared_ptr<TData>& params);
  virtual float GetFloat(StringView key, const std::shared_ptr<TData>& params);
  virtual int32_t GetInt(StringView key, const std::shared_ptr<TData>& params);
  virtual int64_t GetLong(StringView key, const std::shared_ptr<TData>& params);
};

class TGameInformationCollection : public TObject {
  ZEVRA_TYPE(TGameInformationCollection, TObject)

  static constexpr StringView UNKNOWN_INFORMATION = u"UNKNOWN_INFORMATION";

  // Upper-cased provider keys to providers.
  std::shared_ptr<TMap> providers = std::make_shared<TMap>();

  static std::shared_ptr<TGameInformationCollection> GetInstance();

  // Stores the provider under the key (any case), replacing an earlier one.
  virtual void AddProvider(StringView key, const std::shared_ptr<TGameInformationProvider>& provider);
  virtual std::shared_ptr<TGameInformationProvider> GetProvider(StringView key) const;
  // The provider's answer. With an empty key, a provider key holding ":" is a whole query:
  // provider:key[:param1[:param2 ...]] (the parameters are added to params, made when null).
  virtual Value Get(StringView providerKey, StringView key, std::shared_ptr<TData> params = nullptr);
  // "TGameInformationCollection: " + number of providers + " information providers."
  String ToString() const override;
};

TGameInformationCollection& GetGameInformationCollection();
Value GetGameInformation(StringView providerKey, StringView key,
                         const std::shared_ptr<TData>& params = nullptr);
// Answers a one-text query: 1 with the answer (a non-text answer as the empty text) in result, or 0
// with result untouched when the answer is "UNKNOWN_INFORMATION".
int GetGameInformationString(StringView query, String& result);

void InitModuleGameInformation();
