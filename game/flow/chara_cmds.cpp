// The character command table: the executors by command type, and the forwarding entries that pass
// the command record to the bodies the item commands share.
#include "game/flow/chara_cmds.h"

#include "game/flow/flow_runtime.h"
#include "game/flow/status_op.h"
#include "game/play/chara.h"
#include "game/play/flow_inst.h"
#include "game/play/game_scene.h"
#include "project/command.h"

namespace
{

template <CmdBody Body> int Forward(cChara* pChara, cCmdInst* pCmd)
{
    return Body(*pChara, *pCmd->m_pCmd);
}

// The stage clear ends the play of the sub-step through the scene's result word.
int StageClearEntry(cChara* pChara, cCmdInst* pCmd)
{
    GameScene().m_nResult = ExecStageClear(*pChara, *pCmd->m_pCmd);
    return 0;
}

// The message continues the window of the flow's key-wait message just before it.
int MessageEntry(cChara* pChara, cCmdInst* pCmd)
{
    const cFlowInst* pFlow = GameScene().m_FlowContext.m_pFlow;
    return ExecMessage(*pChara, *pCmd->m_pCmd, pFlow ? pFlow->m_bAfterKeyMsg : 0);
}

int BgmEntry(cChara*, cCmdInst* pCmd)
{
    return ExecBgm(*pCmd->m_pCmd);
}

// The sound body takes the record first.
int SoundEntry(cChara* pChara, cCmdInst* pCmd)
{
    return ExecSound(*pCmd->m_pCmd, *pChara);
}

} // namespace

int BodyStatusOperation(cChara& chara, cEdCmd& cmd)
{
    StatusOperation(chara, cmd);
    return 0;
}

CharaCmdExec CharaCmdExecTable[kCharaCmdTypes] = {
    ExecEmptyCharaCmd,            // 0
    ExecEmptyCharaCmd,            // 1 "ウエイト"
    ExecStraightMove,             // 2 "直線移動"
    ExecGroundTurnMove,           // 3 "地上折り返し移動"
    ExecCircleMove,               // 4 "円移動"
    ExecChargeMove,               // 5 "突撃移動"
    ExecGuidedMove,               // 6 "誘導移動"
    ExecAvoidMove,                // 7 "画面外回避移動"
    ExecStopMove,                 // 8 "移動の無効化"
    ExecTurn,                     // 9 "向き変更"
    ExecJump,                     // 10 "ジャンプ"
    ExecShot,                     // 11 "ショット"
    ExecSword,                    // 12 "ソード"
    ExecSummonBlock,              // 13 "ブロック召喚"
    ExecSummonChara,              // 14 "キャラ召喚"
    ExecSummonItem,               // 15 "アイテム召喚"
    ExecFlowOp,                   // 16 "フローの操作"
    StageClearEntry,              // 17 "ステージクリア"
    Forward<ExecGameWait>,        // 18 "ゲームウエイト"
    MessageEntry,                 // 19 "メッセージ"
    Forward<ExecWarp>,            // 20 "ワープ"
    Forward<ExecSetTarget>,       // 21 "ターゲットの設定"
    Forward<BodyStatusOperation>, // 22 "ステータスの操作"
    Forward<ExecStatusOp2>,       // 23 "ステータスの操作2"
    Forward<ExecVanish>,          // 24 "消滅"
    Forward<ExecGetItem>,         // 25 "アイテムの取得"
    Forward<ExecChangeGraphic>,   // 26 "グラフィックの変更"
    Forward<ExecChangeAnimeSet>,  // 27 "基本アニメセットの変更"
    Forward<ExecAnime>,           // 28 "アニメの実行"
    Forward<ExecEffect>,          // 29 "エフェクトの実行"
    Forward<ExecCharaEffect>,     // 30 "キャラエフェクトの実行"
    Forward<ExecScreenEffect>,    // 31 "画面エフェクトの実行"
    Forward<ExecPicture>,         // 32 "ピクチャーの表示"
    Forward<ExecScreenColor>,     // 33 "画面の色を変更"
    Forward<ExecBackground>,      // 34 "背景の変更"
    SoundEntry,                   // 35 "効果音の再生"
    BgmEntry,                     // 36 "BGMの再生"
    Forward<ExecRunCode>,         // 37 "コードの実行"
    Forward<ExecArrange>,         // 38 "アレンジ"
    ExecEmptyCharaCmd,            // 39 "ループ": loops were expanded when the flow list was built
};
