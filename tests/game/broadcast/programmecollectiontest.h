// The fixture of the player programme collection's tests: the licence fixture (clock in 1985,
// programme data and licence makers) with the contract, script, station map and collection modules,
// a country of 64 million people, player 1's collection and finance, and makers of contracts and
// scripts.
#pragma once

#include <memory>

#include "game/base/gamerules.h"
#include "game/broadcast/adcontract.h"
#include "game/broadcast/adcontractcollection.h"
#include "game/broadcast/playerprogrammecollection.h"
#include "game/broadcast/stationmapcollection.h"
#include "game/content/licencetest.h"
#include "game/content/script.h"
#include "game/content/scriptcollection.h"
#include "support/eventrecorder.h"

class ProgrammeCollectionTest : public LicenceTest {
 protected:
  ProgrammeCollectionTest() {
    InitModulePlayerProgrammeCollection();
    InitModuleStationMapCollection();
    GetStationMapCollection().population = 64000000;
    GiveMoney(1, 10000000);
    TLogger::ResetForTests();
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
