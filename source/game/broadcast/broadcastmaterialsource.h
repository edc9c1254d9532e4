// The content behind everything that can be broadcast. TBroadcastMaterialSourceBase holds the
// content: localized title and description, named float modifiers, data-driven effects per trigger,
// topicality and two flag sets (the source's own flags and the ZVRBroadcastMaterialSourceFlag bits).
// TBroadcastMaterialSource adds the broadcast bookkeeping: broadcasts counted per owner, a broadcast
// limit and an optional time slot. News event templates derive from the base; programme data,
// licences, news events, ad contract templates and ad contracts from the source.
//
//   auto source = std::make_shared<TMySource>();              // a derived kind
//   source->SetBroadcastLimit(2);                             // sets HAS_BROADCAST_LIMIT
//   source->SetTimesBroadcasted(1, 3);                        // owner 3 broadcast it once
//   source->GetTimesBroadcasted(-1);                          // the sum over all owners
//   source->CutTopicality(0.5f);                              // kept in 0 .. GetMaxTopicality()
//   auto data = TData::Create();
//   data->AddString(u"type", u"ModifyChannelPublicImage").AddString(u"trigger", u"broadcastDone");
//   source->AddEffectByData(data);                            // a registered modifier kind
//
// A derived kind overrides the virtual operations it narrows (GetMaxTopicality, CanBroadcastAtTime,
// IsAvailable, isExceedingBroadcastLimit, ...) with override and registers them again under the
// same names, which gives them the base's slots.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Qelt/core/data.h"
#include "Qelt/core/localization.h"
#include "game/base/gamemodifier.h"
#include "game/base/gameobject.h"

class TBroadcastMaterialSourceBase : public TNamedGameObject {
  ZEVRA_TYPE(TBroadcastMaterialSourceBase, TNamedGameObject)

  // Null when the source has none.
  std::shared_ptr<TLocalizedString> title;
  std::shared_ptr<TLocalizedString> description;
  // Named float factors; a missing key counts as the caller's default.
  std::shared_ptr<TData> modifiers = TData::Create();
  // Game modifiers by trigger name, run by the derived kinds.
  std::shared_ptr<TGameModifierGroup> effects = std::make_shared<TGameModifierGroup>();
  // 0 .. GetMaxTopicality() of the derived source once read.
  float topicality = 1.0f;
  // Bits whose meaning the derived kinds define.
  int32_t flags = 0;
  // Bits of ZVRBroadcastMaterialSourceFlag.
  int32_t broadcastFlags = 0;

  // "broadcastmaterialsource-base-" + id.
  String GenerateGUID() const override;
  // The title in the current language (with the localized string's fallback); "" without one.
  String GetTitle() override;
  // Takes over title and description (copies), copies of the modifiers and effects, topicality and
  // both flag sets of other; absent parts stay absent. Null changes nothing. Returns the source.
  virtual TBroadcastMaterialSourceBase& CopyBaseFrom(
      const std::shared_ptr<TBroadcastMaterialSourceBase>& other);
  virtual float GetModifier(StringView key, float defaultValue = 1.0f) const;
  // Stores value under key unless GetModifier(key, 1.0) already equals it: whether it stored.
  virtual bool SetModifier(StringView key, float value);
  // A new record with every key; game modifiers are copied with their own Copy, other values are
  // shared. Null without a record.
  virtual std::shared_ptr<TData> CopyModifiers() const;
  // A copy of the effects group; null without one.
  virtual std::shared_ptr<TGameModifierGroup> CopyEffects() const;
  virtual String GetDescription();
  // True when (flags AND bit) > 0.
  virtual bool hasFlag(int32_t bit) const;
  virtual void setFlag(int32_t bit, bool enable);
  virtual bool hasBroadcastFlag(int32_t bit) const;
  virtual void SetBroadcastFlag(int32_t bit, bool enable);
  // Creates the modifier kind named by "type" (any case) from data and files it in effects under
  // the lower-cased "trigger". False without data, with "type" or "trigger" empty, or when no
  // modifier was made.
  virtual bool AddEffectByData(const std::shared_ptr<TData>& data);
};

