// The window, chat, text area and game-styled types together: their type records, and a picture
// of each window and widget drawn on the software device with the data folder's sprites and fonts.
#include "Qelt/core/reflection.h"
#include "Qelt/gfx/registrybitmapfontloader.h"
#include "Qelt/platform/pixmapfile.h"
#include "widgettesting.h"
#include "windowfixture.h"

TEST_F(WindowTest, EveryTypeIsRegisteredWithItsSuperTypeAndFieldsInOrder) {
  ExpectWidgetTypes({
      {u"TGUIWindowBase", u"TGUIPanel", {u"guiCaptionTextBox", u"guiCaptionArea", u"guiContent"}},
      {u"TGUIModalWindow",
       u"TGUIWindowBase",
       {u"DarkenedArea", u"darkenedAreaAlpha", u"screenArea", u"buttons", u"autoAdjustHeight",
        u"closeActionStarted", u"closeActionTime", u"closeActionDuration", u"closeActionStartPosition"}},
      {u"TGUIChat",
       u"TGUIPanel",
       {u"_defaultTextColor", u"_defaultHideEntryTime", u"_channels", u"guiList", u"guiInput",
        u"guiInputPositionRelative", u"guiInputHistory", u"keepInputActive"}},
      {u"TGUIChatEntry", u"TGUIListItem", {u"paddingBottom"}},
      {u"TGUITextArea",
       u"TGUIobject",
       {u"guiTextPanel", u"guiScrollerH", u"guiScrollerV", u"_textLinesCache", u"_textDimension",
        u"_textCacheImage", u"_textCacheImageVisibleMin", u"_textCacheImageVisibleMax",
        u"_textCacheImageOffset", u"_textCacheImagePreload", u"_textCacheImageValid", u"textColor",
        u"backgroundColor", u"backgroundColorHovered", u"_mouseOverArea", u"_wordwrap", u"_fixedLineHeight",
        u"_verticalScrollerAllowed", u"_horizontalScrollerAllowed"}},
      {u"TGUISpriteDropDown", u"TGUIDropDown", {}},
      {u"TGUISpriteDropDownItem", u"TGUIDropDownItem", {}},
      {u"TGUIGameWindow", u"TGUIWindowBase", {u"contentBoxes"}},
      {u"TGUIChatWindow", u"TGUIGameWindow", {u"guiPanel", u"guiChat", u"padding"}},
      {u"TGUIGameModalWindow", u"TGUIModalWindow", {}},
      {u"TGUIGameList", u"TGUISelectList", {}},
      {u"TGUIGameEntryList", u"TGUIGameList", {}},
      {u"TGUIGameEntry", u"TGUISelectListItem", {u"paddingBottom", u"paddingTop"}},
  });
  // The hooks the game's windows and chat reach by name.
  for (const char16_t* method :
       {u"SetCaptionAndValue", u"GetGuiContent", u"SetDialogueType", u"Close", u"Open"})
    EXPECT_TRUE(TTypeId::ForName(u"TGUIModalWindow")->FindMethod(method)) << ToUtf8(method);
  for (const char16_t* method :
       {u"AddEntryFromData", u"GetSenderID", u"onAddEntry", u"ShowChat", u"HideChat"})
    EXPECT_TRUE(TTypeId::ForName(u"TGUIChat")->FindMethod(method)) << ToUtf8(method);
  EXPECT_TRUE(TTypeId::ForName(u"TGUIChat")->FindFunction(u"onInputChange"));
  EXPECT_TRUE(TTypeId::ForName(u"TGUITextArea")->FindFunction(u"onScroll"));
  // A modal window made, typed and closed through its record.
  auto window = std::make_shared<TGUIModalWindow>();
  TTypeId* type = TTypeId::ForObject(Value(window));
  type->FindMethod(u"Create")->Invoke(window, {Value(), Value(V(300, 150)), Value(u"")});
  type->FindMethod(u"SetDialogueType")->Invoke(window, {Value(u"2")});
  EXPECT_EQ(window->buttons.size(), 2u);
  type->FindMethod(u"Close")->Invoke(window, {Value(u"1")});
  EXPECT_EQ(type->FindMethod(u"IsClosing")->Invoke(window, {}).Text(), u"1");
}

