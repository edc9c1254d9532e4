// TGUIChat: a chat panel, a list of entries above a one-line input. A text confirmed with Enter
// is announced as "chat.onAddEntry" (data "senderID", "channels", "text"; sender the chat) and
// every chat listening to one of its channels shows it as a TGUIChatEntry: the sender's name in
// bold, then the wrapped text, fading out when its show time ends. Texts starting with a command
// ("/w name text", "/whisper", "/fluestern": private; "/dev", "/sys": system; any case) go to
// other channels and no chat shows them.
//
//   auto chat = NewWidget<TGUIChat>(TVec2D::Create(515, 404), TVec2D::Create(278, 180), u"InGame");
//   chat->SetDefaultHideEntryTime(10000);   // entries fade out after 10 s; hovering shows them again
//
// Other senders may add "senderName", "senderColor" and "textColor" to the event and name one chat
// as its receiver. The chat keeps the links of its two listeners and drops them, its list and its
// input with Remove. The game's chat derives from it: GetSenderID and AddEntryFromData are the
// hooks it replaces.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Qelt/gfx/guiinput.h"
#include "Qelt/gfx/guilistbase.h"
#include "Qelt/gfx/guilistitem.h"
#include "Qelt/gfx/guipanel.h"

// Channel bits; ordinary texts go to all three bits of CHAT_CHANNEL_GLOBAL.
inline constexpr int32_t CHAT_CHANNEL_NONE = 0;
inline constexpr int32_t CHAT_CHANNEL_SYSTEM = 2;
inline constexpr int32_t CHAT_CHANNEL_PRIVATE = 4;
inline constexpr int32_t CHAT_CHANNEL_GLOBAL = 8 | 16 | 32;
// Commands at the start of a text.
inline constexpr int32_t CHAT_COMMAND_NONE = 0;
inline constexpr int32_t CHAT_COMMAND_WHISPER = 1;
inline constexpr int32_t CHAT_COMMAND_SYSTEM = 2;

// The application time (ms, Time::GetAppTimeGone) before which a chat input should not be
// activated again; every send sets it ChatAntiSpamTime() ms ahead.
int64_t& ChatAntiSpamTimer();
int32_t& ChatAntiSpamTime();

class TGUIChat : public TGUIPanel {
  ZEVRA_TYPE(TGUIChat, TGUIPanel)

  // The longest history kept.
  static constexpr int HISTORY_LIMIT = 50;
  // The input takes at most this many characters.
  static constexpr int INPUT_MAX_LENGTH = 32;

  ColorPtr _defaultTextColor = TColor::Create(0, 0, 0, 1.0f);
  int32_t _defaultHideEntryTime = 0;  // ms new entries are shown; 0: always
  int32_t _channels = 0;
  std::shared_ptr<TGUIListBase> guiList;
  std::shared_ptr<TGUIinput> guiInput;
  int32_t guiInputPositionRelative = 0;  // for derived chats; the chat does not read it
  std::vector<String> guiInputHistory;   // sent texts, oldest first
  int32_t keepInputActive = 1;           // for derived chats; the chat does not read it

  // Managed, listening to the private, system and global channels.
  virtual TGUIChat& Create(const VecPtr& position, const VecPtr& dimension, StringView limitState = {});

  virtual int HideChat();
  virtual int ShowChat();
  virtual int isListeningToChannel(int32_t channels) const;
  virtual int setListenToChannel(int32_t channels, int enable);
  virtual int SetDefaultHideEntryTime(int milliseconds);
  virtual int SetDefaultTextColor(const ColorPtr& color);
  // The local sender's id; a derived chat supplies it.
  virtual int GetSenderID() const { return 0; }
  // The listener of the input's "guiobject.onChange": a text that is not blank is sent.
  static int onInputChange(TEventBase& event);
  // The listener of "chat.onAddEntry": texts of the channels listened to without a command.
  virtual int onAddEntry(TEventBase& event);
  // The command's channel: private, system, else global.
  static int32_t getChannelsFromText(StringView text);
  // What follows the command and its space (the whole trimmed text without a space); empty
  // without a command.
  static String GetPayloadFromText(StringView text);
  // The characters after "/" up to the first space; empty without "/".
  static String GetCommandStringFromText(StringView text);
  static int32_t GetCommandFromText(StringView text);
  virtual int AddEntry(const GUIObjectPtr& entry);
  // An entry of "text" from "senderName" ("guest" without) in "senderColor" and "textColor"
  // (the default text colour without); shown for the default hide time.
  virtual int AddEntryFromData(const std::shared_ptr<TData>& entryData);

  // The listeners, the list and the input end with the chat.
  int Remove() override;
  // The input along the bottom (as high as it must be), the list above it.
  int Resize(float w = 0, float h = 0) override;
  // While the mouse is over the list, every entry is shown again.
  int Update() override;
};

class TGUIChatEntry : public TGUIListItem {
  ZEVRA_TYPE(TGUIChatEntry, TGUIListItem)

  int32_t paddingBottom = 5;  // below the text

  // Not draggable, managed, in every state; one second of life and show time.
  TGUIChatEntry& Create(const VecPtr& position, const VecPtr& dimension, StringView text) override;
  // Creates the entry of the text from the sender; lifetime and show time in ms (0: unlimited).
  virtual TGUIChatEntry& CreateSimple(StringView text, const ColorPtr& textColor, StringView senderName,
                                      const ColorPtr& senderColor, int lifetime);

  // A non-empty name and a colour are stored in the data record ("senderName", "senderColor").
  virtual int SetSender(StringView name, const ColorPtr& color);
  // The width (height) of the nearest ancestor of the type; without a parent the entry's own.
  virtual float getParentWidth(StringView className);
  virtual float getParentHeight(StringView className);

  // Measures the entry (name and wrapped text in the width the list gives it), resizes it to that
  // and lays the list out again when the size changed.
  VecPtr GetDimension() const override;
  // A new width of the list measures the entry again.
  int onParentResize() override;
  int DrawContent() override;

 private:
  VecPtr Measure();
  // The width the text may take: the entries panel's (else the parent's) content width less the
  // entry's x.
  int AvailableWidth();
  // The sender name + ":" in bold with the shadow (drawn or only measured); the text's offset.
  VecPtr SenderOffset(float x, float y, int draw);
};

void InitModuleGUIChat();