class TBroadcastMaterialSource : public TBroadcastMaterialSourceBase {
  ZEVRA_TYPE(TBroadcastMaterialSource, TBroadcastMaterialSourceBase)

  // Broadcasts per owner id (index = owner, 0 upwards).
  std::vector<int32_t> timesBroadcasted = {0};
  // Broadcasts still allowed, counted down by the derived kinds.
  int32_t broadcastLimit = 0;
  // The limit as it was set.
  int32_t broadcastLimitMax = 0;
  // First and last hour of an allowed time slot, -1 for none.
  int32_t broadcastTimeSlotStart = -1;
  int32_t broadcastTimeSlotEnd = -1;

  // "broadcastmaterialsource-" + id.
  String GenerateGUID() const override;
  // The broadcast counts start over with one owner at 0.
  virtual void Initialize();
  // A new localized string: in every language each "%name%" whose name the game information or,
  // failing that, the expression engine answers is replaced by the answer; other placeholders stay
  // as written. An empty string for null.
  virtual std::shared_ptr<TLocalizedString> _ReplacePlaceholders(
      const std::shared_ptr<TLocalizedString>& text);
  // The owner's count, 0 beyond the stored owners, the sum of all for an owner below 0.
  virtual int32_t GetTimesBroadcasted(int32_t owner = -1) const;
  // A negative owner counts as 0; the counts grow to hold it.
  virtual void SetTimesBroadcasted(int32_t count, int32_t owner);
  // Limit and maximum become limit; HAS_BROADCAST_LIMIT is set for a limit above 0, else cleared.
  virtual void SetBroadcastLimit(int32_t limit);
  // True here; the derived kinds narrow it.
  virtual bool CanBroadcastAtTime(int32_t broadcastType, int32_t day, int32_t hour);
  virtual int32_t GetBroadcastLimitMax() const;
  virtual int32_t GetBroadcastLimit() const;
  virtual bool HasBroadcastLimit() const;
  // False while broadcasts remain; then whether the source has a limit at all.
  virtual bool isExceedingBroadcastLimit() const;
  virtual int32_t GetBroadcastTimeSlotStart() const;
  virtual int32_t GetBroadcastTimeSlotEnd() const;
  virtual bool HasBroadcastTimeSlot() const;
  // 1.0 here; the derived kinds lower it.
  virtual float GetMaxTopicality();
  // GetTopicality here: hooks of the derived kinds.
  virtual float GetProgrammeTopicality();
  virtual float GetAdTopicality();
  // A negative topicality becomes the maximum; then it is held in 0 .. maximum, stored and returned.
  virtual float GetTopicality();
  // topicality x factor held in 0 .. maximum, stored and returned.
  virtual float CutTopicality(float factor);
  virtual void SetTopicality(float value);
  virtual float RefreshTopicality(float factor);
  // Controllable and available.
  virtual bool IsNewBroadcastPossible();
  // Not NOT_AVAILABLE.
  virtual bool IsAvailable();
  // Not NOT_CONTROLLABLE.
  virtual bool IsControllable() const;
  virtual void SetControllable(bool yes);
  // Hooks of the derived kinds around a broadcast; 0 here.
  virtual int32_t doBeginBroadcast(int32_t playerID, int32_t broadcastType);
  virtual int32_t doFinishBroadcast(int32_t playerID, int32_t broadcastType);

 private:
  // topicality = value held in 0 .. maximum; returns it.
  float StoreTopicality(float value);
};

// Counts kept per index (owner or player): the count at index, 0 beyond the array, the sum of all
// for a negative index.
int32_t CountAtIndex(const std::vector<int32_t>& counts, int32_t index);
// Stores count at index (a negative index counts as 0), growing the array with zeros; an index
// beyond the player id bound is refused with an error logged under function.
void SetCountAtIndex(std::vector<int32_t>& counts, int32_t count, int32_t index, StringView function);

void InitModuleBroadcastMaterialSource();
