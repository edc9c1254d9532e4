/*
 * Manages a tree of screens and the change from one to another, with enter and leave effects and
 * events that can veto a change. GoToScreen asks the listeners and then either switches at once
 * through _SetCurrentScreen or, when the current screen has a leave effect, notes the goal in
 * targetScreen through _SetTargetScreen. UpdateCurrent advances that effect and makes the switch
 * once it has finished, so a delayed change needs repeated calls of UpdateCurrent to end.
 * DrawCurrent reads the same state to choose the effect it draws.
 */
#include "Qelt/gfx/screen.h"

#include <functional>
#include <unordered_set>

#include "Qelt/core/eventmanager.h"
#include "Qelt/core/logger.h"
#include "Qelt/gfx/guievents.h"
#include "Qelt/platform/console.h"
#include "Qelt/platform/exception.h"
#include "Qelt/platform/module.h"
#include "Qelt/platform/singleton.h"
#include "Qelt/platform/typebuilder.h"

namespace {

// Fires a screen event at once, with data {key: screen} when a key is given; 1 when vetoed.
int FireScreenEvent(StringView trigger, const std::shared_ptr<TScreen>& sender, StringView key = {},
                    const std::shared_ptr<TScreen>& screen = nullptr) {
  std::shared_ptr<TData> data;
  // With a key the entry is there even when screen is null: a change to the base screen sends
  // "toScreen" holding null. Without a key, listeners get null data.
  if (!key.empty()) {
    data = TData::Create();
    data->Add(Value(key), Value(screen));
  }
  return TEventSimple::Create(trigger, data, Value(sender))->Trigger().isVeto();
}

std::shared_ptr<TScreen> ScreenIn(const TMap& map, StringView name) {
  return map.ValueForKey(Value(ToLowerText(name))).As<TScreen>();
}

// The first screen below screen, depth first in key order, that matches; every screen is visited
// once (seen), so the walk ends whatever the sub-screens hold.
std::shared_ptr<TScreen> FindBelow(const TScreen& screen, std::unordered_set<const TScreen*>& seen,
                                   const std::function<bool(const TScreen&)>& match) {
  // A child is tested before its own descendants, and these before the next sibling: with a
  // holding c, next to b, the order is a, c, b. Callers put the starting screen into seen, so a
  // loop back to it is not followed.
  for (const auto& [key, value] : *screen.subScreens) {
    auto child = value.As<TScreen>();
    if (!child || !seen.insert(child.get()).second) continue;
    if (match(*child)) return child;
    if (auto found = FindBelow(*child, seen, match)) return found;
  }
  return nullptr;
}

int EffectFinished(const std::shared_ptr<TScreenChangeEffect>& effect) {
  // No effect counts as finished, so a screen without one does not hold up a change.
  return effect ? effect->Finished() : 1;
}

void AdvanceEffect(const std::shared_ptr<TScreenChangeEffect>& effect) {
  if (effect && !effect->Finished()) effect->Update();
}

}  // namespace

// Sets up this object rather than making a new one; effects already set are kept and rewound.
TScreen& TScreen::Create(StringView newName) {
  name = String(newName);
  if (_enterScreenEffect) _enterScreenEffect->Reset();
  if (_leaveScreenEffect) _leaveScreenEffect->Reset();
  return *this;
}

void TScreen::SetGroupName(StringView newGroup, StringView newName) {
  SetGroup(newGroup);
  SetName(newName);
}

void TScreen::SetScreenChangeEffects(const std::shared_ptr<TScreenChangeEffect>& enterEffect,
                                     const std::shared_ptr<TScreenChangeEffect>& leaveEffect) {
  _enterScreenEffect = enterEffect;
  _leaveScreenEffect = leaveEffect;
}

// Asks about the leave effect alone, since that is what delays a change: an enter effect plays
// after the switch, on the new screen.
int TScreen::HasScreenChangeEffect(const std::shared_ptr<TScreen>&) const {
  return _leaveScreenEffect ? 1 : 0;
}

