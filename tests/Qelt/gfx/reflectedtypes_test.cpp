// Types of the entity, animation, screen and curve modules survive a copy made through their
// registered fields alone: a field the registration forgot shows as a difference.
#include <gtest/gtest.h>

#include "Qelt/core/reflection.h"
#include "Qelt/gfx/catmullromspline.h"
#include "Qelt/gfx/entitycollection.h"
#include "Qelt/gfx/functions.h"
#include "Qelt/gfx/numbercurve.h"
#include "Qelt/gfx/screen.h"
#include "Qelt/gfx/spriteentity.h"
#include "Qelt/gfx/tooltip.h"
#include "Qelt/platform/singleton.h"
#include "support/fieldcopy.h"

namespace {

// SetUp runs again before each of the tests below, so these module initialisers are called several
// times in one process. They come before the first CopyByFields, which can carry over just the
// fields registered by then.
class GfxReflectedTypes : public testing::Test {
 protected:
  void SetUp() override {
    InitModuleReflection();
    InitModuleEntityCollection();
    InitModuleSpriteEntity();
    InitModuleScreen();
    InitModuleGameFunctions();
    InitModuleTooltip();
  }
};

}  // namespace

TEST_F(GfxReflectedTypes, SpriteEntitiesAndAnimations) {
  // The arguments after the image and time pairs return below as repeatTimes 2, paused 1 and
  // randomness 0.05, which is the 50 divided by 1000.
  auto animation = TSpriteFrameAnimation::Create(u"walk", {{3, 100}, {4, 250}}, 2, 1, 50);
  // A forgotten field shows up when its value differs from that of a fresh object, so the running
  // state is set by hand to values other than zero. Frame index 1 with image 4 matches the second
  // pair above.
  animation->currentFrame = 1;
  animation->currentImageFrame = 4;
  animation->frameTimer = 0.125f;
  auto copy = CopyByFields(animation);
  EXPECT_EQ(copy->name, u"walk");
  EXPECT_EQ(copy->repeatTimes, 2);
  EXPECT_EQ(copy->currentImageFrame, 4);
  EXPECT_EQ(copy->currentFrame, 1);
  EXPECT_EQ(copy->frames, animation->frames);
  EXPECT_EQ(copy->framesTime, animation->framesTime);
  EXPECT_EQ(copy->paused, 1);
  EXPECT_FLOAT_EQ(copy->frameTimer, 0.125f);
  EXPECT_FLOAT_EQ(copy->randomness, 0.05f);

  auto entity = std::make_shared<TSpriteEntity>();
  // No line here selects an animation, so the current name u"walk" expected further down has to
  // come from this Set.
  entity->GetFrameAnimations()->Set(animation);
  entity->sprite = std::make_shared<TSprite>();
  auto entityCopy = CopyByFields(entity);
  // Shared pointers compare by address: the copy must refer to the very same sprite and animation
  // collection, and an equal clone would fail here.
  EXPECT_EQ(entityCopy->sprite, entity->sprite);
  EXPECT_EQ(entityCopy->frameAnimations, entity->frameAnimations);
  auto collectionCopy = CopyByFields(entity->frameAnimations);
  EXPECT_EQ(collectionCopy->animations, entity->frameAnimations->animations);
  EXPECT_EQ(collectionCopy->currentAnimationName, u"walk");

  TEntityCollection collection;
  collection.Add(entity);
  // The result is dropped on purpose. The call precedes the copy so that entriesCount is up to
  // date for the check against 1.
  collection.GetCount();
  auto collectionFields = CopyByFields(std::make_shared<TEntityCollection>(collection));
  EXPECT_EQ(collectionFields->entries, collection.entries);
  EXPECT_EQ(collectionFields->entriesCount, 1);
}

TEST_F(GfxReflectedTypes, ScreensAndEffects) {
  // The duration of 500 and the waits of 100 and 0 checked below are not assigned in this test, so
  // they are what Create leaves in the effect.
  auto effect = TScreenChangeEffect_ClosingRects::Create(1, TRectangle::Create(1, 2, 3, 4));
  effect->_finished = 1;
  effect->_progressOld = 0.5f;
  effect->_color = TColor::Create(1, 2, 3);
  auto effectCopy = CopyByFields(effect);
  EXPECT_EQ(effectCopy->ToString(), effect->ToString());
  EXPECT_EQ(effectCopy->_timeStart, effect->_timeStart);
  EXPECT_EQ(effectCopy->_duration, 500);
  EXPECT_EQ(effectCopy->_waitAtBegin, 100);
  EXPECT_EQ(effectCopy->_waitAtEnd, 0);
  EXPECT_EQ(effectCopy->_finished, 1);
  EXPECT_FLOAT_EQ(effectCopy->_progressOld, 0.5f);
  EXPECT_EQ(effectCopy->_area, effect->_area);
  EXPECT_EQ(effectCopy->_color, effect->_color);

  auto parent = std::make_shared<TScreen>();
  auto screen = std::make_shared<TScreen>();
  // The link back to the parent is read with lock(), so it does not keep the parent alive. The
  // local parent must last until that check, or lock() would yield null.
  parent->AddSubScreen(screen);
  screen->Create(u"office");
  screen->SetGroupName(u"rooms", u"office");
  screen->SetScreenChangeEffects(effect, effect);
  screen->AddSubScreen(std::make_shared<TScreen>());
  screen->state = TScreen::STATE_LEAVING;
  auto screenCopy = CopyByFields(screen);
  EXPECT_EQ(screenCopy->name, u"office");
  EXPECT_EQ(screenCopy->group, u"rooms");
  EXPECT_EQ(screenCopy->subScreens, screen->subScreens);
  EXPECT_EQ(screenCopy->parentScreen.lock(), parent);
  EXPECT_EQ(screenCopy->_enterScreenEffect, effect);
  EXPECT_EQ(screenCopy->_leaveScreenEffect, effect);
  EXPECT_EQ(screenCopy->state, TScreen::STATE_LEAVING);

  auto collection = TScreenCollection::Create(screen);
  // The current screen is a different object from the base and target screens, so a registration
  // that mixes up current and target fails the checks.
  collection->currentScreen = parent;
  collection->targetScreen = screen;
  collection->Add(screen);
  collection->screenTransitionActive = 1;
  auto collectionCopy = CopyByFields(collection);
  EXPECT_EQ(collectionCopy->baseScreen, screen);
  EXPECT_EQ(collectionCopy->currentScreen, parent);
  EXPECT_EQ(collectionCopy->targetScreen, screen);
  EXPECT_EQ(collectionCopy->screens, collection->screens);
  EXPECT_EQ(collectionCopy->screenTransitionActive, 1);
}

