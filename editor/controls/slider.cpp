/*
 * Ties a track bar to an integer through window messages. Attach sets up the bar and the optional
 * display, then SetPos shows the value in both. After that, DataToCtrl and CtrlToData copy between
 * member and bar, while OnScroll refreshes only the display.
 */
#include "editor/controls/slider.h"

#include <commctrl.h>

template <class T> cCtrlSlider<T>::cCtrlSlider()
{
    m_nType = kTypeSlider;
}

template <class T> void cCtrlSlider<T>::Attach(cDlg* pOwner, const cBind& bind)
{
    cCtrl::Attach(pOwner, bind.m_wId);
    m_pValue = bind.m_pValue;
    m_Min = bind.m_Min;
    m_Max = bind.m_Max;
    m_Page = bind.m_Page;
    m_Line = bind.m_Line;
    m_nDecimals = DecimalsOf(static_cast<double>(m_Line));
    const T value = m_pValue ? *m_pValue : T{};
    // The range goes in before the position, because a track bar limits a position to its current
    // range.
    SendMessageA(m_hWnd, TBM_SETRANGE, TRUE, MAKELONG(m_Min, m_Max));
    SendMessageA(m_hWnd, TBM_SETPAGESIZE, 0, static_cast<LPARAM>(m_Page));
    SendMessageA(m_hWnd, TBM_SETLINESIZE, 0, static_cast<LPARAM>(m_Line));
    SendMessageA(m_hWnd, TBM_SETPOS, TRUE, static_cast<LPARAM>(value));
    if (bind.m_wDisplayId)
    {
        cEditValBind<T> display;
        display.Set(bind.m_wDisplayId, m_pValue, m_Min, m_Max, 0, 1);
        m_Display.Attach(pOwner, display);
    }
    else
        m_Display.m_hWnd = nullptr;
    SetPos(value);
}

template <class T> void cCtrlSlider<T>::Enable(bool bEnable)
{
    cCtrl::Enable(bEnable);
    if (m_Display.m_hWnd)
        m_Display.Enable(bEnable);
}

template <class T> void cCtrlSlider<T>::DataToCtrl()
{
    if (m_pValue)
        SetPos(*m_pValue);
}

template <class T> void cCtrlSlider<T>::CtrlToData()
{
    if (m_pValue)
        *m_pValue = GetPos();
}

template <class T> int cCtrlSlider<T>::OnScroll(WPARAM, LPARAM lParam)
{
    // A window's own scroll bar sends a null lParam, which would equal the null handle of an
    // unattached slider, hence the first test.
    if (m_hWnd && reinterpret_cast<HWND>(lParam) == m_hWnd && m_Display.m_hWnd)
        m_Display.SetValue(GetPos());
    return 0;
}

template <class T> void cCtrlSlider<T>::SetPos(T value)
{
    SendMessageA(m_hWnd, TBM_SETPOS, TRUE, static_cast<LPARAM>(value));
    // An unattached display has no window to write to.
    if (m_Display.m_hWnd)
        m_Display.SetValue(value);
}

template <class T> T cCtrlSlider<T>::GetPos() const
{
    return static_cast<T>(SendMessageA(m_hWnd, TBM_GETPOS, 0, 0));
}

// The member bodies live here and the header declares this instance extern, so another value type
// needs its own instantiation.
template class cCtrlSlider<int>;
