// The text input through whole frames of the mouse and key managers: edits and their events,
// Escape, the caret, the maximum length, the minimum size, the overlay, and the text scrolled
// while editing and cut otherwise on the software device.
#include "formfixture.h"

namespace {

constexpr uint32_t kBoxColour = 0x2040C0;

class InputTest : public FormTest {
 protected:
  // A managed input at (100, 100), 200 x 30, drawn on a plain box sprite without borders.
  std::shared_ptr<TGUIinput> Field(StringView text, int maxLength = -1) {
    AddSprite(u"gfx_gui_input.default", 24, 24, kBoxColour);
    return NewWidget<TGUIinput>(V(100, 100), V(200, 30), text, maxLength);
  }
  // A click into the field starts an edit.
  void StartEdit() { Click(150, 115); }
};

}  // namespace

TEST_F(InputTest, EachTypedCharacterIsAChangeAndEnterFinishesTheEdit) {
  auto field = Field(u"");
  FormEventLog log({u"guiinput.onChangeValue", u"guiobject.onChange"});
  StartEdit();
  ASSERT_EQ(GUIManager().GetKeystrokeReceiver(), field);
  Type(u"abc");
  EXPECT_EQ(log.entries, (std::vector<String>{u"guiinput.onchangevalue@a value=a from ",
                                              u"guiinput.onchangevalue@ab value=ab from a",
                                              u"guiinput.onchangevalue@abc value=abc from ab"}));
  EXPECT_EQ(field->GetValue(), u"");  // the text from before the edit
  EXPECT_EQ(field->GetCurrentValue(), u"abc");
  EXPECT_EQ(field->GetState(), u".active");

  log.Clear();
  input.PressKey(kEnter);
  Frame();
  EXPECT_EQ(log.entries, (std::vector<String>{u"guiobject.onchange@abc value=abc",
                                              u"guiinput.onchangevalue@abc value=abc"}));
  EXPECT_FALSE(GUIManager().GetKeystrokeReceiver());
  EXPECT_FALSE(GUIManager().GetFocus());
  EXPECT_EQ(field->GetValue(), u"abc");
  input.ReleaseKey(kEnter);
  log.Clear();
  Frames(3);
  EXPECT_EQ(log.entries, std::vector<String>{});
}

TEST_F(InputTest, EscapeRestoresTheTextWithoutAChangeAndWithoutTypingTriggersNothing) {
  auto field = Field(u"old");
  FormEventLog log({u"guiinput.onChangeValue", u"guiobject.onChange"});
  Frame();  // a value set by code is announced as a finished change
  EXPECT_EQ(log.entries, (std::vector<String>{u"guiobject.onchange@old value=old",
                                              u"guiinput.onchangevalue@old value=old"}));

  log.Clear();
  StartEdit();
  Type(u"x");
  Press(kEscape);
  EXPECT_EQ(log.entries, (std::vector<String>{u"guiinput.onchangevalue@oldx value=oldx from old",
                                              u"guiinput.onchangevalue@old value=old from oldx",
                                              u"guiinput.onchangevalue@old value=old"}));
  EXPECT_EQ(field->GetValue(), u"old");
  EXPECT_FALSE(GUIManager().GetKeystrokeReceiver());

  log.Clear();
  StartEdit();
  Press(kEscape);
  EXPECT_EQ(log.entries, std::vector<String>{});
}

TEST_F(InputTest, TypingGoesInAtTheCaretSetByKeysOrByAClickIntoTheText) {
  auto field = Field(u"abcd");
  StartEdit();
  Press(kLeft);
  Press(kLeft);
  Type(u"X");
  EXPECT_EQ(field->GetCurrentValue(), u"abXcd");
  // Glyphs advance 7 pixels from the text's start at x 102: a click 15 pixels in lies in the third
  // character and puts the caret before it.
  GetDrawingLayer().Cls();
  DrawFrame();
  ASSERT_TRUE(field->_textPos);
  EXPECT_EQ(field->_textPos->x, 102);
  Click(102 + 15, 115);
  Type(u"Y");
  EXPECT_EQ(field->GetCurrentValue(), u"abYXcd");
}

