/*
 * Puts an hour on air for all players and keeps what is currently running: the materials by type,
 * the audience results and a short sequence of recent broadcasts. BroadcastProgramme() and
 * BroadcastNewsShow() both go through BroadcastCommon(), which enters the broadcast in the
 * sequence, computes attractions and audiences, copies the results to the manager and finally
 * adjusts the public images. Materials have to be set before that call, as the broadcast takes its
 * own copy of the list. Later changes for one player go through SetBroadcastMalfunction() or
 * ReComputePlayerAudience(), which work on the newest broadcast in the sequence.
 */
#include "game/broadcast/broadcastmanager.h"

#include <algorithm>
#include <map>

#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/gameconstants.h"
#include "game/base/playerid.h"
#include "game/base/worldlinks.h"
#include "game/base/worldtime.h"
#include "game/broadcast/audienceattraction.h"
#include "game/broadcast/audienceresult.h"
#include "game/broadcast/broadcastfeedback.h"
#include "game/broadcast/broadcastmaterial.h"
#include "game/broadcast/genredefinition.h"
#include "game/broadcast/publicimage.h"

namespace {

using Type = ZVRBroadcastMaterialType;

// The entry of a per-player array (index id - 1), none outside it.
template <class T>
std::shared_ptr<T> EntryOf(const std::vector<std::shared_ptr<T>>& entries, int32_t playerID) {
  // The test for ids below 1 comes first, because a negative id cast to std::size_t would turn
  // into a huge number.
  if (playerID < 1 || static_cast<std::size_t>(playerID) > entries.size()) return nullptr;
  return entries[playerID - 1];
}

// Stores the entry, the array grown to the id; false (logged under function) for an id the
// per-player arrays refuse.
template <class T>
bool StoreEntry(std::vector<std::shared_ptr<T>>& entries, int32_t playerID, const std::shared_ptr<T>& entry,
                StringView function) {
  // A refused id leaves the array untouched. The check also has to run before the resize, which
  // would otherwise take its size from an arbitrary id.
  if (!AcceptPlayerID(playerID, function)) return false;
  if (entries.size() < static_cast<std::size_t>(playerID)) entries.resize(playerID);
  entries[playerID - 1] = entry;
  return true;
}

// The first four materials, padded with empty slots.
std::vector<std::shared_ptr<TBroadcastMaterial>> FirstFour(
    const std::vector<std::shared_ptr<TBroadcastMaterial>>& list) {
  // The vector starts with null in every slot, so a shorter list leaves the rest empty, and the
  // std::min keeps a longer one from being written past the end. As this is a copy of the list, a
  // material set in the manager afterwards does not reach the broadcast until the list is copied
  // again.
  std::vector<std::shared_ptr<TBroadcastMaterial>> four(TBroadcast::kPlayers);
  std::copy_n(list.begin(), std::min(list.size(), four.size()), four.begin());
  return four;
}

// A broadcast that left the sequence gives up its attractions; its audiences stay.
void ReleaseAttractions(TBroadcast& bc) {
  bc.Attractions.assign(TBroadcast::kPlayers, nullptr);
  for (const auto& result : bc.AudienceResults) {
    if (!result) continue;
    // The result objects are shared, so everyone still holding one of them loses the attraction as
    // well; Audience can still be read.
    result->AudienceAttraction = nullptr;
    result->competitionAttractionModifier = nullptr;
  }
}

}  // namespace

// ---- TBroadcastSequence ----

void TBroadcastSequence::SetCurrentBroadcast(const std::shared_ptr<TBroadcast>& bc) {
  Current = bc;
  // Removing the broadcast first means that airing the same one again moves it to the front and
  // does not list it twice.
  std::erase(sequence, bc);
  sequence.insert(sequence.begin(), bc);
  // Runs after the insertion, so the new broadcast counts towards the limit of its type.
  RemoveOldEntries();
}

