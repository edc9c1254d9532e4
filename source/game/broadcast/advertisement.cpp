/*
 * Carries an advertising contract through one broadcast, either as a spot in an advertisement
 * break or as an infomercial in a programme slot. Create binds the contract and its owner, and
 * usedAsType later decides which path the begin and finish calls take. A spot is judged when it
 * begins, by comparing the audience result and the current programme with the contract, and is
 * counted for the template when it finishes. An infomercial is settled at its finish, where
 * revenue, topicality, count and public image are handled. The descriptive getters forward to the
 * contract and give neutral values without one.
 */
#include "game/broadcast/advertisement.h"

#include <cmath>

#include "Qelt/core/logger.h"
#include "Qelt/gfx/helper.h"
#include "Qelt/platform/console.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/gameconstants.h"
#include "game/base/playerfinance.h"
#include "game/broadcast/broadcastevents.h"
#include "game/broadcast/broadcastmanager.h"
#include "game/broadcast/genredefinition.h"
#include "game/broadcast/publicimage.h"

namespace {

using MaterialType = ZVRBroadcastMaterialType;

// The neutral start for a product of factors. It is a new object per call, so callers may change
// it in place.
std::shared_ptr<TAudience> Ones() {
  auto ones = std::make_shared<TAudience>();
  ones->InitValue(1, 1);
  return ones;
}

}  // namespace

// Gender -1 makes Init write the same seven values to men and women.
std::shared_ptr<TAudience> PaidBroadcastImageChange() {
  auto change = std::make_shared<TAudience>();
  change->Init(-1, -0.25f, -0.25f, -0.15f, -0.35f, -0.15f, -0.55f, -0.15f);
  return change;
}

String TAdvertisement::GenerateGUID() const { return u"broadcastmaterial-advertisement-" + IntToText(id); }

String TAdvertisement::GetTitle() { return contract ? contract->GetTitle() : String(); }

String TAdvertisement::GetDescription() { return contract ? contract->GetDescription() : String(); }

int32_t TAdvertisement::GetBlocks(int32_t) { return contract ? contract->GetBlocks() : 0; }

bool TAdvertisement::IsControllable() { return contract && contract->IsControllable(); }

bool TAdvertisement::SourceHasBroadcastFlag(int32_t flag) {
  return contract && contract->hasBroadcastFlag(flag);
}

float TAdvertisement::GetQuality() { return contract ? 1.0f * contract->GetQuality() : 0.0f; }

int32_t TAdvertisement::GetReferenceID() { return contract ? contract->id : 0; }

// Contracts are compared by object identity, so another contract object with equal contents does
// not match. A null object fails the cast and goes to the base rule.
bool TAdvertisement::HasSource(const ObjectPtr& object) {
  if (std::dynamic_pointer_cast<TAdContract>(object)) return object == contract;
  return TBroadcastMaterialDefaultImpl::HasSource(object);
}

std::shared_ptr<TBroadcastMaterialSource> TAdvertisement::GetSource() { return contract; }

// Returns 0 whether or not there was a contract to show.
int32_t TAdvertisement::ShowSheet(int32_t x, int32_t y, int32_t align) {
  if (contract) contract->ShowSheet(x, y, align, usedAsType, -1);
  return 0;
}

// Does not depend on the contract. When a spot's current programme is itself an infomercial, this
// is the genre that IsPassingRequirements compares with the spot's limit.
std::shared_ptr<TGenreDefinitionBase> TAdvertisement::GetGenreDefinition() {
  return GetMovieGenreDefinitionCollection().Get(ZVRProgrammeGenre::Infomercial);
}

TBroadcastMaterialDefaultImpl::AudiencePtr TAdvertisement::GetTargetGroupAttractivityMod() {
  auto mod = TBroadcastMaterialDefaultImpl::GetTargetGroupAttractivityMod();
  const auto base = contract ? contract->GetBase() : nullptr;
  if (mod && base && base->limitedToTargetGroup > 0) {
    auto weights = Ones();
    // Adding 0.5 to the ones gives 1.5 in the limited group and leaves 1 elsewhere, so a base
    // factor of 0.8 becomes 1.2 there and stays 0.8 in the other groups.
    weights->ModifyTotalValue(base->limitedToTargetGroup, 0.5f);
    mod->Multiply(weights);
  }
  return mod;
}

TBroadcastMaterialDefaultImpl::AudiencePtr TAdvertisement::GetFlagsTargetGroupMod() {
  auto mod = Ones();
  if (const auto paid = GetMovieGenreDefinitionCollection().GetFlag(ZVRProgrammeDataFlag::PAID)) {
    mod->Multiply(GetFlagTargetGroupMod(paid));
    // The clamp is needed just here, because the plain ones already lie within 0 and 2. A factor
    // of 2.6 is held at 2.
    mod->CutBordersFloat(0, 2);
  }
  return mod;
}

