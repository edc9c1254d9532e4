// The game model's enumeration types: categories, kinds and flags as int32 constants, each type a
// class of constants with static conversion functions between an index, the value and a lower-case
// text (the form used in database files, localisation keys and logs). ZVRGameConstants gathers one
// instance of 26 of the types: the object through which scripts read the constants.
//
// Each type's constants are written once, as a list X(name, value[, text]); the list declares the
// class's constants and gives the registration and the texts their table, so name, value and text
// cannot drift apart. The conversion functions follow a few shared rules:
//   GetAtIndex   bit: 2^(index - 1) for index >= 1, else 0 (out of the int32 range: its lowest value);
//                identity; positive (index > 0, else 0); validity (the value when it is a constant);
//   GetIndex     the 1-based position of the value among the non-zero constants, else 0;
//   GetAsString  the value's text; a bit set splits an unnamed value into the texts of its bits 1 to
//                count joined by ","; otherwise the type's default text;
//   GetByString  the constant whose text equals the lower-cased text (not trimmed), else 0.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Qelt/platform/object.h"

// Declares one constant of an enumeration list.
#define ZVR_DECLARE_CONSTANT(name, value, ...) static constexpr int32_t name = value;

// clang-format off
#define ZVR_ACHIEVEMENT_CATEGORY(X) \
  X(ALL, 0, u"all") X(PROGRAMMES, 1, u"programmes") X(NEWS, 2, u"news") X(STATIONMAP, 4, u"stationmap") \
  X(MISC, 8, u"misc")
#define ZVR_MESSAGE_CATEGORY(X) \
  X(ALL, 0, u"all") X(MONEY, 1, u"money") X(AWARDS, 2, u"awards") X(ACHIEVEMENTS, 4, u"achievements") \
  X(MISC, 8, u"misc")
#define ZVR_STATION_TYPE(X) \
  X(UNKNOWN, 0, u"unknown") X(ANTENNA, 1, u"antenna") X(CABLE_NETWORK, 2, u"cable_network") \
  X(SATELLITE, 3, u"satellite")
#define ZVR_STATION_FLAG(X) \
  X(NONE, 0, u"none") X(PAID, 1, u"paid") X(FIXED_PRICE, 2, u"fixed_price") X(SELLABLE, 4, u"sellable") \
  X(ACTIVE, 8, u"active") X(GRANTED, 16, u"granted") X(NO_RUNNING_COSTS, 32, u"no_running_costs") \
  X(NO_AGING, 64, u"no_aging") X(UPDATE1, 128, u"update1") X(UPDATE2, 256, u"update2") \
  X(UPDATE3, 512, u"update3")
#define ZVR_NEWS_TYPE(X) X(InitialNews, 0) X(InitialNewsByInGameEvent, 1) X(FollowingNews, 2)
#define ZVR_NEWS_GENRE(X) \
  X(POLITICS_ECONOMY, 0, u"politics_economy") X(SHOWBIZ, 1, u"showbiz") X(SPORT, 2, u"sport") \
  X(TECHNICS_MEDIA, 3, u"technics_media") X(CURRENTAFFAIRS, 4, u"currentaffairs") X(CULTURE, 5, u"culture")
#define ZVR_PRODUCTION_FOCUS(X) \
  X(NONE, 0) X(COULISSE, 1, u"coulisse") X(OUTFIT_AND_MASK, 2, u"outfit_and_mask") X(TEAM, 3, u"team") \
  X(PRODUCTION_SPEED, 4, u"production_speed") X(VFX_AND_SFX, 5, u"vfx_and_sfx") X(STUNTS, 6, u"stunts")
#define ZVR_PROGRAMME_PERSON_ATTRIBUTE(X) \
  X(NONE, 0) X(SKILL, 1, u"skill") X(POWER, 2, u"power") X(HUMOR, 3, u"humor") X(CHARISMA, 4, u"charisma") \
  X(APPEARANCE, 5, u"appearance") X(FAME, 6, u"fame") X(SCANDALIZING, 7, u"scandalizing")
