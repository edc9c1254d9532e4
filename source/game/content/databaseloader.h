// The game database loader: reads every XML file of a database folder (people, ad contract
// templates, news templates, programmes with their episodes, roles, script templates and
// achievements), creates or extends the content objects and registers them in their collections.
//
//   TDatabaseLoader loader;                                   // creator lists from devConfig
//   loader.LoadDir(baseFolder + u"res/database/Default", 0);  // scan, load, summary, fix-ups
//   LoadDatabases({u"extra.xml"}, baseFolder);                // single files, no scan
//
// Files. LoadDir scans the folder and its sub-folders for ".xml" files, except the five named
// files (database_people, _ads, _news, _programmes, _achievements), which are read first from the
// folder itself, in that order, and never from a sub-folder; then the others in code-unit order.
// Only version-3 files are read ("<version value="3"/>" below the root). Sections are read in a
// fixed order (people, ads, news, programmes, roles, script templates, achievements), whatever
// their order in the file; section names match in any case, item names exactly.
//
// Items. An item whose id is already known extends that object: only the values it names change
// (the way later files amend earlier ones). Every top-level item is read inside one guard: a bad
// item (no id, a value that breaks the model, a number that is no number or does not fit its field,
// a missing required value) raises DatabaseError, which the guard turns into one error line naming
// the file, the element's line, the kind, the id and the value; the item is skipped (what it made
// is not registered and the name pairs it took are handed back; an object it extended keeps what
// was read before the error) and the rest of the load goes on.
// LoadDir never throws. Unknown effect and achievement kinds are warned about and left out.
//
// The value lookup of TXmlHelper is used throughout: a value is an attribute, a child element's
// text or an attribute of a "data" child. Percent values are written as 0..100 and stored as
// fractions.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Qelt/core/data.h"
#include "Qelt/core/time.h"
#include "Qelt/core/xmlhelper.h"
#include "Qelt/platform/exception.h"
#include "game/base/achievement.h"
#include "game/broadcast/adcontractbase.h"
#include "game/broadcast/audience.h"
#include "game/content/newseventtemplate.h"
#include "game/content/programmedata.h"
#include "game/content/programmelicence.h"
#include "game/content/programmepersonbase.h"
#include "game/content/programmerole.h"
#include "game/content/scripttemplate.h"

class TPersonGeneratorEntry;

// A database item that cannot be read: the payload is the full report (the message, the file and
// line, the element's XML), Reason the message alone and Line the element's line.
class DatabaseError : public Exception {
 public:
  DatabaseError(String report, String reason, int line)
      : Exception(Value(std::move(report))), reason_(std::move(reason)), line_(line) {}
  const String& Reason() const { return reason_; }
  int Line() const { return line_; }

 private:
  String reason_;
  int line_;
};

class TDatabaseLoader : public TObject {
  ZEVRA_TYPE(TDatabaseLoader, TObject)

  // Roles and script templates are counted over the loader's life, every element read; the other
  // "...Count" fields per file, only for new objects (programmes for every licence read).
  int32_t programmeRolesCount = 0;
  int32_t totalProgrammeRolesCount = 0;
  int32_t scriptTemplatesCount = 0;
  int32_t totalscriptTemplatesCount = 0;
  int32_t moviesCount = 0;
  int32_t totalMoviesCount = 0;
  int32_t seriesCount = 0;
  int32_t totalSeriesCount = 0;
  // News of type FollowingNews are left out of the per-file count.
  int32_t newsCount = 0;
  int32_t totalNewsCount = 0;
  int32_t achievementCount = 0;
  int32_t totalAchievementCount = 0;
  int32_t contractsCount = 0;
  int32_t totalContractsCount = 0;
  // Kept for scripts; nothing sets or reads them.
  String loadError;
  int32_t releaseDayCounter = 0;
  // The whole load, and the current file.
  std::shared_ptr<TStopWatch> stopWatchAll;
  std::shared_ptr<TStopWatch> stopWatch;
  // Creator lists: lower-case names, each wrapped in single blanks; " * " stands for everyone.
  String allowedAdCreators;
  String skipAdCreators;
  String allowedProgrammeCreators;
  String skipProgrammeCreators;
  // "currentFileURI": the file being read.
  std::shared_ptr<TData> config;

  // Starts both watches and builds the creator lists from GameRules().devConfig
  // (DEV_DATABASE_LOAD_/SKIP_ADS_CREATED_BY, ..._PROGRAMMES_CREATED_BY; "*" and "" by default).
  TDatabaseLoader();

  // Files -----------------------------------------------------------------------------------------

