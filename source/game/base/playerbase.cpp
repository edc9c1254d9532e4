/*
 * Holds the state of a channel's player that needs no broadcasting part, and the collection that
 * owns the players. News subscriptions are kept in three arrays indexed by genre: the current
 * level, the level charged for the day and the time of the last change; SetNewsAbonnement writes
 * the first and last, GetNewsAbonnementDaysMax derives the second from them. Figure graphics are
 * made by painting a model sprite in the player's colour onto the shared figure sheet. The
 * collection counts ids from 1, stores id n at index n - 1, and in Set and Entry reads -1 as the
 * active player.
 */
#include "game/base/playerbase.h"

#include <algorithm>

#include "Qelt/core/mathhelper.h"
#include "Qelt/core/registry.h"
#include "Qelt/gfx/imagehelper.h"
#include "Qelt/gfx/registryspriteloader.h"
#include "Qelt/platform/exception.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/gameconfig.h"
#include "game/base/gamerules.h"
#include "game/base/playerid.h"
#include "game/base/worldlinks.h"
#include "game/base/worldtime.h"

namespace {

// The registered sprite of the name (compared in lower case), null when the registry has none
// (its lookup gives the default sprite then).
std::shared_ptr<TSprite> NamedSprite(const String& lowerName) {
  auto sprite = GetSpriteFromRegistry(lowerName);
  if (!sprite || ToLowerText(sprite->GetName()) != lowerName) return nullptr;
  return sprite;
}

}  // namespace

// ---- TPlayerBase ----

int TPlayerBase::Compare(const Value& other) const {
  // Sorts higher ids first: player 1 compared with player 3 gives 1, so 3 comes before 1. Two
  // different objects with the same id, and anything that is no player, are left to the comparison
  // of TObject.
  const auto player = other.As<TPlayerBase>();
  if (player.get() == this) return 0;
  if (player && player->playerID > playerID) return 1;
  if (player && player->playerID < playerID) return -1;
  return TObject::Compare(other);
}

// The day maximum starts at -1, meaning not yet known; the first GetNewsAbonnementDaysMax then
// takes the current level. A start of 0 would instead make an existing level look like a fresh
// raise.
void TPlayerBase::Initialize() {
  emptyProgrammeSuitcase = 0;
  emptyProgrammeSuitcaseTime = 0;
  newsabonnements.fill(0);
  newsabonnementsDayMax.fill(-1);
  newsabonnementsSetTime.fill(0);
}

bool TPlayerBase::HasMasterKey() const { return Figure && GetBuildingLink().HasMasterKey(Figure); }

// An unknown genre reads as level 0, the same as no subscription.
int32_t TPlayerBase::GetNewsAbonnement(int32_t genre) const {
  return IsGenre(genre) ? newsabonnements[genre] : 0;
}

// Not a plain getter: dayMax refers to the stored entry, so each assignment below is kept. It must
// be called for the maximum to move, since nothing else here advances it over time. Raised from 1
// to 3, it stays 1 until the delay has passed and then becomes 3; raised and cut back to 1 within
// the delay, it never leaves 1. Cut from 3 to 1, it stays 3 until the next day.
int32_t TPlayerBase::GetNewsAbonnementDaysMax(int32_t genre) {
  if (!IsGenre(genre)) return 0;
  const int32_t level = GetNewsAbonnement(genre);
  int32_t& dayMax = newsabonnementsDayMax[genre];
  if (dayMax == -1) dayMax = level;
  if (dayMax != level) {
    const TWorldTime& clock = GetWorldTime();
    const double setTime = newsabonnementsSetTime[genre];
    // A new day takes over the current level, lower or higher, once its first minute has passed.
    if (clock.GetDay(setTime) < clock.GetDay() && clock.GetDayMinute() > 0) dayMax = level;
    // A raise counts for the fee once it has held for half an hour; a cut only from the next day.
    if (clock.GetTimeGone() - setTime > ABONNEMENT_RAISE_DELAY && dayMax < level) dayMax = level;
  }
  return dayMax;
}

