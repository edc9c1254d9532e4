/*
 * Implements the sums and quotes of one player's broadcast result. Figures enter through
 * AddResult, which adds one market's shares at a time into the three audience objects, or through
 * CopyFrom, which replaces the pointers. The quote methods then only divide: the ones returning an
 * audience work group by group on a copy, the percentage ones divide plain sums and turn an empty
 * divisor into 0. Since the audience objects can be shared between results, code here divides
 * copies or newly made sums, while AddResult deliberately changes the objects in place.
 */
#include "game/broadcast/audienceresult.h"

#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/gameconstants.h"
#include "game/broadcast/audienceattraction.h"

namespace {

// Gender -1 takes both genders together. A missing audience counts as 0, so callers can pass an
// absent field without checking it first.
float SumOf(const std::shared_ptr<TAudience>& audience, int32_t gender) {
  if (!audience) return 0;
  return gender == -1 ? audience->GetTotalSum() : audience->GetGenderSum(gender);
}

// part / whole over both genders (-1) or one; 0 for an empty whole, so that a player without
// reach gets a quote of 0 rather than NaN.
float Share(const std::shared_ptr<TAudience>& part, const std::shared_ptr<TAudience>& whole, int32_t gender) {
  // A missing whole also sums to 0 and ends in the 0 branch. Example: 120000 reached of 1000000
  // gives 0.12, and 0 of 0 gives 0.
  const float divisor = SumOf(whole, gender);
  return divisor == 0 ? 0.0f : SumOf(part, gender) / divisor;
}

// A copy of audience divided by divisor (TAudience::Divide).
std::shared_ptr<TAudience> Quotient(const std::shared_ptr<TAudience>& audience,
                                    const std::shared_ptr<TAudience>& divisor) {
  // Divide changes the object it is called on. Without the copy, asking for a quote would
  // overwrite the head counts of this result and of those sharing the object.
  auto quote = audience->Copy();
  quote->Divide(divisor);
  return quote;
}

// Takes the field by reference, so the new audience stays in the result and later additions go
// into the same object.
TAudience& Made(std::shared_ptr<TAudience>& field) {
  if (!field) field = std::make_shared<TAudience>();
  return *field;
}

}  // namespace

TAudienceResultBase& TAudienceResultBase::CopyFrom(const std::shared_ptr<TAudienceResultBase>& other) {
  // Assigning pointers is enough here because sharing is intended. Fields that TAudienceResult
  // adds are not touched.
  if (!other) return *this;
  PlayerId = other->PlayerId;
  Title = other->Title;
  Time = other->Time;
  broadcastMaterial = other->broadcastMaterial;
  Audience = other->Audience;
  WholeMarket = other->WholeMarket;
  PotentialMaxAudience = other->PotentialMaxAudience;
  return *this;
}

// Puts new objects in the fields instead of zeroing the old ones, so a result that shares the old
// audiences keeps its figures.
void TAudienceResultBase::Reset() {
  Audience = std::make_shared<TAudience>();
  WholeMarket = std::make_shared<TAudience>();
  PotentialMaxAudience = std::make_shared<TAudience>();
}

std::shared_ptr<TAudienceResultBase> TAudienceResultBase::CreateAverage(
    const std::vector<std::shared_ptr<TAudienceResultBase>>& results) {
  // The constructor has already made the three audiences empty, so the sums can start at once.
  // Player, title and time keep their initial values.
  auto average = std::make_shared<TAudienceResultBase>();
  for (const auto& result : results) {
    if (!result) continue;
    average->Audience->Add(result->Audience);
    average->WholeMarket->Add(result->WholeMarket);
    average->PotentialMaxAudience->Add(result->PotentialMaxAudience);
  }
  // The divisor is the length of the list. Example: audiences of 300 and 600 plus one missing
  // entry give 900 / 3 = 300. A single entry is its own average, and an empty list must not reach
  // a division by 0.
  if (results.size() >= 2) {
    const float count = static_cast<float>(results.size());
    average->Audience->DivideFloat(count);
    average->WholeMarket->DivideFloat(count);
    average->PotentialMaxAudience->DivideFloat(count);
  }
  return average;
}

