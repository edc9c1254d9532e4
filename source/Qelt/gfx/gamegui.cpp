/*
 * Brings up the game's widget modules, one after another, through one call.
 */
#include "Qelt/gfx/gamegui.h"

#include "Qelt/platform/module.h"

void InitModuleGameGUI() {
  ZEVRA_INIT_ONCE();
  InitModuleGUIGameListItem();
  InitModuleGUIGameSlotList();
  InitModuleGUISpriteDropDown();
  InitModuleGUIGameWindow();
  InitModuleGUIGameEntryList();
}
