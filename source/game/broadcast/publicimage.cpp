/*
 * Keeps one image per channel and applies the changes to it. Direct callers and modifiers
 * (RunFunc) end in TPublicImage::Change, which multiplies or adds, clamps to 0 .. 100 and logs.
 * ChangeForTargetGroup takes a separate path: it ranks audiences and writes place weights,
 * unclamped, into audiences the caller supplies. The images sit in one collection indexed by
 * player id, so Create or Set must have run for a player before a lookup, and thus a modifier, can
 * reach that player's image.
 */
#include "game/broadcast/publicimage.h"

#include <list>

#include "Qelt/core/logger.h"
#include "Qelt/platform/exception.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/gameconstants.h"
#include "game/base/playerid.h"
#include "game/base/worldlinks.h"
#include "game/broadcast/audiencemanager.h"

namespace {

bool IsBaseGroup(int32_t targetGroup) {
  for (int32_t index = 1; index <= ZVRTargetGroup::baseGroupCount; ++index) {
    if (ZVRTargetGroup::GetAtIndex(index) == targetGroup) return true;
  }
  return false;
}

// The image change of a place (1 first) among places in all.
float PlaceWeight(int32_t places, int32_t place) {
  static constexpr float kFour[] = {0.7f, 0.4f, 0.1f, -0.2f};
  static constexpr float kThree[] = {0.7f, 0.3f, -0.2f};
  static constexpr float kTwo[] = {0.75f, -0.2f};
  // The table follows the number of distinct places, not of channels. With more than four places
  // count stays 4, so place 5 of 5 falls out of the range check below and gets 0, while place 4
  // still gets -0.2. A single place has no table and gives 0.
  const float* weights = places >= 4 ? kFour : places == 3 ? kThree : places == 2 ? kTwo : nullptr;
  const int32_t count = places >= 4 ? 4 : places;
  if (!weights || place < 1 || place > count) return 0;
  return weights[place - 1];
}

// Whether the comma list (blanks ignored) names the player; empty parts name nobody.
bool ListNames(StringView list, int32_t playerID, bool& empty) {
  // The caller must tell "no list" from "not in the list", which the return value alone cannot
  // show. " , " leaves empty true; "1, 2" for player 3 gives empty false and a result of false.
  empty = true;
  bool found = false;
  for (const String& part : SplitText(ReplaceAll(list, u" ", u""), u',')) {
    if (part.empty()) continue;
    empty = false;
    if (TextToInt(part) == playerID) found = true;
  }
  return found;
}

}  // namespace

// ---- TPublicImage ----

std::shared_ptr<TPublicImage> TPublicImage::Create(int32_t playerID) {
  auto image = std::make_shared<TPublicImage>();
  image->playerID = playerID;
  image->ImageValues->InitValue(0, 0);
  // Set refuses ids outside the accepted range, yet the image is still returned; it is then not to
  // be found through the collection.
  GetPublicImageCollection().Set(playerID, image);
  return image;
}

std::shared_ptr<TAudience> TPublicImage::GetAttractionMods() const {
  // DivideFloat and AddFloat work in place, so they run on a copy; without it, asking for the
  // modifiers would alter the stored image. A value of 50 becomes 50 / 100 + 1 = 1.5.
  auto mods = ImageValues ? ImageValues->Copy() : std::make_shared<TAudience>();
  mods->DivideFloat(100).AddFloat(1.0f);
  return mods;
}

float TPublicImage::GetAverageImage() const {
  return ImageValues ? ImageValues->GetWeightedAverage(AudienceManager().GetAudienceBreakdown()) : 0.0f;
}

void TPublicImage::ChangeImageRelative(const std::shared_ptr<TAudience>& change) { Change(change, true); }

void TPublicImage::ChangeImage(const std::shared_ptr<TAudience>& change) { Change(change, false); }

