// The property sheet container on the null host: sheets made as the editor makes them (a derived
// class with its own page classes, registered with the pointer that holds it), driven through the
// window list's pre-translation as the editor's message loop drives them.
#include "common/dlg.h"
#include "common/main_window.h"
#include "common/prop_sheet.h"
#include "common/window_list.h"
#include "data/prop_sheet_res.h"
#include "testsupport/dialog_script.h"

#include <gtest/gtest.h>
#include <testhost_window.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

std::vector<std::string> g_Events; // "page:apply" as the pages hear PSN_APPLY
int g_nPagesDeleted = 0;
int g_nSheetsDeleted = 0;

// A page class as the editor writes one: kind 2, its own static procedure and instance pointer.
template <int N> class cPage : public cDlg
{
public:
    explicit cPage(cWindowList* pRegistry)
        : cDlg(IDD_SHEET_PAGE0 + N, nullptr, cWndBase::kKindPage, pRegistry)
    {
        s_pInstance = this;
        m_pfnClassProc = &Proc;
        SetSizeLimits(0, 0, 100, 100, 640, 480, 0, 0, 0, 0, 0, 0);
    }
    ~cPage() override
    {
        DestroyIfOpen();
        if (s_pInstance == this)
            s_pInstance = nullptr;
        ++g_nPagesDeleted;
    }
    static INT_PTR CALLBACK Proc(HWND h, UINT u, WPARAM w, LPARAM l)
    {
        return s_pInstance ? s_pInstance->DlgProc(h, u, w, l) : FALSE;
    }
    int DlgProc(HWND h, UINT u, WPARAM w, LPARAM l) override
    {
        const int nResult = WndProc(h, u, w, l);
        if (u == WM_INITDIALOG)
        {
            m_bReady = 1;
            return TRUE;
        }
        if (u == WM_NOTIFY)
        {
            if (reinterpret_cast<const NMHDR*>(l)->code == PSN_APPLY)
                g_Events.push_back(std::to_string(N) + ":apply");
            SetWindowLongPtrA(h, DWLP_MSGRESULT, 0);
            return TRUE;
        }
        return nResult;
    }
    void OnPaint() override { ++m_nPaints; }

    static inline cPage* s_pInstance = nullptr;
    int m_nPaints = 0;
};

template <int... N>
std::vector<cDlg*> MakePages(std::integer_sequence<int, N...>, int nCount, cWindowList* pReg)
{
    std::vector<cDlg*> pages;
    ((N < nCount ? pages.push_back(new cPage<N>(pReg)) : void()), ...);
    return pages;
}

// A sheet as the editor's sheet classes are made: registered by its constructor with the address of
// the pointer that holds it; it owns its pages.
class cTestSheet : public cPropSheet
{
public:
    cTestSheet(int bMode, cWndBase* pOwner, cWindowList* pRegistry, cTestSheet** ppHolder, int nPages)
        : cPropSheet(bMode, pOwner, pRegistry)
    {
        m_pRegistryKey = this;
        pRegistry->AddSheet(this, ppHolder);
        m_vOwned = MakePages(std::make_integer_sequence<int, 10>(), nPages, pRegistry);
        for (cDlg* p : m_vOwned)
            AddPage(p);
        Create();
        SetWindowTextA(m_hSheet, "データベース");
    }
    ~cTestSheet() override
    {
        for (cDlg* p : m_vOwned)
            delete p;
        ++g_nSheetsDeleted;
    }
    std::vector<cDlg*> m_vOwned;
};

