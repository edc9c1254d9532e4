/*
 * Turns typed text into chat entries by way of the event bus. The input's change event reaches
 * onInputChange, which announces the text; each chat's onAddEntry then filters by receiver,
 * command and channel, and AddEntryFromData builds an entry for the list. The sending chat has no
 * shortcut: it shows its own text only by receiving its own event. Entries measure themselves
 * against the width of the surrounding panel and have the list laid out again when their size
 * changes. The anti-spam values are shared by all chats.
 */
#include "Qelt/gfx/guichat.h"

#include <algorithm>

#include "Qelt/core/time.h"
#include "Qelt/gfx/guievents.h"
#include "Qelt/gfx/guimanager.h"
#include "Qelt/gfx/guiscrollablepanel.h"
#include "Qelt/gfx/inputmanager.h"
#include "Qelt/platform/console.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/input.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/typebuilder.h"

namespace {

// How long Enter stays blocked after a send, so that nothing else takes it.
constexpr int kEnterBlockMs = 250;
// Shown when the entry data has no "senderName", as with texts sent from the chat's own input.
constexpr char16_t kDefaultSenderName[] = u"guest";
// An entry fades out during the last part of its show time.
constexpr float kFadeMs = 500;
// Entries are measured and drawn in a block of this height: in effect unlimited.
constexpr float kEntryBlockHeight = 2000;

struct ChatState {
  // A point in application time in milliseconds, whereas the field below is a duration.
  int64_t antiSpamTimer = 0;
  int32_t antiSpamTime = 100;
};

}  // namespace

int64_t& ChatAntiSpamTimer() { return SharedState<ChatState>::Get().antiSpamTimer; }
int32_t& ChatAntiSpamTime() { return SharedState<ChatState>::Get().antiSpamTime; }

// The chat.

TGUIChat& TGUIChat::Create(const VecPtr& position, const VecPtr& dimension, StringView limitState) {
  // The panel comes first because the list is sized from the panel's content area.
  TGUIPanel::Create(position, dimension, limitState);
  const GUIObjectPtr self = SelfWidget();
  // The list and the input are managed widgets of their own that only link to the chat.
  guiList = NewWidget<TGUIListBase>(
      TVec2D::Create(0, 0), TVec2D::Create(GetContentScreenWidth(), GetContentScreenHeight()), limitState);
  guiList->setOption(FLAG_ACCEPTS_DROP, 0);
  // Without sorting, entries stay in the order in which they were added, and autoscroll below
  // follows the newest.
  guiList->SetAutosortItems(0);
  guiList->SetAcceptDrop(Value(u""));
  guiList->setParent(self);
  guiList->SetAutoscroll(1);
  guiList->SetBackground(nullptr);
  // The input starts just below the chat's lower edge; the Resize call further down moves it
  // inside, unless it ignores its parent's position.
  guiInput = NewWidget<TGUIinput>(TVec2D::Create(0, dimension ? dimension->y : 0),
                                  TVec2D::Create(dimension ? dimension->x : -1, -1), u"", INPUT_MAX_LENGTH,
                                  limitState);
  // onInputChange finds the chat through this parent link; without it, typed texts would be
  // dropped.
  guiInput->setParent(self);
  // Both widgets must exist by now, since this call places the input and shortens the list to make
  // room for it.
  Resize(dimension ? dimension->x : 0, dimension ? dimension->y : 0);
  // The bits 2, 4 and 56 add up to 62 in _channels.
  setListenToChannel(CHAT_CHANNEL_PRIVATE | CHAT_CHANNEL_SYSTEM | CHAT_CHANNEL_GLOBAL, 1);
  TEventManager& bus = EventManager();
  AddEventListener(
      bus.registerListenerFunction(GUIObjectEvent::kOnChange, &TGUIChat::onInputChange, Value(guiInput)));
  // The method is given by name, so this string must match the name registered in
  // InitModuleGUIChat.
  AddEventListener(bus.registerListenerMethod(ChatEvent::kOnAddEntry, self, u"onAddEntry"));
  GUIManager().Add(self, 0);
  return *this;
}

int TGUIChat::HideChat() { return guiList ? guiList->Hide() : 0; }
int TGUIChat::ShowChat() { return guiList ? guiList->Show() : 0; }

// One common bit is enough: a text for the global channels (56) is accepted even if only bit 8 is
// on. CHAT_CHANNEL_NONE never matches.
int TGUIChat::isListeningToChannel(int32_t channels) const { return (_channels & channels) != 0 ? 1 : 0; }

