/*
 * Evaluates small conditions such as "a > 1 && b = 'x'" to 1 or 0 by recursive descent. Eval
 * resets the one shared parser state and starts ParseConnectors, which reads comparisons through
 * ParseConditionals, which in turn reads its operands through ParseElement; a bracket leads back
 * to ParseConnectors. Names and calls go to the handler stored in the state, which returns their
 * value as text and may set its element type. Errors do not stop the caller by themselves: they
 * are counted and their text is gathered in the state, so a result means little until errorCount
 * has been checked.
 */
#include "game/base/scriptexpression.h"

#include "Qelt/platform/module.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"

namespace {

ScriptExpressionParserState& S() { return ScriptExpressionState(); }

// The code unit at the index, or -1 outside the text. No character test accepts -1, so scanning
// loops end there without a length check of their own.
int CodeAt(int32_t index) {
  const String& text = S().expression;
  if (index < 0 || static_cast<std::size_t>(index) >= text.size()) return -1;
  return text[static_cast<std::size_t>(index)];
}

String Quoted(StringView text) { return u"\"" + String(text) + u"\""; }

// The messages the database loader logs.
String IncorrectOperator(StringView op) {
  return u"Incorrect operator " + Quoted(op) + u". Valid are \"&&\" and \"||\".";
}
String IncorrectConditional(StringView op) {
  return u"Incorrect conditional " + Quoted(op) + u". Valid are \">=\", \"<=q, \"=\", \">\" and \"<\".\n";
}
constexpr StringView kUnmatchedBracket = u"Unmatched bracket. Make sure to close with \")\".\n";
constexpr StringView kInvalidCharacters =
    u"Invalid characters used. Allowed: alphanumeric characters, brackets, comparators (<, >, =, >=, <=) and "
    u"connectors (&&, ||).\n";
String CannotHandleVariable(StringView name) {
  return u"Cannot handle variable " + Quoted(name) + u". Defaulting to 0.\n";
}
String CannotHandleFunction(StringView name, const std::vector<String>& params) {
  return u"Cannot handle function " + Quoted(name) + u" with params " + Quoted(JoinText(params, u",")) +
         u". Defaulting to 0.\n";
}

bool IsComparator(StringView op) {
  return op == u">=" || op == u"<=" || op == u"=" || op == u">" || op == u"<" || op == u"<>";
}

// -1, 0 or 1 as a text or number comparison orders the two sides.
template <class V>
int Order(const V& a, const V& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Expects an operator that IsComparator has accepted: whatever is not matched above the last line
// is treated as "=".
int Holds(StringView op, int order) {
  if (op == u">=") return order >= 0;
  if (op == u">") return order > 0;
  if (op == u"<=") return order <= 0;
  if (op == u"<") return order < 0;
  if (op == u"<>") return order != 0;
  return order == 0;
}

// The text as a number; plain digit runs, the common case, without the C library.
double NumberOf(const String& value) {
  // Fifteen digits stay below 2^53 (about 9.007e15), so each step of the sum is exact in a double.
  // Longer, empty or signed texts take the library path.
  if (value.empty() || value.size() > 15) return TextToDouble(value);
  double number = 0;
  for (char16_t unit : value) {
    if (unit < u'0' || unit > u'9') return TextToDouble(value);
    number = number * 10 + (unit - u'0');
  }
  return number;  // exact: at most 15 digits
}

// The truth of an element read without a comparator.
int ValueOf(const String& value, int elementType) {
  // A string is true when it is not empty, so '0' in quotes gives 1 while a bare 0 gives 0.
  // Bracket results carry no type and are read as numbers.
  if (elementType == TScriptExpression::ELEMENTTYPE_STRING) return value.empty() ? 0 : 1;
  return NumberOf(value) != 0 ? 1 : 0;
}

// Drops quotes and backslashes that are not escaped; a backslash escapes the next character, which
// is kept whatever it is.
String UnescapeArgument(StringView argument) {
  // The argument 'it\'s' becomes it's: the outer quotes go, the backslash goes, and the quote
  // behind it stays. A lone backslash at the end is dropped.
  String out;
  bool escaped = false;
  for (char16_t unit : argument) {
    if (!escaped && unit == u'\'') continue;
    if (!escaped && unit == u'\\') {
      escaped = true;
      continue;
    }
    out.push_back(unit);
    escaped = false;
  }
  return out;
}

}  // namespace

// Parser state --------------------------------------------------------------------------------------

ScriptExpressionParserState& ScriptExpressionState() {
  // One state serves every evaluation. Eval overwrites it without saving, so an Eval started from
  // within a handler would replace the text and position of the outer one.
  static ScriptExpressionParserState state;
  return state;
}

void ScriptExpressionParserState::AppendErrorText(StringView message) {
  // The size test comes first because the difference is unsigned and would wrap for a text already
  // beyond the limit. Errors past the limit still raise errorCount.
  if (errorText.size() < MAX_ERROR_TEXT) errorText += message.substr(0, MAX_ERROR_TEXT - errorText.size());
}

void ScriptExpressionParserState::AddError(StringView message) {
  ++errorCount;
  AppendErrorText(message);
}

// Instance -----------------------------------------------------------------------------------------

std::shared_ptr<TScriptExpression> TScriptExpression::GetInstance() {
  return InstanceSlot<TScriptExpression>::Get();
}

TScriptExpression& GetScriptExpression() { return *TScriptExpression::GetInstance(); }

void TScriptExpression::ResetForTests() {
  InstanceSlot<TScriptExpression>::ResetForTests();
  S() = ScriptExpressionParserState();
}

// The handler stays in the state after the return, and a later EvalString uses it.
int TScriptExpression::Eval(StringView expression, Handler handler) {
  auto& state = S();
  state.expression = String(expression);
  state.position = 0;
  state.errorCount = 0;
  state.errorText.clear();
  state.handler = std::move(handler);
  state.bracketDepth = 0;
  return ParseConnectors();
}

// Checking is a full evaluation, so it also replaces the state left by an earlier Eval, its
// handler included.
int TScriptExpression::IsValid(StringView expression) {
  Eval(expression);
  return S().errorCount == 0 ? 1 : 0;
}

// Grammar ------------------------------------------------------------------------------------------

int TScriptExpression::ParseConnectors() {
  // Both connectors have the same rank and are taken from left to right: "1 || 0 && 0" is (1 || 0)
  // && 0 and gives 0. Any character other than "&" or "|" ends the loop, which is how a closing
  // bracket returns to ParseElement.
  auto& state = S();
  int result = ParseConditionals();
  while (true) {
    SkipSpaces();
    const int code = GetCurrentCharCode();
    if (code != u'&' && code != u'|') return result;
    const String op = GetCurrentChar() + GetCharAtPos(state.position + 1);
    if (op != u"&&" && op != u"||") {
      ++state.errorCount;
      state.errorText = IncorrectOperator(op);
      return 0;
    }
    // Reading the right side is what moves the position past it; if it were skipped, its text
    // would be taken for the next connector. Handlers therefore run for both sides.
    state.position += 2;
    const int right = ParseConditionals();  // read even when the left side decides
    if (op == u"&&") {
      result = result ? right : 0;
    } else if (!result) {
      result = right;
    }
  }
}

int TScriptExpression::ParseConditionals() {
  auto& state = S();
  int leftType = ELEMENTTYPE_NONE;
  const String left = ParseElement(leftType);
  // Each further turn has used up at least one comparator character, so the loop ends even when
  // ParseElement reports an error without moving on.
  while (true) {
    SkipSpaces();
    const int code = GetCurrentCharCode();
    if (code != u'>' && code != u'<' && code != u'=') return ValueOf(left, leftType);
    String op(1, static_cast<char16_t>(code));
    ++state.position;
    const int next = GetCurrentCharCode();
    // The second character is joined only when it follows directly. This can also form "==" or
    // "=>", which IsComparator then refuses.
    if (next == u'=' || next == u'>') {
      op.push_back(static_cast<char16_t>(next));
      ++state.position;
    }
    if (!IsComparator(op)) {
      state.AddError(IncorrectConditional(op));
      return 0;
    }
    int rightType = ELEMENTTYPE_NONE;
    const String right = ParseElement(rightType);
    // One string side is enough for a text comparison: '10' < 9 holds because "1" sorts before
    // "9", while 10 < 9 compares numbers and fails.
    if (leftType == ELEMENTTYPE_STRING || rightType == ELEMENTTYPE_STRING)
      return Holds(op, Order(left, right));
    if (leftType == ELEMENTTYPE_NUMERIC && rightType == ELEMENTTYPE_NUMERIC) {
      return Holds(op, Order(NumberOf(left), NumberOf(right)));
    }
    // Sides without a common type are compared by their exact text: "(1) = 1" gives 1, but "(1) =
    // 01" gives 0, although 1 = 01 holds between two numbers.
    if (op == u"=") return left == right ? 1 : 0;
    if (op == u"<>") return left != right ? 1 : 0;
    // No order between these sides: the right element is dropped and the left one stays.
  }
}

String TScriptExpression::ParseElement(int& elementType) {
  auto& state = S();
  SkipSpaces();
  const int code = GetCurrentCharCode();
  if (code == u'\'') {
    ++state.position;
    String literal;
    bool escaped = false;
    for (int unit; (unit = GetCurrentCharCode()) != -1; ++state.position) {
      if (!escaped && unit == u'\\') {
        escaped = true;
        continue;
      }
      if (!escaped && unit == u'\'') break;
      literal.push_back(static_cast<char16_t>(unit));
      escaped = false;
    }
    // Without a closing quote the position ends at one past the text size, which CodeAt still
    // reports as the end.
    ++state.position;  // the closing quote, or past the end
    elementType = ELEMENTTYPE_STRING;
    return literal;
  }
  if (code == u'(') {
    // The position stays on this "(", so every enclosing bracket also misses its ")" and reports
    // an error on the way out.
    if (state.bracketDepth >= MAX_BRACKET_DEPTH) {  // not read: the stack stays bounded
      state.AddError(kUnmatchedBracket);
      return u"-1";
    }
    ++state.position;
    ++state.bracketDepth;
    // ParseConnectors skips blanks before it returns, so a closing bracket is the current
    // character even in "( 1 )". The depth is lowered before the error exit, which keeps the count
    // balanced.
    const int inner = ParseConnectors();
    --state.bracketDepth;
    if (GetCurrentCharCode() != u')') {
      state.AddError(kUnmatchedBracket);
      return u"-1";
    }
    ++state.position;
    return inner ? u"1" : u"0";
  }
  if (IsAlpha(code) || code == u'_') return ParseName(elementType);
  // Only unsigned whole numbers are read here; "-5" ends in the invalid characters error. Leading
  // zeros stay in the text.
  if (IsDigit(code)) {
    const std::size_t start = static_cast<std::size_t>(state.position);
    std::size_t end = start;
    while (end < state.expression.size() && IsDigit(state.expression[end])) ++end;
    state.position = static_cast<int32_t>(end);
    elementType = ELEMENTTYPE_NUMERIC;
    return state.expression.substr(start, end - start);
  }
  state.AddError(kInvalidCharacters);
  return u"-1";
}

String TScriptExpression::ParseName(int& elementType) {
  auto& state = S();
  const String& text = state.expression;
  const auto IsNameUnit = [](int unit) { return IsDigit(unit) || IsAlpha(unit) || unit == u'_'; };
  const std::size_t start = static_cast<std::size_t>(state.position);
  std::size_t end = start;
  while (end < text.size() && IsNameUnit(text[end])) ++end;
  String collected = text.substr(start, end - start);
  state.position = static_cast<int32_t>(end);
  if (end == text.size() || text[end] != u'(') return HandleVariable(collected, elementType);

  // A call: inside brackets everything but blanks is taken; ")" returns to name units.
  bool inBrackets = false;
  // For "has( a, 'b c' )" this collects "has(a,'bc')", since blanks go even inside quotes; the
  // parameters become a and bc. Whatever is collected behind the first closing bracket is not used
  // below.
  for (; end < text.size(); ++end) {
    const char16_t unit = text[end];
    if (!inBrackets) {
      if (unit == u'(') {
        inBrackets = true;
      } else if (!IsNameUnit(unit)) {
        break;
      }
    } else if (unit == u')') {
      inBrackets = false;
    } else if (IsSpace(unit)) {
      continue;
    }
    collected.push_back(unit);
  }
  state.position = static_cast<int32_t>(end);

  const std::size_t open = collected.find(u'(');
  const String name = collected.substr(0, open);
  const std::size_t argumentsStart = open + 1;
  const std::size_t argumentsEnd = collected.find_first_of(u"()", argumentsStart);
  const StringView argumentText = StringView(collected).substr(
      argumentsStart, argumentsEnd == String::npos ? String::npos : argumentsEnd - argumentsStart);
  // Splitting comes before unescaping, so a comma separates parameters even inside quotes.
  std::vector<String> params = SplitText(argumentText, u',');
  for (String& param : params) {
    param = TrimText(param);
    if (!param.empty()) param = UnescapeArgument(param);
  }
  return HandleFunction(name, params, elementType);
}

// Characters ---------------------------------------------------------------------------------------

String TScriptExpression::GetCurrentChar() { return GetCharAtPos(S().position); }

int TScriptExpression::GetCurrentCharCode() { return CodeAt(S().position); }

String TScriptExpression::GetCharAtPos(int index) {
  const int code = CodeAt(index);
  return code == -1 ? String() : String(1, static_cast<char16_t>(code));
}

void TScriptExpression::SkipSpaces() {
  while (IsSpace(GetCurrentCharCode())) ++S().position;
}

// The lower bound matters: if -1 counted as a space, SkipSpaces would never stop at the end of the
// text.
bool TScriptExpression::IsSpace(int code) { return (code >= 0 && code <= 32) || code == 160; }

bool TScriptExpression::IsDigit(int code) { return code >= u'0' && code <= u'9'; }

bool TScriptExpression::IsAlpha(int code) {
  return (code >= u'A' && code <= u'Z') || (code >= u'a' && code <= u'z');
}

// Hooks --------------------------------------------------------------------------------------------

String TScriptExpression::HandleVariable(const String& name, int& elementType) {
  auto& state = S();
  // Cleared before the handler runs, so a failure that the handler itself marks is kept.
  state.lastLookupFailed = 0;
  if (state.handler) return state.handler(name, {}, elementType);
  state.AddError(CannotHandleVariable(name));
  state.lastLookupFailed = 1;
  return u"0";
}

String TScriptExpression::HandleFunction(const String& name, const std::vector<String>& params,
                                         int& elementType) {
  auto& state = S();
  state.lastLookupFailed = 0;
  if (state.handler) return state.handler(name, params, elementType);
  state.AddError(CannotHandleFunction(name, params));
  state.lastLookupFailed = 1;
  return u"0";
}

String TScriptExpression::EvalString(StringView text) {
  TScriptExpression& shared = GetScriptExpression();
  int elementType = ELEMENTTYPE_NONE;
  // Takes a single name or call, not an expression: "f(a,b)" calls HandleFunction with f and the
  // parameters a and b. Unlike ParseName it neither trims nor unescapes them, and a missing ")"
  // leaves the parameter text empty.
  const std::size_t open = text.find(u'(');
  if (open == StringView::npos) return shared.HandleVariable(String(text), elementType);
  const std::size_t close = text.find(u')', open + 1);
  const StringView paramText =
      close == StringView::npos ? StringView() : text.substr(open + 1, close - open - 1);
  return shared.HandleFunction(String(text.substr(0, open)), SplitText(paramText, u','), elementType);
}

int EvalScriptExpression(StringView text, String& result) {
  const String value = GetScriptExpression().EvalString(text);
  // Read directly after the lookup, because the next one resets the flag. On failure the result
  // holds the error text instead of a value.
  if (ScriptExpressionState().lastLookupFailed) {
    result = ScriptExpressionState().errorText;
    return 0;
  }
  result = value;
  return 1;
}

void InitModuleScriptExpression() {
  ZEVRA_INIT_ONCE();
  using E = TScriptExpression;
  // Eval is wrapped in a lambda because a member pointer does not carry default arguments; scripts
  // pass the expression alone.
  RegisterType<TScriptExpression>()
      .Constant(u"ELEMENTTYPE_NONE", E::ELEMENTTYPE_NONE)
      .Constant(u"ELEMENTTYPE_NUMERIC", E::ELEMENTTYPE_NUMERIC)
      .Constant(u"ELEMENTTYPE_STRING", E::ELEMENTTYPE_STRING)
      .Constant(u"ELEMENTTYPE_VARIABLE", E::ELEMENTTYPE_VARIABLE)
      .Constant(u"ELEMENTTYPE_OBJECT", E::ELEMENTTYPE_OBJECT)
      .Function(u"GetInstance", &E::GetInstance)
      .Method(u"Eval", [](E& e, StringView expression) { return e.Eval(expression); })
      .Method(u"EvalString", &E::EvalString)
      .Method(u"ParseConnectors", &E::ParseConnectors)
      .Method(u"ParseConditionals", &E::ParseConditionals)
      .Function(u"GetCurrentChar", &E::GetCurrentChar)
      .Function(u"GetCurrentCharCode", &E::GetCurrentCharCode)
      .Function(u"GetCharAtPos", &E::GetCharAtPos)
      .Function(u"SkipSpaces", &E::SkipSpaces)
      .Function(u"IsSpace", &E::IsSpace)
      .Function(u"IsDigit", &E::IsDigit)
      .Function(u"IsAlpha", &E::IsAlpha)
      .Method(u"IsValid", &E::IsValid);
  // The reset renews the parser state as well as the instance, so no handler or error text carries
  // over.
  RegisterStateReset(&TScriptExpression::ResetForTests);
}
