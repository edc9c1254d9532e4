/*
 * Checks how templates are stored, filtered and handed out for new news. A template is kept under
 * its lower-cased GUID and starts as unused; a random pick leaves it there, and SetUsed takes it
 * out and stamps it with the time. When no unused template fits, the collection releases used ones
 * in steps by age and then falls back to current affairs. The tests follow that cycle through the
 * lists, the log lines and the fixture's clock.
 */
#include "game/content/newseventtemplate.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "Qelt/core/random.h"
#include "newstest.h"
#include "support/fieldcopy.h"
#include "support/language.h"

namespace {

using Flag = ZVRNewsFlag;
using Genre = ZVRNewsGenre;

class NewsEventTemplateTest : public NewsTest {
 protected:
  TNewsEventTemplateCollection& templates = GetNewsEventTemplateCollection();

  std::vector<String> GUIDsOf(const TNewsEventTemplateCollection::Templates& list) {
    std::vector<String> guids;
    for (const auto& entry : list) guids.push_back(entry->GetGUID());
    return guids;
  }
};

}  // namespace

// The lower-cased GUID is the key, so News-A and news-a are one template, and the second add
// replaces the first in the count and in the unused list alike. A search text of blanks finds
// nothing instead of matching the first template.
TEST_F(NewsEventTemplateTest, GUIDsInAnyCaseNameOneTemplate) {
  const auto upper = AddTemplate(u"News-A");
  EXPECT_EQ(templates.GetByGUID(u"news-a"), upper);
  EXPECT_EQ(templates.GetByGUID(upper->GetLowerStringGUID()), upper);
  EXPECT_EQ(templates.SearchByPartialGUID(u"WS-a"), upper);
  EXPECT_EQ(templates.SearchByPartialGUID(u" \t"), nullptr);
  EXPECT_EQ(templates.GetByGUID(u"news-b"), nullptr);

  const auto lower = AddTemplate(u"news-a");
  EXPECT_EQ(templates.GetCount(), 1);
  EXPECT_EQ(templates.GetByGUID(u"NEWS-A"), lower) << "the later template replaces the earlier";
  EXPECT_EQ(templates.GetUnusedInitialTemplateList(-1).size(), 1u);

  EXPECT_TRUE(templates.Remove(lower));
  EXPECT_EQ(templates.GetCount(), 0);
  EXPECT_EQ(templates.GetByGUID(u"news-a"), nullptr);
}

// An empty GUID is answered with a prefix and the id. A quality of 1.5 is held at 1, while a
// negative one counts as not given: the second Init passes -1 and the quality stays at 1 from the
// first.
TEST_F(NewsEventTemplateTest, ATemplateMadeInCodeHasItsPrefixAndClampsItsQuality) {
  auto newsTemplate = std::make_shared<TNewsEventTemplate>();
  newsTemplate->Init(u"", nullptr, nullptr, Genre::CULTURE, 1.5f, nullptr, ZVRNewsType::FollowingNews);
  EXPECT_EQ(newsTemplate->GetGUID(),
            u"broadcastmaterialsource-newseventtemplate-" + IntToText(newsTemplate->id));
  EXPECT_FLOAT_EQ(newsTemplate->GetQuality(), 1.0f);
  newsTemplate->Init(u"x", nullptr, nullptr, 0, -1.0f, nullptr, 0);
  EXPECT_FLOAT_EQ(newsTemplate->GetQuality(), 1.0f) << "a negative quality leaves it";
  newsTemplate->SetModifier(u"price", 1.5f);
  EXPECT_EQ(newsTemplate->ToString(), u"newsEventTemplate: title=  quality=1.00000000  priceMod=1.50000000");
  EXPECT_EQ(newsTemplate->GetLowerStringGUID()->orig, u"x");
}