int TGUIChat::setListenToChannel(int32_t channels, int enable) {
  // Other channels keep their setting: switching the global ones off turns 62 into 6.
  _channels = enable != 0 ? (_channels | channels) : (_channels & ~channels);
  return 0;
}

int TGUIChat::SetDefaultHideEntryTime(int milliseconds) {
  // Entries already in the list keep their show time; the value is read when an entry is built.
  _defaultHideEntryTime = milliseconds;
  return 0;
}

int TGUIChat::SetDefaultTextColor(const ColorPtr& color) {
  // The pointer is kept, not a copy. The colour also serves as the sender's colour when the data
  // names none.
  _defaultTextColor = color;
  return 0;
}

int TGUIChat::onInputChange(TEventBase& event) {
  const auto input = event.GetSender().As<TGUIinput>();
  // A static listener has no chat of its own, so it takes the sender's parent. An input placed
  // under something other than a chat is ignored.
  const auto chat = input ? std::dynamic_pointer_cast<TGUIChat>(input->GetParentObject()) : nullptr;
  if (!chat) return 0;
  const String text = input->GetValue();
  // Blank text is neither sent nor stored in the history, and the input is left as it is.
  if (TrimText(text).empty()) return 0;
  auto entryData = TData::Create();
  entryData->AddNumber(u"senderID", chat->GetSenderID());
  entryData->AddNumber(u"channels", getChannelsFromText(text));
  entryData->AddString(u"text", text);
  // The event names the chat as sender but no receiver, so other chats can show the text as well.
  // Trigger comes before the input is cleared.
  TEventSimple::Create(ChatEvent::kOnAddEntry, entryData, Value(chat))->Trigger();
  KeyManager().blockKey(Key::kEnter, kEnterBlockMs);
  // With the default of 100, a text sent at 12000 ms sets the timer to 12100.
  ChatAntiSpamTimer() = Time::GetAppTimeGone() + ChatAntiSpamTime();
  // Texts are values, so every send is a new history entry.
  std::vector<String>& history = chat->guiInputHistory;
  history.push_back(text);
  // The oldest texts go first: the 51st entry pushes out one. Commands are kept in the history
  // too.
  if (history.size() > static_cast<std::size_t>(HISTORY_LIMIT))
    history.erase(history.begin(), history.end() - HISTORY_LIMIT);
  input->SetValue(u"");
  return 1;
}

int TGUIChat::onAddEntry(TEventBase& event) {
  const Value& receiver = event.GetReceiver();
  // An event without a receiver is meant for every chat; one with a receiver only for that chat.
  if (!receiver.IsNull() && receiver.Object().get() != this) return 0;
  const auto entryData = event.GetData();
  const String text = entryData ? entryData->GetString(u"text") : String();
  // A text such as "/w bob hi" ends here even though the private channel is on. Private and system
  // entries therefore come from events that carry the channel bits but plain text.
  if (GetCommandFromText(text) != CHAT_COMMAND_NONE) return 0;
  // Missing data counts as CHAT_CHANNEL_NONE, which fails this test, so AddEntryFromData is not
  // called with null from here.
  if (isListeningToChannel(entryData ? entryData->GetInt(u"channels", CHAT_CHANNEL_NONE)
                                     : CHAT_CHANNEL_NONE) == 0) {
    GetConsole().WriteLine(u"onAddEntry - unknown channel, not interested");
    return 0;
  }
  return AddEntryFromData(entryData);
}

int32_t TGUIChat::getChannelsFromText(StringView text) {
  switch (GetCommandFromText(text)) {
    case CHAT_COMMAND_WHISPER:
      return CHAT_CHANNEL_PRIVATE;
    case CHAT_COMMAND_SYSTEM:
      return CHAT_CHANNEL_SYSTEM;
    // An unknown command such as "/foo" also lands here and is then shown as ordinary text.
    default:
      return CHAT_CHANNEL_GLOBAL;
  }
}

String TGUIChat::GetPayloadFromText(StringView text) {
  const String trimmed = TrimText(text);
  if (!StartsWith(trimmed, u"/")) return String();
  const std::size_t space = trimmed.find(u' ');
  // "/w bob hi" gives "bob hi", while "/w" alone gives "/w". Only the first space is skipped, so a
  // second one stays in the result.
  return space == String::npos ? trimmed : trimmed.substr(space + 1);
}

