/*
 * Turns the end of a broadcast into per-player statistics: trailer and infomercial counts,
 * broadcasts per genre and audience records. The event bus calls the static onFinishBroadcasting,
 * which sorts the event by its trigger, rebuilds its time and hands it to the shared provider from
 * GetInstance. The Refresh methods then look up the programme the owner's plan has at that time,
 * and its genre becomes the key of the map they update. GetInstance also hooks up the listeners,
 * so no event arrives here until it has run; the module init calls it after setting up the event
 * manager.
 */
#include "game/programming/programmeplaninformationprovider.h"

#include <algorithm>

#include "Qelt/platform/console.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/listenerlinks.h"
#include "game/base/worldtime.h"
#include "game/broadcast/audienceresult.h"
#include "game/broadcast/broadcastevents.h"
#include "game/broadcast/broadcastmaterial.h"
#include "game/content/programmedata.h"
#include "game/content/programmelicence.h"
#include "game/programming/programmeplan.h"
#include "game/programming/programmingevents.h"

namespace {

using Base = TProgrammePlanInformationProviderBase;

// The broadcast listeners are registered once per bus (the shared reset makes both anew).
void RegisterListeners() {
  // The three triggers share one handler that tells them apart itself, so a trigger added here
  // needs a branch there too, or it ends in the "unhandled trigger" message.
  const auto finish = &TProgrammePlanInformationProvider::onFinishBroadcasting;
  RunListeners<TProgrammePlanInformationProvider>::RegisterOnce({
      {BroadcastEvent::kProgrammeFinishBroadcastingAsAdvertisement, finish},
      {BroadcastEvent::kProgrammeFinishBroadcasting, finish},
      {BroadcastEvent::kAdvertisementFinishBroadcastingAsProgramme, finish},
  });
}

// The programme (a material of a licence with data) covering the time in the player's plan.
ProgrammeDataPtr ProgrammeDataAt(int32_t playerID, int64_t time) {
  // A null result stands alike for a missing plan, a time without a licensed programme and a
  // licence without data.
  const auto plan = GetPlayerProgrammePlan(playerID);
  if (!plan) return nullptr;
  TWorldTime& clock = GetWorldTime();
  const double t = static_cast<double>(time);
  const auto licence = ProgrammeLicenceOf(plan->GetProgramme(clock.GetDay(t), clock.GetDayHour(t)));
  return licence ? licence->GetData() : nullptr;
}

// Figures are kept as text under text keys. Both callers rely on a key not stored yet reading as
// 0, so that a first broadcast counts as 1.
int32_t StoredInt(const TMap& map, const String& key) {
  return TextToInt(map.ValueForKey(Value(key)).Text());
}

// Index 0 keeps the figures of all players together.
std::vector<int32_t> IndicesOf(int32_t playerID) {
  // Player 0 is the shared index itself; listing it twice would count one broadcast double.
  if (playerID == 0) return {0};
  return {playerID, 0};
}

// Guards the map arrays, which the Refresh methods index directly with the player ID.
bool ValidIndex(int32_t playerID) { return playerID >= 0 && playerID < Base::kIndices; }

}  // namespace

std::shared_ptr<TProgrammePlanInformationProvider> TProgrammePlanInformationProvider::GetInstance() {
  using Slot = InstanceSlot<TProgrammePlanInformationProviderBase>;
  std::shared_ptr<TProgrammePlanInformationProvider> provider;
  // The slot belongs to the base type, so it may already hold a plain base provider; the cast
  // below tells the two apart.
  if (Slot::Exists()) {
    const auto held = Slot::Get();
    provider = std::dynamic_pointer_cast<TProgrammePlanInformationProvider>(held);
    if (!provider) {
      provider = std::make_shared<TProgrammePlanInformationProvider>();
      // The base's text goes into the derived reader, which works because that reader just
      // forwards to the base one. A derived format with fields of its own would still have to
      // accept this text.
      provider->DeSerializeTProgrammePlanInformationProviderFromString(
          held->SerializeTProgrammePlanInformationProviderBaseToString());
    }
  } else {
    provider = std::make_shared<TProgrammePlanInformationProvider>();
  }
  // Holds just when this call made the provider, so an ordinary lookup does not add it to the
  // collection again.
  if (!Slot::Exists() || Slot::Get() != provider) {
    Slot::Set(provider);
    GetGameInformationCollection().AddProvider(u"programmeplan", provider);
  }
  // Runs on every call, not just on creation, so a bus made anew gets its listeners even if the
  // provider already exists.
  RegisterListeners();
  return provider;
}

void TProgrammePlanInformationProvider::RefreshProgrammeData(int32_t playerID, int64_t time) {
  if (!ValidIndex(playerID)) return;
  const ProgrammeDataPtr data = ProgrammeDataAt(playerID, time);
  if (!data) return;
  const String key = IntToText(data->GetGenre());
  // For player 2 and genre 3, the entry "3" rises by one in map 2 and in map 0.
  for (int32_t index : IndicesOf(playerID)) {
    TMap& map = *programmeGenreAired[index];
    map.Insert(Value(key), Value(IntToText(StoredInt(map, key) + 1)));
  }
}