int TScreen::HasParentScreen(StringView parentName) const {
  // Each ancestor once: a chain that runs back into itself ends.
  std::unordered_set<const TScreen*> seen{this};
  for (auto parent = parentScreen.lock(); parent && seen.insert(parent.get()).second;
       parent = parent->parentScreen.lock()) {
    if (parent->name == parentName) return 1;
  }
  return 0;
}

// Compares names exactly as they are stored, at any depth, where GetSubScreen goes by lower-case
// keys.
int TScreen::HasSubScreen(StringView subName) const {
  std::unordered_set<const TScreen*> seen{this};
  return FindBelow(*this, seen, [&](const TScreen& child) { return child.name == subName; }) ? 1 : 0;
}

void TScreen::AddSubScreen(const std::shared_ptr<TScreen>& screen) {
  if (!screen) return;
  // A screen below itself would hold itself: a tree no lookup could leave.
  if (screen.get() == this || screen->IsAbove(*this)) {
    const String quoted = u"Screen \"" + screen->name + u"\" cannot be ";
    TLogger::Log(u"TScreen.AddSubScreen()",
                 screen.get() == this ? quoted + u"its own sub-screen."
                                      : quoted + u"a sub-screen of \"" + name + u"\", which lies below it.",
                 LOG_ERROR);
    return;
  }
  // The parent link is weak, so a child does not keep its parent alive. The key below is made from
  // the name at this moment: take a screen out before renaming it, as RemoveSubScreen builds its
  // key from the current name.
  screen->parentScreen = Self<TScreen>();
  subScreens->Insert(Value(ToLowerText(screen->name)), screen);
}

void TScreen::RemoveSubScreen(const std::shared_ptr<TScreen>& screen) {
  if (!screen) return;
  screen->parentScreen.reset();
  subScreens->Remove(Value(ToLowerText(screen->name)));
}

std::shared_ptr<TScreen> TScreen::GetSubScreen(StringView subName) const {
  // A direct child wins over a deeper screen of the same name.
  if (auto direct = ScreenIn(*subScreens, subName)) return direct;
  // Else the first screen below, in key order, that holds one of that name directly.
  std::unordered_set<const TScreen*> seen{this};
  const auto holder = FindBelow(
      *this, seen, [&](const TScreen& child) { return ScreenIn(*child.subScreens, subName) != nullptr; });
  // FindBelow gives the screen that holds the match, not the match itself, hence the second
  // lookup.
  return holder ? ScreenIn(*holder->subScreens, subName) : nullptr;
}

// Goes by identity, not by name; AddSubScreen uses it to refuse a loop.
bool TScreen::IsAbove(const TScreen& screen) const {
  std::unordered_set<const TScreen*> seen{this};
  return FindBelow(*this, seen, [&](const TScreen& child) { return &child == &screen; }) != nullptr;
}

int TScreen::FinishedLeaveEffect() const { return EffectFinished(_leaveScreenEffect); }

int TScreen::FinishedEnterEffect() const { return EffectFinished(_enterScreenEffect); }

// The order matters: listeners of the begin event run before Start, and the effect is reset last,
// so one that Start has just put in place is reset as well. The state stays STATE_ENTERING until
// UpdateCurrent sees the enter effect finished.
void TScreen::BeginEnter(const std::shared_ptr<TScreen>& fromScreen) {
  state = STATE_ENTERING;
  FireScreenEvent(ScreenEvent::kOnBeginEnter, Self<TScreen>(), u"fromScreen", fromScreen);
  Start();
  if (_enterScreenEffect) _enterScreenEffect->Reset();
}

void TScreen::FinishEnter() {
  state = STATE_NONE;
  FireScreenEvent(ScreenEvent::kOnFinishEnter, Self<TScreen>());
}

void TScreen::BeginLeave(const std::shared_ptr<TScreen>&) {
  state = STATE_LEAVING;
  // Without the reset, an effect still finished from an earlier change would let UpdateCurrent
  // switch on its next call.
  if (_leaveScreenEffect) _leaveScreenEffect->Reset();
}

