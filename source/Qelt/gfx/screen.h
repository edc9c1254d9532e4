// Screens: full views of the program (a room, the building, a menu) with optional sub-screens and
// change effects, and the collection that keeps them by name, knows the current one and switches
// between them. Every step of a switch is announced on the event bus under "screen." triggers;
// only "screen.onTryLeave" and "screen.onTryEnter" honour a veto.
//
//   auto office = std::make_shared<TScreen>();
//   office->Create(u"screen_office");
//   office->SetScreenChangeEffects(TScreenChangeEffect_SimpleFader::Create(1, nullptr),
//                                  TScreenChangeEffect_ClosingRects::Create(0, nullptr));
//   ScreenCollection().Add(office);
//   ScreenCollection().GoToScreen(nullptr, u"screen_office");
//   // each update:  ScreenCollection().UpdateCurrent(delta);
//   // each render:  ScreenCollection().DrawCurrent(tween);
#pragma once

#include <memory>

#include "Qelt/gfx/screenchangeeffect.h"
#include "Qelt/platform/containers.h"

class TScreen : public TObject {
  ZEVRA_TYPE(TScreen, TObject)

  static constexpr int STATE_NONE = 0;
  static constexpr int STATE_ENTERING = 1;
  static constexpr int STATE_LEAVING = 2;

  String name = u"default";
  String group;
  // Lower-case name -> TScreen.
  std::shared_ptr<TMap> subScreens = std::make_shared<TMap>();
  std::weak_ptr<TScreen> parentScreen;
  std::shared_ptr<TScreenChangeEffect> _enterScreenEffect;
  std::shared_ptr<TScreenChangeEffect> _leaveScreenEffect;
  int state = STATE_NONE;

  // Sets the name and resets the effects.
  virtual TScreen& Create(StringView newName);
  virtual String GetName() const { return name; }
  virtual void SetName(StringView newName) { name = String(newName); }
  virtual void SetGroup(StringView newGroup) { group = String(newGroup); }
  virtual void SetGroupName(StringView newGroup, StringView newName);
  virtual void SetScreenChangeEffects(const std::shared_ptr<TScreenChangeEffect>& enterEffect,
                                      const std::shared_ptr<TScreenChangeEffect>& leaveEffect);
  // 1 when a leave effect is set.
  virtual int HasScreenChangeEffect(const std::shared_ptr<TScreen>& toScreen) const;
  // Exact (case-sensitive) name of an ancestor / a descendant. Like GetSubScreen they visit each
  // screen once, so they end also on sub-screens that were filled by hand into a cycle.
  virtual int HasParentScreen(StringView parentName) const;
  virtual int HasSubScreen(StringView subName) const;
  // Makes the screen a sub-screen of this one; refused with a logged error when it is this screen
  // or lies above it (this screen is among its sub-screens), which would make a cycle.
  virtual void AddSubScreen(const std::shared_ptr<TScreen>& screen);
  virtual void RemoveSubScreen(const std::shared_ptr<TScreen>& screen);
  // The direct child of that name (any case), else the first match among the children's
  // sub-screens in key order.
  virtual std::shared_ptr<TScreen> GetSubScreen(StringView subName) const;
  // Runs when entering begins.
  virtual void Start() {}
  virtual int FinishedLeaveEffect() const;
  virtual int FinishedEnterEffect() const;
  virtual void BeginEnter(const std::shared_ptr<TScreen>& fromScreen);
  virtual void FinishEnter();
  virtual void BeginLeave(const std::shared_ptr<TScreen>& toScreen);
  virtual void FinishLeave(const std::shared_ptr<TScreen>& toScreen);
  // Fires "screen.onTryLeave"; 0 when a listener vetoed.
  virtual int TryLeave(const std::shared_ptr<TScreen>& toScreen);
  // Hooks for derived screens.
  virtual void Update(float deltaTime) { (void)deltaTime; }
  virtual void Draw(float tween) { (void)tween; }
  virtual void DrawOverlay(float tween) { (void)tween; }
  String ToString() const override { return u"TScreen"; }

 private:
  // Whether screen lies somewhere below this one.
  bool IsAbove(const TScreen& screen) const;
};

class TScreenCollection : public TObject {
  ZEVRA_TYPE(TScreenCollection, TObject)

  // Shown while no screen is current.
  std::shared_ptr<TScreen> baseScreen;
  std::shared_ptr<TScreen> currentScreen;
  // Where a running leave effect leads.
  std::shared_ptr<TScreen> targetScreen;
  // Lower-case name -> TScreen.
  std::shared_ptr<TMap> screens = std::make_shared<TMap>();
  // 1 while a leave effect runs (its target may be no screen: the base screen).
  int screenTransitionActive = 0;

  // A new collection; the first one created becomes the instance.
  static std::shared_ptr<TScreenCollection> Create(const std::shared_ptr<TScreen>& baseScreen);
  static std::shared_ptr<TScreenCollection> GetInstance();
  virtual std::shared_ptr<TScreen> GetCurrentScreen() const;
  virtual void Add(const std::shared_ptr<TScreen>& screen);
  virtual void Remove(const std::shared_ptr<TScreen>& screen);
  virtual void RemoveByName(StringView name);
  // Raises "TScreen: " + name + " not found." for an unknown name.
  virtual std::shared_ptr<TScreen> GetScreen(StringView name) const;
  virtual int IsScreenTransitionActive() const { return screenTransitionActive; }
  // The screen, or the one registered under name when screen is null; no screen at all means the
  // base screen. 1 when done, started or already there; 0 when refused (unless force).
  virtual int GoToScreen(const std::shared_ptr<TScreen>& screen, StringView name = {}, int force = 0);
  virtual int _SetCurrentScreen(const std::shared_ptr<TScreen>& screen);
  virtual int _SetTargetScreen(const std::shared_ptr<TScreen>& screen);
  virtual int GoToMainScreen();
  virtual int GoToParentScreen();
  virtual int GoToSubScreen(StringView name);
  // The current screen, "screen.onDraw", the running effect, then the screen's overlay.
  virtual void DrawCurrent(float tween);
  // Completes a finished leave, advances the effects, updates the screen, "screen.onUpdate".
  virtual int UpdateCurrent(float deltaTime);
  // The size that effects without an area cover.
  static void SetScreenDimension(float width, float height);
};

// The collection in use (InstanceSlot<TScreenCollection>, which tests reset).
TScreenCollection& ScreenCollection();

void InitModuleScreen();
