/*
 * Changes news events by data-driven effects: scheduling them, switching their availability, or
 * overwriting one of their numbers. Init turns the data's text keys into fields, and RunFunc later
 * resolves the stored GUID through the shared news collections, so no modifier keeps a pointer to
 * its news. A trigger passes its chance, finds or creates the event and hands it to the collection
 * with a time; a choice builds its children out of such triggers and uses their chances as
 * weights. The availability and attribute modifiers save the old state in RunFunc before writing,
 * and UndoFunc depends on that backup, so a run has to come before its undo.
 */
#include "game/content/gamemodifiernews.h"

#include <vector>

#include "Qelt/core/logger.h"
#include "Qelt/core/random.h"
#include "Qelt/core/stringhelper.h"
#include "Qelt/platform/console.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/gameconstants.h"
#include "game/base/worldtime.h"

namespace {

constexpr StringView kTriggerFunction = u"TGameModifierNews_TriggerNews";

// Null data reads as empty text, so callers need only one test for both a missing data object and
// an empty value.
String DataText(const std::shared_ptr<TData>& data, StringView key) {
  return data ? data->GetString(Value(key)) : String();
}

// A chance in percent: 100 always holds, anything else against a draw from 0 to 100.
bool ChanceHolds(int32_t percent) { return percent == 100 || RandRange(0, 100) <= percent; }

String Quoted(StringView text) { return u"\"" + String(text) + u"\""; }

// Searches the news events only, not the templates; NewsToTrigger asks the template collection
// itself before coming here.
NewsEventPtr NewsEventNamed(StringView guid) { return GetNewsEventCollection().GetByGUID(guid); }

}  // namespace

// Trigger -----------------------------------------------------------------------------------------

std::shared_ptr<TGameModifierBase> TGameModifierNews_TriggerNews::CreateNewInstance() const {
  return std::make_shared<TGameModifierNews_TriggerNews>();
}

// Works as a factory: the receiver's fields are neither read nor changed, so callers have to use
// the returned object. With childIndex 2 the keys are "news2", "time2" and "probability2"; without
// extra, or with an index of 0 or less, the suffix is empty and the plain keys are read.
std::shared_ptr<TGameModifierBase> TGameModifierNews_TriggerNews::Init(const std::shared_ptr<TData>& data,
                                                                       const std::shared_ptr<TData>& extra) {
  const int32_t childIndex = extra ? extra->GetInt(Value(u"childIndex"), 0) : 0;
  const String suffix = childIndex > 0 ? IntToText(childIndex) : String();
  // A child reads only its own "news" + n: falling back to a plain "news" would give every index a
  // child, and the choice's list of children would never end.
  String guid = DataText(data, u"news" + suffix);
  if (guid.empty() && suffix.empty()) guid = DataText(data, u"news");
  // Null is also the answer that tells a caller there is no trigger here; the choice's Init relies
  // on it to see that the plain keys name no news.
  if (guid.empty()) return nullptr;

  auto trigger = std::make_shared<TGameModifierNews_TriggerNews>();
  if (data) trigger->SetData(data->Copy());
  trigger->triggerNewsGUID = guid;
  String time = DataText(data, u"time" + suffix);
  // Children may share one plain "time", so a choice needs "time2" only where the second child
  // differs.
  if (time.empty()) time = DataText(data, u"time");
  const std::vector<int> values = StringHelper::StringToIntArray(time, u",");
  // For "1,2,4" the type becomes 1 and the values {2, 4}, without padding to four. An empty text
  // or a leading -1 skips the block, so the defaults stay: type 1 with {8, 16, 0, 0}. The test for
  // empty also guards values[0] and begin() + 1 below.
  if (!values.empty() && values[0] != -1) {
    trigger->happenTimeType = values[0];
    trigger->happenTimeData.assign(values.begin() + 1, values.end());
    // Values after the fourth are dropped: "1,2,4,6,8,10" keeps {2, 4, 6, 8}.
    if (trigger->happenTimeData.size() > 4) trigger->happenTimeData.resize(4);
  }
  // Unlike the time, the probability has no fallback to the plain key: a child without its own
  // "probability" + n gets 100. The plain key is left to mean the chance of the whole choice.
  trigger->triggerProbability = data ? data->GetInt(Value(u"probability" + suffix), 100) : 100;
  return trigger;
}

