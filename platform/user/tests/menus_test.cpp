// Menus on the null host: resource menus and item states, popup menus driven by the mouse and the
// keyboard, menu bars, accelerator tables.
#include "support/window_fixture.h"

#include "data/menus_res.h"

#include <gtest/gtest.h>
#include <testhost_window.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

// GetMenuStringA returns the number of characters copied without the terminator, so exactly those
// become the string. A text longer than 127 characters comes back cut to 127, and a missing item
// gives an empty string, because the call then returns 0.
std::string MenuString(HMENU h, UINT uItem, UINT uFlags)
{
    char buf[128];
    int n = GetMenuStringA(h, uItem, buf, sizeof buf, uFlags);
    return std::string(buf, static_cast<size_t>(n));
}

// The messages of the test window, answered by a handler; WM_ENTERIDLE runs the next step of a
// script with the deepest open popup, as a user acting while the menu waits.
class Menus : public ::testing::Test
{
protected:
    // One action of the simulated user, run in one idle turn of the menu loop. A step injects
    // input and returns; the menu reacts to it afterwards, so the effect shows in the next step at
    // the earliest.
    typedef std::function<void(HWND hPopup)> tStep;

    // The messages of the window's creation are pumped and cleared before the handler is set, so
    // the counts in a test begin with its own actions. The handler answers false unless m_Extra
    // claims the message.
    void SetUp() override
    {
        m_hTop = MakeTopWindow(100, 100, 300, 200);
        PumpMessages();
        Recorder().m_Messages.clear();
        Recorder().m_Handler = [this](HWND h, UINT u, WPARAM w, LPARAM l, LRESULT* r)
        {
            if (u == WM_ENTERIDLE && w == MSGF_MENU)
                RunStep(reinterpret_cast<HWND>(l));
            // A high word of 0xFFFF reports that the menu closed. Taking it would overwrite the
            // last real selection with 0. Otherwise the low word is a command id, or the position
            // for an item that opens a popup.
            if (u == WM_MENUSELECT && HIWORD(w) != 0xFFFF)
                m_nLastSelected = LOWORD(w);
            return m_Extra ? m_Extra(h, u, w, l, r) : false;
        };
    }
    // A test that stops half way may leave a button down or the pointer over a spot where the next
    // test opens its popup. Both are put back before the windows go.
    void TearDown() override
    {
        PlatformTest_MouseButton(VK_LBUTTON, FALSE);
        PlatformTest_MouseButton(VK_RBUTTON, FALSE);
        PlatformTest_MouseMove(0, 0);
        CleanUpWindows();
    }

    void RunStep(HWND hPopup)
    {
        if (m_nStep < m_Script.size())
        {
            // The step is copied and the index moved on before it runs. A scan from PointAt
            // inserts into m_Script while it runs, which may move the vector's elements, and a
            // step may call RunStep itself to go on with its successor.
            tStep step = m_Script[m_nStep++];
            step(hPopup);
            return;
        }
        // The script ran out: leave the menu rather than wait for ever.
        ++m_nOverruns;
        PlatformTest_TypeKey(VK_ESCAPE);
    }

    // Queues one step for each key, so the menu handles a key before the next one is typed. That
    // matters when a key opens a submenu in which the following key has to arrive.
    void Keys(std::initializer_list<UINT> keys)
    {
        for (UINT vk : keys)
            m_Script.push_back([vk](HWND) { PlatformTest_TypeKey(vk); });
    }

    // Moves the mouse down the popup one step per idle turn until the item with the id (a popup
    // item: its position) is selected, then runs then(popup, point).
    void PointAt(UINT uId, std::function<void(HWND, POINT)> then)
    {
        // The offset from the popup's top edge is shared, because the step is copied each time it
        // is put back into the script. A plain captured int would start again at 0 in each copy.
        auto y = std::make_shared<int>(0);
        auto self = std::make_shared<tStep>();
        // m_Scans keeps the function alive as long as the fixture, so the lambda can hold a plain
        // pointer to itself. A shared pointer captured there would form a cycle and never be
        // freed.
        m_Scans.push_back(self);
        tStep* scan = self.get();
        *self = [this, uId, then, y, scan](HWND hPopup)
        {
            RECT wr;
            GetWindowRect(hPopup, &wr);
            // On the first turn the selection left by an earlier scan is forgotten. Otherwise a
            // second scan for the same id would match before the mouse has moved.
            if (*y == 0)
                m_nLastSelected = 0;
            else if (m_nLastSelected == uId)
            {
                // The selection seen now is the answer to the move of the turn before, so *y still
                // is the offset that hit the item. Example: the first turn moves to 2, and if
                // WM_MENUSELECT then names the item, the second turn reports the point at 2.
                then(hPopup, POINT{wr.left + 30, wr.top + *y});
                return;
            }
            *y += 2;
            // A failed assertion returns from this step without putting it back, so the scan ends
            // at the popup's bottom edge. The rest of the script still runs, and the Escape in
            // RunStep closes the menu once that is used up.
            ASSERT_LT(wr.top + *y, wr.bottom) << "item " << uId << " not found";
            PlatformTest_MouseMove(wr.left + 30, wr.top + *y);
            // RunStep has already moved m_nStep past this step, so the copy lands where the next
            // idle turn looks. A script of scan, key becomes scan, scan, key with the index at the
            // second scan. After PointAt, m_nStep therefore counts mouse moves too, not just the
            // queued actions.
            m_Script.insert(m_Script.begin() + static_cast<long>(m_nStep), *scan);
        };
        m_Script.push_back(*self);
    }

