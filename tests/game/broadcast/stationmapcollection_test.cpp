/*
 * Tests the collection that turns a map file into populations, sections and pictures and hands out
 * the players' station maps. Loading reads the XML, counts people from the brightness of the
 * density picture and gives its pixels to the sections in their list order; the lookups, shares
 * and city names then work on what the load left behind. Expected counts are worked out by hand as
 * pixels times people. Failing loads must leave the earlier map in place, and loads started by
 * another reader or by a savegame event must end in the same figures as a direct call.
 */
#include "game/broadcast/stationmapcollection.h"

#include <gtest/gtest.h>

#include <set>

#include "Qelt/core/random.h"
#include "Qelt/core/stringhelper.h"
#include "Qelt/gfx/registryimageloader.h"
#include "game/base/baseevents.h"
#include "stationmaptest.h"

namespace {

class StationMapCollectionTest : public StationMapTest {
 protected:
  std::vector<int32_t> SectionPopulations() {
    std::vector<int32_t> populations;
    for (const auto& section : Maps().sections) populations.push_back(section->GetPopulation());
    return populations;
  }

  // The log lines of load errors, without the time stamps.
  std::vector<String> ErrorLines() {
    std::vector<String> lines;
    for (const String& entry : LogEntries()) {
      if (entry.find(u"ERR") != String::npos) lines.push_back(entry);
    }
    return lines;
  }
};

// The tiny map is 64 x 48 with two halves of 32 columns: 1,597,440 people in the west and
// 35,702,784 in the east, together the 37,300,224 expected below.
constexpr int32_t kTinyWest = 32 * 48 * 1040;
constexpr int32_t kTinyEast = 32 * 48 * 23244;

}  // namespace

TEST_F(StationMapCollectionTest, HeadCountsFollowTheBrightnessSteps) {
  struct Case {
    int brightness;
    int32_t people;
  };
  // Not monotone: a pixel passes the raising steps only while it is dark enough (45 vs 46).
  for (const Case& c :
       {Case{0, 23244}, Case{16, 20410}, Case{45, 15626}, Case{46, 2860}, Case{50, 2756}, Case{60, 2496},
        Case{128, 1040}, Case{200, 182}, Case{224, 26}, Case{233, 0}, Case{250, 0}, Case{255, 0}}) {
    // Counts from this table return below as people per pixel: 1,040 and 23,244 on the halves of
    // the tiny map, 182 on the toolmap.
    EXPECT_EQ(TStationMapSection::GetPopulationForBrightness(c.brightness), c.people) << c.brightness;
  }
}

TEST_F(StationMapCollectionTest, LoadsTheMapFileWithItsSectionsValuesAndPictures) {
  ASSERT_EQ(Load(u"tiny.xml"), 1);
  TStationMapCollection& maps = Maps();
  EXPECT_EQ(maps.GetPopulation(), 37300224);
  EXPECT_EQ(SectionPopulations(), (std::vector<int32_t>{kTinyWest, kTinyEast}));
  EXPECT_EQ(maps.GetSectionNames(), (std::vector<String>{u"west", u"east"}));
  EXPECT_EQ(maps.sections[1]->rect->ToString(), TRectangle::Create(32, 0, 32, 48)->ToString());
  EXPECT_EQ(maps.config->GetString(u"name"), u"Tiny");
  EXPECT_EQ(maps.config->GetString(u"nameShort"), u"TI");
  EXPECT_EQ(maps.cityNames->GetString(u"part2"), u"burg, dorf, hausen");
  ASSERT_TRUE(maps.GetSportData(u"soccer"));
  EXPECT_EQ(maps.GetSportData(u"soccer")->GetInt(u"leagues"), 2);
  EXPECT_FALSE(maps.GetSportData(u"icehockey"));
  EXPECT_EQ(maps.mapConfigFile, u"tiny.xml");
  // The pictures: the density as loaded, the overlay, and the working copy with every section cut.
  ASSERT_TRUE(maps.populationImageOriginal && maps.populationImageOverlay && maps.populationImageSections);
  // The original must stay uncut: its west is opaque with a red of 0x80, or 128, the step that
  // counts 1,040 people. In the working copy the east pixel (40, 10) has become transparent, cut
  // out with its section.
  EXPECT_EQ(maps.populationImageOriginal->FramePixmap(0)->ReadPixel(0, 0), 0xFF800000u);
  EXPECT_EQ(maps.populationImageSections->FramePixmap(0)->ReadPixel(40, 10), 0u);
  EXPECT_EQ(maps.GetSprite()->GetWidth(), 64);
  EXPECT_TRUE(GetPixmapFromRegistry(u"map_PopulationDensity"));
  EXPECT_EQ(GetRegistry()->Get(u"map_Surface").IsNull(), false);
  bool logged = false;
  for (const String& entry : LogEntries())
    logged |= entry.find(u"calculated a population of:37300224 in ") != String::npos;
  EXPECT_TRUE(logged);

  // A reload of the same file gives the same figures and replaces the sections.
  ASSERT_EQ(Load(u"tiny.xml"), 1);
  EXPECT_EQ(maps.GetPopulation(), 37300224);
  EXPECT_EQ(SectionPopulations(), (std::vector<int32_t>{kTinyWest, kTinyEast}));
  // An empty file name reads the remembered one again.
  EXPECT_EQ(maps.LoadMapFromXML(u"", u"maps/"), 1);
  EXPECT_EQ(maps.GetSectionCount(), 2);
}