// Overwrites the maximum without checking the level. Passing -1 makes the next query take over the
// current level.
void TPlayerBase::SetNewsAbonnementDaysMax(int32_t genre, int32_t level) {
  if (IsGenre(genre)) newsabonnementsDayMax[genre] = level;
}

// Cycles through the levels: one step above the maximum, SetNewsAbonnement goes back to 0. With a
// maximum of 3 the levels run 0, 1, 2, 3, 0. The call is virtual, so a derived player's event is
// triggered as well.
int32_t TPlayerBase::IncreaseNewsAbonnement(int32_t genre) {
  return SetNewsAbonnement(genre, GetNewsAbonnement(genre) + 1, 1);
}

// The wrap to 0 comes before the comparison, so a level that is too high counts as no change when
// the subscription is already 0. An unchanged level must leave the set time alone, or repeating it
// would restart the delay after which a raise counts for the fee.
int32_t TPlayerBase::SetNewsAbonnement(int32_t genre, int32_t level, int32_t /*sendToNetwork*/) {
  if (level > GameRules().maxAbonnementLevel) level = 0;
  if (!IsGenre(genre) || level == newsabonnements[genre]) return 0;
  newsabonnements[genre] = level;
  newsabonnementsSetTime[genre] = GetWorldTime().GetTimeGone();
  return 1;
}

int32_t TPlayerBase::SetStartDay(int32_t day) {
  GetPlayerFinanceCollection().SetPlayerStartDay(playerID, day);
  startDay = std::max(0, day);
  return 1;
}

// Counts the bankruptcies up to and including the given time; -1 stands for now. With times 100
// and 500, asking for 300 gives 1 and asking for 500 gives 2.
int32_t TPlayerBase::GetBankruptcyAmount(int64_t time) const {
  if (bankruptcyTimes.empty()) return 0;
  if (time == -1) time = TruncToLong(GetWorldTime().GetTimeGone());
  return static_cast<int32_t>(
      std::count_if(bankruptcyTimes.begin(), bankruptcyTimes.end(), [time](int64_t t) { return t <= time; }));
}

// Counts from 1, so n = 1 is the first entry of the list. Any n outside the list gives -1.
int32_t TPlayerBase::GetBankruptcyTime(int32_t n) const {
  if (n < 1 || n > static_cast<int32_t>(bankruptcyTimes.size())) return -1;
  return SaturateToInt(bankruptcyTimes[n - 1]);
}

std::shared_ptr<TPlayerFinance> TPlayerBase::GetFinance(int32_t day) const {
  return GetPlayerFinance(playerID, day);
}

// Paints the chosen model in the player's colour and puts it in the place of the player's own
// sprite on the shared figure sheet. Without a configured list of models nothing changes, not even
// figurebase.
void TPlayerBase::UpdateFigureBase(int32_t index) {
  const auto config = GetDataFromRegistry(u"figuresConfig");
  const String list = config ? config->GetString(Value(u"playerFigures")) : String();
  if (list.empty()) return;
  const std::vector<String> figures = SplitText(list, u',');
  const auto last = static_cast<float>(figures.size() - 1);
  // Keeps the index inside the list: with three models, 7 becomes 2 and -1 becomes 0. The choice
  // is stored before the graphics are checked, so it lasts even when nothing can be painted yet.
  figurebase = TruncToInt(MathHelper::Clamp(static_cast<float>(index), 0, last));

  // Trimmed and lower-cased because NamedSprite compares with the lower-case name; a list written
  // as "Man, Woman" then still matches.
  const auto model = NamedSprite(ToLowerText(TrimText(figures[figurebase])));
  const auto own = NamedSprite(u"player" + IntToText(playerID));
  const auto pack = GetRegistry()->Get(u"gfx_figuresPack").As<TSpritePack>();
  const ImagePtr modelImage = model ? model->GetImage() : nullptr;
  // Everything needed for the new picture is checked before the old one is cleared, so a missing
  // part leaves the present figure in place.
  if (!modelImage || !own || !color || !pack || !pack->image) return;
  own->ClearImageData();
  const ImagePtr painted =
      ColorizeImage(modelImage, *color, modelImage->Width(), modelImage->Height(), 0, 1, 0, 2);
  // The area gives the sprite's position on the sheet, so the drawing replaces this player's
  // figure and starts at its own corner.
  DrawImageOnImage(painted, pack->image, TruncToInt(own->area->GetX()), TruncToInt(own->area->GetY()));
}