void TBroadcastSequence::RemoveOldEntries() {
  // A negative limit switches the clean-up off altogether, null entries included.
  if (amountOfEntriesToKeep < 0) return;
  std::map<int32_t, int32_t> kept;
  // The count is kept per type and runs from the front, so the newest broadcasts stay. With a
  // limit of 3, the fourth programme is dropped while news shows have a count of their own. The
  // map is captured by reference because the algorithm may copy the predicate, and a copied count
  // would start anew.
  std::erase_if(sequence, [&](const std::shared_ptr<TBroadcast>& bc) {
    if (!bc) return true;
    if (++kept[bc->BroadcastType] <= amountOfEntriesToKeep) return false;
    ReleaseAttractions(*bc);
    return true;
  });
}

std::shared_ptr<TBroadcast> TBroadcastSequence::GetCurrentBroadcast() const {
  // Reads the front of the list and not the Current field, so it is null when the sequence is
  // empty even if Current still holds a broadcast.
  return sequence.empty() ? nullptr : sequence.front();
}

std::shared_ptr<TBroadcast> TBroadcastSequence::GetBeforeBroadcast() const {
  return sequence.size() < 2 ? nullptr : sequence[1];
}

std::shared_ptr<TBroadcast> TBroadcastSequence::GetBeforeProgrammeBroadcast() const {
  return GetFirst(Type::PROGRAMME, false);
}

std::shared_ptr<TBroadcast> TBroadcastSequence::GetBeforeNewsShowBroadcast() const {
  return GetFirst(Type::NEWSSHOW, false);
}

std::shared_ptr<TBroadcast> TBroadcastSequence::GetFirst(int32_t broadcastType, bool withCurrent) const {
  for (const auto& bc : sequence) {
    // The current broadcast is recognised by its pointer and not by its position, so the "before"
    // getters skip it wherever it stands. The first match from the front is the most recently
    // entered one.
    if (!bc || (!withCurrent && bc == Current)) continue;
    if (bc->BroadcastType == broadcastType) return bc;
  }
  return nullptr;
}

// ---- TBroadcastManager ----

std::shared_ptr<TBroadcastManager> TBroadcastManager::GetInstance() {
  return InstanceSlot<TBroadcastManager>::Get();
}

TBroadcastManager& GetBroadcastManager() { return *TBroadcastManager::GetInstance(); }

void TBroadcastManager::Reset() {
  // Clearing the flag is what lets Initialize() load the genre definitions again. Materials,
  // results and the sequence are not cleared here.
  initialized = 0;
  Initialize();
}

void TBroadcastManager::Initialize() {
  if (initialized) return;
  GetMovieGenreDefinitionCollection().Initialize();
  GetNewsGenreDefinitionCollection().Initialize();
  // Set last, so the flag stays down if one of the collections throws, and the next call tries
  // again.
  initialized = 1;
}

std::shared_ptr<TBroadcast> TBroadcastManager::GetCurrentBroadcast() const {
  return Sequence->GetCurrentBroadcast();
}

std::shared_ptr<TBroadcast> TBroadcastManager::BroadcastProgramme(int32_t day, int32_t hour, bool recompute,
                                                                  const std::shared_ptr<TBroadcast>& bc) {
  auto broadcast = BroadcastCommon(day, hour, Type::PROGRAMME, recompute, bc);
  // Remembers what went on air. The copied list has one slot per player, so the manager's list is
  // brought to that length, with null where a player had no programme.
  currentProgrammeBroadcastMaterial = GetCurrentBroadcast()->PlayersBroadcasts;
  return broadcast;
}

std::shared_ptr<TBroadcast> TBroadcastManager::BroadcastNewsShow(int32_t day, int32_t hour, bool recompute) {
  return BroadcastCommon(day, hour, Type::NEWSSHOW, recompute, nullptr);
}

std::shared_ptr<TNewsGenreDefinition> TBroadcastManager::GetNewsGenreDefinition(int32_t index) const {
  // Genre indexes count from 0, unlike the player ids of the other lookups, which count from 1.
  if (index < 0 || static_cast<std::size_t>(index) >= newsGenreDefinitions.size()) return nullptr;
  return newsGenreDefinitions[index];
}