#define ZVR_GAME_MODIFIER_BASE(X) X(NONE, 0) X(CHANGE_AUDIENCE, 1) X(CHANGE_TREND, 2) X(TERRORIST_ATTACK, 4)
#define ZVR_BROADCAST_MATERIAL_SOURCE_FLAG(X) \
  X(UNKNOWN, 0) X(THIRD_PARTY_MATERIAL, 1) X(NOT_CONTROLLABLE, 2) X(BROADCAST_FIRST_TIME, 4) \
  X(BROADCAST_FIRST_TIME_SPECIAL, 8) X(BROADCAST_FIRST_TIME_DONE, 16) X(BROADCAST_FIRST_TIME_SPECIAL_DONE, 32) \
  X(NOT_AVAILABLE, 64) X(HIDE_PRICE, 128) X(HAS_BROADCAST_LIMIT, 256) X(ALWAYS_LIVE, 512) \
  X(IGNORE_PLAYERDIFFICULTY, 1024) X(IGNORED_BY_RIZUZ, 2048) X(IGNORED_BY_AWARDS, 4096) \
  X(EXCLUSIVE_TO_ONE_OWNER, 8192)
#define ZVR_BROADCAST_MATERIAL_TYPE(X) \
  X(UNKNOWN, 1) X(PROGRAMME, 2) X(ADVERTISEMENT, 4) X(NEWS, 8) X(NEWSSHOW, 16)
#define ZVR_PROGRAMME_DISTRIBUTION_CHANNEL(X) \
  X(UNKNOWN, 0) X(CINEMA, 1, u"cinema") X(TV, 2, u"tv") X(VIDEO, 3, u"video")
#define ZVR_PROGRAMME_LICENCE_TYPE(X) \
  X(UNKNOWN, 0) X(SINGLE, 1, u"single") X(EPISODE, 2, u"episode") X(SERIES, 3, u"series") \
  X(COLLECTION, 4, u"collection") X(FRANCHISE, 5, u"franchise")
#define ZVR_SCRIPT_FLAG(X) \
  X(NONE, 0) X(TRADEABLE, 1, u"tradeable") \
  X(SELL_ON_REACHING_PRODUCTIONLIMIT, 2, u"sell_on_reaching_productionlimit") \
  X(REMOVE_ON_REACHING_PRODUCTIONLIMIT, 4, u"remove_on_reaching_productionlimit") \
  X(POOL_REFILLS_PRODUCTIONLIMITS, 8, u"pool_refills_productionlimits") \
  X(POOL_RANDOMIZES_ATTRIBUTES, 16, u"pool_randomizes_attributes") \
  X(POOL_REMOVES_TRADEABILITY, 32, u"pool_removes_tradeability")
#define ZVR_PROGRAMME_LICENCE_FLAG(X) \
  X(NONE, 0) X(TRADEABLE, 1, u"tradeable") \
  X(SELL_ON_REACHING_BROADCASTLIMIT, 2, u"sell_on_reaching_broadcastlimit") \
  X(REMOVE_ON_REACHING_BROADCASTLIMIT, 4, u"remove_on_reaching_broadcastlimit") \
  X(LICENCEPOOL_REFILLS_BROADCASTLIMITS, 8, u"licencepool_refills_broadcastlimits") \
  X(LICENCEPOOL_REFILLS_TOPICALITY, 16, u"licencepool_refills_topicality") \
  X(LICENCEPOOL_REMOVES_TRADEABILITY, 32, u"licencepool_removes_tradeability")
#define ZVR_PROGRAMME_PRODUCT_TYPE(X) \
  X(UNDEFINED, 0) X(MOVIE, 1, u"movie") X(SERIES, 2, u"series") X(SHOW, 3, u"show") X(FEATURE, 4, u"feature") \
  X(INFOMERCIAL, 5, u"infomercial") X(EVENT, 6, u"event") X(MISC, 7, u"misc")
