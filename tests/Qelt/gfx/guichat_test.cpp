// The chat: typed lines through whole frames to their channels and the chats that show them, the
// commands, the sender defaults, the history limit, the layout, the entries' show time, and a
// removed chat that hears nothing more and is freed.
#include "Qelt/core/time.h"
#include "windowfixture.h"

namespace {

// Sends lines the way a user does, by focus, typing and Enter, and reads the result back from the
// list's entries.
class ChatTest : public WindowTest {
 protected:
  // Gives the input the focus, types the line and confirms it with Enter; then waits until Enter
  // is free again.
  void Send(const std::shared_ptr<TGUIChat>& chat, StringView line) {
    GUIManager().SetFocus(chat->guiInput);
    // The frame lets the focus take effect before characters are typed.
    Frame();
    Type(line);
    Press(kEnter);
    Frames(20);
  }
  // The raw values in list order, without the senders' names, which the entries hold separately.
  static std::vector<String> Texts(const TGUIChat& chat) {
    std::vector<String> texts;
    for (const auto& entry : chat.guiList->entries) texts.push_back(entry->GetValue());
    return texts;
  }
};

}  // namespace

TEST_F(ChatTest, TypedLinesGoToTheChannelsOfTheirCommandsAndOnlyChatsOfThoseChannelsShowThem) {
  // Records the event each confirmed line raises, which shows what was sent even when no chat
  // displays it.
  PayloadLog sent(u"chat.onAddEntry");
  auto chat = NewWidget<TGUIChat>(V(10, 10), V(300, 200));
  auto sixteen = NewWidget<TGUIChat>(V(400, 10), V(300, 200));  // one bit of the global channels
  sixteen->setListenToChannel(CHAT_CHANNEL_PRIVATE | CHAT_CHANNEL_SYSTEM | CHAT_CHANNEL_GLOBAL, 0);
  // A channel matches when a single bit overlaps: the three named channels are switched off first,
  // so 16 alone has to be enough to receive global texts.
  sixteen->setListenToChannel(16, 1);
  auto deaf = NewWidget<TGUIChat>(V(10, 300), V(300, 200));
  deaf->setListenToChannel(CHAT_CHANNEL_PRIVATE | CHAT_CHANNEL_SYSTEM | CHAT_CHANNEL_GLOBAL, 0);
  struct Case {
    const char16_t* typed;
    int channels;  // -1: nothing is sent
    bool shown;
  };
  // clang-format off
  const Case cases[] = {
      {u"/w Anna see you at the desk", CHAT_CHANNEL_PRIVATE, false},
      {u"/whisper Anna ok",                 CHAT_CHANNEL_PRIVATE, false},
      {u"/fluestern Bob ja",                CHAT_CHANNEL_PRIVATE, false},
      {u"/SYS reload",                      CHAT_CHANNEL_SYSTEM,  false},
      {u"/dev",                             CHAT_CHANNEL_SYSTEM,  false},
      {u"Hello everybody",                  CHAT_CHANNEL_GLOBAL,  true},
      {u"/me waves",                        CHAT_CHANNEL_GLOBAL,  true},   // no command: ordinary text
      {u"  padded  ",                       CHAT_CHANNEL_GLOBAL,  true},
      {u"   ",                              -1,                   false},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Both logs are emptied for each line, so entry 0 and the last console line below belong to
    // this case.
    sent.entries.clear();
    seams.console->lines.clear();
    const std::size_t before = chat->guiList->entries.size();
    Send(chat, c.typed);
    // A blank line raises no event and is not cleared, so the checks for a sent line do not apply.
    if (c.channels < 0) {
      EXPECT_TRUE(sent.entries.empty()) << ToUtf8(c.typed);
      EXPECT_EQ(chat->guiInput->GetValue(), c.typed) << "a blank text stays in the input";
      continue;
    }
    ASSERT_EQ(sent.entries.size(), 1u) << ToUtf8(c.typed);
    // The command picks the channel, whatever its case: "/SYS" goes to the system channel, and an
    // unknown one such as "/me" to the global channel.
    EXPECT_EQ(sent.Ints(u"channels"), std::vector<int>{c.channels}) << ToUtf8(c.typed);
    EXPECT_EQ(sent.entries[0].data->GetString(u"text"), c.typed) << "sent untrimmed";
    EXPECT_EQ(sent.entries[0].sender.Object(), chat);
    EXPECT_EQ(chat->guiInput->GetValue(), u"") << "the input is cleared";
    // Commands are sent but not displayed, even by a chat that listens to their channel; only
    // ordinary text adds an entry.
    EXPECT_EQ(chat->guiList->entries.size(), before + (c.shown ? 1 : 0)) << ToUtf8(c.typed);
    EXPECT_EQ(Texts(*sixteen), Texts(*chat)) << "a chat on one of the global bits shows the same";
    // The console is checked for emptiness first because back() on an empty list is undefined, and
    // a command line may leave it empty.
    const bool complained = !seams.console->lines.empty() &&
                            seams.console->lines.back() == u"onAddEntry - unknown channel, not interested";
    EXPECT_EQ(complained, c.shown) << "the deaf chat says so for shown texts, commands are dropped first";
  }
  EXPECT_EQ(Texts(*chat), (std::vector<String>{u"Hello everybody", u"/me waves", u"  padded  "}));
  EXPECT_TRUE(deaf->guiList->entries.empty());
}

