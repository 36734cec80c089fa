/*
 * Builds the small command dialogs for waiting, moving off, turning and jumping. Each constructor
 * gives a new command its starting values and then binds the controls to the command's own fields
 * or to numbered entries of its parameter list. Only the jump dialog has controls that depend on
 * another, and its change handler keeps them in step.
 */
#include "editor/commands/cmd_small_dlgs.h"

#include "editor/palette/cond_dlgs.h"
#include "vocab/move_shot_tables.h"

cCmdWaitDlg::cCmdWaitDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                         cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cCmdDlgBase(nTemplateId, pParent, nKind, target, pRegistry, pAnchor, bCentre)
{
    TakeInstance(this);
    if (IsNew())
        Cmd().m_sTime = 1;
    BindTiming(true);
}

cCmdWaitDlg::~cCmdWaitDlg()
{
    DropInstance(this);
}

cCmdMoveOffDlg::cCmdMoveOffDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                               cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cCmdDlgBase(nTemplateId, pParent, nKind, target, pRegistry, pAnchor, bCentre)
{
    TakeInstance(this);
    if (IsNew())
    {
        Cmd().NewMove();
        Cmd().m_sTime = 1;
    }
    // Covers an existing command without a move part; a new one received its part just above.
    EnsureMove();
    BindTiming(true);
}

cCmdMoveOffDlg::~cCmdMoveOffDlg()
{
    DropInstance(this);
}

cCmdTurnDlg::cCmdTurnDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                         cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cCmdDlgBase(nTemplateId, pParent, nKind, target, pRegistry, pAnchor, bCentre)
{
    TakeInstance(this);
    cEdCmd& cmd = Cmd();
    if (IsNew())
    {
        cmd.m_sTime = 1;
        // Parameter 0 is the facing code that combo 1127 edits, so the default must be a code the
        // facing table offers.
        cmd.m_vnParam.At(0) = 11;
    }
    BindTiming(true);
    NewBind(m_vIntCombos).Set(1127, &cmd.m_vnParam.At(0), g_FacingTable.Data(), 0);
    BindAnimeList();
    BindSoundList();
}

cCmdTurnDlg::~cCmdTurnDlg()
{
    DropInstance(this);
}

// Only lets the sound preview see the command, then reports it as unhandled so that normal
// processing goes on.
bool cCmdTurnDlg::OnDlgCommand(WPARAM wParam)
{
    PreviewSoundOn(wParam);
    return false;
}

cCmdJumpDlg::cCmdJumpDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                         cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cCmdDlgBase(nTemplateId, pParent, nKind, target, pRegistry, pAnchor, bCentre)
{
    TakeInstance(this);
    cEdCmd& cmd = Cmd();
    // A reference, so the defaults and the bindings below reach the command's own list and not a
    // copy.
    cVector<int>& vParam = cmd.m_vnParam;
    if (IsNew())
    {
        cmd.m_sTime = 1;
        cmd.m_bParallel = 1;
        // Each default lies inside the limits of its edit below: 100 and 0 within 0 to 200, 7 and
        // 4 within 1 to 20. Changing a limit means checking these too.
        vParam.At(1) = 100;
        vParam.At(2) = 7;
        vParam.At(3) = 0;
        vParam.At(4) = 4;
    }
    // Parameter 0 is the mode that OnCtrlChanged reads back from this combo to decide which edits
    // are open.
    NewBind(m_vIntCombos).Set(1178, &vParam.At(0), g_JumpHeightTable.Data(), 0);
    NewBind(m_vIntEdits).Set(1309, &vParam.At(1), 0, 200, 1310, 1);
    NewBind(m_vIntEdits).Set(1305, &vParam.At(2), 1, 20, 1306, 1);
    NewBind(m_vIntEdits).Set(1311, &vParam.At(3), 0, 200, 1312, 1);
    NewBind(m_vIntEdits).Set(1307, &vParam.At(4), 1, 20, 1308, 1);
    BindAnimeList();
    BindSoundList();
    NewBind(m_vChecks).Set(1435, &cmd.m_bMuteOffScreen);
}

cCmdJumpDlg::~cCmdJumpDlg()
{
    DropInstance(this);
}

void cCmdJumpDlg::OnCtrlChanged()
{
    const int nMode = Value(1178);
    // An unknown mode leaves the edits as they were, where the test below would disable them.
    if (nMode < 0 || nMode > 2)
        return;
    // Mode 2 opens edits 1309, 1311 and 1307, which are parameters 1, 3 and 4. Edit 1305,
    // parameter 2, is not touched and so stays available in modes 0 and 1 as well.
    const bool bBySpeed = nMode == 2;
    EnableId(1309, bBySpeed);
    EnableId(1311, bBySpeed);
    EnableId(1307, bBySpeed);
}

bool cCmdJumpDlg::OnDlgCommand(WPARAM wParam)
{
    PreviewSoundOn(wParam);
    return false;
}
