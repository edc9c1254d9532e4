/*
 * Reaches files through one replaceable file system: the helpers for bytes and text ask
 * GetFileSystem() for the one in use, open a stream on it and read or write through that. The disk
 * version works with C streams for contents and std::filesystem for paths and folders. The
 * in-memory version keeps shared entries under normalised paths, so streams and direct access see
 * the same bytes. Each stream has its own position and must be flushed for a late write failure to
 * be reported.
 */
#include "Qelt/platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

fs::path ToPath(const String& path) { return fs::path(ToUtf8(path)); }

String ErrorText(int code) { return FromUtf8(std::generic_category().message(code)); }

class StdioStream : public FileStream {
 public:
  explicit StdioStream(std::FILE* file) : file_(file) {}
  // fclose writes out what is still buffered, but its result is dropped; a caller who must know of
  // a failure calls Flush first.
  ~StdioStream() override { std::fclose(file_); }
  int64_t Read(void* buffer, int64_t count) override {
    return count <= 0 ? 0 : static_cast<int64_t>(std::fread(buffer, 1, count, file_));
  }
  int64_t Write(const void* buffer, int64_t count) override {
    if (count <= 0) return 0;
    const auto written = static_cast<int64_t>(std::fwrite(buffer, 1, count, file_));
    if (written < count && error_ == 0) error_ = errno;
    return written;
  }
  bool Seek(int64_t position) override { return fseeko(file_, position, SEEK_SET) == 0; }
  int64_t Position() override { return ftello(file_); }
  int64_t Size() override {
    const off_t here = ftello(file_);
    // The size is found by moving to the end, so the old position is put back; the move also
    // writes out buffered bytes, which are thus counted.
    fseeko(file_, 0, SEEK_END);
    const off_t size = ftello(file_);
    fseeko(file_, here, SEEK_SET);
    return size;
  }
  bool Flush(String& error) override {
    if (std::fflush(file_) != 0 && error_ == 0) error_ = errno;
    if (error_ == 0) return true;
    error = ErrorText(error_);
    return false;
  }

 private:
  std::FILE* file_;
  int error_ = 0;  // of the first write or flush that failed
};

class RealFileSystem : public FileSystem {
 public:
  using FileSystem::Open;
  FileType TypeOf(const String& path) override {
    std::error_code error;
    // status follows links, so a link to a folder counts as a folder; devices and pipes end up as
    // FILETYPE_NONE.
    const auto status = fs::status(ToPath(path), error);
    if (error) return FILETYPE_NONE;
    if (fs::is_directory(status)) return FILETYPE_DIR;
    if (fs::is_regular_file(status)) return FILETYPE_FILE;
    return FILETYPE_NONE;
  }

  int64_t SizeOf(const String& path) override {
    std::error_code error;
    const auto size = fs::file_size(ToPath(path), error);
    return error ? -1 : static_cast<int64_t>(size);
  }

  bool List(const String& folder, std::vector<String>& names) override {
    std::error_code error;
    fs::directory_iterator it(ToPath(folder), error);
    if (error) return false;
    for (; it != fs::directory_iterator(); it.increment(error)) {
      if (error) break;
      names.push_back(FromUtf8(it->path().filename().string()));
    }
    return true;
  }

  std::unique_ptr<FileStream> Open(const String& path, FileMode mode, String& error) override {
    const std::string name = ToUtf8(path);
    if (TypeOf(path) == FILETYPE_DIR) {  // a folder opens for reading, but reads nothing
      error = ErrorText(EISDIR);
      return nullptr;
    }
    std::FILE* file = nullptr;
    switch (mode) {
      case FileMode::Read:
        file = std::fopen(name.c_str(), "rb");
        break;
      case FileMode::Write:
        file = std::fopen(name.c_str(), "wb");
        break;
      case FileMode::ReadWrite:
        file = std::fopen(name.c_str(), "r+b");
        // r+b keeps the contents but needs an existing file; w+b creates one but empties an
        // existing file, so it is tried second.
        if (!file) file = std::fopen(name.c_str(), "w+b");
        break;
    }
    if (!file) {
      error = ErrorText(errno);
      return nullptr;
    }
    return std::make_unique<StdioStream>(file);
  }

  bool CreateFolder(const String& path) override {
    std::error_code error;
    fs::create_directories(ToPath(path), error);
    // create_directories returns false for a folder that is already there, so the result is taken
    // from TypeOf: an existing folder is a success.
    return !error && TypeOf(path) == FILETYPE_DIR;
  }

  bool Delete(const String& path) override {
    std::error_code error;
    return fs::remove(ToPath(path), error) && !error;
  }

