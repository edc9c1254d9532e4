/*
 * Checks the rules a script base applies to itself and to a series built from other scripts:
 * trading, production counts and limits, genre, owner, texts and flags. The fixture builds
 * episodes and series in memory; the tests then call the production methods and read both results
 * and public fields. Many series questions are answered from the episodes and not from the series'
 * own fields, so changing an episode through its shared pointer changes what the series reports.
 * Several series hold null entries, which the queries must pass over.
 */
#include "game/content/scriptbase.h"

#include <gtest/gtest.h>

#include "scripttest.h"
#include "support/language.h"

namespace {

using Flag = ZVRScriptFlag;

class ScriptBaseTest : public ScriptTest {
 protected:
  // The production count is written straight into the field, so an episode can start as already
  // produced without a FinishProduction call and a licence GUID.
  static ScriptBasePtr Episode(int32_t flagsValue = Flag::TRADEABLE, int32_t productions = 0,
                               int32_t genre = 0) {
    auto episode = std::make_shared<TScriptBase>();
    episode->scriptLicenceType = ZVRProgrammeLicenceType::EPISODE;
    episode->scriptFlags = flagsValue;
    episode->usedInProductionsCount = productions;
    episode->mainGenre = genre;
    return episode;
  }
  // Null entries are pushed into the list directly, because AddSubScript refuses a null pointer
  // and returns 0. Real episodes go through AddSubScript, which also stores the series' GUID as
  // their parentScriptGUID.
  static ScriptBasePtr Series(const std::vector<ScriptBasePtr>& episodes) {
    auto series = std::make_shared<TScriptBase>();
    series->scriptLicenceType = ZVRProgrammeLicenceType::SERIES;
    for (const auto& episode : episodes) {
      if (episode) {
        series->AddSubScript(episode);
      } else {
        series->subScripts.push_back(nullptr);
      }
    }
    return series;
  }
};

}  // namespace

TEST_F(ScriptBaseTest, ASeriesIsTradeableWhenEveryEpisodeIsWhateverItsOwnFlag) {
  auto series = Series({Episode(), nullptr, Episode()});
  series->setScriptFlag(Flag::TRADEABLE, false);
  EXPECT_TRUE(series->IsTradeable()) << "null entries are skipped, the series' own bit is not read";
  series->AddSubScript(Episode(0));
  EXPECT_FALSE(series->IsTradeable());

  TScriptBase single;
  EXPECT_FALSE(single.IsTradeable());
  // Two bits are set in one call and one is cleared later, so setScriptFlag has to work as a mask
  // and not overwrite the field.
  single.setScriptFlag(Flag::TRADEABLE | Flag::POOL_REFILLS_PRODUCTIONLIMITS, true);
  EXPECT_TRUE(single.IsTradeable());
  EXPECT_TRUE(single.hasScriptFlag(Flag::POOL_REFILLS_PRODUCTIONLIMITS));
  single.setScriptFlag(Flag::TRADEABLE, false);
  EXPECT_EQ(single.scriptFlags, Flag::POOL_REFILLS_PRODUCTIONLIMITS) << "only that bit is cleared";
}

TEST_F(ScriptBaseTest, ASeriesCountsAProductionOnceEveryEpisodeWasProducedInTheCycle) {
  auto third = Episode(Flag::TRADEABLE, 0);
  auto series = Series({Episode(Flag::TRADEABLE, 1), Episode(Flag::TRADEABLE, 1), nullptr, third});
  series->usedInProductionsLimit = 0;
  // Two episodes stand at 1 against the series' own count of 0, which gives 2; the third and the
  // null entry add nothing.
  EXPECT_EQ(series->GetProductionsCount(), 2);
  // The result is true although the series' count does not move: it tells that the licence was
  // accepted, not that a cycle was completed.
  EXPECT_TRUE(series->FinishProduction(u"licence-1"));
  EXPECT_EQ(series->usedInProductionsCount, 0) << "one episode is not produced yet";
  EXPECT_EQ(series->usedInProgrammeGUID, u"licence-1") << "the licence is recorded in any case";

  third->FinishProduction(u"licence-2");
  EXPECT_EQ(third->usedInProductionsCount, 1);
  // The three episodes now stand at 1 against the series' 0, so this call raises the series to 1.
  // With both sides equal, GetProductionsCount falls back to 0.
  series->FinishProduction(u"licence-3");
  EXPECT_EQ(series->usedInProductionsCount, 1);
  EXPECT_EQ(series->GetProductionsCount(), 0) << "a new cycle starts";
}

