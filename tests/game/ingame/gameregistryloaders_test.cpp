/*
 * Loads XML through the registry loaders and compares what they left in the registry as text. Most
 * tests hand a table of paths and expected texts to ExpectEntries, which loads a fixture, walks
 * each path with Lookup and renders the value found with Describe. Other tests write their XML in
 * place, call loaders directly, or load into a queue that has to be updated before anything
 * reaches the registry. The last test follows the data one step further, into the movie genre
 * definitions built from it.
 */
#include "game/ingame/gameregistryloaders.h"

#include <gtest/gtest.h>

#include "Qelt/core/registryqueue.h"
#include "game/base/playercolor.h"
#include "game/broadcast/genredefinition.h"
#include "ingametest.h"

namespace {

// A registry value as text: texts as they are, numbers with "#", colours in their saved form, lists
// as "[a|b]" and maps and records as their keys "{k1|k2}".
String Describe(const Value& value) {
  // Null has to be answered first, because the last branch asks the held object for its type.
  if (value.IsNull()) return u"null";
  if (value.IsText()) return value.Text();
  // The "#" keeps a number apart from text with the same digits: a room's size shows as "#2",
  // while a hotspot's width, kept as text, shows as "30".
  if (const auto number = value.As<TDoubleData>()) {
    return u"#" + FromUtf8(FormatGeneral(number->value, 9, false));
  }
  if (const auto color = value.As<TPlayerColor>()) return color->SerializeTPlayerColorToString();
  String text;
  // While the text is just its opening bracket its size is 1 and no separator is added: "["
  // becomes "[a", and the next part makes it "[a|b".
  const auto join = [&text](const String& part) { text += (text.size() > 1 ? u"|" : u"") + part; };
  if (const auto list = value.As<TList>()) {
    text = u"[";
    // Items are described recursively, so a list holding one record reads
    // "[{height|name|width|x|y}]".
    for (const Value& item : *list) join(Describe(item));
    return text + u"]";
  }
  text = u"{";
  if (const auto map = value.As<TMap>()) {
    // Keys are joined in the order in which the container yields them, so the expected strings
    // depend on that order as well as on the keys.
    for (const auto& entry : *map) join(entry.first.ToString());
  } else if (const auto record = value.As<TData>()) {
    for (const auto& entry : record->Entries()) join(entry.first->ToString());
  } else {
    // An object of another kind is shown by its type name, without the brace opened above.
    return value.Object()->Type().Name();
  }
  return text + u"}";
}

// The value at a "/"-separated path: a registry name, then keys of maps and records and indexes of
// lists; "absent" where a step finds nothing.
String Lookup(StringView path) {
  const std::vector<String> steps = SplitText(path, u'/');
  Value value = GetRegistry()->Get(steps[0]);
  if (value.IsNull()) return u"absent";
  // Each step replaces the value with its child: "rooms/adagency-1/hotspots/0/name" goes from the
  // map of rooms to a room record, its list of hotspots, the item 0 and that item's name.
  for (std::size_t i = 1; i < steps.size(); ++i) {
    const Value key(steps[i]);
    if (const auto map = value.As<TMap>()) {
      // Presence is tested before reading, so a key stored with a null value ends as "null" and a
      // missing key as "absent". Genre 8 shows both: its castAttributes are "null", its
      // goodFollower is "absent".
      if (!map->Contains(key)) return u"absent";
      value = map->ValueForKey(key);
    } else if (const auto record = value.As<TData>()) {
      if (!record->Has(key)) return u"absent";
      value = record->Get(key);
    } else if (const auto list = value.As<TList>()) {
      // The bounds are checked before the access, so index 1 of a list with one item is "absent".
      const int index = TextToInt(steps[i]);
      if (index < 0 || index >= list->Count()) return u"absent";
      value = list->ValueAtIndex(index);
    } else {
      return u"absent";
    }
  }
  return Describe(value);
}

// The path is narrow text so that it can be streamed into the failure message as it is;
// ExpectEntries converts it for Lookup.
struct Entry {
  const char* path;
  const char16_t* expected;
};

class GameRegistryLoadersTest : public InGameTest {
 protected:
  // A failed load ends this method but not the test that called it, because ASSERT_EQ merely
  // returns from the current function. Checks after the call still run and may then fail as a
  // consequence.
  void ExpectEntries(const char* fixture, std::initializer_list<Entry> entries) {
    ASSERT_EQ(LoadFixture(fixture), 1) << fixture;
    for (const Entry& entry : entries) {
      EXPECT_EQ(Lookup(FromUtf8(entry.path)), entry.expected) << fixture << ": " << entry.path;
    }
  }
};

// Singular and plural kinds lead to the same loader, and genres and flags share theirs with
// "programmedatamods". The loader's type name is compared, so two kinds pass with the same
// expected text if they get a loader of the same type.
TEST_F(GameRegistryLoadersTest, TheModuleRegistersOneLoaderPerKind) {
  struct Case {
    const char16_t* kind;
    const char16_t* loader;
  };
  for (const Case& c :
       {Case{u"color", u"TRegistryCOLORLoader"}, Case{u"Colors", u"TRegistryCOLORLoader"},
        Case{u"room", u"TRegistryROOMLoader"}, Case{u"rooms", u"TRegistryROOMLoader"},
        Case{u"newsgenre", u"TRegistryNEWSGENRESLoader"}, Case{u"newsgenres", u"TRegistryNEWSGENRESLoader"},
        Case{u"programmedatamods", u"TRegistryPROGRAMMEDATAMODSLoader"},
        Case{u"genre", u"TRegistryPROGRAMMEDATAMODSLoader"},
        Case{u"genres", u"TRegistryPROGRAMMEDATAMODSLoader"},
        Case{u"flag", u"TRegistryPROGRAMMEDATAMODSLoader"},
        Case{u"flags", u"TRegistryPROGRAMMEDATAMODSLoader"}}) {
    const auto loader = TRegistryLoader::GetResourceLoader(c.kind);
    ASSERT_NE(loader, nullptr) << ToUtf8(c.kind);
    EXPECT_EQ(loader->ToString(), c.loader) << ToUtf8(c.kind);
    EXPECT_EQ(loader->registered, 1);
    EXPECT_EQ(loader->directLoading, 0);
  }
}

// clang-format off
TEST_F(GameRegistryLoadersTest, ColoursFillTheirListsAndNames) {
  // A named colour is filed under its own name besides any list it belongs to: "half" is 4,5,6,0,0
  // both alone and in "otherColors", while "single" is found by name alone.
  ExpectEntries("colors.xml", {
      {"colorList", u"[255,0,0,1,0|1,2,3,0,0]"},   // a group without name; "a" 0.99 gives alpha 0
      {"otherColors", u"[4,5,6,0,0]"},             // a "list" of its own wins over the group's
      {"playerColors", u"[0,0,255,1,0]"},          // other children of a group are not colours
      {"red", u"255,0,0,1,0"},
      {"half", u"4,5,6,0,0"},
      {"single", u"7,8,9,1,0"},                    // no group: in no list
      {"green", u"absent"},
  });
}

TEST_F(GameRegistryLoadersTest, RoomsAreKeyedByNameOwnerAndId) {
  // The key is made of name, owner and id: "office" with owner 1 and id "a" gives "office1a", and
  // "adagency" with owner -1 and no id gives "adagency-1". The record's "name" holds this whole
  // key, while "roomname" keeps the bare name.
  ExpectEntries("rooms.xml", {
      {"rooms", u"{adagency-1|office1a|studio2}"},  // the second "office" of owner 1, id "a" replaced the first
      {"rooms/office1a/screen", u"screen_office"},
      {"rooms/adagency-1", u"{doorslot|doortooltip|doortype|doorwidth|flags|floor|hasDoorData|hotspots|name|"
                            u"owner|roomname|screen|size|tooltip|tooltip2|x}"},
      {"rooms/adagency-1/name", u"adagency-1"},
      {"rooms/adagency-1/owner", u"-1"},
      {"rooms/adagency-1/roomname", u"adagency"},
      {"rooms/adagency-1/flags", u"#2"},
      {"rooms/adagency-1/size", u"#2"},
      {"rooms/adagency-1/screen", u"screen_adagency"},
      {"rooms/adagency-1/tooltip", u"Ad agency"},
      {"rooms/adagency-1/tooltip2", u"Contracts for every channel"},
      {"rooms/adagency-1/hasDoorData", u"#1"},
      {"rooms/adagency-1/x", u"#120"},
      {"rooms/adagency-1/floor", u"#0"},
      {"rooms/adagency-1/doorslot", u"#1"},
      {"rooms/adagency-1/doortype", u"#2"},
      {"rooms/adagency-1/doorwidth", u"#40"},
      {"rooms/adagency-1/doortooltip", u"FALSE"},
      {"rooms/adagency-1/hotspots", u"[{height|name|width|x|y}]"},
      {"rooms/adagency-1/hotspots/0/name", u"poster"},
      {"rooms/adagency-1/hotspots/0/width", u"30"},
      // Without a "door" child: no door data at all; every other value takes its default.
      {"rooms/office1a", u"{flags|hasDoorData|hotspots|name|owner|roomname|screen|size|tooltip|tooltip2}"},
      {"rooms/office1a/hasDoorData", u"#0"},
      {"rooms/office1a/flags", u"#0"},
      {"rooms/office1a/size", u"#1"},
      {"rooms/office1a/tooltip", u""},
      {"rooms/office1a/hotspots", u"[]"},
      // An empty "door" child: door data with the door defaults.
      {"rooms/studio2/screen", u"screen_credits"},
      {"rooms/studio2/hasDoorData", u"#1"},
      {"rooms/studio2/x", u"#-1000"},
      {"rooms/studio2/floor", u"#-1"},
      {"rooms/studio2/doorwidth", u"#-1"},
      {"rooms/studio2/doortooltip", u"TRUE"},
  });
}

TEST_F(GameRegistryLoadersTest, ARoomWithANumberBeyondInt32IsLeftOutWithOneErrorLine) {
  seams.files->SetFile(u"rooms-range.xml", R"(<resources><rooms>
    <room name="huge" owner="1" size="2147483648" />
    <room name="far" owner="2"><door x="-2147483649" /></room>
    <room name="ends" owner="3" size="2147483647" flags="-2147483648"><door doorwidth="$FFFFFFFF" /></room>
  </rooms></resources>)");
  ASSERT_EQ(Reader().LoadFromXML(u"rooms-range.xml", 1), 1);
  // The rooms out of range are missing altogether, not stored with a default. The one left has the
  // key "ends3", from its name, its owner 3 and no id.
  EXPECT_EQ(Lookup(u"rooms"), u"{ends3}");
  for (const char16_t* line : {u"Skipped room \"huge\" of \"rooms-range.xml\", line 2: size \"2147483648\" is out of range.",
                               u"Skipped room \"far\" of \"rooms-range.xml\", line 3: x \"-2147483649\" is out of range."}) {
    // Exactly one line per skipped room is wanted; a second report of the same room would fail
    // here.
    const auto lines = ConsoleLinesWith(line);
    ASSERT_EQ(lines.size(), 1u) << ToUtf8(line);
    EXPECT_NE(lines[0].find(u"ERR"), String::npos);
  }
  const auto room = GetRegistry()->Get(u"rooms").As<TMap>()->ValueForKey(Value(u"ends3")).As<TData>();
  ASSERT_TRUE(room);
  EXPECT_EQ(room->GetInt(u"size"), 2147483647);
  // The lowest int is written as a difference because 2147483648 does not fit an int, so the
  // negated literal would have a wider type.
  EXPECT_EQ(room->GetInt(u"flags"), -2147483647 - 1);
  // All 32 bits set are -1 in two's complement, so the pattern is accepted although its unsigned
  // value lies above 2147483647.
  EXPECT_EQ(room->GetInt(u"doorwidth"), -1) << "a hex bit pattern reads as before";
}

TEST_F(GameRegistryLoadersTest, NewsGenresNeedTheirAttractions) {
  // Each attraction gives two keys, its id followed by "_men" and "_women", so "children" becomes
  // "children_men" and "children_women". The values, ids included, are stored as text: they show
  // no "#".
  ExpectEntries("newsgenres.xml", {
      {"newsgenres", u"{2|3}"},  // genre 4 has no "audienceAttractions"; an empty one is enough
      {"newsgenres/2", u"{-1_men|-1_women|children_men|children_women|id|name|teenagers_men|teenagers_women}"},
      {"newsgenres/2/id", u"2"},
      {"newsgenres/2/name", u"sport"},
      {"newsgenres/2/children_men", u"0.9"},
      {"newsgenres/2/children_women", u"0.7"},   // a missing side takes "value", by default 0.7
      {"newsgenres/2/teenagers_men", u"0.4"},
      {"newsgenres/2/-1_women", u"0.2"},         // no "id": -1
      {"newsgenres/3", u"{id|name}"},
  });
}

TEST_F(GameRegistryLoadersTest, ProgrammeDataModsFillGenresAndFlags) {
  // The cast keys join the job index and the attribute index, so "2_1" is an actor's skill. Their
  // values are clamped and written back with nine digits, as in "1.00000000", whereas a focus
  // priority such as "2" keeps a short form.
  ExpectEntries("programmedatamods.xml", {
      {"genres", u"{7|8}"},  // 9 has no "timeMods"; a "flag" in "genres" is no genre
      {"genres/7/name", u"drama"},
      {"genres/7/outcomeMod", u"0.5"},         // written "outcome-mod"
      {"genres/7/reviewMod", u"-1"},
      {"genres/7/speedMod", u"0.2"},
      {"genres/7/goodFollower", u"[3|0]"},     // "nogenre" is no genre: 0
      {"genres/7/badFollower", u"[ 4 |5|0]"},  // a number keeps its blanks, "comedy" is genre 5
      {"genres/7/timeMod_20", u"0.2"},
      {"genres/7/timeMod_-1", u"0.1"},
      {"genres/7/children_men", u"0.3"},
      {"genres/7/children_women", u"0.3"},
      // Jobs and attributes by index (actor 2, director 1, host 8; skill 1, power 2, fame 6); values
      // held in -1 .. 1; unknown jobs and attributes are left out.
      {"genres/7/castAttributes", u"{1_2|2_1|8_6}"},
      {"genres/7/castAttributes/2_1", u"1.00000000"},
      {"genres/7/castAttributes/1_2", u"-1.00000000"},
      {"genres/7/castAttributes/8_6", u"0.00000000"},
      {"genres/7/focusPointPriorities", u"{1|3}"},  // coulisse 1, team 3; "catering" is none
      {"genres/7/focusPointPriorities/1", u"2"},
      {"genres/7/focusPointPriorities/3", u"1.0"},
      {"genres/8/outcomeMod", u"-1"},
      {"genres/8/goodFollower", u"absent"},
      {"genres/8/castAttributes", u"null"},         // an element without children adds no map
      {"genres/8/focusPointPriorities", u"null"},
      {"flags", u"{1}"},                            // flag 2 has no "audienceAttractions"
      {"flags/1/name", u"live"},
      {"flags/1/castAttributes", u"{}"},            // children, none of them known
  });
  // The two blanks before "nogenre" are intended: the entry keeps its own leading blank, just as "
  // 4 " does in badFollower. The comparison covers the order as well, good followers before bad
  // ones.
  EXPECT_EQ(ConsoleLinesWith(u"INVALID"), (std::vector<String>{u"INVALID GOODFOLLOWER GENRE:  nogenre",
                                                                u"INVALID BADFOLLOWER GENRE: nothing"}));
}

TEST_F(GameRegistryLoadersTest, ElementsWithoutValuesTakeTheDefaults) {
  // A missing id or owner becomes -1 and goes into the keys built from it: "unknown-1" for the
  // room, "timeMod_-1" for a time and "-1_men" for an attraction.
  ExpectEntries("defaults.xml", {
      {"colorList", u"[0,0,0,1,0]"},
      {"rooms", u"{unknown-1}"},
      {"rooms/unknown-1/name", u"unknown-1"},
      {"rooms/unknown-1/roomname", u"unknown"},
      {"rooms/unknown-1/owner", u"-1"},
      {"rooms/unknown-1/screen", u"screen_credits"},
      {"newsgenres/-1", u"{-1_men|-1_women|id|name}"},
      {"newsgenres/-1/name", u"unknown"},
      {"newsgenres/-1/-1_men", u"0.7"},
      {"genres/-1/name", u"unknown"},
      {"genres/-1/timeMod_-1", u""},
      {"genres/-1/speedMod", u"-1"},
      {"genres/-1/focusPointPriorities", u"{}"},
      {"flags/-1/id", u"-1"},
  });
}
// clang-format on

TEST_F(GameRegistryLoadersTest, NotANumberReadsLikeTextThatIsNoNumberAndInfinitiesKeepTheirBounds) {
  // One text goes through two readers with different rules. The cast value is clamped, so "inf"
  // gives 1 and "nan" gives 0. The alpha takes its default 1 for anything not finite and otherwise
  // drops the fraction without clamping: "0.5" gives 0 and "-3" stays -3.
  struct Case {
    const char* text;           // an actor's skill in a genre and the alpha of a colour 1, 2, 3
    const char16_t* castValue;  // held in -1 .. 1
    const char16_t* color;
  };
  // clang-format off
  const Case cases[] = {
      {"nan",    u"0.00000000",  u"1,2,3,1,0"},  // a cast value 0, an alpha its default 1
      {"-NaN",   u"0.00000000",  u"1,2,3,1,0"},
      {"inf",    u"1.00000000",  u"1,2,3,1,0"},  // an infinite alpha takes the default too
      {"-1e999", u"-1.00000000", u"1,2,3,1,0"},
      {"1e39",   u"1.00000000",  u"1,2,3,1,0"},  // beyond a float: infinite
      {"0.5",    u"0.500000000", u"1,2,3,0,0"},  // ordinary numbers as ever
      {"-3",     u"-1.00000000", u"1,2,3,-3,0"},
  };
  // clang-format on
  std::string genres, colors;
  // Case i becomes genre i + 1 and colour "c" followed by i + 1; the loop that checks the results
  // relies on the same numbering.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string id = std::to_string(i + 1), text = cases[i].text;
    // The empty "timeMods" is needed, since a genre without that element is left out, as genre 9
    // of the programmedatamods fixture is.
    genres += "<genre id=\"" + id + "\"><timeMods /><audienceAttractions /><castAttributes>" +
              "<actor attribute=\"skill\" value=\"" + text + "\" /></castAttributes></genre>";
    colors += "<color name=\"c" + id + "\" r=\"1\" g=\"2\" b=\"3\" a=\"" + text + "\" />";
  }
  seams.files->SetFile(u"numbers.xml", "<resources><programmedatamods><genres>" + genres +
                                           "</genres></programmedatamods><colors>" + colors +
                                           "</colors></resources>");
  ASSERT_EQ(Reader().LoadFromXML(u"numbers.xml", 1), 1);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const String id = IntToText(static_cast<int64_t>(i + 1));
    // "2_1" is job 2, the actor, with attribute 1, the skill, matching the element written above.
    EXPECT_EQ(Lookup(u"genres/" + id + u"/castAttributes/2_1"), cases[i].castValue) << cases[i].text;
    EXPECT_EQ(Lookup(u"c" + id), cases[i].color) << cases[i].text;
  }
  // Unlike a room's number beyond int32, which is reported and costs the room, these values are
  // replaced or clamped silently.
  EXPECT_TRUE(seams.console->lines.empty()) << "read without a word";
}

