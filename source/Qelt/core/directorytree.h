// The files and folders below a folder, filtered by file endings, file names and folder names, with
// paths made relative to a base folder. Folders are scanned depth-first through the file-system
// seam; a folder link that leads back into the folders being scanned is listed but not entered
// again.
#pragma once

#include <set>
#include <vector>

#include "Qelt/platform/object.h"

class TDirectoryTree : public TObject {
  ZEVRA_TYPE(TDirectoryTree, TObject)

  std::vector<String> directories;  // folders found
  std::vector<String> filePaths;    // files found or added
  String baseDirectory;             // scanned by default; stored paths are relative to it
  // Filters, in lower case; "*" in an include list admits everything. Endings are the text after the
  // last ".", names the file name without folder and ending; folders match by name or full path.
  std::vector<String> _includeFileEndings;
  std::vector<String> _excludeFileEndings;
  std::vector<String> _includeFileNames;
  std::vector<String> _excludeFileNames;
  std::vector<String> _includeDirectoryNames;
  std::vector<String> _excludeDirectoryNames;
  int relativePaths = 1;  // 1: stored paths lose baseDirectory + "/"

  TDirectoryTree();

  // Init with every ending and every folder admitted.
  TDirectoryTree& SimpleInit(const String& baseFolder);
  // Empties filters and results, applies the non-empty arrays, sets baseDirectory (the application's
  // folder when baseFolder is empty).
  TDirectoryTree& Init(const String& baseFolder, const std::vector<String>& includeFileEndings,
                       const std::vector<String>& excludeFileEndings,
                       const std::vector<String>& includeDirectoryNames,
                       const std::vector<String>& excludeDirectoryNames);
  // Appends the path (or puts it first) unless an equal path is stored already.
  void AddFile(const String& path, int atFront = 0);
  void AddDirectory(const String& path, int atFront = 0);

  // Each Set operation optionally empties its list, then appends the non-empty entries in lower case;
  // each Add operation does the same without emptying.
  void SetIncludeFileEndings(const std::vector<String>& values, int clearFirst);
  void SetExcludeFileEndings(const std::vector<String>& values, int clearFirst);
  void SetIncludeFileNames(const std::vector<String>& values, int clearFirst);
  void SetExcludeFileNames(const std::vector<String>& values, int clearFirst);
  void SetIncludeDirectoryNames(const std::vector<String>& values, int clearFirst);
  void SetExcludeDirectoryNames(const std::vector<String>& values, int clearFirst);
  void AddIncludeFileEndings(const std::vector<String>& values) { SetIncludeFileEndings(values, 0); }
  void AddExcludeFileEndings(const std::vector<String>& values) { SetExcludeFileEndings(values, 0); }
  void AddIncludeFileNames(const std::vector<String>& values) { SetIncludeFileNames(values, 0); }
  void AddExcludeFileNames(const std::vector<String>& values) { SetExcludeFileNames(values, 0); }
  void AddIncludeDirectoryNames(const std::vector<String>& values) { SetIncludeDirectoryNames(values, 0); }
  void AddExcludeDirectoryNames(const std::vector<String>& values) { SetExcludeDirectoryNames(values, 0); }

  // With relativePaths: the path without any occurrence of baseDirectory + "/".
  String GetURI(const String& path) const;
  // Collects the admitted files and folders below folder (baseDirectory when empty), depth-first;
  // with sort both lists end sorted by code unit. 1, or 0 when the folder cannot be read.
  int ScanDir(const String& folder = String(), int sort = 0);
  // The stored files passing every non-empty filter: the exact file name, the ending ignoring case,
  // the path start (case-sensitive), and the lower-case path and file name containing pathPart and
  // namePart as given.
  std::vector<String> GetFiles(const String& fileName = String(), const String& fileEnding = String(),
                               const String& pathStart = String(), const String& pathPart = String(),
                               const String& namePart = String()) const;

 private:
  int Scan(const String& folder, int sort, std::set<String>& scanning);
  bool AdmitsFile(const String& entry) const;
  bool AdmitsFolder(const String& entry, const String& path) const;
};

void InitModuleDirectoryTree();
