/*
 * Prepares the small world on which code texts are run and parsed, and restores the global
 * settings it changes. SetUp sends message boxes to a recorder and fixes the sub-step count before
 * calling Reset. Reset refills the members and points the context at them, so it can be repeated
 * between table rows, and whatever the code writes can be read straight from the fixture.
 */
#include "game/flow/tests/support/code_fixture.h"

#include "common/message_box.h"
#include "game/files/globals.h"

namespace codetest
{

namespace
{
bool AlwaysFullScreen()
{
    return true;
}

// The statuses every character starts a case with.
void ResetChara(cChara& c, int nControl)
{
    c.m_nControl = nControl;
    // HP and SP both start at half their maximum, 50 of 100 and 20 of 40, leaving room for a
    // change either way.
    c.m_Entry.m_nHp = 100;
    c.m_Entry.m_nSp = 40;
    c.m_nHP = 50;
    c.m_nSP = 20;
    c.m_Entry.m_cCharaId = 3;
    c.m_Entry.m_cZ = 2;
    c.m_Entry.m_sMark = 5;
    c.m_Entry.m_cSightRange = 4;
    c.m_Entry.m_nBodyAttack = 10;
    c.m_Entry.m_cBodyImpact = 1;
    c.m_Entry.m_nDefence = 2;
    c.m_Entry.m_cImpactResist = 3;
    c.m_Entry.m_sInertiaStop = 50;
    c.m_Entry.m_nScore = 100;
    // Members beside the one- and two-byte statuses, so that a write past a status's width shows.
    c.m_Entry.m_sGraphic = 1; // an entry without a picture compares equal to any other
    c.m_Entry.m_bTransparent = 1;
    c.m_Entry.m_sStartEffect = 3;
    c.m_Entry.m_cControl = 1;
    c.m_Entry.m_cPlayerNo = 2;
    c.m_Entry.m_cFly = 1;
    c.m_Entry.m_bFixedDir = 1;
    c.m_Entry.m_cBodyHitRange = 2;
    c.m_Entry.m_sBodyEffect = 4;
    c.m_nSightDots = 64;
    c.m_HPShow = cGaugeShow();
    c.m_SPShow = cGaugeShow();
    c.m_Vars.Fill(0);
}
} // namespace

void cCodeTest::SetUp()
{
    cTempFolderTest::SetUp();
    // Static, because its address is handed over and must stay valid until TearDown sets the route
    // to null.
    static const cFullScreenBoxRoute route = {&AlwaysFullScreen, &RecordBox};
    SetFullScreenBoxRoute(&route);
    // The scroll axes turn speeds into dots per sub-step by the stage's N.
    m_dOldSubSteps = g_LoadedStage.m_dSubSteps;
    g_LoadedStage.m_dSubSteps = 2.0;
    Reset();
}

void cCodeTest::TearDown()
{
    g_LoadedStage.m_dSubSteps = m_dOldSubSteps;
    SetFullScreenBoxRoute(nullptr);
    cTempFolderTest::TearDown();
}

void cCodeTest::Reset()
{
    // Index 1000 is valid for common variables, while stage variables end at 999.
    m_CommonVars.assign(1001, 0);
    m_StageVars.assign(1000, 0);
    m_CommonVars[1] = 4;
    m_CommonVars[2] = 9;
    ResetChara(m_Me, 1);
    ResetChara(m_Player, 0);
    for (int i = 0; i < 4; ++i)
    {
        ResetChara(m_aTargets[i], 1);
        // ResetChara leaves the links alone; SetTarget removes the slot's old one first, so
        // repeated resets do not pile up back links.
        SetTarget(i, &m_aTargets[i]);
    }
    m_nTimeLeft = 120;
    m_bAutoX = 1;
    m_bAutoY = 0;
    m_nSpeedX = 0;
    m_nSpeedY = 0;
    m_ScrollX = cScroll();
    m_ScrollY = cScroll();
    m_nScore = 500;
    m_nLives = 3;
    m_bCheckHp = 0;
    // The records are static and would otherwise carry over from one case to the next.
    s_Boxes.clear();
    s_nSightRebuilds = 0;

    m_Context = cCodeContext();
    m_Context.m_pCommonVars = &m_CommonVars;
    m_Context.m_pStageVars = &m_StageVars;
    m_Context.m_pChara = &m_Me;
    m_Context.m_pPlayer = &m_Player;
    m_Context.m_pTimeLeft = &m_nTimeLeft;
    m_Context.m_pAutoScrollX = &m_bAutoX;
    m_Context.m_pAutoScrollY = &m_bAutoY;
    m_Context.m_pScrollSpeedX = &m_nSpeedX;
    m_Context.m_pScrollSpeedY = &m_nSpeedY;
    m_Context.m_pScrollX = &m_ScrollX;
    m_Context.m_pScrollY = &m_ScrollY;
    m_Context.m_pScore = &m_nScore;
    m_Context.m_pLives = &m_nLives;
    m_Context.m_pCheckHp = &m_bCheckHp;
    m_Context.m_pfnRebuildSightMask = &RecordSightRebuild;
    m_Context.m_pfnErrorBox = &ErrorBox;
}

void cCodeTest::SetTarget(int nSlot, cChara* pTarget)
{
    cChara* pOld = m_Me.m_Targets.At(nSlot);
    // Without this the old target would keep a back link to a slot that no longer points at it.
    if (pOld != nullptr)
        pOld->m_BackLinks.Remove(cCharaLink{&m_Me, nSlot});
    m_Me.m_Targets.At(nSlot) = pTarget;
    if (pTarget != nullptr)
        pTarget->m_BackLinks.push_back(cCharaLink{&m_Me, nSlot});
}

int32_t cCodeTest::Value(const std::string& strText)
{
    // An error left by an earlier text would otherwise look like this one's.
    CodeError = 0;
    return ParseCode(m_Context, strText.c_str());
}

int cCodeTest::RecordBox(const char* pszText, const char* pszCaption, unsigned /*uType*/)
{
    s_Boxes.push_back(cBox{pszText, pszCaption});
    return 1;
}

} // namespace codetest
