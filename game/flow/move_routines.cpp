#include "game/flow/move_routines.h"

#include "game/files/globals.h"
#include "game/play/chara.h"
#include "game/play/numeric.h"

#include <cmath>

int HblToDots(int nHbl)
{
    return nHbl * 16;
}

double StopToFriction(int nStop)
{
    return nStop * 0.01 / g_LoadedStage.m_dSubSteps2;
}

double JumpSpeed(const cChara& chara, int nHeight)
{
    const double dG = g_LoadedStage.m_dGravityPerSub2;
    const double dHeight = 16.0 * nHeight;
    double dSpeed = (-dG - std::sqrt(dG * (dG + 8.0 * dHeight))) / 2.0;
    if (chara.m_nControl == 0)
        dSpeed *= 0.99 - 0.025 * g_LoadedStage.m_dGravity;
    return dSpeed;
}

int JumpTime(const cChara& chara, int nHeight)
{
    const int nSubSteps = g_LoadedStage.m_nSubSteps;
    if (nSubSteps <= 0)
        return 1;
    const double dG = g_LoadedStage.m_dGravityPerSub2;
    // Sub-steps to the apex, truncated, then whole tenths of a second, truncated again.
    const int nApex = TruncToInt(g_LoadedStage.m_dSubSteps - JumpSpeed(chara, nHeight) / dG);
    return nApex / nSubSteps / 6 + 1;
}
