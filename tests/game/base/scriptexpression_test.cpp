/*
 * Checks the script expression evaluator from single elements up to whole conditions, including
 * the exact error texts. An expression is read from left to right, names and calls go to a handler
 * or to an overridden method, and the outcome is a 0 or 1 besides an error count and text. Those
 * errors and the read position live in one shared parser state, so a test has to look at them
 * before the next evaluation. The installed handler and the expression instance are shared as well
 * and are reset after each test.
 */
#include "game/base/scriptexpression.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "Qelt/platform/singleton.h"

namespace {

// The message quotes the two characters read, here the ampersand and the blank behind it. It ends
// without a line break, unlike the others, and the texts are compared character by character.
const String kM1Ampersand = u"Incorrect operator \"& \". Valid are \"&&\" and \"||\".";
const String kM2 = u"Incorrect conditional \"==\". Valid are \">=\", \"<=q, \"=\", \">\" and \"<\".\n";
const String kM3 = u"Unmatched bracket. Make sure to close with \")\".\n";
const String kM4 =
    u"Invalid characters used. Allowed: alphanumeric characters, brackets, comparators (<, >, =, >=, <=) and "
    u"connectors (&&, ||).\n";
const String kM5Year = u"Cannot handle variable \"TIME_YEAR\". Defaulting to 0.\n";

// A handler that answers from a table of names and records every call.
struct TableHandler {
  // The value given for a name and the element type written back with it.
  struct Answer {
    String value;
    int type;
  };
  std::map<String, Answer> answers;
  // The bar before each argument keeps a name without brackets, "H", apart from a call with one
  // empty argument, "H|".
  std::vector<String> calls;  // name, then "|" + each argument

  // The returned function holds a pointer to this table, and Eval keeps it installed afterwards.
  // The table must therefore outlive every evaluation that can still reach it.
  TScriptExpression::Handler Function() {
    return [this](const String& name, const std::vector<String>& params, int& type) {
      String call = name;
      for (const String& param : params) call += u"|" + param;
      calls.push_back(call);
      const auto found = answers.find(name);
      // An unknown name yields "0", leaves the element type as it was and records no error, so
      // tests can look at the calls alone.
      if (found == answers.end()) return String(u"0");
      type = found->second.type;
      return found->second.value;
    };
  }
};

// The game's way of resolving names: a registry, no handler.
class RegistryExpression : public TScriptExpression {
 public:
  std::map<String, String> variables;
  // A known name clears the failure flag and counts as a number. An unknown one adds a message,
  // raises the flag and leaves the element type alone; EvalScriptExpression then returns 0 with
  // the message as its result.
  String HandleVariable(const String& name, int& elementType) override {
    auto& state = ScriptExpressionState();
    const auto found = variables.find(name);
    if (found == variables.end()) {
      state.AddError(u"Cannot handle variable \"" + name + u"\". Defaulting to 0.\n");
      state.lastLookupFailed = 1;
      return u"0";
    }
    state.lastLookupFailed = 0;
    elementType = ELEMENTTYPE_NUMERIC;
    return found->second;
  }
};

class ScriptExpressionTest : public testing::Test {
 protected:
  void SetUp() override { InitModuleScriptExpression(); }
  // One test puts its own instance into the shared slot and several leave a handler installed, so
  // the reset has to follow every test.
  void TearDown() override { TScriptExpression::ResetForTests(); }

  static const ScriptExpressionParserState& State() { return ScriptExpressionState(); }
  // One element read from the start of text.
  static String Element(StringView text, int& type) {
    // ParseElement is called directly, without Eval to prepare it, so the state is made new here:
    // the position returns to the start and old errors are gone.
    ScriptExpressionState() = ScriptExpressionParserState();
    ScriptExpressionState().expression = String(text);
    type = TScriptExpression::ELEMENTTYPE_NONE;
    return GetScriptExpression().ParseElement(type);
  }
};

}  // namespace

