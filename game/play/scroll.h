// One scroll axis of the play scene: where the view stands on it, the range it may show, the stage
// and map extents that the motion clamps against, and the automatic scroll.
#pragma once

#include <cstdint>

struct cScroll
{
    double m_dPos = 0.0;       // world coordinate of the view's left or top edge
    int32_t m_bAtEdge = 0;     // 1 after a clamp touched a limit
    int32_t m_nAxis = 0;       // 0 horizontal, 1 vertical
    int32_t m_nScreen = 0;     // 640 or 480
    int32_t m_nMin = 0;        // the view's lowest position, dots
    int32_t m_nMax = 0;        // the view's far edge may not pass this, dots
    int32_t m_nDefMin = 0;     // the stage's own range: the start of the stage
    int32_t m_nDefMax = 0;     // and its end
    int32_t m_nMargin = 0;     // blocks of map around the stage, 10
    int32_t m_nMapExtent = 0;  // the stage in dots plus both margins
    int32_t m_nMapCells = 0;   // the stage in blocks plus both margins
    int32_t m_nPitch = 0;      // horizontal: the block map's row length (a power of two); vertical: rows
    int32_t m_nPitchShift = 0; // horizontal: log2 of the pitch
    double m_dSpeed = 0.0;     // dots per sub-step
    int32_t m_bAuto = 0;       // automatic scrolling is on

    // Keeps the view inside the range; a range smaller than the view keeps it at the minimum.
    void Clamp();
    void Step();
    // nValue in tenths of a dot per frame.
    void SetSpeed(int bOn, int nValue);
    void SetLimits(int nMinBlocks, int nMaxBlocks, int bMinOn, int bMaxOn);

    // Scrolling now: a speed, and not stopped at a limit.
    bool IsMoving() const { return m_dSpeed != 0.0 && !m_bAtEdge; }
};