#define ZVR_PLAYER_FINANCE_ENTRY_TYPE(X) \
  X(UNDEFINED, 0, u"undefined") X(CREDIT_REPAY, 11, u"credit_repay") X(CREDIT_TAKE, 12, u"credit_take") \
  X(PAY_STATION, 21, u"pay_station") X(SELL_STATION, 22, u"sell_station") \
  X(PAY_STATIONFEES, 23, u"pay_stationfees") X(SELL_MISC, 31, u"sell_misc") X(PAY_MISC, 32, u"pay_misc") \
  X(GRANTED_BENEFITS, 33, u"granted_benefits") X(SELL_PROGRAMMELICENCE, 41, u"sell_programmelicence") \
  X(PAY_PROGRAMMELICENCE, 42, u"pay_programmelicence") X(PAYBACK_AUCTIONBID, 43, u"payback_auctionbid") \
  X(PAY_AUCTIONBID, 44, u"pay_auctionbid") X(EARN_CALLERREVENUE, 51, u"earn_callerrevenue") \
  X(EARN_INFOMERCIALREVENUE, 52, u"earn_infomercialrevenue") X(EARN_ADPROFIT, 53, u"earn_adprofit") \
  X(EARN_SPONSORSHIPREVENUE, 54, u"earn_sponsorshiprevenue") X(PAY_PENALTY, 55, u"pay_penalty") \
  X(PAY_SCRIPT, 61, u"pay_script") X(SELL_SCRIPT, 62, u"sell_script") X(PAY_RENT, 63, u"pay_rent") \
  X(PAY_PRODUCTIONSTUFF, 64, u"pay_productionstuff") X(PAY_NEWS, 71, u"pay_news") \
  X(PAY_NEWSAGENCIES, 72, u"pay_newsagencies") X(PAY_CREDITINTEREST, 81, u"pay_creditinterest") \
  X(PAY_DRAWINGCREDITINTEREST, 82, u"pay_drawingcreditinterest") \
  X(EARN_BALANCEINTEREST, 83, u"earn_balanceinterest") X(CHEAT, 1000, u"cheat")
#define ZVR_PLAYER_FINANCE_GROUP(X) \
  X(GROUP_NEWS, 1, u"group_news") X(GROUP_PROGRAMME, 2, u"group_programme") \
  X(GROUP_DEFAULT, 3, u"group_default") X(GROUP_PRODUCTION, 4, u"group_production") \
  X(GROUP_STATION, 5, u"group_station")
// Undefined has no text of its own (GetByString does not know "undefined"); Show_Talk has none at all.
#define ZVR_PROGRAMME_GENRE(X) \
  X(Undefined, 0) X(Adventure, 1, u"adventure") X(Action, 2, u"action") X(Animation, 3, u"animation") \
  X(Crime, 4, u"crime") X(Comedy, 5, u"comedy") X(Documentary, 6, u"documentary") X(Drama, 7, u"drama") \
  X(Erotic, 8, u"erotic") X(Family, 9, u"family") X(Fantasy, 10, u"fantasy") X(History, 11, u"history") \
  X(Horror, 12, u"horror") X(Monumental, 13, u"monumental") X(Mystery, 14, u"mystery") \
  X(Romance, 15, u"romance") X(SciFi, 16, u"scifi") X(Thriller, 17, u"thriller") X(Western, 18, u"western") \
  X(Show, 100, u"show") X(Show_Politics, 101, u"show_politics") X(Show_Music, 102, u"show_music") \
  X(Show_Talk, 103) X(Show_Game, 104, u"show_game") X(Event, 200, u"event") \
  X(Event_Politics, 201, u"event_politics") X(Event_Music, 202, u"event_music") \
  X(Event_Sport, 203, u"event_sport") X(Event_Showbiz, 204, u"event_showbiz") X(Feature, 300, u"feature") \
  X(Feature_YellowPress, 301, u"feature_yellowpress") X(Infomercial, 400, u"infomercial") \
  X(NewsSpecial, 401, u"newsspecial")
#define ZVR_PROGRAMME_DATA_FLAG(X) \
  X(LIVE, 1, u"live") X(ANIMATION, 2, u"animation") X(CULTURE, 4, u"culture") X(CULT, 8, u"cult") \
  X(TRASH, 16, u"trash") X(BMOVIE, 32, u"bmovie") X(XRATED, 64, u"xrated") X(PAID, 128, u"paid") \
  X(SERIES, 256, u"series") X(SCRIPTED, 512, u"scripted") X(CUSTOMPRODUCTION, 1024, u"customproduction") \
  X(INVISIBLE, 2048, u"invisible") X(LIVEONTAPE, 4096, u"liveontape")
#define ZVR_PROGRAMME_LIFECYCLE_STEP(X) \
  X(NONE, 0) X(PREPRODUCTION_STARTED, 1, u"preproduction_started") \
  X(PREPRODUCTION_FINISHED, 2, u"preproduction_finished") X(PRODUCTION_STARTED, 4, u"production_started") \
  X(PRODUCTION_FINISHED, 8, u"production_finished") X(RELEASE_STARTED, 16, u"release_started") \
  X(RELEASE_FINISHED, 32, u"release_finished") X(RELEASE_TO_CINEMA_STARTED, 64, u"release_to_cinema_started") \
  X(RELEASE_TO_CINEMA_FINISHED, 128, u"release_to_cinema_finished") \
  X(RELEASE_TO_RETAIL_STARTED, 256, u"release_to_retail_started") \
  X(RELEASE_TO_RETAIL_FINISHED, 512, u"release_to_retail_finished") \
  X(RELEASE_TO_TV_STARTED, 1024, u"release_to_tv_started") X(RELEASE_TO_TV_FINISHED, 2048, u"release_to_tv_finished")