// Fields are carried over one by one, so a field added to the class has to be added here too, or
// copies silently keep its default.
std::shared_ptr<TGameModifierBase> TGameModifierNews_TriggerNews::Copy() const {
  auto copy = std::make_shared<TGameModifierNews_TriggerNews>();
  copy->CopyBaseFrom(*this);
  copy->triggerNewsGUID = triggerNewsGUID;
  copy->happenTimeType = happenTimeType;
  copy->happenTimeData = happenTimeData;
  copy->triggerProbability = triggerProbability;
  return copy;
}

// Templates win over events when both know the GUID, and an unavailable template ends the search
// without trying the events. Although const, the method changes shared state: each success with a
// template creates another event in the collection, so calling it twice yields two news.
NewsEventPtr TGameModifierNews_TriggerNews::NewsToTrigger() const {
  if (const auto newsTemplate = GetNewsEventTemplateCollection().GetByGUID(triggerNewsGUID)) {
    if (!newsTemplate->IsAvailable()) {
      TLogger::Log(kTriggerFunction, u"news template to trigger not available (yet): " + triggerNewsGUID,
                   LOG_DEBUG);
      return nullptr;
    }
    auto news = std::make_shared<TNewsEvent>();
    news->InitFromTemplate(newsTemplate);
    // Added before it is returned, so RunFunc schedules an event that the collection already
    // holds, just as in the branch for existing events.
    GetNewsEventCollection().Add(news);
    return news;
  }
  auto news = NewsEventNamed(triggerNewsGUID);
  if (!news) {
    TLogger::Log(kTriggerFunction, u"cannot find news to trigger: " + triggerNewsGUID, LOG_ERROR);
    return nullptr;
  }
  if (!news->IsAvailable()) {
    TLogger::Log(kTriggerFunction, u"news to trigger not available (yet): " + triggerNewsGUID, LOG_ERROR);
    return nullptr;
  }
  return news;
}

// The chance is drawn before the news is resolved, because resolving a template creates an event;
// a failed draw therefore leaves nothing behind in the collection. The result is 1 only when a
// news was scheduled.
int32_t TGameModifierNews_TriggerNews::RunFunc(const std::shared_ptr<TData>&) {
  if (!ChanceHolds(triggerProbability)) return 0;
  const auto news = NewsToTrigger();
  if (!news) return 0;
  // Only scheduled: the news's own "happen" effects run when the news side makes it happen.
  GetNewsEventCollection().setNewsHappened(news,
                                           GetWorldTime().CalcTime_Auto(happenTimeType, happenTimeData));
  return 1;
}

String TGameModifierNews_TriggerNews::ToString() const {
  return u"TGameModifier_TriggerNews (" + GetName() + u")";
}

// Choice ------------------------------------------------------------------------------------------

std::shared_ptr<TGameModifierBase> TGameModifierNews_TriggerNewsChoice::CreateNewInstance() const {
  return std::make_shared<TGameModifierNews_TriggerNewsChoice>();
}

std::shared_ptr<TGameModifierBase> TGameModifierNews_TriggerNewsChoice::CreateNewChoiceInstance() const {
  // Children have to be TGameModifierNews_TriggerNews or derived from it: Init casts them to that
  // type to move their chances into the weights, and passes over others.
  return std::make_shared<TGameModifierNews_TriggerNews>();
}

