/*
 * Shows advertising contracts as cards that can be dragged between slots, and draws the sheet that
 * belongs to a card. SetContract stores the contract and derives both sprite names from it through
 * GetAssetName. Update and Draw then read the contract's owner on each call, so a change of owner
 * shows without another SetContract. For a contract without an owner, Update sets the drag flag
 * and Draw turns a missing flag into dimming. DrawSheet is a separate call that Draw does not make
 * itself.
 */
#include "game/ingame/guiadcontract.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Qelt/gfx/gamegui.h"
#include "Qelt/gfx/inputmanager.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/gamebase.h"
#include "game/base/gameconfig.h"
#include "game/base/gameconstants.h"
#include "game/base/playerbase.h"

namespace {

// GetAssetName clamps to 0 .. kCardCount - 1, so an index of 12 would end up on sprite 9.
constexpr int kCardCount = 10;  // gfx_contracts_0 .. gfx_contracts_9
constexpr float kSheetTop = 20;

// Update goes by this player, while Draw and DrawSheet go by GetObservedPlayerID.
int32_t ActivePlayerID() { return GetPlayerBaseCollection().playerID; }

// The point rotated around the centre by the angle in degrees.
std::pair<float, float> Rotated(float x, float y, float cx, float cy, float degrees) {
  // cos and sin need radians. With y growing downwards a positive angle turns clockwise: (10, 0)
  // around (0, 0) by 90 degrees gives (0, 10).
  const double a = degrees * std::numbers::pi / 180.0;
  const double dx = x - cx, dy = y - cy;
  return {static_cast<float>(cx + dx * std::cos(a) - dy * std::sin(a)),
          static_cast<float>(cy + dx * std::sin(a) + dy * std::cos(a))};
}

// Restores the drawing colour and alpha when it ends.
class ColorAndAlphaGuard {
 public:
  ColorAndAlphaGuard() : layer_(GetDrawingLayer()), alpha_(layer_.GetAlpha()) { layer_.GetColor(r_, g_, b_); }
  ~ColorAndAlphaGuard() {
    layer_.SetColor(r_, g_, b_);
    layer_.SetAlpha(alpha_);
  }
  // The alpha found at the start. Draw multiplies it, so a card inside something half faded stays
  // in proportion: 0.7 * 0.5 = 0.35.
  float alpha() const { return alpha_; }

 private:
  // Has to stay declared before alpha_, which is initialised through it.
  DrawingLayer& layer_;
  float alpha_;
  int r_ = 255, g_ = 255, b_ = 255;
};

}  // namespace

// TGuiAdContract ---------------------------------------------------------------------------------

TGuiAdContract& TGuiAdContract::Create(const VecPtr& position, const VecPtr& dimension, StringView value) {
  TGUIGameListItem::Create(position, dimension, value);
  SetListItemOption(GUILISTITEM_AUTOSIZE_WIDTH, 0);
  InitAssets(u"gfx_contracts_0", u"gfx_contracts_0_dragged");
  return *this;
}

TGuiAdContract& TGuiAdContract::CreateWithContract(const AdContractPtr& newContract) {
  // Goes first because it sets the neutral sprites; after SetContract it would overwrite the
  // contract's own.
  Create(nullptr, nullptr, u"");
  return SetContract(newContract);
}

TGuiAdContract& TGuiAdContract::SetContract(const AdContractPtr& newContract) {
  contract = newContract;
  InitAssets(GetAssetName(-1, 0), GetAssetName(-1, 1));
  return *this;
}

String TGuiAdContract::GetAssetName(int targetGroup, int dragged) const {
  if (targetGroup < 0 && contract) targetGroup = contract->GetLimitedToTargetGroup();
  const auto indexes = ZVRTargetGroup::GetIndexes(targetGroup);
  // A list starting with 3 gives "gfx_contracts_3"; an empty one falls back to 0.
  const int n = std::clamp(indexes.empty() ? 0 : indexes.front(), 0, kCardCount - 1);
  String name = u"gfx_contracts_" + IntToText(n);
  if (dragged) name += u"_dragged";
  return name;
}

int TGuiAdContract::Update() {
  TGUIGameListItem::Update();
  if (!contract) return 0;
  const int32_t owner = contract->owner;
  // The flag of an owned contract is left as it was last set.
  if (owner <= 0) setOption(FLAG_DRAGABLE, contract->IsAvailableToSign(ActivePlayerID()) ? 1 : 0);
  if (owner == ActivePlayerID() || owner <= 0) {
    if (IsHovered()) GetGameBase().cursorstate = 1;
    // Comes after the hover test, so the drag cursor wins when both hold.
    if (isDragged()) GetGameBase().cursorstate = 2;
  }
  return 0;
}