#define ZVR_ROOM_FLAG(X) \
  X(NONE, 0) X(USABLE_AS_STUDIO, 1) X(USED_AS_STUDIO, 2) X(IS_RENTED, 4) X(FREEHOLD, 8) \
  X(RESTRICT_TO_SINGLE_OCCUPANT, 16) X(FAKE_ROOM, 32)
#define ZVR_PROGRAMME_LIFECYCLE_FLAG(X) \
  X(NONE, 0) X(RELEASES_TO_CINEMA, 1) X(RELEASES_TO_VIDEOSTORE, 2) X(RELEASES_TO_RETAIL, 4) \
  X(RELEASES_TO_TV, 8) X(ALL, 15)
#define ZVR_PROGRAMME_STATE(X) \
  X(NONE, 0, u"none") X(IN_PRODUCTION, 1, u"in_production") X(IN_CINEMA, 2, u"in_cinema") \
  X(RELEASED, 3, u"released")
#define ZVR_PRODUCTION_CONCEPT_FLAG(X) \
  X(LIVE, 1, u"live") X(CALLIN_COMPETITION, 2, u"callincompetition") X(DEPOSIT_PAID, 4, u"depositpaid") \
  X(BALANCE_PAID, 8, u"balancepaid") X(PRODUCED, 16, u"produced")
#define ZVR_NEWS_FLAG(X) \
  X(SEND_IMMEDIATELY, 1, u"send_immediately") X(UNIQUE_EVENT, 2, u"unique_event") \
  X(UNSKIPPABLE, 4, u"unskippable") X(SEND_TO_ALL, 8, u"send_to_all") \
  X(KEEP_TICKER_TIME, 16, u"keep_ticker_time") X(RESET_TICKER_TIME, 32, u"reset_ticker_time") \
  X(RESET_HAPPEN_TIME, 64, u"reset_happen_time") X(SPECIAL_EVENT, 128, u"special_event")
// ALL has no text of its own: GetByString does not know "all" (no match gives ALL anyway).
#define ZVR_TARGET_GROUP(X) \
  X(ALL, 0) X(CHILDREN, 1, u"children") X(TEENAGERS, 2, u"teenagers") X(HOUSEWIVES, 4, u"housewives") \
  X(EMPLOYEES, 8, u"employees") X(UNEMPLOYED, 16, u"unemployed") X(MANAGER, 32, u"manager") \
  X(PENSIONERS, 64, u"pensioners") X(WOMEN, 128, u"women") X(MEN, 256, u"men")
#define ZVR_PRESSURE_GROUP(X) \
  X(NONE, 0) X(SMOKERLOBBY, 1, u"smokerlobby") X(ANTISMOKER, 2, u"antismoker") X(ARMSLOBBY, 4, u"armslobby") \
  X(PACIFISTS, 8, u"pacifists") X(CAPITALISTS, 16, u"capitalists") X(COMMUNISTS, 32, u"communists")
#define ZVR_PERSON_GENDER(X) X(UNDEFINED, 0) X(MALE, 1, u"male") X(FEMALE, 2, u"female")
// The job list has two texts per job: singular and plural.
#define ZVR_PROGRAMME_PERSON_JOB(X) \
  X(UNKNOWN, 0, u"unknown", u"unknown") X(DIRECTOR, 1, u"director", u"directors") \
  X(ACTOR, 2, u"actor", u"actors") X(SCRIPTWRITER, 4, u"scriptwriter", u"scriptwriters") \
  X(HOST, 8, u"host", u"hosts") X(MUSICIAN, 16, u"musician", u"musicians") \
  X(SUPPORTINGACTOR, 32, u"supportingactor", u"supportingactors") X(GUEST, 64, u"guest", u"guests") \
  X(REPORTER, 128, u"reporter", u"reporters")
#define ZVR_AWARD_TYPE(X) \
  X(UNDEFINED, 0) X(NEWS, 1, u"news") X(CULTURE, 2, u"culture") X(AUDIENCE, 3, u"audience") \
  X(CUSTOMPRODUCTION, 4, u"customproduction")