// Reuses the trigger's own parsing for the plain keys instead of reading them itself. The base
// Init comes first because the loop below works on the modifiers list.
std::shared_ptr<TGameModifierBase> TGameModifierNews_TriggerNewsChoice::Init(
    const std::shared_ptr<TData>& data, const std::shared_ptr<TData>& extra) {
  TGameModifierChoice::Init(data, extra);
  if (data) SetData(data->Copy());
  // The plain keys as one trigger: the choice's own chance when they name a news.
  const auto single =
      std::dynamic_pointer_cast<TGameModifierNews_TriggerNews>(CreateNewChoiceInstance()->Init(data));
  // The temporary trigger serves only to read this chance and is then discarded. Without a plain
  // "news" its Init gives null, so a plain "probability" standing alone is ignored and the choice
  // gets 100.
  triggerProbability = single ? single->triggerProbability : 100;
  // Keeps the weights parallel to modifiers, entry i belonging to child i. A child of another type
  // is skipped below and stays at weight 100.
  modifiersProbability.assign(modifiers.size(), 100);
  for (std::size_t i = 0; i < modifiers.size(); ++i) {
    const auto child = std::dynamic_pointer_cast<TGameModifierNews_TriggerNews>(modifiers[i]);
    if (!child) continue;
    // The chance is moved, not copied, so it counts once. With "probability1" 30 and
    // "probability2" 70 the weights become 30 and 70 and both children get 100; a child left at 30
    // would draw against its chance again in its own RunFunc after being chosen.
    modifiersProbability[i] = child->triggerProbability;
    child->triggerProbability = 100;
  }
  // Returns the receiver itself, unlike the trigger's Init, which returns a new object.
  return Self<TGameModifierBase>();
}

// The static cast is unchecked and requires the base Copy to create an object of this class. Only
// the field declared here is added afterwards.
std::shared_ptr<TGameModifierBase> TGameModifierNews_TriggerNewsChoice::Copy() const {
  auto copy = std::static_pointer_cast<TGameModifierNews_TriggerNewsChoice>(TGameModifierChoice::Copy());
  copy->triggerProbability = triggerProbability;
  return copy;
}

// One draw decides for the whole choice before any child is considered; when it fails, the result
// is 0 and no child runs.
int32_t TGameModifierNews_TriggerNewsChoice::RunFunc(const std::shared_ptr<TData>& params) {
  if (!ChanceHolds(triggerProbability)) return 0;
  return TGameModifierChoice::RunFunc(params);
}

String TGameModifierNews_TriggerNewsChoice::ToString() const {
  return u"TGameModifier_TriggerNewsChoice (" + GetName() + u")";
}

// Availability ------------------------------------------------------------------------------------

std::shared_ptr<TGameModifierBase> TGameModifierNews_ModifyAvailability::CreateNewInstance() const {
  return std::make_shared<TGameModifierNews_ModifyAvailability>();
}

// Data is tested before the base Init is called, and a null from the base also ends here, before
// any field is set.
std::shared_ptr<TGameModifierBase> TGameModifierNews_ModifyAvailability::Init(
    const std::shared_ptr<TData>& data, const std::shared_ptr<TData>& extra) {
  if (!data || !TGameModifierBase::Init(data, extra)) return nullptr;
  SetData(data->Copy());
  newsGUID = data->GetString(Value(u"news"));
  // A missing "enable" counts as true. The value is stored as exactly 0 or 1, and RunFunc compares
  // it with 0.
  enable = data->GetBool(Value(u"enable"), 1) ? 1 : 0;
  return Self<TGameModifierBase>();
}

std::shared_ptr<TGameModifierBase> TGameModifierNews_ModifyAvailability::Copy() const {
  auto copy = std::make_shared<TGameModifierNews_ModifyAvailability>();
  copy->CopyBaseFrom(*this);
  copy->newsGUID = newsGUID;
  // The backup travels with the copy, so a copy taken after a run can still undo that run.
  copy->enableBackup = enableBackup;
  copy->enable = enable;
  return copy;
}

// Looks the event up afresh on each call, so an event that has left the collection between run and
// undo gives null and a console line. The step only words that message.
NewsEventPtr TGameModifierNews_ModifyAvailability::FindNews(StringView step) const {
  auto news = NewsEventNamed(newsGUID);
  if (!news) {
    GetConsole().WriteLine(u"TGameModifierNews_ModifyAvailability: " + String(step) + u" failed, newsEvent " +
                           Quoted(newsGUID) + u" not found.");
  }
  return news;
}

// Example: a run with enable 0 on an available news saves backup 1 and sets the flag; the undo
// then finds the 1 and clears the flag again.
int32_t TGameModifierNews_ModifyAvailability::UndoFunc(const std::shared_ptr<TData>&) {
  const auto news = FindNews(u"Undo");
  if (news && enableBackup) news->SetBroadcastFlag(ZVRBroadcastMaterialSourceFlag::NOT_AVAILABLE, false);
  return 0;
}

