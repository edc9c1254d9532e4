/*
 * Completes chat entries with what the players know: an entry arrives with a sender id, and the
 * name and colour found for that id are written into the same record before the framework chat
 * adds it.
 */
#include "game/ingame/gamechat.h"

#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/playerbase.h"

TGUIGameChat& TGUIGameChat::Create(const VecPtr& position, const VecPtr& dimension, StringView limitState) {
  TGUIChat::Create(position, dimension, limitState);
  return *this;
}

int TGUIGameChat::GetSenderID() const { return GetPlayerBaseCollection().playerID; }

// The fields go into the caller's own record, not a copy, and they must be there before the base
// class call at the end. An entry without "senderID" reads as 0 and becomes a system entry.
int TGUIGameChat::AddEntryFromData(const std::shared_ptr<TData>& entryData) {
  if (!entryData) return 0;
  const int senderID = entryData->GetInt(u"senderID", 0);
  // Id -1 would name the active player: only real ids name a sender.
  const auto player = senderID >= 1 ? GetPlayerBase(senderID) : nullptr;
  if (player) {
    entryData->AddString(u"senderName", player->Name);
    entryData->Add(u"senderColor", Value(player->color));
  } else {
    entryData->AddString(u"senderName", u"SYSTEM");
    entryData->Add(u"senderColor", Value(TColor::Create(220, 50, 50, 1.0f)));
    entryData->Add(u"textColor", Value(TColor::Create(220, 80, 70, 1.0f)));
  }
  return TGUIChat::AddEntryFromData(entryData);
}

void InitModuleGameChat() {
  ZEVRA_INIT_ONCE();
  InitModuleGUIChat();
  InitModulePlayerBase();
  RegisterType<TGUIGameChat>()
      .Method(u"Create", &TGUIGameChat::Create)
      .Method(u"GetSenderID", &TGUIGameChat::GetSenderID)
      .Method(u"AddEntryFromData", &TGUIGameChat::AddEntryFromData);
}
