/*
 * Keeps a love value per player that news shows, programmes and presents raise or lower. Two
 * broadcast listeners, attached when the single instance is created, turn each finished broadcast
 * into a score and pass it to AdjustLove, which presents reach too. AdjustLove holds the limits:
 * never below 0, never above LOVE_MAXIMUM, and a gain is further capped by the player's public
 * image. The sum behind the shares is cached and must be marked stale (-1) whenever inLove
 * changes. The present table is separate shared state, filled on first access.
 */
#include "game/ingame/rizuz.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Qelt/core/localization.h"
#include "Qelt/core/logger.h"
#include "Qelt/core/mathhelper.h"
#include "Qelt/platform/array.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/gameconstants.h"
#include "game/base/playerid.h"
#include "game/base/worldtime.h"
#include "game/broadcast/broadcastevents.h"
#include "game/broadcast/publicimage.h"
#include "game/content/newsevent.h"
#include "game/programming/news.h"
#include "game/programming/newsshow.h"

namespace {

struct PresentState {
  std::vector<std::shared_ptr<TRizuzPresent>> presents;
};
PresentState& Presents() { return SharedState<PresentState>::Get(); }

// The objects of an event's "broadcasts": an array of objects or a list.
std::vector<ObjectPtr> BroadcastsOf(TEventBase& event) {
  std::vector<ObjectPtr> objects;
  const auto data = event.GetData();
  if (!data) return objects;
  const Value broadcasts = data->Get(u"broadcasts");
  if (const auto array = broadcasts.As<TArray>()) {
    if (array->ElementKind() != TArray::Kind::kObject) return objects;
    for (const Value& item : array->Items<Value>()) objects.push_back(item.Object());
  } else if (const auto list = broadcasts.As<TList>()) {
    for (const Value& item : list->ToVector()) objects.push_back(item.Object());
  }
  return objects;
}

// Text padded with spaces in front to the width.
String PadLeft(String text, size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), u' ');
  return text;
}

// The width of 7 includes the percent sign.
String Percent(double value) { return PadLeft(MathHelper::NumberToString(value * 100, 2, 0) + u"%", 7); }

}  // namespace

// ---- TRizuzPresent ----

void TRizuzPresent::Initialize() {
  struct Entry {
    int32_t price, value;
  };
  // clang-format off
  static constexpr std::array<Entry, 10> kPresents = {{
      {99, -250}, {500, 10}, {1000, -500}, {30000, 100}, {60000, 150},
      {80000, -500}, {100000, -700}, {250000, 350}, {500000, 450}, {1000000, 500}}};
  // clang-format on
  auto& presents = Presents().presents;
  presents.clear();
  for (size_t i = 0; i < kPresents.size(); ++i) {
    auto present = std::make_shared<TRizuzPresent>();
    // Keys count from 1 while GetPresent counts from 0: index 3 has the key RIZUZ_PRESENT_4, price
    // 30000 and value 100.
    present->Init(u"RIZUZ_PRESENT_" + IntToText(static_cast<int64_t>(i) + 1), kPresents[i].price,
                  kPresents[i].value);
    presents.push_back(present);
  }
}

std::shared_ptr<TRizuzPresent> TRizuzPresent::GetPresent(int32_t index) {
  if (Presents().presents.empty()) Initialize();
  const auto& presents = Presents().presents;
  if (index < 0 || index >= static_cast<int32_t>(presents.size())) return nullptr;
  return presents[static_cast<size_t>(index)];
}

TRizuzPresent& TRizuzPresent::Init(StringView newLocaleKey, int32_t newPrice, int32_t newRizuzValue) {
  localeKey = String(newLocaleKey);
  price = newPrice;
  rizuzValue = newRizuzValue;
  return *this;
}

String TRizuzPresent::GetName() const { return GetLocale(localeKey); }

// ---- TRizuzPresentGivingAction ----

TRizuzPresentGivingAction& TRizuzPresentGivingAction::Init(int32_t newPlayerID,
                                                           const std::shared_ptr<TRizuzPresent>& newPresent,
                                                           int64_t newTime) {
  playerID = newPlayerID;
  present = newPresent;
  // -1 stands for the current world time, cut to a whole number.
  time = newTime == -1 ? static_cast<int64_t>(GetWorldTime().GetTimeGone()) : newTime;
  return *this;
}

