// List boxes and combo boxes on the null host, driven by clicks and keys as a user gives them: the
// extended selection with Shift and Ctrl, sorting, scrolling, what the parent is told and when, a
// dialog template with both kinds, and combo boxes chosen from by keyboard and by mouse.
#include "data/lists_res.h"
#include "support/window_fixture.h"

#include <gtest/gtest.h>
#include <testhost_window.h>

#include <string>
#include <vector>

namespace
{

// Tests make a control under one top window, work it with host clicks and keys, and read the
// outcome back through LB_ and CB_ messages and through the WM_COMMAND notices the recorder kept
// for the parent. Pixel positions are computed from kItem, so the clicks land right only while
// that is the real line height. Notices add up until the recorder is cleared, which is why many
// checks expect running totals. Key and mouse helpers queue input first and pump afterwards,
// except around Alt. The dialog test has its own pump, since Tab, Enter and Escape must pass
// through IsDialogMessageA.
constexpr int kId = 7;
constexpr int kItem = 12; // the default GUI font's line height

// Asks for the number of selected items first and then fetches that many indices. A
// single-selection list answers the count with LB_ERR, which becomes an empty vector, so this
// tells nothing about such a list.
std::vector<int> Selected(HWND list)
{
    const LRESULT n = SendMessageA(list, LB_GETSELCOUNT, 0, 0);
    std::vector<int> out(static_cast<size_t>(std::max<LRESULT>(n, 0)));
    if (n > 0)
        SendMessageA(list, LB_GETSELITEMS, out.size(), reinterpret_cast<LPARAM>(out.data()));
    return out;
}

// Both ends are included: Range(2, 5) is {2, 3, 4, 5}. If from is greater than to, the result is
// empty.
std::vector<int> Range(int from, int to)
{
    std::vector<int> v;
    for (int i = from; i <= to; ++i)
        v.push_back(i);
    return v;
}

// Reads the window text, which for a combo box is the chosen item or the text of its edit. Text
// beyond 255 bytes would be cut.
std::string ListText(HWND h)
{
    char buf[256];
    GetWindowTextA(h, buf, sizeof buf);
    return buf;
}

// LB_GETTEXT takes no buffer size, so an item read this way must fit in 256 bytes with its zero.
// The buffer starts empty so that a refused index gives an empty string.
std::string ItemText(HWND list, int i)
{
    char buf[256] = "";
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
    return buf;
}

// Sends the strings one by one with wParam 0, which the adding messages ignore. Passing
// CB_ADDSTRING makes it fill a combo box. With an inserting message the 0 would be a position and
// the items would end up in reverse.
void Add(HWND list, const std::vector<std::string>& items, UINT msg = LB_ADDSTRING)
{
    for (const std::string& s : items)
        SendMessageA(list, msg, 0, reinterpret_cast<LPARAM>(s.c_str()));
}

// The texts run from item0 to item(n-1), so an item's number is its index and a wrong index is
// easy to see in a failure.
std::vector<std::string> Numbered(int n)
{
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i)
        v.push_back("item" + std::to_string(i));
    return v;
}

// Holds Shift and / or Ctrl around an action.
constexpr int kShift = 1, kCtrl = 2, kAlt = 4;

// Presses the modifiers, runs the action and lets them go in the opposite order. For Shift and
// Ctrl the releases are queued before the action's input has been read. That works because the key
// state a window sees moves on with the messages it retrieves, so the input queued between press
// and release still counts as shifted.
template <typename F> void WithKeys(int mods, F f)
{
    if (mods & kShift)
        PlatformTest_Key(VK_SHIFT, TRUE, "");
    if (mods & kCtrl)
        PlatformTest_Key(VK_CONTROL, TRUE, "");
    // With Alt the action's messages are dispatched right here by PumpMessages, before the release
    // is queued. A caller that pumps in another way afterwards, like the dialog test, does not get
    // to handle them itself.
    if (mods & kAlt)
    {
        // Whether a key comes as WM_SYSKEYDOWN is decided as it is retrieved: Alt must still be down.
        PlatformTest_Key(VK_MENU, TRUE, "");
        PumpMessages();
    }
    f();
    if (mods & kAlt)
    {
        PumpMessages();
        PlatformTest_Key(VK_MENU, FALSE, "");
    }
    if (mods & kCtrl)
        PlatformTest_Key(VK_CONTROL, FALSE, "");
    if (mods & kShift)
        PlatformTest_Key(VK_SHIFT, FALSE, "");
}

// Types ASCII text key by key. The virtual key is that of the capital letter, while the text
// passed with it keeps the case: 'b' and 'B' are both key 'B' but give different characters. The
// text goes with the press alone; the release has none.
void ListType(const char* ascii)
{
    for (const char* p = ascii; *p; ++p)
    {
        const char ch[2] = {*p, 0};
        const UINT vk =
            (*p >= 'a' && *p <= 'z') ? UINT(*p - 'a' + 'A') : UINT(static_cast<unsigned char>(*p));
        PlatformTest_Key(vk, TRUE, ch);
        PlatformTest_Key(vk, FALSE, "");
    }
    PumpMessages();
}

// Turns a client position into the screen position that PlatformTest_MouseMove expects.
POINT ScreenPoint(HWND h, int x, int y)
{
    POINT pt{x, y};
    ClientToScreen(h, &pt);
    return pt;
}

// Holds the top window that is the parent of the controls and so gets their notices. The helpers
// make a control, click or type at it, and read from the record what it told the parent.
class Lists : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_hTop = MakeTopWindow(100, 100, 400, 300);
        PumpMessages();
        Recorder().m_Messages.clear();
    }
    void TearDown() override
    {
        PlatformTest_MouseMove(0, 0);
        CleanUpWindows();
    }
    // For a child window the menu parameter of CreateWindowExA carries the control's id, hence the
    // cast through INT_PTR. The control is empty when this returns and its creation messages have
    // been pumped, but the recorder is not cleared.
    HWND Make(const char* cls, DWORD style, int x, int y, int w, int h, int id = kId)
    {
        HWND c = CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE | style, x, y, w, h, m_hTop,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
        PumpMessages();
        return c;
    }
    // The notification codes the top window got from the control, in order.
    std::vector<int> Codes(HWND ctl) const
    {
        // A notice is a WM_COMMAND with the control's handle in lParam and the code in the high
        // word of wParam. The cast to short keeps the sign, since the codes for running out of
        // space are negative.
        std::vector<int> out;
        for (const cRecorded& r : Recorder().m_Messages)
            if (r.hWnd == m_hTop && r.uMsg == WM_COMMAND && reinterpret_cast<HWND>(r.lParam) == ctl)
                out.push_back(static_cast<short>(HIWORD(r.wParam)));
        return out;
    }
    // Counts from the last time the recorder was cleared, not from the last action.
    int CountOf(HWND ctl, int code) const
    {
        int n = 0;
        for (int c : Codes(ctl))
            n += c == code;
        return n;
    }
    // The row clicked is counted from the top of the view: with item 8 at the top, item 10 is row
    // 2 and is hit in its middle at y = 2 * 12 + 6 = 30. The item must be in view already, as
    // nothing is scrolled here.
    void ClickItem(HWND list, int item, int mods = 0)
    {
        const int top = static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
        WithKeys(mods, [&] { PlatformTest_Click(list, 10, (item - top) * kItem + kItem / 2, VK_LBUTTON); });
        PumpMessages();
    }
    void Key(UINT vk, int mods = 0)
    {
        WithKeys(mods, [&] { PlatformTest_TypeKey(vk); });
        PumpMessages();
    }
    HWND m_hTop = nullptr;
};

