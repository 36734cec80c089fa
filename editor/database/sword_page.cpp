/*
 * Edits a sword type and, in a second dialog, one position of its stroke. The page binds its
 * controls to the work copy m_Detail and hands the insert, edit and delete commands to PartCommand
 * together with the position list. The dialog finds its own record: its constructor asks
 * SwordPosAtCaret, which goes from the main window to the page and takes the position at the
 * list's caret. The caret must therefore be on the wanted position before the dialog is
 * constructed.
 */
#include "editor/database/sword_page.h"

#include "editor/controls/dlg_ids.h"
#include "editor/database/database_wnd.h"
#include "editor/shell/stage_edit_wnd.h"
#include "project/database.h"

#include <cstdio>

namespace
{

} // namespace

cDlgSwordType::cDlgSwordType(int nTemplateId, cDlg* pParent, int nKind, cWindowList* pRegistry)
    : cDbPage(nTemplateId, pParent, nKind, pRegistry, g_Database.m_vSwordType, kListSetupSwordType, 1)
{
    // The order matters to OwnCommand, which picks index 0 for the left browse button and 1 for
    // the right.
    m_vPaths.resize(2);
    m_vPaths[0].m_Bind.Set(IDC_SWORD_LEFT, &m_Detail.m_strLeftBmp, MAX_PATH, 0);
    m_vPaths[1].m_Bind.Set(IDC_SWORD_RIGHT, &m_Detail.m_strRightBmp, MAX_PATH, 0);
    m_NameFromFile.m_Bind.Set(IDC_DB_NAME_FROM_FILE, &m_Detail.m_nNameFromFile);
    kListSetupSwordPos.Bind(m_Positions.m_Bind, nullptr, &m_Detail.m_vPos, nullptr, &PositionLine);
    for (int nId : {IDC_SWORD_LEFT_BROWSE, IDC_SWORD_RIGHT_BROWSE})
    {
        m_vButtons.emplace_back();
        m_vButtons.back().m_Bind.SetId(nId);
    }
}

void cDlgSwordType::PositionLine(std::string& str, int, const cEdSwordPos* pRecord)
{
    const int nDir = pRecord->m_nDirection;
    char szLine[128];
    // A direction outside the table gives an empty name instead of an index past its end.
    // Direction 2 with offset 320,0 and size 16 × 0 gives "上(320,0) 横16 縦0 時間" and the time.
    std::snprintf(szLine, sizeof szLine, "%s(%d,%d) 横%d 縦%d 時間%d",
                  nDir >= 0 && nDir < SWORDDIR_COUNT ? g_strSwordDirName[nDir] : "", pRecord->m_nOffsetX,
                  pRecord->m_nOffsetY, pRecord->m_nWidth, pRecord->m_nHeight, pRecord->m_nTime);
    str = szLine;
}

void cDlgSwordType::AttachOwn()
{
    AddCtrls(m_vPaths);
    AddCtrl(m_NameFromFile);
    AddListCtrl(m_Positions);
    kListSetupSwordPos.SetUpIds(m_Positions.m_Ctrl);
}

void cDlgSwordType::AfterSelectFirst()
{
    m_Positions.m_Ctrl.SelectOnly(0, 0);
}

void cDlgSwordType::EnablingRules()
{
    // The name follows the left bitmap's path; the right one has no part in it.
    SyncNameWithPath(m_hWnd, m_Name.m_Ctrl, IDC_SWORD_LEFT, IDC_DB_NAME_FROM_FILE);
}

cDlgSwordType::eOwn cDlgSwordType::OwnCommand(WPARAM wParam)
{
    const WORD wId = LOWORD(wParam);
    if (wId == IDC_SWORD_LEFT_BROWSE || wId == IDC_SWORD_RIGHT_BROWSE)
        return Browse(wParam, m_vPaths[wId == IDC_SWORD_LEFT_BROWSE ? 0 : 1].m_Ctrl, "bmp\\sword\\",
                      "ビットマップの選択", kBitmapFilter, "bmp");
    static constexpr cPartCtrls kPositionCtrls{IDC_SWORD_POSITIONS, IDC_SWORD_EDIT, IDC_SWORD_INSERT,
                                               IDC_SWORD_DELETE, IDD_DB_SWORD_POS};
    return PartCommand(wParam, m_Positions.m_Ctrl, m_pPosDlg, kPositionCtrls);
}

