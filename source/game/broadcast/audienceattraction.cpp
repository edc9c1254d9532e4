/*
 * Combines the quality, genre, flag, cast, trailer, image, luck and audience flow factors of a
 * broadcast into attraction values per target group and gender. Recalculate starts from 1, applies
 * the factors in a fixed order and stores intermediate stages as separate objects on the way to
 * the final result. The sequence calculation compares a predecessor's final attraction with a
 * successor's base attraction, so both must have been worked out before it runs. Its result has
 * the form of the sequence effect that Recalculate adds near the end. Audience arithmetic changes
 * its receiver, so the helpers work on copies and leave the stored factors as they were.
 */
#include "game/broadcast/audienceattraction.h"

#include "Qelt/core/mathhelper.h"
#include "Qelt/platform/console.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/gameconstants.h"
#include "game/broadcast/broadcastmaterial.h"
#include "game/broadcast/genredefinition.h"

namespace {

using AudiencePtr = std::shared_ptr<TAudience>;
using A = TAudienceAttraction;

// The float factors and the audience factors: AddAttraction and MultiplyAttrFactor walk these.
constexpr float A::*kFloatFactors[] = {
    &A::Quality, &A::GenreTimeMod, &A::GenreMod,           &A::GenrePopularityMod,
    &A::CastMod, &A::FlagsMod,     &A::FlagsPopularityMod, &A::QualityOverTimeEffectMod,
};
// A new audience field has to be listed here, or sums and scaling pass it by. Fields of one
// attraction must not share an audience object, because the walk would then change that object
// once per field.
constexpr AudiencePtr A::*kAudienceFactors[] = {
    &A::TrailerMod,
    &A::GenreTargetGroupMod,
    &A::FlagsTargetGroupMod,
    &A::targetGroupAttractivityMod,
    &A::PublicImageMod,
    &A::MiscMod,
    &A::LuckMod,
    &A::TargetGroupAttractivity,
    &A::AudienceFlowBonus,
    &A::SequenceEffect,
    &A::BaseAttraction,
    &A::FinalAttraction,
    &A::PublicImageAttraction,
};

// Makes a new object on each call, so callers may go on changing the result in place. Both genders
// get the value in all seven groups.
AudiencePtr Filled(float value) {
  auto audience = std::make_shared<TAudience>();
  audience->InitValue(value, value);
  return audience;
}

// A missing factor stays missing in the copy, which lets callers tell "no factor" from a factor of
// zeros.
AudiencePtr CopyOf(const AudiencePtr& audience) { return audience ? audience->Copy() : nullptr; }

// (mod - 1) x influence + 1 of a copy of liking x factor: a liking scaled by its factors, pulled
// towards 1 by the influence.
AudiencePtr Scaled(const AudiencePtr& liking, float factor, float influence) {
  // The liking must be present. With liking 0.8, factor 1.5 and influence 0.5 the steps give 1.2,
  // 0.2, 0.1 and finally 1.1; influence 0 would give 1 and influence 1 the full 1.2.
  auto scaled = liking->Copy();
  scaled->MultiplyFloat(factor).SubtractFloat(1).MultiplyFloat(influence).AddFloat(1);
  return scaled;
}

// Turns a trailer bonus into a multiplier: a bonus of 0, or a side that is missing, becomes 1 and
// changes nothing. The trailer itself must be present.
AudiencePtr TrailerFactor(const AudiencePtr& trailer) {
  auto factor = trailer->Copy();
  factor->MultiplyFloat(A::MODINFLUENCE_TRAILER).AddFloat(1);
  return factor;
}

// The image is a deviation around 0, so -0.2 becomes the multiplier 0.8 and 0 becomes the neutral
// 1. The copy keeps the stored image from growing by 1 with each use.
AudiencePtr ImageFactor(const AudiencePtr& image) {
  auto factor = image->Copy();
  factor->AddFloat(1);
  return factor;
}

String Number(float value) { return MathHelper::NumberToString(value, 3, 1); }

// label + the audience's average text, or the absent form.
String AudienceLine(StringView label, StringView absent, const AudiencePtr& audience) {
  return audience ? String(label) + audience->ToStringAverage() : String(absent);
}

}  // namespace

