/*
 * Builds modal tip windows on demand and decides which one is on screen. ShowByHelpGUID looks a
 * window up in the shared map, makes it current and calls its Show, which either declines or
 * builds the dialogue, text area and check boxes afresh. The collection's Update then has to run
 * regularly: it drives the current window and, as that closes, announces it, releases the lock and
 * turns hideFlag into showHelp or disabledHelpGUIDs, which later Show calls read. A window has to
 * be added before it can be found by its GUID.
 */
#include "game/ingame/ingamehelpwindow.h"

#include <algorithm>
#include <map>

#include "Qelt/core/localization.h"
#include "Qelt/gfx/guievents.h"
#include "Qelt/gfx/guimanager.h"
#include "Qelt/gfx/guiwindowbase.h"
#include "Qelt/gfx/inputmanager.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/numeric.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"
#include "game/ingame/ingameevents.h"

namespace {

constexpr float kTextAreaWidth = 532;
constexpr float kTextAreaHeight = 188;
// Without the check boxes the text area takes their row too.
constexpr float kTextAreaHeightWithoutOptions = 210;
// The row starts 2 below the 188 high text area; the 210 high one runs across it, so it is meant
// for hidden check boxes.
constexpr float kCheckboxTop = 190;
constexpr float kCheckboxGap = 20;
constexpr float kButtonWidth = 180;

// Kept outside the collection object, so neither the windows nor the lock are among its registered
// fields.
struct HelpState {
  // Lower-case help GUID -> window.
  std::map<String, std::shared_ptr<TIngameHelpWindow>> windows;
  // Keeps the current window from being replaced until it closes.
  int locked = 0;
};

HelpState& State() { return SharedState<HelpState>::Get(); }

// Both sides are lowered because disabledHelpGUIDs keeps the spelling it was given: "NewsStudio"
// there matches "newsstudio".
bool SameGUID(StringView a, StringView b) { return ToLowerText(a) == ToLowerText(b); }

// A check box of the window's state at the position with the localized caption.
std::shared_ptr<TGUICheckBox> NewCheckbox(float x, const TLowerString& state, const String& captionKey) {
  auto box =
      NewWidget<TGUICheckBox>(TVec2D::Create(x, kCheckboxTop), TVec2D::Create(-1, -1), u"", state.orig);
  box->SetFont(GetBitmapFont(u"default", 12));
  const String caption = GetLocale(captionKey);
  box->SetCaptionValues(caption, caption);
  return box;
}

}  // namespace

// The window ----------------------------------------------------------------------------------------

TIngameHelpWindow& TIngameHelpWindow::Init(StringView newTitle, StringView newContent, StringView guid) {
  area = TRectangle::Create(100, 20, 600, 350);
  // ShowByHelpGUID compares this field directly with a lower-case GUID, so it has to be lower
  // case. The state name below is built from it.
  helpGUID = ToLowerText(guid);
  content = String(newContent);
  title = String(newTitle);
  state = TLowerString::Create(u"INGAMEHELP_" + helpGUID);
  return *this;
}