// ---- List boxes ----------------------------------------------------------------------------------

TEST_F(Lists, ExtendedSelectionFollowsClicksWithShiftAndCtrl)
{
    // Ten lines of height for ten items, so nothing scrolls and each row is the item of the same
    // number.
    HWND list = Make("ListBox", LBS_NOTIFY | LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT, 10, 10, 120, 10 * kItem);
    Add(list, Numbered(10));
    struct cStep
    {
        int item, mods;
        std::vector<int> sel;
        int caret, anchor;
    };
    // Each step starts from what the one before left. A plain click selects one item and sets
    // caret and anchor there; Shift replaces the selection by the range from the anchor, which
    // stays; Ctrl flips one item and moves both. In the fifth step the range 3 to 6 is turned off,
    // which takes 4 and 5 out of {2, 4, 5, 7}.
    const cStep steps[] = {
        {2, 0, {2}, 2, 2},
        {5, kShift, Range(2, 5), 5, 2},
        {7, kCtrl, {2, 3, 4, 5, 7}, 7, 7},
        {3, kCtrl, {2, 4, 5, 7}, 3, 3},
        // Ctrl+Shift gives the range the anchor's state (item 3 is now off) and keeps the rest.
        {6, kCtrl | kShift, {2, 7}, 6, 3},
        {9, kShift, Range(3, 9), 9, 3},
        {0, 0, {0}, 0, 0},
    };
    int n = 0;
    for (const cStep& s : steps)
    {
        SCOPED_TRACE("click on item " + std::to_string(s.item) + " with mods " + std::to_string(s.mods));
        ClickItem(list, s.item, s.mods);
        EXPECT_EQ(Selected(list), s.sel);
        EXPECT_EQ(SendMessageA(list, LB_GETCARETINDEX, 0, 0), s.caret);
        EXPECT_EQ(SendMessageA(list, LB_GETANCHORINDEX, 0, 0), s.anchor);
        // The record is not cleared between steps, so the expected total goes up by one with each
        // click.
        EXPECT_EQ(CountOf(list, LBN_SELCHANGE), ++n) << "one notice per click that changes something";
    }
    EXPECT_EQ(GetFocus(), list);
}

TEST_F(Lists, ExtendedSelectionFollowsKeys)
{
    // Five whole lines: Page Down moves four.
    HWND list =
        Make("ListBox", LBS_NOTIFY | LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT, 10, 10, 120, 5 * kItem + 4);
    // Ten items in a view of 5 * 12 + 4 = 64 pixels, so the list has to scroll and a page is
    // shorter than the list.
    Add(list, Numbered(10));
    SetFocus(list);
    PumpMessages();
    struct cStep
    {
        UINT vk;
        int mods;
        std::vector<int> sel;
        int caret, anchor;
    };
    // The caret starts at item 0, so the first Down selects item 1. Ctrl with an arrow moves the
    // caret and leaves selection and anchor, and Ctrl+Space then flips the item at the caret and
    // makes it the anchor. That is why Shift+Up from caret 5 gives {4}: the range now starts at 4,
    // and the earlier items are dropped. Page Down from 0 goes to 4, the last whole line.
    const cStep steps[] = {
        {VK_DOWN, 0, {1}, 1, 1},
        {VK_DOWN, kShift, {1, 2}, 2, 1},
        {VK_DOWN, kShift, {1, 2, 3}, 3, 1},
        {VK_DOWN, kCtrl, {1, 2, 3}, 4, 1}, // the caret alone
        {VK_SPACE, kCtrl, {1, 2, 3, 4}, 4, 4},
        {VK_DOWN, kCtrl, {1, 2, 3, 4}, 5, 4},
        {VK_UP, kShift, {4}, 4, 4},
        {VK_END, kShift, Range(4, 9), 9, 4},
        {VK_HOME, 0, {0}, 0, 0},
        {VK_NEXT, 0, {4}, 4, 4},
        {VK_PRIOR, kShift, Range(0, 4), 0, 4},
        {VK_UP, 0, {0}, 0, 0}, // at the top already, the range collapses onto the caret
    };
    int n = 0;
    for (const cStep& s : steps)
    {
        SCOPED_TRACE("key " + std::to_string(s.vk) + " with mods " + std::to_string(s.mods));
        Key(s.vk, s.mods);
        EXPECT_EQ(Selected(list), s.sel);
        EXPECT_EQ(SendMessageA(list, LB_GETCARETINDEX, 0, 0), s.caret);
        EXPECT_EQ(SendMessageA(list, LB_GETANCHORINDEX, 0, 0), s.anchor);
        // Here a notice follows each key in the table, also a Ctrl+arrow that moves the caret
        // alone and the last Up, which cannot move it.
        EXPECT_EQ(CountOf(list, LBN_SELCHANGE), ++n);
    }
}

TEST_F(Lists, TypingACharacterJumpsToTheNextItemStartingWithIt)
{
    HWND list = Make("ListBox", LBS_NOTIFY, 10, 10, 120, 8 * kItem);
    // Two items begin with b in different case and two with the same double-byte character, so
    // both the search going on from the current item and the joining of two bytes are put to the
    // test.
    Add(list, {"apple", "Banana", "blue", "cherry", "日本", "日曜"});
    SetFocus(list);
    PumpMessages();
    ListType("b");
    // The first b finds item 1. The next search begins after it and finds item 2, and the third
    // goes past the end and comes back to item 1.
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1);
    ListType("B");
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 2);
    ListType("b");
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1) << "round to the first again";
    ListType("z");
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1) << "no item: no move";
    // The list has to keep the lead byte until the trail byte arrives and search for both
    // together. From item 1 the first match is item 4.
    PlatformTest_Key('N', TRUE, "日"); // a double-byte character comes as two WM_CHAR
    PlatformTest_Key('N', FALSE, "");
    PumpMessages();
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 4);
    // Three moves by the letter b and one by the double-byte character; the z that found nothing
    // gives no notice.
    EXPECT_EQ(CountOf(list, LBN_SELCHANGE), 4);
}

TEST_F(Lists, DraggingExtendsFromTheAnchorAndLosingTheMouseCancels)
{
    HWND list = Make("ListBox", LBS_NOTIFY | LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT, 10, 10, 120, 10 * kItem);
    Add(list, Numbered(10));
    // Gives the middle of an item's row on the screen. It leaves out the top index, which is right
    // while the ten lines show all ten items.
    auto at = [&](int item) { return ScreenPoint(list, 10, item * kItem + kItem / 2); };
    POINT p = at(1);
    PlatformTest_MouseMove(p.x, p.y);
    PlatformTest_MouseButton(VK_LBUTTON, TRUE);
    p = at(4);
    PlatformTest_MouseMove(p.x, p.y);
    PumpMessages();
    // The selection already follows the pointer while the button is down, although the parent has
    // not been told yet.
    EXPECT_EQ(Selected(list), Range(1, 4));
    EXPECT_EQ(CountOf(list, LBN_SELCHANGE), 0) << "told once the button is released";
    PlatformTest_MouseButton(VK_LBUTTON, FALSE);
    PumpMessages();
    EXPECT_EQ(CountOf(list, LBN_SELCHANGE), 1);
    // The list takes the capture for the drag and must give it back on release, or later mouse
    // input would still go to it.
    EXPECT_EQ(GetCapture(), nullptr);

    // A Ctrl drag adds a second range; the capture taken away mid-drag puts the first back.
    p = at(6);
    PlatformTest_MouseMove(p.x, p.y);
    // Ctrl goes down and up around the press alone. What the drag does is settled at the press, so
    // the range goes on being added after the key is up.
    WithKeys(kCtrl, [&] { PlatformTest_MouseButton(VK_LBUTTON, TRUE); });
    p = at(8);
    PlatformTest_MouseMove(p.x, p.y);
    PumpMessages();
    EXPECT_EQ(Selected(list), (std::vector<int>{1, 2, 3, 4, 6, 7, 8}));
    // Another window taking the capture ends the drag as if it had not begun: selection, caret and
    // anchor go back to what they were before the press. The parent gets LBN_SELCANCEL, and the
    // selection notices stay at the one from the first drag.
    SetCapture(m_hTop);
    PumpMessages();
    EXPECT_EQ(Selected(list), Range(1, 4));
    EXPECT_EQ(SendMessageA(list, LB_GETCARETINDEX, 0, 0), 4);
    EXPECT_EQ(SendMessageA(list, LB_GETANCHORINDEX, 0, 0), 1);
    EXPECT_EQ(CountOf(list, LBN_SELCANCEL), 1);
    EXPECT_EQ(CountOf(list, LBN_SELCHANGE), 1);
    // The capture and the button are let go again, so that neither is still held when the next
    // test starts.
    ReleaseCapture();
    PlatformTest_MouseButton(VK_LBUTTON, FALSE);
    PumpMessages();
}

