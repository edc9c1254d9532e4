/*
 * Builds and edits UTF-16 text in one growable array and splits it into fields. The first count_
 * units are the text and the rest is spare room, which Append and Insert secure through
 * EnsureCapacity before they write. Editing methods such as Trim and Insert change the buffer in
 * place and return it, so calls can be chained. Split records positions instead of copying text:
 * its fields are read from the buffer when asked for, and later edits show through.
 */
#include "Qelt/core/stringbuffer.h"

#include <algorithm>
#include <cstring>

#include "Qelt/core/lowerstring.h"
#include "Qelt/platform/exception.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/typebuilder.h"
#include "Qelt/platform/unicase.h"

namespace {
constexpr int kInitialCapacity = 16;
}

// The array exists from the start and the capacity is never 0, so doubling always makes progress
// and View has storage to point to.
TStringBuffer::TStringBuffer()
    : chars_(std::make_unique<char16_t[]>(kInitialCapacity)), capacity_(kInitialCapacity) {}

std::shared_ptr<TStringBuffer> TStringBuffer::Create(StringView text) {
  auto buffer = std::make_shared<TStringBuffer>();
  buffer->Append(text);
  return buffer;
}

// Takes the larger of double the capacity and the need: from 16, a need of 20 gives 32 and a need
// of 100 gives 100. Growing replaces the array, so a View taken before is no longer valid
// afterwards.
void TStringBuffer::EnsureCapacity(int needed) {
  if (needed <= capacity_) return;
  const int grown = std::max(capacity_ * 2, needed);
  auto chars = std::make_unique<char16_t[]>(grown);
  std::copy(chars_.get(), chars_.get() + count_, chars.get());
  chars_ = std::move(chars);
  capacity_ = grown;
}

// Only shortens the text. A greater length just reserves room: with 5 units and capacity 16,
// SetLength(40) raises the capacity to 40 and Length stays 5.
void TStringBuffer::SetLength(int length) {
  if (length < 0) length = 0;
  EnsureCapacity(length);
  if (length < count_) count_ = length;
}

TStringBuffer& TStringBuffer::Append(StringView text) {
  if (text.empty()) return *this;
  EnsureCapacity(count_ + static_cast<int>(text.size()));
  std::copy(text.begin(), text.end(), chars_.get() + count_);
  count_ += static_cast<int>(text.size());
  return *this;
}

TStringBuffer& TStringBuffer::AppendObject(const Value& object) {
  // The text is copied first because the other buffer may be this one, and growing would free the
  // units that are being read.
  if (auto other = object.As<TStringBuffer>()) return Append(String(other->View()));
  return Append(object.ToString());
}

TStringBuffer& TStringBuffer::AppendCString(const char* bytes) {
  if (!bytes) return *this;
  return Append(FromLatin1(bytes));
}

// Decodes into a separate string and appends it at the end, so a code point that raises the error
// leaves the buffer unchanged. A null pointer appends nothing.
TStringBuffer& TStringBuffer::AppendUTF8String(const char* utf8) {
  if (!utf8) return *this;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  String out;
  while (*p) {
    uint32_t c = *p++;
    if (c >= 0x80) {
      // Sequences stop early at the terminating zero, so nothing past the end is read.
      int extra = (c >= 0xF0) ? 3 : (c >= 0xE0) ? 2 : (c >= 0xC0) ? 1 : 0;
      // Keeps the payload bits of the lead byte; the loop then adds six bits for each following
      // byte. For C3 A9 that is 3, then (3 << 6) | 0x29 = 0xE9.
      c &= (extra == 3) ? 0x07 : (extra == 2) ? 0x0F : (extra == 1) ? 0x1F : 0x3F;
      for (; extra > 0 && *p; --extra) c = (c << 6) | (*p++ & 0x3F);
      if (c > 0xFFFF) Throw(u"Unicode character out of UCS-2 range");
    }
    out.push_back(static_cast<char16_t>(c));
  }
  return Append(out);
}

