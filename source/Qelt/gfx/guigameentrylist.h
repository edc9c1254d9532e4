// The lists of network games: TGUIGameList, the game's select list; TGUIGameEntryList, a list
// of announced games in which a repeated announcement of the same host (address and port) only
// refreshes the entry there is; TGUIGameEntry, one announcement as a line "title by host (used/max)".
// An entry keeps its announcement in its data record ("hostIP", "hostPort", "hostName",
// "gameTitle", "slotsUsed", "slotsMax"; optional colours "gameTitleColor", "hostNameColor") and
// removes itself 30 s after its last refresh. The entries are data handed to the list: nothing
// here opens a connection.
//
//   auto games = NewWidget<TGUIGameEntryList>(TVec2D::Create(20, 60), TVec2D::Create(360, 200), u"SYSTEM");
//   games->AddItem(TGUIGameEntry::CreateSimple(u"192.168.0.7", 4544, u"Anna", u"Friday league", 1, 4));
#pragma once

#include <cstdint>
#include <memory>

#include "Qelt/gfx/guiselectlist.h"

class TGUIGameList : public TGUISelectList {
  ZEVRA_TYPE(TGUIGameList, TGUISelectList)

  TGUIGameList& Create(const VecPtr& position, const VecPtr& dimension, StringView limitState = {}) override;
};

class TGUIGameEntryList : public TGUIGameList {
  ZEVRA_TYPE(TGUIGameEntryList, TGUIGameList)

  TGUIGameEntryList& Create(const VecPtr& position, const VecPtr& dimension,
                            StringView limitState = {}) override;

  // A game entry of a host (address and port) the list holds refreshes that entry's lifetime and
  // removes itself (0); anything else is added.
  int AddItem(const GUIObjectPtr& item, const Value& extra = Value()) override;
};

class TGUIGameEntry : public TGUISelectListItem {
  ZEVRA_TYPE(TGUIGameEntry, TGUISelectListItem)

  int32_t paddingBottom = 3;
  int32_t paddingTop = 2;

  // Managed, 30 s of life; its value is not shown.
  TGUIGameEntry& Create(const VecPtr& position, const VecPtr& dimension, StringView value) override;
  // An entry of the announcement, sized to one line.
  static std::shared_ptr<TGUIGameEntry> CreateSimple(StringView hostIP, int hostPort, StringView hostName,
                                                     StringView gameTitle, int slotsUsed, int slotsMax);

  // As wide as the scrollable panel that holds it (200 outside one), one bold line high; resizes
  // the entry to that.
  VecPtr GetDimension() const override;
  // Title, host and slots in one line.
  int DrawValue() override;
  // Fades out in the last half second of its show time.
  int DrawContent() override;

 private:
  VecPtr Measure();
};

void InitModuleGUIGameEntryList();