TEST_F(StationMapCollectionTest, AFailedLoadLogsWhyAndKeepsTheEarlierMap) {
  ASSERT_EQ(Load(u"toolmap.xml"), 1);
  const String tiny = FixtureText(u"tiny.xml");
  // Cuts an element out of the text, up to its closing tag or, where there is none, up to the next
  // "/>" with 2 added for those two characters. The element has to occur in the fixture, as the
  // position is not checked.
  auto without = [&](StringView element) {
    const std::size_t start = tiny.find(u"<" + String(element));
    const String closing = u"</" + String(element) + u">";
    std::size_t end = tiny.find(closing, start);
    end = end == String::npos ? tiny.find(u"/>", start) + 2 : end + closing.size();
    return tiny.substr(0, start) + tiny.substr(end);
  };
  // All matches are replaced, so the cases that change only the density url match on into the
  // following surface element, which pins them to that one place.
  auto replaced = [&](StringView from, StringView to) { return ReplaceAll(tiny, from, to); };
  struct Case {
    const char* what;
    String text;  // written as maps/case.xml; empty: no file
    String error;
  };
  const String misses = u"File \"case.xml\" misses the ";
  const String density = u"TStationMap: \"map_PopulationDensity\" missing.";
  for (const Case& c : {
           Case{"no density map", without(u"densitymap"), misses + u"<stationmapdata><densitymap>-entry."},
           Case{"no surface", without(u"surface"), misses + u"<stationmapdata><surface>-entry."},
           Case{"no config", without(u"config"), misses + u"<stationmapdata><config>-entry."},
           Case{"no city names", without(u"citynames"), misses + u"<stationmapdata><citynames>-entry."},
           Case{"no states", without(u"states"), misses + u"<map><states>-area."},
           Case{"no map element", without(u"stationmapdata"), misses + u"<stationmapdata>-entry."},
           Case{"missing file", u"", u"File \"case.xml\" could not be read."},
           Case{"malformed XML", tiny.substr(0, tiny.size() / 2), u"File \"case.xml\" could not be read."},
           Case{"density file missing",
                replaced(u"url=\"tiny_density.png\" />\n\t\t<surface", u"url=\"gone.png\" />\n\t\t<surface"),
                density},
           Case{"density beyond the pixmap limits",
                replaced(u"url=\"tiny_density.png\" />\n\t\t<surface",
                         u"url=\"huge_density.png\" />\n\t\t<surface"),
                density},
           Case{"density not a pixmap", replaced(u"type=\"pixmap\"", u"type=\"data\""), density},
           Case{"density an image", replaced(u"type=\"pixmap\"", u"type=\"image\""), density},
           Case{"a section sheet that raises",
                replaced(u"<stationmapdata>",
                         u"<sprite name=\"broken\" url=\"gone.png\" />\n\t<stationmapdata>"),
                u"TSprite.InitFromConfig: Image is null. Cannot create \"broken\" out of \"maps/gone.png\"."},
       }) {
    // The file left by the previous case has to go, or the case without a file would read it. The
    // log is reset as well, so the errors belong to this case alone.
    seams.files->Delete(u"maps/case.xml");
    if (!c.text.empty()) WriteMapFile(u"case.xml", c.text);
    TLogger::ResetForTests();
    EXPECT_EQ(Load(u"case.xml"), 0) << c.what;
    const auto errors = ErrorLines();
    ASSERT_FALSE(errors.empty()) << c.what;
    // Only the last error is compared, since a load may log others before it; the check above
    // keeps back() off an empty list.
    EXPECT_EQ(errors.back(), u"LOAD ERR | TSTATIONMAPCOLLECTION.LOADMAPFROMXML(): " + c.error) << c.what;
    // The earlier map is in place, with its pictures.
    EXPECT_EQ(Maps().GetPopulation(), 21840000) << c.what;
    EXPECT_EQ(Maps().GetSectionCount(), 4) << c.what;
    // The remembered name must stay too, because a load with an empty name reads that file again.
    EXPECT_EQ(Maps().mapConfigFile, u"toolmap.xml") << c.what;
    EXPECT_EQ(Maps().config->GetString(u"name"), u"Toolmap") << c.what;
    ASSERT_TRUE(GetPixmapFromRegistry(u"map_PopulationDensity")) << c.what;
    EXPECT_EQ(GetPixmapFromRegistry(u"map_PopulationDensity")->Width(), 400) << c.what;
  }
  // The toolmap reads again with the same figures.
  ASSERT_EQ(Load(u"toolmap.xml"), 1);
  EXPECT_EQ(SectionPopulations(), (std::vector<int32_t>(4, 200 * 150 * 182)));
}

