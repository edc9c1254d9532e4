/*
 * Checks how a material turns its own factors into an audience attraction, first one factor at a
 * time and then through GetAudienceAttraction as a whole. The clips and genres are built with
 * known numbers, so the expected values can be worked out by hand. A first block computes its
 * factors itself, while a later block of a programme takes most of them from the attraction handed
 * in for the block before. The full attraction needs an owner, and the image factor needs that
 * owner's public image, so these tests create the images before asking for either.
 */
#include "game/broadcast/broadcastmaterialdefaultimpl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "broadcasthourtest.h"

namespace {

using G = ZVRTargetGroup;
using Type = ZVRBroadcastMaterialType;

class MaterialAttractionTest : public BroadcastHourTest {
 protected:
  // One group of one gender stands for the whole audience, which is enough where the tests fill
  // both genders and all groups alike. A missing audience becomes NAN, which fails any EXPECT_NEAR
  // instead of crashing the test.
  static float Value(const std::shared_ptr<TAudience>& audience) {
    return audience ? audience->GetGenderValue(G::TEENAGERS, 2) : NAN;
  }
};

}  // namespace

TEST_F(MaterialAttractionTest, DefaultFactors) {
  const auto clip = Clip(1, 0.5f);
  struct Case {
    const char* what;
    float got, expected;
  };
  auto genre = Genre(1.0f, 0.5f);
  // The factor is 1 + popularity / 100, held between 0 and 2: 50 gives 1.5, 250 would give 3.5 and
  // is held at 2, and -300 would give -2 and is held at 0.
  const auto popularityMod = [&](float popularity) {
    genre->GetPopularity()->Popularity = popularity;
    return clip->GetGenrePopularityMod(genre);
  };
  // The table gets entries for hours 0 to 23, so hour 20 finds the factor just written, and it is
  // used as it stands within 0 to 2.
  const auto timeMod = [&](float factor) {
    genre->TimeMods.assign(24, factor);
    return clip->GetGenreTimeMod(genre, 20);
  };
  // The factor is 1 + liking / 2, held between 0 and 2: 0.5 gives 1.25, 3 would give 2.5 and -3
  // would give -0.5.
  const auto likingMod = [&](float liking) {
    genre->AudienceAttraction->InitValue(liking, liking);
    return Value(clip->GetGenreTargetGroupMod(genre));
  };
  // The cases share one genre and change it, which works because a braced list is evaluated from
  // left to right and each result is stored as a plain float at once. Hour 24 is therefore asked
  // for while the table is full of -1, so its 1 must be the fallback and cannot come from the
  // table.
  for (const Case& c : {
           Case{"popularity 50", popularityMod(50), 1.5f},
           Case{"popularity 250, held", popularityMod(250), 2.0f},
           Case{"popularity -300, held", popularityMod(-300), 0.0f},
           Case{"no definition", clip->GetFlagPopularityMod(nullptr), 1.0f},
           Case{"hour factor 1.2", timeMod(1.2f), 1.2f},
           Case{"hour factor 2.5, held", timeMod(2.5f), 2.0f},
           Case{"hour factor -1, held", timeMod(-1), 0.0f},
           Case{"no factor for the hour", clip->GetGenreTimeMod(genre, 24), 1.0f},
           Case{"liking 0.5", likingMod(0.5f), 1.25f},
           Case{"liking 3, held", likingMod(3), 2.0f},
           Case{"liking -3, held", likingMod(-3), 0.0f},
           Case{"no genre", Value(clip->GetGenreTargetGroupMod(nullptr)), 1.0f},
           Case{"flag liking", Value(clip->GetFlagTargetGroupMod(Genre(1, 1))), 1.5f},
           Case{"trailer", Value(clip->GetTrailerMod()), 0.0f},
           Case{"luck", Value(clip->GetLuckMod()), 0.0f},
           Case{"misc", Value(clip->GetMiscMod(20)), 1.0f},
           Case{"flags' liking", Value(clip->GetFlagsTargetGroupMod()), 1.0f},
           Case{"own target groups", Value(clip->GetTargetGroupAttractivityMod()), 1.0f},
       }) {
    EXPECT_NEAR(c.got, c.expected, 1e-6) << c.what;
  }
  // Only the product is checked, so the four factors have to be neutral together.
  EXPECT_FLOAT_EQ(
      clip->GetCastMod() * clip->GetGenreMod() * clip->GetFlagsMod() * clip->GetFlagsPopularityMod(), 1);
}