String TGUIChat::GetCommandStringFromText(StringView text) {
  const String trimmed = TrimText(text);
  if (!StartsWith(trimmed, u"/")) return String();
  const std::size_t space = trimmed.find(u' ');
  // For "/w bob" the space is at index 2, so one character is taken: "w". "/ bob" gives an empty
  // command.
  return trimmed.substr(1, space == String::npos ? String::npos : space - 1);
}

int32_t TGUIChat::GetCommandFromText(StringView text) {
  // Unknown commands and plain text both yield CHAT_COMMAND_NONE, so callers cannot tell them
  // apart by this result.
  const String command = ToLowerText(GetCommandStringFromText(text));
  if (command == u"fluestern" || command == u"whisper" || command == u"w") return CHAT_COMMAND_WHISPER;
  if (command == u"dev" || command == u"sys") return CHAT_COMMAND_SYSTEM;
  return CHAT_COMMAND_NONE;
}

int TGUIChat::AddEntry(const GUIObjectPtr& entry) { return guiList ? guiList->AddItem(entry, Value()) : 0; }

int TGUIChat::AddEntryFromData(const std::shared_ptr<TData>& entryData) {
  if (!entryData) return 0;
  const auto colorOr = [&](StringView key) {
    // A missing key and a value that is not a colour both lead to the default text colour.
    const auto color = entryData->Get(Value(String(key))).As<TColor>();
    return color ? color : _defaultTextColor;
  };
  auto entry = std::make_shared<TGUIChatEntry>();
  // The lifetime of 0 lets the entry stay in the list after its show time has run out, which is
  // what allows Update to bring it back.
  entry->CreateSimple(entryData->GetString(u"text"), colorOr(u"textColor"),
                      entryData->GetString(u"senderName", kDefaultSenderName), colorOr(u"senderColor"), 0);
  entry->SetShowtime(_defaultHideEntryTime);
  return AddEntry(entry);
}

int TGUIChat::Remove() {
  TGUIPanel::Remove();
  // The list and the input are registered with the manager separately, so each needs its own
  // Remove.
  if (guiList) guiList->Remove();
  if (guiInput) guiInput->Remove();
  return 1;
}

int TGUIChat::Resize(float w, float h) {
  // The panel takes its new size first, because the content sizes read below depend on it.
  TGUIPanel::Resize(w, h);
  float inputHeight = 0;
  // The input can still be null if a resize happens before Create has made it. An input that
  // ignores its parent's position takes no space, so the list gets the full height.
  if (guiInput && !guiInput->hasOption(FLAG_IGNORE_PARENT_POSITION)) {
    guiInput->Resize(GetContentScreenWidth(), 0);  // the input's least height
    // The height is read after the input has been resized. With a content height of 180 and an
    // input 25 high, the input sits at 155 and the list is 155 high.
    guiInput->SetPosition(0, GetContentScreenHeight() - guiInput->GetScreenHeight());
    inputHeight = guiInput->GetScreenHeight();
  }
  if (guiList) guiList->Resize(GetContentScreenWidth(), GetContentScreenHeight() - inputHeight);
  return 0;
}

int TGUIChat::Update() {
  TGUIPanel::Update();
  if (guiList && guiList->_mouseOverArea != 0) {
    // The loop runs over a copy, so a change to the list's entries during Show cannot invalidate
    // it.
    for (const GUIObjectPtr& entry : std::vector<GUIObjectPtr>(guiList->entries)) entry->Show();
  }
  return 0;
}

// Its entries.

TGUIChatEntry& TGUIChatEntry::Create(const VecPtr& position, const VecPtr& dimension, StringView text) {
  CreateBase(position, dimension, u"");
  Measure();
  SetValue(text);
  SetLifetime(1000);
  SetShowtime(1000);
  GUIManager().Add(SelfWidget(), 0);
  return *this;
}

TGUIChatEntry& TGUIChatEntry::CreateSimple(StringView text, const ColorPtr& textColor, StringView senderName,
                                           const ColorPtr& senderColor, int lifetime) {
  Create(nullptr, nullptr, text);
  // These replace the one second that Create has set.
  SetLifetime(lifetime);
  SetShowtime(lifetime);
  SetSender(senderName, senderColor);
  SetValue(text);
  SetValueColor(textColor);
  // The sender's name takes up room in front of the text, so the entry is measured again once the
  // name is stored.
  Measure();
  return *this;
}

int TGUIChatEntry::SetSender(StringView name, const ColorPtr& color) {
  // An empty name or a null colour leaves the stored value alone, so neither can be cleared this
  // way.
  if (!name.empty()) data->AddString(u"senderName", String(name));
  if (color) data->Add(u"senderColor", Value(color));
  return 0;
}

