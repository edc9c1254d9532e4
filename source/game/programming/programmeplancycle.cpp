// The hourly broadcast cycle of the programme plan: logging in the phase's material, the audience
// computation of the broadcast manager, and the begin, continue, break and finish of each phase.
#include "Qelt/platform/numeric.h"
#include "game/base/gameconstants.h"
#include "game/base/worldtime.h"
#include "game/broadcast/adcontract.h"
#include "game/broadcast/audienceresult.h"
#include "game/broadcast/broadcastmanager.h"
#include "game/broadcast/broadcastmaterial.h"
#include "game/broadcast/broadcaststatistic.h"
#include "game/content/programmelicence.h"
#include "game/programming/playerprogrammecollection.h"
#include "game/programming/programmeplan.h"
#include "game/programming/programmingevents.h"

namespace {

using Type = ZVRBroadcastMaterialType;

constexpr StringView kBegin = BroadcastingEvent::kCommonBeginBroadcasting;
constexpr StringView kContinue = BroadcastingEvent::kCommonContinueBroadcasting;
// The news show's finish uses a different trigger (broadcasting.common) from the programme's and
// the advertisement's (broadcast.common), so a listener registered for one does not hear the
// other. Begin and continue are shared by the phases, whose listeners tell them apart by
// "broadcastedAsType".
constexpr StringView kNewsFinish = BroadcastingEvent::kCommonFinishBroadcasting;
constexpr StringView kFinish = BroadcastEvent::kCommonFinishBroadcasting;
constexpr StringView kBreak = BroadcastEvent::kCommonBreakBroadcasting;

TDailyBroadcastStatistic& StatisticOf(int32_t day) { return *GetDailyBroadcastStatistic(day, true); }

}  // namespace

// Has to run on every plan before the audience is computed, since it tells the broadcast manager
// what each player shows. Day and hour are expected to be the current ones: the news show is
// fetched for the present hour whatever is passed, while its block is looked up with the
// arguments.
PlanMaterialPtr TPlayerProgrammePlan::LogInCurrentBroadcast(int32_t day, int32_t hour, int32_t minute) {
  PlanMaterialPtr material;
  int32_t kind = 0;
  if (minute == 0) {
    // -1, -1 stands for the current day and hour, the one hour in which GetNewsShow produces a
    // missing show.
    material = GetNewsShow(-1, -1);
    kind = Type::NEWSSHOW;
  } else if (minute == 5) {
    material = GetProgramme(day, hour);
    kind = Type::PROGRAMME;
  } else if (minute == 55) {
    material = GetAdvertisement(day, hour);
    kind = Type::ADVERTISEMENT;
  } else {
    return nullptr;
  }
  // An empty slot is reported too, as a null material with the phase's kind.
  GetBroadcastManager().SetCurrentBroadcastMaterial(owner, material, kind);
  // Looked up by the slot's kind, not the material's own, so a trailer is found among the
  // advertisements. For a three-block programme starting at 22:00, the login at 0:05 stores block
  // 3.
  if (material) material->currentBlockBroadcasting = GetObjectBlock(kind, day, hour);
  return material;
}

// Static because one call serves all players. Minute 55 computes nothing: the advertisement phase
// works from the result the manager already holds.
int32_t TPlayerProgrammePlan::CalculateCurrentBroadcastAudience(int32_t day, int32_t hour, int32_t minute) {
  if (minute == 0) {
    GetBroadcastManager().BroadcastNewsShow(day, hour, false);
  } else if (minute == 5) {
    GetBroadcastManager().BroadcastProgramme(day, hour, false, nullptr);
  }
  return 0;
}

int32_t TPlayerProgrammePlan::InformCurrentBroadcast(int32_t day, int32_t hour, int32_t minute) {
  switch (minute) {
    case 0:
    case 4:
      InformNewsShowPhase(day, hour, minute);
      break;
    case 5:
    case 54:
      InformProgrammePhase(day, hour, minute);
      break;
    case 55:
    case 59:
      InformAdvertisementPhase(day, hour, minute);
      break;
    default:
      break;
  }
  return 0;
}