TEST_F(MaterialAttractionTest, QualityOverTimeAndNegativeDownsizing) {
  const auto clip = Clip(1, 0.5f);
  struct Case {
    float quality;
    int32_t block;
    float expected;
  };
  // The effect grows with each block after the first, by (quality - 0.5) / 6 above a quality of
  // 0.5 and by (quality - 0.5) / 3 below it. Quality 0.2 in block 3 gives -0.3 / 3 x 2 = -0.2.
  // Gains stop at 0.1: quality 1 in block 9 would reach 0.5 / 6 x 8, about 0.67. Blocks 0 and 1
  // have no effect.
  for (const Case& c : {Case{0.8f, 3, 0.1f}, Case{0.2f, 3, -0.2f}, Case{0.8f, 1, 0.0f}, Case{0.8f, 0, 0.0f},
                        Case{0.6f, 2, 0.1f / 6}, Case{0.4f, 2, -0.1f / 3}, Case{1.0f, 9, 0.1f}}) {
    EXPECT_NEAR(clip->GetQualityOverTimeEffectMod(c.quality, c.block), c.expected, 1e-6)
        << c.quality << " block " << c.block;
  }

  auto audience = std::make_shared<TAudience>();
  audience->Init(-1, -1, -3, -2, -0.5f, 0.3f, -1.5f, 0);
  // The audience is changed in place, so the object passed in is the one compared below, for both
  // genders.
  TBroadcastMaterialDefaultImpl::_DownsizeNegativeAttraction(audience);
  for (const auto& side : Sides(audience)) EXPECT_EQ(side, (SideValues{-1, -1, -2, -0.5f, 0.3f, -1.75f, 0}));
}

TEST_F(MaterialAttractionTest, PublicImageFactorFollowsTheOwnersImage) {
  const auto clip = Clip(2, 0.5f);
  // This call has to come before the image is created, since the same clip finds the owner's image
  // afterwards.
  try {
    clip->GetPublicImageMod();
    ADD_FAILURE() << "no image, no exception";
  } catch (const Exception& e) {
    EXPECT_NE(e.Payload().As<TNullObjectExceptionExt>(), nullptr);
    EXPECT_EQ(e.Message(), u"The programme 'Clip' has an owner without publicimage.");
  }
  const auto image = TPublicImage::Create(2);
  // The factor grows in line with the image, 0.0035 for each point, so 50 gives 0.175 and a full
  // 100 gives 0.35.
  for (const auto& [value, expected] : {std::pair{0.0f, 0.0f}, {50.0f, 0.175f}, {100.0f, 0.35f}}) {
    image->ImageValues->InitValue(value, value);
    EXPECT_NEAR(Value(clip->GetPublicImageMod()), expected, 1e-6) << value;
  }
}