TEST_F(ScriptExpressionTest, EvaluatesTheGrammarWithItsErrors) {
  struct Case {
    const char16_t* text;
    int result;
    int errors;
    String errorText;
  };
  // The connectors have no precedence: "1=1 || 1=2 && 1=2" is (1 or 0) and 0, which gives 0, while
  // a tighter "&&" would give 1. The result alone does not tell whether the text was valid: an
  // unclosed bracket and the empty text give 1 with an error.
  const Case cases[] = {
      {u"2>1", 1, 0, u""},
      {u"10>9", 1, 0, u""},      // numbers
      {u"'10'>'9'", 0, 0, u""},  // texts: "1" sorts before "9"
      {u"'abc'='abc'", 1, 0, u""},
      {u"'ab'<'abc'", 1, 0, u""},  // a prefix is smaller
      {u"'b' >= 'a'", 1, 0, u""},
      {u"'a'<>'a'", 0, 0, u""},
      {u"'1' = 1", 1, 0, u""},  // one string side compares texts
      {u"3 <= 3", 1, 0, u""},
      {u"3 <> 4", 1, 0, u""},
      {u"1=1 || 1=2 && 1=2", 0, 0, u""},  // grouped from the left
      {u"1=2 || 1=1", 1, 0, u""},
      {u"(1=1 || 1=2) && (2>1)", 1, 0, u""},
      {u"1<2<3", 1, 0, u""},  // «<3» is not read
      {u"1=1 xyz", 1, 0, u""},
      {u"1.5=1", 1, 0, u""},           // no decimal point: «.5» is not read
      {u"\u00a0 1 =\t1 ", 1, 0, u""},  // spaces include 160 and control characters
      {u"0", 0, 0, u""},               // lone elements count by their value
      {u"1", 1, 0, u""},
      {u"007", 1, 0, u""},
      {u"(1=2)", 0, 0, u""},
      {u"(1=1)", 1, 0, u""},
      {u"(1=1)=(2=2)", 1, 0, u""},  // bracket groups compare their texts
      {u"'x'", 1, 0, u""},
      {u"''", 0, 0, u""},
      {u"'0'", 1, 0, u""},  // a non-empty text is true
      {u"1=1 & 1=1", 0, 1, kM1Ampersand},
      {u"1=1 &", 0, 1, u"Incorrect operator \"&\". Valid are \"&&\" and \"||\"."},
      {u"1 == 1", 0, 1, kM2},
      {u"1>>2", 0, 1, u"Incorrect conditional \">>\". Valid are \">=\", \"<=q, \"=\", \">\" and \"<\".\n"},
      {u"1=<2", 0, 1, kM4},  // "=" and a stray "<"
      {u"(1=1", 1, 1, kM3},
      {u"1=-1", 0, 1, kM4},
      {u"", 1, 1, kM4},
      {u"TIME_YEAR>1900", 0, 1, kM5Year},  // no handler: "0", and no order against a number
      {u"F(a, 'b')", 0, 1, u"Cannot handle function \"F\" with params \"a,b\". Defaulting to 0.\n"},
      {u"F(x) & 1", 0, 2, kM1Ampersand},  // M1 replaces the text
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetScriptExpression().Eval(c.text), c.result) << ToUtf8(c.text);
    // Count and text are read before IsValid, which evaluates again and writes to the same state.
    EXPECT_EQ(State().errorCount, c.errors) << ToUtf8(c.text);
    EXPECT_EQ(State().errorText, c.errorText) << ToUtf8(c.text);
    EXPECT_EQ(GetScriptExpression().IsValid(c.text), c.errors == 0 ? 1 : 0) << ToUtf8(c.text);
  }
}

TEST_F(ScriptExpressionTest, LiteralsDropUnescapedBackslashes) {
  struct Case {
    const char16_t* text;
    const char16_t* value;
    int next;  // the read position afterwards
  };
  // The position counts the characters used: 'it\'s' takes 7 of them for a value of 4. The open
  // literal has only 5 characters but ends at 6, one past the end, as if a closing quote had been
  // read; code that uses the position must allow for that.
  const Case cases[] = {
      {u"'plain' x", u"plain", 7}, {u"'it\\'s'", u"it's", 7},
      {u"'a\\\\'=", u"a\\", 5},  // an escaped backslash ends the escape: the quote closes
      {u"'\\x\\y'", u"xy", 6},     {u"'open", u"open", 6},  // to the end, without an error
      {u"'a b  c'", u"a b  c", 8},                          // blanks are kept in literals
  };
  for (const Case& c : cases) {
    int type = 0;
    // Element has to run first, since it sets the type and the position that the next lines check.
    EXPECT_EQ(Element(c.text, type), c.value) << ToUtf8(c.text);
    EXPECT_EQ(type, TScriptExpression::ELEMENTTYPE_STRING);
    EXPECT_EQ(State().position, c.next) << ToUtf8(c.text);
    EXPECT_EQ(State().errorCount, 0);
  }
}

