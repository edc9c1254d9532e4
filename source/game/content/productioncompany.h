// Production companies: they make a player's productions. Experience gives a company its level
// (1 to 20, in bands of 500 points), the level its focus points (2 to 60), and its fee falls with
// its sympathy for the producing channel. The one collection serves lookups of the companies a
// caller adds; nothing in the game model makes companies itself.
//
//   auto company = std::make_shared<TProductionCompanyBase>();
//   company->SetLevel(5);                       // 2000 experience
//   company->GetFocusPoints();                  // 25
//   company->SetChannelSympathy(2, 1.0f);
//   company->GetFee(2);                         // half of the fee for channel 2
//   GetProductionCompanyBaseCollection().Add(company);
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/base/gameobject.h"

class TProductionCompanyBase : public TGameObject {
  ZEVRA_TYPE(TProductionCompanyBase, TGameObject)

  static constexpr int32_t MAX_XP = 10000;
  static constexpr int32_t MAX_LEVEL = 20;
  static constexpr int32_t MIN_FOCUSPOINTS = 2;
  static constexpr int32_t MAX_FOCUSPOINTS = 60;

  String name;
  // GUIDs of the programmes produced.
  std::vector<String> producedProgrammes;
  // 0 to 1, quality without experience.
  float baseQuality = 0.5f;
  float priceModifier = 1.0f;
  float qualityModifier = 1.0f;
  // Channel k at index k - 1.
  std::array<float, 4> channelSympathy{};
  int32_t xp = 0;
  // Cap on xp; negative: none.
  int32_t maxXP = -1;

  // "productioncompanybase-" + id.
  String GenerateGUID() const override;
  // trunc(1 + 19 x the experience percentage).
  virtual int32_t GetLevel() const;
  // The first experience of the level's band: (level - 1) x 500, the level clamped to 1 .. MAX_LEVEL.
  virtual void SetLevel(int32_t level);
  // The progress within the current band of 500 points, 0 to 1.
  virtual float GetLevelExperiencePercentage() const;
  virtual int32_t GetFocusPoints() const;
  // 2 at level 0 or less, rising by 8, 6, 4 and 2 (times 0.58) per level in bands of five, 60 from
  // level 20 on.
  static int32_t GetFocusPointsAtLevel(int32_t level);
  // Does not trim the current experience.
  virtual void SetMaxExperience(int32_t value);
  // Capped by maxXP when that is 0 or more.
  virtual void SetExperience(int32_t value);
  virtual int32_t GetExperience() const;
  // xp / MAX_XP.
  virtual float GetExperiencePercentage() const;
  // 0: a production adds no experience.
  virtual int32_t GetNextExperienceGain(StringView programmeGUID) const;
  // Channels 1 to 4; others are ignored and read 0.
  virtual void SetChannelSympathy(int32_t channel, float value);
  virtual float GetChannelSympathy(int32_t channel) const;
  // 0 for a programme produced already (GUIDs compared ignoring case); else noted, the experience
  // gain added, 1.
  virtual int32_t FinishProduction(StringView programmeGUID);
  // (15000 + the experience part, in hundreds) x the price modifier, reduced by half the
  // channel's sympathy for a channel of 0 or more.
  virtual int32_t GetFee(int32_t channel = -1) const;
  // The base quality and experience, 1 : 3, times the quality modifier, in 0 .. 1.
  virtual float GetQuality() const;
};

using ProductionCompanyPtr = std::shared_ptr<TProductionCompanyBase>;

class TProductionCompanyBaseCollection : public TGameObjectCollection {
  ZEVRA_TYPE(TProductionCompanyBaseCollection, TGameObjectCollection)

  // The one collection (InstanceSlot<TProductionCompanyBaseCollection>), made on first call.
  static std::shared_ptr<TProductionCompanyBaseCollection> GetInstance();

  // The base's answers narrowed to companies: null for anything else.
  std::shared_ptr<TGameObject> GetByGUID(StringView guid) const override;
  std::shared_ptr<TGameObject> GetRandom() const override;
  ProductionCompanyPtr GetProductionCompany(StringView guid) const;
  ProductionCompanyPtr GetRandomProductionCompany() const;
};

TProductionCompanyBaseCollection& GetProductionCompanyBaseCollection();

void InitModuleProductionCompany();
