#include "Qelt/core/luaengine.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <lua.hpp>
#include <memory>
#include <new>

#include "Qelt/core/logger.h"
#include "Qelt/platform/console.h"
#include "Qelt/platform/exception.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/typebuilder.h"

namespace {

constexpr char16_t kLogName[] = u"TLuaEngine";
constexpr char16_t kNoEngine[] = u"FindEngine(): engine not found.";

void LogError(StringView message) { TLogger::Log(kLogName, message, LOG_ERROR); }

// The module state: every engine created (never removed) and the counter of their ids. It is never
// destroyed, so that no boxed host object is released while the program's statics are torn down.
struct LuaEngineState {
  std::vector<std::shared_ptr<TLuaEngine>> engines;
  int lastId = 0;
};

LuaEngineState& Engines() {
  static auto* state = new LuaEngineState;
  return *state;
}

// ---- Frames and memory

// Guarded host frames open on this thread since the innermost protected call began.
thread_local int hostFrames = 0;

// The allocator of every engine's state; its user data is the engine. Inside a host frame a failed
// allocation ends the program: Lua's memory error would jump over the frame's C++ objects.
void* Allocate(void*, void* block, std::size_t, std::size_t size) {
  if (size == 0) {
    std::free(block);
    return nullptr;
  }
  void* resized = std::realloc(block, size);
  if (!resized && hostFrames > 0) {
    std::fputs("TLuaEngine: out of memory inside a host call\n", stderr);
    std::abort();
  }
  return resized;
}

// An error outside any protected call: a fault of this module, never of a script.
int Panic(lua_State* L) {
  const char* message = lua_tostring(L, -1);
  std::fprintf(stderr, "TLuaEngine: unprotected Lua error: %s\n", message ? message : "?");
  std::abort();
}

TLuaEngine* EngineOf(lua_State* L) {
  void* engine = nullptr;
  return lua_getallocf(L, &engine) == &Allocate ? static_cast<TLuaEngine*>(engine) : nullptr;
}

// Runs Lua code from host code: errors inside are the protected call's to catch (memory errors
// included), whatever host frames are open around it.
template <class Call>
int Unguarded(Call call) {
  const int frames = hostFrames;
  hostFrames = 0;
  const int status = call();
  hostFrames = frames;
  return status;
}

int ProtectedCall(lua_State* L, int arguments, int results) {
  return Unguarded([&] { return lua_pcall(L, arguments, results, 0); });
}

// Lua formats and reads numbers with the C library: its runs use the C locale on this thread.
class CLocaleScope {
 public:
  CLocaleScope() : previous_(uselocale(CLocale())) {}
  ~CLocaleScope() { uselocale(previous_); }
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

 private:
  static locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
  }
  locale_t previous_;
};

// ---- Texts

// Texts cross as UTF-8, the form Lua's own string literals have in a UTF-8 script; bytes from a
// script that are no UTF-8 read as U+FFFD.
void PushText(lua_State* L, StringView text) {
  char small[128];
  if (text.size() <= sizeof small &&
      std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; })) {
    for (std::size_t i = 0; i < text.size(); ++i) small[i] = static_cast<char>(text[i]);
    lua_pushlstring(L, small, text.size());
  } else {
    const std::string bytes = ToUtf8(text);
    lua_pushlstring(L, bytes.data(), bytes.size());
  }
}

std::string_view BytesAt(lua_State* L, int index) {
  std::size_t length = 0;
  const char* bytes = lua_tolstring(L, index, &length);
  return bytes ? std::string_view(bytes, length) : std::string_view();
}

String TextAt(lua_State* L, int index) { return FromUtf8(BytesAt(L, index)); }

String ErrorText(lua_State* L) {
  if (lua_isstring(L, -1)) return TextAt(L, -1);
  return u"(error object is a " + FromUtf8(luaL_typename(L, -1)) + u" value)";
}

// Pops the value on top into the table at the index under the name, without metamethods.
void RawSetField(lua_State* L, int table, const char* name) {
  if (table < 0 && table > LUA_REGISTRYINDEX) table = lua_gettop(L) + table + 1;
  lua_pushstring(L, name);
  lua_insert(L, -2);
  lua_rawset(L, table);
}

// Stores the functions into the table on top, without metamethods.
void SetFunctions(lua_State* L, const luaL_Reg* functions) {
  for (; functions->name; ++functions) {
    lua_pushcfunction(L, functions->func);
    RawSetField(L, -2, functions->name);
  }
}

