/*
 * Checks the layout, drawing and control flow of dialogues: how answers stack, how the balloons
 * grow around their content, and what a click on an answer sets off. Most layout tests write
 * measured heights straight into the texts and answers, so they need no drawing. The click test
 * goes the real way: Draw measures the answers, Update places them, and simulated clicks at those
 * places pick them. The balloon rectangles are cached, so areas and growth must be set before the
 * first read, and comparing pointers shows whether the layout was kept or dropped.
 */
#include "game/ingame/dialogue.h"

#include <gtest/gtest.h>

#include "interfacetest.h"

namespace {

// Adds texts with ready-made answer sizes and a readable form of rectangles to the interface
// fixture.
class DialogueTest : public InterfaceTest {
 protected:
  // A text whose answers have the heights given (as if measured).
  static std::shared_ptr<TDialogueTexts> TextWithAnswers(const std::vector<float>& heights) {
    auto text = TDialogueTexts::Create(u"What brings you here?");
    for (float height : heights) {
      auto answer = TDialogueAnswer::Create(u"answer", 0);
      // Stands in for the measuring that Draw does otherwise, so heights can be chosen freely.
      answer->_size = TVec2D::Create(100, height);
      text->AddAnswer(answer);
    }
    return text;
  }
  // Gives x, y, width and height in that order, and "none" for a null rectangle.
  static String RectText(const std::shared_ptr<TRectangle>& rect) {
    return rect
               ? FromUtf8(FormatGeneral(rect->GetX(), 6, false) + " " +
                          FormatGeneral(rect->GetY(), 6, false) + " " +
                          FormatGeneral(rect->GetW(), 6, false) + " " + FormatGeneral(rect->GetH(), 6, false))
               : String(u"none");
  }
};

TEST_F(DialogueTest, AnswersStackSevenPixelsApart) {
  const auto text = TextWithAnswers({14, 28, 14});
  EXPECT_EQ(text->contentChanged, 1);
  // Update sets the answers' positions, so it has to run before they are read below.
  EXPECT_EQ(text->Update(nullptr, TRectangle::Create(0, 0, 200, 100)), -1) << "nothing picked";
  std::vector<float> tops;
  for (const auto& answer : text->_answers) tops.push_back(answer->_pos->y);
  // Each top is the one before plus that answer's height and 7: 0 + 14 + 7 = 21, then 21 + 28 + 7
  // = 56. The whole height is 56 + 14 = 70, without a gap after the last answer.
  EXPECT_EQ(tops, (std::vector<float>{0, 21, 56}));
  EXPECT_EQ(text->GetAnswersHeight(), 70);
  // The gap after the last answer is taken off even when there is none, so callers get a negative
  // height for a text without answers.
  EXPECT_EQ(TextWithAnswers({})->GetAnswersHeight(), -7);
  // Without the cutting the sum would be 21 + 7 = 28.
  EXPECT_EQ(TextWithAnswers({10.5f, 10.5f})->GetAnswersHeight(), 27) << "each sum cut to a whole number";
}

TEST_F(DialogueTest, BalloonsGrowToTheirContentUpOrDownButNeverShrink) {
  struct Case {
    const char* what;
    int grow;
    int textHeight;
    const char16_t* balloon;
    const char16_t* content;
  };
  // The area 50, 200, 300 x 110; padding 10 left, 15 top, right and bottom.
  // clang-format off
  const Case cases[] = {
      {"downwards, the top kept",    1, 100, u"50 200 300 130", u"60 215 275 100"},
      {"upwards, the bottom kept",  -1, 100, u"50 180 300 130", u"60 195 275 100"},
      {"no growing",                 0, 100, u"50 200 300 110", u"60 215 275 80"},
      {"never smaller than given",   1,  10, u"50 200 300 110", u"60 215 275 80"},
  };
  // clang-format on
  for (const Case& c : cases) {
    auto text = TDialogueTexts::Create(u"A long speech");
    // Set by hand in place of a drawn text. With the padding of 15 + 15 a text of 100 needs 130,
    // 20 more than the area has, so the balloon gets 20 higher and, when growing upwards, starts
    // at 180 instead of 200.
    text->_textUsedHeight = c.textHeight;
    TDialogue dialogue;
    dialogue.AddTexts({nullptr, text});
    ASSERT_EQ(dialogue._texts.size(), 1u) << "an absent text is skipped";
    dialogue.SetArea(TRectangle::Create(50, 200, 300, 110));
    dialogue.SetGrow(c.grow, 0);
    EXPECT_EQ(RectText(dialogue.GetBalloonRect()), c.balloon) << c.what;
    EXPECT_EQ(RectText(dialogue.GetContentRect()), c.content) << c.what;
  }
  // The answer balloon grows upwards by default, by the answers' height.
  TDialogue dialogue;
  // The answers take 70 and the padding 30, so the balloon is 100 high, 40 more than its area, and
  // its top moves from 300 to 260.
  dialogue.AddText(TextWithAnswers({14, 28, 14}));
  dialogue.SetAnswerArea(TRectangle::Create(400, 300, 250, 60));
  EXPECT_EQ(RectText(dialogue.GetAnswerBalloonRect()), u"400 260 250 100");
  // Holding on to the old rectangle keeps its memory in use, so the new one after ResetRects
  // cannot get the same address by chance.
  const auto kept = dialogue.GetAnswerBalloonRect();
  EXPECT_EQ(dialogue.GetAnswerBalloonRect(), kept) << "kept until dropped";
  dialogue.ResetRects();
  EXPECT_NE(dialogue.GetAnswerBalloonRect(), kept);
}

TEST_F(DialogueTest, ABalloonIsDrawnAtLeastFortyHighWithItsPointerByStartType) {
  const auto balloon = AddSprite(u"dialogue.default", 30, 30, 0xF0F0F0);
  struct Case {
    const char16_t* startType;
    float pointerX, pointerY;
  };
  // A balloon at 100, 50 of 200 x 30 (drawn 40 high), its pointer moved 5 along the edge.
  // clang-format off
  const Case cases[] = {
      {u"StartLeftDown",  52,  70},
      {u"StartRightDown", 289, 70},
      {u"StartDownRight", 120, 79},
      {u"StartDownLeft",  120, 79},
  };
  // clang-format on
  const auto recorder = Record();
  // The lower pointers show that the drawn height counts: 50 + 40 - 11 = 79, where the 30 asked
  // for would give 69.
  for (const Case& c : cases) {
    const auto pointer = AddSprite(c.startType, 12, 12, 0xF0F0F0);
    recorder->calls.clear();
    TDialogue::DrawDialog(u"default", 100, 50, 200, 30, c.startType, 5, u"", 0, nullptr);
    const auto balloonDraws = DrawsOf(*recorder, balloon);
    ASSERT_EQ(balloonDraws.size(), 1u) << ToUtf8(c.startType);
    // The first 30 characters end right after the height, so the source part of the call is not
    // compared.
    EXPECT_EQ(balloonDraws[0].ToString().substr(0, 30), u"DrawSubImageRect 100 50 200 40")
        << ToUtf8(c.startType);
    const auto pointerDraws = DrawsOf(*recorder, pointer);
    ASSERT_EQ(pointerDraws.size(), 1u) << ToUtf8(c.startType);
    EXPECT_EQ(pointerDraws[0].args[0], c.pointerX) << ToUtf8(c.startType);
    EXPECT_EQ(pointerDraws[0].args[1], c.pointerY) << ToUtf8(c.startType);
  }
  // Without the sprites nothing is drawn; a text goes inside the balloon.
  recorder->calls.clear();
  TDialogue::DrawDialog(u"missing", 100, 50, 200, 30, u"StartNowhere", 0, u"Hi", 0,
                        GetBitmapFont(u"Default", 14));
  // Makes sure the loop below has something to check, since it would pass on an empty recording.
  ASSERT_FALSE(recorder->calls.empty());
  for (const DrawCall& call : recorder->calls) {
    EXPECT_NE(call.image, balloon->Sheet()) << "no balloon of another style";
    EXPECT_GE(call.args[0], 110) << "the text from x + 10";
    EXPECT_GE(call.args[1], 60) << "and y + 10";
  }
}

TEST_F(DialogueTest, PickedAnswersFireLeadOnOrEndTheDialogueAndConsumeTheClick) {
  // Text 0 with three answers (on to text 1, staying with an event and a function, the end), text 1
  // with one back to text 0.
  int called = 0;
  // The function's payload is recognised by its pointer. A call with any other data adds 100, so a
  // count of 1 means one call with the right payload.
  auto payload = TData::Create();
  payload->AddString(u"mood", u"calm");
  const auto greeting = TDialogueTexts::Create(u"Good morning.");
  greeting->AddAnswer(TDialogueAnswer::Create(u"I need a credit.", 1));
  greeting->AddAnswer(TDialogueAnswer::Create(
      u"Tell me more.", 0, TEventSimple::Create(u"dialogue.onTellMore"),
      [&](const std::shared_ptr<TData>& data) { called += data == payload ? 1 : 100; }, payload));
  // The index -2 ends the dialogue, whereas 0 and 1 name the text that follows.
  greeting->AddAnswer(TDialogueAnswer::Create(u"Goodbye.", -2));
  const auto credit = TDialogueTexts::Create(u"How much?");
  credit->AddAnswer(TDialogueAnswer::Create(u"Never mind.", 0));
  TDialogue dialogue;
  dialogue.AddTexts({greeting, credit});
  dialogue.SetArea(TRectangle::Create(100, 100, 300, 80));
  dialogue.SetAnswerArea(TRectangle::Create(400, 300, 300, 100));
  // The order matters: Draw gives the answers their sizes and Update their positions, and centreOf
  // reads both.
  dialogue.Draw();  // measures the answers
  Tick([&] { dialogue.Update(); });
  const auto answerArea = dialogue.GetAnswerContentRect();
  const auto centreOf = [&](int answer) {
    const auto& a = greeting->_answers[static_cast<std::size_t>(answer)];
    return std::pair<int, int>{static_cast<int>(answerArea->GetX()) + 20,
                               static_cast<int>(answerArea->GetY() + a->_pos->y + a->_size->y / 2)};
  };
  PayloadLog told(u"dialogue.onTellMore");
  std::vector<int> results;
  int clicksSeenAfterwards = 0;
  // Looks at the mouse after the dialogue's update, as code later in the frame would, and so finds
  // out whether the click was used up.
  const Step update = [&] {
    results.push_back(dialogue.Update());
    clicksSeenAfterwards += MouseManager().isClicked(1);
  };

  // Kept for the pointer comparisons after each of the next two clicks.
  const auto balloon = dialogue.GetBalloonRect();
  auto [x, y] = centreOf(1);
  ClickWith(x, y, update);
  EXPECT_EQ(told.entries.size(), 1u);
  EXPECT_EQ(called, 1);
  EXPECT_EQ(clicksSeenAfterwards, 0) << "the click is consumed";
  EXPECT_EQ(dialogue._currentTextIndex, 0);
  EXPECT_EQ(dialogue.GetBalloonRect(), balloon) << "an answer to the current text keeps the layout";
  EXPECT_EQ(greeting->_answers[1]->_highlighted, 1);

  results.clear();
  std::tie(x, y) = centreOf(2);
  ClickWith(x, y, update);
  // One entry for each frame the click takes; the answer is picked in the last of them.
  EXPECT_EQ(results, (std::vector<int>{1, 1, 1, 1, 0})) << "0 in the frame it ends";
  EXPECT_EQ(dialogue._currentTextIndex, 0);
  EXPECT_NE(dialogue.GetBalloonRect(), balloon) << "the layout is dropped";
  // The same dialogue can go on after its end: its index is 0 again and the mouse still rests on
  // the last answer, which is highlighted once more.
  Tick(update);
  EXPECT_EQ(results.back(), 1) << "text 0 again";
  EXPECT_EQ(greeting->_answers[2]->_highlighted, 1);

  std::tie(x, y) = centreOf(0);
  ClickWith(x, y, update);
  EXPECT_EQ(dialogue._currentTextIndex, 1) << "an answer without event or function leads on";
  EXPECT_EQ(told.entries.size(), 1u);
  EXPECT_EQ(called, 1);
}

TEST_F(DialogueTest, AnIndexOutsideTheTextsDrawsNothingAndGoesOn) {
  TDialogue dialogue;
  dialogue.AddText(TextWithAnswers({14}));
  dialogue.SetArea(TRectangle::Create(100, 100, 300, 80));
  // Only index 0 exists. Update still returns 1, so a bad index does not end the dialogue, and
  // with no text to fit the balloon stays as large as its area.
  dialogue._currentTextIndex = 3;
  const auto recorder = Record();
  dialogue.Draw();
  EXPECT_TRUE(recorder->calls.empty());
  EXPECT_EQ(dialogue.Update(), 1);
  EXPECT_EQ(dialogue.GetDialogueText(-1), nullptr);
  EXPECT_EQ(RectText(dialogue.GetBalloonRect()), u"100 100 300 80") << "the area as given";
}

}  // namespace