int TIngameHelpWindow::Show(int force) {
  const auto collection = IngameHelpWindowCollection();
  // With a showLimit of 2, shownTimes of 0, 1 and 2 pass and 3 declines. Forced shows skip the
  // test but are still counted below.
  if (force == 0 && (collection->showHelp == 0 || collection->IsDisabledHelpGUID(helpGUID) ||
                     (showLimit > 0 && shownTimes > showLimit))) {
    return 0;
  }
  ++shownTimes;
  // Takes down an earlier build with its listeners, so showing again does not leave two dialogues
  // or double notifications. It also clears active, which is set again once the new dialogue is
  // open.
  Remove();
  // Covers a window whose fields were filled without Init.
  if (!state) state = TLowerString::Create(u"INGAMEHELP_" + helpGUID);
  modalDialogue = NewWidget<TGUIModalWindow>(TVec2D::Create(0, 0), TVec2D::Create(600, 320), state->orig);
  // A copy, so the dialogue does not share its rectangle with the window, which needs area again
  // for the next Show.
  if (area) modalDialogue->screenArea = area->Copy();
  modalDialogue->_defaultValueColor = TColor::black->Copy();
  WindowDefaultCaptionColor() = TColor::white->Copy();
  modalDialogue->SetCaptionArea(TRectangle::Create(-1, 10, -1, 25));
  if (modalDialogue->guiCaptionTextBox)
    modalDialogue->guiCaptionTextBox->SetValueAlignment(TVec2D::Create(0.5f, 0));
  modalDialogue->SetDialogueType(1);
  if (!modalDialogue->buttons.empty()) {
    const auto& ok = modalDialogue->buttons.front();
    ok->SetValue(GetLocale(u"OK"));
    // Only the width changes; the button keeps its height.
    ok->Resize(kButtonWidth, ok->rect->GetH());
    // The wider button is centred again.
    modalDialogue->Resize(0, 0);
  }
  // The dialogue's own value stays empty because the text goes into guiTextArea, which can use its
  // own font and word wrap.
  modalDialogue->SetCaptionAndValue(title, u"");
  // Has to run before the listeners are registered, since they are tied to the check boxes it
  // creates.
  BuildContent();
  modalDialogue->Open();
  active = 1;
  const ObjectPtr self = Self();
  _eventListeners.push_back(EventManager().registerListenerMethod(GUICheckBoxEvent::kOnSetChecked, self,
                                                                  u"OnSetCheckbox", Value(checkboxHideAll)));
  // Null when a tip that is already switched off was forced open.
  if (checkboxHideThis) {
    _eventListeners.push_back(EventManager().registerListenerMethod(
        GUICheckBoxEvent::kOnSetChecked, self, u"OnSetCheckbox", Value(checkboxHideThis)));
  }
  return 1;
}

void TIngameHelpWindow::BuildContent() {
  const auto panel = modalDialogue->GetGuiContent();
  guiTextArea = NewWidget<TGUITextArea>(
      TVec2D::Create(0, 0),
      TVec2D::Create(kTextAreaWidth, showHideOption != 0 ? kTextAreaHeight : kTextAreaHeightWithoutOptions),
      state->orig);
  guiTextArea->SetFont(GetBitmapFont(u"default", 14));
  guiTextArea->textColor = TColor::black->Copy();
  guiTextArea->SetWordwrap(1);
  guiTextArea->SetValue(content);
  panel->AddChild(guiTextArea);
  // A rebuilt window may still hold the box of its last build. Show, EnableHideOption and
  // OnSetCheckbox take null to mean that there is none.
  checkboxHideThis = nullptr;
  float x = 0;
  if (!IngameHelpWindowCollection()->IsDisabledHelpGUID(helpGUID)) {
    checkboxHideThis = NewCheckbox(0, *state, u"DO_NOT_SHOW_AGAIN");
    panel->AddChild(checkboxHideThis);
    // The second box follows the first: a width of 130.6 plus the gap of 20 is cut to 150. Without
    // the first box x stays 0.
    x = static_cast<float>(TruncToInt(checkboxHideThis->GetScreenWidth() + kCheckboxGap));
  }
  checkboxHideAll = NewCheckbox(x, *state, u"DO_NOT_SHOW_ANY_TIPS");
  panel->AddChild(checkboxHideAll);
  hideRoomTakenBack_ = false;
  // The boxes are built and then hidden, not left out, because EnableHideOption needs
  // checkboxHideAll and its height to work on a built window.
  if (showHideOption == 0) {
    if (checkboxHideThis) checkboxHideThis->Hide();
    checkboxHideAll->Hide();
  }
}

