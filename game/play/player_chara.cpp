/*
 * Builds and copies a player; copy construction and assignment both run AssignAll and then
 * CopyPlayerPart, so they carry over the same state.
 */
#include "game/play/player_chara.h"

cPlayerChara::cPlayerChara()
    : m_pInput(nullptr), m_nJumpHold(0), m_bJumpArmed(0), m_bNoJump(0), m_dWalkAccel(0.0), m_bJumpDone(0),
      m_nBlockAct(0), m_dBlockActX(0.0), m_nBlockActLeft(0), m_nBlockItemWait(0)
{
}

// The delegated constructor default-constructs the base, so its state has to come from AssignAll.
cPlayerChara::cPlayerChara(const cPlayerChara& src) : cPlayerChara()
{
    AssignAll(src);
    CopyPlayerPart(src);
}

cPlayerChara& cPlayerChara::operator=(const cPlayerChara& src)
{
    if (this != &src)
    {
        AssignAll(src);
        CopyPlayerPart(src);
    }
    return *this;
}

cPlayerChara::~cPlayerChara() = default;

// A member added to the class needs a line here, or assignment leaves the target's old value in
// place.
void cPlayerChara::CopyPlayerPart(const cPlayerChara& src)
{
    // Copies the pointer alone, so both players share one cInput.
    m_pInput = src.m_pInput;
    m_nJumpHold = src.m_nJumpHold;
    m_bJumpArmed = src.m_bJumpArmed;
    m_bNoJump = src.m_bNoJump;
    m_dWalkAccel = src.m_dWalkAccel;
    m_bJumpDone = src.m_bJumpDone;
    m_Touched = src.m_Touched;
    m_nBlockAct = src.m_nBlockAct;
    m_dBlockActX = src.m_dBlockActX;
    m_nBlockActLeft = src.m_nBlockActLeft;
    m_nBlockItemWait = src.m_nBlockItemWait;
    m_ItemBox = src.m_ItemBox;
    m_BoxMarks.Assign(src.m_BoxMarks);
    m_ItemArrange = src.m_ItemArrange;
}
