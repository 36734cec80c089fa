/*
 * Runs a modal box that edits one string owned by the caller. RunNameEntryDialog builds the dialog
 * on the heap, and the constructor publishes it in g_pNameEntryDlg, through which the static
 * DialogProc reaches the object's own DlgProc. OnInitDialog fills the edit control from the bound
 * string and OnCommand copies the text back on OK, so closing the window another way leaves the
 * string unchanged. The single global pointer allows for one such dialog at a time.
 */
#include "game/shell/name_entry_dialog.h"

#include "common/message_box.h"
#include "game/draw/draw.h"
#include "game/files/globals.h"
#include "game/shell/ini_settings.h"

#include <new>

cNameEntryDlg* g_pNameEntryDlg = nullptr;

namespace
{

// The dialog's corner against the screen or the parent window, and the OK button against the corner.
constexpr int kCornerX = 240;
constexpr int kCornerY = 220;
constexpr int kOkX = 80;
constexpr int kOkY = 65;
// Three characters, a double-byte one counting one: at most six bytes.
constexpr int kEntryNameChars = 3;

bool IsFullScreen()
{
    // Once the display runs it says; before, the setting it will start with.
    if (g_DDConfig.m_bInitialised)
        return g_DDConfig.m_nWindowMode == 0;
    return g_IniSettings.m_nWindowMode == 0;
}

// Windowed, a parent at (100, 50) gives the corner (340, 270). In full screen, without a parent,
// or when GetWindowRect fails, the plain offset (240, 220) stands.
POINT Corner(HWND hParent)
{
    POINT p{kCornerX, kCornerY};
    RECT rc{0, 0, 0, 0};
    if (!IsFullScreen() && hParent && GetWindowRect(hParent, &rc))
    {
        p.x += rc.left;
        p.y += rc.top;
    }
    return p;
}

} // namespace

cNameEntryDlg::cNameEntryDlg(int nTemplateId, HWND hParent, int nKind, cWindowList* pRegistry,
                             std::string* lpName)
    : cDlg(nTemplateId, nullptr, nKind, pRegistry, Corner(hParent).x, Corner(hParent).y)
{
    SetTemplate(nTemplateId, hParent, pRegistry);
    // DialogProc is static and finds the object through this pointer alone, so it has to be set
    // before the window's first message.
    g_pNameEntryDlg = this;
    m_pfnClassProc = &DialogProc;
    SetSizeLimits(0, 0, 100, 100, 640, 480, 0, 0, 0, 0, 0, 0);
    SetCursorPos(m_nStoredX + kOkX, m_nStoredY + kOkY);
    if (lpName)
    {
        m_vText.resize(1);
        m_vText[0].m_Bind.Set(IDC_NAME_EDIT, lpName, kEntryNameChars, 1);
    }
}

cNameEntryDlg::~cNameEntryDlg()
{
    // The pointer is cleared just when it is still this dialog's, so that a later dialog would not
    // lose its messages.
    if (g_pNameEntryDlg == this)
        g_pNameEntryDlg = nullptr;
}

INT_PTR CALLBACK cNameEntryDlg::DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return g_pNameEntryDlg ? g_pNameEntryDlg->DlgProc(hWnd, uMsg, wParam, lParam) : FALSE;
}

void cNameEntryDlg::OnInitDialog(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnInitDialog(wParam, lParam);
    if (!m_vText.empty())
    {
        AddCtrls(m_vText);
        DataToCtrls();
        // Typing replaces the old name.
        HWND hEdit = GetDlgItem(m_hWnd, IDC_NAME_EDIT);
        SetFocus(hEdit);
        SendMessageA(hEdit, EM_SETSEL, 0, -1);
    }
    if (g_IniSettings.m_nEnglish)
        SetDlgItemTextA(m_hWnd, IDC_NAME_LABEL, "     Name");
    m_bReady = 1;
}

void cNameEntryDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnCommand(wParam, lParam);
    // Escape's cancel command among the others: the name is asked for until OK.
    if (LOWORD(wParam) != IDC_NAME_OK)
        return;
    // The text is read from the edit control first, while the window still exists to be asked.
    CtrlsToData();
    Close(IDOK);
}

int cNameEntryDlg::DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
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

std::string* NameEntryTarget(int nLastTitleMenuKind, std::string* lpPlaySceneName)
{
    if (nLastTitleMenuKind == kTitleMenuOptions)
        return &g_Option.m_strFixedName;
    return lpPlaySceneName;
}

int RunNameEntryDialog(HWND hOwner, std::string* lpName)
{
    // A failed allocation gives null here instead of an exception, and so becomes the result -1.
    cNameEntryDlg* pDlg = new (std::nothrow) cNameEntryDlg(IDD_NAME_ENTRY, hOwner, 1, &g_WindowList, lpName);
    if (!pDlg)
    {
        OutOfMemory();
        return -1;
    }
    const int nResult = pDlg->DoModal(0);
    delete pDlg;
    return nResult;
}
