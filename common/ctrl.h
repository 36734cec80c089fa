// The base of every control bound to dialog data, the entries and bindings that tie a control to a
// record member, and the kinds both programs' dialogs use: plain controls, buttons, check boxes,
// radio buttons, pictures, the up-down buddy of a value edit, the scroll-bar control that every
// dialog holds, and the edit-box base of the text controls. The editor's own kinds (value edits,
// combos, sliders, lists) derive from these in editor/controls.
#pragma once

#include "common/bitmap.h"
#include "common/strings.h"

#include <windows.h>

#include <string>

class cDlg;

class cCtrl
{
public:
    // Type codes, set by each kind's constructor; the dialog base routes notifications by them.
    static constexpr int kTypeStatic = 0;
    static constexpr int kTypeButton = 1;
    static constexpr int kTypeValueEdit = 2;
    static constexpr int kTypeTextEdit = 3;
    static constexpr int kTypePicture = 4;
    static constexpr int kTypeCheck = 5;
    static constexpr int kTypeRadio = 6; // the game's start dialog
    static constexpr int kTypeCombo = 7;
    static constexpr int kTypeList = 8;
    static constexpr int kTypeSpin = 9;
    static constexpr int kTypeSlider = 10;
    static constexpr int kTypeScroll = 11;
    // Whether the kind is the editable list, whose set-up the dialog base runs one entry at a time
    // (cDlg::AddListCtrl, cDlg::AttachListCtrl) and never with the other kinds' table helpers.
    static constexpr bool kIsList = false;

    cCtrl();
    virtual ~cCtrl();
    // Entries are values in a dialog's vectors and are copied with every field. The dialog's control
    // list and the subclassed windows point at them, so a control is never copied while its window
    // lives: the vectors are sized before the window is made and do not grow while it exists.
    cCtrl(const cCtrl& src);
    cCtrl& operator=(const cCtrl& src);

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
    // Moves the window to (x, y) of its parent's client area at its size, and refreshes the stored
    // positions.
    void MoveTo(int x, int y);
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
    // The window's procedure before a kind subclassed it; a kind subclasses only while this is null.
    WNDPROC m_pfnSavedProc = nullptr;
    cDlg* m_pOwner = nullptr;
    HWND m_hOwner = nullptr;
    int m_nType = 0;
    WORD m_wId = 0;
    HMENU m_hPopupMenu = nullptr;
    int m_nScreenX = 0;
    int m_nScreenY = 0;
    int m_nRelX = 0;
    int m_nRelY = 0;
    // Set while the control writes into its own window, so that the notification this raises is
    // ignored.
    int m_bBusy = 0;
    std::string m_strText;
};

// An entry of a dialog: the control and the binding it is attached with. Each kind names its binding
// as cBind.
template <class C> struct cCtrlEntry
{
    C m_Ctrl;
    typename C::cBind m_Bind;
};

// The binding of a plain control and of a button: only the id.
struct cButtonBind
{
    WORD m_wId = 0;

    void SetId(int nId) { m_wId = static_cast<WORD>(nId); }
};

// A control that is only shown, hidden, enabled or disabled (type 0); its clicks change no data.
class cCtrlStatic : public cCtrl
{
public:
    using cBind = cButtonBind;
    using cCtrl::Attach;

    cCtrlStatic();
    void Attach(cDlg* pOwner, const cButtonBind& bind);
};

// A push button whose click counts as a change of the dialog's data (type 1).
class cCtrlButton : public cCtrl
{
public:
    using cBind = cButtonBind;
    using cCtrl::Attach;

    cCtrlButton();
    void Attach(cDlg* pOwner, const cButtonBind& bind);
};

template <class T> struct cCheckBind
{
    WORD m_wId = 0;
    T* m_pValue = nullptr;

    void Set(int nId, T* pValue)
    {
        m_wId = static_cast<WORD>(nId);
        m_pValue = pValue;
    }
};

// A check box bound to an integer member (type 5). The member holds the check state as the box
// gives it (0, 1, or 2 for an indeterminate three-state box); a signed byte is sign-extended on the
// way in, an unsigned one zero-extended.
template <class T> class cCtrlCheck : public cCtrl
{
public:
    using cBind = cCheckBind<T>;
    using cCtrl::Attach;

    cCtrlCheck() { m_nType = kTypeCheck; }

    void Attach(cDlg* pOwner, const cBind& bind)
    {
        cCtrl::Attach(pOwner, bind.m_wId);
        m_pValue = bind.m_pValue;
    }
    void DataToCtrl() override
    {
        if (m_pValue)
            SetCheck(*m_pValue);
    }
    void CtrlToData() override
    {
        if (m_pValue)
            *m_pValue = static_cast<T>(GetCheck());
    }
    // The box's state, leaving the member alone until the next CtrlToData.
    void SetCheck(T state)
    {
        SendMessageA(m_hWnd, BM_SETCHECK, static_cast<WPARAM>(static_cast<LONG_PTR>(state)), 0);
    }
    int GetCheck() const { return static_cast<int>(SendMessageA(m_hWnd, BM_GETCHECK, 0, 0)); }

    T* m_pValue = nullptr;
};