TEST_F(Lists, TheParentHearsOnlyOfWhatTheUserDoes)
{
    struct cCase
    {
        DWORD style;
        int selChanges, dblClicks;
    };
    // The same actions run on a list with LBS_NOTIFY and on one without; the numbers in each case
    // are the selection and double click notices expected.
    for (const cCase& c : {cCase{LBS_NOTIFY, 2, 1}, cCase{0, 0, 0}})
    {
        SCOPED_TRACE(c.style ? "LBS_NOTIFY" : "without LBS_NOTIFY");
        HWND list = Make("ListBox", c.style, 10, 10, 120, 6 * kItem);
        Add(list, Numbered(5));
        // Messages change the selection silently.
        SendMessageA(list, LB_SETCURSEL, 1, 0);
        // Item 1 is selected, the insert at 0 moves it to index 2, and deleting index 2 then
        // removes the selected item itself. Five items are left for the clicks below.
        SendMessageA(list, LB_SETTOPINDEX, 1, 0);
        SendMessageA(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("new"));
        SendMessageA(list, LB_DELETESTRING, 2, 0);
        EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), -1) << "the selected item was deleted";
        EXPECT_EQ(CountOf(list, LBN_SELCHANGE), 0);
        // Two clicks on different items give two selection notices, and the third, on the same
        // item, gives the double click notice in their place.
        ClickItem(list, 3);
        ClickItem(list, 4);
        ClickItem(list, 4); // a double click, which changes nothing: no selection notice
        EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 4);
        EXPECT_EQ(CountOf(list, LBN_SELCHANGE), c.selChanges);
        EXPECT_EQ(CountOf(list, LBN_DBLCLK), c.dblClicks);
        // Taking the focus away brings the kill-focus notice. The set-focus one came from the
        // first click.
        SetFocus(m_hTop);
        PumpMessages();
        EXPECT_EQ(CountOf(list, LBN_SETFOCUS), 1) << "focus notices need no LBS_NOTIFY";
        EXPECT_EQ(CountOf(list, LBN_KILLFOCUS), 1);
        // The list is removed and the record cleared so that the second case starts from zero with
        // the same id and place.
        DestroyWindow(list);
        Recorder().m_Messages.clear();
    }
}

TEST_F(Lists, SelectionMessagesKeepToTheirKindOfList)
{
    HWND single = Make("ListBox", 0, 10, 10, 120, 6 * kItem);
    // The second list gets its own id and place, so the two stand side by side.
    HWND multi = Make("ListBox", LBS_EXTENDEDSEL, 140, 10, 120, 6 * kItem, kId + 1);
    Add(single, Numbered(4));
    Add(multi, Numbered(4));
    EXPECT_EQ(SendMessageA(single, LB_SETCURSEL, 2, 0), 2);
    // The four items have the indices 0 to 3. A refused index leaves the earlier choice as it was,
    // in contrast to -1 below.
    EXPECT_EQ(SendMessageA(single, LB_SETCURSEL, 9, 0), LB_ERR);
    EXPECT_EQ(SendMessageA(single, LB_GETCURSEL, 0, 0), 2) << "an index it lacks changes nothing";
    EXPECT_EQ(SendMessageA(single, LB_SETCARETINDEX, 1, 0), LB_ERR) << "it has a selected item";
    EXPECT_EQ(SendMessageA(single, LB_GETSEL, 2, 0), 1);
    EXPECT_EQ(SendMessageA(single, LB_SETSEL, TRUE, 1), LB_ERR);
    EXPECT_EQ(SendMessageA(single, LB_GETSELCOUNT, 0, 0), LB_ERR);
    // With -1 the message clears the selection and yet answers LB_ERR, so the return value alone
    // does not tell success from failure. The next check looks at the selection itself.
    EXPECT_EQ(SendMessageA(single, LB_SETCURSEL, static_cast<WPARAM>(-1), 0), LB_ERR);
    EXPECT_EQ(SendMessageA(single, LB_GETCURSEL, 0, 0), LB_ERR) << "-1 clears";

    EXPECT_EQ(SendMessageA(multi, LB_SETCURSEL, 1, 0), LB_ERR);
    // LB_SETSEL has the new state in wParam and the index in lParam, the other way round from most
    // of the messages here.
    EXPECT_EQ(SendMessageA(multi, LB_SETSEL, TRUE, 1), LB_OKAY);
    EXPECT_EQ(SendMessageA(multi, LB_SETSEL, TRUE, 3), LB_OKAY);
    EXPECT_EQ(SendMessageA(multi, LB_SETCARETINDEX, 3, 0), LB_OKAY);
    EXPECT_EQ(SendMessageA(multi, LB_SETANCHORINDEX, 1, 0), LB_OKAY);
    // Index 4 is one past the end. The anchor has to stay at 1, which is checked further down.
    EXPECT_EQ(SendMessageA(multi, LB_SETANCHORINDEX, 4, 0), LB_ERR);
    EXPECT_EQ(SendMessageA(multi, LB_SETCARETINDEX, static_cast<WPARAM>(-1), 0), LB_ERR);
    EXPECT_EQ(Selected(multi), (std::vector<int>{1, 3}));
    EXPECT_EQ(SendMessageA(multi, LB_GETCURSEL, 0, 0), 3) << "a multiple-selection list answers its caret";
    EXPECT_EQ(SendMessageA(multi, LB_GETANCHORINDEX, 0, 0), 1);
    // An index of -1 in LB_SETSEL means the whole list, to select as well as to clear.
    SendMessageA(multi, LB_SETSEL, TRUE, -1);
    EXPECT_EQ(Selected(multi), Range(0, 3));
    SendMessageA(multi, LB_SETSEL, FALSE, -1);
    EXPECT_TRUE(Selected(multi).empty());
    // Four items are selected but there is room for two. The answer is the number written, so a
    // caller can tell how much of the array is filled.
    int room[2] = {-5, -5};
    SendMessageA(multi, LB_SETSEL, TRUE, -1);
    EXPECT_EQ(SendMessageA(multi, LB_GETSELITEMS, 2, reinterpret_cast<LPARAM>(room)), 2)
        << "no more than the room";
}