TEST_F(ScriptExpressionTest, NamesAndCallsGoToTheHandlerWithTheirArguments) {
  const struct {
    const char16_t* text;
    const char16_t* call;
  } cases[] = {
      {u"TIME_YEAR", u"TIME_YEAR"},
      {u"_x1 = 1", u"_x1"},
      {u"NAME()", u"NAME|"},  // one empty argument
      {u"F(a,,b)", u"F|a||b"},
      {u"F( a , b c )", u"F|a|bc"},  // blanks are skipped inside brackets
      {u"F('x', 'it\\'s', a\\\\b, \\')", u"F|x|it's|a\\b|'"},
      {u"F(G(1), 2)", u"F|G"},  // up to the next bracket; not resolved
      {u"F(a", u"F|a"},         // the end closes the call
  };
  for (const auto& c : cases) {
    // A new table for each row, so the calls hold only what this expression caused.
    TableHandler handler;
    GetScriptExpression().Eval(c.text, handler.Function());
    // Exactly one call is required before the first is read; for the nested row this also shows
    // that G is never asked for.
    ASSERT_EQ(handler.calls.size(), 1u) << ToUtf8(c.text);
    EXPECT_EQ(handler.calls[0], c.call) << ToUtf8(c.text);
    EXPECT_EQ(State().errorCount, 0) << ToUtf8(c.text);
    EXPECT_EQ(State().lastLookupFailed, 0);
  }
}

TEST_F(ScriptExpressionTest, TheElementTypeAHandlerSetsDecidesTheComparison) {
  TableHandler handler;
  // The type decides how the value is compared. TEN is a text, so "10" sorts before "9" and TEN>9
  // is 0; YEAR is a number, so 1990 is at least 1985. UNTYPED has no order against a number but
  // can still be tested for equality.
  handler.answers = {
      {u"YEAR", {u"1990", TScriptExpression::ELEMENTTYPE_NUMERIC}},
      {u"MAP", {u"x", TScriptExpression::ELEMENTTYPE_STRING}},
      {u"TEN", {u"10", TScriptExpression::ELEMENTTYPE_STRING}},
      {u"NIGHT", {u"0", TScriptExpression::ELEMENTTYPE_NUMERIC}},
      {u"DAY", {u"1", TScriptExpression::ELEMENTTYPE_NUMERIC}},
      {u"UNTYPED", {u"5", TScriptExpression::ELEMENTTYPE_NONE}},
  };
  const struct {
    const char16_t* text;
    int result;
  } cases[] = {
      {u"YEAR>=1985", 1}, {u"YEAR<1985", 0}, {u"MAP='x'", 1},      {u"TEN>9", 0},  // text order
      {u"NIGHT", 0},      {u"DAY", 1},       {u"NIGHT || DAY", 1}, {u"UNTYPED=5", 1},
      {u"UNTYPED<>5", 0}, {u"UNTYPED>9", 1},  // no order: the lone "5" counts
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetScriptExpression().Eval(c.text, handler.Function()), c.result) << ToUtf8(c.text);
  }
}

TEST_F(ScriptExpressionTest, BothSidesOfAConnectorAreRead) {
  TableHandler handler;
  // Read from the left as ((1=2 && A) || 1=1) || B. A cannot change its part any more and neither
  // can B, yet both are asked for, so a handler with side effects runs in either case.
  EXPECT_EQ(GetScriptExpression().Eval(u"1=2 && A || 1=1 || B", handler.Function()), 1);
  EXPECT_EQ(handler.calls, (std::vector<String>{u"A", u"B"}));
  // The handler stays installed for EvalString until the next Eval.
  EXPECT_EQ(GetScriptExpression().EvalString(u"C"), u"0");
  EXPECT_EQ(handler.calls.back(), u"C");
}

TEST_F(ScriptExpressionTest, EvalStringSplitsArgumentsAsWritten) {
  TableHandler handler;
  // Only installs the handler; the expression is a plain number and calls nothing.
  GetScriptExpression().Eval(u"1", handler.Function());
  // Unlike Eval, which hands over "a" and "b", this keeps the blank before the first argument and
  // the quotes around the second.
  GetScriptExpression().EvalString(u"F( a,'b')");
  GetScriptExpression().EvalString(u"G(x,y");  // no ")": no parameter text, one empty argument
  GetScriptExpression().EvalString(u"H");
  EXPECT_EQ(handler.calls, (std::vector<String>{u"F| a|'b'", u"G|", u"H"}));
}