// kind is that of the slot: a trailer is announced as an advertisement, an infomercial as a
// programme. Listeners must expect a null "broadcastMaterial" for an empty slot.
void TPlayerProgrammePlan::AnnounceBroadcast(StringView trigger, const PlanMaterialPtr& material,
                                             int32_t kind, int32_t day, int32_t hour, int32_t minute) {
  auto data = TData::Create();
  data->Add(Value(u"broadcastMaterial"), Value(material))
      .AddNumber(Value(u"broadcastedAsType"), kind)
      .AddNumber(Value(u"day"), day)
      .AddNumber(Value(u"hour"), hour)
      .AddNumber(Value(u"minute"), minute);
  Announce(trigger, data);
}

void TPlayerProgrammePlan::InformNewsShowPhase(int32_t day, int32_t hour, int32_t minute) {
  const PlanMaterialPtr show = GetNewsShow(day, hour);
  const auto result = GetBroadcastManager().GetAudienceResult(owner);
  if (minute == 0) {
    if (show) show->BeginBroadcasting(day, hour, minute, result);
    // Only minute 0 writes the news statistic, with a null show if there is none; minute 4 just
    // ends the show.
    StatisticOf(day).SetNewsBroadcastResult(show, owner, hour, result);
    AnnounceBroadcast(kBegin, show, Type::NEWSSHOW, day, hour, minute);
    return;
  }
  if (show) show->FinishBroadcasting(day, hour, minute, result);
  AnnounceBroadcast(kNewsFinish, show, Type::NEWSSHOW, day, hour, minute);
}

// The block decides the call. Three blocks from 22:00 begin at 22:05, break at 22:54, continue at
// 23:05, break at 23:54, continue at 0:05 and finish at 0:54.
void TPlayerProgrammePlan::InformProgrammePhase(int32_t day, int32_t hour, int32_t minute) {
  const PlanMaterialPtr programme = GetProgramme(day, hour);
  const auto result = GetBroadcastManager().GetAudienceResult(owner);
  const int32_t block = programme ? GetProgrammeBlock(day, hour) : -1;
  if (minute == 5) {
    StringView trigger = kBegin;
    if (programme && block == 1) {
      programme->BeginBroadcasting(day, hour, minute, result);
    } else if (programme) {
      programme->ContinueBroadcasting(day, hour, minute, result);
      trigger = kContinue;
    }
    StatisticOf(day).SetBroadcastResult(programme, owner, hour, result);
    AnnounceBroadcast(trigger, programme, Type::PROGRAMME, day, hour, minute);
    return;
  }
  StringView trigger = kFinish;
  if (programme && programme->GetBlocks(0) == block) {
    // The licence is only brought up to date when FinishBroadcasting returns a non-zero value.
    if (programme->FinishBroadcasting(day, hour, minute, result)) {
      if (const auto licence = ProgrammeLicenceOf(programme)) {
        // Day -1 is today and hour + 1 the hour after this block; at hour 23 the 24 passed folds
        // into tomorrow's hour 0.
        RecalculatePlannedProgramme(programme, -1, hour + 1);
        if (licence->isExceedingBroadcastLimit()) HandleExceedingBroadcastLimit(licence);
      }
    }
  } else if (programme) {
    programme->BreakBroadcasting(day, hour, minute, result);
    trigger = kBreak;
  }
  AnnounceBroadcast(trigger, programme, Type::PROGRAMME, day, hour, minute);
}

