/*
 * Asks for the drawing mode at start-up and turns the answer into the Direct3D setting.
 * RunStartDialog fills g_BootRecord, runs the dialog unless the record says to skip it, and reads
 * the mode back from the same record. The controls are bound to the record's fields, so
 * DataToCtrls shows them and CtrlsToData stores the player's choice. Window messages reach the
 * object through the static s_pInstance, which allows for one such dialog at a time.
 */
#include "game/shell/start_dialog.h"

#include "common/message_box.h"
#include "game/files/globals.h"
#include "game/shell/boot_record.h"
#include "game/shell/ini_settings.h"
#include "project/system_data.h"

#include <new>

namespace
{

// The dialog's top-left corner against the parent's, and the Start button's middle against the
// dialog's corner, in pixels.
constexpr int kOffsetX = 320 - 187;
constexpr int kOffsetY = 240 - 136;
// With the parent at (100, 50) the dialog is asked for at (233, 154) and the mouse goes to (414,
// 352), the fractions being cut off.
constexpr double kStartButtonX = 181.9;
constexpr double kStartButtonY = 198.9;

// Without a parent, or when its rectangle cannot be read, the offsets count from the screen's
// origin.
POINT ParentCorner(HWND hParent)
{
    RECT rc{0, 0, 0, 0};
    if (hParent && GetWindowRect(hParent, &rc))
        return POINT{rc.left, rc.top};
    return POINT{0, 0};
}

} // namespace

cStartDlg::cStartDlg(int nTemplateId, HWND hParent, int nKind, cWindowList* pRegistry)
    : cDlg(nTemplateId, nullptr, nKind, pRegistry, ParentCorner(hParent).x + kOffsetX,
           ParentCorner(hParent).y + kOffsetY)
{
    SetTemplate(nTemplateId, hParent, pRegistry);
    // Has to be set before the dialog runs, since DialogProc finds the object only through this
    // pointer.
    s_pInstance = this;
    m_pfnClassProc = &DialogProc;
    SetSizeLimits(0, 0, 100, 100, 640, 480, 0, 0, 0, 0, 0, 0);

    // From the position asked for, before the work area moves the dialog.
    SetCursorPos(static_cast<int>(m_nStoredX + kStartButtonX), static_cast<int>(m_nStoredY + kStartButtonY));

    m_vRadio.resize(2);
    // Both radio buttons share one field and differ in the value they stand for, so the record
    // holds 1 for Direct3D and 0 for DirectDraw.
    m_vRadio[0].m_Bind.Set(IDC_START_D3D, &g_BootRecord.m_nMode, 1);
    m_vRadio[1].m_Bind.Set(IDC_START_DDRAW, &g_BootRecord.m_nMode, 0);
    m_vCheck.resize(1);
    m_vCheck[0].m_Bind.Set(IDC_START_SKIP, &g_BootRecord.m_bSkipDialog);
    m_vStatic.resize(1);
    m_vStatic[0].m_Bind.SetId(IDC_START_NOTE);
}

cStartDlg::~cStartDlg()
{
    // Clears the pointer only while it is still this object's, so that a later dialog's pointer
    // survives.
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

INT_PTR CALLBACK cStartDlg::DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // FALSE leaves the message to Windows' own dialog handling while there is no object.
    return s_pInstance ? s_pInstance->DlgProc(hWnd, uMsg, wParam, lParam) : FALSE;
}

void cStartDlg::OnInitDialog(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnInitDialog(wParam, lParam);
    SetWindowTextA(m_hWnd, g_SystemData.m_strTitle.c_str());
    AddCtrls(m_vRadio);
    AddCtrls(m_vCheck);
    AddCtrls(m_vStatic);
    // The controls have to be added first, so that there is something to fill from the record.
    DataToCtrls();
    if (g_IniSettings.m_nEnglish)
    {
        SetWindowTextA(GetDlgItem(m_hWnd, IDC_START_GROUP), "Drawing mode");
        SetWindowTextA(GetDlgItem(m_hWnd, IDC_START_GO), "Start");
        SetWindowTextA(GetDlgItem(m_hWnd, IDC_START_CANCEL), "Cancel");
        if (auto* pNote = FindCtrlById(m_vStatic, IDC_START_NOTE))
            pNote->m_Ctrl.SetText("Configure the detail settings at \"System.ini\".");
        if (auto* pSkip = FindCtrlById(m_vCheck, IDC_START_SKIP))
            pSkip->m_Ctrl.SetText("Do not ask this dialog again");
    }
    m_bReady = 1;
}

void cStartDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnCommand(wParam, lParam);
    switch (LOWORD(wParam))
    {
        case IDC_START_GO:
            // Brings the choice into g_BootRecord before it is saved; RunStartDialog reads the
            // mode from there, not from the file.
            CtrlsToData();
            // A file that cannot be written costs only the next start's question: the choice holds
            // for this run either way.
            g_BootRecord.Save(kBootRecordPath);
            Close(1);
            break;
        case IDC_START_CANCEL:
            Close(0);
            break;
        default:
            break;
    }
}

int cStartDlg::DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // The common handling runs first for each message; its result decides the answer except for
    // WM_DESTROY and WM_CLOSE. Closing the window counts as Cancel.
    const int nResult = WndProc(hWnd, uMsg, wParam, lParam);
    switch (uMsg)
    {
        case WM_DESTROY:
            return TRUE;
        case WM_CLOSE:
            Close(0);
            return TRUE;
        default:
            return nResult ? TRUE : FALSE;
    }
}

int RunStartDialog(HWND hOwner)
{
    if (g_IniSettings.m_nDirect3D < 2)
        return 1;
    // Set before the load, so that a record that cannot be read leaves usable defaults.
    g_BootRecord.SetDefault();
    LoadBootRecord(&g_BootRecord, kBootRecordPath);
    if (g_BootRecord.m_bSkipDialog == 0)
    {
        cStartDlg* pDlg = new (std::nothrow) cStartDlg(IDD_START, hOwner, 1, &g_WindowList);
        if (!pDlg)
        {
            OutOfMemory();
            return 0;
        }
        const int nResult = pDlg->DoModal(0);
        delete pDlg;
        if (nResult == 0)
            return 0;
    }
    // Replaces the "ask" value of 2 or more with a plain 0 or 1 for the rest of the start-up.
    g_IniSettings.m_nDirect3D = g_BootRecord.m_nMode == 1 ? 1 : 0;
    return 1;
}
