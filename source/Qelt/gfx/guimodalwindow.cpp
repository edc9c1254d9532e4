/*
 * Runs a centred dialogue whose closing is a timed state: Close stamps the time, and Update,
 * DrawBackground and DrawContent work out from the elapsed time how far the window has slid and
 * faded. Create sets up the frame and the click listener, and SetDialogueType fills the buttons
 * whose index onButtonClick later hands to Close. Resize and appearance changes end in Recenter,
 * so the place is derived again and not kept. Update lets the window's own children see the mouse
 * first, then shuts it off for the widgets updated later, and removes the window once the closing
 * time is over.
 */
#include "Qelt/gfx/guimodalwindow.h"

#include <algorithm>

#include "Qelt/core/interpolation.h"
#include "Qelt/core/localization.h"
#include "Qelt/core/time.h"
#include "Qelt/gfx/graphicsmanager.h"
#include "Qelt/gfx/guievents.h"
#include "Qelt/gfx/guimanager.h"
#include "Qelt/gfx/inputmanager.h"
#include "Qelt/gfx/virtualgfx.h"
#include "Qelt/platform/drawinglayer.h"
#include "Qelt/platform/input.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/typebuilder.h"

namespace {

// How long Escape stays blocked after closing, so that nothing behind the window takes it.
constexpr int kEscapeBlockMs = 250;
constexpr char16_t kFrameSpriteName[] = u"gfx_gui_modalWindow";
// The buttons' top lies this far above the window's bottom; two buttons keep twice the gap apart.
constexpr float kButtonRowFromBottom = 49;
constexpr float kButtonGap = 10;

// Triggers the event at once with the window as its data object (not a TData record).
void Announce(StringView trigger, const GUIObjectPtr& window) {
  auto event = TEventSimple::Create(trigger);
  event->_data = window;
  EventManager().triggerEvent(event.get());
}

}  // namespace

TGUIModalWindow& TGUIModalWindow::Create(const VecPtr& position, const VecPtr& dimension,
                                         StringView limitState) {
  TGUIWindowBase::Create(position, dimension, limitState);
  SetZIndex(Z_INDEX);
  SetDialogueType(1);
  // The frame is a child (never in the manager's list), drawn after the darkening.
  guiBackground->spriteBaseName = kFrameSpriteName;
  // The listener hears clicks on other widgets too, so onButtonClick has to filter by sender.
  // Keeping the link through AddEventListener lets TGUIobject::Remove unregister it together with
  // the window.
  AddEventListener(
      EventManager().registerListenerMethod(GUIObjectEvent::kOnClick, SelfWidget(), u"onButtonClick"));
  Announce(GUIModalWindowEvent::kOnCreate, SelfWidget());
  return *this;
}

// Clearing the start flag is what reopens the window, since IsClosing reads nothing else. The
// start position may stay, because the next Close overwrites it.
int TGUIModalWindow::Initialize() {
  closeActionStarted = 0;
  closeActionTime = 0;
  return 0;
}

// The order in which buttons are added is the index reported on closing: 0 for OK or YES, 1 for
// NO. With a type other than 1 or 2 the list stays empty, which leaves Escape or a direct call of
// Close to end the dialogue.
int TGUIModalWindow::SetDialogueType(int type) {
  for (const auto& button : buttons) button->Remove();
  buttons.clear();
  const auto add = [this](StringView key, float width) {
    auto button =
        NewWidget<TGUIButton>(TVec2D::Create(0, 0), TVec2D::Create(width, -1), GetLocale(String(key)), u"");
    AddChild(button);
    // Resize places the buttons by the window's outer width and height, so the parent's padding
    // must not be added on top.
    button->setOption(FLAG_IGNORE_PARENT_PADDING, 1);
    buttons.push_back(button);
  };
  if (type == 1) add(u"OK", 120);
  if (type == 2) {
    add(u"YES", 90);
    add(u"NO", 90);
  }
  // The new buttons take their places now, not only at the next layout.
  Resize(0, 0);
  return 0;
}

// The position is the top left corner, hence half the size is taken off the centre: a centre of
// (400, 300) and a window of 400 x 200 give (200, 200). The offset counts from the centre and not
// from the last position, so repeated calls during closing do not add up.
int TGUIModalWindow::Recenter(const VecPtr& offset) {
  float centreX = static_cast<float>(VirtualWidth() / 2), centreY = static_cast<float>(VirtualHeight() / 2);
  if (screenArea) {
    centreX = screenArea->GetXCenter();
    centreY = screenArea->GetYCenter();
  }
  const float dx = offset ? offset->x : 0, dy = offset ? offset->y : 0;
  return SetPosition(centreX - rect->GetW() / 2 + dx, centreY - rect->GetH() / 2 + dy);
}