// ---- Guarded frames

constexpr int kRaise = -1;        // the body failed; its message is on top of the stack
constexpr int kFallThrough = -2;  // IndexSelf: the engine has no such member, read the globals

// Runs a body that may own C++ objects and throw; never raises a Lua error itself.
template <class Body>
int RunGuarded(lua_State* L, const Body& body) noexcept {
  ++hostFrames;
  int results = kRaise;
  try {
    results = body();
  } catch (const Exception& e) {
    PushText(L, e.Message());
  } catch (const std::exception& e) {
    lua_pushstring(L, e.what());
  } catch (...) {
    lua_pushliteral(L, "unknown host error");
  }
  --hostFrames;
  return results;
}

// Raises the message on top as a script error, with the position of the calling script line. Only
// entries that own no C++ object call it.
int RaiseScriptError(lua_State* L) {
  luaL_where(L, 1);
  lua_insert(L, -2);
  lua_concat(L, 2);
  return lua_error(L);
}

template <class Body>
int Entry(lua_State* L, const Body& body) {
  const int results = RunGuarded(L, body);
  return results == kRaise ? RaiseScriptError(L) : results;
}

TLuaEngine& EngineFor(lua_State* L) {
  TLuaEngine* engine = EngineOf(L);
  if (!engine) {
    LogError(kNoEngine);
    Throw(kNoEngine);
  }
  return *engine;
}

// ---- Boxes

// "__gc" of boxes: gives the reference back (a second call finds the box empty).
int LuaReleaseBoxedObject(lua_State* L) {
  TLuaEngine* engine = EngineOf(L);
  if (ObjectPtr* box = engine ? engine->UnboxObject(L, 1) : nullptr) box->reset();
  return 0;
}

TTypeId* TypeOf(const ObjectPtr& object) {
  if (!object) return nullptr;
  if (&object->Type() == &TArray::StaticType()) return TTypeId::ForObject(Value(object));
  TTypeId::_Update();
  return static_cast<TTypeId*>(object->Type().Descriptor());
}

// ---- Values

using Kind = TTypeId::Kind;

// A Lua value as a host field or argument of the type takes it.
Value FromLua(const TLuaEngine& engine, lua_State* L, int index, const TTypeId* type) {
  switch (type ? type->GetKind() : Kind::kObject) {
    case Kind::kByte:
    case Kind::kShort:
    case Kind::kInt:
      return IntegerValue(lua_tointeger(L, index));
    case Kind::kLong:
      return IntegerValue(TruncToLong(lua_tonumber(L, index)));
    case Kind::kFloat:
    case Kind::kDouble:
      return Value(DoubleToText(lua_tonumber(L, index)));
    case Kind::kString:
      return Value(TextAt(L, index));
    default: {
      if (lua_isnil(L, index)) return Value();
      ObjectPtr* box = engine.UnboxObject(L, index);
      return box ? Value(*box) : Value();
    }
  }
}

// A host value of the type onto the stack.
void PushValue(TLuaEngine& engine, lua_State* L, const Value& value, const TTypeId* type) {
  switch (type ? type->GetKind() : Kind::kObject) {
    case Kind::kByte:
    case Kind::kShort:
    case Kind::kInt:
    case Kind::kPointer:
    case Kind::kFunction:
      lua_pushinteger(L, ValueToInt(value));
      break;
    case Kind::kLong:
      lua_pushnumber(L, static_cast<lua_Number>(ValueToLong(value)));
      break;
    case Kind::kFloat:
      lua_pushnumber(L, ValueToFloat(value));
      break;
    case Kind::kDouble:
      lua_pushnumber(L, ValueToDouble(value));
      break;
    case Kind::kString:
      PushText(L, value.Text());
      break;
    case Kind::kArray:
      engine.lua_pushArray(L, value.Object());
      break;
    default:
      if (value.IsText()) {
        PushText(L, value.Text());
      } else {
        engine.lua_pushobject(L, value.Object());
      }
  }
}

bool IsFilledArray(const Value& value) {
  const auto* array = dynamic_cast<const TArray*>(value.Object().get());
  return array && array->Length() > 0;
}

// A script function's argument, by its run-time type.
void PushArgument(TLuaEngine& engine, lua_State* L, const Value& value) {
  if (value.IsText()) {
    PushText(L, value.Text());
  } else if (dynamic_cast<const TArray*>(value.Object().get())) {
    engine.lua_pushArray(L, value.Object());
  } else {
    engine.lua_pushobject(L, value.Object());
  }
}

