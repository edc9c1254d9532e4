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
  // Hands what was written to the file at once (writes may wait in a buffer until then); false,
  // with the reason in error, when this or a write since the last flush failed.
  virtual bool Flush(String& error) = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual FileType TypeOf(const String& path) = 0;
  // Size in bytes; -1 when there is no such file.
  virtual int64_t SizeOf(const String& path) = 0;
  // The names in a folder (no "." or ".."), unsorted; false when it is no folder.
  virtual bool List(const String& folder, std::vector<String>& names) = 0;
  // Null, with the reason in error ("Is a directory", "Permission denied"), when the file cannot
  // be opened in that mode.
  virtual std::unique_ptr<FileStream> Open(const String& path, FileMode mode, String& error) = 0;
  std::unique_ptr<FileStream> Open(const String& path, FileMode mode) {
    String error;
    return Open(path, mode, error);
  }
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
  using FileSystem::Open;
  FileType TypeOf(const String& path) override;
  int64_t SizeOf(const String& path) override;
  bool List(const String& folder, std::vector<String>& names) override;
  std::unique_ptr<FileStream> Open(const String& path, FileMode mode, String& error) override;
  bool CreateFolder(const String& path) override;
  bool Delete(const String& path) override;
  String CanonicalPath(const String& path) override;

  // Direct access for tests. SetFile writes into the file in place, as seen by open streams.
  void SetFile(const String& path, std::string bytes);
  const std::string* File(const String& path) const;
  // Paths that may not be opened for writing (to test failures).
  std::set<String> readOnly;
  // The file (made empty when missing) holds at most that many bytes from now on, as on a full
  // disk: a write beyond them writes what fits and fails, and so does every later flush.
  void LimitSize(const String& path, int64_t bytes);

  // A file's bytes and the size it may reach (-1: any).
  struct Entry {
    std::string bytes;
    int64_t capacity = -1;
  };

 private:
  static String Normalize(const String& path);
  Entry& EntryOf(const String& path);  // made empty when missing
  std::map<String, std::shared_ptr<Entry>> files_;
  std::set<String> folders_;
};
