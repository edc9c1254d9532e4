// The game's chat: the framework chat (Qelt/gfx/guichat.h) bound to the players. Own entries carry
// the active player's id; every entry shown names and colours its sender by that id, and an id
// without a player (0 or below, or no such player) makes a system entry, "SYSTEM" in red.
//
//   auto chat = NewWidget<TGUIGameChat>(TVec2D::Create(515, 404), TVec2D::Create(278, 180), u"InGame");
//   TEventSimple::Create(u"chat.onAddEntry", entry)->Trigger();   // entry: "senderID", "channels", "text"
#pragma once

#include <memory>

#include "Qelt/gfx/guichat.h"

class TGUIGameChat : public TGUIChat {
  ZEVRA_TYPE(TGUIGameChat, TGUIChat)

  TGUIGameChat& Create(const VecPtr& position, const VecPtr& dimension, StringView limitState = {}) override;

  // The active player's id.
  int GetSenderID() const override;
  // Fills in "senderName" and "senderColor" (and "textColor" for system entries) from the entry's
  // "senderID", then adds it as the framework chat does.
  int AddEntryFromData(const std::shared_ptr<TData>& entryData) override;
};

void InitModuleGameChat();