// Selling wins when both flags are set. With neither flag, or without a collection, the licence is
// not taken from the player here, yet its placements still leave the plan. The caller's own
// pointer keeps the licence alive throughout.
void TPlayerProgrammePlan::HandleExceedingBroadcastLimit(const std::shared_ptr<TProgrammeLicence>& licence) {
  using Flag = ZVRProgrammeLicenceFlag;
  if (const auto collection = GetPlayerProgrammeCollection(owner)) {
    if (licence->hasLicenceFlag(Flag::SELL_ON_REACHING_BROADCASTLIMIT)) {
      collection->RemoveProgrammeLicence(licence, true);
    } else if (licence->hasLicenceFlag(Flag::REMOVE_ON_REACHING_BROADCASTLIMIT)) {
      collection->RemoveProgrammeLicence(licence, false);
    }
  }
  // false spares the running placement, as this is called at minute 54 of its last hour. The event
  // follows, so listeners see the plan already cleared.
  RemoveProgrammeInstancesByLicence(licence, false);
  TEventSimple::Create(ProgrammeLicenceEvent::kExceedingBroadcastLimit, nullptr, Value(licence))->Trigger();
}

void TPlayerProgrammePlan::InformAdvertisementPhase(int32_t day, int32_t hour, int32_t minute) {
  const PlanMaterialPtr advertisement = GetAdvertisement(day, hour);
  const auto result = GetBroadcastManager().GetAudienceResult(owner);
  const int32_t block = advertisement ? GetAdvertisementBlock(day, hour) : -1;
  if (minute == 59) {
    StringView trigger = kFinish;
    if (advertisement && advertisement->GetBlocks(0) == block) {
      advertisement->FinishBroadcasting(day, hour, minute, result);
    } else if (advertisement) {
      advertisement->BreakBroadcasting(day, hour, minute, result);
      trigger = kBreak;
    }
    AnnounceBroadcast(trigger, advertisement, Type::ADVERTISEMENT, day, hour, minute);
    return;
  }

  // The spot's own result: the hour's figures (shared objects), this material, an outage without.
  auto spotResult = std::make_shared<TAudienceResult>();
  // A separate object, because the material and outage mark set below would otherwise be written
  // into the result the manager handed out for the hour.
  spotResult->CopyFrom(result);
  if (result) {
    spotResult->PotentialMaxAudience = result->PotentialMaxAudience;
    spotResult->AudienceAttraction = result->AudienceAttraction;
    spotResult->competitionAttractionModifier = result->competitionAttractionModifier;
  }
  spotResult->broadcastMaterial = advertisement;
  if (!advertisement) spotResult->broadcastOutage = 1;

  StringView trigger = kBegin;
  if (advertisement && block == 1) {
    advertisement->BeginBroadcasting(day, hour, minute, spotResult);
    const auto contract = AdContractOf(advertisement);
    // Tested right after BeginBroadcasting, so a contract can end at minute 55 of its last spot.
    // The false arguments leave the running spot in place, where minute 59 looks it up again to
    // finish it.
    if (contract && contract->isSuccessful()) {
      // The contract's further spots and infomercials leave the plan, it ends and leaves the
      // player's collection.
      RemoveAdvertisementInstances(advertisement, false);
      RemoveProgrammeInstances(advertisement, false);
      contract->Finish(TruncToLong(GetWorldTime().MakeTime(0, day, hour, minute, 0)));
      if (const auto collection = GetPlayerProgrammeCollection(owner)) collection->RemoveAdContract(contract);
    } else if (ProgrammeLicenceOf(advertisement)) {
      RecalculatePlannedProgramme(advertisement, -1, hour + 1);
    }
  } else if (advertisement) {
    advertisement->ContinueBroadcasting(day, hour, minute, spotResult);
    trigger = kContinue;
  }
  // Records the spot's own result, also for an empty slot, which then carries the outage mark.
  StatisticOf(day).SetAdBroadcastResult(advertisement, owner, hour, spotResult);
  AnnounceBroadcast(trigger, advertisement, Type::ADVERTISEMENT, day, hour, minute);
}
