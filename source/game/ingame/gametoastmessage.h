// The game's toast message: a nine-patch background chosen by the message type, a bold caption, a
// text with an optional click hint, an optional line telling when the toast closes by world time,
// and a life bar coloured by priority. Opening, closing, life time and clicks are the toast
// message's (toastmessage.h).
//
//   auto toast = std::make_shared<TGameToastMessage>();      // 250 x 50
//   toast->SetMessageType(TGameToastMessage::TYPE_NEGATIVE);  // sprite "gfx_toastmessage.negative"
//   toast->SetCaption(u"Credit refused");
//   toast->SetText(u"The bank gives no further credit.");
//   toast->SetCloseAtWorldTime(GetWorldTime().MakeTime(1985, 1, 9, 0, 0));
//   toast->AddCloseOnEvent(u"room.onLeave");                  // closes on that event from itself
//   GetToastMessageCollection()->AddMessage(toast, u"TOPRIGHT");
//
// The height follows the content: every change of the texts, the type, the life time or the closing
// time lays the toast out again (RecalculateHeight). Fonts are the font manager's base fonts (bold
// caption, regular text, italic closing line); a missing font measures and draws nothing. The
// closing line is the localized _closeAtWorldTimeText with "%H%", "%I%", "%S%", "%D%", "%Y%",
// "%SEASON%" and "%TIME%" ("h:i", preceded by the formatted day when it closes on a later day).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Qelt/core/eventmanager.h"
#include "game/ingame/toastmessage.h"

class TGameToastMessage : public TToastMessage {
  ZEVRA_TYPE(TGameToastMessage, TToastMessage)

  static constexpr int32_t TYPE_INFO = 0;
  static constexpr int32_t TYPE_ATTENTION = 1;
  static constexpr int32_t TYPE_POSITIVE = 2;
  static constexpr int32_t TYPE_NEGATIVE = 3;

  // 250 x 50.
  TGameToastMessage();

  SpritePtr backgroundSprite;
  int32_t messageType = TYPE_INFO;
  int32_t messageCategory = 8;  // ZVRMessageCategory::MISC
  String caption;
  String text;
  String clickText;
  int32_t priority = 0;
  int32_t showBackgroundSprite = 1;
  std::vector<TEventListenerLinkPtr> _registeredEventListener;
  double _closeAtWorldTime = -1.0;
  String _closeAtWorldTimeText = u"closing at %TIME%";

  virtual int SetMessageCategory(int32_t category);
  // 0 to 3 pick the background sprite, other types keep it; then the height is laid out again.
  virtual int SetMessageType(int32_t type);
  virtual int SetCloseAtWorldTimeText(StringView textKey);
  // Closes the toast on the trigger, raised with the toast itself as sender.
  virtual int AddCloseOnEvent(StringView trigger);
  virtual int onReceiveCloseEvent(TEventBase& event);
  // False (and nothing changes) for the present value; else stored and, unless skipped, laid out.
  virtual int SetCaption(StringView value, int skipRecalculation = 0);
  virtual int SetText(StringView value, int skipRecalculation = 0);
  virtual int SetClickText(StringView value, int skipRecalculation = 0);
  // The toast closes itself once the world time has passed it (0 and above; a time of 0 or less
  // shows no closing line).
  virtual int SetCloseAtWorldTime(double worldTime);
  virtual int SetPriority(int32_t value);
  virtual int RecalculateHeight();
  // The screen width less the background's content border, whole.
  virtual int32_t GetContentWidth();
  // The closing line for the closing time as drawn; empty when none is shown.
  virtual String GetCloseAtWorldTimeLine() const;

  // Detaches the close-on-event listeners.
  int Remove() override;
  void Update() override;
  // A life time above 0 takes room for the life bar.
  int SetLifeTime(float seconds) override;
  void RenderBackground(float x, float y) override;
  void RenderForeground(float x, float y) override;

 private:
  // The content border of the background when it is shown; zeros otherwise.
  std::shared_ptr<TRectangle> ContentBorder();
  bool ShowsClosingLine() const;
  int SetTextField(String& field, StringView value, int skipRecalculation);
  void RenderLifeBar(float x, float y, float w);
};

void InitModuleGameToastMessage();