int32_t TGameModifierNews_ModifyAvailability::RunFunc(const std::shared_ptr<TData>&) {
  const auto news = FindNews(u"Run");
  if (!news) return 0;
  // Has to be read before the flag is written, or the backup would record the new state. The flag
  // is negative, hence the inversion: flag set gives 0, flag clear gives 1.
  enableBackup = news->hasBroadcastFlag(ZVRBroadcastMaterialSourceFlag::NOT_AVAILABLE) ? 0 : 1;
  // Inverted again: enable 0 sets NOT_AVAILABLE, enable 1 clears it.
  news->SetBroadcastFlag(ZVRBroadcastMaterialSourceFlag::NOT_AVAILABLE, enable == 0);
  return 0;
}

// Attribute ---------------------------------------------------------------------------------------

std::shared_ptr<TGameModifierBase> TGameModifierNews_Attribute::CreateNewInstance() const {
  return std::make_shared<TGameModifierNews_Attribute>();
}

std::shared_ptr<TGameModifierBase> TGameModifierNews_Attribute::Init(const std::shared_ptr<TData>& data,
                                                                     const std::shared_ptr<TData>& extra) {
  if (!data || !TGameModifierBase::Init(data, extra)) return nullptr;
  SetData(data->Copy());
  newsGUID = data->GetString(Value(u"news"));
  // Lower-cased because the read and write methods compare with lower-case names, so "Quality" in
  // the data works too. The name is not checked here; an unknown one shows up only as a console
  // line when the modifier runs.
  attribute = ToLowerText(data->GetString(Value(u"attribute")));
  value = data->GetString(Value(u"value"));
  return Self<TGameModifierBase>();
}

std::shared_ptr<TGameModifierBase> TGameModifierNews_Attribute::Copy() const {
  auto copy = std::make_shared<TGameModifierNews_Attribute>();
  copy->CopyBaseFrom(*this);
  copy->newsGUID = newsGUID;
  copy->attribute = attribute;
  copy->value = value;
  copy->valueBackup = valueBackup;
  return copy;
}

// Goes through the same write path as the run, with the saved text in place of the configured one.
int32_t TGameModifierNews_Attribute::UndoFunc(const std::shared_ptr<TData>&) {
  if (!GetNewsEvent()) return 0;
  WriteNewsEventValue(valueBackup);
  return 1;
}

int32_t TGameModifierNews_Attribute::RunFunc(const std::shared_ptr<TData>&) {
  // Stops before the backup is touched; otherwise ReadNewsEventValue would supply its "0" for a
  // missing event as if it were a real value. It also limits a missing event to one console line
  // per run.
  if (!GetNewsEvent()) return 0;
  // The order matters: reading after the write would save the new value, and the undo would change
  // nothing.
  valueBackup = ReadNewsEventValue();
  WriteNewsEventValue(value);
  return 1;
}

// Returns text because the backup is kept in the same form as the configured value, and
// WriteNewsEventValue parses both. A new attribute needs a branch here and a matching one there,
// or it can be set but not restored.
String TGameModifierNews_Attribute::ReadNewsEventValue() const {
  const auto news = GetNewsEvent();
  if (!news) return u"0";
  if (attribute == u"topicality") return FloatToText(news->GetTopicality());
  // The raw quality is read because the write sets the raw quality; mixing it with another measure
  // would make the undo restore a different number.
  if (attribute == u"quality") return FloatToText(news->GetQualityRaw());
  GetConsole().WriteLine(u"TGameModifierNews_Attribute: Trying to read unhandled property " +
                         Quoted(attribute) + u".");
  return String();
}

// Converts the text to a number only now, at the moment of writing, so the configured value and
// the backup stay text until used.
bool TGameModifierNews_Attribute::WriteNewsEventValue(StringView text) const {
  const auto news = GetNewsEvent();
  if (!news) return false;
  if (attribute == u"topicality") {
    news->SetTopicality(TextToFloat(text));
  } else if (attribute == u"quality") {
    news->SetQualityRaw(TextToFloat(text));
  } else {
    GetConsole().WriteLine(u"TGameModifierNews_Attribute: Trying to set unhandled property " +
                           Quoted(attribute) + u".");
    return false;
  }
  return true;
}