// Before the first Show this only stores the flag for BuildContent and returns 0. On a built
// window, switching off adds the box height to the text area: with a box 22 high, 188 becomes 210.
int TIngameHelpWindow::EnableHideOption(int enable) {
  showHideOption = enable;
  if (!guiTextArea || !checkboxHideAll) return 0;
  const float room = checkboxHideAll->GetScreenHeight();
  const float height = guiTextArea->rect->GetH();
  if (enable == 0 && checkboxHideAll->IsVisible()) {
    if (checkboxHideThis) checkboxHideThis->Hide();
    checkboxHideAll->Hide();
    guiTextArea->Resize(-1, height + room);
  } else if (!hideRoomTakenBack_) {
    // Any other call takes the room back, once per built window.
    hideRoomTakenBack_ = true;
    guiTextArea->Resize(-1, height - room);
  }
  return 1;
}

int TIngameHelpWindow::OnSetCheckbox(TEventBase& event) {
  if (!event.GetSender().As<TGUICheckBox>()) return 0;
  // Both boxes are read again whichever one sent the event. "All" is tested first and wins when
  // both are checked; unchecking it then falls back to HIDE_THIS.
  if (checkboxHideAll && checkboxHideAll->IsChecked()) {
    hideFlag = HIDE_ALL;
  } else if (checkboxHideThis && checkboxHideThis->IsChecked()) {
    hideFlag = HIDE_THIS;
  } else {
    hideFlag = HIDE_NONE;
  }
  return 1;
}

// Also works when nothing is built. modalDialogue keeps its pointer, so IsClosed and IsClosing go
// on asking the old dialogue until the next Show replaces it.
int TIngameHelpWindow::Remove() {
  if (modalDialogue) modalDialogue->Remove();
  active = 0;
  EventManager().unregisterListenersByLinks(_eventListeners);
  _eventListeners.clear();
  return 1;
}

int TIngameHelpWindow::IsClosed() const { return modalDialogue ? modalDialogue->IsClosed() : 1; }

// True only between the start of the close action and its end, so it never holds together with
// IsClosed.
int TIngameHelpWindow::IsClosing() const {
  return modalDialogue && modalDialogue->closeActionStarted != 0 && !modalDialogue->IsClosed() ? 1 : 0;
}

int TIngameHelpWindow::Update() {
  if (active == 0) return 0;
  // The dialogue closes by itself; this is where the window notices and drops its listeners.
  if (modalDialogue && modalDialogue->IsClosed()) {
    active = 0;
    Remove();
    return 0;
  }
  // Runs before the mouse is reset below, so the window's own widgets still get those clicks.
  GUIManager().Update(state, TGUIManager::Z_OPEN, TGUIManager::Z_OPEN, 3);
  // Nothing behind the window takes the right click or a long left click.
  MouseManager().ResetKey(2);
  MouseManager().ResetLongClicked(1, 0);
  return 1;
}

int TIngameHelpWindow::Render() {
  if (active != 0) GUIManager().Draw(state, TGUIManager::Z_OPEN, TGUIManager::Z_OPEN, 3);
  return 0;
}

// The collection ------------------------------------------------------------------------------------

std::shared_ptr<TIngameHelpWindowCollection> TIngameHelpWindowCollection::GetInstance() {
  return InstanceSlot<TIngameHelpWindowCollection>::Get();
}

std::shared_ptr<TIngameHelpWindowCollection> IngameHelpWindowCollection() {
  return TIngameHelpWindowCollection::GetInstance();
}

int TIngameHelpWindowCollection::Add(const std::shared_ptr<TIngameHelpWindow>& window) {
  if (!window) return 0;
  // Lowered again because helpGUID is a public field that can be set without Init. Changing it
  // after Add leaves the window under its old key.
  State().windows[ToLowerText(window->helpGUID)] = window;
  return 1;
}

std::shared_ptr<TIngameHelpWindow> TIngameHelpWindowCollection::Get(StringView helpGUID) const {
  const auto& windows = State().windows;
  const auto found = windows.find(ToLowerText(helpGUID));
  return found == windows.end() ? nullptr : found->second;
}

