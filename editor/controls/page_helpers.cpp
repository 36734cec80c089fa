/*
 * Turns palette entries into numbered text lines for combo boxes and formats numbers for them. The
 * public overloads for blocks, characters and items forward to two shared templates, and the
 * number functions end in FormatDigits, which also supplies the number in each name line. AddWrap,
 * ShowEntryNumber and ChangeCodeOfKind serve the header's templates: the first two when stepping
 * through a palette, the last when matching a notification to its handler.
 */
#include "editor/controls/page_helpers.h"

#include "common/dlg.h"
#include "common/strings.h"
#include "project/no_label.h"

#include <algorithm>

namespace
{

template <class E> void MakeEntryNameList(cVector<std::string>& lines, const cVector<E>& entries)
{
    const int nCount = entries.Count();
    // Sized up front so the loop can assign by index. Four entries give three lines, and an empty
    // palette or a lone default entry gives none.
    lines.assign(nCount > 1 ? static_cast<size_t>(nCount - 1) : 0, std::string());
    std::string strNumber;
    for (int i = 1; i < nCount; ++i)
    {
        NumToStr(strNumber, i, 3);
        FormatString(lines.At(i - 1), "%s %s", strNumber.c_str(), entries.At(i).m_strName.c_str());
    }
}

// The digits of the value, at least nWidth of them, behind its sign.
void FormatDigits(std::string& str, long long nValue, int nWidth, int bZeroPad, int bPlus)
{
    const bool bNegative = nValue < 0;
    // Callers pass at most an int, so negating in long long cannot overflow, even for the lowest
    // int.
    std::string strDigits = std::to_string(bNegative ? -nValue : nValue);
    // A width past any value's digits is a caller's slip, not a request for a page of blanks.
    nWidth = std::clamp(nWidth, 0, 64);
    if (static_cast<int>(strDigits.size()) < nWidth)
        strDigits.insert(0, static_cast<size_t>(nWidth) - strDigits.size(), '0');
    // Stops before the last digit, so 0 at width 3 becomes two blanks and "0". The sign goes in
    // front of the blanks: -5 gives "-", two blanks, "5".
    if (!bZeroPad)
        for (size_t i = 0; i + 1 < strDigits.size() && strDigits[i] == '0'; ++i)
            strDigits[i] = ' ';
    str.clear();
    if (bNegative)
        str += '-';
    else if (bPlus)
        str += '+';
    str += strDigits;
}

template <class E>
void SetEntryComboNameList(cComboShortTable& combos, int nId, cVector<std::string>& lines,
                           const cVector<E>& entries)
{
    // The lines are rebuilt even when no combo has the id. The combo gets the vector's address and
    // refills from it on a later refresh, so the vector must outlive that use.
    MakeNameList(lines, entries);
    if (auto* pEntry = FindCtrlById(combos, nId))
        pEntry->m_Ctrl.SetList(&lines);
}

} // namespace

void MakeNameList(cVector<std::string>& lines, const cVector<cEdBlock>& entries)
{
    MakeEntryNameList(lines, entries);
}

void MakeNameList(cVector<std::string>& lines, const cVector<cEdChara>& entries)
{
    MakeEntryNameList(lines, entries);
}

void MakeNameList(cVector<std::string>& lines, const cVector<cEdItem>& entries)
{
    MakeEntryNameList(lines, entries);
}

void SetComboNameList(cComboShortTable& combos, int nId, cVector<std::string>& lines,
                      const cVector<cEdBlock>& entries)
{
    SetEntryComboNameList(combos, nId, lines, entries);
}

void SetComboNameList(cComboShortTable& combos, int nId, cVector<std::string>& lines,
                      const cVector<cEdChara>& entries)
{
    SetEntryComboNameList(combos, nId, lines, entries);
}

void SetComboNameList(cComboShortTable& combos, int nId, cVector<std::string>& lines,
                      const cVector<cEdItem>& entries)
{
    SetEntryComboNameList(combos, nId, lines, entries);
}

int AddWrap(int nValue, int nDelta, int nMin, int nMax)
{
    // Overshoot is dropped, not carried over: in 1 to 5, 4 + 3 gives 1, not 2.
    const int nResult = nValue + nDelta;
    if (nResult < nMin)
        return nMax;
    if (nResult > nMax)
        return nMin;
    return nResult;
}

void FormatNumber(std::string& str, short sValue, int nWidth, int bZeroPad, int bPlus)
{
    FormatDigits(str, sValue, nWidth, bZeroPad, bPlus);
}

void NumToStr16(std::string& str, short sValue, int nWidth)
{
    FormatNumber(str, sValue, nWidth, 1, 0);
}

void NumToStr(std::string& str, int nValue, int nWidth)
{
    FormatDigits(str, nValue, nWidth, 1, 0);
}

void ShowEntryNumber(cCtrl* pLabel, int nIndex)
{
    // Stepping may pass no label, and one without a window is skipped too.
    if (pLabel && pLabel->m_hWnd)
        SetNoLabel(pLabel->m_hWnd, nIndex);
}

int ChangeCodeOfKind(int nKind)
{
    switch (nKind)
    {
        case cCtrl::kTypeButton:
        case cCtrl::kTypeCheck:
            return BN_CLICKED;
        case cCtrl::kTypeValueEdit:
        case cCtrl::kTypeTextEdit:
            return EN_CHANGE;
        case cCtrl::kTypeCombo:
            return CBN_SELCHANGE;
        case cCtrl::kTypeList:
            return LBN_SELCHANGE;
        default:
            // BN_CLICKED is 0, so "no code" has to be negative; Matches rejects it before
            // comparing.
            return -1;
    }
}
