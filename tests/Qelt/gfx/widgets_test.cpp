// The label, button and panel types together: their type records, and a picture of each widget in
// each look drawn on the software device with the data folder's sprites and fonts.
#include <filesystem>

#include "Qelt/core/reflection.h"
#include "Qelt/gfx/registrybitmapfontloader.h"
#include "Qelt/platform/pixmapfile.h"
#include "widgetfixture.h"

TEST_F(WidgetTest, EveryWidgetTypeIsRegisteredWithItsSuperTypeAndFieldsInOrder) {
  ExpectWidgetTypes({
      {u"TGUILabel",
       u"TGUIobject",
       {u"contentDisplacement", u"color", u"valueEffectType", u"valueEffectSpecial", u"_valueDimensionCache",
        u"spriteName", u"_sprite", u"valueSpriteMode"}},
      {u"TGUIButton",
       u"TGUIobject",
       {u"manualState", u"spriteName", u"_sprite", u"caption", u"captionArea", u"autoSizeModeWidth",
        u"autoSizeModeHeight"}},
      {u"TGUIPanel",
       u"TGUIobject",
       {u"guiBackground", u"guiTextBox", u"guiTextBoxAlignment", u"_defaultValueColor"}},
      {u"TGUIScrollablePanel", u"TGUIPanel", {u"scrollPosition", u"scrollLimit", u"minSize"}},
      {u"TGUIBackgroundBox", u"TGUIobject", {u"sprite", u"spriteAlpha", u"spriteBaseName"}},
      {u"TGUITextBox",
       u"TGUIobject",
       {u"valueAlignment", u"valueColor", u"valueStyle", u"valueStyleSpecial", u"_autoAdjustHeight"}},
  });
  EXPECT_EQ(TTypeId::ForName(u"TGUILabel")->FindConstant(u"MODE_SPRITE_BELOW_TEXT")->GetInt(), 9);
  EXPECT_EQ(TTypeId::ForName(u"TGUIButton")->FindConstant(u"AUTOSIZE_SPRITE")->GetInt(), 2);
  EXPECT_TRUE(TTypeId::ForName(u"TGUIButton")->FindFunction(u"SetTypeCaptionColor"));
  // Members work by name: a button made and captioned through its type record.
  auto button = std::make_shared<TGUIButton>();
  TTypeId* buttonType = TTypeId::ForObject(Value(button));
  buttonType->FindMethod(u"Create")->Invoke(button, {Value(), Value(), Value(u"By name"), Value(u"")});
  EXPECT_EQ(buttonType->FindMethod(u"GetValue")->Invoke(button, {}).Text(), u"By name");
  EXPECT_EQ(buttonType->FindField(u"caption")->Get(button).As<TGUILabel>(), button->caption);
}

namespace {

// The widgets with the data folder's GUI sprites and its DejaVu fonts (config/fonts.xml).
class WidgetPictureTest : public WidgetTest {
 protected:
  WidgetPictureTest() {
    InitModuleRegistryBitmapFontLoader();
    InstanceSlot<TBitmapFontManager>::ResetForTests();
    EXPECT_EQ(reader->LoadFromXML(u"config/fonts.xml", 1), 1);
    GUIManager()._defaultfont = nullptr;
    LoadGuiSprites();
  }

  static std::shared_ptr<TGUILabel> Heading(float y, StringView text) {
    auto label = NewWidget<TGUILabel>(TVec2D::Create(10, y), text, TColor::Create(255, 255, 255));
    label->Resize(140, 24);
    label->SetFont(GetBitmapFontManager()->baseFontBold);
    label->SetValueEffect(TBitmapFont::STYLE_SHADOW, 1.0f);
    return label;
  }
  static std::shared_ptr<TGUILabel> Caption(float x, float y, StringView text) {
    auto label = NewWidget<TGUILabel>(TVec2D::Create(x, y), text, TColor::Create(30, 30, 45));
    label->Resize(130, 14);
    label->SetFont(GetBitmapFontManager()->baseFontSmall);
    label->SetValueEffect(TBitmapFont::STYLE_NONE, 1.0f);
    return label;
  }
};

}  // namespace

