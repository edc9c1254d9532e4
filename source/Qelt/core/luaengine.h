// Scripts in Lua 5.1. A TLuaEngine runs one chunk (a script text) in a private environment and lets
// the script reach host objects through the type records.
//
//   auto engine = TLuaEngine::Create(u"function Twice(x) return 2 * x end");
//   engine->RegisterHostObject(u"shelf", shelf);              // a global of the state, boxed
//   Value result = engine->CallLuaFunction(u"Twice", {Value(u"21")});   // "42", or null
//
// Host objects handed to Lua are boxed: a full userdata holding one shared reference, released by
// the box's "__gc". All boxes of an engine share one metatable; reads, writes, calls and "=="
// on a box are answered through the reflection:
// - A type is visible when its metadata has `_exposeToLua` (the value "selected" shows only members
//   tagged `_exposeToLua`, any other value all members) or its lower-case name is white-listed
//   ("tlist" and "tmap"). Keys beginning with "_" read as nil, except "_G"; members tagged
//   `_private` are refused with a log line.
// - Methods and type functions are read as closures and called with the dot form
//   (`shelf.GetSlot(2)`: the object is bound). Missing arguments arrive as 0, "" or null. A box keeps
//   the closures read from it, so a method called in a loop allocates nothing after the first read.
// - Values: Int, Short, Byte as integers; Long, Float, Double as numbers (Long exactly up to 2^53);
//   texts as UTF-8 strings, the form string literals have in a UTF-8 script (the source itself is
//   compiled as UTF-8; bytes from a script that are no UTF-8 read as U+FFFD); arrays as new tables
//   with keys 1..n; other objects as boxes, null as nil. Two boxes of one object compare equal.
// - Writes succeed only on fields tagged `_exposeToLua="rw"` of an exposed type. Any other write
//   changes nothing: it is logged ("... is read-only.", "Type X not exposed to Lua."), silent for
//   hidden fields, or a script error for a name that is no field or is a method.
// Scripts assign their globals into the environment table of the run; names they read fall through
// to the state's global table, which holds the libraries and what RegisterHostObject, RegisterInt
// and RegisterFunction stored there.
//
// Libraries. `_modulesToLoad` holds one entry "all". Unless the developer setting
// `TLuaEngine::allowUnsafeLibraries` is non-zero when an engine makes its state, "all" opens the
// sandbox: base without dofile, loadfile, load, loadstring, getfenv, setfenv and newproxy; string;
// table; math; and os with time, clock and date only. Scripts cannot run commands, open files, load
// native code or byte code. With the setting on, "all" opens every standard library and byte code
// loads: a setting for developers running scripts they trust, never for scripts from a data set.
//
// Errors. Compile and run errors, errors in called script functions and the script errors that
// host calls raise are logged as a block of three lines under "TLuaEngine": "#### ERROR ...",
// "Engine: " + id and the Lua error text. Nothing escapes to the host: CallLuaFunction returns null
// after an error and leaves the Lua stack as it found it. A script that loops forever is not stopped.
//
// Lua raises errors with a long jump, and C++ exceptions must never cross a Lua frame. The code keeps
// both apart:
// - Every function Lua calls is a thin entry that owns no C++ object: it runs its body in a guarded
//   frame, which catches every C++ exception and leaves the message on the Lua stack, and only after
//   that frame has returned (its objects destroyed) does the entry raise the Lua error.
// - Inside a guarded frame the code calls only Lua functions that cannot raise: raw table access,
//   pushes, conversions. Such functions raise only when memory runs out: the engine's allocator then
//   ends the program instead of failing (a script that runs out of memory gets Lua's memory error as
//   usual). In the sandbox, collections run only the boxes' "__gc", which never raises (hence no
//   newproxy, whose "__gc" a script could write).
// - Lua code runs only in protected calls (lua_pcall), which return instead of jumping.
// - Host C functions given to RegisterFunction follow the same rules themselves.
// Lua formats and reads numbers with the C library, so every run switches the thread to the C
// locale: "0.5" stays "0.5" under any user locale.
//
// Engines live until the program ends (the module keeps every engine it created); a state is never
// closed before. Tests call TLuaEngine::ResetForTests(), which closes every state (releasing the
// boxed objects) and forgets the engines.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Qelt/core/reflection.h"
#include "Qelt/platform/containers.h"

struct lua_State;
// A C function as Lua calls it (the lua_CFunction of lua.h).
using LuaCFunction = int (*)(lua_State*);

class TLuaEngine : public TObject {
  ZEVRA_TYPE(TLuaEngine, TObject)
  ~TLuaEngine() override;

  int id = 0;                                  // 1 for the first engine created, counting up
  String _source;                              // the script text
  int _chunk = 0;                              // registry reference of the compiled chunk; 0: not compiled
  int _initDone = 0;                           // 1 once the object metatable exists
  int _objMetaTable = 0;                       // registry reference of the object metatable
  int _functionEnvironmentRef = 0;             // registry reference of the last run's environment
  std::vector<String> _modulesToLoad{u"all"};  // the libraries a new state opens
  std::vector<String> _blacklistedFunctions;   // globals BlackListFunctions removes
  std::shared_ptr<TList> whiteListedTypes = std::make_shared<TList>();  // lower-case type names
  int whiteListCreated = 0;