// ---- settings ----

AudienceAttractionSettingsState::AudienceAttractionSettingsState()
    : sequenceEffectMax(Filled(0.15f)), sequenceEffectMin(Filled(-0.15f)) {}

// Recalculate reads luckEnabled from here on each run, so switching it does not alter attractions
// that are already calculated.
AudienceAttractionSettingsState& AudienceAttractionSettings() {
  return SharedState<AudienceAttractionSettingsState>::Get();
}

// ---- TAudienceAttraction ----

TAudienceAttraction& TAudienceAttraction::Init(int32_t gender, float children, float teenagers,
                                               float houseWives, float employees, float unemployed,
                                               float manager, float pensioners) {
  // Only the object's own two sides are written; the factors and the stored stages keep their
  // values. The override exists for its return type, so that chained calls still see a
  // TAudienceAttraction.
  TAudience::Init(gender, children, teenagers, houseWives, employees, unemployed, manager, pensioners);
  return *this;
}

TAudienceAttraction& TAudienceAttraction::InitValue(float maleValue, float femaleValue) {
  TAudience::InitValue(maleValue, femaleValue);
  return *this;
}

TAudienceAttraction& TAudienceAttraction::InitGenderValue(float maleValue, float femaleValue) {
  return InitValue(maleValue, femaleValue);
}

// Labels the object and the stages that exist at this moment. Recalculate replaces all three
// stages with new objects whose id is 0, so the id has to be set again after it.
void TAudienceAttraction::SetPlayerId(int32_t playerID) {
  Id = playerID;
  for (const AudiencePtr* audience : {&BaseAttraction, &FinalAttraction, &PublicImageAttraction}) {
    if (*audience) (*audience)->Id = playerID;
  }
}

// Sets the outcome directly, bypassing the factors; a later Recalculate overwrites it. Each stage
// gets its own copy, because with a shared object MultiplyAttrFactor would scale the same values
// three times. A missing audience changes nothing.
void TAudienceAttraction::SetFixAttraction(const AudiencePtr& audience) {
  if (!audience) return;
  BaseAttraction = audience->Copy();
  FinalAttraction = audience->Copy();
  PublicImageAttraction = audience->Copy();
  SetValuesFrom(audience);
}

// Sums own values, factors and stages field by field, with no cut, so two final values of 0.7 and
// 0.6 become 1.3. MultiplyAttrFactor with 0.5 then gives the mean, 0.65. Calling Recalculate in
// between would discard the summed stages and rebuild them from the summed factors.
TAudienceAttraction& TAudienceAttraction::AddAttraction(const std::shared_ptr<TAudienceAttraction>& other) {
  if (!other) return *this;
  Add(other);
  for (float A::*factor : kFloatFactors) this->*factor += (*other).*factor;
  for (AudiencePtr A::*factor : kAudienceFactors) {
    // A factor missing here stays missing even if other has it; one missing in other leaves this
    // one unchanged.
    if (this->*factor) (this->*factor)->Add((*other).*factor);
  }
  return *this;
}

// Scales the same fields that AddAttraction sums, so the two can be paired to form averages. The
// stages are scaled directly and not derived again from the scaled factors.
TAudienceAttraction& TAudienceAttraction::MultiplyAttrFactor(float factor) {
  MultiplyFloat(factor);
  for (float A::*field : kFloatFactors) this->*field *= factor;
  for (AudiencePtr A::*field : kAudienceFactors) {
    if (this->*field) (this->*field)->MultiplyFloat(factor);
  }
  return *this;
}

