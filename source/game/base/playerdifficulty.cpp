/*
 * Builds the built-in difficulty levels from a constant table and answers lookups in one map whose
 * keys are both level names and player ids written as text. GetByGUID fills in the built-in levels
 * before it searches, and AddToPlayer adds a player's entry to the same map. GetDifficulty and the
 * free function GetPlayerDifficulty are typed routes to that lookup, so the fallback to "normal"
 * applies whichever is used.
 */
#include "game/base/playerdifficulty.h"

#include "Qelt/platform/module.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"

namespace {

// The table rows are filled by position, so the member order must match them: three amounts, then
// four factors. A swap among the amounts would still compile.
struct BuiltInLevel {
  const char16_t* guid;
  int32_t startMoney, startCredit, creditMaximum;
  float programmePriceMod, roomRentmod, advertisementProfitMod, adjustRestartingPlayersToOtherPlayersMod;
};

// clang-format off
constexpr BuiltInLevel kBuiltInLevels[] = {
    {u"easy",   750000, 250000, 600000, 0.75f, 0.8f,  1.25f, 1.25f},
    {u"normal", 250000, 500000, 600000, 1.0f,  1.0f,  1.0f,  1.0f},
    {u"hard",   0,      500000, 500000, 1.1f,  1.15f, 0.9f,  0.85f},
};
// clang-format on

}  // namespace

String TPlayerDifficulty::GenerateGUID() const { return u"playerdifficulty-" + IntToText(id); }

std::shared_ptr<TPlayerDifficultyCollection> TPlayerDifficultyCollection::GetInstance() {
  return InstanceSlot<TPlayerDifficultyCollection>::Get();
}

void TPlayerDifficultyCollection::InitializeDefaults() {
  for (const BuiltInLevel& level : kBuiltInLevels) {
    auto difficulty = std::make_shared<TPlayerDifficulty>();
    // The GUID is set before Add, because the level is filed under it.
    difficulty->SetGUID(level.guid);
    difficulty->startMoney = level.startMoney;
    difficulty->startCredit = level.startCredit;
    difficulty->creditMaximum = level.creditMaximum;
    difficulty->programmePriceMod = level.programmePriceMod;
    difficulty->roomRentmod = level.roomRentmod;
    difficulty->advertisementProfitMod = level.advertisementProfitMod;
    difficulty->adjustRestartingPlayersToOtherPlayersMod = level.adjustRestartingPlayersToOtherPlayersMod;
    Add(difficulty);
  }
  // Set here and not in GetByGUID, so that a direct call also keeps the next lookup from adding
  // the levels again.
  _initializedDefaults = 1;
}

std::shared_ptr<TGameObject> TPlayerDifficultyCollection::GetByGUID(StringView guid) const {
  // Making the built-in levels on the first lookup is no change a caller can see: every lookup
  // answers as if they had always been there. (Collections are never made const.)
  if (!_initializedDefaults) const_cast<TPlayerDifficultyCollection*>(this)->InitializeDefaults();
  // An entry of another type counts as missing. After AddToPlayer(3, hard) the key "3" gives
  // "hard", while "7" without an entry gives "normal".
  if (auto found = entries->ValueForKey(Value(guid)).As<TPlayerDifficulty>()) return found;
  return entries->ValueForKey(Value(u"normal")).As<TPlayerDifficulty>();
}

std::shared_ptr<TPlayerDifficulty> TPlayerDifficultyCollection::GetDifficulty(StringView guid) const {
  // The unchecked cast holds because GetByGUID returns either a TPlayerDifficulty or null.
  return std::static_pointer_cast<TPlayerDifficulty>(GetByGUID(guid));
}

void TPlayerDifficultyCollection::AddToPlayer(int32_t playerID,
                                              const std::shared_ptr<TPlayerDifficulty>& difficulty) {
  entries->Insert(Value(IntToText(playerID)), difficulty);
  // The insert above does not go through Add, so the stored count is marked as out of date here.
  entriesCount = -1;
}

TPlayerDifficultyCollection& GetPlayerDifficultyCollection() {
  return *TPlayerDifficultyCollection::GetInstance();
}

std::shared_ptr<TPlayerDifficulty> GetPlayerDifficulty(StringView guid) {
  return GetPlayerDifficultyCollection().GetDifficulty(guid);
}

void InitModulePlayerDifficulty() {
  ZEVRA_INIT_ONCE();
  InitModuleGameObject();
  using D = TPlayerDifficulty;
  RegisterType<D>()
      .Field(u"startMoney", &D::startMoney)
      .Field(u"startCredit", &D::startCredit)
      .Field(u"creditMaximum", &D::creditMaximum)
      .Field(u"programmePriceMod", &D::programmePriceMod)
      .Field(u"roomRentmod", &D::roomRentmod)
      .Field(u"advertisementProfitMod", &D::advertisementProfitMod)
      .Field(u"adjustRestartingPlayersToOtherPlayersMod", &D::adjustRestartingPlayersToOtherPlayersMod)
      .Method(u"GenerateGUID", &D::GenerateGUID);
  using C = TPlayerDifficultyCollection;
  RegisterType<C>()
      .Field(u"_initializedDefaults", &C::_initializedDefaults, u"nosave")
      .Method(u"InitializeDefaults", &C::InitializeDefaults)
      .Method(u"GetByGUID", &C::GetByGUID)
      .Method(u"GetDifficulty", &C::GetDifficulty)
      .Method(u"AddToPlayer", &C::AddToPlayer)
      .Function(u"GetInstance", &C::GetInstance);
}