// Resets the used-as type as well, so a material meant for a programme slot must get its type
// after this call. A null contract leaves the owner as it was.
std::shared_ptr<TAdvertisement> TAdvertisement::Create(const AdContractPtr& adContract) {
  contract = adContract;
  setMaterialType(MaterialType::ADVERTISEMENT);
  setUsedAsType(MaterialType::ADVERTISEMENT);
  if (contract) SetOwner(contract->owner);
  return Self<TAdvertisement>();
}

// The base and contract hooks run before the checks, so they have already happened when this
// returns false.
bool TAdvertisement::BeginBroadcasting(int32_t day, int32_t hour, int32_t minute,
                                       const ObjectPtr& audienceData) {
  TBroadcastMaterialDefaultImpl::BeginBroadcasting(day, hour, minute, audienceData);
  if (contract) contract->doBeginBroadcast(owner, usedAsType);
  // An infomercial has no requirements to meet. Its state is set in FinishBroadcastingAsProgramme.
  if (usedAsType == MaterialType::PROGRAMME) return true;
  const auto result = std::dynamic_pointer_cast<TAudienceResult>(audienceData);
  if (!result) {
    GetConsole().WriteLine(u"BeginBroadcasting: audienceResult is null!");
    return false;
  }
  const auto programme = GetBroadcastManager().GetCurrentProgrammeBroadcastMaterial(owner);
  if (IsPassingRequirements(result, programme) == u"OK") {
    setState(STATE_OK);
    // Counts just the spots that passed. The template's own count in FinishBroadcasting also
    // includes failed ones.
    if (contract) contract->SetSpotsSent(contract->GetSpotsSent() + 1);
  } else {
    setState(STATE_FAILED);
  }
  return true;
}

// The tests run in a fixed order and the first failure decides the answer, so a spot that misses
// both audience and genre reports "SUM".
String TAdvertisement::IsPassingRequirements(const std::shared_ptr<TAudienceResult>& result,
                                             std::shared_ptr<TBroadcastMaterial> programme) {
  if (!contract) return u"OK";
  if (result) {
    if (result->broadcastOutage) return u"OUTAGE";
    const float total = result->Audience ? result->Audience->GetTotalSum() : 0.0f;
    // Reaching the minimum exactly is enough. A result without an Audience counts as 0 viewers.
    if (total < static_cast<float>(contract->GetMinAudience())) return u"SUM";
    const int32_t group = contract->GetLimitedToTargetGroup();
    if (group > 0) {
      const float watching = result->Audience ? result->Audience->GetTotalValue(group) : 0.0f;
      // The full minimum applies to the group alone: with a minimum of 50000, a total of 80000 and
      // 45000 in the group, the spot fails here.
      if (watching < static_cast<float>(contract->GetMinAudience())) return u"TARGETGROUP";
    }
  }
  const int32_t genre = contract->GetLimitedToGenre();
  const int32_t flags = contract->GetLimitedToProgrammeFlag();
  // Genre 0 is a real limit and a negative one means none, while for flags 0 means none.
  if (genre >= 0 || flags > 0) {
    if (!programme) programme = GetBroadcastManager().GetCurrentProgrammeBroadcastMaterial(owner);
    if (!programme) return u"OUTAGE";
    if (genre >= 0) {
      const auto definition = programme->GetGenreDefinition();
      // A programme without a genre definition passes the genre test.
      if (definition && definition->referenceId != genre) return u"GENRE";
    }
    // One shared flag is enough: limits 6 against programme flags 4 leave 4 and pass, against 1
    // they leave 0 and fail.
    if (flags > 0 && (flags & programme->GetProgrammeFlags()) == 0) return u"FLAGS";
  }
  return u"OK";
}

bool TAdvertisement::FinishBroadcasting(int32_t day, int32_t hour, int32_t minute,
                                        const ObjectPtr& audienceData) {
  TBroadcastMaterialDefaultImpl::FinishBroadcasting(day, hour, minute, audienceData);
  if (contract) contract->doFinishBroadcast(owner, usedAsType);
  const ObjectPtr self = Self();
  if (usedAsType == MaterialType::PROGRAMME) {
    // Settled before the event, so listeners find the revenue already booked. The return value is
    // not used: the event is sent even without a contract.
    FinishBroadcastingAsProgramme(day, hour, minute, audienceData);
    TriggerBroadcastEvent(BroadcastEvent::kAdvertisementFinishBroadcastingAsProgramme, self, day, hour,
                          minute, audienceData);
  } else {
    TriggerBroadcastEvent(BroadcastEvent::kAdvertisementFinishBroadcasting, self, day, hour, minute,
                          audienceData);
    // The count goes up after the event, so a listener still reads the number without this
    // broadcast.
    if (const auto base = contract ? contract->GetBase() : nullptr) {
      base->SetTimesBroadcasted(base->GetTimesBroadcasted(owner) + 1, owner);
    }
  }
  return true;
}