TEST_F(GameRegistryLoadersTest, GroupsQueueTheirChildrenAsDeferredResources) {
  const auto queue = TRegistryUnloadedResourceCollection::GetInstance();
  // With 0 as second argument the resources are queued instead of loaded at once.
  ASSERT_EQ(LoadFixture("defaults.xml", 0), 1);
  std::vector<String> queued;
  // Both parts matter: resourceName picks the kind of resource, and name shows the fallback text
  // given to an element that has no name of its own. The expected vector also fixes the order of
  // the queue.
  for (const auto& resource : queue->unloadedResources) {
    queued.push_back(resource->resourceName + u": " + resource->name);
  }
  EXPECT_EQ(queued, (std::vector<String>{
                        u"color: unknown color", u"room: unknown room", u"newsgenre: unknown newsgenre",
                        u"genre: unknown programme genre mod", u"flag: unknown programme flag mod"}));
  EXPECT_EQ(Lookup(u"rooms"), u"absent") << "nothing loads before the queue runs";
  // The work is done by the call in the condition, so the body stays empty. The loop ends when
  // Update returns a non-zero result.
  while (!queue->Update()) {
  }
  EXPECT_EQ(Lookup(u"rooms"), u"{unknown-1}");
  EXPECT_EQ(queue->failedResources.size(), 0u);
}

