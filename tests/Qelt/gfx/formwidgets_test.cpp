// The text input, select list, drop-down and check box types together: their type records, and a
// picture of each widget in each look drawn on the software device with the data folder's sprites
// and fonts.
#include "Qelt/core/reflection.h"
#include "Qelt/core/time.h"
#include "Qelt/gfx/registrybitmapfontloader.h"
#include "Qelt/platform/pixmapfile.h"
#include "formfixture.h"
#include "widgettesting.h"

TEST_F(FormTest, EveryTypeIsRegisteredWithItsSuperTypeAndFieldsInOrder) {
  ExpectWidgetTypes({
      {u"TGUIinput", u"TGUIobject", {u"maxLength",         u"color",
                                     u"maxTextWidthBase",  u"maxTextWidthCurrent",
                                     u"spriteName",        u"overlaySpriteName",
                                     u"overlaySprite",     u"overlayText",
                                     u"overlayColor",      u"overlayPosition",
                                     u"placeholder",       u"placeholderColor",
                                     u"valueDisplacement", u"_textPos",
                                     u"_cursorPosition",   u"_valueChanged",
                                     u"_valueBeforeEdit",  u"_valueAtLastUpdate",
                                     u"_valueOffset",      u"_editable"}},
      {u"TGUISelectList", u"TGUIListBase", {u"selectedEntry"}},
      {u"TGUISelectListItem", u"TGUIListItem", {}},
      {u"TGUIDropDown",
       u"TGUIinput",
       {u"lastPosition", u"open", u"closeOnSelect", u"selectedEntry", u"list", u"listHeight"}},
      {u"TGUIDropDownItem", u"TGUISelectListItem", {}},
      {u"TGUICheckBox",
       u"TGUIButton",
       {u"checked", u"checkSprite", u"checkSpriteName", u"checkboxDimension",
        u"checkboxDimensionAutocalculated", u"valueChecked", u"valueUnchecked", u"captionDisplacement"}},
  });
  // Members work by name: a drop-down made, filled and chosen from through its type record, and a
  // check box checked.
  auto dropDown = std::make_shared<TGUIDropDown>();
  TTypeId* dropDownType = TTypeId::ForObject(Value(dropDown));
  dropDownType->FindMethod(u"Create")->Invoke(dropDown,
                                              {Value(), Value(), Value(u""), Value(u"-1"), Value(u"")});
  ASSERT_TRUE(dropDown->list);
  dropDownType->FindMethod(u"AddItem")
      ->Invoke(dropDown, {Value(NewWidget<TGUIDropDownItem>(nullptr, nullptr, u"One"))});
  dropDownType->FindMethod(u"SetSelectedEntryByPos")->Invoke(dropDown, {Value(u"0")});
  EXPECT_EQ(dropDownType->FindMethod(u"GetValue")->Invoke(dropDown, {}).Text(), u"One");
  EXPECT_EQ(dropDown->maxLength, TGUIinput::DEFAULT_MAX_LENGTH);
  auto box = NewWidget<TGUICheckBox>(nullptr, nullptr, u"Box");
  TTypeId::ForObject(Value(box))->FindMethod(u"SetChecked")->Invoke(box, {Value(u"1"), Value(u"0")});
  EXPECT_EQ(box->IsChecked(), 1);
  EXPECT_TRUE(TTypeId::ForName(u"TGUIDropDown")->FindFunction(u"onScrollWheel"));
}

namespace {

// The widgets with the data folder's GUI sprites and its DejaVu fonts (config/fonts.xml).
class FormPictureTest : public FormTest {
 protected:
  FormPictureTest() {
    InitModuleRegistryBitmapFontLoader();
    InstanceSlot<TBitmapFontManager>::ResetForTests();
    EXPECT_EQ(reader->LoadFromXML(u"config/fonts.xml", 1), 1);
    GUIManager()._defaultfont = nullptr;
    LoadGuiSprites();
  }