// For an unknown GUID Get returns null, so unless locked the current window is removed and none
// takes its place.
int TIngameHelpWindowCollection::SetCurrentByHelpGUID(StringView helpGUID) {
  return SetCurrent(Get(helpGUID));
}

// Also returns 0 when the window is already current, so 0 does not have to mean that another one
// is there.
int TIngameHelpWindowCollection::SetCurrent(const std::shared_ptr<TIngameHelpWindow>& window) {
  if (window == currentIngameHelpWindow || State().locked != 0) return 0;
  // A replaced window goes at once, without a closing event from here.
  if (currentIngameHelpWindow) currentIngameHelpWindow->Remove();
  currentIngameHelpWindow = window;
  return 1;
}

// Can be set before or after a window is shown. The collection's Update clears it while the
// current window is closing.
int TIngameHelpWindowCollection::LockCurrent() {
  State().locked = 1;
  return 1;
}

int TIngameHelpWindowCollection::ShowByHelpGUID(StringView helpGUID, int force) {
  if (force == 0 && State().locked != 0) return 0;
  const String guid = ToLowerText(helpGUID);
  if (!currentIngameHelpWindow || currentIngameHelpWindow->helpGUID != guid) SetCurrentByHelpGUID(guid);
  const auto current = currentIngameHelpWindow;
  if (!current) return 0;
  // An open window is left alone, as a rebuild would lose the check box states and count as
  // another show.
  if (current->helpGUID == guid && current->active != 0) return 0;
  // Show may still decline because of the player's choices or the limit; then no event is sent.
  if (current->Show(force) != 1) return 0;
  Announce(InGameHelpEvent::kShowHelpWindow, current);
  return 1;
}

int TIngameHelpWindowCollection::IsDisabledHelpGUID(StringView helpGUID) const {
  return std::any_of(disabledHelpGUIDs.begin(), disabledHelpGUIDs.end(),
                     [&](const String& disabled) { return SameGUID(disabled, helpGUID); })
             ? 1
             : 0;
}

int TIngameHelpWindowCollection::EnableHelpGUID(StringView helpGUID, int enable) {
  const auto found = std::find_if(disabledHelpGUIDs.begin(), disabledHelpGUIDs.end(),
                                  [&](const String& disabled) { return SameGUID(disabled, helpGUID); });
  if (enable != 0 && found != disabledHelpGUIDs.end()) disabledHelpGUIDs.erase(found);
  // Adds only when no spelling of the GUID is present, so one erase above is enough for entries
  // made here. enable is tested first, so the iterator is not used after an erase.
  if (enable == 0 && found == disabledHelpGUIDs.end()) disabledHelpGUIDs.emplace_back(helpGUID);
  return 1;
}

void TIngameHelpWindowCollection::Announce(StringView trigger,
                                           const std::shared_ptr<TIngameHelpWindow>& window) {
  auto data = TData::Create();
  data->Add(u"window", Value(window));
  TEventSimple::Create(trigger, data, Value(Self()))->Trigger();
}

int TIngameHelpWindowCollection::Update() {
  // The local pointer keeps the window alive through the announcements, even if a listener changes
  // the current window.
  const auto current = currentIngameHelpWindow;
  if (!current) return 0;
  // Taken before the window's update, so a change from 0 to 1 during that call is announced once,
  // not on each frame of the closing.
  const int wasClosing = current->IsClosing();
  current->Update();
  if (current->IsClosing() != 0) {
    if (wasClosing == 0) Announce(InGameHelpEvent::kCloseHelpWindow, current);
    State().locked = 0;
    // Runs on every update while the window closes; repeating it changes nothing, since the GUID
    // is added once.
    if (current->hideFlag == TIngameHelpWindow::HIDE_THIS) EnableHelpGUID(current->helpGUID, 0);
    // Stops unforced shows of every window, not just this one.
    if (current->hideFlag == TIngameHelpWindow::HIDE_ALL) showHelp = 0;
  } else if (current->IsClosed() != 0) {
    Announce(InGameHelpEvent::kClosedHelpWindow, current);
    // Cleared after the announcement, so listeners still find the window as the current one.
    currentIngameHelpWindow = nullptr;
  }
  return 0;
}