TEST_F(InputTest, TheMaximumLengthCutsTheValue) {
  struct Case {
    int maxLength;
    const char16_t* initial;
    const char16_t* typed;
    int storedMaximum;
    const char16_t* result;
  };
  const Case cases[] = {
      {-1, u"", u"abc", TGUIinput::DEFAULT_MAX_LENGTH, u"abc"},
      {3, u"", u"abcd", 3, u"abc"},
      {0, u"xyz", u"", 0, u""},
      {2, u"", u"a\U0001F600", 2, u"a\U0001F600"},  // the maximum counts a surrogate pair once
      {1, u"", u"a\U0001F600", 1, u"a"},
      {2, u"\U0001F600", u"\U0001F600\U0001F600", 2, u"\U0001F600\U0001F600"},
  };
  for (const Case& c : cases) {
    auto field = Field(c.initial, c.maxLength);
    StartEdit();
    Type(c.typed);
    Frame();
    EXPECT_EQ(field->maxLength, c.storedMaximum) << c.maxLength;
    EXPECT_EQ(field->GetCurrentValue(), c.result) << c.maxLength;
    field->Remove();
  }
}

TEST_F(InputTest, AnInputIsNeverSmallerThanFortyByThirty) {
  auto field = Field(u"");
  const std::pair<float, float> sizes[][2] = {
      {{10, 10}, {40, 30}}, {{-1, -1}, {40, 30}}, {{120, 50}, {120, 50}}, {{30, 90}, {40, 90}}};
  for (const auto& [asked, result] : sizes) {
    field->Resize(asked.first, asked.second);
    EXPECT_EQ(field->rect->GetW(), result.first) << asked.first;
    EXPECT_EQ(field->rect->GetH(), result.second) << asked.second;
  }
}

TEST_F(InputTest, TheOverlayNamesTheSpritesAndItsTextTakesPrecedenceOverTheIcon) {
  auto field = Field(u"");
  AddSprite(u"icon", 12, 8, 0xFF0000);
  EXPECT_EQ(field->GetSpriteName(), u"gfx_gui_input.default");
  EXPECT_EQ(field->GetOverlayArea()->GetW(), -1);
  field->SetOverlay(Value(u"icon"), u"");
  EXPECT_EQ(field->overlayPosition, u"iconLeft");  // an overlay without a position goes left
  EXPECT_EQ(field->GetSpriteName(), u"gfx_gui_input.default.iconLeft");
  EXPECT_EQ(field->GetOverlayArea()->GetW(), 12);
  EXPECT_EQ(field->GetOverlayArea()->GetH(), 8);
  field->SetOverlay(Value(u"icon"), u"Go");
  EXPECT_EQ(field->GetOverlayArea()->GetW(), field->GetFont()->GetWidth(u"Go"));
  const std::pair<const char16_t*, const char16_t*> positions[] = {
      {u"RIGHT", u"iconRight"}, {u"Left", u"iconLeft"}, {u"top", u""}};
  for (const auto& [asked, stored] : positions) {
    field->SetOverlayPosition(asked);
    EXPECT_EQ(field->overlayPosition, stored) << ToUtf8(asked);
  }
}

// The text is 20 characters (140 pixels) in a 200 - 100 pixel box: 96 pixels of room hold 13
// characters. The spaces at places 1 and 18 show which part is drawn.
TEST_F(InputTest, ALongTextScrollsToTheCaretWhileEditingAndIsCutOtherwise) {
  const String text = u"a bcdefghijklmnopq r";
  auto field = Field(text);
  field->Resize(100, 30);
  Frame();
  // Whether anything but the box is drawn in the glyph column of the character place.
  auto inked = [](int place) {
    const int x = 102 + 7 * place + 3;
    for (int y = 101; y < 129; ++y) {
      if (PixelAt(x, y) != kBoxColour) return true;
    }
    return false;
  };
  DrawFrame();
  EXPECT_EQ(field->maxTextWidthCurrent, 96);
  EXPECT_TRUE(inked(0));
  EXPECT_FALSE(inked(1));  // the first space: the text starts at its beginning
  EXPECT_TRUE(inked(12));
  EXPECT_FALSE(inked(13));  // cut after 13 characters

  StartEdit();
  GetDrawingLayer().Cls();
  DrawFrame();
  // The caret at the end: the last 13 characters, "ghijklmnopq r" with the space at place 11.
  EXPECT_EQ(field->_valueOffset, 7);
  EXPECT_TRUE(inked(1));
  EXPECT_FALSE(inked(11));
  EXPECT_TRUE(inked(12));
}
