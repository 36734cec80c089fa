// The message command and the commands that hold the game, on the play-scene fixture with the
// drawing layer up: a window reused in place, replaced at its place or erased by ID; the window's
// settings in the order the command keeps them; the continue flag of flows and item lists; the pause
// with its wait settings and notice sound, handed to a pause loop on a real thread that is woken by
// WM_APP and waited for; the game wait's timer; and the music request.
#include "game/draw/font.h"
#include "game/draw/tests/support/draw_fixture.h"
#include "game/files/globals.h"
#include "game/flow/chara_cmds.h"
#include "game/flow/flow_runtime.h"
#include "game/play/flow_inst.h"
#include "game/play/msg_win.h"
#include "game/play/tests/support/contact_fixture.h"
#include "project/command.h"
#include "testsupport/bounded_wait.h"
#include "testsupport/dialog_script.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{

cEdCmd WaitCmd(int nFamily, int nType, std::vector<int> params, const char* pszText = "")
{
    cEdCmd cmd;
    cmd.m_cFamily = static_cast<unsigned char>(nFamily);
    cmd.m_cType = static_cast<unsigned char>(nType);
    cmd.m_vnParam.assign(cmd.GetParamCount(), 0);
    for (size_t i = 0; i < params.size() && static_cast<int>(i) < cmd.m_vnParam.Count(); ++i)
        cmd.m_vnParam.At(static_cast<int>(i)) = params[i];
    cmd.m_strText = pszText;
    return cmd;
}

// A message command: the text, position kind 0, display-time kind, an ID when nId >= 0, the erase
// and pause flags.
cEdCmd Message(const char* pszText, int nTimeKind, int nId, int bErase = 0, int bPause = 0, int nFamily = 0)
{
    std::vector<int> p(18, 0);
    p[6] = nTimeKind;
    p[7] = 7;
    p[8] = bPause;
    p[12] = nId >= 0 ? 1 : 0;
    p[13] = nId >= 0 ? nId : 0;
    p[15] = bErase;
    p[16] = 1;
    return WaitCmd(nFamily, nFamily ? CMD_MESSAGE - 15 : CMD_MESSAGE, p, pszText);
}

// What the pause loop saw when it started, and whether it was woken.
struct cWinSeen
{
    int m_nKind, m_nTimeKind, m_nFrames, m_bPauseFlag, m_bFollow;
    std::string m_Text;
};
struct cPauseSeen
{
    int m_nRuns = 0;
    cSceneWait m_Wait;
    std::vector<cWinSeen> m_Wins;
    bool m_bWoken = false;
};
cPauseSeen g_Seen;
bool g_bEndAtOnce = false;
bool g_bWaitForWake = false;
std::atomic<bool> g_bLoopEnded{false};

// The pause loop in the test: it notes what it was given, looks at its queue only after a while
// (so that the hand-off has to retry), waits a bounded time for WM_APP when the command wakes it,
// and ends.
unsigned TestPauseLoop(void* lpArg)
{
    cGameScene& scene = *static_cast<cGameScene*>(lpArg);
    ++g_Seen.m_nRuns;
    g_Seen.m_Wait = scene.m_Wait;
    g_Seen.m_Wins.clear();
    for (const cMsgWin& win : scene.m_MsgWins)
        g_Seen.m_Wins.push_back(
            {win.m_nKind, win.m_nTimeKind, win.m_nFrames, win.m_bPauseFlag, win.m_bFollow, win.m_Text});
    if (g_bEndAtOnce)
    {
        g_bLoopEnded = true;
        return 0;
    }
    Sleep(30);
    if (g_bWaitForWake)
    {
        const DWORD dwStart = GetTickCount();
        MSG msg;
        while (!g_Seen.m_bWoken && GetTickCount() - dwStart < 2000)
        {
            if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                g_Seen.m_bWoken = msg.message == WM_APP;
            else
                Sleep(1);
        }
    }
    g_bLoopEnded = true;
    return 1;
}

