// The fixture of the player programme collection's and the broadcast materials' tests: the licence
// fixture (clock in 1985, programme data and licence makers) with the contract, script, station map,
// material and collection modules, a country of 64 million people, player 1's collection, finance
// and public image, and makers of contracts, scripts, news events and audience results.
#pragma once

#include <memory>

#include "game/base/gamerules.h"
#include "game/broadcast/adcontract.h"
#include "game/broadcast/adcontractcollection.h"
#include "game/broadcast/advertisement.h"
#include "game/broadcast/publicimage.h"
#include "game/broadcast/stationmapcollection.h"
#include "game/content/licencetest.h"
#include "game/content/productionconceptcollection.h"
#include "game/content/script.h"
#include "game/content/scriptcollection.h"
#include "game/programming/news.h"
#include "game/programming/newsshow.h"
#include "game/programming/playerprogrammecollection.h"
#include "game/programming/programme.h"
#include "support/eventrecorder.h"

// A news event whose price and quality are given instead of computed.
class TFixedNewsEvent : public TNewsEvent {
  ZEVRA_TYPE(TFixedNewsEvent, TNewsEvent)

  int32_t price = 0;
  float fixedQuality = 0;

  int32_t GetPrice() override { return price; }
  float GetQuality() override { return fixedQuality; }
};

class ProgrammeCollectionTest : public LicenceTest {
 protected:
  ProgrammeCollectionTest() {
    InitModulePlayerProgrammeCollection();
    InitModuleStationMapCollection();
    GetStationMapCollection().population = 64000000;
    // The game starts in the clock's year, so that player 1's finance has few days of books.
    GetWorldTime().SetStartYear(1985);
    GiveMoney(1, 10000000);
    TLogger::ResetForTests();
    TPublicImage::Create(1)->ImageValues->InitValue(50, 50);
    collection = std::make_shared<TPlayerProgrammeCollection>()->Create(1);
  }

  // A contract of a new template, filed in the contract collection and owned by nobody yet.
  static AdContractPtr Contract() {
    auto base = std::make_shared<TAdContractBase>();
    base->minAudienceBase = 0.01f;
    base->spotCount = 2;
    base->daysToFinish = 3;
    GetAdContractBaseCollection().Add(base);
    return std::make_shared<TAdContract>()->Create(base);
  }

  // A script of the vendor, in the script collection.
  static ScriptPtr Script() {
    auto script = std::make_shared<TScript>();
    script->price = 1000;
    GetScriptCollection().Add(script);
    return script;
  }

  // A contract signed by player 1 whose stored minimum audience is minAudience.
  AdContractPtr SignedContract(int32_t minAudience = 0) {
    const auto contract = Contract();
    collection->AddAdContract(contract, true);
    contract->minAudience = minAudience;
    return contract;
  }

  // An event of the genre with the given price and quality that happened at the time.
  static std::shared_ptr<TFixedNewsEvent> NewsEvent(int32_t genre = 0, int32_t price = 0,
                                                    float quality = 0.5f, int64_t happened = 1000) {
    auto event = std::make_shared<TFixedNewsEvent>();
    event->genre = genre;
    event->price = price;
    event->fixedQuality = quality;
    event->happenedTime = happened;
    return event;
  }

  // A result of men and women each watching perGroup in every group of a market of market each.
  static std::shared_ptr<TAudienceResult> Result(float perGroup, float market = 0) {
    auto result = std::make_shared<TAudienceResult>();
    result->Audience->InitValue(perGroup, perGroup);
    result->WholeMarket->InitValue(market, market);
    result->PotentialMaxAudience->InitValue(market, market);
    return result;
  }

  static float ImageOf(int32_t player, int32_t group) {
    return GetPublicImageOfPlayer(player)->ImageValues->GetTotalValue(group) / 2;
  }

  // A series licence with that many episodes, owned by nobody.
  static ProgrammeLicencePtr Series(int episodes) {
    std::vector<ProgrammeLicencePtr> parts;
    for (int i = 0; i < episodes; ++i) parts.push_back(Episode());
    auto series = Header(LicenceType::SERIES, parts);
    GetProgrammeLicenceCollection().AddAutomatic(series, true);
    for (const auto& part : parts) GetProgrammeLicenceCollection().AddAutomatic(part, true);
    return series;
  }

  // The application log's lines that hold the text, without their time stamps.
  static std::vector<String> LogLinesWith(StringView text) {
    std::vector<String> lines;
    for (const Value& line : *TLogger::AppLog()->Strings) {
      if (line.Text().find(text) != String::npos) lines.push_back(line.Text().substr(11));
    }
    return lines;
  }

  PlayerProgrammeCollectionPtr collection;
  EventRecorder events;
};