TEST_F(MaterialAttractionTest, RefusedAttractions) {
  CreateImages();
  struct Case {
    const char* what;
    int32_t owner, block, usedAs;
    std::optional<String> message;
    bool nullObject;
  };
  // Owners 0 and -1 are both refused as no owner, with a null object payload. A block of 0 is
  // refused for a programme without that payload, and accepted for an advertisement.
  for (const Case& c : {
           Case{"no owner", 0, 1, Type::PROGRAMME, u"The broadcast 'Clip' has no owner.", true},
           Case{"the vendor", -1, 1, Type::PROGRAMME, u"The broadcast 'Clip' has no owner.", true},
           Case{"block 0 of a programme", 1, 0, Type::PROGRAMME,
                u"GetAudienceAttractionInternal: Invalid block param: '0.", false},
           Case{"block 0 of an advertisement", 1, 0, Type::ADVERTISEMENT, std::nullopt, false},
       }) {
    const auto clip = Clip(c.owner, 0.5f);
    clip->setUsedAsType(c.usedAs);
    try {
      clip->GetAudienceAttraction(20, c.block, nullptr, nullptr, true, true);
      // Reached only when nothing was thrown, which is right only for the case without a message.
      EXPECT_FALSE(c.message.has_value()) << c.what;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.message.value_or(u"")) << c.what;
      EXPECT_EQ(e.Payload().As<TNullObjectExceptionExt>() != nullptr, c.nullObject) << c.what;
    }
  }
  // The static attraction needs no image.
  GetPublicImageCollection().Initialize();
  EXPECT_NE(Clip(1, 0.5f)->GetStaticAudienceAttraction(20, 1, nullptr, nullptr, false, false), nullptr);
}

TEST_F(MaterialAttractionTest, FirstBlockFromTheMaterialsOwnFactors) {
  CreateImages();
  const auto clip = Clip(1, 0.5f, Genre(1.2f, 0.5f));
  // Liking 1.25, pulled to 1.2375; x 0.5 quality x 1.2 hour; the news predecessor is missing, so
  // the sequence effect holds the successor's base back: (0.8 x base - base) / 1.25.
  const float base = 0.5f * 1.2375f;
  // In numbers, the base is 0.61875, the hour raises it to 0.7425 and the sequence effect takes
  // off 0.099, which leaves 0.6435.
  const auto a = clip->GetAudienceAttraction(20, 1, nullptr, nullptr, true, true);
  EXPECT_EQ(a->BroadcastType, Type::PROGRAMME);
  EXPECT_EQ(a->GenreDefinition, clip->genre);
  EXPECT_NEAR(Value(a->GenreTargetGroupMod), 1.25f, 1e-6);
  EXPECT_NEAR(Value(a->BaseAttraction), base, 1e-5);
  EXPECT_NEAR(Value(a->SequenceEffect), -0.2f * base / 1.25f, 1e-5);
  EXPECT_NEAR(Value(a), base * 1.2f - 0.2f * base / 1.25f, 1e-5);
  EXPECT_EQ(a->AudienceFlowBonus, nullptr);
  EXPECT_NEAR(Value(a->PublicImageMod), 0, 1e-6);
  ASSERT_NE(a->LuckMod, nullptr);

  // With both flags off, the sequence effect and the luck stay null rather than zero, so readers
  // of the attraction must expect null there.
  const auto plain = clip->GetAudienceAttraction(20, 1, nullptr, nullptr, false, false);
  EXPECT_EQ(plain->SequenceEffect, nullptr);
  EXPECT_EQ(plain->LuckMod, nullptr);
  EXPECT_NEAR(Value(plain), base * 1.2f, 1e-5);
}