class cWaitCmdTest : public playtest::cContactTest
{
protected:
    void SetUp() override
    {
        cContactTest::SetUp();
        ASSERT_TRUE(m_Env.Start(drawtest::cMode{"D3D32Window", true, 32, 1}));
        ASSERT_TRUE(DDCreateSurface(&m_Box, 64, 64, 0, 0));
        // The game's font on its 16-dot grid: four letters make a window of 66 x 18.
        ASSERT_TRUE(
            g_Fonts[kMsgWinFont].Create("ＭＳ ゴシック", 0, 16, 16, 16, 241, &m_Box, 1, 240, nullptr, 0));
        g_Progress.m_vnCommonVar.assign(1001, 0);
        m_pOldProc = g_PauseLoopProc;
        g_PauseLoopProc = TestPauseLoop;
        g_Seen = cPauseSeen();
        g_bEndAtOnce = false;
        g_bWaitForWake = false;
        g_bLoopEnded = false;
        m_pMe = &Chara(10, 1);
    }
    void TearDown() override
    {
        g_PauseLoopProc = m_pOldProc;
        Scene().m_bQuit = 0;
        Scene().m_FlowContext = cFlowContext();
        Scene().m_MsgWins.clear();
        DDReleaseSurfaceList(g_MsgWinSurfaces);
        g_MsgWinSurfaces.clear();
        g_MsgWinDescs.clear();
        g_Fonts[kMsgWinFont].Release();
        DDReleaseSurface(&m_Box);
        cContactTest::TearDown();
    }

    // Runs the command through the character table, as a flow does, on another thread with a bound,
    // so that a hand-off that never returns fails the test instead of hanging it.
    bool RunBounded(cEdCmd& cmd, cChara& chara)
    {
        std::atomic<bool> bDone{false};
        cCmdInst inst;
        inst.m_pCmd = &cmd;
        std::thread runner(
            [&]
            {
                if (cmd.m_cFamily == 0)
                    CharaCmdExecTable[cmd.m_cType](&chara, &inst);
                else
                    ItemCmdExecTable[cmd.m_cType](chara, cmd);
                bDone = true;
            });
        // The window that records sounds belongs to this thread: its requests are answered meanwhile.
        const bool bReturned = EventuallyTrue(
            [&]
            {
                PumpMessages();
                return bDone.load();
            },
            kSignalBoundMs);
        if (bReturned)
        {
            runner.join();
            // Its sounds are sent without waiting: the last may still be queued for this window.
            PumpMessages();
        }
        else
            runner.detach();
        return bReturned;
    }
    void Run(cEdCmd cmd) { ASSERT_TRUE(RunBounded(cmd, *m_pMe)); }

    std::vector<std::string> Texts()
    {
        std::vector<std::string> v;
        for (const cMsgWin& win : Scene().m_MsgWins)
            v.push_back(win.m_Text);
        return v;
    }

    drawtest::cDrawEnvironment m_Env;
    DDSURFACEDATA m_Box{};
    cThread::Proc m_pOldProc = nullptr;
    cStageChara* m_pMe = nullptr;
};

