/*
 * Loads the game's XML databases and hands every element of the known sections to its reader.
 * LoadDir gathers the paths and passes them one by one to Load, which clears the per-file state,
 * parses the file and gives a version 3 document to LoadV3. LoadV3 walks the sections in a fixed
 * order and runs each top-level element through ReadItem, whose guard commits what the element
 * made or takes it back. The readers share item_ for objects not yet registered, the licence index
 * for look-ups and the config entry with the current file for messages. Load must set that entry
 * before anything is read, and LoadDir runs the fix-ups only after the last file.
 */
#include "game/content/databaseloader.h"

#include "Qelt/core/directorytree.h"
#include "Qelt/core/logger.h"
#include "Qelt/gfx/helper.h"
#include "Qelt/gfx/notification.h"
#include "Qelt/platform/console.h"
#include "Qelt/platform/files.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/gamemodifier.h"
#include "game/base/gamerules.h"
#include "game/base/scriptexpression.h"
#include "game/base/worldtime.h"
#include "game/content/databaseloaderrecord.h"
#include "game/content/newseventtemplate.h"
#include "game/content/programmedatacollection.h"
#include "game/content/programmelicencecollection.h"
#include "game/content/programmeperson.h"
#include "game/content/scripttemplatecollection.h"
#include "game/persongenerator/persongenerator.h"

namespace {

constexpr StringView kLoadFunction = u"TDatabase.Load()";

// Blank-wrapped, lower-cased, trimmed pieces of a ","-separated list of creators.
String CreatorList(StringView configured) {
  String list;
  // The blanks on both sides let a plain text search match whole names only. "Anna, BOB" becomes "
  // anna  bob ", in which " bob " is found but " bo " is not.
  for (const String& piece : SplitText(configured, u',')) list += u" " + ToLowerText(TrimText(piece)) + u" ";
  return list;
}

String DevString(StringView key, StringView defaultValue) {
  return GameRules().devConfig->GetString(Value(String(key)), String(defaultValue));
}

// The parsed document of a file, or null (the reason logged) when the file cannot be read or
// parsed.
std::shared_ptr<TXmlHelper> OpenDatabaseFile(const String& fileURI) {
  std::string bytes;
  // The type is tested first, so a folder or a missing path is never opened; both cases end in the
  // same log line.
  if (GetFileSystem().TypeOf(fileURI) != FILETYPE_FILE || !ReadFileBytes(fileURI, bytes)) {
    TLogger::Log(kLoadFunction, u"Cannot read " + QuotedText(fileURI) + u".", LOG_ERROR);
    return nullptr;
  }
  auto xml = std::make_shared<TXmlHelper>();
  xml->filename = fileURI;
  xml->xmlDoc = ParseXmlBytes(bytes, nullptr, fileURI);
  if (!xml->xmlDoc) {
    TLogger::Log(kLoadFunction, u"Cannot parse " + QuotedText(fileURI) + u": " + LastXmlParseError(),
                 LOG_ERROR);
    return nullptr;
  }
  return xml;
}

// The child elements of node named exactly name, in document order.
std::vector<XmlNode> ItemsNamed(const XmlNode& section, StringView name) {
  std::vector<XmlNode> items;
  // A null section gives an empty list, so LoadV3 can loop over a section the file does not have
  // without asking first.
  if (!section) return items;
  for (const XmlNode& child : TXmlHelper::GetNodeChildElements(section)) {
    if (child->Name() == name) items.push_back(child);
  }
  return items;
}

}  // namespace