// clang-format on

class ZVRAchievementCategory : public TObject {  // bit set
  ZEVRA_TYPE(ZVRAchievementCategory, TObject)
  ZVR_ACHIEVEMENT_CATEGORY(ZVR_DECLARE_CONSTANT)
  static constexpr int32_t count = 4;
  static int32_t GetAtIndex(int32_t index);
  static int32_t GetIndex(int32_t value);
  static String GetAsString(int32_t value);  // negative and nothing named: "none"
};

class ZVRMessageCategory : public TObject {  // bit set
  ZEVRA_TYPE(ZVRMessageCategory, TObject)
  ZVR_MESSAGE_CATEGORY(ZVR_DECLARE_CONSTANT)
  static constexpr int32_t count = 4;
  static int32_t GetAtIndex(int32_t index);
  static int32_t GetIndex(int32_t value);
  static String GetAsString(int32_t value);  // negative and nothing named: "none"
};

class ZVRStationType : public TObject {
  ZEVRA_TYPE(ZVRStationType, TObject)
  ZVR_STATION_TYPE(ZVR_DECLARE_CONSTANT)
  static constexpr int32_t count = 3;
  static int32_t GetAtIndex(int32_t index);  // positive
  static int32_t GetIndex(int32_t value);
  // 0 and below "unknown"; above 3 the texts of the types i = 1 to 3 with value AND i set.
  static String GetAsString(int32_t value);
};

class ZVRStationFlag : public TObject {  // bit set
  ZEVRA_TYPE(ZVRStationFlag, TObject)
  ZVR_STATION_FLAG(ZVR_DECLARE_CONSTANT)
  static constexpr int32_t count = 10;
  static int32_t GetAtIndex(int32_t index);
  static int32_t GetIndex(int32_t value);
  static String GetAsString(int32_t value);  // negative and nothing named: "none"
};

class ZVRNewsType : public TObject {
  ZEVRA_TYPE(ZVRNewsType, TObject)
  ZVR_NEWS_TYPE(ZVR_DECLARE_CONSTANT)
};

class ZVRNewsGenre : public TObject {
  ZEVRA_TYPE(ZVRNewsGenre, TObject)
  ZVR_NEWS_GENRE(ZVR_DECLARE_CONSTANT)
  static constexpr int32_t count = 6;
  static int32_t GetAtIndex(int32_t index);  // identity
  static String GetAsString(int32_t value);  // default "unknown"
};

class ZVRProductionFocus : public TObject {
  ZEVRA_TYPE(ZVRProductionFocus, TObject)
  ZVR_PRODUCTION_FOCUS(ZVR_DECLARE_CONSTANT)
  static constexpr int32_t count = 6;
  static int32_t GetAtIndex(int32_t index);  // identity
  static String GetAsString(int32_t value);  // default "unknown"
  static int32_t GetByString(StringView text);
};

class ZVRProgrammePersonAttribute : public TObject {
  ZEVRA_TYPE(ZVRProgrammePersonAttribute, TObject)
  ZVR_PROGRAMME_PERSON_ATTRIBUTE(ZVR_DECLARE_CONSTANT)
  static constexpr int32_t count = 7;
  static int32_t GetAtIndex(int32_t index);  // identity
  static String GetAsString(int32_t value);  // default "unknown"
  static int32_t GetByString(StringView text);
};

// The aggregate's field GameObjectEffect.
class ZVRGameModifierBase : public TObject {
  ZEVRA_TYPE(ZVRGameModifierBase, TObject)
  ZVR_GAME_MODIFIER_BASE(ZVR_DECLARE_CONSTANT)
};

class ZVRBroadcastMaterialSourceFlag : public TObject {  // bit set without texts
  ZEVRA_TYPE(ZVRBroadcastMaterialSourceFlag, TObject)
  ZVR_BROADCAST_MATERIAL_SOURCE_FLAG(ZVR_DECLARE_CONSTANT)
  static constexpr int32_t count = 14;
  static int32_t GetAtIndex(int32_t index);
  static int32_t GetIndex(int32_t value);
};

class ZVRBroadcastMaterialType : public TObject {
  ZEVRA_TYPE(ZVRBroadcastMaterialType, TObject)
  ZVR_BROADCAST_MATERIAL_TYPE(ZVR_DECLARE_CONSTANT)
};

