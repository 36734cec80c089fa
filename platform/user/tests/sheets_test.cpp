// Property sheets, tab controls, up-downs and track bars on the null host, driven by clicks, keys and
// the messages the programs send, with what reaches the pages and parents read back.
#include "data/sheets_res.h"
#include "support/window_fixture.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <testhost.h>
#include <testhost_window.h>
#include <windows.h>

#include <map>
#include <string>
#include <vector>

namespace
{

// A null name asks for the running program's own module, so page templates, string ids and the
// spin dialog are looked up in the test program's resources.
HINSTANCE SheetsSelf()
{
    return GetModuleHandleA(nullptr);
}

// ---- Property sheets ----------------------------------------------------------------------------

// What the pages hear, as "index:event", and how they answer.
struct cPageLog
{
    // One list shared by the pages, in order of arrival, so a comparison checks both who heard a
    // notice and when. Tests clear it before a step to see that step alone.
    std::vector<std::string> events;
    // A pair without an entry is answered with 0, which accepts the change, so a test enters only
    // its refusals, before it clicks.
    std::map<std::pair<int, UINT>, LRESULT> answers; // {page, notification} -> DWLP_MSGRESULT
    // Filled when a page gets WM_INITDIALOG, so an absent key means the page was never made. Ask
    // with count() for such a page: operator[] would insert a null entry and make later counts
    // wrong.
    std::map<int, HWND> windows;
    LPARAM initParam = 0;
    // Overwritten by each notice after activation while hOwner is set. It starts as true so that a
    // run in which no such notice arrives fails the check for a disabled owner.
    bool bOwnerEnabledWhileOpen = true;
    // Null, the default, switches the sampling of the owner's state off.
    HWND hOwner = nullptr;
    // Negative means no press is due; zero and up are taken as button codes. PageProc puts it back
    // to -1 after one use.
    int nPressOnActivate = -1; // PSBTN_ to post when a page becomes active (modal runs)
};
// Global because a dialog procedure gets no pointer to the running test. Whoever starts a new
// scenario must assign a fresh cPageLog, as SetUp and the modal cases do, or old windows and
// answers carry over.
cPageLog g_Log;

// Gives the event text its readable half. A code not listed becomes "other" and is still logged,
// so an unexpected notice breaks the exact comparison of events instead of passing unseen.
const char* Name(UINT code)
{
    switch (code)
    {
        case PSN_SETACTIVE:
            return "setactive";
        case PSN_KILLACTIVE:
            return "killactive";
        case PSN_APPLY:
            return "apply";
        case PSN_RESET:
            return "reset";
        case PSN_QUERYCANCEL:
            return "querycancel";
        default:
            return "other";
    }
}

// Serves all the test pages. The page number travels in the lParam of PROPSHEETPAGEA, is stored
// with the window at WM_INITDIALOG, and is read back for each WM_NOTIFY to log the event and pick
// the prepared answer.
INT_PTR CALLBACK PageProc(HWND h, UINT msg, WPARAM, LPARAM lParam)
{
    if (msg == WM_INITDIALOG)
    {
        const auto* psp = reinterpret_cast<const PROPSHEETPAGEA*>(lParam);
        const int index = static_cast<int>(psp->lParam);
        // Later messages no longer carry the page structure, so the number is kept in the dialog's
        // own user slot; without it the notices of different pages could not be told apart.
        SetWindowLongPtrA(h, DWLP_USER, index);
        g_Log.windows[index] = h;
        g_Log.initParam = psp->lParam;
        g_Log.events.push_back(std::to_string(index) + ":init");
        return TRUE;
    }
    if (msg != WM_NOTIFY)
        return FALSE;
    // PSHNOTIFY begins with the common NMHDR, so the code can be read first; its own lParam is
    // looked at only for PSN_APPLY.
    const auto* n = reinterpret_cast<const PSHNOTIFY*>(lParam);
    const int index = static_cast<int>(GetWindowLongPtrA(h, DWLP_USER));
    std::string e = std::to_string(index) + ":" + Name(n->hdr.code);
    // For PSN_APPLY a nonzero lParam means the sheet is closing through OK, zero that Apply was
    // pressed. Page 0 thus logs "0:apply(ok)" in the one case and "0:apply" in the other.
    if (n->hdr.code == PSN_APPLY && n->lParam)
        e += "(ok)";
    g_Log.events.push_back(e);
    // The sender has to be the sheet, which is also the page's parent; several steps here rely on
    // GetParent of a page giving the sheet.
    EXPECT_EQ(n->hdr.hwndFrom, GetParent(h));
    // The start page is made with the sheet, before the modal loop takes over; later notices come
    // from inside it.
    if (n->hdr.code != PSN_SETACTIVE && g_Log.hOwner)
        g_Log.bOwnerEnabledWhileOpen = IsWindowEnabled(g_Log.hOwner) != FALSE;
    // Lets a modal sheet close itself: the test cannot act while PropertySheetA runs, so the page
    // asks for the button as it becomes active. Resetting the field afterwards keeps a second
    // activation from pressing again.
    if (n->hdr.code == PSN_SETACTIVE && g_Log.nPressOnActivate >= 0)
    {
        PropSheet_PressButton(GetParent(h), g_Log.nPressOnActivate);
        g_Log.nPressOnActivate = -1;
    }
    // Looked up with find() so that asking does not add entries to the map.
    auto it = g_Log.answers.find({index, n->hdr.code});
    // A dialog procedure's own return value only says that the message was handled; the answer
    // itself goes through DWLP_MSGRESULT. It is written for each notice, with 0 as the default, so
    // that an earlier refusal does not linger.
    SetWindowLongPtrA(h, DWLP_MSGRESULT, it == g_Log.answers.end() ? 0 : it->second);
    return TRUE;
}

// The index becomes the page's number in g_Log. The title counts only together with PSP_USETITLE
// and may be text or a string id made with MAKEINTRESOURCEA. The caller owns the returned handle
// until a sheet has been made with it; after that the sheet frees it.
HPROPSHEETPAGE MakePage(int templateId, int index, DWORD flags = 0, LPCSTR title = nullptr)
{
    PROPSHEETPAGEA psp{};
    psp.dwSize = PROPSHEETPAGEA_SIZE32; // what the programs write
    psp.dwFlags = flags;
    psp.hInstance = SheetsSelf();
    psp.pszTemplate = MAKEINTRESOURCEA(templateId);
    psp.pszTitle = title;
    psp.pfnDlgProc = &PageProc;
    psp.lParam = index;
    return CreatePropertySheetPageA(&psp);
}

// Steps seen by SheetCallback, in order; cleared in SetUp.
std::vector<std::string> g_Callbacks;
// Called at two stages with different material. At PSCB_PRECREATE lParam points to the dialog
// template, so the help style is read there; at PSCB_INITIALIZED the window exists, and its style
// can be changed through the handle.
int CALLBACK SheetCallback(HWND h, UINT msg, LPARAM lParam)
{
    if (msg == PSCB_PRECREATE)
    {
        const auto* t = reinterpret_cast<const DLGTEMPLATE*>(lParam);
        g_Callbacks.push_back((t->dwExtendedStyle & WS_EX_CONTEXTHELP) ? "precreate+help" : "precreate");
    }
    else if (msg == PSCB_INITIALIZED)
    {
        g_Callbacks.push_back("initialized");
        // Clears just the help bit and writes the other extended styles back as they were.
        SetWindowLongA(h, GWL_EXSTYLE, GetWindowLongA(h, GWL_EXSTYLE) & ~WS_EX_CONTEXTHELP);
    }
    return 0;
}

// Retrieves and hands every message to the sheet first, as a program's loop does.
void PumpSheet(HWND hSheet)
{
    // Runs until the queue is empty and does not wait for more. The window is tested anew for each
    // message, because a dispatched one may destroy the sheet; what remains then takes the
    // ordinary translate and dispatch route.
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
        if (!IsWindow(hSheet) || !PropSheet_IsDialogMessage(hSheet, &m))
        {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
}

// Ground for the sheet tests: fresh logs and an owner window for each, helpers that click and then
// pump, and the globals above to read back what PageProc and SheetCallback heard. Because the
// helpers pump before they return, a test can compare the events right after a click.
class SheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Reset before any window is made, so that nothing from the previous test's sheet is left
        // in the log.
        g_Log = cPageLog{};
        g_Callbacks.clear();
        m_hOwner = MakeTopWindow(50, 50, 400, 300);
    }
    void TearDown() override { CleanUpWindows(); }