  // The developer setting: non-zero lets states made from now on open every standard library and
  // load byte code. Off by default; see the top of this file.
  static inline int allowUnsafeLibraries = 0;

  // A new engine with the source, kept by the module; its chunk runs at once.
  static std::shared_ptr<TLuaEngine> Create(StringView source);
  // First call: white-lists "tlist" and "tmap". Returns 1.
  int GenerateWhiteList();
  // The engine owning the state (also a coroutine of it); null and a log line when there is none.
  static std::shared_ptr<TLuaEngine> FindEngine(lua_State* state);
  // Opens libraries by name (compared in lower case): "all" opens the set the developer setting
  // allows and ends the list; "base", "debug", "io", "math", "os", "package", "string", "table" set a
  // global named as written to the library's opening function (the sandbox's versions of base and
  // os; io, debug and package only with the setting). Other names are ignored. Returns 1.
  static int RegisterLibraries(lua_State* state, const std::vector<String>& names);
  // The engine's state, made on first use with the libraries of `_modulesToLoad`.
  lua_State* GetLuaState();
  const String& GetSource() const { return _source; }
  // Stores the text; a compiled chunk is dropped, so the next RegisterToLua compiles the new one.
  TLuaEngine& SetSource(StringView source);
  // Compiles the source once and runs the chunk in a new environment. Returns 0.
  int RegisterToLua();
  // Sets each global named in `_blacklistedFunctions` to nil. Returns 0.
  int BlackListFunctions();
  // Logs the error block for the error value on top of the state's stack (it stays there).
  int DumpError();
  // Calls the script function of that name (a global of the script or of the state) with the
  // arguments: texts as strings (numbers in their text form), arrays as tables, objects boxed. The
  // result as text (strings and numbers); null for nil, other values, a missing function or an error.
  Value CallLuaFunction(StringView name, const std::vector<Value>& args = {});
  // Globals of the state (not of a script run): the boxed object (nil for null), an integer, a C
  // function. A null function is stored as one that raises a script error when called.
  int RegisterHostObject(StringView name, const ObjectPtr& object);
  int RegisterInt(StringView name, int value);
  int RegisterFunction(StringView name, LuaCFunction function);

  // Pushes onto the given stack (the state's or a coroutine's); each returns 1.
  int lua_pushChunk();  // the compiled chunk; 0 (nothing pushed) on a compile error
  int lua_pushArray(lua_State* state, const ObjectPtr& array);
  int lua_pushobject(lua_State* state, const ObjectPtr& object);
  // The registry reference of the object metatable, made on first call.
  int getObjMetaTable();
  // The reference held by a box of this engine at the stack index; null (and the console line
  // "LUA: unbox object invalid") for any other value, other userdata included.
  ObjectPtr* UnboxObject(lua_State* state, int index) const;

  // The answers to scripts, run by the metatable functions below on the calling stack: a read
  // (box, key), a write (box, key, value), "==" (two operands) and the call of a closure that Index
  // made. They return Lua result counts (Index and NewIndex: 0 when nothing was found) and raise C++
  // exceptions for script errors, so they run only inside the guarded metatable functions.
  int Index(lua_State* state);
  int NewIndex(lua_State* state);
  int CompareObjects(lua_State* state);
  int _Invoke(lua_State* state);

  // The metatable functions of boxes and of the environment table and the body of method closures.
  // Without an engine for the state they raise the script error "FindEngine(): engine not found.".
  static int IndexObject(lua_State* state);
  static int NewIndexObject(lua_State* state);
  static int CompareObjectsObject(lua_State* state);
  static int IndexSelf(lua_State* state);
  static int NewIndexSelf(lua_State* state);
  static int CompareObjectsSelf(lua_State* state);
  static int Invoke(lua_State* state);

  // Closes every engine's state and forgets the engines, the id counter and the developer setting.
  static void ResetForTests();

 private:
  // What a read of a key finds on a type, resolved once per engine, type and key.
  struct Lookup {
    enum Kind { kMethod, kFunction, kConstant, kField } kind = kField;
    TMember* member = nullptr;
    bool refused = false;  // `_private`, or untagged under "selected"
  };
  struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
  };
  // A type as scripts see it: its white-list name, its exposure and the keys read so far.
  struct TypeView {
    Value lowerName;
    bool exposed = false;
    bool selected = false;
    std::unordered_map<std::string, Lookup, StringHash, std::equal_to<>> keys;
  };

  TypeView& ViewOf(TTypeId* type);
  bool PushCachedClosure(lua_State* state);
  void PushClosure(lua_State* state, TMember* member);
  const Lookup* Resolve(TypeView& view, TTypeId* type, std::string_view key);
  void CloseState();

  lua_State* _luaState = nullptr;       // made on first use, closed when the engine goes
  const void* boxMetatable_ = nullptr;  // the object metatable, which marks a userdata as a box
  std::unordered_map<TTypeId*, TypeView> views_;
};

void InitModuleLuaEngine();
