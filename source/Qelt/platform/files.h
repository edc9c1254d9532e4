// File access behind a seam: local files only. Paths are texts; the real file system converts them
// to UTF-8. Tests replace the file system with an in-memory one or point it at a temporary folder.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Qelt/platform/text.h"

enum FileType { FILETYPE_NONE = 0, FILETYPE_FILE = 1, FILETYPE_DIR = 2 };

enum class FileMode {
  Read,       // an existing file, read only
  Write,      // created or emptied, write only
  ReadWrite,  // an existing file, or a new one, read and write from the start
};

class FileStream {
 public:
  virtual ~FileStream() = default;
  // Bytes read or written; fewer at the end of the file or on failure.
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  virtual int64_t Write(const void* buffer, int64_t count) = 0;
  virtual bool Seek(int64_t position) = 0;
  virtual int64_t Position() = 0;
  virtual int64_t Size() = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual FileType TypeOf(const String& path) = 0;
  // Size in bytes; -1 when there is no such file.
  virtual int64_t SizeOf(const String& path) = 0;
  // The names in a folder (no "." or ".."), unsorted; false when it is no folder.
  virtual bool List(const String& folder, std::vector<String>& names) = 0;
  // Null when the file cannot be opened in that mode.
  virtual std::unique_ptr<FileStream> Open(const String& path, FileMode mode) = 0;
  virtual bool CreateFolder(const String& path) = 0;
  virtual bool Delete(const String& path) = 0;
  // The path with links and "." / ".." resolved; empty when it does not exist.
  virtual String CanonicalPath(const String& path) = 0;
};

FileSystem& GetFileSystem();
// Replaces the file system; null restores the real one.
void SetFileSystem(std::shared_ptr<FileSystem> fileSystem);

// Helpers over the file system in use.
bool ReadFileBytes(const String& path, std::string& bytes);
bool WriteFileBytes(const String& path, std::string_view bytes);
// Reads a whole text file: a UTF-8 byte-order mark gives UTF-8, FF FE UTF-16 little endian, FE FF
// UTF-16 big endian, anything else Latin-1. False when the file cannot be read.
bool LoadText(const String& path, String& text);
// Decodes bytes as LoadText does.
String DecodeText(std::string_view bytes);

// An in-memory file system for tests. Folders exist when created or when a file lies below them.
class MemoryFileSystem : public FileSystem {
 public:
  FileType TypeOf(const String& path) override;
  int64_t SizeOf(const String& path) override;
  bool List(const String& folder, std::vector<String>& names) override;
  std::unique_ptr<FileStream> Open(const String& path, FileMode mode) override;
  bool CreateFolder(const String& path) override;
  bool Delete(const String& path) override;
  String CanonicalPath(const String& path) override;

  // Direct access for tests.
  void SetFile(const String& path, std::string bytes);
  const std::string* File(const String& path) const;
  // Paths that may not be opened for writing (to test failures).
  std::set<String> readOnly;

 private:
  static String Normalize(const String& path);
  std::map<String, std::shared_ptr<std::string>> files_;
  std::set<String> folders_;
};