// The same value for all groups and genders. A negative GenreTimeMod counts as 0, which stops the
// multiplication in Recalculate from flipping signs; there is no upper limit here.
AudiencePtr TAudienceAttraction::GetGenreAttractivity() const {
  auto attractivity = Filled(GenreTimeMod);
  attractivity->CutMinimumFloat(0);
  return attractivity;
}

// Returns null unless both the genre and the flag likings are present; Recalculate then leaves
// this step out.
AudiencePtr TAudienceAttraction::GetTargetGroupAttractivity() const {
  if (!GenreTargetGroupMod || !FlagsTargetGroupMod) return nullptr;
  auto result = Filled(1);
  // Each liking is scaled by its popularity and its own modifier before being weakened by its
  // influence. A missing targetGroupAttractivityMod multiplies by nothing, and the final cut
  // limits the product to 0 to 2.
  result->Multiply(Scaled(GenreTargetGroupMod, GenrePopularityMod * GenreMod, MODINFLUENCE_GENRETARGETGROUP))
      .Multiply(Scaled(FlagsTargetGroupMod, FlagsPopularityMod * FlagsMod, MODINFLUENCE_FLAGTARGETGROUP))
      .Multiply(targetGroupAttractivityMod)
      .CutBordersFloat(0, 2);
  return result;
}

// Rebuilds everything from the factors and never from the object's earlier values, so repeated
// calls with unchanged factors and settings give the same result. Missing audience factors are
// skipped.
TAudienceAttraction& TAudienceAttraction::Recalculate() {
  auto r = Filled(1);
  r->MultiplyFloat(Quality);
  TargetGroupAttractivity = GetTargetGroupAttractivity();
  if (TargetGroupAttractivity) r->Multiply(TargetGroupAttractivity);
  if (TrailerMod) r->Multiply(TrailerFactor(TrailerMod));
  if (MiscMod) {
    auto misc = MiscMod->Copy();
    misc->MultiplyFloat(MODINFLUENCE_MISC);
    r->Multiply(misc);
  }
  // A CastMod of 1 is neutral; only its distance from 1 is weighted. With an influence of 0.5, a
  // CastMod of 1.2 would multiply by 1.1.
  r->MultiplyFloat(1 + (CastMod - 1) * MODINFLUENCE_CAST);
  // Taken before image, luck, audience flow and genre time are applied, so none of them affects
  // this stage. With r at 0.4 and Quality 0.5 it becomes (0.4 + 1) x 0.5 = 0.7.
  PublicImageAttraction = r->Copy();
  PublicImageAttraction->AddFloat(1).MultiplyFloat(Quality);
  if (PublicImageMod) r->Multiply(ImageFactor(PublicImageMod));
  // Step 7, the quality over time, is shown by DebugPrint and not applied.
  if (AudienceAttractionSettings().luckEnabled && LuckMod) r->Add(LuckMod);
  if (AudienceFlowBonus) r->Add(AudienceFlowBonus);
  // The copy fixes the stage before genre time and sequence effect change r any further. Since the
  // sequence calculation reads this stage of the successor, the successor's own sequence effect
  // cannot feed back into it.
  BaseAttraction = r->Copy();
  r->Multiply(GetGenreAttractivity());
  // Added after the genre time factor, so that factor does not scale it, and before the cut, which
  // keeps the result within 0 to 1. For example, 0.6 x 1.5 + 0.2 = 1.1 ends as 1.
  if (SequenceEffect) r->Add(SequenceEffect);
  r->CutBordersFloat(0, 1);
  // r is handed over without a copy because nothing changes it afterwards; the object's own sides
  // receive the values, so they and FinalAttraction stay separate.
  FinalAttraction = r;
  SetValuesFrom(r);
  return *this;
}

