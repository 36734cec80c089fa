// One frame of run code for a full stage: 300 characters each running one code command per
// sub-step at 10 sub-steps per frame, 3,000 runs in all, once with a plain assignment over a target's
// status and once with a nested parenthesis and a "rand" call. The figure is the fastest of several
// frames, as a share of the 1/60 s frame. Not a test: ninja game_flow_run_code_bench, then run it
// (an optimised build).
#include "game/flow/run_code.h"
#include "game/play/chara.h"
#include "game/play/scroll.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace
{

constexpr int kCharas = 300;
constexpr int kSubSteps = 10;
constexpr int kFrames = 30;
constexpr double kFrameMs = 1000.0 / 60.0;

double NowMs()
{
    return static_cast<double>(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
}

int Ignore(const char* /*pszFormat*/, ...)
{
    return 1;
}

double FastestFrame(const char* pszText)
{
    cVector<int32_t> common(1001, 0);
    cVector<int32_t> stage(1000, 0);
    std::vector<cChara> charas(kCharas);
    cChara target;
    target.m_Entry.m_nHp = 1000;
    target.m_nHP = 500;
    int32_t nTime = 100, bAuto = 0, nSpeed = 0, nScore = 0, nLives = 3, bCheckHp = 0;
    cScroll scroll;
    cCodeContext context;
    context.m_pCommonVars = &common;
    context.m_pStageVars = &stage;
    context.m_pTimeLeft = &nTime;
    context.m_pAutoScrollX = context.m_pAutoScrollY = &bAuto;
    context.m_pScrollSpeedX = context.m_pScrollSpeedY = &nSpeed;
    context.m_pScrollX = context.m_pScrollY = &scroll;
    context.m_pScore = &nScore;
    context.m_pLives = &nLives;
    context.m_pCheckHp = &bCheckHp;
    context.m_pfnErrorBox = &Ignore;
    for (cChara& c : charas)
    {
        c.m_Entry.m_nHp = 100;
        c.m_nHP = 100;
        c.m_Targets[0] = &target;
    }
    double dBest = 1e30;
    int nFailures = 0;
    for (int f = 0; f < kFrames; ++f)
    {
        const double dStart = NowMs();
        for (int s = 0; s < kSubSteps; ++s)
            for (cChara& c : charas)
            {
                context.m_pChara = &c;
                nFailures += RunCode(context, pszText) == 0;
            }
        dBest = std::min(dBest, NowMs() - dStart);
        common[1] = 0;
    }
    for (cChara& c : charas)
        c.m_Targets[0] = nullptr;
    if (nFailures != 0)
        std::printf("  (%d runs failed)\n", nFailures);
    return dBest;
}

} // namespace

int main()
{
    const char* const apszTexts[] = {"C1 = C1 + tg1.hp * 2",
                                     "C2 = (C1 + (tg1.hp - 3) * 2) % 1000 + rand(1, 5)"};
    std::printf("run code: %d runs per frame (%d characters, N = %d)\n", kCharas * kSubSteps, kCharas,
                kSubSteps);
    for (const char* pszText : apszTexts)
    {
        const double dMs = FastestFrame(pszText);
        std::printf("  \"%s\": %.3f ms a frame, %.1f%% of the 1/60 s frame\n", pszText, dMs,
                    100.0 * dMs / kFrameMs);
    }
    return 0;
}
