// The commands that show a message window and those that hold the game: the message with its reuse,
// replacement and erase by ID, and the game wait. A command that holds the game hands the frame loop
// to the pause thread and blocks until that thread has ended; only then does it touch the scene's
// lists again.
#include "game/files/globals.h"
#include "game/flow/chara_cmds.h"
#include "game/play/chara.h"
#include "game/play/flow_inst.h"
#include "game/play/game_scene.h"
#include "game/play/msg_win.h"
#include "game/play/system_sound.h"
#include "game/play/thread_handoff.h"
#include "project/command.h"

#include <iterator>
#include <string>

namespace
{

// The message command's parameters.
enum
{
    kMsgPos = 0,
    kMsgX = 1,
    kMsgY = 2,
    kMsgDX = 3,
    kMsgDY = 4,
    kMsgAutoAdjust = 5,
    kMsgTimeKind = 6,
    kMsgTenths = 7,
    kMsgPause = 8,
    kMsgSubst = 9,
    kMsgFollow = 10,
    kMsgAutoUpdate = 11,
    kMsgHasId = 12,
    kMsgId = 13,
    kMsgWindowFrame = 14,
    kMsgErase = 15,
    kMsgInterval = 16,
    kMsgInstant = 17,
};

// The display-time kind that counts frames; the others (until the key, until the stage ends) never
// end by themselves.
constexpr int kTimed = 2;

// "メッセージ通知": a message that waits for the progress key.
constexpr int kSoundMsgNotice = 11;

// Removes the window from the list when it is still there; the pause loop may have ended and removed
// it meanwhile, so it is looked for by its address and never reached through an old iterator.
void CloseAndRemove(cList<cMsgWin>& wins, const cMsgWin* pWin)
{
    for (auto it = wins.begin(); it != wins.end(); ++it)
    {
        if (&*it == pWin)
        {
            it->Close();
            wins.erase(it);
            return;
        }
    }
}

} // namespace

cThread::Proc g_PauseLoopProc = &cGameScene::PauseThreadProc;

void RunPauseWait(int bHandOff)
{
    void* lpArg = &GameScene();
    if (bHandOff)
        RunHandOff(thPause, g_PauseLoopProc, lpArg);
    else if (thPause.Start(g_PauseLoopProc, lpArg))
        thPause.WaitEnd();
}

int ExecMessage(cChara& chara, cEdCmd& cmd, int bAfterKey)
{
    cGameScene& scene = GameScene();
    if (scene.m_bQuit)
        return 0;
    cList<cMsgWin>& wins = scene.m_MsgWins;
    const int bHasId = CmdParam(cmd, kMsgHasId);
    const int nId = CmdParam(cmd, kMsgId);
    const int bErase = CmdParam(cmd, kMsgErase);

    cMsgWin* pReuse = nullptr;
    auto itInsert = wins.end();
    if (bHasId)
    {
        auto itFound = wins.begin();
        while (itFound != wins.end() && !(itFound->m_bHasId && itFound->m_nMsgId == nId))
            ++itFound;
        if (itFound != wins.end())
        {
            if (bErase)
            {
                itFound->Close();
                wins.erase(itFound);
                return 0;
            }
            std::string strText = cmd.m_strText;
            if (CmdParam(cmd, kMsgSubst))
                cMsgWin::ExpandText(strText);
            int nW = 0;
            int nH = 0;
            MeasureMsgText(&nW, &nH, strText.c_str());
            if (nW == itFound->m_nW && nH == itFound->m_nH)
                pReuse = &*itFound;
            else
            {
                // The new window takes the old one's place in the list.
                itFound->Close();
                itInsert = wins.erase(itFound);
            }
        }
        else if (bErase)
            return 0;
    }
    else if (bErase)
        return 0; // erasing needs an ID

    const int nTimeKind = CmdParam(cmd, kMsgTimeKind);
    const int nFrames = MessageWinFrames(CmdParam(cmd, kMsgTenths), CmdParam(cmd, kMsgInstant));
    const int nPos = CmdParam(cmd, kMsgPos);
    cMsgWin* pWin = pReuse;
    if (!pWin)
        pWin = &*wins.insert(itInsert, cMsgWin());
    pWin->Open(cMsgWin::kText, cmd.m_strText.c_str(), 0, 0, 0, nPos, CmdParam(cmd, kMsgX),
               CmdParam(cmd, kMsgY), CmdParam(cmd, kMsgDX), CmdParam(cmd, kMsgDY),
               CmdParam(cmd, kMsgAutoAdjust), CmdParam(cmd, kMsgFollow), nTimeKind, nFrames,
               CmdParam(cmd, kMsgPause), MessageWinAnchor(nPos, chara), bAfterKey, CmdParam(cmd, kMsgSubst),
               CmdParam(cmd, kMsgAutoUpdate), CmdParam(cmd, kMsgInterval), CmdParam(cmd, kMsgWindowFrame),
               bHasId, nId, pReuse ? 1 : 0);

    if (!CmdParam(cmd, kMsgPause))
        return 0;
    if (nTimeKind == kTimed)
        scene.SetMsgWait(1, 0, nFrames, bAfterKey);
    else
    {
        // A window shown until the stage ends cannot end the pause by itself: it waits for the
        // progress key like a key-wait message, rather than for whatever the last wait left.
        scene.SetMsgWait(1, 1, 0, bAfterKey);
        if (!bAfterKey)
            PlaySystemSound(kSoundMsgNotice);
    }
    RunPauseWait(1);
    CloseAndRemove(wins, pWin);
    return 0;
}

int ExecGameWait(cChara& /*chara*/, cEdCmd& cmd)
{
    cGameScene& scene = GameScene();
    const int nFrames = CmdParam(cmd, 0) * 6;
    scene.m_MsgWins.push_back(MakeWaitTimer(nFrames));
    const cMsgWin* pTimer = &scene.m_MsgWins.back();
    scene.SetMsgWait(0, 0, nFrames, 0);
    RunPauseWait(0);
    CloseAndRemove(scene.m_MsgWins, pTimer);
    return 0;
}
