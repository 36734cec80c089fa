// The combo box bound to an integer member: the member holds the data value of the selected line,
// either the line plus a fixed offset or the entry of a conversion table at the line. The texts come
// from a constant array ended by an empty text, or from a vector of strings.
#pragma once

#include "common/checked_vector.h"
#include "common/ctrl.h"

#include <windows.h>

#include <string>

class cDlg;

template <class T> struct cComboBind
{
    WORD m_wId = 0;
    T* m_pValue = nullptr;
    const char* const* m_ppTexts = nullptr;
    cVector<std::string>* m_pvTexts = nullptr;
    int m_nOffset = 0;
    cVector<T>* m_pTable = nullptr;

    void Set(int nId, T* pValue, const char* const* ppTexts, int nOffset)
    {
        m_wId = static_cast<WORD>(nId);
        m_pValue = pValue;
        m_ppTexts = ppTexts;
        m_pvTexts = nullptr;
        m_nOffset = nOffset;
        m_pTable = nullptr;
    }
    void Set(int nId, T* pValue, cVector<std::string>* pvTexts, int nOffset)
    {
        m_wId = static_cast<WORD>(nId);
        m_pValue = pValue;
        m_ppTexts = nullptr;
        m_pvTexts = pvTexts;
        m_nOffset = nOffset;
        m_pTable = nullptr;
    }
    // Line i stands for the table's entry i.
    void SetTable(cVector<T>* pTable) { m_pTable = pTable; }
};

// Values are compared as signed numbers of T's width (a char as a signed byte).
template <class T> class cCtrlCombo : public cCtrl
{
public:
    using cBind = cComboBind<T>;
    using cCtrl::Attach;

    cCtrlCombo();

    // Attaches, takes the binding and fills the list from its texts.
    void Attach(cDlg* pOwner, const cBind& bind);
    // Selects the member's line (none when it has no line).
    void DataToCtrl() override;
    // The selected line's data value, cut to T, into the member.
    void CtrlToData() override;

    // The selected line's data value; with no line selected, offset - 1.
    int GetData() const;
    // Selects a data value's line, leaving the member alone.
    void SetData(int nValue);
    // The line of a data value (-1: none), the data value of a line.
    int DataToPos(int nValue) const;
    int PosToData(int nPos) const;

    // Refills the lines, keeping the selected data value where it still has a line, then Adjust.
    void SetList(const char* const* ppTexts);
    void SetList(cVector<std::string>* pvTexts);
    // SetList from the texts the combo has.
    void Refresh();
    // Keeps the selection between the first and the last line's data values.
    void Adjust();
    // The first line's data value becomes nMin; a member below it is raised to it.
    void SetMin(int nMin);

    T* m_pValue = nullptr;
    const char* const* m_ppTexts = nullptr;
    cVector<std::string>* m_pvTexts = nullptr;
    int m_nOffset = 0;
    cVector<T>* m_pTable = nullptr;

private:
    // A value as the signed number of T's width.
    static int Cut(long long nValue);
    void Fill();
};

extern template class cCtrlCombo<char>;
extern template class cCtrlCombo<short>;
extern template class cCtrlCombo<int>;
// The condition records keep their codes in unsigned bytes; compared as signed bytes as the char one.
extern template class cCtrlCombo<unsigned char>;
// The palette entries keep some of their codes in signed bytes.
extern template class cCtrlCombo<signed char>;