TEST_F(StationMapCollectionTest, PixelsCountForTheFirstSectionOnlyAndOutsideOnlyForTheMap) {
  ASSERT_EQ(Load(u"overlap.xml"), 1);
  EXPECT_EQ(Maps().GetPopulation(), 37300224);
  // The first section takes 40 columns, the 32 western ones and 8 eastern ones, and the second is
  // left with 24. The sum is still the map's population, so no pixel counts twice.
  EXPECT_EQ(SectionPopulations(), (std::vector<int32_t>{48 * (32 * 1040 + 8 * 23244), 48 * 24 * 23244}));

  ASSERT_EQ(Load(u"outside.xml"), 1);
  EXPECT_EQ(Maps().GetPopulation(), 37300224);
  // One pixel of 23,244 people is a hole in the east sprite: the map counts it, the section does
  // not.
  EXPECT_EQ(SectionPopulations(), (std::vector<int32_t>{kTinyWest, kTinyEast - 23244}));

  ASSERT_EQ(Load(u"transparent.xml"), 1);
  EXPECT_EQ(Maps().GetPopulation(), 0);
  EXPECT_EQ(SectionPopulations(), (std::vector<int32_t>{0, 0}));
}

TEST_F(StationMapCollectionTest, FindsSectionsByPointNameAndPosition) {
  ASSERT_EQ(Load(u"outside.xml"), 1);
  struct Case {
    int x, y;
    const char16_t* section;  // null: none
  };
  // The pairs test both sides of the border: 31 is the last western column, 32 the first eastern
  // one, while 64 and 48 lie just past the right and bottom edge.
  for (const Case& c : {Case{0, 0, u"west"}, Case{31, 47, u"west"}, Case{32, 0, u"east"},
                        Case{63, 47, u"east"}, Case{42, 10, nullptr},  // the hole in the east sprite
                        Case{64, 10, nullptr}, Case{10, 48, nullptr}, Case{-1, 0, nullptr}}) {
    const auto found = Maps().GetSection(c.x, c.y);
    EXPECT_EQ(found ? found->name : String(), c.section ? String(c.section) : String()) << c.x << "," << c.y;
  }
  EXPECT_EQ(Maps().GetSectionByName(u"EAST"), Maps().sections[1]);
  EXPECT_FALSE(Maps().GetSectionByName(u"south"));
  EXPECT_EQ(Maps().GetSectionByListPosition(0), Maps().sections[0]);
  EXPECT_FALSE(Maps().GetSectionByListPosition(2));
  EXPECT_FALSE(Maps().GetSectionByListPosition(-1));
}

