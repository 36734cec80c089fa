// How the game's menus move the menu cursor by the direction bits of player 1's input (already
// filtered by the menu key repeat): as a cell of a grid with wrap-around, or as an index of a
// scrolled list with paging; and the cursor sound.
#pragma once

#include "common/cursor.h"

#include <windows.h>

// Moves the current state in a grid of nColumns x nRows cells (left wins over right, up over down),
// wrapping at the edges, and places the cursor picture at (x0 + sx * column, y0 + sy * row). A
// negative size changes nothing.
void Move(cCursor& cursor, WORD wDirection, int x0, int y0, int sx, int sy, int nColumns, int nRows);

// Moves the current state's index (its y with bVertical, else its x) in a list of nCount entries of
// which nPage are visible from *lpnTop on: up and down step by one and scroll, and with bPaging right
// and left turn a page, less one row so that the edge row stays in sight. The cursor picture goes to
// nBase + nPitch * (index - top) along the list and to nFixed across it.
void MoveList(cCursor& cursor, WORD wDirection, int bVertical, int* lpnTop, int nBase, int nPitch, int nFixed,
              int nPage, int nCount, int bPaging);

// Plays entry nSound of the sound table once for a horizontal move (nAxes bit 1) and once for a
// vertical one (bit 2), on the calling thread.
void PlayCursorSound(WORD wDirection, int nAxes, int nSound);