TEST_F(WidgetPictureTest, EveryWidgetInEveryLookOnTheSoftwareRenderer) {
  const char16_t* looks[] = {u"normal", u"hover", u"pressed", u"disabled"};
  // Labels.
  Heading(10, u"Label");
  std::vector<std::shared_ptr<TGUILabel>> labels;
  for (int i = 0; i < 4; ++i) {
    auto label = NewWidget<TGUILabel>(TVec2D::Create(160 + 140.0f * i, 14), u"Ratings: 12%");
    label->Resize(130, 24);
    labels.push_back(label);
  }
  labels[1]->SetSpriteName(u"gfx_gui_icon_check");
  labels[1]->SetValueSpriteMode(TGUILabel::MODE_SPRITE_LEFT_OF_TEXT);
  labels[2]->SetValueEffect(TBitmapFont::STYLE_SHADOW, 1.0f);
  labels[2]->SetValueColor(TColor::Create(250, 220, 90));
  labels[3]->disable();
  const char16_t* labelLooks[] = {u"normal", u"sprite left", u"shadow", u"disabled"};
  // Buttons.
  Heading(60, u"Button");
  std::vector<std::shared_ptr<TGUIButton>> buttons;
  for (int i = 0; i < 4; ++i) {
    buttons.push_back(
        NewWidget<TGUIButton>(TVec2D::Create(160 + 140.0f * i, 60), TVec2D::Create(120, 28), u"Buy film"));
  }
  buttons[3]->disable();
  auto roundButton = NewWidget<TGUIButton>(TVec2D::Create(720, 60), TVec2D::Create(28, 28), u"+");
  roundButton->spriteName = u"gfx_gui_button.round";
  // Panels: with a background and text, disabled, and a background box and a text box of their own.
  Heading(120, u"Panel");
  // The panels' text is white by default; on the data folder's light panel sprite it takes a dark one.
  const auto dark = TColor::Create(30, 30, 45);
  auto panel = NewWidget<TGUIPanel>(TVec2D::Create(160, 120), TVec2D::Create(130, 70));
  panel->_defaultValueColor = dark;
  panel->SetBackground(NewWidget<TGUIBackgroundBox>(nullptr, nullptr));
  panel->SetValue(u"Panel with a background and a centred text");
  auto disabledPanel = NewWidget<TGUIPanel>(TVec2D::Create(300, 120), TVec2D::Create(130, 70));
  disabledPanel->_defaultValueColor = dark;
  disabledPanel->SetBackground(NewWidget<TGUIBackgroundBox>(nullptr, nullptr));
  disabledPanel->SetValue(u"Disabled panel");
  disabledPanel->disable();
  auto box = NewWidget<TGUIBackgroundBox>(TVec2D::Create(440, 120), TVec2D::Create(130, 70));
  box->spriteBaseName = u"gfx_gui_panel.content";
  box->spriteAlpha = 0.6f;
  auto textBox =
      NewWidget<TGUITextBox>(TVec2D::Create(580, 120), TVec2D::Create(130, 70),
                             u"A text box: wrapped, right aligned and cut when it does not fit any more");
  textBox->SetValueAlignment(TVec2D::Create(1.0f, 0.0f));
  // A scrollable panel inside a framed panel: entries scrolled by 22 pixels, clipped.
  Heading(210, u"Scrollable panel");
  auto frame = NewWidget<TGUIPanel>(TVec2D::Create(160, 210), TVec2D::Create(150, 100));
  frame->SetBackground(NewWidget<TGUIBackgroundBox>(nullptr, nullptr));
  auto scrolled = NewWidget<TGUIScrollablePanel>(nullptr, TVec2D::Create(130, 240));
  scrolled->minSize->SetXY(130, 80);
  frame->AddChild(scrolled);
  for (int i = 0; i < 10; ++i) {
    auto entry = NewWidget<TGUILabel>(TVec2D::Create(0, 22.0f * i), u"Entry " + IntToText(i + 1), dark);
    entry->Resize(130, 22);
    scrolled->AddChild(entry);
  }
  scrolled->SetLimits(0, -160);
  scrolled->ScrollBy(0, -22);
  scrolled->_customDrawChildren = [](TGUIobject& widget) {
    if (widget.RestrictViewport() == 0) return 0;
    widget.DrawChildren();
    return widget.ResetViewport();
  };
  for (int i = 0; i < 4; ++i) {
    Caption(160 + 140.0f * i, 40, labelLooks[i]);
    Caption(160 + 140.0f * i, 90, looks[i]);
  }
  Caption(720, 90, u"round");
  Caption(160, 192, u"normal");
  Caption(300, 192, u"disabled");
  Caption(440, 192, u"background box");
  Caption(580, 192, u"text box");
  Caption(160, 312, u"scrolled by 22");

  // Let every widget find its sprites and fonts, then show the looks: a real press on the third
  // button, the hover look set on the second (the mouse is on the third).
  DrawFrame();
  Frames(2);
  MoveMouse(160 + 2 * 140 + 20, 70);
  input.PressMouse(1);
  Frames(2);
  ASSERT_EQ(buttons[2]->GetState(), u".active");
  buttons[1]->SetState(u"hover");
  SetBackground(150, 160, 178);
  DrawFrame();

  // Spot checks: the faces' sprites are drawn, the pressed one with its own sprite in place, the
  // disabled one at half alpha, the scrolled entries clipped to the visible area.
  EXPECT_NE(PixelAt(170, 74), PixelAt(450, 74)) << "pressed differs from normal";
  EXPECT_NE(PixelAt(170, 74), PixelAt(310, 74)) << "hover differs from normal";
  EXPECT_NE(PixelAt(170, 74), PixelAt(590, 74)) << "disabled differs from normal";
  EXPECT_EQ(PixelAt(165, 322 - 8), PixelAt(165, 318 - 8)) << "nothing of the entries below the visible area";

  const auto picture = GetDrawingLayer().GrabPixmap(0, 0, 770, 330);
  const String path = FromUtf8(
      (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "widgets_sample.png").string());
  String error;
  EXPECT_TRUE(SavePixmapPNG(*picture, path, &error)) << ToUtf8(error);
  input.ReleaseMouse(1);
  Frames(2);
}