// The factor lines are worked out from the current fields, but the result line shows the stored
// FinalAttraction. After changing a factor, call Recalculate first or the two will not match.
void TAudienceAttraction::DebugPrint() {
  Console& console = GetConsole();
  console.WriteLine(u" 0. START:     1 ");
  console.WriteLine(u" 1. QUALITY:   * " + Number(Quality));
  // Printing refreshes the stored field, which is why the method is not const.
  TargetGroupAttractivity = GetTargetGroupAttractivity();
  console.WriteLine(AudienceLine(u" 2. TGROUPATT: * ", u" 2. TGROUPATT: -/-", TargetGroupAttractivity));
  console.WriteLine(AudienceLine(u" 3. TRAILER:   * ", u" 3. TRAILER:   -/- ",
                                 TrailerMod ? TrailerFactor(TrailerMod) : nullptr));
  console.WriteLine(AudienceLine(u" 4. MISC:      + ", u" 4. MISC:      -/-", MiscMod));
  console.WriteLine(u" 5. CASTMOD:      + " + Number(CastMod));
  console.WriteLine(AudienceLine(u" 6. IMAGE:     * ", u" 6. IMAGE:     -/-",
                                 PublicImageMod ? ImageFactor(PublicImageMod) : nullptr));
  console.WriteLine(QualityOverTimeEffectMod != 0
                        ? u"(7. QOVERTIME: + " + Number(QualityOverTimeEffectMod) + u" )"
                        : String(u" (7. QOVERTIME: -/-)"));
  console.WriteLine(AudienceAttractionSettings().luckEnabled
                        ? AudienceLine(u" 8. LUCK:      + ", u" 8. LUCK:      -/-", LuckMod)
                        : String(u" 8. LUCK:      disabled"));
  console.WriteLine(AudienceLine(u" 9. AUD.FLOW:  + ", u" 9. AUD.FLOW:  + -/-", AudienceFlowBonus));
  console.WriteLine(AudienceLine(u"10. GENREATT:  * ", u"10. GENREATT:  -/-", GetGenreAttractivity()));
  console.WriteLine(AudienceLine(u"11. SEQUENCE:  + ", u"11. SEQUENCE:  + -/-", SequenceEffect));
  console.WriteLine(AudienceLine(u"12. RES        = ", u"12. RES        = -/-", FinalAttraction));
}

// Returns a new attraction even when from is missing; it then holds the default values.
std::shared_ptr<TAudienceAttraction> TAudienceAttraction::CopyStaticBaseAttraction(
    const std::shared_ptr<TAudienceAttraction>& from) {
  auto attraction = std::make_shared<TAudienceAttraction>();
  attraction->CopyStaticBaseAttractionFrom(from);
  return attraction;
}

// Takes deep copies, so later arithmetic on one attraction does not reach the other. A factor
// missing in from is cleared here too, whereas a missing from changes nothing.
void TAudienceAttraction::CopyStaticBaseAttractionFrom(const std::shared_ptr<TAudienceAttraction>& from) {
  if (!from) return;
  targetGroupAttractivityMod = CopyOf(from->targetGroupAttractivityMod);
  GenreTargetGroupMod = CopyOf(from->GenreTargetGroupMod);
  FlagsTargetGroupMod = CopyOf(from->FlagsTargetGroupMod);
  FinalAttraction = CopyOf(from->FinalAttraction);
}

// Replaces the listed factors only and recalculates nothing, so the stages and own values stay as
// they were until Recalculate runs. GenreTimeMod, GenreMod, FlagsMod, LuckMod and SequenceEffect
// keep the receiver's values.
void TAudienceAttraction::CopyDynamicBaseAttractionFrom(const std::shared_ptr<TAudienceAttraction>& from) {
  if (!from) return;
  Quality = from->Quality;
  CastMod = from->CastMod;
  GenrePopularityMod = from->GenrePopularityMod;
  FlagsPopularityMod = from->FlagsPopularityMod;
  TrailerMod = CopyOf(from->TrailerMod);
  MiscMod = CopyOf(from->MiscMod);
  PublicImageMod = CopyOf(from->PublicImageMod);
  AudienceFlowBonus = CopyOf(from->AudienceFlowBonus);
}

// ---- TSequenceCalculation ----