  // 1 when ads ("adcontract") or programmes ("programmelicence") of the creator are loaded; an
  // empty creator or "unknown" counts as "*". Any other type is refused.
  virtual int32_t IsAllowedUser(StringView creator, StringView type);
  // Every database file of the folder, then (when required or anything was loaded) the summary
  // line, with required a notification when series, movies, news or ads are missing, and last
  // FixLoadedData.
  virtual void LoadDir(const String& dir, int32_t required);
  // One file; anything but version 3 is logged and not read. A file that cannot be read or parsed
  // logs that reason alone (it is no version-2 file).
  virtual void Load(const String& fileURI);
  virtual void LoadV3(const std::shared_ptr<TXmlHelper>& xml);

  // Section readers: the object made or extended, null when the element was skipped. They run
  // inside LoadV3's guard: what a programme or script template made (its data, staff persons, the
  // templates of its children) and an achievement's tasks and rewards are registered when the
  // guard finishes the item without error.
  virtual ProgrammePersonPtr LoadV3ProgrammePersonBaseFromNode(const XmlNode& node,
                                                               const std::shared_ptr<TXmlHelper>& xml,
                                                               int32_t isCelebrity);
  virtual NewsEventTemplatePtr LoadV3NewsEventTemplateFromNode(const XmlNode& node,
                                                               const std::shared_ptr<TXmlHelper>& xml);
  virtual std::shared_ptr<TAchievement> LoadV3AchievementFromNode(const XmlNode& node,
                                                                  const std::shared_ptr<TXmlHelper>& xml);
  // kind "task" or "reward"; 1 when read, 0 when skipped.
  virtual int32_t LoadV3AchievementElementFromNode(StringView kind,
                                                   const std::shared_ptr<TAchievement>& achievement,
                                                   const XmlNode& node,
                                                   const std::shared_ptr<TXmlHelper>& xml);
  virtual std::shared_ptr<TAdContractBase> LoadV3AdContractBaseFromNode(
      const XmlNode& node, const std::shared_ptr<TXmlHelper>& xml);
  virtual ProgrammeLicencePtr LoadV3ProgrammeLicenceFromNode(const XmlNode& node,
                                                             const std::shared_ptr<TXmlHelper>& xml,
                                                             const ProgrammeLicencePtr& parent);
  virtual ScriptTemplatePtr LoadV3ScriptTemplateFromNode(const XmlNode& node,
                                                         const std::shared_ptr<TXmlHelper>& xml,
                                                         const ScriptTemplatePtr& parent);
  virtual ProgrammeRolePtr LoadV3ProgrammeRoleFromNode(const XmlNode& node,
                                                       const std::shared_ptr<TXmlHelper>& xml);

  // Shared readers -------------------------------------------------------------------------------