TEST_F(cWaitCmdTest, AMessageWithAnIdIsReusedInPlaceReplacedAtItsPlaceOrErased)
{
    cList<cMsgWin>& wins = Scene().m_MsgWins;
    Run(Message("abcd", 1, 7));
    Run(Message("zz", 1, -1));
    ASSERT_EQ(wins.size(), 2u);
    const cMsgWin* pFirst = &wins.front();
    const DDSURFACEDATA* pSurface = pFirst->m_pSurface;
    ASSERT_EQ(g_MsgWinSurfaces.Count(), 2);

    Run(Message("wxyz", 1, 7));
    EXPECT_EQ(Texts(), std::vector<std::string>({"wxyz", "zz"}));
    EXPECT_EQ(&wins.front(), pFirst) << "the same size: the window itself is reused";
    EXPECT_EQ(wins.front().m_pSurface, pSurface) << "with its surface";
    EXPECT_EQ(g_MsgWinSurfaces.Count(), 2);

    Run(Message("abcdefgh", 1, 7));
    EXPECT_EQ(Texts(), std::vector<std::string>({"abcdefgh", "zz"})) << "a new size takes the old place";
    EXPECT_EQ(wins.front().m_nW, 8 * 16 + 2);
    ASSERT_NE(wins.front().m_pSurface, nullptr);
    EXPECT_EQ(wins.front().m_pSurface->m_nWidth, wins.front().m_nW) << "a surface of the new size";
    EXPECT_EQ(g_MsgWinSurfaces.Count(), 2) << "the old surface was given back";

    Run(Message("", 1, 9, 1));
    Run(Message("", 1, -1, 1));
    EXPECT_EQ(Texts(), std::vector<std::string>({"abcdefgh", "zz"}))
        << "erasing an ID no window carries, or without an ID, does nothing and adds nothing";

    Run(Message("", 1, 7, 1));
    EXPECT_EQ(Texts(), std::vector<std::string>({"zz"}));
    EXPECT_EQ(g_MsgWinSurfaces.Count(), 1);

    Scene().m_bQuit = 1;
    Run(Message("late", 1, 3));
    EXPECT_EQ(Texts(), std::vector<std::string>({"zz"})) << "nothing while the window closes";
    EXPECT_EQ(g_Seen.m_nRuns, 0) << "no message here pauses";
}

TEST_F(cWaitCmdTest, TheWindowTakesTheCommandsSettingsInOrder)
{
    cPlayerChara& player = Player(4, 0);
    struct cCase
    {
        int m_nPos;
        int m_bInstant;
        int m_nAnchor;
        int m_nFrames;
    };
    const cCase cases[] = {
        {1, 0, m_pMe->m_nId, 42},
        {3, 1, m_pMe->m_nId, 1},
        {5, 0, player.m_nId, 42},
        {8, 0, 0, 42},
    };
    for (const cCase& c : cases)
    {
        Scene().m_MsgWins.clear();
        Run(WaitCmd(0, CMD_MESSAGE,
                    {c.m_nPos, 3, 4, -5, 6, 1, 2, 7, 0, 1, 1, 1, 1, 77, 1, 0, 9, c.m_bInstant}, "ab"));
        ASSERT_EQ(Scene().m_MsgWins.size(), 1u);
        const cMsgWin& w = Scene().m_MsgWins.front();
        EXPECT_EQ(w.m_nKind, cMsgWin::kText);
        EXPECT_EQ(w.m_nPos, c.m_nPos);
        EXPECT_EQ(w.m_nX * 1000 + w.m_nY, 3004);
        EXPECT_EQ(w.m_nDX, -5);
        EXPECT_EQ(w.m_nDY, 6);
        EXPECT_EQ(w.m_bAutoAdjust, 1);
        EXPECT_EQ(w.m_nTimeKind, 2);
        EXPECT_EQ(w.m_nFrames, c.m_nFrames) << "position " << c.m_nPos;
        EXPECT_EQ(w.m_bPauseFlag, 0);
        EXPECT_EQ(w.m_nAnchorId, c.m_nAnchor) << "position " << c.m_nPos;
        EXPECT_EQ(w.m_bSubst, 1);
        EXPECT_EQ(w.m_bFollow, 1);
        EXPECT_EQ(w.m_bAutoUpdate, 1);
        EXPECT_EQ(w.m_nInterval, 9);
        EXPECT_EQ(w.m_bWindowFrame, 1);
        EXPECT_EQ(w.m_bHasId, 1);
        EXPECT_EQ(w.m_nMsgId, 77);
    }
}