class PropSheet : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Events.clear();
        g_nPagesDeleted = g_nSheetsDeleted = 0;
        WNDCLASSA wc{};
        wc.lpfnWndProc = &OwnerProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "MgSheetOwner";
        RegisterClassA(&wc);
        m_hOwner = CreateWindowExA(0, "MgSheetOwner", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                   nullptr, GetModuleHandleA(nullptr), nullptr);
        SetMainWindow(m_hOwner);
        m_Owner.m_hWnd = m_hOwner;
        s_nOwnerApps = 0;
    }
    void TearDown() override
    {
        delete m_pSheet;
        m_pSheet = nullptr;
        Loop();
        SetMainWindow(nullptr);
        DestroyWindow(m_hOwner);
        PumpMessages();
    }

    static LRESULT CALLBACK OwnerProc(HWND h, UINT u, WPARAM w, LPARAM l)
    {
        if (u == WM_APP)
            ++s_nOwnerApps;
        return DefWindowProcA(h, u, w, l);
    }

    // The editor's loop: every message is offered to the window list first.
    void Loop()
    {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
        {
            if (m_List.PreTranslate(&m))
                continue;
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    }

    HWND Tab() const
    {
        return reinterpret_cast<HWND>(SendMessageA(m_pSheet->m_hSheet, PSM_GETTABCONTROL, 0, 0));
    }

    bool IsRegistered(const cDlg* p) const
    {
        for (const cWndBase* w : m_List.Windows())
            if (w == p)
                return true;
        return false;
    }

    static inline int s_nOwnerApps = 0;
    HWND m_hOwner = nullptr;
    cTopWnd m_Owner;
    cWindowList m_List;
    cTestSheet* m_pSheet = nullptr;
};

TEST_F(PropSheet, FirstArgumentZeroStillMakesAModelessSheetWithCaptionTabs)
{
    m_pSheet = new cTestSheet(0, &m_Owner, &m_List, &m_pSheet, 3);
    Loop();
    EXPECT_EQ(m_pSheet->m_bModeless, 1);
    ASSERT_TRUE(IsWindow(m_pSheet->m_hSheet)); // the sheet returned at once with its window
    EXPECT_TRUE(IsWindowVisible(m_pSheet->m_hSheet));
    EXPECT_EQ(GetWindowLongA(m_pSheet->m_hSheet, GWL_EXSTYLE) & WS_EX_CONTEXTHELP, 0);
    char title[32];
    GetWindowTextA(m_pSheet->m_hSheet, title, sizeof title);
    EXPECT_STREQ(title, "データベース");
    const char* captions[] = {"基本アニメセット", "アニメ", "キャラの専用bmp"};
    for (int i = 0; i < 3; ++i)
    {
        char text[64] = "";
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(Tab(), TCM_GETITEMA, i, reinterpret_cast<LPARAM>(&item));
        EXPECT_STREQ(text, captions[i]);
        cDlg* page = m_pSheet->m_vPages.At(i);
        EXPECT_EQ(page->m_bModeless, 1);
        EXPECT_EQ(page->m_pSheet, m_pSheet);
        EXPECT_EQ(page->m_hSheet, m_pSheet->m_hSheet);
    }
    // Page 0 has its window and is registered (as a modeless dialog); the others have neither yet.
    EXPECT_TRUE(m_pSheet->m_vPages.At(0)->m_hWnd);
    EXPECT_TRUE(IsRegistered(m_pSheet->m_vPages.At(0)));
    EXPECT_FALSE(m_pSheet->m_vPages.At(1)->m_hWnd);
    EXPECT_FALSE(IsRegistered(m_pSheet->m_vPages.At(1)));
}