TEST_F(Lists, SortedListsOrderAsLstrcmpiAndFindWithoutRegardToCase)
{
    HWND list = Make("ListBox", LBS_SORT, 10, 10, 120, 10 * kItem);
    // The items are added out of order and include two that differ in case alone, numbers,
    // half-width kana and kanji, so that the order has to come from the comparison.
    Add(list, {"banana", "Apple", "cherry", "apple2", "日本", "ｱｲｳ", "2", "10", "APPLE"});
    // Numbers are compared as text, so 10 comes before 2. Apple and APPLE are equal when case is
    // ignored and keep the order in which they were added.
    const std::vector<std::string> expected = {"10",     "2",      "Apple", "APPLE", "apple2",
                                               "banana", "cherry", "ｱｲｳ",   "日本"};
    ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), static_cast<LRESULT>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(ItemText(list, static_cast<int>(i)), expected[i]) << i;
    // The new item goes after apple2 at 4 and before banana, so its index is 5 and the later items
    // move down by one.
    EXPECT_EQ(SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("b")), 5) << "where it went";
    EXPECT_EQ(SendMessageA(list, LB_INSERTSTRING, 1, reinterpret_cast<LPARAM>("zzz")), 1)
        << "inserting never sorts";

    // The system takes LBS_SORT away from its lists and then adds in its own order.
    SetWindowLongA(list, GWL_STYLE, GetWindowLongA(list, GWL_STYLE) & ~LBS_SORT);
    // There are eleven items by now, 0 to 10, and the new one goes to the end although its text
    // would sort near the front.
    EXPECT_EQ(SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("aaa")), 11);

    struct cFind
    {
        UINT msg;
        int after;
        const char* text;
        LRESULT found;
    };
    // The list now reads 10, zzz, 2, Apple, APPLE, apple2, b, banana, cherry, the kana, the kanji,
    // aaa. A search begins with the item after the one given, so after 3 it finds 4, and after 5
    // it runs past the end and comes back to 3. The exact search wants the whole text, so app
    // finds nothing.
    const cFind finds[] = {
        {LB_FINDSTRING, -1, "app", 3},
        {LB_FINDSTRING, 3, "APP", 4},
        {LB_FINDSTRING, 5, "app", 3}, // wraps
        {LB_FINDSTRINGEXACT, -1, "apple", 3},
        {LB_FINDSTRINGEXACT, 3, "apple", 4},
        {LB_FINDSTRINGEXACT, -1, "app", LB_ERR},
        {LB_FINDSTRING, -1, "日", 10},
        {LB_FINDSTRING, -1, "x", LB_ERR},
    };
    for (const cFind& f : finds)
        EXPECT_EQ(SendMessageA(list, f.msg, static_cast<WPARAM>(f.after), reinterpret_cast<LPARAM>(f.text)),
                  f.found)
            << f.text << " after " << f.after;
    // Finds by the start of the text like LB_FINDSTRING but also selects what it found, which the
    // check after it confirms.
    EXPECT_EQ(SendMessageA(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("CH")),
              8);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 8);
}

TEST_F(Lists, TopIndexScrollBarAndPoints)
{
    // Five whole lines and a part of a sixth.
    HWND list =
        Make("ListBox", LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT | WS_VSCROLL, 10, 10, 120, 5 * kItem + 4);
    Add(list, Numbered(20));
    RECT rc;
    // The client rectangle is read for its width without the scroll bar; the click on the bar
    // further down is placed by it as well.
    GetClientRect(list, &rc);
    EXPECT_EQ(rc.right, 120 - GetSystemMetrics(SM_CXVSCROLL)) << "the bar takes its room";
    EXPECT_EQ(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0), kItem);

    // Index 18 exists and is accepted, but the top can go no further than 20 items less 5 whole
    // lines = 15. Index 20 does not exist and is refused.
    EXPECT_EQ(SendMessageA(list, LB_SETTOPINDEX, 18, 0), LB_OKAY);
    EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 15) << "the last item stays at the bottom";
    EXPECT_EQ(SendMessageA(list, LB_SETTOPINDEX, 20, 0), LB_ERR);
    SCROLLINFO si{};
    // The size has to be filled in, as GetScrollInfo checks it before it writes anything.
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &si));
    EXPECT_EQ(si.nMin, 0);
    // The range is that of the item indices and the page is the number of whole lines, so the
    // furthest position is 19 - 5 + 1 = 15, the same as the greatest top index.
    EXPECT_EQ(si.nMax, 19);
    EXPECT_EQ(si.nPage, 5u);
    EXPECT_EQ(si.nPos, 15);

    struct cScroll
    {
        WPARAM code;
        int top;
    };
    // Each step goes on from the top index before it, starting at 15. A page of the bar is five
    // lines, from 7 to 2, one more than the Page keys move. MAKELONG puts the thumb position into
    // the high word, and position 40 is cut to 15. The end of scrolling moves nothing.
    const cScroll scrolls[] = {
        {SB_LINEUP, 14},    {SB_PAGEDOWN, 15}, {SB_TOP, 0},     {MAKELONG(SB_THUMBTRACK, 7), 7},
        {SB_PAGEUP, 2},     {SB_LINEDOWN, 3},  {SB_BOTTOM, 15}, {MAKELONG(SB_THUMBPOSITION, 40), 15},
        {SB_ENDSCROLL, 15},
    };
    for (const cScroll& s : scrolls)
    {
        SendMessageA(list, WM_VSCROLL, s.code, 0);
        EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), s.top) << LOWORD(s.code);
        // The bar's own position has to follow the list, or the thumb would show another place
        // than the items.
        EXPECT_EQ(GetScrollPos(list, SB_VERT), s.top);
    }

    // The window's own bar: a click on its up arrow scrolls a line.
    PlatformTest_Click(list, rc.right + 8, 5, VK_LBUTTON);
    // The x of rc.right + 8 lies to the right of the client area, on the bar. The top index goes
    // from 15 to 14.
    PumpMessages();
    EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 14);
    EXPECT_EQ(GetScrollPos(list, SB_VERT), 14);

    // The caret is scrolled into view from either side.
    SendMessageA(list, LB_SETCARETINDEX, 2, 0);
    // The view moves just as far as needed. Item 2 lies above it and becomes the top line; item 12
    // lies below and becomes the last of five whole lines, so the top is 12 - 5 + 1 = 8.
    EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 2);
    SendMessageA(list, LB_SETCARETINDEX, 12, 0);
    EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 8);

    // Points and rectangles are in the scrolled view.
    ClickItem(list, 10);
    EXPECT_EQ(Selected(list), (std::vector<int>{10}));
    RECT item{};
    // With item 8 at the top, item 9 is the second row and runs from 12 to 24.
    ASSERT_EQ(SendMessageA(list, LB_GETITEMRECT, 9, reinterpret_cast<LPARAM>(&item)), LB_OKAY);
    EXPECT_EQ(item.top, kItem);
    EXPECT_EQ(item.bottom, 2 * kItem);
    // A y of 27 is in the third row, which is item 8 + 2 = 10. The high word tells whether the
    // point was outside: 0 here, and 1 for y = 70, as the client area ends at 64.
    EXPECT_EQ(SendMessageA(list, LB_ITEMFROMPOINT, 0, MAKELONG(5, 2 * kItem + 3)), MAKELONG(10, 0));
    EXPECT_EQ(HIWORD(SendMessageA(list, LB_ITEMFROMPOINT, 0, MAKELONG(5, 5 * kItem + 10))), 1)
        << "below the client area";

    // The wheel scrolls three lines a notch; Page Down moves the caret by the lines shown less one.
    PlatformTest_MouseWheel(-WHEEL_DELTA);
    // The click on item 10 gave the list the focus, so the wheel reaches it without moving the
    // pointer, and the top goes from 8 to 11.
    PumpMessages();
    EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 11);
    // The step is counted from the caret, 10 + 4 = 14, although item 10 has been scrolled out
    // above the view.
    Key(VK_NEXT);
    EXPECT_EQ(SendMessageA(list, LB_GETCARETINDEX, 0, 0), 14);
}