TEST_F(ScriptBaseTest, ProductionLimitsAndTheirEpisodes) {
  TScriptBase single;
  EXPECT_EQ(single.CanGetProducedCount(), 1);
  single.FinishProduction(u"licence-1");
  EXPECT_EQ(single.CanGetProducedCount(), 0);
  EXPECT_FALSE(single.CanGetProduced());

  TScriptBase unlimited;
  // A limit of 0 means no limit: after five productions the answer is still the constant, not a
  // number that shrinks.
  unlimited.usedInProductionsLimit = 0;
  for (int i = 0; i < 5; ++i) unlimited.FinishProduction(u"licence");
  EXPECT_EQ(unlimited.CanGetProducedCount(), TScriptBase::UNLIMITED_PRODUCTIONS);
  EXPECT_TRUE(unlimited.CanGetProduced());

  auto used = Episode(Flag::TRADEABLE, 1);
  auto series = Series({Episode(), used});
  // Productions left are 3 for the series, 1 for the fresh episode and 1 - 1 = 0 for the used one;
  // the smallest decides.
  series->usedInProductionsLimit = 3;
  EXPECT_EQ(series->CanGetProducedCount(), 0) << "no more than the episode with the fewest left";
  // Without a limit the used episode drops out of the comparison, which leaves min(3, 1) = 1.
  used->usedInProductionsLimit = 0;
  EXPECT_EQ(series->CanGetProducedCount(), 1);
  series->usedInProductionsLimit = -1;
  EXPECT_EQ(series->CanGetProducedCount(), TScriptBase::UNLIMITED_PRODUCTIONS) << "whatever the episodes say";
}

TEST_F(ScriptBaseTest, AnEmptyLicenceGUIDIsRefusedWithAnError) {
  TScriptBase script;
  // The refusal must come before anything is stored: count, GUID and produced state stay
  // untouched, and one console line is written.
  EXPECT_FALSE(script.FinishProduction(u""));
  EXPECT_EQ(script.usedInProductionsCount, 0);
  EXPECT_TRUE(script.usedInProgrammeGUID.empty());
  EXPECT_FALSE(script.IsProduced());
  EXPECT_EQ(
      ConsoleLinesWith(u"Cannot set production of script finished, programmeLicenceGUID is empty.").size(),
      1u);
}

TEST_F(ScriptBaseTest, ASeriesIsProducedWhenEveryEpisodeIs) {
  auto first = Episode();
  auto series = Series({first, nullptr, Episode()});
  first->FinishProduction(u"licence-1");
  EXPECT_TRUE(first->IsProduced());
  EXPECT_FALSE(series->IsProduced());
  // Index 2 and not 1, because the null entry keeps its place in the list and is counted in
  // positions.
  series->GetSubScriptAtIndex(2)->FinishProduction(u"licence-2");
  EXPECT_TRUE(series->IsProduced());
  EXPECT_TRUE(Series({})->IsProduced()) << "a series without episodes";
}

TEST_F(ScriptBaseTest, TheMainGenreOfASeriesIsTheMostCommonWithTiesToTheSmallest) {
  struct Case {
    std::vector<int32_t> genres;  // -1: a null entry
    int32_t expected;
  };
  // In the first row 5 and 7 both occur twice and the smaller wins. Null entries have no vote: a
  // single 9 beats two of them, and a list with nothing but null gives 0.
  const Case cases[] = {
      {{5, 7, 7, 5, 12}, 5},
      {{12, 7, 7, 5}, 7},
      {{9, -1, -1}, 9},
      {{-1}, 0},
  };
  for (const Case& c : cases) {
    std::vector<ScriptBasePtr> episodes;
    for (int32_t genre : c.genres) episodes.push_back(genre < 0 ? nullptr : Episode(0, 0, genre));
    auto series = Series(episodes);
    // None of the rows expects 3, so a series that returned its own genre would fail here.
    series->mainGenre = 3;
    EXPECT_EQ(series->GetMainGenre(), c.expected) << testing::PrintToString(c.genres);
  }
  TScriptBase single;
  single.mainGenre = 3;
  EXPECT_EQ(single.GetMainGenre(), 3);
}

