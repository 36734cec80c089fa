// The blocking commands with the scene's own pause loop on its thread, on the null host: the game
// wait's frames, a key-wait message ended by a fresh press, and a message wait ended by closing the
// window; each command returns only after the loop and then takes its window away.
#include "game/files/globals.h"
#include "game/flow/chara_cmds.h"
#include "game/flow/flow_runtime.h"
#include "game/play/tests/support/scene_loop_fixture.h"
#include "project/command.h"

#include <gtest/gtest.h>
#include <testhost.h>

namespace
{

using playtest::kKeyConfirm;

class cPauseWaitTest : public playtest::cSceneLoopTest
{
protected:
    void SetUp() override
    {
        cSceneLoopTest::SetUp();
        AddPlayer({});
        m_pMe = &AddStageChara({.m_nColumn = 6, .m_nRow = 10});
    }
    void TearDown() override
    {
        Scene().m_MsgWins.clear();
        DDReleaseSurfaceList(g_MsgWinSurfaces);
        g_MsgWinSurfaces.clear();
        g_MsgWinDescs.clear();
        cSceneLoopTest::TearDown();
    }

    // The command runs through the character table on the stand-in game thread.
    void StartCommand(int nType, std::vector<int> params, const char* pszText = "")
    {
        m_Cmd = cEdCmd();
        m_Cmd.m_cType = static_cast<unsigned char>(nType);
        m_Cmd.m_vnParam.assign(m_Cmd.GetParamCount(), 0);
        for (size_t i = 0; i < params.size(); ++i)
            m_Cmd.m_vnParam.At(static_cast<int>(i)) = params[i];
        m_Cmd.m_strText = pszText;
        m_Inst = cCmdInst();
        m_Inst.m_pCmd = &m_Cmd;
        StartGameThread([this] { CharaCmdExecTable[m_Cmd.m_cType](m_pMe, &m_Inst); });
    }

    cStageChara* m_pMe = nullptr;
    cEdCmd m_Cmd;
    cCmdInst m_Inst;
};

TEST_F(cPauseWaitTest, TheGameWaitCountsItsFramesOnThePauseLoop)
{
    StartCommand(CMD_GAME_WAIT, {1});
    ASSERT_TRUE(JoinGameThread());
    EXPECT_EQ(Scene().m_Wait.m_nFrames, -1) << "all 6 frames ran down";
    EXPECT_TRUE(Scene().m_MsgWins.empty()) << "its timer is gone";
    EXPECT_FALSE(thPause.IsRunning());
}

TEST_F(cPauseWaitTest, AKeyWaitMessageHoldsTheGameUntilAFreshPress)
{
    // Display until the key, with "一時停止".
    StartCommand(CMD_MESSAGE, {0, 0, 0, 0, 0, 0, 0, 1, 1}, "abc");
    // The pause loop's frames: its delay runs down, then it waits for the key.
    ASSERT_TRUE(PumpFrames(11));
    EXPECT_EQ(Scene().m_Wait.m_nDelay, 0);
    ASSERT_TRUE(PumpFrames(5));
    EXPECT_FALSE(GameThreadDone());
    EXPECT_EQ(Scene().m_MsgWins.size(), 1u);
    Key(kKeyConfirm, true);
    ASSERT_TRUE(JoinGameThread());
    Key(kKeyConfirm, false);
    EXPECT_EQ(CountSounds(11), 1) << "the notice";
    EXPECT_EQ(CountSounds(12), 1) << "the message's end";
    EXPECT_EQ(Scene().m_bHoldButtons, 1);
    EXPECT_TRUE(Scene().m_MsgWins.empty());
    EXPECT_EQ(g_MsgWinSurfaces.Count(), 0);
}

TEST_F(cPauseWaitTest, ClosingTheWindowDuringAMessageWaitLetsTheCommandReturn)
{
    StartCommand(CMD_MESSAGE, {0, 0, 0, 0, 0, 0, 1, 1, 1}, "abc");
    ASSERT_TRUE(PumpFrames(11));
    EXPECT_EQ(Scene().m_Wait.m_nDelay, 0);
    // The quit ends it, not the loop's grace time, which never passes on a clock that stands still.
    FreezeClock(false);
    Scene().SetQuit();
    PostThreadMessageA(thPause.GetThreadId(), WM_QUIT, 0, 0);
    ASSERT_TRUE(JoinGameThreadOnFrozenClock());
    PlatformTest_UseRealClock();
    EXPECT_TRUE(Scene().m_MsgWins.empty());

    // Once the window is closing a message opens nothing and does not wait.
    StartCommand(CMD_MESSAGE, {0, 0, 0, 0, 0, 0, 0, 1, 1}, "abc");
    ASSERT_TRUE(JoinGameThread());
    EXPECT_TRUE(Scene().m_MsgWins.empty());
}

} // namespace