// Call arguments: in place for the usual few, on the heap beyond.
class Arguments {
 public:
  explicit Arguments(std::size_t count) : count_(count) {
    if (count > kInline) {
      heap_.resize(count);
    } else {
      std::uninitialized_default_construct_n(Inline(), count);
    }
  }
  ~Arguments() {
    if (count_ <= kInline) std::destroy_n(Inline(), count_);
  }
  Arguments(const Arguments&) = delete;
  Arguments& operator=(const Arguments&) = delete;
  Value* data() { return count_ > kInline ? heap_.data() : Inline(); }

 private:
  static constexpr std::size_t kInline = 6;
  Value* Inline() { return std::launder(reinterpret_cast<Value*>(storage_)); }
  std::size_t count_;
  alignas(Value) unsigned char storage_[kInline * sizeof(Value)];
  std::vector<Value> heap_;
};

String Refusal(int kind, const TTypeId& type, std::string_view key) {
  static const char16_t* const kWhat[] = {u" does not expose method \"", u" does not expose function \"",
                                          u" does not expose constant \"", u" does not expose field \""};
  return u"Object " + type.Name() + kWhat[kind] + FromUtf8(key) + u"\". Access Failed.";
}

// ---- Libraries

// The globals of the base library that reach files, load code or escape the environment.
const char* const kUnsafeBase[] = {"dofile",  "loadfile", "load",    "loadstring",
                                   "getfenv", "setfenv",  "newproxy"};
const char* const kSafeOs[] = {"time", "clock", "date"};

void OpenLibrary(lua_State* L, lua_CFunction open, const char* name) {
  lua_pushcfunction(L, open);
  lua_pushstring(L, name);
  lua_call(L, 1, 0);
}

int OpenSandboxBase(lua_State* L) {
  OpenLibrary(L, luaopen_base, "");
  for (const char* name : kUnsafeBase) {
    lua_pushnil(L);
    RawSetField(L, LUA_GLOBALSINDEX, name);
  }
  return 0;
}

bool IsSafeOs(const char* name) {
  for (const char* kept : kSafeOs) {
    if (std::strcmp(name, kept) == 0) return true;
  }
  return false;
}

// The os library cut down in place (also where the library table is registered).
int OpenSandboxOs(lua_State* L) {
  lua_pushcfunction(L, luaopen_os);
  lua_pushstring(L, LUA_OSLIBNAME);
  lua_call(L, 1, 1);
  lua_pushnil(L);
  while (lua_next(L, -2)) {
    lua_pop(L, 1);
    if (lua_type(L, -1) == LUA_TSTRING && !IsSafeOs(lua_tostring(L, -1))) {
      lua_pushvalue(L, -1);
      lua_pushnil(L);
      lua_rawset(L, -4);
    }
  }
  return 1;
}

struct Library {
  const char* name;
  lua_CFunction open;
  lua_CFunction sandboxed;  // null: only with unsafe libraries allowed
};

// clang-format off
const Library kLibraries[] = {
    {"base",    luaopen_base,    OpenSandboxBase},
    {"debug",   luaopen_debug,   nullptr},
    {"io",      luaopen_io,      nullptr},
    {"math",    luaopen_math,    luaopen_math},
    {"os",      luaopen_os,      OpenSandboxOs},
    {"package", luaopen_package, nullptr},
    {"string",  luaopen_string,  luaopen_string},
    {"table",   luaopen_table,   luaopen_table},
};
// clang-format on

void OpenSandbox(lua_State* L) {
  for (const Library& library : kLibraries) {
    if (library.sandboxed) OpenLibrary(L, library.sandboxed, library.name);
  }
}

// Lookup of a script function: (environment, name) -> value, through the environment's "__index".
int LookUpInEnvironment(lua_State* L) {
  lua_gettable(L, 1);
  return 1;
}

// A function registered as null.
int MissingFunction(lua_State* L) {
  lua_pushliteral(L, "Function \"");
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_pushliteral(L, "\" is not available.");
  lua_concat(L, 3);
  return RaiseScriptError(L);
}

}  // namespace

// ---- Engines

TLuaEngine::~TLuaEngine() { CloseState(); }

void TLuaEngine::CloseState() {
  lua_State* L = _luaState;
  if (!L) return;
  _luaState = nullptr;
  _chunk = 0;
  _initDone = 0;
  _objMetaTable = 0;
  _functionEnvironmentRef = 0;
  lua_close(L);  // runs every box's "__gc" while the metatable is still known
  boxMetatable_ = nullptr;
}

