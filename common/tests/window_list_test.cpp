// The window registry's accelerator step and the window base's popup menu, on the null host.
#include "common/window_list.h"
#include "common/wnd_base.h"

#include <gtest/gtest.h>
#include <prsht.h>
#include <testhost_window.h>

#include <functional>
#include <vector>

namespace
{

// Drives the registry's accelerator step and the base's popup menu with injected keys and mouse
// input, and judges them by the commands a recording window receives. The fixture registers one
// such window with two edits in it, and its loop offers each message to the registry before
// dispatching it. Tests attach a table to a control, a window or a page, move the focus or the
// activation, type a key and compare the record.
constexpr WORD kCmdCopy = 40001;
constexpr WORD kCmdRefresh = 40015;

// A window of the base whose object rides in the window's user data, recording its commands.
class cRecWnd : public cTopWnd
{
public:
    // Commands from accelerators and menus; the edits' notifications carry their window.
    void OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // Moving the focus makes an edit notify its parent, which would otherwise mix with the
        // expected commands.
        if (!lParam)
            m_Commands.push_back(wParam);
    }

    HWND Create(DWORD dwStyle, HWND hParent, int x, int y)
    {
        // Proc picks the object up from the creation parameter, so the object must outlive its
        // window.
        return CreateWindowExA(0, ClassName(), "", dwStyle, x, y, 200, 150, hParent, nullptr, nullptr, this);
    }

    static const char* ClassName()
    {
        static bool bRegistered = false;
        // The flag lasts for the whole process, because a second registration of the same class
        // name would fail in the next test.
        if (!bRegistered)
        {
            WNDCLASSA wc{};
            wc.lpfnWndProc = Proc;
            wc.lpszClassName = "MgListTestWnd";
            RegisterClassA(&wc);
            bRegistered = true;
        }
        return "MgListTestWnd";
    }

    // Holds the whole wParam: the id in the low word, and in the high word 1 for an accelerator or
    // 0 for a menu.
    std::vector<WPARAM> m_Commands;
    // Runs once, from inside the menu's modal loop, with the popup's window.
    std::function<void(HWND hPopup)> m_OnMenuIdle;
    HWND m_hCurrentPage = nullptr; // answered to PSM_GETCURRENTPAGEHWND, as a sheet does

private:
    static LRESULT CALLBACK Proc(HWND h, UINT u, WPARAM w, LPARAM l)
    {
        if (u == WM_NCCREATE)
            SetWindowLongPtrA(
                h, GWLP_USERDATA,
                reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(l)->lpCreateParams));
        auto* p = reinterpret_cast<cRecWnd*>(GetWindowLongPtrA(h, GWLP_USERDATA));
        // Messages that come before WM_NCCREATE, or after the pointer is cleared, have no object
        // and get the default handling.
        if (!p)
            return DefWindowProcA(h, u, w, l);
        // Answered ahead of WndProc because the handle itself must be the result, while a message
        // handled there returns 0.
        if (u == PSM_GETCURRENTPAGEHWND)
            return reinterpret_cast<LRESULT>(p->m_hCurrentPage);
        if (u == WM_ENTERIDLE && p->m_OnMenuIdle)
        {
            // The step is copied and the member cleared before the call, since the input it
            // injects may bring another WM_ENTERIDLE that must not run it again.
            auto step = p->m_OnMenuIdle;
            p->m_OnMenuIdle = nullptr;
            step(reinterpret_cast<HWND>(l));
        }
        if (u == WM_NCDESTROY)
            SetWindowLongPtrA(h, GWLP_USERDATA, 0);
        if (p->WndProc(h, u, w, l))
            return 0;
        return DefWindowProcA(h, u, w, l);
    }
};

void Chord(std::vector<UINT> mods, UINT vk)
{
    for (UINT m : mods)
        PlatformTest_Key(m, TRUE, nullptr);
    PlatformTest_TypeKey(vk);
    for (auto it = mods.rbegin(); it != mods.rend(); ++it)
        PlatformTest_Key(*it, FALSE, nullptr);
}

