/*
 * Carries a command dialog from creation to its result. RunCmdDlg looks up the maker for a
 * template, and RunHeldCmdDlg shows the dialog modally and deletes it. In between, the
 * constructors bind entries to the command's own memory, OnInitDialog attaches and fills the
 * controls, and OnCommand routes later messages to the derived class, to OK or Cancel, or to
 * OnCtrlChanged. The command is written from the controls on OK, after CanApply agrees. The
 * bindings hold raw addresses, so neither the entry vectors nor the parameter vector may be
 * resized once they are in use.
 */
#include "editor/commands/cmd_dlg_base.h"

#include "common/message_box.h"
#include "common/safe_delete.h"
#include "editor/commands/db_name_list.h"
#include "editor/commands/sound_preview.h"
#include "editor/controls/dlg_ids.h"
#include "editor/palette/cond_dlgs.h"

#include "project/database.h"
#include "vocab/move_shot_tables.h"

#include <new>

// Both finders may stay null, so they are tested before each call.
cCtrl* (*g_pfnCmdListAnchor)() = nullptr;
bool (*g_pfnCmdDialogPos)(POINT* pPos) = nullptr;

namespace
{

// Compares ids as 16-bit values and returns the first match. The pointer leads into the vector and
// goes stale if the vector grows.
template <class E> E* FindIn(cVector<E>& entries, int nId)
{
    for (E& entry : entries)
        if (entry.m_Bind.m_wId == static_cast<WORD>(nId))
            return &entry;
    return nullptr;
}

} // namespace

cCtrl* FindCmdListAnchor()
{
    return g_pfnCmdListAnchor ? g_pfnCmdListAnchor() : nullptr;
}

