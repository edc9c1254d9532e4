// What one broadcast achieved for one player: the audience reached, the potential maximum audience
// (the people the player's stations reach who watch at that hour) and the whole market of that
// hour, with the quotes derived from them.
//
// Results share their audience objects on purpose: CopyFrom and ToAudienceResultBase hand over the
// same TAudience objects, so a later Add on one shows in the other. Callers that want a value of
// their own take a Copy.
//
//   auto result = std::make_shared<TAudienceResult>();
//   result->Audience->InitWithBreakdown(120000);
//   result->PotentialMaxAudience->InitWithBreakdown(1000000);
//   float quote = result->GetAudienceQuotePercentage(-1);   // 0.12
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/base/gameobject.h"
#include "game/broadcast/audience.h"

class TAudienceAttraction;

class TAudienceResultBase : public TObject {
  ZEVRA_TYPE(TAudienceResultBase, TObject)

  TAudienceResultBase() { Reset(); }

  int32_t PlayerId = 0;
  String Title;
  int64_t Time = 0;
  // The material broadcast (a broadcast material: a named game object); absent when new.
  std::shared_ptr<TNamedGameObject> broadcastMaterial;
  // 1 when the broadcast failed.
  int32_t broadcastOutage = 0;
  std::shared_ptr<TAudience> Audience;
  std::shared_ptr<TAudience> WholeMarket;
  std::shared_ptr<TAudience> PotentialMaxAudience;

  // Takes everything but the outage flag from other, sharing its audience objects; a missing other
  // changes nothing.
  virtual TAudienceResultBase& CopyFrom(const std::shared_ptr<TAudienceResultBase>& other);
  // New empty audience, whole market and potential maximum.
  virtual void Reset();
  // A new result holding the sums of the present entries' audiences, whole markets and potential
  // maxima, each divided by the number of entries (missing ones included) when there are two or
  // more.
  static std::shared_ptr<TAudienceResultBase> CreateAverage(
      const std::vector<std::shared_ptr<TAudienceResultBase>>& results);
  // Title, else the material's title, else "".
  virtual String GetTitle() const;
  // The field, made empty when absent.
  virtual std::shared_ptr<TAudience> GetPotentialMaxAudience();
  // A copy of the audience divided group by group by the potential maximum (TAudience::Divide,
  // which may raise); a new empty audience without one.
  virtual std::shared_ptr<TAudience> GetAudienceQuote();
  // Per group, men and women together: audience / potential maximum; 0 where the potential
  // maximum is 0.
  virtual std::shared_ptr<TAudienceBase> GetGenderlessAudienceQuote();
  // Audience sum / potential maximum sum over both genders (gender -1) or one gender's sums; 0 when
  // the potential maximum is 0 (a player without reach).
  virtual float GetAudienceQuotePercentage(int32_t gender = -1);
  // A copy of the potential maximum divided by the whole market; a new empty audience when the
  // potential maximum sums to 0.
  virtual std::shared_ptr<TAudience> GetPotentialMaxAudienceQuote();
  // Potential maximum / whole market, as GetAudienceQuotePercentage.
  virtual float GetPotentialMaxAudienceQuotePercentage(int32_t gender = -1);
  // A copy of the audience divided by the whole market; a new empty audience when the audience is
  // absent or sums to 0.
  virtual std::shared_ptr<TAudience> GetWholeMarketAudienceQuote();
  // Audience / whole market, as GetAudienceQuotePercentage.
  virtual float GetWholeMarketAudienceQuotePercentage(int32_t gender = -1);
  // A developer text: the men's/women's sums of audience, potential maximum and whole market, the
  // quote's average, and one line per present object.
  String ToString() const override;
};

class TAudienceResult : public TAudienceResultBase {
  ZEVRA_TYPE(TAudienceResult, TAudienceResultBase)

  // The attraction the audience was computed from; absent when new.
  std::shared_ptr<TAudienceAttraction> AudienceAttraction;
  std::shared_ptr<TAudience> competitionAttractionModifier;

  void Reset() override;
  // A new base result with the same values and shared audience objects (the outage flag is not
  // taken); the argument is not used.
  virtual std::shared_ptr<TAudienceResultBase> ToAudienceResultBase(int32_t ignored = 0) const;
  // Adds other's whole market, potential maximum and audience to this one's, then takes other's
  // attraction object. A missing other changes nothing.
  virtual TAudienceResult& AddResult(const std::shared_ptr<TAudienceResult>& other);
};

void InitModuleAudienceResult();
