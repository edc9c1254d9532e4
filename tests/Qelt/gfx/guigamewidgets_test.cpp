// The game-styled widgets: game entries merged by host address and port, sprite drop-down items
// indenting their text with or without a sprite (pixel probes), the shared sprite size, the game
// window's stacked content boxes, the chat window's layout and the game modal window's colours.
#include "Qelt/core/time.h"
#include "windowfixture.h"

namespace {

// The pixel probes search the drawn frame for exact colours, so this one must differ from kText
// and from the white background.
constexpr uint32_t kFlag = 0x20C040;  // the test sprite
// Has to stay equal to the TColor::Create(0xD0, 0x20, 0xD0) that the tests give their items;
// change one alone and the text probes find nothing.
constexpr uint32_t kText = 0xD020D0;  // the entries' text colour

}  // namespace

TEST_F(WindowTest, AnnouncementsOfTheSameAddressAndPortMergeIntoOneEntry) {
  auto games = NewWidget<TGUIGameEntryList>(V(20, 60), V(360, 200));
  auto first = TGUIGameEntry::CreateSimple(u"10.0.0.5", 4544, u"Anna", u"Friday league", 1, 4);
  EXPECT_EQ(games->AddItem(first), 1);
  // Moves time on between the two announcements. Without this step an expiry that was never
  // renewed could equal now + 30000 as well, and the lifetime check below would prove nothing.
  seams.clock->Advance(10000);
  auto again = TGUIGameEntry::CreateSimple(u"10.0.0.5", 4544, u"Anna", u"Friday league", 2, 4);
  // Watches the second entry without owning it. Once the test drops its own pointer, expired()
  // holds only if neither the list nor the GUI manager has kept a reference.
  std::weak_ptr<TGUIGameEntry> watch = again;
  // AddItem returns 0 for a merged announcement and 1 for a new entry. The list keeps the first
  // object, so pointers to it stay valid.
  EXPECT_EQ(games->AddItem(again), 0);
  EXPECT_EQ(games->entries, std::vector<GUIObjectPtr>{first});
  EXPECT_EQ(first->lifetime, Time::GetTimeGone() + 30000) << "its life starts again";
  EXPECT_FALSE(IsManaged(again));
  again.reset();
  EXPECT_TRUE(watch.expired()) << "the repeated announcement is gone";
  // The same host on the next port is a game of its own: both address and port have to match for a
  // merge.
  EXPECT_EQ(games->AddItem(TGUIGameEntry::CreateSimple(u"10.0.0.5", 4545, u"Anna", u"Second room", 0, 2)), 1);
  EXPECT_EQ(games->AddItem(TGUIGameEntry::CreateSimple(u"10.0.0.6", 4544, u"Bob", u"Friday league", 0, 2)),
            1);
  EXPECT_EQ(games->AddItem(TGUIGameEntry::CreateSimple(u"10.0.0.50", 4544, u"Cleo", u"Case", 0, 2)), 1);
  EXPECT_EQ(games->entries.size(), 4u);
}

TEST_F(WindowTest, GameEntriesKeepTheirAnnouncementAndAreOneBoldLineHigh) {
  auto entry = TGUIGameEntry::CreateSimple(u"192.168.0.7", 4544, u"Anna", u"Friday league", 1, 4);
  EXPECT_EQ(entry->data->GetString(u"hostIP"), u"192.168.0.7");
  EXPECT_EQ(entry->data->GetInt(u"hostPort"), 4544);
  EXPECT_EQ(entry->data->GetString(u"hostName"), u"Anna");
  EXPECT_EQ(entry->data->GetString(u"gameTitle"), u"Friday league");
  EXPECT_EQ(entry->data->GetInt(u"slotsUsed"), 1);
  EXPECT_EQ(entry->data->GetInt(u"slotsMax"), 4);
  const float line = static_cast<float>(GetBitmapFontManager()->baseFont->GetMaxCharHeight(1));
  EXPECT_EQ(entry->rect->GetW(), 200) << "outside a list";
  EXPECT_EQ(entry->rect->GetH(), line + 2 + 3);
  EXPECT_EQ(entry->initialLifetime, 30000);
  auto games = NewWidget<TGUIGameEntryList>(V(20, 60), V(360, 200));
  games->AddItem(entry);
  // Joining a list refits the entry: the 200 it had on its own gives way to the content width of
  // the list's panel.
  EXPECT_EQ(entry->GetDimension()->x, games->guiEntriesPanel->GetContentScreenWidth());
}