cCmdDlgBase::cCmdDlgBase(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                         cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cDlg(nTemplateId, pParent, nKind, pRegistry, pAnchor, bCentre), m_Target(target)
{
    POINT pos{};
    if (g_pfnCmdDialogPos && g_pfnCmdDialogPos(&pos))
    {
        m_nStoredX = pos.x;
        m_nStoredY = pos.y;
    }
    SetSizeLimits(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    // Controls bind to the elements; the vector keeps this length for the dialog's life.
    cEdCmd& cmd = Cmd();
    // The base constructor runs before the derived ones, so the parameters have their final length
    // before any derived class takes the address of one.
    cmd.m_vnParam.resize(
        static_cast<size_t>(CmdParamCount(cmd.m_cFamily, static_cast<signed char>(cmd.m_cType))));
}

void cCmdDlgBase::BindTiming(bool bClone)
{
    cEdCmd& cmd = Cmd();
    NewBind(m_vShortEdits).Set(1113, &cmd.m_sTime, short(1), short(9999), 1114, short(1));
    if (bClone)
        NewBind(m_vShortEdits).Set(1115, &cmd.m_sTimeClone, short(-500), short(500), 1116, short(1));
    NewBind(m_vChecks).Set(1117, &cmd.m_bParallel);
}

// Binds to fields inside the given movement part, so that part must not be replaced while the
// dialog is open.
void cCmdDlgBase::BindMoveHolds(cEdMove& move)
{
    NewBind(m_vChecks).Set(1146, &move.m_bNoMoveX);
    NewBind(m_vChecks).Set(1148, &move.m_bNoMoveY);
    NewBind(m_vChecks).Set(1399, &move.m_bKeepFacing);
}

void cCmdDlgBase::BindAnimeList()
{
    FillDbNameList(m_vAnimeLines, g_Database.m_vAnime, "なし", 0, 2, 0);
    NewBind(m_vShortCombos).Set(1263, &Cmd().m_sAnime, &m_vAnimeLines, 0);
}

void cCmdDlgBase::BindSoundList()
{
    FillDbNameList(m_vSoundLines, g_Database.m_vSound, "なし", 0, 2, 0);
    NewBind(m_vShortCombos).Set(1131, &Cmd().m_sSound, &m_vSoundLines, 0);
}

void cCmdDlgBase::PreviewSoundOn(WPARAM wParam)
{
    if (LOWORD(wParam) == 1131 && HIWORD(wParam) == CBN_SELCHANGE)
        PlaySoundPreview(m_hWnd, m_vShortCombos, 1131);
}

// Returns the part the command already has, keeping its values, or makes one first. Call it before
// binding to the part's fields, since the bindings need its address.
cEdMove& cCmdDlgBase::EnsureMove()
{
    cEdCmd& cmd = Cmd();
    if (!cmd.Move())
        cmd.NewMove();
    return *cmd.Move();
}

cEdShot& cCmdDlgBase::EnsureShot()
{
    cEdCmd& cmd = Cmd();
    if (!cmd.Shot())
        cmd.NewShot();
    return *cmd.Shot();
}

int cCmdDlgBase::DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return EditorDlgProc(this, hWnd, uMsg, wParam, lParam);
}

// The order matters. The controls are attached before they are filled, and AfterDataToCtrls lets
// cCmdDlg2 attach and fill its own entries before OnCtrlChanged reads values. m_bReady comes last,
// so notifications raised by the filling do not trigger OnCtrlChanged through OnCommand.
void cCmdDlgBase::OnInitDialog(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnInitDialog(wParam, lParam);
    AddCtrls(m_vUByteCombos);
    AddCtrls(m_vSByteCombos);
    AddCtrls(m_vShortCombos);
    AddCtrls(m_vIntCombos);
    AddCtrls(m_vByteEdits);
    AddCtrls(m_vUByteEdits);
    AddCtrls(m_vShortEdits);
    AddCtrls(m_vIntEdits);
    AddCtrls(m_vDoubleEdits);
    AddCtrls(m_vChecks);
    AddCtrls(m_vButtons);
    AddCtrls(m_vBitmaps);
    AddCtrls(m_vStatics);
    DataToCtrls();
    AfterDataToCtrls();
    OnCtrlChanged();
    AfterFirstChange();
    m_bReady = 1;
}

void cCmdDlgBase::OnCommand(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnCommand(wParam, lParam);
    // Before initialisation and once closed the dialog has no controls to read.
    if (m_vCtrls.empty())
        return;
    // The derived class sees the command first, so returning true here also keeps OK and Cancel
    // from being processed.
    if (OnDlgCommand(wParam))
        return;
    switch (LOWORD(wParam))
    {
        case IDC_OK:
            // CanApply comes before CtrlsToData, so a refusal leaves the command as it was and the
            // dialog open.
            if (!CanApply())
                return;
            CtrlsToData();
            Close(1);
            return;
        case IDC_CANCEL:
            // Skips the write-back, but does not undo what the constructors already put into the
            // command, such as a new command's defaults.
            Close(0);
            return;
        default:
            break;
    }
    if (m_bReady && ChangedCtrlId(wParam))
        OnCtrlChanged();
}

// Searches the attached controls of all kinds, so it finds nothing before OnInitDialog has
// attached them.
cCtrl* cCmdDlgBase::CtrlById(int nId)
{
    for (cCtrl* pCtrl : m_vCtrls)
        if (pCtrl->m_wId == static_cast<WORD>(nId))
            return pCtrl;
    ReportMissingCtrlId(static_cast<WORD>(nId));
    return nullptr;
}

void cCmdDlgBase::EnableId(int nId, bool bEnable)
{
    if (cCtrl* pCtrl = CtrlById(nId))
        pCtrl->Enable(bEnable);
}

// Covers the byte checks in m_vChecks. Checks over integer parameters live in cCmdDlg2 and are set
// with SetChecked.
void cCmdDlgBase::SetCheckId(int nId, int nState)
{
    if (auto* p = FindIn(m_vChecks, nId))
        p->m_Ctrl.SetCheck(static_cast<unsigned char>(nState));
    else
        ReportMissingCtrlId(static_cast<WORD>(nId));
}

void cCmdDlgBase::ShowId(int nId, bool bShow)
{
    if (cCtrl* pCtrl = CtrlById(nId))
        pCtrl->Show(bShow);
}

// Tries the typed vectors in turn and returns the first match. The integer checks and sliders of
// cCmdDlg2 are not searched, so asking for one is reported as missing and gives 0. A double edit
// is cut toward zero: 2.9 gives 2.
int cCmdDlgBase::Value(int nId)
{
    if (auto* p = FindIn(m_vUByteCombos, nId))
        return p->m_Ctrl.GetData();
    if (auto* p = FindIn(m_vSByteCombos, nId))
        return p->m_Ctrl.GetData();
    if (auto* p = FindIn(m_vShortCombos, nId))
        return p->m_Ctrl.GetData();
    if (auto* p = FindIn(m_vIntCombos, nId))
        return p->m_Ctrl.GetData();
    if (auto* p = FindIn(m_vByteEdits, nId))
        return p->m_Ctrl.ParseText();
    if (auto* p = FindIn(m_vUByteEdits, nId))
        return p->m_Ctrl.ParseText();
    if (auto* p = FindIn(m_vShortEdits, nId))
        return p->m_Ctrl.ParseText();
    if (auto* p = FindIn(m_vIntEdits, nId))
        return p->m_Ctrl.ParseText();
    if (auto* p = FindIn(m_vDoubleEdits, nId))
        return static_cast<int>(p->m_Ctrl.ParseText());
    if (auto* p = FindIn(m_vChecks, nId))
        return p->m_Ctrl.GetCheck();
    ReportMissingCtrlId(static_cast<WORD>(nId));
    return 0;
}

void ApplyItemTable(cCmdDlgBase& dlg, const cParamTable& table, int nKind, unsigned char& nShown,
                    const int (&anLabels)[3], const int (&anEdits)[3])
{
    // Opening with nShown 255 and kind 3 gives no reset, and neither does choosing 3 again. Going
    // from 3 to 4 does, and loads the defaults of kind 4.
    const bool bReset = nShown != 255 && nShown != nKind;
    for (int i = 0; i < 3; ++i)
    {
        const cParamLabel& item = ParamOfKind(table, SHOT_ITEMS_PER_KIND, nKind, i);
        SetDlgItemTextA(dlg.m_hWnd, anLabels[i], item.m_pszLabel);
        auto* pEdit = dynamic_cast<cCtrlEditVal<short>*>(dlg.CtrlById(anEdits[i]));
        if (!pEdit)
            continue;
        const bool bUsed = item.m_pszLabel[0] != '\0';
        pEdit->Enable(bUsed);
        // An item the kind does not use has the range 0..0: taken at opening (or when the same kind
        // is chosen again), it would show and store 0 in place of the stored value, so opening and
        // confirming would change the command. Disabled, it keeps its value until the kind changes.
        if (!bUsed && !bReset)
            continue;
        // The range goes in first, so that the value is set or checked against the limits of the
        // new kind.
        pEdit->SetRange(item.m_nMin, item.m_nMax);
        if (bReset)
            pEdit->SetValue(item.m_nDefault);
        else
            pEdit->Revalidate();
    }
    // Stored in one byte with 255 meaning none, so kinds have to stay below 255: 256 would be kept
    // as 0.
    nShown = static_cast<unsigned char>(nKind);
}

int RunCmdDlg(cCmdDlgBase*& pSlot, int nTemplateId, cDlg* pParent, const cEditTarget& target,
              cWindowList* pRegistry)
{
    const cCmdDlgRow* pRow = FindCmdDlgRow(nTemplateId);
    // An unknown template returns before the slot is touched.
    if (!pRow)
        return 0;
    pSlot = pRow->m_pfnMake(nTemplateId, pParent, target, pRegistry, FindCmdListAnchor());
    return RunHeldCmdDlg(pSlot);
}

int RunHeldCmdDlg(cCmdDlgBase*& pSlot)
{
    if (!pSlot)
    {
        OutOfMemory();
        return 0;
    }
    // The result is copied to a local because the dialog is deleted before the function returns.
    const int nResult = pSlot->DoModal(0);
    SafeDelete(pSlot);
    return nResult;
}
