// A growable, mutable UTF-16 text builder (capacity 16, doubling), and the fields of a split text.
#pragma once

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "Qelt/platform/object.h"

class TSplitBuffer;

class TStringBuffer : public TObject {
  ZEVRA_TYPE(TStringBuffer, TObject)

  TStringBuffer();
  static std::shared_ptr<TStringBuffer> Create(StringView text);

  String ToString() const override { return String(View()); }
  StringView View() const { return StringView(chars_.get(), count_); }

  int Length() const { return count_; }
  int Capacity() const { return capacity_; }
  void SetLength(int length);
  TStringBuffer& Append(StringView text);
  TStringBuffer& AppendObject(const Value& object);
  // Each byte of the zero-terminated string becomes the code unit of the same value.
  TStringBuffer& AppendCString(const char* bytes);
  // Raises "Unicode character out of UCS-2 range" for a code point beyond U+FFFF.
  TStringBuffer& AppendUTF8String(const char* utf8);
  int Find(StringView text, int start = 0) const;
  int FindLast(StringView text, int start = 0) const;
  TStringBuffer& Trim();
  TStringBuffer& Replace(StringView subject, StringView with);
  int StartsWith(StringView text) const;
  int EndsWith(StringView text) const;
  int CharAt(int index) const;
  int Contains(StringView text) const { return Find(text, 0) != -1 ? 1 : 0; }
  std::shared_ptr<TStringBuffer> Join(const std::vector<String>& parts) const;
  TStringBuffer& ToLower();
  TStringBuffer& ToUpper();
  TStringBuffer& Remove(int start, int end);
  TStringBuffer& RemoveCharAt(int index);
  TStringBuffer& Insert(int offset, StringView text);
  TStringBuffer& Reverse();
  void SetCharAt(int index, int unit);
  String Substring(int start, int end = 0) const;
  std::shared_ptr<TSplitBuffer> Split(StringView separator);

 private:
  void EnsureCapacity(int needed);

  std::unique_ptr<char16_t[]> chars_;
  int count_ = 0;
  int capacity_ = 0;
};

class TSplitBufferEnum;

class TSplitBuffer : public TObject {
  ZEVRA_TYPE(TSplitBuffer, TObject)

  int Length() const { return static_cast<int>(fields_.size()); }
  // The field's text as the buffer holds it now; empty for an index out of range.
  String Text(int index) const;
  std::vector<String> ToArray() const;
  std::shared_ptr<TSplitBufferEnum> ObjectEnumerator();

 private:
  friend class TStringBuffer;
  // The type registration shows the buffer and the field positions.
  friend void InitModuleStringBuffer();
  friend std::vector<int> SplitPositions(const TSplitBuffer& split);
  friend void SetSplitPositions(TSplitBuffer& split, const std::vector<int>& positions);
  std::shared_ptr<TStringBuffer> buffer_;
  std::vector<std::pair<int, int>> fields_;  // (start, end exclusive)
};

class TSplitBufferEnum : public TObject {
  ZEVRA_TYPE(TSplitBufferEnum, TObject)

  int HasNext() const { return index < length ? 1 : 0; }
  String NextObject();

  int index = 0;
  int length = 0;
  std::shared_ptr<TSplitBuffer> buffer;
};

void InitModuleStringBuffer();
void InitModuleStringBufferImports();
