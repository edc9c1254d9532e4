/*
 * Holds the run settings in one shared instance, reached through GameConfig(). The observer
 * methods answer from observerMode and observedObject together, so an object can be stored while
 * the mode is off and counts once it is switched on. The two open stores are created when first
 * needed; a null modifier store simply means that no modifier was set.
 */
#include "game/base/gameconfig.h"

#include "Qelt/platform/module.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"

std::shared_ptr<TGameConfig> TGameConfig::GetInstance() { return InstanceSlot<TGameConfig>::Get(); }

TGameConfig& GameConfig() { return *TGameConfig::GetInstance(); }

bool TGameConfig::IsObserved(const ObjectPtr& obj) const {
  return observerMode && obj && obj == observedObject;
}

// The stored object is hidden, not cleared, while the mode is off.
ObjectPtr TGameConfig::GetObservedObject() const { return observerMode ? observedObject : nullptr; }

bool TGameConfig::SetObservedObject(const ObjectPtr& obj) {
  observedObject = obj;
  return true;
}

std::shared_ptr<TData> TGameConfig::GetValues() {
  if (!_values) _values = TData::Create();
  return _values;
}

float TGameConfig::GetModifier(StringView key, float defaultValue) const {
  // Reading does not create the store, which lets this method stay const.
  if (!_modifiers) return defaultValue;
  return _modifiers->GetFloat(Value(key), defaultValue);
}

void TGameConfig::SetModifier(StringView key, float value) {
  if (!_modifiers) _modifiers = TData::Create();
  // Values go in as numbers and GetModifier reads them back as floats under the same key.
  _modifiers->AddNumber(Value(key), value);
}

void InitModuleGameConfig() {
  ZEVRA_INIT_ONCE();
  InitModuleData();
  InitModuleRectangle();
  RegisterType<TGameConfig>()
      .Meta(u"_exposeToLua")
      .Field(u"observerMode", &TGameConfig::observerMode)
      .Field(u"observedObject", &TGameConfig::observedObject)
      .Field(u"interfaceRect", &TGameConfig::interfaceRect)
      .Field(u"nonInterfaceRect", &TGameConfig::nonInterfaceRect)
      .Field(u"isChristmasTime", &TGameConfig::isChristmasTime)
      .Field(u"KeepBankruptPlayerFinances", &TGameConfig::KeepBankruptPlayerFinances)
      .Field(u"dateFormat", &TGameConfig::dateFormat)
      .Field(u"devGUID", &TGameConfig::devGUID)
      .Field(u"_values", &TGameConfig::_values)
      .Field(u"_modifiers", &TGameConfig::_modifiers)
      .Method(u"IsObserved", &TGameConfig::IsObserved)
      .Method(u"GetObservedObject", &TGameConfig::GetObservedObject)
      .Method(u"SetObservedObject", &TGameConfig::SetObservedObject)
      .Method(u"GetValues", &TGameConfig::GetValues)
      .Method(u"GetModifier", &TGameConfig::GetModifier)
      .Method(u"SetModifier", &TGameConfig::SetModifier)
      .Function(u"GetInstance", &TGameConfig::GetInstance);
  // Creating the instance also creates its two rectangles, so this comes after the rectangle
  // module and the type itself are set up.
  GameConfig();
}