TBroadcastManager::MaterialPtr TBroadcastManager::GetCurrentProgrammeBroadcastMaterial(
    int32_t playerID) const {
  return EntryOf(currentProgrammeBroadcastMaterial, playerID);
}

bool TBroadcastManager::SetCurrentProgrammeBroadcastMaterial(int32_t playerID, const MaterialPtr& material) {
  return StoreEntry(currentProgrammeBroadcastMaterial, playerID, material,
                    u"TBroadcastManager.SetCurrentProgrammeBroadcastMaterial()");
}

TBroadcastManager::MaterialPtr TBroadcastManager::GetCurrentNewsShowBroadcastMaterial(
    int32_t playerID) const {
  return EntryOf(currentNewsShowBroadcastMaterial, playerID);
}

bool TBroadcastManager::SetCurrentNewsShowBroadcastMaterial(int32_t playerID, const MaterialPtr& material) {
  return StoreEntry(currentNewsShowBroadcastMaterial, playerID, material,
                    u"TBroadcastManager.SetCurrentNewsShowBroadcastMaterial()");
}

TBroadcastManager::MaterialPtr TBroadcastManager::GetCurrentAdvertisementBroadcastMaterial(
    int32_t playerID) const {
  return EntryOf(currentAdvertisementBroadcastMaterial, playerID);
}

bool TBroadcastManager::SetCurrentAdvertisementBroadcastMaterial(int32_t playerID,
                                                                 const MaterialPtr& material) {
  return StoreEntry(currentAdvertisementBroadcastMaterial, playerID, material,
                    u"TBroadcastManager.SetCurrentAdvertisementBroadcastMaterial()");
}

// Every type other than news show and advertisement falls back to the programme list, matching the
// last branch of SetCurrentBroadcastMaterial(). The reference spares internal callers a copy; it
// shows later changes to the list.
const TBroadcastManager::MaterialList& TBroadcastManager::MaterialsOf(int32_t broadcastType) const {
  if (broadcastType == Type::NEWSSHOW) return currentNewsShowBroadcastMaterial;
  if (broadcastType == Type::ADVERTISEMENT) return currentAdvertisementBroadcastMaterial;
  return currentProgrammeBroadcastMaterial;
}

TBroadcastManager::MaterialList TBroadcastManager::GetCurrentBroadcastMaterial(int32_t broadcastType) const {
  return MaterialsOf(broadcastType);
}

void TBroadcastManager::SetCurrentBroadcastMaterial(int32_t playerID, const MaterialPtr& material,
                                                    int32_t broadcastType) {
  // Checked here as well as in the setters below, so that a bad id is logged once and under the
  // name of the method the caller used.
  if (!AcceptPlayerID(playerID, u"TBroadcastManager.SetCurrentBroadcastMaterial()")) return;
  if (broadcastType == Type::NEWSSHOW) {
    SetCurrentNewsShowBroadcastMaterial(playerID, material);
  } else if (broadcastType == Type::ADVERTISEMENT) {
    SetCurrentAdvertisementBroadcastMaterial(playerID, material);
  } else {
    SetCurrentProgrammeBroadcastMaterial(playerID, material);
  }
}

void TBroadcastManager::SetBroadcastMalfunction(int32_t playerID, int32_t broadcastType) {
  if (!AcceptPlayerID(playerID, u"TBroadcastManager.SetBroadcastMalfunction()")) return;
  // Callers may pass -1 when they mean the programme.
  if (broadcastType == -1) broadcastType = Type::PROGRAMME;
  // The empty slot is stored first, so that an outage is remembered even when no broadcast is
  // running.
  SetCurrentBroadcastMaterial(playerID, nullptr, broadcastType);
  const auto bc = GetCurrentBroadcast();
  if (!bc) return;
  // The broadcast holds its own copy of the list and would still have the old material without
  // this step, so it has to precede the recomputation.
  bc->PlayersBroadcasts = FirstFour(MaterialsOf(broadcastType));
  ReComputePlayerAudience(playerID);
  if (const auto result = bc->GetAudienceResult(playerID)) {
    // Marked after the recomputation, so that nothing done there can replace or clear the mark.
    result->broadcastOutage = 1;
    bc->SetAudienceResult(playerID, result);
  }
}

