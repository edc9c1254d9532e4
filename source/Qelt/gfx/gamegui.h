// The game-styled widgets of the framework: one initialisation for all of them.
#pragma once

#include "Qelt/gfx/guigamelistitem.h"
#include "Qelt/gfx/guigameslotlist.h"

void InitModuleGameGUI();
