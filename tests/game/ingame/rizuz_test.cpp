/*
 * Checks how the love of Rizuz for each of the four players moves with presents and broadcasts.
 * Changes go through one adjustment that keeps a value between 0 and 10000, caps it by the
 * player's public image and can make the other players pay for a rise. Culture, trash and paid
 * programmes are first turned into a score, which broadcast events then apply to the owner. The
 * fakes fix image, quality and flags, so the expected numbers can be worked out by hand.
 */
#include "game/ingame/rizuz.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Qelt/core/logger.h"
#include "Qelt/platform/array.h"
#include "bosstest.h"
#include "game/base/gamebasetest.h"
#include "game/base/playerid.h"
#include "game/broadcast/broadcastevents.h"
#include "game/broadcast/broadcastmaterialdefaultimpl.h"
#include "game/broadcast/publicimage.h"
#include "game/content/newsevent.h"
#include "game/programming/news.h"
#include "game/programming/newsshow.h"

namespace {

// A public image whose average is given.
class TFixedImage : public TPublicImage {
  ZEVRA_TYPE(TFixedImage, TPublicImage)
  float average = 0;
  float GetAverageImage() const override { return average; }
};

// A news event of a given quality and raw quality.
class TScoreNewsEvent : public TNewsEvent {
  ZEVRA_TYPE(TScoreNewsEvent, TNewsEvent)
  float quality = 0.5f, raw = 0.5f;
  // The two qualities are separate because a news show's score uses them differently: the quality
  // scales the points, the raw quality picks the factor that raises or lowers them.
  float GetQuality() override { return quality; }
  float GetQualityRaw() override { return raw; }
};

// A material of a given kind, quality, blocks and programme flags.
class TScoreMaterial : public TBroadcastMaterialDefaultImpl {
  ZEVRA_TYPE(TScoreMaterial, TBroadcastMaterialDefaultImpl)
  float quality = 0.5f;
  int32_t blocks = 1, programmeFlags = 0, sourceFlags = 0;
  float GetQuality() override { return quality; }
  int32_t GetBlocks(int32_t) override { return blocks; }
  int32_t GetProgrammeFlags() override { return programmeFlags; }
  // A bit test, so several source flags can be combined in one material.
  bool SourceHasBroadcastFlag(int32_t bit) override { return (sourceFlags & bit) != 0; }
};

class RizuzTest : public GameBaseTest {
 protected:
  RizuzTest() {
    InitModuleRizuz();
    // Starts from an empty log, so a test can count the lines of its own actions.
    TLogger::ResetForTests();
  }

  static void SetImage(int32_t playerID, float average) {
    auto image = std::make_shared<TFixedImage>();
    image->average = average;
    GetPublicImageCollection().Set(playerID, image);
  }

  static std::shared_ptr<TScoreMaterial> Material(int32_t type, int32_t flags = 0, float quality = 0.5f,
                                                  int32_t blocks = 1, int32_t owner = 1) {
    auto material = std::make_shared<TScoreMaterial>();
    material->setMaterialType(type);
    material->setUsedAsType(type);
    material->programmeFlags = flags;
    material->quality = quality;
    material->blocks = blocks;
    material->owner = owner;
    return material;
  }

  static std::shared_ptr<TNews> News(int32_t genre, float quality, float raw, int32_t sourceFlags = 0) {
    auto event = std::make_shared<TScoreNewsEvent>();
    event->genre = genre;
    event->quality = quality;
    event->raw = raw;
    event->happenedTime = 0;
    event->broadcastFlags = sourceFlags;
    return TNews::Create(u"", 0, event);
  }

  static std::shared_ptr<TData> Broadcasts(const std::vector<ObjectPtr>& materials) {
    // The array holds plain objects, as the real event does, so a test can also pass a null or an
    // object of the wrong kind to the listeners.
    auto array = TArray::Create(u":TObject", {static_cast<int>(materials.size())}, &TObject::StaticType());
    for (size_t i = 0; i < materials.size(); ++i) array->Set(static_cast<int>(i), Value(materials[i]));
    auto data = TData::Create();
    data->Add(Value(u"broadcasts"), Value(array));
    return data;
  }

  static void SetLove(std::vector<int32_t> values) {
    // Player 1 is at index 0. Writing the values directly bypasses the adjustment, so the stored
    // sum has to be marked stale with -1; otherwise shares would be worked out from the sum of the
    // earlier values.
    GetRizuz().inLove = std::move(values);
    GetRizuz()._inLoveSum = -1;
  }
};

}  // namespace

