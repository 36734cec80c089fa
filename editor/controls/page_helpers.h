// Small helpers of the palette entry pages: the numbered name lines of a block or item palette and
// the combo boxes that show them, the "←"/"→" step between palette entries, wrapping and number
// texts, and the pages' tables that route a control's change notification to its handler.
#pragma once

#include "common/checked_vector.h"
#include "common/ctrl.h"
#include "editor/controls/ctrl_tables.h"
#include "project/block_entry.h"
#include "project/chara_entry.h"
#include "project/item_entry.h"

#include <windows.h>

#include <string>
#include <vector>

// One line per palette entry (block, character or item) from entry 1 on ("001 name", the number at least
// three digits); entry 0, every palette's default entry, has no line, so line p stands for entry p + 1.
void MakeNameList(cVector<std::string>& lines, const cVector<cEdBlock>& entries);
void MakeNameList(cVector<std::string>& lines, const cVector<cEdChara>& entries);
void MakeNameList(cVector<std::string>& lines, const cVector<cEdItem>& entries);

// MakeNameList, then the 16-bit combo with the id shows the lines, keeping its chosen value.
void SetComboNameList(cComboShortTable& combos, int nId, cVector<std::string>& lines,
                      const cVector<cEdBlock>& entries);
void SetComboNameList(cComboShortTable& combos, int nId, cVector<std::string>& lines,
                      const cVector<cEdChara>& entries);
void SetComboNameList(cComboShortTable& combos, int nId, cVector<std::string>& lines,
                      const cVector<cEdItem>& entries);

// value + delta; below the minimum it becomes the maximum, above the maximum the minimum.
int AddWrap(int nValue, int nDelta, int nMin, int nMax);

// The value's decimal digits, at least nWidth of them; without zero padding the leading zeros but
// the last digit are blanks; "-" before a negative value, "+" before another when bPlus.
void FormatNumber(std::string& str, short sValue, int nWidth, int bZeroPad, int bPlus);
// FormatNumber with zero padding and no plus sign (variable numbers in the line texts).
void NumToStr16(std::string& str, short sValue, int nWidth);
// The same for a 32-bit value.
void NumToStr(std::string& str, int nValue, int nWidth);

// What the "←"/"→" step needs of an entry page editing records of type T (blocks, characters,
// items).
template <class T> class cEntryStepPage
{
public:
    virtual ~cEntryStepPage() = default;
    // The page's controls into its working copy.
    virtual void CtrlsToData() = 0;
    virtual T& WorkingCopy() = 0;
    // The page's copy of the palette, whose entries the page edits.
    virtual cVector<T>& PaletteCopy() = 0;
    // The working copy rebuilt from the entry and every control bound to it again (AttachCtrls).
    virtual void Setup(T* pEntry) = 0;
    virtual void DataToCtrls() = 0;
    virtual void Repaint() = 0;
};
using cBlockStepPage = cEntryStepPage<cEdBlock>;
using cCharaStepPage = cEntryStepPage<cEdChara>;
using cItemStepPage = cEntryStepPage<cEdItem>;

// "No.%d" with the entry's index into the label.
void ShowEntryNumber(cCtrl* pLabel, int nIndex);

// The "←"/"→" step: the working copy goes back to entry nIndex, the index moves by nDelta,
// wrapping within 1 ... count - 1, and the page shows the entry there ("No.%d" in the label when
// one is given). A palette without entries beyond the default one has nowhere to step: false.
template <class T>
bool StepPaletteEntry(T*& pEntry, int& nIndex, int nDelta, cEntryStepPage<T>& page, cCtrl* pLabel)
{
    cVector<T>& palette = page.PaletteCopy();
    const int nLast = palette.Count() - 1;
    if (nLast < 1)
        return false;
    page.CtrlsToData();
    if (nIndex >= 1 && nIndex <= nLast)
        palette.At(nIndex) = page.WorkingCopy();
    nIndex = AddWrap(nIndex, nDelta, 1, nLast);
    pEntry = &palette.At(nIndex);
    page.Setup(pEntry);
    page.DataToCtrls();
    ShowEntryNumber(pLabel, nIndex);
    page.Repaint();
    return true;
}
inline bool StepBlockEntry(cEdBlock*& pEntry, int& nIndex, int nDelta, cBlockStepPage& page, cCtrl* pLabel)
{
    return StepPaletteEntry(pEntry, nIndex, nDelta, page, pLabel);
}
inline bool StepCharaEntry(cEdChara*& pEntry, int& nIndex, int nDelta, cCharaStepPage& page, cCtrl* pLabel)
{
    return StepPaletteEntry(pEntry, nIndex, nDelta, page, pLabel);
}
inline bool StepItemEntry(cEdItem*& pEntry, int& nIndex, int nDelta, cItemStepPage& page, cCtrl* pLabel)
{
    return StepPaletteEntry(pEntry, nIndex, nDelta, page, pLabel);
}

// An entry of a page's handler table: a control's change notification runs a member of page P.
template <class P> struct cHandlerEntry
{
    typedef void (P::*Handler)();

    int m_nKind = 0; // the control's type code
    WORD m_wId = 0;
    Handler m_pfnHandler = nullptr;

    void Set(int nKind, int nId, Handler pfnHandler)
    {
        m_nKind = nKind;
        m_wId = static_cast<WORD>(nId);
        m_pfnHandler = pfnHandler;
    }
    // The WM_COMMAND is the entry's control announcing the change of its kind.
    bool Matches(WPARAM wParam) const;
};

// The notification code a kind announces a change with; -1 for the kinds that never do.
int ChangeCodeOfKind(int nKind);

template <class P> bool cHandlerEntry<P>::Matches(WPARAM wParam) const
{
    const int nCode = ChangeCodeOfKind(m_nKind);
    return nCode >= 0 && LOWORD(wParam) == m_wId && HIWORD(wParam) == static_cast<WORD>(nCode);
}