// A negative start searches from the beginning. A start equal to the length is still allowed,
// which Split needs when the text ends with a separator.
int TStringBuffer::Find(StringView text, int start) const {
  if (start < 0) start = 0;
  if (start > count_) return -1;
  const std::size_t found = View().find(text, static_cast<std::size_t>(start));
  return found == StringView::npos ? -1 : static_cast<int>(found);
}

// Here start counts back from the end and limits where a match may begin. In "abcabc", searching
// for "abc" with start 0 or 3 finds position 3, and with start 4 finds 0.
int TStringBuffer::FindLast(StringView text, int start) const {
  if (start < 0) start = 0;
  const int from = count_ - start;
  if (from < 0) return -1;
  const std::size_t found = View().rfind(text, static_cast<std::size_t>(from));
  return found == StringView::npos ? -1 : static_cast<int>(found);
}

// Drops units up to 32, the space and the control characters below it, from both ends; other
// Unicode spaces stay. If nothing else is left, both indexes meet and the length becomes 0.
TStringBuffer& TStringBuffer::Trim() {
  int first = 0, last = count_;
  while (first < last && chars_[first] <= 32) ++first;
  while (last > first && chars_[last - 1] <= 32) --last;
  std::copy(chars_.get() + first, chars_.get() + last, chars_.get());
  count_ = last - first;
  return *this;
}

// An empty subject has to be turned away, since it would match at the same place for ever. The
// result is built in a second buffer because the view, and perhaps the arguments, point into this
// one.
TStringBuffer& TStringBuffer::Replace(StringView subject, StringView with) {
  if (subject.empty()) return *this;
  TStringBuffer result;
  const StringView view = View();
  std::size_t from = 0;
  for (;;) {
    const std::size_t found = view.find(subject, from);
    if (found == StringView::npos) break;
    result.Append(view.substr(from, found - from)).Append(with);
    // Goes on after the match in the old text, so inserted text is not searched again: replacing
    // "aa" by "b" in "aaa" gives "ba".
    from = found + subject.size();
  }
  result.Append(view.substr(from));
  // Resetting the length makes Append overwrite the old text; the array and its capacity are kept.
  count_ = 0;
  return Append(result.View());
}

// The leading :: picks the free function, which the member of the same name would otherwise hide.
int TStringBuffer::StartsWith(StringView text) const { return ::StartsWith(View(), text) ? 1 : 0; }

int TStringBuffer::EndsWith(StringView text) const { return ::EndsWith(View(), text) ? 1 : 0; }

// Returns 0 outside the text, which can't be told apart from a stored zero unit.
int TStringBuffer::CharAt(int index) const { return (index < 0 || index >= count_) ? 0 : chars_[index]; }

// This buffer is the separator and stays unchanged: "," with the parts "a", "" and "b" gives
// "a,,b". No parts give an empty buffer.
std::shared_ptr<TStringBuffer> TStringBuffer::Join(const std::vector<String>& parts) const {
  auto joined = std::make_shared<TStringBuffer>();
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) joined->Append(View());
    joined->Append(parts[i]);
  }
  return joined;
}

// Maps one unit to one unit, so the length can't change; ToUpper works the same way.
TStringBuffer& TStringBuffer::ToLower() {
  for (int i = 0; i < count_; ++i) chars_[i] = LowerCaseUnit(chars_[i]);
  return *this;
}

TStringBuffer& TStringBuffer::ToUpper() {
  for (int i = 0; i < count_; ++i) chars_[i] = UpperCaseUnit(chars_[i]);
  return *this;
}

// The end is exclusive and is cut to the length: in "abcdef", Remove(2, 4) leaves "abef" and
// Remove(4, 100) leaves "abcd". A start outside the text or after the end changes nothing.
TStringBuffer& TStringBuffer::Remove(int start, int end) {
  if (start < 0 || start > count_ || start > end) return *this;
  end = std::min(end, count_);
  std::copy(chars_.get() + end, chars_.get() + count_, chars_.get() + start);
  count_ -= end - start;
  return *this;
}

TStringBuffer& TStringBuffer::RemoveCharAt(int index) {
  if (index >= 0 && index < count_) Remove(index, index + 1);
  return *this;
}

