// The fixture of the programme plan's tests: the broadcasting fixture with the plan module, a world
// clock whose game starts on day 0 (so plan hours of small days keep their own slots), plans of
// players 1 and 2, and materials that record the cycle's calls: programmes of a licence with data
// of some blocks, advertisements of a contract with some spots.
#pragma once

#include <memory>
#include <vector>

#include "Qelt/platform/singleton.h"
#include "game/base/gameinformation.h"
#include "game/broadcast/adcontract.h"
#include "game/broadcast/broadcastmaterialdefaultimpl.h"
#include "game/broadcast/broadcasttest.h"
#include "game/content/programmedata.h"
#include "game/content/programmelicence.h"
#include "game/programming/programmeplan.h"
#include "game/programming/programmeplaninformationprovider.h"
#include "support/eventrecorder.h"

// A programme (source: a licence) or an advertisement (source: a contract) that writes each
// cycle hook it receives into a shared log as "title Begin 20:05".
class TPlanTestMaterial : public TBroadcastMaterialDefaultImpl {
  ZEVRA_TYPE(TPlanTestMaterial, TBroadcastMaterialDefaultImpl)

  String title;
  std::shared_ptr<TBroadcastMaterialSource> source;
  int32_t blocks = 1;
  bool controllable = true;
  std::shared_ptr<std::vector<String>> calls;

  String GetTitle() override { return title; }
  std::shared_ptr<TBroadcastMaterialSource> GetSource() override { return source; }
  int32_t GetReferenceID() override { return source ? source->id : id; }
  bool IsControllable() override { return controllable; }
  float GetQuality() override { return 0.5f; }
  bool SourceHasBroadcastFlag(int32_t bit) override { return source && source->hasBroadcastFlag(bit); }
  // Runs as itself for its blocks; a programme in an advertisement slot is a one-hour trailer.
  int32_t GetBlocks(int32_t broadcastType = 0) override {
    if (broadcastType == 0) broadcastType = usedAsType;
    if (broadcastType == ZVRBroadcastMaterialType::ADVERTISEMENT &&
        isType(ZVRBroadcastMaterialType::PROGRAMME)) {
      return 1;
    }
    return blocks;
  }
  bool BeginBroadcasting(int32_t d, int32_t h, int32_t m, const ObjectPtr& a) override {
    Record(u"Begin", h, m, a);
    return TBroadcastMaterial::BeginBroadcasting(d, h, m, a);
  }
  bool ContinueBroadcasting(int32_t, int32_t h, int32_t m, const ObjectPtr& a) override {
    return Record(u"Continue", h, m, a);
  }
  bool BreakBroadcasting(int32_t, int32_t h, int32_t m, const ObjectPtr& a) override {
    return Record(u"Break", h, m, a);
  }
  bool FinishBroadcasting(int32_t, int32_t h, int32_t m, const ObjectPtr& a) override {
    setState(STATE_OK);
    return Record(u"Finish", h, m, a);
  }
  bool AbortBroadcasting(int32_t, int32_t h, int32_t m, const ObjectPtr& a) override {
    return Record(u"Abort", h, m, a);
  }

 private:
  bool Record(StringView hook, int32_t hour, int32_t minute, const ObjectPtr&) {
    if (calls) {
      calls->push_back(title + u" " + String(hook) + u" " + IntToText(hour) + u":" +
                       (minute < 10 ? u"0" : u"") + IntToText(minute));
    }
    return true;
  }
};

// A material of the type (programme or advertisement) from the source; with `calls` it records its
// cycle hooks there.
inline std::shared_ptr<TPlanTestMaterial> MakePlanTestMaterial(
    StringView title, const std::shared_ptr<TBroadcastMaterialSource>& source, int32_t type, int32_t blocks,
    int32_t owner, const std::shared_ptr<std::vector<String>>& calls = nullptr) {
  auto material = std::make_shared<TPlanTestMaterial>();
  material->title = String(title);
  material->source = source;
  material->blocks = blocks;
  material->owner = owner;
  material->calls = calls;
  material->setMaterialType(type);
  material->setUsedAsType(type);
  return material;
}

