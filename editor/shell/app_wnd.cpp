#include "editor/shell/app_wnd.h"

#include "common/message_box.h"
#include "common/window_list.h"
#include "editor/shell/editor_app.h"
#include "editor/shell/stage_doc.h"
#include "editor/shell/stage_edit_wnd.h"
#include "project/stage.h"

#include <windows.h>

#include <string>

int g_bTestPlayRunning = 0;

LRESULT CALLBACK AppWndThunk(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return g_AppWnd.HandleMessage(hWnd, uMsg, wParam, lParam);
}

cAppWnd::cAppWnd() = default;

cAppWnd::~cAppWnd()
{
    delete m_pStageEditWnd;
    m_pStageEditWnd = nullptr;
}

void cAppWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    cTopWnd::OnCommand(wParam, lParam);
}

void cAppWnd::OnCreate(WPARAM, LPARAM)
{
    m_bReady = 1;
}

void cAppWnd::Init(cWindowList* pList)
{
    cTopWnd::Init(0, nullptr);
    m_pWindowList = pList;
}

void cAppWnd::CreateStageEditWnd()
{
    delete m_pStageEditWnd;
    m_pStageEditWnd = nullptr;
    m_pStageEditWnd = new cStageEditWnd(104, this, 1, m_pWindowList);
    m_pStageEditWnd->CreateModeless(0, true);
}

bool cAppWnd::StageWindowReady() const
{
    return m_pStageEditWnd && m_pStageEditWnd->m_hWnd && IsWindow(m_pStageEditWnd->m_hWnd);
}

LRESULT cAppWnd::HandleMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    const int nBase = cTopWnd::WndProc(hWnd, uMsg, wParam, lParam);
    switch (uMsg)
    {
        case WM_DESTROY:
            g_EditorState.m_StageLoadThread.Quit();
            PostQuitMessage(0);
            return 0;
        case WM_CLOSE:
            if (ConfirmQuit(hWnd))
                DestroyWindow(hWnd);
            return 0;
        case WM_ACTIVATEAPP:
            g_bActive = static_cast<int>(wParam);
            // lParam 0 is this window's own notice (below): it only keeps the editor active.
            if (StageWindowReady() && lParam != 0)
            {
                if (wParam)
                    Restore();
                else
                    Deactivate();
            }
            return 0;
        case WM_WINDOWPOSCHANGING:
            SendMessageA(hWnd, WM_ACTIVATEAPP, 1, 0);
            return 0;
        case WM_COPYDATA:
            OnCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_ESCAPE)
                PostMessageA(hWnd, WM_CLOSE, 0, 0);
            return 0;
        case WM_SYSCOMMAND:
            // Every system command is swallowed: the task bar's Close does nothing, its Restore
            // brings the editor back.
            if (StageWindowReady() && wParam == SC_RESTORE)
                Restore();
            return 0;
        case WM_USER:
            ReloadStage(wParam);
            return 0;
        case WM_MOVE:
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            return 0;
    }
    return nBase ? 0 : DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

void cAppWnd::Deactivate()
{
    // Another program in front hides nothing in world-map mode, nor in stage mode unless the user
    // had minimised the stage editor: the windows the editor hid itself it brings back on Restore.
    if (m_nMode != 0)
        return;
    cStageEditWnd* w = m_pStageEditWnd;
    if (StageWindowReady() && w->m_bSetUp && w->m_bMinimized)
    {
        w->HidePalettes();
        w->m_bMinimized = 1;
        ShowWindow(m_hWnd, SW_MINIMIZE);
    }
}

void cAppWnd::Restore()
{
    ShowWindow(m_hWnd, SW_RESTORE);
    g_bReactivated = 1;
    if (m_nMode != 0)
        return;
    cStageEditWnd* w = m_pStageEditWnd;
    if (StageWindowReady() && w->m_bSetUp && w->m_bMinimized)
    {
        w->ShowPalettes();
        w->m_bMinimized = 0;
    }
}

void cAppWnd::OnCopyData(const COPYDATASTRUCT* pData)
{
    // The notice's value is never needed, so it is never read: a sender's cbData and lpData are not
    // trusted. Any program of the user can send this, so the end notice counts only while this
    // editor's own test play runs.
    if (!pData || pData->dwData != NOTICE_GAME_ENDED || !g_bTestPlayRunning)
        return;
    if (!g_StageDoc.m_strPath.empty())
        g_StageDoc.InitUndo(g_Stage.m_nUndoSteps, g_Stage.m_nPitch, g_Stage.m_nHeight);
    if (StageWindowReady())
        SetActiveWindow(m_pStageEditWnd->m_hWnd);
    g_bTestPlayRunning = 0;
}

void cAppWnd::ReloadStage(WPARAM wParam)
{
    if (wParam != 1)
        return;
    // The request was posted by the window about to go: its own code has returned by now.
    Sleep(100);
    delete m_pStageEditWnd;
    m_pStageEditWnd = nullptr;
    g_pMainWnd = nullptr;
    const std::string strPath = g_StageDoc.m_strPath;
    const int bOpen = g_StageDoc.m_bOpen;
    const int bStageChanged = g_StageDoc.m_bStageChanged;
    g_StageDoc.Reset();
    g_StageDoc.m_strPath = strPath;
    g_StageDoc.m_bOpen = bOpen;
    g_StageDoc.m_bStageChanged = bStageChanged;
    g_MapCursor.Reset();
    CreateStageEditWnd();
    g_pMainWnd = m_pStageEditWnd;
    if (g_pMainWnd)
    {
        g_pMainWnd->Layout();
        SetFocus(g_pMainWnd->m_hWnd);
    }
}