// Both public changes meet here, so the checks, the clamping and the log line are the same for
// them; relative picks the arithmetic and the function name in the log.
void TPublicImage::Change(const std::shared_ptr<TAudience>& change, bool relative) {
  const StringView function = relative ? u"ChangePublicImageRelative()" : u"ChangePublicImage()";
  const String player = u"Change player" + IntToText(playerID);
  if (!change) {
    TLogger::Log(function, player + u"'s public image failed: no parameter given.", LOG_ERROR);
    return;
  }
  // The sum of absolute values is tested so that +5 for one group and -5 for another do not cancel
  // out and pass for no change.
  if (change->GetTotalAbsSum() == 0) return;
  if (!ImageValues) ImageValues = std::make_shared<TAudience>();
  if (relative) {
    auto factor = std::make_shared<TAudience>();
    // The factor is built in a new audience, which leaves the caller's change as it was; a
    // modifier passes the same value on every run. A change of 0.1 turns 50 into 50 * 1.1 = 55,
    // while an image value of 0 stays 0 under any relative change.
    factor->InitValue(1, 1).Add(change);
    ImageValues->Multiply(factor);
  } else {
    ImageValues->Add(change);
  }
  // Clamping comes after the arithmetic: 95 + 10 gives 105 and is stored as 100. The log line
  // below shows the requested change, not the part that took effect.
  ImageValues->CutMinimumFloat(0).CutMaximumFloat(100);
  TLogger::Log(function, player + u"'s public image: " + change->ToString(), LOG_DEBUG);
}

void TPublicImage::ChangeForTargetGroup(const std::vector<std::shared_ptr<TAudience>>& images,
                                        const std::vector<std::shared_ptr<TAudience>>& audiences,
                                        int32_t targetGroup, float factor) {
  if (!IsBaseGroup(targetGroup)) {
    Throw(u"ChangeForTargetGroup: unknown targetgroup \"" + IntToText(targetGroup) + u"\".");
  }
  // A list sort: the group comparison truncates, so it is no strict ordering for a vector sort.
  std::list<std::shared_ptr<TAudience>> ranked;
  for (const auto& audience : audiences) {
    if (audience) ranked.push_back(audience);
  }
  // Larger totals must come first, because the loop below opens a new place only when the value
  // drops. The list sort is stable, so entries that compare equal keep the order of audiences.
  ranked.sort([targetGroup](const std::shared_ptr<TAudience>& a, const std::shared_ptr<TAudience>& b) {
    return TAudience::InnerSort(targetGroup, a, b) > 0;
  });

  std::vector<int32_t> placeOf;
  int32_t places = 0;
  int32_t placedValue = 0;
  for (const auto& audience : ranked) {
    const int32_t value = TruncToInt(audience->GetTotalValue(targetGroup));
    // Places are counted without gaps. Totals of 900.7, 900.2 and 500 truncate to 900, 900 and 500
    // and get places 1, 1 and 2; with two places in all the weights are 0.75, 0.75 and -0.2.
    if (places == 0 || value < placedValue) {
      ++places;
      placedValue = value;
    }
    placeOf.push_back(places);
  }

  std::size_t i = 0;
  // A second pass is needed since the weights depend on the final number of places. i moves on in
  // the first statement, before the skip, so placeOf stays in step with ranked.
  for (const auto& audience : ranked) {
    const float weight = PlaceWeight(places, placeOf[i++]);
    const int32_t id = audience->Id;
    if (id < 1 || weight == 0 || static_cast<std::size_t>(id) > images.size() || !images[id - 1]) continue;
    // The value is set, not added, so what the element held for this group is replaced. Elements
    // skipped above, among them those with weight 0, keep their old content.
    images[id - 1]->SetTotalValue(targetGroup, weight * factor, 0.5f);
  }
}

// ---- TPublicImageCollection ----

std::shared_ptr<TPublicImageCollection> TPublicImageCollection::GetInstance() {
  return InstanceSlot<TPublicImageCollection>::Get();
}

TPublicImageCollection& GetPublicImageCollection() { return *TPublicImageCollection::GetInstance(); }

std::shared_ptr<TPublicImage> GetPublicImageOfPlayer(int32_t playerID) {
  return GetPublicImageCollection().Get(playerID);
}

// Empties the collection; images still held elsewhere live on but are no longer found by player
// id.
void TPublicImageCollection::Initialize() { entries.clear(); }

void TPublicImageCollection::Set(int32_t playerID, const std::shared_ptr<TPublicImage>& image) {
  if (!AcceptPlayerID(playerID, u"TPublicImageCollection.Set()")) return;
  const auto index = static_cast<std::size_t>(playerID);
  // Growing fills the gap with null entries: setting player 3 in an empty collection makes three
  // elements, the first two null. The id check above has to come first, as a negative id would
  // turn into a huge index in the cast.
  if (entries.size() < index) entries.resize(index);
  entries[index - 1] = image;
}