void TScreen::FinishLeave(const std::shared_ptr<TScreen>&) { state = STATE_NONE; }

int TScreen::TryLeave(const std::shared_ptr<TScreen>& toScreen) {
  return FireScreenEvent(ScreenEvent::kOnTryLeave, Self<TScreen>(), u"toScreen", toScreen) ? 0 : 1;
}

// The first collection made becomes the shared instance; later ones go to the caller without
// replacing it.
std::shared_ptr<TScreenCollection> TScreenCollection::Create(const std::shared_ptr<TScreen>& baseScreen) {
  auto collection = std::make_shared<TScreenCollection>();
  collection->baseScreen = baseScreen;
  if (!InstanceSlot<TScreenCollection>::Exists()) InstanceSlot<TScreenCollection>::Set(collection);
  return collection;
}

std::shared_ptr<TScreenCollection> TScreenCollection::GetInstance() {
  if (!InstanceSlot<TScreenCollection>::Exists()) Create(nullptr);
  return InstanceSlot<TScreenCollection>::Get();
}

std::shared_ptr<TScreen> TScreenCollection::GetCurrentScreen() const {
  return currentScreen ? currentScreen : baseScreen;
}

void TScreenCollection::Add(const std::shared_ptr<TScreen>& screen) {
  if (screen) screens->Insert(Value(ToLowerText(screen->name)), screen);
}

void TScreenCollection::Remove(const std::shared_ptr<TScreen>& screen) {
  if (screen) RemoveByName(screen->name);
}

void TScreenCollection::RemoveByName(StringView name) { screens->Remove(Value(ToLowerText(name))); }

// Raises for an unknown name instead of returning null, so a GoToScreen by a wrong name ends
// before it fires an event.
std::shared_ptr<TScreen> TScreenCollection::GetScreen(StringView name) const {
  auto screen = ScreenIn(*screens, name);
  if (!screen) Throw(u"TScreen: " + String(name) + u" not found.");
  return screen;
}

// A given screen wins over the name; with neither, the goal is the base screen. Returns 1 when
// that screen is already current or the change is made or begun, 0 when a veto stops it. With
// force the vetoes are still asked for and written to the console, but passed over.
int TScreenCollection::GoToScreen(const std::shared_ptr<TScreen>& requested, StringView name, int force) {
  const auto current = GetCurrentScreen();
  if (current && current->name == ToLowerText(name)) return 1;
  auto screen = requested;
  if (!screen && !name.empty()) screen = GetScreen(name);
  if ((screen ? screen : baseScreen) == current) return 1;

  // Sent before either veto is asked, so it does not yet mean that the change will happen;
  // kOnBeginLeave does, as it follows both checks.
  FireScreenEvent(ScreenEvent::kOnLeave, current, u"toScreen", screen);
  if (current && !current->TryLeave(screen)) {
    GetConsole().WriteLine(u"currentScreen.TryLeave failed");
    if (!force) return 0;
  }
  if (screen && FireScreenEvent(ScreenEvent::kOnTryEnter, screen, u"fromScreen", current)) {
    GetConsole().WriteLine(u"screen.onTryEnter forbidden");
    if (!force) return 0;
  }
  FireScreenEvent(ScreenEvent::kOnBeginLeave, current, u"toScreen", screen);
  if (current && current->HasScreenChangeEffect(screen)) return _SetTargetScreen(screen);
  targetScreen = nullptr;
  return _SetCurrentScreen(screen);
}

// BeginEnter runs while currentScreen still holds the old screen, so its listeners find that one
// current; kOnFinishLeave goes out after the switch. When the screen is already set, no event is
// fired, but the transition flag is still cleared.
int TScreenCollection::_SetCurrentScreen(const std::shared_ptr<TScreen>& screen) {
  if (screen != currentScreen) {
    const auto old = GetCurrentScreen();
    if (screen) screen->BeginEnter(old);
    currentScreen = screen;
    FireScreenEvent(ScreenEvent::kOnFinishLeave, old, u"toScreen", screen);
  }
  screenTransitionActive = 0;
  return 1;
}

