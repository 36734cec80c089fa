/*
 * Translates between the selected line of a combo box and the integer bound to it, by an offset or
 * through a table. Data moves in two steps: DataToCtrl and CtrlToData deal with the member, while
 * GetData and SetData deal only with the selection. Every refill goes through SetList, which
 * carries the data value over the refill and ends in Adjust. The window must be attached before
 * any of this, since the selection itself is kept only in the combo box.
 */
#include "editor/controls/combo.h"

#include "common/message_box.h"

#include <type_traits>

template <class T> cCtrlCombo<T>::cCtrlCombo()
{
    m_nType = kTypeCombo;
}

template <class T> int cCtrlCombo<T>::Cut(long long nValue)
{
    using S = std::conditional_t<std::is_same_v<T, char>, signed char, std::make_signed_t<T>>;
    // For a one-byte T, 200 becomes -56, so a code held in an unsigned byte matches the same bits
    // held in a signed one.
    return static_cast<int>(static_cast<S>(nValue));
}

template <class T> void cCtrlCombo<T>::Attach(cDlg* pOwner, const cBind& bind)
{
    cCtrl::Attach(pOwner, bind.m_wId);
    m_pValue = bind.m_pValue;
    m_ppTexts = bind.m_ppTexts;
    m_pvTexts = bind.m_pvTexts;
    m_nOffset = bind.m_nOffset;
    m_pTable = bind.m_pTable;
    // Must come after the offset, table and texts are set, as the refill uses them all. It does
    // not read the member; DataToCtrl does that.
    Refresh();
}

template <class T> void cCtrlCombo<T>::DataToCtrl()
{
    if (m_pValue)
        SetData(Cut(*m_pValue));
}

template <class T> void cCtrlCombo<T>::CtrlToData()
{
    if (m_pValue)
        *m_pValue = static_cast<T>(Cut(GetData()));
}

template <class T> int cCtrlCombo<T>::GetData() const
{
    return PosToData(static_cast<int>(SendMessageA(m_hWnd, CB_GETCURSEL, 0, 0)));
}

template <class T> void cCtrlCombo<T>::SetData(int nValue)
{
    SendMessageA(m_hWnd, CB_SETCURSEL, static_cast<WPARAM>(DataToPos(nValue)), 0);
}

template <class T> int cCtrlCombo<T>::DataToPos(int nValue) const
{
    if (m_pTable)
    {
        for (int i = 0; i < m_pTable->Count(); ++i)
            if (Cut(m_pTable->At(i)) == Cut(nValue))
                return i;
        return -1;
    }
    // Subtracted in 64 bits so that an extreme value with an offset of the other sign cannot wrap
    // into a valid line.
    const long long nPos = static_cast<long long>(Cut(nValue)) - m_nOffset;
    return (nPos < 0 || nPos > 0x7FFFFFFF) ? -1 : static_cast<int>(nPos);
}

template <class T> int cCtrlCombo<T>::PosToData(int nPos) const
{
    // No selection skips the table, which has no entry for -1.
    if (!m_pTable || nPos == -1)
        return nPos + m_nOffset;
    if (nPos < 0 || nPos >= m_pTable->Count())
    {
        DebugBox("コンボボックスのPosToDataに失敗！");
        return -1;
    }
    return Cut(m_pTable->At(nPos));
}

template <class T> void cCtrlCombo<T>::Fill()
{
    SendMessageA(m_hWnd, CB_RESETCONTENT, 0, 0);
    if (m_ppTexts)
    {
        // A null pointer or an empty text ends the array; the vector below may hold empty texts,
        // and they become lines.
        for (const char* const* pp = m_ppTexts; *pp && **pp; ++pp)
            SendMessageA(m_hWnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(*pp));
    }
    else if (m_pvTexts)
    {
        for (const std::string& str : *m_pvTexts)
            SendMessageA(m_hWnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(str.c_str()));
    }
}

template <class T> void cCtrlCombo<T>::SetList(const char* const* ppTexts)
{
    m_ppTexts = ppTexts;
    m_pvTexts = nullptr;
    // Read before Fill, because CB_RESETCONTENT drops the selection.
    const int nValue = Cut(GetData());
    Fill();
    SetData(nValue);
    Adjust();
}

template <class T> void cCtrlCombo<T>::SetList(cVector<std::string>* pvTexts)
{
    m_ppTexts = nullptr;
    m_pvTexts = pvTexts;
    const int nValue = Cut(GetData());
    Fill();
    SetData(nValue);
    Adjust();
}

template <class T> void cCtrlCombo<T>::Refresh()
{
    if (m_ppTexts)
        SetList(m_ppTexts);
    else if (m_pvTexts)
        SetList(m_pvTexts);
}

template <class T> void cCtrlCombo<T>::Adjust()
{
    if (m_pTable)
    {
        DebugBox("Adjust Err 変換テーブルポインタには未対応です");
        return;
    }
    const int nCount = static_cast<int>(SendMessageA(m_hWnd, CB_GETCOUNT, 0, 0));
    const long long nMax = static_cast<long long>(m_nOffset) + nCount - 1;
    const int nValue = Cut(GetData());
    if (nValue < m_nOffset)
        SetData(m_nOffset);
    else if (nValue > nMax)
        SetData(static_cast<int>(nMax));
}

template <class T> void cCtrlCombo<T>::SetMin(int nMin)
{
    if (m_pTable)
    {
        DebugBox("SetMin Err 変換テーブルポインタには未対応です");
        return;
    }
    m_nOffset = nMin;
    if (m_pValue && Cut(*m_pValue) < nMin)
        *m_pValue = static_cast<T>(nMin);
    Refresh();
}

// The member functions are defined only in this file, so another T needs a line here and its
// extern twin in the header.
template class cCtrlCombo<char>;
template class cCtrlCombo<short>;
template class cCtrlCombo<int>;
template class cCtrlCombo<unsigned char>;
template class cCtrlCombo<signed char>;
