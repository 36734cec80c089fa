// The dialog base on the null host: modal and modeless runs with the registered windows hidden and
// disabled, the view scroll bars and their keys, notification routing to the bound controls,
// auto-scrolling, the key copies of the keyboard hook, and the control operations.
#include "common/ctrl.h"
#include "common/dlg.h"
#include "common/hook.h"
#include "common/main_window.h"
#include "common/window_list.h"

#include "data/dlg_res.h"
#include "testsupport/dlg_support.h"

#include <gtest/gtest.h>
#include <testhost_window.h>

#include <algorithm>

using namespace dlgtest;

namespace
{

// Different template arguments make different C++ types; the modal test has three of them alive at
// once.
typedef cTestDlgOf<0> cViewDlg;
typedef cTestDlgOf<1> cPlainDlg1;
typedef cTestDlgOf<2> cPlainDlg2;
typedef cTestDlgOf<3> cModalDlg;

constexpr DWORD kBothBars = cWndBase::kHorzScroll | cWndBase::kVertScroll;

bool Contains(const std::vector<UINT>& v, UINT u)
{
    return std::find(v.begin(), v.end(), u) != v.end();
}

LRESULT CALLBACK MainWndProc(HWND h, UINT u, WPARAM w, LPARAM l);
// Counts closing requests: WM_CLOSE messages that reach the test's main window, or calls of the
// closer that the binding test installs. SetUp puts it back to 0.
int g_nMainCloses = 0;

LRESULT CALLBACK MainWndProc(HWND h, UINT u, WPARAM w, LPARAM l)
{
    if (u == WM_CLOSE)
    {
        // The message is counted and swallowed, because DefWindowProcA would destroy the window
        // while m_hMain still refers to it.
        ++g_nMainCloses;
        return 0;
    }
    return DefWindowProcA(h, u, w, l);
}

class Dialog : public ::testing::Test
{
protected:
    // Runs once for the suite: the scroll bar ids are set through a static call, and a window
    // class name can be registered only once per module.
    static void SetUpTestSuite()
    {
        cDlg::SetScrollBarIds(IDC_DLG_HSCROLL, IDC_DLG_VSCROLL);
        WNDCLASSA wc{};
        wc.lpfnWndProc = &MainWndProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "MgDlgTestMain";
        RegisterClassA(&wc);
    }
    void SetUp() override
    {
        // The library's main window gives the dialogs their instance, as in the programs.
        m_hMain = CreateWindowExA(0, "MgDlgTestMain", "main", WS_POPUP, 9999, 9999, 10, 10, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
        SetMainWindow(m_hMain);
        g_nMainCloses = 0;
    }
    // Releases both mouse buttons first, so that a press left over from one test cannot act in the
    // next. The main window is then unset before it is destroyed, so the library is not left with
    // a dead handle.
    void TearDown() override
    {
        PlatformTest_MouseButton(VK_LBUTTON, FALSE);
        PlatformTest_MouseButton(VK_RBUTTON, FALSE);
        PumpMessages();
        SetMainWindow(nullptr);
        DestroyWindow(m_hMain);
        PumpMessages();
    }

    // Range 0..100 with a page of 10 on both view bars, both at 50.
    static void SetViewRanges(cDlg& dlg)
    {
        // A bar with a page stops at nMax - nPage + 1, here 100 - 10 + 1 = 91. That is the 91
        // which the scrolling cases expect at the far end.
        for (cCtrlScroll* bar : {&dlg.m_ScrollH, &dlg.m_ScrollV})
        {
            SCROLLINFO si{};
            si.cbSize = sizeof(si);
            si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
            si.nMin = 0;
            si.nMax = 100;
            si.nPage = 10;
            si.nPos = 50;
            SetScrollInfo(bar->m_hWnd, SB_CTL, &si, TRUE);
        }
    }

    // Converts the two screen corners into the parent's client coordinates, the system in which
    // the bars are laid out and in which m_nRelX and m_nRelY are kept.
    static RECT ClientRectOf(HWND hChild)
    {
        RECT rc;
        GetWindowRect(hChild, &rc);
        POINT tl{rc.left, rc.top}, br{rc.right, rc.bottom};
        ScreenToClient(GetParent(hChild), &tl);
        ScreenToClient(GetParent(hChild), &br);
        return RECT{tl.x, tl.y, br.x, br.y};
    }

    HWND m_hMain = nullptr;
};

TEST_F(Dialog, AModalRunHidesAndDisablesEveryRegisteredWindowAndRestoresThemAll)
{
    // Declared before the dialogs and therefore destroyed after them, since a dialog takes itself
    // out of the registry when it is destroyed.
    cWindowList registry;
    cPlainDlg1 opener(IDD_DLG_PLAIN, &registry);
    cPlainDlg2 other(IDD_DLG_PLAIN, &registry);
    opener.CreateModeless(0, true);
    other.CreateModeless(0, false); // hidden before the modal run
    PumpMessages();
    ASSERT_TRUE(IsWindow(opener.m_hWnd));
    ASSERT_TRUE(IsWindow(other.m_hWnd));
    ASSERT_EQ(registry.Windows().size(), 2u);
    EXPECT_FALSE(IsWindowVisible(other.m_hWnd));

    cModalDlg modal(IDD_DLG_PLAIN, &registry, 0, 0, 0, &opener);
    bool bHiddenInside = false, bDisabledInside = false;
    int nNested = -1;
    int nFlagsAfterNested = 0;
    // Posted and not sent, so that the check runs from the message loop, after the initialisation
    // has returned and the other windows have been dealt with.
    modal.m_OnInit = [&] { PostMessageA(modal.m_hWnd, WM_APP, 0, 0); };
    modal.m_OnApp = [&]
    {
        bHiddenInside = !IsWindowVisible(opener.m_hWnd) && !IsWindowVisible(other.m_hWnd);
        // Reads the style bit directly for both windows; the closing checks after the run look at
        // the same bit again.
        bDisabledInside = (GetWindowLongA(opener.m_hWnd, GWL_STYLE) & WS_DISABLED) &&
                          (GetWindowLongA(other.m_hWnd, GWL_STYLE) & WS_DISABLED);
        // Asked to run again while its window is open: nothing happens.
        nNested = modal.DoModal(0);
        // The nested call passed 0. The flags of the outer run have to survive it, as they say
        // what was done to the other windows.
        nFlagsAfterNested = modal.m_nShowFlags;
        modal.Close(42);
    };
    // DoModal returns the value given to Close, here 42, and not the 0 of the refused nested call.
    EXPECT_EQ(modal.DoModal(cDlg::kHideOthers | cDlg::kDisableOthers), 42);
    EXPECT_TRUE(bHiddenInside);
    EXPECT_TRUE(bDisabledInside) << "the window that opened it too";
    EXPECT_EQ(nNested, 0);
    EXPECT_EQ(nFlagsAfterNested, cDlg::kHideOthers | cDlg::kDisableOthers);
    EXPECT_EQ(modal.m_hWnd, nullptr);
    EXPECT_EQ(registry.Windows().size(), 2u) << "a modal dialog does not register";

    for (HWND h : {opener.m_hWnd, other.m_hWnd})
    {
        EXPECT_TRUE(IsWindowVisible(h)) << "shown again, also the one hidden before";
        EXPECT_TRUE(IsWindowEnabled(h));
        EXPECT_FALSE(GetWindowLongA(h, GWL_STYLE) & WS_DISABLED);
    }
}

TEST_F(Dialog, AModelessDialogIsSubclassedRegisteredAndLeavesTheRegistryWhenItGoes)
{
    cWindowList registry;
    // Allocated by hand so that the test decides when the window goes and when the object goes,
    // which are two separate events here.
    auto* pDlg = new cPlainDlg1(IDD_DLG_PLAIN, &registry);
    pDlg->CreateModeless(0, true);
    HWND h = pDlg->m_hWnd;
    ASSERT_TRUE(IsWindow(h));
    EXPECT_EQ(pDlg->m_bModeless, 1);
    // The window carries pointers to its dialog and its hook as properties, by which code that has
    // just the handle can find the objects.
    EXPECT_EQ(GetPropA(h, "DLG_CLASS"), pDlg);
    EXPECT_EQ(GetPropA(h, "cHook"), &pDlg->m_Hook);
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(h, GWLP_WNDPROC)), &cDlg::DlgSubclassProc);
    ASSERT_NE(pDlg->m_pfnSavedProc, nullptr);
    // The saved procedure must be the one from before the subclassing; if it were the subclass
    // itself, forwarding a message to it would never end.
    EXPECT_NE(pDlg->m_pfnSavedProc, &cDlg::DlgSubclassProc);
    ASSERT_EQ(registry.Windows().size(), 1u);
    EXPECT_EQ(registry.Windows().front(), pDlg);