// Begins a change without making it: the old screen stays current, and goes on being updated and
// drawn, until its leave effect ends.
int TScreenCollection::_SetTargetScreen(const std::shared_ptr<TScreen>& screen) {
  screenTransitionActive = 1;
  if (auto current = GetCurrentScreen()) current->BeginLeave(screen);
  targetScreen = screen;
  return 1;
}

int TScreenCollection::GoToMainScreen() { return GoToScreen(nullptr, u"", 0); }

int TScreenCollection::GoToParentScreen() {
  const auto current = GetCurrentScreen();
  if (!current) return 0;
  // A screen without a parent passes null here, which GoToScreen takes as the base screen.
  return GoToScreen(current->parentScreen.lock());
}

int TScreenCollection::GoToSubScreen(StringView name) {
  const auto current = GetCurrentScreen();
  if (!current) return 0;
  auto sub = current->GetSubScreen(name);
  return sub ? GoToScreen(sub) : 0;
}

void TScreenCollection::DrawCurrent(float tween) {
  const auto current = GetCurrentScreen();
  if (!current) return;
  current->Draw(tween);
  FireScreenEvent(ScreenEvent::kOnDraw, current);
  if (screenTransitionActive && targetScreen != current) {
    if (current->_leaveScreenEffect) current->_leaveScreenEffect->Draw(tween);
  } else if (current->_enterScreenEffect && !current->_enterScreenEffect->Finished()) {
    current->_enterScreenEffect->Draw(tween);
  }
  // Drawn last, so that the overlay lies above the effect.
  current->DrawOverlay(tween);
}

int TScreenCollection::UpdateCurrent(float deltaTime) {
  // A transition is pending while screenTransitionActive is set, also towards no screen (the base
  // screen), which a target of null alone could not tell apart from no transition.
  if (screenTransitionActive) {
    const auto leaving = GetCurrentScreen();
    if (leaving && leaving->FinishedLeaveEffect()) {
      // Held in a local because _SetCurrentScreen fires events, and a listener that calls
      // GoToScreen may change targetScreen meanwhile.
      const auto target = targetScreen;
      if (leaving->state == TScreen::STATE_LEAVING) leaving->FinishLeave(target);
      _SetCurrentScreen(target);
      targetScreen = nullptr;
    }
  }
  // Asked again because the switch above may have changed it: the new screen then gets its first
  // update in this same call.
  const auto current = GetCurrentScreen();
  if (!current) return 0;
  if (screenTransitionActive) {
    AdvanceEffect(current->_leaveScreenEffect);
  } else {
    AdvanceEffect(current->_enterScreenEffect);
    // A screen without an enter effect counts as finished at once, so it goes from STATE_ENTERING
    // to STATE_NONE on its first update.
    if (current->state == TScreen::STATE_ENTERING && current->FinishedEnterEffect()) current->FinishEnter();
  }
  current->Update(deltaTime);
  FireScreenEvent(ScreenEvent::kOnUpdate, current);
  return 1;
}

void TScreenCollection::SetScreenDimension(float width, float height) {
  SetScreenChangeEffectDimension(width, height);
}

TScreenCollection& ScreenCollection() { return *TScreenCollection::GetInstance(); }

