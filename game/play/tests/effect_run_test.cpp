// Character and screen effects as they run: forward, reversed, there and back, looping, equal start
// and end, the blinking kinds, and the screen effect's timed run and its whole-part comparison.
#include "game/play/effect_run.h"

#include "game/files/globals.h"
#include "game/files/runtime_tables.h"

#include "testsupport/log_capture.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace
{

// Each test appends records to the global database, builds the runtime tables from them and then
// steps a run frame by frame. Entry 0 of both lists is a plain record of kind 0, so the numbers
// under test begin at 1.
class cEffectRunTest : public cTempFolderTest
{
protected:
    void SetUp() override
    {
        cTempFolderTest::SetUp();
        // The capture is in place before any table is touched, because one test counts the close
        // requests that a bad number causes.
        m_pLogs = std::make_unique<cLogCapture>();
        ClearRuntimeTables();
        g_Database.m_vCharaEffect.assign(1, cEdCharaEffect());
        g_Database.m_vCharaEffect[0].m_nKind = 0;
        g_Database.m_vScrEffect.assign(1, cEdScrEffect());
        g_Database.m_vScrEffect[0].m_nKind = 0;
    }
    void TearDown() override
    {
        // The tables are derived from the database, so they go before the records are reset.
        ClearRuntimeTables();
        g_Database = cDatabase();
        m_pLogs.reset();
        cTempFolderTest::TearDown();
    }

    // Appends a record and returns its number; the tables are built by Build.
    template <class T> static int Add(cVector<T>& list, int nKind, std::array<int, 5> params)
    {
        T rec;
        rec.m_nKind = nKind;
        // For the kinds whose value moves, the tests read the parameters as duration in tenths of
        // a second, start and end, in that order.
        for (int i = 0; i < 5; ++i)
            rec.m_nParam[i] = params[i];
        list.push_back(rec);
        return list.Count() - 1;
    }
    static int AddChara(int nKind, std::array<int, 5> params)
    {
        return Add(g_Database.m_vCharaEffect, nKind, params);
    }
    static int AddScr(int nKind, std::array<int, 5> params)
    {
        return Add(g_Database.m_vScrEffect, nKind, params);
    }
    // Call it after the last Add, since the reversed lists and the templates are made from the
    // records present at that moment.
    static void Build() { ASSERT_EQ(BuildRuntimeTables(), 1); }

    // The frame (1, 2, ...) whose step reports the end; 0 when none does within the limit.
    static int FramesToFinish(cCharaEffectRun& run, int nLimit = 10000)
    {
        // The frame whose step reports the end is counted too. With a limit, exactly that many
        // steps are taken if no end comes, so a caller can stop just after a turn.
        for (int i = 1; i <= nLimit; ++i)
            if (run.Step())
                return i;
        return 0;
    }

    std::unique_ptr<cLogCapture> m_pLogs;
};

TEST_F(cEffectRunTest, ForwardAndReversedRunsMoveOneStepPerFrameAndEndPastTheirEnd)
{
    // 10 tenths are 60 frames, so 60 dots make a step of 1 a frame. The end value itself is still
    // shown, and only the step beyond it finishes.
    const int n = AddChara(1, {10, 0, 60, 0, 0}); // "破裂": 60 dots in a second
    Build();

    cCharaEffectRun run;
    run.Start(n, 0, 0);
    EXPECT_EQ(run.m_sNo, n);
    EXPECT_EQ(run.m_bReversed, 0);
    EXPECT_EQ(run.m_pRec, &g_Database.m_vCharaEffect[n]);
    for (int i = 1; i <= 60; ++i)
    {
        ASSERT_EQ(run.Step(), 0) << "frame " << i;
        EXPECT_DOUBLE_EQ(run.m_dValue, i);
    }
    EXPECT_EQ(run.Step(), 1) << "the 61st frame passes the end";

    run.Start(n, 1, 0);
    EXPECT_EQ(run.m_bReversed, 1);
    // A reversed run uses the record of the same number in the reversed list, where start and end
    // are swapped.
    EXPECT_EQ(run.m_pRec, &g_Database.m_vCharaEffectRev[n]);
    EXPECT_EQ(run.m_nStart, 60);
    EXPECT_EQ(run.m_nEnd, 0);
    EXPECT_DOUBLE_EQ(run.m_dValue, 60.0);
    ASSERT_EQ(run.Step(), 0);
    EXPECT_DOUBLE_EQ(run.m_dValue, 59.0);
    // One step is already done. From 59 it takes 59 more to reach 0 and one to pass it: 61 frames
    // in all, as in the forward run.
    EXPECT_EQ(FramesToFinish(run), 60);
}

TEST_F(cEffectRunTest, StartTakesTheTemplatesWorkingValuesButKeepsItsOwnNumberTypeLoopAndDirection)
{
    const int n = AddChara(4, {5, 2, 32, 3, 2}); // "波（横）"
    Build();
    // The template is altered after Build, which would fill it anew. Every value differs from what
    // Start is given, so it shows which fields are copied and which are set from the arguments.
    CharaEffectTemplates[n].m_nWork1 = 7;
    CharaEffectTemplates[n].m_nWork2 = 8;
    CharaEffectTemplates[n].m_nExecType = 2;
    CharaEffectTemplates[n].m_bLoop = 1;
    CharaEffectTemplates[n].m_nCount = 9;

    cCharaEffectRun run;
    // A count left over from an earlier run must be cleared by Start.
    run.m_nCount = 5;
    run.Start(n, 0, 0);
    EXPECT_EQ(run.m_nExecType, 0);
    EXPECT_EQ(run.m_bLoop, 0);
    EXPECT_EQ(run.m_nCount, 0);
    EXPECT_EQ(run.m_nWork1, 7);
    EXPECT_EQ(run.m_nWork2, 8);
    EXPECT_EQ(run.m_nStart, 2);
    EXPECT_EQ(run.m_nEnd, 32);
    EXPECT_EQ(run.m_nDuration, 5);
    // From 2 to 32 in 5 tenths, which are 30 frames: 1 a frame.
    EXPECT_DOUBLE_EQ(run.m_dSpeed, 30.0 / 30.0);

    // A number outside the list is reported and entry 0 stands in.
    const int nClosesBefore = cLogCapture::CloseRequests();
    cCharaEffectRun bad;
    bad.Start(99, 0, 0);
    EXPECT_EQ(bad.m_pRec, &g_Database.m_vCharaEffect[0]);
    EXPECT_EQ(cLogCapture::CloseRequests(), nClosesBefore + 1);
}

TEST_F(cEffectRunTest, ThereAndBackRunsForwardThenReversedAndWithLoopKeepsAlternating)
{
    // 12 degrees in one tenth, which is 6 frames. Six steps reach 12 and the seventh goes past it,
    // so each half takes 7 steps.
    const int n = AddChara(8, {1, 0, 12, 0, 0}); // "回転B": 2 degrees a frame
    Build();

    cCharaEffectRun once;
    once.Start(n, 2, 0);
    EXPECT_EQ(FramesToFinish(once, 7), 0) << "the forward half turns round instead of ending";
    EXPECT_EQ(once.m_bReversed, 1);
    // The turning step puts the value at the reversed start, so the way back begins at the full
    // 12.
    EXPECT_DOUBLE_EQ(once.m_dValue, 12.0);
    EXPECT_EQ(FramesToFinish(once), 7) << "then the reversed half ends the effect";

    cCharaEffectRun looping;
    looping.Start(n, 2, 1);
    // Every 7 steps end one half without reporting an end. After the first half the run is
    // reversed, after the second forward again, and so on.
    for (int nRun = 0; nRun < 4; ++nRun)
    {
        EXPECT_EQ(FramesToFinish(looping, 7), 0);
        EXPECT_EQ(looping.m_bReversed, nRun % 2 == 0 ? 1 : 0) << "run " << nRun;
        EXPECT_EQ(looping.m_nCount, 0);
    }

    // A looping forward run begins again at its start.
    cCharaEffectRun forward;
    forward.Start(n, 0, 1);
    EXPECT_EQ(FramesToFinish(forward, 7), 0);
    EXPECT_EQ(forward.m_bReversed, 0);
    EXPECT_DOUBLE_EQ(forward.m_dValue, 0.0);
    EXPECT_EQ(forward.m_nExecType, 0);
}

TEST_F(cEffectRunTest, EqualStartAndEndAndTheBlinkingKindsRunTheirDurationInTenths)
{
    const int nSame = AddChara(11, {2, 40, 40, 0, 0}); // "拡大" that does not grow
    const int nBlink = AddChara(6, {10, 3, 0, 0, 0});  // "点滅", interval 3
    const int nFade = AddChara(14, {10, 9999, 0, 0, 0});
    Build();

    cCharaEffectRun same;
    same.Start(nSame, 0, 0);
    // With no distance to cover, the speed is time instead: a sixth of a tenth for each frame.
    EXPECT_DOUBLE_EQ(same.m_dSpeed, 1.0 / 6.0);
    const int nFrames = FramesToFinish(same);
    // Twelve additions of 1/6 may land just under or just over 2.0, and the run ends only once the
    // sum is above it, so 12 or 13 frames are both right.
    EXPECT_GE(nFrames, 12);
    EXPECT_LE(nFrames, 13);
    EXPECT_GT(same.m_dElapsed, 2.0);
    EXPECT_DOUBLE_EQ(same.m_dValue, 40.0) << "the value stays";

    // The second parameter, 3 or 9999, must not change the length: 10 tenths are 60 frames, with
    // one more allowed for rounding.
    for (int nNo : {nBlink, nFade})
    {
        cCharaEffectRun blink;
        blink.Start(nNo, 0, 0);
        const int nEnd = FramesToFinish(blink);
        EXPECT_GE(nEnd, 60) << "effect " << nNo;
        EXPECT_LE(nEnd, 61) << "effect " << nNo << ": a second whatever the interval";
    }
}

TEST_F(cEffectRunTest, EmptyTablesStartNoEffect)
{
    g_Database.m_vCharaEffect.clear();
    g_Database.m_vScrEffect.clear();
    Build();
    cCharaEffectRun chara;
    // A number from an earlier use must fall back to 0, and the record pointer stays null because
    // there is no entry 0 to stand in.
    chara.m_sNo = 3;
    chara.Start(1, 0, 0);
    EXPECT_EQ(chara.m_sNo, 0);
    EXPECT_EQ(chara.m_pRec, nullptr);
    cScrEffectRun screen;
    screen.Start(1, 2, 1);
    EXPECT_EQ(screen.m_sNo, 0);
    EXPECT_EQ(screen.m_pRec, nullptr);
}

TEST_F(cEffectRunTest, ScreenEffectComparesTheWholePartOfItsValue)
{
    const int n = AddScr(4, {1, 0, 10, 0, 0}); // "分割（横）"
    Build();

    // Rising: 10.5 still counts as 10, the end.
    cScrEffectRun up;
    // A screen effect gets its start, end and step from the caller at each Step. Seven steps of
    // 1.5 give 10.5, and the eighth gives 12, whose whole part is past 10.
    up.Start(n, 0, 0);
    for (int i = 1; i <= 7; ++i)
        ASSERT_EQ(up.Step(0, 10, 1.5), 0) << "frame " << i;
    EXPECT_DOUBLE_EQ(up.m_dValue, 10.5);
    EXPECT_EQ(up.Step(0, 10, 1.5), 1);

    // Falling: -0.5 is truncated toward zero, to 0, the end.
    cScrEffectRun down;
    down.Start(n, 1, 0);
    EXPECT_EQ(down.m_bReversed, 1);
    EXPECT_DOUBLE_EQ(down.m_dValue, 10.0);
    // 10 less seven times 1.5 is -0.5. The next step gives -2, which is below the end.
    for (int i = 1; i <= 7; ++i)
        ASSERT_EQ(down.Step(10, 0, 1.5), 0) << "frame " << i;
    EXPECT_DOUBLE_EQ(down.m_dValue, -0.5);
    EXPECT_EQ(down.Step(10, 0, 1.5), 1);

    // There and back turns round once; the restart copies the reversed entry in.
    cScrEffectRun both;
    both.Start(n, 2, 0);
    // Set at the end by hand, so that one step passes it and brings the turn. The value of 10.0
    // afterwards is the reversed start, not the 11.5 of that step.
    both.m_dValue = 10.0;
    EXPECT_EQ(both.Step(0, 10, 1.5), 0);
    EXPECT_EQ(both.m_bReversed, 1);
    EXPECT_DOUBLE_EQ(both.m_dValue, 10.0);
    EXPECT_EQ(both.m_pRec, &g_Database.m_vScrEffectRev[n]);
}

TEST_F(cEffectRunTest, TimedScreenEffectsCountTenthsAndIgnoreTheGivenRange)
{
    const int nMove = AddScr(1, {3, 0, 0, 100, 50}); // "移動": runs from 0 to its duration
    const int nSame = AddScr(11, {2, 320, 320, 0, 0});
    Build();

    cScrEffectRun move;
    move.Start(nMove, 0, 0);
    // Start and end are both 0 in the record, yet this kind does not count as timed: its value
    // moves from 0 by the speed passed in.
    EXPECT_EQ(move.m_bTimed, 0);
    int nFrames = 0;
    // nFrames leaves out the step that ends the run, hence the + 1 in the checks below. The bound
    // of 1000 stops a run that never ends.
    while (!move.Step(0, 3, move.m_dSpeed) && nFrames < 1000)
        ++nFrames;
    // Its whole part runs up to 3 tenths and ends as it passes them: four tenths of 6 frames.
    EXPECT_GE(nFrames + 1, 24);
    EXPECT_LE(nFrames + 1, 25);

    cScrEffectRun once;
    once.Start(nSame, 0, 0);
    EXPECT_EQ(once.m_bTimed, 1);
    // Counted from 1, so this number includes the ending step.
    int nOnce = 1;
    while (!once.Step(320, 320, 1000.0) && nOnce < 1000)
        ++nOnce;
    EXPECT_GE(nOnce, 12) << "a timed run ignores the step";
    EXPECT_LE(nOnce, 13);

    cScrEffectRun looping;
    looping.Start(nSame, 0, 1);
    // All steps but the last of a single run. The next one would end it, but a looping run sets
    // the elapsed time back to 0 and reports no end.
    for (int i = 1; i < nOnce; ++i)
        ASSERT_EQ(looping.Step(320, 320, 1000.0), 0);
    EXPECT_GT(looping.m_dElapsed, 1.5);
    EXPECT_EQ(looping.Step(320, 320, 1000.0), 0) << "looping: begins again";
    EXPECT_DOUBLE_EQ(looping.m_dElapsed, 0.0);
}

} // namespace
