// Dialogs for the dialog tests: a concrete dialog class made as the editor makes its own and a control
// that records what the dialog calls on it (with the scripts of testsupport/dialog_script.h).
#pragma once

#include "common/ctrl.h"
#include "common/dlg.h"
#include "common/main_window.h"
#include "testsupport/dialog_script.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace dlgtest
{

// The library's main window for a dialog test, as the programs have one: the dialogs take their
// instance from it, and a checked access's fault asks it to close. A popup of a class of its own
// (registered on the first call; pfnProc sees its messages), off the screen unless placed.
inline HWND OpenTestMainWindow(const char* pszClass, WNDPROC pfnProc = DefWindowProcA, int x = 9999,
                               int y = 9999)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = pfnProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = pszClass;
    RegisterClassA(&wc);
    HWND hMain = CreateWindowExA(0, pszClass, "main", WS_POPUP, x, y, 10, 10, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    SetMainWindow(hMain);
    return hMain;
}

// Ends what OpenTestMainWindow began, with the messages its destruction posts.
inline void CloseTestMainWindow(HWND hMain)
{
    SetMainWindow(nullptr);
    DestroyWindow(hMain);
    PumpMessages();
}

// A control of any type code that records the dialog's calls.
class cProbeCtrl : public cCtrl
{
public:
    explicit cProbeCtrl(int nType, int nStopNotify = 0) : m_nStop(nStopNotify) { m_nType = nType; }
    void DataToCtrl() override { ++m_nDataToCtrl; }
    void CtrlToData() override { ++m_nCtrlToData; }
    void OnChange() override { ++m_nChange; }
    int OnNotify(WPARAM, LPARAM) override
    {
        ++m_nNotify;
        return m_nStop;
    }
    int OnScroll(WPARAM, LPARAM) override
    {
        ++m_nScroll;
        return m_nStop;
    }
    void RestoreSel() override { ++m_nRestoreSel; }
    void OnKillFocus() override { ++m_nKillFocus; }
    void AfterCommand() override { ++m_nAfterCommand; }
    void OnKey(WPARAM key, LPARAM, int bCtrlHeld) override
    {
        m_vKeys.push_back(static_cast<UINT>(key));
        m_nCtrlHeld += bCtrlHeld;
    }

    int m_nStop;
    int m_nDataToCtrl = 0;
    int m_nCtrlToData = 0;
    int m_nChange = 0;
    int m_nNotify = 0;
    int m_nScroll = 0;
    int m_nRestoreSel = 0;
    int m_nKillFocus = 0;
    int m_nAfterCommand = 0;
    int m_nCtrlHeld = 0;
    std::vector<UINT> m_vKeys;
};

// A concrete dialog: one static procedure and one instance pointer per class (N tells classes apart).
// Tests hook in at WM_INITDIALOG (after the base) and at posted WM_APP messages.
template <int N> class cTestDlgOf : public cDlg
{
public:
    cTestDlgOf(int nTemplateId, cWindowList* pRegistry, DWORD dwViewFlags = 0, int nViewWidth = 0,
               int nViewHeight = 0, cDlg* pParent = nullptr)
        : cDlg(nTemplateId, pParent, 0, pRegistry)
    {
        s_pInstance = this;
        m_pfnClassProc = &Proc;
        SetSizeLimits(nViewWidth, nViewHeight, 10, 10, 640, 480, 0, 0, 0, 0, 0, dwViewFlags);
    }
    ~cTestDlgOf() override
    {
        DestroyIfOpen();
        if (s_pInstance == this)
            s_pInstance = nullptr;
    }

    static INT_PTR CALLBACK Proc(HWND h, UINT u, WPARAM w, LPARAM l)
    {
        return s_pInstance ? s_pInstance->DlgProc(h, u, w, l) : FALSE;
    }

    int DlgProc(HWND h, UINT u, WPARAM w, LPARAM l) override
    {
        const int nResult = WndProc(h, u, w, l);
        switch (u)
        {
            case WM_INITDIALOG:
                if (GetDlgItem(h, 1006))
                    m_CtrlPicture.Attach(this, 1006);
                m_bReady = 1;
                if (m_OnInit)
                    m_OnInit();
                return TRUE;
            case WM_APP:
                if (m_OnApp)
                    m_OnApp();
                return TRUE;
            case WM_CONTEXTMENU:
                ++m_nContextMenus;
                return TRUE;
            default:
                return nResult;
        }
    }
    void OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        cDlg::OnCommand(wParam, lParam);
        m_vCommands.push_back(LOWORD(wParam));
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
            Close(LOWORD(wParam));
    }
    void OnPaint() override { ++m_nPaints; }

    static inline cTestDlgOf* s_pInstance = nullptr;
    std::function<void()> m_OnInit;
    std::function<void()> m_OnApp;
    int m_nPaints = 0;
    int m_nContextMenus = 0;
    std::vector<WORD> m_vCommands;
};

} // namespace dlgtest