    // A modeless sheet of the three test pages, as the editor makes its sheets.
    HWND Modeless(UINT start = 0)
    {
        // The handles are kept in the fixture because tests use them later, to select a page by
        // handle and to check that the sheet freed them. Position in the array and page number
        // agree.
        m_Pages = {MakePage(IDD_PAGE_FIRST, 0), MakePage(IDD_PAGE_SECOND, 1), MakePage(IDD_PAGE_THIRD, 2)};
        PROPSHEETHEADERA h{};
        h.dwSize = PROPSHEETHEADERA_SIZE32;
        h.dwFlags = PSH_MODELESS | PSH_USECALLBACK;
        h.hwndParent = m_hOwner;
        h.hInstance = SheetsSelf();
        h.nPages = 3;
        h.nStartPage = start;
        h.phpage = m_Pages.data();
        h.pfnCallback = &SheetCallback;
        // With PSH_MODELESS the call returns at once and its result is the sheet's window, not an
        // outcome. Pumping afterwards lets the first painting and any posted messages finish
        // before the test looks.
        HWND hSheet = reinterpret_cast<HWND>(PropertySheetA(&h));
        PumpSheet(hSheet);
        return hSheet;
    }

    // Asks the tab control where the tab is and clicks its middle, so the tests hold no pixel
    // positions. A failed ASSERT here leaves only this helper: the calling test is marked as
    // failed but goes on.
    void ClickTab(HWND hSheet, int index)
    {
        HWND hTab = PropSheet_GetTabControl(hSheet);
        RECT r;
        ASSERT_TRUE(SendMessageA(hTab, TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r)));
        PlatformTest_Click(hTab, (r.left + r.right) / 2, (r.top + r.bottom) / 2, VK_LBUTTON);
        PumpSheet(hSheet);
    }

    // The point is in the button's own client coordinates, near its top-left corner. The id may
    // also be that of a greyed button, to show that nothing happens.
    void ClickButton(HWND hSheet, int id)
    {
        PlatformTest_Click(GetDlgItem(hSheet, id), 5, 5, VK_LBUTTON);
        PumpSheet(hSheet);
    }

    HWND m_hOwner = nullptr;
    std::vector<HPROPSHEETPAGE> m_Pages;
};

// Walks from page 0 straight to page 2 and presses OK. Only the current page is asked whether it
// may be left; then the pages that were made, 0 and 2, apply in index order.
TEST_F(SheetTest, PagesAreMadeWhenFirstShownAndOkAppliesOnlyThoseAfterKillActive)
{
    HWND hSheet = Modeless();
    ASSERT_TRUE(hSheet);
    char cls[16];
    GetClassNameA(hSheet, cls, sizeof cls);
    EXPECT_STREQ(cls, "#32770");
    EXPECT_EQ(g_Log.events, (std::vector<std::string>{"0:init", "0:setactive"}));
    EXPECT_EQ(PropSheet_GetCurrentPageHwnd(hSheet), g_Log.windows[0]);

    // Drops the two opening events so that the next comparison holds only what the tab click
    // caused. The old page is asked before the new one is made.
    g_Log.events.clear();
    ClickTab(hSheet, 2);
    EXPECT_EQ(g_Log.events, (std::vector<std::string>{"0:killactive", "2:init", "2:setactive"}));
    EXPECT_FALSE(IsWindowVisible(g_Log.windows[0]));
    EXPECT_TRUE(IsWindowVisible(g_Log.windows[2]));
    EXPECT_EQ(SendMessageA(PropSheet_GetTabControl(hSheet), TCM_GETCURSEL, 0, 0), 2);

    g_Log.events.clear();
    ClickButton(hSheet, IDOK);
    // The page never shown (1) has no window and hears nothing.
    EXPECT_EQ(g_Log.events, (std::vector<std::string>{"2:killactive", "0:apply(ok)", "2:apply(ok)"}));
    EXPECT_EQ(g_Log.windows.count(1), 0u);
    // Closed: no current page, but the window waits for its owner to destroy it.
    EXPECT_TRUE(IsWindow(hSheet));
    EXPECT_EQ(PropSheet_GetCurrentPageHwnd(hSheet), nullptr);
    // The test acts as the owner here and destroys the closed sheet; only after this are the page
    // handles expected to be gone.
    DestroyWindow(hSheet);
    // The sheet freed the pages it was given.
    EXPECT_FALSE(DestroyPropertySheetPage(m_Pages[0]));
}

// Covers the three sources of a tab's text: the template's caption when no title is given, a
// string resource, and text passed directly.
TEST_F(SheetTest, TabTextsAreTheTemplateCaptionsUnlessTheTitleIsGiven)
{
    // The last two pages share one template but carry different titles, which shows that the given
    // title replaces the caption.
    HPROPSHEETPAGE pages[] = {MakePage(IDD_PAGE_FIRST, 0), MakePage(IDD_PAGE_SECOND, 1),
                              MakePage(IDD_PAGE_THIRD, 2, PSP_USETITLE, MAKEINTRESOURCEA(IDS_PAGE_TITLE)),
                              MakePage(IDD_PAGE_THIRD, 3, PSP_USETITLE, "直接")};
    PROPSHEETHEADERA h{};
    // The full structure size, where the other sheets pass the shorter PROPSHEETHEADERA_SIZE32;
    // both have to be accepted.
    h.dwSize = sizeof h;
    h.dwFlags = PSH_MODELESS;
    h.hwndParent = m_hOwner;
    h.hInstance = SheetsSelf();
    h.pszCaption = "データベース";
    h.nPages = 4;
    h.phpage = pages;
    HWND hSheet = reinterpret_cast<HWND>(PropertySheetA(&h));
    ASSERT_TRUE(hSheet);
    HWND hTab = PropSheet_GetTabControl(hSheet);
    const char* expected[] = {"基本アニメセット", "アニメ", "題名", "直接"};
    // An ASSERT, since comparing texts makes no sense with a different number of tabs.
    ASSERT_EQ(SendMessageA(hTab, TCM_GETITEMCOUNT, 0, 0), 4);
    for (int i = 0; i < 4; ++i)
    {
        char text[64] = "";
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(hTab, TCM_GETITEMA, i, reinterpret_cast<LPARAM>(&item));
        EXPECT_STREQ(text, expected[i]) << i;
    }
    char title[64];
    GetWindowTextA(hSheet, title, sizeof title);
    EXPECT_STREQ(title, "データベース");
    char text[32];
    GetWindowTextA(GetDlgItem(hSheet, IDCANCEL), text, sizeof text);
    EXPECT_STREQ(text, "キャンセル");
    GetWindowTextA(GetDlgItem(hSheet, IDC_PROPSHEET_APPLYNOW), text, sizeof text);
    EXPECT_STREQ(text, "適用");
}

// The first entry proves that the template already had the help style before the window was made;
// the last check proves that the style SheetCallback removed stays off.
TEST_F(SheetTest, CallbackSeesTheTemplateAndRemovesTheHelpButton)
{
    HWND hSheet = Modeless();
    ASSERT_TRUE(hSheet);
    EXPECT_EQ(g_Callbacks, (std::vector<std::string>{"precreate+help", "initialized"}));
    EXPECT_EQ(GetWindowLongA(hSheet, GWL_EXSTYLE) & WS_EX_CONTEXTHELP, 0);
}