// Reads GameRules().devConfig, which must therefore be set before a loader is made. The creator
// lists are built only here, so a later change of the config does not reach an existing loader.
TDatabaseLoader::TDatabaseLoader()
    : stopWatchAll(std::make_shared<TStopWatch>()),
      stopWatch(std::make_shared<TStopWatch>()),
      config(TData::Create()) {
  stopWatchAll->Init();
  stopWatch->Init();
  allowedAdCreators = CreatorList(DevString(u"DEV_DATABASE_LOAD_ADS_CREATED_BY", u"*"));
  skipAdCreators = CreatorList(DevString(u"DEV_DATABASE_SKIP_ADS_CREATED_BY", u""));
  allowedProgrammeCreators = CreatorList(DevString(u"DEV_DATABASE_LOAD_PROGRAMMES_CREATED_BY", u"*"));
  skipProgrammeCreators = CreatorList(DevString(u"DEV_DATABASE_SKIP_PROGRAMMES_CREATED_BY", u""));
}

// Files -------------------------------------------------------------------------------------------

int32_t TDatabaseLoader::IsAllowedUser(StringView creator, StringView type) {
  // Lower-casing comes first so that "Unknown" is replaced too. An unnamed creator ends up as "*",
  // which as " * " matches only a list that names "*" itself.
  String c = TrimText(ReplaceAll(ToLowerText(creator), u"unknown", u"*"));
  if (c.empty()) c = u"*";
  const String wrapped = u" " + c + u" ";
  const String lowerType = ToLowerText(type);
  // The lists of the type, read in place; none for any other type.
  static const String kNone;
  const bool ads = lowerType == u"adcontract";
  const bool programmes = lowerType == u"programmelicence";
  const String& allowed = ads ? allowedAdCreators : programmes ? allowedProgrammeCreators : kNone;
  const String& skipped = ads ? skipAdCreators : programmes ? skipProgrammeCreators : kNone;
  // Without "*" the allowed list decides alone and the skip list is not consulted. With " anna
  // bob " allowed, "Bob" gives 1, while "Bo" and an unnamed creator give 0. A type other than the
  // two known ones has the empty list and so ends here with 0.
  if (allowed.find(u" * ") == String::npos) return allowed.find(wrapped) != String::npos ? 1 : 0;
  // Everyone is allowed from here on, and the skip list takes single names out: with " bob "
  // skipped, "Bob" gives 0 and "Anna" gives 1.
  if (skipped.find(u" * ") == String::npos) {
    const std::size_t position = skipped.find(wrapped);
    if (position == String::npos) return 1;
    GetConsole().WriteLine(u"all allowed but skipping: " + c + u"   " +
                           IntToText(static_cast<int64_t>(position)));
    return 0;
  }
  // Both lists name "*", which contradicts itself; the allowed list wins and the creator is
  // accepted.
  GetConsole().WriteLine(u"ALLOWED * and SKIPPED * ... not possible. Type: " + String(type) +
                         u". Allowing ALL creators for this type.");
  return 1;
}