// An offset equal to the length appends; one outside the text is ignored.
TStringBuffer& TStringBuffer::Insert(int offset, StringView text) {
  if (text.empty() || offset < 0 || offset > count_) return *this;
  const int length = static_cast<int>(text.size());
  EnsureCapacity(count_ + length);
  // The tail moves right over itself, so it is copied from its last unit; a forward copy could
  // overwrite units not yet moved. Inserting "XY" at 1 in "abcd" gives "aXYbcd".
  std::copy_backward(chars_.get() + offset, chars_.get() + count_, chars_.get() + count_ + length);
  std::copy(text.begin(), text.end(), chars_.get() + offset);
  count_ += length;
  return *this;
}

TStringBuffer& TStringBuffer::Reverse() {
  std::reverse(chars_.get(), chars_.get() + count_);
  return *this;
}

// Can't extend the text: an index outside it is ignored. Only the low 16 bits of unit are kept.
void TStringBuffer::SetCharAt(int index, int unit) {
  if (index >= 0 && index < count_) chars_[index] = static_cast<char16_t>(unit);
}

// An end of 0 means the end of the text, so Substring(0, 0) gives all of it. Bad ranges give an
// empty string and are not cut to fit: for "hello", (1, 3) gives "el" and (2, 9) gives nothing.
String TStringBuffer::Substring(int start, int end) const {
  if (end == 0) end = count_;
  if (start < 0 || end > count_ || end < start) return String();
  return String(View().substr(start, end - start));
}

// Gives one field more than there are separators, empty ones included: "a,,b" split at "," gives
// (0, 1), (2, 2) and (3, 4). An empty separator gives the whole text as one field.
std::shared_ptr<TSplitBuffer> TStringBuffer::Split(StringView separator) {
  auto split = std::make_shared<TSplitBuffer>();
  // A buffer not held by a shared pointer lends the split a copy of its text.
  split->buffer_ = std::dynamic_pointer_cast<TStringBuffer>(weak_from_this().lock());
  if (!split->buffer_) split->buffer_ = Create(View());
  int fieldStart = 0;
  if (!separator.empty()) {
    for (int found = Find(separator, 0); found != -1;
         found = Find(separator, found + static_cast<int>(separator.size()))) {
      split->fields_.emplace_back(fieldStart, found);
      fieldStart = found + static_cast<int>(separator.size());
    }
  }
  // The rest after the last separator is always added, so even an empty text has one field.
  split->fields_.emplace_back(fieldStart, count_);
  return split;
}

String TSplitBuffer::Text(int index) const {
  if (index < 0 || index >= Length()) return String();
  // The buffer may have changed since the split: read only what it still holds.
  const StringView view = buffer_->View();
  const auto [start, end] = fields_[index];
  const std::size_t from = std::min<std::size_t>(start, view.size());
  // Raising the end to at least the start keeps the length from going below zero for reversed
  // positions, which SetSplitPositions does not reject. A field (5, 9) reads (5, 7) once the
  // buffer holds 7 units, and nothing once it holds 3.
  const std::size_t to = std::min<std::size_t>(std::max(end, start), view.size());
  return String(view.substr(from, to - from));
}

std::vector<String> TSplitBuffer::ToArray() const {
  std::vector<String> texts;
  texts.reserve(fields_.size());
  for (int i = 0; i < Length(); ++i) texts.push_back(Text(i));
  return texts;
}

// The length is fixed here, while the texts are read from the split as the enumeration goes on.
// The enumerator's shared pointer keeps the split alive.
std::shared_ptr<TSplitBufferEnum> TSplitBuffer::ObjectEnumerator() {
  auto enumerator = std::make_shared<TSplitBufferEnum>();
  enumerator->length = Length();
  enumerator->buffer = Self<TSplitBuffer>();
  return enumerator;
}

// Does not check length: beyond the last field Text answers with an empty string, and index still
// moves on.
String TSplitBufferEnum::NextObject() { return buffer ? buffer->Text(index++) : String(); }

// Flattens the pairs, so the fields of "a,,b" become 0, 1, 2, 2, 3, 4. SetSplitPositions reads the
// same layout back.
std::vector<int> SplitPositions(const TSplitBuffer& split) {
  std::vector<int> positions;
  for (const auto& [start, end] : split.fields_) {
    positions.push_back(start);
    positions.push_back(end);
  }
  return positions;
}

