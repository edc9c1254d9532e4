// The population model of the audience figures: the share of each target group in the population
// and the share of women in each group, from two built-in tables. AudienceManager() is the one
// instance; it spreads head counts over groups and genders (TAudience::InitWithBreakdown) and gives
// the population share of any target-group mask.
//
//   float share = AudienceManager().GetTargetGroupPercentage(ZVRTargetGroup::WOMEN |
//                                                            ZVRTargetGroup::HOUSEWIVES);  // 0.108
//
// GetAudienceBreakdown and the women's GetGenderBreakdown hand out the manager's own objects:
// callers copy them before changing anything.
#pragma once

#include <memory>

#include "game/broadcast/audience.h"

class TAudienceManager : public TObject {
  ZEVRA_TYPE(TAudienceManager, TObject)

  // All absent at creation; the current ones become the defaults on first use.
  std::shared_ptr<TAudienceBase> currentAudienceBreakdown;
  std::shared_ptr<TAudienceBase> currentGenderBreakdown;
  // Reset by Initialize and read by nothing else.
  std::shared_ptr<TAudienceBase> targetAudienceBreakdown;
  std::shared_ptr<TAudienceBase> targetGenderBreakdown;
  std::shared_ptr<TAudienceBase> defaultAudienceBreakdown;
  std::shared_ptr<TAudienceBase> defaultGenderBreakdown;

  // The one manager, made on first use.
  static std::shared_ptr<TAudienceManager> GetInstance();

  // Forgets all six breakdowns; the next use builds them from the tables again.
  virtual void Initialize();
  // The population share per group (the shared object, not a copy).
  virtual std::shared_ptr<TAudienceBase> GetAudienceBreakdown();
  // Gender 1: a new set of the men's shares (1 - female share); any other gender: the women's
  // shares (the shared object).
  virtual std::shared_ptr<TAudienceBase> GetGenderBreakdown(int32_t gender);
  // The gender's share of the whole population.
  virtual float GetGenderPercentage(int32_t gender);
  // The sum over the seven groups set in targetGroups of population share x gender share; 0 when
  // none of them is set.
  virtual float GetGenderGroupPercentage(int32_t gender, int32_t targetGroups);
  // The population share of a mask: with MEN the men's share (of the groups given, if any), else
  // with WOMEN the women's, else the groups' shares added (0 meaning everyone: 1).
  virtual float GetTargetGroupPercentage(int32_t targetGroups);
};

TAudienceManager& AudienceManager();

void InitModuleAudienceManager();