TEST_F(ScriptBaseTest, EpisodesAreFoundByPositionAndNextWrapsToTheFirst) {
  auto first = Episode();
  auto second = Episode();
  auto series = Series({first, second});
  EXPECT_EQ(first->parentScriptGUID, series->GetGUID());
  EXPECT_EQ(series->GetSubScriptPosition(second), 1);
  EXPECT_EQ(series->GetSubScriptPosition(Episode()), 0) << "not an episode: the same as the first";
  EXPECT_EQ(series->GetSubScriptAtIndex(2), nullptr);
  EXPECT_EQ(series->GetSubScriptAtIndex(-1), nullptr);
  EXPECT_EQ(series->GetNextSubScript(), nullptr) << "no parent";
  EXPECT_FALSE(first->HasParentScript()) << "the base finds no parents";
  EXPECT_EQ(first->GetParentScript(), first);
  EXPECT_EQ(series->AddSubScript(nullptr), 0);
  EXPECT_EQ(series->GetSubScriptCount(), 2);

  // Templates find their parent in their collection.
  auto tmplSeries = AddTemplate(u"tmpl-series");
  auto tmplFirst = AddTemplate(u"tmpl-first");
  auto tmplLast = AddTemplate(u"tmpl-last");
  tmplSeries->AddSubScript(tmplFirst);
  tmplSeries->AddSubScript(tmplLast);
  EXPECT_EQ(tmplFirst->GetNextSubScript(), tmplLast);
  EXPECT_EQ(tmplLast->GetNextSubScript(), tmplFirst);
}

TEST_F(ScriptBaseTest, OwnersReachEveryEpisode) {
  auto inner = Episode();
  // The episode behind the null entry shows that the walk continues past the gap.
  auto series = Series({Episode(), nullptr, inner});
  series->SetOwner(3);
  EXPECT_EQ(series->owner, 3);
  EXPECT_EQ(inner->owner, 3);
  EXPECT_EQ(series->GetSubScriptAtIndex(0)->owner, 3);
}

TEST_F(ScriptBaseTest, CustomTextsReplaceTheLocalizedOnes) {
  TScriptBase script;
  EXPECT_EQ(script.GetTitle(), u"") << "no title at all";
  script.title = Text(u"Night Shift");
  script.description = Text(u"Doctors at night.");
  script.SetCustomTitle(u"My Shift");
  EXPECT_EQ(script.GetTitle(), u"My Shift");
  EXPECT_EQ(script.GetDescription(), u"Doctors at night.");
  // An empty custom title removes the custom one; the localized title was kept beside it and shows
  // again.
  script.SetCustomTitle(u"");
  EXPECT_EQ(script.GetTitle(), u"Night Shift");
  script.SetCustomDescription(u"Mine.");
  EXPECT_EQ(script.GetDescription(), u"Mine.");
}

TEST_F(ScriptBaseTest, GenreAndTypeTextsComeFromTheLocalisation) {
  UseEnglishForTests(u"PROGRAMME_GENRE_" + ZVRProgrammeGenre::GetAsString(5) +
                     u" = Comedy\nPROGRAMME_PRODUCT_" +
                     ZVRProgrammeProductType::GetAsString(ZVRProgrammeProductType::SERIES) + u" = Series\n");

  TScriptBase script;
  script.mainGenre = 5;
  script.scriptProductType = ZVRProgrammeProductType::SERIES;
  EXPECT_EQ(script.GetMainGenreString(), u"Comedy");
  EXPECT_EQ(script.GetProductionTypeString(), u"Series");
  EXPECT_EQ(script.GetMainGenreString(7), u"PROGRAMME_GENRE_" + ZVRProgrammeGenre::GetAsString(7))
      << "a key without text gives the key";
}

TEST_F(ScriptBaseTest, FlagQueries) {
  using Data = ZVRProgrammeDataFlag;
  TScriptBase script;
  // These bits live in flags, while the broadcast limit is a production broadcast flag set
  // separately, so none of them implies a limit.
  script.flags = Data::LIVE | Data::XRATED | Data::PAID;
  EXPECT_TRUE(script.IsLive());
  EXPECT_TRUE(script.IsXRated());
  EXPECT_TRUE(script.IsPaid());
  EXPECT_FALSE(script.IsTrash() || script.IsCult() || script.IsBMovie() || script.IsAnimation() ||
               script.IsCulture());
  EXPECT_FALSE(script.HasProductionBroadcastLimit());
  script.SetProductionBroadcastFlag(ZVRBroadcastMaterialSourceFlag::HAS_BROADCAST_LIMIT, true);
  EXPECT_TRUE(script.HasProductionBroadcastLimit());
  script.scriptProductType = ZVRProgrammeProductType::SHOW;
  EXPECT_FALSE(script.isFictional());
  script.scriptProductType = ZVRProgrammeProductType::SERIES;
  EXPECT_TRUE(script.isFictional());
  EXPECT_EQ(script.GetGUID(), u"scriptbase-" + IntToText(script.id));
}
