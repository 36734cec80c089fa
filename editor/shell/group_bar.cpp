#include "editor/shell/group_bar.h"

#include "editor/shell/stage_edit_wnd.h"
#include "project/edit_config.h"
#include "project/project_paths.h"
#include "project/stage.h"

#include <algorithm>
#include <cstdio>

namespace
{

constexpr int kAccelId = 105;
// Where the bar first stands, from the stage editor window's corner.
constexpr int kFirstDx = 8;
constexpr int kFirstDy = -80;

POINT FirstPosition(const cDlg* pParent)
{
    const cWndPos& pos = g_EditConfig.m_WndPos[WNDPOS_GROUP_INFO];
    if (pos.m_nSaved)
        return POINT{pos.m_nX, pos.m_nY};
    RECT rc{0, 0, 0, 0};
    if (pParent && pParent->m_hWnd)
        GetWindowRect(pParent->m_hWnd, &rc);
    return POINT{rc.left + kFirstDx, rc.top + kFirstDy};
}

// The bar's first place when the stage editor stands too near the desktop's top for the bar to
// stand above it (the placement would push it down over the editor's title bar and menu): below
// the editor, with the gap it would have had above, and inside the desktop's work area.
void PlaceBelowWhenNoRoomAbove(cDlg& bar, const cDlg* pParent)
{
    if (g_EditConfig.m_WndPos[WNDPOS_GROUP_INFO].m_nSaved || !pParent || !pParent->m_hWnd || !bar.m_hWnd)
        return;
    RECT rcEditor{0, 0, 0, 0}, rcBar{0, 0, 0, 0}, rcWork{0, 0, 0, 0};
    GetWindowRect(pParent->m_hWnd, &rcEditor);
    GetWindowRect(bar.m_hWnd, &rcBar);
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0);
    if (rcEditor.top + kFirstDy >= rcWork.top)
        return;
    const int nHeight = rcBar.bottom - rcBar.top;
    int y = rcEditor.bottom + std::max(0, -kFirstDy - nHeight);
    if (y + nHeight > rcWork.bottom)
        y = std::max<int>(rcWork.top, rcWork.bottom - nHeight);
    bar.Move(rcBar.left, y);
}

HWND MainWindow()
{
    return g_pMainWnd ? g_pMainWnd->m_hWnd : nullptr;
}

} // namespace

int cCharaGroupBar::BoxId(int nGroup)
{
    // Group 0 was added after the forty of the first release, and the groups past forty after it.
    if (nGroup == 0)
        return 1453;
    if (nGroup <= 40)
        return 1412 + nGroup;
    return 1413 + nGroup;
}

cCharaGroupBar::cCharaGroupBar(int nTemplateId, cDlg* pParent, int nKind, cWindowList* pRegistry)
    : cDlg(nTemplateId, pParent, nKind, pRegistry, FirstPosition(pParent).x, FirstPosition(pParent).y)
{
    s_pInstance = this;
    m_pfnClassProc = &DialogProc;
    SetSizeLimits(0, 0, 0, 0, 640, 480, 0, 0, 0, 0, 0, 0);
    m_vBoxes.resize(kGroupCount);
    for (int i = 0; i < kGroupCount; ++i)
        m_vBoxes[static_cast<size_t>(i)].m_Bind.Set(BoxId(i), &m_nGroup[i]);
}

cCharaGroupBar::~cCharaGroupBar()
{
    DestroyIfOpen();
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

INT_PTR CALLBACK cCharaGroupBar::DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return s_pInstance ? s_pInstance->DlgProc(hWnd, uMsg, wParam, lParam) : FALSE;
}

void cCharaGroupBar::OnInitDialog(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnInitDialog(wParam, lParam);
    PlaceBelowWhenNoRoomAbove(*this, m_pParentDlg);
    AddCtrls(m_vBoxes);
    AddAccelerator(m_hWnd, kAccelId);
    for (int i = 0; i < kGroupCount; ++i)
    {
        char szNo[12];
        std::snprintf(szNo, sizeof szNo, "%d", i);
        SetDlgItemTextA(m_hWnd, BoxId(i), szNo);
    }
    DataToCtrls();
    m_bReady = 1;
}

void cCharaGroupBar::OnPaint()
{
    if (!m_bReady || !m_hWnd)
        return;
    bool bUsed[kGroupCount] = {};
    for (const cEdChara& chara : g_Stage.m_vChara)
    {
        // Only a damaged record holds a group outside the bar's sixty; it marks none.
        if (chara.IsEmpty() || !chara.m_bGroup || chara.m_sGroupNo < 0 || chara.m_sGroupNo >= kGroupCount)
            continue;
        bUsed[chara.m_sGroupNo] = true;
    }
    for (int i = 0; i < kGroupCount; ++i)
        CheckDlgButton(m_hWnd, BoxId(i), bUsed[i] ? BST_CHECKED : BST_UNCHECKED);
}

void cCharaGroupBar::OnCommand(WPARAM wParam, LPARAM /*lParam*/)
{
    const int nId = LOWORD(wParam);
    for (int nForwarded : kForwarded)
        if (nId == nForwarded)
        {
            if (HWND hMain = MainWindow())
                SendMessageA(hMain, WM_COMMAND, static_cast<WPARAM>(nId), 0);
            return;
        }
    // The boxes only show: a click on one changes nothing.
}

int cCharaGroupBar::DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    int nResult = WndProc(hWnd, uMsg, wParam, lParam);
    if (WantsPopup() && m_hPopupMenu)
    {
        TrackPopupMenu(m_hPopupMenu);
        nResult = 1;
    }
    switch (uMsg)
    {
        case WM_INITDIALOG:
            return TRUE;
        case WM_KEYDOWN:
            if (wParam == VK_SPACE)
            {
                if (HWND hMain = MainWindow())
                    SendMessageA(hMain, WM_KEYDOWN, VK_SPACE, 0);
                return TRUE;
            }
            break;
        case WM_CLOSE:
            // The stage editor shows and hides the bar; its close box does nothing.
            return TRUE;
        case WM_DESTROY:
        {
            // Where the window stood, saved on every destruction; a failed save only loses the place.
            RECT rc{0, 0, 0, 0};
            if (GetWindowRect(hWnd, &rc))
            {
                cWndPos& pos = g_EditConfig.m_WndPos[WNDPOS_GROUP_INFO];
                pos.m_nSaved = 1;
                pos.m_nX = rc.left;
                pos.m_nY = rc.top;
                pos.m_nWidth = rc.right - rc.left;
                pos.m_nHeight = rc.bottom - rc.top;
            }
            (void)g_EditConfig.Save(g_lpszPath[PATH_EDIT_CONFIG]);
            m_hWnd = nullptr;
            return TRUE;
        }
        default:
            break;
    }
    return nResult;
}