String TAudienceResultBase::GetTitle() const {
  if (!Title.empty()) return Title;
  return broadcastMaterial ? broadcastMaterial->GetTitle() : String();
}

std::shared_ptr<TAudience> TAudienceResultBase::GetPotentialMaxAudience() {
  // Stores the empty audience in the field, so asking for the potential maximum can change the
  // result. ToString avoids this method for that reason.
  Made(PotentialMaxAudience);
  return PotentialMaxAudience;
}

std::shared_ptr<TAudience> TAudienceResultBase::GetAudienceQuote() {
  if (!Audience) return std::make_shared<TAudience>();
  return Quotient(Audience, GetPotentialMaxAudience());
}

std::shared_ptr<TAudienceBase> TAudienceResultBase::GetGenderlessAudienceQuote() {
  const auto potential = GetPotentialMaxAudience();
  auto quote = std::make_shared<TAudienceBase>();
  // Group positions count from 1, and GetAtIndex turns a position into the group's id, which is
  // what the value methods take.
  for (int32_t index = 1; index <= ZVRTargetGroup::baseGroupCount; ++index) {
    const int32_t group = ZVRTargetGroup::GetAtIndex(index);
    const float divisor = potential->GetTotalValue(group);
    const float value = Audience ? Audience->GetTotalValue(group) : 0.0f;
    // The check is made per group, because one group can have no potential viewers while the
    // others do.
    quote->SetValue(group, divisor == 0 ? 0.0f : value / divisor);
  }
  return quote;
}

float TAudienceResultBase::GetAudienceQuotePercentage(int32_t gender) {
  return Share(Audience, GetPotentialMaxAudience(), gender);
}

std::shared_ptr<TAudience> TAudienceResultBase::GetPotentialMaxAudienceQuote() {
  const auto potential = GetPotentialMaxAudience();
  // Without potential viewers there is nothing to relate to the market, so the division is skipped
  // and the quote stays empty.
  if (potential->GetTotalSum() == 0) return std::make_shared<TAudience>();
  return Quotient(potential, WholeMarket);
}

float TAudienceResultBase::GetPotentialMaxAudienceQuotePercentage(int32_t gender) {
  return Share(GetPotentialMaxAudience(), WholeMarket, gender);
}

std::shared_ptr<TAudience> TAudienceResultBase::GetWholeMarketAudienceQuote() {
  if (!Audience || Audience->GetTotalSum() == 0) return std::make_shared<TAudience>();
  return Quotient(Audience, WholeMarket);
}

float TAudienceResultBase::GetWholeMarketAudienceQuotePercentage(int32_t gender) {
  return Share(Audience, WholeMarket, gender);
}

String TAudienceResultBase::ToString() const {
  // Gives "men/women" as whole numbers with the fraction cut off, or "--" for an absent audience,
  // so the text can be made from a partly filled result.
  const auto sums = [](const std::shared_ptr<TAudience>& audience) -> String {
    if (!audience) return u"--";
    return IntToText(TruncToInt(audience->GetGenderSum(ZVRPersonGender::MALE))) + u"/" +
           IntToText(TruncToInt(audience->GetGenderSum(ZVRPersonGender::FEMALE)));
  };
  const String head =
      sums(Audience) + u"  /  " + sums(PotentialMaxAudience) + u" / " + sums(WholeMarket) + u"  ";
  // The quote as GetAudienceQuote gives it, without making a missing potential maximum here.
  const auto quote = Audience ? Quotient(Audience, PotentialMaxAudience ? PotentialMaxAudience
                                                                        : std::make_shared<TAudience>())
                              : std::make_shared<TAudience>();
  String text = head + u" Q:" + quote->ToStringAverage();
  // As many spaces as the head has characters, so that the A, PM and WM lines start below the Q
  // part.
  const String indent(head.size(), u' ');
  if (Audience) text += u"\n" + indent + u" A:" + Audience->ToString();
  if (PotentialMaxAudience) text += u"\n" + indent + u"PM:" + PotentialMaxAudience->ToString();
  if (WholeMarket) text += u"\n" + indent + u"WM:" + WholeMarket->ToString();
  return text;
}