    // Messages still reach the object through the subclass.
    SendMessageA(h, WM_COMMAND, MAKELONG(IDC_DLG_ITEM1, 0), 0);
    ASSERT_EQ(pDlg->m_vCommands.size(), 1u);

    // Destroys the window and unregisters the dialog but leaves the object alive, so the delete
    // below is still needed.
    pDlg->DestroyIfOpen();
    EXPECT_FALSE(IsWindow(h));
    EXPECT_TRUE(registry.Windows().empty());
    delete pDlg;

    // The user closes the window; the object goes later. The registry must not keep it.
    auto* pClosed = new cPlainDlg2(IDD_DLG_PLAIN, &registry);
    pClosed->CreateModeless(0, true);
    // Goes past the dialog's own DestroyIfOpen, so the registry entry stays until the destructor
    // removes it.
    DestroyWindow(pClosed->m_hWnd);
    EXPECT_EQ(registry.Windows().size(), 1u) << "closing the window alone does not unregister";
    delete pClosed;
    EXPECT_TRUE(registry.Windows().empty());
}

TEST_F(Dialog, DestroyingAnOpenDialogThatIsNotRegisteredSaysSo)
{
    cWindowList registry;
    cPlainDlg1 dlg(IDD_DLG_PLAIN, &registry);
    dlg.CreateModeless(0, true);
    // Unregisters by hand while the window is open, which makes the registry and the window
    // disagree.
    registry.Remove(&dlg);
    // Has to exist before DestroyIfOpen, because it collects the text of the error box that call
    // brings up.
    cErrorBoxAnswer answer;
    dlg.DestroyIfOpen();
    // The message does not stop the destruction: the window is gone all the same.
    EXPECT_FALSE(IsWindow(dlg.m_hWnd));
    ASSERT_EQ(answer.m_vTexts.size(), 1u);
    EXPECT_NE(answer.m_vTexts[0].find("ウインドウの破棄に失敗！"), std::string::npos) << answer.m_vTexts[0];
}