// ---- TRizuz ----

TRizuz& TRizuz::GetInstance() {
  if (!InstanceSlot<TRizuz>::Exists()) {
    auto rizuz = std::make_shared<TRizuz>();
    rizuz->listenerLinks.Replace({{BroadcastingEvent::kBeforeFinishAllNewsShowBroadcasts,
                                   &TRizuz::onBeforeFinishAllNewsShowBroadcasts},
                                  {BroadcastingEvent::kBeforeFinishAllProgrammeBlockBroadcasts,
                                   &TRizuz::onBeforeFinishAllProgrammeBlockBroadcasts}});
    InstanceSlot<TRizuz>::Set(rizuz);
  }
  return InstanceSlot<TRizuz>::Ref();
}

TRizuz& GetRizuz() { return TRizuz::GetInstance(); }

// Puts four players at 0 love and leaves presentHistory as it is.
void TRizuz::Initialize() {
  inLove.assign(4, 0);
  _inLoveSum = -1;
}

void TRizuz::ResetLove(int32_t playerID) {
  if (playerID >= 1 && playerID <= static_cast<int32_t>(inLove.size())) inLove[playerID - 1] = 0;
  // -1 means the cached sum is stale; GetInLoveSum rebuilds it on the next request.
  _inLoveSum = -1;
}

// Records the present first, then applies its value under the image limit and, for a gain, at the
// other players' cost. The entry keeps the present even when a limit swallows the gain. The price
// plays no part here.
void TRizuz::GivePresent(int32_t playerID, const std::shared_ptr<TRizuzPresent>& present, int64_t time) {
  if (!present) return;
  if (const auto history = GetPresentHistory(playerID)) {
    auto action = std::make_shared<TRizuzPresentGivingAction>();
    action->Init(playerID, present, time);
    history->AddLast(Value(action));
  }
  AdjustLove(playerID, present->rizuzValue, false, true);
  TLogger::Log(u"Rizuz", u"Player " + IntToText(playerID) + u" gave Rizuz a present " + present->GetName(),
               LOG_DEBUG);
}

// Makes a player's list on first request. The caller receives the stored list itself, so what
// GivePresent appends stays in the history.
std::shared_ptr<TList> TRizuz::GetPresentHistory(int32_t playerID) {
  if (!AcceptPlayerID(playerID, u"TRizuz.GetPresentHistory()")) return nullptr;
  const auto index = static_cast<size_t>(playerID - 1);
  if (presentHistory.size() <= index) presentHistory.resize(index + 1);
  if (!presentHistory[index]) presentHistory[index] = std::make_shared<TList>();
  return presentHistory[index];
}

String TRizuz::GetLoveSummary() {
  String summary;
  for (int32_t id = 1; id <= 4; ++id) {
    summary += PadLeft(IntToText(GetInLove(id)), 5) + u" (Pr: " + Percent(GetInLovePercentage(id)) +
               u"     Sh: " + Percent(GetInLoveShare(id)) + u")\t";
  }
  return summary;
}

// Turns the requested amount into the change that is really possible, applies it, then takes part
// of a real gain from the others. A loss leaves the others untouched.
void TRizuz::AdjustLove(int32_t playerID, int32_t amount, bool ignoreLimit, bool adjustOthers) {
  if (playerID < 1 || playerID > static_cast<int32_t>(inLove.size())) return;
  int32_t& love = inLove[static_cast<size_t>(playerID - 1)];
  // Love never falls below 0 nor rises above the maximum.
  if (amount < 0) amount = -std::min(-static_cast<int64_t>(amount), static_cast<int64_t>(love));
  int32_t change = std::min(LOVE_MAXIMUM - love, amount);
  if (!ignoreLimit) {
    if (const auto image = GetPublicImageOfPlayer(playerID)) {
      // An average image of 40 allows 40 percent of LOVE_MAXIMUM, rounded up. Without an image
      // only the maximum applies.
      const auto limit = static_cast<int32_t>(std::ceil(0.01 * image->GetAverageImage() * LOVE_MAXIMUM));
      // Love already above the limit is pulled down to it, even by a gain: limit 500, love 600 and
      // amount 10 give a change of -100.
      if (love + change > limit) change = std::min(change, limit - love);
    }
  }
  love = std::max(0, love + change);
  if (adjustOthers && change > 0 && inLove.size() > 1) {
    // Three quarters of the gain, split evenly and truncated: with four players a gain of 100
    // costs each other player 25, a gain of 10 costs 2. It uses the capped change, so a gain that
    // found no room costs nobody anything.
    const auto loss = static_cast<int32_t>(change * 0.75 / static_cast<double>(inLove.size() - 1));
    for (size_t i = 0; i < inLove.size(); ++i) {
      if (static_cast<int32_t>(i) != playerID - 1) inLove[i] = std::max(0, inLove[i] - loss);
    }
  }
  _inLoveSum = -1;
}

