// Effect animations: a database effect played once at a place in the stage, either where the effect
// command puts it or as the spark where an attack hurts a character. The play scene keeps them by
// value in its effect list and removes each one when its draw reports the end.
#pragma once

#include "common/anim_seq.h"
#include "game/play/rect_d.h"

#include <cstdint>

class cEdEffect;
struct DDSURFACEDATA;

class cEffectRun
{
public:
    // The effect command's effect: top-left in stage dots and the drawn size, and whether it animates
    // while the scene stands frozen.
    void Set(int nNo, double dX, double dY, int nW, int nH, int bPauseFlag);
    // A hit spark centred on the overlap of the two boxes, jittered by a few dots; an attacker's
    // scale enlarges it when the effect allows that.
    void SetHit(int nNo, const cRectD& a, const cRectD& b, int nScale);
    // Starts the effect's script from its first step.
    void Restart(int nNo);
    // One frame of the effect onto the surface; 1 once the effect has ended. While frozen the effect
    // stands on its current pattern unless it was started to run through the pause.
    int Draw(DDSURFACEDATA* lpDst, int bFrozen);

    int32_t m_nNo = 0; // the low 16 bits index the database's effect list
    double m_dX = 0.0; // top-left, stage dots
    double m_dY = 0.0;
    int32_t m_nW = 0; // drawn size, dots
    int32_t m_nH = 0;
    int32_t m_bScaled = 0; // stretched from the pattern size to m_nW x m_nH
    cAnimSeq m_Anime;
    int32_t m_bPauseFlag = 0;
};

// The effect record of an effect number. A number whose 16-bit form is negative or not below the
// count is reported as a bad index and record 0 stands in; null only when the list is empty.
cEdEffect* EffectRecord(int nNo);