TEST_F(Lists, WithoutNoIntegralHeightTheListShowsWholeLines)
{
    HWND list = Make("ListBox", 0, 10, 10, 120, 5 * kItem + 7);
    RECT rc;
    GetClientRect(list, &rc);
    // Of the 67 pixels asked for, the seven that would show part of a line are cut off, which
    // leaves 60.
    EXPECT_EQ(rc.bottom, 5 * kItem);
    EXPECT_EQ(SendMessageA(list, LB_SETITEMHEIGHT, 0, MAKELONG(16, 0)), LB_OKAY);
    GetClientRect(list, &rc);
    // The new height comes from the 60 pixels the list has now and not from the 67 first asked
    // for: 60 holds three lines of 16, while 67 would have held four.
    EXPECT_EQ(rc.bottom, 3 * 16);
    EXPECT_EQ(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0), 16);
    // A line height of zero is refused, as the number of lines is found by dividing by it.
    EXPECT_EQ(SendMessageA(list, LB_SETITEMHEIGHT, 0, MAKELONG(0, 0)), LB_ERR);
}

TEST_F(Lists, ItemsKeepTheirDataAndTheSelectionFollowsInsertsAndDeletes)
{
    HWND list = Make("ListBox", LBS_EXTENDEDSEL, 10, 10, 120, 6 * kItem);
    Add(list, {"a", "b", "c"});
    // The data 100, 101 and 102 mark the items, so that they can be told apart after their indices
    // have moved.
    for (int i = 0; i < 3; ++i)
        SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(i), 100 + i);
    SendMessageA(list, LB_SETSEL, TRUE, 1);
    SendMessageA(list, LB_SETCARETINDEX, 2, 0);
    SendMessageA(list, LB_SETANCHORINDEX, 1, 0);
    // Everything at or after the new item moves up by one: the selection from 1 to 2, the caret
    // from 2 to 3, the anchor from 1 to 2. The new item itself starts with data 0.
    SendMessageA(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("new"));
    EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 0, 0), 0);
    EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 2, 0), 101);
    EXPECT_EQ(Selected(list), (std::vector<int>{2}));
    EXPECT_EQ(SendMessageA(list, LB_GETCARETINDEX, 0, 0), 3);
    EXPECT_EQ(SendMessageA(list, LB_GETANCHORINDEX, 0, 0), 2);
    // Deleting index 1 takes out the first of the old items, so the marked one comes back to index
    // 1 with its text and data.
    EXPECT_EQ(SendMessageA(list, LB_DELETESTRING, 1, 0), 3) << "the count left";
    EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 1, 0), 101);
    EXPECT_EQ(ItemText(list, 1), "b");
    EXPECT_EQ(SendMessageA(list, LB_GETTEXTLEN, 1, 0), 1);
    EXPECT_EQ(SendMessageA(list, LB_GETCARETINDEX, 0, 0), 2);
    // The caret stands on the item deleted here, which is the last, so it moves to the new last
    // index, 1.
    EXPECT_EQ(SendMessageA(list, LB_DELETESTRING, 2, 0), 2);
    EXPECT_EQ(SendMessageA(list, LB_GETCARETINDEX, 0, 0), 1) << "a deleted caret stays inside the list";

    // With two items left, 2 is the first index past the end. The -1 becomes a huge unsigned
    // value, so a test for the upper end alone would have to catch it as well.
    for (WPARAM bad : {WPARAM(2), WPARAM(-1), WPARAM(1000)})
    {
        EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, bad, 0), LB_ERR);
        EXPECT_EQ(SendMessageA(list, LB_GETTEXTLEN, bad, 0), LB_ERR);
        EXPECT_EQ(SendMessageA(list, LB_DELETESTRING, bad, 0), LB_ERR);
        EXPECT_EQ(SendMessageA(list, LB_GETSEL, bad, 0), LB_ERR);
    }
    // An insert may go at most at the end, which is index 2 here, so 5 is refused and the list
    // stays as it is.
    EXPECT_EQ(SendMessageA(list, LB_INSERTSTRING, 5, reinterpret_cast<LPARAM>("x")), LB_ERR);
    // For this message -1 means each item of the list, where the reading messages above refuse it.
    EXPECT_EQ(SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(-1), 7), LB_OKAY);
    EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 0, 0), 7);
    EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 1, 0), 7);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 0);
    EXPECT_TRUE(Selected(list).empty());
}

