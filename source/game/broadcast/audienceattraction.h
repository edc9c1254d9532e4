// How strongly a broadcast draws each target group: a TAudienceAttraction is a TAudience of values
// 0 to 1 (the share of a group's channel surfers the broadcast would win alone) together with every
// factor it was computed from. The factors are set by the material (broadcastmaterialdefaultimpl.h);
// Recalculate combines them in twelve fixed steps into the attraction's own values:
//
//    0. 1 everywhere            5. x (1 + (CastMod - 1) x 0.2); the image base is kept
//    1. x Quality               6. x (PublicImageMod + 1)
//    2. x target-group factor   7. (QualityOverTimeEffectMod: shown only)
//    3. x (TrailerMod x 0.5+1)  8. + LuckMod (while the luck switch is on)
//    4. x MiscMod               9. + AudienceFlowBonus; BaseAttraction is kept
//   10. x GenreTimeMod (0 without a genre)   11. + SequenceEffect   12. clamped to 0 .. 1
//
// An absent audience factor leaves its step out. DebugPrint writes the steps to the console.
//
//   auto attraction = std::make_shared<TAudienceAttraction>();
//   attraction->Quality = 0.5f;
//   attraction->GenreTimeMod = 1.2f;
//   attraction->Recalculate();                      // 0.6 in every group
//
// TSequenceCalculation computes the sequence effect: how much of the previous broadcast's audience
// carries over into the next one (a strong predecessor lifts a weaker successor, a weak one holds a
// stronger one back). The luck switch and the two sequence bounds used without a genre are module
// state (AudienceAttractionSettings()).
#pragma once

#include <cstdint>
#include <memory>

#include "game/broadcast/audience.h"

class TGenreDefinitionBase;

class TAudienceAttraction : public TAudience {
  ZEVRA_TYPE(TAudienceAttraction, TAudience)

  static constexpr float MODINFLUENCE_GENREPOPULARITY = 0.25f;
  static constexpr float MODINFLUENCE_FLAGPOPULARITY = 0.25f;
  static constexpr float MODINFLUENCE_TRAILER = 0.5f;
  static constexpr float MODINFLUENCE_GENRETARGETGROUP = 0.95f;
  static constexpr float MODINFLUENCE_FLAGTARGETGROUP = 0.95f;
  static constexpr float MODINFLUENCE_MISC = 1.0f;
  static constexpr float MODINFLUENCE_CAST = 0.2f;

  // The material type of the broadcast.
  int32_t BroadcastType = 0;
  // The material's quality, 0 to 1.
  float Quality = 0;
  // Audience factors: absent until the material sets them.
  std::shared_ptr<TAudience> TrailerMod;
  // The genre's and the flags' liking per group, around 1.
  std::shared_ptr<TAudience> GenreTargetGroupMod;
  std::shared_ptr<TAudience> FlagsTargetGroupMod;
  // The material's own target-group factor.
  std::shared_ptr<TAudience> targetGroupAttractivityMod;
  // The genre's factor for the hour.
  float GenreTimeMod = 0;
  float GenreMod = 1.0f;
  float GenrePopularityMod = 1.0f;
  float CastMod = 1.0f;
  float FlagsMod = 1.0f;
  float FlagsPopularityMod = 1.0f;
  // The image factor, -0.35 to 0.35.
  std::shared_ptr<TAudience> PublicImageMod;
  // The factor for the hour that the material chooses.
  std::shared_ptr<TAudience> MiscMod;
  // The quality's gain or loss over the blocks; shown by DebugPrint, not applied.
  float QualityOverTimeEffectMod = 0;
  std::shared_ptr<TAudience> LuckMod;
  // Step 2's factor, as the last Recalculate computed it.
  std::shared_ptr<TAudience> TargetGroupAttractivity;
  // The attraction carried over from the previous block (added).
  std::shared_ptr<TAudience> AudienceFlowBonus;
  // The sequence effect (added).
  std::shared_ptr<TAudience> SequenceEffect;
  // The value after step 9, the result, and the value after step 5 raised by 1 and multiplied by
  // the quality (what the broadcast does to the public image).
  std::shared_ptr<TAudience> BaseAttraction;
  std::shared_ptr<TAudience> FinalAttraction;
  std::shared_ptr<TAudience> PublicImageAttraction;
  std::shared_ptr<TGenreDefinitionBase> GenreDefinition;
  // Consecutive outages this attraction stands for.
  int32_t Malfunction = 0;

