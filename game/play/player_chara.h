// A player's character. The players live by value in g_PlayerCharas (element 0 is player 1).
#pragma once

#include "game/play/chara.h"
#include "project/command.h"

class cInput;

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

class cPlayerChara : public cChara
{
public:
    cPlayerChara();
    // The bases, AssignAll, then the player's own members.
    cPlayerChara(const cPlayerChara& src);
    cPlayerChara& operator=(const cPlayerChara& src);
    ~cPlayerChara() override;

    // The input of the player's number, and the sub-steps the jump key has been held (the two words
    // that a stage character uses for its activity).
    cInput* m_pInput;
    int32_t m_nJumpHold;

    int32_t m_bJumpArmed;
    int32_t m_bNoJump;
    double m_dWalkAccel; // 4 / N
    int32_t m_bJumpDone;
    // Objects whose contact has been handled, by their stage-unique number.
    cList<int32_t> m_Touched;
    int32_t m_nBlockAct;
    double m_dBlockActX;
    int32_t m_nBlockActLeft;
    int32_t m_nBlockItemWait;
    cHitBox m_ItemBox;
    cVector<cBoxMark> m_BoxMarks;
    cVector<cEdCmd> m_ItemCmds;
    cList<cVector<int32_t>> m_ItemArrange;

private:
    void CopyPlayerPart(const cPlayerChara& src);
};