void TDatabaseLoader::LoadDir(const String& dir, int32_t required) {
  TDirectoryTree tree;
  tree.Init(dir, {u"xml"}, {}, {u"*"}, {});
  tree.relativePaths = 0;
  // The names are given without ".xml". These files are left out of the scan because they are
  // added by hand below, where their place in the order can be set.
  tree.SetExcludeFileNames({u"database_people", u"database_ads", u"database_programmes", u"database_news"},
                           1);
  tree.ScanDir(dir, 1);
  // Listed in reverse of the reading order: people are added last and read first. That order
  // matters, since FindPerson finds a person of another file only once that file has been read.
  for (const char16_t* name : {u"database_achievements.xml", u"database_programmes.xml", u"database_news.xml",
                               u"database_ads.xml", u"database_people.xml"}) {
    tree.AddFile(dir + u"/" + name, 1);
  }
  int32_t loaded = 0;
  for (const String& path : tree.filePaths) {
    // A path that is no file, such as a named database the folder lacks, is passed over without a
    // log line and is not counted.
    if (GetFileSystem().TypeOf(path) != FILETYPE_FILE) continue;
    // Items are guarded one by one; this only keeps a failure between them from ending the load.
    try {
      Load(path);
    } catch (const std::exception& error) {
      TLogger::Log(kLoadFunction, u"Loading " + QuotedText(path) + u" stopped: " + FromUtf8(error.what()),
                   LOG_ERROR);
    }
    // Counts the files tried, not those read without error: Load returns normally after a file it
    // cannot parse, and a caught exception also arrives here.
    ++loaded;
  }
  if (required != 0 || loaded > 0) {
    // The totals and stopWatchAll are not reset here. A second LoadDir with the same loader
    // reports the sums of both runs and the time since the loader was made.
    TLogger::Log(kLoadFunction,
                 u"Loaded from " + IntToText(loaded) + u" DBs. Found " + IntToText(totalSeriesCount) +
                     u" series, " + IntToText(totalMoviesCount) + u" movies, " +
                     IntToText(totalContractsCount) + u" advertisements, " + IntToText(totalNewsCount) +
                     u" news, " + IntToText(totalProgrammeRolesCount) + u" roles in scripts, " +
                     IntToText(totalscriptTemplatesCount) + u" script templates and " +
                     IntToText(totalAchievementCount) + u" achievements. Loading time: " +
                     IntToText(stopWatchAll->GetTime()) + u"ms",
                 LOG_LOADING);
  }
  if (required != 0 &&
      (totalSeriesCount == 0 || totalMoviesCount == 0 || totalNewsCount == 0 || totalContractsCount == 0)) {
    Notify(u"Important data is missing:  series:" + IntToText(totalSeriesCount) + u"  movies:" +
               IntToText(totalMoviesCount) + u"  news:" + IntToText(totalNewsCount) + u"  adcontracts:" +
               IntToText(totalContractsCount),
           false);
  }
  // Has to wait for the last file, because a person's earliest production may stand in any of
  // them.
  FixLoadedData();
}

void TDatabaseLoader::Load(const String& fileURI) {
  // Set before the file is opened, because CurrentFile takes the name for errors and warnings from
  // here.
  config->AddString(Value(u"currentFileURI"), fileURI);
  // Dropping the index makes the next FindLicence rebuild it from the collection, so licences that
  // other code added or removed between two files are taken into account.
  licenceIndexMade_ = false;
  licenceIndex_.clear();
  moviesCount = 0;
  seriesCount = 0;
  newsCount = 0;
  achievementCount = 0;
  contractsCount = 0;
  // A file that cannot be read or parsed has logged why; it says nothing about its version.
  const auto xml = OpenDatabaseFile(fileURI);
  if (!xml) return;
  const XmlNode versionNode = TXmlHelper::FindChild(xml->GetRootNode(), u"version");
  // A file without a version element, or whose element has no value, counts as version 2 and is
  // therefore refused with the upgrade message.
  const int32_t version = versionNode ? TXmlHelper::FindValueInt(versionNode, u"value", 2) : 2;
  if (version == 3) {
    LoadV3(xml);
  } else if (version == 2) {
    TLogger::Log(kLoadFunction,
                 u"CANNOT LOAD DB " + QuotedText(fileURI) +
                     u" (version 2) - version 2 is deprecated. Upgrade to V3 please.",
                 LOG_LOADING);
  } else {
    TLogger::Log(kLoadFunction,
                 u"CANNOT LOAD DB " + QuotedText(fileURI) + u" (version " + IntToText(version) +
                     u") - UNKNOWN VERSION.",
                 LOG_LOADING);
  }
}

