// The game-styled widgets of the framework: one initialisation for all of them.
#pragma once

#include "Qelt/gfx/guigameentrylist.h"
#include "Qelt/gfx/guigamelistitem.h"
#include "Qelt/gfx/guigameslotlist.h"
#include "Qelt/gfx/guigamewindow.h"
#include "Qelt/gfx/guispritedropdown.h"

void InitModuleGameGUI();