float TGUIChatEntry::getParentWidth(StringView className) {
  return GetParentObject() ? GetParent(className)->GetScreenWidth() : GetScreenWidth();
}

float TGUIChatEntry::getParentHeight(StringView className) {
  return GetParentObject() ? GetParent(className)->GetScreenHeight() : GetScreenHeight();
}

int TGUIChatEntry::AvailableWidth() {
  // The scrollable panel is preferred because its content width is what the entries share. With
  // 278 pixels there and the entry at x 4, the text gets 274.
  GUIObjectPtr area = std::dynamic_pointer_cast<TGUIScrollablePanel>(GetParent(u"TGUIScrollablePanel"));
  if (!area) area = GetParentObject();
  const float width = area ? area->GetContentScreenWidth() : GetContentScreenWidth();
  return TruncToInt(width - rect->GetX());
}

TGUIobject::VecPtr TGUIChatEntry::SenderOffset(float x, float y, int draw) {
  const String name = data->GetString(u"senderName");
  const BitmapFontPtr font = GetBitmapFontManager()->baseFontBold;
  if (name.empty() || !font) return TVec2D::Create(0, 0);
  auto color = data->Get(u"senderColor").As<TColor>();
  if (!color) color = TColor::Create(0, 0, 0, 1.0f);
  const auto size = font->drawStyled(name + u":", x, y, color, TBitmapFont::STYLE_SHADOW, draw, -1.0f);
  // The text starts 5 pixels after the name and 1 pixel lower: a name 40 wide gives an offset of
  // 45, 1. Measuring and drawing share this method, so both leave the same room.
  return TVec2D::Create(size->x + 5, 1);
}

TGUIobject::VecPtr TGUIChatEntry::Measure() {
  const BitmapFontPtr font = GetBitmapFontManager()->baseFont;
  if (!font) return rect->dimension;
  const float x = GetScreenX(), y = GetScreenY();
  const VecPtr offset = SenderOffset(x, y, 0);
  const auto available = static_cast<float>(AvailableWidth());
  // The draw argument of 0 makes this a measurement only; DrawContent passes 1 with the same width
  // and block height, so the lines wrap alike.
  auto size = font->drawBlock(value, x + offset->x, y + offset->y, available - offset->x, kEntryBlockHeight,
                              nullptr, nullptr, TBitmapFont::STYLE_SHADOW, 0, 1.0f, 1, 0, -1);
  size->y += static_cast<float>(paddingBottom);
  // The list is laid out again only after a real change. If that layout asks for GetDimension, the
  // call comes back here, finds the same size and stops.
  if (size->x != rect->GetW() || size->y != rect->GetH()) {
    Resize(size->x, size->y);
    if (const auto list = TGUIListBase::FindGUIListBaseParent(GetParentObject())) list->RecalculateElements();
  }
  return size;
}

// Measuring only caches the entry's size and the list's layout, as reading a size would.
TGUIobject::VecPtr TGUIChatEntry::GetDimension() const { return const_cast<TGUIChatEntry*>(this)->Measure(); }

int TGUIChatEntry::onParentResize() {
  Measure();
  return 1;
}

int TGUIChatEntry::DrawContent() {
  const int y = TruncToInt(GetScreenY());
  if (const GUIObjectPtr parent = GetParentObject()) {
    const float top = parent->GetScreenY();
    // Entries wholly above or below the parent are skipped. With a parent from 100 to 250, an
    // entry of height 35 at 60 ends at 95 and is not drawn; one that only touches an edge still
    // is.
    if (top > static_cast<float>(y) + rect->GetH() || static_cast<float>(y) > top + parent->GetScreenHeight())
      return 0;
  }
  const BitmapFontPtr font = GetBitmapFontManager()->baseFont;
  if (!font) return 0;
  const auto available = static_cast<float>(AvailableWidth());
  const SavedDrawingColor saved;
  float shown = saved.Alpha() * GetScreenAlpha();
  if (showtime != 0) {
    // The field showtime is an end point on the Time::GetTimeGone clock, and 0 means no end. With
    // 250 ms left the factor is 0.5; after the end it is clamped to 0, so the entry is invisible
    // but keeps its place.
    const auto left = static_cast<float>(showtime - Time::GetTimeGone());
    shown *= std::clamp(left / kFadeMs, 0.0f, 1.0f);
  }
  GetDrawingLayer().SetAlpha(shown);
  const float x = GetScreenX();
  // This draws the name and returns where the text begins.
  const VecPtr offset = SenderOffset(x, static_cast<float>(y), 1);
  font->drawBlock(value, x + offset->x, static_cast<float>(y) + offset->y, available - offset->x,
                  kEntryBlockHeight, nullptr, valueColor, TBitmapFont::STYLE_SHADOW, 1, 0.5f, 1, 0, -1);
  return 0;
}

