// The value edit: an edit box bound to a numeric record member, with an optional up-down buddy.
// What the user types is cleaned to a number as it is typed (a sign, digits and, in floating edits,
// a point), brought into the member type's range and shown clamped to the binding's range; the
// member itself is written only when the owning dialog applies (CtrlToData).
#pragma once

#include "common/ctrl.h"

#include <windows.h>

#include <string>
#include <type_traits>

class cDlg;

// The type codes of the member types; other types have -1. 8-bit values are signed wherever the
// editor uses them, so a char is a signed byte on every target.
template <class T> constexpr int EditValTypeCode()
{
    if constexpr (std::is_same_v<T, char> || std::is_same_v<T, signed char>)
        return 0;
    else if constexpr (std::is_same_v<T, unsigned char>)
        return 1;
    else if constexpr (std::is_same_v<T, short>)
        return 2;
    else if constexpr (std::is_same_v<T, unsigned short>)
        return 3;
    else if constexpr (std::is_same_v<T, int>)
        return 4;
    else if constexpr (std::is_same_v<T, unsigned int>)
        return 5;
    else if constexpr (std::is_same_v<T, float>)
        return 6;
    else if constexpr (std::is_same_v<T, double>)
        return 7;
    else
        return -1;
}

// The decimals a step needs: the digits after the point that "%.10lf" leaves once its trailing zeros
// are dropped (1 gives 0, 0.05 gives 2, 0.125 gives 3).
int DecimalsOf(double dStep);

template <class T> struct cEditValBind
{
    WORD m_wId = 0;
    T* m_pValue = nullptr;
    T m_Min{};
    T m_Max{};
    WORD m_wSpinId = 0; // 0: no buddy
    T m_Step{};

    void Set(int nId, T* pValue, T min, T max, int nSpinId, T step)
    {
        m_wId = static_cast<WORD>(nId);
        m_pValue = pValue;
        m_Min = min;
        m_Max = max;
        m_wSpinId = static_cast<WORD>(nSpinId);
        m_Step = step;
    }
};

template <class T> class cCtrlEditVal : public cCtrlEdit
{
public:
    using cBind = cEditValBind<T>;
    using cCtrl::Attach;

    cCtrlEditVal();
    ~cCtrlEditVal() override;
    cCtrlEditVal(const cCtrlEditVal&) = default;
    cCtrlEditVal& operator=(const cCtrlEditVal&) = default;

    // Attaches the edit (and the buddy the binding names), subclasses it once and shows the member.
    void Attach(cDlg* pOwner, const cBind& bind);

    // The edit and its buddy together.
    void Enable(bool bEnable) override;
    void DataToCtrl() override;
    // The value the text stands for, within the binding's range, into the member.
    void CtrlToData() override;
    // EN_UPDATE: the text is cleaned and a value beyond the range rewritten, the caret kept.
    void OnChange() override;
    // UDN_DELTAPOS of the buddy: the value one step up or down.
    int OnNotify(WPARAM wParam, LPARAM lParam) override;
    // EN_KILLFOCUS: the value shown in its final form.
    void OnKillFocus() override;

    // Shows the value clamped to the range, formatted.
    void SetValue(T value);
    // The new range, given to the buddy too; the text is not shown again.
    void SetRange(T min, T max);
    // The value the edit's text stands for, within the member type's range.
    T ParseText();
    // Shows the value clamped to the range; an unforced show keeps a text being typed.
    void ShowValue(T value, bool bForce);
    // After SetRange: a text whose value now lies outside the range is shown clamped into it.
    void Revalidate();

    static LRESULT CALLBACK EditValProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    T* m_pValue = nullptr;
    cCtrlSpin m_Spin;
    T m_Min{};
    T m_Max{};
    T m_Step{};
    int m_nTypeCode = -1;
    int m_bFloat = 0;
    int m_nDecimals = 0;
    // Set while the text holds nothing that reads as a number.
    int m_bTextInvalid = 0;
    // A text being typed that is shown as it is instead of the formatted value: a lone minus or a
    // negative zero of an integer edit, the cleaned text of a floating one.
    std::string m_strPending;

private:
    // What an empty text stands for: the minimum when it is above 0, else 0.
    T EmptyValue() const;
    void Unsubclass();
};

extern template class cCtrlEditVal<char>;
extern template class cCtrlEditVal<unsigned char>;
extern template class cCtrlEditVal<short>;
extern template class cCtrlEditVal<unsigned short>;
extern template class cCtrlEditVal<int>;
extern template class cCtrlEditVal<unsigned int>;
extern template class cCtrlEditVal<float>;
extern template class cCtrlEditVal<double>;
