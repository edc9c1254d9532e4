// The game's condition-expression engine: the shared expression instance with a registry of named
// handlers in place of the handler given to Eval. Every caller of GetScriptExpression, Eval,
// IsValid and EvalScriptExpression resolves names through it once this module is initialised.
//
// A module that offers game values registers one handler per variable or function name; the
// registry is keyed by the lower-cased name (a second registration replaces the first), and the
// handler receives the name as written in the expression:
//
//   TGameScriptExpression::RegisterHandler(u"PLAYER_MONEY",
//       [](const String& name, const std::vector<String>& params, int& elementType) {
//         elementType = TScriptExpression::ELEMENTTYPE_NUMERIC;
//         return IntToText(MoneyOf(params.empty() ? -1 : TextToInt(params[0])));
//       });
//   GetScriptExpression().Eval(u"player_money(1)>=100000");   // resolved, any case
//
// A name without a handler counts one error, appends "Cannot handle variable "NAME". Defaulting to
// 0." (or "... function ...", without its arguments) and a line break to the error text, sets the
// last-lookup-failed flag and yields "0". A handler that is asked for a name outside its own list
// appends its own message without counting an error (see gamescriptexpressionvariables.h).
#pragma once

#include <memory>
#include <vector>

#include "game/base/scriptexpression.h"

// Holds one handler function, as the registry stores it. Reflection sees only whether func is set.
class TGameScriptExpressionFunctionWrapper : public TObject {
  ZEVRA_TYPE(TGameScriptExpressionFunctionWrapper, TObject)

  TScriptExpression::Handler func;

  static std::shared_ptr<TGameScriptExpressionFunctionWrapper> Create(TScriptExpression::Handler func);
};

class TGameScriptExpression : public TScriptExpression {
  ZEVRA_TYPE(TGameScriptExpression, TScriptExpression)

  // The shared expression instance; when it is empty or not of this class, a new game instance is
  // put in its place first.
  static std::shared_ptr<TGameScriptExpression> GetInstance();
  // Stores the handler under the lower-cased name, replacing an earlier one.
  static void RegisterHandler(StringView name, TScriptExpression::Handler handler);

  // Resolve through the registry; the handler given to Eval plays no part.
  String HandleVariable(const String& name, int& elementType) override;
  String HandleFunction(const String& name, const std::vector<String>& params, int& elementType) override;

  // Keeps only the handlers that modules registered while they initialised and puts a fresh game
  // instance in the shared slot (which the base module's reset empties). Part of the shared reset
  // of tests (sharedstate.h).
  static void ResetForTests();
};

// GetInstance(): the game instance.
TGameScriptExpression& GetGameScriptExpression();

// Creates the registry and installs the game instance.
void InitModuleGameScriptExpression();
