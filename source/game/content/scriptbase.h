// What script templates and production scripts have in common: a named, owned game object with a
// localized title and description (each replaced by a player's custom text when one is given),
// licence and product type, main and sub-genres, three flag sets, the broadcast settings a
// programme produced from it receives, the episodes of a series and the counters that limit how
// often it can be produced.
//
// A series holds its episodes in subScripts, in episode order, and owns them; an episode names
// its series only by GUID (parentScriptGUID), so the tree never forms a cycle. Null entries in
// subScripts are allowed and skipped by every operation.
//
//   auto series = std::make_shared<TScript>();                 // a subclass: templates, scripts
//   series->scriptLicenceType = ZVRProgrammeLicenceType::SERIES;
//   series->AddSubScript(episode);                             // episode->parentScriptGUID is set
//   series->FinishProduction(licence->GetGUID());              // counted once every episode was
//   series->CanGetProduced();                                  // 1000 means "no limit"
//
// Subclasses override GetParentScript and HasParentScript (looking the parent up in their own
// collection) and GetEpisodeNumber.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Qelt/core/localization.h"
#include "game/base/gameobject.h"

class TScriptBase : public TNamedGameObject {
  ZEVRA_TYPE(TScriptBase, TNamedGameObject)

  // CanGetProducedCount of a script without a production limit.
  static constexpr int32_t UNLIMITED_PRODUCTIONS = 1000;

  // Null when the script has none.
  std::shared_ptr<TLocalizedString> title;
  std::shared_ptr<TLocalizedString> description;
  // A player's texts; when not empty they replace title and description.
  String customTitle;
  String customDescription;
  // ZVRProgrammeLicenceType: SINGLE, EPISODE or SERIES.
  int32_t scriptLicenceType = 0;
  // ZVRProgrammeProductType.
  int32_t scriptProductType = 0;
  // ZVRProgrammeGenre values.
  int32_t mainGenre = 0;
  std::vector<int32_t> subGenres;
  // ZVRProgrammeDataFlag bits the produced programme carries; the optional set is only passed on.
  int32_t flags = 0;
  int32_t flagsOptional = 0;
  // ZVRScriptFlag bits.
  int32_t scriptFlags = 0;
  // -1 when none.
  int32_t liveTime = -1;
  int32_t textsEditable = 0;
  // The series this script is an episode of.
  String parentScriptGUID;
  // The episodes, in order; entries may be null.
  std::vector<std::shared_ptr<TScriptBase>> subScripts;
  // The licence the last finished production made.
  String usedInProgrammeGUID;
  int32_t usedInProductionsCount = 0;
  // 0 or less: no limit.
  int32_t usedInProductionsLimit = 1;
  // ZVRBroadcastMaterialSourceFlag and ZVRProgrammeLicenceFlag bits and the broadcast limit the
  // produced programme and its licence receive.
  int32_t productionBroadcastFlags = 0;
  int32_t productionLicenceFlags = 0;
  int32_t productionBroadcastLimit = 0;

  // "scriptbase-" + id.
  String GenerateGUID() const override;
  // The owner of the script and of every episode.
  void SetOwner(int32_t value) override;
  // customTitle, else the title in the current language (with the text's fallback); "" without one.
  String GetTitle() override;

  virtual bool hasFlag(int32_t flag) const;
  virtual void setFlag(int32_t flag, bool enable);
  virtual bool hasScriptFlag(int32_t flag) const;
  virtual void setScriptFlag(int32_t flag, bool enable);
  // Always true here; templates narrow it.
  virtual bool isAvailable();
  // A script without episodes by its TRADEABLE flag; a series when every episode is tradeable
  // (its own flag is then not consulted).
  virtual bool IsTradeable() const;
  virtual bool HasProductionBroadcastFlag(int32_t flag) const;
  virtual void SetProductionBroadcastFlag(int32_t flag, bool enable);
  virtual bool HasProductionBroadcastLimit() const;
  virtual int32_t GetProductionBroadcastLimit() const;
  // As GetTitle for the description.
  virtual String GetDescription();
  // An empty text gives the localized one back.
  virtual void SetCustomTitle(StringView text);
  virtual void SetCustomDescription(StringView text);
  virtual bool IsLive() const;
  virtual bool IsAnimation() const;
  virtual bool IsCulture() const;
  virtual bool IsCult() const;
  virtual bool IsTrash() const;
  virtual bool IsBMovie() const;
  virtual bool IsXRated() const;
  virtual bool IsPaid() const;
  virtual bool isSeries() const;
  virtual bool isEpisode() const;
  // A movie or a series.
  virtual bool isFictional() const;
  // Refuses an empty GUID (logged; false). Counts the production: a script without episodes each
  // time, a series once all its episodes have been produced once more than the series itself.
  // Records the licence in any case.
  virtual bool FinishProduction(StringView programmeLicenceGUID);
  // 0 here.
  virtual int32_t GetEpisodeNumber();
  virtual bool CanGetProduced() const;
  // Productions left: limit - count, and no more than any episode has left; UNLIMITED_PRODUCTIONS
  // without a limit.
  virtual int32_t CanGetProducedCount() const;
  // Productions of the running cycle: the count, or for a series the episodes produced more often
  // than the series.
  virtual int32_t GetProductionsCount() const;
  // A licence was recorded; a series when every episode is produced (one without episodes is).
  virtual bool IsProduced() const;
  // mainGenre, or for a series the genre most episodes have (ties to the smallest value; 0 when
  // every entry is null).
  virtual int32_t GetMainGenre() const;
  // The localized genre text; a negative genre stands for mainGenre.
  virtual String GetMainGenreString(int32_t genre = -1) const;
  // GetLocale("PROGRAMME_GENRE_" + the genre's text form).
  static String _GetGenreString(int32_t genre);
  // The localized product type text; a negative type stands for scriptProductType.
  virtual String GetProductionTypeString(int32_t type = -1) const;
  // GetLocale("PROGRAMME_PRODUCT_" + the type's text form).
  static String _GetProductionTypeString(int32_t type);
  // Null entries included.
  virtual int32_t GetSubScriptCount() const;
  // Null outside the list.
  virtual std::shared_ptr<TScriptBase> GetSubScriptAtIndex(int32_t index) const;
  // False here.
  virtual bool HasParentScript() const;
  // The script itself here.
  virtual std::shared_ptr<TScriptBase> GetParentScript();
  // The first position of that very object; 0 when it is no episode of this script.
  virtual int32_t GetSubScriptPosition(const std::shared_ptr<TScriptBase>& script) const;
  // The parent's episode after this one, the first after the last; null without a parent.
  virtual std::shared_ptr<TScriptBase> GetNextSubScript();
  // Appends the script (no test for duplicates) and makes this script its parent; returns 1 (0 for
  // null).
  virtual int32_t AddSubScript(const std::shared_ptr<TScriptBase>& script);
};

using ScriptBasePtr = std::shared_ptr<TScriptBase>;

void InitModuleScriptBase();