TEST_F(cWaitCmdTest, FlowsAndItemListsContinueTheWindowOfAKeyWaitMessage)
{
    // The flow's flag: a key-wait message right after another opens without its animation.
    cFlowInst flow;
    Scene().m_FlowContext.m_pFlow = &flow;
    for (int bAfter = 0; bAfter <= 1; ++bAfter)
    {
        Scene().m_MsgWins.clear();
        flow.m_bAfterKeyMsg = bAfter;
        Run(Message("ab", 0, -1));
        EXPECT_EQ(Scene().m_MsgWins.front().m_bGrow, bAfter ? 0 : 1) << "after key " << bAfter;
    }
    Scene().m_FlowContext = cFlowContext();

    // An item list: its first message opens the window, the later ones continue it.
    Scene().m_MsgWins.clear();
    Scene().m_bItemListMsg = 1; // left over from an earlier list
    cVector<cEdCmd> list;
    list.push_back(Message("ab", 0, -1, 0, 0, 1));
    list.push_back(Message("cd", 0, -1, 0, 0, 1));
    EXPECT_EQ(m_pMe->RunCmdList(list), 0);
    ASSERT_EQ(Scene().m_MsgWins.size(), 2u);
    EXPECT_EQ(Scene().m_MsgWins.front().m_bGrow, 1);
    EXPECT_EQ(Scene().m_MsgWins.back().m_bGrow, 0);
}

TEST_F(cWaitCmdTest, APausingMessageHandsOffToThePauseLoopAndClosesItsWindowAfterwards)
{
    struct cCase
    {
        int m_nTimeKind;
        int m_bAfterKey;
        cSceneWait m_Wait; // kind, delay, key wait, frames, extra
        bool m_bNotice;
        const char* m_pszWhat;
    };
    const cCase cases[] = {
        {0, 0, {1, 10, 1, 0, 0}, true, "until the key"},
        {0, 1, {1, 0, 1, 0, 0}, false, "until the key, after another key-wait message"},
        {2, 0, {1, 0, 0, 42, 0}, false, "for 7 tenths"},
        {1, 0, {1, 10, 1, 0, 0}, true, "until the stage ends: waits for the key"},
    };
    cFlowInst flow;
    for (const cCase& c : cases)
    {
        Scene().m_MsgWins.clear();
        Run(Message("zz", 1, -1));
        const int nSurfaces = g_MsgWinSurfaces.Count();
        TakeSounds();
        g_Seen = cPauseSeen();
        g_bWaitForWake = true;
        g_bLoopEnded = false;
        Scene().m_Wait = cSceneWait{5, 5, 5, 5, 5}; // what an earlier wait left
        flow.m_bAfterKeyMsg = c.m_bAfterKey;
        Scene().m_FlowContext.m_pFlow = &flow;
        Run(Message("wait", c.m_nTimeKind, -1, 0, 1));
        Scene().m_FlowContext = cFlowContext();

        EXPECT_TRUE(g_bLoopEnded) << c.m_pszWhat << ": the command returns only after the loop ended";
        EXPECT_EQ(g_Seen.m_nRuns, 1) << c.m_pszWhat;
        EXPECT_TRUE(g_Seen.m_bWoken) << c.m_pszWhat << ": woken with WM_APP";
        const cSceneWait& w = g_Seen.m_Wait;
        EXPECT_EQ(w.m_nKind, c.m_Wait.m_nKind) << c.m_pszWhat;
        EXPECT_EQ(w.m_nDelay, c.m_Wait.m_nDelay) << c.m_pszWhat;
        EXPECT_EQ(w.m_bKeyWait, c.m_Wait.m_bKeyWait) << c.m_pszWhat;
        EXPECT_EQ(w.m_nFrames, c.m_Wait.m_nFrames) << c.m_pszWhat;
        EXPECT_EQ(w.m_nExtra, 0) << c.m_pszWhat;
        ASSERT_EQ(g_Seen.m_Wins.size(), 2u) << c.m_pszWhat;
        EXPECT_EQ(g_Seen.m_Wins.back().m_Text, "wait") << c.m_pszWhat << ": shown during the pause";
        EXPECT_EQ(Texts(), std::vector<std::string>({"zz"})) << c.m_pszWhat << ": closed afterwards";
        EXPECT_EQ(g_MsgWinSurfaces.Count(), nSurfaces) << c.m_pszWhat << ": its surface given back";
        EXPECT_EQ(TakeSounds(), c.m_bNotice ? std::vector<int>({11}) : std::vector<int>()) << c.m_pszWhat;
    }
}

