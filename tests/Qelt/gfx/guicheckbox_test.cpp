// The check box: its state and events, clicks through whole frames, the caption of each state, the
// box size and the box sprite of each look.
#include "formfixture.h"

namespace {

std::pair<float, float> Size(const TVec2D& size) { return {size.x, size.y}; }

class CheckBoxTest : public FormTest {
 protected:
  // A check box at (100, 100) on a plain red box sprite without borders.
  std::shared_ptr<TGUICheckBox> Box(StringView caption = u"Music") {
    AddSprite(u"gfx_gui_button.round", 20, 20, 0xFF0000);
    return NewWidget<TGUICheckBox>(V(100, 100), V(200, -1), caption);
  }
};

}  // namespace

TEST_F(CheckBoxTest, SetCheckedChangesTheStateAndAnnouncesOnlyAChangeAskedToBeAnnounced) {
  struct Case {
    int state, checked, informOthers;
    int newState;
    std::vector<String> events;
  };
  const std::vector<Case> cases = {
      {0, 1, 1, 1, {u"guicheckbox.onsetchecked@ checked=1"}},
      {1, 0, 1, 0, {u"guicheckbox.onsetchecked@ checked=0"}},
      {0, 1, 0, 1, {}},
      {1, 0, 0, 0, {}},
      {1, 1, 1, 1, {}},
      {0, 0, 1, 0, {}},
  };
  auto box = Box();
  FormEventLog log({u"guiCheckBox.onSetChecked"});
  for (const Case& c : cases) {
    box->SetChecked(c.state, 0);
    log.Clear();
    box->SetChecked(c.checked, c.informOthers);
    EXPECT_EQ(box->IsChecked(), c.newState) << c.state << c.checked << c.informOthers;
    EXPECT_EQ(log.entries, c.events) << c.state << c.checked << c.informOthers;
  }
}

TEST_F(CheckBoxTest, ALeftClickTogglesTheBoxAndARightClickDoesNothing) {
  auto box = Box();
  FormEventLog log({u"guiCheckBox.onSetChecked"});
  Click(110, 110);
  EXPECT_EQ(box->IsChecked(), 1);
  Frames(20);
  Click(110, 110);
  EXPECT_EQ(box->IsChecked(), 0);
  Frames(20);
  Click(110, 110, 2);
  EXPECT_EQ(box->IsChecked(), 0);
  EXPECT_EQ(log.entries, (std::vector<String>{u"guicheckbox.onsetchecked@ checked=1",
                                              u"guicheckbox.onsetchecked@ checked=0"}));
  // The caption is part of the box: a click on it toggles too.
  Click(100 + 20 + 5 + 10, 110);
  EXPECT_EQ(box->IsChecked(), 1);
}

TEST_F(CheckBoxTest, TheCaptionShowsTheTextOfTheState) {
  auto box = Box();
  EXPECT_EQ(box->valueChecked, u"Music");
  EXPECT_EQ(box->valueUnchecked, u"Music");
  box->SetCaptionValues(u"Music on", u"Music off");
  EXPECT_EQ(box->GetValue(), u"Music off");
  EXPECT_EQ(box->caption->GetValue(), u"Music off");
  box->SetChecked(1, 0);
  EXPECT_EQ(box->GetValue(), u"Music on");
  DrawFrame();
  EXPECT_EQ(box->caption->GetValue(), u"Music on");
  // Beside the box, vertically centred on it; the box's size includes the caption.
  EXPECT_EQ(box->caption->rect->GetX(), 25);
  const float charHeight = static_cast<float>(box->GetFont()->GetMaxCharHeight(1));
  EXPECT_EQ(box->caption->rect->GetY(), (20 - charHeight) / 2);
  EXPECT_EQ(box->GetScreenWidth(), 20 + 25 + box->GetFont()->GetWidth(u"Music on"));
  EXPECT_EQ(box->GetScreenHeight(),
            std::max(20.0f, box->caption->rect->GetY() + box->GetFont()->GetHeight(u"Music on")));
}

TEST_F(CheckBoxTest, TheBoxIsTwentyByTwentyWithoutBordersUnlessGivenASize) {
  auto box = Box();
  EXPECT_EQ(Size(*box->GetCheckboxDimension()), std::make_pair(20.0f, 20.0f));
  box->SetCheckboxDimension(V(30, 24));
  EXPECT_EQ(Size(*box->GetCheckboxDimension()), std::make_pair(30.0f, 24.0f));
  EXPECT_EQ(box->checkboxDimensionAutocalculated, 0);
  box->SetCheckboxDimension(nullptr);
  EXPECT_EQ(box->checkboxDimensionAutocalculated, 1);
  EXPECT_EQ(Size(*box->GetCheckboxDimension()), std::make_pair(20.0f, 20.0f));
}

TEST_F(CheckBoxTest, ALookWithoutASpriteOfItsOwnDrawsThePlainSprite) {
  auto box = Box();
  MoveMouse(110, 110);
  Frame();
  ASSERT_EQ(box->GetState(), u".hover");
  DrawFrame();
  EXPECT_EQ(PixelAt(102, 102), 0xFF0000u);
  AddSprite(u"gfx_gui_button.round.hover", 20, 20, 0x00FF00);
  DrawFrame();
  EXPECT_EQ(PixelAt(102, 102), 0x00FF00u);
  // Checked: the check mark in the middle of the box.
  AddSprite(u"gfx_gui_icon_check", 6, 6, 0x0000FF);
  box->SetChecked(1, 0);
  DrawFrame();
  EXPECT_EQ(PixelAt(110, 110), 0x0000FFu);
  EXPECT_EQ(PixelAt(106, 106), 0x00FF00u);
}