// Callers must expect null even for ids within the array, because Set leaves gaps for players
// without an image.
std::shared_ptr<TPublicImage> TPublicImageCollection::Get(int32_t playerID) const {
  if (playerID < 1 || static_cast<std::size_t>(playerID) > entries.size()) return nullptr;
  return entries[playerID - 1];
}

std::shared_ptr<TPublicImage> TPublicImageCollection::GetAverage() const {
  auto average = std::make_shared<TPublicImage>();
  average->playerID = -1;
  average->ImageValues->InitValue(0, 0);
  int32_t count = 0;
  // Players 1 to 4 are averaged, whatever else the collection holds. The divisor is the number of
  // images found, so values of 30 and 50 from two players give 40; with none found the division is
  // left out and the zeros stay.
  for (int32_t playerID = 1; playerID <= 4; ++playerID) {
    const auto image = Get(playerID);
    if (!image || !image->ImageValues) continue;
    average->ImageValues->Add(image->ImageValues);
    ++count;
  }
  if (count > 0) average->ImageValues->DivideFloat(static_cast<float>(count));
  return average;
}

// ---- TGameModifierPublicImage_Modify ----

std::shared_ptr<TGameModifierBase> TGameModifierPublicImage_Modify::CreateNewInstance() const {
  return std::make_shared<TGameModifierPublicImage_Modify>();
}

std::shared_ptr<TGameModifierBase> TGameModifierPublicImage_Modify::Init(
    const std::shared_ptr<TData>& data, const std::shared_ptr<TData>& extra) {
  // The forms of "value" are tried in order: a TAudience is copied, then, unless a TAudienceBase
  // was given, the numbers are read, and last the base set serves both genders. A numeric "value"
  // of 10 becomes 5 and 5; if "valueMale" or "valueFemale" is not 0, that pair is used instead.
  if (!TGameModifierBase::Init(data, extra)) return nullptr;
  const Value given = data ? data->Get(u"value") : Value();
  const auto set = given.As<TAudienceBase>();
  std::shared_ptr<TAudience> change;
  if (const auto audience = given.As<TAudience>()) {
    change = audience->Copy();
  } else if (!set && data) {
    const float male = data->GetFloat(u"valueMale");
    const float female = data->GetFloat(u"valueFemale");
    const float both = data->GetFloat(u"value");
    if (male != 0 || female != 0) {
      change = std::make_shared<TAudience>();
      change->InitValue(male, female);
    } else if (both != 0) {
      change = std::make_shared<TAudience>();
      change->InitValue(both / 2, both / 2);
    }
  } else if (set) {
    change = std::make_shared<TAudience>();
    change->InitBase(set, set);
  }
  // Also the way out for missing data, so data can be used without a check below. Numbers that are
  // all 0 count as no change and yield no modifier.
  if (!change) {
    TLogger::Log(u"TGameModifierPublicImage_Modify.Init()",
                 u"No valid \"value\"-value provided. Modifier not created.", LOG_DEBUG);
    return nullptr;
  }
  this->data = data->Copy();
  value = change;
  valueIsRelative = data->GetBool(u"valueIsRelative", 0);
  playerID = data->GetInt(u"playerID", 0);
  paramConditions = data->GetData(u"conditions");
  logText = data->GetString(u"log");
  return Self<TGameModifierBase>();
}

std::shared_ptr<TGameModifierBase> TGameModifierPublicImage_Modify::Copy() const {
  // The cast is unchecked: a subclass that overrides CreateNewInstance must return this type or
  // one derived from it.
  auto copy = std::static_pointer_cast<TGameModifierPublicImage_Modify>(CreateNewInstance());
  copy->CopyBaseFrom(*this);
  copy->playerID = playerID;
  copy->valueIsRelative = valueIsRelative;
  copy->value = value ? value->Copy() : nullptr;
  copy->paramConditions = paramConditions ? paramConditions->Copy() : nullptr;
  return copy;
}

bool TGameModifierPublicImage_Modify::ParamConditionsFulfilled(const std::shared_ptr<TData>& params) const {
  if (!paramConditions) return true;
  // The lists are checked against the player of the run parameters, not against the playerID
  // field, so a modifier fixed to channel 2 can still depend on who triggered it.
  const int32_t player = params ? params->GetInt(u"playerID") : 0;
  if (player < 1) return true;
  bool empty = true;
  // With "1,2" as the allowed and "2" as the excluded list, player 1 passes, player 2 is stopped
  // by the second list and player 3 by the first.
  const bool listed = ListNames(paramConditions->GetString(u"broadcaster_inPlayerIDs"), player, empty);
  if (!empty && !listed) return false;
  return !ListNames(paramConditions->GetString(u"broadcaster_notInPlayerIDs"), player, empty);
}

