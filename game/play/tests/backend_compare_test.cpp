// Both drawing implementations draw the same picture: every stage of the default project and the
// heavy stage, played with the same input under DirectDraw and under Direct3D at 32 bits, present
// the same frames pixel for pixel. Text is the exception: Direct3D draws it with the helper's
// smoothed glyphs, DirectDraw with GDI's plain ones, so the line the play scene writes on (the
// status line's figures) is left out of the comparison.
#include "game/draw/tests/support/draw_fixture.h"
#include "game/files/globals.h"
#include "game/play/tests/support/heavy_stage.h"
#include "game/play/tests/support/play_project.h"
#include "game/play/tests/support/scene_run.h"
#include "project/stage.h"
#include "testsupport/log_capture.h"

#include <gtest/gtest.h>
#include <testhost.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace playtest
{
namespace
{

constexpr int kFrames = 130;
// Frames looked at: the hero walking right with shots out, in the air, turned left, firing left.
constexpr int kLookedAt[] = {40, 75, 100, 129};
constexpr DWORD kClock = 1000; // a fixed seed for the scattered volleys

struct cArea
{
    int m_nLeft, m_nTop, m_nRight, m_nBottom;
};

// Where the play scene writes text: the status line's figures.
constexpr cArea kTextLines[] = {{0, 4, 640, 18}};

bool InText(int x, int y)
{
    for (const cArea& a : kTextLines)
        if (x >= a.m_nLeft && x < a.m_nRight && y >= a.m_nTop && y < a.m_nBottom)
            return true;
    return false;
}

cInputWords CompareScript(int nFrame)
{
    constexpr WORD kLeft = 1, kRight = 2;
    constexpr WORD kJump = 1, kFire = 2; // buttons 0 (Z) and 1 (X)
    cInputWords w;
    if (nFrame >= 10 && nFrame < 70)
        w.m_wDirection = kRight;
    else if (nFrame >= 85 && nFrame < 110)
        w.m_wDirection = kLeft;
    if (nFrame >= 55 && nFrame < 65)
        w.m_wButtons |= kJump;
    if ((nFrame >= 25 && nFrame < 45) || (nFrame >= 112 && nFrame < 128))
        w.m_wButtons |= kFire;
    return w;
}

using cFrames = std::map<int, std::vector<DWORD>>;

// What to play: a stage file of the project, or (empty) the heavy stage made in code.
cFrames Draw(bool bDirect3D, const std::string& strStage, std::string& strError)
{
    cFrames frames;
    cSceneRun run(bDirect3D);
    run.m_bDigests = false;
    if (!run.StartError().empty())
    {
        strError = run.StartError();
        return frames;
    }
    if (!run.StartFreeStage(strStage.empty() ? "data\\vexa\\Default.vexa" : strStage.c_str()))
    {
        strError = "the stage did not start";
        return frames;
    }
    if (strStage.empty())
    {
        cHeavyStageSpec spec;
        spec.m_strLayerPicture = "bmp\\back\\Sky.bmp";
        BuildHeavyStage(g_LoadedStage, spec);
        // Its last layer lies in front of everything; here it goes behind, so that the characters and
        // their shots show over the picture layers.
        for (cScrollLayer& layer : g_LoadedStage.m_vScrollLayer)
            layer.m_nFront = 0;
        g_PlayStage.CopySettingsFrom(g_LoadedStage, 1);
    }
    PlatformTest_UseManualClock(kClock);
    run.Run(&CompareScript, kFrames,
            [&](int nFrame)
            {
                for (int n : kLookedAt)
                    if (n == nFrame)
                        frames[nFrame] = drawtest::ReadPixels(&g_BackBufferSD);
            });
    PlatformTest_UseRealClock();
    g_Replay.Reset();
    g_PrevReplay.Reset();
    return frames;
}

// "" when the frames agree outside the text lines; else how many pixels differ and the first few.
std::string Difference(const std::vector<DWORD>& dd, const std::vector<DWORD>& d3d)
{
    if (dd.size() != 640u * 480u || d3d.size() != dd.size())
        return "a frame is missing (" + std::to_string(dd.size()) + ", " + std::to_string(d3d.size()) +
               " pixels)";
    int nDiffer = 0;
    std::string strFirst;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
        {
            const size_t i = static_cast<size_t>(y) * 640 + x;
            if (InText(x, y) || (dd[i] & 0xFFFFFF) == (d3d[i] & 0xFFFFFF))
                continue;
            if (++nDiffer <= 5)
            {
                char text[80];
                std::snprintf(text, sizeof text, " (%d,%d) %06X/%06X", x, y,
                              static_cast<unsigned>(dd[i] & 0xFFFFFF),
                              static_cast<unsigned>(d3d[i] & 0xFFFFFF));
                strFirst += text;
            }
        }
    return nDiffer ? std::to_string(nDiffer) + " pixels differ, DirectDraw/Direct3D:" + strFirst : "";
}

class BackendCompare : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedSystem = g_SystemData;
        m_SavedProgress = g_Progress;
        m_Logs = std::make_unique<cLogCapture>();
        ASSERT_EQ(m_Project.Open(MG_DEFAULT_PROJECT_DIR), "");
    }
    void TearDown() override
    {
        g_PlayStage.Reset();
        g_SystemData = m_SavedSystem;
        g_Progress = m_SavedProgress;
        m_Logs.reset();
    }

    void ExpectSameFrames(const std::string& strStage)
    {
        const std::string strName = strStage.empty() ? "the heavy stage" : strStage;
        std::string strError;
        const cFrames dd = Draw(false, strStage, strError);
        ASSERT_EQ(strError, "") << strName << " under DirectDraw";
        const cFrames d3d = Draw(true, strStage, strError);
        ASSERT_EQ(strError, "") << strName << " under Direct3D";
        for (int n : kLookedAt)
        {
            const auto a = dd.find(n), b = d3d.find(n);
            ASSERT_TRUE(a != dd.end() && b != d3d.end()) << strName << " frame " << n << " was not drawn";
            EXPECT_EQ(Difference(a->second, b->second), "") << strName << " frame " << n;
        }
    }

    cPlayProject m_Project;
    cSystemData m_SavedSystem;
    cSaveRecord m_SavedProgress;
    std::unique_ptr<cLogCapture> m_Logs;
};

TEST_F(BackendCompare, EveryStageOfTheDefaultProjectIsDrawnAlike)
{
    for (const char* pszStage : {"Default", "Shooting", "Stage1-1", "Stage1-2", "Stage2-1", "c01-1", "c02-1"})
        ExpectSameFrames(std::string("data\\vexa\\") + pszStage + ".vexa");
}

TEST_F(BackendCompare, TheHeavyStageIsDrawnAlike)
{
    ExpectSameFrames("");
}

} // namespace
} // namespace playtest
