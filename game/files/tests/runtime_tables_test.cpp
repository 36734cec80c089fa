// The database's runtime tables: frame tables from the animation and effect lists, the effect
// templates in both directions from the effect lists and their working copies, the refused second
// build, and the preparation of effect entries at the edges (zero and negative durations, equal
// start and end, huge frame times).
#include "game/files/runtime_tables.h"

#include "game/files/globals.h"
#include "support/game_project.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

namespace
{

using filestest::cGameFilesTest;

struct cFrame
{
    int m_nPattern, m_nTime, m_nRunCmd;
};

void SetAnime(int i, const std::vector<cFrame>& frames)
{
    cVector<cEdAnimeFrame>& v = g_Database.m_vAnime.At(i).m_vFrame;
    v.clear();
    for (const cFrame& f : frames)
    {
        cEdAnimeFrame frame;
        frame.m_nFrame = f.m_nPattern;
        frame.m_nTime = f.m_nTime;
        frame.m_nRunCmd = f.m_nRunCmd;
        v.push_back(frame);
    }
}

void SetEffect(int i, const std::vector<cFrame>& frames)
{
    cVector<cEdEffectFrame>& v = g_Database.m_vEffect.At(i).m_vFrame;
    v.clear();
    for (const cFrame& f : frames)
    {
        cEdEffectFrame frame;
        frame.m_nFrame = f.m_nPattern;
        frame.m_nTime = f.m_nTime;
        v.push_back(frame);
    }
}

std::vector<std::vector<int>> Triples(const AnimFrameList& table)
{
    std::vector<std::vector<int>> v;
    for (const AnimFrameEntry& e : table)
        v.push_back({e.m_nPattern, e.m_nTicks, e.m_nNoInterrupt});
    return v;
}

class cRuntimeTablesTest : public cGameFilesTest
{
};

TEST_F(cRuntimeTablesTest, FrameTablesFromAnimationsAndEffects)
{
    g_Database.m_vAnime.resize(4);
    SetAnime(0, {{1, 5, 0}, {2, 7, 1}});
    SetAnime(1, {{3, 5, 0}, {4, 2, 1}, {5, 1, 0}});
    SetAnime(2, {});
    SetAnime(3, {{9, INT_MAX, 0}, {8, INT_MIN, 0}});
    g_Database.m_vEffect.resize(3);
    SetEffect(0, {});
    SetEffect(1, {{6, 5, 0}, {7, 0, 0}});
    SetEffect(2, {{1, 400000000, 0}});
    ASSERT_EQ(BuildRuntimeTables(), 1);

    using T = std::vector<std::vector<int>>;
    ASSERT_EQ(AnimeFrameTables.size(), 4u);
    EXPECT_EQ(Triples(AnimeFrameTables[0]), T({{1, 0, 1}, {2, 0, 1}, {-2, 0, 1}}));
    EXPECT_EQ(Triples(AnimeFrameTables[1]), T({{3, 30, 0}, {4, 12, 1}, {5, 6, 1}, {-4, 0, 0}}));
    EXPECT_EQ(Triples(AnimeFrameTables[2]), T({{-4, 0, 0}}));
    EXPECT_EQ(Triples(AnimeFrameTables[3]), T({{9, INT_MAX, 0}, {8, INT_MIN, 0}, {-4, 0, 0}}));
    ASSERT_EQ(EffectFrameTables.size(), 3u);
    EXPECT_EQ(Triples(EffectFrameTables[0]), T({{-2, 0, 1}}));
    EXPECT_EQ(Triples(EffectFrameTables[1]), T({{6, 30, 0}, {7, 0, 0}, {-4, 0, 0}}));
    EXPECT_EQ(Triples(EffectFrameTables[2]), T({{1, INT_MAX, 0}, {-4, 0, 0}}));

    // The sequencer takes the tables as they are: animation 0 loops for ever, animation 1 plays its
    // 48 ticks once and then reports -4.
    cAnimSeq seq;
    seq.SetAnimations(AnimeFrameTables);
    for (int i = 0; i < 200; ++i)
        ASSERT_GE(seq.Step(), 0) << i;
    ASSERT_TRUE(seq.Set(1, true));
    int nTicks = 0;
    while (nTicks < 200 && seq.Step() != -4)
        ++nTicks;
    EXPECT_GE(nTicks, 47);
    EXPECT_LE(nTicks, 49);
    EXPECT_EQ(TenthsToTicks(-400000000), INT_MIN);
}

TEST_F(cRuntimeTablesTest, EffectTemplatesBothWaysAndASecondBuildIsRefused)
{
    g_Database.m_vCharaEffect.resize(4);
    g_Database.m_vCharaEffect[0].m_nKind = 0;
    // Kind 1 with start 10 and end 50 over 10 tenths: 40 / 60 a frame.
    cEdCharaEffect& burst = g_Database.m_vCharaEffect[1];
    burst.m_nKind = 1;
    burst.m_nParam[0] = 10;
    burst.m_nParam[1] = 10;
    burst.m_nParam[2] = 50;
    // "点滅" keeps its parameters in both directions.
    cEdCharaEffect& blink = g_Database.m_vCharaEffect[2];
    blink.m_nKind = 6;
    blink.m_nParam[0] = 10;
    blink.m_nParam[1] = 3;
    blink.m_nParam[2] = 7;
    // Equal start and end: the effect lasts its duration.
    cEdCharaEffect& still = g_Database.m_vCharaEffect[3];
    still.m_nKind = 11;
    still.m_nParam[0] = 4;
    still.m_nParam[1] = 20;
    still.m_nParam[2] = 20;
    g_Database.m_vScrEffect.resize(3);
    g_Database.m_vScrEffect[0].m_nKind = 0;
    cEdScrEffect& move = g_Database.m_vScrEffect[1];
    move.m_nKind = 1;
    move.m_nParam[0] = 5;
    move.m_nParam[1] = 1;
    move.m_nParam[2] = 2;
    move.m_nParam[3] = 3;
    move.m_nParam[4] = 4;
    cEdScrEffect& zoom = g_Database.m_vScrEffect[2];
    zoom.m_nKind = 11;
    zoom.m_nParam[0] = 2;
    zoom.m_nParam[1] = 100;
    zoom.m_nParam[2] = 40;

    ASSERT_EQ(BuildRuntimeTables(), 1);
    ASSERT_EQ(CharaEffectTemplates.size(), 4u);
    ASSERT_EQ(CharaEffectTemplatesRev.size(), 4u);
    struct cExpect
    {
        int m_nStart, m_nEnd;
        double m_dValue, m_dSpeed;
    };
    const cExpect forward[] = {
        {0, 0, 0, 0}, {10, 50, 10, 40.0 / 60}, {0, 10, 0, 1.0 / 6}, {20, 20, 20, 1.0 / 6}};
    const cExpect reversed[] = {
        {0, 0, 0, 0}, {50, 10, 50, 40.0 / 60}, {0, 10, 0, 1.0 / 6}, {20, 20, 20, 1.0 / 6}};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        const cCharaEffectRun& f = CharaEffectTemplates[i];
        const cCharaEffectRun& r = CharaEffectTemplatesRev[i];
        EXPECT_EQ(f.m_sNo, i);
        EXPECT_EQ(r.m_sNo, i);
        EXPECT_EQ(f.m_pRec, &g_Database.m_vCharaEffect[i]);
        EXPECT_EQ(r.m_pRec, &g_Database.m_vCharaEffectRev[i]);
        EXPECT_EQ(f.m_nStart, forward[i].m_nStart);
        EXPECT_EQ(f.m_nEnd, forward[i].m_nEnd);
        EXPECT_DOUBLE_EQ(f.m_dValue, forward[i].m_dValue);
        EXPECT_DOUBLE_EQ(f.m_dSpeed, forward[i].m_dSpeed);
        EXPECT_EQ(r.m_nStart, reversed[i].m_nStart);
        EXPECT_EQ(r.m_nEnd, reversed[i].m_nEnd);
        EXPECT_DOUBLE_EQ(r.m_dValue, reversed[i].m_dValue);
        EXPECT_DOUBLE_EQ(r.m_dSpeed, reversed[i].m_dSpeed);
    }
    EXPECT_EQ(CharaEffectTemplates[3].m_nDuration, 4);
    EXPECT_EQ(g_Database.m_vCharaEffectRev[2].m_nParam[1], 3) << "the blinking interval is no range";