AudiencePtr TSequenceCalculation::GetSequenceDefault(const AudiencePtr& riseMod,
                                                     const AudiencePtr& shrinkMod) {
  // The modifiers are copied because the cuts work in place and the caller's audiences must keep
  // their values.
  const AudiencePtr rise = CopyOf(riseMod);
  if (rise) rise->CutBordersFloat(0.8f, 1.25f);
  const AudiencePtr shrink = CopyOf(shrinkMod);
  if (shrink) shrink->CutBordersFloat(0.25f, 1.25f);
  const AudiencePtr predecessor = Predecessor ? Predecessor->FinalAttraction : nullptr;
  const AudiencePtr successor = Successor ? Successor->BaseAttraction : nullptr;
  // Supplies a neutral value for an absent audience: 1 for the modifiers, 0 for attractions and
  // shares. A share of 0 makes the effect 0, while an absent predecessor counts as an attraction
  // of 0 and can still pull the successor down.
  const auto valueOf = [](const AudiencePtr& audience, int32_t group, int32_t gender, float absent) {
    return audience ? audience->GetGenderValue(group, gender) : absent;
  };

  auto result = std::make_shared<TAudience>();
  for (int32_t index = 1; index <= ZVRTargetGroup::baseGroupCount; ++index) {
    const int32_t group = ZVRTargetGroup::GetAtIndex(index);
    for (const int32_t gender : {ZVRPersonGender::FEMALE, ZVRPersonGender::MALE}) {
      result->SetGenderValue(
          group,
          CalcSequenceCase(valueOf(predecessor, group, gender, 0), valueOf(successor, group, gender, 0),
                           valueOf(rise, group, gender, 1), valueOf(shrink, group, gender, 1),
                           valueOf(PredecessorShareOnRise, group, gender, 0),
                           valueOf(PredecessorShareOnShrink, group, gender, 0)),
          gender);
    }
  }
  return result;
}

// Moves the successor towards the predecessor by the given share and returns only the difference:
// a bonus after a stronger predecessor, a deduction after a weaker one, and 0 when they are equal.
float TSequenceCalculation::CalcSequenceCase(float predecessor, float successor, float riseMod,
                                             float shrinkMod, float riseShare, float shrinkShare) {
  if (predecessor >= successor) {
    // With predecessor 0.5, successor 0.3, share 0.2 and shrinkMod 1 this is (0.1 + 0.24) - 0.3 =
    // 0.04. A smaller shrinkMod reduces the bonus.
    return shrinkMod * ((predecessor * shrinkShare + successor * (1 - shrinkShare)) - successor);
  }
  // riseMod divides, so it must not be 0, and a larger one softens the deduction. Predecessor 0.2,
  // successor 0.4, share 0.5 and riseMod 1.25 give (0.1 + 0.2 - 0.4) / 1.25 = -0.08.
  return ((predecessor * riseShare + successor * (1 - riseShare)) - successor) / riseMod;
}

// ---- module ----