TEST_F(Dialog, AMissingTemplateBeepsClosesTheMainWindowAndEnablesTheOthers)
{
    cWindowList registry;
    cPlainDlg1 other(IDD_DLG_PLAIN, &registry);
    other.CreateModeless(0, true);
    // No dialog template has the id 999, so creating the window fails.
    cPlainDlg2 broken(999, &registry);
    const int nBeeps = PlatformTest_BeepCount();
    // The flag asks for the other windows to be disabled. As no dialog appears that could enable
    // them again later, the failing call itself must leave them enabled.
    broken.CreateModeless(cDlg::kDisableOthers, true);
    EXPECT_EQ(broken.m_hWnd, nullptr);
    EXPECT_EQ(PlatformTest_BeepCount(), nBeeps + 1);
    EXPECT_TRUE(IsWindowEnabled(other.m_hWnd));
    // The closing request is posted, so it is not counted until the queue has been pumped.
    PumpMessages();
    EXPECT_EQ(g_nMainCloses, 1) << "WM_CLOSE posted to the main window";
}

TEST_F(Dialog, TheViewScrollBarsLieAlongTheViewAndFollowTheWindowSize)
{
    cWindowList registry;
    cViewDlg dlg(IDD_DLG_VIEW, &registry, kBothBars, 200, 100);
    dlg.CreateModeless(0, true);
    ASSERT_TRUE(IsWindow(dlg.m_hWnd));
    // A vertical bar takes up width and a horizontal one height, hence one metric from each.
    const int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
    RECT client;
    GetClientRect(dlg.m_hWnd, &client);
    EXPECT_EQ(client.right, 200 + cx) << "the client area is the view plus the bars";
    EXPECT_EQ(client.bottom, 100 + cy);
    ASSERT_EQ(dlg.m_vCtrls.size(), 2u) << "the two bars are the first bound controls";
    EXPECT_EQ(dlg.m_vCtrls[0], &dlg.m_ScrollH);
    EXPECT_EQ(dlg.m_vCtrls[1], &dlg.m_ScrollV);

    // Takes the size of the view without the bars. The horizontal bar starts at y = h and is w
    // wide, the vertical one starts at x = w and is h high, and the corner between them stays
    // free.
    auto check = [&](int w, int h)
    {
        RECT rh = ClientRectOf(dlg.m_ScrollH.m_hWnd), rv = ClientRectOf(dlg.m_ScrollV.m_hWnd);
        EXPECT_EQ(rh.left, 0);
        EXPECT_EQ(rh.top, h);
        EXPECT_EQ(rh.right - rh.left, w);
        EXPECT_EQ(rh.bottom - rh.top, cy);
        EXPECT_EQ(rv.left, w);
        EXPECT_EQ(rv.top, 0);
        EXPECT_EQ(rv.right - rv.left, cx);
        EXPECT_EQ(rv.bottom - rv.top, h);
        EXPECT_EQ(dlg.m_ScrollH.m_nRelX, rh.left) << "the control's position in the owner's client area";
        EXPECT_EQ(dlg.m_ScrollH.m_nRelY, rh.top);
    };
    check(200, 100);

    RECT rw;
    GetWindowRect(dlg.m_hWnd, &rw);
    // The frame keeps its thickness, so 60 by 40 more outside gives the same inside: the view
    // grows from 200 by 100 to 260 by 140.
    SetWindowPos(dlg.m_hWnd, nullptr, 0, 0, rw.right - rw.left + 60, rw.bottom - rw.top + 40,
                 SWP_NOMOVE | SWP_NOZORDER);
    PumpMessages();
    check(260, 140);

    // The bars never keep the focus: it goes to the view picture.
    SetFocus(dlg.m_ScrollV.m_hWnd);
    // WM_NULL asks for nothing; it merely takes the dialog through its message handling once
    // before the focus is looked at.
    SendMessageA(dlg.m_hWnd, WM_NULL, 0, 0);
    EXPECT_EQ(GetFocus(), dlg.m_CtrlPicture.m_hWnd);
}