TEST_F(MaterialAttractionTest, LaterBlocksKeepTheFirstBlocksFactors) {
  CreateImages();
  const auto clip = Clip(1, 0.5f, Genre(1.0f, 0.5f));
  clip->currentBlockBroadcasting = 2;
  // These values differ from what the clip would compute itself, 1.25 for the liking and 0.5 for
  // the quality, so the checks can tell a factor taken over from one computed anew.
  auto first = Attraction(0.4f);
  first->GenreTargetGroupMod = Filled(1.6f);
  first->FlagsTargetGroupMod = Filled(1.0f);
  first->Quality = 0.9f;
  first->TrailerMod = Filled(0.2f);
  first->AudienceFlowBonus = Filled(0.4f);

  const auto a = clip->GetAudienceAttraction(20, 2, first, nullptr, false, false);
  EXPECT_NEAR(Value(a->GenreTargetGroupMod), 1.6f, 1e-6);
  // The factor is copied, so changing the new block's audience cannot alter the earlier
  // attraction.
  EXPECT_NE(a->GenreTargetGroupMod, first->GenreTargetGroupMod);
  EXPECT_FLOAT_EQ(a->Quality, 0.9f);
  EXPECT_NEAR(Value(a->TrailerMod), 0.2f, 1e-6);
  EXPECT_NEAR(Value(a->AudienceFlowBonus), 0.1f, 1e-6);  // a quarter of the last block's bonus
  // Worked from the quality taken over, (0.9 - 0.5) / 6 for the second block; the clip's own 0.5
  // would give 0.
  EXPECT_NEAR(a->QualityOverTimeEffectMod, 0.4f / 6, 1e-6);
  EXPECT_FLOAT_EQ(a->GenreTimeMod, 1.0f);  // the hour's own

  // A news computes its own factors in any block.
  clip->setUsedAsType(Type::NEWS);
  const auto news = clip->GetAudienceAttraction(20, 2, first, nullptr, false, false);
  EXPECT_NEAR(Value(news->GenreTargetGroupMod), 1.25f, 1e-6);
  EXPECT_FLOAT_EQ(news->Quality, 0.5f);
}

TEST_F(MaterialAttractionTest, SequenceEffectBounds) {
  const auto clip = Clip(1, 0.5f);
  struct Case {
    const char* what;
    std::optional<float> liking;
    float predecessor, successor;
    bool afterMovie;
    float expected;
  };
  // The effect is a share of the difference between the predecessor's final and the successor's
  // base attraction, positive when the audience shrinks. From 0.6 to 0.2 the share of 0.4 gives
  // 0.16, and from 0.1 to 0.5 the share of 0.2 gives -0.08. A genre's liking moves the bounds as
  // well as the effect.
  for (const Case& c : {
           Case{"shrink 0.4: 0.16, held at 0.15 without a genre", std::nullopt, 0.6f, 0.2f, false, 0.15f},
           Case{"rise without a genre (modifier 1): -0.08 within -0.15", std::nullopt, 0.1f, 0.5f, false,
                -0.08f},
           Case{"right after a movie block shrink 0.3", std::nullopt, 0.3f, 0.2f, true, 0.03f},
           Case{"liking 0.8: shrink x 1.25, held at 0.18", 0.8f, 0.6f, 0.2f, false, 0.18f},
           Case{"liking 0.8: rise held at -0.12", 0.8f, 0.0f, 1.0f, false, -0.12f},
           Case{"liking 0: at least 0.1", 0.0f, 0.6f, 0.2f, false, 0.1f},
       }) {
    auto predecessor = Attraction(0);
    predecessor->FinalAttraction = Filled(c.predecessor);
    auto successor = Attraction(0);
    successor->BaseAttraction = Filled(c.successor);
    const auto genre = c.liking ? Genre(1, *c.liking) : nullptr;
    const auto effect =
        clip->GetSequenceEffect(1, genre, predecessor, successor, c.afterMovie ? Attraction(0) : nullptr);
    for (const auto& side : Sides(effect)) {
      for (float value : side) EXPECT_NEAR(value, c.expected, 1e-5) << c.what;
    }
  }
  // These are the shares behind the cases without a movie block before; after one, the share on a
  // shrink is 0.3.
  auto calculation = std::make_shared<TSequenceCalculation>();
  clip->SetSequenceCalculationPredecessorShare(calculation, false);
  EXPECT_NEAR(Value(calculation->PredecessorShareOnShrink), 0.4f, 1e-6);
  EXPECT_NEAR(Value(calculation->PredecessorShareOnRise), 0.2f, 1e-6);
}
