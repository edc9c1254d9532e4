/*
 * Checks the growth, editing, searching and splitting of the string buffer, mostly at the borders
 * of its index ranges. Positions outside the text are ignored or give an empty result; the
 * exception tested here comes from a character that does not fit into one UTF-16 unit. A split
 * does not copy its fields but reads them from the buffer, so later edits show through.
 */
#include "Qelt/core/stringbuffer.h"

#include <gtest/gtest.h>

#include "Qelt/platform/exception.h"

TEST(StringBuffer, GrowsByDoublingOrToTheNeed) {
  TStringBuffer a;
  EXPECT_EQ(a.Capacity(), 16);
  // 17 characters exceed the initial 16, and doubling is enough. The 40 below exceed the doubled
  // size too, so the buffer grows to exactly that need.
  a.Append(String(17, u'x'));
  EXPECT_EQ(a.Capacity(), 32);
  TStringBuffer b;
  b.Append(String(40, u'x'));
  EXPECT_EQ(b.Capacity(), 40);
  auto c = TStringBuffer::Create(u"abcdef");
  c->SetLength(3);
  EXPECT_EQ(c->ToString(), u"abc");
  // A longer length reserves room but does not extend the text or bring back what was cut off.
  c->SetLength(10);
  EXPECT_EQ(c->ToString(), u"abc");
  EXPECT_GE(c->Capacity(), 10);
}

TEST(StringBuffer, EditsInPlace) {
  struct Case {
    const char* name;
    std::function<void(TStringBuffer&)> edit;
    const char16_t* start;
    const char16_t* result;
  };
  // Remove takes a start and an exclusive end: 1 and 3 take "bc" out of "abcdef". An end past the
  // text is cut to its length, while a bad start leaves the text alone. Replace goes from left to
  // right without overlap, so "aaa" holds one "aa". ToUpper turns U+01C6 into the title-case
  // U+01C5, not into U+01C4. AppendCString takes each byte as one character, AppendUTF8String
  // decodes sequences.
  const Case cases[] = {
      {"remove", [](TStringBuffer& b) { b.Remove(1, 3); }, u"abcdef", u"adef"},
      {"remove to past end", [](TStringBuffer& b) { b.Remove(2, 99); }, u"abcdef", u"ab"},
      {"remove negative", [](TStringBuffer& b) { b.Remove(-1, 2); }, u"abc", u"abc"},
      {"remove start > end", [](TStringBuffer& b) { b.Remove(2, 1); }, u"abc", u"abc"},
      {"insert front", [](TStringBuffer& b) { b.Insert(0, u"x"); }, u"abc", u"xabc"},
      {"insert end", [](TStringBuffer& b) { b.Insert(3, u"x"); }, u"abc", u"abcx"},
      {"insert past end", [](TStringBuffer& b) { b.Insert(4, u"x"); }, u"abc", u"abc"},
      {"replace", [](TStringBuffer& b) { b.Replace(u"aa", u"b"); }, u"aaa", u"ba"},
      {"replace empty subject", [](TStringBuffer& b) { b.Replace(u"", u"b"); }, u"aaa", u"aaa"},
      {"trim", [](TStringBuffer& b) { b.Trim(); }, u" \t x \n", u"x"},
      {"trim blanks only", [](TStringBuffer& b) { b.Trim(); }, u" \t\t ", u""},
      {"reverse", [](TStringBuffer& b) { b.Reverse(); }, u"abc", u"cba"},
      {"remove char", [](TStringBuffer& b) { b.RemoveCharAt(1); }, u"abc", u"ac"},
      {"remove char out of range", [](TStringBuffer& b) { b.RemoveCharAt(3); }, u"abc", u"abc"},
      {"set char", [](TStringBuffer& b) { b.SetCharAt(0, 'X'); }, u"abc", u"Xbc"},
      {"lower", [](TStringBuffer& b) { b.ToLower(); }, u"\u00C4BC", u"\u00E4bc"},
      {"upper", [](TStringBuffer& b) { b.ToUpper(); }, u"\u00E4b\u01C6", u"\u00C4B\u01C5"},
      {"c string", [](TStringBuffer& b) { b.AppendCString("\xE4!"); }, u"", u"\u00E4!"},
      {"utf8", [](TStringBuffer& b) { b.AppendUTF8String("\xC3\xA4\xE2\x82\xAC"); }, u"", u"\u00E4\u20AC"},
  };
  for (const auto& c : cases) {
    auto buffer = TStringBuffer::Create(c.start);
    c.edit(*buffer);
    EXPECT_EQ(buffer->ToString(), c.result) << c.name;
  }
}