int TIngameHelpWindowCollection::Render() {
  if (currentIngameHelpWindow) currentIngameHelpWindow->Render();
  return 0;
}

void InitModuleIngameHelpWindow() {
  ZEVRA_INIT_ONCE();
  InitModuleEventManager();
  InitModuleLocalization();
  InitModuleGUIModalWindow();
  InitModuleGUITextArea();
  InitModuleGUICheckBox();
  InitModuleInput();
  using W = TIngameHelpWindow;
  // "nosave" marks what Show builds anew: the widgets and listener links. The name "OnSetCheckbox"
  // has to match the text Show passes when it registers its listeners.
  RegisterType<W>()
      .Constant(u"HIDE_NONE", W::HIDE_NONE)
      .Constant(u"HIDE_THIS", W::HIDE_THIS)
      .Constant(u"HIDE_ALL", W::HIDE_ALL)
      .Field(u"area", &W::area)
      .Field(u"modalDialogue", &W::modalDialogue, u"nosave")
      .Field(u"guiTextArea", &W::guiTextArea, u"nosave")
      .Field(u"checkboxHideThis", &W::checkboxHideThis, u"nosave")
      .Field(u"checkboxHideAll", &W::checkboxHideAll, u"nosave")
      .Field(u"_eventListeners", &W::_eventListeners, u"nosave")
      .Field(u"active", &W::active)
      .Field(u"helpGUID", &W::helpGUID)
      .Field(u"title", &W::title)
      .Field(u"content", &W::content)
      .Field(u"hideFlag", &W::hideFlag)
      .Field(u"showHideOption", &W::showHideOption)
      .Field(u"shownTimes", &W::shownTimes)
      .Field(u"showLimit", &W::showLimit)
      .Field(u"state", &W::state)
      .Method(u"Init", &W::Init)
      .Method(u"Show", &W::Show)
      .Method(u"EnableHideOption", &W::EnableHideOption)
      .Method(u"OnSetCheckbox", &W::OnSetCheckbox)
      .Method(u"Remove", &W::Remove)
      .Method(u"IsClosed", &W::IsClosed)
      .Method(u"IsClosing", &W::IsClosing)
      .Method(u"Update", &W::Update)
      .Method(u"Render", &W::Render);
  using C = TIngameHelpWindowCollection;
  // The player's choices, showHelp and disabledHelpGUIDs, carry no "nosave"; the current window
  // does. LockCurrent is static and so is registered as a function.
  RegisterType<C>()
      .Field(u"showHelp", &C::showHelp)
      .Field(u"disabledHelpGUIDs", &C::disabledHelpGUIDs)
      .Field(u"currentIngameHelpWindow", &C::currentIngameHelpWindow, u"nosave")
      .Method(u"Add", &C::Add)
      .Method(u"Get", &C::Get)
      .Method(u"SetCurrentByHelpGUID", &C::SetCurrentByHelpGUID)
      .Method(u"SetCurrent", &C::SetCurrent)
      .Method(u"GetCurrent", &C::GetCurrent)
      .Function(u"LockCurrent", &C::LockCurrent)
      .Method(u"ShowByHelpGUID", &C::ShowByHelpGUID)
      .Method(u"IsDisabledHelpGUID", &C::IsDisabledHelpGUID)
      .Method(u"EnableHelpGUID", &C::EnableHelpGUID)
      .Method(u"Update", &C::Update)
      .Method(u"Render", &C::Render);
  // Asked for only now, when both types are registered.
  IngameHelpWindowCollection();
}
