/*
 * Checks an arrow button whose look is put together from sprite names: one for the arrow from its
 * direction, one for the button from its state. The sprites are loaded in the fixture before a
 * button is made, because their borders set the smallest size. Drawing looks the button sprite up
 * again, so the tests change the mouse or the base name and then draw before they read the result.
 */
#include "Qelt/gfx/guiarrowbutton.h"

#include "Qelt/core/reflection.h"
#include "widgetfixture.h"

namespace {

class ArrowButtonTest : public WidgetTest {
 protected:
  ArrowButtonTest() {
    InitModuleGUIArrowButton();
    LoadGuiSprites();
  }

  static std::shared_ptr<TGUIArrowButton> Make(float x, float y, StringView direction, float size = 22) {
    return NewWidget<TGUIArrowButton>(TVec2D::Create(x, y), TVec2D::Create(size, size), direction);
  }
};

}  // namespace

TEST_F(ArrowButtonTest, TypeRecordWithSuperTypeAndFields) {
  TTypeId* type = TTypeId::ForName(u"TGUIArrowButton");
  ASSERT_TRUE(type);
  EXPECT_EQ(type->SuperType(), TTypeId::ForName(u"TGUIobject"));
  auto button = Make(0, 0, u"up");
  // The constructor normalises the direction as SetDirection does: "up" was passed.
  EXPECT_EQ(type->FindField(u"direction")->Get(button).Text(), u"Up");
  EXPECT_EQ(type->FindField(u"spriteBaseName")->Get(button).Text(), u"gfx_gui_icon_arrow");
  EXPECT_EQ(type->FindField(u"spriteButtonBaseName")->Get(button).Text(), u"gfx_gui_button.round");
  ASSERT_TRUE(type->FindField(u"arrowSprite"));
  ASSERT_TRUE(type->FindField(u"buttonSprite"));
  EXPECT_EQ(button->value, u"");
  EXPECT_TRUE(button->hasOption(TGUIobject::FLAG_MANAGED));
}

TEST_F(ArrowButtonTest, DirectionsAreNormalisedAndUnknownOnesPointLeft) {
  const std::pair<const char16_t*, const char16_t*> cases[] = {{u"down", u"Down"},   {u"UP", u"Up"},
                                                               {u"Right", u"Right"}, {u"lEfT", u"Left"},
                                                               {u"north", u"Left"},  {u"", u"Left"}};
  auto button = Make(0, 0, u"up");
  for (const auto& [text, expected] : cases) {
    button->SetDirection(text);
    EXPECT_EQ(button->direction, expected) << ToUtf8(text);
  }
  button->SetDirection(u"down");
  // The direction is appended to the base name as it stands, so its capital letter is part of
  // finding the sprite.
  EXPECT_EQ(button->_GetArrowSprite()->name, u"gfx_gui_icon_arrowDown");
}

TEST_F(ArrowButtonTest, TheButtonIsNeverSmallerThanItsSpritesBorders) {
  // The round button sprite has 7-pixel borders on every side.
  auto button = Make(0, 0, u"up", 5);
  // The requested 5 is raised to the two borders, 7 + 7 = 14.
  EXPECT_EQ(button->rect->GetW(), 14);
  EXPECT_EQ(button->rect->GetH(), 14);
  button->Resize(30, 0);
  EXPECT_EQ(button->rect->GetW(), 30);
  EXPECT_EQ(button->rect->GetH(), 14) << "0 keeps the height";
  // A negative width keeps the current 30, like 0, while the positive 3 is a real request and is
  // raised to 14.
  button->Resize(-1, 3);
  EXPECT_EQ(button->rect->GetW(), 30);
  EXPECT_EQ(button->rect->GetH(), 14);
  // A sprite with other borders, found when drawn, resizes the button at once.
  button->spriteButtonBaseName = u"gfx_gui_window";  // borders 34, 8, 8, 8
  Frame();
  button->Draw();
  EXPECT_EQ(button->rect->GetW(), 30);
  // The borders need 34 + 8 = 42 in height, more than the current 14. In width they need 8 + 8 =
  // 16, so the 30 stays.
  EXPECT_EQ(button->rect->GetH(), 42);
}

TEST_F(ArrowButtonTest, TheButtonSpriteFollowsTheLookAndFallsBackToThePlainName) {
  auto button = Make(100, 100, u"right");
  // Away from the button, so that the first draw shows the plain look.
  MoveMouse(500, 500);
  Frame();
  button->Draw();
  EXPECT_EQ(button->buttonSprite->name, u"gfx_gui_button.round");
  MoveMouse(110, 110);
  Frame();
  button->Draw();
  EXPECT_EQ(button->buttonSprite->name, u"gfx_gui_button.round.hover");
  input.PressMouse(1);
  Frames(2);
  button->Draw();
  EXPECT_EQ(button->buttonSprite->name, u"gfx_gui_button.round.active");
  // The mouse is still held down, so the active form is looked for first and the plain name is
  // used when it is missing.
  button->spriteButtonBaseName = u"gfx_gui_slider.gauge";  // has no ".active" form
  button->Draw();
  EXPECT_EQ(button->buttonSprite->name, u"gfx_gui_slider.gauge");
}

TEST_F(ArrowButtonTest, TheArrowIsCentredOnTheButton) {
  // Black makes an untouched pixel read as 0, which the last check relies on.
  SetBackground(0, 0, 0);
  auto button = Make(100, 100, u"up");
  Frame();
  button->Draw();
  // The 10 x 10 arrow icon centred at (111, 111); the button's face around it.
  const uint32_t centre = PixelAt(111, 112);
  // The icon covers 106 to 115 in both directions, so x = 103 lies on the face to the left of it.
  EXPECT_NE(centre, PixelAt(103, 111)) << "the icon differs from the face";
  EXPECT_NE(PixelAt(103, 111), 0u) << "the face is drawn";
  // The button covers x from 100 to 121, which makes 122 the first column outside.
  EXPECT_EQ(PixelAt(122, 111), 0u) << "nothing beyond the 22 pixels";
}