void InitModuleScreen() {
  ZEVRA_INIT_ONCE();
  InitModuleEventManager();
  InitModuleContainers();
  InitModuleScreenChangeEffect();
  RegisterType<TScreen>()
      .Constant(u"STATE_NONE", TScreen::STATE_NONE)
      .Constant(u"STATE_ENTERING", TScreen::STATE_ENTERING)
      .Constant(u"STATE_LEAVING", TScreen::STATE_LEAVING)
      .Field(u"name", &TScreen::name)
      .Field(u"group", &TScreen::group)
      .Field(u"subScreens", &TScreen::subScreens)
      .Field(u"parentScreen", &TScreen::parentScreen)
      .Field(u"_enterScreenEffect", &TScreen::_enterScreenEffect)
      .Field(u"_leaveScreenEffect", &TScreen::_leaveScreenEffect)
      .Field(u"state", &TScreen::state)
      .Method(u"Create", &TScreen::Create)
      .Method(u"GetName", &TScreen::GetName)
      .Method(u"SetName", &TScreen::SetName)
      .Method(u"SetGroup", &TScreen::SetGroup)
      .Method(u"SetGroupName", &TScreen::SetGroupName)
      .Method(u"SetScreenChangeEffects", &TScreen::SetScreenChangeEffects)
      .Method(u"HasScreenChangeEffect", &TScreen::HasScreenChangeEffect)
      .Method(u"HasParentScreen", &TScreen::HasParentScreen)
      .Method(u"HasSubScreen", &TScreen::HasSubScreen)
      .Method(u"AddSubScreen", &TScreen::AddSubScreen)
      .Method(u"RemoveSubScreen", &TScreen::RemoveSubScreen)
      .Method(u"GetSubScreen", &TScreen::GetSubScreen)
      .Method(u"Start", &TScreen::Start)
      .Method(u"FinishedLeaveEffect", &TScreen::FinishedLeaveEffect)
      .Method(u"FinishedEnterEffect", &TScreen::FinishedEnterEffect)
      .Method(u"BeginEnter", &TScreen::BeginEnter)
      .Method(u"FinishEnter", &TScreen::FinishEnter)
      .Method(u"BeginLeave", &TScreen::BeginLeave)
      .Method(u"FinishLeave", &TScreen::FinishLeave)
      .Method(u"TryLeave", &TScreen::TryLeave)
      .Method(u"Update", &TScreen::Update)
      .Method(u"Draw", &TScreen::Draw)
      .Method(u"DrawOverlay", &TScreen::DrawOverlay)
      .Method(u"ToString", &TScreen::ToString);
  RegisterType<TScreenCollection>()
      .Field(u"baseScreen", &TScreenCollection::baseScreen)
      .Field(u"currentScreen", &TScreenCollection::currentScreen)
      .Field(u"targetScreen", &TScreenCollection::targetScreen)
      .Field(u"screens", &TScreenCollection::screens)
      .Field(u"screenTransitionActive", &TScreenCollection::screenTransitionActive)
      .Function(u"Create", &TScreenCollection::Create)
      .Function(u"GetInstance", &TScreenCollection::GetInstance)
      .Method(u"GetCurrentScreen", &TScreenCollection::GetCurrentScreen)
      .Method(u"Add", &TScreenCollection::Add)
      .Method(u"Remove", &TScreenCollection::Remove)
      .Method(u"RemoveByName", &TScreenCollection::RemoveByName)
      .Method(u"GetScreen", &TScreenCollection::GetScreen)
      .Method(u"IsScreenTransitionActive", &TScreenCollection::IsScreenTransitionActive)
      .Method(u"GoToScreen", &TScreenCollection::GoToScreen)
      .Method(u"_SetCurrentScreen", &TScreenCollection::_SetCurrentScreen)
      .Method(u"_SetTargetScreen", &TScreenCollection::_SetTargetScreen)
      .Method(u"GoToMainScreen", &TScreenCollection::GoToMainScreen)
      .Method(u"GoToParentScreen", &TScreenCollection::GoToParentScreen)
      .Method(u"GoToSubScreen", &TScreenCollection::GoToSubScreen)
      .Method(u"DrawCurrent", &TScreenCollection::DrawCurrent)
      .Method(u"UpdateCurrent", &TScreenCollection::UpdateCurrent)
      .Function(u"SetScreenDimension", &TScreenCollection::SetScreenDimension);
  // Makes the shared instance when the module starts; its base screen is null until one is set,
  // and drawing or updating without a current screen does nothing.
  TScreenCollection::Create(nullptr);
}