TEST_F(ScriptExpressionTest, EvalScriptExpressionUsesTheInstanceInTheSharedSlot) {
  auto registry = std::make_shared<RegistryExpression>();
  registry->variables[u"TIME_YEAR"] = u"1985";
  // From here on GetScriptExpression gives the registry version, so IsValid and Eval below resolve
  // names through it too.
  InstanceSlot<TScriptExpression>::Set(registry);

  String result = u"untouched";
  EXPECT_EQ(EvalScriptExpression(u"TIME_YEAR", result), 1);
  EXPECT_EQ(result, u"1985");
  // On failure the result is overwritten with the error text, so a caller must look at the return
  // value before using it.
  EXPECT_EQ(EvalScriptExpression(u"TIME_YEAR_X", result), 0);
  EXPECT_EQ(result, u"Cannot handle variable \"TIME_YEAR_X\". Defaulting to 0.\n");
  EXPECT_EQ(GetScriptExpression().IsValid(u"TIME_YEAR>=1985"), 1);
  // The registry marks its value as a number, so this compares 1985 with 1986 by size.
  EXPECT_EQ(GetScriptExpression().Eval(u"TIME_YEAR>=1986"), 0);
}

TEST_F(ScriptExpressionTest, TheBaseClassReportsUnresolvedNamesThroughEvalScriptExpression) {
  String result;
  GetScriptExpression().Eval(u"1=1 &");  // earlier messages stay until the next Eval
  // EvalScriptExpression does not clear the state first, so the new message is appended to the old
  // one and the error count goes from 1 to 2.
  EXPECT_EQ(EvalScriptExpression(u"F(1,2)", result), 0);
  EXPECT_EQ(result,
            u"Incorrect operator \"&\". Valid are \"&&\" and \"||\"."
            u"Cannot handle function \"F\" with params \"1,2\". Defaulting to 0.\n");
  EXPECT_EQ(State().errorCount, 2);
}

TEST_F(ScriptExpressionTest, DeepBracketsAreCutOffAtTheirLimit) {
  // 64 nested brackets are the most that is accepted; the limit keeps a long row of brackets from
  // driving the recursion ever deeper.
  const String within = String(64, u'(') + u"1=1" + String(64, u')');
  EXPECT_EQ(GetScriptExpression().IsValid(within), 1);
  EXPECT_EQ(GetScriptExpression().Eval(within), 1);
  const String deeper = String(65, u'(') + u"1=1" + String(65, u')');
  EXPECT_EQ(GetScriptExpression().IsValid(deeper), 0);
  // Being cut off at level 65 may cause further errors on the way out, so only a minimum count and
  // the first message are fixed.
  EXPECT_GE(State().errorCount, 1);
  EXPECT_EQ(State().errorText.substr(0, kM3.size()), kM3);
}

TEST_F(ScriptExpressionTest, HostileInputEndsWithABoundedErrorText) {
  // A fixed seed, and this generator gives the same numbers on every platform, so a failing input
  // can be produced again.
  std::mt19937 random(26);
  std::vector<String> inputs = {String(100000, u'('), String(100000, u')'), String(100000, u'\''),
                                String(200000, u'&')};
  String repeated;
  for (int i = 0; i < 100000; ++i) repeated += u"1>a>";
  inputs.push_back(repeated);
  // A call with 100000 arguments that is never closed, so the whole text goes through the argument
  // reader.
  String call = u"F(";
  for (int i = 0; i < 100000; ++i) call += u"a,";
  inputs.push_back(call);
  const String alphabet = u"()'\\&|<>= _aZ09,.-\u00a0\t";
  for (int round = 0; round < 500; ++round) {
    String text;
    const std::size_t length = random() % 300;
    for (std::size_t i = 0; i < length; ++i) {
      // Odd rounds draw from the characters of the grammar and so get deep into the parser; even
      // rounds take any 16-bit value, including zero and halves of surrogate pairs. The length
      // runs from 0 to 299, so an empty text can occur.
      text.push_back(round % 2 ? alphabet[random() % alphabet.size()]
                               : static_cast<char16_t>(random() % 0x10000));
    }
    inputs.push_back(text);
  }
  TableHandler handler;
  for (const String& input : inputs) {
    const int result = GetScriptExpression().Eval(input, handler.Function());
    EXPECT_TRUE(result == 0 || result == 1);
    // The limit is checked after every Eval, because a long input can raise an error at nearly
    // every character.
    EXPECT_LE(State().errorText.size(), ScriptExpressionParserState::MAX_ERROR_TEXT);
    GetScriptExpression().IsValid(input);
    EXPECT_LE(State().errorText.size(), ScriptExpressionParserState::MAX_ERROR_TEXT);
    String result2;
    EvalScriptExpression(input, result2);
    // The handler records every argument it is given, so without this the list would grow over all
    // inputs.
    handler.calls.clear();
  }
}
