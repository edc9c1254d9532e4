/*
 * Draws script datasheets through a recording skin and renderer and compares the recorded calls
 * and texts with expected ones. A test sets up a script, calls ShowSheet, then reads boxes and
 * borders from the skin or glyph texts from the recorder. Both recordings grow from sheet to
 * sheet, so a test that draws again clears the one it reads first.
 */
#include "game/content/scriptsheet.h"

#include <gtest/gtest.h>

#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/recordingrenderer.h"
#include "game/base/playerbase.h"
#include "game/broadcast/datasheettest.h"
#include "scripttest.h"

namespace {

class ScriptSheetTest : public SheetTest<ScriptTest> {
 protected:
  // The sheet judges prices against the money of the current player, so the fixture makes player 1
  // the current one.
  ScriptSheetTest() { GetPlayerBaseCollection().playerID = 1; }

  std::vector<String> NormalTexts() const { return GlyphTexts(*recorder, skin->fontNormal, 7); }
};

}  // namespace

TEST_F(ScriptSheetTest, AlignedRightTheSheetEndsAtX) {
  auto script = MakeScript(ZVRProgrammeLicenceType::SINGLE, 20000);
  script->blocks = 2;
  // With alignment 1, x is the right edge: the 310 wide sheet starts at 400 - 310 = 90.
  EXPECT_EQ(script->ShowSheet(400, 20, 1), 0);
  EXPECT_EQ(asked, (std::vector<String>{u"script"}));
  // The column: the left edge 90 + the left padding 7, the top + 10.
  EXPECT_EQ(skin->calls.front(), u"content 97,30 296x18 1_top");
  // Bars 8 + 3 x 16, no note, the box 20 + 4: 18 + 16 + 70 + 6 + 50 + 80 + 22.
  EXPECT_EQ(skin->calls.back(), u"border 90,20 310x262");
  EXPECT_EQ(skin->Of(u"box").front(), u"box 102,246 47x-1 [2] duration neutral - @-");
}

TEST_F(ScriptSheetTest, AnEpisodeShowsItsSeriesAndItsPlace) {
  UseTexts(
      u"SERIES_WITH_X_EPISODES = Series of %EPISODESCOUNT%\nPROGRAMME_GENRE_DRAMA = Drama\n"
      u"PROGRAMME_PRODUCT_SHOW = Show\n");
  UseFakeFonts(*skin);
  auto series = MakeSeries({100, 100, 100, 100, 100, 100});
  series->title = Text(u"Saga");
  series->mainGenre = ZVRProgrammeGenre::Drama;
  for (const auto& episode : series->subScripts) episode->mainGenre = ZVRProgrammeGenre::Drama;
  // The episode knows its series by GUID, so the series has to be in the collection before the
  // sheet can show its title.
  GetScriptCollection().Add(series);
  auto second = std::static_pointer_cast<TScript>(series->subScripts[1]);
  second->title = Text(u"Second");
  second->ShowSheet(0, 0, 0);
  EXPECT_EQ(GlyphTexts(*recorder, skin->fontBold, 9).front(), u"Saga");
  auto texts = NormalTexts();
  // Index 1 is shown as place 2, counted from one.
  EXPECT_NE(std::find(texts.begin(), texts.end(), u"2/6: Second"), texts.end());

  // Without this, texts of the episode's sheet could satisfy the search below.
  recorder->calls.clear();
  series->ShowSheet(0, 0, 0);
  texts = NormalTexts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), u"Drama / Series of 6"), texts.end())
      << "the series' own genre";

  recorder->calls.clear();
  auto show = MakeScript();
  show->mainGenre = ZVRProgrammeGenre::Drama;
  show->scriptProductType = ZVRProgrammeProductType::SHOW;
  show->ShowSheet(0, 0, 0);
  texts = NormalTexts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), u"Drama / Show"), texts.end());
}

TEST_F(ScriptSheetTest, CastSummaryCountsJobsWithTheirGenders) {
  auto script = MakeScript();
  script->cast = {MakeJob(Job::ACTOR, 1), MakeJob(Job::ACTOR, 1), MakeJob(Job::ACTOR, 0),
                  MakeJob(Job::DIRECTOR, 2)};
  // The director comes first although the cast lists the actors first. Genders are counted when a
  // job mixes them, as with two male and one undefined actor; a shared gender stands without a
  // number, and a wholly undefined one is left out.
  EXPECT_EQ(ScriptCastSummary(*script),
            u"|b|1x|/b| JOB_director (FEMALE), |b|3x|/b| JOB_actors (2x MALE, 1x UNDEFINED)");
  script->cast = {MakeJob(Job::ACTOR, 1), MakeJob(Job::ACTOR, 1)};
  EXPECT_EQ(ScriptCastSummary(*script), u"|b|2x|/b| JOB_actors (MALE)");
  script->cast = {MakeJob(Job::HOST, 0)};
  EXPECT_EQ(ScriptCastSummary(*script), u"|b|1x|/b| JOB_host");
}

TEST_F(ScriptSheetTest, NotesComeInTheirOrderAndThePriceShowsWhetherItIsAffordable) {
  auto script = MakeScript(ZVRProgrammeLicenceType::SINGLE, 50000);
  script->flags = ZVRProgrammeDataFlag::LIVE | ZVRProgrammeDataFlag::PAID;
  script->productionBroadcastLimit = 2;
  script->SetProductionBroadcastFlag(ZVRBroadcastMaterialSourceFlag::HAS_BROADCAST_LIMIT, true);
  script->owner = -1;
  // Player 1 is given 100 against a price of 50000, hence the "bad" at the end of the price box.
  GiveMoney(1, 100);
  script->ShowSheet(0, 0, 0);
  const auto messages = skin->Of(u"message");
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_NE(messages[0].find(u"[TODO: LIVE_BROADCAST] runningTime bad"), String::npos);
  EXPECT_NE(messages[1].find(u"[TODO: BROASCAST_LIMIT] spotsPlanned warning"), String::npos);
  EXPECT_NE(messages[2].find(u"[MOVIE_CALLINSHOW] money good"), String::npos);
  EXPECT_NE(PriceBox().find(u"[50.000]"), String::npos) << ToUtf8(PriceBox());
  EXPECT_EQ(PriceBox().substr(PriceBox().size() - 4), u" bad");

  skin->calls.clear();
  // The money is unchanged, so the different ending comes from the owner alone.
  script->owner = 2;
  script->ShowSheet(0, 0, 0);
  EXPECT_NE(PriceBox().substr(PriceBox().size() - 4), u" bad") << "another player's script";
}

TEST_F(ScriptSheetTest, WithoutASkinNothingIsDrawnAndOneLineLogged) {
  GetDatasheetSkinLink().GetDatasheetSkin = nullptr;
  auto script = MakeScript();
  // Two calls but one expected line: the missing skin is reported once, not on each draw.
  script->ShowSheet(0, 0, 0);
  script->ShowSheet(0, 0, 0);
  EXPECT_TRUE(recorder->calls.empty());
  EXPECT_EQ(ConsoleLinesWith(u"No datasheet skin \"script\"").size(), 1u);
}
