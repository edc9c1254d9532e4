/*
 * Turns one broadcast block into an audience attraction: Compute creates the object and passes it
 * through the static, the optional dynamic and the sequential step. Each step fetches its factors
 * through the Get...Mod methods and stores them in that attraction, so the material itself keeps
 * no result. AssignBasics runs first in the static and dynamic steps, because the genre and
 * quality it stores feed the factors after it. Later blocks take base factors from the previous
 * block's attraction, which the caller therefore has to hand back in. Recalculate runs between the
 * assignments so that the sequence effect is worked out with the flow bonus already counted.
 */
#include "game/broadcast/broadcastmaterialdefaultimpl.h"

#include <algorithm>

#include "Qelt/core/mathhelper.h"
#include "Qelt/platform/exception.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/gameconstants.h"
#include "game/base/gameexception.h"
#include "game/broadcast/genredefinition.h"
#include "game/broadcast/popularity.h"
#include "game/broadcast/publicimage.h"

namespace {

using AudiencePtr = std::shared_ptr<TAudience>;
using AttractionPtr = std::shared_ptr<TAudienceAttraction>;
using GenrePtr = std::shared_ptr<TGenreDefinitionBase>;

// Makes a new audience on every call, so a caller may change the result in place without touching
// another factor.
AudiencePtr Filled(float value) {
  auto audience = std::make_shared<TAudience>();
  audience->InitValue(value, value);
  return audience;
}

// A definition without a popularity object counts as popularity 0 and gives 1, the same as no
// definition. Popularity 50 gives 1.5 and -100 gives 0; -250 is clamped to -1 before the addition
// and so also gives 0, which keeps the factor from going negative.
float PopularityMod(const GenrePtr& definition) {
  if (!definition) return 1.0f;
  const auto popularity = definition->GetPopularity();
  const float value = popularity ? popularity->Popularity : 0.0f;
  return 1 + MathHelper::Clamp(value / 100, -1.0f, 1.0f);
}

AudiencePtr TargetGroupMod(const GenrePtr& definition) {
  if (!definition || !definition->AudienceAttraction) return Filled(1);
  // The arithmetic below works in place, so it needs a copy; without one, every call would shift
  // the liking stored in the shared genre definition.
  auto mod = definition->AudienceAttraction->Copy();
  // A liking of 0.5 becomes 1.25 and -1 becomes 0.5. The borders only matter for likings outside
  // -2 .. 2.
  mod->MultiplyFloat(0.5f).AddFloat(1).CutBordersFloat(0, 2);
  return mod;
}

}  // namespace

// Changes the audience passed in and returns the same pointer; null comes straight back.
AudiencePtr TBroadcastMaterialDefaultImpl::_DownsizeNegativeAttraction(const AudiencePtr& audience) {
  if (!audience) return audience;
  // Group indexes start at 1 and the last one is included; GetAtIndex turns the index into the
  // group id the audience is keyed by.
  for (int32_t index = 1; index <= ZVRTargetGroup::baseGroupCount; ++index) {
    const int32_t group = ZVRTargetGroup::GetAtIndex(index);
    for (const int32_t gender : {ZVRPersonGender::MALE, ZVRPersonGender::FEMALE}) {
      const float value = audience->GetGenderValue(group, gender);
      // The curve meets the untouched values at -1, since (-1 + 2)^2 - 2 is -1 again, so there is
      // no jump at the threshold. Between -1 and -2 it pushes values further down: -1.5 gives 0.25
      // - 2 = -1.75.
      if (value <= -1) audience->SetGenderValue(group, (value + 2) * (value + 2) - 2, gender);
    }
  }
  return audience;
}

float TBroadcastMaterialDefaultImpl::GetGenrePopularityMod(const GenrePtr& genre) {
  return PopularityMod(genre);
}

float TBroadcastMaterialDefaultImpl::GetGenreMod() { return 1.0f; }