// The return type is taken from the reader because plain auto could not reconcile the result with
// the nullptr at the end; a reader must therefore return a pointer type. Calls must not be nested:
// item_ is reset on entry, so an inner call would drop what the outer item has made so far.
// Readers of children have to be called directly.
template <class Reader>
auto TDatabaseLoader::ReadItem(const XmlNode& node, StringView kind, StringView idName, Reader&& reader)
    -> decltype(reader()) {
  item_ = ItemScope{};
  String reason;
  try {
    auto result = reader();
    // Registrations wait until the whole element has been read, so an error in its last child
    // leaves none of its deferred objects in the collections.
    for (const auto& registration : item_.registrations) registration();
    item_ = ItemScope{};
    return result;
  } catch (const DatabaseError& error) {
    // This handler has to stay ahead of the general one: Reason is the short message, while the
    // payload carries the full report with the element's XML, too long for one log line.
    reason = error.Reason();
    if (error.Line() != node->Line()) reason += u" (line " + IntToText(error.Line()) + u")";
  } catch (const std::exception& error) {
    reason = FromUtf8(error.what());
  }
  // Undone last first, so each step finds the state it left behind. The pending registrations need
  // no undoing; they are dropped with item_.
  for (auto undo = item_.rollbacks.rbegin(); undo != item_.rollbacks.rend(); ++undo) (*undo)();
  // Must come before the reset below, because the text depends on item_.extends.
  TLogger::Log(kLoadFunction,
               u"Skipped " + String(kind) + u" " + QuotedText(TXmlHelper::FindValue(node, idName)) + u" of " +
                   QuotedText(CurrentFile()) + u", line " + IntToText(node->Line()) + u": " + reason +
                   (item_.extends ? u" The extended object keeps the values read before the error." : u""),
               LOG_ERROR);
  item_ = ItemScope{};
  return nullptr;
}

void TDatabaseLoader::LoadV3(const std::shared_ptr<TXmlHelper>& xml) {
  // Started after Load has parsed the file, so the time logged at the end covers reading the
  // elements but not opening and parsing.
  stopWatch->Init();
  const XmlNode root = xml->GetRootNode();
  const auto section = [&](StringView name, StringView item) {
    return ItemsNamed(TXmlHelper::FindChild(root, name), item);
  };
  // The number is handed to the reader as isCelebrity: 0 reads the insignificant people first, 1
  // the celebrities after them.
  for (int32_t celebrity : {0, 1}) {
    for (const XmlNode& node : section(celebrity ? u"celebritypeople" : u"insignificantpeople", u"person")) {
      ReadItem(node, u"person", u"id",
               [&] { return LoadV3ProgrammePersonBaseFromNode(node, xml, celebrity); });
    }
  }
  for (const XmlNode& node : section(u"allads", u"ad")) {
    ReadItem(node, u"ad", u"id", [&] { return LoadV3AdContractBaseFromNode(node, xml); });
  }
  for (const XmlNode& node : section(u"allnews", u"news")) {
    ReadItem(node, u"news", u"id", [&] { return LoadV3NewsEventTemplateFromNode(node, xml); });
  }
  auto& licences = GetProgrammeLicenceCollection();
  for (const XmlNode& node : section(u"allprogrammes", u"programme")) {
    const auto licence = ReadItem(node, u"programme", u"id",
                                  [&] { return LoadV3ProgrammeLicenceFromNode(node, xml, nullptr); });
    // Null means the programme was skipped, so it is neither counted nor added to the collection.
    if (!licence) continue;
    // Raised for each licence returned, including one that extends an earlier licence; a licence
    // that is neither single nor a series raises neither pair.
    if (licence->isSingle()) {
      ++moviesCount;
      ++totalMoviesCount;
    } else if (licence->isSeries()) {
      ++seriesCount;
      ++totalSeriesCount;
    }
    // A copy of the list, so adding the licence itself does not make it its own sub-licence.
    // Appended at the end, the parent is registered after its sub-licences.
    auto subLicences = licence->GetSubLicences();
    subLicences.push_back(licence);
    // While the index has not been made, nothing has to be added to it: the first FindLicence
    // reads the whole collection, including the licences added here.
    for (const auto& registered : subLicences) {
      // A licence the collection held already is in the index since it was made.
      if (licences.AddAutomatic(registered, true) && licenceIndexMade_)
        licenceIndex_.emplace(registered->GetGUID(), registered);
    }
  }
  // Roles and script templates carry their id under "guid", the other kinds under "id". ReadItem
  // uses that name only to quote the id in the error line.
  for (const XmlNode& node : section(u"programmeroles", u"programmerole")) {
    ReadItem(node, u"role", u"guid", [&] { return LoadV3ProgrammeRoleFromNode(node, xml); });
  }
  for (const XmlNode& node : section(u"scripttemplates", u"scripttemplate")) {
    ReadItem(node, u"script template", u"guid",
             [&] { return LoadV3ScriptTemplateFromNode(node, xml, nullptr); });
  }
  for (const XmlNode& node : section(u"allachievements", u"achievement")) {
    ReadItem(node, u"achievement", u"id", [&] { return LoadV3AchievementFromNode(node, xml); });
  }
  TLogger::Log(kLoadFunction,
               u"Loaded DB " + QuotedText(xml->filename) + u" (version 3). Found " + IntToText(seriesCount) +
                   u" series, " + IntToText(moviesCount) + u" movies, " + IntToText(contractsCount) +
                   u" advertisements, " + IntToText(newsCount) + u" news, " + IntToText(achievementCount) +
                   u" achievements. loading time: " + IntToText(stopWatch->GetTime()) + u"ms",
               LOG_LOADING);
}

