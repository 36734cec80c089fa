/*
 * Turns user actions on dialogs into window messages, and packages such actions as steps for modal
 * loops. Helpers that take a control id look it up through Item, which records a test failure for
 * a missing control; they then do nothing or return a neutral value, so the test runs on.
 * DialogStep, BoxStep and MenuStep bundle an act, a readiness test and a timeout report, which
 * cDialogSteps collects. Its Run must queue them before making the call, since the call blocks in
 * its own message loop and the steps run from inside it. CheckTemplate stands apart and examines a
 * bare dialog made from its template, with no dialog object behind it.
 */
#include "testsupport/dialog_driver.h"

#include "common/dlg.h"
#include "common/window_list.h"

#include <commctrl.h>
#include <testhost_window.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>

namespace dlgtest
{

namespace
{

// EXPECT_NE records the failure but does not stop the test, so null can come back and callers have
// to cope with it.
HWND Item(HWND hDlg, int nId)
{
    HWND hItem = GetDlgItem(hDlg, nId);
    EXPECT_NE(hItem, nullptr) << "no item " << nId << " in dialog " << TemplateOf(hDlg);
    return hItem;
}

// Sends the parent what the control itself would send after user input. The id goes in the low
// word and the code in the high word: id 1005 (0x3ED) with code 1 gives 0x000103ED. It is sent,
// not posted, so the parent's handler has finished on return.
void Notify(HWND hItem, WORD wCode)
{
    SendMessageA(GetParent(hItem), WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(hItem) | (wCode << 16)),
                 reinterpret_cast<LPARAM>(hItem));
}

// A window without a dialog object shows up as "dialog -1", so for a message box the caption is
// what identifies it.
std::string Describe(HWND hWnd)
{
    if (!hWnd)
        return "no window";
    return "dialog " + std::to_string(TemplateOf(hWnd)) + " \"" + CaptionOf(hWnd) + "\"";
}

// Combo boxes and list boxes share this code; the caller passes the matching pair of length and
// text messages. A null control, a negative line or a line the control rejects with a negative
// length gives an empty string.
std::string ItemText(HWND hItem, UINT uLenMsg, UINT uTextMsg, int nLine)
{
    if (!hItem || nLine < 0)
        return {};
    const LRESULT nLen = SendMessageA(hItem, uLenMsg, static_cast<WPARAM>(nLine), 0);
    if (nLen < 0)
        return {};
    std::string str(static_cast<size_t>(nLen) + 1, '\0');
    SendMessageA(hItem, uTextMsg, static_cast<WPARAM>(nLine), reinterpret_cast<LPARAM>(str.data()));
    // The control may report more than the text's real length, so the string is cut at the
    // terminator, which also removes the extra byte added for it.
    str.resize(std::strlen(str.c_str()));
    return str;
}

} // namespace