TEST_F(StationMapCollectionTest, PlayerMapsByIdWithTheOutOfBoundsError) {
  auto message = [](int32_t id, int32_t create) {
    try {
      Maps().GetMap(id, create);
    } catch (const Exception& error) {
      return error.Message();
    }
    return String();
  };
  // GetMap raises an error where the free function GetStationMap returns null, as checked a few
  // lines on. Asking for creation does not help id 0.
  EXPECT_EQ(message(3, 0), u"GetStationMapCollection().GetMap: channelNumber \"3\" is out of bounds.");
  EXPECT_EQ(message(0, 1), u"GetStationMapCollection().GetMap: channelNumber \"0\" is out of bounds.");
  GetStationMap(2, 1);  // the array grows to 3 entries
  EXPECT_EQ(Maps().stationMaps.size(), 3u);
  EXPECT_FALSE(GetStationMap(3, 0));
  const auto third = GetStationMap(3, 1);
  ASSERT_TRUE(third);
  EXPECT_EQ(third->owner, 3);
  EXPECT_EQ(GetStationMap(3, 1), third);
  EXPECT_EQ(Maps().FindMap(3), third);

  EXPECT_EQ(Maps().GetAverageReach(), 0);
  // 41 / 4 is 10.25; the average drops the fraction.
  const int32_t reaches[] = {10, 10, 10, 11};
  for (int32_t id = 1; id <= 4; ++id) GetStationMap(id, 1)->reach = reaches[id - 1];
  EXPECT_EQ(Maps().GetAverageReach(), 10);

  EXPECT_EQ(Maps().Remove(third), 1);
  EXPECT_FALSE(GetStationMap(3, 0));
  auto stray = std::make_shared<TStationMap>();
  stray->owner = 0;
  EXPECT_EQ(Maps().Add(stray), 0);
  EXPECT_EQ(Maps().Remove(stray), 0);
  stray->owner = 9;
  EXPECT_EQ(Maps().Remove(stray), 0);
}

TEST_F(StationMapCollectionTest, CityNamesFromTheThreeLists) {
  ASSERT_EQ(Load(u"tiny.xml"), 1);
  // A fixed seed makes the draws repeatable; the checks for particular names below depend on this
  // seed and on 200 draws being enough.
  SeedRand(7);
  std::set<String> names;
  for (int i = 0; i < 200; ++i) names.insert(Maps().GenerateCity(u" "));
  // Every name is a part2 entry, capitalised after an empty or open prefix, with optional parts.
  for (const String& name : names) {
    bool fits = false;
    for (const char16_t* core : {u"burg", u"dorf", u"hausen"}) {
      // Both spellings are allowed as the first letter is raised only in some positions: "Burg"
      // stands alone, "Neu burg" has its core behind a prefix.
      fits |= name.find(core) != String::npos || name.find(StringHelper::UCFirst(core, 1, 1)) != String::npos;
    }
    EXPECT_TRUE(fits) << ToUtf8(name);
  }
  EXPECT_TRUE(names.count(u"Burg"));
  EXPECT_TRUE(names.count(u"Neu burg") || names.count(u"Alt dorf") || names.count(u"Neu hausen"));
  // Seeding again brings the generator back to the same point, so an equal name shows that no
  // other changing state takes part.
  SeedRand(7);
  const String first = Maps().GenerateCity(u"-");
  SeedRand(7);
  EXPECT_EQ(Maps().GenerateCity(u"-"), first);

  struct Case {
    const char16_t* part1;
    const char16_t* part2;
    const char16_t* part3;
    const char16_t* result;
  };
  for (const Case& c :
       {Case{u"", u"b", u"c", u"part1Missing-Town"}, Case{u"a", u"", u"c", u"part2Missing-Town"},
        Case{u"a", u"b", u"", u"part3Missing-Town"}}) {
    Maps().cityNames = TData::Create();
    Maps().cityNames->AddString(u"part1", c.part1).AddString(u"part2", c.part2).AddString(u"part3", c.part3);
    EXPECT_EQ(Maps().GenerateCity(u""), c.result);
  }
}

