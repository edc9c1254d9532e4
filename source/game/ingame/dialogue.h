// Dialogues: a conversation in two speech balloons. The upper balloon shows the speaker's current
// text (TDialogueTexts), the lower one its answers (TDialogueAnswer); picking an answer fires its
// event and function and leads to another text of the dialogue, or (-2) ends it.
//
//   auto greeting = TDialogueTexts::Create(u"Good morning. What brings you here?");
//   greeting->AddAnswer(TDialogueAnswer::Create(u"I need a credit.", 1));
//   greeting->AddAnswer(TDialogueAnswer::Create(u"Goodbye.", -2, leaveEvent));
//   auto dialogue = std::make_shared<TDialogue>();
//   dialogue->AddTexts({greeting, creditTalk});
//   dialogue->SetArea(TRectangle::Create(140, 40, 340, 100)).SetAnswerArea(TRectangle::Create(400, 210, 250,
//   60)); dialogue->SetGrow(1, 1);                       // both balloons grow downwards to fit if
//   (dialogue->Update() == 0) EndTalk();         // every logic update: 0 in the frame it ends
//   dialogue->Draw();                               // every frame
//
// Layout is lazy: the balloons and their insides are computed on first use and kept until the
// current text changes or the answers no longer fit; a text keeps its measured height until SetText
// and every Draw measures it again. A balloon grows (never shrinks) to its content plus padding,
// downwards or (grow -1) upwards with its bottom edge kept. The fonts ("Default" 14 for texts, 13
// and 13 bold for answers) are fetched once and shared by all dialogues. A picked answer consumes
// the left click on the mouse manager. Missing balloon and pointer sprites ("dialogue." +
// dialogueType, and the start type's name) are not drawn; absent events and functions are skipped.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Qelt/core/data.h"
#include "Qelt/core/eventmanager.h"
#include "Qelt/core/rectangle.h"
#include "Qelt/gfx/bitmapfont.h"

class TDialogueAnswer : public TObject {
  ZEVRA_TYPE(TDialogueAnswer, TObject)

  using TriggerFunction = std::function<void(const std::shared_ptr<TData>& data)>;

  std::shared_ptr<TVec2D> _pos = TVec2D::Create(0, 0);
  // The text block's size, measured when drawn (or by Update while absent).
  std::shared_ptr<TVec2D> _size;
  String _text;
  int32_t _leadsTo = 0;
  std::shared_ptr<TEventBase> _onUseEvent;
  TriggerFunction _triggerFunction;
  std::shared_ptr<TData> _triggerFunctionData;
  int32_t _highlighted = 0;

  static std::shared_ptr<TDialogueAnswer> Create(StringView text, int32_t leadsTo = 0,
                                                 const std::shared_ptr<TEventBase>& onUseEvent = nullptr,
                                                 TriggerFunction triggerFunction = nullptr,
                                                 const std::shared_ptr<TData>& triggerFunctionData = nullptr);
  // _leadsTo in the frame a left click picks the answer, else -1.
  virtual int32_t Update(const std::shared_ptr<TRectangle>& answerRect);
  virtual void Draw(const std::shared_ptr<TRectangle>& answerRect);

 private:
  // The height of the answer's block; 0 while unmeasured.
  float Height() const { return _size ? _size->y : 0; }
  std::shared_ptr<TVec2D> Measure(const TRectangle& answerRect) const;
  friend class TDialogueTexts;
};

class TDialogueTexts : public TObject {
  ZEVRA_TYPE(TDialogueTexts, TObject)

  String _text;
  std::vector<std::shared_ptr<TDialogueAnswer>> _answers;
  int32_t _goTo = -1;
  int32_t contentChanged = 0;
  // -1: not measured.
  int32_t _textUsedHeight = -1;

