/*
 * Runs small Lua scripts through TLuaEngine against host objects whose registered metadata decides
 * what a script may see or change. The fixture gives each test a fresh engine with id 1 and a
 * probe object under the global "probe". A script takes effect in three steps, SetSource,
 * RegisterToLua and CallLuaFunction, which Run and Eval bundle. Results are checked through the
 * returned text, the probe's own fields and the log. Reading the log consumes it, so tests first
 * call Messages to drop lines they do not care about.
 */
#include "Qelt/core/luaengine.h"

#include <gtest/gtest.h>

#include <clocale>
#include <lua.hpp>

#include "Qelt/core/logger.h"
#include "Qelt/platform/exception.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"
#include "support/seams.h"

namespace {

// Shows only what is tagged.
class TLuaProbe : public TObject {
  ZEVRA_TYPE(TLuaProbe, TObject)
  int shown = 7;
  // Registered without a tag: reading it gives nil and logs a message, writing it does nothing.
  int hidden = 3;
  // Tagged as exposed but also as private, and the private mark wins.
  int secret = 5;
  int writable = 1;
  int64_t big = int64_t{1} << 40;
  // 0.25 is exact in binary, so its text is the same whether it travels as a float or a double.
  float ratio = 0.25f;
  String name = u"probe";
  // Starts with 0 so that a shift between the host's index 0 and Lua's index 1 shows up in the
  // values.
  std::vector<int> numbers{0, 1, 2};
  std::vector<int> empty;
  std::shared_ptr<TLuaProbe> link;

  // The three parameters cover the conversions from Lua to a number, a text and an object, and the
  // result shows what arrived. A null object is written as "none".
  String Describe(int n, const String& text, const std::shared_ptr<TLuaProbe>& other) {
    return IntToText(n) + u"/" + text + u"/" + (other ? other->name : u"none");
  }
  int Concealed() const { return 1; }
  std::vector<int> Sequence() const { return numbers; }
  // Returns the object by reference, which must reach the script as a box equal to the one it was
  // called on.
  TLuaProbe& Itself() { return *this; }
  void Fail() { Throw(u"probe failure"); }
  static int Twice(int value) { return 2 * value; }
};

// Shows everything.
class TOpenProbe : public TObject {
  ZEVRA_TYPE(TOpenProbe, TObject)
  int count = 2;
};

// Shows nothing.
class TClosedProbe : public TObject {
  ZEVRA_TYPE(TClosedProbe, TObject)
  int count = 2;
};

// SetUp calls this before every test, so the registrations rely on the guard in the first line to
// happen a single time.
void InitModuleLuaProbes() {
  ZEVRA_INIT_ONCE();
  InitModuleLuaEngine();
  // The type's value "selected" limits scripts to tagged members. On a field, the bare tag allows
  // reading and the value "rw" allows writing too. CODE, hidden and Concealed stay untagged to
  // test the refusals.
  RegisterType<TLuaProbe>()
      .Meta(u"_exposeToLua=\"selected\"")
      .Constant(u"LIMIT", 30, u"_exposeToLua")
      .Constant(u"CODE", 31)
      .Field(u"shown", &TLuaProbe::shown, u"_exposeToLua")
      .Field(u"hidden", &TLuaProbe::hidden)
      .Field(u"secret", &TLuaProbe::secret, u"_exposeToLua _private")
      .Field(u"writable", &TLuaProbe::writable, u"_exposeToLua=\"rw\"")
      .Field(u"big", &TLuaProbe::big, u"_exposeToLua")
      .Field(u"ratio", &TLuaProbe::ratio, u"_exposeToLua=\"rw\"")
      .Field(u"name", &TLuaProbe::name, u"_exposeToLua=\"rw\"")
      .Field(u"numbers", &TLuaProbe::numbers, u"_exposeToLua")
      .Field(u"empty", &TLuaProbe::empty, u"_exposeToLua")
      .Field(u"link", &TLuaProbe::link, u"_exposeToLua=\"rw\"")
      .Method(u"Describe", &TLuaProbe::Describe, u"_exposeToLua")
      .Method(u"Concealed", &TLuaProbe::Concealed)
      .Method(u"Sequence", &TLuaProbe::Sequence, u"_exposeToLua")
      .Method(u"Itself", &TLuaProbe::Itself, u"_exposeToLua")
      .Method(u"Fail", &TLuaProbe::Fail, u"_exposeToLua")
      .Function(u"Twice", &TLuaProbe::Twice, u"_exposeToLua");
  // With the bare tag on the type, the untagged field count is readable as well.
  RegisterType<TOpenProbe>().Meta(u"_exposeToLua").Field(u"count", &TOpenProbe::count);
  RegisterType<TClosedProbe>().Field(u"count", &TClosedProbe::count);
}

// Holds what a test needs to run a script and inspect its effects. GoogleTest builds a new fixture
// for each test, but the logger and the engines keep static state, which is why SetUp resets both.
class LuaEngineTest : public testing::Test {
 protected:
  void SetUp() override {
    InitModuleLuaProbes();
    TLogger::ResetForTests();
    // Has to precede Create: the engine then gets id 1 and a second one created in a test gets 2,
    // and the expected error blocks name these ids.
    TLuaEngine::ResetForTests();
    engine = TLuaEngine::Create(u"");
    engine->RegisterHostObject(u"probe", probe);
  }
  // Closes the states: every boxed object is released before the next test.
  void TearDown() override { TLuaEngine::ResetForTests(); }