float TBroadcastMaterialDefaultImpl::GetGenreTimeMod(const GenrePtr& genre, int32_t hour) {
  // A definition made without its hour factors (or an hour outside the day) counts as neutral,
  // as an hour the configuration gives no factor for.
  if (!genre || hour < 0 || static_cast<std::size_t>(hour) >= genre->TimeMods.size()) return 1.0f;
  // A configured factor of 2.5 counts as 2 and a negative one as 0.
  return MathHelper::Clamp(genre->TimeMods[hour], 0.0f, 2.0f);
}

AudiencePtr TBroadcastMaterialDefaultImpl::GetGenreTargetGroupMod(const GenrePtr& genre) {
  return TargetGroupMod(genre);
}

// Rates a single flag definition. The dynamic step reads the plural GetFlagsPopularityMod instead.
float TBroadcastMaterialDefaultImpl::GetFlagPopularityMod(const GenrePtr& flag) {
  return PopularityMod(flag);
}

AudiencePtr TBroadcastMaterialDefaultImpl::GetFlagTargetGroupMod(const GenrePtr& flag) {
  return TargetGroupMod(flag);
}

AudiencePtr TBroadcastMaterialDefaultImpl::GetTargetGroupAttractivityMod() { return Filled(1); }

// The neutral value is 0 here and in GetLuckMod, but 1 in GetMiscMod and the target-group factors.
// An override has to stay on the scale of the default it replaces.
AudiencePtr TBroadcastMaterialDefaultImpl::GetTrailerMod() { return Filled(0); }

float TBroadcastMaterialDefaultImpl::GetCastMod() { return 1.0f; }

AudiencePtr TBroadcastMaterialDefaultImpl::GetMiscMod(int32_t) { return Filled(1); }

AudiencePtr TBroadcastMaterialDefaultImpl::GetPublicImageMod() {
  const auto image = GetPublicImageCollection().Get(owner);
  if (!image) {
    Throw(TNullObjectExceptionExt::Create(u"The programme '" + GetTitle() +
                                          u"' has an owner without publicimage."));
  }
  auto mod = image->GetAttractionMods();
  // An image factor of 1 is neutral and ends at 0; 2 gives 0.35, 0.5 gives -0.175 and 0 gives
  // -0.35. The order matters, as the subtraction is meant for the already scaled value. The
  // arithmetic is applied to the very audience GetAttractionMods returned.
  mod->MultiplyFloat(0.35f).SubtractFloat(0.35f).CutBordersFloat(-0.35f, 0.35f);
  return mod;
}

float TBroadcastMaterialDefaultImpl::GetQualityOverTimeEffectMod(float quality, int32_t block) {
  if (block <= 1) return 0;
  // Poor quality loses twice as fast as good quality gains. Quality 0.8 adds 0.05 per block, so
  // block 3 reaches the cap of 0.1; quality 0.2 loses 0.1 per block, reaches -0.2 at block 3 and
  // stays there.
  const float perBlock = (quality - 0.5f) / (quality >= 0.5f ? 6.0f : 3.0f);
  return MathHelper::Clamp(perBlock * static_cast<float>(block - 1), -0.2f, 0.1f);
}

AudiencePtr TBroadcastMaterialDefaultImpl::GetLuckMod() { return Filled(0); }

AudiencePtr TBroadcastMaterialDefaultImpl::GetAudienceFlowBonus(int32_t, const AttractionPtr&,
                                                                const AttractionPtr& lastMovieBlockAttraction,
                                                                const AttractionPtr&) {
  if (!lastMovieBlockAttraction || !lastMovieBlockAttraction->AudienceFlowBonus) return nullptr;
  // Copied so that the previous block's attraction keeps its own bonus. The sequential step stores
  // the result in the new attraction, so passing that one in for the following block quarters it
  // again: 0.8, then 0.2, then 0.05.
  auto bonus = lastMovieBlockAttraction->AudienceFlowBonus->Copy();
  bonus->MultiplyFloat(0.25f);
  return bonus;
}

AudiencePtr TBroadcastMaterialDefaultImpl::GetFlagsTargetGroupMod() { return Filled(1); }

float TBroadcastMaterialDefaultImpl::GetFlagsPopularityMod() { return 1.0f; }

