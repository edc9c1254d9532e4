/*
 * Triggers "chat.onAddEntry" events and checks the entry that the chat widget adds for each: the
 * sender's name and the colours follow the senderID in the event data. The test sets a player for
 * id 3 and makes 2 the active id, so the table can set a known sender against ids that end up as
 * "SYSTEM".
 */
#include "game/ingame/gamechat.h"

#include <gtest/gtest.h>

#include "interfacetest.h"

namespace {

class GameChatTest : public InterfaceTest {
 protected:
  // A value that is not a TColor gives "none", so a wrong type shows up as a readable mismatch
  // instead of a null access.
  static String Rgb(const Value& color) {
    const auto c = color.As<TColor>();
    return c ? IntToText(c->r) + u"," + IntToText(c->g) + u"," + IntToText(c->b) : String(u"none");
  }
};

TEST_F(GameChatTest, EntriesNameAndColourTheirSenderByPlayerIdOrShowAsSystem) {
  auto anna = std::make_shared<TPlayerBase>();
  anna->Name = u"Anna";
  anna->color = TPlayerColor::Create(40, 90, 170);
  GetPlayerBaseCollection().Set(3, anna);
  GetPlayerBaseCollection().playerID = 2;
  const auto chat = NewWidget<TGUIGameChat>(V(515, 404), V(278, 180), u"InGame");
  EXPECT_EQ(chat->GetSenderID(), 2) << "the active player";

  struct Case {
    int senderID;
    const char16_t* name;
    const char16_t* senderColor;
    const char16_t* textColor;
  };
  // clang-format off
  const Case cases[] = {
      { 3, u"Anna",   u"40,90,170", u"0,0,0"},  // the chat's text colour
      { 0, u"SYSTEM", u"220,50,50", u"220,80,70"},
      { 7, u"SYSTEM", u"220,50,50", u"220,80,70"},
      {-1, u"SYSTEM", u"220,50,50", u"220,80,70"},  // not the active player
  };
  // clang-format on
  for (const Case& c : cases) {
    auto entry = TData::Create();
    entry->AddNumber(u"senderID", c.senderID);
    entry->AddNumber(u"channels", CHAT_CHANNEL_GLOBAL);
    entry->AddString(u"text", u"Who bought the film?");
    // Entries pile up over the cases, so the count is taken anew; growth by exactly one also
    // proves that back() is this case's entry.
    const std::size_t before = chat->guiList->entries.size();
    TEventSimple::Create(u"chat.onAddEntry", entry)->Trigger();
    ASSERT_EQ(chat->guiList->entries.size(), before + 1) << c.senderID;
    const auto shown = std::dynamic_pointer_cast<TGUIChatEntry>(chat->guiList->entries.back());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->data->GetString(u"senderName"), c.name) << c.senderID;
    EXPECT_EQ(Rgb(shown->data->Get(u"senderColor")), c.senderColor) << c.senderID;
    EXPECT_EQ(Rgb(Value(shown->valueColor)), c.textColor) << c.senderID;
  }
  EXPECT_EQ(chat->AddEntryFromData(nullptr), 0);
}

}  // namespace