int TGUIModalWindow::Open() {
  Announce(GUIModalWindowEvent::kOnOpen, SelfWidget());
  return 0;
}

// The closing fields are set before the event is fired, so a listener already finds IsClosing at
// 1, and a Close called from inside it returns at once instead of firing again.
int TGUIModalWindow::Close(int closeButton) {
  if (IsClosing() != 0) return 0;
  closeActionStarted = 1;
  closeActionTime = Time::GetAppTimeGone();
  // A copy is needed, because Recenter moves rect during the slide while Update keeps measuring
  // from the place where it began.
  closeActionStartPosition = rect->position->Copy();
  auto eventData = TData::Create();
  eventData->AddNumber(u"closeButton", closeButton);
  Fire(GUIModalWindowEvent::kOnClose, eventData);
  return 0;
}

// 1 while the window is open and again after the closing time is over; 0 during the fade.
int TGUIModalWindow::canClose() const { return IsClosing() == 0 ? 1 : IsClosed(); }

// The comparison is strict: with a duration of 650 ms the window still counts as closing at 650 ms
// and as closed from 651 ms on.
int TGUIModalWindow::IsClosed() const {
  return IsClosing() != 0 && closeActionTime + closeActionDuration < Time::GetAppTimeGone() ? 1 : 0;
}

// A sender that is no button, or a button of another window, is not found and gives 0. The event's
// button number is not looked at, so a click reported with button 2 closes the window as well.
int TGUIModalWindow::onButtonClick(TEventBase& event) {
  const auto sender = event.GetSender().As<TGUIButton>();
  const auto found = std::find(buttons.begin(), buttons.end(), sender);
  if (!sender || found == buttons.end()) return 0;
  Close(static_cast<int>(found - buttons.begin()));
  return 1;
}

// The base goes first, because the button places use the size it leaves. At a width of 400, one
// button of 120 goes to x 140; two of 90 go to 100 and 210, which leaves 20 between them. Sizes of
// 0 just ask for a new layout.
int TGUIModalWindow::Resize(float w, float h) {
  TGUIWindowBase::Resize(w, h);
  const float width = rect->GetW(), y = GetScreenHeight() - kButtonRowFromBottom;
  if (buttons.size() == 1) buttons[0]->SetPosition(width / 2 - buttons[0]->rect->GetW() / 2, y);
  if (buttons.size() == 2) {
    buttons[0]->SetPosition(width / 2 - buttons[0]->rect->GetW() - kButtonGap, y);
    buttons[1]->SetPosition(width / 2 + kButtonGap, y);
  }
  return Recenter();
}

int TGUIModalWindow::onStatusAppearanceChange() {
  TGUIWindowBase::onStatusAppearanceChange();
  return Recenter();
}

// Capped at the duration, so that the fade and the slide hold their end values if a frame comes
// late. The result means something once Close has set closeActionTime.
int64_t TGUIModalWindow::ClosingElapsed() const {
  return std::min<int64_t>(closeActionDuration, Time::GetAppTimeGone() - closeActionTime);
}

// At 325 of 650 ms the factor is 0.5. A duration of 0 or less counts as fully faded as soon as
// closing starts, without asking the interpolation to work on an empty time span.
float TGUIModalWindow::FadeFactor() const {
  if (IsClosing() == 0 || closeActionDuration <= 0) return IsClosing() == 0 ? 1.0f : 0.0f;
  const double progress =
      TInterpolation::Linear(0, 1, static_cast<double>(ClosingElapsed()), closeActionDuration);
  return static_cast<float>(1.0 - progress);
}

int TGUIModalWindow::Update() {
  TGUIWindowBase::Update();
  if (IsClosing() != 0) {
    // The window dips a little, then leaves upwards by the distance between its bottom and the
    // screen's.
    const int distance =
        TruncToInt(static_cast<float>(VirtualHeight()) - (closeActionStartPosition->y + GetScreenHeight()));
    // BackIn falls below 0 at first; negated in the offset, that is the short dip downwards before
    // the window rises.
    const double eased =
        TInterpolation::BackIn(0, 1, static_cast<double>(ClosingElapsed()), closeActionDuration);
    Recenter(TVec2D::Create(0, static_cast<float>(-distance * eased)));
  }
  // A widget that receives keystrokes keeps Escape for itself. If the window is closing already,
  // the key is still blocked here and Close changes nothing.
  if (!GUIManager().GetKeystrokeReceiver() && KeyManager().isHit(Key::kEscape) != 0) {
    KeyManager().blockKey(Key::kEscape, kEscapeBlockMs);
    Close(-1);
  }
  // Returning before _ignoreMouse is set gives the mouse back to the other widgets in the same
  // frame in which the window goes.
  if (IsClosed() != 0) {
    Remove();
    return 0;
  }
  // The frame updated with the children; everything updated after the window ignores the mouse.
  GUIManager()._ignoreMouse = 1;
  return 0;
}

