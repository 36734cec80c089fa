// The small text menus of the scenes, whose entries are terms of the system data, and the warning
// test of the status display. Menus are laid out in cells of 16 pixels (the pitch and line pitch of
// the second game font, with which they are drawn): one cell per character, one line per entry.
#pragma once

#include "game/draw/draw.h"
#include "project/system_data.h"

#include <string>

inline constexpr int MENU_CELL = 16;

// The switched-on flags of flag set nSet of the system data; 0 when the set is switched off.
int CountMenuItems(const cSystemData& data, int nSet);

// The widest of the nCount terms from nFirst on, in cells, plus one for a cursor left of them.
int GetMenuWidth(int nFirst, int nCount, int bCursor);
// The left x that centres that menu on nCentreX.
int GetMenuLeft(int nCentreX, int nFirst, int nCount, int bCursor);
// The menu's text: one line per term, each after a space when a cursor is drawn.
std::string BuildMenuText(int nFirst, int nCount, int bCursor);
// Draws the menu as one text box of font 1 at (x, y). The menu always goes to the back buffer
// g_BackBufferSD, whatever lpIgnored is; a term is drawn as it reads.
void DrawTextList(DDSURFACEDATA* lpIgnored, int x, int y, int nFirst, int nCount, int bCursor);

// 1 when the value is at or below status item nItem's warning level: the level itself, or with the
// item's percent switch the level in percent of nMax.
int IsStatusLow(int nItem, int nValue, int nMax);