TEST_F(SheetTest, SheetFitsTheLargestPage)
{
    HWND hSheet = Modeless();
    HWND hPage = g_Log.windows[0];
    // Page 0 is the widest and page 1 the tallest; every page gets the room of both.
    RECT want{0, 0, 180, 100};
    // The expected size is given in dialog units and converted with the page's own font, so the
    // check holds whatever pixel size the font gives.
    MapDialogRect(hPage, &want);
    RECT client;
    GetClientRect(hPage, &client);
    EXPECT_EQ(client.right, want.right);
    EXPECT_EQ(client.bottom, want.bottom);
    // The page lies inside the tab control's display area, the buttons below it.
    RECT page, tab, ok;
    GetWindowRect(hPage, &page);
    GetWindowRect(PropSheet_GetTabControl(hSheet), &tab);
    GetWindowRect(GetDlgItem(hSheet, IDOK), &ok);
    EXPECT_GT(page.top, tab.top);
    EXPECT_LE(page.bottom, tab.bottom);
    EXPECT_GE(ok.top, tab.bottom);
    RECT sheet;
    GetClientRect(hSheet, &sheet);
    // GetWindowRect gives screen coordinates, so the corner of OK is moved into the sheet's client
    // coordinates before it is compared with the client area.
    POINT br{ok.right, ok.bottom};
    ScreenToClient(hSheet, &br);
    EXPECT_LE(br.x, sheet.right);
    EXPECT_LE(br.y, sheet.bottom);
}

// Centring alone would push the sheet off the edge: a sheet 300 wide over the 60 wide owner at the
// left edge would start (300 - 60) / 2 = 120 dots outside. The sheet has to be shifted back onto
// the work area at both corners.
TEST_F(SheetTest, ASheetCentredOverASmallOwnerAtAnEdgeStaysOnTheWorkArea)
{
    RECT work{};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    // Owners smaller than the sheet in the work area's top-left and bottom-right corners.
    for (const POINT corner : {POINT{work.left, work.top}, POINT{work.right - 60, work.bottom - 40}})
    {
        // Replaces the owner made by SetUp, which is larger and stands elsewhere, before the sheet
        // is centred over it.
        DestroyWindow(m_hOwner);
        m_hOwner = MakeTopWindow(corner.x, corner.y, 60, 40);
        HWND hSheet = Modeless();
        ASSERT_TRUE(hSheet);
        RECT rc{};
        GetWindowRect(hSheet, &rc);
        EXPECT_GE(rc.left, work.left);
        EXPECT_GE(rc.top, work.top) << "the caption is on the screen";
        EXPECT_LE(rc.right, work.right);
        EXPECT_LE(rc.bottom, work.bottom);
        DestroyWindow(hSheet);
    }
}

TEST_F(SheetTest, PageStaysInFrontWhenTheTabControlRepaints)
{
    HWND hSheet = Modeless();
    HWND hEdit = GetDlgItem(g_Log.windows[0], IDC_PAGE_EDIT);
    ASSERT_TRUE(hEdit);
    const COLORREF white = GetSysColor(COLOR_WINDOW);
    ASSERT_EQ(PlatformTest_GetPixel(hEdit, 3, 3), white);
    // A repaint of the tab control alone (its focus frame, a hover) leaves the page on top of it.
    HWND hTab = PropSheet_GetTabControl(hSheet);
    // Focus and invalidation touch the tab control only, and UpdateWindow makes it paint at once,
    // without the page being invalidated here. A tab control that drew over its display area would
    // therefore show in the two pixels read below.
    SetFocus(hTab);
    InvalidateRect(hTab, nullptr, TRUE);
    UpdateWindow(hTab);
    PumpSheet(hSheet);
    EXPECT_EQ(PlatformTest_GetPixel(hEdit, 3, 3), white);
    EXPECT_EQ(PlatformTest_GetPixel(g_Log.windows[0], 1, 1), GetSysColor(COLOR_BTNFACE));
}

// A refusal has to hold for each way of leaving the page: a tab click, a change made by the
// program, and OK.
TEST_F(SheetTest, KillActiveAnswerKeepsThePage)
{
    HWND hSheet = Modeless();
    g_Log.answers[{0, PSN_KILLACTIVE}] = TRUE;
    ClickTab(hSheet, 1);
    EXPECT_EQ(PropSheet_GetCurrentPageHwnd(hSheet), g_Log.windows[0]);
    // The tab row must agree with the page still shown, so its selection is back at 0 as well.
    EXPECT_EQ(SendMessageA(PropSheet_GetTabControl(hSheet), TCM_GETCURSEL, 0, 0), 0);
    EXPECT_FALSE(PropSheet_SetCurSel(hSheet, nullptr, 2));
    // Neither target page was made: the current page is asked first, and its refusal ends the
    // change before a window is created.
    EXPECT_EQ(g_Log.windows.count(1) + g_Log.windows.count(2), 0u);
    // OK is refused as well: nothing applies and the sheet stays open.
    g_Log.events.clear();
    ClickButton(hSheet, IDOK);
    EXPECT_EQ(g_Log.events, (std::vector<std::string>{"0:killactive"}));
    EXPECT_NE(PropSheet_GetCurrentPageHwnd(hSheet), nullptr);

    g_Log.answers.clear();
    EXPECT_TRUE(PropSheet_SetCurSel(hSheet, nullptr, 2));
    EXPECT_EQ(PropSheet_GetCurrentPageHwnd(hSheet), g_Log.windows[2]);
    EXPECT_TRUE(PropSheet_SetCurSel(hSheet, m_Pages[1], 0)); // the handle wins over the index
    EXPECT_EQ(PropSheet_GetCurrentPageHwnd(hSheet), g_Log.windows[1]);
}

TEST_F(SheetTest, ApplyIsEnabledByChangedAndAppliesWithoutClosing)
{
    HWND hSheet = Modeless();
    HWND hApply = GetDlgItem(hSheet, IDC_PROPSHEET_APPLYNOW);
    EXPECT_FALSE(IsWindowEnabled(hApply));
    ClickButton(hSheet, IDC_PROPSHEET_APPLYNOW); // greyed: nothing happens
    // The two events are the "0:init" and "0:setactive" of the opening, so the click on the greyed
    // button added none.
    EXPECT_EQ(g_Log.events.size(), 2u);

    // The page names itself by its window in wParam. Changed and unchanged are sent in turn to see
    // the button follow both ways, then changed again so that Apply can be pressed.
    SendMessageA(hSheet, PSM_CHANGED, reinterpret_cast<WPARAM>(g_Log.windows[0]), 0);
    EXPECT_TRUE(IsWindowEnabled(hApply));
    SendMessageA(hSheet, PSM_UNCHANGED, reinterpret_cast<WPARAM>(g_Log.windows[0]), 0);
    EXPECT_FALSE(IsWindowEnabled(hApply));
    SendMessageA(hSheet, PSM_CHANGED, reinterpret_cast<WPARAM>(g_Log.windows[0]), 0);

    g_Log.events.clear();
    ClickButton(hSheet, IDC_PROPSHEET_APPLYNOW);
    // Apply asks the page to let go, applies without the "(ok)" mark, and activates the same page
    // again; the button is greyed once more because nothing is left to apply.
    EXPECT_EQ(g_Log.events, (std::vector<std::string>{"0:killactive", "0:apply", "0:setactive"}));
    EXPECT_FALSE(IsWindowEnabled(hApply));
    EXPECT_EQ(PropSheet_GetCurrentPageHwnd(hSheet), g_Log.windows[0]);
}