TEST_F(Dialog, KeysAndScrollCodesMoveTheViewBars)
{
    cWindowList registry;
    cViewDlg dlg(IDD_DLG_VIEW, &registry, kBothBars, 200, 100);
    dlg.CreateModeless(0, true);
    ASSERT_TRUE(IsWindow(dlg.m_hWnd));
    PumpMessages();
    // Both bars start at nStart, and nH and nV are where they must end. With a page of 10,
    // VK_PRIOR takes the vertical bar from 50 to 40, while an arrow key moves by 1.
    // SB_THUMBPOSITION carries 0 in its high word here and still leaves the bar at 50.
    struct cCase
    {
        UINT uMsg;
        WPARAM w;
        int nStart;
        int nH, nV;
    } cases[] = {
        {WM_KEYDOWN, VK_PRIOR, 50, 50, 40}, // a page up
        {WM_KEYDOWN, VK_NEXT, 50, 50, 60},
        {WM_KEYDOWN, VK_HOME, 50, 40, 50}, // a page left, not to the end
        {WM_KEYDOWN, VK_END, 50, 60, 50},
        {WM_KEYDOWN, VK_LEFT, 50, 49, 50},
        {WM_KEYDOWN, VK_RIGHT, 50, 51, 50},
        {WM_KEYDOWN, VK_UP, 50, 50, 49},
        {WM_KEYDOWN, VK_DOWN, 50, 50, 51},
        {WM_KEYDOWN, VK_END, 91, 91, 91}, // at the end already: no move, no paint
        {WM_KEYDOWN, 'A', 50, 50, 50},
        {WM_HSCROLL, SB_RIGHT, 50, 91, 50},
        {WM_HSCROLL, SB_LEFT, 50, 0, 50},
        {WM_VSCROLL, SB_BOTTOM, 50, 50, 91},
        {WM_VSCROLL, SB_THUMBPOSITION, 50, 50, 50},
    };
    for (const cCase& c : cases)
    {
        SetViewRanges(dlg);
        // Comes after the ranges, which put both bars at 50 and make 91 a reachable position.
        dlg.m_ScrollH.SetPos(c.nStart, TRUE);
        dlg.m_ScrollV.SetPos(c.nStart, TRUE);
        // Taken after the bars are set and before the message goes out, so that the comparison
        // below covers this case's own paints.
        const int nPaints = dlg.m_nPaints;
        HWND hBar = c.uMsg == WM_HSCROLL ? dlg.m_ScrollH.m_hWnd : dlg.m_ScrollV.m_hWnd;
        // A scroll message names its bar in lParam, and that is how the view's bars are told from
        // others; the key cases pass 0.
        SendMessageA(dlg.m_hWnd, c.uMsg, c.w, c.uMsg == WM_KEYDOWN ? 0 : reinterpret_cast<LPARAM>(hBar));
        PumpMessages();
        EXPECT_EQ(dlg.m_ScrollH.GetPos(), c.nH) << c.uMsg << " " << c.w;
        EXPECT_EQ(dlg.m_ScrollV.GetPos(), c.nV) << c.uMsg << " " << c.w;
        const bool bMoved = c.nH != c.nStart || c.nV != c.nStart;
        EXPECT_EQ(dlg.m_nPaints > nPaints, bMoved) << "painted only when the view moved";
    }

    // A scroll message from another bar leaves the view alone but reaches the controls.
    cProbeCtrl probe(cCtrl::kTypeValueEdit);
    // The dialog keeps plain pointers to its controls, so the probe can join the list without
    // being attached to a window.
    dlg.m_vCtrls.push_back(&probe);
    SetViewRanges(dlg);
    SendMessageA(dlg.m_hWnd, WM_HSCROLL, SB_LINERIGHT,
                 reinterpret_cast<LPARAM>(GetDlgItem(dlg.m_hWnd, IDC_DLG_SPARE_BAR)));
    EXPECT_EQ(dlg.m_ScrollH.GetPos(), 50);
    EXPECT_EQ(probe.m_nScroll, 1);
}

TEST_F(Dialog, KeysReachTheControlsOnlyInAModalDialog)
{
    // Modeless: the arrow keys the hook copies scroll the view but no control sees a key.
    {
        cWindowList registry;
        cViewDlg dlg(IDD_DLG_VIEW, &registry, kBothBars, 200, 100);
        cProbeCtrl probe(cCtrl::kTypeTextEdit);
        dlg.m_OnInit = [&] { dlg.m_vCtrls.push_back(&probe); };
        dlg.CreateModeless(0, true);
        SetViewRanges(dlg);
        // The typed keys go to the focus window of the active dialog, so both have to be set
        // before any key is sent.
        PlatformTest_Activate(dlg.m_hWnd);
        SetFocus(GetDlgItem(dlg.m_hWnd, IDC_DLG_EDIT));
        PumpMessages();
        ASSERT_EQ(GetActiveWindow(), dlg.m_hWnd);
        PlatformTest_TypeKey(VK_DOWN);
        PlatformTest_TypeKey('A');
        PumpMessages();
        // One VK_DOWN moves the bar from 50 to 51 while the probe sees neither of the two keys.
        EXPECT_EQ(dlg.m_ScrollV.GetPos(), 51);
        EXPECT_TRUE(probe.m_vKeys.empty());
    }

    // Modal: every key the hook copies reaches every control, except Tab, which is never copied; a
    // navigation key arrives through the hook's private message as a WM_KEYDOWN.
    cWindowList registry;
    cViewDlg dlg(IDD_DLG_VIEW, &registry, kBothBars, 200, 100);
    cProbeCtrl first(cCtrl::kTypeTextEdit), second(cCtrl::kTypeCombo);
    // Keeps -1 if the last script step does not run, so a skipped step cannot pass for a result.
    int nVPos = -1;
    char typed[32] = "";
    dlg.m_OnInit = [&]
    {
        dlg.m_vCtrls.push_back(&first);
        dlg.m_vCtrls.push_back(&second);
        SetViewRanges(dlg);
    };
    // DoModal does not return before the dialog closes, so the work is scripted: set the focus,
    // type, then collect the results. Typing and collecting are separate steps because the keys
    // must be handled in between.
    cScript script({
        [&] { SetFocus(GetDlgItem(dlg.m_hWnd, IDC_DLG_EDIT)); },
        []
        {
            PlatformTest_TypeKey('A');
            PlatformTest_TypeKey(VK_TAB);
            PlatformTest_TypeKey(VK_DOWN);
        },
        [&]
        {
            // Read before Close, since the bar and the edit disappear with the window.
            nVPos = dlg.m_ScrollV.GetPos();
            GetDlgItemTextA(dlg.m_hWnd, IDC_DLG_EDIT, typed, sizeof(typed));
            dlg.Close(IDOK);
        },
    });
    EXPECT_EQ(dlg.DoModal(0), IDOK);
    for (cProbeCtrl* p : {&first, &second})
    {
        EXPECT_TRUE(Contains(p->m_vKeys, 'A'));
        EXPECT_TRUE(Contains(p->m_vKeys, VK_DOWN));
        EXPECT_FALSE(Contains(p->m_vKeys, VK_TAB));
    }
    EXPECT_EQ(nVPos, 51);
    // The edit holds a lower-case a, as the key came without Shift, and it got that key although
    // the hook had copied it to the controls as well.
    EXPECT_STREQ(typed, "a") << "the copy does not take the key from the focus control";
}