bool TAdvertisement::FinishBroadcastingAsProgramme(int32_t, int32_t, int32_t, const ObjectPtr& audienceData) {
  // Set before the contract is looked at, so an infomercial ends as STATE_OK even when nothing can
  // be settled.
  setState(STATE_OK);
  if (!contract) return false;
  const auto result = std::dynamic_pointer_cast<TAudienceResult>(audienceData);
  const float audience = result && result->Audience ? result->Audience->GetTotalSum() : 0.0f;
  // Cuts towards zero: 0.25 per viewer for 1203 viewers is 300.75 and books 300.
  const int64_t earn = static_cast<int64_t>(std::trunc(contract->GetPerViewerRevenue() * audience));
  const String head = u"Infomercial \"" + GetTitle() + u"\" sent by player " + IntToText(owner);
  // A negative amount is logged and not booked, but topicality, count and image below still
  // change.
  if (earn < 0) {
    GetConsole().WriteLine(u"FinishBroadcastingAsProgramme: earn value is negative: " + IntToText(earn) +
                           u". Ad: " + GetTitle() + u" (player: " + IntToText(owner) + u").");
  } else {
    const String earned = earn > 0 ? u", earned " + IntToText(earn) + u"€" : String(u", earned nothing");
    TLogger::Log(u"TAdvertisement.FinishBroadcastingAsProgramme",
                 head + earned + u" with an audience of " + FloatToText(audience), LOG_DEBUG);
    if (const auto finance = GetPlayerFinance(owner, -1)) finance->EarnInfomercialRevenue(earn, contract);
  }
  if (const auto base = contract->GetBase()) {
    const float quote = result ? result->GetWholeMarketAudienceQuotePercentage(-1) : 0.0f;
    base->CutInfomercialTopicality(GetInfomercialTopicalityCutModifier(quote));
    base->SetTimesBroadcastedAsInfomercial(base->GetTimesBroadcastedAsInfomercial(owner) + 1, owner);
  }
  TLogger::Log(u"ChangePublicImage()", u"Player #" + IntToText(owner) + u": image change for infomercial.",
               LOG_DEBUG);
  // The image changes even when the infomercial earned nothing.
  if (const auto image = GetPublicImageOfPlayer(owner)) image->ChangeImage(PaidBroadcastImageChange());
  return true;
}

// Falls as the curve value rises. Being virtual, it lets a subtype replace the wear formula
// without touching the settlement.
float TAdvertisement::GetInfomercialTopicalityCutModifier(float audienceQuote) {
  return static_cast<float>(1.0 - THelper::ATanFunction(audienceQuote, 3.0f));
}

// Initialises the base type's module and those of the collaborators before registering this type.
void InitModuleAdvertisement() {
  ZEVRA_INIT_ONCE();
  InitModuleBroadcastMaterialDefaultImpl();
  InitModuleAdContract();
  InitModuleAudienceResult();
  InitModuleBroadcastManager();
  InitModuleGenreDefinition();
  InitModulePublicImage();
  InitModulePlayerFinance();
  constexpr StringView kScript = u"_exposeToLua";
  using A = TAdvertisement;
  // The names are plain texts that do not follow a rename of the C++ member. Entries without
  // kScript, such as Create and the two finish methods, are registered without the script mark.
  RegisterType<A>()
      .Meta(u"_exposeToLua=\"selected\"")
      .Field(u"contract", &A::contract, kScript)
      .Method(u"GenerateGUID", &A::GenerateGUID)
      .Method(u"GetTitle", &A::GetTitle, kScript)
      .Method(u"GetDescription", &A::GetDescription, kScript)
      .Method(u"GetBlocks", &A::GetBlocks, kScript)
      .Method(u"IsControllable", &A::IsControllable, kScript)
      .Method(u"SourceHasBroadcastFlag", &A::SourceHasBroadcastFlag, kScript)
      .Method(u"GetQuality", &A::GetQuality, kScript)
      .Method(u"GetReferenceID", &A::GetReferenceID, kScript)
      .Method(u"HasSource", &A::HasSource, kScript)
      .Method(u"GetSource", &A::GetSource, kScript)
      .Method(u"BeginBroadcasting", &A::BeginBroadcasting)
      .Method(u"FinishBroadcasting", &A::FinishBroadcasting)
      .Method(u"ShowSheet", &A::ShowSheet)
      .Method(u"GetGenreDefinition", &A::GetGenreDefinition)
      .Method(u"GetTargetGroupAttractivityMod", &A::GetTargetGroupAttractivityMod)
      .Method(u"GetFlagsTargetGroupMod", &A::GetFlagsTargetGroupMod)
      .Method(u"Create", &A::Create)
      .Method(u"FinishBroadcastingAsProgramme", &A::FinishBroadcastingAsProgramme)
      .Method(u"IsPassingRequirements", &A::IsPassingRequirements, kScript)
      .Method(u"GetInfomercialTopicalityCutModifier", &A::GetInfomercialTopicalityCutModifier);
}
