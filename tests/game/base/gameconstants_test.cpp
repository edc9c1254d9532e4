/*
 * Checks the constant classes of the game: their texts, the lookups from text, index and value,
 * and the way scripts reach them. The first tests go through tables of calls and expected results,
 * with rows chosen for unknown, negative and combined values. Flag classes give each entry one
 * bit, so an index is the position of that bit counted from 1, while other classes use plain
 * numbers. The last test reads the same constants through reflection, starting at the aggregate
 * whose fields scripts see.
 */
#include "game/base/gameconstants.h"

#include <limits>

#include "gamebasetest.h"

namespace {

using GameConstantsTest = GameBaseTest;

// The lowest index that can be passed, and also the result where a bit lies outside the positive
// range.
constexpr int32_t kLowest = std::numeric_limits<int32_t>::min();

}  // namespace

// A combined flag value gives the texts of its bits from the lowest up, joined by commas: 3 is 1 +
// 2 and reads "children,teenagers". A value without a text gives the fallback of its class, which
// may be "all", "none", "unknown" or "undefined". Single values can have a text that combinations
// leave out: data flag 4096 alone is "liveontape", but 4097 reads only "live", and the production
// concept flags 16 and 17 behave in the same way.
TEST_F(GameConstantsTest, Texts) {
  struct Case {
    const char* what;
    // The calls run while the table is built, so the row name is what identifies a failing call
    // later.
    String actual;
    const char16_t* expected;
  };
  // clang-format off
  const Case cases[] = {
      {"target group 3",              ZVRTargetGroup::GetAsString(3),                u"children,teenagers"},
      {"target group 0",              ZVRTargetGroup::GetAsString(0),                u"all"},
      {"target group -5",             ZVRTargetGroup::GetAsString(-5),               u"all"},
      {"target group 512",            ZVRTargetGroup::GetAsString(512),              u"all"},
      {"station flag 9",              ZVRStationFlag::GetAsString(9),                u"paid,active"},
      {"station flag 1024",           ZVRStationFlag::GetAsString(1024),             u"none"},
      {"station flag -1",             ZVRStationFlag::GetAsString(-1),               u"none"},
      {"data flag 1024",              ZVRProgrammeDataFlag::GetAsString(1024),       u"customproduction"},
      {"data flag 1025",              ZVRProgrammeDataFlag::GetAsString(1025),       u"live,customproduction"},
      {"data flag 4096",              ZVRProgrammeDataFlag::GetAsString(4096),       u"liveontape"},
      {"data flag 4097",              ZVRProgrammeDataFlag::GetAsString(4097),       u"live"},
      {"data flag 0",                 ZVRProgrammeDataFlag::GetAsString(0),          u"none"},
      {"concept flag -1",             ZVRProductionConceptFlag::GetAsString(-1),
                                      u"live,callincompetition,depositpaid,balancepaid"},
      {"concept flag 16",             ZVRProductionConceptFlag::GetAsString(16),     u"produced"},
      {"concept flag 17",             ZVRProductionConceptFlag::GetAsString(17),     u"live"},
      {"station type 5",              ZVRStationType::GetAsString(5),                u"antenna,satellite"},
      {"station type 4",              ZVRStationType::GetAsString(4),                u"unknown"},
      {"station type 3",              ZVRStationType::GetAsString(3),                u"satellite"},
      {"station type 0",              ZVRStationType::GetAsString(0),                u"unknown"},
      {"genre 104",                   ZVRProgrammeGenre::GetAsString(104),           u"show_game"},
      {"genre 103 has no text",       ZVRProgrammeGenre::GetAsString(103),           u"undefined"},
      {"genre 0",                     ZVRProgrammeGenre::GetAsString(0),             u"undefined"},
      {"finance group 3",             ZVRPlayerFinanceEntryType::GetGroupAsString(3), u"group_default"},
      {"finance group 9",             ZVRPlayerFinanceEntryType::GetGroupAsString(9), u"group_default"},
      {"finance group 5",             ZVRPlayerFinanceEntryType::GetGroupAsString(5), u"group_station"},
      {"finance entry 1000",          ZVRPlayerFinanceEntryType::GetAsString(1000),  u"cheat"},
      {"finance entry 34",            ZVRPlayerFinanceEntryType::GetAsString(34),    u"undefined"},
      {"job 3",                       ZVRProgrammePersonJob::GetAsString(3),         u"invalidjob"},
      {"job 2 singular",              ZVRProgrammePersonJob::GetAsString(2, true),   u"actor"},
      {"job 2 plural",                ZVRProgrammePersonJob::GetAsString(2, false),  u"actors"},
      {"job 0 plural",                ZVRProgrammePersonJob::GetAsString(0, false),  u"unknown"},
      {"achievement category 0",      ZVRAchievementCategory::GetAsString(0),        u"all"},
      {"achievement category 6",      ZVRAchievementCategory::GetAsString(6),        u"news,stationmap"},
      {"message category -2",         ZVRMessageCategory::GetAsString(-2),           u"none"},
      {"script flag 0",               ZVRScriptFlag::GetAsString(0),                 u"none"},
      {"script flag 33",              ZVRScriptFlag::GetAsString(33),      u"tradeable,pool_removes_tradeability"},
      {"licence flag 64",             ZVRProgrammeLicenceFlag::GetAsString(64),      u"none"},
      {"news flag 129",               ZVRNewsFlag::GetAsString(129),      u"send_immediately,special_event"},
      {"pressure group 3",            ZVRPressureGroup::GetAsString(3),              u"none"},
      {"pressure group 32",           ZVRPressureGroup::GetAsString(32),             u"communists"},
      {"lifecycle step 3",            ZVRProgrammeLifecycleStep::GetAsString(3),     u"none"},
      {"lifecycle step 2048",         ZVRProgrammeLifecycleStep::GetAsString(2048),  u"release_to_tv_finished"},
      {"focus 0",                     ZVRProductionFocus::GetAsString(0),            u"unknown"},
      {"attribute 7",                 ZVRProgrammePersonAttribute::GetAsString(7),   u"scandalizing"},
      {"news genre 9",                ZVRNewsGenre::GetAsString(9),                  u"unknown"},
      {"product type 6",              ZVRProgrammeProductType::GetAsString(6),       u"event"},
      {"programme state 9",           ZVRProgrammeState::GetAsString(9),             u"none"},
      {"data type shares licence's",  ZVRProgrammeDataType::GetAsString(5),          u"franchise"},
      {"gender 2",                    ZVRPersonGender::GetAsString(2),               u"female"},
      {"award 4",                     ZVRAwardType::GetAsString(4),                  u"customproduction"},
      {"channel 0",                   ZVRProgrammeDistributionChannel::GetAsString(0), u"unknown"},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
}

// Lookups by text ignore case but want the exact singular word: "ACTOR" gives 2, while " actor"
// with a space and "actors" give 0. For flags GetIndex returns the bit position, so 512, which is
// 2 to the power of 9, has index 10, and 0 or a mix of bits such as 3 has index 0. Classes with
// plain numbers mostly return the number itself: station type 3 has index 3. What an unknown index
// gives differs by class, as genre 19 is -1 and programme state 4 is 0.
TEST_F(GameConstantsTest, ValuesAndIndexes) {
  struct Case {
    const char* what;
    // Both are plain integers, because values, indexes and groups are compared in the same table.
    int32_t actual, expected;
  };
  // clang-format off
  const Case cases[] = {
      {"genre by Show_Game",            ZVRProgrammeGenre::GetByString(u"Show_Game"),        104},
      {"genre by undefined",            ZVRProgrammeGenre::GetByString(u"undefined"),        0},
      {"genre by nothing",              ZVRProgrammeGenre::GetByString(u"talk"),             0},
      {"genre at 19",                   ZVRProgrammeGenre::GetAtIndex(19),                   -1},
      {"genre at 103",                  ZVRProgrammeGenre::GetAtIndex(103),                  103},
      {"finance entry at 33",           ZVRPlayerFinanceEntryType::GetAtIndex(33),           33},
      {"finance entry at 34",           ZVRPlayerFinanceEntryType::GetAtIndex(34),           0},
      {"finance group of 33",           ZVRPlayerFinanceEntryType::GetGroup(33),             3},
      {"finance group of 55",           ZVRPlayerFinanceEntryType::GetGroup(55),             2},
      {"finance group of 23",           ZVRPlayerFinanceEntryType::GetGroup(23),             5},
      {"finance group of 64",           ZVRPlayerFinanceEntryType::GetGroup(64),             4},
      {"finance group of 72",           ZVRPlayerFinanceEntryType::GetGroup(72),             1},
      {"finance group of 45",           ZVRPlayerFinanceEntryType::GetGroup(45),             3},
      {"finance group at 6",            ZVRPlayerFinanceEntryType::GetGroupAtIndex(6),       3},
      {"finance group at 4",            ZVRPlayerFinanceEntryType::GetGroupAtIndex(4),       4},
      {"state at 3",                    ZVRProgrammeState::GetAtIndex(3),                    3},
      {"state at 4",                    ZVRProgrammeState::GetAtIndex(4),                    0},
      {"state by NONE",                 ZVRProgrammeState::GetByString(u"NONE"),             0},
      {"state by Released",             ZVRProgrammeState::GetByString(u"Released"),         3},
      {"job by ACTOR",                  ZVRProgrammePersonJob::GetByString(u"ACTOR"),        2},
      {"job by ' actor'",               ZVRProgrammePersonJob::GetByString(u" actor"),       0},
      {"job by actors",                 ZVRProgrammePersonJob::GetByString(u"actors"),       0},
      {"job index of 128",              ZVRProgrammePersonJob::GetIndex(128),                8},
      {"job index of 3",                ZVRProgrammePersonJob::GetIndex(3),                  0},
      {"target group by all",           ZVRTargetGroup::GetByString(u"all"),                 0},
      {"target group by Men",           ZVRTargetGroup::GetByString(u"Men"),                 256},
      {"focus by stunts",               ZVRProductionFocus::GetByString(u"STUNTS"),          6},
      {"attribute by fame",             ZVRProgrammePersonAttribute::GetByString(u"fame"),   6},
      {"station flag index of 512",     ZVRStationFlag::GetIndex(512),                       10},
      {"station flag index of 0",       ZVRStationFlag::GetIndex(0),                         0},
      {"station flag index of 3",       ZVRStationFlag::GetIndex(3),                         0},
      {"source flag index of 8192",     ZVRBroadcastMaterialSourceFlag::GetIndex(8192),      14},
      {"achievement index of 8",        ZVRAchievementCategory::GetIndex(8),                 4},
      {"station type index of 3",       ZVRStationType::GetIndex(3),                         3},
      {"station type at -2",            ZVRStationType::GetAtIndex(-2),                      0},
      {"station type at 7",             ZVRStationType::GetAtIndex(7),                       7},
      {"news genre at -3 (identity)",   ZVRNewsGenre::GetAtIndex(-3),                        -3},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;

  // One index for each set bit, in rising order: 3 has bits 1 and 2, and 256 is the ninth bit. The
  // list is never empty in these cases, since values that are zero, negative or beyond the known
  // groups give the single index 0.
  EXPECT_EQ(ZVRTargetGroup::GetIndexes(3), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(ZVRTargetGroup::GetIndexes(256), (std::vector<int32_t>{9}));
  EXPECT_EQ(ZVRTargetGroup::GetIndexes(0), (std::vector<int32_t>{0}));
  EXPECT_EQ(ZVRTargetGroup::GetIndexes(-1), (std::vector<int32_t>{0}));
  EXPECT_EQ(ZVRTargetGroup::GetIndexes(1024), (std::vector<int32_t>{0}));
  // Returns the flag values and not their positions: 10 is 8 + 2, so the result is 2 and 8. Unlike
  // the indexes above, a value outside the known jobs gives an empty list, so a caller must not
  // count on a first element.
  EXPECT_EQ(ZVRProgrammePersonJob::GetAll(10), (std::vector<int32_t>{2, 8}));
  EXPECT_EQ(ZVRProgrammePersonJob::GetAll(-1), std::vector<int32_t>{});
  EXPECT_EQ(ZVRProgrammePersonJob::GetAll(256), std::vector<int32_t>{});
}

// An index i stands for the bit 2 to the power of i - 1, so 31 gives 1073741824. From 32 on the
// power no longer fits a signed 32-bit integer, and each class must still give a fixed result. The
// lowest possible index is included because subtracting 1 from it would overflow, and like all
// indexes below 1 it gives 0.
TEST_F(GameConstantsTest, BitAtIndexStaysDefinedOutsideTheInt32Range) {
  struct Case {
    // The jobs have a column of their own because they shift instead of raising a power. The shift
    // distance counts modulo 32: index 33 shifts by 32, which is 0 and gives 1, and index 2000
    // shifts by 1999, which leaves 15.
    int32_t index, bit, job;
  };
  // clang-format off
  const Case cases[] = {
      {kLowest, 0,          0},
      {-5,      0,          0},
      {0,       0,          0},
      {1,       1,          1},
      {31,      1073741824, 1073741824},
      {32,      kLowest,    kLowest},  // 2^31 is out of range: the lowest integer
      {33,      kLowest,    1},        // the shift wraps at 32
      {2000,    kLowest,    1 << 15},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Names the index in the output, as the three checks below share one message otherwise.
    SCOPED_TRACE(c.index);
    EXPECT_EQ(ZVRTargetGroup::GetAtIndex(c.index), c.bit);
    // A second class of the same kind is checked against the same column, so the two cannot drift
    // apart unnoticed.
    EXPECT_EQ(ZVRNewsFlag::GetAtIndex(c.index), c.bit);
    EXPECT_EQ(ZVRProgrammePersonJob::GetAtIndex(c.index), c.job);
  }
}

// Scripts find the constants by name through the aggregate type, so this test uses reflection
// throughout and not the C++ classes. A type or field renamed or left out of the registration
// shows up here even though the C++ code still builds.
TEST_F(GameConstantsTest, ScriptsReadTheConstantsThroughTheAggregate) {
  TTypeId* aggregate = TTypeId::ForName(u"ZVRGameConstants");
  // Stops the test at once, since the steps below go through this pointer.
  ASSERT_NE(aggregate, nullptr);
  std::vector<String> names;
  // The names are collected in the order in which reflection lists them. The comparison covers
  // that order too, so a new field has to be added to the expected list at the same position.
  for (TField* field : aggregate->EnumFields()) names.push_back(field->Name());
  const std::vector<String> expected = {u"AchievementCategory",
                                        u"MessageCategory",
                                        u"NewsType",
                                        u"NewsGenre",
                                        u"GameObjectEffect",
                                        u"BroadcastMaterialType",
                                        u"BroadcastMaterialSourceFlag",
                                        u"PlayerFinanceEntryType",
                                        u"ProgrammeProductType",
                                        u"ProgrammeState",
                                        u"ProgrammeGenre",
                                        u"ProgrammeDataFlag",
                                        u"ProgrammeLicenceFlag",
                                        u"ProgrammeLicenceType",
                                        u"ProgrammeDistributionChannel",
                                        u"ProductionConceptFlag",
                                        u"StationFlag",
                                        u"NewsFlag",
                                        u"TargetGroup",
                                        u"PressureGroup",
                                        u"PersonGender",
                                        u"ProgrammePersonJob",
                                        u"ProgrammePersonAttribute",
                                        u"ProductionFocus",
                                        u"AwardType",
                                        u"StationType"};
  EXPECT_EQ(names, expected);
  EXPECT_EQ(aggregate->MetaData(u"_exposeToLua"), u"1");
  // This field's type does not follow the naming of its neighbours: its constants come from the
  // modifier base class.
  EXPECT_EQ(aggregate->FindField(u"GameObjectEffect")->TypeId()->Name(), u"ZVRGameModifierBase");

  // Made once, for the whole run; its fields hold instances whose records carry the constants.
  ASSERT_EQ(GetGameConstants(), GetGameConstants());
  Value targetGroup = aggregate->FindField(u"TargetGroup")->Get(GetGameConstants());
  // The type is looked up from the instance held in the field, the way a script that only has the
  // object would reach it.
  TTypeId* targetType = TTypeId::ForObject(targetGroup);
  ASSERT_NE(targetType, nullptr);
  // MEN is 256, the ninth bit, and so lies outside the seven base groups counted by the next
  // constant.
  EXPECT_EQ(targetType->FindConstant(u"MEN")->GetInt(), 256);
  EXPECT_EQ(targetType->FindConstant(u"baseGroupCount")->GetInt(), 7);
  // The argument is passed as the text "3" and has to be converted to the integer parameter before
  // the call. The result is the same as that of the direct call with 3.
  EXPECT_EQ(targetType->FindFunction(u"GetAsString")->Invoke({Value(u"3")}).ToString(),
            u"children,teenagers");
  TTypeId* dataType = TTypeId::ForName(u"ZVRProgrammeDataType");
  // The data type offers the constants and functions of the licence type under its own name, so
  // both the value and its text must be reachable here.
  EXPECT_EQ(dataType->FindConstant(u"EPISODE")->GetInt(), 2);  // the licence type's, shared
  EXPECT_EQ(dataType->FindFunction(u"GetAsString")->Invoke({Value(u"2")}).ToString(), u"episode");
  // This agrees with the table above, where group 5 has the text "group_station".
  EXPECT_EQ(TTypeId::ForName(u"ZVRPlayerFinanceEntryType")->FindConstant(u"GROUP_STATION")->GetInt(), 5);
  // With twelve counted flags the last one is 2048, which is why 4096 has a text alone but does
  // not appear in combined texts.
  EXPECT_EQ(TTypeId::ForName(u"ZVRProgrammeDataFlag")->FindConstant(u"count")->GetInt(), 12);

  // Three types stay hidden from scripts.
  EXPECT_EQ(TTypeId::ForName(u"ZVRRoomFlag")->MetaData(u"_exposeToLua"), u"");
  EXPECT_EQ(TTypeId::ForName(u"ZVRProgrammeLifecycleStep")->MetaData(u"_exposeToLua"), u"");
  // The type is still registered, so it can be found by name and its constants can be read. 15 is
  // the sum of the four lowest bits, 1 + 2 + 4 + 8.
  EXPECT_EQ(TTypeId::ForName(u"ZVRProgrammeLifecycleFlag")->FindConstant(u"ALL")->GetInt(), 15);
  // An exposed type for comparison, which shows that the mark is really set on the single types
  // and not just on the aggregate.
  EXPECT_EQ(TTypeId::ForName(u"ZVRNewsType")->MetaData(u"_exposeToLua"), u"1");
}