    const cScrEffectRun& moveF = ScrEffectTemplates[1];
    const cScrEffectRun& moveR = ScrEffectTemplatesRev[1];
    EXPECT_EQ(moveF.m_nWorkX, 1);
    EXPECT_EQ(moveF.m_nWorkY, 2);
    EXPECT_EQ(moveR.m_nWorkX, 3);
    EXPECT_EQ(moveR.m_nWorkY, 4);
    EXPECT_DOUBLE_EQ(moveF.m_dSpeed, 1.0 / 6);
    EXPECT_EQ(g_Database.m_vScrEffect[1].m_nParam[1], 1);
    EXPECT_EQ(g_Database.m_vScrEffectRev[1].m_nParam[1], 3);
    EXPECT_DOUBLE_EQ(ScrEffectTemplates[2].m_dValue, 100);
    EXPECT_DOUBLE_EQ(ScrEffectTemplatesRev[2].m_dValue, 40);
    EXPECT_DOUBLE_EQ(ScrEffectTemplates[2].m_dSpeed, 60.0 / 12);
    EXPECT_EQ(ScrEffectTemplates[2].m_bTimed, 0);

    // A second build would exchange the reversed parameters back.
    EXPECT_EQ(BuildRuntimeTables(), 0);
    EXPECT_TRUE(RuntimeTablesBuilt());
    EXPECT_EQ(g_Database.m_vCharaEffectRev[1].m_nParam[1], 50);
    EXPECT_EQ(CharaEffectTemplatesRev[1].m_nStart, 50);
    EXPECT_EQ(g_Database.m_vScrEffectRev[2].m_nParam[1], 40);
}