TEST_F(Dialog, CommandsReachTheFirstMatchingControlByTypeAndNotification)
{
    cWindowList registry;
    cViewDlg dlg(IDD_DLG_VIEW, &registry);
    dlg.CreateModeless(0, true);
    ASSERT_TRUE(IsWindow(dlg.m_hWnd));
    // Each row sends one notification code to a control of one type. nChange and nKillFocus count
    // the handler calls, and bChangesValue says whether ChangedCtrlId reports the control. The two
    // can differ: a button calls neither handler and is still reported.
    struct cCase
    {
        int nType;
        WORD wCode;
        int nChange, nKillFocus;
        bool bChangesValue;
    } cases[] = {
        {cCtrl::kTypeValueEdit, EN_UPDATE, 1, 0, true},
        {cCtrl::kTypeTextEdit, EN_UPDATE, 1, 0, true},
        {cCtrl::kTypeTextEdit, EN_KILLFOCUS, 0, 1, false},
        {cCtrl::kTypeCombo, CBN_SELCHANGE, 1, 0, true},
        {cCtrl::kTypeCombo, 5, 0, 0, false},
        {cCtrl::kTypeList, LBN_SELCHANGE, 1, 0, false}, // a list's change is never a value change
        {cCtrl::kTypeList, LBN_KILLFOCUS, 0, 1, false},
        {cCtrl::kTypeButton, BN_CLICKED, 0, 0, true},
        {cCtrl::kTypeCheck, 7, 0, 0, true},
        {cCtrl::kTypePicture, EN_UPDATE, 0, 0, false},
    };
    for (const cCase& c : cases)
    {
        cProbeCtrl probe(c.nType);
        probe.Attach(&dlg, IDC_DLG_ITEM1);
        // Replaces the whole list, so this row's probe is the sole candidate for the command.
        dlg.m_vCtrls.assign({&probe});
        const WPARAM w = MAKELONG(IDC_DLG_ITEM1, c.wCode);
        SendMessageA(dlg.m_hWnd, WM_COMMAND, w, 0);
        EXPECT_EQ(probe.m_nChange, c.nChange) << c.nType << " " << c.wCode;
        EXPECT_EQ(probe.m_nKillFocus, c.nKillFocus) << c.nType << " " << c.wCode;
        // ChangedCtrlId takes the same wParam as the message and answers with the control's id, or
        // 0 if the command changes no value.
        EXPECT_EQ(dlg.ChangedCtrlId(w), c.bChangesValue ? IDC_DLG_ITEM1 : 0) << c.nType << " " << c.wCode;
    }

    // A control of another type does not stop the walk; the first handler does. Every list gets its
    // after-command call, whatever the command.
    cProbeCtrl button(cCtrl::kTypeButton), edit1(cCtrl::kTypeTextEdit), edit2(cCtrl::kTypeTextEdit);
    cProbeCtrl list(cCtrl::kTypeList);
    button.Attach(&dlg, IDC_DLG_ITEM1);
    edit1.Attach(&dlg, IDC_DLG_ITEM1);
    edit2.Attach(&dlg, IDC_DLG_ITEM1);
    list.Attach(&dlg, IDC_DLG_ITEM2);
    // The order matters, as three controls share one id. EN_UPDATE means nothing to the button,
    // edit1 takes it and edit2 is not reached. The list has another id and gets its after-command
    // call nonetheless.
    dlg.m_vCtrls.assign({&button, &edit1, &edit2, &list});
    SendMessageA(dlg.m_hWnd, WM_COMMAND, MAKELONG(IDC_DLG_ITEM1, EN_UPDATE), 0);
    EXPECT_EQ(edit1.m_nChange, 1);
    EXPECT_EQ(edit2.m_nChange, 0);
    EXPECT_EQ(list.m_nAfterCommand, 1);
    EXPECT_EQ(dlg.ChangedCtrlId(MAKELONG(IDC_DLG_ITEM1, EN_UPDATE)), IDC_DLG_ITEM1);
    dlg.RestoreListSel();
    EXPECT_EQ(list.m_nRestoreSel, 1);
    EXPECT_EQ(edit1.m_nRestoreSel, 0);

    // Data operations walk the list; the "except" form skips by id.
    dlg.DataToCtrlsExcept(&edit2);
    // The skip goes by id, and edit2 shares its id with button and edit1, so all three are left
    // out and just the list is refreshed.
    EXPECT_EQ(button.m_nDataToCtrl + edit1.m_nDataToCtrl + edit2.m_nDataToCtrl, 0);
    EXPECT_EQ(list.m_nDataToCtrl, 1);
    dlg.CtrlsToData();
    // Reading back has no exception: each of the four controls is asked once.
    EXPECT_EQ(button.m_nCtrlToData + edit1.m_nCtrlToData + edit2.m_nCtrlToData + list.m_nCtrlToData, 4);

    // WM_NOTIFY stops at the first control that answers nonzero.
    cProbeCtrl quiet(cCtrl::kTypeValueEdit), stopper(cCtrl::kTypeValueEdit, 1), after(cCtrl::kTypeValueEdit);
    // The second constructor argument is the probe's answer to WM_NOTIFY; stopper returns 1 and so
    // keeps the message from after.
    dlg.m_vCtrls.assign({&quiet, &stopper, &after});
    SendMessageA(dlg.m_hWnd, WM_NOTIFY, 0, 0);
    EXPECT_EQ(quiet.m_nNotify, 1);
    EXPECT_EQ(stopper.m_nNotify, 1);
    EXPECT_EQ(after.m_nNotify, 0);

    // Emptying the list also drops its pointers to the probes, which are declared after dlg and
    // destroyed before it.
    dlg.Close(0);
    EXPECT_TRUE(dlg.m_vCtrls.empty()) << "closing empties the bound-control list";
}

