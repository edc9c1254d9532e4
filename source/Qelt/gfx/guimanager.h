// The GUI manager: the managed top-level widgets in drawing order, the widgets being dragged, the
// per-frame update and draw passes for one GUI state at a time, focus and the keystroke receiver,
// drop resolution, and the per-frame mouse bookkeeping through which the topmost widget under the
// mouse takes a press, the hover or a click so that widgets below it do not see it again.
//
// Per frame: MouseManager().Update(), KeyManager().Update(), EventManager().update(),
// GUIManager().StartUpdates(), Update(state, -1000, -1000, 3) per GUI state, EndUpdates(); the
// render step calls Draw(state, -1000, -1000, 3) for the same states.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Qelt/core/data.h"
#include "Qelt/core/eventmanager.h"
#include "Qelt/core/lowerstring.h"
#include "Qelt/gfx/guiobject.h"

class TGUIManager : public TObject {
  ZEVRA_TYPE(TGUIManager, TObject)

  // Pass types of Update and Draw (bits).
  static constexpr int PASS_DRAGGED = 1;
  static constexpr int PASS_UNDRAGGED = 2;
  // A z-index bound that leaves the range open.
  static constexpr int Z_OPEN = -1000;

  float globalScale = 1.0f;
  std::shared_ptr<TLowerString> currentState;
  std::shared_ptr<TData> config = TData::Create();
  std::vector<GUIObjectPtr> List;         // drawing order (see SortObjects)
  std::vector<GUIObjectPtr> ListDragged;  // earliest drag first
  std::vector<GUIObjectPtr> elementsWithChangedAppearance;
  std::vector<int> UpdateState_mouseButtonDown;
  std::vector<int> UpdateState_mouseButtonHit;
  int32_t UpdateState_mouseScrollwheelMovement = 0;
  // Entry 0: the widget that handled a left hit or click; entry 1: a right or long click.
  std::vector<GUIObjectPtr> UpdateState_foundHitObject;
  GUIObjectPtr UpdateState_foundHoverObject;
  GUIObjectPtr UpdateState_foundFocusObject;
  BitmapFontPtr _defaultfont;
  int32_t _ignoreMouse = 0;
  GUIObjectPtr _keystrokeReceivingObject;

  // Runs Init.
  TGUIManager();

  static std::shared_ptr<TGUIManager> GetInstance();
  // Registers the drop listener (replacing an earlier one), config "panelGap" = 10, the per-button
  // arrays.
  TGUIManager& Init();
  int SetDefaultFont(const BitmapFontPtr& font);
  BitmapFontPtr GetDefaultFont();
  int GetDraggedCount() const { return static_cast<int>(ListDragged.size()); }
  // 0-based place in ListDragged; 0 also when the widget is not dragged.
  int GetDraggedNumber(const TGUIobject* widget) const;
  int AddDragged(const GUIObjectPtr& widget);
  int RemoveDragged(const GUIObjectPtr& widget);
  // The listener of "guiobject.onDrop": finds the drop target and raises the target events. A
  // vetoed "guiobject.onDropOnTargetAccepted" returns the widget to its origin (ReturnToOrigin);
  // when nothing there takes it back, the drop is vetoed ("guiobject.onDropFailed").
  static int onDrop(TEventBase& event);
  // Gives the dropped widget back to the drop target at the point it was picked up from
  // ("guiobject.onDropOnTarget" there); that target, or null when none takes it.
  static GUIObjectPtr ReturnToOrigin(const GUIObjectPtr& dropped);
  // Pushes the drawing state, then restricts the viewport when w > 0 and h > 0.
  int RestrictViewport(int x, int y, int w, int h);
  int ResetViewport();
  // 1 when the widget was in List already (and skipCheck is 0); then it is not added again.
  int Add(const GUIObjectPtr& widget, int skipCheck = 0);
  // The order of widgets: 1 when a belongs after b, -1 before, 0 equal. Not a strict weak ordering
  // (ancestors, drags, focus and z-index are tested in turn): sort only with StableListSort.
  static int SortObjects(const TGUIobject* a, const TGUIobject* b);
  int SortLists();
  int Remove(const GUIObjectPtr& widget);
  // 1 when one of the widget's state names is one of the state's; a null state matches all.
  int IsState(const TGUIobject& widget, const std::shared_ptr<TLowerString>& state) const;
  int haveToHandleObject(const TGUIobject& widget, const std::shared_ptr<TLowerString>& state, int fromZ,
                         int toZ) const;
  // The managed widgets under the point, topmost first (a null state: currentState).
  std::vector<GUIObjectPtr> GetObjectsByPos(const TVec2D& coord,
                                            std::shared_ptr<TLowerString> state = nullptr,
                                            int includeDragged = 1, int32_t requiredFlags = 0, int limit = 0);
  GUIObjectPtr GetFirstObjectByPos(const TVec2D& coord, std::shared_ptr<TLowerString> state = nullptr,
                                   int includeDragged = 1, int32_t requiredFlags = 0);
  int DisplaceGUIobjects(const std::shared_ptr<TLowerString>& state, int x, int y);
  GUIObjectPtr GetKeystrokeReceiver() const { return _keystrokeReceivingObject; }
  int SetKeystrokeReceiver(const GUIObjectPtr& widget);
  GUIObjectPtr GetFocus() const;
  int SetFocus(const GUIObjectPtr& widget);
  int ResetFocus();
  // Opens a frame: takes the mouse manager's states.
  int StartUpdates();
  // Closes a frame: a left click that no widget asking for the focus took clears the focus.
  int EndUpdates();
  int UpdateElementswithChangedAppearance();
  int Update(const std::shared_ptr<TLowerString>& state, int fromZ = Z_OPEN, int toZ = Z_OPEN,
             int updateTypes = PASS_DRAGGED | PASS_UNDRAGGED);
  int Draw(const std::shared_ptr<TLowerString>& state, int fromZ = Z_OPEN, int toZ = Z_OPEN,
           int drawTypes = PASS_DRAGGED | PASS_UNDRAGGED);

 private:
  void UpdateWidget(TGUIobject& widget, bool withTooltip);
  static bool Holds(const std::vector<GUIObjectPtr>& list, const TGUIobject* widget);
};

// The one GUI manager (InstanceSlot: the tool may replace it, tests reset it).
TGUIManager& GUIManager();

// A stable merge sort of the list by an ordering that answers 1 (a after b), -1 or 0: of two
// entries, the later one moves in front of the earlier one only when the ordering says so, so that
// equal entries keep their order. It needs no strict weak ordering.
void StableListSort(std::vector<GUIObjectPtr>& list, bool ascending);

void InitModuleGUIManager();