void TAudienceResult::Reset() { TAudienceResultBase::Reset(); }

// Later AddResult calls on this result also show in the returned one, because they add into the
// same audience objects. The attraction and the competition modifier have no place in the base
// type and are left behind.
std::shared_ptr<TAudienceResultBase> TAudienceResult::ToAudienceResultBase(int32_t) const {
  auto result = std::make_shared<TAudienceResultBase>();
  result->PlayerId = PlayerId;
  result->Time = Time;
  result->Title = Title;
  result->broadcastMaterial = broadcastMaterial;
  result->Audience = Audience;
  result->PotentialMaxAudience = PotentialMaxAudience;
  result->WholeMarket = WholeMarket;
  return result;
}

TAudienceResult& TAudienceResult::AddResult(const std::shared_ptr<TAudienceResult>& other) {
  if (!other) return *this;
  // Made supplies an empty audience where a field is absent, so the first addition works like the
  // later ones.
  Made(WholeMarket).Add(other->WholeMarket);
  Made(PotentialMaxAudience).Add(other->PotentialMaxAudience);
  Made(Audience).Add(other->Audience);
  // The attraction is replaced, not combined: after several markets the result holds the one from
  // the last market added, even if that is none.
  AudienceAttraction = other->AudienceAttraction;
  return *this;
}

void InitModuleAudienceResult() {
  ZEVRA_INIT_ONCE();
  InitModuleGameObject();
  InitModuleAudience();
  InitModuleAudienceAttraction();
  // Marks the members meant for Lua, as the type itself is registered with "selected". CopyFrom,
  // Reset, CreateAverage and ToString are registered without the mark.
  constexpr StringView kScript = u"_exposeToLua";
  using B = TAudienceResultBase;
  RegisterType<B>()
      .Meta(u"_exposeToLua=\"selected\"")
      .Field(u"PlayerId", &B::PlayerId, kScript)
      .Field(u"Title", &B::Title, kScript)
      .Field(u"Time", &B::Time, kScript)
      .Field(u"broadcastMaterial", &B::broadcastMaterial, kScript)
      .Field(u"broadcastOutage", &B::broadcastOutage, kScript)
      .Field(u"Audience", &B::Audience, kScript)
      .Field(u"WholeMarket", &B::WholeMarket, kScript)
      .Field(u"PotentialMaxAudience", &B::PotentialMaxAudience, kScript)
      .Method(u"CopyFrom", &B::CopyFrom)
      .Method(u"Reset", &B::Reset)
      .Function(u"CreateAverage", &B::CreateAverage)
      .Method(u"GetTitle", &B::GetTitle, kScript)
      .Method(u"GetPotentialMaxAudience", &B::GetPotentialMaxAudience, kScript)
      .Method(u"GetAudienceQuote", &B::GetAudienceQuote, kScript)
      .Method(u"GetGenderlessAudienceQuote", &B::GetGenderlessAudienceQuote, kScript)
      .Method(u"GetAudienceQuotePercentage", &B::GetAudienceQuotePercentage, kScript)
      .Method(u"GetPotentialMaxAudienceQuote", &B::GetPotentialMaxAudienceQuote, kScript)
      .Method(u"GetPotentialMaxAudienceQuotePercentage", &B::GetPotentialMaxAudienceQuotePercentage, kScript)
      .Method(u"GetWholeMarketAudienceQuote", &B::GetWholeMarketAudienceQuote, kScript)
      .Method(u"GetWholeMarketAudienceQuotePercentage", &B::GetWholeMarketAudienceQuotePercentage, kScript)
      .Method(u"ToString", &B::ToString);
  using R = TAudienceResult;
  // Registered after its base type. Of the members added here, only the attraction carries the Lua
  // mark.
  RegisterType<R>()
      .Meta(u"_exposeToLua=\"selected\"")
      .Field(u"AudienceAttraction", &R::AudienceAttraction, kScript)
      .Field(u"competitionAttractionModifier", &R::competitionAttractionModifier)
      .Method(u"Reset", &R::Reset)
      .Method(u"ToAudienceResultBase", &R::ToAudienceResultBase)
      .Method(u"AddResult", &R::AddResult);
}
