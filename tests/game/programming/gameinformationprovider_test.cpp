/*
 * Checks the providers that answer questions about the programme plan, the clock and the station
 * map by provider name and key. The plan provider gets most of the attention: finish events of
 * materials feed its airing counts, first and last times, genre counts and audience records, and
 * its state has to survive a round trip through text. Index 0 of its genre and record maps stands
 * for all players together, the others for single players. The clock and map providers only pass
 * on current values and refuse to be set.
 */
#include <gtest/gtest.h>

#include "game/broadcast/broadcastevents.h"
#include "game/broadcast/stationmapcollection.h"
#include "game/programming/programmingevents.h"
#include "programmeplantest.h"

namespace {

// Finish plays the part of a material at the end of its broadcast, and Genres and Record read what
// the provider made of it. Since the provider is a shared instance, tests that need a certain
// starting value put it there themselves.
class InformationProviderTest : public ProgrammePlanTest {
 protected:
  // Fetched at each call instead of being kept, so a provider that has replaced another one is
  // picked up.
  static TProgrammePlanInformationProvider& Provider() { return *GetProgrammePlanInformationProvider(); }
  // The maps hold counts as text, so expectations are written as u"2" and not as numbers.
  static String Genres(int32_t index, StringView key) {
    return Provider().programmeGenreAired[index]->ValueForKey(Value(key)).Text();
  }
  static String Record(int32_t index, StringView key) {
    return Provider().audienceRecord[index]->ValueForKey(Value(key)).Text();
  }
  // The end of a material's broadcast as the materials announce it.
  static void Finish(StringView trigger, const MaterialPtr& material, int32_t day, int32_t hour,
                     int32_t minute, float audience = 0) {
    auto result = std::make_shared<TAudienceResult>();
    result->Audience->InitValue(0, 0);
    // The whole audience sits in a single group, so the total equals the number passed in.
    result->Audience->GetAudienceMale()->Children = audience;
    auto data = TData::Create();
    data->AddNumber(Value(u"day"), day).AddNumber(Value(u"hour"), hour).AddNumber(Value(u"minute"), minute);
    data->Add(Value(u"audienceData"), Value(result));
    // The material travels as the sender and everything else as data. The event is triggered at
    // once, because the tests read the provider right after this call.
    TEventSimple::Create(trigger, data, Value(material))->Trigger();
  }
  // Builds the time from the same day, hour and minute that Finish puts in its data, cut to whole
  // seconds to match the provider's stored times.
  static int64_t TimeOf(int32_t day, int32_t hour, int32_t minute) {
    return static_cast<int64_t>(GetWorldTime().MakeTime(0, day, hour, minute, 0));
  }
};

TEST_F(InformationProviderTest, TheThreeProvidersAreRegisteredUnderTheirNames) {
  // These comparisons are of pointers: the lookup by name has to return the shared instance
  // itself, so that what one side changes the other side sees.
  EXPECT_EQ(GetGameInformationCollection().GetProvider(u"programmeplan"),
            GetProgrammePlanInformationProvider());
  EXPECT_EQ(GetGameInformationCollection().GetProvider(u"worldtime"),
            TWorldTimeInformationProviderBase::GetInstance());
  EXPECT_EQ(GetGameInformationCollection().GetProvider(u"stationmap"),
            TStationMapInformationProviderBase::GetInstance());
}

TEST_F(InformationProviderTest, AiredTimesMoveOutwardsAndCountsAreSet) {
  Provider().SetTrailerAired(1, 3, 500);
  // An earlier time than the one before: the first moves back from 500 to 300 while the last stays
  // at 500. The count becomes 4 and not 3 + 4, because the call sets it.
  Provider().SetTrailerAired(1, 4, 300);
  EXPECT_EQ(Provider().GetFirstTrailerAired(), 300);
  EXPECT_EQ(Provider().GetLastTrailerAired(), 500);
  EXPECT_EQ(Provider().GetTrailerAired(1), 4);
  // A single airing is both the first and the last one.
  Provider().SetInfomercialsAired(2, 1, 900);
  EXPECT_EQ(Provider().GetFirstInfomercialAired(), 900);
  EXPECT_EQ(Provider().GetLastInfomercialAired(), 900);
  // Indices outside the players change only the times.
  Provider().SetTrailerAired(7, 9, 100);
  EXPECT_EQ(Provider().GetTrailerAired(7), 0);
  EXPECT_EQ(Provider().GetFirstTrailerAired(), 100);

  // The keys of the times, through the collection.
  GetGameInformationCollection().GetProvider(u"programmeplan")->Set(u"102", Value(u"12345"));
  EXPECT_EQ(GetGameInformation(u"programmeplan", u"102").Text(), u"12345");
  EXPECT_EQ(GetGameInformation(u"programmeplan", u"101").Text(), u"100");
  // A key without an answer gives a null value here, unlike the other two providers, which answer
  // UNHANDLED_KEY.
  EXPECT_TRUE(GetGameInformation(u"programmeplan", u"501").IsNull());
}

TEST_F(InformationProviderTest, WorldTimeAnswersNowInAnyCase) {
  // A fixed moment, 20:30 on a day in 1985, makes the year and hour known in advance. Day, weekday
  // and season are instead compared with what the clock itself says.
  GetWorldTime().SetTimeGone(GetWorldTime().MakeTime(1985, 4, 20, 30, 0));
  TWorldTime& clock = GetWorldTime();
  struct Case {
    const char16_t* key;
    String answer;
  };
  // The mixed spellings show that case does not matter, and "year" and "gameyear" are two keys for
  // one answer. The minute is not offered, although the clock knows it.
  const Case cases[] = {
      {u"YEAR", u"1985"},
      {u"gameyear", u"1985"},
      {u"Day", IntToText(clock.GetOnDay())},
      {u"weekday", IntToText(clock.GetWeekday())},
      {u"hour", u"20"},
      {u"season", IntToText(clock.GetSeason())},
      {u"minute", u"UNHANDLED_KEY"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetGameInformation(u"worldtime", c.key).Text(), c.answer) << ToUtf8(c.key);
  // The whole list of lines is compared below, so anything printed earlier has to go first.
  seams.console->lines.clear();
  // The refusal prints one line and changes nothing: the year is still 1985 afterwards.
  TWorldTimeInformationProviderBase::GetInstance()->Set(u"year", Value(u"1990"));
  EXPECT_EQ(seams.console->lines,
            (std::vector<String>{u"Set is not allowed for TWorldTimeInformationProviderBase"}));
  EXPECT_EQ(GetGameInformation(u"worldtime", u"year").Text(), u"1985");
}

TEST_F(InformationProviderTest, StationMapAnswersFromTheMapConfiguration) {
  // Drops any collection left with a configuration, so that the first two answers are the
  // defaults. The population must be set after this, on the new instance.
  InstanceSlot<TStationMapCollection>::ResetForTests();
  GetStationMapCollection().population = 1234567;
  EXPECT_EQ(GetGameInformation(u"stationmap", u"countrycode").Text(), u"Unk");
  EXPECT_EQ(GetGameInformation(u"stationmap", u"mapname").Text(), u"Unknownia");
  // Once configured, the short name answers both "mapnameshort" and "countrycode", while
  // "countryname" goes through the locale with a key formed from the full name.
  GetStationMapCollection()
      .config->AddString(Value(u"name"), u"Vantoria")
      .AddString(Value(u"nameShort"), u"VA");
  EXPECT_EQ(GetGameInformation(u"stationmap", u"mapnameshort").Text(), u"VA");
  EXPECT_EQ(GetGameInformation(u"stationmap", u"countrycode").Text(), u"VA");
  EXPECT_EQ(GetGameInformation(u"stationmap", u"mapname").Text(), u"Vantoria");
  EXPECT_EQ(GetGameInformation(u"stationmap", u"countryname").Text(), GetLocale(u"COUNTRYNAME_Vantoria"));
  EXPECT_EQ(GetGameInformation(u"stationmap", u"population").Text(), u"1234567");
  EXPECT_EQ(GetGameInformation(u"stationmap", u"weather").Text(), u"UNHANDLED_KEY");
  seams.console->lines.clear();
  TStationMapInformationProviderBase::GetInstance()->Set(u"mapname", Value(u"X"));
  EXPECT_EQ(seams.console->lines,
            (std::vector<String>{u"Set is not allowed for TStationMapInformationProviderBase"}));
}

TEST_F(InformationProviderTest, TheStringFormReadsBackEqual) {
  auto& p = Provider();
  // Each field gets its own value at its own index, so two fields swapped in the text would show
  // up.
  p.SetTrailerAired(1, 3, 500);
  p.SetInfomercialsAired(4, 2, 7000);
  p.adspotsAired[3] = 11;
  p.programmeGenreAired[0]->Insert(Value(u"3"), Value(u"5"));
  p.programmeGenreAired[2]->Insert(Value(u"3"), Value(u"2"));
  p.programmeGenreAired[2]->Insert(Value(u"12"), Value(u"3"));
  p.audienceRecord[1]->Insert(Value(u""), Value(u"400"));
  p.audienceRecord[1]->Insert(Value(u"newsshow"), Value(u"90"));
  p.audienceRecord[4]->Insert(Value(u"5"), Value(u"1200"));
  const String text = p.SerializeTProgrammePlanInformationProviderToString();

  // A separate instance, not the registered one, so nothing can be right merely because it was
  // there already.
  auto copy = std::make_shared<TProgrammePlanInformationProvider>();
  copy->DeSerializeTProgrammePlanInformationProviderFromString(text);
  // Equal texts cover all written fields at once. The single checks that follow are still needed,
  // since a field missing from both texts would go unnoticed here.
  EXPECT_EQ(copy->SerializeTProgrammePlanInformationProviderToString(), text);
  EXPECT_EQ(copy->GetTrailerAired(1), 3);
  EXPECT_EQ(copy->GetLastInfomercialAired(), 7000);
  EXPECT_EQ(copy->adspotsAired[3], 11);
  EXPECT_EQ(copy->programmeGenreAired[2]->Count(), 2);
  EXPECT_EQ(copy->audienceRecord[1]->ValueForKey(Value(u"")).Text(), u"400");
  EXPECT_EQ(copy->audienceRecord[4]->ValueForKey(Value(u"5")).Text(), u"1200");
  EXPECT_TRUE(copy->audienceRecord[2]->IsEmpty());
}

TEST_F(InformationProviderTest, MalformedStringsReadWhatTheyCan) {
  // Colons separate the parts and commas the numbers of a list. The third part holds the trailer
  // counts by index, so index 4 reads 4. The genre and record maps follow after this piece, four
  // parts for each index.
  const String full = u"1:2:0,1,2,3,4:3:4:0,0,0,0,0:0,0,0,0,0";
  const String players = u":::::::::::::::::";  // 4 parts for players 1 to 4, after index 0's
  const String cases[] = {
      u"",
      u"5",
      u"1:2",
      u"x:y:a,b",
      u"1:2:7",
      full + u":3,4,5:1,2:5:900,800" + players,  // more keys than values, fewer records than keys
      full + u":3:1,2,3",                        // index 0 incomplete: its maps stay empty
      full + u":3:1:::" + players + u":::::::",  // more parts than needed
  };
  for (const String& text : cases) {
    // A new provider for every text, so no value read from one can hide a gap in the next.
    auto provider = std::make_shared<TProgrammePlanInformationProvider>();
    provider->DeSerializeTProgrammePlanInformationProviderFromString(text);
    for (int32_t i = 0; i < 5; ++i) {
      EXPECT_GE(provider->GetTrailerAired(i), 0) << ToUtf8(text);
      EXPECT_NE(provider->programmeGenreAired[i], nullptr);
    }
    // The result is not looked at: writing must simply work on whatever state a malformed text has
    // left.
    provider->SerializeTProgrammePlanInformationProviderToString();
  }
  auto provider = std::make_shared<TProgrammePlanInformationProvider>();
  provider->DeSerializeTProgrammePlanInformationProviderFromString(cases[4]);
  // A list of one number fills index 0 only. The text ends there, so the first infomercial time
  // keeps -1, the value for no airing yet.
  EXPECT_EQ(provider->GetTrailerAired(0), 7);
  EXPECT_EQ(provider->GetFirstInfomercialAired(), -1);
  provider->DeSerializeTProgrammePlanInformationProviderFromString(cases[5]);
  EXPECT_EQ(provider->GetTrailerAired(4), 4);
  // Keys and values are paired by position as far as both go. Keys 3,4,5 with values 1,2 give 3 to
  // 1 and 4 to 2, and key 5 is dropped. Key 5 of the records takes 900, and 800 has no key left.
  ASSERT_EQ(provider->programmeGenreAired[0]->Count(), 2);
  EXPECT_EQ(Value(provider->programmeGenreAired[0]->ValueForKey(Value(u"4"))).Text(), u"2");
  EXPECT_EQ(provider->audienceRecord[0]->Count(), 1);
  EXPECT_EQ(provider->audienceRecord[0]->ValueForKey(Value(u"5")).Text(), u"900");
  // The same provider again, its maps still filled from the text before. Reading has to empty them
  // even when the parts for index 0 are incomplete.
  provider->DeSerializeTProgrammePlanInformationProviderFromString(cases[6]);
  EXPECT_TRUE(provider->programmeGenreAired[0]->IsEmpty());
}

TEST_F(InformationProviderTest, TheDerivedProviderTakesOverAPlainOne) {
  // Empties the slot so that the next line creates the plain base provider instead of returning
  // the derived one.
  InstanceSlot<TProgrammePlanInformationProviderBase>::ResetForTests();
  const auto base = TProgrammePlanInformationProviderBase::GetInstance();
  ASSERT_EQ(std::dynamic_pointer_cast<TProgrammePlanInformationProvider>(base), nullptr);
  base->SetTrailerAired(2, 6, 4000);
  base->audienceRecord[2]->Insert(Value(u"1"), Value(u"77"));
  // Asking for the derived provider replaces the plain one and copies its state. The registration
  // by name has to follow, or lookups would keep answering from the abandoned object.
  const auto derived = GetProgrammePlanInformationProvider();
  EXPECT_NE(derived, base);
  EXPECT_EQ(derived->GetTrailerAired(2), 6);
  EXPECT_EQ(derived->audienceRecord[2]->ValueForKey(Value(u"1")).Text(), u"77");
  EXPECT_EQ(GetGameInformationCollection().GetProvider(u"programmeplan"), derived);
  // A second request finds a derived provider in place and must not replace it again.
  EXPECT_EQ(GetProgrammePlanInformationProvider(), derived);
}

TEST_F(InformationProviderTest, FinishedProgrammesCountTheirGenrePerPlayerAndForAll) {
  // Starts the count for all players at 1, which shows that finished programmes add to what is
  // there: 1 + 2 = 3. Player 2 starts with nothing and reaches 2.
  Provider().programmeGenreAired[0]->Insert(Value(u"3"), Value(u"1"));
  const auto first = Programme(u"First", 1, 2, 3);
  const auto second = Programme(u"Second", 1, 2, 3);
  plan2->AddObject(first, Type::PROGRAMME, 1, 20, true);
  plan2->AddObject(second, Type::PROGRAMME, 1, 21, true);
  Finish(BroadcastEvent::kProgrammeFinishBroadcasting, first, 1, 20, 54);
  Finish(BroadcastEvent::kProgrammeFinishBroadcasting, second, 1, 21, 54);
  EXPECT_EQ(Genres(2, u"3"), u"2");
  EXPECT_EQ(Genres(0, u"3"), u"3");
  // Player 1 sent nothing and must not gain from the other player's programmes.
  EXPECT_EQ(Genres(1, u"3"), u"");
}

TEST_F(InformationProviderTest, AudienceRecordsKeepTheHighestPerGenre) {
  // An existing record that the first show has to beat.
  Provider().audienceRecord[1]->Insert(Value(u"5"), Value(u"1000"));
  const auto show = Programme(u"Show", 1, 1, 5);
  const auto rerun = Programme(u"Rerun", 1, 1, 5);
  const auto other = Programme(u"Other", 1, 2, 5);
  plan->AddObject(show, Type::PROGRAMME, 1, 20, true);
  plan->AddObject(rerun, Type::PROGRAMME, 1, 21, true);
  plan2->AddObject(other, Type::PROGRAMME, 1, 22, true);
  // 1,200.7 beats the 1,000 and is stored cut to a whole number, 1200. The rerun's 900 then
  // changes nothing.
  Finish(BroadcastEvent::kProgrammeFinishBroadcasting, show, 1, 20, 54, 1200.7f);
  Finish(BroadcastEvent::kProgrammeFinishBroadcasting, rerun, 1, 21, 54, 900);
  Finish(BroadcastEvent::kProgrammeFinishBroadcasting, other, 1, 22, 54, 1100);
  EXPECT_EQ(Record(1, u"5"), u"1200");
  EXPECT_EQ(Record(2, u"5"), u"1100");
  // All players together: the highest of them, not the latest.
  EXPECT_EQ(Record(0, u"5"), u"1200");
}

TEST_F(InformationProviderTest, TrailersAndInfomercialsCountForTheirOwner) {
  const auto trailer = Programme(u"Trailer", 1, 3);
  // The trailer was never put into a plan, so the count of player 3 has to come from the
  // material's owner.
  Finish(BroadcastEvent::kProgrammeFinishBroadcastingAsAdvertisement, trailer, 4, 20, 59);
  EXPECT_EQ(Provider().GetTrailerAired(3), 1);
  EXPECT_EQ(Provider().GetLastTrailerAired(), TimeOf(4, 20, 59));
  // The only trailer so far, so first and last are the same time.
  EXPECT_EQ(Provider().GetFirstTrailerAired(), TimeOf(4, 20, 59));

  const auto infomercial = Advertisement(u"Shop", 1, 1);
  plan->AddObject(infomercial, Type::PROGRAMME, 4, 21, true);
  // An advertisement announcing its end as a programme raises the infomercial count, and its 700
  // viewers also enter the audience records.
  Finish(BroadcastEvent::kAdvertisementFinishBroadcastingAsProgramme, infomercial, 4, 21, 54, 700);
  EXPECT_EQ(Provider().GetInfomercialsAired(1), 1);
  EXPECT_EQ(Provider().GetLastInfomercialAired(), TimeOf(4, 21, 54));
  EXPECT_EQ(Record(1, u""), u"700");
}

TEST_F(InformationProviderTest, AnUnhandledTriggerOnlyPrintsItsLine) {
  // The text form serves as a snapshot of the whole state, compared again at the end to show that
  // nothing was counted.
  const String before = Provider().SerializeTProgrammePlanInformationProviderToString();
  seams.console->lines.clear();
  auto event =
      TEventSimple::Create(BroadcastEvent::kNewsShowFinishBroadcasting, nullptr, Value(Programme(u"X")));
  // Called directly with a trigger it has no case for, so the test does not depend on who listens
  // for that event.
  TProgrammePlanInformationProvider::onFinishBroadcasting(*event);
  EXPECT_EQ(seams.console->lines,
            (std::vector<String>{
                u"onFinishBroadcasting: unhandled trigger - broadcast.newsshow.finishbroadcasting"}));
  EXPECT_EQ(Provider().SerializeTProgrammePlanInformationProviderToString(), before);
}

}  // namespace
