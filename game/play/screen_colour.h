// The screen colour change of the play scene: the whole picture blended toward a colour over a
// time, flashed a number of times, or returned to the normal colours. The scene's drawing applies
// it last in every frame, after everything else is on the back buffer.
#pragma once

#include <cstdint>

class cEdCmd;

class cScreenColour
{
public:
    // As the stage set-up leaves it: nothing set, the previous change's weight showing the
    // picture unchanged.
    void Reset();
    // The screen-colour command's parameters: R, G, B, "%", "元の色に戻す", the change time in
    // tenths of a second, "瞬間表示" and its count. A command with fewer parameters than that is
    // a damaged record: the missing ones count as 0.
    void Set(const cEdCmd& cmd);
    void Set(int nR, int nG, int nB, int nPercent, int bRestore, int nTime, int bFlash, int nFlashCount);

    int32_t m_bHasColour = 0; // a colour has been set since the stage started
    uint8_t m_byR = 0;        // target colour
    uint8_t m_byG = 0;
    uint8_t m_byB = 0;
    int32_t m_nPercent = 0;    // strength 0..100
    int32_t m_bRestore = 0;    // this change returns to the normal colours
    int32_t m_nFrames = 0;     // the change time in frames
    int32_t m_bFlash = 0;      // "瞬間表示"
    int32_t m_nFlashCount = 0; // "瞬間表示回数"
    int32_t m_bActive = 0;     // the change is being applied
    int32_t m_nCount = 0;      // frames into the current fade or flash
    int32_t m_nFlashDone = 0;  // flashes completed
    int32_t m_nWeight = 0;     // of the unchanged picture in the last blend: 255 unchanged, 0 pure colour
    uint8_t m_byPrevR = 0;     // colour of the previous change
    uint8_t m_byPrevG = 0;
    uint8_t m_byPrevB = 0;
    int32_t m_nPrevPercent = 0;  // strength of the previous change
    int32_t m_nPrevWeight = 255; // m_nWeight when the previous change was replaced
};