namespace {

// The widgets with the data folder's GUI sprites and its DejaVu fonts (config/fonts.xml).
class WindowPictureTest : public WindowTest {
 protected:
  WindowPictureTest() {
    InitModuleRegistryBitmapFontLoader();
    InstanceSlot<TBitmapFontManager>::ResetForTests();
    EXPECT_EQ(reader->LoadFromXML(u"config/fonts.xml", 1), 1);
    GUIManager()._defaultfont = nullptr;
    LoadGuiSprites();
  }
  // Whether the area holds a pixel of the colour (0xRRGGBB).
  static bool Shows(uint32_t rgb, int x, int y, int w, int h) { return BoundsOf(rgb, x, y, w, h) != nullptr; }
};

constexpr uint32_t kWindowBand = 0x3A70B2;  // the window's title band
constexpr uint32_t kModalBand = 0x28548C;   // the modal window's
constexpr uint32_t kFlagRed = 0xD21022;     // the German flag's middle stripe
constexpr uint32_t kTitle = 0x965032;       // a game entry's title

}  // namespace

TEST_F(WindowPictureTest, EveryWindowAndWidgetOnTheSoftwareRenderer) {
  // A window with a caption, a value and a button in its content.
  const ColorPtr ink = TColor::Create(30, 30, 45);
  auto window = NewWidget<TGUIWindowBase>(V(10, 10), V(300, 170));
  window->_defaultValueColor = ink;
  window->SetCaption(u"Programme");
  window->SetValue(u"The evening news starts in five minutes. Stay tuned.");
  window->GetGuiContent()->AddChild(NewWidget<TGUIButton>(V(90, 85), V(100, -1), u"Watch"));

  // A game window with two content boxes (the game gives its windows' captions their colour).
  WindowDefaultCaptionColor() = ink;
  auto station = NewWidget<TGUIGameWindow>(V(330, 10), V(300, 80));
  station->SetCaption(u"Station");
  station->AddContentBox(0, 0, -1, 40);
  station->AddContentBox(0, 0, -1, 30);

  // A chat window with entries of named and unnamed senders.
  auto chatWindow = NewWidget<TGUIChatWindow>(V(650, 10), V(340, 250));
  chatWindow->SetCaption(u"Chat");
  const auto say = [&](StringView sender, StringView text, const ColorPtr& color) {
    auto line = TData::Create();
    line->AddString(u"text", String(text));
    if (!sender.empty()) line->AddString(u"senderName", String(sender));
    if (color) line->Add(u"senderColor", Value(color));
    chatWindow->guiChat->AddEntryFromData(line);
  };
  say(u"Anna", u"Our film beat the quiz show yesterday.", TColor::Create(190, 40, 40));
  say(u"Bob", u"Then we buy the sequel before anyone else does, whatever it costs.",
      TColor::Create(40, 90, 170));
  say(u"", u"Who is the new station manager?", nullptr);

  // A text area with wrapped text and its scroller.
  auto area = NewWidget<TGUITextArea>(V(10, 200), V(300, 150));
  area->backgroundColor = TColor::Create(246, 247, 249);
  area->SetWordwrap(1);
  String text;
  for (int i = 1; i <= 6; ++i) {
    text += u"Chapter " + IntToText(i) +
            u": the audience watches in the evening, the news gets the best hour and films run late. ";
  }
  area->SetValue(text);

  // A sprite drop-down, open, with a flag before every language.
  auto language = NewWidget<TGUISpriteDropDown>(V(330, 200), V(200, 30), u"", -1);
  NewWidget<TGUISpriteDropDownItem>(nullptr, nullptr, u"")->SetSpriteDimension(V(24, 16));  // flags: 24 x 16
  const char16_t* languages[][2] = {{u"gfx_gui_flag_de", u"Deutsch"},
                                    {u"gfx_gui_flag_aut", u"Österreich"},
                                    {u"gfx_gui_flag_dk", u"Dansk"},
                                    {u"gfx_gui_flag_ru", u"Русский"}};
  for (const auto& [sprite, name] : languages) {
    auto item = NewWidget<TGUISpriteDropDownItem>(nullptr, nullptr, name);
    item->data->AddString(u"spriteName", sprite);
    language->AddItem(item);
  }
  language->SetListContentHeight(4 * 18);
  language->SetSelectedEntryByPos(0);
  language->list->SelectEntry(language->GetEntryByPos(0));

  // A list of announced network games.
  auto games = NewWidget<TGUIGameEntryList>(V(650, 280), V(340, 110));
  games->SetBackground(NewWidget<TGUIBackgroundBox>(nullptr, nullptr));
  games->SetPadding(6, 8, 6, 8);
  games->AddItem(TGUIGameEntry::CreateSimple(u"10.0.0.5", 4544, u"Anna", u"Friday league", 1, 4));
  games->AddItem(TGUIGameEntry::CreateSimple(u"10.0.0.9", 4544, u"Bob", u"Quick game", 3, 4));
  games->AddItem(TGUIGameEntry::CreateSimple(u"10.0.0.5", 4544, u"Anna", u"Friday league", 2, 4));  // merged

  // Two dialogues, each darkening and centred in its own part of the screen, with white captions.
  WindowDefaultCaptionColor() = nullptr;
  const auto bottomLeft = TRectangle::Create(0, 410, 490, 240),
             bottomRight = TRectangle::Create(510, 410, 490, 240);
  auto ask = NewWidget<TGUIModalWindow>(nullptr, V(400, 160));
  ask->DarkenedArea = bottomLeft;
  ask->screenArea = bottomLeft;
  ask->_defaultValueColor = ink;
  ask->SetDialogueType(2);
  ask->SetCaption(u"Sell the licence?");
  ask->SetValue(u"The film runs twice more this week.");
  auto bank = NewWidget<TGUIGameModalWindow>(nullptr, V(400, 140));
  bank->DarkenedArea = bottomRight;
  bank->screenArea = bottomRight;
  bank->SetCaption(u"Bank");
  bank->SetValue(u"There is not enough money for this purchase.");

  // Let every widget find its sprites and fonts, then open the drop-down and hover its second entry.
  DrawFrame();
  Frames(2);
  language->SetOpen(1);
  Frames(1);
  language->GetEntryByPos(1)->SetHovered(1);
  SetBackground(150, 160, 178);
  DrawFrame();

  EXPECT_EQ(games->entries.size(), 2u);
  EXPECT_TRUE(area->guiScrollerV->IsVisible()) << "the text is longer than the area";
  EXPECT_TRUE(Shows(kWindowBand, 20, 14, 280, 20)) << "the window's title band";
  EXPECT_TRUE(Shows(kModalBand, 60, 470, 380, 20)) << "the dialogue's band";
  EXPECT_TRUE(Shows(kFlagRed, 330, 200, 40, 30)) << "the selected entry's flag";
  EXPECT_TRUE(Shows(kFlagRed, 330, 230, 40, 30)) << "the first entry's flag in the open list";
  EXPECT_TRUE(Shows(kTitle, 650, 280, 340, 40)) << "a game's title";
  EXPECT_NE(PixelAt(5, 640), 0x96A0B2u) << "the screen behind a dialogue is darkened";

  const auto picture = GetDrawingLayer().GrabPixmap(0, 0, 1000, 650);
  String error;
  EXPECT_TRUE(SavePixmapPNG(*picture, ArtifactPath("windows_sample.png"), &error)) << ToUtf8(error);
}