TEST_F(GfxReflectedTypes, Curves) {
  auto spline = std::make_shared<TCatmullRomSpline>();
  for (int i = 0; i < 4; ++i) spline->addXY(10.0f * i, 0);
  // The cache is built before copying, since otherwise the cached points, the flag and the total
  // distance would hold no computed state to compare. The four points lie on a line at x 0, 10, 20
  // and 30.
  spline->GenerateCache();
  auto splineCopy = CopyByFields(spline);
  EXPECT_EQ(splineCopy->points, spline->points);
  EXPECT_EQ(splineCopy->cache, spline->cache);
  EXPECT_EQ(splineCopy->cacheGenerated, 1);
  EXPECT_FLOAT_EQ(splineCopy->totalDistance, spline->totalDistance);

  auto curve = TNumberCurve::Create(2);
  curve->AddNumber(1, 7);
  curve->SetCurveRatio(2, 0.5f);
  curve->_amount = 10;
  auto curveCopy = CopyByFields(curve);
  EXPECT_EQ(curveCopy->_values, curve->_values);
  EXPECT_EQ(curveCopy->_ratio, curve->_ratio);
  EXPECT_EQ(curveCopy->_amount, 10);
  // The value type has a registration of its own, which copying the curve does not prove, so a
  // single value of 9 is copied separately.
  EXPECT_EQ(CopyByFields(TNumberCurveValue::Create(9))->_value, 9);
}

TEST_F(GfxReflectedTypes, Tooltips) {
  TTooltip::titleFont = TTooltip::contentFont = std::make_shared<TBitmapFont>();  // no font files needed
  auto tooltip = std::make_shared<TTooltip>();
  // Initialize runs before the assignments below. It turns the 800 into a _startLifetime of 0.8,
  // and setting lifetime to 0.5 afterwards keeps the two fields distinguishable in the copy.
  tooltip->Initialize(u"Title", u"Text", 1, 2, 3, 4, 800);
  tooltip->lifetime = 0.5f;
  tooltip->fadeValue = 0.25f;
  tooltip->_aliveTime = 0.125f;
  tooltip->_minTitleWidth = 77;
  tooltip->_minContentWidth = 88;
  tooltip->image = TImage::Create(2, 2, 1, 0);
  tooltip->dirtyImage = 0;
  tooltip->tooltipImage = 3;
  tooltip->titleBGtype = 2;
  tooltip->enabled = 1;
  auto copy = CopyByFields(tooltip);
  // The fonts are static members and would outlast this test, so they are released once the copy
  // exists; the checks below read plain fields.
  TTooltip::titleFont = TTooltip::contentFont = nullptr;
  EXPECT_FLOAT_EQ(copy->lifetime, 0.5f);
  EXPECT_FLOAT_EQ(copy->fadeValue, 0.25f);
  EXPECT_FLOAT_EQ(copy->_startLifetime, 0.8f);
  EXPECT_FLOAT_EQ(copy->_startFadingTime, 0.1f);
  EXPECT_FLOAT_EQ(copy->_aliveTime, 0.125f);
  EXPECT_EQ(copy->title, u"Title");
  EXPECT_EQ(copy->content, u"Text");
  EXPECT_EQ(copy->_minTitleWidth, 77);
  EXPECT_EQ(copy->_minContentWidth, 88);
  EXPECT_EQ(copy->padding, tooltip->padding);
  EXPECT_EQ(copy->image, tooltip->image);
  EXPECT_EQ(copy->dirtyImage, 0);
  EXPECT_EQ(copy->tooltipImage, 3);
  EXPECT_EQ(copy->titleBGtype, 2);
  EXPECT_EQ(copy->enabled, 1);
  // Comparing the area as text checks the four coordinates given to Initialize, whether or not the
  // copy shares the rectangle.
  EXPECT_EQ(copy->area->SerializeTRectangleToString(), u"1,2,3,4");
}
