// In-game help windows: modal tip windows with a title, a text area, an "OK" button and two check
// boxes that switch off this tip or all tips. Each is known by a help GUID (matched in any case).
// The one collection keeps them, knows the current one, remembers the player's choices and
// announces the windows' opening and closing.
//
//   auto tip = std::make_shared<TIngameHelpWindow>();
//   tip->Init(u"The news studio", u"Buy news here...", u"NewsStudio");
//   IngameHelpWindowCollection()->Add(tip);
//   IngameHelpWindowCollection()->ShowByHelpGUID(u"newsstudio");   // force 1 ignores the choices
//   IngameHelpWindowCollection()->Update();                          // every update
//   IngameHelpWindowCollection()->Render();                          // every frame
//
// Events ("window" the help window, sender the collection): "InGameHelp.ShowHelpWindow" when
// ShowByHelpGUID opened a window, "InGameHelp.CloseHelpWindow" in the first frame the current
// window closes, "InGameHelp.ClosedHelpWindow" once it has closed (it then stops being current).
// A window is built anew at every Show; its widgets live in the GUI state "ingamehelp_" + its GUID,
// which the window updates and draws itself. While the current window is locked (LockCurrent,
// cleared when it closes) no other window takes its place and only a forced show opens one.
// Closing with "do not show again" checked switches the GUID off; with "no more tips" checked,
// showHelp becomes 0. A show limit of N lets a window open N + 1 times.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Qelt/core/eventmanager.h"
#include "Qelt/core/lowerstring.h"
#include "Qelt/gfx/guicheckbox.h"
#include "Qelt/gfx/guimodalwindow.h"
#include "Qelt/gfx/guitextarea.h"

class TIngameHelpWindow : public TObject {
  ZEVRA_TYPE(TIngameHelpWindow, TObject)

  static constexpr int32_t HIDE_NONE = 0;
  static constexpr int32_t HIDE_THIS = 1;
  static constexpr int32_t HIDE_ALL = 2;

  std::shared_ptr<TRectangle> area;
  std::shared_ptr<TGUIModalWindow> modalDialogue;
  std::shared_ptr<TGUITextArea> guiTextArea;
  std::shared_ptr<TGUICheckBox> checkboxHideThis;
  std::shared_ptr<TGUICheckBox> checkboxHideAll;
  std::vector<TEventListenerLinkPtr> _eventListeners;
  int32_t active = 0;
  String helpGUID;
  String title;
  String content;
  int32_t hideFlag = HIDE_NONE;
  int32_t showHideOption = 1;
  int32_t shownTimes = 0;
  // 0 or less: no limit.
  int32_t showLimit = -1;
  std::shared_ptr<TLowerString> state;

  // Area 100, 20, 600 x 350; the GUID in lower case; the GUI state "INGAMEHELP_" + GUID.
  virtual TIngameHelpWindow& Init(StringView title, StringView content, StringView helpGUID);
  // Builds and opens the window; 0 when it declines (unless forced: tips off, this tip off, or
  // shown more often than the limit).
  virtual int Show(int force = 0);
  // Off on a built window hides the check boxes and gives their room to the text area; any other
  // call on a built window takes that room back once. The check boxes are not shown again.
  virtual int EnableHideOption(int enable);
  // The listener of the check boxes: hideFlag from their states.
  virtual int OnSetCheckbox(TEventBase& event);
  // Removes the window from the GUI and its listeners; not active.
  virtual int Remove();
  // 1 while no window is built.
  virtual int IsClosed() const;
  virtual int IsClosing() const;
  virtual int Update();
  virtual int Render();

 private:
  // Whether the text area has been given back the check boxes' room after a hide.
  bool hideRoomTakenBack_ = false;
  void BuildContent();
};

class TIngameHelpWindowCollection : public TObject {
  ZEVRA_TYPE(TIngameHelpWindowCollection, TObject)

  int32_t showHelp = 1;
  std::vector<String> disabledHelpGUIDs;
  std::shared_ptr<TIngameHelpWindow> currentIngameHelpWindow;

  static std::shared_ptr<TIngameHelpWindowCollection> GetInstance();

  // Stored under its lower-case GUID, replacing a window of that GUID; null is ignored.
  virtual int Add(const std::shared_ptr<TIngameHelpWindow>& window);
  virtual std::shared_ptr<TIngameHelpWindow> Get(StringView helpGUID) const;
  virtual int SetCurrentByHelpGUID(StringView helpGUID);
  // Another window (or none) replaces the current one, which is removed; nothing while locked.
  virtual int SetCurrent(const std::shared_ptr<TIngameHelpWindow>& window);
  virtual std::shared_ptr<TIngameHelpWindow> GetCurrent() const { return currentIngameHelpWindow; }
  static int LockCurrent();
  virtual int ShowByHelpGUID(StringView helpGUID, int force = 0);
  virtual int IsDisabledHelpGUID(StringView helpGUID) const;
  // 1 takes the GUID out of disabledHelpGUIDs, 0 adds it (once, as written).
  virtual int EnableHelpGUID(StringView helpGUID, int enable);
  virtual int Update();
  virtual int Render();

 private:
  void Announce(StringView trigger, const std::shared_ptr<TIngameHelpWindow>& window);
};

std::shared_ptr<TIngameHelpWindowCollection> IngameHelpWindowCollection();

void InitModuleIngameHelpWindow();