TEST_F(ChatTest, CommandsAndPayloadsAreReadFromTheTrimmedText) {
  struct Case {
    const char16_t* text;
    const char16_t* command;
    int code;
    const char16_t* payload;
  };
  // clang-format off
  const Case cases[] = {
      {u"  /W Anna hi there ", u"W",      CHAT_COMMAND_WHISPER, u"Anna hi there"},
      {u"/sys",                u"sys",    CHAT_COMMAND_SYSTEM,  u"/sys"},
      {u"/Dev x",              u"Dev",    CHAT_COMMAND_SYSTEM,  u"x"},
      {u"/wave hello",         u"wave",   CHAT_COMMAND_NONE,    u"hello"},
      {u"hello /w",            u"",       CHAT_COMMAND_NONE,    u""},
  };
  // clang-format on
  for (const Case& c : cases) {
    // The command keeps the case it was typed in and is found only at the start of the text, so
    // "hello /w" has none. An unknown word such as "wave" is still returned.
    EXPECT_EQ(TGUIChat::GetCommandStringFromText(c.text), c.command) << ToUtf8(c.text);
    // The code is found regardless of case, so "W" is a whisper. "wave" gives none although it
    // begins with the same letter.
    EXPECT_EQ(TGUIChat::GetCommandFromText(c.text), c.code) << ToUtf8(c.text);
    // The payload is what follows the first space after the command. With nothing after it, "/sys"
    // comes back whole, and a text without a command gives an empty payload.
    EXPECT_EQ(TGUIChat::GetPayloadFromText(c.text), c.payload) << ToUtf8(c.text);
  }
}

TEST_F(ChatTest, AnEntryWithoutSenderIsFromAGuestInTheDefaultColour) {
  auto chat = NewWidget<TGUIChat>(V(10, 10), V(300, 200));
  chat->SetDefaultTextColor(TColor::Create(10, 20, 30));
  auto plain = TData::Create();
  plain->AddString(u"text", u"Who is there?");
  // Given straight to the chat without an event, with neither a sender nor colours, so the
  // defaults have to be filled in.
  chat->AddEntryFromData(plain);
  auto named = TData::Create();
  named->AddString(u"text", u"The station manager.");
  named->AddString(u"senderName", u"Anna");
  named->Add(u"senderColor", Value(TColor::Create(200, 0, 0)));
  named->Add(u"textColor", Value(TColor::Create(0, 0, 200)));
  chat->AddEntryFromData(named);

  ASSERT_EQ(chat->guiList->entries.size(), 2u);
  const auto guest = std::dynamic_pointer_cast<TGUIChatEntry>(chat->guiList->entries[0]);
  const auto anna = std::dynamic_pointer_cast<TGUIChatEntry>(chat->guiList->entries[1]);
  ASSERT_TRUE(guest && anna);
  EXPECT_EQ(guest->data->GetString(u"senderName"), u"guest");
  // The very colour object of the chat, not merely an equal one. The given colours below are
  // compared by their hex value.
  EXPECT_EQ(guest->data->Get(u"senderColor").As<TColor>(), chat->_defaultTextColor);
  EXPECT_EQ(guest->valueColor, chat->_defaultTextColor);
  EXPECT_EQ(anna->data->GetString(u"senderName"), u"Anna");
  EXPECT_EQ(anna->data->Get(u"senderColor").As<TColor>()->ToHex(), TColor::Create(200, 0, 0)->ToHex());
  EXPECT_EQ(anna->valueColor->ToHex(), TColor::Create(0, 0, 200)->ToHex());
  EXPECT_EQ(guest->lifetime, 0) << "entries from data live on";
  EXPECT_EQ(guest->isDragable(), 0);
  EXPECT_GT(anna->rect->GetY(), guest->rect->GetY()) << "the second entry lies below the first";
}

