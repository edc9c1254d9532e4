/*
 * Shows message boxes on top of the game, each a TError wrapping a modal window. Create puts a box
 * into two shared lists of opposite order: drawing walks from oldest to newest so the newest lies
 * on top, updating walks from newest to oldest so the topmost box gets the click first. The lists
 * keep a box alive until its window has closed and Update takes it out of both.
 */
#include "game/ingame/error.h"

#include "Qelt/core/localization.h"
#include "Qelt/gfx/guigamewindow.h"
#include "Qelt/gfx/helper.h"
#include "Qelt/gfx/inputmanager.h"
#include "Qelt/platform/console.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/sharedstate.h"
#include "Qelt/platform/typebuilder.h"
#include "game/base/gamebase.h"
#include "game/ingame/gamescreen.h"

namespace {

// The building's view above the interface panel, which boxes of flag 0 darken and centre in.
constexpr float kBuildingViewWidth = 800;
constexpr float kBuildingViewHeight = 385;

struct ErrorState {
  TList list;
  TList listReversed;
  int32_t lastID = 0;

  // Not copyable, because the boxes' links belong to these particular lists.
  ErrorState() = default;
  ErrorState(const ErrorState&) = delete;
  ErrorState& operator=(const ErrorState&) = delete;
  // Boxes that outlive the lists forget their links into them.
  ~ErrorState() {
    // One list is enough, as Create and Unlink keep every box in both or in neither.
    for (const Value& value : list) {
      if (const auto box = value.As<TError>()) {
        box->link.reset();
        box->linkReversed.reset();
      }
    }
  }
};

ErrorState& State() { return SharedState<ErrorState>::Get(); }

}  // namespace

TList& TError::List() { return State().list; }
TList& TError::ListReversed() { return State().listReversed; }
int32_t& TError::LastID() { return State().lastID; }

// The caller may drop the result, since the lists hold the box. Flag 0 confines darkening and
// centring to the building view; other values leave the window's own areas.
std::shared_ptr<TError> TError::Create(StringView title, StringView message, int32_t flag) {
  auto box = std::make_shared<TError>();
  box->title = String(title);
  box->message = String(message);
  // The counter holds the next id: the first box gets 0, the second 1, and closing a box frees
  // none.
  box->id = LastID()++;
  box->link = List().AddLast(Value(box));
  box->linkReversed = ListReversed().AddFirst(Value(box));

  // The game modal window brings black text, white captions and the caption centred at the top.
  auto window = NewWidget<TGUIGameModalWindow>(nullptr, TVec2D::Create(400, 120), u"SYSTEM");
  if (window->guiCaptionTextBox) window->guiCaptionTextBox->SetFont(nullptr);
  window->SetDialogueType(0);
  if (window->guiBackground) window->guiBackground->spriteBaseName = u"gfx_gui_window";
  if (flag == 0) {
    window->DarkenedArea = TRectangle::Create(0, 0, kBuildingViewWidth, kBuildingViewHeight);
    window->screenArea = TRectangle::Create(0, 0, kBuildingViewWidth, kBuildingViewHeight);
  }
  window->SetCaption(title);
  window->SetValue(message);
  // The box calls the window's Update and Draw itself.
  window->SetManaged(0);
  box->window = window;
  return box;
}

int TError::onClick(TEventBase&) {
  GetConsole().WriteLine(u"clicked gui");
  return 0;
}

std::shared_ptr<TError> TError::CreateNotEnoughMoneyError() {
  return Create(GetLocale(u"ERROR_NOT_ENOUGH_MONEY"), GetLocale(u"ERROR_NOT_ENOUGH_MONEY_TEXT"), 0);
}

// A box that is still closing counts as active until Update unlinks it.
int TError::hasActiveError() { return List().IsEmpty() ? 0 : 1; }

int TError::DrawErrors() {
  for (const Value& value : List().ToVector()) {
    if (const auto box = value.As<TError>()) box->Draw();
  }
  return 0;
}

// Walks a copy of the list, because Update may unlink boxes on the way. Boxes 0, 1, 2 are updated
// as 2, 1, 0.
int TError::UpdateErrors() {
  for (const Value& value : ListReversed().ToVector()) {
    if (const auto box = value.As<TError>()) box->Update();
  }
  return 0;
}

// Clearing the links makes a second call harmless.
void TError::Unlink() {
  if (link) List().RemoveLink(*link);
  if (linkReversed) ListReversed().RemoveLink(*linkReversed);
  link.reset();
  linkReversed.reset();
}

int TError::Update() {
  if (!window) return 0;
  TMouseManager& mouse = MouseManager();
  // Tested before the window's own Update, so a click anywhere on the box closes it. The IsClosing
  // test keeps further clicks from calling Close again.
  if (!window->IsClosing() && mouse.isClicked(1) && THelper::MouseInRect(*window->GetScreenRect())) {
    window->Close(-1);
    // Otherwise the boxes updated after this one would see the same click.
    mouse.ResetKey(1);
    return 1;
  }
  window->Update();
  if (window->IsClosed()) {
    window->Remove();
    // The lists may hold the last reference to this box.
    const auto self = Self<TError>();
    // Unlink still resets the box's links after the removals, so the box must outlive them.
    Unlink();
    return 1;
  }
  // While a box is open, nothing behind it takes the right click or a long left click.
  mouse.ResetKey(2);
  mouse.ResetLongClicked(1, 0);
  return 0;
}

int TError::Draw() {
  if (window) window->Draw();
  // Replaces any cursor state set earlier in the frame.
  GetGameBase().cursorstate = 0;
  return 0;
}

// Hooks up only the drawing; UpdateErrors must be called from the game's update, or boxes never
// close.
void InitModuleError() {
  ZEVRA_INIT_ONCE();
  InitModuleContainers();
  InitModuleEventManager();
  InitModuleLocalization();
  InitModuleGUIGameWindow();
  InitModuleHelper();
  InitModuleInput();
  InitModuleGameBase();
  InitModuleGameScreen();
  // The game screens draw the open boxes in their overlay step.
  SetGameScreenErrorDrawing([] { TError::DrawErrors(); });
  using E = TError;
  RegisterType<E>()
      .Field(u"window", &E::window)
      .Field(u"title", &E::title)
      .Field(u"message", &E::message)
      .Field(u"id", &E::id)
      .Function(u"Create", &E::Create)
      .Function(u"onClick", &E::onClick)
      .Function(u"CreateNotEnoughMoneyError", &E::CreateNotEnoughMoneyError)
      .Function(u"hasActiveError", &E::hasActiveError)
      .Function(u"DrawErrors", &E::DrawErrors)
      .Function(u"UpdateErrors", &E::UpdateErrors)
      .Method(u"Update", &E::Update)
      .Method(u"Draw", &E::Draw);
}
