/*
 * Checks how a TPlayerColor turns into comma-separated text and back, how persistence reuses that
 * text, and how the static lookups and Initialize() work on the shared list TColor::colorList. The
 * text tests compare exact strings and then exact field values. The list tests build up the shared
 * list step by step, so the order in which colours are added, moved and removed decides what each
 * lookup has to return.
 */
#include "game/base/playercolor.h"

#include <clocale>
#include <string>

#include "Qelt/core/persist.h"
#include "gamebasetest.h"

namespace {

class PlayerColorTest : public GameBaseTest {
 protected:
  PlayerColorTest() {
    InitModulePlayerColor();
    InitModulePersist();
  }

  // Runs the check under the current locale and, where the machine has one, a German one.
  template <class Check>
  static void UnderCurrentAndGermanLocale(Check check) {
    check();
    // The pointer returned by setlocale() may be overwritten by the next call, so the name is
    // copied into a string before the loop changes the locale.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    // Three spellings of one locale, since systems name it differently; the first one accepted is
    // used. Without any of them the check has run once only.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
      if (std::setlocale(LC_ALL, name)) {
        SCOPED_TRACE(name);
        check();
        break;
      }
    }
    // LC_ALL is process-wide, so later tests would run under the German locale without this.
    std::setlocale(LC_ALL, saved.c_str());
  }
};

}  // namespace

TEST_F(PlayerColorTest, StringFormWritesWholeAlphasAsIntegersAndReadsBack) {
  // Whole alphas appear without decimals (2.0 gives "2"), others with nine (0.25 gives
  // "0.250000000"). The comma also separates the parts, so a German "0,25" would read back as
  // alpha 0 and owner 25.
  struct Case {
    int r, g, b;
    float a;
    int32_t owner;
    const char16_t* text;
  };
  // clang-format off
  const Case cases[] = {
      {255, 0,   0,   1.0f,  2, u"255,0,0,1,2"},
      {10,  20,  30,  0.25f, 0, u"10,20,30,0.250000000,0"},
      {0,   128, 255, 0.5f,  4, u"0,128,255,0.500000000,4"},
      {1,   2,   3,   0.0f,  1, u"1,2,3,0,1"},
      {-5,  300, 7,   2.0f, -1, u"-5,300,7,2,-1"},
  };
  // clang-format on
  UnderCurrentAndGermanLocale([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(ToUtf8(c.text));
      auto color = TPlayerColor::Create(c.r, c.g, c.b, c.a);
      color->ownerID = c.owner;
      EXPECT_EQ(color->SerializeTPlayerColorToString(), c.text);

      auto read = std::make_shared<TPlayerColor>();
      read->DeSerializeTPlayerColorFromString(c.text);
      EXPECT_EQ(read->r, c.r);
      EXPECT_EQ(read->g, c.g);
      EXPECT_EQ(read->b, c.b);
      // Exact comparison works because 0, 0.25, 0.5, 1 and 2 have exact binary forms.
      EXPECT_EQ(read->a, c.a);
      EXPECT_EQ(read->ownerID, c.owner);
    }
  });
}

TEST_F(PlayerColorTest, ReadingLeavesMissingPartsAndIgnoresExtraOnes) {
  // A missing or empty alpha or owner keeps the old value, while the unreadable or empty colour
  // parts of "x,,y" become 0. Numbers may have a leading blank or a prefix: "$10" is hexadecimal
  // 16 and "%11" is binary 3.
  struct Case {
    const char16_t* text;
    int r, g, b;
    float a;
    int32_t owner;
  };
  // Every case reads into the colour 1,2,3 with alpha 0.75 of player 4.
  // clang-format off
  const Case cases[] = {
      {u"10,20,30",            10, 20, 30, 0.75f, 4},
      {u"10,20,30,0.5,2,99",   10, 20, 30, 0.5f,  2},
      {u"x,,y",                0,  0,  0,  0.75f, 4},
      {u"7",                   7,  2,  3,  0.75f, 4},
      {u" 9,$10,%11,1e-1,3",   9,  16, 3,  0.1f,  3},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.text));
    auto color = TPlayerColor::Create(1, 2, 3, 0.75f);
    color->ownerID = 4;
    color->DeSerializeTPlayerColorFromString(c.text);
    EXPECT_EQ(color->r, c.r);
    EXPECT_EQ(color->g, c.g);
    EXPECT_EQ(color->b, c.b);
    EXPECT_EQ(color->a, c.a);
    EXPECT_EQ(color->ownerID, c.owner);
  }
}

TEST_F(PlayerColorTest, PersistenceStoresTheColourAsItsStringForm) {
  auto color = TPlayerColor::Create(200, 100, 50, 0.5f);
  color->SetOwner(3);
  const String text = TPersist::Serialize(Value(color));
  EXPECT_NE(text.find(u"serialized=\"200,100,50,0.500000000,3\""), String::npos) << ToUtf8(text);

  auto read = TPersist::DeSerialize(Value(text)).As<TPlayerColor>();
  ASSERT_TRUE(read);
  EXPECT_EQ(read->SerializeTPlayerColorToString(), u"200,100,50,0.500000000,3");
}

TEST_F(PlayerColorTest, LookupsSkipPlainColoursAndFollowListOrder) {
  TColor::Create(1, 1, 1)->AddToList();
  auto owned = TPlayerColor::Create(255, 0, 0);
  owned->SetOwner(2).AddToList();
  auto firstFree = TPlayerColor::Create(0, 255, 0);
  firstFree->AddToList();
  auto secondFree = TPlayerColor::Create(0, 0, 255);
  secondFree->AddToList();
  // The list is now plain, owned, secondFree, firstFree: adding a listed colour again moves it
  // instead of listing it twice.
  firstFree->AddToList();  // moves to the end

  EXPECT_EQ(TPlayerColor::getByOwner(2), owned);
  EXPECT_EQ(TPlayerColor::getByOwner(0), secondFree) << "the first free colour in list order";
  EXPECT_EQ(TPlayerColor::getByOwner(3), nullptr);
  auto fallback = TPlayerColor::Create(9, 9, 9);
  // The fallback is absent here because free colours exist; it is returned only when the list has
  // none.
  EXPECT_EQ(TPlayerColor::getUnowned(fallback),
            (std::vector<std::shared_ptr<TPlayerColor>>{secondFree, firstFree}));

  secondFree->SetOwner(1);
  firstFree->RemoveFromList();
  // Four colours were listed, so removing firstFree leaves three.
  EXPECT_EQ(TColor::colorList->Count(), 3);
  fallback->SetOwner(4);  // owned and not listed: still the answer
  EXPECT_EQ(TPlayerColor::getUnowned(fallback), std::vector<std::shared_ptr<TPlayerColor>>{fallback});
}

TEST_F(PlayerColorTest, InitializeFreesThePlayerColoursAndEmptiesTheWholeList) {
  auto plain = TColor::Create(1, 1, 1);
  plain->AddToList();
  auto owned = TPlayerColor::Create(255, 0, 0);
  owned->SetOwner(2).AddToList();
  auto unlisted = TPlayerColor::Create(0, 255, 0);
  unlisted->SetOwner(3);

  TPlayerColor::Initialize();
  // The test still holds the colour after the list has dropped it, which makes the cleared owner
  // visible.
  EXPECT_EQ(owned->ownerID, 0);
  EXPECT_EQ(unlisted->ownerID, 3) << "only listed colours are freed";
  EXPECT_EQ(TColor::colorList->Count(), 0);
}
