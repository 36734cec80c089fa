// The list box's state and the operations its message handling and its input handling share.
// Internal to the platform layer (listbox.cpp, listbox_input.cpp).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace plat::listbox
{

struct cItem
{
    std::string m_strText;
    LPARAM m_lData = 0;
    bool m_bSel = false; // multiple-selection lists
};

// What a user action may change, compared before and after it to decide on LBN_SELCHANGE.
struct cSelState
{
    std::vector<bool> m_vFlags;
    int m_nSel = -1;
    int m_nCaret = 0;
    int m_nAnchor = -1;
    bool operator==(const cSelState&) const = default;
};

struct cListBox
{
    std::vector<cItem> m_vItems;
    int m_nSel = -1; // single selection
    int m_nCaret = 0;
    int m_nAnchor = -1;
    int m_nTop = 0;
    int m_nItemHeight = 12;
    HFONT m_hFont = nullptr;
    bool m_bFocus = false;
    HWND m_hCombo = nullptr; // the combo box whose list this is
    bool m_bComboTracking = false;
    bool m_bComboButtonHeld = false; // the press that dropped the list is still held
    bool m_bPressedInside = false;
    bool m_bBarTracking = false; // the dropped list's own scroll bar follows the mouse
    // Mouse selection: what it started from, and how it extends.
    bool m_bTracking = false;
    cSelState m_Before;
    std::vector<bool> m_vBase; // the flags outside the dragged range
    bool m_bRangeState = true;
    bool m_bSizing = false;
    char m_cLead = 0;
    int m_nWheel = 0;
};

DWORD Style(HWND h);
bool IsMulti(HWND h);
bool IsExtended(HWND h);
int Count(const cListBox& lb);
bool Valid(const cListBox& lb, LONG_PTR i);
int ClientHeight(HWND h);
// The lines that fit whole, at least one.
int PageLines(HWND h, const cListBox& lb);
int MaxTop(HWND h, const cListBox& lb);
cSelState Snapshot(const cListBox& lb);
void Restore(cListBox& lb, const cSelState& s);
void Redraw(HWND h);
void SetTop(HWND h, cListBox& lb, int top);
void EnsureVisible(HWND h, cListBox& lb, int i);
// LBN_ codes to the parent (those that need LBS_NOTIFY only with it); none from a combo box's list.
void Notify(HWND h, const cListBox& lb, WORD code);
// After a user action: the parent hears of a changed selection or caret, a combo box of a new
// selection.
void Changed(HWND h, const cListBox& lb, const cSelState& before);
// The caret as LB_GETCARETINDEX gives it: a single-selection list's selected item, when it has one.
int Caret(const cListBox& lb, bool bMulti);
// The first item after `after` (wrapping round) that starts with the text or equals it; LB_ERR.
LRESULT Find(const cListBox& lb, LONG_PTR after, LPCSTR text, bool bExact);
// Selects one item of a single-selection list (-1: none); the caret follows and is scrolled to.
void SelectSingle(HWND h, cListBox& lb, int i);
void SetAllFlags(cListBox& lb, bool bSel);

// Input (listbox_input.cpp). KeyDown is false for keys it leaves alone.
bool KeyDown(HWND h, cListBox& lb, WPARAM vk);
void TypeChar(HWND h, cListBox& lb, const std::string& ch);
// The item under a client y, clamped to the items (-1 when there are none).
int ItemAtY(const cListBox& lb, int y);
bool InClient(HWND h, LPARAM lParam);
// The left button in a list box of its own: pressed, dragged, released or taken away (bCancel).
void Press(HWND h, cListBox& lb, WPARAM keys, LPARAM lParam);
void Drag(HWND h, cListBox& lb, LPARAM lParam);
void EndTracking(HWND h, cListBox& lb, bool bCancel);
// The mouse over the dropped list of a combo box.
void ComboMouse(HWND h, cListBox& lb, UINT msg, LPARAM lParam);

} // namespace plat::listbox