std::shared_ptr<TLuaEngine> TLuaEngine::Create(StringView source) {
  InitModuleLuaEngine();
  auto engine = std::make_shared<TLuaEngine>();
  engine->SetSource(source);
  LuaEngineState& state = Engines();
  state.engines.push_back(engine);
  // Numbered and white-listed before the first run, so that its errors name the engine and its top
  // level sees lists and maps.
  engine->id = ++state.lastId;
  engine->GenerateWhiteList();
  engine->RegisterToLua();
  return engine;
}

int TLuaEngine::GenerateWhiteList() {
  if (!whiteListCreated) {
    whiteListedTypes->AddLast(Value(u"tlist"));
    whiteListedTypes->AddLast(Value(u"tmap"));
    whiteListCreated = 1;
  }
  return 1;
}

std::shared_ptr<TLuaEngine> TLuaEngine::FindEngine(lua_State* state) {
  if (TLuaEngine* engine = state ? EngineOf(state) : nullptr) {
    return std::static_pointer_cast<TLuaEngine>(engine->weak_from_this().lock());
  }
  LogError(kNoEngine);
  return nullptr;
}

int TLuaEngine::RegisterLibraries(lua_State* L, const std::vector<String>& names) {
  const bool unsafe = allowUnsafeLibraries != 0;
  static const std::vector<String> kAll{u"all"};
  for (const String& name : names.empty() ? kAll : names) {
    if (name.empty()) continue;
    const String lower = ToLowerText(name);
    if (lower == u"all") {
      if (unsafe) {
        luaL_openlibs(L);
      } else {
        OpenSandbox(L);
      }
      break;
    }
    for (const Library& library : kLibraries) {
      if (lower != FromAscii(library.name)) continue;
      lua_CFunction open = unsafe ? library.open : library.sandboxed;
      if (open) {
        lua_pushcfunction(L, open);
        RawSetField(L, LUA_GLOBALSINDEX, ToUtf8(name).c_str());
      } else {
        TLogger::Log(kLogName, u"Library " + name + u" is available only with unsafe libraries allowed.",
                     LOG_WARNING);
      }
    }
  }
  return 1;
}

lua_State* TLuaEngine::GetLuaState() {
  if (!_luaState) {
    lua_State* L = lua_newstate(Allocate, this);
    if (!L) throw std::bad_alloc();
    lua_atpanic(L, Panic);
    _luaState = L;
    RegisterLibraries(L, _modulesToLoad);
  }
  return _luaState;
}

TLuaEngine& TLuaEngine::SetSource(StringView source) {
  _source = String(source);
  if (_chunk) {
    if (_luaState) luaL_unref(_luaState, LUA_REGISTRYINDEX, _chunk);
    _chunk = 0;
  }
  return *this;
}

int TLuaEngine::lua_pushChunk() {
  lua_State* L = GetLuaState();
  if (!_chunk) {
    const std::string bytes = ToUtf8(_source);
    int status;
    if (!allowUnsafeLibraries && !bytes.empty() && bytes[0] == LUA_SIGNATURE[0]) {
      lua_pushliteral(L, "binary chunks are not loaded");
      status = LUA_ERRSYNTAX;
    } else {
      status = Unguarded([&] { return luaL_loadbuffer(L, bytes.data(), bytes.size(), bytes.c_str()); });
    }
    if (status != 0) {
      DumpError();
      lua_pop(L, 1);
      return 0;
    }
    _chunk = luaL_ref(L, LUA_REGISTRYINDEX);
  }
  lua_rawgeti(L, LUA_REGISTRYINDEX, _chunk);
  return 1;
}

int TLuaEngine::RegisterToLua() {
  lua_State* L = GetLuaState();
  CLocaleScope locale;
  const int top = lua_gettop(L);
  if (!lua_pushChunk()) return 0;
  // The environment of this run, which is its own metatable.
  if (_functionEnvironmentRef) luaL_unref(L, LUA_REGISTRYINDEX, _functionEnvironmentRef);
  lua_newtable(L);
  lua_pushvalue(L, -1);
  _functionEnvironmentRef = luaL_ref(L, LUA_REGISTRYINDEX);
  lua_pushvalue(L, -1);
  RawSetField(L, -2, "self");
  lua_pushobject(L, weak_from_this().lock());
  RawSetField(L, -2, "super");
  static const luaL_Reg kEnvironment[] = {
      {"__index", IndexSelf}, {"__newindex", NewIndexSelf}, {"__eq", CompareObjectsSelf}, {nullptr, nullptr}};
  SetFunctions(L, kEnvironment);
  lua_pushvalue(L, -1);
  lua_setmetatable(L, -2);
  lua_setfenv(L, -2);
  if (ProtectedCall(L, 0, 0) != 0) DumpError();
  lua_settop(L, top);
  return 0;
}