  String CanonicalPath(const String& path) override {
    std::error_code error;
    const auto canonical = fs::canonical(ToPath(path), error);
    return error ? String() : FromUtf8(canonical.string());
  }
};

std::shared_ptr<FileSystem>& Slot() {
  static std::shared_ptr<FileSystem> slot;
  return slot;
}

}  // namespace

// A reference from here must not be kept across a call of SetFileSystem, which drops the slot's
// hold on the previous file system.
FileSystem& GetFileSystem() {
  static RealFileSystem real;
  const auto& slot = Slot();
  return slot ? *slot : real;
}

void SetFileSystem(std::shared_ptr<FileSystem> fileSystem) { Slot() = std::move(fileSystem); }

bool ReadFileBytes(const String& path, std::string& bytes) {
  auto stream = GetFileSystem().Open(path, FileMode::Read);
  if (!stream) return false;
  bytes.clear();
  char chunk[65536];
  for (;;) {
    const int64_t got = stream->Read(chunk, sizeof chunk);
    if (got <= 0) break;
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
  return true;
}

bool WriteFileBytes(const String& path, std::string_view bytes) {
  auto stream = GetFileSystem().Open(path, FileMode::Write);
  if (!stream) return false;
  return stream->Write(bytes.data(), static_cast<int64_t>(bytes.size())) ==
         static_cast<int64_t>(bytes.size());
}

String DecodeText(std::string_view bytes) {
  auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
  if (starts("\xEF\xBB\xBF")) return FromUtf8(bytes.substr(3));
  const bool little = starts("\xFF\xFE");
  if (little || starts("\xFE\xFF")) {
    String text;
    text.reserve(bytes.size() / 2);
    // Starts behind the two mark bytes and stops before an odd last byte, which is dropped. Little
    // endian 41 00 and big endian 00 41 both give 0x0041.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
      const auto a = static_cast<unsigned char>(bytes[i]);
      const auto b = static_cast<unsigned char>(bytes[i + 1]);
      text.push_back(static_cast<char16_t>(little ? (a | (b << 8)) : ((a << 8) | b)));
    }
    return text;
  }
  return FromLatin1(bytes);
}

bool LoadText(const String& path, String& text) {
  std::string bytes;
  if (!ReadFileBytes(path, bytes)) return false;
  text = DecodeText(bytes);
  return true;
}

// In-memory file system ------------------------------------------------------------------------

namespace {

// Shares the entry with the file system, so bytes changed by SetFile or another stream show up
// here, and the entry survives Delete while a stream holds it.
class MemoryStream : public FileStream {
 public:
  MemoryStream(std::shared_ptr<MemoryFileSystem::Entry> file, bool writable)
      : file_(std::move(file)), writable_(writable) {}
  int64_t Read(void* buffer, int64_t count) override {
    const std::string& data = file_->bytes;
    if (count <= 0 || position_ >= static_cast<int64_t>(data.size())) return 0;
    const int64_t available = static_cast<int64_t>(data.size()) - position_;
    const int64_t n = count < available ? count : available;
    data.copy(static_cast<char*>(buffer), static_cast<std::size_t>(n), static_cast<std::size_t>(position_));
    position_ += n;
    return n;
  }
  int64_t Write(const void* buffer, int64_t count) override {
    if (!writable_ || count <= 0) return 0;
    int64_t n = count;
    // With capacity 5 and position 3, a write of 4 is cut to 2 and marks the stream full, so its
    // Flush fails from then on.
    if (file_->capacity >= 0 && position_ + n > file_->capacity) {
      n = std::max<int64_t>(0, file_->capacity - position_);
      full_ = true;
    }
    std::string& data = file_->bytes;
    const auto end = static_cast<std::size_t>(position_ + n);
    // Seek may have moved past the end: writing 3 bytes at position 5 of a 2-byte file makes it 8
    // long, with zeros at 2 to 4.
    if (data.size() < end) data.resize(end);
    data.replace(static_cast<std::size_t>(position_), static_cast<std::size_t>(n),
                 static_cast<const char*>(buffer), static_cast<std::size_t>(n));
    position_ += n;
    return n;
  }
  bool Seek(int64_t position) override {
    if (position < 0) return false;
    position_ = position;
    return true;
  }
  int64_t Position() override { return position_; }
  int64_t Size() override { return static_cast<int64_t>(file_->bytes.size()); }
  bool Flush(String& error) override {
    if (full_) error = u"No space left on device";
    return !full_;
  }

 private:
  std::shared_ptr<MemoryFileSystem::Entry> file_;
  bool writable_;
  bool full_ = false;
  int64_t position_ = 0;
};

}  // namespace