// A dialog that fills an edit before it binds its controls, as an up-down control fills its buddy:
// its handler looks the edit up in its table, which is empty until the binding.
class cFillsBeforeBinding : public cTestDlgOf<4>
{
public:
    using cTestDlgOf<4>::cTestDlgOf;
    // The order is the point of the test. The fill notifies the dialog at once, inside the call,
    // while m_Edits is still empty; the table gets its entry and the control is bound only
    // afterwards.
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override
    {
        cDlg::OnInitDialog(wParam, lParam);
        SetDlgItemTextA(m_hWnd, IDC_DLG_EDIT, "12");
        // A command the dialog gives itself while it initialises still arrives.
        SendMessageA(m_hWnd, WM_COMMAND, IDC_DLG_ITEM2, 0);
        // The table gets its final size before the binding, because the dialog keeps the control's
        // address and a later growth could move the entries.
        m_Edits.resize(1);
        AddCtrl(m_Edits[0].m_Ctrl, IDC_DLG_EDIT);
    }
    // The base class records the command first, so m_vCommands shows what arrived even when the
    // lookup finds nothing. A lookup in the empty table would ask for the main window to be
    // closed, and that is what the test counts.
    void OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        cTestDlgOf<4>::OnCommand(wParam, lParam);
        if (LOWORD(wParam) == IDC_DLG_EDIT)
            FindCtrlById(m_Edits, IDC_DLG_EDIT);
    }
    struct cEntry
    {
        cProbeCtrl m_Ctrl{cCtrl::kTypeTextEdit};
    };
    std::vector<cEntry> m_Edits;
};

TEST_F(Dialog, NotificationsOfControlsFilledWhileTheDialogBindsThemAreDroppedUntilItIsBound)
{
    cWindowList registry;
    cFillsBeforeBinding dlg(IDD_DLG_VIEW, &registry);
    // Turns a closing request into a count. The previous closer is put back at the end, because
    // the setting outlives this test.
    const MainWindowCloser pfnOld = SetMainWindowCloser([](HWND) { ++g_nMainCloses; });
    dlg.CreateModeless(0, true);
    ASSERT_TRUE(IsWindow(dlg.m_hWnd));
    EXPECT_EQ(g_nMainCloses, 0) << "the edit's change met its unbound entry";
    // The fill ran before the dialog sent itself this command, so finding the command in front
    // shows that the fill's notifications were not delivered.
    EXPECT_EQ(dlg.m_vCommands.front(), IDC_DLG_ITEM2) << "the dialog's own command came first";
    EXPECT_EQ(dlg.m_Edits[0].m_Ctrl.m_nChange, 0) << "the fill's EN_UPDATE was dropped";
    // Bound, the edit's changes reach the dialog.
    SetDlgItemTextA(dlg.m_hWnd, IDC_DLG_EDIT, "13");
    // Setting the text sends the edit's parent both EN_UPDATE and EN_CHANGE, so the test asks for
    // at least one command and not for an exact number.
    EXPECT_TRUE(std::count(dlg.m_vCommands.begin(), dlg.m_vCommands.end(), IDC_DLG_EDIT) > 0);
    EXPECT_EQ(dlg.m_Edits[0].m_Ctrl.m_nChange, 1) << "its EN_UPDATE";
    EXPECT_EQ(g_nMainCloses, 0);
    SetMainWindowCloser(pfnOld);
    dlg.DestroyIfOpen();
}

