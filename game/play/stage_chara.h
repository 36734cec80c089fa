// A character placed in the stage or summoned into it. The stage characters live by value in the
// list g_StageCharas, whose nodes keep their addresses while others come and go.
#pragma once

#include "game/play/act_state.h"
#include "game/play/chara.h"
#include "game/play/stage_chara_list.h"

#include <memory>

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
    // The character carries the stage's placed item of the ordinal, numbered nNumber: made the first
    // time it is needed in play, as the set-up would have made it.
    void CarryPlacedItem(int nPlaced, int nNumber);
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

    // The item it carries (its presence flag tells whether it carries one), made when first asked
    // for.
    cActState& HeldItem();
    // Whether it carries an item, without making the item.
    bool CarriesItem() const;

    // The appearance conditions have held once.
    uint8_t m_bAppearMet = 0;
    // The action range holds across the whole width and height.
    uint8_t m_bIgnoreX = 0;
    uint8_t m_bIgnoreY = 0;
    // The character has acted once.
    uint8_t m_bActedOnce = 0;
    // Frames drawn in the held-item sign's cycle.
    int32_t m_nSignCount = 0;

private:
    void CopyHeldItem(const cStageChara& src);

    // A full stage places a character with its item in every cell, and very few of them are ever
    // defeated: the item of a whole runtime object for each cost a third of a character's memory.
    // It is made when play first needs it from the placed item it names, which play never changes,
    // the number it was given at the set-up kept. Its sign is drawn from the few words of the entry
    // kept here, as the scene is drawn too while the next stage is read over the placed items.
    std::unique_ptr<cActState> m_pHeldItem;
    int32_t m_nHeldPlaced = -1; // the ordinal of the placed item not made yet, -1 for none
    int32_t m_nHeldNumber = 0;
    int16_t m_sHeldGraphic = 0;
    int16_t m_sHeldFrame = 0;
    int8_t m_cHeldGraphicKind = 0;
    uint8_t m_bHeldTransparent = 0;
};