TEST_F(GameRegistryLoadersTest, TheFixturesLoadWithoutAWarning) {
  for (const char* file :
       {"colors.xml", "rooms.xml", "newsgenres.xml", "programmedatamods.xml", "defaults.xml"}) {
    // Everything is loaded before the console is read, so one pass over the lines covers all five
    // files.
    ASSERT_EQ(LoadFixture(file), 1) << file;
  }
  // The console need not be empty, because programmedatamods.xml names two unknown followers; each
  // line has to start like those messages.
  for (const String& line : seams.console->lines) {
    EXPECT_TRUE(StartsWith(line, u"INVALID ")) << "only the unknown followers are printed: " << ToUtf8(line);
  }
}

TEST_F(GameRegistryLoadersTest, BadInputLoadsNothingAndRaisesNothing) {
  EXPECT_EQ(LoadFixture("truncated.xml"), 0);
  EXPECT_EQ(Lookup(u"rooms"), u"absent");
  // Straight calls with nothing to read.
  for (const char16_t* kind : {u"color", u"room", u"newsgenre", u"genre"}) {
    const auto loader = TRegistryLoader::GetResourceLoader(kind);
    EXPECT_EQ(loader->GetConfigFromXML(Reader(), nullptr), nullptr);
    EXPECT_EQ(loader->LoadFromConfig(nullptr, kind), nullptr);
    // A name is given even without a config, whereas the two calls before it answer null with
    // null.
    EXPECT_FALSE(loader->GetNameFromConfig(nullptr).empty());
  }
  // A loaded genre of another kind is made but filed nowhere.
  const auto mods = TRegistryLoader::GetResourceLoader(u"genre");
  EXPECT_NE(mods->LoadFromConfig(TData::Create(), u"programmedatamods"), nullptr);
  EXPECT_EQ(Lookup(u"genres"), u"absent");
}

