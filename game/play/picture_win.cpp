/*
 * Shows a picture at a stage position. Set stores the placement and, for a following picture,
 * fixes its screen position from the scroll of that moment; otherwise Draw works it out from the
 * current scroll. Draw returns 1 only when a timed picture has run out.
 */
#include "game/play/picture_win.h"

#include "game/draw/draw.h"
#include "game/play/game_scene.h"
#include "game/play/numeric.h"

void cPictureWin::Set(int nNo, double dX, double dY, int nW, int nH, int bFollow, int bInFront, int nScale,
                      int nTimeKind, int nFrames, int bPauseFlag, int bHasId, int nPicId)
{
    m_nNo = nNo;
    m_dX = dX;
    m_dY = dY;
    m_nW = nW;
    m_nH = nH;
    m_bFollow = bFollow;
    m_bInFront = bInFront;
    // Only picks the blit: nW and nH are already the size on screen.
    m_bScaled = nScale != 100;
    m_nTimeKind = nTimeKind;
    m_nFrames = nFrames;
    m_bPauseFlag = bPauseFlag;
    m_bHasId = bHasId;
    m_nPicId = nPicId;
    m_bLatched = 0;
    if (bFollow)
    {
        const cGameScene& scene = GameScene();
        m_bLatched = 1;
        // Each term is truncated alone: 10.6 less 3.9 gives 7, not 6.
        m_nLatchX = TruncToInt(dX) - TruncToInt(scene.m_ScrollX.m_dPos);
        m_nLatchY = TruncToInt(dY) - TruncToInt(scene.m_ScrollY.m_dPos);
    }
}

int cPictureWin::Draw(DDSURFACEDATA* lpDst, DDSURFACEDATA* lpPicture, int bFrozen)
{
    if (m_nTimeKind == 2)
    {
        // Counted before the test: 2 frames draw twice, and the third call ends it.
        if (m_bPauseFlag || !bFrozen)
            --m_nFrames;
        if (m_nFrames < 0)
            return 1;
    }
    int x = m_nLatchX;
    int y = m_nLatchY;
    if (!m_bLatched)
    {
        const cGameScene& scene = GameScene();
        x = TruncToInt(m_dX) - TruncToInt(scene.m_ScrollX.m_dPos);
        y = TruncToInt(m_dY) - TruncToInt(scene.m_ScrollY.m_dPos);
    }
    // Tested after the countdown, so a missing picture still expires.
    if (!lpPicture)
        return 0;
    if (m_bScaled)
        DDBltStretch(lpDst, x, y, m_nW, m_nH, lpPicture, 0, 0, lpPicture->m_nWidth, lpPicture->m_nHeight, 1);
    else
        DDBlt(lpDst, x, y, m_nW, m_nH, lpPicture, 0, 0, 1);
    return 0;
}
