// A player's character. The players live by value in g_PlayerCharas (element 0 is player 1).
#pragma once

#include "game/play/chara.h"
#include "project/command.h"

#include <cstdint>
#include <unordered_set>

class cInput;
struct DDSURFACEDATA;

// A coloured mark drawn over one of the player's boxes.
struct cBoxMark
{
    int32_t m_nType = 0;    // 0 block box, 1 body box, 2 item box, 3 shot box
    int32_t m_nDisplay = 0; // 0 hidden, 1 filled, 2 outline
    int32_t m_nColour = 0;  // palette colour number
    int32_t m_nX = 0;       // screen position, refreshed when drawn
    int32_t m_nY = 0;
    int32_t m_nW = 0;
    int32_t m_nH = 0;
    int32_t m_nCounter = 0; // 0..31
};

// The palette colour a box mark is drawn in this frame.
int BoxMarkDrawColour(const cBoxMark& mark);

class cPlayerChara : public cChara
{
public:
    cPlayerChara();
    // The bases, AssignAll, then the player's own members.
    cPlayerChara(const cPlayerChara& src);
    cPlayerChara& operator=(const cPlayerChara& src);
    ~cPlayerChara() override;

    // Built from the stage's player entry on a constructed player.
    void SetUpPlayer(int nId, const cEdChara& entry, double dHomeX, double dHomeY);
    // The block box of the present flight: its offsets in the 32-dot cell and its size.
    void PlayerBoxOffsets(int* pOfsX, int* pOfsY, int* pW, int* pH) const;
    // A new flight setting with the boxes rebuilt for it (scaled with bApplyScale).
    void SetFlight(int nFlight, int bApplyScale);
    // The four box marks, largest first.
    void BuildBoxMarks();
    void ScaleBoxes(int nScale) override; // 3
    void PlaceBoxesX() override;          // 5
    void PlaceBoxesY() override;          // 6
    // The view follows the player (unless the axis scrolls by itself), then the player is clamped.
    int AfterMoveX() override; // 15
    int AfterMoveY() override; // 16
    int MoveX() override;      // 17
    // 7: a walking player fell out of the stage.
    int MoveY() override;                // 18
    int Run(int bDeathOnly) override;    // 19
    void Jump(cCmdInst* pJump) override; // 20: the jump control
    void RememberFloor();
    // The touched objects, by their stage-unique numbers.
    int NotTouched(int nId) const;
    void ForgetTouched(int nId);
    // The character as any other, then the box marks over it.
    void Draw(DDSURFACEDATA* pSurface, int bNoStep);
    // The marks over the drawn player, each stepping its colour once per drawn frame.
    void DrawBoxMarks(DDSURFACEDATA* pSurface);
    void DrawSightMask(DDSURFACEDATA* pSurface);
    // Where the 640 x 480 window of a sight mask of that size lies: its hole over the character.
    void SightMaskOrigin(int nMaskW, int nMaskH, int* pX, int* pY) const;

    // The input of the player's number, and the sub-steps the jump key has been held (the two words
    // that a stage character uses for its activity).
    cInput* m_pInput;
    int32_t m_nJumpHold;

    int32_t m_bJumpArmed;
    int32_t m_bNoJump;
    double m_dWalkAccel; // 4 / N
    int32_t m_bJumpDone;
    // Objects whose contact has been handled, by their stage-unique number: a set, as every item
    // that the player is not touching asks for its number each sub-step, and summoned items heaped
    // on the player make the touched ones many.
    std::unordered_set<int32_t> m_Touched;
    int32_t m_nBlockAct;
    double m_dBlockActX;
    int32_t m_nBlockActLeft;
    int32_t m_nBlockItemWait;
    cHitBox m_ItemBox;
    cVector<cBoxMark> m_BoxMarks;
    cList<cVector<int32_t>> m_ItemArrange;

private:
    void CopyPlayerPart(const cPlayerChara& src);
};
