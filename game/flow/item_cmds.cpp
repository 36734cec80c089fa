// Item command lists: the table of the 24 item commands, the list runner that applies an item's
// commands to the character that takes it, and the flow change that only items have.
#include "common/logs.h"
#include "game/flow/chara_cmds.h"
#include "game/play/chara.h"
#include "game/play/game_scene.h"
#include "project/command.h"
#include "project/flow.h"

namespace
{

// An item list may take an item whose list takes the first again; past this depth the inner list
// is refused so that project data cannot recurse without end.
constexpr int kMaxItemListDepth = 16;
int s_nItemListDepth = 0;

int NoItemCmd(cChara&, cEdCmd&)
{
    return 0;
}

int ItemChangeFlow(cChara& chara, cEdCmd& cmd)
{
    ChangeFlow(chara, cmd, 0);
    return 0;
}

int ItemSound(cChara& chara, cEdCmd& cmd)
{
    return ExecSound(cmd, chara);
}

// The first message of a list opens a window; the later ones continue it.
int ItemMessage(cChara& chara, cEdCmd& cmd)
{
    cGameScene& scene = GameScene();
    const int bAfterKey = scene.m_bItemListMsg;
    scene.m_bItemListMsg = 1;
    return ExecMessage(chara, cmd, bAfterKey);
}

int ItemBgm(cChara&, cEdCmd& cmd)
{
    return ExecBgm(cmd);
}

} // namespace

// Item type t (2 and up) runs the body of character type t + 15.
ItemCmdExec ItemCmdExecTable[kItemCmdTypes] = {
    NoItemCmd,           // 0
    ItemChangeFlow,      // 1 "フローの変更"
    ExecStageClear,      // 2 "ステージクリア"
    ExecGameWait,        // 3 "ゲームウエイト"
    ItemMessage,         // 4 "メッセージ"
    ExecWarp,            // 5 "ワープ"
    ExecSetTarget,       // 6 "ターゲットの設定"
    BodyStatusOperation, // 7 "ステータスの操作"
    ExecStatusOp2,       // 8 "ステータスの操作2"
    ExecVanish,          // 9 "消滅"
    ExecGetItem,         // 10 "アイテムの取得"
    ExecChangeGraphic,   // 11 "グラフィックの変更"
    ExecChangeAnimeSet,  // 12 "基本アニメセットの変更"
    ExecAnime,           // 13 "アニメの実行"
    ExecEffect,          // 14 "エフェクトの実行"
    ExecCharaEffect,     // 15 "キャラエフェクトの実行"
    ExecScreenEffect,    // 16 "画面エフェクトの実行"
    ExecPicture,         // 17 "ピクチャーの表示"
    ExecScreenColor,     // 18 "画面の色を変更"
    ExecBackground,      // 19 "背景の変更"
    ItemSound,           // 20 "効果音の再生"
    ItemBgm,             // 21 "BGMの再生"
    ExecRunCode,         // 22 "コードの実行"
    ExecArrange,         // 23 "アレンジ"
    NoItemCmd,           // 24 "ループ": loops were expanded when the item was made
};

int cChara::RunCmdList(cVector<cEdCmd>& cmds)
{
    if (s_nItemListDepth >= kMaxItemListDepth)
    {
        WriteErrorLogF("アイテムのコマンドの入れ子が深すぎます（%d 段）。", kMaxItemListDepth);
        return 0;
    }
    ++s_nItemListDepth;
    GameScene().m_bItemListMsg = 0;
    int nResult = 0;
    // The size is read anew each step: a command may change the list's owner.
    for (int i = 0; i < cmds.Count(); ++i)
    {
        cEdCmd& cmd = cmds.At(i);
        if (cmd.GetCharaType() != CMD_ARRANGE)
            ApplyItemArrangeList(cmd, *this);
        const int nType = cmd.m_cType;
        const int nExec = nType < kItemCmdTypes ? ItemCmdExecTable[nType](*this, cmd) : 0;
        if (m_nHP <= 0)
        {
            nResult = 2;
            break;
        }
        if (nExec != 0)
        {
            nResult = nExec;
            break;
        }
    }
    --s_nItemListDepth;
    if (nResult == 0 && m_nHP <= 0)
        nResult = 2;
    return nResult;
}

int ChangeFlow(cChara& chara, const cEdCmd& cmd, int bImmediate)
{
    // While the character's own flows are being stepped its flow list must stay as it is: the change
    // waits for the end of that pass, for every character alike.
    if (!bImmediate && GameScene().m_FlowContext.m_pChara == &chara)
    {
        chara.m_FlowChanges.push_back(cmd);
        return -1;
    }
    return chara.ApplyFlowChange(cmd);
}
