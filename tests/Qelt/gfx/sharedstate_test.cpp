// The graphics and GUI modules' shared state between two tests of one program run: the first
// changes every state, the second finds each as its module's initialisation left it, although no
// fixture resets anything (the test program's shared reset does). CTest runs the pair in one
// process (shared_state_between_gfx_tests); run alone, the second test has nothing to check.
#include <gtest/gtest.h>

#include "Qelt/gfx/color.h"
#include "Qelt/gfx/entity.h"
#include "Qelt/gfx/graphicsmanager.h"
#include "Qelt/gfx/guibutton.h"
#include "Qelt/gfx/guilabel.h"
#include "Qelt/gfx/guimanager.h"
#include "Qelt/gfx/guisimplerect.h"
#include "Qelt/gfx/guitooltipbase.h"
#include "Qelt/gfx/inputmanager.h"
#include "Qelt/gfx/renderconfig.h"
#include "Qelt/gfx/screen.h"
#include "Qelt/gfx/screenchangeeffect.h"
#include "Qelt/gfx/tooltip.h"
#include "Qelt/gfx/virtualgfx.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/input.h"
#include "Qelt/platform/singleton.h"
#include "support/seams.h"

namespace {

// Set as the last step of the first test and read by the second. It sits outside the fixture
// because GoogleTest builds a new fixture object for each test, so a member would not survive from
// one to the next.
bool statesChanged = false;

class GfxStateTest : public testing::Test {
 protected:
  // Runs before each of the two tests, after seams has been built, so the module initialisers also
  // run a second time before the checks.
  void SetUp() override {
    InitModuleGUIManager();
    InitModuleGUIButton();
    InitModuleGUILabel();
    InitModuleGUITooltipBase();
    InitModuleEntity();
    InitModuleScreen();
    InitModuleTooltip();
  }
  ScopedSeams seams;
};

}  // namespace

TEST_F(GfxStateTest, ChangesEveryState) {
  auto widget = std::make_shared<TGUISimpleRect>();
  widget->Create(nullptr, nullptr);
  TGUIobject::setFocusedObject(widget);
  auto font = std::make_shared<TBitmapFont>();
  widget->SetFont(font);
  std::make_shared<TGUIButton>()->SetTypeFont(font);
  TGUIButton::SetTypeCaptionColor(TColor::Create(1, 2, 3));
  std::make_shared<TGUILabel>()->SetTypeFont(font);
  TBitmapFont::SetRenderTarget(TPixmap::Create(4, 4, PF_RGBA8888));
  TRenderConfig::Push();
  // Emptied here so that the second test's check for a non-empty list shows it was filled again.
  TGraphicsManager::RendererChoices().clear();
  GetGraphicsManager().SetResolution(123, 45);
  TEntity entity;
  TEntity::globalWorldSpeedFactor = 3;
  TColor::Create(1, 2, 3)->AddToList();
  ScreenCollection();
  SetScreenChangeEffectDimension(10, 10);
  TScreenChangeEffect_SimpleFader::Create(TScreenChangeEffect::DIRECTION_OPEN, nullptr);
  TTooltip::titleFont = font;
  TTooltip::useCachedImage = 1;
  TGUITooltipBase::DefaultOffset()->SetXY(9, 9);
  MouseManager()._doubleClickTime = 1;
  GetDrawingLayer().SetColor(1, 2, 3);
  GetPolledInput().PressKey(65);
  // Comes last: should a statement above throw, the flag stays false and the second test skips
  // instead of checking half-changed state.
  statesChanged = true;
}

TEST_F(GfxStateTest, FindsEveryStateAsInitialised) {
  if (!statesChanged) GTEST_SKIP() << "runs after ChangesEveryState in the same program";
  // Read before the lines below build buttons and labels of their own.
  EXPECT_EQ(TGUIobject::LastId(), 0);
  EXPECT_EQ(TGUIobject::getFocusedObject(), nullptr);
  EXPECT_TRUE(GUIManager().List.empty());
  EXPECT_EQ(std::make_shared<TGUIButton>()->GetTypeFont(), nullptr);
  EXPECT_EQ(std::make_shared<TGUILabel>()->GetTypeFont(), nullptr);
  EXPECT_EQ(TBitmapFont::RenderTarget(), nullptr);
  EXPECT_TRUE(TRenderConfig::Stack().empty());
  EXPECT_FALSE(TGraphicsManager::RendererChoices().empty());
  EXPECT_NE(GetGraphicsManager().GetWidth(), 123);
  // The first test built an entity too, so a count that carried on would give more than 1 here.
  EXPECT_EQ(TEntity().id, 1);
  EXPECT_FLOAT_EQ(TEntity::globalWorldSpeedFactor, 1.0f);
  EXPECT_EQ(TColor::colorList->Count(), 0);
  EXPECT_FALSE(InstanceSlot<TScreenCollection>::Exists());
  EXPECT_FLOAT_EQ(GetScreenChangeEffectDimension().x, 800);
  EXPECT_FLOAT_EQ(GetScreenChangeEffectDimension().y, 600);
  // As with the entity, an effect was already created in the first test, so 1 means numbering
  // began afresh.
  EXPECT_EQ(TScreenChangeEffect_SimpleFader::Create(TScreenChangeEffect::DIRECTION_OPEN, nullptr)->ID, 1);
  EXPECT_EQ(TTooltip::titleFont, nullptr);
  EXPECT_EQ(TTooltip::useCachedImage, 0);
  EXPECT_FLOAT_EQ(TGUITooltipBase::DefaultOffset()->y, -5);
  EXPECT_EQ(MouseManager()._doubleClickTime, 250);
  int r, g, b;
  GetDrawingLayer().GetColor(r, g, b);
  // With channels of at most 255 the sum 765 needs all three at 255; the colour 1, 2, 3 set
  // earlier would give 6.
  EXPECT_EQ(r + g + b, 255 * 3);
  EXPECT_FALSE(GetPolledInput().KeyDown(65));
}
