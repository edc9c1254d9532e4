// The news agency's terrorist groups and the news of bomb explosions.
#include <cmath>

#include "Qelt/core/logger.h"
#include "Qelt/core/random.h"
#include "game/base/gamebase.h"
#include "game/base/gameconstants.h"
#include "game/base/gamemodifier.h"
#include "game/base/playerbase.h"
#include "game/base/worldtime.h"
#include "game/building/figuredelivery.h"
#include "game/building/roombase.h"
#include "game/news/newsagency.h"

namespace {

// The rooms the groups attack.
constexpr const char16_t* kTargetRooms[TNewsAgency::TERRORIST_GROUPS] = {u"frduban", u"vrduban"};

// In seconds: the delays below are drawn in minutes and multiplied by 60 before they are added.
double Now() { return GetWorldTime().GetTimeGone(); }

// Guards the arrays that are indexed by group; the public methods test it before they touch them.
bool IsGroup(int32_t group) { return group >= 0 && group < TNewsAgency::TERRORIST_GROUPS; }

// How much faster an aggressive group gets more aggressive.
float LevelFactor(int32_t level) {
  switch (level) {
    case 1:
      return 1.05f;
    case 2:
      return 1.11f;
    case 3:
      return 1.2f;
    case 4:
      return 1.35f;
    default:
      return 1.0f;
  }
}

// The group's terrorist when he is a delivering figure.
std::shared_ptr<TFigureDeliveryBoy> Terrorist(int32_t group) {
  // The cast gives null for a figure of another type. The group is not checked here, so callers
  // test it with IsGroup() first.
  return std::dynamic_pointer_cast<TFigureDeliveryBoy>(GetGameBase().terrorists[group]);
}

// A new news event of the agency (empty GUID: generated) with the texts of the keys.
NewsEventPtr NewEvent(StringView guid, const String& titleKey, const String& textKey, int32_t genre,
                      float quality, int32_t newsType) {
  auto event = std::make_shared<TNewsEvent>();
  // An empty key leaves that text null, for a caller that sets the title and description itself
  // afterwards, as the explosion news does.
  event->Init(guid, titleKey.empty() ? nullptr : GetRandomLocalizedLocale(titleKey),
              textKey.empty() ? nullptr : GetRandomLocalizedLocale(textKey), genre, quality, nullptr,
              newsType);
  return event;
}

// An effect on a channel's image that is triggered by the first broadcast of the news. Callers
// pass player 0 when a condition on the broadcaster, not a fixed player, decides who is meant.
std::shared_ptr<TData> ImageEffect(int32_t value, int32_t playerID, StringView log) {
  auto data = TData::Create();
  data->AddString(u"trigger", u"broadcastFirstTime");
  data->AddString(u"type", u"ModifyChannelPublicImage");
  data->AddNumber(u"valueIsRelative", 1);
  data->AddNumber(u"value", value);
  data->AddNumber(u"playerID", playerID);
  data->AddString(u"log", String(log));
  return data;
}

// The key carries the test, whether the broadcaster has to be in or outside the list; the ids are
// player numbers joined by commas, such as "1,3".
std::shared_ptr<TData> Condition(StringView key, const String& ids) {
  auto data = TData::Create();
  data->AddString(Value(key), ids);
  return data;
}

}  // namespace

void TNewsAgency::UpdateTerrorists() {
  // Level and progress are compared as one sum, so level 1 with 0.9 progress ranks below level 2
  // with none. A tie goes to group 0. The result is taken once before the loop, so both groups are
  // measured against the same state.
  const int32_t mostAggressive = terroristAggressionLevel[1] + terroristAggressionLevelProgress[1] >
                                         terroristAggressionLevel[0] + terroristAggressionLevelProgress[0]
                                     ? 1
                                     : 0;
  for (int32_t group = 0; group < TERRORIST_GROUPS; ++group) {
    if (terroristUpdateTime[group] < Now()) UpdateTerrorist(group, mostAggressive);
  }
}