void InitModuleGUIChat() {
  ZEVRA_INIT_ONCE();
  // The modules of the panel, list, input and time are set up before the chat types that build on
  // them.
  InitModuleGUIPanel();
  InitModuleGUIList();
  InitModuleGUIInput();
  InitModuleTime();
  RegisterType<TGUIChat>()
      .Constant(u"HISTORY_LIMIT", TGUIChat::HISTORY_LIMIT)
      .Constant(u"INPUT_MAX_LENGTH", TGUIChat::INPUT_MAX_LENGTH)
      .Constant(u"CHAT_CHANNEL_SYSTEM", CHAT_CHANNEL_SYSTEM)
      .Constant(u"CHAT_CHANNEL_PRIVATE", CHAT_CHANNEL_PRIVATE)
      .Constant(u"CHAT_CHANNEL_GLOBAL", CHAT_CHANNEL_GLOBAL)
      .Constant(u"CHAT_COMMAND_NONE", CHAT_COMMAND_NONE)
      .Constant(u"CHAT_COMMAND_WHISPER", CHAT_COMMAND_WHISPER)
      .Constant(u"CHAT_COMMAND_SYSTEM", CHAT_COMMAND_SYSTEM)
      .Field(u"_defaultTextColor", &TGUIChat::_defaultTextColor)
      .Field(u"_defaultHideEntryTime", &TGUIChat::_defaultHideEntryTime)
      .Field(u"_channels", &TGUIChat::_channels)
      .Field(u"guiList", &TGUIChat::guiList)
      .Field(u"guiInput", &TGUIChat::guiInput)
      .Field(u"guiInputPositionRelative", &TGUIChat::guiInputPositionRelative)
      .Field(u"guiInputHistory", &TGUIChat::guiInputHistory)
      .Field(u"keepInputActive", &TGUIChat::keepInputActive)
      .Method(u"Create", &TGUIChat::Create)
      .Method(u"HideChat", &TGUIChat::HideChat)
      .Method(u"ShowChat", &TGUIChat::ShowChat)
      .Method(u"isListeningToChannel", &TGUIChat::isListeningToChannel)
      .Method(u"setListenToChannel", &TGUIChat::setListenToChannel)
      .Method(u"SetDefaultHideEntryTime", &TGUIChat::SetDefaultHideEntryTime)
      .Method(u"SetDefaultTextColor", &TGUIChat::SetDefaultTextColor)
      .Method(u"GetSenderID", &TGUIChat::GetSenderID)
      .Function(u"onInputChange", &TGUIChat::onInputChange)
      .Method(u"onAddEntry", &TGUIChat::onAddEntry)
      .Function(u"getChannelsFromText", &TGUIChat::getChannelsFromText)
      .Function(u"GetPayloadFromText", &TGUIChat::GetPayloadFromText)
      .Function(u"GetCommandStringFromText", &TGUIChat::GetCommandStringFromText)
      .Function(u"GetCommandFromText", &TGUIChat::GetCommandFromText)
      .Method(u"AddEntry", &TGUIChat::AddEntry)
      .Method(u"AddEntryFromData", &TGUIChat::AddEntryFromData)
      .Method(u"Remove", &TGUIChat::Remove)
      .Method(u"Resize", &TGUIChat::Resize)
      .Method(u"Update", &TGUIChat::Update);
  // The registered "getDimension" measures the entry, so a call by that name can also resize it
  // and lay out its list.
  RegisterType<TGUIChatEntry>()
      .Field(u"paddingBottom", &TGUIChatEntry::paddingBottom)
      .Method(u"Create", &TGUIChatEntry::Create)
      .Method(u"CreateSimple", &TGUIChatEntry::CreateSimple)
      .Method(u"SetSender", &TGUIChatEntry::SetSender)
      .Method(u"getParentWidth", &TGUIChatEntry::getParentWidth)
      .Method(u"getParentHeight", &TGUIChatEntry::getParentHeight)
      .Method(u"getDimension", &TGUIChatEntry::GetDimension)
      .Method(u"onParentResize", &TGUIChatEntry::onParentResize)
      .Method(u"DrawContent", &TGUIChatEntry::DrawContent);
}
