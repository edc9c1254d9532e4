// The fixture of the licence tests: the programme fixture plus the licence modules, programme data
// with a fixed price and quality, and makers of singles, episodes and headers with their trees.
#pragma once

#include <memory>
#include <vector>

#include "game/base/playerdifficulty.h"
#include "game/base/playerfinance.h"
#include "game/content/programmelicence.h"
#include "game/content/programmelicencecollection.h"
#include "game/content/programmelicencefilter.h"
#include "programmetest.h"

// Programme data whose price and quality are given instead of computed from ratings and age.
class TFixtureProgrammeData : public TProgrammeData {
  ZEVRA_TYPE(TFixtureProgrammeData, TProgrammeData)

  int32_t price = 0;
  int32_t priceOld = 0;
  float quality = 0;

  int32_t GetPrice(int32_t) override { return price; }
  int32_t GetPriceOld(int32_t) override { return priceOld; }
  float GetQuality() override { return quality; }
};

class LicenceTest : public ProgrammeTest {
 protected:
  using LicenceType = ZVRProgrammeLicenceType;
  using LicenceFlag = ZVRProgrammeLicenceFlag;
  using DataFlag = ZVRProgrammeDataFlag;
  using SourceFlag = ZVRBroadcastMaterialSourceFlag;
  using Genre = ZVRProgrammeGenre;

  LicenceTest() { InitModuleProgrammeLicenceCollection(); }

  static std::shared_ptr<TFixtureProgrammeData> Data(int32_t genre = Genre::Drama, int32_t price = 0,
                                                     float quality = 0) {
    auto data = std::make_shared<TFixtureProgrammeData>();
    data->genre = genre;
    data->price = price;
    data->quality = quality;
    // Released long before the clock's 1985, so it is available.
    data->releaseTime = static_cast<int64_t>(At(1980));
    return data;
  }

  // A licence of the type with the data, owned by nobody (in the pool).
  static ProgrammeLicencePtr Licence(int32_t type, const ProgrammeDataPtr& data) {
    auto licence = std::make_shared<TProgrammeLicence>();
    licence->licenceType = type;
    licence->SetData(data);
    licence->owner = TOwnedGameObject::OWNER_NOBODY;
    return licence;
  }

  static ProgrammeLicencePtr Single(int32_t genre = Genre::Drama, int32_t price = 0, float quality = 0) {
    return Licence(LicenceType::SINGLE, Data(genre, price, quality));
  }

  static ProgrammeLicencePtr Episode(int32_t genre = Genre::Drama, int32_t price = 0, float quality = 0) {
    return Licence(LicenceType::EPISODE, Data(genre, price, quality));
  }

  // A header of the type whose data has no genre of its own, holding the sub-licences in order.
  static ProgrammeLicencePtr Header(int32_t type, const std::vector<ProgrammeLicencePtr>& subLicences) {
    auto data = Data(-1);
    auto header = Licence(type, data);
    for (const auto& sub : subLicences) header->AddSubLicence(sub, -1);
    return header;
  }

  // A series of episodes of these genres, every licence of the tree in the collection.
  static ProgrammeLicencePtr AddedSeries(const std::vector<int32_t>& genres) {
    std::vector<ProgrammeLicencePtr> episodes;
    for (int32_t genre : genres) episodes.push_back(Episode(genre));
    auto series = Header(LicenceType::SERIES, episodes);
    GetProgrammeLicenceCollection().AddAutomatic(series, true);
    for (const auto& episode : episodes) GetProgrammeLicenceCollection().AddAutomatic(episode, true);
    return series;
  }

  static int64_t MoneyOf(int32_t playerID) { return GetPlayerFinance(playerID, -1)->money; }
  static void GiveMoney(int32_t playerID, int64_t money) { GetPlayerFinance(playerID, -1)->money = money; }
};