int32_t TGameModifierPublicImage_Modify::Run(const std::shared_ptr<TData>& params) {
  if (!ParamConditionsFulfilled(params)) return 0;
  return TGameModifierBase::Run(params);
}

int32_t TGameModifierPublicImage_Modify::RunFunc(const std::shared_ptr<TData>& params) {
  constexpr StringView kFunction = u"TGameModifierPublicImage_Modify.Run()";
  // A fixed playerID wins over the parameters. With neither, the id is 0, for which the collection
  // returns null, and the run ends in the error below.
  const int32_t player = playerID != 0 ? playerID : (params ? params->GetInt(u"playerID") : 0);
  const auto image = GetPublicImageOfPlayer(player);
  if (!image) {
    TLogger::Log(kFunction, u"Failed, public image for channel \"" + IntToText(player) + u"\" not found.",
                 LOG_ERROR);
    return 0;
  }
  if (!value) {
    TLogger::Log(kFunction, u"Failed, invalid value set.", LOG_ERROR);
    return 0;
  }
  if (!logText.empty()) TLogger::Log(kFunction, logText, LOG_DEBUG);
  valueIsRelative ? image->ChangeImageRelative(value) : image->ChangeImage(value);
  // 1 means the change was handed to the image; a change of zeros, or one cut off by the clamp,
  // gives 1 as well.
  return 1;
}

// The modules this one builds on are initialised before its own types are registered; the guard
// makes repeated calls harmless.
void InitModulePublicImage() {
  ZEVRA_INIT_ONCE();
  InitModuleLogger();
  InitModuleGameConstants();
  InitModuleData();
  InitModuleGameModifier();
  InitModuleAudience();
  constexpr StringView kScript = u"_exposeToLua";
  using P = TPublicImage;
  RegisterType<P>()
      .Meta(u"_exposeToLua=\"selected\"")
      .Field(u"playerID", &P::playerID, kScript)
      .Field(u"ImageValues", &P::ImageValues, kScript)
      .Function(u"Create", &P::Create)
      .Method(u"GetAttractionMods", &P::GetAttractionMods, kScript)
      .Method(u"GetAverageImage", &P::GetAverageImage, kScript)
      .Method(u"ChangeImageRelative", &P::ChangeImageRelative)
      .Method(u"ChangeImage", &P::ChangeImage)
      .Function(u"ChangeForTargetGroup", &P::ChangeForTargetGroup);
  using C = TPublicImageCollection;
  RegisterType<C>()
      .Field(u"entries", &C::entries)
      .Function(u"GetInstance", &C::GetInstance)
      .Method(u"Initialize", &C::Initialize)
      .Method(u"Set", &C::Set)
      .Method(u"Get", &C::Get)
      .Method(u"GetAverage", &C::GetAverage);
  using M = TGameModifierPublicImage_Modify;
  RegisterType<M>()
      .Field(u"playerID", &M::playerID)
      .Field(u"value", &M::value)
      .Field(u"valueIsRelative", &M::valueIsRelative)
      .Field(u"paramConditions", &M::paramConditions)
      .Field(u"logText", &M::logText)
      .Method(u"CreateNewInstance", &M::CreateNewInstance)
      .Method(u"Init", &M::Init)
      .Method(u"Copy", &M::Copy)
      .Method(u"ParamConditionsFulfilled", &M::ParamConditionsFulfilled)
      .Method(u"Run", &M::Run)
      .Method(u"RunFunc", &M::RunFunc);
  TGameModifierManager::RegisterCreateFunction(
      u"ModifyChannelPublicImage", [] { return std::make_shared<TGameModifierPublicImage_Modify>(); });
  // The players' public images (TPlayer.GetPublicImage).
  InstallLink<BroadcastLink>([](BroadcastLink& link) {
    // The image is looked up at each call, so images created after this module's setup are found
    // too.
    link.GetPublicImage = [](int32_t playerID) -> ObjectPtr { return GetPublicImageOfPlayer(playerID); };
  });
}