class ZVRProgrammeDistributionChannel : public TObject {
  ZEVRA_TYPE(ZVRProgrammeDistributionChannel, TObject)
  ZVR_PROGRAMME_DISTRIBUTION_CHANNEL(ZVR_DECLARE_CONSTANT)
  static constexpr int32_t count = 3;
  static int32_t GetAtIndex(int32_t index);  // identity
  static String GetAsString(int32_t value);  // default "unknown"
};

class ZVRProgrammeLicenceType : public TObject {
  ZEVRA_TYPE(ZVRProgrammeLicenceType, TObject)
  ZVR_PROGRAMME_LICENCE_TYPE(ZVR_DECLARE_CONSTANT)
  static int32_t GetAtIndex(int32_t index);  // identity
  static String GetAsString(int32_t value);  // default "unknown"
};

// Shares every constant and function of the licence type.
class ZVRProgrammeDataType : public ZVRProgrammeLicenceType {
  ZEVRA_TYPE(ZVRProgrammeDataType, ZVRProgrammeLicenceType)
};

class ZVRScriptFlag : public TObject {  // bit set
  ZEVRA_TYPE(ZVRScriptFlag, TObject)
  ZVR_SCRIPT_FLAG(ZVR_DECLARE_CONSTANT)
  static constexpr int32_t count = 6;
  static int32_t GetAtIndex(int32_t index);
  static int32_t GetIndex(int32_t value);
  static String GetAsString(int32_t value);  // negative, 0 and nothing named: "none"
};

class ZVRProgrammeLicenceFlag : public TObject {  // bit set
  ZEVRA_TYPE(ZVRProgrammeLicenceFlag, TObject)
  ZVR_PROGRAMME_LICENCE_FLAG(ZVR_DECLARE_CONSTANT)
  static constexpr int32_t count = 6;
  static int32_t GetAtIndex(int32_t index);
  static int32_t GetIndex(int32_t value);
  static String GetAsString(int32_t value);  // negative, 0 and nothing named: "none"
};

class ZVRProgrammeProductType : public TObject {
  ZEVRA_TYPE(ZVRProgrammeProductType, TObject)
  ZVR_PROGRAMME_PRODUCT_TYPE(ZVR_DECLARE_CONSTANT)
  static constexpr int32_t count = 7;
  static int32_t GetAtIndex(int32_t index);  // identity
  static String GetAsString(int32_t value);  // default "undefined"
};

// Entry types in groups of ten, each belonging to one of five groups.
class ZVRPlayerFinanceEntryType : public TObject {
  ZEVRA_TYPE(ZVRPlayerFinanceEntryType, TObject)
  ZVR_PLAYER_FINANCE_ENTRY_TYPE(ZVR_DECLARE_CONSTANT)
  static constexpr int32_t count = 28;
  ZVR_PLAYER_FINANCE_GROUP(ZVR_DECLARE_CONSTANT)
  static constexpr int32_t groupCount = 5;
  static int32_t GetAtIndex(int32_t index);  // a defined entry type gives itself, anything else 0
  static String GetAsString(int32_t value);  // default "undefined"
  static int32_t GetGroup(int32_t entryType);
  static int32_t GetGroupAtIndex(int32_t index);  // 1 to 5 themselves, else GROUP_DEFAULT
  static String GetGroupAsString(int32_t group);  // default "group_default"
};

class ZVRProgrammeGenre : public TObject {
  ZEVRA_TYPE(ZVRProgrammeGenre, TObject)
  ZVR_PROGRAMME_GENRE(ZVR_DECLARE_CONSTANT)
  static constexpr int32_t genreMaximum = 401;
  static int32_t GetAtIndex(int32_t index);  // a genre gives itself, anything else -1
  static String GetAsString(int32_t value);  // default "undefined"
  static int32_t GetByString(StringView text);
};

// count stops short of LIVEONTAPE: it is named only when it is the whole value.
class ZVRProgrammeDataFlag : public TObject {  // bit set
  ZEVRA_TYPE(ZVRProgrammeDataFlag, TObject)
  ZVR_PROGRAMME_DATA_FLAG(ZVR_DECLARE_CONSTANT)
  static constexpr int32_t count = 12;
  static int32_t GetAtIndex(int32_t index);
  static String GetAsString(int32_t value);  // negative and nothing named: "none"
};

