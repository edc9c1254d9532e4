// The game configuration: run settings of the interface and the observer mode, plus two open
// stores, free values and named float modifiers (the game-configuration modifier changes the
// latter while it runs and takes its change back when undone). One instance, made when the module
// initialises and reached through GameConfig(); its fields are read directly.
//
//   const float factor = GameConfig().GetModifier(u"Price.AdContract", 1.0f);  // 1.0 while unset
//   GameConfig().SetModifier(u"price.adcontract", 1.5f);                       // keys in any case
#pragma once

#include <memory>

#include "Qelt/core/data.h"
#include "Qelt/core/rectangle.h"

class TGameConfig : public TObject {
  ZEVRA_TYPE(TGameConfig, TObject)

  // While set, the game follows observedObject instead of the active player.
  int32_t observerMode = 0;
  ObjectPtr observedObject;
  std::shared_ptr<TRectangle> interfaceRect = TRectangle::Create(0, 385, 800, 215);
  std::shared_ptr<TRectangle> nonInterfaceRect = TRectangle::Create(0, 0, 800, 385);
  int32_t isChristmasTime = 0;
  int32_t KeepBankruptPlayerFinances = 1;
  // Date placeholders of the world clock.
  String dateFormat = u"d.m.y";
  String devGUID;
  std::shared_ptr<TData> _values;     // made on first GetValues
  std::shared_ptr<TData> _modifiers;  // made on first SetModifier

  static std::shared_ptr<TGameConfig> GetInstance();

  // True while observerMode is set and obj is the observed object itself (an equal object is not
  // observed; nor is null).
  bool IsObserved(const ObjectPtr& obj) const;
  // observedObject while observerMode is set, else null.
  ObjectPtr GetObservedObject() const;
  // Stores obj; observerMode stays as it is.
  bool SetObservedObject(const ObjectPtr& obj);
  std::shared_ptr<TData> GetValues();
  // The modifier under key (any letter case); defaultValue while it was never set.
  float GetModifier(StringView key, float defaultValue) const;
  void SetModifier(StringView key, float value);
};

TGameConfig& GameConfig();

void InitModuleGameConfig();