TEST_F(WindowTest, SpriteItemsIndentTheirTextBySpriteWidthWithOrWithoutTheSprite) {
  AddSprite(u"test_flag", 24, 24, kFlag);
  auto withSprite = NewWidget<TGUISpriteDropDownItem>(V(100, 100), V(200, 30), u"Deutsch");
  withSprite->data->AddString(u"spriteName", u"test_flag");
  auto without = NewWidget<TGUISpriteDropDownItem>(V(100, 150), V(200, 30), u"Nowhere");
  without->data->AddString(u"spriteName", u"no such sprite");
  for (const auto& item : {withSprite, without}) item->SetValueColor(TColor::Create(0xD0, 0x20, 0xD0));
  SetBackground(255, 255, 255);
  DrawFrame();
  // The searched area begins at x 90, ten pixels before the item, so a sprite drawn too far left
  // would be noticed. A result of -1, as in the next check, means the colour does not occur.
  EXPECT_EQ(LeftOf(kFlag, 90, 95, 100, 40), 100);
  EXPECT_EQ(LeftOf(kFlag, 90, 145, 100, 40), -1) << "no sprite, no placeholder";
  EXPECT_EQ(LeftOf(kText, 90, 95, 200, 40), 100 + 24 + 3);
  EXPECT_EQ(LeftOf(kText, 90, 145, 200, 40), 100 + 24 + 3) << "indented all the same";

  // One shared sprite size: set through one item, used by all, new ones included.
  withSprite->SetSpriteDimension(V(30, 20));
  EXPECT_EQ(without->GetSpriteDimension()->x, 30);
  // Setting the sprite size also resizes the item it is called on, here from 200 wide to 30.
  EXPECT_EQ(withSprite->rect->GetW(), 30);
  // Created without a size, an item takes its height from the shared sprite size: 20 + 2 = 22.
  EXPECT_EQ(NewWidget<TGUISpriteDropDownItem>(nullptr, nullptr, u"new")->rect->GetH(), 22);
  // Kept in a variable because the raise happens in the caller's own vector: 10 x 10 reads 30 x 20
  // after the call.
  auto small = V(10, 10);
  NewWidget<TGUISpriteDropDownItem>(nullptr, small, u"raised");
  EXPECT_EQ(small->x, 30) << "a given size is raised to the sprite size";
  EXPECT_EQ(small->y, 20);
  // The indented text now starts at 133 instead of 127. Pixels left over from the first frame
  // would lie further left and be found first, so the background is painted again.
  SetBackground(255, 255, 255);
  DrawFrame();
  EXPECT_EQ(LeftOf(kText, 90, 145, 200, 40), 100 + 30 + 3);
}

TEST_F(WindowTest, TheSpriteDropDownShowsTheSelectedSpriteSmallerBeforeItsValue) {
  AddSprite(u"test_flag", 24, 24, kFlag);
  auto dropDown = NewWidget<TGUISpriteDropDown>(V(100, 100), V(200, 30), u"", -1);
  auto german = NewWidget<TGUISpriteDropDownItem>(nullptr, nullptr, u"Deutsch");
  german->data->AddString(u"spriteName", u"test_flag");
  dropDown->AddItem(german);
  dropDown->SetSelectedEntry(german);
  dropDown->color = TColor::Create(0xD0, 0x20, 0xD0);
  dropDown->spriteName = u"";  // no box: the text starts at the widget's left plus 2
  SetBackground(255, 255, 255);
  DrawFrame();
  const auto flag = BoundsOf(kFlag, 90, 90, 100, 50);
  // Stops the test here if the sprite was not drawn, since the next lines dereference the result.
  ASSERT_TRUE(flag);
  EXPECT_EQ(flag->GetX(), 102);
  // The sprite is drawn at 0.8 of its size, 19.2 pixels wide. Pixels are whole, hence the
  // tolerance of one here and for the text, expected at 102 + 19.2 + 3 = 124.2.
  EXPECT_NEAR(flag->GetW(), 0.8 * 24, 1.0);
  EXPECT_NEAR(LeftOf(kText, 90, 90, 200, 50), 102 + 0.8 * 24 + 3, 1.0);
}