TEST_F(Lists, PaintsTheSelectionAndHoldsItWhileRedrawIsOff)
{
    HWND list = Make("ListBox", LBS_NOINTEGRALHEIGHT, 10, 10, 100, 5 * kItem);
    Add(list, {"a", "b", "c"});
    SendMessageA(list, LB_SETCURSEL, 1, 0);
    PumpMessages();
    // Reads a pixel in the middle of a row at x = 80, to the right of the one-letter text, so the
    // colour is that of the row's background.
    auto row = [&](int i) { return PlatformTest_GetPixel(list, 80, i * kItem + kItem / 2); };
    EXPECT_EQ(row(0), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(row(1), GetSysColor(COLOR_HIGHLIGHT));

    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    // The selection itself changes at once; just the drawing is held back. The two checks show the
    // old picture still on the screen.
    SendMessageA(list, LB_SETCURSEL, 2, 0);
    PumpMessages();
    EXPECT_EQ(row(1), GetSysColor(COLOR_HIGHLIGHT)) << "nothing drawn while redraw is off";
    EXPECT_EQ(row(2), GetSysColor(COLOR_WINDOW));
    // Turning redraw on again has to paint both the row that lost the highlight and the one that
    // got it.
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    PumpMessages();
    EXPECT_EQ(row(1), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(row(2), GetSysColor(COLOR_HIGHLIGHT));

    EnableWindow(list, FALSE);
    PumpMessages();
    EXPECT_EQ(row(2), GetSysColor(COLOR_WINDOW)) << "a disabled list shows no highlight";
}

// ---- Combo boxes ---------------------------------------------------------------------------------

// The list a combo box drops: a top-level window of the thread.
HWND DroppedList()
{
    HWND found = nullptr;
    // EnumWindows goes through top-level windows alone, so the list of a simple combo box, which
    // is a child, is not found. The lambda captures nothing, as it has to turn into a plain
    // callback, and gets the place for the result through its parameter. The result stays null if
    // no list is open.
    EnumWindows(
        [](HWND h, LPARAM p) -> BOOL
        {
            char name[32];
            if (GetClassNameA(h, name, sizeof name) && lstrcmpiA(name, "ComboLBox") == 0 &&
                IsWindowVisible(h))
                *reinterpret_cast<HWND*>(p) = h;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

TEST_F(Lists, ComboBoxChosenFromWithTheMouse)
{
    // For this kind of combo box the height of 150 is the room for field and list together. The
    // window itself is as tall as its field, 12 + 8 = 20.
    HWND combo = Make("ComboBox", CBS_DROPDOWNLIST | WS_VSCROLL, 10, 10, 120, 150);
    Add(combo, {"zero", "one", "two", "three", "four"}, CB_ADDSTRING);
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    RECT rc;
    GetWindowRect(combo, &rc);
    EXPECT_EQ(rc.bottom - rc.top, kItem + 8) << "as tall as its field";
    EXPECT_EQ(ListText(combo), "zero");

    // Open it with a click, then click an item.
    PlatformTest_Click(combo, 30, 10, VK_LBUTTON);
    PumpMessages();
    EXPECT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    HWND list = DroppedList();
    ASSERT_NE(list, nullptr);
    RECT rl;
    GetWindowRect(list, &rl);
    EXPECT_EQ(rl.left, rc.left);
    EXPECT_EQ(rl.top, rc.bottom) << "below the combo box";
    // Five lines of 12 and two more pixels make 62, well within what the height of 150 allows.
    EXPECT_EQ(rl.bottom - rl.top, 5 * kItem + 2) << "as tall as its items, within the dropped height";
    EXPECT_EQ(GetActiveWindow(), m_hTop) << "the list takes neither activation nor focus";
    EXPECT_EQ(GetFocus(), combo);
    // A y of 3 * 12 + 5 = 41 lies in the fourth row, which is item 3.
    PlatformTest_Click(list, 20, 3 * kItem + 5, VK_LBUTTON);
    PumpMessages();
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_FALSE(IsWindowVisible(list));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(ListText(combo), "three");
    // The order matters to a parent that acts on these: the choice is announced and the list is
    // closed before the selection notice comes. The first code is from the click that gave the
    // combo box the focus.
    EXPECT_EQ(Codes(combo),
              (std::vector<int>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));
    // The closed field shows the focused selection highlighted.
    PumpMessages();
    // The point is six pixels to the left of the drop button, clear of the short text, so it shows
    // the background of the field.
    EXPECT_EQ(PlatformTest_GetPixel(combo, 120 - GetSystemMetrics(SM_CXVSCROLL) - 6, 10),
              GetSysColor(COLOR_HIGHLIGHT));

    // The mouse over another item, then a click outside: closed, nothing chosen, the click eaten.
    Recorder().m_Messages.clear();
    PlatformTest_Click(combo, 30, 10, VK_LBUTTON);
    PumpMessages();
    // The list window is kept and shown again on each drop, so the handle found the first time
    // still serves here.
    const POINT over = ScreenPoint(list, 20, 1 * kItem + 5);
    PlatformTest_MouseMove(over.x, over.y);
    PumpMessages();
    PlatformTest_Click(m_hTop, 350, 250, VK_LBUTTON);
    PumpMessages();
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(Codes(combo), (std::vector<int>{CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}));
    EXPECT_EQ(Recorder().Count(WM_LBUTTONDOWN, m_hTop), 0);

    // Press on the combo box, drag onto an item and let go there.
    Recorder().m_Messages.clear();
    // The press and the release are sent apart here, because PlatformTest_Click would do both in
    // the same place. The press opens the list, and the release over item 4 chooses it.
    const POINT press = ScreenPoint(combo, 30, 10);
    PlatformTest_MouseMove(press.x, press.y);
    PlatformTest_MouseButton(VK_LBUTTON, TRUE);
    PumpMessages();
    const POINT drop = ScreenPoint(list, 20, 4 * kItem + 5);
    PlatformTest_MouseMove(drop.x, drop.y);
    PlatformTest_MouseButton(VK_LBUTTON, FALSE);
    PumpMessages();
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 4);
    EXPECT_EQ(CountOf(combo, CBN_SELCHANGE), 1);

    // A click that opens it and lets go on the combo box leaves it open.
    PlatformTest_Click(combo, 30, 10, VK_LBUTTON);
    PumpMessages();
    EXPECT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    PlatformTest_Click(combo, 30, 10, VK_LBUTTON); // a second click on it closes it
    PumpMessages();
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
}

TEST_F(Lists, ALongDroppedListScrollsByItsBarAndTheWheelAndStaysOpen)
{
    // Ten lines show of thirty: the lines below are reached by the list's scroll bar or the wheel,
    // which closed the list or did nothing, so a last item added could not be chosen by the mouse.
    HWND combo = Make("ComboBox", CBS_DROPDOWNLIST | WS_VSCROLL, 10, 10, 120, 10 * kItem + kItem + 10);
    // The height of 142 less the field's 20 leaves 122 for the list, which is ten lines of 12 and
    // two more pixels. The top index can therefore reach 30 - 10 = 20.
    Add(combo, Numbered(30), CB_ADDSTRING);
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    PlatformTest_Click(combo, 30, 10, VK_LBUTTON);
    PumpMessages();
    HWND list = DroppedList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 0);
    RECT rl;
    GetWindowRect(list, &rl);
    Recorder().m_Messages.clear();

    // The wheel over the list: three lines a notch.
    const POINT inside = ScreenPoint(list, 20, 5);
    // The pointer is put over the list before the wheel is turned, although the focus is not on
    // the list.
    PlatformTest_MouseMove(inside.x, inside.y);
    PlatformTest_MouseWheel(-WHEEL_DELTA);
    PumpMessages();
    EXPECT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 3);

    // The bar's down arrow, clicked until the end.
    for (int i = 0; i < 20; ++i)
    {
        // The arrow is outside the list's client area, so it is hit by the screen rectangle of the
        // whole window, four pixels in from the lower right corner. From 3 it takes 17 clicks to
        // reach 20; the last three find nothing left to scroll and must not close the list either.
        PlatformTest_MouseMove(rl.right - 4, rl.bottom - 4);
        PlatformTest_MouseButton(VK_LBUTTON, TRUE);
        PlatformTest_MouseButton(VK_LBUTTON, FALSE);
        PumpMessages();
        ASSERT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0)) << "click " << i;
        // The scroll bar needs the mouse for itself while it is pressed. Afterwards the list must
        // have the capture back, or it would not hear of a click outside that should close it.
        EXPECT_EQ(GetCapture(), list) << "the list still follows the mouse";
    }
    EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 20);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0) << "scrolling chooses nothing";
    EXPECT_EQ(CountOf(combo, CBN_SELCHANGE), 0);

    // The last line, clicked.
    const POINT last = ScreenPoint(list, 20, 9 * kItem + 5);
    // Row 9 of the view is item 20 + 9 = 29, the last one, which could not be reached without
    // scrolling.
    PlatformTest_MouseMove(last.x, last.y);
    PlatformTest_MouseButton(VK_LBUTTON, TRUE);
    PumpMessages();
    PlatformTest_MouseButton(VK_LBUTTON, FALSE);
    PumpMessages();
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 29);
    EXPECT_EQ(ListText(combo), "item29");
    EXPECT_EQ(CountOf(combo, CBN_SELCHANGE), 1);

    // A closed combo box leaves the wheel to its parent, as before.
    PlatformTest_MouseWheel(-WHEEL_DELTA);
    // The focus is still on the combo box here, so the wheel does reach it first, and the choice
    // must stay as it is.
    PumpMessages();
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 29);
}

