// The game modifiers that act on news (the recipe of a kind: gamemodifier.h). They come from the
// database's effect definitions and run when their owner's effects fire, most of all the "happen"
// trigger of a news event, which is how follow-up news come about.
//
//   "TriggerNews"            schedules a news: a new instance of the template named by "news", or
//                            the news event of that GUID, at the time rule "time" ("type,v1,v2,..."
//                            for TWorldTime::CalcTime_Auto; 8 to 16 hours from now without one),
//                            with a chance of "probability" percent (100).
//   "TriggerNewsChoice"      one of the triggers "news1", "news2", ... (with "time1", ...), drawn by
//                            the weights "probability1", ... ("choose" "or"), or all of them; the
//                            whole choice runs with the chance of a plain "probability" when the
//                            data names a plain "news" too.
//   "ModifyNewsAvailability" makes the news event "news" available or not ("enable", true);
//                            undo makes it available again when it was before.
//   TGameModifierNews_Attribute (no registered name) sets the news event's "topicality" or
//                            "quality" to "value"; undo restores the value it read.
//
//   auto data = TData::Create();
//   data->AddString(u"type", u"TriggerNews").AddString(u"trigger", u"happen");
//   data->AddString(u"news", u"news-followup").AddString(u"time", u"1,2,4");
//   news->AddEffectByData(data);       // the follow-up is scheduled 2 to 4 hours after news happens
//
// Missing news are logged (triggers) or written to the console (availability, attribute); the run
// then does nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/base/gamemodifier.h"
#include "game/content/newsevent.h"

class TGameModifierNews_TriggerNews : public TGameModifierBase {
  ZEVRA_TYPE(TGameModifierNews_TriggerNews, TGameModifierBase)

  // GUID of the news template or news event to trigger.
  String triggerNewsGUID;
  // The time rule of TWorldTime::CalcTime_Auto and its values, as many as the data gave (at most
  // four): the rule's rows are chosen by their count.
  int32_t happenTimeType = 1;
  std::vector<int32_t> happenTimeData = {8, 16, 0, 0};
  // Chance in percent.
  int32_t triggerProbability = 100;

  std::shared_ptr<TGameModifierBase> CreateNewInstance() const override;
  // A new trigger (not the receiver) keeping a copy of data, or null without a GUID. With a
  // "childIndex" n above 0 in extra the keys carry the suffix n: the GUID is "news" + n alone, so
  // that the children of a choice end at the first index without one; "time" + n falls back to
  // "time". A time text's first value (unless -1) is the rule, the next up to four its values.
  std::shared_ptr<TGameModifierBase> Init(const std::shared_ptr<TData>& data,
                                          const std::shared_ptr<TData>& extra = nullptr) override;
  // The base part and the four fields.
  std::shared_ptr<TGameModifierBase> Copy() const override;
  // Schedules the news with the chance: true when it was. See the opening comment.
  int32_t RunFunc(const std::shared_ptr<TData>& params) override;
  // "TGameModifier_TriggerNews (" + name + ")".
  String ToString() const override;

 private:
  // The template's new instance (added to the collection) or the news event; null (logged) when
  // there is none or it is not available.
  NewsEventPtr NewsToTrigger() const;
};

class TGameModifierNews_TriggerNewsChoice : public TGameModifierChoice {
  ZEVRA_TYPE(TGameModifierNews_TriggerNewsChoice, TGameModifierChoice)

  // Chance in percent of the whole choice.
  int32_t triggerProbability = 100;

  std::shared_ptr<TGameModifierBase> CreateNewInstance() const override;
  // A TGameModifierNews_TriggerNews.
  std::shared_ptr<TGameModifierBase> CreateNewChoiceInstance() const override;
  // The children, each child's chance becoming its weight (and the child's own chance 100), and
  // the choice's chance from the plain keys. Keeps a copy of data. Returns the choice.
  std::shared_ptr<TGameModifierBase> Init(const std::shared_ptr<TData>& data,
                                          const std::shared_ptr<TData>& extra = nullptr) override;
  std::shared_ptr<TGameModifierBase> Copy() const override;
  // The choice's run, with the chance unless it is 100 (a draw from 0 to 100 above it: nothing).
  int32_t RunFunc(const std::shared_ptr<TData>& params) override;
  // "TGameModifier_TriggerNewsChoice (" + name + ")".
  String ToString() const override;
};

class TGameModifierNews_ModifyAvailability : public TGameModifierBase {
  ZEVRA_TYPE(TGameModifierNews_ModifyAvailability, TGameModifierBase)

  String newsGUID;
  // Whether the news was available before the last run.
  int32_t enableBackup = 1;
  // The availability to set.
  int32_t enable = 1;

  std::shared_ptr<TGameModifierBase> CreateNewInstance() const override;
  // Null without data; keeps a copy of it. Returns the modifier.
  std::shared_ptr<TGameModifierBase> Init(const std::shared_ptr<TData>& data,
                                          const std::shared_ptr<TData>& extra = nullptr) override;
  std::shared_ptr<TGameModifierBase> Copy() const override;
  // Clears NOT_AVAILABLE when the news was available before the run; otherwise nothing. 0.
  int32_t UndoFunc(const std::shared_ptr<TData>& params) override;
  // Notes whether the news is available, then sets NOT_AVAILABLE to the opposite of enable. 0.
  int32_t RunFunc(const std::shared_ptr<TData>& params) override;

 private:
  // The news event; null with a console line naming the failed step.
  NewsEventPtr FindNews(StringView step) const;
};

class TGameModifierNews_Attribute : public TGameModifierBase {
  ZEVRA_TYPE(TGameModifierNews_Attribute, TGameModifierBase)

  String newsGUID;
  // "topicality" or "quality", lower-cased.
  String attribute;
  // The number to set, as text.
  String value;
  // The value read before the last run.
  String valueBackup;

  std::shared_ptr<TGameModifierBase> CreateNewInstance() const override;
  // Null without data; keeps a copy of it. Returns the modifier.
  std::shared_ptr<TGameModifierBase> Init(const std::shared_ptr<TData>& data,
                                          const std::shared_ptr<TData>& extra = nullptr) override;
  std::shared_ptr<TGameModifierBase> Copy() const override;
  // Writes the backup back; false without news.
  int32_t UndoFunc(const std::shared_ptr<TData>& params) override;
  // Reads the backup, then writes the value; false without news.
  int32_t RunFunc(const std::shared_ptr<TData>& params) override;
  // The attribute as float text; "0" without news, "" (with a console line) for another attribute.
  virtual String ReadNewsEventValue() const;
  // Sets the attribute to the number; false without news or (with a console line) for another
  // attribute.
  virtual bool WriteNewsEventValue(StringView text) const;
  // The news event of the collection; null with a console line when there is none.
  virtual NewsEventPtr GetNewsEvent() const;
};

// Registers the types and the kinds "TriggerNews", "TriggerNewsChoice" and "ModifyNewsAvailability".
void InitModuleGameModifierNews();
