/*
 * Walks a folder tree and collects the files and folders that pass include and exclude filters.
 * Init or SimpleInit sets the base folder and filters, ScanDir fills filePaths and directories,
 * and GetFiles picks from the collected files without touching the disk. Filter values are stored
 * in lower case and compared with lower-cased names, so the scan's filters ignore case. The
 * collected lists grow over several scans until Init clears them.
 */
#include "Qelt/core/directorytree.h"

#include <algorithm>

#include "Qelt/platform/files.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"

namespace {

bool Holds(const std::vector<String>& list, StringView value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// Whether an include list holds the value or "*".
bool Admits(const std::vector<String>& include, StringView value) {
  return Holds(include, value) || Holds(include, u"*");
}

void SetList(std::vector<String>& list, const std::vector<String>& values, int clearFirst) {
  if (clearFirst) list.clear();
  for (const String& value : values) {
    // Empty values are dropped, so a file without an ending can pass a filled include list of
    // endings only through "*".
    if (!value.empty()) list.push_back(ToLowerText(value));
  }
}

// Paths are compared exactly, case included. One already in the list keeps its place, even when
// atFront asks for the front.
void AddUnique(std::vector<String>& list, const String& path, int atFront) {
  if (Holds(list, path)) return;
  list.insert(atFront ? list.begin() : list.end(), path);
}

// The text after the last "/".
String FileOf(const String& path) { return path.substr(path.rfind(u'/') + 1); }

// The text after the last "." of a file name, or "" when it has none.
String EndingOf(const String& name) {
  const std::size_t dot = name.rfind(u'.');
  return dot == String::npos ? String() : name.substr(dot + 1);
}

// Splits at the same dot as EndingOf: "a.tar.gz" gives "a.tar" and "gz", ".profile" gives an empty
// stem and "profile". Without a dot, rfind gives npos and the whole name is the stem.
String StemOf(const String& name) { return name.substr(0, name.rfind(u'.')); }

// The folder of the running program, found through the file-system seam.
String ApplicationFolder() {
  // On Linux this link leads to the running executable. If it cannot be resolved to a path with a
  // slash, the folder is empty.
  const String program = GetFileSystem().CanonicalPath(u"/proc/self/exe");
  const std::size_t slash = program.rfind(u'/');
  return slash == String::npos ? String() : program.substr(0, slash);
}

String CanonicalOrSelf(const String& path) {
  String canonical = GetFileSystem().CanonicalPath(path);
  // The path itself stands in when it cannot be resolved, so the check for links back still has
  // something to compare.
  return canonical.empty() ? path : canonical;
}

}  // namespace

TDirectoryTree::TDirectoryTree() : baseDirectory(ApplicationFolder()) {}

TDirectoryTree& TDirectoryTree::SimpleInit(const String& baseFolder) {
  return Init(baseFolder, {u"*"}, {}, {u"*"}, {});
}

// Also clears the file name filters, which have no parameter here, so SetIncludeFileNames and
// SetExcludeFileNames must be called afterwards. An empty includeDirectoryNames keeps the scan out
// of all subfolders, whereas an empty includeFileEndings admits every ending.
TDirectoryTree& TDirectoryTree::Init(const String& baseFolder, const std::vector<String>& includeFileEndings,
                                     const std::vector<String>& excludeFileEndings,
                                     const std::vector<String>& includeDirectoryNames,
                                     const std::vector<String>& excludeDirectoryNames) {
  for (auto* list : {&_includeFileEndings, &_excludeFileEndings, &_includeFileNames, &_excludeFileNames,
                     &_includeDirectoryNames, &_excludeDirectoryNames, &directories, &filePaths}) {
    list->clear();
  }
  if (!includeFileEndings.empty()) SetIncludeFileEndings(includeFileEndings, 1);
  if (!excludeFileEndings.empty()) SetExcludeFileEndings(excludeFileEndings, 1);
  if (!includeDirectoryNames.empty()) SetIncludeDirectoryNames(includeDirectoryNames, 1);
  if (!excludeDirectoryNames.empty()) SetExcludeDirectoryNames(excludeDirectoryNames, 1);
  baseDirectory = baseFolder.empty() ? ApplicationFolder() : baseFolder;
  return *this;
}

void TDirectoryTree::AddFile(const String& path, int atFront) { AddUnique(filePaths, path, atFront); }

void TDirectoryTree::AddDirectory(const String& path, int atFront) { AddUnique(directories, path, atFront); }

void TDirectoryTree::SetIncludeFileEndings(const std::vector<String>& values, int clearFirst) {
  SetList(_includeFileEndings, values, clearFirst);
}
void TDirectoryTree::SetExcludeFileEndings(const std::vector<String>& values, int clearFirst) {
  SetList(_excludeFileEndings, values, clearFirst);
}
void TDirectoryTree::SetIncludeFileNames(const std::vector<String>& values, int clearFirst) {
  SetList(_includeFileNames, values, clearFirst);
}
void TDirectoryTree::SetExcludeFileNames(const std::vector<String>& values, int clearFirst) {
  SetList(_excludeFileNames, values, clearFirst);
}
void TDirectoryTree::SetIncludeDirectoryNames(const std::vector<String>& values, int clearFirst) {
  SetList(_includeDirectoryNames, values, clearFirst);
}
void TDirectoryTree::SetExcludeDirectoryNames(const std::vector<String>& values, int clearFirst) {
  SetList(_excludeDirectoryNames, values, clearFirst);
}

String TDirectoryTree::GetURI(const String& path) const {
  // With the base "/app", "/app/data/x.xml" becomes "data/x.xml"; a path that does not contain the
  // base stays whole.
  return relativePaths ? ReplaceAll(path, baseDirectory + u"/", u"") : path;
}

int TDirectoryTree::ScanDir(const String& folder, int sort) {
  std::set<String> scanning;
  return Scan(folder.empty() ? baseDirectory : folder, sort, scanning);
}

int TDirectoryTree::Scan(const String& folder, int sort, std::set<String>& scanning) {
  FileSystem& files = GetFileSystem();
  std::vector<String> names;
  // Only the folder the scan starts from decides the result of ScanDir; an unreadable subfolder is
  // passed over, though it stays listed in directories.
  if (!files.List(folder, names)) return 0;
  // The folders on the way down, by their resolved paths, so that a link back is not entered.
  const auto [self, entered] = scanning.insert(CanonicalOrSelf(folder));
  for (const String& name : names) {
    if (name == u"." || name == u"..") continue;
    const String path = folder + u"/" + name;
    const FileType type = files.TypeOf(path);
    if (type == FILETYPE_FILE && AdmitsFile(name)) {
      AddFile(GetURI(path), 0);
    } else if (type == FILETYPE_DIR && AdmitsFolder(name, path)) {
      AddDirectory(GetURI(path), 0);
      // A link to a folder still being scanned is listed but not entered, which would otherwise
      // recurse without end.
      if (!scanning.count(CanonicalOrSelf(path))) Scan(path, 1, scanning);
    }
  }
  // Removed on the way out, so the set holds just the current branch, and a folder reachable by
  // two separate paths is scanned under both. The iterator is still valid, as inserting into or
  // erasing other elements from a std::set does not affect it.
  if (entered) scanning.erase(self);
  if (sort) {
    // Sorts the complete lists, entries from earlier scans or placed at the front included.
    std::sort(directories.begin(), directories.end());
    std::sort(filePaths.begin(), filePaths.end());
  }
  return 1;
}

// Exclusion wins over inclusion: with "xml" included and the name "test" excluded, "Data.XML"
// passes and "Test.xml" does not. "*" is a wildcard only in include lists; an exclude list takes
// it literally.
bool TDirectoryTree::AdmitsFile(const String& entry) const {
  const String ending = ToLowerText(EndingOf(entry));
  const String stem = ToLowerText(StemOf(entry));
  if (Holds(_excludeFileEndings, ending)) return false;
  if (!_includeFileEndings.empty() && !Admits(_includeFileEndings, ending)) return false;
  if (Holds(_excludeFileNames, stem)) return false;
  return _includeFileNames.empty() || Admits(_includeFileNames, stem);
}

bool TDirectoryTree::AdmitsFolder(const String& entry, const String& path) const {
  const String name = ToLowerText(entry);
  const String fullPath = ToLowerText(path);
  if (Holds(_excludeDirectoryNames, name) || Holds(_excludeDirectoryNames, fullPath)) return false;
  // The name and the full path must both be admitted, so without "*" the include list has to hold
  // both of them.
  return Admits(_includeDirectoryNames, name) && Admits(_includeDirectoryNames, fullPath);
}

// A file must pass every filter given; an empty one is ignored. fileName and pathStart are
// case-sensitive and fileEnding is not. pathPart and namePart are searched for in lower-cased
// text, so they have to be given in lower case.
std::vector<String> TDirectoryTree::GetFiles(const String& fileName, const String& fileEnding,
                                             const String& pathStart, const String& pathPart,
                                             const String& namePart) const {
  std::vector<String> kept;
  for (const String& stored : filePaths) {
    // AddFile stores paths as given, so the base folder may still have to be cut off here. The
    // filters and the result then use the shortened path.
    const String path = GetURI(stored);
    const String file = FileOf(path);
    if (!fileName.empty() && file != fileName) continue;
    if (!fileEnding.empty() && ToLowerText(EndingOf(file)) != ToLowerText(fileEnding)) continue;
    if (!pathStart.empty() && !StartsWith(path, pathStart)) continue;
    if (!pathPart.empty() && ToLowerText(path).find(pathPart) == String::npos) continue;
    if (!namePart.empty() && ToLowerText(file).find(namePart) == String::npos) continue;
    kept.push_back(path);
  }
  return kept;
}

void InitModuleDirectoryTree() {
  ZEVRA_INIT_ONCE();
  RegisterType<TDirectoryTree>();
}
