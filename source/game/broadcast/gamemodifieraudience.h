// The game modifier "ModifyAudience" (TGameModifierAudience): it scales an audience handed to it
// instead of running. ModifierFunc multiplies the TAudience under "audience" of its parameters by
// audienceMod (0.5 unless changed) and raises "ModifierAudience failed. Param misses 'audience'."
// without one; Run changes nothing.
//
//   auto modifier = GetGameModifierManager().CreateAndInit(u"ModifyAudience", nullptr);
//   auto params = TData::Create();
//   params->Add(u"audience", Value(audience));
//   modifier->ModifierFunc(params);                          // audience x 0.5
//
// The weather variant (TGameModifierAudience_Weather, not registered by name) only checks its
// parameter: what weather does to the audience is not decided yet.
#pragma once

#include <memory>

#include "game/base/gamemodifier.h"

class TAudience;

class TGameModifierAudience : public TGameModifierBase {
  ZEVRA_TYPE(TGameModifierAudience, TGameModifierBase)

  float audienceMod = 0.5f;

  std::shared_ptr<TGameModifierBase> CreateNewInstance() const override;
  // The base's copy and audienceMod.
  std::shared_ptr<TGameModifierBase> Copy() const override;
  // "ModifierAudience".
  String ToString() const override;
  // Nothing: the audience changes through ModifierFunc. 1.
  int32_t RunFunc(const std::shared_ptr<TData>& params) override;
  // Multiplies params' "audience" by audienceMod; 1. Raises without it.
  int32_t ModifierFunc(const std::shared_ptr<TData>& params) override;

 protected:
  // The audience under "audience", or the error "<prefix> failed. Param misses 'audience'.".
  static std::shared_ptr<TAudience> RequireAudience(const std::shared_ptr<TData>& params, StringView prefix);
};

class TGameModifierAudience_Weather : public TGameModifierAudience {
  ZEVRA_TYPE(TGameModifierAudience_Weather, TGameModifierAudience)

  std::shared_ptr<TGameModifierBase> CreateNewInstance() const override;
  // Raises "ModifierAudience:Weather failed. Param misses 'audience'." without an audience;
  // changes nothing otherwise. 1.
  int32_t ModifierFunc(const std::shared_ptr<TData>& params) override;
};

// Registers the types and the creator "ModifyAudience".
void InitModuleGameModifierAudience();