class ZVRProgrammeLifecycleStep : public TObject {  // not visible to scripts
  ZEVRA_TYPE(ZVRProgrammeLifecycleStep, TObject)
  ZVR_PROGRAMME_LIFECYCLE_STEP(ZVR_DECLARE_CONSTANT)
  static String GetAsString(int32_t value);  // exact values only, default "none"
};

class ZVRRoomFlag : public TObject {  // not visible to scripts
  ZEVRA_TYPE(ZVRRoomFlag, TObject)
  ZVR_ROOM_FLAG(ZVR_DECLARE_CONSTANT)
};

class ZVRProgrammeLifecycleFlag : public TObject {  // not visible to scripts
  ZEVRA_TYPE(ZVRProgrammeLifecycleFlag, TObject)
  ZVR_PROGRAMME_LIFECYCLE_FLAG(ZVR_DECLARE_CONSTANT)
};

class ZVRProgrammeState : public TObject {
  ZEVRA_TYPE(ZVRProgrammeState, TObject)
  ZVR_PROGRAMME_STATE(ZVR_DECLARE_CONSTANT)
  static constexpr int32_t count = 4;
  static int32_t GetAtIndex(int32_t index);  // 0 to 3 themselves, anything else 0
  static String GetAsString(int32_t value);  // default "none"
  static int32_t GetByString(StringView text);
};

// count stops short of PRODUCED: it is named only when it is the whole value.
class ZVRProductionConceptFlag : public TObject {  // bit set
  ZEVRA_TYPE(ZVRProductionConceptFlag, TObject)
  ZVR_PRODUCTION_CONCEPT_FLAG(ZVR_DECLARE_CONSTANT)
  static constexpr int32_t count = 4;
  static int32_t GetAtIndex(int32_t index);
  static String GetAsString(int32_t value);  // no sign check: -1 names every flag; nothing: "none"
};

class ZVRNewsFlag : public TObject {  // bit set
  ZEVRA_TYPE(ZVRNewsFlag, TObject)
  ZVR_NEWS_FLAG(ZVR_DECLARE_CONSTANT)
  static constexpr int32_t count = 8;
  static int32_t GetAtIndex(int32_t index);
  static String GetAsString(int32_t value);  // negative and nothing named: "none"
};

class ZVRTargetGroup : public TObject {  // bit set
  ZEVRA_TYPE(ZVRTargetGroup, TObject)
  ZVR_TARGET_GROUP(ZVR_DECLARE_CONSTANT)
  static constexpr int32_t count = 9;
  // The age and occupation groups before the two gender groups.
  static constexpr int32_t baseGroupCount = 7;
  static int32_t GetAtIndex(int32_t index);
  static String GetAsString(int32_t value);  // negative, 0 and nothing named: "all"
  static int32_t GetByString(StringView text);
  // The indexes (1 to 9, ascending) of the groups in the value; [0] for none and for negative values.
  static std::vector<int32_t> GetIndexes(int32_t value);
};

class ZVRPressureGroup : public TObject {
  ZEVRA_TYPE(ZVRPressureGroup, TObject)
  ZVR_PRESSURE_GROUP(ZVR_DECLARE_CONSTANT)
  static constexpr int32_t count = 6;
  static int32_t GetAtIndex(int32_t index);  // bit
  static String GetAsString(int32_t value);  // exact values only, default "none"
};

class ZVRPersonGender : public TObject {
  ZEVRA_TYPE(ZVRPersonGender, TObject)
  ZVR_PERSON_GENDER(ZVR_DECLARE_CONSTANT)
  static constexpr int32_t count = 2;
  static int32_t GetAtIndex(int32_t index);  // identity
  static String GetAsString(int32_t value);  // default "undefined"
};

class ZVRProgrammePersonJob : public TObject {  // bit set
  ZEVRA_TYPE(ZVRProgrammePersonJob, TObject)
  ZVR_PROGRAMME_PERSON_JOB(ZVR_DECLARE_CONSTANT)
  static constexpr int32_t count = 8;
  // 1 shifted left by (index - 1) AND 31 (index 33 gives 1); 0 below index 1.
  static int32_t GetAtIndex(int32_t index);
  static int32_t GetIndex(int32_t value);
  // The job values (not indexes) of the set bits 1 to 8, ascending; none for negative values.
  static std::vector<int32_t> GetAll(int32_t jobs);
  // The singular or plural text; "invalidjob" for anything but a single job or UNKNOWN.
  static String GetAsString(int32_t job, bool singular = true);
  // "unknown" and the singular texts.
  static int32_t GetByString(StringView text);
};