// All three pages exist and page 2 is current when OK is pressed. Page 0 has already applied when
// page 1 refuses, page 2 is then not asked to apply, and the sheet moves to page 1, the one that
// refused.
TEST_F(SheetTest, InvalidApplyKeepsTheSheetOpenOnThatPage)
{
    HWND hSheet = Modeless();
    ClickTab(hSheet, 1);
    ClickTab(hSheet, 2);
    g_Log.answers[{1, PSN_APPLY}] = PSNRET_INVALID;
    g_Log.events.clear();
    ClickButton(hSheet, IDOK);
    EXPECT_EQ(g_Log.events,
              (std::vector<std::string>{"2:killactive", "0:apply(ok)", "1:apply(ok)", "1:setactive"}));
    EXPECT_EQ(PropSheet_GetCurrentPageHwnd(hSheet), g_Log.windows[1]);
}

// The question goes to the current page alone, the reset to the pages that were made. Page 2 was
// never shown, so it appears in neither list.
TEST_F(SheetTest, CancelResetsTheMadePagesUnlessTheCurrentPageRefuses)
{
    HWND hSheet = Modeless();
    ClickTab(hSheet, 1);
    g_Log.answers[{1, PSN_QUERYCANCEL}] = TRUE;
    g_Log.events.clear();
    ClickButton(hSheet, IDCANCEL);
    EXPECT_EQ(g_Log.events, (std::vector<std::string>{"1:querycancel"}));
    EXPECT_NE(PropSheet_GetCurrentPageHwnd(hSheet), nullptr);

    g_Log.answers.clear();
    g_Log.events.clear();
    // Escape in the page's edit is the sheet's キャンセル.
    SetFocus(GetDlgItem(g_Log.windows[1], IDC_PAGE_EDIT));
    PlatformTest_TypeKey(VK_ESCAPE);
    PumpSheet(hSheet);
    EXPECT_EQ(g_Log.events, (std::vector<std::string>{"1:querycancel", "0:reset", "1:reset"}));
    EXPECT_EQ(PropSheet_GetCurrentPageHwnd(hSheet), nullptr);
}

TEST_F(SheetTest, KeyboardChangesPagesAndEnterInAPageIsOk)
{
    HWND hSheet = Modeless();
    SetFocus(GetDlgItem(g_Log.windows[0], IDC_PAGE_EDIT));
    // Ctrl stays down over the following keys. Ctrl+Tab goes from page 0 to 1; with Shift added,
    // two more Tabs go from 1 to 0 and from 0 round to 2. Both modifiers are released before the
    // next part, where a held key would change what Enter means.
    PlatformTest_Key(VK_CONTROL, TRUE, "");
    PlatformTest_TypeKey(VK_TAB);
    PumpSheet(hSheet);
    EXPECT_EQ(PropSheet_GetCurrentPageHwnd(hSheet), g_Log.windows[1]);
    PlatformTest_Key(VK_SHIFT, TRUE, "");
    PlatformTest_TypeKey(VK_TAB);
    PlatformTest_TypeKey(VK_TAB); // wraps from the first page to the last
    PlatformTest_Key(VK_SHIFT, FALSE, "");
    PlatformTest_Key(VK_CONTROL, FALSE, "");
    PumpSheet(hSheet);
    EXPECT_EQ(PropSheet_GetCurrentPageHwnd(hSheet), g_Log.windows[2]);

    // A program whose loop gives the page's own dialog handling the message first (as the editor's
    // window list does) still reaches the sheet's OK with Enter.
    SetFocus(GetDlgItem(g_Log.windows[2], IDC_PAGE_EDIT));
    PlatformTest_TypeKey(VK_RETURN);
    g_Log.events.clear();
    MSG m;
    // Unlike PumpSheet, this hands the messages to the page's window and not to the sheet, so
    // Enter has to find its way from the page up to the sheet's OK.
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
        if (!IsDialogMessageA(g_Log.windows[2], &m))
        {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    EXPECT_EQ(g_Log.events,
              (std::vector<std::string>{"2:killactive", "0:apply(ok)", "1:apply(ok)", "2:apply(ok)"}));
    EXPECT_EQ(PropSheet_GetCurrentPageHwnd(hSheet), nullptr);
}

// PropertySheetA does not return until the sheet closes, so the button press is set up beforehand
// in g_Log and sent by the start page as it becomes active.
TEST_F(SheetTest, ModalSheetReturnsWhetherItAppliedAndDisablesItsOwner)
{
    struct cCase
    {
        std::vector<int> presses; // PSBTN_ codes, one per activation
        INT_PTR result;
    };
    const cCase cases[] = {{{PSBTN_OK}, 1}, {{PSBTN_CANCEL}, 0}};
    for (const cCase& c : cases)
    {
        // A fresh log for each case; setting hOwner turns on the sampling of the owner's state
        // inside PageProc.
        g_Log = cPageLog{};
        g_Log.hOwner = m_hOwner;
        g_Log.nPressOnActivate = c.presses[0];
        PROPSHEETPAGEA psp[2]{};
        for (int i = 0; i < 2; ++i)
        {
            psp[i].dwSize = PROPSHEETPAGEA_SIZE32;
            psp[i].hInstance = SheetsSelf();
            psp[i].pszTemplate = MAKEINTRESOURCEA(i ? IDD_PAGE_SECOND : IDD_PAGE_FIRST);
            psp[i].pfnDlgProc = &PageProc;
            // Numbers that differ from the array positions. The start page is element 1, so 40 + 1
            // = 41 must arrive; 40 would mean that the first element was used.
            psp[i].lParam = 40 + i;
        }
        PROPSHEETHEADERA h{};
        h.dwSize = PROPSHEETHEADERA_SIZE32;
        // Says that the header's ppsp, an array of page structures, is to be read, in place of the
        // array of page handles used by the other sheets.
        h.dwFlags = PSH_PROPSHEETPAGE;
        h.hwndParent = m_hOwner;
        h.hInstance = SheetsSelf();
        h.nPages = 2;
        h.nStartPage = 1;
        h.ppsp = psp;
        EXPECT_EQ(PropertySheetA(&h), c.result);
        EXPECT_EQ(g_Log.initParam, 41); // the start page, with its own PROPSHEETPAGEA's lParam
        // Sampled while the sheet was open; the next check, made after the return, shows that the
        // owner has been enabled again.
        EXPECT_FALSE(g_Log.bOwnerEnabledWhileOpen);
        EXPECT_TRUE(IsWindowEnabled(m_hOwner));
    }
}

// Cancel alone makes a modal sheet return 0, but here a page had applied before, so the result has
// to be 1 for the caller to know that something changed.
TEST_F(SheetTest, ModalSheetAppliedThenCancelledReturnsOne)
{
    HPROPSHEETPAGE page = MakePage(IDD_PAGE_FIRST, 0);
    PROPSHEETHEADERA h{};
    h.dwSize = PROPSHEETHEADERA_SIZE32;
    h.hwndParent = m_hOwner;
    h.hInstance = SheetsSelf();
    h.nPages = 1;
    h.phpage = &page;
    // Apply is greyed until the page reports a change; do that first, then Apply, then Cancel.
    const UINT_PTR timer =
        SetTimer(nullptr, 0, 10,
                 [](HWND, UINT, UINT_PTR, DWORD)
                 {
                     // Static because the lambda must be captureless to serve as a timer
                     // procedure. It runs from within the modal loop: the first tick reports a
                     // change, the second presses Apply, the third Cancel, and later ticks send
                     // nothing.
                     static int step = 0;
                     HWND hPage = g_Log.windows[0];
                     HWND hSheet = GetParent(hPage);
                     if (step == 0)
                         SendMessageA(hSheet, PSM_CHANGED, reinterpret_cast<WPARAM>(hPage), 0);
                     else if (step == 1)
                         SendMessageA(hSheet, PSM_PRESSBUTTON, PSBTN_APPLYNOW, 0);
                     else if (step == 2)
                         SendMessageA(hSheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
                     ++step;
                 });
    EXPECT_EQ(PropertySheetA(&h), 1);
    KillTimer(nullptr, timer);
    // The "setactive" after "apply" shows the sheet stayed open, and Cancel still asks and resets
    // the page although it has applied.
    EXPECT_EQ(g_Log.events, (std::vector<std::string>{"0:init", "0:setactive", "0:killactive", "0:apply",
                                                      "0:setactive", "0:querycancel", "0:reset"}));
}

// Wrong structure sizes must be refused before the fields are believed, and a sheet that could not
// be made must not take the pages along.
TEST_F(SheetTest, PageAndHeaderSizesAreChecked)
{
    PROPSHEETPAGEA psp{};
    psp.hInstance = SheetsSelf();
    psp.pszTemplate = MAKEINTRESOURCEA(IDD_PAGE_FIRST);
    psp.pfnDlgProc = &PageProc;
    for (DWORD size : {DWORD(0), DWORD(20), DWORD(44)})
    {
        psp.dwSize = size;
        EXPECT_EQ(CreatePropertySheetPageA(&psp), nullptr) << size;
    }
    // Both the short size and the full one give a page. Destroying it works once; the second call
    // on the same handle has to report failure.
    for (DWORD size : {DWORD(PROPSHEETPAGEA_SIZE32), DWORD(sizeof psp)})
    {
        psp.dwSize = size;
        HPROPSHEETPAGE page = CreatePropertySheetPageA(&psp);
        EXPECT_NE(page, nullptr) << size;
        EXPECT_TRUE(DestroyPropertySheetPage(page));
        EXPECT_FALSE(DestroyPropertySheetPage(page));
    }
    psp.dwSize = PROPSHEETPAGEA_SIZE32;
    HPROPSHEETPAGE page = CreatePropertySheetPageA(&psp);
    PROPSHEETHEADERA h{};
    // Too small for a header. The page passed with it is valid and stays the test's, which is why
    // it can still be destroyed at the end.
    h.dwSize = 30;
    h.dwFlags = PSH_MODELESS;
    h.nPages = 1;
    h.phpage = &page;
    EXPECT_EQ(PropertySheetA(&h), 0);
    // A template that is not there fails the sheet and leaves the page to its owner.
    psp.pszTemplate = MAKEINTRESOURCEA(1);
    // Making the page succeeds even though its template does not exist; the failure comes only
    // when the sheet needs the template.
    HPROPSHEETPAGE missing = CreatePropertySheetPageA(&psp);
    h.dwSize = PROPSHEETHEADERA_SIZE32;
    h.phpage = &missing;
    EXPECT_EQ(PropertySheetA(&h), 0);
    EXPECT_TRUE(DestroyPropertySheetPage(missing));
    EXPECT_TRUE(DestroyPropertySheetPage(page));
}

// ---- Tab control --------------------------------------------------------------------------------

class TabTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_hParent = MakeTopWindow(20, 20, 400, 200);
        // The 7 in the menu argument is the child's id, which the handler below expects back in
        // each notice.
        m_hTab = CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE, 10, 10, 300, 150, m_hParent,
                                 reinterpret_cast<HMENU>(7), nullptr, nullptr);
        // Stands in for the parent's window procedure: it takes the tab control's WM_NOTIFY, logs
        // it and answers it, and leaves other messages to the usual handling by returning false.
        Recorder().m_Handler = [this](HWND h, UINT msg, WPARAM, LPARAM lParam, LRESULT* r)
        {
            if (h != m_hParent || msg != WM_NOTIFY)
                return false;
            const auto* nm = reinterpret_cast<const NMHDR*>(lParam);
            EXPECT_EQ(nm->hwndFrom, m_hTab);
            EXPECT_EQ(nm->idFrom, 7u);
            m_Codes.push_back(nm->code);
            // The selection is read while the notice is being delivered, which shows whether it
            // came before or after the change.
            m_SelAtNotify.push_back(static_cast<int>(SendMessageA(m_hTab, TCM_GETCURSEL, 0, 0)));
            *r = nm->code == TCN_SELCHANGING && m_bRefuse;
            return true;
        };
    }
    void TearDown() override
    {
        // The handler refers to this fixture, so it is removed before the windows are cleaned up
        // and can send anything more.
        Recorder().m_Handler = nullptr;
        CleanUpWindows();
    }
    // The default position lies past the end, which appends the tab. The item's lParam is 100 plus
    // the position asked for, so a tab inserted at 0 carries 100 and an appended one 1100.
    void Add(const char* text, int at = 1000)
    {
        TCITEMA item{};
        item.mask = TCIF_TEXT | TCIF_PARAM;
        item.pszText = const_cast<char*>(text);
        item.lParam = 100 + at;
        SendMessageA(m_hTab, TCM_INSERTITEMA, at, reinterpret_cast<LPARAM>(&item));
    }
    RECT ItemRect(int i)
    {
        RECT r{};
        SendMessageA(m_hTab, TCM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r));
        return r;
    }
    void ClickItem(int i)
    {
        const RECT r = ItemRect(i);
        PlatformTest_Click(m_hTab, (r.left + r.right) / 2, (r.top + r.bottom) / 2, VK_LBUTTON);
        PumpMessages();
    }

    HWND m_hParent = nullptr, m_hTab = nullptr;
    std::vector<UINT> m_Codes;
    std::vector<int> m_SelAtNotify;
    // Read when TCN_SELCHANGING arrives: true vetoes a change by the user.
    bool m_bRefuse = false;
};

