// The data sheet of a production script, drawn with the datasheet skin "script" (datasheetcard.h),
// 310 wide with its left edge at x (align 1: its right edge): title (the series' for an episode),
// the episode line, genre and type, description, a cast summary by job with gender notes, the
// speed, critics and potential bars, notes for live, limited and call-in scripts, the blocks and
// the price box (in the "bad" colour when the active player cannot afford an unowned script). With
// the developer switch a dark panel with the raw figures lies over it; an X-rated script gets the
// overlay "gfx_datasheet_overlay_xrated". Without a skin nothing is drawn (logged once).
#pragma once

#include <cstdint>

#include "Qelt/platform/text.h"

class TScript;

void DrawScriptSheet(TScript& script, int32_t x, int32_t y, int32_t align);
// "|b|2x|/b| Actors (1x Male, 1x Undefined), ..." over the jobs in index order; "" for no cast.
String ScriptCastSummary(const TScript& script);

void InitModuleScriptSheet();
