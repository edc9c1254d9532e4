// Condition expressions: the small condition texts of database items («TIME_YEAR>=1985 &&
// STATIONMAP_POPULATION>1000000») and the names inside texts, read in one pass.
//
//   expression  = conditional { ("&&" | "||") conditional }     both sides always read; same
//                                                               precedence, grouped from the left
//   conditional = element [ (">" | "<" | "=" | ">=" | "<=" | "<>") element ]
//   element     = 'literal' | "(" expression ")" | NAME | NAME(arguments) | digits
//
// Names and calls are resolved outside the parser: HandleVariable and HandleFunction hand them to
// the handler given to Eval; the game's subclass answers them from its own registry. A handler
// returns the value as text and sets the element type, which decides how a comparison treats it:
// a string on either side compares texts by code unit, two numbers compare as doubles, anything
// else only compares by "=" and "<>" (equal texts). A conditional without a comparator counts by
// its value: a string when it is not empty, anything else when it reads as a number other than 0
// (so «0», «(1=2)» and an unresolved name are false). Reading stops after the last complete
// expression: «1=1 xyz» is true without errors.
//
// Errors never stop the reading: each raises the error count and adds its message to the error
// text (kept to a bounded length); the faulty part yields 0, "-1" or "0". The parser state exists
// once, shared by every evaluation: one evaluation at a time, and a handler must not start another.
//
//   int ok = GetScriptExpression().Eval(u"TIME_HOUR>=20 || TIME_ISNIGHT", handler);
//   if (!GetScriptExpression().IsValid(condition)) TLogger::Log(..., ScriptExpressionState().errorText);
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Qelt/platform/object.h"

class TScriptExpression : public TObject {
  ZEVRA_TYPE(TScriptExpression, TObject)

  static constexpr int ELEMENTTYPE_NONE = 0;
  static constexpr int ELEMENTTYPE_NUMERIC = 1;
  static constexpr int ELEMENTTYPE_STRING = 2;
  static constexpr int ELEMENTTYPE_VARIABLE = 3;
  static constexpr int ELEMENTTYPE_OBJECT = 4;
  // Brackets nested deeper than this are not read (an unmatched-bracket error instead).
  static constexpr int MAX_BRACKET_DEPTH = 64;

  // Resolves a name (params empty) or a call: the value as text; sets elementType.
  using Handler =
      std::function<String(const String& name, const std::vector<String>& params, int& elementType)>;

  // The shared instance (created on first use; the game puts its subclass in place at start).
  static std::shared_ptr<TScriptExpression> GetInstance();

  // Resets the parser state, installs the handler (empty: none) and reads the expression: 1 for
  // true, 0 for false.
  virtual int Eval(StringView expression, Handler handler = nullptr);
  // Resolves one name or call ("NAME(a,b)": arguments split at "," as written, up to the first ")")
  // through the shared instance's hooks, without the grammar and without resetting the state.
  virtual String EvalString(StringView text);
  virtual int ParseConnectors();
  virtual int ParseConditionals();
  virtual String ParseElement(int& elementType);

  // The character at the read position (empty at or past the end), its code (-1 there), the
  // character at an index.
  static String GetCurrentChar();
  static int GetCurrentCharCode();
  static String GetCharAtPos(int index);
  static void SkipSpaces();
  static bool IsSpace(int code);  // 0 to 32 and 160
  static bool IsDigit(int code);
  static bool IsAlpha(int code);  // ASCII letters only

  // Without a handler these count an error and give "0"; both set the last-lookup-failed flag.
  virtual String HandleVariable(const String& name, int& elementType);
  virtual String HandleFunction(const String& name, const std::vector<String>& params, int& elementType);
  // Eval without a handler, then 1 when it counted no error.
  virtual int IsValid(StringView expression);

  // Empties the instance slot and the parser state; part of the shared reset of tests.
  static void ResetForTests();

 private:
  String ParseName(int& elementType);
};

// The module's one parser state.
struct ScriptExpressionParserState {
  // The error text stops growing at this length; the count goes on.
  static constexpr std::size_t MAX_ERROR_TEXT = 8192;

  String expression;
  int32_t position = 0;
  int32_t errorCount = 0;
  String errorText;
  TScriptExpression::Handler handler;  // the one given to the last Eval
  int32_t lastLookupFailed = 0;        // 1 when the last name or call was not resolved
  int32_t bracketDepth = 0;

  // One more error and its message appended.
  void AddError(StringView message);
  // The message appended without counting an error.
  void AppendErrorText(StringView message);
};

ScriptExpressionParserState& ScriptExpressionState();

TScriptExpression& GetScriptExpression();
// Resolves text with EvalString: 1 with the value in result, or 0 with the current error text in
// result when the name was not resolved (it may also hold messages of earlier evaluations).
int EvalScriptExpression(StringView text, String& result);

void InitModuleScriptExpression();