TEST_F(RizuzTest, TheTenPresentsAreMadeOnFirstUseAndNoneLiesOutsideThem) {
  ASSERT_NE(TRizuzPresent::GetPresent(0), nullptr);
  // The index starts at 0 but the locale keys at 1, so present 9 has the key ending in 10. A
  // higher price does not mean a better effect: present 6 costs love.
  EXPECT_EQ(TRizuzPresent::GetPresent(0)->localeKey, u"RIZUZ_PRESENT_1");
  EXPECT_EQ(TRizuzPresent::GetPresent(0)->price, 99);
  EXPECT_EQ(TRizuzPresent::GetPresent(0)->rizuzValue, -250);
  EXPECT_EQ(TRizuzPresent::GetPresent(6)->rizuzValue, -700);
  EXPECT_EQ(TRizuzPresent::GetPresent(9)->localeKey, u"RIZUZ_PRESENT_10");
  EXPECT_EQ(TRizuzPresent::GetPresent(9)->price, 1000000);
  EXPECT_EQ(TRizuzPresent::GetPresent(9)->rizuzValue, 500);
  EXPECT_EQ(TRizuzPresent::GetPresent(-1), nullptr);
  EXPECT_EQ(TRizuzPresent::GetPresent(10), nullptr);
}

TEST_F(RizuzTest, APresentRaisesOnePlayerAndTakesAQuarterOfTheRiseFromEachOther) {
  GetRizuz().GivePresent(1, TRizuzPresent::GetPresent(9), 77);
  // The other players are at 0 already and cannot pay, so the rise of 500 is the whole sum.
  EXPECT_EQ(GetRizuz().inLove, (std::vector<int32_t>{500, 0, 0, 0}));
  EXPECT_EQ(GetRizuz().GetInLoveSum(), 500);

  SetLove({0, 1000, 1000, 1000});
  GetRizuz().GivePresent(1, TRizuzPresent::GetPresent(9));
  EXPECT_EQ(GetRizuz().inLove, (std::vector<int32_t>{500, 875, 875, 875})) << "500 x 0.75 / 3 = 125";
  EXPECT_EQ(GetRizuz().GetInLoveSum(), 3125) << "the sum follows the change";

  const auto history = GetRizuz().GetPresentHistory(1);
  // Both presents are kept in the order given. The time 77 was passed with the first; the second
  // call left it out.
  ASSERT_EQ(history->Count(), 2);
  const auto first = history->First().As<TRizuzPresentGivingAction>();
  EXPECT_EQ(first->playerID, 1);
  EXPECT_EQ(first->time, 77);
  EXPECT_EQ(first->present, TRizuzPresent::GetPresent(9));
  EXPECT_EQ(GetRizuz().GetPresentHistory(0), nullptr);
  EXPECT_EQ(GetRizuz().GetPresentHistory(PLAYER_ID_LIMIT + 1), nullptr);
  // The history grew for player 1 alone. Asking for an id out of range must not enlarge it.
  EXPECT_EQ(GetRizuz().presentHistory.size(), 1u) << "an id beyond the bound allocates nothing";

  GetRizuz().GivePresent(2, nullptr);
  EXPECT_EQ(GetRizuz().GetPresentHistory(2)->Count(), 0) << "no present: nothing";
}

TEST_F(RizuzTest, GivingAPresentIsLoggedUnderRizuz) {
  GetRizuz().GivePresent(3, TRizuzPresent::GetPresent(1));
  EXPECT_EQ(AppLogLinesWith(u"RIZUZ: Player 3 gave Rizuz a present RIZUZ_PRESENT_2").size(), 1u);
}

TEST_F(RizuzTest, LoveStaysWithinZeroTheMaximumAndTheImageCap) {
  // The image is given in percent and caps love at a hundred times its value: with image 30, 2800
  // + 500 = 3300 is cut to 3000. Without an image the maximum of 10000 is the one upper bound.
  struct Case {
    const char* what;
    int32_t love, amount;
    bool ignoreLimit;
    float image;  // < 0: no image
    int32_t expected;
  };
  // clang-format off
  const Case cases[] = {
      {"a bad present at 100 stops at 0",       100,  -250, false, -1, 0},
      {"at the maximum nothing more",           10000, 500, false, -1, 10000},
      {"close to the maximum only the rest",    9900,  500, false, -1, 10000},
      {"image 30 caps at 3000",                 2800,  500, false, 30, 3000},
      {"the cap may be ignored",                2800,  500, true,  30, 3300},
      {"below the cap the whole amount",        1000,  500, false, 30, 1500},
      {"image 100 allows the maximum",          9900,  500, false, 100, 10000},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Drops the image of the previous case, which would otherwise cap this one. The last argument
    // of the adjustment is false so that the other players stay out of it.
    GetPublicImageCollection().Initialize();
    if (c.image >= 0) SetImage(2, c.image);
    SetLove({0, c.love, 0, 0});
    GetRizuz().AdjustLove(2, c.amount, c.ignoreLimit, false);
    EXPECT_EQ(GetRizuz().GetInLove(2), c.expected) << c.what;
  }
}