int TGUIModalWindow::DrawBackground() {
  alpha = FadeFactor();
  {
    const SavedDrawingColor saved;
    DrawingLayer& layer = GetDrawingLayer();
    // The factors multiply: from a full layer alpha, half way through the fade and at the default
    // darkness, 1 * 0.5 * 0.5 = 0.25.
    layer.SetAlpha(saved.Alpha() * alpha * darkenedAreaAlpha);
    layer.SetColor(0, 0, 0);
    if (DarkenedArea) {
      layer.DrawRect(DarkenedArea->GetX(), DarkenedArea->GetY(), DarkenedArea->GetW(), DarkenedArea->GetH());
    } else {
      const TGraphicsManager& graphics = GetGraphicsManager();
      layer.DrawRect(0, 0, static_cast<float>(graphics.GetWidth()), static_cast<float>(graphics.GetHeight()));
    }
  }
  return TGUIWindowBase::DrawBackground();
}

// The text drops to half its strength as soon as closing begins and then fades with the window,
// for example to 0.25 at half time. While the window is open the text boxes' alpha is left alone.
int TGUIModalWindow::DrawContent() {
  if (IsClosing() != 0) {
    const float textAlpha = 0.5f * FadeFactor();
    if (guiCaptionTextBox) guiCaptionTextBox->alpha = textAlpha;
    if (guiTextBox) guiTextBox->alpha = textAlpha;
  }
  return TGUIWindowBase::DrawContent();
}

void InitModuleGUIModalWindow() {
  ZEVRA_INIT_ONCE();
  InitModuleGUIWindowBase();
  InitModuleGUIButton();
  InitModuleLocalization();
  InitModuleInterpolation();
  InitModuleTime();
  InitModuleVirtualGfx();
  InitModuleGraphicsManager();
  // The name "onButtonClick" is the one Create gives to registerListenerMethod, so both have to be
  // changed together.
  RegisterType<TGUIModalWindow>()
      .Constant(u"Z_INDEX", TGUIModalWindow::Z_INDEX)
      .Field(u"DarkenedArea", &TGUIModalWindow::DarkenedArea)
      .Field(u"darkenedAreaAlpha", &TGUIModalWindow::darkenedAreaAlpha)
      .Field(u"screenArea", &TGUIModalWindow::screenArea)
      .Field(u"buttons", &TGUIModalWindow::buttons)
      .Field(u"autoAdjustHeight", &TGUIModalWindow::autoAdjustHeight)
      .Field(u"closeActionStarted", &TGUIModalWindow::closeActionStarted)
      .Field(u"closeActionTime", &TGUIModalWindow::closeActionTime)
      .Field(u"closeActionDuration", &TGUIModalWindow::closeActionDuration)
      .Field(u"closeActionStartPosition", &TGUIModalWindow::closeActionStartPosition)
      .Method(u"Create", &TGUIModalWindow::Create)
      .Method(u"Initialize", &TGUIModalWindow::Initialize)
      .Method(u"SetDialogueType", &TGUIModalWindow::SetDialogueType)
      .Method(u"Recenter", &TGUIModalWindow::Recenter)
      .Method(u"Open", &TGUIModalWindow::Open)
      .Method(u"Close", &TGUIModalWindow::Close)
      .Method(u"canClose", &TGUIModalWindow::canClose)
      .Method(u"IsClosed", &TGUIModalWindow::IsClosed)
      .Method(u"IsClosing", &TGUIModalWindow::IsClosing)
      .Method(u"onButtonClick", &TGUIModalWindow::onButtonClick)
      .Method(u"Resize", &TGUIModalWindow::Resize)
      .Method(u"onStatusAppearanceChange", &TGUIModalWindow::onStatusAppearanceChange)
      .Method(u"Update", &TGUIModalWindow::Update)
      .Method(u"DrawBackground", &TGUIModalWindow::DrawBackground)
      .Method(u"DrawContent", &TGUIModalWindow::DrawContent);
}