void RunLoop(cWindowList* pRegistry)
{
    MSG m;
    // The count bounds the loop, so handlers that keep posting messages cannot hang the test.
    for (int i = 0; i < 100000 && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE); ++i)
    {
        // A quit message is swallowed, not posted again; otherwise it would end the next modal
        // loop the test enters.
        if (m.message == WM_QUIT)
            continue;
        // Held-back script ticks are dropped before the list sees them. A message the list reports
        // as handled must not be dispatched a second time.
        if (cScript::HeldBack(m) || (pRegistry && pRegistry->PreTranslate(&m)))
            continue;
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

cDlg* DlgOf(HWND hWnd)
{
    return hWnd ? static_cast<cDlg*>(GetPropA(hWnd, "DLG_CLASS")) : nullptr;
}

int TemplateOf(HWND hWnd)
{
    const cDlg* pDlg = DlgOf(hWnd);
    return pDlg ? pDlg->m_wTemplateId : -1;
}

std::string CaptionOf(HWND hWnd)
{
    // Text longer than 255 bytes is cut to fit, which also limits what Text can read from an edit
    // control.
    char sz[256] = "";
    if (hWnd)
        GetWindowTextA(hWnd, sz, sizeof sz);
    return sz;
}

// A line of -1 or past the end clears the selection, and the notification still goes out.
void Choose(HWND hDlg, int nId, int nLine)
{
    if (HWND hItem = Item(hDlg, nId))
    {
        SendMessageA(hItem, CB_SETCURSEL, static_cast<WPARAM>(nLine), 0);
        Notify(hItem, CBN_SELCHANGE);
    }
}

void Select(HWND hDlg, int nId, int nLine)
{
    if (HWND hItem = Item(hDlg, nId))
    {
        SendMessageA(hItem, LB_SETCURSEL, static_cast<WPARAM>(nLine), 0);
        Notify(hItem, LBN_SELCHANGE);
    }
}

void Type(HWND hDlg, int nId, const std::string& strText)
{
    if (HWND hItem = Item(hDlg, nId))
        SendMessageA(hItem, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(strText.c_str()));
}

void Click(HWND hDlg, int nId)
{
    if (HWND hItem = Item(hDlg, nId))
    {
        PlatformTest_Click(hItem, 2, 2, VK_LBUTTON);
        // If the click opens a modal dialog, this pump does not return until that dialog ends, so
        // the steps that answer it must be scripted beforehand.
        PumpMessages();
    }
}

void DoubleClickLine(HWND hDlg, int nId, int nLine)
{
    if (HWND hItem = Item(hDlg, nId))
    {
        SendMessageA(hItem, LB_SETCURSEL, static_cast<WPARAM>(nLine), 0);
        Notify(hItem, LBN_SELCHANGE);
        // The selection change comes first, so a double-click handler that relies on state set by
        // it finds this line already current.
        Notify(hItem, LBN_DBLCLK);
    }
}

void ClickToolButton(HWND hToolBar, int nCommand)
{
    // Tool bar buttons are not windows of their own, so the click point is worked out from command
    // to index to rectangle. A rectangle from (23,0) to (46,22) is clicked at (34,11). An unknown
    // command fails the assertion, which leaves this function but not the calling test.
    const LRESULT nIndex = SendMessageA(hToolBar, TB_COMMANDTOINDEX, static_cast<WPARAM>(nCommand), 0);
    RECT rc{};
    ASSERT_TRUE(
        SendMessageA(hToolBar, TB_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&rc)))
        << "the tool bar has a button for command " << nCommand;
    PlatformTest_Click(hToolBar, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2, VK_LBUTTON);
    PumpMessages();
}

std::string Text(HWND hDlg, int nId)
{
    return CaptionOf(Item(hDlg, nId));
}

// Both a missing control and a combo without a selection give -1; only the missing control also
// records a failure.
int ComboSel(HWND hDlg, int nId)
{
    HWND hItem = Item(hDlg, nId);
    return hItem ? static_cast<int>(SendMessageA(hItem, CB_GETCURSEL, 0, 0)) : -1;
}

int ComboCount(HWND hDlg, int nId)
{
    HWND hItem = Item(hDlg, nId);
    return hItem ? static_cast<int>(SendMessageA(hItem, CB_GETCOUNT, 0, 0)) : 0;
}

std::string ComboLine(HWND hDlg, int nId, int nLine)
{
    return ItemText(Item(hDlg, nId), CB_GETLBTEXTLEN, CB_GETLBTEXT, nLine);
}

int ListSel(HWND hDlg, int nId)
{
    HWND hItem = Item(hDlg, nId);
    return hItem ? static_cast<int>(SendMessageA(hItem, LB_GETCURSEL, 0, 0)) : -1;
}

int ListCount(HWND hDlg, int nId)
{
    HWND hItem = Item(hDlg, nId);
    return hItem ? static_cast<int>(SendMessageA(hItem, LB_GETCOUNT, 0, 0)) : 0;
}

std::string ListLine(HWND hDlg, int nId, int nLine)
{
    return ItemText(Item(hDlg, nId), LB_GETTEXTLEN, LB_GETTEXT, nLine);
}