void TNewsAgency::UpdateTerrorist(int32_t terroristGroup, int32_t mostAggressiveGroup) {
  if (!IsGroup(terroristGroup)) return;
  const int32_t group = terroristGroup;
  // The next update is set before any early return, otherwise the group would be due again at
  // once. The pause after an attack is added on top of this time further down.
  terroristUpdateTime[group] =
      Now() + 60.0 * RandRange(terroristUpdateTimeInterval[0], terroristUpdateTimeInterval[1]);
  const auto& [rateMin, rateMax] = terroristAggressionLevelProgressRate[group];
  // The stored single-precision rates lie just below 0.06 and 0.08, so cut toward zero they give
  // 5 and 7 (the product is not rounded back to single precision, which would give 8).
  const auto low = static_cast<int32_t>(static_cast<double>(rateMin) * 100.0);
  const auto high = static_cast<int32_t>(static_cast<double>(rateMax) * 100.0);
  // A draw of 6 gives 0.06. The less aggressive group gets half of it, and at level 2 the factor
  // makes it 0.03 * 1.11 = 0.0333.
  float increment = 0.01f * static_cast<float>(RandRange(low, high));
  if (group != mostAggressiveGroup) increment *= 0.5f;
  terroristAggressionLevelProgress[group] += increment * LevelFactor(terroristAggressionLevel[group]);
  if (terroristAggressionLevelProgress[group] < 1.0f) return;

  terroristAggressionLevel[group] += 1;
  // The surplus is kept: a progress of 1.03 becomes one level more and 0.03 progress.
  terroristAggressionLevelProgress[group] -= 1.0f;
  // The news has to be made before the reset below, because GetTerroristNewsEvent() reads the
  // stored level. A level that was already at the maximum, which SetTerroristAggressionLevel()
  // allows, rises above it here and is reset without news.
  if (terroristAggressionLevel[group] <= terroristAggressionLevelMax) {
    if (const NewsEventPtr event = GetTerroristNewsEvent(group)) announceNewsEvent(event, Now(), 0);
  }
  if (terroristAggressionLevel[group] >= terroristAggressionLevelMax) {
    terroristAggressionLevel[group] = 0;
    // Each unit of the drawn interval counts 480 seconds here instead of 60, so the calm after the
    // highest level is about eight times a normal interval, in addition to the one already set.
    terroristUpdateTime[group] +=
        480.0 * RandRange(terroristUpdateTimeInterval[0], terroristUpdateTimeInterval[1]);
  }
}

void TNewsAgency::SetTerroristAggressionLevel(int32_t terroristGroup, int32_t level) {
  // The level is stored as given, without limits, and the progress towards the next one stays.
  if (IsGroup(terroristGroup)) terroristAggressionLevel[terroristGroup] = level;
}

int32_t TNewsAgency::GetTerroristAggressionLevel(int32_t terroristGroup) const {
  // Any number that is no group asks for the higher level of groups 0 and 1. The recursion ends
  // there, as both are valid groups.
  if (!IsGroup(terroristGroup))
    return std::max(GetTerroristAggressionLevel(0), GetTerroristAggressionLevel(1));
  const auto terrorist = Terrorist(terroristGroup);
  // The stored level is already back at 0 when the attack runs, so a terrorist with a delivery
  // still counts as the highest level.
  if (terrorist && terrorist->HasToDeliver()) return terroristAggressionLevelMax;
  return terroristAggressionLevel[terroristGroup];
}

