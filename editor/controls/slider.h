// The track bar bound to an integer member, with an optional value edit beside it that shows the
// position as a number. Only the display follows a drag; the member changes when the owning dialog
// applies. The display is in no control list, so it is never read back.
#pragma once

#include "editor/controls/edit_val.h"

#include <windows.h>

template <class T> struct cSliderBind
{
    WORD m_wId = 0;
    T* m_pValue = nullptr;
    T m_Min{};
    T m_Max{};
    T m_Page{};
    T m_Line{};
    WORD m_wDisplayId = 0; // 0: no display

    void Set(int nId, T* pValue, T min, T max, T page, T line, int nDisplayId)
    {
        m_wId = static_cast<WORD>(nId);
        m_pValue = pValue;
        m_Min = min;
        m_Max = max;
        m_Page = page;
        m_Line = line;
        m_wDisplayId = static_cast<WORD>(nDisplayId);
    }
};

template <class T> class cCtrlSlider : public cCtrl
{
public:
    using cBind = cSliderBind<T>;
    using cCtrl::Attach;

    cCtrlSlider();

    // Range (16 bits each, as the track bar takes them), page, line and the member's position; the
    // display, when the binding names one, is attached to the same dialog.
    void Attach(cDlg* pOwner, const cBind& bind);
    // The track bar and its display together.
    void Enable(bool bEnable) override;
    void DataToCtrl() override;
    // The track bar's own position.
    void CtrlToData() override;
    // A move of this track bar: the display shows the new position. Never stops the walk.
    int OnScroll(WPARAM wParam, LPARAM lParam) override;

    // The position, shown by the display too.
    void SetPos(T value);
    T GetPos() const;

    T* m_pValue = nullptr;
    T m_Min{};
    T m_Max{};
    T m_Page{};
    T m_Line{};
    int m_nDecimals = 0;
    cCtrlEditVal<T> m_Display;
};

extern template class cCtrlSlider<int>;