TEST_F(Dialog, AutoScrollStepsWhileTheMouseIsHeldOutsideTheView)
{
    cWindowList registry;
    cViewDlg dlg(IDD_DLG_VIEW, &registry, kBothBars, 200, 100);
    dlg.CreateModeless(0, true);
    ASSERT_TRUE(IsWindow(dlg.m_hWnd));
    SetViewRanges(dlg);
    // The mouse is placed in screen coordinates while the cases are written in view coordinates;
    // the view's origin on the screen joins the two.
    POINT origin{0, 0};
    ClientToScreen(dlg.m_hWnd, &origin);
    // The rows build on each other: the bars are not reset between them, and the count towards the
    // slow step carries over as well. The first row goes from 50 to 47 in three steps. Those fast
    // steps do not count towards the eight, so the next row still has seven quiet steps before the
    // eighth reaches 46.
    struct cCase
    {
        int x, y; // view coordinates of the mouse
        int nSteps;
        int nH, nV; // bar positions after the steps
    } cases[] = {
        {-40, 20, 3, 47, 50},                       // more than 32 pixels left: every step
        {-10, 20, 7, 47, 50},                       // nearer: nothing for seven steps...
        {-10, 20, 1, 46, 50},                       // ...then one on the eighth
        {-10, 20, 8, 45, 50},                       // and again eight later
        {-32, 20, 7, 45, 50},                       // exactly 32 is not more than 32
        {-32, 20, 1, 44, 50}, {233, 20, 2, 46, 50}, // 33 right of the view
        {200, 20, 8, 47, 50},                       // on the first column past the view: every eighth step
        {20, -33, 1, 47, 49},                       // up
        {20, 100, 8, 47, 50},                       // down, just below
        {20, 20, 20, 47, 50},                       // inside: nothing
    };
    for (const cCase& c : cases)
    {
        PlatformTest_MouseMove(origin.x + c.x, origin.y + c.y);
        // Brings m_Mouse up to date after the move; the check below confirms that it holds view
        // coordinates.
        dlg.GetCursorPos(true, 7);
        ASSERT_EQ(dlg.m_Mouse.m_nX, c.x);
        // Values no bar can take, so an output that AutoScroll left alone can be recognised.
        int x = -999, y = -999;
        for (int i = 0; i < c.nSteps; ++i)
            dlg.AutoScroll(&x, &y);
        EXPECT_EQ(dlg.m_ScrollH.GetPos(), c.nH) << c.x << "," << c.y;
        EXPECT_EQ(dlg.m_ScrollV.GetPos(), c.nV) << c.x << "," << c.y;
        const bool bHMoved = c.x < 0 || c.x >= 200;
        // x receives the new bar position when a step moves the horizontal bar. Left of -32 or
        // right of 232 that is any step; nearer to the view it takes the eighth, so the rows with
        // seven steps keep -999.
        EXPECT_EQ(x, bHMoved && (c.x < -32 || c.x > 232 || c.nSteps % 8 != 7) ? c.nH : -999) << c.x;
    }
}

TEST_F(Dialog, ARightClickOnAnAttachedBarShowsNoMenuAndDestroyRestoresTheBar)
{
    cWindowList registry;
    // Opened without the view bar flags, so this bar still has the system's procedure when the
    // test attaches its own control to it.
    cViewDlg dlg(IDD_DLG_VIEW, &registry);
    dlg.CreateModeless(0, true);
    ASSERT_TRUE(IsWindow(dlg.m_hWnd));
    HWND hBar = GetDlgItem(dlg.m_hWnd, IDC_DLG_HSCROLL);
    HWND hSpare = GetDlgItem(dlg.m_hWnd, IDC_DLG_SPARE_BAR);
    // Read before Attach replaces it; the checks on saving and restoring compare against this
    // value.
    const auto pfnSystem = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hBar, GWLP_WNDPROC));

    cCtrlScroll bar;
    cScrollBind bind;
    bind.wId = IDC_DLG_HSCROLL;
    bind.nMin = 0;
    bind.nMax = 30;
    bind.nPage = 5;
    bar.Attach(&dlg, bind);
    EXPECT_EQ(bar.m_nType, cCtrl::kTypeScroll);
    EXPECT_EQ(GetPropA(hBar, "CTRL_SCROLL_CLASS"), &bar);
    EXPECT_EQ(bar.m_pfnSavedProc, pfnSystem);
    SCROLLINFO si{};
    si.fMask = SIF_ALL;
    bar.GetInfo(si);
    EXPECT_EQ(si.nMax, 30);
    EXPECT_EQ(si.nPage, 5u);
    // The last position is 30 - 5 + 1 = 26, so a step of 40 ends there and 26 is returned, not the
    // requested position. The next call goes on from it: 26 - 6 = 20.
    EXPECT_EQ(bar.ScrollBy(40), 26) << "the position the bar kept";
    EXPECT_EQ(bar.ScrollBy(-6), 20);

    bar.Attach(&dlg, bind);
    // Saving the current procedure a second time would store the subclass as its own predecessor,
    // and forwarding would then loop.
    EXPECT_EQ(bar.m_pfnSavedProc, pfnSystem) << "attaching again keeps the first saved procedure";

    // The spare bar shows that a right click does bring up the menu request, so the unchanged
    // count after the second click has a meaning.
    PlatformTest_Click(hSpare, 5, 3, VK_RBUTTON);
    PumpMessages();
    EXPECT_EQ(dlg.m_nContextMenus, 1) << "a bar that is not attached asks for a menu";
    PlatformTest_Click(hBar, 5, 3, VK_RBUTTON);
    PumpMessages();
    EXPECT_EQ(dlg.m_nContextMenus, 1) << "the attached one does not";

    // Seen from outside the subclass while the bar is destroyed: the property goes and the
    // system's procedure comes back.
    static WNDPROC s_pfnNext;
    // Static, because the lambda below must convert to a plain WNDPROC and so cannot capture
    // anything.
    static bool s_bPropGone, s_bProcBack;
    static WNDPROC s_pfnSystem;
    s_pfnSystem = pfnSystem;
    s_bPropGone = s_bProcBack = false;
    // Read after Attach, so the outer procedure forwards to the bar's subclass and not straight to
    // the system.
    s_pfnNext = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hBar, GWLP_WNDPROC));
    auto outer = [](HWND h, UINT u, WPARAM w, LPARAM l) -> LRESULT
    {
        // The inner procedure runs first; the property and the procedure are then inspected in the
        // state it leaves behind on WM_DESTROY.
        const LRESULT r = CallWindowProcA(s_pfnNext, h, u, w, l);
        if (u == WM_DESTROY)
        {
            s_bPropGone = GetPropA(h, "CTRL_SCROLL_CLASS") == nullptr;
            // Putting the system's procedure back replaces the outer one too, so the window no
            // longer points at the lambda from here on.
            s_bProcBack = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(h, GWLP_WNDPROC)) == s_pfnSystem;
        }
        return r;
    };
    SetWindowLongPtrA(hBar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(static_cast<WNDPROC>(outer)));
    DestroyWindow(hBar);
    EXPECT_TRUE(s_bPropGone);
    EXPECT_TRUE(s_bProcBack);
}