TEST_F(Lists, ComboBoxChosenFromWithKeys)
{
    HWND combo = Make("ComboBox", CBS_DROPDOWNLIST | WS_VSCROLL, 10, 10, 120, 150);
    Add(combo, {"red", "green", "blue", "black", "white"}, CB_ADDSTRING);
    SetFocus(combo);
    PumpMessages();
    struct cStep
    {
        UINT vk;
        int mods;
        int sel;
        bool bDropped;
    };
    // Nothing is chosen at first, so the first Down goes to item 0. The arrows, Home and End
    // choose at once, with the list open or closed. Enter and Escape therefore both leave the item
    // the arrows reached, and Escape does not go back to the one chosen before the list was
    // opened.
    const cStep steps[] = {
        {VK_DOWN, 0, 0, false},  {VK_DOWN, 0, 1, false},   {VK_END, 0, 4, false},    {VK_UP, 0, 3, false},
        {VK_HOME, 0, 0, false},  {VK_DOWN, kAlt, 0, true}, {VK_DOWN, 0, 1, true},    {VK_RETURN, 0, 1, false},
        {VK_F4, 0, 1, true},     {VK_DOWN, 0, 2, true},    {VK_ESCAPE, 0, 2, false}, // keys choose at once
        {VK_RIGHT, 0, 3, false},
    };
    for (const cStep& s : steps)
    {
        SCOPED_TRACE("key " + std::to_string(s.vk));
        Key(s.vk, s.mods);
        EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), s.sel);
        EXPECT_EQ(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) != 0, s.bDropped);
    }
    // Eight of the twelve keys move the choice: five before the list is first opened, one in each
    // of the two drops, and the last. The list closes twice, once by Enter as a choice and once by
    // Escape as a cancel.
    EXPECT_EQ(CountOf(combo, CBN_SELCHANGE), 8);
    EXPECT_EQ(CountOf(combo, CBN_DROPDOWN), 2);
    EXPECT_EQ(CountOf(combo, CBN_CLOSEUP), 2);
    EXPECT_EQ(CountOf(combo, CBN_SELENDOK), 1);
    EXPECT_EQ(CountOf(combo, CBN_SELENDCANCEL), 1);
    ListType("w");
    EXPECT_EQ(ListText(combo), "white") << "typing picks the item that starts so";
    // The search goes on from white, the last item, so it starts again at the top and meets blue
    // before black.
    ListType("b");
    EXPECT_EQ(ListText(combo), "blue");

    // Messages choose silently; an index it lacks clears the selection.
    Recorder().m_Messages.clear();
    EXPECT_EQ(SendMessageA(combo, CB_SETCURSEL, 1, 0), 1);
    EXPECT_EQ(SendMessageA(combo, CB_SETCURSEL, 7, 0), CB_ERR);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(ListText(combo), "");
    // The case of the text is ignored, and of the two items that begin so the first, at index 2,
    // is taken.
    EXPECT_EQ(SendMessageA(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("BL")),
              2);
    // In a combo box without an edit, setting the text chooses the item with that text, here again
    // without regard to case.
    EXPECT_TRUE(SetWindowTextA(combo, "WHITE"));
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 4);
    EXPECT_EQ(CountOf(combo, CBN_SELCHANGE), 0);
    SetFocus(m_hTop);
    PumpMessages();
    EXPECT_EQ(CountOf(combo, CBN_KILLFOCUS), 1);
}

TEST_F(Lists, ComboBoxItemsAndTheDropByMessage)
{
    HWND combo = Make("ComboBox", CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL, 10, 10, 120, 150);
    // Sorting gives a, b, C, so the indices used below are not those of the order in which the
    // items were added.
    Add(combo, {"b", "C", "a"}, CB_ADDSTRING);
    EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 3);
    char buf[8] = "";
    // The answer is the length of the text without its zero. As with a list box, no buffer size is
    // passed, so the text must fit.
    EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(buf)), 1);
    EXPECT_STREQ(buf, "C");
    EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXTLEN, 9, 0), CB_ERR);
    EXPECT_EQ(SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("c")),
              2);
    SendMessageA(combo, CB_SETITEMDATA, 1, 42);
    EXPECT_EQ(SendMessageA(combo, CB_GETITEMDATA, 1, 0), 42);
    // Item b is chosen at index 1 and goes to 2 when a new item is put before it. Deleting index 2
    // then removes the chosen item, and the choice is gone.
    SendMessageA(combo, CB_SETCURSEL, 1, 0);
    EXPECT_EQ(SendMessageA(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("first")), 0);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2) << "the selection moves with its item";
    EXPECT_EQ(SendMessageA(combo, CB_DELETESTRING, 2, 0), 3);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), CB_ERR);

    EXPECT_EQ(SendMessageA(combo, CB_SETDROPPEDWIDTH, 200, 0), 200);
    EXPECT_TRUE(SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0));
    EXPECT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    RECT rl;
    GetWindowRect(DroppedList(), &rl);
    EXPECT_EQ(rl.right - rl.left, 200);
    SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    // A list opened and closed by message gives just these two notices. There is no word of a
    // choice made or given up, as there is when the user closes it.
    EXPECT_EQ(Codes(combo), (std::vector<int>{CBN_DROPDOWN, CBN_CLOSEUP}));
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessageA(combo, CB_SETCURSEL, 0, 0), CB_ERR);
}

TEST_F(Lists, DropDownComboBoxEditsItsText)
{
    HWND combo = Make("ComboBox", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL, 10, 10, 120, 150);
    Add(combo, {"alpha", "beta", "gamma"}, CB_ADDSTRING);
    // The edit inside the combo box is a child with the fixed id 1001.
    HWND edit = GetDlgItem(combo, 1001);
    ASSERT_NE(edit, nullptr);
    SetFocus(combo);
    PumpMessages();
    EXPECT_EQ(GetFocus(), edit) << "the edit takes the combo box's focus";
    EXPECT_EQ(CountOf(combo, CBN_SETFOCUS), 1);

    ListType("ab");
    EXPECT_EQ(ListText(combo), "ab");
    // Two letters typed give two pairs of notices, one before and one after the change is shown.
    EXPECT_EQ(CountOf(combo, CBN_EDITUPDATE), 2);
    EXPECT_EQ(CountOf(combo, CBN_EDITCHANGE), 2);
    // The typed text matches no item and none is chosen, so Down takes the first. Its text
    // replaces what was typed.
    Key(VK_DOWN);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(ListText(combo), "alpha");
    EXPECT_EQ(CountOf(combo, CBN_SELCHANGE), 1);
    EXPECT_EQ(CountOf(combo, CBN_EDITCHANGE), 2) << "a chosen item's text is no edit of the user's";

    // The limit of 3 holds for typing: the fourth letter is refused. Text set by the program is
    // not cut, as the nine characters below show.
    SendMessageA(combo, CB_LIMITTEXT, 3, 0);
    ListType("xyzw"); // replaces the selected text
    EXPECT_EQ(ListText(combo), "xyz");
    EXPECT_TRUE(SetWindowTextA(combo, "free text"));
    EXPECT_EQ(ListText(combo), "free text");
    EXPECT_EQ(GetWindowTextLengthA(combo), 9);
    EXPECT_EQ(SendMessageA(combo, CB_SETCURSEL, 5, 0), CB_ERR);
    EXPECT_EQ(ListText(combo), "");

    // Clicks in the edit stay there; the button drops the list.
    PlatformTest_Click(combo, 20, 10, VK_LBUTTON);
    PumpMessages();
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    // At x = 114 of 120 the click is on the drop button and not in the edit.
    PlatformTest_Click(combo, 120 - 6, 10, VK_LBUTTON);
    PumpMessages();
    ASSERT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    // Row 2 of the open list is the third item. The list is looked up anew here because this test
    // has not found it before.
    PlatformTest_Click(DroppedList(), 20, 2 * kItem + 5, VK_LBUTTON);
    PumpMessages();
    EXPECT_EQ(ListText(combo), "gamma");
    EXPECT_EQ(GetFocus(), edit);

    SetFocus(m_hTop);
    PumpMessages();
    EXPECT_EQ(CountOf(combo, CBN_KILLFOCUS), 1);
    EXPECT_EQ(CountOf(combo, CBN_SETFOCUS), 1)
        << "moving between the combo box and its edit is no focus change";
}

