// The programme plan's information provider ("programmeplan"): fills the fields of
// TProgrammePlanInformationProviderBase (gameinformationprovider.h) from the broadcasts that end.
// A trailer that ends counts for its owner and moves the first and last trailer times; an
// infomercial likewise, and its audience may set the record under the empty key; a programme
// counts one broadcast of its genre and may set the audience record of its genre (a news show's
// record is kept under "newsshow"). Index 0 of the genre counts and records holds all players
// together: a count adds every player's broadcasts, a record is the highest of any player.
//
//   auto provider = GetProgrammePlanInformationProvider();   // replaces a plain base instance
//   provider->programmeGenreAired[2]->ValueForKey(Value(u"3"));   // "2" after two genre-3 shows
//
// Its first creation listens to "broadcast.programme.FinishBroadcastingAsAdvertisement",
// "broadcast.programme.FinishBroadcasting" and "broadcast.advertisement.FinishBroadcastingAsProgramme"
// (any sender); the event's "day", "hour" and "minute" give the time, "audienceData" the result.
#pragma once

#include <cstdint>
#include <memory>

#include "Qelt/core/eventmanager.h"
#include "game/broadcast/gameinformationprovider.h"

class TProgrammePlanInformationProvider : public TProgrammePlanInformationProviderBase {
  ZEVRA_TYPE(TProgrammePlanInformationProvider, TProgrammePlanInformationProviderBase)

  // The shared instance as the derived provider: made when missing; a plain base instance is
  // replaced by a derived one that takes over its state through the string form.
  static std::shared_ptr<TProgrammePlanInformationProvider> GetInstance();
  // One more broadcast of the genre of the programme running at the time in the player's plan.
  void RefreshProgrammeData(int32_t playerID, int64_t time) override;
  // A new audience record of the genre (or "newsshow" at minute 4, or "") when data, a
  // TAudienceResult, beats it.
  void RefreshAudienceData(int32_t playerID, int64_t time, const ObjectPtr& data) override;
  virtual void DeSerializeTProgrammePlanInformationProviderFromString(StringView text);
  virtual String SerializeTProgrammePlanInformationProviderToString();
  static int onFinishBroadcasting(TEventBase& event);
};

std::shared_ptr<TProgrammePlanInformationProvider> GetProgrammePlanInformationProvider();

// The three providers made and registered ("programmeplan", "worldtime", "stationmap").
void InstallBroadcastInformationProviders();

void InitModuleProgrammePlanInformationProvider();