void TBroadcastManager::ReComputePlayerAudience(int32_t playerID) {
  const auto bc = GetCurrentBroadcast();
  if (!bc) return;
  bc->ReComputeAudienceOnlyForPlayer(playerID, Sequence->GetBeforeProgrammeBroadcast(),
                                     Sequence->GetBeforeNewsShowBroadcast());
  // Passes the recomputed result on to the manager's list, which GetCurrentAudience() and
  // GetCurrentAudienceObject() read.
  SetAudienceResult(playerID, bc->GetAudienceResult(playerID));
}

TBroadcastManager::ResultPtr TBroadcastManager::GetAudienceResult(int32_t playerID) const {
  return EntryOf(audienceResults, playerID);
}

void TBroadcastManager::SetAudienceResult(int32_t playerID, const ResultPtr& result) {
  constexpr StringView kFunction = u"TBroadcastManager.SetAudienceResult()";
  if (!AcceptPlayerID(playerID, kFunction)) return;
  // The id is written into the given objects themselves, so a result must not be stored for two
  // players at once: the later call would renumber it. A null result is accepted and empties the
  // slot.
  if (result) {
    result->PlayerId = playerID;
    if (result->AudienceAttraction) result->AudienceAttraction->SetPlayerId(playerID);
  }
  StoreEntry(audienceResults, playerID, result, kFunction);
}

// Airs one hour in a fixed order: time, sequence, markets, materials, empty results, attractions,
// audiences, top values, images. Each step uses what the earlier ones left in the broadcast. A
// given broadcast is reused, and without one a new one is made; a negative day means today.
std::shared_ptr<TBroadcast> TBroadcastManager::BroadcastCommon(int32_t day, int32_t hour,
                                                               int32_t broadcastType, bool recompute,
                                                               std::shared_ptr<TBroadcast> bc) {
  if (!bc) bc = std::make_shared<TBroadcast>();
  bc->BroadcastType = broadcastType;
  if (day < 0) day = GetWorldTime().GetDay();
  bc->Time = GetWorldTime().MakeTime(0, day, hour, 0, 0);
  Sequence->SetCurrentBroadcast(bc);
  // A reused broadcast keeps its markets unless the caller asks for new ones, but one without
  // markets always gets them, whatever the caller passed.
  if (!recompute) recompute = bc->AudienceMarkets.empty();
  if (recompute) bc->AscertainPlayerMarkets();
  bc->PlayersBroadcasts = FirstFour(broadcastType == Type::NEWSSHOW ? currentNewsShowBroadcastMaterial
                                                                    : currentProgrammeBroadcastMaterial);
  const auto players = static_cast<int32_t>(TBroadcast::kPlayers);
  for (int32_t player = 1; player <= players; ++player) {
    // A reused broadcast would otherwise go into the computation with the results of its last
    // airing.
    bc->SetAudienceResult(player, std::make_shared<TAudienceResult>());
  }
  // The broadcast is in the sequence already, so "before" means the newest other one.
  std::vector<TBroadcast::AttractionPtr> attractions;
  for (int32_t player = 1; player <= players; ++player) {
    attractions.push_back(bc->ComputeAttraction(player, Sequence->GetBeforeProgrammeBroadcast(),
                                                Sequence->GetBeforeNewsShowBroadcast()));
  }
  // Takes the attractions of all players in one call, hence the separate loop before it. The list
  // is in player order, with player 1 at index 0.
  bc->ComputeAudience(attractions);
  for (int32_t player = 1; player <= players; ++player)
    SetAudienceResult(player, bc->GetAudienceResult(player));
  // Comes before the image step, which decides by GetTopAudience() whether anything changes.
  bc->FindTopValues();
  ChangeImageCauseOfBroadcast(bc, broadcastType);
  return bc;
}