NewsEventPtr TNewsAgency::GetTerroristNewsEvent(int32_t terroristGroup) {
  if (!IsGroup(terroristGroup)) return nullptr;
  const int32_t group = terroristGroup;
  const int32_t level = terroristAggressionLevel[group];
  // Both values rise by 0.05 per level: level 4 gives a quality of 0.70 to 0.80 and a price of
  // 1.65 to 1.70. They are drawn before the level is checked, so a level without news uses up two
  // random numbers as well.
  const float quality = 0.01f * static_cast<float>(RandRange(50, 60) + 5 * level);
  const float price = 1.0f + 0.01f * static_cast<float>(RandRange(45, 50) + 5 * level);
  if (level < 1 || level > 4) return nullptr;

  // The texts count groups from 1: group 0 at level 3 uses NEWS_TERROR_GROUP1_LEVEL3_TITLE.
  const String key = u"NEWS_TERROR_GROUP" + IntToText(group + 1) + u"_LEVEL" + IntToText(level);
  const int32_t genre = level == 4 ? ZVRNewsGenre::CURRENTAFFAIRS : ZVRNewsGenre::POLITICS_ECONOMY;
  const NewsEventPtr event =
      NewEvent(u"", key + u"_TITLE", key + u"_TEXT", genre, quality, ZVRNewsType::InitialNewsByInGameEvent);
  event->SetModifier(u"price", price);

  if (level == terroristAggressionLevelMax) {
    auto attack = std::make_shared<TGameModifierBase>();
    auto data = attack->GetData();
    // The data is the argument list of the run function named below: who goes, for which group and
    // to which room.
    data->Add(u"figure", Value(GetGameBase().terrorists[group]));
    data->AddNumber(u"group", group);
    data->Add(u"room", Value(TRoomBaseCollection::GetFirstByDetails(kTargetRooms[group], -1000)));
    attack->SetModifierType(ZVRGameModifierBase::TERRORIST_ATTACK, true);
    data->AddString(u"customRunFuncKey", u"TFigureTerrorist.SendFigureToRoom");
    // The attack follows the news by 45 to 120 minutes.
    attack->SetDelayedExecutionTime(static_cast<int64_t>(Now()) + 60 * RandRange(45, 120));
    event->effects->AddEntry(u"happen", attack);
  }
  event->setFlag(ZVRNewsFlag::SEND_IMMEDIATELY, true);
  event->setFlag(ZVRNewsFlag::KEEP_TICKER_TIME, true);
  event->AddKeyword(u"TERRORIST");
  GetNewsEventCollection().AddOneTimeEvent(event);
  return event;
}