// A change by click or key is asked about first and told afterwards; one made with TCM_SETCURSEL
// sends neither notice.
TEST_F(TabTest, UserChangesAreAskedAndToldProgramChangesAreNot)
{
    Add("一");
    Add("二");
    Add("三");
    EXPECT_EQ(SendMessageA(m_hTab, TCM_GETCURSEL, 0, 0), 0);
    ClickItem(2);
    EXPECT_EQ(m_Codes, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
    // While being asked the old tab, 0, is still selected; when told, the new one, 2, already is.
    EXPECT_EQ(m_SelAtNotify, (std::vector<int>{0, 2}));
    EXPECT_EQ(GetFocus(), m_hTab);

    m_Codes.clear();
    m_bRefuse = true;
    ClickItem(1);
    PlatformTest_TypeKey(VK_LEFT);
    PumpMessages();
    // The click and the arrow key each asked once and were refused, so no TCN_SELCHANGE follows
    // either.
    EXPECT_EQ(m_Codes, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGING}));
    EXPECT_EQ(SendMessageA(m_hTab, TCM_GETCURSEL, 0, 0), 2);

    m_bRefuse = false;
    m_Codes.clear();
    // The result is the selection before the call, hence 2; an index past the last tab gives -1.
    EXPECT_EQ(SendMessageA(m_hTab, TCM_SETCURSEL, 0, 0), 2);
    EXPECT_EQ(SendMessageA(m_hTab, TCM_SETCURSEL, 5, 0), -1);
    EXPECT_TRUE(m_Codes.empty());

    // Keys: arrows stop at the ends, Ctrl+Tab wraps both ways.
    struct
    {
        UINT vk;
        bool bCtrl, bShift;
        int expected;
    } keys[] = {{VK_LEFT, false, false, 0}, {VK_RIGHT, false, false, 1}, {VK_TAB, true, false, 2},
                {VK_TAB, true, false, 0},   {VK_TAB, true, true, 2},     {VK_RIGHT, false, false, 2}};
    // The cases build on one another, starting from tab 0: left stays at 0, right gives 1,
    // Ctrl+Tab gives 2 and then wraps to 0, Ctrl+Shift+Tab wraps back to 2, and right stays at 2.
    // Changing one entry shifts those after it.
    for (const auto& k : keys)
    {
        if (k.bCtrl)
            PlatformTest_Key(VK_CONTROL, TRUE, "");
        if (k.bShift)
            PlatformTest_Key(VK_SHIFT, TRUE, "");
        PlatformTest_TypeKey(k.vk);
        if (k.bShift)
            PlatformTest_Key(VK_SHIFT, FALSE, "");
        if (k.bCtrl)
            PlatformTest_Key(VK_CONTROL, FALSE, "");
        PumpMessages();
        EXPECT_EQ(SendMessageA(m_hTab, TCM_GETCURSEL, 0, 0), k.expected) << k.vk;
    }
}