TEST_F(WindowTest, GameWindowsStackTheirContentBoxesWithThePanelGap) {
  auto window = NewWidget<TGUIGameWindow>(V(100, 100), V(300, 80));
  const auto padding = window->GetPadding();
  EXPECT_EQ(padding->GetTop(), 35);
  auto first = window->AddContentBox(0, 0, 100, 50);
  auto second = window->AddContentBox(0, 0, 100, 30);
  auto wide = window->AddContentBox(10, 5);
  EXPECT_EQ(first->rect->GetY(), 0);
  // The first box's height of 50 plus a gap of 10.
  EXPECT_EQ(second->rect->GetY(), 60);
  // A box's own y is added to the stacked position: 60 + 30 + 10 = 100, then the 5 passed in.
  EXPECT_EQ(wide->rect->GetY(), 5 + 100);
  EXPECT_EQ(wide->rect->GetX(), 10);
  EXPECT_EQ(wide->rect->GetW(), window->GetContentScreenWidth());
  EXPECT_EQ(window->contentBoxes, (std::vector<std::shared_ptr<TGUIBackgroundBox>>{first, second, wide}));
  EXPECT_EQ(second->spriteBaseName, u"gfx_gui_panel.content");
  EXPECT_EQ(second->GetPadding()->GetLeft(), 10);
  EXPECT_EQ(window->guiBackground->spriteBaseName, u"gfx_gui_panel");
  // 105 is the top of the last box. With its height and the vertical padding added, the total
  // replaces the 80 the window was created with.
  EXPECT_EQ(window->rect->GetH(), 105 + wide->rect->GetH() + padding->GetTop() + padding->GetBottom())
      << "the window grows to hold its boxes";
  EXPECT_EQ(second->GetScreenY(), 100 + 35 + 60);
}

TEST_F(WindowTest, TheChatWindowHoldsItsChatInsideItsContentBox) {
  LoadGuiSprites();
  auto window = NewWidget<TGUIChatWindow>(V(100, 100), V(300, 250));
  Frames(2);
  const auto& box = window->guiPanel;
  const auto& chat = window->guiChat;
  ASSERT_TRUE(box && chat);
  EXPECT_EQ(box->GetParentObject(), window);
  // The chat is a child of the window, not of the box it appears in, so its margin of 8 is
  // measured from the window's content area.
  EXPECT_EQ(chat->GetParentObject(), window);
  EXPECT_EQ(box->rect->GetW(), window->GetContentScreenWidth());
  EXPECT_EQ(box->rect->GetH(), window->GetContentScreenHeight());
  EXPECT_EQ(chat->GetScreenX(), window->GetContentScreenX() + 8);
  EXPECT_EQ(chat->GetScreenY(), window->GetContentScreenY() + 8);
  EXPECT_EQ(chat->rect->GetW(), window->GetContentScreenWidth() - 16);
  EXPECT_EQ(chat->guiInput->GetScreenY() + chat->guiInput->GetScreenHeight(),
            window->GetContentScreenY() + window->GetContentScreenHeight() - 8);
  // Copied before Remove(), because box and chat are only references to the window's members. The
  // copy keeps the input alive so that the manager can still be asked about it.
  const auto input = chat->guiInput;
  window->Remove();
  EXPECT_FALSE(IsManaged(input)) << "the chat goes with its window";
}

TEST_F(WindowTest, AGameModalWindowMakesTheCaptionsOfLaterWindowsWhite) {
  // Starts from a shared default that is not white, so the white found later can only come from
  // the modal window. Windows take the default at creation, which is why the earlier one is
  // unaffected.
  WindowDefaultCaptionColor() = TColor::Create(200, 20, 20);
  auto before = NewWidget<TGUIWindowBase>(nullptr, V(200, 100));
  auto dialogue = NewWidget<TGUIGameModalWindow>(nullptr, V(400, 120));
  auto after = NewWidget<TGUIWindowBase>(nullptr, V(200, 100));
  const String white = TColor::white->ToHex();
  EXPECT_NE(before->guiCaptionTextBox->valueColor->ToHex(), white);
  EXPECT_EQ(dialogue->guiCaptionTextBox->valueColor->ToHex(), white);
  EXPECT_EQ(after->guiCaptionTextBox->valueColor->ToHex(), white);
  // Only the caption turns white; the dialogue's own text stays black.
  EXPECT_EQ(dialogue->_defaultValueColor->ToHex(), TColor::black->ToHex());
  dialogue->SetValue(u"Not enough money.");
  EXPECT_EQ(dialogue->guiTextBox->valueColor->ToHex(), TColor::black->ToHex());
  // The caption: centred at the top of a 25 high strip 10 below the window's top, in the window font.
  dialogue->onStatusAppearanceChange();
  EXPECT_EQ(dialogue->guiCaptionTextBox->rect->GetY(), 10);
  EXPECT_EQ(dialogue->guiCaptionTextBox->rect->GetH(), 25);
  EXPECT_EQ(dialogue->guiCaptionTextBox->valueAlignment->x, 0.5f);
  EXPECT_EQ(dialogue->guiCaptionTextBox->valueAlignment->y, 0);
  dialogue->SetCaption(u"Bank");
  EXPECT_EQ(dialogue->guiCaptionTextBox->_font, nullptr);
}