TEST_F(NewsEventTemplateTest, KeywordsAreStoredOnceInLowerCase) {
  auto newsTemplate = AddTemplate(u"news-keywords");
  EXPECT_TRUE(newsTemplate->AddKeyword(u"Flood"));
  EXPECT_FALSE(newsTemplate->AddKeyword(u"FLOOD"));
  EXPECT_TRUE(newsTemplate->AddKeyword(u"Riverside"));
  EXPECT_TRUE(newsTemplate->AddKeyword(u"Football"));
  EXPECT_TRUE(newsTemplate->AddKeyword(u"Ball")) << "a keyword that ends another is a keyword of its own";
  EXPECT_TRUE(newsTemplate->AddKeyword(u"Flo")) << "and so is one that begins another";
  EXPECT_EQ(newsTemplate->keywords, u"flood,riverside,football,ball,flo");
  // Sets the list back without ball and flo, so that the rows below can ask for ball as a mere
  // part of football.
  newsTemplate->keywords = u"flood,riverside,football";
  struct Case {
    const char16_t* keyword;
    bool exactMatch;
    bool expected;
  };
  // A partial match searches the joined text, so river and even flood,riverside are found, while
  // an exact match needs one whole keyword and refuses flood,river. A lone comma is refused both
  // ways, although it stands in the text.
  const Case cases[] = {
      {u"", false, false},           {u",", false, false},
      {u",", true, false},           {u"FLOOD", true, true},
      {u"river", false, true},       {u"river", true, false},
      {u"riverside", true, true},    {u"flood,riverside", false, true},
      {u"storm", false, false},      {u"ball", true, false},
      {u"ball", false, true},        {u"side", true, false},
      {u"flood,river", true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(newsTemplate->HasKeyword(c.keyword, c.exactMatch), c.expected)
        << ToUtf8(c.keyword) << " exact " << c.exactMatch;
  }
}

// Both ends of the range count, so 1990 and 1995 pass while 1989 and 1996 do not. The available
// field and the NOT_AVAILABLE flag are separate switches, and either of them is enough to rule the
// template out.
TEST_F(NewsEventTemplateTest, AvailabilityFollowsFlagYearsAndCondition) {
  struct Case {
    const char* label;
    int32_t year;
    int32_t available;
    bool notAvailableFlag;
    const char16_t* script;
    bool expected;
  };
  const Case cases[] = {
      {"before the range", 1989, 1, false, u"", false},
      {"first year", 1990, 1, false, u"", true},
      {"last year", 1995, 1, false, u"", true},
      {"after the range", 1996, 1, false, u"", false},
      {"\"available\" 0", 1992, 0, false, u"", false},
      {"the database's NOT_AVAILABLE", 1992, 1, true, u"", false},
      {"a condition that holds", 1992, 1, false, u"TIME_YEAR=1992", true},
      {"a condition that fails", 1992, 1, false, u"TIME_YEAR=1993", false},
  };
  for (const Case& c : cases) {
    auto newsTemplate = std::make_shared<TNewsEventTemplate>();
    newsTemplate->availableYearRangeFrom = 1990;
    newsTemplate->availableYearRangeTo = 1995;
    newsTemplate->available = c.available;
    newsTemplate->SetBroadcastFlag(ZVRBroadcastMaterialSourceFlag::NOT_AVAILABLE, c.notAvailableFlag);
    newsTemplate->availableScript = c.script;
    GetWorldTime().SetStartYear(c.year);
    EXPECT_EQ(newsTemplate->IsAvailable(), c.expected) << c.label;
  }
}

TEST_F(NewsEventTemplateTest, AnUnavailableTemplateIsNeverPicked) {
  AddTemplate(u"news-off")->SetBroadcastFlag(ZVRBroadcastMaterialSourceFlag::NOT_AVAILABLE, true);
  AddTemplate(u"news-later")->availableYearRangeFrom = 2000;
  // The unused list does not look at availability; the available list and the random pick do.
  EXPECT_EQ(templates.GetUnusedInitialTemplateList(Genre::SPORT).size(), 2u);
  EXPECT_TRUE(templates.GetUnusedAvailableInitialTemplateList(Genre::SPORT).empty());
  EXPECT_EQ(templates.GetRandomUnusedAvailableInitial(Genre::SPORT), nullptr);
}

TEST_F(NewsEventTemplateTest, ListsHoldUnusedInitialTemplatesOfTheGenreInKeyOrder) {
  AddTemplate(u"news-c", Genre::SPORT);
  AddTemplate(u"News-B", Genre::SPORT);
  AddTemplate(u"news-a", Genre::CULTURE);
  AddTemplate(u"news-following", Genre::SPORT)->newsType = ZVRNewsType::FollowingNews;
  AddTemplate(u"news-fixed", Genre::SPORT)->happenTime = Now() + 3600;
  templates._InvalidateCaches();

  EXPECT_EQ(GUIDsOf(templates.GetUnusedInitialTemplateList(-1)),
            (std::vector<String>{u"news-a", u"News-B", u"news-c", u"news-fixed"}));
  EXPECT_EQ(GUIDsOf(templates.GetUnusedInitialTemplateList(Genre::SPORT)),
            (std::vector<String>{u"News-B", u"news-c", u"news-fixed"}));
  EXPECT_EQ(GUIDsOf(templates.GetUnusedAvailableInitialTemplateList(Genre::SPORT)),
            (std::vector<String>{u"News-B", u"news-c"}))
      << "a fixed happen time keeps a template out of the random pick";
  // A pick leaves the template unused, so the candidates stay the same in each round. One pick
  // would prove little: if news-fixed were a third equal candidate, twenty picks would miss it
  // with a chance of about 0.0003.
  for (int32_t i = 0; i < 20; ++i) {
    EXPECT_NE(templates.GetRandomUnusedAvailableInitial(Genre::SPORT)->GetGUID(), u"news-fixed");
  }
}

TEST_F(NewsEventTemplateTest, UseCountsStampsAndMovesTheTemplate) {
  AdvanceHours(5);
  const auto reusable = AddTemplate(u"news-reusable");
  const auto unique = AddTemplate(u"news-unique", Genre::SPORT, Flag::UNIQUE_EVENT | Flag::RESET_HAPPEN_TIME);
  unique->happenTime = Now() + 100;
  // This request fills the cache; without it the empty list further down would not show that
  // SetUsed drops it.
  ASSERT_EQ(templates.GetUnusedInitialTemplateList(-1).size(), 2u);

  reusable->SetUsed(u"ignored");
  unique->SetUsed(u"");
  EXPECT_EQ(reusable->timesUsed, 1);
  EXPECT_EQ(reusable->lastUsedTime, Now());
  EXPECT_EQ(unique->happenTime, -1) << "RESET_HAPPEN_TIME";
  EXPECT_TRUE(templates.GetUnusedInitialTemplateList(-1).empty()) << "the caches were dropped";
  EXPECT_TRUE(templates.reuseableTemplates->Contains(Value(u"news-reusable")));
  EXPECT_FALSE(templates.reuseableTemplates->Contains(Value(u"news-unique")));
  EXPECT_EQ(templates.GetCount(), 2);
}

// A unique template does not join the reusable ones, so even ten days later the release by age
// cannot bring it back. Genre 4 fails once, being its own fallback; -1 fails and then tries 4,
// which makes three log lines.
TEST_F(NewsEventTemplateTest, AUniqueTemplateIsNeverOfferedAgain) {
  const auto unique = AddTemplate(u"news-unique", Genre::CURRENTAFFAIRS, Flag::UNIQUE_EVENT);
  const auto pick = templates.GetRandomUnusedAvailableInitial(Genre::CURRENTAFFAIRS);
  ASSERT_EQ(pick, unique);
  pick->SetUsed(u"");
  AdvanceHours(24 * 10);
  EXPECT_EQ(templates.GetRandomUnusedAvailableInitial(Genre::CURRENTAFFAIRS), nullptr);
  EXPECT_EQ(templates.GetRandomUnusedAvailableInitial(-1), nullptr);
  EXPECT_EQ(ConsoleLinesWith(u"no unused news event template found.").size(), 3u)
      << "genre 4 once, then -1 and its fallback to 4";
}

// The release starts with templates last used at least 4 days ago and lowers the limit a day at a
// time until one fits. Two days ago takes the steps 4, 3 and 2, a week ago is covered by the
// first, and today needs step 0. A released template looks fresh again: lastUsedTime is 0 and its
// placeholder choices are gone.
TEST_F(NewsEventTemplateTest, UsedTemplatesAreReleasedStepByStepFromFourDaysDown) {
  struct Case {
    const char* label;
    int32_t daysAgo;
    std::vector<int32_t> steps;  // the ResetUsedTemplates calls logged
  };
  const Case cases[] = {
      {"used today: released by the last step", 0, {4, 3, 2, 1, 0}},
      {"used two days ago", 2, {4, 3, 2}},
      {"used a week ago", 7, {4}},
  };
  for (const Case& c : cases) {
    // Each case needs an empty collection and the clock back at the same year, as the previous
    // case left its template and its days behind.
    templates.Initialize();
    GetWorldTime().SetStartYear(1985);
    const auto reusable = AddTemplate(u"news-daily", Genre::SHOWBIZ);
    reusable->SetUsed(u"");
    reusable->CreateTemplateVariables()->AddPlaceHolderVariable(u"%city%", Value(LocalizedText(u"Rome")));
    AdvanceHours(24.0 * c.daysAgo);
    seams.console->lines.clear();

    EXPECT_EQ(templates.GetRandomUnusedAvailableInitial(Genre::SHOWBIZ), reusable) << c.label;
    std::vector<String> expected;
    for (int32_t step : c.steps) expected.push_back(u"ResetUsedTemplates(" + IntToText(step) + u", 1).");
    std::vector<String> logged;
    for (const String& line : ConsoleLinesWith(u"ResetUsedTemplates(")) {
      logged.push_back(line.substr(line.find(u"ResetUsedTemplates(")));
    }
    EXPECT_EQ(logged, expected) << c.label;
    EXPECT_EQ(reusable->lastUsedTime, 0) << c.label;
    EXPECT_EQ(reusable->templateVariables->placeHolderVariables, nullptr) << c.label << ": choices forgotten";
    EXPECT_TRUE(templates.unusedTemplates->Contains(Value(u"news-daily"))) << c.label;
  }
}

// A limit of 0 days also releases what was used just now. The culture template returns alone
// first, then -1 lets the sport one follow.
TEST_F(NewsEventTemplateTest, ReleasingKeepsToTheGenre) {
  const auto sport = AddTemplate(u"news-sport", Genre::SPORT);
  const auto culture = AddTemplate(u"news-culture", Genre::CULTURE);
  sport->SetUsed(u"");
  culture->SetUsed(u"");
  templates.ResetUsedTemplates(0, Genre::CULTURE);
  EXPECT_EQ(GUIDsOf(templates.GetUnusedInitialTemplateList(-1)), (std::vector<String>{u"news-culture"}));
  templates.ResetUsedTemplates(0, -1);
  EXPECT_EQ(templates.GetUnusedInitialTemplateList(-1).size(), 2u);
}

// Sport has no template at all, so the five release steps from 4 to 0 run in vain before current
// affairs is tried. The template there is unused, so no further step is logged and the count stays
// at 5.
TEST_F(NewsEventTemplateTest, AnEmptyGenreFallsBackToCurrentAffairsOnce) {
  const auto affairs = AddTemplate(u"news-affairs", Genre::CURRENTAFFAIRS);
  EXPECT_EQ(templates.GetRandomUnusedAvailableInitial(Genre::SPORT), affairs);
  EXPECT_EQ(ConsoleLinesWith(u"Falling back to CURRENT AFFAIR (genre 4).").size(), 1u);
  EXPECT_EQ(ConsoleLinesWith(u"ResetUsedTemplates(").size(), 5u);
  EXPECT_EQ(ConsoleLinesWith(u"TNEWSEVENTTEMPLATECOLLECTION.GETRANDOMUNUSEDAVAILABLEINITIAL(2)").size(), 2u)
      << "the first step and the fallback name the function; the lines between repeat it blank";
}

// The limits of int32_t are among the values because a genre used unchecked as a list index would
// reach far outside the lists.
TEST_F(NewsEventTemplateTest, GenresAboveTheLastGiveNothingAndGenresBelowMinusOneMeanAll) {
  const auto affairs = AddTemplate(u"news-affairs", Genre::CURRENTAFFAIRS);
  for (int32_t genre : {6, 1000, std::numeric_limits<int32_t>::max()}) {
    EXPECT_EQ(templates.GetRandomUnusedAvailableInitial(genre), nullptr) << genre;
    EXPECT_TRUE(templates.GetUnusedInitialTemplateList(genre).empty()) << genre;
    EXPECT_TRUE(templates.GetUnusedAvailableInitialTemplateList(genre).empty()) << genre;
  }
  // A genre that is too high is turned away before the search, so neither a release step nor the
  // fallback leaves a log line.
  EXPECT_TRUE(seams.console->lines.empty());
  for (int32_t genre : {-2, -1000, std::numeric_limits<int32_t>::min()}) {
    EXPECT_EQ(templates.GetRandomUnusedAvailableInitial(genre), affairs) << genre;
    EXPECT_EQ(templates.GetUnusedInitialTemplateList(genre), TNewsEventTemplateCollection::Templates{affairs})
        << genre;
    EXPECT_EQ(templates.GetUnusedAvailableInitialTemplateList(genre),
              TNewsEventTemplateCollection::Templates{affairs})
        << genre;
  }
  // A used template comes back for such a genre as it does for -1.
  affairs->SetUsed(u"");
  EXPECT_EQ(templates.GetRandomUnusedAvailableInitial(-7), affairs);
}

TEST_F(NewsEventTemplateTest, AnEmptyCollectionGivesNull) {
  EXPECT_EQ(templates.GetRandomUnusedAvailableInitial(-1), nullptr);
  EXPECT_EQ(templates.GetCount(), 0);
  EXPECT_EQ(templates.SearchByPartialGUID(u"news"), nullptr);
}

// Twelve picks from five templates make two full rounds and two more, so the sequence runs through
// releases as well. The reset at the end puts the templates back, without which the second run
// would start from a different pool and could differ despite the same seed.
TEST_F(NewsEventTemplateTest, ASeedGivesTheSamePicksAgain) {
  for (const char16_t* guid : {u"news-e", u"News-D", u"news-c", u"news-b", u"News-A"}) AddTemplate(guid);
  const auto picks = [&] {
    SeedRand(4711);
    std::vector<String> guids;
    for (int32_t i = 0; i < 12; ++i) {
      const auto pick = templates.GetRandomUnusedAvailableInitial(Genre::SPORT);
      guids.push_back(pick->GetGUID());
      // Takes the pick out of the pool, which is why a round of five cannot repeat a template.
      pick->SetUsed(u"");
    }
    templates.ResetUsedTemplates(0, -1);
    return guids;
  };
  const std::vector<String> first = picks();
  EXPECT_EQ(picks(), first);
  // Each round of five draws every template once before any is released again.
  EXPECT_EQ(std::set<String>(first.begin(), first.begin() + 5).size(), 5u);
}

// The genre name is upper-cased and set behind NEWS_ to find the text; a number without a genre,
// such as 99, takes the text for UNKNOWN.
TEST_F(NewsEventTemplateTest, GenreTextsAreLocalizedByTheUpperCasedGenreName) {
  UseEnglishForTests(u"NEWS_CURRENTAFFAIRS = Current affairs\nNEWS_UNKNOWN = Other\n");
  EXPECT_EQ(TNewsEventTemplate::GetGenreString(Genre::CURRENTAFFAIRS), u"Current affairs");
  EXPECT_EQ(TNewsEventTemplate::GetGenreString(99), u"Other");
}

// The values differ from those of a fresh template, so a field that is lost in the copy shows.
// Template variables and audience are compared by pointer and must be the same objects.
TEST_F(NewsEventTemplateTest, EveryFieldIsRegistered) {
  auto newsTemplate = AddTemplate(u"news-fields", Genre::CULTURE, Flag::SPECIAL_EVENT);
  newsTemplate->GetLowerStringGUID();
  newsTemplate->AddKeyword(u"art");
  newsTemplate->available = 0;
  newsTemplate->CreateTemplateVariables();
  newsTemplate->newsType = ZVRNewsType::InitialNewsByInGameEvent;
  newsTemplate->SetUsed(u"");
  newsTemplate->happenTime = 77;
  newsTemplate->targetGroupAttractivityMod = std::make_shared<TAudience>();
  newsTemplate->minSubscriptionLevel = 2;
  newsTemplate->availableYearRangeFrom = 1980;
  newsTemplate->availableYearRangeTo = 1990;
  newsTemplate->availableScript = u"TIME_YEAR>1";
  const auto copy = CopyByFields(newsTemplate);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->LS_guid, newsTemplate->LS_guid);
  EXPECT_EQ(copy->genre, newsTemplate->genre);
  EXPECT_EQ(copy->quality, newsTemplate->quality);
  EXPECT_EQ(copy->keywords, newsTemplate->keywords);
  EXPECT_EQ(copy->available, 0);
  EXPECT_EQ(copy->templateVariables, newsTemplate->templateVariables);
  EXPECT_EQ(copy->newsType, newsTemplate->newsType);
  EXPECT_EQ(copy->lastUsedTime, newsTemplate->lastUsedTime);
  EXPECT_EQ(copy->timesUsed, 1);
  EXPECT_EQ(copy->happenTime, 77);
  EXPECT_EQ(copy->targetGroupAttractivityMod, newsTemplate->targetGroupAttractivityMod);
  EXPECT_EQ(copy->minSubscriptionLevel, 2);
  EXPECT_EQ(copy->availableYearRangeFrom, 1980);
  EXPECT_EQ(copy->availableYearRangeTo, 1990);
  EXPECT_EQ(copy->availableScript, newsTemplate->availableScript);
  EXPECT_EQ(copy->flags, Flag::SPECIAL_EVENT);
}
