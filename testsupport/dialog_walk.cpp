/*
 * Exercises dialogs by changing their controls one after another while a 10 ms timer deals with
 * whatever those changes open. ChangeControls and ChangeSheet keep the window they work on in
 * m_vWalking, and Tick acts only while that stack has entries. Another window that becomes active
 * goes to Answer, which walks a sheet or dialog in its turn and then cancels it, or records a
 * box's texts and ends it. Walks thus nest through the message pumps, so pushes and pops must stay
 * paired. m_Changed remembers the controls already changed, which keeps the nesting finite.
 */
#include "testsupport/dialog_walk.h"

#include "testsupport/dialog_driver.h"
#include "testsupport/dialog_script.h"

#include "common/dlg.h"

#include <commctrl.h>
#include <prsht.h>
#include <testhost_window.h>

#include <algorithm>
#include <cstring>

namespace dlgtest
{

namespace
{

// Window class names are not case-sensitive, so they are lowered here and compared with lower-case
// names: "SysTabControl32" becomes "systabcontrol32".
std::string WalkClassOf(HWND hWnd)
{
    char sz[64] = "";
    GetClassNameA(hWnd, sz, sizeof sz);
    std::string str = sz;
    std::transform(str.begin(), str.end(), str.begin(), [](unsigned char c) { return std::tolower(c); });
    return str;
}

void NotifyWalk(HWND hItem, WORD wCode)
{
    SendMessageA(GetParent(hItem), WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(hItem) | (wCode << 16)),
                 reinterpret_cast<LPARAM>(hItem));
}

BOOL CALLBACK CollectText(HWND hChild, LPARAM lParam)
{
    char text[256] = "";
    GetWindowTextA(hChild, text, sizeof(text));
    if (text[0])
        reinterpret_cast<std::string*>(lParam)->append(text).append("|");
    return TRUE;
}

// The buttons that end their dialog: a walk leaves them to the test.
bool EndsDialog(HWND hItem)
{
    const int nId = GetDlgCtrlID(hItem);
    if (nId == IDOK || nId == IDCANCEL)
        return true;
    const std::string strCaption = CaptionOf(hItem);
    return strCaption == "OK" || strCaption == "キャンセル" || strCaption == "ｷｬﾝｾﾙ" ||
           strCaption == "閉じる" || strCaption == "終了" || strCaption == "適用";
}

// Takes a snapshot of the direct children, since changing one control may create, destroy or
// reorder others during the walk.
std::vector<HWND> Children(HWND hDlg)
{
    std::vector<HWND> v;
    for (HWND h = GetWindow(hDlg, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        v.push_back(h);
    return v;
}

} // namespace

cDialogWalk::cDialogWalk()
{
    s_pCurrent = this;
    m_Timer = SetTimer(nullptr, 0, 10, &cDialogWalk::Tick);
}

cDialogWalk::~cDialogWalk()
{
    KillTimer(nullptr, m_Timer);
    s_pCurrent = nullptr;
}

void cDialogWalk::ChangeControls(HWND hDlg, bool bOnlyNew)
{
    if (!hDlg || !IsWindow(hDlg))
        return;
    const int nTemplate = TemplateOf(hDlg);
    if (nTemplate >= 0)
        m_Walked.insert(nTemplate);
    m_vWalking.push_back(hDlg);
    for (HWND hItem : Children(hDlg))
    {
        // The previous change may have closed the dialog, so it is tested again before each
        // control.
        if (!IsWindow(hDlg))
            break;
        if (!IsWindow(hItem) || !IsWindowVisible(hItem) || !IsWindowEnabled(hItem))
            continue;
        if (m_SkipIds.count(GetDlgCtrlID(hItem)))
            continue;
        // The insert comes first in the condition, so the control is recorded even when bOnlyNew
        // is false. Controls are keyed by template and id, so a second instance of the same dialog
        // counts as already changed.
        if (!m_Changed[nTemplate].insert(GetDlgCtrlID(hItem)).second && bOnlyNew)
            continue;
        // Kept so that Answer can name the control whose change brought up a box.
        m_nChanging = GetDlgCtrlID(hItem);
        ChangeControl(hDlg, hItem);
        PumpMessages();
        if (!IsWindow(hDlg))
            m_vClosedBy.push_back(std::to_string(nTemplate) + ":" + std::to_string(GetDlgCtrlID(hItem)));
    }
    m_vWalking.pop_back();
}

void cDialogWalk::ChangeSheet(HWND hSheet, bool bOnlyNew)
{
    HWND hTab = reinterpret_cast<HWND>(SendMessageA(hSheet, PSM_GETTABCONTROL, 0, 0));
    const int nPages = hTab ? static_cast<int>(SendMessageA(hTab, TCM_GETITEMCOUNT, 0, 0)) : 0;
    // The sheet is pushed as well as its pages, so it is not taken for something to answer while
    // no page is being walked.
    m_vWalking.push_back(hSheet);
    for (int i = 0; i < nPages && IsWindow(hSheet); ++i)
    {
        // A page's window is normally created when the page is first shown, so the page is
        // selected before its window is asked for.
        SendMessageA(hSheet, PSM_SETCURSEL, static_cast<WPARAM>(i), 0);
        PumpMessages();
        ChangeControls(reinterpret_cast<HWND>(SendMessageA(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0)), bOnlyNew);
    }
    m_vWalking.pop_back();
}

void cDialogWalk::Answering(const std::function<void()>& call)
{
    // The window active now stands for the caller: what opens above it is answered, but not it nor
    // the windows it lies in or is owned by, when they come to the front again.
    m_vWalking.push_back(GetActiveWindow());
    call();
    m_vWalking.pop_back();
}

// A dialog with a dialog object may hold a tab control of its own, so a tab control marks a
// property sheet only when that object is absent.
bool cDialogWalk::IsSheet(HWND hWnd)
{
    for (HWND hChild : Children(hWnd))
        if (WalkClassOf(hChild) == "systabcontrol32" && !DlgOf(hWnd))
            return true;
    return false;
}

void cDialogWalk::ChangeControl(HWND hDlg, HWND hItem)
{
    const std::string strClass = WalkClassOf(hItem);
    const LONG nStyle = GetWindowLongA(hItem, GWL_STYLE);
    if (strClass == "button")
    {
        const LONG nType = nStyle & BS_TYPEMASK;
        if (nType == BS_GROUPBOX || EndsDialog(hItem))
            return;
        const bool bPush = nType == BS_PUSHBUTTON || nType == BS_DEFPUSHBUTTON;
        // Check boxes and radio buttons are clicked regardless; m_bClickButtons governs push
        // buttons alone.
        if (bPush && !m_bClickButtons)
            return;
        PlatformTest_Click(hItem, 2, 2, VK_LBUTTON);
    }
    else if (strClass == "edit")
    {
        if (nStyle & ES_READONLY)
            return;
        PlatformTest_Click(hItem, 2, 2, VK_LBUTTON);
        PumpMessages();
        // The key is typed only if the click really moved the focus here; otherwise it could land
        // in another control.
        if (GetFocus() == hItem)
            PlatformTest_TypeKey('1');
    }
    else if (strClass == "combobox")
    {
        const int nCount = static_cast<int>(SendMessageA(hItem, CB_GETCOUNT, 0, 0));
        if (nCount < 2)
            return;
        const int nSel = static_cast<int>(SendMessageA(hItem, CB_GETCURSEL, 0, 0));
        // Moves to the next line and wraps: with three lines, 2 goes to 0, and no selection (-1)
        // also goes to 0. With fewer than two lines there is nothing to change to.
        SendMessageA(hItem, CB_SETCURSEL, static_cast<WPARAM>((nSel + 1) % nCount), 0);
        NotifyWalk(hItem, CBN_SELCHANGE);
    }
    else if (strClass == "listbox")
    {
        const int nCount = static_cast<int>(SendMessageA(hItem, LB_GETCOUNT, 0, 0));
        // One line is enough here, unlike for a combo, because a list may start with nothing
        // selected.
        if (nCount < 1)
            return;
        const int nSel = static_cast<int>(SendMessageA(hItem, LB_GETCURSEL, 0, 0));
        SendMessageA(hItem, LB_SETCURSEL, static_cast<WPARAM>(nSel < 0 ? 0 : (nSel + 1) % nCount), 0);
        NotifyWalk(hItem, LBN_SELCHANGE);
    }
    else if (strClass == UPDOWN_CLASSA)
    {
        RECT rc{};
        GetClientRect(hItem, &rc);
        // The arrow that raises the value: the upper one, or the right one of a horizontal control.
        if (nStyle & UDS_HORZ)
            PlatformTest_Click(hItem, rc.right - 2, rc.bottom / 2, VK_LBUTTON);
        else
            PlatformTest_Click(hItem, rc.right / 2, 2, VK_LBUTTON);
    }
    else if (strClass == TRACKBAR_CLASSA)
    {
        SetFocus(hItem);
        PlatformTest_TypeKey(VK_RIGHT);
    }
    (void)hDlg;
}

void cDialogWalk::Answer(HWND hActive)
{
    if (IsSheet(hActive))
    {
        // Passing true skips controls already changed, so a dialog that leads back to itself is
        // not walked without end.
        ChangeSheet(hActive, true);
        if (IsWindow(hActive))
            SendMessageA(hActive, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        return;
    }
    if (cDlg* pDlg = DlgOf(hActive))
    {
        ChangeControls(hActive, true);
        // One of the changes may have closed the dialog, and pDlg must not be used after that.
        if (!IsWindow(hActive))
            return;
        // EndDialog is for modal dialogs; a modeless one gets a posted WM_CLOSE and closes through
        // its own handling.
        if (pDlg->m_bModeless)
            PostMessageA(hActive, WM_CLOSE, 0, 0);
        else
            EndDialog(hActive, IDCANCEL);
        return;
    }
    // Named by the dialog whose change brought the box.
    std::string strAll;
    // Searches from the innermost walk outwards, skipping entries without a dialog object. A box
    // brought up by control 1005 of template 120 is recorded with the prefix "(120:1005) ".
    for (auto it = m_vWalking.rbegin(); it != m_vWalking.rend() && strAll.empty(); ++it)
        if (*it && TemplateOf(*it) >= 0)
            strAll = "(" + std::to_string(TemplateOf(*it)) + ":" + std::to_string(m_nChanging) + ") ";
    strAll += CaptionOf(hActive) + "|";
    EnumChildWindows(hActive, &CollectText, reinterpret_cast<LPARAM>(&strAll));
    m_vBoxTexts.push_back(strAll);
    int nAnswer = IDCANCEL;
    // A box with a Yes button is confirmed with IDYES, another with IDOK; without m_bConfirmBoxes
    // the answer is IDCANCEL.
    if (m_bConfirmBoxes)
        nAnswer = GetDlgItem(hActive, IDYES) ? IDYES : IDOK;
    EndDialog(hActive, nAnswer);
}

void CALLBACK cDialogWalk::Tick(HWND, UINT, UINT_PTR, DWORD)
{
    cDialogWalk* p = s_pCurrent;
    // Only what the walk's own changes opened is answered: a dialog the test runs is the test's.
    if (!p || p->m_vWalking.empty())
        return;
    HWND hActive = GetActiveWindow();
    if (!hActive)
        return;
    // A window being walked, or one it lies in or is owned by (its sheet, the chooser that runs
    // it), is not answered: only what opened above it is.
    for (HWND hWalking : p->m_vWalking)
        for (HWND h = hWalking; h; h = GetParent(h) ? GetParent(h) : GetWindow(h, GW_OWNER))
            if (h == hActive)
                return;
    // Answer may pump messages and so re-enter Tick, but by then the window is on m_vWalking and
    // is passed over.
    p->Answer(hActive);
}

// Counts boxes, not occurrences: a box that contains the text twice adds one.
int MissingIdBoxes(const cDialogWalk& walk)
{
    int n = 0;
    for (const std::string& str : walk.m_vBoxTexts)
        if (str.find("が見つかりません") != std::string::npos)
            ++n;
    return n;
}

} // namespace dlgtest
