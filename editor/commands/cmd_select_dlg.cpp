/*
 * Turns a button press into a command type and runs that type's dialog. The constructor fills the
 * button table, OnInitDialog captions the used buttons and hides the spare ones, and OnCommand
 * looks up the pressed id, writes the type into the target record and closes with the dialog's
 * result. An existing command goes the same way, through a WM_COMMAND that OnInitDialog sends to
 * its own window.
 */
#include "editor/commands/cmd_select_dlg.h"

#include "common/message_box.h"
#include "editor/palette/cond_dlgs.h"
#include "project/command.h"
#include "vocab/command_tables.h"

namespace
{

// The dialog templates of the types 1..39.
constexpr int kTemplates[cCmdSelectDlg::kTypes + 1] = {
    0,   207, 208, 259, 260, 261, 214, 262, 273, 263, 243, 209, 224, 258, 256, 257, 225, 245, 244, 239,
    264, 265, 215, 266, 281, 268, 232, 230, 227, 234, 213, 231, 233, 238, 240, 228, 229, 252, 279, 280,
};

// Entry k's button: 1267.. for entries 1..32, 1300.. for 33..45 (the template has no 1299).
WORD ButtonId(int nEntry)
{
    // Entry 0 gets id 0, which OnCommand skips.
    if (nEntry <= 0)
        return 0;
    // Entry 32 gives 1298, entry 33 gives 1300 and entry 45 gives 1312.
    return static_cast<WORD>(nEntry <= 32 ? 1266 + nEntry : 1267 + nEntry);
}

} // namespace

int CmdDlgTemplate(int nType)
{
    // Both bounds guard the array index: type 2 gives 208, type 40 gives 0.
    return nType > 0 && nType <= cCmdSelectDlg::kTypes ? kTemplates[nType] : 0;
}

cCmdSelectDlg::cCmdSelectDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                             cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cDlg(nTemplateId, pParent, nKind, pRegistry, pAnchor, bCentre), m_Target(target)
{
    TakeInstance(this);
    for (int i = 1; i < kEntries; ++i)
    {
        cCmdButton& entry = m_aButtons[i];
        entry.m_nCtrlId = ButtonId(i);
        // Spare entries keep template 0 and m_bUsed 0, so they are hidden and never run a dialog.
        if (i <= kTypes)
        {
            entry.m_nTemplate = kTemplates[i];
            // Points into this same object, so a copied table would still refer to the original's
            // slots.
            entry.m_lpSlot = &m_apSlots[i];
            entry.m_bUsed = 1;
            *entry.m_lpSlot = nullptr;
        }
    }
    m_vButtons.resize(kEntries - 1);
    // The controls have no counterpart for entry 0: control k belongs to entry k + 1, here and in
    // OnInitDialog.
    for (int k = 0; k < kEntries - 1; ++k)
        m_vButtons[static_cast<size_t>(k)].m_Bind.SetId(m_aButtons[k + 1].m_nCtrlId);
}

cCmdSelectDlg::~cCmdSelectDlg()
{
    DropInstance(this);
}

void cCmdSelectDlg::OnInitDialog(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnInitDialog(wParam, lParam);
    AddCtrls(m_vButtons);
    for (int k = 0; k < kEntries - 1; ++k)
    {
        cCtrlButton& button = m_vButtons[static_cast<size_t>(k)].m_Ctrl;
        if (m_aButtons[k + 1].m_bUsed)
            button.SetText(g_CmdNameTable.At(k + 1).m_pszName);
        else
            button.Show(false);
    }
    DataToCtrls();
    if (!m_Target.m_bNew)
    {
        // A type past the table (a damaged file) has no button: the selector shows as for type 0.
        const int nType = static_cast<signed char>(m_Target.Record<cEdCmd>()->m_cType);
        // SendMessage returns only after OnCommand has run the command's dialog and called Close.
        // Read as signed, a stored 200 is -56 and fails the lower bound; 40 to 45 pass but have no
        // template, so OnCommand ignores them.
        if (nType >= 0 && nType < kEntries)
            SendMessageA(m_hWnd, WM_COMMAND, m_aButtons[nType].m_nCtrlId, 0);
    }
    m_bReady = 1;
}

void cCmdSelectDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnCommand(wParam, lParam);
    for (int i = 0; i < kEntries; ++i)
    {
        const cCmdButton& entry = m_aButtons[i];
        if (entry.m_nCtrlId == 0 || entry.m_nTemplate == 0 || entry.m_nCtrlId != LOWORD(wParam))
            continue;
        cEdCmd& cmd = *m_Target.Record<cEdCmd>();
        // Written before the dialog runs, so that it opens on a record that already has its type.
        cmd.m_cFamily = CMD_FAMILY_CHARA;
        cmd.m_cType = static_cast<unsigned char>(i);
        Close(RunCmdDlg(*entry.m_lpSlot, entry.m_nTemplate, this, m_Target, m_pRegistry));
        return;
    }
}

int cCmdSelectDlg::DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return EditorDlgProc(this, hWnd, uMsg, wParam, lParam);
}

void cCmdSelectDlg::RedrawParent()
{
    if (m_pParentDlg)
        m_pParentDlg->RestoreListSel();
    else
        DebugBox("m_lpParentClass->RedrawList()できない！ m_lpParentClass->RedrawList() = %u", 0u);
}