  // Runs the statements as a script function and gives its result as text ("(none)" for none).
  String Run(const char* statements) {
    engine->SetSource(FromUtf8(std::string("function Probe() ") + statements + " end"));
    engine->RegisterToLua();
    const Value result = engine->CallLuaFunction(u"Probe");
    // A function that returns nothing and one that fails both give "(none)"; only the log tells
    // them apart.
    return result ? result.Text() : u"(none)";
  }
  // The value of the expression through tostring.
  String Eval(const char* expression) {
    // Through tostring a nil result becomes the text "nil", which keeps it distinct from the
    // "(none)" of a failed run.
    return Run((std::string("return tostring(") + expression + ")").c_str());
  }

  // The messages logged since the last call, without time, label and function.
  std::vector<String> Messages() {
    std::vector<String> messages;
    const auto& lines = *TLogger::AppLog()->Strings;
    std::size_t index = 0;
    for (const Value& line : lines) {
      // The log is walked from its start each time, and lines counted by an earlier call are
      // passed over.
      if (index++ < seenLines) continue;
      const String& text = line.Text();
      const std::size_t bar = text.find(u"| ");
      // Takes the first ": " after the bar, so a message may contain one itself: "x | f: a: b"
      // gives "a: b". Without a bar the search starts at npos, finds nothing, and the line is kept
      // whole.
      const std::size_t colon = text.find(u": ", bar);
      messages.push_back(colon == String::npos ? text : text.substr(colon + 2));
    }
    seenLines = index;
    return messages;
  }
  // Whether the console shows the line (the log's copies of entries go there too).
  bool Printed(StringView line) const {
    // Compares whole lines and consumes nothing, so it can be used before or after Messages.
    const auto& lines = seams.console->lines;
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // Expects the messages since the last call to be one error block whose error text ends so.
  void ExpectErrorBlock(int engineId, const String& errorEnd) {
    // This consumes the log, so nothing may read it between the failure and this call, and other
    // lines must be dropped before the failing script runs.
    const std::vector<String> block = Messages();
    // Guards the indexing below. A failed ASSERT leaves just this helper; the calling test goes
    // on.
    ASSERT_EQ(block.size(), 3u);
    EXPECT_EQ(block[0], u"#### ERROR #######################");
    EXPECT_EQ(block[1], u"Engine: " + IntToText(engineId));
    // Only the end is compared, because the error text begins with a chunk name that depends on
    // the script's source.
    EXPECT_TRUE(EndsWith(block[2], errorEnd)) << ToUtf8(block[2]);
  }

  // Declared first, so it is in place before the probe and the engine exist and is destroyed after
  // them.
  ScopedSeams seams;
  std::shared_ptr<TLuaProbe> probe = std::make_shared<TLuaProbe>();
  std::shared_ptr<TLuaEngine> engine;
  std::size_t seenLines = 0;
};

}  // namespace

TEST_F(LuaEngineTest, ReadsShowWhatTheTypeAndMemberMetadataExpose) {
  engine->RegisterHostObject(u"open", std::make_shared<TOpenProbe>());
  engine->RegisterHostObject(u"closed", std::make_shared<TClosedProbe>());
  auto list = std::make_shared<TList>();
  list->AddLast(Value(u"a"));
  engine->RegisterHostObject(u"list", list);
  // Drops what the setup may have logged; otherwise the first case would find it among its own
  // messages.
  Messages();
  // Member names match in any case, as probe.SHOWN shows. A refused member normally logs why, but
  // closed.count and probe._shown give nil without a word.
  const struct {
    const char* expression;
    const char16_t* value;
    const char16_t* message;  // null: nothing logged
  } cases[] = {
      {"probe.shown", u"7", nullptr},
      {"probe.SHOWN", u"7", nullptr},
      {"probe.LIMIT", u"30", nullptr},
      {"probe.name", u"probe", nullptr},
      {"probe.link", u"nil", nullptr},
      {"probe.hidden", u"nil", u"Object TLuaProbe does not expose field \"hidden\". Access Failed."},
      {"probe.secret", u"nil", u"Object TLuaProbe does not expose field \"secret\". Access Failed."},
      {"probe.code", u"nil", u"Object TLuaProbe does not expose constant \"code\". Access Failed."},
      {"probe.Concealed", u"nil", u"Object TLuaProbe does not expose method \"Concealed\". Access Failed."},
      {"probe.nothing", u"nil", u"Object TLuaProbe does not have a property called \"nothing\"."},
      {"probe._G", u"nil", u"Object TLuaProbe does not have a property called \"_G\"."},
      {"probe._shown", u"nil", nullptr},
      {"open.count", u"2", nullptr},
      {"closed.count", u"nil", nullptr},
      {"list.Count() .. list.First()", u"1a", nullptr},  // white-listed
      {"type(_G.probe)", u"userdata", nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Eval(c.expression), c.value) << c.expression;
    const std::vector<String> expected = c.message ? std::vector<String>{c.message} : std::vector<String>{};
    // Read in every round, even when nothing is expected, so that a stray message is blamed on the
    // case that caused it.
    EXPECT_EQ(Messages(), expected) << c.expression;
  }
}

TEST_F(LuaEngineTest, HostValuesBecomeLuaValues) {
  // 2^40 does not fit in 32 bits but is far below 2^53, so a Lua number holds it exactly and its
  // text shows all 13 digits.
  EXPECT_EQ(Eval("probe.big == 2^40"), u"true");
  EXPECT_EQ(Run("return probe.big"), u"1099511627776");
  EXPECT_EQ(Eval("probe.ratio"), u"0.25");
  EXPECT_EQ(Eval("probe.shown + 0.5"), u"7.5");
  // An int array as a table from key 1; an empty one as an empty table.
  EXPECT_EQ(Run("local t = probe.numbers return #t .. ':' .. t[1] .. t[2] .. t[3]"), u"3:012");
  // An empty array must not become nil, or a script taking its length would raise an error.
  EXPECT_EQ(Run("local t = probe.empty return type(t) .. #t"), u"table0");
  // An array returned by a method is converted like a field: length 3 followed by t[3], which is
  // 2, gives "32".
  EXPECT_EQ(Run("local t = probe.Sequence() return #t .. t[3]"), u"32");
}

TEST_F(LuaEngineTest, BoxesOfOneObjectAreEqual) {
  engine->RegisterHostObject(u"again", probe);
  engine->RegisterHostObject(u"other", std::make_shared<TLuaProbe>());
  EXPECT_EQ(Eval("probe == again"), u"true");
  // rawequal bypasses the metatable's __eq, so this shows that the equality above comes from
  // comparing the boxed objects.
  EXPECT_EQ(Eval("rawequal(probe, again)"), u"false");  // two boxes
  EXPECT_EQ(Eval("probe == other"), u"false");
  EXPECT_EQ(Eval("probe.Itself() == probe"), u"true");
  Messages();
  // Called directly, a nil operand is reported and counts as none.
  EXPECT_EQ(Eval("getmetatable(probe).__eq(nil, probe)"), u"false");
  // The console and the log word the report differently, so both are checked.
  EXPECT_TRUE(Printed(u"CompareObjects: obj1 is nil"));
  EXPECT_EQ(Messages(), std::vector<String>{u"CompareObjects: param #1 is nil."});
}

TEST_F(LuaEngineTest, MethodsAreCalledWithTheDotFormInAnyCase) {
  engine->RegisterHostObject(u"other", std::make_shared<TLuaProbe>());
  // The dot form passes no self: the function read from the box already knows its object, and 2
  // arrives as n. A call with a colon would pass the box as the first argument.
  EXPECT_EQ(Run("return probe.Describe(2, 'x', other)"), u"2/x/probe");
  EXPECT_EQ(Run("return probe.describe(3, 4, nil)"), u"3/4/none");
  // Missing arguments arrive as 0, "" and none.
  EXPECT_EQ(Run("return probe.DESCRIBE()"), u"0//none");
  // A static function is reached through an object in the same way as a method.
  EXPECT_EQ(Run("return probe.Twice(21)"), u"42");
  // A coroutine has a stack of its own; its host calls find the engine all the same.
  EXPECT_EQ(Run("return coroutine.wrap(function() return probe.Describe(1, 'co', nil) end)()"), u"1/co/none");
}

TEST_F(LuaEngineTest, WritesChangeOnlyReadWriteFieldsOfExposedTypes) {
  auto closed = std::make_shared<TClosedProbe>();
  auto list = std::make_shared<TList>();
  engine->RegisterHostObject(u"closed", closed);
  engine->RegisterHostObject(u"list", list);
  engine->RegisterHostObject(u"other", std::make_shared<TLuaProbe>());
  Messages();
  // Writing a read-only field logs a message, while writing an unexposed one is ignored silently.
  // Neither raises a script error, so the checks after the loop are what prove that hidden and
  // secret kept their values.
  const struct {
    const char* statement;
    const char16_t* message;  // null: nothing logged
  } cases[] = {
      {"probe.shown = 9", u"Object property TLuaProbe.shown is read-only."},
      {"probe.hidden = 9", nullptr},
      {"probe.secret = 9", nullptr},
      {"closed.count = 9", u"Type TClosedProbe not exposed to Lua."},
      {"list.nothing = 9", u"Type TList not exposed to Lua."},
      {"probe.writable = 4.9", nullptr},
      {"probe.ratio = 0.5", nullptr},
      {"probe.name = 12", nullptr},
      {"probe.link = other", nullptr},
  };
  for (const auto& c : cases) {
    Run(c.statement);
    const std::vector<String> expected = c.message ? std::vector<String>{c.message} : std::vector<String>{};
    EXPECT_EQ(Messages(), expected) << c.statement;
  }
  EXPECT_EQ(probe->shown, 7);
  EXPECT_EQ(probe->hidden, 3);
  EXPECT_EQ(probe->secret, 5);
  EXPECT_EQ(closed->count, 2);
  // The fraction of 4.9 is cut off, not rounded to 5.
  EXPECT_EQ(probe->writable, 4);
  EXPECT_EQ(probe->ratio, 0.5f);
  // A number written to a text field is stored as its text.
  EXPECT_EQ(probe->name, u"12");
  EXPECT_NE(probe->link, nullptr);
  // nil clears: an object to none, a number to 0, a text to "".
  Run("probe.link = nil probe.writable = nil probe.name = nil");
  EXPECT_EQ(probe->link, nullptr);
  EXPECT_EQ(probe->writable, 0);
  EXPECT_EQ(probe->name, u"");
}

TEST_F(LuaEngineTest, FailedWritesAreScriptErrors) {
  Messages();
  Run("probe.nothing = 1");
  const std::vector<String> unknown = Messages();
  // An unknown name logs one line ahead of the usual three-line error block, so ExpectErrorBlock
  // does not fit here.
  ASSERT_EQ(unknown.size(), 4u);
  EXPECT_EQ(unknown[0], u"newindex: ident not found nothing.");
  EXPECT_TRUE(EndsWith(unknown[3], u":1: newindexobject ERROR")) << ToUtf8(unknown[3]);
  Run("probe.Describe = 1");
  // Assigning to a method also raises, with a text of its own and no extra line before the block.
  ExpectErrorBlock(1, u":1: newIndex ERROR");
}

TEST_F(LuaEngineTest, TheEnvironmentHoldsTheScriptsGlobalsAndReadsTheStatesGlobals) {
  engine->RegisterInt(u"answer", 42);
  EXPECT_EQ(Eval("answer"), u"42");
  // self is the script's environment and _G the state's global table. Names missing in the first
  // are looked up in the second.
  EXPECT_EQ(Eval("self == _G"), u"false");
  EXPECT_EQ(Eval("type(_G.print)"), u"function");
  // super is the engine itself in a box.
  EXPECT_EQ(Eval("type(super)"), u"userdata");
  EXPECT_EQ(Eval("super.id"), u"nil");  // the engine's type is not exposed
  // A script's global lands in the environment, not in the state's global table.
  EXPECT_EQ(Run("created = 5 return rawget(self, 'created') .. tostring(rawget(_G, 'created'))"), u"5nil");
  // Each run starts with a fresh environment.
  EXPECT_EQ(Eval("created"), u"nil");
  engine->_blacklistedFunctions = {u"print", u"answer"};
  engine->BlackListFunctions();
  // Eval loads a new source into a fresh environment, so the blocked names must stay gone across
  // reloads. This holds for a library function and a registered number alike.
  EXPECT_EQ(Eval("tostring(print) .. tostring(answer)"), u"nilnil");
}

TEST_F(LuaEngineTest, ScriptFunctionsAreCalledByName) {
  engine->SetSource(
      u"function Join(a, b, c, d) return tostring(a) .. '|' .. tostring(b) .. '|' .. type(c) .. '|' .. "
      u"tostring(d) end\n"
      u"function Fail() error('broken') end\n"
      u"function Nothing() end\n");
  engine->RegisterToLua();
  lua_State* L = engine->GetLuaState();
  // Every call below, including the failing ones, must leave the stack at this height; leftovers
  // would pile up with each call from the host.
  const int top = lua_gettop(L);
  auto numbers = TArray::Create(u"i", {2});
  numbers->Set(1, Value(u"5"));
  const Value joined = engine->CallLuaFunction(u"Join", {Value(u"7"), Value(probe), Value(numbers), Value()});
  // The text of a boxed object is not fixed, so only the parts around it are compared: the number
  // before, and the array as a table and the null value as nil after it.
  EXPECT_EQ(joined.Text().substr(0, 2), u"7|");
  EXPECT_TRUE(EndsWith(joined.Text(), u"|table|nil")) << ToUtf8(joined.Text());
  Messages();
  // An undefined name is no error: the result is null, as for a function without a result, and
  // nothing is logged.
  EXPECT_TRUE(engine->CallLuaFunction(u"Undefined").IsNull());
  EXPECT_TRUE(engine->CallLuaFunction(u"Nothing").IsNull());
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(engine->CallLuaFunction(u"Fail").IsNull());
  // Lua shortens the chunk name of a source with several lines to its beginning and "...", hence
  // this ending.
  ExpectErrorBlock(1, u"...\"]:2: broken");
  EXPECT_EQ(engine->CallLuaFunction(u"collectgarbage").Text(), u"0");  // a global of the state
  EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(LuaEngineTest, TextsCrossAsUtf8BothWays) {
  const String text = u"Zevra \u2013 1.000 \u20AC, \U0001D11E";  // 6 + 3 + 7 + 3 + 2 + 4 bytes in UTF-8
  probe->name = text;
  // The doubled backslashes in Broken leave the escapes to Lua, so the source is valid text and
  // the bad bytes arise only when the script runs.
  engine->SetSource(
      u"function Echo(s) return s end\n"
      u"function Bytes(s) return #s end\n"
      u"function Literal() return 'Zevra \u2013 1.000 \u20AC, \U0001D11E' end\n"
      u"function Same(s) return tostring(s == Literal()) end\n"
      u"function Field() return probe.name end\n"
      u"function Call(s) return probe.Describe(1, s, nil) end\n"
      u"function Broken() return 'a\\255b\\226\\130' end\n");
  engine->RegisterToLua();
  EXPECT_EQ(engine->CallLuaFunction(u"Echo", {Value(text)}).Text(), text);
  // 19 UTF-16 units become 25 bytes, which is what Lua's # counts.
  EXPECT_EQ(engine->CallLuaFunction(u"Bytes", {Value(text)}).Text(), u"25");
  EXPECT_EQ(engine->CallLuaFunction(u"Literal").Text(), text);
  // A text passed in and a literal in the source must have the same bytes, or scripts could not
  // compare them.
  EXPECT_EQ(engine->CallLuaFunction(u"Same", {Value(text)}).Text(), u"true");
  EXPECT_EQ(engine->CallLuaFunction(u"Field").Text(), text);
  EXPECT_EQ(engine->CallLuaFunction(u"Call", {Value(text)}).Text(), u"1/" + text + u"/none");
  // 255 can never begin a UTF-8 sequence. 226 and 130 begin a three-byte one that is cut short,
  // and together they give one replacement character, not two.
  EXPECT_EQ(engine->CallLuaFunction(u"Broken").Text(), u"a\uFFFDb\uFFFD");  // bytes that are no UTF-8
}

TEST_F(LuaEngineTest, ACompileErrorRunsNothingAndACorrectedSourceRuns) {
  Messages();
  // Create compiles the source at once, so the error block is there without a call to
  // RegisterToLua.
  auto broken = TLuaEngine::Create(u"ran = 1\nfunction Broken(");
  EXPECT_EQ(broken->id, 2);
  ExpectErrorBlock(2, u":2: <name> or '...' expected near '<eof>'");
  EXPECT_TRUE(broken->CallLuaFunction(u"Broken").IsNull());  // never ran: no environment

  broken->SetSource(u"function Fixed() return 'fixed' end");
  broken->RegisterToLua();
  // Covers the call to Broken as well: asking an engine that never ran for a function logs
  // nothing.
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(broken->CallLuaFunction(u"Fixed").Text(), u"fixed");
}

TEST_F(LuaEngineTest, ErrorsAtLoadAndInsideHostCallsStayInTheScript) {
  Messages();
  engine->SetSource(u"error('at load')");
  engine->RegisterToLua();
  // A failure while the source's top level runs is logged by the engine and not thrown at the
  // host.
  ExpectErrorBlock(1, u"[string \"error('at load')\"]:1: at load");
  EXPECT_EQ(Run("probe.Fail()"), u"(none)");
  // The host exception is turned into a script error at the calling line, and the quoted source is
  // exactly what Run builds.
  ExpectErrorBlock(1, u"[string \"function Probe() probe.Fail() end\"]:1: probe failure");
  // A host error inside pcall is the script's to handle.
  EXPECT_EQ(Run("local ok, message = pcall(probe.Fail) return tostring(ok) .. ' ' .. message"),
            u"false probe failure");
  // A wrong object type is the reflection's error, raised in the script.
  engine->RegisterHostObject(u"list", std::make_shared<TList>());
  // A list is not a TLuaProbe, so the third argument is refused. As pcall calls the host function
  // directly, there is no script line to name and the message carries no position, as in the case
  // above.
  EXPECT_EQ(Run("local ok, message = pcall(probe.Describe, 1, '', list) return message"), u"_Push() ERROR");
}

TEST_F(LuaEngineTest, AMethodWithoutItsObjectIsAScriptErrorAndATypeFunctionGoesOn) {
  // "__gc" empties a box, as if the object had gone.
  const char* emptied = "local f, g = probe.Describe, probe.Twice getmetatable(probe).__gc(probe) ";
  // Both functions are fetched before the box is emptied, because they could not be read from it
  // afterwards. Twice is static and can run without an object, so the loss is only reported.
  EXPECT_EQ(Run((std::string(emptied) + "return g(4)").c_str()), u"8");
  EXPECT_TRUE(Printed(u"LuaEngine._Invoke() failed to run \"Twice\". Invalid parent given."));
  Messages();
  // The emptied box stays unusable; registering the probe again puts a new one under the name.
  engine->RegisterHostObject(u"probe", probe);
  EXPECT_EQ(Run((std::string(emptied) + "return f(1)").c_str()), u"(none)");
  ExpectErrorBlock(1, u":1: LuaEngine._Invoke() failed to run \"Describe\". Invalid parent given.");
}

TEST_F(LuaEngineTest, MetatableFunctionsWithoutAnEngineRaise) {
  Messages();
  // A bare state that belongs to no engine, so the lookup in each function has to fail.
  lua_State* L = luaL_newstate();
  for (LuaCFunction function : {&TLuaEngine::IndexObject, &TLuaEngine::Invoke, &TLuaEngine::NewIndexObject}) {
    lua_pushcfunction(L, function);
    lua_pushnil(L);
    lua_pushstring(L, "key");
    // Raising an error outside a protected call would end the process, so lua_pcall is used and a
    // status other than 0 is expected.
    ASSERT_NE(lua_pcall(L, 2, 0, 0), 0);
    // Copied before the pop, since Lua guarantees the pointer only while the value is on the
    // stack.
    const std::string message = lua_tostring(L, -1);
    lua_pop(L, 1);
    EXPECT_TRUE(message == "FindEngine(): engine not found." || message == "newindexobject ERROR") << message;
  }
  EXPECT_EQ(TLuaEngine::FindEngine(L), nullptr);
  lua_close(L);
  // Three calls in the loop and the direct one make four reports.
  EXPECT_EQ(Messages(), std::vector<String>(4, u"FindEngine(): engine not found."));
  EXPECT_EQ(TLuaEngine::FindEngine(engine->GetLuaState()), engine);
}

TEST_F(LuaEngineTest, RegisterLibrariesSetsOpenersUnderTheNamesAsWritten) {
  lua_State* L = luaL_newstate();
  // The name is looked up in any case but set as written. The unknown "x" is passed over and does
  // not change the result.
  EXPECT_EQ(TLuaEngine::RegisterLibraries(L, {u"Math", u"x"}), 1);
  lua_getglobal(L, "Math");
  // The global is the opener itself; the library's table appears only once a script calls it.
  EXPECT_EQ(lua_tocfunction(L, -1), &luaopen_math);
  lua_getglobal(L, "x");
  EXPECT_TRUE(lua_isnil(L, -1));
  lua_getglobal(L, "math");
  EXPECT_TRUE(lua_isnil(L, -1));  // not opened yet
  lua_close(L);
}

TEST_F(LuaEngineTest, TheSandboxLeavesOutWhatReachesTheSystem) {
  const char* absent[] = {"io",      "os.execute", "os.remove", "os.getenv", "package",
                          "require", "dofile",     "loadfile",  "load",      "loadstring",
                          "getfenv", "setfenv",    "newproxy",  "debug"};
  const char* present[] = {"os.time",    "os.clock", "os.date", "string.format", "table.insert",
                           "math.floor", "pcall",    "print",   "coroutine.wrap"};
  // A dotted name such as os.execute gives "nil" only while os is a table. Were os missing,
  // indexing it would raise an error and Eval would give "(none)".
  for (const char* name : absent) EXPECT_EQ(Eval(name), u"nil") << name;
  for (const char* name : present)
    EXPECT_EQ(Eval((std::string("type(") + name + ")").c_str()), u"function") << name;

  TLuaEngine::allowUnsafeLibraries = 1;
  // Replaces the fixture's engine after the flag is set, so Eval now runs in a state created with
  // it. The probe is not registered there.
  engine = TLuaEngine::Create(u"");
  EXPECT_EQ(Eval("type(io.open)"), u"function");
  EXPECT_EQ(Eval("type(package.loadlib)"), u"function");
  for (const char* name : absent) EXPECT_NE(Eval(name), u"nil") << name;
}

TEST_F(LuaEngineTest, TheSandboxRefusesByteCodeAndUnsafeLibraryNames) {
  Messages();
  // An escape character followed by "Lua" is the signature of a precompiled chunk. It is refused
  // with an error block, like a source that does not compile.
  auto binary = TLuaEngine::Create(u"\x1bLua\x51");
  ExpectErrorBlock(binary->id, u"binary chunks are not loaded");
  lua_State* L = luaL_newstate();
  TLuaEngine::RegisterLibraries(L, {u"io", u"os"});
  lua_getglobal(L, "io");
  EXPECT_TRUE(lua_isnil(L, -1));
  lua_getglobal(L, "os");
  EXPECT_TRUE(lua_iscfunction(L, -1));  // the sandbox's os
  lua_close(L);
  // Only io is reported; os is served by the restricted version without a message.
  EXPECT_EQ(Messages(), std::vector<String>{u"Library io is available only with unsafe libraries allowed."});
}

TEST_F(LuaEngineTest, NumbersIgnoreTheUsersLocale) {
  // German writes a decimal comma, which would show up as "0,5" or make tonumber('1.5') fail if
  // the C locale functions were used as they are.
  const locale_t german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", static_cast<locale_t>(nullptr));
  if (!german) GTEST_SKIP() << "no German locale";
  // uselocale switches the calling thread alone.
  const locale_t previous = uselocale(german);
  const String text = Eval("0.5 .. '|' .. tonumber('1.5') .. '|' .. probe.ratio");
  // Restored before the check, so that a failure is not printed under the German locale, and
  // before freelocale, which must not get a locale still in use.
  uselocale(previous);
  freelocale(german);
  EXPECT_EQ(text, u"0.5|1.5|0.25");
}

TEST_F(LuaEngineTest, CollectedAndClosedBoxesReleaseTheirObjects) {
  auto object = std::make_shared<TLuaProbe>();
  const std::weak_ptr<TLuaProbe> watched = object;
  engine->RegisterHostObject(u"held", object);
  // 7 + 2 * 1 = 9.
  EXPECT_EQ(Eval("held.shown + held.Twice(1)"), u"9");  // the box and its closure refer to each other
  object.reset();
  EXPECT_FALSE(watched.expired());
  // Registering null under the name drops the script's last way to reach the box; only then can
  // the full collection below release the object.
  engine->RegisterHostObject(u"held", nullptr);
  Run("collectgarbage('collect')");
  EXPECT_TRUE(watched.expired());

  // Closing the states releases every box, the engines' boxes of themselves included.
  const std::weak_ptr<TLuaEngine> watchedEngine = engine;
  // Lets go of the fixture's pointer only; the engine lives on through its own box until the
  // states close. TearDown resets once more, with no engine left.
  engine.reset();
  TLuaEngine::ResetForTests();
  EXPECT_TRUE(watchedEngine.expired());
  // Only the fixture's own pointer remains, so no box has kept a reference.
  EXPECT_EQ(probe.use_count(), 1);
}