TEST_F(ChatTest, AnEntryIsAsHighAsItsTextWrappedInTheListsWidthAfterTheSendersName) {
  auto chat = NewWidget<TGUIChat>(V(10, 10), V(200, 300));
  auto entryData = TData::Create();
  entryData->AddString(u"senderName", u"Anna");
  entryData->AddString(u"text", u"one two");
  chat->AddEntryFromData(entryData);
  // The same record is changed and used again. The first entry has to keep its own short text, or
  // both would get the same height.
  entryData->AddString(u"text", u"one two three four five six seven eight nine ten eleven");
  chat->AddEntryFromData(entryData);
  const auto& entries = chat->guiList->entries;
  const BitmapFontPtr font = GetBitmapFontManager()->baseFont;
  // The text starts 5 pixels after the name in the bold font.
  const float name = GetBitmapFontManager()
                         ->baseFontBold->drawStyled(u"Anna:", 0, 0, nullptr, TBitmapFont::STYLE_SHADOW, 0)
                         ->x;
  // Wrapping uses what remains of the panel's width beside the name and the gap of 5, so a longer
  // name leads to earlier wrapping.
  const float available = chat->guiList->guiEntriesPanel->GetContentScreenWidth() - name - 5;
  for (const auto& entry : entries) {
    // Measures with the entry's own font and style. The height of 2000 leaves room for all the
    // lines, so the returned y is that of the complete text.
    const float text = font->drawBlock(entry->GetValue(), 0, 0, available, 2000, nullptr, nullptr,
                                       TBitmapFont::STYLE_SHADOW, 0)
                           ->y;
    // Five pixels are added below the text.
    EXPECT_EQ(entry->rect->GetH(), text + 5) << ToUtf8(entry->GetValue());
  }
  EXPECT_GT(entries[1]->rect->GetH(), entries[0]->rect->GetH()) << "the long text wraps";
  // The first entry starts at 0 and the second directly at its end, with no further gap.
  EXPECT_EQ(entries[1]->rect->GetY(), entries[0]->rect->GetH());
}

TEST_F(ChatTest, TheInputRunsAlongTheBottomAndTheListFillsTheRest) {
  auto chat = NewWidget<TGUIChat>(V(10, 10), V(300, 200));
  // The input is 30 high and sits at the bottom: 200 - 30 = 170, which is also the height left for
  // the list. On screen the chat's own 10 is added.
  EXPECT_EQ(chat->guiInput->rect->GetY(), 170);
  EXPECT_EQ(chat->guiInput->rect->GetW(), 300);
  EXPECT_EQ(chat->guiInput->rect->GetH(), 30);
  EXPECT_EQ(chat->guiInput->GetScreenY(), 180) << "placed in the chat";
  EXPECT_EQ(chat->guiList->rect->GetW(), 300);
  EXPECT_EQ(chat->guiList->rect->GetH(), 170);
  EXPECT_EQ(chat->guiInput->maxLength, 32);
  chat->SetPadding(10, 5, 10, 5);
  // The first and third padding take 20 from the height, so 200 - 20 - 30 = 150. The second and
  // fourth take 10 from the width, leaving 290.
  EXPECT_EQ(chat->guiInput->rect->GetY(), 150);
  EXPECT_EQ(chat->guiList->rect->GetW(), 290);
  EXPECT_EQ(chat->guiList->rect->GetH(), 150);
  chat->HideChat();
  EXPECT_EQ(chat->guiList->IsVisible(), 0);
  chat->ShowChat();
  EXPECT_EQ(chat->guiList->IsVisible(), 1);
}