void TDatabaseLoader::ThrowNodeError(StringView message, const XmlNode& node) {
  const int line = node ? node->Line() : 0;
  const String report = u"ERROR\n" + String(message) + u"\nFile: " + QuotedText(CurrentFile()) + u"  Line:" +
                        IntToText(line) + u" \n- - - -\n" + (node ? node->ToString() : String()) +
                        u"\n- - - -\n";
  throw DatabaseError(report, String(message), line);
}

// Helpers of the readers -------------------------------------------------------------------------

String TDatabaseLoader::CurrentFile() const { return config->GetString(Value(u"currentFileURI")); }

String TDatabaseLoader::RequireID(const XmlNode& node, StringView idName) {
  const String id = TXmlHelper::FindValue(node, idName);
  // Trimming serves the test only. The id is returned as written, so blanks around it stay part of
  // the key.
  if (TrimText(id).empty()) ThrowNodeError(u"DB: " + QuotedText(idName) + u" is missing or blank.", node);
  return id;
}

void TDatabaseLoader::ProtectGeneratedName(const std::shared_ptr<TPersonGeneratorEntry>& dataset) {
  TPersonGenerator& generator = *GetPersonGenerator();
  // A pair that is already protected gets no rollback, because releasing it would free a name held
  // by someone else. This also keeps a pair taken twice by one item down to a single rollback.
  if (!dataset || generator.IsProtected(dataset->firstName, dataset->lastName)) return;
  generator.ProtectDataset(dataset);
  // The names are copied, since the rollback runs after the reader has ended and must not depend
  // on the dataset still being there or unchanged.
  item_.rollbacks.push_back([first = dataset->firstName, last = dataset->lastName] {
    GetPersonGenerator()->UnprotectName(first, last);
  });
}

ProgrammeLicencePtr TDatabaseLoader::FindLicence(StringView guid) {
  const String key(guid);
  // What the current item made is not in the collection yet, so it is looked up first; an episode
  // can thus be found while its series is still being read.
  const auto made = item_.licences.find(key);
  if (made != item_.licences.end()) return made->second;
  if (!licenceIndexMade_) {
    for (const auto& licence : GetProgrammeLicenceCollection().licences) {
      // emplace keeps the entry that is already there, so if two licences share a GUID the one
      // earlier in the collection is found.
      licenceIndex_.emplace(licence->GetGUID(), licence);
    }
    licenceIndexMade_ = true;
  }
  const auto found = licenceIndex_.find(key);
  return found != licenceIndex_.end() ? found->second : nullptr;
}