float TBroadcastMaterialDefaultImpl::GetFlagsMod() { return 1.0f; }

AudiencePtr TBroadcastMaterialDefaultImpl::GetSequenceEffect(int32_t block, const GenrePtr& genre,
                                                             const AttractionPtr& predecessor,
                                                             const AttractionPtr& successor,
                                                             const AttractionPtr& lastMovieBlockAttraction) {
  auto calculation = std::make_shared<TSequenceCalculation>();
  calculation->Predecessor = predecessor;
  calculation->Successor = successor;
  // The shares have to be in place before GetSequenceDefault runs. The smaller shrink share
  // applies only in block 1 with a previous movie block, that is, when a programme starts after
  // another one.
  SetSequenceCalculationPredecessorShare(calculation, block == 1 && lastMovieBlockAttraction);

  AudiencePtr riseMod, maximum, minimum;
  if (genre && genre->AudienceAttraction) {
    const AudiencePtr& liking = genre->AudienceAttraction;
    riseMod = liking->Copy();
    // Dividing by 0.3076923 is the same as multiplying by 3.25, so a liking of 0 gives 0.75, 0.2
    // gives 1.4 and 1 gives 4.
    riseMod->DivideFloat(0.3076923f).AddFloat(0.75f);
    maximum = liking->Copy();
    // The upper bound grows with the liking: 0.5 gives 0.15, and 1 or more gives 0.2. A negative
    // liking stays at 0.1, so some gain is possible in any group.
    maximum->DivideFloat(10).AddFloat(0.1f).CutBordersFloat(0.1f, 0.2f);
    minimum = liking->Copy();
    // The lower bound moves the same way but has no borders: liking 0.5 allows a loss down to
    // -0.15, 0 down to -0.2 and -1 down to -0.3.
    minimum->DivideFloat(10).SubtractFloat(0.2f);
  } else {
    riseMod = Filled(1);
    // Both bounds point to the audiences held by the module settings, not to copies as in the
    // genre branch. They may only be read here, or the defaults would change for every other
    // material.
    maximum = AudienceAttractionSettings().sequenceEffectMax;
    minimum = AudienceAttractionSettings().sequenceEffectMin;
  }
  auto effect = calculation->GetSequenceDefault(riseMod, riseMod);
  effect->CutBorders(minimum, maximum);
  return effect;
}

void TBroadcastMaterialDefaultImpl::SetSequenceCalculationPredecessorShare(
    const std::shared_ptr<TSequenceCalculation>& calculation, bool firstBlockAfterMovie) {
  if (!calculation) return;
  calculation->PredecessorShareOnShrink = Filled(firstBlockAfterMovie ? 0.3f : 0.4f);
  calculation->PredecessorShareOnRise = Filled(0.2f);
}

// Checks before it assigns, so a raise leaves the attraction untouched. Both the static and the
// dynamic step call it, which lets each run without the other. The block check applies to
// programmes only; other materials pass with a block below 1.
void TBroadcastMaterialDefaultImpl::AssignBasics(TAudienceAttraction& attraction, int32_t block) {
  if (owner < 1) Throw(TNullObjectExceptionExt::Create(u"The broadcast '" + GetTitle() + u"' has no owner."));
  if (block < 1 && isUsedAsType(ZVRBroadcastMaterialType::PROGRAMME)) {
    Throw(u"GetAudienceAttractionInternal: Invalid block param: '" + IntToText(block) + u".");
  }
  attraction.BroadcastType = materialType;
  attraction.GenreDefinition = GetGenreDefinition();
  attraction.Quality = GetQuality();
}

// True for a first block, for a later block whose predecessor was not supplied, and for news at
// any block. When it is false, lastMovie is certain to be set, and the copying branches of the
// callers depend on that.
bool TBroadcastMaterialDefaultImpl::OwnBaseFactors(int32_t block, const AttractionPtr& lastMovie) const {
  return block == 1 || !lastMovie || isUsedAsType(ZVRBroadcastMaterialType::NEWS);
}