int TLuaEngine::BlackListFunctions() {
  lua_State* L = GetLuaState();
  for (const String& name : _blacklistedFunctions) {
    lua_pushnil(L);
    RawSetField(L, LUA_GLOBALSINDEX, ToUtf8(name).c_str());
  }
  return 0;
}

int TLuaEngine::DumpError() {
  lua_State* L = GetLuaState();
  LogError(u"#### ERROR #######################");
  LogError(u"Engine: " + IntToText(id));
  LogError(ErrorText(L));
  return 0;
}

Value TLuaEngine::CallLuaFunction(StringView name, const std::vector<Value>& args) {
  if (!_functionEnvironmentRef) return Value();  // no run yet: no script functions
  lua_State* L = GetLuaState();
  CLocaleScope locale;
  const int top = lua_gettop(L);
  if (args.size() > LUAI_MAXCSTACK || !lua_checkstack(L, static_cast<int>(args.size()) + 4)) {
    LogError(u"CallLuaFunction(): too many arguments for " + String(name) + u".");
    return Value();
  }
  lua_pushcfunction(L, LookUpInEnvironment);
  lua_rawgeti(L, LUA_REGISTRYINDEX, _functionEnvironmentRef);
  PushText(L, name);
  if (ProtectedCall(L, 2, 1) != 0) {
    DumpError();
    lua_settop(L, top);
    return Value();
  }
  if (lua_isnil(L, -1)) {
    lua_settop(L, top);
    return Value();
  }
  try {
    for (const Value& arg : args) PushArgument(*this, L, arg);
  } catch (const Exception& e) {
    LogError(e.Message());
    lua_settop(L, top);
    return Value();
  }
  Value result;
  if (ProtectedCall(L, static_cast<int>(args.size()), 1) != 0) {
    DumpError();
  } else if (lua_isstring(L, -1)) {
    result = Value(TextAt(L, -1));
  }
  lua_settop(L, top);
  return result;
}

int TLuaEngine::RegisterHostObject(StringView name, const ObjectPtr& object) {
  lua_State* L = GetLuaState();
  lua_pushobject(L, object);
  RawSetField(L, LUA_GLOBALSINDEX, ToUtf8(name).c_str());
  return 1;
}

int TLuaEngine::RegisterInt(StringView name, int value) {
  lua_State* L = GetLuaState();
  lua_pushinteger(L, value);
  RawSetField(L, LUA_GLOBALSINDEX, ToUtf8(name).c_str());
  return 1;
}

int TLuaEngine::RegisterFunction(StringView name, LuaCFunction function) {
  lua_State* L = GetLuaState();
  const std::string bytes = ToUtf8(name);
  if (function) {
    lua_pushcfunction(L, function);
  } else {
    lua_pushlstring(L, bytes.data(), bytes.size());
    lua_pushcclosure(L, MissingFunction, 1);
  }
  RawSetField(L, LUA_GLOBALSINDEX, bytes.c_str());
  return 1;
}

// ---- Pushing host values

int TLuaEngine::getObjMetaTable() {
  if (_initDone) return _objMetaTable;
  lua_State* L = GetLuaState();
  static const luaL_Reg kBox[] = {{"__gc", LuaReleaseBoxedObject},
                                  {"__index", IndexObject},
                                  {"__newindex", NewIndexObject},
                                  {"__eq", CompareObjectsObject},
                                  {nullptr, nullptr}};
  lua_createtable(L, 0, 4);
  SetFunctions(L, kBox);
  boxMetatable_ = lua_topointer(L, -1);  // a userdata with this metatable is a box
  _objMetaTable = luaL_ref(L, LUA_REGISTRYINDEX);
  _initDone = 1;
  return _objMetaTable;
}