// Null repaints in the present colour. The old colour is released before the new one is claimed;
// when both are the same object, the reverse order would leave it with owner 0. The figure is
// repainted last, since UpdateFigureBase reads the colour member.
void TPlayerBase::RecolorFigure(const std::shared_ptr<TPlayerColor>& newColor) {
  const auto chosen = newColor ? newColor : color;
  if (color) color->SetOwner(0);
  color = chosen;
  if (color) color->SetOwner(playerID);
  UpdateFigureBase(figurebase);
}

// An unknown guid changes nothing, so the former difficulty stays in force. Otherwise the level,
// its guid and the collection's entry for this player are set together.
void TPlayerBase::SetDifficulty(StringView guid) {
  auto level = GetPlayerDifficulty(guid);
  if (!level) return;
  difficulty = level;
  difficultyGUID = String(guid);
  GetPlayerDifficultyCollection().AddToPlayer(playerID, level);
}

// Looks the level up by its guid when the pointer is empty, as the field is registered "nosave"
// and only the guid is stored. A guid that cannot be found throws, so callers never get null.
std::shared_ptr<TPlayerDifficulty> TPlayerBase::GetDifficulty() {
  if (!difficulty) SetDifficulty(difficultyGUID);
  if (!difficulty) {
    Throw(TRuntimeException::Create(u"TPlayerBase.GetDifficulty() failed: difficulty \"" + difficultyGUID +
                                    u"\" not found."));
  }
  return difficulty;
}

// Both parts are needed: a human player type alone is not enough while another player is the
// active one.
bool TPlayerBase::IsLocalHuman() const { return IsActivePlayer() && playerType == PLAYERTYPE_LOCAL_HUMAN; }

bool TPlayerBase::IsActivePlayer() const { return playerID == GetPlayerBaseCollection().playerID; }

bool TPlayerBase::IsInRoom(StringView roomName) const {
  return Figure && GetBuildingLink().IsInRoom(Figure, roomName);
}

// ---- TPlayerBaseCollection ----

std::shared_ptr<TPlayerBaseCollection> TPlayerBaseCollection::GetInstance() {
  return InstanceSlot<TPlayerBaseCollection>::Get();
}

// Drops the players held so far and leaves four empty slots, so code walking the list has to
// expect null entries.
void TPlayerBaseCollection::Initialize() {
  players = std::vector<std::shared_ptr<TPlayerBase>>(4);
  playerID = 1;
}

// The shorthand -1 is resolved before the id is checked, so AcceptPlayerID sees the real id; a
// refused id leaves the collection as it was. A null player empties the slot.
void TPlayerBaseCollection::Set(int32_t id, const std::shared_ptr<TPlayerBase>& player) {
  if (id == -1) id = playerID;
  if (!AcceptPlayerID(id, u"TPlayerBaseCollection.Set()")) return;
  if (id > GetCount()) players.resize(static_cast<std::size_t>(id) + 1);
  players[id - 1] = player;
}

// Returns a reference to avoid a copy; a shared empty pointer stands in for ids outside the array.
// The reference into players ends when Set grows the array or Initialize replaces it, so copy the
// pointer to keep the player.
const std::shared_ptr<TPlayerBase>& TPlayerBaseCollection::Entry(int32_t id) const {
  static const std::shared_ptr<TPlayerBase> none;
  if (id == -1) id = playerID;
  if (id < 1 || id > GetCount()) return none;
  return players[id - 1];
}

