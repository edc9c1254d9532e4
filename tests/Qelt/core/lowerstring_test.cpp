/*
 * Checks how TLowerString matches text: it keeps the original beside a lower-case form, and
 * matching runs on the lower-case one. Each test builds its strings and queries them directly,
 * with no state shared between tests. The methods differ in how they treat their argument: the
 * equality, prefix and split-field checks ignore its case, while Find takes the needle as written.
 */
#include "Qelt/core/lowerstring.h"

#include <gtest/gtest.h>

TEST(LowerString, EqualsLowerHasNoFullCaseFolding) {
  auto s = TLowerString::Create(u"\u00C4\u00D6\u00DC Stra\u00DFe");
  // ß does not turn into "ss", so 10 units meet 11 and the texts cannot be equal.
  EXPECT_EQ(s->EqualsLower(u"\u00E4\u00F6\u00FC STRASSE"), 0);
  EXPECT_EQ(s->EqualsLower(u"\u00E4\u00F6\u00FC stra\u00DFe"), 1);
  EXPECT_EQ(TLowerString::Create(u"\u0130")->EqualsLower(u"i"), 1);
  EXPECT_EQ(TLowerString::Create(u"")->EqualsLower(u""), 1);
  EXPECT_EQ(s->orig, u"\u00C4\u00D6\u00DC Stra\u00DFe");  // the original keeps its case
}

TEST(LowerString, CompareOrdersByLowerCaseUnits) {
  auto abc = TLowerString::Create(u"abc");
  EXPECT_EQ(abc->Compare(Value(TLowerString::Create(u"ABD"))), -1);
  EXPECT_EQ(abc->Compare(Value(TLowerString::Create(u"AB"))), 1);
  EXPECT_EQ(abc->Compare(Value(TLowerString::Create(u"ABC"))), 0);
  EXPECT_EQ(abc->Compare(Value(u"ABD")), -1);
  // An empty text and an object of another type both give 0, so a 0 from Compare does not prove
  // equality.
  EXPECT_EQ(abc->Compare(Value(u"")), 0);
  EXPECT_EQ(abc->Compare(Value(std::make_shared<TObject>())), 0);
  EXPECT_EQ(abc->Compare(Value(abc)), 0);
}

TEST(LowerString, StartsWithLower) {
  auto ab = TLowerString::Create(u"aB");
  EXPECT_EQ(ab->StartsWithLower(u""), 1);
  EXPECT_EQ(ab->StartsWithLower(u"A"), 1);
  EXPECT_EQ(ab->StartsWithLower(u"ABC"), 0);
}

TEST(LowerString, SplitFieldsMatchAcrossTexts) {
  auto states = TLowerString::Create(u"Settings|MainMenu");
  EXPECT_EQ(states->HasSplitFieldInSplitText(u"|", u"mainmenu|intro", u"|"), 1);
  EXPECT_EQ(states->HasSplitFieldInSplitText(u"|", u"main", u"|"), 0);

  auto withEmpty = TLowerString::Create(u"a||b");
  EXPECT_EQ(withEmpty->HasSplitFieldInSplitText(u"|", u"x||y", u"|"), 1);  // empty field matches
  EXPECT_EQ(withEmpty->HasSplitFieldInSplitText(u"|", u"B|", u"|"), 1);
  EXPECT_EQ(withEmpty->HasSplitFieldInSplitText(u"|", u"xy", u"|"), 0);

  auto trailing = TLowerString::Create(u"a|");  // a single field: the empty last one is dropped
  EXPECT_EQ(trailing->HasSplitFieldInSplitText(u"|", u"x||y", u"|"), 0);
  EXPECT_EQ(trailing->HasSplitFieldInSplitText(u"|", u"A", u"|"), 1);

  // The first call's separator stays: a second call with another one still uses "|".
  EXPECT_EQ(states->HasSplitFieldInSplitText(u",", u"SETTINGS", u","), 1);
  // Split at ",", the argument is the single field "settings|mainmenu", which neither kept field
  // equals. Splitting the original anew at "," would give 1 here.
  EXPECT_EQ(states->HasSplitFieldInSplitText(u",", u"Settings|MainMenu", u","), 0);
}

TEST(LowerString, FindSearchesTheLowerCaseForm) {
  auto key = TLowerString::Create(u"Topicality::Age");
  EXPECT_EQ(key->Find(u"::", 0), 10);
  // A negative start counts as 0.
  EXPECT_EQ(key->Find(u"::", -5), 10);
  EXPECT_EQ(key->Find(u"age", 0), 12);
  EXPECT_EQ(key->Find(u"Age", 0), -1);  // the needle is not converted
  // A start past the end finds nothing, not even an empty needle; a start equal to the length
  // still does.
  EXPECT_EQ(TLowerString::Create(u"abcde")->Find(u"", 20), -1);
  EXPECT_EQ(TLowerString::Create(u"abcde")->Find(u"", 5), 5);
}

TEST(LowerString, PersistedFormKeepsTheCase) {
  auto original = TLowerString::Create(u"MainMenu");
  const String stored = original->SerializeTLowerStringToString();
  TLowerString restored;
  restored.DeSerializeTLowerStringFromString(stored);
  EXPECT_EQ(restored.orig, u"MainMenu");
  EXPECT_EQ(restored.EqualsLower(u"MAINMENU"), 1);
  TLowerString empty;  // constructed empty and never given a text: still safe to compare
  EXPECT_EQ(empty.EqualsLower(u""), 1);
}