ProgrammeDataPtr TDatabaseLoader::FindProgrammeData(StringView guid) const {
  // Data made by the current item takes precedence over the collection, where it arrives only
  // after the item has been read.
  const auto made = item_.data.find(String(guid));
  if (made != item_.data.end()) return made->second;
  // The cast gives null both for an unknown GUID and for an entry that is not a TProgrammeData, so
  // callers cannot tell the two apart.
  return std::dynamic_pointer_cast<TProgrammeData>(GetProgrammeDataCollection().GetByGUID(guid));
}

ProgrammePersonPtr TDatabaseLoader::FindPerson(StringView guid) const {
  // The same order as for licences, but without an index: a person the item did not make is asked
  // for in the collection on each call.
  const auto made = item_.persons.find(String(guid));
  return made != item_.persons.end() ? made->second : GetProgrammePersonBaseCollection().GetByGUID(guid);
}

void TDatabaseLoader::Warn(const XmlNode& node, StringView text) const {
  TLogger::Log(kLoadFunction,
               String(text) + u" (" + QuotedText(CurrentFile()) + u", line " +
                   IntToText(node ? node->Line() : 0) + u")",
               LOG_WARNING);
}

// Module functions --------------------------------------------------------------------------------

void LoadDatabase(const String& dir, int32_t required, std::shared_ptr<TDatabaseLoader> loader) {
  // A loader passed in keeps its totals and creator lists across calls; a new one starts at zero
  // and reads the lists from the config again.
  if (!loader) loader = std::make_shared<TDatabaseLoader>();
  loader->LoadDir(dir, required);
}

void LoadDatabases(const std::vector<String>& names, const String& baseFolder,
                   std::shared_ptr<TDatabaseLoader> loader) {
  if (!loader) loader = std::make_shared<TDatabaseLoader>();
  if (names.empty()) {
    // baseFolder is joined without a separator, so it has to be empty or end in "/". The 0 marks
    // the data as not required, so missing kinds raise no notification.
    loader->LoadDir(baseFolder + u"res/database/Default", 0);
    return;
  }
  // These calls run outside LoadDir's catch: an exception that leaves Load ends the loop and
  // reaches the caller. The names include their extension, as in "extra.xml".
  for (const String& name : names) loader->Load(baseFolder + u"res/database/Default/" + name);
}

