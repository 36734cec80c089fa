// The three small windows the whole editor shares: the number dialog (101), the text dialog (102)
// and the message window (132) that stands over the editor while a long operation runs on the UI
// thread. Callers never hold the objects: each runner creates its object, runs it and deletes it,
// and keeps it in a holder of its own meanwhile, so at most one object of each class exists.
#pragma once

#include "common/ctrl.h"
#include "common/ctrl_text.h"
#include "common/dlg.h"
#include "editor/controls/edit_val.h"

#include <windows.h>

#include <string>

class cWindowList;

// Template ids and their controls.
enum
{
    IDD_VALUE_INPUT = 101,
    IDD_STRING_INPUT = 102,
    IDD_MESSAGE_WND = 132,
    IDC_INPUT_EDIT = 1003,
    IDC_INPUT_SPIN = 1011,
    IDC_MESSAGE_TEXT = 1017,
};

class cValueDlg : public cDlg
{
public:
    // Placed on the anchor control (centred when bCentre is not 0).
    cValueDlg(cDlg* pParent, cWindowList* pRegistry, int* pValue, int nMin, int nMax, const char* lpCaption,
              cCtrl* pAnchor, int bCentre);
    // Placed with its top-left corner at the screen point.
    cValueDlg(cDlg* pParent, cWindowList* pRegistry, int* pValue, int nMin, int nMax, const char* lpCaption,
              int x, int y);
    ~cValueDlg() override;

    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    int DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override {}
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    static inline cValueDlg* s_pInstance = nullptr;

    std::string m_strCaption;
    cCtrlEntry<cCtrlEditVal<int>> m_Value;
};

class cStringDlg : public cDlg
{
public:
    // With bLimit the edit keeps at most nMaxLength bytes (a double-byte character counts two).
    cStringDlg(cDlg* pParent, cWindowList* pRegistry, std::string* pText, int nMaxLength, int bLimit,
               const char* lpCaption, cCtrl* pAnchor, int bCentre);
    ~cStringDlg() override;

    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    int DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override {}
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    static inline cStringDlg* s_pInstance = nullptr;

    std::string m_strCaption;
    cCtrlEntry<cCtrlText> m_Text;
};

class cMessageWnd : public cDlg
{
public:
    cMessageWnd(cDlg* pParent, cWindowList* pRegistry, const char* lpMessage, const char* lpCaption,
                cWndBase* pAnchor, int bCentre);
    ~cMessageWnd() override;

    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    int DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override {}
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    static inline cMessageWnd* s_pInstance = nullptr;

    std::string m_strMessage;
    std::string m_strCaption;
    cCtrlEntry<cCtrlStatic> m_Text;
};

// 1 after OK (the clamped number stored in *pValue), 0 after cancel or close (*pValue untouched).
int RunValueDlg(cDlg* pParent, cWindowList* pRegistry, int* pValue, int nMin, int nMax, const char* lpCaption,
                cCtrl* pAnchor, int bCentre);
int RunValueDlgAt(cDlg* pParent, cWindowList* pRegistry, int* pValue, int nMin, int nMax,
                  const char* lpCaption, int x, int y);
// 1 after OK (the text stored in *pText), 0 after cancel or close.
int RunStringDlg(cDlg* pParent, cWindowList* pRegistry, std::string* pText, int nMaxLength, int bLimit,
                 const char* lpCaption, cCtrl* pAnchor, int bCentre);
// Replaces any message window still open. The other registered windows stay disabled until
// CloseMessageWnd.
void ShowMessageWnd(cDlg* pParent, cWindowList* pRegistry, const char* lpMessage, const char* lpCaption,
                    cWndBase* pAnchor, int bCentre, int bWaitCursor);
// Harmless when none is open.
void CloseMessageWnd();

// The runners' holders; tests look at them.
extern cValueDlg* g_pValueDlg;
extern cStringDlg* g_pStringDlg;
extern cMessageWnd* g_pMessageWnd;