TEST_F(StationMapCollectionTest, BadSectionDataGivesZerosNotCrashes) {
  // Sections outside the density picture, partly outside it, a sprite larger than the map, a
  // missing sprite (the default one stands in), coordinates that are no numbers, and no states.
  String text = FixtureText(u"tiny.xml");
  // The text must match the fixture to the tab, as a replacement without a match would leave the
  // two good sections in.
  const String states =
      u"\t\t\t<state name=\"west\" sprite=\"tiny_west\" x=\"0\" y=\"0\" />\n"
      u"\t\t\t<state name=\"east\" sprite=\"tiny_east\" x=\"32\" y=\"0\" />\n";
  text = ReplaceAll(text, states,
                    u"\t\t\t<state name=\"far\" sprite=\"tiny_west\" x=\"5000\" y=\"-5000\" />\n"
                    u"\t\t\t<state name=\"edge\" sprite=\"tiny_west\" x=\"48\" y=\"-24\" />\n"
                    u"\t\t\t<state name=\"big\" sprite=\"bigsheet\" x=\"-10\" y=\"-10\" />\n"
                    u"\t\t\t<state name=\"nosprite\" sprite=\"unknown_sprite\" x=\"0\" y=\"0\" />\n"
                    u"\t\t\t<state name=\"words\" sprite=\"tiny_west\" x=\"left\" y=\"top\" />\n"
                    u"\t\t\t<state name=\"\" sprite=\"tiny_west\" />\n");
  // bigsheet is 400 x 300 against a density picture of 64 x 48 and gets declared ahead of the map
  // element that uses it.
  text =
      ReplaceAll(text, u"\t<stationmapdata>",
                 u"\t<spritepack name=\"big\" url=\"toolmap_sections.png\"><children>"
                 u"<sprite name=\"bigsheet\" x=\"0\" y=\"0\" w=\"400\" h=\"300\" /></children></spritepack>\n"
                 u"\t<stationmapdata>");
  WriteMapFile(u"bad.xml", text);
  ASSERT_EQ(Load(u"bad.xml"), 1);
  // "edge" starts at x = 48 and y = -24, so of its 32 x 48 pixels columns 48 to 63 and rows 0 to
  // 23 lie on the picture.
  EXPECT_EQ(Maps().GetSectionNames(), (std::vector<String>{u"far", u"edge", u"big", u"nosprite", u"words"}));
  // "far" lies off the picture; "edge" keeps its 16 x 24 corner on the east half; "big" takes the
  // rest; "nosprite" (the default sprite) and "words" (at 0, 0) find nothing left.
  EXPECT_EQ(SectionPopulations(),
            (std::vector<int32_t>{0, 16 * 24 * 23244, 37300224 - 16 * 24 * 23244, 0, 0}));
  EXPECT_EQ(Maps().sections[4]->rect->GetX(), 0);
  EXPECT_EQ(Maps().sections[2]->populationMap.Lengths()[0], 400);

  // No sections at all.
  WriteMapFile(u"empty.xml", ReplaceAll(FixtureText(u"tiny.xml"), states, u""));
  ASSERT_EQ(Load(u"empty.xml"), 1);
  EXPECT_EQ(Maps().GetSectionCount(), 0);
  // The map total comes from the density picture itself, while shares and antenna reach are summed
  // over sections and so fall to 0.
  EXPECT_EQ(Maps().GetPopulation(), 37300224);
  EXPECT_EQ(Maps().GetTotalShareAudience({1}, {}), 0);
  EXPECT_EQ(Maps().CalculateTotalAntennaStationReach(10, 10, 18), 0);
}

TEST_F(StationMapCollectionTest, AnyReaderMeetingTheMapElementLoadsIt) {
  // The collection listens from its first construction on, for the receiver STATIONMAPDATA only.
  GetStationMapCollection();
  auto reader = std::make_shared<TRegistryLoader>();
  reader->SetBaseURI(u"maps/");
  ASSERT_EQ(reader->LoadFromXML(u"toolmap.xml", 1), 1);
  EXPECT_EQ(Maps().GetPopulation(), 21840000);
  EXPECT_EQ(Maps().GetSectionCount(), 4);
  // Creating the collection again (a fresh instance) does not register its listeners twice.
  const int listeners = EventManager().GetRegisteredListenersCount();
  InstanceSlot<TStationMapCollection>::ResetForTests();
  GetStationMapCollection();
  EXPECT_EQ(EventManager().GetRegisteredListenersCount(), listeners);
}

TEST_F(StationMapCollectionTest, ASaveGameLoadReadsTheMapFileAgain) {
  // The load below uses an empty base path, so the files are needed at the root as well as under
  // maps/.
  for (const char16_t* file : {u"tiny.xml", u"tiny_density.png", u"tiny_sections.png", u"hole_section.png"}) {
    seams.files->SetFile(file, *seams.files->File(u"maps/" + String(file)));
  }
  ASSERT_EQ(Maps().LoadMapFromXML(u"tiny.xml", u""), 1);
  // Emptied on purpose: the two sections found afterwards can only come from the reload. The log
  // reset likewise makes the reload's message entry 0.
  Maps().ResetSections();
  TLogger::ResetForTests();
  TEventSimple::Create(SaveGameEvent::kOnLoad)->Trigger();
  EXPECT_EQ(Maps().GetSectionCount(), 2);
  EXPECT_EQ(SectionPopulations(), (std::vector<int32_t>{kTinyWest, kTinyEast}));
  ASSERT_FALSE(LogEntries().empty());
  EXPECT_EQ(LogEntries()[0], u"SAVE DBG | TSTATIONMAPCOLLECTION: Savegame loaded - reloading map data");
}