// Gives the one key form used in files_ and folders_: .\a//b/ becomes a/b, while a lone / stays. A
// .. part is kept as it is.
String MemoryFileSystem::Normalize(const String& path) {
  String out;
  for (char16_t c : path) {
    if (c == u'\\') c = u'/';
    if (c == u'/' && !out.empty() && out.back() == u'/') continue;
    out.push_back(c);
  }
  while (StartsWith(out, u"./")) out.erase(0, 2);
  while (out.size() > 1 && out.back() == u'/') out.pop_back();
  return out;
}

FileType MemoryFileSystem::TypeOf(const String& path) {
  const String key = Normalize(path);
  if (files_.count(key)) return FILETYPE_FILE;
  if (key.empty() || key == u"." || folders_.count(key)) return FILETYPE_DIR;
  // A folder can exist only through what lies below it; the slash keeps ab/x from making a folder
  // of a.
  const String prefix = key + u"/";
  for (const auto& entry : files_) {
    if (StartsWith(entry.first, prefix)) return FILETYPE_DIR;
  }
  for (const auto& folder : folders_) {
    if (StartsWith(folder, prefix)) return FILETYPE_DIR;
  }
  return FILETYPE_NONE;
}

int64_t MemoryFileSystem::SizeOf(const String& path) {
  auto it = files_.find(Normalize(path));
  return it == files_.end() ? -1 : static_cast<int64_t>(it->second->bytes.size());
}

bool MemoryFileSystem::List(const String& folder, std::vector<String>& names) {
  if (TypeOf(folder) != FILETYPE_DIR) return false;
  String key = Normalize(folder);
  const String prefix = (key.empty() || key == u".") ? String() : key + u"/";
  std::set<String> found;
  auto collect = [&](const String& path) {
    if (!StartsWith(path, prefix) || path.size() == prefix.size()) return;
    const String rest = path.substr(prefix.size());
    // Cuts to the next path part: below a, both a/b/c and a/b/e give b, which the set holds once;
    // without a slash find returns npos and the whole rest is taken.
    found.insert(rest.substr(0, rest.find(u'/')));
  };
  for (const auto& entry : files_) collect(entry.first);
  for (const auto& entry : folders_) collect(entry);
  names.insert(names.end(), found.begin(), found.end());
  return true;
}

std::unique_ptr<FileStream> MemoryFileSystem::Open(const String& path, FileMode mode, String& error) {
  const String key = Normalize(path);
  if (TypeOf(key) == FILETYPE_DIR) {
    error = u"Is a directory";
    return nullptr;
  }
  auto it = files_.find(key);
  if (mode == FileMode::Read) {
    if (it == files_.end()) {
      error = u"No such file or directory";
      return nullptr;
    }
    return std::make_unique<MemoryStream>(it->second, false);
  }
  // readOnly is compared with the normalised key, so its paths must be given in that form; reading
  // was served before this check.
  if (readOnly.count(key)) {
    error = u"Permission denied";
    return nullptr;
  }
  if (it == files_.end()) {
    it = files_.emplace(key, std::make_shared<Entry>()).first;
  } else if (mode == FileMode::Write) {
    // Empties the shared entry in place: other open streams see it, and the capacity stays.
    it->second->bytes.clear();
  }
  return std::make_unique<MemoryStream>(it->second, true);
}

bool MemoryFileSystem::CreateFolder(const String& path) {
  const String key = Normalize(path);
  if (files_.count(key)) return false;
  // Parents need no entry of their own, as TypeOf finds them by prefix; an existing folder
  // succeeds too.
  folders_.insert(key);
  return true;
}

bool MemoryFileSystem::Delete(const String& path) {
  const String key = Normalize(path);
  return files_.erase(key) > 0 || folders_.erase(key) > 0;
}

String MemoryFileSystem::CanonicalPath(const String& path) {
  return TypeOf(path) == FILETYPE_NONE ? String() : Normalize(path);
}

MemoryFileSystem::Entry& MemoryFileSystem::EntryOf(const String& path) {
  // operator[] inserts a null pointer for a new key; it is filled here at once, since the other
  // methods use entries without a null check.
  auto& file = files_[Normalize(path)];
  if (!file) file = std::make_shared<Entry>();
  return *file;
}

void MemoryFileSystem::SetFile(const String& path, std::string bytes) {
  EntryOf(path).bytes = std::move(bytes);
}

const std::string* MemoryFileSystem::File(const String& path) const {
  auto it = files_.find(Normalize(path));
  return it == files_.end() ? nullptr : &it->second->bytes;
}

// Bytes already there are not cut, and SetFile ignores the limit; only stream writes check it.
void MemoryFileSystem::LimitSize(const String& path, int64_t bytes) { EntryOf(path).capacity = bytes; }