void TProgrammePlanInformationProvider::RefreshAudienceData(int32_t playerID, int64_t time,
                                                            const ObjectPtr& data) {
  const auto result = std::dynamic_pointer_cast<TAudienceResult>(data);
  // Any other object, or none, leaves the records alone.
  if (!result || !ValidIndex(playerID)) return;
  TWorldTime& clock = GetWorldTime();
  String key;
  if (clock.GetDayMinute(static_cast<double>(time)) == 4) key = u"newsshow";
  // The programme is looked up last, so its genre wins over a key set by the minute.
  if (const ProgrammeDataPtr programme = ProgrammeDataAt(playerID, time))
    key = IntToText(programme->GetGenre());
  const int32_t value = result->Audience ? TruncToInt(result->Audience->GetTotalSum()) : 0;
  // Entry 0 holds the highest record of any player, compared like a player's own.
  for (int32_t index : IndicesOf(playerID)) {
    TMap& map = *audienceRecord[index];
    // A tie keeps the old record. With 500 stored for the player and 800 overall, a value of 600
    // replaces the 500 and leaves the 800.
    if (value > StoredInt(map, key)) map.Insert(Value(key), Value(IntToText(value)));
  }
}

void TProgrammePlanInformationProvider::DeSerializeTProgrammePlanInformationProviderFromString(
    StringView text) {
  DeSerializeTProgrammePlanInformationProviderBaseFromString(text);
}

String TProgrammePlanInformationProvider::SerializeTProgrammePlanInformationProviderToString() {
  return SerializeTProgrammePlanInformationProviderBaseToString();
}

int TProgrammePlanInformationProvider::onFinishBroadcasting(TEventBase& event) {
  const String& trigger = event.getTrigger();
  const bool trailer = event.isTrigger(BroadcastEvent::kProgrammeFinishBroadcastingAsAdvertisement);
  const bool infomercial = event.isTrigger(BroadcastEvent::kAdvertisementFinishBroadcastingAsProgramme);
  const bool programme = event.isTrigger(BroadcastEvent::kProgrammeFinishBroadcasting);
  // Reported but still answered with 1, like the other early exits.
  if (!trailer && !infomercial && !programme) {
    GetConsole().WriteLine(u"onFinishBroadcasting: unhandled trigger - " + trigger);
    return 1;
  }
  const auto material = event.GetSender().As<TBroadcastMaterial>();
  if (!material) return 1;
  const int32_t owner = material->GetOwner();
  const auto data = event.GetData();
  const Value audienceData = data ? data->Get(Value(u"audienceData")) : Value();
  const int64_t time =
      data ? TruncToLong(GetWorldTime().MakeTime(0, data->GetInt(Value(u"day")), data->GetInt(Value(u"hour")),
                                                 data->GetInt(Value(u"minute")), 0))
           : 0;
  // The handler is static, so it has to fetch the provider whose figures it changes.
  const auto provider = GetInstance();
  if (trailer) {
    // Trailers change just the count and the times; no audience is looked at.
    provider->SetTrailerAired(owner, provider->GetTrailerAired(owner) + 1, time);
  } else if (infomercial) {
    provider->SetInfomercialsAired(owner, provider->GetInfomercialsAired(owner) + 1, time);
    provider->RefreshAudienceData(owner, time, audienceData.Object());
  } else {
    provider->RefreshProgrammeData(owner, time);
    provider->RefreshAudienceData(owner, time, audienceData.Object());
  }
  return 1;
}

std::shared_ptr<TProgrammePlanInformationProvider> GetProgrammePlanInformationProvider() {
  return TProgrammePlanInformationProvider::GetInstance();
}

void InstallBroadcastInformationProviders() {
  // The returned providers are dropped on purpose: the calls matter for creating and registering
  // them.
  GetProgrammePlanInformationProvider();
  TWorldTimeInformationProviderBase::GetInstance();
  TStationMapInformationProviderBase::GetInstance();
}

void InitModuleProgrammePlanInformationProvider() {
  ZEVRA_INIT_ONCE();
  InitModuleGameInformationProvider();
  InitModuleEventManager();
  using P = TProgrammePlanInformationProvider;
  RegisterType<P>()
      .Function(u"GetInstance", &P::GetInstance)
      .Method(u"RefreshProgrammeData", &P::RefreshProgrammeData)
      .Method(u"RefreshAudienceData", &P::RefreshAudienceData)
      .Method(u"DeSerializeTProgrammePlanInformationProviderFromString",
              &P::DeSerializeTProgrammePlanInformationProviderFromString)
      .Method(u"SerializeTProgrammePlanInformationProviderToString",
              &P::SerializeTProgrammePlanInformationProviderToString)
      .Function(u"onFinishBroadcasting", &P::onFinishBroadcasting);
  InstallBroadcastInformationProviders();
  // The shared reset of tests empties the provider slots, the information collection and the
  // bus; the providers come back made, registered and listening.
  RegisterStateReset(&InstallBroadcastInformationProviders);
}