extern template class cCtrlCheck<int>;
extern template class cCtrlCheck<signed char>;
extern template class cCtrlCheck<unsigned char>;

template <class T> struct cRadioBind
{
    WORD m_wId = 0;
    T* m_pValue = nullptr;
    // The member's value while this button is the checked one of its group.
    T m_Own = T();

    void Set(int nId, T* pValue, T own)
    {
        m_wId = static_cast<WORD>(nId);
        m_pValue = pValue;
        m_Own = own;
    }
};

// One radio button of a group bound to a shared integer member (type 6): each button of the group
// is its own entry with the same member and a value of its own. A member that matches none of the
// buttons checks none, and reading back through a button that is not checked leaves the member as
// it is, so a stored value outside the group survives until the player picks a button.
template <class T> class cCtrlRadio : public cCtrl
{
public:
    using cBind = cRadioBind<T>;
    using cCtrl::Attach;

    cCtrlRadio() { m_nType = kTypeRadio; }

    void Attach(cDlg* pOwner, const cBind& bind)
    {
        cCtrl::Attach(pOwner, bind.m_wId);
        m_pValue = bind.m_pValue;
        m_Own = bind.m_Own;
    }
    void DataToCtrl() override
    {
        if (m_pValue)
            SendMessageA(m_hWnd, BM_SETCHECK, *m_pValue == m_Own ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    void CtrlToData() override
    {
        if (m_pValue && SendMessageA(m_hWnd, BM_GETCHECK, 0, 0) != 0)
            *m_pValue = m_Own;
    }

    T* m_pValue = nullptr;
    T m_Own = T();
};

extern template class cCtrlRadio<int>;

// The binding of a picture control; a width and height of 0 keep the control's own size.
struct cBitmapBind
{
    WORD m_wId = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;

    void Set(int nId, int nWidth, int nHeight)
    {
        m_wId = static_cast<WORD>(nId);
        m_nWidth = nWidth;
        m_nHeight = nHeight;
    }
};

// The picture control (type 4): the device context of its window, and a 32-bit surface of its
// client size that owners draw previews into.
class cCtrlBitmap : public cCtrl
{
public:
    using cBind = cBitmapBind;
    using cCtrl::Attach;

    cCtrlBitmap();
    ~cCtrlBitmap() override;
    // A copy takes the control's fields; the surfaces belong to the original.
    cCtrlBitmap(const cCtrlBitmap& src);
    cCtrlBitmap& operator=(const cCtrlBitmap& src);

    // Attaches, takes the window's DC and makes the surface; a binding with a width and a height
    // resizes the control in place to them first.
    void Attach(cDlg* pOwner, const cBitmapBind& bind);

    // m_WindowDc holds only the DC (m_hDC) of m_hDcWindow.
    cBitmap m_WindowDc;
    cBitmap m_Surface;
    HWND m_hDcWindow = nullptr;

private:
    void ReleaseWindowDc();
};

// The binding of an up-down buddy, made by its value edit from the edit's own fields. The limits and
// the step are kept as doubles, which hold every value of the value edits' member types exactly.
struct cSpinBind
{
    WORD m_wId = 0;
    HWND m_hBuddy = nullptr;
    void* m_pValue = nullptr;
    double m_dStep = 0;
    double m_dMin = 0;
    double m_dMax = 0;
    int m_bNegative = 0;
};

// The up-down control beside a value edit (type 9). The value edit steps its own value on the
// control's UDN_DELTAPOS; the control's position is never read.
class cCtrlSpin : public cCtrl
{
public:
    using cBind = cSpinBind;
    using cCtrl::Attach;

    cCtrlSpin();
    void Attach(cDlg* pOwner, const cSpinBind& bind);
    // UDM_SETRANGE32: the limits as 32-bit integers, fractions cut toward zero.
    void SetRange(double dMin, double dMax);

    void* m_pValue = nullptr;
    HWND m_hBuddy = nullptr;
    double m_dStep = 0;
    double m_dMin = 0;
    double m_dMax = 0;
    int m_bNegative = 0;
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
    using cBind = cScrollBind;
    using cCtrl::Attach;

    cCtrlScroll();
    ~cCtrlScroll() override;

    // Attaches the bar, sets its range and page, and subclasses it (a right click then shows no
    // context menu).
    void Attach(cDlg* pOwner, const cScrollBind& bind);
    // Adds delta to the position (redrawn); the position the bar kept, so that a caller sees whether
    // the bar moved.
    int ScrollBy(int nDelta);
    // Adds delta to the bar control's own position (SB_CTL, redrawn, clamped to the range): 1 when
    // the position changed, else 0.
    int MoveBy(int nDelta);
    // Stored and set, redrawn.
    void SetRange(int nMin, int nMax);
    void SetPage(int nPage);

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
};

// The edit-box base of the value edit and the text edit.
class cCtrlEdit : public cCtrl
{
public:
    // The text control sets 2.
    int m_nKind = 0;
};