class ZVRAwardType : public TObject {
  ZEVRA_TYPE(ZVRAwardType, TObject)
  ZVR_AWARD_TYPE(ZVR_DECLARE_CONSTANT)
  static constexpr int32_t count = 4;
  static int32_t GetAtIndex(int32_t index);  // identity
  static String GetAsString(int32_t value);  // default "undefined"
};

// One instance of each type that scripts read constants through, in this order.
class ZVRGameConstants : public TObject {
  ZEVRA_TYPE(ZVRGameConstants, TObject)

  std::shared_ptr<ZVRAchievementCategory> AchievementCategory = std::make_shared<ZVRAchievementCategory>();
  std::shared_ptr<ZVRMessageCategory> MessageCategory = std::make_shared<ZVRMessageCategory>();
  std::shared_ptr<ZVRNewsType> NewsType = std::make_shared<ZVRNewsType>();
  std::shared_ptr<ZVRNewsGenre> NewsGenre = std::make_shared<ZVRNewsGenre>();
  std::shared_ptr<ZVRGameModifierBase> GameObjectEffect = std::make_shared<ZVRGameModifierBase>();
  std::shared_ptr<ZVRBroadcastMaterialType> BroadcastMaterialType =
      std::make_shared<ZVRBroadcastMaterialType>();
  std::shared_ptr<ZVRBroadcastMaterialSourceFlag> BroadcastMaterialSourceFlag =
      std::make_shared<ZVRBroadcastMaterialSourceFlag>();
  std::shared_ptr<ZVRPlayerFinanceEntryType> PlayerFinanceEntryType =
      std::make_shared<ZVRPlayerFinanceEntryType>();
  std::shared_ptr<ZVRProgrammeProductType> ProgrammeProductType = std::make_shared<ZVRProgrammeProductType>();
  std::shared_ptr<ZVRProgrammeState> ProgrammeState = std::make_shared<ZVRProgrammeState>();
  std::shared_ptr<ZVRProgrammeGenre> ProgrammeGenre = std::make_shared<ZVRProgrammeGenre>();
  std::shared_ptr<ZVRProgrammeDataFlag> ProgrammeDataFlag = std::make_shared<ZVRProgrammeDataFlag>();
  std::shared_ptr<ZVRProgrammeLicenceFlag> ProgrammeLicenceFlag = std::make_shared<ZVRProgrammeLicenceFlag>();
  std::shared_ptr<ZVRProgrammeLicenceType> ProgrammeLicenceType = std::make_shared<ZVRProgrammeLicenceType>();
  std::shared_ptr<ZVRProgrammeDistributionChannel> ProgrammeDistributionChannel =
      std::make_shared<ZVRProgrammeDistributionChannel>();
  std::shared_ptr<ZVRProductionConceptFlag> ProductionConceptFlag =
      std::make_shared<ZVRProductionConceptFlag>();
  std::shared_ptr<ZVRStationFlag> StationFlag = std::make_shared<ZVRStationFlag>();
  std::shared_ptr<ZVRNewsFlag> NewsFlag = std::make_shared<ZVRNewsFlag>();
  std::shared_ptr<ZVRTargetGroup> TargetGroup = std::make_shared<ZVRTargetGroup>();
  std::shared_ptr<ZVRPressureGroup> PressureGroup = std::make_shared<ZVRPressureGroup>();
  std::shared_ptr<ZVRPersonGender> PersonGender = std::make_shared<ZVRPersonGender>();
  std::shared_ptr<ZVRProgrammePersonJob> ProgrammePersonJob = std::make_shared<ZVRProgrammePersonJob>();
  std::shared_ptr<ZVRProgrammePersonAttribute> ProgrammePersonAttribute =
      std::make_shared<ZVRProgrammePersonAttribute>();
  std::shared_ptr<ZVRProductionFocus> ProductionFocus = std::make_shared<ZVRProductionFocus>();
  std::shared_ptr<ZVRAwardType> AwardType = std::make_shared<ZVRAwardType>();
  std::shared_ptr<ZVRStationType> StationType = std::make_shared<ZVRStationType>();
};

// The aggregate made at module initialisation and kept for the whole run.
std::shared_ptr<ZVRGameConstants> GetGameConstants();

// The developer switch (0 or 1, 0 at start): while 1, data sheets and rooms add panels of raw
// developer values. The tool flips it with the Tab key.
extern int32_t debugInfoVisible;

void InitModuleGameConstants();
