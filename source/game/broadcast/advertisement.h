// An advertising contract placed into a programme plan. In an hour's advertisement break it is a
// spot that counts for its contract when the hour's audience meets the contract's requirements
// (and fails otherwise); placed into a programme slot it is an infomercial that earns money per
// viewer, wears off the template's infomercial topicality and costs the channel some image. Its
// identity (title, blocks, quality, flags) is the contract's.
//
//   auto spot = std::make_shared<TAdvertisement>()->Create(contract);  // owner = the contract's
//   spot->IsPassingRequirements(result, programme);                      // "OK", "SUM", ...
//   spot->BeginBroadcasting(day, hour, 55, result);                      // STATE_OK or STATE_FAILED
//   spot->FinishBroadcasting(day, hour, 59, result);                     // the events below
//
// Events (at once, the material as sender, data "day", "hour", "minute", "audienceData"):
// "broadcast.advertisement.FinishBroadcasting" for a spot and
// "broadcast.advertisement.FinishBroadcastingAsProgramme" for an infomercial.
#pragma once

#include <cstdint>
#include <memory>

#include "game/broadcast/adcontract.h"
#include "game/broadcast/audienceresult.h"
#include "game/broadcast/broadcastmaterialdefaultimpl.h"

class TAdvertisement : public TBroadcastMaterialDefaultImpl {
  ZEVRA_TYPE(TAdvertisement, TBroadcastMaterialDefaultImpl)

  AdContractPtr contract;

  // "broadcastmaterial-advertisement-" + id.
  String GenerateGUID() const override;
  String GetTitle() override;
  String GetDescription() override;
  int32_t GetBlocks(int32_t broadcastType = 0) override;
  bool IsControllable() override;
  bool SourceHasBroadcastFlag(int32_t flag) override;
  float GetQuality() override;
  int32_t GetReferenceID() override;
  // For a contract: whether it is this material's; otherwise the base rule.
  bool HasSource(const ObjectPtr& object) override;
  std::shared_ptr<TBroadcastMaterialSource> GetSource() override;
  // The base hook and the contract's; then, for a spot, STATE_OK (one more spot sent) when the
  // requirements are met, else STATE_FAILED. False for a spot without an audience result.
  bool BeginBroadcasting(int32_t day, int32_t hour, int32_t minute, const ObjectPtr& audienceData) override;
  // The base hook and the contract's; the infomercial's earnings or the spot's count; the event.
  bool FinishBroadcasting(int32_t day, int32_t hour, int32_t minute, const ObjectPtr& audienceData) override;
  // The contract's sheet as what the material is used as.
  int32_t ShowSheet(int32_t x, int32_t y, int32_t align) override;
  // The infomercial genre's definition (400).
  std::shared_ptr<TGenreDefinitionBase> GetGenreDefinition() override;
  // 1.5 in the target group the template is limited to, else 1 (times the base's factor).
  AudiencePtr GetTargetGroupAttractivityMod() override;
  // The paid flag's target-group factor (1 without its definition), held in 0 .. 2.
  AudiencePtr GetFlagsTargetGroupMod() override;

  // Stores the contract, takes its owner; material and used-as type ADVERTISEMENT.
  virtual std::shared_ptr<TAdvertisement> Create(const AdContractPtr& contract);
  // Books the infomercial's revenue, wears off its topicality, counts it and lowers the image.
  virtual bool FinishBroadcastingAsProgramme(int32_t day, int32_t hour, int32_t minute,
                                             const ObjectPtr& audienceData);
  // "OK" or the first failed requirement: "OUTAGE", "SUM", "TARGETGROUP", "GENRE", "FLAGS". A
  // missing result skips the audience tests; a missing programme is the owner's current one.
  virtual String IsPassingRequirements(const std::shared_ptr<TAudienceResult>& result,
                                       std::shared_ptr<TBroadcastMaterial> programme);
  // 1 - atan-curve(quote, 3): a larger share of the whole market wears it off less.
  virtual float GetInfomercialTopicalityCutModifier(float audienceQuote);
};

// The public image change of an hour of paid broadcasting (an infomercial or a paid programme):
// both genders at children -0.25, teenagers -0.25, housewives -0.15, employees -0.35,
// unemployed -0.15, manager -0.55, pensioners -0.15.
std::shared_ptr<TAudience> PaidBroadcastImageChange();

void InitModuleAdvertisement();