TEST_F(Dialog, ControlOperationsOnTheirWindows)
{
    cWindowList registry;
    cViewDlg dlg(IDD_DLG_VIEW, &registry);
    dlg.CreateModeless(0, true);
    ASSERT_TRUE(IsWindow(dlg.m_hWnd));
    cProbeCtrl label(cCtrl::kTypeButton);
    label.m_strText = "old";
    label.Attach(&dlg, IDC_DLG_LABEL);
    EXPECT_EQ(label.m_hWnd, GetDlgItem(dlg.m_hWnd, IDC_DLG_LABEL));
    EXPECT_EQ(label.m_hOwner, dlg.m_hWnd);
    EXPECT_TRUE(label.m_strText.empty()) << "attaching empties the text";

    // Hit test: all four edges of the window rectangle count.
    RECT rc;
    GetWindowRect(label.m_hWnd, &rc);
    EXPECT_EQ(label.m_nScreenX, rc.left);
    // The right and bottom edges count as inside, unlike with PtInRect, which leaves them out; one
    // pixel further is outside on all four sides.
    struct cPoint
    {
        LONG x, y;
        bool bIn;
    } points[] = {
        {rc.left, rc.top, true},      {rc.right, rc.bottom, true},   {rc.right, rc.top, true},
        {rc.left, rc.bottom, true},   {rc.right + 1, rc.top, false}, {rc.left, rc.bottom + 1, false},
        {rc.left - 1, rc.top, false}, {rc.left, rc.top - 1, false},
    };
    for (const cPoint& p : points)
        EXPECT_EQ(label.HitTest(POINT{p.x, p.y}), p.bIn) << p.x - rc.left << "," << p.y - rc.top;

    label.Resize(70, 20);
    RECT moved = ClientRectOf(label.m_hWnd);
    // Resize takes no position, so the left edge must still match the relative position stored by
    // Attach.
    EXPECT_EQ(moved.left, label.m_nRelX) << "resized in place";
    EXPECT_EQ(moved.right - moved.left, 70);
    EXPECT_EQ(moved.bottom - moved.top, 20);

    label.Show(false);
    EXPECT_FALSE(IsWindowVisible(label.m_hWnd));
    label.Show(true);
    label.Enable(false);
    EXPECT_FALSE(label.IsEnabled());
    label.Enable(true);
    EXPECT_TRUE(label.IsEnabled());
    EXPECT_TRUE(label.HasStyle(WS_CHILD | WS_VISIBLE));
    label.ClearStyle(WS_VISIBLE);
    // HasStyle wants all the given bits at once: with WS_VISIBLE gone the pair fails, while
    // WS_CHILD alone still passes.
    EXPECT_FALSE(label.HasStyle(WS_CHILD | WS_VISIBLE));
    EXPECT_TRUE(label.HasStyle(WS_CHILD));

    // Texts.
    std::string text;
    label.SetText("行");
    // Appends to the text already shown, so the result begins with what SetText wrote.
    label.AppendTextF(" (%d,%d,%s)", 32, 48, "中");
    label.GetText(text);
    EXPECT_EQ(text, "行 (32,48,中)");
    label.SetTextStr("別");
    label.AppendText("の文");
    label.GetText(text);
    EXPECT_EQ(text, "別の文");
    label.SetText(std::string(1500, 'x').c_str());
    label.GetText(text);
    // Of the 1500 characters 1023 come back, as one byte of the buffer goes to the terminating
    // zero.
    EXPECT_EQ(text.size(), 1023u) << "read through a 1024-byte buffer";

    // Accelerator tables belong to the window list's pre-translation; the dialog loads them.
    dlg.AddAccelerator(dlg.m_hWnd, IDR_DLG_ACCEL);
    ASSERT_EQ(dlg.m_Accelerators.size(), 1u);
    EXPECT_NE(dlg.m_Accelerators.front().hAccel, nullptr);
    EXPECT_EQ(dlg.m_Accelerators.front().hFocus, dlg.m_hWnd);
}

TEST_F(Dialog, ADialogOpensOverTheControlItWasGiven)
{
    cWindowList registry;
    cViewDlg view(IDD_DLG_VIEW, &registry);
    view.CreateModeless(0, true);
    cProbeCtrl anchor(cCtrl::kTypeButton);
    anchor.Attach(&view, IDC_DLG_LABEL);
    RECT rc;
    GetWindowRect(anchor.m_hWnd, &rc);

    cPlainDlg1 over(IDD_DLG_PLAIN, &registry);
    // Set before CreateModeless, because the position is settled while the window opens.
    over.m_pRelCtrl = &anchor;
    over.CreateModeless(0, true);
    RECT placed;
    GetWindowRect(over.m_hWnd, &placed);
    // Both rectangles are in screen coordinates, so equal top left corners mean that the dialog
    // lies right on the control.
    EXPECT_EQ(placed.left, rc.left);
    EXPECT_EQ(placed.top, rc.top);
}

} // namespace