int32_t TRizuz::GetInLove(int32_t playerID) const {
  if (playerID < 1 || playerID > static_cast<int32_t>(inLove.size())) return 0;
  return inLove[static_cast<size_t>(playerID - 1)];
}

int32_t TRizuz::GetInLoveSum() {
  // 0 is a valid cached sum, hence the test for a negative value.
  if (_inLoveSum < 0) {
    int64_t sum = 0;
    for (int32_t love : inLove) sum += love;
    _inLoveSum = static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
  }
  return _inLoveSum;
}

// Measured against LOVE_MAXIMUM, so the players' values need not add up to 1, unlike the shares.
float TRizuz::GetInLovePercentage(int32_t playerID) const {
  return static_cast<float>(GetInLove(playerID)) / static_cast<float>(LOVE_MAXIMUM);
}

float TRizuz::GetInLoveShare(int32_t playerID) {
  const int32_t sum = GetInLoveSum();
  // With no love at all everyone gets an equal share, 0.25 for four players, which also avoids
  // dividing by zero.
  if (sum < 1) return inLove.empty() ? 0.0f : 1.0f / static_cast<float>(inLove.size());
  return std::clamp(static_cast<float>(GetInLove(playerID)) / static_cast<float>(sum), 0.0f, 1.0f);
}

int TRizuz::onBeforeFinishAllNewsShowBroadcasts(TEventBase& event) {
  for (const ObjectPtr& object : BroadcastsOf(event)) {
    const auto show = std::dynamic_pointer_cast<TNewsShow>(object);
    const int32_t score = CalculateNewsShowScore(show);
    // A score other than 0 implies a show that isn't null, so the owner can be read. The image
    // limit applies, and the other players lose nothing.
    if (score != 0) GetRizuz().AdjustLove(show->owner, score, false, false);
  }
  return 1;
}

int TRizuz::onBeforeFinishAllProgrammeBlockBroadcasts(TEventBase& event) {
  for (const ObjectPtr& object : BroadcastsOf(event)) {
    const auto material = std::dynamic_pointer_cast<TBroadcastMaterial>(object);
    const int32_t score = CalculateProgrammeScore(material);
    if (score != 0) GetRizuz().AdjustLove(material->owner, score, false, false);
  }
  return 1;
}

// Adds up the culture news of the show. Empty slots are skipped but still counted, so each item
// keeps the weight of its own position.
int32_t TRizuz::CalculateNewsShowScore(const std::shared_ptr<TNewsShow>& show) {
  if (!show || show->owner < 0) return 0;
  double sum = 0;
  for (size_t slot = 0; slot < show->news.size(); ++slot) {
    const auto news = std::dynamic_pointer_cast<TNews>(show->news[slot]);
    if (!news || news->GetGenre() != ZVRNewsGenre::CULTURE) continue;
    const auto newsEvent = news->GetNewsEvent();
    if (!newsEvent || newsEvent->hasBroadcastFlag(ZVRBroadcastMaterialSourceFlag::IGNORED_BY_RIZUZ)) continue;
    const double rawFactor = newsEvent->GetQualityRaw() >= 0.2f ? 1.2 : 0.8;
    // Quality 0.5 at a slot weight of 0.5 and raw quality of at least 0.2 gives 25 x 0.5 x 0.5 x
    // 1.2 = 7.5. Rounding up happens once, on the sum: one such item scores 8, two score 15.
    const double term =
        25.0 * news->GetQuality() * TNewsShow::GetNewsSlotWeight(static_cast<int32_t>(slot)) * rawFactor;
    sum += std::max(0.0, term);
  }
  return static_cast<int32_t>(std::ceil(sum));
}

