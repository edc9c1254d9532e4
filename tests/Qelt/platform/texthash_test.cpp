#include "Qelt/platform/texthash.h"

#include <gtest/gtest.h>

#include <map>

TEST(TextHash, EqualTextsHashAlikeAndEqualityComparesEveryUnit) {
  // Sizes below, at and above one word of eight bytes, where the last word overlaps the one before.
  const String texts[] = {u"",
                          u"a",
                          u"ab",
                          u"abc",
                          u"abcd",
                          u"abcde",
                          u"gui.onclick",
                          u"field_14",
                          u"registryloader.onloadresourcefromxml"};
  for (const String& text : texts) {
    SCOPED_TRACE(ToUtf8(text));
    const String copy = text;
    EXPECT_EQ(TextHash{}(text), TextHash{}(StringView(copy)));
    EXPECT_TRUE(TextEqual{}(text, copy));
    for (std::size_t at = 0; at < text.size(); ++at) {
      String changed = text;
      changed[at] = u'#';
      EXPECT_FALSE(TextEqual{}(text, changed)) << "unit " << at;
    }
    EXPECT_FALSE(TextEqual{}(text, text + u"x"));
  }
}

// A table kept beside a std::map through additions, changes and removals that collide and wrap
// around: the removal moves later entries of a probe run up, and every entry stays reachable.
TEST(TextTable, FindsChangesAndRemovesEntriesLikeAMap) {
  TextTable<int> table;
  std::map<String, int> expected;
  const auto check = [&] {
    ASSERT_EQ(table.Size(), expected.size());
    for (const auto& [key, value] : expected) {
      const int* found = table.Find(key);
      ASSERT_TRUE(found) << ToUtf8(key);
      EXPECT_EQ(*found, value);
    }
    std::size_t visited = 0;
    table.ForEach([&](const String& key, int value) {
      ++visited;
      EXPECT_EQ(expected.at(key), value);
    });
    EXPECT_EQ(visited, expected.size());
  };
  EXPECT_EQ(table.Find(u"missing"), nullptr);
  table.Erase(u"missing");  // nothing to remove in an empty table
  for (int i = 0; i < 200; ++i) {
    const String key = u"trigger." + IntToText(i);
    table[key] = i;
    expected[key] = i;
  }
  check();
  table[u"trigger.7"] = 700;  // a change keeps one entry
  expected[u"trigger.7"] = 700;
  for (int i = 0; i < 200; i += 3) {
    table.Erase(u"trigger." + IntToText(i));
    expected.erase(u"trigger." + IntToText(i));
  }
  table.Erase(u"trigger.0");  // removed already
  check();
  EXPECT_EQ(table.Find(u"trigger.3"), nullptr);
  for (int i = 0; i < 200; i += 3) {
    table[u"trigger." + IntToText(i)] = -i;
    expected[u"trigger." + IntToText(i)] = -i;
  }
  check();
  table.Clear();
  EXPECT_EQ(table.Size(), 0u);
  EXPECT_EQ(table.Find(u"trigger.1"), nullptr);
  EXPECT_EQ(table[u"again"], 0);  // a new entry starts as T()
}