TEST_F(cWaitCmdTest, APausingMessageThatReusesAWindowClosesItAfterTheWait)
{
    Run(Message("abcd", 1, 4));
    Run(Message("zz", 1, -1));
    g_bWaitForWake = true;
    Run(Message("wxyz", 2, 4, 0, 1));
    EXPECT_EQ(g_Seen.m_nRuns, 1);
    ASSERT_EQ(g_Seen.m_Wins.size(), 2u);
    EXPECT_EQ(g_Seen.m_Wins.front().m_Text, "wxyz") << "reused in place for the pause";
    EXPECT_EQ(Texts(), std::vector<std::string>({"zz"}));
    EXPECT_EQ(g_MsgWinSurfaces.Count(), 1);
}

TEST_F(cWaitCmdTest, APauseLoopThatEndsAtOnceDoesNotHoldTheGame)
{
    // The window closing meanwhile: the loop ends before it ever looks at its queue.
    g_bEndAtOnce = true;
    for (int i = 0; i < 10; ++i)
    {
        g_bLoopEnded = false;
        Run(Message("wait", 0, -1, 0, 1));
        EXPECT_TRUE(g_bLoopEnded);
        EXPECT_TRUE(Scene().m_MsgWins.empty()) << "run " << i;
    }
    EXPECT_EQ(g_Seen.m_nRuns, 10);
}

TEST_F(cWaitCmdTest, TheGameWaitRunsItsTimerThroughThePauseLoopAndRemovesIt)
{
    for (int nFamily = 0; nFamily <= 1; ++nFamily)
    {
        Scene().m_MsgWins.clear();
        Run(Message("zz", 1, -1));
        g_Seen = cPauseSeen();
        g_bLoopEnded = false;
        Scene().m_Wait = cSceneWait{5, 5, 5, 5, 5};
        Run(WaitCmd(nFamily, nFamily ? CMD_GAME_WAIT - 15 : CMD_GAME_WAIT, {5}));
        EXPECT_TRUE(g_bLoopEnded) << "family " << nFamily;
        EXPECT_EQ(g_Seen.m_nRuns, 1) << "family " << nFamily;
        const cSceneWait& w = g_Seen.m_Wait;
        EXPECT_EQ(w.m_nKind + w.m_nDelay + w.m_bKeyWait + w.m_nExtra, 0) << "family " << nFamily;
        EXPECT_EQ(w.m_nFrames, 30) << "family " << nFamily;
        ASSERT_EQ(g_Seen.m_Wins.size(), 2u) << "family " << nFamily;
        const cWinSeen& timer = g_Seen.m_Wins.back();
        EXPECT_EQ(timer.m_nKind, cMsgWin::kTimer);
        EXPECT_EQ(timer.m_nTimeKind, 2);
        EXPECT_EQ(timer.m_nFrames, 30);
        EXPECT_EQ(timer.m_bPauseFlag, 1);
        EXPECT_EQ(timer.m_bFollow, 1);
        EXPECT_EQ(Texts(), std::vector<std::string>({"zz"})) << "family " << nFamily << ": the timer is gone";
    }
}

TEST_F(cWaitCmdTest, MusicStoresItsLoopValueBeforeTheRequest)
{
    g_Progress.m_nMusicAction = 5;
    Run(WaitCmd(0, CMD_BGM, {12, 1}));
    Run(WaitCmd(1, CMD_BGM - 15, {0, 0}));
    EXPECT_EQ(TakeMusic(), std::vector<cMusicRequest>({{4, 12, 1}, {4, 0, 0}}));
    EXPECT_EQ(g_Progress.m_nMusicAction, 0);
}

} // namespace
