// A character placed in the stage or summoned into it. The stage characters live by value in the
// list g_StageCharas, whose nodes keep their addresses while others come and go.
#pragma once

#include "game/play/act_state.h"
#include "game/play/chara.h"

class cStageChara : public cChara
{
public:
    cStageChara();
    // The bases, AssignAll, then the activity words and the held item.
    cStageChara(const cStageChara& src);
    cStageChara& operator=(const cStageChara& src);
    // The held item first, then the character part.
    ~cStageChara() override;

    cActState* GetHeldItem() override; // 14

    // The item it carries; its presence flag tells whether it carries one.
    cActState m_HeldItem;
};