std::shared_ptr<TPlayerBase> TPlayerBaseCollection::Get(int32_t id) const { return Entry(id); }

// The first observed figure in slot order wins. When none is observed, the active player's id is
// the answer.
int32_t TPlayerBaseCollection::GetObservedPlayerID() const {
  for (const auto& player : players) {
    if (player && player->Figure && GameConfig().IsObserved(player->Figure)) return player->playerID;
  }
  return playerID;
}

// Does not resolve -1, unlike Get, and an empty slot is no player.
bool TPlayerBaseCollection::IsPlayer(int32_t id) const {
  return id >= 1 && id <= GetCount() && players[id - 1] != nullptr;
}

void TPlayerBaseCollection::Update() {
  // A snapshot: a player's update may change the collection.
  const auto snapshot = players;
  // The copied pointers also keep each player alive until its own update has returned, even if it
  // is removed from the collection meanwhile. Players added during the round are first updated in
  // the next one.
  for (const auto& player : snapshot) {
    if (player) player->Update();
  }
}

TPlayerBaseCollection& GetPlayerBaseCollection() { return *TPlayerBaseCollection::GetInstance(); }

std::shared_ptr<TPlayerBase> GetPlayerBase(int32_t id) { return GetPlayerBaseCollection().Get(id); }

int32_t GetObservedPlayerID() { return GetPlayerBaseCollection().GetObservedPlayerID(); }