void TBroadcastMaterialDefaultImpl::AssignStaticAudienceAttraction(const AttractionPtr& a, int32_t hour,
                                                                   int32_t block,
                                                                   const AttractionPtr& lastMovie,
                                                                   const AttractionPtr&, bool, bool) {
  AssignBasics(*a, block);
  if (OwnBaseFactors(block, lastMovie)) {
    a->GenreTargetGroupMod = GetGenreTargetGroupMod(a->GenreDefinition);
    a->FlagsTargetGroupMod = GetFlagsTargetGroupMod();
    a->targetGroupAttractivityMod = GetTargetGroupAttractivityMod();
  } else {
    a->CopyStaticBaseAttractionFrom(lastMovie);
  }
  // Stands after the branch so that a copied block still gets the factor of its own hour: a
  // programme's second block, computed for hour 21, uses hour 21 and not the 20 of its first
  // block. Without a genre the field keeps the value it had.
  if (a->GenreDefinition) a->GenreTimeMod = GetGenreTimeMod(a->GenreDefinition, hour);
}

void TBroadcastMaterialDefaultImpl::AssignDynamicAudienceAttraction(const AttractionPtr& a, int32_t hour,
                                                                    int32_t block,
                                                                    const AttractionPtr& lastMovie,
                                                                    const AttractionPtr&, bool,
                                                                    bool withLuckEffect) {
  AssignBasics(*a, block);
  if (OwnBaseFactors(block, lastMovie)) {
    if (a->GenreDefinition) a->GenrePopularityMod = GetGenrePopularityMod(a->GenreDefinition);
    a->FlagsPopularityMod = GetFlagsPopularityMod();
    a->TrailerMod = GetTrailerMod();
    a->MiscMod = GetMiscMod(hour);
    a->CastMod = GetCastMod();
    a->PublicImageMod = GetPublicImageMod();
  } else {
    a->CopyDynamicBaseAttractionFrom(lastMovie);
  }
  // These factors are set after the copy, so each block has its own. The quality effect in
  // particular depends on the block number, and reads the Quality that AssignBasics has just
  // stored.
  a->QualityOverTimeEffectMod = GetQualityOverTimeEffectMod(a->Quality, block);
  a->GenreMod = GetGenreMod();
  a->FlagsMod = GetFlagsMod();
  if (withLuckEffect) a->LuckMod = GetLuckMod();
}

void TBroadcastMaterialDefaultImpl::AssignSequentialAudienceAttraction(const AttractionPtr& a, int32_t,
                                                                       int32_t block,
                                                                       const AttractionPtr& lastMovie,
                                                                       const AttractionPtr& lastNews,
                                                                       bool withSequenceEffect, bool) {
  // The attraction goes into GetAudienceFlowBonus as an argument, so its totals are brought up to
  // date first for implementations that read it; the default one does not.
  a->Recalculate();
  a->AudienceFlowBonus = GetAudienceFlowBonus(block, a, lastMovie, lastNews);
  if (!withSequenceEffect) return;
  // The bonus has just changed and the attraction is the successor in the sequence calculation, so
  // it is recalculated once more. The effect stored below is not counted yet: whoever calls this
  // step directly has to call Recalculate afterwards, as Compute does.
  a->Recalculate();
  // The news block is the predecessor of a programme.
  a->SequenceEffect = GetSequenceEffect(block, a->GenreDefinition, lastNews, a, lastMovie);
}

AttractionPtr TBroadcastMaterialDefaultImpl::GetStaticAudienceAttraction(int32_t hour, int32_t block,
                                                                         const AttractionPtr& lastMovie,
                                                                         const AttractionPtr& lastNews,
                                                                         bool withSequenceEffect,
                                                                         bool withLuckEffect) {
  return Compute(false, hour, block, lastMovie, lastNews, withSequenceEffect, withLuckEffect);
}

AttractionPtr TBroadcastMaterialDefaultImpl::GetAudienceAttraction(int32_t hour, int32_t block,
                                                                   const AttractionPtr& lastMovie,
                                                                   const AttractionPtr& lastNews,
                                                                   bool withSequenceEffect,
                                                                   bool withLuckEffect) {
  return Compute(true, hour, block, lastMovie, lastNews, withSequenceEffect, withLuckEffect);
}