// Returns 1 when the explosion and its follow-up were added, 0 when the sender is no room.
int TNewsAgency::onRoomBombExplosion(TEventBase& event) {
  const auto data = event.GetData();
  const String roomGUID = data ? data->GetString(u"roomGUID") : String();
  const int32_t movedBy = data ? data->GetInt(u"roomSignMovedByPlayers") : 0;
  const auto room = event.GetSender().As<TRoomBase>();
  if (!room) {
    TLogger::Log(
        u"NewsAgency",
        u"Failed to create news for bomb explosion: invalid room passed for roomGUID \"" + roomGUID + u"\"",
        LOG_ERROR);
    return 0;
  }

  String channels, ids;
  std::vector<int32_t> culprits;
  for (int32_t playerID = 1; playerID <= PLAYERS; ++playerID) {
    // Player 1 is bit 0, so a mask of 5 means players 1 and 3 and gives the ids "1,3".
    if (!(movedBy & (1 << (playerID - 1)))) continue;
    const auto player = GetPlayerBase(playerID);
    if (!culprits.empty()) {
      channels += u", ";
      ids += u",";
    }
    // A player without a base adds an empty name but still counts as a culprit.
    channels += player ? player->channelname : String();
    ids += IntToText(playerID);
    culprits.push_back(playerID);
  }
  const auto roomText = room->GetDescriptionLocalized();
  const auto replaceRoom = [&roomText](const std::shared_ptr<TLocalizedString>& text) {
    if (text && roomText) text->ReplaceLocalized(u"%ROOM%", roomText);
  };

  const float quality = 0.01f * static_cast<float>(RandRange(75, 90));
  const float price = 1.0f + 0.01f * static_cast<float>(RandRange(-5, 15));
  const NewsEventPtr explosion =
      NewEvent(u"", u"", u"", ZVRNewsGenre::CURRENTAFFAIRS, quality, ZVRNewsType::InitialNewsByInGameEvent);
  explosion->SetTitle(GetRandomLocalizedLocale(u"BOMB_DETONATION_IN_ZEVRA"));
  explosion->SetDescription(GetRandomLocalizedLocale(u"BOMB_DETONATION_IN_ZEVRA_TEXT"));
  replaceRoom(explosion->description);
  explosion->SetModifier(u"price", price);
  explosion->SetModifier(u"topicality::age", 1.25f);
  explosion->setFlag(ZVRNewsFlag::SEND_TO_ALL, true);
  explosion->happenedTime = static_cast<int64_t>(Now() + 60.0 * RandRange(5, 20));

  // The follow-up's GUID is derived from the explosion's, so the trigger can name the follow-up
  // before it exists.
  const String followUpGUID = explosion->GetGUID() + u"-1";
  auto trigger = TData::Create();
  trigger->AddString(u"trigger", u"happen");
  trigger->AddString(u"type", u"TriggerNews");
  trigger->AddNumber(u"probability", 100);
  trigger->AddString(u"time", u"1,3,7");
  trigger->AddString(u"news", followUpGUID);
  explosion->AddEffectByData(trigger);

  // With culprits, clues turn up only on a draw of 90, one of the 91 values from 0 to 90. Without
  // culprits nothing is drawn.
  const bool noClues = culprits.empty() || RandRange(0, 90) < 90;
  NewsEventPtr followUp;
  if (noClues) {
    const float followQuality = 0.01f * static_cast<float>(RandRange(50, 60));
    const float followPrice = 1.0f + 0.01f * static_cast<float>(RandRange(-5, 10));
    followUp = NewEvent(followUpGUID, u"BOMB_DETONATION_IN_ZEVRA_NO_CLUES",
                        u"BOMB_DETONATION_IN_ZEVRA_NO_CLUES_TEXT", ZVRNewsGenre::CURRENTAFFAIRS,
                        followQuality, ZVRNewsType::FollowingNews);
    followUp->SetModifier(u"price", followPrice);
  } else {
    const float followQuality = 0.01f * static_cast<float>(RandRange(60, 80));
    const float followPrice = 1.0f + 0.01f * static_cast<float>(RandRange(0, 15));
    followUp = NewEvent(followUpGUID, u"BOMB_DETONATION_IN_ZEVRA_FOUND_CLUES",
                        u"BOMB_DETONATION_IN_ZEVRA_FOUND_CLUES_TEXT", ZVRNewsGenre::CURRENTAFFAIRS,
                        followQuality, ZVRNewsType::FollowingNews);
    followUp->SetModifier(u"price", followPrice);
    for (int32_t culprit : culprits)
      followUp->AddEffectByData(ImageEffect(-3, culprit, u"decrease image for all caught channels"));
    // A channel that is not among the culprits gains 5 for broadcasting the news. A culprit that
    // broadcasts it gets 2 up against the 3 down from the loop above.
    auto notCaught = ImageEffect(5, 0, u"increase image for a broadcasting channel not being caught");
    notCaught->Add(u"conditions", Value(Condition(u"broadcaster_notInPlayerIDs", ids)));
    followUp->AddEffectByData(notCaught);
    auto caught = ImageEffect(2, 0, u"increase for broadcasting channel");
    caught->Add(u"conditions", Value(Condition(u"broadcaster_inPlayerIDs", ids)));
    followUp->AddEffectByData(caught);
  }
  followUp->SetModifier(u"topicality::age", 1.4f);
  replaceRoom(followUp->description);
  // Without culprits the list is empty, so the placeholder vanishes from the text.
  if (followUp->description) followUp->description->Replace(u"%CHANNELS%", channels);

  // The follow-up goes in first, so that its GUID is in the collection before the news that
  // triggers it.
  GetNewsEventCollection().AddOneTimeEvent(followUp);
  GetNewsEventCollection().AddOneTimeEvent(explosion);
  return 1;
}
