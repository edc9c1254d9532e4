#include "game/content/gamescriptexpression.h"

#include <unordered_map>

#include "Qelt/platform/module.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "Qelt/platform/unicase.h"
#include "game/base/moduleregistry.h"

namespace {

using WrapperPtr = std::shared_ptr<TGameScriptExpressionFunctionWrapper>;

using HandlerRegistry = ModuleRegistry<WrapperPtr, std::unordered_map<String, WrapperPtr>>;

// Lower-cased name -> handler. Evaluations look names up here for every variable and call, so it
// is a hash map: one case mapping and one lookup per name.
HandlerRegistry& Handlers() {
  static HandlerRegistry handlers;
  return handlers;
}

// The lower-cased name, in a buffer kept between lookups so that a lookup allocates nothing.
const String& LowerName(const String& name) {
  static String lower;
  lower.resize(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) lower[i] = LowerCaseUnit(name[i]);
  return lower;
}

// Held by the caller during the call, so that a handler may register names itself.
WrapperPtr FindHandler(const String& name) {
  const WrapperPtr* found = Handlers().Find(LowerName(name));
  if (!found || !(*found)->func) return nullptr;
  return *found;
}

String Unresolved(StringView kind, const String& name) {
  auto& state = ScriptExpressionState();
  state.AddError(u"Cannot handle " + String(kind) + u" \"" + name + u"\". Defaulting to 0.\n");
  state.lastLookupFailed = 1;
  return u"0";
}

}  // namespace

std::shared_ptr<TGameScriptExpressionFunctionWrapper> TGameScriptExpressionFunctionWrapper::Create(
    TScriptExpression::Handler func) {
  auto wrapper = std::make_shared<TGameScriptExpressionFunctionWrapper>();
  wrapper->func = std::move(func);
  return wrapper;
}

std::shared_ptr<TGameScriptExpression> TGameScriptExpression::GetInstance() {
  if (InstanceSlot<TScriptExpression>::Exists()) {
    auto shared = std::dynamic_pointer_cast<TGameScriptExpression>(InstanceSlot<TScriptExpression>::Get());
    if (shared) return shared;
  }
  auto instance = std::make_shared<TGameScriptExpression>();
  InstanceSlot<TScriptExpression>::Set(instance);
  return instance;
}

TGameScriptExpression& GetGameScriptExpression() { return *TGameScriptExpression::GetInstance(); }

void TGameScriptExpression::RegisterHandler(StringView name, TScriptExpression::Handler handler) {
  Handlers().Set(ToLowerText(name), TGameScriptExpressionFunctionWrapper::Create(std::move(handler)));
}

String TGameScriptExpression::HandleVariable(const String& name, int& elementType) {
  const WrapperPtr handler = FindHandler(name);
  if (!handler) return Unresolved(u"variable", name);
  ScriptExpressionState().lastLookupFailed = 0;
  return handler->func(name, {}, elementType);
}

String TGameScriptExpression::HandleFunction(const String& name, const std::vector<String>& params,
                                             int& elementType) {
  const WrapperPtr handler = FindHandler(name);
  if (!handler) return Unresolved(u"function", name);
  ScriptExpressionState().lastLookupFailed = 0;
  return handler->func(name, params, elementType);
}

void TGameScriptExpression::ResetForTests() {
  Handlers().ResetToModules();
  InstanceSlot<TScriptExpression>::Set(std::make_shared<TGameScriptExpression>());
}

void InitModuleGameScriptExpression() {
  ZEVRA_INIT_ONCE();
  InitModuleScriptExpression();
  using W = TGameScriptExpressionFunctionWrapper;
  RegisterType<W>().Field(u"func", &W::func);
  using E = TGameScriptExpression;
  // No reflection value carries a C++ function: the wrapper's Create is for C++ only, and
  // RegisterHandler called by name takes a wrapper object.
  RegisterType<E>()
      .Function(u"GetInstance", &E::GetInstance)
      .Function(u"RegisterHandler", [](StringView name, const std::shared_ptr<W>& wrapper) {
        if (wrapper) E::RegisterHandler(name, wrapper->func);
      });
  GetGameScriptExpression();  // fills the shared slot, whose own reset then runs before this one's
  RegisterStateReset(&TGameScriptExpression::ResetForTests);
}