    HWND m_hTop = nullptr;
    // The steps in the order they run. Finished ones stay in front of m_nStep, so a test that
    // tracks a second menu has to clear the script and set m_nStep back to 0 together.
    std::vector<tStep> m_Script;
    size_t m_nStep = 0;
    // Idle turns that found no step left. Anything but 0 means the menu stayed open longer than
    // the test planned and was closed by RunStep's Escape.
    int m_nOverruns = 0;
    UINT m_nLastSelected = 0;
    std::vector<std::shared_ptr<tStep>> m_Scans;
    // A test's own look at the messages, called after the fixture has done its part. Its result
    // becomes the handler's, so an observer that wants the usual processing returns false.
    std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> m_Extra;
};

// Checks the loaded tree from the bar downwards: three items on the bar, four in the first popup,
// and a further popup at its position 3. The handles taken on the way are kept to show at the end
// that destroying the bar reaches the deepest level.
TEST(MenuResources, AMenuLoadsWithItsPopupsIdsTextsSeparatorsAndStates)
{
    HMENU h = LoadMenuA(nullptr, MAKEINTRESOURCEA(IDM_MAIN));
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(GetMenuItemCount(h), 3);
    EXPECT_EQ(GetMenuItemID(h, 0), static_cast<UINT>(-1)) << "a popup has no command";
    EXPECT_EQ(GetMenuItemID(h, 2), static_cast<UINT>(IDM_HELP));
    EXPECT_EQ(MenuString(h, 0, MF_BYPOSITION), "&File");

    HMENU file = GetSubMenu(h, 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(GetSubMenu(h, 2), nullptr);
    ASSERT_EQ(GetMenuItemCount(file), 4);
    UINT popupState = GetMenuState(h, 0, MF_BYPOSITION);
    EXPECT_TRUE(popupState & MF_POPUP);
    // For a popup item the low byte holds the flags and the next byte the number of items. With
    // four items the state is 0x400 plus flags, and the shift leaves 4.
    EXPECT_EQ(popupState >> 8, 4u) << "a popup's state carries its item count";
    EXPECT_EQ(GetMenuItemID(file, 0), static_cast<UINT>(IDM_OPEN));
    EXPECT_EQ(MenuString(file, IDM_OPEN, MF_BYCOMMAND), "&Open\tCtrl+O");
    EXPECT_TRUE(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_EQ(GetMenuItemID(file, 1), 0u);
    HMENU recent = GetSubMenu(file, 3);
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(GetMenuItemID(recent, 1), static_cast<UINT>(IDM_TWO));

    // By command, the items of every popup are found from the bar.
    EXPECT_EQ(GetMenuState(h, IDM_SAVE, MF_BYCOMMAND) & (MF_GRAYED | MF_CHECKED), MF_GRAYED);
    EXPECT_EQ(GetMenuState(h, IDM_COPY, MF_BYCOMMAND) & (MF_GRAYED | MF_CHECKED), MF_CHECKED);
    EXPECT_EQ(GetMenuState(h, IDM_TWO, MF_BYCOMMAND) & (MF_GRAYED | MF_CHECKED), 0u);
    // A missing item gives all bits set, so it has to be compared as a whole. A test of a single
    // flag such as MF_GRAYED would pass for it. Position 3 is one past the last of the three
    // items.
    EXPECT_EQ(GetMenuState(h, 9999, MF_BYCOMMAND), static_cast<UINT>(-1));
    EXPECT_EQ(GetMenuState(h, 3, MF_BYPOSITION), static_cast<UINT>(-1));

    char small[4];
    // Four bytes hold three characters and the terminator, and the result counts the characters
    // alone.
    EXPECT_EQ(GetMenuStringA(file, IDM_OPEN, small, sizeof small, MF_BYCOMMAND), 3);
    EXPECT_STREQ(small, "&Op");
    // Without a buffer the call reports the full length: "&Open" has 5 characters, the tab 1 and
    // "Ctrl+O" 6, together 12. The ampersand and the tab are part of the text.
    EXPECT_EQ(GetMenuStringA(file, IDM_OPEN, nullptr, 0, MF_BYCOMMAND), 12);

    EXPECT_TRUE(DestroyMenu(h));
    EXPECT_FALSE(IsMenu(h));
    EXPECT_FALSE(IsMenu(file)) << "the popups go with their menu";
    EXPECT_FALSE(IsMenu(recent));
}

TEST(MenuResources, AnExtendedMenuKeepsItsJapaneseTextsTypesAndStates)
{
    HMENU h = LoadMenuA(nullptr, MAKEINTRESOURCEA(IDM_CONTEXT));
    ASSERT_NE(h, nullptr);
    HMENU popup = GetSubMenu(h, 0);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(GetMenuItemCount(popup), 6);
    // The text is compared byte by byte with the literal, so this source has to keep the encoding
    // in which GetMenuStringA hands out the text.
    EXPECT_EQ(MenuString(popup, IDM_CTX_CUT, MF_BYCOMMAND), "切り取り(&T)\tCtrl+X");
    EXPECT_TRUE(GetMenuState(popup, IDM_CTX_PASTE, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(GetMenuState(popup, 3, MF_BYPOSITION) & MF_SEPARATOR);
    HMENU deep = GetSubMenu(popup, 5);
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(GetMenuItemID(deep, 0), static_cast<UINT>(IDM_CTX_DEEP));
    DestroyMenu(h);

    // Clearing the error first makes sure that the code read below comes from the failed load and
    // not from an earlier call.
    SetLastError(0);
    EXPECT_EQ(LoadMenuA(nullptr, MAKEINTRESOURCEA(2699)), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
}

// Runs the same sequence once by command from the bar and once by position in the popup. Both
// cases reach the first item of Edit, so a round has to end unchecked and enabled, or the next
// would read a wrong previous state.
TEST(MenuStates, CheckAndEnableReturnThePreviousStateAndReadBack)
{
    HMENU h = LoadMenuA(nullptr, MAKEINTRESOURCEA(IDM_MAIN));
    HMENU edit = GetSubMenu(h, 1);
    struct
    {
        UINT uItem, uBy;
    } const cases[] = {{IDM_CUT, MF_BYCOMMAND}, {0, MF_BYPOSITION}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.uBy);
        // A position counts within one menu, so it needs the popup itself. A command id is
        // searched through the submenus and can start at the bar.
        HMENU where = c.uBy == MF_BYPOSITION ? edit : h;
        EXPECT_EQ(CheckMenuItem(where, c.uItem, c.uBy | MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
        EXPECT_EQ(CheckMenuItem(where, c.uItem, c.uBy | MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
        EXPECT_EQ(EnableMenuItem(where, c.uItem, c.uBy | MF_GRAYED), MF_ENABLED);
        EXPECT_EQ(GetMenuState(where, c.uItem, c.uBy) & (MF_GRAYED | MF_DISABLED | MF_CHECKED), MF_GRAYED);
        EXPECT_EQ(EnableMenuItem(where, c.uItem, c.uBy | MF_ENABLED), MF_GRAYED);
        EXPECT_EQ(GetMenuState(where, c.uItem, c.uBy) & (MF_GRAYED | MF_DISABLED | MF_CHECKED), 0u);
    }
    // The previous state of an unchecked or enabled item is 0, so a missing item is told apart by
    // -1.
    EXPECT_EQ(CheckMenuItem(h, 9999, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(-1));
    EXPECT_EQ(EnableMenuItem(h, 9999, MF_BYCOMMAND | MF_GRAYED), -1);

    // A radio group: one checked, the others cleared.
    HMENU recent = GetSubMenu(GetSubMenu(h, 0), 3);
    // By command, the first two ids bound the group and the third is the one to check. The group
    // is found although it lies two levels below the bar. By position the same call needs the
    // popup that holds the items.
    EXPECT_TRUE(CheckMenuRadioItem(h, IDM_ONE, IDM_TWO, IDM_TWO, MF_BYCOMMAND));
    EXPECT_FALSE(GetMenuState(recent, IDM_ONE, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(GetMenuState(recent, IDM_TWO, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(CheckMenuRadioItem(recent, 0, 1, 0, MF_BYPOSITION));
    EXPECT_TRUE(GetMenuState(recent, IDM_ONE, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(GetMenuState(recent, IDM_TWO, MF_BYCOMMAND) & MF_CHECKED);
    DestroyMenu(h);
}

// Builds a menu by hand and follows its contents. After the two insertions it reads 5, 10,
// separator, sub, 40, and the positions checked below refer to that order.
TEST(MenuStates, ItemsAreAppendedInsertedRemovedAndDeleted)
{
    HMENU h = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    ASSERT_TRUE(AppendMenuA(h, MF_STRING, 10, "ten"));
    ASSERT_TRUE(AppendMenuA(h, MF_SEPARATOR, 0, nullptr));
    ASSERT_TRUE(AppendMenuA(h, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "sub"));
    ASSERT_TRUE(AppendMenuA(sub, MF_STRING | MF_GRAYED, 30, "thirty"));
    // By command the new item goes before the one named, so 5 lands in front of 10. A position
    // past the end, as 99 in the next call, appends.
    ASSERT_TRUE(InsertMenuA(h, 10, MF_BYCOMMAND | MF_STRING, 5, "five"));
    ASSERT_TRUE(InsertMenuA(h, 99, MF_BYPOSITION | MF_STRING, 40, "forty"));
    // Destroying a menu and searching it by command both go down into submenus, so a ring of menus
    // would give them no end. The refused call leaves both menus as they were.
    EXPECT_FALSE(AppendMenuA(sub, MF_POPUP, reinterpret_cast<UINT_PTR>(h), "loop")) << "a menu inside itself";
    ASSERT_EQ(GetMenuItemCount(h), 5);
    EXPECT_EQ(GetMenuItemID(h, 0), 5u);
    EXPECT_EQ(GetMenuItemID(h, 1), 10u);
    EXPECT_EQ(GetMenuItemID(h, 4), 40u);
    EXPECT_EQ(GetSubMenu(h, 3), sub);
    EXPECT_TRUE(GetMenuState(h, 30, MF_BYCOMMAND) & MF_GRAYED);

    // RemoveMenu only detaches: the popup lives on and belongs to the test again, which is why it
    // can be inserted a second time. DeleteMenu then destroys it along with its item.
    EXPECT_TRUE(RemoveMenu(h, 3, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(sub)) << "removing keeps the popup";
    ASSERT_TRUE(InsertMenuA(h, 0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "sub"));
    EXPECT_TRUE(DeleteMenu(h, 0, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(sub)) << "deleting destroys it";
    EXPECT_TRUE(DeleteMenu(h, 10, MF_BYCOMMAND));
    EXPECT_FALSE(DeleteMenu(h, 10, MF_BYCOMMAND));
    // Of the five items the popup and 10 are gone, which leaves 5, the separator and 40.
    EXPECT_EQ(GetMenuItemCount(h), 3);
    DestroyMenu(h);
    // A destroyed menu reports -1, as 0 would mean an empty one.
    EXPECT_EQ(GetMenuItemCount(h), -1);
}

// ---- Popup menus -------------------------------------------------------------------------------------

TEST_F(Menus, TheKeyboardSkipsSeparatorsAndGreyedItemsAndEnterChooses)
{
    // The loaded menu is only a holder. The popup to show is its first submenu, and destroying the
    // holder at the end takes the popup along.
    HMENU h = LoadMenuA(nullptr, MAKEINTRESOURCEA(IDM_CONTEXT));
    HMENU popup = GetSubMenu(h, 0);
    // Cut, Copy, (Paste greyed), (separator), Clear.
    Keys({VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
    // With TPM_RETURNCMD the result is the chosen id, or 0 when nothing was chosen. The call
    // returns when the menu has closed, so the whole script has run inside it.
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, 120, 120, 0, m_hTop, nullptr),
              IDM_CTX_CLEAR);
    EXPECT_EQ(m_nOverruns, 0);
    EXPECT_EQ(Recorder().Count(WM_COMMAND), 0) << "the command was returned, not sent";
    std::vector<UINT> order =
        Recorder().Sequence(m_hTop, {WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP, WM_EXITMENULOOP});
    EXPECT_EQ(order, (std::vector<UINT>{WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP, WM_EXITMENULOOP}));

    // In the cases, Up with nothing selected goes to position 5, the submenu, and Right opens it
    // with its first item selected. After Left, Down wraps from position 5 to Cut at 0. After M
    // and Escape the submenu's item is still selected, so Up leads to Clear at position 4.
    struct
    {
        const char* name;
        std::vector<UINT> keys;
        int nExpected;
    } const cases[] = {
        {"escape cancels", {VK_DOWN, VK_ESCAPE}, 0},
        {"up from nothing wraps to the last item", {VK_UP, VK_RIGHT, VK_RETURN}, IDM_CTX_DEEP},
        {"a mnemonic chooses", {'C'}, IDM_CTX_COPY},
        {"a greyed item's mnemonic does nothing", {'P', VK_ESCAPE}, 0},
        {"left closes the submenu, escape the menu", {VK_UP, VK_RIGHT, VK_LEFT, VK_ESCAPE}, 0},
        {"left then down continues in the parent",
         {VK_UP, VK_RIGHT, VK_LEFT, VK_DOWN, VK_RETURN},
         IDM_CTX_CUT},
        {"escape leaves a submenu first", {'M', VK_ESCAPE, VK_UP, VK_RETURN}, IDM_CTX_CLEAR},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The script and its index are reset for each case, but m_nOverruns is not: one case that
        // runs over makes the later ones fail as well.
        m_Script.clear();
        m_nStep = 0;
        for (UINT vk : c.keys)
            Keys({vk});
        EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 120, 120, 0, m_hTop, nullptr), c.nExpected);
        // An equal count shows that the menu stayed open until the last key. If it had closed
        // early, steps would be left over even where the result happens to be right.
        EXPECT_EQ(m_nStep, c.keys.size());
        EXPECT_EQ(m_nOverruns, 0);
    }
    DestroyMenu(h);
}

TEST_F(Menus, TheChosenCommandArrivesAsWmCommandAfterTheMenuClosed)
{
    HMENU h = LoadMenuA(nullptr, MAKEINTRESOURCEA(IDM_CONTEXT));
    HWND hPopupSeen = nullptr;
    // The step captures by reference. That holds because it runs inside the TrackPopupMenu call
    // below, while the locals still exist.
    m_Script.push_back(
        [&](HWND hPopup)
        {
            hPopupSeen = hPopup;
            PlatformTest_TypeKey(VK_DOWN);
        });
    Keys({VK_RETURN});
    // Without TPM_RETURNCMD the result tells only whether the menu could be shown. The choice
    // travels as a posted WM_COMMAND, which the recorder sees at the next pump.
    EXPECT_TRUE(
        TrackPopupMenu(GetSubMenu(h, 0), TPM_LEFTALIGN | TPM_RIGHTBUTTON, 120, 120, 0, m_hTop, nullptr));
    EXPECT_EQ(Recorder().Count(WM_COMMAND), 0) << "posted, so not yet there";
    EXPECT_FALSE(IsWindow(hPopupSeen)) << "the popup is gone";
    PumpMessages();
    ASSERT_EQ(Recorder().Count(WM_COMMAND, m_hTop), 1);
    for (const cRecorded& r : Recorder().m_Messages)
        if (r.uMsg == WM_COMMAND)
        {
            // A zero high word marks a command that comes from a menu; an accelerator sends 1
            // there. A zero lParam says that no control sent it.
            EXPECT_EQ(LOWORD(r.wParam), IDM_CTX_CUT);
            EXPECT_EQ(HIWORD(r.wParam), 0);
            EXPECT_EQ(r.lParam, 0);
        }

    // Cancelled: still a success, and no command.
    Recorder().m_Messages.clear();
    m_Script.clear();
    m_nStep = 0;
    Keys({VK_ESCAPE});
    EXPECT_TRUE(TrackPopupMenu(GetSubMenu(h, 0), TPM_RIGHTBUTTON, 120, 120, 0, m_hTop, nullptr));
    PumpMessages();
    EXPECT_EQ(Recorder().Count(WM_COMMAND), 0);

    // A menu loop inside a menu loop fails.
    m_Script.clear();
    m_nStep = 0;
    // Starts as TRUE so that the check below also fails when the step did not run at all.
    BOOL bInner = TRUE;
    m_Script.push_back(
        [&](HWND)
        {
            bInner = TrackPopupMenu(GetSubMenu(h, 0), TPM_RETURNCMD, 0, 0, 0, m_hTop, nullptr);
            // The refused inner call leaves the outer menu open, so the step has to close it
            // itself.
            PlatformTest_TypeKey(VK_ESCAPE);
        });
    EXPECT_EQ(TrackPopupMenu(GetSubMenu(h, 0), TPM_RETURNCMD, 120, 120, 0, m_hTop, nullptr), 0);
    EXPECT_FALSE(bInner);
    EXPECT_FALSE(TrackPopupMenu(reinterpret_cast<HMENU>(0x1234), 0, 0, 0, 0, m_hTop, nullptr));
    DestroyMenu(h);
}

TEST_F(Menus, TheMouseChoosesEnabledItemsOpensSubmenusOnHoverAndAClickOutsideCancels)
{
    HMENU h = LoadMenuA(nullptr, MAKEINTRESOURCEA(IDM_CONTEXT));
    HMENU popup = GetSubMenu(h, 0);
    // Makes the continuation for PointAt: given a button, it returns a function that clicks with
    // it at the point found. Press and release are injected in one step, and the menu handles them
    // after the step has returned.
    auto click = [](int vk)
    {
        return [vk](HWND, POINT pt)
        {
            PlatformTest_MouseMove(pt.x, pt.y);
            PlatformTest_MouseButton(vk, TRUE);
            PlatformTest_MouseButton(vk, FALSE);
        };
    };
    // A click on the greyed item leaves the menu open; the next on Cut chooses it.
    PointAt(IDM_CTX_PASTE, click(VK_LBUTTON));
    // This scan starts again at the top, with an offset of its own. It gets its turn only if the
    // click on the greyed item left the menu open.
    PointAt(IDM_CTX_CUT, click(VK_LBUTTON));
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 120, 120, 0, m_hTop, nullptr), IDM_CTX_CUT);
    EXPECT_EQ(m_nOverruns, 0);

    // The right button chooses only with TPM_RIGHTBUTTON.
    struct
    {
        UINT uFlags;
        int nExpected;
    } const right[] = {{TPM_RETURNCMD | TPM_RIGHTBUTTON, IDM_CTX_COPY}, {TPM_RETURNCMD, 0}};
    for (const auto& c : right)
    {
        m_Script.clear();
        m_nStep = 0;
        PointAt(IDM_CTX_COPY, click(VK_RBUTTON));
        // Without the flag the right click is ignored and the menu stays open. Escape then ends
        // it, which gives the expected 0.
        if (!(c.uFlags & TPM_RIGHTBUTTON))
            Keys({VK_ESCAPE});
        EXPECT_EQ(TrackPopupMenu(popup, c.uFlags, 120, 120, 0, m_hTop, nullptr), c.nExpected);
        EXPECT_EQ(m_nOverruns, 0);
    }

    // Hovering the popup item opens its submenu; its item is chosen in the second popup.
    m_Script.clear();
    m_nStep = 0;
    Recorder().m_Messages.clear();
    HWND hSub = nullptr;
    // The popup item reports its position; once it is selected its submenu is the deepest popup,
    // where the next scan goes on at once.
    PointAt(5,
            [&](HWND hPopup, POINT)
            {
                // By now the window passed in is the submenu, while the offset behind the point
                // was counted in the parent, so the point is not used. RunStep hands the submenu
                // straight to the next scan, whose index is already current.
                hSub = hPopup;
                RunStep(hPopup);
            });
    PointAt(IDM_CTX_DEEP, click(VK_LBUTTON));
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 120, 120, 0, m_hTop, nullptr), IDM_CTX_DEEP);
    // One for the popup itself and one for the submenu. In the submenu's message the low word of
    // lParam is the position of the item that opens it, here 5.
    EXPECT_EQ(Recorder().Count(WM_INITMENUPOPUP), 2);
    for (const cRecorded& r : Recorder().m_Messages)
        if (r.uMsg == WM_INITMENUPOPUP && reinterpret_cast<HMENU>(r.wParam) != popup)
        {
            EXPECT_EQ(reinterpret_cast<HMENU>(r.wParam), GetSubMenu(popup, 5));
            EXPECT_EQ(LOWORD(r.lParam), 5);
        }
    // Needed beside the next check, because IsWindow is false for a null handle too and would pass
    // if the submenu had not been seen.
    EXPECT_NE(hSub, nullptr);
    EXPECT_FALSE(IsWindow(hSub));

    // Outside every popup.
    m_Script.clear();
    m_nStep = 0;
    m_Script.push_back(
        [](HWND)
        {
            // The popup opens at 120, 120 and the test window begins at 100, 100, so this point
            // lies outside both.
            PlatformTest_MouseMove(5, 5);
            PlatformTest_MouseButton(VK_LBUTTON, TRUE);
            PlatformTest_MouseButton(VK_LBUTTON, FALSE);
        });
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 120, 120, 0, m_hTop, nullptr), 0);
    EXPECT_EQ(m_nOverruns, 0);
    DestroyMenu(h);
}

TEST_F(Menus, APopupStaysOnTheScreenAndPaintsItsSelection)
{
    HMENU h = LoadMenuA(nullptr, MAKEINTRESOURCEA(IDM_CONTEXT));
    const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    // Stays empty if the first step does not run. The width check below then fails, while the four
    // edge checks alone would pass.
    RECT rc{0, 0, 0, 0};
    int nBefore = -1, nAfter = -1;
    const COLORREF hl = GetSysColor(COLOR_HIGHLIGHT);
    // Counts the rows whose pixel in the middle column has the highlight colour. Text crossing
    // that column may hide some of them, so the result is a lower bound for the item's height and
    // is compared with a small number.
    auto highlighted = [hl](HWND hPopup)
    {
        RECT r;
        GetClientRect(hPopup, &r);
        int n = 0;
        for (int y = 0; y < r.bottom; ++y)
            n += PlatformTest_GetPixel(hPopup, r.right / 2, y) == hl;
        return n;
    };
    m_Script.push_back(
        [&](HWND hPopup)
        {
            GetWindowRect(hPopup, &rc);
            // Measured before the key is typed. The key takes effect after this step returns, so
            // the second count has to wait for the next step.
            nBefore = highlighted(hPopup);
            PlatformTest_TypeKey(VK_DOWN);
        });
    m_Script.push_back(
        [&](HWND hPopup)
        {
            nAfter = highlighted(hPopup);
            PlatformTest_TypeKey(VK_ESCAPE);
        });
    // The anchor is 5 pixels from the right and bottom edges. A popup laid out from there without
    // correction would cross both, since it is expected to be wider than 20.
    TrackPopupMenu(GetSubMenu(h, 0), TPM_RETURNCMD, cx - 5, cy - 5, 0, m_hTop, nullptr);
    EXPECT_GE(rc.left, 0);
    EXPECT_GE(rc.top, 0);
    EXPECT_LE(rc.right, cx);
    EXPECT_LE(rc.bottom, cy);
    EXPECT_GT(rc.right - rc.left, 20);
    EXPECT_EQ(nBefore, 0);
    EXPECT_GT(nAfter, 5) << "the selected item is drawn highlighted";
    DestroyMenu(h);
}

// ---- Menu bars ---------------------------------------------------------------------------------------

class MenuBars : public Menus
{
protected:
    // Both kinds of window get the same place, size and style, so a difference between their
    // client areas comes from the menu alone. The caption gives them a frame in which the bar can
    // lie. A menu passed here is destroyed with the window unless SetMenu takes it away first.
    HWND MakeFramed(HMENU hMenu)
    {
        return CreateWindowExA(0, RecordingClass(), "bar", WS_POPUP | WS_CAPTION | WS_VISIBLE, 50, 60, 300,
                               200, nullptr, hMenu, nullptr, nullptr);
    }
};

TEST_F(MenuBars, AMenuBarTakesItsHeightFromTheClientAreaAndGoesWithTheWindow)
{
    HWND plain = MakeFramed(nullptr);
    HMENU h = LoadMenuA(nullptr, MAKEINTRESOURCEA(IDM_MAIN));
    HWND withMenu = MakeFramed(h);
    ASSERT_NE(withMenu, nullptr);
    EXPECT_EQ(GetMenu(withMenu), h);
    EXPECT_EQ(GetMenu(plain), nullptr);
    RECT a, b;
    GetClientRect(plain, &a);
    GetClientRect(withMenu, &b);
    EXPECT_EQ(a.bottom - b.bottom, GetSystemMetrics(SM_CYMENU));
    EXPECT_EQ(a.right, b.right);

    // SetMenu keeps the window's size; the client area it changes is told by WM_SIZE, which lays
    // out what sits along the client's bottom (a status bar).
    auto lastSize = [](HWND hWnd)
    {
        LPARAM l = -1;
        for (const cRecorded& r : Recorder().m_Messages)
            if (r.hWnd == hWnd && r.uMsg == WM_SIZE)
                l = r.lParam;
        return l;
    };
    Recorder().m_Messages.clear();
    EXPECT_TRUE(SetMenu(withMenu, nullptr));
    GetClientRect(withMenu, &b);
    EXPECT_EQ(b.bottom, a.bottom);
    EXPECT_EQ(lastSize(withMenu), static_cast<LPARAM>(MAKELONG(b.right, b.bottom)));
    EXPECT_TRUE(IsMenu(h)) << "the menu taken away is the caller's";
    // The menu is free again after being taken from the other window, so it can move here. From
    // now on this window destroys it.
    EXPECT_TRUE(SetMenu(plain, h));
    GetClientRect(plain, &a);
    EXPECT_EQ(b.bottom - a.bottom, GetSystemMetrics(SM_CYMENU));
    EXPECT_EQ(lastSize(plain), static_cast<LPARAM>(MAKELONG(a.right, a.bottom)));
    Recorder().m_Messages.clear();
    EXPECT_TRUE(DrawMenuBar(plain));
    EXPECT_EQ(Recorder().Count(WM_SIZE), 0) << "a frame redrawn as it was resizes nothing";
    DestroyWindow(plain);
    EXPECT_FALSE(IsMenu(h)) << "a window's menu is destroyed with it";

    // A child window has no menu, as its menu parameter serves as the control id. The refused menu
    // still belongs to the test, which destroys it.
    HWND child = MakeChild(withMenu, 1, 0, 0, 10, 10);
    HMENU other = CreateMenu();
    EXPECT_FALSE(SetMenu(child, other));
    DestroyMenu(other);
}

TEST_F(MenuBars, AClickOpensTheItemsPopupAndTheKeyboardChoosesInIt)
{
    HMENU h = LoadMenuA(nullptr, MAKEINTRESOURCEA(IDM_MAIN));
    HWND hWnd = MakeFramed(h);
    PumpMessages();
    Recorder().m_Messages.clear();
    RECT wr;
    GetWindowRect(hWnd, &wr);
    POINT client{0, 0};
    ClientToScreen(hWnd, &client);
    // The bar lies right above the client area; "File" is its first item.
    POINT onFile{client.x + 6, client.y - GetSystemMetrics(SM_CYMENU) / 2};
    // The script has to be ready before the click is pumped. The menu loop runs inside
    // PumpMessages below, which returns only after the menu has closed. Down goes to the popup's
    // first item, Open.
    Keys({VK_DOWN, VK_RETURN});
    PlatformTest_MouseMove(onFile.x, onFile.y);
    PlatformTest_MouseButton(VK_LBUTTON, TRUE);
    PlatformTest_MouseButton(VK_LBUTTON, FALSE);
    PumpMessages();
    EXPECT_EQ(m_nOverruns, 0);
    EXPECT_EQ(m_nStep, 2u);
    EXPECT_EQ(Recorder().Count(WM_INITMENU, hWnd), 1);
    EXPECT_EQ(Recorder().Count(WM_INITMENUPOPUP, hWnd), 1);
    ASSERT_EQ(Recorder().Count(WM_COMMAND, hWnd), 1);
    for (const cRecorded& r : Recorder().m_Messages)
    {
        if (r.uMsg == WM_COMMAND)
        {
            EXPECT_EQ(r.wParam, static_cast<WPARAM>(IDM_OPEN));
        }
        else if (r.uMsg == WM_INITMENUPOPUP)
        {
            EXPECT_EQ(reinterpret_cast<HMENU>(r.wParam), GetSubMenu(h, 0));
        }
    }

    // From the keyboard: Alt alone, then the arrows; Alt with a mnemonic; F10.
    struct
    {
        const char* name;
        // Brings the bar into its menu mode. The keys are not typed here; they wait in the script
        // until the menu loop turns idle.
        std::function<void()> open;
        // Alt or F10 selects File. Right then moves to Edit, where Down opens the popup on Cut,
        // while Left wraps to Help, which is a command without a popup. In File, Up wraps from
        // Open to position 3, the submenu; Right enters it at its first item and Down reaches the
        // second.
        std::vector<UINT> keys;
        int nExpected;
    } const cases[] = {
        {"alt, right, down, enter",
         [] { PlatformTest_TypeKey(VK_MENU); },
         {VK_RIGHT, VK_DOWN, VK_RETURN},
         IDM_CUT},
        {"alt+E then C",
         []
         {
             // Alt is down when the E key arrives.
             PlatformTest_Key(VK_MENU, TRUE, nullptr);
             PumpMessages();
             PlatformTest_TypeKey('E');
             // The menu loop runs inside this pump and takes the C from the script, so Alt is
             // released only after the menu is done. The release itself is handled by the pump
             // that follows open().
             PumpMessages();
             PlatformTest_Key(VK_MENU, FALSE, nullptr);
         },
         {'C'},
         IDM_COPY},
        {"f10, left wraps to the bar's command",
         [] { PlatformTest_TypeKey(VK_F10); },
         {VK_LEFT, VK_RETURN},
         IDM_HELP},
        {"submenu through the keyboard",
         [] { PlatformTest_TypeKey(VK_F10); },
         {VK_DOWN, VK_UP, VK_RIGHT, VK_DOWN, VK_RETURN},
         IDM_TWO},
        {"escape twice leaves", [] { PlatformTest_TypeKey(VK_F10); }, {VK_DOWN, VK_ESCAPE, VK_ESCAPE}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Recorder().m_Messages.clear();
        m_Script.clear();
        m_nStep = 0;
        for (UINT vk : c.keys)
            Keys({vk});
        c.open();
        PumpMessages();
        EXPECT_EQ(m_nStep, c.keys.size());
        EXPECT_EQ(m_nOverruns, 0);
        // Stays 0 when no command arrives, which is what the cancelled case expects. Comparing the
        // whole wParam also requires its high word to be 0.
        int nCommand = 0;
        for (const cRecorded& r : Recorder().m_Messages)
            if (r.uMsg == WM_COMMAND)
                nCommand = static_cast<int>(r.wParam);
        EXPECT_EQ(nCommand, c.nExpected);
    }
}

TEST(MenuDialogs, ADialogTemplatesMenuSitsAboveItsClientArea)
{
    HWND hDlg = CreateDialogParamA(
        nullptr, MAKEINTRESOURCEA(IDD_MENUDLG), nullptr,
        [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
    ASSERT_NE(hDlg, nullptr);
    HMENU h = GetMenu(hDlg);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GetMenuItemCount(h), 3);
    RECT wr, cr;
    GetWindowRect(hDlg, &wr);
    GetClientRect(hDlg, &cr);
    // Works backwards from the client area: enlarged by the frame, the caption and one menu bar,
    // it must have the window's size. The TRUE adds the bar, so a dialog that kept its old height
    // and lost client area to the bar would still differ from its template, but not here.
    RECT frame = cr;
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(hDlg, GWL_STYLE)), TRUE,
                       static_cast<DWORD>(GetWindowLongA(hDlg, GWL_EXSTYLE)));
    EXPECT_EQ(frame.bottom - frame.top, wr.bottom - wr.top) << "the window grew by the bar";
    EXPECT_EQ(frame.right - frame.left, wr.right - wr.left);
    DestroyWindow(hDlg);
    EXPECT_FALSE(IsMenu(h));
}

// ---- Accelerators --------------------------------------------------------------------------------------

class Accelerators : public Menus
{
protected:
    // Pumps with the table in front, as a program's message loop does; returns how many messages
    // it translated.
    int PumpWith(HWND hWnd, HACCEL hAccel)
    {
        int n = 0;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            // A translated message goes no further. Passing it on as well would give the window
            // the key, and perhaps a character, in addition to the command.
            if (TranslateAcceleratorA(hWnd, hAccel, &msg))
            {
                ++n;
                continue;
            }
            // This also serves the table: an entry without FVIRTKEY matches a character, and
            // WM_CHAR exists only after TranslateMessage has posted it. The loop meets it on a
            // later turn.
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        return n;
    }
    // Presses the modifiers, types the key and releases the modifiers in reverse order. Callers
    // pump afterwards, when the keys are already up, so a match depends on the key state that
    // belongs to each message.
    static void Chord(std::vector<UINT> mods, UINT vk)
    {
        for (UINT m : mods)
            PlatformTest_Key(m, TRUE, nullptr);
        PlatformTest_TypeKey(vk);
        for (auto it = mods.rbegin(); it != mods.rend(); ++it)
            PlatformTest_Key(*it, FALSE, nullptr);
    }
    std::vector<WPARAM> Commands() const
    {
        std::vector<WPARAM> out;
        for (const cRecorded& r : Recorder().m_Messages)
            if (r.uMsg == WM_COMMAND)
                out.push_back(r.wParam);
        return out;
    }
};

TEST_F(Accelerators, TheTableLoadsFromItsResource)
{
    HACCEL h = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(IDA_MAIN));
    ASSERT_NE(h, nullptr);
    // With no destination the call returns the number of entries, which is how a caller learns the
    // size of the array it needs.
    ASSERT_EQ(CopyAcceleratorTableA(h, nullptr, 0), 7);
    ACCEL a[7];
    ASSERT_EQ(CopyAcceleratorTableA(h, a, 7), 7);
    EXPECT_EQ(a[0].fVirt, FVIRTKEY | FCONTROL);
    EXPECT_EQ(a[0].key, 'O');
    EXPECT_EQ(a[0].cmd, IDM_OPEN);
    EXPECT_EQ(a[3].fVirt, FVIRTKEY | FCONTROL | FSHIFT);
    // Without FVIRTKEY the key field is a character code, so case counts: this entry means a small
    // a, while 'O' above names a key.
    EXPECT_EQ(a[4].fVirt, 0);
    EXPECT_EQ(a[4].key, 'a');
    EXPECT_EQ(a[6].fVirt, FVIRTKEY | FALT);
    // Both calls yield the same handle, so the tests that load this table share it and do not
    // destroy it.
    EXPECT_EQ(LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(IDA_MAIN)), h) << "a resource loads once";
    EXPECT_EQ(LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(2698)), nullptr);
}

TEST_F(Accelerators, AKeyTranslatesOnlyWithExactlyItsModifiers)
{
    HACCEL h = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(IDA_MAIN));
    struct
    {
        const char* name;
        std::vector<UINT> mods;
        UINT vk;
        // 0 stands for a combination that must not translate. The character case types the A key
        // without Shift, which produces the small a of the table.
        int nCommand;
    } const cases[] = {
        {"ctrl+O", {VK_CONTROL}, 'O', IDM_OPEN},
        {"O alone", {}, 'O', 0},
        {"ctrl+shift+O", {VK_CONTROL, VK_SHIFT}, 'O', 0},
        {"F5", {}, VK_F5, IDA_REFRESH},
        {"ctrl+F5", {VK_CONTROL}, VK_F5, 0},
        {"ctrl+shift+X", {VK_CONTROL, VK_SHIFT}, 'X', IDA_SHIFTED},
        {"ctrl+X", {VK_CONTROL}, 'X', 0},
        {"the character a", {}, 'A', IDA_LETTER},
        {"delete", {}, VK_DELETE, IDA_DELETE},
        {"alt+Q", {VK_MENU}, 'Q', IDA_ALTQ},
        {"Q alone", {}, 'Q', 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Recorder().m_Messages.clear();
        Chord(c.mods, c.vk);
        int n = PumpWith(m_hTop, h);
        std::vector<WPARAM> got = Commands();
        if (c.nCommand)
        {
            EXPECT_EQ(n, 1);
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(LOWORD(got[0]), c.nCommand);
            EXPECT_EQ(HIWORD(got[0]), 1) << "accelerator commands have HIWORD 1";
        }
        else
        {
            EXPECT_EQ(n, 0);
            EXPECT_TRUE(got.empty());
        }
    }
}

TEST_F(Accelerators, AGreyedItemOfTheWindowsMenuSendsNothingButTakesTheKey)
{
    HACCEL h = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(IDA_MAIN));
    HMENU menu = LoadMenuA(nullptr, MAKEINTRESOURCEA(IDM_MAIN));
    HWND hWnd = CreateWindowExA(0, RecordingClass(), "bar", WS_POPUP | WS_CAPTION | WS_VISIBLE, 50, 60, 300,
                                200, nullptr, menu, nullptr, nullptr);
    PumpMessages();
    Recorder().m_Messages.clear();
    Chord({VK_CONTROL}, 'S');
    // The key counts as translated although no command follows, so it does not reach the window as
    // ordinary input either.
    EXPECT_EQ(PumpWith(hWnd, h), 1);
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(Recorder().Count(WM_INITMENU, hWnd), 1);

    // Save is greyed in the resource. Enabling it is the one change before the same chord is
    // played again, so the command that now arrives is due to the item's state.
    EnableMenuItem(menu, IDM_SAVE, MF_BYCOMMAND | MF_ENABLED);
    Recorder().m_Messages.clear();
    Chord({VK_CONTROL}, 'S');
    PumpWith(hWnd, h);
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{static_cast<WPARAM>(MAKELONG(IDM_SAVE, 1))}));

    // WM_INITMENU may grey it just in time.
    m_Extra = [menu](HWND, UINT u, WPARAM, LPARAM, LRESULT*)
    {
        // WM_INITMENU reaches the window before the item's state is looked at, so greying Open
        // here still stops the command of the key being translated.
        if (u == WM_INITMENU)
            EnableMenuItem(menu, IDM_OPEN, MF_BYCOMMAND | MF_GRAYED);
        return false;
    };
    Recorder().m_Messages.clear();
    Chord({VK_CONTROL}, 'O');
    PumpWith(hWnd, h);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(Accelerators, AMadeTableTranslatesUntilDestroyed)
{
    // Shift with F2 gives command 77. The wParam expected below is 77 with 1 in the high word.
    ACCEL entries[] = {{FVIRTKEY | FSHIFT, VK_F2, 77}};
    HACCEL h = CreateAcceleratorTableA(entries, 1);
    ASSERT_NE(h, nullptr);
    Chord({VK_SHIFT}, VK_F2);
    EXPECT_EQ(PumpWith(m_hTop, h), 1);
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{static_cast<WPARAM>(MAKELONG(77, 1))}));
    EXPECT_TRUE(DestroyAcceleratorTable(h));
    Recorder().m_Messages.clear();
    Chord({VK_SHIFT}, VK_F2);
    // The handle is dead, so nothing is translated and the key messages take the ordinary way to
    // the window.
    EXPECT_EQ(PumpWith(m_hTop, h), 0);
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(CreateAcceleratorTableA(nullptr, 1), nullptr);
}

} // namespace
