// A character placed in the stage or summoned into it. The stage characters live by value in the
// list g_StageCharas, whose nodes keep their addresses while others come and go.
#pragma once

#include "game/play/act_state.h"
#include "game/play/chara.h"
#include "game/play/stage_chara_list.h"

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

    // Built from a palette entry (and the item it carries, or none) on a freshly constructed
    // character; then placed on its cell, the margins of the map added.
    void SetUpStageChara(int nId, const cEdChara& entry, const cActState* pItem, double dHomeX, double dHomeY,
                         int nClone);
    void PlaceAtCell(int nColumn, int nRow);
    void ScaleBoxes(int nScale) override; // 3
    void PlaceBoxesX() override;          // 5
    void PlaceBoxesY() override;          // 6
    int AfterMoveX() override;            // 15
    int AfterMoveY() override;            // 16
    // 4: stopped at the map's end. 7: fell below the stage walking, 8: left the map flying.
    int MoveX() override;                // 17
    int MoveY() override;                // 18
    int Run(int bDeathOnly) override;    // 19
    void Jump(cCmdInst* pJump) override; // 20
    // The activity step of every sub-step: inside the action range (marking its group), then
    // whether it acts at all.
    int InActionRange(cVector<uint8_t>& groupMarks);
    int TestActivity(const cVector<uint8_t>& groupMarks);
    // 1 when the block box meets the rectangle (stage dots, edges inclusive).
    int BoxOverlaps(double dLeft, double dTop, double dRight, double dBottom) const;
    // The carried item shown small over the character, in the last 33 of every 96 drawn frames.
    void DrawHeldItemSign(DDSURFACEDATA* pSurface);

    // The item it carries; its presence flag tells whether it carries one.
    cActState m_HeldItem;
    // The appearance conditions have held once.
    uint8_t m_bAppearMet = 0;
};