// How many steps a prepared character effect runs until its step would finish, by the step rule of
// stage play: moving the value (or the elapsed time) by the speed and testing against the end.
int CharaSteps(cCharaEffectRun run)
{
    for (int n = 1; n <= 100000; ++n)
    {
        bool bGoing;
        if (run.m_nStart == run.m_nEnd)
            bGoing = (run.m_dElapsed += run.m_dSpeed) <= run.m_nDuration;
        else if (run.m_nEnd < run.m_nStart)
            bGoing = (run.m_dValue -= run.m_dSpeed) >= run.m_nEnd;
        else
            bGoing = (run.m_dValue += run.m_dSpeed) <= run.m_nEnd;
        if (!bGoing)
            return n;
    }
    return -1;
}

int ScrSteps(cScrEffectRun run)
{
    const int* p = run.m_pRec->m_nParam;
    const bool bRange = run.m_pRec->m_nKind >= 4 && run.m_pRec->m_nKind != 8;
    const int a = bRange ? p[1] : 0;
    const int b = bRange ? p[2] : p[0];
    for (int n = 1; n <= 100000; ++n)
    {
        bool bGoing;
        if (run.m_bTimed)
            bGoing = (run.m_dElapsed += run.m_dSpeed) <= run.m_nDuration;
        else if (b < a)
            bGoing = std::trunc(run.m_dValue -= run.m_dSpeed) >= b;
        else
            bGoing = b >= std::trunc(run.m_dValue += run.m_dSpeed);
        if (!bGoing)
            return n;
    }
    return -1;
}

TEST_F(cRuntimeTablesTest, DurationsBelowOneEndAtTheFirstStepWithoutDividing)
{
    struct cCase
    {
        int m_nKind, m_p1, m_p2, m_p3;
        int m_nSteps, m_nStepsReversed;
    };
    const cCase cases[] = {
        {1, 10, 0, 60, 61, 61},         // 1 a frame, finished in the 61st
        {6, 10, 5, 0, 61, 61},          // "点滅" over 10 tenths
        {11, 4, 20, 20, 25, 25},        // equal start and end: the duration in frames, then one
        {1, 0, 0, 60, 1, 1},            // the editor's default effect with a range
        {1, 0, 0, 0, 1, 1},             // the editor's default effect as it is made
        {11, -3, 10, 50, 1, 1},         // a negative duration
        {6, 0, 0, 0, 1, 1},             // blinking for no time
        {14, -5, 0, 0, 1, 1},           // "半透明" for a negative time
        {1, 1, INT_MIN, INT_MAX, 0, 0}, // only a finite rate is asked of the widest range
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(::testing::Message()
                     << "kind " << c.m_nKind << " p1 " << c.m_p1 << " " << c.m_p2 << ".." << c.m_p3);
        ClearRuntimeTables();
        g_Database.m_vCharaEffect.resize(2);
        cEdCharaEffect& e = g_Database.m_vCharaEffect[1];
        e.m_nKind = c.m_nKind;
        e.m_nParam[0] = c.m_p1;
        e.m_nParam[1] = c.m_p2;
        e.m_nParam[2] = c.m_p3;
        ASSERT_EQ(BuildRuntimeTables(), 1);
        EXPECT_TRUE(std::isfinite(CharaEffectTemplates[1].m_dSpeed));
        EXPECT_TRUE(std::isfinite(CharaEffectTemplatesRev[1].m_dSpeed));
        if (c.m_p2 != INT_MIN)
        {
            EXPECT_EQ(CharaSteps(CharaEffectTemplates[1]), c.m_nSteps);
            EXPECT_EQ(CharaSteps(CharaEffectTemplatesRev[1]), c.m_nStepsReversed);
        }
    }

    const cCase screen[] = {
        {11, 2, 100, 40, 13, 13}, {11, 0, 100, 40, 1, 1}, {9, -1, 0, 360, 1, 1},
        {9, 3, 7, 7, 19, 19},     {1, 0, 0, 0, 1, 1}, // "移動" for no time
        {8, 0, 0, 0, 1, 1},                           // "点滅"
        {2, -2, 0, 0, 1, 1},                          // "振動（横）"
    };
    for (const cCase& c : screen)
    {
        SCOPED_TRACE(::testing::Message() << "screen kind " << c.m_nKind << " p1 " << c.m_p1);
        ClearRuntimeTables();
        g_Database.m_vScrEffect.resize(2);
        cEdScrEffect& e = g_Database.m_vScrEffect[1];
        e.m_nKind = c.m_nKind;
        e.m_nParam[0] = c.m_p1;
        e.m_nParam[1] = c.m_p2;
        e.m_nParam[2] = c.m_p3;
        ASSERT_EQ(BuildRuntimeTables(), 1);
        EXPECT_TRUE(std::isfinite(ScrEffectTemplates[1].m_dSpeed));
        EXPECT_EQ(ScrSteps(ScrEffectTemplates[1]), c.m_nSteps);
        EXPECT_EQ(ScrSteps(ScrEffectTemplatesRev[1]), c.m_nStepsReversed);
    }
}

} // namespace
