/*
 * Changes the cursor's current state in place from direction bits, then derives the picture
 * position from the new index. Both movers recompute that position even when no direction bit is
 * set, so a call with 0 just places the picture. The sound routine is separate and looks only at
 * the bits, not at whether the cursor moved.
 */
#include "game/shell/cursor_moves.h"

#include "game/draw/sound.h"
#include "game/shell/input.h"

#include <algorithm>

void Move(cCursor& cursor, WORD wDirection, int x0, int y0, int sx, int sy, int nColumns, int nRows)
{
    if (nColumns < 0 || nRows < 0)
        return;
    cCursorState& state = cursor.Current();
    if (wDirection & INPUT_LEFT)
        --state.m_nX;
    else if (wDirection & INPUT_RIGHT)
        ++state.m_nX;
    if (wDirection & INPUT_UP)
        --state.m_nY;
    else if (wDirection & INPUT_DOWN)
        ++state.m_nY;
    // One step leaves the grid by at most one cell, so a comparison is enough: with 4 columns,
    // right from 3 gives 4 and then 0, left from 0 gives -1 and then 3.
    if (state.m_nY < 0)
        state.m_nY = nRows - 1;
    else if (state.m_nY >= nRows)
        state.m_nY = 0;
    if (state.m_nX < 0)
        state.m_nX = nColumns - 1;
    else if (state.m_nX >= nColumns)
        state.m_nX = 0;
    state.m_nPixelX = x0 + sx * state.m_nX;
    state.m_nPixelY = y0 + sy * state.m_nY;
}

void MoveList(cCursor& cursor, WORD wDirection, int bVertical, int* lpnTop, int nBase, int nPitch, int nFixed,
              int nPage, int nCount, int bPaging)
{
    cCursorState& state = cursor.Current();
    int& nIndex = bVertical ? state.m_nY : state.m_nX;
    int& nTop = *lpnTop;
    if (wDirection & INPUT_UP)
    {
        // Tested before the index moves: with 5 rows visible from 2 on, down at index 6 (the
        // bottom row) makes top 3 and index 7.
        if (nIndex - nTop < 1)
            --nTop;
        --nIndex;
    }
    else if (wDirection & INPUT_DOWN)
    {
        if (nIndex - nTop >= nPage - 1)
            ++nTop;
        ++nIndex;
    }
    if (bPaging)
    {
        if (wDirection & INPUT_RIGHT)
        {
            if (nTop == nCount - nPage)
                nIndex = nCount - 1;
            else
            {
                // Top and index move by the same amount, so the cursor keeps its row; the limits
                // below correct any overshoot.
                nTop += nPage - 1;
                nIndex += nPage - 1;
            }
        }
        else if (wDirection & INPUT_LEFT)
        {
            if (nTop == 0)
                nIndex = 0;
            else
            {
                nTop -= nPage - 1;
                nIndex -= nPage - 1;
            }
        }
    }
    if (nIndex > nCount - 1)
        nIndex = nCount - 1;
    // Runs after the upper limit because an empty list makes that limit -1, which this turns into
    // 0.
    if (nIndex < 0)
        nIndex = 0;
    const int nLastTop = std::max(nCount - nPage, 0);
    if (nTop < 0)
        nTop = 0;
    else if (nTop > nLastTop)
        nTop = nLastTop;
    const int nAlong = nBase + nPitch * (nIndex - nTop);
    state.m_nPixelX = bVertical ? nFixed : nAlong;
    state.m_nPixelY = bVertical ? nAlong : nFixed;
}

void PlayCursorSound(WORD wDirection, int nAxes, int nSound)
{
    // Before the sound table is loaded, and with an empty one, the cursor is silent.
    cVector<cSoundEntry>* lpEntries = g_lpSoundEntries;
    if (!lpEntries || lpEntries->empty())
        return;
    if ((nAxes & 1) && (wDirection & (INPUT_LEFT | INPUT_RIGHT)))
        PlaySoundEffect(&lpEntries->At(nSound), 0);
    if ((nAxes & 2) && (wDirection & (INPUT_UP | INPUT_DOWN)))
        PlaySoundEffect(&lpEntries->At(nSound), 0);
}