  // As TAudience's, returning the attraction.
  TAudienceAttraction& Init(int32_t gender, float children, float teenagers, float houseWives,
                            float employees, float unemployed, float manager, float pensioners) override;
  TAudienceAttraction& InitValue(float maleValue, float femaleValue) override;
  // The men's side takes male, the women's female, in every group.
  virtual TAudienceAttraction& InitGenderValue(float maleValue, float femaleValue);
  // The id of the attraction and of the present base, final and image attraction.
  virtual void SetPlayerId(int32_t id);
  // Base, final and image attraction become copies of audience, the own values its values.
  virtual void SetFixAttraction(const std::shared_ptr<TAudience>& audience);
  // Adds other's values, its float factors, and its audience factors to the present ones of this
  // attraction. A missing other changes nothing.
  virtual TAudienceAttraction& AddAttraction(const std::shared_ptr<TAudienceAttraction>& other);
  // The own values, every float factor and every present audience factor times factor.
  virtual TAudienceAttraction& MultiplyAttrFactor(float factor);
  // A new audience of GenreTimeMod in every group, at least 0.
  virtual std::shared_ptr<TAudience> GetGenreAttractivity() const;
  // The genre's and the flags' liking, scaled by their popularity and extra factors and by 0.95,
  // times the material's own factor, clamped to 0 .. 2; absent without the genre's or the flags'
  // liking.
  virtual std::shared_ptr<TAudience> GetTargetGroupAttractivity() const;
  // The twelve steps above.
  virtual TAudienceAttraction& Recalculate();
  // The twelve steps, one console line each (absent values as "-/-").
  virtual void DebugPrint();
  // A new attraction with from's static factors.
  static std::shared_ptr<TAudienceAttraction> CopyStaticBaseAttraction(
      const std::shared_ptr<TAudienceAttraction>& from);
  // Copies of the material's and the genre's and flags' target-group factors and of the final
  // attraction (absent stays absent): what later blocks keep from the first block.
  virtual void CopyStaticBaseAttractionFrom(const std::shared_ptr<TAudienceAttraction>& from);
  // Quality, cast and popularity factors, and copies of trailer, misc, image factor and flow
  // bonus.
  virtual void CopyDynamicBaseAttractionFrom(const std::shared_ptr<TAudienceAttraction>& from);
};

class TSequenceCalculation : public TObject {
  ZEVRA_TYPE(TSequenceCalculation, TObject)

  std::shared_ptr<TAudienceAttraction> Predecessor;
  std::shared_ptr<TAudienceAttraction> Successor;
  // The share of the predecessor's attraction in the mix when the audience would rise / shrink.
  std::shared_ptr<TAudience> PredecessorShareOnRise;
  std::shared_ptr<TAudience> PredecessorShareOnShrink;

  // Per group and gender: CalcSequenceCase of the predecessor's final attraction (0 without one)
  // and the successor's base attraction, with riseMod clamped to 0.8 .. 1.25 and shrinkMod to
  // 0.25 .. 1.25 (1 where absent).
  virtual std::shared_ptr<TAudience> GetSequenceDefault(const std::shared_ptr<TAudience>& riseMod,
                                                        const std::shared_ptr<TAudience>& shrinkMod);
  // p >= s: shrinkMod x (p x shrinkShare + s x (1 - shrinkShare) - s); else
  // (p x riseShare + s x (1 - riseShare) - s) / riseMod.
  virtual float CalcSequenceCase(float predecessor, float successor, float riseMod, float shrinkMod,
                                 float riseShare, float shrinkShare);
};

// The module's settings: the luck step's switch (on; nothing in the game changes it) and the bounds
// of a sequence effect without a genre (0.15 and -0.15 in every group).
struct AudienceAttractionSettingsState {
  bool luckEnabled = true;
  std::shared_ptr<TAudience> sequenceEffectMax;
  std::shared_ptr<TAudience> sequenceEffectMin;
  AudienceAttractionSettingsState();
};
AudienceAttractionSettingsState& AudienceAttractionSettings();

// Registers the attraction types and TBroadcastMaterial's GetAudienceAttraction.
void InitModuleAudienceAttraction();