// Sets up the modules the loader works with before its own type is registered.
void InitModuleDatabaseLoader() {
  ZEVRA_INIT_ONCE();
  InitModuleLogger();
  InitModuleDirectoryTree();
  InitModuleXmlHelper();
  InitModuleHelper();
  InitModuleNotification();
  InitModuleGameRules();
  InitModuleGameModifier();
  InitModuleWorldTime();
  InitModuleScriptExpression();
  InitModuleAchievement();
  InitModulePersonGenerator();
  InitModuleProgrammePerson();
  InitModuleProgrammeRole();
  InitModuleProgrammeDataCollection();
  InitModuleProgrammeLicenceCollection();
  InitModuleScriptTemplateCollection();
  InitModuleNewsEventTemplate();
  InitModuleAdContractBase();
  using L = TDatabaseLoader;
  // The texts are the names under which the members are registered, so renaming a C++ member does
  // not change them, and a new member stays out until it is listed here. Static members are
  // entered with Function, the others with Method.
  RegisterType<L>()
      .Field(u"programmeRolesCount", &L::programmeRolesCount)
      .Field(u"totalProgrammeRolesCount", &L::totalProgrammeRolesCount)
      .Field(u"scriptTemplatesCount", &L::scriptTemplatesCount)
      .Field(u"totalscriptTemplatesCount", &L::totalscriptTemplatesCount)
      .Field(u"moviesCount", &L::moviesCount)
      .Field(u"totalMoviesCount", &L::totalMoviesCount)
      .Field(u"seriesCount", &L::seriesCount)
      .Field(u"totalSeriesCount", &L::totalSeriesCount)
      .Field(u"newsCount", &L::newsCount)
      .Field(u"totalNewsCount", &L::totalNewsCount)
      .Field(u"achievementCount", &L::achievementCount)
      .Field(u"totalAchievementCount", &L::totalAchievementCount)
      .Field(u"contractsCount", &L::contractsCount)
      .Field(u"totalContractsCount", &L::totalContractsCount)
      .Field(u"loadError", &L::loadError)
      .Field(u"releaseDayCounter", &L::releaseDayCounter)
      .Field(u"stopWatchAll", &L::stopWatchAll)
      .Field(u"stopWatch", &L::stopWatch)
      .Field(u"allowedAdCreators", &L::allowedAdCreators)
      .Field(u"skipAdCreators", &L::skipAdCreators)
      .Field(u"allowedProgrammeCreators", &L::allowedProgrammeCreators)
      .Field(u"skipProgrammeCreators", &L::skipProgrammeCreators)
      .Field(u"config", &L::config)
      .Method(u"IsAllowedUser", &L::IsAllowedUser)
      .Method(u"LoadDir", &L::LoadDir)
      .Method(u"Load", &L::Load)
      .Method(u"LoadV3", &L::LoadV3)
      .Method(u"LoadV3ProgrammePersonBaseFromNode", &L::LoadV3ProgrammePersonBaseFromNode)
      .Method(u"LoadV3NewsEventTemplateFromNode", &L::LoadV3NewsEventTemplateFromNode)
      .Method(u"LoadV3AchievementFromNode", &L::LoadV3AchievementFromNode)
      .Method(u"LoadV3AchievementElementFromNode", &L::LoadV3AchievementElementFromNode)
      .Method(u"LoadV3AdContractBaseFromNode", &L::LoadV3AdContractBaseFromNode)
      .Method(u"LoadV3ProgrammeLicenceFromNode", &L::LoadV3ProgrammeLicenceFromNode)
      .Method(u"LoadV3ScriptTemplateFromNode", &L::LoadV3ScriptTemplateFromNode)
      .Method(u"LoadV3ProgrammeRoleFromNode", &L::LoadV3ProgrammeRoleFromNode)
      .Method(u"GetV3TargetgroupAttractivityModFromNode", &L::GetV3TargetgroupAttractivityModFromNode)
      .Method(u"LoadV3EffectsFromNode", &L::LoadV3EffectsFromNode)
      .Method(u"LoadV3ModifiersFromNode", &L::LoadV3ModifiersFromNode)
      .Method(u"LoadV3CreatorMetaDataFromNode", &L::LoadV3CreatorMetaDataFromNode)
      .Method(u"LoadV3ProgrammeRoleMetaDataFromNode", &L::LoadV3ProgrammeRoleMetaDataFromNode)
      .Method(u"LoadV3ScriptTemplateMetaDataFromNode", &L::LoadV3ScriptTemplateMetaDataFromNode)
      .Method(u"LoadV3ProgrammeLicenceMetaDataFromNode", &L::LoadV3ProgrammeLicenceMetaDataFromNode)
      .Method(u"LoadV3ProgrammePersonBaseMetaDataFromNode", &L::LoadV3ProgrammePersonBaseMetaDataFromNode)
      .Method(u"LoadV3NewsEventMetaDataFromNode", &L::LoadV3NewsEventMetaDataFromNode)
      .Method(u"LoadV3AchievementElementsMetaDataFromNode", &L::LoadV3AchievementElementsMetaDataFromNode)
      .Method(u"LoadV3AdContractBaseMetaDataFromNode", &L::LoadV3AdContractBaseMetaDataFromNode)
      .Function(u"CreateReleaseTime", &L::CreateReleaseTime)
      .Method(u"FixLoadedData", &L::FixLoadedData)
      .Method(u"FixPersonsDayOfBirth", &L::FixPersonsDayOfBirth)
      .Function(u"convertV2genreToV3", &L::convertV2genreToV3)
      .Function(u"GetLocalizedStringFromNode", &L::GetLocalizedStringFromNode);
}