// ---- cDlgSwordPos ----------------------------------------------------------------------------

cEdSwordPos* SwordPosAtCaret()
{
    // Each link may be absent: no main window, no database window, or no sword page in it. The
    // cast also gives null for a null pointer, so one test covers both.
    if (!g_pMainWnd)
        return nullptr;
    auto* pWnd = dynamic_cast<cDatabaseWnd*>(g_pMainWnd->m_pDatabaseWnd);
    if (!pWnd || !pWnd->m_pSwordType)
        return nullptr;
    cDlgSwordType& page = *pWnd->m_pSwordType;
    return PartAtCaret(page.m_Positions.m_Ctrl, page.m_Detail.m_vPos);
}

cDlgSwordPos::cDlgSwordPos(int nTemplateId, cDlg* pParent, int nKind, cWindowList* pRegistry, cCtrl* pAnchor,
                           int bCentre)
    : cPartDlg(nTemplateId, pParent, nKind, pRegistry, pAnchor, bCentre)
{
    // Set before the dialog has a window, because the static DialogProc can reach the object only
    // through this pointer.
    s_pInstance = this;
    m_pfnClassProc = &DialogProc;
    SetSizeLimits(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    m_pPos = SwordPosAtCaret();
    m_bBound = m_pPos ? 1 : 0;
    // Without a position there is nothing to bind. OnInitDialog makes the same test, so the
    // unbound controls are never attached.
    if (!m_pPos)
        return;
    struct cEditRow
    {
        int nId;
        int* pValue;
        int nMin;
        int nMax;
        int nSpin;
    };
    // The columns are edit control, value, minimum, maximum and spin control. Typed values are
    // held to the range: 500 for the X offset becomes 320.
    const cEditRow rows[] = {
        {1040, &m_pPos->m_nOffsetX, -320, 320, 1045}, {1048, &m_pPos->m_nOffsetY, -240, 240, 1049},
        {11210, &m_pPos->m_nWidth, 0, 640, 11212},    {11211, &m_pPos->m_nHeight, 0, 480, 11166},
        {1216, &m_pPos->m_nSrcX, 0, 639, 1217},       {1218, &m_pPos->m_nSrcY, 0, 479, 1219},
        {1113, &m_pPos->m_nTime, 0, 999, 1114},
    };
    m_vEdits.resize(std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i)
        m_vEdits[i].m_Bind.Set(rows[i].nId, rows[i].pValue, rows[i].nMin, rows[i].nMax, rows[i].nSpin, 1);
    m_vChecks.resize(2);
    m_vChecks[0].m_Bind.Set(1053, &m_pPos->m_nMirrorX);
    m_vChecks[1].m_Bind.Set(1055, &m_pPos->m_nMirrorY);
    m_Direction.m_Bind.Set(IDC_SWORD_DIRECTION, &m_pPos->m_nDirection, g_strSwordDirName, 0);
}

cDlgSwordPos::~cDlgSwordPos()
{
    // The window goes while s_pInstance is still set, so messages sent during its destruction
    // still reach DlgProc.
    DestroyIfOpen();
    // A later dialog may have taken the pointer over; it must not be cleared under it.
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

INT_PTR CALLBACK cDlgSwordPos::DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return s_pInstance ? s_pInstance->DlgProc(hWnd, uMsg, wParam, lParam) : FALSE;
}

void cDlgSwordPos::OnInitDialog(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnInitDialog(wParam, lParam);
    if (HWND hPicture = GetDlgItem(m_hWnd, IDC_DB_PICTURE))
        ShowWindow(hPicture, SW_HIDE);
    if (!m_pPos)
        return;
    AddCtrl(m_Direction);
    AddCtrls(m_vEdits);
    AddCtrls(m_vChecks);
    // Filled last, once all the controls are attached.
    DataToCtrls();
}
