// Dialogs for the dialog tests: a concrete dialog class made as the editor makes its own, a control
// that records what the dialog calls on it, steps run from a timer inside modal loops, and pumping.
#pragma once

#include "common/ctrl.h"
#include "common/dlg.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace dlgtest
{

inline void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Steps run one by one from a thread timer, so that a test can act inside a modal loop (DoModal, a
// message box). A step runs only after everything queued before it was handled, since timer
// messages come last. After the steps, the active dialog is ended after a while so that a failing
// test cannot hang.
class cScript
{
public:
    explicit cScript(std::vector<std::function<void()>> steps) : m_Steps(std::move(steps))
    {
        s_pCurrent = this;
        m_Timer = SetTimer(nullptr, 0, 10, &cScript::Tick);
    }
    ~cScript()
    {
        KillTimer(nullptr, m_Timer);
        s_pCurrent = nullptr;
    }
    cScript(const cScript&) = delete;
    cScript& operator=(const cScript&) = delete;

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        cScript* s = s_pCurrent;
        if (!s)
            return;
        if (s->m_nNext < s->m_Steps.size())
            s->m_Steps[s->m_nNext++]();
        else if (++s->m_nIdle > 300)
            EndDialog(GetActiveWindow(), -2);
    }
    static inline cScript* s_pCurrent = nullptr;
    std::vector<std::function<void()>> m_Steps;
    size_t m_nNext = 0;
    int m_nIdle = 0;
    UINT_PTR m_Timer = 0;
};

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

// Answers every message box captioned "エラー" that opens while it lives, keeping its texts.
class cErrorBoxAnswer
{
public:
    cErrorBoxAnswer()
    {
        s_pCurrent = this;
        m_Timer = SetTimer(nullptr, 0, 10, &cErrorBoxAnswer::Tick);
    }
    ~cErrorBoxAnswer()
    {
        KillTimer(nullptr, m_Timer);
        s_pCurrent = nullptr;
    }
    cErrorBoxAnswer(const cErrorBoxAnswer&) = delete;
    cErrorBoxAnswer& operator=(const cErrorBoxAnswer&) = delete;

    std::vector<std::string> m_vTexts;

private:
    static BOOL CALLBACK CollectText(HWND hChild, LPARAM lParam)
    {
        char text[256] = "";
        GetWindowTextA(hChild, text, sizeof(text));
        if (text[0])
            reinterpret_cast<std::string*>(lParam)->append(text).append("|");
        return TRUE;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        HWND hBox = GetActiveWindow();
        char caption[64] = "";
        GetWindowTextA(hBox, caption, sizeof(caption));
        if (!s_pCurrent || std::string(caption) != "エラー")
            return;
        std::string all;
        EnumChildWindows(hBox, &CollectText, reinterpret_cast<LPARAM>(&all));
        s_pCurrent->m_vTexts.push_back(all);
        EndDialog(hBox, IDOK);
    }
    static inline cErrorBoxAnswer* s_pCurrent = nullptr;
    UINT_PTR m_Timer = 0;
};

} // namespace dlgtest