  // The audience unchanged (maybe null) without a "targetgroupattractivity" child; otherwise the
  // audience (a new one of 1.0 for null) with the named groups set: g for both genders, then
  // g + "_male", then g + "_female".
  virtual std::shared_ptr<TAudience> GetV3TargetgroupAttractivityModFromNode(
      const std::shared_ptr<TAudience>& audience, const XmlNode& node,
      const std::shared_ptr<TXmlHelper>& xml);
  // "effects"/"effect" (trigger and type required) and "modifiers"/"modifier" (name and value
  // required) of the item.
  virtual void LoadV3EffectsFromNode(const std::shared_ptr<TBroadcastMaterialSourceBase>& source,
                                     const XmlNode& node, const std::shared_ptr<TXmlHelper>& xml);
  virtual void LoadV3ModifiersFromNode(const std::shared_ptr<TBroadcastMaterialSourceBase>& source,
                                       const XmlNode& node, const std::shared_ptr<TXmlHelper>& xml);
  // Adds "creator" and "createdBy" of the item to data (a new record for null).
  virtual std::shared_ptr<TData> LoadV3CreatorMetaDataFromNode(StringView id, std::shared_ptr<TData> data,
                                                               const XmlNode& node,
                                                               const std::shared_ptr<TXmlHelper>& xml);
  // Empty for an id the kind's collection holds already, else the creator metadata.
  virtual std::shared_ptr<TData> LoadV3ProgrammeRoleMetaDataFromNode(StringView id, const XmlNode& node,
                                                                     const std::shared_ptr<TXmlHelper>& xml);
  virtual std::shared_ptr<TData> LoadV3ScriptTemplateMetaDataFromNode(StringView id, const XmlNode& node,
                                                                      const std::shared_ptr<TXmlHelper>& xml,
                                                                      const ScriptTemplatePtr& parent);
  virtual std::shared_ptr<TData> LoadV3ProgrammeLicenceMetaDataFromNode(
      StringView id, const XmlNode& node, const std::shared_ptr<TXmlHelper>& xml,
      const ProgrammeLicencePtr& parent);
  // Also the original names, "imdb" and "tmdb".
  virtual std::shared_ptr<TData> LoadV3ProgrammePersonBaseMetaDataFromNode(
      StringView id, const XmlNode& node, const std::shared_ptr<TXmlHelper>& xml, int32_t isCelebrity);
  virtual std::shared_ptr<TData> LoadV3NewsEventMetaDataFromNode(StringView id, const XmlNode& node,
                                                                 const std::shared_ptr<TXmlHelper>& xml);
  virtual std::shared_ptr<TData> LoadV3AchievementElementsMetaDataFromNode(
      StringView id, const XmlNode& node, const std::shared_ptr<TXmlHelper>& xml);
  virtual std::shared_ptr<TData> LoadV3AdContractBaseMetaDataFromNode(StringView id, const XmlNode& node,
                                                                      const std::shared_ptr<TXmlHelper>& xml);
  // World-time seconds from "year", "year_relative", "day", "hour" and their random bounds; the old
  // time when the record gives no year and the old time is set; 0 for a year beyond int32 or a
  // time beyond int64 seconds.
  static int64_t CreateReleaseTime(const std::shared_ptr<TData>& data, int64_t oldReleaseTime);
  virtual void FixLoadedData();
  // Fictional celebrities born after (or less than 5 years before, as directors and writers) their
  // earliest production get a date of birth 5 to 25 years before it.
  virtual void FixPersonsDayOfBirth();
  // Raises DatabaseError with the message, the current file and the node's line and XML.
  [[noreturn]] virtual void ThrowNodeError(StringView message, const XmlNode& node);
  // Maps the genre of a version-2 file to the present numbering (three old genres become flags).
  static void convertV2genreToV3(const ProgrammeDataPtr& data);
  // A localized string of the node's children (language code = lower-cased element name), empty
  // texts skipped; null for a null node.
  static std::shared_ptr<TLocalizedString> GetLocalizedStringFromNode(const XmlNode& node);

 protected:
  // What the current top-level item made: registered when it was read without error, dropped when
  // it was skipped. Readers look in the maps first, so an item finds what it made itself. What an
  // item must change at once outside its objects (a name pair taken in the person generator, so
  // that its next draw gets another) is undone by its rollbacks when it is skipped, last first.
  struct ItemScope {
    std::map<String, ProgrammeLicencePtr> licences;
    std::map<String, ProgrammeDataPtr> data;
    std::map<String, ProgrammePersonPtr> persons;
    std::vector<std::function<void()>> registrations;
    std::vector<std::function<void()>> rollbacks;
    bool extends = false;
  };
  ItemScope item_;
  // The licence collection by GUID, made on the first look-up of a file and kept up to date with
  // the licences LoadV3 registers (the collection itself searches its list).
  std::unordered_map<String, ProgrammeLicencePtr> licenceIndex_;
  bool licenceIndexMade_ = false;

  // Reads one item inside the guard; the reader's result, null for a skipped item.
  template <class Reader>
  auto ReadItem(const XmlNode& node, StringView kind, StringView idName, Reader&& reader)
      -> decltype(reader());
  // The current file.
  String CurrentFile() const;
  // The item's id (the value idName); a missing or blank id raises DatabaseError.
  String RequireID(const XmlNode& node, StringView idName);
  ProgrammeLicencePtr FindLicence(StringView guid);
  ProgrammeDataPtr FindProgrammeData(StringView guid) const;
  ProgrammePersonPtr FindPerson(StringView guid) const;
  // One warning line from "TDatabase.Load()" naming the file and the node's line.
  void Warn(const XmlNode& node, StringView text) const;
  // A staff member's person, made (fictional, insignificant) when the GUID is unknown.
  ProgrammePersonPtr StaffPerson(const XmlNode& member, StringView guid);
  // Protects the generated name pair for the current item; a skipped item hands it back (unless
  // the generator held it already).
  void ProtectGeneratedName(const std::shared_ptr<TPersonGeneratorEntry>& dataset);
};

// Loads the folder with the given loader, or a new one.
void LoadDatabase(const String& dir, int32_t required, std::shared_ptr<TDatabaseLoader> loader = nullptr);
// No names: LoadDir(baseFolder + "res/database/Default", 0). Otherwise each named file of that
// folder through Load, in order, without scan, summary or fix-ups.
void LoadDatabases(const std::vector<String>& names, const String& baseFolder,
                   std::shared_ptr<TDatabaseLoader> loader = nullptr);

void InitModuleDatabaseLoader();