class WindowList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // FVIRTKEY makes 'C' a virtual key, matched against key-down messages, and FCONTROL
        // demands that Ctrl is held.
        ACCEL copy[] = {{FVIRTKEY | FCONTROL, 'C', kCmdCopy}};
        ACCEL refresh[] = {{FVIRTKEY, VK_F5, kCmdRefresh}};
        m_hListTable = CreateAcceleratorTableA(copy, 1);
        m_hWindowTable = CreateAcceleratorTableA(refresh, 1);
        m_hWnd = m_Wnd.Create(WS_POPUP | WS_CAPTION | WS_VISIBLE, nullptr, 100, 100);
        m_hList = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 5, 5, 80, 20, m_hWnd,
                                  reinterpret_cast<HMENU>(1001), nullptr, nullptr);
        m_hOther = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 5, 40, 80, 20, m_hWnd,
                                   reinterpret_cast<HMENU>(1002), nullptr, nullptr);
        m_List.Add(&m_Wnd);
        // Drains what the creation left in the queue, so the first typed chord is pumped alone.
        Pump();
    }
    void TearDown() override
    {
        // Unregistered first, so the Pump below no longer has the registry consult a destroyed
        // window.
        m_List.Remove(&m_Wnd);
        PlatformTest_MouseButton(VK_RBUTTON, FALSE);
        for (HWND h : {m_hWnd, m_hSecond})
            if (h && IsWindow(h))
                DestroyWindow(h);
        Pump();
        DestroyAcceleratorTable(m_hListTable);
        DestroyAcceleratorTable(m_hWindowTable);
    }
    // The program's loop: the registry looks at every message first.
    void Pump()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            // A key the registry took must not be dispatched as well, or the focused control would
            // also receive it.
            if (m_List.PreTranslate(&msg))
                continue;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    std::vector<WPARAM> Typed(std::vector<UINT> mods, UINT vk)
    {
        m_Wnd.m_Commands.clear();
        Chord(mods, vk);
        Pump();
        return m_Wnd.m_Commands;
    }

    cWindowList m_List;
    cRecWnd m_Wnd;
    HWND m_hWnd = nullptr;
    HWND m_hList = nullptr;
    HWND m_hOther = nullptr;
    HWND m_hSecond = nullptr;
    HACCEL m_hListTable = nullptr;
    HACCEL m_hWindowTable = nullptr;
};

// The high word 1 marks an accelerator: 65536 + 40001 = 105537.
const std::vector<WPARAM> kCopy{static_cast<WPARAM>(MAKELONG(kCmdCopy, 1))};
const std::vector<WPARAM> kRefresh{static_cast<WPARAM>(MAKELONG(kCmdRefresh, 1))};
const std::vector<WPARAM> kNone;

TEST_F(WindowList, AControlsTableActsOnlyWhileThatControlHasTheFocus)
{
    m_Wnd.AddAccelerator(m_hListTable, m_hList);
    SetFocus(m_hList);
    EXPECT_EQ(Typed({VK_CONTROL}, 'C'), kCopy);
    SetFocus(m_hOther);
    EXPECT_EQ(Typed({VK_CONTROL}, 'C'), kNone);
    // Focus on the parent does not count as focus on the control that owns the table.
    SetFocus(m_hWnd);
    EXPECT_EQ(Typed({VK_CONTROL}, 'C'), kNone);
    SetFocus(m_hList);
    EXPECT_EQ(Typed({}, 'C'), kNone) << "the modifier must match";
}