int TGuiAdContract::Draw() {
  ColorAndAlphaGuard restore;
  DrawingLayer& layer = GetDrawingLayer();
  layer.SetColor(255, 255, 255);
  if (!isDragable()) {
    if (contract && contract->owner == GetObservedPlayerID()) {
      layer.SetAlpha(0.8f * restore.alpha());
      layer.SetColor(200, 200, 200);
    } else {
      layer.SetAlpha(0.7f * restore.alpha());
    }
  }
  // Replaces the colour only, so the alpha chosen above stays: an undraggable card of another
  // owner with one day left is drawn at 0.7 in this tint.
  if (contract && contract->owner > 0 && contract->owner != GetObservedPlayerID() &&
      contract->GetDaysToFinish() <= 1) {
    layer.SetColor(255, 230, 215);
  }
  return TGUIGameListItem::Draw();
}

void TGuiAdContract::DrawSheet(int32_t leftX, int32_t rightX, int32_t alignment) {
  if (!contract) return;
  const auto& area = GameConfig().nonInterfaceRect;
  if (alignment == -1) alignment = MouseManager().x < area->GetXCenter() ? 1 : 0;
  const float x = alignment == 0 ? static_cast<float>(leftX) : area->GetX2() - static_cast<float>(rightX);
  const float y = kSheetTop;

  ColorAndAlphaGuard restore;
  DrawingLayer& layer = GetDrawingLayer();
  const float cx = GetScreenX() + GetScreenWidth() / 2, cy = GetScreenY() + GetScreenHeight() / 4;
  // The connector is a triangle from the card to a point 100 inwards and 75 down from the sheet's
  // corner, turned by 5 and -4 degrees around the card. It widens with distance: 400 pixels away
  // it is about 63 wide.
  const float px = alignment == 0 ? x + 100 : x - 100, py = y + 75;
  const auto [x1, y1] = Rotated(px, py, cx, cy, 5);
  const auto [x2, y2] = Rotated(px, py, cx, cy, -4);
  layer.SetColor(0, 0, 0);
  layer.SetAlpha(0.2f);
  layer.DrawPoly({cx, cy, x1, y1, x2, y2});

  layer.SetColor(255, 255, 255);
  // Undoes the connector's black and 0.2 before the sheet is drawn over it.
  layer.SetAlpha(1.0f);
  const int32_t player = contract->IsSigned() ? contract->owner : GetObservedPlayerID();
  contract->ShowSheet(static_cast<int32_t>(x), static_cast<int32_t>(y), alignment, 4, player);
}

// TGUIAdContractSlotList -------------------------------------------------------------------------

TGUIAdContractSlotList& TGUIAdContractSlotList::Create(const VecPtr& position, const VecPtr& dimension,
                                                       StringView limitState) {
  TGUIGameSlotList::Create(position, dimension, limitState);
  SetAcceptDrop(Value(u"TGuiAdContract"));
  return *this;
}

bool TGUIAdContractSlotList::ContainsContract(const AdContractPtr& wanted) const {
  // Without this a card that has no contract would match a null argument.
  if (!wanted) return false;
  return std::any_of(_slots.begin(), _slots.end(), [&](const GUIObjectPtr& item) {
    // Empty slots and items of other types cast to null and are passed over.
    const auto card = std::dynamic_pointer_cast<TGuiAdContract>(item);
    return card && card->contract == wanted;
  });
}

void InitModuleGUIAdContract() {
  ZEVRA_INIT_ONCE();
  InitModuleGameGUI();
  InitModuleGameConfig();
  InitModuleGameBase();
  InitModulePlayerBase();
  InitModuleAdContract();
  RegisterType<TGuiAdContract>()
      .Field(u"contract", &TGuiAdContract::contract)
      .Method(u"Create", &TGuiAdContract::Create)
      .Method(u"CreateWithContract", &TGuiAdContract::CreateWithContract)
      .Method(u"SetContract", &TGuiAdContract::SetContract)
      .Method(u"GetAssetName", &TGuiAdContract::GetAssetName)
      .Method(u"DrawSheet", &TGuiAdContract::DrawSheet);
  RegisterType<TGUIAdContractSlotList>()
      .Method(u"Create", &TGUIAdContractSlotList::Create)
      .Method(u"ContainsContract", &TGUIAdContractSlotList::ContainsContract);
}