void TBroadcastManager::ChangeImageCauseOfBroadcast(const std::shared_ptr<TBroadcast>& bc,
                                                    int32_t broadcastType) {
  // An hour whose best audience is 1000 or less leaves every image as it is; 1001 is enough to go
  // on.
  if (!bc || bc->GetTopAudience() <= 1000) return;
  const auto modifier = TBroadcast::GetPotentialAudienceModifier(bc->Time);
  const auto players = static_cast<int32_t>(TBroadcast::kPlayers);
  std::vector<std::shared_ptr<TAudience>> changes, audiences;
  for (int32_t player = 1; player <= players; ++player) {
    auto change = std::make_shared<TAudience>();
    change->InitValue(0, 0);
    changes.push_back(change);
    const auto result = bc->GetAudienceResult(player);
    const auto audience = result ? result->Audience : nullptr;
    // An id already set is kept. The number goes into the audience of the result itself, not into
    // a copy, and stays there afterwards.
    if (audience && audience->Id < 1) audience->Id = player;
    // Null is added too, so that both lists keep index player - 1 for every player.
    audiences.push_back(audience);
  }
  // A news show moves the images with half the weight of a programme.
  const float weight = broadcastType == Type::NEWSSHOW ? 0.5f : 1.0f;
  for (int32_t index = 1; index <= ZVRTargetGroup::baseGroupCount; ++index) {
    // Every group works on the same change objects, so these are complete only when the loop has
    // ended.
    TPublicImage::ChangeForTargetGroup(changes, audiences, ZVRTargetGroup::GetAtIndex(index), weight);
  }
  for (int32_t player = 1; player <= players; ++player) {
    const auto image = GetPublicImageCollection().Get(player);
    if (!image) continue;
    // Applied once, after all groups are done; inside the group loop the modifier would be
    // multiplied in again for each group. A player without an image is skipped only here, so that
    // player's audience has still taken part in the comparison.
    changes[player - 1]->Multiply(modifier);
    image->ChangeImage(changes[player - 1]);
  }
}

int32_t TBroadcastManager::GetCurrentAudience(int32_t playerID) const {
  const auto result = GetAudienceResult(playerID);
  // The fraction is cut off, not rounded: 1234.9 people are reported as 1234.
  return result && result->Audience ? TruncToInt(result->Audience->GetTotalSum()) : 0;
}

std::shared_ptr<TAudience> TBroadcastManager::GetCurrentAudienceObject(int32_t playerID) const {
  const auto result = GetAudienceResult(playerID);
  // Hands out the stored object, so a change made by the caller reaches the result. The zero
  // audience below is new on each call and belongs to nobody else.
  if (result && result->Audience) return result->Audience;
  auto audience = std::make_shared<TAudience>();
  audience->InitValue(0, 0);
  return audience;
}