  static std::shared_ptr<TDialogueTexts> Create(StringView text);
  virtual int AddAnswer(const std::shared_ptr<TDialogueAnswer>& answer);
  // The answers' heights with 7 pixels between them (-7 without answers).
  virtual int32_t GetAnswersHeight() const;
  // Lays the answers out and updates them; the text index a picked answer leads to, else -1.
  virtual int32_t Update(const std::shared_ptr<TRectangle>& contentRect,
                         const std::shared_ptr<TRectangle>& answerRect);
  // Forgets the measured height.
  virtual int SetText(StringView text);
  // The measured height, measured in the rectangle's size when unknown.
  virtual int32_t GetUsedHeight(const std::shared_ptr<TRectangle>& rect);
  virtual void Draw(const std::shared_ptr<TRectangle>& contentRect,
                    const std::shared_ptr<TRectangle>& answerRect);
};

class TDialogue : public TObject {
  ZEVRA_TYPE(TDialogue, TObject)

  std::vector<std::shared_ptr<TDialogueTexts>> _texts;
  int32_t _currentTextIndex = 0;
  std::shared_ptr<TRectangle> _rawBalloonRect = TRectangle::Create(0, 0, 0, 0);
  std::shared_ptr<TRectangle> _rawAnswerBalloonRect = TRectangle::Create(0, 0, 0, 0);
  std::shared_ptr<TRectangle> _balloonRect;
  std::shared_ptr<TRectangle> _contentRect;
  std::shared_ptr<TRectangle> _answerBalloonRect;
  std::shared_ptr<TRectangle> _answerContentRect;
  // x left, y top, width right, height bottom.
  std::shared_ptr<TRectangle> _contentPadding = TRectangle::Create(10, 15, 15, 15);
  // 0 never, -1 upwards, other values downwards.
  int32_t _answerBalloonGrow = -1;
  int32_t _balloonGrow = 0;
  String dialogueType = u"default";
  String startType = u"StartLeftDown";
  String answerStartType = u"StartRightDown";
  int32_t moveDialogueBalloonStart = 0;
  int32_t moveAnswerDialogueBalloonStart = 0;

  // Copies of the rectangle; null is ignored.
  virtual TDialogue& SetArea(const std::shared_ptr<TRectangle>& rect);
  virtual TDialogue& SetAnswerArea(const std::shared_ptr<TRectangle>& rect);
  virtual int ResetRects();
  virtual std::shared_ptr<TRectangle> GetBalloonRect();
  virtual std::shared_ptr<TRectangle> GetContentRect();
  virtual std::shared_ptr<TRectangle> GetAnswerBalloonRect();
  virtual std::shared_ptr<TRectangle> GetAnswerContentRect();
  virtual int SetGrow(int32_t balloonGrow, int32_t answerBalloonGrow);
  virtual int AddText(const std::shared_ptr<TDialogueTexts>& text);
  // Absent entries are skipped.
  virtual int AddTexts(const std::vector<std::shared_ptr<TDialogueTexts>>& texts);
  // Null outside the texts.
  virtual std::shared_ptr<TDialogueTexts> GetDialogueText(int32_t index) const;
  // One balloon of the style over the area (at least 40 high) with its pointer; a text is drawn in
  // it when given (a textWidth of 0 means the balloon's width).
  static void DrawDialog(StringView dialogueType, int32_t x, int32_t y, int32_t width, int32_t height,
                         StringView startType, int32_t moveStart, StringView text, int32_t textWidth,
                         const BitmapFontPtr& font);
  // 1 while the dialogue goes on; 0 in the frame it ends (the index is then back at 0).
  virtual int Update();
  virtual void Draw();

 private:
  // The balloon over the raw area, grown to the needed content height.
  std::shared_ptr<TRectangle> LayOutBalloon(const TRectangle& raw, int32_t grow, int32_t contentHeight) const;
  // The rectangle less the padding.
  std::shared_ptr<TRectangle> Inside(const TRectangle& balloon) const;
};

void InitModuleDialogue();