  static void Label(float x, float y, StringView text, bool heading = false) {
    auto label = NewWidget<TGUILabel>(V(x, y), text,
                                      heading ? TColor::Create(255, 255, 255) : TColor::Create(30, 30, 45));
    label->Resize(heading ? 140 : 150, heading ? 24 : 14);
    const auto fonts = GetBitmapFontManager();
    label->SetFont(heading ? fonts->baseFontBold : fonts->baseFontSmall);
    label->SetValueEffect(heading ? TBitmapFont::STYLE_SHADOW : TBitmapFont::STYLE_NONE, 1.0f);
  }
  // Whether the area holds a pixel of the colour (0xRRGGBB).
  static bool Shows(uint32_t rgb, int x, int y, int w, int h) { return BoundsOf(rgb, x, y, w, h) != nullptr; }
};

constexpr int kColumn[] = {160, 320, 480, 640};
constexpr uint32_t kInk = 0x343A44;        // icons
constexpr uint32_t kFace = 0xE2E6EC;       // the overlay's background
constexpr uint32_t kCheckMark = 0x28548C;  // the check mark
constexpr uint32_t kHighlight = 0xFAD264;  // a hovered entry

}  // namespace

TEST_F(FormPictureTest, EveryFormWidgetInEveryLookOnTheSoftwareRenderer) {
  const auto W = [](float w, float h) { return V(w, h); };
  // Text inputs: normal, hovered, edited (a long text scrolled to the caret), disabled; a
  // placeholder, an icon left, a text overlay right.
  Label(10, 20, u"Text input", true);
  std::vector<std::shared_ptr<TGUIinput>> fields;
  for (int i = 0; i < 4; ++i)
    fields.push_back(NewWidget<TGUIinput>(V(kColumn[i], 20), W(150, 30), u"Evening news", -1));
  fields[2]->SetValue(u"Breaking: the station buys a second transmitter");
  fields[3]->disable();
  auto placeholder = NewWidget<TGUIinput>(V(kColumn[0], 80), W(150, 30), u"", -1);
  placeholder->placeholder = u"Search titles";
  placeholder->placeholderColor = TColor::Create(160, 165, 175);
  auto iconLeft = NewWidget<TGUIinput>(V(kColumn[1], 80), W(150, 30), u"Approved", -1);
  iconLeft->SetOverlay(Value(u"gfx_gui_icon_check"), u"");
  auto textRight = NewWidget<TGUIinput>(V(kColumn[2], 80), W(150, 30), u"250000", -1);
  textRight->SetOverlayPosition(u"right");
  textRight->SetOverlay(Value(), u"EUR");
  textRight->overlayColor = TColor::Create(52, 58, 68);

  // Drop-downs: closed with a selection, open with an entry hovered and another selected.
  Label(10, 140, u"Drop-down", true);
  std::vector<std::shared_ptr<TGUIDropDown>> dropDowns;
  for (int i = 0; i < 2; ++i) {
    auto dropDown = NewWidget<TGUIDropDown>(V(kColumn[i], 140), W(150, 30), u"", -1);
    for (const char16_t* name : {u"Channel 1", u"Channel 2", u"Channel 3"})
      dropDown->AddItem(NewWidget<TGUIDropDownItem>(nullptr, nullptr, name));
    dropDown->SetListContentHeight(60);
    dropDown->SetSelectedEntryByPos(1);
    dropDowns.push_back(dropDown);
  }
  dropDowns[1]->list->SelectEntry(dropDowns[1]->GetEntryByPos(1));

  // A select list with a selected and a hovered entry.
  Label(10, 260, u"Select list", true);
  auto list = NewWidget<TGUISelectList>(V(kColumn[0], 260), W(150, 80));
  list->SetBackground(NewWidget<TGUIBackgroundBox>(nullptr, nullptr));
  for (const char16_t* name : {u"Morning show", u"News", u"Film", u"Late night"})
    list->AddItem(NewWidget<TGUISelectListItem>(nullptr, W(150, 20), name));
  list->SelectEntry(list->entries[1]);

  // Check boxes: unchecked, checked, hovered, disabled.
  Label(10, 360, u"Check box", true);
  std::vector<std::shared_ptr<TGUICheckBox>> boxes;
  const char16_t* captions[] = {u"Music", u"Sound effects", u"Subtitles", u"Disabled"};
  for (int i = 0; i < 4; ++i)
    boxes.push_back(NewWidget<TGUICheckBox>(V(kColumn[i], 360), W(150, -1), captions[i]));
  boxes[1]->SetChecked(1, 0);
  boxes[3]->SetChecked(1, 0);
  boxes[3]->disable();

  const char16_t* looks[] = {u"normal", u"hover", u"editing", u"disabled"};
  for (int i = 0; i < 4; ++i) Label(kColumn[i], 52, looks[i]);
  Label(kColumn[0], 112, u"placeholder");
  Label(kColumn[1], 112, u"icon left");
  Label(kColumn[2], 112, u"text right");
  Label(kColumn[0], 172, u"closed");
  Label(kColumn[1] + 160, 172, u"open: hovered, selected");
  Label(kColumn[1], 345, u"selected, hovered");
  Label(kColumn[0], 385, u"unchecked");
  Label(kColumn[1], 385, u"checked");
  Label(kColumn[2], 385, u"hovered");
  Label(kColumn[3], 385, u"disabled");

  // Let every widget find its sprites and fonts, then bring them into their looks: the edit by a
  // click (the caret in its visible half), the list opened by code (a click would take the focus
  // from the edit), the hover looks set by hand.
  DrawFrame();
  Frames(2);
  Click(kColumn[2] + 20, 35);
  ASSERT_EQ(GUIManager().GetKeystrokeReceiver(), fields[2]);
  dropDowns[1]->SetOpen(1);
  MoveMouse(kColumn[1] + 20, 170 + 4 + 45);  // over the third entry of the open list
  Frames(2);
  ASSERT_TRUE(dropDowns[1]->GetEntryByPos(2)->IsHovered());
  seams.clock->Advance(1440 - Time::GetTimeGone() % 1440 + 100);
  fields[1]->SetState(u"hover");
  list->entries[2]->SetHovered(1);
  boxes[2]->SetState(u"hover");
  boxes[2]->SetHovered(1);
  SetBackground(150, 160, 178);
  DrawFrame();

  // Spot checks: each look's sprite, the overlays, the open list, the highlights, the check marks.
  EXPECT_NE(PixelAt(kColumn[0], 35), PixelAt(kColumn[2], 35)) << "editing differs from normal";
  EXPECT_NE(PixelAt(kColumn[0], 35), PixelAt(kColumn[1], 35)) << "hover differs from normal";
  EXPECT_NE(PixelAt(kColumn[0] + 75, 22), PixelAt(kColumn[3] + 75, 22)) << "disabled differs from normal";
  EXPECT_TRUE(Shows(kFace, kColumn[1] + 3, 85, 10, 20)) << "the icon's background on the left";
  EXPECT_TRUE(Shows(kFace, kColumn[2] + 150 - 10, 85, 8, 20)) << "the text's background on the right";
  EXPECT_TRUE(Shows(kInk, kColumn[0] + 120, 145, 30, 20)) << "the drop-down's arrow";
  EXPECT_TRUE(Shows(kHighlight, kColumn[1] + 5, 170, 140, 70)) << "the hovered entry of the open list";
  EXPECT_TRUE(Shows(kHighlight, kColumn[0] + 5, 260, 140, 80)) << "the hovered entry of the select list";
  EXPECT_TRUE(Shows(kCheckMark, kColumn[1], 360, 20, 20)) << "checked";
  EXPECT_FALSE(Shows(kCheckMark, kColumn[0], 360, 20, 20)) << "unchecked";

  const auto picture = GetDrawingLayer().GrabPixmap(0, 0, 800, 410);
  String error;
  EXPECT_TRUE(SavePixmapPNG(*picture, ArtifactPath("form_widgets.png"), &error)) << ToUtf8(error);
}