void InitModuleBroadcastManager() {
  ZEVRA_INIT_ONCE();
  InitModuleWorldTime();
  InitModuleGenreDefinition();
  InitModulePublicImage();
  InitModuleBroadcast();
  InitModuleBroadcastFeedback();
  using S = TBroadcastSequence;
  RegisterType<S>()
      .Field(u"sequence", &S::sequence)
      .Field(u"Current", &S::Current)
      .Field(u"amountOfEntriesToKeep", &S::amountOfEntriesToKeep)
      .Method(u"SetCurrentBroadcast", &S::SetCurrentBroadcast)
      .Method(u"RemoveOldEntries", &S::RemoveOldEntries)
      .Method(u"GetCurrentBroadcast", &S::GetCurrentBroadcast)
      .Method(u"GetBeforeBroadcast", &S::GetBeforeBroadcast)
      .Method(u"GetBeforeProgrammeBroadcast", &S::GetBeforeProgrammeBroadcast)
      .Method(u"GetBeforeNewsShowBroadcast", &S::GetBeforeNewsShowBroadcast)
      .Method(u"GetFirst", &S::GetFirst);
  using M = TBroadcastManager;
  RegisterType<M>()
      .Field(u"initialized", &M::initialized)
      .Field(u"newsGenreDefinitions", &M::newsGenreDefinitions)
      .Field(u"audienceResults", &M::audienceResults)
      .Field(u"currentAdvertisementBroadcastMaterial", &M::currentAdvertisementBroadcastMaterial)
      .Field(u"currentProgrammeBroadcastMaterial", &M::currentProgrammeBroadcastMaterial)
      .Field(u"currentNewsShowBroadcastMaterial", &M::currentNewsShowBroadcastMaterial)
      .Field(u"PotentialAudienceManipulations", &M::PotentialAudienceManipulations)
      .Field(u"Sequence", &M::Sequence)
      .Function(u"GetInstance", &M::GetInstance)
      .Method(u"Reset", &M::Reset)
      .Method(u"Initialize", &M::Initialize)
      .Method(u"GetCurrentBroadcast", &M::GetCurrentBroadcast)
      .Method(u"BroadcastProgramme", &M::BroadcastProgramme)
      .Method(u"BroadcastNewsShow", &M::BroadcastNewsShow)
      .Method(u"GetNewsGenreDefinition", &M::GetNewsGenreDefinition)
      .Method(u"GetCurrentProgrammeBroadcastMaterial", &M::GetCurrentProgrammeBroadcastMaterial)
      .Method(u"SetCurrentProgrammeBroadcastMaterial", &M::SetCurrentProgrammeBroadcastMaterial)
      .Method(u"GetCurrentNewsShowBroadcastMaterial", &M::GetCurrentNewsShowBroadcastMaterial)
      .Method(u"SetCurrentNewsShowBroadcastMaterial", &M::SetCurrentNewsShowBroadcastMaterial)
      .Method(u"GetCurrentAdvertisementBroadcastMaterial", &M::GetCurrentAdvertisementBroadcastMaterial)
      .Method(u"SetCurrentAdvertisementBroadcastMaterial", &M::SetCurrentAdvertisementBroadcastMaterial)
      .Method(u"GetCurrentBroadcastMaterial", &M::GetCurrentBroadcastMaterial)
      .Method(u"SetCurrentBroadcastMaterial", &M::SetCurrentBroadcastMaterial)
      .Method(u"SetBroadcastMalfunction", &M::SetBroadcastMalfunction)
      .Method(u"ReComputePlayerAudience", &M::ReComputePlayerAudience)
      .Method(u"GetAudienceResult", &M::GetAudienceResult)
      .Method(u"SetAudienceResult", &M::SetAudienceResult)
      .Method(u"BroadcastCommon", &M::BroadcastCommon)
      .Function(u"ChangeImageCauseOfBroadcast", &M::ChangeImageCauseOfBroadcast)
      .Method(u"GetCurrentAudience", &M::GetCurrentAudience)
      .Method(u"GetCurrentAudienceObject", &M::GetCurrentAudienceObject);
  // Lets code that knows only the link ask for audience figures without depending on the manager.
  // The lambda fetches the manager on each call and keeps no pointer to it. An empty optional
  // means that there is no result or no audience, which the caller can tell apart from an audience
  // of 0.
  InstallLink<BroadcastLink>([](BroadcastLink& link) {
    link.GetAudienceResult = [](int32_t playerID) -> std::optional<AudienceFigures> {
      const auto result = GetBroadcastManager().GetAudienceResult(playerID);
      if (!result || !result->Audience) return std::nullopt;
      return AudienceFigures{result->Audience->GetTotalSum(), result->GetAudienceQuotePercentage(-1)};
    };
  });
}