void InitModuleAudienceAttraction() {
  ZEVRA_INIT_ONCE();
  InitModuleMathHelper();
  InitModuleGameConstants();
  InitModuleAudience();
  InitModuleGenreDefinition();
  InitModuleBroadcastMaterial();
  constexpr StringView kScript = u"_exposeToLua";
  // The type is marked "selected", and only members registered with kScript as an extra argument
  // carry the tag themselves. A new member that needs the tag must pass it as well.
  RegisterType<A>()
      .Meta(u"_exposeToLua=\"selected\"")
      .Constant(u"MODINFLUENCE_GENREPOPULARITY", A::MODINFLUENCE_GENREPOPULARITY)
      .Constant(u"MODINFLUENCE_FLAGPOPULARITY", A::MODINFLUENCE_FLAGPOPULARITY)
      .Constant(u"MODINFLUENCE_TRAILER", A::MODINFLUENCE_TRAILER)
      .Constant(u"MODINFLUENCE_GENRETARGETGROUP", A::MODINFLUENCE_GENRETARGETGROUP)
      .Constant(u"MODINFLUENCE_FLAGTARGETGROUP", A::MODINFLUENCE_FLAGTARGETGROUP)
      .Constant(u"MODINFLUENCE_MISC", A::MODINFLUENCE_MISC)
      .Constant(u"MODINFLUENCE_CAST", A::MODINFLUENCE_CAST)
      .Field(u"BroadcastType", &A::BroadcastType, kScript)
      .Field(u"Quality", &A::Quality, kScript)
      .Field(u"TrailerMod", &A::TrailerMod)
      .Field(u"GenreTargetGroupMod", &A::GenreTargetGroupMod)
      .Field(u"FlagsTargetGroupMod", &A::FlagsTargetGroupMod)
      .Field(u"targetGroupAttractivityMod", &A::targetGroupAttractivityMod)
      .Field(u"GenreTimeMod", &A::GenreTimeMod)
      .Field(u"GenreMod", &A::GenreMod)
      .Field(u"GenrePopularityMod", &A::GenrePopularityMod)
      .Field(u"CastMod", &A::CastMod)
      .Field(u"FlagsMod", &A::FlagsMod)
      .Field(u"FlagsPopularityMod", &A::FlagsPopularityMod)
      .Field(u"PublicImageMod", &A::PublicImageMod)
      .Field(u"MiscMod", &A::MiscMod)
      .Field(u"QualityOverTimeEffectMod", &A::QualityOverTimeEffectMod)
      .Field(u"LuckMod", &A::LuckMod)
      .Field(u"TargetGroupAttractivity", &A::TargetGroupAttractivity)
      .Field(u"AudienceFlowBonus", &A::AudienceFlowBonus)
      .Field(u"SequenceEffect", &A::SequenceEffect)
      .Field(u"BaseAttraction", &A::BaseAttraction, kScript)
      .Field(u"FinalAttraction", &A::FinalAttraction, kScript)
      .Field(u"PublicImageAttraction", &A::PublicImageAttraction)
      .Field(u"GenreDefinition", &A::GenreDefinition)
      .Field(u"Malfunction", &A::Malfunction, kScript)
      .Method(u"Init", &A::Init)
      .Method(u"InitValue", &A::InitValue)
      .Method(u"InitGenderValue", &A::InitGenderValue)
      .Method(u"SetPlayerId", &A::SetPlayerId)
      .Method(u"SetFixAttraction", &A::SetFixAttraction)
      .Method(u"AddAttraction", &A::AddAttraction)
      .Method(u"MultiplyAttrFactor", &A::MultiplyAttrFactor)
      .Method(u"GetGenreAttractivity", &A::GetGenreAttractivity)
      .Method(u"GetTargetGroupAttractivity", &A::GetTargetGroupAttractivity)
      .Method(u"Recalculate", &A::Recalculate)
      .Method(u"DebugPrint", &A::DebugPrint)
      .Function(u"CopyStaticBaseAttraction", &A::CopyStaticBaseAttraction)
      .Method(u"CopyStaticBaseAttractionFrom", &A::CopyStaticBaseAttractionFrom)
      .Method(u"CopyDynamicBaseAttractionFrom", &A::CopyDynamicBaseAttractionFrom);
  using S = TSequenceCalculation;
  RegisterType<S>()
      .Field(u"Predecessor", &S::Predecessor)
      .Field(u"Successor", &S::Successor)
      .Field(u"PredecessorShareOnRise", &S::PredecessorShareOnRise)
      .Field(u"PredecessorShareOnShrink", &S::PredecessorShareOnShrink)
      .Method(u"GetSequenceDefault", &S::GetSequenceDefault)
      .Method(u"CalcSequenceCase", &S::CalcSequenceCase);
  // Adds a method to a type of another module, after that module's own initialisation has run
  // above.
  RegisterType<TBroadcastMaterial>().Method(u"GetAudienceAttraction",
                                            &TBroadcastMaterial::GetAudienceAttraction, kScript);
}
