// The summon commands (types 13 to 15): blocks, characters and items placed by the command's
// formation on its first sub-step and again every tenth of a second of its run.
#include "game/flow/chara_cmds.h"
#include "game/play/chara.h"
#include "game/play/flow_inst.h"
#include "game/play/shot_fire.h"
#include "game/play/system_sound.h"
#include "project/command.h"

namespace
{

typedef void (*SummonProc)(cChara& firer, cCmdInst* pCmd, cEdShot& rec);

int RunSummon(cChara* pChara, cCmdInst* pCmd, SummonProc lpSummon)
{
    cEdCmd& rec = *pCmd->m_pCmd;
    if (pCmd->m_nCounter == 0 && rec.Shot())
    {
        PlayCmdSound(*pChara, &rec);
        lpSummon(*pChara, pCmd, *rec.Shot());
    }
    AdvanceRepeat(*pCmd);
    return 0;
}

} // namespace

int ExecSummonBlock(cChara* pChara, cCmdInst* pCmd)
{
    return RunSummon(pChara, pCmd, SummonBlocks);
}

int ExecSummonChara(cChara* pChara, cCmdInst* pCmd)
{
    return RunSummon(pChara, pCmd, SummonCharas);
}

int ExecSummonItem(cChara* pChara, cCmdInst* pCmd)
{
    return RunSummon(pChara, pCmd, SummonItems);
}