TEST_F(RizuzTest, OnlyARiseCostsTheOthersAndTheyNeverFallBelowZero) {
  SetLove({100, 100, 10, 1000});
  // A loss is not shared out: the other three keep their values.
  GetRizuz().AdjustLove(4, -500, false, true);
  EXPECT_EQ(GetRizuz().inLove, (std::vector<int32_t>{100, 100, 10, 500}));
  // Each of the others owes 100, but player 3 has just 10 and stops at 0. What could not be taken
  // is not charged to anybody else, so the sum rises from 710 to 900.
  GetRizuz().AdjustLove(1, 400, false, true);
  EXPECT_EQ(GetRizuz().inLove, (std::vector<int32_t>{500, 0, 0, 400})) << "400 x 0.75 / 3 = 100";
  // 3 x 0.75 / 3 is 0.75 for each of the others, which is cut to a whole 0. Small rises are
  // therefore free.
  GetRizuz().AdjustLove(1, 3, false, true);
  EXPECT_EQ(GetRizuz().inLove, (std::vector<int32_t>{503, 0, 0, 400})) << "0.75 is cut to 0";
  EXPECT_EQ(GetRizuz().GetInLoveSum(), 903);
  GetRizuz().ResetLove(1);
  EXPECT_EQ(GetRizuz().GetInLoveSum(), 400);
  GetRizuz().Initialize();
  EXPECT_EQ(GetRizuz().GetInLoveSum(), 0);
}

TEST_F(RizuzTest, PercentageAndShare) {
  // With a sum of 0 a share cannot be divided out, so the four players get an equal quarter.
  for (int32_t id = 1; id <= 4; ++id) EXPECT_FLOAT_EQ(GetRizuz().GetInLoveShare(id), 0.25f) << id;
  // A percentage is measured against the maximum of 10000, a share against the sum of the four.
  // Here the sum is 10000 too, so both come out alike.
  SetLove({2500, 7500, 0, 0});
  EXPECT_FLOAT_EQ(GetRizuz().GetInLovePercentage(2), 0.75f);
  EXPECT_FLOAT_EQ(GetRizuz().GetInLoveShare(1), 0.25f);
  EXPECT_FLOAT_EQ(GetRizuz().GetInLoveShare(2), 0.75f);
  EXPECT_FLOAT_EQ(GetRizuz().GetInLoveShare(3), 0.0f);
  EXPECT_EQ(GetRizuz().GetLoveSummary(),
            u" 2500 (Pr:  25.00%     Sh:  25.00%)\t 7500 (Pr:  75.00%     Sh:  75.00%)\t"
            u"    0 (Pr:   0.00%     Sh:   0.00%)\t    0 (Pr:   0.00%     Sh:   0.00%)\t");
}