bool Checked(HWND hDlg, int nId)
{
    HWND hItem = Item(hDlg, nId);
    // A three-state box in its indeterminate state counts as not checked.
    return hItem && SendMessageA(hItem, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool Enabled(HWND hDlg, int nId)
{
    HWND hItem = Item(hDlg, nId);
    return hItem && IsWindowEnabled(hItem);
}

bool Visible(HWND hDlg, int nId)
{
    HWND hItem = Item(hDlg, nId);
    // Reads the control's own style bit, not IsWindowVisible, which would say no for a control
    // whose dialog is itself hidden.
    return hItem && (GetWindowLongA(hItem, GWL_STYLE) & WS_VISIBLE) != 0;
}

// Returns the outcome besides recording the failure, so a caller can stop before acting on the
// wrong window.
bool ExpectActiveDialog(int nTemplateId)
{
    HWND hActive = GetActiveWindow();
    if (TemplateOf(hActive) == nTemplateId)
        return true;
    ADD_FAILURE() << "expected dialog " << nTemplateId << ", found " << Describe(hActive);
    return false;
}

bool ExpectActiveBox(const std::string& strCaption)
{
    HWND hActive = GetActiveWindow();
    if (hActive && CaptionOf(hActive) == strCaption)
        return true;
    ADD_FAILURE() << "expected the box \"" << strCaption << "\", found " << Describe(hActive);
    return false;
}

cScript::cStep DialogStep(int nTemplateId, tAct act)
{
    // The members are the act, the readiness test and the timeout report, in that order. The
    // script runs the act in the same tick in which readiness held, so asking for the active
    // window again yields the dialog just tested. On a timeout, ExpectActiveDialog serves to
    // record what is active instead.
    return {[act] { act(GetActiveWindow()); },
            [nTemplateId] { return TemplateOf(GetActiveWindow()) == nTemplateId; },
            [nTemplateId] { ExpectActiveDialog(nTemplateId); }};
}

cScript::cStep BoxStep(const std::string& strCaption, tAct act)
{
    return {[act] { act(GetActiveWindow()); },
            [strCaption]
            {
                HWND hActive = GetActiveWindow();
                // The null check matters because CaptionOf gives an empty string for no window,
                // which would match an empty caption.
                return hActive && CaptionOf(hActive) == strCaption;
            },
            [strCaption] { ExpectActiveBox(strCaption); }};
}

cScript::cStep MenuStep(tAct act)
{
    // A popup menu does not become the active window, so it is found by "#32768", the system's
    // window class for menus.
    return {[act] { act(FindWindowA("#32768", nullptr)); },
            [] { return FindWindowA("#32768", nullptr) != nullptr; },
            [] { ADD_FAILURE() << "expected a popup menu, found " << Describe(GetActiveWindow()); }};
}

cDialogSteps& cDialogSteps::On(int nTemplateId, tAct act)
{
    m_vSteps.push_back(DialogStep(nTemplateId, std::move(act)));
    return *this;
}

cDialogSteps& cDialogSteps::OnBox(const std::string& strCaption, tAct act)
{
    m_vSteps.push_back(BoxStep(strCaption, std::move(act)));
    return *this;
}

cDialogSteps& cDialogSteps::OnMenu(tAct act)
{
    m_vSteps.push_back(MenuStep(std::move(act)));
    return *this;
}

cDialogSteps& cDialogSteps::End(int nTemplateId, int nCode)
{
    // EndDialog is called directly, so no button handler of the dialog runs; Press is the way to
    // exercise one.
    return On(nTemplateId, [nCode](HWND h) { EndDialog(h, nCode); });
}

cDialogSteps& cDialogSteps::Press(int nTemplateId, int nId)
{
    return On(nTemplateId, [nId](HWND h) { Click(h, nId); });
}

cDialogSteps& cDialogSteps::Then(std::function<void()> step)
{
    m_vSteps.push_back({std::move(step), nullptr, nullptr});
    return *this;
}

cDialogSteps& cDialogSteps::Then(cScript::cStep step)
{
    m_vSteps.push_back(std::move(step));
    return *this;
}

// The steps are copied into the script, so the same object can be run again. The script lives in
// an inner scope: its timer is gone before the unanswered dialogs are reported. A step must not
// call Run itself, since a second script would take the place of the current one.
void cDialogSteps::Run(const std::function<void()>& call, int nIdleTicks)
{
    std::vector<std::string> vUnanswered;
    {
        cScript script({}, nIdleTicks);
        for (const cScript::cStep& step : m_vSteps)
            script.Add(step);
        script.SetUnansweredHook([&vUnanswered](HWND h) { vUnanswered.push_back(Describe(h)); });
        call();
        // A timed-out script also counts as done and has reported its own failure, so this catches
        // just a call that returned too early.
        EXPECT_TRUE(script.Done()) << "the call returned before its steps ran";
    }
    for (const std::string& str : vUnanswered)
        ADD_FAILURE() << str << " was left unanswered";
}

namespace
{

// Does nothing beyond accepting the default focus, so items stay where the template puts them.
INT_PTR CALLBACK CheckProc(HWND, UINT uMsg, WPARAM, LPARAM)
{
    return uMsg == WM_INITDIALOG ? TRUE : FALSE;
}

// A direct child with its rectangle in the dialog's client coordinates. Group boxes are marked
// because they are meant to enclose other items.
struct cChild
{
    HWND m_hWnd;
    RECT m_rc;
    bool m_bGroup;
};

BOOL CALLBACK CollectChild(HWND hChild, LPARAM lParam)
{
    auto* pv = reinterpret_cast<std::vector<HWND>*>(lParam);
    pv->push_back(hChild);
    return TRUE;
}

bool SameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    // The casts are needed because std::tolower is undefined for negative char values.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool Overlap(const RECT& a, const RECT& b)
{
    // The comparisons are strict, so items that merely touch do not overlap: with a.right and
    // b.left both 50, 50 < 50 is false.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string ClassOf(HWND hWnd)
{
    char sz[64] = "";
    GetClassNameA(hWnd, sz, sizeof sz);
    return sz;
}

} // namespace

void CheckTemplate(int nTemplateId, const std::vector<cItemSpec>& vItems)
{
    static const char kHostClass[] = "MgTemplateCheckHost";
    static bool s_bRegistered = false;
    // A window class can be registered once per process, so later calls reuse it.
    if (!s_bRegistered)
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = kHostClass;
        RegisterClassA(&wc);
        s_bRegistered = true;
    }
    HWND hHost = CreateWindowExA(0, kHostClass, "host", WS_POPUP, 0, 0, 1200, 900, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    HWND hDlg =
        CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(nTemplateId), hHost, &CheckProc, 0);
    ASSERT_NE(hDlg, nullptr) << "template " << nTemplateId;
    std::vector<HWND> vWnds;
    EnumChildWindows(hDlg, &CollectChild, reinterpret_cast<LPARAM>(&vWnds));
    RECT rcClient{};
    GetClientRect(hDlg, &rcClient);
    std::vector<cChild> vChildren;
    for (HWND hChild : vWnds)
    {
        // EnumChildWindows also visits children of children, such as the edit inside a combo box;
        // those naturally lie over their parent and are left out.
        if (GetParent(hChild) != hDlg)
            continue;
        RECT rc{};
        GetWindowRect(hChild, &rc);
        // Treats the rectangle as two points and converts it from screen to client coordinates.
        // With the client origin at (100,80), (110,90)-(160,104) becomes (10,10)-(60,24).
        MapWindowPoints(nullptr, hDlg, reinterpret_cast<POINT*>(&rc), 2);
        const DWORD dwStyle = static_cast<DWORD>(GetWindowLongA(hChild, GWL_STYLE));
        // The low four style bits hold the button type, but mean something else for other classes,
        // so the class is tested too.
        const bool bGroup = SameName(ClassOf(hChild), "Button") && (dwStyle & 0xF) == BS_GROUPBOX;
        const int nId = GetDlgCtrlID(hChild);
        EXPECT_TRUE(rc.left >= 0 && rc.top >= 0 && rc.right <= rcClient.right && rc.bottom <= rcClient.bottom)
            << "template " << nTemplateId << ": item " << nId << " lies outside the client area";
        vChildren.push_back({hChild, rc, bGroup});
    }
    for (size_t i = 0; i < vChildren.size(); ++i)
        for (size_t j = i + 1; j < vChildren.size(); ++j)
        {
            if (vChildren[i].m_bGroup || vChildren[j].m_bGroup)
                continue;
            if (Overlap(vChildren[i].m_rc, vChildren[j].m_rc))
                ADD_FAILURE() << "template " << nTemplateId << ": items " << GetDlgCtrlID(vChildren[i].m_hWnd)
                              << " and " << GetDlgCtrlID(vChildren[j].m_hWnd) << " overlap";
        }
    for (const cItemSpec& spec : vItems)
    {
        HWND hItem = GetDlgItem(hDlg, spec.m_nId);
        if (!hItem)
        {
            ADD_FAILURE() << "template " << nTemplateId << ": no item " << spec.m_nId;
            continue;
        }
        EXPECT_TRUE(SameName(ClassOf(hItem), spec.m_pszClass))
            << "template " << nTemplateId << ": item " << spec.m_nId << " is a " << ClassOf(hItem);
        const DWORD dwStyle = static_cast<DWORD>(GetWindowLongA(hItem, GWL_STYLE));
        // Only the requested bits are compared; extra style bits pass, and an m_dwStyle of 0
        // demands nothing.
        EXPECT_EQ(dwStyle & spec.m_dwStyle, spec.m_dwStyle)
            << "template " << nTemplateId << ": item " << spec.m_nId << " style " << std::hex << dwStyle;
    }
    DestroyWindow(hDlg);
    DestroyWindow(hHost);
}

} // namespace dlgtest