// Called separately by the run, the read and the write, so each looks up the GUID anew instead of
// sharing a pointer.
NewsEventPtr TGameModifierNews_Attribute::GetNewsEvent() const {
  auto news = NewsEventNamed(newsGUID);
  if (!news) {
    GetConsole().WriteLine(u"TGameModifierNews_Attribute: Failed to find newsEvent " + Quoted(newsGUID) +
                           u".");
  }
  return news;
}

// Module ------------------------------------------------------------------------------------------

void InitModuleGameModifierNews() {
  ZEVRA_INIT_ONCE();
  // The modules whose types and collections are used here are initialised before this module
  // registers anything of its own.
  InitModuleRandom();
  InitModuleLogger();
  InitModuleStringHelper();
  InitModuleWorldTime();
  InitModuleGameConstants();
  InitModuleGameModifier();
  InitModuleNewsEventTemplate();
  InitModuleNewsEvent();
  using T = TGameModifierNews_TriggerNews;
  // Fields and methods are registered under text names, which the compiler does not compare with
  // the members; a renamed or added member has to be changed here by hand.
  RegisterType<T>()
      .Field(u"triggerNewsGUID", &T::triggerNewsGUID)
      .Field(u"happenTimeType", &T::happenTimeType)
      .Field(u"happenTimeData", &T::happenTimeData)
      .Field(u"triggerProbability", &T::triggerProbability)
      .Method(u"CreateNewInstance", &T::CreateNewInstance)
      .Method(u"Init", &T::Init)
      .Method(u"Copy", &T::Copy)
      .Method(u"RunFunc", &T::RunFunc)
      .Method(u"ToString", &T::ToString);
  using C = TGameModifierNews_TriggerNewsChoice;
  RegisterType<C>()
      .Field(u"triggerProbability", &C::triggerProbability)
      .Method(u"CreateNewInstance", &C::CreateNewInstance)
      .Method(u"CreateNewChoiceInstance", &C::CreateNewChoiceInstance)
      .Method(u"Init", &C::Init)
      .Method(u"Copy", &C::Copy)
      .Method(u"RunFunc", &C::RunFunc)
      .Method(u"ToString", &C::ToString);
  using A = TGameModifierNews_ModifyAvailability;
  RegisterType<A>()
      .Field(u"newsGUID", &A::newsGUID)
      .Field(u"enableBackup", &A::enableBackup)
      .Field(u"enable", &A::enable)
      .Method(u"CreateNewInstance", &A::CreateNewInstance)
      .Method(u"Init", &A::Init)
      .Method(u"Copy", &A::Copy)
      .Method(u"UndoFunc", &A::UndoFunc)
      .Method(u"RunFunc", &A::RunFunc);
  using M = TGameModifierNews_Attribute;
  RegisterType<M>()
      .Field(u"newsGUID", &M::newsGUID)
      .Field(u"attribute", &M::attribute)
      .Field(u"value", &M::value)
      .Field(u"valueBackup", &M::valueBackup)
      .Method(u"CreateNewInstance", &M::CreateNewInstance)
      .Method(u"Init", &M::Init)
      .Method(u"Copy", &M::Copy)
      .Method(u"UndoFunc", &M::UndoFunc)
      .Method(u"RunFunc", &M::RunFunc)
      .Method(u"ReadNewsEventValue", &M::ReadNewsEventValue)
      .Method(u"WriteNewsEventValue", &M::WriteNewsEventValue)
      .Method(u"GetNewsEvent", &M::GetNewsEvent);
  // Ties each kind's text name to a function that makes an object with default fields; the data is
  // applied only by a later Init. Changing a name here breaks the definitions that use it as their
  // "type".
  TGameModifierManager::RegisterCreateFunction(
      u"TriggerNews", [] { return std::make_shared<TGameModifierNews_TriggerNews>(); });
  TGameModifierManager::RegisterCreateFunction(
      u"TriggerNewsChoice", [] { return std::make_shared<TGameModifierNews_TriggerNewsChoice>(); });
  TGameModifierManager::RegisterCreateFunction(
      u"ModifyNewsAvailability", [] { return std::make_shared<TGameModifierNews_ModifyAvailability>(); });
}