int TLuaEngine::lua_pushobject(lua_State* L, const ObjectPtr& object) {
  if (!object) {
    lua_pushnil(L);
    return 1;
  }
  const int metatable = getObjMetaTable();
  // The reference is in place before the metatable (and with it "__gc") is attached.
  new (lua_newuserdata(L, sizeof(ObjectPtr))) ObjectPtr(object);
  lua_rawgeti(L, LUA_REGISTRYINDEX, metatable);
  lua_pushvalue(L, -1);
  lua_setmetatable(L, -3);
  lua_setfenv(L, -2);  // no closures yet (see PushClosure)
  return 1;
}

int TLuaEngine::lua_pushArray(lua_State* L, const ObjectPtr& object) {
  const auto* array = dynamic_cast<const TArray*>(object.get());
  const int length = array && array->Dimensions() > 0 ? array->Lengths()[0] : 0;
  if (length <= 0) {
    lua_newtable(L);
    return 1;
  }
  if (!lua_checkstack(L, 2)) Throw(u"Arrays nested too deeply for the Lua stack.");
  lua_createtable(L, length < INT32_MAX ? length + 1 : length, 0);
  const TTypeId* element = TTypeId::ForTypeTag(array->ElementTag());
  for (int i = 0; i < length; ++i) {
    PushValue(*this, L, array->Get(i), element);
    lua_rawseti(L, -2, i + 1);
  }
  return 1;
}

// ---- Answers to scripts

TLuaEngine::TypeView& TLuaEngine::ViewOf(TTypeId* type) {
  auto it = views_.find(type);
  if (it != views_.end()) return it->second;
  TypeView view;
  view.lowerName = Value(ToLowerText(type->Name()));
  const String exposure = type->MetaData(u"_exposeToLua");
  view.exposed = !exposure.empty();
  view.selected = exposure == u"selected";
  return views_.emplace(type, std::move(view)).first->second;
}

// Members never change once registered, so what a key finds is kept; keys that find nothing are
// not (a script may try any number of them).
const TLuaEngine::Lookup* TLuaEngine::Resolve(TypeView& view, TTypeId* type, std::string_view key) {
  auto it = view.keys.find(key);
  if (it != view.keys.end()) return &it->second;
  const String name = FromUtf8(key);
  Lookup lookup;
  if (TMethod* method = type->FindMethod(name)) {
    lookup = {Lookup::kMethod, method};
  } else if (TFunction* function = type->FindFunction(name)) {
    lookup = {Lookup::kFunction, function};
  } else if (TConstant* constant = type->FindConstant(name)) {
    lookup = {Lookup::kConstant, constant};
  } else if (TField* field = type->FindField(name)) {
    lookup = {Lookup::kField, field};
  } else {
    return nullptr;
  }
  const bool tagged = !lookup.member->MetaData(u"_exposeToLua").empty();
  lookup.refused = !lookup.member->MetaData(u"_private").empty() || (view.selected && !tagged);
  return &view.keys.emplace(std::string(key), lookup).first->second;
}

ObjectPtr* TLuaEngine::UnboxObject(lua_State* L, int index) const {
  if (boxMetatable_ && lua_type(L, index) == LUA_TUSERDATA && lua_getmetatable(L, index)) {
    const bool box = lua_topointer(L, -1) == boxMetatable_;
    lua_pop(L, 1);
    if (box) return static_cast<ObjectPtr*>(lua_touserdata(L, index));
  }
  GetConsole().WriteLine(u"LUA: unbox object invalid");
  return nullptr;
}