AttractionPtr TBroadcastMaterialDefaultImpl::Compute(bool withDynamic, int32_t hour, int32_t block,
                                                     const AttractionPtr& lastMovie,
                                                     const AttractionPtr& lastNews, bool withSequenceEffect,
                                                     bool withLuckEffect) {
  auto attraction = std::make_shared<TAudienceAttraction>();
  AssignStaticAudienceAttraction(attraction, hour, block, lastMovie, lastNews, withSequenceEffect,
                                 withLuckEffect);
  // The luck is only assigned in this step, so with the default steps withLuckEffect makes no
  // difference to a static attraction.
  if (withDynamic) {
    AssignDynamicAudienceAttraction(attraction, hour, block, lastMovie, lastNews, withSequenceEffect,
                                    withLuckEffect);
  }
  AssignSequentialAudienceAttraction(attraction, hour, block, lastMovie, lastNews, withSequenceEffect,
                                     withLuckEffect);
  attraction->Recalculate();
  return attraction;
}

// Runs its body once, initialising the modules it uses before it registers the type. The methods
// are registered under the given strings, so renaming one in C++ leaves the registered name as it
// was. Only entries with kScript carry the _exposeToLua mark of their own.
void InitModuleBroadcastMaterialDefaultImpl() {
  ZEVRA_INIT_ONCE();
  InitModuleMathHelper();
  InitModuleGameException();
  InitModuleAudienceAttraction();
  InitModulePublicImage();
  InitModulePopularity();
  constexpr StringView kScript = u"_exposeToLua";
  using M = TBroadcastMaterialDefaultImpl;
  RegisterType<M>()
      .Meta(u"_exposeToLua=\"selected\"")
      .Function(u"_DownsizeNegativeAttraction", &M::_DownsizeNegativeAttraction)
      .Method(u"GetGenrePopularityMod", &M::GetGenrePopularityMod)
      .Method(u"GetGenreMod", &M::GetGenreMod)
      .Method(u"GetGenreTimeMod", &M::GetGenreTimeMod)
      .Method(u"GetGenreTargetGroupMod", &M::GetGenreTargetGroupMod)
      .Method(u"GetFlagPopularityMod", &M::GetFlagPopularityMod)
      .Method(u"GetFlagTargetGroupMod", &M::GetFlagTargetGroupMod)
      .Method(u"GetTargetGroupAttractivityMod", &M::GetTargetGroupAttractivityMod)
      .Method(u"GetTrailerMod", &M::GetTrailerMod)
      .Method(u"GetCastMod", &M::GetCastMod)
      .Method(u"GetMiscMod", &M::GetMiscMod)
      .Method(u"GetPublicImageMod", &M::GetPublicImageMod)
      .Method(u"GetQualityOverTimeEffectMod", &M::GetQualityOverTimeEffectMod)
      .Method(u"GetLuckMod", &M::GetLuckMod)
      .Method(u"GetAudienceFlowBonus", &M::GetAudienceFlowBonus, kScript)
      .Method(u"GetFlagsTargetGroupMod", &M::GetFlagsTargetGroupMod)
      .Method(u"GetFlagsPopularityMod", &M::GetFlagsPopularityMod)
      .Method(u"GetFlagsMod", &M::GetFlagsMod)
      .Method(u"GetSequenceEffect", &M::GetSequenceEffect)
      .Method(u"SetSequenceCalculationPredecessorShare", &M::SetSequenceCalculationPredecessorShare)
      .Method(u"GetStaticAudienceAttraction", &M::GetStaticAudienceAttraction, kScript)
      .Method(u"AssignStaticAudienceAttraction", &M::AssignStaticAudienceAttraction)
      .Method(u"AssignDynamicAudienceAttraction", &M::AssignDynamicAudienceAttraction)
      .Method(u"AssignSequentialAudienceAttraction", &M::AssignSequentialAudienceAttraction)
      .Method(u"GetAudienceAttraction", &M::GetAudienceAttraction, kScript);
}
