// Picture windows: one picture of the database's picture list shown at a stage position or fixed on
// the screen, scaled or not, in front of or behind the characters, for a number of frames or until
// the picture command removes it. The play scene keeps them by value in m_Pictures, with their
// surfaces in g_PictureSurfaces in the same order.
#pragma once

#include <cstdint>

struct DDSURFACEDATA;

class cPictureWin
{
public:
    // x and y are stage dots, nScale the percentage (the size is already scaled by the caller). With
    // follow the screen position is latched at once, so the picture stays put while the stage
    // scrolls.
    void Set(int nNo, double dX, double dY, int nW, int nH, int bFollow, int bInFront, int nScale,
             int nTimeKind, int nFrames, int bPauseFlag, int bHasId, int nPicId);
    // One frame of the picture from its surface (none draws nothing); 1 when its time is up, and then
    // nothing is drawn.
    int Draw(DDSURFACEDATA* lpDst, DDSURFACEDATA* lpPicture, int bFrozen);

    int32_t m_nNo = 0; // in the database's picture list
    double m_dX = 0.0; // top-left, stage dots
    double m_dY = 0.0;
    int32_t m_nW = 0; // drawn size, dots
    int32_t m_nH = 0;
    int32_t m_bScaled = 0; // drawn stretched from the whole picture
    int32_t m_bInFront = 0;
    int32_t m_nTimeKind = 0; // 0 until a key, 1 until the stage ends, 2 for m_nFrames frames
    int32_t m_nFrames = 0;
    int32_t m_bPauseFlag = 0; // the frames also run down while the scene is frozen
    int32_t m_bFollow = 0;
    int32_t m_bLatched = 0;
    int32_t m_nLatchX = 0; // screen position
    int32_t m_nLatchY = 0;
    int32_t m_bHasId = 0;
    int32_t m_nPicId = 0; // 0..999
};