// Follows "b" through the list: selected at 1, pushed to 2 by an insert before it, back to 1 when
// that tab goes, and no selection (-1) once "b" itself is deleted.
TEST_F(TabTest, ItemsKeepTheirDataAndTheSelectionFollowsInsertsAndDeletes)
{
    Add("a");
    Add("b");
    Add("c");
    SendMessageA(m_hTab, TCM_SETCURSEL, 1, 0);
    Add("first", 0); // before the selection: the selected tab keeps being "b"
    EXPECT_EQ(SendMessageA(m_hTab, TCM_GETCURSEL, 0, 0), 2);
    char text[8] = "";
    TCITEMA item{};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = text;
    item.cchTextMax = 3; // "first" is cut to fit
    ASSERT_TRUE(SendMessageA(m_hTab, TCM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_STREQ(text, "fi");
    // The value Add stores for position 0: 100 + 0.
    EXPECT_EQ(item.lParam, 100);
    EXPECT_TRUE(SendMessageA(m_hTab, TCM_DELETEITEM, 0, 0));
    EXPECT_EQ(SendMessageA(m_hTab, TCM_GETCURSEL, 0, 0), 1);
    EXPECT_TRUE(SendMessageA(m_hTab, TCM_DELETEITEM, 1, 0));
    EXPECT_EQ(SendMessageA(m_hTab, TCM_GETCURSEL, 0, 0), -1);
    EXPECT_FALSE(SendMessageA(m_hTab, TCM_DELETEITEM, 5, 0));
    SendMessageA(m_hTab, TCM_DELETEALLITEMS, 0, 0);
    EXPECT_EQ(SendMessageA(m_hTab, TCM_GETITEMCOUNT, 0, 0), 0);
}

TEST_F(TabTest, AdjustRectConvertsBothWays)
{
    Add("一");
    RECT display{20, 30, 220, 130};
    RECT r = display;
    SendMessageA(m_hTab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&r));
    // The window rectangle must start above the display area by more than one tab's height. With
    // tabs 20 high, its top would have to be less than 30 - 20 = 10. Converting back then has to
    // give the first rectangle exactly.
    EXPECT_LT(r.top, display.top - ItemRect(0).bottom + ItemRect(0).top); // the tab row is above
    SendMessageA(m_hTab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.left, display.left);
    EXPECT_EQ(r.top, display.top);
    EXPECT_EQ(r.right, display.right);
    EXPECT_EQ(r.bottom, display.bottom);
}

TEST_F(TabTest, TabsThatDoNotFitGoOnInRowsOrScroll)
{
    // The ten captions of the database window in a control narrower than their row.
    const char* captions[] = {
        "基本アニメセット", "アニメ",         "キャラの専用bmp", "ソードタイプ", "エフェクト",
        "キャラエフェクト", "画面エフェクト", "ピクチャー",      "効果音",       "BGM"};
    for (const char* c : captions)
        Add(c);
    EXPECT_EQ(SendMessageA(m_hTab, TCM_GETROWCOUNT, 0, 0), 1);
    RECT last = ItemRect(9), client;
    GetClientRect(m_hTab, &client);
    EXPECT_GT(last.right, client.right); // off the end of the single row
    // Both places are noted before the scroll, because the arrow click changes what
    // TCM_GETITEMRECT reports.
    const RECT first = ItemRect(0), second = ItemRect(1);
    // The right arrow at the end of the row scrolls it by a tab; the selection stays.
    PlatformTest_Click(m_hTab, client.right - 4, first.top + 4, VK_LBUTTON);
    PumpMessages();
    // Scrolling by one tab shifts the row left by the first tab's width, and the click on the
    // arrow is not taken as a click on a tab.
    EXPECT_EQ(ItemRect(1).left, second.left - (first.right - first.left));
    EXPECT_EQ(SendMessageA(m_hTab, TCM_GETCURSEL, 0, 0), 0);
    EXPECT_TRUE(m_Codes.empty());

    // The style is changed on the living control, which has to lay out its tabs again without
    // being recreated.
    SetWindowLongA(m_hTab, GWL_STYLE, GetWindowLongA(m_hTab, GWL_STYLE) | TCS_MULTILINE);
    const int rows = static_cast<int>(SendMessageA(m_hTab, TCM_GETROWCOUNT, 0, 0));
    EXPECT_GE(rows, 2);
    for (int i = 0; i < 10; ++i)
    {
        const RECT r = ItemRect(i);
        EXPECT_GE(r.left, 0) << i;
        EXPECT_LE(r.right, client.right) << i;
    }
    // The selected tab's row touches the display area; choosing a tab of another row moves it there.
    const LONG bottomRow = ItemRect(0).bottom;
    // Tab 0 is selected, so its row is the lowest one; tab 9 must sit in a higher row, or choosing
    // it would prove nothing.
    EXPECT_GT(bottomRow, ItemRect(9).bottom);
    ClickItem(9);
    EXPECT_EQ(SendMessageA(m_hTab, TCM_GETCURSEL, 0, 0), 9);
    EXPECT_EQ(ItemRect(9).bottom, bottomRow);
    EXPECT_LT(ItemRect(0).bottom, bottomRow);
}

// ---- Up-down and track bar ----------------------------------------------------------------------

struct cParentLog
{
    std::vector<NMUPDOWN> deltas;
    std::vector<std::pair<UINT, WPARAM>> scrolls; // WM_HSCROLL / WM_VSCROLL with wParam
    // Answer to UDN_DELTAPOS: true refuses the step.
    bool bRefuse = false;
};
cParentLog g_Parent;

// Plays the program's part for the spin dialog: it logs each step the up-downs propose and each
// scroll message, in separate lists.
INT_PTR CALLBACK SpinsProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg)
    {
        case WM_INITDIALOG:
            return TRUE;
        case WM_NOTIFY:
        {
            // NMUPDOWN starts with NMHDR, so the code is checked before the fields that belong to
            // UDN_DELTAPOS are copied.
            const auto* nm = reinterpret_cast<const NMUPDOWN*>(lParam);
            if (nm->hdr.code != UDN_DELTAPOS)
                return FALSE;
            g_Parent.deltas.push_back(*nm);
            SetWindowLongPtrA(h, DWLP_MSGRESULT, g_Parent.bRefuse);
            return TRUE;
        }
        case WM_HSCROLL:
        case WM_VSCROLL:
            g_Parent.scrolls.push_back({msg, wParam});
            return TRUE;
        default:
            return FALSE;
    }
}

class SpinTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Parent = cParentLog{};
        m_hDlg = CreateDialogParamA(SheetsSelf(), MAKEINTRESOURCEA(IDD_SPINS), nullptr, &SpinsProc, 0);
        ASSERT_TRUE(m_hDlg);
        m_hSpin = GetDlgItem(m_hDlg, IDC_SPIN);
        m_hEdit = GetDlgItem(m_hDlg, IDC_SPIN_EDIT);
        PumpMessages();
    }
    void TearDown() override
    {
        // One test stops the clock. It is set back here and not in that test, so a failed ASSERT
        // cannot leave later tests with a clock that stands still.
        PlatformTest_UseRealClock();
        CleanUpWindows();
    }
    std::string Text(HWND h)
    {
        char buf[64];
        GetWindowTextA(h, buf, sizeof buf);
        return buf;
    }
    // Clicks close to the top or bottom edge, which falls in the upper or lower arrow whatever the
    // control's height; rc.bottom itself lies outside, hence the -2.
    void ClickArrow(HWND hSpin, bool bUp)
    {
        RECT rc;
        GetClientRect(hSpin, &rc);
        PlatformTest_Click(hSpin, rc.right / 2, bUp ? 1 : rc.bottom - 2, VK_LBUTTON);
        PumpMessages();
    }
    HWND m_hDlg = nullptr, m_hSpin = nullptr, m_hEdit = nullptr;
};

TEST_F(SpinTest, AutoBuddyIsTheControlBeforeAndTheBuddyIntegerFollowsThePosition)
{
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(m_hSpin, UDM_GETBUDDY, 0, 0)), m_hEdit);
    HWND hPlain = GetDlgItem(m_hDlg, IDC_PLAIN_SPIN);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(hPlain, UDM_GETBUDDY, 0, 0)),
              GetDlgItem(m_hDlg, IDC_PLAIN_EDIT));
    // The up-down sits at the buddy's right edge, the buddy narrowed by its width.
    RECT edit, spin;
    GetWindowRect(m_hEdit, &edit);
    GetWindowRect(m_hSpin, &spin);
    EXPECT_EQ(spin.left, edit.right);
    EXPECT_EQ(spin.top, edit.top);

    SendMessageA(m_hSpin, UDM_SETRANGE32, 0, 2000);
    // The result is the previous position, 0 here.
    EXPECT_EQ(SendMessageA(m_hSpin, UDM_SETPOS32, 0, 1234), 0);
    EXPECT_EQ(Text(m_hEdit), "1,234");
    SendMessageA(m_hSpin, UDM_SETPOS32, 0, 5000); // clamped into the range
    EXPECT_EQ(SendMessageA(m_hSpin, UDM_GETPOS32, 0, 0), 2000);
    SetWindowLongA(m_hSpin, GWL_STYLE, GetWindowLongA(m_hSpin, GWL_STYLE) | UDS_NOTHOUSANDS);
    SendMessageA(m_hSpin, UDM_SETPOS32, 0, 1500);
    EXPECT_EQ(Text(m_hEdit), "1500");

    // Without UDS_SETBUDDYINT (from the template, or cleared by the program) the buddy is not written.
    SendMessageA(hPlain, UDM_SETRANGE32, 0, 100);
    SendMessageA(hPlain, UDM_SETPOS32, 0, 42);
    EXPECT_EQ(Text(GetDlgItem(m_hDlg, IDC_PLAIN_EDIT)), "");
    SetWindowLongA(m_hSpin, GWL_STYLE, GetWindowLongA(m_hSpin, GWL_STYLE) & ~UDS_SETBUDDYINT);
    SendMessageA(m_hSpin, UDM_SETPOS32, 0, 7);
    // The step goes from 7 to 8 although the buddy still shows "1500": with UDS_SETBUDDYINT
    // cleared, the control neither writes the buddy nor takes its start from it.
    ClickArrow(m_hSpin, true);
    EXPECT_EQ(Text(m_hEdit), "1500");
    EXPECT_EQ(SendMessageA(m_hSpin, UDM_GETPOS32, 0, 0), 8);

    // The 16-bit range and position.
    SendMessageA(m_hSpin, UDM_SETRANGE, 0, MAKELONG(300, -5));
    // The 16-bit form packs the upper end into the low word and the lower end into the high word,
    // as signed values, so -5 must come back as -5 and not as 65531. The position makes the same
    // round trip through WORD with -3.
    int lo = 0, hi = 0;
    SendMessageA(m_hSpin, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi));
    EXPECT_EQ(lo, -5);
    EXPECT_EQ(hi, 300);
    SendMessageA(m_hSpin, UDM_SETPOS, 0, MAKELONG(static_cast<WORD>(-3), 0));
    EXPECT_EQ(static_cast<short>(LOWORD(SendMessageA(m_hSpin, UDM_GETPOS, 0, 0))), -3);
}

// One step runs in a fixed order: the parent gets the old position and the proposed change, may
// refuse, then position and buddy are updated and WM_VSCROLL is sent. From 10 the notice says 10
// and +1, and the scroll message carries 11.
TEST_F(SpinTest, DeltaPosComesFirstAndARefusalKeepsThePosition)
{
    SendMessageA(m_hSpin, UDM_SETRANGE32, 0, 100);
    SendMessageA(m_hSpin, UDM_SETPOS32, 0, 10);
    ClickArrow(m_hSpin, true);
    ASSERT_EQ(g_Parent.deltas.size(), 1u);
    EXPECT_EQ(g_Parent.deltas[0].hdr.hwndFrom, m_hSpin);
    EXPECT_EQ(g_Parent.deltas[0].hdr.idFrom, static_cast<UINT_PTR>(IDC_SPIN));
    EXPECT_EQ(g_Parent.deltas[0].iPos, 10);
    EXPECT_EQ(g_Parent.deltas[0].iDelta, 1);
    EXPECT_EQ(Text(m_hEdit), "11");
    ASSERT_EQ(g_Parent.scrolls.size(), 1u);
    EXPECT_EQ(g_Parent.scrolls[0].first, static_cast<UINT>(WM_VSCROLL));
    EXPECT_EQ(LOWORD(g_Parent.scrolls[0].second), SB_THUMBPOSITION);
    EXPECT_EQ(HIWORD(g_Parent.scrolls[0].second), 11);

    // A number typed into the buddy is where the next step starts.
    SetWindowTextA(m_hEdit, "50");
    ClickArrow(m_hSpin, false);
    EXPECT_EQ(g_Parent.deltas.back().iPos, 50);
    EXPECT_EQ(g_Parent.deltas.back().iDelta, -1);
    EXPECT_EQ(SendMessageA(m_hSpin, UDM_GETPOS32, 0, 0), 49);

    g_Parent.bRefuse = true;
    g_Parent.scrolls.clear();
    ClickArrow(m_hSpin, true);
    // The refused step leaves both the position and the buddy's text at 49.
    EXPECT_EQ(SendMessageA(m_hSpin, UDM_GETPOS32, 0, 0), 49);
    EXPECT_EQ(Text(m_hEdit), "49");
    EXPECT_EQ(g_Parent.scrolls.size(), 1u); // told all the same
    g_Parent.bRefuse = false;

    // The arrow keys in the buddy step too (UDS_ARROWKEYS).
    SetFocus(m_hEdit);
    PlatformTest_TypeKey(VK_UP);
    PumpMessages();
    EXPECT_EQ(SendMessageA(m_hSpin, UDM_GETPOS32, 0, 0), 50);
}