TEST_F(RizuzTest, ProgrammeScores) {
  using Type = ZVRBroadcastMaterialType;
  using Flag = ZVRProgrammeDataFlag;
  struct Case {
    const char* what;
    std::shared_ptr<TScoreMaterial> material;
    int32_t score;
  };
  // Culture alone would score points; the source flag has to win over it. It is set afterwards
  // because the helper takes programme flags, not source flags.
  auto ignored = Material(Type::PROGRAMME, Flag::CULTURE);
  ignored->sourceFlags = ZVRBroadcastMaterialSourceFlag::IGNORED_BY_RIZUZ;
  // Culture scores 25 x quality x blocks, so 25 x 0.5 x 2 = 25, and a live programme gets a tenth
  // more. The malus for paid programmes is checked before that for trash, and both before culture,
  // so a bad flag cancels the cultural points.
  const Case cases[] = {
      {"culture, quality 0.5 over 2 blocks", Material(Type::PROGRAMME, Flag::CULTURE, 0.5f, 2), 25},
      {"the same live: 27.5 rounded up", Material(Type::PROGRAMME, Flag::CULTURE | Flag::LIVE, 0.5f, 2), 28},
      {"an advertisement as programme", Material(Type::ADVERTISEMENT), -5},
      {"paid before trash and culture", Material(Type::PROGRAMME, Flag::PAID | Flag::TRASH | Flag::CULTURE),
       -5},
      {"trash", Material(Type::PROGRAMME, Flag::TRASH | Flag::CULTURE), -3},
      {"neither culture nor bad", Material(Type::PROGRAMME, Flag::LIVE), 0},
      {"no owner", Material(Type::PROGRAMME, Flag::CULTURE, 0.5f, 1, -1), 0},
      {"ignored by Rizuz", ignored, 0},
      {"none", nullptr, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(TRizuz::CalculateProgrammeScore(c.material), c.score) << c.what;
}

TEST_F(RizuzTest, NewsShowScoresCountCulturalNewsBySlotWeightAndRawQuality) {
  const auto culture = News(ZVRNewsGenre::CULTURE, 0.5f, 0.5f);
  const auto weak = News(ZVRNewsGenre::CULTURE, 0.5f, 0.1f);
  const auto sport = News(ZVRNewsGenre::SPORT, 0.9f, 0.9f);
  const auto ignored =
      News(ZVRNewsGenre::CULTURE, 0.9f, 0.9f, ZVRBroadcastMaterialSourceFlag::IGNORED_BY_RIZUZ);
  // Read from the news rather than taken from the event, since the formula works with the quality
  // the news reports.
  const double q = culture->GetQuality();
  auto show = TNewsShow::Create(u"show", 1, culture, weak, sport);
  // The first slot weighs 0.45 and the second 0.35; the raw quality of 0.5 earns x 1.2 and that of
  // 0.1 x 0.8. With q at 0.5 this is 6.75 + 3.5 = 10.25, and the sum is rounded up once, to 11.
  // The sport news adds nothing.
  EXPECT_EQ(TRizuz::CalculateNewsShowScore(show),
            static_cast<int32_t>(std::ceil(25 * q * 0.45 * 1.2 + 25 * q * 0.35 * 0.8)));
  EXPECT_EQ(TRizuz::CalculateNewsShowScore(TNewsShow::Create(u"show", 1, sport, ignored, nullptr)), 0);
  EXPECT_EQ(TRizuz::CalculateNewsShowScore(TNewsShow::Create(u"show", -1, culture, nullptr, nullptr)), 0);
  EXPECT_EQ(TRizuz::CalculateNewsShowScore(nullptr), 0);
}

TEST_F(RizuzTest, TheBroadcastEventsMoveEachOwnersLoveWithoutTouchingTheOthers) {
  GetRizuz();  // registers the listeners
  // Players 3 and 4 start above 0, so a loss, or a share wrongly taken from them, would be seen.
  SetLove({0, 0, 100, 100});
  const auto culture =
      Material(ZVRBroadcastMaterialType::PROGRAMME, ZVRProgrammeDataFlag::CULTURE, 0.5f, 2, 1);
  const auto trash = Material(ZVRBroadcastMaterialType::PROGRAMME, ZVRProgrammeDataFlag::TRASH, 0.5f, 1, 3);
  TEventSimple::Create(BroadcastingEvent::kBeforeFinishAllProgrammeBlockBroadcasts,
                       Broadcasts({culture, trash}))
      ->Trigger();
  // The culture programme brings player 1 its 25 and the trash costs player 3 its 3. Player 4
  // stays at 100, although a present of that size would have cost something.
  EXPECT_EQ(GetRizuz().inLove, (std::vector<int32_t>{25, 0, 97, 100}));

  const auto show = TNewsShow::Create(u"show", 4, News(ZVRNewsGenre::CULTURE, 0.5f, 0.5f), nullptr, nullptr);
  TEventSimple::Create(BroadcastingEvent::kBeforeFinishAllNewsShowBroadcasts, Broadcasts({show}))->Trigger();
  EXPECT_EQ(GetRizuz().GetInLove(4), 100 + TRizuz::CalculateNewsShowScore(show));
  EXPECT_EQ(GetRizuz().GetInLove(1), 25);

  // Events without their data, or with other objects, change nothing.
  TEventSimple::Create(BroadcastingEvent::kBeforeFinishAllNewsShowBroadcasts)->Trigger();
  // A news show in the programme event has the wrong type and is passed over, as is the empty
  // entry.
  TEventSimple::Create(BroadcastingEvent::kBeforeFinishAllProgrammeBlockBroadcasts,
                       Broadcasts({show, nullptr}))
      ->Trigger();
  EXPECT_EQ(GetRizuz().GetInLove(1), 25);
}
