// The common way in which programmes, advertisements and news fill an audience attraction
// (audienceattraction.h) from their genre, flags, quality, public image, trailers and cast. Each
// factor comes from one virtual Get...Mod with a neutral default; the derived materials override
// the ones they know better.
//
// GetAudienceAttraction fills a new attraction in three steps and recalculates it:
//   static      type, genre, quality; the genre's, flags' and material's target-group factors and
//               the genre's hour factor. Later blocks of a programme (block > 1 after a previous
//               block) keep the first block's static factors instead (CopyStaticBaseAttractionFrom).
//   dynamic     popularity, trailer, misc, cast and image factors (later blocks again keep the
//               first block's), the quality over time, genre and flags factors and the luck.
//   sequential  the audience flow bonus from the previous block and, on request, the sequence
//               effect with the last news block as predecessor.
//
//   class TClip : public TBroadcastMaterialDefaultImpl { ... GetQuality, GetTitle ... };
//   clip->SetOwner(1);                                   // owned by a player with a public image
//   auto a = clip->GetAudienceAttraction(20, 1, nullptr, nullptr, true, true);
//
// The owner must be a player (else "The broadcast '<title>' has no owner."), a programme's block
// at least 1, and the owner needs a public image (GetPublicImageMod); each raises and ends the
// computation.
#pragma once

#include <cstdint>
#include <memory>

#include "game/broadcast/audienceattraction.h"
#include "game/broadcast/broadcastmaterial.h"

class TSequenceCalculation;

class TBroadcastMaterialDefaultImpl : public TBroadcastMaterial {
  ZEVRA_TYPE(TBroadcastMaterialDefaultImpl, TBroadcastMaterial)

  using GenrePtr = std::shared_ptr<TGenreDefinitionBase>;
  using AudiencePtr = std::shared_ptr<TAudience>;
  using AttractionPtr = std::shared_ptr<TAudienceAttraction>;

  // Every value at or below -1 (both genders) becomes (value + 2)^2 - 2; returns the audience.
  static AudiencePtr _DownsizeNegativeAttraction(const AudiencePtr& audience);

  // 1 + the popularity / 100, the popularity held in -100 .. 100; 1 without a definition.
  virtual float GetGenrePopularityMod(const GenrePtr& genre);
  // 1.0.
  virtual float GetGenreMod();
  // The genre's hour factor held in 0 .. 2; 1 for an hour the definition has no factor for.
  virtual float GetGenreTimeMod(const GenrePtr& genre, int32_t hour);
  // The genre's liking x 0.5 + 1, held in 0 .. 2; 1.0 everywhere without a genre.
  virtual AudiencePtr GetGenreTargetGroupMod(const GenrePtr& genre);
  // As the genre's, for a flag definition.
  virtual float GetFlagPopularityMod(const GenrePtr& flag);
  virtual AudiencePtr GetFlagTargetGroupMod(const GenrePtr& flag);
  // 1.0 everywhere.
  virtual AudiencePtr GetTargetGroupAttractivityMod();
  // 0 everywhere.
  virtual AudiencePtr GetTrailerMod();
  // 1.0.
  virtual float GetCastMod();
  // 1.0 everywhere.
  virtual AudiencePtr GetMiscMod(int32_t hour);
  // The owner's image: its attraction factors x 0.35 - 0.35, held in -0.35 .. 0.35. Raises
  // "The programme '<title>' has an owner without publicimage." without an image.
  virtual AudiencePtr GetPublicImageMod();
  // 0 up to block 1; else (quality - 0.5) / 6 (from quality 0.5 on) or / 3 (below) per block after
  // the first, held in -0.2 .. 0.1.
  virtual float GetQualityOverTimeEffectMod(float quality, int32_t block);
  // 0 everywhere.
  virtual AudiencePtr GetLuckMod();
  // A quarter of the last movie block's flow bonus; absent without that attraction or its bonus.
  virtual AudiencePtr GetAudienceFlowBonus(int32_t block, const AttractionPtr& attraction,
                                           const AttractionPtr& lastMovieBlockAttraction,
                                           const AttractionPtr& lastNewsBlockAttraction);
  // 1.0 everywhere.
  virtual AudiencePtr GetFlagsTargetGroupMod();
  // 1.0.
  virtual float GetFlagsPopularityMod();
  virtual float GetFlagsMod();
  // The carry-over from predecessor to successor (TSequenceCalculation), held within bounds from
  // the genre's liking, or within the module's 0.15 / -0.15 without a genre.
  virtual AudiencePtr GetSequenceEffect(int32_t block, const GenrePtr& genre,
                                        const AttractionPtr& predecessor, const AttractionPtr& successor,
                                        const AttractionPtr& lastMovieBlockAttraction);
  // The predecessor's share: 0.3 on shrink right after a movie's first block, else 0.4; 0.2 on
  // rise.
  virtual void SetSequenceCalculationPredecessorShare(
      const std::shared_ptr<TSequenceCalculation>& calculation, bool firstBlockAfterMovie);
  // GetAudienceAttraction without the dynamic step.
  virtual AttractionPtr GetStaticAudienceAttraction(int32_t hour, int32_t block,
                                                    const AttractionPtr& lastMovie,
                                                    const AttractionPtr& lastNews, bool withSequenceEffect,
                                                    bool withLuckEffect);
  // The three steps of the header comment; each raises as described there.
  virtual void AssignStaticAudienceAttraction(const AttractionPtr& attraction, int32_t hour, int32_t block,
                                              const AttractionPtr& lastMovie, const AttractionPtr& lastNews,
                                              bool withSequenceEffect, bool withLuckEffect);
  virtual void AssignDynamicAudienceAttraction(const AttractionPtr& attraction, int32_t hour, int32_t block,
                                               const AttractionPtr& lastMovie, const AttractionPtr& lastNews,
                                               bool withSequenceEffect, bool withLuckEffect);
  virtual void AssignSequentialAudienceAttraction(const AttractionPtr& attraction, int32_t hour,
                                                  int32_t block, const AttractionPtr& lastMovie,
                                                  const AttractionPtr& lastNews, bool withSequenceEffect,
                                                  bool withLuckEffect);
  // A new attraction through the three steps, recalculated.
  AttractionPtr GetAudienceAttraction(int32_t hour, int32_t block,
                                      const AttractionPtr& lastMovieBlockAttraction,
                                      const AttractionPtr& lastNewsBlockAttraction, bool withSequenceEffect,
                                      bool withLuckEffect) override;

 private:
  // The owner and block checks and the three settings every step starts with.
  void AssignBasics(TAudienceAttraction& attraction, int32_t block);
  // Whether the block computes its own static and dynamic factors.
  bool OwnBaseFactors(int32_t block, const AttractionPtr& lastMovie) const;
  // A new attraction through the static, (optionally) dynamic and sequential steps, recalculated.
  AttractionPtr Compute(bool withDynamic, int32_t hour, int32_t block, const AttractionPtr& lastMovie,
                        const AttractionPtr& lastNews, bool withSequenceEffect, bool withLuckEffect);
};

void InitModuleBroadcastMaterialDefaultImpl();