// A box keeps the closures read from it in its environment table (the metatable stands for none
// yet), so a script calling a method in a loop makes its closure once. The box's object, and with it
// what the key finds, never changes.
bool TLuaEngine::PushCachedClosure(lua_State* L) {
  lua_getfenv(L, 1);
  if (lua_topointer(L, -1) != boxMetatable_) {
    lua_pushvalue(L, 2);
    lua_rawget(L, -2);
    if (!lua_isnil(L, -1)) return true;
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  return false;
}

// The closure of a method or type function read from the box at 1 under the key at 2, kept by the
// box.
void TLuaEngine::PushClosure(lua_State* L, TMember* member) {
  lua_getfenv(L, 1);
  if (lua_topointer(L, -1) == boxMetatable_) {
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_setfenv(L, 1);
  }
  lua_pushvalue(L, 2);
  lua_rawget(L, -2);
  if (lua_isnil(L, -1)) {
    lua_pop(L, 1);
    lua_pushvalue(L, 1);
    lua_pushlightuserdata(L, member);
    lua_pushcclosure(L, Invoke, 2);
    lua_pushvalue(L, 2);
    lua_pushvalue(L, -2);
    lua_rawset(L, -4);
  }
}

int TLuaEngine::Index(lua_State* L) {
  ObjectPtr* box = UnboxObject(L, 1);
  const ObjectPtr object = box ? *box : nullptr;  // held: a getter may run scripts
  TTypeId* type = TypeOf(object);
  if (!type) return 0;
  TypeView& view = ViewOf(type);
  if (!view.exposed && !whiteListedTypes->Contains(view.lowerName)) return 0;
  const std::string_view key = BytesAt(L, 2);
  if (!key.empty() && key[0] == '_' && key != "_G") return 0;
  if (PushCachedClosure(L)) return 1;
  const Lookup* found = Resolve(view, type, key);
  if (!found) {
    LogError(u"Object " + type->Name() + u" does not have a property called \"" + FromUtf8(key) + u"\".");
    return 0;
  }
  if (found->refused) {
    LogError(Refusal(found->kind, *type, key));
    return 0;
  }
  switch (found->kind) {
    case Lookup::kMethod:
    case Lookup::kFunction:
      PushClosure(L, found->member);
      break;
    case Lookup::kConstant: {
      const auto* constant = static_cast<const TConstant*>(found->member);
      PushValue(*this, L, Value(constant->GetString()), constant->TypeId());
      break;
    }
    case Lookup::kField: {
      const auto* field = static_cast<const TField*>(found->member);
      PushValue(*this, L, field->Get(object), field->TypeId());
      break;
    }
  }
  return 1;
}

int TLuaEngine::NewIndex(lua_State* L) {
  ObjectPtr* box = UnboxObject(L, 1);
  const ObjectPtr object = box ? *box : nullptr;
  TTypeId* type = TypeOf(object);
  if (!type) return 0;
  const String key = TextAt(L, 2);
  const String& typeName = type->Name();
  if (type->FindMethod(key)) Throw(u"newIndex ERROR");
  if (EndsWith(typeName, u"[]")) {
    LogError(u"Arrays are not supported - array type: " + typeName + u".");
    return 1;
  }
  const String exposure = type->MetaData(u"_exposeToLua");
  if (exposure.empty()) {
    LogError(u"Type " + typeName + u" not exposed to Lua.");
    return 1;  // refused: scripts change only what a type exposes
  }
  TField* field = type->FindField(key);
  if (!field) {
    LogError(u"newindex: ident not found " + key + u".");
    return 0;
  }
  const String access = field->MetaData(u"_exposeToLua");
  if (!field->MetaData(u"_private").empty() || (exposure == u"selected" && access.empty())) return 1;
  if (access != u"rw") {
    LogError(u"Object property " + typeName + u"." + key + u" is read-only.");
    return 1;
  }
  field->Set(object, FromLua(*this, L, 3, field->TypeId()));
  return 1;
}

int TLuaEngine::CompareObjects(lua_State* L) {
  const TObject* operands[2];
  for (int i = 0; i < 2; ++i) {
    const String number = IntToText(i + 1);
    if (lua_isnil(L, i + 1)) {
      GetConsole().WriteLine(u"CompareObjects: obj" + number + u" is nil");
      TLogger::Log(kLogName, u"CompareObjects: param #" + number + u" is nil.", LOG_DEBUG);
      operands[i] = nullptr;
    } else {
      ObjectPtr* box = UnboxObject(L, i + 1);
      operands[i] = box ? box->get() : nullptr;
    }
  }
  lua_pushboolean(L, operands[0] == operands[1]);
  return 1;
}

int TLuaEngine::_Invoke(lua_State* L) {
  auto* member = static_cast<TMember*>(lua_touserdata(L, lua_upvalueindex(2)));
  const bool method = member && &member->Type() == &TMethod::StaticType();
  if (!method && !(member && &member->Type() == &TFunction::StaticType())) {
    Throw(u"LuaEngine._Invoke() failed. No function/method given.");
  }
  ObjectPtr* box = UnboxObject(L, lua_upvalueindex(1));
  const ObjectPtr object = box ? *box : nullptr;
  if (!object) {
    const String message =
        u"LuaEngine._Invoke() failed to run \"" + member->Name() + u"\". Invalid parent given.";
    GetConsole().WriteLine(message);
    if (method) Throw(message);  // a method needs its object; a type function goes on
  }
  const auto* callable = static_cast<const TCallableMember*>(member);
  const std::vector<TTypeId*>& types = callable->ArgTypes();
  Arguments args(types.size());
  for (std::size_t i = 0; i < types.size(); ++i)
    args.data()[i] = FromLua(*this, L, static_cast<int>(i) + 1, types[i]);
  const Value result =
      method ? static_cast<const TMethod*>(member)->InvokeArgs(object, args.data(), types.size())
             : static_cast<const TFunction*>(member)->InvokeArgs(args.data(), types.size());
  if (IsFilledArray(result)) {
    lua_pushArray(L, result.Object());
  } else {
    PushValue(*this, L, result, callable->ReturnType());
  }
  return 1;
}

// ---- Metatable functions

int TLuaEngine::IndexObject(lua_State* L) {
  return Entry(L, [L] { return EngineFor(L).Index(L); });
}

int TLuaEngine::NewIndexObject(lua_State* L) {
  return Entry(L, [L] {
    TLuaEngine* engine = EngineOf(L);
    if (!engine) LogError(kNoEngine);
    if (!engine || engine->NewIndex(L) == 0) Throw(u"newindexobject ERROR");
    return 0;
  });
}

int TLuaEngine::CompareObjectsObject(lua_State* L) {
  return Entry(L, [L] { return EngineFor(L).CompareObjects(L); });
}

int TLuaEngine::IndexSelf(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  const int results = RunGuarded(L, [L] {
    TLuaEngine& engine = EngineFor(L);
    lua_pushliteral(L, "super");
    lua_rawget(L, 1);
    lua_replace(L, 1);
    const int found = engine.Index(L);
    return found > 0 ? found : kFallThrough;
  });
  if (results == kRaise) return RaiseScriptError(L);
  if (results != kFallThrough) return results;
  lua_pushvalue(L, 2);
  lua_gettable(L, LUA_GLOBALSINDEX);
  return 1;
}

int TLuaEngine::NewIndexSelf(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  lua_settop(L, 3);
  lua_rawset(L, 1);
  return 0;
}

int TLuaEngine::CompareObjectsSelf(lua_State* L) {
  return Entry(L, [L] { return EngineFor(L).CompareObjects(L); });
}

int TLuaEngine::Invoke(lua_State* L) {
  return Entry(L, [L] { return EngineFor(L)._Invoke(L); });
}

// ---- Module

void TLuaEngine::ResetForTests() {
  LuaEngineState& state = Engines();
  // By index: closing runs host destructors, which may create engines.
  for (std::size_t i = 0; i < state.engines.size(); ++i) state.engines[i]->CloseState();
  state.engines.clear();
  state.lastId = 0;
  allowUnsafeLibraries = 0;
}

void InitModuleLuaEngine() {
  ZEVRA_INIT_ONCE();
  InitModuleLogger();
  InitModuleReflection();
  InitModuleContainers();
  RegisterType<TLuaEngine>()
      .Field(u"id", &TLuaEngine::id)
      .Field(u"_source", &TLuaEngine::_source)
      .Field(u"_chunk", &TLuaEngine::_chunk)
      .Field(u"_initDone", &TLuaEngine::_initDone)
      .Field(u"_objMetaTable", &TLuaEngine::_objMetaTable)
      .Field(u"_functionEnvironmentRef", &TLuaEngine::_functionEnvironmentRef)
      .Field(u"_modulesToLoad", &TLuaEngine::_modulesToLoad)
      .Field(u"_blacklistedFunctions", &TLuaEngine::_blacklistedFunctions)
      .Field(u"whiteListedTypes", &TLuaEngine::whiteListedTypes)
      .Field(u"whiteListCreated", &TLuaEngine::whiteListCreated)
      .Function(u"Create", &TLuaEngine::Create)
      .Method(u"GenerateWhiteList", &TLuaEngine::GenerateWhiteList)
      .Method(u"GetSource", &TLuaEngine::GetSource)
      .Method(u"SetSource", &TLuaEngine::SetSource)
      .Method(u"RegisterToLua", &TLuaEngine::RegisterToLua)
      .Method(u"BlackListFunctions", &TLuaEngine::BlackListFunctions)
      .Method(u"DumpError", &TLuaEngine::DumpError)
      .Method(u"getObjMetaTable", &TLuaEngine::getObjMetaTable)
      .Method(u"CallLuaFunction", &TLuaEngine::CallLuaFunction)
      .Method(u"RegisterHostObject", &TLuaEngine::RegisterHostObject)
      .Method(u"RegisterInt", &TLuaEngine::RegisterInt);
}