// Runs once per process and initialises the modules behind the fields and lookups above before the
// types are registered.
void InitModulePlayerBase() {
  ZEVRA_INIT_ONCE();
  InitModuleAiBase();
  InitModuleSpriteEntity();
  InitModuleRegistrySpriteLoader();
  InitModuleGameConfig();
  InitModuleGameRules();
  InitModuleWorldTime();
  InitModulePlayerColor();
  InitModulePlayerDifficulty();
  InitModulePlayerFinance();
  using P = TPlayerBase;
  // The strings name constants, fields and methods for access from outside C++ and stay fixed when
  // a member is renamed. The difficulty object is marked "nosave" while its guid beside it is not,
  // which is what GetDifficulty relies on to find the level again.
  RegisterType<P>()
      .Meta(u"_exposeToLua=\"selected\"")
      .Constant(u"PLAYERTYPE_LOCAL_HUMAN", P::PLAYERTYPE_LOCAL_HUMAN)
      .Constant(u"PLAYERTYPE_LOCAL_AI", P::PLAYERTYPE_LOCAL_AI)
      .Constant(u"PLAYERTYPE_REMOTE_HUMAN", P::PLAYERTYPE_REMOTE_HUMAN)
      .Constant(u"PLAYERTYPE_REMOTE_AI", P::PLAYERTYPE_REMOTE_AI)
      .Constant(u"PLAYERTYPE_INACTIVE", P::PLAYERTYPE_INACTIVE)
      .Field(u"Name", &P::Name)
      .Field(u"channelname", &P::channelname)
      .Field(u"playerID", &P::playerID)
      .Field(u"channelID", &P::channelID)
      .Field(u"color", &P::color)
      .Field(u"figurebase", &P::figurebase)
      .Field(u"Figure", &P::Figure, u"_exposeToLua")
      .Field(u"difficulty", &P::difficulty, u"nosave")
      .Field(u"difficultyGUID", &P::difficultyGUID)
      .Field(u"playerAI", &P::playerAI)
      .Field(u"playerType", &P::playerType)
      .Field(u"emptyProgrammeSuitcase", &P::emptyProgrammeSuitcase)
      .Field(u"emptyProgrammeSuitcaseTime", &P::emptyProgrammeSuitcaseTime)
      .Field(u"emptyProgrammeSuitcaseFromRoom", &P::emptyProgrammeSuitcaseFromRoom)
      .Field(u"bankruptcyTimes", &P::bankruptcyTimes)
      .Field(u"networkstate", &P::networkstate)
      .Field(u"startDay", &P::startDay)
      .Field(u"newsabonnements", &P::newsabonnements)
      .Field(u"newsabonnementsDayMax", &P::newsabonnementsDayMax)
      .Field(u"newsabonnementsSetTime", &P::newsabonnementsSetTime)
      .Method(u"Compare", &P::Compare)
      .Method(u"Initialize", &P::Initialize)
      .Method(u"GetPlayerID", &P::GetPlayerID, u"_exposeToLua")
      .Method(u"GetFigure", &P::GetFigure)
      .Method(u"HasMasterKey", &P::HasMasterKey)
      .Method(u"GetCreditAvailable", &P::GetCreditAvailable, u"_exposeToLua")
      .Method(u"GetCredit", &P::GetCredit, u"_exposeToLua")
      .Method(u"GetMoneyFormatted", &P::GetMoneyFormatted)
      .Method(u"GetTotalNewsAbonnementFees", &P::GetTotalNewsAbonnementFees, u"_exposeToLua")
      .Method(u"GetNewsAbonnement", &P::GetNewsAbonnement, u"_exposeToLua")
      .Method(u"GetNewsAbonnementDaysMax", &P::GetNewsAbonnementDaysMax, u"_exposeToLua")
      .Method(u"SetNewsAbonnementDaysMax", &P::SetNewsAbonnementDaysMax)
      .Method(u"IncreaseNewsAbonnement", &P::IncreaseNewsAbonnement, u"_exposeToLua")
      .Method(u"SetNewsAbonnement", &P::SetNewsAbonnement, u"_exposeToLua")
      .Method(u"SetStartDay", &P::SetStartDay)
      .Method(u"GetStartDay", &P::GetStartDay)
      .Method(u"GetBankruptcyAmount", &P::GetBankruptcyAmount)
      .Method(u"GetBankruptcyTime", &P::GetBankruptcyTime)
      .Method(u"GetMoney", &P::GetMoney, u"_exposeToLua")
      .Method(u"GetFinance", &P::GetFinance, u"_exposeToLua")
      .Method(u"UpdateFigureBase", &P::UpdateFigureBase)
      .Method(u"RecolorFigure", &P::RecolorFigure)
      .Method(u"SetDifficulty", &P::SetDifficulty)
      .Method(u"GetDifficulty", &P::GetDifficulty)
      .Method(u"Update", &P::Update)
      .Method(u"IsHuman", &P::IsHuman)
      .Method(u"IsLocalHuman", &P::IsLocalHuman)
      .Method(u"IsRemoteHuman", &P::IsRemoteHuman)
      .Method(u"IsRemoteAI", &P::IsRemoteAI)
      .Method(u"IsLocalAI", &P::IsLocalAI)
      .Method(u"SetPlayerType", &P::SetPlayerType)
      .Method(u"IsActivePlayer", &P::IsActivePlayer)
      .Method(u"IsInRoom", &P::IsInRoom, u"_exposeToLua")
      .Method(u"SendToBoss", &P::SendToBoss);
  using C = TPlayerBaseCollection;
  // Registers the list and the active id as fields, so both belong to the collection's described
  // state, along with the methods working on them.
  RegisterType<C>()
      .Field(u"players", &C::players)
      .Field(u"playerID", &C::playerID)
      .Function(u"GetInstance", &C::GetInstance)
      .Method(u"Initialize", &C::Initialize)
      .Method(u"Set", &C::Set)
      .Method(u"Get", &C::Get)
      .Method(u"GetCount", &C::GetCount)
      .Method(u"GetObservedPlayerID", &C::GetObservedPlayerID)
      .Method(u"IsPlayer", &C::IsPlayer)
      .Method(u"IsLocalPlayer", &C::IsLocalPlayer)
      .Method(u"Update", &C::Update);
}
