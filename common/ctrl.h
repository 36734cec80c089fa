// The base of every control bound to dialog data, and the few control kinds the library itself
// uses: the picture control and the scroll-bar control that every dialog holds, and the edit-box base
// of the text controls. The editor's own kinds (value edits, combos, checks, lists) derive from these.
#pragma once

#include "common/strings.h"

#include <windows.h>

#include <string>

class cDlg;

class cCtrl
{
public:
    // Type codes, set by each kind's constructor; the dialog base routes notifications by them.
    static constexpr int kTypeButton = 1;
    static constexpr int kTypeValueEdit = 2;
    static constexpr int kTypeTextEdit = 3;
    static constexpr int kTypePicture = 4;
    static constexpr int kTypeCheck = 5;
    static constexpr int kTypeCombo = 7;
    static constexpr int kTypeList = 8;
    static constexpr int kTypeScroll = 11;

    cCtrl();
    virtual ~cCtrl();
    cCtrl(const cCtrl&) = delete;
    cCtrl& operator=(const cCtrl&) = delete;

    // EnableWindow of the control's window.
    virtual void Enable(bool bEnable);
    // The bound value into the control, and back.
    virtual void DataToCtrl() {}
    virtual void CtrlToData() {}
    // The control's value changed (EN_UPDATE, CBN_SELCHANGE, LBN_SELCHANGE).
    virtual void OnChange() {}
    // WM_NOTIFY and WM_HSCROLL / WM_VSCROLL of the dialog; nonzero stops the walk over the
    // remaining controls.
    virtual int OnNotify(WPARAM wParam, LPARAM lParam);
    virtual int OnScroll(WPARAM wParam, LPARAM lParam);
    // Kept for the editor's control kinds; the library never calls it.
    virtual void OnReserved() {}
    // Lists: re-apply the selection and switch redraw back on.
    virtual void RestoreSel() {}
    // EN_KILLFOCUS, LBN_KILLFOCUS.
    virtual void OnKillFocus() {}
    // After every WM_COMMAND of the dialog, on lists.
    virtual void AfterCommand() {}
    // Every key the dialog gets while it runs modally.
    virtual void OnKey(WPARAM key, LPARAM lParam, int bCtrlHeld);

    // Takes the dialog item nId of the owner as the control's window.
    void Attach(cDlg* pOwner, int nId);
    // Screen position and the position in the owner's client area, from the window rectangle.
    void UpdatePos();
    void Resize(int nWidth, int nHeight);
    // The screen point lies in the window rectangle, all four edges included.
    bool HitTest(POINT pt) const;
    void Show(bool bShow);
    void ClearStyle(DWORD dwBits);
    // All the bits are set.
    bool HasStyle(DWORD dwBits) const;
    bool IsEnabled() const;

    // The window text.
    void SetText(const char* lpText);
    // The text of the owner's dialog item with the control's id.
    void SetTextStr(const std::string& str);
    // At most 1023 bytes.
    void GetText(std::string& str) const;
    void AppendText(const char* lpText);
    // Formatted into 1024 bytes, then appended.
    void AppendTextF(const char* lpFormat, ...) MG_PRINTF_FORMAT(2, 3);

    HWND m_hWnd = nullptr;
    cDlg* m_pOwner = nullptr;
    HWND m_hOwner = nullptr;
    int m_nType = 0;
    WORD m_wId = 0;
    int m_nScreenX = 0;
    int m_nScreenY = 0;
    int m_nRelX = 0;
    int m_nRelY = 0;
    // Set while the control writes into its own window, so that the notification this raises is
    // ignored.
    int m_bBusy = 0;
    std::string m_strText;
};

// The picture control (type 4).
class cCtrlBitmap : public cCtrl
{
public:
    cCtrlBitmap();
};

// What a caller fills to bind a scroll bar: the bar is the scroll-bar control nId, or, with an owner
// window pointer, that window's own bar of the kind SB_HORZ or SB_VERT.
struct cScrollBind
{
    WORD wId = 0;
    HWND* phOwnerWnd = nullptr;
    int nBar = SB_HORZ;
    int nReserved = 0;
    int nMin = 0;
    int nMax = 0;
    int nPage = 0;
    int bRedraw = 0;
};

// The scroll-bar control (type 11). Its data operations do nothing: the dialog reads and moves the
// bar itself.
class cCtrlScroll : public cCtrl
{
public:
    cCtrlScroll();
    ~cCtrlScroll() override;

    // Attaches the bar, sets its range and page, and subclasses it (a right click then shows no
    // context menu).
    void Attach(cDlg* pOwner, const cScrollBind& bind);
    // Adds delta to the position (redrawn); the position the bar kept.
    int ScrollBy(int nDelta);

    int GetInfo(SCROLLINFO& si) const;
    int GetPos() const;
    int SetPos(int nPos, BOOL bRedraw);
    // The window and the bar kind that every read and write of the bar's state uses.
    HWND BarWindow() const;
    int BarKind() const;

    static LRESULT CALLBACK ScrollSubclassProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    HWND* m_phOwnerWnd = nullptr;
    int m_nBar = SB_HORZ;
    int m_nReserved = 0;
    int m_nMin = 0;
    int m_nMax = 0;
    int m_nPage = 0;
    int m_bRedraw = 0;
    WNDPROC m_pfnSavedProc = nullptr;
};

// The edit-box base of the value edit and the text edit.
class cCtrlEdit : public cCtrl
{
public:
    // The text control sets 2.
    int m_nKind = 0;
};