TEST_F(SpinTest, EndsClampOrWrapAndTheDefaultRangeRunsBackwards)
{
    struct
    {
        int nMin, nMax, nPos;
        bool bWrap, bUp;
        int expected;
    } cases[] = {{0, 10, 10, false, true, 10},  {0, 10, 10, true, true, 0},    {0, 10, 0, true, false, 10},
                 {-5, 5, -5, false, false, -5}, {100, 0, 50, false, true, 49}, {100, 0, 0, false, true, 0}};
    for (const auto& c : cases)
    {
        // The wrap style is taken off first, so that a case without it does not inherit it from
        // the one before.
        LONG style = GetWindowLongA(m_hSpin, GWL_STYLE) & ~UDS_WRAP;
        SetWindowLongA(m_hSpin, GWL_STYLE, style | (c.bWrap ? UDS_WRAP : 0));
        SendMessageA(m_hSpin, UDM_SETRANGE32, c.nMin, c.nMax);
        SendMessageA(m_hSpin, UDM_SETPOS32, 0, c.nPos);
        ClickArrow(m_hSpin, c.bUp);
        // The up arrow moves towards the second end of the range, so in 100 to 0 it goes from 50
        // down to 49 and stops at 0. With wrapping, up from 10 in 0 to 10 gives 0 and down from 0
        // gives 10.
        EXPECT_EQ(SendMessageA(m_hSpin, UDM_GETPOS32, 0, 0), c.expected)
            << c.nMin << ".." << c.nMax << " " << c.nPos;
    }
    // A new control has the range 100 to 0: the up arrow lowers the position.
    HWND fresh = CreateWindowExA(0, UPDOWN_CLASSA, "", WS_CHILD | WS_VISIBLE, 150, 5, 12, 20, m_hDlg, nullptr,
                                 nullptr, nullptr);
    SendMessageA(fresh, UDM_SETPOS32, 0, 50);
    // The clicks of the table above were logged too; without this the first entry would be one of
    // theirs.
    g_Parent.deltas.clear();
    ClickArrow(fresh, true);
    EXPECT_EQ(g_Parent.deltas.at(0).iDelta, -1);
    EXPECT_EQ(SendMessageA(fresh, UDM_GETPOS32, 0, 0), 49);
}

TEST_F(SpinTest, AHeldArrowRepeatsUntilReleased)
{
    // Time moves only when the test says so, which makes the repeat delays exact instead of
    // dependent on the machine's speed.
    PlatformTest_UseManualClock(1000);
    SendMessageA(m_hSpin, UDM_SETRANGE32, 0, 100);
    SendMessageA(m_hSpin, UDM_SETPOS32, 0, 0);
    RECT rc;
    GetClientRect(m_hSpin, &rc);
    POINT pt{rc.right / 2, 1};
    ClientToScreen(m_hSpin, &pt);
    PlatformTest_MouseMove(pt.x, pt.y);
    PlatformTest_MouseButton(VK_LBUTTON, TRUE);
    PumpMessages();
    EXPECT_EQ(SendMessageA(m_hSpin, UDM_GETPOS32, 0, 0), 1);
    PlatformTest_AdvanceClock(399);
    PumpMessages();
    EXPECT_EQ(SendMessageA(m_hSpin, UDM_GETPOS32, 0, 0), 1); // not yet
    for (int i = 0; i < 4; ++i)
    {
        // The press stepped to 1. This 1 ms completes the first wait of 399 + 1 = 400 ms and gives
        // 2; three further waits of 100 ms give 3, 4 and 5.
        PlatformTest_AdvanceClock(i == 0 ? 1 : 100);
        PumpMessages();
    }
    EXPECT_EQ(SendMessageA(m_hSpin, UDM_GETPOS32, 0, 0), 5);
    PlatformTest_MouseButton(VK_LBUTTON, FALSE);
    PumpMessages();
    // Long enough for several more repeats, so an unchanged 5 shows that releasing the button
    // ended them.
    PlatformTest_AdvanceClock(1000);
    PumpMessages();
    EXPECT_EQ(SendMessageA(m_hSpin, UDM_GETPOS32, 0, 0), 5);
}

TEST_F(SpinTest, TrackBarMovesByKeysAndClicksAndTellsTheParent)
{
    HWND hBar = GetDlgItem(m_hDlg, IDC_SLIDER);
    SendMessageA(hBar, TBM_SETRANGE, TRUE, MAKELONG(0, 100));
    SendMessageA(hBar, TBM_SETPAGESIZE, 0, 30);
    SendMessageA(hBar, TBM_SETLINESIZE, 0, 2);
    EXPECT_EQ(SendMessageA(hBar, TBM_GETRANGEMAX, 0, 0), 100);
    SetFocus(hBar);
    struct
    {
        UINT vk;
        int code;
        int pos;
    } keys[] = {{VK_RIGHT, TB_LINEDOWN, 52}, {VK_UP, TB_LINEUP, 50},    {VK_NEXT, TB_PAGEDOWN, 80},
                {VK_NEXT, TB_PAGEDOWN, 100}, {VK_PRIOR, TB_PAGEUP, 70}, {VK_HOME, TB_TOP, 0},
                {VK_END, TB_BOTTOM, 100}};
    SendMessageA(hBar, TBM_SETPOS, TRUE, 50);
    // Each key starts where the last one ended: 50, 52, 50, 80, then 110 cut to 100, 70, 0, 100. A
    // key sends its own code and then TB_ENDTRACK, so two messages are due each time.
    for (const auto& k : keys)
    {
        g_Parent.scrolls.clear();
        PlatformTest_TypeKey(k.vk);
        PumpMessages();
        EXPECT_EQ(SendMessageA(hBar, TBM_GETPOS, 0, 0), k.pos) << k.vk;
        ASSERT_EQ(g_Parent.scrolls.size(), 2u) << k.vk;
        EXPECT_EQ(g_Parent.scrolls[0].first, static_cast<UINT>(WM_HSCROLL));
        EXPECT_EQ(LOWORD(g_Parent.scrolls[0].second), k.code);
        EXPECT_EQ(LOWORD(g_Parent.scrolls[1].second), TB_ENDTRACK);
    }

    // A click beside the thumb moves it a page towards the click.
    SendMessageA(hBar, TBM_SETPOS, TRUE, 50);
    RECT channel, thumb;
    SendMessageA(hBar, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    g_Parent.scrolls.clear();
    PlatformTest_Click(hBar, channel.right - 1, (channel.top + channel.bottom) / 2, VK_LBUTTON);
    PumpMessages();
    // One page of 30 to the right of 50; the click at the channel's left end takes it back to 50,
    // where the drag below begins.
    EXPECT_EQ(SendMessageA(hBar, TBM_GETPOS, 0, 0), 80);
    ASSERT_EQ(g_Parent.scrolls.size(), 2u);
    EXPECT_EQ(LOWORD(g_Parent.scrolls[0].second), TB_PAGEDOWN);
    EXPECT_EQ(LOWORD(g_Parent.scrolls[1].second), TB_ENDTRACK);
    PlatformTest_Click(hBar, channel.left, (channel.top + channel.bottom) / 2, VK_LBUTTON);
    PumpMessages();
    EXPECT_EQ(SendMessageA(hBar, TBM_GETPOS, 0, 0), 50);

    // Dragging the thumb to the start.
    SendMessageA(hBar, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    // The end point lies 5 dots before the channel, so the drag also shows that the position stops
    // at the range's start.
    POINT grab{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2}, end{channel.left - 5, grab.y};
    ClientToScreen(hBar, &grab);
    ClientToScreen(hBar, &end);
    g_Parent.scrolls.clear();
    PlatformTest_MouseMove(grab.x, grab.y);
    PlatformTest_MouseButton(VK_LBUTTON, TRUE);
    PlatformTest_MouseMove(end.x, end.y);
    PlatformTest_MouseButton(VK_LBUTTON, FALSE);
    PumpMessages();
    EXPECT_EQ(SendMessageA(hBar, TBM_GETPOS, 0, 0), 0);
    // The single move gives one TB_THUMBTRACK, already with position 0; releasing the button gives
    // TB_THUMBPOSITION and then TB_ENDTRACK.
    ASSERT_EQ(g_Parent.scrolls.size(), 3u);
    EXPECT_EQ(LOWORD(g_Parent.scrolls[0].second), TB_THUMBTRACK);
    EXPECT_EQ(HIWORD(g_Parent.scrolls[0].second), 0);
    EXPECT_EQ(LOWORD(g_Parent.scrolls[1].second), TB_THUMBPOSITION);
    EXPECT_EQ(LOWORD(g_Parent.scrolls[2].second), TB_ENDTRACK);
}

} // namespace