TEST_F(Lists, SimpleComboBoxShowsItsListUnderTheEdit)
{
    HWND combo = Make("ComboBox", CBS_SIMPLE, 10, 10, 120, 100);
    Add(combo, {"one", "two", "three"}, CB_ADDSTRING);
    HWND edit = GetDlgItem(combo, 1001);
    ASSERT_NE(edit, nullptr);
    RECT rc;
    GetWindowRect(combo, &rc);
    EXPECT_EQ(rc.bottom - rc.top, 100) << "a simple combo box keeps its height";
    EXPECT_EQ(DroppedList(), nullptr) << "its list is a child, never dropped";
    // The edit and the list are both children, in an order the test does not rely on: it steps
    // over the edit and takes the next. If there were no list, the walk would end with null and
    // the check after it would fail.
    HWND list = GetWindow(combo, GW_CHILD);
    while (list == edit)
        list = GetWindow(list, GW_HWNDNEXT);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(IsWindowVisible(list));

    // A click chooses at once; a double click is told too; the edit keeps the focus.
    PlatformTest_Click(list, 20, 1 * kItem + 5, VK_LBUTTON);
    PumpMessages();
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(ListText(combo), "two");
    EXPECT_EQ(GetFocus(), edit);
    // The second click at the same place pairs with the first. It tells the parent of a double
    // click, and since the item is chosen already there is no further selection notice.
    PlatformTest_Click(list, 20, 1 * kItem + 5, VK_LBUTTON);
    PumpMessages();
    EXPECT_EQ(CountOf(combo, CBN_SELCHANGE), 1);
    EXPECT_EQ(CountOf(combo, CBN_DBLCLK), 1);
    Key(VK_DOWN);
    EXPECT_EQ(ListText(combo), "three");
    // F4 opens the list of the other kinds. Here the list is permanently in view, so there is
    // nothing to drop.
    Key(VK_F4);
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
}

// ---- A dialog template with both ---------------------------------------------------------------

struct cListsDialog
{
    std::vector<std::pair<int, int>> commands; // id, code
    // Set when OK or Cancel arrives. The dialog procedure does not close the dialog; the test does
    // that itself.
    bool bEnded = false;
};
// The dialog procedure writes through this pointer, so it has to be set before the dialog is made
// and stay valid until it has been destroyed.
cListsDialog* g_pDialog = nullptr;

// Fills both controls when the dialog starts, and notes the id and code of each WM_COMMAND so that
// the test can look for them afterwards.
INT_PTR CALLBACK ListsProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg)
    {
        case WM_INITDIALOG:
            for (int i = 1; i <= 8; ++i)
                SendDlgItemMessageA(hDlg, IDC_LIST, LB_ADDSTRING, 0,
                                    reinterpret_cast<LPARAM>(("項目" + std::to_string(i)).c_str()));
            for (const char* s : {"赤", "緑", "青", "黄"})
                SendDlgItemMessageA(hDlg, IDC_COMBO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
            SendDlgItemMessageA(hDlg, IDC_COMBO, CB_SETCURSEL, 0, 0);
            // TRUE leaves it to the dialog manager to set the first focus.
            return TRUE;
        case WM_COMMAND:
            g_pDialog->commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
                g_pDialog->bEnded = true;
            return TRUE;
        default:
            return FALSE;
    }
}

// Gives each message to IsDialogMessageA first, which handles Tab, Enter and Escape, and
// dispatches by hand what it leaves. The count of 10000 ends the loop even if new messages keep
// coming.
void PumpDialog(HWND hDlg)
{
    MSG msg;
    for (int i = 0; i < 10000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
        if (!IsDialogMessageA(hDlg, &msg))
        {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
}

TEST_F(Lists, ADialogTemplateWithListsAndComboBoxes)
{
    cListsDialog result;
    g_pDialog = &result;
    HWND dlg =
        CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_LISTS), m_hTop, ListsProc, 0);
    ASSERT_NE(dlg, nullptr);
    ShowWindow(dlg, SW_SHOW);
    PumpDialog(dlg);
    HWND list = GetDlgItem(dlg, IDC_LIST), combo = GetDlgItem(dlg, IDC_COMBO);
    HWND dropEdit = GetDlgItem(dlg, IDC_DROPEDIT);
    ASSERT_TRUE(list && combo && dropEdit);
    EXPECT_EQ(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0), 12) << "the 9-point dialog font";
    // The low 16 bits hold the styles of the control's own kind, the upper ones the general window
    // styles, so the mask leaves what the template says of the list itself.
    EXPECT_EQ(GetWindowLongA(list, GWL_STYLE) & 0xFFFF, 0x901);
    RECT rc;
    GetWindowRect(combo, &rc);
    EXPECT_EQ(rc.bottom - rc.top, 20);
    RECT dropped;
    SendMessageA(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    // The list has four items, so it is 4 * 12 + 2 = 50 pixels high.
    EXPECT_EQ(dropped.bottom - dropped.top, 4 * 12 + 2);
    EXPECT_EQ(ListText(combo), "赤");

    // Types a key and pumps it through the dialog's loop. With kAlt the key itself has already
    // been dispatched inside WithKeys, past IsDialogMessageA.
    auto key = [&](UINT vk, int mods = 0)
    {
        WithKeys(mods, [&] { PlatformTest_TypeKey(vk); });
        PumpDialog(dlg);
    };
    // Looks through everything since the dialog was made, so it shows that a notice came but not
    // when or how often.
    auto has = [&](int id, int code)
    {
        for (auto& c : result.commands)
            if (c.first == id && c.second == code)
                return true;
        return false;
    };
    // The list from the keyboard.
    SetFocus(list);
    // Down goes from item 0 to item 1, and with Shift the range grows to item 2, as in a list
    // outside a dialog.
    key(VK_DOWN);
    key(VK_DOWN, kShift);
    EXPECT_EQ(Selected(list), (std::vector<int>{1, 2}));
    EXPECT_TRUE(has(IDC_LIST, LBN_SELCHANGE));
    // Tab goes on to the next list, then the combo box, whose arrows choose.
    key(VK_TAB);
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDC_SINGLE));
    EXPECT_TRUE(has(IDC_LIST, LBN_KILLFOCUS));
    key(VK_TAB);
    EXPECT_EQ(GetFocus(), combo);
    key(VK_DOWN);
    EXPECT_EQ(ListText(combo), "緑");
    EXPECT_TRUE(has(IDC_COMBO, CBN_SELCHANGE));
    // While the list is dropped, Enter and Escape close it and do not reach the dialog.
    key(VK_DOWN, kAlt);
    EXPECT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    // Down moves the choice to the third item while the list is open; Enter then just closes the
    // list. If the dialog got that key, bEnded would be set.
    key(VK_DOWN);
    key(VK_RETURN);
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(ListText(combo), "青");
    key(VK_F4);
    key(VK_ESCAPE);
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_FALSE(result.bEnded);
    // The drop-down combo box's edit in the tab order.
    key(VK_TAB);
    // The focus is on the edit inside the combo box, so its parent is compared with the control
    // from the template.
    EXPECT_EQ(GetParent(GetFocus()), dropEdit);
    // ListType pumps with PumpMessages, so the letters are dispatched by it and not by the
    // dialog's loop. PumpDialog then takes whatever is still waiting.
    ListType("abc");
    PumpDialog(dlg);
    EXPECT_EQ(ListText(dropEdit), "abc");
    EXPECT_TRUE(has(IDC_DROPEDIT, CBN_EDITCHANGE));
    key(VK_RETURN); // closed: Enter is the dialog's
    EXPECT_TRUE(result.bEnded);
    // Enter reaches the dialog as a click on its OK button, with the same id and code as one made
    // with the mouse.
    EXPECT_TRUE(has(IDOK, BN_CLICKED));
    // The dialog goes first and the pointer after it, because a message sent while it is being
    // destroyed can still reach ListsProc, which writes through the pointer.
    DestroyWindow(dlg);
    g_pDialog = nullptr;
}

} // namespace