TEST_F(WindowList, TheWindowsOwnTableActsWhileItIsActiveWhateverHasTheFocus)
{
    m_Wnd.AddAccelerator(m_hWindowTable, m_hWnd);
    for (HWND h : {m_hList, m_hOther, m_hWnd})
    {
        SetFocus(h);
        EXPECT_EQ(Typed({}, VK_F5), kRefresh);
    }
    // Another window in front: the table rests.
    static cRecWnd second;
    // The object is static because TearDown destroys this window after the test body has returned.
    m_hSecond = second.Create(WS_POPUP | WS_CAPTION | WS_VISIBLE, nullptr, 400, 100);
    ASSERT_EQ(GetActiveWindow(), m_hSecond);
    EXPECT_EQ(Typed({}, VK_F5), kNone);
    EXPECT_TRUE(second.m_Commands.empty());
    SetActiveWindow(m_hWnd);
    EXPECT_EQ(Typed({}, VK_F5), kRefresh);
}

TEST_F(WindowList, APagesTableActsWhileItsSheetIsActiveAndItIsTheCurrentPage)
{
    // A stand-in sheet: a window answering which page is current.
    static cRecWnd sheet;
    m_hSecond = sheet.Create(WS_POPUP | WS_CAPTION | WS_VISIBLE, nullptr, 300, 300);
    cRecWnd page;
    HWND hPage = page.Create(WS_CHILD | WS_VISIBLE, m_hSecond, 0, 0);
    page.m_nKind = cWndBase::kKindPage;
    page.m_hSheet = m_hSecond;
    page.m_hWnd = hPage;
    page.AddAccelerator(m_hWindowTable, hPage);
    m_List.Add(&page);
    SetActiveWindow(m_hSecond);

    struct
    {
        const char* name;
        HWND hCurrent;
        HWND hActive;
        // The first case meets both conditions, and each later one breaks just one of them.
        bool bActs;
    } const cases[] = {
        {"current page of the active sheet", hPage, m_hSecond, true},
        {"another page is current", m_hList, m_hSecond, false},
        {"the sheet is not active", hPage, m_hWnd, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        sheet.m_hCurrentPage = c.hCurrent;
        SetActiveWindow(c.hActive);
        page.m_Commands.clear();
        // Typed is no use here, as it returns the commands of m_Wnd and not those of the page.
        Chord({}, VK_F5);
        Pump();
        EXPECT_EQ(page.m_Commands, c.bActs ? kRefresh : kNone);
    }
    // The page is a local object, so it must leave the registry and lose its window before it goes
    // out of scope.
    m_List.Remove(&page);
    DestroyWindow(hPage);
}

TEST_F(WindowList, ThePopupMenuOpensAtThePopupPointAndTheRightButtonChooses)
{
    HMENU hMenu = CreatePopupMenu();
    AppendMenuA(hMenu, MF_STRING, 40038, "切り取り");
    AppendMenuA(hMenu, MF_STRING, 40039, "コピー");
    m_Wnd.m_ptPopup = POINT{160, 170};
    RECT rc{0, 0, 0, 0};
    // TrackPopupMenu blocks until the menu closes, so the mouse has to be driven from its idle
    // message.
    m_Wnd.m_OnMenuIdle = [&](HWND hPopup)
    {
        GetWindowRect(hPopup, &rc);
        // Well inside the first item.
        PlatformTest_MouseMove(rc.left + 20, rc.top + 10);
        PlatformTest_MouseButton(VK_RBUTTON, TRUE);
        PlatformTest_MouseButton(VK_RBUTTON, FALSE);
    };
    m_Wnd.TrackPopupMenu(hMenu);
    // If the menu had never gone idle, rc would still be all zeros and fail here.
    EXPECT_EQ(rc.left, 160);
    EXPECT_EQ(rc.top, 170);
    EXPECT_TRUE(m_Wnd.m_Commands.empty()) << "the command comes after the menu closed";
    Pump();
    EXPECT_EQ(m_Wnd.m_Commands, (std::vector<WPARAM>{40038}));
    DestroyMenu(hMenu);
}

} // namespace
