/*
 * Applies a game modifier to an audience its caller passes in. The work sits in ModifierFunc,
 * which fetches the audience through RequireAudience and scales it, while RunFunc just reports 1.
 * The weather variant shares the parameter check and leaves the audience as it is. The init
 * function registers both types, but only the plain modifier gets a creator name.
 */
#include "game/broadcast/gamemodifieraudience.h"

#include "Qelt/platform/exception.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"
#include "game/broadcast/audience.h"

std::shared_ptr<TGameModifierBase> TGameModifierAudience::CreateNewInstance() const {
  return std::make_shared<TGameModifierAudience>();
}

std::shared_ptr<TGameModifierBase> TGameModifierAudience::Copy() const {
  auto copy = TGameModifierBase::Copy();
  // The base copy comes back as the base type, so the cast is needed to reach audienceMod.
  if (const auto audience = std::dynamic_pointer_cast<TGameModifierAudience>(copy))
    audience->audienceMod = audienceMod;
  return copy;
}

String TGameModifierAudience::ToString() const { return u"ModifierAudience"; }

int32_t TGameModifierAudience::RunFunc(const std::shared_ptr<TData>&) { return 1; }

std::shared_ptr<TAudience> TGameModifierAudience::RequireAudience(const std::shared_ptr<TData>& params,
                                                                  StringView prefix) {
  auto audience = params ? params->Get(u"audience").As<TAudience>() : nullptr;
  // Null params and a missing or differently typed audience end in the same error, so callers use
  // the result unchecked.
  if (!audience) Throw(String(prefix) + u" failed. Param misses 'audience'.");
  return audience;
}

int32_t TGameModifierAudience::ModifierFunc(const std::shared_ptr<TData>& params) {
  // The caller's audience itself is changed, so repeated calls add up: with 0.5, two calls leave a
  // quarter.
  RequireAudience(params, ToString())->MultiplyFloat(audienceMod);
  return 1;
}

std::shared_ptr<TGameModifierBase> TGameModifierAudience_Weather::CreateNewInstance() const {
  return std::make_shared<TGameModifierAudience_Weather>();
}

int32_t TGameModifierAudience_Weather::ModifierFunc(const std::shared_ptr<TData>& params) {
  // The inherited ToString gives the plain modifier's prefix, so this one is spelled out.
  RequireAudience(params, u"ModifierAudience:Weather");
  return 1;
}

void InitModuleGameModifierAudience() {
  ZEVRA_INIT_ONCE();
  InitModuleGameModifier();
  InitModuleAudience();
  using M = TGameModifierAudience;
  RegisterType<M>()
      .Field(u"audienceMod", &M::audienceMod)
      .Method(u"CreateNewInstance", &M::CreateNewInstance)
      .Method(u"Copy", &M::Copy)
      .Method(u"ToString", &M::ToString)
      .Method(u"RunFunc", &M::RunFunc)
      .Method(u"ModifierFunc", &M::ModifierFunc);
  using W = TGameModifierAudience_Weather;
  RegisterType<W>()
      .Method(u"CreateNewInstance", &W::CreateNewInstance)
      .Method(u"ModifierFunc", &W::ModifierFunc);
  TGameModifierManager::RegisterCreateFunction(u"ModifyAudience",
                                               [] { return std::make_shared<TGameModifierAudience>(); });
}