TEST_F(ChatTest, TheHistoryKeepsTheLastFiftyTextsAndEverySendDelaysTheNextActivation) {
  auto chat = NewWidget<TGUIChat>(V(10, 10), V(300, 200));
  for (int i = 1; i <= 52; ++i) {
    chat->guiInput->SetValue(u"line " + IntToText(i));  // a value set by code ends as an edit does
    // A frame for each value, so that it is handled before the next one replaces it.
    Frame();
  }
  ASSERT_EQ(chat->guiInputHistory.size(), 50u);
  EXPECT_EQ(chat->guiInputHistory.front(), u"line 3");
  EXPECT_EQ(chat->guiInputHistory.back(), u"line 52");
  // The last value was sent in the frame just run, so the timer is exactly 100 ahead of the
  // current time.
  EXPECT_EQ(ChatAntiSpamTimer(), Time::GetAppTimeGone() + 100);
}

TEST_F(ChatTest, EntriesHideAfterTheirShowTimeAndComeBackWhileTheMouseIsOverTheList) {
  auto chat = NewWidget<TGUIChat>(V(10, 10), V(300, 200));
  chat->SetDefaultHideEntryTime(1000);
  auto entryData = TData::Create();
  entryData->AddString(u"text", u"Ratings are in.");
  chat->AddEntryFromData(entryData);
  const auto entry = chat->guiList->entries.at(0);
  // Outside the list, since hovering would keep the entry shown.
  MoveMouse(600, 600);
  // The frame counts lie on either side of the show time of 1000: 70 frames are longer than it, 50
  // are shorter.
  Frames(70);
  EXPECT_EQ(entry->IsVisible(), 0);
  // Inside the list, which covers x from 10 to 310 and y from 10 to 180.
  MoveMouse(100, 50);
  Frames(2);
  EXPECT_EQ(entry->IsVisible(), 1);
  MoveMouse(600, 600);
  Frames(50);
  EXPECT_EQ(entry->IsVisible(), 1) << "shown for another second from the last hover";
  // Together with the 50 frames before, 70 have passed since the mouse left, so the time is over.
  Frames(20);
  EXPECT_EQ(entry->IsVisible(), 0);
}

TEST_F(ChatTest, ARemovedChatHearsNothingMoreAndIsFreed) {
  Frame();  // the GUI's own listeners are in place
  // Counted before the chat exists, so that everything it registers shows up as a difference.
  const int listeners = EventManager().GetRegisteredListenersCount();
  auto chat = NewWidget<TGUIChat>(V(10, 10), V(300, 200));
  std::weak_ptr<TGUIChat> watch = chat;
  // Holds the list beyond the removal, so that the test can still look into it after the event
  // below.
  const auto list = chat->guiList;
  chat->Remove();
  EXPECT_EQ(EventManager().GetRegisteredListenersCount(), listeners) << "its own, its list's and scrollers'";
  EXPECT_FALSE(IsManaged(chat));
  EXPECT_FALSE(IsManaged(list)) << "the list goes with it";
  EXPECT_FALSE(IsManaged(chat->guiInput)) << "and the input";
  auto entryData = TData::Create();
  // A channel that a new chat listens to by default, so only the removal can explain an empty
  // list.
  entryData->AddNumber(u"channels", CHAT_CHANNEL_GLOBAL);
  entryData->AddString(u"text", u"Anyone?");
  TEventSimple::Create(u"chat.onAddEntry", entryData)->Trigger();
  EXPECT_TRUE(list->entries.empty());
  chat.reset();
  // The test still holds the list, so this also shows that the list does not keep its chat alive.
  EXPECT_TRUE(watch.expired());
}