// A programme of player `owner` of the genre running `blocks` hours, its licence (with data,
// released at time 0) owned too.
inline std::shared_ptr<TPlanTestMaterial> MakePlanTestProgramme(
    StringView title, int32_t blocks, int32_t owner, int32_t genre,
    const std::shared_ptr<std::vector<String>>& calls = nullptr) {
  auto data = std::make_shared<TProgrammeData>();
  data->blocks = blocks;
  data->genre = genre;
  data->releaseTime = 0;
  auto licence = std::make_shared<TProgrammeLicence>();
  licence->SetData(data);
  licence->owner = owner;
  return MakePlanTestMaterial(title, licence, ZVRBroadcastMaterialType::PROGRAMME, blocks, owner, calls);
}

// An advertisement of player `owner` for a contract of `spots` spots in 10 days, signed on day 0.
inline std::shared_ptr<TPlanTestMaterial> MakePlanTestAdvertisement(
    StringView title, int32_t spots, int32_t owner,
    const std::shared_ptr<std::vector<String>>& calls = nullptr) {
  auto base = std::make_shared<TAdContractBase>();
  base->spotCount = spots;
  base->daysToFinish = 10;
  auto contract = std::make_shared<TAdContract>()->Create(base);
  contract->owner = owner;
  contract->daySigned = 0;
  return MakePlanTestMaterial(title, contract, ZVRBroadcastMaterialType::ADVERTISEMENT, 1, owner, calls);
}

class ProgrammePlanTest : public BroadcastTest {
 protected:
  using Type = ZVRBroadcastMaterialType;
  using Plan = TPlayerProgrammePlan;
  using MaterialPtr = std::shared_ptr<TPlanTestMaterial>;

  ProgrammePlanTest() {
    InitModuleProgrammePlan();
    // The foundation's reset emptied the information collection after the providers were made.
    InstanceSlot<TProgrammePlanInformationProviderBase>::ResetForTests();
    InstanceSlot<TWorldTimeInformationProviderBase>::ResetForTests();
    InstanceSlot<TStationMapInformationProviderBase>::ResetForTests();
    InstallBroadcastInformationProviders();
    SetTime(0, 0, 0);
    plan = std::make_shared<Plan>()->Create(1);
    plan2 = std::make_shared<Plan>()->Create(2);
  }

  // The clock at day (from the game's start, day 0), hour and minute.
  static void SetTime(int32_t day, int32_t hour, int32_t minute) {
    GetWorldTime().SetTimeGone(GetWorldTime().MakeTime(0, day, hour, minute, 0));
  }

  // A programme of player `owner` running `blocks` hours, its licence (with data) owned too.
  MaterialPtr Programme(StringView title, int32_t blocks = 1, int32_t owner = 1, int32_t genre = 0) {
    return MakePlanTestProgramme(title, blocks, owner, genre, calls);
  }

  // An advertisement of player `owner` for a contract of `spots` spots, signed on day 0.
  MaterialPtr Advertisement(StringView title, int32_t spots = 3, int32_t owner = 1) {
    return MakePlanTestAdvertisement(title, spots, owner, calls);
  }
  MaterialPtr AdvertisementOf(StringView title, const std::shared_ptr<TAdContract>& contract,
                              int32_t owner = 1) {
    return Material(title, contract, Type::ADVERTISEMENT, 1, owner);
  }

  MaterialPtr Material(StringView title, const std::shared_ptr<TBroadcastMaterialSource>& source,
                       int32_t type, int32_t blocks, int32_t owner) {
    return MakePlanTestMaterial(title, source, type, blocks, owner, calls);
  }

  static std::shared_ptr<TProgrammeLicence> LicenceOf(const MaterialPtr& m) { return ProgrammeLicenceOf(m); }
  static std::shared_ptr<TAdContract> ContractOf(const MaterialPtr& m) { return AdContractOf(m); }

  std::shared_ptr<std::vector<String>> calls = std::make_shared<std::vector<String>>();
  std::shared_ptr<Plan> plan;
  std::shared_ptr<Plan> plan2;
};