TEST(StringBuffer, SearchesAndReads) {
  auto b = TStringBuffer::Create(u"abca");
  // The second argument counts back from the end of the text: the search starts at 4 - 0, 4 - 1
  // and 4 - 2. From 4 and 3 it meets the last "a", from 2 it goes back to the first.
  EXPECT_EQ(b->FindLast(u"a", 0), 3);
  EXPECT_EQ(b->FindLast(u"a", 1), 3);
  EXPECT_EQ(b->FindLast(u"a", 2), 0);
  EXPECT_EQ(b->Find(u"a", 1), 3);
  EXPECT_EQ(b->Find(u"a", -4), 0);
  EXPECT_EQ(b->Find(u"", 4), 4);
  EXPECT_EQ(b->Find(u"", 5), -1);
  EXPECT_EQ(b->Contains(u"bc"), 1);
  EXPECT_EQ(b->StartsWith(u"ab"), 1);
  EXPECT_EQ(b->EndsWith(u"ca"), 1);
  EXPECT_EQ(b->CharAt(1), 'b');
  // Outside the text CharAt gives 0 instead of raising, on both sides.
  EXPECT_EQ(b->CharAt(4), 0);
  EXPECT_EQ(b->CharAt(-1), 0);
  auto s = TStringBuffer::Create(u"abcdef");
  // The second argument is an exclusive end, and 0 stands for the end of the text. Ranges that are
  // reversed or leave the text give nothing, not a shortened part.
  EXPECT_EQ(s->Substring(2, 0), u"cdef");
  EXPECT_EQ(s->Substring(1, 3), u"bc");
  EXPECT_EQ(s->Substring(-1, 3), u"");
  EXPECT_EQ(s->Substring(1, 7), u"");
  EXPECT_EQ(s->Substring(3, 2), u"");
  // The buffer's own text is the separator between the joined parts.
  EXPECT_EQ(TStringBuffer::Create(u", ")->Join({u"a", u"b", u"c"})->ToString(), u"a, b, c");
  EXPECT_EQ(TStringBuffer::Create(u",")->Join({})->ToString(), u"");
}

TEST(StringBuffer, Utf8BeyondTheBmpRaises) {
  TStringBuffer b;
  try {
    // These four bytes encode U+1F600, which lies above U+FFFF and would need two units.
    b.AppendUTF8String("\xF0\x9F\x98\x80");
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Unicode character out of UCS-2 range");
  }
  b.AppendUTF8String("\xE2\x82");  // a sequence cut by the terminator stops there
  // One character in total, so the append that raised has left nothing behind.
  EXPECT_EQ(b.Length(), 1);
}

TEST(SplitBuffer, KeepsEmptyFieldsAndReadsTheBufferLive) {
  auto b = TStringBuffer::Create(u",a,");
  auto split = b->Split(u",");
  // Separators at the start and the end produce empty fields, so two commas always make three
  // fields.
  EXPECT_EQ(split->ToArray(), (std::vector<String>{u"", u"a", u""}));
  EXPECT_EQ(split->Text(5), u"");
  EXPECT_EQ(TStringBuffer::Create(u"abc")->Split(u"")->Length(), 1);
  // Field 1 covers position 1 of the buffer, so the new character appears without another split.
  b->SetCharAt(1, 'z');
  EXPECT_EQ(split->Text(1), u"z");
  b->SetLength(0);  // shrunk: the fields read only what is left
  EXPECT_EQ(split->Text(1), u"");
  // The pointer to this buffer is gone after the statement, so the split itself has to keep the
  // text alive for the loop below.
  auto words = TStringBuffer::Create(u"x y")->Split(u" ");
  std::vector<String> seen;
  for (auto e = words->ObjectEnumerator(); e->HasNext();) seen.push_back(e->NextObject());
  EXPECT_EQ(seen, (std::vector<String>{u"x", u"y"}));
  // No shared pointer owns this buffer, so its split is used while the buffer is still in scope.
  TStringBuffer local;  // a buffer on the stack can be split too
  local.Append(u"p|q");
  EXPECT_EQ(local.Split(u"|")->Text(1), u"q");
}
