// The popularity of a programme person: a TPopularity with the bounds genres have too, moved by the
// productions the person finishes and by the broadcasts of programmes with the person.
//
//   auto popularity = TPersonPopularity::Create(person->GetGUID(), 0, 10);
//   GetPopularityManager().AddPopularity(popularity);
//   popularity->FinishProgrammeProduction(data);     // "time", "quality", "job"
//   popularity->FinishBroadcastingProgramme(data);   // "attractionQuality", "audienceWholeMarketQuote"
#pragma once

#include <memory>

#include "Qelt/core/data.h"
#include "game/broadcast/popularity.h"

class TPersonPopularity : public TPopularity {
  ZEVRA_TYPE(TPersonPopularity, TPopularity)

  // The shared bounds, then the reference GUID, the value and the long-term value.
  static std::shared_ptr<TPersonPopularity> Create(StringView referenceGUID, float popularity,
                                                   float longTermPopularity);

  // The trend grows with the production's "quality" (fading over 40 days after its "time", default
  // now) weighted by the "job" (director 0.8, actor and host 1.0, ...), at most by 1.5.
  virtual void FinishProgrammeProduction(const std::shared_ptr<TData>& data);
  // The trend grows with "attractionQuality" x "audienceWholeMarketQuote" (held in 0 .. 1), at most
  // by 1.5.
  virtual void FinishBroadcastingProgramme(const std::shared_ptr<TData>& data);
};

void InitModulePersonPopularity();