// Takes the numbers in pairs and drops an odd last one. The values are not checked here; Text cuts
// them to the buffer when reading.
void SetSplitPositions(TSplitBuffer& split, const std::vector<int>& positions) {
  split.fields_.clear();
  for (std::size_t i = 0; i + 1 < positions.size(); i += 2)
    split.fields_.emplace_back(positions[i], positions[i + 1]);
}

void InitModuleStringBufferImports() {
  ZEVRA_INIT_ONCE();
  InitModuleLowerString();
}

// The lower-case module is set up first, through the imports function, which has a guard of its
// own and can also be called alone.
void InitModuleStringBuffer() {
  ZEVRA_INIT_ONCE();
  InitModuleStringBufferImports();
  // The native buffers show as what they hold: the text, and the split's (start, end) positions.
  RegisterType<TStringBuffer>()
      .Field(u"buffer", &TStringBuffer::ToString,
             [](TStringBuffer& buffer, StringView text) {
               // Without this the setter would add to the old text instead of replacing it.
               buffer.SetLength(0);
               buffer.Append(text);
             })
      .Method(u"ToString", &TStringBuffer::ToString)
      .Function(u"Create", &TStringBuffer::Create)
      .Method(u"Length", &TStringBuffer::Length)
      .Method(u"Capacity", &TStringBuffer::Capacity)
      .Method(u"SetLength", &TStringBuffer::SetLength)
      .Method(u"Append", &TStringBuffer::Append)
      .Method(u"AppendObject", &TStringBuffer::AppendObject)
      .Method(u"Find", &TStringBuffer::Find)
      .Method(u"FindLast", &TStringBuffer::FindLast)
      .Method(u"Trim", &TStringBuffer::Trim)
      .Method(u"Replace", &TStringBuffer::Replace)
      .Method(u"StartsWith", &TStringBuffer::StartsWith)
      .Method(u"EndsWith", &TStringBuffer::EndsWith)
      .Method(u"CharAt", &TStringBuffer::CharAt)
      .Method(u"Contains", &TStringBuffer::Contains)
      .Method(u"Join", &TStringBuffer::Join)
      .Method(u"ToLower", &TStringBuffer::ToLower)
      .Method(u"ToUpper", &TStringBuffer::ToUpper)
      .Method(u"Remove", &TStringBuffer::Remove)
      .Method(u"RemoveCharAt", &TStringBuffer::RemoveCharAt)
      .Method(u"Insert", &TStringBuffer::Insert)
      .Method(u"Reverse", &TStringBuffer::Reverse)
      .Method(u"SetCharAt", &TStringBuffer::SetCharAt)
      .Method(u"Substring", &TStringBuffer::Substring)
      .Method(u"Split", &TStringBuffer::Split);
  RegisterType<TSplitBuffer>()
      .Field(
          u"buffer", [](const TSplitBuffer& split) { return split.buffer_; },
          [](TSplitBuffer& split, const std::shared_ptr<TStringBuffer>& buffer) {
            // A null buffer is replaced by an empty one, because Text uses buffer_ without testing
            // it.
            split.buffer_ = buffer ? buffer : std::make_shared<TStringBuffer>();
          })
      .Field(u"splitPtr", SplitPositions, SetSplitPositions)
      .Method(u"Length", &TSplitBuffer::Length)
      .Method(u"Text", &TSplitBuffer::Text)
      .Method(u"ToArray", &TSplitBuffer::ToArray)
      .Method(u"ObjectEnumerator", &TSplitBuffer::ObjectEnumerator);
  // These three fields are the enumerator's whole state; setting index moves it to another field.
  RegisterType<TSplitBufferEnum>()
      .Field(u"index", &TSplitBufferEnum::index)
      .Field(u"length", &TSplitBufferEnum::length)
      .Field(u"buffer", &TSplitBufferEnum::buffer)
      .Method(u"HasNext", &TSplitBufferEnum::HasNext)
      .Method(u"NextObject", &TSplitBufferEnum::NextObject);
}