TEST_F(GameRegistryLoadersTest, TheGenreDefinitionsReadWhatTheLoaderWrote) {
  InitModuleGenreDefinition();
  ASSERT_EQ(LoadFixture("programmedatamods.xml"), 1);
  // The collection is initialised after the load because it builds its definitions from the
  // registry entries written there.
  GetMovieGenreDefinitionCollection().Initialize();
  const auto drama = GetMovieGenreDefinition(7);
  ASSERT_NE(drama, nullptr);
  EXPECT_EQ(drama->GoodFollower, (std::vector<String>{u"3", u"0"}));
  EXPECT_FLOAT_EQ(drama->OutcomeMod, 0.5f);
  // The definition adds 1 to the stored modifier: the registry holds "0.2" for hour 20, which
  // becomes the factor 1.2. OutcomeMod above is taken over unchanged, "0.5" as 0.5.
  EXPECT_FLOAT_EQ(drama->TimeMods[20], 1.2f);
  // The enum values have to match the indexes in the loader's keys: this reads the entry "2_1",
  // and COULISSE below reads the priority stored under "1".
  EXPECT_FLOAT_EQ(drama->GetCastAttribute(ZVRProgrammePersonJob::ACTOR, ZVRProgrammePersonAttribute::SKILL),
                  1.0f);
  EXPECT_FLOAT_EQ(drama->GetFocusPointPriority(ZVRProductionFocus::COULISSE), 2.0f);
  ASSERT_NE(GetMovieGenreDefinitionCollection().GetFlag(1), nullptr);
}

}  // namespace