TEST_F(PropSheet, OkAppliesThePagesAndTheNextMessageDeletesTheSheet)
{
    m_pSheet = new cTestSheet(1, &m_Owner, &m_List, &m_pSheet, 3);
    m_pSheet->SetCurPage(2);
    Loop();
    PlatformTest_Click(GetDlgItem(m_pSheet->m_hSheet, IDOK), 5, 5, VK_LBUTTON);
    PumpMessages(); // handled without the window list: the sheet is closed but still there
    EXPECT_EQ(g_Events, (std::vector<std::string>{"0:apply", "2:apply"}));
    ASSERT_NE(m_pSheet, nullptr);
    const HWND hSheet = m_pSheet->m_hSheet;
    EXPECT_TRUE(IsWindow(hSheet));
    EXPECT_EQ(SendMessageA(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0), 0);

    PostMessageA(m_hOwner, WM_APP, 0, 0);
    Loop();
    EXPECT_EQ(m_pSheet, nullptr);
    EXPECT_EQ(g_nSheetsDeleted, 1);
    EXPECT_EQ(g_nPagesDeleted, 3);
    EXPECT_FALSE(IsWindow(hSheet));
    EXPECT_EQ(s_nOwnerApps, 0); // the message that showed the closed sheet was dropped
    EXPECT_TRUE(m_List.Sheets().empty());
    EXPECT_TRUE(m_List.Windows().empty());
}

TEST_F(PropSheet, CurrentPageOfATenPageSheet)
{
    m_pSheet = new cTestSheet(1, &m_Owner, &m_List, &m_pSheet, 10);
    Loop();
    EXPECT_EQ(m_pSheet->GetCurPage(), 0);
    m_pSheet->SetCurPage(7);
    EXPECT_EQ(m_pSheet->GetCurPage(), 7);
    // The user's choice of tab, by mouse and by Ctrl+Tab through the loop's sheet keyboard.
    RECT r;
    ASSERT_TRUE(SendMessageA(Tab(), TCM_GETITEMRECT, 9, reinterpret_cast<LPARAM>(&r)));
    PlatformTest_Click(Tab(), (r.left + r.right) / 2, (r.top + r.bottom) / 2, VK_LBUTTON);
    Loop();
    EXPECT_EQ(m_pSheet->GetCurPage(), 9);
    PlatformTest_Key(VK_CONTROL, TRUE, "");
    PlatformTest_TypeKey(VK_TAB);
    PlatformTest_Key(VK_CONTROL, FALSE, "");
    Loop();
    EXPECT_EQ(m_pSheet->GetCurPage(), 0);
    const int nPaints = cPage<0>::s_pInstance->m_nPaints;
    m_pSheet->PaintCurPage();
    EXPECT_EQ(cPage<0>::s_pInstance->m_nPaints, nPaints + 1);
}

TEST_F(PropSheet, EnableAllAndShowAllReachTheSheet)
{
    m_pSheet = new cTestSheet(1, &m_Owner, &m_List, &m_pSheet, 2);
    Loop();
    HWND hSheet = m_pSheet->m_hSheet;
    m_List.EnableAll(false);
    EXPECT_NE(GetWindowLongA(hSheet, GWL_STYLE) & WS_DISABLED, 0);
    m_List.ShowAll(false);
    EXPECT_FALSE(IsWindowVisible(hSheet));
    m_List.EnableAll(true);
    m_List.ShowAll(true);
    EXPECT_EQ(GetWindowLongA(hSheet, GWL_STYLE) & WS_DISABLED, 0);
    EXPECT_TRUE(IsWindowVisible(hSheet));
}

TEST_F(PropSheet, CancelClosesWithoutApplyingAndAnUnregisteredSheetReportsItsEnd)
{
    m_pSheet = new cTestSheet(1, &m_Owner, &m_List, &m_pSheet, 2);
    Loop();
    PlatformTest_Click(GetDlgItem(m_pSheet->m_hSheet, IDCANCEL), 5, 5, VK_LBUTTON);
    Loop();
    EXPECT_TRUE(g_Events.empty());
    EXPECT_EQ(m_pSheet, nullptr);

    // A sheet that never registered still goes, with the error box.
    cErrorBoxAnswer answer;
    auto* pLoose = new cPropSheet(1, &m_Owner, &m_List);
    delete pLoose;
    ASSERT_EQ(answer.m_vTexts.size(), 1u);
    EXPECT_NE(answer.m_vTexts[0].find("ウインドウの破棄に失敗！"), std::string::npos);
}

} // namespace
