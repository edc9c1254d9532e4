// The bound of the per-player arrays. A game has players 1 to 4, but the arrays that hold a value
// per player (index id - 1) grow to the id they are given, and ids come from scripts and data: an
// id of 2147483647 would ask for gigabytes. So every such array takes the ids 1 to
// PLAYER_ID_LIMIT, and refuses any other with one logged error and the empty result.
//
//   void TShelfCollection::Set(int32_t playerID, const ShelfPtr& shelf) {
//     if (!AcceptPlayerID(playerID, u"TShelfCollection.Set()")) return;
//     if (shelves.size() < static_cast<std::size_t>(playerID)) shelves.resize(playerID);
//     shelves[playerID - 1] = shelf;
//   }
#pragma once

#include <cstdint>

#include "Qelt/core/logger.h"
#include "Qelt/platform/text.h"

// The highest player id a per-player array takes.
constexpr int32_t PLAYER_ID_LIMIT = 1000;

// Whether the id lies in 1 .. PLAYER_ID_LIMIT; any other id is logged as an error under function.
inline bool AcceptPlayerID(int32_t playerID, StringView function) {
  if (playerID >= 1 && playerID <= PLAYER_ID_LIMIT) return true;
  TLogger::Log(function,
               u"Player ID " + IntToText(playerID) + u" refused: player IDs run from 1 to " +
                   IntToText(PLAYER_ID_LIMIT) + u".",
               LOG_ERROR);
  return false;
}

// The same for the arrays whose slot 0 holds what belongs to no player (counts and statistics by
// owner): the ids 0 to PLAYER_ID_LIMIT.
inline bool AcceptOwnerID(int32_t ownerID, StringView function) {
  return ownerID == 0 || AcceptPlayerID(ownerID, function);
}