// The order of the tests decides: the ignore flag beats everything, and paid or trash programmes
// lose love even when they are also culture.
int32_t TRizuz::CalculateProgrammeScore(const std::shared_ptr<TBroadcastMaterial>& material) {
  if (!material || material->owner < 0) return 0;
  if (material->SourceHasBroadcastFlag(ZVRBroadcastMaterialSourceFlag::IGNORED_BY_RIZUZ)) return 0;
  if (material->isType(ZVRBroadcastMaterialType::ADVERTISEMENT)) return -5;
  if (!material->isType(ZVRBroadcastMaterialType::PROGRAMME)) return 0;
  const int32_t flags = material->GetProgrammeFlags();
  if (flags & ZVRProgrammeDataFlag::PAID) return -5;
  if (flags & ZVRProgrammeDataFlag::TRASH) return -3;
  if (!(flags & ZVRProgrammeDataFlag::CULTURE)) return 0;
  const double bonus = (flags & ZVRProgrammeDataFlag::LIVE) ? 1.1 : 1.0;
  // At least 1, so the division holds. A live culture programme of quality 0.5 over two blocks
  // scores 100 x 0.5 / 2 x 1.1 = 27.5, rounded up to 28.
  const double blocks = std::max(1, material->GetBlocks());
  return static_cast<int32_t>(std::ceil(std::max(0.0, 100.0 * material->GetQuality() / blocks * bonus)));
}

// Starts the modules used here before registering the types. The registered names are plain
// strings, so renaming a C++ member doesn't rename its entry.
void InitModuleRizuz() {
  ZEVRA_INIT_ONCE();
  InitModuleEventManager();
  InitModuleLocalization();
  InitModuleLogger();
  InitModuleMathHelper();
  InitModuleGameConstants();
  InitModuleWorldTime();
  InitModulePublicImage();
  InitModuleNews();
  InitModuleNewsShow();
  InitModuleNewsEvent();
  RegisterType<TRizuzPresent>()
      .Field(u"price", &TRizuzPresent::price)
      .Field(u"rizuzValue", &TRizuzPresent::rizuzValue)
      .Field(u"localeKey", &TRizuzPresent::localeKey)
      .Function(u"Initialize", &TRizuzPresent::Initialize)
      .Function(u"GetPresent", &TRizuzPresent::GetPresent)
      .Method(u"Init", &TRizuzPresent::Init)
      .Method(u"GetName", &TRizuzPresent::GetName);
  RegisterType<TRizuzPresentGivingAction>()
      .Field(u"playerID", &TRizuzPresentGivingAction::playerID)
      .Field(u"present", &TRizuzPresentGivingAction::present)
      .Field(u"time", &TRizuzPresentGivingAction::time)
      .Method(u"Init", &TRizuzPresentGivingAction::Init);
  using R = TRizuz;
  RegisterType<TRizuz>()
      .Constant(u"LOVE_MAXIMUM", R::LOVE_MAXIMUM)
      .Field(u"inLove", &R::inLove)
      .Field(u"presentHistory", &R::presentHistory)
      .Field(u"_inLoveSum", &R::_inLoveSum)
      .Method(u"Initialize", &R::Initialize)
      .Method(u"ResetLove", &R::ResetLove)
      .Method(u"GivePresent", &R::GivePresent)
      .Method(u"GetPresentHistory", &R::GetPresentHistory)
      .Method(u"GetLoveSummary", &R::GetLoveSummary)
      .Method(u"AdjustLove", &R::AdjustLove)
      .Method(u"GetInLove", &R::GetInLove)
      .Method(u"GetInLoveSum", &R::GetInLoveSum)
      .Method(u"GetInLovePercentage", &R::GetInLovePercentage)
      .Method(u"GetInLoveShare", &R::GetInLoveShare)
      .Function(u"onBeforeFinishAllNewsShowBroadcasts", &R::onBeforeFinishAllNewsShowBroadcasts)
      .Function(u"onBeforeFinishAllProgrammeBlockBroadcasts", &R::onBeforeFinishAllProgrammeBlockBroadcasts)
      .Function(u"CalculateNewsShowScore", &R::CalculateNewsShowScore)
      .Function(u"CalculateProgrammeScore", &R::CalculateProgrammeScore);
}
