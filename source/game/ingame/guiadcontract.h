// The ad agency's cards and their lists. TGuiAdContract is a game list item showing one contract as
// the card sprite of its target group ("gfx_contracts_" + n: 0 for none, 1 to 9 for the groups
// children to men, the lowest group of a combination; "_dragged" appended for the dragged look).
// It can be picked up only while the active player may sign it (or owns it), tints contracts that
// run out, and draws the contract's sheet beside the game area with a connector to the card.
// TGUIAdContractSlotList is a game slot list that takes only cards.
//
//   auto card = std::make_shared<TGuiAdContract>();
//   card->CreateWithContract(contract);             // sprites of the contract's target group
//   shelf->AddItem(card, Value(u"-1"));             // the first free slot
//   card->DrawSheet(30, 30, -1);                    // on the side away from the mouse
#pragma once

#include <cstdint>
#include <memory>

#include "Qelt/gfx/guigamelistitem.h"
#include "Qelt/gfx/guigameslotlist.h"
#include "game/broadcast/adcontract.h"

class TGuiAdContract : public TGUIGameListItem {
  ZEVRA_TYPE(TGuiAdContract, TGUIGameListItem)

  AdContractPtr contract;

  // The list item's creation with the neutral card, keeping the sprite's size.
  TGuiAdContract& Create(const VecPtr& position, const VecPtr& dimension, StringView value) override;
  // Create, then SetContract.
  virtual TGuiAdContract& CreateWithContract(const AdContractPtr& contract);
  // Stores it and takes the card sprites of its target group.
  virtual TGuiAdContract& SetContract(const AdContractPtr& contract);
  // "gfx_contracts_" + n (+ "_dragged"); a target group below 0 means the contract's.
  String GetAssetName(int targetGroup = -1, int dragged = 0) const override;

  // Draggable only while the active player may take it; the hand or grab cursor.
  int Update() override;
  // Greyed while it cannot be dragged, tinted when another owner's contract runs out.
  int Draw() override;
  // The sheet at y 20: alignment 0 at leftX, 1 at the game area's right edge - rightX, -1 on the
  // side away from the mouse.
  virtual void DrawSheet(int32_t leftX, int32_t rightX, int32_t alignment);
};

class TGUIAdContractSlotList : public TGUIGameSlotList {
  ZEVRA_TYPE(TGUIAdContractSlotList, TGUIGameSlotList)

  // The game slot list's creation, accepting only cards.
  TGUIAdContractSlotList& Create(const VecPtr& position, const VecPtr& dimension,
                                 StringView limitState = {}) override;
  // Whether a slot holds a card of the contract.
  virtual bool ContainsContract(const AdContractPtr& contract) const;
};

void InitModuleGUIAdContract();
