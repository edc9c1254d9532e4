// The fixture of the broadcast-hour tests (attractions, markets, the manager, the feedback): the
// country-map fixture with the broadcast modules, a small material kind and helpers for
// attractions, genres and public images.
#pragma once

#include <memory>

#include "game/broadcast/audienceattraction.h"
#include "game/broadcast/audiencemarketcalculation.h"
#include "game/broadcast/broadcastaudienceprediction.h"
#include "game/broadcast/broadcastfeedback.h"
#include "game/broadcast/broadcastmanager.h"
#include "game/broadcast/broadcastmaterialdefaultimpl.h"
#include "game/broadcast/gamemodifieraudience.h"
#include "stationmaptest.h"

// A material with its title, quality, genre and block set by the test.
class TTestClip : public TBroadcastMaterialDefaultImpl {
  ZEVRA_TYPE(TTestClip, TBroadcastMaterialDefaultImpl)

 public:
  String title = u"Clip";
  float quality = 0.5f;
  std::shared_ptr<TGenreDefinitionBase> genre;

  String GetTitle() override { return title; }
  bool SourceHasBroadcastFlag(int32_t) override { return false; }
  float GetQuality() override { return quality; }
  std::shared_ptr<TGenreDefinitionBase> GetGenreDefinition() override { return genre; }
};

class BroadcastHourTest : public StationMapTest {
 protected:
  BroadcastHourTest() {
    InitModuleBroadcastMaterialDefaultImpl();
    InitModuleBroadcastAudiencePrediction();
    InitModuleGameModifierAudience();
  }

  static std::shared_ptr<TAudience> Filled(float value) {
    auto audience = std::make_shared<TAudience>();
    audience->InitValue(value, value);
    return audience;
  }

  static std::shared_ptr<TAudienceAttraction> Attraction(float value) {
    auto attraction = std::make_shared<TAudienceAttraction>();
    attraction->InitValue(value, value);
    return attraction;
  }

  // A programme of the owner, used as a programme, broadcasting its first block.
  static std::shared_ptr<TTestClip> Clip(int32_t owner, float quality,
                                         const std::shared_ptr<TGenreDefinitionBase>& genre = nullptr) {
    auto clip = std::make_shared<TTestClip>();
    clip->SetOwner(owner);
    clip->quality = quality;
    clip->genre = genre;
    clip->setMaterialType(ZVRBroadcastMaterialType::PROGRAMME);
    clip->setUsedAsType(ZVRBroadcastMaterialType::PROGRAMME);
    clip->currentBlockBroadcasting = 1;
    return clip;
  }

  // A genre with one hour factor for every hour, the same liking in every group and popularity 0.
  static std::shared_ptr<TMovieGenreDefinition> Genre(float timeMod, float liking) {
    auto genre = std::make_shared<TMovieGenreDefinition>();
    genre->referenceId = 7;
    genre->TimeMods.assign(24, timeMod);
    genre->AudienceAttraction->InitValue(liking, liking);
    genre->GetPopularity()->Popularity = 0;
    return genre;
  }

  // Public images of 0 for players 1 to 4.
  static void CreateImages() {
    for (int32_t player = 1; player <= 4; ++player) TPublicImage::Create(player);
  }

  // The seven values of each side, men and women, for whole comparisons.
  static std::vector<SideValues> Sides(const std::shared_ptr<TAudience>& audience) {
    if (!audience) return {};
    return {ValuesOf(audience->audienceMale), ValuesOf(audience->audienceFemale)};
  }
};
